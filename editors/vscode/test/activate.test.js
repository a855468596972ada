'use strict';
// The extension as VS Code runs it, with a stand-in for the editor's `vscode`
// module and, behind the real language client, a fake language server
// (fake-server.js) that writes down what it receives: which HTML files start
// the server and reach it, what the user is told when the program is missing
// or fails, the server path setting, and the end of the server.
// EXTENSION_ROOT names another folder to test, such as the extension/ folder
// of the packed .vsix: its bundle is loaded then, with the client inside it.
const test = require('node:test');
const assert = require('node:assert/strict');
const Module = require('node:module');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const packed = process.env.EXTENSION_ROOT;
const root = packed ? path.resolve(packed) : path.join(__dirname, '..');
const manifest = require(path.join(root, 'package.json'));
const entry = packed ? path.resolve(root, manifest.main) : path.join(root, 'extension.js');

// --- The editor as the extension and the client see it ------------------------

class EventEmitter {
  constructor() {
    this.listeners = new Set();
    this.event = (listener, thisArg) => {
      const call = (e) => listener.call(thisArg, e);
      this.listeners.add(call);
      return { dispose: () => this.listeners.delete(call) };
    };
  }
  fire(e) {
    for (const call of [...this.listeners]) call(e);
  }
  dispose() {
    this.listeners.clear();
  }
}

class Disposable {
  constructor(onDispose) {
    this.onDispose = onDispose;
  }
  dispose() {
    if (this.onDispose) this.onDispose();
  }
  static from(...items) {
    return new Disposable(() => items.forEach((item) => item && item.dispose && item.dispose()));
  }
}

class Position {
  constructor(line, character) {
    Object.assign(this, { line, character });
  }
}

class Range {
  constructor(startLine, startCharacter, endLine, endCharacter) {
    this.start = new Position(startLine, startCharacter);
    this.end = new Position(endLine, endCharacter);
  }
}

class Diagnostic {
  constructor(range, message, severity) {
    Object.assign(this, { range, message, severity });
  }
}

class CancellationTokenSource {
  constructor() {
    this.token = { isCancellationRequested: false, onCancellationRequested: () => new Disposable() };
  }
  cancel() {
    this.token.isCancellationRequested = true;
  }
  dispose() {}
}

// What the stand-in does not model answers anything and does nothing.
const inert = () =>
  new Proxy(function () {}, {
    get: (_target, key) => (key === Symbol.toPrimitive || key === 'then' ? undefined : inert()),
    apply: () => inert(),
    construct: () => inert(),
  });
const orInert = (target) => new Proxy(target, { get: (t, key) => (key in t ? t[key] : inert()) });

let editor;
function newEditor(settings = {}, folders = []) {
  editor = {
    settings: { ...settings },
    folders,
    documents: [],
    opened: new EventEmitter(),
    changed: new EventEmitter(),
    closed: new EventEmitter(),
    configured: new EventEmitter(),
    messages: [], // every pop-up: { kind, text, actions }
    answer: undefined, // the button the user presses
    commands: [],
    providers: [], // { kind, provider }
    diagnostics: new Map(), // URI → the diagnostics shown
    output: [],
  };
}

function languagesMatch(selector, document) {
  let score = 0;
  for (const filter of Array.isArray(selector) ? selector : [selector]) {
    if (typeof filter === 'string') {
      if (filter === document.languageId) score = 10;
      continue;
    }
    if (filter.pattern !== undefined || filter.notebookType !== undefined) throw new Error('the stand-in matches no patterns');
    if (filter.language && filter.language !== '*' && filter.language !== document.languageId) continue;
    if (filter.scheme && filter.scheme !== document.uri.scheme) continue;
    score = 10;
  }
  return score;
}

const popUp = (kind) => (text, ...actions) => {
  editor.messages.push({ kind, text, actions: actions.map((a) => (typeof a === 'string' ? a : a.title)) });
  return Promise.resolve(editor.answer);
};

