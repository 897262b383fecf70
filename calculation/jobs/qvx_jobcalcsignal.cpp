// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QtGlobal>

#include <sched.h>

#include <algorithm>
#include <cstring>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"
#include "settings/qvx_projectaccess.h"

// Gives jobs that compute whole channels their result storage, their result channels and their
// block-wise reading and writing. Sources and results are paired by channel id, and the GUI
// changes that pairing under the job lock. Before a run, bPreparePairedStart sets the path and
// repairs the pairing. dwRunPairedGroups then creates the storage, collects the sources with data,
// groups them by source file, hands the groups to the job's own computation and marks the results
// valid. Results live in engine memory or in a data file, as dwCreateDestFile decides.
const QString QVX_JobCalcSignal::kCalcDirPlaceholder = QStringLiteral("QVX_PRJ_CALC_DIR");
// Shared by all signal jobs: one answer about a missing directory also serves later runs of other
// jobs, until vResetAnswer clears it. Atomic because the runs that read and write it are on job
// threads.
std::atomic<bool> QVX_JobCalcSignal::s_bDoNotAskAgain{false};
std::atomic<int> QVX_JobCalcSignal::s_lClickedButton{QMessageBox::NoButton};

namespace {
// The ending that bLoadSettings demands of a loaded path. The comparison is case-sensitive, so
// "out.QVXDAT" is turned down.
const QString kExtension = QStringLiteral(".qvxdat");

// Compares whole path components after turning backslashes into slashes, so both "a/../b" and
// "a\..\b" are found, while a name such as "a..b" passes.
bool bHasParentComponent(const QString& sPath)
{
    const QStringList lsParts = QString(sPath).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return lsParts.contains(QStringLiteral(".."));
}
}  // namespace

QVX_JobCalcSignal::QVX_JobCalcSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority, int32_t lPasses)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, lPasses)
{
    vSetWholeSignalJob(1);
}

// Result channels can outlive the job, so their pointer back to it is cleared here; otherwise it
// would dangle. A channel that another job has taken over meanwhile keeps its new producer.
QVX_JobCalcSignal::~QVX_JobCalcSignal()
{
    for (QVX_FileChannel* poChannel : vpoGetResultChannels())
        if (poChannel->poGetProducingJob() == this)
            poChannel->vSetProducingJob(nullptr);
}

// Replaces the sources but leaves the pairing alone. Results of sources that are gone are
// reassigned or removed by vRepairPairing before the next paired start.
void QVX_JobCalcSignal::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
}

bool QVX_JobCalcSignal::bExecSettingsDialog(CalcGroupEntry*)
{
    return false;
}

void QVX_JobCalcSignal::vConnectSource(QVX_Channel*) {}

void QVX_JobCalcSignal::vResetAnswer()
{
    s_bDoNotAskAgain = false;
    s_lClickedButton = QMessageBox::NoButton;
}

// Gives the calculation directory with a closing slash, so callers can append a file name
// directly: "/p/calc" becomes "/p/calc/". The result is empty when there are no settings or no
// directory is set, and no settings instance is created just to ask.
QString QVX_JobCalcSignal::sCalcDir() const
{
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetExistingInstance();
    QString sDir = poSettings ? poSettings->sGetCalcDir() : QString();
    if (!sDir.isEmpty() && !sDir.endsWith(QLatin1Char('/')))
        sDir += QLatin1Char('/');
    return sDir;
}

// Keeps the placeholder instead of the real directory, because this text is also what
// vSaveSettings stores; sResolvePath puts the directory in when the path is used.
QString QVX_JobCalcSignal::sGetDefaultDestFilePath() const
{
    return kCalcDirPlaceholder + QLatin1Char('/') + sGetResultPrefix() + kExtension;
}

// Only a path that starts with the placeholder is changed. With "/p/calc/" as directory,
// "QVX_PRJ_CALC_DIR/a.qvxdat" becomes "/p/calc/a.qvxdat"; a path chosen elsewhere comes back as it
// is.
QString QVX_JobCalcSignal::sResolvePath(const QString& sPath) const
{
    if (!sPath.startsWith(kCalcDirPlaceholder))
        return sPath;
    // The placeholder stands for the directory; "QVX_PRJ_CALC_DIR/a" must
    // not become "dir//a".
    QString sDir = sCalcDir();
    sDir.chop(1);
    return QString(sPath).replace(kCalcDirPlaceholder, sDir);
}

// Puts the number, padded to five digits, before the extension: "/d/r.qvxdat" with 7 gives
// "/d/r_00007.qvxdat". A larger number simply gets longer. In "/d.x/r" the last dot belongs to a
// folder, so the number goes to the end.
QString QVX_JobCalcSignal::sNumberedPath(const QString& sPath, int32_t lNumber)
{
    const QString sNumber = QStringLiteral("_%1").arg(lNumber, 5, 10, QLatin1Char('0'));
    const int iSlash = sPath.lastIndexOf(QLatin1Char('/'));
    const int iDot = sPath.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name (".hidden") is no extension.
    if (iDot <= iSlash + 1)
        return sPath + sNumber;
    return sPath.left(iDot) + sNumber + sPath.mid(iDot);
}

// Both sides are made absolute and cleaned before the text is compared. The slash added for the
// prefix test keeps "/p/calc2" from counting as a part of "/p/calc"; the directory itself is
// tested separately for that reason.
bool QVX_JobCalcSignal::bIsInsideCalcDir(const QString& sPath) const
{
    const QString sDir = QDir::cleanPath(QFileInfo(sCalcDir()).absoluteFilePath());
    const QString sFileDir = QDir::cleanPath(QFileInfo(sPath).absolutePath());
    return !sDir.isEmpty() && (sFileDir == sDir || sFileDir.startsWith(sDir + QLatin1Char('/')));
}

// A path set through here counts as chosen knowingly, so bPrepareStart no longer asks before
// overwriting. Code that merely restores a path must set the member directly, as bLoadSettings
// does.
void QVX_JobCalcSignal::vSetDestFilePath(const QString& sPath)
{
    m_sDestFilePath = sPath;
    m_bDestFromSettings = false;
}

// The path is written unresolved, with its placeholder. The keys must stay the same as those in
// bLoadSettings.
void QVX_JobCalcSignal::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("UseTmpFile"), m_bUseTmpFile);
    rmapSettings.insert(QStringLiteral("DestFilePath"), m_sDestFilePath);
    rmapSettings.insert(QStringLiteral("DestChBaseName"), m_sDestChBaseName);
    rmapSettings.insert(QStringLiteral("AutoStore"), m_bAutoStore);
    QVX_CalcJob::vSaveSettings(rmapSettings);
}

void QVX_JobCalcSignal::vReleaseStoredResults(const QMap<QString, QVariant>& rmapSettings)
{
    // A result that the project reopened from its calculation files before
    // this job came back is this job's own result: the job takes its place,
    // its id and its name, instead of showing it a second time beside its
    // own; the job's next run fills it again.
    // Only while a project opens with data to compute from: it starts the
    // calculations once its data are read, so the result comes back. Else
    // (no data, a setup loaded by hand) the stored result stays shown and
    // the job writes a file of its own (see dwCreateDestFile).
    QVX_Settings* poSettings = poGetSettings();
    const QVX_ProjectAccess* poProject = poSettings ? poSettings->poGetProject() : nullptr;
    if (!poProject || !poProject->bIsOpen() || !poProject->bIsLoadingOwnSetup()
        || !poProject->bHasDataFiles())
        return;
    for (auto it = rmapSettings.cbegin(); it != rmapSettings.cend(); ++it)
    {
        // Matched as a part of the key, so the numbered entries DestChID0, DestChID1 and so on
        // that vSavePairedResults writes are found without knowing how many there are.
        if (!it.key().contains(QLatin1String("DestChID")))
            continue;
        const int32_t lId = it.value().toInt();
        QVX_Channel* poChannel = lId > 0 ? poSettings->poGetChannelById(lId) : nullptr;
        QVX_FileChannel* poStored = poChannel ? poChannel->poGetFileChannel() : nullptr;
        // Leaves alone a recorded channel that happens to hold the id, and a result that already
        // has a job behind it.
        if (!poStored || !poStored->bIsResult() || poStored->poGetProducingJob())
            continue;
        // Fetched before the channel is removed, since the channel must not be used afterwards.
        // The file is closed once its last channel is gone; results of other jobs in the same file
        // keep it open.
        QVX_File* poStorage = poStored->poGetFile();
        poSettings->vRemoveFileChannel(poStored);
        if (poStorage && poStorage->voGetChannels().isEmpty())
            closeFile(poStorage);
    }
}

