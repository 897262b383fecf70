// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_dlgmodesettings.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <iterator>

#include "dialogs/hardware/delegatetablewidgetmode.h"
#include "settings/qvx_commoncalc.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "ui_qvx_dlgmodesettings.h"

namespace {

// The record modes in list order, with their stacked page. The common-view and
// per-card-view handlers named beside each mode are one each: vApplyMode writes
// the page's boxes (oBoxesOf) and runs the rules, vSetupIndiv picks the table's
// columns.
constexpr QVX_DlgModeSettings::ModeEntry kModes[] = {
    {0x1, "Standard Single (Record)", 0},  // vSetupSingle / vSetupIndivSingle
    {0x2, "Standard Multi (Record)", 1},  // vSetupMulti / vSetupIndivMulti
    {0x4, "Standard Gate (Record)", 2},  // vSetupGate / vSetupIndivGate
    {0x8, "Standard ABA (Record)", 1},  // vSetupABA / vSetupIndivABA
    {0x20000, "Standard Block Average (Record, 32bit)", 3},  // vSetupAverage / vSetupIndivAverage
    {0x80000, "Standard Block Average (Record, 16bit)", 3},  // vSetupAverage / vSetupIndivAverage
    {0x800000, "Standard Boxcar Average", 4},  // vSetupBoxcar / vSetupIndivAverage
    {0x10, "FIFO Single (Record)", 5},  // vSetupSingleFIFO / vSetupIndivSingleFIFO
    {0x2000000, "FIFO Single Monitor (Record)", 6},  // no handler
    {0x20, "FIFO Multi (Record)", 7},  // vSetupMultiFIFO / vSetupIndivMultiFIFO
    {0x40, "FIFO Gate (Record)", 8},  // vSetupGateFIFO / vSetupIndivGateFIFO
    {0x80, "FIFO ABA (Record)", 7},  // vSetupABAFIFO / vSetupIndivABAFIFO
    {0x200000, "FIFO Block Average (Record, 32bit)", 9},  // vSetupAverageFIFO / vSetupIndivAverageFIFO
    {0x400000, "FIFO Block Average (Record, 16bit)", 9},  // vSetupAverageFIFO / vSetupIndivAverageFIFO
    {0x1000000, "FIFO Boxcar Average", 10},  // vSetupBoxcarFIFO / vSetupIndivAverageFIFO
};

constexpr uint32_t kFifoMonitor = 0x2000000;
constexpr uint32_t kFifoModes = 0x10 | 0x20 | 0x40 | 0x80 | 0x200000 | 0x400000 | 0x1000000 | kFifoMonitor;
// Modes that record several events: a change into one asks for timestamps.
constexpr uint32_t kMultiEventModes = 0x2 | 0x4 | 0x8 | 0x20 | 0x40 | 0x80;
constexpr uint32_t kTdaModes = 0x20000 | 0x200000;
constexpr uint32_t kModeFlag8Bit = 0x10;

// Adjustability bits of a memory setting.
constexpr uint32_t kFlagMem = 0x1;
constexpr uint32_t kFlagPost = 0x2;
constexpr uint32_t kFlagSegment = 0x4;
constexpr uint32_t kFlagPre = 0x10;


}  // namespace

