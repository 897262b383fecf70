// SPDX-License-Identifier: GPL-3.0-or-later
// Point records of a displayed channel and the built-in colour palettes.
#include "settings/qvx_displaycolorpalettes.h"
#include "displays/qvx_displaydata.h"

#include <QtTest>

// Checks the per-channel point record and the set of colour palettes through their public setters
// and getters, with no thread, screen or file involved. Each test builds its own objects, so the
// tests share no state and can run in any order. Where a test has a partner ending in _data, that
// partner runs first and supplies rows, which the test reads back by column name with QFETCH, so
// names and types must match on both sides. The record tests go from counts and index limits
// through grouped writes and bus text to copying, trimming and scaling. The program runs without
// an application object, so everything used here has to work without one.
class QvxDisplayDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRecordCounts_data();
    void newRecordCounts();
    void countsNeverExceedLists();
    void indexOutsideListIsInert();
    void groupsWrittenTogether();
    void busValueText_data();
    void busValueText();
    void resetKeepsListsRestoresHeader();
    void copyIsDeep();
    void assignValidTakesWhatIsShown_data();
    void assignValidTakesWhatIsShown();
    void scaledCopyMapsTheValidPoints_data();
    void scaledCopyMapsTheValidPoints();
    void palettesBuiltIn();
    void palettesResize();
};

// Zero points is the edge case: both point lists are empty, yet the comment slots and header
// defaults checked by the test must come out the same as for 4000 points.
void QvxDisplayDataTest::newRecordCounts_data()
{
    QTest::addColumn<uint>("points");
    QTest::addColumn<uint>("expPoints");
    QTest::newRow("no points") << 0u << 0u;
    QTest::newRow("one per column") << 4000u << 4000u;
}

void QvxDisplayDataTest::newRecordCounts()
{
    QFETCH(uint, points);
    QFETCH(uint, expPoints);
    // The id -1 stands for no channel. The getter is unsigned, so it reads back as 0xFFFFFFFF.
    const QVX_DisplayData oData(points, -1);
    QCOMPARE(oData.getNrOfPoints(), expPoints);
    QCOMPARE(oData.getNrOfTSPoints(), expPoints);
    QCOMPARE(oData.getNrOfComments(), 64u);
    QCOMPARE(oData.getChannelId(), 0xFFFFFFFFu);
    QCOMPARE(oData.getBusFormat(), 1);
    QCOMPARE(oData.getBandGridHeight(), -1);
    QCOMPARE(oData.getBusWidth(), 1);
    QVERIFY(!oData.getColor().isValid());
    QVERIFY(!oData.hasSingleValues());
    // Comment slot 63 exists, 64 does not.
    QVERIFY(oData.getCommentTextRect(63).isNull());
    QCOMPARE(oData.getCommentText(64), QString());
}

void QvxDisplayDataTest::countsNeverExceedLists()
{
    QVX_DisplayData oData(500, 7);
    // A count above the list size is cut to that size and the list does not grow: 1000 becomes
    // 500, 501 becomes 500, and 65 comments become the 64 slots.
    oData.setNrOfPoints(1000);
    oData.setNrOfTSPoints(501);
    oData.setNrOfComments(65);
    QCOMPARE(oData.getNrOfPoints(), 500u);
    QCOMPARE(oData.getNrOfTSPoints(), 500u);
    QCOMPARE(oData.getNrOfComments(), 64u);
    // A count below the list size is taken as it is.
    oData.setNrOfPoints(3);
    QCOMPARE(oData.getNrOfPoints(), 3u);

    // Resizing also sets the count to the new size, so the 3 set above does not survive and 20 is
    // read back.
    oData.resizePoints(20);
    QCOMPARE(oData.getNrOfPoints(), 20u);
    QCOMPARE(oData.points().size(), size_t(20));
    oData.setPosX(19, 5);
    // Growing from 20 to 1000 entries must carry over the old ones. Entry 19 was the last before
    // the resize, so it shows that the whole old range is kept.
    oData.resizePoints(1000);
    QCOMPARE(oData.getPosX(19), 5);      // kept
    QCOMPARE(oData.getPosX(999), 0);     // new entry default
    // The timestamp list is sized separately from the points, here down to 2 while the points stay
    // at 1000.
    oData.resizeTSPoints(2);
    QCOMPARE(oData.getNrOfTSPoints(), 2u);
}

