// SPDX-License-Identifier: MIT
#include "app/qtfrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool QtFrench::install(const QString& folder)
{
    auto* texts = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_fr");
    // Qt's translations folder is tried first, and folder only when that fails and folder is not
    // empty; a translator that loaded from neither is deleted, not installed.
    if (!texts->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        (folder.isEmpty() || !texts->load(name, folder))) {
        delete texts;
        return false;
    }
    return QCoreApplication::installTranslator(texts);
}
