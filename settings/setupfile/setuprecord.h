// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

#include "settings/setupfile/aichannelsetup.h"
#include "settings/setupfile/aochannelsetup.h"
#include "settings/setupfile/barrange.h"
#include "settings/setupfile/channeldialogstate.h"
#include "settings/setupfile/devicesetup.h"
#include "settings/setupfile/dichannelsetup.h"
#include "settings/setupfile/digjumptolocsetup.h"
#include "settings/setupfile/digitalbussetup.h"
#include "settings/setupfile/displaysyncsetup.h"
#include "settings/setupfile/dochannelsetup.h"
#include "settings/setupfile/infodialogstate.h"
#include "settings/setupfile/maindialogstate.h"
#include "settings/setupfile/modeinputsetup.h"
#include "settings/setupfile/modeoutputsetup.h"
#include "settings/setupfile/outputchannelsetup.h"
#include "settings/setupfile/programsettingssetup.h"
#include "settings/setupfile/pulsegensetup.h"
#include "settings/calcjobsetup.h"
#include "settings/qvx_cardmodelfwd.h"
#include "settings/setupfile/pluginsetup.h"
#include "settings/setupfile/qvx_analogdisplaysetup.h"
#include "settings/setupfile/qvx_digitaldisplaysetup.h"
#include "settings/setupfile/qvx_fftdisplaysetup.h"
#include "settings/setupfile/qvx_spreaddisplaysetup.h"
#include "qvxe_structs.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setuplistentry.h"
#include "settings/setupfile/timestamptablesetup.h"
#include "settings/setupfile/triggerdialogsetup.h"
#include "settings/setupfile/trigsetup.h"

class QSettings;
class QVX_DigitalBus;
class QVX_Settings;

/// In-memory record of a whole setup, as plain values. Holds the parts
/// built so far: the mode block, the stored cards, the per-card setting
/// blocks and the channel records.
///
/// The per-card lists and the outer channel lists are indexed by the file
/// device index (the card's place in voDeviceSetups when the setup was
/// saved); nothing ties their lengths together. Every lookup returns a copy
/// and never fails: beyond a list it returns zeros, or a default entry with
/// the found flag cleared. GUI thread only.
struct SetupRecord
{
    /// One record per open display of each type, in the order the displays
    /// were gathered (histogram and X-Y displays keep analog records).
    QVector<QVX_AnalogDisplaySetup> voAnalogDisplays;
    QVector<QVX_FFTDisplaySetup> voFFTDisplays;
    QVector<QVX_DigitalDisplaySetup> voDigitalDisplays;
    QVector<QVX_AnalogDisplaySetup> voHistogramDisplays;
    QVector<QVX_SpreadDisplaySetup> voSpreadDisplays;
    QVector<QVX_AnalogDisplaySetup> voXYDisplays;
    ST_QVXE_MODESET oModeSetup{};
    ProgramSettingsSetup oProgramSettings;
    /// The bar chart window's scale per bar in its row order; empty when the
    /// setup holds no bar chart state.
    QVector<BarRange> voBarRanges;
    QVector<DeviceSetup> voDeviceSetups;
    QVector<TrigSetup> voTrigSetups;
    QVector<PulseGenSetup> voPulseGenSetups;
    QVector<ST_QVXE_TIMESTAMPSET> voTimestampSetups;
    QVector<ST_QVXE_CHMASKSET> voChMaskSetups;
    QVector<ST_QVXE_CLKSET> voClkSetups;
    QVector<ST_QVXE_MEMSET> voMemSetups;
    QVector<QVector<AIChannelSetup>> voAIChannelSetups;
    QVector<QVector<DIChannelSetup>> voDIChannelSetups;
    QVector<QVector<AOChannelSetup>> voAOChannelSetups;
    QVector<QVector<DOChannelSetup>> voDOChannelSetups;
    /// The digital buses the user made, in channel-list order.
    QVector<DigitalBusSetup> voDigitalBusSetups;
    /// The calculations, each after the calculations whose results it uses.
    QVector<CalcJobSetup> voCalculationSetups;
    /// The imported data files whose channels come back with the setup.
    QVector<SetupListEntry> voImportedFileSetups;
    /// The flags of the display sync groups.
    QVector<DisplaySyncSetup> voDisplaySyncSetups;
    /// How the main window, the two channel trees and the info panel looked.
    MainDialogState oMainDialogState;
    ChannelDialogState oChannelDialogState;
    OutputChannelSetup oChannelDialogOutputState;
    InfoDialogState oInfoDialogState;
    /// The jump-to-location window and the setup pages' own view states;
    /// the pages' parts are left out of files written in viewer mode.
    DigJumpToLocSetup oDigJumpToLocDialogState;
    ModeInputSetup oModeInputDialogState;
    ModeOutputSetup oModeOutputDialogState;
    TriggerDialogSetup oTriggerDialogState;
    TimestampTableSetup oTimestampTableDialogState;
    bool bPulseGenShowAsSignal = true;
    /// Saved splitter states of the project navigator and the project
    /// properties page; empty when not saved.
    QByteArray oNavigatorSplitter;
    QByteArray oInfoSplitter;
    // The plug-in instances' own configurations.
    QVector<PlugInSetup> voPlugInSetups;
    /// The direct driver access list that travels beside the setup: outside
    /// a project its full path, as the reader resolved it.
    QString sDirectDriverAccessFile;
    /// The first count of the last read that was negative or past its cap
    /// (none: bFound() is false). The load refuses such a file whole.
    QVX_SetupFileLimits::BadCount oBadCount;

