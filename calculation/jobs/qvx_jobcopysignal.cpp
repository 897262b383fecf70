// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcopysignal.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"
#include "qvxe_interface.h"

// Copies the selected channels into new data files whose channels carry a "REF_" name, then
// announces each file by signal so that its channels can be read in. The source list is set first,
// and starting the job leads to dwCalculateSignal, which holds the job lock, groups the sources by
// the file they belong to and writes one new file per group. Small helpers build the folder, the
// wide-character texts and the scaling ratios used there. The file counter is shared by all jobs
// of this type, so two jobs running at once draw different numbers.
std::atomic<uint32_t> QVX_JobCopySignal::s_dwFileCounter{0};

namespace {
constexpr uint32_t kErrInvalidSources = 0x1100000D;
constexpr int kAnalogMaskWords = 8;
constexpr int kDigitalMaskWords = 32;
constexpr int kUnitChars = 4;
constexpr int kNameChars = 31;

// A source of one group: its file channel, whether it is analog, and the
// index its copy gets (the save-as numbers the copies of each kind from 0
// in ascending order of their index in the source file).
struct CopyEntry
{
    // Not owned: the source channel, valid while the run holds the job lock.
    QVX_FileChannel* poFile = nullptr;
    bool bAnalog = true;
    uint32_t dwCopyIndex = 0;
};

// Cuts sText to iMaxChars code points and always terminates it, so the field needs room for
// iMaxChars + 1 elements: five for a unit, 32 for a name. Going through UCS-4 makes a character
// outside the basic plane count as one, not as two surrogates.
void vWriteWide(wchar_t* pwcField, int iMaxChars, const QString& sText)
{
    const QVector<uint> vuChars = sText.toUcs4();
    const int n = std::min(iMaxChars, int(vuChars.size()));
    for (int i = 0; i < n; ++i)
        pwcField[i] = wchar_t(vuChars[i]);
    pwcField[n] = L'\0';
}

// A closed file still counts as held while one of its channel slots is filled; null slots are
// passed over. A null poFile, meaning the path has no storage yet, is not held.
bool bHeldHere(QVX_File* poFile)
{
    if (!poFile)
        return false;
    if (poFile->bIsOpen())
        return true;
    const QVector<QVX_FileChannel*>& rvpoChannels = poFile->voGetChannels();
    return std::any_of(rvpoChannels.begin(), rvpoChannels.end(), [](QVX_FileChannel* po) { return po != nullptr; });
}

// A zero base gives 1.0, so the range multiplied by it stays unscaled instead of becoming infinite
// or NaN.
double dRatio(double dNum, double dDen)
{
    return dDen != 0.0 ? dNum / dDen : 1.0;
}
}  // namespace

QVX_JobCopySignal::QVX_JobCopySignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetWholeSignalJob(1);
    vSetMultiSource(true);
    vSetNeedsValidData(true);
}

QString QVX_JobCopySignal::sGetName() const
{
    return tr("Copy as Reference");
}

QString QVX_JobCopySignal::sGetShortName() const
{
    return QStringLiteral("Copy as Reference");
}

QString QVX_JobCopySignal::sGetGroupName() const
{
    return tr("Signal Calculations");
}

// The new job starts with no calculation data, priority 0 and an empty source list; the sources of
// this one are not carried over.
QVX_CalcJob* QVX_JobCopySignal::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCopySignal(sGetJobName(), nullptr, lJobId, 0);
}

// Replaces the whole list and keeps only the pointers. The order given here decides the order in
// which the files are written.
void QVX_JobCopySignal::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
}

// There is nothing to ask the user, so the job is started at once, as a single run with loop mode
// off. The sources must be set before this call; the result tells only whether there are some.
bool QVX_JobCopySignal::bExecSettingsDialog(CalcGroupEntry*)
{
    vSetDone(false);
    vResetDependentJobsDone();
    vSetLoopMode(false);
    slStart();
    return !m_vpoSources.empty();
}

bool QVX_JobCopySignal::bPrepareStart()
{
    return bPrepareStartCommon();
}

// Does nothing: the sources arrive as one list through vSetSourceChannels.
void QVX_JobCopySignal::vConnectSource(QVX_Channel*) {}

