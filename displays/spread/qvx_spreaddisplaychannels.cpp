// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreaddisplaychannels.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "widgets/choosers/qvx_dlgselectchannel.h"
#include "displays/dialogs/qvx_dlgsetspreadscale.h"
#include "displays/dialogs/qvx_dlgspreadtoolbuttons.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"

namespace {

// The panel heights from here on are in pixels. kSpacerHeight and kButtonsHeight frame the band
// area, and kBandOffset is added to each band row in voBandRowsFromLabels.
constexpr int kSpacerHeight = 5;
constexpr int kButtonsHeight = 16;
constexpr int kBandOffset = 4;
// The least height one band is given when computeVisualRange works out how many fit. A panel 600
// high holds 600 / 30 = 20 bands, or 600 / 20 = 30 with m_bShowMax on.
constexpr int kBandHeight = 30;
constexpr int kBandHeightShowMax = 20;
constexpr int kTimerMs = 250;
constexpr int kLabelKindSpread = 4;
constexpr uint32_t kChooserFilter = 17;
// Keys under which a label is told that it is the topmost or the lowest band on show.
// applyVisibleRange sets them again whenever the range changes.
const QString kFirstBand = QStringLiteral("FirstBand");
const QString kLastBand = QStringLiteral("LastBand");

void vSetMarks(QVX_ChannelLabel* po, bool bFirst, bool bLast)
{
    po->setMapValue(kFirstBand, bFirst);
    po->setMapValue(kLastBand, bLast);
}

// False for a null channel, for one without scaling and for one whose unit is not valid. Callers
// rely on this and use poGetUnitScaling() without a check once it has returned true.
bool bYConversionOn(QVX_Channel* po)
{
    const ChannelUnitScaling* poScaling = po ? po->poGetUnitScaling() : nullptr;
    return poScaling && poScaling->bUnitValid;
}

}  // namespace

QVX_SpreadDisplayChannels::QVX_SpreadDisplayChannels(const QString& sName, QVX_SpreadChannelScaleTable* poScales,
                                                     int lGridHeight, QVX_DataRequestSettings* poRequest,
                                                     QWidget* poParent, int lId, Qt::WindowFlags oFlags)
    : QVX_BaseDisplayChannels(poParent, lId, oFlags), m_sDisplayName(sName), m_poScales(poScales),
      m_poRequest(poRequest), m_lGridHeight(lGridHeight)
{
    setObjectName(QStringLiteral("spreadDisplayChannels"));
    // Both values are cached here. bRefreshUserSettings compares them with the settings later to
    // find out whether the user changed them.
    if (QVX_Settings* po = poGetSettings()) {
        m_bShowMax = po->m_bVisualRangeMaxChSpread;
        m_lHandleHeight = static_cast<int>(po->m_dwHandlePixHeightSpread);
    }
    // pointSize() is -1 for a font whose size was set in pixels, so 9 stands in for it. The size
    // also enters the zero line arithmetic in voBandRowsFromLabels and must stay a sensible
    // positive number.
    m_lLabelFontSize = QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 9;
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);

    m_poOuterSplitter = new QSplitter(Qt::Vertical, this);
    m_poOuterSplitter->setChildrenCollapsible(false);
    m_poSpacer = new QWidget(m_poOuterSplitter);
    m_poSpacer->setMinimumHeight(kSpacerHeight);
    m_poLabelSplitter = new QSplitter(Qt::Vertical, m_poOuterSplitter);
    m_poLabelSplitter->setObjectName(QStringLiteral("bandSplitter"));
    m_poLabelSplitter->setChildrenCollapsible(false);
    m_poButtons = new QVX_DlgSpreadToolButtons(m_poOuterSplitter);
    // Taller than usual where the font needs it, and never narrower than
    // the two buttons, so that neither cuts its text.
    m_lButtonsHeight = std::max(kButtonsHeight, m_poButtons->lTextHeight());
    m_poButtons->setMinimumHeight(m_lButtonsHeight);
    setMinimumWidth(m_poButtons->minimumSizeHint().width());
    // addWidget moves a widget that is already in the splitter to the end, so these three calls
    // fix the order as spacer 0, bands 1, buttons 2. The stretch factor and the size list in
    // equalizeBandHeights depend on it.
    m_poOuterSplitter->addWidget(m_poSpacer);
    m_poOuterSplitter->addWidget(m_poLabelSplitter);
    m_poOuterSplitter->addWidget(m_poButtons);
    // Extra height goes to the bands, while the spacer and the buttons keep theirs.
    m_poOuterSplitter->setStretchFactor(1, 1);
    // The spacer and buttons stay hidden while there is no channel. finishAdd takes a hidden
    // spacer as the sign that the panel was empty.
    m_poSpacer->hide();
    m_poButtons->hide();
    connect(m_poButtons, &QVX_DlgSpreadToolButtons::sigAddChannel, this,
            &QVX_SpreadDisplayChannels::slAddChToVisualRange);
    connect(m_poButtons, &QVX_DlgSpreadToolButtons::sigRemoveChannel, this,
            &QVX_SpreadDisplayChannels::slRemoveChFromVisualRange);
    // The loop starts at 1 because QSplitter keeps the handle at index 0 hidden.
    for (int i = 1; i < m_poOuterSplitter->count(); ++i)
        styleHandle(m_poOuterSplitter->handle(i), true);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->setSpacing(0);
    poLayout->addWidget(m_poOuterSplitter);

    // Starting a running timer begins its wait again, so channels added in quick succession end in
    // one data update. This timer asks for new spread data, while m_poTimerScale only has the
    // bands rescaled.
    m_poTimerData = new QTimer(this);
    m_poTimerData->setSingleShot(true);
    connect(m_poTimerData, &QTimer::timeout, this, &QVX_SpreadDisplayChannels::slTimerDataUpdate);
    m_poTimerScale = new QTimer(this);
    m_poTimerScale->setSingleShot(true);
    connect(m_poTimerScale, &QTimer::timeout, this, &QVX_SpreadDisplayChannels::slTimerDataScale);
    // The labels' geometry settles over several passes of the event loop
    // (the label splitter, the outer splitter and the panel's layout each
    // lay out in turn); a layout written in between would keep rows of
    // labels not laid out yet.
    m_poTimerGeometry = new QTimer(this);
    m_poTimerGeometry->setSingleShot(true);
    // Interval 0 fires on the next pass of the event loop. The many Move and Resize events of one
    // layout run restart the timer in eventFilter and so collapse into few checks.
    m_poTimerGeometry->setInterval(0);
    connect(m_poTimerGeometry, &QTimer::timeout, this, &QVX_SpreadDisplayChannels::slSyncBandsToLabels);
    // These three and the labels, which get the filter in createLabel, report their moves and
    // resizes to eventFilter.
    m_poOuterSplitter->installEventFilter(this);
    m_poSpacer->installEventFilter(this);
    m_poLabelSplitter->installEventFilter(this);
    m_poActAddChannels = new QAction(tr("Add channels ..."), this);
    connect(m_poActAddChannels, &QAction::triggered, this, &QVX_SpreadDisplayChannels::slAddChannels);
    connect(m_poOuterSplitter, &QSplitter::splitterMoved, this, &QVX_SpreadDisplayChannels::slSplitterMoved);
    connect(m_poLabelSplitter, &QSplitter::splitterMoved, this, &QVX_SpreadDisplayChannels::slSplitterMoved);
}

