;; Imports a function the editor does not provide, and calls it.
(module
  (import "env" "fopen" (func $fopen (param i32 i32) (result i32)))
  (func (export "PluginMain")
    (drop (call $fopen (i32.const 0) (i32.const 0)))))
