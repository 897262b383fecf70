// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor rows of the info dock page: hand-filled display records of
// each display family against the texts and visibility of every row below
// the display row (raw display on and off, raw-code masks, custom units,
// all under a German locale so that a locale-dependent number shows), the
// FFT harmonic rows as the number of harmonics changes, updates that must
// change nothing, and the report template name box with the clipboard.
#include "calculation/analogdisplayinfo.h"
#include "dialogs/panels/basedisplayinfoitems.h"
#include "calculation/digitaldisplayinfo.h"
#include "calculation/fftdisplayinfo.h"
#include "dialogs/panels/fftdisplayinfoitems.h"
#include "calculation/histogramdisplayinfo.h"
#include "calculation/qvx_calculationdata.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "calculation/spreaddisplayinfo.h"
#include "calculation/xydisplayinfo.h"

#include <QClipboard>
#include <QtTest>

#include <functional>
#include <memory>

using RecordFiller = std::function<void(AnalogDisplayInfo &)>;
using DigitalFiller = std::function<void(DigitalDisplayInfo &)>;
// QTest keeps every table cell by its metatype, so a function can only be a data column, and be
// read back by QFETCH, once its type is known to that system.
Q_DECLARE_METATYPE(RecordFiller)
Q_DECLARE_METATYPE(DigitalFiller)

namespace {

// The tests enter times in microseconds and voltages in millivolts, while the rows pick their own
// prefix: 1500 entered with kUs is expected as "1.500 ms".
constexpr uint32_t kUs = QVX_UnitValue::UNIT_US;
constexpr uint32_t kMv = QVX_UnitValue::UNIT_MV;

// A cursor as the analog cursor update leaves it: position in us and mV,
// optionally a custom value, optionally the sample and raw code.
void vSetCursor(AnalogCursorInfo &ro, double dUs, double dMv)
{
    ro.oX.vSetValue(kUs, dUs);
    ro.oY.vSetValue(kMv, dMv);
}

// Sample number and code travel as doubles without a unit. The valid flags are set explicitly
// because vSetDiffs reads them: a raw difference counts only when both cursors have gone through
// here.
void vSetRaw(AnalogCursorInfo &ro, double dSample, double dCode)
{
    ro.oRawX.vSetCustomValue(QString(), dSample);
    ro.oRawY.vSetCustomValue(QString(), dCode);
    ro.oRawX.bValid = ro.oRawY.bValid = true;
}

void vSetCustom(AnalogCursorInfo &ro, const QString &sUnit, double d)
{
    ro.oCustomY.vSetCustomValue(sUnit, d);
    ro.oCustomY.bValid = true;
}

// The differences as the update computes them from both cursors.
void vSetDiffs(AnalogDisplayInfo &ro)
{
    // Works on the values as they are now, so it has to run again after any later change to a
    // cursor. Differences are B minus A: with A at 1500 us and 400 mV and B at 2500 us and -100 mV
    // they are 1000 us and -500 mV.
    const AnalogCursorInfo &a = ro.aoCursor[0];
    const AnalogCursorInfo &b = ro.aoCursor[1];
    ro.oDiffX.vSetValue(kUs, b.oX.dBaseValue - a.oX.dBaseValue);
    ro.oDiffY.vSetValue(kMv, b.oY.dBaseValue - a.oY.dBaseValue);
    const double dDx = ro.oDiffX.dBaseValue;
    // The distance is in microseconds, hence 1e6: 1000 us gives 1000 Hz. Cursors at the same time
    // would divide by zero and get 0 instead, and the absolute value keeps the frequency positive
    // when B lies before A.
    ro.oFrequency.vSetValue(QVX_UnitValue::UNIT_HZ, dDx == 0.0 ? 0.0 : std::abs(1e6 / dDx));
    // Unit and validity come from cursor A alone, and B's unit is not compared. A record can
    // therefore hold a valid custom difference although the cursors have different units; hiding
    // that row is left to the tree.
    ro.oDiffCustomY.vSetCustomValue(a.oCustomY.sBaseUnitText, b.oCustomY.dBaseValue - a.oCustomY.dBaseValue);
    ro.oDiffCustomY.bValid = a.oCustomY.bValid;
    ro.oDiffRawX.vSetCustomValue(QString(), b.oRawX.dBaseValue - a.oRawX.dBaseValue);
    ro.oDiffRawY.vSetCustomValue(QString(), b.oRawY.dBaseValue - a.oRawY.dBaseValue);
    ro.oDiffRawX.bValid = a.oRawX.bValid && b.oRawX.bValid;
    ro.oDiffRawY.bValid = a.oRawY.bValid && b.oRawY.bValid;
}

// Every row below a display row in tree order, "-" in front of a hidden one.
QStringList lsBlock(QTreeWidgetItem *poDisplayRow)
{
    // The display row itself is not listed. A null row gives an empty list, so a display missing
    // from the tree shows up as a failed comparison and not as a crash.
    QStringList ls;
    // The walk calls itself, which needs a named std::function, as a lambda held in an auto
    // variable cannot refer to itself. Each child is listed before its own children, and this
    // order fixes the indexes used in the expected lists.
    std::function<void(QTreeWidgetItem *)> fnWalk = [&](QTreeWidgetItem *po) {
        for (int i = 0; i < po->childCount(); ++i) {
            QTreeWidgetItem *poChild = po->child(i);
            // Only the row's own hidden flag counts. A child that is out of sight merely because
            // its parent is hidden or collapsed gets no "-".
            ls << (poChild->isHidden() ? QStringLiteral("-") : QString()) + poChild->text(0);
            fnWalk(poChild);
        }
    };
    if (poDisplayRow)
        fnWalk(poDisplayRow);
    return ls;
}

} // namespace

