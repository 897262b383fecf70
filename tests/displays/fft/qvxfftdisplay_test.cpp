// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT display's own rules: harmonic placement and folding against the
// textbook alias rule, the logarithmic column mapping against log10, the
// channels it takes, the logarithmic axis of the controller (switch, zoom,
// scroll bar), the thread's full y range and channel choice, the x ticks,
// the sync-group title and the setup record.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/qvx_displaydata.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "displays/qvx_logaxispixel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/displays/qvxscratchdisplay.h"

namespace {
// A spectrum channel: nBins bins, bin width 1 in x units, the custom x unit
// "Hz" at dHzPerX.
class SpectrumChannel : public ScratchChannel
{
public:
    SpectrumChannel(int32_t lId, int64_t nBins, double dHzPerX, bool bUnit = true) : ScratchChannel(lId, Qt::cyan)
    {
        vSetXAxisType(1);
        vSetSampleRate(1e6);  // one bin per x unit (microseconds)
        vSetLen(nBins);
        vSetDataValid(true, false);
        oScaling.dTimeMinBase = 0.0;
        oScaling.dTimeMaxBase = 1.0;
        oScaling.dTimeMinCustom = 0.0;
        oScaling.dTimeMaxCustom = dHzPerX;
        oScaling.sTimeUnit = QStringLiteral("Hz");
        oScaling.bTimeUnitValid = bUnit;
    }
};

class OpenThread : public QVX_FFTDisplayThread
{
public:
    using QVX_FFTDisplayThread::QVX_FFTDisplayThread;
    using QVX_FFTDisplayThread::collectChannels;
    using QVX_FFTDisplayThread::getFullAreaY;
};

class OpenScreen : public QVX_FFTDisplayScreen
{
public:
    using QVX_FFTDisplayScreen::QVX_FFTDisplayScreen;
    using QVX_FFTDisplayScreen::getXTicks;
    using QVX_FFTDisplayScreen::getPointText;
    using QVX_FFTDisplayScreen::yScaleIndexAt;
    const QVector<ChannelUnitScaling*>& vpoYScales() const { return m_vpoYScalings; }
};

// The textbook alias of frequency f sampled at fs: its distance to the
// nearest multiple of fs.
double dAlias(double f, double fs)
{
    return std::fabs(f - fs * std::round(f / fs));
}

QVX_DisplaySettings oArea(double x0, double x1)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.lXDiv = 10;
    o.dYMin = -100;
    o.dYMax = 0;
    o.lYDiv = 5;
    return o;
}
}  // namespace

class QvxFFTDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void harmonics_data();
    void harmonics();
    void logMapping_data();
    void logMapping();
    void logEdges();
    void acceptsChannels();
    void logAxisSwitch();
    void logZoomAndScrollBar();
    void threadRangeAndChannels();
    void xTicks();
    void harmonicCursorLines();
    void levelScales_data();
    void levelScales();
    void cursorAndPointTexts_data();
    void cursorAndPointTexts();
    void xLabelThinning();
    void axisClicks();
    void harmonicsDialog();
    void syncTitle();
    void setupRecord();
};

void QvxFFTDisplayTest::harmonics_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("bMirror");
    QTest::addColumn<double>("dMirror");
    QTest::newRow("1 kHz, 3, no mirror") << 1000.0 << 3 << false << 0.0;
    QTest::newRow("3 kHz folded at 5 kHz") << 3000.0 << 3 << true << 5000.0;
    QTest::newRow("700 Hz, 20 folded at 2.5 kHz") << 700.0 << 20 << true << 2500.0;
    QTest::newRow("1234.5 Hz, 12 folded at 5 kHz") << 1234.5 << 12 << true << 5000.0;
    QTest::newRow("mirror off keeps high ones") << 3000.0 << 4 << false << 5000.0;
}

void QvxFFTDisplayTest::harmonics()
{
    QFETCH(double, f);
    QFETCH(int, n);
    QFETCH(bool, bMirror);
    QFETCH(double, dMirror);
    const QVector<double> vd = QVX_FFTDisplayScreen::vdHarmonicFrequencies(f, n, bMirror, dMirror);
    QCOMPARE(vd.size(), n);
    for (int k = 0; k < n; ++k) {
        const double h = (k + 2) * f;
        const double dExpected = bMirror ? dAlias(h, 2 * dMirror) : h;
        QVERIFY2(std::fabs(vd[k] - dExpected) < 1e-6,
                 qPrintable(QString("harmonic %1: %2, expected %3").arg(k + 2).arg(vd[k]).arg(dExpected)));
    }
    if (f == 3000.0 && bMirror)
        QCOMPARE(vd, (QVector<double>{4000.0, 1000.0, 2000.0}));
}

