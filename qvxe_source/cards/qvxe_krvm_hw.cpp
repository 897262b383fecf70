// SPDX-License-Identifier: GPL-3.0-or-later
// CKrvmHardware: construction. The constructor reads the card in a fixed
// order and turns the registers into the engine's information structures.
// Its reads ignore their results: a register the card does not support
// leaves its target at 0.
#include "qvxe_krvm_hw.h"

#include <cstring>
#include <vector>

#include "qvxe_hwthread_base.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

// Opens one card through its driver handle and works out what it is, how many channels and lines
// it has and which ranges, modes, triggers and clocks it offers. Identity comes first, because the
// layout, channel counts and every later step branch on the function type, feature bits and
// versions it stores; the trigger and clock steps also need the line layout and sync flag.
// Register reads go through two small helpers that turn a failed read into 0, and the results
// collect in member structures. The transfer thread starts after these are filled, and destruction
// asks it to exit before closing handles. The counter below is shared by all objects of the class.
uint32_t CKrvmHardware::s_dwSyncHandles = 0;

namespace {

// OR / AND mode availability registers of the trigger inputs, one pair per
// input in table order; multi-purpose trigger lines take the next free pair.
constexpr uint32_t g_aadwTrigModePairs[][2] = {
    {KRV_TRIG_EXT0_AVAILMODESOR, KRV_TRIG_EXT0_AVAILMODESAND},
    {KRV_TRIG_EXT1_AVAILMODESOR, KRV_TRIG_EXT1_AVAILMODESAND},
    {KRV_TRIG_EXT2_AVAILMODESOR, KRV_TRIG_EXT2_AVAILMODESAND},
    {KRV_TRIG_EXT3_AVAILMODESOR, KRV_TRIG_EXT3_AVAILMODESAND},
    {KRV_TRIG_EXT4_AVAILMODESOR, KRV_TRIG_EXT4_AVAILMODESAND},
};
// Both users of the table compare against this count before they index it, so an input beyond the
// fifth pair keeps its OR and AND masks as they were instead of reading past the end.
constexpr uint32_t g_dwTrigModePairs = sizeof(g_aadwTrigModePairs) / sizeof(g_aadwTrigModePairs[0]);

// Capability flags of a clock input from its KRV_CLOCK_READFEATURES word.
uint32_t dwClockInputFlags(uint32_t dwRaw)
{
    // The numeric flags are tested again in vReadClkInfo: 0x80 makes it read the threshold range,
    // 0x100 the delay range and 0x200 the available edges. Changing a value here means changing
    // those tests too.
    uint32_t dwFlags = 0;
    // Both bits are required because the flag stands for a choice: an input that supports just
    // termination or just high impedance has nothing to switch and does not get it.
    if ((dwRaw & (KRVM_CKFEAT_TERM | KRVM_CKFEAT_HIGHIMP)) == (KRVM_CKFEAT_TERM | KRVM_CKFEAT_HIGHIMP))
        dwFlags |= QVXE_CLKFLAG_TERM;
    if (dwRaw & KRVM_CKFEAT_PROGTHRESHOLD)
        dwFlags |= 0x80;
    if (dwRaw & KRVM_CKFEAT_PROGDELAY)
        dwFlags |= 0x100;
    if (dwRaw & KRVM_CKFEAT_PROGEDGE)
        dwFlags |= 0x200;
    if (dwRaw & KRVM_CKFEAT_DCCOUPLING)
        dwFlags |= 0x400;
    if (dwRaw & KRVM_CKFEAT_ACCOUPLING)
        dwFlags |= 0x800;
    return dwFlags;
}

}  // namespace

// The order of the steps is a dependency chain. vReadLayout sets the sync bit that vReadClkInfo
// tests and the line layout that vReadTrigInfo walks; vReadChannelCounts sets the counts from
// which the trigger masks and setup arrays are built. Moving a step ahead of the one that feeds it
// would make it work on values not yet filled in.
CKrvmHardware::CKrvmHardware(int32_t lDeviceIndex, krvm_drv_handle hCard,
                             QVXESettings* poSettings, QVXEHwDataSink* poData)
    : CHWBase(lDeviceIndex, poSettings, poData), m_hCard(hCard), m_hCommand(hCard)
{
    vReadIdentity();
    vReadLayout();
    vReadChannelCounts();
    vReadModeInfo();
    if (m_dwFncType == KRVM_TYPE_AI)
        vReadAIInfo();
    if (m_dwFncType == KRVM_TYPE_AO)
        vReadAOInfo();
    if (m_dwFncType == KRVM_TYPE_DI || m_dwFncType == KRVM_TYPE_DIO)
        vReadDIInfo();
    // A digital I/O card passes both this test and the one before it, so it gets input and output
    // information; the other function types match one branch at most.
    if (m_dwFncType == KRVM_TYPE_DO || m_dwFncType == KRVM_TYPE_DIO)
        dwUpdateDOInfo();
    vReadTrigInfo();
    vReadClkInfo();
    vReadMemInfo();

    // Per-channel setup arrays: digital setups are one per group of lines.
    const uint32_t dwGroup = m_stHwInfo.wDigSyncGroup;
    // With 32 input lines in groups of 16 this gives 2 setups. No lines give 0, and lines with a
    // group size of 0 still get one setup, which also keeps the division from a zero divisor.
    const uint32_t dwDIGroups =
        m_stHwInfo.wDISync == 0 ? 0 : (dwGroup != 0 ? m_stHwInfo.wDISync / dwGroup : 1);
    const uint32_t dwDOGroups =
        m_stHwInfo.wDOSync == 0 ? 0 : (dwGroup != 0 ? m_stHwInfo.wDOSync / dwGroup : 1);
    vCreateChannelArrays(m_stHwInfo.wAISync, m_stHwInfo.wAOSync, dwDIGroups, dwDOGroups);

    // The default setup takes its sample rate from the clock limits, so they
    // are computed once before it (they follow the enabled channels after).
    dwUpdateClkInfo();
    vSetDefaultSetup();
    dwUpdateClkInfo();
    dwUpdateMemInfo();
    dwUpdateTimestampInfo();

    // Every read above was allowed to fail; none of them may be left as the
    // card's pending driver error for the first setup write to find.
    krvm_dwGetErrorInfo(m_hCard, nullptr, nullptr, nullptr);

    // The thread receives this object, so it is started after the information structures and the
    // default setup exist; started earlier, it could meet half-filled members.
    bStartThread(poNewKrvmThread(this));
    vRegisterDriverSettings();
}

