// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setuprecord.h"

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_projectaccess.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/setupfile/setupgroupfamily.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QtDebug>

#include <algorithm>

namespace {

// Pictures are written only into the open project's own setup file (the
// setups folder, the project's name, ".qvxcfg") while the project keeps
// them, so that is the only file whose pictures are decoded.
bool bIsProjectPictureFile(const QSettings& oFile, const QVX_Settings& oSettings)
{
    // With no project open, or with one that does not keep pictures, the answer is false before
    // any path is looked at.
    const QVX_ProjectAccess* poProject = oSettings.poGetProject();
    if (!oSettings.bProjectOpen() || !poProject || !poProject->bStoreDisplayPictures())
        return false;
    // Folder, name and suffix are joined without a separator, so the setups folder has to end in a
    // slash.
    const QFileInfo oOwn(poProject->sGetSetupsFolder() + poProject->sGetProjectName() + QStringLiteral(".qvxcfg"));
    const QFileInfo oRead(oFile.fileName());
    // Canonical paths resolve links and "..", so two spellings of one file compare equal. Both
    // files must exist first: canonicalFilePath is empty for a missing file, and two empty paths
    // would count as a match.
    return oOwn.exists() && oRead.exists() && oOwn.canonicalFilePath() == oRead.canonicalFilePath();
}

// An index past the end gives a value-initialised T instead of an out-of-range access. The caller
// cannot tell that from a stored entry with the same values, so where this matters it has to check
// the list's size.
template <typename T>
T oAt(const QVector<T>& voList, uint32_t i)
{
    return i < static_cast<uint32_t>(voList.size()) ? voList.at(static_cast<int>(i)) : T{};
}

// The two-level form reports a missing entry through rbFound, which is set on every call. The
// device is tested first, because the second test already reaches into that device's list.
template <typename T>
T oAt(const QVector<QVector<T>>& voLists, uint16_t wDevice, uint32_t dwChannel, bool& rbFound)
{
    rbFound = wDevice < voLists.size() && dwChannel < static_cast<uint32_t>(voLists.at(wDevice).size());
    return rbFound ? voLists.at(wDevice).at(static_cast<int>(dwChannel)) : T{};
}

// Grows the outer list up to the device, leaving empty lists for devices passed over. A first
// entry for device 2 makes three lists, of which 0 and 1 are empty. The channel's number is not
// stored; it is the position at which it was appended.
template <typename T>
void vAppend(QVector<QVector<T>>& voLists, uint16_t wDevice, const T& oSetup)
{
    if (voLists.size() <= wDevice)
        voLists.resize(wDevice + 1);
    voLists[wDevice].append(oSetup);
}

}  // namespace

// The add methods append, so a record that is used again has to be emptied first, or old entries
// would stay in front and shift every index. Single values such as oModeSetup are not touched
// here.
void SetupRecord::vClear()
{
    voAnalogDisplays.clear();
    voFFTDisplays.clear();
    voDigitalDisplays.clear();
    voHistogramDisplays.clear();
    voSpreadDisplays.clear();
    voXYDisplays.clear();
    voDeviceSetups.clear();
    voTrigSetups.clear();
    voPulseGenSetups.clear();
    voTimestampSetups.clear();
    voChMaskSetups.clear();
    voClkSetups.clear();
    voMemSetups.clear();
    voAIChannelSetups.clear();
    voDIChannelSetups.clear();
    voAOChannelSetups.clear();
    voDOChannelSetups.clear();
    voDigitalBusSetups.clear();
    voCalculationSetups.clear();
    voBarRanges.clear();
    voImportedFileSetups.clear();
    voDisplaySyncSetups.clear();
    voPlugInSetups.clear();
    // The info displays are an array of lists, so each list is emptied while the array keeps its
    // length.
    for (QVector<InfoDisplayItemState>& voList : oInfoDialogState.avoDisplays)
        voList.clear();
    oTriggerDialogState.oDeviceChTrigItems.clear();
    oTriggerDialogState.oDeviceExternTrigItems.clear();
    oTriggerDialogState.oDevicePatternTrigItems.clear();
    oProgramSettings.oEngineSettings.clear();
}