// Stored results are released first, because vLoadPairedResults takes a saved channel id only
// while no other channel holds it. Missing entries mean a temporary file and no automatic store.
bool QVX_JobCalcSignal::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    vReleaseStoredResults(rmapSettings);
    m_bUseTmpFile = rmapSettings.value(QStringLiteral("UseTmpFile"), true).toBool();
    m_bAutoStore = rmapSettings.value(QStringLiteral("AutoStore"), false).toBool();
    m_sDestFilePath = rmapSettings.value(QStringLiteral("DestFilePath")).toString();
    m_sDestChBaseName = rmapSettings.value(QStringLiteral("DestChBaseName")).toString();
    // A setup or project file decides where results are written: a path
    // leaving its folder or naming something other than a data file is not
    // followed.
    if (!m_sDestFilePath.isEmpty() &&
        (bHasParentComponent(m_sDestFilePath) || !m_sDestFilePath.endsWith(kExtension)))
    {
        qWarning("%s: result file path \"%s\" not used, results go to \"%s\"", qUtf8Printable(sGetShortName()),
                 qUtf8Printable(m_sDestFilePath), qUtf8Printable(sGetDefaultDestFilePath()));
        m_sDestFilePath = sGetDefaultDestFilePath();
    }
    // Remembers that the path came from a file and not from the user, so the next bPrepareStart
    // checks once whether it would overwrite something.
    m_bDestFromSettings = !m_sDestFilePath.isEmpty();
    return QVX_CalcJob::bLoadSettings(rmapSettings);
}

QString QVX_JobCalcSignal::sGetGroupName() const
{
    return tr("Signal Calculations");
}

bool QVX_JobCalcSignal::bPrepareStart()
{
    if (m_bDestFromSettings && !m_bUseTmpFile)
    {
        // Asked once, on the GUI thread and before the run takes the job
        // lock: the loaded path would overwrite a file the user may not
        // know about.
        m_bDestFromSettings = false;
        QString sTarget = sResolvePath(m_sDestFilePath);
        // Uses the number that dwCreateDestFile will give the coming file, without advancing the
        // counter, so the question concerns the file that is really going to be written.
        if (m_bAutoStore)
            sTarget = sNumberedPath(sTarget, m_lFileCounter);
        if (QFileInfo::exists(sTarget) && !bIsInsideCalcDir(sTarget))
        {
            const QMessageBox::StandardButton eAnswer = QMessageBox::question(
                nullptr, sGetName() + QStringLiteral(": ") +
                             QCoreApplication::translate("QVX_JobCalcSignal", "Overwrite result file"),
                QCoreApplication::translate("QVX_JobCalcSignal",
                                            "The calculation would overwrite the file \"%1\", which lies outside "
                                            "the calculation directory. Overwrite it?")
                    .arg(sTarget),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // Anything but Yes, closing the box included, sends the result to the default path.
            // The start itself goes on.
            if (eAnswer != QMessageBox::Yes)
                m_sDestFilePath = sGetDefaultDestFilePath();
        }
    }
    return bPrepareStartCommon();
}

bool QVX_JobCalcSignal::bLeavesRecordingRoom(uint64_t qwResultBytes)
{
    // A result kept in the engine's cache holds its room (its reservation
    // as well as its blocks) until its next run, through the next
    // recordings of a loop. A recording larger than the cache passes
    // through it on its way to the temporary file: with the cache taken,
    // the card would wait for room that nothing ever frees. So a result
    // stays in memory only while it takes at most half of what is free and
    // leaves a few card blocks' worth; otherwise it goes to a file.
    uint64_t qwFree = 0;
    if (readCacheFree(&qwFree) != 0)
        return true;  // no answer: the engine's own reservation decides
    // The half test stands first because the sizes are unsigned: it guarantees that the
    // subtraction cannot wrap. With 1000 bytes free, a result of 600 fails at once and one of 400
    // leaves 600 to compare with the recording room. An empty result fits in either case.
    return qwResultBytes == 0 || (qwResultBytes <= qwFree / 2 && qwFree - qwResultBytes >= kRecordingRoomBytes);
}

// Chooses the storage for a run's results and creates it. Temporary results try engine memory
// first and fall back to a file in the calculation directory; others go to sDestPath. The chosen
// storage is handed out even when creating it failed, so the returned code must be checked. A zero
// can also mean that the file was deliberately not made yet.
uint32_t QVX_JobCalcSignal::dwCreateDestFile(const QString& sPrefix, const QString& sDestPath, QVX_File** ppoStorage,
                                             int32_t lFormatValue)
{
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetInstance();
    QVX_File* poStorage = nullptr;
    uint32_t dwResult = 0;
    auto vSetValue = [lFormatValue](QVX_File* poFile) {
        if (ST_QVXE_OPENPARAM* poParam = poFile->poGetFormatSettings())
            poParam->adwFormat[0] = static_cast<uint32_t>(lFormatValue);
    };
    // A file on disk is made only by a run that has something to compute:
    // one made while the settings load, or by a run whose sources hold no
    // data yet (a project opened without its recording, a setup just
    // loaded), would stay empty. The storage is chosen all the same; a
    // write into it later makes the file.
    const bool bMakeFile = !bIsSourceRequired() || m_vpoSources.empty() || bSourceDataInRun();
    if (m_bUseTmpFile)
    {
        poStorage = poSettings->poGetFileStorage(sPrefix, QVX_File::kFormatMemory);
        // Closed before the free room is measured: the previous result may still occupy the cache,
        // and bLeavesRecordingRoom would count that room as taken.
        vCloseResultStorage(poStorage);
        // A negative size would become a huge unsigned number, so it is raised to zero first.
        const uint64_t qwResultBytes = static_cast<uint64_t>(qMax<int64_t>(0, llGetResultSize()));
        dwResult = 1;  // not in memory until the engine took it
        if (bLeavesRecordingRoom(qwResultBytes))
        {
            ST_QVXE_OPENPARAM* poParam = poStorage->poGetFormatSettings();
            if (poParam)
            {
                poParam->adwFormat[0] = static_cast<uint32_t>(lFormatValue);
                poParam->qwReserveBytes = qwResultBytes;
            }
            dwResult = createFile(poStorage);
            // The reservation is meant for this one creation. The storage object is kept and used
            // again, so the value is taken back whether or not the creation succeeded.
            if (poParam)
                poParam->qwReserveBytes = 0;
        }
        // Reached when the result would take too much of the cache as well as when the engine
        // refused it. The same prefix then names a file in the calculation directory.
        if (dwResult != 0)
        {
            poStorage = poSettings->poGetFileStorage(sCalcDir() + sPrefix + kExtension, QVX_File::kFormatNative);
            vCloseResultStorage(poStorage);
            vSetValue(poStorage);
            dwResult = bMakeFile ? createFile(poStorage) : 0;
        }
        if (ppoStorage)
            *ppoStorage = poStorage;
        return dwResult;
    }

    QString sPath = sResolvePath(sDestPath);
    if (m_bAutoStore)
    {
        // The file of the previous run is closed before the next is made. With the counter at 3,
        // r_00002 is closed, r_00003 is written and the counter moves to 4. At 0 there is no
        // predecessor.
        if (m_lFileCounter != 0)
            vCloseResultStorage(poSettings->poGetFileStorage(sNumberedPath(sPath, m_lFileCounter - 1),
                                                             QVX_File::kFormatNative));
        sPath = sNumberedPath(sPath, m_lFileCounter);
        ++m_lFileCounter;
    }
    poStorage = poSettings->poGetFileStorage(sPath, QVX_File::kFormatNative);
    // A file whose channels are still shown without a job behind them (a
    // stored result the project reopened) is never written over: the job
    // takes the first free numbered name beside it.
    auto bShownElsewhere = [this](QVX_File* poFile) {
        for (const QVX_FileChannel* poChannel : poFile->voGetChannels())
            if (poChannel && poChannel->poGetProducingJob() != this)
                return true;
        return false;
    };
    // "r.qvxdat" is tried first, then "r_00001.qvxdat", "r_00002.qvxdat" and so on. A storage
    // without channels, or with channels of this job alone, counts as free, so a repeated run gets
    // its own file back.
    for (int32_t n = 1; bShownElsewhere(poStorage) && n < 10000; ++n)
        poStorage = poSettings->poGetFileStorage(sNumberedPath(sPath, n), QVX_File::kFormatNative);
    vCloseResultStorage(poStorage);
    if (!bMakeFile)
    {
        vSetValue(poStorage);
        if (ppoStorage)
            *ppoStorage = poStorage;
        return 0;
    }
    const QString sDir = QFileInfo(poStorage->sGetPath()).path();
    if (!QDir(sDir).exists())
    {
        // Once the user has ticked the box, the question is skipped and the stored answer below
        // decides for this run too.
        if (!s_bDoNotAskAgain)
        {
            // The receiver shows the box on the GUI thread before the
            // emission returns; the shared answer is taken over afterwards,
            // so job threads only ever see whole values.
            bool bDoNotAskAgain = false;
            QMessageBox::StandardButton eClicked = QMessageBox::NoButton;
            vAskGui(
                sGetName() + QStringLiteral(": ") +
                    QCoreApplication::translate("QVX_JobCalcSignal", "Directory does not exist"),
                QCoreApplication::translate("QVX_JobCalcSignal",
                                            "The destination directory does not exist. Create file in user "
                                            "directory?"),
                QMessageBox::Yes | QMessageBox::No, &bDoNotAskAgain, &eClicked);
            s_lClickedButton = static_cast<int>(eClicked);
            s_bDoNotAskAgain = bDoNotAskAgain;
        }
        // Yes moves the file, under its own name, into the calculation directory and remembers
        // that path for later runs. With another answer the path stays, and createFile reports
        // whether it could be used.
        if (eGetClickedButton() == QMessageBox::Yes)
        {
            poStorage = poSettings->poGetFileStorage(sCalcDir() + QFileInfo(sPath).fileName(),
                                                     QVX_File::kFormatNative);
            vCloseResultStorage(poStorage);
            m_sDestFilePath = poStorage->sGetPath();
        }
    }
    // The format value has to be in the storage's settings before createFile is called.
    vSetValue(poStorage);
    dwResult = createFile(poStorage);
    if (ppoStorage)
        *ppoStorage = poStorage;
    return dwResult;
}

// Takes a storage out of use in three steps: this job's channels are marked invalid so that new
// display passes stay away, running readers get a limited time to finish, and then the file is
// closed. The wait is bounded so that a stuck display cannot hold up the calculation for good.
void QVX_JobCalcSignal::vCloseResultStorage(QVX_File* poStorage)
{
    if (!poStorage)
        return;
    // Also when closed: a display may have opened it for its own read.
    for (QVX_FileChannel* poChannel : poStorage->voGetChannels())
        if (poChannel && poChannel->poGetProducingJob() == this && poChannel->bIsDataValid())
            poChannel->vSetDataValid(false, false);
    // A display pass holds the storage's data lock from its look at the
    // channels to the end of its reads.
    QReadWriteLock& roReaders = poStorage->roGetDataLock();
    const bool bReadersDone = roReaders.tryLockForWrite(kResultReadersWaitMs);
    if (!bReadersDone)
        qWarning("%s: a display still reads %s, closed all the same", qUtf8Printable(sGetShortName()),
                 qUtf8Printable(poStorage->sGetPath()));
    closeFile(poStorage);
    // Released only if the wait succeeded; after a timeout this thread does not hold the lock and
    // must not unlock it.
    if (bReadersDone)
        roReaders.unlock();
}

// Ends a channel without a result, in contrast to vFinishResult: the data are marked invalid and
// no longer expected. Loop mode is switched off even when no channel is given. The progress still
// goes to 100 so that its display comes to an end.
void QVX_JobCalcSignal::vChannelCalcFinished(QVX_FileChannel* poChannel)
{
    vSetLoopMode(false);
    if (!poChannel)
        return;
    poChannel->vSetDataValid(false, false);
    poChannel->vSetEnabled(false);
    poChannel->vSetDataExpected(false);
    Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 100);
}

