// The program's icon: one drawing, written as SVG for the desktop and painted
// at any size for the windows.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace pavrix {

// The drawing as an SVG document on a 256-unit square.
QByteArray ProgramIconSvg();
// The drawing painted on a transparent square of `size` pixels.
QImage ProgramIconImage(int size);
// The drawing at the sizes window managers and task bars ask for.
QIcon ProgramIcon();

}  // namespace pavrix