// The keys before the loop are written in whatever group the file is in, so no group may be open
// on entry. Without bWriteHardware the families marked as hardware are left out, while the version
// keys and the access list name are written in any case.
void SetupRecord::vWriteSetup(QSettings& oFile, bool bWriteHardware) const
{
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    oFile.setValue(QStringLiteral("SetupFileVersion"), static_cast<int>(QVX_Settings::kSetupFileVersion));
    oFile.setValue(QStringLiteral("QVX_Info_Vers"), QVX_Settings::sGetVersion() + QStringLiteral(" (64bit)"));
    oFile.setValue(QStringLiteral("QVX_Info_VersEngine"), poSettings->sGetEngineVersion());
    oFile.setValue(QStringLiteral("QVX_Info_VersDrvKernel"), poSettings->sGetDriverKernelVersion());
    oFile.setValue(QStringLiteral("QVX_Info_VersDrvLib"), poSettings->sGetDriverLibVersion());
    oFile.setValue(QStringLiteral("QVX_Info_OS"),
                   QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::currentCpuArchitecture() +
                       QLatin1Char(')'));
    // Inside a project the list lives in the project's setups folder, so
    // only its name travels.
    QString sAccessFile = sDirectDriverAccessFile;
    // A path without a slash stays whole, as lastIndexOf then gives -1 and the cut starts at 0.
    // Reading inside a project puts the setups folder back in front of the name.
    if (poSettings->bProjectOpen())
        sAccessFile = sAccessFile.mid(sAccessFile.lastIndexOf(QLatin1Char('/')) + 1);
    oFile.setValue(QStringLiteral("DirectDriverAccess"), sAccessFile);

    for (const SetupGroupFamily& oFamily : SetupGroupFamily::voGetFamilies()) {
        // A family may come without a write function, so the pointer is tested before the hardware
        // flag is considered.
        if (oFamily.fnWrite && (bWriteHardware || !oFamily.bHardware))
            oFamily.fnWrite(*this, oFile);
    }
}

// Does not empty the record itself. The families' readers append to its lists, as the bar chart's
// does, so the caller passes a record whose lists are empty.
void SetupRecord::vReadSetup(QSettings& oFile)
{
    // Has to come before the first family runs, because the result fetched from the limits at the
    // end is meant to cover this read alone.
    QVX_SetupFileLimits::vStartRead();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Built while no group is open, since childGroups and value both work relative to the current
    // group. A file without a version key counts as version 0.
    SetupReadContext oContext{oFile, oFile.childGroups(),
                              oFile.value(QStringLiteral("SetupFileVersion"), 0u).toUInt(),
                              bIsProjectPictureFile(oFile, *poSettings)};
    // Set before the families run, so that code asking the settings for the version during the
    // read gets the one of this file.
    poSettings->vSetSetupFileVersion(oContext.dwFileVersion);

    // The list beside a setup writes card registers when it is loaded, so
    // its name is checked: a list file ends in ".dda", and inside a project
    // the file stores a bare name in the project's setups folder. Anything
    // else is ignored.
    sDirectDriverAccessFile = oFile.value(QStringLiteral("DirectDriverAccess"), QString()).toString();
    // Inside a project "cards.dda" becomes the setups folder plus "cards.dda", while
    // "sub/cards.dda" is dropped. Outside a project a path with slashes is kept as it stands. The
    // ending is compared with case, so "cards.DDA" is dropped in both cases.
    if (!sDirectDriverAccessFile.isEmpty()) {
        const bool bProject = poSettings->bProjectOpen();
        if (!sDirectDriverAccessFile.endsWith(QStringLiteral(".dda"))
            || (bProject && sDirectDriverAccessFile.contains(QLatin1Char('/')))) {
            // The warning comes before the clear, as it prints the name that is being dropped.
            qWarning().noquote() << "Setup file: the direct driver access list" << sDirectDriverAccessFile
                                 << "is ignored";
            sDirectDriverAccessFile.clear();
        } else if (bProject) {
            sDirectDriverAccessFile =
                poSettings->poGetProject()->sGetSetupsFolder() + sDirectDriverAccessFile;
        }
    }

    // The families run in the order of their table, and each one is called whatever the file
    // holds. A family whose groups are absent therefore still gets its turn to set what it wants
    // for that case.
    for (const SetupGroupFamily& oFamily : SetupGroupFamily::voGetFamilies()) {
        if (oFamily.fnRead)
            oFamily.fnRead(*this, oContext);
    }
    // Fetched last, after the final family has run; taken any earlier it would miss what later
    // groups report.
    oBadCount = QVX_SetupFileLimits::oBadCount();
}

