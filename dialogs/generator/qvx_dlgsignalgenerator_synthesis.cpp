// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's synthesis: one sample rate and memory size for all
// generator cards, the output and generated channels' settings, and the
// waveform records handed to the data thread.
#include "dialogs/generator/qvx_dlgsignalgenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QVector>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_siggen.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Samples per base period: the start value of the variable-clock search
// stays below the first, the search itself ends at the second.
constexpr uint64_t kMaxStartSamples = 131071;
constexpr uint64_t kMaxPeriodSamples = 131072;
// The fixed-rate search: the longest base period and the largest memory.
constexpr double kMaxFixedPeriod = 524288.0;
constexpr int64_t kMaxFixedMemory = 1048575;

using Page = QVX_DlgSignalGeneratorWaveformSetup;

// A waveform record made with new, freed with its own type unless it is
// released to the data thread.
using RecordPtr = std::unique_ptr<void, void (*)(void*)>;
struct Record {
    uint32_t dwCode;
    RecordPtr poRecord;
};

template <class T>
Record oRecord(uint32_t dwCode, const T& stRecord)
{
    return Record{dwCode, RecordPtr(new T(stRecord), [](void* pv) { delete static_cast<T*>(pv); })};
}

// A channel without a waveform keeps its place in the file's channel order
// and gets zeros.
Record oNoRecord()
{
    return Record{0, RecordPtr(nullptr, [](void*) {})};
}

QVector<QVX_SignalGeneratorDataThread::Waveform> voRelease(std::vector<Record>& rvoRecords)
{
    QVector<QVX_SignalGeneratorDataThread::Waveform> vo;
    vo.reserve(static_cast<int>(rvoRecords.size()));
    for (Record& ro : rvoRecords)
        vo.append({ro.dwCode, ro.poRecord.release()});
    rvoRecords.clear();
    return vo;
}

int16_t nRaw(int64_t llValue)
{
    return static_cast<int16_t>(std::clamp<int64_t>(llValue, -32768, 32767));
}

// Samples per base period the variable-clock search starts from, and the
// frequency it aims at, for a clock of dRmin to dRmax.
void vStartValue(double dRmin, double dRmax, double dF, uint64_t& rn, double& rf)
{
    double dRate = dRmax;
    for (;;) {
        rf = dF;
        if (dRate / 1024.0 <= dF) {
            // A high frequency: fewer than 1024 samples per period.
            for (uint64_t n = 1016; n >= 8; n -= 8) {
                if (dRate / static_cast<double>(n) > dF) {
                    rn = n;
                    return;
                }
            }
            rn = 8;
            rf = dRate / 8.0;
            return;
        }
        // The largest n on the grid of 1024, then of 8, with a period
        // shorter than 1 / F.
        uint64_t n = 1024;
        while (n <= kMaxStartSamples && dRate / static_cast<double>(n + 1024) > dF)
            n += 1024;
        while (n <= kMaxStartSamples && dRate / static_cast<double>(n + 8) > dF)
            n += 8;
        if (n <= kMaxStartSamples) {
            rn = n;
            return;
        }
        // Too many samples for one period: look again at half the rate.
        dRate = std::floor(dRate / 2.0);
        if (dRmin > dRate) {
            rn = 1024;
            return;
        }
    }
}

}  // namespace

uint32_t QVX_DlgSignalGenerator::dwMultipleOf32(int n)
{
    if (n <= 0)
        return 0;
    int64_t llMultiple = n;
    for (int i = 0; i <= 100; ++i, llMultiple += n) {
        if (llMultiple % 32 == 0)
            return static_cast<uint32_t>(llMultiple);
    }
    return 0;
}

