// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcfft.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "calculation/jobs/qvx_fftcalc.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

// Turns the job range of each source channel into amplitude, phase and density spectra in one
// result file. dwCalculateSignal holds the job lock and calls dwComputeSource for each source with
// usable data, which reads and windows the samples, transforms them in place and converts the
// bins; the value blocks are written after the last source. One pairing map per kind leads from a
// source's id to its result channel's id, so later runs, saving and loading find the same channels
// again. m_vpoCurrent holds the current result channels by slot.
std::atomic<int32_t> QVX_JobCalcFFT::s_lCounter{0};

namespace {
constexpr double kPi = 3.14159265358979323846;
// The order of this table is the order of the result channels in the file and of the slots in
// m_vpoCurrent. Amplitude has to stand before density: dwComputeSource copies the shared
// magnitudes for the amplitude and then moves the array itself into the density.
constexpr uint32_t kKinds[] = {QVX_JobCalcFFT::kResultAmplitude, QVX_JobCalcFFT::kResultPhase,
                               QVX_JobCalcFFT::kResultDensity};
// Written where the conversion left values that are no number.
constexpr double kNoValue = -200.0;
// Written in steps of this many values when the result file reports no
// block length of its own.
constexpr uint32_t kFallbackBlock = 65536;

// The prefix starts the channel names and the settings keys of a kind. Amplitude has none, so its
// first name is stored as "NameCh0" and that of the phase as "PhaseNameCh0"; another prefix would
// no longer find the values of saved jobs.
QString sKeyPrefix(uint32_t dwKind)
{
    switch (dwKind)
    {
    case QVX_JobCalcFFT::kResultPhase:
        return QStringLiteral("Phase");
    case QVX_JobCalcFFT::kResultDensity:
        return QStringLiteral("PSD");
    default:
        return QString();
    }
}

// A unit outside this list gives an empty text, which vNameResultUnit takes as a sign to leave the
// channel's unit alone.
QString sUnitText(int32_t lUnit)
{
    const QString sRootHz = QString(QChar(0x221A)) + QStringLiteral("Hz");
    switch (lUnit)
    {
    case kFFTUnitVrms:
        return QStringLiteral("V");
    case kFFTUnitDBV:
        return QStringLiteral("dBV");
    case kFFTUnitDBc:
        return QStringLiteral("dBc");
    case kFFTUnitVPerRootHz:
        return QStringLiteral("V/") + sRootHz;
    case kFFTUnitDBmPerHz:
        return QStringLiteral("dBm/Hz");
    case kFFTUnitDBm:
        return QStringLiteral("dBm");
    case kFFTUnitDBVPerRootHz:
        return QStringLiteral("dBV/") + sRootHz;
    case kFFTUnitDBFS:
        return QStringLiteral("dBFS");
    default:
        return QString();
    }
}

// Counts the selected kinds, and with them the result channels per source: amplitude with density
// gives 2. The slot list and the size estimate rest on this number.
int iKindCount(uint32_t dwKinds)
{
    int n = 0;
    for (uint32_t dwKind : kKinds)
        n += (dwKinds & dwKind) ? 1 : 0;
    return n;
}

// Smallest (first) and largest (last) value and the index of the largest.
using Extremes = FFTValueRange;

// Multiplies the values by dFactor and finds their extremes, in one pass.
Extremes oScaleWithExtremes(FFTValues& rvdValues, double dFactor)
{
    Extremes o;
    // The compound assignment yields the scaled value, so the extremes are those of the values
    // after the factor, and a second pass isn't needed.
    for (size_t i = 0; i < rvdValues.size(); ++i)
        o.vTake(int64_t(i), rvdValues[i] *= dFactor);
    return o;
}

// Converts magnitudes in place and finds their extremes, in one pass. A
// value the conversion could not express (log of zero without floor, a dBc
// of a spectrum without carrier) reads kNoValue, and the smallest value is
// taken down to it.
Extremes oConvert(FFTValues& rvdValues, int32_t lUnit, double dRate, double dFullScale, int64_t llLength,
                  double dCarrier)
{
    Extremes o = oConvertFFTValues(rvdValues.size(), rvdValues.data(), uint32_t(lUnit), dRate, dFullScale,
                                   uint64_t(llLength), dCarrier, kNoValue);
    // When the smallest value is -120 dB and one bin had to be replaced, the reported minimum is
    // -200.
    if (o.bReplaced)
        o.dMin = std::min(kNoValue, o.dMin);
    return o;
}

// A result's x axis in Hz, one to one until the run knows the rate.
void vNameFrequencies(ChannelUnitScaling* poScaling)
{
    if (poScaling->bTimeUnitValid)
        return;
    poScaling->dTimeMinBase = 0.0;
    poScaling->dTimeMaxBase = 1.0;
    poScaling->dTimeMinCustom = 0.0;
    poScaling->dTimeMaxCustom = 1.0;
    poScaling->sTimeUnit = QStringLiteral("Hz");
    poScaling->bTimeUnitValid = true;
}

// Describes a straight line by two pairs of base and custom values. The Vrms result passes 1 to
// 0.001 and -10 to -0.01, which is a factor of 0.001 throughout, while the dB units map each value
// to itself. The unit is set in the scaling and in the channel, so both name the same one.
void vSetYConversion(QVX_FileAIChannel* poChannel, double dBase1, double dCustom1, double dBase2, double dCustom2,
                     const QString& sUnit)
{
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    poScaling->dAmplMaxBase = dBase1;
    poScaling->dAmplMaxCustom = dCustom1;
    poScaling->dAmplMinBase = dBase2;
    poScaling->dAmplMinCustom = dCustom2;
    poScaling->sUnit = sUnit;
    poScaling->bUnitValid = true;
    poChannel->vSetYUnit(sUnit);
    vNameFrequencies(poScaling);
}

// Removes from the front until none is left. The status is part of the condition because a removal
// that fails leaves the count unchanged and the loop would not end.
void vClearComments(QVX_FileChannel* poChannel)
{
    while (poChannel->iGetNumComments() > 0 && poChannel->dwRemoveComment(0) == 0)
    {
    }
}

// The sanitizer token of every hand-over below, one for all FFT jobs.
int s_iHandOverToken = 0;

// Runs fnSet on the GUI thread and waits for it there. A result channel in
// the program's channel list is read on that thread without a lock (the
// list, the Info dock, the displays' setup), so the run changes its fields
// only there, a whole set in one call: a reader sees the set before the
// run or after it, never half of each. On the GUI thread itself (a run
// started there) the set is made at once.
void vSetOnGuiThread(const std::function<void()>& fnSet)
{
    // A blocking call queued to the thread it comes from would wait for itself, hence the direct
    // call on the GUI thread. Since the caller waits, fnSet may capture its locals by reference.
    // The GUI thread must keep serving its events meanwhile: if it waited for this job without
    // doing so, both would stand still.
    QCoreApplication* poApp = QCoreApplication::instance();
    if (!poApp || QThread::currentThread() == poApp->thread())
    {
        fnSet();
        return;
    }
    // Qt's semaphore orders the set both ways; the annotations show that to
    // the thread sanitizer (the job's thread only waits during the call).
    vCallBlockingQueued(poApp, &s_iHandOverToken, fnSet);
}
}  // namespace

