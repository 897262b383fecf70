// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_checkfornewversion.h"

#include <QSettings>

namespace {
// Loads the flag at construction and writes it from the save hook; both must use this key and the
// same store names.
const char *const kszKey = "CheckNewVersions";
}  // namespace

QVX_CheckForNewVersion::QVX_CheckForNewVersion(QObject *poParent)
    : CheckForNewVersion(poParent)
{
    const QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    // Sets the member directly, so reading neither saves nor signals.
    if (oStore.contains(QLatin1String(kszKey)))
        m_bCheckOnStart = oStore.value(QLatin1String(kszKey)).toBool();
}

void QVX_CheckForNewVersion::vSaveCheckOnStart()
{
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oStore.setValue(QLatin1String(kszKey), m_bCheckOnStart);
}
