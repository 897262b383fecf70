// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgtimestampsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "automation/qvx_documentation.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

namespace {
// Mode word: bits 0-7 timestamp mode, 8-11 counter mode, 12 XIO, 19 trigger sources.
constexpr uint32_t kModeMask = 0xFF;
constexpr uint32_t kCntMask = 0xF00;
// The single bits from here on serve twice: as values in the mode word dwTSMode and as flags in
// dwAvailTSModes, which tells slUpdate what the card offers.
constexpr uint32_t kXio = 0x1000;
constexpr uint32_t kTrigSourceInfo = 0x80000;
constexpr uint32_t kModeStandard = 0x2;
constexpr uint32_t kModeStartReset = 0x4;
constexpr uint32_t kCntInternal = 0x100;
constexpr uint32_t kCntRefClkPos = 0x200;
constexpr uint32_t kCntRefClkNeg = 0x400;
// Both limits set the range of the clock box and the clamp in slRefClkChanged; keep the two uses
// on the same constants.
constexpr double kRefClkMin = 1.0;
constexpr double kRefClkMax = 1000.0;

// Translates under the context "DlgTimestampSettings". The tr() calls further down use the class
// name as context, so the same English text can have two separate translations.
QString sForm(const char *pszText)
{
    return QCoreApplication::translate("DlgTimestampSettings", pszText);
}

// The items carry their bits as int, hence the cast for the comparison. Gives -1 for a value the
// card does not offer; setCurrentIndex(-1) then leaves the box without a choice.
int lIndexOfData(const QComboBox *poCombo, uint32_t dwValue)
{
    return poCombo->findData(static_cast<int>(dwValue));
}
} // namespace

// The order matters: the widgets must exist before they are connected, and the slots must be
// connected before slUpdate(true), because loading the card's mode relies on them to enable the
// dependent widgets.
QVX_DlgTimestampSettings::QVX_DlgTimestampSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent), m_poSettings(poSettings)
{
    sHelpDocument = QStringLiteral("timestampdialog.html");
    vSetupForm();
    connect(poComboBoxTSMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgTimestampSettings::slModeChanged);
    connect(poComboBoxTSCnt, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgTimestampSettings::slCntChanged);
    connect(poPushButtonReset, &QPushButton::clicked, this, &QVX_DlgTimestampSettings::sigResetTimestamp);
    // clicked, unlike toggled, comes from the user alone, so the setChecked() calls in slUpdate
    // write nothing back. The combo boxes and the timeout box do report changes made by the
    // program.
    connect(poCheckBoxDioplex, &QCheckBox::clicked, this, &QVX_DlgTimestampSettings::slDioplexChanged);
    connect(poCheckBoxTriggerSourceInfo, &QCheckBox::clicked, this,
            &QVX_DlgTimestampSettings::slTriggerSourceInfoChanged);
    connect(poSpinBoxRefClkTimeout, qOverload<int>(&QSpinBox::valueChanged), this,
            &QVX_DlgTimestampSettings::slRefClkTimeoutChanged);
    for (auto pfn : {&QVX_ClockComboSpinBox::sigClockValueChanged, &QVX_ClockComboSpinBox::sigClockValueIncreased,
                     &QVX_ClockComboSpinBox::sigClockValueDecreased})
        connect(poClkComboSpinBoxRefClk, pfn, this, &QVX_DlgTimestampSettings::slRefClkChanged);
    slUpdate(true);
}

