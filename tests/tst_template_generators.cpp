// What the generators write and what the checker accepts never disagree:
// every text of every generator, with the inputs as a window starts and
// with a second set of valid inputs, checks clean with every check on
// (those off by default too) where it belongs. A loop's field tags and end
// tag inside the loop its composer opens with the same inputs; a stored
// snippet alone, or inside the loop of its page whose record it uses.
#include <QtTest>
#include <set>
#include <string>
#include <string_view>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/template/checker.h"
#include "core/template/vocabulary.h"
#include "gui/qtext.h"
#include "writtentexts.h"

using namespace zt;

namespace {

QString shown(std::string_view fragment, const std::vector<tpl::Finding>& findings) {
  QString s = qs(fragment) + QStringLiteral("\n---\n");
  for (const tpl::Finding& f : findings)
    s += QStringLiteral("%1 at %2: %3\n").arg(qs(f.name)).arg(f.span.begin).arg(qs(f.message));
  return s;
}

}  // namespace

class TestTemplateGenerators : public QObject {
  Q_OBJECT
 private slots:
  void everyTextChecksCleanWhereItBelongs() {
    const std::vector<Written> all = writeAll();
    QVERIFY(all.size() > 150);
    int alone = 0, inLoops = 0, openers = 0, closers = 0;
    auto clean = [](const std::string& fragment) { return tpl::analyse(fragment, everyCheck()).findings; };
    auto closerFor = [&](const Written& opener) -> const Written* {
      const std::vector<tpl::TagKind> kinds = opener.openKinds();
      for (const Written& c : all)
        if (c.g->page == opener.g->page && c.closesOnly() && kinds.size() == 1 &&
            tpl::blockOfEnd(c.alone.reading.tags.front().kind) == kinds.front())
          return &c;
      return nullptr;
    };
    for (const Written& w : all) {
      const QString name = qs(w.g->row->name) + (w.second ? " (second set)" : "");
      if (w.alone.findings.empty()) {
        ++alone;
        continue;
      }
      if (w.opens()) {
        // Its loop with the fields that read its inputs, and an end tag of its page.
        const Written* end = closerFor(w);
        QVERIFY2(end, qPrintable(name + ": no end tag on its page closes it"));
        std::string fragment = concat({w.text, "\n"});
        for (const Written& f : all)
          if (f.second == w.second && f.g != w.g && f.sharesInputWith(w) && !f.opens() && !f.needs().empty())
            fragment += concat({f.text, "\n"});
        fragment += end->text;
        const auto findings = clean(fragment);
        QVERIFY2(findings.empty(), qPrintable(name + ":\n" + shown(fragment, findings)));
        ++openers;
        continue;
      }
      if (w.closesOnly()) {
        // The end tag after a loop its page opens.
        bool closes = false;
        for (const Written& o : all)
          if (o.g->page == w.g->page && o.opens() && o.openKinds().size() == 1 &&
              tpl::endOfBlock(o.openKinds().front()) == w.alone.reading.tags.front().kind)
            closes = closes || clean(concat({o.text, w.text})).empty();
        QVERIFY2(closes, qPrintable(name + ": closes no loop of its page"));
        ++closers;
        continue;
      }
      // A field or a snippet that uses a loop's record: inside a loop of
      // its page that defines what it uses; one that reads inputs, inside
      // the loop whose composer reads the same, with the same set.
      const std::set<std::string> needs = w.needs();
      QVERIFY2(!needs.empty(), qPrintable(name + ":\n" + shown(w.text, w.alone.findings)));
      const bool readsInputs = !w.g->row->onClick.reads.empty();
      bool placed = false;
      for (const Written& o : all) {
        if (o.g->page != w.g->page || !o.opens() || !o.defines(needs)) continue;
        if (readsInputs && (o.second != w.second || !w.sharesInputWith(o))) continue;
        const Written* end = closerFor(o);
        if (!end) continue;
        const std::string fragment = concat({o.text, "\n", w.text, "\n", end->text});
        const auto findings = clean(fragment);
        if (readsInputs) QVERIFY2(findings.empty(), qPrintable(name + ":\n" + shown(fragment, findings)));
        placed = placed || findings.empty();
      }
      QVERIFY2(placed, qPrintable(name + ": no loop of its page takes it:\n" + shown(w.text, w.alone.findings)));
      ++inLoops;
    }
    // Every kind of place is used: texts alone, fields in loops, loops with
    // their fields, end tags.
    QVERIFY(alone > 50 && inLoops > 50 && openers >= 8 && closers >= 5);
  }

  // A generator whose tags the checker did not know would fail above: the
  // same texts with a word changed are found.
  void anUnknownWordIsFound_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("check");
    QTest::newRow("field") << "{loop table=\"article\"}{$v['titel']}{/loop}" << "unknown-field";
    QTest::newRow("page field") << "{$type['classnme']}" << "unknown-field";
    QTest::newRow("attribute") << "{loop table=\"links\" tid=\"1\"}{/loop}" << "unknown-attribute";
    QTest::newRow("function") << "{fun title($v['id'])}" << "unknown-function";
    QTest::newRow("page variable") << "{$page}" << "unknown-variable";
    // clang-format on
  }
  void anUnknownWordIsFound() {
    QFETCH(QString, text);
    QFETCH(QString, check);
    const std::string utf8 = ss(text);
    QStringList names;
    for (const tpl::Finding& f : tpl::analyse(utf8, everyCheck()).findings) names << qs(f.name);
    QVERIFY2(names.contains(check), qPrintable(names.join(u',')));
  }
};

QTEST_APPLESS_MAIN(TestTemplateGenerators)
#include "tst_template_generators.moc"
