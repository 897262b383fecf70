// SPDX-License-Identifier: GPL-3.0-or-later
// The timestamp table: cell texts and tool tips of segment rows filled from a
// file channel's segment list, the trigger sources named per card family,
// the delegate's size, and the panel's rebuild rules (hidden panel, raw-data
// columns, expanded groups by position, a removed channel) over channels the
// application settings list.
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <cstring>
#include <memory>
#include <vector>

#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "dialogs/panels/timestamptreemodel.h"
#include "dialogs/panels/trigsrcdelegate.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

namespace {
using M = TimestampTreeModel;
// Set on every channel the fixture makes; its value goes into vSetFlags as a bit, and a test that
// adds another flag passes both together.
constexpr uint32_t kModeSegmentList = 32;

// Data storages with file channels whose segment lists the tests fill. The
// storages and, unless registered in the settings, the channels belong to
// the fixture.
class Storages
{
public:
    // The order matters. The settings go first and take the registered channels with them, then
    // the channels owned here are deleted, and the files follow last as members. No channel
    // outlives the file it points to.
    ~Storages()
    {
        QVX_Settings::vDeleteInstance();
        for (QVX_FileChannel *po : m_voOwned)
            delete po;
    }
    // Numbers the files from 1 in the order they are added. The returned pointer stays valid when
    // more files follow, because the vector moves the unique_ptrs and not the files.
    QVX_File *poAdd(const QString &sPath)
    {
        m_voFiles.emplace_back(new QVX_File(int(m_voFiles.size()) + 1, sPath, 1));
        m_voFiles.back()->vSetOpen(true);
        return m_voFiles.back().get();
    }
    // A channel of the storage recorded by sCard, 1 µs per sample, segments of
    // 100 samples, at the trigger times given (µs) with their trigger-source
    // words. bRegister hands it to the settings' channel list.
    QVX_FileChannel *poChannel(QVX_File *poFile, const QString &sCard, bool bDigital,
                               const QVector<double> &adTimes = {}, const QVector<uint32_t> &adwSources = {},
                               bool bRegister = false)
    {
        // The count of channels already in the file numbers the new one. It gives the names a0, a1
        // or d0 that the trigger source tests expect, and a colour of its own: red is 0, 10, 20
        // and so on.
        const int n = poFile->voGetChannels().size();
        QVX_FileChannel *po = bDigital ? static_cast<QVX_FileChannel *>(new QVX_FileDIChannel(0))
                                       : static_cast<QVX_FileChannel *>(new QVX_FileAIChannel(0));
        po->vSetName(QStringLiteral("%1%2").arg(bDigital ? "d" : "a").arg(n));
        // The card name opens the source text, for example "Quaz.4440 SN1 Ch0". In the trigger
        // source tests it is this text, together with the analog or digital class, that makes one
        // family differ from another.
        po->vSetSourceText(sCard + QStringLiteral(" SN1 Ch%1").arg(n));
        po->vSetColor(QColor(10 * n, 200, 30));
        // At 1 MHz one sample lasts 1 µs, so a trigger time in µs is also a sample position and
        // the expected texts can be checked by eye.
        po->vSetSampleRate(1000000.0);
        po->vSetSegmentSize(100);
        po->vSetPostTrigger(50);
        po->vSetFlags(kModeSegmentList);
        // value(i) yields 0 past the end of the list, so a test may leave out the trigger words or
        // give fewer than there are times. Segment i starts at sample 100 * i, which makes the
        // total length 100 times the number of segments.
        for (int i = 0; i < adTimes.size(); ++i)
            po->vAddSegmentInfo(100 * i, 100, 0, adwSources.value(i), adTimes[i]);
        po->vSetLen(100 * adTimes.size());
        po->vSetFile(poFile);
        po->vSetDataValid(true, false);
        poFile->voGetChannels().append(po);
        // A channel has exactly one owner. Putting a registered one into m_voOwned as well would
        // delete it twice in the destructor.
        if (bRegister)
            QVX_Settings::poGetInstance()->vAddFileChannel(po);
        else
            m_voOwned.push_back(po);
        return po;
    }

private:
    std::vector<std::unique_ptr<QVX_File>> m_voFiles;
    std::vector<QVX_FileChannel *> m_voOwned;
};

// Reads a segment cell. Segments are children of column 0 of their group row, so the parent index
// is taken there whatever column is asked for.
QString sText(const QAbstractItemModel &o, int lGroup, int lRow, int lColumn, int lRole = Qt::DisplayRole)
{
    return o.index(lRow, lColumn, o.index(lGroup, 0)).data(lRole).toString();
}

// The part of a trigger-source tool tip after its heading line.
QString sSection(const QString &sTip, const QString &sHeading)
{
    const int i = sTip.indexOf(sHeading + QLatin1Char('\n'));
    if (i < 0)
        return QStringLiteral("<no %1>").arg(sHeading);
    return sTip.mid(i + sHeading.size() + 1).section(QStringLiteral("\n\n"), 0, 0);
}
} // namespace

class QvxTimestampTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test. It fixes the default locale, so that texts
    // formatted with it do not depend on the machine.
    void initTestCase();
    void cellTexts_data();
    void cellTexts();
    void triggerSources_data();
    void triggerSources();
    void sizeHintOfEightSources();
    void rebuildRules();
    void sameShapeRefreshesInPlace();
    void removedChannelIsNeverRead();
    void jumpMenuNeedsADisplay();
};

void QvxTimestampTableTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// Expected texts for two groups, worked out from the trigger times in cellTexts(). A row number of
// -1 stands for the group row itself. The column and role are stored as int, so the enum values
// need no metatype of their own.
void QvxTimestampTableTest::cellTexts_data()
{
    QTest::addColumn<int>("lGroup");
    QTest::addColumn<int>("lRow");
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<int>("lRole");
    QTest::addColumn<QString>("sExpected");
    const int D = Qt::DisplayRole, T = Qt::ToolTipRole;
    // Group 0 "a.qvxdat": XIO words recorded, no start date; triggers at
    // 1234567.5, 1234000 (before the first) and 1300000 µs.
    QTest::newRow("position without start date") << 0 << 0 << int(M::kColPosHms) << D << "0:00:01.234";
    QTest::newRow("position in us") << 0 << 0 << int(M::kColPosUs) << D << "1234567.5000";
    // 1234567.5 µs are sample 1234567.5, shown as 1234568. The hh:mm:ss column cuts off instead:
    // 1234.5675 ms appear as .234, not .235.
    QTest::newRow("sample rounds half up") << 0 << 0 << int(M::kColPosSample) << D << "1234568";
    // The first segment has no predecessor, so its three difference cells stay empty when the
    // channel has no start date.
    QTest::newRow("first diff hh:mm:ss empty") << 0 << 0 << int(M::kColDiffHms) << D << "";
    QTest::newRow("first diff us empty") << 0 << 0 << int(M::kColDiffUs) << D << "";
    QTest::newRow("first diff sample empty") << 0 << 0 << int(M::kColDiffSample) << D << "";
    // A recorded word of 0 still counts as a value and reads "0x0". "n.a." is kept for a channel
    // without XIO words, as in group 1.
    QTest::newRow("zero XIO word") << 0 << 0 << int(M::kColXio) << D << "0x0";
    QTest::newRow("XIO word in hex") << 0 << 1 << int(M::kColXio) << D << "0x1f";
    // The second trigger lies before the first: 1234000 - 1234567.5 is -567.5 µs. That is less
    // than a millisecond, so the hh:mm:ss cell shows zero without a sign, and the µs cell carries
    // the exact value.
    QTest::newRow("negative diff") << 0 << 1 << int(M::kColDiffHms) << D << "0:00:00.000";
    QTest::newRow("negative diff us") << 0 << 1 << int(M::kColDiffUs) << D << "-567.5000";
    QTest::newRow("diff hh:mm:ss") << 0 << 2 << int(M::kColDiffHms) << D << "0:00:00.066";
    QTest::newRow("diff samples") << 0 << 2 << int(M::kColDiffSample) << D << "66000";
    QTest::newRow("segment number") << 0 << 2 << int(M::kColSegment) << D << "2";
    QTest::newRow("length in samples") << 0 << 2 << int(M::kColLengthSample) << D << "100";
    // Length in time counts the steps between the samples, not the samples: 100 samples at 1 µs
    // span 99 µs.
    QTest::newRow("length in us") << 0 << 2 << int(M::kColLengthUs) << D << "99.0000";
    QTest::newRow("segment tool tip") << 0 << 1 << int(M::kColSegment) << T << "Timestamped segment";
    // Three segments make two differences, -567.5 and 66000 µs, and the average is taken over
    // these two: 65432.5 / 2 = 32716.25. The empty first row does not count.
    QTest::newRow("diff us statistics") << 0 << 0 << int(M::kColDiffUs) << T
                                        << "Diff (us)\nMin: -567.5000 us\nMax: 66000.0000 us\nAvg: 32716.2500 us";
    // The minimum is -567, from the unrounded -567.5. Subtracting the rounded positions, 1234000 -
    // 1234568, would give -568 instead.
    QTest::newRow("diff sample statistics") << 0 << 0 << int(M::kColDiffSample) << T
                                            << "Diff (Samples)\nMin: -567\nMax: 66000\nAvg: 32716";
    QTest::newRow("diff hh:mm:ss statistics")
        << 0 << 0 << int(M::kColDiffHms) << T
        << "Diff (hh:mm:ss)\nMin: 0:00:00.000\nMax: 0:00:00.066\nAvg: 0:00:00.032\n\n";
    QTest::newRow("group shows its file name") << 0 << -1 << int(M::kColSegment) << D << "a.qvxdat";
    QTest::newRow("group shows nothing else") << 0 << -1 << int(M::kColPosUs) << D << "";
    // Group 1 "b.qvxdat": one segment at 1.5 s, start 28 Dec 2026 10:20:30.250,
    // no XIO words.
    QTest::newRow("no XIO words") << 1 << 0 << int(M::kColXio) << D << "n.a.";
    // With a start date the first row has something to show in place of a difference: the start
    // itself. The expected text goes through the model's own formatter, so the test does not fix
    // the date format.
    QTest::newRow("first diff shows the start")
        << 1 << 0 << int(M::kColDiffHms) << D
        << TimestampTreeModel::sFormatDateTime(QDateTime(QDate(2026, 12, 28), QTime(10, 20, 30, 250)));
    // The position is added to the start: 10:20:30.250 plus 1.5 s is 10:20:31.750.
    QTest::newRow("position after the start")
        << 1 << 0 << int(M::kColPosHms) << D
        << TimestampTreeModel::sFormatDateTime(QDateTime(QDate(2026, 12, 28), QTime(10, 20, 31, 750)));
    // A single segment has no difference to take a minimum, maximum or average of, so dashes stand
    // in for the numbers.
    QTest::newRow("one segment: no statistics") << 1 << 0 << int(M::kColDiffUs) << T
                                                << "Diff (us)\nMin: – us\nMax: – us\nAvg: – us";
    QTest::newRow("one segment: samples") << 1 << 0 << int(M::kColDiffSample) << T
                                          << "Diff (Samples)\nMin: –\nMax: –\nAvg: –";
    QTest::newRow("one segment: start sentence") << 1 << 0 << int(M::kColDiffHms) << T
                                                 << "The first row shows the start date/time of the acquisition.";
}