// Builds the widgets with everything that depends on a mode disabled; slModeChanged and
// slCntChanged enable it later. The texts come last, since vRetranslate uses nearly all of these
// widgets.
void QVX_DlgTimestampSettings::vSetupForm()
{
    setObjectName(QStringLiteral("DlgTimestampSettings"));
    resize(376, 131);
    vboxLayout = new QVBoxLayout(this);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(2);
    vboxLayout->setContentsMargins(2, 2, 2, 2);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    poLabelMode = new QLabel(this);
    poLabelMode->setObjectName(QStringLiteral("poLabelMode"));
    gridLayout->addWidget(poLabelMode, 0, 0);
    poLabelTSCnt = new QLabel(this);
    poLabelTSCnt->setObjectName(QStringLiteral("poLabelTSCnt"));
    gridLayout->addWidget(poLabelTSCnt, 0, 1);
    poComboBoxTSMode = new QComboBox(this);
    poComboBoxTSMode->setObjectName(QStringLiteral("poComboBoxTSMode"));
    gridLayout->addWidget(poComboBoxTSMode, 1, 0);
    poComboBoxTSCnt = new QComboBox(this);
    poComboBoxTSCnt->setObjectName(QStringLiteral("poComboBoxTSCnt"));
    poComboBoxTSCnt->setEnabled(false);
    gridLayout->addWidget(poComboBoxTSCnt, 1, 1);
    poPushButtonReset = new QPushButton(this);
    poPushButtonReset->setObjectName(QStringLiteral("poPushButtonReset"));
    poPushButtonReset->setEnabled(false);
    poPushButtonReset->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addWidget(poPushButtonReset, 1, 2);
    vboxLayout->addLayout(gridLayout);

    gridLayout1 = new QGridLayout();
    gridLayout1->setObjectName(QStringLiteral("gridLayout1"));
    gridLayout1->setSpacing(6);
    poLabelRefClkTimeout = new QLabel(this);
    poLabelRefClkTimeout->setObjectName(QStringLiteral("poLabelRefClkTimeout"));
    gridLayout1->addWidget(poLabelRefClkTimeout, 0, 0);
    poLabelRefClk = new QLabel(this);
    poLabelRefClk->setObjectName(QStringLiteral("poLabelRefClk"));
    gridLayout1->addWidget(poLabelRefClk, 0, 1);
    poSpinBoxRefClkTimeout = new QSpinBox(this);
    poSpinBoxRefClkTimeout->setObjectName(QStringLiteral("poSpinBoxRefClkTimeout"));
    poSpinBoxRefClkTimeout->setEnabled(false);
    poSpinBoxRefClkTimeout->setMinimumWidth(80);
    gridLayout1->addWidget(poSpinBoxRefClkTimeout, 1, 0);
    poClkComboSpinBoxRefClk = new QVX_ClockComboSpinBox(this);
    poClkComboSpinBoxRefClk->setObjectName(QStringLiteral("poClkComboSpinBoxRefClk"));
    poClkComboSpinBoxRefClk->setEnabled(false);
    gridLayout1->addWidget(poClkComboSpinBoxRefClk, 1, 1);
    vboxLayout->addLayout(gridLayout1);

    poCheckBoxDioplex = new QCheckBox(this);
    poCheckBoxDioplex->setObjectName(QStringLiteral("poCheckBoxDioplex"));
    poCheckBoxDioplex->setEnabled(false);
    poCheckBoxDioplex->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    vboxLayout->addWidget(poCheckBoxDioplex);
    poCheckBoxTriggerSourceInfo = new QCheckBox(this);
    poCheckBoxTriggerSourceInfo->setObjectName(QStringLiteral("poCheckBoxTriggerSourceInfo"));
    poCheckBoxTriggerSourceInfo->setEnabled(false);
    vboxLayout->addWidget(poCheckBoxTriggerSourceInfo);
    vboxLayout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    vRetranslate();
}

void QVX_DlgTimestampSettings::vRetranslate()
{
    setWindowTitle(sForm("Form"));
    poLabelMode->setText(sForm("Timestamp mode"));
    poLabelTSCnt->setText(sForm("Counter mode"));
    poComboBoxTSMode->setToolTip(sForm("Select the mode for timestamp acquisition."));
    poComboBoxTSCnt->setToolTip(sForm("Select the mode for timestamp counter."));
    poPushButtonReset->setText(sForm("Reset timestamp counter"));
    poPushButtonReset->setToolTip(sForm("Reset timestamp counter."));
    poLabelRefClkTimeout->setText(sForm("RefClk timeout"));
    poLabelRefClk->setText(sForm("Ref. Clock"));
    poSpinBoxRefClkTimeout->setSpecialValueText(sForm("Disabled"));
    poSpinBoxRefClkTimeout->setSuffix(sForm(" ms"));
    poCheckBoxDioplex->setText(sForm("Acquire synchronous Dioplex"));
    poCheckBoxDioplex->setToolTip(sForm("Check to acquire XIO data with every timestamp."));
    poCheckBoxTriggerSourceInfo->setText(sForm("Acquire trigger source information"));
    poCheckBoxTriggerSourceInfo->setToolTip(sForm("Check to acquire trigger source information with every timestamp."));
    // Quon and Quor cards (series 3 to 6) call their lines Dioplex.
    const int32_t lCard = m_poSettings ? m_poSettings->lGetCurrentDevice() : -1;
    // The sign is tested before the cast: -1, for no card, would otherwise become the index
    // 4294967295.
    const QVX_Device *poCard = lCard >= 0 && m_poSettings ? m_poSettings->poGetDevice(uint32_t(lCard)) : nullptr;
    if (poCard) {
        // The series is in bits 16 to 23 of the type code: 0x00041234 gives 4 and the Dioplex
        // text, 0x00071234 gives 7 and the XIO text.
        const uint32_t dwSeries = (poCard->m_dwTypeCode >> 16) & 0xFF;
        poCheckBoxDioplex->setText(dwSeries >= 3 && dwSeries <= 6
                                       ? tr("Acquire synchronous Dioplex")
                                       : tr("Acquire synchronous XIO (multi-purpose lines)"));
    }
}

