;; Exports no PluginMain.
(module
  (import "engine" "Log" (func $log (param i32)))
  (func (export "Main")))
