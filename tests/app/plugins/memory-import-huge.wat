;; Asks the host for 4 GiB of linear memory from the start.
(module
  (import "env" "memory" (memory 65536))
  (func (export "PluginMain")))
