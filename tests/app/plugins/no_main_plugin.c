/* A shared object that is not a plugin: it has no PluginMain. */
__attribute__((visibility("default"))) int NotAPlugin(void) { return 0; }