void QVX_JobCalcFFT::vSetSettingsDialog(SettingsDialog fnDialog)
{
    // One dialog serves the whole class, and a later call replaces it. Until one is set,
    // bExecSettingsDialog returns false.
    rfnSettingsDialogOf<QVX_JobCalcFFT>() = std::move(fnDialog);
}

QVX_JobCalcFFT::QVX_JobCalcFFT(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                               int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_fft_"), s_lCounter);
}

QString QVX_JobCalcFFT::sGetName() const
{
    return tr("FFT / PSD");
}

QString QVX_JobCalcFFT::sGetShortName() const
{
    return QStringLiteral("FFT");
}

QIcon QVX_JobCalcFFT::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcfft.png"));
}

// The new job has the same job name but the default settings, no calculation data and priority 0;
// vSetupResultChannels copies the settings of a template afterwards.
QVX_CalcJob* QVX_JobCalcFFT::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcFFT(sGetJobName(), nullptr, lJobId, 0);
}

QVX_Job* QVX_JobCalcFFT::poDuplicate() const
{
    return poDuplicatePaired(this);
}

// Gives the largest power of two not above the samples or the padded length, whichever is longer;
// zero means no padding. 1000 samples give 512 without padding and 1024 with a padded length of
// 1500. A padded length of 1010 is rounded down as well and still gives 512.
int64_t QVX_JobCalcFFT::llTransformLength(int64_t llSamples, int64_t llZeroPadded)
{
    const int64_t llLength = llZeroPadded == 0 ? llSamples : std::max(llZeroPadded, llSamples);
    if (llLength <= 0)
        return 0;
    // The shortest transform has two points, one sample and one zero, and so yields one bin
    // instead of none.
    if (llLength == 1)
        return 2;
    // Comparing with half the length means the power is doubled only while the result still fits,
    // so it neither exceeds the length nor overflows. For 1000 the last doubling is from 256, as
    // 256 <= 500, and 512 ends the loop.
    int64_t llPower = 1;
    while (llPower <= llLength / 2)
        llPower *= 2;
    return llPower;
}

// Words the outcome of llTransformLength for the channel's description. 1000 samples at length 512
// report 488 left out, at length 1024 they report 24 zeros. No length gives an empty text.
QString QVX_JobCalcFFT::sTransformLengthInfo(int64_t llSamples, int64_t llLength)
{
    if (llLength <= 0)
        return QString();
    // The text uses %1 twice, and the first arg() fills both places; the numbers must therefore
    // keep their order of length, samples and remainder.
    if (llSamples > llLength)
        return tr("Transform length %1 samples: the first %1 of the range's %2 samples were used, the last %3 "
                  "left out (the length is the largest power of two not above the range).")
            .arg(llLength)
            .arg(llSamples)
            .arg(llSamples - llLength);
    if (llSamples < llLength)
        return tr("Transform length %1 samples: the range's %2 samples and %3 zeros of padding.")
            .arg(llLength)
            .arg(llSamples)
            .arg(llLength - llSamples);
    return tr("Transform length %1 samples: the whole range.").arg(llLength);
}

// The map's key is the source's channel id and its value the result's. Anything that is neither
// phase nor density selects the amplitude map, so callers pass exactly one kind and not a mask.
// The const overload below must choose in the same way.
QMap<int32_t, int32_t>& QVX_JobCalcFFT::rmapPairing(uint32_t dwKind)
{
    return dwKind == kResultPhase ? m_mapPhase : dwKind == kResultDensity ? m_mapDensity : m_mapAmplitude;
}

const QMap<int32_t, int32_t>& QVX_JobCalcFFT::rmapPairing(uint32_t dwKind) const
{
    return dwKind == kResultPhase ? m_mapPhase : dwKind == kResultDensity ? m_mapDensity : m_mapAmplitude;
}

// Null has three causes: the job has no settings, no channel holds the id, or the channel has no
// analog file channel.
QVX_FileAIChannel* QVX_JobCalcFFT::poChannelById(int32_t lId) const
{
    QVX_Settings* poSettings = poGetSettings();
    QVX_Channel* poChannel = poSettings ? poSettings->poGetChannelById(lId) : nullptr;
    return poChannel ? poChannel->poGetFileAIChannel() : nullptr;
}

// A source without a pairing and a pairing whose channel is gone both give null. A run then makes
// a new channel, and inserting its id replaces the outdated entry.
QVX_FileAIChannel* QVX_JobCalcFFT::poGetResultChannel(uint32_t dwKind, int32_t lSourceId) const
{
    const QMap<int32_t, int32_t>& rmap = rmapPairing(dwKind);
    auto it = rmap.constFind(lSourceId);
    return it == rmap.constEnd() ? nullptr : poChannelById(it.value());
}

// Grows the list with nulls up to the slot asked for. A run counts the slots from 0 again for each
// source, so the list ends up with the channels of the source handled last.
void QVX_JobCalcFFT::vSetCurrent(int iSlot, QVX_FileAIChannel* poChannel)
{
    if (iSlot < 0)
        return;
    if (m_vpoCurrent.size() <= size_t(iSlot))
        m_vpoCurrent.resize(size_t(iSlot) + 1, nullptr);
    m_vpoCurrent[size_t(iSlot)] = poChannel;
}

// Makes a channel with its name, colour and unit but does not list it; the caller attaches it to
// the file, the channel list and the pairing. With the base "FFT" and a source "Ch0" the names are
// "FFT_Ch0" and "Phase_Ch0". A user's base name "Test" for one source and one job gives "Test" and
// "Phase_Test". Channels made for a source without data use the source's name in either case.
QVX_FileAIChannel* QVX_JobCalcFFT::poNewResultChannel(QVX_Channel* poSource, uint32_t dwKind, bool bWithoutData)
{
    const QString sBase = sGetDestChBaseName();
    const QString sSource = poSource->sGetName();
    QString sName;
    // A base name the user gave names the results of a single job itself.
    const bool bOwnName = !bWithoutData && !m_bBaseNameWasEmpty && m_vpoSources.size() == 1 &&
                          lGetSiblingCount() == 1;
    if (dwKind == kResultAmplitude)
        sName = bOwnName ? sBase : QStringLiteral("%1_%2").arg(sBase, sSource);
    else
        sName = sKeyPrefix(dwKind) + QLatin1Char('_') + (bOwnName ? sBase : sSource);
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sName, true);
    auto* poChannel = new QVX_FileAIChannel(0);
    poChannel->vSetName(sName);
    poChannel->vSetColor(poSource->oGetColor());
    poChannel->vSetSourceText(sSource);
    poChannel->vSetResult(true);
    poChannel->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    poChannel->vSetXUnit(QStringLiteral("Hz"));
    poChannel->vSetDataKind(1);
    vNameResultUnit(poChannel, dwKind);
    return poChannel;
}

// The phase unit has its own numbering and is resolved here instead of in sUnitText. An unlisted
// phase unit gives an empty text.
QString QVX_JobCalcFFT::sResultUnit(uint32_t dwKind) const
{
    if (dwKind == kResultAmplitude)
        return sUnitText(m_lAmplitudeUnit);
    if (dwKind == kResultDensity)
        return sUnitText(m_lDensityUnit);
    switch (m_lPhaseUnit)
    {
    case kPhaseDegrees: return QString(QChar(0x00B0));
    case kPhaseGon: return QStringLiteral("gon");
    case kPhaseRadians: return QStringLiteral("rad");
    default: return QString();
    }
}

