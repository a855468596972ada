#include "bench/pieces.h"

#include <QSet>

#include "core/template/checker.h"
#include "tests/writtentexts.h"

namespace zt::bench {

namespace {

bool clean(const QString& text) { return tpl::analyse(text, everyCheck()).findings.empty(); }

}  // namespace

Pieces generatorPieces() {
  const std::vector<Written> all = writeAll();
  Pieces p;
  auto closerFor = [&](const Written& opener) -> const Written* {
    for (const Written& c : all)
      if (c.g->page == opener.g->page && c.closesOnly() && clean(opener.text + c.text)) return &c;
    return nullptr;
  };
  for (const Written& w : all) {
    if (w.alone.findings.empty()) {
      const QString t = w.text.trimmed();
      const bool head = t.startsWith(u"<style") || t.startsWith(u"<script") || t.startsWith(u"<link") ||
                        t.startsWith(u"<meta") || t.startsWith(u"<title");
      (head ? p.head : p.body).push_back({{}, w.text, {}});
      continue;
    }
    if (w.opens()) {
      const Written* end = closerFor(w);
      if (!end) continue;
      QString fields = QStringLiteral("\r\n");
      for (const Written& f : all)
        if (f.second == w.second && f.g != w.g && f.sharesInputWith(w) && !f.opens() && !f.needs().isEmpty())
          fields += QStringLiteral("<li>") + f.text + QStringLiteral("</li>\r\n");
      Unit u{w.text, fields, end->text};
      if (clean(u.whole())) p.blocks.push_back(std::move(u));
      continue;
    }
    if (w.closesOnly()) continue;
    const QSet<QString> needs = w.needs();
    if (needs.isEmpty()) continue;
    for (const Written& o : all) {
      if (o.g->page != w.g->page || !o.opens() || !o.variables().contains(needs)) continue;
      const Written* end = closerFor(o);
      if (!end) continue;
      Unit u{o.text, QStringLiteral("\n<p>") + w.text + QStringLiteral("</p>\n"), end->text};
      if (clean(u.whole())) {
        p.blocks.push_back(std::move(u));
        break;
      }
    }
  }
  return p;
}

QString faultOf(const Unit& u, int kind) {
  QString open = u.open;
  switch (kind) {
    case 0: return u.open + u.body;  // a loop left open
    case 1: return u.close;          // an end tag with no loop
    case 2:                          // a misspelt table
      if (const qsizetype at = open.indexOf(u"table=\""); at >= 0) return open.insert(at + 8, u'x') + u.body + u.close;
      break;
    case 3:  // a quote that never closes, or closes too early
      if (const qsizetype q = open.indexOf(u'"'); q >= 0 && open.indexOf(u'"', q + 1) >= 0)
        return open.remove(open.indexOf(u'"', q + 1), 1) + u.body + u.close;
      break;
    case 4:  // a tag that never ends
      if (const qsizetype brace = open.indexOf(u'}'); brace >= 0)
        return open.remove(brace, 1) + u'\n' + u.body + u.close;
      break;
  }
  return QStringLiteral("{include=\"sidebar.html\"}");  // not there
}

const char kCss[] =
    "body{margin:0;font:14px/1.6 sans-serif}\n"
    ".nav li{float:left;margin:0 8px}.nav a:hover{color:#c00}\n"
    "iframe{border:0}@media (max-width:640px){.side{display:none}}\n";
const char kScript[] =
    "var site = {menu: [], open: function (i) { if (i) { this.menu[i] = {shown: true}; } }};\n"
    "document.addEventListener('DOMContentLoaded', function () { site.open(1); });\n";

}  // namespace zt::bench
