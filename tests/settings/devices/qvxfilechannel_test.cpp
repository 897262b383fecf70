// SPDX-License-Identifier: GPL-3.0-or-later
// File channels: defaults, flags, comments and calculation values, the
// scaled getters of interpolated display, lengths, segments and times per
// acquisition mode, the concrete analog, averaged and digital channels and
// the channel information record they fill.
// ctest-labels: threads
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <atomic>
#include <new>
#include <thread>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"

namespace {

// A card channel that counts the renames it is asked for.
class CountingSource : public QVX_DeviceChannel
{
public:
    CountingSource() : QVX_DeviceChannel(0) {}
    // Counts first, then forwards to the base class, so the source really takes the name.
    // namesReachTheSource needs both: the counter to see how often it was asked and sGetName() to
    // see what was stored.
    void vSetName(const QString& sName) override
    {
        ++m_iRenames;
        QVX_DeviceChannel::vSetName(sName);
    }
    int m_iRenames = 0;
};

// Converts a zero-terminated wide field one element at a time, each read as a whole UTF-32 code
// point. That holds only where wchar_t has 32 bits, as on Linux. A code point above U+FFFF becomes
// two QChars in the result, so size() counts UTF-16 units and not field places.
QString sFromWide(const wchar_t* pwsz)
{
    QString s;
    for (; *pwsz; ++pwsz)
        s += QString::fromUcs4(reinterpret_cast<const char32_t*>(pwsz), 1);
    return s;
}

// Sets the settings' interpolation factors (entries 17 and 21); 0 removes them.
void vSetFactors(int32_t lFactor, int32_t lResolution)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Clears every internal setting and not just 17 and 21, so a test that needs other entries has
    // to add them after this call. Clearing first also keeps a second call from leaving two
    // entries with the same number.
    poSettings->vClearInternalSettings();
    if (lFactor > 0) {
        poSettings->vAddInternalSetting(new QVX_InternalSettingInt(17, lFactor));
        poSettings->vAddInternalSetting(new QVX_InternalSettingInt(21, lResolution));
    }
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row and fetches its columns by
// name. The tests share no channel, since each builds its own; what they do share is the
// QVX_Settings singleton, and cleanup() resets its factors after every run.
class QVX_FileChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void defaults();
    void xAxisType_data();
    void xAxisType();
    void dataValidSignal_data();
    void dataValidSignal();
    void commentsAndToolTip();
    void calcValues();
    void replacedCalcValueIsRemoved();
    void scaledGetters();
    void noInterpolation_data();
    void noInterpolation();
    void lengthsAndSegments_data();
    void lengthsAndSegments();
    void sampleTimes_data();
    void sampleTimes();
    void segmentOfSample_data();
    void segmentOfSample();
    void segmentNumberBeyondList();
    void sampleIndexWithoutFileOrRate();
    void colours();
    void namesReachTheSource();
    void trigLevels();
    void averagedRaw_data();
    void averagedRaw();
    void averagingCycleAndBuffers();
    void averagingFaults();
    void chInfoTexts();
    void chInfoValues();
    void ownScalingFromTwoThreadsAtOnce();

private:
    // Removed from disk when the test object is destroyed, which is after cleanupTestCase() has
    // deleted the settings instance.
    QTemporaryDir m_oHome;
};

void QVX_FileChannelTest::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, so the pointer type has to be known to the
    // meta-type system before calcValues() can read the removed record back from the spy.
    qRegisterMetaType<QVX_CalcValueInfo*>();
    // A failure here makes Qt Test skip the test functions, so none of them runs with the real
    // home directory in place of the temporary one.
    QVERIFY(m_oHome.isValid());
    // HOME and the QSettings path are redirected before the first use of
    // QVX_Settings::poGetInstance() in this program, so reads and writes of user settings land in
    // the temporary directory.
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QVX_FileChannelTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_FileChannelTest::cleanup()
{
    // Runs after each data row too. Without it the factors 4 and 8 of one test would still apply
    // in the next, and sampleTimes() sets nothing for its rows with factor 1.
    vSetFactors(0, 0);
}

void QVX_FileChannelTest::defaults()
{
    QVX_FileAIChannel o(3);
    QCOMPARE(o.dwGetType(), QVX_Channel::kTypeFileAI);
    QCOMPARE(o.poGetFileChannel(), &o);
    QCOMPARE(o.sGetXUnit(), QString("s"));
    QCOMPARE(o.sGetYUnit(), QString("V"));
    QCOMPARE(o.dGetSampleRate(false), 1000.0);
    // The two defaults are independent: not 1000000 / 1000.
    QCOMPARE(o.dGetSamplePeriod(false), 0.001);
    QCOMPARE(o.dGetMinValue(), -1.0);
    QCOMPARE(o.dGetMaxValue(), 1.0);
    QCOMPARE(o.lGetRangeMin(), -1000);
    QCOMPARE(o.lGetRangeMax(), 1000);
    QCOMPARE(o.wGetResolution(), uint16_t(12));
    // Follows from the 12 bit resolution with one bit for the sign: 2^11 - 1 = 2047.
    QCOMPARE(o.dwGetMaxRawValue(false), 2047u);
    QCOMPARE(o.dwGetABADivider(), 1u);
    QCOMPARE(o.dwGetTSRefClock(), 1u);
    QCOMPARE(o.lGetOversamplingFactor(), 1);
    QCOMPARE(o.dwGetFlags(), 0u);
    QVERIFY(!o.bIsDataValid());
    QVERIFY(o.bIsDisplayReady());
    QVERIFY(!o.poGetFile());
    QCOMPARE(o.lGetAverageCount(), 1);
    QCOMPARE(o.dGetJobValue1(), 1.0);
    // Setting a rate does derive the period, in microseconds: 1000000 / 1000000 = 1.0. Only the
    // untouched defaults are unrelated to each other.
    o.vSetSampleRate(1000000.0);
    QCOMPARE(o.dGetSamplePeriod(false), 1.0);
    // The averaged channel waits for its first average.
    QVX_AvFileAIChannel oAv(3);
    QVERIFY(!oAv.bIsDisplayReady());
    QCOMPARE(oAv.dwGetNumAverages(), 10u);
}

