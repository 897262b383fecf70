// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcfir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPair>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_fftcalc.h"
#include "calculation/jobs/qvx_fircoefficients.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "settings/qvx_unitvalue.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgfircoeffedit.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_clockcombospinbox.h"

namespace {
// Returns the box without a layout; the caller adds the one it needs.
QGroupBox* poGroup(QWidget* poParent, const char* pszName, const QString& sTitle)
{
    auto* po = new QGroupBox(sTitle, poParent);
    po->setObjectName(QLatin1String(pszName));
    return po;
}

// Compares in the field's own type, after the cast, and skips a null field. The flag is raised on
// a difference and not lowered otherwise, so a change noted by an earlier call survives the later
// ones.
template <typename T, typename V>
void vCompareAndWrite(T* pValue, V newValue, bool* pbChanged)
{
    if (pValue && *pValue != static_cast<T>(newValue)) {
        *pValue = static_cast<T>(newValue);
        *pbChanged = true;
    }
}

// Shows the wait cursor while a design runs.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so nested objects work as long as each set has its
    // restore. The destructor provides that on every way out of the block.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A null channel and a channel without a file both give null, so callers need one test.
QVX_FileChannel* poFileOf(QVX_Channel* poChannel)
{
    return poChannel ? poChannel->poGetFileChannel() : nullptr;
}
}  // namespace

