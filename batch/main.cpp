// quolma-html: the word list to the HTML page without the windows, for scripts.
#include "batch/BatchRun.h"
#include "batch/StandardOutput.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    UseBinaryStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quolma-html"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUOLMA_VERSION));
    // Qt's own words in the help and the option errors in Japanese, like the
    // program's; without the translation they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    return RunBatch(QCoreApplication::arguments());
}
