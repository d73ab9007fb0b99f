// Runs before main under Node: the program sees the process's own environment (HOME,
// XDG_DATA_HOME, DISPLAY, ...) instead of the stand-in one a WebAssembly program starts with, so
// that the default data folder is the native program's.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
