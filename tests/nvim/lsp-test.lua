-- zorvan-tags --lsp as Neovim's own client meets it (the API of Neovim 0.7,
-- no plugin): diagnostics on open and after incremental edits, completion
-- of a loop's fields, hover, definition of an include and of an end tag,
-- a quickfix applied by Neovim, and a clean shutdown. Positions go through Neovim's own conversions, so
-- the template has characters outside the Basic Multilingual Plane before
-- the places asked about.
-- Environment: ZT_EXE (the program), ZT_WORK (an empty folder),
-- ZT_VERDICT (a file: one line per check, then PASS or FAIL).

local exe = assert(os.getenv('ZT_EXE'), 'ZT_EXE')
-- ZT_RUNNER, when set, starts the program (node for the WebAssembly build).
local runner = os.getenv('ZT_RUNNER')
local function server_cmd()
  if runner and runner ~= '' then
    return { runner, exe, '--lsp' }
  end
  return { exe, '--lsp' }
end
local work = assert(os.getenv('ZT_WORK'), 'ZT_WORK')
local verdict = assert(os.getenv('ZT_VERDICT'), 'ZT_VERDICT')
local TIMEOUT = 15000 -- ms for any one answer; the first completion makes every generator's text

local lines_out = {}
local failures = 0

local function say(line)
  table.insert(lines_out, line)
end

local function check(ok, what, got)
  if ok then
    say('ok    ' .. what)
  else
    failures = failures + 1
    say('FAIL  ' .. what)
    say('      got: ' .. vim.inspect(got):gsub('\n', '\n      '))
  end
  return ok
end

local function write_file(path, lines)
  local f = assert(io.open(path, 'wb'))
  f:write(table.concat(lines, '\n') .. '\n')
  f:close()
end

-- Under Wine the Windows program sees this machine's files on drive Z:, and
-- names them so: file:///Z:/tmp/… is /tmp/… here.
local function local_name(name)
  if runner == 'wine' and name then
    -- Neovim reads a URI with a drive letter as a Windows name: Z:\tmp\….
    return (name:gsub('^/?[Zz]:', ''):gsub('\\', '/'))
  end
  return name
end

local function same_file(a, b)
  a, b = local_name(a), local_name(b)
  return a ~= nil and b ~= nil and vim.loop.fs_realpath(a) == vim.loop.fs_realpath(b)
end

-- The template: a misspelt table (line 7) and a loop never closed (line 10),
-- 1-based as an editor shows them.
local template = {
  '<html>',
  '{include="head.html"}',
  '<h1>文章 😀</h1>',
  '{loop table="article" limit="10" as="art"}',
  "<li>😀 {$art['title']}</li>",
  '{/loop}',
  '<!-- 😀 --> {loop table="artcle" limit="5"}',
  "<p>{$v['title']}</p>",
  '{/loop}',
  '{loop table="classtype"}',
  "<b>{$v['classname']}</b>",
  '</html>',
}
local path = work .. '/index.html'
write_file(path, template)
write_file(work .. '/head.html', { '<head><meta charset="utf-8"></head>' })

-- The byte column (0-based) of a text in a line of the buffer.
local function col_of(buf, row, text)
  local line = vim.api.nvim_buf_get_lines(buf, row, row + 1, true)[1]
  local at = line:find(text, 1, true)
  assert(at, text .. ' not on line ' .. (row + 1))
  return at - 1
end

