// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's instance, form, pages, base frequency and the rules
// its pages are checked by.
#include "dialogs/generator/qvx_dlgsignalgenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

// Builds the generator dialog and keeps its pages consistent: one tab page per analog output, a
// shared base frequency, and the check on how many outputs are enabled. The constructor lays out
// the form, creates the pages, limits the base frequency to the slowest generator card and then
// wires up the data thread. Page signals drive the rest: an edit restarts the restart timer, and
// an enable change updates the tab icon and the Start button. The position of a page in m_vpoPages
// is also its tab index, and the slots here rely on that.
QVX_DlgSignalGenerator* QVX_DlgSignalGenerator::s_poInstance = nullptr;

// The destructor resets the pointer, so a call after the dialog was deleted with its parent builds
// a new one.
QVX_DlgSignalGenerator* QVX_DlgSignalGenerator::poGetInstance()
{
    if (!s_poInstance) {
        QWidget* poParent = QApplication::activeWindow();
        // Climbing to the topmost ancestor keeps the dialog from being deleted along with a
        // short-lived child window that happens to be active.
        while (poParent && poParent->parentWidget())
            poParent = poParent->parentWidget();
        // The pointer is set only once the constructor has returned. Code run by the constructor
        // must not call poGetInstance, or it would start a second dialog.
        s_poInstance = new QVX_DlgSignalGenerator(poParent);
    }
    return s_poInstance;
}

// The order matters. The form must exist before the pages are added to its tab widget, and the
// restart timer before the pages connect to it. The base frequency is set before its signals are
// connected, and the thread comes last.
QVX_DlgSignalGenerator::QVX_DlgSignalGenerator(QWidget* poParent)
    : QVX_Dialog(poParent), m_poSettings(QVX_Settings::poGetInstance())
{
    QVX_GeneratorButton::vRegister(this);
    m_poMasterClk = m_poSettings->poGetMasterClkSetting();
    // With several cards the memory setting common to them is used, with a single card that of
    // card 0.
    m_poMem = m_poSettings->dwGetDeviceCount() > 1 ? m_poSettings->poGetSettingMem() : m_poSettings->poGetMemSetting(0);
    m_poMode = m_poSettings->poGetSettingMode();
    // A clock whose mode 0 offers only fixed rates takes the rate as it is
    // and fits the memory to it instead.
    m_bVariableClock = !(m_poMasterClk && m_poMasterClk->bClkFlag6(0));
    vBuildForm();
    m_poRestartTimer = new QTimer(this);
    // Starting a running QTimer begins its interval again, so a burst of edits less than 200 ms
    // apart leads to one restart, after the last of them.
    m_poRestartTimer->setSingleShot(true);
    m_poRestartTimer->setInterval(200);
    connect(m_poRestartTimer, &QTimer::timeout, this, &QVX_DlgSignalGenerator::slRestartCard);
    vCreateChannelTabs();

    // The base frequency must leave the slowest generator at least 8 (or,
    // at a fixed rate, 2) samples per period.
    uint64_t qwSlowest = 10000000000ull;
    // This looks at every card found, also those without analog outputs: a single card lacking
    // digital outputs hides the check box.
    bool bAnyWithoutDigitalOutputs = false;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poCard = m_poSettings->poGetDevice(i);
        if (!poCard)
            continue;
        if (poCard->m_voDOChannels.isEmpty())
            bAnyWithoutDigitalOutputs = true;
        // Only cards with an analog output lower the limit. If none supplies a clock setting, the
        // starting value of 10000000000 stays in force.
        if (const QVX_SettingClk* poClk = m_poSettings->poGetClkSetting(i); poClk && poCard->bHasAnalogOutput())
            qwSlowest = std::min(qwSlowest, poClk->qwMaxIntClock);
    }
    // The shifts divide by 8 and by 2: a slowest clock of 50000000 allows a base frequency up to
    // 6250000 with a variable clock and up to 25000000 at fixed rates.
    const uint64_t qwLargest = m_bVariableClock ? qwSlowest >> 3 : qwSlowest >> 1;
    m_poClkComboSpinBoxBase->setClockRange(1.0, static_cast<double>(qwLargest));
    m_poCheckBoxEnableDigitalBits->setVisible(!bAnyWithoutDigitalOutputs);

    m_poClkComboSpinBoxBase->slSetClockValue(100000.0);
    // The box is not connected yet, so the slot is called by hand to give the pages their four
    // selectable frequencies.
    slBaseFrequencyChanged(100000.0);

    connect(m_poButtonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(m_poClkComboSpinBoxBase, &QVX_ClockComboSpinBox::sigClockValueChanged, this,
            &QVX_DlgSignalGenerator::slBaseFrequencyChanged);
    connect(m_poClkComboSpinBoxBase, &QVX_ClockComboSpinBox::sigClockValueIncreased, this,
            &QVX_DlgSignalGenerator::slBaseFrequencyChanged);
    connect(m_poClkComboSpinBoxBase, &QVX_ClockComboSpinBox::sigClockValueDecreased, this,
            &QVX_DlgSignalGenerator::slBaseFrequencyChanged);
    // A checkable button has already toggled when clicked is emitted, so the slot reads the new
    // state from isChecked. Changing the state with setChecked does not emit clicked.
    connect(m_poButtonStartStop, &QPushButton::clicked, this, &QVX_DlgSignalGenerator::slGenerateDataAndStart);
    connect(m_poPushButtonStoreSetup, &QPushButton::clicked, this, &QVX_DlgSignalGenerator::slStoreSetup);
    connect(m_poPushButtonLoadSetup, &QPushButton::clicked, this, &QVX_DlgSignalGenerator::slRestoreSetup);

    // The thread has no parent, so the destructor has to delete it.
    m_poDataThread = new QVX_SignalGeneratorDataThread();
    // The error comes before the suspension: both queued, in that order.
    connect(m_poDataThread, &QVX_SignalGeneratorDataThread::sigThreadSuspends, this,
            &QVX_DlgSignalGenerator::slStartCard, Qt::QueuedConnection);
    connect(m_poDataThread, &QVX_SignalGeneratorDataThread::sigErrorOccurred, this,
            &QVX_DlgSignalGenerator::slDataGenerationError, Qt::QueuedConnection);
    sHelpDocument = QStringLiteral("easygenerator.html");
}

