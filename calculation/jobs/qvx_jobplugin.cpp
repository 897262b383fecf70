// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobplugin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPixmap>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "automation/qvx_debuglog.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/channelunitscaling.h"
#include "calculation/jobs/qvx_jobplugin_v2.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setuprecord.h"

#include <vector>

// One plug-in instance as the callbacks see it. It outlives its job while
// a callback still holds it: the job pointer is cleared (under oLock) when
// the job ends, and a callback pins the job (lPins) for as long as it uses
// it. The query answer lives here too, so a query can wait for it without
// pinning the job.
struct QVX_JobPlugIn::InstanceSlot {
    // Guards every other member of the slot, and every wait on oChanged goes through it. It is a
    // plain, non-recursive mutex, so it must be free whenever a signal is emitted whose receiver
    // may call back into the job.
    std::mutex oLock;
    std::condition_variable oChanged;
    QVX_JobPlugIn* poJob = nullptr;
    // Number of JobPin objects now using poJob. The job's destructor waits for it to fall to zero
    // before it goes on to free the plug-in's instance.
    int lPins = 0;
    // Set at the start of the destructor, while poJob is still set for the callbacks that hold a
    // pin. A null poJob alone does not mean the end: it is also null until dwInitialize has run.
    bool bEnded = false;
    // The job was asked to stop: a query waiting for its answer gives up.
    bool bStopped = false;
    // Tells a stored answer from the zeroed record. It is cleared before each query goes out and
    // set by vStoreQueryAnswer, so an answer to an earlier query is not taken for the new one.
    bool bAnswerValid = false;
    PlugInQueryAnswer oAnswer = {};
};

namespace {

// The plug-in jobs' counter of result and temporary file names.
std::atomic<int32_t> g_lNameCounter{0};

constexpr uint32_t kErrInvalidSources = 0x1100000D;

// Lock order: the registry lock before a slot's lock, never the other way.
std::mutex g_oRegistryLock;
// Key is the job id, which is also the instance number the plug-in passes to the callbacks. The
// map shares ownership of the slot, so a callback that has copied the pointer can go on using the
// slot after the entry is erased.
std::map<int32_t, std::shared_ptr<QVX_JobPlugIn::InstanceSlot>> g_mapRegistry;

void vLog(const QString& sLine)
{
    QVX_DebugLog::poGetInstance()->vWriteMessage(sLine);
}

// Gives false when there is no application object. oRunCommand uses it to decide whether it may
// block for an answer: the GUI thread must not, because it would hold up the very thread that has
// to handle the query.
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
    // Works in two steps: copy the slot pointer under the registry lock, then pin under the slot's
    // lock. The job may end between the two, which is why poJob and bEnded are tested again here.
    // After a failed pin poSlot() may still be set, so callers have to test poJob().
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
    // May be called more than once: the job pointer is cleared first, so the destructor's call
    // after an explicit release does not count the pin down twice. The slot pointer is kept, and a
    // query can go on waiting on it.
    void vRelease()
    {
        if (!m_poJob)
            return;
        m_poJob = nullptr;
        std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
        --m_poSlot->lPins;
        // Wakes all waiters, because the ending job and a waiting query share this one condition
        // variable. Waking a single one could reach the query and leave the destructor asleep.
        m_poSlot->oChanged.notify_all();
    }

private:
    std::shared_ptr<QVX_JobPlugIn::InstanceSlot> m_poSlot;
    QVX_JobPlugIn* m_poJob = nullptr;
};

// Only these three commands can have an answer that arrives later. For the others
// oExecPlugInCommand's result is already final.
bool bIsQuery(int32_t lCommand)
{
    return lCommand == QVX_PLUGIN_CMD_QUERY_SINGLE || lCommand == QVX_PLUGIN_CMD_QUERY_MULTI
           || lCommand == QVX_PLUGIN_CMD_QUERY_YESNO;
}

// Common path of both command callbacks. An unknown or ending instance gets an all-zero answer,
// which reads as not answered. lVersion only selects how the text is split into items.
PlugInQueryAnswer oRunCommand(int32_t lInstance, int32_t lCommand, const char* pszText, int32_t lVersion)
{
    PlugInQueryAnswer oAnswer = {};
    JobPin oPin(lInstance);
    QVX_JobPlugIn* poJob = oPin.poJob();
    if (!poJob)
        return oAnswer;
    oAnswer = poJob->oExecPlugInCommand(lCommand, QVX_JobPlugIn::lsSplitCommandText(lVersion, pszText));
    if (!bIsQuery(lCommand) || bOnGuiThread() || oAnswer.byAnswered || poJob->bGetStopRequest())
        return oAnswer;
    // From another thread the query reaches the main window later: wait for
    // the answer without holding the job, so that the job can end meanwhile.
    const std::shared_ptr<QVX_JobPlugIn::InstanceSlot> poSlot = oPin.poSlot();
    oPin.vRelease();
    // The answer may have been stored between the signal and this lock. wait_for tests its
    // condition before it sleeps, so such an answer is returned at once and no wake-up is lost.
    std::unique_lock<std::mutex> oLock(poSlot->oLock);
    const bool bDone = poSlot->oChanged.wait_for(oLock, std::chrono::milliseconds(QVX_JobPlugIn::kQueryWaitMs),
                                                 [&] { return poSlot->bAnswerValid || poSlot->bEnded || poSlot->bStopped; });
    // Tested before the reasons for giving up: if the user answered and the job was stopped or
    // ended as well, the plug-in still gets the answer. Only a real time-out is logged, not a stop
    // or an end.
    if (poSlot->bAnswerValid)
        return poSlot->oAnswer;
    if (!bDone)
        vLog(QStringLiteral("PlugIn instance %1: no answer to query %2 in time").arg(lInstance).arg(lCommand));
    return PlugInQueryAnswer{};
}

} // namespace

// Binds the job to the plug-in that is current in the manager at this moment; a later change of
// the current plug-in does not move the job. Without a manager or a current plug-in the library
// pointer is null and the names stay empty, so each method that uses the library tests the pointer
// first.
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
    // Registry prototypes (job id -1) take no number.
    const int32_t lNumber = lJobId >= 0 ? g_lNameCounter.fetch_add(1) : 0;
    // For a plug-in named "Fit" and number 3 the result file is "Fit_3.qvxdat" and the temporary
    // name "Fit_tmp3". The shared counter keeps several jobs of the same plug-in from getting the
    // same names.
    m_sResultFileName = m_sPlugInName + QLatin1Char('_') + QString::number(lNumber) + QStringLiteral(".qvxdat");
    m_sTempName = m_sPlugInName + QStringLiteral("_tmp") + QString::number(lNumber);
}

