#!/usr/bin/env bash
# Runs the same commands through several builds of zorvan-tags and compares
# what each prints, standard output and standard error, and its exit code,
# byte for byte with the first: every generator's --print over the values a
# window starts with and over others taken from --list --json, the listings,
# refusals, --check over tests/cross-tree (faults, GBK, Chinese names, every
# kind of line break) in each format, from files and from standard input,
# and language server sessions. With build-wasm/zorvan-engine.js there, the
# module for JavaScript is compared with the first build too
# (tests/cross-module.js).
# Usage: cross-compare.sh [PROGRAM...]
#   A program ending in .exe runs under wine, one ending in .js under node.
#   Default: build/zorvan-tags build-windows/zorvan-tags.exe build-wasm/zorvan-tags.js
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 2
programs=("$@")
((${#programs[@]})) || programs=(build/zorvan-tags build-windows/zorvan-tags.exe build-wasm/zorvan-tags.js)
for p in "${programs[@]}"; do [ -f "$p" ] || { echo "no program $p"; exit 2; }; done
# Wine reads arguments and file names in the locale's encoding.
export LC_ALL=C.UTF-8
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -n "${WINEPREFIX:-}" ] || export WINEPREFIX="$PWD/build-windows/wine"
unset GITHUB_ACTIONS

work=$(mktemp -d)
# Kept when asked, with the session and the last outputs, to look into.
[ -n "${ZORVAN_COMPARE_KEEP:-}" ] && echo "working in $work" || trap 'rm -rf "$work"' EXIT

run() {  # run PROGRAM STDIN ARGS... > the three results in $work/run.*
  local program=$1 input=$2 runner=()
  shift 2
  case "$program" in
    *.exe) runner=(wine) ;;
    *.js) runner=(node) ;;
  esac
  timeout 120 env "${environment[@]}" "${runner[@]}" "$program" "$@" <"$input" >"$work/run.out" 2>"$work/run.err"
  echo $? >"$work/run.code"
  # Wine shows the Linux tree as drive Z:, and the language server's links
  # to files there say so; the rest of each message must be the same.
  if [[ $program == *.exe && " $* " == *" --lsp "* ]]; then
    python3 - "$work/run.out" <<'EOF'
import re, sys
data = open(sys.argv[1], 'rb').read()
out, at = b'', 0
for m in re.finditer(rb'Content-Length: (\d+)\r\n\r\n', data):
    if m.start() < at: continue
    body = data[m.end():m.end() + int(m.group(1))].replace(b'"file:///Z:/', b'"file:///')
    out += b'Content-Length: %d\r\n\r\n' % len(body) + body
    at = m.end() + int(m.group(1))
open(sys.argv[1], 'wb').write(out + data[at:])
EOF
  fi
  # The help names the program as it was started, which differs by platform.
  if [ "$(head -c 7 "$work/run.out")" = "Usage: " ]; then
    sed -i -E '1s/^Usage: .* \[options\]/Usage: zorvan-tags [options]/' "$work/run.out"
  fi
}