// Lets a channel show its unit before it has values. A unit that is already valid is kept, so a
// restored channel isn't renamed; the run itself sets the unit without this check through
// vSetYConversion.
void QVX_JobCalcFFT::vNameResultUnit(QVX_FileAIChannel* poChannel, uint32_t dwKind) const
{
    const QString sUnit = sResultUnit(dwKind);
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    if (sUnit.isEmpty() || !poScaling || poScaling->bUnitValid)
        return;
    poScaling->sUnit = sUnit;
    poScaling->bUnitValid = true;
    poChannel->vSetYUnit(sUnit);
    vNameFrequencies(poScaling);
}

// Used on the error returns after the channels were marked as expecting data, so that each of them
// is reported as finished although no values came.
void QVX_JobCalcFFT::vFinishAll(const std::vector<QVX_FileAIChannel*>& vpoChannels)
{
    for (QVX_FileAIChannel* poChannel : vpoChannels)
        vChannelCalcFinished(poChannel);
}

// Returns 0 or the first error code. An error in any source ends the run before a value block is
// written, because the writing starts only after the source loop. A source whose data or range is
// not valid is no error and is passed over.
uint32_t QVX_JobCalcFFT::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    // Noted before the default is filled in, as the two cannot be told apart afterwards:
    // poNewResultChannel names a result by the base name alone only if the user gave it.
    m_bBaseNameWasEmpty = sGetDestChBaseName().isEmpty();
    if (m_bBaseNameWasEmpty)
        vSetDestChBaseName(QStringLiteral("FFT"));
    QVX_File* poResult = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &poResult, 0))
        return dwErr;

    std::vector<QVX_Channel*> vpoAnnounce;
    // The channels of this run in their order in the result file, with
    // their values.
    std::vector<QVX_FileAIChannel*> vpoWritten;
    std::vector<FFTValues> vvdData;
    std::vector<uint32_t> vdwWrittenKinds;
    const int32_t lJobId = lGetJobId();
    for (QVX_Channel* poSource : m_vpoSources)
    {
        const uint32_t dwType = poSource->dwGetType();
        const bool bCardInput = dwType == QVX_Channel::kTypeDevAI;
        const bool bFileInput = dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeAvFileAI;
        if (!bCardInput && !bFileInput)
            return kErrInvalidSources;
        QVX_FileChannel* poFile = poAnalogFileOf(poSource);
        const int32_t lSourceId = poSource->lGetChID();
        // A source that has no valid data yet still gets its result channels, listed and paired
        // but expecting nothing. The next run finds them through the pairing and fills them
        // instead of making new ones. Just the amplitude is announced here.
        if (!poFile || !poFile->bIsDataValid())
        {
            int iSlot = 0;
            for (uint32_t dwKind : kKinds)
            {
                if (!(m_dwResultKinds & dwKind))
                    continue;
                QVX_FileAIChannel* poChannel = poGetResultChannel(dwKind, lSourceId);
                if (!poChannel)
                {
                    poChannel = poNewResultChannel(poSource, dwKind, true);
                    poChannel->vSetEnabled(true);
                    poChannel->vSetFile(poResult);
                    poChannel->vSetProducingJob(this);
                    if (poResult)
                        poResult->voGetChannels().append(poChannel);
                    vAddResultChannel(poChannel);
                    vAddToChannelList(poChannel);
                    // The id is read after the channel has joined the list, so the pairing holds
                    // the id it has there.
                    rmapPairing(dwKind).insert(lSourceId, poChannel->lGetChID());
                }
                vSetCurrent(iSlot++, poChannel);
                poChannel->vSetDataExpected(false);
                if (dwKind == kResultAmplitude)
                    vpoAnnounce.push_back(poChannel);
            }
            continue;
        }
        // Without a valid range nothing can be computed for this source. All its result channels
        // stop expecting data, those of deselected kinds too, and the other sources go on.
        if (!poFile->bIsJobRangeValid(lJobId))
        {
            for (uint32_t dwKind : kKinds)
                if (QVX_FileAIChannel* poChannel = poGetResultChannel(dwKind, lSourceId))
                    poChannel->vSetDataExpected(false);
            continue;
        }
        std::vector<QVX_FileAIChannel*> vpoChannels;
        std::vector<FFTValues> vvdValues;
        // The number of channels collected so far is the file index of this source's first one:
        // when the first source gave amplitude and phase as 0 and 1, the next starts at 2.
        const uint32_t dwErr =
            dwComputeSource(poSource, poFile, poResult, vpoWritten.size(), vvdValues, vpoChannels, vdwWrittenKinds);
        if (dwErr)
            return dwErr;
        // Channels, values and kinds are three lists with a common index. dwComputeSource appends
        // the kinds itself, so the channels and values have to be appended here in the same order
        // and only after success.
        vpoWritten.insert(vpoWritten.end(), vpoChannels.begin(), vpoChannels.end());
        for (FFTValues& rvd : vvdValues)
            vvdData.push_back(std::move(rvd));
    }

    if (!vpoWritten.empty())
    {
        // The block length is also the step of the write loop, which a length of 0 would keep at
        // its first position for good.
        uint32_t dwBlock = poResult ? poResult->dwGetMaxBlockSize() : 0;
        if (dwBlock == 0)
            dwBlock = kFallbackBlock;
        const size_t nValues = vvdData.front().size();
        clearChannelSelection();
        // The selected number, the channel's index in the file and the place of its values in
        // vvdData are the same, which lets the loop below fill the block by i alone.
        for (size_t i = 0; i < vpoWritten.size(); ++i)
            selectAnalogChannel(int32_t(i));
        for (size_t nPos = 0; nPos < nValues; nPos += dwBlock)
        {
            ST_QVXE_BLOCKRESULT oBlock;
            std::memset(&oBlock, 0, sizeof(oBlock));
            oBlock.lSampleType = QVXE_SAMPLES_DOUBLE;
            // The block points straight into the value arrays, without a copy, so these must
            // neither move nor be released until writeBlock has returned.
            for (size_t i = 0; i < vvdData.size() && i < 256; ++i)
                oBlock.apvAData[i] = vvdData[i].data() + nPos;
            // The last block is cut to what is left: 100000 values in steps of 65536 are written
            // as 65536 and 34464.
            const int32_t lCount = int32_t(std::min<size_t>(dwBlock, nValues - nPos));
            if (const uint32_t dwErr = writeBlock(&oBlock, poResult, uint64_t(nPos), lCount))
            {
                vFinishAll(vpoWritten);
                return dwErr;
            }
        }
        const bool bPhaseOnly = m_dwResultKinds == kResultPhase;
        for (size_t i = 0; i < vpoWritten.size(); ++i)
        {
            QVX_FileAIChannel* poChannel = vpoWritten[i];
            vFinishResult(poChannel);
            // A phase goes to the displays only when it is all there is.
            if (vdwWrittenKinds[i] != kResultPhase || bPhaseOnly)
                vpoAnnounce.push_back(poChannel);
        }
        // Reached only when at least one source gave values; a run that merely made empty channels
        // does not mark the job as complete.
        vSetComplete(true);
    }
    vAnnounce(vpoAnnounce);
    // Cleared at the very end, so a job whose first run failed still counts as new in
    // bExecSettingsDialog.
    vSetNewJob(false);
    return 0;
}

