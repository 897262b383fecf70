// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "dialogs/channels/qvx_customunitfields.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"

namespace {
// Builds a form for the name, colour and custom unit of result channels, fills it from the
// channels and writes the edits back on request. vSetFileChannelsOf collects the channels,
// vUpdateChannels adapts the form to them, and vShowChannels picks the current channel and loads
// its values. Editing then touches just the fields and m_oColor; vApplySettings compares these
// with the channel, stores the differences and emits a signal for each. m_poChannel is a plain
// pointer that may outlive its channel, so writing goes through poLiveChannel first. Amplitudes
// are held in millivolts, custom values in the base unit.
QLineEdit* poUnitEdit(QWidget* poParent, const char* pszName, const QString& sToolTip)
{
    auto* poEdit = new QLineEdit(poParent);
    poEdit->setObjectName(QLatin1String(pszName));
    poEdit->setToolTip(sToolTip);
    poEdit->setFixedHeight(18);
    poEdit->setAlignment(Qt::AlignRight);
    return poEdit;
}

// Stacks a Max and a Min edit in a titled group. The edits arrive as children of another widget
// and become children of the new group, which from then on owns them and passes its enabled and
// visible state to them.
QGroupBox* poPairGroup(QWidget* poParent, const char* pszName, const QString& sTitle, QLineEdit* poMax,
                       QLineEdit* poMin)
{
    auto* poGroup = new QGroupBox(sTitle, poParent);
    poGroup->setObjectName(QLatin1String(pszName));
    auto* poGrid = new QGridLayout(poGroup);
    poGrid->setContentsMargins(2, 2, 2, 2);
    // A free function has no tr of its own, so the translation context is borrowed from QGroupBox.
    poGrid->addWidget(new QLabel(QGroupBox::tr("Max"), poGroup), 0, 0);
    poGrid->addWidget(poMax, 0, 1);
    poGrid->addWidget(new QLabel(QGroupBox::tr("Min"), poGroup), 1, 0);
    poGrid->addWidget(poMin, 1, 1);
    poMax->setParent(poGroup);
    poMin->setParent(poGroup);
    return poGroup;
}
}  // namespace