// Each test, and each data row, starts with a new calculation object and a new panel. The usual
// path is: add a display record, fill it by hand, emit the matching cursor signal, then compare
// the tree rows. Filling a record notifies nobody, so without the signal the rows keep their old
// texts. The settings object is shared by all tests and is put back in cleanup().
class QVX_DlgInfoTreeCursorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void analogRows_data();
    void analogRows();
    void rawDisplaySwitchedOn();
    void otherAnalogFamilies_data();
    void otherAnalogFamilies();
    void digitalRows_data();
    void digitalRows();
    void fftHarmonicRows();
    void updatesThatChangeNothing();
    void reportNames();

private:
    QVX_DlgInfoTree *T() const { return m_poPanel->poInfoTree; }
    // The types used here are 0 analog, 1 digital, 2 FFT, 3 histogram, 4 spread and 5 X-Y. The row
    // is looked up on every call, so a test gets the current one after a rebuild; a display the
    // tree does not list gives null.
    QTreeWidgetItem *poDisplayRow(int lType, int lId) const
    {
        BaseDisplayInfoItems *po = T()->poGetDisplayItems(lType, lId);
        return po ? po->poDisplayItem : nullptr;
    }
    // "DisplayRawData" as the settings page leaves it, then cached as the
    // program caches it.
    static void vSetRawDisplay(bool bOn);
    // Interpolation factor and its resolution factor as the engine list
    // holds them; 0, 0 removes both.
    static void vSetInterpolation(int lFactor, int lResolution);

    // The panel is built with a plain pointer to this object. Members are destroyed in reverse
    // order, so declaring it before the panel makes it outlive the panel even if cleanup() has not
    // run.
    std::unique_ptr<QVX_CalculationData> m_poCalc;
    std::unique_ptr<QVX_DlgInfo> m_poPanel;
};

void QVX_DlgInfoTreeCursorsTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxdlginfotreecursors"));
    // Decimal commas and group separators would show in every number that
    // went through the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void QVX_DlgInfoTreeCursorsTest::init()
{
    // The settings are one shared instance, unlike the two objects built from it below. New
    // objects per data row also let each row add the same display id again without meeting the
    // record of the row before.
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    m_poCalc = std::make_unique<QVX_CalculationData>(poSettings);
    m_poPanel = std::make_unique<QVX_DlgInfo>(poSettings, m_poCalc.get());
    m_poPanel->resize(360, 600);
    m_poPanel->show();
    // Showing a window is asynchronous, so the test waits until it is really on screen before it
    // touches the tree.
    QVERIFY(QTest::qWaitForWindowExposed(m_poPanel.get()));
}

void QVX_DlgInfoTreeCursorsTest::cleanup()
{
    // The panel goes first because it still points to the calculation object. The settings outlive
    // both and are reset last; otherwise a row that turned raw display on would change the result
    // of the next one. QTest calls this after a failed test too.
    m_poPanel.reset();
    m_poCalc.reset();
    vSetRawDisplay(false);
    vSetInterpolation(0, 0);
}

void QVX_DlgInfoTreeCursorsTest::cleanupTestCase()
{
    // The default locale belongs to the whole process, so it is set back once the last test is
    // done.
    QLocale::setDefault(QLocale::c());
}

void QVX_DlgInfoTreeCursorsTest::vSetRawDisplay(bool bOn)
{
    QVX_Settings *po = QVX_Settings::poGetInstance();
    auto *poEntry = dynamic_cast<QVX_InternalSettingBool *>(po->poGetGUIInternalSetting(1000));
    // In a helper QVERIFY returns from the helper only: the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(poEntry);
    poEntry->vSetValue(bOn);
    // Changing the entry is not enough, as the rows go by the cached value. The cache has to be
    // filled after the new value is set.
    po->vCacheGUIInternalSettings();
}

void QVX_DlgInfoTreeCursorsTest::vSetInterpolation(int lFactor, int lResolution)
{
    QVX_Settings *po = QVX_Settings::poGetInstance();
    // The list is emptied before anything is added, so repeated calls replace the pair and do not
    // pile up entries with the same ids. A factor of 0 stops here, whatever the resolution is.
    po->vClearInternalSettings();
    if (lFactor == 0)
        return;
    po->vAddInternalSetting(new QVX_InternalSettingInt(17, lFactor));
    po->vAddInternalSetting(new QVX_InternalSettingInt(21, lResolution));
}

