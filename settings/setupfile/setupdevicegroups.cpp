// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupdevicegroups.h"

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>

using SetupGroupIO::dwReadCount;

// Writes two independent numbered families one after the other, each with its count at the top
// level. A record's list position is its group number, so reordering voDeviceSetups changes which
// card the per-card groups of other families refer to.
void SetupDeviceGroups::vWrite(const SetupRecord& oRecord, QSettings& oFile)
{
    oFile.setValue(QStringLiteral("NrDevices"), static_cast<uint>(oRecord.voDeviceSetups.size()));
    for (int i = 0; i < oRecord.voDeviceSetups.size(); ++i) {
        const DeviceSetup& o = oRecord.voDeviceSetups.at(i);
        oFile.beginGroup(QStringLiteral("DeviceSettings%1").arg(i));
        oFile.setValue(QStringLiteral("DeviceName"), o.sDeviceName);
        oFile.setValue(QStringLiteral("CustomName"), o.sCustomName);
        oFile.setValue(QStringLiteral("BoardType"), static_cast<uint>(o.dwBoardType));
        oFile.setValue(QStringLiteral("BusType"), static_cast<uint>(o.dwBusType));
        oFile.setValue(QStringLiteral("SN"), static_cast<uint>(o.dwSN));
        oFile.setValue(QStringLiteral("AISync"), static_cast<uint>(o.wAISync));
        oFile.setValue(QStringLiteral("AOSync"), static_cast<uint>(o.wAOSync));
        oFile.setValue(QStringLiteral("DISync"), static_cast<uint>(o.wDISync));
        oFile.setValue(QStringLiteral("DOSync"), static_cast<uint>(o.wDOSync));
        oFile.endGroup();
    }

    oFile.setValue(QStringLiteral("NrPlugIns"), static_cast<uint>(oRecord.voPlugInSetups.size()));
    for (int j = 0; j < oRecord.voPlugInSetups.size(); ++j) {
        const PlugInSetup& o = oRecord.voPlugInSetups.at(j);
        oFile.beginGroup(QStringLiteral("PlugInSettings%1").arg(j));
        oFile.setValue(QStringLiteral("PlugInName"), o.sPlugInName);
        oFile.setValue(QStringLiteral("PlugInGroup"), o.sPlugInGroup);
        oFile.setValue(QStringLiteral("PlugInID"), static_cast<int>(o.lPlugInID));
        // The number of pairs is stored because the reader walks the numbers from 0 up to this
        // count.
        oFile.setValue(QStringLiteral("PlugInSetSize"), static_cast<uint>(o.oPlugInSettings.size()));
        int k = 0;
        for (auto it = o.oPlugInSettings.cbegin(); it != o.oPlugInSettings.cend(); ++it, ++k) {
            // Key and value are both stored as values under numbered names. A plug-in key used
            // directly as a settings key would be split into subgroups wherever it contains a
            // slash, which QSettings takes as a separator.
            oFile.setValue(QStringLiteral("PlugInSetKey%1").arg(k), it.key());
            oFile.setValue(QStringLiteral("PlugInSetValue%1").arg(k), it.value());
        }
        oFile.endGroup();
    }
}

// Each record read is handed to the record's add methods; nothing is cleared here. A device group
// that lacks keys still gives a record with empty texts and zeros, so the cards after it keep
// their file device index.
void SetupDeviceGroups::vRead(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    const uint32_t dwDevices = dwReadCount(oFile, QStringLiteral("NrDevices"), QVX_SetupFileLimits::kMaxCards);
    for (uint32_t i = 0; i < dwDevices; ++i) {
        DeviceSetup o;
        oFile.beginGroup(QStringLiteral("DeviceSettings%1").arg(i));
        o.sDeviceName = oFile.value(QStringLiteral("DeviceName"), QString()).toString();
        o.sCustomName = oFile.value(QStringLiteral("CustomName"), QString()).toString();
        o.dwBoardType = oFile.value(QStringLiteral("BoardType"), 0u).toUInt();
        o.dwBusType = oFile.value(QStringLiteral("BusType"), 0u).toUInt();
        o.dwSN = oFile.value(QStringLiteral("SN"), 0u).toUInt();
        // Channel counts are 16-bit: a hand-edited value keeps its low bits.
        o.wAISync = static_cast<uint16_t>(oFile.value(QStringLiteral("AISync"), 0u).toUInt());
        // For example 65537 (0x10001) reads as 1. Text that is not a number reads as 0, which is
        // what toUInt returns when it fails.
        o.wAOSync = static_cast<uint16_t>(oFile.value(QStringLiteral("AOSync"), 0u).toUInt());
        o.wDISync = static_cast<uint16_t>(oFile.value(QStringLiteral("DISync"), 0u).toUInt());
        o.wDOSync = static_cast<uint16_t>(oFile.value(QStringLiteral("DOSync"), 0u).toUInt());
        oFile.endGroup();
        oRecord.vAddDeviceSetup(o);
    }

    // Plug-in jobs are not tied to cards, so their number is cut to the general list cap and not
    // to the card cap.
    const uint32_t dwPlugIns =
        dwReadCount(oFile, QStringLiteral("NrPlugIns"), QVX_SetupFileLimits::kMaxListEntries);
    for (uint32_t j = 0; j < dwPlugIns; ++j) {
        PlugInSetup o;
        oFile.beginGroup(QStringLiteral("PlugInSettings%1").arg(j));
        o.sPlugInName = oFile.value(QStringLiteral("PlugInName"), QString()).toString();
        o.sPlugInGroup = oFile.value(QStringLiteral("PlugInGroup"), QString()).toString();
        o.lPlugInID = oFile.value(QStringLiteral("PlugInID"), 0).toInt();
        const uint32_t dwPairs =
            dwReadCount(oFile, QStringLiteral("PlugInSetSize"), QVX_SetupFileLimits::kMaxPlugInPairsRead);
        for (uint32_t k = 0; k < dwPairs; ++k) {
            const QString sKeyName = QStringLiteral("PlugInSetKey%1").arg(k);
            // A gap in the numbering skips only that pair and the loop goes on. Without the test,
            // each gap would insert an entry under the empty key.
            if (!oFile.contains(sKeyName))
                continue;
            const QString sValue = oFile.value(QStringLiteral("PlugInSetValue%1").arg(k), QString()).toString();
            // If pair 0 and pair 3 both carry the key "Rate", the value of pair 3 remains and the
            // map ends up one entry shorter than PlugInSetSize.
            o.oPlugInSettings.insert(oFile.value(sKeyName, QString()).toString(), sValue);
        }
        oFile.endGroup();
        oRecord.vAddPlugInSetup(o);
    }
}