QVX_DlgCalcChannelProperties::QVX_DlgCalcChannelProperties(QWidget* poParent) : QWidget(poParent)
{
    // May be null; poLiveChannel tests it, and vApplySettings relies on that test before it uses
    // the settings.
    m_poSettings = QVX_Settings::poGetExistingInstance();
    resize(412, 218);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);

    m_poGroupName = new QGroupBox(tr("Name"), this);
    m_poGroupName->setObjectName(QStringLiteral("poGroupName"));
    auto* poNameGrid = new QGridLayout(m_poGroupName);
    poNameGrid->setContentsMargins(2, 2, 2, 2);
    m_poName = new QLineEdit(m_poGroupName);
    m_poName->setObjectName(QStringLiteral("poLineEditName"));
    m_poName->setToolTip(tr("Name of the signal"));
    m_poName->setWhatsThis(tr("Fill in a name of the signal that is shown everywhere where this signal is used"));
    m_poColor = new QPushButton(tr("Color"), m_poGroupName);
    m_poColor->setObjectName(QStringLiteral("poButtonColor"));
    m_poColor->setToolTip(tr("Color selection for signal"));
    m_poColor->setFixedHeight(24);
    m_poResetName = new QPushButton(tr("Reset name"), m_poGroupName);
    m_poResetName->setObjectName(QStringLiteral("poButtonResetName"));
    m_poResetName->setToolTip(tr("Reset signal name to default name"));
    m_poOrigName = new QLineEdit(m_poGroupName);
    m_poOrigName->setObjectName(QStringLiteral("poLineEditOrigName"));
    m_poOrigName->setToolTip(tr("Default name of the signal"));
    // Display only, but also the source that slButtonResetName copies from.
    m_poOrigName->setEnabled(false);
    poNameGrid->addWidget(m_poName, 0, 0);
    poNameGrid->addWidget(m_poColor, 0, 1);
    poNameGrid->addWidget(m_poResetName, 1, 0);
    poNameGrid->addWidget(m_poOrigName, 1, 1);
    poLayout->addWidget(m_poGroupName);

    m_poGroupCustomUnit = new QGroupBox(tr("Set Custom Unit"), this);
    m_poGroupCustomUnit->setObjectName(QStringLiteral("poGroupCustomUnit"));
    m_poGroupCustomUnit->setToolTip(tr("Set a special custom unit to signal"));
    // The group's check box is the on/off switch of the custom unit: vShowChannels sets it from
    // bUnitValid and vApplySettings writes it back. Qt disables the fields inside while it is
    // unchecked.
    m_poGroupCustomUnit->setCheckable(true);
    m_poGroupCustomUnit->setChecked(true);
    auto* poUnitLayout = new QVBoxLayout(m_poGroupCustomUnit);
    poUnitLayout->setContentsMargins(2, 2, 2, 2);
    auto* poRow = new QHBoxLayout();
    m_poAmplMax = poUnitEdit(m_poGroupCustomUnit, "poLineEditAmplMax", tr("Maximum signal level to be translated"));
    m_poAmplMin = poUnitEdit(m_poGroupCustomUnit, "poLineEditAmplMin", tr("Minimum signal level to be translated"));
    // Sign, digits, an optional decimal part, one optional blank, one optional SI prefix and an
    // optional V: "-1.5 mV" and "500" pass, "1,5 V" and ".5" do not. The prefix letters must match
    // the cases in dParseValue, or a typed prefix would turn the value into 0.
    const QRegularExpression oAmplitude(QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?[ ]?[PTGMkpnum]?V?"));
    m_poAmplMax->setValidator(new QRegularExpressionValidator(oAmplitude, m_poAmplMax));
    m_poAmplMin->setValidator(new QRegularExpressionValidator(oAmplitude, m_poAmplMin));
    poRow->addWidget(poPairGroup(m_poGroupCustomUnit, "poGroupAmpl", tr("Amplitude (Voltage)"), m_poAmplMax,
                                 m_poAmplMin));
    auto* poEquals = new QLabel(QStringLiteral("="), m_poGroupCustomUnit);
    poEquals->setObjectName(QStringLiteral("poLabelCorrespondsTo"));
    poRow->addWidget(poEquals);
    m_poCustomMax = poUnitEdit(m_poGroupCustomUnit, "poLineEditCustomValueMax",
                               tr("Maximum custom value to which the max amplitude should be translated"));
    m_poCustomMin = poUnitEdit(m_poGroupCustomUnit, "poLineEditCustomValueMin",
                               tr("Minimum custom value to which the min amplitude should be translated"));
    poRow->addWidget(poPairGroup(m_poGroupCustomUnit, "poGroupCustomValue", tr("Custom Value (Base)"), m_poCustomMax,
                                 m_poCustomMin));
    auto* poUnitGroup = new QGroupBox(tr("Custom Unit (Base)"), m_poGroupCustomUnit);
    poUnitGroup->setObjectName(QStringLiteral("poGroupCustomUnitBase"));
    auto* poUnitBox = new QVBoxLayout(poUnitGroup);
    poUnitBox->setContentsMargins(2, 2, 2, 2);
    m_poUnit = new QLineEdit(poUnitGroup);
    m_poUnit->setObjectName(QStringLiteral("poLineEditCustomUnit"));
    m_poUnit->setToolTip(tr("Custom unit to be shown instead of V"));
    m_poUnit->setAlignment(Qt::AlignCenter);
    m_poAutoPrefix = new QCheckBox(tr("Auto Unit Prefix"), poUnitGroup);
    m_poAutoPrefix->setObjectName(QStringLiteral("poCheckBoxAutoUnitPrefix"));
    m_poAutoPrefix->setChecked(true);
    poUnitBox->addWidget(m_poUnit);
    poUnitBox->addWidget(m_poAutoPrefix);
    poRow->addWidget(poUnitGroup);
    poUnitLayout->addLayout(poRow);
    auto* poProbes = new QHBoxLayout();
    const struct
    {
        const char* pszName;
        const char* pszText;
        int iFactor;
    } aoProbes[] = {{"poButtonSetRange", "1:1", 1}, {"poButtonProbe10", "10:1", 10}, {"poButtonProbe100", "100:1", 100}};
    // The probe captions are ratios, not words, and so are not passed through tr.
    for (const auto& roProbe : aoProbes) {
        auto* poButton = new QPushButton(QLatin1String(roProbe.pszText), m_poGroupCustomUnit);
        poButton->setObjectName(QLatin1String(roProbe.pszName));
        poButton->setMaximumSize(80, 20);
        // Copied so that the lambda holds the number itself; roProbe refers to a local array that
        // is gone once the constructor returns.
        const int iFactor = roProbe.iFactor;
        connect(poButton, &QPushButton::clicked, this, [this, iFactor] { vSetProbe(iFactor); });
        poProbes->addWidget(poButton);
    }
    poProbes->addStretch();
    poUnitLayout->addLayout(poProbes);
    poLayout->addWidget(m_poGroupCustomUnit);

    connect(m_poColor, &QPushButton::clicked, this, &QVX_DlgCalcChannelProperties::slButtonColor);
    connect(m_poResetName, &QPushButton::clicked, this, &QVX_DlgCalcChannelProperties::slButtonResetName);
}