CKrvmHardware::~CKrvmHardware()
{
    // The transfer thread may still use the handles: end it first.
    if (QVXEHwThreadBase* poThread = poGetThread())
        poThread->vRequestExit();
    // The sync handle belongs to this object when it is set, so it is closed here and taken off
    // the class-wide count. The test for a count above 0 keeps the unsigned counter from wrapping
    // to its maximum.
    if (m_hSync != nullptr) {
        krvm_vClose(m_hSync);
        m_hSync = nullptr;
        if (s_dwSyncHandles > 0)
            --s_dwSyncHandles;
    }
    if (m_hCard != nullptr) {
        krvm_vClose(m_hCard);
        m_hCard = nullptr;
    }
    // This handle is cleared but not closed: the constructor made it a copy of the card handle,
    // which has just been closed, and a second close would hit the same handle again.
    m_hCommand = nullptr;
}

// ---- register access helpers ----

uint32_t CKrvmHardware::dwReadReg(uint32_t dwRegister) const
{
    // The zero start value is what callers see for an unsupported register, and they build on it:
    // a path, range or filter count of 0 skips its loop, and a feature word of 0 sets no flag. The
    // cast keeps the bit pattern, so masks with the top bit set survive.
    int32_t lValue = 0;
    krvm_dwGetParam_i32(m_hCard, dwRegister, &lValue);
    return static_cast<uint32_t>(lValue);
}

uint64_t CKrvmHardware::qwReadReg64(uint32_t dwRegister) const
{
    // Memory size, maximum clock rates and trigger delays are read through this variant, because
    // they may not fit into 32 bits. It has the same fallback to 0 as dwReadReg.
    int64_t llValue = 0;
    krvm_dwGetParam_i64(m_hCard, dwRegister, &llValue);
    return static_cast<uint64_t>(llValue);
}

uint32_t CKrvmHardware::dwTakeDriverError(krvm_drv_handle hDevice)
{
    // The buffer starts out zeroed and its last character is forced to zero afterwards, so the
    // text handed on is terminated even when the driver reports nothing or fills the whole buffer.
    char szText[KRVM_ERRORTEXT_LEN] = {};
    krvm_dwGetErrorInfo(hDevice, nullptr, nullptr, szText);
    szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
    return dwSetDriverError(szText);
}

void CKrvmHardware::vComputeChannelSummary()
{
    // The enabled channels are gathered into one 64-bit mask and then split by module. With two
    // modules of 4 channels and a mask of 0xF3, module 0 gets 0x3 and module 1 gets 0xF, so the
    // counts are 2 and 4, the maximum is 4 and the total 6. An unknown function type keeps the
    // mask at 0 and ends with no channels.
    uint64_t qwMask = 0;
    switch (m_dwFncType) {
    case KRVM_TYPE_AI:
        // Analog channels use the first mask word alone, which covers channels 0 to 31; the
        // digital cases join two words to reach 64 lines.
        qwMask = m_stChMaskSet.adwSetAIMask[0];
        break;
    case KRVM_TYPE_AO:
        qwMask = m_stChMaskSet.adwSetAOMask[0];
        break;
    case KRVM_TYPE_DI:
    case KRVM_TYPE_DIO:
        qwMask = qwJoinHL(m_stChMaskSet.adwSetDIMask[1], m_stChMaskSet.adwSetDIMask[0]);
        // A digital I/O card runs either its inputs or its outputs.
        if (qwMask == 0 && m_dwFncType == KRVM_TYPE_DIO)
            qwMask = qwJoinHL(m_stChMaskSet.adwSetDOMask[1], m_stChMaskSet.adwSetDOMask[0]);
        break;
    case KRVM_TYPE_DO:
        qwMask = qwJoinHL(m_stChMaskSet.adwSetDOMask[1], m_stChMaskSet.adwSetDOMask[0]);
        break;
    default:
        break;
    }
    const uint32_t dwPer = m_stHwInfo.dwChPerModule;
    // Shifting a 64-bit value by 64 is undefined in C++, so a width of 64 or more takes the
    // all-ones mask directly. A width of 0 does the same, which leaves every enabled channel in
    // module 0 instead of dropping them.
    const uint64_t qwModule = (dwPer == 0 || dwPer >= 64) ? ~0ull : ((1ull << dwPer) - 1);
    m_aqwModuleMask[0] = qwMask & qwModule;
    m_aqwModuleMask[1] = (m_stHwInfo.dwModules == 2 && dwPer > 0 && dwPer < 64)
                          ? (qwMask >> dwPer) & qwModule
                          : 0;
    const uint32_t dwCount0 = static_cast<uint32_t>(__builtin_popcountll(m_aqwModuleMask[0]));
    const uint32_t dwCount1 = static_cast<uint32_t>(__builtin_popcountll(m_aqwModuleMask[1]));
    m_dwMaxModuleCh = dwCount0 > dwCount1 ? dwCount0 : dwCount1;
    m_dwTotalCh = dwCount0 + dwCount1;
    m_bDigitalCh = bDigitalFunction();
}

uint32_t CKrvmHardware::dwFrameBits() const
{
    // A digital channel takes one bit per sample. Analog samples are rounded up to whole bytes
    // first: 14 bits become 16, so 4 channels make a 64-bit frame, while 8-bit samples on 4
    // channels make 32 bits. A resolution of 0 counts as 16 bits.
    if (bDigitalFunction())
        return m_dwTotalCh;
    const uint32_t dwBits = m_dwAnalogResolution == 0 ? 16 : m_dwAnalogResolution;
    return ((dwBits + 7) / 8) * 8 * m_dwTotalCh;
}

// ---- construction steps ----