// Computes one source: wait for the data, prepare the channels, read and window, transform, then
// convert and describe each kind. rvvdData and rvpoChannels must come in empty, since they are
// indexed from 0 together with the kinds of this source; rvdwKinds collects over all sources.
// nFirstIndex is the file index of the first channel added.
uint32_t QVX_JobCalcFFT::dwComputeSource(QVX_Channel* poSource, QVX_FileChannel* poFile, QVX_File* poResult,
                                         size_t nFirstIndex, std::vector<FFTValues>& rvvdData,
                                         std::vector<QVX_FileAIChannel*>& rvpoChannels,
                                         std::vector<uint32_t>& rvdwKinds)
{
    const int32_t lJobId = lGetJobId();
    const int32_t lSourceId = poSource->lGetChID();
    QVX_File* poStorage = poFile->poGetFile();
    const bool bSlow = poFile->bIsSlowABAPart();
    // The data must be complete before they are read.
    for (;;)
    {
        uint32_t dwStatus = 0;
        if (const uint32_t dwErr = readFileStatus(poStorage, &dwStatus, false, false))
            return dwErr;
        if (dwStatus >= 100000)
            break;
        // Asked on every turn, so a cancelled job does not wait for data that may take long to
        // arrive. No channel has been touched up to here, so there is none to finish.
        if (bGetStopRequest())
            return kCancelledByUser;
        sched_yield();
    }

    // Both ends of the range belong to it: 100 to 1099 are 1000 samples. An end before the start
    // counts as an empty range.
    const int64_t llFirst = poFile->llGetJobStartSample(lJobId);
    const int64_t llSamples = std::max<int64_t>(0, poFile->llGetJobEndSample(lJobId) - llFirst + 1);
    const int64_t llLength = llTransformLength(llSamples, m_llZeroPadded);
    const int64_t llValues = llLength / 2;
    // 1000 samples without padding give a length of 512, 256 bins and 512 samples used; with a
    // padded length of 1500 it is 1024, 512 and all 1000.
    const int64_t llUsed = std::min(llSamples, llLength);
    const double dRate = poFile->dGetSampleRate(true);

    // Every selected kind gets its channel, reused or new.
    std::vector<uint32_t> vdwKinds;
    std::vector<bool> vbNew;
    // Fills three lists with one common index, in the order of kKinds. A deselected kind keeps its
    // channel and its pairing, so selecting it again brings back the same channel; until then it
    // expects no data.
    for (uint32_t dwKind : kKinds)
    {
        QVX_FileAIChannel* poChannel = poGetResultChannel(dwKind, lSourceId);
        if (!(m_dwResultKinds & dwKind))
        {
            if (poChannel)
                poChannel->vSetDataExpected(false);
            continue;
        }
        const bool bNew = poChannel == nullptr;
        if (bNew)
            poChannel = poNewResultChannel(poSource, dwKind, false);
        vdwKinds.push_back(dwKind);
        vbNew.push_back(bNew);
        rvpoChannels.push_back(poChannel);
    }
    // The frequency axis of this run's channels.
    const double dResultRate = dRate > 0.0 ? (double(llValues) * 10000000.0) / (dRate / 1000.0) : 0.0;
    // The bins span half the source's rate, so the result's rate grows with their number and falls
    // with that rate: 512 bins of a 1 MHz source give 5120000. An unknown source rate gives 0
    // instead of a division by zero.
    auto vSetAxis = [llValues, dResultRate](QVX_FileAIChannel* poChannel, int32_t lIndex) {
        poChannel->vSetLen(llValues);
        poChannel->vSetIndexInFile(lIndex);
        poChannel->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
        poChannel->vSetSampleRate(dResultRate);
    };
    // The channels of earlier runs are in the channel list: they are taken
    // over on the GUI thread, and get the new axis with the new range below,
    // in one set. New channels nobody knows yet are set up here.
    for (size_t i = 0; i < rvpoChannels.size(); ++i)
    {
        // The old values stop being valid before the file and the axis they belong to are
        // replaced.
        rvpoChannels[i]->vSetDataExpected(true);
        rvpoChannels[i]->vSetDataValid(false, false);
    }
    auto vTakeOver = [this, poResult](QVX_FileAIChannel* poChannel, bool bNew) {
        if (!bNew)
            vClearComments(poChannel);
        poChannel->vSetEnabled(true);
        poChannel->vSetFile(poResult);
        // A reused channel may already be in this file's list, and a second entry would make it
        // appear twice.
        if (poResult && !poResult->voGetChannels().contains(poChannel))
            poResult->voGetChannels().append(poChannel);
        // Read by the GUI thread's commands at any time: written only when
        // it changes.
        if (poChannel->poGetProducingJob() != this)
            poChannel->vSetProducingJob(this);
    };
    // The hand-over blocks this thread, so a run with nothing but new channels goes without it.
    // The references captured here stay good because the call returns only when the set is done.
    if (std::find(vbNew.begin(), vbNew.end(), false) != vbNew.end())
        vSetOnGuiThread([&] {
            for (size_t i = 0; i < rvpoChannels.size(); ++i)
                if (!vbNew[i])
                    vTakeOver(rvpoChannels[i], false);
        });
    int iSlot = 0;
    for (size_t i = 0; i < rvpoChannels.size(); ++i)
    {
        QVX_FileAIChannel* poChannel = rvpoChannels[i];
        if (vbNew[i])
        {
            vTakeOver(poChannel, true);
            vSetAxis(poChannel, int32_t(nFirstIndex + i));
        }
        vAddResultChannel(poChannel);
        Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 0);
        vSetCurrent(iSlot++, poChannel);
    }

    // New channels join the list before anything can fail, so that a
    // failed run still hands them over (given up) instead of losing them.
    for (size_t i = 0; i < rvpoChannels.size(); ++i)
        if (vbNew[i])
        {
            // Paired even though the values are still to come: if the run fails below, the next
            // one takes up this channel instead of adding another.
            vAddToChannelList(rvpoChannels[i]);
            rmapPairing(vdwKinds[i]).insert(lSourceId, rvpoChannels[i]->lGetChID());
        }
    // One buffer holds samples, transform and magnitudes in turn. For a length of 1024 it has 2 *
    // 513 = 1026 places: 1024 for the samples, and all of them for the 513 complex bins that a
    // real transform gives.
    FFTValues vdBuffer;
    FFTValues vdMagnitudes;
    FFTValues vdPhases;
    try
    {
        // Room for the spectrum the transform leaves in place. Left unset:
        // the read fills the samples, and only the padding after them is
        // zeroed.
        vdBuffer.resize(size_t(2 * (llLength / 2 + 1)));
    }
    catch (const std::exception&)
    {
        // Long ranges can need more memory than there is. The exception ends here as an error
        // code, and the channels, which already expect data, are finished first.
        vFinishAll(rvpoChannels);
        return kErrNoMemory;
    }

    // Raw codes to volts.
    const double dFullScale = poFile->dGetMaxValue();
    // With a full scale of 1 V and a largest raw value of 8192, the code 4096 stands for 0.5 V
    // before the offset. A largest raw value of 0 makes the scale 0 and avoids dividing by it.
    const uint32_t dwMaxRaw = poFile->dwGetMaxRawValue(true);
    const double dScale = dwMaxRaw ? dFullScale / double(dwMaxRaw) : 0.0;
    // The stored offset is in millionths, so 250000 becomes 0.25.
    const double dOffset = poFile->lGetUserOffset() / 1000000.0;
    clearChannelSelection();
    selectAnalogChannel(poFile->lGetIndexInFile());
    const OnePassScope oOnePass(*this);
    int64_t llRead = 0;
    // Advances by the length each read reports, so blocks of any size will do. The position in the
    // file starts at the range's first sample, that in the buffer at 0.
    while (llRead < llUsed)
    {
        const uint64_t qwPos = uint64_t(llFirst + llRead);
        uint32_t dwErr = bSlow ? readABABlock(poStorage, qwPos) : readDataBlock(poStorage, qwPos);
        if (dwErr)
        {
            vFinishAll(rvpoChannels);
            return dwErr;
        }
        const ST_QVXE_BLOCKRESULT& roBlock = roGetResult();
        // A block may reach beyond the last sample needed. With 1000 samples in blocks of 400 the
        // third take is 200, which keeps the windowing inside its 1000 places.
        const int64_t llTake = std::min<int64_t>(int64_t(dwGetReadLength()), llUsed - llRead);
        // The block orders its data by the selection and not by file index, so the place is looked
        // up. If the channel isn't in the block, its samples are taken as zeros below.
        const int32_t lPos = sortedChannelPos(poFile->lGetIndexInFile());
        const void* pvData = lPos >= 0 && lPos < 256 ? roBlock.apvAData[lPos] : nullptr;
        double* const pdTo = vdBuffer.data() + llRead;
        // The samples are windowed as they are read. The window spans the
        // data only: padding it as well would weigh the data by the
        // window's rising half, and the correction would no longer hold.
        if (pvData && roBlock.lSampleType == QVXE_SAMPLES_INT16 && llTake > 0)
            vWindowRawSamples(uint64_t(llUsed), uint64_t(llRead), uint64_t(llTake), static_cast<const int16_t*>(pvData),
                              dOffset, dScale, pdTo, m_lWindowType, m_lCorrection);
        else if (pvData && roBlock.lSampleType == QVXE_SAMPLES_INT32 && llTake > 0)
            vWindowRawSamples(uint64_t(llUsed), uint64_t(llRead), uint64_t(llTake), static_cast<const int32_t*>(pvData),
                              dOffset, dScale, pdTo, m_lWindowType, m_lCorrection);
        else if (llTake > 0)
            std::fill(pdTo, pdTo + llTake, 0.0);
        // The samples were read directly from the block, so it can be given back only now. This
        // happens before the checks that follow, and none of their returns leaves a block in use.
        dwErr = freeCurrentBlock(poStorage, false);
        if (dwErr)
        {
            vFinishAll(rvpoChannels);
            return dwErr;
        }
        // An empty block would never advance the position.
        if (llTake <= 0)
        {
            vFinishAll(rvpoChannels);
            return QVX_DataAccessInterface::kErrNoEngine;
        }
        llRead += llTake;
        if (bGetStopRequest())
            return kCancelledByUser;
    }
    // Zeroes the padding and the extra places of the transform, which were left unset: 1000
    // samples in a buffer of 1026 leave 26 places to clear.
    std::fill(vdBuffer.begin() + llUsed, vdBuffer.end(), 0.0);
    for (QVX_FileAIChannel* poChannel : rvpoChannels)
        Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 10);
    if (bGetStopRequest())
        return kCancelledByUser;
    for (QVX_FileAIChannel* poChannel : rvpoChannels)
        Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 15);
    // Comes from an empty range without padding, which has nothing to transform. An empty range
    // with padding does have a length and goes on with zeros alone.
    if (llLength == 0)
    {
        vFinishAll(rvpoChannels);
        return kErrInvalidWaveform;
    }

    // Amplitude and density start from the same magnitudes and differ only in the later
    // conversion, so one transform serves both.
    const bool bMagnitudes = (m_dwResultKinds & (kResultAmplitude | kResultDensity)) != 0;
    const bool bPhases = (m_dwResultKinds & kResultPhase) != 0;
    try
    {
        if (bPhases)
            vdPhases.resize(size_t(llValues + 1));
        // Overwrites the samples with the magnitudes. The phases need an array of their own, and
        // null is passed when they aren't wanted.
        vCalcFFTMagnitudesInPlace(uint64_t(llLength), vdBuffer.data(), bPhases ? vdPhases.data() : nullptr, 1);
        if (bMagnitudes)
            vdMagnitudes.swap(vdBuffer);
        // Swapping with an empty temporary gives the memory back at once, whereas clear() would
        // keep it. There is something to free here only when the phase alone was asked for;
        // otherwise the buffer became the magnitudes above.
        FFTValues().swap(vdBuffer);
        // Each kind keeps the first N/2 bins (the one at N/2 is dropped);
        // the last kind to use an array takes it over without a copy.
        const bool bBothMagnitudeKinds =
            (m_dwResultKinds & kResultAmplitude) && (m_dwResultKinds & kResultDensity);
        bool bMagnitudesCopied = false;
        // For a length of 1024 with all three kinds, the amplitude copies the first 512
        // magnitudes, the phase cuts its own 513 values to 512 and moves them, and the density
        // cuts the magnitudes to 512 and moves them. With just one magnitude kind nothing is
        // copied. The arrays end up in the order of vdwKinds.
        for (uint32_t dwKind : vdwKinds)
        {
            FFTValues& rvdFrom = dwKind == kResultPhase ? vdPhases : vdMagnitudes;
            if (dwKind == kResultAmplitude && bBothMagnitudeKinds && !bMagnitudesCopied)
            {
                rvvdData.emplace_back(rvdFrom.begin(), rvdFrom.begin() + llValues);
                bMagnitudesCopied = true;
                continue;
            }
            rvdFrom.resize(size_t(llValues));
            rvvdData.push_back(std::move(rvdFrom));
        }
    }
    catch (const std::exception&)
    {
        vFinishAll(rvpoChannels);
        return kErrNoMemory;
    }
    FFTValues().swap(vdMagnitudes);
    FFTValues().swap(vdPhases);
    for (QVX_FileAIChannel* poChannel : rvpoChannels)
        Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 80);
    if (bGetStopRequest())
        return kCancelledByUser;

    // The floor follows the source's resolution, -140 for 8 bits and -160 for 12 or 14. It is the
    // lower end of the range stated for a dB amplitude channel; values below it are kept.
    const uint16_t wSourceBits = poFile->wGetResolution();
    const double dFloor = (wSourceBits == 12 || wSourceBits == 14) ? -160.0 : wSourceBits == 8 ? -140.0 : -180.0;
    // A window spreads a tone over neighbouring bins; their energy gives its
    // level back (amplitude-corrected bins hold the energy times the
    // window's noise bandwidth).
    const double dToneLevelFactor =
        m_lCorrection == 0 ? dWindowEnergyFactor(m_lWindowType) / dWindowAmplitudeFactor(m_lWindowType) : 1.0;
    // Every kind is handled in the same order: convert the values, collect its range in
    // fnSetRange, set all fields in one call and then write the channel's description to the file.
    for (size_t i = 0; i < rvpoChannels.size(); ++i)
    {
        QVX_FileAIChannel* poChannel = rvpoChannels[i];
        FFTValues& rvdValues = rvvdData[i];
        const uint32_t dwKind = vdwKinds[i];
        Extremes oExt;
        double dReference = 1.0;
        // The kind's own value range and unit, set with the rest below.
        std::function<void()> fnSetRange;
        if (dwKind == kResultAmplitude)
        {
            // The reference a dBc channel stores is the carrier its values
            // are relative to.
            const double dCarrier = m_lAmplitudeUnit == kFFTUnitDBc ? dFFTCarrier(rvdValues.size(), rvdValues.data())
                                                                     : 0.0;
            // Overwrites the magnitudes, so the carrier had to be taken before this call.
            oExt = oConvert(rvdValues, m_lAmplitudeUnit, dRate, dFullScale, llLength, dCarrier);
            const QString sUnit = sUnitText(m_lAmplitudeUnit);
            if (m_lAmplitudeUnit == kFFTUnitVrms)
            {
                // A full scale of 0.5 V gives a range end of 500. The upper value is set apart
                // from it, 10 above the highest bin. A negative end would wrap to a huge number as
                // an unsigned raw value, so that is held at 0.
                const int32_t lTop = int32_t(std::trunc(dFullScale * 1000.0));
                const double dMax = oExt.dMax + 10.0;
                fnSetRange = [poChannel, lTop, dMax, sUnit] {
                    poChannel->vSetMinValue(-1.0);
                    poChannel->vSetMaxValue(dMax);
                    poChannel->vSetRangeMin(-1);
                    poChannel->vSetRangeMax(lTop);
                    poChannel->vSetMaxRawValue(uint32_t(std::max(0, lTop)));
                    vSetYConversion(poChannel, 1.0, 0.001, -10.0, -0.01, sUnit);
                };
            }
            else
            {
                // Only dBV lets the range end follow the data: a highest bin of -3.2 gives 6, one
                // of -50.5 gives -40 with a raw maximum of 0. The other dB units end at 1.
                const bool bDBV = m_lAmplitudeUnit == kFFTUnitDBV;
                const int32_t lTop = bDBV ? int32_t(std::trunc(oExt.dMax + 10.0)) : 1;
                fnSetRange = [poChannel, lTop, dFloor, sUnit] {
                    poChannel->vSetMinValue(dFloor);
                    poChannel->vSetMaxValue(1.0);
                    poChannel->vSetRangeMin(int32_t(dFloor));
                    poChannel->vSetRangeMax(lTop);
                    poChannel->vSetMaxRawValue(uint32_t(std::max(0, lTop)));
                    vSetYConversion(poChannel, 1.0, 1.0, -10.0, -10.0, sUnit);
                };
            }
            // The reference is stored with the channel, so a dB value can be related to its level
            // later. Vrms has none and keeps 1, as phase and density do.
            switch (m_lAmplitudeUnit)
            {
            case kFFTUnitDBV:
                dReference = m_dDBVReference;
                break;
            case kFFTUnitDBc:
                dReference = dCarrier;
                break;
            case kFFTUnitDBm:
                dReference = m_dDBmReference;
                break;
            case kFFTUnitDBFS:
                dReference = dFullScale;
                break;
            default:
                break;
            }
        }
        else if (dwKind == kResultPhase)
        {
            // The phases arrive in radians: half of pi becomes 90 degrees or 100 gon and stays as
            // it is for radians. The integer range for radians is 3, the whole part of pi. An
            // unlisted unit leaves the values unscaled, with an empty range and unit.
            double dRange = 0.0;
            int32_t lRange = 0;
            QString sUnit;
            double dFactor = 1.0;
            if (m_lPhaseUnit == kPhaseDegrees)
            {
                dRange = 180.0;
                lRange = 180;
                sUnit = QString(QChar(0x00B0));
                dFactor = 180.0 / kPi;
            }
            else if (m_lPhaseUnit == kPhaseGon)
            {
                dRange = 200.0;
                lRange = 200;
                sUnit = QStringLiteral("gon");
                dFactor = 200.0 / kPi;
            }
            else if (m_lPhaseUnit == kPhaseRadians)
            {
                dRange = kPi;
                lRange = 3;
                sUnit = QStringLiteral("rad");
            }
            oExt = oScaleWithExtremes(rvdValues, dFactor);
            fnSetRange = [poChannel, dRange, lRange, sUnit] {
                poChannel->vSetMinValue(-dRange);
                poChannel->vSetMaxValue(dRange);
                poChannel->vSetRangeMin(-lRange);
                poChannel->vSetRangeMax(lRange);
                poChannel->vSetMaxRawValue(uint32_t(lRange));
                vSetYConversion(poChannel, 1.0, 1.0, -1.0, -1.0, sUnit);
            };
        }
        else
        {
            // The carrier is an argument and so is worked out before the conversion changes the
            // magnitudes. The range set below is fixed at -70 to 1; the real extremes are stored
            // with the common fields.
            oExt = oConvert(rvdValues, m_lDensityUnit, dRate, dFullScale, llLength,
                            m_lDensityUnit == kFFTUnitDBc ? dFFTCarrier(rvdValues.size(), rvdValues.data()) : 0.0);
            const QString sUnit = sUnitText(m_lDensityUnit);
            fnSetRange = [poChannel, sUnit] {
                poChannel->vSetMinValue(-70.0);
                poChannel->vSetMaxValue(1.0);
                poChannel->vSetRangeMin(-70);
                poChannel->vSetRangeMax(1);
                poChannel->vSetMaxRawValue(1);
                vSetYConversion(poChannel, 1.0, 1.0, -10.0, -10.0, sUnit);
            };
        }
        const int32_t lIndex = int32_t(nFirstIndex + i);
        const QString sLengthInfo = sTransformLengthInfo(llSamples, llLength);
        // The new axis, range and spectrum fields in one set.
        vSetOnGuiThread([&] {
            vSetAxis(poChannel, lIndex);
            // Stored as the channel's description: the transform's length
            // and what of the range it left out stay with the result.
            poChannel->vSetComment(sLengthInfo);
            // Must precede the frequency scaling at the end of this set: vSetYConversion gives a
            // channel without an axis the range 0 to 1, which the lines below replace with the
            // real one.
            fnSetRange();
            // The bin of the largest value goes with the channel, where a later calculation on the
            // spectrum can take it instead of searching. A density channel gets none.
            if (dwKind != kResultDensity)
                poChannel->vSetJobWord(int32_t(oExt.llPeak));
            poChannel->vSetJobValue1(dReference);
            // Common fields of a spectrum channel.
            poChannel->vSetResolution(64);
            poChannel->vSetPostTrigger(llValues);
            poChannel->vSetTrigPos(0);
            poChannel->vSetSampleOffset(0);
            poChannel->vSetXUnit(QStringLiteral("Hz"));
            // The two trigger level fields carry the smallest and the largest value of the
            // spectrum, which has no trigger of its own.
            poChannel->vSetRawTrigLevel0(oExt.dMin);
            poChannel->vSetRawTrigLevel1(oExt.dMax);
            poChannel->vSetFullScaleFactor(dFullScale);
            poChannel->vSetToneLevelFactor(dToneLevelFactor);
            poChannel->vSetJobValue2(dFullScale);
            ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
            poScaling->dTimeMinBase = 0.0;
            // Uses the sample period, so vSetAxis has to set the new length and rate first. The
            // right end stands for half the source's rate: 1 MHz gives 500000 Hz, and 512 bins are
            // then 976.5625 Hz apart.
            poScaling->dTimeMaxBase = double(llValues) * poChannel->dGetSamplePeriod(true);
            poScaling->dTimeMinCustom = 0.0;
            poScaling->dTimeMaxCustom = dRate / 2.0;
            poScaling->sTimeUnit = QStringLiteral("Hz");
            poScaling->bTimeUnitValid = true;
        });
        Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 90);
        // Writes what the channel now says of itself, so it has to follow the set above. The index
        // must be the one vSetAxis stored, because the value blocks are matched by it.
        if (const uint32_t dwErr =
                writeChannelInfo(poChannel->oGetChInfo(), poChannel->dwGetType(), lIndex, poResult))
        {
            vFinishAll(rvpoChannels);
            return dwErr;
        }
    }
    // Appended only on success, just as the caller extends its channel list only then, so both
    // lists keep the same length.
    rvdwKinds.insert(rvdwKinds.end(), vdwKinds.begin(), vdwKinds.end());
    return 0;
}

