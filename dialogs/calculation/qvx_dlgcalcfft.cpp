// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcfft.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "calculation/calcgroupentry.h"
#include "settings/channelunitscaling.h"
#include "settings/qvx_channel.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "dialogs/calculation/qvx_dlgcalccommonsettings.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"

namespace {
// Each entry carries its id as item data, so positions and ids are independent: the window list
// jumps from id 5 to 7, and the amplitude list runs 0, 3, 7, 4, 9. A null parent is fine as long
// as poOptionGroup adopts the combo box afterwards.
QComboBox* poIdCombo(QWidget* poParent, const char* pszName, const QVector<QPair<QString, int>>& voItems)
{
    auto* poCombo = new QComboBox(poParent);
    poCombo->setObjectName(QLatin1String(pszName));
    for (const QPair<QString, int>& roItem : voItems)
        poCombo->addItem(roItem.first, roItem.second);
    return poCombo;
}

// Takes the content over: it becomes a child of the new box, which then deletes it. With null
// content the box still has its layout, which the result group reaches through layout() to add its
// check boxes.
QGroupBox* poOptionGroup(QWidget* poParent, const char* pszName, const QString& sTitle, QWidget* poContent)
{
    auto* poGroup = new QGroupBox(sTitle, poParent);
    poGroup->setObjectName(QLatin1String(pszName));
    auto* poLayout = new QVBoxLayout(poGroup);
    poLayout->setSpacing(2);
    poLayout->setContentsMargins(2, 2, 2, 2);
    if (poContent) {
        poContent->setParent(poGroup);
        poLayout->addWidget(poContent);
    }
    return poGroup;
}

// An empty choice (a stored id the list does not offer) counts as 0.
int32_t lCurrentId(const QComboBox* poCombo)
{
    return poCombo->currentIndex() < 0 ? 0 : poCombo->currentData().toInt();
}

// findData gives -1 for an id that is not in the list, and index -1 clears the selection.
void vSelectId(QComboBox* poCombo, int32_t lId)
{
    poCombo->setCurrentIndex(poCombo->findData(lId));
}

// Raises the flag on a difference and leaves it alone otherwise, so one flag gathers the outcome
// of a whole series of calls. A null field is skipped, which keeps a setting without a pointer out
// of the apply step.
template <typename T, typename V>
void vCompareAndWrite(T* pValue, V newValue, bool* pbChanged)
{
    if (pValue && *pValue != static_cast<T>(newValue)) {
        *pValue = static_cast<T>(newValue);
        *pbChanged = true;
    }
}
}  // namespace

