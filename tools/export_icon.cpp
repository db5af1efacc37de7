// Writes the program's icon as PNG files for the desktop's icon theme: the
// picture itself, and larger renderings scaled pixel for pixel.
// Usage: export_icon OUTPUT_DIR SIZE...
#include "ui/pictures/quolma.xpm"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: export_icon OUTPUT_DIR SIZE...\n");
        return 2;
    }
    const QImage icon(quolma_xpm);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(output.filePath(QStringLiteral("quolma-%1.png").arg(size)), "PNG"))
            return 1;
    }
    return 0;
}
