// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgquvex6startsettings.h"

#include "settings/qvx_device.h"
#include "settings/qvx_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

QVX_DlgQuvex6StartSettings::QVX_DlgQuvex6StartSettings(QVX_Settings *poSettings, int lMode, QWidget *poParent)
    : QVX_Dialog(poParent)
    , m_poSettings(poSettings)
{
    Q_UNUSED(lMode)
    // Every opening forgets the stored default cards; only Start writes
    // them again.
    m_poSettings->vClearDefaultDevices();

    vBuildForm();
    vFillList();

    poCheckBoxIgnoreSync->setChecked(false);
    poCheckBoxIgnoreSync->setVisible(m_poSettings->m_bDebugMode);
    poCheckBoxHide->setChecked(!m_poSettings->bGetShowStartDlg());

    setWindowIcon(QIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    connect(poButtonStart, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slStartButtonClicked);
    connect(poButtonCancel, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slCancelButtonClicked);
    connect(poButtonRefresh, &QPushButton::clicked, this, &QVX_DlgQuvex6StartSettings::slUpdate);
    connect(poListDevices, &QListWidget::currentRowChanged, this, &QVX_DlgQuvex6StartSettings::slRowPicked);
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
    auto *poButtons = new QHBoxLayout();
    poButtonRefresh = new QPushButton(tr("Refresh"), poGroupCards);
    poButtonRefresh->setObjectName(QStringLiteral("poButtonRefresh"));
    poButtonRefresh->setToolTip(
        tr("Use the refresh button to reload the driver information about demo cards in the system"));
    poButtons->addStretch();
    poButtons->addWidget(poButtonRefresh);
    poListDevices = new QListWidget(poGroupCards);
    poListDevices->setObjectName(QStringLiteral("poListDevices"));
    poCards->addWidget(poLabelCardFound);
    poCards->addWidget(poLabelNoCardInfo);
    poCards->addLayout(poButtons);
    poCards->addWidget(poListDevices);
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

void QVX_DlgQuvex6StartSettings::vFillList()
{
    m_bFilling = true;
    poListDevices->clear();
    m_vvoRows.clear();
    QMap<uint32_t, QVector<QVX_Device *>> mapGroups;
    int lFirstUsable = -1;
    for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i) {
        QVX_Device *poDevice = m_poSettings->poGetDetectedDevice(i);
        if (!poDevice)
            continue;
        auto *poItem = new QListWidgetItem(poDevice->oGetBoardIcon(!poDevice->bIsLocked()),
                                           poDevice->sGetDisplayName(), poListDevices);
        const bool bUsable = !poDevice->bIsLocked() && poDevice->bIsSupported();
        if (!bUsable)
            poItem->setFlags(poItem->flags() & ~Qt::ItemIsEnabled);
        else if (lFirstUsable < 0)
            lFirstUsable = m_vvoRows.size();
        m_vvoRows.append({poDevice});
        if (poDevice->m_dwSyncGroup != 0)
            mapGroups[poDevice->m_dwSyncGroup].append(poDevice);
    }
    for (auto it = mapGroups.cbegin(); it != mapGroups.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        bool bUsable = true;
        for (const QVX_Device *poDevice : it.value())
            bUsable = bUsable && !poDevice->bIsLocked() && poDevice->bIsSupported();
        auto *poItem = new QListWidgetItem(tr("Sync Group %1 (%2 cards)").arg(it.key()).arg(it.value().size()),
                                           poListDevices);
        if (!bUsable)
            poItem->setFlags(poItem->flags() & ~Qt::ItemIsEnabled);
        m_vvoRows.append(it.value());
    }
    if (lFirstUsable >= 0) {
        poListDevices->setCurrentRow(lFirstUsable);
        m_bDemoCards = bApplyPick(lFirstUsable);
    }
    m_bFilling = false;
}

bool QVX_DlgQuvex6StartSettings::bApplyPick(int lRow)
{
    m_poSettings->vClearDeviceSelection();
    m_poSettings->vClearLockMasks();
    bool bDemo = true;
    if (lRow < 0 || lRow >= m_vvoRows.size())
        return false;
    for (QVX_Device *poDevice : qAsConst(m_vvoRows.at(lRow))) {
        poDevice->m_bSelected = true;
        // Word: the card's lock group; bit: its position within the group.
        const uint32_t dwGroup = poDevice->m_dwSyncSystem;
        if (dwGroup < static_cast<uint32_t>(QVX_Settings::kNumLockMasks))
            m_poSettings->vSetLockMask(dwGroup, m_poSettings->dwGetLockMask(static_cast<int>(dwGroup))
                                                    | (1u << (poDevice->m_dwSystemPos % 32)));
        bDemo = bDemo && poDevice->bIsDemo();
    }
    return bDemo;
}

void QVX_DlgQuvex6StartSettings::slRowPicked(int lRow)
{
    if (m_bFilling || lRow < 0)
        return;
    slLockDevices(bApplyPick(lRow));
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
        poButtonRefresh->hide();
        poListDevices->show();
        poButtonStart->setEnabled(m_bLockOk);
        setSizeGripEnabled(true);
    } else {
        poLabelCardFound->setText(tr("No Card Found"));
        poLabelCardFound->show();
        poLabelNoCardInfo->show();
        poButtonRefresh->show();
        poListDevices->hide();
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
    vEvaluateHardware();
    Q_EMIT sigDevToLockMasksSet(true, poCheckBoxIgnoreSync->isChecked());
    vUpdateView();
}

void QVX_DlgQuvex6StartSettings::slLockDevices(bool bDemoCards)
{
    Q_EMIT sigDevToLockMasksSet(true, poCheckBoxIgnoreSync->isChecked());
    m_bDemoCards = bDemoCards;
    vUpdateView();
}

void QVX_DlgQuvex6StartSettings::slIgnoreSyncChanged()
{
    slLockDevices(m_bDemoCards);
}

void QVX_DlgQuvex6StartSettings::slDevLockError(uint32_t dwLockError)
{
    m_bLockOk = (dwLockError == 0);
}

void QVX_DlgQuvex6StartSettings::slSetStartModeViewer(bool bState)
{
    poGroupCards->setEnabled(!bState);
}

void QVX_DlgQuvex6StartSettings::slStartButtonClicked()
{
    const bool bViewer = poRadioButtonOptViewer->isChecked();
    if (poCheckBoxHide->isChecked()) {
        m_poSettings->vSetShowStartDlg(false);
        if (!bViewer) {
            QVector<QVX_Device *> voSelected;
            for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i) {
                QVX_Device *poDevice = m_poSettings->poGetDetectedDevice(i);
                if (poDevice && poDevice->m_bSelected)
                    voSelected.append(poDevice);
            }
            m_poSettings->vSetDefaultDevices(voSelected);
            m_poSettings->vWriteDefaultDevices();
        }
    } else {
        m_poSettings->vSetShowStartDlg(true);
    }
    m_bStartClicked = true;
    if (bViewer)
        Q_EMIT sigSetViewerMode(true);
    close();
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