// Connects the source list, the type choice and the edit button here; the order, cutoff and window
// inputs are connected in their setters, after the job's values are loaded, so that loading does
// not design a filter for each value. The inputs lead to slCalcCoefficients, which updates the
// coefficients, the help text, the Ok button and the plot.
QVX_DlgCalcFIR::QVX_DlgCalcFIR(const QString& sTitle, QWidget* poParent) : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCalcFIR"));
    resize(433, 546);
    setSizeGripEnabled(true);
    QSplitter* poSplitter = poAddSourceSplitter({"poSplitter", true, true}, &m_poChannelList, &m_poGroupSource);
    QWidget* poRight = nullptr;
    QVBoxLayout* poRightLayout = nullptr;
    m_poScrollArea = poAddScrollPane(poSplitter, &poRight, &poRightLayout);
    // Sits in the right pane outside the scroll area, so the reason for a failed design stays in
    // view however far the settings are scrolled.
    m_poHelpLabel = new QLabel(poRight);
    m_poHelpLabel->setObjectName(QStringLiteral("poHelpLabel"));
    m_poHelpLabel->setStyleSheet(QStringLiteral("color: red"));
    m_poHelpLabel->setWordWrap(true);
    m_poHelpLabel->setMinimumHeight(26);
    poRightLayout->addWidget(m_poHelpLabel);
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {140, 290});

    auto* poContents = new QWidget();
    poContents->setObjectName(QStringLiteral("poScrollAreaWidgetContents"));
    auto* poContentLayout = new QVBoxLayout(poContents);
    poContentLayout->setSpacing(2);
    poContentLayout->setContentsMargins(2, 2, 2, 2);

    // The destination moves into the scroll area.
    poAddDestGroup(poContents, poContentLayout, true, false);

    auto* poGroupType = poGroup(poContents, "groupBox", tr("Filter type"));
    auto* poTypeLayout = new QHBoxLayout(poGroupType);
    m_poType = new QComboBox(poGroupType);
    m_poType->setObjectName(QStringLiteral("poComboBoxType"));
    // Band stop (3) is the job's only: no design is offered for it.
    const QPair<QString, int32_t> aoTypes[] = {{tr("Low pass"), FIR_LOWPASS},
                                               {tr("High pass"), FIR_HIGHPASS},
                                               {tr("Band pass"), FIR_BANDPASS},
                                               {tr("User defined"), FIR_USERDEFINED}};
    // User defined has to stay the last entry, because slShowEditDialog selects it by position.
    // Elsewhere the type is handled by its id.
    for (const auto& roType : aoTypes)
        m_poType->addItem(roType.first, roType.second);
    m_poEdit = new QPushButton(tr("Edit coefficients"), poGroupType);
    m_poEdit->setObjectName(QStringLiteral("poButtonEditCoefficients"));
    poTypeLayout->addWidget(m_poType, 1);
    poTypeLayout->addWidget(m_poEdit);
    poContentLayout->addWidget(poGroupType);

    m_poGroupCutOff = poGroup(poContents, "poGroupBoxBorderFreq", tr("Cutoff frequency (-3 dB point)"));
    auto* poCutOffLayout = new QGridLayout(m_poGroupCutOff);
    m_poFreqLow = new QVX_ClockComboSpinBox(m_poGroupCutOff);
    m_poFreqLow->setObjectName(QStringLiteral("poClkComboCutOffFreq"));
    m_poFreqLow->setMinimumHeight(18);
    m_poFreqLow->setToolTip(
        tr("Enter the cutoff frequency for the selected filter. For band pass enter the lower cutoff frequency."));
    m_poFreqHigh = new QVX_ClockComboSpinBox(m_poGroupCutOff);
    m_poFreqHigh->setObjectName(QStringLiteral("poClkComboCutOffFreqHigh"));
    m_poFreqHigh->setMinimumHeight(18);
    m_poFreqHigh->setEnabled(false);
    m_poFreqHigh->setToolTip(tr("Enter the high cutoff frequency."));
    for (QVX_ClockComboSpinBox* po : {m_poFreqLow, m_poFreqHigh}) {
        po->vSetInputKind(1);
        po->slModusChanged(0);
    }
    m_poRatioLow = new QDoubleSpinBox(m_poGroupCutOff);
    m_poRatioLow->setObjectName(QStringLiteral("poSpinBoxFgLow"));
    // Ratios refer to the full sample rate, and half of it is the highest frequency that samples
    // can represent, hence the upper end of 0.5.
    m_poRatioLow->setRange(0.01, 0.5);
    m_poRatioLow->setDecimals(2);
    m_poRatioLow->setValue(0.25);
    m_poRatioLow->setToolTip(tr("Enter the ratio of cutoff frequency / sample rate."));
    m_poRatioHigh = new QDoubleSpinBox(m_poGroupCutOff);
    m_poRatioHigh->setObjectName(QStringLiteral("poSpinBoxFgHigh"));
    m_poRatioHigh->setRange(0.01, 0.5);
    m_poRatioHigh->setSingleStep(0.01);
    m_poRatioHigh->setDecimals(2);
    m_poRatioHigh->setValue(0.25);
    m_poRatioHigh->setEnabled(false);
    m_poRatioHigh->setToolTip(tr("Enter the ratio of high cutoff frequency / sample rate."));
    for (QDoubleSpinBox* po : {m_poRatioLow, m_poRatioHigh})
        po->setKeyboardTracking(false);
    poCutOffLayout->addWidget(m_poFreqLow, 0, 0);
    poCutOffLayout->addWidget(m_poFreqHigh, 0, 1);
    poCutOffLayout->addWidget(m_poRatioLow, 1, 0);
    poCutOffLayout->addWidget(m_poRatioHigh, 1, 1);
    poContentLayout->addWidget(m_poGroupCutOff);

    m_poGroupOrder = poGroup(poContents, "poGroupBoxOrder", tr("Order"));
    auto* poOrderLayout = new QVBoxLayout(m_poGroupOrder);
    m_poOrder = new QSpinBox(m_poGroupOrder);
    m_poOrder->setObjectName(QStringLiteral("poSpinBoxOrder"));
    m_poOrder->setRange(1, kMaxOrder);
    m_poOrder->setSingleStep(1);
    poOrderLayout->addWidget(m_poOrder);
    poContentLayout->addWidget(m_poGroupOrder);

    auto* poGroupResponse = poGroup(poContents, "poGroupBoxFrequencyResponse", tr("Frequency response"));
    auto* poResponseLayout = new QVBoxLayout(poGroupResponse);
    m_poPlot = new QLabel(tr("TextLabel"), poGroupResponse);
    m_poPlot->setObjectName(QStringLiteral("poLabelFrequencyResponse"));
    m_poPlot->setMinimumSize(100, 100);
    m_poPlot->setMaximumHeight(100);
    m_poPlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets eventFilter see the label's resize events and redraw the picture at the new size.
    m_poPlot->installEventFilter(this);
    poResponseLayout->addWidget(m_poPlot);
    poContentLayout->addWidget(poGroupResponse);

    m_poGroupWindow = poGroup(poContents, "poGroupBoxWindow", tr("Window"));
    auto* poWindowLayout = new QVBoxLayout(m_poGroupWindow);
    m_poWindow = new QComboBox(m_poGroupWindow);
    m_poWindow->setObjectName(QStringLiteral("poComboBoxWindow"));
    // The index is the window of QVX_CommonCalc::vWindow.
    for (const char* psz : {QT_TR_NOOP("Rectangle"), QT_TR_NOOP("Triangle"), QT_TR_NOOP("Cosine"), QT_TR_NOOP("Sine"),
                            QT_TR_NOOP("Hanning"), QT_TR_NOOP("Hamming"), QT_TR_NOOP("Blackman"),
                            QT_TR_NOOP("Blackman-Harris")})
        m_poWindow->addItem(tr(psz));
    // Position 5 is Hamming. It remains when the job's value is not a position in this list.
    m_poWindow->setCurrentIndex(5);
    m_poWindow->setToolTip(tr("Select the window function to scale the time domain signal"));
    m_poWindow->setWhatsThis(tr("The window function allows you to scale the input time domain signal to avoid false "
                                "FFT results by fractions of periods"));
    poWindowLayout->addWidget(m_poWindow);
    poContentLayout->addWidget(m_poGroupWindow);

    auto* poGroupCorrections = poGroup(poContents, "groupBox_2", tr("Corrections"));
    auto* poCorrectionLayout = new QVBoxLayout(poGroupCorrections);
    m_poDelay = new QCheckBox(tr("Enable delay correction"), poGroupCorrections);
    m_poDelay->setObjectName(QStringLiteral("poCheckBoxEnableDelayCorrection"));
    m_poDelay->setToolTip(
        tr("When enabled, Quvex6 will correct the delay (with respect to the original signal) caused by the filter."));
    m_poGain = new QCheckBox(tr("Enable DC gain correction"), poGroupCorrections);
    m_poGain->setObjectName(QStringLiteral("poCheckBoxEnableGainCorrection"));
    m_poGain->setToolTip(tr("When enabled, Quvex6 will correct the gain caused by the filter."));
    poCorrectionLayout->addWidget(m_poDelay);
    poCorrectionLayout->addWidget(m_poGain);
    poContentLayout->addWidget(poGroupCorrections);

    poContentLayout->addWidget(poGetCommonSettings());
    poContentLayout->addStretch();
    m_poScrollArea->setWidget(poContents);

    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcFIR::slUpdateGui);
    connect(m_poType, qOverload<int>(&QComboBox::currentIndexChanged), this, &QVX_DlgCalcFIR::slTypeChanged);
    connect(m_poEdit, &QPushButton::clicked, this, &QVX_DlgCalcFIR::slShowEditDialog);
    // The area choice takes part in the Ok rule with the sources and the
    // design, instead of switching the button by itself.
    disconnect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, poGetOkButton(), &QWidget::setEnabled);
    // The last answer is kept in a member, so that vUpdateOkButton can combine it with the other
    // conditions whenever one of those changes.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        m_bSetupOk = bOk;
        vUpdateOkButton();
    });
    vRelayChannelEdits(m_poChannelProperties);
    poGetOkButton()->setEnabled(false);
    sHelpDocument = QStringLiteral("setupcalcfir.html");
}