const vscode = orInert({
  version: '1.82.0',
  env: orInert({ appName: 'Visual Studio Code', language: 'en' }),
  EventEmitter,
  Disposable,
  Position,
  Range,
  Diagnostic,
  DiagnosticSeverity: { Error: 0, Warning: 1, Information: 2, Hint: 3 },
  CancellationTokenSource,
  Uri: orInert({ parse: (text) => ({ scheme: text.split(':')[0], toString: () => text }) }),
  workspace: orInert({
    get textDocuments() {
      return editor.documents;
    },
    get workspaceFolders() {
      return editor.folders.length ? editor.folders.map((f, index) => ({ uri: fileUri(f), name: path.basename(f), index })) : undefined;
    },
    getConfiguration: (section) => ({
      get: (key, fallback) => {
        const value = editor.settings[section ? `${section}.${key}` : key];
        return value === undefined ? fallback : value;
      },
      has: (key) => editor.settings[`${section}.${key}`] !== undefined,
    }),
    onDidOpenTextDocument: (l, t) => editor.opened.event(l, t),
    onDidChangeTextDocument: (l, t) => editor.changed.event(l, t),
    onDidCloseTextDocument: (l, t) => editor.closed.event(l, t),
    onDidChangeConfiguration: (l, t) => editor.configured.event(l, t),
  }),
  languages: new Proxy(
    {
      match: languagesMatch,
      createDiagnosticCollection: () =>
        orInert({
          set: (uri, diagnostics) => editor.diagnostics.set(uri.toString(), diagnostics || []),
          delete: (uri) => editor.diagnostics.delete(uri.toString()),
          clear: () => editor.diagnostics.clear(),
          dispose: () => {},
        }),
    },
    {
      get: (t, key) => {
        if (key in t) return t[key];
        if (typeof key === 'string' && key.startsWith('register')) {
          return (_selector, provider) => {
            editor.providers.push({ kind: key, provider });
            return new Disposable();
          };
        }
        return inert();
      },
    }
  ),
  window: orInert({
    showErrorMessage: popUp('error'),
    showWarningMessage: popUp('warning'),
    showInformationMessage: popUp('information'),
    createOutputChannel: (name) =>
      orInert({
        name,
        append: (text) => editor.output.push(text),
        appendLine: (text) => editor.output.push(text),
        show: () => editor.commands.push(['output.show']),
        dispose: () => {},
      }),
  }),
  commands: orInert({
    executeCommand: (...args) => {
      editor.commands.push(args);
      return Promise.resolve();
    },
    registerCommand: () => new Disposable(),
  }),
});

const load = Module._load;
Module._load = function (request, ...rest) {
  return request === 'vscode' ? vscode : load.call(this, request, ...rest);
};

function fileUri(file) {
  return { scheme: 'file', fsPath: file, path: file, toString: () => `file://${encodeURI(file)}` };
}

function doc(file, text = '', { languageId = 'html', scheme = 'file' } = {}) {
  const uri = scheme === 'file' ? fileUri(file) : { scheme, fsPath: file, path: file, toString: () => `${scheme}:${file}` };
  return {
    uri,
    fileName: file,
    languageId,
    version: 1,
    text,
    isClosed: false,
    isDirty: false,
    isUntitled: scheme === 'untitled',
    getText() {
      return this.text;
    },
    get lineCount() {
      return this.text.split(/\r\n|\r|\n/).length;
    },
    lineAt(line) {
      return { text: this.text.split(/\r\n|\r|\n/)[line] };
    },
  };
}

function open(...documents) {
  for (const d of documents) {
    editor.documents.push(d);
    editor.opened.fire(d);
  }
}

function close(d) {
  editor.documents.splice(editor.documents.indexOf(d), 1);
  d.isClosed = true;
  editor.closed.fire(d);
}

// Types `text` at the start of `line` (LF breaks).
function type(d, line, text) {
  const lines = d.text.split('\n');
  lines[line] = text + lines[line];
  d.text = lines.join('\n');
  d.version += 1;
  const at = { line, character: 0 };
  editor.changed.fire({ document: d, contentChanges: [{ range: { start: at, end: at }, rangeOffset: 0, rangeLength: 0, text }] });
}

