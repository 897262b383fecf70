// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <iterator>

#include "dialogs/hardware/delegatetablewidgetmodeoutput.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgmodeoutputsettings.h"

namespace {

// The replay modes in list order, with their stacked page.
constexpr QVX_DlgModeOutputSettings::ModeEntry kModes[] = {
    {0x100, "Standard Single (Replay)", 0},
    {0x4000, "Standard Continuous (Replay)", 1},
    {0x8000, "Standard Single Restart (Replay)", 2},
    {0x200, "Standard Multi (Replay)", 3},
    {0x400, "Standard Gate (Replay)", 4},
    {0x800, "FIFO Single (Replay)", 5},
    {0x1000, "FIFO Multi (Replay)", 6},
    {0x2000, "FIFO Gate (Replay)", 7},
};

// Mode flags and user options: the card offers / the user has an amplifier.
constexpr uint32_t kAmplifierBits = 0x4 | 0x8;

// The mode list's rows are always selectable and enabled, whatever the
// toolkit's item defaults.
class ComboBoxModelModeOutput : public QStandardItemModel
{
public:
    // Starts with no rows and one column; vFillModeList adds the modes.
    explicit ComboBoxModelModeOutput(QObject *poParent) : QStandardItemModel(0, 1, poParent) {}
    // The index is ignored, so flags set on a single item have no effect in this list.
    Qt::ItemFlags flags(const QModelIndex &) const override { return Qt::ItemIsSelectable | Qt::ItemIsEnabled; }
};

}  // namespace

// Builds the page without any values: the mode list stays empty and the value signals stay
// unconnected until slUpdate(true) runs. Without a settings object the shared instance is used, as
// the body relies on one from its first line.
QVX_DlgModeOutputSettings::QVX_DlgModeOutputSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_ModePage(poParent),
      m_poUi(new Ui::DlgModeOutputSettings),
      m_poSettings(poSettings ? poSettings : QVX_Settings::poGetInstance())
{
    m_poMode = m_poSettings->poGetSettingMode();
    m_poUi->setupUi(this);
    Ui::DlgModeOutputSettings &ui = *m_poUi;
    ui.poStackedWidgetModes->setCurrentIndex(0);
    ui.poComboBoxMode->sHelpDocument = QStringLiteral("modedialog.html");
    // The model must be in place before the list is filled, since swapping it later would drop the
    // rows. The page is its parent and deletes it.
    ui.poComboBoxMode->setModel(new ComboBoxModelModeOutput(this));
    // slUpdate(true) brings back the mode list and, with several cards, the button for the
    // per-card view. The table and its companions wait for slIndivSettings.
    for (QWidget *po : std::initializer_list<QWidget *>{ui.poComboBoxMode, ui.poButtonSampleToTime,
                                                         ui.poButtonSampleToTimeIndiv, ui.poDummy,
                                                         ui.poButtonIndivSettings, ui.poTableMode})
        po->hide();
    vSetupTable();
    vSetupSampleTimeButtons();

    for (QVX_MemComboSpinBox *po : {ui.poComboSpinBoxMemStdSingle, ui.poComboSpinBoxMemStdContinuous,
                                    ui.poComboSpinBoxMemStdSingleRestart, ui.poComboSpinBoxMemStdGate,
                                    ui.poComboSpinBoxMemFIFOSingle})
        po->lType = 0;
    for (QVX_MemComboSpinBox *po : {ui.poComboSpinBoxSegmentStdMulti, ui.poComboSpinBoxSegmentFIFOMulti})
        po->lType = 1;

    // The activated signal comes only from a choice by the user. Setting the index in code does
    // not raise it, which is why slUpdate calls slModeSelected itself.
    connect(ui.poComboBoxMode, qOverload<int>(&QComboBox::activated), this,
            &QVX_DlgModeOutputSettings::slModeSelected);
    connect(ui.poButtonIndivSettings, &QAbstractButton::toggled, this, &QVX_DlgModeOutputSettings::slIndivSettings);
    connect(ui.poButtonSampleToTime, &SplitButton::sigStateChanged, this,
            &QVX_DlgModeOutputSettings::slSetSampleOrTimeMode);
    connect(ui.poCheckBoxAmplifier, &QAbstractButton::toggled, this, &QVX_DlgModeOutputSettings::slAmplifierSelected);
    // This reports changes only. A page filled through vUpdateFrom may have missed one, so that
    // method sets the state directly.
    connect(m_poSettings, &QVX_Settings::sigGUIStateBusy, ui.poComboBoxMode, &QWidget::setDisabled);
    vTakeF1From(ui.poComboBoxMode);
}

