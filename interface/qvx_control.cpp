// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_control.h"

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <chrono>

#include "settings/devices/qvx_channel.h"
#include "automation/qvx_errortexts.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_controlpeers.h"
#include "interface/qvx_interface.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "interface/qvx_jobhost.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/qvx_settings.h"

namespace {
// The engine's code for a driver older than the engine needs.
constexpr uint32_t kDriverTooOld = 8;
}  // namespace

// Connects the engine interface and the job control with the rest of the GUI, turns error codes
// into messages and imports data files. The constructor makes the connections: what the interface
// reports is either passed straight on as a signal of this object or handled in a slot first.
// Errors meet in slErrorOccurred, which shows the text from errorText, aborts a busy run and
// applies the channel masks again. Imports run through importFile, which hands its failures back
// as codes and announces new channels only after success.
QVX_Control::QVX_Control(QVX_Settings* poSettings, QVX_Interface* poInterface)
    : QObject(nullptr), m_poSettings(poSettings), m_poInterface(poInterface)
{
    // May be null, so later uses test the pointer first.
    m_poJobControl = QVX_JobHost::poGetInstance();
    // Queued: the job control also reports from the status thread, and a
    // start must not run inside the job control's own bookkeeping.
    if (m_poJobControl)
        m_poJobControl->oConnectAllJobsReady(
            this, [this](bool bReady) { slStartWhenJobsReady(bReady); }, Qt::QueuedConnection);

    // Both timers are children of the control and are deleted with it. This one gets no interval
    // here, so whoever starts it decides the delay.
    m_poRestartTimer = new QTimer(this);
    m_poRestartTimer->setSingleShot(true);
    connect(m_poRestartTimer, &QTimer::timeout, this, &QVX_Control::slRestartLoop);

    m_poBarChartRestartTimer = new QTimer(this);
    m_poBarChartRestartTimer->setSingleShot(true);
    // Starting a running QTimer begins its interval anew, so starts less than 250 ms apart end in
    // a single timeout.
    m_poBarChartRestartTimer->setInterval(250);
    connect(m_poBarChartRestartTimer, &QTimer::timeout, this, &QVX_Control::slRestartBarChartModeInternal);

    // Everything below needs the interface. Without one, the timers and the job connection above
    // are still in place.
    if (!m_poInterface)
        return;
    connect(this, &QVX_Control::sigHwSettingsChanged, m_poInterface, &QVX_Interface::slHwSettingsChanged);
    connect(m_poInterface, &QVX_Interface::sigStatusChanged, this, &QVX_Control::slSetStatus);
    connect(m_poInterface, &QVX_Interface::sigHardwareReady, this, &QVX_Control::slSetHardwareReady);
    connect(m_poInterface, &QVX_Interface::sigUpdateGuiElements, this, &QVX_Control::slUpdateGuiElements);
    // The slot has a one-argument and a two-argument form, so the address must name the one that
    // also takes the module.
    connect(m_poInterface, &QVX_Interface::sigErrorOccurred, this,
            qOverload<uint, uint>(&QVX_Control::slErrorOccurred));
    connect(m_poInterface, &QVX_Interface::sigSetHardwareBusy, this, &QVX_Control::slSetHardwareBusy);
    connect(m_poInterface, &QVX_Interface::sigLoopNextCycle, this, &QVX_Control::slLoopNextCycle);
    connect(m_poInterface, &QVX_Interface::sigNextRunStarted, this, &QVX_Control::sigNextRunStarted);
    connect(m_poInterface, &QVX_Interface::sigAdvQVXControlSettingsChanged, this,
            &QVX_Control::sigAdvQVXControlSettingsChanged);
    connect(m_poInterface, &QVX_Interface::sigUpdateGuiState, this, &QVX_Control::sigGUIStateChanged);
    // The interface hands its channels over as a Qt vector; the displays
    // take a standard one, valid while the receivers run.
    connect(m_poInterface, &QVX_Interface::sigAddChToDisplays, this, [this](QVector<QVX_Channel*>* pvoChannels) {
        std::vector<QVX_Channel*> voChannels;
        // A null list is passed on as an empty one, so receivers always get a valid pointer.
        if (pvoChannels)
            voChannels.assign(pvoChannels->begin(), pvoChannels->end());
        // The vector lives on this stack frame. A receiver connected as queued would get a
        // dangling pointer, and one that needs the channels later must copy them.
        Q_EMIT sigAddChToDisplays(&voChannels);
    });
    connect(m_poInterface, &QVX_Interface::sigUpdateFileToolBar, this, &QVX_Control::sigUpdateFileToolBar);
    connect(m_poInterface, &QVX_Interface::sigStartBarChartMode, this, &QVX_Control::slStartBarChartMode);
    connect(m_poInterface, &QVX_Interface::sigMultiPurposeChanged, this, &QVX_Control::slMultiPurposeChanged);
}