function configure(key, value) {
  editor.settings[key] = value;
  editor.configured.fire({ affectsConfiguration: (section) => key === section || key.startsWith(`${section}.`) });
}

// --- Programs that stand for zorvan-tags ------------------------------------

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvan-vscode-test-'));
process.on('exit', () => fs.rmSync(tmp, { recursive: true, force: true }));

// A program NAME in a folder of its own that runs fake-server.js in MODE.
function fakeProgram(name = 'zorvan-tags', mode = '') {
  const dir = fs.mkdtempSync(path.join(tmp, 'bin-'));
  const program = path.join(dir, name);
  const log = path.join(dir, 'received.jsonl');
  fs.writeFileSync(log, '');
  fs.writeFileSync(
    program,
    `#!/bin/sh\nFAKE_SERVER_LOG='${log}' FAKE_SERVER_MODE='${mode}' exec '${process.execPath}' '${path.join(__dirname, 'fake-server.js')}' "$@"\n`,
    { mode: 0o755 }
  );
  const received = () =>
    fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  return {
    program,
    dir,
    received,
    starts: () => received().filter((m) => m.argv),
    notified: (method) => received().filter((m) => m.method === method),
    opened: () => received().filter((m) => m.method === 'textDocument/didOpen').map((m) => m.params.textDocument.uri),
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(what, check, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`waited in vain for ${what}; the client wrote:\n${editor.output.join('\n')}`);
    await sleep(20);
  }
}

let extension;
async function activate(settings, { folders = [], documents = [] } = {}) {
  newEditor(settings, folders);
  editor.documents.push(...documents);
  delete require.cache[entry];
  extension = require(entry);
  await extension.activate({ subscriptions: [] });
  return extension;
}

test.afterEach(async () => {
  if (extension) await extension.deactivate();
  extension = undefined;
});

const SERVER = 'zorvanTags.server.path';
const FOLDERS = 'zorvanTags.templateFolders';
const uriOf = (d) => d.uri.toString();

// --- The tests ----------------------------------------------------------------

test('the manifest starts on HTML, runs the bundle, declares the settings and needs no packages', () => {
  assert.deepEqual(manifest.activationEvents, ['onLanguage:html']);
  assert.equal(manifest.main, './dist/extension.js');
  const settings = manifest.contributes.configuration.properties;
  assert.equal(settings[SERVER].type, 'string');
  assert.equal(settings[SERVER].default, 'zorvan-tags');
  assert.equal(settings[FOLDERS].type, 'array');
  assert.deepEqual(settings[FOLDERS].default, ['template']);
  assert.deepEqual(Object.keys(manifest.dependencies || {}), [], 'the client is bundled, not installed beside it');
});

// HTML that is no template: scripts and styles with braces, jQuery, AngularJS.
const PLAIN = [
  '<style>p{color:red} .a{loop:1}</style>',
  '<script>$(function(){if(a){b()}});var o={$:1};$.each(x,function(){});</script>',
  '<li ng-repeat="x in xs">{{$index}} {{x}}</li> {$(\'#id\')} {$.ajax}',
].join('\n');