// Builds the controls first and connects them last, so the defaults set on the way start no slot
// of this dialog. Afterwards the setters store the job's pointers and load the controls,
// slUpdateGui keeps the groups and the Ok button in step with the choices, and vApplyOwnSettings
// carries the controls back.
QVX_DlgCalcFFT::QVX_DlgCalcFFT(const QString& sTitle, QWidget* poParent) : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcFFT"));
    resize(487, 459);
    setSizeGripEnabled(true);
    QSplitter* poSplitter = poAddSourceSplitter({"poSplitter", true, true}, &m_poChannelList, &m_poGroupSource);
    QWidget* poRight = nullptr;
    QVBoxLayout* poRightLayout = nullptr;
    m_poScrollArea = poAddScrollPane(poSplitter, &poRight, &poRightLayout);
    auto* poContents = new QWidget();
    poContents->setObjectName(QStringLiteral("poScrollAreaWidgetContents"));
    poContents->setGeometry(0, 0, 329, 402);
    auto* poContentLayout = new QVBoxLayout(poContents);
    poContentLayout->setSpacing(2);
    poContentLayout->setContentsMargins(2, 2, 2, 2);
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {140, 340});

    // The destination and the common settings move into the scroll area.
    poAddDestGroup(poContents, poContentLayout, true, false);

    // The job's field holds the id, not the position, so entries may be reordered, but changing an
    // id would change what a stored value selects.
    m_poWindow = poIdCombo(nullptr, "poComboBoxWindow",
                           {{tr("Rectangle"), 0},
                            {tr("Triangle"), 1},
                            {tr("Sine"), 2},
                            {tr("Hanning"), 3},
                            {tr("Hamming"), 4},
                            {tr("Blackman"), 5},
                            {tr("Blackman-Harris"), 7},
                            {tr("Flat-Top"), 9}});
    m_poWindow->setToolTip(tr("Select the window function to scale the time domain signal"));
    m_poWindow->setWhatsThis(tr("The window function allows you to scale the input time domain signal to avoid false "
                                "FFT results by fractions of periods"));
    poContentLayout->addWidget(poOptionGroup(poContents, "poGroupBoxWindow", tr("Window"), m_poWindow));

    m_poCorrection = poIdCombo(nullptr, "poComboBoxWindowCorrection", {{tr("Amplitude"), 0}, {tr("Energy"), 1}});
    m_poCorrection->setToolTip(tr("Scale the result for correct amplitude or correct energy."));
    poContentLayout->addWidget(
        poOptionGroup(poContents, "poGroupBoxWindowCorrection", tr("Window Correction"), m_poCorrection));

    m_poPaddedLength = new QVX_MemComboSpinBox(nullptr);
    m_poPaddedLength->setObjectName(QStringLiteral("poComboSpinBoxZeroPadding"));
    m_poPaddedLength->setMinimumHeight(18);
    m_poPaddedLength->setToolTip(tr("If source signal is shorter than this value zeroes will be inserted as padding."));
    // The upper limit is 4294967296. The cast is needed because shifting a 32-bit int by 32 places
    // is undefined.
    m_poPaddedLength->setMemRange(2, int64_t(1) << 32, 4);
    m_poPaddedLength->slSetClockValue(1000000.0);
    // A user who ticks zero padding starts from this proposal, 16384. While the group is unticked
    // the number has no effect, since both readers take 0 instead.
    m_poPaddedLength->slSetSampleValue(kProposedPadding);
    m_poZeroPadding = poOptionGroup(poContents, "poGroupBoxZeroPadding", tr("Zero Padding"), m_poPaddedLength);
    m_poZeroPadding->setCheckable(true);
    m_poZeroPadding->setChecked(false);
    poContentLayout->addWidget(m_poZeroPadding);
    // The transform is a power of two long: a range of another length loses
    // its end, and the user learns how much before the start.
    m_poLengthInfo = new QLabel(poContents);
    m_poLengthInfo->setObjectName(QStringLiteral("poLabelTransformLength"));
    m_poLengthInfo->setWordWrap(true);
    poContentLayout->addWidget(m_poLengthInfo);

    auto* poResult = poOptionGroup(poContents, "poGroupBoxResult", tr("Result"), nullptr);
    m_poAmplitude = new QCheckBox(tr("Amplitude"), poResult);
    m_poAmplitude->setObjectName(QStringLiteral("poCheckBoxResultAmplitude"));
    m_poAmplitude->setChecked(true);
    m_poPhase = new QCheckBox(tr("Phase"), poResult);
    m_poPhase->setObjectName(QStringLiteral("poCheckBoxResultPhase"));
    m_poPSD = new QCheckBox(tr("Power Spectral Density (PSD)"), poResult);
    m_poPSD->setObjectName(QStringLiteral("poCheckBoxResultPSD"));
    m_poResultGroup = new QButtonGroup(this);
    m_poResultGroup->setObjectName(QStringLiteral("poButtonGroupResult"));
    // A button group is exclusive by default, and ticking one result would then untick the others.
    // Here it serves to give one click signal for all three boxes.
    m_poResultGroup->setExclusive(false);
    for (QCheckBox* poCheck : {m_poAmplitude, m_poPhase, m_poPSD}) {
        poResult->layout()->addWidget(poCheck);
        m_poResultGroup->addButton(poCheck);
    }
    poContentLayout->addWidget(poResult);

    // Id 0 is the linear scale; vNameLinearUnit finds it by that id and renames it after the
    // selected sources.
    m_poYScale = poIdCombo(nullptr, "poComboBoxYScale",
                           {{tr("Voltage (RMS)"), 0},
                            {QStringLiteral("dBV"), 3},
                            {QStringLiteral("dBm"), 7},
                            {QStringLiteral("dBc"), 4},
                            {QStringLiteral("dBFS"), 9}});
    m_poYScale->setToolTip(tr("Select the Y scaling of the FFT output"));
    m_poYScale->setWhatsThis(tr("Select a linear (Voltage) or a logarithmic scaling: dBFS relative to the full-scale "
                                "signal, dBc relative to the carrier (the largest peak), dBm relative to 1 mW and "
                                "dBuV relative to 1 uV"));
    m_poYScaleGroup = poOptionGroup(poContents, "poGroupBoxYScale", tr("Amplitude Y Scale"), m_poYScale);
    m_poYScaleGroup->setToolTip(tr("select the Y scaling of the FFT output. "));
    poContentLayout->addWidget(m_poYScaleGroup);

    m_poPhaseUnit = poIdCombo(nullptr, "poComboBoxPhaseUnit",
                              {{tr("Rad"), 0}, {tr("Degree (°)"), 1}, {tr("Gon/Gradian/Neugrad"), 2}});
    m_poPhaseUnit->setCurrentIndex(1);
    m_poPhaseUnit->setToolTip(tr("The phase will be displayed either in Rad (full circle = 2*Pi), Degree (full circle "
                                 "= 360°) or Gon (full circle = 400°)"));
    m_poPhaseGroup = poOptionGroup(poContents, "poGroupBoxPhaseOptions", tr("Phase Y Scale"), m_poPhaseUnit);
    poContentLayout->addWidget(m_poPhaseGroup);

    // 0x221A is the square root sign. A density in volts is per root hertz, while dBm/Hz, a power,
    // is per hertz.
    const QString sRootHz = QString(QChar(0x221A)) + QStringLiteral("Hz");
    m_poPSDUnit = poIdCombo(nullptr, "poComboBoxPSDUnit",
                            {{QStringLiteral("dBm/Hz"), 6}, {tr("V/") + sRootHz, 5}, {tr("dBV/") + sRootHz, 8}});
    m_poPSDGroup = poOptionGroup(poContents, "poGroupBoxPSDOptions", tr("PSD Y Scale"), m_poPSDUnit);
    poContentLayout->addWidget(m_poPSDGroup);

    poContentLayout->addWidget(poGetCommonSettings());
    poContentLayout->addStretch();
    m_poScrollArea->setWidget(poContents);

    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcFFT::slUpdateGui);
    // buttonClicked comes from clicks and not from setChecked, which is why vSetFFTResult calls
    // slUpdateGui itself.
    connect(m_poResultGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &QVX_DlgCalcFFT::slUpdateGui);
    // Padding, its length and the calculation area affect the transform length but not the Ok rule
    // of slUpdateGui, so they refresh the info text alone.
    connect(m_poZeroPadding, &QGroupBox::toggled, this, &QVX_DlgCalcFFT::vUpdateLengthInfo);
    connect(m_poPaddedLength, &QVX_MemComboSpinBox::sigMemsizeChanged, this, &QVX_DlgCalcFFT::vUpdateLengthInfo);
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigCalcAreaChanged, this,
            &QVX_DlgCalcFFT::vUpdateLengthInfo);
    vRelayChannelEdits(m_poChannelProperties);
    poGetOkButton()->setEnabled(false);
    sHelpDocument = QStringLiteral("setupcalcfft.html");
    // Brings the groups in line with the defaults: amplitude is ticked, so its scale is open while
    // the phase and PSD units are greyed. Without a selection Ok stays off.
    slUpdateGui();
}

