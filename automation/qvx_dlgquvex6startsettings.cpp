// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgquvex6startsettings.h"

#include "automation/qvx_dlgselectdevtolock.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

#ifndef QVX_CONTROL_CENTER_PATH
#define QVX_CONTROL_CENTER_PATH "/usr/bin/krvmcontrol"
#endif

QString &rsControlCenterPath()
{
    static QString s = QStringLiteral(QVX_CONTROL_CENTER_PATH);
    return s;
}

// A control centre that does not come up within this is taken as failed.
constexpr int kStartTimeoutMs = 10000;

}  // namespace

void QVX_DlgQuvex6StartSettings::vRunForStartup(QVX_Settings *poSettings, QVX_Control *poControl)
{
    // Modal and without parent: the main window is still being built.
    auto *poDialog = new QVX_DlgQuvex6StartSettings(poSettings, 1, nullptr);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigUpdateHardware, poControl, &QVX_Control::slOpenHardware);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet, poControl,
            &QVX_Control::slDevToLockMasksSetByDlg);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigSetViewerMode, poControl, &QVX_Control::slSetViewerMode);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigLockForStart, poControl, &QVX_Control::slLockDevsForStart);
    connect(poControl, &QVX_Control::sigDevLockError, poDialog, &QVX_DlgQuvex6StartSettings::slDevLockError);
    if (!poControl->sGetBusyRequest().isEmpty())
        poDialog->vShowBusyRequest(poControl->sGetBusyRequest());
    poDialog->slUpdate();
    poDialog->exec();
    delete poDialog;
}

QString QVX_DlgQuvex6StartSettings::sGetControlCenterPath()
{
    const QString &s = rsControlCenterPath();
    // A bare name is the stand-in built beside the program.
    if (!s.isEmpty() && !s.contains(QLatin1Char('/')))
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + s;
    return s;
}

void QVX_DlgQuvex6StartSettings::vSetControlCenterPath(const QString &sPath) { rsControlCenterPath() = sPath; }

