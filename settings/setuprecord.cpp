// SPDX-License-Identifier: GPL-3.0-or-later
#include "setuprecord.h"

#include "qvx_device.h"
#include "qvx_project.h"
#include "qvx_settingchmask.h"
#include "qvx_settingclk.h"
#include "qvx_settingmem.h"
#include "qvx_settingmode.h"
#include "qvx_settingpulsegenerator.h"
#include "qvx_settings.h"
#include "qvx_settingtimestamp.h"
#include "qvx_settingtrigger.h"
#include "setupgroupfamily.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QtDebug>

#include <algorithm>

namespace {

// An index past the end gives a value-initialized T instead of failing, so a card without a stored
// block reads the same as one whose block holds only defaults. The caller cannot tell the two
// apart; the overload for nested lists reports the difference in rbFound.
template <typename T>
T oAt(const QVector<T>& voList, uint32_t i)
{
    return i < static_cast<uint32_t>(voList.size()) ? voList.at(static_cast<int>(i)) : T{};
}

template <typename T>
T oAt(const QVector<QVector<T>>& voLists, uint16_t wDevice, uint32_t dwChannel, bool& rbFound)
{
    // The card is tested first because the right-hand side already indexes voLists with it. A card
    // without a list and a channel past the end of its card's list both end as not found.
    rbFound = wDevice < voLists.size() && dwChannel < static_cast<uint32_t>(voLists.at(wDevice).size());
    return rbFound ? voLists.at(wDevice).at(static_cast<int>(dwChannel)) : T{};
}

template <typename T>
void vAppend(QVector<QVector<T>>& voLists, uint16_t wDevice, const T& oSetup)
{
    // Cards may be skipped: a first setup for card 2 grows the outer list to three entries and
    // leaves those of cards 0 and 1 empty. The sum is computed as int, so wDevice 65535 does not
    // wrap to 0.
    if (voLists.size() <= wDevice)
        voLists.resize(wDevice + 1);
    voLists[wDevice].append(oSetup);
}

}  // namespace

// The add methods only append, so a record that is filled again needs this call first. oModeSetup
// and sDirectDriverAccessFile keep their values here; vSetModeSetup and vReadSetup overwrite them.
void SetupRecord::vClear()
{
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
    voCalculationSetups.clear();
    voPlugInSetups.clear();
    oProgramSettings.oEngineSettings.clear();
}

// Writes the version and info keys at the file's current group level, then lets each group family
// write its own part in the order of voGetFamilies(). With bWriteHardware false the families
// marked bHardware are left out; a family without a write function is passed over.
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
    // "a/b/x.dda" becomes "x.dda". Without a slash lastIndexOf gives -1, so mid(0) keeps the whole
    // name. vReadSetup puts the folder back in front.
    if (poSettings->bProjectOpen())
        sAccessFile = sAccessFile.mid(sAccessFile.lastIndexOf(QLatin1Char('/')) + 1);
    oFile.setValue(QStringLiteral("DirectDriverAccess"), sAccessFile);

    for (const SetupGroupFamily& oFamily : SetupGroupFamily::voGetFamilies()) {
        if (oFamily.fnWrite && (bWriteHardware || !oFamily.bHardware))
            oFamily.fnWrite(*this, oFile);
    }
}

void SetupRecord::vReadSetup(QSettings& oFile)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // childGroups() and value() work relative to the current group, so oFile has to stand at its
    // top level when this runs. The group names are collected once and shared by the family
    // readers; a file without a version key counts as version 0.
    SetupReadContext oContext{oFile, oFile.childGroups(),
                              oFile.value(QStringLiteral("SetupFileVersion"), 0u).toUInt()};
    poSettings->vSetSetupFileVersion(oContext.dwFileVersion);

    // The list beside a setup writes card registers when it is loaded, so
    // its name is checked: a list file ends in ".dda", and inside a project
    // the file stores a bare name in the project's setups folder. Anything
    // else is ignored.
    sDirectDriverAccessFile = oFile.value(QStringLiteral("DirectDriverAccess"), QString()).toString();
    if (!sDirectDriverAccessFile.isEmpty()) {
        const bool bProject = poSettings->bProjectOpen();
        // The ending is compared with case, so "x.DDA" is refused. The slash counts only while a
        // project is open; outside one, a name with a path is kept as it stands.
        if (!sDirectDriverAccessFile.endsWith(QStringLiteral(".dda"))
            || (bProject && sDirectDriverAccessFile.contains(QLatin1Char('/')))) {
            qWarning().noquote() << "Setup file: the direct driver access list" << sDirectDriverAccessFile
                                 << "is ignored";
            sDirectDriverAccessFile.clear();
        } else if (bProject) {
            // Folder and name are joined without a separator, so the folder string has to bring
            // its own trailing slash.
            sDirectDriverAccessFile =
                poSettings->poGetProject()->oGetData().sGetSetupsFolder() + sDirectDriverAccessFile;
        }
    }

    // Unlike the write side there is no hardware filter: each family with a read function runs,
    // also for a file written without the hardware groups.
    for (const SetupGroupFamily& oFamily : SetupGroupFamily::voGetFamilies()) {
        if (oFamily.fnRead)
            oFamily.fnRead(*this, oContext);
    }
}

// A missing or non-numeric version reads as 0 and passes; only a number above kSetupFileVersion
// fails. vReadSetup does not make this check itself, so a caller that wants newer files refused
// has to ask here before reading.
bool SetupRecord::bCheckFileVersion(QSettings& oFile)
{
    const int lVersion = oFile.value(QStringLiteral("SetupFileVersion"), 0).toInt();
    return lVersion <= static_cast<int>(QVX_Settings::kSetupFileVersion);
}

