// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobplugin.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

#include "qvx_debuglog.h"
#include "qvx_device.h"
#include "qvx_jobplugin_v2.h"
#include "qvx_pluginlibrary.h"
#include "qvx_pluginmanager.h"
#include "qvx_project.h"
#include "qvx_settings.h"

// One plug-in instance as the callbacks see it. It outlives its job while
// a callback still holds it: the job pointer is cleared (under oLock) when
// the job ends, and a callback pins the job (lPins) for as long as it uses
// it. The query answer lives here too, so a query can wait for it without
// pinning the job.
struct QVX_JobPlugIn::InstanceSlot {
    std::mutex oLock;
    std::condition_variable oChanged;
    QVX_JobPlugIn* poJob = nullptr;
    int lPins = 0;
    bool bEnded = false;
    bool bAnswerValid = false;
    PlugInQueryAnswer oAnswer = {};
};

namespace {

// Lock order: the registry lock before a slot's lock, never the other way.
std::mutex g_oRegistryLock;
std::map<int32_t, std::shared_ptr<QVX_JobPlugIn::InstanceSlot>> g_mapRegistry;

void vLog(const QString& sLine)
{
    QVX_DebugLog::poGetInstance()->vWriteMessage(sLine);
}

bool bOnGuiThread()
{
    const QCoreApplication* poApp = QCoreApplication::instance();
    return poApp && QThread::currentThread() == poApp->thread();
}

// A callback's hold on the job of an instance id; empty for an unknown id
// or a job that is ending.
class JobPin
{
public:
    explicit JobPin(int32_t lInstance)
    {
        {
            std::lock_guard<std::mutex> oRegistry(g_oRegistryLock);
            auto it = g_mapRegistry.find(lInstance);
            if (it == g_mapRegistry.end())
                return;
            m_poSlot = it->second;
        }
        std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
        if (!m_poSlot->poJob || m_poSlot->bEnded)
            return;
        ++m_poSlot->lPins;
        m_poJob = m_poSlot->poJob;
    }
    ~JobPin() { vRelease(); }
    JobPin(const JobPin&) = delete;
    JobPin& operator=(const JobPin&) = delete;

    QVX_JobPlugIn* poJob() const { return m_poJob; }
    const std::shared_ptr<QVX_JobPlugIn::InstanceSlot>& poSlot() const { return m_poSlot; }
    void vRelease()
    {
        if (!m_poJob)
            return;
        m_poJob = nullptr;
        std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
        --m_poSlot->lPins;
        m_poSlot->oChanged.notify_all();
    }

private:
    std::shared_ptr<QVX_JobPlugIn::InstanceSlot> m_poSlot;
    QVX_JobPlugIn* m_poJob = nullptr;
};

bool bIsQuery(int32_t lCommand)
{
    return lCommand == QVX_PLUGIN_CMD_QUERY_SINGLE || lCommand == QVX_PLUGIN_CMD_QUERY_MULTI
           || lCommand == QVX_PLUGIN_CMD_QUERY_YESNO;
}

PlugInQueryAnswer oRunCommand(int32_t lInstance, int32_t lCommand, const char* pszText, int32_t lVersion)
{
    PlugInQueryAnswer oAnswer = {};
    JobPin oPin(lInstance);
    QVX_JobPlugIn* poJob = oPin.poJob();
    if (!poJob)
        return oAnswer;
    oAnswer = poJob->oExecPlugInCommand(lCommand, QVX_JobPlugIn::lsSplitCommandText(lVersion, pszText));
    if (!bIsQuery(lCommand) || bOnGuiThread() || oAnswer.byAnswered)
        return oAnswer;
    // From another thread the query reaches the main window later: wait for
    // the answer without holding the job, so that the job can end meanwhile.
    const std::shared_ptr<QVX_JobPlugIn::InstanceSlot> poSlot = oPin.poSlot();
    oPin.vRelease();
    std::unique_lock<std::mutex> oLock(poSlot->oLock);
    const bool bDone = poSlot->oChanged.wait_for(oLock, std::chrono::milliseconds(QVX_JobPlugIn::kQueryWaitMs),
                                                 [&] { return poSlot->bAnswerValid || poSlot->bEnded; });
    if (poSlot->bAnswerValid)
        return poSlot->oAnswer;
    if (!bDone)
        vLog(QStringLiteral("PlugIn instance %1: no answer to query %2 in time").arg(lInstance).arg(lCommand));
    return PlugInQueryAnswer{};
}

} // namespace

