#include "core/pages/other/othertags.h"

#include "core/pages/loop.h"
#include "core/text.h"

namespace zt::other {

const QString kNoPath = QStringLiteral("  你还没有输入图片路径");

QString guestbookLoop(const GuestbookInputs& in) {
  QString selection = clause(u"tid", in.tid);
  if (in.review == 0) selection += QStringLiteral(" isshow=\"1\"");
  selection += clause(u"as", in.var);

  QString order;
  if (in.reply == 1) order += QStringLiteral(" reply=\"1\"");
  else if (in.reply == 2) order += QStringLiteral(" reply=\"2\"");
  return concat(
      {u"{loop table=\"message\"", selection, order, orderClause(in.order), countClause(in.count, in.pageId), u"}"});
}
QString adLoop(const AdInputs& in) {
  QString clauses = clause(u"taid", in.taid) + clause(u"limit", in.count) + clause(u"as", in.var);
  // The type number is the item's index; "全部" means no type filter at all.
  if (in.type >= 1 && in.type <= 5) clauses += concat({u" type=\"", QString::number(in.type), u"\""});
  return concat({u"{loop table=\"ads\"", clauses, u"}"});
}

QString thumbnail(const QString& path) {
  if (!text_is_nonempty(path)) return kNoPath;
  return concat({u"<img src='", path, u"' />"});
}

}  // namespace zt::other