QVX_DlgModeOutputSettings::~QVX_DlgModeOutputSettings()
{
    // An editor still open commits when the closing page takes its focus;
    // by then the page's own part is gone, so it stops listening first.
    if (m_poDelegate)
        m_poDelegate->disconnect(this);
}

void QVX_DlgModeOutputSettings::vRetranslate()
{
    // The form's own texts only: mode list, stacked page and values stay.
    m_poUi->retranslateUi(this);
    // The split buttons get their texts from code and not from the form, so they have to be set
    // again in the new language.
    vSetupSampleTimeButtons();
}

void QVX_DlgModeOutputSettings::vSetupSampleTimeButtons()
{
    vSetSampleTimeTexts({m_poUi->poButtonSampleToTime, m_poUi->poButtonSampleToTimeIndiv}, tr("Samples"), tr("Time"));
}

QString QVX_DlgModeOutputSettings::sModeText(uint32_t dwMode)
{
    return sModeTextIn(std::begin(kModes), std::end(kModes), dwMode);
}

// A mode that is not in kModes gives a negative page, which callers test before they switch.
int QVX_DlgModeOutputSettings::lModePage(uint32_t dwMode)
{
    return lModePageIn(std::begin(kModes), std::end(kModes), dwMode);
}

// Searches the whole widget tree by type, so a memory box added to the form joins the clock, unit
// and signal handling without an entry here.
QList<QVX_MemComboSpinBox *> QVX_DlgModeOutputSettings::loMemBoxes() const
{
    return findChildren<QVX_MemComboSpinBox *>();
}

// Picks the memory settings the page works on: the kept copy during vUpdateFrom, card 0 with a
// single device, otherwise the common object. The pointer into the copy is valid only until
// vUpdateFrom returns.
QVX_SettingMem *QVX_DlgModeOutputSettings::poPageMem() const
{
    if (m_poSource)
        return &m_poSource->oMem;
    return m_bSingleDevice ? m_poSettings->poGetMemSetting(0) : m_poSettings->poGetSettingMem();
}

bool QVX_DlgModeOutputSettings::bAnyOutputEnabled() const
{
    // While vUpdateFrom replays a kept state, no output counts as enabled. slUpdate then leaves at
    // its early return and neither selects nor applies a mode.
    if (m_poSource)
        return false;
    // The cards are walked until the first index without a channel mask.
    for (uint32_t i = 0; const QVX_SettingChMask *poMask = m_poSettings->poGetChMaskSetting(i); ++i) {
        if (poMask->bIsAnyOutputEnabled())
            return true;
    }
    return false;
}

// Tells, without needing a page, whether slUpdate would change settings. An enabled output on any
// card is enough, because slUpdate then goes past its early return to the code that selects and
// applies a mode.
bool QVX_DlgModeOutputSettings::bUpdateWrites(const QVX_Settings &oSettings, bool bInitSettings)
{
    for (uint32_t i = 0; const QVX_SettingChMask *poMask = oSettings.poGetChMaskSetting(i); ++i) {
        if (poMask->bIsAnyOutputEnabled())
            return true;
    }
    // A page that was never built has its amplifier box off: turning it on
    // writes the option and reports a changed mode.
    const QVX_SettingMode *poMode = oSettings.poGetSettingMode();
    return bInitSettings && poMode && (poMode->dwSetupFlags & kAmplifierBits);
}

