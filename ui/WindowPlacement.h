#pragma once

#include <QRect>
#include <QSize>

// Where a window of frame size `size` stands beside the window `beside` on
// the screen's available area `screen`: to its right where the screen has
// room, else to its left. Where neither side has room for the whole width,
// the window keeps its size, which shows all it holds, and stands at the
// screen's edge on the roomier side, covering as little of `beside` as it
// can. It is never larger than the screen area, and never reaches past it.
// Top edges line up as far as the screen allows. All rectangles are frames.
QRect PlaceBeside(const QRect &beside, QSize size, const QRect &screen);
