// quolma-html: the word list to the HTML page without the windows, for scripts.
#include "batch/BatchRun.h"
#include "batch/StandardOutput.h"

#include "core/Version.h"
#include "text/QtTranslation.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    UseBinaryStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quolma-html"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUOLMA_VERSION_TEXT));
    // Qt's own words in the help and the option errors in Japanese, like the
    // program's; without the translation they stay English.
    const auto qtTexts = InstallQtJapanese();
    return RunBatch(QCoreApplication::arguments());
}