// Accepts files of this version or older. A missing version, or one that is no number, reads as 0
// and so passes as old. Nothing else in the file is looked at.
bool SetupRecord::bCheckFileVersion(QSettings& oFile)
{
    const int lVersion = oFile.value(QStringLiteral("SetupFileVersion"), 0).toInt();
    return lVersion <= static_cast<int>(QVX_Settings::kSetupFileVersion);
}

namespace {
// The number that starts at the name's first decimal digit; bOk false when
// the text from there on is not a number (or too large).
int lGroupNumber(const QString& sName, bool* pbOk = nullptr)
{
    for (int i = 0; i < sName.size(); ++i) {
        // QChar::isDigit also accepts the decimal digits of other scripts, so the code point is
        // limited to ASCII.
        if (sName.at(i).isDigit() && sName.at(i).unicode() < 128) {
            const QString sNumber = sName.mid(i);
            // The whole rest of the name has to be digits. "ImportedFile12" gives 12, while
            // "ImportedFile3x" leaves "3x" and fails.
            bool bOk = std::all_of(sNumber.cbegin(), sNumber.cend(),
                                   [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
            // toInt clears bOk when the digits do not fit an int, so "ImportedFile99999999999"
            // fails although it holds digits only.
            const int lNumber = bOk ? sNumber.toInt(&bOk, 10) : 0;
            if (pbOk)
                *pbOk = bOk;
            return bOk ? lNumber : 0;
        }
    }
    // Reached when the name has no ASCII digit at all. The 0 returned looks like a real group 0,
    // so a caller that cares has to pass pbOk.
    if (pbOk)
        *pbOk = false;
    return 0;
}
}  // namespace

// Takes the group names of one kind and puts them in numeric order; sorted as text, ImportedFile10
// would come before ImportedFile2. Because the number is taken from the first digit in the name,
// sKind itself must hold no digit.
QStringList SetupRecord::oGetNumberedGroups(const QStringList& lsTopGroups, const QString& sKind)
{
    // Escaped so that a character with a meaning in patterns, such as a bracket or a plus sign, is
    // matched as itself.
    const QRegularExpression oPattern(QRegularExpression::escape(sKind) + QStringLiteral("[0-9]+"));
    QStringList lsFound;
    for (const QString& sGroup : lsTopGroups) {
        if (!oPattern.match(sGroup).hasMatch())
            continue;
        // A name with more after its number (ImportedFile3x) has no place
        // in the order; it would sort as 0, before the real first group.
        bool bNumber = false;
        lGroupNumber(sGroup, &bNumber);
        if (!bNumber) {
            qWarning().noquote() << "Setup file: group" << sGroup << "has no number at its end; it is ignored";
            continue;
        }
        lsFound.append(sGroup);
    }
    // "ImportedFile1" and "ImportedFile01" both count as 1. The stable sort keeps such names in
    // the order they were passed in.
    std::stable_sort(lsFound.begin(), lsFound.end(), &SetupRecord::bGroupNumberLess);
    return lsFound;
}

// Names without a usable number compare as 0. oGetNumberedGroups removes them before sorting, but
// other callers get no sign of it.
bool SetupRecord::bGroupNumberLess(const QString& sLeft, const QString& sRight)
{
    return lGroupNumber(sLeft) < lGroupNumber(sRight);
}

// The channel gets the next free position of its device, so channels have to be added in ascending
// order for oGetAIChannelSetup to find them by number. The same holds for the other three kinds
// below.
void SetupRecord::vAddAIChannelSetup(uint16_t wDevice, const AIChannelSetup& oSetup)
{
    vAppend(voAIChannelSetups, wDevice, oSetup);
}

void SetupRecord::vAddDIChannelSetup(uint16_t wDevice, const DIChannelSetup& oSetup)
{
    vAppend(voDIChannelSetups, wDevice, oSetup);
}

void SetupRecord::vAddAOChannelSetup(uint16_t wDevice, const AOChannelSetup& oSetup)
{
    vAppend(voAOChannelSetups, wDevice, oSetup);
}

void SetupRecord::vAddDOChannelSetup(uint16_t wDevice, const DOChannelSetup& oSetup)
{
    vAppend(voDOChannelSetups, wDevice, oSetup);
}

// The single-index getters return a copy, so changing the result leaves the record as it is. An
// index past the end gives a default setup.
QVX_AnalogDisplaySetup SetupRecord::oGetAnalogDisplaySetup(uint32_t i) const
{
    return oAt(voAnalogDisplays, i);
}

QVX_FFTDisplaySetup SetupRecord::oGetFFTDisplaySetup(uint32_t i) const
{
    return oAt(voFFTDisplays, i);
}

QVX_DigitalDisplaySetup SetupRecord::oGetDigitalDisplaySetup(uint32_t i) const
{
    return oAt(voDigitalDisplays, i);
}

// Histogram displays, like the XY displays below, use the analog display's setup type but have a
// list of their own, so the indexes of the three kinds are independent.
QVX_AnalogDisplaySetup SetupRecord::oGetHistogramDisplaySetup(uint32_t i) const
{
    return oAt(voHistogramDisplays, i);
}

QVX_SpreadDisplaySetup SetupRecord::oGetSpreadDisplaySetup(uint32_t i) const
{
    return oAt(voSpreadDisplays, i);
}

QVX_AnalogDisplaySetup SetupRecord::oGetXYDisplaySetup(uint32_t i) const
{
    return oAt(voXYDisplays, i);
}

DeviceSetup SetupRecord::oGetDeviceSetup(uint32_t i) const
{
    return oAt(voDeviceSetups, i);
}
SetupListEntry SetupRecord::oGetImportedFileSetup(uint32_t i) const
{
    return oAt(voImportedFileSetups, i);
}
ST_QVXE_TIMESTAMPSET SetupRecord::oGetTimestampSetup(uint16_t i) const
{
    return oAt(voTimestampSetups, i);
}
// Returns the device's channel mask setup, the counterpart of vAddChMaskSetup.
ST_QVXE_CHMASKSET SetupRecord::oGetDeviceSetupBlock(uint16_t i) const
{
    return oAt(voChMaskSetups, i);
}
ST_QVXE_CLKSET SetupRecord::oGetClkSetup(uint16_t i) const
{
    return oAt(voClkSetups, i);
}
ST_QVXE_MEMSET SetupRecord::oGetMemSetup(uint16_t i) const
{
    return oAt(voMemSetups, i);
}
TrigSetup SetupRecord::oGetTrigSetup(uint16_t i) const
{
    return oAt(voTrigSetups, i);
}
PulseGenSetup SetupRecord::oGetPulseGenSetup(uint16_t i) const
{
    return oAt(voPulseGenSetups, i);
}

// rbFound is false when the device or the channel is not in the record; the setup returned is then
// only a default and should not be applied to a channel.
AIChannelSetup SetupRecord::oGetAIChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voAIChannelSetups, wDevice, dwChannel, rbFound);
}