    /// Empties every list (the six display lists, the device, per-card, channel, bus, bar-range,
    /// imported-file, calculation and sync lists, the info panel's display
    /// lists, the trigger page's three row lists and the engine settings
    /// map); the single members and
    /// sDirectDriverAccessFile stay, since a read or gather replaces them.
    void vClear();

    /// The top-level keys, then every built group family in file order;
    /// with bWriteHardware false the card, channel and setup-page groups
    /// are left out (viewer mode).
    void vWriteSetup(QSettings& oFile, bool bWriteHardware) const;
    /// Fills the cleared record from the top-level keys and every built
    /// group family. Never fails: what is absent keeps its default; a count
    /// out of bounds is read cut to its cap and noted in oBadCount.
    void vReadSetup(QSettings& oFile);
    /// True when the file is not newer than this program's setup files.
    static bool bCheckFileVersion(QSettings& oFile);
    /// The names of lsTopGroups that hold sKind followed by digits
    /// (anywhere) and end in their number, in ascending order of it; a
    /// name with more after the number is left out with a log line.
    static QStringList oGetNumberedGroups(const QStringList& lsTopGroups, const QString& sKind);
    /// Orders group names by the number that starts at their first digit.
    static bool bGroupNumberLess(const QString& sLeft, const QString& sRight);

    void vAddAnalogDisplaySetup(const QVX_AnalogDisplaySetup& oSetup) { voAnalogDisplays.append(oSetup); }
    void vAddFFTDisplaySetup(const QVX_FFTDisplaySetup& oSetup) { voFFTDisplays.append(oSetup); }
    void vAddDigitalDisplaySetup(const QVX_DigitalDisplaySetup& oSetup) { voDigitalDisplays.append(oSetup); }
    void vAddHistogramDisplaySetup(const QVX_AnalogDisplaySetup& oSetup) { voHistogramDisplays.append(oSetup); }
    void vAddSpreadDisplaySetup(const QVX_SpreadDisplaySetup& oSetup) { voSpreadDisplays.append(oSetup); }
    void vAddXYDisplaySetup(const QVX_AnalogDisplaySetup& oSetup) { voXYDisplays.append(oSetup); }
    void vSetModeSetup(const ST_QVXE_MODESET& oSetup) { oModeSetup = oSetup; }
    void vSetOutputModePart(const ModeOutputSetup& oPart) { oModeOutputDialogState = oPart; }
    void vAddDeviceSetup(const DeviceSetup& oSetup) { voDeviceSetups.append(oSetup); }
    void vAddTrigSetup(const TrigSetup& oSetup) { voTrigSetups.append(oSetup); }
    void vAddPulseGenSetup(const PulseGenSetup& oSetup) { voPulseGenSetups.append(oSetup); }
    void vAddTimestampSetup(const ST_QVXE_TIMESTAMPSET& oSetup) { voTimestampSetups.append(oSetup); }
    void vAddChMaskSetup(const ST_QVXE_CHMASKSET& oSetup) { voChMaskSetups.append(oSetup); }
    void vAddClkSetup(const ST_QVXE_CLKSET& oSetup) { voClkSetups.append(oSetup); }
    void vAddMemSetup(const ST_QVXE_MEMSET& oSetup) { voMemSetups.append(oSetup); }
    void vAddPlugInSetup(const PlugInSetup& oSetup) { voPlugInSetups.append(oSetup); }
    void vAddBarRange(const BarRange& oRange) { voBarRanges.append(oRange); }
    void vSetBarRanges(const QVector<BarRange>& voRanges) { voBarRanges = voRanges; }
    /// True when any display record of the six lists was stored maximised.
    bool bAnyDisplayMaximized() const;
    void vAddImportedFileSetup(const SetupListEntry& oEntry) { voImportedFileSetups.append(oEntry); }
    void vAddCalculationSetup(const CalcJobSetup& oSetup) { voCalculationSetups.append(oSetup); }
    void vAddDisplaySyncSetup(const DisplaySyncSetup& oSetup) { voDisplaySyncSetups.append(oSetup); }

