// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "calculation/jobs/calcprocessdatadynparam.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_iconcache.h"

namespace {

// Derives the dynamic parameters of a spectrum in two passes over its bins. Pass 1 in
// dwProcessSamples looks for the strongest bin, unless the channel already names one, and stores
// it in the channel's job word. Pass 2 sorts bin energies into harmonic windows, noise and spurs.
// Once the bins seen equal the job's area, vComplete turns the sums into ratios, which
// dwCalcResult averages with earlier loops and publishes. Settings from the dialog change under
// the job lock or wait, packed in m_llPendingParameters, until vBeginRun.
QVX_JobCalcDynamicParameters::SettingsDialog& rfnDynParamDialog()
{
    static QVX_JobCalcDynamicParameters::SettingsDialog s_fnDialog;
    return s_fnDialog;
}

// Tells dAmplitude how to read a channel's stored magnitudes. The defaults, decibels relative to
// 1.0, apply when there is no channel.
struct SpectrumView
{
    bool bLinear = false;
    double dReference = 1.0;
};

SpectrumView oViewOf(QVX_FileChannel* poChannel)
{
    SpectrumView oView;
    if (!poChannel)
        return oView;
    // A lower real-range end of exactly -1 marks linear magnitudes.
    oView.bLinear = poChannel->dGetMinValue() == -1.0;
    // Without an analog channel object the reference stays 1.0.
    if (QVX_FileAIChannel* poAI = poChannel->poGetFileAIChannel())
        oView.dReference = poAI->dGetJobValue1();
    return oView;
}

// Brings both storage forms to one amplitude scale, so that squares can be summed. With reference
// 1.0, a stored -20 dB and a stored linear 0.1 both give 0.1.
inline double dAmplitude(const SpectrumView& roView, double dValue)
{
    return roView.bLinear ? roView.dReference * dValue : roView.dReference * std::pow(10.0, dValue / 20.0);
}

// Bin of the fundamental as kept in the channel's job word. 0 means "not known yet" to pass 1, but
// pass 2 takes it as a fundamental in bin 0. The step through uint32_t avoids sign extension to a
// huge 64-bit index.
uint64_t qwPeakIndex(QVX_FileChannel* poChannel)
{
    QVX_FileAIChannel* poAI = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    return poAI ? uint64_t(uint32_t(poAI->lGetJobWord())) : 0;
}

// The bins counted towards one harmonic, by absolute bin index; empty when
// llLow > llHigh.
struct HarmonicWindow
{
    int64_t llLow = 0;
    int64_t llHigh = -1;
    bool bSummed = false;  // ends below L: its sum enters THD
};

// The windows of harmonics 1 to N (N at most the array's size) and the end
// of the DC region (bins below it are DC). Each window reaches B bins to
// either side of its position, but ends halfway towards the neighbouring
// positions of the other harmonics and of DC: with a fundamental a few
// bins from DC or from its second harmonic, B bins on either side would
// count one tone's bins to the other as well (a clean sine then read its
// second harmonic at 0 dBc). A bin exactly halfway belongs to neither. A
// harmonic that folds onto a position taken by a lower one, or onto DC,
// has no window of its own: those bins cannot tell the two apart.
int64_t llGetWindows(uint64_t f, uint64_t L, int64_t B, uint32_t N, HarmonicWindow* paoWindows)
{
    int64_t allPos[QVX_JobCalcDynamicParameters::kMaxHarmonics];
    // One slot more than there are harmonics, for DC.
    int64_t allTaken[QVX_JobCalcDynamicParameters::kMaxHarmonics + 1];
    size_t nTaken = 0;
    // DC holds bin 0 unless the fundamental itself lies there.
    if (f != 0)
        allTaken[nTaken++] = 0;
    for (uint32_t n = 0; n < N; ++n)
    {
        allPos[n] = QVX_JobCalcDynamicParameters::dwGetHarmonicPos(n + 1, f, L);
        allTaken[nTaken++] = allPos[n];
    }
    // Sorted because std::unique drops only adjacent duplicates and the std::lower_bound below
    // needs ordered positions.
    std::sort(allTaken, allTaken + nTaken);
    const int64_t* const pBegin = allTaken;
    const int64_t* const pEnd = std::unique(allTaken, allTaken + nTaken);
    for (uint32_t n = 0; n < N; ++n)
    {
        const int64_t p = allPos[n];
        HarmonicWindow& roWindow = paoWindows[n];
        roWindow = HarmonicWindow();
        // The window stays empty here. With f = 100 and L = 400, harmonic 5 folds back to 300,
        // already held by harmonic 3, and harmonic 8 folds onto DC.
        if ((n > 0 && p == 0 && f != 0) || std::find(allPos, allPos + n, p) != allPos + n)
            continue;
        roWindow.llLow = std::max<int64_t>(p - B, 0);
        roWindow.llHigh = p + B;
        const int64_t* pAt = std::lower_bound(pBegin, pEnd, p);
        // With positions 4 and 10 and a large B, the upper window starts at 10 - (10 - 4 - 1) / 2
        // = 8 and the lower one ends at 4 + 2 = 6, which leaves bin 7 to neither.
        if (pAt != pBegin)
            roWindow.llLow = std::max(roWindow.llLow, p - (p - pAt[-1] - 1) / 2);
        if (pAt + 1 != pEnd)
            roWindow.llHigh = std::min(roWindow.llHigh, p + (pAt[1] - p - 1) / 2);
        // L is one past the last bin. With f = 100 and L = 400 harmonic 4 lands on 400 itself, so
        // its window runs past the channel and is not summed.
        roWindow.bSummed = uint64_t(roWindow.llHigh) < L;
    }
    // A fundamental in bin 0 claims those bins itself, so no DC region is left.
    if (f == 0)
        return 0;
    // With only DC taken, nothing shortens its region. Otherwise it ends halfway to the lowest
    // position: for B = 10 and a position of 6, min(9, 2) + 1 = 3, so bins 0 to 2 are DC, the
    // window at 6 starts at 4, and bin 3 counts as noise. B = 0 leaves no DC region.
    if (pEnd - pBegin < 2)
        return B;
    // The lowest position above DC is allTaken[1].
    return std::min<int64_t>(B - 1, (allTaken[1] - 1) / 2) + 1;
}
}  // namespace