void QVX_DlgInfoTreeCursorsTest::analogRows_data()
{
    // The values streamed into each row must follow the order and the exact types of these
    // columns. The resolution factor is no column: analogRows() passes 2 for every row.
    QTest::addColumn<bool>("bRaw");
    QTest::addColumn<int>("lInterpolation");
    QTest::addColumn<RecordFiller>("fnFill");
    QTest::addColumn<QStringList>("lsExpected");

    // Two cursors in time and voltage, one millisecond apart; no raw codes.
    const RecordFiller fnPlain = [](AnalogDisplayInfo &r) {
        vSetCursor(r.aoCursor[0], 1500, 400);
        vSetCursor(r.aoCursor[1], 2500, -100);
        vSetDiffs(r);
    };
    // Both cursors locked: sample numbers and raw codes, one of them -1.
    const RecordFiller fnRaw = [fnPlain](AnalogDisplayInfo &r) {
        // The fillers run only after this function has returned, so each captures the one it
        // builds on by value; a reference would dangle. The differences computed by fnPlain do not
        // know the codes yet, which is why vSetDiffs follows again at the end.
        fnPlain(r);
        vSetRaw(r.aoCursor[0], 123456, -1);
        vSetRaw(r.aoCursor[1], 123470, 2046);
        vSetDiffs(r);
    };
    // Positions in this list: 0 to 2 are cursor A with its custom and raw row, 3 to 5 the same for
    // B, 6 to 9 the difference with frequency, custom and raw row. The variants below replace
    // single entries by index. A row that was never filled keeps the text it was built with, such
    // as "-Raw: 0".
    const QStringList lsPlain = {"Cursor A  1.500 ms  400.000 mV", "-y(custom) = 0 custom", "-Raw: 0",
                                 "Cursor B  2.500 ms  -100.000 mV", "-y(custom) = 0 custom", "-Raw: 0",
                                 "Cursor B-A  1.000 ms  -500.000 mV", "x(Hz) = 1.000 kHz",
                                 "-y(custom) = 0 custom", "-RAW: 0"};
    QStringList lsRaw = lsPlain;
    // The hexadecimal part shows the code as an unsigned 32-bit pattern, so -1 becomes 0xffffffff.
    // The difference is 2046 - (-1) = 2047, or 0x7ff, over 123470 - 123456 = 14 samples.
    lsRaw[2] = "Samplenr. 123456 Raw:  -1  0xffffffff";
    lsRaw[5] = "Samplenr. 123470 Raw:  2046  0x7fe";
    lsRaw[9] = QString::fromUtf8("\u0394: 14 Raw: 2047 0x7ff");
    QTest::newRow("time and voltage, raw on but no codes") << true << 1 << fnPlain << lsPlain;
    // With raw display off the three raw rows still receive their new texts and are merely hidden.
    // The expression puts "-" in front of exactly those rows, and it works on a copy, so lsRaw
    // stays as it is for the rows below.
    QTest::newRow("raw codes, raw off") << false << 1 << fnRaw << QStringList(lsRaw).replaceInStrings(
                                                                       QRegularExpression("^(Samplenr|\u0394)"), "-\\1");
    QTest::newRow("raw codes, no interpolation: all 32 bits") << true << 1 << fnRaw << lsRaw;
    QStringList lsMasked = lsRaw;
    // Factor 2 at resolution 2 cuts the hexadecimal part to 16 bits. Only -1 changes, to 0xffff,
    // since 0x7fe and 0x7ff fit anyway. The row before has the same resolution with factor 1 and
    // keeps all 32 bits, so the resolution alone does not mask.
    lsMasked[2] = "Samplenr. 123456 Raw:  -1  0xffff";
    QTest::newRow("raw codes, interpolated twice at resolution 2") << true << 2 << fnRaw << lsMasked;

    // Differences of a million codes and more turn to exponent form.
    QStringList lsBig = lsRaw;
    lsBig[5] = "Samplenr. 123470 Raw:  2500000  0x2625a0";
    // The difference is 2500000 - (-1) = 2500001. Its decimal form is rounded to 2.5e+06 and loses
    // the last 1, while the hexadecimal form keeps it: 0x2625a1. The cursor row above prints its
    // code in full.
    lsBig[9] = QString::fromUtf8("\u0394: 14 Raw: 2.5e+06 0x2625a1");
    QTest::newRow("raw difference of millions") << true << 1
                                                << RecordFiller([fnRaw](AnalogDisplayInfo &r) {
                                                       fnRaw(r);
                                                       vSetRaw(r.aoCursor[1], 123470, 2500000);
                                                       vSetDiffs(r);
                                                   })
                                                << lsBig;

    // A channel with a custom unit: the custom rows show, the difference
    // only while both cursors are in the same unit.
    const RecordFiller fnCustom = [fnPlain](AnalogDisplayInfo &r) {
        fnPlain(r);
        vSetCustom(r.aoCursor[0], "bar", 1.5);
        vSetCustom(r.aoCursor[1], "bar", 4.0);
        vSetDiffs(r);
    };
    QStringList lsCustom = lsPlain;
    // The unit replaces the word "custom" in the label as well as after the number. The difference
    // is 4.0 - 1.5 = 2.5 bar.
    lsCustom[1] = "y(bar) = 1.500 bar";
    lsCustom[4] = "y(bar) = 4.000 bar";
    lsCustom[8] = "y(bar) = 2.500 bar";
    QTest::newRow("custom unit on both cursors") << false << 1 << fnCustom << lsCustom;
    QStringList lsTwoUnits = lsCustom;
    lsTwoUnits[4] = "y(m) = 4.000 m";
    lsTwoUnits[8] = "-y(custom) = 0 custom";
    QTest::newRow("two custom units: no custom difference") << false << 1
                                                            << RecordFiller([fnCustom](AnalogDisplayInfo &r) {
                                                                   // The differences are not computed again after B
                                                                   // changes to metres, so the record still holds a
                                                                   // valid 2.5 bar. The row must nevertheless stay
                                                                   // hidden with its first text, which shows that the
                                                                   // tree compares the units itself.
                                                                   fnCustom(r);
                                                                   vSetCustom(r.aoCursor[1], "m", 4.0);
                                                               })
                                                            << lsTwoUnits;

    // A custom time unit: no voltage, no y difference and no frequency.
    QStringList lsNoY = lsPlain;
    lsNoY[0] = "Cursor A  1.500 ms";
    lsNoY[3] = "Cursor B  2.500 ms";
    lsNoY[6] = "Cursor B-A  1.000 ms";
    // The frequency row is hidden but its text has been updated. The y parts, in contrast, vanish
    // from rows that remain visible.
    lsNoY[7] = "-x(Hz) = 1.000 kHz";
    QTest::newRow("y and frequency not shown") << false << 1
                                               << RecordFiller([fnPlain](AnalogDisplayInfo &r) {
                                                      fnPlain(r);
                                                      // The values 400 and -100 are still in the record;
                                                      // only the flags are cleared, and the rows have to
                                                      // go by them.
                                                      r.aoCursor[0].oY.bValid = r.aoCursor[1].oY.bValid = false;
                                                      r.oDiffY.bValid = r.oFrequency.bValid = false;
                                                  })
                                               << lsNoY;
}

