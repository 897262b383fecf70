// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobfunctiongenerator.h"

#include <QCoreApplication>
#include <QColor>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "calculation/calcgroupentry.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_unitvalue.h"
#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "calculation/qvx_calcdisplays.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/jobs/qvx_formulatreebuilder.h"
#include "calculation/formula/qvx_funcgenopbase.h"
#include "calculation/formula/qvx_funcgenopexception.h"
#include "calculation/formula/qvx_funcgenopexceptiondiv.h"
#include "calculation/formula/formulasampleindextable.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

// Computes a signal from a formula, sample by sample, into a result file. vBuildTree() turns the
// formula text into postfix and then into the operator tree m_poTree; dwCalculateSignal()
// evaluates that tree once per sample, converts the value to a code of the set resolution or keeps
// it as a double, and hands it to SampleSink, which fills gaps and writes blocks. Sources are
// optional: the first one can lend its timing, units and scale. The tree is tied to the job id,
// display list and settings it was built with, so a change to these needs a new build.
std::atomic<int32_t> QVX_JobFunctionGenerator::s_lCounter{0};

namespace {
// The display kinds a formula may name: analog, digital, FFT, histogram
// and spread displays.
constexpr int32_t kDisplayTypeMask = 31;
// The file value a generated signal's result file carries (see
// QVX_File::dwGetInfoValue): it has no source to take it from.
constexpr uint32_t kGeneratedInfoValue = 4;

bool bOnGuiThread()
{
    QCoreApplication* poApp = QCoreApplication::instance();
    return poApp && QThread::currentThread() == poApp->thread();
}

// A code stored as 16 bits for the resolution: codes above half the range
// of the resolution wrap into its negative half (a 12-bit 3000 is -1096).
int16_t nStore16(int64_t r, int32_t lResolution)
{
    const int32_t lHalf = int32_t(1) << (lResolution - 1);
    const int16_t s = int16_t(uint16_t(uint64_t(r) & 0xFFFFu));
    const int16_t h = int16_t(uint16_t(uint32_t(lHalf) & 0xFFFFu));
    // For 12 bits lHalf is 2048, and 3000 becomes (3000 ^ 2048) - 2048 = 952 - 2048 = -1096.
    // Negative codes are below h and pass unchanged. For 16 bits h is itself -32768, so nearly
    // every code takes the branch but comes out as it went in: 100 gives -32668 - 32768 = -65436,
    // whose low 16 bits are 100 again.
    if (s > h)
        return int16_t(uint16_t(uint32_t((int32_t(s) ^ int32_t(h)) - lHalf) & 0xFFFFu));
    return s;
}

// The sample loop's output: blocks of B samples of type T written to the
// result file in order. A sample that failed (a division by zero) is a gap;
// a gap run is filled from its nearest computed neighbours once the next
// sample is known, so the block holding the start of an open gap is held
// back. At most one block is held: when the block after it fills up while
// the gap is still open, the gap so far takes the value before it (0 at the
// start), and both blocks are written.
template <typename T>
class SampleSink
{
public:
    using Writer = std::function<uint32_t(const T* p, int64_t llPos, int64_t llCount)>;
    // The value of a gap between prev and the next computed sample (its
    // code r or its double v), and the stored form of a computed sample.
    using Mean = std::function<T(T tPrev, int64_t r, double v)>;
    using Store = std::function<T(int64_t r, double v)>;

    // The buffer holds two blocks side by side, one being filled and one that may be held back.
    // Its allocation can throw for a large block; dwCalculateSignal() builds the sink inside a try
    // block that turns this into an error code.
    SampleSink(int64_t llBlock, Writer fnWrite, Mean fnMean, Store fnStore)
        : m_llB(llBlock), m_vt(size_t(2 * llBlock)), m_fnWrite(std::move(fnWrite)), m_fnMean(std::move(fnMean)),
          m_fnStore(std::move(fnStore))
    {
    }

    // Sample p (in order) computed.
    uint32_t dwPut(int64_t p, int64_t r, double v)
    {
        // Samples have to arrive in order from 0 without a skip, through here or dwPutGap(): the
        // block position is counted by dwAdvance() and not taken from p.
        const T t = m_fnStore(r, v);
        if (m_bGap)
        {
            // The whole gap gets one value, not a ramp: between 10 and 20 each sample becomes 15.
            // Without a computed sample before it the gap takes the next one, t. The gap may begin
            // in the held block and end in the current one; rtSlot() finds the right half.
            for (int64_t q = m_llGapStart; q < p; ++q)
                rtSlot(q) = m_bHasPrev ? m_fnMean(m_tPrev, r, v) : t;
            m_bGap = false;
            // With the gap filled the held block is final. It goes out now, because a later gap
            // may need its half of the buffer.
            if (const uint32_t dwErr = dwWriteHeld())
                return dwErr;
        }
        rtSlot(p) = t;
        m_tLast = t;
        m_bHasLast = true;
        return dwAdvance(p);
    }

    // Sample p failed.
    uint32_t dwPutGap(int64_t p, bool bLast)
    {
        rtSlot(p) = T(0);
        // The value before the gap is frozen at its first failed sample; the following ones just
        // lengthen the gap.
        if (!m_bGap)
        {
            m_bGap = true;
            m_llGapStart = p;
            m_bHasPrev = m_bHasLast;
            m_tPrev = m_tLast;
        }
        // No sample follows that could supply the other neighbour, so the gap is closed from the
        // left before dwAdvance() decides about the block.
        if (bLast)
            vCloseGapOneSided(p);
        return dwAdvance(p);
    }

