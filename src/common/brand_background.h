#pragma once

#include <QImage>
#include <QPixmap>

namespace tarvel {

// The background picture the account and download windows share, and on which
// the sign-in window's picture is painted: 480 x 435 pixels, black ground.
inline constexpr int kBackgroundWidth = 480;
inline constexpr int kBackgroundHeight = 435;

// Drawn once; each window gets its own pixmap of it.
QImage brandBackgroundImage();
QPixmap brandBackground();

} // namespace tarvel