// The folder of the temp file path comes first, the calculation folder serves when that path is
// empty. For "/data/run/a.tmp" the result is "/data/run/". The file name is appended directly,
// hence the closing slash; without settings the result stays empty.
QString QVX_JobCopySignal::sGetReferenceFolder() const
{
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetExistingInstance();
    QString sDir;
    if (poSettings && !poSettings->sGetTempFilePath().isEmpty())
        sDir = QFileInfo(poSettings->sGetTempFilePath()).absolutePath();
    else if (poSettings)
        sDir = poSettings->sGetCalcDir();
    if (!sDir.isEmpty() && !sDir.endsWith(QLatin1Char('/')))
        sDir += QLatin1Char('/');
    return sDir;
}

void QVX_JobCopySignal::vSetUnitText(wchar_t* pwcField, const QString& sText)
{
    vWriteWide(pwcField, kUnitChars, sText);
}

// Expects roInfo to be filled already, since the new name is built from the old. The read stops at
// 32 elements even if no terminator is found. "REF_" takes four of the 31 characters, so at most
// 27 of the old name remain.
void QVX_JobCopySignal::vSetReferenceName(ST_QVXE_CHINFO& roInfo)
{
    const QString sOld = QString::fromWCharArray(roInfo.Name, int(wcsnlen(roInfo.Name, 32)));
    vWriteWide(roInfo.Name, kNameChars, QStringLiteral("REF_") + sOld);
}