QVX_JobCalcDynamicParameters::QVX_JobCalcDynamicParameters(const QString& sName, QVX_CalculationData* poCalcData,
                                                           int32_t lJobId, int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

QString QVX_JobCalcDynamicParameters::sGetName() const
{
    return tr("All Dynamic parameters");
}

QString QVX_JobCalcDynamicParameters::sGetShortName() const
{
    return QStringLiteral("All Dynamic parameters");
}

QString QVX_JobCalcDynamicParameters::sGetGroupName() const
{
    return tr("Dynamic parameters");
}

QIcon QVX_JobCalcDynamicParameters::oGetIcon() const
{
    // The one-value jobs built on this one show no icon of their own.
    if (metaObject() != &staticMetaObject)
        return QIcon();
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcdynparam.png"));
}

// Passes on the name only; the harmonic count and bin size start at their defaults until
// vSetupResultChannels or bLoadSettings sets them.
QVX_CalcJob* QVX_JobCalcDynamicParameters::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcDynamicParameters(sGetJobName(), nullptr, lJobId, 0);
}

// At least 1, because harmonic 1 is the fundamental that the ratios in vComplete divide by. The
// upper limit matches the fixed arrays in llGetWindows and dwProcessSamples.
void QVX_JobCalcDynamicParameters::vSetNumHarmonics(uint32_t dwNumber)
{
    m_dwNumHarmonics = std::clamp<uint32_t>(dwNumber, 1, kMaxHarmonics);
}

// 0 is allowed: a window is then the single bin at its position.
void QVX_JobCalcDynamicParameters::vSetBinSize(uint32_t dwSize)
{
    m_dwBinSize = std::min(dwSize, kMaxBinSize);
}

void QVX_JobCalcDynamicParameters::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnDynParamDialog() = std::move(fnDialog);
}

bool QVX_JobCalcDynamicParameters::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    // The dialog edits copies: a run in the loop may be reading the
    // fields, so they change under the job lock only.
    uint32_t dwHarmonics = m_dwNumHarmonics;
    uint32_t dwBinSize = m_dwBinSize;
    const SettingsDialog& rfnRun = rfnDynParamDialog();
    // Returns false without touching the settings when no dialog is installed or the dialog
    // reports false.
    if (!rfnRun || !rfnRun(this, poGroup, &dwHarmonics, &dwBinSize))
        return false;
    GuiJobLocker oLock(this);
    if (oLock.bIsLocked())
    {
        vSetNumHarmonics(dwHarmonics);
        vSetBinSize(dwBinSize);
    }
    else
    {
        // Taken over by the next run before it reads them.
        m_llPendingParameters = (int64_t(dwHarmonics) << 32) | dwBinSize;
    }
    return true;
}