void CKrvmHardware::vReadIdentity()
{
    ST_QVXE_HWINFO& st = m_stHwInfo;
    st.dwType = dwReadReg(KRV_PCITYP);
    st.dwSerialNumber = dwReadReg(KRV_PCISERIALNO);
    m_dwFeatures = dwReadReg(KRV_PCIFEATURES);
    m_dwFncType = dwReadReg(KRV_FNCTYPE);
    st.dwModules = dwReadReg(KRV_ZELMAINST_MODULES);
    st.dwChPerModule = dwReadReg(KRV_ZELMAINST_CHPERMODULE);
    m_dwBitsPerSample = dwReadReg(KRV_ZELMAINST_BITSPERSAMPLE);
    m_dwChMuxInfo = dwReadReg(KRV_CHANNELMUXINFO);
    m_qwMemBytes = qwReadReg64(KRV_PCIMEMSIZE);
    m_dwBytesPerSample = dwReadReg(KRV_ZELMAINST_BYTESPERSAMPLE);
    st.dwLibVersion = dwReadReg(KRV_GETDRVVERSION);
    st.dwKernelVersion = dwReadReg(KRV_GETKERNELVERSION);
    st.adwVersion[0] = dwReadReg(KRV_PCIVERSION);
    st.adwVersion[1] = dwReadReg(KRV_PCIMODULEVERSION);
    // The version of the second module is asked for on two-module cards alone; on others the entry
    // stays untouched, and the later entries keep their fixed places.
    if (st.dwModules == 2)
        st.adwVersion[2] = dwReadReg(KRV_PCIMODULEBVERSION);
    st.adwVersion[3] = dwReadReg(KRV_PCIEXTVERSION);
    st.adwVersion[4] = dwReadReg(KRV_PCIDATE);
    const uint32_t dwExtFeatures = dwReadReg(KRV_PCIEXTFEATURES);

    // Firmware versions: config, clock, power, golden, active.
    const uint32_t dwSer = dwSeries();
    // The slots are fixed by meaning, not packed: 5 config, 6 clock, 7 power, 8 golden and 9
    // active. A series fills those it reads and leaves the rest, so a reader can use an index
    // without knowing the series. vReadClkInfo relies on this when it tests entry 9.
    if (dwSer == 7 || dwSer == 8 || dwSer == 10) {
        st.adwVersion[7] = dwReadReg(KRVM_FW_POWER);
        st.adwVersion[8] = dwReadReg(KRVM_FW_CTRL_GOLDEN);
        st.adwVersion[9] = dwReadReg(KRVM_FW_CTRL_ACTIVE);
    } else if (dwSer == 9) {
        st.adwVersion[8] = dwReadReg(KRVM_FW_CTRL_GOLDEN);
        st.adwVersion[9] = dwReadReg(KRVM_FW_CTRL_ACTIVE);
    } else if (dwSer == 5 || dwSer == 6) {
        st.adwVersion[6] = dwReadReg(KRVM_FW_CLOCK);
    } else if (dwSer == 3 || dwSer == 4) {
        st.adwVersion[5] = dwReadReg(KRVM_FW_CONFIG);
        st.adwVersion[6] = dwReadReg(KRVM_FW_CLOCK);
    }

    if (dwSer >= 7 && dwSer <= 10) {
        // One register carries three values of a byte each, lowest byte first: 0x030201 is stored
        // as 1, 2, 3. The older series have one value, kept in the top four bits of the feature
        // word, so 0x40000000 gives 4.
        const uint32_t dwMod = dwReadReg(KRVM_CUSTOMMOD);
        m_adwCustomMod[0] = dwMod & 0xFFu;
        m_adwCustomMod[1] = (dwMod >> 8) & 0xFFu;
        m_adwCustomMod[2] = (dwMod >> 16) & 0xFFu;
    } else if (dwSer >= 3 && dwSer <= 6) {
        m_adwCustomMod[0] = m_dwFeatures >> 28;
    }

    st.dwFeatures = m_dwFeatures;
    st.dwExtFeatures = dwExtFeatures;
    // The division counts in units of 1048576 bytes and drops a remainder: 0x80000000 bytes give
    // 2048. The exact size stays in m_qwMemBytes for vReadMemInfo.
    st.dwMemoryMB = static_cast<uint32_t>(m_qwMemBytes / 0x100000);
    // Resolution and sample width start out equal. vReadAIInfo separates them when the card is set
    // to convert 16-bit samples to 14 bits, so code that needs the storage width should not take
    // it from here.
    m_dwAnalogResolution = m_dwBitsPerSample;
}

void CKrvmHardware::vReadLayout()
{
    // Timestamp width and the multi-purpose lines X0, X1, ... by series.
    const uint32_t dwFam = dwFamily();
    // The first-line number is the place of X0 in the trigger table: with 2 lines starting at 1,
    // X0 and X1 use entries 1 and 2, and entry 0 is left to an external input. vReadTrigInfo
    // depends on these values, and a series not listed here leaves them as they were.
    switch (dwSeries()) {
    case 3:
    case 4:
        m_wBytesPerTimestamp = 8;
        break;
    case 5:
    case 6:
        m_wBytesPerTimestamp = 8;
        m_dwMPLines = 2;
        m_dwFirstMPLine = 1;
        break;
    case 7:
    case 8:
        m_wBytesPerTimestamp = 16;
        m_dwMPLines = (dwFam == 0x44 && bFeature(0x40000)) ? 11 : 3;
        m_dwFirstMPLine = dwFam == 0x77 ? 1 : 2;
        break;
    case 9:
        m_wBytesPerTimestamp = 16;
        m_dwMPLines = bWideDigital() ? (bFeature(0x8000) ? 12 : 20) : 4;
        m_dwFirstMPLine = dwFam == 0x75 ? 0 : 1;
        break;
    case 10:
        m_wBytesPerTimestamp = 16;
        m_dwMPLines = 4;
        m_dwFirstMPLine = 1;
        break;
    default:
        break;
    }

    // The kind is assigned as a whole here and the sync bit is added to it further down. Assigning
    // it after that step would wipe the bit, and vReadClkInfo would then read the wrong minimum
    // clock register for a sync carrier.
    switch (m_dwFncType) {
    case KRVM_TYPE_AI: m_dwKind = 0x10002; break;
    case KRVM_TYPE_AO: m_dwKind = 0x20002; break;
    case KRVM_TYPE_DI: m_dwKind = 0x50002; break;
    case KRVM_TYPE_DO: m_dwKind = 0x40002; break;
    case KRVM_TYPE_DIO: m_dwKind = 0x30002; break;
    default: m_dwKind = QVXE_CARDGEN_CURRENT; break;
    }

    uint32_t& dwFlags = m_stHwInfo.dwFlags;
    if (bSyncCarrier()) {
        dwFlags |= QVXE_HWFLAG_SYNC;
        m_dwKind |= KIND_KELSYNC;
    }
    if (bFeature(0x8))
        dwFlags |= QVXE_HWFLAG_TIMESTAMP;
    if (m_stHwInfo.dwSerialNumber > 99999)
        dwFlags |= QVXE_HWFLAG_DEMOCARD;
    if (dwFam == 0x63)
        dwFlags |= HWFLAG_FAMILY63;
    m_stHwInfo.dwChMuxInfo = m_dwChMuxInfo;
}

