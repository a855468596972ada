'use strict';
// A language server that answers just enough for the language client to run
// it, and writes what it gets to the file named by FAKE_SERVER_LOG, one JSON
// line each: first {"argv": [...]}, then every message it receives.
// FAKE_SERVER_MODE=usage: prints a usage line and exits 2 at once, as a
// program that is no language server does; crash: exits 1 when it is given
// a document; stubborn: ignores `exit` and the end of its input, so only a
// kill ends it.
const fs = require('node:fs');

const log = (entry) => fs.appendFileSync(process.env.FAKE_SERVER_LOG, JSON.stringify(entry) + '\n');
const mode = process.env.FAKE_SERVER_MODE || '';
log({ argv: process.argv.slice(2), pid: process.pid });

if (mode === 'usage') {
  process.stderr.write('usage: zorvan-tags [--list | --print NAME | --check PATH]\n');
  process.exit(2);
}

function send(message) {
  const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
  process.stdout.write(`Content-Length: ${body.length}\r\n\r\n`);
  process.stdout.write(body);
}

function handle(message) {
  log(message);
  if (message.method === 'textDocument/didOpen' && mode === 'crash') process.exit(1);
  if (message.method === 'exit') {
    if (mode !== 'stubborn') process.exit(0);
    return;
  }
  if (message.id === undefined) return;
  if (message.method === 'initialize') {
    send({
      id: message.id,
      result: {
        capabilities: {
          textDocumentSync: { openClose: true, change: 2 },
          hoverProvider: true,
          completionProvider: { triggerCharacters: ['{', '$'] },
        },
        serverInfo: { name: 'fake-server' },
      },
    });
  } else if (message.method === 'textDocument/hover') {
    send({ id: message.id, result: { contents: 'fake hover' } });
  } else {
    send({ id: message.id, result: null });
  }
}

let buffer = Buffer.alloc(0);
process.stdin.on('data', (chunk) => {
  buffer = Buffer.concat([buffer, chunk]);
  for (;;) {
    const end = buffer.indexOf('\r\n\r\n');
    if (end < 0) return;
    const length = Number(/Content-Length: *(\d+)/i.exec(buffer.subarray(0, end).toString('ascii'))[1]);
    if (buffer.length < end + 4 + length) return;
    const body = buffer.subarray(end + 4, end + 4 + length).toString('utf8');
    buffer = buffer.subarray(end + 4 + length);
    handle(JSON.parse(body));
  }
});
process.stdin.on('end', () => {
  if (mode === 'stubborn') setInterval(() => {}, 1000);
  else process.exit(0);
});