// Nothing is deleted by hand: the splitters, timers and the action were created with Qt parents
// and go with them.
QVX_SpreadDisplayChannels::~QVX_SpreadDisplayChannels() = default;

// --- labels and positions ---

QVX_ChannelLabel* QVX_SpreadDisplayChannels::poUsedLabelAt(int lPos) const
{
    // Null also for a position outside the splitter, for a plain placeholder widget and for a
    // label that was freed but kept for reuse. The loops over the splitter in this class therefore
    // skip all of these with one test.
    auto* po = qobject_cast<QVX_ChannelLabel*>(m_poLabelSplitter->widget(lPos));
    return po && po->bInUse ? po : nullptr;
}

int QVX_SpreadDisplayChannels::lPositionOf(int lChId) const
{
    // The result is an index into the splitter, so free widgets and placeholders before the label
    // count as well, and labels scrolled out of view are found too. insertChannel and
    // slMoveChannel pass it on to insertWidget.
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (po->lGetChannelId() == lChId)
                return i;
    return -1;
}

QVX_ChannelLabel* QVX_SpreadDisplayChannels::poLabelOf(int lChId) const
{
    // Null when the channel has no label in use. A label that once showed the channel and was
    // freed does not count.
    const int i = lPositionOf(lChId);
    return i >= 0 ? poUsedLabelAt(i) : nullptr;
}

int QVX_SpreadDisplayChannels::lUsedLabelCount() const
{
    // Counted afresh from the widgets, including bands scrolled out of view. lLabelsInUse is the
    // running counter beside it and has to be kept in step by the code that adds or frees labels.
    int n = 0;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (poUsedLabelAt(i))
            ++n;
    return n;
}

QVX_ChannelLabel* QVX_SpreadDisplayChannels::createLabel(QVX_Channel* poChannel)
{
    QVX_ChannelLabel* po = poCreateLabel(poChannel, kLabelKindSpread, m_poLabelSplitter);
    // A drop on the lower half of a band label puts the channel after it.
    po->bAllowInsertAfter = true;
    po->setFontPointSize(m_lLabelFontSize);
    // Connected once for the life of the widget. When addLabel binds a freed label to another
    // channel these connections stay, so they must not be made again there.
    connect(po, &QVX_ChannelLabel::sigLockCursor, this, &QVX_SpreadDisplayChannels::slLockCursor);
    connect(po, &QVX_ChannelLabel::sigMoveChannel, this, &QVX_SpreadDisplayChannels::slMoveChannel);
    connect(po, &QVX_ChannelLabel::sigSpreadSettings, this, &QVX_SpreadDisplayChannels::slSettings);
    connect(po, &QVX_ChannelLabel::sigValuePerDivChanged, this, &QVX_SpreadDisplayChannels::slValuePerDivChanged);
    connect(po, &QVX_ChannelLabel::sigSetOffsetZeroLine, this, &QVX_SpreadDisplayChannels::slSetOffsetZeroLine);
    connect(po, &QVX_ChannelLabel::sigInsertChannel, this, &QVX_SpreadDisplayChannels::sigInsertChannel);
    po->installEventFilter(this);
    // clearChannelLabels frees labels through this list, so a label left out of it would stay in
    // use during a rebuild.
    vpoLabels.push_back(po);
    return po;
}

QVX_ChannelLabel* QVX_SpreadDisplayChannels::addLabel(QVX_Channel* poChannel)
{
    // Reuse the first free widget behind the last band in use, so that a
    // label still in use in the middle is never rebound.
    int lLastUsed = -1;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (poUsedLabelAt(i))
            lLastUsed = i;
    // With widgets used, free, used, free the last used one is 2, so widget 3 is taken and the gap
    // at 1 stays. A new channel thus lands below all present bands. With no label in use the
    // result is 0.
    const int lFree = lLastUsed + 1;
    if (lFree < m_poLabelSplitter->count()) {
        QWidget* poWidget = m_poLabelSplitter->widget(lFree);
        if (auto* po = qobject_cast<QVX_ChannelLabel*>(poWidget)) {
            // The label is bound to its channel before it is marked as in use, since from then on
            // poUsedLabelAt hands it to the other methods.
            po->setChannel(poChannel);
            po->bInUse = true;
            po->show();
            return po;
        }
        // A placeholder of a restored splitter state: a label takes its
        // place and its size.
        const QList<int> llSizes = m_poLabelSplitter->sizes();
        QVX_ChannelLabel* po = createLabel(poChannel);
        m_poLabelSplitter->replaceWidget(lFree, po);
        delete poWidget;
        m_poLabelSplitter->setSizes(llSizes);
        po->show();
        return po;
    }
    QVX_ChannelLabel* po = createLabel(poChannel);
    m_poLabelSplitter->addWidget(po);
    po->show();
    return po;
}

