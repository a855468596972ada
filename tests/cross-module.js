// The module for JavaScript against a zorvan-tags program: the same
// generators, the same text for every generator over the same inputs, the
// same findings in every template of tests/cross-tree, the same answers of
// the language server over the sessions given; and the module loaded as a
// web worker loads it (importScripts, and the .wasm fetched).
// Usage: node cross-module.js MODULE.js PROGRAM [SESSION [ROOT]]...
//   A session is a file of framed messages, as zorvan-tags --lsp reads them;
//   with ROOT (or "-" for none) the server gets that root.
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const util = require('util');
const vm = require('vm');

const [modulePath, program, ...sessionArgs] = process.argv.slice(2);
const tree = path.resolve(__dirname, 'cross-tree');
let checks = 0;
const faults = [];
function expect(ok, what) {
  checks++;
  if (!ok && faults.push(what) <= 20) console.log('  ' + what);
}
function run(args, input) {
  const r = spawnSync(program, args, {input: input || '', maxBuffer: 1 << 30, env: {...process.env, LC_ALL: 'C.UTF-8'}});
  return {code: r.status, out: r.stdout, err: r.stderr.toString()};
}
function bodies(stream) {  // the messages of a framed stream, as texts
  const out = [];
  for (let at = 0; at < stream.length;) {
    const head = stream.indexOf('\r\n\r\n', at);
    const length = Number(/Content-Length: (\d+)/i.exec(stream.subarray(at, head).toString())[1]);
    out.push(stream.subarray(head + 4, head + 4 + length).toString());
    at = head + 4 + length;
  }
  return out;
}
function files(folder) {  // the files under a folder, as the module's file system gets them
  return fs.readdirSync(folder, {withFileTypes: true}).flatMap((e) => {
    const p = path.join(folder, e.name);
    return e.isDirectory() ? files(p) : [p];
  });
}