QVX_DlgSignalGenerator::~QVX_DlgSignalGenerator()
{
    // The thread reads the generated channels and owns the records: it
    // ends before any of them goes.
    if (m_poDataThread) {
        m_poDataThread->quitThread();
        // Deleting a QThread that is still running is a fatal error in Qt, so the GUI thread
        // blocks here until the thread has ended.
        m_poDataThread->wait();
        delete m_poDataThread;
    }
    if (s_poInstance == this)
        s_poInstance = nullptr;
    QVX_GeneratorButton::vUnregister(this);
}

// A hidden dialog is left as it is. The argument 1 releases the button and makes the pages
// editable without stopping anything.
void QVX_DlgSignalGenerator::vResetStartButton()
{
    if (isVisible())
        slUpdateStartButton(1);
}

void QVX_DlgSignalGenerator::vBuildForm()
{
    setWindowTitle(tr("Easy Generator"));
    resize(530, 329);
    auto* poGrid = new QGridLayout(this);

    m_poLabelBaseFrequency = new QLabel(tr("Base Frequency"), this);
    m_poLabelBaseFrequency->setObjectName(QStringLiteral("poLabelBaseFrequency"));
    const QString sBaseTip = tr("The base frequency is used for calculating signal frequencies.");
    m_poLabelBaseFrequency->setToolTip(sBaseTip);
    m_poClkComboSpinBoxBase = new QVX_ClockComboSpinBox(this);
    m_poClkComboSpinBoxBase->setObjectName(QStringLiteral("poClkComboSpinBoxBase"));
    m_poClkComboSpinBoxBase->setToolTip(sBaseTip);
    m_poClkComboSpinBoxBase->setFixedHeight(18);
    poGrid->addWidget(m_poLabelBaseFrequency, 0, 0);
    poGrid->addWidget(m_poClkComboSpinBoxBase, 0, 1);

    m_poTabWidget = new QTabWidget(this);
    m_poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    m_poTabWidget->setTabsClosable(false);
    poGrid->addWidget(m_poTabWidget, 1, 0, 1, 2);

    m_poCheckBoxEnableDigitalBits = new QCheckBox(tr("Enable digital bits"), this);
    m_poCheckBoxEnableDigitalBits->setObjectName(QStringLiteral("poCheckBoxEnableDigitalBits"));
    poGrid->addWidget(m_poCheckBoxEnableDigitalBits, 2, 0);

    m_poLabelErrorText = new QLabel(this);
    m_poLabelErrorText->setObjectName(QStringLiteral("poLabelErrorText"));
    // The palette is a copy and takes effect only through setPalette. All three colour groups are
    // set, so the text is red in active and inactive windows and grey when disabled.
    QPalette oPalette = m_poLabelErrorText->palette();
    oPalette.setColor(QPalette::Active, QPalette::WindowText, Qt::red);
    oPalette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::red);
    oPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    m_poLabelErrorText->setPalette(oPalette);
    // A long message wraps instead of widening the dialog under the user.
    m_poLabelErrorText->setWordWrap(true);
    poGrid->addWidget(m_poLabelErrorText, 3, 0, 1, 2);

    m_poButtonStartStop = new QPushButton(QIcon(QStringLiteral(":/resources/images/singleshot.png")), tr("Start"), this);
    m_poButtonStartStop->setObjectName(QStringLiteral("poButtonStartStop"));
    m_poButtonStartStop->setToolTip(tr("Start data calculation and output."));
    // The checked state doubles as the running state: the start, stop and restart code asks
    // isChecked to learn whether output is wanted.
    m_poButtonStartStop->setCheckable(true);
    m_poButtonStartStop->setDefault(true);
    m_poButtonStartStop->setFocusPolicy(Qt::StrongFocus);
    poGrid->addWidget(m_poButtonStartStop, 4, 0, 1, 2);

    auto* poRow = new QHBoxLayout();
    m_poPushButtonStoreSetup = new QPushButton(tr("Store setup"), this);
    m_poPushButtonStoreSetup->setObjectName(QStringLiteral("poPushButtonStoreSetup"));
    m_poPushButtonStoreSetup->setToolTip(tr("Store the current Easy Generator setup to file."));
    m_poPushButtonLoadSetup = new QPushButton(tr("Load setup"), this);
    m_poPushButtonLoadSetup->setObjectName(QStringLiteral("poPushButtonLoadSetup"));
    m_poPushButtonLoadSetup->setToolTip(tr("Load an Easy Generator setup file."));
    // Close has the reject role, so the box emits rejected. The constructor connects that to
    // close(), and the close event stops a running card.
    m_poButtonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    m_poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    m_poButtonBox->setToolTip(tr("Close dialog."));
    poRow->addWidget(m_poPushButtonStoreSetup);
    poRow->addWidget(m_poPushButtonLoadSetup);
    poRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poRow->addWidget(m_poButtonBox);
    poGrid->addLayout(poRow, 5, 0, 1, 2);

    setTabOrder(m_poClkComboSpinBoxBase, m_poButtonBox);
    setTabOrder(m_poButtonBox, m_poTabWidget);
}

