;; Imports Log with a signature the engine does not offer, and calls it.
(module
  (import "engine" "Log" (func $log (param i32 i32)))
  (memory 1)
  (func (export "PluginMain")
    (call $log (i32.const 0) (i32.const 0))))