QVX_DlgModeSettings::QVX_DlgModeSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_ModePage(poParent),
      m_poUi(new Ui::DlgModeSettings),
      m_poSettings(poSettings ? poSettings : QVX_Settings::poGetInstance())
{
    m_poMode = m_poSettings->poGetSettingMode();
    m_poUi->setupUi(this);
    Ui::DlgModeSettings &ui = *m_poUi;
    ui.poStackedWidgetMemsetup->setCurrentIndex(0);
    ui.poComboBoxMode->sHelpDocument = QStringLiteral("modedialog.html");
    for (QWidget *po : std::initializer_list<QWidget *>{
             ui.poComboBoxMode, ui.poButtonSampleToTime, ui.poLabelDivABA, ui.poSpinBoxDivABA,
             ui.poButtonSampleToTimeIndiv, ui.poLabelDivABAIndiv, ui.poSpinBoxDivABAIndiv, ui.poDummy,
             ui.poButtonIndivSettings, ui.poTableMode})
        po->hide();
    vSetupSampleTimeButtons();
    vSetupTable();

    // The kinds of the memory boxes, sent with their change signals.
    for (QVX_MemComboSpinBox *po : {ui.poComboSpinBoxMem, ui.poComboSpinBoxMemGate, ui.poComboSpinBoxMemFIFO,
                                    ui.poComboSpinBoxMemFIFOMonitor})
        po->lType = 0;
    for (QVX_MemComboSpinBox *po : {ui.poComboSpinBoxSegmentMulti, ui.poComboSpinBoxSegmentAverage,
                                    ui.poComboSpinBoxSegmentBoxcar, ui.poComboSpinBoxSegmentMultiFIFO,
                                    ui.poComboSpinBoxSegmentAverageFIFO, ui.poComboSpinBoxSegmentBoxcarFIFO})
        po->lType = 1;
    for (QVX_MemComboSpinBox *po :
         {ui.poComboSpinBoxPre, ui.poComboSpinBoxPreMulti, ui.poComboSpinBoxPreGate, ui.poComboSpinBoxPreAverage,
          ui.poComboSpinBoxPreBoxcar, ui.poComboSpinBoxPreFIFO, ui.poComboSpinBoxPreFIFOMonitor,
          ui.poComboSpinBoxPreMultiFIFO, ui.poComboSpinBoxPreGateFIFO, ui.poComboSpinBoxPreAverageFIFO,
          ui.poComboSpinBoxPreBoxcarFIFO})
        po->lType = 2;
    for (QVX_MemComboSpinBox *po :
         {ui.poComboSpinBoxPost, ui.poComboSpinBoxPostMulti, ui.poComboSpinBoxPostGate, ui.poComboSpinBoxPostAverage,
          ui.poComboSpinBoxPostBoxcar, ui.poComboSpinBoxPostMultiFIFO, ui.poComboSpinBoxPostGateFIFO,
          ui.poComboSpinBoxPostAverageFIFO, ui.poComboSpinBoxPostBoxcarFIFO})
        po->lType = 3;
    vTieSampleTimeDisplays();
    // Another lock moves which bounds the boxes have.
    for (QButtonGroup *poGroup : findChildren<QButtonGroup *>())
        connect(poGroup, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
                [this](QAbstractButton *) { vUpdateValueRanges(); });

    m_oModeConnection = connect(ui.poComboBoxMode, qOverload<int>(&QComboBox::activated), this,
                                &QVX_DlgModeSettings::slModeSelected);
    connect(m_poSettings, &QVX_Settings::sigGUIStateBusy, ui.poComboBoxMode, &QWidget::setDisabled);
    connect(m_poSettings, &QVX_Settings::sigGUIStateBusy, this, &QVX_DlgModeSettings::slDisable8BitModeCheckboxes);
    connect(m_poSettings, &QVX_Settings::sigGUIStateBusy, this, &QVX_DlgModeSettings::slDisableTDAAveraging);
    vTakeF1From(ui.poComboBoxMode);
}

QVX_DlgModeSettings::~QVX_DlgModeSettings()
{
    // An editor still open commits when the closing page takes its focus;
    // by then the page's own part is gone, so it stops listening first.
    if (m_poDelegate)
        m_poDelegate->disconnect(this);
}

void QVX_DlgModeSettings::vRetranslate()
{
    // The form's own texts only: mode list, stacked page, values and checks stay.
    m_poUi->retranslateUi(this);
    vSetupSampleTimeButtons();
}

QString QVX_DlgModeSettings::sModeText(uint32_t dwMode)
{
    return sModeTextIn(std::begin(kModes), std::end(kModes), dwMode);
}

int QVX_DlgModeSettings::lModePage(uint32_t dwMode)
{
    return lModePageIn(std::begin(kModes), std::end(kModes), dwMode);
}