void QVX_DlgInfoTreeCursorsTest::analogRows()
{
    QFETCH(bool, bRaw);
    QFETCH(int, lInterpolation);
    QFETCH(RecordFiller, fnFill);
    QFETCH(QStringList, lsExpected);
    vSetRawDisplay(bRaw);
    // Both settings are in place before the record is added and the signal is sent, because a row
    // takes them over when it is refreshed and not when they change.
    vSetInterpolation(lInterpolation, 2);
    m_poCalc->vAddAnalogDisplayInfo(3);
    AnalogDisplayInfo *poInfo = m_poCalc->poGetAnalogDisplayInfo(3);
    QVERIFY(poInfo);
    fnFill(*poInfo);
    Q_EMIT m_poCalc->sigCursorAnalogDataChanged(poInfo);
    QCOMPARE(lsBlock(poDisplayRow(0, 3)), lsExpected);
}

void QVX_DlgInfoTreeCursorsTest::rawDisplaySwitchedOn()
{
    // The switch takes effect with the next update, and a rebuild fills the
    // rows from the records again.
    m_poCalc->vAddAnalogDisplayInfo(0);
    AnalogDisplayInfo *poInfo = m_poCalc->poGetAnalogDisplayInfo(0);
    // No positions are set, so both cursors stay at time 0 and vSetDiffs takes its branch for a
    // zero distance. The raw differences are 30 - 10 = 20 samples and 140 - 100 = 40, or 0x28.
    vSetRaw(poInfo->aoCursor[0], 10, 100);
    vSetRaw(poInfo->aoCursor[1], 30, 140);
    vSetDiffs(*poInfo);
    Q_EMIT m_poCalc->sigCursorAnalogDataChanged(poInfo);
    QTreeWidgetItem *poRawA = poDisplayRow(0, 0)->child(0)->child(1);
    QVERIFY(poRawA->isHidden());
    vSetRawDisplay(true);
    // Still hidden: the new setting alone does not touch existing rows. The signal that follows
    // makes the row appear.
    QVERIFY(poRawA->isHidden());
    Q_EMIT m_poCalc->sigCursorAnalogDataChanged(poInfo);
    QVERIFY(!poRawA->isHidden());
    QCOMPARE(poRawA->text(0), QStringLiteral("Samplenr. 10 Raw:  100  0x64"));
    T()->slUpdateInfos();
    // Looked up again from the display row, since pointers taken before the rebuild, such as
    // poRawA, must not be used any more. Child 2 is the difference, and its child 2 is the raw
    // row.
    QTreeWidgetItem *poDiffRaw = poDisplayRow(0, 0)->child(2)->child(2);
    QCOMPARE(poDiffRaw->text(0), QString::fromUtf8("\u0394: 20 Raw: 40 0x28"));
    QVERIFY(!poDiffRaw->isHidden());
}

