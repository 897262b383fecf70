// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgsetupaichannel.h"

#include "ui_qvx_dlgsetupaichannel.h"

#include "dialogs/channels/qvx_channelsetupcommon.h"
#include "settings/channelunitscaling.h"
#include "dialogs/channels/qvx_customunitfields.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>
#include <limits>

namespace {

// Edits the input settings of one analog channel, or of several at once, on the caller's vector.
// The constructor fills the controls through vInitChannels, vUpdatePathSettings and vSetFlagBoxes;
// with several channels these offer what the channels have in common. Only then are the signals
// connected. OK checks the name and the custom unit, then vApplySettings writes the controls back
// to the channels. A path change also runs vApplySettings, then switches the channels and refills
// the controls. Offsets are shown in millivolts but stored in microvolts, and range maxima and
// amplitudes are handled in millivolts.
constexpr uint32_t kFeatBuffered = 0x8000;
constexpr uint32_t kFeat50Ohm = 0x10000;
constexpr uint32_t kFeatOffset8 = 0x8;
constexpr uint32_t kFlagTerm = 0x1;
// Two bits: the test in vSetFlagBoxes is a plain AND, so either bit alone counts as set.
constexpr uint32_t kFlagDiff = 0x404;
constexpr uint32_t kFlagAC = 0x80;
// Three bits, and any one of them ticks the bandwidth box.
constexpr uint32_t kFlagBandwidth = 0x20900;
constexpr uint32_t kFlagACDCOffsComp = 0x200;
constexpr uint32_t kFileReadOnly = 0x8;
// Offset limits (µV) the several-channel narrowing starts from.
constexpr int32_t kOffsetLimit = 30000000;
// Marks a text without a number in dParseValue. Zero and negative values are valid input, so
// neither could serve as the mark.
constexpr double kNoNumber = std::numeric_limits<double>::lowest();

using Availability = bool (QVX_DevAIChannel::*)(uint32_t) const;

// Over the channels in order, stopping at the first without the capability:
// whether all have it, and whether all those asked have the flag set.
void vAllAvailableAndSet(const QVector<QVX_DevAIChannel*>& roChannels, Availability pfnAvailable, uint32_t dwPath,
                         uint32_t dwMask, bool& rbAllAvailable, bool& rbAllSet)
{
    // The early return leaves rbAllSet covering only the channels asked so far, so it means
    // something only together with rbAllAvailable. With an empty list both stay true.
    rbAllAvailable = true;
    rbAllSet = true;
    for (QVX_DevAIChannel* poChannel : roChannels) {
        if (!(poChannel->*pfnAvailable)(dwPath)) {
            rbAllAvailable = false;
            return;
        }
        if (!(poChannel->dwGetInputFlags() & dwMask))
            rbAllSet = false;
    }
}

} // namespace