void QVX_SpreadDisplayChannels::finishAdd(QVX_ChannelLabel* poLabel, QVX_Channel* poChannel)
{
    // Common end of addChannelLabel and insertChannel, run once the label has its place in the
    // splitter. restoreKept does not come through here, because kept channels hold on to their
    // scale entries and the scroll position is settled by its callers.
    const int lId = poChannel->lGetChID();
    // bInsertDefault returns false when the table already has an entry for this id, which happens
    // because removing a channel here leaves its scale in the table.
    if (!m_poScales->bInsertDefault(lId, poChannel)) {
        // A returning channel gets its old scale back on its label.
        QVX_SpreadChannelScale s;
        // The entry may still hold the channel pointer of an earlier time, so it is renewed. The
        // entry is copied out so that the label is called after the table's callback has ended.
        m_poScales->bUpdateExisting(lId, [&](QVX_SpreadChannelScale& r) {
            r.poChannel = poChannel;
            s = r;
        });
        // The label returns the value it has taken, and that value is written back so that table
        // and label agree. No notification is sent, because the data timer started below announces
        // the change.
        const double v = poLabel->setValuePerDiv(s.sUnit, false, s.dValuePerDiv);
        setChannelValuePerDiv(lId, s.sUnit, false, v);
    } else if (bYConversionOn(poChannel)) {
        const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
        const double v = poLabel->setValuePerDiv(poScaling->sUnit, true, poScaling->dToCustomUnit(5000));
        setChannelValuePerDiv(lId, poScaling->sUnit, false, v);
    }
    // A label added to the splitter brings a new handle that has no style and no event filter yet.
    styleSplitterHandles();
    ++lLabelsInUse;
    // With room for 20 bands and a 21st widget, the window moves from 0 to 1 so that the new
    // lowest band comes into view. computeVisualRange pulls the start back if this went too far.
    if (m_lMaxBands < m_poLabelSplitter->count())
        ++m_lFirstShown;
    computeVisualRange();
    m_poTimerData->start(kTimerMs);
    // True for the first channel of an empty panel. Restoring a splitter state clears
    // m_bEqualizePending, so the restored heights are not evened out here.
    if (m_poSpacer->isHidden()) {
        setButtonsShown(true);
        if (m_bEqualizePending)
            equalizeBandHeights();
    }
}

void QVX_SpreadDisplayChannels::addChannelLabel(QVX_Channel* poChannel)
{
    // A channel has at most one label in use, so a second add of the same id changes nothing.
    if (!poChannel || lPositionOf(poChannel->lGetChID()) >= 0)
        return;
    finishAdd(addLabel(poChannel), poChannel);
}

void QVX_SpreadDisplayChannels::insertChannel(QVX_Channel* poChannel, QVX_Channel* poReference, bool bAfter)
{
    if (!poChannel || lPositionOf(poChannel->lGetChID()) >= 0)
        return;
    // Without a reference, or with one that has no label here, the channel goes to the end like a
    // plain add.
    const int lRef = poReference ? lPositionOf(poReference->lGetChID()) : -1;
    if (lRef < 0) {
        addChannelLabel(poChannel);
        return;
    }
    QVX_ChannelLabel* po = createLabel(poChannel);
    // With the reference at 2, inserting before it uses index 2 and pushes the reference to 3, and
    // inserting after it uses index 3.
    m_poLabelSplitter->insertWidget(bAfter ? lRef + 1 : lRef, po);
    po->show();
    finishAdd(po, poChannel);
}

void QVX_SpreadDisplayChannels::channelNameChanged(QVX_Channel* poChannel)
{
    if (QVX_ChannelLabel* po = poChannel ? poLabelOf(poChannel->lGetChID()) : nullptr)
        po->slUpdate();
}

void QVX_SpreadDisplayChannels::channelColorChanged(QVX_Channel* poChannel)
{
    // The colour needs no path of its own, since the label's slUpdate serves both changes.
    channelNameChanged(poChannel);
}

void QVX_SpreadDisplayChannels::setButtonsShown(bool bShown)
{
    m_poSpacer->setVisible(bShown);
    m_poButtons->setVisible(bShown);
}

// --- band layout ---

std::vector<QVX_SpreadDisplayChannels::BandRows> QVX_SpreadDisplayChannels::voBandRowsFromLabels() const
{
    // QRect::bottom() is the last row inside, so a spacer at 0 with height 5 gives S = 4. For the
    // same reason the height of the outer splitter below is B - T + 1.
    const int S = m_poSpacer->geometry().bottom();
    const int T = m_poOuterSplitter->geometry().top();
    const int B = m_poOuterSplitter->geometry().bottom();
    // Zero lines are placed on the grid as parts of the screen's plot
    // height, which is the panel's height less the x-text rows below the
    // plot (the axis font size plus 12): so they come back on the band
    // centres whatever the height of the button strip.
    const int lRange = B - T + 1 - (m_lLabelFontSize + 12);
    std::vector<BandRows> vo;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i) {
        QVX_ChannelLabel* po = poUsedLabelAt(i);
        // isHidden() looks at the label's own flag, not at whether the panel is on screen. Bands
        // scrolled out of range are left out, while a panel that has not been shown yet still
        // gives rows.
        if (!po || po->isHidden())
            continue;
        const int t = po->geometry().top();
        const int b = po->geometry().bottom();
        BandRows r;
        r.poChannel = po->poGetChannel();
        r.lChId = po->lGetChannelId();
        r.lTop = S + t + kBandOffset;
        r.lBottom = S + b + kBandOffset;
        // A panel without room puts every band on the grid's centre.
        r.lZeroLinePos = lRange > 0 ? static_cast<int>((S + t + kBandOffset + (b - t) / 2) / double(lRange)
                                                       * m_lGridHeight)
                                    : m_lGridHeight / 2;
        vo.push_back(r);
    }
    return vo;
}

void QVX_SpreadDisplayChannels::updateChannelBands(bool bUpdateSpreadData, int lDelay_ms)
{
    // The old layouts go first, so that a channel that was removed or scrolled away is not left
    // with the rows of its former band. The rows in view are then written again from the labels'
    // present geometry.
    m_poScales->resetLayouts();
    // Kept as a member so that slSyncBandsToLabels can tell whether the labels have moved since
    // the table was last written.
    m_voWrittenRows = voBandRowsFromLabels();
    for (const BandRows& r : m_voWrittenRows) {
        m_poScales->update(r.lChId, [&](QVX_SpreadChannelScale& s) {
            if (!s.poChannel)
                s.poChannel = r.poChannel;
            s.bShown = true;
            s.lBandTop = r.lTop;
            s.lBandBottom = r.lBottom;
            s.lZeroLinePos = r.lZeroLinePos;
        });
    }
    const int n = static_cast<int>(m_voWrittenRows.size());
    // Disabled at exactly one band, in line with slRemoveChFromVisualRange, which does not take
    // the last one away.
    m_poButtons->poButtonRemoveChannel->setEnabled(n != 1);
    // With 10 labels, a start of 4 and 6 bands shown the sum is 10, so nothing follows below and
    // the button is off. With 5 shown the sum is 9 and one more can be added.
    m_poButtons->poButtonAddChannel->setEnabled(n + m_lFirstShown != lLabelsInUse);
    Q_EMIT sigSetNrOfShownChannels(n);
    // Either new spread data is asked for, after the given delay, or the present data is only
    // scaled to the new rows. lDelay_ms has no effect in the second case.
    if (bUpdateSpreadData)
        Q_EMIT sigSpreadChSettingsChanged(lDelay_ms);
    else
        Q_EMIT sigScaleData();
    Q_EMIT sigUpdateCursorAreaMarker();
}

