#pragma once

namespace zt {

// Draws the whole application in the theme: a style of our own over Fusion
// and the theme's palette. A missing theme leaves the look as it is.
bool applySkin(int number);

// The theme the application is drawn in; 0 before applySkin.
int appliedSkin();

}  // namespace zt
