// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxchanneltreefixture.h"

#include <QtTest>

#include <cstring>

#include "calculation/jobs/qvx_pluginmanager.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

// Sets up a channel list on cards that exist only as objects, for tests that work on its rows.
// vAddCards comes first: it renews the settings and makes the three cards on which the other calls
// build. The channels added next go both into the settings and, under their names, into m_oByName,
// from which vBuildTree fills the shown list and poRow finds rows again. At the end vDropTree runs
// before vDropCards, because the settings and the tree work with raw pointers to objects that the
// fixture owns.
QVX_ChannelTreeFixture::~QVX_ChannelTreeFixture() = default;

ST_QVXE_AIINFO QVX_ChannelTreeFixture::stAnalogInfo(const QList<int32_t> &llRanges, int32_t lOffMin, int32_t lOffMax,
                                                    uint32_t dwFeatures)
{
    ST_QVXE_AIINFO st;
    // Counts, flags and paths not set below then read as 0 instead of leftover stack contents.
    std::memset(&st, 0, sizeof st);
    st.dwIResolution = 16;
    st.dwMaxADCValue = 32768;
    st.dwTrLevelCount = 254;
    st.dwInputPaths = 1;
    ST_QVXE_AIPATHINFO &r = st.astPath[0];
    r.dwIRangeCount = uint32_t(llRanges.size());
    // Each entry gives one symmetric range: 500 becomes -500 to 500. All ranges share the same
    // offset limits, and the list has to fit the path's range arrays.
    for (int i = 0; i < llRanges.size(); ++i) {
        r.alIRangeMin[i] = -llRanges[i];
        r.alIRangeMax[i] = llRanges[i];
        r.alOffsetMin[i] = lOffMin;
        r.alOffsetMax[i] = lOffMax;
        r.alOffsetStep[i] = 1;
    }
    r.dwFlags = dwFeatures;
    return st;
}

void QVX_ChannelTreeFixture::vAddCards(const QString &sPlugInsDir, bool bDemoAnalog)
{
    // Both singletons go before poGetInstance makes new settings, so no channel or card of an
    // earlier case is carried over.
    QVX_PlugInManager::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->poGetSettingMode()->dwMode = 0x1;
    QDir().mkpath(sPlugInsDir);
    poSettings->vSetPlugInsDir(sPlugInsDir);
    // The entries are raw pointers to channels of the previous setup.
    m_oByName.clear();
    m_poAnalog = std::make_unique<QVX_Device>();
    m_poAnalog->m_dwType = 0x4440;
    m_poAnalog->m_dwSerialNumber = 7000;
    if (bDemoAnalog) {
        m_poAnalog->m_dwFlags = QVXE_HWFLAG_DEMOCARD;
        m_poAnalog->m_dwDemoWaveform = 2;
    }
    m_poDigital = std::make_unique<QVX_Device>();
    m_poDigital->m_dwType = 0x7510;
    m_poDigital->m_dwSerialNumber = 7002;
    m_poDigital->m_dwSeries = 7u << 16;
    m_poGrouped = std::make_unique<QVX_Device>();
    m_poGrouped->m_dwType = 0x7511;
    m_poGrouped->m_dwSerialNumber = 7003;
    m_poGrouped->m_dwSeries = 5u << 16;
    // The settings get plain pointers; the cards stay owned by the fixture and have to outlive
    // these settings.
    poSettings->vAddDevice(m_poAnalog.get());
    poSettings->vAddDevice(m_poDigital.get());
    poSettings->vAddDevice(m_poGrouped.get());
}

QVX_DevAIChannel *QVX_ChannelTreeFixture::poAddInput(const QString &sName, const ST_QVXE_AIINFO &stInfo,
                                                     int32_t lIndexStep)
{
    auto *po = new QVX_DevAIChannel(0);
    po->vSetDevice(m_poAnalog.get());
    // Counts the inputs the card already has: with two present and a step of 2, the new index is
    // 4.
    po->vSetChannelIndex(int32_t(m_poAnalog->m_voAIChannels.size()) * lIndexStep);
    po->vSetInfo(stInfo);
    po->vSetInputFlags(KRVM_AI_SE | KRVM_AI_DCCOUPLING);
    po->vSetRangeByMax(1000);
    // Card 0 is m_poAnalog, the first one vAddCards registers.
    QVX_Settings::poGetInstance()->vAddDevAIChannel(0, po);
    po->vSetName(sName);
    po->vSetEnabled(true);
    // A name used twice keeps only the later channel here, so vBuildTree adds no row for the
    // earlier one.
    m_oByName[sName] = po;
    return po;
}