void CKrvmHardware::vReadChannelCounts()
{
    ST_QVXE_HWINFO& st = m_stHwInfo;
    // Channels over all modules, for example 2 modules of 4 give 8. If either register read
    // failed, the product is 0 and the card shows no channels.
    const uint32_t dwN = st.dwModules * st.dwChPerModule;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint32_t dwMod = dwModel();
    // Width of a digital group that rides in the spare bits of an analog sample.
    const uint32_t dwSpareBits = m_dwBitsPerSample < 16 ? 16 - m_dwBitsPerSample : 0;
    uint32_t dwGrouping = 0;

    switch (m_dwFncType) {
    case KRVM_TYPE_AI: {
        // These two models report a single analog channel and 16 digital inputs whatever the
        // module registers say, and they leave before the digital option is looked at.
        if (dwMod == 0x4028 || dwMod == 0x4038) {
            st.wAISync = 1;
            st.wDISync = 16;
            break;
        }
        st.wAISync = dwN;
        if (!bFeature(0x4))
            break;
        uint32_t dwDI = 0;
        switch (dwMod) {
        case 0x4911: case 0x4912: case 0x4931: case 0x4932:
        case 0x4960: case 0x4961: case 0x4963: case 0x4964:
            dwDI = 4 * dwN;
            m_dwDigitalWidth = 2;
            break;
        default:
            if (dwSer == 9 && bWideDigital()) {
                dwDI = bFeature(0x8000) ? 8 : 16;
                m_dwDigitalWidth = 1;
            } else if (dwSer == 9) {
                // The lines X1 to X3 that can be digital inputs.
                for (uint32_t i = 1; i <= 3; ++i)
                    if (dwReadReg(KRVM_X0_AVAILMODES + i) & KRVM_XMODE_DIGIN)
                        ++dwDI;
                m_dwDigitalWidth = 1;
            } else if (dwSer == 5 || dwSer == 6) {
                dwDI = 2;
                m_dwDigitalWidth = 1;
            } else if (dwSer == 7 || dwSer == 8) {
                if (dwFam == 0x44 && bFeature(0x40000)) {
                    dwDI = 8;
                    m_dwDigitalWidth = dwN == 4 ? 2 : 4;
                } else if (dwFam == 0x44) {
                    dwDI = 3;
                    m_dwDigitalWidth = dwN == 4 ? 1 : 2;
                } else {
                    dwDI = dwN == 4 ? 3 : dwN;
                    m_dwDigitalWidth = 1;
                }
            } else if (dwSer == 10) {
                dwDI = 4;
                // Groups of one line give each of the 4 inputs a setup of its own. The other
                // analog input branches leave the grouping at 0, which makes their inputs share
                // one setup.
                dwGrouping = 1;
                m_dwDigitalWidth = 1;
            } else {
                m_dwDigitalWidth = dwSpareBits;
                dwDI = dwN * dwSpareBits;
            }
            break;
        }
        st.wDISync = dwDI;
        break;
    }
    case KRVM_TYPE_AO: {
        st.wAOSync = dwN;
        if (!bFeature(0x4))
            break;
        uint32_t dwDO = 0;
        if (dwSer == 9) {
            dwDO = bWideDigital() ? 16 : 4;
            m_dwDigitalWidth = 1;
        } else if (dwSer == 10) {
            dwDO = 4;
            m_dwDigitalWidth = 1;
        } else if (dwSer == 7 || dwSer == 8) {
            dwDO = 3;
            m_dwDigitalWidth = 1;
        } else {
            m_dwDigitalWidth = dwSpareBits;
            dwDO = dwN * dwSpareBits;
        }
        st.wDOSync = dwDO;
        // The group is as wide as the number of outputs, so the digital outputs of an analog
        // output card share a single setup.
        dwGrouping = dwDO;
        break;
    }
    case KRVM_TYPE_DI:
        dwGrouping = dwReadReg(KRV_READCHGROUPING);
        st.wDISync = dwN;
        break;
    case KRVM_TYPE_DO:
        dwGrouping = dwReadReg(KRV_READCHGROUPING);
        st.wDOSync = dwN;
        break;
    case KRVM_TYPE_DIO:
        dwGrouping = dwReadReg(KRV_READCHGROUPING);
        st.wDISync = dwN;
        st.wDOSync = dwN;
        break;
    default:
        // An unknown card function gets no channels.
        break;
    }
    // Without a grouping value, all synchronous inputs form one group: 16 inputs give a group of
    // 16 and the constructor creates one setup. For a pure output card the input count is 0, so
    // the group stays 0 and the constructor falls back to one output setup.
    st.wDigSyncGroup = dwGrouping != 0 ? dwGrouping : st.wDISync;
}

void CKrvmHardware::vReadModeInfo()
{
    ST_QVXE_MODEINFO& st = m_stModeInfo;
    st.dwAvailModes = dwReadReg(KRV_AVAILCARDMODES);
    st.dwFlags = QVXE_MODEFLAG_ORTRIGSYNC | QVXE_MODEFLAG_ANDTRIGSYNC;
    if (bFeature(0x200))
        st.dwFlags |= (dwFamily() == 0x60 && (m_dwFeatures >> 28) == 4) ? 0x8 : 0x4;
    st.dwModeInfo1 = dwReadReg(KRV_AVAILABADIVIDER_MIN);
    st.dwMaxABADivider = dwReadReg(KRV_AVAILABADIVIDER_MAX);
    st.dwModeInfo2 = dwReadReg(KRV_AVAILABADIVIDER_STEP);
    // The command mask is built from parts. Feature bit 0x8, the one that also marks timestamp
    // support, adds 0x10000. A sync carrier gets 0x1E0000, which contains the 0x60000 of the other
    // cards plus two more bits.
    uint32_t dwCommands = bFeature(0x8) ? 0x103FF : 0x3FF;
    if (m_stHwInfo.dwExtFeatures & 0x8)
        dwCommands |= QVXE_CMD_FORCEPULSEGEN;
    dwCommands |= bSyncCarrier() ? 0x1E0000 : 0x60000;
    st.dwAvailCommands = dwCommands;
}