DIChannelSetup SetupRecord::oGetDIChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voDIChannelSetups, wDevice, dwChannel, rbFound);
}

AOChannelSetup SetupRecord::oGetAOChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voAOChannelSetups, wDevice, dwChannel, rbFound);
}

// Looks up a digital output line, the entries that vAddDOChannelSetup stores.
DOChannelSetup SetupRecord::oGetChannelSetupBlock(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voDOChannelSetups, wDevice, dwChannel, rbFound);
}

DigitalBusSetup SetupRecord::oGetDigitalBusSetup(uint32_t i) const
{
    return oAt(voDigitalBusSetups, i);
}

PlugInSetup SetupRecord::oGetPlugInSetup(uint32_t i) const
{
    return oAt(voPlugInSetups, i);
}

// The structure is zeroed first, so a field that vGetSettings leaves alone is written as 0 and not
// as random memory. The add methods below rely on the same step.
void SetupRecord::vSetModeSetup(const QVX_SettingMode& oMode)
{
    ST_QVXE_MODESET st{};
    oMode.vGetSettings(st);
    oModeSetup = st;
}

// The entry carries no device number; its position in the list is the device. This and the other
// per-device add methods therefore have to be called once for each device, in device order.
void SetupRecord::vAddTimestampSetup(const QVX_SettingTimestamp& oSetting)
{
    ST_QVXE_TIMESTAMPSET st{};
    oSetting.vGetSettings(st);
    voTimestampSetups.append(st);
}

