// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/preview/qvx_previewdisplay.h"

#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/control/qvx_displaycontrol.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_tsanannotate.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "displays/preview/qvx_previewdisplayscreen.h"
#include "displays/preview/qvx_previewdisplaythread.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QVX_PreviewDisplay::QVX_PreviewDisplay(QVX_Settings *poSettings, QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags), m_sOwnTitle(tr("Preview")), m_poSettings(poSettings), m_poTitleParent(poParent)
{
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(1, 1, 1, 1);
    m_poScreen = new QVX_PreviewDisplayScreen(this);
    poLayout->addWidget(m_poScreen);
    auto *poRow = new QHBoxLayout();
    poRow->setContentsMargins(1, 1, 1, 1);
    m_poAbort = new QPushButton(tr("Abort"), this);
    m_poAbort->setMaximumHeight(18);
    m_poProgress = new QProgressBar(this);
    m_poProgress->setFixedHeight(10);
    m_poProgress->setRange(0, 100);
    poRow->addWidget(m_poAbort);
    poRow->addWidget(m_poProgress);
    poLayout->addLayout(poRow);
    slSetProgressHidden(true);

    m_poThread = new QVX_PreviewDisplayThread();
    if (poSettings)
        m_poThread->vSetEngine(static_cast<QVXE_HANDLE>(poSettings->poGetEngine()));
    m_poControl = new QVX_PreviewDisplayControl(poSettings, m_poScreen, m_poThread, this);
    connect(m_poScreen, &QVX_PreviewDisplayScreen::sigSetDisplaySettings, this,
            qOverload<QVX_DisplaySettings>(&QVX_PreviewDisplay::slSetDisplaySettings));
    connect(m_poScreen, &QVX_PreviewDisplayScreen::sigMovePreviewArea, this, &QVX_PreviewDisplay::slMovePreviewArea);
    connect(m_poThread, &QVX_PreviewDisplayThread::sigSetPreviewProgress, this,
            &QVX_PreviewDisplay::slSetPreviewProgress, Qt::QueuedConnection);
    connect(m_poControl, &QVX_PreviewDisplayControl::sigNoPreviewDataAvailable, this,
            &QVX_PreviewDisplay::slNoPreviewDataAvailable);
    connect(m_poControl, &QVX_PreviewDisplayControl::sigErrorOccurred, this, &QVX_PreviewDisplay::slErrorOccurred);
    connect(m_poAbort, &QPushButton::clicked, this, &QVX_PreviewDisplay::slAbortPreview);
    setMinimumHeight(50);
    setMaximumHeight(150);
}

QVX_PreviewDisplay::~QVX_PreviewDisplay()
{
    delete m_poControl;
    m_poControl = nullptr;
    // A pass may be waiting for channel data that never come.
    m_poThread->vRequestAbort();
    m_poThread->quitThread();
    m_poThread->wait();
    delete m_poThread;
}

void QVX_PreviewDisplay::setEngineHandle(void *poEngine)
{
    m_poThread->vSetEngine(static_cast<QVXE_HANDLE>(poEngine));
}

bool QVX_PreviewDisplay::bIsDataThreadBusy() const
{
    return m_poControl && m_poControl->bIsBusy();
}

bool QVX_PreviewDisplay::bIsSettled() const
{
    return !m_poControl || m_poControl->bIsSettled();
}

int QVX_PreviewDisplay::lGetComputationCount() const
{
    return m_poControl ? m_poControl->lGetComputationCount() : 0;
}

bool QVX_PreviewDisplay::bIsProgressShown() const
{
    return !m_poProgress->isHidden();
}

QSize QVX_PreviewDisplay::sizeHint() const
{
    return QSize(400, 100);
}

QVX_BaseDisplay *QVX_PreviewDisplay::poGetSourceDisplay() const
{
    return m_poSource.data();
}

QColor QVX_PreviewDisplay::oGetCursorColor(int lCursor) const
{
    return lCursor == 0 || lCursor == 1 ? m_aoCursorColor[lCursor] : QColor();
}

QPointF QVX_PreviewDisplay::oGetCursorPosition(int lCursor) const
{
    return lCursor == 0 || lCursor == 1 ? m_aoCursorPos[lCursor] : QPointF();
}