// Disables the amplitude result of the leaving source while the pairing still leads to it. The
// pairing itself stays; bPrepareStart sorts out amplitude channels whose source is gone.
int32_t QVX_JobCalcFFT::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    if (poChannel)
        if (QVX_FileAIChannel* poResult = poGetResultChannel(kResultAmplitude, poChannel->lGetChID()))
            poResult->vSetEnabled(false);
    return QVX_JobCalcSignal::vRemoveSourceChannel(poChannel);
}

bool QVX_JobCalcFFT::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnSettingsDialogOf<QVX_JobCalcFFT>();
    if (!rfnRun)
        return false;
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return false;
    // Kept for the comparison after the dialog, which is the only way to see which kinds were
    // switched off.
    const uint32_t dwKindsBefore = m_dwResultKinds;
    vSetDefaultResultFile();
    if (!bIsNewJob())
        vSetAddToDisplays(false);
    // The dialog may exchange the sources, but the pairings still carry the old id, so it is taken
    // beforehand.
    const int32_t lFirstSource = m_vpoSources.empty() ? -1 : m_vpoSources.front()->lGetChID();
    vCopyEditFields(false);
    // The dialog works on the edit fields filled just before. A cancelled one returns here, before
    // they are copied back, and the job keeps its sources and settings.
    if (!bRunDialogUnlocked([&] { return rfnRun(this, poGroup); }))
        return false;
    vCopyEditFields(true);
    if (!bIsNewJob())
    {
        // A kind that was selected before and isn't now loses its values, and the signal tells the
        // displays of it. The channel itself remains.
        for (uint32_t dwKind : kKinds)
        {
            if (!(dwKindsBefore & dwKind) || (m_dwResultKinds & dwKind))
                continue;
            if (QVX_FileAIChannel* poChannel = poGetResultChannel(dwKind, lFirstSource))
            {
                poChannel->vSetDataValid(false, true);
                poChannel->vSetDataExpected(false);
                Q_EMIT sigCalculatingChannel(poChannel);
            }
        }
        Q_EMIT sigUpdateChannelDialog();
    }
    // One empty slot for each selected kind; the next run fills them.
    m_vpoCurrent.assign(size_t(iKindCount(m_dwResultKinds)), nullptr);
    return true;
}