void QVX_JobCalcDynamicParameters::vTakeSources(const std::vector<QVX_Channel*>* pvpoSources)
{
    // A run of the job may be reading the sources: they change under the
    // job lock, after the dialog (never during it).
    GuiJobLocker oLock(this);
    if (pvpoSources)
        vSetSourceChannels(*pvpoSources);
    // Lifts what vRequestStop has set; with the request still standing the job thread would go on
    // skipping this job.
    vSetStopRequest(false);
    vSetRecalculate(true);
}

void QVX_JobCalcDynamicParameters::vRequestStop()
{
    // The job thread skips a job with a stop request until it is lifted.
    vSetStopRequest(true);
    vAbort();
}

void QVX_JobCalcDynamicParameters::vBeginRun()
{
    // Fetching and clearing in one exchange means a pair stored by the dialog at the same moment
    // is either taken now or kept for the next run, not lost. -1 marks "nothing pending".
    const int64_t llPending = m_llPendingParameters.exchange(-1);
    if (llPending < 0)
        return;
    // The upper half holds the harmonic count, the lower half the bin size: 5 harmonics and bin
    // size 10 travel as 5 * 2^32 + 10 = 21474836490. The setters clamp both, so raw dialog values
    // may be stored.
    vSetNumHarmonics(uint32_t(llPending >> 32));
    vSetBinSize(uint32_t(llPending & 0xFFFFFFFF));
}

void QVX_JobCalcDynamicParameters::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t, int32_t)
{
    auto* poDyn = qobject_cast<QVX_JobCalcDynamicParameters*>(poTemplate);
    if (!poDyn || poDyn == this)
        return;
    // When the count shrinks, say from 8 to 5, the old count is noted per source so that
    // vPublishHarmonics removes the lines of all 8. This has to happen before m_dwNumHarmonics is
    // overwritten below.
    if (poDyn->m_dwNumHarmonics < m_dwNumHarmonics)
        for (QVX_Channel* poSource : m_vpoSources)
            if (poSource)
                m_mapLines[poSource->lGetChID()] = m_dwNumHarmonics;
    slSetLoop(poDyn->bIsLoopMode());
    slSetCalcArea(poDyn->lGetCalcArea());
    slSetDisplay(poDyn->lGetDisplayId(), poDyn->lGetDisplayType());
    slSetAvgLoops(poDyn->dwGetAvgLoops());
    m_dwNumHarmonics = poDyn->m_dwNumHarmonics;
    m_dwBinSize = poDyn->m_dwBinSize;
}

CalcProcessData* QVX_JobCalcDynamicParameters::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return new CalcProcessDataDynParam(poChannel, lJobId);
}

// Position of a harmonic after folding at the ends of the spectrum. For f = 300 and L = 1000,
// harmonic 3 stays at 900, harmonic 4 (1200, k = 1) comes back down to 2000 - 1200 = 800, and
// harmonic 7 (2100, k = 2) runs upwards again at 100. An exact odd multiple of L gives L itself,
// one past the last bin. A length of 0 returns the product unfolded.
uint32_t QVX_JobCalcDynamicParameters::dwGetHarmonicPos(uint32_t dwHarmonic, uint64_t qwFundamental,
                                                        uint64_t qwLength)
{
    const uint64_t h = uint64_t(dwHarmonic) * qwFundamental;
    const uint64_t k = qwLength ? h / qwLength : 0;
    if (k % 2 == 0)
        return uint32_t(h - k * qwLength);
    return uint32_t((k + 1) * qwLength - h);
}

