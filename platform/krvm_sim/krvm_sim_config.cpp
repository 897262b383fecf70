// SPDX-License-Identifier: GPL-3.0-or-later
// Where the demo cards come from: the driver setup file, the default set and
// the test knobs of the environment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "krvm_sim.h"
#include "krvm_sim_internal.h"

namespace krvmsim {

namespace {

// Reads a section-based text file into nested maps and turns each numbered demo section into a
// CardSpec, with the type number supplying the defaults and the section's keys overriding them. If
// no such section is found, three built-in types take their place. The card's own methods later
// derive its function code and mode mask from the stored kind and feature bits. The environment
// knobs are parsed separately into a Knobs value and do not change the specs.
constexpr uint64_t kMiB = 1024 * 1024;
constexpr int kMaxDemoSections = 99;

// A list "a,b,c" of card indices, each optionally followed by ":value".
std::map<int, uint32_t> oParseIndexList(const char* psz, uint32_t dwDefault)
{
    // A null text, as getenv gives for an unset variable, yields an empty map. "2:5, 7" with
    // default 9 gives {2:5, 7:9}; if an index is repeated, the last one wins.
    std::map<int, uint32_t> o;
    if (!psz)
        return o;
    const char* p = psz;
    while (*p) {
        char* pEnd = nullptr;
        long lIndex = std::strtol(p, &pEnd, 10);
        // No digits here means the rest cannot be parsed. Stopping keeps the entries read so far
        // and prevents an endless loop, since p would not move.
        if (pEnd == p)
            break;
        uint32_t dwValue = dwDefault;
        p = pEnd;
        if (*p == ':') {
            ++p;
            dwValue = static_cast<uint32_t>(std::strtoul(p, &pEnd, 10));
            p = pEnd;
        }
        // An index outside 0 to 999 is dropped, but p has already passed it, so the entries after
        // it still count.
        if (lIndex >= 0 && lIndex < 1000)
            o[static_cast<int>(lIndex)] = dwValue;
        while (*p == ',' || *p == ' ')
            ++p;
    }
    return o;
}

std::vector<int> viIndices(const char* psz)
{
    std::vector<int> vi;
    // The map's keys come out ascending and without duplicates, so "3,1,3" becomes 1, 3. A
    // ":value" part is accepted and ignored.
    for (const auto& ro : oParseIndexList(psz, 0))
        vi.push_back(ro.first);
    return vi;
}

// A list "k:code:register[:after],..." of simulated wait errors.
std::map<int, Knobs::WaitError> oParseWaitErrors(const char* psz)
{
    std::map<int, Knobs::WaitError> o;
    if (!psz)
        return o;
    const char* p = psz;
    while (*p) {
        char* pEnd = nullptr;
        // Zeroed for each entry, so a missing fourth field leaves dwAfter at 0.
        unsigned long aul[4] = {0, 0, 0, 0};
        int n = 0;
        while (n < 4) {
            aul[n] = std::strtoul(p, &pEnd, 10);
            if (pEnd == p)
                break;
            ++n;
            p = pEnd;
            if (*p != ':')
                break;
            ++p;
        }
        // Card, code and register are required. A shorter entry ends the whole list, while those
        // before it stay: "0:5:7,1:5" keeps only card 0.
        if (n < 3)
            break;
        if (aul[0] < 1000) {
            Knobs::WaitError& ro = o[static_cast<int>(aul[0])];
            ro.dwCode = static_cast<uint32_t>(aul[1]);
            ro.dwRegister = static_cast<uint32_t>(aul[2]);
            ro.dwAfter = static_cast<uint32_t>(aul[3]);
        }
        while (*p == ',' || *p == ' ')
            ++p;
    }
    return o;
}

// The setup file path as the engine's own setup file functions form it.
std::string sSetupFilePath()
{
    const char* pszHome = std::getenv("HOME");
    // An unset HOME falls back to /root, but one that is set and empty does not. The doubled slash
    // in the joined path counts as one on POSIX systems.
    std::string sHome = pszHome ? std::string(pszHome).substr(0, 255) : std::string("/root");
    return sHome + "/.krvm_drv/" + "/krvm_drv.conf";
}

// Sections of the setup file: name -> key -> value text.
using Sections = std::map<std::string, std::map<std::string, std::string>>;

Sections oReadSetupFile()
{
    Sections o;
    FILE* pFile = std::fopen(sSetupFilePath().c_str(), "r");
    // A file that cannot be opened looks the same as an empty one, which leads voLoadCardSpecs to
    // the default set.
    if (!pFile)
        return o;
    char szLine[512];
    std::string sSection;
    while (std::fgets(szLine, sizeof(szLine), pFile)) {
        std::string s(szLine);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s.size() >= 2 && s[0] == '[') {
            size_t nClose = s.find(']');
            // For "[Demo Card # 01]" the bracket is at 15, so 14 characters are taken from
            // position 1. Without a closing bracket the rest of the line is the name.
            sSection = s.substr(1, nClose == std::string::npos ? std::string::npos : nClose - 1);
            // Creates the entry even if no key follows, so a bare section header still counts as a
            // card.
            o[sSection];
            continue;
        }
        // The spaces are part of the separator: "Memory=512" is ignored. Only the first " = "
        // splits, so the value may contain another.
        size_t nEq = s.find(" = ");
        if (!sSection.empty() && nEq != std::string::npos)
            o[sSection][s.substr(0, nEq)] = s.substr(nEq + 3);
    }
    std::fclose(pFile);
    return o;
}

uint32_t dwValue(const std::map<std::string, std::string>& ro, const char* pszKey, uint32_t dwDefault)
{
    auto it = ro.find(pszKey);
    // An empty value counts as a missing key. Text that is not a number gives 0, not the default.
    if (it == ro.end() || it->second.empty())
        return dwDefault;
    // Written with "%u"; -1 is stored as 4294967295.
    return static_cast<uint32_t>(std::strtoll(it->second.c_str(), nullptr, 10));
}

}  // namespace