QVX_DlgCalcChannelProperties::~QVX_DlgCalcChannelProperties() = default;

// Channels that are null or have no file channel are skipped, so the number of edited channels can
// be smaller than *pvpo: three channels of which one has a file channel give the single-channel
// form. The form is updated even when nothing is left.
void QVX_DlgCalcChannelProperties::vSetFileChannelsOf(const std::vector<QVX_Channel*>* pvpo)
{
    vpoChannels.clear();
    if (pvpo)
        for (QVX_Channel* poChannel : *pvpo)
            if (poChannel && poChannel->poGetFileChannel())
                vpoChannels.push_back(poChannel->poGetFileChannel());
    vUpdateChannels();
}

// Expects vpoChannels to be filled. One unsuitable channel is enough to take the unit group away
// from the whole form. The list is public and may hold null entries, hence the test in the loop.
void QVX_DlgCalcChannelProperties::vUpdateChannels()
{
    bool bNoUnit = false;
    for (QVX_Channel* poChannel : vpoChannels) {
        if (!poChannel)
            continue;
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        // Spectra and histograms have no voltage to convert; digital data
        // has no amplitude at all.
        if ((poFile && poFile->lGetXAxisType() != QVX_FileChannel::kXAxisTime) || poChannel->poGetFileDIChannel())
            bNoUnit = true;
    }
    if (bNoUnit) {
        m_poGroupCustomUnit->hide();
        // adjustSize changes the width too; restoring it lets the form lose just the height of the
        // hidden group.
        const int iWidth = width();
        adjustSize();
        resize(iWidth, height());
    } else {
        m_poUnit->setMaxLength(4);
    }
    // Comes before the empty test, so the form becomes visible even without channels.
    show();
    if (vpoChannels.empty())
        return;
    // The limit belongs to a single editable name. With several channels the same edit shows all
    // names joined, and setMaxLength would cut that text off.
    if (vpoChannels.size() == 1)
        m_poName->setMaxLength(31);
    vShowChannels(vpoChannels.size() == 1);
}

// Makes the first entry the current channel and loads the form from it. bSingle is kept in
// m_bSingle, which later decides whether vApplySettings writes anything.
void QVX_DlgCalcChannelProperties::vShowChannels(bool bSingle)
{
    m_bSingle = bSingle;
    m_poChannel = vpoChannels.empty() ? nullptr : vpoChannels.front();
    // The id is remembered while the channel is known to exist; poLiveChannel needs it later, when
    // the pointer may no longer be followed.
    m_lChannelId = m_poChannel ? m_poChannel->lGetChID() : -1;
    if (!m_poChannel)
        return;
    const QVX_FileChannel* poFile = m_poChannel->poGetFileChannel();
    const bool bImported = poFile && poFile->bIsImported();
    if (bSingle) {
        setWindowTitle(bImported ? tr("Setup imported channel") : tr("Setup calculated channel"));
        m_poName->setText(m_poChannel->sGetName());
        m_poOrigName->setText(m_poChannel->sGetFirstName());
        if (ChannelUnitScaling* poScaling = m_poChannel->poGetUnitScaling()) {
            // Without values entered by a user the fields are left as they are; the check box
            // below follows bUnitValid in either case.
            if (poScaling->bUserDefined)
                vShowUnitScaling();
            m_poGroupCustomUnit->setChecked(poScaling->bUnitValid);
        }
        // m_oColor is the pending colour. Starting from the channel's own means that an untouched
        // colour compares equal in vApplySettings and causes no signal.
        m_oColor = m_poChannel->oGetColor();
        vUpdateColorButton();
        return;
    }
    setWindowTitle(bImported ? tr("Setup imported channels") : tr("Setup calculated channels"));
    QStringList lsNames;
    QStringList lsFirstNames;
    // Brackets and wide gaps keep names apart that contain blanks themselves: "Ch 1" and "Ch 2"
    // become "[Ch 1]   [Ch 2]".
    for (QVX_Channel* poChannel : vpoChannels) {
        if (!poChannel)
            continue;
        lsNames << QLatin1Char('[') + poChannel->sGetName() + QLatin1Char(']');
        lsFirstNames << QLatin1Char('[') + poChannel->sGetFirstName() + QLatin1Char(']');
    }
    m_poName->setText(lsNames.join(QStringLiteral("   ")));
    m_poOrigName->setText(lsFirstNames.join(QStringLiteral("   ")));
    // The joined text is no channel name, so both groups are locked against editing.
    m_poGroupName->setEnabled(false);
    m_poGroupCustomUnit->setEnabled(false);
}

