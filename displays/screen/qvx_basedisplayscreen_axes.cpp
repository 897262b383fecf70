// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the display plot: Y-scale layout, grid and ticks, the tick
// texts with their thinning, clock and stream time texts, the zero line and
// the output picture.
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devicechannel.h"
#include "displays/qvx_displaydata.h"
#include "displays/screen/qvx_gridline.h"

namespace {

// Highest precision vWidenAlikeXLabels tries. It bounds that search: two ticks with equal values
// would never read differently, however many digits they got.
constexpr int kMaxLabelPrecision = 10;

}  // namespace

// Builds the text value for one X tick from its time in microseconds. Several channels may bring
// their own time unit, but the axis has room for one, so the first entry of m_vpoXScalings
// decides. With an empty list the label stays in microseconds.
QVX_UnitValue QVX_BaseDisplayScreen::oXLabel(double dValue, int lPrecision) const
{
    if (!m_vpoXScalings.isEmpty()) {
        const ChannelUnitScaling* poScaling = m_vpoXScalings.first();
        return QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, poScaling->sTimeUnit, lPrecision,
                             poScaling->dToCustomUnitX(dValue));
    }
    return QVX_UnitValue(QVX_UnitValue::UNIT_US, lPrecision, dValue);
}

// Gives more digits to X labels whose display texts are equal, and leaves unique labels at their
// short form. fnLabel gets a label index and a precision and must rebuild the label for that same
// tick, so indexes have to match m_voXLabels.
void QVX_BaseDisplayScreen::vWidenAlikeXLabels(const std::function<QVX_UnitValue(int, int)>& fnLabel)
{
    // The groups are collected completely before any label is replaced, so relabelling one group
    // cannot disturb the membership of another.
    QHash<QString, QVector<int>> oGroups;
    for (int i = 0; i < m_voXLabels.size(); ++i)
        oGroups[m_voXLabels[i].sGetDisplayText()].append(i);
    for (auto it = oGroups.cbegin(); it != oGroups.cend(); ++it) {
        const QVector<int>& vlGroup = it.value();
        if (vlGroup.size() < 2)
            continue;
        // The caller made its labels with precision 3, so the search starts at 4. If no precision
        // separates the group, its labels keep the last one tried.
        for (int lPrec = 4; lPrec <= kMaxLabelPrecision; ++lPrec) {
            QStringList lsTexts;
            for (int lIdx : vlGroup) {
                QVX_UnitValue oLabel = fnLabel(lIdx, lPrec);
                // fnLabel returns a fresh label without a position, so the place of the old one is
                // carried over before it is replaced.
                oLabel.lLabelPosX = m_voXLabels[lIdx].lLabelPosX;
                oLabel.lLabelPosY = m_voXLabels[lIdx].lLabelPosY;
                m_voXLabels[lIdx] = oLabel;
                lsTexts.append(oLabel.sGetDisplayText());
            }
            // The precision is enough when no text was dropped as a duplicate. For example, three
            // labels that leave two different texts go round again, and three different texts end
            // the search.
            lsTexts.removeDuplicates();
            if (lsTexts.size() == vlGroup.size())
                break;
        }
    }
}

// Wraps a value as a Y label with precision 3. A null poScaling means the base scale in
// millivolts; otherwise dValue must already be converted to the custom unit, since no conversion
// happens here.
QVX_UnitValue QVX_BaseDisplayScreen::oYLabel(const ChannelUnitScaling* poScaling,
                                             double dValue) const
{
    if (!poScaling)
        return QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dValue);
    QVX_UnitValue oLabel(QVX_UnitValue::UNIT_CUSTOM, poScaling->sUnit, 3, dValue);
    if (!poScaling->bAutoUnitPrefix)
        oLabel.bScaled = false;
    return oLabel;
}

// A converted value next to a much larger neighbour is rounding noise of
// the conversion: it reads as exactly 0.
static double dCleanCustomValue(double dValue, const QVector<QVX_UnitValue>& voList)
{
    // The neighbour is the label appended last for the same scale, that is the division below.
    // After 0.2, a value of 1e-17 gives 1e-8, which is less than 0.2, and becomes 0. On a really
    // tiny scale, 1e-10 after 2e-10 gives 0.1 and is kept. The first label of a scale has no
    // neighbour and passes unchanged.
    if (dValue != 0.0 && !voList.isEmpty() && std::fabs(dValue) < 1e-9 &&
        std::fabs(dValue * 1e9) < std::fabs(voList.last().dBaseValue))
        return 0.0;
    return dValue;
}

// Reserves the strip under the plot for the X texts: font size plus 12 pixels. With a height of
// 400 and 10 points the plot gets 378. The plot height has to follow the font here, since the
// strip depends on it.
void QVX_BaseDisplayScreen::setAxisFontSize(int lPoints)
{
    m_lAxisFontSize = lPoints;
    m_lPlotHeight = height() - lPoints - 12;
    refreshSoon();
}

void QVX_BaseDisplayScreen::setYScaleWidth(int lWidth)
{
    // A negative width would push the plot to the left and widen it in vPlaceYScaleBands, so it
    // counts as 0.
    m_lYScaleWidth = std::max(0, lWidth);
    // The refresh lays the plot out again (renderBackground) once the
    // screen has been sized; before that the first resize does.
    refreshSoon();
}

// Appends one scaling to the stamp, both its address and its contents. The address notices that
// another object is in use, the contents notice an object edited in place.
static void vAppendScaling(QByteArray& abyStamp, const ChannelUnitScaling* poScaling)
{
    const quintptr uPtr = reinterpret_cast<quintptr>(poScaling);
    abyStamp.append(reinterpret_cast<const char*>(&uPtr), sizeof(uPtr));
    // A null scaling still leaves its pointer bytes in the stamp, so a channel that gains or loses
    // its scaling changes the stamp.
    if (!poScaling)
        return;
    // The numbers go in as raw bytes, so the smallest change counts, with no rounding through
    // text.
    const double adValues[] = {poScaling->dTimeMaxBase,   poScaling->dTimeMinBase, poScaling->dTimeMaxCustom,
                               poScaling->dTimeMinCustom, poScaling->dAmplMaxBase, poScaling->dAmplMinBase,
                               poScaling->dAmplMaxCustom, poScaling->dAmplMinCustom};
    abyStamp.append(reinterpret_cast<const char*>(adValues), sizeof(adValues));
    // Packs the three flags into one byte: time unit valid is bit 0, unit valid bit 1, automatic
    // prefix bit 2. A valid unit with automatic prefix and no time unit gives 6.
    abyStamp.append(char(poScaling->bTimeUnitValid) | char(poScaling->bUnitValid) << 1 |
                    char(poScaling->bAutoUnitPrefix) << 2);
    // The closing zero byte keeps the two texts apart; without it "a" and "bc" would give the same
    // bytes as "ab" and "c".
    abyStamp.append(poScaling->sTimeUnit.toUtf8()).append('\0');
    abyStamp.append(poScaling->sUnit.toUtf8()).append('\0');
}

