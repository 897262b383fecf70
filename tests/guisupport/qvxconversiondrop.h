// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QVX_BaseDisplay;

// Drops the first card's second analog input (a time signal) on a display
// whose channels come from a calculation: with "DisplayChannelConversion"
// on, the display asks once for the job lJobType and its dialog (class
// pszDialog) opens, answered Cancel here; with it off nothing is asked. The
// time signal itself is never shown. sJob names the job in the failures,
// which go to the row's list (qvxrow::vCheck). The setting is left as it
// was.
void vCheckConversionDrops(QVX_BaseDisplay* poDisplay, const char* pszDialog, int lJobType, const QString& sJob);