void QvxDisplayDataTest::indexOutsideListIsInert()
{
    QVX_DisplayData oData(500, 1);
    // The copy has to be made before the writes below, as it is the reference for what the
    // neighbouring entries held.
    QVX_DisplayData oBefore(oData);
    // Setters past the list must neither write nor crash; a later check
    // against an untouched copy catches a write into a neighbour.
    oData.setPosX(500, 11);
    // Valid indices are 0 to 499, so 500 is the first one outside. The grouped setters are tried
    // as well as the single ones, since they write several fields per call.
    oData.setPosXYMinMax(500, 1, 2, 3);
    oData.setValue(500, 1.5);
    oData.setSampleRange(500, 4, 9);
    oData.setSegmentStart(500, true);
    oData.setTSPos(500, 3);
    oData.setCommentText(64, QStringLiteral("lost"));
    oData.setCommentX(64, 3);
    // Getters past the list answer with a neutral value: 0, false, an empty string or a null
    // rectangle.
    QCOMPARE(oData.getPosX(500), 0);
    QCOMPARE(oData.getValue(500), 0.0);
    QCOMPARE(oData.getFirstSample(500), qint64(0));
    QVERIFY(!oData.isSegmentStart(500));
    QCOMPARE(oData.getTSRefPosX(500), 0);
    QCOMPARE(oData.getCommentText(64), QString());
    QVERIFY(oData.getCommentMarkerRect(64).isNull());
    // The last valid entries, point 499 and comment slot 63, are where a write one too far would
    // most likely show.
    QCOMPARE(oData.getPosX(499), oBefore.getPosX(499));
    QCOMPARE(oData.getCommentText(63), oBefore.getCommentText(63));
}

void QvxDisplayDataTest::groupsWrittenTogether()
{
    QVX_DisplayData oData(4, 1);
    // This one call fills both the position group and the reference group, while the screen
    // position set next is a separate value that leaves both at 10.
    oData.setPosXYMinMax(1, 10, 20, 30);
    oData.setScrPosX(1, 99);
    QCOMPARE(oData.getPosX(1), 10);
    QCOMPARE(oData.getRefPosX(1), 10);
    QCOMPARE(oData.getPosYMin(1), 20);
    QCOMPARE(oData.getRefPosYMin(1), 20);
    QCOMPARE(oData.getRefPosYMax(1), 30);
    QCOMPARE(oData.getScrPosX(1), 99);
    QCOMPARE(oData.getRefPosY(1), 0);   // y was not part of the min/max write

    // The controller rescales the thread group from the reference group.
    oData.setPosX(1, 5);
    // The plain x setter changes the position from 10 to 5 but leaves the reference at 10, so
    // later scaling still starts from the unscaled value.
    QCOMPARE(oData.getRefPosX(1), 10);

    // Unlike the plain x setter, the setter that takes a level with x also writes the reference.
    oData.setPosXLevel(2, 7, 2);
    QCOMPARE(oData.getRefPosX(2), 7);
    QCOMPARE(int(oData.getLevel(2)), 2);
    // The first setter writes position and reference, the second just the position, which leaves
    // 40 and 42 side by side.
    oData.setTSPos(3, 42);
    oData.setTSPosX(3, 40);
    QCOMPARE(oData.getTSPosX(3), 40);
    QCOMPARE(oData.getTSRefPosX(3), 42);
    oData.setCommentX(0, 8);
    QCOMPARE(oData.getCommentRefPosX(0), 8);
    QCOMPARE(oData.getCommentPosX(0), 8);

    // A stacking offset counts only once it is marked valid.
    oData.setYOffset(2000);
    QCOMPARE(oData.getYOffset(), 0);
    oData.setYOffsetValid(true);
    QCOMPARE(oData.getYOffset(), 2000);
}

