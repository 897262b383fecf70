// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupsettinggroups.h"

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>

namespace {

using SetupGroupIO::Reader;
using SetupGroupIO::sKey;
using SetupGroupIO::Writer;

// One numbered family: the count at the top level, then the groups.
template <typename T, typename Fn>
void vWriteList(QSettings& oFile, const char* pszCount, const char* pszGroup, const QVector<T>& voList, Fn fnWrite)
{
    // The count goes in at the level that is open on entry, before any group of the family is
    // opened, because vReadList looks for it there. An empty list still stores 0, which keeps "no
    // entries" apart from "no count key" for a family whose absent count has its own fallback.
    oFile.setValue(QString::fromLatin1(pszCount), static_cast<uint>(voList.size()));
    for (int k = 0; k < voList.size(); ++k) {
        // The list position is the only identity a block has in the file: entry 0 of the clock
        // list becomes group "ClkSettings0". Reordering a list therefore moves its settings to
        // another card.
        oFile.beginGroup(sKey(pszGroup, static_cast<uint32_t>(k)));
        Writer w{oFile};
        fnWrite(w, voList.at(k));
        // QSettings nests groups, so each beginGroup needs its endGroup before the next pass.
        // Without it block 1 would be stored inside block 0 and vReadList would not find it.
        oFile.endGroup();
    }
}

// Reads a family back in the order vWriteList stored it. dwAbsent is the number of blocks to build
// when the file has no count key. Blocks are appended, so the target list must be empty
// beforehand, otherwise block 0 of the file would no longer sit at index 0.
template <typename T, typename Fn>
void vReadList(QSettings& oFile, const char* pszCount, const char* pszGroup, uint32_t dwAbsent, QVector<T>& voList,
               Fn fnRead)
{
    // The count comes from the file and drives the loop, so it is limited to the number of cards
    // before anything is built.
    const uint32_t n = SetupGroupIO::dwReadCount(oFile, QString::fromLatin1(pszCount),
                                                 QVX_SetupFileLimits::kMaxCards, dwAbsent);
    for (uint32_t k = 0; k < n; ++k) {
        // A fresh value per pass keeps one card's settings from leaking into the next, and members
        // that fnRead has no key for stay as initialised.
        T o{};
        oFile.beginGroup(sKey(pszGroup, k));
        Reader r{oFile};
        // There is no test for a missing group. Its keys simply all read as absent, so a default
        // block is appended and the later blocks keep the index of their card.
        fnRead(r, o);
        oFile.endGroup();
        voList.append(o);
    }
}

void vWriteTimestamp(Writer& w, const ST_QVXE_TIMESTAMPSET& st)
{
    // Key names and member names differ in places, as with dwCounter under "TSRefClkTimeout". The
    // key is the file format and has to stay equal to the one in vReadTimestamp.
    w.u("TSMode", st.dwMode);
    w.u("TSRefClk", st.dwRefClock);
    w.u("TSRefClkTimeout", st.dwCounter);
}

void vReadTimestamp(Reader& r, ST_QVXE_TIMESTAMPSET& st)
{
    // The second argument applies when the key is absent: a group without any keys gives mode 256
    // and reference clock 1.
    st.dwMode = r.u("TSMode", 256);
    st.dwRefClock = r.u("TSRefClk", 1);
    st.dwCounter = r.u("TSRefClkTimeout");
}

void vWriteChMask(Writer& w, const ST_QVXE_CHMASKSET& st)
{
    // The analog masks are stored as their first word only, the digital ones as two words, 64 bits
    // each. Every mask has a "Set" partner that is stored beside it.
    w.u("AIMask0", st.adwAIMask[0]);
    w.u("SetAIMask0", st.adwSetAIMask[0]);
    w.u("AOMask0", st.adwAOMask[0]);
    w.u("SetAOMask0", st.adwSetAOMask[0]);
    for (uint32_t k = 0; k < 2; ++k) {
        w.u(sKey("DIMask%1", k), st.adwDIMask[k]);
        w.u(sKey("SetDIMask%1", k), st.adwSetDIMask[k]);
    }
    for (uint32_t k = 0; k < 2; ++k) {
        w.u(sKey("DOMask%1", k), st.adwDOMask[k]);
        w.u(sKey("SetDOMask%1", k), st.adwSetDOMask[k]);
    }
}

void vReadChMask(Reader& r, ST_QVXE_CHMASKSET& st)
{
    st.adwAIMask[0] = r.u("AIMask0");
    st.adwSetAIMask[0] = r.u("SetAIMask0");
    st.adwAOMask[0] = r.u("AOMask0");
    st.adwSetAOMask[0] = r.u("SetAOMask0");
    // The loop bounds here and in vWriteChMask belong together: k = 1 reads "DIMask1" and
    // "SetDIMask1", which the writer made in its second pass.
    for (uint32_t k = 0; k < 2; ++k) {
        st.adwDIMask[k] = r.u(sKey("DIMask%1", k));
        st.adwSetDIMask[k] = r.u(sKey("SetDIMask%1", k));
    }
    for (uint32_t k = 0; k < 2; ++k) {
        st.adwDOMask[k] = r.u(sKey("DOMask%1", k));
        st.adwSetDOMask[k] = r.u(sKey("SetDOMask%1", k));
    }
}

void vWriteClk(Writer& w, const ST_QVXE_CLKSET& st)
{
    w.u("ClockMode", st.dwClockMode);
    w.u("Flags", st.dwFlags);
    // The accessor has to fit the member: q for the 64-bit rates, i for the signed threshold and
    // delay, u for 32-bit words. Two keys are named unlike their members: "ExtRefClock" holds
    // dwRefClock and "Edge" holds dwClockFlags2.
    w.q("SampleRate", st.qwSampleRate);
    w.q("SetSampleRate", st.qwSetSampleRate);
    w.q("ExternalClock", st.qwExternalClock);
    w.u("ExtRefClock", st.dwRefClock);
    w.u("Divider", st.dwDivider);
    w.i("Threshold", st.lThreshold);
    w.i("Delay", st.lDelay);
    w.u("Edge", st.dwClockFlags2);
}

void vReadClk(Reader& r, ST_QVXE_CLKSET& st)
{
    st.dwClockMode = r.u("ClockMode");
    st.dwFlags = r.u("Flags");
    st.qwSampleRate = r.q("SampleRate");
    st.qwSetSampleRate = r.q("SetSampleRate");
    st.qwExternalClock = r.q("ExternalClock");
    st.dwRefClock = r.u("ExtRefClock");
    st.dwDivider = r.u("Divider");
    // The threshold falls back to 1500 and the edge below to 1 when the file lacks the key; the
    // zeroed block alone would give 0 for both.
    st.lThreshold = r.i("Threshold", 1500);
    st.lDelay = r.i("Delay");
    st.dwClockFlags2 = r.u("Edge", 1);
}

void vWriteMem(Writer& w, const ST_QVXE_MEMSET& st)
{
    // Each H and L pair is stored as two separate words under separate keys. Nothing is combined
    // or checked here, so both halves must be written and read together.
    w.u("MemH", st.dwMemH);
    w.u("MemL", st.dwMemL);
    w.u("PostH", st.dwPostH);
    w.u("PostL", st.dwPostL);
    w.u("SegmentH", st.dwSegmentH);
    w.u("SegmentL", st.dwSegmentL);
    w.u("LoopH", st.dwLoopH);
    w.u("LoopL", st.dwLoopL);
    w.u("Pretrigger", st.dwPretrigger);
    w.u("Average", st.dwAverage);
}

void vReadMem(Reader& r, ST_QVXE_MEMSET& st)
{
    st.dwMemH = r.u("MemH");
    st.dwMemL = r.u("MemL");
    st.dwPostH = r.u("PostH");
    st.dwPostL = r.u("PostL");
    st.dwSegmentH = r.u("SegmentH");
    st.dwSegmentL = r.u("SegmentL");
    st.dwLoopH = r.u("LoopH");
    st.dwLoopL = r.u("LoopL");
    st.dwPretrigger = r.u("Pretrigger");
    // A block without this key gets an average of 2 rather than the 0 of the zeroed struct.
    st.dwAverage = r.u("Average", 2);
}

void vWritePulseGen(Writer& w, const PulseGenSetup& o)
{
    w.u("PulseGenMask", o.dwEnableMask);
    // Every generator is written whatever the enable mask says, so the values of one that is
    // switched off survive a save and load. The last digit of a key is the generator: "Mux1%1" for
    // generator 1 is "Mux11", and "Mux2%1" is "Mux21".
    for (uint32_t n = 0; n < QVXE_PULSEGENS; ++n) {
        const ST_QVXE_PULSEGENSET& st = o.aoSetup[n];
        w.q(sKey("Len%1", n), st.qwLen);
        w.q(sKey("High%1", n), st.qwHigh);
        w.q(sKey("Delay%1", n), st.qwDelay);
        w.q(sKey("Loops%1", n), st.qwLoops);
        w.u(sKey("Mux1%1", n), st.dwMux1);
        w.u(sKey("Mux2%1", n), st.dwMux2);
        // The engine's record carries the configuration word in dwTrigger.
        w.u(sKey("Config%1", n), st.dwTrigger);
        w.u(sKey("Mode%1", n), st.dwPulseMode);
    }
}

void vReadPulseGen(Reader& r, PulseGenSetup& o)
{
    o.dwEnableMask = r.u("PulseGenMask");
    for (uint32_t n = 0; n < QVXE_PULSEGENS; ++n) {
        ST_QVXE_PULSEGENSET& st = o.aoSetup[n];
        // Length 2, high 1 and mode 3 are the same values the mode check below sets, so a
        // generator missing from the file and one stored with mode 0 end up with the same pulse.
        st.qwLen = r.q(sKey("Len%1", n), 2);
        st.qwHigh = r.q(sKey("High%1", n), 1);
        st.qwDelay = r.q(sKey("Delay%1", n));
        st.qwLoops = r.q(sKey("Loops%1", n));
        st.dwMux1 = r.u(sKey("Mux1%1", n));
        st.dwMux2 = r.u(sKey("Mux2%1", n));
        st.dwTrigger = r.u(sKey("Config%1", n));
        st.dwPulseMode = r.u(sKey("Mode%1", n), 3);
        // Mode 0 is no generator mode: such a generator starts as a
        // single shot of the shortest pulse.
        if (st.dwPulseMode == 0) {
            // An absent mode key has already read as 3, so this is reached by a stored 0. Mode 0,
            // length 100, high 50 becomes mode 3, length 2, high 1; delay, loops, muxes and
            // configuration keep what was read.
            st.dwPulseMode = 3;
            st.qwLen = 2;
            st.qwHigh = 1;
        }
    }
}

void vWriteTrig(Writer& w, const TrigSetup& o)
{
    // One group holds two kinds of values: st is the engine's trigger block, while the members
    // taken from o directly are the page's style, its auto trigger and the masks kept for the
    // select and single styles.
    const ST_QVXE_TRIGSET& st = o.oSetup;
    w.u("SelectedTrigMode", o.dwTrigStyle);
    w.u("SelectTrigOR", o.dwSelectTrigOR);
    w.u("SelectTrigAND", o.dwSelectTrigAND);
    w.u("SingleTrigOR", o.dwSingleTrigOR);
    w.u("SingleTrigAND", o.dwSingleTrigAND);
    w.b("AutoTrigEnabled", o.bAutoTrigEnabled);
    w.u("AutoTrigTimeout", o.dwAutoTrigTimeout);
    w.u("TrigOR", st.dwTrigOR);
    w.u("TrigAND", st.dwTrigAND);
    w.q("PulseWidth", st.qwPulseWidth);
    w.q("TrigDelay", st.qwTrigDelay);
    w.q("TrigHoldoff", st.qwTrigHoldoff);
    for (uint32_t k = 0; k < 2; ++k) {
        w.u(sKey("ChTrigOR%1", k), st.adwChTrigOR[k]);
        w.u(sKey("ChTrigAND%1", k), st.adwChTrigAND[k]);
        w.u(sKey("SelectChTrigOR%1", k), o.adwSelectChTrigOR[k]);
        w.u(sKey("SelectChTrigAND%1", k), o.adwSelectChTrigAND[k]);
        w.u(sKey("SingleChTrigOR%1", k), o.adwSingleChTrigOR[k]);
        w.u(sKey("SingleChTrigAND%1", k), o.adwSingleChTrigAND[k]);
    }
    for (uint32_t n = 0; n < QVXE_TRIG_INPUTS; ++n) {
        w.u(sKey("Flags%1", n), st.adwFlags[n]);
        w.u(sKey("ExtTrigger%1", n), st.adwExtTrigger[n]);
        // In these two keys the first digit is the level and the last one the input: level 0 of
        // input 1 is "ExtTriggerLevel01", level 1 of input 0 is "ExtTriggerLevel10".
        w.i(sKey("ExtTriggerLevel0%1", n), st.alExtLevel[n][0]);
        w.i(sKey("ExtTriggerLevel1%1", n), st.alExtLevel[n][1]);
        w.i(sKey("Threshold%1", n), st.alThreshold[n]);
    }
    for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
        w.u(sKey("PXILine%1", j), st.adwPXIFlags[j]);
}

void vReadTrig(Reader& r, TrigSetup& o)
{
    ST_QVXE_TRIGSET& st = o.oSetup;
    o.dwTrigStyle = r.u("SelectedTrigMode");
    o.dwSelectTrigOR = r.u("SelectTrigOR");
    o.dwSelectTrigAND = r.u("SelectTrigAND");
    o.dwSingleTrigOR = r.u("SingleTrigOR");
    o.dwSingleTrigAND = r.u("SingleTrigAND");
    o.bAutoTrigEnabled = r.b("AutoTrigEnabled");
    // The timeout has its fallback of 100 even when the auto trigger is off, so switching it on
    // later starts from a usable value.
    o.dwAutoTrigTimeout = r.u("AutoTrigTimeout", 100);
    st.dwTrigOR = r.u("TrigOR");
    st.dwTrigAND = r.u("TrigAND");
    st.qwPulseWidth = r.q("PulseWidth");
    st.qwTrigDelay = r.q("TrigDelay");
    st.qwTrigHoldoff = r.q("TrigHoldoff");
    for (uint32_t k = 0; k < 2; ++k) {
        st.adwChTrigOR[k] = r.u(sKey("ChTrigOR%1", k));
        st.adwChTrigAND[k] = r.u(sKey("ChTrigAND%1", k));
        o.adwSelectChTrigOR[k] = r.u(sKey("SelectChTrigOR%1", k));
        o.adwSelectChTrigAND[k] = r.u(sKey("SelectChTrigAND%1", k));
        o.adwSingleChTrigOR[k] = r.u(sKey("SingleChTrigOR%1", k));
        o.adwSingleChTrigAND[k] = r.u(sKey("SingleChTrigAND%1", k));
    }
    // The inputs are read with the same constant the writer uses. An input the file does not hold
    // gets a threshold of 1500.
    for (uint32_t n = 0; n < QVXE_TRIG_INPUTS; ++n) {
        st.adwFlags[n] = r.u(sKey("Flags%1", n));
        st.adwExtTrigger[n] = r.u(sKey("ExtTrigger%1", n));
        st.alExtLevel[n][0] = r.i(sKey("ExtTriggerLevel0%1", n));
        st.alExtLevel[n][1] = r.i(sKey("ExtTriggerLevel1%1", n));
        st.alThreshold[n] = r.i(sKey("Threshold%1", n), 1500);
    }
    for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
        st.adwPXIFlags[j] = r.u(sKey("PXILine%1", j));
}

}  // namespace

