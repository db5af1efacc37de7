#include "ui/StartQuolma.h"

#include "ui/Fonts.h"
#include "ui/JapaneseTexts.h"
#include "ui/MainWindow.h"
#include "ui/Style.h"

#include <QApplication>

int StartQuolma(int &argc, char **argv)
{
    QApplication application(argc, argv);
    const JapaneseTexts japanese; // without it, Qt's own texts stay in English
    QApplication::setStyle(new QuolmaStyle);
    QApplication::setFont(UiFont(12)); // menus, message boxes and file dialogs too
    MainWindow mainWindow(nullptr, MainWindow::OtherWindows::AfterShowing);
    mainWindow.show();
    return application.exec();
}
