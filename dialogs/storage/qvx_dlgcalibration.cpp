// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgcalibration.h"

#include "interface/qvx_interface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Milliseconds between two status polls while a calibration runs, so the text and the card's bar
// refresh about 20 times a second.
constexpr int kPollMs = 50;
// Combo box data for "All Cards"; it is negative so it can't collide with a device index, which
// starts at 0.
constexpr int kAllCards = -1;
// Input path features.
constexpr uint32_t kAIAutoCalOffset = 0x1000;
// Counts only together with the offset bit: slStartNextCalibration announces gain calibration when
// both are set, as in 0x3000.
constexpr uint32_t kAIAutoCalGain = 0x2000;
constexpr uint32_t kAIAutoCalOffsetNoInput = 0x4000;
// Output features.
constexpr uint32_t kAOAutoCalOffset = 0x400;
constexpr uint32_t kAOAutoCalGain = 0x800;
}  // namespace

// Builds the widgets, lists the cards and wires the signals. sigToggleUIState(true) means idle:
// Start, Close and the card choice are enabled and Abort is disabled; false reverses all four.
QVX_DlgCalibration::QVX_DlgCalibration(QVX_Interface *poInterface, QWidget *poParent)
    : QVX_Dialog(poParent), m_poInterface(poInterface)
{
    setObjectName(QStringLiteral("QVX_DlgCalibrationClass"));
    setWindowTitle(tr("Select card for calibration"));
    sHelpDocument = QStringLiteral("setupcalibration.html");

    auto *poLayout = new QVBoxLayout(this);
    auto *poCardRow = new QHBoxLayout;
    poLabel = new QLabel(tr("Selected card:"), this);
    poLabel->setObjectName(QStringLiteral("poLabel"));
    poCardCombo = new QComboBox(this);
    poCardCombo->setObjectName(QStringLiteral("poCardCombo"));
    poCardCombo->setToolTip(
        tr("Select the card to run the calibration on. Only one card can be selected at a time"));
    poCardCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    poCardRow->addWidget(poLabel);
    poCardRow->addWidget(poCardCombo, 1);
    poLayout->addLayout(poCardRow);

    poTextDisplay = new QTextEdit(this);
    poTextDisplay->setObjectName(QStringLiteral("poTextDisplay"));
    poTextDisplay->setReadOnly(true);
    poTextDisplay->setToolTip(tr("This field shows the calibration results as returned by the driver"));
    QFont oFont(QStringLiteral("Monospace"), 8);
    // The hint lets Qt fall back to another typewriter font where no family called "Monospace" is
    // installed.
    oFont.setStyleHint(QFont::TypeWriter);
    poTextDisplay->setCurrentFont(oFont);
    poLayout->addWidget(poTextDisplay, 1);

    poProgressSingleCard = new QProgressBar(this);
    poProgressSingleCard->setObjectName(QStringLiteral("poProgressSingleCard"));
    poProgressSingleCard->setRange(0, 100);
    poProgressSingleCard->setValue(0);
    poProgressSingleCard->setToolTip(tr("Shows the process of the calibration (not 100% linear)"));
    poLayout->addWidget(poProgressSingleCard);
    poProgressOverall = new QProgressBar(this);
    poProgressOverall->setObjectName(QStringLiteral("poProgressOverall"));
    poProgressOverall->setRange(0, 100);
    poProgressOverall->setValue(0);
    poLayout->addWidget(poProgressOverall);

    auto *poButtons = new QHBoxLayout;
    poStartButton = new QPushButton(tr("Start"), this);
    poStartButton->setObjectName(QStringLiteral("poStartButton"));
    poStartButton->setToolTip(tr("Start the calibration for the selected card"));
    poStartButton->setEnabled(false);
    poAbortButton = new QPushButton(tr("Abort"), this);
    poAbortButton->setObjectName(QStringLiteral("poAbortButton"));
    poAbortButton->setToolTip(tr("Abort the running calibration"));
    poAbortButton->setEnabled(false);
    poCloseButton = new QPushButton(tr("Close"), this);
    poCloseButton->setObjectName(QStringLiteral("poCloseButton"));
    poCloseButton->setToolTip(tr("Close the window"));
    // Enter in the dialog must not press Start or Close by itself.
    for (QPushButton *po : {poStartButton, poAbortButton, poCloseButton})
        po->setAutoDefault(false);
    poButtons->addWidget(poStartButton);
    poButtons->addWidget(poAbortButton);
    poButtons->addStretch(1);
    poButtons->addWidget(poCloseButton);
    poLayout->addLayout(poButtons);

    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const uint32_t dwCards = poSettings->dwGetDeviceCount();
    // The collective entry and its separator take rows 0 and 1, so with two cards device 0 sits in
    // row 2. That is why each entry carries its device index as data and slStart reads the data,
    // not the row.
    if (dwCards > 1) {
        poCardCombo->addItem(tr("All Cards"), kAllCards);
        poCardCombo->insertSeparator(1);
    }
    poProgressOverall->setVisible(dwCards > 1);
    for (uint32_t i = 0; i < dwCards; ++i) {
        if (const QVX_Device *poDevice = poSettings->poGetDevice(i))
            poCardCombo->addItem(poDevice->sGetName(), static_cast<int>(i));
    }
    // Without a card Start stays disabled. With several cards row 0 is "All Cards", which makes
    // that the default choice.
    if (dwCards > 0) {
        poCardCombo->setCurrentIndex(0);
        poStartButton->setEnabled(true);
    }

    m_oTimer.setInterval(kPollMs);
    connect(&m_oTimer, &QTimer::timeout, this, &QVX_DlgCalibration::slUpdateStatus);
    connect(poStartButton, &QPushButton::clicked, this, &QVX_DlgCalibration::slStart);
    connect(poAbortButton, &QPushButton::clicked, this, &QVX_DlgCalibration::slAbort);
    connect(poCloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &QVX_DlgCalibration::sigToggleUIState, poStartButton, &QWidget::setEnabled);
    connect(this, &QVX_DlgCalibration::sigToggleUIState, poCloseButton, &QWidget::setEnabled);
    connect(this, &QVX_DlgCalibration::sigToggleUIState, poCardCombo, &QWidget::setEnabled);
    connect(this, &QVX_DlgCalibration::sigToggleUIState, poAbortButton, &QWidget::setDisabled);
    // Sender and receiver are the same object, so the slot runs directly inside the emit. The code
    // that emits must have finished its own work on the queue and the timer by then.
    connect(this, &QVX_DlgCalibration::sigStartNextCalibration, this, &QVX_DlgCalibration::slStartNextCalibration);
    resize(600, 380);
}

