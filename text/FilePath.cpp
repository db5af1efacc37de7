#include "text/FilePath.h"

#include <QFile>

std::filesystem::path ToPath(const QString &fileName)
{
#ifdef _WIN32
    // Wide names reach every file, whatever the ANSI code page.
    return std::filesystem::path(fileName.toStdWString());
#else
    // The bytes the file system uses for this name.
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}