// The order matters: first the registry entry goes, so that no new callback finds the slot, then
// running callbacks are waited for, and only then is the plug-in's instance deleted. The registry
// lock is given up before the wait, so callbacks of other jobs are not held up.
QVX_JobPlugIn::~QVX_JobPlugIn()
{
    {
        std::lock_guard<std::mutex> oRegistry(g_oRegistryLock);
        // Compares slots and not ids: dwInitialize overwrites the entry of its id, so the entry
        // under this job's id may by now belong to another job and has to stay.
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
        // dwInitialize sets poJob just before it asks the library for an instance. A job that was
        // never initialized, such as a prototype, therefore makes no delete call.
        bHadInstance = m_poSlot->poJob != nullptr;
        // New callbacks fail from here on; a waiting query gives up.
        m_poSlot->bEnded = true;
        m_poSlot->oChanged.notify_all();
        // The wait releases the slot's lock while it sleeps; JobPin::vRelease needs that lock to
        // count its pin down.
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

// The form is that of the manager's current plug-in, not of the library this job is bound to. The
// QVX_JobPlugIn constructor reads the same current plug-in, so the manager has to be set to the
// wanted one before this call.
QVX_CalcJob* QVX_JobPlugIn::poCreateNew(int32_t lJobId) const
{
    const QVX_PlugInManager* poManager = QVX_PlugInManager::poGetExistingInstance();
    const QVX_PlugInLibrary* poCurrent = poManager ? poManager->poGetCurrentPlugIn() : nullptr;
    if (poCurrent && poCurrent->bIsVersion2Form())
        return new QVX_JobPlugIn_V2(sGetJobName(), nullptr, lJobId, 0);
    return new QVX_JobPlugIn(sGetJobName(), nullptr, lJobId, 0);
}

// Stores pointers into the caller's byte arrays, no copies. The arrays must stay alive and
// unchanged as long as roInfo is used; dwInitialize keeps them as locals until vSetCommonSettings
// has returned.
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
        // Only the low 16 bits of the type code are passed on: 0x00031234 becomes 0x1234. The
        // serial number goes through whole, reinterpreted as signed.
        roInfo.aoCards[i].lCardType = static_cast<int32_t>(voCards.at(i).first & 0xFFFFu);
        roInfo.aoCards[i].lSerialNumber = static_cast<int32_t>(voCards.at(i).second);
    }
}

// Gathers the host's data, creates the plug-in's instance under the job id, hands it the common
// settings and registers the slot last. Any error returns before the registration, so a job whose
// first initialization fails cannot be reached by callbacks.
uint32_t QVX_JobPlugIn::dwInitialize()
{
    if (!m_poLibrary)
        return kErrPlugIn;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QByteArray baProject;
    const QVX_ProjectAccess* poProject = poSettings->poGetProject();
    // The path stays empty when no project is open or the open one is only temporary, so the
    // plug-in is not given a file name that will not last.
    if (poSettings->bProjectOpen() && poProject && !poProject->bIsTemporary())
        baProject = poProject->sGetProjectFilePath().toUtf8();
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
    // On a first initialization, callbacks the plug-in makes from within the two calls above find
    // no entry and fail. They work from here on.
    std::lock_guard<std::mutex> oRegistry(g_oRegistryLock);
    g_mapRegistry[lId] = m_poSlot;
    return 0;
}

// Also refreshes m_lMode, which decides whether a run makes results, and the x-axis kind that
// poCreateResultChannel gives to new channels. It must therefore run before result channels are
// made. On an error the mode becomes 0. The caller's record is filled in either case, with zeros
// when there is no library.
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
    // The conditional applies to the whole condition: the kind is 1 only if the call succeeded and
    // the flag is set, otherwise 0.
    m_lResultXAxisKind = !dwError && (oProperties.dwFlags & QVX_PLUGIN_FLAG_XAXIS_KIND1) ? 1 : 0;
    if (poProperties)
        *poProperties = oProperties;
    return dwError;
}

// Records are read here as the long PlugInChannelBlock, whose size is the stride from one record
// to the next. The flag must match the form the plug-in was built for, or every record after the
// first is read from the wrong place.
uint32_t QVX_JobPlugIn::dwProcessBlock(const void* pvRecords, uint32_t dwCount)
{
    return dwWriteResults(pvRecords, dwCount, true);
}

bool QVX_JobPlugIn::bSetProgress(double dPercent)
{
    m_dProgress = dPercent;
    if (dPercent > 99.999)
        m_bRunComplete = true;
    // The channel list shows whole percents: a plug-in that reports every
    // block sends each of them once.
    const uint32_t dwPercent = !(dPercent > 0.0) ? 0u : dPercent >= 100.0 ? 100u : static_cast<uint32_t>(dPercent);
    // The exchange is one atomic step: if two threads report the same whole percent, only one
    // emits. 41.2 and then 41.9 both give 41, so the second returns here. A run starts from
    // kNoProgressShown, so that even its first 0 is sent. NaN fails the comparison above and
    // counts as 0.
    if (m_dwShownProgress.exchange(dwPercent) == dwPercent)
        return true;
    // Emitted outside the lock: a receiver on the caller's thread may
    // change the result channels.
    QStringList lsWaiting;
    {
        // Names are collected instead of pointers, because the channel list may change once the
        // lock is released.
        std::lock_guard<std::mutex> oWrite(m_oWriteLock);
        for (QVX_FileChannel* poChannel : vpoGetResultChannels()) {
            if (poChannel && poChannel->bIsDataExpected())
                lsWaiting << poChannel->sGetName();
        }
    }
    for (const QString& sName : qAsConst(lsWaiting))
        Q_EMIT sigSetChCalcProgress(sName, dwPercent);
    return true;
}