uint32_t QVX_JobCalcDynamicParameters::dwProcessSamples(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataDynParam*>(poData);
    QVX_FileChannel* poChannel = poRecord->m_poChannel;
    // Both indices are inclusive, hence the + 1; an empty block gives 0 or less and is dropped.
    const int64_t llCount = int64_t(poRecord->m_lLastIndex) - poRecord->m_lFirstIndex + 1;
    if (!poChannel || llCount <= 0)
        return 0;
    const double* pdValues = poRecord->m_pdSamples ? poRecord->m_pdSamples + poRecord->m_lFirstIndex : nullptr;
    // s and e are the absolute first and last bin of this block; the windows and stored positions
    // all use this numbering, so they hold across blocks.
    const int64_t s = poRecord->m_llBlockStart + poRecord->m_lFirstIndex;
    const int64_t e = s + llCount - 1;
    const uint64_t L = uint64_t(std::max<int64_t>(0, poChannel->qwGetLen(false)));
    const uint64_t f = qwPeakIndex(poChannel);
    const int64_t B = int64_t(m_dwBinSize);
    // Counted before the check for missing values, so progress advances for them too. Such blocks
    // do not reach vComplete, and dwCalcResult then ends without values.
    m_llProcessedSamples += llCount;
    if (!pdValues)
        return 0;

    if (poRecord->m_lPass == 1)
    {
        // The fundamental is already known, so there is nothing to search for.
        if (f != 0)
            return 0;
        for (int64_t i = 0; i < llCount; ++i)
        {
            const double x = pdValues[i];
            // The strict comparison keeps the lowest bin among equal maxima.
            if (x > poRecord->dMaxValue)
            {
                poRecord->dMaxValue = x;
                poRecord->llMaxPos = s + i;
            }
            // A second maximum leaves out the first B bins. dwEndOfPass uses it when the area
            // stops short of the channel's end.
            if (s + i >= B && x > poRecord->dMaxValueNoDC)
            {
                poRecord->dMaxValueNoDC = x;
                poRecord->llMaxPosNoDC = s + i;
            }
        }
        // This block holds the channel's last bin, so the overall maximum is settled and goes into
        // the job word, where pass 2 reads it through qwPeakIndex. The flag keeps dwEndOfPass from
        // choosing again.
        if (uint64_t(e + 1) >= L)
        {
            poRecord->bPass1ReachedEnd = true;
            if (QVX_FileAIChannel* poAI = poChannel->poGetFileAIChannel())
                poAI->vSetJobWord(int32_t(poRecord->llMaxPos));
        }
        return 0;
    }

    const SpectrumView oView = oViewOf(poChannel);
    const int32_t lId = poChannel->lGetChID();
    // Gives vComplete a nonzero divisor for the spur ratios until the block with the fundamental
    // delivers the real level.
    if (!m_mapPeak.contains(lId))
        m_mapPeak.insert(lId, 1.0);
    // Just one block contains bin f. pdValues already starts at bin s, hence the index f - s.
    if (int64_t(f) >= s && int64_t(f) <= e)
        m_mapPeak[lId] = dAmplitude(oView, pdValues[int64_t(f) - s]);

    // Runs with the record's first block of pass 2 and clears the sums that the later blocks add
    // to.
    if (!poRecord->bPrepared)
    {
        poRecord->bPrepared = true;
        const uint32_t N = m_dwNumHarmonics;
        poRecord->vdHarmonicSums.assign(N, 0.0);
        poRecord->voHarmonics.assign(N, CalcProcessDataDynParam::Harmonic());
        poRecord->vbHarmonicDone.assign(N, false);
        // Room for B bins on either side of the fundamental and the bin itself: B = 3 needs 7
        // entries.
        poRecord->vdFundamentalWindow.assign(size_t(2 * B + 1), 0.0);
        poRecord->llFundamentalBin = 0;
        poRecord->dFundamentalLevel = 0.0;
        poRecord->dSNR = 0.0;
        poRecord->llSFDRinclPos = 0;
        poRecord->llSFDRexclPos = 0;
        // The lowest double lets the first eligible bin win, whatever its amplitude.
        poRecord->dSFDRincl = -DBL_MAX;
        poRecord->dSFDRexcl = -DBL_MAX;
        poRecord->bFinished = false;
        // A run stopped after pass 2 had begun never published: its count
        // must not carry into this one.
        m_mapSamplesSeen[lId] = 0;
    }

    // The record's own sizes hold for the whole run.
    const uint32_t N = uint32_t(std::min<size_t>(poRecord->vdHarmonicSums.size(), kMaxHarmonics));
    const int64_t llKept = int64_t(poRecord->vdFundamentalWindow.size());
    HarmonicWindow aoWindows[kMaxHarmonics];
    // Computed anew for each block from f, L, B and N alone, so a window that straddles a block
    // border has the same limits in both blocks and its partial sums add up.
    const int64_t llDCEnd = llGetWindows(f, L, B, N, aoWindows);
    const HarmonicWindow oFundamental = N ? aoWindows[0] : HarmonicWindow();
    const int64_t llWindowBase = int64_t(f) - B;  // index 0 of the kept window

    for (int64_t i = 0; i < llCount; ++i)
    {
        const int64_t b = s + i;
        const double A = dAmplitude(oView, pdValues[i]);
        const double A2 = A * A;
        bool bInHarmonic = false;
        for (uint32_t n = 0; n < N; ++n)
        {
            const HarmonicWindow& roWin = aoWindows[n];
            // An empty window, 0 to -1, is skipped here for any bin, since b is above -1.
            if (b < roWin.llLow || b > roWin.llHigh)
                continue;
            // Set before the bSummed test: bins of a window that runs past the channel's end add
            // nothing to THD but must still stay out of the noise.
            bInHarmonic = true;
            if (!roWin.bSummed)
                continue;
            poRecord->vdHarmonicSums[n] += A2;
            if (b == roWin.llHigh)
                poRecord->vbHarmonicDone[n] = true;
        }
        // The fundamental is barred from both spur searches. dSFDRincl may find a harmonic, while
        // dSFDRexcl and the noise sum skip the bins of all harmonic windows.
        const bool bInFundamental = b >= oFundamental.llLow && b <= oFundamental.llHigh;
        if (bInFundamental && b - llWindowBase < llKept)
            poRecord->vdFundamentalWindow[size_t(b - llWindowBase)] = A;
        // The first bin past DC is noise but not a spur.
        if (b > llDCEnd && !bInFundamental && A > poRecord->dSFDRincl)
        {
            poRecord->dSFDRincl = A;
            poRecord->llSFDRinclPos = b;
        }
        if (b >= llDCEnd && !bInHarmonic)
        {
            if (A > poRecord->dSFDRexcl)
            {
                poRecord->dSFDRexcl = A;
                poRecord->llSFDRexclPos = b;
            }
            // Until vComplete converts it, dSNR holds the summed noise energy, not decibels.
            poRecord->dSNR += A2;
        }
    }

    int64_t& rllSeen = m_mapSamplesSeen[lId];
    rllSeen += llCount;
    // Both ends of the area are inclusive. An area of 1000 bins in blocks of 400, 400 and 200
    // completes at the third block, in whatever order the blocks come. The test is for equality,
    // so a count left over from another run would miss it; that is why it is reset at the start of
    // pass 2 and in vEndPublish.
    const int64_t llLength = poChannel->llGetJobEndSample(lGetJobId()) - poChannel->llGetJobStartSample(lGetJobId()) + 1;
    if (rllSeen == llLength)
        vComplete(*poRecord, llLength, f);
    return 0;
}

