#pragma once

#include <QRect>
#include <QSize>

// Where a window of frame size `size` stands beside the window `beside` on
// the screen area `screen`: to its right where the screen has room, else to
// its left; where neither side has room for the whole width, on the roomier
// side, narrowed to the room there, so that it never covers `beside`. Top
// edges line up as far as the screen allows. All rectangles are frames.
QRect PlaceBeside(const QRect &beside, QSize size, const QRect &screen);
