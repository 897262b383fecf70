// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reportcatalogue.h"

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_filechannel.h"

namespace QVX_ReportCatalogue {

// The header's extern declarations give these constants external linkage; a const pointer at
// namespace scope would otherwise be private to this source file.
const char* const kszAnalogCh = "AnalogCh";
const char* const kszDigitalCh = "DigitalCh";
const char* const kszAnalogOutCh = "AnalogOutCh";
const char* const kszDigitalOutCh = "DigitalOutCh";
const char* const kszFFTCh = "FFTCh";
const char* const kszHistogramCh = "HistogramCh";

namespace {

const InfoEntry kaInfo[] = {
    {"Report Creation Date", "Info.Date"},
    {"Report Creation Time", "Info.Time"},
    {"Current Page Number", "Info.CurrentPage"},
    {"Total number of pages", "Info.TotalPages"},
    {"Template modification date", "Info.TemplateModificationDate"},
    {"Template modification time", "Info.TemplateModificationTime"},
    {"Quvex6 Version", "Info.Version"},
    {"Driver Library Version", "Info.DriverLibVersion"},
    {"Driver Kernel Version", "Info.DriverKernelVersion"},
    {"Quvex6 Engine Version", "Info.EngineVersion"},
};

// By part number.
const char* const kapszParts[] = {"ModuleA", "ModuleB", "Base",   "Kelsync", "Clock",
                                  "Config",  "Power",   "Golden", "Current"};
// Hardware parts must stay the first four names of kapszParts, because lPartNumber simply stops
// its search after this many.
constexpr int32_t kHardwareParts = 4;
constexpr int32_t kFirmwareParts = 9;

// Offered with the card's base first.
const int32_t kalOfferOrder[] = {2, 0, 1, 3, 4, 5, 6, 7, 8};

// Takes the first lCount offers, which must not exceed the nine entries. With 4 the result is
// Base, ModuleA, ModuleB, Kelsync.
QStringList lsParts(int32_t lCount)
{
    QStringList ls;
    for (int32_t i = 0; i < lCount; ++i)
        ls << QLatin1String(kapszParts[kalOfferOrder[i]]);
    return ls;
}

// Built on the first call and shared afterwards; callers append to a copy or stream it into their
// own list.
const QStringList& lsCommon()
{
    static const QStringList ls{QStringLiteral("Name"), QStringLiteral("Comment"), QStringLiteral("Card")};
    return ls;
}

const QStringList& lsData()
{
    static const QStringList ls{QStringLiteral("Length"), QStringLiteral("Post"), QStringLiteral("Samplerate")};
    return ls;
}

}  // namespace

// The table is static, so the caller must not free it. The count follows the table's size and is
// written through plCount, which must not be null.
const InfoEntry* poInfoEntries(int* plCount)
{
    *plCount = static_cast<int>(sizeof(kaInfo) / sizeof(kaInfo[0]));
    return kaInfo;
}

QStringList lsHardwareParts() { return lsParts(kHardwareParts); }
QStringList lsFirmwareParts() { return lsParts(kFirmwareParts); }

// Returns the position in kapszParts, not the place in the offered list: "Base" is offered first
// but gives 2. The comparison is case-sensitive. "Clock" gives 4 for firmware and -1 for hardware.
int32_t lPartNumber(const QString& sPart, bool bFirmware)
{
    const int32_t lParts = bFirmware ? kFirmwareParts : kHardwareParts;
    for (int32_t i = 0; i < lParts; ++i)
        if (sPart == QLatin1String(kapszParts[i]))
            return i;
    return -1;
}

QString sCalcKind(uint32_t dwType, int32_t lResultKind)
{
    if (dwType == QVX_Channel::kTypeFileAI) {
        switch (lResultKind) {
        case 0: return QLatin1String(kszAnalogCh);
        case 1: return QLatin1String(kszFFTCh);
        case 2: return QLatin1String(kszHistogramCh);
        default: return QString();
        }
    }
    if (dwType == QVX_Channel::kTypeFileDI && lResultKind == 0)
        return QLatin1String(kszDigitalCh);
    return QString();
}

QString sCalcKind(QVX_Channel* poChannel, QVX_FileChannel** ppoData)
{
    // Stored before any return, so the caller's pointer is set even when the result is empty.
    QVX_FileChannel* poData = poChannel->poGetFileChannel();
    *ppoData = poData;
    // Once data exists, its type and result kind alone decide; the card checks below, including
    // the one for linked copies, are not reached.
    if (poData)
        return sCalcKind(poData->dwGetType(), poData->lGetXAxisType());
    // A card input without data keeps its number all the same.
    const uint32_t dwType = poChannel->dwGetType();
    // The type test comes first so that the conversion is dereferenced only for an analog input.
    if (dwType == QVX_Channel::kTypeDevAI && !poChannel->poToDevAIChannel()->bIsLinkedCopy())
        return QLatin1String(kszAnalogCh);
    if (dwType == QVX_Channel::kTypeDevDI)
        return QLatin1String(kszDigitalCh);
    return QString();
}

QStringList lsChannelSettings(QVX_Channel* po)
{
    // A copy, so the appends below leave the shared list unchanged.
    QStringList ls = lsCommon();
    if (QVX_DevAIChannel* poAI = po->poToDevAIChannel()) {
        // Availability is asked for the path now selected, so the offered settings can change when
        // the path does.
        const uint32_t p = poAI->dwGetPath();
        ls << lsData() << QStringLiteral("InputRange");
        if (poAI->dwGetPathCount() > 1)
            ls << QStringLiteral("Path");
        const struct
        {
            bool b;
            // Row order is offering order. An input with a single path and only AC coupling
            // available ends with InputRange, Coupling.
            const char* psz;
        } aRows[] = {{poAI->bIsACAvailable(p), "Coupling"},     {poAI->bIsTermAvailable(p), "Termination"},
                     {poAI->bIsDiffAvailable(p), "Type"},       {poAI->bIsFilterAvailable(p), "Filter"},
                     {poAI->bIsOffsetAvailable(p), "Offset"}};
        for (const auto& r : aRows)
            if (r.b)
                ls << QLatin1String(r.psz);
        return ls;
    }
    if (QVX_DevDIChannel* poDI = po->poToDevDIChannel()) {
        ls << lsData();
        if (poDI->bIsTermAvailable())
            ls << QStringLiteral("Termination");
        if (poDI->bIsThresholdAvailable())
            ls << QStringLiteral("Threshold");
        return ls;
    }
    if (QVX_DevAOChannel* poAO = po->poToDevAOChannel()) {
        // Outputs get no Length, Post or Samplerate, and Type is unconditional here, while an
        // analog input has it only if differential mode is available.
        ls << QStringLiteral("Output") << QStringLiteral("Type");
        const struct
        {
            bool b;
            const char* psz;
        } aRows[] = {{poAO->bIsFilterAvailable(), "Filter"},
                     {poAO->bIsOffsetAvailable(), "Offset"},
                     {poAO->bIsStopLevelAvailable(), "Stoplevel"},
                     {poAO->bIsEnableOutAvailable(), "OutputEnable"}};
        for (const auto& r : aRows)
            if (r.b)
                ls << QLatin1String(r.psz);
        return ls;
    }
    if (QVX_DevDOChannel* poDO = po->poToDevDOChannel()) {
        ls << QStringLiteral("Type") << QStringLiteral("High") << QStringLiteral("Low");
        if (poDO->bIsLevelAvailable())
            ls << QStringLiteral("Stoplevel");
        return ls;
    }
    // Returns a new list because ls already holds the common names, and a channel of no card kind
    // must yield nothing.
    return QStringList();
}

}  // namespace QVX_ReportCatalogue