void QvxTimestampTableTest::cellTexts()
{
    QFETCH(int, lGroup);
    QFETCH(int, lRow);
    QFETCH(int, lColumn);
    QFETCH(int, lRole);
    QFETCH(QString, sExpected);

    Storages oStorages;
    QVX_File *poA = oStorages.poAdd(QStringLiteral("/data/run 1/a.qvxdat"));
    // The times go back once and then forward, which gives one negative and one positive
    // difference for the statistics.
    QVX_FileChannel *poFirst =
        oStorages.poChannel(poA, QStringLiteral("Quaz.4440-x8"), false, {1234567.5, 1234000.0, 1300000.0});
    // The list flag is passed again together with the new one, so the channel stays segment-listed
    // whether vSetFlags adds to the old flags or replaces them.
    poFirst->vSetFlags(kModeSegmentList | QVXE_CHFLAG_TS_RECORDED_A);
    // One word per segment, in segment order: row 1 reads 0x1f.
    poFirst->vSetXioWords({0x0, 0x1f, 0x2});
    QVX_File *poB = oStorages.poAdd(QStringLiteral("/data/b.qvxdat"));
    oStorages.poChannel(poB, QStringLiteral("Quaz.4440-x8"), false, {1500000.0})
        ->vSetStartDateTime(QDateTime(QDate(2026, 12, 28), QTime(10, 20, 30, 250)));

    TimestampTreeModel oModel;
    oModel.vSetFiles({poA, poB});
    QCOMPARE(oModel.rowCount(), 2);
    QCOMPARE(oModel.rowCount(oModel.index(0, 0)), 3);
    if (lRow < 0)
        QCOMPARE(oModel.index(lGroup, lColumn).data(lRole).toString(), sExpected);
    else
        QCOMPARE(sText(oModel, lGroup, lRow, lColumn, lRole), sExpected);
    // Only segment rows of a segment-listed channel carry the clock.
    QVERIFY(!oModel.index(0, 0, oModel.index(0, 0)).data(Qt::DecorationRole).isNull());
    QVERIFY(oModel.index(0, 0).data(Qt::DecorationRole).isNull());
}