QVX_DlgSetupAIChannel::QVX_DlgSetupAIChannel(QVX_Settings* poSettings, QVector<QVX_DevAIChannel*>* pvpoChannels,
                                             QWidget* poParent)
    : QVX_Dialog(poParent),
      m_poUi(new Ui::DlgSetupAIChannel),
      m_poSettings(poSettings),
      m_pvpoChannels(pvpoChannels)
{
    m_poUi->setupUi(this);
    // Without keyboard tracking valueChanged waits until the entry is finished; otherwise
    // slOffsetChanged would snap a half-typed number to the step while the user is typing.
    m_poUi->poSpinBoxOffset->setKeyboardTracking(false);
    m_poUi->poSpinBoxOffset->setAccelerated(true);
    m_poUi->poLineEditCustomUnit->setMaxLength(4);
    m_poUi->poLineEditName->setFocus();
    // Everything below needs a first channel: vInitChannels takes it as m_poChannel, which the
    // other methods then use without a check.
    if (m_pvpoChannels == nullptr || m_pvpoChannels->isEmpty())
        return;

    if (m_pvpoChannels->size() == 1) {
        m_poUi->poLineEditName->setMaxLength(QVX_Channel::kMaxNameLength);
        vInitChannels(true);
    } else {
        vInitChannels(false);
    }
    m_poUi->poLineEditName->selectAll();

    // A linked copy follows another channel: only what is its own stays.
    if (bHasLinkedCopy()) {
        // Has to follow vInitChannels, which sets the enable state of some of these widgets
        // itself. Colour and custom unit stay usable, matching what vApplySettings writes for
        // linked copies.
        for (QWidget* poWidget :
             {static_cast<QWidget*>(m_poUi->poLineEditName), static_cast<QWidget*>(m_poUi->poButtonResetName),
              static_cast<QWidget*>(m_poUi->poGroupPath), static_cast<QWidget*>(m_poUi->poGroupIRange),
              static_cast<QWidget*>(m_poUi->poGroupOffset), static_cast<QWidget*>(m_poUi->poGroupDigitalBits),
              static_cast<QWidget*>(m_poUi->poGroupFlags), static_cast<QWidget*>(m_poUi->poCheckBoxEnable)})
            poWidget->setEnabled(false);
    }

    // The validators only limit typing. Text placed with setText, such as the word for differing
    // values, passes them by, so bReadCustomUnit still has to parse and check.
    const QRegularExpression oAmplitude(QStringLiteral("[+-]?[0-9]+\\.?([0-9]+)?[ ]?[PTGMkpnum]?V?"));
    const QRegularExpression oCustom(QStringLiteral("[+-]?[0-9]+\\.?([0-9]+)?[ ]?[PTGMkpnum]?"));
    m_poUi->poLineEditAmplMax->setValidator(new QRegularExpressionValidator(oAmplitude, this));
    m_poUi->poLineEditAmplMin->setValidator(new QRegularExpressionValidator(oAmplitude, this));
    m_poUi->poLineEditCustomValueMax->setValidator(new QRegularExpressionValidator(oCustom, this));
    m_poUi->poLineEditCustomValueMin->setValidator(new QRegularExpressionValidator(oCustom, this));

    connect(m_poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonOk);
    connect(m_poUi->poButtonColor, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonColor);
    connect(m_poUi->poButtonResetName, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonResetName);
    connect(m_poUi->poButtonDescription, &QPushButton::clicked, this,
            &QVX_DlgSetupAIChannel::slButtonEditDescription);
    connect(m_poUi->poSpinBoxOffset, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgSetupAIChannel::slOffsetChanged);
    // activated comes only from a choice by the user, not from clear, addItems or setCurrentIndex.
    // That lets vUpdatePathSettings refill the boxes without calling these slots.
    connect(m_poUi->poComboBoxIRange, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSetupAIChannel::slIRangeChanged);
    connect(m_poUi->poComboBoxPath, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSetupAIChannel::slPathChanged);
    connect(m_poUi->poCheckBoxAC, &QCheckBox::clicked, this, &QVX_DlgSetupAIChannel::slCheckBoxACClicked);
    connect(m_poUi->poGroupCustomUnit, &QGroupBox::clicked, this, &QVX_DlgSetupAIChannel::slCustomUnitChanged);
    for (QLineEdit* poEdit : {m_poUi->poLineEditAmplMax, m_poUi->poLineEditAmplMin, m_poUi->poLineEditCustomValueMax,
                              m_poUi->poLineEditCustomValueMin, m_poUi->poLineEditCustomUnit})
        connect(poEdit, &QLineEdit::textChanged, this, &QVX_DlgSetupAIChannel::slCustomUnitChanged);
    connect(m_poUi->poButtonSetRange, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetRange);
    connect(m_poUi->poButtonProbe10, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetProbe10);
    connect(m_poUi->poButtonProbe100, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetProbe100);
    connect(m_poUi->poButton20dB, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetAmp20dB);
    connect(m_poUi->poButton40dB, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetAmp40dB);
    connect(m_poUi->poButton60dB, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetAmp60dB);
    connect(m_poUi->poButton80dB, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetAmp80dB);
    connect(m_poUi->poButton100dB, &QPushButton::clicked, this, &QVX_DlgSetupAIChannel::slButtonSetAmp100dB);
    sHelpDocument = QStringLiteral("setupaichannel.html");
}

QVX_DlgSetupAIChannel::~QVX_DlgSetupAIChannel() = default;

bool QVX_DlgSetupAIChannel::bHasLinkedCopy() const
{
    // One linked copy is enough to hold back the input settings of the whole vector, not just
    // those of the copy itself.
    for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
        if (poChannel->bIsLinkedCopy())
            return true;
    }
    return false;
}