// Messages count as answered as soon as their signal is emitted. A query is answered here only if
// a receiver stored the answer during the emit; otherwise the result is empty and oRunCommand
// decides whether to wait. Unknown commands give an empty answer.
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
            // The items are put in front one by one, so they end up in reverse order: job 7 of
            // plug-in "Fit" in group "Math" sends "7", "Math", "Fit (7)" and then the plug-in's
            // own rows.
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
        // A job that stops asks the user nothing more.
        if (!lsItems.isEmpty() && !bGetStopRequest()) {
            {
                // Old state is cleared before the signal goes out; clearing it afterwards could
                // wipe an answer already given. The inner block frees the lock before the emit,
                // since a receiver on this thread may call vStoreQueryAnswer, which takes the same
                // lock.
                std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
                m_poSlot->bAnswerValid = false;
                m_poSlot->bStopped = false;
                m_poSlot->oAnswer = PlugInQueryAnswer{};
            }
            Q_EMIT sigExecCommand(this, dwCommand, lsItems);
            // Finds the answer when the receiver ran directly on this thread. With a receiver on
            // another thread it is usually not there yet.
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

// The stop mark stays set until the next query clears it in oExecPlugInCommand. It lives in the
// slot because a waiting query no longer pins the job and looks only at the slot.
void QVX_JobPlugIn::vAbort()
{
    QVX_JobCalcSignal::vAbort();
    // Also called after every run; only a stop ends a query's wait.
    if (!bGetStopRequest() && !bGetAbortRequest())
        return;
    std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
    m_poSlot->bStopped = true;
    m_poSlot->oChanged.notify_all();
}

// The other end of a query: stores the user's answer and wakes the plug-in's thread waiting in
// oRunCommand. The valid mark is set last, but under the same lock, so a waiter never sees a
// half-copied answer.
void QVX_JobPlugIn::vStoreQueryAnswer(const PlugInQueryAnswer& roAnswer)
{
    std::lock_guard<std::mutex> oSlot(m_poSlot->oLock);
    m_poSlot->oAnswer = roAnswer;
    // The count is brought into 0 to QVX_PLUGIN_MAX_QUERY_VALUES, so that a plug-in looping over
    // it stays inside the record: -1 becomes 0.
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
    // Version 2 texts also lose their line breaks and repeated blanks: " Gain::  low  high " gives
    // "Gain" and " low high". Later versions split at another mark and keep white space as sent. A
    // text without the mark gives a single item.
    if (lVersion == 2)
        return sText.simplified().split(QStringLiteral("::"));
    return sText.split(QStringLiteral("@@"));
}

// --- the callbacks -----------------------------------------------------------

bool QVX_JobPlugIn::bWriteCallback(int32_t lInstance, const void* pvRecords, uint32_t dwCount)
{
    // The pin lasts until the write has returned, so the job's destructor waits for a block being
    // written. The plug-in sees only success or failure; the code itself stays in the job for
    // dwCalculateSignal.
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
    // The version 2 form can return only whether there was an answer; the values of a query are
    // dropped here.
    return oRunCommand(lInstance, lCommand, pszText, 2).byAnswered != 0;
}

// --- the run -----------------------------------------------------------------

QVX_FileAIChannel* QVX_JobPlugIn::poCreateResultChannel(QVX_File* poFile, const QString& sName)
{
    // Makes and describes the channel and hands it to the file and the settings, but does not add
    // it to the job's own result list. The caller does that with vAddResultChannel, during a run
    // under the write lock.
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetInstance();
    auto* poChannel = new QVX_FileAIChannel(0);
    QString sUnique = sName;
    // May change sUnique in place, so the channel's name can differ from the one asked for.
    poSettings->bMakeChannelNameUnique(sUnique, true);
    poChannel->vSetName(sUnique);
    poChannel->vSetFile(poFile);
    poChannel->vSetProducingJob(this);
    if (poFile)
        poFile->voGetChannels().append(poChannel);
    poChannel->vSetXAxisType(m_lResultXAxisKind);
    poChannel->vSetResult(true);
    // Busy: the next run start does not take its data away.
    poChannel->vSetEnabled(true);
    poChannel->vSetSourceText(m_sPlugInName);
    // Not pending until the first result block describes the channel.
    poChannel->vSetDataExpected(false);
    poSettings->vAddFileChannel(poChannel);
    return poChannel;
}

int64_t QVX_JobPlugIn::llGetResultSize() const
{
    const int32_t lJob = lGetJobId();
    int64_t llSize = 0;
    for (QVX_Channel* poSource : m_vpoSources) {
        const QVX_FileChannel* poFile = poSource ? poSource->poGetFileAIChannel() : nullptr;
        // Both ends of the area belong to it, hence the + 1: samples 100 to 1099 are 1000 samples,
        // counted as 2000 bytes at 2 bytes each. Sources without valid data or area add nothing,
        // and a reversed area counts as zero.
        if (poFile && poFile->bIsDataValid() && poFile->bIsJobRangeValid(lJob))
            llSize += 2 * std::max<int64_t>(0, poFile->llGetJobEndSample(lJob) - poFile->llGetJobStartSample(lJob) + 1);
    }
    return llSize;
}

void QVX_JobPlugIn::vRemoveLinkedChannel(const QString& sName)
{
    // The run's order: the job lock, then the write lock.
    GuiJobLocker oLock(this);
    // dwWriteResults and bSetProgress walk the result list from plug-in threads under this lock,
    // so a channel must not be taken out of the list without it.
    std::lock_guard<std::mutex> oWrite(m_oWriteLock);
    QVX_JobCalcSignal::vRemoveLinkedChannel(sName);
}

void QVX_JobPlugIn::vShowPlugInError()
{
    if (!m_poLibrary)
        return;
    Q_EMIT sigShowMessage(2, m_sPlugInName, m_poLibrary->sGetErrorText(lGetJobId()));
}

namespace {

// One source channel of a run and its place in the source list.
struct RunSource {
    QVX_FileChannel* poChannel;
    // Position in m_vpoSources, given to the plug-in as the record's lIndex. Sources that are
    // passed over leave gaps, and the grouping by file changes the order, so it is not the
    // record's place in the block.
    int32_t lIndex;
};

// The UTF-8 copies one source record points to; they live for the run.
struct RecordTexts {
    // The record's pointers go straight into these arrays. Each record needs its own set, which
    // must not be touched until the plug-in has returned from the block.
    QByteArray abName, abOrigin, abXUnit, abYUnit, abDescription, abUnitName;
};

// Toward zero, kept inside the int32 range (a plug-in's double may be any
// value).
int32_t lTruncToInt32(double dValue)
{
    // NaN and infinities give 0, because qBound cannot place a NaN and casting an out-of-range
    // double is undefined. Examples: -2.7 gives -2, 2999.9 gives 2999, and 3e9 gives 2147483647.
    if (!std::isfinite(dValue))
        return 0;
    return static_cast<int32_t>(qBound(double(INT32_MIN), std::trunc(dValue), double(INT32_MAX)));
}

// Fills all of the record's description but neither the data type nor the data pointer. Those are
// known only once the block has been read, and dwCalculateSignal sets them then.
void vFillSourceRecord(PlugInChannelBlockV2& roRecord, RecordTexts& roTexts, const RunSource& roSource,
                       int64_t llPosition, uint32_t dwCount)
{
    QVX_FileChannel* poChannel = roSource.poChannel;
    roTexts.abName = poChannel->sGetName().toUtf8();
    roTexts.abOrigin = poChannel->sGetSourceText().toUtf8();
    roTexts.abXUnit = poChannel->sGetXUnit().toUtf8();
    roTexts.abYUnit = poChannel->sGetYUnit().toUtf8();
    roTexts.abDescription = static_cast<const QVX_Channel*>(poChannel)->sGetComment().toUtf8();
    roRecord.pszName = roTexts.abName.constData();
    roRecord.pszOrigin = roTexts.abOrigin.constData();
    roRecord.pszXUnit = roTexts.abXUnit.constData();
    roRecord.pszYUnit = roTexts.abYUnit.constData();
    roRecord.pszDescription = roTexts.abDescription.constData();
    roRecord.lCard = static_cast<int32_t>(poChannel->dwGetCardIndex());
    roRecord.lIndex = roSource.lIndex;
    // The channel holds its range in thousandths of the record's unit: 2500 becomes 2.5.
    // dwWriteResults multiplies by 1000 on the way back.
    roRecord.dRangeMax = poChannel->lGetRangeMax() / 1000.0;
    roRecord.dRangeMin = poChannel->lGetRangeMin() / 1000.0;
    roRecord.nResolution = static_cast<int16_t>(poChannel->wGetResolution());
    roRecord.lMaxRawValue = static_cast<int32_t>(poChannel->dwGetMaxRawValue(true));
    roRecord.llLength = poChannel->qwGetLen(true);
    roRecord.llTriggerPos = poChannel->qwGetTrigPos(true);
    roRecord.llSampleRate = static_cast<int64_t>(poChannel->dGetSampleRate(true));
    const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    // Only a conversion set by the user is passed on. Otherwise the four points are zero and the
    // unit name is empty, so that no values of an earlier block stay in the reused record.
    if (poScaling && poScaling->bUserDefined) {
        roRecord.dRawUpper = poScaling->dAmplMaxBase;
        roRecord.dRawLower = poScaling->dAmplMinBase;
        roRecord.dUnitUpper = poScaling->dAmplMaxCustom;
        roRecord.dUnitLower = poScaling->dAmplMinCustom;
        roTexts.abUnitName = poScaling->sUnit.toUtf8();
    } else {
        roRecord.dRawUpper = roRecord.dRawLower = roRecord.dUnitUpper = roRecord.dUnitLower = 0.0;
        roTexts.abUnitName.clear();
    }
    roRecord.pszUnitName = roTexts.abUnitName.constData();
    roRecord.llStart = llPosition;
    roRecord.lCount = static_cast<int32_t>(dwCount);
    roRecord.pvData = nullptr;
}

} // namespace

// Prepares the result file and channels, groups the sources by file, feeds the area to the plug-in
// step by step and then waits for its completion report. Results do not come back as return
// values: the plug-in delivers them through bWriteCallback, which ends in dwWriteResults, during
// bProcessDataBlocks or later from a thread of its own.
uint32_t QVX_JobPlugIn::dwCalculateSignal()
{
    // The source changes of the GUI thread wait for the whole run, its wait
    // for the completion report included; an open settings dialog of the
    // job keeps the run from starting.
    RunJobLocker oJobLock(this);
    if (!oJobLock.bIsLocked())
        return kCancelledByUser;
    // All of this has to be reset before the first block is passed: the plug-in may report
    // completion or a write may fail while bProcessDataBlocks is still running, and a later reset
    // would lose that.
    m_bRunComplete = false;
    m_bAwaitingCardData = false;
    m_dwWriteError = 0;
    m_dProgress = 0.0;
    m_dwShownProgress = kNoProgressShown;
    if (!m_poLibrary)
        return kErrPlugIn;
    if (m_vpoSources.empty())
        return kErrInvalidSources;

    QVX_File* poResult = nullptr;
    // In this mode poResult stays null and the run keeps no result channels; dwWriteResults
    // accepts blocks and drops them.
    if (m_lMode == QVX_PLUGIN_MODE_NO_RESULTS) {
        std::lock_guard<std::mutex> oWrite(m_oWriteLock);
        vClearResultChannels();
    } else {
        const uint32_t dwError = dwCreateDestFile(m_sTempName, sGetDestFilePath(), &poResult, 2);
        if (dwError)
            return dwError;
        std::vector<QVX_FileAIChannel*> vpoMade;
        // Channels are made only if the job has none; later runs use the same ones and just move
        // them to the new file. They are collected in vpoMade first, because making them needs no
        // write lock, while adding them to the list does.
        if (vpoGetResultChannels().empty()) {
            for (const QString& sName : qAsConst(m_lsResultNames))
                vpoMade.push_back(poCreateResultChannel(poResult, sName));
        }
        // A plug-in thread may still write or report progress: the list
        // changes under the write side's lock.
        std::lock_guard<std::mutex> oWrite(m_oWriteLock);
        for (QVX_FileChannel* poChannel : vpoGetResultChannels()) {
            poChannel->vSetFile(poResult);
            // The file may already hold the channel from loading or an earlier run; a second entry
            // would list it twice.
            if (!poResult->voGetChannels().contains(poChannel))
                poResult->voGetChannels().append(poChannel);
        }
        for (QVX_FileAIChannel* poChannel : vpoMade)
            vAddResultChannel(poChannel);
    }
    {
        std::lock_guard<std::mutex> oWrite(m_oWriteLock);
        m_oWriteAccess.vSetEngine(poGetEngine());
    }

    // Sources grouped by their data file, each group read with one call.
    std::map<QVX_File*, std::vector<RunSource>> mapGroups;
    // Becomes the smallest block size of the source files, so that one read per file covers a
    // step: files with 65536 and 16384 samples per block give steps of 16384.
    uint32_t dwStep = 0;
    int64_t llStart = 0;
    int64_t llEnd = 0;
    bool bFirst = true;
    bool bWaiting = false;
    QVX_File* poFirstFile = nullptr;
    // The limit matches the buffers below, which have room for QVX_PLUGIN_MAX_SOURCES records and
    // text sets. Sources beyond it are left out.
    for (size_t i = 0; i < m_vpoSources.size() && i < size_t(QVX_PLUGIN_MAX_SOURCES); ++i) {
        QVX_Channel* poSource = m_vpoSources[i];
        QVX_FileChannel* poChannel = poSource ? poSource->poGetFileChannel() : nullptr;
        if (!poChannel) {
            // A device channel that has no file channel yet is passed over without an error. If no
            // other source remains, the empty group map below makes the job wait. A null source,
            // or one that is neither kind, fails the run.
            if (poSource && poSource->poToDeviceChannel())
                continue;
            return kErrInvalidSources;
        }
        if (!poChannel->poGetFile())
            return kErrInvalidSources;
        // Data not valid yet, or not when the area was taken (the import of
        // a run under way): the job waits for all of them; the end of the
        // run starts it again.
        if (!poChannel->bIsDataValid() || !poChannel->bIsJobRangeValid(lGetJobId())) {
            bWaiting = true;
            continue;
        }
        uint32_t dwBlock = poChannel->poGetFile()->dwGetMaxBlockSize();
        if (dwBlock == 0)
            dwBlock = QVX_DataAccessInterface::kInterpolatedReadLength;
        // The first usable source sets the area for all: the same positions are read from every
        // file.
        if (bFirst) {
            poFirstFile = poChannel->poGetFile();
            dwStep = dwBlock;
            llStart = poChannel->llGetJobStartSample(lGetJobId());
            llEnd = poChannel->llGetJobEndSample(lGetJobId());
            bFirst = false;
        } else {
            dwStep = qMin(dwStep, dwBlock);
        }
        mapGroups[poChannel->poGetFile()].push_back(RunSource{poChannel, static_cast<int32_t>(i)});
    }
    // Used on the paths where no block reaches the plug-in. Without results to come, a channel
    // left marked as expecting data would stay pending.
    auto vNoBlock = [this]() {
        for (QVX_FileChannel* poChannel : vpoGetResultChannels())
            poChannel->vSetDataExpected(false);
    };
    if (mapGroups.empty() || bWaiting) {
        // Card inputs not acquired yet, or not all of them: the result
        // channels wait for their data, but the displays may show them
        // already.
        m_bAwaitingCardData = true;
        vNoBlock();
        const std::vector<QVX_FileChannel*> vpoResults = vpoGetResultChannels();
        vAnnounce(std::vector<QVX_Channel*>(vpoResults.begin(), vpoResults.end()));
        return 0;
    }
    // Makes the next dwWriteResults call describe the result channels and write their info before
    // it writes samples. It has to be set before the first block is passed on.
    m_bInfoPending = true;
    // An empty area passes no block, so no completion report can come.
    if (llStart >= llEnd) {
        vNoBlock();
        return 0;
    }

    const size_t nRecordSize = nGetRecordSize();
    // The buffer starts zeroed, so fields of a longer record form that vFillSourceRecord does not
    // know reach the plug-in as zero.
    std::vector<unsigned char> vbyRecords(nRecordSize * QVX_PLUGIN_MAX_SOURCES, 0);
    std::vector<RecordTexts> voTexts(QVX_PLUGIN_MAX_SOURCES);
    const uint32_t dwCount = static_cast<uint32_t>(qMin<int64_t>(llEnd - llStart + 1, dwStep));
    std::vector<std::pair<QVX_File*, std::unique_ptr<ST_QVXE_BLOCKRESULT>>> voKept;
    // The blocks stay allocated until the plug-in has returned, because the records point into
    // their data. All of them are freed even if one fails, and the first error is reported.
    auto dwFreeKept = [&]() {
        uint32_t dwFirstError = 0;
        for (auto& roKept : voKept) {
            const uint32_t dwError = freeBlock(roKept.first, roKept.second->dwBlockId, false);
            if (dwError && !dwFirstError)
                dwFirstError = dwError;
        }
        voKept.clear();
        return dwFirstError;
    };
    bool bFirstBlock = true;
    for (int64_t llPosition = llStart; llPosition < llEnd; llPosition += dwStep) {
        // Number of records filled by the groups before this one. Record k + j belongs to source j
        // of the current group, and after the last group k is the count handed to the plug-in:
        // groups of 2 and 3 sources fill records 0 to 1 and 2 to 4.
        uint32_t k = 0;
        for (auto& roGroup : mapGroups) {
            QVX_File* poFile = roGroup.first;
            if (bFirstBlock) {
                // A source still being written is waited for, bounded.
                QElapsedTimer oClock;
                oClock.start();
                for (;;) {
                    uint32_t dwStatus = 0;
                    const uint32_t dwError = readFileStatus(poFile, &dwStatus, false, false);
                    if (dwError)
                        return dwError;
                    if (dwStatus > 99999)
                        break;
                    if (bGetStopRequest() || oClock.elapsed() > kCompletionWaitMs) {
                        vLog(QStringLiteral("PlugIn job %1: source file not complete").arg(lGetJobId()));
                        return kErrPlugIn;
                    }
                    QThread::yieldCurrentThread();
                }
                // The groups are ordered by address; the result file takes
                // the value of the first source's file, not of a random one.
                if (poResult && poFile == poFirstFile)
                    poResult->vSetInfoValue(poFile->dwGetInfoValue());
            }
            // The selection is kept from one read to the next, so the channels of the previous
            // file have to be dropped before those of this one are chosen.
            clearChannelSelection();
            const std::vector<RunSource>& voSources = roGroup.second;
            for (size_t j = 0; j < voSources.size(); ++j) {
                // Both record forms are reached through the version 2 layout, whose fields the
                // long form shares at its start. Only the stride, nRecordSize, differs.
                auto* poRecord = reinterpret_cast<PlugInChannelBlockV2*>(vbyRecords.data() + (k + j) * nRecordSize);
                vFillSourceRecord(*poRecord, voTexts[k + j], voSources[j], llPosition, dwCount);
                selectAnalogChannel(voSources[j].poChannel->lGetIndexInFile());
            }
            auto poBlock = std::make_unique<ST_QVXE_BLOCKRESULT>();
            std::memset(poBlock.get(), 0, sizeof(ST_QVXE_BLOCKRESULT));
            const uint32_t dwError = readDataBlockTo(poBlock.get(), poFile, static_cast<uint64_t>(llPosition));
            if (dwError) {
                dwFreeKept();
                return dwError;
            }
            for (size_t j = 0; j < voSources.size(); ++j) {
                auto* poRecord = reinterpret_cast<PlugInChannelBlockV2*>(vbyRecords.data() + (k + j) * nRecordSize);
                // The block's pointers are placed by sortedChannelPos of the channel's index in
                // the file, not by the order of selection, so j must not be used as the index
                // here.
                poRecord->pvData = poBlock->apvAData[sortedChannelPos(voSources[j].poChannel->lGetIndexInFile())];
                if (poBlock->lSampleType == QVXE_SAMPLES_INT16)
                    poRecord->lDataType = QVX_PLUGIN_DATA_INT16;
                else if (poBlock->lSampleType == QVXE_SAMPLES_INT32)
                    poRecord->lDataType = QVX_PLUGIN_DATA_INT32;
                else if (poBlock->lSampleType == QVXE_SAMPLES_DOUBLE)
                    poRecord->lDataType = QVX_PLUGIN_DATA_DOUBLE;
            }
            voKept.emplace_back(poFile, std::move(poBlock));
            k += static_cast<uint32_t>(voSources.size());
        }
        uint32_t dwCallError = 0;
        const bool bOk = m_poLibrary->bProcessDataBlocks(lGetJobId(), vbyRecords.data(), k, &dwCallError);
        // Freed before the results of the call are looked at, so that every way out below leaves
        // no block behind. A failure to free wins over the plug-in's own error.
        const uint32_t dwFreeError = dwFreeKept();
        if (dwFreeError)
            return dwFreeError;
        if (dwCallError) {
            // The plug-in threw: its failure, named in a box.
            Q_EMIT sigShowMessage(2, m_sPlugInName, QStringLiteral("PlugIn error"));
            return dwCallError;
        }
        // The plug-in refused without throwing. If a write had failed on the host's side, the run
        // ends with that code and no box; otherwise the plug-in's own text is shown and the run
        // ends with 0.
        if (!bOk) {
            if (m_dwWriteError == 0)
                vShowPlugInError();
            return m_dwWriteError;
        }
        bFirstBlock = false;
    }

    // The completion report may come later, from a thread of the plug-in.
    QElapsedTimer oSinceProgress;
    // The limit applies to silence, not to the whole wait: each change of the progress value
    // restarts the clock, so a slow plug-in that keeps reporting is not cut off.
    oSinceProgress.start();
    double dLastProgress = m_dProgress;
    while (!m_bRunComplete) {
        // A stop during the wait is not an error. The plug-in's threads may still deliver blocks
        // after this return; the write lock and the pins cover them.
        if (bGetStopRequest())
            return 0;
        if (m_dProgress != dLastProgress) {
            dLastProgress = m_dProgress;
            oSinceProgress.restart();
        } else if (oSinceProgress.elapsed() > kCompletionWaitMs) {
            vLog(QStringLiteral("PlugIn job %1: no completion report from %2").arg(lGetJobId()).arg(m_sPlugInName));
            return kErrPlugIn;
        }
        QThread::msleep(1);
    }
    return 0;
}

// Takes one block of records from the plug-in, on whichever thread it calls. The first block of a
// run also describes the channels, and the block that reaches the channel length finishes them.
// Codes kept in m_dwWriteError tell dwCalculateSignal that the host, not the plug-in, ended the
// run.
uint32_t QVX_JobPlugIn::dwWriteResults(const void* pvRecords, uint32_t dwCount, bool bLongForm)
{
    // No records: nothing tells the block's type, start and length.
    if (!pvRecords || dwCount == 0)
        return kErrPlugIn;
    const size_t nRecordSize = bLongForm ? sizeof(PlugInChannelBlock) : sizeof(PlugInChannelBlockV2);
    auto poRecord = [pvRecords, nRecordSize](uint32_t p) {
        return reinterpret_cast<const PlugInChannelBlockV2*>(static_cast<const unsigned char*>(pvRecords)
                                                             + p * nRecordSize);
    };
    // Type, start, count and total length of the block are read from this record alone and hold
    // for all. The others supply their data pointers and, in the first block, their channel
    // descriptions.
    const PlugInChannelBlockV2& roFirst = *poRecord(0);
    int32_t lSampleType = 0;
    size_t nBytes = 0;
    bool bDigital = false;
    switch (roFirst.lDataType) {
    case QVX_PLUGIN_DATA_INT16: lSampleType = QVXE_SAMPLES_INT16; nBytes = 2; break;
    case QVX_PLUGIN_DATA_INT32: lSampleType = QVXE_SAMPLES_INT32; nBytes = 4; break;
    // Digital samples are 32-bit words, hence 4 bytes per step although the sample type says 16
    // bits. They also go out through apdwDData and a digital channel selection.
    case QVX_PLUGIN_DATA_DIGITAL: lSampleType = QVXE_SAMPLES_INT16; nBytes = 4; bDigital = true; break;
    case QVX_PLUGIN_DATA_DOUBLE: lSampleType = QVXE_SAMPLES_DOUBLE; nBytes = 8; break;
    // A type the host cannot store is its refusal, not the plug-in's: the
    // run ends with this code rather than with the plug-in's error text.
    default: return m_dwWriteError = kErrPlugIn;
    }
    std::lock_guard<std::mutex> oWrite(m_oWriteLock);
    const std::vector<QVX_FileChannel*> vpoResults = vpoGetResultChannels();
    // Not an error: the plug-in may send blocks even if nothing is to be kept, and it gets
    // success.
    if (m_lMode == QVX_PLUGIN_MODE_NO_RESULTS || vpoResults.empty())
        return 0;
    QVX_File* poResult = vpoResults.front()->poGetFile();
    if (!poResult)
        return m_dwWriteError = kErrPlugIn;
    const uint32_t dwResults = static_cast<uint32_t>(vpoResults.size());

    if (m_bInfoPending) {
        // Cleared for all channels first and set again below for those that have a record. A
        // channel the plug-in does not describe is then not marked valid at the end of the run.
        for (QVX_FileChannel* poChannel : vpoGetResultChannels())
            poChannel->vSetDataExpected(false);
        for (uint32_t p = 0; p < dwCount; ++p) {
            const PlugInChannelBlockV2& roRecord = *poRecord(p);
            // lIndex picks the job's result channel and p the place in the file. A record whose
            // index fits no channel is skipped and changes no description.
            if (roRecord.lIndex < 0 || uint32_t(roRecord.lIndex) >= dwResults)
                continue;
            QVX_FileChannel* poChannel = vpoResults[size_t(roRecord.lIndex)];
            poChannel->vSetSampleRate(static_cast<double>(roRecord.llSampleRate));
            poChannel->vSetResolution(static_cast<uint16_t>(roRecord.nResolution));
            poChannel->vSetMaxRawValue(static_cast<uint32_t>(roRecord.lMaxRawValue));
            poChannel->vSetLen(roRecord.llLength);
            poChannel->vSetPostTrigger(roRecord.llLength);
            poChannel->vSetMaxValue(roRecord.dRangeMax);
            poChannel->vSetMinValue(roRecord.dRangeMin);
            poChannel->vSetTrigPos(roRecord.llTriggerPos);
            // Cards hold 16 channels each: record 17 goes to card 1 and keeps 17 as its index in
            // the file. The write loop below splits the records in the same way.
            poChannel->vSetCardIndex(p / 16);
            poChannel->vSetIndexInFile(static_cast<int32_t>(p));
            poChannel->vSetDataExpected(true);
            const bool bNoPrefix = (roRecord.dwFlags & 1u) != 0;
            if (bLongForm && bNoPrefix)
                poChannel->vSetFlags(poChannel->dwGetFlags() | 0x80000000u);
            const QString sUnit = QVX_PlugInLibrary::sFromPlugInText(roRecord.pszUnitName, 256);
            ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
            // Only the long record carries an x conversion.
            const bool bXKind1 = bLongForm && poChannel->lGetXAxisType() == 1;
            if (bXKind1) {
                const auto& roLong = *reinterpret_cast<const PlugInChannelBlock*>(&roRecord);
                if (poScaling) {
                    poScaling->dTimeMaxBase = roLong.adXPoints[0];
                    poScaling->dTimeMinBase = roLong.adXPoints[1];
                    poScaling->dTimeMaxCustom = roLong.adXPoints[2];
                    poScaling->dTimeMinCustom = roLong.adXPoints[3];
                    poScaling->sTimeUnit = QVX_PlugInLibrary::sFromPlugInText(roLong.pszXUnitName, 256);
                    poScaling->bTimeUnitValid = true;
                    poChannel->vSetXUnit(poScaling->sTimeUnit);
                }
                poChannel->vSetYUnit(sUnit);
                // If a unit name is given, the branch below leaves this range alone for this kind
                // of x axis. Without one the range is replaced by the one from dRangeMax and
                // dRangeMin.
                poChannel->vSetRangeMax(roLong.lRawRangeUpper);
                poChannel->vSetRangeMin(roLong.lRawRangeLower);
            }
            // A named unit means the record carries its own conversion from raw to unit values,
            // which is stored as user defined. Without a unit only the plain range is taken.
            if (!sUnit.isEmpty()) {
                if (poScaling) {
                    poScaling->dAmplMaxBase = roRecord.dRawUpper;
                    poScaling->dAmplMinBase = roRecord.dRawLower;
                    poScaling->dAmplMaxCustom = roRecord.dUnitUpper;
                    poScaling->dAmplMinCustom = roRecord.dUnitLower;
                    poScaling->sUnit = sUnit;
                    poScaling->bUnitValid = true;
                    poScaling->bUserDefined = true;
                    poScaling->bAutoUnitPrefix = !bNoPrefix;
                }
                if (bLongForm)
                    poChannel->vSetYUnit(sUnit);
                // The range in millivolts is the conversion's raw span.
                if (!bXKind1) {
                    poChannel->vSetRangeMax(lTruncToInt32(roRecord.dRawUpper));
                    poChannel->vSetRangeMin(lTruncToInt32(roRecord.dRawLower));
                }
            } else {
                // Back to thousandths and cut toward zero: 2.5 becomes 2500 and -0.0015 becomes
                // -1.
                poChannel->vSetRangeMax(lTruncToInt32(roRecord.dRangeMax * 1000.0));
                poChannel->vSetRangeMin(lTruncToInt32(roRecord.dRangeMin * 1000.0));
            }
            // Read only after all the setters above, because the info is a copy of what the
            // channel holds at this moment.
            const ST_QVXE_CHINFO oInfo = poChannel->oGetChInfo();
            const uint32_t dwError = m_oWriteAccess.writeChannelInfo(oInfo, 64, static_cast<int32_t>(p), poResult);
            if (dwError)
                return m_dwWriteError = dwError;
        }
        // Cleared only when every info record has been written. After a failure it stays set, and
        // the next block describes the channels again.
        m_bInfoPending = false;
    }

    const int64_t llStart = roFirst.llStart;
    const int64_t llCount = roFirst.lCount;
    const int64_t llLength = roFirst.llLength;
    uint32_t dwBlock = poResult->dwGetMaxBlockSize();
    if (dwBlock == 0)
        dwBlock = QVX_DataAccessInterface::kInterpolatedReadLength;
    // Taken from the card index the description gave the last result channel. With 20 results it
    // is 1: pass 0 writes records 0 to 15, pass 1 records 16 to 19. The pass ends early if the
    // block has fewer records.
    const int32_t lLastCard = static_cast<int32_t>(vpoResults.back()->dwGetCardIndex());
    for (int32_t g = 0; g <= lLastCard; ++g) {
        const uint32_t dwFirst = static_cast<uint32_t>(g) * 16;
        const uint32_t dwEnd = qMin(dwCount, dwFirst + 16);
        if (dwFirst >= dwEnd)
            break;
        m_oWriteAccess.clearChannelSelection();
        for (uint32_t p = dwFirst; p < dwEnd; ++p) {
            if (bDigital)
                m_oWriteAccess.selectDigitalChannel(static_cast<int32_t>(p));
            else
                m_oWriteAccess.selectAnalogChannel(static_cast<int32_t>(p));
        }
        for (int64_t l = 0; l < llCount; l += dwBlock) {
            // Limited by the file's block size, by what is left of the plug-in's block and by the
            // channel length. With block size 4096, start 0, count 10000 and length 9000 the parts
            // are 4096, 4096 and 808; samples past the length are dropped.
            const int64_t m = qMin<int64_t>(qMin<int64_t>(dwBlock, llCount - l), llLength - (llStart + l));
            if (m <= 0)
                break;
            ST_QVXE_BLOCKRESULT oBlock;
            std::memset(&oBlock, 0, sizeof(oBlock));
            oBlock.lSampleType = lSampleType;
            for (uint32_t p = dwFirst; p < dwEnd; ++p) {
                const auto* pbyData = static_cast<const unsigned char*>(poRecord(p)->pvData);
                // The offset is counted in samples times their size. A null data pointer stays
                // null instead of becoming a small invalid address. The cast is needed because the
                // block structure holds non-const pointers, for reading as well as writing.
                void* pvAt = pbyData ? const_cast<unsigned char*>(pbyData + l * int64_t(nBytes)) : nullptr;
                if (bDigital)
                    oBlock.apdwDData[p - dwFirst] = static_cast<uint32_t*>(pvAt);
                else
                    oBlock.apvAData[p - dwFirst] = pvAt;
            }
            const uint32_t dwError = m_oWriteAccess.writeBlock(&oBlock, poResult, static_cast<uint64_t>(llStart + l),
                                                               static_cast<int32_t>(m));
            if (dwError)
                return m_dwWriteError = dwError;
        }
    }

    // The last block is recognized by its position alone: start 8192 with count 1000 reaches a
    // length of 9000. Blocks are therefore expected in rising order, since the channels are
    // finished as soon as one touches the end.
    if (llStart + llCount >= llLength) {
        std::vector<QVX_Channel*> vpoAnnounce;
        for (QVX_FileChannel* poChannel : vpoGetResultChannels()) {
            if (!bIsLoopMode())
                poChannel->vSetEnabled(false);
            // Leaves out channels for which the first block had no record; they are announced but
            // not marked as valid.
            if (poChannel->bIsDataExpected()) {
                Q_EMIT sigCalculatingChannel(poChannel);
                poChannel->vSetDataValid(true, true);
            }
            vpoAnnounce.push_back(poChannel);
        }
        vSetComplete(true);
        vAnnounce(vpoAnnounce);
        vSetNewJob(false);
    }
    return 0;
}

void QVX_JobPlugIn::vFinishResultChannels()
{
    // Any job's end wakes every job thread, this job's own end included: a
    // run on card inputs without data would lose its channels' busy mark
    // at once or not, as the threads happened to meet.
    if (m_bAwaitingCardData)
        return;
    QVX_CalcJob::vFinishResultChannels();
}

// --- settings, dialog and configurations --------------------------------------

void QVX_JobPlugIn::vSetCommonSettings()
{
    // There is no return value for the caller, so a failure is only logged. The job then remains
    // without a registered instance.
    const uint32_t dwError = dwInitialize();
    if (dwError)
        vLog(QStringLiteral("PlugIn job %1: no plug-in instance (0x%2)").arg(lGetJobId()).arg(dwError, 8, 16, QLatin1Char('0')));
}

namespace {
// The dialog is one for all plug-in jobs. As a local static it is created at first use, so it can
// be set during start-up whatever the order in which other static objects are built.
QVX_JobPlugIn::SettingsDialog& rfnPlugInDialog()
{
    static QVX_JobPlugIn::SettingsDialog s_fnDialog;
    return s_fnDialog;
}
}  // namespace

void QVX_JobPlugIn::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnPlugInDialog() = std::move(fnDialog);
}