// The meaning of a bit depends on the card family and on analog or digital. Bit 8 (0x100) is X0 on
// a digital Quop and EXT0 on an analog one. sPossible lists the sources from last to first, and
// sFired joins the ones whose bits are set in the same order.
void QvxTimestampTableTest::triggerSources_data()
{
    // Storages "family kind channels" (kind A analog, D digital); the segment
    // is segment 0 of the last storage.
    QTest::addColumn<QStringList>("lsStorages");
    QTest::addColumn<uint>("dwWord");
    QTest::addColumn<QString>("sPossible");
    QTest::addColumn<QString>("sFired");
    QTest::newRow("digital family 2: bit 8 is X0")
        << QStringList{"Quop.7510 D 1"} << 0x100u << "X3, X2, X1, X0, Force" << "X0";
    // 0x10000400 has bits 28 and 10 set. Bit 28 is a second way to report X0, and bit 10 is Force.
    QTest::newRow("digital family 2: bit 28 is X0 too")
        << QStringList{"Quop.7510 D 1"} << 0x10000400u << "X3, X2, X1, X0, Force" << "X0 & Force";
    QTest::newRow("analog family 2: bit 8 is EXT0")
        << QStringList{"Quop.2234 A 1"} << 0x100u << "X3, X2, X1, Force, EXT0, a0" << "EXT0";
    QTest::newRow("word 0: nothing fired") << QStringList{"Quaz.4440 A 1"} << 0u << "Force, EXT1, EXT0, a0" << "";
    QTest::newRow("family 1 with PXI")
        << QStringList{"Quix.4440 A 1"} << 0x1000000u
        << "PXI DStarB, PXI Star, PXI7, PXI6, PXI5, PXI4, PXI3, PXI2, PXI1, PXI0, Force, EXT1, EXT0, a0" << "PXI Star";
    QTest::newRow("family 2 with PXI")
        << QStringList{"Quab.7510 D 1"} << 0x20000u
        << "PXI DStarB, PXI Star, PXI7, PXI6, PXI5, PXI4, PXI3, PXI2, PXI1, PXI0, X3, X2, X1, X0, Force" << "PXI1";
    QTest::newRow("family 3") << QStringList{"Quev.1234 D 1"} << 0x10000000u << "X3, X2, X1, X0, Force, EXT0"
                              << "X0";
    // 0x102 has bits 8 and 1 set. An unknown family has no names for external sources, so bit 8 is
    // left out and bit 1 names channel a1.
    QTest::newRow("unknown family: channels only") << QStringList{"Quon.3120 A 2"} << 0x102u << "a1, a0" << "a1";
    QTest::newRow("input numbered 3") << QStringList{"Quon.3120 A 4"} << 0x8u << "a3, a2, a1, a0" << "a3";
    // The one word is read against the sources of both storages, the last storage first. In 0x101,
    // bit 0 matches the a0 of each storage and bit 8 the EXT0 of the Quaz card, hence "a0 & EXT0 &
    // a0".
    QTest::newRow("two storages: both tables")
        << QStringList{"Quaz.4440 A 1", "Quon.3120 A 1"} << 0x101u << "a0, Force, EXT1, EXT0, a0" << "a0 & EXT0 & a0";
}