void QVX_DlgCalibration::vAppend(const QString &sText)
{
    poTextDisplay->append(sText);
}

// Fills the queue from the card choice and sets off the first card. The later cards follow from
// vFinishFirst, without another click.
void QVX_DlgCalibration::slStart()
{
    Q_EMIT sigToggleUIState(false);
    poTextDisplay->clear();
    poProgressOverall->setValue(0);
    // A failed or aborted run leaves its cards in the queue; they must not run again in front of
    // the new choice.
    m_loQueue.clear();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const int lChoice = poCardCombo->currentData().toInt();
    if (lChoice == kAllCards) {
        for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
            if (QVX_Device *poDevice = poSettings->poGetDevice(i))
                m_loQueue.append(poDevice);
        }
    } else if (QVX_Device *poDevice = poSettings->poGetDevice(static_cast<uint32_t>(lChoice))) {
        m_loQueue.append(poDevice);
    }
    // The controls were already switched to running above, so they have to be released here when
    // no device was found.
    if (m_loQueue.isEmpty()) {
        Q_EMIT sigToggleUIState(true);
        return;
    }
    Q_EMIT sigStartNextCalibration();
}

// Starts the first card of the queue, which stays there while it runs because polling and Abort
// address it through first(). A card with an input channel is judged by its input features alone;
// the output features are looked at only when there is no input channel.
void QVX_DlgCalibration::slStartNextCalibration()
{
    if (m_loQueue.isEmpty())
        return;
    QVX_Device *poDevice = m_loQueue.first();
    poProgressSingleCard->setValue(0);

    QString sAnnouncement;
    if (const QVX_DevAIChannel *poInput = poDevice->poGetAIChannel(0)) {
        const uint32_t dwFlags = poInput->dwGetPathFeatures(0);
        // The message box blocks until the user confirms, so the signals can be unplugged before
        // the driver starts. The text set here is replaced below when the offset bit is set too:
        // 0x7000 asks first and then announces offset and gain.
        if (dwFlags & kAIAutoCalOffsetNoInput) {
            QMessageBox::information(this, tr("Calibration"), tr("Please disconnect all signals from the inputs"));
            sAnnouncement = tr("Starting the automatic offset calibration for ");
        }
        if ((dwFlags & kAIAutoCalOffset) && (dwFlags & kAIAutoCalGain))
            sAnnouncement = tr("Starting the automatic offset and gain calibration for ");
        else if (dwFlags & kAIAutoCalOffset)
            sAnnouncement = tr("Starting the automatic offset calibration for ");
    } else if (const QVX_DevAOChannel *poOutput = poDevice->poGetAOChannel(0)) {
        const uint32_t dwFlags = poOutput->dwGetFeatures();
        if ((dwFlags & kAOAutoCalOffset) && (dwFlags & kAOAutoCalGain))
            sAnnouncement = tr("Starting the automatic offset and gain calibration for ");
        else if (dwFlags & kAOAutoCalOffset)
            sAnnouncement = tr("Starting the automatic offset calibration for ");
    } else {
        // A card with neither channel is reported and counted as finished, so the rest of an "All
        // Cards" run goes on.
        vAppend(tr("There is no automatic calibration available for the selected card type."));
        vFinishFirst();
        return;
    }
    vAppend(sAnnouncement + poDevice->sGetName());

    // A missing interface counts as a failed start.
    const uint32_t dwResult = m_poInterface ? m_poInterface->startCalibration(poDevice) : 1;
    if (dwResult != 0) {
        // The card stays first in the queue; the next Start empties it.
        QMessageBox::critical(this, tr("Calibration Error"), tr("Could not start calibration."));
        Q_EMIT sigToggleUIState(true);
        return;
    }
    // Polling begins only once the start has succeeded.
    m_oTimer.start();
}

