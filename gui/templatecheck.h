#pragma once
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "core/template/files.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace zt {

// "检查模板": checks a template file or a folder of them and lists what
// it finds, the lines around the chosen finding below. The files are
// checked on a thread of their own, so that a folder of thousands keeps the
// window responsive; a new check, or hiding the window, stops a check that
// still runs. Esc closes it and nothing else.
class TemplateCheck final : public QDialog {
  Q_OBJECT
 public:
  explicit TemplateCheck(QWidget* parent);
  ~TemplateCheck() override;

  // Checks a file or a folder: what the choosing buttons and a drop do.
  void check(const QString& path);
  // "重新检查": the last path again.
  void checkAgain();
  // A check is under way (its result not shown yet).
  bool running() const { return run_ != nullptr; }

 protected:
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Run;
  struct Outcome;
  // A finding as listed: the file it is in, where to read that file again.
  struct Row {
    QString path;
    tpl::Located at;
  };

  void chooseFile();
  void chooseFolder();
  // Runs on the check's own thread.
  void work(Run& run, const QString& path);
  void showProgress(quint64 id);
  void finish(quint64 id, Outcome& outcome);
  // Ends the run under way, if any, and waits for its thread.
  void stop();
  void showSource();

  QLineEdit* path_;
  QPushButton* again_;
  QProgressBar* progress_;
  QLabel* summary_;
  QTreeWidget* results_;
  QPlainTextEdit* source_;
  QString checked_;  // the path of the last check
  std::vector<Row> rows_;
  std::unique_ptr<Run> run_;
  quint64 runs_ = 0;
};

}  // namespace zt