test('only templates start the server, and only templates reach it', async () => {
  const fake = fakeProgram();
  const about = doc('/w/site/about.html', PLAIN);
  const css = doc('/w/site/template/style.css', '{loop table="article"}', { languageId: 'css' });
  const untitled = doc('Untitled-1', '{loop table="article"}{/loop}', { scheme: 'untitled' });
  await activate({ [SERVER]: fake.program }, { documents: [about, css, untitled] });
  open(doc('/w/site/templates/x.html'), doc('/w/site/mytemplate/y.html'), doc('/w/site/template.html'));
  await sleep(300);
  assert.deepEqual(fake.starts(), [], 'no template is open: no server');

  const index = doc('/w/site/template/index.html'); // by its folder, empty
  const list = doc('/w/site/pages/list.html', '<ul>\n{loop table="article" limit="10"}<li>{$v[\'title\']}</li>{/loop}\n</ul>');
  const head = doc('/w/site/inc/head.html', '<title>{$title}</title>');
  const foot = doc('/w/site/inc/foot.html', '{if($a)}x{/if}');
  open(index, list, head, foot);
  await until('the four templates at the server', () => fake.opened().length === 4);
  assert.deepEqual(new Set(fake.opened()), new Set([index, list, head, foot].map(uriOf)));
  assert.deepEqual(fake.starts().map((s) => s.argv), [['--lsp']], 'one server, started with --lsp');
  assert.deepEqual(editor.messages, []);

  // Asked about a template, the server answers; about other HTML, it is not asked.
  const hover = editor.providers.find((p) => p.kind === 'registerHoverProvider');
  assert.ok(hover, 'a hover provider is registered');
  const at = { line: 0, character: 1 };
  const token = { isCancellationRequested: false, onCancellationRequested: () => new Disposable() };
  assert.equal(await hover.provider.provideHover(about, at, token), undefined);
  await hover.provider.provideHover(list, at, token);
  const asked = fake.notified('textDocument/hover').map((m) => m.params.textDocument.uri);
  assert.deepEqual(asked, [uriOf(list)]);

  close(about);
  close(list);
  await until('the template closed at the server', () => fake.notified('textDocument/didClose').length === 1);
  await sleep(100);
  assert.deepEqual(fake.notified('textDocument/didClose').map((m) => m.params.textDocument.uri), [uriOf(list)]);
});

test('an HTML file that comes to hold a tag starts the server, and is handed over then', async () => {
  const fake = fakeProgram();
  const page = doc('/w/site/page.html', '<p>\nhello\n</p>');
  const other = doc('/w/site/other.html', '<p>\n</p>');
  await activate({ [SERVER]: fake.program }, { documents: [page, other] });
  type(page, 1, '<b>');
  await sleep(300);
  assert.deepEqual(fake.starts(), []);

  type(page, 1, '{loop table="article"}');
  await until('the page at the server', () => fake.opened().length === 1);
  assert.deepEqual(fake.opened(), [uriOf(page)]);
  assert.equal(fake.notified('textDocument/didOpen')[0].params.textDocument.text, page.text);

  // With the server running: a change to the template goes as a change; the
  // other file is handed over, whole, once it holds a tag (here on the second
  // line of a paste).
  type(page, 2, '{/loop}');
  type(other, 0, '<i>');
  type(other, 1, '<li>\n<b>{$v[\'title\']}</b>\n');
  await until('the other file at the server', () => fake.opened().length === 2);
  const changes = fake.notified('textDocument/didChange');
  assert.deepEqual(changes.map((m) => m.params.textDocument.uri), [uriOf(page)]);
  assert.equal(changes[0].params.contentChanges[0].text, '{/loop}');
  const handed = fake.notified('textDocument/didOpen')[1].params.textDocument;
  assert.deepEqual([handed.uri, handed.text, handed.version], [uriOf(other), other.text, other.version]);
  type(other, 0, 'x');
  await until('the change after the hand-over', () => fake.notified('textDocument/didChange').length === 2);
  assert.equal(fake.notified('textDocument/didChange')[1].params.textDocument.uri, uriOf(other));
});