void QVX_DlgModeSettings::vSetupSampleTimeButtons()
{
    const Ui::DlgModeSettings &ui = *m_poUi;
    vSetSampleTimeTexts({ui.poButtonSampleToTime, ui.poButtonSampleToTimeMulti, ui.poButtonSampleToTimeGate,
                         ui.poButtonSampleToTimeAverage, ui.poButtonSampleToTimeBoxcar, ui.poButtonSampleToTimeFIFO,
                         ui.poButtonSampleToTimeFIFOMonitor, ui.poButtonSampleToTimeMultiFIFO,
                         ui.poButtonSampleToTimeGateFIFO, ui.poButtonSampleToTimeAverageFIFO,
                         ui.poButtonSampleToTimeBoxcarFIFO, ui.poButtonSampleToTimeIndiv},
                        tr("Samples"), tr("Time"));
}

QList<QVX_MemComboSpinBox *> QVX_DlgModeSettings::loAllMemBoxes() const
{
    return findChildren<QVX_MemComboSpinBox *>();
}

void QVX_DlgModeSettings::vTieSampleTimeDisplays()
{
    // One switch turns all values of a page between sample counts and times.
    const Ui::DlgModeSettings &ui = *m_poUi;
    const QList<QPair<QWidget *, SplitButton *>> loPages = {
        {ui.poPageSingle, ui.poButtonSampleToTime},
        {ui.poPageMulti, ui.poButtonSampleToTimeMulti},
        {ui.poPageGate, ui.poButtonSampleToTimeGate},
        {ui.poPageAverage, ui.poButtonSampleToTimeAverage},
        {ui.poPageBoxcar, ui.poButtonSampleToTimeBoxcar},
        {ui.poPageSingleFIFO, ui.poButtonSampleToTimeFIFO},
        {ui.poPageSingleFIFOMonitor, ui.poButtonSampleToTimeFIFOMonitor},
        {ui.poPageMultiFIFO, ui.poButtonSampleToTimeMultiFIFO},
        {ui.poPageGateFIFO, ui.poButtonSampleToTimeGateFIFO},
        {ui.poPageAverageFIFO, ui.poButtonSampleToTimeAverageFIFO},
        {ui.poPageBoxcarFIFO, ui.poButtonSampleToTimeBoxcarFIFO}};
    for (const auto &oPage : loPages) {
        const QList<QVX_MemComboSpinBox *> loBoxes = oPage.first->findChildren<QVX_MemComboSpinBox *>();
        for (QVX_MemComboSpinBox *poBox : loBoxes) {
            for (QVX_MemComboSpinBox *poOther : loBoxes) {
                if (poOther != poBox)
                    connect(poBox, &QVX_MemComboSpinBox::sigModusChanged, poOther,
                            &QVX_MemComboSpinBox::slModusChanged);
            }
            connect(poBox, &QVX_MemComboSpinBox::sigModusChanged, oPage.second, &SplitButton::slSetState);
            connect(oPage.second, &SplitButton::sigStateChanged, poBox, &QVX_MemComboSpinBox::slModusChanged);
        }
    }
}

QVX_SettingMem *QVX_DlgModeSettings::poPageMem() const
{
    return m_bSingleDevice ? m_poSettings->poGetMemSetting(0) : m_poSettings->poGetSettingMem();
}

// --- Mode list and update cycle ---------------------------------------------

void QVX_DlgModeSettings::vShowModePage(uint32_t dwMode)
{
    const int lPage = lModePage(dwMode);
    if (lPage < 0)
        return;
    // Each page keeps the values it shows: the memory setting is one for
    // every mode and holds the last mode's values, which need not fit
    // another (a FIFO segment as the Standard Single memory, say); the mode
    // applied writes the page's own values within the new mode's limits.
    m_poUi->poStackedWidgetMemsetup->setCurrentIndex(lPage);
}

void QVX_DlgModeSettings::slUpdate()
{
    slUpdate(false);
}

