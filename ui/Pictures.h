#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, kept as XPM in ui/pictures.

// 32 × 32, 16 colours: the main window and the list window show it.
QIcon ProgramIcon();

// The About window's 48 × 96 illustration; its bottom-left pixel's colour is the ground.
QPixmap AboutPicture();