// Turns the energies of pass 2 into the published figures. It overwrites vdHarmonicSums, dSNR and
// both SFDR fields in place, so it must run just once per set of sums.
void QVX_JobCalcDynamicParameters::vComplete(CalcProcessDataDynParam& roRecord, int64_t, uint64_t qwFundamental)
{
    QVX_FileChannel* poChannel = roRecord.m_poChannel;
    const SpectrumView oView = oViewOf(poChannel);
    const uint64_t L = uint64_t(std::max<int64_t>(0, poChannel->qwGetLen(false)));
    const int64_t B = int64_t(m_dwBinSize);
    const double P = m_mapPeak.value(poChannel->lGetChID(), 1.0);
    const size_t N = roRecord.vdHarmonicSums.size();
    roRecord.bFinished = true;
    roRecord.llFundamentalBin = int64_t(qwFundamental);

    // R(n); a window the area cut short counts with what it summed.
    std::vector<double> vdR(N, 0.0);
    for (size_t n = 0; n < N; ++n)
    {
        // The root of the window's energy is one amplitude for the whole tone, however many bins
        // it is spread over.
        vdR[n] = std::sqrt(roRecord.vdHarmonicSums[n]);
        roRecord.vdHarmonicSums[n] = vdR[n];
    }
    const double R1 = N ? vdR[0] : 0.0;
    HarmonicWindow aoWindows[kMaxHarmonics];
    // The limits are needed again only for bSummed, which tells which harmonics have a sum of
    // their own.
    llGetWindows(qwFundamental, L, B, uint32_t(std::min<size_t>(N, kMaxHarmonics)), aoWindows);
    double dD2 = 0.0;
    for (size_t n = 1; n < N && n < kMaxHarmonics; ++n)
    {
        const int64_t p = dwGetHarmonicPos(uint32_t(n + 1), qwFundamental, L);
        // Skips harmonics without a summed window, and zero sums, whose logarithm would be minus
        // infinity. They stay out of THD, and their entry is reset to its defaults.
        if (!aoWindows[n].bSummed || !(vdR[n] > 0.0))
        {
            roRecord.voHarmonics[n] = {};
            continue;
        }
        // Level relative to the fundamental: 0.01 against 1.0 gives -40 dBc.
        roRecord.voHarmonics[n] = {p, 20.0 * std::log10(vdR[n] / R1)};
        dD2 += vdR[n] * vdR[n];
    }
    // Index 0 is the fundamental, which is published on its own line from llFundamentalBin and
    // dFundamentalLevel.
    if (N)
        roRecord.voHarmonics[0] = {};

    // The fundamental's level from the energy of its window's bins above
    // 1 % of its peak: a window spreads one tone over several bins, whose
    // plain sum would count it two or three times.
    double dEnergy = 0.0;
    for (const double A : roRecord.vdFundamentalWindow)
        if (A > 0.01 * P)
            dEnergy += A * A;
    // For a window of 0.5, 1.0 and 0.5 the root of the energy is about 1.22, where the plain sum
    // would be 2.0. The channel's tone level factor then scales it.
    const double dLevel = std::sqrt(dEnergy) * poChannel->dGetToneLevelFactor();
    const double F = poChannel->dGetFullScaleFactor();
    // Percent of full scale; linear amplitudes carry a further factor of 1000. With F = 1, a
    // linear level of 1000 and a level of 1 from decibels both read 100 %.
    roRecord.dFundamentalLevel = oView.bLinear ? dLevel * 100.0 / (F * 1000.0) : dLevel * 100.0 / F;

    // THD keeps its sign, so a harmonic share of 1 % reads -40 dB, while SFDR, SNR and SINAD are
    // negated and read positive when the fundamental is the stronger side.
    roRecord.dTHD = 20.0 * std::log10(std::sqrt(dD2) / R1);
    // The spurs are single bins and are therefore compared with the single peak bin P, not with
    // R1, the sum over the fundamental's window.
    roRecord.dSFDRincl = -20.0 * std::log10(roRecord.dSFDRincl / P);
    roRecord.dSFDRexcl = -20.0 * std::log10(roRecord.dSFDRexcl / P);
    roRecord.dSNR = -20.0 * std::log10(std::sqrt(roRecord.dSNR) / R1);
    // Adds noise and distortion as powers; the exponents differ in sign because SNR is positive
    // and THD negative here. SNR 60 and THD -60 give about 57 dB. Needs both converted values from
    // the lines above.
    roRecord.dSINAD =
        -20.0 * std::log10(std::sqrt(std::pow(10.0, -roRecord.dSNR / 10.0) + std::pow(10.0, roRecord.dTHD / 10.0)));
    // The usual relation for an ideal converter, 6.02 dB per bit plus 1.76 dB: an SNR of 74 dB
    // gives 12 bits.
    roRecord.dENOBsnr = (roRecord.dSNR - 1.76) / 6.02;
    roRecord.dENOBsinad = (roRecord.dSINAD - 1.76) / 6.02;
}