void CKrvmHardware::vReadAIInfo()
{
    ST_QVXE_AIINFO& st = m_stAIInfo;
    const uint32_t dwSer = dwSeries();
    st.dwInputPaths = dwReadReg(KRV_READAIPATHCOUNT);
    // The reported path count is stored as it is, but the loop is limited to the size of the
    // table. The range count below is handled the same way, so readers of either count must apply
    // the table limit themselves.
    const uint32_t dwPaths = st.dwInputPaths < QVXE_AI_PATHS ? st.dwInputPaths : QVXE_AI_PATHS;
    for (uint32_t p = 0; p < dwPaths; ++p) {
        // The path is selected first, because the feature, range and offset registers read below
        // are meant for the path selected at that moment. The selection is not put back, so the
        // last path read remains the selected one.
        krvm_dwSetParam_i32(m_hCard, KRV_READAIPATH, static_cast<int32_t>(p));
        ST_QVXE_AIPATHINFO& stPath = st.astPath[p];
        stPath.dwFlags = dwReadReg(KRV_READAIFEATURES);
        stPath.dwIRangeCount = dwReadReg(KRV_READIRCOUNT);
        const uint32_t dwRanges =
            stPath.dwIRangeCount < QVXE_AI_RANGES ? stPath.dwIRangeCount : QVXE_AI_RANGES;
        for (uint32_t j = 0; j < dwRanges; ++j) {
            stPath.alIRangeMin[j] = lReadReg(KRV_READRANGEMIN0 + j);
            stPath.alIRangeMax[j] = lReadReg(KRV_READRANGEMAX0 + j);
            const int32_t lOffsMin = lReadReg(KRV_READOFFSMIN0 + j);
            const int32_t lOffsMax = lReadReg(KRV_READOFFSMAX0 + j);
            const int32_t lRangeMax = stPath.alIRangeMax[j];
            // Offsets are kept in microvolts: percent of the range or millivolts.
            if (stPath.dwFlags & KRVM_AI_OFFSPERCENT) {
                // One percent of a range given in millivolts is the range times 10 in microvolts.
                // A 1000 mV range with limits of -100 and 100 percent gives -1000000 and 1000000
                // with a step of 10000.
                stPath.alOffsetMin[j] = lOffsMin * lRangeMax * 10;
                stPath.alOffsetMax[j] = lOffsMax * lRangeMax * 10;
                stPath.alOffsetStep[j] = lRangeMax * 10;
            } else if (stPath.dwFlags & KRVM_AI_OFFSMV) {
                stPath.alOffsetMin[j] = lOffsMin * 1000;
                stPath.alOffsetMax[j] = lOffsMax * 1000;
                stPath.alOffsetStep[j] = 1000;
            } else {
                stPath.alOffsetMin[j] = lOffsMin;
                stPath.alOffsetMax[j] = lOffsMax;
                stPath.alOffsetStep[j] = 1;
            }
        }
    }

    // Filter frequencies: word 0 of the card words is the count, five follow.
    const uint32_t dwFilters = dwReadReg(KRV_READNUMFILTERS);
    // The count is stored even when it is above five, while the list ends after five entries. A
    // reader must not take the count as the number of valid words that follow.
    st.adwCardWord[0] = dwFilters;
    for (uint32_t i = 0; i < dwFilters && i < 5; ++i)
        st.adwCardWord[1 + i] = dwReadReg(KRV_FILTERFREQUENCY0 + i);
    m_dwMaxADCValue = dwReadReg(KRV_ZELMAINST_MAXADCVALUE);
    st.dwIResolution = m_dwBitsPerSample;
    st.dwMaxADCValue = m_dwMaxADCValue;

    st.dwAvailTrigModesOR = dwReadReg(KRV_TRIG_CH_AVAILMODESOR);
    st.dwAvailTrigModesAND = dwReadReg(KRV_TRIG_CH_AVAILMODESAND);
    st.dwTrLevelCount = 2 * dwReadReg(KRV_READTRGLVLCOUNT);
    if (st.astPath[0].dwFlags & KRVM_AI_INDIVPULSEWIDTH) {
        st.dwMinIndivPulseWidth = 2;
        st.qwMaxIndivPulseWidth = qwReadReg64(KRV_TRIG_CH_AVAILPULSEWIDTH);
    }

    if (bFeature(0x4)) {
        // Digital inputs carried by the analog samples.
        m_stDIInfo.dwIRangeCount = 1;
        m_stDIInfo.alIRangeMin[0] = 0;
        m_stDIInfo.alIRangeMax[0] = 3000;
        if (dwFamily() == 0x49)
            st.astPath[0].dwFlags |= 0x10000000;
        if (dwSer == 10) {
            m_stDIInfo.dwFlags = 0x31;
            m_stDIInfo.adwCardWord[0] = 50;  // input impedance
        }
    }
    if (dwSer == 9 || dwSer == 3 || dwSer == 4)
        st.astPath[0].dwFlags |= 0x20000000;

    const uint32_t dwConversion = dwReadReg(KRV_AVAILDATACONVERSION);
    if (dwConversion & 0x380) {
        m_stModeInfo.dwFlags |= 0x10;
        m_stModeInfo.dwModeInfo3 |= 0x33;
    }
    // Two things are told apart here: the first test says the card can convert, the second that
    // the conversion is switched on now. Only then do resolution and sample width change to 14 and
    // 16. vReadChannelCounts has already run, so the digital width it derived from the former
    // sample width is not affected.
    if (dwConversion & KRVM_DC_16BIT_TO_14BIT) {
        m_stModeInfo.dwFlags |= 0x20;
        if (dwReadReg(KRV_DATACONVERSION) == KRVM_DC_16BIT_TO_14BIT) {
            m_dwAnalogResolution = 14;
            m_dwBitsPerSample = 16;
        }
    }
    if (dwReadReg(KRV_AVAILAVRGMODES) & 0x3)
        st.astPath[0].dwFlags |= 0xC0000000;
}

void CKrvmHardware::vReadAOInfo()
{
    ST_QVXE_AOINFO& st = m_stAOInfo;
    const uint32_t dwSer = dwSeries();
    st.dwOutputStep = 1;
    st.dwCardWord2 = m_dwBitsPerSample;  // the DAC resolution
    st.dwAOFlags = dwReadReg(KRV_READAOFEATURES);
    if (st.dwAOFlags & KRVM_AO_PROGFILTER) {
        st.dwFilterCount = dwReadReg(KRV_READNUMFILTERS);
        for (uint32_t i = 0; i < st.dwFilterCount && i < 5; ++i)
            st.adwCardWord1[i] = dwReadReg(KRV_FILTERFREQUENCY0 + i);
    }
    if (st.dwAOFlags & KRVM_AO_PROGSTOPLEVEL)
        st.dwAvailStopLevels = dwReadReg(KRV_AVAILSTOPLEVEL) & ~KRVM_STOPLVL_CUSTOM;
    if (st.dwAOFlags & KRVM_AO_PROGOFFSET)
        st.dwOffsetStep = 1;
    if (st.dwAOFlags & KRVM_AO_ENABLEOUT) {
        const uint32_t dwEnable = dwReadReg(KRV_AVAILENABLEOUT) & 0x3;
        // Bit 0 is set in every case, the two register bits move up by one, and bit 3 is added
        // when both are present. Register values 0, 1, 2 and 3 therefore give 1, 3, 5 and 15.
        st.dwAvailEnableModes = dwEnable * 2 + 1 + (dwEnable == 0x3 ? 8 : 0);
    }
    dwUpdateAOInfo();

    if (bFeature(0x4)) {
        m_stDOInfo.lMinOutputLow = 0;
        m_stDOInfo.lMaxOutputLow = 0;
        m_stDOInfo.lMinOutputHigh = 3300;
        m_stDOInfo.lMaxOutputHigh = 3300;
        m_stDOInfo.dwOutputStep = 3300;
    }
    // The conversion bits of both branches move up by 24 places, so 0x1 becomes 0x1000000 and 0x10
    // becomes 0x10000000. In series 3 and 4 the register is read from version 18 on, taken from
    // the low 16 bits of the version word.
    if ((dwSer == 3 || dwSer == 4) && (m_stHwInfo.adwVersion[0] & 0xFFFFu) >= 18) {
        const uint32_t dwConversion = dwReadReg(KRV_AVAILDATACONVERSION);
        if (dwConversion & 0x1)
            st.dwAOFlags |= 0x1000000;
        if (dwConversion & 0x2)
            st.dwAOFlags |= 0x2000000;
    } else if (dwSer >= 7 && dwSer <= 10) {
        const uint32_t dwConversion = dwReadReg(KRV_AVAILDATACONVERSION);
        if (dwConversion & 0x4)
            st.dwAOFlags |= 0x4000000;
        if (dwConversion & 0x8)
            st.dwAOFlags |= 0x8000000;
        if (dwConversion & 0x10)
            st.dwAOFlags |= 0x10000000;
    }
}