// Format 0 is binary, 1 hexadecimal, 2 octal, 3 signed and 4 unsigned decimal. The first three are
// padded to the bus width: 171 on 12 bits needs three hex digits and gives 0x0ab, and 4 bits need
// two octal digits. Signed text has a plus for positive values and no sign for zero.
void QvxDisplayDataTest::busValueText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("format");
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("bin w8") << 8 << 0 << 5LL << "0b00000101";
    QTest::newRow("hex w12") << 12 << 1 << 171LL << "0x0ab";
    QTest::newRow("hex w64 all ones") << 64 << 1 << -1LL << "0xffffffffffffffff";
    QTest::newRow("oct w4") << 4 << 2 << 9LL << "0o11";
    QTest::newRow("signed w8 255") << 8 << 3 << 255LL << "-1";
    QTest::newRow("signed w8 127") << 8 << 3 << 127LL << "+127";
    QTest::newRow("signed w8 0") << 8 << 3 << 0LL << "0";
    // Bits above the bus width are dropped before the sign is taken: 384 is 256 + 128, the low 8
    // bits are 128, and as a signed 8-bit value that is -128.
    QTest::newRow("signed w8 384 low bits") << 8 << 3 << 384LL << "-128";
    // At width 64 the value fills the whole integer, so a mask or sign step that shifts by the
    // full width would be undefined in C++. The 64-bit rows guard this edge.
    QTest::newRow("signed w64 1") << 64 << 3 << 1LL << "+1";
    // The smallest 64-bit value has no positive counterpart in its type, so text made by negating
    // it first would overflow.
    QTest::newRow("signed w64 min") << 64 << 3 << std::numeric_limits<qlonglong>::min()
                                    << "-9223372036854775808";
    QTest::newRow("unsigned w64 all ones") << 64 << 4 << -1LL << "18446744073709551615";
    QTest::newRow("unsigned w8") << 8 << 4 << 200LL << "200";
    // A format outside 0 to 4 gives empty text instead of falling back to another format.
    QTest::newRow("unknown format") << 8 << 5 << 5LL << "";
}

void QvxDisplayDataTest::busValueText()
{
    QFETCH(int, width);
    QFETCH(int, format);
    QFETCH(qlonglong, value);
    QFETCH(QString, text);
    QVX_DisplayData oData(2, 3);
    // Width and format belong to the whole record, the value to a single point. Entry 1 is the
    // last of the two.
    oData.setBusWidth(width);
    oData.setBusFormat(format);
    oData.setBusValue(1, value);
    QCOMPARE(oData.getBusValueText(1), text);
    QCOMPARE(oData.getBusValueText(2), QString());  // past the list
}

// A reset puts the header back to its defaults but leaves list contents and channel id alone, so a
// record can be reused without allocating its lists again.
void QvxDisplayDataTest::resetKeepsListsRestoresHeader()
{
    QVX_DisplayData oData(10, 4);
    oData.setValue(3, 2.5);
    oData.setCommentText(5, QStringLiteral("kept"));
    oData.setBusFormat(3);
    oData.setBusWidth(12);
    oData.setBandY(4, 9);
    oData.setBandGridHeight(500);
    oData.setYOffset(2000);
    oData.setYOffsetValid(true);
    // Confirms that the offset was in effect before the reset. Otherwise the 0 read afterwards
    // would prove nothing.
    QCOMPARE(oData.getYOffset(), 2000);
    oData.setSingleValues(true);
    oData.setIsBus(true);
    oData.setHasExtraInputs(true);
    oData.setNrOfPoints(2);

    oData.reset();
    QCOMPARE(oData.getValue(3), 2.5);
    QCOMPARE(oData.getCommentText(5), QStringLiteral("kept"));
    QCOMPARE(oData.getBusFormat(), 1);
    QCOMPARE(oData.getBusWidth(), 1);
    QCOMPARE(oData.getBandY1(), 0);
    QCOMPARE(oData.getBandGridHeight(), -1);
    // The count goes back to the full list size, from the 2 set above to 10, not to zero.
    QCOMPARE(oData.getNrOfPoints(), 10u);
    QVERIFY(!oData.hasSingleValues() && !oData.isBus() && !oData.hasExtraInputs());
    QVERIFY(!oData.isYOffsetValid());
    QCOMPARE(oData.getYOffset(), 0);
    QCOMPARE(oData.getChannelId(), 4u);
}