void QVX_DlgInfoTreeCursorsTest::otherAnalogFamilies_data()
{
    // The type selects the record that otherAnalogFamilies() creates. The fillers receive it as
    // the common base class, so a filler that casts to a derived record is valid only with its own
    // type number.
    QTest::addColumn<int>("lType");
    QTest::addColumn<RecordFiller>("fnFill");
    QTest::addColumn<QStringList>("lsExpected");

    QTest::newRow("histogram: custom x and counts")
        << 3
        << RecordFiller([](AnalogDisplayInfo &r) {
               // 0.25 V is expected as 250.000 mV, so custom units get a prefix too. The counts
               // have an empty unit, which leaves "y()" and a trailing space. This family has
               // neither raw nor frequency rows.
               r.aoCursor[0].oX.vSetCustomValue("V", 0.25);
               r.aoCursor[1].oX.vSetCustomValue("V", 0.75);
               r.oDiffX.vSetCustomValue("V", 0.5);
               r.aoCursor[0].oCustomY.vSetCustomValue("", 12);
               r.aoCursor[1].oCustomY.vSetCustomValue("", 40);
               r.oDiffCustomY.vSetCustomValue("", 28);
           })
        << QStringList{"Cursor A  250.000 mV", "y() = 12.000 ", "Cursor B  750.000 mV", "y() = 40.000 ",
                       "Cursor B-A  500.000 mV", "y() = 28.000 "};
    // The spread display's y values need not share a unit; their custom and
    // raw rows stay as the build made them.
    const RecordFiller fnSpread = [](AnalogDisplayInfo &r) {
        vSetCursor(r.aoCursor[0], 10, 5);
        vSetCursor(r.aoCursor[1], 30, 8);
        vSetDiffs(r);
        vSetRaw(r.aoCursor[0], 1, 2);
        vSetCustom(r.aoCursor[0], "bar", 1);
    };
    // The frequency is 1e6 / 20 = 50000 Hz. Cursor A has a valid custom value and raw code, yet
    // both rows keep their first text. The 3 mV difference is in the record but is left out until
    // bSameUnit is set.
    const QStringList lsSpread = {"Cursor A  10.000 us  5.000 mV", "-y(custom) = 0 custom", "-Raw: 0",
                                  "Cursor B  30.000 us  8.000 mV", "-y(custom) = 0 custom", "-Raw: 0",
                                  "Cursor B-A  20.000 us", "x(Hz) = 50.000 kHz", "-y(custom) = 0 custom",
                                  "-RAW: 0"};
    QTest::newRow("spread, y units differ") << 4 << fnSpread << lsSpread;
    QStringList lsSame = lsSpread;
    lsSame[6] = "Cursor B-A  20.000 us  3.000 mV";
    QTest::newRow("spread, same y unit") << 4
                                         << RecordFiller([fnSpread](AnalogDisplayInfo &r) {
                                                fnSpread(r);
                                                static_cast<SpreadDisplayInfo &>(r).bSameUnit = true;
                                            })
                                         << lsSame;
    QTest::newRow("X-Y without custom units")
        << 5
        << RecordFiller([](AnalogDisplayInfo &r) {
               r.aoCursor[0].oX.vSetValue(QVX_UnitValue::UNIT_MV, 100);
               // Cursor B is not filled and shows the default record, zero in seconds and volts.
               // The X-Y display has no difference row, so four rows are all there is.
               r.aoCursor[0].oY.vSetValue(QVX_UnitValue::UNIT_MV, 200);
           })
        << QStringList{"Cursor A  100.000 mV  200.000 mV", "-Cursor A    y(custom) = 0.000 custom",
                       "Cursor B  0.000 s  0.000 V", "-Cursor B    y(custom) = 0.000 custom"};
    QTest::newRow("X-Y with custom units")
        << 5
        << RecordFiller([](AnalogDisplayInfo &r) {
               auto &x = static_cast<XYDisplayInfo &>(r);
               // Index 1 is cursor B. Its custom row combines the custom x and y values, while the
               // row of A stays hidden.
               x.aoCustomX[1].vSetCustomValue("A", 2);
               vSetCustom(x.aoCursor[1], "bar", 3);
           })
        << QStringList{"Cursor A  0.000 s  0.000 V", "-Cursor A    y(custom) = 0.000 custom",
                       "Cursor B  0.000 s  0.000 V", "Cursor B  2.000 A  y(bar) = 3.000 bar"};
}

void QVX_DlgInfoTreeCursorsTest::otherAnalogFamilies()
{
    QFETCH(int, lType);
    QFETCH(RecordFiller, fnFill);
    QFETCH(QStringList, lsExpected);
    // Raw display on: the spread display's raw rows stay hidden all the same.
    vSetRawDisplay(true);
    // Every family has its own record, getter and signal, but the filler call is the same. X-Y,
    // type 5, is the default branch.
    switch (lType) {
    case 3: {
        m_poCalc->vAddHistogramDisplayInfo(1);
        HistogramDisplayInfo *po = m_poCalc->poGetHistogramDisplayInfo(1);
        fnFill(*po);
        Q_EMIT m_poCalc->sigCursorHistogramDataChanged(po);
        break;
    }
    case 4: {
        m_poCalc->vAddSpreadDisplayInfo(1);
        SpreadDisplayInfo *po = m_poCalc->poGetSpreadDisplayInfo(1);
        fnFill(*po);
        Q_EMIT m_poCalc->sigCursorSpreadDataChanged(po);
        break;
    }
    default: {
        m_poCalc->vAddXYDisplayInfo(1);
        XYDisplayInfo *po = m_poCalc->poGetXYDisplayInfo(1);
        fnFill(*po);
        Q_EMIT m_poCalc->sigCursorXYDataChanged(po);
        break;
    }
    }
    QCOMPARE(lsBlock(poDisplayRow(lType, 1)), lsExpected);
}