// Fingerprint of the channel scalings that setupScales reads, visited in the same order: device
// channels, then AI channels. Two equal stamps mean the same scaling objects with the same
// contents. It holds memory addresses, so it is meaningful only within the running program.
// Without a request it is empty.
QByteArray QVX_BaseDisplayScreen::abyScalingStamp() const
{
    QByteArray abyStamp;
    if (!m_poRequest)
        return abyStamp;
    for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumDeviceChannels()); ++i) {
        QVX_Channel* poCh = m_poRequest->poGetDeviceChannel(i);
        vAppendScaling(abyStamp, poCh ? poCh->poGetUnitScaling() : nullptr);
    }
    for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumAIChannels()); ++i) {
        QVX_Channel* poCh = m_poRequest->poGetAIChannel(i, true);
        vAppendScaling(abyStamp, poCh ? poCh->poGetUnitScaling() : nullptr);
    }
    return abyStamp;
}

// Rebuilds the list of scales from the channels, then lays out the plot around them. The order
// matters: lResetPlotForScales first gives the plot the full width, then the number of extra
// scales is fixed, and vPlaceYScaleBands takes their bands off that width. It must run before
// drawGridAndTicks, which reads the lists and counts set here.
void QVX_BaseDisplayScreen::setupScales()
{
    m_vpoXScalings.clear();
    m_vpoYScalings.clear();
    // Becomes true as soon as one channel has no valid custom unit; that channel then needs the
    // base scale beside the custom ones.
    m_bBaseScaleShown = false;
    if (m_poRequest) {
        for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumDeviceChannels()); ++i) {
            QVX_Channel* poCh = m_poRequest->poGetDeviceChannel(i);
            ChannelUnitScaling* poScaling = poCh ? poCh->poGetUnitScaling() : nullptr;
            if (poScaling && poScaling->bUnitValid)
                vAddScalingOnce(m_vpoYScalings, poScaling);
            else
                m_bBaseScaleShown = true;
        }
        const int lNum = static_cast<int>(m_poRequest->dwGetNumAIChannels());
        for (int i = 0; i < lNum; ++i) {
            QVX_Channel* poCh = m_poRequest->poGetAIChannel(i, true);
            ChannelUnitScaling* poScaling = poCh ? poCh->poGetUnitScaling() : nullptr;
            if (poScaling && poScaling->bUnitValid)
                vAddScalingOnce(m_vpoYScalings, poScaling);
            else
                m_bBaseScaleShown = true;
            // The time unit is checked apart from the amplitude unit, so a channel can sit on the
            // base Y scale and still bring a custom time axis.
            if (poScaling && poScaling->bTimeUnitValid)
                vAddScalingOnce(m_vpoXScalings, poScaling);
        }
    }
    const int lOldWidth = lResetPlotForScales();

    // One scale sits directly at the plot and the rest are extra ones. Two custom units plus the
    // base scale give three label lists and two extra scales. Two custom units alone give two
    // lists and one extra scale, because the first custom unit takes the inner place. No custom
    // unit gives one list and no extra scale.
    const int t = m_vpoYScalings.size();
    int lLists = m_vvoYLabels.size();
    // A hidden Y scale takes no bands; the label lists keep the size they had.
    if (m_bYScaleHidden) {
        m_lNumExtraYScales = 0;
    } else {
        if (t == 0 || m_bBaseScaleShown) {
            m_lNumExtraYScales = t;
            lLists = t + 1;
        } else {
            m_lNumExtraYScales = t - 1;
            lLists = t;
        }
        m_vvoYLabels.resize(lLists);
    }
    vPlaceYScaleBands(lOldWidth);
}

// Compares by value, not by address, so channels with equal scalings share one axis. The list
// keeps the pointer of the first such channel and does not own it, which is why setupScales fills
// the lists anew each time.
void QVX_BaseDisplayScreen::vAddScalingOnce(QVector<ChannelUnitScaling*>& vpoList, ChannelUnitScaling* poScaling)
{
    for (const ChannelUnitScaling* poKnown : vpoList)
        if (*poKnown == *poScaling)
            return;
    vpoList.append(poScaling);
}

// Puts the plot back to its state without scale bands and returns the previous width, so that
// vPlaceYScaleBands can tell whether the layout really changed. Left starts at 1 because column 0
// belongs to the frame.
int QVX_BaseDisplayScreen::lResetPlotForScales()
{
    ensureDefaultUnitScaling();
    m_lPlotLeft = 1;
    const int lOldWidth = m_lPlotWidth;
    // While a picture is rendered the width was set by renderOutputScaled and must not fall back
    // to that of the widget.
    if (!m_bGeometryFrozen)
        m_lPlotWidth = width();
    return lOldWidth;
}

void QVX_BaseDisplayScreen::vPlaceYScaleBands(int lOldWidth)
{
    // Colours repeat after three scales. The list only grows here and existing entries stay, so a
    // scale index keeps its colour when scales come and go.
    static const Qt::GlobalColor aeCycle[3] = {Qt::yellow, Qt::red, Qt::cyan};
    while (m_voYScaleColors.size() < m_vvoYLabels.size())
        m_voYScaleColors.append(QColor(aeCycle[m_voYScaleColors.size() % 3]));
    // Index 0 is the innermost scale and -1 means no selection. A selection beyond the remaining
    // scales moves to the outermost one, otherwise the drawing code would darken every scale.
    if (m_lSelectedYScale != -1 && m_lSelectedYScale > m_lNumExtraYScales)
        m_lSelectedYScale = m_lNumExtraYScales;
    // As soon as there is one extra scale, the innermost one also moves out of the plot into a
    // band, hence the plus 1. With two extra scales and a band of 50, a width of 800 becomes 650
    // and left goes from 1 to 151.
    if (m_lNumExtraYScales > 0) {
        const int lBand = (m_lNumExtraYScales + 1) * lYScaleBand();
        m_lPlotWidth -= lBand;
        m_lPlotLeft += lBand;
    }
    // A frozen geometry belongs to a picture in progress, whose temporary size must not be
    // announced as a new screen size.
    if (m_lPlotWidth != lOldWidth && !m_bGeometryFrozen)
        Q_EMIT sigScreenResized(m_lPlotLeft, m_lPlotTop, m_lPlotWidth, m_lPlotHeight);
}

// Tells which Y scale lies under a widget column, with 0 for the innermost, the same numbering as
// m_lSelectedYScale.
int QVX_BaseDisplayScreen::yScaleIndexAt(int lX) const
{
    if (m_lNumExtraYScales == 0)
        return 0;
    // One band per scale, the innermost included, left of plot left; the
    // band count and the 1-pixel frame column are taken into account so
    // that every column of a band gives that band's index.
    const int n = m_lNumExtraYScales + 1;
    const int b = (m_lPlotLeft - 1) / n;
    // With fewer columns than scales the band width rounds to 0, which would divide by zero below.
    if (b <= 0)
        return 0;
    // With left 151 and three scales a band is 50 wide. Columns 1 to 50 give index 2, columns 101
    // to 150 give index 0. Column 151, already in the plot, would give -1 and is held at 0.
    return qBound(0, n - (lX - 1) / b - 1, n - 1);
}

void QVX_BaseDisplayScreen::getXTicks(QVector<int32_t>& vlMajor, QVector<int32_t>& vlMinor, QVector<double>& vdValues)
{
    m_oArea.getTicksX(m_lPlotLeft, m_lPlotWidth, vlMajor, vlMinor, vdValues, false);
}