// The axis type lives in two flag bits, 8 for frequency (type 1) and 16 for value (type 2), and
// setting one clears the other. Type 0 clears both, so 0x1C becomes 0x4, and the bits around them
// stay: 0x10004 with type 1 gives 0x1000C.
void QVX_FileChannelTest::xAxisType_data()
{
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<int>("lType");
    QTest::addColumn<uint>("dwExpected");
    QTest::newRow("value on FFT flags") << 8u << 2 << 16u;
    QTest::newRow("frequency") << 0x10004u << 1 << 0x1000Cu;
    QTest::newRow("time clears both") << 0x1Cu << 0 << 0x4u;
    QTest::newRow("unknown keeps flags") << 8u << 5 << 8u;
}

void QVX_FileChannelTest::xAxisType()
{
    QFETCH(uint, dwFlags);
    QFETCH(int, lType);
    QFETCH(uint, dwExpected);
    QVX_FileDIChannel o(0);
    o.vSetFlags(dwFlags);
    o.vSetXAxisType(lType);
    QCOMPARE(o.dwGetFlags(), dwExpected);
    // An unknown type such as 5 is still stored and returned, although it leaves the flag bits
    // alone. The type can therefore not be worked out from the flags.
    QCOMPARE(o.lGetXAxisType(), lType);
}

// The signal needs both conditions, data that is valid and a caller that wants the notification.
// Turning data invalid is silent even with notify set.
void QVX_FileChannelTest::dataValidSignal_data()
{
    QTest::addColumn<bool>("bValid");
    QTest::addColumn<bool>("bNotify");
    QTest::addColumn<int>("iSignals");
    QTest::newRow("valid, notify") << true << true << 1;
    QTest::newRow("valid, quiet") << true << false << 0;
    QTest::newRow("invalid, notify") << false << true << 0;
}

void QVX_FileChannelTest::dataValidSignal()
{
    QFETCH(bool, bValid);
    QFETCH(bool, bNotify);
    QFETCH(int, iSignals);
    QVX_FileAIChannel o(0);
    QSignalSpy oSpy(&o, &QVX_FileChannel::sigNewData);
    o.vSetDataValid(bValid, bNotify);
    QCOMPARE(o.bIsDataValid(), bValid);
    QCOMPARE(oSpy.count(), iSignals);
    // The guard is needed because at(0) on a spy without entries is out of range. The argument is
    // the channel itself as a base class pointer, so one receiver can serve several channels.
    if (iSignals)
        QCOMPARE(oSpy.at(0).at(0).value<QVX_FileChannel*>(), static_cast<QVX_FileChannel*>(&o));
}

void QVX_FileChannelTest::commentsAndToolTip()
{
    QVX_FileAIChannel o(0);
    o.vAddComment(5, "y");
    QVERIFY(o.bHasComments());
    QVERIFY(!o.bIsCommentPositionFree(5));
    // Removal goes by index in the list and not by sample position: the comment at position 5 has
    // index 0. The result is 0 on success and 1 if there is no such index.
    QCOMPARE(o.dwRemoveComment(0), 0u);
    QVERIFY(!o.bHasComments());
    QCOMPARE(o.dwRemoveComment(0), 1u);

    o.vAddComment(7, "x");
    o.vAddComment(5, "y");
    // Comments are kept sorted by position, so the one at 5 comes first although it was added
    // last. An index past the end gives an empty text and no error.
    QCOMPARE(o.oGetCommentKey(0), int64_t(5));
    QCOMPARE(o.sGetComment(1), QString("x"));
    QCOMPARE(o.sGetComment(2), QString(""));
    o.vMoveComment(5, 7, false);  // 7 is taken: nothing moves
    QCOMPARE(o.iGetNumComments(), 2);
    // With the last argument true an occupied target is merged: the text already there stays in
    // front and the moved one follows after a blank line. Two comments become one at position 7.
    o.vMoveComment(5, 7, true);
    QCOMPARE(o.iGetNumComments(), 1);
    QCOMPARE(o.oGetCommentKey(0), int64_t(7));
    QCOMPARE(o.sGetComment(0), QString("x\n\ny"));
    o.vMoveComment(7, 9, false);  // to a free position
    QCOMPARE(o.oGetCommentKey(0), int64_t(9));
    QVERIFY(o.bHasComments());

    o.vSetSourceText("Card 0");
    QCOMPARE(o.sGetToolTip(), QString("Source: Card 0"));
    o.vSetComment("note");
    // The comment is joined to the source line by a blank line, and with no comment set the
    // tooltip ends right after the source.
    QCOMPARE(o.sGetToolTip(), QString("Source: Card 0\n\nnote"));
}

void QVX_FileChannelTest::calcValues()
{
    // Both records are created outside the block because the channel takes ownership when they are
    // stored. Deleting them here as well would free them twice.
    auto* poA = new QVX_CalcValueInfo(7);
    auto* poB = new QVX_CalcValueInfo(3);
    {
        QVX_FileAIChannel o(12);
        QSignalSpy oSet(&o, &QVX_FileChannel::sigSetCalcValueInfo);
        QSignalSpy oRemove(&o, &QVX_FileChannel::sigRemoveCalcValueInfo);
        o.vSetCalcValueInfo(poA);
        o.vSetCalcValueInfo(poB);
        // A null record is ignored: nothing is stored and no signal is sent, so the count below
        // stays at 2.
        o.vSetCalcValueInfo(nullptr);
        QCOMPARE(oSet.count(), 2);
        QCOMPARE(oSet.at(0).at(0).toInt(), 12);
        QCOMPARE(o.poGetCalcValueInfo(7), poA);
        QCOMPARE(o.poGetCalcValueInfoAt(0), poB);  // job-id order
        QCOMPARE(o.poGetCalcValueInfoAt(1), poA);
        QVERIFY(!o.poGetCalcValueInfoAt(2));
        QVERIFY(!o.poGetCalcValueInfo(99));
        // Storing the same record again keeps it.
        o.vSetCalcValueInfo(poA);
        QCOMPARE(oRemove.count(), 0);
        // Returns 0 if a record with this job id was removed and 1 if there was none. The signal
        // goes out only in the first case, which is why the second call leaves the count at 1.
        QCOMPARE(o.dwRemoveCalcValueInfo(3), 0u);
        QCOMPARE(oRemove.count(), 1);
        // Only the address is compared. After its removal poB must not be dereferenced here.
        QCOMPARE(oRemove.at(0).at(1).value<QVX_CalcValueInfo*>(), poB);
        QCOMPARE(o.dwRemoveCalcValueInfo(3), 1u);
        QCOMPARE(oRemove.count(), 1);
        QCOMPARE(o.iGetNumCalcValueInfos(), 1);
    }
    // The channel deleted poA with itself.
}