// Copies the settings of another FFT job. A template of a different type, a null one or the job
// itself changes nothing. The slots are taken over in number only, since the channels in them are
// the template's results and this job will make its own.
void QVX_JobCalcFFT::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobCalcFFT*>(poTemplate);
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    m_lWindowType = poOther->m_lWindowType;
    m_lAmplitudeUnit = poOther->m_lAmplitudeUnit;
    m_lCorrection = poOther->m_lCorrection;
    m_dwResultKinds = poOther->m_dwResultKinds;
    m_lPhaseUnit = poOther->m_lPhaseUnit;
    m_lDensityUnit = poOther->m_lDensityUnit;
    m_llZeroPadded = poOther->m_llZeroPadded;
    m_vpoCurrent.assign(poOther->m_vpoCurrent.size(), nullptr);
}

bool QVX_JobCalcFFT::bPrepareStart()
{
    {
        // The lock covers the inner block and is released before the base class prepares the
        // start.
        GuiJobLocker oLock(this);
        if (!oLock.bIsLocked())
            return false;
        vSetDefaultResultFile();
        // An amplitude channel whose source is gone passes to a source
        // without one; with none left it leaves the channel list.
        vRepairPairing(m_mapAmplitude, [this](QVX_FileAIChannel* poChannel) {
            // A channel that leaves the list must leave the slots too, or vReplaceSource could
            // reach it through a stale pointer.
            m_vpoCurrent.erase(std::remove(m_vpoCurrent.begin(), m_vpoCurrent.end(), poChannel), m_vpoCurrent.end());
        });
    }
    return QVX_JobCalcSignal::bPrepareStart();
}