// Draws grid, ticks and scale lines, and at the same time fills m_voXLabels and m_vvoYLabels with
// values and positions. The text methods only read these lists, so this has to run before
// drawXAxisLabels, drawYScaleTexts and drawStreamTimeTexts, and after setupScales.
void QVX_BaseDisplayScreen::drawGridAndTicks(QPainter* poPainter)
{
    const int lBottom = m_lPlotTop + m_lPlotHeight - 1;
    const int lRight = m_lPlotLeft + m_lPlotWidth - 1;
    const int lBand = lYScaleBand();
    QPen oPen = poPainter->pen();
    oPen.setWidthF(dOutputPenWidth(m_lGridLineWidth));
    QVector<int32_t> vlMajor;
    QVector<int32_t> vlMinor;
    QVector<double> vdValues;
    getXTicks(vlMajor, vlMinor, vdValues);
    // The division count is a divisor several times below, so it is at least 1.
    const int lYDiv = std::max(1, m_oArea.lYDiv);

    if (m_bShowSmallGrid && !m_bOutputMode) {
        oPen.setColor(m_oColSmallGrid);
        poPainter->setPen(oPen);
        for (int32_t x : vlMinor)
            QVX_GridLine::vDraw(poPainter, x, m_lPlotTop, x, m_lPlotHeight);
        const int lSpan = lBottom - m_lPlotTop;
        // Splits each division into five steps. With bottom 400, a span of 400 and ten divisions,
        // the first division gives the rows 400, 392, 384, 376 and 368. The first row of each
        // falls on a main line, which is drawn later and so lies on top.
        for (int i = 0; i < lYDiv; ++i) {
            const int y0 = i * lSpan / lYDiv;
            const int y1 = (i + 1) * lSpan / lYDiv;
            for (int j = 0; j < 5; ++j) {
                const int y = static_cast<int>((lBottom - y0) + j * (y0 - y1) / 5.0);
                QVX_GridLine::vDraw(poPainter, m_lPlotLeft, y, lRight, y);
            }
        }
    }

    m_voXLabels.clear();
    const QColor oGridColor = m_bOutputMode ? QColor(Qt::black) : m_oColGrid;
    oPen.setColor(oGridColor);
    poPainter->setPen(oPen);
    // Positions and values come as two lists; the shorter one sets the count so that neither is
    // read past its end.
    const int lTicks = std::min(vlMajor.size(), vdValues.size());
    for (int i = 0; i < lTicks; ++i) {
        const int x = vlMajor[i];
        if (m_bShowGrid) {
            QVX_GridLine::vDraw(poPainter, x, m_lPlotTop, x, m_lPlotHeight);
        } else {
            // Without a grid nothing else marks the left edge of the plot, so with outside scales
            // the first tick also draws that line.
            if (i == 0 && m_lNumExtraYScales > 0)
                QVX_GridLine::vDraw(poPainter, m_lPlotLeft, m_lPlotTop, m_lPlotLeft, m_lPlotHeight);
            QVX_GridLine::vDraw(poPainter, x, m_lPlotHeight, x, m_lPlotHeight - 5);
        }
        QVX_UnitValue oLabel = oXLabel(vdValues[i], 3);
        // Starts the text 10 pixels left of its tick. The base line lies the font size plus 4
        // below the plot, inside the strip that setAxisFontSize reserved.
        oLabel.lLabelPosX = x - 10;
        oLabel.lLabelPosY = lBottom + m_lAxisFontSize + 4;
        m_voXLabels.append(oLabel);
    }

    // Labels that read alike get more digits, up to the limit.
    vWidenAlikeXLabels([&](int i, int lPrec) { return oXLabel(vdValues[i], lPrec); });

    // Colour of extra scale k, counted from 1, so its entry in the list is k - 1. If another scale
    // is selected, this one drops to a quarter of its brightness. Output pictures are plain black
    // and show no selection.
    auto oScaleColor = [this](int k) {
        if (m_bOutputMode)
            return QColor(Qt::black);
        QColor oColor = m_voYScaleColors.value(k - 1, QColor(Qt::yellow));
        if (m_lSelectedYScale != -1 && m_lSelectedYScale != k)
            oColor = oColor.darker(400);
        return oColor;
    };
    for (int k = 1; k <= m_lNumExtraYScales; ++k) {
        oPen.setColor(oScaleColor(k));
        poPainter->setPen(oPen);
        const int xk = m_lPlotLeft - k * lBand;
        QVX_GridLine::vDraw(poPainter, xk, m_lPlotTop, xk, m_lPlotHeight);
    }

    // The lists are emptied but not removed, because their number was set by setupScales and says
    // which scales exist.
    for (QVector<QVX_UnitValue>& voList : m_vvoYLabels)
        voList.clear();
    // List 0 is written below without a further check, so it has to exist even if setupScales
    // created none.
    if (m_vvoYLabels.isEmpty())
        m_vvoYLabels.resize(1);
    const ChannelUnitScaling* poFirst = m_vpoYScalings.isEmpty() ? nullptr : m_vpoYScalings.first();
    for (int i = 0; i <= lYDiv; ++i) {
        const int y = lBottom - (i * (lBottom - m_lPlotTop)) / lYDiv;
        const double v = (m_oArea.dYMax - m_oArea.dYMin) * i / lYDiv + m_oArea.dYMin;
        oPen.setColor(oGridColor);
        poPainter->setPen(oPen);
        if (m_bShowGrid)
            QVX_GridLine::vDraw(poPainter, m_lPlotLeft, y, lRight, y);
        else if (i == 0)
            QVX_GridLine::vDraw(poPainter, m_lPlotLeft, y, lRight, y);
        else
            QVX_GridLine::vDraw(poPainter, m_lPlotLeft, y, m_lPlotLeft + 5, y);

        // A single scale has its texts inside the plot, just right of the left edge and above the
        // line. These are ordinary coordinates, unlike those for several scales below.
        if (m_lNumExtraYScales == 0) {
            QVX_UnitValue oLabel = poFirst
                ? oYLabel(poFirst, dCleanCustomValue(poFirst->dToCustomUnit(v), m_vvoYLabels[0]))
                : oYLabel(nullptr, v);
            oLabel.lLabelPosX = m_lPlotLeft + 7;
            oLabel.lLabelPosY = y - 2;
            m_vvoYLabels[0].append(oLabel);
            continue;
        }
        for (int k = 1; k <= m_lNumExtraYScales; ++k) {
            oPen.setColor(oScaleColor(k));
            poPainter->setPen(oPen);
            const int xk = m_lPlotLeft - k * lBand;
            QVX_GridLine::vDraw(poPainter, xk, y, xk + 5, y);
        }
        if (m_bBaseScaleShown) {
            QVX_UnitValue oLabel = oYLabel(nullptr, v);
            // These coordinates are for a painter turned by -90 degrees, as drawYScaleTexts sets
            // it up: x runs up the screen and y to the right. With y = 200 and left = 151 the
            // label is stored at -205, 146, which appears at column 146, row 205.
            oLabel.lLabelPosX = -5 - y;
            oLabel.lLabelPosY = m_lPlotLeft - 5;
            m_vvoYLabels[0].append(oLabel);
        }
        for (int j = 0; j < m_vpoYScalings.size(); ++j) {
            // If the base scale is shown it owns list 0 and the custom scales move up by one.
            // drawYScaleTexts and the scale legend rely on the same numbering.
            const int m = j + (m_bBaseScaleShown ? 1 : 0);
            if (m >= m_vvoYLabels.size())
                break;
            const ChannelUnitScaling* poScaling = m_vpoYScalings[j];
            QVX_UnitValue oLabel =
                oYLabel(poScaling, dCleanCustomValue(poScaling->dToCustomUnit(v), m_vvoYLabels[m]));
            oLabel.lLabelPosX = -5 - y;
            oLabel.lLabelPosY = m_lPlotLeft - 5 - lBand * m;
            m_vvoYLabels[m].append(oLabel);
        }
    }
}