    // Called after the last sample: what is still held or filled.
    uint32_t dwFlush()
    {
        if (m_bGap)
            vCloseGapOneSided(m_llCurStart + m_llFill - 1);
        if (const uint32_t dwErr = dwWriteHeld())
            return dwErr;
        if (m_llFill > 0)
        {
            const uint32_t dwErr = dwWrite(m_iCur, m_llCurStart, m_llFill);
            m_llFill = 0;
            return dwErr;
        }
        return 0;
    }

    // The write positions and the block starts after each write (for the
    // progress).
    std::function<void(int64_t llNextStart)> fnWritten;

private:
    // Maps a sample position to its buffer slot. With blocks of 4, positions 0 to 3 held and
    // m_iCur at 1, position 2 lands in slot 2 and position 5 in slot 4 + 1 = 5. Valid only for
    // positions in the held or the current block.
    T& rtSlot(int64_t q)
    {
        if (m_bHeld && q >= m_llHeldStart && q < m_llHeldStart + m_llB)
            return m_vt[size_t((1 - m_iCur) * m_llB + (q - m_llHeldStart))];
        return m_vt[size_t(m_iCur * m_llB + (q - m_llCurStart))];
    }

    // The open gap up to q takes the value before it (0 without one).
    void vCloseGapOneSided(int64_t q)
    {
        for (int64_t i = m_llGapStart; i <= q; ++i)
            rtSlot(i) = m_bHasPrev ? m_tPrev : T(0);
        m_bGap = false;
        // If the next sample fails too, a new gap opens that starts from this same value.
        // m_bHasLast stays false when nothing was computed yet, so with blocks of 4 and samples 0
        // to 8 failing, 0 to 7 become 0, but 8 takes the value of sample 9.
        m_tLast = m_bHasPrev ? m_tPrev : T(0);
        m_bHasLast = m_bHasPrev;
    }

    uint32_t dwWrite(int iHalf, int64_t llStart, int64_t llCount)
    {
        const uint32_t dwErr = m_fnWrite(m_vt.data() + size_t(iHalf) * size_t(m_llB), llStart, llCount);
        if (!dwErr && fnWritten)
            fnWritten(llStart + m_llB);
        return dwErr;
    }

    uint32_t dwWriteHeld()
    {
        if (!m_bHeld)
            return 0;
        // Cleared before the write, so a failing block is not written a second time by a later
        // flush.
        m_bHeld = false;
        return dwWrite(1 - m_iCur, m_llHeldStart, m_llB);
    }

    // Counts the sample just stored and decides about a full block. Without an open gap it is
    // written and its half used again. With one it is held back and filling moves to the other
    // half; if a block is held already, the gap is closed up to here and both blocks go out, the
    // held one first.
    uint32_t dwAdvance(int64_t p)
    {
        ++m_llFill;
        if (m_llFill < m_llB)
            return 0;
        if (m_bGap)
        {
            if (m_bHeld)
            {
                // A gap longer than the held block: its part so far takes
                // the value before it.
                vCloseGapOneSided(p);
                if (const uint32_t dwErr = dwWriteHeld())
                    return dwErr;
            }
            else
            {
                m_bHeld = true;
                m_llHeldStart = m_llCurStart;
                m_iCur = 1 - m_iCur;
                m_llCurStart += m_llB;
                m_llFill = 0;
                return 0;
            }
        }
        const uint32_t dwErr = dwWrite(m_iCur, m_llCurStart, m_llB);
        m_llCurStart += m_llB;
        m_llFill = 0;
        return dwErr;
    }

    const int64_t m_llB;
    std::vector<T> m_vt;
    Writer m_fnWrite;
    Mean m_fnMean;
    Store m_fnStore;
    // Index of the half being filled, 0 or 1; a held block lies in the other one.
    int m_iCur = 0;
    int64_t m_llCurStart = 0;
    int64_t m_llFill = 0;
    // Set only while a gap that began in the held block is still open, or until dwFlush() if the
    // last sample closed it.
    bool m_bHeld = false;
    int64_t m_llHeldStart = 0;
    bool m_bGap = false;
    int64_t m_llGapStart = 0;
    bool m_bHasPrev = false;
    T m_tPrev = T(0);
    bool m_bHasLast = false;
    T m_tLast = T(0);
};
}  // namespace

QVX_JobFunctionGenerator::QVX_JobFunctionGenerator(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_function_"), s_lCounter);
    // The formula may name several sources as sig0, sig1 and so on, or none at all, in which case
    // the job's own timing settings describe the signal.
    vSetMultiSource(true);
    vSetSourceRequired(false);
    vSetLoopMode(false);
}

QVX_JobFunctionGenerator::~QVX_JobFunctionGenerator() = default;

QString QVX_JobFunctionGenerator::sGetName() const
{
    return tr("Function Generator");
}

QString QVX_JobFunctionGenerator::sGetShortName() const
{
    return QStringLiteral("Function Generator");
}

QIcon QVX_JobFunctionGenerator::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcfuncgen.png"));
}

QVX_CalcJob* QVX_JobFunctionGenerator::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobFunctionGenerator(sGetJobName(), nullptr, lJobId, 0);
}