void QvxDisplayDataTest::copyIsDeep()
{
    QVX_DisplayData oSource(3, 9);
    oSource.setValueMax(2, 7.0);
    oSource.setTSValueX(1, 12.5);
    oSource.setTSRawHigh(1, 77u);
    oSource.setCommentText(0, QStringLiteral("a"));
    oSource.setCommentTextRect(0, QRect(1, 2, 3, 4));
    oSource.setSingleValues(true);
    oSource.setColor(Qt::red);

    // The target starts with no points, so the copy has to size its lists as well. Were they left
    // empty, reading entry 2 below would give 0 instead of 7.0.
    QVX_DisplayData oTarget(0, -1);
    // A null target is refused with false.
    QVERIFY(!copyDisplayData(oSource, nullptr));
    QVERIFY(copyDisplayData(oSource, &oTarget));
    // The source is changed after the copy. If the two shared storage, the target would now show
    // -1.0, 0 and "b".
    oSource.setValueMax(2, -1.0);
    oSource.setTSRawHigh(1, 0u);
    oSource.setCommentText(0, QStringLiteral("b"));
    QCOMPARE(oTarget.getChannelId(), 9u);
    QCOMPARE(oTarget.getValueMax(2), 7.0);
    QCOMPARE(oTarget.getTSValueX(1), 12.5);
    QCOMPARE(oTarget.getTSRawHigh(1), 77u);
    QCOMPARE(oTarget.getCommentText(0), QStringLiteral("a"));
    QCOMPARE(oTarget.getCommentTextRect(0), QRect(1, 2, 3, 4));
    QVERIFY(oTarget.hasSingleValues());
    QCOMPARE(oTarget.getColor(), QColor(Qt::red));
}

void QvxDisplayDataTest::assignValidTakesWhatIsShown_data()
{
    // Taken (the points change hands when all are valid) or assigned, the
    // kept record is the same, and the source keeps its list sizes.
    QTest::addColumn<bool>("take");
    QTest::addColumn<uint>("valid");
    QTest::newRow("assigned") << false << 5u;
    QTest::newRow("taken, some valid") << true << 5u;
    // With all 8 points valid there is nothing to trim, so this is the row in which the point list
    // itself can be handed over.
    QTest::newRow("taken, all valid") << true << 8u;
}

void QvxDisplayDataTest::assignValidTakesWhatIsShown()
{
    QFETCH(bool, take);
    QFETCH(uint, valid);
    // A thread's record: lists sized for a larger pass, 5 valid points, no
    // valid timestamps, every header field away from its default.
    QVX_DisplayData oSource(8, 11);
    // Values differ by index and by field, so a shifted entry or two swapped fields would show in
    // the comparison.
    for (uint32_t i = 0; i < 8; ++i) {
        oSource.setPosXY(i, int32_t(i), int32_t(10 * i));
        oSource.setValueMax(i, 0.5 * i);
        oSource.setSamplePos(i, 1000 + i);
    }
    oSource.setNrOfPoints(valid);
    oSource.setNrOfTSPoints(0);
    oSource.setYOffset(3);
    oSource.setYOffsetValid(true);
    oSource.setBandY(4, 5);
    oSource.setScrBandY(6, 7);
    oSource.setBandGridHeight(8);
    oSource.setBusFormat(2);
    oSource.setBusWidth(9);
    oSource.setIsBus(true);
    oSource.setSingleValues(true);
    oSource.setHasExtraInputs(true);
    oSource.setColor(Qt::green);
    oSource.setCommentText(63, QStringLiteral("last slot"));

    // A kept copy of an earlier, longer picture is assigned over.
    QVX_DisplayData oTarget(20, 2);
    oTarget.setTSValueX(3, 9.0);
    QVX_DisplayData oFull(0, -1);
    // The expected values are saved before the call, because after a take the source's point
    // contents can no longer be relied on, just its list sizes.
    oFull = oSource;
    if (take)
        oTarget.takeValid(oSource);
    else
        oTarget.assignValid(oSource);

    QCOMPARE(oTarget.getNrOfPoints(), valid);
    // The target's list shrinks from 20 to the valid number; lowering the count alone would not be
    // enough.
    QCOMPARE(uint(oTarget.points().size()), valid);
    QCOMPARE(oTarget.getNrOfTSPoints(), 0u);
    QCOMPARE(oTarget.getNrOfComments(), oFull.getNrOfComments());
    QCOMPARE(oTarget.getCommentText(63), QStringLiteral("last slot"));
    // The source can be refilled as before: its lists keep their sizes.
    QCOMPARE(oSource.points().size(), size_t(8));
    QCOMPARE(oSource.tsPoints().size(), size_t(8));
    QCOMPARE(oSource.comments().size(), size_t(QVX_DisplayData::dwCommentSlots));
    for (uint32_t i = 0; i < valid; ++i) {
        QCOMPARE(oTarget.getPosX(i), oFull.getPosX(i));
        QCOMPARE(oTarget.getPosY(i), oFull.getPosY(i));
        QCOMPARE(oTarget.getValueMax(i), oFull.getValueMax(i));
        QCOMPARE(oTarget.getSamplePos(i), oFull.getSamplePos(i));
    }
    // Nothing of the earlier picture shows through beyond the valid part.
    QCOMPARE(oTarget.getTSValueX(3), 0.0);
    // With 5 valid points this reads entry 6, which holds x = 6 in the source. Getting 0 shows
    // that points past the valid part were not carried over.
    QCOMPARE(oTarget.getPosX(valid + 1), 0);
    QCOMPARE(oTarget.getChannelId(), oFull.getChannelId());
    QCOMPARE(oTarget.getYOffset(), oFull.getYOffset());
    QCOMPARE(oTarget.isYOffsetValid(), oFull.isYOffsetValid());
    QCOMPARE(oTarget.getBandY0(), oFull.getBandY0());
    QCOMPARE(oTarget.getBandY1(), oFull.getBandY1());
    QCOMPARE(oTarget.getScrBandY0(), oFull.getScrBandY0());
    QCOMPARE(oTarget.getScrBandY1(), oFull.getScrBandY1());
    QCOMPARE(oTarget.getBandGridHeight(), oFull.getBandGridHeight());
    QCOMPARE(oTarget.getBusFormat(), oFull.getBusFormat());
    QCOMPARE(oTarget.getBusWidth(), oFull.getBusWidth());
    QCOMPARE(oTarget.isBus(), oFull.isBus());
    QCOMPARE(oTarget.hasSingleValues(), oFull.hasSingleValues());
    QCOMPARE(oTarget.hasExtraInputs(), oFull.hasExtraInputs());
    QCOMPARE(oTarget.getColor(), oFull.getColor());
}

