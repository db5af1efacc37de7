#include "ui/Fonts.h"

#include <QStringList>

namespace {
const QString kUiFamily = QStringLiteral("ＭＳ Ｐゴシック");

void MapUiFamilyToInstalledFonts()
{
    // IPA P Gothic has the proportional widths of the original; Noto is the usual
    // Japanese font elsewhere. Windows other than Japanese names the original
    // in English, and has Yu Gothic and Meiryo where it lacks it. Qt tries
    // them in this order.
    static const bool mapped = [] {
        QFont::insertSubstitutions(kUiFamily,
                                   {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                    QStringLiteral("IPA Pゴシック"), QStringLiteral("Noto Sans CJK JP"),
                                    QStringLiteral("Noto Sans JP"), QStringLiteral("Yu Gothic UI"),
                                    QStringLiteral("Meiryo UI")});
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