void QvxFFTDisplayTest::logMapping_data()
{
    QTest::addColumn<double>("v");
    for (double v : {1.0, 2.0, 10.0, 50.0, 100.0, 999.0, 1000.0, 3162.0, 1e4, 1e5, 7e5, 1e6})
        QTest::newRow(qPrintable(QString::number(v))) << v;
}

// 1 Hz ... 1 MHz over 600 columns: six whole decades of 100 columns each,
// so the column is 600 log10(v) / 6 exactly as log10 gives it.
void QvxFFTDisplayTest::logMapping()
{
    QFETCH(double, v);
    const int lExpected = static_cast<int>(std::lround(600.0 * std::log10(v) / 6.0));
    QCOMPARE(lGetLogAxisPixel(600, v, 1.0, 1e6), lExpected);
    // The inverse gives the value back to within the rounding of the column.
    const double dBack = dGetLogAxisValue(600, lGetLogAxisPixel(600, v, 1.0, 1e6), 1.0, 1e6);
    QVERIFY(std::fabs(std::log10(dBack) - std::log10(v)) <= 0.5 / 100.0 + 1e-12);
    // An axis from 0 maps as one from 1.
    QCOMPARE(lGetLogAxisPixel(600, v, 0.0, 1e6), lExpected);
}

void QvxFFTDisplayTest::logEdges()
{
    // 10 ... 10000 over 1000 columns: decades of 333 columns.
    QVector<int> vl;
    for (double v : {10.0, 100.0, 1000.0, 10000.0})
        vl << QVX_FFTDisplayThread::lLogColumn(nullptr, 1000, 10.0, 10000.0, v);
    QCOMPARE(vl, (QVector<int>{0, 333, 666, 999}));
    // Bins at or below 0 Hz have no column; an x minimum below 0 counts as 0.
    QCOMPARE(QVX_FFTDisplayThread::lLogColumn(nullptr, 1000, 10.0, 10000.0, 0.0), INT_MIN);
    QCOMPARE(QVX_FFTDisplayThread::lLogColumn(nullptr, 1000, 10.0, 10000.0, -5.0), INT_MIN);
    QCOMPARE(QVX_FFTDisplayThread::lLogColumn(nullptr, 1000, -50.0, 10000.0, 100.0),
             QVX_FFTDisplayThread::lLogColumn(nullptr, 1000, 0.0, 10000.0, 100.0));
    QVERIFY(std::isfinite(QVX_FFTDisplayThread::dLogColumnValue(nullptr, 1000, 0.0, 10000.0, -3.0)));
}

void QvxFFTDisplayTest::acceptsChannels()
{
    QVX_FFTDisplay oDisplay(0, nullptr, nullptr);
    struct Row
    {
        int lKind;
        bool bTaken;
    };
    for (const Row& r : {Row{0, false}, Row{1, true}, Row{2, false}}) {
        QVX_FileAIChannel oChannel(r.lKind + 1);
        oChannel.vSetXAxisType(r.lKind);
        QCOMPARE(oDisplay.acceptsChannel(&oChannel), r.bTaken);
        QCOMPARE(oDisplay.canShowChannel(&oChannel), r.bTaken);
    }
    // Neither a file nor a card channel: taken.
    QVX_DigitalBus oBus(9);
    QVERIFY(oDisplay.acceptsChannel(&oBus));
    QVERIFY(!oDisplay.acceptsChannel(nullptr));
    // Drop formats: spectra shown, time signals offered for conversion.
    QMimeData oFFT, oAnalog, oMixed;
    oFFT.setData("fftchannel", QByteArray());
    oAnalog.setData("analogchannel", QByteArray());
    oMixed.setData("mixedchannel", QByteArray());
    QVERIFY(oDisplay.acceptsAnalogMime(&oFFT) && !oDisplay.acceptsDigitalMime(&oFFT));
    QVERIFY(!oDisplay.acceptsAnalogMime(&oAnalog) && oDisplay.acceptsDigitalMime(&oAnalog));
    QVERIFY(oDisplay.acceptsAnalogMime(&oMixed) && oDisplay.acceptsDigitalMime(&oMixed));
    QCOMPARE(oDisplay.getConvertActionText(), QStringLiteral("FFT"));
}

