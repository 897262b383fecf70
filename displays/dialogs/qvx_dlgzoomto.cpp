// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgzoomto.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <cfloat>
#include <cmath>

#include "settings/devices/qvx_filechannel.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"
#include "widgets/choosers/splitbutton.h"

namespace {
// Builds the input boxes for one axis range, keeps the two borders in step and holds them as
// doubles for the caller. The constructors store the starting borders and let vBuild create the
// boxes of the kind. A user edit runs from the box through slSetMin or slSetMax, or their sample
// versions, into bSetBorder, which may shift the other border and push it out through vEmitBorder.
// These pushes travel over signals overloaded by value type, while m_bPushing keeps the boxes'
// answers from being taken as edits. On a time axis the split button swaps time boxes for sample
// boxes, whose indexes are recomputed from the borders.
constexpr double kNanoRate = 1e9;
// Four seconds in nanoseconds: the time boxes accept this much on either side of zero.
constexpr int64_t kTimeLimitNs = 4000000000LL;

// Truncates toward zero, so 1.2345 us becomes 1234 ns. The tests are negated so that NaN, which
// fails every comparison, leaves at the first one with INT64_MIN. Both limits lie just inside the
// int64_t range, so the final cast is always defined.
int64_t llNanoseconds(double dMicroseconds)
{
    const double d = std::trunc(dMicroseconds * 1000.0);
    if (!(d > -9.2e18))
        return INT64_MIN;
    if (!(d < 9.2e18))
        return INT64_MAX;
    return static_cast<int64_t>(d);
}

// Same pattern for int: fractions are cut toward zero (-2.7 gives -2), values out of range
// saturate, and NaN gives INT32_MIN.
int lWhole(double d)
{
    if (!(d > -2147483648.0))
        return INT32_MIN;
    if (!(d < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(d);
}
} // namespace

// The borders are stored as given, neither sorted nor clamped. They must be set before vBuild
// runs, because the boxes take their first values from them.
QVX_DlgZoomTo::QVX_DlgZoomTo(int lKind, QWidget* poParent, double dMin, double dMax)
    : QVX_Dialog(poParent, Qt::WindowFlags()), m_lKind(lKind), m_dMin(dMin), m_dMax(dMax)
{
    vBuild(QString(), {});
}

QVX_DlgZoomTo::QVX_DlgZoomTo(int lKind, const QString& sUnit, QWidget* poParent, double dMin, double dMax)
    : QVX_Dialog(poParent, Qt::WindowFlags()), m_lKind(lKind), m_dMin(dMin), m_dMax(dMax)
{
    vBuild(sUnit, {});
}

QVX_DlgZoomTo::QVX_DlgZoomTo(int lKind, const std::vector<QVX_FileChannel*>& vpoChannels, QWidget* poParent,
                             double dMin, double dMax)
    : QVX_Dialog(poParent, Qt::WindowFlags()), m_lKind(lKind), m_dMin(dMin), m_dMax(dMax)
{
    vBuild(QString(), vpoChannels);
}

void QVX_DlgZoomTo::vBuild(const QString& sUnit, const std::vector<QVX_FileChannel*>& vpoChannels)
{
    setObjectName(QStringLiteral("QVX_DlgZoomTo"));
    setWindowTitle(tr("Set visible area"));
    setModal(true);
    auto* poGrid = new QGridLayout(this);
    switch (m_lKind) {
    case 0: vBuildTime(poGrid, vpoChannels); break;
    case 1: vBuildFrequency(poGrid); break;
    case 2: vBuildHistogram(poGrid); break;
    default: vBuildValue(poGrid, sUnit); break;
    }
    // The split button's state was set before its signals were connected, so the starting state is
    // applied by hand here: time widgets shown, sample widgets hidden, channel list disabled.
    if (m_lKind == 0) {
        Q_EMIT sigTimeVisible(true);
        slModusChanged(1);
    }
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Column span -1 stretches the button row to the grid's right edge, however many columns the
    // kind has used.
    poGrid->addWidget(poButtons, poGrid->rowCount(), 0, 1, -1);
    // Has to follow the boxes' own connections to this signal. Slots run in connection order, so
    // each box has the new rate before the indexes are pushed, and slUpdateSampleSpinBoxes clears
    // m_bPushing, which must still be set while the boxes react.
    connect(this, &QVX_DlgZoomTo::sigSamplerateChanged, this, &QVX_DlgZoomTo::slUpdateSampleSpinBoxes);
}

void QVX_DlgZoomTo::vBuildTime(QGridLayout* poGrid, const std::vector<QVX_FileChannel*>& vpoChannels)
{
    if (!vpoChannels.empty()) {
        m_poChannelBox = new QComboBox(this);
        m_poChannelBox->setObjectName(QStringLiteral("poComboBoxChannel"));
        // Null entries are left out, so a list index need not match the index in vpoChannels. The
        // pointer therefore travels in the item data.
        for (QVX_FileChannel* po : vpoChannels) {
            if (!po)
                continue;
            m_poChannelBox->addItem(po->oGetColorIcon(0), po->sGetName(), QVariant::fromValue<void*>(po));
        }
        m_poChannel = vpoChannels.front();
    }
    const bool bSamples = m_poChannelBox != nullptr;
    const QString asNames[2] = {QStringLiteral("poSpinBoxMin"), QStringLiteral("poSpinBoxMax")};
    for (int i = 0; i < 2; ++i) {
        auto* poLabel = new QLabel(i == 0 ? tr("Left border") : tr("Right border"), this);
        poGrid->addWidget(poLabel, 0, i);
        connect(this, &QVX_DlgZoomTo::sigTimeVisible, poLabel, &QWidget::setVisible);
        auto* poBox = new QVX_MemComboSpinBox(this);
        poBox->setObjectName(asNames[i]);
        poBox->setMinimumSize(100, 18);
        poBox->setFixedHeight(18);
        poBox->slModusChanged(1);
        // At 1e9 samples per second one sample lasts one nanosecond, so the box's sample count is
        // a time in ns. A border of 2.5 us goes in as 2500, and dValueOf divides by 1000 to get
        // 2.5 back.
        poBox->slSetClockValue(kNanoRate);
        poBox->setMemRange(-kTimeLimitNs, kTimeLimitNs, 1);
        // Set before the connections below, so the first value does not come back as an edit.
        poBox->slSetSampleValue(llNanoseconds(i == 0 ? m_dMin : m_dMax));
        poGrid->addWidget(poBox, 1, i);
        // The slots take no arguments: the signal's values are dropped and the new border is read
        // from sender().
        auto pfnSet = i == 0 ? &QVX_DlgZoomTo::slSetMin : &QVX_DlgZoomTo::slSetMax;
        connect(poBox, &QVX_MemComboSpinBox::sigMemsizeChanged, this, pfnSet);
        connect(poBox, &QVX_MemComboSpinBox::sigMemsizeIncreased, this, pfnSet);
        connect(poBox, &QVX_MemComboSpinBox::sigMemsizeDecreased, this, pfnSet);
        // Only the int64_t overload is connected here. vEmitBorder has to emit exactly that type
        // to reach the time boxes.
        connect(this, i == 0 ? qOverload<int64_t>(&QVX_DlgZoomTo::sigSetMin) : qOverload<int64_t>(&QVX_DlgZoomTo::sigSetMax),
                poBox, &QVX_MemComboSpinBox::slSetSampleValue);
        connect(this, &QVX_DlgZoomTo::sigSamplerateChanged, poBox, &QVX_MemComboSpinBox::slSetClockValue);
        connect(this, &QVX_DlgZoomTo::sigTimeVisible, poBox, &QWidget::setVisible);
    }
    if (bSamples) {
        const QString asSampleNames[2] = {QStringLiteral("poSpinBoxMinSample"), QStringLiteral("poSpinBoxMaxSample")};
        for (int i = 0; i < 2; ++i) {
            auto* poLabel = new QLabel(i == 0 ? tr("Left border") : tr("Right border"), this);
            poGrid->addWidget(poLabel, 0, 2 + i);
            connect(this, &QVX_DlgZoomTo::sigTimeVisible, poLabel, &QWidget::setHidden);
            auto* poBox = new QVX_MemComboSpinBox(this);
            poBox->setObjectName(asSampleNames[i]);
            poBox->setMinimumSize(100, 18);
            poBox->slModusChanged(0);
            poBox->slSetClockValue(kNanoRate);
            // Provisional range; slUpdateSampleSpinBoxes narrows it to the channel's length. The
            // right border starts at 1 so that it can stay above a left border of 0.
            poBox->setMemRange(i, kTimeLimitNs, 1);
            m_apoSampleBoxes[i] = poBox;
            poGrid->addWidget(poBox, 1, 2 + i);
            auto pfnSet = i == 0 ? &QVX_DlgZoomTo::slSetMinSample : &QVX_DlgZoomTo::slSetMaxSample;
            // The sample slots do not test m_bPushing themselves, so the guard sits here. The
            // lambda also drops the signal's second argument.
            const auto fnTake = [this, pfnSet](int64_t llSample, int) {
                if (!m_bPushing)
                    (this->*pfnSet)(llSample);
            };
            connect(poBox, &QVX_MemComboSpinBox::sigMemsizeChanged, this, fnTake);
            connect(poBox, &QVX_MemComboSpinBox::sigMemsizeIncreased, this, fnTake);
            connect(poBox, &QVX_MemComboSpinBox::sigMemsizeDecreased, this, fnTake);
            connect(this, i == 0 ? &QVX_DlgZoomTo::sigSetMinSample : &QVX_DlgZoomTo::sigSetMaxSample, poBox,
                    &QVX_MemComboSpinBox::slSetSampleValue);
            connect(this, &QVX_DlgZoomTo::sigSamplerateChanged, poBox, &QVX_MemComboSpinBox::slSetClockValue);
            connect(this, &QVX_DlgZoomTo::sigTimeVisible, poBox, &QWidget::setHidden);
        }
    }
    m_poSwitch = new SplitButton(this);
    m_poSwitch->setObjectName(QStringLiteral("poSplitButtonMode"));
    m_poSwitch->setFixedSize(80, 20);
    m_poSwitch->setTexts(tr("Samples"), tr("Time"));
    m_poSwitch->setLeftSize(38, 15);
    m_poSwitch->setRightSize(22, 15);
    m_poSwitch->setLeftTextGeometry(QPoint(5, 14), QPoint(42, 15));
    m_poSwitch->setRightTextGeometry(QPoint(5, 14), QPoint(57, 15));
    // State 1 is time, the same value that slEmitTimeVisible and slModusChanged compare against.
    m_poSwitch->slSetState(1);
    m_poSwitch->setEnabled(bSamples);
    poGrid->addWidget(m_poSwitch, 1, 4);
    connect(m_poSwitch, &SplitButton::sigStateChanged, this, &QVX_DlgZoomTo::slEmitTimeVisible);
    connect(m_poSwitch, &SplitButton::sigStateChanged, this, &QVX_DlgZoomTo::slModusChanged);
    if (m_poChannelBox) {
        poGrid->addWidget(m_poChannelBox, 1, 5);
        // Connected only after the list is filled, since adding the first item already changes the
        // current index.
        connect(m_poChannelBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgZoomTo::slChannelSelected);
    }
}

void QVX_DlgZoomTo::vBuildFrequency(QGridLayout* poGrid)
{
    for (int i = 0; i < 2; ++i) {
        poGrid->addWidget(new QLabel(i == 0 ? tr("Left border") : tr("Right border"), this), 0, i);
        auto* poBox = new QVX_ClockComboSpinBox(this);
        poBox->setObjectName(i == 0 ? QStringLiteral("poSpinBoxMin") : QStringLiteral("poSpinBoxMax"));
        poBox->setMinimumSize(200, 18);
        poBox->setClockRange(0.0, 1e9);
        poBox->slSetClockValue(i == 0 ? m_dMin : m_dMax);
        poGrid->addWidget(poBox, 1, i);
        auto pfnSet = i == 0 ? &QVX_DlgZoomTo::slSetMin : &QVX_DlgZoomTo::slSetMax;
        // Unlike the time boxes, these hold the border in its own unit, so hertz pass both ways as
        // double without conversion.
        connect(poBox, &QVX_ClockComboSpinBox::sigClockValueChanged, this, pfnSet);
        connect(poBox, &QVX_ClockComboSpinBox::sigClockValueIncreased, this, pfnSet);
        connect(poBox, &QVX_ClockComboSpinBox::sigClockValueDecreased, this, pfnSet);
        connect(this, i == 0 ? qOverload<double>(&QVX_DlgZoomTo::sigSetMin) : qOverload<double>(&QVX_DlgZoomTo::sigSetMax),
                poBox, &QVX_ClockComboSpinBox::slSetClockValue);
    }
}

void QVX_DlgZoomTo::vBuildHistogram(QGridLayout* poGrid)
{
    for (int i = 0; i < 2; ++i) {
        poGrid->addWidget(new QLabel(i == 0 ? tr("Left border") : tr("Right border"), this), 0, i);
        auto* poBox = new QSpinBox(this);
        poBox->setObjectName(i == 0 ? QStringLiteral("poSpinBoxMin") : QStringLiteral("poSpinBoxMax"));
        // QSpinBox clamps what it is given to this range and holds whole numbers only, hence
        // lWhole.
        poBox->setRange(-32768, 32768);
        poBox->setValue(lWhole(i == 0 ? m_dMin : m_dMax));
        poGrid->addWidget(poBox, 1, i);
        // editingFinished comes with Enter or loss of focus, not with each key. While 100 is being
        // typed, the passing 1 and 10 do not move the other border.
        connect(poBox, &QSpinBox::editingFinished, this, i == 0 ? &QVX_DlgZoomTo::slSetMin : &QVX_DlgZoomTo::slSetMax);
        connect(this, i == 0 ? qOverload<int>(&QVX_DlgZoomTo::sigSetMin) : qOverload<int>(&QVX_DlgZoomTo::sigSetMax),
                poBox, &QSpinBox::setValue);
    }
}

void QVX_DlgZoomTo::vBuildValue(QGridLayout* poGrid, const QString& sUnit)
{
    for (int i = 0; i < 2; ++i) {
        // Row 0 the upper border (the maximum), row 1 the lower one.
        const bool bUpper = i == 0;
        poGrid->addWidget(new QLabel(bUpper ? tr("Upper border") : tr("Lower border"), this), i, 0);
        auto* poBox = new QVX_PrefixSpinBox(this);
        poBox->setObjectName(bUpper ? QStringLiteral("poSpinBoxMax") : QStringLiteral("poSpinBoxMin"));
        poBox->setMinimumSize(200, 18);
        poBox->setFixedHeight(18);
        poBox->setUnit(sUnit);
        // -DBL_MAX is the lowest double; DBL_MIN would be the smallest positive one.
        poBox->dMin = -DBL_MAX;
        poBox->dMax = DBL_MAX;
        poBox->slSetValue(bUpper ? m_dMax : m_dMin);
        poGrid->addWidget(poBox, i, 1);
        connect(poBox, &QVX_PrefixSpinBox::sigValueChanged, this, bUpper ? &QVX_DlgZoomTo::slSetMax : &QVX_DlgZoomTo::slSetMin);
        connect(this, bUpper ? qOverload<double>(&QVX_DlgZoomTo::sigSetMax) : qOverload<double>(&QVX_DlgZoomTo::sigSetMin),
                poBox, &QVX_PrefixSpinBox::slSetValue);
    }
}

// The sender's type decides how it is read. Only the time box needs scaling, from ns to us. Any
// other sender, or none when a slot is called directly, gives NaN, which slSetMin and slSetMax
// ignore.
double QVX_DlgZoomTo::dValueOf(QObject* poSender) const
{
    if (auto* poMem = qobject_cast<QVX_MemComboSpinBox*>(poSender))
        return double(poMem->llGetValue()) / 1000.0;
    if (auto* poClock = qobject_cast<QVX_ClockComboSpinBox*>(poSender))
        return poClock->dGetValue();
    if (auto* poSpin = qobject_cast<QSpinBox*>(poSender))
        return poSpin->value();
    if (auto* poPrefix = qobject_cast<QVX_PrefixSpinBox*>(poSender))
        return poPrefix->dGetValue();
    return std::nan("");
}

void QVX_DlgZoomTo::vEmitBorder(bool bUpper)
{
    const double d = bUpper ? m_dMax : m_dMin;
    // The signal overload by the value's type reaches the boxes of the kind.
    const auto emitValue = [this, bUpper](auto v) {
        if (bUpper)
            Q_EMIT sigSetMax(v);
        else
            Q_EMIT sigSetMin(v);
    };
    m_bPushing = true;
    // The type of the argument selects the signal: int64_t for time, int for the histogram, double
    // for frequency and value. Changing a helper's return type would silently address other boxes
    // or none.
    if (m_lKind == 0)
        emitValue(llNanoseconds(d));
    else if (m_lKind == 2)
        emitValue(lWhole(d));
    else
        emitValue(d);
    m_bPushing = false;
}

bool QVX_DlgZoomTo::bSetBorder(bool bUpper, double dNew, bool bEcho)
{
    // The old width must be taken before the border is overwritten. With 10 to 20, a new lower
    // border of 25 moves the upper one to 35, and a new upper border of 5 moves the lower one to
    // -5. Touching counts as crossing, so equal borders are spread as well.
    const double dWidth = m_dMax - m_dMin;
    (bUpper ? m_dMax : m_dMin) = dNew;
    if (bEcho)
        vEmitBorder(bUpper);
    if (!(m_dMin >= m_dMax))
        return false;
    if (bUpper)
        m_dMin = m_dMax - dWidth;
    else
        m_dMax = m_dMin + dWidth;
    vEmitBorder(!bUpper);
    return true;
}

// No echo is asked for, because the sending box already shows the value. On a time axis the sample
// boxes are not refreshed here; they catch up when the user switches to samples.
void QVX_DlgZoomTo::slSetMin()
{
    // Without this test a pushed border of 1.2345 us would return from the box as 1.234.
    if (m_bPushing)
        return;
    const double dNew = dValueOf(sender());
    if (!std::isnan(dNew))
        bSetBorder(false, dNew, false);
}

void QVX_DlgZoomTo::slSetMax()
{
    if (m_bPushing)
        return;
    const double dNew = dValueOf(sender());
    if (!std::isnan(dNew))
        bSetBorder(true, dNew, false);
}

// The hidden time box shows the same border when the user switches back.
void QVX_DlgZoomTo::slSetMinSample(int64_t llSample)
{
    // The index is turned into a time first, since the borders are always kept as times. The
    // sample boxes are refreshed only when the other border moved; otherwise the sending box is
    // already right.
    if (m_poChannel && bSetBorder(false, m_poChannel->dGetSampleTime(llSample), true))
        slUpdateSampleSpinBoxes();
}

void QVX_DlgZoomTo::slSetMaxSample(int64_t llSample)
{
    if (m_poChannel && bSetBorder(true, m_poChannel->dGetSampleTime(llSample), true))
        slUpdateSampleSpinBoxes();
}

int64_t QVX_DlgZoomTo::llLastSample() const
{
    // A channel of length 0 gives -1 too.
    return m_poChannel ? m_poChannel->qwGetLen(true) - 1 : -1;
}

void QVX_DlgZoomTo::slUpdateSampleSpinBoxes()
{
    if (!m_poChannel || !m_apoSampleBoxes[0])
        return;
    // Only real samples: an index past the channel has no time.
    const int64_t llLast = std::max<int64_t>(llLastSample(), 1);
    // With 1000 samples the left box runs from 0 to 999 and the right one from 1 to 999. The floor
    // of 1 on llLast keeps the right range from turning upside down for a channel of one sample or
    // none.
    m_apoSampleBoxes[0]->setMemRange(0, llLast, 1);
    m_apoSampleBoxes[1]->setMemRange(1, llLast, 1);
    const auto llIndex = [this](bool bUpper, double dTime) {
        // A negative index means no sample was found for the time. The border is then shown at the
        // first sample for times up to zero and at the last one for later times.
        const int64_t ll = m_poChannel->qwGetSampleIndex(bUpper, dTime);
        return ll < 0 ? (dTime <= 0 ? int64_t(0) : llLastSample()) : ll;
    };
    // The indexes only display the borders. Read back, they would replace each border by the time
    // of a sample without any edit by the user.
    m_bPushing = true;
    Q_EMIT sigSetMinSample(llIndex(false, m_dMin));
    Q_EMIT sigSetMaxSample(llIndex(true, m_dMax));
    m_bPushing = false;
}

void QVX_DlgZoomTo::slEmitTimeVisible(int lState)
{
    Q_EMIT sigTimeVisible(lState == 1);
}

void QVX_DlgZoomTo::slModusChanged(int lState)
{
    // The mode is recorded even without a channel list, where there is no rate to choose.
    m_lMode = lState;
    if (!m_poChannelBox)
        return;
    if (m_lMode == 1) {
        m_poChannelBox->setEnabled(false);
        // Index -1 selects nothing: the rate returns to 1e9, which the time boxes need to count in
        // ns, and m_poChannel keeps the last channel.
        slChannelSelected(-1);
    } else {
        m_poChannelBox->setEnabled(true);
        slChannelSelected(m_poChannelBox->currentIndex());
    }
}

void QVX_DlgZoomTo::slChannelSelected(int lIndex)
{
    double dRate = kNanoRate;
    if (lIndex >= 0 && m_poChannelBox && lIndex < m_poChannelBox->count()) {
        // The cast back from void* must name the very type stored in vBuildTime, QVX_FileChannel*.
        m_poChannel = static_cast<QVX_FileChannel*>(m_poChannelBox->itemData(lIndex).value<void*>());
        // A rate that is zero or negative leaves the 1e9 default in place.
        if (m_poChannel && m_poChannel->dGetSampleRate(true) > 0)
            dRate = m_poChannel->dGetSampleRate(true);
    }
    m_dSampleRate = dRate;
    m_bPushing = true;
    Q_EMIT sigSamplerateChanged(dRate);
    m_bPushing = false;
    // The direct call is what fills the sample boxes during vBuild, where the signal is not yet
    // connected to this slot.
    slUpdateSampleSpinBoxes();
}