QVX_DlgQuvex6StartSettings::QVX_DlgQuvex6StartSettings(QVX_Settings *poSettings, int lMode, QWidget *poParent)
    : QVX_Dialog(poParent)
    , m_poSettings(poSettings)
{
    Q_UNUSED(lMode)
    // Every opening forgets the stored default cards; only Start writes
    // them again.
    m_poSettings->vClearDefaultDevices();

    // Building the tree fills it and makes its first pick.
    vBuildForm();
    m_bDemoCards = poDlgSelectDevToLock->bGetDemoCards();

    poCheckBoxIgnoreSync->setChecked(false);
    poCheckBoxIgnoreSync->setVisible(m_poSettings->m_bDebugMode);
    poCheckBoxHide->setChecked(!m_poSettings->bGetShowStartDlg());

    setWindowIcon(QIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    connect(poButtonStart, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slStartButtonClicked);
    connect(poButtonCancel, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slCancelButtonClicked);
    connect(poButtonCtrlCenter, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slStartCtrlCenterClicked);
    connect(poButtonRefresh, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slUpdate);
    connect(poDlgSelectDevToLock, &QVX_DlgSelectDevToLock::sigLockDevices, this,
            &QVX_DlgQuvex6StartSettings::slLockDevices);
    connect(poCheckBoxIgnoreSync, &QCheckBox::clicked, this, &QVX_DlgQuvex6StartSettings::slIgnoreSyncChanged);
    connect(poRadioButtonOptViewer, &QRadioButton::toggled, this,
            &QVX_DlgQuvex6StartSettings::slSetStartModeViewer);
    setWindowTitle(tr("Welcome to Quvex ") + QVX_Settings::sGetVersion());
    sHelpDocument = QStringLiteral("setupstart.html");
}

void QVX_DlgQuvex6StartSettings::vBuildForm()
{
    setObjectName(QStringLiteral("DlgQuvex6StartSettings"));
    resize(521, 493);
    setMinimumSize(500, 220);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setSpacing(9);
    poLayout->setContentsMargins(9, 9, 9, 9);

    poGroupStartOptions = new QGroupBox(tr("Start Options"), this);
    poGroupStartOptions->setObjectName(QStringLiteral("poGroupStartOptions"));
    auto *poOptions = new QHBoxLayout(poGroupStartOptions);
    poRadioButtonOptStandard = new QRadioButton(tr("Standard"), poGroupStartOptions);
    poRadioButtonOptStandard->setObjectName(QStringLiteral("poRadioButtonOptStandard"));
    poRadioButtonOptStandard->setChecked(true);
    poRadioButtonOptViewer = new QRadioButton(tr("Viewer (No Hardware)"), poGroupStartOptions);
    poRadioButtonOptViewer->setObjectName(QStringLiteral("poRadioButtonOptViewer"));
    poRadioButtonOptViewer->setToolTip(tr("Start Quvex6 without any hardware for data analysis"));
    poOptions->addWidget(poRadioButtonOptStandard);
    poOptions->addWidget(poRadioButtonOptViewer);
    poOptions->addStretch();
    poLayout->addWidget(poGroupStartOptions);

    poGroupCards = new QGroupBox(tr("Available Hardware"), this);
    poGroupCards->setObjectName(QStringLiteral("poGroupCards"));
    auto *poCards = new QVBoxLayout(poGroupCards);
    poCards->setSpacing(4);
    poCards->setContentsMargins(4, 4, 4, 4);
    poLabelCardFound = new QLabel(tr("No Card found"), poGroupCards);
    poLabelCardFound->setObjectName(QStringLiteral("poLabelCardFound"));
    QFont oFont = poLabelCardFound->font();
    oFont.setPointSize(14);
    oFont.setBold(true);
    poLabelCardFound->setFont(oFont);
    poLabelCardFound->setAlignment(Qt::AlignCenter);
    poLabelNoCardInfo = new QLabel(tr("Please use Halvaro Control Center to add a demo card or discover a LAN based "
                                      "instrument like a digitizerLINKAR or a generatorLINKAR."),
                                   poGroupCards);
    poLabelNoCardInfo->setObjectName(QStringLiteral("poLabelNoCardInfo"));
    poLabelNoCardInfo->setMinimumWidth(475);
    poLabelNoCardInfo->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    poLabelNoCardInfo->setWordWrap(true);
    poLabelBusyCard = new QLabel(poGroupCards);
    poLabelBusyCard->setObjectName(QStringLiteral("poLabelBusyCard"));
    poLabelBusyCard->setWordWrap(true);
    poLabelBusyCard->setTextInteractionFlags(Qt::TextSelectableByMouse);
    poLabelBusyCard->setStyleSheet(QStringLiteral("color: red"));
    poLabelBusyCard->hide();
    auto *poButtons = new QHBoxLayout();
    poButtonCtrlCenter = new QPushButton(tr("Start Halvaro Control Center"), poGroupCards);
    poButtonCtrlCenter->setObjectName(QStringLiteral("poButtonCtrlCenter"));
    poButtonCtrlCenter->setToolTip(tr("You may use the Control Center to add a demo card to your system to test "
                                      "Quvex without hardware being installed"));
    poButtonRefresh = new QPushButton(tr("Refresh"), poGroupCards);
    poButtonRefresh->setObjectName(QStringLiteral("poButtonRefresh"));
    poButtonRefresh->setToolTip(
        tr("Use the refresh button to reload the driver information about demo cards in the system"));
    poButtons->addWidget(poButtonCtrlCenter);
    poButtons->addWidget(poButtonRefresh);
    poDlgSelectDevToLock = new QVX_DlgSelectDevToLock(poGroupCards);
    poDlgSelectDevToLock->setObjectName(QStringLiteral("poDlgSelectDevToLock"));
    poCards->addWidget(poLabelCardFound);
    poCards->addWidget(poLabelNoCardInfo);
    poCards->addWidget(poLabelBusyCard);
    poCards->addLayout(poButtons);
    poCards->addWidget(poDlgSelectDevToLock, 1);
    poLayout->addWidget(poGroupCards, 1);

    poCheckBoxIgnoreSync = new QCheckBox(tr("Ignore Sync (Advanced mode)"), this);
    poCheckBoxIgnoreSync->setObjectName(QStringLiteral("poCheckBoxIgnoreSync"));
    poLayout->addWidget(poCheckBoxIgnoreSync);

    poButtonStart = new QPushButton(tr("Start Quvex 6"), this);
    poButtonStart->setObjectName(QStringLiteral("poButtonStart"));
    poButtonStart->setToolTip(tr("Start the software"));
    QFont oBold = poButtonStart->font();
    oBold.setBold(true);
    poButtonStart->setFont(oBold);
    poButtonStart->setDefault(true);
    poLayout->addWidget(poButtonStart);

    auto *poBottom = new QHBoxLayout();
    poCheckBoxHide = new QCheckBox(tr("Set selection as default and hide dialog on next start"), this);
    poCheckBoxHide->setObjectName(QStringLiteral("poCheckBoxHide"));
    poCheckBoxHide->setToolTip(tr("If checked this dialog won't be shown any more on start and the selection done "
                                  "now will be automatically used in the future.\nStart dialog is always shown if "
                                  "more than one card or card group is installed in the system."));
    poButtonCancel = new QPushButton(tr("Cancel"), this);
    poButtonCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poButtonCancel->setToolTip(tr("Don't start Quvex now"));
    poBottom->addWidget(poCheckBoxHide);
    poBottom->addStretch();
    poBottom->addWidget(poButtonCancel);
    poLayout->addLayout(poBottom);
}

void QVX_DlgQuvex6StartSettings::vShowBusyRequest(const QString &sNote)
{
    poLabelBusyCard->setText(sNote);
    poLabelBusyCard->setVisible(!sNote.isEmpty());
    poDlgSelectDevToLock->vClearPick();
    m_bDemoCards = poDlgSelectDevToLock->bGetDemoCards();
}

void QVX_DlgQuvex6StartSettings::vEvaluateHardware()
{
    const uint32_t dwCount = m_poSettings->dwGetDetectedDeviceCount();
    if (dwCount == 0) {
        m_lHardwareState = 0;
        return;
    }
    m_lHardwareState = 1;
    bool bUsable = false;
    for (uint32_t i = 0; i < dwCount && !bUsable; ++i) {
        const QVX_Device *poDevice = m_poSettings->poGetDetectedDevice(i);
        bUsable = poDevice && !poDevice->bIsLocked() && poDevice->bIsSupported();
    }
    if (!bUsable)
        poRadioButtonOptViewer->setChecked(true);
}

void QVX_DlgQuvex6StartSettings::vUpdateView()
{
    if (m_lHardwareState == 1) {
        poLabelCardFound->hide();
        poLabelNoCardInfo->hide();
        poButtonCtrlCenter->hide();
        poButtonRefresh->hide();
        poDlgSelectDevToLock->show();
        vUpdateStartButton();
        setSizeGripEnabled(true);
    } else {
        poLabelCardFound->setText(tr("No Card Found"));
        poLabelCardFound->show();
        poLabelNoCardInfo->show();
        poButtonCtrlCenter->show();
        poButtonRefresh->show();
        poDlgSelectDevToLock->hide();
        setSizeGripEnabled(false);
    }
    if (!m_bUserResized) {
        m_bAdjusting = true;
        adjustSize();
        m_bAdjusting = false;
    }
}

void QVX_DlgQuvex6StartSettings::slUpdate()
{
    if (m_bHardwareRefreshPending) {
        // The detection below replaces the devices the entries point at:
        // the tree and the selected list let go of them first.
        poDlgSelectDevToLock->vClear();
        Q_EMIT sigUpdateHardware();
        poDlgSelectDevToLock->vFillTree();
        m_bDemoCards = poDlgSelectDevToLock->bGetDemoCards();
    }
    vEvaluateHardware();
    Q_EMIT sigDevToLockMasksSet(true, poCheckBoxIgnoreSync->isChecked());
    vUpdateView();
}

void QVX_DlgQuvex6StartSettings::slLockDevices(bool bDemoCards)
{
    Q_EMIT sigDevToLockMasksSet(true, poCheckBoxIgnoreSync->isChecked());
    m_bDemoCards = bDemoCards;
    vUpdateView();
    // The tree set it when the pick began.
    QApplication::restoreOverrideCursor();
}

void QVX_DlgQuvex6StartSettings::slIgnoreSyncChanged()
{
    slLockDevices(m_bDemoCards);
}

void QVX_DlgQuvex6StartSettings::slDevLockError(uint32_t dwLockError)
{
    poDlgSelectDevToLock->vShowLockError(dwLockError);
    m_bLockOk = (dwLockError == 0);
}

void QVX_DlgQuvex6StartSettings::slSetStartModeViewer(bool bState)
{
    poGroupCards->setEnabled(!bState);
    if (m_lHardwareState == 1)
        vUpdateStartButton();
}

void QVX_DlgQuvex6StartSettings::vUpdateStartButton()
{
    // A standard start needs a card to start with: with nothing picked
    // (the card asked for was busy, or the user unticked all) only Viewer
    // can start.
    const bool bSomething =
        poRadioButtonOptViewer->isChecked() || !m_poSettings->voGetDefaultDevices().isEmpty();
    poButtonStart->setEnabled(m_bLockOk && bSomething);
}

void QVX_DlgQuvex6StartSettings::slStartButtonClicked()
{
    const bool bViewer = poRadioButtonOptViewer->isChecked();
    // The pick is taken now; another program may have taken a card since
    // it was tried: then the dialog stays, its Start disabled.
    if (!bViewer && m_lHardwareState == 1) {
        Q_EMIT sigLockForStart(poCheckBoxIgnoreSync->isChecked());
        if (!m_bLockOk) {
            vUpdateView();
            return;
        }
    }
    if (poCheckBoxHide->isChecked()) {
        m_poSettings->vSetShowStartDlg(false);
        // The tree keeps the settings' selected list up to date.
        if (!bViewer)
            m_poSettings->vWriteDefaultDevices();
    } else {
        m_poSettings->vSetShowStartDlg(true);
    }
    m_bStartClicked = true;
    if (bViewer)
        Q_EMIT sigSetViewerMode(true);
    close();
}

void QVX_DlgQuvex6StartSettings::slStartCtrlCenterClicked()
{
    setEnabled(false);
    QCoreApplication::processEvents();
    // Owned by the dialog: a control centre still running when the dialog
    // goes is ended with it.
    auto *poProcess = new QProcess(this);
    poProcess->setProgram(sGetControlCenterPath());
    poProcess->start(QIODevice::ReadWrite);
    // Bounded: a program that never comes up must not hang the start.
    if (!poProcess->waitForStarted(kStartTimeoutMs)) {
        poProcess->kill();
        QMessageBox::warning(this, tr("Halvaro Control Center failed"),
                             tr("Halvaro Control Center could not be started. Please check if the Halvaro Control "
                                "Center is correctly installed."),
                             QMessageBox::Ok);
    }
    setEnabled(true);
    m_bHardwareRefreshPending = true;
    slUpdate();
}

void QVX_DlgQuvex6StartSettings::slCancelButtonClicked()
{
    close();
}

void QVX_DlgQuvex6StartSettings::closeEvent(QCloseEvent *poEvent)
{
    if (!m_bStartClicked && !m_bLeaveReported) {
        m_bLeaveReported = true;
        Q_EMIT sigDevToLockMasksSet(false, poCheckBoxIgnoreSync->isChecked());
    }
    QVX_Dialog::closeEvent(poEvent);
    poEvent->accept();
}

void QVX_DlgQuvex6StartSettings::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_Escape)
        close();
    QVX_Dialog::keyPressEvent(poEvent);
}

void QVX_DlgQuvex6StartSettings::resizeEvent(QResizeEvent *poEvent)
{
    if (poEvent->oldSize().isValid() && poEvent->size() != poEvent->oldSize() && isVisible() && !m_bAdjusting)
        m_bUserResized = true;
    QVX_Dialog::resizeEvent(poEvent);
}