void SetupSettingGroups::vWrite(const SetupRecord& oRecord, QSettings& oFile)
{
    const ST_QVXE_MODESET& stMode = oRecord.oModeSetup;
    oFile.beginGroup(QStringLiteral("ModeSettings"));
    Writer w{oFile};
    w.u("HWMode", stMode.dwMode);
    w.u("ABADivider", stMode.dwABADivider);
    w.u("ClkMaster", stMode.dwClkMaster);
    w.u("Flags", stMode.dwFlags);
    for (uint32_t k = 0; k < QVXE_DEVMASK_WORDS; ++k)
        w.u(sKey("TriggerMasterMask%1", k), stMode.adwTrigMasterMask[k]);
    // The mode group must be closed before the lists follow, since their counts and numbered
    // groups belong at the top level.
    oFile.endGroup();

    // Each family carries its own count because the lists of the record may differ in length.
    // Count key and group pattern are repeated in vRead and have to match there.
    vWriteList(oFile, "NrTimestampSet", "TimestampSettings%1", oRecord.voTimestampSetups, vWriteTimestamp);
    vWriteList(oFile, "NrChMaskSet", "ChMaskSettings%1", oRecord.voChMaskSetups, vWriteChMask);
    vWriteList(oFile, "NrClkSet", "ClkSettings%1", oRecord.voClkSetups, vWriteClk);
    vWriteList(oFile, "NrTrigSet", "TrigSettings%1", oRecord.voTrigSetups, vWriteTrig);
    vWriteList(oFile, "NrMemSet", "MemSettings%1", oRecord.voMemSetups, vWriteMem);
    vWriteList(oFile, "NrPulseGenSet", "PulseGenSettings%1", oRecord.voPulseGenSetups, vWritePulseGen);
}

