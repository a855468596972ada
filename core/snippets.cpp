#include "core/snippets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/catalog.h"
#include "core/headless.h"
#include "core/text.h"

namespace zt {

QByteArray vscodeSnippets() {
  QJsonObject all;
  for (const Generator& g : generators()) {
    const PageSpec& page = pages()[g.page];
    const Outcome o = runGenerator(g, PageValues(page));
    if (!o.warnings.isEmpty() || !o.copied || o.box.isEmpty()) continue;
    QJsonArray body;
    for (QString line : splitLines(o.box)) {
      // The snippet syntax takes $, } and \\ as its own unless escaped.
      line.replace(u'\\', QStringLiteral("\\\\"))
          .replace(u'$', QStringLiteral("\\$"))
          .replace(u'}', QStringLiteral("\\}"));
      body.append(line);
    }
    const QString caption = oneLine(g.row->caption).trimmed();
    all.insert(QStringLiteral("%1 (%2)").arg(caption, g.row->name),
               QJsonObject{{"prefix", QJsonArray{caption, g.row->name}},
                           {"body", body},
                           {"description", QStringLiteral("%1 › %2").arg(oneLine(page.caption).trimmed(),
                                                                         oneLine(g.group).trimmed())}});
  }
  return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

}  // namespace zt
