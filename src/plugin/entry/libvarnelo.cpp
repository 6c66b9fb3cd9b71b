// The shared library's own translation unit: the exports come whole from varnelo_plugin_entry.
