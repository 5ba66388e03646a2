;; Never returns: a loop with no way out, as a plugin stuck in its start-up work.
(module
  (import "engine" "Log" (func $log (param i32)))
  (memory 1)
  (data (i32.const 16) "looping\00")
  (func (export "PluginMain")
    (call $log (i32.const 16))
    (loop $forever
      (br $forever))))