void SetupSettingGroups::vRead(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    // The mode block is built apart from the record and handed over whole, so nothing of an
    // earlier mode block remains in fields the file does not set.
    ST_QVXE_MODESET stMode{};
    oFile.beginGroup(QStringLiteral("ModeSettings"));
    Reader r{oFile};
    stMode.dwMode = r.u("HWMode");
    stMode.dwABADivider = r.u("ABADivider");
    stMode.dwClkMaster = r.u("ClkMaster");
    stMode.dwFlags = r.u("Flags");
    for (uint32_t k = 0; k < QVXE_DEVMASK_WORDS; ++k)
        stMode.adwTrigMasterMask[k] = r.u(sKey("TriggerMasterMask%1", k));
    oFile.endGroup();
    oRecord.vSetModeSetup(stMode);

    // With a fallback of 0 a missing count leaves the list empty, and the record's lookups then
    // return zeros for every card.
    vReadList(oFile, "NrTimestampSet", "TimestampSettings%1", 0, oRecord.voTimestampSetups, vReadTimestamp);
    vReadList(oFile, "NrChMaskSet", "ChMaskSettings%1", 0, oRecord.voChMaskSetups, vReadChMask);
    vReadList(oFile, "NrClkSet", "ClkSettings%1", 0, oRecord.voClkSetups, vReadClk);
    vReadList(oFile, "NrTrigSet", "TrigSettings%1", 0, oRecord.voTrigSetups, vReadTrig);
    vReadList(oFile, "NrMemSet", "MemSettings%1", 0, oRecord.voMemSetups, vReadMem);
    // Files from before the pulse generators were stored read as four
    // generators of defaults.
    vReadList(oFile, "NrPulseGenSet", "PulseGenSettings%1", 4, oRecord.voPulseGenSetups, vReadPulseGen);
}