// Copies what a later vUpdateFrom needs, by value, so that changes to the live settings in between
// do not alter it. Memory and mode are taken only on an init call, the sample rate on each call.
void QVX_DlgModeOutputSettings::vKeepInitSource(const QVX_Settings &oSettings, bool bInitSettings,
                                                ModeOutputInitSource &roSource)
{
    if (bInitSettings) {
        roSource.bInitSeen = true;
        roSource.bSingleDevice = oSettings.bSingleDevice();
        const QVX_SettingMem *poMem =
            roSource.bSingleDevice ? oSettings.poGetMemSetting(0) : oSettings.poGetSettingMem();
        roSource.oMem = poMem ? *poMem : QVX_SettingMem();
        if (const QVX_SettingMode *poMode = oSettings.poGetSettingMode())
            roSource.oMode = *poMode;
    }
    // Outside an init call this uses the device count kept from the last one, just as slUpdate
    // renews m_bSingleDevice only on init. Without a clock the rate kept earlier stays.
    const QVX_SettingClk *poClk =
        roSource.bSingleDevice ? oSettings.poGetClkSetting(0) : oSettings.poGetMasterClkSetting();
    if (poClk) {
        roSource.bHasRate = true;
        roSource.qwSampleRate = poClk->qwSetSampleRate;
    }
}

// Fills the page from a kept state by running the normal slUpdate(true) with mode and source
// pointers turned to a copy. The page ends up disabled with its values loaded; a later slUpdate
// that finds an enabled output selects and applies the mode.
void QVX_DlgModeOutputSettings::vUpdateFrom(const ModeOutputInitSource &oSource)
{
    // slUpdate may write through m_poMode, for instance when the amplifier box changes. The writes
    // land in this copy and vanish with it, so the caller's state stays as it was.
    ModeOutputInitSource oCopy = oSource;
    QVX_SettingMode *poMode = m_poMode;
    m_poMode = &oCopy.oMode;
    m_poSource = &oCopy;
    {
        // Silences only the signals of the page itself, such as sigModeSettingsChanged. The child
        // widgets still raise theirs, so the page's slots run as usual.
        const QSignalBlocker oBlock(this);
        slUpdate(true);
    }
    // Both pointers must leave the copy before the function ends, or they would point at a
    // destroyed object.
    m_poSource = nullptr;
    m_poMode = poMode;
    // The mode list follows the busy state, as it would have since the start.
    m_poUi->poComboBoxMode->setDisabled(m_poSettings->bGUIBusy());
}

// Switches the value signals on or off as a group. Code that fills the boxes turns them off first,
// so that its own changes are not taken for user input, and restores the former state afterwards.
void QVX_DlgModeOutputSettings::vConnectValueSignals(bool bConnect)
{
    if (!bConnect) {
        // Disconnecting by stored handle leaves the permanent connections of the constructor
        // alone.
        for (const QMetaObject::Connection &o : m_loValueConnections)
            disconnect(o);
        m_loValueConnections.clear();
        return;
    }
    // A second connect would make each slot run twice for one change, so a filled list means there
    // is nothing to do.
    if (!m_loValueConnections.isEmpty())
        return;
    const Ui::DlgModeOutputSettings &ui = *m_poUi;
    auto vMem = [this](int64_t llValue, int lType) { slMemComboBoxChanged(llValue, lType); };
    for (QVX_MemComboSpinBox *po : loMemBoxes()) {
        m_loValueConnections << connect(po, &QVX_MemComboSpinBox::sigMemsizeChanged, this, vMem)
                             << connect(po, &QVX_MemComboSpinBox::sigMemsizeIncreased, this, vMem)
                             << connect(po, &QVX_MemComboSpinBox::sigMemsizeDecreased, this, vMem)
                             << connect(po, &QVX_MemComboSpinBox::sigModusChanged, this,
                                        &QVX_DlgModeOutputSettings::slSetSampleOrTimeMode);
    }
    for (QDoubleSpinBox *po : {ui.poSpinBoxLoopsStdContinuous, ui.poSpinBoxLoopsStdSingleRestart,
                               ui.poSpinBoxLoopsStdMulti, ui.poSpinBoxLoopsStdGate, ui.poSpinBoxNumSegmentsFIFOMulti,
                               ui.poSpinBoxNumGatesFIFOGate})
        m_loValueConnections << connect(po, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                                        &QVX_DlgModeOutputSettings::slLoopValueChanged);
    // The segment count of this mode has a slot of its own and is therefore missing from the list
    // above.
    m_loValueConnections << connect(ui.poSpinBoxNumSegmentsStdMulti, qOverload<double>(&QDoubleSpinBox::valueChanged),
                                    this, &QVX_DlgModeOutputSettings::slNumSegmentsChanged);
}

