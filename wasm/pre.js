// Under Node the .wasm beside this script is read from disk: Node's fetch
// takes only URLs, and the loader would try it first whenever it exists.
var fetch = typeof process == 'object' && process.versions && process.versions.node ? undefined : globalThis.fetch;