void QvxFFTDisplayTest::logAxisSwitch()
{
    SpectrumChannel oChannel(1, 10000, 1.0);
    QVX_FFTDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_FFTDisplayControl* c = oDisplay.poGetControl();
    QVX_DisplaySettings a = oArea(-100.0, 10000.0);
    c->applyDisplaySettings(&a, false);
    QCOMPARE(c->getCurrentZoomEntry()->dXMin, -100.0);
    c->setLogXAxis(true);
    QVERIFY(c->bGetLogXAxis());
    QVERIFY(oDisplay.poGetScreen()->bGetLogXAxis());
    QVERIFY(oDisplay.poGetScreen()->poGetLogAction()->isChecked());
    QVERIFY(oDisplay.poGetThread()->bGetLogXAxis());
    // The custom value 1 (here 1 x unit).
    QCOMPARE(c->getCurrentZoomEntry()->dXMin, 1.0);
    // Again: nothing changes, the area stays as it is.
    c->getCurrentZoomEntry()->dXMin = -7.0;
    c->setLogXAxis(true);
    QCOMPARE(c->getCurrentZoomEntry()->dXMin, -7.0);
    // An area applied on the log axis never keeps a negative minimum.
    QVX_DisplaySettings b = oArea(-20.0, 5000.0);
    c->applyDisplaySettings(&b, false);
    QCOMPARE(c->getCurrentZoomEntry()->dXMin, 1.0);
    // The menu entry goes through the controller (command 36).
    oDisplay.poGetScreen()->poGetLogAction()->trigger();
    QVERIFY(!c->bGetLogXAxis());
    QVERIFY(!oDisplay.poGetThread()->bGetLogXAxis());
}

void QvxFFTDisplayTest::logZoomAndScrollBar()
{
    // 1e8 bins of 1 Hz: the full custom span is 10^8.
    SpectrumChannel oChannel(1, 100000000, 1.0);
    QVX_FFTDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_FFTDisplayControl* c = oDisplay.poGetControl();
    c->setLogXAxis(true);
    QVX_DisplaySettings a = oArea(10.0, 100000.0);
    c->applyDisplaySettings(&a, false);
    c->slZoomInX();
    QVERIFY(std::fabs(c->getCurrentZoomEntry()->dXMin - 100.0) < 1e-9);
    QVERIFY(std::fabs(c->getCurrentZoomEntry()->dXMax - 10000.0) < 1e-7);
    c->slZoomOutX();
    QVERIFY(std::fabs(c->getCurrentZoomEntry()->dXMin - 10.0) < 1e-9);
    QVERIFY(std::fabs(c->getCurrentZoomEntry()->dXMax - 100000.0) < 1e-6);

    QSignalSpy oX(c, &QVX_BaseDisplayControl::sigSetScrollBarX);
    QSignalSpy oHide(c, &QVX_BaseDisplayControl::sigHideScrollBars);
    // Log view over two of eight decades: page 25 000 000 at value 1/8.
    a = oArea(10.0, 1000.0);
    c->applyDisplaySettings(&a, false);
    oX.clear();
    oHide.clear();
    c->eDispSettingType = DISP_SETTING_KEEP;
    c->updateScrollBars();
    QVERIFY(!oX.isEmpty());
    QCOMPARE(oX.last().at(0).toInt(), 0);
    QCOMPARE(oX.last().at(2).toInt(), 25000000);
    QCOMPARE(oX.last().at(4).toInt(), 12500000);
    QCOMPARE(oHide.last().at(0).toBool(), false);
    // From the custom value 1 over the whole span: page 10^8, maximum 0, hidden.
    a = oArea(1.0, 100000000.0);
    c->applyDisplaySettings(&a, false);
    oHide.clear();
    c->eDispSettingType = DISP_SETTING_KEEP;
    c->updateScrollBars();
    QCOMPARE(oHide.last().at(0).toBool(), true);
    // Linear: hidden once the page covers the whole range.
    c->setLogXAxis(false);
    a = oArea(0.0, 100000000.0);
    c->applyDisplaySettings(&a, false);
    oHide.clear();
    c->eDispSettingType = DISP_SETTING_KEEP;
    c->updateScrollBars();
    QCOMPARE(oHide.last().at(0).toBool(), true);
    a = oArea(0.0, 50000000.0);
    c->applyDisplaySettings(&a, false);
    oHide.clear();
    c->eDispSettingType = DISP_SETTING_KEEP;
    c->updateScrollBars();
    QCOMPARE(oHide.last().at(0).toBool(), false);
}