// Reads the plug-in's properties and custom settings, lets the installed dialog edit them, hands
// the settings back and prepares the next run. It returns false without a library or dialog, when
// the job lock is not available, or when the dialog is cancelled; in the last case the plug-in's
// settings are not touched.
bool QVX_JobPlugIn::bExecSettingsDialog(CalcGroupEntry* /*poGroup*/)
{
    if (!m_poLibrary)
        return false;  // nothing to set without a plug-in
    const SettingsDialog& rfnRun = rfnPlugInDialog();
    if (!rfnRun)
        return false;
    // A run reads the sources and result names the dialog changes.
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return false;
    PlugInProperties oProperties = {};
    dwReadProperties(&oProperties);
    // Image data beyond this is not decoded.
    constexpr int32_t kMaxIconBytes = 16 * 1024 * 1024;
    if (oProperties.pbyIcon && oProperties.lIconSize > 0 && oProperties.lIconSize <= kMaxIconBytes) {
        QPixmap oPixmap;
        if (oPixmap.loadFromData(oProperties.pbyIcon, static_cast<uint>(oProperties.lIconSize)))
            m_oIcon = QIcon(oPixmap);
    }
    // The library is given no size, so the array has room for the largest number of settings.
    // Zeroing it leaves entries the plug-in does not fill without a kind or stray pointers.
    std::vector<PlugInCustomSetting> voSettings(QVX_PLUGIN_MAX_CUSTOM_SETTINGS);
    std::memset(voSettings.data(), 0, voSettings.size() * sizeof(PlugInCustomSetting));
    const int32_t lCount = m_poLibrary ? m_poLibrary->lGetCustomSettings(lGetJobId(), voSettings.data()) : 0;
    if (sGetDestFilePath().isEmpty())
        vSetDestFilePath(kCalcDirPlaceholder + QLatin1Char('/') + m_sResultFileName);
    // The dialog edits the plug-in's settings in voSettings in place.
    if (!rfnRun(this, oProperties, voSettings.data(), lCount))
        return false;
    // The edited texts are copied into the job before they reach the
    // plug-in; the copies they replace are freed only afterwards.
    QVector<QByteArray> vbaTexts;
    vbaTexts.reserve(lCount);
    for (int32_t i = 0; i < lCount; ++i)
        if (voSettings[size_t(i)].dwKind == QVX_PLUGIN_SETTING_TEXT && voSettings[size_t(i)].pszTextResult)
            vbaTexts.append(QVX_PlugInLibrary::sFromPlugInText(voSettings[size_t(i)].pszTextResult).toUtf8());
    // The second pass uses the same test as the first, so iText stays in step: with text, number,
    // text the settings 0 and 2 get copies 0 and 1. The pointers are taken only when the list is
    // complete, so no later append can invalidate them.
    int iText = 0;
    for (int32_t i = 0; i < lCount; ++i)
        if (voSettings[size_t(i)].dwKind == QVX_PLUGIN_SETTING_TEXT && voSettings[size_t(i)].pszTextResult)
            voSettings[size_t(i)].pszTextResult = vbaTexts[iText++].data();
    m_lbaDialogTexts.clear();
    // Swapping moves the new copies into the job without moving the texts, so the pointers just
    // set remain valid after this method returns. The replaced copies are now in vbaTexts and live
    // until the method ends, after the plug-in has got the new ones.
    m_vbaTextSettings.swap(vbaTexts);
    if (m_poLibrary)
        m_poLibrary->vSetCustomSettings(lGetJobId(), voSettings.data(), static_cast<uint32_t>(lCount));
    return bPrepareStart();
}