void QVX_SpreadDisplayChannels::slSyncBandsToLabels()
{
    // A handle being dragged lays the bands out on its release.
    if (m_bSplitterMoved)
        return;
    // Geometry events that leave the rows as they were end here, so no signals go out for them.
    // Without the comparison each layout pass would have the screen scale its data again.
    if (voBandRowsFromLabels() != m_voWrittenRows)
        updateChannelBands(false, 0);
}

bool QVX_SpreadDisplayChannels::bRefreshUserSettings()
{
    QVX_Settings* po = poGetSettings();
    if (!po)
        return false;
    // Returns true only when one of the two cached values differs, so that computeVisualRange
    // restyles the handles just for a real change.
    const bool bShowMax = po->m_bVisualRangeMaxChSpread;
    const int lHandle = static_cast<int>(po->m_dwHandlePixHeightSpread);
    if (bShowMax == m_bShowMax && lHandle == m_lHandleHeight)
        return false;
    m_bShowMax = bShowMax;
    m_lHandleHeight = lHandle;
    return true;
}

void QVX_SpreadDisplayChannels::computeVisualRange()
{
    if (vpoLabels.empty())
        return;
    if (bRefreshUserSettings())
        styleSplitterHandles();
    const int j = lUsedLabelCount();
    // d is how many bands fit and j how many labels are in use. It can be 0 for a panel lower than
    // one band.
    const int d = height() / (m_bShowMax ? kBandHeightShowMax : kBandHeight);
    m_lMaxBands = d;
    m_lFirstShown = std::max(0, m_lFirstShown);
    int lLast = m_lFirstShown + d - 1;
    m_lShownCount = d;
    if (lLast >= j) {
        lLast = j - 1;
        m_lShownCount = j - m_lFirstShown;
    }
    // Fills the panel when the start lies too far down. With d = 20, j = 25 and a start of 10, the
    // window is cut to 10..24, which is 15 bands, and the start then moves up to 5 so that 20 are
    // shown.
    const int lWanted = std::min(d, j);
    if (m_lShownCount < lWanted) {
        while (m_lFirstShown > 0 && lLast - m_lFirstShown + 1 < lWanted)
            --m_lFirstShown;
        m_lShownCount = lLast - m_lFirstShown + 1;
    }
    m_lShownCount = std::max(0, m_lShownCount);
    // The highest start that still fills the panel: 25 labels with room for 20 give 5.
    m_lScrollMax = std::max(j - d, 0);
    // When all bands fit, or not even one does, the scroll bar is switched off and the start is
    // announced as 0.
    if (d > 0 && d < j) {
        Q_EMIT sigSetScrollBarY(true, 0, m_lScrollMax, m_lShownCount, 1, m_lFirstShown);
    } else {
        Q_EMIT sigChStartIdxChanged(0);
        Q_EMIT sigSetScrollBarY(false, 0, 0, 0, 0, 0);
    }
    // applyVisibleRange takes the end as one past the last position.
    applyVisibleRange(lLast + 1);
}

void QVX_SpreadDisplayChannels::applyVisibleRange(int lEnd)
{
    int lLast = lEnd - 1;
    int lFirstPos = -1;
    int n = 0;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i) {
        QVX_ChannelLabel* po = poUsedLabelAt(i);
        if (!po) {
            // A free widget takes no band.
            if (i >= m_lFirstShown && i <= lLast)
                ++lLast;
            continue;
        }
        // Both marks are taken off each used label first, so that a band that was first or last
        // before the change does not keep its mark.
        vSetMarks(po, false, false);
        const bool bShown = i >= m_lFirstShown && i <= lLast;
        po->setVisible(bShown);
        if (bShown) {
            if (lFirstPos < 0)
                lFirstPos = i;
            ++n;
        }
    }
    // Both positions are -1 when no band is shown. The slots of the two range buttons test this
    // before they change anything.
    m_lFirstShownLabel = lFirstPos;
    m_lLastShownLabel = lFirstPos < 0 ? -1 : lFirstPos + n - 1;
    if (QVX_ChannelLabel* po = lFirstPos >= 0 ? poUsedLabelAt(m_lFirstShownLabel) : nullptr)
        po->setMapValue(kFirstBand, true);
    if (QVX_ChannelLabel* po = m_lLastShownLabel >= 0 ? poUsedLabelAt(m_lLastShownLabel) : nullptr)
        po->setMapValue(kLastBand, true);
    // In this mode the heights follow from the number of bands, and styleSplitterHandles disables
    // the handles between them. equalizeBandHeights also writes the table; in the other mode that
    // is left to the callers' timers.
    if (m_bShowMax)
        equalizeBandHeights();
}

void QVX_SpreadDisplayChannels::equalizeBandHeights()
{
    // Leaving on 0 also guards the division by n below.
    const int n = m_poLabelSplitter->count();
    if (n == 0)
        return;
    m_bEqualizePending = false;
    // Sizes for spacer, bands and buttons in the order of the outer splitter. A height of 600 with
    // buttons of 16 gives 5, 579 and 16, and the lower limit keeps a very low panel from asking
    // for a negative size.
    m_poOuterSplitter->setSizes(
        {kSpacerHeight, std::max(0, height() - kSpacerHeight - m_lButtonsHeight), m_lButtonsHeight});
    // n counts hidden and free widgets as well, so h may be less than a shown band ends up with.
    // setSizes spreads the remaining space by relative size, so equal numbers still give equal
    // bands.
    const int h = m_poLabelSplitter->height() / n;
    QList<int> llSizes;
    for (int i = 0; i < n; ++i)
        llSizes << h;
    m_poLabelSplitter->setSizes(llSizes);
    updateChannelBands(false, 0);
}

void QVX_SpreadDisplayChannels::slScrollBarValueChanged(int lValue)
{
    // Besides the scroll bar, the range buttons and the removals end here too. They pass the
    // current start again to have the window applied and the scroll position announced.
    m_lFirstShown = std::max(0, lValue);
    m_lFirstShownLabel = -1;
    m_lLastShownLabel = -1;
    Q_EMIT sigScrollBarYChanged(lValue);
    applyVisibleRange(m_lFirstShown + m_lShownCount);
    // The table is written once the scrolling has paused, since each step restarts the timer.
    // Scaling is enough, as the data itself has not changed.
    m_poTimerScale->start(kTimerMs);
}

