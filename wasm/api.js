// The module's functions as JavaScript values (engine.cpp answers in JSON
// texts). After `const engine = await createZorvanEngine();` (the .wasm is
// looked for beside this script, in a web worker beside the worker's own
// script; where it lies elsewhere, say where:
// createZorvanEngine({locateFile: (name) => '/lib/' + name})):
//   engine.generators()
//       every generator, as zorvan-tags --list --json lists them;
//   engine.generate(name, inputs = {}, {lf} = {})
//       what generator name publishes, its inputs set first ({input: value}:
//       a text, true/false for a check box, an index or an item's caption for
//       a drop-down list; undefined or null leaves an input as it starts):
//       {text, copied, status, warnings: [{message, input}]};
//   engine.check(template, {file, root, ignore, enable} = {})
//       the findings in a template (a string, or the bytes of a file as a
//       Uint8Array, read as UTF-8 or else GBK), as zorvan-tags --check
//       --format json gives them; includes are looked up under root, in the
//       module's file system (engine.FS), and not at all without one;
//   new engine.LanguageServer({root} = {})
//       .handle(message): the messages to send, for one message received;
//       an object in gives objects out, a JSON text gives JSON texts.
//       .exited, .exitCode as after the exit notification; .dispose().
// A refusal (an unknown generator, input or check, a value an input cannot
// hold) throws an Error saying why.

// A JavaScript string may hold a lone surrogate, which UTF-8 cannot; it
// becomes U+FFFD, as TextEncoder makes it.
function zorvanWellFormed(s) {
  s = String(s);
  if (typeof s.toWellFormed == 'function') return s.toWellFormed();
  return s.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

function zorvanAnswer(json) {
  var value = JSON.parse(json);
  if (value && !Array.isArray(value) && typeof value.error == 'string') throw new Error(value.error);
  return value;
}

Module['generators'] = function() {
  return JSON.parse(Module['rawGenerators']());
};

Module['generate'] = function(name, inputs, options) {
  var values = {};
  inputs = inputs || {};
  // Plain loops: Emscripten's minifier mangles destructuring.
  Object.keys(inputs).forEach(function(input) {
    var value = inputs[input];
    if (value === undefined || value === null) return;
    values[zorvanWellFormed(input)] = typeof value == 'boolean' ? (value ? '1' : '0') : zorvanWellFormed(value);
  });
  var lf = !!(options && options.lf);
  return zorvanAnswer(Module['rawGenerate'](zorvanWellFormed(name), JSON.stringify(values), lf));
};

Module['check'] = function(template, options) {
  options = options || {};
  var given = {
    'file': zorvanWellFormed(options.file === undefined ? '-' : options.file),
    'root': zorvanWellFormed(options.root === undefined ? '' : options.root),
    'ignore': (options.ignore || []).map(zorvanWellFormed),
    'enable': (options.enable || []).map(zorvanWellFormed),
  };
  if (template instanceof Uint8Array || template instanceof ArrayBuffer)
    return zorvanAnswer(Module['rawCheckBytes'](template, JSON.stringify(given)));
  return zorvanAnswer(Module['rawCheckText'](zorvanWellFormed(template), JSON.stringify(given)));
};

Module['LanguageServer'] = class {
  constructor(options) {
    var root = options && options.root !== undefined ? zorvanWellFormed(options.root) : '';
    this.raw = new Module['RawLanguageServer'](root);
  }
  handle(message) {
    var asText = typeof message == 'string';
    var out = this.raw['handle'](zorvanWellFormed(asText ? message : JSON.stringify(message)));
    return asText ? out : out.map(function(m) { return JSON.parse(m); });
  }
  get exited() {
    return this.raw['exited']();
  }
  get exitCode() {
    return this.raw['exitCode']();
  }
  dispose() {
    if (this.raw) this.raw['delete']();
    this.raw = null;
  }
};