void QVX_DlgInfoTreeCursorsTest::digitalRows_data()
{
    QTest::addColumn<bool>("bRaw");
    QTest::addColumn<DigitalFiller>("fnFill");
    QTest::addColumn<QStringList>("lsExpected");

    // Cursor A on a bus, cursor B on a single line at level 1.
    const DigitalFiller fnBus = [](DigitalDisplayInfo &r) {
        r.aoCursor[0].oTime.vSetValue(kUs, 2);
        r.aoCursor[0].bDigBusVal = true;
        r.aoCursor[0].sDigBusValText = "0x1F";
        r.aoCursor[1].oTime.vSetValue(kUs, 7);
        // A level in the custom unit without unit text prints as "1 " with a trailing space. A bus
        // value is shown in brackets instead.
        r.aoCursor[1].oLevel.vSetValue(QVX_UnitValue::UNIT_CUSTOM, 1);
        r.oDiffTime.vSetValue(kUs, 5);
        r.oFrequency.vSetValue(QVX_UnitValue::UNIT_HZ, 200000);
        // Unlike in the analog display, this flag does not hide the frequency row: the expected
        // list has it visible with 200.000 kHz, which is 1e6 / 5.
        r.oFrequency.bValid = false;
    };
    const QStringList lsBus = {"Cursor A  2.000 us  [0x1F]", "-Samplenr. 0", "Cursor B  7.000 us  1 ",
                               "-Samplenr. 0", "Cursor B-A  5.000 us", "x(Hz) = 200.000 kHz",
                               QString::fromUtf8("-\u0394: 0")};
    QTest::newRow("bus and single line") << false << fnBus << lsBus;
    const DigitalFiller fnSamples = [fnBus](DigitalDisplayInfo &r) {
        fnBus(r);
        // Sample numbers from a million up must print in full and not in exponent form. No sample
        // difference is put into the record, so the 5 in the last row has to come from the two
        // numbers, 1000005 - 1000000.
        r.aoCursor[0].oSampleNr.vSetCustomValue(QString(), 1000000);
        r.aoCursor[1].oSampleNr.vSetCustomValue(QString(), 1000005);
        r.aoCursor[0].oSampleNr.bValid = r.aoCursor[1].oSampleNr.bValid = true;
        r.aoCursor[1].oLevel.bValid = false;
    };
    const QStringList lsSamples = {"Cursor A  2.000 us  [0x1F]", "Samplenr. 1000000", "Cursor B  7.000 us",
                                   "Samplenr. 1000005", "Cursor B-A  5.000 us", "x(Hz) = 200.000 kHz",
                                   QString::fromUtf8("\u0394: 5")};
    QTest::newRow("sample numbers, raw on") << true << fnSamples << lsSamples;
    QTest::newRow("sample numbers, raw off")
        << false << fnSamples
        << QStringList(lsSamples).replaceInStrings(QRegularExpression("^(Samplenr|\u0394)"), "-\\1");
    QStringList lsOneSample = lsSamples;
    // Cursor A keeps its sample row. The row of B and the difference are hidden although their
    // texts are up to date, as the difference needs both numbers to be valid.
    lsOneSample[3] = "-Samplenr. 1000005";
    lsOneSample[6] = QString::fromUtf8("-\u0394: 5");
    QTest::newRow("one sample number missing") << true
                                               << DigitalFiller([fnSamples](DigitalDisplayInfo &r) {
                                                      fnSamples(r);
                                                      r.aoCursor[1].oSampleNr.bValid = false;
                                                  })
                                               << lsOneSample;
}

void QVX_DlgInfoTreeCursorsTest::digitalRows()
{
    QFETCH(bool, bRaw);
    QFETCH(DigitalFiller, fnFill);
    QFETCH(QStringList, lsExpected);
    vSetRawDisplay(bRaw);
    m_poCalc->vAddDigitalDisplayInfo(2);
    // The build has refreshed the rows from the default record already: the
    // placeholders are gone.
    QVERIFY(poDisplayRow(1, 2)->child(0)->text(0).startsWith(QStringLiteral("Cursor A  0.000 s")));
    DigitalDisplayInfo *poInfo = m_poCalc->poGetDigitalDisplayInfo(2);
    fnFill(*poInfo);
    Q_EMIT m_poCalc->sigCursorDigitalDataChanged(poInfo);
    QCOMPARE(lsBlock(poDisplayRow(1, 2)), lsExpected);
}

