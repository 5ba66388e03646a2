(module
  (import "engine" "GetVersion" (func $version (result i32)))
  (func (export "PluginMain")
    unreachable))