// Returns the middle index and every lStep-th one on both sides of it, so the middle label
// survives any thinning. Both limits are exclusive: middle 5, step 2, limits 0 and 10 give 5, 3,
// 1, 7, 9. The result is not sorted. A middle outside the limits gives an empty list.
QVector<int> QVX_BaseDisplayScreen::thinnedIndexes(int lMiddle, int lStep, int lLow, int lHigh)
{
    QVector<int> vlIdx;
    if (lMiddle <= lLow || lMiddle >= lHigh)
        return vlIdx;
    vlIdx.append(lMiddle);
    // A step of 0 or less would keep the loops below from ending, so just the middle remains.
    if (lStep < 1)
        return vlIdx;
    for (int i = lMiddle - lStep; i > lLow; i -= lStep)
        vlIdx.append(i);
    for (int i = lMiddle + lStep; i < lHigh; i += lStep)
        vlIdx.append(i);
    return vlIdx;
}

// Writes the Y texts from the lists filled by drawGridAndTicks, thinned so that they do not run
// into each other. The distance is tested between the middle label and those below it, and the
// step found applies to the whole scale, whose divisions are evenly spaced.
void QVX_BaseDisplayScreen::drawYScaleTexts(QPainter* poPainter)
{
    poPainter->save();
    QFont oFont = poPainter->font();
    // Qt does not accept a point size of 0 or less.
    oFont.setPointSize(std::max(1, m_lAxisFontSize));
    poPainter->setFont(oFont);
    const QFontMetrics oMetrics(oFont);
    const int lDiv = m_oArea.lYDiv;

    if (m_lNumExtraYScales == 0) {
        poPainter->setPen(m_bOutputMode ? QColor(Qt::black) : m_oColYAxisText);
        const QVector<QVX_UnitValue>& voList = m_vvoYLabels.value(0);
        const int m = lDiv / 2;
        if (m < voList.size()) {
            // Starts with the widest step and takes the first one that leaves enough room. With 20
            // pixels per division and a font height of 16 more than 26 pixels are needed, so the
            // step is 2. If none fits with 10 divisions, step 5 reaches just the excluded ends and
            // the middle text stands alone.
            int s = m;
            for (int k = 1; k < m; ++k) {
                if (voList[m - k].lLabelPosY - voList[m].lLabelPosY > oMetrics.height() + 10) {
                    s = k;
                    break;
                }
            }
            // With one division the middle is index 0, which lies on the exclusive lower limit and
            // would give no text, so it is passed directly.
            const QVector<int> vlIdx =
                lDiv < 2 ? QVector<int>{m} : thinnedIndexes(m, s, 0, lDiv);
            for (int i : vlIdx)
                if (i < voList.size())
                    poPainter->drawText(QPoint(voList[i].lLabelPosX, voList[i].lLabelPosY),
                                        voList[i].sGetDisplayText());
        }
    } else {
        // Turns the painter so that the texts run upwards; the positions were stored for exactly
        // this rotation.
        poPainter->rotate(-90);
        for (int i = 0; i <= m_lNumExtraYScales && i < m_vvoYLabels.size(); ++i) {
            const QVector<QVX_UnitValue>& voList = m_vvoYLabels[i];
            if (voList.isEmpty())
                continue;
            // List 0 is the innermost scale and has a fixed green; the others take the colour of
            // their axis line, shifted by one as in drawGridAndTicks.
            QColor oColor = m_bOutputMode ? QColor(Qt::black)
                            : (i == 0 ? QColor(Qt::green) : m_voYScaleColors.value(i - 1));
            if (!m_bOutputMode && m_lSelectedYScale != -1 && m_lSelectedYScale != i)
                oColor = oColor.darker(400);
            poPainter->setPen(oColor);
            const int m = lDiv / 2;
            if (m >= voList.size())
                continue;
            int s = m;
            for (int k = 1; k < m; ++k) {
                // In the turned system a lower label has the smaller x, and the text length counts
                // rather than its height. Texts 40 wide at divisions of 30 need more than 55, so
                // step 1 fails and step 2, with 60, fits.
                const QVX_UnitValue& oLow = voList[m - k];
                if (oLow.lLabelPosX + oMetrics.horizontalAdvance(oLow.sGetDisplayText()) + 15 <
                    voList[m].lLabelPosX) {
                    s = k;
                    break;
                }
            }
            const QVector<int> vlIdx =
                lDiv < 2 ? QVector<int>{m} : thinnedIndexes(m, s, 0, lDiv);
            for (int lIdx : vlIdx)
                if (lIdx < voList.size())
                    poPainter->drawText(QPoint(voList[lIdx].lLabelPosX, voList[lIdx].lLabelPosY),
                                        voList[lIdx].sGetDisplayText());
        }
        poPainter->rotate(90);
    }
    poPainter->restore();
}

// Writes the X texts in three steps: build all texts, thin them by their real widths, then fit the
// last ones into the picture. The texts must come first because clock times are wider than plain
// values and so need a larger step.
void QVX_BaseDisplayScreen::drawXAxisLabels(QPainter* poPainter)
{
    if (m_voXLabels.isEmpty())
        return;
    poPainter->save();
    QFont oFont = poPainter->font();
    oFont.setPointSize(std::max(1, m_lAxisFontSize));
    poPainter->setFont(oFont);
    const QFontMetrics oMetrics(oFont);
    poPainter->setPen(m_bOutputMode ? QColor(Qt::black) : m_oColXAxisText);
    // Clock times need both a valid start time and a reference channel; otherwise the labels show
    // the time value itself.
    const bool bClock =
        m_oXStartDateTime.isValid() && m_poRequest && m_poRequest->poGetReferenceChannel();
    QStringList lsTexts;
    for (const QVX_UnitValue& oLabel : m_voXLabels)
        lsTexts.append(bClock ? timeAxisText(m_oXStartDateTime, oLabel) : oLabel.sGetDisplayText());
    const QVector<int> vlIdx = vlThinnedXLabels(lsTexts, oMetrics);
    // The x position comes from the fitted box, which may have been moved left, and the row from
    // the label.
    for (const auto& oBox : voFitXLabels(vlIdx, lsTexts, oMetrics, lPictureWidth(poPainter)))
        poPainter->drawText(QPoint(oBox.second.left(), m_voXLabels[oBox.first].lLabelPosY),
                            lsTexts[oBox.first]);
    poPainter->restore();
}