QVX_DlgCalcFIR::~QVX_DlgCalcFIR() = default;

// Has to run before vSetCutOffFrequencies, which picks entry in Hz or as a ratio from the rate
// found here. The rate is that of the first selected source and stands for the whole selection. A
// null selection changes nothing; an empty one leaves the rates as they were.
void QVX_DlgCalcFIR::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                                      bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    if (!pvpoSelected->empty()) {
        QVX_FileChannel* poFile = poFileOf(pvpoSelected->front());
        QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
        if (poFile) {
            // The rate of the stored samples, which the job filters (never
            // the rate of an interpolated display): the choosers show, read
            // and range over it, so a ratio shown and read back stays.
            m_dEntryRate = poFile->dGetSampleRate(false);
            // A file at 1 MS/s gives 500 kHz, which is the top of both choosers' range and the
            // right end of the plot.
            m_dHalfSampleRate = 0.5 * m_dEntryRate;
        } else if (QVX_SettingClk* poClock = poSettings ? poSettings->poGetMasterClkSetting() : nullptr) {
            // Without a stored file the clock setting supplies the end of the plot's axis.
            // m_dEntryRate is left alone, so this branch does not by itself switch the dialog to
            // entry in Hz.
            m_dHalfSampleRate = 0.5 * poClock->dGetSampleRate();
        }
        for (QVX_ClockComboSpinBox* po : {m_poFreqLow, m_poFreqHigh}) {
            po->slModusChanged(0);
            if (poFile)
                po->setClockRange(1.0, m_dHalfSampleRate);
        }
    }
    slUpdateGui();
}

// Selects between the two pairs of inputs. It also guards the divisions in dLowRatio and
// dHighRatio against a rate of 0.
bool QVX_DlgCalcFIR::bFrequencyEntry() const
{
    return m_dEntryRate > 0.0;
}

// The design and the job both work with cutoff divided by sample rate, whichever inputs are shown.
// 250 kHz at 1 MS/s gives 0.25, the same as 0.25 in the ratio box.
double QVX_DlgCalcFIR::dLowRatio() const
{
    return bFrequencyEntry() ? m_poFreqLow->dGetValue() / m_dEntryRate : m_poRatioLow->value();
}

double QVX_DlgCalcFIR::dHighRatio() const
{
    return bFrequencyEntry() ? m_poFreqHigh->dGetValue() / m_dEntryRate : m_poRatioHigh->value();
}

int32_t QVX_DlgCalcFIR::lCurrentType() const
{
    return m_poType->currentData().toInt();
}

// Each call with a pointer adds the two connections again, so one call per dialog is expected; a
// second would design twice for each edit.
void QVX_DlgCalcFIR::vSetOrder(uint32_t* pdwOrder)
{
    m_pdwOrder = pdwOrder;
    if (!pdwOrder)
        return;
    // The limit is applied while the number is still unsigned. A value such as 4000000000 cast to
    // int first would turn negative, and the box would show its minimum of 1 instead of the
    // maximum.
    m_poOrder->setValue(int(std::min<uint32_t>(*pdwOrder, uint32_t(kMaxOrder))));
    // The step rule acts before the design.
    connect(m_poOrder, &QSpinBox::editingFinished, this, &QVX_DlgCalcFIR::slForceSpinBoxStepSize);
    connect(m_poOrder, &QSpinBox::editingFinished, this, &QVX_DlgCalcFIR::slCalcCoefficients);
}