async function main() {
  const engine = await require(path.resolve(modulePath))();

  // The generators, and what each publishes.
  const generators = engine.generators();
  expect(util.isDeepStrictEqual(generators, JSON.parse(run(['--list', '--json']).out)), 'generators() differs from --list --json');
  for (const g of generators) {
    const inputs = g.inputs || [];
    const sets = [{}];
    if (inputs.length) {
      const all = (edit, check, combo) => Object.fromEntries(inputs.map((i) => [i.name, i.kind == 'edit' ? edit : i.kind == 'check' ? check : combo(i.items)]));
      sets.push(all('12', true, (items) => String(items.length - 1)), all('栏目X_Ab', false, (items) => items[0]), all('', '0', () => '0'));
    }
    for (const values of sets) {
      const args = ['--print', g.name];
      for (const [name, value] of Object.entries(values)) args.push('--set', name + '=' + (value === true ? '1' : value === false ? '0' : value));
      const cli = run(args);
      const shown = `${g.name} over ${JSON.stringify(values)}`;
      let made;
      try {
        made = engine.generate(g.name, values);
      } catch (e) {
        expect(cli.code == 2 && cli.err == e.message + '\n', `${shown}: the module refuses (${e.message}), zorvan-tags says ${cli.code}: ${cli.err}`);
        continue;
      }
      if (cli.code == 1) {
        expect(made.warnings.map((w) => w.message).join('\n') + '\n' == cli.err, `${shown}: warnings ${JSON.stringify(made.warnings)}, zorvan-tags: ${cli.err}`);
      } else {
        expect(cli.code == 0 && Buffer.from(made.text).equals(cli.out), `${shown}: text ${JSON.stringify(made.text.slice(0, 80))}, zorvan-tags (${cli.code}): ${JSON.stringify(cli.out.toString().slice(0, 80))}`);
      }
    }
    const lf = run(['--print', g.name, '--lf']);
    if (lf.code == 0) expect(Buffer.from(engine.generate(g.name, {}, {lf: true}).text).equals(lf.out), `${g.name} with lf`);
  }
  // An input given as undefined or null keeps the value it starts with.
  const reads = generators.find((g) => g.inputs);
  const unset = Object.fromEntries(reads.inputs.map((i, n) => [i.name, n % 2 ? null : undefined]));
  expect(util.isDeepStrictEqual(engine.generate(reads.name, unset), engine.generate(reads.name)), 'undefined and null leave inputs as they start');
  let refused = '';
  try {
    engine.generate('nope');
  } catch (e) {
    refused = e.message;
  }
  expect(refused.startsWith('Unknown generator: nope'), 'an unknown generator is refused');

  // The templates, each in the module's file system where the program
  // reads it, checked with the tree as the root.
  for (const file of files(tree)) {
    engine.FS.mkdirTree(path.dirname(file));
    engine.FS.writeFile(file, fs.readFileSync(file));
  }
  for (const file of files(tree).filter((f) => /\.html?$/i.test(f)).sort()) {
    const bytes = fs.readFileSync(file);
    for (const options of [{enable: ['unknown-field', 'unknown-variable']}, {ignore: ['unclosed-block', 'unmatched-end']}]) {
      const args = ['--check', '--format', 'json', '--root', tree];
      for (const key of ['enable', 'ignore']) if (options[key]) args.push('--' + key, options[key].join(','));
      const cli = JSON.parse(run([...args, file]).out);
      const made = engine.check(new Uint8Array(bytes), {...options, file, root: tree});
      expect(util.isDeepStrictEqual(made, cli), `check ${file} ${JSON.stringify(options)}: ${JSON.stringify(made).slice(0, 300)}\n    zorvan-tags: ${JSON.stringify(cli).slice(0, 300)}`);
      // A text given as a string is the same as its UTF-8 bytes (a byte
      // order mark in a string is a character of the text).
      let text = null;
      try {
        text = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true}).decode(bytes);
      } catch (e) {}
      if (text !== null && !text.startsWith('\ufeff'))
        expect(util.isDeepStrictEqual(engine.check(text, {...options, file, root: tree}), made), `check ${file} as a string`);
    }
  }
  const lone = engine.check('\ud800{/if}', {file: 'x.html'});
  expect(lone.length == 1 && lone[0].column == 2, 'a lone surrogate is one character: ' + JSON.stringify(lone));
  refused = '';
  try {
    engine.check('', {ignore: ['no-such-check']});
  } catch (e) {
    refused = e.message;
  }
  expect(refused == 'no check is named no-such-check', 'an unknown check is refused: ' + refused);

  // The language server, a message at a time, against the program's
  // answers over the same stream.
  for (let i = 0; i < sessionArgs.length; i += 2) {
    const stream = fs.readFileSync(sessionArgs[i]);
    const root = sessionArgs[i + 1] && sessionArgs[i + 1] != '-' ? path.resolve(sessionArgs[i + 1]) : undefined;
    const cli = bodies(run(root ? ['--lsp', '--root', root] : ['--lsp'], stream).out);
    const server = new engine.LanguageServer({root});
    const made = bodies(stream).flatMap((m) => server.handle(m));
    expect(server.exited && server.exitCode == 0, `session ${sessionArgs[i]}: the server ends as after exit`);
    expect(made.length == cli.length, `session ${sessionArgs[i]}: ${made.length} messages, zorvan-tags ${cli.length}`);
    for (let n = 0; n < Math.min(made.length, cli.length); n++)
      expect(made[n] == cli[n], `session ${sessionArgs[i]}, message ${n + 1}: ${made[n].slice(0, 300)}\n    zorvan-tags: ${cli[n].slice(0, 300)}`);
    const objects = new engine.LanguageServer({root});
    const answer = objects.handle({jsonrpc: '2.0', id: 1, method: 'initialize', params: {capabilities: {}}});
    expect(answer.length == 1 && answer[0].id == 1 && answer[0].result.capabilities, 'an object in gives objects out');
    objects.dispose();
    server.dispose();
  }

  // As a web worker loads it: importScripts, the .wasm fetched beside it.
  const wasm = fs.readFileSync(modulePath.replace(/\.js$/, '.wasm'));
  const fetched = [];
  const worker = {
    console, WebAssembly, TextDecoder, TextEncoder, Response, setTimeout, clearTimeout,
    location: {href: 'https://example.org/lib/zorvan-engine.js'},
    importScripts() {},
    fetch: async (url) => {
      fetched.push(String(url));
      return new Response(wasm, {headers: {'Content-Type': 'application/wasm'}});
    },
  };
  worker.self = worker;
  vm.createContext(worker);
  vm.runInContext(fs.readFileSync(modulePath, 'utf8') + '\nself.createZorvanEngine = createZorvanEngine;', worker);
  const inWorker = await worker.createZorvanEngine();
  expect(util.isDeepStrictEqual(fetched, ['https://example.org/lib/zorvan-engine.wasm']), 'a worker fetches the .wasm beside the script: ' + fetched);
  // Its values belong to the worker's realm: compared as JSON.
  expect(JSON.stringify(inWorker.generators()) == JSON.stringify(generators), 'a worker lists the generators');

  console.log(`module: ${checks} checks against ${program}, ${faults.length} faults`);
  process.exitCode = faults.length ? 1 : 0;
}
main().catch((e) => {
  console.log('module: ' + (e && e.stack ? e.stack : e));
  process.exitCode = 1;
});
