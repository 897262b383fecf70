// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_dlgclocksettings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

#include "dialogs/hardware/delegatetablewidgetclock.h"
#include "settings/qvx_device.h"
#include "widgets/qvx_dlgdonotaskagainmessagebox.h"
#include "automation/qvx_documentation.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_internalsettingint.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/hardware/tablewidgetclockstate.h"
#include "ui_qvx_dlgclocksettings.h"

namespace {

// Runs the page on which the master card's clock is set and the slave cards follow it.
// slUpdate(true) builds the controls for the cards present and picks the master, while
// slUpdate(false) refreshes what is shown. Slots then write the user's edits into the clock
// settings, through m_poCurrent, the master's setting, or card by card, and announce them with
// sigClockSettingsChanged. A changed master rate reaches the slaves through vFitSlaves.
// m_lMasterIdx and m_poCurrent must name the same card, which vApplyMasterSelection sees to, and
// m_poTableState is shared with the table's delegate.
constexpr uint32_t kSetTerm = 0x1;
constexpr uint32_t kSetClkOut = 0x2;
constexpr uint32_t kSetFineClock = 0x20;
constexpr int kInterpolationDelayMs = 250;

// Edge codes of the edge box's item data.
constexpr uint32_t kEdgeFalling = 1;
// The codes are single bits, so the same numbers serve as the mask in dwAvailEdges and as the
// stored edge in dwEdge.
constexpr uint32_t kEdgeRising = 2;
constexpr uint32_t kEdgeBoth = 4;

// The capability bits that let a card keep its clock output in a mode: the
// external and reference modes need output with an external clock, the
// internal ones either kind of output.
uint32_t dwOutputCaps(uint32_t dwMode)
{
    switch (dwMode) {
    case QVX_DlgClockSettings::kModeExternal:
    case QVX_DlgClockSettings::kModeExternal1:
    case QVX_DlgClockSettings::kModeExtDivider:
    case QVX_DlgClockSettings::kModeExtRefClock:
        return 0x10;
    default:
        // The caller tests with a bitwise and, so one of the two bits is enough: a card with only
        // 0x2 keeps its output in an internal mode and loses it with an external clock.
        return 0x2 | 0x10;
    }
}

}  // namespace

QVX_DlgClockSettings::QVX_DlgClockSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent),
      m_poUi(new Ui::DlgClockSettings),
      m_poSettings(poSettings ? poSettings : QVX_Settings::poGetInstance()),
      m_poTableState(new TableWidgetClockState)
{
    sHelpDocument = QStringLiteral("clockdialog.html");
    m_sExtClockLabel = tr("Ext. Clock");
    m_poUi->setupUi(this);
    vHideClockControls();
    m_poUi->poComboBoxClkMode->sHelpDocument = QStringLiteral("clockdialog.html");

    m_oColumnValue0 = 1000;
    m_oColumnValue1 = 1;
    m_oColumnValue2 = true;
    m_poUi->poTableClock->setSelectionMode(QAbstractItemView::NoSelection);
    m_poUi->poTableClock->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_poUi->poTableClock->verticalHeader()->installEventFilter(this);
    // The delegate gets a raw pointer to the state this page owns, so the state is created in the
    // initialiser list, before it.
    auto *poDelegate = new DelegateTableWidgetClock(m_poTableState.get(), m_poSettings, this);
    m_poUi->poTableClock->setItemDelegate(poDelegate);
    connect(poDelegate, &QAbstractItemDelegate::commitData, this, &QVX_DlgClockSettings::slUpdateEditor);
    connect(poDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slCloseEditor(poEditor); });
    vSetupSplitButtons();
    // Filled before vConnectControls, so that the first entries do not set off slSetEdge.
    vFillEdgeBox();
    vConnectControls();
    slEnableInterpolation(true);
}

QVX_DlgClockSettings::~QVX_DlgClockSettings()
{
    // An editor still open commits when the closing page takes its focus;
    // by then the table's state is gone, so the page stops listening first.
    if (QAbstractItemDelegate *poDelegate = m_poUi->poTableClock->itemDelegate())
        poDelegate->disconnect(this);
}

void QVX_DlgClockSettings::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

QVX_SettingClk *QVX_DlgClockSettings::poClk(uint32_t dwDevIdx) const
{
    return m_poSettings->poGetClkSetting(dwDevIdx);
}

uint32_t QVX_DlgClockSettings::dwDeviceCount() const
{
    return m_poSettings->dwGetDeviceCount();
}