// --- Mode list and refresh ----------------------------------------------------

void QVX_DlgModeOutputSettings::vShowModePage(uint32_t dwMode)
{
    // A mode without a page leaves the shown page as it is.
    const int lPage = lModePage(dwMode);
    if (lPage >= 0)
        m_poUi->poStackedWidgetModes->setCurrentIndex(lPage);
}

void QVX_DlgModeOutputSettings::slUpdate()
{
    slUpdate(false);
}

// Brings the page in line with the settings. An init call first rebuilds the mode list, amplifier
// box and pages; then the clock goes to the memory boxes, and only with an output enabled are mode
// and values applied. Whichever way an init call ends, the value signals are connected.
void QVX_DlgModeOutputSettings::slUpdate(bool bInitSettings)
{
    Ui::DlgModeOutputSettings &ui = *m_poUi;
    QComboBox *poBox = ui.poComboBoxMode;
    auto vSelectRow = [poBox](uint32_t dwCode) {
        // A mode that is not in the list gives -1 and falls back to row 0. The caller passes that
        // row to slModeSelected, which stores the mode of that first row.
        const int lIndex = std::max(0, poBox->findData(dwCode));
        const QSignalBlocker oBlock(poBox);
        poBox->setCurrentIndex(lIndex);
        return lIndex;
    };
    bool bConnectedNow = false;
    if (bInitSettings) {
        // Loading the pages changes many boxes; while they are connected, each change would run
        // the slots that handle user input.
        vConnectValueSignals(false);
        vFillModeList(m_poUi->poComboBoxMode, std::begin(kModes), std::end(kModes),
                      m_poMode ? m_poMode->dwAvailModes : 0);
        poBox->show();
        m_dwMode = m_poMode ? m_poMode->dwMode : 0;
        {
            // Unlike vSelectRow, this leaves the list without a selection if the mode is not
            // offered, and nothing is written to the setting.
            const QSignalBlocker oBlock(poBox);
            poBox->setCurrentIndex(poBox->findData(m_dwMode));
        }
        // Either of the two amplifier bits is enough to show the box, and likewise to check it
        // below.
        const bool bOffered = m_poMode && (m_poMode->dwFlags & kAmplifierBits);
        ui.poCheckBoxAmplifier->setVisible(bOffered);
        // A changed check state runs slAmplifierSelected as a click would.
        ui.poCheckBoxAmplifier->setChecked(m_poMode && (m_poMode->dwSetupFlags & kAmplifierBits));
        m_bSingleDevice = m_poSource ? m_poSource->bSingleDevice : m_poSettings->bSingleDevice();
        vLoadModePages(true);
        // The per-card view exists only with several cards.
        if (m_bSingleDevice)
            ui.poButtonIndivSettings->setChecked(false);
        ui.poButtonIndivSettings->setVisible(!m_bSingleDevice);
    }

    // The clock the boxes convert between samples and time with.
    const QVX_SettingClk *poClk =
        m_bSingleDevice ? m_poSettings->poGetClkSetting(0) : m_poSettings->poGetMasterClkSetting();
    const bool bHasRate = m_poSource ? m_poSource->bHasRate : poClk != nullptr;
    if (bHasRate) {
        // At 50 MHz, for example, 1000 samples correspond to 20 microseconds.
        const uint64_t qwRate = m_poSource ? m_poSource->qwSampleRate : poClk->qwSetSampleRate;
        // Reconnects only what was connected. An ordinary update before the first init leaves the
        // signals off, so boxes without loaded values cannot report changes.
        const bool bWasConnected = !m_loValueConnections.isEmpty();
        vConnectValueSignals(false);
        for (QVX_MemComboSpinBox *po : loMemBoxes())
            po->slSetClockValue(static_cast<double>(qwRate));
        if (bWasConnected || bInitSettings) {
            vConnectValueSignals(true);
            bConnectedNow = true;
        }
    }

    // Without an enabled output the page is greyed and no mode is applied. An init call still has
    // to connect the signals here if the clock part above did not.
    if (!bAnyOutputEnabled()) {
        setEnabled(false);
        if (bInitSettings && !bConnectedNow)
            vConnectValueSignals(true);
        return;
    }

    // The setting holds another mode than the page, so something else changed it and the page
    // follows. An empty list has no row to select and is skipped.
    if (m_poMode && m_dwMode != m_poMode->dwMode && poBox->count() > 0) {
        slModeSelected(vSelectRow(m_poMode->dwMode));
        vUpdateModePage();
    }
    // Read before the page is enabled again. On its return from the disabled state the page
    // selects its own mode once more, which shows the matching page and writes the mode back to
    // the setting.
    const bool bWasDisabled = !isEnabled();
    setEnabled(true);
    if (bWasDisabled && poBox->count() > 0)
        slModeSelected(vSelectRow(m_dwMode));
    // vApplyMode stores the mode in m_dwPrevMode, so an ordinary update with an unchanged mode
    // does not write the page's values again.
    if (bInitSettings || m_dwMode != m_dwPrevMode)
        vApplyMode();
    if (m_bIndividual) {
        // The hidden common page would write its values over every card's own.
        const bool bWasConnected = !m_loValueConnections.isEmpty();
        vConnectValueSignals(false);
        vLoadModePages(false);
        if (bWasConnected)
            vConnectValueSignals(true);
    } else {
        vLoadModePages(false);
    }
    if (bInitSettings && !bConnectedNow)
        vConnectValueSignals(true);
}