QStringList SetupRecord::oGetNumberedGroups(const QStringList& lsTopGroups, const QString& sKind)
{
    // escape() keeps special characters in sKind literal, and at least one digit must follow it,
    // so a bare "Card" is not taken for the kind "Card".
    const QRegularExpression oPattern(QRegularExpression::escape(sKind) + QStringLiteral("[0-9]+"));
    QStringList lsFound;
    for (const QString& sGroup : lsTopGroups) {
        if (oPattern.match(sGroup).hasMatch())
            lsFound.append(sGroup);
    }
    // Sorted by number, "Card2" comes before "Card10", which text order would reverse. Names with
    // equal numbers keep the order they had in lsTopGroups.
    std::stable_sort(lsFound.begin(), lsFound.end(), &SetupRecord::bGroupNumberLess);
    return lsFound;
}

namespace {
// The number runs from the first ASCII digit to the end of the name: "Card12" gives 12, while
// "Card2Ch3" gives 0 because "2Ch3" does not convert. A name without digits gives 0 too.
int lGroupNumber(const QString& sName)
{
    for (int i = 0; i < sName.size(); ++i) {
        // isDigit() also accepts digits of other scripts, hence the extra limit to ASCII.
        if (sName.at(i).isDigit() && sName.at(i).unicode() < 128)
            return sName.mid(i).toInt(nullptr, 10);  // not a number (or too large): 0
    }
    return 0;
}
}  // namespace

// Only the numbers count, so "A1" and "B1" are equal in this order and neither is less.
bool SetupRecord::bGroupNumberLess(const QString& sLeft, const QString& sRight)
{
    return lGroupNumber(sLeft) < lGroupNumber(sRight);
}

// No channel index is passed: the setup takes the next free place in the card's list, and
// oGetAIChannelSetup finds it by that place. Channels therefore have to be added in ascending
// order without gaps. The three methods below work the same way.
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

DeviceSetup SetupRecord::oGetDeviceSetup(uint32_t i) const
{
    return oAt(voDeviceSetups, i);
}
ST_QVXE_TIMESTAMPSET SetupRecord::oGetTimestampSetup(uint16_t i) const
{
    return oAt(voTimestampSetups, i);
}
// Answers from voChMaskSetups, the blocks vAddChMaskSetup stores, and not from the list behind
// oGetDeviceSetup.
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

// Counterpart of vAddDOChannelSetup, reading voDOChannelSetups.
DOChannelSetup SetupRecord::oGetChannelSetupBlock(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voDOChannelSetups, wDevice, dwChannel, rbFound);
}

PlugInSetup SetupRecord::oGetPlugInSetup(uint32_t i) const
{
    return oAt(voPlugInSetups, i);
}

// The record holds a single mode setup, so a second call replaces the first instead of appending.
// The block starts zeroed, so a field vGetSettings leaves alone is stored as 0.
void SetupRecord::vSetModeSetup(const QVX_SettingMode& oMode)
{
    ST_QVXE_MODESET st{};
    oMode.vGetSettings(st);
    oModeSetup = st;
}

// The place in the list is the card's index for oGetTimestampSetup, so this has to be called once
// per card, in card order. The other per-card add methods below follow the same rule.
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
    PulseGenSetup o;
    for (uint32_t g = 0; g < QVXE_PULSEGENS; ++g)
        oSetting.vGetSettings(g, o.aoSetup[g]);
    ST_QVXE_PULSEGENMASK stMask{};
    // Only the returned mask is kept; stMask merely serves the call.
    o.dwEnableMask = oSetting.dwGetEnableMask(stMask);
    voPulseGenSetups.append(o);
}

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
        // value() gives 0 for a word the setting's list does not have, where at() would require it
        // to exist. Words after the second are not stored.
        o.adwSelectChTrigOR[w] = oSetting.adwSelectChTrigOR.value(w);
        o.adwSelectChTrigAND[w] = oSetting.adwSelectChTrigAND.value(w);
        o.adwSingleChTrigOR[w] = oSetting.adwSingleChTrigOR.value(w);
        o.adwSingleChTrigAND[w] = oSetting.adwSingleChTrigAND.value(w);
    }
    oSetting.vGetSettings(o.oSetup);
    voTrigSetups.append(o);
}

// Fills the mode setup and seven per-card lists from the live settings, one entry per card in
// each, so that index i means the same card in all of them. Since it appends, the record must be
// cleared before: gathering two cards twice leaves four entries, and indexes 0 and 1 still give
// the old state. Channel and plug-in setups are not gathered here.
uint32_t SetupRecord::dwGatherDevices(const QVX_Settings& oSettings)
{
    constexpr uint32_t kErrNoSetting = 0x11000006;  // "Setting Obj not valid"
    // A missing mode setting is no error; oModeSetup then keeps its previous value.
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
        // Tested before the first append, so a card enters all seven lists or none and the indexes
        // stay aligned. Cards already gathered remain: a failure at card 2 leaves cards 0 and 1 in
        // the record, so on a nonzero result the caller holds a partial record.
        if (!poDevice || !poTimestamp || !poPulseGen || !poChMask || !poClk || !poTrigger || !poMem)
            return kErrNoSetting;
        vAddDeviceSetup(DeviceSetup::oFromEntry(poDevice->oGetSetupDeviceEntry()));
        vAddTimestampSetup(*poTimestamp);
        vAddPulseGenSetup(*poPulseGen);
        vAddChMaskSetup(*poChMask);
        vAddClkSetup(*poClk);
        vAddTrigSetup(*poTrigger);
        vAddMemSetup(*poMem);
    }
    return 0;
}
