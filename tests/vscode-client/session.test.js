'use strict';
// The language server as VS Code drives it: Microsoft's own protocol client
// library (vscode-languageserver-protocol) over the child's standard input
// and output, initialized with the capabilities VS Code sends. Templates are
// typed as VS Code types them, closing { [ ( ' " as they are typed (and,
// for comparison, as typed with nothing closed); then completion is asked
// for, an item picked by its label, and its edit applied as VS Code applies
// it: the insert range (VS Code's default) and the replace range, a snippet
// expanded, the additional edits after. The text must come out right in
// every case. A second session without insert/replace ranges applies the
// one range it gets.
//
//   node session.test.js SERVER [ARGUMENT...]   (--lsp is added)
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const rpc = require('vscode-languageserver-protocol/node');

const [server, ...serverArgs] = process.argv.slice(2);
if (!server) {
  console.error('usage: node session.test.js SERVER [ARGUMENT...]');
  process.exit(2);
}

let failures = 0;
let passes = 0;
function check(ok, what, detail) {
  if (ok) {
    passes++;
    return;
  }
  failures++;
  console.log(`FAIL ${what}${detail === undefined ? '' : '\n     ' + JSON.stringify(detail)}`);
}

// ---- the text as VS Code holds it ---------------------------------------------

function lineStarts(text) {
  const starts = [0];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '\r' && text[i + 1] === '\n') i++;
    if (text[i] === '\n' || text[i] === '\r') starts.push(i + 1);
  }
  return starts;
}
function positionOf(text, offset) {
  const starts = lineStarts(text);
  let line = 0;
  while (line + 1 < starts.length && starts[line + 1] <= offset) line++;
  return { line, character: offset - starts[line] };
}
function offsetOf(text, p) {
  return lineStarts(text)[p.line] + p.character;
}

// Typing as VS Code types in HTML: an opening bracket or quote brings its
// closing one when what follows the cursor allows it (nothing, a blank, or
// one of ;:.,=}])>), a quote not after a word character; a closing
// character typed where the editor put the same one steps over it.
const PAIRS = { '{': '}', '[': ']', '(': ')', "'": "'", '"': '"' };
const CLOSE_BEFORE = ';:.,=}])> \t\r\n';
function type(text, cursor, keys, autoClose) {
  const closers = new Set(); // offsets of closing characters the editor typed
  for (const ch of keys) {
    const next = text[cursor];
    if (autoClose && closers.has(cursor) && next === ch) {
      closers.delete(cursor);
      cursor++;
      continue;
    }
    const quote = ch === "'" || ch === '"';
    const closes =
      autoClose &&
      PAIRS[ch] !== undefined &&
      (next === undefined || CLOSE_BEFORE.includes(next)) &&
      !(quote && /[\p{L}\p{N}_]/u.test(text[cursor - 1] || ''));
    const inserted = closes ? ch + PAIRS[ch] : ch;
    text = text.slice(0, cursor) + inserted + text.slice(cursor);
    const moved = new Set();
    for (const c of closers) moved.add(c >= cursor ? c + inserted.length : c);
    closers.clear();
    for (const c of moved) closers.add(c);
    cursor++;
    if (closes) closers.add(cursor);
  }
  return { text, cursor };
}

// A snippet's text as VS Code inserts it, placeholders holding their values.
function expandSnippet(s) {
  let out = '';
  let depth = 0; // placeholders open
  for (let i = 0; i < s.length; i++) {
    const c = s[i];
    if (c === '\\' && i + 1 < s.length && '$}\\'.includes(s[i + 1])) {
      out += s[++i];
    } else if (c === '$' && /[0-9]/.test(s[i + 1] || '')) {
      while (/[0-9]/.test(s[i + 1] || '')) i++;
    } else if (c === '$' && s[i + 1] === '{') {
      const colon = s.indexOf(':', i);
      const close = s.indexOf('}', i);
      if (colon >= 0 && colon < close) {
        i = colon; // the value follows; its } is dropped below
        depth++;
      } else {
        i = close;
      }
    } else if (c === '}' && depth > 0) {
      depth--;
    } else {
      out += c;
    }
  }
  return out;
}

function applyEdit(text, range, newText) {
  return text.slice(0, offsetOf(text, range.start)) + newText + text.slice(offsetOf(text, range.end));
}