void CKrvmHardware::vReadDIInfo()
{
    ST_QVXE_DIINFO& st = m_stDIInfo;
    st.dwIRangeCount = 1;
    st.alIRangeMin[0] = 0;
    st.alIRangeMax[0] = 3000;
    st.dwFlags = dwReadReg(KRV_READDIFEATURES);
    if (st.dwFlags & KRVM_DI_PROGTHRESHOLD) {
        st.lMinThreshold = lReadReg(KRV_AVAILTHRESHOLD_MIN);
        st.lMaxThreshold = lReadReg(KRV_AVAILTHRESHOLD_MAX);
        st.lThresholdStep = lReadReg(KRV_AVAILTHRESHOLD_STEP);
    } else {
        // Equal limits describe a fixed threshold of 1500, halfway between the range limits of 0
        // and 3000. The step of 1 keeps it nonzero for code that divides by it.
        st.lMinThreshold = 1500;
        st.lMaxThreshold = 1500;
        st.lThresholdStep = 1;
    }
    switch (dwFamily()) {
    case 0x75: st.adwCardWord[0] = 110; break;
    case 0x77: st.adwCardWord[0] = 75; break;
    case 0x70: st.adwCardWord[0] = 110; break;
    default: break;
    }
}

void CKrvmHardware::vReadTrigInfo()
{
    ST_QVXE_TRIGINFO& st = m_stTrigInfo;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    st.dwAvailTrigOR = dwReadReg(KRV_TRIG_AVAILORMASK);
    st.dwAvailTrigAND = dwReadReg(KRV_TRIG_AVAILANDMASK);

    // Terminated external inputs: their impedance in ohms.
    uint32_t dwImpedance = 50;
    if (dwFam == 0x77)
        dwImpedance = 75;
    else if (dwFam > 0x77)
        dwImpedance = 50;
    else if (dwFam == 0x75 || dwFam == 0x70 || dwFam == 0x72)
        dwImpedance = 110;

    // External trigger inputs, one table line per input of the OR mask.
    uint32_t dwInputs = 0;
    // The index counts the inputs found, not the bit position, so the table has no gaps. It also
    // selects the feature register, the level registers and the mode pair of the input.
    for (uint32_t dwBit = KRV_TMASK_EXT0; dwBit <= 0x20; dwBit <<= 1) {
        if (!(st.dwAvailTrigOR & dwBit))
            continue;
        const uint32_t i = dwInputs++;
        const uint32_t dwRaw = dwReadReg(KRV_TRIG_EXT0_READFEATURES + i);
        uint32_t dwFlags = 0;
        if ((dwRaw & (KRVM_TRFEAT_TERM | KRVM_TRFEAT_HIGHIMP)) == (KRVM_TRFEAT_TERM | KRVM_TRFEAT_HIGHIMP))
            dwFlags |= 0x1;
        if ((dwRaw & (KRVM_TRFEAT_DCCOUPLING | KRVM_TRFEAT_ACCOUPLING)) ==
            (KRVM_TRFEAT_DCCOUPLING | KRVM_TRFEAT_ACCOUPLING))
            dwFlags |= 0x40;
        if (dwRaw & KRVM_TRFEAT_LEVELPROG) {
            dwFlags |= 0x80;
            // The level registers of neighbouring inputs lie five apart: input 0 reads the base
            // register and input 2 the base plus 10.
            st.alMinLevel[i] = lReadReg(KRV_TRIG_EXT_AVAIL0_MIN + 5 * i);
            st.alMaxLevel[i] = lReadReg(KRV_TRIG_EXT_AVAIL0_MAX + 5 * i);
            st.alLevelStep[i] = lReadReg(KRV_TRIG_EXT_AVAIL0_STEP + 5 * i);
        }
        if (dwRaw & KRVM_TRFEAT_PROGTHRESHOLD)
            dwFlags |= 0x10000;
        // Inputs that are not multi-purpose lines are plain trigger inputs.
        if (m_dwMPLines == 0 || i < m_dwFirstMPLine)
            dwFlags |= 0x10008018;
        if (i == 0 && (dwSer == 3 || dwSer == 4)) {
            dwFlags |= 0x2;
            if (dwFam == 0x70 || dwFam == 0x72)
                dwFlags |= 0x22002;
            else if (dwFam == 0x60 || dwFam == 0x61)
                dwFlags |= 0x20002;
        }
        if (i < g_dwTrigModePairs) {
            st.adwAvailExtModesOR[i] = dwReadReg(g_aadwTrigModePairs[i][0]);
            st.adwAvailExtModesAND[i] = dwReadReg(g_aadwTrigModePairs[i][1]);
        }
        if (dwFlags & 0x1)
            st.adwCardWord[i] = dwImpedance;
        // Flags are added, not assigned, because the loop over the multi-purpose lines below may
        // reach the same table entry and must keep what was found here.
        st.adwInputFlags[i] |= dwFlags;
    }
    // The threshold limits are read once, for input 0. Multi-purpose lines with a programmable
    // threshold copy them further down, so this has to come before that loop.
    if (st.adwInputFlags[0] & 0x10000) {
        st.alMinThreshold[0] = lReadReg(KRV_TRIG_AVAILTHRESHOLD_MIN);
        st.alMaxThreshold[0] = lReadReg(KRV_TRIG_AVAILTHRESHOLD_MAX);
        st.alThresholdStep[0] = lReadReg(KRV_TRIG_AVAILTHRESHOLD_STEP);
    }

    // Multi-purpose lines X0, X1, ... from the first line index on.
    uint32_t dwNextPair = dwInputs;
    const uint32_t dwLines = (dwSer >= 5 && dwSer <= 10) ? m_dwMPLines : 0;
    for (uint32_t i = 0; i < dwLines; ++i) {
        const uint32_t dwLine = m_dwFirstMPLine + i;
        if (dwLine >= QVXE_TRIG_INPUTS)
            break;
        const uint32_t dwModes = dwReadReg(KRVM_X0_AVAILMODES + i);
        uint32_t dwFlags = 0x20000000;
        if (dwModes & KRVM_XMODE_TRIGIN) {
            dwFlags |= 0x20008018;
            if (dwNextPair < g_dwTrigModePairs) {
                st.adwAvailExtModesOR[dwLine] = dwReadReg(g_aadwTrigModePairs[dwNextPair][0]);
                st.adwAvailExtModesAND[dwLine] = dwReadReg(g_aadwTrigModePairs[dwNextPair][1]);
                ++dwNextPair;
            }
        }
        // The line's capability flags from its KRVM_X0_AVAILMODES bits.
        for (const LineUse& stUse : s_astOutputUses)
            if (dwModes & stUse.dwMode)
                dwFlags |= stUse.dwFlag;
        if (dwModes & KRVM_XMODE_ASYNCOUT)
            dwFlags |= 0xC00000;
        // Lines that carry the optional digital inputs are not offered as
        // digital lines of their own.
        const bool bOptionLine = (dwSer == 9 && bWideDigital() && i < 4) ||
                                 (dwSer == 7 && bFeature(0x40000) && i < 3);
        if ((dwModes & (KRVM_XMODE_DIGIN | KRVM_XMODE_DIGOUT | 0x20000 | 0x40000)) && !bOptionLine)
            dwFlags |= 0x2000000;
        if ((dwSer == 7 || dwSer == 8) && dwFam == 0x77)
            dwFlags |= 0x2000;
        if (dwSer >= 7) {
            const uint32_t dwRaw = dwReadReg(KRV_X0_READFEATURES + i);
            if (dwRaw & 0x1) {
                dwFlags |= 0x1;
                st.adwCardWord[dwLine] = st.adwCardWord[0];
            }
            if (dwRaw & 0x8)
                dwFlags |= 0x40;
            if (dwRaw & 0x40) {
                dwFlags |= 0x10000;
                st.alMinThreshold[dwLine] = st.alMinThreshold[0];
                st.alMaxThreshold[dwLine] = st.alMaxThreshold[0];
                st.alThresholdStep[dwLine] = st.alThresholdStep[0];
            }
            // The mask removes the top four bits, among them the 0x20000000 that each line starts
            // with, so the flag is given only if the line has shown some real capability. The line
            // in question is X1 for series 9 and X0 for the others.
            if (i == (dwSer == 9 ? 1u : 0u) && (dwFlags & 0x0FFFFFFF) != 0)
                dwFlags |= 0x80000;
        }
        st.adwInputFlags[dwLine] |= dwFlags;
    }
    // This must be set before the call below, which puts its two lines directly behind this number
    // of entries.
    m_dwTrigLines = dwInputs + dwLines;
    vReadXIOTrigInfo();

    st.qwPulseWidthMax = qwReadReg64(KRV_TRIG_EXT_AVAILPULSEWIDTH);
    st.dwPulseWidthMin = 1;
    st.qwTrigDelayMax = qwReadReg64(KRV_TRIG_AVAILDELAY);
    st.dwTrigDelayStep = dwReadReg(KRV_TRIG_AVAILDELAY_STEP);
    st.qwTrigHoldoffMax = qwReadReg64(KRV_TRIG_AVAILHOLDOFF);
    st.dwTrigHoldoffStep = dwReadReg(KRV_TRIG_AVAILHOLDOFF_STEP);
    if (st.dwTrigHoldoffStep != 0)
        st.adwInputFlags[0] |= 0x200000;

    // Channel trigger sources: one bit per channel in both channel masks.
    auto fnChannels = [&st](uint32_t dwCount) {
        // Each mask word holds 32 channels, so channel 35 becomes bit 3 of word 1. The limit of 64
        // matches the two words and keeps larger counts from writing past them.
        for (uint32_t c = 0; c < dwCount && c < 64; ++c) {
            st.adwAvailChTrigOR[c / 32] |= 1u << (c % 32);
            st.adwAvailChTrigAND[c / 32] |= 1u << (c % 32);
        }
    };
    if (m_dwFncType == KRVM_TYPE_AI)
        fnChannels(m_stHwInfo.wAISync);
    if (m_dwFncType == KRVM_TYPE_DI || m_dwFncType == KRVM_TYPE_DIO) {
        fnChannels(m_stHwInfo.wDISync);
        const uint32_t dwModes = dwReadReg(KRV_TRIG_CH_AVAILMODES);
        // A card without channel trigger modes keeps 0. The extra 0x400 is added to an existing
        // set of modes, so it never makes triggering look available by itself.
        m_stDIInfo.dwAvailTrigModes = dwModes != 0 ? (dwModes | 0x400) : 0;
    }
}