// Shows one pair of inputs, hides the other and loads the job's ratios into the visible pair. The
// high input is opened for band types alone. Connections are made after loading and are added anew
// by each call, so this too is meant for one call per dialog.
void QVX_DlgCalcFIR::vSetCutOffFrequencies(double* pdLow, double* pdHigh)
{
    m_pdLow = pdLow;
    m_pdHigh = pdHigh;
    const bool bFrequency = bFrequencyEntry();
    const bool bBand = lCurrentType() == FIR_BANDPASS || lCurrentType() == FIR_BANDSTOP;
    m_poFreqLow->setVisible(bFrequency);
    m_poFreqHigh->setVisible(bFrequency);
    m_poRatioLow->setVisible(!bFrequency);
    m_poRatioHigh->setVisible(!bFrequency);
    m_poRatioLow->setEnabled(!bFrequency);
    m_poRatioHigh->setEnabled(!bFrequency && bBand);
    m_poFreqLow->setEnabled(bFrequency);
    m_poFreqHigh->setEnabled(bFrequency && bBand);
    if (!bFrequency) {
        if (pdLow)
            m_poRatioLow->setValue(*pdLow);
        if (pdHigh)
            m_poRatioHigh->setValue(*pdHigh);
        // Typed ratios design as the choosers do (keyboard tracking is off:
        // once per finished entry).
        for (QDoubleSpinBox* po : {m_poRatioLow, m_poRatioHigh})
            connect(po, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &QVX_DlgCalcFIR::slCalcCoefficients);
        return;
    }
    // The job stores ratios, so they are multiplied by the rate for display: 0.1 at 1 MS/s shows
    // as 100 kHz. dLowRatio divides by the same rate on the way back.
    if (pdLow)
        m_poFreqLow->slSetClockValue(*pdLow * m_dEntryRate);
    if (pdHigh)
        m_poFreqHigh->slSetClockValue(*pdHigh * m_dEntryRate);
    for (QVX_ClockComboSpinBox* po : {m_poFreqLow, m_poFreqHigh}) {
        connect(po, &QVX_ClockComboSpinBox::sigClockValueChanged, this, &QVX_DlgCalcFIR::slCalcCoefficients);
        connect(po, &QVX_ClockComboSpinBox::sigClockValueIncreased, this, &QVX_DlgCalcFIR::slCalcCoefficients);
        connect(po, &QVX_ClockComboSpinBox::sigClockValueDecreased, this, &QVX_DlgCalcFIR::slCalcCoefficients);
    }
}

// Stores the pointer without designing. While it is null, slCalcCoefficients designs nothing and
// counts as successful.
void QVX_DlgCalcFIR::vSetCoefficients(QVX_FIRCoefficients* poCoefficients)
{
    m_poCoefficients = poCoefficients;
}

// A stored value outside the list leaves the preset window in place. The connection comes after
// the loading, so that setting the job's own value does not count as a user's change.
void QVX_DlgCalcFIR::vSetWindow(int32_t* plWindow)
{
    m_plWindow = plWindow;
    if (!plWindow)
        return;
    if (*plWindow >= 0 && *plWindow < m_poWindow->count())
        m_poWindow->setCurrentIndex(*plWindow);
    connect(m_poWindow, qOverload<int>(&QComboBox::currentIndexChanged), this, &QVX_DlgCalcFIR::slCalcCoefficients);
}

// Changing the entry runs slTypeChanged, which for a designed type designs at once, so the order,
// cutoffs, coefficients and window should be set before. If the job's type is already shown, no
// signal comes and showEvent makes the first design. An id that is not in the list leaves the
// entry as it is.
void QVX_DlgCalcFIR::vSetFilterType(int32_t* plType)
{
    m_plType = plType;
    if (!plType)
        return;
    const int iIndex = m_poType->findData(*plType);
    if (iIndex >= 0)
        m_poType->setCurrentIndex(iIndex);
}

// Null leaves the check box alone and makes the apply step skip this setting; vSetGainCorrection
// works the same way.
void QVX_DlgCalcFIR::vSetDelayCorrection(bool* pbDelay)
{
    m_pbDelay = pbDelay;
    if (pbDelay)
        m_poDelay->setChecked(*pbDelay);
}

void QVX_DlgCalcFIR::vSetGainCorrection(bool* pbGain)
{
    m_pbGain = pbGain;
    if (pbGain)
        m_poGain->setChecked(*pbGain);
}

// During a run the choice of sources gives way to the properties of the channels being used. The
// channel list is cleared before it is filled, so repeated calls do not pile up entries, and
// sources without a file channel are left out.
void QVX_DlgCalcFIR::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    if (!bRunning) {
        m_poChannelProperties->hide();
        return;
    }
    m_poGroupSource->hide();
    poGetDestWidget()->vShowDestChName(false);
    m_poChannelProperties->vpoChannels.clear();
    if (m_pvpoSelected)
        for (QVX_Channel* poChannel : *m_pvpoSelected)
            if (QVX_FileChannel* poFile = poFileOf(poChannel))
                m_poChannelProperties->vpoChannels.push_back(poFile);
    m_poChannelProperties->vUpdateChannels();
}

