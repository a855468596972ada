#include "core/headless.h"

#include "core/inputrules.h"

namespace zt {

namespace {
void collect(const std::vector<Row>& rows, QHash<QString, QString>& texts, QHash<QString, int>& numbers) {
  for (const Row& r : rows) {
    if (r.kind == Kind::Edit) texts.insert(r.name, r.caption);
    else if (r.kind == Kind::Check || r.kind == Kind::Combo) numbers.insert(r.name, r.initial);
    collect(r.children, texts, numbers);
  }
}
}  // namespace

PageValues::PageValues(const PageSpec& page) { collect(page.rows, texts_, numbers_); }

std::optional<QString> PageValues::set(const Row& input, const QString& value) {
  switch (input.kind) {
    case Kind::Edit: {
      if (input.flags & kReadOnly) return QStringLiteral("%1 is read-only").arg(input.name);
      if ((input.flags & kInteger) && !isIntegerText(value))
        return QStringLiteral("%1 takes only the digits 0-9 and '-'").arg(input.name);
      // Counted as the field would hold it: lower case can lengthen a text.
      const QString held = (input.flags & kLower) ? lowerCased(value) : value;
      if (!(input.flags & kMultiLine) && !fitsField(held.size()))
        return QStringLiteral("%1 takes at most %2 characters, not %3")
            .arg(input.name)
            .arg(kFieldLimit)
            .arg(held.size());
      texts_[input.name] = held;
      return std::nullopt;
    }
    case Kind::Check:
      if (value != u"0" && value != u"1") return QStringLiteral("%1 is a check box: give 0 or 1").arg(input.name);
      numbers_[input.name] = value == u"1";
      return std::nullopt;
    case Kind::Combo: {
      bool number = false;
      const int index = value.toInt(&number);
      if (number && index >= 0 && index < input.items.size() && QString::number(index) == value) {
        numbers_[input.name] = index;
        return std::nullopt;
      }
      if (const qsizetype at = input.items.indexOf(value); at >= 0) {
        numbers_[input.name] = int(at);
        return std::nullopt;
      }
      return QStringLiteral("%1 is a drop-down list: give an index from 0 to %2 or one of: %3")
          .arg(input.name)
          .arg(input.items.size() - 1)
          .arg(input.items.join(QStringLiteral(", ")));
    }
    default: return QStringLiteral("%1 is not an input").arg(input.name);
  }
}

QString validValue(const Row& r) {
  switch (r.kind) {
    case Kind::Edit: return (r.flags & kInteger) ? QStringLiteral("12") : QStringLiteral("art");
    case Kind::Check: return r.initial ? QStringLiteral("0") : QStringLiteral("1");
    case Kind::Combo: return QString::number(r.items.size() - 1);
    default: return {};
  }
}

std::vector<WrittenText> writtenTexts() {
  std::vector<WrittenText> all;
  for (const Generator& g : generators()) {
    for (bool second : {false, true}) {
      const PageSpec& page = pages()[g.page];
      PageValues values(page);
      if (second) {
        if (g.row->onClick.reads.empty()) continue;
        for (const QString& name : g.row->onClick.readNames()) {
          const Row* r = findRow(page, name);
          // The tables and the valid values disagree: a fault of the program.
          if (const auto refused = values.set(*r, validValue(*r))) qFatal("%s", qPrintable(*refused));
        }
      }
      Outcome o = runGenerator(g, values);
      const bool filled = !o.warnings.isEmpty();
      if (filled) {
        for (const QString& input : o.warnedAt)
          if (const Row* r = findRow(page, input)) values.set(*r, validValue(*r));
        o = runGenerator(g, values);
      }
      if (!o.warnings.isEmpty() || o.box.isEmpty()) continue;
      all.push_back({&g, second, filled, o.box});
    }
  }
  return all;
}

Outcome runHandler(const Handler& h, const InputValues& in) {
  ValueOutput out;
  Ctx ctx{in, out, out};
  h(ctx);
  return out.result;
}

}  // namespace zt

namespace zt {

QString preview(const Handler& handler, const InputValues& in) {
  if (!handler || handler.kind == Publishes::Nothing) return {};
  const Outcome result = runHandler(handler, in);
  if (!result.warnings.isEmpty()) return result.warnings.join(u'\n');
  return result.copied ? result.clipboard : result.box;
}

}  // namespace zt