void QVX_DlgInfoTreeCursorsTest::fftHarmonicRows()
{
    m_poCalc->vAddFFTDisplayInfo(4);
    FFTDisplayInfo *poInfo = m_poCalc->poGetFFTDisplayInfo(4);
    // The cast holds because type 2 is the FFT family. This object survives the rebuild further
    // down and only its row lists are renewed, so the pointer is used to the end, while row
    // pointers are not.
    auto *poItems = static_cast<FFTDisplayInfoItems *>(T()->poGetDisplayItems(2, 4));
    T()->vSetCursorColor(2, 4, 0, QColor(Qt::red));
    // n harmonics of cursor A at 1, 2, 3 ... kHz with levels in dBFS.
    auto vHarmonics = [poInfo](int n, int lLevels, double dShift) {
        QVector<QVX_UnitValue> voX, voY;
        for (int k = 0; k < n; ++k) {
            QVX_UnitValue oX(3), oY(3);
            // The first entry is the second harmonic: k = 0 gives 2000 Hz and the label "Harm 2".
            // The shift moves all frequencies at once, so 500 turns 2.000 into 2.500 kHz.
            oX.vSetCustomValue("Hz", 1000.0 * (k + 2) + dShift);
            oY.vSetCustomValue("dBFS", -10.0 * (k + 1));
            voX << oX;
            // lLevels below n leaves the level list shorter than the frequency list.
            if (k < lLevels)
                voY << oY;
        }
        poInfo->aoHarmonics[0].voX = voX;
        poInfo->aoHarmonics[0].voY = voY;
    };
    auto lsHarm = [poItems]() {
        QStringList ls;
        // One index serves both lists, so they must have equal length; each harmonic row is
        // followed by its level row.
        for (int k = 0; k < poItems->oHarmItems[0].size(); ++k)
            ls << poItems->oHarmItems[0][k]->text(0) << poItems->oHarmLevelItems[0][k]->text(0);
        return ls;
    };
    QTreeWidgetItem *poCursorA = poDisplayRow(2, 4)->child(0);

    vHarmonics(3, 3, 0);
    Q_EMIT m_poCalc->sigCursorFFTDataChanged(poInfo);
    QCOMPARE(lsHarm(), QStringList({"Harm 2  2.000 kHz", "y(dBFS) = -10.000 dBFS", "Harm 3  3.000 kHz",
                                    "y(dBFS) = -20.000 dBFS", "Harm 4  4.000 kHz", "y(dBFS) = -30.000 dBFS"}));
    // Below the custom row, with the harmonic picture, in the cursor's colour.
    QCOMPARE(poCursorA->childCount(), 4);
    // Child 0 is the custom row, so the harmonics start at 1. Their level rows hang below them and
    // do not count as children of the cursor.
    QCOMPARE(poCursorA->child(1), poItems->oHarmItems[0][0]);
    QCOMPARE(poItems->oHarmLevelItems[0][0]->parent(), poItems->oHarmItems[0][0]);
    QVERIFY(!poCursorA->child(1)->icon(0).isNull());
    QCOMPARE(poCursorA->child(3)->foreground(0).color(), QColor(Qt::red));
    QVERIFY(poItems->oHarmItems[1].isEmpty());
    // The rows are marked: a new row lacks the mark (it may get a freed
    // row's address).
    constexpr int kOldRowRole = Qt::UserRole + 7;
    for (QVX_TreeInfoItem *po : poItems->oHarmItems[0])
        po->setData(0, kOldRowRole, true);

    // The same count again keeps the rows; only the texts follow.
    vHarmonics(3, 3, 500);
    Q_EMIT m_poCalc->sigCursorFFTDataChanged(poInfo);
    QCOMPARE(poItems->oHarmItems[0].size(), 3);
    for (QVX_TreeInfoItem *po : poItems->oHarmItems[0])
        QVERIFY(po->data(0, kOldRowRole).toBool());
    QCOMPARE(poItems->oHarmItems[0][0]->text(0), QStringLiteral("Harm 2  2.500 kHz"));

    // Four harmonics make four new rows; a level list shorter than the
    // frequencies leaves the missing level row hidden with its first text.
    // The rows the user picked among the old ones are forgotten with them.
    poItems->oHarmItems[0][1]->setSelected(true);
    QCOMPARE(T()->oSelectedItems, QVector<QTreeWidgetItem *>({poItems->oHarmItems[0][1]}));
    // Set by hand in place of a right click. The row is about to be deleted, so the tree must
    // clear this pointer as well as the selection, or both would point to freed rows.
    T()->poContextItem = poItems->oHarmLevelItems[0][2];
    vHarmonics(4, 3, 0);
    Q_EMIT m_poCalc->sigCursorFFTDataChanged(poInfo);
    QVERIFY(T()->oSelectedItems.isEmpty());
    QVERIFY(!T()->poContextItem);
    QCOMPARE(poItems->oHarmItems[0].size(), 4);
    QCOMPARE(poItems->oHarmLevelItems[0].size(), 4);
    QCOMPARE(poCursorA->childCount(), 5);
    QCOMPARE(poItems->oHarmItems[0][3]->text(0), QStringLiteral("Harm 5  5.000 kHz"));
    // The fourth frequency has no level, so this row was created but never filled.
    QCOMPARE(poItems->oHarmLevelItems[0][3]->text(0), QStringLiteral("Harm 5"));
    QVERIFY(poItems->oHarmLevelItems[0][3]->isHidden());
    QVERIFY(!poItems->oHarmLevelItems[0][2]->isHidden());

    // A rebuild empties the lists, and its refresh makes the rows again.
    T()->slUpdateInfos();
    QCOMPARE(poItems->oHarmItems[0].size(), 4);
    QCOMPARE(poDisplayRow(2, 4)->child(0)->childCount(), 5);

    // Without harmonics both lists are empty and only the custom row remains below the cursor.
    vHarmonics(0, 0, 0);
    Q_EMIT m_poCalc->sigCursorFFTDataChanged(poInfo);
    QVERIFY(poItems->oHarmItems[0].isEmpty());
    QVERIFY(poItems->oHarmLevelItems[0].isEmpty());
    QCOMPARE(poDisplayRow(2, 4)->child(0)->childCount(), 1);
}