// Ok needs three independent things: a selected source, a valid answer from the common settings
// and a successful last design. Code that changes one of them should call this instead of
// switching the button, or the other two are ignored.
void QVX_DlgCalcFIR::vUpdateOkButton()
{
    const bool bSources = m_pvpoSelected && !m_pvpoSelected->empty();
    poGetOkButton()->setEnabled(bSources && m_bSetupOk && m_bDesignOk);
}

void QVX_DlgCalcFIR::slUpdateGui()
{
    vUpdateOkButton();
}

// Rounds up to the next multiple of the step: with step 2, an order of 7 becomes (7 + 2) / 2 * 2 =
// 8 in integer division. The remainder test is needed because the same formula would turn 8 into
// 10. The step size of a spin box governs its arrows, not typed numbers, hence this correction.
void QVX_DlgCalcFIR::slForceSpinBoxStepSize()
{
    const int lStep = m_poOrder->singleStep();
    const int lOrder = m_poOrder->value();
    if (lStep > 1 && lOrder % lStep != 0)
        m_poOrder->setValue((lOrder + lStep) / lStep * lStep);
}

// Opens the inputs that the chosen type uses and then designs. User defined takes the early
// return, which closes those inputs and runs no design.
void QVX_DlgCalcFIR::slTypeChanged(int lIndex)
{
    const int32_t lType = m_poType->itemData(lIndex).toInt();
    if (lType == FIR_USERDEFINED) {
        // Hand-made coefficients: nothing to design from.
        m_poGroupCutOff->setEnabled(false);
        m_poGroupOrder->setEnabled(false);
        m_poGroupWindow->setEnabled(false);
        return;
    }
    const bool bBand = lType == FIR_BANDPASS || lType == FIR_BANDSTOP;
    // Low and high pass are designed for -3 dB at the cutoff; a band pass's
    // edges are where its two kernels meet.
    m_poGroupCutOff->setTitle(bBand ? tr("Cutoff frequency") : tr("Cutoff frequency (-3 dB point)"));
    // Of the two high inputs, the one belonging to the entry mode in use is opened, and that for a
    // band type alone.
    m_poFreqHigh->setEnabled(bBand && bFrequencyEntry());
    m_poRatioHigh->setEnabled(bBand && !bFrequencyEntry());
    if (lType == FIR_HIGHPASS) {
        // A high pass needs a centre tap: even orders only.
        if (m_poOrder->value() % 2)
            m_poOrder->setValue(m_poOrder->value() + 1);
        // From now on slForceSpinBoxStepSize keeps typed orders even. The lines above deal with
        // the order already in the box, for example 7 becoming 8.
        m_poOrder->setSingleStep(2);
    } else {
        m_poOrder->setSingleStep(1);
    }
    m_poGroupCutOff->setEnabled(true);
    m_poGroupOrder->setEnabled(true);
    m_poGroupWindow->setEnabled(true);
    slCalcCoefficients();
}

// Designs from what the controls show at this moment, into the caller's coefficients object. For a
// user-defined type, or without an object, no design function runs: that counts as success, clears
// the help text and draws the set that is there.
void QVX_DlgCalcFIR::slCalcCoefficients()
{
    const WaitCursor oWait;
    // An order typed but not yet left obeys the step rule too.
    slForceSpinBoxStepSize();
    // Read after the rounding above; read earlier, it could still be the odd order that a high
    // pass does not accept.
    const int32_t lOrder = m_poOrder->value();
    const int32_t lWindow = m_poWindow->currentIndex();
    bool bOk = true;
    if (m_poCoefficients) {
        switch (lCurrentType()) {
            case FIR_LOWPASS:
                bOk = m_poCoefficients->bDesignLowPass(lOrder, lWindow, dLowRatio());
                break;
            case FIR_HIGHPASS:
                bOk = m_poCoefficients->bDesignHighPass(lOrder, lWindow, dLowRatio());
                break;
            case FIR_BANDPASS:
                bOk = m_poCoefficients->bDesignBandPass(lOrder, lWindow, dLowRatio(), dHighRatio());
                break;
            default:
                break;
        }
    }
    // Set before vUpdateOkButton, which reads it. slStartButton reads it as well, right after its
    // own design call.
    m_bDesignOk = bOk;
    vUpdateOkButton();
    m_poEdit->setEnabled(bOk);
    const QString sHelp = bOk ? QString() : sDesignFailureText(lOrder);
    if (m_poHelpLabel->text() != sHelp)
        m_poHelpLabel->setText(sHelp);
    // A failed design keeps the picture of the last good one.
    if (bOk)
        vPlotFrequencyResponse();
}

