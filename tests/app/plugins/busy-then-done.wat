;; Counts to a million in nested loops and then logs: honest work that a plugin
;; may do within its budget.
(module
  (import "engine" "Log" (func $log (param i32)))
  (memory 1)
  (data (i32.const 16) "counted\00")
  (func (export "PluginMain")
    (local $i i32)
    (local $j i32)
    (loop $outer
      (local.set $j (i32.const 0))
      (loop $inner
        (local.set $j (i32.add (local.get $j) (i32.const 1)))
        (br_if $inner (i32.lt_u (local.get $j) (i32.const 1000))))
      (local.set $i (i32.add (local.get $i) (i32.const 1)))
      (br_if $outer (i32.lt_u (local.get $i) (i32.const 1000))))
    (call $log (i32.const 16))))