// Whether VS Code keeps an item for what is typed from its range's start: the
// typed text found in order in its filter text, the first character first.
function shown(item, typed) {
  const filter = (item.filterText !== undefined ? item.filterText : item.label).toLowerCase();
  const word = typed.toLowerCase();
  if (word === '') return true;
  if (filter[0] !== word[0]) return false;
  let j = 0;
  for (const ch of filter) if (ch === word[j]) j++;
  return j === word.length;
}

// ---- a session ------------------------------------------------------------------

const VSCODE_CAPABILITIES = {
  general: { positionEncodings: ['utf-16'] },
  textDocument: {
    synchronization: { dynamicRegistration: true, didSave: true },
    completion: {
      dynamicRegistration: true,
      contextSupport: true,
      completionItem: {
        snippetSupport: true,
        commitCharactersSupport: true,
        documentationFormat: ['markdown', 'plaintext'],
        deprecatedSupport: true,
        preselectSupport: true,
        tagSupport: { valueSet: [1] },
        insertReplaceSupport: true,
        resolveSupport: { properties: ['documentation', 'detail', 'additionalTextEdits'] },
        insertTextModeSupport: { valueSet: [1, 2] },
        labelDetailsSupport: true,
      },
      insertTextMode: 2,
      completionItemKind: { valueSet: Array.from({ length: 25 }, (_, i) => i + 1) },
      completionList: { itemDefaults: ['commitCharacters', 'editRange', 'insertTextFormat', 'insertTextMode'] },
    },
    hover: { dynamicRegistration: true, contentFormat: ['markdown', 'plaintext'] },
    documentSymbol: { hierarchicalDocumentSymbolSupport: true },
  },
};

async function session(capabilities) {
  const child = spawn(server, [...serverArgs, '--lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin)
  );
  const diagnostics = new Map();
  connection.onNotification(rpc.PublishDiagnosticsNotification.type, (p) => diagnostics.set(p.uri, p.diagnostics));
  connection.listen();
  const init = await connection.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid,
    clientInfo: { name: 'Visual Studio Code', version: '1.95.0' },
    rootUri: null,
    capabilities,
    workspaceFolders: null,
  });
  await connection.sendNotification(rpc.InitializedNotification.type, {});
  let version = 0;
  const opened = new Set();
  return {
    init,
    diagnostics,
    async show(uri, text) {
      version++;
      if (!opened.has(uri)) {
        opened.add(uri);
        await connection.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
          textDocument: { uri, languageId: 'html', version, text },
        });
      } else {
        await connection.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
          textDocument: { uri, version },
          contentChanges: [{ text }],
        });
      }
    },
    complete(uri, text, cursor, lastKey) {
      const triggers = init.capabilities.completionProvider.triggerCharacters || [];
      const context = triggers.includes(lastKey)
        ? { triggerKind: 2, triggerCharacter: lastKey }
        : { triggerKind: 1 };
      return connection.sendRequest(rpc.CompletionRequest.type, {
        textDocument: { uri },
        position: positionOf(text, cursor),
        context,
      });
    },
    resolve(item) {
      return connection.sendRequest(rpc.CompletionResolveRequest.type, item);
    },
    hover(uri, text, offset) {
      return connection.sendRequest(rpc.HoverRequest.type, { textDocument: { uri }, position: positionOf(text, offset) });
    },
    async end() {
      await connection.sendRequest(rpc.ShutdownRequest.type);
      await connection.sendNotification(rpc.ExitNotification.type);
      await new Promise((resolve) => child.on('exit', resolve));
      connection.dispose();
    },
  };
}

// Every item's edit as the protocol wants it: one line, holding the cursor,
// the insert range the start of the replace range.
function checkEdits(items, text, cursor, where) {
  for (const item of items) {
    const e = item.textEdit;
    const ranges = e.insert ? [e.insert, e.replace] : [e.range];
    for (const r of ranges) {
      const from = offsetOf(text, r.start);
      const to = offsetOf(text, r.end);
      if (!(r.start.line === r.end.line && from <= cursor && cursor <= to)) {
        check(false, `${where}: the edit of "${item.label}" holds the cursor on one line`, e);
        return;
      }
    }
    if (e.insert && !(e.insert.start.line === e.replace.start.line && e.insert.start.character === e.replace.start.character &&
        offsetOf(text, e.insert.end) <= offsetOf(text, e.replace.end))) {
      check(false, `${where}: the insert range of "${item.label}" begins the replace range`, e);
      return;
    }
  }
}