// --- Result channels paired with sources ---

void QVX_JobCalcSignal::vInitFileNames(const QString& sPrefix, std::atomic<int32_t>& rlCounter)
{
    // Taking the number and advancing the counter is one atomic step, so two jobs made at the same
    // time get different names. With prefix "Avg" and the counter at 4, the names are
    // "Avg4.qvxdat" and "Avgtmp4".
    const int32_t lNumber = rlCounter.fetch_add(1);
    m_sResultFileName = sPrefix + QString::number(lNumber) + kExtension;
    m_sTempName = sPrefix + QStringLiteral("tmp") + QString::number(lNumber);
}

// Results are kept as ids and looked up here at each use, so a channel deleted in the meantime
// gives null instead of a dangling pointer. Id 0 stands for none, and a channel of another kind
// gives null as well. Callers have to expect null.
QVX_FileAIChannel* QVX_JobCalcSignal::poChannelById(int32_t lId) const
{
    QVX_Settings* poSettings = poGetSettings();
    QVX_Channel* poChannel = poSettings && lId != 0 ? poSettings->poGetChannelById(lId) : nullptr;
    return poChannel ? poChannel->poGetFileAIChannel() : nullptr;
}

QVX_FileAIChannel* QVX_JobCalcSignal::poPairedResult(int32_t lSourceId) const
{
    auto it = m_mapPairing.constFind(lSourceId);
    return it == m_mapPairing.constEnd() ? nullptr : poChannelById(it.value());
}

QVX_FileAIChannel* QVX_JobCalcSignal::poGetCurrentResult() const
{
    return poChannelById(m_lCurrentResultId);
}

// The current result is the one vReplaceSource keeps when the source changes. Passing null stores
// 0, which poGetCurrentResult turns back into null.
void QVX_JobCalcSignal::vSetCurrentResult(QVX_FileAIChannel* poChannel)
{
    m_lCurrentResultId = poChannel ? poChannel->lGetChID() : 0;
}

// Base "Avg" and source "Ch0" give "Avg_Ch0". If that name is taken, the settings change it in
// place; without settings it is used unchecked.
QString QVX_JobCalcSignal::sMakeResultName(const QString& sBase, const QString& sSource) const
{
    QString sName = QStringLiteral("%1_%2").arg(sBase, sSource);
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sName, true);
    return sName;
}

// The new channel belongs to no file and no list yet. The caller has to pass it to vLinkResult and
// then to vAddPairedResult, or it is neither shown nor found again. It takes over the source's
// colour if that is valid.
QVX_FileAIChannel* QVX_JobCalcSignal::poNewResultChannel(QVX_Channel* poSource, const QString& sName) const
{
    auto* poChannel = new QVX_FileAIChannel(0);
    poChannel->vSetName(sName);
    if (poSource->oGetColor().isValid())
        poChannel->vSetColor(poSource->oGetColor());
    poChannel->vSetSourceText(poSource->sGetName());
    poChannel->vSetResult(true);
    poChannel->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    return poChannel;
}