void CKrvmHardware::vReadXIOTrigInfo()
{
    ST_QVXE_TRIGINFO& st = m_stTrigInfo;
    // XIO0 and XIO1 follow the trigger lines in the table.
    const uint32_t adwBits[2] = {KRV_TMASK_XIO0, KRV_TMASK_XIO1};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t dwLine = m_dwTrigLines + k;
        if (dwLine >= QVXE_TRIG_INPUTS)
            break;
        // Both lines share the same two mode registers, but each takes them over only if its own
        // bit is in the OR or AND mask. A line that ends with both masks empty gets no input
        // flags.
        if (st.dwAvailTrigOR & adwBits[k])
            st.adwAvailExtModesOR[dwLine] = dwReadReg(KRV_TRIG_XIO_AVAILMODESOR);
        if (st.dwAvailTrigAND & adwBits[k])
            st.adwAvailExtModesAND[dwLine] = dwReadReg(KRV_TRIG_XIO_AVAILMODESAND);
        if (st.adwAvailExtModesOR[dwLine] | st.adwAvailExtModesAND[dwLine])
            st.adwInputFlags[dwLine] |= 0x40008018;
    }
}

void CKrvmHardware::vReadClkInfo()
{
    ST_QVXE_CLKINFO& st = m_stClkInfo;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint32_t dwRaw = dwReadReg(KRV_CLOCK_READFEATURES);
    st.dwFlags = dwClockInputFlags(dwRaw) | QVXE_CLKFLAG_OUTPUTINT;
    if (dwRaw & KRVM_CKFEAT_PROGSAMPLEDELAY)
        st.dwFlags |= 0x10000;
    if (dwRaw & KRVM_CKFEAT_PROGSAMPLEEDGE)
        st.dwFlags |= 0x20000;
    st.dwFlags2 = dwClockInputFlags(dwReadReg(KRV_CLOCK_READFEATURES1));

    if (dwFam == 0x70 || dwFam == 0x72 || (dwSer >= 5 && dwSer <= 8) || dwSer == 10)
        st.dwFlags |= 0x10;
    if (dwSer == 9) {
        st.dwFlags |= 0x10;
        if (dwReadReg(KRVM_X0_AVAILMODES) & 0x8000)
            st.dwFlags |= 0x2000;
    }
    if (dwFam == 0x77)
        st.dwFlags2 |= 0x12;
    if (dwFam == 0x22 && !(m_dwKind & KIND_KELSYNC) && (m_stHwInfo.adwVersion[1] >> 16) > 9 &&
        m_stHwInfo.adwVersion[9] > 47)
        st.dwFlags |= 0x20;
    if (dwFam == 0x44)
        st.dwFlags |= 0x20;

    st.dwAvailClockModes = dwReadReg(KRV_AVAILCLOCKMODES);
    // A sync carrier has its own lower clock limit. The test uses the kind bit from vReadLayout,
    // so that step must have run.
    st.dwMinIntClock = dwReadReg((m_dwKind & KIND_KELSYNC) ? KRV_ZELMAINST_MINSYNCCLOCK
                                                           : KRV_ZELMAINST_MINADCLOCK);
    st.qwAbsMaxClock = qwReadReg64(KRV_ZELMAINST_MAXADCLOCK);
    st.dwMinExtClock = dwReadReg(KRV_ZELMAINST_MINEXTCLOCK);
    st.dwMinExtClock2 = dwReadReg(KRV_ZELMAINST_MINEXTCLOCK1);
    m_qwMaxExtClock = qwReadReg64(KRV_ZELMAINST_MAXEXTCLOCK);
    st.dwQuartz1 = dwReadReg(KRV_ZELMAINST_QUARZ);
    st.dwQuartz2 = dwReadReg(KRV_ZELMAINST_QUARZ2);
    st.dwMinRefClock = dwReadReg(KRV_ZELMAINST_MINEXTREFCLOCK);
    st.dwMaxRefClock = dwReadReg(KRV_ZELMAINST_MAXEXTREFCLOCK);

    // Divider description. The flag values are the clock panel's codes:
    // 0x4000 fixed divider of 1, 0x40 no divider, 0x8000 the ladder below.
    uint32_t* padw = st.adwClockDividers;
    // Where three words are given, they read as minimum, maximum and step: here even dividers from
    // 2 to 8190.
    if (dwSer == 3 || dwSer == 4) {
        st.dwFlags |= QVXE_CLKFLAG_DIVCONT;
        padw[0] = 2;
        padw[1] = 8190;
        padw[2] = 2;
    } else if (dwSer == 5 || dwSer == 6) {
        st.dwFlags |= QVXE_CLKFLAG_DIVLIST;
        padw[0] = 1;
    } else if (dwSer == 9) {
        st.dwFlags |= 0x4000;
        padw[0] = padw[1] = padw[2] = 1;
    } else if (dwSer == 10 && dwFam == 0x33) {
        st.dwFlags |= 0x8000;
        padw[0] = 2;
        padw[1] = 0x8000;
        padw[2] = 2;
        padw[3] = 3;
        // Each ladder start is doubled until the maximum rate lies below it
        // times 2 000 000 (at most 32 doublings: the value then exceeds 2^43).
        const uint32_t adwStart[3] = {3200, 2500, 2000};
        for (uint32_t k = 0; k < 3; ++k) {
            uint64_t qwValue = adwStart[k];
            // With a maximum rate of 10000000000, 3200 is doubled once to 6400, 2500 twice to
            // 10000 and 2000 twice to 8000. Equality doubles once more, which is why 5000 does not
            // stop. If the maximum rate could not be read and is 0, the start values stay as they
            // are.
            for (uint32_t n = 0; n < 32 && st.qwAbsMaxClock >= qwValue * 2000000; ++n)
                qwValue *= 2;
            padw[4 + k] = static_cast<uint32_t>(qwValue);
        }
    } else if ((dwSer == 10 && dwFam == 0x63) ||
               ((dwSer == 7 || dwSer == 8) && (dwFam == 0x44 || dwFam == 0x22 || dwFam == 0x23))) {
        st.dwFlags |= 0x40;
        padw[0] = 2;
        padw[1] = 0x80000000u;
        padw[2] = 2;
    }

    if (st.dwFlags & 0x80) {
        st.alThresholdRange[0] = lReadReg(KRV_CLOCK_AVAILTHRESHOLD_MIN);
        st.alThresholdRange[1] = lReadReg(KRV_CLOCK_AVAILTHRESHOLD_MAX);
        st.alThresholdRange[2] = lReadReg(KRV_CLOCK_AVAILTHRESHOLD_STEP);
    }
    // The mask joins 0x100, the delay of the clock input, and 0x10000, the sample delay; either
    // one makes the shared delay range worth reading. The edge test below joins 0x200 and 0x20000
    // in the same way.
    if (st.dwFlags & 0x10100) {
        st.alDelayRange[0] = lReadReg(KRV_CLOCK_AVAILDELAY_MIN);
        st.alDelayRange[1] = lReadReg(KRV_CLOCK_AVAILDELAY_MAX);
        st.alDelayRange[2] = lReadReg(KRV_CLOCK_AVAILDELAY_STEP);
    }
    if (st.dwFlags & 0x20200)
        st.dwClockFlags2Mask = dwReadReg(KRV_AVAILCLOCKEDGES);

    // Clock input impedance in ohms (inputs 0 and 1).
    if (dwFam == 0x75)
        st.adwCardWord[0] = 110;
    else if (dwFam == 0x77)
        st.adwCardWord[0] = 75;
    else if (dwFam > 0x75)
        st.adwCardWord[0] = 50;
    else if (dwFam == 0x70 || dwFam == 0x72)
        st.adwCardWord[0] = st.adwCardWord[1] = 110;
    else
        st.adwCardWord[0] = 50;
}

