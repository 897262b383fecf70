// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcdynamicparameters.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgcalcvalueopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Upper limit of all three spin boxes; the setters cut stored values to it as well.
constexpr int kSpinMaximum = 99;
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kDynParamDisplayMask = 31;

// A group of one spin box, as the option groups of the form are laid out.
QSpinBox* poSpinGroup(QWidget* poParent, const char* pszGroup, const QString& sTitle, const char* pszSpin,
                      int lMinimum, const QString& sToolTip)
{
    auto* poGroup = new QGroupBox(sTitle, poParent);
    poGroup->setObjectName(QLatin1String(pszGroup));
    auto* poLayout = new QVBoxLayout(poGroup);
    poLayout->setSpacing(2);
    poLayout->setContentsMargins(2, 2, 2, 2);
    auto* poSpin = new QSpinBox(poGroup);
    poSpin->setObjectName(QLatin1String(pszSpin));
    poSpin->setRange(lMinimum, kSpinMaximum);
    poSpin->setToolTip(sToolTip);
    poLayout->addWidget(poSpin);
    // The parent must already have a layout when this is called. The order of the calls decides
    // the order of the groups from top to bottom.
    poParent->layout()->addWidget(poGroup);
    return poSpin;
}
}  // namespace

// Builds its splitter and both panes itself: the source list on the left, the three number groups
// and the common settings on the right. Start and Stop are both off at the end; slUpdateGui
// enables Start and vSetJobRunning enables Stop.
QVX_DlgCalcDynamicParameters::QVX_DlgCalcDynamicParameters(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCalcDynamicParametersClass"));
    setSizeGripEnabled(true);
    auto* poSplitter = new QSplitter(Qt::Horizontal, poGetFormArea());
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    // Keeps the user from dragging a pane down to nothing.
    poSplitter->setChildrenCollapsible(false);
    poGetFormArea()->layout()->addWidget(poSplitter);
    auto* poGroupSource = new QGroupBox(poSplitter);
    poGroupSource->setObjectName(QStringLiteral("poGroupSource"));
    auto* poSourceLayout = new QVBoxLayout(poGroupSource);
    poSourceLayout->setSpacing(2);
    poSourceLayout->setContentsMargins(2, 2, 2, 2);
    m_poChannelList = new QVX_DlgCheckedChannelList(poGroupSource);
    m_poChannelList->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poSourceLayout->addWidget(m_poChannelList);
    poSplitter->addWidget(poGroupSource);

    auto* poRight = new QWidget(poSplitter);
    poRight->setObjectName(QStringLiteral("widget"));
    auto* poRightLayout = new QVBoxLayout(poRight);
    poRightLayout->setObjectName(QStringLiteral("verticalLayout"));
    poRightLayout->setSpacing(6);
    poRightLayout->setContentsMargins(0, 0, 0, 0);
    m_poAverage = poSpinGroup(poRight, "groupBox_3", tr("Number of acquisitions for averaging"), "poAverageSpin", 1,
                              tr("Select a numer of results that should be averaged"));
    m_poHarmonics = poSpinGroup(poRight, "groupBox", tr("Number of harmonics"), "poSpinBoxNumHarmonics", 1,
                                tr("The number of harmonics of the carrier frequency that are used for the calculation"));
    // The 6 here and the 20 for the bin size are shown only until vSetNumHarmonics and vSetBinSize
    // bring the job's values; a null pointer there leaves them standing.
    m_poHarmonics->setValue(6);
    m_poBinSize = poSpinGroup(poRight, "groupBox_2", tr("Bin size +/-"), "poSpinBoxBinSize", 0,
                              tr("The bin size around one detected frequency that is counted to this frequency bin"));
    m_poBinSize->setValue(20);
    // Taken out of the dialog's layout first, because a widget can be managed by only one layout.
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poRightLayout->addStretch(1);
    poSplitter->addWidget(poRight);
    poSplitter->setStretchFactor(1, 1);
    poSplitter->setSizes({120});

    // Start and Cancel are the base's buttons; Stop joins them.
    poGetOkButton()->setToolTip(tr("Start calculation"));
    // A button with ActionRole triggers neither accepted nor rejected of the button box, so its
    // click needs the connection below.
    m_poStop = poGetButtonBox()->addButton(tr("Stop"), QDialogButtonBox::ActionRole);
    m_poStop->setObjectName(QStringLiteral("poButtonStop"));
    m_poStop->setToolTip(tr("Stop calculation"));
    // Push buttons in a QDialog are auto-default buttons; without this the Enter key could trigger
    // Stop.
    m_poStop->setAutoDefault(false);
    poGetButtonBox()->button(QDialogButtonBox::Cancel)->setToolTip(tr("Cancel the setup of FFT"));
    connect(m_poStop, &QPushButton::clicked, this, &QVX_DlgCalcDynamicParameters::slStopButton);
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcDynamicParameters::slUpdateGui);
    poGetOkButton()->setEnabled(false);
    m_poStop->setEnabled(false);
    resize(sizeHint().expandedTo(QSize(384, 210)));
    sHelpDocument = QStringLiteral("setupcalcdynamicparams.html");
}

QVX_DlgCalcDynamicParameters::~QVX_DlgCalcDynamicParameters() = default;

void QVX_DlgCalcDynamicParameters::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                    std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    // Set before the list is filled, since slUpdateGui reads it as soon as the list signals a
    // selection.
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcDynamicParameters::vSetNumHarmonics(uint32_t* pdwNumHarmonics)
{
    m_pdwNumHarmonics = pdwNumHarmonics;
    // The value is cut while still unsigned. 4294967295 becomes 99; converted to int first, it
    // would typically turn into -1 and be shown as the minimum, 1.
    if (pdwNumHarmonics)
        m_poHarmonics->setValue(int(std::min<uint32_t>(*pdwNumHarmonics, kSpinMaximum)));
}