// Removing one result also deselects its kind for the job, so the next run does not make the
// channel again. When the last kind goes, the source it was paired with is dropped as well.
void QVX_JobCalcFFT::vRemoveResultChannel(const QString& sChannelName)
{
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return;
    QVX_Channel* poChannel = poChannelNamed(sChannelName);
    if (!poChannel)
        return;
    const int32_t lId = poChannel->lGetChID();
    for (uint32_t dwKind : kKinds)
    {
        QMap<int32_t, int32_t>& rmap = rmapPairing(dwKind);
        // Searching a QMap by iterator compares the values, so this finds the entry by the
        // result's id; the source's id is its key and has to be read before the entry is erased.
        auto it = std::find(rmap.begin(), rmap.end(), lId);
        if (it == rmap.end())
            continue;
        const int32_t lSourceId = it.key();
        rmap.erase(it);
        m_dwResultKinds &= ~dwKind;
        if (m_dwResultKinds == 0)
            vDropSource(lSourceId);
        break;
    }
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
    {
        // The slots let go of the channel before its entry is removed, so none of them is left
        // pointing to it.
        m_vpoCurrent.erase(std::remove(m_vpoCurrent.begin(), m_vpoCurrent.end(), poFile), m_vpoCurrent.end());
        vRemoveResultChannelEntry(poFile);
    }
}

void QVX_JobCalcFFT::vReplaceSource(QVX_Channel* poChannel)
{
    // A run reads the sources and the pairings under the job lock.
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return;
    // Without a result in the first slot there is nothing to hand on to the new source, as before
    // the first run, and the job stays as it is.
    if (!poChannel || m_vpoCurrent.empty() || !m_vpoCurrent.front())
        return;
    int iSlot = 0;
    for (uint32_t dwKind : kKinds)
    {
        // Slots are counted over the kinds that have a pairing: with amplitude and density, the
        // density is in slot 1 and the empty phase map takes none. Each map is reduced to one
        // entry from the new source to the channel in its slot, so the results go on in the same
        // channels.
        QMap<int32_t, int32_t>& rmap = rmapPairing(dwKind);
        if (rmap.isEmpty())
            continue;
        QVX_FileAIChannel* poCurrent = size_t(iSlot) < m_vpoCurrent.size() ? m_vpoCurrent[size_t(iSlot)] : nullptr;
        rmap.clear();
        if (poCurrent)
            rmap.insert(poChannel->lGetChID(), poCurrent->lGetChID());
        ++iSlot;
    }
    // Matches the single entry left in each map; further sources would have no result channel
    // paired with them.
    m_vpoSources.assign(1, poChannel);
}