// Fills the parts that do not depend on the path, then the path box, and ends with
// vUpdatePathSettings for the rest. The first channel becomes m_poChannel, the reference that the
// others are compared with.
void QVX_DlgSetupAIChannel::vInitChannels(bool bSingleMode)
{
    m_bSingle = bSingleMode;
    m_poChannel = m_pvpoChannels->first();
    if (bSingleMode) {
        setWindowTitle(tr("Setup AI channel") + QStringLiteral(" : ") + m_poChannel->sGetName());
        m_poUi->poCheckBoxEnable->setText(tr("Enable Channel"));
        m_poUi->poCheckBoxEnable->setChecked(m_poChannel->bIsEnabled());
        m_poUi->poLineEditName->setText(m_poChannel->sGetName());
        m_poUi->poLineEditOrigName->setText(m_poChannel->sGetFirstName());
        // May be null. vApplyCustomUnit then has nothing to store into and returns.
        m_poUnitScaling = m_poChannel->poGetUnitScaling();
        if (m_poUnitScaling && m_poUnitScaling->bUserDefined)
            vShowCustomUnit(m_poUnitScaling);
        m_poUi->poGroupCustomUnit->setChecked(m_poUnitScaling && m_poUnitScaling->bUnitValid);
        m_oColor = m_poChannel->oGetColor();
        vUpdateColorButton();
        QVX_FileChannel* poFileChannel = m_poChannel->poGetFileChannel();
        // Channels of a read-only file keep their name, description and custom unit. Disabling the
        // group is also what makes slButtonOk skip its check and vApplyCustomUnit return early.
        if (poFileChannel && poFileChannel->poGetFile()
            && (poFileChannel->poGetFile()->dwGetFileFlags() & kFileReadOnly)) {
            m_poUi->poLineEditName->setEnabled(false);
            m_poUi->poButtonDescription->setEnabled(false);
            m_poUi->poGroupCustomUnit->setEnabled(false);
        }
    } else {
        setWindowTitle(tr("Setup AI channels"));
        m_poUi->poCheckBoxEnable->setText(tr("Enable Channels"));
        // Starts ticked whatever the channels' own states are; vApplySettings gives its final
        // state to every channel unless a linked copy is among them.
        m_poUi->poCheckBoxEnable->setChecked(true);
        QStringList oNames, oFirstNames;
        for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
            oNames << QLatin1Char('[') + poChannel->sGetName() + QLatin1Char(']');
            oFirstNames << QLatin1Char('[') + poChannel->sGetFirstName() + QLatin1Char(']');
        }
        m_poUi->poLineEditName->setText(oNames.join(QStringLiteral("   ")));
        m_poUi->poLineEditName->setEnabled(false);
        m_poUi->poButtonDescription->setEnabled(false);
        m_poUi->poLineEditOrigName->setText(oFirstNames.join(QStringLiteral("   ")));
        m_poUi->poButtonResetName->setEnabled(false);

        ChannelUnitScaling* poFirst = m_poChannel->poGetUnitScaling();
        bool bAllEqual = true;
        bool bAnyActive = false;
        for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
            ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
            if (poScaling && poScaling->bUnitValid)
                bAnyActive = true;
            // Equal means both null or both present with equal contents. The first test catches a
            // lone null, so *poFirst is only read when poFirst exists.
            if ((poScaling == nullptr) != (poFirst == nullptr) || (poScaling && *poScaling != *poFirst))
                bAllEqual = false;
        }
        if (bAllEqual) {
            m_poUnitScaling = poFirst;
            if (poFirst && poFirst->bUserDefined)
                vShowCustomUnit(poFirst);
            m_poUi->poGroupCustomUnit->setChecked(poFirst && poFirst->bUnitValid);
        } else {
            m_poUi->poGroupCustomUnit->setChecked(false);
            // The word appears only if at least one channel really uses a custom unit; otherwise
            // the fields are left alone. It holds no digits, so dParseValue rejects it until the
            // user enters numbers.
            if (bAnyActive) {
                const QString sDifferent = tr("different");
                // The unit field holds four characters; it shows the whole
                // word until the user types a unit of their own.
                QLineEdit* poUnit = m_poUi->poLineEditCustomUnit;
                poUnit->setMaxLength(qMax(4, sDifferent.size()));
                // textEdited comes from typing only, not from setText. Setting the limit back to 4
                // also cuts the text already there to four characters.
                connect(poUnit, &QLineEdit::textEdited, this, [poUnit]() { poUnit->setMaxLength(4); });
                for (QLineEdit* poEdit : {m_poUi->poLineEditAmplMax, m_poUi->poLineEditAmplMin,
                                          m_poUi->poLineEditCustomValueMax, m_poUi->poLineEditCustomValueMin, poUnit})
                    poEdit->setText(sDifferent);
            }
        }
        // An invalid colour stands for "no common colour": the button shows no icon, and nothing
        // is written unless the user picks one.
        m_oColor = QColor();
        vUpdateColorButton();
    }

    m_poUi->poComboBoxPath->clear();
    for (uint32_t p = 0; p < m_poChannel->dwGetPathCount(); ++p) {
        QString sText;
        if (p == 0) {
            // Only path 0 takes its label from its features, with the buffered flag winning if
            // both are set.
            const uint32_t dwFeatures = m_poChannel->dwGetPathFeatures(0);
            if (dwFeatures & kFeatBuffered)
                sText = QStringLiteral("Buffered");
            else if (dwFeatures & kFeat50Ohm)
                sText = QStringLiteral("HF");
        } else if (p == 1) {
            sText = QStringLiteral("HF");
        } else {
            sText = QStringLiteral("Path %1").arg(p);
        }
        m_poUi->poComboBoxPath->addItem(sText, p);
    }
    m_poUi->poComboBoxPath->setEnabled(m_poChannel->dwGetPathCount() > 1);
    // Items are added in path order, so the box index equals the path number. slPathChanged relies
    // on this as well.
    m_poUi->poComboBoxPath->setCurrentIndex(int(m_poChannel->dwGetPath()));
    vUpdatePathSettings(bSingleMode);
}

// Zero is always offered, so the box is never empty; 2 and 4 are added only where the current path
// supports digital bits.
void QVX_DlgSetupAIChannel::vFillDigitalBits(QVX_DevAIChannel* poDevChannel)
{
    QComboBox* poBox = m_poUi->poComboBoxDigitalBits;
    poBox->clear();
    poBox->addItem(QStringLiteral("0"), 0u);
    if (poDevChannel->bIsDigitalBitsAvailable(poDevChannel->dwGetPath())) {
        poBox->addItem(QStringLiteral("2"), 2u);
        poBox->addItem(QStringLiteral("4"), 4u);
    } else {
        poBox->setEnabled(false);
    }
}