// ---- the cases --------------------------------------------------------------------

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvan-vscode-'));
fs.writeFileSync(path.join(work, 'head.html'), '<header></header>\n');
const uri = 'file://' + path.join(work, 'index.html');

// A template with @ where typing starts.
const IN_ARTICLES = '{loop table="article" as="art"}\n<li>@</li>\n{/loop}\n';
const NESTED = '{loop table="classtype" as="nav"}\n{loop table="article" as="art"}\n<li>@</li>\n{/loop}\n{/loop}\n';
const IN_IF = '{loop table="article" as="art"}\n{if($art[\'hits\']>10)}\n<b>hot</b>\n@\n{/if}\n{/loop}\n';
const PLAIN = '<html>\n<body>\n@\n</body>\n</html>\n';

// template, keys typed, the label picked, the line holding the cursor after;
// and after the same keys typed with nothing closed, where that differs
// (the item ends what it completes, not the tag around it).
const CASES = [
  [IN_ARTICLES, "{$art['ti", 'title', "<li>{$art['title']}</li>"],
  [IN_ARTICLES, "{$art['", 'title', "<li>{$art['title']}</li>"],
  [IN_ARTICLES, '{$art[', 'title', "<li>{$art['title']}</li>"],
  [IN_ARTICLES, '{$art["', 'title', '<li>{$art["title"]}</li>'],
  [IN_ARTICLES, '{$a', "$art['title']", "<li>{$art['title']}</li>"],
  [IN_ARTICLES, '{$', "$art['hits']", "<li>{$art['hits']}</li>"],
  [IN_ARTICLES, '{', '文章标题', "<li>{$art['title']}</li>"],
  [IN_ARTICLES, '{文章标', '文章标题', "<li>{$art['title']}</li>"],
  [IN_ARTICLES, '{/', '/loop', '<li>{/loop}</li>'],
  [PLAIN, "{$GLOBALS['S']['ti", 'title', "{$GLOBALS['S']['title']}"],
  [NESTED, '{$n', "$nav['classname']", "<li>{$nav['classname']}</li>"],
  [NESTED, "{$nav['cl", 'classname', "<li>{$nav['classname']}</li>"],
  [IN_IF, '{el', 'else', '{else}'],
  [IN_IF, '{/', '/if', '{/if}'],
  [IN_IF, "{if($art['ti", 'title', "{if($art['title'])}", "{if($art['title']"],
  [IN_IF, '{if($a', "$art['title']", "{if($art['title'])}", "{if($art['title']"],
  [IN_IF, '{fun newstr($art[', 'title', "{fun newstr($art['title'])}", "{fun newstr($art['title']"],
  [PLAIN, '{loop table="', 'article', '{loop table="article"}', '{loop table="article"'],
  [PLAIN, '{loop table="art', 'article', '{loop table="article"}', '{loop table="article"'],
  [PLAIN, '{loop table="article" li', 'limit', '{loop table="article" limit=""}', '{loop table="article" limit=""'],
  [PLAIN, '{fun new', 'newstr', '{fun newstr}', '{fun newstr'],
  // Inside a word, in a tag that has more after it: replacing takes the
  // rest of the word in, inserting keeps it, as VS Code's two modes do.
  ['{loop table="article" @mit="5"}\n', 'li', 'limit',
    { insert: '{loop table="article" limitmit="5"}', replace: '{loop table="article" limit="5"}',
      range: '{loop table="article" limit="5"}' }],
  [IN_ARTICLES.replace('@', "{$art['@tle']}"), 'ti', 'title',
    { insert: "<li>{$art['title']}tle']}</li>", replace: "<li>{$art['title']}</li>", range: "<li>{$art['title']}</li>" }],
  [PLAIN, '{include="', 'head.html', '{include="head.html"}'],
  [PLAIN, '{include="he', 'head.html', '{include="head.html"}'],
  [PLAIN, '{文章调用', '文章调用 生成', '{loop table="article"}'],
  [PLAIN, '{$ty', "$type['classname']", "{$type['classname']}"],
];

function lineAt(text, offset) {
  const starts = lineStarts(text);
  const p = positionOf(text, offset);
  const end = p.line + 1 < starts.length ? starts[p.line + 1] : text.length;
  return text.slice(starts[p.line], end).replace(/\r?\n$|\r$/, '');
}

