// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/crosslevelsettings.h"
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"
#include "dialogs/calculation/qvx_dlgcalcsetupcrosslevel.h"
#include "dialogs/calculation/qvx_dlgcalcvalueopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_settings.h"

namespace {
// The default percent and mV a level offers in the mode it is not in.
struct LevelDefaults
{
    int32_t lPercent;
    int32_t lMv;
};
// Each pair is percent, then mV, so kLow offers 10 % or -25 mV. The percents equal those in the
// constructor's asFormText, which has to follow a change here.
constexpr LevelDefaults kZero{50, 0};
constexpr LevelDefaults kLow{10, -25};
constexpr LevelDefaults kHigh{90, 25};
constexpr LevelDefaults kHysteresis{1, 100};
// The display kinds a value job may follow: analog, digital, FFT,
// histogram and spread displays.
constexpr int32_t kValueDisplayTypes = 31;
}  // namespace

// Builds the channel list on the left and the settings pane on the right, and leaves m_poValueForm
// empty for derived dialogs. The rows of unused levels are created too and only hidden, so the
// four text labels exist whatever the flags say. With a null poLevels the labels keep their
// initial texts and the level buttons do nothing.
QVX_DlgCalcSingleValueDefault::QVX_DlgCalcSingleValueDefault(const QString& sTitle, QWidget* poParent,
                                                             bool bEnableZeroCross, bool bEnableLowHighCross,
                                                             bool bEnableHysteresis, CrossLevelSettings* poLevels)
    : QVX_DlgCalcBase(sTitle, poParent), m_poLevels(poLevels)
{
    setObjectName(QStringLiteral("DlgCalcSingleValueDefault"));
    setSizeGripEnabled(true);
    setModal(true);

    m_poSplitter = new QSplitter(Qt::Horizontal, poGetFormArea());
    m_poSplitter->setObjectName(QStringLiteral("poSplitter"));
    // Neither pane can be dragged down to nothing, so the channel list and the settings both stay
    // reachable.
    m_poSplitter->setChildrenCollapsible(false);
    poGetFormArea()->layout()->addWidget(m_poSplitter);

    auto* poGroupChannels = new QGroupBox(m_poSplitter);
    poGroupChannels->setObjectName(QStringLiteral("poGroupChannels"));
    auto* poChannelLayout = new QVBoxLayout(poGroupChannels);
    poChannelLayout->setSpacing(2);
    poChannelLayout->setContentsMargins(2, 2, 2, 2);
    m_poChannels = new QVX_DlgCheckedChannelList(poGroupChannels);
    m_poChannels->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poChannelLayout->addWidget(m_poChannels);

    auto* poRight = new QWidget(m_poSplitter);
    poRight->setObjectName(QStringLiteral("poRightPane"));
    auto* poRightLayout = new QVBoxLayout(poRight);
    poRightLayout->setContentsMargins(0, 0, 0, 0);

    m_poGroupCross = new QGroupBox(tr("Cross Level Definitions"), poRight);
    m_poGroupCross->setObjectName(QStringLiteral("poGroupCross"));
    m_poGroupCross->setToolTip(tr("Defines the cross levels for calculations. Press button to define cross level"));
    auto* poGrid = new QGridLayout(m_poGroupCross);
    struct Row
    {
        const char* pszName;
        QString sLabel;
        QString sToolTip;
        // Address of the member that receives the row's text label, so that vUpdateCrossLevelTexts
        // can reach it after the loop.
        QLabel** ppoText;
        bool bShown;
        void (QVX_DlgCalcSingleValueDefault::*pfnSetup)();
    };
    const Row aoRows[] = {
        {"CrossZero", tr("Zero Level"), tr("Define the zero cross level for signal calculation"), &m_poTextZero,
         bEnableZeroCross, &QVX_DlgCalcSingleValueDefault::slSetupZeroCross},
        {"CrossLow", tr("Low Level"), tr("Define a low cross level for signal calculation"), &m_poTextLow,
         bEnableLowHighCross, &QVX_DlgCalcSingleValueDefault::slSetupLowCross},
        {"CrossHigh", tr("High Level"), tr("Define a high cross level for signal calculation"), &m_poTextHigh,
         bEnableLowHighCross, &QVX_DlgCalcSingleValueDefault::slSetupHighCross},
        {"Hysteresis", tr("Hysteresis"), QString(), &m_poTextHysteresis, bEnableHysteresis,
         &QVX_DlgCalcSingleValueDefault::slSetupHysteresis},
    };
    // Indexed by the same row number as aoRows, so both arrays need the same order and length.
    const QString asFormText[] = {QStringLiteral("Auto (50%)"), QStringLiteral("Auto (10%)"),
                                  QStringLiteral("Auto (90%)"), QStringLiteral("Auto (1%)")};
    int lRow = 0;
    for (const Row& roRow : aoRows)
    {
        const QString sName = QLatin1String(roRow.pszName);
        auto* poLabel = new QLabel(roRow.sLabel, m_poGroupCross);
        poLabel->setObjectName(QStringLiteral("poLabel") + sName);
        auto* poText = new QLabel(asFormText[lRow], m_poGroupCross);
        poText->setObjectName(QStringLiteral("poText") + sName);
        auto* poButton = new QPushButton(QStringLiteral("..."), m_poGroupCross);
        poButton->setObjectName(QStringLiteral("poButton") + sName);
        poButton->setFixedSize(24, 20);
        // Push buttons in a dialog are auto-default; without this, Enter could open a level setup
        // instead of pressing Ok.
        poButton->setAutoDefault(false);
        if (!roRow.sToolTip.isEmpty())
            poButton->setToolTip(roRow.sToolTip);
        poGrid->addWidget(poLabel, lRow, 0);
        poGrid->addWidget(poText, lRow, 1);
        poGrid->addWidget(poButton, lRow, 2);
        // setVisible(false) on a child of a dialog not yet shown keeps it
        // hidden when the dialog opens.
        poLabel->setVisible(roRow.bShown);
        poText->setVisible(roRow.bShown);
        poButton->setVisible(roRow.bShown);
        *roRow.ppoText = poText;
        connect(poButton, &QPushButton::clicked, this, roRow.pfnSetup);
        ++lRow;
    }
    poGrid->setColumnStretch(1, 1);
    // The row counter is now 4, the first row below the levels. Giving it the stretch keeps the
    // level rows together at the top.
    poGrid->setRowStretch(lRow, 1);
    // 100 high, or what the rows need in a larger font.
    m_poGroupCross->setFixedHeight(qMax(100, m_poGroupCross->sizeHint().height()));
    poRightLayout->addWidget(m_poGroupCross);
    // The group follows the zero and low/high rows only: no job uses the
    // hysteresis without the zero level.
    m_poGroupCross->setVisible(bEnableZeroCross || bEnableLowHighCross);

    m_poAverageSpin = poAddAveragingGroup(poRight, poRightLayout, false);

    m_poValueForm = new QWidget(poRight);
    m_poValueForm->setObjectName(QStringLiteral("poValueFormArea"));
    auto* poValueLayout = new QVBoxLayout(m_poValueForm);
    poValueLayout->setContentsMargins(0, 0, 0, 0);
    poRightLayout->addWidget(m_poValueForm);

    // The common settings move from below the form into the right pane.
    layout()->removeWidget(poGetCommonSettings());
    // Adding it to this layout also makes it a child of the right pane, whereas removing it from
    // the old layout left its parent unchanged.
    poRightLayout->addWidget(poGetCommonSettings());
    poRightLayout->addStretch(1);

    // Must come after the row loop, which sets the label pointers used in this call.
    if (m_poLevels)
        vUpdateCrossLevelTexts();

    connect(m_poChannels, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcSingleValueDefault::slEnableOKButton);
    // The base enables Ok on a complete common setup; sources count too.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        // Kept in a member because a later change of the channel selection has to weigh it again
        // without a new signal from the common settings.
        m_bSetupOk = bOk;
        slEnableOKButton();
    });
    m_poSplitter->setSizes({120});
    // 454 x 215, or what the texts need in a larger font.
    resize(sizeHint().expandedTo(QSize(454, 215)));
    sHelpDocument = QStringLiteral("setupcalcsingle.html");
}