void CKrvmHardware::vReadMemInfo()
{
    ST_QVXE_MEMINFO& st = m_stMemInfo;
    st.dwMinLoop = 0;
    st.dwMaxLoopL = 0xFFFFFFFFu;
    // Output buffer maximum: the card memory.
    st.adwCardWord[1] = dwHighWord(m_qwMemBytes);
    st.adwCardWord[2] = dwLowWord(m_qwMemBytes);
    if (bFeature(0x8))
        m_stTimestampInfo.dwAvailModes = dwReadReg(KRV_TIMESTAMP_AVAILMODES);
    if (bFeature(0x100)) {
        m_stHwInfo.wDigAsyncGroup = 4;
        m_stHwInfo.wDIAsync = 8;
        m_stHwInfo.wDOAsync = 8;
    }
}

void CKrvmHardware::vRegisterDriverSettings()
{
    // Without a settings object there is nowhere to register, and the card works on without these
    // entries.
    if (m_poSettings == nullptr)
        return;
    // Written into the driver at each start of a matching card.
    if (m_poSettings->poFindSetup(40001) == nullptr)
        m_poSettings->bAddSetup(new QVXESetupDrvReg(
            40001, 0x40000002, "KRV_PLL0_ICP", "Access to register KRV_PLL0_ICP", 0xFFFF00,
            std::vector<uint32_t>{0x74400, 0x84400}, KRV_PLL0_ICP, 0, 0, 7, 1));
    if (m_poSettings->poFindSetup(40002) == nullptr)
        m_poSettings->bAddSetup(new QVXESetupDrvReg(
            40002, 0x40000002, "KRV_DIGITALBWFILTER", "Access to register KRV_DIGITALBWFILTER",
            0xFFFFF0, std::vector<uint32_t>{0x95910}, KRV_DIGITALBWFILTER, 1, 0, 1, 1));
}