void QVX_FileChannelTest::replacedCalcValueIsRemoved()
{
    QVX_FileAIChannel o(0);
    auto* poOld = new QVX_CalcValueInfo(4);
    auto* poNew = new QVX_CalcValueInfo(4);
    o.vSetCalcValueInfo(poOld);
    QList<QVX_CalcValueInfo*> loRemoved;
    // A lambda is used here to collect plain pointers. It must not keep using a record after it
    // returns, because the channel deletes the old record once it has been announced.
    connect(&o, &QVX_FileChannel::sigRemoveCalcValueInfo,
            [&](QVX_Channel*, QVX_CalcValueInfo* po) { loRemoved << po; });
    QSignalSpy oSet(&o, &QVX_FileChannel::sigSetCalcValueInfo);
    // Both records carry job id 4, so this store replaces: there is one place per id, and the
    // number of records stays at 1.
    o.vSetCalcValueInfo(poNew);
    // The old record is announced as removed (and deleted) before the new
    // one is announced.
    QCOMPARE(loRemoved, QList<QVX_CalcValueInfo*>{poOld});
    QCOMPARE(oSet.count(), 1);
    QCOMPARE(o.poGetCalcValueInfo(4), poNew);
    QCOMPARE(o.iGetNumCalcValueInfos(), 1);
}

// Shows the two scaling rules. A count of n samples gains points only between samples, giving (n -
// 1) * F + 1: with F = 4, 100 becomes 397, 1024 becomes 4093 and 1000 becomes 3997. Positions and
// distances are simply multiplied: 50 becomes 200, 10 becomes 40, 3 becomes 12. The period is
// divided by F and the rate multiplied by it.
void QVX_FileChannelTest::scaledGetters()
{
    vSetFactors(4, 8);
    QVX_FileAIChannel o(0);
    o.vSetPostTrigger(100);
    o.vSetSegmentSize(1024);
    o.vSetPretrigger(50);
    o.vSetSampleRate(1000000.0);
    o.vSetTrigPos(10);
    o.vSetTriggerDelay(3);
    o.vSetSampleOffset(2);
    o.vSetLen(1000);
    QCOMPARE(o.lGetDisplayFactor(), 4);
    QCOMPARE(o.lGetResolutionFactor(), 8);
    QCOMPARE(o.qwGetPostTrigger(true), int64_t(397));
    QCOMPARE(o.qwGetSegmentSize(true), int64_t(4093));
    QCOMPARE(o.dwGetPretrigger(true), 200u);
    QCOMPARE(o.dGetSamplePeriod(true), 0.25);
    QCOMPARE(o.dGetSampleRate(true), 4000000.0);
    QCOMPARE(o.qwGetTrigPos(true), int64_t(40));
    QCOMPARE(o.qwGetTriggerDelay(true), int64_t(12));
    QCOMPARE(o.qwGetSampleOffset(true), int64_t(8));
    QCOMPARE(o.qwGetLen(true), int64_t(3997));
    // The raw maximum grows with the resolution factor (entry 21) and not with the display factor
    // (entry 17).
    QCOMPARE(o.dwGetMaxRawValue(true), 2047u * 8u);
    // Unscaled reads are untouched; counts of 0 stay 0 when scaled.
    QCOMPARE(o.qwGetPostTrigger(false), int64_t(100));
    QCOMPARE(o.dwGetMaxRawValue(false), 2047u);
    // Zero needs its own case, because the count formula would give (0 - 1) * 4 + 1 = -3.
    o.vSetPostTrigger(0);
    QCOMPARE(o.qwGetPostTrigger(true), int64_t(0));
    // The factor is read anew: a changed entry value takes effect at once.
    auto* poEntry = dynamic_cast<QVX_InternalSettingInt*>(QVX_Settings::poGetInstance()->poGetInternalSetting(17));
    QVERIFY(poEntry);
    // Changes the entry in place without telling the channel. The period goes from 0.25 to 1.0 / 2
    // = 0.5, which would fail if the channel had stored the factor.
    poEntry->vSetValue(2);
    QCOMPARE(o.dGetSamplePeriod(true), 0.5);
}

// Each row is one reason that on its own switches interpolation off, whatever factors the settings
// hold. The first four act on an analog channel that would otherwise interpolate, the last two
// come from the channel's class.
void QVX_FileChannelTest::noInterpolation_data()
{
    QTest::addColumn<int>("iCase");
    QTest::newRow("flag bit 23") << 0;
    QTest::newRow("producing job") << 1;
    QTest::newRow("frequency axis") << 2;
    QTest::newRow("slow ABA part") << 3;
    QTest::newRow("averaged channel") << 4;
    QTest::newRow("digital channel") << 5;
}

void QVX_FileChannelTest::noInterpolation()
{
    QFETCH(int, iCase);
    vSetFactors(4, 8);
    // Holds the channel by its base class, so the same checks serve the three concrete types and
    // the object is freed even when a check returns early.
    QScopedPointer<QVX_FileChannel> po;
    if (iCase == 4)
        po.reset(new QVX_AvFileAIChannel(0));
    else if (iCase == 5)
        po.reset(new QVX_FileDIChannel(0));
    else
        po.reset(new QVX_FileAIChannel(0));
    if (iCase == 0)
        po->vSetFlags(QVX_FileChannel::kFlagNoInterpolation);
    // The pointer is the channel's own address and not a job. The calls below must not follow it,
    // so what counts is that it is not null.
    if (iCase == 1)
        po->vSetProducingJob(reinterpret_cast<QVX_CalcJob*>(po.data()));
    if (iCase == 2)
        po->vSetXAxisType(1);
    if (iCase == 3)
        po->vSetSlowABAPart(true);
    po->vSetPostTrigger(100);
    QVERIFY(!po->bUsesInterpolation());
    QCOMPARE(po->lGetDisplayFactor(), 1);
    QCOMPARE(po->lGetResolutionFactor(), 1);
    // With the factors in force these two would read 397 and 2047 * 8 = 16376.
    QCOMPARE(po->qwGetPostTrigger(true), int64_t(100));
    QCOMPARE(po->dwGetMaxRawValue(true), 2047u);
}

