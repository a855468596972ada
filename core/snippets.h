#pragma once
// zorvan-tags --snippets vscode: every generator as a snippet in the format
// VS Code, Zed, LuaSnip and vim-vsnip load.
#include <string>

namespace zt {

// A JSON object: for each generator that publishes a text as a window
// starts, its prefixes (caption and objectName), its body (the exact text,
// a line an element, $ } \ escaped) and its description (page › group).
std::string vscodeSnippets();

}  // namespace zt