void SetupRecord::vAddChMaskSetup(const QVX_SettingChMask& oSetting)
{
    ST_QVXE_CHMASKSET st{};
    oSetting.vGetSettings(st);
    voChMaskSetups.append(st);
}

void SetupRecord::vAddClkSetup(const QVX_SettingClk& oSetting)
{
    ST_QVXE_CLKSET st{};
    oSetting.vGetSettings(st);
    voClkSetups.append(st);
}

void SetupRecord::vAddMemSetup(const QVX_SettingMem& oSetting)
{
    ST_QVXE_MEMSET st{};
    oSetting.vGetSettings(st);
    voMemSetups.append(st);
}

void SetupRecord::vAddPulseGenSetup(const QVX_SettingPulseGenerator& oSetting)
{
    // Each generator fills its own element, so aoSetup needs room for QVXE_PULSEGENS entries.
    PulseGenSetup o;
    for (uint32_t g = 0; g < QVXE_PULSEGENS; ++g)
        oSetting.vGetSettings(g, o.aoSetup[g]);
    // dwGetEnableMask needs a structure to work with, but only the mask it returns is kept.
    ST_QVXE_PULSEGENMASK stMask{};
    o.dwEnableMask = oSetting.dwGetEnableMask(stMask);
    voPulseGenSetups.append(o);
}

// The masks and the auto trigger values are copied field by field from the setting, and the
// engine's own structure is added at the end through vGetSettings.
void SetupRecord::vAddTrigSetup(const QVX_SettingTrigger& oSetting)
{
    TrigSetup o;
    o.dwTrigStyle = oSetting.dwTrigStyle;
    o.dwSelectTrigOR = oSetting.dwSelectTrigOR;
    o.dwSelectTrigAND = oSetting.dwSelectTrigAND;
    o.dwSingleTrigOR = oSetting.dwSingleTrigOR;
    o.dwSingleTrigAND = oSetting.dwSingleTrigAND;
    o.dwAutoTrigTimeout = oSetting.dwAutoTrigTimeout;
    o.bAutoTrigEnabled = oSetting.bAutoTrigEnabled;
    for (int w = 0; w < 2; ++w) {
        // value() gives a default for an index the setting does not hold, where at() would be out
        // of range. Both words of each mask are thus set even when the setting has fewer.
        o.adwSelectChTrigOR[w] = oSetting.adwSelectChTrigOR.value(w);
        o.adwSelectChTrigAND[w] = oSetting.adwSelectChTrigAND.value(w);
        o.adwSingleChTrigOR[w] = oSetting.adwSingleChTrigOR.value(w);
        o.adwSingleChTrigAND[w] = oSetting.adwSingleChTrigAND.value(w);
    }
    oSetting.vGetSettings(o.oSetup);
    voTrigSetups.append(o);
}