QVX_DlgCalcFFT::~QVX_DlgCalcFFT() = default;

// Keeps the caller's vector itself, which slUpdateGui, vUpdateLengthInfo and vSetJobRunning read
// later, so it must stay alive while the dialog is in use. A null vector leaves the earlier lists
// in place.
void QVX_DlgCalcFFT::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                                      bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    if (!pvpoSelected->empty())
        vNameLinearUnit();
    slUpdateGui();
}

// Needs a non-empty selection, as front() is read without a test; vSetChannelLists checks that.
// Several sources share a label when their units agree, with V standing in for a source without a
// valid unit: mA, mA and an unscaled channel differ, so the entry reads "Channel's Unit".
void QVX_DlgCalcFFT::vNameLinearUnit()
{
    auto sUnitOf = [](QVX_Channel* poChannel) {
        const ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
        return poScaling && poScaling->bUnitValid ? poScaling->sUnit : QStringLiteral("V");
    };
    QString sText;
    if (m_pvpoSelected->size() == 1) {
        const ChannelUnitScaling* poScaling =
            m_pvpoSelected->front() ? m_pvpoSelected->front()->poGetUnitScaling() : nullptr;
        if (poScaling && poScaling->bUnitValid)
            sText = poScaling->bTimeUnitValid ? QStringLiteral("Source channel's unit") : poScaling->sUnit;
        else
            sText = tr("Voltage");
    } else {
        sText = sUnitOf(m_pvpoSelected->front());
        for (QVX_Channel* poChannel : *m_pvpoSelected)
            if (sUnitOf(poChannel) != sText) {
                sText = tr("Channel's Unit");
                break;
            }
    }
    const int iIndex = m_poYScale->findData(0);
    if (iIndex >= 0)
        m_poYScale->setItemText(iIndex, sText);
}

