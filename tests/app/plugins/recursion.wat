;; Recurses without end; the interpreter's bounded stack stops it.
(module
  (func $main (export "PluginMain")
    (call $main)))