void QVX_DlgModeSettings::slUpdate(bool bInitSettings)
{
    Ui::DlgModeSettings &ui = *m_poUi;
    if (bInitSettings) {
        vConnectValueSignals(false);
        vFillModeList(m_poUi->poComboBoxMode, std::begin(kModes), std::end(kModes),
                      m_poMode ? m_poMode->dwAvailModes : 0);
        ui.poComboBoxMode->show();
        m_dwMode = m_poMode ? m_poMode->dwMode : 0;
        slDisable8BitModeCheckboxes(false);
        slDisableTDAAveraging(false);
        {
            const QSignalBlocker oBlock(ui.poComboBoxMode);
            ui.poComboBoxMode->setCurrentIndex(ui.poComboBoxMode->findData(m_dwMode));
        }
        vShowModePage(m_dwMode);
        m_bSingleDevice = m_poSettings->bSingleDevice();
        // The per-card view exists only with several cards.
        if (m_bSingleDevice)
            ui.poButtonIndivSettings->setChecked(false);
        ui.poButtonIndivSettings->setVisible(!m_bSingleDevice);
        vLoadPages();
    }

    // The clock the boxes convert between samples and time with.
    const QVX_SettingClk *poClk =
        m_bSingleDevice ? m_poSettings->poGetClkSetting(0) : m_poSettings->poGetMasterClkSetting();
    if (poClk) {
        for (QVX_MemComboSpinBox *po : loAllMemBoxes())
            po->slSetClockValue(static_cast<double>(poClk->qwSetSampleRate));
    }

    // The control answers a mode change with this update once the cards
    // give the new mode's limits: the boxes of the page shown then take them
    // (the per-card view builds its table anew).
    const bool bModeChanged = m_dwMode != m_dwPrevMode;
    bool bAnyInput = false;
    for (uint32_t i = 0; const QVX_SettingChMask *poMask = m_poSettings->poGetChMaskSetting(i); ++i) {
        if (!poMask->bIsAnyInputEnabled())
            continue;
        bAnyInput = true;
        const bool bWasDisabled = !isEnabled();
        setEnabled(true);
        if (bWasDisabled) {
            const int lIndex = std::max(0, ui.poComboBoxMode->findData(m_dwMode));
            {
                const QSignalBlocker oBlock(ui.poComboBoxMode);
                ui.poComboBoxMode->setCurrentIndex(lIndex);
            }
            if (ui.poComboBoxMode->count() > 0)
                slModeSelected(lIndex);
        }
        vApplyMode();
        break;
    }
    if (!bAnyInput)
        setEnabled(false);
    if (bInitSettings) {
        vConnectValueSignals(true);
        vUpdateValueRanges();
    } else if (bModeChanged && bAnyInput && !m_bIndividual) {
        vUpdateValueRanges();
    }
}

void QVX_DlgModeSettings::slModeSelected(int lIndex)
{
    QComboBox *poBox = m_poUi->poComboBoxMode;
    if (!m_poMode || lIndex < 0 || lIndex >= poBox->count())
        return;
    m_dwMode = poBox->itemData(lIndex).toUInt();
    m_poMode->dwMode = m_dwMode;
    if (!(m_poMode->dw8BitModeMask & m_dwMode))
        m_poMode->vSet8BitMode(false);
    vShowModePage(m_dwMode);
    Q_EMIT sigModeSettingsChanged();
}

// --- Loading the shown page -------------------------------------------------

