// quolma-html: the word list to the HTML page without the windows, for scripts.
#include "batch/BatchRun.h"
#include "batch/StandardOutput.h"
#include "batch/StandardStreams.h"

#include "core/Version.h"
#include "text/FilePath.h"
#include "text/QtTranslation.h"

#include <QCoreApplication>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

int main(int argc, char **argv)
{
    GuardStandardStreams();
    UseBinaryStandardStreams();
#ifdef _WIN32
    // The names as the system keeps them, in UTF-16: the ANSI code page
    // holds few of the characters a name may have.
    QStringList arguments;
    int count = 0;
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        ::LocalFree(wide);
    }
#else
    // The names as the bytes given, whatever their encoding: Qt's own list
    // turns bytes that are not UTF-8 into U+FFFD, which names another file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << FileNameFromBytes(QByteArray(argv[i]));
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quolma-html"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUOLMA_VERSION_TEXT));
    // Qt's own words in the help and the option errors in Japanese, like the
    // program's; without the translation they stay English.
    const auto qtTexts = InstallQtJapanese();
    return RunBatch(arguments);
}