// Reached from a user's choice and from slUpdate. It stores the mode and shows its page but does
// not write the page's values: slUpdate does that through vApplyMode once it sees m_dwMode differ
// from m_dwPrevMode.
void QVX_DlgModeOutputSettings::slModeSelected(int lIndex)
{
    QComboBox *poBox = m_poUi->poComboBoxMode;
    // The lower bound catches the -1 of a list without a selection, the upper one any row of an
    // empty list.
    if (!m_poMode || lIndex < 0 || lIndex >= poBox->count())
        return;
    m_dwMode = poBox->itemData(lIndex).toUInt();
    m_poMode->dwMode = m_dwMode;
    vShowModePage(m_dwMode);
    Q_EMIT sigModeSettingsChanged();
}

// Runs the setter that belongs to the mode. The common view has one for each mode; the per-card
// view shares them, so 0x4000, 0x8000 and 0x400 use the loop setter and 0x800 and 0x1000 the FIFO
// one.
void QVX_DlgModeOutputSettings::vApplyMode()
{
    if (m_bIndividual) {
        switch (m_dwMode) {
        case 0x100: vSetRepStdSingleIndiv(); break;
        case 0x4000:
        case 0x8000:
        case 0x400: vSetRepStdLoopIndiv(); break;
        case 0x200: vSetRepStdMultiIndiv(); break;
        case 0x800:
        case 0x1000: vSetRepFifoIndiv(); break;
        case 0x2000: vSetRepFifoGateIndiv(); break;
        default: break;
        }
        // A per-card display other than state 0 is set again after the setter has run, but only
        // for modes listed in kModes.
        if (m_lSampleToTimeIndiv != 0 && lModePage(m_dwMode) >= 0)
            slSetSampleToTimeIndiv(m_lSampleToTimeIndiv);
    } else {
        switch (m_dwMode) {
        case 0x100: vSetRepStdSingle(); break;
        case 0x4000: vSetRepStdContinuous(); break;
        case 0x8000: vSetRepStdSingleRestart(); break;
        case 0x200: vSetRepStdMulti(); break;
        case 0x400: vSetRepStdGate(); break;
        case 0x800: vSetRepFifoSingle(); break;
        case 0x1000: vSetRepFifoMulti(); break;
        case 0x2000: vSetRepFifoGate(); break;
        default: break;
        }
    }
    // Recorded even for a mode without a setter, so that slUpdate does not try it again on each
    // update.
    m_dwPrevMode = m_dwMode;
}

