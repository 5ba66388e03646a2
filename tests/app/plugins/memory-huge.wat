;; Asks for 4 GiB of linear memory from the start.
(module
  (memory 65536)
  (func (export "PluginMain")))