// The columns from qwExpLen on are the expected results, and those ending in 1 belong to segment
// number 1, the second one. The first column selects the mode by its flag bit, and the mode
// decides whether a value comes from the segment size or from the list.
void QVX_FileChannelTest::lengthsAndSegments_data()
{
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<bool>("bSlow");
    QTest::addColumn<qint64>("qwLen");
    QTest::addColumn<qint64>("qwSeg");
    QTest::addColumn<int>("iListed");
    QTest::addColumn<qint64>("qwExpLen");
    QTest::addColumn<uint>("dwExpSegments");
    QTest::addColumn<qint64>("qwExpSegLen1");
    QTest::addColumn<qint64>("qwExpStart1");
    // 10000 / 1024 leaves a remainder, so 9 whole segments count and the length is cut to 9 * 1024
    // = 9216.
    QTest::newRow("1: cut to segments") << 1u << false << 10000LL << 1024LL << 0 << 9216LL << 9u << 1024LL << 1024LL;
    // A segment size of 0 must not be divided by: length and segment count are both 0.
    QTest::newRow("1: segment size 0") << 1u << false << 10000LL << 0LL << 0 << 0LL << 0u << 0LL << 0LL;
    QTest::newRow("128: slow part not cut") << 128u << true << 10000LL << 1024LL << 0 << 10000LL << 9u << 0LL << 1024LL;
    // The list gives the number of segments, while start and length come from the segment size:
    // segment 1 starts at 1000 although its list entry says 100.
    QTest::newRow("32: listed segments") << 32u << false << 3000LL << 1000LL << 3 << 3000LL << 3u << 1000LL << 1000LL;
    QTest::newRow("64: slow part") << 64u << true << 3000LL << 1000LL << 3 << 3000LL << 0u << 0LL << 1000LL;
    // Here start and length come from the list, and the extra samples are added: 100 + 5 = 105.
    // Mode 1024 uses the same list without the extra, so it gives 100.
    QTest::newRow("4: gated, length + extra") << 4u << false << 3000LL << 0LL << 3 << 3000LL << 3u << 105LL << 100LL;
    QTest::newRow("1024: list lengths") << 1024u << false << 3000LL << 0LL << 3 << 3000LL << 3u << 100LL << 100LL;
    // Without segments there is no start to report, and the largest 64 bit value stands for that.
    // Code that adds to a start has to check for it first.
    QTest::newRow("0: continuous") << 0u << false << 3000LL << 1000LL << 0 << 3000LL << 0u << 0LL << std::numeric_limits<qint64>::max();
}

void QVX_FileChannelTest::lengthsAndSegments()
{
    QFETCH(uint, dwFlags);
    QFETCH(bool, bSlow);
    QFETCH(qint64, qwLen);
    QFETCH(qint64, qwSeg);
    QFETCH(int, iListed);
    QVX_FileAIChannel o(0);
    o.vSetFlags(dwFlags);
    o.vSetSlowABAPart(bSlow);
    o.vSetLen(qwLen);
    o.vSetSegmentSize(qwSeg);
    // The arguments are first sample, length, extra samples, a value left at 0 here, and the
    // trigger time. The list's spacing of 100 differs on purpose from the segment size of 1000, so
    // a result shows which of the two it came from.
    for (int i = 0; i < iListed; ++i)
        o.vAddSegmentInfo(i * 100, 100, 5, 0, i * 1000.0);
    // No factors are set in this test, so the scaled and the unscaled length must agree, including
    // where it is cut to whole segments.
    QTEST(static_cast<qint64>(o.qwGetLen(true)), "qwExpLen");
    QTEST(static_cast<qint64>(o.qwGetLen(false)), "qwExpLen");
    QTEST(o.dwGetNumSegments(), "dwExpSegments");
    QTEST(static_cast<qint64>(o.qwGetSegmentLen(1)), "qwExpSegLen1");
    QTEST(static_cast<qint64>(o.qwGetSegmentStart(1)), "qwExpStart1");
    QCOMPARE(o.dwGetSegmentExtra(1), dwFlags == 4 ? 5u : 0u);
}

