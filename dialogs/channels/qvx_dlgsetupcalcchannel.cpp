// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgsetupcalcchannel.h"

#include "ui_qvx_dlgsetupcalcchannel.h"

#include "dialogs/channels/qvx_channelsetupcommon.h"
#include "settings/channelunitscaling.h"
#include "dialogs/channels/qvx_customunitfields.h"
#include "settings/qvx_file.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

constexpr uint32_t kFileReadOnly = 0x8;

// A channel without a custom unit: digital data, spectra and histograms.
bool bHasNoCustomUnit(QVX_Channel* poChannel)
{
    if (poChannel->poGetFileDIChannel())
        return true;
    QVX_FileChannel* poFile = poChannel->poGetFileChannel();
    return poFile
           && (poFile->lGetXAxisType() == QVX_FileChannel::kXAxisFrequency
               || poFile->lGetXAxisType() == QVX_FileChannel::kXAxisValue);
}

} // namespace

QVX_DlgSetupCalcChannel::QVX_DlgSetupCalcChannel(QVX_Settings* poSettings, std::vector<QVX_Channel*>* pvpoChannels,
                                                 QWidget* poParent)
    : QVX_Dialog(poParent),
      m_poUi(new Ui::DlgSetupCalcChannel),
      m_poSettings(poSettings),
      m_pvpoChannels(pvpoChannels)
{
    m_poUi->setupUi(this);
    const QRegularExpression oAmplitude(QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?[ ]?[PTGMkpnum]?V?"));
    m_poUi->poLineEditAmplMax->setValidator(new QRegularExpressionValidator(oAmplitude, this));
    m_poUi->poLineEditAmplMin->setValidator(new QRegularExpressionValidator(oAmplitude, this));
    m_poUi->poButtonDescription->hide();

    bool bNoCustomUnit = false;
    if (m_pvpoChannels) {
        for (QVX_Channel* poChannel : *m_pvpoChannels)
            bNoCustomUnit = bNoCustomUnit || bHasNoCustomUnit(poChannel);
    }
    if (bNoCustomUnit) {
        const int lWidth = width();
        m_poUi->poGroupCustomUnit->hide();
        layout()->activate();
        resize(lWidth, layout()->sizeHint().height());
    } else {
        m_poUi->poLineEditCustomUnit->setMaxLength(4);
    }
    m_poUi->poButtonOk->setFocus(Qt::OtherFocusReason);

    if (m_pvpoChannels && !m_pvpoChannels->empty()) {
        m_poChannel = m_pvpoChannels->front()->poGetFileChannel();
        m_bSingleChannel = m_pvpoChannels->size() == 1;
        if (m_bSingleChannel)
            m_poUi->poLineEditName->setMaxLength(QVX_Channel::kMaxNameLength);
        vInitControls();
    }
    if (m_poChannel == nullptr) {
        // Nothing this dialog can set up: only Cancel makes sense.
        m_poUi->poButtonOk->setEnabled(false);
    }
    connect(m_poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgSetupCalcChannel::slButtonOk);
    connect(m_poUi->poButtonColor, &QPushButton::clicked, this, &QVX_DlgSetupCalcChannel::slButtonColor);
    connect(m_poUi->poButtonSetRange, &QPushButton::clicked, this, &QVX_DlgSetupCalcChannel::slButtonSetProbe1);
    connect(m_poUi->poButtonProbe10, &QPushButton::clicked, this, &QVX_DlgSetupCalcChannel::slButtonSetProbe10);
    connect(m_poUi->poButtonProbe100, &QPushButton::clicked, this, &QVX_DlgSetupCalcChannel::slButtonSetProbe100);
    // Connected after the fields are filled: filling is no edit.
    for (QLineEdit* poEdit : {m_poUi->poLineEditAmplMax, m_poUi->poLineEditAmplMin, m_poUi->poLineEditCustomValueMax,
                              m_poUi->poLineEditCustomValueMin, m_poUi->poLineEditCustomUnit})
        connect(poEdit, &QLineEdit::textChanged, this, &QVX_DlgSetupCalcChannel::slCustomUnitChanged);
    sHelpDocument = QStringLiteral("setupcalcchannel.html");
}

QVX_DlgSetupCalcChannel::~QVX_DlgSetupCalcChannel() = default;

void QVX_DlgSetupCalcChannel::vInitControls()
{
    if (m_poChannel == nullptr)
        return;
    if (!m_bSingleChannel) {
        setWindowTitle(m_poChannel->bIsImported() ? tr("Setup imported channels") : tr("Setup calculated channels"));
        QStringList oNames;
        for (QVX_Channel* poChannel : *m_pvpoChannels)
            oNames << QLatin1Char('[') + poChannel->sGetName() + QLatin1Char(']');
        m_poUi->poLineEditName->setText(oNames.join(QStringLiteral("   ")));
        m_poUi->poGroupName->setEnabled(false);
        m_poUi->poGroupCustomUnit->setEnabled(false);
        return;
    }
    setWindowTitle(m_poChannel->bIsImported() ? tr("Setup imported channel") : tr("Setup calculated channel"));
    m_poUi->poLineEditName->setText(m_poChannel->sGetName());
    if (m_poChannel->bIsEasyGenerator())
        m_poUi->poLineEditName->setEnabled(false);
    m_poUnitScaling = m_poChannel->poGetUnitScaling();
    if (m_poUnitScaling) {
        if (m_poUnitScaling->bUserDefined)
            vFillFromScaling();
        m_poUi->poGroupCustomUnit->setChecked(m_poUnitScaling->bUnitValid);
    }
    m_oColor = m_poChannel->oGetColor();
    vShowColor();
    if (m_poChannel->poGetFile() && (m_poChannel->poGetFile()->dwGetFileFlags() & kFileReadOnly)) {
        m_poUi->poLineEditName->setEnabled(false);
        m_poUi->poGroupCustomUnit->setEnabled(false);
    }
}

void QVX_DlgSetupCalcChannel::vFillFromScaling()
{
    if (m_poUnitScaling == nullptr)
        return;
    QVX_CustomUnitFields::oOfForm(m_poUi.get()).vShow(*m_poUnitScaling);
}

void QVX_DlgSetupCalcChannel::vShowColor()
{
    // Every colour group, so the word keeps the colour while the dialog is
    // not the active window.
    QPalette oPalette;
    oPalette.setColor(QPalette::ButtonText, m_oColor);
    m_poUi->poButtonColor->setPalette(oPalette);
}

void QVX_DlgSetupCalcChannel::slButtonColor()
{
    if (QvxChannelSetup::bChooseColor(m_oColor))
        vShowColor();
}

void QVX_DlgSetupCalcChannel::vSetProbe(int lFactor)
{
    if (m_poChannel == nullptr)
        return;
    m_poUi->poGroupCustomUnit->setEnabled(true);
    m_poUi->poGroupCustomUnit->setChecked(true);
    const double dMax = m_poChannel->lGetRangeMax();
    const double dMin = m_poChannel->lGetRangeMin();
    m_poUi->poLineEditAmplMax->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dMax).sGetDisplayText());
    m_poUi->poLineEditAmplMin->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dMin).sGetDisplayText());
    m_poUi->poLineEditCustomValueMin->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, dMin * lFactor / 1000.0).sGetDisplayText());
    m_poUi->poLineEditCustomValueMax->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, dMax * lFactor / 1000.0).sGetDisplayText());
    m_poUi->poLineEditCustomUnit->setText(QStringLiteral("V"));
}

