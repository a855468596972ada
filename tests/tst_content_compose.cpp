// The composers of page "内容页 " as plain functions: the record field tags
// that follow the channel type, and the custom channel field.
#include <QtTest>

#include "contentrecords.h"
#include "core/pages/content/contenttags.h"
#include "gui/qtext.h"

using zt::qs;
using zt::ss;
using zt::content::RecordField;

// Checks the page's composers without any widgets, comparing their std::string results against
// QString expectations converted by ss and qs.
class TestContentCompose : public QObject {
  Q_OBJECT
 private slots:
  // Fifteen rows, one for each field and type; the expected text comes from the same recordTags
  // helper the widget tests use, picked by the field's place in order.
  void recordTagComposer_data() {
    // clang-format off
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    const QString records[] = {"article", "product", "channel"};
    const char* fields[] = {"title", "addtime", "body", "description", "hits"};
    const RecordField order[] = {RecordField::Title, RecordField::AddTime, RecordField::Body,
                                 RecordField::Description, RecordField::Hits};
    // Row names pair the field and the record name, for example "title article".
    for (int type = 0; type < 3; ++type)
      for (int i = 0; i < 5; ++i)
        QTest::addRow("%s %s", fields[i], qPrintable(records[type]))
            << int(order[i]) << type << recordTags(records[type])[i];
    // clang-format on
  }
  void recordTagComposer() {
    QFETCH(int, field);
    QFETCH(int, type);
    QFETCH(QString, text);
    // The field travels as an int through the test data and is cast back to RecordField; the
    // expected text is wrapped in std::optional so a missing value fails the comparison.
    QCOMPARE(zt::content::recordTag(RecordField(field), type), std::optional<std::string>(ss(text)));
  }

  void recordTagOutsideTheList() {
    // Both negative indices and indices past the third type give no tag.
    for (int type : {-1, 3, 100}) QVERIFY(!zt::content::recordTag(RecordField::Title, type).has_value());
  }

  void recordNames() {
    QCOMPARE(zt::content::recordName(0), std::optional<std::string>("article"));
    QCOMPARE(zt::content::recordName(1), std::optional<std::string>("product"));
    QCOMPARE(zt::content::recordName(2), std::optional<std::string>("channel"));
    QVERIFY(!zt::content::recordName(-1).has_value());
    QVERIFY(!zt::content::recordName(3).has_value());
  }

  void customFieldComposer_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << "price" << "{$channel['price']}";
    QTest::newRow("chinese name") << "价格" << "{$channel['价格']}";
    QTest::newRow("blanks count as filled in") << "   " << "{$channel['   ']}";
    QTest::newRow("blanks kept around the name") << " a b " << "{$channel[' a b ']}";
    // A quote in the name is copied into the tag as it stands.
    QTest::newRow("quote not escaped") << "a'b" << "{$channel['a'b']}";
    QTest::newRow("empty") << "" << "  你还没有输入字段名";
    // A null QString and an empty one both give the reminder.
    QTest::newRow("missing") << QString() << "  你还没有输入字段名";
    // clang-format on
  }
  void customFieldComposer() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(qs(zt::content::customField(ss(name))), text);
  }
};

// No application object is created, since the composers use no widgets.
QTEST_APPLESS_MAIN(TestContentCompose)
#include "tst_content_compose.moc"