// At 1 MHz a sample lasts 1 µs, and time 0 is at trigger position 500, so sample 0 is at -500. If
// the post-trigger exceeds the length, the excess moves time 0 forward: 500 + 1000 - 1500 = 0.
void QVX_FileChannelTest::sampleTimes_data()
{
    QTest::addColumn<int>("lFactor");
    QTest::addColumn<qint64>("qwPost");
    QTest::addColumn<qint64>("qwSampleOffset");
    QTest::addColumn<double>("dXOffset");
    QTest::addColumn<qint64>("qwSample");
    QTest::addColumn<double>("dExpTime");
    QTest::newRow("first sample") << 1 << 500LL << 0LL << 0.0 << 0LL << -500.0;
    QTest::newRow("trigger sample") << 1 << 500LL << 0LL << 0.0 << 500LL << 0.0;
    QTest::newRow("last sample") << 1 << 500LL << 0LL << 0.0 << 999LL << 499.0;
    // The 1000 samples have indexes 0 to 999, and an index outside them gives -1.0.
    QTest::newRow("outside") << 1 << 500LL << 0LL << 0.0 << 1000LL << -1.0;
    QTest::newRow("negative") << 1 << 500LL << 0LL << 0.0 << -1LL << -1.0;
    QTest::newRow("post beyond length") << 1 << 1500LL << 0LL << 0.0 << 0LL << 0.0;
    // Sample numbers are counted in the interpolated grid: 2000 / 4 = 500 is the trigger sample.
    QTest::newRow("F = 4, trigger sample") << 4 << 500LL << 0LL << 0.0 << 2000LL << 0.0;
    QTest::newRow("F = 4, first sample") << 4 << 500LL << 0LL << 0.0 << 0LL << -500.0;
    // Sample and x offsets move the samples where the displays draw them,
    // and the index of that time is the sample again.
    QTest::newRow("sample offset 8") << 1 << 500LL << 8LL << 0.0 << 500LL << 8.0;
    QTest::newRow("x offset 2.5 us") << 1 << 500LL << 0LL << 2.5 << 0LL << -497.5;
    QTest::newRow("x offset beyond the pre-trigger") << 1 << 500LL << 0LL << 600.0 << 0LL << 100.0;
    // The parts add up: time 0 is at sample 0 because of the excess, so 10 samples - 8 of sample
    // offset + 100 µs = 102.
    QTest::newRow("both, post beyond length") << 1 << 1500LL << -8LL << 100.0 << 10LL << 102.0;
    // The sample offset is scaled along with the samples: 2 * 4 = 8 points of 0.25 µs are 2 µs,
    // and the x offset of -1 leaves 1.0.
    QTest::newRow("both, F = 4") << 4 << 500LL << 2LL << -1.0 << 2000LL << 1.0;
}

void QVX_FileChannelTest::sampleTimes()
{
    QFETCH(int, lFactor);
    QFETCH(qint64, qwPost);
    QFETCH(qint64, qwSampleOffset);
    QFETCH(double, dXOffset);
    QFETCH(qint64, qwSample);
    QFETCH(double, dExpTime);
    if (lFactor != 1)
        vSetFactors(lFactor, 1);
    QVX_FileAIChannel o(0);
    o.vSetSampleRate(1000000.0);
    o.vSetLen(1000);
    o.vSetPostTrigger(qwPost);
    o.vSetTrigPos(500);
    o.vSetSampleOffset(qwSampleOffset);
    o.vSetXOffset(dXOffset);
    QCOMPARE(o.dGetSampleTime(qwSample), dExpTime);
    // The way back from time to index is checked only for samples that exist. The limit is the
    // scaled length, 3997 for F = 4, since sample 2000 would lie outside the unscaled 1000.
    if (qwSample >= 0 && qwSample < o.qwGetLen(true))
        QCOMPARE(static_cast<qint64>(o.qwGetSampleIndex(false, dExpTime)), qwSample);
    // A time shift (the FIR delay correction) moves both the same way.
    o.vSetTimeShift(0.000002);
    // -1.0 marks a sample outside the data and is not shifted. The rows avoid a real time of -1.0,
    // which could not be told apart from it.
    if (dExpTime != -1.0) {
        QCOMPARE(o.dGetSampleTime(qwSample), dExpTime - 2.0);
        QCOMPARE(static_cast<qint64>(o.qwGetSampleIndex(false, dExpTime - 2.0)), qwSample);
    }
}

// The answer is the last entry passed whose first sample is below the one asked for. The
// comparison is strict, so sample 100 still belongs to segment 0 and 150 to segment 1. An empty
// list gives 0, the same as the first segment.
void QVX_FileChannelTest::segmentOfSample_data()
{
    QTest::addColumn<QVector<qint64>>("vqwFirsts");
    QTest::addColumn<qint64>("qwSample");
    QTest::addColumn<uint>("dwExpected");
    const QVector<qint64> vqwAsc{0, 100, 200};
    QTest::newRow("0") << vqwAsc << 0LL << 0u;
    QTest::newRow("100") << vqwAsc << 100LL << 0u;
    QTest::newRow("150") << vqwAsc << 150LL << 1u;
    QTest::newRow("250") << vqwAsc << 250LL << 2u;
    QTest::newRow("empty list") << QVector<qint64>{} << 250LL << 0u;
    // Out of order the walk stops at the first entry not below the sample.
    QTest::newRow("unordered") << QVector<qint64>{0, 300, 100, 200} << 250LL << 0u;
    QTest::newRow("unordered, past all") << QVector<qint64>{0, 300, 100, 200} << 400LL << 3u;
}

void QVX_FileChannelTest::segmentOfSample()
{
    QFETCH(QVector<qint64>, vqwFirsts);
    QFETCH(qint64, qwSample);
    QVX_FileAIChannel o(0);
    // Selects the gated mode, in which segment starts come from the list.
    o.vSetFlags(4);
    for (qint64 qwFirst : vqwFirsts)
        o.vAddSegmentInfo(qwFirst, 50, 0, 0, qwFirst * 1.0);
    QTEST(o.dwGetSegmentOfSample(qwSample), "dwExpected");
    o.vClearSegmentInfo();
    QCOMPARE(o.dwGetSegmentOfSample(qwSample), 0u);
}

void QVX_FileChannelTest::segmentNumberBeyondList()
{
    for (uint32_t dwMode : {4u, 32u, 64u, 1024u}) {
        QVX_FileAIChannel o(0);
        o.vSetFlags(dwMode);
        o.vSetSampleRate(1000000.0);
        o.vSetSegmentSize(100);
        o.vSetPostTrigger(50);
        o.vSetLen(300);
        for (int i = 0; i < 3; ++i)
            o.vAddSegmentInfo(i * 100, 100, 1, 0, 1000.0 * i);
        // The loop runs inside one test function, so no row name would tell the modes apart. The
        // message prints the mode that failed.
        QVERIFY2(o.dGetSegmentEndTime(5) == -1.0, qPrintable(QString::number(dwMode)));
        QCOMPARE(o.dGetSegmentTrigTime(5), -1.0);
        QCOMPARE(o.dwGetSegmentExtra(5), 0u);
        // Start and length are checked only for the modes that read them from the list. Modes 32
        // and 64 take the start from the segment size, so the end of the list does not limit it.
        if (dwMode == 4 || dwMode == 1024) {
            QCOMPARE(o.qwGetSegmentLen(5), int64_t(0));
            QCOMPARE(o.qwGetSegmentStart(5), std::numeric_limits<int64_t>::max());
        }
        // A segment within the list still answers.
        QCOMPARE(o.dGetSegmentTrigTime(2), 2000.0);
    }
}