// Copies settings, sources and destination into a job with id -1, which the caller receives.
// m_lResultChannelId is not among the copied values, so the copy is not tied to this job's result
// channel.
QVX_Job* QVX_JobFunctionGenerator::poDuplicate() const
{
    auto* poCopy = new QVX_JobFunctionGenerator(sGetJobName(), poGetCalculationData(), -1, 0);
    poCopy->vSetSettings(poGetSettings());
    poCopy->m_sFormula = m_sFormula;
    poCopy->m_bManualSetup = m_bManualSetup;
    poCopy->m_dSampleRate = m_dSampleRate;
    poCopy->m_dRange = m_dRange;
    poCopy->m_llNumSamples = m_llNumSamples;
    poCopy->m_lResolution = m_lResolution;
    poCopy->m_bClipping = m_bClipping;
    poCopy->m_llPosttrigger = m_llPosttrigger;
    poCopy->vSetSourceChannels(m_vpoSources);
    poCopy->vSetLoopMode(bIsLoopMode());
    poCopy->vSetUseTmpFile(bUseTmpFile());
    poCopy->vSetAutoStore(bAutoStore());
    poCopy->vSetDestChBaseName(sGetDestChBaseName());
    poCopy->vSetDestFilePath(sGetDestFilePath());
    // Copied first, since the refresh does nothing away from the GUI thread; the copy then still
    // has a list for vBuildTree() below.
    poCopy->m_lpoFormulaDisplayList = m_lpoFormulaDisplayList;
    poCopy->vRefreshFormulaDisplayList();
    // The copy's tree is built for the copy (its own "x"); a copy that gets
    // its id later builds it again at its first run.
    poCopy->vBuildTree();
    return poCopy;
}

void QVX_JobFunctionGenerator::vRefreshFormulaDisplayList()
{
    // The display registry belongs to the GUI thread: a run on the job's
    // thread keeps the list taken there last.
    if (!bOnGuiThread())
        return;
    const QList<QVX_BaseDisplay*> lpoNow = QVX_CalcDisplays::lpoDisplays(kDisplayTypeMask);
    if (lpoNow != m_lpoFormulaDisplayList)
        m_lpoFormulaDisplayList = lpoNow;
}

// The caller owns the returned tree. Length, posttrigger, rate, range and resolution are handed
// over as the job's own settings at this moment, so the tree does not follow later changes.
QVX_FuncGenOpBase* QVX_JobFunctionGenerator::poBuildOperatorTree(const QString& sPostfix) const
{
    QVX_FormulaTreeBuilder oBuilder;
    oBuilder.lJobId = lGetJobId();
    oBuilder.bGenerator = true;
    oBuilder.vpoSources = m_vpoSources;
    QVX_Settings* poSettings = poGetSettings() ? poGetSettings() : QVX_Settings::poGetExistingInstance();
    oBuilder.hEngine = poSettings ? static_cast<QVXE_HANDLE>(poSettings->poGetEngine()) : nullptr;
    oBuilder.lpoDisplays = m_lpoFormulaDisplayList;
    oBuilder.dLength = double(m_llNumSamples);
    oBuilder.dPost = double(m_llPosttrigger);
    oBuilder.dSampleRate = m_dSampleRate;
    oBuilder.dRange = m_dRange;
    oBuilder.dResolution = double(m_lResolution);
    return oBuilder.poBuild(sPostfix);
}

void QVX_JobFunctionGenerator::vResetTree()
{
    m_poTree.reset();
}

void QVX_JobFunctionGenerator::vBuildTree()
{
    m_poTree.reset();
    const QString sPostfix = sFormulaToPostfix(m_sFormula, true, false, m_lpoFormulaDisplayList);
    // A null postfix leaves the job without a tree, which dwCalculateSignal() reports as
    // kErrInvalidFunction after one more attempt to build it.
    m_poTree.reset(sPostfix.isNull() ? nullptr : poBuildOperatorTree(sPostfix));
    m_lTreeJobId = lGetJobId();
}

// These names have to match the way a formula spells a display, because vFollowCursor() searches
// the formula text for them. An unlisted type gives a null string, which counts as no match there.
QString QVX_JobFunctionGenerator::sDisplayTypeName(int lDisplayType)
{
    switch (lDisplayType)
    {
        case 0:
            return QStringLiteral("AnalogDisplay");
        case 1:
            return QStringLiteral("DigitalDisplay");
        case 2:
            return QStringLiteral("FFTDisplay");
        case 3:
            return QStringLiteral("HistogramDisplay");
        case 4:
            return QStringLiteral("SpreadDisplay");
        case 5:
            return QStringLiteral("XYDisplay");
        default:
            return QString();
    }
}

namespace {
// One dialog for all jobs of this type. As a function-local static it exists from the first call
// on, so registering it does not depend on the order in which static objects are set up.
QVX_JobFunctionGenerator::SettingsDialog& rfnFunctionGeneratorDialog()
{
    static QVX_JobFunctionGenerator::SettingsDialog s_fnDialog;
    return s_fnDialog;
}
}  // namespace

void QVX_JobFunctionGenerator::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnFunctionGeneratorDialog() = std::move(fnDialog);
}

bool QVX_JobFunctionGenerator::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnFunctionGeneratorDialog();
    if (!rfnRun)
        return false;
    bool bAccepted = false;
    bRunPairedDialog(
        [&] {
            // A new job takes the channels chosen with the request (before
            // the manual-setup default, which follows the sources). An
            // edited job's request holds its own result: never a source.
            if (poGroup && m_vpoSources.empty() && bIsNewJob()) {
                std::vector<QVX_Channel*> vpoRequested;
                for (QVX_Channel* poChannel : poGroup->vpoRequestedChannels) {
                    QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                    if (poChannel && !(poFile && poFile->poGetProducingJob() == this))
                        vpoRequested.push_back(poChannel);
                }
                vSetSourceChannels(vpoRequested);
            }
            vBeforeSettingsDialog();
            bAccepted = rfnRun(this);
            return bAccepted;
        },
        [this](bool bDone) { vAfterSettingsDialog(bDone); });
    return bAccepted;
}