void QVX_DlgSetupCalcChannel::slButtonSetProbe1() { vSetProbe(1); }
void QVX_DlgSetupCalcChannel::slButtonSetProbe10() { vSetProbe(10); }
void QVX_DlgSetupCalcChannel::slButtonSetProbe100() { vSetProbe(100); }

void QVX_DlgSetupCalcChannel::slCustomUnitChanged() { bCustomUnitChanged = true; }

double QVX_DlgSetupCalcChannel::dParseValue(const QString& sText)
{
    QString s = sText;
    s.remove(QLatin1Char('V'));
    s.remove(QLatin1Char(' '));
    double dFactor = 1;
    if (s.contains(QLatin1Char('P')))
        dFactor = 1e15;
    else if (s.contains(QLatin1Char('T')))
        dFactor = 1e12;
    else if (s.contains(QLatin1Char('G')))
        dFactor = 1e9;
    static const struct {
        char c;
        double d;
    } aoSmall[] = {{'M', 1e6}, {'k', 1e3}, {'m', 1e-3}, {'u', 1e-6}, {'n', 1e-9}, {'p', 1e-12}};
    for (const auto& o : aoSmall) {
        if (s.contains(QLatin1Char(o.c))) {
            dFactor = o.d;
            break;
        }
    }
    if (dFactor != 1)
        s.chop(1);
    bool bOk = false;
    const double dValue = s.toDouble(&bOk);
    return bOk ? dValue * dFactor : 0.0;
}

bool QVX_DlgSetupCalcChannel::bReadUnitEntries()
{
    m_dAmplMax = dParseValue(m_poUi->poLineEditAmplMax->text()) * 1000.0;
    if (m_dAmplMax == 0)
        return false;
    m_dAmplMin = dParseValue(m_poUi->poLineEditAmplMin->text()) * 1000.0;
    if (m_dAmplMin == 0)
        return false;
    m_dCustomMax = dParseValue(m_poUi->poLineEditCustomValueMax->text());
    m_dCustomMin = dParseValue(m_poUi->poLineEditCustomValueMin->text());
    m_sCustomUnit = m_poUi->poLineEditCustomUnit->text();
    // The conversion divides by the amplitudes' difference.
    return !m_sCustomUnit.isEmpty() && m_dAmplMax != m_dAmplMin;
}

void QVX_DlgSetupCalcChannel::slButtonOk()
{
    if (!m_bSingleChannel || m_poChannel == nullptr) {
        accept();
        return;
    }
    if (!QvxChannelSetup::bApplyNameAndAnnounce(this, m_poChannel, m_poUi->poLineEditName->text(), m_poSettings))
        return;
    if (m_oColor.isValid() && m_poChannel->oGetColor() != m_oColor) {
        m_poChannel->vSetColor(m_oColor);
        Q_EMIT sigChColorChanged(m_poChannel);
    }
    // A disabled group (a read-only file) cannot have been changed.
    QGroupBox* poGroup = m_poUi->poGroupCustomUnit;
    if (m_poUnitScaling && poGroup->isEnabled()) {
        if (!poGroup->isChecked()) {
            const bool bWasOn = m_poUnitScaling->bUnitValid;
            m_poUnitScaling->bUnitValid = false;
            if (bWasOn)
                Q_EMIT sigSetCustomUnit(m_poChannel);
        } else if (bReadUnitEntries()) {
            if (QVX_CustomUnitFields::oOfForm(m_poUi.get())
                    .bStore(*m_poUnitScaling, m_dAmplMax, m_dAmplMin, m_dCustomMax, m_dCustomMin, m_sCustomUnit,
                            true))
                Q_EMIT sigSetCustomUnit(m_poChannel);
        } else if (poGroup->isVisibleTo(this)) {
            // The conversion stays as it was; the user corrects the entries
            // (name and colour are already written).
            QVX_CustomUnitFields::vShowInvalidBox(this);
            return;
        }
    }
    accept();
}
