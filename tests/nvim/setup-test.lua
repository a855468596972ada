-- editors/nvim/zorvan-tags.lua as a user has it: Neovim was started with it
-- as its configuration on index.html, with zorvan-tags on PATH. The server
-- attaches, its findings show, K shows the hover, gd jumps, <C-x><C-o>
-- completes a field, a second HTML file shares the server.
-- Environment: ZT_WORK (the folder of index.html), ZT_VERDICT (as lsp-test.lua).

local work = assert(os.getenv('ZT_WORK'), 'ZT_WORK')
local verdict = assert(os.getenv('ZT_VERDICT'), 'ZT_VERDICT')
local TIMEOUT = 15000

local lines_out = {}
local failures = 0
local function check(ok, what, got)
  table.insert(lines_out, (ok and 'ok    ' or 'FAIL  ') .. what)
  if not ok then
    failures = failures + 1
    table.insert(lines_out, '      got: ' .. vim.inspect(got):gsub('\n', '\n      '))
  end
  return ok
end

local complete, second_file

-- Writes the verdict and quits; why: the error that stopped the script.
local function finish(why)
  if why then
    failures = failures + 1
    table.insert(lines_out, 'FAIL  the script stopped: ' .. tostring(why))
  end
  table.insert(lines_out, failures == 0 and 'PASS' or 'FAIL')
  local f = assert(io.open(verdict, 'wb'))
  f:write(table.concat(lines_out, '\n') .. '\n')
  f:close()
  vim.cmd(failures == 0 and 'qall!' or 'cquit 1')
end

local function ours(buf)
  for _, c in pairs(vim.lsp.buf_get_clients(buf)) do
    if c.name == 'zorvan-tags' then
      return c
    end
  end
end

local function floating_text()
  for _, w in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(w).relative ~= '' then
      return table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(w), 0, -1, false), '\n')
    end
  end
end

local function run()
  local buf = vim.api.nvim_get_current_buf()
  check(vim.bo[buf].filetype == 'html', 'index.html is an HTML buffer', vim.bo[buf].filetype)
  vim.wait(TIMEOUT, function()
    local c = ours(buf)
    return c and c.initialized
  end, 20)
  local client = ours(buf)
  if not check(client ~= nil, 'the setup starts zorvan-tags --lsp and attaches it', vim.lsp.buf_get_clients(buf)) then
    return finish()
  end
  vim.wait(TIMEOUT, function()
    return #vim.diagnostic.get(buf) > 0
  end, 20)
  local codes = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(codes, d.code)
  end
  check(vim.deep_equal(codes, { 'unclosed-block' }), 'the unclosed loop is shown', codes)
  check(vim.bo[buf].omnifunc == 'v:lua.vim.lsp.omnifunc', 'omnifunc completes from the server', vim.bo[buf].omnifunc)

  -- K on the field: a floating window names it.
  vim.api.nvim_win_set_cursor(0, { 3, (vim.fn.getline(3):find('title', 1, true)) })
  vim.api.nvim_feedkeys('K', 'x', false)
  vim.wait(TIMEOUT, function()
    return floating_text() ~= nil
  end, 20)
  local text = floating_text()
  check(text and text:find('文章标题', 1, true) ~= nil, 'K shows the hover with 文章标题', text)
  for _, w in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(w).relative ~= '' then
      vim.api.nvim_win_close(w, true)
    end
  end

  -- gd on {/loop}: the cursor goes to its {loop}.
  vim.api.nvim_win_set_cursor(0, { 4, 2 })
  vim.api.nvim_feedkeys('gd', 'x', false)
  vim.wait(TIMEOUT, function()
    return vim.api.nvim_win_get_cursor(0)[1] == 2
  end, 20)
  local cursor = vim.api.nvim_win_get_cursor(0)
  check(cursor[1] == 2, 'gd on {/loop} goes to its {loop} on line 2', cursor)

  complete()
end

-- Runs fn when ready() holds, polled from the main loop (where typed keys
-- are taken), or when TIMEOUT has passed.
local function when(ready, fn)
  local waited = 0
  local timer = vim.loop.new_timer()
  timer:start(20, 20, vim.schedule_wrap(function()
    waited = waited + 20
    if not ready() and waited < TIMEOUT then
      return
    end
    timer:stop()
    timer:close()
    local ok, why = xpcall(fn, debug.traceback)
    if not ok then
      finish(why)
    end
  end))
end

-- Completion as typed: {$ and <C-x><C-o> on a new line inside the loop
-- offer the loop's fields; picking $art['title'] completes the tag.
function complete()
  vim.api.nvim_win_set_cursor(0, { 3, 0 })
  local keys = vim.api.nvim_replace_termcodes('o<li>{$<C-x><C-o>', true, false, true)
  vim.api.nvim_feedkeys(keys, 'n', false)
  when(function()
    return vim.fn.pumvisible() == 1
  end, function()
    local items = vim.fn.complete_info({ 'items' }).items or {}
    local at = nil
    for i, item in ipairs(items) do
      if item.abbr == "$art['title']" and item.menu == '文章标题' then
        at = i
      end
    end
    check(at ~= nil, "<C-x><C-o> after {$ offers $art['title'] (文章标题)", items)
    -- The first match is inserted at once; <C-n> goes on to the next.
    keys = string.rep('<C-n>', (at or 1) - 1) .. '<C-y><Esc>'
    vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes(keys, true, false, true), 'n', false)
    when(function()
      return vim.fn.mode() == 'n'
    end, function()
      local line = vim.fn.getline(4)
      check(line == "<li>{$art['title']}", 'picking it completes the tag', line)
      second_file()
    end)
  end)
end

-- A second HTML file: the same server; then it stops.
function second_file()
  local client = ours(vim.api.nvim_get_current_buf())
  vim.cmd('edit ' .. vim.fn.fnameescape(work .. '/other.html'))
  local other = vim.api.nvim_get_current_buf()
  vim.wait(TIMEOUT, function()
    return ours(other) ~= nil
  end, 20)
  check(ours(other) and ours(other).id == client.id, 'a second HTML file shares the server',
    vim.lsp.buf_get_clients(other))
  vim.lsp.stop_client(client.id)
  local stopped = vim.wait(TIMEOUT, function()
    return vim.lsp.get_client_by_id(client.id) == nil
  end, 20)
  check(stopped, 'the server stops', stopped)
  finish()
end

local ok, why = xpcall(run, debug.traceback)
if not ok then
  finish(why)
end