// Rebuilds the pages from the cards. The skip rules for cards and null channels must match those
// in slCheckNumEnabledCh, which walks the same cards and counts pages along with them.
void QVX_DlgSignalGenerator::vCreateChannelTabs()
{
    // Nothing sends from the old pages now: they go at once.
    while (m_poTabWidget->count() > 0) {
        QWidget* poOld = m_poTabWidget->widget(0);
        m_poTabWidget->removeTab(0);
        // removeTab only takes the page out of the tab widget and does not delete it.
        delete poOld;
    }
    m_vpoPages.clear();
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poCard = m_poSettings->poGetDevice(i);
        if (!poCard || !poCard->bHasAnalogOutput())
            continue;
        for (QVX_DevAOChannel* poChannel : poCard->m_voAOChannels) {
            if (!poChannel)
                continue;
            auto* poPage = new QVX_DlgSignalGeneratorWaveformSetup(poChannel, this);
            using Page = QVX_DlgSignalGeneratorWaveformSetup;
            // qOverload<> selects the start() without arguments, which keeps the interval set in
            // the constructor.
            connect(poPage, &Page::sigSetupChanged, m_poRestartTimer, qOverload<>(&QTimer::start));
            connect(poPage, &Page::sigSetupChanged, this, &QVX_DlgSignalGenerator::slMarkSetupChanged);
            connect(poPage, &Page::sigEnableChanged, this, &QVX_DlgSignalGenerator::slCheckNumEnabledCh);
            // This slot finds its page through sender(), so it has to be reached by the page's
            // signal and not by a plain call.
            connect(poPage, &Page::sigEnableChanged, this, &QVX_DlgSignalGenerator::slUpdateTabIcon);
            connect(poPage, &Page::sigCopySettingsToOtherChannels, this,
                    &QVX_DlgSignalGenerator::slCopySettingsToOtherChannels);
            connect(poPage, &Page::sigSetOutputType, this, &QVX_DlgSignalGenerator::slSetOutputType);
            // Page and tab are appended together, which keeps vector position and tab index equal.
            m_vpoPages.push_back(poPage);
            m_poTabWidget->addTab(poPage, QIcon(QStringLiteral(":/resources/images/channelenable.png")),
                                  poChannel->sGetName());
        }
    }
    const bool bAny = !m_vpoPages.empty();
    m_poLabelBaseFrequency->setEnabled(bAny);
    m_poClkComboSpinBoxBase->setEnabled(bAny);
    m_poButtonStartStop->setEnabled(bAny);
    m_poPushButtonStoreSetup->setEnabled(bAny);
    m_poPushButtonLoadSetup->setEnabled(bAny);
    // A card whose outputs cannot run as they are shows it at once.
    if (bAny)
        slCheckNumEnabledCh();
}

