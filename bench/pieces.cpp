/*
 * Builds benchmark pieces from every generator's written text, keeping only what the checker
 * passes with every check on, and turns blocks into deliberate faults. generatorPieces sorts each
 * text by kind. A text that is clean alone goes to head or body by its leading tag. An opener is
 * paired with a clean closer from its page and filled with field texts. A field that is not clean
 * alone is wrapped in a clean opener from its page that defines what it needs. faultOf then breaks
 * one such block in one of five ways.
 */
#include "bench/pieces.h"

#include <set>
#include <string_view>

#include "core/template/checker.h"
#include "core/text.h"
#include "tests/writtentexts.h"

namespace zt::bench {

namespace {

// A text is clean when analysis with every check returns no findings.
bool clean(std::string_view text) { return tpl::analyse(text, everyCheck()).findings.empty(); }

// The text without the blanks at either end.
std::string_view trimmed(std::string_view text) {
  std::ptrdiff_t start = 0, end = std::ptrdiff_t(text.size());
  // Steps forward one character at a time; start follows each blank, so it ends just past the last
  // leading blank.
  for (std::ptrdiff_t at = 0; at < end;) {
    if (!isBlank(nextChar(text, at))) break;
    start = at;
  }
  while (end > start) {
    // Backs over UTF-8 continuation bytes to the first byte of the last character and decodes it;
    // that character is cut only if it is blank and its decoding ends exactly at end.
    std::ptrdiff_t from = end - 1;
    while (from > start && (static_cast<unsigned char>(text[size_t(from)]) & 0xC0) == 0x80) --from;
    std::ptrdiff_t at = from;
    if (!isBlank(nextChar(text, at)) || at != end) break;
    end = from;
  }
  return text.substr(size_t(start), size_t(end - start));
}

}  // namespace

Pieces generatorPieces() {
  const std::vector<Written> all = writeAll();
  Pieces p;
  // The first text of the opener's page that only closes and checks clean right after the opener;
  // nullptr if none.
  auto closerFor = [&](const Written& opener) -> const Written* {
    for (const Written& c : all)
      if (c.g->page == opener.g->page && c.closesOnly() && clean(concat({opener.text, c.text}))) return &c;
    return nullptr;
  };
  for (const Written& w : all) {
    if (w.alone.findings.empty()) {
      const std::string_view t = trimmed(w.text);
      // The trimmed text decides head or body, so leading whitespace does not hide a style or
      // script tag.
      const bool head = startsWith(t, "<style") || startsWith(t, "<script") || startsWith(t, "<link") ||
                        startsWith(t, "<meta") || startsWith(t, "<title");
      (head ? p.head : p.body).push_back({{}, std::string(w.text), {}});
      continue;
    }
    if (w.opens()) {
      const Written* end = closerFor(w);
      if (!end) continue;
      // Fields come from the same second input set and other generators, share an input with the
      // opener, do not open and need something; each gets its own list item.
      std::string fields = "\r\n";
      for (const Written& f : all)
        if (f.second == w.second && f.g != w.g && f.sharesInputWith(w) && !f.opens() && !f.needs().empty())
          fields += concat({"<li>", f.text, "</li>\r\n"});
      Unit u{std::string(w.text), fields, std::string(end->text)};
      if (clean(u.whole())) p.blocks.push_back(std::move(u));
      continue;
    }
    if (w.closesOnly()) continue;
    const std::set<std::string> needs = w.needs();
    if (needs.empty()) continue;
    // Only the first opener whose filled block checks clean is used, so each field yields at most
    // one block.
    for (const Written& o : all) {
      if (o.g->page != w.g->page || !o.opens() || !o.defines(needs)) continue;
      const Written* end = closerFor(o);
      if (!end) continue;
      Unit u{std::string(o.text), concat({"\n<p>", w.text, "</p>\n"}), std::string(end->text)};
      if (clean(u.whole())) {
        p.blocks.push_back(std::move(u));
        break;
      }
    }
  }
  return p;
}

std::string faultOf(const Unit& u, int kind) {
  std::string open = u.open;
  switch (kind) {
    case 0: return u.open + u.body;  // a loop left open
    case 1: return u.close;          // an end tag with no loop
    case 2:                          // a misspelt table
      // Inserts x after the first character of the table value, so table="news" becomes
      // table="nxews".
      if (const size_t at = open.find("table=\""); at != std::string::npos)
        return open.insert(at + 8, 1, 'x') + u.body + u.close;
      break;
    case 3:  // a quote that never closes, or closes too early
      // Removes the second quote, so the first quoted value runs on into the rest of the tag.
      if (const size_t q = open.find('"'); q != std::string::npos && open.find('"', q + 1) != std::string::npos)
        return open.erase(open.find('"', q + 1), 1) + u.body + u.close;
      break;
    case 4:  // a tag that never ends
      if (const size_t brace = open.find('}'); brace != std::string::npos)
        return open.erase(brace, 1) + '\n' + u.body + u.close;
      break;
  }
  // Kinds 5 and above, and any case whose search fails, fall through to here.
  return "{include=\"sidebar.html\"}";  // not there
}

// The @media rule nests one brace pair inside another.
const char kCss[] =
    "body{margin:0;font:14px/1.6 sans-serif}\n"
    ".nav li{float:left;margin:0 8px}.nav a:hover{color:#c00}\n"
    "iframe{border:0}@media (max-width:640px){.side{display:none}}\n";
const char kScript[] =
    "var site = {menu: [], open: function (i) { if (i) { this.menu[i] = {shown: true}; } }};\n"
    "document.addEventListener('DOMContentLoaded', function () { site.open(1); });\n";

}  // namespace zt::bench
