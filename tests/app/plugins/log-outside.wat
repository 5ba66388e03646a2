;; Hands Log an offset past the end of its memory.
(module
  (import "engine" "Log" (func $log (param i32)))
  (memory 1)
  (func (export "PluginMain")
    (call $log (i32.const 0xfffffff0))))