QVX_DlgCalcSingleValueDefault::~QVX_DlgCalcSingleValueDefault() = default;

// Only %1 is replaced and the percent sign after it stays: true with 10 gives "Auto (10%)", false
// with -25 gives "Fixed (-25 mV)".
QString QVX_DlgCalcSingleValueDefault::sLevelText(bool bAuto, int32_t lLevel)
{
    // Not translated: the same pattern in every language.
    return bAuto ? QStringLiteral("Auto (%1%)").arg(lLevel) : QStringLiteral("Fixed (%1 mV)").arg(lLevel);
}

// Refreshes all four labels, hidden ones included, from the record.
void QVX_DlgCalcSingleValueDefault::vUpdateCrossLevelTexts()
{
    if (!m_poLevels)
        return;
    m_poTextZero->setText(sLevelText(m_poLevels->bZeroAuto, m_poLevels->lZeroLevel));
    m_poTextLow->setText(sLevelText(m_poLevels->bLowAuto, m_poLevels->lLowLevel));
    m_poTextHigh->setText(sLevelText(m_poLevels->bHighAuto, m_poLevels->lHighLevel));
    m_poTextHysteresis->setText(sLevelText(m_poLevels->bHystAuto, m_poLevels->lHysteresis));
}

// The two references are fields of *m_poLevels, so assigning to them edits the record directly,
// and the text refresh at the end already reads the new values. If the small dialog is cancelled,
// both fields and the texts stay as they are.
void QVX_DlgCalcSingleValueDefault::vSetupLevel(const QString& sTitle, bool& rbAuto, int32_t& rlLevel,
                                                int32_t lDefaultPercent, int32_t lDefaultMv)
{
    QVX_DlgCalcSetupCrossLevel oDialog(sTitle, rbAuto, rlLevel, lDefaultPercent, lDefaultMv);
    if (oDialog.exec() != QDialog::Accepted)
        return;
    // Flag and number are taken together, because the flag decides whether the number is read as
    // percent or as mV. Taking over only one could turn 10 % into 10 mV.
    rbAuto = oDialog.bIsRelative();
    rlLevel = oDialog.lGetValue();
    vUpdateCrossLevelTexts();
}