void QVX_SpreadDisplayChannels::slAddChToVisualRange()
{
    // Nothing is added when no band is shown, when the last shown one is the splitter's last
    // widget, or when no further label is in use.
    if (m_lLastShownLabel >= m_poLabelSplitter->count() - 1 || m_lLastShownLabel + 1 >= lLabelsInUse
        || m_lLastShownLabel < 0)
        return;
    Q_EMIT sigClearScreen();
    ++m_lShownCount;
    // With 10 labels and 9 shown the maximum is 1. The added band brings the whole list into view,
    // so the scroll bar goes off.
    const bool bWasOne = m_lScrollMax == 1;
    m_lScrollMax = std::max(0, m_lScrollMax - 1);
    // finishAdd compares m_lMaxBands with the widget count to decide whether to scroll, so it
    // follows the user's choice until computeVisualRange derives it from the panel height again.
    m_lMaxBands = std::max(m_lMaxBands, m_lShownCount);
    if (bWasOne)
        Q_EMIT sigSetScrollBarY(false, 0, 0, 0, 0, 0);
    else
        Q_EMIT sigSetScrollBarY(true, 0, m_lScrollMax, m_lShownCount, 1, m_lFirstShown);
    slScrollBarValueChanged(m_lFirstShown);
}

void QVX_SpreadDisplayChannels::slRemoveChFromVisualRange()
{
    // The last band of the range is never taken away.
    if (m_lLastShownLabel <= 0 || m_lShownCount <= 1)
        return;
    Q_EMIT sigClearScreen();
    --m_lShownCount;
    // The band leaves the window but not the display. From 10 of 10 shown the window goes to 9 and
    // the maximum from 0 to 1, so the scroll bar can still reach it.
    ++m_lScrollMax;
    m_lMaxBands = std::min(m_lMaxBands, m_lShownCount);
    Q_EMIT sigSetScrollBarY(true, 0, m_lScrollMax, m_lShownCount, 1, m_lFirstShown);
    slScrollBarValueChanged(m_lFirstShown);
}

void QVX_SpreadDisplayChannels::styleHandle(QWidget* poHandle, bool bEnabled)
{
    // Callers pass on what the splitter returns for an index, and that is null for an index it
    // does not have.
    if (!poHandle)
        return;
    poHandle->setPalette(QPalette(Qt::lightGray));
    poHandle->setAutoFillBackground(true);
    poHandle->setFixedHeight(m_lHandleHeight);
    poHandle->removeEventFilter(this);
    // The filter is what lets eventFilter see the mouse release that ends a drag on this handle.
    poHandle->installEventFilter(this);
    poHandle->setEnabled(bEnabled);
}

void QVX_SpreadDisplayChannels::styleSplitterHandles()
{
    // The handles between bands are disabled while the heights are evened out automatically, and
    // also when the user set their height to 0. The outer handles below stay enabled.
    if (m_poLabelSplitter->count() > 1)
        for (int i = 1; i < m_poLabelSplitter->count(); ++i)
            styleHandle(m_poLabelSplitter->handle(i), !m_bShowMax && m_lHandleHeight != 0);
    for (int i = 1; i < m_poOuterSplitter->count(); ++i)
        styleHandle(m_poOuterSplitter->handle(i), true);
}

bool QVX_SpreadDisplayChannels::eventFilter(QObject* poWatched, QEvent* poEvent)
{
    // The labels and the splitters around them; the handles move with them.
    if ((poEvent->type() == QEvent::Move || poEvent->type() == QEvent::Resize) &&
        !qobject_cast<QSplitterHandle*>(poWatched))
        m_poTimerGeometry->start();
    // A drag is finished on the release of the left button and not on each splitterMoved, so the
    // table is written and the settings change is reported once per drag.
    if (poEvent->type() == QEvent::MouseButtonRelease && qobject_cast<QSplitterHandle*>(poWatched)) {
        auto* poMouse = static_cast<QMouseEvent*>(poEvent);
        if (poMouse->button() == Qt::LeftButton) {
            // Without a move before it, the release was a plain click on the handle and there is
            // nothing to write.
            if (m_bSplitterMoved) {
                updateChannelBands(false, 0);
                // Cleared after the rows are written, so that slSyncBandsToLabels stays out of the
                // way until the table holds the new layout.
                m_bSplitterMoved = false;
                Q_EMIT sigNotifySettingsChanged();
            }
            // The release is consumed here and not passed on to the handle.
            return true;
        }
    }
    return QVX_BaseDisplayChannels::eventFilter(poWatched, poEvent);
}

void QVX_SpreadDisplayChannels::slSplitterMoved()
{
    // While the flag is set the table keeps the rows from before the drag. The screen is cleared,
    // since its traces would no longer match the moving bands.
    m_bSplitterMoved = true;
    Q_EMIT sigClearScreen();
}

void QVX_SpreadDisplayChannels::resizeEvent(QResizeEvent* poEvent)
{
    QVX_BaseDisplayChannels::resizeEvent(poEvent);
    // The number of bands depends on height(), which means little before the panel has been laid
    // out. A resize without the flag leaves the number of bands alone, and the geometry timer then
    // writes the new rows.
    if (m_bLayoutPending) {
        computeVisualRange();
        m_bLayoutPending = false;
    }
}

void QVX_SpreadDisplayChannels::contextMenuEvent(QContextMenuEvent* poEvent)
{
    // The menu lives on the stack while exec() blocks. The action belongs to the panel, because
    // addAction does not take ownership, and it outlives the menu.
    QMenu oMenu(this);
    oMenu.addAction(m_poActAddChannels);
    oMenu.exec(poEvent->globalPos());
    poEvent->accept();
}

void QVX_SpreadDisplayChannels::slUpdateSplitterPos(bool bUpdateSpreadData)
{
    // Only a data update is put off, so that several requests in a row can settle first.
    updateChannelBands(bUpdateSpreadData, bUpdateSpreadData ? kTimerMs : 0);
}

void QVX_SpreadDisplayChannels::slTimerDataUpdate()
{
    updateChannelBands(true, 0);
}

void QVX_SpreadDisplayChannels::slTimerDataScale()
{
    updateChannelBands(false, 0);
}

// --- removal ---

void QVX_SpreadDisplayChannels::announceLockedCursors()
{
    // Run after labels were freed or rebuilt, so that the locks held by the remaining labels are
    // announced again. Labels scrolled out of view are included.
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
                if (po->bIsCursorLocked(e))
                    Q_EMIT sigLockCursor(lDisplayId, po->lGetChannelId(), e);
}

