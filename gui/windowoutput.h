#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <string>

#include "core/output.h"

class QLabel;
class QWidget;

namespace zt {

class ExactTextEdit;
struct Clipboard;

// The output over the window: the output box, the clipboard and the status
// bar's second part; warnings are modal message boxes "信息：".
class WindowOutput final : public Output {
 public:
  WindowOutput(ExactTextEdit* box, QLabel* status, Clipboard* clipboard);
  // The window's controls, for warn() to move the focus to its field.
  void setControls(const QHash<QString, QWidget*>* controls) { controls_ = controls; }

  // With Unix breaks on, every line break of a written text becomes one LF
  // (and a break typed into the box reads back as LF); off, the text is
  // written exactly as given.
  void setUnixBreaks(bool on);
  bool unixBreaks() const { return unixBreaks_; }

  void write(const std::string& text) override;
  bool copyOut() override;
  void setStatus(const std::string& text) override;
  // Moves the focus to field, then shows a modal message box "信息：", or
  // hands the warning to the answerer when one is set.
  void warn(const std::string& field, const std::string& text) override;

  // Who answers warnings instead of a modal box (tests); null for the box.
  using Answerer = std::function<void(const QString& field, const QString& text)>;
  void answerWarnings(Answerer answerer) { answerer_ = std::move(answerer); }

  // Called with every non-empty text written to the box by a generator.
  void onWrite(std::function<void(const std::string&)> written) { written_ = std::move(written); }

  QString boxText() const;
  QString status() const;

 private:
  QWidget* control(const QString& name) const;

  ExactTextEdit* box_;
  QLabel* status_;
  Clipboard* clipboard_;
  const QHash<QString, QWidget*>* controls_ = nullptr;
  Answerer answerer_;
  std::function<void(const std::string&)> written_;
  bool unixBreaks_ = false;
};

}  // namespace zt