// Like the setters below, keeps the pointer for vApplyOwnSettings and loads the control at once.
// Null makes the apply step skip the setting, while the control keeps what it shows.
void QVX_DlgCalcFFT::vSetFFTWindow(int32_t* plWindow)
{
    m_plWindow = plWindow;
    if (plWindow)
        vSelectId(m_poWindow, *plWindow);
}

void QVX_DlgCalcFFT::vSetFFTWindowCorrection(int32_t* plCorrection)
{
    m_plCorrection = plCorrection;
    if (plCorrection)
        vSelectId(m_poCorrection, *plCorrection);
}

void QVX_DlgCalcFFT::vSetFFTY(int32_t* plUnit)
{
    m_plAmplitudeUnit = plUnit;
    if (plUnit)
        vSelectId(m_poYScale, *plUnit);
}

// One number carries both the switch and the length: 4096 ticks the group and shows 4096, while 0
// unticks it and leaves the box's number alone.
void QVX_DlgCalcFFT::vSetZeroPaddedLength(int64_t* pllLength)
{
    m_pllZeroPadded = pllLength;
    if (!pllLength)
        return;
    m_poZeroPadding->setChecked(*pllLength != 0);
    if (*pllLength != 0)
        m_poPaddedLength->slSetSampleValue(*pllLength);
}

// Splits the bit mask over the check boxes: by the header's values, 5 ticks amplitude and density
// and leaves phase open.
void QVX_DlgCalcFFT::vSetFFTResult(uint32_t* pdwResult)
{
    m_pdwResult = pdwResult;
    if (!pdwResult)
        return;
    m_poAmplitude->setChecked(*pdwResult & QVX_JobCalcFFT::kResultAmplitude);
    m_poPhase->setChecked(*pdwResult & QVX_JobCalcFFT::kResultPhase);
    m_poPSD->setChecked(*pdwResult & QVX_JobCalcFFT::kResultDensity);
    slUpdateGui();
}

void QVX_DlgCalcFFT::vSetPhaseUnit(int32_t* plUnit)
{
    m_plPhaseUnit = plUnit;
    if (plUnit)
        vSelectId(m_poPhaseUnit, *plUnit);
}