QVX_DlgModeSettings::PageBoxes QVX_DlgModeSettings::oBoxesOf(int lPage) const
{
    const Ui::DlgModeSettings &ui = *m_poUi;
    PageBoxes o;
    switch (lPage) {
    case 0: o = {ui.poComboSpinBoxMem, nullptr, ui.poComboSpinBoxPre, ui.poComboSpinBoxPost, nullptr, nullptr}; break;
    case 1:
        o = {nullptr, ui.poComboSpinBoxSegmentMulti, ui.poComboSpinBoxPreMulti, ui.poComboSpinBoxPostMulti,
             ui.poSpinBoxLoopMulti, nullptr};
        break;
    case 2:
        o = {ui.poComboSpinBoxMemGate, nullptr, ui.poComboSpinBoxPreGate, ui.poComboSpinBoxPostGate, nullptr, nullptr};
        break;
    case 3:
        o = {nullptr, ui.poComboSpinBoxSegmentAverage, ui.poComboSpinBoxPreAverage, ui.poComboSpinBoxPostAverage,
             ui.poSpinBoxLoopAverage, ui.poSpinBoxNumAverages};
        break;
    case 4:
        o = {nullptr, ui.poComboSpinBoxSegmentBoxcar, ui.poComboSpinBoxPreBoxcar, ui.poComboSpinBoxPostBoxcar,
             ui.poSpinBoxLoopBoxcar, ui.poSpinBoxNumAveragesBoxcar};
        break;
    case 5: o = {ui.poComboSpinBoxMemFIFO, nullptr, ui.poComboSpinBoxPreFIFO, nullptr, nullptr, nullptr}; break;
    case 6:
        o = {ui.poComboSpinBoxMemFIFOMonitor, nullptr, ui.poComboSpinBoxPreFIFOMonitor, nullptr, nullptr, nullptr};
        break;
    case 7:
        o = {nullptr, ui.poComboSpinBoxSegmentMultiFIFO, ui.poComboSpinBoxPreMultiFIFO, ui.poComboSpinBoxPostMultiFIFO,
             ui.poSpinBoxLoopMultiFIFO, nullptr};
        break;
    case 8:
        o = {nullptr, nullptr, ui.poComboSpinBoxPreGateFIFO, ui.poComboSpinBoxPostGateFIFO, ui.poSpinBoxLoopGateFIFO,
             nullptr};
        break;
    case 9:
        o = {nullptr, ui.poComboSpinBoxSegmentAverageFIFO, ui.poComboSpinBoxPreAverageFIFO,
             ui.poComboSpinBoxPostAverageFIFO, ui.poSpinBoxLoopAverageFIFO, ui.poSpinBoxNumAveragesAverageFIFO};
        break;
    case 10:
        o = {nullptr, ui.poComboSpinBoxSegmentBoxcarFIFO, ui.poComboSpinBoxPreBoxcarFIFO,
             ui.poComboSpinBoxPostBoxcarFIFO, ui.poSpinBoxLoopBoxcarFIFO, ui.poSpinBoxNumAveragesBoxcarFIFO};
        break;
    default: break;
    }
    return o;
}

// --- Applying the mode --------------------------------------------------------

void QVX_DlgModeSettings::vWritePageValues(QVX_SettingMem &oMem, const PageBoxes &o) const
{
    const int lPage = m_poUi->poStackedWidgetMemsetup->currentIndex();
    const bool bFifo = lPage >= 5;
    const double dLoop = o.poLoop ? static_cast<QDoubleSpinBox *>(o.poLoop)->value() : 0.0;
    const int64_t llWholeLoop = static_cast<int64_t>(dLoop);
    const int64_t llSegment = o.poSegment ? o.poSegment->llGetValue() : 0;
    if (o.poSegment) {
        // Memory = segment x number of segments, 64-bit without wrapping.
        const double dMem = bFifo ? static_cast<double>(llWholeLoop) * static_cast<double>(llSegment)
                                  : std::trunc(static_cast<double>(llSegment) * dLoop);
        oMem.vSetMemSize(dMem >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(dMem));
        oMem.vSetSegmentSize(llSegment);
    } else if (o.poMem) {
        oMem.vSetMemSize(o.poMem->llGetValue());
    }
    if (o.poPost)
        oMem.vSetPostTrigger(o.poPost->llGetValue());
    if (o.poPre) {
        const int64_t llPre = std::max<int64_t>(0, std::min<int64_t>(o.poPre->llGetValue(), UINT32_MAX));
        oMem.vSetPretrigger(static_cast<uint32_t>(llPre));
        if (lPage == 0)
            oMem.llDerivedPre = llPre;
    }
    // FIFO Multi, ABA and Block Average: 1 segment means "continuous".
    if (lPage == 7 || lPage == 9)
        oMem.vSetLoops(dLoop == 1.0 ? 0 : llWholeLoop);
    else if (lPage == 8)
        oMem.vSetLoops(llWholeLoop);
    if (auto *poAverages = qobject_cast<QSpinBox *>(o.poAverages); poAverages && lPage != 9)
        oMem.dwAverage = static_cast<uint32_t>(poAverages->value());
}

void QVX_DlgModeSettings::vEnableByFlags(const QVX_SettingMem &oMem, const PageBoxes &o) const
{
    const int lPage = m_poUi->poStackedWidgetMemsetup->currentIndex();
    const uint32_t dwFlags = oMem.dwMemFlags;
    if (o.poMem)
        o.poMem->setEnabled(dwFlags & (lPage == 5 ? kFlagSegment : kFlagMem));
    if (o.poSegment)
        o.poSegment->setEnabled(dwFlags & kFlagSegment);
    if (o.poPre)
        o.poPre->setEnabled(dwFlags & ((lPage == 2 || lPage == 5 || lPage == 8) ? kFlagPre : kFlagPost));
    if (o.poPost)
        o.poPost->setEnabled(dwFlags & kFlagPost);
}