void QvxDisplayDataTest::scaledCopyMapsTheValidPoints_data()
{
    // A grid of 1000 x 500 onto a plot of 801 x 299 at (40, 10): x truncates
    // and y rounds, so a point a pixel off shows. An invalid scale copies.
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("valid");
    QTest::newRow("min/max points") << false << true;
    QTest::newRow("single values") << true << true;
    QTest::newRow("no scale") << false << false;
}

void QvxDisplayDataTest::scaledCopyMapsTheValidPoints()
{
    QFETCH(bool, single);
    QFETCH(bool, valid);
    QVX_PointScale oScale;
    // In the "no scale" row the scale stays default-constructed, which counts as invalid.
    if (valid)
        oScale = QVX_PointScale{1000, 500, 40, 10, 801, 299};
    QVX_DisplayData oSource(8, 11);
    for (uint32_t i = 0; i < 8; ++i) {
        // Negative markers go into the position group, since a mapped x is at least 40 and a
        // mapped y at least 10. These setters also write the reference group, so the reference
        // values must be set after them or they would be lost.
        oSource.setPosXYMinMax(i, -1, -2, -3);
        oSource.setPosXY(i, -1, -4);
        oSource.setRefPosX(i, int32_t(137 * i));
        oSource.setRefPosY(i, int32_t(61 * i + 1));
        oSource.setRefPosYMin(i, int32_t(59 * i + 3));
        oSource.setRefPosYMax(i, int32_t(67 * i + 5));
        oSource.setValueMax(i, 0.5 * i);
    }
    oSource.setNrOfPoints(5);
    oSource.setSingleValues(single);
    oSource.setColor(Qt::green);

    // Over a kept copy of a longer picture.
    QVX_DisplayData oTarget(20, 2);
    // The scaled positions come from the source's reference group, not from its position group,
    // which holds just the markers.
    oTarget.assignValidScaled(oSource, oScale);

    QCOMPARE(oTarget.getNrOfPoints(), 5u);
    QCOMPARE(uint(oTarget.points().size()), 5u);
    QCOMPARE(oTarget.getChannelId(), 11u);
    QCOMPARE(oTarget.hasSingleValues(), single);
    QCOMPARE(oTarget.getColor(), QColor(Qt::green));
    // The mapping worked by hand, and the in-place scaling of the same
    // source gives the same pixels.
    QVX_DisplayData oInPlace(0, -1);
    // The two-step way, a plain copy scaled in place afterwards, must agree with the single pass
    // above.
    oInPlace.assignValid(oSource);
    oScale.vScalePoints(oInPlace);
    // For point 4, x is 548 * 0.801 = 438.948, which truncates to 438 and lands on 478; rounding
    // would give 479. For point 2, y is 123 * 0.598 = 73.554, which rounds to 74 and lands on 84;
    // truncating would give 83.
    auto lX = [](int32_t g) { return 40 + int32_t(g * (801.0 / 1000.0)); };
    auto lY = [](int32_t g) { return 10 + int32_t(g * (299.0 / 500.0) + 0.5); };
    for (uint32_t i = 0; i < 5; ++i) {
        // An invalid scale leaves all markers in place. With a valid one x is always mapped, but y
        // just for single values and the min/max pair just for the others, so the fields not in
        // use keep -4, or -2 and -3.
        QCOMPARE(oTarget.getPosX(i), valid ? lX(oSource.getRefPosX(i)) : -1);
        QCOMPARE(oTarget.getPosY(i), valid && single ? lY(oSource.getRefPosY(i)) : -4);
        QCOMPARE(oTarget.getPosYMin(i), valid && !single ? lY(oSource.getRefPosYMin(i)) : -2);
        QCOMPARE(oTarget.getPosYMax(i), valid && !single ? lY(oSource.getRefPosYMax(i)) : -3);
        // The reference group stays in grid units, so the copy can be scaled again for another
        // plot size.
        QCOMPARE(oTarget.getRefPosX(i), oSource.getRefPosX(i));
        QCOMPARE(oTarget.getValueMax(i), oSource.getValueMax(i));
        QCOMPARE(oTarget.getPosX(i), oInPlace.getPosX(i));
        QCOMPARE(oTarget.getPosY(i), oInPlace.getPosY(i));
        QCOMPARE(oTarget.getPosYMin(i), oInPlace.getPosYMin(i));
        QCOMPARE(oTarget.getPosYMax(i), oInPlace.getPosYMax(i));
    }
    // The source is read, never scaled.
    QCOMPARE(oSource.getPosX(1), -1);
}

