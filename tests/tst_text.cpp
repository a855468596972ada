// The text module: line breaks made Unix ones (every break one LF, nothing
// else touched), lines split and shown shortened.
#include <QtTest>

#include "core/text.h"

class TestText : public QObject {
  Q_OBJECT
 private slots:
  void toUnixBreaks_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lf");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no break") << "{$v['title']}" << "{$v['title']}";
    QTest::newRow("crlf") << "a\r\nb\r\n" << "a\nb\n";
    QTest::newRow("cr cr lf is one break") << "a\r\r\nb" << "a\nb";
    QTest::newRow("bare cr") << "<script>\r\tvar a = 1;\r}" << "<script>\n\tvar a = 1;\n}";
    QTest::newRow("two bare cr") << "a\r\rb" << "a\n\nb";
    QTest::newRow("cr then cr cr lf") << "a\r\r\r\nb" << "a\n\nb";
    QTest::newRow("crlf crlf") << "a\r\n\r\nb" << "a\n\nb";
    QTest::newRow("lf stays") << "a\nb" << "a\nb";
    QTest::newRow("lf then bare cr") << "a\n\rb" << "a\n\nb";
    QTest::newRow("trailing bare cr") << "<marquee>滚动</marquee>\r" << "<marquee>滚动</marquee>\n";
    QTest::newRow("leading breaks") << "\r\n\r\r\n\rx" << "\n\n\nx";
    QTest::newRow("tabs and blanks kept") << " \t a \t\r\n\t  \r  " << " \t a \t\n\t  \n  ";
    QTest::newRow("other separators kept") << QStringLiteral("a\u2028b\u00a0c\fd\ve") << QStringLiteral("a\u2028b\u00a0c\fd\ve");
    // clang-format on
  }
  void toUnixBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, lf);
    QCOMPARE(zt::toUnixBreaks(text), lf);
    QCOMPARE(zt::toUnixBreaks(lf), lf);  // nothing left to change
  }

  void lines_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("shown");  // firstLines(text, 3)
    QTest::addColumn<QStringList>("split");
    QTest::newRow("one line") << "a b" << "a b" << "a b" << QStringList{"a b"};
    QTest::newRow("each break counts once") << "a\r\nb\rc\r\r\nd" << "a" << "a\nb\nc\n…" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("exactly three") << "a\nb\r\nc" << "a" << "a\nb\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("trailing break") << "a\r\nb\r\n" << "a" << "a\nb\n" << QStringList{"a", "b", ""};
    QTest::newRow("starts with a break") << "\r\nx" << "" << "\nx" << QStringList{"", "x"};
    QTest::newRow("empty") << "" << "" << "" << QStringList{""};
    QTest::newRow("three bare CR") << "\r\r\r" << "" << "\n\n\n…" << QStringList{"", "", "", ""};
    QTest::newRow("tabs and blanks kept") << " \ta \r b" << " \ta " << " \ta \n b" << QStringList{" \ta ", " b"};
    // clang-format on
  }
  void lines() {
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, shown);
    QFETCH(QStringList, split);
    QCOMPARE(zt::firstLine(text), first);
    QCOMPARE(zt::firstLines(text, 3), shown);
    QCOMPARE(zt::splitLines(text), split);
  }
};

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