void QVX_DlgClockSettings::vSetupSplitButtons()
{
    for (SplitButton *poButton : {m_poUi->poButtonClockToTime, m_poUi->poButtonRefClockToTime}) {
        poButton->setTexts(tr("Clock"), tr("Time"));
        poButton->setLeftSize(34, 16);
        poButton->setRightSize(34, 16);
        poButton->setLeftTextGeometry(QPoint(5, 14), QPoint(50, 15));
        poButton->setRightTextGeometry(QPoint(5, 14), QPoint(50, 15));
    }
}

// Rebuilds the list from the edges the master offers. The positions shift with the mask, so the
// code travels as item data: a mask of 6 lists rising at 0 and both at 1, which slSetEdge reads
// back as 4.
void QVX_DlgClockSettings::vFillEdgeBox()
{
    QComboBox *poBox = m_poUi->poComboBoxEdge;
    // While there is no master setting, all three edges are offered.
    const uint32_t dwAvail = m_poCurrent ? m_poCurrent->dwAvailEdges : (kEdgeRising | kEdgeFalling | kEdgeBoth);
    poBox->clear();
    if (dwAvail & kEdgeRising)
        poBox->addItem(QVX_IconCache::oIcon(QStringLiteral(":/resources/images/risingedge.png")),
                       tr("Rising Edge (SDR)"), kEdgeRising);
    if (dwAvail & kEdgeFalling)
        poBox->addItem(QVX_IconCache::oIcon(QStringLiteral(":/resources/images/fallingedge.png")),
                       tr("Falling Edge (SDR)"), kEdgeFalling);
    if (dwAvail & kEdgeBoth)
        poBox->addItem(QVX_IconCache::oIcon(QStringLiteral(":/resources/images/bothedges.png")),
                       tr("Both Edges (DDR)"), kEdgeBoth);
}

void QVX_DlgClockSettings::vConnectEdgeBox(bool bConnect)
{
    if (bConnect) {
        // The stored handle tells whether the link exists; a second connect would make slSetEdge
        // run twice for one change.
        if (!m_oEdgeConnection)
            m_oEdgeConnection = connect(m_poUi->poComboBoxEdge, qOverload<int>(&QComboBox::currentIndexChanged),
                                        this, &QVX_DlgClockSettings::slSetEdge);
    } else {
        disconnect(m_oEdgeConnection);
        m_oEdgeConnection = QMetaObject::Connection();
    }
}

void QVX_DlgClockSettings::vConnectControls()
{
    Ui::DlgClockSettings &ui = *m_poUi;
    // The activated signal fires only for a choice by the user, so the setCurrentIndex calls on
    // these two boxes do not come back as edits.
    connect(ui.poComboBoxClkMaster, qOverload<int>(&QComboBox::activated), this,
            &QVX_DlgClockSettings::slClkMasterSelected);
    connect(ui.poComboBoxClkMode, qOverload<int>(&QComboBox::activated), this,
            &QVX_DlgClockSettings::slClkModeSelected);
    for (auto pfn : {&QVX_ClockComboSpinBox::sigClockValueChanged, &QVX_ClockComboSpinBox::sigClockValueIncreased,
                     &QVX_ClockComboSpinBox::sigClockValueDecreased}) {
        connect(ui.poClkComboSpinBoxIntern, pfn, this, &QVX_DlgClockSettings::slSetIntSampleRate);
        connect(ui.poClkComboSpinBoxExtern, pfn, this, &QVX_DlgClockSettings::slSetExtClock);
        connect(ui.poClkComboSpinBoxRefClock, pfn, this, &QVX_DlgClockSettings::slSetExtRefClock);
    }
    connect(ui.poButtonClockToTime, &SplitButton::sigStateChanged, this, &QVX_DlgClockSettings::slSetClockOrTimeMode);
    connect(ui.poClkComboSpinBoxIntern, &QVX_ClockComboSpinBox::sigModusChanged, this,
            &QVX_DlgClockSettings::slSetClockOrTimeMode);
    connect(ui.poClkComboSpinBoxExtern, &QVX_ClockComboSpinBox::sigModusChanged, this,
            &QVX_DlgClockSettings::slSetClockOrTimeMode);
    connect(ui.poButtonRefClockToTime, &SplitButton::sigStateChanged, this,
            &QVX_DlgClockSettings::slSetRefClockOrTimeMode);
    // A period typed into the reference box switches its display as the button would.
    connect(ui.poClkComboSpinBoxRefClock, &QVX_ClockComboSpinBox::sigModusChanged, this,
            &QVX_DlgClockSettings::slSetRefClockOrTimeMode);
    // Both divider controls feed slSetDivider, the spin box with a divider and the combo box with
    // an index; the slot tells them apart by the card's flag.
    connect(ui.poSpinBoxDivider, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgClockSettings::slSetDivider);
    connect(ui.poComboBoxDivider, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgClockSettings::slSetDivider);
    connect(ui.poSpinBoxThreshold, qOverload<int>(&QSpinBox::valueChanged), this,
            &QVX_DlgClockSettings::slSetThreshold);
    connect(ui.poSpinBoxDelay, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgClockSettings::slSetDelay);
    vConnectEdgeBox(true);
    connect(ui.poCheckBoxOut, &QCheckBox::stateChanged, this, &QVX_DlgClockSettings::slSetClkMasterOut);
    connect(ui.poComboBoxTermination, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgClockSettings::slSetClkMasterTerm);
    connect(ui.poCheckBoxFineClock, &QCheckBox::stateChanged, this, &QVX_DlgClockSettings::slSetClkMasterFineClock);
    connect(ui.poTableClock->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgClockSettings::slHorizontalHeaderSectionClicked);
    // No master change while the program is busy.
    connect(m_poSettings, &QVX_Settings::sigGUIStateBusy, ui.poComboBoxClkMaster, &QWidget::setDisabled);
}

