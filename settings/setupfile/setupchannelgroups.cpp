// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupchannelgroups.h"

#include "settings/devices/qvx_channel.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>

namespace {

using SetupGroupIO::sKey;

// Lengths a text from a file is cut to: what the channel keeps of a name,
// the engine's description field (511 characters and its end mark) and
// its unit fields.
constexpr int kNameLength = QVX_Channel::kMaxNameLength;
constexpr int kCommentLength = 511;
constexpr int kUnitLength = 4;

// One key table per kind serves the writer and the reader (IO is
// SetupGroupIO::Writer with a const record, or Reader), so that both
// directions cannot drift apart. c is the channel's number in its group.
template <typename IO, typename Rec>
void vHeadKeys(IO& io, Rec& o, uint32_t c)
{
    // The channel number is part of the key, because the records of one card share a single group:
    // channel 3 uses ChName3 and Enabled3.
    io.field(sKey("ChName%1", c), o.sName, kNameLength);
    io.field(sKey("Enabled%1", c), o.bEnabled, false);
}

// st is the engine's setup block inside the record, while the keys taken from o itself are the
// viewer's own values. auto& keeps the constness of Rec, so the same body compiles for writing
// from a const record and for reading into a mutable one.
template <typename IO, typename Rec>
void vAIKeys(IO& io, Rec& o, uint32_t c)
{
    auto& st = o.oSetup;
    vHeadKeys(io, o, c);
    io.field(sKey("ChColor%1", c), o.oColor);
    io.field(sKey("Comment%1", c), o.sComment, kCommentLength);
    io.field(sKey("InputPath%1", c), st.dwInputPath, 0);
    io.field(sKey("IRange%1", c), st.dwIRange, 0);
    io.field(sKey("Offset%1", c), st.lOffset, 0);
    io.field(sKey("Flags%1", c), st.dwFlags, 0);
    // The whole 64-bit width: values below 2^32 read and write as before.
    io.field(sKey("PulseWidth%1", c), st.qwPulseWidth, 0);
    io.field(sKey("ChTrigger%1", c), st.dwChTrigger, 0);
    // These keys carry two numbers, channel first and level second: channel 3 has TrigLevel3_0 and
    // TrigLevel3_1.
    for (uint32_t k = 0; k < 2; ++k)
        io.field(QStringLiteral("TrigLevel%1_%2").arg(c).arg(k), st.alTrigLevel[k], 0);
    io.field(sKey("TDAThreshold%1", c), st.wTDAThreshold, 0);
    io.field(sKey("TDAReplace%1", c), st.wTDAReplace, 0);
    io.field(sKey("TrigLvlCount%1", c), o.dwTrigLvlCount, 0);
    // The digit before the placeholder is the level and the digits after it are the channel, so
    // TrigLvl012 is level 0 of channel 12.
    io.field(sKey("TrigLvl0%1", c), o.dTrigLvl0, 0.0);
    io.field(sKey("TrigLvl1%1", c), o.dTrigLvl1, 0.0);
    io.field(sKey("ValidCustomUnit%1", c), o.bCustomUnitValid, false);
    // Unlike the other switches of this table, this one reads as true when the key is absent.
    io.field(sKey("AutoUnitPrefix%1", c), o.bAutoUnitPrefix, true);
    io.field(sKey("CustAmplMaxBase_mV%1", c), o.dCustAmplMaxBase_mV, 0.0);
    io.field(sKey("CustAmplMinBase_mV%1", c), o.dCustAmplMinBase_mV, 0.0);
    io.field(sKey("CustAmplMaxCustom%1", c), o.dCustAmplMaxCustom, 0.0);
    io.field(sKey("CustAmplMinCustom%1", c), o.dCustAmplMinCustom, 0.0);
    io.field(sKey("CustAmplUnit%1", c), o.sCustAmplUnit, kUnitLength);
    io.field(sKey("ValidTimeCustomUnit%1", c), o.bTimeCustomUnitValid, false);
    io.field(sKey("CustTimeMaxBase_us%1", c), o.dCustTimeMaxBase_us, 0.0);
    io.field(sKey("CustTimeMinBase_us%1", c), o.dCustTimeMinBase_us, 0.0);
    io.field(sKey("CustTimeMaxCustom%1", c), o.dCustTimeMaxCustom, 0.0);
    io.field(sKey("CustTimeMinCustom%1", c), o.dCustTimeMinCustom, 0.0);
    io.field(sKey("CustTimeUnit%1", c), o.sCustTimeUnit, kUnitLength);
    io.field(sKey("ABASetAvailable%1", c), o.bABASetAvailable, false);
    io.field(sKey("ChColorABA%1", c), o.oColorABA);
}

template <typename IO, typename Rec>
void vDIKeys(IO& io, Rec& o, uint32_t c)
{
    auto& st = o.oSetup;
    vHeadKeys(io, o, c);
    io.field(sKey("ChColor%1", c), o.oColor);
    io.field(sKey("Comment%1", c), o.sComment, kCommentLength);
    // A file without this key gives 2, the one numeric default in this table that is not 0.
    io.field(sKey("Pattern%1", c), o.lPatternState, 2);
    io.field(sKey("IRange%1", c), st.dwIRange, 0);
    io.field(sKey("Flags%1", c), st.dwFlags, 0);
    io.field(sKey("PulseWidth%1", c), st.qwPulseWidth, 0);
    io.field(sKey("ChTrigger%1", c), st.dwChTrigger, 0);
    io.field(sKey("TrigPattern%1", c), st.dwTrigPattern, 0);
    io.field(sKey("TrigEnEdge%1", c), st.dwTrigEnEdge, 0);
    io.field(sKey("Threshold%1", c), st.lThreshold, 0);
}

// Analog and digital outputs both start with these keys. They store no colour, but the name of an
// assigned channel, which is cut to the same length as the channel's own name.
template <typename IO, typename Rec>
void vOutputHeadKeys(IO& io, Rec& o, uint32_t c)
{
    vHeadKeys(io, o, c);
    io.field(sKey("AssignedChName%1", c), o.sAssignedChName, kNameLength);
    io.field(sKey("Comment%1", c), o.sComment, kCommentLength);
}

template <typename IO, typename Rec>
void vAOKeys(IO& io, Rec& o, uint32_t c)
{
    auto& st = o.oSetup;
    vOutputHeadKeys(io, o, c);
    io.field(sKey("Filter%1", c), st.dwFilter, 0);
    io.field(sKey("Output%1", c), st.lOutput, 0);
    io.field(sKey("Offset%1", c), st.lOffset, 0);
    // Has to stay ahead of OutputEnable, whose default is worked out from the flags just read.
    // With no OutputEnable key, flags of 0x100 give mode 2 and flags of 0 give mode 1; read in the
    // other order, the test would see the flags the record started with.
    io.field(sKey("Flags%1", c), st.dwFlags, 0);
    io.field(sKey("StopLevel%1", c), st.dwStopLevel, 0);
    // Files from before the enable mode read "Enabled (SE+)" where the old
    // flag 0x100 switched the output on, else "Disabled" (the flags are
    // read just before).
    io.field(sKey("OutputEnable%1", c), st.dwEnableMode, (st.dwFlags & 0x100) ? 2u : 1u);
}

// The order of the keys is free here, since no default depends on a value read earlier, as one
// does in vAOKeys.
template <typename IO, typename Rec>
void vDOKeys(IO& io, Rec& o, uint32_t c)
{
    auto& st = o.oSetup;
    vOutputHeadKeys(io, o, c);
    io.field(sKey("OutputLow%1", c), st.lOutputLow, 0);
    io.field(sKey("OutputHigh%1", c), st.lOutputHigh, 0);
    io.field(sKey("Flags%1", c), st.dwFlags, 0);
    io.field(sKey("StopLevel%1", c), st.dwStopLevel, 0);
}

// Holds what differs between the four kinds in the file layout, so that one write loop and one
// read loop serve them all. The pointers refer to string literals and own nothing.
struct Kind
{
    // Top-level key that holds the number of cards.
    const char* pszCount;
    // Pattern of the per-card group name; the number filled in is the card's position in the outer
    // list.
    const char* pszGroup;
    uint32_t dwMaxChannels;  // records read of one card
};

// The outer list runs over cards and the inner one over the channels of a card. A card without
// channels of this kind still gets its group, with NrChannels = 0, so the cards after it keep
// their numbers. The channel cap in oKind is not applied on writing.
template <typename T, typename Fn>
void vWriteKind(QSettings& oFile, const Kind& oKind, const QVector<QVector<T>>& voLists, Fn fnKeys)
{
    oFile.setValue(QString::fromLatin1(oKind.pszCount), static_cast<uint>(voLists.size()));
    SetupGroupIO::Writer w{oFile};
    for (int i = 0; i < voLists.size(); ++i) {
        oFile.beginGroup(sKey(oKind.pszGroup, static_cast<uint32_t>(i)));
        const QVector<T>& voRecords = voLists.at(i);
        oFile.setValue(QStringLiteral("NrChannels"), static_cast<uint>(voRecords.size()));
        for (int c = 0; c < voRecords.size(); ++c)
            fnKeys(w, voRecords.at(c), static_cast<uint32_t>(c));
        oFile.endGroup();
    }
}

// Replaces the whole list instead of adding to it. The number of cards is held to the same
// kMaxCards as the device list in SetupDeviceGroups::vRead, so that position i can mean the same
// card in both.
template <typename T, typename Fn>
void vReadKind(QSettings& oFile, const Kind& oKind, QVector<QVector<T>>& voLists, Fn fnKeys)
{
    const uint32_t dwCards =
        SetupGroupIO::dwReadCount(oFile, QString::fromLatin1(oKind.pszCount), QVX_SetupFileLimits::kMaxCards);
    voLists.clear();
    // Creates an empty channel list for each card up front, so a card for which no channels are
    // read still occupies its position.
    voLists.resize(static_cast<int>(dwCards));
    SetupGroupIO::Reader r{oFile};
    for (uint32_t i = 0; i < dwCards; ++i) {
        oFile.beginGroup(sKey(oKind.pszGroup, i));
        const uint32_t dwChannels =
            SetupGroupIO::dwReadCount(oFile, QStringLiteral("NrChannels"), oKind.dwMaxChannels);
        // The reference stays valid through the channel loop because voLists is not resized after
        // this point.
        QVector<T>& voRecords = voLists[static_cast<int>(i)];
        voRecords.reserve(static_cast<int>(dwChannels));
        for (uint32_t c = 0; c < dwChannels; ++c) {
            // A new record for each channel keeps values of the previous channel from carrying
            // over.
            T o;
            fnKeys(r, o, c);
            voRecords.append(o);
        }
        oFile.endGroup();
    }
}

// The writer and the reader use the same four constants, which keeps group and count names equal
// in both directions. Both analog kinds share one channel cap and both digital kinds another.
const Kind kAI{"NrAISet", "AISettings%1", QVX_SetupFileLimits::kMaxAnalogChannels};
const Kind kDI{"NrDISet", "DISettings%1", QVX_SetupFileLimits::kMaxDigitalChannels};
const Kind kAO{"NrAOSet", "AOSettings%1", QVX_SetupFileLimits::kMaxAnalogChannels};
const Kind kDO{"NrDOSet", "DOSettings%1", QVX_SetupFileLimits::kMaxDigitalChannels};

}  // namespace