// Gathers a live channel into a setup and appends it to the device's list; the overload that takes
// a finished setup only appends.
void SetupRecord::vAddAIChannelSetup(uint16_t wDevice, QVX_DevAIChannel& oChannel)
{
    AIChannelSetup o;
    o.bEnabled = oChannel.bIsEnabled();
    o.sName = oChannel.sGetName();
    o.oColor = oChannel.oGetColor();
    o.sComment = oChannel.sGetComment();
    // A scaling that is off keeps every unit field at its fresh value.
    const ChannelUnitScaling* poScaling = oChannel.poGetUnitScaling();
    // Both the amplitude and the time unit hang on bUserDefined. The two valid flags are copied
    // separately, so one of the units can be in use without the other.
    if (poScaling && poScaling->bUserDefined) {
        o.bCustomUnitValid = poScaling->bUnitValid;
        o.bAutoUnitPrefix = poScaling->bAutoUnitPrefix;
        o.dCustAmplMaxBase_mV = poScaling->dAmplMaxBase;
        o.dCustAmplMinBase_mV = poScaling->dAmplMinBase;
        o.dCustAmplMaxCustom = poScaling->dAmplMaxCustom;
        o.dCustAmplMinCustom = poScaling->dAmplMinCustom;
        o.sCustAmplUnit = poScaling->sUnit;
        o.bTimeCustomUnitValid = poScaling->bTimeUnitValid;
        o.dCustTimeMaxBase_us = poScaling->dTimeMaxBase;
        o.dCustTimeMinBase_us = poScaling->dTimeMinBase;
        o.dCustTimeMaxCustom = poScaling->dTimeMaxCustom;
        o.dCustTimeMinCustom = poScaling->dTimeMinCustom;
        o.sCustTimeUnit = poScaling->sTimeUnit;
    }
    // The levels in mV as well, so that a card of another resolution can
    // take them back at the same voltage.
    o.dwTrigLvlCount = oChannel.dwGetTrigLevelCount();
    o.dTrigLvl0 = oChannel.dGetTrigLevel0();
    o.dTrigLvl1 = oChannel.dGetTrigLevel1();
    oChannel.vGetSettings(o.oSetup);
    // A channel without a linked copy leaves bABASetAvailable at its default, which tells a reader
    // whether oColorABA was filled from a real channel.
    if (const QVX_DevAIChannel* poTwin = oChannel.poGetLinkedCopy()) {
        o.bABASetAvailable = true;
        o.oColorABA = poTwin->oGetColor();
    }
    vAppend(voAIChannelSetups, wDevice, o);
}

void SetupRecord::vAddDIChannelSetup(uint16_t wDevice, const QVX_DevDIChannel& oLine,
                                     const QVX_SettingTrigger* poTrigger)
{
    DIChannelSetup o;
    o.bEnabled = oLine.bIsEnabled();
    o.sName = oLine.sGetName();
    o.oColor = oLine.oGetColor();
    o.sComment = oLine.sGetComment();
    o.lPatternState = static_cast<int32_t>(oLine.dwGetPatternState());
    // Has to run before the trigger masks are put in, since it fills the same structure and could
    // overwrite the two fields set below.
    oLine.vGetSettings(o.oSetup);
    // Every line of a group of 16 keeps the group's slice of the pattern
    // level word and of the edge enable word, as the engine takes them.
    if (poTrigger) {
        const uint32_t dwShift = static_cast<uint32_t>(std::max(oLine.lGetChannelIndex(), 0)) / 16 * 16 % 64;
        o.oSetup.dwTrigPattern = static_cast<uint32_t>((poTrigger->qwPatternLevelMask >> dwShift) & 0xFFFF);
        o.oSetup.dwTrigEnEdge = static_cast<uint32_t>((poTrigger->qwEdgeEnableMask >> dwShift) & 0xFFFF);
    }
    vAppend(voDIChannelSetups, wDevice, o);
}

// The source channel is kept by name, not by pointer or id. With nothing assigned the name stays
// at its default.
void SetupRecord::vAddAOChannelSetup(uint16_t wDevice, const QVX_DevAOChannel& oChannel)
{
    AOChannelSetup o;
    o.bEnabled = oChannel.bIsEnabled();
    o.sName = oChannel.sGetName();
    o.sComment = oChannel.sGetComment();
    if (const QVX_Channel* poSource = oChannel.poGetAssignedChannel())
        o.sAssignedChName = poSource->sGetName();
    oChannel.vGetSettings(o.oSetup);
    vAppend(voAOChannelSetups, wDevice, o);
}

