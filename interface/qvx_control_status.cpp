// SPDX-License-Identifier: GPL-3.0-or-later
// Status reports of a run: status-bar texts, per-card fill sizes, transfer
// speeds, and the restart of a continuous run after a setup change.
#include "interface/qvx_control.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "settings/qvx_devaichannel.h"
#include "settings/qvx_device.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_statusthread.h"
#include "settings/qvx_unitvalue.h"

namespace {
// The status record carries this many per-card fill-size entries.
constexpr uint32_t kMaxDetailedCards = 16;
// Unit id of sample counts for the value-with-unit texts.
constexpr uint32_t kUnitSamples = 16;
// The engine's error code whose text is the driver's last error.
constexpr uint32_t kDriverLastError = 0x1000A;

// The bytes per sample of every card that has a channel mask: the sum of
// fnBytes(card, mask). A digital card's enabled lines count as whole
// bytes, by eight.
template <class Fn>
uint32_t dwSumOverCards(const QVX_Settings& oSettings, Fn fnBytes)
{
    uint32_t dwBytes = 0;
    for (uint32_t i = 0; i < oSettings.dwGetDeviceCount(); ++i) {
        const QVX_Device* poDevice = oSettings.poGetDevice(i);
        const QVX_SettingChMask* poMask = oSettings.poGetChMaskSetting(i);
        if (!poDevice || !poMask)
            continue;
        dwBytes += poDevice->bIsDigitalCard() ? poMask->dwGetNumDIEnabled() / 8 : fnBytes(*poDevice, *poMask);
    }
    return dwBytes;
}

// The enabled analog inputs of a card at the resolution of its first one
// (16 bits when it has none), in whole bytes each.
uint32_t dwAnalogInputBytes(const QVX_Device& oDevice, const QVX_SettingChMask& oMask)
{
    const QVX_DevAIChannel* poFirst = oDevice.poGetAIChannel(0);
    const uint32_t dwBits = poFirst ? poFirst->dwGetResolution() : 16;
    return oMask.dwGetNumAIEnabled() * ((dwBits + 7) / 8);
}

QString sFixed(double dValue)
{
    return QString::number(dValue, 'f', 3);
}
}  // namespace