// Turns the failure held by the coefficients object into advice, so it belongs directly after a
// failed design, before another one replaces that state. A failure without a case of its own gets
// a general hint about the order.
QString QVX_DlgCalcFIR::sDesignFailureText(int32_t lOrder) const
{
    const QString sFirst = tr("Could not calculate a set of coefficients that match the cutoff frequency.");
    if (!m_poCoefficients)
        return sFirst;
    // Converts a linear gain to dB with one decimal: 1 gives 0.0 and 0.5 gives -6.0. A gain of 0
    // has no finite logarithm and is written as -inf.
    auto sDb = [](double dLinear) {
        return dLinear > 0.0 ? QString::number(20.0 * std::log10(dLinear), 'f', 1) : QStringLiteral("-inf");
    };
    switch (m_poCoefficients->eGetFailure()) {
        case QVX_FIRCoefficients::kFailCutOff:
            return sFirst + QLatin1Char('\n') + tr("The cutoff frequency must lie above 0 Hz.");
        case QVX_FIRCoefficients::kFailOddOrder:
            return sFirst + QLatin1Char('\n') + tr("A high pass needs an even filter order.");
        case QVX_FIRCoefficients::kFailWindowEnds:
            return sFirst + QLatin1Char('\n') +
                   tr("The window \"%1\" weighs the first and the last coefficient differently, so no high pass "
                      "keeps its linear phase with it. Use \"Rectangle\" or \"Hamming\".")
                       .arg(m_poWindow->currentText());
        case QVX_FIRCoefficients::kFailOutOfReach:
            return sFirst + QLatin1Char('\n') +
                   tr("With order %1 and this window the response at the cutoff stays between %2 dB and %3 dB, "
                      "so no filter has its -3 dB point there. Try a higher filter order.")
                       .arg(lOrder)
                       .arg(sDb(m_poCoefficients->dGetReachLow()), sDb(m_poCoefficients->dGetReachHigh()));
        default:
            return sFirst + QLatin1Char('\n') + tr("Maybe try another (higher) filter order?");
    }
}

// Nothing happens unless the editor was accepted and reports a change. Selecting the last entry,
// User defined, closes the design inputs through slTypeChanged without designing, so the edited
// values stay. That path draws nothing, which is why the plot is refreshed here.
void QVX_DlgCalcFIR::slShowEditDialog()
{
    QVX_DlgFIRCoeffEdit oEditor(m_poCoefficients, this);
    if (oEditor.exec() != QDialog::Accepted || !oEditor.bChanged)
        return;
    // With this mark vApplyOwnSettings takes over a user-defined set even when bIsValid gives
    // false.
    m_bEdited = true;
    m_poType->setCurrentIndex(m_poType->count() - 1);
    vPlotFrequencyResponse();
}

// Gives the response in dB at evenly spaced frequencies from 0 to just below half the sample rate.
// An empty result means there is nothing to draw, and single points can be minus infinity, so a
// caller has to cope with both.
std::vector<double> QVX_DlgCalcFIR::vdResponseDb(const std::vector<double>& vdTaps)
{
    // One value cannot give a response.
    if (vdTaps.size() < 2)
        return {};
    // A radix-2 transform needs a power of two, and M becomes the largest one that fits: for 21
    // taps it goes 2, 4, 8, 16 and stops, as 32 is too many.
    size_t M = 2;
    while (M * 2 <= vdTaps.size())
        M *= 2;
    // The transform leaves its result in these arrays, so it gets a copy and the caller's taps
    // stay as they are. The taps are real, hence the imaginary part of zeros.
    std::vector<double> vdRe(vdTaps.begin(), vdTaps.begin() + std::ptrdiff_t(M));
    std::vector<double> vdIm(M, 0.0);
    vFFTRadix2(vdRe, vdIm.data());
    const size_t K = M / 2;
    std::vector<double> vdPoints(K);
    // For real taps, bin i and its mirror M - i belong to the same frequency, so their magnitudes
    // are added. With M = 16 there are 8 points, and point 3 adds bins 3 and 13. Bin 0 has no
    // mirror: index M - 0 would lie one past the end.
    for (size_t i = 0; i < K; ++i)
        vdPoints[i] = std::hypot(vdRe[i], vdIm[i]) + (i == 0 ? 0.0 : std::hypot(vdRe[M - i], vdIm[M - i]));
    double dRef = 0.0;
    for (size_t i = K <= 4 ? 0 : 5; i < K; ++i)
        dRef = std::max(dRef, vdPoints[i]);
    // A reference of 0 or infinity cannot be divided by in a useful way, so such a response counts
    // as nothing to draw.
    if (!(dRef > 0.0) || !std::isfinite(dRef))
        return {};
    // A point of exactly 0 becomes minus infinity here; vPlotFrequencyResponse puts a floor under
    // it.
    for (double& rd : vdPoints)
        rd = 20.0 * std::log10(rd / dRef);
    return vdPoints;
}