void QVX_FileChannelTest::sampleIndexWithoutFileOrRate()
{
    QVX_FileAIChannel o(0);
    o.vSetSampleRate(1000000.0);
    o.vSetLen(1000);
    o.vSetPostTrigger(1500);
    o.vSetTrigPos(500);
    // No file: its flags count as 0, so the post-trigger excess applies.
    QCOMPARE(o.qwGetSampleIndex(false, 0.0), int64_t(500 + 1000 - 1500));
    // NaN, infinity and 1e30 have no int64_t value, and converting them is undefined in C++. They
    // have to be caught before the conversion, and -1 reports them.
    QCOMPARE(o.qwGetSampleIndex(false, std::nan("")), int64_t(-1));
    QCOMPARE(o.qwGetSampleIndex(true, std::numeric_limits<double>::infinity()), int64_t(-1));
    QCOMPARE(o.qwGetSampleIndex(false, 1e30), int64_t(-1));
    // A damaged file with rate 0: period and times 0, indexes -1.
    o.vSetSampleRate(0.0);
    QCOMPARE(o.dGetSamplePeriod(false), 0.0);
    QCOMPARE(o.dGetSampleTime(10), 0.0);
    QCOMPARE(o.qwGetSampleIndex(false, 5.0), int64_t(-1));
}

// The colour depends on the class as well as on the id: with id 17 the averaged channel has a
// lighter shade of the analog colour, and the digital one a different colour.
void QVX_FileChannelTest::colours()
{
    QVX_FileAIChannel oAnalog(0);
    QVX_AvFileAIChannel oAveraged(0);
    QVX_FileDIChannel oDigital(0);
    oAnalog.vSetChID(17);
    oAveraged.vSetChID(17);
    oDigital.vSetChID(17);
    QCOMPARE(oAnalog.oGetColor(), QColor("magenta"));
    QCOMPARE(oAveraged.oGetColor(), QColor("magenta").lighter(180));
    QCOMPARE(oDigital.oGetColor(), QColor("cyan"));
    // Goes by the current id 17 and not by the 0 given to the constructor of the digital or
    // averaged channel: analog default and assigned colour agree.
    oAnalog.vSetDefaultColor();
    QCOMPARE(oAnalog.oGetColor(), QColor("magenta"));
    QVX_FileAIChannel oLast(15);
    oLast.vSetDefaultColor();
    QCOMPARE(oLast.oGetColor(), QColor("brown"));
}

void QVX_FileChannelTest::namesReachTheSource()
{
    // Declared before the channel that refers to it, so it is destroyed after that channel.
    CountingSource oSource;
    QVX_FileAIChannel oAnalog(0);
    oAnalog.vSetSource(&oSource);
    QCOMPARE(oAnalog.poToDeviceChannel(), static_cast<QVX_DeviceChannel*>(&oSource));
    QVERIFY(!oAnalog.poToDevDIChannel());
    // Longer than the 31 characters a name may have. The channel cuts it before passing it on, so
    // both objects hold the same text.
    const QString sLong(40, QChar('n'));
    oAnalog.vSetName(sLong);
    QCOMPARE(oAnalog.sGetName(), sLong.left(31));
    QCOMPARE(oSource.sGetName(), sLong.left(31));
    QCOMPARE(oSource.m_iRenames, 1);
    // Same name on both: the source is not asked again.
    oAnalog.vSetName(sLong);
    QCOMPARE(oSource.m_iRenames, 1);

    CountingSource oDigitalSource;
    QVX_FileDIChannel oDigital(0);
    oDigital.vSetSource(&oDigitalSource);
    oDigital.vSetName("D0");
    QCOMPARE(oDigitalSource.sGetName(), QString("D0"));
    QVERIFY(!oDigital.poToDevAIChannel());
    QVERIFY(!oDigital.poGetUnitScaling());

    // Without a source the analog channel keeps its own scaling.
    QVX_FileAIChannel oAlone(1);
    // The record is created on first request and then kept, so a caller may hold the pointer while
    // the channel lives.
    ChannelUnitScaling* poOwn = oAlone.poGetUnitScaling();
    QVERIFY(poOwn);
    QCOMPARE(oAlone.poGetUnitScaling(), poOwn);
}

// The expected values follow raw / maximum * 1000, plus 0.5 from the user offset of 500. Level 0
// is 2047 / 2047 * 1000 + 0.5 = 1000.5, and level 1 is -0.5 * 1000 + 0.5 = -499.5.
void QVX_FileChannelTest::trigLevels()
{
    QVX_FileAIChannel o(0);
    o.vSetUserOffset(500);
    o.vSetRawTrigLevel0(2047);
    o.vSetRawTrigLevel1(-1023.5);
    QCOMPARE(o.dGetTrigLevel0(), 1000.5);
    QCOMPARE(o.dGetTrigLevel1(), 0.5 - 500.0);
    // A raw maximum of 0 must not be divided by. The scaled part drops out and only the 0.5 of the
    // offset remains.
    o.vSetMaxRawValue(0);
    QCOMPARE(o.dGetTrigLevel0(), 0.5);
}

// Halves are rounded away from zero on both sides: 3.5 gives 4 and -3.5 gives -4. The rows with 5
// tell this from rounding to even, which would give 2 and -2. A mean beyond the int32_t range is
// clamped, not wrapped.
void QVX_FileChannelTest::averagedRaw_data()
{
    QTest::addColumn<qint64>("qwSum");
    QTest::addColumn<double>("dDivisor");
    QTest::addColumn<int>("lExpected");
    QTest::newRow("-7/2") << -7LL << 2.0 << -4;
    QTest::newRow("7/2") << 7LL << 2.0 << 4;
    QTest::newRow("5/2") << 5LL << 2.0 << 3;
    QTest::newRow("-5/2") << -5LL << 2.0 << -3;
    QTest::newRow("9/3") << 9LL << 3.0 << 3;
    QTest::newRow("clamped") << 9000000000LL << 1.0 << 2147483647;
}

