// Writes core/unicodetables.inc: every character that Qt's QString::toLower
// or QString::toCaseFolded changes, with what it becomes, so that the engine
// lowers and folds texts without Qt exactly as the window's Qt does. Run by
// hand, from the top folder, when the mappings should follow a newer Qt:
//   g++ -std=c++20 -fPIC tools/unicode-tables.cpp $(pkg-config --cflags --libs Qt6Core)
//   ./a.out > core/unicodetables.inc
#include <QList>
#include <QString>
#include <cstdio>

namespace {

// One table: a row for each character the mapping changes, in code point
// order, its result padded with zeros to the longest result.
void writeTable(const char* name, QString (QString::*map)() const&) {
  struct Row {
    char32_t from;
    QList<uint> to;
  };
  QList<Row> rows;
  qsizetype longest = 1;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;  // surrogates: no characters of their own
    const QString one = QString::fromUcs4(&c, 1);
    const QList<uint> to = (one.*map)().toUcs4();
    if (to.size() == 1 && to.front() == c) continue;
    rows.append({c, to});
    longest = std::max(longest, to.size());
  }
  std::printf("inline constexpr std::size_t k%sLongest = %d;\n", name, int(longest));
  std::printf("inline constexpr CaseMapping<k%sLongest> k%s[] = {\n", name, name);
  for (const Row& r : rows) {
    std::printf("    {0x%04X, {", unsigned(r.from));
    for (qsizetype i = 0; i < longest; ++i)
      std::printf(i ? ", 0x%04X" : "0x%04X", i < r.to.size() ? unsigned(r.to[i]) : 0u);
    std::printf("}},\n");
  }
  std::printf("};\n\n");
}

}  // namespace

int main() {
  std::printf(
      "// Written by tools/unicode-tables.cpp from Qt %s's case mappings; do not edit. Made with\n"
      "//   g++ -std=c++20 -fPIC tools/unicode-tables.cpp $(pkg-config --cflags --libs Qt6Core) && "
      "./a.out > core/unicodetables.inc\n"
      "// Each row: a character and what it becomes, padded with zeros; characters\n"
      "// not listed stay as they are.\n\n",
      qVersion());
  writeTable("LowerCase", &QString::toLower);
  writeTable("CaseFold", &QString::toCaseFolded);
  return 0;
}