void QVX_DlgModeSettings::vApplyMode()
{
    Ui::DlgModeSettings &ui = *m_poUi;
    const bool bFifo = m_dwMode & kFifoModes;
    if (m_dwMode != kFifoMonitor && lModePage(m_dwMode) >= 0) {
        QVX_SettingMem *poMem = poPageMem();
        const PageBoxes o = oBoxesOf(lModePage(m_dwMode));
        const bool b8BitCard = m_poMode && (m_poMode->dwFlags & kModeFlag8Bit);
        if (m_dwMode == 0x2) {
            ui.poCheckBox8BitModeMulti->setVisible(b8BitCard);
            ui.poLabelDivABA->hide();
            ui.poSpinBoxDivABA->hide();
        } else if (m_dwMode == 0x8) {
            ui.poLabelDivABA->show();
            ui.poSpinBoxDivABA->show();
            ui.poCheckBox8BitModeMulti->hide();
        } else if (m_dwMode == 0x20) {
            ui.poLabelDivABAFIFO->hide();
            ui.poSpinBoxDivABAFIFO->hide();
            ui.poCheckBox8BitModeMultiFIFO->setVisible(b8BitCard);
        } else if (m_dwMode == 0x80) {
            ui.poLabelDivABAFIFO->show();
            ui.poSpinBoxDivABAFIFO->show();
            ui.poCheckBox8BitModeMultiFIFO->hide();
        }
        if (m_dwMode == 0x1 && !m_bIndividual)
            ui.poButtonSampleToTime->show();
        if (m_bIndividual) {
            vSetupIndiv();
            if (m_lSampleToTimeIndiv != 0)
                slSetSampleToTimeIndiv(m_lSampleToTimeIndiv);
        } else if (poMem && m_bKeepMemory) {
            vEnableByFlags(*poMem, o);
        } else if (poMem) {
            vWritePageValues(*poMem, o);
            // Every card takes the page's values, each within its own limits.
            if (!m_bSingleDevice) {
                for (uint32_t i = 0; QVX_SettingMem *poCard = m_poSettings->poGetMemSetting(i); ++i)
                    vWritePageValues(*poCard, o);
            }
            // FIFO Single: the length is split into loops and segments (the
            // continuous value sets loops 0).
            if (m_dwMode == 0x10 && o.poMem) {
                if (m_bSingleDevice)
                    vApplyMemRules(poMem, o.poMem->llGetValue(), 0);
                else
                    vApplyMemRulesToAll(o.poMem->llGetValue(), 0);
            }
            vEnableByFlags(*poMem, o);
        }
        vShowMaxAcqTime(bFifo);
        if ((m_dwMode & kMultiEventModes) && m_dwMode != m_dwPrevMode)
            vAskForTimestamps();
    }
    m_dwPrevMode = m_dwMode;
}

void QVX_DlgModeSettings::vShowMaxAcqTime(bool bFifo)
{
    QLabel *poLabel = m_poUi->poLabelMaxAcqTime;
    if (!bFifo) {
        poLabel->hide();
        return;
    }
    QString sText = QStringLiteral("Maximum Acquisition Time : ") + sFormatDuration(m_poSettings->dGetMaxAcqTime());
    if (m_dwMode == 0x20 || m_dwMode == 0x40 || m_dwMode == 0x80)
        sText += QStringLiteral(" using the highest possible trigger rate");
    if (poLabel->text() != sText)
        poLabel->setText(sText);
    poLabel->show();
}

