// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Forward declarations of a card's model as headers pass it by pointer or
// reference: the card, its channels and its setting objects.
class QVX_Device;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_SettingChMask;
class QVX_SettingClk;
class QVX_SettingMem;
class QVX_SettingMode;
class QVX_SettingPulseGenerator;
class QVX_SettingTimestamp;
class QVX_SettingTrigger;
