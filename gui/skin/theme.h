#pragma once
#include <QColor>
#include <optional>

namespace zt {

constexpr int kThemeCount = 87;
constexpr int kStartTheme = 10;

// The colours of one theme: an accent hue in one of three finishes.
struct Theme {
  enum class Finish { Gloss, Flat, Soft };
  QColor accent, accentDark, accentLight, face, faceLight, border, text, titleText;
  Finish finish = Finish::Gloss;
  bool operator==(const Theme&) const = default;
};

// Theme 1 .. 87; no theme for any other number.
std::optional<Theme> theme(int number);

}  // namespace zt