// Paints an image of the label's size and hands it over as a pixmap. The 40 pixels left of the
// frame hold the dB texts. Curve and markers share one scale, 0 Hz to half the sample rate over W
// - 50 pixels, so a change to the margins has to be made in both.
void QVX_DlgCalcFIR::vPlotFrequencyResponse()
{
    const int W = m_poPlot->width();
    const int H = m_poPlot->height();
    // Below this size the margins leave hardly any room for the frame, so the previous picture
    // stays.
    if (W < 60 || H < 30)
        return;
    QImage oImage(W, H, QImage::Format_RGB32);
    oImage.fill(Qt::black);
    QPainter oPainter(&oImage);
    oPainter.setPen(Qt::gray);
    oPainter.drawRect(QRect(QPoint(40, 10), QPoint(W - 11, H - 11)));

    // Draws the designed set, not the one in use, so the user sees the effect before it is
    // applied. Without a response the frame, markers and texts still appear.
    const std::vector<double> vdDb =
        vdResponseDb(m_poCoefficients ? m_poCoefficients->vdGetDesigned() : std::vector<double>());
    if (!vdDb.empty()) {
        const double K = double(vdDb.size());
        QPolygon oCurve;
        for (size_t i = 0; i < vdDb.size(); ++i) {
            // A zero lies far below the frame, where a finite floor keeps
            // the pixel position a number.
            const double dDb = std::max(-1000.0, vdDb[i]);
            // At W = 290 with 16 points, point 8 lands at 240 * 8 / 16 + 40 = 160. The added 0.5
            // makes the cast round to the nearest pixel.
            const int x = i == 0 ? 40 : int((W - 50) * double(i) / K + 40 + 0.5);
            // 0 dB lies at y = 10 and -100 dB at y = H - 10. At H = 100, -50 dB gives 0.5 * 80 +
            // 10 = 50, and the floor of -1000 dB gives 810, well below the image.
            const int y = int((dDb / -100.0) * (H - 20) + 10);
            oCurve << QPoint(x, y);
        }
        oPainter.setPen(Qt::white);
        oPainter.drawPolyline(oCurve);
    }

    // The cut-off markers; in ratio entry at the ratios' places.
    QPen oMarker(Qt::red, 1, Qt::DashLine);
    oPainter.setPen(oMarker);
    // Takes the cutoff as a fraction of half the sample rate. The finite test drops the outcome of
    // a division by 0, and the clamp keeps the position within the range of an int. It is wider
    // than 0 to 1 on purpose of the drawing: a cutoff far off the axis falls outside the image
    // instead of sticking to the frame.
    auto fnMarker = [&](double dFraction) {
        if (!std::isfinite(dFraction))
            return;
        const int x = int(std::clamp(dFraction, -1.0, 2.0) * (W - 50) + 40);
        oPainter.drawLine(x, 10, x, H - 10);
    };
    if (bFrequencyEntry()) {
        fnMarker(m_poFreqLow->dGetValue() / m_dHalfSampleRate);
        // isEnabled is also false when the surrounding group is disabled, so the high marker goes
        // away when User defined closes the cutoff group.
        if (m_poFreqHigh->isEnabled())
            fnMarker(m_poFreqHigh->dGetValue() / m_dHalfSampleRate);
    } else {
        // The ratio refers to the full sample rate and the axis to half of it, so 0.25 is drawn at
        // 0.5, the middle of the frame.
        fnMarker(m_poRatioLow->value() / 0.5);
        if (m_poRatioHigh->isEnabled())
            fnMarker(m_poRatioHigh->value() / 0.5);
    }

    oPainter.setPen(Qt::white);
    oPainter.drawText(1, 10, QStringLiteral("0 dB"));
    oPainter.drawText(1, H - 10, QStringLiteral("-100 dB"));
    oPainter.drawText(40, H - 1, QStringLiteral("0 Hz"));
    const QString sHalf = QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, m_dHalfSampleRate).sGetDisplayText();
    const QRect oBounds = oPainter.fontMetrics().boundingRect(sHalf);
    // Takes the text's own width off, so that it ends about 6 pixels before the right edge
    // whatever the rate reads.
    oPainter.drawText(W - (oBounds.right() - oBounds.left()) - 6, H - 1, sHalf);
    oPainter.end();
    m_poPlot->setPixmap(QPixmap::fromImage(oImage));
}

// Designs once more, since an input may have been changed without its signal having arrived yet.
// On failure it returns before the base class acts, so the dialog stays open with the reason in
// the help label. User-defined coefficients are not designed and go straight on.
void QVX_DlgCalcFIR::slStartButton()
{
    if (lCurrentType() != FIR_USERDEFINED) {
        slCalcCoefficients();
        if (!m_bDesignOk)
            return;
    }
    QVX_DlgSignalCalcBase::slStartButton();
}

