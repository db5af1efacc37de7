#include "ui/WindowPlacement.h"

#include <algorithm>

QRect PlaceBeside(const QRect &beside, QSize size, const QRect &screen)
{
    const int width = std::min(size.width(), screen.width());
    const int height = std::min(size.height(), screen.height());
    const int roomRight = screen.right() - beside.right();
    const int roomLeft = beside.left() - screen.left();
    // Narrowed to the room beside, a window would cut its columns: it covers
    // part of `beside` instead, which the user can move it off.
    const bool right = width <= roomRight || (width > roomLeft && roomRight >= roomLeft);
    const int x = std::clamp(right ? beside.right() + 1 : beside.left() - width, screen.left(),
                             screen.right() + 1 - width);
    const int y = std::clamp(beside.top(), screen.top(), screen.bottom() + 1 - height);
    return {x, y, width, height};
}