void QVX_JobFunctionGenerator::vBeforeSettingsDialog()
{
    vRefreshFormulaDisplayList();
    vSetDefaultResultFile();
    m_bHadSignal = m_sFormula.contains(QLatin1String("sig"));
    if (!bIsNewJob() || !m_sFormula.isEmpty())
    {
        vSetAddToDisplays(false);
        m_bAddToDisplaysShown = false;
    }
    else
    {
        m_bAddToDisplaysShown = true;
        // Without a source there is none to take the timing from, so the job's own values apply.
        m_bManualSetup = m_vpoSources.empty();
    }
}

void QVX_JobFunctionGenerator::vAfterSettingsDialog(bool bAccepted)
{
    if (!bAccepted)
        return;
    // The tree comes first: vUpdatePreJobs() reads the referenced jobs from it and would otherwise
    // link those of the old formula.
    vBuildTree();
    vUpdatePreJobs();
    vSetRecalculate(true);
    // An edit that brings in the first source name or drops the last one makes the job count as
    // new again; changing sig0 to sig1 does not.
    if (!bIsNewJob() && m_bHadSignal != m_sFormula.contains(QLatin1String("sig")))
        vSetNewJob(true);
    vSetCalculated(false);
    vResetDependentJobsDone();
}

bool QVX_JobFunctionGenerator::bPrepareStart()
{
    // The display list and the tree (read for the pre-jobs) are the run's
    // too: they are touched only between runs.
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return false;
    vRefreshFormulaDisplayList();
    vSetDefaultResultFile();
    return QVX_JobCalcSignal::bPrepareStart();
}

bool QVX_JobFunctionGenerator::dwCheckSources(std::vector<QVX_Channel*>& rvpoSources)
{
    if (rvpoSources.empty())
        return false;
    return QVX_CalcJob::dwCheckSources(rvpoSources);
}

int32_t QVX_JobFunctionGenerator::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    if (QVX_FileAIChannel* poResult = poChannelById(m_lResultChannelId))
        poResult->vSetEnabled(false);
    return QVX_CalcJob::vRemoveSourceChannel(poChannel);
}

void QVX_JobFunctionGenerator::vRemoveResultChannel(const QString& sChannelName)
{
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return;
    QVX_FileAIChannel* poResult = poChannelById(m_lResultChannelId);
    if (!poResult || poResult->sGetName() != sChannelName)
        return;
    // The connections are cut while the sources are still listed; after the clear() they could no
    // longer be found here, and new data would still reach this job.
    for (QVX_Channel* poSource : m_vpoSources)
        if (QVX_FileChannel* poFile = poSource ? poSource->poGetFileChannel() : nullptr)
            disconnect(poFile, &QVX_FileChannel::sigNewData, this, nullptr);
    m_vpoSources.clear();
    vRemoveResultChannelEntry(poResult);
}

// Links poJob with each job whose result the formula reads. The link is made in both directions:
// if A reads B, B becomes a pre-job of A and A a dependent job of B.
void QVX_JobFunctionGenerator::vLinkReferencedJobs(QVX_CalcJob* poJob, const QVX_FuncGenOpBase* poTree)
{
    const QVector<QVX_Job*> voPre = poJob->voGetPreJobs();
    for (QVX_CalcJob* poRef : oCollectReferencedJobs(poTree))
    {
        // A reference that would close a circle is left unlinked here; dwCalculateSignal() later
        // refuses such a formula.
        if (!poRef || voPre.contains(poRef) || bFormulaReferenceFormsCycle(poJob, poRef))
            continue;
        poJob->vAddPreJob(poRef);
        poRef->vAddDependentJob(poJob);
    }
}

// Only a loop mode job reacts, and only if its formula reads a cursor of this very display, such
// as AnalogDisplay#2.Cursor. The .Cursor directly after the number keeps display 2 from matching
// display 21.
void QVX_JobFunctionGenerator::vFollowCursor(QVX_CalcJob* poJob, const QString& sFormula, int lDisplayId,
                                             int lDisplayType)
{
    if (!poJob->bIsLoopMode())
        return;
    const QString sName = sDisplayTypeName(lDisplayType);
    if (sName.isEmpty() || !sFormula.contains(sName + QLatin1Char('#') + QString::number(lDisplayId) +
                                              QStringLiteral(".Cursor")))
        return;
    // The flags are set before the wake-up, so the job threads find the job due when they look.
    poJob->vSetRecalculate(true);
    poJob->vSetCalculated(false);
    poJob->vResetDependentJobsDone();
    poJob->vSetDone(false);
    poJob->vSetDependentJobsDataNotValid();
    Q_EMIT poJob->sigWakeUpJobThreads();
}

void QVX_JobFunctionGenerator::vUpdatePreJobs()
{
    QVX_CalcJob::vUpdatePreJobs();
    vLinkReferencedJobs(this, m_poTree.get());
}

// Bits are rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, so 1000 samples give
// 2000.
int64_t QVX_JobFunctionGenerator::llGetResultSize() const
{
    return m_llNumSamples * ((m_lResolution + 7) / 8);
}

// The first of sources 0 to 3 that is named in the formula and has a file channel decides; if
// there is none the time axis is assumed. For a formula with only sig1, source 0 is passed over
// even if it has data.
int QVX_JobFunctionGenerator::iNamedSourceXAxisType() const
{
    for (size_t i = 0; i < 4 && i < m_vpoSources.size(); ++i)
    {
        if (!m_sFormula.contains(QStringLiteral("sig%1").arg(i)))
            continue;
        if (QVX_FileChannel* poFile = m_vpoSources[i] ? m_vpoSources[i]->poGetFileChannel() : nullptr)
            return poFile->lGetXAxisType();
    }
    return QVX_FileChannel::kXAxisTime;
}