void QVX_DlgClockSettings::vHideClockControls()
{
    Ui::DlgClockSettings &ui = *m_poUi;
    // Everything but the interpolation factor waits for the first slUpdate(true).
    for (QWidget *po : std::initializer_list<QWidget *>{
             ui.poLabelMaster, ui.poComboBoxClkMaster, ui.poLabelMode, ui.poComboBoxClkMode, ui.poLabelIntClock,
             ui.poClkComboSpinBoxIntern, ui.poLabelExtClock, ui.poClkComboSpinBoxExtern, ui.poButtonClockToTime,
             ui.poLabelDivider, ui.poSpinBoxDivider, ui.poLabelComboDivider, ui.poComboBoxDivider,
             ui.poLabelDividedSRate, ui.poLineEditDividedSRate, ui.poLabelRefClock, ui.poClkComboSpinBoxRefClock,
             ui.poButtonRefClockToTime, ui.poLineEditExtRange, ui.poLabelTermination, ui.poComboBoxTermination,
             ui.poCheckBoxOut, ui.poLabelOutputFrequency, ui.poCheckBoxFineClock, ui.poLabelThreshold,
             ui.poSpinBoxThreshold, ui.poLabelDelay, ui.poSpinBoxDelay, ui.poLabelEdge, ui.poComboBoxEdge,
             ui.poTableClock})
        po->hide();
}

// Fills the mode box with the modes whose bit is set in dwMask. Clearing loses the selection, so
// callers select the mode again by looking up its code in the item data.
void QVX_DlgClockSettings::vBuildClockModeList(uint32_t dwMask)
{
    QComboBox *poBox = m_poUi->poComboBoxClkMode;
    const QSignalBlocker oBlock(poBox);
    poBox->clear();
    // From Hz to MHz, shown with five significant digits: 66666666 reads 66.667.
    const double dQuartz1 = m_poCurrent ? m_poCurrent->Quartz1 / 1e6 : 0.0;
    const double dQuartz2 = m_poCurrent ? m_poCurrent->Quartz2 / 1e6 : 0.0;
    const struct {
        uint32_t dwCode;
        QString sText;
    } astModes[] = {
        {kModeIntPll, tr("Internal Sampling Clock (PLL)")},
        {kModeQuartz1, tr("Internal Quartz 1") + QStringLiteral(" (") + QString::number(dQuartz1, 'g', 5) +
                           QStringLiteral(" MHz)")},
        {kModeQuartz2, tr("Internal Quartz 2") + QStringLiteral(" (") + QString::number(dQuartz2, 'g', 5) +
                           QStringLiteral(" MHz)")},
        {kModeExternal, tr("External Clock")},
        {kModeExternal1, tr("External Clock 1")},
        {kModeExtDivider, tr("External Clock with Divider")},
        {kModeExtRefClock, tr("External Reference Clock")},
        {kModePxiRefClock, tr("PXI Reference Clock")},
    };
    for (const auto &st : astModes) {
        if (dwMask & st.dwCode)
            poBox->addItem(st.sText, st.dwCode);
    }
}