// poCard and dwCard must mean the same card: the channel is tied to the first, the settings file
// it under the second.
QVX_DevDIChannel *QVX_ChannelTreeFixture::poAddLine(QVX_Device *poCard, uint32_t dwCard, const QString &sName,
                                                    int32_t lStep)
{
    ST_QVXE_DIINFO st;
    std::memset(&st, 0, sizeof st);
    st.dwFlags = KRVM_DI_TERM | KRVM_DI_PROGTHRESHOLD;
    st.lMinThreshold = 200;
    st.lMaxThreshold = 1000;
    st.lThresholdStep = lStep;
    st.adwCardWord[0] = 110;
    auto *po = new QVX_DevDIChannel(0);
    po->vSetInfo(st);
    po->vSetDevice(poCard);
    po->vSetChannelIndex(poCard->m_voDIChannels.size());
    // Lies inside the 200 to 1000 limits above; with a step of 100 it is four steps from the
    // minimum.
    po->vSetThreshold(600);
    QVX_Settings::poGetInstance()->vAddDevDIChannel(dwCard, po);
    po->vSetName(sName);
    m_oByName[sName] = po;
    return po;
}

QVX_FileAIChannel *QVX_ChannelTreeFixture::poAddResult(const QString &sName, QVX_CalcJob *poJob, int lAxis)
{
    auto *po = new QVX_FileAIChannel(0);
    po->vSetName(sName);
    po->vSetProducingJob(poJob);
    po->vSetXAxisType(lAxis);
    po->vSetDataValid(true, false);
    QVX_Settings::poGetInstance()->vAddFileChannel(po);
    m_oByName[sName] = po;
    return po;
}

void QVX_ChannelTreeFixture::vAddImported()
{
    // Owned by the fixture, since the channel is handed only a raw pointer to it.
    m_poDataFile = std::make_unique<QVX_File>(1, "/data/bench.qvxdat", 1);
    auto *poImported = new QVX_FileAIChannel(0);
    poImported->vSetName("imp");
    poImported->vSetFile(m_poDataFile.get());
    poImported->vSetImported(true);
    poImported->vSetDataValid(true, false);
    QVX_Settings::poGetInstance()->vAddFileChannel(poImported);
    m_oByName["imp"] = poImported;
}

void QVX_ChannelTreeFixture::vBuildTree()
{
    m_poTree = std::make_unique<QVX_DlgChannelList>(QVX_Settings::poGetInstance(), nullptr);
    m_poTree->vRetranslate();
    // Rows are added in the map's order, not in that of the calls that made the channels.
    for (const auto &roEntry : m_oByName)
        m_poTree->vAddChannel(roEntry.second);
    m_poBus = std::make_unique<QVX_DigitalBus>(0x7100);
    m_poBus->vSetName("bus");
    m_poTree->vAddDigitalBus(m_poBus.get());
    // Entered after the loop, as a bus is added through its own call. Run vAddCards, which empties
    // the map, before building another tree.
    m_oByName["bus"] = m_poBus.get();
    m_poTree->expandAll();
    m_poTree->resize(600, 900);
    m_poTree->show();
}

void QVX_ChannelTreeFixture::vDropTree()
{
    // The tree goes before the bus it shows, and the settings before the cards they point to.
    m_poTree.reset();
    m_poBus.reset();
    QVX_PlugInManager::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

void QVX_ChannelTreeFixture::vDropCards()
{
    m_poDataFile.reset();
    m_poAnalog.reset();
    m_poDigital.reset();
    m_poGrouped.reset();
}

// Needs a built tree. The fixed names are tested first, so a channel called "card" or "Import"
// cannot be reached; a name never added gives null.
QVX_TreeChannelItem *QVX_ChannelTreeFixture::poRow(const QString &sName) const
{
    if (sName == "Analog Input")
        return m_poTree->poItemAIGroup;
    if (sName == "Digital Input")
        return m_poTree->poItemDIGroup;
    if (sName == "Import")
        return m_poTree->poItemImportGroup;
    if (sName == "Calculation")
        return m_poTree->poItemCalcGroup;
    if (sName == "card")
        return m_poTree->poFindCardItem(true, m_poAnalog->sGetName());
    if (sName == "frequency node")
        return m_poTree->poItemFreqNode;
    auto it = m_oByName.find(sName);
    return it == m_oByName.end() ? nullptr : m_poTree->poFindRow(it->second);
}

void QVX_ChannelTreeFixture::vSelect(const QStringList &lsNames)
{
    m_poTree->vDeselectAll();
    for (const QString &sName : lsNames) {
        QVX_TreeChannelItem *po = poRow(sName);
        // A missing row fails the test but leaves only this function: names before it stay
        // selected and the caller runs on.
        QVERIFY2(po, qPrintable("no row " + sName));
        po->setSelected(true);
    }
}
