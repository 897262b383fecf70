// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's runs: Start and Stop, the generation handed to the
// data thread and its report, the restart after edits, the main window's
// run actions and closing the dialog.
#include "dialogs/generator/qvx_dlgsignalgenerator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QtDebug>

#include "interface/qvx_signalgeneratordatathread.h"
#include "settings/devices/qvx_filechannel.h"

namespace {
const char* const kStartIcon = ":/resources/images/singleshot.png";
const char* const kStopIcon = ":/resources/images/stop.png";
}  // namespace

void QVX_DlgSignalGenerator::vSetButton(bool bPressed, const QString& sText)
{
    // Only the look changes: no start or stop may follow from it.
    const QSignalBlocker oBlock(m_poButtonStartStop);
    m_poButtonStartStop->setChecked(bPressed);
    if (m_poButtonStartStop->text() != sText)
        m_poButtonStartStop->setText(sText);
    m_poButtonStartStop->setIcon(QIcon(QLatin1String(sText == tr("Start") ? kStartIcon : kStopIcon)));
}

void QVX_DlgSignalGenerator::vSetPagesEditable(bool bEditable)
{
    for (QVX_DlgSignalGeneratorWaveformSetup* poPage : m_vpoPages)
        poPage->vSetEditable(bEditable);
}

bool QVX_DlgSignalGenerator::bHandOver(Purpose ePurpose)
{
    m_poDataThread->clearTexts();
    m_bPassFailed = false;
    if (!bGenerateData())
        return false;
    m_bBusy = true;
    m_ePurpose = ePurpose;
    m_poDataThread->startWork();
    return true;
}

void QVX_DlgSignalGenerator::vRequestGeneration(Purpose ePurpose)
{
    // A thread still at work on a pass handed over earlier reports its end
    // too (slStartCard): the request waits for that rather than be lost.
    if (!m_bBusy && m_poDataThread && m_poDataThread->isRunning() && m_poDataThread->bIsWorkRequested())
        m_bBusy = true;
    if (m_bBusy) {
        // The thread's lists are its own until it reports: the request
        // waits for that.
        m_bPending = true;
        m_ePendingPurpose = ePurpose;
        if (ePurpose == Purpose::kStart)
            vSetButton(true, tr("Stop"));
        return;
    }
    if (!bHandOver(ePurpose) && ePurpose == Purpose::kStart) {
        // The box has told why; the next click releases the button.
        vSetButton(true, tr("Start"));
        return;
    }
    if (ePurpose == Purpose::kStart)
        vSetButton(true, tr("Stop"));
}

bool QVX_DlgSignalGenerator::bStartRefused()
{
    if (!m_fnStartRefused || !m_fnStartRefused())
        return false;
    vSetButton(false, tr("Start"));
    vSetPagesEditable(true);
    m_poPushButtonStoreSetup->setEnabled(!m_vpoPages.empty());
    m_poPushButtonLoadSetup->setEnabled(!m_vpoPages.empty());
    return true;
}

void QVX_DlgSignalGenerator::slGenerateDataAndStart()
{
    const bool bPressed = m_poButtonStartStop->isChecked();
    // Refused before anything is generated: the generation sets the cards'
    // clock and outputs.
    if (bPressed && bStartRefused())
        return;
    m_poPushButtonStoreSetup->setEnabled(!bPressed);
    m_poPushButtonLoadSetup->setEnabled(!bPressed);
    m_poLabelErrorText->clear();
    if (bPressed) {
        vRequestGeneration(Purpose::kStart);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Q_EMIT sigStopHW();
        vSetButton(false, tr("Start"));
        QApplication::restoreOverrideCursor();
        // A start that waited for the thread is off too.
        if (m_bPending && m_ePendingPurpose == Purpose::kStart)
            m_bPending = false;
    }
    vSetPagesEditable(!bPressed);
}