// Makes the card at m_lMasterIdx the master everywhere: in the settings, in the mode mask and in
// the bSetRateSelected flags. m_poCurrent is fetched afterwards, because it comes from the master
// the settings have just been given. Code that changes m_lMasterIdx has to call this before using
// m_poCurrent.
void QVX_DlgClockSettings::vApplyMasterSelection()
{
    m_poSettings->vSetMasterClkDevice(static_cast<uint32_t>(m_lMasterIdx));
    QVX_Device *poMaster = m_poSettings->poGetDevice(static_cast<uint32_t>(m_lMasterIdx));
    // One bit per position in the group; position 3 gives 8. The modulo keeps the shift below 32,
    // beyond which it would be undefined.
    if (QVX_SettingMode *poMode = m_poSettings->poGetSettingMode(); poMode && poMaster)
        poMode->dwClkMaster = 1u << (poMaster->m_dwGroupPos % 32);
    // The master's card is programmed at the rate asked for, a slave's at
    // its derived rate.
    for (uint32_t i = 0; i < dwDeviceCount(); ++i) {
        if (QVX_SettingClk *po = poClk(i))
            po->bSetRateSelected = (i == static_cast<uint32_t>(m_lMasterIdx));
    }
    m_poCurrent = m_poSettings->poGetMasterClkSetting();
    if (!m_poCurrent)
        return;
    vBuildClockModeList(m_poCurrent->dwAvailClockModes);
    m_dwSelectedMode = m_poCurrent->dwClockMode;
    const QSignalBlocker oBlock(m_poUi->poComboBoxClkMode);
    // A mode the new card does not list gives -1 and leaves the box without a selection.
    m_poUi->poComboBoxClkMode->setCurrentIndex(m_poUi->poComboBoxClkMode->findData(m_dwSelectedMode));
}

void QVX_DlgClockSettings::vSetMasterRate(uint64_t qwRate)
{
    m_qwMasterRate = qwRate;
    m_poTableState->qwMaxRate = qwRate;
}

// --- Update cycle -----------------------------------------------------------

void QVX_DlgClockSettings::slUpdate(bool bInitSettings)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    const uint32_t dwCount = dwDeviceCount();
    // Only the initial call decides which controls show, fills the master box and sets the
    // interpolation range; later calls rely on that having been done.
    if (bInitSettings) {
        m_bHasDevices = dwCount > 0;
        m_bSingleDevice = m_poSettings->bSingleDevice();
        // With no cards only the interpolation factor is left to set, so everything is hidden and
        // its two widgets are brought back.
        if (dwCount == 0) {
            m_poCurrent = nullptr;
            for (QWidget *po : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                po->hide();
            ui.poLabelInterpolationFactor->show();
            ui.poSpinBoxInterpolationFactor->show();
        } else if (m_bSingleDevice) {
            m_lMasterIdx = 0;
            ui.poLabelMaster->hide();
            ui.poComboBoxClkMaster->hide();
            ui.poTableClock->hide();
            ui.poLabelMode->show();
            ui.poComboBoxClkMode->show();
        } else {
            ui.verticalSpacer->changeSize(0, 0);
            ui.poLabelMaster->show();
            ui.poComboBoxClkMaster->show();
            ui.poLabelMode->show();
            ui.poComboBoxClkMode->show();
            int lEntry = 0;
            {
                const QSignalBlocker oBlock(ui.poComboBoxClkMaster);
                ui.poComboBoxClkMaster->clear();
                for (uint32_t i = 0; i < dwCount; ++i) {
                    const QVX_Device *poDevice = m_poSettings->poGetDevice(i);
                    // Only cards with the sync bit are offered, so a list position can differ from
                    // the device index; the index is kept as item data.
                    if (poDevice && poDevice->m_bSyncMaskBit)
                        ui.poComboBoxClkMaster->addItem(poDevice->oGetBoardIcon(true), poDevice->sGetDisplayName(),
                                                        i);
                }
                const QVX_SettingMode *poMode = m_poSettings->poGetSettingMode();
                const uint32_t dwMask = poMode ? poMode->dwClkMaster : 0;
                int lStored = 0;
                // Finds the lowest set bit, so 0x4 gives 2. A mask of 0 has none for the loop to
                // stop at, hence the check and the default of 0.
                if (dwMask != 0) {
                    while (!(dwMask & (1u << lStored)))
                        ++lStored;
                }
                // A stored master that is not in the list falls back to the first entry.
                lEntry = std::max(0, ui.poComboBoxClkMaster->findData(lStored));
                ui.poComboBoxClkMaster->setCurrentIndex(lEntry);
            }
            // Has no effect when the entry is already the master, since slClkMasterSelected
            // returns early then.
            if (ui.poComboBoxClkMaster->count() > 0)
                slClkMasterSelected(lEntry);
            // Finds the lowest rate among the cards; the start value stands if no card has a clock
            // setting.
            uint64_t qwLowest = 100000000000ULL;
            for (uint32_t i = 0; i < dwCount; ++i) {
                if (const QVX_SettingClk *po = poClk(i))
                    qwLowest = std::min(qwLowest, po->qwSetSampleRate);
            }
            m_oColumnValue0 = static_cast<qulonglong>(qwLowest);
            vBuildClockTable();
        }
        if (const auto *poEntry = dynamic_cast<const QVX_InternalSettingInt *>(
                m_poSettings->poGetInternalSetting(QVX_Settings::kIdInterpolationFactor))) {
            // Blocked, because valueChanged would start the delay timer and report a loaded value
            // as a user's edit.
            const QSignalBlocker oBlock(ui.poSpinBoxInterpolationFactor);
            ui.poSpinBoxInterpolationFactor->setRange(poEntry->lGetMin(), poEntry->lGetMax());
            ui.poSpinBoxInterpolationFactor->setSingleStep(std::max(1, poEntry->lGetStep()));
            ui.poSpinBoxInterpolationFactor->setValue(poEntry->lGetValue());
        }
        const QVX_Device *poMaster = m_poSettings->poGetDevice(static_cast<uint32_t>(m_lMasterIdx));
        if (poMaster && poMaster->dwGetKind() != 0) {
            ui.poLabelInterpolationFactor->hide();
            ui.poSpinBoxInterpolationFactor->hide();
        }
    } else {
        const QSignalBlocker oBlock(ui.poSpinBoxInterpolationFactor);
        ui.poSpinBoxInterpolationFactor->setValue(m_poSettings->lGetInterpolationFactor());
    }

    if (dwCount == 0 || !m_bHasDevices)
        return;
    // Sets m_poCurrent before the rate step below uses it.
    vApplyMasterSelection();
    if (!m_bSingleDevice) {
        for (int lRow = 0; lRow < m_poTableState->oRowDevices.size(); ++lRow)
            vUpdateTableRow(lRow, m_poTableState->oRowDevices.at(lRow));
    }
    vUpdateLayout();
    // Feeding the master's own rate through the edit slot fits the slaves to it once and announces
    // the settings; later refreshes skip this step and its signal.
    if (bInitSettings && m_poCurrent)
        slSetIntSampleRate(static_cast<double>(m_poCurrent->qwSampleRate));
    vUpdateSlaveCells();
}