QString QVX_Control::sFormatElapsedTime(int32_t lSeconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(lSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(lSeconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(lSeconds % 60, 2, 10, QLatin1Char('0'));
}

double QVX_Control::dGetTransferSpeed(uint32_t dwBytesPerSample, int64_t llSamples, int32_t lMilliseconds,
                                      QString& sUnit)
{
    sUnit = QStringLiteral("B/s");
    if (lMilliseconds <= 0)
        return 0.0;
    double dSpeed = static_cast<double>(dwBytesPerSample) * 1000.0 * static_cast<double>(llSamples) /
                    static_cast<double>(lMilliseconds);
    if (dSpeed >= 1024.0) {
        dSpeed /= 1024.0;
        sUnit = QStringLiteral("kB/s");
        if (dSpeed >= 1024.0) {
            dSpeed /= 1024.0;
            if (dSpeed >= 1024.0) {
                dSpeed /= 1024.0;
                sUnit = QStringLiteral("GB/s");
            } else {
                sUnit = QStringLiteral("MB/s");
            }
        }
    }
    return dSpeed;
}

uint32_t QVX_Control::dwInputBytesPerSample() const
{
    return dwSumOverCards(*m_poSettings, [](const QVX_Device& oDevice, const QVX_SettingChMask& oMask) {
        return oDevice.bIsType9010() ? 0u : dwAnalogInputBytes(oDevice, oMask);
    });
}

uint32_t QVX_Control::dwTransferBytesPerSample() const
{
    // Output resolutions are not part of the card's channel records; the
    // converters of every output card take 16-bit words.
    constexpr uint32_t kOutputBits = 16;
    return dwSumOverCards(*m_poSettings, [](const QVX_Device& oDevice, const QVX_SettingChMask& oMask) {
        if (oDevice.bIsFamily72())
            return oMask.dwGetNumDOEnabled() / 8;
        if (oDevice.bHasAnalogOutput())
            return oMask.dwGetNumAOEnabled() * ((kOutputBits + 7) / 8);
        return dwAnalogInputBytes(oDevice, oMask);
    });
}

int32_t QVX_Control::lSpeedTimerMs() const
{
    if (m_llSpeedTimerNs < 0)
        return 0;
    return static_cast<int32_t>((llNowNs() - m_llSpeedTimerNs) / 1000000LL);
}

void QVX_Control::vRestartSpeedTimer()
{
    m_llSpeedTimerNs = llNowNs();
}

QString QVX_Control::sSpeedParts(uint32_t dwBytes, int64_t llTransferred)
{
    QString sUnit;
    QString sText = QStringLiteral("\t") + tr("Transfer speed: ");
    const double dSpeed = dGetTransferSpeed(dwBytes, llTransferred - m_llLastTransfSamples, lSpeedTimerMs(), sUnit);
    sText += sFixed(dSpeed) + sUnit;
    if (m_llFirstSpeedNs != 0) {
        // Whole milliseconds since the first sample: 0 right after it, and
        // a speed over no time is no speed at all.
        const int64_t llMs = (llNowNs() - m_llFirstSpeedNs) / 1000000LL;
        if (llMs > 0) {
            const double dAverage = dGetTransferSpeed(dwBytes, llTransferred, static_cast<int32_t>(llMs), sUnit);
            sText += QStringLiteral("\t") + tr("Average transfer speed: ") + sFixed(dAverage) + sUnit;
        }
    } else {
        m_llFirstSpeedNs = llNowNs();
    }
    return sText;
}

QString QVX_Control::sGetTransferSpeedText(int64_t llTransferred)
{
    return sSpeedParts(dwTransferBytesPerSample(), llTransferred);
}

void QVX_Control::vEmitDetailedStatus(const uint* adwHWFillSizes, const uint* adwSWFillSizes)
{
    if (!adwHWFillSizes || !adwSWFillSizes)
        return;
    const uint32_t dwCards = qMin(m_poSettings->dwGetDeviceCount(), kMaxDetailedCards);
    for (uint32_t i = 0; i < dwCards; ++i)
        Q_EMIT sigSetDetailedStatus(i, adwHWFillSizes[i], adwSWFillSizes[i]);
}

void QVX_Control::vSetStatusThreadRestartLoop()
{
    if (!m_poInterface || !m_poInterface->poGetControl())
        return;
    if (QVX_StatusThread* poThread = m_poInterface->poGetControl()->poGetStatusThread())
        poThread->vSetRestartLoop(true);
}

void QVX_Control::slSetStatus(int lStatus, qlonglong lTransfDonePerc, uint dwHWFillSize, uint dwSWFillSize,
                              const uint* adwHWFillSizes, const uint* adwSWFillSizes)
{
    m_lCurrentStatus = lStatus;

    double dCount = static_cast<double>(lTransfDonePerc);
    QString sUnit = QStringLiteral("Samples");
    if (dCount >= 1024.0) {
        dCount /= 1024.0;
        sUnit = QStringLiteral("KiS");
        if (dCount >= 1024.0) {
            dCount /= 1024.0;
            sUnit = QStringLiteral("MiS");
            if (dCount >= 1024.0) {
                dCount /= 1024.0;
                sUnit = QStringLiteral("GiS");
            }
        }
    }
    const QString sCount = sFixed(dCount) + QLatin1Char(' ') + sUnit;
    const QString sHW = QString::number(dwHWFillSize / 10) + QStringLiteral(" %");
    const QString sSW = QString::number(dwSWFillSize / 10) + QStringLiteral(" %");
    auto sElapsed = [this]() { return sFormatElapsedTime(lSecondsSince(m_llRunStartNs)); };

    switch (lStatus) {
    case 1:
        if (m_bRestartPending)
            m_poRestartTimer->start(500);
        else
            vShowStatus(tr("Ready"));
        break;
    case 2:
        vShowStatus(tr("Fill Pretrigger ..."));
        break;
    case 4: {
        QString sText = tr("Wait for trigger ...");
        if (m_llWaitTriggerNs == 0) {
            m_llWaitTriggerNs = llNowNs();
        } else {
            const int32_t lSeconds = lSecondsSince(m_llWaitTriggerNs);
            if (lSeconds > 2)
                sText += QStringLiteral(" (") + sFormatElapsedTime(lSeconds) + QLatin1Char(')');
        }
        vShowStatus(sText);
        break;
    }
    case 8: {
        if (m_poSettings->m_bBarChartMode) {
            vShowStatus(tr("Channel Input Preview mode active"));
            break;
        }
        QString sText = tr("Acquisition ..... ") + sCount;
        if (m_bFifoRun) {
            sText += QStringLiteral(" (") + sElapsed() + QLatin1Char(')');
            sText += QStringLiteral("\t") + tr("Hardware fillsize: ") + sHW;
            sText += QStringLiteral("\t") + tr("Software fillsize: ") + sSW;
            if (lSpeedTimerMs() != 0) {
                sText += sSpeedParts(dwInputBytesPerSample(), lTransfDonePerc);
                m_llLastTransfSamples = lTransfDonePerc;
                vRestartSpeedTimer();
            }
        }
        vShowStatus(sText);
        vEmitDetailedStatus(adwHWFillSizes, adwSWFillSizes);
        break;
    }
    case 16: {
        QString sText = tr("Transfer data ... ") + sCount;
        // Without a clock rate there are no seconds to show.
        const QVX_SettingClk* poClock = m_poSettings->poGetMasterClkSetting();
        const double dRate = poClock ? poClock->dGetSampleRate() : 0.0;
        if (dRate != 0.0)
            sText += QStringLiteral(" (") + sFixed(static_cast<double>(lTransfDonePerc) / dRate) +
                     QStringLiteral(" s)");
        if (m_bFifoRun) {
            sText += QStringLiteral(" (") + sElapsed() + QLatin1Char(')');
            sText += QStringLiteral("\t") + tr("Hardware fillsize: ") + sHW;
            sText += QStringLiteral("\t") + tr("Software fillsize: ") + sSW;
            if (lSpeedTimerMs() != 0) {
                sText += sGetTransferSpeedText(lTransfDonePerc);
                m_llLastTransfSamples = lTransfDonePerc;
                vRestartSpeedTimer();
            }
        }
        vShowStatus(sText);
        vEmitDetailedStatus(adwHWFillSizes, adwSWFillSizes);
        break;
    }
    case 32:
        vShowStatus(tr("Replay ... ") + sCount + QStringLiteral("\t") + tr("Hardware fillsize: ") + sHW +
                    QStringLiteral("\t") + tr("Software fillsize: ") + sSW);
        vEmitDetailedStatus(adwHWFillSizes, adwSWFillSizes);
        break;
    case 64:
        if (m_bAcquisitionRun) {
            QString sText = tr("Overrun! Retrieving remaining samples ... ") + sCount +
                            QStringLiteral(" transferred") + QStringLiteral(" (") + sElapsed() + QLatin1Char(')') +
                            QStringLiteral("\t") + tr("Hardware fillsize: ") + sHW;
            if (lSpeedTimerMs() != 0) {
                sText += sGetTransferSpeedText(lTransfDonePerc);
                m_llLastTransfSamples = lTransfDonePerc;
                vRestartSpeedTimer();
            }
            vShowStatus(sText);
            if (m_poSettings->lGetGUIState() == 8) {
                Q_EMIT sigSetOutputText(sOutputTime() + QStringLiteral(" => Overrun!"));
                m_poSettings->vSetGUIState(9);
                Q_EMIT sigGUIStateChanged();
            }
        } else if (m_bReplayRun) {
            Q_EMIT sigSetOutputText(sOutputTime() + QStringLiteral(" => Overrun!"));
            vShowStatus(tr("Underrun! ") + sCount + QStringLiteral(" transferred"));
        }
        vEmitDetailedStatus(adwHWFillSizes, adwSWFillSizes);
        break;
    case 128: {
        m_llWaitTriggerNs = 0;
        if (m_bRestartPending) {
            vSetStatusThreadRestartLoop();
            m_poRestartTimer->start(500);
            break;
        }
        if (m_poRestartTimer->isActive())
            vSetStatusThreadRestartLoop();
        const QVX_UnitValue oCount(kUnitSamples, 3, static_cast<double>(lTransfDonePerc));
        vShowStatus(tr("Finished ........ ") + oCount.sGetDisplayText() + QStringLiteral(" (") + sElapsed() +
                    QLatin1Char(')') + tr(" transferred"));
        if (m_poSettings->m_bLoopMode)
            Q_EMIT sigUpdateRunIndicator();
        // A run aborted for the close reports its last cycle once more; the
        // cards may be closed by then, and an error box shown now would keep
        // the program from ending. Nothing is read for a program that goes.
        if (m_bAcquisitionRun && !m_bClosing) {
            readRunResults();
            Q_EMIT sigDataReady();
        }
        break;
    }
    case 256:
        slStopHardware();
        vShowStatus(tr("No space left on disk drive!"));
        QMessageBox::critical(QApplication::activeWindow(), tr("Out of disk space!"),
                              tr("No space left on disk drive. Card stopped."), QMessageBox::Ok);
        break;
    case 512: {
        slStopHardware();
        vShowStatus(tr("A driver error occured!"));
        slAbortHardware();
        const QString sDriver = m_poInterface ? m_poInterface->engineErrorText(kDriverLastError) : QString();
        QMessageBox::critical(
            QApplication::activeWindow(), tr("Driver error!"),
            tr("Driver reported an error. See driver error log for information. Card stopped.\nError text: ") +
                sDriver,
            QMessageBox::Ok);
        break;
    }
    case 1024:
        Q_EMIT sigSetOutputText(sOutputTime() + QStringLiteral(" => Overrun no data!"));
        slStopHardware();
        vShowStatus(tr("Overrun! ........ ") + sCount + tr(" transferred"));
        if (m_bAcquisitionRun) {
            readRunResults();
            Q_EMIT sigDataReady();
        }
        break;
    case 2048:
        m_llWaitTriggerNs = 0;
        vShowStatus(tr("Aborted"));
        if (m_bRestartPending) {
            vSetStatusThreadRestartLoop();
            m_poRestartTimer->start(500);
        } else if (m_poRestartTimer->isActive()) {
            vSetStatusThreadRestartLoop();
        }
        break;
    case 4096:
        slStopHardware();
        vShowStatus(tr("An engine error occured!"));
        slAbortHardware();
        QMessageBox::critical(QApplication::activeWindow(), tr("Engine error!"),
                              tr("Engine reported an error. Card stopped."), QMessageBox::Ok);
        break;
    default:
        break;
    }
}
