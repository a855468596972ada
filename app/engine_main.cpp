// The program where there is no window: the command line alone. Without
// arguments it says what it can do, as a request it cannot follow would.
#include <string>
#include <string_view>

#include "core/cli.h"
#include "core/platform.h"

#ifdef _WIN32
// The arguments in UTF-16, as Windows keeps them: the narrow ones would be
// in the ANSI code page and lose what it cannot hold.
int wmain(int argc, wchar_t** argv) {
  zt::Strings args;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    args.push_back(zt::utf8OfUtf16(std::u16string(arg.begin(), arg.end())));
  }
  return zt::runProgram(args);
}
#else
int main(int argc, char** argv) { return zt::runProgram(zt::programArguments(argc, argv)); }
#endif
