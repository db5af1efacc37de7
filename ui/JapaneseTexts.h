#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>

// Qt's own texts in Japanese (text/QtTranslation.h), and after them the few
// that Qt's Japanese lacks: the file dialogs' type names, which would show
// "Folder" in the Type column. Installed while this lives. Where Qt has no
// Japanese in `qtFolder`, nothing is installed and every Qt text stays English.
class JapaneseTexts {
  public:
    explicit JapaneseTexts(const QString &qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ~JapaneseTexts();
    JapaneseTexts(const JapaneseTexts &) = delete;
    JapaneseTexts &operator=(const JapaneseTexts &) = delete;

    // Whether Qt's Japanese was found and installed.
    bool installed() const { return qt_ != nullptr; }

  private:
    std::unique_ptr<QTranslator> qt_;
    std::unique_ptr<QTranslator> missingFromQt_;
};