void SetupRecord::vAddDOChannelSetup(uint16_t wDevice, const QVX_DevDOChannel& oLine)
{
    DOChannelSetup o;
    o.bEnabled = oLine.bIsEnabled();
    o.sName = oLine.sGetName();
    o.sComment = oLine.sGetComment();
    // A file line takes precedence: the card line is asked for only when no file line is assigned,
    // as there is one name field for both.
    if (const QVX_FileDIChannel* poFile = oLine.poGetAssignedFileDIChannel())
        o.sAssignedChName = poFile->sGetName();
    else if (const QVX_DevDIChannel* poDevice = oLine.poGetAssignedDevDIChannel())
        o.sAssignedChName = poDevice->sGetName();
    oLine.vGetSettings(o.oSetup);
    vAppend(voDOChannelSetups, wDevice, o);
}

// Lines are stored by channel id, which dwRebuildDigitalBuses later looks up in the settings.
void SetupRecord::vAddDigitalBusSetup(const QVX_DigitalBus& oBus)
{
    DigitalBusSetup o;
    o.sName = oBus.sGetName();
    o.oColor = oBus.oGetColor();
    o.bBitOrderAsc = oBus.m_bAscending;
    o.bChSubOrdinated = oBus.m_bSubordinate;
    o.lBusValueRadix = oBus.m_iDisplayFormat;
    for (uint32_t i = 0; i < oBus.dwGetNumLines(); ++i) {
        // A position can be held by a card line or by a file line, so both are tried. If neither
        // is there the position is skipped, and the id list is then shorter than the bus.
        const QVX_Channel* poLine = oBus.poGetDevDIChannel(i);
        if (!poLine)
            poLine = oBus.poGetFileDIChannel(i);
        if (poLine)
            o.vlLineIds.append(poLine->lGetChID());
    }
    voDigitalBusSetups.append(o);
}

// A bus that a job produces is left out, so only the others are stored. The result is appended to
// the buses already in the record.
void SetupRecord::vGatherDigitalBuses(const QVX_Settings& oSettings)
{
    for (uint32_t n = 0; n < oSettings.dwGetNumDigitalBuses(); ++n) {
        const QVX_DigitalBus* poBus = oSettings.poGetDigitalBus(n);
        if (poBus && !poBus->m_poProducingJob)
            vAddDigitalBusSetup(*poBus);
    }
}

// Needs the channels to be present in the settings, because every line is found by its id. Returns
// how many buses were made, which can be fewer than are stored.
uint32_t SetupRecord::dwRebuildDigitalBuses(QVX_Settings& oSettings) const
{
    uint32_t dwMade = 0;
    for (const DigitalBusSetup& oStored : voDigitalBusSetups) {
        auto* poBus = new QVX_DigitalBus(0);
        poBus->vSetName(oStored.sName);
        poBus->vSetColor(oStored.oColor);
        poBus->m_bAscending = oStored.bBitOrderAsc;
        poBus->m_bSubordinate = oStored.bChSubOrdinated;
        poBus->m_iDisplayFormat = oStored.lBusValueRadix;
        for (const int32_t lId : oStored.vlLineIds) {
            // An id that no longer belongs to a channel is skipped, and the bus is built from the
            // lines that are left.
            QVX_Channel* poChannel = oSettings.poGetChannelById(lId);
            if (!poChannel)
                continue;
            // A card line, or the file channel holding a card line's data,
            // joins as the card line; a file line of its own as a file line.
            if (QVX_DevDIChannel* poDevice = poChannel->poToDevDIChannel()) {
                // Two stored ids can lead to the same card line, for example the line itself and
                // the file channel with its data. The check lets it join once.
                if (!poBus->m_voDevDIChannels.contains(poDevice))
                    poBus->m_voDevDIChannels.append(poDevice);
            } else if (poChannel->dwGetType() == QVX_Channel::kTypeFileDI) {
                QVX_FileDIChannel* poFile = poChannel->poGetFileDIChannel();
                if (poFile && !poBus->m_voFileDIChannels.contains(poFile))
                    poBus->m_voFileDIChannels.append(poFile);
            }
        }
        // None of the stored lines was found. The bus has not been handed to the settings yet, so
        // it is deleted here.
        if (poBus->dwGetNumLines() == 0) {
            delete poBus;
            continue;
        }
        oSettings.vAddDigitalBus(poBus);
        ++dwMade;
    }
    return dwMade;
}