// Keeps the result channel of an earlier run if it still exists. Otherwise a new one is returned
// with rbNew set; it is not in the settings yet, so the caller owns it until it registers it.
QVX_FileAIChannel* QVX_JobFunctionGenerator::poTakeResultChannel(bool& rbNew)
{
    rbNew = false;
    if (QVX_FileAIChannel* poKept = poChannelById(m_lResultChannelId))
        return poKept;
    rbNew = true;
    auto* poChannel = new QVX_FileAIChannel(0);
    poChannel->vSetResult(true);
    poChannel->vSetFunctionGeneratorResult(true);
    poChannel->vSetSourceText(tr("Function Generator"));
    QString sName = sGetDestChBaseName();
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sName, true);
    poChannel->vSetName(sName);
    return poChannel;
}

// Runs in a fixed order: lock, storage file, result channel, check of the named sources,
// description of the result, tree, sample loop, announcement. Codes other than 0 are errors or a
// stop; a named source without valid data is neither and ends the run with 0.
uint32_t QVX_JobFunctionGenerator::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    // Every code below is sized by the resolution.
    if (m_lResolution < 1 || m_lResolution > 32)
        return kErrInvalidSources;
    // Has to be set before poTakeResultChannel(), which forms the name of a new channel from it.
    if (sGetDestChBaseName().isEmpty())
        vSetDestChBaseName(QStringLiteral("Function"));
    QVX_File* poStorage = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &poStorage, 0))
        return dwErr;

    bool bNew = false;
    QVX_FileAIChannel* poResult = poTakeResultChannel(bNew);
    // Hands a new channel over to the settings and notes its id. After the first call bNew is
    // false, so the channel is not added twice.
    auto fnRegister = [this, poResult, &bNew] {
        if (!bNew)
            return;
        // Made on the job thread, the channel lives with the list on the
        // GUI thread.
        vMoveToGuiThread(poResult);
        if (QVX_Settings* poSettings = poGetSettings())
            poSettings->vAddFileChannel(poResult);
        m_lResultChannelId = poResult->lGetChID();
        bNew = false;
    };

    // Only the sources the formula names must have data.
    bool bValid = true;
    for (size_t i = 0; i < m_vpoSources.size() && bValid; ++i)
    {
        if (!m_sFormula.contains(QStringLiteral("sig%1").arg(i)))
            continue;
        QVX_Channel* poSource = m_vpoSources[i];
        QVX_FileChannel* poFile = poSource ? poSource->poGetFileChannel() : nullptr;
        if (!poFile && poSource)
            poFile = poSource->poGetAvFileAIChannel();
        if (!poFile || !poFile->bIsDataValid())
            bValid = false;
        else if (const uint32_t dwErr = dwWaitForCompleteFile(poFile->poGetFile()))
        {
            // Not registered yet, so the channel has no other owner and would be lost here.
            if (bNew)
                delete poResult;
            return dwErr;
        }
    }

    poStorage->vSetInfoValue(kGeneratedInfoValue);
    vLinkResult(poResult, poStorage);
    poResult->vSetIndexInFile(0);
    poResult->vSetDataExpected(bValid);
    vSetCurrentResult(poResult);
    // Missing source data is not a failure: the channel is registered and announced with its data
    // marked invalid, and the run ends before a sample is written.
    if (!bValid)
    {
        poResult->vSetEnabled(true);
        poResult->vSetDataExpected(false);
        poResult->vSetDataValid(false, false);
        if (bNew)
            poResult->vSetXAxisType(iNamedSourceXAxisType());
        fnRegister();
        vAnnounce({poResult});
        return 0;
    }
    Q_EMIT sigSetChCalcProgress(poResult->sGetName(), 0);

    // Timing: the job's own, or source 0's.
    poResult->vSetSampleRate(m_dSampleRate);
    poResult->vSetLen(m_llNumSamples);
    poResult->vSetPostTrigger(m_llPosttrigger);
    // With 1000 samples and a posttrigger of 400 the trigger sits at 600; a posttrigger of 1200
    // exceeds the length and puts it at 0.
    poResult->vSetTrigPos(m_llPosttrigger > m_llNumSamples ? 0 : m_llNumSamples - m_llPosttrigger);
    poResult->vSetResolution(uint16_t(m_lResolution));
    int64_t N = m_llNumSamples;
    QVX_FileChannel* poFirst = m_vpoSources.empty() ? nullptr : poAnalogFileOf(m_vpoSources.front());
    if (!poFirst && !m_vpoSources.empty() && m_vpoSources.front())
        poFirst = m_vpoSources.front()->poGetFileChannel();
    poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    if (poFirst)
    {
        // With manual setup the job's own timing stays; otherwise length, rate and trigger follow
        // source 0, and N with them, so that the loop produces as many samples as the description
        // says. Axis type and units come from source 0 in both cases.
        if (!m_bManualSetup)
        {
            poResult->vSetSampleRate(poFirst->dGetSampleRate(true));
            poResult->vSetLen(poFirst->qwGetLen(true));
            poResult->vSetPostTrigger(poFirst->qwGetPostTrigger(true));
            poResult->vSetTrigPos(poFirst->qwGetTrigPos(true));
            N = poFirst->qwGetLen(true);
        }
        poResult->vSetXAxisType(poFirst->lGetXAxisType());
        poResult->vSetXUnit(poFirst->sGetXUnit());
        poResult->vSetYUnit(poFirst->sGetYUnit());
    }
    else if (!m_vpoSources.empty())
    {
        poResult->vSetXUnit(QStringLiteral("s"));
        poResult->vSetYUnit(QStringLiteral("V"));
    }
    // On an axis other than time the values are stored as doubles and the scale is taken over from
    // source 0; on a time axis they are stored as codes scaled by m_dRange.
    const bool bDoubles = poResult->lGetXAxisType() != QVX_FileChannel::kXAxisTime;
    if (bDoubles && poFirst)
    {
        poResult->vSetRangeMin(poFirst->lGetRangeMin());
        poResult->vSetRangeMax(poFirst->lGetRangeMax());
        poResult->vSetMinValue(poFirst->dGetMinValue());
        poResult->vSetMaxValue(poFirst->dGetMaxValue());
        poResult->vSetMaxRawValue(poFirst->dwGetMaxRawValue(true));
        if (ChannelUnitScaling* poScaling = poResult->poGetUnitScaling())
            if (const ChannelUnitScaling* poFrom = m_vpoSources.front()->poGetUnitScaling())
                *poScaling = *poFrom;
    }
    else
    {
        // The shift is done in 64 bits because 32 bits of resolution give 2147483648, one more
        // than a signed 32-bit number holds; 12 bits give 2048.
        poResult->vSetMaxRawValue(uint32_t(uint64_t(1) << (m_lResolution - 1)));
        poResult->vSetMinValue(-m_dRange);
        poResult->vSetMaxValue(m_dRange);
        // The range in thousandths is cut to what int32_t can hold before the cast: 2.5 gives
        // 2500, while 5000000 would give 5000000000 and ends as 2147483647.
        const double dMilli = std::trunc(m_dRange * 1000.0);
        const int32_t lMilli = dMilli >= 2147483647.0 ? 2147483647 : int32_t(std::max(dMilli, 0.0));
        poResult->vSetRangeMin(-lMilli);
        poResult->vSetRangeMax(lMilli);
    }
    poResult->vSetPretrigger(0);

    // The description has to be complete here, as this call writes it to the file. On failure a
    // new channel is still registered, which gives it an owner.
    if (const uint32_t dwErr = writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), 0, poStorage))
    {
        poResult->vSetDataExpected(false);
        fnRegister();
        return dwErr;
    }
    const int64_t B = dwResultBlockLength(poStorage);
    fnRegister();

    // A tree built before the job had its id (a duplicate) reads the "x"
    // of another job: it is built again.
    if (!m_poTree || m_lTreeJobId != lGetJobId())
    {
        vRefreshFormulaDisplayList();
        vBuildTree();
        if (!m_poTree)
            return kErrInvalidFunction;
    }
    // A reference back to this job (or to one waiting for it) can never
    // be served: the formula is not valid.
    for (QVX_CalcJob* poRef : oCollectReferencedJobs(m_poTree.get()))
        if (bFormulaReferenceFormsCycle(this, poRef))
            return kErrInvalidFunction;
    QVX_FuncGenOpBase* const poRoot = m_poTree.get();

    // Constant settings of the conversion.
    const double m = double(poResult->dwGetMaxRawValue(true));
    // Codes reach one step further below zero than above. With 12 bits and a range of 1, m is
    // 2048: +1 maps to 2047 and -1 to -2048. A range of 0 makes both factors 0 instead of dividing
    // by it.
    const double dPosFactor = m_dRange != 0.0 ? (m - 1.0) / m_dRange : 0.0;
    const double dNegFactor = m_dRange != 0.0 ? m / m_dRange : 0.0;
    // Raw codes can be passed on as they are only if source 0 and the result use the same
    // resolution; otherwise the value goes through fnCode().
    bool bRawAllowed = true;
    if (poFirst && poFirst->wGetResolution() != poResult->wGetResolution())
        bRawAllowed = false;
    const int32_t lResolution = m_lResolution;
    const bool bClipping = m_bClipping;
    std::atomic<double>* const padX = FormulaSampleIndexTable::padEntry(lGetJobId());

    uint32_t dwLastProgress = 0;
    const QString sChannel = poResult->sGetName();
    auto fnProgress = [this, &dwLastProgress, &sChannel, N](int64_t llNext) {
        const uint32_t dwProgress = uint32_t(N > 0 ? llNext * 100 / N : 100);
        if (dwProgress != dwLastProgress)
        {
            dwLastProgress = dwProgress;
            Q_EMIT sigSetChCalcProgress(sChannel, dwProgress);
        }
    };
    // Has to agree with the SampleSink type picked further down, since fnWriter passes the samples
    // on as an untyped pointer.
    const int32_t lSampleType = bDoubles ? QVXE_SAMPLES_DOUBLE
                                         : (lResolution == 32 ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16);
    // Samples beyond the range: cut to its ends with Clipping, wrapped
    // round without.
    int64_t llBeyond = 0;
    auto fnCode = [&](double v) -> int64_t {
        v = v >= 0.0 ? v * dPosFactor : v * dNegFactor;
        // Counted with and without clipping, for vSayBeyondRange(). With 12 bits and a range of 1,
        // a value of 1.5 scales to 3070.5, beyond 2047: clipping stores 2047, while without it
        // 3071 is returned and wraps to -1025 in nStore16().
        if (v > m - 1.0 || v < -m)
            ++llBeyond;
        if (bClipping && v > m - 1.0)
            return int64_t(m - 1.0);
        if (bClipping && v < -m)
            return int64_t(-m);
        return llTruncToInt64(v >= 0.0 ? v + 0.5 : v - 0.5);
    };

    auto fnLoop = [&](auto& roSink) -> uint32_t {
        roSink.fnWritten = fnProgress;
        poRoot->prepare();
        for (int64_t p = 0; p < N; ++p)
        {
            uint32_t dwErr = 0;
            try
            {
                poRoot->evaluateSample();
                const double v = poRoot->dGetValue();
                int64_t r = 0;
                if (!bDoubles)
                    r = bRawAllowed && poRoot->isRawData() ? llTruncToInt64(poRoot->getRawResult()) : fnCode(v);
                dwErr = roSink.dwPut(p, r, v);
            }
            catch (const QVX_FuncGenOpExceptionDiv&)
            {
                // A division by zero costs one sample, not the run; any other standard exception
                // ends it.
                dwErr = roSink.dwPutGap(p, p == N - 1);
            }
            catch (const std::exception& oError)
            {
                qWarning("%s: %s", qUtf8Printable(sGetShortName()), oError.what());
                return kErrInvalidFunction;
            }
            if (dwErr)
            {
                poResult->vSetDataExpected(false);
                return dwErr;
            }
            // The index moves on after gaps as well, so it stays in step with p. Load and store
            // are two separate steps, which requires this loop to be the only writer of the entry
            // while it runs.
            padX->store(padX->load(std::memory_order_relaxed) + 1.0, std::memory_order_relaxed);
            // The stop request is looked at once every 65536 samples, first at p = 65535. On a
            // stop the sink is not flushed, and what it still holds is dropped.
            if ((p & 0xFFFF) == 0xFFFF && bGetStopRequest())
                return kCancelledByUser;
        }
        if (const uint32_t dwErr = roSink.dwFlush())
        {
            poResult->vSetDataExpected(false);
            return dwErr;
        }
        return 0u;
    };
    auto fnWriter = [&](const void* pv, int64_t llPos, int64_t llCount) {
        return dwWriteResults(poStorage, {0}, lSampleType, {pv}, llPos, llCount);
    };

    uint32_t dwResult = 0;
    try
    {
        if (bDoubles)
        {
            SampleSink<double> oSink(
                B, fnWriter, [](double tPrev, int64_t, double v) { return (tPrev + v) * 0.5; },
                [](int64_t, double v) { return v; });
            dwResult = fnLoop(oSink);
        }
        else if (lResolution == 32)
        {
            // The sum is formed in 64 bits, where two 32-bit codes cannot overflow; the division
            // cuts towards zero, so 10 and 15 give 12.
            SampleSink<int32_t> oSink(
                B, fnWriter,
                [](int32_t tPrev, int64_t r, double) { return int32_t(uint32_t((int64_t(tPrev) + r) / 2)); },
                [](int64_t r, double) { return int32_t(uint32_t(uint64_t(r))); });
            dwResult = fnLoop(oSink);
        }
        else
        {
            SampleSink<int16_t> oSink(
                B, fnWriter,
                [lResolution](int16_t tPrev, int64_t r, double) {
                    return nStore16(int16_t(uint16_t(uint64_t((int64_t(tPrev) + r) / 2))), lResolution);
                },
                [lResolution](int64_t r, double) { return nStore16(r, lResolution); });
            dwResult = fnLoop(oSink);
        }
    }
    catch (const std::bad_alloc&)
    {
        dwResult = 0x11000011;
    }
    // Reached after success, an error or a stop alike, because fnLoop returns its code instead of
    // leaving the function; the tree's prepare() thus gets its counterpart.
    poRoot->finishRun();
    if (dwResult)
        return dwResult;

    poResult->vSetDataValid(true, true);
    if (!bIsLoopMode())
        poResult->vSetEnabled(false);
    poResult->vSetDataExpected(true);
    Q_EMIT sigCalculatingChannel(poResult);
    vSetComplete(true);
    vAnnounce({poResult});
    vSetNewJob(false);
    vSayBeyondRange(poResult, llBeyond, N);
    return 0;
}