void QVX_DlgTimestampSettings::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

// The setting that the slots write to. It follows m_lEditedCard and not the current device, as the
// two differ between a card change and the next slUpdate(true). Null without settings or without a
// card, so each caller tests it.
QVX_SettingTimestamp *QVX_DlgTimestampSettings::poEdited() const
{
    return m_poSettings && m_lEditedCard >= 0 ? m_poSettings->poGetTimestampSetting(uint32_t(m_lEditedCard)) : nullptr;
}

// Replaces only the bits in dwMask and keeps the rest of the mode word; bits of dwValue outside
// the mask are dropped. With 0x1102, mask 0xF00 and value 0x200 the result is 0x1002 | 0x200 =
// 0x1202. Does nothing when no card is edited.
void QVX_DlgTimestampSettings::vSetModeBits(uint32_t dwMask, uint32_t dwValue)
{
    if (QVX_SettingTimestamp *po = poEdited())
        po->dwTSMode = (po->dwTSMode & ~dwMask) | (dwValue & dwMask);
}

// Writes the chosen mode into the low byte and sets which widgets can be used. An index outside
// the list, such as -1, counts as mode 0. Called by the mode box and directly by slUpdate, which
// uses it to switch off the card being left.
void QVX_DlgTimestampSettings::slModeChanged(int lIdx)
{
    const uint32_t m = lIdx >= 0 && lIdx < poComboBoxTSMode->count()
                           ? static_cast<uint32_t>(poComboBoxTSMode->itemData(lIdx).toInt())
                           : 0;
    vSetModeBits(kModeMask, m);
    // Both modes need a counter and allow the extra data, but the counter can be reset by hand
    // only in the standard mode.
    if (m == kModeStandard || m == kModeStartReset) {
        poComboBoxTSCnt->setEnabled(true);
        poCheckBoxDioplex->setEnabled(true);
        poCheckBoxTriggerSourceInfo->setEnabled(true);
        poPushButtonReset->setEnabled(m == kModeStandard);
        // A mode word without a counter mode is no setup a card takes: a
        // first choice of a mode starts with the first counter offered.
        if (poComboBoxTSCnt->currentIndex() < 0 && poComboBoxTSCnt->count() > 0) {
            // Blocked because slCntChanged is called just below anyway; the signal would run it a
            // second time.
            const QSignalBlocker oBlock(poComboBoxTSCnt);
            poComboBoxTSCnt->setCurrentIndex(0);
        }
        // Needed even if the counter choice has not changed: mode 0 disabled the reference clock
        // fields, and only this call enables them again for a reference clock counter.
        slCntChanged(poComboBoxTSCnt->currentIndex());
    } else if (m == 0) {
        // Only the mode byte was cleared: 0x1102 becomes 0x1100. Counter, XIO and trigger source
        // bits stay in the word, so choosing a mode again brings the former setup back.
        for (QWidget *po : std::initializer_list<QWidget *>{poComboBoxTSCnt, poPushButtonReset, poCheckBoxDioplex,
                                                            poSpinBoxRefClkTimeout, poClkComboSpinBoxRefClk,
                                                            poCheckBoxTriggerSourceInfo})
            po->setEnabled(false);
    }
    // For the two stamping modes slCntChanged has already emitted this signal, so receivers get it
    // twice for one change.
    Q_EMIT sigTimestampSettingsChanged();
}