void QvxFFTDisplayTest::threadRangeAndChannels()
{
    SpectrumChannel oValid(1, 100, 1.0);
    QVX_FileAIChannel oEmpty(2);
    oEmpty.vSetXAxisType(1);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oValid, true, false);
    oRequest.lAddChannel(&oEmpty, true, false);
    OpenThread oThread(2000, 4000, nullptr, &oRequest, 1, 0);
    // Before any pass: -1000 ... 1000 on the 1/2/5 grid.
    QVX_DisplaySettings a;
    QVERIFY(oThread.getFullAreaY(a));
    QCOMPARE(a.dYMin, -1000.0);
    QCOMPARE(a.dYMax, 1000.0);
    // A channel with neither valid nor expected data (and no average) is not read.
    std::vector<QVX_FileChannel*> vpo;
    oThread.collectChannels(vpo);
    QCOMPARE(vpo.size(), size_t(1));
    QCOMPARE(vpo.front(), static_cast<QVX_FileChannel*>(&oValid));
    oEmpty.vSetDataExpected(true);
    oThread.collectChannels(vpo);
    QCOMPARE(vpo.size(), size_t(2));
    QVX_DataRequestSettings oNone;
    OpenThread oIdle(2000, 4000, nullptr, &oNone, 1, 0);
    QVERIFY(!oIdle.getFullAreaY(a));
}

void QvxFFTDisplayTest::xTicks()
{
    SpectrumChannel oNoUnit(1, 1000, 1.0, false);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oNoUnit, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(600, 300);
    oScreen.setVisibleArea(oArea(1.0, 1000.0));
    QVector<int32_t> vlMajor, vlMinor;
    QVector<double> vdValues;
    oScreen.getXTicks(vlMajor, vlMinor, vdValues);
    QVERIFY(vlMajor.isEmpty() && vdValues.isEmpty());
    // With a custom x unit: log ticks at the decades, absolute pixels.
    oNoUnit.oScaling.bTimeUnitValid = true;
    oScreen.setLogXAxis(true);
    oScreen.getXTicks(vlMajor, vlMinor, vdValues);
    QCOMPARE(vdValues, (QVector<double>{10.0, 100.0}));
    QCOMPARE(vlMajor.size(), 2);
    QCOMPARE(vlMajor[0], oScreen.valueToPixelX(10.0));
    QCOMPARE(vlMajor[1], oScreen.valueToPixelX(100.0));
}

void QvxFFTDisplayTest::harmonicCursorLines()
{
    SpectrumChannel oChannel(1, 10000, 1.0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(600, 300);
    oScreen.setVisibleArea(oArea(0.0, 10000.0));
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(0.0, 10000.0));
    oScreen.setShowCursors(true);
    oScreen.setCursorValue(CURSOR_A, 1000.0, -10.0);
    QCOMPARE(oScreen.oGetCursorValuePos(CURSOR_A).x(), 1000.0);
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");
    qRegisterMetaType<QVector<QPointF>*>("QVector<QPointF>*");
    QSignalSpy oHarm(&oScreen, &QVX_FFTDisplayScreen::sigSetHarmCursor);
    oScreen.setHarmonics(CURSOR_A, 3, false, 0.0);
    QVERIFY(!oHarm.isEmpty());
    QCOMPARE(oHarm.last().at(3).toString(), QStringLiteral("Hz"));
    const QVector<QPointF>& vo = oScreen.roGetHarmonics(CURSOR_A).voPoints;
    QCOMPARE(vo.size(), 3);
    QCOMPARE(vo[0].x(), 2000.0);
    QCOMPARE(vo[2].x(), 4000.0);
    // Switched off: the list empties and is announced empty.
    oScreen.setHarmonics(CURSOR_A, 0, false, 0.0);
    QVERIFY(oScreen.roGetHarmonics(CURSOR_A).voPoints.isEmpty());
}

// Channels with nUnits distinct custom y units (and one without): one scale
// per unit, the first inside the plot, the others in 25-pixel bands plus
// one left of it, yellow then red; a click on a band picks its scale.
void QvxFFTDisplayTest::levelScales_data()
{
    QTest::addColumn<int>("nUnits");
    QTest::addColumn<int>("lLeft");
    QTest::addColumn<QVector<int>>("vlIndexAt");  // the scale at columns 0, 24, 25, 49, 50, 74
    // Channels that name their level's unit but no frequency unit yet: the
    // default stands in for the frequency axis only.
    QTest::addColumn<bool>("bFrequencyUnit");
    QTest::newRow("one unit") << 1 << 1 << QVector<int>{0, 0, 0, 0, 0, 0} << true;
    QTest::newRow("two units") << 2 << 51 << QVector<int>{1, 1, 0, 0, 0, 0} << true;
    QTest::newRow("three units") << 3 << 76 << QVector<int>{2, 2, 1, 1, 0, 0} << true;
    QTest::newRow("one unit, no frequency unit") << 1 << 1 << QVector<int>{0, 0, 0, 0, 0, 0} << false;
}