void QVX_DlgSignalGenerator::vSearchVariableClock(double dF, uint64_t& rqwRate, double& rdPeriod, int64_t& rllMem)
{
    const double dRmin = m_poMasterClk->dwMinIntClock;
    const double dRmax = static_cast<double>(m_poMasterClk->qwMaxIntClock);
    uint64_t n0 = 0;
    double f = dF;
    vStartValue(dRmin, dRmax, dF, n0, f);

    // Each candidate rate goes to the cards: the rate they really run at
    // decides how close the period comes.
    double dBestError = dF;
    double dBestRate = 0.0;
    uint64_t qwBestN = 0;
    uint32_t dwM = 0;
    for (uint64_t n = n0; n <= kMaxPeriodSamples; ++n) {
        const double x = static_cast<double>(n) * f;
        if (x < dRmin)
            continue;
        if (x > dRmax)
            break;
        m_poMasterClk->qwSampleRate = static_cast<uint64_t>(x);
        m_poMasterClk->bSetRateSelected = true;
        Q_EMIT sigHWSettingsChanged();
        const double e = m_poMasterClk->dGetSampleRate();
        const double dDeviation = f - e / static_cast<double>(n);
        const double dError = std::fabs(dDeviation);
        if (dError < dBestError) {
            const uint32_t dwMultiple = dwMultipleOf32(static_cast<int>(n));
            if (dwMultiple >= 1) {
                dBestError = dError;
                dBestRate = e;
                qwBestN = n;
                dwM = dwMultiple;
            }
        }
        if (dDeviation == 0.0)
            break;
    }
    rllMem = 8 * static_cast<int64_t>(dwM);
    rqwRate = dBestRate > 0.0 ? static_cast<uint64_t>(dBestRate) : 0;
    rdPeriod = static_cast<double>(qwBestN);
}

void QVX_DlgSignalGenerator::vSearchFixedRate(double dF, uint64_t& rqwRate, double& rdPeriod, int64_t& rllMem) const
{
    uint64_t qwRate = m_poMasterClk->qwMaxIntClock;
    double q = std::ceil(static_cast<double>(qwRate) / dF);
    while (q > kMaxFixedPeriod && qwRate > 0) {
        q = std::floor(q / 2.0);
        qwRate >>= 1;
    }
    rqwRate = qwRate;
    rdPeriod = static_cast<double>(qwRate) / dF;
    rllMem = 0;
    if (qwRate == 0)
        return;
    const int64_t llStep = m_poMem->dwMemStepsize;
    const int64_t llQ = static_cast<int64_t>(q);
    int64_t llMem = std::max<int64_t>(m_poMem->dwMinMem, llStep > 0 ? (llQ / llStep) * llStep : 0);
    if (llMem > kMaxFixedMemory)
        return;
    if (llStep == 0) {
        // Nothing to step through: the start value is the only candidate.
        rllMem = llMem;
        return;
    }
    // The first memory size holding whole base periods, else the one
    // closest above a whole number of them.
    double dBestFraction = 2.0;
    for (; llMem <= kMaxFixedMemory; llMem += llStep) {
        const double dPeriods = static_cast<double>(llMem) / rdPeriod;
        const double dFraction = dPeriods - std::floor(dPeriods);
        if (dFraction == 0.0) {
            rllMem = llMem;
            return;
        }
        if (dFraction < dBestFraction) {
            dBestFraction = dFraction;
            rllMem = llMem;
        }
    }
}