void QVX_SpreadDisplayChannels::shrinkScrollRange(int lRemoved)
{
    // Each removed channel takes one step off the scroll range. A maximum of 3 less 1 leaves 2 and
    // the bar stays; less 3 or more it ends at 0 and the bar goes off.
    m_lScrollMax -= lRemoved;
    if (m_lScrollMax < 1) {
        m_lScrollMax = 0;
        Q_EMIT sigSetScrollBarY(false, 0, 0, 0, 0, 0);
    } else {
        Q_EMIT sigSetScrollBarY(true, 0, m_lScrollMax, m_lShownCount, 1, m_lFirstShown);
    }
}

void QVX_SpreadDisplayChannels::slRemoveChannel(int lChId)
{
    QVX_ChannelLabel* po = poLabelOf(lChId);
    if (!po)
        return;
    // The channel is taken from the label while the label is still in use. The cursor locks are
    // released for the same reason before resetLockState wipes them.
    std::vector<QVX_Channel*> vpo{po->poGetChannel()};
    for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
        if (po->bIsCursorLocked(e))
            Q_EMIT sigUnlockCursor(lDisplayId, lChId, e);
    po->resetLockState();
    // The widget stays in the splitter as a free label that addLabel can use again. The channel's
    // entry in the scale table is not touched, so its scale is there if it returns.
    po->bInUse = false;
    po->hide();
    lLabelsInUse = std::max(0, lLabelsInUse - 1);
    if (m_lSelectedChId == lChId)
        m_lSelectedChId = -1;
    // The vector lives on this stack frame, so a connected slot must use it during the emit and
    // not keep the pointer.
    Q_EMIT sigRemoveChannels(&vpo);
    // Hiding the spacer and buttons puts the panel back in its empty state, which finishAdd looks
    // for at the next add.
    if (lUsedLabelCount() == 0) {
        setButtonsShown(false);
        lLabelsInUse = 0;
    }
    announceLockedCursors();
    shrinkScrollRange(1);
    // The start stays the same, but the window has to be applied again so that the next band moves
    // up into the freed place.
    slScrollBarValueChanged(m_lFirstShown);
}

void QVX_SpreadDisplayChannels::slRemoveAllChannels()
{
    std::vector<QVX_Channel*> vpo;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i) {
        QVX_ChannelLabel* po = poUsedLabelAt(i);
        if (!po)
            continue;
        vpo.push_back(po->poGetChannel());
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                Q_EMIT sigUnlockCursor(lDisplayId, po->lGetChannelId(), e);
        po->resetLockState();
        po->bInUse = false;
        po->hide();
    }
    lLabelsInUse = 0;
    m_lSelectedChId = -1;
    Q_EMIT sigChannelSelected(nullptr);
    Q_EMIT sigRemoveChannels(&vpo);
    setButtonsShown(false);
    announceLockedCursors();
    // With no label left there is no window to apply. The delayed update clears the layouts,
    // reports 0 shown channels and asks for the data to be refreshed.
    m_poTimerData->start(kTimerMs);
}

void QVX_SpreadDisplayChannels::clearChannelLabels()
{
    // Frees the labels without deleting them. restoreKept counts lLabelsInUse up again from the 0
    // set here.
    for (QVX_ChannelLabel* po : vpoLabels) {
        po->bInUse = false;
        po->hide();
    }
    lLabelsInUse = 0;
}

void QVX_SpreadDisplayChannels::restoreKept(const std::vector<KeptState>& vo)
{
    for (const KeptState& k : vo) {
        // clearChannelLabels must have run before this, so that addLabel starts again at position
        // 0 and the kept channels close up in their old order. Otherwise they would be added
        // behind the labels still in use.
        QVX_ChannelLabel* po = addLabel(k.poChannel);
        ++lLabelsInUse;
        // A locked cursor stays on its channel's new label.
        if (k.bLockA)
            po->setLockCursorChecked(CURSOR_A, true);
        if (k.bLockB)
            po->setLockCursorChecked(CURSOR_B, true);
        po->bSelected = k.bSelected;
        if (k.bSelected)
            m_lSelectedChId = k.poChannel->lGetChID();
        // The table is the master here: the label only displays the stored value and unit, and
        // nothing is written back.
        const QVX_SpreadChannelScale s = m_poScales->value(k.poChannel->lGetChID());
        po->setValuePerDivRaw(s.sUnit, s.dValuePerDiv);
    }
}

void QVX_SpreadDisplayChannels::rebuildByMarks(bool bKeepMarked)
{
    std::vector<KeptState> voKept;
    std::vector<QVX_Channel*> vpoRemoved;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i) {
        QVX_ChannelLabel* po = poUsedLabelAt(i);
        if (!po)
            continue;
        // One test serves both commands. With A and C marked and B not, true keeps A and C, and
        // false keeps B.
        if (po->bMarked == bKeepMarked) {
            // The state is copied out before the labels are cleared, because a label may be bound
            // to another channel in the rebuild.
            voKept.push_back({po->poGetChannel(), po->bIsCursorLocked(CURSOR_A),
                              po->bIsCursorLocked(CURSOR_B), po->bSelected});
            continue;
        }
        vpoRemoved.push_back(po->poGetChannel());
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                Q_EMIT sigUnlockCursor(lDisplayId, po->lGetChannelId(), e);
        if (po->bSelected) {
            m_lSelectedChId = -1;
            Q_EMIT sigChannelSelected(nullptr);
        }
    }
    // restoreKept sets the selection again if the selected channel is among the kept ones.
    m_lSelectedChId = -1;
    clearChannelLabels();
    restoreKept(voKept);
    Q_EMIT sigRemoveChannels(&vpoRemoved);
    if (!bKeepMarked && lUsedLabelCount() == 0)
        setButtonsShown(false);
    announceLockedCursors();
    // The scroll range shrinks by the number of channels removed, and the window is then applied
    // to the rebuilt labels from the same start.
    shrinkScrollRange(static_cast<int>(vpoRemoved.size()));
    slScrollBarValueChanged(m_lFirstShown);
}

void QVX_SpreadDisplayChannels::slKeepSelectedChannels()
{
    rebuildByMarks(true);
}

void QVX_SpreadDisplayChannels::slRemoveSelectedChannels()
{
    rebuildByMarks(false);
}