void QVX_PreviewDisplay::setSourceDisplay(QVX_DataRequestSettings *poRequest, QVX_DisplaySettings *poVisibleArea)
{
    if (!poRequest)
        return;
    if (poRequest->bIsDeviceChannelView()) {
        slClearScreen();
        return;
    }
    QVX_BaseDisplay *poOwner = qobject_cast<QVX_BaseDisplay *>(poRequest->poGetOwner());
    if (!poOwner) {
        for (QVX_BaseDisplay *poDisplay : QVX_DisplayControl::poGetInstance()->getDisplayList(255)) {
            if (poDisplay && poDisplay->getDataRequest() == poRequest) {
                poOwner = poDisplay;
                break;
            }
        }
    }
    m_poSource = poOwner;
    m_poRequest = poRequest;
    m_poVisibleArea = poVisibleArea;
    disconnect(m_oSourceGone);
    if (poOwner) {
        // Made anew for every source, so it only ever hears the current one.
        // Heard before the display deletes its request: the worker must be
        // off the request by then.
        m_oSourceGone = connect(poOwner, &QVX_BaseDisplay::sigRequestEnding, this, [this] { vForgetSource(); });
        slUpdateDisplayTitle(poOwner->windowTitle());
        vCopyIgnoreTimestamps();
    }
    // A preview that was only switched off for want of a source follows the
    // new one; one the acquisition control switched off stays off.
    if (m_bDisabledByDetach) {
        m_bDisabledByDetach = false;
        m_bEnabled = true;
        m_poControl->setEnabled(true);
    }
    m_poControl->setVisibleArea(poVisibleArea);
    m_poControl->setRequest(poRequest);
}

void QVX_PreviewDisplay::detachSource()
{
    disconnect(m_oSourceGone);
    m_poSource = nullptr;
    m_poRequest = nullptr;
    m_poVisibleArea = nullptr;
    m_sSourceTitle.clear();
    if (m_bEnabled)
        m_bDisabledByDetach = true;
    m_bEnabled = false;
    m_poControl->setRequest(nullptr);
    m_poControl->setEnabled(false);
}

void QVX_PreviewDisplay::slSetVisible(bool bVisible)
{
    m_bVisible = bVisible;
    m_poControl->setVisible(bVisible);
    if (bVisible)
        m_poControl->refresh();
}

void QVX_PreviewDisplay::slAbortPreview()
{
    m_poControl->abortPreview();
}

void QVX_PreviewDisplay::slSetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    m_bDisabledByDetach = false;
    m_poControl->setEnabled(bEnabled);
}

void QVX_PreviewDisplay::slUpdate()
{
    if (m_poRequest && m_poSource) {
        vCopyIgnoreTimestamps();
        m_poControl->startPreview();
    }
    m_poControl->releaseJobIfIdle();
}

void QVX_PreviewDisplay::slClearScreen()
{
    m_poScreen->clearData();
}

void QVX_PreviewDisplay::slGetData(QVX_BaseDisplay *poDisplay)
{
    if (poDisplay && poDisplay == m_poSource)
        m_poControl->startPreview();
}

void QVX_PreviewDisplay::slUpdate(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != m_poSource)
        return;
    vCopyIgnoreTimestamps();
    m_poControl->refresh();
}

void QVX_PreviewDisplay::slDisplayClose(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != m_poSource)
        return;
    vForgetSource();
}

void QVX_PreviewDisplay::vForgetSource()
{
    disconnect(m_oSourceGone);
    m_poSource = nullptr;
    m_poRequest = nullptr;
    m_poVisibleArea = nullptr;
    m_sSourceTitle.clear();
    m_poControl->setVisibleArea(nullptr);
    m_poControl->setRequest(nullptr);
    slClearScreen();
    vSetParentTitle(m_sOwnTitle);
}

void QVX_PreviewDisplay::slSetDisplaySettings(QVX_BaseDisplay *poDisplay, QVX_DisplaySettings *poDisplaySettings)
{
    if (!poDisplay || poDisplay != m_poSource)
        return;
    m_poVisibleArea = poDisplaySettings;
    m_poControl->setVisibleArea(poDisplaySettings);
    m_poControl->slUpdateVisibleAreaRect();
}