void QVX_DlgSignalGenerator::slStartCard()
{
    if (!m_bBusy)
        return;
    m_bBusy = false;
    const Purpose ePurpose = m_ePurpose;
    if (m_bPending) {
        // Asked for while this pass ran: it supersedes what was written.
        m_bPending = false;
        m_poLabelErrorText->clear();
        vRequestGeneration(m_ePendingPurpose);
        return;
    }
    if (m_bPassFailed)
        return;
    // A start that became refused while the thread generated (a setup load
    // began) assigns and starts nothing.
    if (ePurpose == Purpose::kStart && m_poButtonStartStop->isChecked() && bStartRefused())
        return;
    for (QVX_Channel* poChannel : m_vpoGeneratedChannels) {
        if (!poChannel)
            continue;
        Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 100);
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel())
            poFile->vSetDataValid(true, true);
    }
    Q_EMIT sigAssignToOutput(&m_vpoGeneratedChannels);
    // A Stop during the generation, or a setup applied from a file, leaves
    // the card as it is.
    if (ePurpose == Purpose::kStart && m_poButtonStartStop->isChecked())
        Q_EMIT sigStartHW();
}

void QVX_DlgSignalGenerator::slDataGenerationError(uint dwError)
{
    m_bPassFailed = true;
    // The button stays pressed and the pages locked until the next click.
    if (m_poButtonStartStop->isChecked())
        vSetButton(true, tr("Start"));
    m_poPushButtonStoreSetup->setEnabled(true);
    m_poPushButtonLoadSetup->setEnabled(true);
    m_poLabelErrorText->setText(tr("An error occurred during data calculation: ") + QString::number(dwError));
}

void QVX_DlgSignalGenerator::slRestartCard()
{
    if (!m_poButtonStartStop->isChecked())
        return;
    if (m_bBusy) {
        // Still generating: the edit is taken up once that is done.
        m_poRestartTimer->start();
        return;
    }
    // The program refuses starts for now (a setup is being loaded): the card
    // keeps its signals and the restart waits for it.
    if (m_fnStartRefused && m_fnStartRefused()) {
        m_poRestartTimer->start();
        return;
    }
    vSetButton(true, tr("Restarting..."));
    Q_EMIT sigStopHW();
    if (bHandOver(Purpose::kStart))
        vSetButton(true, tr("Stop"));
}

void QVX_DlgSignalGenerator::slUpdateStartButton(int n)
{
    const bool bReleased = n != 0;
    vSetButton(!bReleased, bReleased ? tr("Start") : tr("Stop"));
    vSetPagesEditable(bReleased);
}

void QVX_DlgSignalGenerator::slMainStartButtonClicked()
{
    const auto* poAction = qobject_cast<const QAction*>(sender());
    if (poAction && poAction->isChecked())
        slUpdateStartButton(0);
}

void QVX_DlgSignalGenerator::slMainStopOrAbortButtonClicked()
{
    slUpdateStartButton(1);
}

void QVX_DlgSignalGenerator::vStopIfRunning()
{
    if (!m_poButtonStartStop->isChecked())
        return;
    Q_EMIT sigStopHW();
    vSetPagesEditable(true);
    vSetButton(false, tr("Start"));
    m_poPushButtonStoreSetup->setEnabled(!m_vpoPages.empty());
    m_poPushButtonLoadSetup->setEnabled(!m_vpoPages.empty());
    if (m_bPending && m_ePendingPurpose == Purpose::kStart)
        m_bPending = false;
}

void QVX_DlgSignalGenerator::closeEvent(QCloseEvent* poEvent)
{
    vStopIfRunning();
    QVX_Dialog::closeEvent(poEvent);
}

void QVX_DlgSignalGenerator::reject()
{
    vStopIfRunning();
    QVX_Dialog::reject();
}

void QVX_DlgSignalGenerator::showEvent(QShowEvent* poEvent)
{
    QVX_Dialog::showEvent(poEvent);
    Q_EMIT sigSignalGeneratorShown(true);
    if (!poEvent->spontaneous())
        m_poButtonStartStop->setFocus();
}

void QVX_DlgSignalGenerator::hideEvent(QHideEvent* poEvent)
{
    QVX_Dialog::hideEvent(poEvent);
    Q_EMIT sigSignalGeneratorShown(false);
}