test('zorvanTags.templateFolders: folder names and paths, and a change restarts the server with the new folders', async (t) => {
  const cases = [
    { folders: undefined, templates: ['/w/a/template/x.html', '/w/a/template/deep/er/y.html'], others: ['/w/a/templates/x.html', '/w/a/template.html', '/w/a/my-template/x.html'] },
    { folders: ['tpl', 'skins/default/'], templates: ['/w/a/tpl/x.html', '/w/a/skins/default/y.html', '/w/a/skins/default/z/y.html'], others: ['/w/a/template/x.html', '/w/a/skins/defaultx/y.html', '/w/b/skins/default/y.html', '/w/a/skins/y.html'] },
    { folders: ['/srv/site/tpl'], templates: ['/srv/site/tpl/a.html', '/srv/site/tpl/b/c.html'], others: ['/srv/site/tplx/a.html', '/srv/site/a.html', '/w/a/srv/site/tpl/a.html'] },
    { folders: [], templates: [], others: ['/w/a/template/x.html'] },
  ];
  for (const { folders, templates, others } of cases) {
    await t.test(JSON.stringify(folders), async () => {
      const fake = fakeProgram();
      // A file with a tag, opened last, starts the server whatever the folders.
      const marker = doc('/w/marker.html', '{loop table="article"}{/loop}');
      const docs = [...others, ...templates].map((f) => doc(f));
      await activate({ [SERVER]: fake.program, [FOLDERS]: folders }, { folders: ['/w/a'], documents: [...docs, marker] });
      await until('the marker at the server', () => fake.opened().includes(uriOf(marker)));
      await sleep(100);
      assert.deepEqual(new Set(fake.opened()), new Set([...templates.map((f) => uriOf(doc(f))), uriOf(marker)]));
      await extension.deactivate();
      extension = undefined;
    });
  }

  const fake = fakeProgram();
  const skin = doc('/w/a/skins/index.html');
  await activate({ [SERVER]: fake.program }, { folders: ['/w/a'], documents: [skin] });
  await sleep(300);
  assert.deepEqual(fake.starts(), []);
  configure(FOLDERS, ['skins']);
  await until('the skin at the server', () => fake.opened().length === 1);
  assert.deepEqual(fake.opened(), [uriOf(skin)]);
});

test('the program missing: one message for the window, saying what to do, with a button to the setting', async (t) => {
  const notProgram = path.join(tmp, 'zorvan-tags.txt');
  fs.writeFileSync(notProgram, 'not a program', { mode: 0o644 });
  const cases = [
    { setting: undefined, path: tmp, says: /the program "zorvan-tags" is not on PATH/ },
    { setting: 'no-such-zorvan-tags', says: /"no-such-zorvan-tags" is not on PATH/ },
    { setting: '/nonexistent/bin/zorvan-tags', says: /"\/nonexistent\/bin\/zorvan-tags" does not exist/ },
    { setting: tmp, says: /is not a program that can be run/ },
    { setting: notProgram, says: /is not a program that can be run/ },
  ];
  const savedPath = process.env.PATH;
  t.after(() => {
    process.env.PATH = savedPath;
  });
  for (const c of cases) {
    await t.test(String(c.setting), async () => {
      if (c.path) process.env.PATH = c.path;
      await activate({ [SERVER]: c.setting });
      editor.answer = 'Open Setting';
      open(doc('/w/template/a.html'), doc('/w/template/b.html'), doc('/w/c.html', '{loop table="article"}'));
      await sleep(100);
      process.env.PATH = savedPath;
      assert.equal(editor.messages.length, 1, JSON.stringify(editor.messages));
      const [message] = editor.messages;
      assert.equal(message.kind, 'error');
      assert.match(message.text, c.says);
      assert.match(message.text, /Install zorvan-tags, or set .*zorvanTags\.server\.path/);
      assert.deepEqual(message.actions, ['Open Setting']);
      assert.deepEqual(editor.commands, [['workbench.action.openSettings', 'zorvanTags.server.path']]);
    });
  }

  // The setting mended: the server starts, with no word more.
  const fake = fakeProgram();
  await activate({ [SERVER]: '/nonexistent/zorvan-tags' }, { documents: [doc('/w/template/a.html')] });
  open(doc('/w/template/b.html'));
  assert.equal(editor.messages.length, 1);
  configure(SERVER, fake.program);
  await until('both templates at the server', () => fake.opened().length === 2);
  assert.equal(editor.messages.length, 1);
});

test('a program that is no language server: one message, and it is not started again and again', async () => {
  const fake = fakeProgram('zorvan-tags', 'usage');
  await activate({ [SERVER]: fake.program }, { documents: [doc('/w/template/a.html')] });
  await until('the message', () => editor.messages.length > 0);
  open(doc('/w/template/b.html'), doc('/w/template/c.html'));
  await sleep(500);
  assert.equal(editor.messages.length, 1, JSON.stringify(editor.messages));
  assert.match(editor.messages[0].text, /did not start/);
  assert.ok(editor.messages[0].text.includes(`"${fake.program} --lsp"`), editor.messages[0].text);
  assert.deepEqual(editor.messages[0].actions, ['Open Setting', 'Show Output']);
  assert.equal(fake.starts().length, 1);
});

