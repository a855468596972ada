'use strict';
// extension.js with the real vscode-languageclient and a stand-in for the
// editor's `vscode` module: activate() builds the client for zorvan-tags
// --lsp on HTML files, follows the server path setting, and says so when
// the server cannot start. No process is started: start and stop are
// recorded instead. EXTENSION_ROOT names another folder to test, such as
// the extension/ folder of the packaged .vsix.
const test = require('node:test');
const assert = require('node:assert/strict');
const Module = require('node:module');
const path = require('node:path');

const root = process.env.EXTENSION_ROOT ? path.resolve(process.env.EXTENSION_ROOT) : path.join(__dirname, '..');
const manifest = require(path.join(root, 'package.json'));

// The editor as the extension sees it; reset for every test.
let editor;
function resetEditor(settings = {}) {
  editor = { settings, configListeners: [], errors: [] };
}
resetEditor();

const inert = () =>
  new Proxy(function () {}, {
    get: (_target, key) => (key === Symbol.toPrimitive || key === 'then' ? undefined : inert()),
    apply: () => inert(),
    construct: () => inert(),
  });
const vscode = new Proxy(
  {
    version: '1.82.0',
    workspace: new Proxy(
      {
        getConfiguration: (section) => ({
          get: (key, fallback) => {
            const value = editor.settings[`${section}.${key}`];
            return value === undefined ? fallback : value;
          },
        }),
        onDidChangeConfiguration: (listener) => {
          editor.configListeners.push(listener);
          return { dispose() {} };
        },
      },
      { get: (target, key) => (key in target ? target[key] : inert()) }
    ),
    window: new Proxy(
      {
        showErrorMessage: (message) => {
          editor.errors.push(message);
          return Promise.resolve(undefined);
        },
      },
      { get: (target, key) => (key in target ? target[key] : inert()) }
    ),
  },
  { get: (target, key) => (key in target ? target[key] : inert()) }
);

const load = Module._load;
Module._load = function (request, ...rest) {
  return request === 'vscode' ? vscode : load.call(this, request, ...rest);
};

const languageClient = require(path.join(root, 'node_modules', 'vscode-languageclient', 'node'));
const { LanguageClient, TransportKind } = languageClient;

// Every client started and stopped, in order; a start fails with failStart.
let started, stopped, failStart;
LanguageClient.prototype.start = async function () {
  if (failStart) throw failStart;
  started.push(this);
  this.running = true;
};
LanguageClient.prototype.stop = async function () {
  stopped.push(this);
  this.running = false;
};
LanguageClient.prototype.isRunning = function () {
  return this.running === true;
};

function freshExtension(settings) {
  resetEditor(settings);
  started = [];
  stopped = [];
  failStart = undefined;
  delete require.cache[require.resolve(path.join(root, manifest.main))];
  return require(path.join(root, manifest.main));
}

const context = () => ({ subscriptions: [] });
const serverOf = (client) => client._serverOptions;

test('the manifest starts the extension on HTML and declares the server path', () => {
  assert.ok(manifest.activationEvents.includes('onLanguage:html'));
  const setting = manifest.contributes.configuration.properties['zorvanTags.server.path'];
  assert.equal(setting.type, 'string');
  assert.equal(setting.default, 'zorvan-tags');
  assert.ok(manifest.dependencies['vscode-languageclient']);
});

test('activate starts zorvan-tags --lsp over standard I/O for HTML files on disk', async () => {
  const extension = freshExtension();
  await extension.activate(context());
  assert.equal(started.length, 1);
  const client = started[0];
  assert.ok(client instanceof LanguageClient);
  assert.deepEqual(serverOf(client), { command: 'zorvan-tags', args: ['--lsp'], transport: TransportKind.stdio });
  assert.deepEqual(client.clientOptions.documentSelector, [{ scheme: 'file', language: 'html' }]);
  await extension.deactivate();
  assert.deepEqual(stopped, [client]);
});

test('the server path setting is followed, and a change of it restarts the server', async () => {
  const extension = freshExtension({ 'zorvanTags.server.path': '/opt/zorvan/bin/zorvan-tags' });
  const ctx = context();
  await extension.activate(ctx);
  assert.equal(serverOf(started[0]).command, '/opt/zorvan/bin/zorvan-tags');
  assert.equal(editor.configListeners.length, 1);
  assert.equal(ctx.subscriptions.length, 1);

  // Another setting changes: nothing happens.
  await editor.configListeners[0]({ affectsConfiguration: (s) => s === 'editor.tabSize' });
  assert.equal(started.length, 1);
  assert.equal(stopped.length, 0);

  editor.settings['zorvanTags.server.path'] = '  ';
  await editor.configListeners[0]({ affectsConfiguration: (s) => s === 'zorvanTags.server.path' });
  assert.deepEqual(stopped, [started[0]]);
  assert.equal(started.length, 2);
  assert.deepEqual(serverOf(started[1]).command, 'zorvan-tags', 'a blank setting means the program on PATH');
  assert.deepEqual(serverOf(started[1]).args, ['--lsp']);
});

test('a server that cannot start is reported with the command and the setting', async () => {
  const extension = freshExtension({ 'zorvanTags.server.path': 'no-such-zorvan-tags' });
  failStart = new Error('spawn no-such-zorvan-tags ENOENT');
  await extension.activate(context());
  assert.equal(editor.errors.length, 1);
  assert.match(editor.errors[0], /no-such-zorvan-tags --lsp/);
  assert.match(editor.errors[0], /ENOENT/);
  assert.match(editor.errors[0], /zorvanTags\.server\.path/);
  await extension.deactivate();
  assert.equal(stopped.length, 0, 'a client that never ran is not stopped');
});