void QVX_JobFunctionGenerator::vSayBeyondRange(QVX_FileAIChannel* poResult, int64_t llBeyond, int64_t llSamples)
{
    if (llBeyond == 0)
    {
        // The flag lasts from run to run: the notice of an earlier run is withdrawn by the first
        // run that stays inside the range.
        if (m_bBeyondSaid)
            vWithdrawValueInfo(poResult);
        m_bBeyondSaid = false;
        return;
    }
    // The range as the channel's values read (1000 mV reads "1.000 V").
    const QString sRange =
        QStringLiteral("\u00B1") + QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, m_dRange * 1000.0).sScaledText;
    QVX_CalcValueInfo* poInfo = poWorkValueInfo(poResult, true);
    poInfo->vSetJobName(sGetName());
    auto* poResults = new CalcResultSet(sGetName());
    poResults->vAddResult(CalcResultEntry::kMainValue,
                          m_bClipping ? tr("Cut at %1:").arg(sRange) : tr("Wrapped round beyond %1:").arg(sRange),
                          QVariant::fromValue<qlonglong>(llBeyond), tr(" of %1 samples").arg(llSamples), 0);
    poInfo->vSetResults(poResults);
    vPublishValueInfo(poResult, poInfo);
    m_bBeyondSaid = true;
    const QString sCount = QString::number(llBeyond);
    const QString sSamples = QString::number(llSamples);
    // All texts go into one arg() call, because chained calls would also replace a %2 or %3 that
    // happens to stand in the channel's name. This form takes strings, hence the converted counts.
    Q_EMIT sigMessage(m_bClipping
                          ? tr("%1: %2 of %3 samples cut at %4").arg(poResult->sGetName(), sCount, sSamples, sRange)
                          : tr("%1: %2 of %3 samples beyond %4, wrapped round")
                                .arg(poResult->sGetName(), sCount, sSamples, sRange));
}