void QVX_DlgCalcFFT::vSetPSDUnit(int32_t* plUnit)
{
    m_plPSDUnit = plUnit;
    if (plUnit)
        vSelectId(m_poPSDUnit, *plUnit);
}

// The selection is handed on as it is at this moment, so vSetChannelLists has to come first for it
// to be known here.
void QVX_DlgCalcFFT::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    vShowSourcesForRun(bRunning, m_poGroupSource, m_pvpoSelected);
}

// The reverse of vSetFFTResult. A mask of 0 means nothing is ticked, and slUpdateGui then blocks
// the start.
uint32_t QVX_DlgCalcFFT::dwCheckedResults() const
{
    return (m_poAmplitude->isChecked() ? QVX_JobCalcFFT::kResultAmplitude : 0u) |
           (m_poPhase->isChecked() ? QVX_JobCalcFFT::kResultPhase : 0u) |
           (m_poPSD->isChecked() ? QVX_JobCalcFFT::kResultDensity : 0u);
}

// Starting needs at least one result and one source. Greying a unit group does not exclude it from
// the job: vApplyOwnSettings reads the units of a disabled group too.
void QVX_DlgCalcFFT::slUpdateGui()
{
    vUpdateLengthInfo();
    const bool bSources = m_pvpoSelected && !m_pvpoSelected->empty();
    poGetOkButton()->setEnabled(dwCheckedResults() != 0 && bSources);
    m_poYScaleGroup->setEnabled(m_poAmplitude->isChecked());
    m_poPhaseGroup->setEnabled(m_poPhase->isChecked());
    m_poPSDGroup->setEnabled(m_poPSD->isChecked());
}

// Shows before the start how long each source's transform will be. The length and its text come
// from the job class itself, so the rule is not repeated here.
void QVX_DlgCalcFFT::vUpdateLengthInfo()
{
    if (!m_poLengthInfo)
        return;
    const int64_t llPadded = m_poZeroPadding->isChecked() ? m_poPaddedLength->llGetValue() : int64_t(0);
    QStringList lsLines;
    // Figures per source are given for area choice 0, where the whole stored length counts as the
    // range. Other choices end in the general text below.
    if (poGetCommonSettings()->lGetCalcArea() == 0 && m_pvpoSelected) {
        for (QVX_Channel* poChannel : *m_pvpoSelected) {
            // A source without a file channel or without samples has no length to work from and
            // gets no line.
            QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
            if (!poFile || poFile->qwGetLen(false) == 0)
                continue;
            const int64_t llSamples = int64_t(poFile->qwGetLen(false));
            const int64_t llLength = QVX_JobCalcFFT::llTransformLength(llSamples, llPadded);
            lsLines.append(poChannel->sGetName() + QStringLiteral(": ") +
                           QVX_JobCalcFFT::sTransformLengthInfo(llSamples, llLength));
            // Caps the list: six sources with samples give four lines and then the dots, exactly
            // four give no dots.
            if (lsLines.size() == 4 && m_pvpoSelected->size() > 4) {
                lsLines.append(QStringLiteral("…"));
                break;
            }
        }
    }
    // By the rule in this text, a range of 1000 samples is transformed with 512 and the last 488
    // are left out.
    if (lsLines.isEmpty())
        lsLines.append(tr("The transform length is the largest power of two not above the range (or the zero "
                          "padded length): the samples after it are left out."));
    m_poLengthInfo->setText(lsLines.join(QLatin1Char('\n')));
}