// Chooses the label indexes that have room beside each other. lsTexts must run parallel to
// m_voXLabels, one text per label, since both are read with the same index.
QVector<int> QVX_BaseDisplayScreen::vlThinnedXLabels(const QStringList& lsTexts, const QFontMetrics& oMetrics) const
{
    QVector<int> vl;
    const int lCount = m_voXLabels.size();
    if (lCount == 0)
        return vl;
    const int m = lCount / 2;
    // Measures leftwards from the middle label until a text ends more than kXLabelGap before it.
    // If none does, the step stays at half the count: nine labels then leave 4, 0 and 8.
    int s = m;
    for (int k = 1; k < m; ++k) {
        if (m_voXLabels[m - k].lLabelPosX + oMetrics.horizontalAdvance(lsTexts[m - k]) + kXLabelGap <
            m_voXLabels[m].lLabelPosX) {
            s = k;
            break;
        }
    }
    // The limits -1 and lCount are exclusive, so here the outermost labels can stay, unlike on the
    // Y scale. Labels that would start at or left of the picture edge are left out.
    for (int i : lCount == 1 ? QVector<int>{0} : thinnedIndexes(m, s, -1, lCount))
        if (m_voXLabels[i].lLabelPosX > 0)
            vl.append(i);
    return vl;
}

// Variant without a painter: it measures the plain display texts in the widget's own font. Where
// drawXAxisLabels shows clock times, its choice can therefore differ from this one.
QVector<int> QVX_BaseDisplayScreen::vlThinnedXLabels() const
{
    QFont oFont = font();
    oFont.setPointSize(std::max(1, m_lAxisFontSize));
    QStringList lsTexts;
    for (const QVX_UnitValue& oLabel : m_voXLabels)
        lsTexts.append(oLabel.sGetDisplayText());
    return vlThinnedXLabels(lsTexts, QFontMetrics(oFont));
}

// Right limit for texts in layout units, that is before the painter's scale is applied.
int QVX_BaseDisplayScreen::lPictureWidth(const QPainter* poPainter)
{
    return qRound(oPictureSize(poPainter).width());
}

// Keeps thin lines visible in a scaled-down picture. A line that would come out at one pixel or
// less is widened to one: width 1 at scale 0.25 becomes 4. Width 8 at that scale gives 2 pixels
// and stays 8. At scale 1 or more nothing changes.
double QVX_BaseDisplayScreen::dOutputPenWidth(int lWidth) const
{
    const double s = m_dOutputScale;
    if (!(s < 1.0) || lWidth * s > 1.0)
        return lWidth;
    // Exactly one pixel as the raster engine scales it: a hair less tints
    // the pixels (254 of 255), a hair more takes its slow stroking path.
    double d = 1.0 / s;
    // 1 / s is rounded, so its product with s may miss 1 slightly. The loops move d by single
    // floating point steps, at most 8 each way; the 2 * d only gives the direction.
    for (int i = 0; i < 8 && d * s < 1.0; ++i)
        d = std::nextafter(d, 2 * d);
    for (int i = 0; i < 8 && d * s > 1.0; ++i)
        d = std::nextafter(d, 0.0);
    // If no value hits 1 exactly, the next one above is taken, so the line does not end up tinted.
    return d * s < 1.0 ? std::nextafter(d, 2 * d) : d;
}

// Size of the paint device in the units the caller draws in. A device 800 pixels wide at ratio 1
// and scale 0.5 gives 1600. Without a device the size is invalid.
QSizeF QVX_BaseDisplayScreen::oPictureSize(const QPainter* poPainter)
{
    const QPaintDevice* poDevice = poPainter->device();
    if (!poDevice)
        return QSizeF();
    // Only renderOutputScaled draws through a scale; the other pictures
    // are drawn at their own pixels.
    const QTransform& o = poPainter->worldTransform();
    // A painter turned by 90 degrees has 0 here, which would divide by zero, so it counts as
    // unscaled.
    const double sx = o.m11() > 0 ? o.m11() : 1.0;
    const double sy = o.m22() > 0 ? o.m22() : 1.0;
    const double r = poDevice->devicePixelRatioF();
    return QSizeF(poDevice->width() / r / sx, poDevice->height() / r / sy);
}

// Turns the chosen labels into boxes sorted from left to right and makes them end before lRight.
// It returns pairs of label index and box, so that callers can find text and row again after
// sorting.
QVector<QPair<int, QRect>> QVX_BaseDisplayScreen::voFitXLabels(const QVector<int>& vlLabels,
                                                               const QStringList& lsTexts,
                                                               const QFontMetrics& oMetrics, int lRight)
{
    QVector<QPair<int, QRect>> voBoxes;
    for (int i : vlLabels) {
        const QVX_UnitValue& o = m_voXLabels[i];
        voBoxes.append({i, QRect(o.lLabelPosX, o.lLabelPosY - oMetrics.ascent(),
                                 oMetrics.horizontalAdvance(lsTexts.value(i)), oMetrics.height())});
    }
    // thinnedIndexes delivers the middle first, but the check of the right edge needs the
    // rightmost box last.
    std::sort(voBoxes.begin(), voBoxes.end(), [](const QPair<int, QRect>& a, const QPair<int, QRect>& b) {
        return a.second.left() < b.second.left();
    });
    // A text starts a little left of its tick, so the last ones can run
    // past the right edge of the picture.
    while (!voBoxes.isEmpty() && voBoxes.last().second.right() >= lRight) {
        QRect& oLast = voBoxes.last().second;
        // In a picture 600 wide, a text 40 wide starting at 580 would end at 619; it is moved to
        // cover 560 to 599. If it then comes too close to its left neighbour it is dropped, and
        // the neighbour is checked in turn. A single label is kept in any case.
        oLast.moveRight(lRight - 1);
        if (voBoxes.size() == 1 || voBoxes[voBoxes.size() - 2].second.right() + kXLabelGap < oLast.left())
            break;
        voBoxes.removeLast();
    }
    // Picture rendering must not overwrite the boxes that belong to the screen, so with frozen
    // geometry only the return value carries them.
    if (!m_bGeometryFrozen)
        m_voXLabelBoxes = voBoxes;
    return voBoxes;
}