QVX_JobPlugIn::QVX_JobPlugIn(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                             int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, lPasses), m_poSlot(std::make_shared<InstanceSlot>())
{
    vSetMultiSource(true);
    vSetInMenu(false);
    m_poManager = QVX_PlugInManager::poGetExistingInstance();
    m_poLibrary = m_poManager ? m_poManager->poGetCurrentPlugIn() : nullptr;
    if (m_poLibrary) {
        m_sPlugInName = m_poLibrary->sGetPlugInName();
        m_sGroupName = m_poLibrary->sGetGroupName();
        m_sLibraryPath = m_poLibrary->sGetPath();
    }
}

QVX_JobPlugIn::~QVX_JobPlugIn()
{
    {
        std::lock_guard<std::mutex> oRegistry(g_oRegistryLock);
        for (auto it = g_mapRegistry.begin(); it != g_mapRegistry.end();) {
            if (it->second == m_poSlot)
                it = g_mapRegistry.erase(it);
            else
                ++it;
        }
    }
    bool bHadInstance = false;
    {
        std::unique_lock<std::mutex> oSlot(m_poSlot->oLock);
        bHadInstance = m_poSlot->poJob != nullptr;
        // New callbacks fail from here on; a waiting query gives up.
        m_poSlot->bEnded = true;
        m_poSlot->oChanged.notify_all();
        if (!m_poSlot->oChanged.wait_for(oSlot, std::chrono::milliseconds(kUnpinWaitMs),
                                         [this] { return m_poSlot->lPins == 0; }))
            vLog(QStringLiteral("PlugIn job %1: callbacks still running at its end").arg(lGetJobId()));
        m_poSlot->poJob = nullptr;
    }
    // The instance is the plug-in's to free: every plug-in exports the
    // entry point, so no instance is left behind.
    if (bHadInstance && m_poLibrary)
        m_poLibrary->bDeleteInstance(lGetJobId());
}

// The plug-in job keeps its name in every language.
QString QVX_JobPlugIn::sGetName() const
{
    return QStringLiteral("PlugIn");
}

QString QVX_JobPlugIn::sGetShortName() const
{
    return QStringLiteral("PlugIn");
}

QString QVX_JobPlugIn::sGetGroupName() const
{
    return tr("PlugIn");
}