void QVX_DlgClockSettings::vRetranslate()
{
    m_poUi->retranslateUi(this);
    m_sExtClockLabel = tr("Ext. Clock");
    vSetupSplitButtons();
    // The mode texts were translated when they were added, and retranslateUi does not reach them,
    // so the list is rebuilt and the mode selected again.
    if (m_bHasDevices && m_poCurrent) {
        vBuildClockModeList(m_poCurrent->dwAvailClockModes);
        const QSignalBlocker oBlock(m_poUi->poComboBoxClkMode);
        m_poUi->poComboBoxClkMode->setCurrentIndex(m_poUi->poComboBoxClkMode->findData(m_dwSelectedMode));
    }
    if (m_bHasDevices && !m_bSingleDevice) {
        vBuildClockTable();
        for (int lRow = 0; lRow < m_poTableState->oRowDevices.size(); ++lRow)
            vUpdateTableRow(lRow, m_poTableState->oRowDevices.at(lRow));
        vUpdateSlaveCells();
    }
}

// --- Master and mode --------------------------------------------------------

void QVX_DlgClockSettings::slClkMasterSelected(int lIndex)
{
    QComboBox *poBox = m_poUi->poComboBoxClkMaster;
    if (lIndex < 0 || lIndex >= poBox->count())
        return;
    const int32_t lNewIdx = poBox->itemData(lIndex).toInt();
    // Choosing the present master again changes nothing and sends no signal.
    if (lNewIdx == m_lMasterIdx)
        return;
    QVX_SettingClk *poNew = poClk(static_cast<uint32_t>(lNewIdx));
    if (!poNew)
        return;
    // The new master goes on at the rate it really runs at; the old one
    // becomes a slave of that rate.
    const uint64_t qwRate = poNew->qwSetSampleRate;
    poNew->qwSampleRate = qwRate;
    if (QVX_SettingClk *poOld = poClk(static_cast<uint32_t>(m_lMasterIdx))) {
        poOld->qwSampleRate = qwRate;
        // Whole-number division: a rate of 100000000 and a divider of 3 give 33333333. A divider
        // of 0 gives 0.
        poOld->dEffSampleRate = poOld->dwDivider ? static_cast<double>(qwRate / poOld->dwDivider) : 0.0;
        // The clock mode moves along only if the new master's mask contains it; otherwise the card
        // keeps its own.
        if (poNew->dwAvailClockModes & poOld->dwClockMode)
            poNew->dwClockMode = poOld->dwClockMode;
    }
    // Changed only now, as the lines above still need it to find the old master.
    m_lMasterIdx = lNewIdx;
    vApplyMasterSelection();
    vBuildClockTable();
    Q_EMIT sigModeSettingsChanged();
    for (int lRow = 0; lRow < m_poTableState->oRowDevices.size(); ++lRow)
        vUpdateTableRow(lRow, m_poTableState->oRowDevices.at(lRow));
    vUpdateLayout();
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slClkModeSelected(int lIndex)
{
    QComboBox *poBox = m_poUi->poComboBoxClkMode;
    if (lIndex < 0 || lIndex >= poBox->count() || !m_bHasDevices)
        return;
    m_dwSelectedMode = poBox->itemData(lIndex).toUInt();
    const QVX_Device *poMaster = m_poSettings->poGetDevice(static_cast<uint32_t>(m_lMasterIdx));
    const bool bPxiMaster = poMaster && poMaster->bIsType9010();
    for (uint32_t i = 0; i < dwDeviceCount(); ++i) {
        QVX_SettingClk *po = poClk(i);
        if (!po)
            continue;
        // With such a master the other cards take the PXI reference clock whatever was chosen, and
        // no setup flags are touched.
        if (bPxiMaster) {
            po->dwClockMode = (i == static_cast<uint32_t>(m_lMasterIdx)) ? m_dwSelectedMode : kModePxiRefClock;
            continue;
        }
        po->dwClockMode = m_dwSelectedMode;
        // Keep only the switched options the card offers on the input this
        // mode uses.
        const uint32_t dwCaps = po->adwClkFlags.value(m_dwSelectedMode == kModeExternal1 ? 1 : 0);
        // Starts with the three switchable bits cleared and puts back those the card supports;
        // other flags pass through. Caps of 0x21 in an external mode keep termination and fine
        // clock and drop the output. Missing caps read as 0 and drop all three.
        uint32_t dwKeep = ~(kSetTerm | kSetClkOut | kSetFineClock);
        if (dwCaps & 0x1)
            dwKeep |= kSetTerm;
        if (dwCaps & dwOutputCaps(m_dwSelectedMode))
            dwKeep |= kSetClkOut;
        if (dwCaps & 0x20)
            dwKeep |= kSetFineClock;
        po->dwClkSetupFlags &= dwKeep;
    }
    Q_EMIT sigClockSettingsChanged();
}

// --- Master-side edits ----------------------------------------------------

void QVX_DlgClockSettings::slSetIntSampleRate(double dSampleRate)
{
    if (!m_poCurrent)
        return;
    // Rounded to a whole number, while slSetExtClock cuts the fraction off: 99.6 gives 100 here
    // and 99 there. Zero and negative input become 0.
    const uint64_t qwRate = dSampleRate > 0.0 ? static_cast<uint64_t>(std::llround(dSampleRate)) : 0;
    vSetMasterRate(qwRate);
    m_poCurrent->qwSampleRate = qwRate;
    m_poCurrent->bSetRateSelected = true;
    // Each slave keeps its divider where it can.
    vFitSlaves([qwRate](const QVX_SettingClk &oSlave) {
        // A rate of 100000000 and a divider of 4 ask for 25000000; a divider of 0 asks for 0.
        return oSlave.dwDivider ? static_cast<double>(qwRate / oSlave.dwDivider) : 0.0;
    });
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetExtClock(double dSampleRate)
{
    if (!m_poCurrent)
        return;
    const uint64_t qwClock = dSampleRate > 0.0 ? static_cast<uint64_t>(dSampleRate) : 0;
    vSetMasterRate(qwClock);
    m_poCurrent->qwExternalClock = qwClock;
    // Each slave keeps its rate where it can.
    vFitSlaves([](const QVX_SettingClk &oSlave) { return oSlave.dEffSampleRate; });
    Q_EMIT sigClockSettingsChanged();
}

// Adapts the slaves to a new master rate. fnRate names the rate wanted for a slave; it and the
// slave's divider are tried as local copies in bCheckSlaveRate and stored only if that returns
// true, so a refused slave keeps its old pair. The callers set the master rate first and send the
// change signal afterwards, since nothing is announced here.
void QVX_DlgClockSettings::vFitSlaves(const std::function<double(const QVX_SettingClk &)> &fnRate)
{
    if (m_bSingleDevice)
        return;
    for (uint32_t i = 0; i < dwDeviceCount(); ++i) {
        QVX_SettingClk *po = poClk(i);
        if (!po || i == static_cast<uint32_t>(m_lMasterIdx))
            continue;
        uint32_t dwDivider = po->dwDivider;
        double dRate = fnRate(*po);
        if (bCheckSlaveRate(i, dwDivider, dRate)) {
            po->dwDivider = dwDivider;
            po->dEffSampleRate = dRate;
        }
    }
}

void QVX_DlgClockSettings::slSetExtRefClock(double dExtRefClockVal)
{
    if (!m_poCurrent)
        return;
    // Limited before the cast, so a value below dwMinRefClock, even a negative one, ends at that
    // minimum and one above dwMaxRefClock at the maximum.
    if (dExtRefClockVal < m_poCurrent->dwMinRefClock)
        m_poCurrent->dwExtRefClock = m_poCurrent->dwMinRefClock;
    else if (dExtRefClockVal > m_poCurrent->dwMaxRefClock)
        m_poCurrent->dwExtRefClock = m_poCurrent->dwMaxRefClock;
    else
        m_poCurrent->dwExtRefClock = static_cast<uint32_t>(dExtRefClockVal);
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetDivider(int lValue)
{
    if (!m_poCurrent)
        return;
    // The flag says what lValue means: a divider from the spin box if set, otherwise an index into
    // the combo box.
    const bool bContinuous = m_poCurrent->bClkFlag3(0);
    if (bContinuous) {
        // Down onto the grid of minimum + k * step.
        const int64_t llMin = m_poCurrent->dwGetDivider0();
        const int64_t llStep = m_poCurrent->dwGetDivider2();
        int64_t llValue = lValue;
        // With minimum 4 and step 4 a value of 11 becomes 4 + (7 / 4) * 4 = 8. A step of 0 skips
        // this and avoids a modulo by zero.
        if (llStep > 0 && (llValue - llMin) % llStep != 0)
            llValue = llMin + ((llValue - llMin) / llStep) * llStep;
        m_poCurrent->dwDivider = static_cast<uint32_t>(std::max<int64_t>(llValue, 0));
    } else {
        // An emptied box reports -1, which must not be taken as an entry.
        if (lValue < 0 || lValue >= m_poUi->poComboBoxDivider->count())
            return;
        m_poCurrent->dwDivider = m_poUi->poComboBoxDivider->itemData(lValue).toUInt();
    }
    vUpdateLayout();
    if (bContinuous)
        m_poUi->poSpinBoxDivider->setFocus();
    else if (m_poCurrent->bClkFlag2(0))
        m_poUi->poComboBoxDivider->setFocus();
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetThreshold(int lThreshold)
{
    if (!m_poCurrent)
        return;
    m_poCurrent->lThreshold = lThreshold;
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetDelay(int lDelay)
{
    if (!m_poCurrent)
        return;
    // To the nearest step, halves away from zero; a step below 1 rounds nothing.
    const int64_t llStep = std::max<int32_t>(m_poCurrent->lDelayStep, 1);
    const int64_t llDelay = lDelay;
    const int64_t llRest = llDelay % llStep;
    int64_t llResult = llDelay;
    if (llRest != 0) {
        // With a step of 10, a delay of 14 has a rest of 4 and goes to 10; 15 has a rest of 5 and
        // goes to (25 / 10) * 10 = 20.
        if (llRest < llStep / 2)
            llResult = (llDelay / llStep) * llStep;
        else
            llResult = ((llDelay + llStep) / llStep) * llStep;
    }
    // The upper limit comes after the rounding, which can lift a value past it; the result is then
    // lMaxDelay itself.
    if (llResult > m_poCurrent->lMaxDelay)
        llResult = m_poCurrent->lMaxDelay;
    m_poCurrent->lDelay = static_cast<int32_t>(llResult);
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetEdge(int lIdx)
{
    // Index -1 means the box has no selection, and the stored edge stays.
    if (!m_poCurrent || lIdx < 0)
        return;
    m_poCurrent->dwEdge = m_poUi->poComboBoxEdge->itemData(lIdx).toUInt();
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetClkMasterOut(int lState)
{
    if (!m_poCurrent)
        return;
    m_poCurrent->vSetClkOut(lState == Qt::Checked);
    // Cards with this flag also report the change with the master's index and setting, before the
    // general signal.
    if (m_poCurrent->bClkFlag13(0))
        Q_EMIT sigMultiPurposeChanged(static_cast<uint32_t>(m_lMasterIdx), m_poCurrent);
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetClkMasterTerm(int lIdx)
{
    if (!m_poCurrent)
        return;
    m_poCurrent->vSetClkTermination(lIdx == 0);
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetClkMasterFineClock(int lState)
{
    if (!m_poCurrent)
        return;
    const bool bOn = lState == Qt::Checked;
    const QVX_Device *poFirst = m_poSettings->poGetDevice(0);
    // Warns only when switching on, while the warning is not silenced, and when the second byte of
    // the first card's type code is 0x44: 0x4450 matches, 0x4520 does not.
    if (bOn && m_poSettings->m_bWarnOnFineClockEnable && poFirst && (poFirst->m_dwTypeCode & 0xFF00) == 0x4400) {
        bool bDoNotAskAgain = false;
        QVX_DlgDoNotAskAgainMessageBox::warning(&bDoNotAskAgain, this, tr("Fine clock granularity"),
                                                tr("Signal gain is uncalibrated and may vary when using this mode."),
                                                QMessageBox::Ok);
        m_poSettings->m_bWarnOnFineClockEnable = !bDoNotAskAgain;
    }
    // The option is set on all cards that have a clock setting, not only on the master.
    for (uint32_t i = 0; i < dwDeviceCount(); ++i) {
        if (QVX_SettingClk *po = poClk(i))
            po->vSetClkGenFlag5(bOn);
    }
    Q_EMIT sigClockSettingsChanged();
}

void QVX_DlgClockSettings::slSetClockOrTimeMode(int lState)
{
    // Stored before the table display is refreshed, so that the shared state already holds the new
    // mode by then.
    m_poTableState->lDisplayMode = lState;
    m_poUi->poClkComboSpinBoxIntern->slModusChanged(lState);
    m_poUi->poClkComboSpinBoxExtern->slModusChanged(lState);
    if (m_bHasDevices && !m_bSingleDevice)
        vShowTableDisplay();
    vShowOutputFrequency(lState != 0);
    m_poUi->poButtonClockToTime->slSetState(lState);
}

void QVX_DlgClockSettings::slSetRefClockOrTimeMode(int lState)
{
    // The reference clock keeps its own display mode; the other clock boxes and the table are not
    // touched.
    m_poUi->poClkComboSpinBoxRefClock->slModusChanged(lState);
    m_poUi->poButtonRefClockToTime->slSetState(lState);
}

// --- Interpolation factor ---------------------------------------------------

void QVX_DlgClockSettings::slEnableInterpolation(bool bEnable)
{
    // The timer doubles as the mark that the setup was done; a second setup would link the signals
    // twice. Passing false changes nothing.
    if (!bEnable || m_poInterpolationTimer)
        return;
    connect(QVX_JobControl::poGetInstance(), &QVX_JobControl::sigAllJobsReady, this,
            &QVX_DlgClockSettings::slEnableInterpolationSpinbox);
    m_poInterpolationTimer = new QTimer(this);
    m_poInterpolationTimer->setObjectName(QStringLiteral("poTimerInterpolation"));
    // Each change restarts the 250 ms, so several quick steps end in one sigInterpolationChanged
    // with the last value.
    m_poInterpolationTimer->setSingleShot(true);
    m_poInterpolationTimer->setInterval(kInterpolationDelayMs);
    connect(m_poUi->poSpinBoxInterpolationFactor, qOverload<int>(&QSpinBox::valueChanged), m_poInterpolationTimer,
            qOverload<>(&QTimer::start));
    connect(m_poInterpolationTimer, &QTimer::timeout, this, &QVX_DlgClockSettings::slInterpolationChanged);
    m_poUi->poLabelInterpolationFactor->setEnabled(true);
    m_poUi->poSpinBoxInterpolationFactor->setEnabled(true);
}

void QVX_DlgClockSettings::slEnableInterpolationSpinbox(bool bJobsDone)
{
    // Finished jobs are not enough: the spin box stays locked while input or output is active.
    const bool bRunActive = m_poSettings->m_bInputActive || m_poSettings->m_bOutputActive;
    m_poUi->poSpinBoxInterpolationFactor->setEnabled(bJobsDone && !bRunActive);
}

void QVX_DlgClockSettings::slInterpolationChanged()
{
    Q_EMIT sigInterpolationChanged(m_poUi->poSpinBoxInterpolationFactor->value());
}

// --- Keys -------------------------------------------------------------------

void QVX_DlgClockSettings::keyPressEvent(QKeyEvent *poEvent)
{
    // The base class goes first; only a key it leaves unaccepted is passed on, so none is handled
    // twice.
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (!poEvent->isAccepted())
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}