// Text of an X tick as clock time: the start time plus whole seconds, with the decimals taken from
// the label's own text so that they match its precision.
QString QVX_BaseDisplayScreen::timeAxisText(const QDateTime& oStart, const QVX_UnitValue& oLabel)
{
    const double t = oLabel.dGetValue(2);
    // Rounds down, not towards zero, so a tick before the start falls into the earlier second and
    // the fraction can count forward from there.
    const QDateTime oTick = oStart.addSecs(static_cast<qint64>(std::floor(t)));
    const QString sSeconds = oLabel.sGetText(2);
    QString sFraction;
    const int lDot = sSeconds.indexOf(QLatin1Char('.'));
    if (lDot >= 0) {
        const int lBlank = sSeconds.lastIndexOf(QLatin1Char(' '));
        // Takes the part from the decimal point up to the blank before the unit.
        sFraction = sSeconds.mid(lDot, (lBlank > lDot ? lBlank : sSeconds.size()) - lDot);
        // A negative time shows what remains after rounding down to the second.
        if (sSeconds.startsWith(QLatin1Char('-')))
            sFraction = QString::number(1.0 - sFraction.toDouble(), 'f', sFraction.size() - 1).mid(1);
    }
    const QLocale oLocale = QLocale::system();
    QString sText;
    // The date appears just at ticks that fall exactly on midnight, where the day changes.
    if (oTick.time() == QTime(0, 0))
        sText = oLocale.toString(oTick.date(), QLocale::ShortFormat) + QLatin1Char(' ');
    QString sTime = oLocale.toString(oTick.time(), QLocale::LongFormat);
    // In a text ending in AM or PM the fraction belongs after the seconds, so it goes in before
    // the last three characters: 10:15:30 AM becomes 10:15:30.25 AM.
    if (sTime.contains(QLatin1String("AM")) || sTime.contains(QLatin1String("PM")))
        sTime.insert(std::max(0, sTime.size() - 3), sFraction);
    else
        sTime.append(sFraction);
    return sText + sTime;
}

// Time in microseconds by which the stream has moved on since the counter was 0. Without a
// reference width or sample rate it is 0, which also avoids a division by zero.
double QVX_BaseDisplayScreen::dGetStreamTimeOffset() const
{
    if (m_lRefWidth <= 0 || m_qwStreamSamplerate == 0)
        return 0.0;
    // Whole samples per pixel. A range of 1000000 us on 1000 pixels at 1000000 samples per second
    // gives 1000; with an update interval of 10 that is 10000 samples or 10000 us per update, and
    // 30000 us after three updates.
    const long p = static_cast<long>((m_oArea.dXMax - m_oArea.dXMin) / m_lRefWidth / 1000000.0 *
                                     static_cast<double>(m_qwStreamSamplerate));
    const long lSamples = p * static_cast<long>(m_dwStreamUpdateInterval);
    return static_cast<double>(lSamples) / static_cast<double>(m_qwStreamSamplerate) * 1000000.0 *
           m_dStreamUpdateCounter;
}

// Writes running stream times at the ticks. A call is also a step in time, because it raises the
// update counter, so it must run once per stream update and not for a mere repaint.
void QVX_BaseDisplayScreen::drawStreamTimeTexts(QPainter* poPainter)
{
    const double dOffset = dGetStreamTimeOffset();
    poPainter->save();
    poPainter->setPen(QColor(Qt::white));
    const QFontMetrics oMetrics(poPainter->font());
    if (m_voXLabels.size() >= 2) {
        int lRightEnd = 0;
        // The first label gets no text. The empty entry keeps the texts at the same indexes as
        // m_voXLabels, which voFitXLabels relies on.
        QStringList lsTexts{QString()};
        QVector<int> vlIdx;
        for (int i = 1; i < m_voXLabels.size(); ++i) {
            const QVX_UnitValue& oLabel = m_voXLabels[i];
            lsTexts.append(
                QString::number((dOffset + oLabel.dGetValue(QVX_UnitValue::UNIT_US)) / 1000000.0,
                                'f', 3) +
                QStringLiteral(" s"));
            // Thins from left to right: a label is taken only if it starts behind the end of the
            // last one taken.
            if (oLabel.lLabelPosX > lRightEnd) {
                vlIdx.append(i);
                lRightEnd = oLabel.lLabelPosX + oMetrics.boundingRect(lsTexts[i]).width();
            }
        }
        for (const auto& oBox : voFitXLabels(vlIdx, lsTexts, oMetrics, lPictureWidth(poPainter)))
            poPainter->drawText(QPoint(oBox.second.left(), m_voXLabels[oBox.first].lLabelPosY),
                                lsTexts[oBox.first]);
    }
    // Counts even when there are too few labels to draw, so the stream time does not fall behind.
    m_dStreamUpdateCounter += 1;
    poPainter->restore();
}

// Draws the line at value 0. An empty Y range has no such position and is skipped, as it would
// divide by zero.
void QVX_BaseDisplayScreen::drawZeroLine(QPainter* poPainter)
{
    const double dRange = m_oArea.dYMax - m_oArea.dYMin;
    if (dRange == 0.0)
        return;
    // With a plot height of 400 and a range of -1000 to 1000 this is -200 + 400 + 1 = 201, the
    // middle of the plot.
    const double y = m_lPlotHeight * m_oArea.dYMin / dRange + m_lPlotHeight + 1;
    // Written as a negated comparison so that a NaN also leaves here. It keeps far-off positions
    // away from the conversion to int.
    if (!(std::fabs(y) < 32768.0))
        return;
    poPainter->save();
    QPen oPen = poPainter->pen();
    oPen.setWidthF(dOutputPenWidth(m_lGridLineWidth));
    oPen.setColor(m_bOutputMode ? QColor(Qt::black) : m_oColZeroLine);
    poPainter->setPen(oPen);
    const int lY = static_cast<int>(y + 0.5);
    QVX_GridLine::vDraw(poPainter, m_lPlotLeft, lY, m_lPlotLeft + m_lPlotWidth, lY);
    poPainter->restore();
}

// Picture at one pixel per layout unit, so no scale is applied.
QPixmap QVX_BaseDisplayScreen::renderOutput(int lWidth, int lHeight, uint dwFlags)
{
    return renderOutputScaled(lWidth, lHeight, QSize(lWidth, lHeight), dwFlags);
}