void QVX_JobCalcFFT::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("FFTWindow"), m_lWindowType);
    rmapSettings.insert(QStringLiteral("FFTWindowCorrection"), m_lCorrection);
    rmapSettings.insert(QStringLiteral("FFTY"), m_lAmplitudeUnit);
    rmapSettings.insert(QStringLiteral("FFTResult"), m_dwResultKinds);
    rmapSettings.insert(QStringLiteral("PhaseUnit"), m_lPhaseUnit);
    // int64_t can be a type that QVariant has no constructor for, which makes the call ambiguous;
    // the cast names one that it has.
    rmapSettings.insert(QStringLiteral("ZeroPaddedLength"), qlonglong(m_llZeroPadded));
    rmapSettings.insert(QStringLiteral("PSDUnit"), m_lDensityUnit);
    for (uint32_t dwKind : kKinds)
    {
        if (!(m_dwResultKinds & dwKind))
            continue;
        const QString sPrefix = sKeyPrefix(dwKind);
        // The keys number the sources by their position, as in "PhaseNameCh0" or "PSDDestChID1".
        // Loading counts through the same list, so the order of the sources must survive saving.
        for (size_t i = 0; i < m_vpoSources.size(); ++i)
        {
            // A job saved before its first run has no result channel yet:
            // nothing is written for it, and loading makes a new one.
            const QVX_FileAIChannel* poChannel = poGetResultChannel(dwKind, m_vpoSources[i]->lGetChID());
            if (!poChannel)
                continue;
            rmapSettings.insert(sPrefix + QStringLiteral("NameCh%1").arg(i), poChannel->sGetName());
            rmapSettings.insert(sPrefix + QStringLiteral("ColorCh%1").arg(i), poChannel->oGetColor());
            rmapSettings.insert(sPrefix + QStringLiteral("DestChID%1").arg(i), poChannel->lGetChID());
        }
    }
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcFFT::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    m_lWindowType = rmapSettings.value(QStringLiteral("FFTWindow"), 3).toInt();
    m_lCorrection = rmapSettings.value(QStringLiteral("FFTWindowCorrection"), 0).toInt();
    m_lAmplitudeUnit = rmapSettings.value(QStringLiteral("FFTY"), 9).toInt();
    // Bits beyond the three kinds are dropped, because the other methods take the mask as it is. A
    // missing entry selects the first kind alone.
    m_dwResultKinds = rmapSettings.value(QStringLiteral("FFTResult"), 1u).toUInt() & 7u;
    m_lPhaseUnit = rmapSettings.value(QStringLiteral("PhaseUnit"), 1).toInt();
    // A negative length from the settings counts as no padding.
    m_llZeroPadded = std::max<qlonglong>(0, rmapSettings.value(QStringLiteral("ZeroPaddedLength"), 0).toLongLong());
    m_lDensityUnit = rmapSettings.value(QStringLiteral("PSDUnit"), 6).toInt();
    // Has to come before the loops below, which run over the sources, and those belong to the base
    // class's settings.
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    // The old pairings name channels from before loading. Left in place, they could lead a run to
    // results that are not this job's.
    m_mapAmplitude.clear();
    m_mapPhase.clear();
    m_mapDensity.clear();
    vSetDefaultResultFile();
    QVX_File* poResult = nullptr;
    if (dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &poResult, 0) != 0)
        return false;
    m_vpoCurrent.clear();
    QVX_Settings* poSettings = poGetSettings();
    for (uint32_t dwKind : kKinds)
    {
        if (!(m_dwResultKinds & dwKind))
            continue;
        const QString sPrefix = sKeyPrefix(dwKind);
        for (size_t i = 0; i < m_vpoSources.size(); ++i)
        {
            // A job saved before its first run has no names stored. The same pattern as for new
            // results is used then, with "FFT_" for the amplitude, "Phase_" or "PSD_" for the
            // others, and the source's name.
            QString sName = rmapSettings.value(sPrefix + QStringLiteral("NameCh%1").arg(i)).toString();
            if (sName.isEmpty())
                sName = (dwKind == kResultAmplitude ? QStringLiteral("FFT_") : sPrefix + QLatin1Char('_')) +
                        m_vpoSources[i]->sGetName();
            // A result that has already been restored is taken as it is, with its id, name and
            // file. Only a channel made here needs a unique name, the stored id and an entry in
            // the result file.
            QVX_FileAIChannel* poRestored = poTakeRestoredResult(sName);
            if (!poRestored && poSettings)
                poSettings->bMakeChannelNameUnique(sName, true);
            auto* poChannel = poRestored ? poRestored : new QVX_FileAIChannel(0);
            if (!poRestored)
            {
                const QString sIdKey = sPrefix + QStringLiteral("DestChID%1").arg(i);
                // A stored id that another channel holds by now is not
                // taken: two channels of one id would pair the job with the
                // wrong one.
                const int32_t lStoredId = rmapSettings.value(sIdKey).toInt();
                if (rmapSettings.contains(sIdKey) && lStoredId > 0 &&
                    (!poSettings || !poSettings->poGetChannelById(lStoredId)))
                    poChannel->vSetChID(lStoredId);
                poChannel->vSetName(sName);
                poChannel->vSetFile(poResult);
                if (poResult)
                    poResult->voGetChannels().append(poChannel);
            }
            poChannel->vSetProducingJob(this);
            vAddResultChannel(poChannel);
            poChannel->vSetEnabled(true);
            poChannel->vSetResult(true);
            poChannel->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
            poChannel->vSetXUnit(QStringLiteral("Hz"));
            poChannel->vSetDataKind(1);
            poChannel->vSetDataExpected(true);
            // Names the unit now, since a loaded job may not run for some time.
            vNameResultUnit(poChannel, dwKind);
            m_vpoCurrent.push_back(poChannel);
            const QVariant oColor = rmapSettings.value(sPrefix + QStringLiteral("ColorCh%1").arg(i));
            // A missing or invalid colour leaves the channel with the one it has.
            if (oColor.canConvert<QColor>() && oColor.value<QColor>().isValid())
                poChannel->vSetColor(oColor.value<QColor>());
            // The channel joins the list with its name, colour and file already set, and a
            // restored one is not added a second time.
            if (!poRestored)
                vAddToChannelList(poChannel);
            // Takes the id the channel has now, which differs from the stored one if that was
            // already in use.
            rmapPairing(dwKind).insert(m_vpoSources[i]->lGetChID(), poChannel->lGetChID());
        }
    }
    return true;
}

// Estimates the bytes from the ranges alone, as half the samples at 8 bytes for each kind: 1000
// samples with two kinds are 500 * 8 * 2 = 8000. The transform's rounding to a power of two and
// its padding are not part of it. Sources without valid data or range add nothing.
int64_t QVX_JobCalcFFT::llGetResultSize() const
{
    int64_t llBytes = 0;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSource->poGetFileChannel();
        if (!poFile || !(poFile->dwGetType() & (QVX_Channel::kTypeFileAI | QVX_Channel::kTypeAvFileAI)) ||
            !poFile->bIsDataValid() || !poFile->bIsJobRangeValid(lGetJobId()))
            continue;
        const int64_t llSamples =
            poFile->llGetJobEndSample(lGetJobId()) - poFile->llGetJobStartSample(lGetJobId()) + 1;
        llBytes += std::max<int64_t>(0, llSamples / 2) * 8;
    }
    return llBytes * iKindCount(m_dwResultKinds);
}
