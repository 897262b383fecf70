// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_iconcache.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

namespace {

QHash<QString, QIcon> *s_poIcons = nullptr;

// Pixmaps must not outlive the application object.
void vDropIcons()
{
    delete s_poIcons;
    s_poIcons = nullptr;
}

}  // namespace

QIcon QVX_IconCache::oIcon(const QString &sFile)
{
    const QCoreApplication *poApp = QCoreApplication::instance();
    if (sFile.isEmpty() || !poApp || QThread::currentThread() != poApp->thread())
        return sFile.isEmpty() ? QIcon() : QIcon(sFile);
    if (!s_poIcons) {
        s_poIcons = new QHash<QString, QIcon>();
        qAddPostRoutine(vDropIcons);
    }
    auto it = s_poIcons->find(sFile);
    if (it == s_poIcons->end())
        it = s_poIcons->insert(sFile, QIcon(sFile));
    return it.value();
}