void QVX_SpreadDisplayChannels::removeChannels(std::vector<QVX_Channel*>* pvpoChannels)
{
    if (!pvpoChannels)
        return;
    // Channels are matched by id and not by pointer, and null entries in the caller's list are
    // passed over.
    auto bListed = [pvpoChannels](int lId) {
        return std::any_of(pvpoChannels->begin(), pvpoChannels->end(),
                           [lId](QVX_Channel* po) { return po && po->lGetChID() == lId; });
    };
    std::vector<KeptState> voKept;
    std::vector<QVX_Channel*> vpoRemoved;
    int lBefore = 0;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i) {
        QVX_ChannelLabel* po = poUsedLabelAt(i);
        if (!po)
            continue;
        const int lId = po->lGetChannelId();
        if (!bListed(lId)) {
            voKept.push_back({po->poGetChannel(), po->bIsCursorLocked(CURSOR_A),
                              po->bIsCursorLocked(CURSOR_B), po->bSelected});
            if (!po->bSelected)
                Q_EMIT sigChannelSelected(nullptr);
            continue;
        }
        // Collects only channels that have a label here, so the signal below may carry fewer than
        // the caller listed.
        vpoRemoved.push_back(po->poGetChannel());
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                slLockCursor(e, lId, false);
        Q_EMIT sigChannelSelected(nullptr);
        // Counts the removed bands above the window, by which the start has to move up.
        if (i < m_lFirstShown)
            ++lBefore;
    }
    // When none of the listed channels has a label here, the labels and the scroll range stay as
    // they are.
    if (vpoRemoved.empty())
        return;
    m_lSelectedChId = -1;
    clearChannelLabels();
    // With a start of 5 and two bands removed above it, the start becomes 3 and the same band
    // stays on top. If fewer channels are left than the window holds, it starts at 0.
    m_lFirstShown = static_cast<int>(voKept.size()) < m_lShownCount ? 0 : std::max(0, m_lFirstShown - lBefore);
    restoreKept(voKept);
    Q_EMIT sigRemoveChannels(&vpoRemoved);
    if (lUsedLabelCount() == 0)
        setButtonsShown(false);
    shrinkScrollRange(static_cast<int>(vpoRemoved.size()));
    slScrollBarValueChanged(m_lFirstShown);
}

// --- dialogs ---

void QVX_SpreadDisplayChannels::slAddChannels()
{
    std::vector<QVX_Channel*> vpoChannels;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            vpoChannels.push_back(po->poGetChannel());
    {
        // The chooser works on this vector through the pointer, starting from the channels that
        // already have a label. Its own scope destroys the dialog before the signal goes out.
        QVX_DlgSelectChannel oChooser(&vpoChannels, kChooserFilter, true, tr("Select Channels"), false, nullptr,
                                      nullptr, this);
        oChooser.exec();
    }
    if (!vpoChannels.empty())
        Q_EMIT sigAddChannels(&vpoChannels);
}

void QVX_SpreadDisplayChannels::updateLabelScaleText(QVX_Channel* poChannel)
{
    if (QVX_ChannelLabel* po = poChannel ? poLabelOf(poChannel->lGetChID()) : nullptr) {
        const QVX_SpreadChannelScale s = m_poScales->value(poChannel->lGetChID());
        // Goes from the table to the label only; nothing is written back to the table.
        po->setValuePerDivRaw(s.sUnit, s.dValuePerDiv);
    }
}

void QVX_SpreadDisplayChannels::slSettings(QVX_Channel* poChannel)
{
    if (!poChannel)
        return;
    std::vector<QVX_Channel*> vpoChannels{poChannel};
    // The dialog is given the channel list and the scale table itself. After it is accepted, the
    // labels are read again from the table for the channels the list then holds.
    QVX_DlgSetSpreadScale oDialog(m_sDisplayName, &vpoChannels, m_poScales, this);
    if (oDialog.exec() != QDialog::Accepted)
        return;
    for (QVX_Channel* po : vpoChannels)
        updateLabelScaleText(po);
    if (!vpoChannels.empty())
        Q_EMIT sigSpreadChSettingsChanged(0);
}

// --- scale, offset, order ---

void QVX_SpreadDisplayChannels::setChannelValuePerDiv(int lChId, const QString& sUnit, bool bNotify, double dValue)
{
    // A channel without an entry gets none here. Value and unit are written in one callback, so
    // the entry does not hold a new value with an old unit in between.
    m_poScales->bUpdateExisting(lChId, [&](QVX_SpreadChannelScale& s) {
        s.setValuePerDiv(dValue);
        s.sUnit = sUnit;
    });
    if (bNotify)
        Q_EMIT sigSpreadChSettingsChanged(500);
}

void QVX_SpreadDisplayChannels::slValuePerDivChanged(int lChId, double dValuePerDiv, QString sUnit)
{
    setChannelValuePerDiv(lChId, sUnit, true, dValuePerDiv);
}

void QVX_SpreadDisplayChannels::resetChannelUnit(QVX_Channel* poChannel)
{
    QVX_ChannelLabel* po = poChannel ? poLabelOf(poChannel->lGetChID()) : nullptr;
    if (!po)
        return;
    double v;
    QString sUnit;
    // Takes the same start value for converted channels as finishAdd. Other channels go back to 5
    // V per division.
    if (bYConversionOn(poChannel)) {
        const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
        sUnit = poScaling->sUnit;
        v = po->setValuePerDiv(sUnit, true, poScaling->dToCustomUnit(5000));
    } else {
        sUnit = QStringLiteral("V");
        v = po->setValuePerDiv(sUnit, true, 5);
    }
    // The label's returned value is stored, not the requested one, and this time the change is
    // announced.
    setChannelValuePerDiv(poChannel->lGetChID(), sUnit, true, v);
    po->slUpdate();
}

void QVX_SpreadDisplayChannels::applyScalesToLabels()
{
    // The loop writes to the table through setChannelValuePerDiv, so it runs over a snapshot and
    // not over the table's own entries.
    const QHash<int, QVX_SpreadChannelScale> oScales = m_poScales->snapshot();
    for (auto it = oScales.constBegin(); it != oScales.constEnd(); ++it) {
        QVX_ChannelLabel* po = poLabelOf(it.key());
        // Entries not marked as shown are passed over, as are channels without a label in use.
        if (!po || !it.value().bShown)
            continue;
        const double v = po->setValuePerDiv(it.value().sUnit, false, it.value().dValuePerDiv);
        setChannelValuePerDiv(it.key(), it.value().sUnit, false, v);
    }
}

void QVX_SpreadDisplayChannels::slSetOffsetZeroLine(int lChId, int lOffset)
{
    m_poScales->update(lChId, [lOffset](QVX_SpreadChannelScale& s) {
        // lOffset is a command and not a distance: 0 resets, 1 goes up and -1 goes down by the
        // entry's own step. An offset of 10 with an upward step of 2.5 becomes 12.5. Other values
        // leave it unchanged.
        if (lOffset == 0)
            s.dZeroLineOffset = 0;
        else if (lOffset == 1)
            s.dZeroLineOffset += s.dOffsetStepUp;
        else if (lOffset == -1)
            s.dZeroLineOffset -= s.dOffsetStepDown;
    });
    updateChannelBands(true, kTimerMs);
}