void QVX_FileChannelTest::averagedRaw()
{
    QFETCH(qint64, qwSum);
    QFETCH(double, dDivisor);
    QVX_AvFileAIChannel o(0);
    o.vAllocBuffers(3);
    o.pqwGetIntegerSums()[1] = qwSum;
    // Filled with 9 so that a place left unwritten shows up.
    int32_t alDest[4] = {9, 9, 9, 9};
    // Starts at entry 1 of 3, so only 2 of the 4 requested values exist. The return value is that
    // count, and the rest of the destination is set to 0.
    QCOMPARE(o.dwGetAveragedRaw(alDest, 1, 4, dDivisor), 2u);
    QTEST(alDest[0], "lExpected");
    QCOMPARE(alDest[1], 0);
    QCOMPARE(alDest[3], 0);
}

void QVX_FileChannelTest::averagingCycleAndBuffers()
{
    QVX_AvFileAIChannel o(0);
    o.vSetNumAverages(3);
    QList<uint> ldwCounts;
    for (int i = 0; i < 5; ++i) {
        o.vIncAvgCount();
        ldwCounts << o.dwGetAveragesDone();
    }
    // After the set number of averages the count restarts at 1 and not at 0, as the next
    // acquisition already belongs to the new cycle. It stands at 2 after five steps, which the
    // divisions further down rely on.
    QCOMPARE(ldwCounts, (QList<uint>{1, 2, 3, 1, 2}));

    o.vAllocBuffers(4);
    QVERIFY(o.pqwGetIntegerSums());
    QVERIFY(!o.pdGetValueSums());
    // The axis type decides which sums are kept, integers for time and doubles for frequency. The
    // new type takes effect for the buffers with the next vAllocBuffers(), hence the second call.
    o.vSetXAxisType(1);
    o.vAllocBuffers(4);
    QVERIFY(!o.pqwGetIntegerSums());
    QVERIFY(o.pdGetValueSums());
    o.pdGetValueSums()[0] = 20.0;
    o.pdGetValueSums()[1] = 2.0;
    double adDest[2];
    QCOMPARE(o.dwGetAveragedValues(adDest, 0, 2, false, 20), 2u);  // 2 averages done
    QCOMPARE(adDest[0], 10.0);
    // The logarithmic form takes the mean first and then 20 * log10: 20 / 2 = 10 gives 20, and 2 /
    // 2 = 1 gives 0.
    QCOMPARE(o.dwGetAveragedValues(adDest, 0, 2, true, 20), 2u);
    QCOMPARE(adDest[0], 20.0);
    QCOMPARE(adDest[1], 0.0);
    // Sets the count and the sums to 0 but keeps the buffers allocated, so the pointer can be read
    // right afterwards.
    o.vReset();
    QCOMPARE(o.dwGetAveragesDone(), 0u);
    QCOMPARE(o.pdGetValueSums()[0], 0.0);
    o.vSetXAxisType(7);
    o.vAllocBuffers(4);
    QVERIFY(!o.pqwGetIntegerSums() && !o.pdGetValueSums());
    // The size is refused before anything changes, so the buffer length is still the 4 of the
    // previous call.
    QVERIFY_EXCEPTION_THROWN(o.vAllocBuffers(QVX_AvFileAIChannel::kMaxBufferLen + 1),
                             std::bad_array_new_length);
    QCOMPARE(o.qwGetBufferLen(), int64_t(4));
}

void QVX_FileChannelTest::averagingFaults()
{
    QVX_AvFileAIChannel o(0);
    o.vAllocBuffers(2);
    o.pqwGetIntegerSums()[0] = 5;
    int32_t alDest[2] = {7, 7};
    // A divisor of 0 returns 0 values, yet the destination is cleared, so a caller that ignores
    // the result does not show old numbers.
    QCOMPARE(o.dwGetAveragedRaw(alDest, 0, 2, 0.0), 0u);
    QCOMPARE(alDest[0], 0);
    QCOMPARE(alDest[1], 0);
    QCOMPARE(o.dwGetAveragedRaw(alDest, -1, 2, 1.0), 0u);

    o.vSetXAxisType(2);
    o.vAllocBuffers(2);
    o.pdGetValueSums()[0] = 5.0;
    double adDest[2] = {7.0, 7.0};
    QCOMPARE(o.dwGetAveragesDone(), 0u);
    // With no average done the divisor would be 0, and 5.0 / 0 would be infinity. The result is
    // again 0 values and a cleared destination.
    QCOMPARE(o.dwGetAveragedValues(adDest, 0, 2, false, 1), 0u);
    QCOMPARE(adDest[0], 0.0);
    QCOMPARE(adDest[1], 0.0);
}

// The record's text fields have fixed sizes and stay zero-terminated after a cut: 31 characters
// for the name, 4 for a unit and 511 for the description.
void QVX_FileChannelTest::chInfoTexts()
{
    QVX_FileAIChannel o(0);
    o.vSetName(QString(40, QChar('a')));
    // A surrogate pair (U+1F600) counts as one character, a lone low
    // surrogate becomes U+FFFD.
    o.vSetSourceText(QString("X") + QString::fromUcs4(U"\U0001F600") + QChar(0xDC00) + "Y");
    o.vSetYUnit(QString(20, QChar('u')));
    o.vSetXUnit("Hz");
    o.vSetComment(QString(600, QChar('c')));
    const ST_QVXE_CHINFO oInfo = o.oGetChInfo();
    QCOMPARE(sFromWide(oInfo.Name), QString(31, QChar('a')));
    QCOMPARE(static_cast<uint32_t>(oInfo.SourceName[1]), 0x1F600u);
    QCOMPARE(static_cast<uint32_t>(oInfo.SourceName[2]), 0xFFFDu);
    QCOMPARE(static_cast<uint32_t>(oInfo.SourceName[3]), uint32_t('Y'));
    QCOMPARE(oInfo.SourceName[4], wchar_t(0));
    QCOMPARE(sFromWide(oInfo.YUnit), QString("uuuu"));
    QCOMPARE(sFromWide(oInfo.XUnit), QString("Hz"));
    QCOMPARE(sFromWide(oInfo.Description).size(), 511);

    // A surrogate pair takes one place of the field.
    QVX_FileDIChannel oDigital(0);
    // Five UTF-16 units but four characters, just enough for the field. Cutting by QChar count
    // would split the pair and lose the last character.
    oDigital.vSetYUnit(QString("uuu") + QString::fromUcs4(U"\U0001F600"));
    const ST_QVXE_CHINFO oDigInfo = oDigital.oGetChInfo();
    QCOMPARE(static_cast<uint32_t>(oDigInfo.YUnit[3]), 0x1F600u);
    QCOMPARE(oDigInfo.YUnit[4], wchar_t(0));
}