// Writes the counter bits and enables the reference clock fields to match. Also run by
// slModeChanged with an unchanged index, so it has to give the same result when repeated.
void QVX_DlgTimestampSettings::slCntChanged(int lIdx)
{
    const uint32_t v = lIdx >= 0 && lIdx < poComboBoxTSCnt->count()
                           ? static_cast<uint32_t>(poComboBoxTSCnt->itemData(lIdx).toInt())
                           : 0;
    vSetModeBits(kCntMask, v);
    if (v == kCntRefClkPos || v == kCntRefClkNeg) {
        poSpinBoxRefClkTimeout->setEnabled(true);
        poClkComboSpinBoxRefClk->setEnabled(true);
        // The reference clock takes the trigger-source lines that report
        // trigger sources: their outputs go off. Always the current card's
        // trigger setting, never one kept across a card change.
        const int32_t lCard = m_poSettings ? m_poSettings->lGetCurrentDevice() : -1;
        // lCard can be 0 or more only if m_poSettings is set, so the pointer needs no second test
        // here. A card without a trigger setting is passed over.
        if (QVX_SettingTrigger *poTrig = lCard >= 0 ? m_poSettings->poGetTriggerSetting(uint32_t(lCard)) : nullptr) {
            for (uint32_t i = 0; i < QVX_SettingTrigger::SOURCES; ++i)
                if (poTrig->bSrcInfoBit19(i))
                    poTrig->vSetAllSrcOutModes(i, false);
        }
    } else if (v == kCntInternal) {
        poSpinBoxRefClkTimeout->setEnabled(false);
        poClkComboSpinBoxRefClk->setEnabled(false);
    }
    Q_EMIT sigTimestampSettingsChanged();
}

void QVX_DlgTimestampSettings::slDioplexChanged(bool bChecked)
{
    // Touches bit 12 alone: checking turns 0x0102 into 0x1102, unchecking turns it back.
    vSetModeBits(kXio, bChecked ? kXio : 0);
    Q_EMIT sigTimestampSettingsChanged();
}

void QVX_DlgTimestampSettings::slTriggerSourceInfoChanged(bool bChecked)
{
    vSetModeBits(kTrigSourceInfo, bChecked ? kTrigSourceInfo : 0);
    Q_EMIT sigTimestampSettingsChanged();
}

// Clamps first and then cuts off the fraction: 0.5 is stored as 1, 12.7 as 12 and 5000 as 1000.
// The clamp has to precede the cast, as converting a negative, too large or NaN double to an
// unsigned integer is undefined.
void QVX_DlgTimestampSettings::slRefClkChanged(double dRefClk)
{
    // A value outside the box's range (or no number) never wraps round.
    const double d = std::isnan(dRefClk) ? kRefClkMin : std::min(kRefClkMax, std::max(kRefClkMin, dRefClk));
    if (QVX_SettingTimestamp *po = poEdited())
        po->dwTSRefClk = static_cast<uint32_t>(d);
    Q_EMIT sigTimestampSettingsChanged();
}

// Stores the number of the box as it is. The lowest one, 9, is shown as "Disabled" and is stored
// as 9, not as 0. The box has no negative values, so the cast changes nothing.
void QVX_DlgTimestampSettings::slRefClkTimeoutChanged(int lTimeout)
{
    if (QVX_SettingTimestamp *po = poEdited())
        po->dwTSRefClkTimeout = static_cast<uint32_t>(lTimeout);
    Q_EMIT sigTimestampSettingsChanged();
}

