-- Zorvan template tags in HTML files through `zorvan-tags --lsp`, for
-- Neovim 0.7 and newer with no plugin: copy this file to
-- ~/.config/nvim/plugin/zorvan-tags.lua. One server serves every HTML
-- buffer; <C-x><C-o> completes, K explains, gd goes to the definition,
-- <leader>ca offers the fixes.
local client_id = nil

vim.api.nvim_create_autocmd('FileType', {
  pattern = 'html',
  group = vim.api.nvim_create_augroup('zorvan_tags', { clear = true }),
  callback = function(args)
    if not (client_id and vim.lsp.get_client_by_id(client_id)) then
      client_id = vim.lsp.start_client({
        name = 'zorvan-tags',
        cmd = { 'zorvan-tags', '--lsp' },
        root_dir = vim.fn.getcwd(),
      })
    end
    if not client_id then
      return -- not installed: Neovim has said so
    end
    vim.lsp.buf_attach_client(args.buf, client_id)
    vim.bo[args.buf].omnifunc = 'v:lua.vim.lsp.omnifunc'
    local function map(lhs, fn)
      vim.keymap.set('n', lhs, fn, { buffer = args.buf })
    end
    map('K', vim.lsp.buf.hover)
    map('gd', vim.lsp.buf.definition)
    map('<leader>ca', vim.lsp.buf.code_action)
  end,
})