void QvxTimestampTableTest::triggerSources()
{
    QFETCH(QStringList, lsStorages);
    QFETCH(uint, dwWord);
    QFETCH(QString, sPossible);
    QFETCH(QString, sFired);

    Storages oStorages;
    QList<QVX_File *> lpoFiles;
    QVX_FileChannel *poLast = nullptr;
    for (const QString &s : lsStorages) {
        // "Quop.7510 D 1" splits into card name, kind and channel count. Each channel gets two
        // segments, the first with the word under test and the second with 0.
        const QStringList ls = s.split(QLatin1Char(' '));
        lpoFiles << oStorages.poAdd(QStringLiteral("/data/%1.qvxdat").arg(lpoFiles.size()));
        for (int k = 0; k < ls[2].toInt(); ++k)
            poLast = oStorages.poChannel(lpoFiles.back(), ls[0], ls[1] == "D", {10.0, 20.0}, {dwWord, 0});
    }
    TimestampTreeModel oModel;
    oModel.vSetFiles(lpoFiles);
    // The groups follow the order of the files, so the last storage is the last group.
    const int lGroup = lpoFiles.size() - 1;
    const QString sTip = sText(oModel, lGroup, 0, M::kColTrigSource, Qt::ToolTipRole);
    QCOMPARE(sSection(sTip, "Possible trigger sources:"), sPossible);
    QCOMPARE(sSection(sTip, "Segment triggered by:"), sFired);

    // One square per source, last source first, in the source's brush when it
    // fired, else white; none for a word of 0.
    const QVariantList loBrushes =
        oModel.index(0, M::kColTrigSource, oModel.index(lGroup, 0)).data(M::kBrushRole).toList();
    const QStringList lsPossible = sPossible.split(QStringLiteral(", "));
    const QStringList lsFired = sFired.isEmpty() ? QStringList() : sFired.split(QStringLiteral(" & "));
    QCOMPARE(loBrushes.size(), dwWord ? lsPossible.size() : 0);
    for (int k = 0; k < loBrushes.size(); ++k) {
        const QBrush oBrush = loBrushes[k].value<QBrush>();
        // Matching by name is enough here: in the row with two channels called a0, both have
        // fired. The channel colours have a fixed green of 200 and blue of 30, so none of them can
        // be taken for the white of a source that did not fire.
        const bool bFired = lsFired.contains(lsPossible[k]);
        QCOMPARE(oBrush.color() != QColor(Qt::white), bFired);
        // The colour is compared for a single storage alone, because with two of them "a0" would
        // not tell which channel is meant. poLast is the last channel made, for example a3 in the
        // row with four inputs.
        if (bFired && lsPossible[k] == poLast->sGetName() && lGroup == 0)
            QCOMPARE(oBrush.color(), poLast->oGetColor());
    }
    // The second segment fired nothing.
    QCOMPARE(sSection(sText(oModel, lGroup, 1, M::kColTrigSource, Qt::ToolTipRole), "Segment triggered by:"),
             QString());
}

void QvxTimestampTableTest::sizeHintOfEightSources()
{
    Storages oStorages;
    QVX_File *poFile = oStorages.poAdd(QStringLiteral("/data/eight.qvxdat"));
    // Five channels plus Force, EXT1 and EXT0 of this card make the eight sources. The trigger
    // word must not be 0, since such a cell has no squares.
    for (int k = 0; k < 5; ++k)
        oStorages.poChannel(poFile, QStringLiteral("Quaz.4440"), false, {1.0}, {0x1});
    TimestampTreeModel oModel;
    oModel.vSetFiles({poFile});
    QCOMPARE(oModel.adwGetSourceMasks().size(), 8);
    TrigSrcDelegate oDelegate(5);
    const QModelIndex oCell = oModel.index(0, M::kColTrigSource, oModel.index(0, 0));
    QCOMPARE(oDelegate.sizeHint(QStyleOptionViewItem(), oCell), QSize(125, 10));
}