void QVX_DlgModeSettings::vAskForTimestamps()
{
    QVX_SettingTimestamp *poStamp = m_poSettings->poGetTimestampSetting(m_poSettings->dwGetMasterClkDevice());
    if (!poStamp || poStamp->dwAvailTSModes == 0 || (poStamp->dwTSMode & 0xFF) != 0)
        return;
    // Timestamps on: 0x104 in the low 12 bits, the other bits kept.
    auto fnSwitchOn = [this, poStamp]() {
        poStamp->dwTSMode = (poStamp->dwTSMode & ~0xFFFu) | 0x104u;
        Q_EMIT sigTimestampSettingsChanged();
    };
    if (m_poSettings->m_bAskForTimestampAct) {
        bool bDoNotAskAgain = false;
        const auto eAnswer = QVX_DlgDoNotAskAgainMessageBox::question(
            &bDoNotAskAgain, this, tr("Activate timestamp acquisition?"),
            tr("Do you want to activate the acquisition of timestamps for time-correct positioning of your data?"),
            QMessageBox::Yes | QMessageBox::No);
        const bool bYes = eAnswer == QMessageBox::Yes;
        if (bYes)
            fnSwitchOn();
        if (bDoNotAskAgain) {
            m_poSettings->m_bAskForTimestampAct = false;
            m_poSettings->m_bSetTimestampAct = bYes;
        }
    } else if (m_poSettings->m_bSetTimestampAct) {
        fnSwitchOn();
    }
}

// --- Value slots ------------------------------------------------------------

void QVX_DlgModeSettings::vConnectValueSignals(bool bConnect)
{
    if (!bConnect) {
        for (const QMetaObject::Connection &o : qAsConst(m_loValueConnections))
            disconnect(o);
        m_loValueConnections.clear();
        return;
    }
    // Connected once: a second call while connected changes nothing.
    if (!m_loValueConnections.isEmpty())
        return;
    const Ui::DlgModeSettings &ui = *m_poUi;
    auto fnMem = [this](int64_t llValue, int lType) { slMemComboBoxChanged(llValue, lType); };
    for (QVX_MemComboSpinBox *po : loAllMemBoxes()) {
        m_loValueConnections << connect(po, &QVX_MemComboSpinBox::sigMemsizeChanged, this, fnMem)
                             << connect(po, &QVX_MemComboSpinBox::sigMemsizeIncreased, this, fnMem)
                             << connect(po, &QVX_MemComboSpinBox::sigMemsizeDecreased, this, fnMem);
    }
    for (QDoubleSpinBox *po : {ui.poSpinBoxLoopMulti, ui.poSpinBoxLoopAverage, ui.poSpinBoxLoopBoxcar,
                               ui.poSpinBoxLoopMultiFIFO, ui.poSpinBoxLoopGateFIFO, ui.poSpinBoxLoopAverageFIFO,
                               ui.poSpinBoxLoopBoxcarFIFO})
        m_loValueConnections << connect(po, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                                        &QVX_DlgModeSettings::slLoopValueChanged);
    for (QSpinBox *po : {ui.poSpinBoxDivABA, ui.poSpinBoxDivABAFIFO, ui.poSpinBoxDivABAFIFOMonitor,
                         ui.poSpinBoxDivABAIndiv})
        m_loValueConnections << connect(po, qOverload<int>(&QSpinBox::valueChanged), this,
                                        &QVX_DlgModeSettings::slABADividerChanged);
    for (QSpinBox *po : {ui.poSpinBoxNumAverages, static_cast<QSpinBox *>(ui.poSpinBoxNumAveragesBoxcar),
                         ui.poSpinBoxNumAveragesAverageFIFO,
                         static_cast<QSpinBox *>(ui.poSpinBoxNumAveragesBoxcarFIFO)})
        m_loValueConnections << connect(po, qOverload<int>(&QSpinBox::valueChanged), this,
                                        &QVX_DlgModeSettings::slNumAveragesChanged);
    for (QCheckBox *po : {ui.poCheckBox8BitModeSingle, ui.poCheckBox8BitModeMulti, ui.poCheckBox8BitModeFIFO,
                          ui.poCheckBox8BitModeMultiFIFO})
        m_loValueConnections << connect(po, &QCheckBox::stateChanged, this, &QVX_DlgModeSettings::sl8BitModeChanged);
    for (QGroupBox *po : {ui.poGroupBoxEnableTDAAverage, ui.poGroupBoxEnableTDAAverageFIFO})
        m_loValueConnections << connect(po, &QGroupBox::toggled, this, &QVX_DlgModeSettings::slTDAChanged);
    for (QComboBox *po : {ui.poComboBoxAvgModeAverage, ui.poComboBoxAvgModeAverageFIFO})
        m_loValueConnections << connect(po, qOverload<int>(&QComboBox::currentIndexChanged), this,
                                        &QVX_DlgModeSettings::slTDAChanged);
    for (QSpinBox *po : {ui.poSpinBoxTDAThresholdAverage, ui.poSpinBoxTDAReplaceAverage,
                         ui.poSpinBoxTDAThresholdAverageFIFO, ui.poSpinBoxTDAReplaceAverageFIFO})
        m_loValueConnections << connect(po, qOverload<int>(&QSpinBox::valueChanged), this,
                                        &QVX_DlgModeSettings::slTDAChanged);
}