QVX_Control::~QVX_Control() = default;

void QVX_Control::vSetSteadyClock(SteadyClock oClock)
{
    // An empty function is allowed and makes llNowNs fall back to the system's steady clock.
    m_oClock = std::move(oClock);
}

int64_t QVX_Control::llNowNs() const
{
    if (m_oClock)
        return m_oClock();
    // The steady clock does not jump when the system time is set. Its start point is arbitrary, so
    // only differences between two readings mean anything.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int32_t QVX_Control::lSecondsSince(int64_t llStartNs) const
{
    // Integer division drops the fraction: 1,999,999,999 ns count as 1 second.
    return static_cast<int32_t>((llNowNs() - llStartNs) / 1000000000LL);
}

QString QVX_Control::sOutputTime() const
{
    // This is wall-clock time for reading, in the form "Mon 3 Feb 14:05:09"; elapsed times come
    // from llNowNs instead.
    return QDateTime::currentDateTime().toString(QStringLiteral("ddd d MMM hh:mm:ss"));
}

QString QVX_Control::fileErrorText(uint32_t dwErrorCode, const QString &sPath) const
{
    return errorText(dwErrorCode, 0) + QStringLiteral("\nFile: ") + QDir::toNativeSeparators(sPath);
}

QString QVX_Control::errorText(uint32_t dwErrorCode, uint32_t dwErrorModule) const
{
    QString sText;
    // The GUI's own table is asked first, and the engine only for codes it does not know. With no
    // interface, such a message has just the prefix and the code.
    const bool bGuiCode = bGetErrorText(dwErrorCode, sText);
    const bool bRich = dwErrorCode == kDriverTooOld;
    if (!bGuiCode) {
        const QString sEngine = m_poInterface ? m_poInterface->engineErrorText(dwErrorCode) : QString();
        sText = QStringLiteral("QVXEng: ") + sEngine;
    }
    // The driver hint makes the message rich text; the engine's and the
    // driver's own texts must then not be taken as markup.
    if (bRich)
        sText = sText.toHtmlEscaped();
    // The code is padded to eight lower-case hex digits, so 8 reads "(0x00000008)". Markup may be
    // added only from here on, because the escaping above would turn earlier tags into visible
    // text.
    sText += QStringLiteral(" (0x%1)").arg(dwErrorCode, 8, 16, QLatin1Char('0'));
    if (bRich) {
        const QString sUrl = m_poSettings ? m_poSettings->m_sDriverDownloadUrl.toHtmlEscaped() : QString();
        sText += QStringLiteral("<br><br>The latest Halvaro drivers can be downloaded from:<br>");
        // The single arg() call fills both places of %1, the link target and the visible text;
        // escaping keeps a quote or ampersand in the address from breaking the attribute.
        sText += QStringLiteral("<a href=\"%1\">%1</a>").arg(sUrl);
    }
    QString sModule;
    // An unknown module is no error: the message then simply goes without its heading.
    if (bGetModuleName(dwErrorModule, sModule)) {
        if (bRich)
            sModule = sModule.toHtmlEscaped();
        return QStringLiteral("Error in ") + sModule + QStringLiteral(":\n\n") + sText;
    }
    return sText;
}

void QVX_Control::slErrorOccurred(uint dwErrorCode, uint dwErrorModule)
{
    // The message goes out before the abort, so the cause is announced ahead of whatever the abort
    // itself reports.
    Q_EMIT sigShowErrorMessage(2, errorText(dwErrorCode, dwErrorModule));
    if (m_bHardwareBusy)
        slAbortHardware();
    vResetGeneratorButton();
    // A failing mask write reports here again; that report is shown, but it
    // must not start another re-application.
    if (!m_bClosing && !m_bReapplyingMasks) {
        m_bReapplyingMasks = true;
        slSetupChMasks();
        // Cleared only once the call has returned, so a report made from within it still finds the
        // flag set, while the next independent error applies the masks again.
        m_bReapplyingMasks = false;
    }
}

void QVX_Control::slErrorOccurred(uint dwErrorCode)
{
    // Module 0 stands for a report that names no module.
    slErrorOccurred(dwErrorCode, 0);
}

void QVX_Control::vReportInterface(uint32_t dwResult)
{
    // Callers can pass each interface result straight in, since 0 means success and reports
    // nothing.
    if (dwResult != 0)
        slErrorOccurred(dwResult, kModuleInterface);
}

void QVX_Control::vResetGeneratorButton()
{
    // Only a generator that is open follows: none is made for it.
    if (QVX_GeneratorButton* poButton = QVX_GeneratorButton::poGetRegistered())
        poButton->vResetStartButton();
}

void QVX_Control::slShowMessage(int lType, const QString& sTitle, const QString& sMessage)
{
    Q_EMIT sigShowMessage(lType, sTitle, sMessage);
}

void QVX_Control::slADispCursorPosChanged(int lDisplayId, int lDisplayType)
{
    Q_EMIT sigCursorChanged(lDisplayId, lDisplayType);
}

void QVX_Control::slADispNewCursorPos(int lDisplayId, int lDisplayType)
{
    Q_EMIT sigCursorUpdated(lDisplayId, lDisplayType);
}

void QVX_Control::slADispCutOffChanged(int lDisplayId, int lDisplayType)
{
    Q_EMIT sigCutOffUpdated(lDisplayId, lDisplayType);
}

void QVX_Control::slUpdateGuiElements(bool bInitSettings)
{
    // The five setup signals carry the same flag, and the general notice follows last. The channel
    // masks have their own signal, which is not sent here.
    Q_EMIT sigModeObjUpdated(bInitSettings);
    Q_EMIT sigClockObjUpdated(bInitSettings);
    Q_EMIT sigTrigObjUpdated(bInitSettings);
    Q_EMIT sigTimeObjUpdated(bInitSettings);
    Q_EMIT sigPulseGenObjUpdated(bInitSettings);
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_Control::slSetInterpolation(int lState)
{
    // The cast gives null when the entry is missing or not an integer setting. The factor is then
    // left alone, but the refresh below still runs.
    auto* poEntry =
        dynamic_cast<QVX_InternalSettingInt*>(m_poSettings->poGetInternalSetting(QVX_Settings::kIdInterpolationFactor));
    if (poEntry) {
        // The value is first limited to the range and then lowered to a multiple of the step: with
        // range 0 to 16 and step 4, 10 becomes 8 and 20 becomes 16. A step of 0 skips the
        // rounding, which would divide by zero.
        int32_t lValue = qBound(poEntry->lGetMin(), static_cast<int32_t>(lState), poEntry->lGetMax());
        if (poEntry->lGetStep() > 0)
            lValue -= lValue % poEntry->lGetStep();
        poEntry->vSetValue(lValue);
        if (m_poInterface)
            m_poInterface->writeEngineSetting(poEntry);
    }
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        if (poChannel->dwGetType() != QVX_Channel::kTypeFileAI)
            continue;
        QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel();
        // Only analog file channels over a time axis are touched, and their valid flag is written
        // back unchanged.
        if (poFile && poFile->lGetXAxisType() == QVX_FileChannel::kXAxisTime)
            poFile->vSetDataValid(poFile->bIsDataValid(), true);
    }
    Q_EMIT sigDataReady();
    if (m_poJobControl) {
        // Old results must lose their marks before the new calculations are requested below; in
        // the reverse order, marks set by the new round could be wiped.
        m_poJobControl->vSetLoopJobsDataNotValid();
        m_poJobControl->vSetAllRegisteredJobsReady(false);
    }
    Q_EMIT sigUpdatePreview();
    Q_EMIT sigUpdateCalculations();
}

uint32_t QVX_Control::importFile(QVX_File* poFile, bool bAsk, bool bReplace)
{
    // The path form hands its storage record over unchecked, so a null record is caught here.
    if (!poFile)
        return 0x1100000E;
    if (poFile->bIsOpen()) {
        QMessageBox::information(nullptr, tr("File already open"), tr("The file has already been opened in Quvex 6."),
                                 QMessageBox::Ok);
        // An open file counts as success: the user gets the notice, and no channels are imported
        // or announced again.
        return 0;
    }
    uint32_t dwResult = m_poInterface->openFile(poFile, 1);
    if (dwResult != 0)
        return dwResult;
    poFile->vSetImported(true);
    if (bReplace) {
        dwResult = m_poInterface->importFile(poFile, true, false, false, nullptr, nullptr);
    } else {
        // This first attempt neither replaces nor keeps channels. 0x1100000C means that channels
        // of the file exist already, 0 leads to the second call further down, and any other code
        // falls through to the common check.
        dwResult = m_poInterface->importFile(poFile, false, false, true, nullptr, nullptr);
        if (dwResult == 0x1100000C) {
            // Without bAsk, or with the keep-existing setting on, no question appears and the
            // existing channels stay, just as when the user answers No.
            const bool bQuestion = bAsk && !m_poSettings->m_bImportKeepExisting;
            if (bQuestion && QMessageBox::question(nullptr, m_poSettings->sGetProgramTitle(),
                                                   tr("Overwrite existing channels ?"),
                                                   QMessageBox::Yes | QMessageBox::No,
                                                   QMessageBox::NoButton) == QMessageBox::Yes) {
                std::vector<QVX_Channel*> voReplaced;
                dwResult = m_poInterface->importFile(poFile, true, false, true, &voReplaced, nullptr);
                // The list of replaced channels is local, so it is valid only while the receivers
                // run, and it is sent only when the replacement worked.
                if (dwResult == 0)
                    Q_EMIT sigChannelsToUpdate(&voReplaced);
            } else {
                dwResult = m_poInterface->importFile(poFile, false, true, true, nullptr, nullptr);
            }
        } else if (dwResult == 0) {
            dwResult = m_poInterface->importFile(poFile, false, true, true, nullptr, nullptr);
        }
    }
    // All import branches end here, so a failure in any of them leaves the displays and dialogs
    // unnotified.
    if (dwResult != 0)
        return dwResult;
    // Only the low three bits of the mode are compared: 0xC passes because 0xC & 0x7 is 4, while
    // 0x5 does not.
    if (m_poSettings->bGetViewerRequest() && (poFile->dwGetFileMode() & 0x7) == 4)
        Q_EMIT sigEnableInterpolation(true);
    if (m_poSettings->bGetAutoAddImportedSignalsToDisplay()) {
        // A vector of file channels does not convert to one of base pointers, so the pointers are
        // copied; the channels themselves are not.
        std::vector<QVX_Channel*> voChannels;
        for (QVX_FileChannel* poChannel : poFile->voGetChannels())
            voChannels.push_back(poChannel);
        Q_EMIT sigAddChToDisplays(&voChannels);
    }
    Q_EMIT sigUpdateDlgChannels();
    // Data-ready comes last, after the displays have been offered the new channels.
    Q_EMIT sigDataReady();
    return 0;
}

uint32_t QVX_Control::importQVXFile(const QString& sPath, bool bAsk, bool bReplace)
{
    return importFile(m_poSettings->poGetFileStorage(sPath, 1), bAsk, bReplace);
}

