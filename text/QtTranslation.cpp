/*
 * Loads Qt's Japanese catalogue and installs it in the application; if either step fails, the
 * translator is freed.
 */
#include "text/QtTranslation.h"

#include <QCoreApplication>

std::unique_ptr<QTranslator> InstallQtJapanese(const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}