commands=0 differences=0
environment=()  # variables set for the programs
compare() {  # compare STDIN ARGS...: every program against the first
  local input=$1 i what
  shift
  commands=$((commands + 1))
  run "${programs[0]}" "$input" "$@"
  for what in out err code; do mv "$work/run.$what" "$work/first.$what"; done
  for ((i = 1; i < ${#programs[@]}; i++)); do
    run "${programs[i]}" "$input" "$@"
    for what in code out err; do
      cmp -s "$work/first.$what" "$work/run.$what" && continue
      differences=$((differences + 1))
      printf '%s differs from %s: zorvan-tags' "${programs[i]}" "${programs[0]}"
      printf ' %q' "$@"
      [ "$input" = /dev/null ] || printf ' < %q' "$input"
      printf '\n  (%s) %s\n' "$what" "$(cmp "$work/first.$what" "$work/run.$what" 2>&1 | head -1)"
      diff -a <(head -c 4000 "$work/first.$what") <(head -c 4000 "$work/run.$what") | head -8 | sed 's/^/    /'
      break
    done
  done
}

# Every generator: as a window starts (its line breaks kept, then as LF),
# and where it reads inputs over four other sets of values: counts, checks
# on and the last item; a name with capitals and Chinese, checks off and the
# first item by its caption; the characters a tag or a filler could take for
# its own; every edit box empty, which some generators warn about.
"${programs[0]}" --list --json >"$work/list.json" || { echo "${programs[0]} --list --json failed"; exit 2; }
python3 - "$work/list.json" "$work/generators" <<'EOF'
import json, sys
generators = json.load(open(sys.argv[1], encoding='utf-8'))
with open(sys.argv[2], 'wb') as out:
    def command(*args):
        out.write(b''.join(a.encode() + b'\0' for a in args) + b'\n\0')
    for g in generators:
        command('--print', g['name'])
        command('--print', g['name'], '--lf')
        inputs = g.get('inputs', [])
        if not inputs:
            continue
        def sets(edit, check, combo):
            args = ['--print', g['name']]
            for i in inputs:
                value = edit if i['kind'] == 'edit' else check if i['kind'] == 'check' else combo(i['items'])
                if value is not None:
                    args += ['--set', i['name'] + '=' + value]
            return args
        command(*sets('12', '1', lambda items: str(len(items) - 1)))
        command(*sets('栏目X_Ab', '0', lambda items: items[0]))
        command(*sets('%1"\'{$v}\\<&> %2', None, lambda items: '1' if len(items) > 1 else None))
        command(*sets('', None, lambda items: None))
EOF
[ -s "$work/generators" ] || exit 2
count=0
while IFS= read -r -d '' first; do
  args=("$first")
  while IFS= read -r -d '' arg && [ "$arg" != $'\n' ]; do args+=("$arg"); done
  compare /dev/null "${args[@]}"
  count=$((count + 1))
  ((count % 50)) || echo "  $count generator commands compared"
done <"$work/generators"

# The listings, the help, and what is refused.
for args in "--help" "-h" "--version" "--list" "--list --json" "--snippets vscode" "--snippets xml" "--print nope" \
  "--print" "--bogus" "--list --print 单选框35" "--print 单选框35 --set x" "--print 单选框35 --set 编辑框999=1" \
  "--print 单选框35 --print 单选框36" "--json" "--check --lf x" "--lsp --list" "--lsp --root nowhere"; do
  read -ra words <<<"$args"
  compare /dev/null "${words[@]}"
done
compare /dev/null --print 单选框35 "--set=编辑框8=a b"$'\t'"c"
compare /dev/null --print 单选框35 --set 编辑框8=$'line\r\nbreak'
compare /dev/null --print 单选框35 -- --set

# The checker: the tree in every format and with checks turned on and off,
# each file by itself, each file on standard input, paths written loosely.
tree=tests/cross-tree
for format in text json github; do compare /dev/null --check --format "$format" "$tree"; done
# Under GitHub Actions the format is github unless asked for.
environment=(GITHUB_ACTIONS=true)
compare /dev/null --check "$tree"
compare /dev/null --check --format text "$tree/A.html"
environment=()
compare /dev/null --check --enable unknown-field,unknown-variable --format json "$tree"
compare /dev/null --check --ignore unclosed-block --ignore unknown-table,encoding "$tree"
compare /dev/null --check --root "$tree" "$tree/目录 with space" "$tree/列表/混合.HTML"
compare /dev/null --check "$tree/" "tests//cross-tree/./列表" "$tree/index.html" "$PWD/$tree/bom.html"
compare /dev/null --check "$tree/notes.txt" "$tree/.hidden.html" nowhere
compare /dev/null --check --ignore no-such-check "$tree"
compare /dev/null --check --root "$tree/index.html" "$tree"
while IFS= read -r -d '' file; do
  compare /dev/null --check --format json --enable unknown-field,unknown-variable "$file"
  compare "$file" --check --format json -
  compare "$file" --check --root "$tree" -
done < <(find "$tree" -type f -name '*.[hH][tT][mM]*' -print0 | sort -z)

# A language server session: every kind of request over a template with
# each line break and a character past the BMP, in UTF-16 and UTF-8
# positions, with --root and without.
python3 - "$PWD/$tree" "$work/session" <<'EOF'
import json, sys, urllib.parse
root, out = sys.argv[1], sys.argv[2]
uri = 'file://' + urllib.parse.quote(root + '/列表/会话.html')
text = ('<title>{$GLOBALS[\'S\'][\'title\']}</title>\r\n{include="head.html"}\r{include="../index.html"}\n'
        '{loop table="article" as="art"}\r\r\n  😀{$art[\'title\']} {$art[\'\r\n{/loop}\n{loop table="artcle"}\r\n{if}{else}{/if}')
def session(encodings):
    messages = []
    def send(method, params=None, id=None):
        m = {'jsonrpc': '2.0', 'method': method}
        if id is not None: m['id'] = id
        if params is not None: m['params'] = params
        messages.append(m)
    caps = {'textDocument': {'completion': {'completionItem': {'snippetSupport': True}}}}
    if encodings: caps['general'] = {'positionEncodings': encodings}
    send('initialize', {'processId': None, 'rootUri': None, 'capabilities': caps}, 1)
    send('initialized', {})
    doc = {'uri': uri}
    send('textDocument/didOpen', {'textDocument': {'uri': uri, 'languageId': 'html', 'version': 1, 'text': text}})
    for n, (line, character) in enumerate([(4, 3), (4, 14), (4, 25), (1, 12), (2, 3), (7, 1), (0, 10)]):
        at = {'line': line, 'character': character}
        send('textDocument/completion', {'textDocument': doc, 'position': at}, 10 + n)
        send('textDocument/hover', {'textDocument': doc, 'position': at}, 20 + n)
        send('textDocument/definition', {'textDocument': doc, 'position': at}, 30 + n)
    send('textDocument/documentSymbol', {'textDocument': doc}, 40)
    send('textDocument/foldingRange', {'textDocument': doc}, 41)
    whole = {'start': {'line': 0, 'character': 0}, 'end': {'line': 9, 'character': 0}}
    send('textDocument/codeAction', {'textDocument': doc, 'range': whole, 'context': {'diagnostics': []}}, 42)
    send('textDocument/didChange', {'textDocument': {'uri': uri, 'version': 2}, 'contentChanges': [
        {'range': {'start': {'line': 4, 'character': 2}, 'end': {'line': 4, 'character': 4}}, 'text': '中\r\n'}]})
    send('textDocument/documentSymbol', {'textDocument': doc}, 43)
    send('no/such/method', {}, 44)
    send('shutdown', None, 45)
    send('exit')
    body = b''
    for m in messages:
        data = json.dumps(m, ensure_ascii=False).encode()
        body += b'Content-Length: %d\r\n\r\n' % len(data) + data
    return body
open(out + '-utf16', 'wb').write(session(None))
open(out + '-utf8', 'wb').write(session(['utf-8', 'utf-16']))
EOF
compare "$work/session-utf16" --lsp
compare "$work/session-utf8" --lsp
compare "$work/session-utf16" --lsp --root "$tree"

echo "$commands commands through ${#programs[@]} programs, $differences differences"
status=0
((differences == 0)) || status=1
if [ -f build-wasm/zorvan-engine.js ] && [[ ${programs[0]} != *.exe && ${programs[0]} != *.js ]]; then
  node tests/cross-module.js build-wasm/zorvan-engine.js "${programs[0]}" "$work/session-utf16" - \
    "$work/session-utf8" - "$work/session-utf16" "$tree" || status=1
fi
exit $status
