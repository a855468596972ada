#include "core/pages/loop.h"

#include "core/output.h"
#include "core/text.h"

namespace zt {

QStringView loopVariable(const QString& var) { return text_is_nonempty(var) ? QStringView(var) : u"v"; }

QString loopField(const QString& var, QStringView before, QStringView after) {
  return concat({before, loopVariable(var), after});
}

QString clause(QStringView key, const QString& value) {
  return text_is_nonempty(value) ? concat({u" ", key, u"=\"", value, u"\""}) : QString();
}

QString countClause(const QString& count, const QString& pagingId) {
  if (!text_is_nonempty(count)) return {};
  return text_is_nonempty(pagingId) ? concat({u" page=\"", pagingId, u",", count, u"\""}) : clause(u"limit", count);
}

QStringView orderClause(int order) {
  switch (order) {
    case kIdDesc: return u" orderby=\"orders|desc,id|desc\"";
    case kIdAsc: return u" orderby=\"orders|desc,id\"";
    case kTimeDesc: return u" orderby=\"orders|desc,addtime|desc\"";
    case kTimeAsc: return u" orderby=\"orders|desc,addtime\"";
    default: return {};  // the default order, or no selection
  }
}

const QStringList kOrderItems = {"默认", "ID倒序", "ID正序", "时间倒序", "时间正序"};

QString pagingTag(const QString& pagingId) { return concat({u"{$", pagingId, u"}"}); }

const QString kNoPagingId = QStringLiteral(" 你没有设置分页标识\r\n\r\n   请先设置分页标识.. ");

namespace {
struct PagingId {
  QString id;
};
}  // namespace

Handler pagingCode(const QString& idBox, Status status) {
  const bool report = status == Status::Reported;
  return composer<PagingId>({bind(idBox, &PagingId::id)}, [report](const PagingId& in, Reply<PagingId>& r) {
    if (text_is_nonempty(in.id)) return report ? r.publish(pagingTag(in.id)) : r.quietPublish(pagingTag(in.id));
    r.warn(&PagingId::id, kNoPagingId);
    if (report) r.copyAgain();
    else r.copyOut();
  });
}

}  // namespace zt