// Reads everything from the channels' current path, so the channels must be switched before this
// is called, as slPathChanged does. With one channel its own values are shown; with several the
// controls are narrowed to what all of them accept.
void QVX_DlgSetupAIChannel::vUpdatePathSettings(bool bSingleMode)
{
    const uint32_t p = m_poChannel->dwGetPath();
    QDoubleSpinBox* poOffset = m_poUi->poSpinBoxOffset;
    if (bSingleMode) {
        m_poUi->poComboBoxIRange->clear();
        m_poUi->poComboBoxIRange->addItems(m_poChannel->oGetRangeTexts(p));
        m_poUi->poComboBoxIRange->setCurrentIndex(m_poChannel->lGetRangeIndex());
        const bool bOffset = m_poChannel->bIsOffsetAvailable(p);
        if (bOffset) {
            // Range and step go in before the value: the spin box clamps a value to its current
            // range, and slOffsetChanged snaps it with the current step.
            poOffset->setRange(m_poChannel->lGetOffsetMin() / 1000.0, m_poChannel->lGetOffsetMax() / 1000.0);
            poOffset->setSingleStep(m_poChannel->lGetOffsetStep() / 1000.0);
            poOffset->setValue(m_poChannel->lGetOffset() / 1000.0);
        }
        vFillDigitalBits(m_poChannel);
        // findData gives -1 for a value the box does not offer. The box is then blank, and
        // vApplySettings leaves the channel's bits as they are.
        m_poUi->poComboBoxDigitalBits->setCurrentIndex(
            m_poUi->poComboBoxDigitalBits->findData(m_poChannel->dwGetDigitalBits()));
        m_poUi->poGroupOffset->setEnabled(bOffset);
        vSetFlagBoxes(true);
        return;
    }

    // Ranges every channel has, in the first channel's order.
    QStringList oRanges = m_poChannel->oGetRangeTexts(p);
    bool bSameRange = true;
    bool bSameBits = true;
    for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
        const QStringList oOwn = poChannel->oGetRangeTexts(p);
        // Runs backwards so that removeAt does not shift entries still to be tested. If the first
        // channel has 200, 500 and 1000 and another only 500 and 1000, the box ends up with 500
        // and 1000.
        for (int i = oRanges.size() - 1; i >= 0; --i) {
            if (!oOwn.contains(oRanges.at(i)))
                oRanges.removeAt(i);
        }
        bSameRange = bSameRange && poChannel->sGetRangeText() == m_poChannel->sGetRangeText();
        bSameBits = bSameBits && poChannel->dwGetDigitalBits() == m_poChannel->dwGetDigitalBits();
    }
    m_poUi->poComboBoxIRange->clear();
    m_poUi->poComboBoxIRange->addItems(oRanges);
    if (bSameRange)
        m_poUi->poComboBoxIRange->setCurrentIndex(oRanges.indexOf(m_poChannel->sGetRangeText()));
    vFillDigitalBits(m_poChannel);
    if (bSameBits)
        m_poUi->poComboBoxDigitalBits->setCurrentIndex(
            m_poUi->poComboBoxDigitalBits->findData(m_poChannel->dwGetDigitalBits()));
    // Done before the offsets, because the loop below may return early and the check boxes would
    // then keep their old state.
    vSetFlagBoxes(false);

    int32_t lMin = -kOffsetLimit;
    int32_t lMax = kOffsetLimit;
    int32_t lStep = 0;
    bool bSameOffset = true;
    for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
        // One channel without an offset, or differing from the first in this path feature, locks
        // the offset for all. vApplySettings then leaves each channel's own offset.
        if (!poChannel->bIsOffsetAvailable(p) || poChannel->bIsPathFeature3(p) != m_poChannel->bIsPathFeature3(p)) {
            m_poUi->poGroupOffset->setEnabled(false);
            return;
        }
        // Intersects the limits and takes the coarsest step. Limits of ±200000 and ±500000 with
        // steps of 1000 and 5000 give ±200 mV in steps of 5 mV.
        lMin = qMax(lMin, poChannel->lGetOffsetMin());
        lMax = qMin(lMax, poChannel->lGetOffsetMax());
        lStep = qMax(lStep, poChannel->lGetOffsetStep());
        bSameOffset = bSameOffset && poChannel->lGetOffset() == m_poChannel->lGetOffset();
    }
    m_poUi->poGroupOffset->setEnabled(true);
    poOffset->setRange(lMin / 1000.0, lMax / 1000.0);
    poOffset->setSingleStep(lStep / 1000.0);
    if (bSameOffset)
        poOffset->setValue(m_poChannel->lGetOffset() / 1000.0);
}

// Ticks and enables the input flag boxes for the current path. The table pairs each box with its
// capability test and flag mask, so a new flag needs a row here and a line in vApplySettings.
void QVX_DlgSetupAIChannel::vSetFlagBoxes(bool bSingleMode)
{
    const uint32_t p = m_poChannel->dwGetPath();
    struct Box {
        QCheckBox* poBox;
        Availability pfnAvailable;
        uint32_t dwMask;
    };
    const Box aBoxes[] = {
        {m_poUi->poCheckBoxTerm, &QVX_DevAIChannel::bIsTermAvailable, kFlagTerm},
        {m_poUi->poCheckBoxDiff, &QVX_DevAIChannel::bIsDiffAvailable, kFlagDiff},
        {m_poUi->poCheckBoxAC, &QVX_DevAIChannel::bIsACAvailable, kFlagAC},
        {m_poUi->poCheckBoxBandwidth, &QVX_DevAIChannel::bIsFilterAvailable, kFlagBandwidth},
        {m_poUi->poCheckBoxACDCOffsComp, &QVX_DevAIChannel::bIsACDCOffsCompAvailable, kFlagACDCOffsComp},
    };
    const uint32_t dwFlags = m_poChannel->dwGetInputFlags();
    for (const Box& roBox : aBoxes) {
        bool bChecked = false;
        bool bEnabled = false;
        if (bSingleMode) {
            const bool bAvailable = (m_poChannel->*roBox.pfnAvailable)(p);
            bChecked = bAvailable && (dwFlags & roBox.dwMask);
            bEnabled = bAvailable;
        } else {
            vAllAvailableAndSet(*m_pvpoChannels, roBox.pfnAvailable, p, roBox.dwMask, bEnabled, bChecked);
            // The helper stops at the first channel lacking the capability, so its "all set" may
            // not cover every channel and only counts if all have it.
            bChecked = bChecked && bEnabled;
        }
        roBox.poBox->setChecked(bChecked);
        roBox.poBox->setEnabled(bEnabled);
    }
    if (bSingleMode) {
        // A path with both a buffered and a 50 Ω input switches between
        // them; a path with only one of them shows which it is.
        const uint32_t dwFeatures = m_poChannel->dwGetPathFeatures(p);
        if (!((dwFeatures & kFeatBuffered) && (dwFeatures & kFeat50Ohm))) {
            m_poUi->poCheckBoxTerm->setChecked(dwFeatures & kFeat50Ohm);
            m_poUi->poCheckBoxTerm->setEnabled(false);
        }
        // Offset compensation and AC coupling exclude each other, so an active AC flag locks the
        // compensation box; slCheckBoxACClicked keeps to the same rule when the user clicks.
        m_poUi->poCheckBoxACDCOffsComp->setEnabled(m_poUi->poCheckBoxACDCOffsComp->isEnabled()
                                                   && !(dwFlags & kFlagAC));
    } else {
        if (p == 1) {
            m_poUi->poCheckBoxTerm->setChecked(true);
            m_poUi->poCheckBoxTerm->setEnabled(false);
        }
        if (dwFlags & kFlagAC) {
            m_poUi->poCheckBoxACDCOffsComp->setChecked(false);
            m_poUi->poCheckBoxACDCOffsComp->setEnabled(false);
        }
    }
}

