;; Imports nothing from the engine; its PluginMain still runs.
(module
  (func (export "PluginMain")))