// Ties channel, storage and job together in both directions. It may be called repeatedly for one
// channel: dwCollectResults links it to the first file, and dwAssignResultFiles moves it if its
// group gets another. The old file's list is cleared before vSetFile, while the channel still
// knows that file.
void QVX_JobCalcSignal::vLinkResult(QVX_FileAIChannel* poChannel, QVX_File* poStorage)
{
    // The channel may already be shown, its fields read by the GUI thread:
    // a field that keeps its value is not written again.
    if (!poChannel->bIsEnabled())
        poChannel->vSetEnabled(true);
    // A channel moving to another storage leaves the list of the one before.
    if (QVX_File* poBefore = poChannel->poGetFile())
        if (poBefore != poStorage)
            poBefore->voGetChannels().removeAll(poChannel);
    if (poChannel->poGetFile() != poStorage)
        poChannel->vSetFile(poStorage);
    if (poStorage && !poStorage->voGetChannels().contains(poChannel))
        poStorage->voGetChannels().append(poChannel);
    if (poChannel->poGetProducingJob() != this)
        poChannel->vSetProducingJob(this);
    vAddResultChannel(poChannel);
}

// Channels are often made on a job thread, and Qt delivers queued calls in the thread an object
// belongs to. moveToThread has to be called from the object's present thread, so this must run on
// the thread that made the channel.
void QVX_JobCalcSignal::vMoveToGuiThread(QObject* po)
{
    if (QCoreApplication* poApp = QCoreApplication::instance())
        if (po->thread() != poApp->thread())
            po->moveToThread(poApp->thread());
}

// The move to the GUI thread and the order value come before the channel enters the list, since
// others can reach it from then on.
void QVX_JobCalcSignal::vAddToChannelList(QVX_FileAIChannel* poChannel)
{
    vMoveToGuiThread(poChannel);
    poChannel->vSetEntryOrder(llGetResultOrder());
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->vAddFileChannel(poChannel);
}

void QVX_JobCalcSignal::vAddPairedResult(QVX_FileAIChannel* poChannel, int32_t lSourceId)
{
    vAddToChannelList(poChannel);
    // The id is read after the channel has been added, so the pairing holds the id under which the
    // settings know it.
    m_mapPairing.insert(lSourceId, poChannel->lGetChID());
}

// Polls until the engine reports the file as complete, giving the processor away between looks.
// Completion is tested before the wish to stop, so a finished file is still used. A given fnGiveUp
// replaces the check for a stop request; it has to make that check itself if the wait should
// remain cancellable.
uint32_t QVX_JobCalcSignal::dwWaitForCompleteFile(QVX_File* poFile, const std::function<bool()>& fnGiveUp)
{
    for (;;)
    {
        uint32_t dwStatus = 0;
        if (const uint32_t dwErr = readFileStatus(poFile, &dwStatus, false, false))
            return dwErr;
        if (dwStatus > 99999)
            return 0;
        if (fnGiveUp ? fnGiveUp() : bGetStopRequest())
            return kCancelledByUser;
        sched_yield();
    }
}

void QVX_JobCalcSignal::vFinishResult(QVX_FileChannel* poChannel)
{
    Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 100);
    // In loop mode the channel stays enabled for the next pass. After a single run it is disabled,
    // and vLinkResult enables it again when the job next runs.
    if (!bIsLoopMode())
        poChannel->vSetEnabled(false);
    Q_EMIT sigCalculatingChannel(poChannel);
    poChannel->vSetDataExpected(true);
    poChannel->vSetDataValid(true, true);
}

// Works once per request: the flag is cleared at the end, even with no receiver, so later runs of
// a loop do not add the channels again.
void QVX_JobCalcSignal::vAnnounce(const std::vector<QVX_Channel*>& vpoChannels)
{
    if (!bGetAddToDisplays())
        return;
    // The receiver owns the list; with nobody to take it there is nothing
    // to announce.
    if (isSignalConnected(QMetaMethod::fromSignal(&QVX_CalcJob::sigAddChToDisplays)))
    {
        // A copy on the heap, because the receiver may take it after this call has returned and
        // the caller's vector is gone.
        auto* pvpoList = new std::vector<QVX_Channel*>(vpoChannels);
        vEmitQueued(pvpoList, [&] { Q_EMIT sigAddChToDisplays(lGetCalcGroupId(), pvpoList); });
    }
    vSetAddToDisplays(false);
}

void QVX_JobCalcSignal::vRepairPairing()
{
    vRepairPairing(m_mapPairing);
}

// Gives results whose source has gone to sources that have none, so a channel keeps its id and its
// place in displays. With pairs 1-10 and 2-20 and the sources now 2 and 3, channel 10 passes to
// source 3. With source 2 alone, channel 10 is removed. Sources still without a result get one in
// dwCollectResults.
void QVX_JobCalcSignal::vRepairPairing(QMap<int32_t, int32_t>& rmapPairing,
                                       const std::function<void(QVX_FileAIChannel*)>& fnRemoved)
{
    auto bIsSource = [this](int32_t lId) {
        return std::any_of(m_vpoSources.begin(), m_vpoSources.end(),
                           [lId](const QVX_Channel* p) { return p->lGetChID() == lId; });
    };
    // The loop runs over a copy because the map itself is changed on the way.
    const QMap<int32_t, int32_t> mapOld = rmapPairing;
    for (auto it = mapOld.cbegin(); it != mapOld.cend(); ++it)
    {
        if (bIsSource(it.key()))
            continue;
        rmapPairing.remove(it.key());
        const QVX_Channel* poFree = nullptr;
        for (const QVX_Channel* poSource : m_vpoSources)
            if (!rmapPairing.contains(poSource->lGetChID()))
            {
                poFree = poSource;
                break;
            }
        if (poFree)
            rmapPairing.insert(poFree->lGetChID(), it.value());
        else if (QVX_FileAIChannel* poChannel = poChannelById(it.value()))
        {
            // The job's own entry goes first, then fnRemoved is told, and the settings remove the
            // channel last: fnRemoved may still use the channel.
            vRemoveResultChannelEntry(poChannel);
            if (fnRemoved)
                fnRemoved(poChannel);
            if (QVX_Settings* poSettings = poGetSettings())
                poSettings->vRemoveFileChannel(poChannel);
        }
    }
}

QVX_Channel* QVX_JobCalcSignal::poChannelNamed(const QString& sName) const
{
    QVX_Settings* poSettings = poGetSettings();
    return poSettings ? poSettings->poGetChannelByName(sName) : nullptr;
}

// The connection is cut before the source leaves the list, so its new data no longer reach this
// job. Erasing invalidates the iterator, which is why the loop is left at once.
void QVX_JobCalcSignal::vDropSource(int32_t lSourceId)
{
    for (auto itSource = m_vpoSources.begin(); itSource != m_vpoSources.end(); ++itSource)
    {
        if ((*itSource)->lGetChID() != lSourceId)
            continue;
        if (QVX_FileChannel* poFile = (*itSource)->poGetFileChannel())
            disconnect(poFile, &QVX_FileChannel::sigNewData, this, nullptr);
        m_vpoSources.erase(itSource);
        break;
    }
}

// Also drops the source behind the result; otherwise the next run would find that source unpaired
// and make the channel anew. If the job lock cannot be had, or the name is not a result of this
// job, nothing changes.
void QVX_JobCalcSignal::vRemoveResultChannel(const QString& sChannelName)
{
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return;
    QVX_Channel* poChannel = poChannelNamed(sChannelName);
    if (!poChannel)
        return;
    const int32_t lId = poChannel->lGetChID();
    // Searches the values of the map, which are the result ids; the key found with it is the
    // source. It is read before the entry is erased.
    auto it = std::find(m_mapPairing.begin(), m_mapPairing.end(), lId);
    if (it == m_mapPairing.end())
        return;
    const int32_t lSourceId = it.key();
    m_mapPairing.erase(it);
    vDropSource(lSourceId);
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        vRemoveResultChannelEntry(poFile);
}