void QvxFFTDisplayTest::levelScales()
{
    QFETCH(int, nUnits);
    QFETCH(int, lLeft);
    QFETCH(QVector<int>, vlIndexAt);
    QFETCH(bool, bFrequencyUnit);
    std::vector<std::unique_ptr<SpectrumChannel>> vo;
    QVX_DataRequestSettings oRequest;
    for (int i = 0; i <= nUnits; ++i) {
        vo.emplace_back(new SpectrumChannel(i + 1, 1000, 1.0, bFrequencyUnit));
        ChannelUnitScaling& o = vo.back()->oScaling;
        o.bUnitValid = i < nUnits;  // the last channel has no level unit
        o.sUnit = QStringLiteral("dB%1").arg(i);
        o.dAmplMaxCustom = 1000.0 * (i + 1);
        o.dAmplMinCustom = -1000.0 * (i + 1);
        oRequest.lAddChannel(vo.back().get(), true, false);
    }
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(600, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(0.0, 1000.0));
    oScreen.renderBackground();
    QCOMPARE(oScreen.vpoYScales().size(), nUnits);
    QCOMPARE(oScreen.lGetNumExtraYScales(), nUnits - 1);
    QCOMPARE(oScreen.lGetPlotLeft(), lLeft);
    QCOMPARE(oScreen.lGetPlotWidth(), 600 - (lLeft - 1));
    QVector<int> vlAt;
    for (int x : {0, 24, 25, 49, 50, 74})
        vlAt.append(oScreen.yScaleIndexAt(x));
    QCOMPARE(vlAt, vlIndexAt);
    // One label list per scale, each in its own unit and band.
    QCOMPARE(oScreen.vvoGetYLabels().size(), nUnits);
    for (int j = 0; j < nUnits; ++j) {
        const QVX_UnitValue& o = oScreen.vvoGetYLabels()[j].first();
        QCOMPARE(o.sBaseUnitText, QStringLiteral("dB%1").arg(j));
        QCOMPARE(o.dBaseValue, -100.0 * (j + 1));  // y min -100 in that scale
        if (nUnits > 1)
            QCOMPARE(o.lLabelPosY, lLeft - 25 * j - 5);
    }
    // The extra scales' axis lines in their colours.
    const QImage oImage = oScreen.oGetBackgroundPicture().toImage();
    const QColor aoColors[2] = {QColor(Qt::yellow), QColor(Qt::red)};
    for (int i = 0; i < nUnits - 1; ++i) {
        QCOMPARE(oScreen.voGetYScaleColors().at(i), aoColors[i]);
        QCOMPARE(QColor(oImage.pixel(lLeft - 25 * (i + 1), 150)), aoColors[i]);
    }
}

// Cursor readings and the point text: Hz and dB without a conversion, the
// channel's custom units with one; prefixed and plain forms.
void QvxFFTDisplayTest::cursorAndPointTexts_data()
{
    QTest::addColumn<bool>("bX");
    QTest::addColumn<bool>("bY");
    QTest::addColumn<QString>("sPrefixedX");
    QTest::addColumn<QString>("sPlainX");
    QTest::addColumn<QString>("sPrefixedY");
    QTest::addColumn<QString>("sPlainY");
    QTest::addColumn<QString>("sPoint");
    // Cursor at x 2500 (units of the channel), y -20; the conversions are
    // x 1 → 2 Hz and y 1 → 3 dBm.
    // The plain forms (what formulas read) carry every digit of the value.
    QTest::newRow("none") << false << false << "2.500 kHz" << "2500 Hz" << "-20.000 dB" << "-20 dB" << " ";
    QTest::newRow("x only") << true << false << "5.000 kHz" << "5000 Hz" << "-20.000 dB" << "-20 dB"
                            << "5.000 kHz ";
    QTest::newRow("both") << true << true << "5.000 kHz" << "5000 Hz" << "-60.000 dBm" << "-60 dBm"
                          << "5.000 kHz -60 dBm";
}