// With true the page moves to the current card and offers what that card can do; with false it
// only reads the values of the card already edited again, even if another one is current by now.
// Loading goes through the connected slots, so it can write to the setting and emit
// sigTimestampSettingsChanged.
void QVX_DlgTimestampSettings::slUpdate(bool bInitSettings)
{
    if (!m_poSettings)
        return;
    const int32_t lCard = m_poSettings->lGetCurrentDevice();
    if (bInitSettings) {
        // The card edited so far stops stamping before the page leaves it.
        if (m_lEditedCard >= 0 && m_lEditedCard != lCard && poEdited())
            slModeChanged(lIndexOfData(poComboBoxTSMode, 0));
        // Must follow the switch-off above, which reaches the old card through poEdited(). From
        // here on poEdited() gives the new card, or null if there is none.
        m_lEditedCard = lCard;
        const QVX_SettingTimestamp *poNow = poEdited();
        // Without a setting no flag is set: "Off" is then the only mode, the counter list is empty
        // and the optional fields are hidden.
        const uint32_t f = poNow ? poNow->dwAvailTSModes : 0;

        // clear() and the first addItem() change the current index. Unblocked, they would run the
        // slots and overwrite the new card's mode word before it is read. Both blockers end with
        // this block, so the loading below does reach the slots.
        const QSignalBlocker oCntBlock(poComboBoxTSCnt);
        poComboBoxTSCnt->clear();
        if (f & kCntInternal)
            poComboBoxTSCnt->addItem(tr("Internal"), int(kCntInternal));
        if (f & kCntRefClkPos)
            poComboBoxTSCnt->addItem(tr("RefClkPos"), int(kCntRefClkPos));
        if (f & kCntRefClkNeg)
            poComboBoxTSCnt->addItem(tr("RefClkNeg"), int(kCntRefClkNeg));
        const QSignalBlocker oModeBlock(poComboBoxTSMode);
        poComboBoxTSMode->clear();
        // Offered whatever the flags say, so a mode byte of 0 can be found in the list.
        poComboBoxTSMode->addItem(tr("Off"), 0);
        if (f & kModeStandard)
            poComboBoxTSMode->addItem(tr("Standard"), int(kModeStandard));
        if (f & kModeStartReset)
            poComboBoxTSMode->addItem(tr("StartReset"), int(kModeStartReset));

        poSpinBoxRefClkTimeout->blockSignals(true);
        // A spin box shows its special text at the minimum, so 9 stands for "Disabled" and 10 is
        // the first real timeout. Setting the range can lift the value, from 0 to 9 for instance;
        // with signals blocked that is not written to the card.
        poSpinBoxRefClkTimeout->setRange(9, 10000);
        poSpinBoxRefClkTimeout->blockSignals(false);
        poClkComboSpinBoxRefClk->setClockRange(kRefClkMin, kRefClkMax);
        const bool bRefClk = (f & kXio) != 0;
        for (QWidget *po : std::initializer_list<QWidget *>{poLabelRefClk, poLabelRefClkTimeout, poClkComboSpinBoxRefClk,
                                                            poSpinBoxRefClkTimeout, poCheckBoxDioplex})
            po->setVisible(bRefClk);
        poCheckBoxTriggerSourceInfo->setVisible((f & kTrigSourceInfo) != 0);
    }
    if (const QVX_SettingTimestamp *po = poEdited()) {
        // Copies: choosing an item below writes into the mode word.
        const uint32_t dwMode = po->dwTSMode;
        // Capped at 10000 before the conversion to int further down: 4000000000 would turn
        // negative there, be raised to 9 and show as "Disabled".
        const uint32_t dwTimeout = po->dwTSRefClkTimeout;
        const uint32_t dwRefClk = po->dwTSRefClk;
        // The counter goes before the mode, as slModeChanged reads this box and picks its first
        // entry if nothing is chosen. After a rebuild, a mode word of 0x2 sets -1 here, then the
        // standard mode picks "Internal", if offered, and the word becomes 0x102. The other way
        // round, the -1 would wipe that pick out again.
        poComboBoxTSCnt->setCurrentIndex(lIndexOfData(poComboBoxTSCnt, dwMode & kCntMask));
        poComboBoxTSMode->setCurrentIndex(lIndexOfData(poComboBoxTSMode, dwMode & kModeMask));
        // Below the range the box shows "Disabled".
        poSpinBoxRefClkTimeout->setValue(int(std::min<uint32_t>(dwTimeout, 10000)));
        poClkComboSpinBoxRefClk->slSetClockValue(double(dwRefClk));
        poCheckBoxDioplex->setChecked((dwMode & kXio) != 0);
        poCheckBoxTriggerSourceInfo->setChecked((dwMode & kTrigSourceInfo) != 0);
    }
    bool bAnyInput = false;
    // Goes through the channel masks from index 0 until one has an input enabled or a null pointer
    // marks the end. If there is no mask at all, the result stays false.
    for (uint32_t d = 0; !bAnyInput; ++d) {
        const QVX_SettingChMask *poMask = m_poSettings->poGetChMaskSetting(d);
        if (!poMask)
            break;
        bAnyInput = poMask->bIsAnyInputEnabled();
    }
    // Applies to the whole page, on top of the states of the single widgets: those disabled by the
    // mode slots stay disabled when the page is enabled again.
    setEnabled(bAnyInput);
}

void QVX_DlgTimestampSettings::keyPressEvent(QKeyEvent *poEvent)
{
    // The base class comes first, and only a key it leaves ignored is relayed; sent before this
    // call, the signal would also carry keys that the page uses itself.
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (!poEvent->isAccepted())
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}
