#pragma once
#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;

namespace zt {

struct Generator;
class Inputs;

// "查找生成器": a small window that finds a generator by what the user
// types and takes it with Enter. Esc closes it.
class Finder final : public QDialog {
  Q_OBJECT
 public:
  // inputs: the window's inputs, for the texts the generators would publish
  // now; take: what Enter does with the chosen generator.
  Finder(QWidget* parent, const Inputs& inputs, std::function<void(const Generator&)> take);

  // Fills the list anew for the query as it stands.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void takeSelected();

  const Inputs& inputs_;
  std::function<void(const Generator&)> take_;
  QLineEdit* query_;
  QListWidget* results_;
};

}  // namespace zt