void QvxFFTDisplayTest::cursorAndPointTexts()
{
    QFETCH(bool, bX);
    QFETCH(bool, bY);
    SpectrumChannel oChannel(1, 10000, 2.0, bX);
    oChannel.oScaling.bUnitValid = bY;
    oChannel.oScaling.sUnit = QStringLiteral("dBm");
    oChannel.oScaling.dAmplMaxCustom = 3000.0;
    oChannel.oScaling.dAmplMinCustom = -3000.0;
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(1000, 320);
    oScreen.setAxisFontSize(8);  // plot 1000 × 300: the cursor lands on whole pixels
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    QVX_DisplaySettings a = oArea(0.0, 10000.0);
    a.dYMin = -100.0;
    a.dYMax = 0.0;
    oScreen.setVisibleArea(a);
    oScreen.renderBackground();
    oScreen.setShowCursors(true);
    oScreen.setCursorValue(CURSOR_A, 2500.0, -20.0);
    const QPointF v = oScreen.oGetCursorValuePos(CURSOR_A);
    QVERIFY2(std::fabs(v.x() - 2500.0) < 1e-6 && std::fabs(v.y() + 20.0) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(v.x()).arg(v.y())));
    QString sX, sY;
    oScreen.getCursorTexts(CURSOR_A, sX, sY, true);
    QTEST(sX, "sPrefixedX");
    QTEST(sY, "sPrefixedY");
    oScreen.getCursorTexts(CURSOR_A, sX, sY, false);
    QTEST(sX, "sPlainX");
    QTEST(sY, "sPlainY");
    QTEST(oScreen.getPointText(QPointF(2500.0, -20.0)), "sPoint");
}