void QVX_DlgCalcSingleValueDefault::slSetupZeroCross()
{
    // The check has to stand before the call, since binding the references to the record's fields
    // already needs a valid pointer. The other three level slots follow the same pattern.
    if (m_poLevels)
        vSetupLevel(tr("Zero Crosslevel Setup"), m_poLevels->bZeroAuto, m_poLevels->lZeroLevel, kZero.lPercent,
                    kZero.lMv);
}

void QVX_DlgCalcSingleValueDefault::slSetupLowCross()
{
    if (m_poLevels)
        vSetupLevel(tr("Low Crosslevel Setup"), m_poLevels->bLowAuto, m_poLevels->lLowLevel, kLow.lPercent,
                    kLow.lMv);
}

void QVX_DlgCalcSingleValueDefault::slSetupHighCross()
{
    if (m_poLevels)
        vSetupLevel(tr("High Crosslevel Setup"), m_poLevels->bHighAuto, m_poLevels->lHighLevel, kHigh.lPercent,
                    kHigh.lMv);
}

void QVX_DlgCalcSingleValueDefault::slSetupHysteresis()
{
    if (m_poLevels)
        vSetupLevel(tr("Hysteresis Setup"), m_poLevels->bHystAuto, m_poLevels->lHysteresis,
                    kHysteresis.lPercent, kHysteresis.lMv);
}