void QVX_DlgCalcChannelProperties::vShowUnitScaling()
{
    ChannelUnitScaling* poScaling = m_poChannel ? m_poChannel->poGetUnitScaling() : nullptr;
    if (!poScaling)
        return;
    QVX_CustomUnitFields(m_poAmplMax, m_poAmplMin, m_poCustomMax, m_poCustomMin, m_poUnit, m_poAutoPrefix)
        .vShow(*poScaling);
}

// Maps the full input range onto itself times the probe factor. With a range of -500 to 500 mV and
// factor 10 the amplitudes are -500 and 500 mV and the custom values -5 and 5 V. Like any other
// edit this changes just the fields until vApplySettings runs.
void QVX_DlgCalcChannelProperties::vSetProbe(int iFactor)
{
    const QVX_FileChannel* poFile = m_poChannel ? m_poChannel->poGetFileChannel() : nullptr;
    if (!poFile)
        return;
    const double dMax = poFile->lGetRangeMax();
    const double dMin = poFile->lGetRangeMin();
    m_poGroupCustomUnit->setEnabled(true);
    m_poGroupCustomUnit->setChecked(true);
    m_poAmplMax->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dMax).sGetDisplayText());
    m_poAmplMin->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dMin).sGetDisplayText());
    // The range is in millivolts and the custom value in volts, hence the division by 1000.
    m_poCustomMin->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, iFactor * dMin / 1000.0).sGetDisplayText());
    m_poCustomMax->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, iFactor * dMax / 1000.0).sGetDisplayText());
    m_poUnit->setText(QStringLiteral("V"));
}

double QVX_DlgCalcChannelProperties::dParseValue(QString sText)
{
    // The V has to go first so that a prefix becomes the last character: "500 mV" turns into
    // "500m", the m gives 1e-3, and 500 * 1e-3 is 0.5.
    sText.remove(QLatin1Char('V'));
    sText.remove(QLatin1Char(' '));
    // Covers "V" alone as well; the switch below needs a last character to look at.
    if (sText.isEmpty())
        return 0;
    double dFactor = 1;
    bool bPrefix = true;
    switch (sText.back().unicode()) {
    case 'P':
        dFactor = 1e15;
        break;
    case 'T':
        dFactor = 1e12;
        break;
    case 'G':
        dFactor = 1e9;
        break;
    case 'M':
        dFactor = 1e6;
        break;
    case 'k':
        dFactor = 1e3;
        break;
    case 'm':
        dFactor = 1e-3;
        break;
    case 'u':
        dFactor = 1e-6;
        break;
    case 'n':
        dFactor = 1e-9;
        break;
    case 'p':
        dFactor = 1e-12;
        break;
    default:
        bPrefix = false;
    }
    if (bPrefix)
        sText.chop(1);
    return sText.toDouble() * dFactor;
}

// Reads the fields into the members and tells whether they are complete. A zero amplitude or an
// empty unit gives false, and members read up to then keep their new values, so callers use them
// only after true.
bool QVX_DlgCalcChannelProperties::bReadUnitFields()
{
    // dParseValue returns volts and the amplitudes are kept in millivolts: "500 mV" gives 0.5 and
    // then 500. The custom values below stay unscaled.
    m_dAmplMax = dParseValue(m_poAmplMax->text()) * 1000.0;
    if (m_dAmplMax == 0)
        return false;
    m_dAmplMin = dParseValue(m_poAmplMin->text()) * 1000.0;
    if (m_dAmplMin == 0)
        return false;
    m_dCustomMax = dParseValue(m_poCustomMax->text());
    m_dCustomMin = dParseValue(m_poCustomMin->text());
    m_sUnit = m_poUnit->text();
    return !m_sUnit.isEmpty();
}