test('a server that crashes is started again, given the templates again, and given up after five ends in three minutes', async () => {
  const fake = fakeProgram('zorvan-tags', 'crash');
  const template = doc('/w/template/index.html');
  await activate({ [SERVER]: fake.program }, { documents: [template, doc('/w/about.html', PLAIN)] });
  await until('the message', () => editor.messages.length > 0);
  await sleep(300);
  assert.equal(fake.starts().length, 5);
  assert.deepEqual(fake.opened(), Array(5).fill(uriOf(template)));
  assert.equal(editor.messages.length, 1, JSON.stringify(editor.messages));
  assert.match(editor.messages[0].text, /stopped 5 times in three minutes/);
  assert.deepEqual(editor.messages[0].actions, ['Show Output']);
});

test('the server path setting is followed, and a change of it restarts the server', async () => {
  const first = fakeProgram();
  const second = fakeProgram();
  const template = doc('/w/template/index.html');
  await activate({ [SERVER]: first.program }, { documents: [template] });
  await until('the first server', () => first.opened().length === 1);

  configure('editor.tabSize', 8);
  await sleep(200);
  assert.equal(first.starts().length, 1);
  assert.equal(first.notified('shutdown').length, 0);

  configure(SERVER, second.program);
  await until('the second server', () => second.opened().length === 1);
  await until('the first server told to exit', () => first.notified('exit').length === 1);
  assert.equal(first.notified('shutdown').length, 1);
  assert.deepEqual(second.starts().map((s) => s.argv), [['--lsp']]);

  // Blank: the program named zorvan-tags on PATH.
  const onPath = fakeProgram('zorvan-tags');
  const savedPath = process.env.PATH;
  process.env.PATH = `${onPath.dir}${path.delimiter}${savedPath}`;
  try {
    configure(SERVER, '  ');
    await until('zorvan-tags from PATH', () => onPath.opened().length === 1);
  } finally {
    process.env.PATH = savedPath;
  }
  await until('the second server told to exit', () => second.notified('exit').length === 1);
  assert.deepEqual(editor.messages, []);
});

test('deactivate ends the server, even one that ignores exit', async () => {
  const fake = fakeProgram('zorvan-tags', 'stubborn');
  await activate({ [SERVER]: fake.program }, { documents: [doc('/w/template/index.html')] });
  await until('the server', () => fake.opened().length === 1);
  const { pid } = fake.starts()[0];
  await extension.deactivate();
  extension = undefined;
  await until('exit at the server', () => fake.notified('exit').length === 1);
  const alive = () => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  try {
    await until('the end of the server', () => !alive(), 6000);
  } finally {
    if (alive()) process.kill(pid, 'SIGKILL');
  }
});

// The real program when ZORVAN_TAGS names it (tests/vscode-check.sh does).
test('with zorvan-tags itself: a template gets its findings as it is typed', { skip: !process.env.ZORVAN_TAGS && 'ZORVAN_TAGS names no program' }, async () => {
  const template = doc('/w/template/index.html', '{loop table="article"}\n<li>{$v[\'title\']}</li>\n');
  await activate({ [SERVER]: process.env.ZORVAN_TAGS }, { documents: [template, doc('/w/about.html', PLAIN)] });
  const shown = () => editor.diagnostics.get(uriOf(template));
  await until('the findings of the template', () => shown() && shown().length > 0);
  assert.deepEqual(shown().map((d) => [d.code, d.range.start.line, d.severity]), [['unclosed-block', 0, 0]]);
  type(template, 2, '{/loop}');
  await until('no findings once the loop is closed', () => shown().length === 0);
  assert.deepEqual([...editor.diagnostics.keys()], [uriOf(template)]);
  assert.deepEqual(editor.messages, []);
});
