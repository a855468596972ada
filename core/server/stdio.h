#pragma once
// zorvan-tags --lsp: the language server over two file descriptors,
// standard input and output by default.
#include <string>
#include <string_view>

namespace zt::lsp {

// Writes all of data to fd; false when the other end is gone.
bool writeAll(int fd, std::string_view data);

// Reads framed messages from in and writes the answers to out until exit
// or the end of input; returns the exit code (0 after shutdown and exit, 1
// otherwise). root is the templates' root folder, or empty. On Windows the
// caller puts both in binary mode first.
int runLanguageServer(int in = 0, int out = 1, const std::string& root = {});

}  // namespace zt::lsp
