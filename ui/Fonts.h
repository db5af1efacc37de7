#pragma once

#include <QFont>

// The windows' font, "ＭＳ Ｐゴシック", at a character height in pixels. Where
// that font is not installed, the name maps to a Japanese font of close
// metrics, so Japanese text never shows as empty boxes.
QFont UiFont(int pixelHeight);