void QVX_DlgModeOutputSettings::slSetSampleOrTimeMode(int lState)
{
    const bool bWasConnected = !m_loValueConnections.isEmpty();
    // Needed here above all: each box's sigModusChanged leads to this slot, so a box reporting the
    // switch below could call it again from within the loop.
    vConnectValueSignals(false);
    for (QVX_MemComboSpinBox *po : loMemBoxes())
        po->slModusChanged(lState);
    if (bWasConnected)
        vConnectValueSignals(true);
    m_poUi->poButtonSampleToTime->slSetState(lState);
}

void QVX_DlgModeOutputSettings::slAmplifierSelected(bool bState)
{
    // During vUpdateFrom this pointer leads to the kept copy, so loading the check box then does
    // not touch the live mode setting.
    if (m_poMode)
        m_poMode->vSetAmplifier(bState);
    Q_EMIT sigModeSettingsChanged();
}

void QVX_DlgModeOutputSettings::slIndivSettings(bool bState)
{
    Ui::DlgModeOutputSettings &ui = *m_poUi;
    // Set before vApplyMode at the end, which chooses between the common and the per-card setters
    // by it.
    m_bIndividual = bState;
    // Painting is held back while widgets swap places, so the half-changed page is not shown.
    setUpdatesEnabled(false);
    if (bState) {
        ui.poSpacerIndiv->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        ui.poStackedWidgetModes->hide();
        ui.poButtonSampleToTime->hide();
        ui.poButtonSampleToTimeIndiv->show();
        ui.poDummy->show();
        ui.poTableMode->show();
    } else {
        ui.poSpacerIndiv->changeSize(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding);
        ui.poStackedWidgetModes->show();
        ui.poButtonSampleToTimeIndiv->hide();
        ui.poDummy->hide();
        ui.poTableMode->hide();
    }
    // A changed spacer size takes effect only after the layout has been invalidated.
    if (layout())
        layout()->invalidate();
    setUpdatesEnabled(true);
    // Writes the values of the view now in use, although the mode itself has not changed.
    vApplyMode();
}

// --- Page state -------------------------------------------------------------

