#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>

// Installs Qt's Japanese texts for its own parts (the file dialogs' labels and
// buttons, the edits' context menu, the command line's option errors), so that
// nothing the user meets stays in English. Returns the installed translation,
// which is removed again when it is destroyed; nothing when `folder` has none,
// and Qt then keeps its English.
std::unique_ptr<QTranslator>
InstallQtJapanese(const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
