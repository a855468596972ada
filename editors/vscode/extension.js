'use strict';
// Starts `zorvan-tags --lsp` when the first Zorvan template is open and hands
// it the templates: completion of every generator and of the tag language,
// hover, go to definition, outline, folding, and the checker's findings with
// fixes. A template is an HTML file on disk that lies in a template folder
// (setting zorvanTags.templateFolders) or holds a Zorvan tag; other HTML files
// never reach the server. When the program is missing or fails, the window
// is told once, with what to do.
const fs = require('node:fs');
const path = require('node:path');
const vscode = require('vscode');
const {
  LanguageClient,
  ErrorAction,
  CloseAction,
  RevealOutputChannelOn,
  DidOpenTextDocumentNotification,
  State,
} = require('vscode-languageclient/node');

const SECTION = 'zorvanTags';
const PATH_SETTING = 'server.path';
const FOLDERS_SETTING = 'templateFolders';
const DEFAULT_PROGRAM = 'zorvan-tags';

// The start of a tag that templates write and other HTML does not: a block
// or its end, a function, an include, a variable. `{{$index}}` (AngularJS),
// jQuery's `{$(` and `{$.` and a script's `{if(` are not ours.
const TAG = /\{(?:loop\s|\/loop\}|foreach\s|\/foreach\}|\/if\}|else\}|sql\s|\/sql\}|fun\s|include=)|(?<!\{)\{\$[A-Za-z_\u0080-\uffff]/;

// Hooks of the language client whose first argument is the document asked
// about: none of them reaches the server for a document it was not given.
const DOCUMENT_REQUESTS = [
  'provideCompletionItem', 'provideHover', 'provideSignatureHelp', 'provideDefinition',
  'provideReferences', 'provideDocumentHighlights', 'provideDocumentSymbols', 'provideCodeActions',
  'provideCodeLenses', 'provideDocumentFormattingEdits', 'provideDocumentRangeFormattingEdits',
  'provideDocumentRangesFormattingEdits', 'provideOnTypeFormattingEdits', 'prepareRename',
  'provideRenameEdits', 'provideDocumentLinks', 'provideDocumentColors', 'provideFoldingRanges',
  'provideSelectionRanges', 'provideTypeDefinition', 'provideImplementation', 'provideDeclaration',
  'prepareCallHierarchy', 'prepareTypeHierarchy', 'provideDocumentSemanticTokens',
  'provideDocumentSemanticTokensEdits', 'provideDocumentRangeSemanticTokens',
  'provideLinkedEditingRange', 'provideInlineValues', 'provideInlayHints',
  'provideInlineCompletionItems', 'provideDiagnostics',
];

let client; // the running or starting client, if any
let starting; // its start
const tagged = new Map(); // URI → whether the open document holds a tag
let told = false; // the window was told of a problem since the last change of the setting
let failed = false; // the program did not start since the last change of the setting
let output;

function setting(key, fallback) {
  return vscode.workspace.getConfiguration(SECTION).get(key, fallback);
}

function serverCommand() {
  const configured = setting(PATH_SETTING);
  return typeof configured === 'string' && configured.trim() !== '' ? configured.trim() : DEFAULT_PROGRAM;
}

// --- Which documents are templates ------------------------------------------

function keyOf(document) {
  return document.uri.toString();
}

function inTemplateFolder(file) {
  const folders = setting(FOLDERS_SETTING, ['template']);
  if (!Array.isArray(folders)) return false;
  const names = path.dirname(file).split(/[\\/]/);
  const roots = (vscode.workspace.workspaceFolders || []).map((f) => f.uri.fsPath);
  for (const entry of folders) {
    if (typeof entry !== 'string') continue;
    const folder = entry.trim().replace(/[\\/]+$/, '');
    if (folder === '') continue;
    if (!/[\\/]/.test(folder)) {
      if (names.includes(folder)) return true;
      continue;
    }
    const bases = path.isAbsolute(folder) ? [folder] : roots.map((root) => path.join(root, folder));
    for (const base of bases) {
      const rest = path.relative(base, file);
      if (rest !== '' && !rest.startsWith('..') && !path.isAbsolute(rest)) return true;
    }
  }
  return false;
}

function isTemplate(document) {
  if (document.languageId !== 'html' || document.uri.scheme !== 'file') return false;
  if (inTemplateFolder(document.uri.fsPath)) return true;
  const key = keyOf(document);
  if (!tagged.has(key)) tagged.set(key, TAG.test(document.getText()));
  return tagged.get(key);
}

// After an edit only the lines it touched can hold a new tag; a document
// not looked at yet is read whole when it is.
function noteChange(event) {
  const document = event.document;
  const key = keyOf(document);
  if (tagged.get(key) !== false) return;
  for (const change of event.contentChanges) {
    const first = change.range.start.line;
    const last = Math.min(first + (change.text.match(/\r\n|\r|\n/g) || []).length, document.lineCount - 1);
    const lines = [];
    for (let line = first; line <= last; line++) lines.push(document.lineAt(line).text);
    if (TAG.test(lines.join('\n') + (last < document.lineCount - 1 ? '\n' : ''))) {
      tagged.set(key, true);
      return;
    }
  }
}

// --- Telling the user ------------------------------------------------------

const OPEN_SETTING = 'Open Setting';
const SHOW_OUTPUT = 'Show Output';

function tell(message, ...actions) {
  if (told) return;
  told = true;
  vscode.window.showErrorMessage(`Zorvan tags: ${message}`, ...actions).then((choice) => {
    if (choice === OPEN_SETTING) vscode.commands.executeCommand('workbench.action.openSettings', `${SECTION}.${PATH_SETTING}`);
    else if (choice === SHOW_OUTPUT) output.show(true);
  });
}

function isProgram(file) {
  try {
    if (!fs.statSync(file).isFile()) return false;
    if (process.platform !== 'win32') fs.accessSync(file, fs.constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// Why the program cannot be started, or undefined when it can be found.
function missingProgram(command) {
  const endings = process.platform === 'win32' ? ['', ...(process.env.PATHEXT || '.EXE;.CMD;.BAT;.COM').split(';')] : [''];
  const found = (file) => endings.some((ending) => isProgram(file + ending));
  const what = 'Install zorvan-tags, or set "Zorvan tags › Server: Path" (zorvanTags.server.path) to the program.';
  if (/[\\/]/.test(command)) {
    if (found(command)) return undefined;
    return fs.existsSync(command)
      ? `"${command}" is not a program that can be run, so templates get no completion or checks. ${what}`
      : `"${command}" does not exist, so templates get no completion or checks. ${what}`;
  }
  const dirs = (process.env.PATH || '').split(path.delimiter).filter((dir) => dir !== '');
  if (dirs.some((dir) => found(path.join(dir, command)))) return undefined;
  return `the program "${command}" is not on PATH, so templates get no completion or checks. ${what}`;
}

// --- The server ------------------------------------------------------------

// How the server runs: the program with --lsp over standard input and
// output. No transport is named: the client would add --stdio to the
// arguments, which zorvan-tags refuses.
function serverOptions(command) {
  return { command, args: ['--lsp'] };
}

// The client writes every failure to the output channel; the extension tells
// the user itself, once, with what to do, so the client shows no pop-ups.
class Client extends LanguageClient {
  error(message, data) {
    super.error(message, data, false);
  }

  // After a failed start the client stops the server it never had, and that
  // stop fails in turn; nothing is left to stop.
  stop(timeout) {
    return super.stop(timeout).catch((error) => this.error('Stopping the server failed', error));
  }
}

// The client hands the server only templates: a document that is none is
// neither opened there nor asked about, and one that becomes a template
// while open is opened there with its whole text.
function makeClient(command) {
  const handed = new Set(); // URIs of the documents this server was given
  const handOver = (document, send) => {
    handed.add(keyOf(document));
    return send(document);
  };
  const openThere = (document) =>
    c.sendNotification(DidOpenTextDocumentNotification.type, c.code2ProtocolConverter.asOpenTextDocumentParams(document));
  const given = (document) => handed.has(keyOf(document));
  const middleware = {
    didOpen: (document, next) => (isTemplate(document) ? handOver(document, next) : Promise.resolve()),
    didChange: (event, next) => {
      if (given(event.document)) return next(event);
      noteChange(event);
      return isTemplate(event.document) ? handOver(event.document, openThere) : Promise.resolve();
    },
    didClose: (document, next) => (handed.delete(keyOf(document)) ? next(document) : Promise.resolve()),
    didSave: (document, next) => (given(document) ? next(document) : Promise.resolve()),
    willSave: (event, next) => (given(event.document) ? next(event) : Promise.resolve()),
    willSaveWaitUntil: (event, next) => (given(event.document) ? next(event) : Promise.resolve([])),
  };
  for (const name of DOCUMENT_REQUESTS) {
    middleware[name] = (document, ...rest) => {
      const next = rest.pop();
      const asked = document && document.uri ? keyOf(document) : String(document);
      return handed.has(asked) ? next(document, ...rest) : undefined;
    };
  }

  let ran = false;
  let crashes = [];
  const c = new Client('zorvanTags', 'Zorvan tags', serverOptions(command), {
    documentSelector: [{ scheme: 'file', language: 'html' }],
    outputChannel: output,
    revealOutputChannelOn: RevealOutputChannelOn.Never,
    middleware,
    initializationFailedHandler: () => false,
    errorHandler: {
      error: (_error, _message, count) => ({ action: count && count <= 3 ? ErrorAction.Continue : ErrorAction.Shutdown, handled: true }),
      closed: () => {
        // A server that ends before it has started is reported where start()
        // fails. The answer waits for that failure: given at once, the client
        // would forget the start in progress and leave its failure unheard.
        if (!ran) return new Promise((resolve) => setTimeout(() => resolve({ action: CloseAction.DoNotRestart, handled: true })));
        const now = Date.now();
        crashes = crashes.filter((time) => now - time < 3 * 60 * 1000);
        crashes.push(now);
        if (crashes.length <= 4) return { action: CloseAction.Restart, handled: true };
        tell(`"${command} --lsp" stopped ${crashes.length} times in three minutes and is not started again.`, SHOW_OUTPUT);
        return { action: CloseAction.DoNotRestart, handled: true };
      },
    },
  });
  c.onDidChangeState((event) => {
    if (event.newState === State.Running) ran = true;
  });
  return c;
}

async function start() {
  if (client || failed) return;
  const command = serverCommand();
  const missing = missingProgram(command);
  if (missing) {
    tell(missing, OPEN_SETTING);
    return;
  }
  const c = makeClient(command);
  client = c;
  starting = c.start();
  try {
    await starting;
    if (!c.isRunning()) throw new Error('the server ended as it started');
    if (client === c) told = false;
  } catch (error) {
    if (client !== c) return;
    client = undefined;
    failed = true;
    const why = error && error.message ? error.message : String(error);
    tell(`"${command} --lsp" did not start (${why}). Is it zorvan-tags 1.0.0 or newer?`, OPEN_SETTING, SHOW_OUTPUT);
  }
}

async function stop() {
  const c = client;
  const pending = starting;
  client = undefined;
  if (!c) return;
  await pending.catch(() => {});
  // A client that never started cannot be stopped; nothing is left to end.
  if (c.isRunning()) await c.stop();
}

function startForTemplates() {
  if (!client && vscode.workspace.textDocuments.some(isTemplate)) return start();
  return Promise.resolve();
}

async function activate(context) {
  output = vscode.window.createOutputChannel('Zorvan tags');
  context.subscriptions.push(
    output,
    vscode.workspace.onDidOpenTextDocument((document) => {
      if (!client && isTemplate(document)) start();
    }),
    vscode.workspace.onDidChangeTextDocument((event) => {
      noteChange(event);
      if (!client && isTemplate(event.document)) start();
    }),
    vscode.workspace.onDidCloseTextDocument((document) => tagged.delete(keyOf(document))),
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      const program = event.affectsConfiguration(`${SECTION}.${PATH_SETTING}`);
      if (!program && !event.affectsConfiguration(`${SECTION}.${FOLDERS_SETTING}`)) return;
      if (program) told = failed = false;
      await stop();
      await startForTemplates();
    })
  );
  await startForTemplates();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