void QVX_JobFunctionGenerator::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    // A job saved before its first run has no result channel yet: nothing
    // is written for it, and loading makes a new one.
    if (const QVX_FileAIChannel* poResult = poChannelById(m_lResultChannelId))
    {
        rmapSettings.insert(QStringLiteral("NameCh0"), poResult->sGetName());
        rmapSettings.insert(QStringLiteral("DestChID0"), poResult->lGetChID());
        rmapSettings.insert(QStringLiteral("ColorCh0"), poResult->oGetColor());
    }
    rmapSettings.insert(QStringLiteral("Function"), m_sFormula);
    rmapSettings.insert(QStringLiteral("Clipping"), m_bClipping);
    rmapSettings.insert(QStringLiteral("ManualSetup"), m_bManualSetup);
    rmapSettings.insert(QStringLiteral("Samplerate"), m_dSampleRate);
    rmapSettings.insert(QStringLiteral("Resolution"), m_lResolution);
    rmapSettings.insert(QStringLiteral("NumSamples"), qlonglong(m_llNumSamples));
    rmapSettings.insert(QStringLiteral("Posttrigger"), qlonglong(m_llPosttrigger));
    rmapSettings.insert(QStringLiteral("Range"), m_dRange);
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobFunctionGenerator::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    auto fnHas = [&rmapSettings](const char* pszKey) { return rmapSettings.contains(QLatin1String(pszKey)); };
    auto fnValue = [&rmapSettings](const char* pszKey) { return rmapSettings.value(QLatin1String(pszKey)); };
    // Absent keys keep the job's values (the job always writes them all).
    if (fnHas("Function"))
        m_sFormula = fnValue("Function").toString();
    if (fnHas("Clipping"))
        m_bClipping = fnValue("Clipping").toBool();
    if (fnHas("ManualSetup"))
        m_bManualSetup = fnValue("ManualSetup").toBool();
    if (fnHas("Samplerate"))
        m_dSampleRate = fnValue("Samplerate").toDouble();
    if (fnHas("Resolution"))
    {
        // The resolution sizes every code: a stored one the dialog cannot
        // offer is refused.
        const int32_t lBits = fnValue("Resolution").toInt();
        if (lBits == 8 || lBits == 12 || lBits == 14 || lBits == 16 || lBits == 32)
            m_lResolution = lBits;
        else
            qWarning("%s: stored resolution %d refused, keeping %d", qUtf8Printable(sGetShortName()), lBits,
                     m_lResolution);
    }
    if (fnHas("NumSamples"))
        m_llNumSamples = std::max<qlonglong>(0, fnValue("NumSamples").toLongLong());
    if (fnHas("Range"))
        m_dRange = fnValue("Range").toDouble();
    // Read after NumSamples, whose half serves as the default: 1000 samples without a stored
    // posttrigger give 500.
    m_llPosttrigger = fnHas("Posttrigger") ? fnValue("Posttrigger").toLongLong() : m_llNumSamples / 2;

    QVX_File* poStorage = poLoadedStorage();
    QVX_Settings* poSettings = poGetSettings();
    // A missing key reads as 0, which counts as no stored id, and a new channel is made below.
    const int32_t lStoredId = fnValue("DestChID0").toInt();
    QVX_Channel* poKept = poSettings && lStoredId > 0 ? poSettings->poGetChannelById(lStoredId) : nullptr;
    QVX_FileAIChannel* poResult = poKept ? poKept->poGetFileAIChannel() : nullptr;
    const QString sStoredName = fnValue("NameCh0").toString();
    const bool bNew = poResult == nullptr;
    if (bNew)
    {
        poResult = new QVX_FileAIChannel(0);
        poResult->vSetResult(true);
        poResult->vSetFunctionGeneratorResult(true);
        poResult->vSetSourceText(tr("Function Generator"));
        poResult->vSetDataExpected(true);
        QString sName = sStoredName;
        if (sName.isEmpty())
        {
            sName = sGetDestChBaseName().isEmpty() ? QStringLiteral("Function") : sGetDestChBaseName();
            if (poSettings)
                poSettings->bMakeChannelNameUnique(sName, true);
        }
        poResult->vSetName(sName);
        // A stored id that another channel holds by now is not taken.
        if (lStoredId > 0 && !poKept)
            poResult->vSetChID(lStoredId);
    }
    else if (!sStoredName.isEmpty())
        poResult->vSetName(sStoredName);
    vLinkResult(poResult, poStorage);
    poResult->vSetIndexInFile(0);
    poResult->vSetAddToDisplaysRequest(false);
    poResult->vSetXAxisType(iNamedSourceXAxisType());
    const QVariant oColor = fnValue("ColorCh0");
    if (oColor.canConvert<QColor>() && oColor.value<QColor>().isValid())
        poResult->vSetColor(oColor.value<QColor>());
    // Added once name, id, colour and storage are set, so the channel enters the list fully
    // described. Its id is noted afterwards, as fnRegister does in a run.
    if (bNew && poSettings)
        poSettings->vAddFileChannel(poResult);
    m_lResultChannelId = poResult->lGetChID();
    vSetCurrentResult(poResult);
    return true;
}

void QVX_JobFunctionGenerator::slCursorChanged(int lDisplayId, int lDisplayType)
{
    vFollowCursor(this, m_sFormula, lDisplayId, lDisplayType);
}

void QVX_JobFunctionGenerator::slCursorUpdated(int lDisplayId, int lDisplayType)
{
    slCursorChanged(lDisplayId, lDisplayType);
}