// Reduces the job to one source while its current result channel stays, so displays keep showing
// the same channel. Without a current result there is nothing to keep and the call has no effect.
void QVX_JobCalcSignal::vReplaceSource(QVX_Channel* poChannel)
{
    // A run reads the sources and the pairing under the job lock.
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return;
    QVX_FileAIChannel* poCurrent = poGetCurrentResult();
    if (!poChannel || !poCurrent)
        return;
    m_mapPairing.clear();
    m_mapPairing.insert(poChannel->lGetChID(), poCurrent->lGetChID());
    m_vpoSources.assign(1, poChannel);
}

// Only disables the result here; its pairing stays until vRepairPairing gives the channel to
// another source or removes it.
int32_t QVX_JobCalcSignal::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    if (poChannel)
        if (QVX_FileAIChannel* poResult = poPairedResult(poChannel->lGetChID()))
            poResult->vSetEnabled(false);
    return QVX_CalcJob::vRemoveSourceChannel(poChannel);
}

// Entries are numbered by the position of the source, not by its id. vLoadPairedResults counts in
// the same way, so the sources must be in the same order on loading. Sources without a result
// leave a gap in the numbers.
void QVX_JobCalcSignal::vSavePairedResults(QMap<QString, QVariant>& rmapSettings, bool bWithName) const
{
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        // A job saved before its first run has no result channel yet:
        // nothing is written for it, and loading makes a new one.
        const QVX_FileAIChannel* poChannel = poPairedResult(m_vpoSources[i]->lGetChID());
        if (!poChannel)
            continue;
        if (bWithName)
            rmapSettings.insert(QStringLiteral("NameCh%1").arg(i), poChannel->sGetName());
        rmapSettings.insert(QStringLiteral("ColorCh%1").arg(i), poChannel->oGetColor());
        rmapSettings.insert(QStringLiteral("DestChID%1").arg(i), poChannel->lGetChID());
    }
}

// Rebuilds one result channel per source. A channel restored under the saved name is reused as it
// is; otherwise a new one is made, linked to poStorage and listed. The sources have to be set
// beforehand. The last channel handled becomes the current result.
void QVX_JobCalcSignal::vLoadPairedResults(const QMap<QString, QVariant>& rmapSettings, QVX_File* poStorage,
                                           const std::function<QString(const QVX_Channel*)>& fnDefaultName)
{
    m_mapPairing.clear();
    QVX_Settings* poSettings = poGetSettings();
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        QVX_Channel* poSource = m_vpoSources[i];
        QString sName = rmapSettings.value(QStringLiteral("NameCh%1").arg(i)).toString();
        if (sName.isEmpty())
            sName = fnDefaultName(poSource);
        QVX_FileAIChannel* poChannel = poTakeRestoredResult(sName);
        const bool bRestored = poChannel != nullptr;
        if (!bRestored)
        {
            // Only for a new channel: a restored one already bears this name and would otherwise
            // be given a different one.
            if (poSettings)
                poSettings->bMakeChannelNameUnique(sName, true);
            poChannel = poNewResultChannel(poSource, sName);
            const QString sIdKey = QStringLiteral("DestChID%1").arg(i);
            // A stored id that another channel holds by now is not taken: two
            // channels of one id would pair the job with the wrong one.
            const int32_t lStoredId = rmapSettings.value(sIdKey).toInt();
            // Set before vAddPairedResult, which reads the id for the pairing.
            if (rmapSettings.contains(sIdKey) && lStoredId > 0 &&
                (!poSettings || !poSettings->poGetChannelById(lStoredId)))
                poChannel->vSetChID(lStoredId);
        }
        const QVariant oColor = rmapSettings.value(QStringLiteral("ColorCh%1").arg(i));
        // A missing or invalid entry leaves the colour that the channel already has.
        if (oColor.canConvert<QColor>() && oColor.value<QColor>().isValid())
            poChannel->vSetColor(oColor.value<QColor>());
        if (!bRestored)
            vLinkResult(poChannel, poStorage);
        poChannel->vSetDataExpected(true);
        if (bRestored)
            m_mapPairing.insert(poSource->lGetChID(), poChannel->lGetChID());
        else
            vAddPairedResult(poChannel, poSource->lGetChID());
        vSetCurrentResult(poChannel);
    }
}

// Takes over the options but not the sources or the pairing. lCount is the number of jobs made
// together and lIndex the place of this one.
void QVX_JobCalcSignal::vCopySignalSettings(const QVX_JobCalcSignal* poOther, int32_t lIndex, int32_t lCount)
{
    slSetLoop(poOther->bIsLoopMode());
    slSetCalcArea(poOther->lGetCalcArea());
    slSetDisplay(poOther->lGetDisplayId(), poOther->lGetDisplayType());
    vSetAddToDisplays(poOther->bGetAddToDisplays());
    vSetUseTmpFile(poOther->bUseTmpFile());
    vSetAutoStore(poOther->bAutoStore());
    vSetDestChBaseName(poOther->sGetDestChBaseName());
    QString sPath = poOther->sGetDestFilePath();
    // Jobs made together from one dialog each write a file of their own.
    if (lCount > 1)
    {
        // Of several jobs, the one with index 2 turns "r.qvxdat" into "r_2.qvxdat". A path without
        // a dot stays as it is.
        const int iDot = sPath.lastIndexOf(QLatin1Char('.'));
        if (iDot >= 0)
            sPath.insert(iDot, QLatin1Char('_') + QString::number(lIndex));
    }
    vSetDestFilePath(sPath);
    // Kept for dwBeginPairedRun, where it can decide whether the base name may stand alone as the
    // channel name.
    m_lSiblingCount = lCount;
}

// Sorts the sources into three cases. Data within the area are listed in rvoComputed; valid data
// outside it just mark an existing result as not expected; a source without data gets a result
// channel that waits. rvpoAnnounce receives the waiting channels made here, while vEndComputedRun
// adds the computed ones.
uint32_t QVX_JobCalcSignal::dwCollectResults(QVX_File* poStorage, const std::function<QString(QVX_Channel*)>& fnName,
                                             const std::function<void(ComputedSource&)>& fnSetup,
                                             std::vector<ComputedSource>& rvoComputed,
                                             std::vector<QVX_Channel*>& rvpoAnnounce)
{
    const int32_t lJobId = lGetJobId();
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poAnalogFileOf(poSource);
        const int32_t lSourceId = poSource->lGetChID();
        if (poFile && poFile->bIsDataValid() && poFile->bIsJobRangeValid(lJobId))
        {
            // The source may still be being written, so the run waits before it takes the sample
            // range.
            if (const uint32_t dwErr = dwWaitForCompleteFile(poFile->poGetFile()))
                return dwErr;
            ComputedSource oEntry;
            oEntry.poSource = poSource;
            oEntry.poFile = poFile;
            oEntry.llFirst = poFile->llGetJobStartSample(lJobId);
            // The last sample is part of the range: 100 to 199 means 100 samples.
            oEntry.llLast = poFile->llGetJobEndSample(lJobId);
            oEntry.poResult = poPairedResult(lSourceId);
            const bool bNew = oEntry.poResult == nullptr;
            // A reused channel loses the comments of its last run. They are taken from the front
            // until none is left, and a refused removal ends the loop, which would otherwise not
            // stop.
            if (bNew)
                oEntry.poResult = poNewResultChannel(poSource, fnName(poSource));
            else
                while (oEntry.poResult->iGetNumComments() > 0 && oEntry.poResult->dwRemoveComment(0) == 0)
                {
                }
            oEntry.poStorage = poStorage;
            QVX_FileAIChannel* poResult = oEntry.poResult;
            vLinkResult(poResult, poStorage);
            poResult->vSetDataExpected(true);
            // Invalid from here until vFinishResult, so a display does not take the half-written
            // result for data.
            poResult->vSetDataValid(false, false);
            poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
            fnSetup(oEntry);
            Q_EMIT sigSetChCalcProgress(poResult->sGetName(), 0);
            // A new channel is listed after fnSetup has filled it in, so the GUI does not meet it
            // unfinished. A reused one is already there.
            if (bNew)
                vAddPairedResult(poResult, lSourceId);
            vSetCurrentResult(poResult);
            rvoComputed.push_back(oEntry);
            continue;
        }
        // Data that turned valid only after the area was taken are not
        // outside the area: their result waits below, as for a card input
        // before its acquisition.
        if (poFile && poFile->bIsDataValid() && !bValidOnlyAfterArea(poFile))
        {
            // Valid data outside this job's area: nothing to compute.
            if (QVX_FileAIChannel* poResult = poPairedResult(lSourceId))
                poResult->vSetDataExpected(false);
            continue;
        }
        // A source without a file channel is accepted only as a card input, whose data are still
        // to come.
        if (!poFile && poSource->dwGetType() != QVX_Channel::kTypeDevAI)
            return kErrInvalidSources;
        QVX_FileAIChannel* poResult = poPairedResult(lSourceId);
        if (!poResult)
        {
            // No data yet (a card input before its acquisition): the result
            // channel is shown, and filled by a later run.
            poResult = poNewResultChannel(poSource, fnName(poSource));
            vLinkResult(poResult, poStorage);
            vAddPairedResult(poResult, lSourceId);
            rvpoAnnounce.push_back(poResult);
        }
        poResult->vSetDataExpected(false);
        vSetCurrentResult(poResult);
    }
    return 0;
}