void QVX_DlgSetupAIChannel::slIRangeChanged(int lIndex)
{
    // The chosen range is not stored yet, so the limits are asked for the new index through the
    // ...At calls, not read from the channel's current state.
    const uint32_t p = m_poChannel->dwGetPath();
    QDoubleSpinBox* poOffset = m_poUi->poSpinBoxOffset;
    if (m_bSingle) {
        if (!m_poChannel->bIsOffsetAvailable(p))
            return;
        poOffset->setRange(m_poChannel->lGetOffsetMinAt(p, lIndex) / 1000.0,
                           m_poChannel->lGetOffsetMaxAt(p, lIndex) / 1000.0);
        poOffset->setSingleStep(m_poChannel->lGetOffsetStepAt(p, lIndex) / 1000.0);
    } else {
        // The box lists only the common ranges, so its index need not fit any channel's own list.
        // The range's maximum is used to find each channel's own index instead.
        const int32_t lRangeMax = lGetRangeMax(m_poUi->poComboBoxIRange->itemText(lIndex));
        double dMin = -kOffsetLimit / 1000.0;
        double dMax = kOffsetLimit / 1000.0;
        double dStep = 0;
        for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
            const int32_t lRange = poChannel->lGetRangeIndexByMax(lRangeMax);
            dMin = qMax(dMin, poChannel->lGetOffsetMinAt(p, lRange) / 1000.0);
            dMax = qMin(dMax, poChannel->lGetOffsetMaxAt(p, lRange) / 1000.0);
            dStep = qMax(dStep, poChannel->lGetOffsetStepAt(p, lRange) / 1000.0);
        }
        poOffset->setRange(dMin, dMax);
        poOffset->setSingleStep(dStep);
    }
    // A new step does not emit valueChanged, so a value still within the limits would stay off the
    // new grid without this call.
    slOffsetChanged(poOffset->value());
}

// Moves the offset to the nearest multiple of the step. A step of 0 gives 0.
void QVX_DlgSetupAIChannel::slOffsetChanged(double dValue)
{
    QDoubleSpinBox* poOffset = m_poUi->poSpinBoxOffset;
    const double dStep = poOffset->singleStep();
    double dSnapped = 0;
    if (dStep != 0) {
        const double q = dValue / dStep;
        // Rounds halves away from zero, alike for both signs: with a step of 5, 12.5 becomes 15,
        // -12.5 becomes -15 and 12 becomes 10. The product is then cut to whole millivolts.
        dSnapped = std::trunc((q >= 0 ? std::floor(q + 0.5) : std::ceil(q - 0.5)) * dStep);
    }
    // setValue emits valueChanged and so calls this slot again; the comparison ends that once the
    // value no longer changes.
    if (dSnapped != poOffset->value())
        poOffset->setValue(dSnapped);
}

void QVX_DlgSetupAIChannel::slCheckBoxACClicked(bool bState)
{
    m_poUi->poCheckBoxACDCOffsComp->setEnabled(!bState && m_poChannel->dwGetPath() == 1);
}

void QVX_DlgSetupAIChannel::slPathChanged(int lPath)
{
    // The controls still describe the old path, so they are stored before the switch. Afterwards
    // vUpdatePathSettings overwrites them with the new path's values.
    vApplySettings();
    for (QVX_DevAIChannel* poChannel : *m_pvpoChannels)
        poChannel->vSetPath(uint32_t(lPath));
    vUpdatePathSettings(m_pvpoChannels->size() == 1);
}

