;; Hands Log text whose terminating zero would lie past the end of its memory.
(module
  (import "engine" "Log" (func $log (param i32)))
  (import "env" "memset" (func $memset (param i32 i32 i32) (result i32)))
  (memory 1)
  (func (export "PluginMain")
    (drop (call $memset (i32.const 0) (i32.const 120) (i32.const 65536)))
    (call $log (i32.const 65530))))