// Dense labels are thinned symmetrically about the middle one; labels left
// of the widget or at negative frequencies are never drawn.
void QvxFFTDisplayTest::xLabelThinning()
{
    SpectrumChannel oChannel(1, 10000, 1.0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(220, 200);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    QVX_DisplaySettings a = oArea(-2000.0, 8000.0);
    a.lXDiv = 10;
    oScreen.setVisibleArea(a);
    oScreen.renderBackground();
    const QVector<QVX_UnitValue>& vo = oScreen.voGetXLabels();
    QVERIFY2(vo.size() >= 8, qPrintable(QString::number(vo.size())));
    const QVector<int> vl = oScreen.vlDrawnXLabels();
    QVERIFY(!vl.isEmpty());
    QCOMPARE(vl.first(), vo.size() / 2);
    QFont oFont = oScreen.font();
    oFont.setPointSize(oScreen.lGetAxisFontSize());
    const QFontMetrics oMetrics(oFont);
    QVector<int> vlSorted = vl;
    std::sort(vlSorted.begin(), vlSorted.end());
    for (int k = 0; k < vlSorted.size(); ++k) {
        const QVX_UnitValue& o = vo[vlSorted[k]];
        QVERIFY(o.lLabelPosX > 0);
        QVERIFY2(o.dBaseValue >= 0.0, qPrintable(o.sGetDisplayText()));
        if (k > 0) {
            const QVX_UnitValue& p = vo[vlSorted[k - 1]];
            QVERIFY2(p.lLabelPosX + oMetrics.horizontalAdvance(p.sGetDisplayText()) < o.lLabelPosX,
                     qPrintable(p.sGetDisplayText() + QLatin1Char('|') + o.sGetDisplayText()));
        }
    }
    // Thinned: not every label is drawn, and the steps are equal.
    QVERIFY(vl.size() < vo.size());
    bool bNegative = false;
    for (const QVX_UnitValue& o : vo)
        bNegative = bNegative || o.dBaseValue < 0.0;
    QVERIFY(bNegative);
}

// A click on a level scale opens the range dialog in that scale's unit at
// once; a click on the x axis offers "Select axis range" (the dialog in the
// custom x unit) and "Logarithmic X axis". Accepted ranges go to the
// controller converted back, the screen's own area unchanged.
void QvxFFTDisplayTest::axisClicks()
{
    SpectrumChannel oChannel(1, 10000, 2.0);  // x 1 → 2 Hz
    oChannel.oScaling.bUnitValid = true;
    oChannel.oScaling.sUnit = QStringLiteral("dBm");
    oChannel.oScaling.dAmplMaxCustom = 2000.0;  // y 1 → 2 dBm
    oChannel.oScaling.dAmplMinCustom = -2000.0;
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(600, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    const QVX_DisplaySettings a = oArea(0.0, 5000.0);
    oScreen.setVisibleArea(a);
    oScreen.renderBackground();
    QSignalSpy oSet(&oScreen, &QVX_BaseDisplayScreen::sigSetDisplaySettings);

    QVX_DialogAnswerer oLevel("QVX_DlgZoomTo", QVX_DialogAnswerer::actAll({
                                                   QVX_DialogAnswerer::actTypeField("poSpinBoxMin", "-80"),
                                                   QVX_DialogAnswerer::actTypeField("poSpinBoxMax", "-20"),
                                                   QVX_DialogAnswerer::actAccept(),
                                               }));
    oScreen.slAxisClicked(DIRECTION_Y, 0, oScreen.mapToGlobal(QPoint(2, 100)));
    QVERIFY2(oLevel.bAnswered(), qPrintable(oLevel.sGetFailure()));
    QCOMPARE(oSet.count(), 1);
    const QVX_DisplaySettings oY = oSet.last().at(0).value<QVX_DisplaySettings>();
    QVERIFY2(oY.dYMin <= -40.0 && oY.dYMin > -50.0 && oY.dYMax >= -10.0 && oY.dYMax < 0.0,
             qPrintable(QStringLiteral("%1 .. %2").arg(oY.dYMin).arg(oY.dYMax)));
    QCOMPARE(oY.dXMin, a.dXMin);
    QCOMPARE(oY.dXMax, a.dXMax);

    QStringList lsOffered;
    QVX_DialogAnswerer oRange("QVX_DlgZoomTo", QVX_DialogAnswerer::actAll({
                                                   QVX_DialogAnswerer::actTypeField("poSpinBoxMin", "1000"),
                                                   QVX_DialogAnswerer::actTypeField("poSpinBoxMax", "3000"),
                                                   QVX_DialogAnswerer::actAccept(),
                                               }));
    QVX_DialogAnswerer oMenu("poFFTAxisMenu", [&lsOffered](QWidget* po) {
        auto* poMenu = qobject_cast<QMenu*>(po);
        if (!poMenu)
            return false;
        QAction* poRange = nullptr;
        for (QAction* poAction : poMenu->actions()) {
            // An entry whose picture is missing from the resources shows none.
            lsOffered.append(poAction->text() + (poAction->icon().pixmap(16, 16).isNull() ? " (no icon)" : ""));
            if (poAction->text() == QLatin1String("Select axis range"))
                poRange = poAction;
        }
        if (poRange)
            poRange->trigger();
        poMenu->close();
        return poRange != nullptr;
    });
    oScreen.slAxisClicked(DIRECTION_X, 0, oScreen.mapToGlobal(QPoint(300, 290)));
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QVERIFY2(oRange.bAnswered(), qPrintable(oRange.sGetFailure()));
    QCOMPARE(lsOffered, (QStringList{QStringLiteral("Select axis range"), QStringLiteral("Logarithmic X axis")}));
    QCOMPARE(oSet.count(), 2);
    const QVX_DisplaySettings oX = oSet.last().at(0).value<QVX_DisplaySettings>();
    // 1000 … 3000 Hz are 500 … 1500 x units, rounded outward on a linear axis.
    QVERIFY2(oX.dXMin <= 500.0 && oX.dXMin >= 0.0 && oX.dXMax >= 1500.0 && oX.dXMax <= 2000.0,
             qPrintable(QStringLiteral("%1 .. %2").arg(oX.dXMin).arg(oX.dXMax)));
    QCOMPARE(oScreen.oGetVisibleArea().dXMax, a.dXMax);
}

// The setup dialog from the menu entry: cursor A's group switched on with
// three mirrored harmonics at 5 kHz puts them at 4, 1 and 2 kHz; the
// dialog opens again with what was set, and Cancel changes nothing.
void QvxFFTDisplayTest::harmonicsDialog()
{
    SpectrumChannel oChannel(1, 10000, 1.0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(1000, 320);
    oScreen.setAxisFontSize(8);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(0.0, 10000.0));
    oScreen.setShowCursors(true);
    oScreen.setCursorValue(CURSOR_A, 3000.0, -10.0);
    QCOMPARE(oScreen.oGetCursorValuePos(CURSOR_A).x(), 3000.0);
    QSignalSpy oChanged(&oScreen, &QVX_BaseDisplayScreen::sigNotifySettingsChanged);

    QVX_DialogAnswerer oSet("QVX_DlgHarmonicsCursor", [](QWidget* po) {
        auto* poGroup = po->findChild<QGroupBox*>(QStringLiteral("poGroupBoxA"));
        auto* poCount = po->findChild<QSpinBox*>(QStringLiteral("poSpinBoxCurA"));
        auto* poMirror = po->findChild<QCheckBox*>(QStringLiteral("poMirrorACheckBox"));
        auto* poNyquist = po->findChild<QVX_ClockComboSpinBox*>(QStringLiteral("poNyquistASpinBox"));
        if (!poGroup || !poCount || !poMirror || !poNyquist || poGroup->isChecked())
            return false;
        poGroup->setChecked(true);
        poCount->setValue(3);
        poMirror->setChecked(true);
        poNyquist->slSetClockValue(5000.0);
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
    });
    oScreen.poGetHarmonicsAction()->trigger();
    QVERIFY2(oSet.bAnswered(), qPrintable(oSet.sGetFailure()));
    QCOMPARE(oChanged.count(), 1);
    const QVector<QPointF>& vo = oScreen.roGetHarmonics(CURSOR_A).voPoints;
    QVector<double> vdX;
    for (const QPointF& p : vo)
        vdX.append(p.x());
    QCOMPARE(vdX, (QVector<double>{4000.0, 1000.0, 2000.0}));
    QVERIFY(oScreen.roGetHarmonics(CURSOR_B).voPoints.isEmpty());

    bool bShown = false;
    QVX_DialogAnswerer oAgain("QVX_DlgHarmonicsCursor", [&bShown](QWidget* po) {
        auto* poGroup = po->findChild<QGroupBox*>(QStringLiteral("poGroupBoxA"));
        auto* poCount = po->findChild<QSpinBox*>(QStringLiteral("poSpinBoxCurA"));
        auto* poMirror = po->findChild<QCheckBox*>(QStringLiteral("poMirrorACheckBox"));
        auto* poNyquist = po->findChild<QVX_ClockComboSpinBox*>(QStringLiteral("poNyquistASpinBox"));
        bShown = poGroup && poGroup->isChecked() && poCount && poCount->value() == 3 && poMirror &&
                 poMirror->isChecked() && poNyquist && poNyquist->dGetValue() == 5000.0;
        if (poCount)
            poCount->setValue(7);
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Cancel);
    });
    oScreen.poGetHarmonicsAction()->trigger();
    QVERIFY2(oAgain.bAnswered(), qPrintable(oAgain.sGetFailure()));
    QVERIFY(bShown);
    QCOMPARE(oScreen.roGetHarmonics(CURSOR_A).lCount, 3);
    QCOMPARE(oChanged.count(), 1);
}

void QvxFFTDisplayTest::syncTitle()
{
    QVX_FFTDisplay oDisplay(0, nullptr, nullptr);
    QSignalSpy oTitle(&oDisplay, &QVX_BaseDisplay::sigNewDisplayTitle);
    oDisplay.joinSyncGroup(3);
    QVERIFY(oDisplay.windowTitle().endsWith(QStringLiteral(" - SyncGroup [FFT-3]")));
    QCOMPARE(oDisplay.sGetTitle(), QStringLiteral("FFT Display(0)").left(oDisplay.sGetTitle().size()));
    QVERIFY(!oTitle.isEmpty());
    QCOMPARE(oTitle.last().at(0).toString(), oDisplay.windowTitle());
}

void QvxFFTDisplayTest::setupRecord()
{
    SpectrumChannel oChannel(1, 10000, 1.0);
    QVX_FFTDisplay oSource(0, nullptr, nullptr);
    oSource.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_DisplaySettings a = oArea(5.0, 5000.0);
    oSource.poGetControl()->applyDisplaySettings(&a, false);
    oSource.poGetControl()->setLogXAxis(true);
    QVX_FFTDisplaySetup o = oSource.getDisplaySetup();
    QVERIFY(o.bLogXAxis);
    QCOMPARE(o.dZoomMinX, 5.0);
    QCOMPARE(o.dZoomMaxX, 5000.0);

    // A record with 0 divisions keeps the area and applies the rest.
    QVX_FFTDisplay oTarget(1, nullptr, nullptr);
    oTarget.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_DisplaySettings b = oArea(20.0, 2000.0);
    oTarget.poGetControl()->applyDisplaySettings(&b, false);
    QVX_FFTDisplaySetup oZero = o;
    oZero.lZoomNumXTicks = 0;
    oZero.bShowGrid = false;
    oTarget.applyDisplaySetup(oZero, false);
    QCOMPARE(oTarget.poGetControl()->getCurrentZoomEntry()->dXMin, 20.0);
    QCOMPARE(oTarget.poGetControl()->getCurrentZoomEntry()->dXMax, 2000.0);
    QVERIFY(oTarget.poGetControl()->bGetLogXAxis());
    QVERIFY(!oTarget.poGetControl()->bShowGrid);
    // The whole record applies the area too, and reads back unchanged.
    oTarget.applyDisplaySetup(o, false);
    const QVX_FFTDisplaySetup oBack = oTarget.getDisplaySetup();
    QCOMPARE(oBack.dZoomMinX, 5.0);
    QCOMPARE(oBack.dZoomMaxX, 5000.0);
    QCOMPARE(oBack.bLogXAxis, true);
    QCOMPARE(oBack.oDisplayComments, o.oDisplayComments);
    QCOMPARE(oBack.oZoomBookmarks, o.oZoomBookmarks);
}

QTEST_MAIN(QvxFFTDisplayTest)
#include "qvxfftdisplay_test.moc"
