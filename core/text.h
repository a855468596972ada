#pragma once
#include <QString>
#include <QStringView>
#include <initializer_list>

namespace zt {

// True when the text holds at least one character; blanks count.
bool text_is_nonempty(QStringView text);

// Joins the pieces in order; an empty piece adds nothing.
QString concat(std::initializer_list<QStringView> pieces);

// The text with every line break made one LF: CR LF, CR CR LF and a bare CR
// each count as one break, as the output box reads them. Everything else,
// tabs and blanks included, stays as it is.
QString toUnixBreaks(const QString& text);

}  // namespace zt