// Works in two passes, because the fractions can be read only against the old base. With base
// 100000 and a page at 25000 the ratio 4 halves twice, so the index goes from 3 to 1. A new base
// of 200000 then offers 25000, 50000, 100000 and 200000, and the page gets 50000.
void QVX_DlgSignalGenerator::slBaseFrequencyChanged(double dFrequency)
{
    // Each page keeps its fraction: 1 (index 3), 1/2, 1/4 or 1/8 (index 0).
    std::vector<int> vlIndex;
    for (const QVX_DlgSignalGeneratorWaveformSetup* poPage : m_vpoPages) {
        const double dSignal = poPage->poClkComboSpinBox->dGetValue();
        double dRatio = 1.0;
        // A zero frequency on either side would make the division meaningless. The ratio then
        // stays 1 and the page gets the full base frequency.
        if (dSignal > 0.0 && m_dBaseFrequency > 0.0)
            dRatio = std::floor(m_dBaseFrequency / dSignal);
        int lIndex = 3;
        // Ratios between the steps round down, so 3 becomes 1 after one halving and means 1/2.
        // Ratios above 8 stop at index 0.
        while (dRatio > 1.0 && lIndex > 0) {
            dRatio = std::floor(dRatio / 2.0);
            --lIndex;
        }
        vlIndex.push_back(lIndex);
    }
    // Must follow the first loop, which still needs the previous base.
    m_dBaseFrequency = dFrequency;
    const QList<double> ldFractions{dFrequency / 8.0, dFrequency / 4.0, dFrequency / 2.0, dFrequency};
    for (size_t j = 0; j < m_vpoPages.size(); ++j) {
        QVX_ClockComboSpinBox* poBox = m_vpoPages[j]->poClkComboSpinBox;
        poBox->setClockValues(ldFractions);
        poBox->slSetClockValue(ldFractions.at(vlIndex[j]));
    }
}

void QVX_DlgSignalGenerator::vShowCritical(const QString& sTitle, const QString& sText)
{
    // The box runs its own event loop until it is closed, so timers and queued signals are still
    // delivered meanwhile. Callers should have their state in order first.
    QMessageBox::critical(this, sTitle, sText, QMessageBox::Ok);
}

// Returns -1 for a null pointer or an object that is not one of the pages.
int QVX_DlgSignalGenerator::lPageIndex(const QObject* poPage) const
{
    for (size_t j = 0; j < m_vpoPages.size(); ++j)
        if (m_vpoPages[j] == poPage)
            return static_cast<int>(j);
    return -1;
}