void QvxTimestampTableTest::rebuildRules()
{
    // Starts from empty settings, because the panel builds its table from the channel list there
    // and not from files handed to it. For the same reason the channels are registered, with
    // bRegister set to true.
    QVX_Settings::vDeleteInstance();
    Storages oStorages;
    QVX_File *poA = oStorages.poAdd(QStringLiteral("/data/a.qvxdat"));
    oStorages.poChannel(poA, QStringLiteral("Quaz.4440"), false, {1.0, 2.0}, {}, true);
    QVX_File *poB = oStorages.poAdd(QStringLiteral("/data/b.qvxdat"));
    oStorages.poChannel(poB, QStringLiteral("Quaz.4440"), false, {1.0, 2.0, 3.0}, {}, true);
    // Set before the panel exists, so its first rebuild already hides the two sample columns.
    QVX_Settings::poGetInstance()->m_bDrawRawDataInfo = false;

    QVX_DlgTimestampTableDialog oPanel;
    QTreeView *V = oPanel.findChild<QTreeView *>();
    QAbstractItemModel *poModel = V->model();
    // A hidden panel must skip the work. The later show() has to make up for it, as no further
    // slUpdate is called before the rows are counted.
    oPanel.slUpdate();
    QCOMPARE(poModel->rowCount(), 0);  // hidden: nothing read
    oPanel.show();
    QCOMPARE(poModel->rowCount(), 2);  // shown: rebuilt
    QCOMPARE(poModel->index(1, 0).data().toString(), QStringLiteral("b.qvxdat"));
    QVERIFY(V->header()->isSectionHidden(M::kColPosSample) && V->header()->isSectionHidden(M::kColDiffSample));

    // Shown through the "Show" menu, hidden again by the next rebuild.
    oPanel.slToggleColumnVisibility(M::kColPosSample);
    QVERIFY(!V->header()->isSectionHidden(M::kColPosSample));
    // One group is expanded and the other left closed. That way the checks after the rebuild can
    // tell a state restored by position from one that opens or closes all groups.
    V->expand(poModel->index(1, 0));
    V->setCurrentIndex(poModel->index(2, M::kColPosUs, poModel->index(1, 0)));
    oPanel.slUpdate();
    QVERIFY(V->header()->isSectionHidden(M::kColPosSample));
    QVERIFY(!V->isExpanded(poModel->index(0, 0)));
    QVERIFY(V->isExpanded(poModel->index(1, 0)));
    QCOMPARE(V->currentIndex(), poModel->index(2, M::kColPosUs, poModel->index(1, 0)));

    QVX_Settings::poGetInstance()->m_bDrawRawDataInfo = true;
    oPanel.slUpdate();
    QVERIFY(!V->header()->isSectionHidden(M::kColPosSample) && !V->header()->isSectionHidden(M::kColDiffSample));

    // Applying a stored "SizePosHHMMSS" of 0 hides that column alone.
    TimestampTableSetup oWidths = oPanel.oGetColumnWidths();
    // Entry 2 of the widths belongs to the kColPosHms column. The raw-data columns were switched
    // on above, so the loop below expects every other column to be visible, these two included.
    oWidths.alWidths[2] = 0;
    oPanel.vSetColumnWidths(oWidths);
    for (int c = 0; c < M::kColumns; ++c)
        QCOMPARE(V->header()->isSectionHidden(c), c == M::kColPosHms);
}

// Every acquisition of a loop rebuilds the table over the same storages: with
// the same segment counts the rows are refreshed in place (no reset, so the
// view keeps its layout and its expanded group); a new segment resets.
void QvxTimestampTableTest::sameShapeRefreshesInPlace()
{
    QVX_Settings::vDeleteInstance();
    Storages oStorages;
    QVX_File *poA = oStorages.poAdd(QStringLiteral("/data/a.qvxdat"));
    oStorages.poChannel(poA, QStringLiteral("Quaz.4440"), false, {1.0, 2.0}, {}, true);
    QVX_File *poB = oStorages.poAdd(QStringLiteral("/data/b.qvxdat"));
    QVX_FileChannel *poGrowing =
        oStorages.poChannel(poB, QStringLiteral("Quaz.4440"), false, {1.0, 2.0, 3.0}, {}, true);

    QVX_DlgTimestampTableDialog oPanel;
    // Showing the panel does the first rebuild. The spies are attached after it, so they see
    // nothing but the later updates.
    oPanel.show();
    QTreeView *V = oPanel.findChild<QTreeView *>();
    QAbstractItemModel *poModel = V->model();
    V->expand(poModel->index(1, 0));
    QSignalSpy oResets(poModel, &QAbstractItemModel::modelReset);
    QSignalSpy oChanges(poModel, &QAbstractItemModel::dataChanged);

    oPanel.slUpdate();
    QCOMPARE(oResets.count(), 0);
    // The groups' own rows, then each group's segments.
    QCOMPARE(oChanges.count(), 3);
    // Argument 1 of dataChanged is the bottom right cell. The first signal has to reach the last
    // column of group 1, the third the last column of that group's third segment.
    QCOMPARE(oChanges.at(0).at(1).toModelIndex(), poModel->index(1, M::kColumns - 1));
    QCOMPARE(oChanges.at(2).at(1).toModelIndex(), poModel->index(2, M::kColumns - 1, poModel->index(1, 0)));
    QVERIFY(V->isExpanded(poModel->index(1, 0)));
    QCOMPARE(poModel->rowCount(poModel->index(1, 0)), 3);

    // The fourth segment starts where the third ends, at sample 300, and the channel length grows
    // to 400 to match. The changed segment count is what forces the reset.
    poGrowing->vAddSegmentInfo(300, 100, 0, 0, 4.0);
    poGrowing->vSetLen(400);
    oPanel.slUpdate();
    QCOMPARE(oResets.count(), 1);
    QCOMPARE(poModel->rowCount(poModel->index(1, 0)), 4);
    // A QTreeView forgets its expanded rows when the model resets, so the panel has to open the
    // group again.
    QVERIFY(V->isExpanded(poModel->index(1, 0)));
}

