// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_firststartstore.h"

#include <QMap>
#include <QSettings>

#include <thread>

namespace {
struct Store {
    QMap<QString, QVariant> mapKeys;
    std::thread oWriter;
    bool bStarted = false;
};

Store& roStore()
{
    static Store s_oStore;
    return s_oStore;
}
}  // namespace

void QVX_FirstStartStore::vRecord(const QString& sKey, const QVariant& oValue)
{
    roStore().mapKeys.insert(sKey, oValue);
}

QVariant QVX_FirstStartStore::oRecorded(const QString& sKey)
{
    return roStore().mapKeys.value(sKey);
}

void QVX_FirstStartStore::vWriteInBackground()
{
    Store& ro = roStore();
    if (ro.bStarted || ro.mapKeys.isEmpty())
        return;
    ro.bStarted = true;
    // Settings objects of one file may live in different threads: the
    // library serialises their reads and writes of it.
    ro.oWriter = std::thread([mapKeys = ro.mapKeys] {
        QSettings oProgram(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
        for (auto it = mapKeys.cbegin(); it != mapKeys.cend(); ++it)
            if (!oProgram.contains(it.key()))
                oProgram.setValue(it.key(), it.value());
        oProgram.sync();
    });
}

void QVX_FirstStartStore::vWait()
{
    Store& ro = roStore();
    if (ro.oWriter.joinable())
        ro.oWriter.join();
    // A later start in the same process (the tests') records anew.
    ro.mapKeys.clear();
    ro.bStarted = false;
}
