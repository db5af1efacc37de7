#include "ui/JapaneseTexts.h"

#include "text/QtTranslation.h"

#include <QByteArrayView>
#include <QCoreApplication>

namespace {
// The type names Qt gives files in its file dialogs, under the translation
// context of the class that names them.
constexpr char kFileTypeContext[] = "QAbstractFileIconProvider";

struct FileType {
    const char *source;
    const char *disambiguation;
    const char16_t *japanese;
};
constexpr FileType kFileTypes[] = {
    {"Folder", "All other platforms", u"フォルダ"},
    {"File Folder", "Match Windows Explorer", u"ファイル フォルダー"},
    {"Drive", nullptr, u"ドライブ"},
    {"File", nullptr, u"ファイル"},
    {"Shortcut", "All other platforms", u"ショートカット"},
    {"Unknown", nullptr, u"不明"},
};

// Answers for the file type names alone; every other text goes on to Qt's translation.
class FileTypeTranslator : public QTranslator {
  public:
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int /*n*/) const override
    {
        if (QByteArrayView(context) != QByteArrayView(kFileTypeContext))
            return {};
        for (const FileType &type : kFileTypes) {
            if (QByteArrayView(sourceText) == QByteArrayView(type.source) &&
                QByteArrayView(disambiguation) == QByteArrayView(type.disambiguation))
                return QString::fromUtf16(type.japanese);
        }
        return {};
    }
};
} // namespace

JapaneseTexts::JapaneseTexts(const QString &qtFolder) : qt_(InstallQtJapanese(qtFolder))
{
    if (!qt_)
        return; // a few Japanese words among Qt's English would only confuse
    // Installed last, so asked first.
    missingFromQt_ = std::make_unique<FileTypeTranslator>();
    QCoreApplication::installTranslator(missingFromQt_.get());
}

// Each translation removes itself from the application when destroyed.
JapaneseTexts::~JapaneseTexts() = default;