async function run(s, name) {
  for (const [template, keys, label, closed, alone] of CASES) {
    for (const autoClose of [true, false]) {
      const expected = autoClose || alone === undefined ? closed : alone;
      const where = `${name}, ${autoClose ? 'closed as typed' : 'typed alone'}: ${JSON.stringify(keys)} then "${label}"`;
      const start = template.indexOf('@');
      const typed = type(template.replace('@', ''), start, [...keys], autoClose);
      await s.show(uri, typed.text);
      const list = await s.complete(uri, typed.text, typed.cursor, keys[keys.length - 1]);
      const items = Array.isArray(list) ? list : list.items;
      checkEdits(items, typed.text, typed.cursor, where);
      const item = items.find((i) => i.label === label);
      if (!item) {
        check(false, `${where}: "${label}" is offered`, items.slice(0, 12).map((i) => i.label));
        continue;
      }
      const e = item.textEdit;
      const modes = e.insert ? [['insert', e.insert], ['replace', e.replace]] : [['range', e.range]];
      for (const [mode, range] of modes) {
        check(shown(item, typed.text.slice(offsetOf(typed.text, range.start), typed.cursor)),
          `${where}: VS Code keeps "${label}" for what is typed (${mode})`, item);
        const newText = item.insertTextFormat === 2 ? expandSnippet(e.newText) : e.newText;
        let text = applyEdit(typed.text, range, newText);
        for (const extra of item.additionalTextEdits || []) text = applyEdit(text, extra.range, extra.newText);
        const line = lineAt(text, offsetOf(typed.text, range.start));
        const wanted = typeof expected === 'string' ? expected : expected[mode];
        check(line === wanted, `${where} (${mode}): the line is ${JSON.stringify(wanted)}`, line);
      }
    }
  }
}

// What is offered where: nothing inside an HTML tag; the record named after
// the loop, never v; the loop's own fields first.
async function offers(s) {
  const cases = [
    [PLAIN, '<b', (items) => items.length === 0, 'nothing after <b'],
    [PLAIN, '<div cl', (items) => items.length === 0, 'nothing after <div cl'],
    [IN_ARTICLES, '{', (items) => !items.some((i) => /^\{\$v\[/.test(i.textEdit.newText)), 'no field tag of v inside an art loop'],
    [IN_ARTICLES, '{24小时', (items) => items.length > 0 && items.every((i) => !/\$v\[/.test(i.textEdit.newText) && /\$art\['addtime'\]/.test(i.textEdit.newText)),
      'a snippet for the record v written for art inside an art loop'],
    [IN_ARTICLES, '{', (items) => /^\{\$art\['(tid|title|url|litpic|hits|n|id|style)'\]\}$/.test(items[0].textEdit.newText),
      'a field of article first in an article loop'],
    [NESTED, '{$n', (items) => items.some((i) => i.label === "$nav['classname']"), 'the outer loop\'s record too'],
  ];
  for (const [template, keys, ok, what] of cases) {
    const start = template.indexOf('@');
    const typed = type(template.replace('@', ''), start, [...keys], true);
    await s.show(uri, typed.text);
    const list = await s.complete(uri, typed.text, typed.cursor, keys[keys.length - 1]);
    const items = Array.isArray(list) ? list : list.items;
    check(ok(items), what, items.slice(0, 5).map((i) => [i.label, i.textEdit.newText]));
  }
  // A generator's text is its documentation, in the markup the client takes.
  const typed = type(PLAIN.replace('@', ''), PLAIN.indexOf('@'), [...'{分页CSS'], true);
  await s.show(uri, typed.text);
  const list = await s.complete(uri, typed.text, typed.cursor, 'S');
  const resolved = await s.resolve(list.items.find((i) => i.label === '分页CSS'));
  check(resolved.documentation && resolved.documentation.kind === 'markdown' &&
    resolved.documentation.value.startsWith('```html\n'), 'resolve gives the text as markdown', resolved.documentation);
}

(async () => {
  try {
    const vscode = await session(VSCODE_CAPABILITIES);
    await run(vscode, 'VS Code');
    await offers(vscode);
    await vscode.end();
    const plain = JSON.parse(JSON.stringify(VSCODE_CAPABILITIES));
    delete plain.textDocument.completion.completionItem.insertReplaceSupport;
    const older = await session(plain);
    await run(older, 'one range');
    await older.end();
  } catch (e) {
    check(false, 'the session runs', String(e && e.stack ? e.stack : e));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
})();
