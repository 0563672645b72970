// SPDX-License-Identifier: MIT
// The maker's details shown by the about and other-programs boxes and used
// for the web links.
#pragma once

#include <QString>
#include <QUrl>

class MakerInfo {
public:
    static QString author() { return QStringLiteral("Qorvan Corporation"); }
    static QString site() { return QStringLiteral("https://www.qorvan.example/"); }
    static QString email() { return QStringLiteral("contact@qorvan.example"); }
    static QString credit() { return QStringLiteral("Qorvan Corporation - logiciel libre, licence MIT"); }
    static QUrl homePage() { return QUrl(site()); }
    static QUrl downloadPage() { return QUrl(site()).resolved(QUrl(QStringLiteral("tele.htm"))); }

    // "n-", three blanks, the name and a short description in parentheses.
    static QString freeware(int n)
    {
        static const char* const entries[] = {
            "Qorvan Renomme (renomme tout un dossier de fichiers en une fois)",
            "Qorvan Horloge (une horloge parlante pour le bureau)",
            "Qorvan Nettoie (vide les fichiers temporaires du disque)",
            "Qorvan Album (range et présente vos photos en diaporama)",
            "Qorvan Compte (compte les mots et les lignes d'un texte)",
            "Qorvan Pense-bête (des notes jaunes collées sur l'écran)",
        };
        return QString::number(n) + QStringLiteral("-   ") + QString::fromUtf8(entries[n - 1]);
    }
};