void QvxTimestampTableTest::removedChannelIsNeverRead()
{
    QVX_Settings::vDeleteInstance();
    Storages oStorages;
    QVX_File *poA = oStorages.poAdd(QStringLiteral("/data/a.qvxdat"));
    // The sole channel of its file, so its removal has to take the whole group away. It is
    // registered and thus not in m_voOwned; otherwise the fixture would delete it a second time.
    QVX_FileChannel *poGone = oStorages.poChannel(poA, QStringLiteral("Quaz.4440"), false, {1.0, 2.0}, {}, true);
    QVX_File *poB = oStorages.poAdd(QStringLiteral("/data/b.qvxdat"));
    oStorages.poChannel(poB, QStringLiteral("Quaz.4440"), false, {5.0}, {}, true);

    QVX_DlgTimestampTableDialog oPanel;
    oPanel.show();
    QTreeView *V = oPanel.findChild<QTreeView *>();
    // Segment rows are painted just while their group is open. Without this the repaint below
    // would not touch the cells of the removed channel.
    V->expandAll();
    QAbstractItemModel *poModel = V->model();
    QCOMPARE(poModel->rowCount(), 2);

    // The settings delete the channel; the view then paints and the model is
    // asked for every cell. A group still pointing at the channel would read
    // freed memory (the address sanitizer build reports it).
    QVX_Settings::poGetInstance()->vRemoveFileChannel(poGone);
    // repaint() draws at once, without going back to the event loop. A rebuild that waits for the
    // event loop has not run yet, and this is the moment when a stale pointer would be used.
    V->viewport()->repaint();
    // The number of groups is asked for and not assumed, because it is left open here whether the
    // removed group is already gone.
    for (int g = 0; g < poModel->rowCount(); ++g)
        for (int r = 0; r < poModel->rowCount(poModel->index(g, 0)); ++r)
            for (int c = 0; c < M::kColumns; ++c)
                poModel->index(r, c, poModel->index(g, 0)).data();
    // Once the removal is over the table lists what is left.
    QTRY_COMPARE(poModel->rowCount(), 1);
    QCOMPARE(poModel->index(0, 0).data().toString(), QStringLiteral("b.qvxdat"));
}

void QvxTimestampTableTest::jumpMenuNeedsADisplay()
{
    QVX_DlgTimestampTableDialog oPanel;
    // The caller owns the menu, and the unique_ptr deletes it also when a check ends the test
    // early.
    std::unique_ptr<QMenu> poMenu(oPanel.poCreateContextMenu());
    QStringList lsEntries;
    QMenu *poJump = nullptr;
    for (QAction *poAction : poMenu->actions()) {
        // Separators are written as "|", so one comparison covers the entries, their order and
        // their grouping.
        lsEntries << (poAction->isSeparator() ? QStringLiteral("|") : poAction->text());
        if (poAction->menu() && poAction->text() == QLatin1String("Jump to position in..."))
            poJump = poAction->menu();
    }
    QCOMPARE(lsEntries, QStringList({"Jump to position in...", "|", "Select all", "Copy selection", "|", "Show"}));
    // Ends the test if the submenu was not found, before the next line uses the pointer. The entry
    // itself must exist even when there is nowhere to jump to; it is merely disabled.
    QVERIFY(poJump);
    QVERIFY(!poJump->isEnabled());
}

QTEST_MAIN(QvxTimestampTableTest)
#include "qvxtimestamptreemodel_test.moc"