void QVX_DlgSetupAIChannel::slButtonOk()
{
    if (m_bSingle) {
        // On false the dialog stays open, so that the user can correct the name.
        if (!QvxChannelSetup::bApplyNameAndAnnounce(this, m_poChannel, m_poUi->poLineEditName->text(), m_poSettings))
            return;
        if (m_oColor.isValid() && m_oColor != m_poChannel->oGetColor()) {
            m_poChannel->vSetColor(m_oColor);
            Q_EMIT sigChColorChanged(m_poChannel);
        }
    }
    // Checked here because vApplyCustomUnit skips unusable input without a message. An unticked or
    // disabled group needs no valid fields.
    if (m_poUi->poGroupCustomUnit->isEnabled() && m_poUi->poGroupCustomUnit->isChecked() && !bReadCustomUnit()) {
        QVX_CustomUnitFields::vShowInvalidBox(this);
        return;
    }
    vApplySettings();
    accept();
}

void QVX_DlgSetupAIChannel::vStoreOffset(QVX_DevAIChannel* poDevChannel, int32_t lOffset)
{
    // Follows the chain of linked copies up to the null at its end, so that the copies keep the
    // same offset as their source. vStoreDigitalBits does the same for the bits.
    for (QVX_DevAIChannel* poLink = poDevChannel; poLink; poLink = poLink->poGetLinkedCopy())
        poLink->vSetOffset(lOffset);
}

void QVX_DlgSetupAIChannel::vStoreDigitalBits(QVX_DevAIChannel* poDevChannel, uint32_t dwBits)
{
    for (QVX_DevAIChannel* poLink = poDevChannel; poLink; poLink = poLink->poGetLinkedCopy())
        poLink->vSetDigitalBits(dwBits);
}

void QVX_DlgSetupAIChannel::vApplySettings()
{
    // Only what the dialog shows and lets the user change is written: a
    // disabled or unfilled control leaves each channel's own value, and a
    // linked copy in the vector leaves only colour and custom unit.
    const bool bLinked = bHasLinkedCopy();
    const bool bOffset = m_poUi->poGroupOffset->isEnabled();
    QComboBox* poBits = m_poUi->poComboBoxDigitalBits;
    const bool bBits = poBits->isEnabled() && poBits->currentIndex() >= 0;
    const uint32_t dwBits = bBits ? poBits->currentData().toUInt() : 0;
    // A disabled termination box counts as off even if ticked: vSetFlagBoxes ticks and locks it
    // merely to show that a path has only the 50 Ω input.
    const bool bTerm = m_poUi->poCheckBoxTerm->isEnabled() && m_poUi->poCheckBoxTerm->isChecked();
    const bool bDiff = m_poUi->poCheckBoxDiff->isChecked();
    const bool bAC = m_poUi->poCheckBoxAC->isChecked();
    const bool bFilter = m_poUi->poCheckBoxBandwidth->isChecked();
    const bool bACDC = m_poUi->poCheckBoxACDCOffsComp->isChecked();
    const bool bEnable = m_poUi->poCheckBoxEnable->isChecked();
    const double dOffset = m_poUi->poSpinBoxOffset->value();

    if (m_bSingle) {
        if (!bLinked) {
            // With one channel the box holds that channel's full range list, so the index can be
            // stored directly; a blank box leaves the range alone.
            if (m_poUi->poComboBoxIRange->currentIndex() >= 0)
                m_poChannel->vSetRange(m_poUi->poComboBoxIRange->currentIndex());
            // Millivolts back to microvolts: 15 in the box is stored as 15000.
            if (bOffset)
                vStoreOffset(m_poChannel, int32_t(std::trunc(dOffset * 1000.0)));
            m_poChannel->vSetTerm(bTerm);
            m_poChannel->vSetDiff(bDiff);
            m_poChannel->vSetACCoupling(bAC);
            m_poChannel->vSetFilter(bFilter);
            m_poChannel->vSetACDCOffsComp(bACDC);
            if (bBits)
                vStoreDigitalBits(m_poChannel, dwBits);
            // Compared first so that listeners are told only about a real change. The branch for
            // several channels sends the signal once, after its loop.
            if (m_poChannel->bIsEnabled() != bEnable) {
                m_poChannel->vSetEnabled(bEnable);
                Q_EMIT sigChEnableStatesChanged();
            }
        }
        vApplyCustomUnit(m_poChannel);
        return;
    }

    // As in slIRangeChanged, the range travels by its maximum, since the same range may have a
    // different index in each channel.
    const int32_t lRangeMax = lGetRangeMax(m_poUi->poComboBoxIRange->currentText());
    const uint32_t p = m_poChannel->dwGetPath();
    for (QVX_DevAIChannel* poChannel : *m_pvpoChannels) {
        if (!bLinked) {
            poChannel->vSetRangeByMax(lRangeMax);
            if (bOffset)
                vStoreOffset(poChannel, int32_t(std::trunc(dOffset)) * 1000);
            if (bBits)
                vStoreDigitalBits(poChannel, dwBits);
            poChannel->vSetTerm(bTerm && poChannel->bIsTermAvailable(p));
            poChannel->vSetDiff(bDiff && poChannel->bIsDiffAvailable(p));
            poChannel->vSetACCoupling(bAC && poChannel->bIsACAvailable(p));
            poChannel->vSetFilter(bFilter && poChannel->bIsFilterAvailable(p));
            poChannel->vSetACDCOffsComp(bACDC && poChannel->bIsACDCOffsCompAvailable(p));
            poChannel->vSetEnabled(bEnable);
        }
        // Only a colour picked in this dialog is written; otherwise the channels keep their
        // different colours. For a single channel slButtonOk handles the colour.
        if (m_bColorChanged) {
            poChannel->vSetColor(m_oColor);
            Q_EMIT sigChColorChanged(poChannel);
        }
        vApplyCustomUnit(poChannel);
    }
    if (!bLinked)
        Q_EMIT sigChEnableStatesChanged();
}

