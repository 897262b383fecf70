// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QPointF>
#include <QVector>
#include <optional>

#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/devices/channelunitscaling.h"

class ChannelUnitScaling;
class QAction;
class QVX_Settings;

// Data of the FFT screen's "Select axis range" action: the axis (0 x, 1 a
// Y scale) and the Y scale's index.
struct T_ZOOMTO_SCALE
{
    DIRECTION eDir = DIRECTION_X;
    int32_t lScaleIdx = 0;
};
Q_DECLARE_METATYPE(T_ZOOMTO_SCALE)

// Plot widget of the FFT display: spectra over a linear or logarithmic
// frequency axis (labels in the channels' custom x unit), harmonic cursors
// at the multiples of cursor A's and B's frequency (optionally folded at a
// mirror frequency), the axis-range dialogs and the two FFT menu entries.
// The logarithmic flag is the controller's copy; only
// QVX_FFTDisplayControl::setLogXAxis changes it. GUI thread only.
class QVX_FFTDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // One cursor's harmonic lines: point k is harmonic k + 2 (x frequency,
    // y level, both in custom units).
    struct HarmonicSet
    {
        int32_t lCount = 0;
        bool bMirror = false;
        double dMirror = 0.0;
        QVector<QPointF> voPoints;
    };

    // poRequest is not owned and may be null.
    QVX_FFTDisplayScreen(int lGridHeight, int lGridWidth, QVX_DataRequestSettings* poRequest,
                         QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_FFTDisplayScreen() override;

    void vSetSettings(QVX_Settings* poSettings) { m_poSettings = poSettings; }
    bool bGetDimBackgroundChannels() const { return m_bDimBackgroundChannels; }
    void vSetDimBackgroundChannels(bool bOn) { m_bDimBackgroundChannels = bOn; }
    void setLogXAxis(bool bOn);
    bool bGetLogXAxis() const { return m_bLogXAxis; }

    // The frequencies of harmonics 2 ... n + 1 of f; with bMirror each is
    // folded into [0, dMirror] (odd folds count down from dMirror). A
    // mirror frequency of 0 or below folds nothing.
    static QVector<double> vdHarmonicFrequencies(double f, int32_t n, bool bMirror, double dMirror);
    // What the setup dialog writes for one cursor; recomputes its lines.
    void setHarmonics(DISPLAY_CURSOR eCursor, int32_t lCount, bool bMirror, double dMirror);
    const HarmonicSet& roGetHarmonics(DISPLAY_CURSOR eCursor) const { return m_aoHarm[eCursor & 1]; }
    // Recomputes the lines of one cursor (only in cursor mode, outside the
    // zoom-rectangle modes, with a count above 0) and announces them.
    void computeHarmonics(DISPLAY_CURSOR eCursor);

    QAction* poGetLogAction() const { return m_poActLog; }
    QAction* poGetHarmonicsAction() const { return m_poActHarm; }

    int valueToPixelX(double dX) const override;
    double pixelToValueX(int lPx) const override;
    void pixelRangeToValuesX(const QRect& oRect, double dStep, double& dLeft, double& dRight) const override;
    void updateCursorPositions() override;
    // Not prefixed: x in Hz (or the channel's custom x unit), y in dB (or
    // its custom y unit).
    void getCursorTexts(DISPLAY_CURSOR eCursor, QString& sX, QString& sY, bool bPrefixed) override;
    // The legend's difference in the cursors' own units: a frequency and a
    // level difference in dB.
    QString sCursorDiffLegend() override;
    // Indexes of the x labels drawXAxisLabels draws, at the axis font: the
    // middle one, then every s-th outward, s the smallest step that leaves
    // 15 pixels between two texts; none left of the widget or below 0.
    QVector<int> vlDrawnXLabels() const;

Q_SIGNALS:
    void sigSetHarmCursor(DISPLAY_CURSOR eCursor, QString sUnit, QVector<QPointF>* pvoPoints, QString sTimeUnit);
    // A cursor's readout made again in other units, its position unchanged
    // (x in sTimeUnit, y in sUnit): only the readout follows, nothing moved.
    void sigCursorReadout(DISPLAY_CURSOR eCursor, QString sUnit, QPointF* poCustom, QString sTimeUnit);

public Q_SLOTS:
    void slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor) override;
    void slCtxMenuSetupHarmCursor();
    void slCtxMenuLogarithmicXAxis(bool bLogarithmic);
    void slAxisClicked(DIRECTION eDir, int lScaleIdx = 0, QPoint oMouseGlobalPos = QPoint()) override;
    void slShowZoomToDialog();
    void slShowZoomToDialog(DIRECTION eDir, int lScaleIdx);

protected Q_SLOTS:
    // The colour dialog with the rows a spectrum uses (no zero, trigger,
    // timestamp or comment rows).
    void slCtxMenuSetupDisplayColors() override;

protected:
    // Fills the scale lists from the shown channels; the default scaling
    // stands in when no channel has a custom x unit.
    void ensureDefaultUnitScaling() override;
    // One Y scale per distinct custom y unit; the first is drawn inside the
    // plot, every further one gets a band of lYScaleBand pixels, plus one.
    void setupScales() override;
    int lYScaleBand() const override { return 25; }
    // The Y scale under column lX of the scale bands, 0 the innermost.
    int yScaleIndexAt(int lX) const override;
    void defaultCursorUnitValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX, QVX_UnitValue& oY) override;
    // "<frequency> <level unit>" of a point, each part only where the
    // reference scaling converts.
    QString getPointText(const QPointF& oValuePos) override;
    void drawXAxisLabels(QPainter* poPainter) override;
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    bool hasSampleDrawModes() override { return true; }
    void getXTicks(QVector<int32_t>& vlMajor, QVector<int32_t>& vlMinor, QVector<double>& vdValues) override;
    void drawCursors(QPainter* poPainter) override;
    void updateCursorValues(DISPLAY_CURSOR eCursor) override;
    QPoint valueToPixel(double dX, double dY) const override;
    void mouseMoveEvent(QMouseEvent* poEvent) override;

private:
    // The reference scaling (the request's first channel), or the screen's
    // default (x "Hz", y "dB", both identities) without a channel.
    const ChannelUnitScaling* poScaling() const;
    const ChannelUnitScaling* poCursorScaling(DISPLAY_CURSOR eCursor) const;
    int lHarmonicPixel(const ChannelUnitScaling* poScaling, double dCustomX) const;
    // A frequency in the unit sUnit: Hz with its prefixes for "Hz", else
    // the custom unit as it is.
    static QVX_UnitValue oFrequency(const QString& sUnit, double dValue);
    // Reports the cursor's present value in the reference scaling's units:
    // as a cursor move, or (bMoved false) as a new readout alone.
    void reportCursorValues(DISPLAY_CURSOR eCursor, bool bMoved);
    // Reports each free cursor again whose last readout was made with
    // another reference scaling than the present one; its value stays.
    void refreshStaleReadouts();

    QVX_Settings* m_poSettings = nullptr;
    ChannelUnitScaling* m_poDefaultScaling = nullptr;
    HarmonicSet m_aoHarm[2];
    bool m_bMirrorSetByUser = false;
    bool m_bLogXAxis = false;
    // The reference scaling each cursor's last readout was made with. A
    // display restored with a project sets its cursors before the result
    // channel joins it (the readout then has the default "dB" scaling);
    // once the channel is there its unit must replace that readout.
    std::optional<ChannelUnitScaling> m_aoReadoutScaling[2];
    QAction* m_poActHarm = nullptr;
    QAction* m_poActLog = nullptr;
};