void QVX_JobPlugIn::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    const std::vector<QVX_FileChannel*> vpoResults = vpoGetResultChannels();
    for (size_t i = 0; i < vpoResults.size(); ++i) {
        const QVX_FileChannel* poChannel = vpoResults[i];
        rmapSettings.insert(QStringLiteral("DestChName%1").arg(i), poChannel->sGetName());
        rmapSettings.insert(QStringLiteral("ColorCh%1").arg(i), poChannel->oGetColor());
        rmapSettings.insert(QStringLiteral("DestChID%1").arg(i), poChannel->lGetChID());
    }
    rmapSettings.insert(QStringLiteral("NumDestCh"), static_cast<int>(vpoResults.size()));
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobPlugIn::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    const bool bLoaded = QVX_JobCalcSignal::bLoadSettings(rmapSettings);
    if (!bLoaded)
        return bLoaded;
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetInstance();
    m_lsResultNames.clear();
    // A stored count beyond the channels a plug-in can have is no count,
    // and the names end with the first one missing: a damaged count must
    // not make thousands of nameless channels.
    const int lCount = qBound(0, rmapSettings.value(QStringLiteral("NumDestCh")).toInt(),
                              QVX_PLUGIN_MAX_SOURCES * QVX_PLUGIN_MAX_SOURCES);
    for (int i = 0; i < lCount; ++i) {
        const QString sKey = QStringLiteral("DestChName%1").arg(i);
        if (!rmapSettings.contains(sKey))
            break;
        QString sName = rmapSettings.value(sKey).toString();
        poSettings->bMakeChannelNameUnique(sName, true);
        m_lsResultNames << sName;
    }
    if (vpoGetResultChannels().empty() && !m_lsResultNames.isEmpty()) {
        QVX_File* poResult = nullptr;
        // If the file cannot be made, loading still succeeds: the names stay in m_lsResultNames,
        // and the next run makes the channels from them.
        if (dwCreateDestFile(m_sTempName, sGetDestFilePath(), &poResult, 2) == 0 && poResult) {
            for (int i = 0; i < m_lsResultNames.size(); ++i) {
                QVX_FileAIChannel* poChannel = poCreateResultChannel(poResult, m_lsResultNames.at(i));
                const QColor oColor = rmapSettings.value(QStringLiteral("ColorCh%1").arg(i)).value<QColor>();
                if (oColor.isValid())
                    poChannel->vSetColor(oColor);
                vAddResultChannel(poChannel);
            }
        }
    }
    return bLoaded;
}

