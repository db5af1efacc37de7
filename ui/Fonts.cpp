#include "ui/Fonts.h"

#include <QStringList>

namespace {
const QString kUiFamily = QStringLiteral("ＭＳ Ｐゴシック");

void MapUiFamilyToInstalledFonts()
{
    // IPA P Gothic has the proportional widths of the original; Noto is the usual
    // Japanese font elsewhere. Qt tries them in this order.
    static const bool mapped = [] {
        QFont::insertSubstitutions(kUiFamily,
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")});
        return true;
    }();
    (void)mapped;
}
} // namespace

QFont UiFont(int pixelHeight)
{
    MapUiFamilyToInstalledFonts();
    QFont font(kUiFamily);
    font.setPixelSize(pixelHeight);
    return font;
}
