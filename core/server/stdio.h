#pragma once
// zorvan-tags --lsp: the language server over two file descriptors,
// standard input and output by default.

namespace zt::lsp {

// Reads framed messages from in and writes the answers to out until exit
// or the end of input; returns the exit code (0 after shutdown and exit, 1
// otherwise).
int runLanguageServer(int in = 0, int out = 1);

}  // namespace zt::lsp