uint32_t QVX_JobCalcDynamicParameters::dwEndOfPass(int32_t lPass, CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataDynParam*>(poData);
    QVX_FileChannel* poChannel = poRecord->m_poChannel;
    // Acts only after pass 1, and only while no fundamental is set. If no bin outside the first B
    // was found, the job word stays 0.
    if (lPass != 1 || !poChannel || poRecord->bPass1ReachedEnd || qwPeakIndex(poChannel) != 0)
        return 0;
    // The area ended before the channel did: its largest bin outside the
    // DC region serves as the fundamental.
    if (poRecord->llMaxPosNoDC >= 0)
        if (QVX_FileAIChannel* poAI = poChannel->poGetFileAIChannel())
            poAI->vSetJobWord(int32_t(poRecord->llMaxPosNoDC));
    return 0;
}

// Fills roWork with the plain mean over the finished loops in the history and the current one.
// Decibel values are averaged as they are: 60 and 62 dB give 61 dB.
void QVX_JobCalcDynamicParameters::vAverageLoops(const CalcProcessDataDynParam& roFinished,
                                                 CalcProcessDataDynParam& roWork)
{
    std::vector<const CalcProcessDataDynParam*> vpoAll;
    if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
        for (const CalcProcessData* poEarlier : *pdqHistory)
        {
            const auto* poDyn = static_cast<const CalcProcessDataDynParam*>(poEarlier);
            if (poDyn->bFinished)
                vpoAll.push_back(poDyn);
        }
    // Added unconditionally, so there is at least one record and the divisions below cannot hit
    // zero. Without a history the result is the current loop alone.
    vpoAll.push_back(&roFinished);
    const size_t nHarm = roFinished.voHarmonics.size();
    const int64_t llCount = int64_t(vpoAll.size());
    int64_t llBin = 0, llIncl = 0, llExcl = 0;
    double dLevel = 0, dSNR = 0, dTHD = 0, dIncl = 0, dExcl = 0, dSINAD = 0, dES = 0, dEN = 0;
    std::vector<int64_t> vllPos(nHarm, 0);
    std::vector<double> vdLevel(nHarm, 0.0);
    for (const CalcProcessDataDynParam* po : vpoAll)
    {
        llBin += po->llFundamentalBin;
        dLevel += po->dFundamentalLevel;
        dSNR += po->dSNR;
        dTHD += po->dTHD;
        llIncl += po->llSFDRinclPos;
        dIncl += po->dSFDRincl;
        llExcl += po->llSFDRexclPos;
        dExcl += po->dSFDRexcl;
        dSINAD += po->dSINAD;
        dES += po->dENOBsinad;
        dEN += po->dENOBsnr;
        // The second bound protects against history records made with a smaller harmonic count.
        for (size_t n = 1; n < nHarm && n < po->voHarmonics.size(); ++n)
        {
            vllPos[n] += po->voHarmonics[n].llPos;
            vdLevel[n] += po->voHarmonics[n].dLevel;
        }
    }
    const double d = double(llCount);
    // Positions use integer division, so bins 100 and 101 average to 100.
    roWork.llFundamentalBin = llBin / llCount;
    roWork.dFundamentalLevel = dLevel / d;
    roWork.dSNR = dSNR / d;
    roWork.dTHD = dTHD / d;
    roWork.llSFDRinclPos = llIncl / llCount;
    roWork.dSFDRincl = dIncl / d;
    roWork.llSFDRexclPos = llExcl / llCount;
    roWork.dSFDRexcl = dExcl / d;
    roWork.dSINAD = dSINAD / d;
    roWork.dENOBsinad = dES / d;
    roWork.dENOBsnr = dEN / d;
    roWork.voHarmonics.assign(nHarm, CalcProcessDataDynParam::Harmonic());
    for (size_t n = 1; n < nHarm; ++n)
        roWork.voHarmonics[n] = {vllPos[n] / llCount, vdLevel[n] / d};
    roWork.bFinished = true;
    vSetComplete(true);
}