bool QVX_DlgSignalGenerator::bGenerateData()
{
    if (!m_poMasterClk || !m_poMem || !m_poMode || !m_poDataThread) {
        qWarning() << "Easy generator: no clock, memory or mode setting to generate for";
        return false;
    }
    if (m_poDataThread->isRunning() && m_poDataThread->bIsWorkRequested()) {
        // Its lists are the worker's while it works.
        qWarning() << "Easy generator: the data thread still works; nothing handed over";
        return false;
    }
    const double dF = m_poClkComboSpinBoxBase->dGetValue();
    const bool bDigitalBits = m_poCheckBoxEnableDigitalBits->isChecked();
    const QString sTooLowTitle = tr("Signal frequency too low");
    const QString sTooLowText = tr("A signal with the requested frequency could not be calculated.");
    // A base of 0 (a setup file without one) has no period to fill.
    if (!(dF > 0.0) || !std::isfinite(dF)) {
        vShowCritical(sTooLowTitle, sTooLowText);
        return false;
    }

    // The generator cards in use, and each of their outputs with its page
    // (page j belongs to the j-th output over the cards).
    struct Output {
        uint32_t dwCard;
        QVX_DevAOChannel* poChannel;
        const Page* poPage;
        int lPage;
    };
    std::vector<uint32_t> vdwCards;
    std::vector<Output> voOutputs;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poCard = m_poSettings->poGetDevice(i);
        if (!poCard || !poCard->bHasAnalogOutput())
            continue;
        vdwCards.push_back(i);
        for (QVX_DevAOChannel* poChannel : poCard->m_voAOChannels) {
            if (!poChannel)
                continue;
            const size_t j = voOutputs.size();
            voOutputs.push_back({i, poChannel, j < m_vpoPages.size() ? m_vpoPages[j] : nullptr, static_cast<int>(j)});
        }
    }

    // 1. The outputs follow their pages.
    for (const Output& ro : voOutputs)
        ro.poChannel->vSetEnabled(ro.poPage && ro.poPage->bIsEnabled());
    Q_EMIT sigHWSettingsChanged();

    // 2. Rate, samples per base period and memory.
    uint64_t qwRate = 0;
    double dPeriod = 0.0;
    int64_t llMem = 0;
    if (m_bVariableClock)
        vSearchVariableClock(dF, qwRate, dPeriod, llMem);
    else
        vSearchFixedRate(dF, qwRate, dPeriod, llMem);

    // 3. Checks; nothing below happens after a box.
    if (llMem > m_poMem->llMaxMem) {
        vShowCritical(tr("Not enough memory"),
                      tr("The calculated number of samples exceeds the available on-board memory."));
        return false;
    }
    if (llMem < static_cast<int64_t>(m_poMem->dwMinMem) || llMem <= 0 || !(dPeriod > 0.0) || qwRate == 0) {
        vShowCritical(sTooLowTitle, sTooLowText);
        return false;
    }

    // 4. The rate for the cards; N base periods fill the memory.
    m_poMasterClk->qwSampleRate = qwRate;
    m_poMasterClk->bSetRateSelected = true;
    const double N = static_cast<double>(llMem) / dPeriod;
    const double dRate = static_cast<double>(qwRate);

    std::vector<QVX_Channel*> vpoAnalog, vpoDigital;
    std::vector<Record> voAnalog, voDigital;
    std::vector<QVX_FileChannel*> vpoNew;
    auto vSetLength = [llMem, dRate](QVX_FileChannel* po, uint32_t dwCard, int32_t lIndex) {
        po->vSetCardIndex(dwCard);
        po->vSetIndexInFile(lIndex);
        po->vSetLen(llMem);
        po->vSetPostTrigger(llMem / 2);
        po->vSetPretrigger(static_cast<uint32_t>(llMem - llMem / 2));
        po->vSetSampleRate(dRate);
    };
    // The channel of that name when it is a plain data channel of the
    // kind, else a new one with a free name (added below).
    auto poChannelNamed = [this, &vpoNew](const QString& sName, bool bDigital) -> QVX_FileChannel* {
        QVX_Channel* poFound = m_poSettings->poGetChannelByName(sName);
        QVX_FileChannel* poFile = nullptr;
        if (poFound && !bDigital && poFound->poGetFileAIChannel() == poFound)
            poFile = poFound->poGetFileAIChannel();
        else if (poFound && bDigital && poFound->poGetFileDIChannel() == poFound)
            poFile = poFound->poGetFileDIChannel();
        if (poFile)
            return poFile;
        if (bDigital)
            poFile = new QVX_FileDIChannel(0);
        else
            poFile = new QVX_FileAIChannel(0);
        QString sFree = sName;
        m_poSettings->bMakeChannelNameUnique(sFree, true);
        poFile->vSetName(sFree);
        vpoNew.push_back(poFile);
        return poFile;
    };

    // 5. and 6. Per generator card: its outputs, then its digital bits.
    int32_t lAnalogIndex = 0;
    int32_t lBitIndex = 0;
    for (uint32_t i : vdwCards) {
        QVX_Device* poCard = m_poSettings->poGetDevice(i);
        int lEnabledOnCard = 0;
        for (const Output& ro : voOutputs)
            if (ro.dwCard == i && ro.poPage && ro.poPage->bIsEnabled())
                ++lEnabledOnCard;

        for (const Output& ro : voOutputs) {
            if (ro.dwCard != i)
                continue;
            QVX_DevAOChannel* ch = ro.poChannel;
            const Page* p = ro.poPage;
            if (!p || !p->bIsEnabled()) {
                vpoAnalog.push_back(nullptr);
                continue;
            }
            const int lWaveform = p->lGetWaveform();
            const bool bLevel = lWaveform == Page::kLevel;
            const int A = p->poSpinBoxAmplitude->value();
            const int L = p->poSpinBoxLevelLevel->value();
            const int lOffset = bLevel ? 0 : p->poSpinBoxOffset->value();
            const uint32_t dwFilter = static_cast<uint32_t>(std::max(0, p->poComboBoxFilter->currentIndex()));
            const uint32_t dwStop = static_cast<uint32_t>(p->lGetStopLevel());
            const uint32_t dwModes = ch->dwGetAvailEnableModes();
            auto vPartnerTakes = [&](QVX_DevAOChannel* poPartner) {
                poPartner->vSetDiff(true);
                if (bLevel) {
                    poPartner->vSetOutputRange(std::abs(L));
                    return;
                }
                poPartner->vSetOutputRange(A);
                poPartner->vSetOffset(p->poSpinBoxOffset->value());
                poPartner->vSetFilterIndex(dwFilter);
                poPartner->vSetStopLevel(dwStop);
            };
            switch (p->eGetOutputType()) {
            case OUTPUT_SINGLE_ENDED:
                ch->vSetSingleEnded(true);
                if (dwModes & 0x2)
                    ch->vSetEnableMode(2);
                break;
            case OUTPUT_SE_MINUS:
                ch->vSetSingleEnded(true);
                if (dwModes & 0x4)
                    ch->vSetEnableMode(4);
                break;
            case OUTPUT_DIFFERENTIAL:
                ch->vSetDiff(true);
                if (QVX_DevAOChannel* poPartner = ch->poGetPairedChannel())
                    vPartnerTakes(poPartner);
                if (dwModes & 0x8)
                    ch->vSetEnableMode(8);
                else if (dwModes & 0x2)
                    ch->vSetEnableMode(2);
                break;
            case OUTPUT_DOUBLE:
                ch->vSetDoubleOut(true);
                if (QVX_DevAOChannel* poPartner = ch->poGetPairedChannel())
                    vPartnerTakes(poPartner);
                if (dwModes & 0x2)
                    ch->vSetEnableMode(2);
                break;
            default:
                break;
            }
            ch->vSetStopLevel(dwStop);

            QVX_FileChannel* poFile =
                poChannelNamed(QStringLiteral("EasilyGenerated_%1").arg(ro.lPage, 2, 10, QLatin1Char('0')), false);
            vSetLength(poFile, i, lAnalogIndex++);
            int lWidth = ch->dwGetResolution() > 0 ? static_cast<int>(std::min(16u, ch->dwGetResolution())) : 16;
            if (lWidth == 16 && bDigitalBits && lEnabledOnCard > 0)
                lWidth = 16 - poCard->m_voDOChannels.size() / lEnabledOnCard;
            // The bits left for the data: at least one.
            lWidth = std::max(1, lWidth);
            const int64_t llPmax = int64_t{1} << (lWidth - 1);
            poFile->vSetResolution(static_cast<uint16_t>(lWidth));
            poFile->vSetMaxRawValue(static_cast<uint32_t>(llPmax));
            poFile->vSetEasyGenerator(true);
            vpoAnalog.push_back(poFile);

            ch->vSetFilterIndex(dwFilter);
            // k: the signal runs at F / k (1, 2, 4 or 8 for the offered fractions).
            const double dSignal = p->poClkComboSpinBox->dGetValue();
            const double dFraction = dSignal > 0.0 ? std::floor(dF / dSignal) : 1.0;
            const double dK = std::clamp(dFraction, 1.0, 1048576.0);
            // The output's smallest range carries small signals at a part
            // of the full scale; larger ones get a range of their own size.
            const int64_t a = bLevel ? std::abs(L) : A;
            const int64_t r0 = ch->lGetAmplitudeMin();
            int64_t llRange = a;
            int64_t P = llPmax;
            if (r0 > a) {
                llRange = r0;
                P = static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(llPmax) /
                                         static_cast<uint64_t>(r0));
            }
            ch->vSetOutputRange(static_cast<int32_t>(llRange));
            poFile->vSetRangeMin(static_cast<int32_t>(-llRange));
            poFile->vSetRangeMax(static_cast<int32_t>(llRange));
            poFile->vSetMinValue(-static_cast<double>(llRange) / 1000.0);
            poFile->vSetMaxValue(static_cast<double>(llRange) / 1000.0);
            poFile->vSetUserOffset(lOffset * 1000);

            const uint32_t dwPeriods = static_cast<uint32_t>(std::floor(N / dK));
            const double dPhase = p->poSliderPhaseShift->value() * kTwoPi / 360.0;
            const int16_t nHigh = nRaw(P - 1);
            const int16_t nLow = nRaw(-P);
            const uint8_t bInvert = p->poCheckBoxInvert->isChecked() ? 1 : 0;
            switch (lWaveform) {
            case Page::kSine:
            case Page::kSinc:
                voAnalog.push_back(oRecord(lWaveform == Page::kSine ? QVXE_GEN_SINE : QVXE_GEN_SINC,
                                           ST_QVXE_GENSINE{dwPeriods, dPhase, nHigh, nLow, bInvert}));
                break;
            case Page::kRect:
                voAnalog.push_back(oRecord(
                    QVXE_GEN_RECTANGLE,
                    ST_QVXE_GENRECT{dwPeriods, dPhase, static_cast<uint32_t>(p->poSpinBoxHighLevelRatioRect->value()),
                                    nHigh, nLow, static_cast<uint16_t>(p->poSpinBoxSamplesEdge->value()), bInvert}));
                break;
            case Page::kTriangle:
                voAnalog.push_back(oRecord(
                    QVXE_GEN_TRIANGLE,
                    ST_QVXE_GENTRIANGLE{dwPeriods, dPhase, static_cast<uint32_t>(p->poSpinBoxRisingTriangle->value()),
                                        nHigh, nLow, bInvert}));
                break;
            case Page::kSawtooth:
                voAnalog.push_back(oRecord(
                    QVXE_GEN_SAWTOOTH,
                    ST_QVXE_GENSAWTOOTH{dwPeriods, dPhase, nHigh, nLow,
                                        static_cast<uint8_t>(p->poComboBoxDirection->currentIndex() == 0 ? 1 : 0),
                                        bInvert}));
                break;
            case Page::kLevel:
                voAnalog.push_back(oRecord(QVXE_GEN_LEVEL, nRaw(L > 0 ? P - 1 : (L < 0 ? -P : 0))));
                break;
            default:
                voAnalog.push_back(oNoRecord());
                break;
            }
            ch->vSetOffset(lOffset);
        }

        // The card's digital outputs: square waves of F, F/2, F/4, ...
        // Bit channels are numbered over all cards, so that no channel
        // serves two outputs.
        double g = 1.0;
        for (QVX_DevDOChannel* poOut : poCard->m_voDOChannels) {
            if (!poOut)
                continue;
            poOut->vSetEnabled(bDigitalBits);
            if (!bDigitalBits)
                continue;
            const int32_t lBit = lBitIndex++;
            QVX_FileChannel* poFile =
                poChannelNamed(QStringLiteral("EasilyGenerated_Bit_%1").arg(lBit, 2, 10, QLatin1Char('0')), true);
            vSetLength(poFile, i, lBit);
            poFile->vSetResolution(1);
            poFile->vSetMaxRawValue(1);
            vpoDigital.push_back(poFile);
            uint32_t dwPeriods;
            if (N / g < 1.0) {
                dwPeriods = static_cast<uint32_t>(N);
                g = 2.0;
            } else {
                dwPeriods = static_cast<uint32_t>(std::floor(N / g));
                g *= 2.0;
            }
            voDigital.push_back(oRecord(QVXE_GEN_RECTANGLE, ST_QVXE_GENRECT{dwPeriods, 0.0, 50, 1, 0, 0, 0}));
        }

        // 7. The last generator card decides the data format.
        const uint32_t dwSeries = (poCard->m_dwTypeCode >> 16) & 0xFF;
        m_poDataThread->dwFileFlags = (dwSeries >= 7 && dwSeries <= 10) ? 2 : 0;
    }

    // New channels join the channel list once they are complete.
    for (QVX_FileChannel* po : vpoNew) {
        m_poSettings->vAddFileChannel(po);
        po->vSetDefaultColor();
    }

    // 8. The groups go to the thread in one piece: analog, then digital.
    if (!vpoAnalog.empty()) {
        m_poDataThread->roGetJobChannels().append(QVector<QVX_Channel*>(vpoAnalog.begin(), vpoAnalog.end()));
        m_poDataThread->vAddWaveforms(voRelease(voAnalog));
    }
    if (!vpoDigital.empty()) {
        m_poDataThread->roGetJobChannels().append(QVector<QVX_Channel*>(vpoDigital.begin(), vpoDigital.end()));
        m_poDataThread->vAddWaveforms(voRelease(voDigital));
    }
    m_vpoGeneratedChannels = vpoAnalog;
    m_vpoGeneratedChannels.insert(m_vpoGeneratedChannels.end(), vpoDigital.begin(), vpoDigital.end());

    m_poMode->dwMode = KRV_REP_STD_CONTINUOUS;
    Q_EMIT sigHWSettingsChanged();
    m_poMem->vSetMemSize(llMem);
    m_poMem->vSetLoops(0);
    Q_EMIT sigHWSettingsChanged();
    return true;
}
