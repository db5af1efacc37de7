#include "ui/WindowPlacement.h"

#include <algorithm>

namespace {
// Narrower than this, a window shows too little to be worth not covering its neighbour.
constexpr int kNarrowest = 80;
} // namespace

QRect PlaceBeside(const QRect &beside, QSize size, const QRect &screen)
{
    const int roomRight = screen.right() - beside.right();
    const int roomLeft = beside.left() - screen.left();
    int width = size.width();
    bool right = true;
    if (width > roomRight) {
        if (width <= roomLeft)
            right = false;
        else {
            right = roomRight >= roomLeft;
            width = std::max(right ? roomRight : roomLeft, std::min(kNarrowest, width));
        }
    }
    int x = right ? beside.right() + 1 : beside.left() - width;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - width));

    const int height = std::min(size.height(), screen.height());
    const int y = std::clamp(beside.top(), screen.top(), screen.bottom() + 1 - height);
    return {x, y, width, height};
}