void QVX_PreviewDisplay::slSetCursorPosition(QVX_BaseDisplay *poDisplay, DISPLAY_CURSOR eCursor, QPointF *poPos)
{
    if (!poDisplay || poDisplay != m_poSource || !m_poRequest || !poPos)
        return;
    if (eCursor == CURSOR_A || eCursor == CURSOR_B) {
        m_aoCursorPos[eCursor] = *poPos;
        m_poControl->setCursorPosition(eCursor, *poPos);
    }
}

void QVX_PreviewDisplay::slSetCursorMode(int lDisplayId, bool bState)
{
    Q_UNUSED(lDisplayId)
    if (bFromOtherDisplay())
        return;
    m_bCursorMode = bState;
    m_poControl->setCursorMode(bState);
}

void QVX_PreviewDisplay::slCursorColorChanged(DISPLAY_CURSOR eCursor, const QColor &roColor)
{
    if (bFromOtherDisplay() || (eCursor != CURSOR_A && eCursor != CURSOR_B))
        return;
    m_aoCursorColor[eCursor] = roColor;
    m_poScreen->setCursorColor(eCursor, roColor);
    m_poScreen->update();
}

void QVX_PreviewDisplay::slBackgroundColorChanged(const QColor &roColor)
{
    if (bFromOtherDisplay())
        return;
    m_oBackground = roColor;
    m_poScreen->setBackgroundColor(roColor);
}

void QVX_PreviewDisplay::slTrigLineColorChanged(const QColor &roColor)
{
    if (bFromOtherDisplay())
        return;
    m_oTrigLine = roColor;
    m_poScreen->setTrigLineColor(roColor);
    m_poScreen->update();
}

void QVX_PreviewDisplay::slTrigLineVisibilityChanged(bool bVisible)
{
    if (bFromOtherDisplay())
        return;
    m_bTrigLineVisible = bVisible;
    m_poScreen->setTrigLineVisible(bVisible);
    m_poScreen->update();
}

void QVX_PreviewDisplay::slUpdateDisplayTitle(const QString &sTitle)
{
    if (bFromOtherDisplay())
        return;
    m_sSourceTitle = sTitle;
    vSetParentTitle(m_sOwnTitle + QStringLiteral(" - ") + sTitle);
}

void QVX_PreviewDisplay::retranslate()
{
    m_sOwnTitle = tr("Preview");
    m_poAbort->setText(tr("Abort"));
    if (m_poSource)
        vSetParentTitle(m_sOwnTitle + QStringLiteral(" - ") + m_poSource->windowTitle());
    else
        vSetParentTitle(m_sOwnTitle);
}

void QVX_PreviewDisplay::slSetProgressHidden(bool bHidden)
{
    m_poProgress->setHidden(bHidden);
    m_poAbort->setHidden(bHidden);
}