Knobs oReadKnobs()
{
    Knobs o;
    const char* psz = std::getenv("QVX_KRVM_SIM_DRIVER_BUILD");
    // Only the low 16 bits are kept, so 65537 becomes 1.
    o.dwDriverBuild = psz ? static_cast<uint32_t>(std::strtoul(psz, nullptr, 10)) & 0xFFFF
                          : KRVSIM_DEFAULT_BUILD;
    // A bare index means "card in use"; "1:5" gives card 1 the error 5 instead.
    o.oOpenErrors = oParseIndexList(std::getenv("QVX_KRVM_SIM_OPEN_ERROR"), KRVERR_CARDINUSE);
    o.viMapped = viIndices(std::getenv("QVX_KRVM_SIM_MAPPED"));
    o.viPllUnlocked = viIndices(std::getenv("QVX_KRVM_SIM_PLL_UNLOCKED"));
    o.viCalNoInput = viIndices(std::getenv("QVX_KRVM_SIM_CAL_NOINPUT"));
    psz = std::getenv("QVX_KRVM_SIM_PACING");
    // Only the exact text "0" turns pacing off; unset or anything else leaves it on.
    o.bPacing = !(psz && std::strcmp(psz, "0") == 0);
    psz = std::getenv("QVX_KRVM_SIM_FIFO_KB");
    // If unset, the value Knobs starts with stays. The text is in KiB: 64 gives 65536 bytes.
    if (psz)
        o.qwFifoBytes = std::strtoull(psz, nullptr, 10) * 1024;
    o.oWaitErrors = oParseWaitErrors(std::getenv("QVX_KRVM_SIM_WAIT_ERROR"));
    psz = std::getenv("QVX_KRVM_SIM_LOCKS");
    o.bHoldAcrossProcesses = !(psz && std::strcmp(psz, "process") == 0);
    return o;
}

uint32_t CardSpec::dwXioLines() const
{
    switch (dwSeries()) {
    case 5: case 6: return 2;
    case 7: case 8: return 3;
    case 9: case 10: return 4;
    default: return 0;
    }
}

uint32_t CardSpec::dwFunction() const
{
    switch (eKind) {
    case Kind::AnalogIn: return KRVM_TYPE_AI;
    case Kind::AnalogOut: return KRVM_TYPE_AO;
    case Kind::DigitalOut: return KRVM_TYPE_DO;
    case Kind::DigitalIO: return KRVM_TYPE_DIO;
    }
    return 0;
}

uint32_t CardSpec::dwAvailModes() const
{
    // Feature bits 0x1, 0x2 and 0x80 unlock the multi, gate and ABA modes; the single modes need
    // no bit. The default 0xB sets the first two but not 0x80, so ABA appears only when the setup
    // file's Features value sets it, and then only on analog inputs.
    const bool bMulti = dwFeatures & 0x1, bGate = dwFeatures & 0x2, bAba = dwFeatures & 0x80;
    uint32_t dwRec = KRV_REC_STD_SINGLE | KRV_REC_FIFO_SINGLE;
    if (bMulti)
        dwRec |= KRV_REC_STD_MULTI | KRV_REC_FIFO_MULTI;
    if (bGate)
        dwRec |= KRV_REC_STD_GATE | KRV_REC_FIFO_GATE;
    uint32_t dwRep = KRV_REP_STD_SINGLE | KRV_REP_STD_CONTINUOUS | KRV_REP_STD_SINGLERESTART |
                     KRV_REP_FIFO_SINGLE;
    if (bMulti)
        dwRep |= KRV_REP_STD_MULTI | KRV_REP_FIFO_MULTI;
    if (bGate)
        dwRep |= KRV_REP_STD_GATE | KRV_REP_FIFO_GATE;
    switch (eKind) {
    case Kind::AnalogIn: return dwRec | (bAba ? KRV_REC_STD_ABA | KRV_REC_FIFO_ABA : 0);
    case Kind::AnalogOut: return dwRep;
    case Kind::DigitalOut: return dwRep;
    case Kind::DigitalIO: return dwRec | dwRep;
    }
    return 0;
}