// Gives the jobs in the order of their ids. The pointers are not pinned: once the locks are
// released nothing here keeps a job alive, so the caller has to make sure none ends while it uses
// the list.
QVector<QVX_JobPlugIn*> QVX_JobPlugIn::voGetRegisteredJobs()
{
    QVector<QVX_JobPlugIn*> voJobs;
    std::lock_guard<std::mutex> oRegistry(g_oRegistryLock);
    for (const auto& roEntry : g_mapRegistry) {
        std::lock_guard<std::mutex> oSlot(roEntry.second->oLock);
        if (roEntry.second->poJob && !roEntry.second->bEnded)
            voJobs << roEntry.second->poJob;
    }
    return voJobs;
}

void QVX_JobPlugIn::vSaveConfiguration(SetupRecord& roSetup)
{
    if (!m_poLibrary)
        return;
    // One buffer holds all texts in slots of equal size: pair i has its key in slot 2i and its
    // value in slot 2i + 1, so pair 3 uses slots 6 and 7. The zero fill makes pairs the plug-in
    // leaves alone read as empty keys.
    std::vector<char> vcBuffers(2 * QVX_PLUGIN_MAX_CONFIG_PAIRS * QVX_PLUGIN_CONFIG_TEXT_SIZE, 0);
    PlugInConfigPair aoPairs[QVX_PLUGIN_MAX_CONFIG_PAIRS];
    for (int i = 0; i < QVX_PLUGIN_MAX_CONFIG_PAIRS; ++i) {
        aoPairs[i].pszKey = vcBuffers.data() + (2 * i) * QVX_PLUGIN_CONFIG_TEXT_SIZE;
        aoPairs[i].pszValue = vcBuffers.data() + (2 * i + 1) * QVX_PLUGIN_CONFIG_TEXT_SIZE;
    }
    m_poLibrary->vSaveConfiguration(lGetJobId(), aoPairs);
    PlugInSetup oSetup;
    oSetup.sPlugInName = m_sPlugInName;
    oSetup.sPlugInGroup = m_sGroupName;
    oSetup.lPlugInID = lGetJobId();
    // A pair with an empty key is passed over: the pairs after it are the
    // plug-in's as well and would be lost.
    for (const PlugInConfigPair& roPair : aoPairs) {
        // Reads at most one byte less than the slot, so a text the plug-in wrote without an end
        // mark does not run on into the next slot.
        const QString sKey = QVX_PlugInLibrary::sFromPlugInText(roPair.pszKey, QVX_PLUGIN_CONFIG_TEXT_SIZE - 1);
        // If the plug-in uses a key twice, the later value replaces the earlier one.
        if (!sKey.isEmpty())
            oSetup.oPlugInSettings.insert(
                sKey, QVX_PlugInLibrary::sFromPlugInText(roPair.pszValue, QVX_PLUGIN_CONFIG_TEXT_SIZE - 1));
    }
    roSetup.voPlugInSetups.append(oSetup);
}