// Coefficients are taken over inside the shared object, the other settings through their pointers.
// A new set from a designed type raises no flag of its own: it follows from the type, order,
// cutoffs and window, whose changes the comparisons below catch.
void QVX_DlgCalcFIR::vApplyOwnSettings(bool* pbChanged)
{
    const int32_t lType = lCurrentType();
    vCompareAndWrite(m_plType, lType, pbChanged);
    // A set that is not valid stays unapplied, except for a user-defined one that was edited in
    // this dialog.
    if (m_poCoefficients && (m_poCoefficients->bIsValid() || (lType == FIR_USERDEFINED && m_bEdited))) {
        // Hand edits of a running job's set count as a change: its results
        // are computed again.
        const std::vector<double> vdBefore = m_poCoefficients->vdGetInUse();
        // The copy above has to be made before this call, which can replace the set in use; taken
        // afterwards, old and new would compare equal.
        m_poCoefficients->vApplyDesign();
        if (m_poCoefficients->vdGetInUse() != vdBefore && lType == FIR_USERDEFINED)
            *pbChanged = true;
    }
    uint32_t dwOrder = uint32_t(m_poOrder->value());
    // Hand-made coefficients give the order (an empty set order 0).
    if (lType == FIR_USERDEFINED && m_poCoefficients)
        dwOrder = std::max<uint32_t>(m_poCoefficients->dwGetCount(), 1) - 1;
    // 21 hand-made coefficients give order 20. An empty set is raised to 1 before the subtraction,
    // since 0 - 1 would wrap to 4294967295 in an unsigned number.
    vCompareAndWrite(m_pdwOrder, dwOrder, pbChanged);
    // Both cutoffs go back as ratios in either entry mode, the high one also for types that do not
    // use it.
    vCompareAndWrite(m_pdLow, dLowRatio(), pbChanged);
    vCompareAndWrite(m_pdHigh, dHighRatio(), pbChanged);
    vCompareAndWrite(m_plWindow, m_poWindow->currentIndex(), pbChanged);
    vCompareAndWrite(m_pbDelay, m_poDelay->isChecked(), pbChanged);
    vCompareAndWrite(m_pbGain, m_poGain->isChecked(), pbChanged);
}

// Loading the settings need not have triggered a design, so one is made here; the Ok state, the
// help text and the plot then match the controls when the dialog appears.
void QVX_DlgCalcFIR::showEvent(QShowEvent* poEvent)
{
    slCalcCoefficients();
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgSignalCalcBase::showEvent(poEvent);
    // The scroll bars are known once the shown dialog has been laid out.
    QTimer::singleShot(0, this, [this] { vFitToContent(m_poScrollArea); });
}

// The event is passed on and not consumed, so the label still handles its own resize after the
// redraw.
bool QVX_DlgCalcFIR::eventFilter(QObject* poWatched, QEvent* poEvent)
{
    // The picture follows the label's width.
    if (poWatched == m_poPlot && poEvent->type() == QEvent::Resize)
        vPlotFrequencyResponse();
    return QVX_DlgSignalCalcBase::eventFilter(poWatched, poEvent);
}

// The order of the setters matters: the channel lists give the rate that the cutoff entry needs,
// and the filter type follows the order, cutoffs, coefficients and window because setting it may
// design from them.
bool QVX_DlgCalcFIR::bRunForJob(QVX_JobCalcFIR* poJob, CalcGroupEntry* poGroup)
{
    // The job runs this under its lock, its destination set and its edit
    // fields in place.
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(QVX_JobCalcFIR::kDisplayTypeMask);
    QVX_DlgCalcFIR oDialog(QCoreApplication::translate("QVX_JobCalcFIR", "FIR"));
    QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    // Without a request the job's own sources are shown.
    std::vector<QVX_Channel*> vpoOwn = poJob->vpoGetSources();
    // A request's vector is edited in place and keeps the user's selection for the caller. The
    // job's own sources are a local copy, so changes to it end with this call.
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
    std::vector<QVX_Channel*> vpoAvailable;
    // Without the new-job channels the list offers just the channels already selected.
    if (!bOfferNewJobChannels(&oDialog, poJob, poSettings, vpoAvailable))
        vpoAvailable = *pvpoSelected;
    oDialog.vSetChannelLists(vpoAvailable, pvpoSelected, poSettings && poSettings->m_bChannelListSelectable);
    vPresetSignalDialog(&oDialog, poJob, voDisplays, true);
    oDialog.vSetOrder(poJob->pdwOrder());
    oDialog.vSetCutOffFrequencies(poJob->pdCutOffLow(), poJob->pdCutOffHigh());
    oDialog.vSetCoefficients(poJob->poCoefficients());
    oDialog.vSetWindow(poJob->plWindow());
    oDialog.vSetFilterType(poJob->plFilterType());
    oDialog.vSetDelayCorrection(poJob->pbDelayCorrection());
    oDialog.vSetGainCorrection(poJob->pbGainCorrection());
    vConnectCalcDialog(&oDialog, poJob);
    return oDialog.exec() == QDialog::Accepted;
}

// Registers a plain function with the job class, which can then open this dialog without depending
// on it.
void QVX_DlgCalcFIR::vRegister()
{
    QVX_JobCalcFIR::vSetSettingsDialog(&QVX_DlgCalcFIR::bRunForJob);
}
