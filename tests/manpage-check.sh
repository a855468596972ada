#!/usr/bin/env bash
# The manual page renders without a warning from groff, and its examples
# print exactly as they are typed: on lines of their own, with single
# blanks, whatever the width of the terminal.
set -euo pipefail
page=$1
export LC_ALL=C.UTF-8
expected=(
  ':r !zorvan-tags --print 单选框35 --set 编辑框8=art'
  ':r !zorvan-tags --print 单选框13 --lf'
  'zorvan-tags --print 按钮5 --set 组合框13=商品 \'
  '--set 编辑框7=5 --set 组合框7=3'
  'zorvan-tags --list | grep 缩略图'
  'zorvan-tags --check --root template template'
  'zorvan-tags --snippets vscode > .vscode/zorvan.code-snippets'
)
status=0
for width in 80 60; do
  warnings=$(MANWIDTH=$width man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "groff warns at width $width:"; echo "$warnings"; status=1
  fi
  shown=$(MANWIDTH=$width man -E UTF-8 -l -Tutf8 "$page" 2>/dev/null | sed -e 's/.\x08//g' -e 's/^ *//')
  for line in "${expected[@]}"; do
    if ! grep -qxF -- "$line" <<<"$shown"; then
      echo "at width $width the example is not shown as typed: $line"; status=1
    fi
  done
done
[ $status = 0 ] && echo "manual page ok"
exit $status
