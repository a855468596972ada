// The command line runs in the process's environment, as any program does
// (GITHUB_ACTIONS=true chooses --check's format); Emscripten's own is fixed.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  Object.assign(ENV, process.env);
});
