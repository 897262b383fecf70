// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupbusgroups.h"

#include "settings/devices/qvx_channel.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>

namespace {

using SetupGroupIO::sKey;

// The widest bus the digital display and the conversion jobs handle.
constexpr uint32_t kMaxBusLines = 64;

// The bus's own keys, shared by the writer (const record) and the reader.
template <typename IO, typename Rec>
void vBusKeys(IO& io, Rec& o)
{
    // The writer passes a const record and the reader a mutable one, so a key added here is
    // handled in both directions at once.
    io.field(QStringLiteral("BusName"), o.sName, QVX_Channel::kMaxNameLength);
    io.field(QStringLiteral("BusColor"), o.oColor);
    io.field(QStringLiteral("BitOrderAsc"), o.bBitOrderAsc, false);
    io.field(QStringLiteral("ChSubOrdinated"), o.bChSubOrdinated, false);
    io.field(QStringLiteral("BusValueRadix"), o.lBusValueRadix, 0);
}

}  // namespace

// The count goes to the top level and the list position becomes the group number: three buses give
// NrDigitalBusSet = 3 and the groups DigitalBusSettings0 to DigitalBusSettings2.
void SetupBusGroups::vWrite(const SetupRecord& oRecord, QSettings& oFile)
{
    oFile.setValue(QStringLiteral("NrDigitalBusSet"), static_cast<uint>(oRecord.voDigitalBusSetups.size()));
    SetupGroupIO::Writer w{oFile};
    for (int b = 0; b < oRecord.voDigitalBusSetups.size(); ++b) {
        const DigitalBusSetup& o = oRecord.voDigitalBusSetups.at(b);
        oFile.beginGroup(sKey("DigitalBusSettings%1", static_cast<uint32_t>(b)));
        vBusKeys(w, o);
        w.u(QStringLiteral("NrOfBusCh"), static_cast<uint32_t>(o.vlLineIds.size()));
        // The key number is the line's position in the bus, so the order of the lines survives a
        // save and a load.
        for (int k = 0; k < o.vlLineIds.size(); ++k)
            w.i(sKey("BusChIdx%1", static_cast<uint32_t>(k)), o.vlLineIds.at(k));
        oFile.endGroup();
    }
}

// Buses are appended to what the record already holds; the list is not cleared first.
void SetupBusGroups::vRead(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    const uint32_t dwBuses = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NrDigitalBusSet"),
                                                       QVX_SetupFileLimits::kMaxListEntries);
    SetupGroupIO::Reader r{oFile};
    for (uint32_t b = 0; b < dwBuses; ++b) {
        DigitalBusSetup o;
        oFile.beginGroup(sKey("DigitalBusSettings%1", b));
        vBusKeys(r, o);
        const uint32_t dwLines = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NrOfBusCh"), kMaxBusLines);
        // The list gets its full length before the loop fills it by index. The count is at most 64
        // here, so the cast to int cannot overflow.
        o.vlLineIds.resize(static_cast<int>(dwLines));
        for (uint32_t k = 0; k < dwLines; ++k)
            o.vlLineIds[static_cast<int>(k)] = r.i(sKey("BusChIdx%1", k));
        // Closes the group before the next pass; left open, the next bus would be looked up inside
        // this one.
        oFile.endGroup();
        oRecord.voDigitalBusSetups.append(o);
    }
}
