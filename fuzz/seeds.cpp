// Writes the seed texts of the fuzz target: what every generator publishes,
// with the inputs as a window starts and with a second set of valid inputs,
// one file each, into the folder given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/safewrite.h"

using namespace zt;

int main(int argc, char** argv) {
  std::error_code ec;
  const std::filesystem::path folder = argc == 2 ? pathFromUtf8(argv[1]) : std::filesystem::path();
  if (argc != 2 || (std::filesystem::create_directories(folder, ec), ec) ||
      !std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "usage: template_seeds FOLDER\n");
    return 2;
  }
  int written = 0;
  for (const WrittenText& t : writtenTexts()) {
    const std::filesystem::path file =
        folder / pathFromUtf8(t.generator->row->name + (t.second ? "-2.html" : "-1.html"));
    std::ofstream out(file, std::ios::binary);
    out.write(t.text.data(), std::streamsize(t.text.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "template_seeds: cannot write %s\n", utf8FromPath(file).c_str());
      return 1;
    }
    ++written;
  }
  std::printf("%d seed texts in %s\n", written, argv[1]);
  return written > 0 ? 0 : 1;
}