// True for a source that holds data now but has no sample range for this job, while the pass knows
// that data were still on their way. dwCollectResults and dwNothingComputed must judge this alike,
// hence the shared test.
bool QVX_JobCalcSignal::bValidOnlyAfterArea(const QVX_FileChannel* poFile) const
{
    return bSourceDataPending() && poFile && poFile->bIsDataValid() && !poFile->bIsJobRangeValid(lGetJobId());
}

// Decides whether an empty run is an error. One source that still waits for its data is enough to
// end without one; if none does, the sources are unusable.
uint32_t QVX_JobCalcSignal::dwNothingComputed(const std::vector<QVX_Channel*>& vpoAnnounce)
{
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poAnalogFileOf(poSource);
        // A card input (or its data channel) before its first acquisition,
        // or a source whose data came in during this pass (the import of a
        // card run finishing): the end of that run starts the job again.
        if ((poSource->poToDeviceChannel() && (!poFile || !poFile->bIsDataValid())) || bValidOnlyAfterArea(poFile))
        {
            vAnnounce(vpoAnnounce);
            vSetNewJob(false);
            return 0;
        }
    }
    return kErrInvalidSources;
}

// Puts sources of one file together, since dwReadArea reads channels of a single storage. Sources
// in files A, B, A give the groups {0, 2} and {1}, in order of first appearance. The groups point
// into rvoComputed, so that vector must not grow or be destroyed while they are used.
std::vector<std::vector<QVX_JobCalcSignal::ComputedSource*>>
QVX_JobCalcSignal::vvGroupByFile(std::vector<ComputedSource>& rvoComputed)
{
    std::vector<std::vector<ComputedSource*>> vvGroups;
    for (ComputedSource& roEntry : rvoComputed)
    {
        auto it = std::find_if(vvGroups.begin(), vvGroups.end(), [&roEntry](const std::vector<ComputedSource*>& v) {
            return v.front()->poFile->poGetFile() == roEntry.poFile->poGetFile();
        });
        if (it == vvGroups.end())
            vvGroups.push_back({&roEntry});
        else
            it->push_back(&roEntry);
    }
    return vvGroups;
}

uint32_t QVX_JobCalcSignal::dwResultBlockLength(const QVX_File* poStorage)
{
    const uint32_t dwBlock = poStorage ? poStorage->dwGetMaxBlockSize() : 0;
    return dwBlock ? dwBlock : 65536;
}

// Fills in a path only where none is set, so a choice made by the user or loaded from a project
// stays.
void QVX_JobCalcSignal::vSetDefaultResultFile(const QString& sFile)
{
    if (sGetDestFilePath().isEmpty())
        vSetDestFilePath(kCalcDirPlaceholder + QLatin1Char('/') + (sFile.isEmpty() ? sGetResultFileName() : sFile));
}

// The dialog works on the edit copies of the output fields, and they reach the job only on
// acceptance. fnAfter is called in both cases and told which it was. Without the job lock the
// dialog is not shown and false is returned.
bool QVX_JobCalcSignal::bRunPairedDialog(const std::function<bool()>& fnShow,
                                         const std::function<void(bool bAccepted)>& fnAfter,
                                         const QString& sDefaultFile, const std::function<void()>& fnNewJob)
{
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return false;
    vSetDefaultResultFile(sDefaultFile);
    if (!bIsNewJob())
        vSetAddToDisplays(false);
    else if (fnNewJob)
        fnNewJob();
    vCopyEditFields(false);
    const bool bAccepted = bRunDialogUnlocked(fnShow);
    if (bAccepted)
        vCopyEditFields(true);
    if (fnAfter)
        fnAfter(bAccepted);
    return bAccepted;
}

bool QVX_JobCalcSignal::bPreparePairedStart()
{
    {
        GuiJobLocker oLock(this);
        if (!oLock.bIsLocked())
            return false;
        vSetDefaultResultFile();
        vRepairPairing();
    }
    // The lock has been given back at the end of the block, because the check that follows may
    // wait for an answer in a message box. The class name in the call prevents a virtual call,
    // which would return to a derived bPrepareStart that uses this method.
    return QVX_JobCalcSignal::bPrepareStart();
}

// Gives the storage to which loaded result channels are linked. No file is created here; that is
// left to dwCreateDestFile in a run.
QVX_File* QVX_JobCalcSignal::poLoadedStorage()
{
    vSetDefaultResultFile();
    QVX_Settings* poSettings = poGetSettings();
    if (!poSettings)
        return nullptr;
    return bUseTmpFile() ? poSettings->poGetFileStorage(sGetTempName(), 0)
                         : poSettings->poGetFileStorage(sResolvePath(sGetDestFilePath()), 1);
}

// With bOwnName the base "Sum" is the whole name; otherwise the source is appended, as in
// "Sum_Ch0". Both ways the name is made unique if there are settings.
QString QVX_JobCalcSignal::sPairedResultName(const QString& sBase, bool bOwnName, const QVX_Channel* poSource) const
{
    if (!bOwnName)
        return sMakeResultName(sBase, poSource->sGetName());
    QString sName = sBase;
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sName, true);
    return sName;
}

uint32_t QVX_JobCalcSignal::dwBeginPairedRun(const QString& sDefaultBase, OwnName eOwnName,
                                             const std::function<void(ComputedSource&)>& fnSetup,
                                             QVX_File*& rpoResult, std::vector<ComputedSource>& rvoComputed,
                                             std::vector<QVX_Channel*>& rvpoAnnounce)
{
    // Noted before the default is filled in, since afterwards a name given by the user could not
    // be told from it.
    const bool bDefaultBase = sGetDestChBaseName().isEmpty();
    if (bDefaultBase)
        vSetDestChBaseName(sDefaultBase);
    rpoResult = nullptr;
    // The storage has to exist before the sources are collected, because the result channels are
    // linked to it there.
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &rpoResult, 0))
        return dwErr;
    const QString sBase = sGetDestChBaseName();
    // A given base name stands alone only for a job with a single source. Unless the mode is
    // kSingleSource, the job must also have been made without siblings, which would carry the same
    // base name. The default base is combined with the source name in each case.
    const bool bOwnName = !bDefaultBase && eOwnName != OwnName::kNever && m_vpoSources.size() == 1 &&
                          (eOwnName == OwnName::kSingleSource || lGetSiblingCount() == 1);
    auto fnName = [this, &sBase, bOwnName](QVX_Channel* poSource) {
        return sPairedResultName(sBase, bOwnName, poSource);
    };
    return dwCollectResults(rpoResult, fnName, fnSetup, rvoComputed, rvpoAnnounce);
}

