'use strict';
// Starts `zorvan-tags --lsp` for HTML files on disk and hands them to it:
// completion of every generator and of the tag language, hover, go to
// definition, outline, folding, and the checker's findings with fixes.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

const SECTION = 'zorvanTags';
const PATH_SETTING = 'server.path';

let client;

function serverCommand() {
  const configured = vscode.workspace.getConfiguration(SECTION).get(PATH_SETTING);
  return typeof configured === 'string' && configured.trim() !== '' ? configured.trim() : 'zorvan-tags';
}

function makeClient(command) {
  const serverOptions = { command, args: ['--lsp'], transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [{ scheme: 'file', language: 'html' }],
  };
  return new LanguageClient('zorvanTags', 'Zorvan tags', serverOptions, clientOptions);
}

async function start() {
  const command = serverCommand();
  client = makeClient(command);
  try {
    await client.start();
  } catch (error) {
    const why = error && error.message ? error.message : String(error);
    vscode.window.showErrorMessage(
      `Zorvan tags: could not start "${command} --lsp" (${why}). ` +
        `Install zorvan-tags or set "${SECTION}.${PATH_SETTING}" to the program.`
    );
  }
}

async function stop() {
  const running = client;
  client = undefined;
  // A client that never started cannot be stopped; nothing is left to end.
  if (running && running.isRunning()) await running.stop();
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (!event.affectsConfiguration(`${SECTION}.${PATH_SETTING}`)) return;
      await stop();
      await start();
    })
  );
  await start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
