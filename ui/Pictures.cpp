/*
 * Builds each picture from compiled-in XPM data; QPixmap needs the application object first.
 */
#include "ui/Pictures.h"

#include "ui/pictures/about.xpm"
#include "ui/pictures/quolma.xpm"

QIcon ProgramIcon()
{
    return QIcon(QPixmap(quolma_xpm));
}

QPixmap AboutPicture()
{
    return QPixmap(about_xpm);
}