void QVX_JobCalcSignal::vTakeValueRange(const QVX_FileChannel* poFile, QVX_FileAIChannel* poResult)
{
    poResult->vSetMinValue(poFile->dGetMinValue());
    poResult->vSetMaxValue(poFile->dGetMaxValue());
    poResult->vSetRangeMin(poFile->lGetRangeMin());
    poResult->vSetRangeMax(poFile->lGetRangeMax());
}

// Carries the trigger of the source over to a result that starts at llFirst and holds one sample
// for n source samples. The length of the result must be set before, as two of the cases use it,
// and n must not be 0.
void QVX_JobCalcSignal::vPlaceAreaTrigger(QVX_FileChannel* poFile, QVX_FileAIChannel* poResult, int64_t llFirst,
                                          int64_t llLast, int64_t n)
{
    const int64_t llPost = poFile->qwGetPostTrigger(true);
    const int64_t llLen = poFile->qwGetLen(true);
    const int64_t llTrig = poFile->qwGetTrigPos(true);
    const int64_t llOwnLen = poResult->qwGetLen(false);
    poResult->vSetSampleOffset(poFile->qwGetSampleOffset(true));
    // More samples after the trigger than the record holds means that the trigger lies before the
    // record. The result then starts at position 0 and expresses the distance through its
    // post-trigger value.
    if (llPost > llLen)
    {
        poResult->vSetTrigPos(0);
        poResult->vSetPostTrigger((llPost - llOwnLen + llLast) / n);
    }
    else if (llTrig < llFirst)
    {
        // The trigger is in the record but before the area. With n = 1, trigger 400, area start
        // 1000 and 500 result samples, the post-trigger value is 1000 - 400 + 500 = 1100.
        poResult->vSetTrigPos(0);
        poResult->vSetPostTrigger((llFirst - llTrig + llOwnLen) / n);
    }
    else
    {
        // The trigger is at or after the start of the area. For area 100 to 1099, trigger 600 and
        // n = 10, it moves to 50 with 49 samples after it. If the area ends before the trigger,
        // the post-trigger value is 0.
        poResult->vSetTrigPos((llTrig - llFirst) / n);
        poResult->vSetPostTrigger(llLast >= llTrig ? (llLast - llTrig) / n : 0);
    }
}

// Must be called after dwAssignResultFiles, which sets the storage and the indices copied here.
// The group must not be empty; the storage and the sample range of its first entry are taken for
// the whole group.
QVX_JobCalcSignal::GroupArea QVX_JobCalcSignal::oGroupArea(const std::vector<ComputedSource*>& rvGroup)
{
    GroupArea o;
    for (ComputedSource* po : rvGroup)
    {
        o.vpoFiles.push_back(po->poFile);
        o.vlIndices.push_back(po->lIndexInResult);
    }
    o.poStorage = rvGroup.front()->poStorage;
    o.dwBlock = dwResultBlockLength(o.poStorage);
    o.llFirst = rvGroup.front()->llFirst;
    o.llLast = rvGroup.front()->llLast;
    o.llTotal = o.llLast - o.llFirst + 1;
    return o;
}

// Result files for all groups are made before the first group is computed, so a file that cannot
// be created ends the run before any computing. The first error ends it as well.
uint32_t QVX_JobCalcSignal::dwComputeGroups(QVX_File* poFirst, std::vector<ComputedSource>& rvoComputed,
                                            const GroupComputer& fnGroup)
{
    const std::vector<std::vector<ComputedSource*>> vvGroups = vvGroupByFile(rvoComputed);
    if (const uint32_t dwErr = dwAssignResultFiles(poFirst, vvGroups))
        return dwErr;
    for (const std::vector<ComputedSource*>& rvGroup : vvGroups)
        if (const uint32_t dwErr = fnGroup(rvGroup, oGroupArea(rvGroup)))
            return dwErr;
    return 0;
}

// Writes what has gathered in the buffers. Position and fill level change only after a successful
// write, so they still describe the unwritten samples if it fails. An empty buffer is no error.
uint32_t QVX_JobCalcSignal::dwFlushResults(const GroupArea& roArea, PendingResults& roPending)
{
    if (roPending.llFill == 0)
        return 0;
    if (const uint32_t dwErr = dwWriteResults(roArea.poStorage, roArea.vlIndices, roPending.lType, roPending.vpvOut,
                                              roPending.llWritten, roPending.llFill))
        return dwErr;
    roPending.llWritten += roPending.llFill;
    roPending.llFill = 0;
    return 0;
}

// Gathers samples into blocks of full size and writes each as soon as it is full. With a block of
// 65536 and 60000 pending, 10000 more are split into 5536, a write, and 4464 that stay pending.
// The caller has to write that rest with dwFlushResults. Since a full buffer is emptied at once, a
// step always has room for at least one sample.
uint32_t QVX_JobCalcSignal::dwFillResults(const GroupArea& roArea, PendingResults& roPending, int64_t llCount,
                                          const std::function<uint32_t(int64_t llDone, int64_t llTake)>& fnRun,
                                          const std::function<void(int64_t llBefore, int64_t llAfter)>& fnProgress)
{
    const int64_t llBlock = int64_t(roArea.dwBlock);
    int64_t llDone = 0;
    while (llDone < llCount)
    {
        const int64_t llTake = std::min<int64_t>(llCount - llDone, llBlock - roPending.llFill);
        if (const uint32_t dwErr = fnRun(llDone, llTake))
            return dwErr;
        const int64_t llBefore = roPending.llWritten + roPending.llFill;
        roPending.llFill += llTake;
        llDone += llTake;
        // Called before a possible write, with the number of samples produced before and after
        // this step, those still in the buffer included.
        fnProgress(llBefore, roPending.llWritten + roPending.llFill);
        if (roPending.llFill == llBlock)
            if (const uint32_t dwErr = dwFlushResults(roArea, roPending))
                return dwErr;
    }
    return 0;
}

// An error on the way returns before vEndComputedRun, so the results stay invalid, as
// dwCollectResults has marked them, and the job does not count as complete.
uint32_t QVX_JobCalcSignal::dwRunPairedGroups(const QString& sDefaultBase, OwnName eOwnName,
                                              const std::function<void(ComputedSource&)>& fnSetup,
                                              const GroupComputer& fnGroup,
                                              const std::function<void(QVX_FileAIChannel*)>& fnEach)
{
    QVX_File* poResult = nullptr;
    std::vector<ComputedSource> voComputed;
    std::vector<QVX_Channel*> vpoAnnounce;
    if (const uint32_t dwErr = dwBeginPairedRun(sDefaultBase, eOwnName, fnSetup, poResult, voComputed, vpoAnnounce))
        return dwErr;
    // Nothing to read: a card input before its first acquisition, or no
    // source holds data in the area.
    if (voComputed.empty())
        return dwNothingComputed(vpoAnnounce);
    if (const uint32_t dwErr = dwComputeGroups(poResult, voComputed, fnGroup))
        return dwErr;
    vEndComputedRun(voComputed, vpoAnnounce, fnEach);
    return 0;
}

// One write carries a single sample type, so samples gathered in the former type are written
// before the new one applies. If that fails, the old type stays in force for the samples still
// pending.
uint32_t QVX_JobCalcSignal::dwTakeSampleType(const GroupArea& roArea, PendingResults& roPending, int32_t lType)
{
    if (roPending.lType == lType)
        return 0;
    if (const uint32_t dwErr = dwFlushResults(roArea, roPending))
        return dwErr;
    roPending.lType = lType;
    return 0;
}

// Adds up the lengths of the sources that have data in the job's area; the others count as
// nothing, so the sum can be 0. A range of 100 to 199 adds 100.
int64_t QVX_JobCalcSignal::llAreaSamples() const
{
    int64_t llSamples = 0;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poAnalogFileOf(poSource);
        if (!poFile || !poFile->bIsDataValid() || !poFile->bIsJobRangeValid(lGetJobId()))
            continue;
        llSamples += poFile->llGetJobEndSample(lGetJobId()) - poFile->llGetJobStartSample(lGetJobId()) + 1;
    }
    return llSamples;
}