void QVX_JobCalcDynamicParameters::vMakeWorkRecord(CalcProcessDataDynParam* poFinished,
                                                   CalcProcessDataDynParam& roWork)
{
    iFindSource(poFinished);
    vAverageLoops(*poFinished, roWork);
}

void QVX_JobCalcDynamicParameters::vPublishHarmonics(const QString& sHeading, CalcProcessDataDynParam& roWork,
                                                     QMap<int32_t, uint32_t>& rmapLines)
{
    vAddHeading(sGetLoopName(sHeading), &roWork);
    vAddValueAtPos(QStringLiteral("Fundamental\t"), &roWork, roWork.llFundamentalBin, QStringLiteral("%"), 0, 2,
                   roWork.dFundamentalLevel);
    const int32_t lId = roWork.m_poChannel->lGetChID();
    const uint32_t M = uint32_t(roWork.voHarmonics.size());
    const uint32_t Q = rmapLines.value(lId, 0);
    // Numbers get two digits once the count exceeds 9: harmonic 2 is "2. Harmonic" among 5 lines
    // but "02. Harmonic" among 12.
    auto sLine = [](uint32_t k, uint32_t dwCount) {
        const QString sNumber = dwCount > 9 ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) : QString::number(k);
        return sNumber + QStringLiteral(". Harmonic\t");
    };
    // The names depend on the count, so after a change all old lines are removed under their old
    // names, not just the surplus ones. Q is 0 before the first publication, and a count of 1 has
    // no harmonic lines.
    if (M != Q && Q > 1)
        for (uint32_t k = 2; k <= Q; ++k)
            vRemoveChildResult(sLine(k, Q), &roWork);
    // Harmonic k sits at index k - 1.
    for (uint32_t k = 2; k <= M; ++k)
        vAddValueAtPos(sLine(k, M), &roWork, roWork.voHarmonics[k - 1].llPos, QStringLiteral("dBc"), 0, 2,
                       roWork.voHarmonics[k - 1].dLevel);
    // Remembered so that the next publication can rebuild the names used now.
    rmapLines[lId] = M;
}