// Timer slot that polls the running card. An error ends the whole run, including cards still
// waiting.
void QVX_DlgCalibration::slUpdateStatus()
{
    if (m_loQueue.isEmpty()) {
        m_oTimer.stop();
        return;
    }
    bool bRunning = false;
    uint32_t dwProgress = 0;
    QString sText;
    const uint32_t dwResult =
        m_poInterface ? m_poInterface->readCalibrationStatus(m_loQueue.first(), bRunning, dwProgress, sText) : 1;
    if (dwResult != 0) {
        m_oTimer.stop();
        vAppend(QStringLiteral("\n") + tr("ERROR during calibration") + QStringLiteral("\n"));
        Q_EMIT sigToggleUIState(true);
        return;
    }
    // QProgressBar ignores values outside its range, so a larger percentage is capped at 100
    // instead of being lost.
    poProgressSingleCard->setValue(static_cast<int>(qMin<uint32_t>(dwProgress, 100)));
    // Before the driver's first call-back the status holds no text yet.
    if (!sText.isEmpty() && sText != m_sLastText) {
        vAppend(sText);
        m_sLastText = sText;
    }
    // Both conditions are needed: at 100 percent with the driver still running, polling continues.
    if (dwProgress >= 100 && !bRunning) {
        // Must come before vFinishFirst, which may start the next card and this timer with it;
        // stopping afterwards would leave that card without polling.
        m_oTimer.stop();
        vFinishFirst();
    }
}

void QVX_DlgCalibration::vFinishFirst()
{
    // Every card of the queue, also one without a calibration, takes an even
    // share of what is left, so the bar ends at its maximum with the last.
    const int lLeft = poProgressOverall->maximum() - poProgressOverall->value();
    // With three cards the bar goes 0, 33, 66, 100: 100 / 3, then 67 / 2, then 34 / 1. The
    // division relies on the finished card still being counted, so it is removed only afterwards.
    poProgressOverall->setValue(poProgressOverall->value() + lLeft / qMax(1, m_loQueue.size()));
    if (!m_loQueue.isEmpty())
        m_loQueue.removeFirst();
    // Starts the next card within this call, or releases the controls after the last one.
    if (!m_loQueue.isEmpty())
        Q_EMIT sigStartNextCalibration();
    else
        Q_EMIT sigToggleUIState(true);
}

// Ends the whole run, not just the current card: the timer stops and nothing moves the queue on.
// The cards stay queued until the next Start clears them.
void QVX_DlgCalibration::slAbort()
{
    Q_EMIT sigToggleUIState(true);
    if (m_poInterface && !m_loQueue.isEmpty())
        m_poInterface->abortCalibration(m_loQueue.first());
    m_oTimer.stop();
}

void QVX_DlgCalibration::reject()
{
    // Abort is enabled only during a run, so its state serves as the running flag; a running
    // calibration is aborted before the dialog goes away.
    if (poAbortButton->isEnabled())
        slAbort();
    QVX_Dialog::reject();
}