void QVX_DlgSignalGenerator::slCheckNumEnabledCh()
{
    // Cards run 1, 2, 4 or 8 of their outputs.
    bool bValid = true;
    // Runs on across the cards and is not reset, because the pages of all cards lie in one list.
    size_t j = 0;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poCard = m_poSettings->poGetDevice(i);
        if (!poCard || !poCard->bHasAnalogOutput())
            continue;
        int lEnabled = 0;
        for (const QVX_DevAOChannel* poChannel : poCard->m_voAOChannels)
            if (poChannel && j < m_vpoPages.size())
                lEnabled += m_vpoPages[j++]->bIsEnabled() ? 1 : 0;
        // Zero is invalid too, so every card with analog outputs needs at least one enabled. Three
        // enabled out of four are refused as well.
        if (lEnabled != 1 && lEnabled != 2 && lEnabled != 4 && lEnabled != 8)
            bValid = false;
    }
    const QString sText =
        bValid ? QString()
               : tr("Invalid number of enabled channels on card. Please enable either 1, 2, 4 or 8 channels.");
    // With a valid count the text is empty, which also clears an earlier message, such as a data
    // calculation error.
    if (m_poLabelErrorText->text() != sText)
        m_poLabelErrorText->setText(sText);
    m_poButtonStartStop->setEnabled(bValid && !m_vpoPages.empty());
}

void QVX_DlgSignalGenerator::slUpdateTabIcon(bool bEnable)
{
    const int lIndex = m_poTabWidget->indexOf(qobject_cast<QWidget*>(sender()));
    // A sender that is not a tab page gives index -1 and changes nothing.
    if (lIndex >= 0)
        m_poTabWidget->setTabIcon(lIndex, QIcon(bEnable ? QStringLiteral(":/resources/images/channelenable.png")
                                                        : QStringLiteral(":/resources/images/channeldisable.png")));
}

void QVX_DlgSignalGenerator::slChNameChanged(QVX_Channel* poChannel)
{
    // Channels that do not convert to an analog output have no tab and are ignored.
    QVX_DevAOChannel* poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
    if (!poOutput)
        return;
    for (size_t j = 0; j < m_vpoPages.size(); ++j)
        if (m_vpoPages[j]->poGetChannel() == poOutput)
            m_poTabWidget->setTabText(static_cast<int>(j), poOutput->sGetName());
}

// The channel only decides whether the request counts. The new type goes to the pages of all
// cards, not just to the pair it came from.
void QVX_DlgSignalGenerator::slSetOutputType(QVX_DevAOChannel* poDevAOChannel, OUTPUT_TYPE eOutputType)
{
    // Outputs without a partner switch alone.
    if (!poDevAOChannel || poDevAOChannel->bIsOutputFeature9())
        return;
    if (eOutputType == OUTPUT_SINGLE_ENDED || eOutputType == OUTPUT_SE_MINUS) {
        // Tabs become selectable again, but outputs switched off by a paired mode stay off until
        // they are enabled again.
        for (size_t j = 0; j < m_vpoPages.size(); ++j) {
            m_vpoPages[j]->vSetOutputType(eOutputType);
            m_poTabWidget->setTabEnabled(static_cast<int>(j), true);
        }
    } else if (eOutputType == OUTPUT_DIFFERENTIAL || eOutputType == OUTPUT_DOUBLE) {
        // The even output of each pair drives both connectors.
        for (size_t j = 0; j < m_vpoPages.size(); ++j) {
            // Pairs are counted by page index. With four pages, 0 and 2 take the type, while 1 and
            // 3 are switched off and their tabs locked.
            if (j % 2 == 0) {
                m_vpoPages[j]->vSetOutputType(eOutputType);
                continue;
            }
            m_vpoPages[j]->poGroupBox->setChecked(false);
            m_poTabWidget->setTabIcon(static_cast<int>(j), QIcon(QStringLiteral(":/resources/images/channeldisable.png")));
            m_poTabWidget->setTabEnabled(static_cast<int>(j), false);
        }
        // Switching off the odd pages changes the count: four enabled outputs become two. One
        // check after the loop judges the final state.
        slCheckNumEnabledCh();
    }
}

void QVX_DlgSignalGenerator::slMarkSetupChanged()
{
    const QString sTitle = windowTitle();
    // The title set by vBuildForm has no bracket and so never gets a star. The second test keeps
    // further edits from adding more stars.
    if (sTitle.contains(QLatin1Char('[')) && !sTitle.endsWith(QLatin1Char('*')))
        setWindowTitle(sTitle + QLatin1Char('*'));
}