void QVX_PreviewDisplay::slSetDisplaySettings(QVX_DisplaySettings oDisplaySettings)
{
    Q_EMIT sigSetDisplaySettings(m_poSource.data(), oDisplaySettings);
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_PreviewDisplay::slMovePreviewArea(double dMinX, double dMaxX)
{
    Q_EMIT sigMovePreviewArea(m_poSource.data(), dMinX, dMaxX);
}

namespace {
// True when a channel the request shows from the file is a calculation's
// result: one a job writes, or one a project reopened from its kept
// calculation files (no job owns it until a calculation takes it over).
bool bIsJobResultFile(QVX_DataRequestSettings *poRequest, const QVX_File *poFileObj)
{
    if (!poRequest)
        return false;
    QVX_MutexLocker oLock(&poRequest->roGetMutex());
    const int n = static_cast<int>(poRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i) {
        QVX_Channel *poChannel = poRequest->poGetAIChannel(i, false);
        const QVX_FileChannel *poFileChannel = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
        if (poFileChannel && poFileChannel->poGetFile() == poFileObj
            && (poFileChannel->poGetProducingJob() || poFileChannel->bIsResult()))
            return true;
    }
    return false;
}
}  // namespace

void QVX_PreviewDisplay::slNoPreviewDataAvailable(QVX_File *poFileObj, bool bSlowABA)
{
    if (!poFileObj)
        return;
    // Two passes may report the same file before the first report is
    // answered (a new source display starts another pass). The file is
    // asked about once: a later report finds the answer in the file's state,
    // or the question still open.
    if (m_bAskingPreview)
        return;
    const int lState = poFileObj->lGetPreviewState(bSlowABA);
    if (lState == QVX_File::kPreviewToCompute) {
        m_poControl->restartWhenIdle();
        return;
    }
    if (lState != QVX_File::kPreviewUnchecked)
        return;
    // While a run records, the file shown may be the one being written (an
    // armed Singleshot's still empty target): no question in the middle of
    // the run. The file stays unchecked, so the first pass after the run
    // finds the preview data the recording made, or asks then.
    if (m_poSettings && m_poSettings->bGUIBusy())
        return;
    const uint32_t dwOption = m_poSettings ? m_poSettings->m_dwStreamModePreviewCalc : 1;
    if (dwOption == 2) {
        poFileObj->vSetPreviewState(bSlowABA, QVX_File::kPreviewDeclined);
        return;
    }
    if (dwOption == 3) {
        poFileObj->vSetPreviewState(bSlowABA, QVX_File::kPreviewToCompute);
        m_poControl->restartWhenIdle();
        return;
    }
    // A calculation's own result file (the averaging job's working file,
    // rewritten at every run) was never opened by the user: asking about it
    // would put a question about an unknown file in front of every run. Its
    // preview is left out, as "never" would; a file the user opens is asked
    // about as before.
    if (bIsJobResultFile(m_poRequest, poFileObj)) {
        poFileObj->vSetPreviewState(bSlowABA, QVX_File::kPreviewDeclined);
        // The pass that reported it ended there; the next one leaves the
        // file out and shows the request's other channels.
        m_poControl->restartWhenIdle();
        return;
    }
    const QVX_UnitValue oSize(QVX_UnitValue::UNIT_CUSTOM, QStringLiteral("Byte"), 3,
                              static_cast<double>(QFileInfo(poFileObj->sGetPath()).size()));
    QVX_DlgDoNotAskAgainMessageBox oBox(QMessageBox::Question, tr("No preview data available"),
                                        tr("Do you want to calculate the preview data for this file ?")
                                            + QStringLiteral("\n\nFile Size : ") + oSize.sGetDisplayText()
                                            + QStringLiteral("\n"),
                                        QMessageBox::Yes | QMessageBox::No, this);
    m_bAskingPreview = true;
    const int lAnswer = oBox.exec();
    m_bAskingPreview = false;
    uint32_t dwRemember = 0;
    if (lAnswer == QMessageBox::Yes) {
        poFileObj->vSetPreviewState(bSlowABA, QVX_File::kPreviewToCompute);
        m_poControl->restartWhenIdle();
        dwRemember = 3;
    } else if (lAnswer == QMessageBox::No) {
        poFileObj->vSetPreviewState(bSlowABA, QVX_File::kPreviewDeclined);
        dwRemember = 2;
    }
    if (dwRemember && oBox.isDoNotAskAgainChecked() && m_poSettings) {
        m_poSettings->m_dwStreamModePreviewCalc = dwRemember;
        m_poSettings->m_dwStreamModePreviewCalcUser = dwRemember;
        Q_EMIT sigNotifySettingsChanged();
    }
}

void QVX_PreviewDisplay::slSetPreviewProgress(unsigned int dwProgress)
{
    const double dPercent = dwProgress / 100000.0 * 100.0;
    m_poProgress->setValue(static_cast<int>(dPercent));
    m_poProgress->setFormat(QString::number(dPercent, 'f', 3) + QStringLiteral("%"));
    m_poProgress->setTextVisible(true);
    slSetProgressHidden(dwProgress > 99999);
}

void QVX_PreviewDisplay::slErrorOccurred(unsigned int dwErrorCode)
{
    Q_EMIT sigErrorOccurred(dwErrorCode, 0x22000003u);
}

bool QVX_PreviewDisplay::bFromOtherDisplay() const
{
    // Every analog and spread display stays coupled; only the source counts.
    const auto *poDisplay = qobject_cast<const QVX_BaseDisplay *>(sender());
    return poDisplay && poDisplay != m_poSource;
}

void QVX_PreviewDisplay::vCopyIgnoreTimestamps()
{
    if (m_poSource && m_poSource->poControl) {
        m_bIgnoreTimestamps = m_poSource->poControl->bIgnoreTimestamps;
        m_poThread->setIgnoreTimestamps(m_bIgnoreTimestamps);
    }
}

void QVX_PreviewDisplay::vSetParentTitle(const QString &sTitle)
{
    if (m_poTitleParent)
        m_poTitleParent->setWindowTitle(sTitle);
}
