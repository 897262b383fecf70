// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_errortexts.h"

#include <QString>

namespace {

struct CodeText
{
    uint32_t dwCode;
    const char* pszText;
};

const char kSupportedHardware[] =
    "Hardware is not supported. Supported hardware:\n\n"
    " - Quon cards:\n      All models are supported\n\n"
    "  - Quor cards:\n      All models are supported\n\n"
    "  - Quaz cards:\n      All models are supported\n\n"
    "  - Quix cards:\n      All models are supported\n\n"
    "  - Quop cards:\n      All models are supported\n\n"
    "  - Quev cards:\n      All models are supported\n\n"
    "  - digitizerLINKAR:\n      All models are supported\n\n"
    "  - generatorLINKAR:\n      All models are supported\n\n"
    "  - Zelma/Zelmo/Zelmu cards:\n"
    "      Zelma 20 series\n"
    "      Zelma 30 series\n"
    "      Zelma 40 series\n"
    "      Zelmo 20 series\n"
    "      Zelmo 30 series\n"
    "      Zelmo 40 series (input only)\n"
    "      Zelmu 20 series\n"
    "      Zelmu 30 series\n"
    "      Zelmu 40 series\n\n";

const CodeText kErrorTexts[] = {
    {0, "No error"},
    {0x11000001, "Open QVXEng failed"},
    {0x11000002, "Quit application"},
    {0x11000004, "Device Obj not valid"},
    {0x11000005, "Channel Obj not valid"},
    {0x11000006, "Setting Obj not valid"},
    {0x11000007, "Could not get settings from config"},
    {0x11000008, "No valid QVXEng handle"},
    {0x11000009, "Invalid data pointer"},
    {0x1100000A, "No preview data available"},
    {0x1100000B, kSupportedHardware},
    {0x1100000C, "Channel does already exist"},
    {0x1100000D, "Invalid source signals"},
    {0x1100000F, "Not enough memory to compute FFT of selected size.\n"
                 "Reduce number of samples and try again."},
    {0x11000010, "Program not ready to close"},
    {0x11000011, "Not enough memory to compute average"},
    {0x11000012, "No channels assigned for output"},
    {0x11000013, "No channels enabled"},
    {0x11000014, "Assigned channels have no valid data"},
    {0x11000015, "Mixed synchronized group of acquisition and replay cards is not supported"},
    {0x11000016, "Replay from multiple files currently not supported"},
    {0x11000017, "Not enough memory to compute histogram of selected size."},
    {0x11000018, "Invalid function"},
    {0x11000019, "Invalid waveform"},
    {0x1100001A, "Not enough memory to display selected channels"},
    {0x1100001B, "Mixing fast and slow channels not supported in streaming display."},
    {0x1100001C, "Unknown file format"},
    {0x1100001D, "PlugIn could not be loaded"},
    {0x1100001E, "PlugIn function entry point not found"},
    {0x1100001F, "Quvex6 version is too old to handle this plug-in"},
    {0x11000020, "PlugIn error"},
    {0x11000021, "The setup was not loaded: the preview or a calculation did not stop in time. Try again."},
};

const char* const kModuleNames[] = {
    "Analog Display", "Digital Display", "Preview Display", "FFT Display",
    "QVX Control",    "QVX Interface",   "Channel Dialog",  "Info Dialog",
    "Mode Dialog",    "Clock Dialog",    "Trigger Dialog",  "processing job",
    "Histogram Display",
};

constexpr uint32_t kFirstModule = 0x22000001;

}  // namespace

bool bGetErrorText(uint32_t dwCode, QString& rsText)
{
    for (const CodeText& stEntry : kErrorTexts)
    {
        if (stEntry.dwCode == dwCode)
        {
            rsText = QString::fromLatin1(stEntry.pszText);
            return true;
        }
    }
    rsText = QStringLiteral("Error unknown");
    return false;
}

bool bGetModuleName(uint32_t dwModule, QString& rsName)
{
    const uint32_t dwCount = sizeof(kModuleNames) / sizeof(kModuleNames[0]);
    if (dwModule >= kFirstModule && dwModule - kFirstModule < dwCount)
    {
        rsName = QString::fromLatin1(kModuleNames[dwModule - kFirstModule]);
        return true;
    }
    rsName = QStringLiteral("Module unknown");
    return false;
}