local function run()
  local published = nil -- the version of the last diagnostics the server published
  local exited = nil
  local changes = {}
  local client_id = vim.lsp.start_client({
    name = 'zorvan-tags',
    cmd = server_cmd(),
    root_dir = work,
    flags = { debounce_text_changes = 0 },
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
        published = result.version
      end,
    },
    on_init = function(client)
      -- Every didChange as Neovim sends it, to see that it is incremental.
      local notify = client.notify
      client.notify = function(method, params)
        if method == 'textDocument/didChange' then
          table.insert(changes, vim.deepcopy(params))
        end
        return notify(method, params)
      end
    end,
    on_exit = function(code, signal)
      exited = { code = code, signal = signal }
    end,
  })
  if not check(client_id ~= nil, 'the server starts', client_id) then
    return
  end

  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  vim.wait(TIMEOUT, function()
    return client.initialized
  end, 20)
  check(client.initialized, 'initialize is answered', client.initialized)
  check(client.offset_encoding == 'utf-16', 'positions count UTF-16 units', client.offset_encoding)

  -- Diagnostics on open: both findings, at the places Neovim shows them
  -- (columns in bytes, converted from the server's UTF-16 units).
  local function wait_published(version)
    return vim.wait(TIMEOUT, function()
      return published == version
    end, 20)
  end
  local function diagnostics()
    local list = {}
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      table.insert(list, { code = d.code, lnum = d.lnum, col = d.col, severity = d.severity })
    end
    table.sort(list, function(a, b)
      return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col)
    end)
    return list
  end
  check(wait_published(0), 'diagnostics are published on open', published)
  local artcle = col_of(buf, 6, 'artcle')
  check(vim.deep_equal(diagnostics(), {
    { code = 'unknown-table', lnum = 6, col = artcle, severity = vim.diagnostic.severity.WARN },
    { code = 'unclosed-block', lnum = 9, col = 0, severity = vim.diagnostic.severity.ERROR },
  }), 'unknown-table on line 7 at "artcle", unclosed-block on line 10', diagnostics())

  local function request(method, params)
    local answers, err = vim.lsp.buf_request_sync(buf, method, params, TIMEOUT)
    local answer = answers and answers[client_id]
    if not answer or answer.err then
      return nil, err or (answer and answer.err) or 'no answer'
    end
    return answer.result
  end
  -- Position parameters from the cursor, as Neovim makes them.
  local function at(row, col)
    vim.api.nvim_win_set_cursor(0, { row + 1, col })
    return vim.lsp.util.make_position_params()
  end

  -- Completion after {$ inside the loop that names its record art.
  local dollar = col_of(buf, 4, '{$') + 2
  local result, err = request('textDocument/completion', at(4, dollar))
  local items = result and (result.items or result) or {}
  local title = nil
  for _, item in ipairs(items) do
    if item.label == "$art['title']" then
      title = item
    end
  end
  check(title ~= nil and title.detail == '文章标题', "completion after {$ offers $art['title'] (文章标题)",
    title or err or #items .. ' items')

  -- Hover on the field.
  result, err = request('textDocument/hover', at(4, col_of(buf, 4, "title'")))
  local markdown = result and result.contents and result.contents.value or ''
  check(result and result.contents.kind == 'markdown' and markdown:find('文章标题', 1, true) ~= nil,
    'hover on the field names 文章标题 in markdown', result or err)

  -- Definition: the include's file, and the end tag's opening tag.
  local function location(r)
    if r and r[1] then
      r = r[1]
    end
    if r and r.targetUri then
      return { uri = r.targetUri, range = r.targetSelectionRange or r.targetRange }
    end
    return r
  end
  result, err = request('textDocument/definition', at(1, col_of(buf, 1, 'head')))
  local loc = location(result)
  check(loc and same_file(vim.uri_to_fname(loc.uri), work .. '/head.html'),
    'definition on {include="head.html"} is head.html', result or err)
  result, err = request('textDocument/definition', at(5, 2))
  loc = location(result)
  check(loc and same_file(vim.uri_to_fname(loc.uri), path) and loc.range.start.line == 3,
    'definition on {/loop} is its {loop} on line 4', result or err)

  -- Edits, each sent as an incremental change: mend the table, then close
  -- the loop with the server's own fix. The diagnostics follow, and the
  -- server's text stays the buffer's.
  vim.api.nvim_buf_set_lines(buf, 6, 7, true, { '<!-- 😀 --> {loop table="article" limit="5"}' })
  local version = vim.lsp.util.buf_versions[buf]
  check(wait_published(version), 'diagnostics are published after the first edit', published)
  check(vim.deep_equal(diagnostics(), {
    { code = 'unclosed-block', lnum = 9, col = 0, severity = vim.diagnostic.severity.ERROR },
  }), 'the mended table is no longer reported', diagnostics())
  local last = changes[#changes]
  local change = last and last.contentChanges[1]
  check(change and change.range ~= nil and change.range.start.line == 6 and #last.contentChanges == 1,
    'Neovim sent the edit as one incremental change on line 7', last)

  -- The quickfix for the unclosed loop, asked for as vim.lsp.buf.code_action()
  -- asks (the cursor on the finding's line), applied by Neovim itself.
  local params = at(9, 3)
  params.range = { start = params.position, ['end'] = params.position }
  params.position = nil
  params.context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf) }
  result, err = request('textDocument/codeAction', params)
  local fix = nil
  for _, action in ipairs(result or {}) do
    if action.title == '插入 {/loop}' then
      fix = action
    end
  end
  if check(fix ~= nil and fix.edit ~= nil, 'a quickfix inserts {/loop}', result or err) then
    vim.lsp.util.apply_workspace_edit(fix.edit, client.offset_encoding)
  end
  version = vim.lsp.util.buf_versions[buf]
  local tail = vim.api.nvim_buf_get_lines(buf, 10, -1, true)
  check(vim.deep_equal(tail, { "<b>{$v['classname']}</b>", '</html>', '{/loop}' }),
    'the fix puts {/loop} on a line of its own at the end', vim.api.nvim_buf_get_lines(buf, 0, -1, true))
  check(wait_published(version), 'diagnostics are published after the fix', published)
  check(vim.deep_equal(diagnostics(), {}), 'the closed loop leaves no finding', diagnostics())

  -- The outline names each block by its opening tag as the server holds it.
  local document = { textDocument = vim.lsp.util.make_text_document_params(buf) }
  result, err = request('textDocument/documentSymbol', document)
  local names = {}
  for _, s in ipairs(result or {}) do
    table.insert(names, { s.name, s.range.start.line, s.range['end'].line, s.range['end'].character })
  end
  check(vim.deep_equal(names, {
    { '{loop table="article" limit="10" as="art"}', 3, 5, 7 },
    { '{loop table="article" limit="5"}', 6, 8, 7 },
    { '{loop table="classtype"}', 9, 12, 7 },
  }), "the server's text is the buffer's after the edits", result or err)

  -- shutdown, then exit: the server ends with 0.
  vim.lsp.stop_client(client_id)
  vim.wait(TIMEOUT, function()
    return exited ~= nil
  end, 20)
  check(exited and exited.code == 0 and exited.signal == 0, 'the server exits with 0 after shutdown and exit', exited)
  -- Another client sends shutdown and exit with "params": null, as some
  -- editors' clients do: both are taken, and the server ends with 0.
  local null_exit = nil
  local other = vim.lsp.get_client_by_id(vim.lsp.start_client({
    name = 'zorvan-tags-null-params',
    cmd = server_cmd(),
    root_dir = work,
    on_exit = function(code, signal)
      null_exit = { code = code, signal = signal }
    end,
  }))
  vim.wait(TIMEOUT, function()
    return other.initialized
  end, 20)
  local answered = nil
  other.rpc.request('shutdown', vim.NIL, function(e, r)
    answered = { err = e, result = r }
  end)
  vim.wait(TIMEOUT, function()
    return answered ~= nil
  end, 20)
  check(answered and answered.err == nil, 'shutdown with "params": null is answered', answered)
  other.rpc.notify('exit', vim.NIL)
  vim.wait(TIMEOUT, function()
    return null_exit ~= nil
  end, 20)
  check(null_exit and null_exit.code == 0 and null_exit.signal == 0, 'exit with "params": null ends the server with 0',
    null_exit)

  -- Whatever the server wrote to its standard error Neovim logs as an error.
  local log = io.open(vim.lsp.get_log_path(), 'rb')
  local logged = log and log:read('*a') or ''
  if log then
    log:close()
  end
  check(not logged:find('"stderr"', 1, true), 'the server wrote nothing to standard error', logged)
end

local ok, why = xpcall(run, debug.traceback)
if not ok then
  failures = failures + 1
  say('FAIL  the script stopped: ' .. tostring(why))
end
say(failures == 0 and 'PASS' or 'FAIL')
local f = assert(io.open(verdict, 'wb'))
f:write(table.concat(lines_out, '\n') .. '\n')
f:close()
vim.cmd(failures == 0 and 'qall!' or 'cquit 1')
