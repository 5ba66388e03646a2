;; Asks for a table of a billion elements from the start.
(module
  (table 1000000000 funcref)
  (func (export "PluginMain")))