void QVX_DlgModeSettings::sl8BitModeChanged(int lState)
{
    if (!m_poMode)
        return;
    m_poMode->vSet8BitMode(lState == Qt::Checked);
    Q_EMIT sigModeSettingsChanged();
}

void QVX_DlgModeSettings::slTDAChanged()
{
    if (!(m_dwMode & kTdaModes))
        return;
    const Ui::DlgModeSettings &ui = *m_poUi;
    const bool bFifo = m_dwMode == 0x200000;
    const QGroupBox *poGroup = bFifo ? ui.poGroupBoxEnableTDAAverageFIFO : ui.poGroupBoxEnableTDAAverage;
    const QComboBox *poMode = bFifo ? ui.poComboBoxAvgModeAverageFIFO : ui.poComboBoxAvgModeAverage;
    const QSpinBox *poThreshold = bFifo ? ui.poSpinBoxTDAThresholdAverageFIFO : ui.poSpinBoxTDAThresholdAverage;
    const QSpinBox *poReplace = bFifo ? ui.poSpinBoxTDAReplaceAverageFIFO : ui.poSpinBoxTDAReplaceAverage;
    const QVX_Device *poCard = m_poSettings->poGetDevice(0);
    if (!poCard)
        return;
    for (uint32_t k = 0; QVX_DevAIChannel *poChannel = poCard->poGetAIChannel(k); ++k) {
        poChannel->vSetTDAMode(poGroup->isChecked() ? static_cast<uint32_t>(poMode->currentIndex() + 1) : 0);
        poChannel->vSetTDAThreshold(poThreshold->value());
        poChannel->vSetTDAReplace(poReplace->value());
    }
}

void QVX_DlgModeSettings::slDisable8BitModeCheckboxes(bool bDisable)
{
    const Ui::DlgModeSettings &ui = *m_poUi;
    const bool bOffered = m_poMode && (m_poMode->dwFlags & kModeFlag8Bit);
    for (QCheckBox *po : {ui.poCheckBox8BitModeSingle, ui.poCheckBox8BitModeFIFO, ui.poCheckBox8BitModeMulti,
                          ui.poCheckBox8BitModeMultiFIFO}) {
        po->setVisible(bOffered);
        po->setEnabled(!bDisable);
    }
}

void QVX_DlgModeSettings::slDisableTDAAveraging(bool bDisable)
{
    const Ui::DlgModeSettings &ui = *m_poUi;
    const QVX_Device *poCard = m_poSettings->poGetDevice(0);
    const QVX_DevAIChannel *poFirst = poCard ? poCard->poGetAIChannel(0) : nullptr;
    const bool bOffered = poFirst && poFirst->bIsTDAAvailable();
    for (QGroupBox *po : {ui.poGroupBoxEnableTDAAverage, ui.poGroupBoxEnableTDAAverageFIFO}) {
        po->setVisible(bOffered);
        po->setEnabled(!bDisable);
    }
    if (bOffered) {
        for (QSpinBox *po : {ui.poSpinBoxTDAThresholdAverage, ui.poSpinBoxTDAThresholdAverageFIFO})
            po->setRange(poFirst->lGetTDAThresholdMin(), poFirst->lGetTDAThresholdMax());
        for (QSpinBox *po : {ui.poSpinBoxTDAReplaceAverage, ui.poSpinBoxTDAReplaceAverageFIFO})
            po->setRange(poFirst->lGetTDAReplaceMin(), poFirst->lGetTDAReplaceMax());
    }
}
