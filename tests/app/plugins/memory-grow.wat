;; Grows its memory one page at a time until the host refuses, then logs how far
;; it got: "grown to NNNN pages" in four decimal digits.
(module
  (import "engine" "Log" (func $log (param i32)))
  (memory 1)
  (data (i32.const 16) "grown to ???? pages\00")
  (func $digit (param $at i32) (param $value i32) (param $unit i32)
    (i32.store8 (local.get $at)
      (i32.add (i32.const 48)
        (i32.rem_u (i32.div_u (local.get $value) (local.get $unit)) (i32.const 10)))))
  (func (export "PluginMain")
    (local $pages i32)
    (block $refused
      (loop $more
        (br_if $refused (i32.eq (memory.grow (i32.const 1)) (i32.const -1)))
        (br $more)))
    (local.set $pages (memory.size))
    (call $digit (i32.const 25) (local.get $pages) (i32.const 1000))
    (call $digit (i32.const 26) (local.get $pages) (i32.const 100))
    (call $digit (i32.const 27) (local.get $pages) (i32.const 10))
    (call $digit (i32.const 28) (local.get $pages) (i32.const 1))
    (call $log (i32.const 16))))