void QVX_DlgCalcDynamicParameters::vSetBinSize(uint32_t* pdwBinSize)
{
    m_pdwBinSize = pdwBinSize;
    if (pdwBinSize)
        m_poBinSize->setValue(int(std::min<uint32_t>(*pdwBinSize, kSpinMaximum)));
}

void QVX_DlgCalcDynamicParameters::vSetAvgLoops(uint32_t dwLoops)
{
    // Takes a value, not a pointer: the count goes back through sigSetAvgLoops when the user
    // starts. A count of 0 is shown as 1, the lowest value of the box.
    m_poAverage->setValue(int(std::min<uint32_t>(dwLoops, kSpinMaximum)));
}

void QVX_DlgCalcDynamicParameters::vSetJobRunning(bool bRunning)
{
    QVX_DlgCalcBase::vSetJobRunning(bRunning);
    m_poStop->setEnabled(bRunning);
}

void QVX_DlgCalcDynamicParameters::slUpdateGui()
{
    // Once a source was ticked Start stays enabled: Start drops what is no
    // FFT result anyway.
    if (m_pvpoSelected && !m_pvpoSelected->empty())
        poGetOkButton()->setEnabled(true);
}

// Asks for the stop and closes as rejected. The form's values are not written back, and bRunForJob
// returns false without calling vTakeSources.
void QVX_DlgCalcDynamicParameters::slStopButton()
{
    Q_EMIT sigStop();
    done(QDialog::Rejected);
}

// Hands everything over in a fixed order: the two numbers through their pointers, the filtered
// selection, the common settings and the averaging count, and only then sigStart. A receiver that
// acts on sigStart at once thus finds the new values in place.
void QVX_DlgCalcDynamicParameters::slStartButton()
{
    if (m_pdwBinSize)
        *m_pdwBinSize = uint32_t(m_poBinSize->value());
    if (m_pdwNumHarmonics)
        *m_pdwNumHarmonics = uint32_t(m_poHarmonics->value());
    // Only spectra carry a carrier and harmonics to evaluate.
    if (m_pvpoSelected)
        m_pvpoSelected->erase(std::remove_if(m_pvpoSelected->begin(), m_pvpoSelected->end(),
                                             [](QVX_Channel* po) {
                                                 // Drops null entries, channels without a file
                                                 // channel and those whose x axis is not a frequency.
                                                 // Of a null entry, a channel with a time axis and a
                                                 // spectrum, only the spectrum stays. The caller's
                                                 // vector itself shrinks, and the remaining entries
                                                 // keep their order.
                                                 QVX_FileChannel* poFile = po ? po->poGetFileChannel() : nullptr;
                                                 return !poFile ||
                                                        poFile->lGetXAxisType() != QVX_FileChannel::kXAxisFrequency;
                                             }),
                              m_pvpoSelected->end());
    vEmitCommonSettings();
    Q_EMIT sigSetAvgLoops(static_cast<unsigned int>(m_poAverage->value()));
    Q_EMIT sigStart();
    // Accepted is what makes bRunForJob go on to vTakeSources.
    done(QDialog::Accepted);
}

void QVX_DlgCalcDynamicParameters::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(poEvent);
}

bool QVX_DlgCalcDynamicParameters::bRunForJob(QVX_JobCalcDynamicParameters* poJob, CalcGroupEntry* poGroup,
                                              uint32_t* pdwNumHarmonics, uint32_t* pdwBinSize)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kDynParamDisplayMask);
    QVX_DlgCalcDynamicParameters oDialog(QVX_JobCalcDynamicParameters::tr("Dynamic parameters"));
    QVX_Settings* poSettings = poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance();
    std::vector<QVX_Channel*> vpoOwn = poJob->vpoGetSources();
    // With a group the dialog edits the group's request directly; without one it edits the local
    // copy, which reaches the job only after Accepted.
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
    // The selection itself is the default offer. It is replaced only if the job takes its channels
    // from the settings and settings exist.
    std::vector<QVX_Channel*> vpoOffered = *pvpoSelected;
    if (poJob->bChannelsFromSettings() && poSettings) {
        vpoOffered.clear();
        // Added one by one because each pointer is converted to the base type QVX_Channel.
        for (QVX_FileAIChannel* poChannel : poSettings->oGetFFTChannels())
            vpoOffered.push_back(poChannel);
    }
    // Without settings the list is passed as not selectable.
    oDialog.vSetChannelLists(vpoOffered, pvpoSelected, poSettings && poSettings->m_bChannelListSelectable);
    oDialog.vSetNumHarmonics(pdwNumHarmonics);
    oDialog.vSetBinSize(pdwBinSize);
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetDisplayList(voDisplays);
    vPresetValueDialog(oDialog, poJob);
    // With the job as context object, Qt drops the connection if the job is destroyed first.
    connect(&oDialog, &QVX_DlgCalcDynamicParameters::sigStop, poJob, [poJob] { poJob->vRequestStop(); });
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    // Null stands for the group case, where the selection already lies in vpoRequestedChannels;
    // otherwise the edited copy is passed.
    poJob->vTakeSources(poGroup ? nullptr : &vpoOwn);
    return true;
}

void QVX_DlgCalcDynamicParameters::vRegister()
{
    QVX_JobCalcDynamicParameters::vSetSettingsDialog(&QVX_DlgCalcDynamicParameters::bRunForJob);
}