// Reads the range, both ends included, block by block and passes each block to fnConsume. The
// channels must all come from one storage, since the first decides the file and the way of
// reading. The data pointers are good only during the call of fnConsume.
uint32_t QVX_JobCalcSignal::dwReadArea(const std::vector<QVX_FileChannel*>& vpoFiles, int64_t llFirst,
                                       int64_t llLast, const BlockConsumer& fnConsume, bool bOnePass)
{
    if (vpoFiles.empty())
        return 0;
    const OnePassScope oOnePass(*this, bOnePass);
    QVX_File* poStorage = vpoFiles.front()->poGetFile();
    const bool bSlow = vpoFiles.front()->bIsSlowABAPart();
    std::vector<const void*> vpvData(vpoFiles.size(), nullptr);
    int64_t llPos = llFirst;
    while (llPos <= llLast)
    {
        // Selected anew for each block, because fnConsume may write results, and dwWriteResults
        // replaces the selection.
        clearChannelSelection();
        for (QVX_FileChannel* poFile : vpoFiles)
            selectAnalogChannel(poFile->lGetIndexInFile());
        uint32_t dwErr = bSlow ? readABABlock(poStorage, uint64_t(llPos)) : readDataBlock(poStorage, uint64_t(llPos));
        if (dwErr)
            return dwErr;
        const ST_QVXE_BLOCKRESULT& roBlock = roGetResult();
        // The last block may reach beyond the area and is cut. With 65536 samples read at position
        // 0 and the area ending at 69999, the second round takes 4464.
        const int64_t llCount = std::min<int64_t>(int64_t(dwGetReadLength()), llLast - llPos + 1);
        for (size_t j = 0; j < vpoFiles.size(); ++j)
        {
            // The engine delivers the arrays in the order of the sorted channels, not in that of
            // vpoFiles. A channel that is not in the block gets null, which fnConsume has to
            // expect.
            const int32_t lPos = sortedChannelPos(vpoFiles[j]->lGetIndexInFile());
            vpvData[j] = lPos >= 0 && lPos < kMaxChannels ? roBlock.apvAData[lPos] : nullptr;
        }
        const int32_t lType = roBlock.lSampleType;
        dwErr = llCount > 0 ? fnConsume(lType, vpvData, llPos, llCount) : 0;
        // The block is given back before the consumer's error is looked at, so that a failed or
        // cancelled computation does not keep it occupied.
        const uint32_t dwFree = freeCurrentBlock(poStorage, false);
        if (dwErr)
            return dwErr;
        if (dwFree)
            return dwFree;
        // An empty block would never advance the position.
        if (llCount <= 0)
            return kErrNoEngine;
        llPos += llCount;
        if (bGetStopRequest())
            return kCancelledByUser;
    }
    return 0;
}

uint32_t QVX_JobCalcSignal::dwWriteResults(QVX_File* poStorage, const std::vector<int32_t>& vlIndices,
                                           int32_t lSampleType, const std::vector<const void*>& vpvData,
                                           int64_t llPos, int64_t llCount)
{
    if (llCount <= 0 || vlIndices.empty())
        return 0;
    // The engine takes the arrays in ascending channel order.
    std::vector<size_t> vnOrder(vlIndices.size());
    for (size_t i = 0; i < vnOrder.size(); ++i)
        vnOrder[i] = i;
    // Sorts positions instead of the indices themselves, so each index keeps its array: indices
    // {2, 0, 1} give the order {1, 2, 0}. Selection and data pointers are then filled in the same
    // order.
    std::sort(vnOrder.begin(), vnOrder.end(), [&vlIndices](size_t a, size_t b) { return vlIndices[a] < vlIndices[b]; });
    clearChannelSelection();
    ST_QVXE_BLOCKRESULT oBlock;
    // Clears the array pointers of channels that are not written.
    std::memset(&oBlock, 0, sizeof(oBlock));
    oBlock.lSampleType = lSampleType;
    for (size_t i = 0; i < vnOrder.size() && i < size_t(kMaxChannels); ++i)
    {
        selectAnalogChannel(vlIndices[vnOrder[i]]);
        oBlock.apvAData[i] = const_cast<void*>(vpvData[vnOrder[i]]);
    }
    return writeBlock(&oBlock, poStorage, uint64_t(llPos), int32_t(llCount));
}

// Gives each group of sources a result file and each result its place in it. The first group uses
// the file that already exists; group 1 turns "r.qvxdat" into "r_1.qvxdat". The suffix also goes
// to the temporary name, so two groups do not end up in one memory storage.
uint32_t QVX_JobCalcSignal::dwAssignResultFiles(QVX_File* poFirst,
                                                const std::vector<std::vector<ComputedSource*>>& vvGroups)
{
    for (size_t g = 0; g < vvGroups.size(); ++g)
    {
        QVX_File* poStorage = poFirst;
        if (g > 0)
        {
            // Named after the first file; numbered once per run, not again
            // by the automatic store.
            QString sPath = poFirst ? poFirst->sGetPath() : m_sDestFilePath;
            const int iDot = sPath.lastIndexOf(QLatin1Char('.'));
            const QString sSuffix = QLatin1Char('_') + QString::number(g);
            if (iDot > sPath.lastIndexOf(QLatin1Char('/')))
                sPath.insert(iDot, sSuffix);
            else
                sPath += sSuffix;
            const bool bAutoStore = m_bAutoStore;
            m_bAutoStore = false;
            const uint32_t dwErr = dwCreateDestFile(m_sTempName + sSuffix, sPath, &poStorage, 0);
            // Restored before the error is checked, so a failed creation does not leave the
            // automatic store switched off.
            m_bAutoStore = bAutoStore;
            if (dwErr)
                return dwErr;
        }
        for (size_t j = 0; j < vvGroups[g].size(); ++j)
        {
            ComputedSource* poEntry = vvGroups[g][j];
            QVX_FileAIChannel* poResult = poEntry->poResult;
            poEntry->poStorage = poStorage;
            poEntry->lIndexInResult = int32_t(j);
            vLinkResult(poResult, poStorage);
            poResult->vSetIndexInFile(int32_t(j));
            // The channel's description is written with the same index that dwWriteResults later
            // selects, after the channel has been linked and numbered.
            if (const uint32_t dwErr =
                    writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), int32_t(j), poStorage))
                return dwErr;
        }
    }
    return 0;
}

void QVX_JobCalcSignal::vCopyEditFields(bool bToJob)
{
    if (bToJob)
    {
        // Set only when it was edited: vSetDestFilePath would otherwise mark a path from a loaded
        // project as chosen by the user, and bPrepareStart would overwrite the file without
        // asking.
        if (m_sDestPathEdit != m_sDestFilePath)
            vSetDestFilePath(m_sDestPathEdit);
        m_sDestChBaseName = m_sBaseNameEdit;
        m_bUseTmpFile = m_bUseTmpEdit;
        m_bAutoStore = m_bAutoStoreEdit;
        return;
    }
    m_sDestPathEdit = m_sDestFilePath;
    m_sBaseNameEdit = m_sDestChBaseName;
    m_bUseTmpEdit = m_bUseTmpFile;
    m_bAutoStoreEdit = m_bAutoStore;
}

void QVX_JobCalcSignal::vEndComputedRun(const std::vector<ComputedSource>& voComputed,
                                        std::vector<QVX_Channel*>& rvpoAnnounce,
                                        const std::function<void(QVX_FileAIChannel*)>& fnEach)
{
    for (const ComputedSource& roEntry : voComputed)
    {
        // fnEach finds its result already marked valid. The computed channels are added behind the
        // waiting ones from dwCollectResults, so both are announced together.
        vFinishResult(roEntry.poResult);
        if (fnEach)
            fnEach(roEntry.poResult);
        rvpoAnnounce.push_back(roEntry.poResult);
    }
    vSetComplete(true);
    vAnnounce(rvpoAnnounce);
    vSetNewJob(false);
}