// Lays the plot out for lWidth by lHeight and paints it into oPixels. It borrows the screen's own
// members for this and puts them back at the end. Flags: 0x01 comments, 0x02 cursors, 0x04 cursor
// legend, 0x08 grid, 0x10 channel legend, 0x20 black on white, 0x40 trigger levels, 0x80 scale
// legend. Empty sizes and a scaled history picture give a null pixmap.
QPixmap QVX_BaseDisplayScreen::renderOutputScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags)
{
    if (lWidth <= 0 || lHeight <= 0 || oPixels.isEmpty())
        return QPixmap();
    const bool bScaled = oPixels != QSize(lWidth, lHeight);
    if (bScaled && m_bHistoryMode)
        return QPixmap();
    // The history picture is the screen's own: it takes a pending look.
    if (m_bRefreshPending && m_bHistoryMode)
        refresh();
    // Must be set before setupScales runs: it keeps the widget's width out of the layout, holds
    // back the resize signal and protects the stored label boxes. From here on a return has to
    // pass the restoring block at the end, or the screen would keep the picture's geometry.
    m_bGeometryFrozen = true;
    const int lOldLeft = m_lPlotLeft;
    const int lOldWidth = m_lPlotWidth;
    const int lOldHeight = m_lPlotHeight;
    const int lOldExtra = m_lNumExtraYScales;
    m_bOutputMode = (dwFlags & 0x20) != 0;
    m_lPlotWidth = lWidth;
    QPixmap oPicture(oPixels);
    // The x labels' base line lies the font size below the plot; the band
    // under the plot holds their full height (a large print font's
    // descenders went past the picture's lower edge).
    QFont oAxisFont;
    oAxisFont.setPointSize(std::max(1, m_lAxisFontSize));
    const QFontMetrics oAxisMetrics(oAxisFont, &oPicture);
    // A 10 point font with a descent of 3 needs max(22, 19) = 22, the same strip as on screen. At
    // 40 points and a descent of 12 it is max(52, 58) = 58.
    m_lPlotHeight = lHeight - std::max(m_lAxisFontSize + 12, m_lAxisFontSize + 4 + oAxisMetrics.descent() + 2);

    const QColor oFill = m_bOutputMode ? QColor(Qt::white) : m_oColBackground;
    oPicture.fill(oFill);
    // The history picture replaces the whole pixmap, so this has to happen before a painter is
    // opened on it.
    if (m_bHistoryMode && !m_oDataPicture.isNull())
        oPicture = m_oDataPicture.scaled(lWidth, lHeight, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
    {
        QPainter oPainter(&oPicture);
        if (bScaled) {
            // One scale for both axes (the layout fits the picture to a
            // fraction of a pixel): the raster engine's fast thin lines
            // need it.
            m_dOutputScale = std::min(static_cast<double>(oPixels.width()) / lWidth,
                                      static_cast<double>(oPixels.height()) / lHeight);
            oPainter.scale(m_dOutputScale, m_dOutputScale);
        }
        QFont oFont = oPainter.font();
        oFont.setPointSize(std::max(1, m_lAxisFontSize));
        oPainter.setFont(oFont);
        if (!m_bHistoryMode) {
            setupScales();
            // The labels of the screen are saved because drawGridAndTicks overwrites them with
            // positions for this picture.
            const QVector<QVX_UnitValue> voXLabels = m_voXLabels;
            const QVector<QVector<QVX_UnitValue>> vvoYLabels = m_vvoYLabels;
            const bool bGrid = m_bShowGrid;
            const bool bSmallGrid = m_bShowSmallGrid;
            // One flag switches both grids. In black on white pictures drawGridAndTicks still
            // leaves out the small one.
            m_bShowGrid = m_bShowSmallGrid = (dwFlags & 0x08) != 0;
            if (m_lPlotWidth > 0 && m_lPlotHeight > 0 && bIsAreaDrawable()) {
                // Later drawing covers earlier drawing: the grid goes first as it also makes the
                // labels, the curves go over it, and the Y texts go over the curves so that they
                // stay readable.
                drawGridAndTicks(&oPainter);
                drawXAxisLabels(&oPainter);
                if (m_bShowGrid)
                    drawZeroLine(&oPainter);
                if (m_bShowTrigLine)
                    drawTrigLine(&oPainter);
                scaleToScreen(m_lPlotWidth, m_lPlotHeight);
                drawChannelData(&oPainter, true);
                if (!m_bYScaleHidden)
                    drawYScaleTexts(&oPainter);
                if (m_bShowTimestamps)
                    drawTimestamps(&oPainter);
                if (m_bShowSegmentBorders)
                    drawSegmentBorders(&oPainter);
            }
            m_bShowGrid = bGrid;
            m_bShowSmallGrid = bSmallGrid;
            m_voXLabels = voXLabels;
            m_vvoYLabels = vvoYLabels;
        }
        // Comments, cursors, trigger levels and legends stand outside the block above, so a
        // history picture can get them too.
        if ((dwFlags & 0x01) && m_bShowComments) {
            scaleCommentsToScreen(m_lPlotWidth, m_lPlotHeight);
            drawComments(&oPainter, true);
        }
        if ((dwFlags & 0x02) && (m_bCursorMode || m_astCursor[0].bVisible || m_astCursor[1].bVisible))
            drawCursors(&oPainter);
        if (dwFlags & 0x40)
            drawTrigLevels(&oPainter);
        vDrawLegends(&oPainter, lWidth, dwFlags, oFill);
    }
    // Runs after the painter is closed, because the legends still need the output mode and the
    // scale for their colours and pen widths.
    m_bOutputMode = false;
    m_dOutputScale = 1.0;
    m_bGeometryFrozen = false;
    m_lPlotLeft = lOldLeft;
    m_lPlotWidth = lOldWidth;
    m_lPlotHeight = lOldHeight;
    m_lNumExtraYScales = lOldExtra;
    return oPicture;
}

// Difference of cursor B minus cursor A in base units. A at 100 us, 50 mV and B at 350 us, 20 mV
// give 250 us and -30 mV; a B left of A gives a negative time.
QString QVX_BaseDisplayScreen::sCursorDiffLegend()
{
    const QPointF oDiff = m_astCursor[1].oValuePos - m_astCursor[0].oValuePos;
    return QStringLiteral("Cursor B-A ") + QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, oDiff.x()).sGetDisplayText() +
           QLatin1Char(' ') + QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, oDiff.y()).sGetDisplayText();
}