// Naming the template arguments turns each key table into an ordinary function that vWriteKind can
// take as fnKeys. The record type is const here, so a table that tried to change a record would
// not compile for the writer.
void SetupChannelGroups::vWrite(const SetupRecord& oRecord, QSettings& oFile)
{
    using W = SetupGroupIO::Writer;
    vWriteKind(oFile, kAI, oRecord.voAIChannelSetups, vAIKeys<W, const AIChannelSetup>);
    vWriteKind(oFile, kDI, oRecord.voDIChannelSetups, vDIKeys<W, const DIChannelSetup>);
    vWriteKind(oFile, kAO, oRecord.voAOChannelSetups, vAOKeys<W, const AOChannelSetup>);
    vWriteKind(oFile, kDO, oRecord.voDOChannelSetups, vDOKeys<W, const DOChannelSetup>);
}

// The same key tables as in vWrite, made for the reader and mutable records. Each of the four
// lists in oRecord is replaced by what the file holds.
void SetupChannelGroups::vRead(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    using R = SetupGroupIO::Reader;
    vReadKind(oContext.oFile, kAI, oRecord.voAIChannelSetups, vAIKeys<R, AIChannelSetup>);
    vReadKind(oContext.oFile, kDI, oRecord.voDIChannelSetups, vDIKeys<R, DIChannelSetup>);
    vReadKind(oContext.oFile, kAO, oRecord.voAOChannelSetups, vAOKeys<R, AOChannelSetup>);
    vReadKind(oContext.oFile, kDO, oRecord.voDOChannelSetups, vDOKeys<R, DOChannelSetup>);
}