void QvxDisplayDataTest::palettesBuiltIn()
{
    const QVX_DisplayColorPalettes oSet;
    QCOMPARE(oSet.lPaletteCount, 2);
    const QVector<const QVector<QColor>*> loLists = {
        &oSet.loBackground, &oSet.loGrid,     &oSet.loSmallGrid, &oSet.loTriggerLine,
        &oSet.loZeroLine,   &oSet.loCursorA,  &oSet.loCursorB,   &oSet.loXAxisText,
        &oSet.loYAxisText,  &oSet.loTimestamp, &oSet.loCommentText};
    // Expected colours in the order of the pointer list above. The loop pairs them by index, so an
    // entry added or moved in one list must be changed in all three.
    const QVector<QColor> loPalette0 = {Qt::black, Qt::darkGreen, QColor(10, 60, 10), Qt::red,
                                        Qt::green, Qt::red,       Qt::blue,           Qt::white,
                                        Qt::white, Qt::gray,      Qt::white};
    const QVector<QColor> loPalette1 = {Qt::white, Qt::darkGray, Qt::gray,  Qt::black,
                                        Qt::black, Qt::black,    Qt::black, Qt::black,
                                        Qt::black, Qt::black,    Qt::black};
    for (int i = 0; i < loLists.size(); ++i) {
        QCOMPARE(loLists[i]->size(), 2);
        QCOMPARE(loLists[i]->at(0), loPalette0[i]);
        QCOMPARE(loLists[i]->at(1), loPalette1[i]);
    }
    QCOMPARE(oSet.loSmallGrid.at(0).alpha(), 255);
}

void QvxDisplayDataTest::palettesResize()
{
    QVX_DisplayColorPalettes oSet;
    oSet.resizePalettes(3);
    // Resizing lengthens the colour lists but leaves the palette count at 2.
    QCOMPARE(oSet.lPaletteCount, 2);
    for (const QVector<QColor>* poList : {&oSet.loBackground, &oSet.loSmallGrid, &oSet.loCommentText}) {
        QCOMPARE(poList->size(), 3);
        QVERIFY(poList->at(1).isValid());
        // The added third entry is an invalid QColor until someone sets it, while the built-in two
        // stay usable.
        QVERIFY(!poList->at(2).isValid());
    }
    // Copied after the resize, so the copy has three entries per list as well. The change to the
    // original's grid colour must then not reach it.
    QVX_DisplayColorPalettes oCopy(oSet);
    oSet.loGrid[0] = Qt::yellow;
    QCOMPARE(oCopy.loGrid.at(0), QColor(Qt::darkGreen));
    QCOMPARE(oCopy.loCursorB.size(), 3);
}

QTEST_APPLESS_MAIN(QvxDisplayDataTest)
#include "qvxdisplaydata_test.moc"