// Draws up to three legends at the right edge, one below the other: channels, cursors, scales. The
// variable y is the base line of the next text and passes from one legend to the next, so a legend
// that is switched off leaves no hole.
void QVX_BaseDisplayScreen::vDrawLegends(QPainter* poPainter, int lWidth, uint dwFlags,
                                         const QColor& oFill)
{
    poPainter->save();
    QVector<QVX_Channel*> vpoChannels;
    if (dwFlags & 0x10)
        getDrawChannels(vpoChannels);
    // The cursor texts are built before drawing starts, because their width helps to decide the
    // font size.
    QStringList lsCursorLines;
    if (dwFlags & 0x04) {
        lsCursorLines << QStringLiteral("A ") + getPointText(m_astCursor[0].oValuePos)
                      << QStringLiteral("B ") + getPointText(m_astCursor[1].oValuePos);
        lsCursorLines << sCursorDiffLegend();
    }
    // The legends take at most two fifths of the picture's width: on a
    // small picture at the print font their boxes, filled with the
    // background, would otherwise cover the whole plot. Their rows follow
    // the font's own line spacing, so that large print fonts do not
    // overlap.
    QFont oFont = poPainter->font();
    int lWidest = 0;
    {
        const QFontMetrics oFull(oFont, poPainter->device());
        for (const QVX_Channel* poCh : vpoChannels)
            if (poCh)
                lWidest = std::max(lWidest, oFull.horizontalAdvance(poCh->sGetName()));
        for (const QString& s : lsCursorLines)
            lWidest = std::max(lWidest, oFull.horizontalAdvance(s));
    }
    const int lRoom = std::max(1, lWidth * 2 / 5);
    if (lWidest > lRoom) {
        // QFontInfo gives the real pixel size; a font set in points has none of its own to ask
        // for. With a picture 500 wide the room is 200, so a widest text of 400 at 20 pixels leads
        // to 10 pixels. The size does not go below 6.
        const int lPixels = QFontInfo(oFont).pixelSize();
        oFont.setPixelSize(std::max(6, lPixels * lRoom / lWidest));
        poPainter->setFont(oFont);
    }
    // Measured again, since the font may just have become smaller and the boxes must fit the texts
    // as drawn.
    const QFontMetrics oMetrics(poPainter->font(), poPainter->device());
    // Row height. At full font size it follows the axis font, but is never less than the line
    // spacing plus 2; a reduced font uses its line spacing alone, so the legend shrinks with it.
    const int L = std::max(lWidest > lRoom ? 0 : m_lAxisFontSize + 12, oMetrics.lineSpacing() + 2);
    // Distance from a base line up to the top of its box, large enough for the ascent of the first
    // row.
    const int lAbove = std::max(15, oMetrics.ascent() + 3);
    int y = L;
    if (dwFlags & 0x10) {
        int W = 0;
        for (const QVX_Channel* poCh : vpoChannels)
            if (poCh)
                W = std::max(W, oMetrics.horizontalAdvance(poCh->sGetName()));
        if (!vpoChannels.isEmpty()) {
            poPainter->setPen(QPen(m_bOutputMode ? QColor(Qt::black) : m_oColXAxisText, dOutputPenWidth(1)));
            poPainter->setBrush(QBrush(oFill, Qt::SolidPattern));
            // For three channels at a row height of 22 the base lines are 22, 44 and 66, and the
            // box ends at 70.
            poPainter->drawRect(QRect(QPoint(lWidth - W - 15, 5),
                                      QPoint(lWidth - 1, L * vpoChannels.size() + 4)));
            for (const QVX_Channel* poCh : vpoChannels) {
                if (!poCh)
                    continue;
                poPainter->setPen(m_bOutputMode ? QColor(Qt::black) : poCh->oGetColor());
                poPainter->drawText(lWidth - W - 10, y, poCh->sGetName());
                y += L;
            }
        }
    }
    if (dwFlags & 0x04) {
        const QStringList& lsLines = lsCursorLines;
        int W = 0;
        for (const QString& s : lsLines)
            W = std::max(W, oMetrics.horizontalAdvance(s));
        poPainter->setPen(QPen(m_bOutputMode ? QColor(Qt::black) : m_oColXAxisText, dOutputPenWidth(1)));
        poPainter->setBrush(QBrush(oFill, Qt::SolidPattern));
        // The box starts above the first base line and is three rows high, one for each cursor
        // line and one for the difference.
        poPainter->drawRect(QRect(QPoint(lWidth - W - 15, y - lAbove), QPoint(lWidth - 1, y - lAbove + 3 * L - 1)));
        for (int i = 0; i < 3; ++i) {
            const QColor oInk = i < 2 ? m_astCursor[i].oColor : QColor(Qt::white);
            poPainter->setPen(m_bOutputMode ? QColor(Qt::black) : oInk);
            poPainter->drawText(lWidth - W - 10, y, lsLines[i]);
            y += L;
        }
        // Leaves one free row before the next legend.
        y += L;
    }
    if (dwFlags & 0x80) {
        // Rows: the base scale and one per custom unit, each with its
        // division text and the channels that use it.
        struct Row { QString sName; QString sDiv; QStringList lsChannels; QColor oColor; };
        // Row order equals the order of the label lists: the base scale first if shown, then the
        // custom units. So lRow and the list index are the same number.
        QVector<Row> voRows;
        const int lBaseRows = m_bBaseScaleShown ? 1 : 0;
        // Distance of one division, taken from the first two labels of a list: -1000 and -800 give
        // 200. The result starts as a copy of the first label to keep its unit and format. Fewer
        // than two labels give an empty text.
        auto sDivText = [this](int lList) {
            const QVector<QVX_UnitValue>& vo = m_vvoYLabels.value(lList);
            if (vo.size() < 2)
                return QString();
            QVX_UnitValue oDist(vo[0]);
            if (vo[0].dwUnitId == QVX_UnitValue::UNIT_CUSTOM)
                oDist.vSetCustomValue(vo[0].sBaseUnitText, vo[1].dBaseValue - vo[0].dBaseValue);
            else
                oDist.vSetValue(vo[0].dwBaseUnitId, vo[1].dBaseValue - vo[0].dBaseValue);
            return oDist.sGetDisplayText() + tr(" per division");
        };
        if (m_bBaseScaleShown)
            voRows.append(Row{QStringLiteral("V"), sDivText(0), {}, QColor(Qt::green)});
        for (int j = 0; j < m_vpoYScalings.size(); ++j) {
            const ChannelUnitScaling* po = m_vpoYScalings[j];
            // The base amplitude is in millivolts, so dividing by 1000 gives the factor per volt.
            // A base range of -1000 to 1000 for -50 to 50 custom units is 100 / 2, shown as 50:1.
            // An empty base range shows 0.
            const double dRaw = (po->dAmplMaxBase - po->dAmplMinBase) / 1000.0;
            const double dFactor = dRaw != 0.0 ? (po->dAmplMaxCustom - po->dAmplMinCustom) / dRaw : 0.0;
            voRows.append(Row{po->sUnit + QStringLiteral(" (") + QString::number(dFactor) +
                                  QStringLiteral(":1)"),
                              sDivText(j + lBaseRows), {}, m_voYScaleColors.value(j + lBaseRows - 1, Qt::yellow)});
        }
        if (m_poRequest) {
            for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumAIChannels()); ++i) {
                QVX_Channel* poCh = m_poRequest->poGetAIChannel(i, true);
                if (!poCh)
                    continue;
                const ChannelUnitScaling* po = poCh->poGetUnitScaling();
                // -1 means that the channel is listed under no row.
                int lRow = -1;
                if (!po || !po->bUnitValid) {
                    lRow = m_bBaseScaleShown ? 0 : -1;
                } else {
                    for (int j = 0; j < m_vpoYScalings.size(); ++j)
                        if (*m_vpoYScalings[j] == *po)
                            lRow = j + lBaseRows;
                }
                if (lRow >= 0 && lRow < voRows.size())
                    voRows[lRow].lsChannels.append(QStringLiteral("    ") + poCh->sGetName());
            }
        }
        int W = 0;
        int lChannels = 0;
        for (const Row& o : voRows) {
            W = std::max({W, oMetrics.horizontalAdvance(o.sName), oMetrics.horizontalAdvance(o.sDiv)});
            for (const QString& s : o.lsChannels)
                W = std::max(W, oMetrics.horizontalAdvance(s));
            lChannels += o.lsChannels.size();
        }
        if (!voRows.isEmpty()) {
            poPainter->setPen(QPen(m_bOutputMode ? QColor(Qt::black) : m_oColXAxisText, dOutputPenWidth(1)));
            poPainter->setBrush(QBrush(oFill, Qt::SolidPattern));
            // A scale takes three rows, for name, division and a blank one, plus one per channel.
            // Two scales with three channels in all make nine rows. The count must match the steps
            // of y in the loop below.
            poPainter->drawRect(QRect(QPoint(lWidth - W - 15, y - lAbove),
                                      QPoint(lWidth - 1, y - lAbove + (3 * voRows.size() + lChannels) * L - 1)));
            for (const Row& o : voRows) {
                poPainter->setPen(m_bOutputMode ? QColor(Qt::black) : o.oColor);
                poPainter->drawText(lWidth - W - 10, y, o.sName);
                y += L;
                poPainter->drawText(lWidth - W - 10, y, o.sDiv);
                y += L;
                for (const QString& s : o.lsChannels) {
                    poPainter->drawText(lWidth - W - 10, y, s);
                    y += L;
                }
                // The blank row after a scale, already counted in the box height.
                y += L;
            }
        }
    }
    poPainter->restore();
}