    // Gathering from the live setting objects: each builds a zeroed block,
    // lets the object fill it and appends it (the mode block replaces
    // oModeSetup). The trigger block takes the trigger page's style and the
    // masks each hardware style kept as well.
    void vSetModeSetup(const QVX_SettingMode& oMode);
    void vAddTimestampSetup(const QVX_SettingTimestamp& oSetting);
    void vAddChMaskSetup(const QVX_SettingChMask& oSetting);
    void vAddClkSetup(const QVX_SettingClk& oSetting);
    void vAddMemSetup(const QVX_SettingMem& oSetting);
    void vAddPulseGenSetup(const QVX_SettingPulseGenerator& oSetting);
    void vAddTrigSetup(const QVX_SettingTrigger& oSetting);
    /// The mode block from the application's mode object, then per in-use
    /// card in list order its DeviceSetup, its timestamp, pulse generator,
    /// channel mask, clock, trigger and memory blocks and its channels
    /// (analog inputs, digital inputs, analog outputs, digital outputs, each
    /// in the card's order), so that block i of every list is card i's. 0,
    /// or 0x11000006 when a card lacks a setting object, 0x11000005 when a
    /// channel object is missing (the record is then incomplete).
    uint32_t dwGatherDevices(const QVX_Settings& oSettings);
    /// Every digital bus of the channel list that the user made (buses a
    /// conversion job made are its own and left out).
    void vGatherDigitalBuses(const QVX_Settings& oSettings);
    /// Makes the stored buses again on the lines the ids name now: a line id
    /// that finds no digital line is left out, one that appears twice is
    /// taken once, and a bus without any line is not made. Each bus made
    /// gets a fresh id from the channel list. Returns the number made.
    uint32_t dwRebuildDigitalBuses(QVX_Settings& oSettings) const;
    /// Append to the channel list of file device index wDevice (the outer
    /// list grows as needed).
    void vAddAIChannelSetup(uint16_t wDevice, const AIChannelSetup& oSetup);
    void vAddDIChannelSetup(uint16_t wDevice, const DIChannelSetup& oSetup);
    void vAddAOChannelSetup(uint16_t wDevice, const AOChannelSetup& oSetup);
    void vAddDOChannelSetup(uint16_t wDevice, const DOChannelSetup& oSetup);
    /// Fill one record from a live channel and append it as above. The
    /// analog input's unit scaling is reached through a non-const accessor;
    /// nothing of the channel changes. A digital line takes its two
    /// 16-bit slices of the card's pattern-trigger words from poTrigger
    /// (zero without one).
    void vAddAIChannelSetup(uint16_t wDevice, QVX_DevAIChannel& oChannel);
    void vAddDIChannelSetup(uint16_t wDevice, const QVX_DevDIChannel& oLine, const QVX_SettingTrigger* poTrigger);
    void vAddAOChannelSetup(uint16_t wDevice, const QVX_DevAOChannel& oChannel);
    void vAddDOChannelSetup(uint16_t wDevice, const QVX_DevDOChannel& oLine);
    void vAddDigitalBusSetup(const QVX_DigitalBus& oBus);

    /// Record i of a display list, or a default record beyond the list.
    QVX_AnalogDisplaySetup oGetAnalogDisplaySetup(uint32_t i) const;
    QVX_FFTDisplaySetup oGetFFTDisplaySetup(uint32_t i) const;
    QVX_DigitalDisplaySetup oGetDigitalDisplaySetup(uint32_t i) const;
    QVX_AnalogDisplaySetup oGetHistogramDisplaySetup(uint32_t i) const;
    QVX_SpreadDisplaySetup oGetSpreadDisplaySetup(uint32_t i) const;
    QVX_AnalogDisplaySetup oGetXYDisplaySetup(uint32_t i) const;
    DeviceSetup oGetDeviceSetup(uint32_t i) const;
    PlugInSetup oGetPlugInSetup(uint32_t i) const;
    ST_QVXE_TIMESTAMPSET oGetTimestampSetup(uint16_t i) const;
    /// The card's channel-mask block.
    ST_QVXE_CHMASKSET oGetDeviceSetupBlock(uint16_t i) const;
    ST_QVXE_CLKSET oGetClkSetup(uint16_t i) const;
    ST_QVXE_MEMSET oGetMemSetup(uint16_t i) const;
    TrigSetup oGetTrigSetup(uint16_t i) const;
    PulseGenSetup oGetPulseGenSetup(uint16_t i) const;
    AIChannelSetup oGetAIChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const;
    DIChannelSetup oGetDIChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const;
    AOChannelSetup oGetAOChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const;
    /// The digital output line's record.
    DOChannelSetup oGetChannelSetupBlock(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const;
    DigitalBusSetup oGetDigitalBusSetup(uint32_t i) const;
    /// Entry i of the imported files, or an empty entry beyond the list.
    SetupListEntry oGetImportedFileSetup(uint32_t i) const;
};