CardSpec oSpecFromType(uint32_t dwType, int iIndex)
{
    CardSpec o;
    o.iIndex = iIndex;
    o.dwType = dwType;
    o.dwSerial = KRVSIM_FIRST_SERIAL + static_cast<uint32_t>(iIndex);
    // The low 16 bits are read as hex digits: the top one picks the kind, the third the channels,
    // the last the resolution. 0x074440 gives 0x4440: analog input, 4 channels, 16 bits.
    const uint32_t dwModel = dwType & 0xFFFF;
    switch (dwModel >> 12) {
    case 0x6: o.eKind = Kind::AnalogOut; break;
    // Within 0x7xxx only 0x72xx is output-only; 0x7510 becomes a DigitalIO card.
    case 0x7: o.eKind = ((dwModel >> 8) == 0x72) ? Kind::DigitalOut : Kind::DigitalIO; break;
    default: o.eKind = Kind::AnalogIn; break;
    }
    if (o.bDigital()) {
        o.dwModules = 1;
        o.dwChPerModule = 16;
        o.dwBits = 1;
        o.dwBytes = 1;
        o.llMaxRate = 125000000;
        o.qwMemBytes = 256 * kMiB;
        o.dwFeatures = 0xB;
        return o;
    }
    uint32_t dwCh = (dwModel >> 4) & 0xF;
    // Any other digit falls back to 4 channels, which keeps the division by modules below exact: 8
    // becomes two modules of 4.
    if (dwCh != 1 && dwCh != 2 && dwCh != 4 && dwCh != 8)
        dwCh = 4;
    o.dwModules = dwCh > 4 ? 2 : 1;
    o.dwChPerModule = dwCh / o.dwModules;
    switch (dwModel & 0xF) {
    case 2: o.dwBits = 14; break;
    case 4: o.dwBits = 12; break;
    case 8: o.dwBits = 8; break;
    default: o.dwBits = 16; break;
    }
    o.dwBytes = o.dwBits == 8 ? 1 : 2;
    o.qwMemBytes = 512 * kMiB;
    if (o.eKind == Kind::AnalogOut) {
        o.llMaxRate = 125000000;
        o.dwFeatures = 0x3;
    } else {
        o.llMaxRate = 80000000;
        o.dwFeatures = 0xB;
    }
    return o;
}

std::vector<CardSpec> voLoadCardSpecs()
{
    std::vector<CardSpec> vo;
    const Sections oSections = oReadSetupFile();
    for (int n = 1; n <= kMaxDemoSections; ++n) {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "Demo Card # %02d", n);
        auto it = oSections.find(szName);
        if (it == oSections.end())
            continue;
        const auto& roKeys = it->second;
        // The index counts cards found, not section numbers: sections 01 and 03 become cards 0 and
        // 1, with consecutive serial numbers.
        CardSpec o = oSpecFromType(dwValue(roKeys, "Type", 0x074440), static_cast<int>(vo.size()));
        uint32_t dwMemMB = dwValue(roKeys, "Memory", 0);
        // Multiplied in 64 bits, because 4096 MB is 2^32 bytes and would wrap to 0 in 32. A Memory
        // of 0 keeps the type's size.
        if (dwMemMB != 0)
            o.qwMemBytes = static_cast<uint64_t>(dwMemMB) * kMiB;
        o.dwFeatures = dwValue(roKeys, "Features", o.dwFeatures);
        o.dwExtFeatures = dwValue(roKeys, "ExtFeatures", 0);
        o.dwLinkarType = dwValue(roKeys, "LinkarType", 0);
        o.dwSyncGroup = dwValue(roKeys, "DemoSyncGroup", 0xFFFFFFFFu);
        o.dwChannelMux = dwValue(roKeys, "ChannelMux", 0);
        o.bDigitalLines = dwValue(roKeys, "DigitalLines", 0) != 0;
        auto itRate = roKeys.find("MaxRate");
        // Parsed as 64 bits here rather than through dwValue, which would cut the rate to 32. Zero
        // or negative rates keep the type's default.
        if (itRate != roKeys.end() && std::strtoll(itRate->second.c_str(), nullptr, 10) > 0)
            o.llMaxRate = std::strtoll(itRate->second.c_str(), nullptr, 10);
        // An analog card's channels on one module, or split over two.
        const uint32_t dwModules = dwValue(roKeys, "Modules", 0);
        // The split must come out even: 4 channels with Modules 2 become 2 x 2, while 1 channel
        // with Modules 2 stays as it was.
        if (!o.bDigital() && (dwModules == 1 || dwModules == 2) &&
            o.dwChannels() % dwModules == 0) {
            // Taken before the module count changes, so the card's total stays the same.
            const uint32_t dwChannels = o.dwChannels();
            o.dwModules = dwModules;
            o.dwChPerModule = dwChannels / dwModules;
        }
        vo.push_back(o);
    }
    if (!vo.empty())
        return vo;
    // Reached also when the file exists but has no demo section. The set is one analog input, one
    // analog output and one digital I/O card.
    vo.push_back(oSpecFromType(0x074440, 0));
    vo.push_back(oSpecFromType(0x076621, 1));
    vo.push_back(oSpecFromType(0x077510, 2));
    return vo;
}

}  // namespace krvmsim