// The reverse of the setters. The flag must point to a valid bool, as it is written on the first
// difference. A combo box without a selection is stored as id 0.
void QVX_DlgCalcFFT::vApplyOwnSettings(bool* pbChanged)
{
    vCompareAndWrite(m_plWindow, lCurrentId(m_poWindow), pbChanged);
    vCompareAndWrite(m_plCorrection, lCurrentId(m_poCorrection), pbChanged);
    vCompareAndWrite(m_plAmplitudeUnit, lCurrentId(m_poYScale), pbChanged);
    // An unticked group is stored as 0 whatever the box holds, so a length typed and then switched
    // off does not reach the job.
    vCompareAndWrite(m_pllZeroPadded, m_poZeroPadding->isChecked() ? m_poPaddedLength->llGetValue() : int64_t(0),
                     pbChanged);
    vCompareAndWrite(m_pdwResult, dwCheckedResults(), pbChanged);
    vCompareAndWrite(m_plPhaseUnit, lCurrentId(m_poPhaseUnit), pbChanged);
    vCompareAndWrite(m_plPSDUnit, lCurrentId(m_poPSDUnit), pbChanged);
}

// The zero timer fires once control is back in the event loop. It is bound to this dialog, so it
// is dropped if the dialog is gone by then.
void QVX_DlgCalcFFT::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgSignalCalcBase::showEvent(poEvent);
    // The scroll bars are known once the shown dialog has been laid out.
    QTimer::singleShot(0, this, [this] { vFitToContent(m_poScrollArea); });
}

// exec blocks until the user closes the dialog, and anything but acceptance gives false.
bool QVX_DlgCalcFFT::bRunForJob(QVX_JobCalcFFT* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(QVX_JobCalcFFT::kDisplayTypeMask);
    QVX_DlgCalcFFT oDialog(QVX_JobCalcFFT::tr("FFT"));
    QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    std::vector<QVX_Channel*> vpoAvailable;
    // When the new-job channels are not offered, the FFT channels of the settings are listed
    // instead; that needs a settings object.
    if (!bOfferNewJobChannels(&oDialog, poJob, poSettings, vpoAvailable) && poSettings)
        for (QVX_FileAIChannel* poChannel : poSettings->oGetFFTChannels())
            vpoAvailable.push_back(poChannel);
    // Without a request (a job opened again from its results) the job's
    // existing result channels are what the dialog shows and edits.
    std::vector<QVX_Channel*> vpoOwnSelection;
    // Ordered by kind first: two sources give both amplitudes, then both phases, then both
    // densities. A null source and a kind without a result channel are skipped.
    if (!poGroup)
        for (uint32_t dwKind : {QVX_JobCalcFFT::kResultAmplitude, QVX_JobCalcFFT::kResultPhase,
                                QVX_JobCalcFFT::kResultDensity})
            for (QVX_Channel* poSource : poJob->vpoGetSources())
                if (QVX_FileAIChannel* poResult =
                        poSource ? poJob->poGetResultChannel(dwKind, poSource->lGetChID()) : nullptr)
                    vpoOwnSelection.push_back(poResult);
    // A request's vector is edited in place, so the caller finds the user's selection in it
    // afterwards; the local list ends with this call.
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwnSelection;
    oDialog.vSetChannelLists(vpoAvailable, pvpoSelected, poSettings && poSettings->m_bChannelListSelectable);
    // These pointers reach into the job, so the apply step writes there directly and nothing has
    // to be copied back after exec.
    oDialog.vSetFFTWindow(poJob->plWindowType());
    oDialog.vSetFFTWindowCorrection(poJob->plCorrection());
    oDialog.vSetFFTY(poJob->plAmplitudeUnit());
    vPresetSignalDialog(&oDialog, poJob, voDisplays, true);
    oDialog.vSetZeroPaddedLength(poJob->pllZeroPadded());
    oDialog.vSetFFTResult(poJob->pdwResultKinds());
    oDialog.vSetPhaseUnit(poJob->plPhaseUnit());
    oDialog.vSetPSDUnit(poJob->plDensityUnit());
    vConnectCalcDialog(&oDialog, poJob);
    return oDialog.exec() == QDialog::Accepted;
}

// Hands the job class a plain function to call, so this dialog depends on the job and not the
// other way round.
void QVX_DlgCalcFFT::vRegister()
{
    QVX_JobCalcFFT::vSetSettingsDialog(&QVX_DlgCalcFFT::bRunForJob);
}
