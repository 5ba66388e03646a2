;; Calls itself in a tail loop that never deepens the stack: every call returns
;; before the next, so only the step budget can end it.
(module
  (func $again (param $n i32) (result i32)
    (i32.add (local.get $n) (i32.const 1)))
  (func (export "PluginMain")
    (local $n i32)
    (block $out
      (loop $more
        (local.set $n (call $again (local.get $n)))
        (br_if $out (i32.eq (local.get $n) (i32.const -1)))
        (br $more)))))