namespace {
// A stored text as the library's 128-byte slot takes it: UTF-8, cut to 127
// bytes without splitting a character (a setup file may hold any length).
QByteArray baSlotText(const QString& sText)
{
    QByteArray ba = sText.toUtf8();
    const int lMax = QVX_PLUGIN_CONFIG_TEXT_SIZE - 1;
    if (ba.size() <= lMax)
        return ba;
    int lCut = lMax;
    // Looks at the first byte that would be dropped. If it continues a character, the cut moves
    // back to that character's first byte: a two-byte character at bytes 126 and 127 is left out
    // whole, and 126 bytes remain.
    while (lCut > 0 && (static_cast<unsigned char>(ba.at(lCut)) & 0xC0) == 0x80)
        --lCut;
    ba.truncate(lCut);
    return ba;
}
}  // namespace

// Takes only entries whose plug-in name, group and job id all match, the three values
// vSaveConfiguration writes. A job that gets another id after loading therefore does not find its
// settings.
void QVX_JobPlugIn::vLoadConfiguration(const SetupRecord& roSetup)
{
    if (!m_poLibrary)
        return;
    for (const PlugInSetup& roEntry : roSetup.voPlugInSetups) {
        if (roEntry.sPlugInName != m_sPlugInName || roEntry.sPlugInGroup != m_sGroupName ||
            roEntry.lPlugInID != lGetJobId())
            continue;
        // At most the exchange's 64 pairs, the first in key order.
        std::vector<QByteArray> vbaTexts;
        std::vector<PlugInConfigPair> voPairs;
        // Room for all texts is reserved before pointers to them are collected, so the vector does
        // not move while voPairs refers to its contents. Texts and pairs last only for this entry,
        // until the library call has returned.
        vbaTexts.reserve(2 * QVX_PLUGIN_MAX_CONFIG_PAIRS);
        for (auto it = roEntry.oPlugInSettings.cbegin();
             it != roEntry.oPlugInSettings.cend() && voPairs.size() < size_t(QVX_PLUGIN_MAX_CONFIG_PAIRS); ++it) {
            vbaTexts.push_back(baSlotText(it.key()));
            char* pszKey = vbaTexts.back().data();
            vbaTexts.push_back(baSlotText(it.value()));
            char* pszValue = vbaTexts.back().data();
            voPairs.push_back(PlugInConfigPair{pszKey, pszValue});
        }
        m_poLibrary->vLoadConfiguration(lGetJobId(), voPairs.data(), static_cast<uint32_t>(voPairs.size()));
    }
}