ModeOutputSetup QVX_DlgModeOutputSettings::oGetDialogState() const
{
    const Ui::DlgModeOutputSettings &ui = *m_poUi;
    // The spin boxes hold doubles, and the cast drops any fraction. Whole numbers up to 2 to the
    // power of 53 come through exactly.
    auto ll = [](const QDoubleSpinBox *po) { return static_cast<int64_t>(po->value()); };
    ModeOutputSetup o;
    // The state covers the boxes of all modes, not just the page on show. The selected mode and
    // the values of the per-card table are not part of it.
    o.IndivSetting = ui.poButtonIndivSettings->isChecked();
    o.MemStdSingle = ui.poComboSpinBoxMemStdSingle->llGetValue();
    o.MemStdContinuous = ui.poComboSpinBoxMemStdContinuous->llGetValue();
    o.LoopsStdContinuous = ll(ui.poSpinBoxLoopsStdContinuous);
    o.MemStdSingleRestart = ui.poComboSpinBoxMemStdSingleRestart->llGetValue();
    o.LoopsStdSingleRestart = ll(ui.poSpinBoxLoopsStdSingleRestart);
    o.SegmentStdMulti = ui.poComboSpinBoxSegmentStdMulti->llGetValue();
    o.NumSegmentsStdMulti = ll(ui.poSpinBoxNumSegmentsStdMulti);
    o.LoopsStdMulti = ll(ui.poSpinBoxLoopsStdMulti);
    o.MemStdGate = ui.poComboSpinBoxMemStdGate->llGetValue();
    o.LoopsStdGate = ll(ui.poSpinBoxLoopsStdGate);
    o.MemFIFOSingle = ui.poComboSpinBoxMemFIFOSingle->llGetValue();
    o.SegmentFIFOMulti = ui.poComboSpinBoxSegmentFIFOMulti->llGetValue();
    o.NumSegmentsFIFOMulti = ll(ui.poSpinBoxNumSegmentsFIFOMulti);
    o.NumGatesFIFOGate = ll(ui.poSpinBoxNumGatesFIFOGate);
    return o;
}

void QVX_DlgModeOutputSettings::vSetDialogState(const ModeOutputSetup &o)
{
    Ui::DlgModeOutputSettings &ui = *m_poUi;
    // The per-card view exists only with several cards.
    ui.poButtonIndivSettings->setChecked(o.IndivSetting && !m_bSingleDevice);
    // The boxes are filled with their signals off, and one vApplyMode at the end writes the
    // result. If the button above changed the view, slIndivSettings has already applied the old
    // values, and that last call replaces them.
    const bool bWasConnected = !m_loValueConnections.isEmpty();
    vConnectValueSignals(false);
    ui.poComboSpinBoxMemStdSingle->slSetSampleValue(o.MemStdSingle);
    ui.poComboSpinBoxMemStdContinuous->slSetSampleValue(o.MemStdContinuous);
    ui.poComboSpinBoxMemStdSingleRestart->slSetSampleValue(o.MemStdSingleRestart);
    ui.poComboSpinBoxSegmentStdMulti->slSetSampleValue(o.SegmentStdMulti);
    ui.poComboSpinBoxMemStdGate->slSetSampleValue(o.MemStdGate);
    ui.poComboSpinBoxMemFIFOSingle->slSetSampleValue(o.MemFIFOSingle);
    ui.poComboSpinBoxSegmentFIFOMulti->slSetSampleValue(o.SegmentFIFOMulti);
    // A spin box limits what it is given to its own range, so a stored count outside that range
    // comes back as the nearest bound.
    ui.poSpinBoxLoopsStdContinuous->setValue(static_cast<double>(o.LoopsStdContinuous));
    ui.poSpinBoxLoopsStdSingleRestart->setValue(static_cast<double>(o.LoopsStdSingleRestart));
    ui.poSpinBoxNumSegmentsStdMulti->setValue(static_cast<double>(o.NumSegmentsStdMulti));
    ui.poSpinBoxLoopsStdMulti->setValue(static_cast<double>(o.LoopsStdMulti));
    ui.poSpinBoxLoopsStdGate->setValue(static_cast<double>(o.LoopsStdGate));
    ui.poSpinBoxNumSegmentsFIFOMulti->setValue(static_cast<double>(o.NumSegmentsFIFOMulti));
    ui.poSpinBoxNumGatesFIFOGate->setValue(static_cast<double>(o.NumGatesFIFOGate));
    if (bWasConnected)
        vConnectValueSignals(true);
    // The state carries no mode, so the page's current one decides what is shown and applied.
    vShowModePage(m_dwMode);
    vApplyMode();
}