QVX_CalcJob* QVX_JobPlugIn::poCreateNew(int32_t lJobId) const
{
    const QVX_PlugInManager* poManager = QVX_PlugInManager::poGetExistingInstance();
    const QVX_PlugInLibrary* poCurrent = poManager ? poManager->poGetCurrentPlugIn() : nullptr;
    if (poCurrent && poCurrent->bIsVersion2Form())
        return new QVX_JobPlugIn_V2(sGetJobName(), nullptr, lJobId, 0);
    return new QVX_JobPlugIn(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobPlugIn::vFillHostInfo(PlugInHostInfo& roInfo, const QByteArray& baProject, const QByteArray& baVersion,
                                  const QByteArray& baHostText, const QVector<QPair<uint32_t, uint32_t>>& voCards)
{
    std::memset(&roInfo, 0, sizeof(roInfo));
    roInfo.pszProjectFile = baProject.constData();
    roInfo.pszVersion = baVersion.constData();
    roInfo.pszHostText = baHostText.constData();
    // The record has room for 32 cards: more are left out, and the count
    // says what the record holds.
    const int lCards = qMin(voCards.size(), QVX_PLUGIN_MAX_CARDS);
    roInfo.lCardCount = lCards;
    for (int i = 0; i < lCards; ++i) {
        roInfo.aoCards[i].lCardType = static_cast<int32_t>(voCards.at(i).first & 0xFFFFu);
        roInfo.aoCards[i].lSerialNumber = static_cast<int32_t>(voCards.at(i).second);
    }
}

uint32_t QVX_JobPlugIn::dwInitialize()
{
    if (!m_poLibrary)
        return kErrPlugIn;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QByteArray baProject;
    const QVX_Project* poProject = poSettings->poGetProject();
    if (poSettings->bProjectOpen() && poProject && !poProject->bIsTemporary())
        baProject = poProject->oGetData().sFilePath.toUtf8();
    const QByteArray baVersion = QVX_Settings::sGetVersion().toUtf8();
    const QByteArray baHost = QByteArrayLiteral("Quvex6 measurement program for Linux");
    QVector<QPair<uint32_t, uint32_t>> voCards;
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
        if (const QVX_Device* poDevice = poSettings->poGetDevice(i))
            voCards.append(qMakePair(poDevice->m_dwTypeCode, poDevice->m_dwSerialNumber));
    }
    PlugInHostInfo oInfo;
    vFillHostInfo(oInfo, baProject, baVersion, baHost, voCards);

    uint32_t dwError = 0;
    const int32_t lVersion = m_poLibrary->lGetPlugInVersion(&dwError);
    if (dwError)
        return dwError;
    PlugInCommandCallback pfnCommand = &QVX_JobPlugIn::oCommandCallback;
    if (lVersion == 2) {
        // Version 2 gets the bool form in the same argument; the generic
        // function type carries it across.
        const auto pfnGeneric = reinterpret_cast<void (*)()>(&QVX_JobPlugIn::bCommandCallbackV2);
        pfnCommand = reinterpret_cast<PlugInCommandCallback>(pfnGeneric);
    }
    const int32_t lId = lGetJobId();
    {
        std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
        m_poSlot->poJob = this;
        m_poSlot->bEnded = false;
    }
    if (!m_poLibrary->bCreateInstance(lId, &QVX_JobPlugIn::bWriteCallback, &QVX_JobPlugIn::bProgressCallback,
                                      pfnCommand, &dwError))
        return dwError;
    m_poLibrary->vSetCommonSettings(lId, &oInfo, &dwError);
    if (dwError)
        return dwError;
    std::lock_guard<std::mutex> oRegistry(g_oRegistryLock);
    g_mapRegistry[lId] = m_poSlot;
    return 0;
}

uint32_t QVX_JobPlugIn::dwReadProperties(PlugInProperties* poProperties)
{
    PlugInProperties oProperties = {};
    if (!m_poLibrary) {
        m_lMode = 0;
        if (poProperties)
            *poProperties = oProperties;
        return kErrPlugIn;
    }
    const uint32_t dwError = m_poLibrary->dwGetProperties(lGetJobId(), &oProperties);
    m_lMode = dwError ? 0 : oProperties.lMode;
    if (poProperties)
        *poProperties = oProperties;
    return dwError;
}

uint32_t QVX_JobPlugIn::dwProcessBlock(const void* pvRecords, uint32_t dwCount)
{
    // A plug-in without result channels has nothing to write.
    if (m_lMode == QVX_PLUGIN_MODE_NO_RESULTS)
        return 0;
    if (!pvRecords || dwCount == 0)
        return m_dwWriteError = kErrPlugIn;
    // The first record's data type holds for the block.
    int32_t lDataType = 0;
    std::memcpy(&lDataType, static_cast<const char*>(pvRecords) + offsetof(PlugInChannelBlock, lDataType),
                sizeof(lDataType));
    if (lDataType < QVX_PLUGIN_DATA_INT16 || lDataType > QVX_PLUGIN_DATA_DOUBLE)
        return m_dwWriteError = kErrPlugIn;
    // The result channels are written by the run, which this job does not
    // have yet.
    return m_dwWriteError = kErrPlugIn;
}

bool QVX_JobPlugIn::bSetProgress(double dPercent)
{
    m_dProgress = dPercent;
    if (dPercent > 99.999)
        m_bRunComplete = true;
    return true;
}

PlugInQueryAnswer QVX_JobPlugIn::oExecPlugInCommand(int32_t lCommand, QStringList lsItems)
{
    PlugInQueryAnswer oAnswer = {};
    const unsigned int dwCommand = static_cast<unsigned int>(lCommand);
    switch (lCommand) {
    case QVX_PLUGIN_CMD_INFORMATION:
    case QVX_PLUGIN_CMD_WARNING:
    case QVX_PLUGIN_CMD_ERROR:
        if (!lsItems.isEmpty()) {
            Q_EMIT sigExecCommand(this, dwCommand, lsItems);
            oAnswer.byAnswered = 1;
        }
        break;
    case QVX_PLUGIN_CMD_INFO_ROWS:
        if (!lsItems.isEmpty()) {
            const QString sId = QString::number(lGetJobId());
            lsItems.prepend(m_sPlugInName + QStringLiteral(" (") + sId + QLatin1Char(')'));
            lsItems.prepend(m_sGroupName);
            lsItems.prepend(sId);
            Q_EMIT sigExecCommand(this, dwCommand, lsItems);
            oAnswer.byAnswered = 1;
        }
        break;
    case QVX_PLUGIN_CMD_STOP_HARDWARE:
        Q_EMIT sigExecCommand(this, dwCommand, lsItems);
        oAnswer.byAnswered = 1;
        break;
    case QVX_PLUGIN_CMD_QUERY_SINGLE:
    case QVX_PLUGIN_CMD_QUERY_MULTI:
    case QVX_PLUGIN_CMD_QUERY_YESNO:
        if (!lsItems.isEmpty()) {
            {
                std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
                m_poSlot->bAnswerValid = false;
                m_poSlot->oAnswer = PlugInQueryAnswer{};
            }
            Q_EMIT sigExecCommand(this, dwCommand, lsItems);
            std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
            if (m_poSlot->bAnswerValid)
                oAnswer = m_poSlot->oAnswer;
        }
        break;
    default:
        break;
    }
    return oAnswer;
}

void QVX_JobPlugIn::vStoreQueryAnswer(const PlugInQueryAnswer& roAnswer)
{
    std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
    m_poSlot->oAnswer = roAnswer;
    if (m_poSlot->oAnswer.lValueCount < 0)
        m_poSlot->oAnswer.lValueCount = 0;
    else if (m_poSlot->oAnswer.lValueCount > QVX_PLUGIN_MAX_QUERY_VALUES)
        m_poSlot->oAnswer.lValueCount = QVX_PLUGIN_MAX_QUERY_VALUES;
    m_poSlot->bAnswerValid = true;
    m_poSlot->oChanged.notify_all();
}

QStringList QVX_JobPlugIn::lsSplitCommandText(int32_t lVersion, const char* pszText)
{
    // Commands carry at most a page of text.
    QString sText = QVX_PlugInLibrary::sFromPlugInText(pszText, 64 * 1024);
    if (lVersion == 2)
        return sText.simplified().split(QStringLiteral("::"));
    return sText.split(QStringLiteral("@@"));
}

// --- the callbacks -----------------------------------------------------------

bool QVX_JobPlugIn::bWriteCallback(int32_t lInstance, const void* pvRecords, uint32_t dwCount)
{
    JobPin oPin(lInstance);
    return oPin.poJob() && oPin.poJob()->dwProcessBlock(pvRecords, dwCount) == 0;
}

bool QVX_JobPlugIn::bProgressCallback(int32_t lInstance, double dPercent)
{
    JobPin oPin(lInstance);
    return oPin.poJob() && oPin.poJob()->bSetProgress(dPercent);
}

PlugInQueryAnswer QVX_JobPlugIn::oCommandCallback(int32_t lInstance, int32_t lCommand, const char* pszText)
{
    return oRunCommand(lInstance, lCommand, pszText, 4);
}

bool QVX_JobPlugIn::bCommandCallbackV2(int32_t lInstance, int32_t lCommand, const char* pszText)
{
    return oRunCommand(lInstance, lCommand, pszText, 2).byAnswered != 0;
}