uint32_t QVX_JobCopySignal::dwCalculateSignal()
{
    // The sources are read through the whole copy: the GUI thread drops one
    // (and the channel list then deletes it) only between runs.
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    if (m_vpoSources.empty())
        return kErrInvalidSources;
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetExistingInstance();
    if (!poSettings)
        return kErrInvalidSources;

    // Groups by data file, in source order; nothing is written unless every
    // source has valid stored data.
    std::vector<std::pair<QVX_File*, std::vector<CopyEntry>>> vGroups;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSource ? poSource->poGetFileChannel() : nullptr;
        if (!poFile || !poFile->bIsDataValid() || !poFile->poGetFile())
            return kErrInvalidSources;
        CopyEntry oEntry;
        oEntry.poFile = poFile;
        // A source without a digital file channel counts as analog; this picks the mask half, the
        // index limit and the channel kind used below.
        oEntry.bAnalog = poSource->poGetFileDIChannel() == nullptr;
        auto it = std::find_if(vGroups.begin(), vGroups.end(),
                               [poFile](const auto& roGroup) { return roGroup.first == poFile->poGetFile(); });
        if (it == vGroups.end())
            vGroups.push_back({poFile->poGetFile(), {oEntry}});
        else
            it->second.push_back(oEntry);
    }

    for (auto& roGroup : vGroups)
    {
        QVX_File* poSourceFile = roGroup.first;
        std::vector<CopyEntry>& rvEntries = roGroup.second;
        // One bit per channel to copy: eight words for analog indices 0 to 255, then 32 words for
        // digital indices 0 to 1023. Analog index 37 sets bit 5 of word 1, digital index 37 bit 5
        // of word 9.
        uint32_t adwMask[kAnalogMaskWords + kDigitalMaskWords] = {};
        std::set<int32_t> oAnalog, oDigital;
        for (const CopyEntry& roEntry : rvEntries)
        {
            const int32_t lIndex = roEntry.poFile->lGetIndexInFile();
            const int iLimit = (roEntry.bAnalog ? kAnalogMaskWords : kDigitalMaskWords) * 32;
            // Keeps the mask access below within its own half of the array.
            if (lIndex < 0 || lIndex >= iLimit)
                return kErrInvalidSources;
            uint32_t* pdwMask = roEntry.bAnalog ? adwMask : adwMask + kAnalogMaskWords;
            pdwMask[lIndex / 32] |= 1u << (lIndex % 32);
            (roEntry.bAnalog ? oAnalog : oDigital).insert(lIndex);
        }
        // A copy is found by its kind and its rank among the copied indices
        // of that kind, whatever the order of the selection.
        for (CopyEntry& roEntry : rvEntries)
        {
            const std::set<int32_t>& roSet = roEntry.bAnalog ? oAnalog : oDigital;
            // With analog indices 5 and 2 selected the set is {2, 5}: index 2 becomes copy 0 and
            // index 5 copy 1. Digital copies are counted separately from 0.
            roEntry.dwCopyIndex =
                uint32_t(std::distance(roSet.begin(), roSet.find(roEntry.poFile->lGetIndexInFile())));
        }

        QVX_File* poNew = nullptr;
        for (;;)
        {
            // Every pass draws a fresh number, so a held or busy file is skipped by trying the
            // next name.
            const uint32_t dwNumber = s_dwFileCounter.fetch_add(1);
            const QString sPath =
                sGetReferenceFolder() + QStringLiteral("copy_tmp_") + QString::number(dwNumber) + QStringLiteral(".qvxdat");
            // A file this program still reads (open, or with channels that
            // show its data) would be closed and overwritten under them.
            if (bHeldHere(poSettings->poFindFileStorage(sPath)))
                continue;
            poNew = poSettings->poGetFileStorage(sPath, QVX_File::kFormatNative);
            const uint32_t dwErr = openFile(poNew, 6);
            if (dwErr == kErrFileInUse)
                continue;
            if (dwErr)
                return dwErr;
            break;
        }
        poNew->vSetInfoValue(poSourceFile->dwGetInfoValue());

        {
            // Held over the save-as and the edits of all copied channels, and released before the
            // file is closed.
            QVX_MutexLocker oLock(&QVX_DataAccessInterface::QVX_DataAccessMutex);
            if (const uint32_t dwErr = QVXFile_dwSaveAs(poGetEngine(), poSourceFile->hGetHandle(), poNew->hGetHandle(),
                                                        uint32_t(poNew->lGetFormat()), adwMask))
                return dwErr;
            for (const CopyEntry& roEntry : rvEntries)
            {
                const uint32_t dwKind = roEntry.bAnalog ? 0 : 1;
                ST_QVXE_CHINFO oInfo;
                std::memset(&oInfo, 0, sizeof(oInfo));
                if (QVXFile_dwGetChannelInfo(poGetEngine(), poNew->hGetHandle(), roEntry.dwCopyIndex, dwKind, 0,
                                             &oInfo) != 0)
                    continue;
                vSetReferenceName(oInfo);
                oInfo.Flags |= kFlagReference;
                if (ChannelUnitScaling* poScaling = roEntry.poFile->poGetUnitScaling())
                {
                    // Start, end and range are rewritten only for a time axis; on other axes just
                    // the unit texts change.
                    const bool bSignal = roEntry.poFile->lGetXAxisType() == QVX_FileChannel::kXAxisTime;
                    if (poScaling->bTimeUnitValid)
                    {
                        vSetUnitText(oInfo.XUnit, poScaling->sTimeUnit);
                        if (bSignal)
                        {
                            oInfo.XStart = poScaling->dTimeMinCustom;
                            oInfo.XEnd = poScaling->dTimeMaxCustom;
                        }
                    }
                    if (poScaling->bUnitValid)
                    {
                        vSetUnitText(oInfo.YUnit, poScaling->sUnit);
                        if (bSignal)
                        {
                            // With a range maximum of 1000, a custom maximum of 50 and a base of
                            // 500, the copy gets 1000 * 0.1 = 100. Minimum and maximum have ratios
                            // of their own.
                            oInfo.MinRange = roEntry.poFile->lGetRangeMin() *
                                             dRatio(poScaling->dAmplMinCustom, poScaling->dAmplMinBase);
                            oInfo.MaxRange = roEntry.poFile->lGetRangeMax() *
                                             dRatio(poScaling->dAmplMaxCustom, poScaling->dAmplMaxBase);
                        }
                    }
                }
                QVXFile_dwSetChannelInfo(poGetEngine(), poNew->hGetHandle(), roEntry.dwCopyIndex, dwKind, &oInfo);
            }
        }
        // Finished on disk before the application reads it back.
        if (const uint32_t dwErr = closeFile(poNew))
            return dwErr;
        // Sent once per group, so sources from two files give two signals.
        Q_EMIT sigReadChannelsFromFile(poNew);
        vSetCalculated(true);
    }
    vSetLoopMode(false);
    vSetComplete(true);
    return 0;
}