void QVX_JobCalcDynamicParameters::vPublish(CalcProcessDataDynParam& roWork)
{
    vPublishHarmonics(QStringLiteral("Dynamic parameters"), roWork, m_mapLines);
    const QString sDB = QStringLiteral("dB");
    const QString sBits = QStringLiteral("bit");
    vSetResultValue(QStringLiteral("THD:\t"), &roWork, sDB, true, 2, roWork.dTHD);
    vSetResultValue(QStringLiteral("SNR:\t"), &roWork, sDB, true, 2, roWork.dSNR);
    vSetResultValue(QStringLiteral("SINAD:\t"), &roWork, sDB, true, 2, roWork.dSINAD);
    // Effective bits: a count, never scaled to "mbit".
    vSetResultValue(QStringLiteral("ENOB (SINAD):\t"), &roWork, sBits, false, 2, roWork.dENOBsinad);
    vSetResultValue(QStringLiteral("ENOB (SNR):\t"), &roWork, sBits, false, 2, roWork.dENOBsnr);
    // Each SFDR figure is published with the bin of its spur, unlike the ratios above, which
    // belong to no single bin.
    vAddValueAtPos(QStringLiteral("SFDR excl:\t"), &roWork, roWork.llSFDRexclPos, sDB, 0, 2, roWork.dSFDRexcl);
    vAddValueAtPos(QStringLiteral("SFDR incl:\t"), &roWork, roWork.llSFDRinclPos, sDB, 0, 2, roWork.dSFDRincl);
}

// Clears the count of seen bins, so that the next run starts from 0 and can match the area length
// again.
void QVX_JobCalcDynamicParameters::vEndPublish(CalcProcessDataDynParam* poFinished)
{
    if (poFinished->m_poChannel)
        m_mapSamplesSeen[poFinished->m_poChannel->lGetChID()] = 0;
}

uint32_t QVX_JobCalcDynamicParameters::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataDynParam*>(poData);
    if (!poRecord->m_poChannel)
        return 0;
    if (!poRecord->bFinished)
    {
        // No complete pass 2 (no double values, or an empty area).
        vEndWithoutValues(poRecord);
        vEndPublish(poRecord);
        return 0;
    }
    // The averages go into a temporary record, so the finished one keeps the values of its own
    // loop.
    CalcProcessDataDynParam oWork(poRecord->m_poChannel, poRecord->m_lJobId);
    oWork.m_poValueInfo = poRecord->m_poValueInfo;
    vMakeWorkRecord(poRecord, oWork);
    vPublish(oWork);
    vStoreValueInfo(&oWork);
    vEndPublish(poRecord);
    return 0;
}

void QVX_JobCalcDynamicParameters::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("BinSize"), m_dwBinSize);
    rmapSettings.insert(QStringLiteral("NumberHarmonics"), m_dwNumHarmonics);
    QVX_CalcJob::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcDynamicParameters::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // Out-of-range numbers from a file are held to the dialog's limits: a
    // job without its fundamental could not finish.
    const auto itBin = rmapSettings.constFind(QStringLiteral("BinSize"));
    // A missing key leaves the current value. Reading as signed 64-bit before clamping turns -5
    // into 0; read as unsigned it would wrap to a huge number and end at the upper limit. Text
    // that is no number reads as 0, giving bin size 0 or, below, one harmonic.
    if (itBin != rmapSettings.cend())
        m_dwBinSize = uint32_t(std::clamp<qlonglong>(itBin.value().toLongLong(), 0, kMaxBinSize));
    const auto itHarm = rmapSettings.constFind(QStringLiteral("NumberHarmonics"));
    if (itHarm != rmapSettings.cend())
        m_dwNumHarmonics = uint32_t(std::clamp<qlonglong>(itHarm.value().toLongLong(), 1, kMaxHarmonics));
    return QVX_CalcJob::bLoadSettings(rmapSettings);
}