// Stores the custom unit in one channel's scaling. m_bSingle decides what an unticked group means:
// for one channel it switches the unit off, for several it leaves each channel's unit untouched,
// as the box may be unticked just because they differ.
void QVX_DlgSetupAIChannel::vApplyCustomUnit(QVX_DevAIChannel* poDevChannel)
{
    QGroupBox* poGroup = m_poUi->poGroupCustomUnit;
    if (!poGroup->isEnabled())
        return;
    if (m_bSingle) {
        if (m_poUnitScaling == nullptr)
            return;
        if (!poGroup->isChecked()) {
            // The old state is saved before it is cleared, so the signal goes out only if a unit
            // was in use.
            const bool bWasActive = m_poUnitScaling->bUnitValid;
            m_poUnitScaling->bUnitValid = false;
            if (bWasActive)
                Q_EMIT sigSetCustomUnit(poDevChannel);
            return;
        }
    } else {
        if (!poGroup->isChecked())
            return;
        // With several channels the member is pointed at each channel's own scaling in turn, so
        // that bStore writes to the right one.
        m_poUnitScaling = poDevChannel->poGetUnitScaling();
        if (m_poUnitScaling == nullptr)
            return;
    }
    // Parsed again on each call, because a path change gets here without the check in slButtonOk.
    if (!bReadCustomUnit())
        return;
    if (QVX_CustomUnitFields::oOfForm(m_poUi.get())
            .bStore(*m_poUnitScaling, m_dAmplMax, m_dAmplMin, m_dCustomMax, m_dCustomMin, m_sCustomUnit, m_bSingle))
        Q_EMIT sigSetCustomUnit(poDevChannel);
}

void QVX_DlgSetupAIChannel::slButtonColor()
{
    if (!QvxChannelSetup::bChooseColor(m_oColor))
        return;
    // For several channels this flag is what makes vApplySettings write the colour; m_oColor alone
    // could not tell a choice from the starting state.
    m_bColorChanged = true;
    vUpdateColorButton();
    m_poUi->poButtonOk->setFocus();
}

void QVX_DlgSetupAIChannel::vUpdateColorButton()
{
    if (!m_oColor.isValid()) {
        m_poUi->poButtonColor->setIcon(QIcon());
        return;
    }
    QImage oImage(16, 16, QImage::Format_ARGB32);
    oImage.fill(m_oColor);
    QPainter oPainter(&oImage);
    oPainter.drawRect(0, 0, 14, 14);
    // The painter has to be finished before the image is converted to a pixmap.
    oPainter.end();
    m_poUi->poButtonColor->setIcon(QIcon(QPixmap::fromImage(oImage)));
}

void QVX_DlgSetupAIChannel::slButtonEditDescription()
{
    QvxChannelSetup::vEditDescription(m_poChannel, this);
}

void QVX_DlgSetupAIChannel::slButtonResetName()
{
    // Changes just the text field; the name reaches the channel with OK.
    m_poUi->poLineEditName->setText(m_poUi->poLineEditOrigName->text());
}

