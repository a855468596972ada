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
// so each paragraph separator remembers the break it stands for, in its
// format, where undo and redo find it; a paragraph without one (typed or
// pasted by the user) counts as preceded by CR LF. The characters a text
// document takes as boundaries (U+2029, U+FDD0, U+FDD1) are kept as text.
// exactText() gives back exactly what setExactText() wrote, plus the user's
// edits; copying a selection gives its exact text too.
class OutputBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit OutputBox(QWidget* parent = nullptr);
  void setExactText(const QString& text);
  QString exactText() const;
  // The exact text between two document positions.
  QString exactText(int from, int to) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void insertOwn(const QString& text);
};

}  // namespace zt
