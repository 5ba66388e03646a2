;; Uses the C library functions the editor provides and ends through exit(0).
;; Its memory is imported, as C toolchains do when asked to.
(module
  (import "engine" "Log" (func $log (param i32)))
  (import "engine" "GetVersion" (func $version (result i32)))
  (import "env" "memset" (func $memset (param i32 i32 i32) (result i32)))
  (import "env" "memmove" (func $memmove (param i32 i32 i32) (result i32)))
  (import "env" "clock" (func $clock (result i64)))
  (import "env" "exit" (func $exit (param i32)))
  (import "env" "memory" (memory 1))
  (data (i32.const 200) "abcdef\00")
  (data (i32.const 400) "after exit\00")
  (func (export "PluginMain")
    ;; Overlapping move one byte up: "abcdef" becomes "aabcde"; logged from
    ;; the returned destination, "abcde".
    (call $log (call $memmove (i32.const 201) (i32.const 200) (i32.const 5)))
    (drop (call $memset (i32.const 300) (i32.const 122) (i32.const 3)))
    (call $log (i32.const 300))
    (drop (call $clock))
    (call $exit (i32.const 0))
    (call $log (i32.const 400))))