// Gets a range's maximum in millivolts from its display text, without the ± sign. A decimal point
// marks volts: "±2.5 V" gives 2500, while "±500 mV" gives 500. Text without a number gives 0.
int32_t QVX_DlgSetupAIChannel::lGetRangeMax(const QString& sRange)
{
    QString sText = sRange;
    sText.remove(QChar(0x00B1));
    static const QRegularExpression oNumber(QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?"));
    const QRegularExpressionMatch oMatch = oNumber.match(sText);
    if (!oMatch.hasMatch())
        return 0;
    if (sText.contains(QLatin1Char('.')))
        return int32_t(std::lround(oMatch.captured(0).toDouble() * 1000.0));
    return oMatch.captured(0).toInt();
}

// Returns the first number in the text, scaled by its prefix to the plain unit, or kNoNumber if
// there is none. Number, prefix and unit may be written together or with one space after the
// number.
double QVX_DlgSetupAIChannel::dParseValue(const QString& sText, const QString& sUnit)
{
    // The unit is inserted escaped: a "(" or "." in it must not change what
    // the pattern matches.
    const QRegularExpression oPattern(
        QStringLiteral("([+-]?[0-9]+(\\.[0-9]+)?)[ ]?([PTGMkpnums]?)(%1)?").arg(QRegularExpression::escape(sUnit)));
    const QRegularExpressionMatch oMatch = oPattern.match(sText);
    if (!oMatch.hasMatch())
        return kNoNumber;
    double dValue = oMatch.captured(1).toDouble();
    static const QString sUp = QStringLiteral("kMGTP");
    static const QString sDown = QStringLiteral("munp");
    const QString sPrefix = oMatch.captured(3);
    if (!sPrefix.isEmpty()) {
        // The position in the string gives the power of 1000: "M" is at 1, so the loop runs twice
        // and multiplies by a million; "u" is at 1 in sDown and gives a millionth. A prefix not
        // found yields -1, and that loop does not run.
        const int lUp = sUp.indexOf(sPrefix);
        const int lDown = sDown.indexOf(sPrefix);
        for (int i = 0; i <= lUp; ++i)
            dValue *= 1000.0;
        for (int i = 0; i <= lDown; ++i)
            dValue *= 0.001;
    }
    return dValue;
}

// Parses the five fields into the members that vApplyCustomUnit stores. The members are
// overwritten even when the result is false, so they may be used only after true.
bool QVX_DlgSetupAIChannel::bReadCustomUnit()
{
    bool bValid = true;
    const double dMax = dParseValue(m_poUi->poLineEditAmplMax->text(), QStringLiteral("V"));
    bValid = bValid && dMax != kNoNumber;
    // dParseValue returns volts and the scaling works in millivolts: "2.5 V" becomes 2500.
    m_dAmplMax = dMax * 1000.0;
    const double dMin = dParseValue(m_poUi->poLineEditAmplMin->text(), QStringLiteral("V"));
    bValid = bValid && dMin != kNoNumber;
    m_dAmplMin = dMin * 1000.0;
    // Read before the custom values, since their pattern includes this unit.
    m_sCustomUnit = m_poUi->poLineEditCustomUnit->text();
    bValid = bValid && !m_sCustomUnit.isEmpty();
    m_dCustomMax = dParseValue(m_poUi->poLineEditCustomValueMax->text(), m_sCustomUnit);
    m_dCustomMin = dParseValue(m_poUi->poLineEditCustomValueMin->text(), m_sCustomUnit);
    bValid = bValid && m_dCustomMax != kNoNumber && m_dCustomMin != kNoNumber;
    // The conversion divides by the amplitudes' difference.
    return bValid && m_dAmplMax != m_dAmplMin;
}

void QVX_DlgSetupAIChannel::vShowCustomUnit(const ChannelUnitScaling* poScaling)
{
    QVX_CustomUnitFields::oOfForm(m_poUi.get()).vShow(*poScaling);
}

// Fills the fields with a symmetric scale: the range in millivolts on one side, its custom value
// on the other, the minimum being the negated maximum. A unit already entered is kept; an empty
// one becomes "V".
void QVX_DlgSetupAIChannel::vShowPresetValues(double dRangeMax, double dCustomMax)
{
    m_poUi->poGroupCustomUnit->setEnabled(true);
    m_poUi->poGroupCustomUnit->setChecked(true);
    m_poUi->poLineEditAmplMax->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dRangeMax).sGetDisplayText());
    m_poUi->poLineEditAmplMin->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, -dRangeMax).sGetDisplayText());
    m_poUi->poLineEditCustomValueMax->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, dCustomMax).sGetDisplayText());
    m_poUi->poLineEditCustomValueMin->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, -dCustomMax).sGetDisplayText());
    if (m_poUi->poLineEditCustomUnit->text().isEmpty())
        m_poUi->poLineEditCustomUnit->setText(QStringLiteral("V"));
    // Ticking the group from code emits no clicked, and setting an unchanged text emits no
    // textChanged, so the state of the OK button is refreshed explicitly.
    slCustomUnitChanged();
}

// A probe divides the signal, so the real voltage is larger than the input by its factor. The 1000
// turns millivolts into volts: a ±1000 mV range with factor 10 shows ±10.
void QVX_DlgSetupAIChannel::vSetProbe(int lFactor)
{
    const double r = lGetRangeMax(m_poUi->poComboBoxIRange->currentText());
    vShowPresetValues(r, r * lFactor / 1000.0);
}

// The reverse of vSetProbe: the signal before the amplifier is smaller by the gain. A ±1000 mV
// range with factor 10 shows ±0.1.
void QVX_DlgSetupAIChannel::vSetAmplifier(int lFactor)
{
    const double r = lGetRangeMax(m_poUi->poComboBoxIRange->currentText());
    vShowPresetValues(r, r / lFactor / 1000.0);
}

void QVX_DlgSetupAIChannel::slButtonSetRange() { vSetProbe(1); }
void QVX_DlgSetupAIChannel::slButtonSetProbe10() { vSetProbe(10); }
void QVX_DlgSetupAIChannel::slButtonSetProbe100() { vSetProbe(100); }
// Voltage gain in decibels is 20 times the decimal logarithm, so each further 20 dB multiplies the
// factor by ten.
void QVX_DlgSetupAIChannel::slButtonSetAmp20dB() { vSetAmplifier(10); }
void QVX_DlgSetupAIChannel::slButtonSetAmp40dB() { vSetAmplifier(100); }
void QVX_DlgSetupAIChannel::slButtonSetAmp60dB() { vSetAmplifier(1000); }
void QVX_DlgSetupAIChannel::slButtonSetAmp80dB() { vSetAmplifier(10000); }
void QVX_DlgSetupAIChannel::slButtonSetAmp100dB() { vSetAmplifier(100000); }

// Blocks OK while a ticked custom unit has an empty field. Only emptiness is tested here; whether
// the texts are usable numbers is decided by bReadCustomUnit on OK. An unticked group counts as
// complete.
void QVX_DlgSetupAIChannel::slCustomUnitChanged()
{
    bool bComplete = true;
    if (m_poUi->poGroupCustomUnit->isChecked()) {
        for (QLineEdit* poEdit : {m_poUi->poLineEditAmplMax, m_poUi->poLineEditAmplMin,
                                  m_poUi->poLineEditCustomValueMax, m_poUi->poLineEditCustomValueMin,
                                  m_poUi->poLineEditCustomUnit})
            bComplete = bComplete && !poEdit->text().isEmpty();
    }
    m_poUi->poButtonOk->setEnabled(bComplete);
    m_poUi->poLabelErrorHelp->setText(bComplete ? QString() : tr("Setup for Custom Unit incomplete"));
}