void QVX_DlgInfoTreeCursorsTest::updatesThatChangeNothing()
{
    m_poCalc->vAddAnalogDisplayInfo(0);
    m_poCalc->vAddFFTDisplayInfo(0);
    const QStringList lsBefore = lsBlock(poDisplayRow(0, 0));

    // A record of a display the tree does not list.
    AnalogDisplayInfo oStranger;
    // No display with id 9 was added, so the lookup fails and the record must be ignored. The
    // slots are called directly here, which also allows passing null to each of them.
    oStranger.lDisplayId = 9;
    vSetCursor(oStranger.aoCursor[0], 5, 5);
    T()->slCursorAnalogDataChanged(&oStranger);
    T()->slCursorAnalogDataChanged(nullptr);
    T()->slCursorDigitalDataChanged(nullptr);
    T()->slCursorFFTDataChanged(nullptr);
    T()->slCursorHistogramDataChanged(nullptr);
    T()->slCursorSpreadDataChanged(nullptr);
    T()->slCursorXYDataChanged(nullptr);
    QCOMPARE(lsBlock(poDisplayRow(0, 0)), lsBefore);

    // In select mode the value rows are not there: updates wait for the
    // return to normal mode, which fills the rows from the records.
    T()->slShowInfos();
    AnalogDisplayInfo *poInfo = m_poCalc->poGetAnalogDisplayInfo(0);
    vSetCursor(poInfo->aoCursor[0], 5, 5);
    Q_EMIT m_poCalc->sigCursorAnalogDataChanged(poInfo);
    FFTDisplayInfo *poFFT = m_poCalc->poGetFFTDisplayInfo(0);
    // Two harmonics for cursor B, entered while its rows are absent. The update must not create
    // any, and after the return to normal mode there are three children: the custom row and the
    // two harmonics.
    poFFT->aoHarmonics[1].voX.resize(2);
    poFFT->aoHarmonics[1].voY.resize(2);
    Q_EMIT m_poCalc->sigCursorFFTDataChanged(poFFT);
    QCOMPARE(poDisplayRow(0, 0)->child(0)->text(0), QStringLiteral("Cursor A"));
    QCOMPARE(poDisplayRow(2, 0)->child(1)->childCount(), 0);
    T()->slSelectModeCancel();
    QCOMPARE(poDisplayRow(0, 0)->child(0)->text(0), QStringLiteral("Cursor A  5.000 us  5.000 mV"));
    QCOMPARE(poDisplayRow(2, 0)->child(1)->childCount(), 3);
}

void QVX_DlgInfoTreeCursorsTest::reportNames()
{
    // No display is registered here: the names start with ".", and the
    // position of the row gives the cursor part.
    m_poCalc->vAddAnalogDisplayInfo(2);
    m_poCalc->vAddFFTDisplayInfo(0);
    QTreeWidgetItem *poAnalog = poDisplayRow(0, 2);
    struct Case
    {
        QTreeWidgetItem *poRow;
        const char *pszName;
    };
    // A row below a cursor gives the same name as the cursor row itself: the raw row of B gives
    // ".CursorB", and the frequency row gives ".CursorDiff".
    const Case aoCases[] = {{poAnalog->child(0), ".CursorA"},
                            {poAnalog->child(1)->child(1), ".CursorB"},
                            {poAnalog->child(2), ".CursorDiff"},
                            {poAnalog->child(2)->child(0), ".CursorDiff"},
                            {poDisplayRow(2, 0)->child(1)->child(0), ".CursorB"}};
    QClipboard *poClipboard = QGuiApplication::clipboard();
    for (const Case &c : aoCases) {
        // Reset for every case, so that a close without copying can be told from one that wrote
        // the name.
        poClipboard->setText(QStringLiteral("before"));
        T()->poContextItem = c.poRow;
        // The answerer has to exist before the slot is called, because the slot opens the message
        // box and the button must be pressed while it is open.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
        T()->slCursorShowReportName();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetText(), QLatin1String(c.pszName));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Report template name"));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Information);
        QCOMPARE(poClipboard->text(), QStringLiteral("before"));
    }
    T()->poContextItem = poAnalog->child(1);
    // The clipboard still holds "before" from the last case, so finding ".CursorB" there
    // afterwards proves that this button copied the name.
    QVX_DialogAnswerer oCopy("QMessageBox", QVX_DialogAnswerer::actClickText("Copy to clipboard and Close"));
    T()->slCursorShowReportName();
    QVERIFY2(oCopy.bAnswered(), qPrintable(oCopy.sGetFailure()));
    QCOMPARE(poClipboard->text(), QStringLiteral(".CursorB"));
}

// Creates the application object that widgets and the clipboard need, then runs the slots. The
// class with Q_OBJECT sits in a source file, so its moc output has to be included after it.
QTEST_MAIN(QVX_DlgInfoTreeCursorsTest)
#include "qvxdlginfotreecursors_test.moc"
