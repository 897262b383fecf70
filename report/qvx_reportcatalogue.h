// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QVX_Channel;
class QVX_FileChannel;

// The vocabulary of report placeholders, in one place for the placeholder
// toolbox that offers them and the expanders that fill them in: the Info
// keys, the card part names and their numbers, the channel kind words with
// their two numbering rules, and the settings each card channel kind
// offers. The job identifiers are the job classes' own (sGetResultPrefix).
// GUI thread (the settings lists read live channels).
namespace QVX_ReportCatalogue {

// One fixed "Info." entry: the text the toolbox shows and the macro.
struct InfoEntry
{
    const char* pszText;
    const char* pszMacro;
};
// The ten fixed entries, in the toolbox's order.
const InfoEntry* poInfoEntries(int* plCount);

// Card parts in the order they are offered: hardware versions for the
// first four, firmware versions for all nine.
QStringList lsHardwareParts();
QStringList lsFirmwareParts();
// The card model's number of a part ("ModuleA" 0 ... "Current" 8); -1 for
// a name that is none, or has no hardware version when bFirmware is false.
int32_t lPartNumber(const QString& sPart, bool bFirmware);

// Channel kind words.
extern const char* const kszAnalogCh;
extern const char* const kszDigitalCh;
extern const char* const kszAnalogOutCh;
extern const char* const kszDigitalOutCh;
extern const char* const kszFFTCh;
extern const char* const kszHistogramCh;

// Numbering of the Calculation tab and its expander: the kind word whose
// counter an entry of the channel list advances, or empty when it counts
// for none (and is never listed). *ppoData gets the entry's data channel,
// null for a card input without one (which still counts, analog copies
// excepted). Data channels of any other type or result kind (averaged
// channels, digital results) count for nothing: no expander would resolve
// a number given to them.
QString sCalcKind(QVX_Channel* poChannel, QVX_FileChannel** ppoData);
// The kind word of a data channel type (64 analog, 128 digital file
// channel) and result kind (0 time signal, 1 FFT, 2 histogram); empty for
// a pair that is not numbered.
QString sCalcKind(uint32_t dwType, int32_t lResultKind);

// The settings a card channel offers now, in the offering order; empty for
// a channel that is not a card channel. The Channel Settings numbering
// counts each kind across the cards in use, in card order.
QStringList lsChannelSettings(QVX_Channel* poCardChannel);

}  // namespace QVX_ReportCatalogue