void QVX_SpreadDisplayChannels::slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter)
{
    if (lChId == lMoveToChId)
        return;
    const int i = lPositionOf(lChId);
    const int j = lPositionOf(lMoveToChId);
    if (i < 0 || j < 0)
        return;
    QVX_ChannelLabel* po = poUsedLabelAt(i);
    po->setMapValue(kLastBand, false);
    // insertWidget takes a widget that is already in the splitter out first, so targets behind it
    // move up by one. From 1 to before 4 the index is 3, and to after 4 it is 4. From 4 to before
    // 1 it is 1, and to after 1 it is 2.
    m_poLabelSplitter->insertWidget(j - (i < j ? 1 : 0) + (bInsertAfter ? 1 : 0), po);
    for (int k = 0; k < m_poLabelSplitter->count(); ++k)
        if (QVX_ChannelLabel* poLabel = poUsedLabelAt(k))
            poLabel->setMapValue(kLastBand, k == m_lLastShownLabel);
    updateChannelBands(false, 0);
    // The request settings are optional. When present, they repeat the move so that their channel
    // order follows the labels.
    if (m_poRequest)
        m_poRequest->vMoveChannelId(lChId, lMoveToChId, bInsertAfter);
    Q_EMIT sigNotifySettingsChanged();
}

// --- selection and cursor locks ---

void QVX_SpreadDisplayChannels::slLabelClicked(int lChId)
{
    QVX_ChannelLabel* poClicked = poLabelOf(lChId);
    if (!poClicked)
        return;
    // A click on the selected channel deselects it. With 7 selected, a click on 7 gives -1 and a
    // click on 9 gives 9.
    m_lSelectedChId = m_lSelectedChId == lChId ? -1 : lChId;
    const bool bSelected = m_lSelectedChId >= 0;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (po != poClicked && po->bSelected) {
                po->bSelected = false;
                po->update();
            }
    poClicked->bSelected = bSelected;
    Q_EMIT sigChannelSelected(bSelected ? poClicked->poGetChannel() : nullptr);
    // Two overloads of one signal: the bool reports whether anything is selected, and the int
    // below names the channel and is sent only when one is.
    Q_EMIT sigChSelected(bSelected);
    if (bSelected)
        Q_EMIT sigChSelected(lChId);
    Q_EMIT sigSetChToFront(lChId);
    poClicked->update();
    update();
}

QVX_Channel* QVX_SpreadDisplayChannels::getSelectedChannel()
{
    // A selected channel whose band is scrolled out of view is not reported. getLockedChannel does
    // find such channels.
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (!po->isHidden() && po->bSelected)
                return po->poGetChannel();
    return nullptr;
}

void QVX_SpreadDisplayChannels::selectChannel(QVX_Channel* poChannel)
{
    if (!poChannel || !poLabelOf(poChannel->lGetChID()))
        return;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (!po->bSelected) {
                slLabelClicked(poChannel->lGetChID());
                return;
            }
}

void QVX_SpreadDisplayChannels::slLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState)
{
    // A cursor is locked to one channel at a time, so setting a lock first takes it off the other
    // labels. Releasing one leaves the others alone.
    if (bState)
        for (int i = 0; i < m_poLabelSplitter->count(); ++i)
            if (QVX_ChannelLabel* po = poUsedLabelAt(i))
                if (po->lGetChannelId() != lChId && po->bIsCursorLocked(eCursor))
                    po->setLockCursorChecked(eCursor, false);
    vAnnounceCursorLock(eCursor, lChId, bState);
}

QVX_Channel* QVX_SpreadDisplayChannels::getLockedChannel(DISPLAY_CURSOR eCursor)
{
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (po->bIsCursorLocked(eCursor))
                return po->poGetChannel();
    return nullptr;
}

void QVX_SpreadDisplayChannels::setChannelCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bLocked)
{
    if (QVX_ChannelLabel* po = poLabelOf(lChId))
        po->setLockCursorChecked(eCursor, bLocked);
}

// --- names, fonts, states ---

QStringList QVX_SpreadDisplayChannels::getChannelNames()
{
    QStringList ls;
    // Names of the bands in view only, while getAllChannelNames also gives those scrolled away.
    // The stored setup uses the full list.
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (!po->isHidden() && po->poGetChannel())
                ls << po->poGetChannel()->sGetName();
    return ls;
}

QStringList QVX_SpreadDisplayChannels::getAllChannelNames()
{
    QStringList ls;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (po->poGetChannel())
                ls << po->poGetChannel()->sGetName();
    return ls;
}

QStringList QVX_SpreadDisplayChannels::getShownLabelTexts()
{
    QStringList ls;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (QVX_ChannelLabel* po = poUsedLabelAt(i))
            if (!po->isHidden())
                ls << po->sGetText();
    return ls;
}

void QVX_SpreadDisplayChannels::setLabelFontSize(int lPointSize)
{
    // Stored for labels created later and for voBandRowsFromLabels, where a larger font leaves
    // less plot height: from 9 to 12 the range shrinks by 3.
    m_lLabelFontSize = lPointSize;
    for (int i = 0; i < m_poLabelSplitter->count(); ++i)
        if (auto* po = qobject_cast<QVX_ChannelLabel*>(m_poLabelSplitter->widget(i)))
            po->setFontPointSize(lPointSize);
}

void QVX_SpreadDisplayChannels::restoreLabelSplitterState(const QByteArray& oState, int lWidgetCount)
{
    // The count comes from a file: no more placeholders than a display can
    // have channels.
    constexpr int kMaxLabelWidgets = 1280;
    lWidgetCount = std::min(lWidgetCount, kMaxLabelWidgets);
    // restoreState assigns the saved sizes by index, so there must be as many widgets as were
    // saved. Hidden placeholders make up the number, and addLabel later puts labels in their
    // place. A negative count adds none.
    while (m_poLabelSplitter->count() < lWidgetCount) {
        auto* po = new QWidget(m_poLabelSplitter);
        po->hide();
        m_poLabelSplitter->addWidget(po);
    }
    m_poLabelSplitter->restoreState(oState);
    // Keeps finishAdd from evening out the restored heights when the first channel arrives.
    m_bEqualizePending = false;
}

void QVX_SpreadDisplayChannels::restoreOuterSplitterState(const QByteArray& oState)
{
    // The result is not looked at: restoreState leaves the splitter as it was if it cannot read
    // the data, and the pending equalizing is dropped either way.
    m_poOuterSplitter->restoreState(oState);
    m_bEqualizePending = false;
}