void QVX_DlgCalcSingleValueDefault::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                     std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    // The channel list and this dialog share one vector: the list edits it and slEnableOKButton
    // reads it, so no copy has to be kept in step.
    m_pvpoSources = pvpoSelected;
    m_poChannels->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    // The list's signal covers later changes; this call settles the state of Ok for the selection
    // the dialog starts with.
    slEnableOKButton();
}

void QVX_DlgCalcSingleValueDefault::vSetAvgLoops(uint32_t dwLoops)
{
    // The limit is applied while the count is still unsigned. A count of 4000 shows as 999, and
    // one above the int range cannot turn negative in the cast.
    m_poAverageSpin->setValue(int(std::min<uint32_t>(dwLoops, 999)));
}

void QVX_DlgCalcSingleValueDefault::slEnableOKButton()
{
    // A dialog never given a selection has nothing to judge by.
    if (!m_pvpoSources)
        return;
    // An incomplete common setup blocks Ok in every case, an empty selection only where
    // bNeedsSource is true.
    poGetOkButton()->setEnabled(m_bSetupOk && (!bNeedsSource() || !m_pvpoSources->empty()));
}

void QVX_DlgCalcSingleValueDefault::vEmitOwnSettings()
{
    Q_EMIT sigSetAvgLoops(static_cast<unsigned int>(m_poAverageSpin->value()));
}

// Fills the dialog before the modal run at the end: displays first, then channels, then the job's
// presets. The caller creates the dialog, so derived dialogs pass through the same steps with
// their own form. poJob must not be null, while poGroup may be.
bool QVX_DlgCalcSingleValueDefault::bRunJobSteps(QVX_JobCalcSingleValue* poJob,
                                                 QVX_DlgCalcSingleValueDefault& roDialog, CalcGroupEntry* poGroup)
{
    const QVector<QVX_DlgCalcBase::DisplayEntry> voDisplays = voRegisteredDisplays(kValueDisplayTypes);
    roDialog.vSetDisplayList(voDisplays);

    QVX_Settings* poSettings = poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetInstance();
    // A copy, because the dialog edits its selection in place. Without a group the edits stay in
    // this copy during the run, and the job's own list is not the one being changed.
    std::vector<QVX_Channel*> vpoOwnSelection = poJob->vpoGetSources();
    // With a group, its requested channels are edited directly, with no copy in between.
    std::vector<QVX_Channel*>* pvpoSelection = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwnSelection;
    std::vector<QVX_Channel*> vpoOffered;
    if (poJob->bChannelsFromSettings() && poSettings)
        vpoOffered = poJob->vpoGetOfferedChannels(poSettings);
    else
        vpoOffered = *pvpoSelection;
    // Without settings the list is passed as not selectable.
    roDialog.vSetChannelLists(vpoOffered, pvpoSelection, poSettings && poSettings->m_bChannelListSelectable);

    vPresetValueDialog(roDialog, poJob);
    // The dialog may still point to vpoOwnSelection, which ends with this function, so a caller
    // must not use the dialog's selection after the return.
    return bExecValueDialog(roDialog, poJob, poGroup, vpoOwnSelection);
}

// The job supplies the title and decides which level rows are visible. The dialog lives on the
// stack for this one run, and poLevels has to stay valid until it returns.
bool QVX_DlgCalcSingleValueDefault::bRunForJob(QVX_JobCalcSingleValue* poJob, CalcGroupEntry* poGroup,
                                               CrossLevelSettings* poLevels)
{
    QVX_DlgCalcSingleValueDefault oDialog(poJob->sGetName(), nullptr, poJob->bGetEnableZeroCross(),
                                          poJob->bGetEnableLowHighCross(), poJob->bGetEnableHysteresis(), poLevels);
    return bRunJobSteps(poJob, oDialog, poGroup);
}

void QVX_DlgCalcSingleValueDefault::vRegister()
{
    // The job class receives a plain function pointer, so it can open the dialog without knowing
    // the dialog's class. The signature of bRunForJob therefore has to match what
    // vSetSettingsDialog takes.
    QVX_JobCalcSingleValue::vSetSettingsDialog(&QVX_DlgCalcSingleValueDefault::bRunForJob);
}