// Returns 0, or an error code at the first missing object. What was gathered up to then stays in
// the record, so after an error the record is incomplete. Since everything is appended, the lists
// have to be empty at the start for position i to mean device i.
uint32_t SetupRecord::dwGatherDevices(const QVX_Settings& oSettings)
{
    constexpr uint32_t kErrNoSetting = 0x11000006;  // "Setting Obj not valid"
    constexpr uint32_t kErrNoChannel = 0x11000005;  // "Channel Obj not valid"
    if (const QVX_SettingMode* poMode = oSettings.poGetSettingMode())
        vSetModeSetup(*poMode);
    for (uint32_t i = 0; i < oSettings.dwGetDeviceCount(); ++i) {
        const QVX_Device* poDevice = oSettings.poGetDevice(i);
        const QVX_SettingTimestamp* poTimestamp = oSettings.poGetTimestampSetting(i);
        const QVX_SettingPulseGenerator* poPulseGen = oSettings.poGetPulseGenSetting(i);
        const QVX_SettingChMask* poChMask = oSettings.poGetChMaskSetting(i);
        const QVX_SettingClk* poClk = oSettings.poGetClkSetting(i);
        const QVX_SettingTrigger* poTrigger = oSettings.poGetTriggerSetting(i);
        const QVX_SettingMem* poMem = oSettings.poGetMemSetting(i);
        // All objects are checked before anything of this device is added, so the per-device lists
        // stay equally long even when the gathering stops here.
        if (!poDevice || !poTimestamp || !poPulseGen || !poChMask || !poClk || !poTrigger || !poMem)
            return kErrNoSetting;
        vAddDeviceSetup(DeviceSetup::oFromEntry(poDevice->oGetSetupDeviceEntry()));
        vAddTimestampSetup(*poTimestamp);
        vAddPulseGenSetup(*poPulseGen);
        vAddChMaskSetup(*poChMask);
        vAddClkSetup(*poClk);
        vAddTrigSetup(*poTrigger);
        vAddMemSetup(*poMem);

        const uint16_t wDevice = static_cast<uint16_t>(i);
        // A device without channels of a kind adds no list for it. With inputs on device 0 only,
        // the outer list has one entry, and a lookup for device 1 reports not found.
        for (uint32_t k = 0; k < poDevice->m_wAIChannels; ++k) {
            QVX_DevAIChannel* poChannel = poDevice->poGetAIChannel(k);
            if (!poChannel)
                return kErrNoChannel;
            vAddAIChannelSetup(wDevice, *poChannel);
        }
        for (uint32_t k = 0; k < poDevice->m_wDIChannels; ++k) {
            const QVX_DevDIChannel* poLine = poDevice->poGetDIChannel(k);
            if (!poLine)
                return kErrNoChannel;
            // The trigger setting goes along because the pattern and edge masks are held there for
            // the whole card, not by the line.
            vAddDIChannelSetup(wDevice, *poLine, poTrigger);
        }
        for (uint32_t k = 0; k < poDevice->m_wAOChannels; ++k) {
            const QVX_DevAOChannel* poChannel = poDevice->poGetAOChannel(k);
            if (!poChannel)
                return kErrNoChannel;
            vAddAOChannelSetup(wDevice, *poChannel);
        }
        for (uint32_t k = 0; k < poDevice->m_wDOChannels; ++k) {
            const QVX_DevDOChannel* poLine = poDevice->poGetDOChannel(k);
            if (!poLine)
                return kErrNoChannel;
            vAddDOChannelSetup(wDevice, *poLine);
        }
    }
    return 0;
}

// Looks at all six kinds of display, and answers false when the record has none.
bool SetupRecord::bAnyDisplayMaximized() const
{
    constexpr uint32_t kMaximized = 2;
    auto any = [](const auto& vo) {
        // A bit test rather than a comparison, so other state bits do not matter: 3 & 2 gives 2
        // and counts as maximized, 1 & 2 gives 0 and does not.
        return std::any_of(vo.begin(), vo.end(), [](const QVX_DisplaySetup& o) { return (o.dwWinState & kMaximized) != 0; });
    };
    return any(voAnalogDisplays) || any(voDigitalDisplays) || any(voFFTDisplays) || any(voHistogramDisplays)
           || any(voSpreadDisplays) || any(voXYDisplays);
}
