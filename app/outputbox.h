#pragma once
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace zt {

// Splits a text at its line breaks. lines has one entry more than breaks;
// each break is "\r\r\n", "\r\n", "\r" or "\n", exactly as found.
struct SplitText {
  QStringList lines;
  QStringList breaks;
};
SplitText splitLines(const QString& text);

// The output box. A QPlainTextEdit keeps paragraphs, not break characters,
// so each paragraph remembers the break that stands before it; a paragraph
// without one (typed or pasted by the user) counts as preceded by the typed
// break, CR LF unless set otherwise.
// exactText() gives back exactly what setExactText() wrote, plus the user's
// edits.
class OutputBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit OutputBox(QWidget* parent = nullptr);
  void setExactText(const QString& text);
  QString exactText() const;
  // What a break the user types reads back as: "\r\n" (the default) or
  // "\n". The text already in the box keeps its breaks.
  void setTypedBreak(const QString& brk);

 private:
  QString typedBreak_ = QStringLiteral("\r\n");
};

}  // namespace zt