// m_poChannel is only compared here, not followed, as it may point to a deleted channel. The id
// may lead to the channel itself or to a channel that has it as its file channel; both count as a
// match.
QVX_Channel* QVX_DlgCalcChannelProperties::poLiveChannel() const
{
    if (!m_poChannel || !m_poSettings)
        return nullptr;
    // The channel may have been removed while the dialog was open; only a
    // channel the settings still hold under its id is written.
    QVX_Channel* poCandidate = m_poSettings->poGetChannelById(m_lChannelId);
    if (poCandidate && (poCandidate == m_poChannel || poCandidate->poGetFileChannel() == m_poChannel))
        return m_poChannel;
    return nullptr;
}

// Works in the order name, colour, unit, and each part emits its signal after the channel has been
// changed, so receivers read the new values.
void QVX_DlgCalcChannelProperties::vApplySettings()
{
    if (!m_bSingle)
        return;
    QVX_Channel* poChannel = poLiveChannel();
    if (!poChannel)
        return;
    // Trims the ends and reduces inner runs of blanks to one: "  Ch   1 " becomes "Ch 1".
    const QString sName = m_poName->text().simplified();
    // Tested before the search for duplicates, because the channel's own unchanged name would be
    // found there.
    if (sName != poChannel->sGetName()) {
        if (m_poSettings->bChannelNameExists(sName)) {
            QMessageBox::information(this, m_poSettings->sGetProgramTitle(), tr("Channel name already exists."),
                                     QMessageBox::Ok);
            // A rejected name ends the whole call, so colour and unit are not written either.
            return;
        }
        poChannel->vSetName(sName);
        Q_EMIT sigChNameChanged(poChannel);
    }
    if (m_oColor.isValid() && m_oColor != poChannel->oGetColor()) {
        poChannel->vSetColor(m_oColor);
        Q_EMIT sigChColorChanged(poChannel);
    }
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    if (!poScaling)
        return;
    if (!m_poGroupCustomUnit->isChecked()) {
        // The old state is needed to report the switch from on to off just once. The scaling
        // values themselves are kept.
        const bool bWasOn = poScaling->bUnitValid;
        poScaling->bUnitValid = false;
        if (bWasOn)
            Q_EMIT sigSetCustomUnit(poChannel);
        return;
    }
    // Incomplete fields leave the stored scaling untouched; name and colour have been written by
    // then.
    if (!bReadUnitFields())
        return;
    // A copy, not a reference, since the assignments below overwrite the object poScaling points
    // to. Equal values afterwards mean no signal.
    const ChannelUnitScaling oBefore = *poScaling;
    poScaling->dAmplMaxBase = m_dAmplMax;
    poScaling->dAmplMinBase = m_dAmplMin;
    poScaling->dAmplMaxCustom = m_dCustomMax;
    poScaling->dAmplMinCustom = m_dCustomMin;
    poScaling->sUnit = m_sUnit;
    poScaling->bAutoUnitPrefix = m_poAutoPrefix->isChecked();
    poScaling->bUserDefined = true;
    poScaling->bUnitValid = true;
    if (*poScaling != oBefore)
        Q_EMIT sigSetCustomUnit(poChannel);
}

void QVX_DlgCalcChannelProperties::slButtonColor()
{
    // An invalid colour means that the user cancelled the dialog; the pending colour then stays.
    const QColor oColor = QColorDialog::getColor(m_oColor, nullptr, QString());
    if (!oColor.isValid())
        return;
    m_oColor = oColor;
    vUpdateColorButton();
}

void QVX_DlgCalcChannelProperties::slButtonResetName()
{
    // Changes just the text; the channel is renamed when vApplySettings runs.
    m_poName->setText(m_poOrigName->text());
}

// Has to follow every change of m_oColor, as the icon is a painted copy. An invalid colour shows
// as an empty frame.
void QVX_DlgCalcChannelProperties::vUpdateColorButton()
{
    QPixmap oPixmap(16, 16);
    oPixmap.fill(m_oColor.isValid() ? m_oColor : QColor(Qt::transparent));
    QPainter oPainter(&oPixmap);
    oPainter.drawRect(0, 0, 14, 14);
    // Painting must be finished before the pixmap is copied into the icon.
    oPainter.end();
    m_poColor->setIcon(QIcon(oPixmap));
}
