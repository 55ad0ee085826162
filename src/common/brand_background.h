#pragma once

#include <QIcon>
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

// The program's window icon: a gold road sign on black, 32 x 32 and 16 x 16.
QIcon brandIcon();

} // namespace tarvel
