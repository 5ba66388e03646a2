;; Ends through exit() with a failure code.
(module
  (import "env" "exit" (func $exit (param i32)))
  (func (export "PluginMain")
    (call $exit (i32.const 3))))