void QVX_FileChannelTest::chInfoValues()
{
    QVX_FileAIChannel oAnalog(0);
    QVX_FileDIChannel oDigital(0);
    QVX_FileChannel* apo[] = {&oAnalog, &oDigital};
    for (QVX_FileChannel* po : apo) {
        // The record holds 64 bit values as two 32 bit halves: 0x100000002 becomes LenH = 1 and
        // LenL = 2. The halves differ so that swapping them would be noticed.
        po->vSetLen(0x100000002LL);
        po->vSetTrigPos(0x300000004LL);
        po->vSetSampleRate(1234.9);
        po->vSetUserOffset(-42);
        po->vSetMaxRawValue(4095);
        po->vSetCardIndex(3);
        po->vSetXOffset(10.0);
        po->vSetFlags(0x8000001);
    }
    oAnalog.vSetJobWord(7);
    oAnalog.vSetJobValue1(2.5);
    oAnalog.vSetTimeShift(0.000002);  // 2 µs
    QVX_FileAIChannel oSlow(1);
    oSlow.vSetLen(77);
    oAnalog.vSetSlowPartChannel(&oSlow);

    const ST_QVXE_CHINFO oA = oAnalog.oGetChInfo();
    QCOMPARE(oA.LenH, 1u);
    QCOMPARE(oA.LenL, 2u);
    QCOMPARE(oA.TrigPosH, 3u);
    QCOMPARE(oA.TrigPosL, 4u);
    // The rate is stored as an integer and cut, not rounded: 1234.9 becomes 1234.
    QCOMPARE(oA.Samplerate, uint64_t(1234));
    QCOMPARE(oA.CardIdx, 3u);
    QCOMPARE(oA.Flags, 0x8000001u);
    QCOMPARE(oA.MaxADCValue, 4095u);
    // The file holds the offset subtracted from the values: the negative.
    QCOMPARE(oA.UserOffset, 42);
    QCOMPARE(oA.FFTPeakIdx, 7u);
    QCOMPARE(oA.FFTRefLevel, 2.5);
    QCOMPARE(oA.FFTFactor, 1.0);
    QCOMPARE(oA.SlowABALenL, 77u);
    // The x offset in the record includes the time shift: 10 µs - 2 µs = 8.
    QCOMPARE(oA.XOffset, 8.0);
    QCOMPARE(oA.MinRange, -1.0);
    QCOMPARE(oA.OrigMaxRange, 1000);
    QCOMPARE(oA.ID, uint64_t(0));

    const ST_QVXE_CHINFO oD = oDigital.oGetChInfo();
    QCOMPARE(oD.LenH, 1u);
    QCOMPARE(oD.LenL, 2u);
    // The digital channel was given the same maximum and user offset as the analog one, but its
    // record leaves these analog fields at 0.
    QCOMPARE(oD.MaxADCValue, 0u);
    QCOMPARE(oD.UserOffset, 0);
    QCOMPARE(oD.FFTRefLevel, 0.0);
    QCOMPARE(oD.XOffset, 10.0);

    // The own scaling with valid units replaces the ranges.
    ChannelUnitScaling* poScaling = oAnalog.poGetUnitScaling();
    poScaling->bUnitValid = true;
    poScaling->dAmplMinCustom = -5.0;
    poScaling->dAmplMaxCustom = 5.0;
    poScaling->dAmplMinBase = -2500.7;
    poScaling->dAmplMaxBase = 2500.7;
    poScaling->bTimeUnitValid = true;
    poScaling->dTimeMinCustom = 1.0;
    poScaling->dTimeMaxCustom = 9.0;
    const ST_QVXE_CHINFO oS = oAnalog.oGetChInfo();
    QCOMPARE(oS.MinRange, -5.0);
    QCOMPARE(oS.MaxRange, 5.0);
    // Cut towards zero on both sides: -2500.7 becomes -2500, where rounding down would give -2501.
    QCOMPARE(oS.OrigMinRange, -2500);
    QCOMPARE(oS.OrigMaxRange, 2500);
    QCOMPARE(oS.XStart, 1.0);
    QCOMPARE(oS.XEnd, 9.0);
}

void QVX_FileChannelTest::ownScalingFromTwoThreadsAtOnce()
{
    // A display thread and the GUI thread asking a fresh channel for its
    // scaling at the same time get one and the same record.
    for (int iRound = 0; iRound < 200; ++iRound)
    {
        // A new channel each round, because the threads can only collide on the first request,
        // while the scaling does not exist yet.
        QVX_FileAIChannel oAnalog(iRound);
        std::atomic<bool> bGo{false};
        ChannelUnitScaling* poOther = nullptr;
        std::thread oWorker([&]() {
            // The worker waits for the flag so that the time needed to start a thread does not let
            // the main thread finish its request first.
            while (!bGo.load())
                std::this_thread::yield();
            poOther = oAnalog.poGetUnitScaling();
        });
        bGo = true;
        ChannelUnitScaling* poOwn = oAnalog.poGetUnitScaling();
        // Joining comes before the comparison: it makes the worker's write to poOther visible
        // here, and a failing check returns from the function, which must not destroy a thread
        // that is still joinable.
        oWorker.join();
        QVERIFY2(poOwn == poOther, qPrintable(QString::number(iRound)));
    }
}

// Creates a QCoreApplication only, so the tests need no display. QColor works without a GUI
// application.
QTEST_GUILESS_MAIN(QVX_FileChannelTest)
#include "qvxfilechannel_test.moc"
