#pragma once
#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QTimer;

namespace zt {

struct Generator;
class InputValues;
class MainWindow;

// "查找生成器": a small window that finds a generator by what the user
// types and takes it with Enter. Esc closes it and nothing else. The texts
// shown follow the window's inputs while it is open.
class Finder final : public QDialog {
  Q_OBJECT
 public:
  // inputs: the window's inputs, for the texts the generators would publish
  // now; take: what Enter does with the chosen generator. With the main
  // window as parent, the list follows changes of its inputs and a paste
  // refused by the search field is told through its output.
  Finder(QWidget* parent, const InputValues& inputs, std::function<void(const Generator&)> take);

  // Fills the list anew for the query and the inputs as they stand, the
  // best result selected.
  void refresh();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void takeSelected();
  void watchInputs(const MainWindow& window);
  // Refreshes the list after an input changed, keeping the selection.
  void followInputs();

  const InputValues& inputs_;
  std::function<void(const Generator&)> take_;
  QLineEdit* query_;
  QListWidget* results_;
  QTimer* inputsChanged_;
};

}  // namespace zt
