;; Greets through the editor's log with the host's version number in the text.
(module
  (import "engine" "Log" (func $log (param i32)))
  (import "engine" "GetVersion" (func $version (result i32)))
  (import "env" "memcpy" (func $memcpy (param i32 i32 i32) (result i32)))
  (memory 1)
  (data (i32.const 16) "Hello from WebAssembly, version ?\00")
  (func (export "PluginMain")
    ;; Work on a copy, then put the version's digit where the '?' is.
    (drop (call $memcpy (i32.const 256) (i32.const 16) (i32.const 34)))
    (i32.store8 (i32.const 288) (i32.add (i32.const 48) (call $version)))
    (call $log (i32.const 256))))
