// SPDX-License-Identifier: GPL-3.0-or-later
// The channel information dialog on the shared channel fixture: which rows
// appear, with which labels and cells, for plain, segmented, spectral,
// histogram and digital file channels; Ctrl+C and Close.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QScreen>
#include <QtTest>

#include "dialogs/channels/qvx_dlgchannelinfo.h"
#include "tests/dialogs/qvxchannelfixture.h"

namespace {

QTableWidget* table(QWidget* poDialog) { return poDialog->findChild<QTableWidget*>("poInfoTableWidget"); }

// "label=cell" per row of one column, "label=" for an empty cell.
QStringList oColumn(QWidget* poDialog, int lColumn)
{
    QTableWidget* po = table(poDialog);
    QStringList o;
    for (int r = 0; r < po->rowCount(); ++r)
        o << po->verticalHeaderItem(r)->text() + '=' + (po->item(r, lColumn) ? po->item(r, lColumn)->text() : "");
    return o;
}

} // namespace

class QvxDlgChannelInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void copyAndClose();
};

void QvxDlgChannelInfoTest::rows_data()
{
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("plain time signal of a data file")
        << QStringList{"imp"} << 0
        << QStringList{"File=/data/run 1/imp.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Pretrigger=5000 (5.000 kS)", "Posttrigger=15000 (15.000 kS)",
                       "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000", "Offset=0 (0.000 V)",
                       "Samplerate=1e+06 (1.000 MHz)", "MaxADCValue=2047"};
    QTest::newRow("record without a path")
        << QStringList{"cache"} << 0
        << QStringList{"File=<cache>", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Pretrigger=5000 (5.000 kS)", "Posttrigger=15000 (15.000 kS)",
                       "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000", "Offset=0 (0.000 V)",
                       "Samplerate=1e+06 (1.000 MHz)", "MaxADCValue=2047"};
    QTest::newRow("beside a segmented channel: an empty segment cell")
        << QStringList{"imp", "seg"} << 0
        << QStringList{"File=/data/run 1/imp.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Segment Size=", "Pretrigger=5000 (5.000 kS)",
                       "Posttrigger=15000 (15.000 kS)", "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000",
                       "Offset=0 (0.000 V)", "Samplerate=1e+06 (1.000 MHz)", "MaxADCValue=2047"};
    // Whole segments of 1024 samples: the channel's length in that mode.
    QTest::newRow("segmented channel: its pretrigger")
        << QStringList{"imp", "seg"} << 1
        << QStringList{"File=/data/seg.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=19456 (19.000 KiS)", "Segment Size=1024 (1.000 KiS)", "Pretrigger=128 (128.000 S)",
                       "Posttrigger=15000 (15.000 kS)", "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000",
                       "Offset=0 (0.000 V)", "Samplerate=1e+06 (1.000 MHz)", "MaxADCValue=2047"};
    QTest::newRow("FFT result: no offset, rate or ADC value")
        << QStringList{"fft"} << 0
        << QStringList{"File=/data/fft.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Pretrigger=5000 (5.000 kS)", "Posttrigger=15000 (15.000 kS)",
                       "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000"};
    QTest::newRow("histogram beside a digital channel: empty cells")
        << QStringList{"digfile", "hist"} << 1
        << QStringList{"File=/data/hist.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Pretrigger=5000 (5.000 kS)", "Posttrigger=15000 (15.000 kS)",
                       "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000", "Offset=",
                       "Samplerate="};
    QTest::newRow("digital: offset and rate, no ADC value")
        << QStringList{"digfile"} << 0
        << QStringList{"File=/data/dig.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Pretrigger=5000 (5.000 kS)", "Posttrigger=15000 (15.000 kS)",
                       "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000", "Offset=0 (0.000 V)",
                       "Samplerate=1e+06 (1.000 MHz)"};
    QTest::newRow("post-trigger as long as the data: pretrigger 0")
        << QStringList{"nodata"} << 0
        << QStringList{"File=/data/nodata.qvxdat", "Card=0", "Maximum block size in file=5000 (5.000 kS)",
                       "Length=20000 (20.000 kS)", "Pretrigger=0 (0.000 S)", "Posttrigger=20000 (20.000 kS)",
                       "Trigger Delay=0 (0.000 S)", "Resolution=12", "Range=1000", "Offset=0 (0.000 V)",
                       "Samplerate=1e+06 (1.000 MHz)", "MaxADCValue=2047"};
}

void QvxDlgChannelInfoTest::rows()
{
    QFETCH(QStringList, channels);
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    ChannelFixture o;
    std::vector<QVX_FileChannel*> vpo;
    for (const QString& s : channels) {
        QVX_FileChannel* po = o.file(s);
        po->vSetLen(20000);
        po->vSetPostTrigger(s == "nodata" ? 20000 : 15000);
        po->vSetPretrigger(128);
        po->vSetSegmentSize(1024);
        po->vSetSampleRate(1e6);
        vpo.push_back(po);
    }
    QVX_DlgChannelInfo oDlg(vpo);
    QCOMPARE(oDlg.windowTitle(), QStringLiteral("Channel Information"));
    QCOMPARE(table(&oDlg)->columnCount(), channels.size());
    QCOMPARE(table(&oDlg)->horizontalHeaderItem(column)->text(), channels[column]);
    QVERIFY(!table(&oDlg)->horizontalHeaderItem(column)->icon().isNull());
    QCOMPARE(oColumn(&oDlg, column), cells);
    QTableWidgetItem* poCell = table(&oDlg)->item(0, column);
    QVERIFY(!(poCell->flags() & Qt::ItemIsEditable) && (poCell->flags() & Qt::ItemIsSelectable));
    // Every channel's column is in view when the dialog opens (a card's row
    // passes all its channels), as far as the screen allows.
    oDlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDlg));
    QTableWidget* poTable = table(&oDlg);
    const int lLast = poTable->columnCount() - 1;
    if (poTable->columnViewportPosition(lLast) + poTable->columnWidth(lLast) > poTable->viewport()->width())
        QVERIFY2(oDlg.width() >= oDlg.screen()->availableGeometry().width() * 9 / 10 - 1,
                 qPrintable(QString("last column at %1, view %2 wide")
                                .arg(poTable->columnViewportPosition(lLast))
                                .arg(poTable->viewport()->width())));
}

void QvxDlgChannelInfoTest::copyAndClose()
{
    ChannelFixture o;
    {
        QVX_DlgChannelInfo oEmpty({});
        QCOMPARE(table(&oEmpty)->rowCount(), 0);
        QCOMPARE(table(&oEmpty)->columnCount(), 0);
    }
    QVX_DlgChannelInfo oDlg({o.file("imp"), o.file("fft")});
    QApplication::clipboard()->setText("before");
    QTest::keyClick(&oDlg, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    table(&oDlg)->setCurrentCell(0, 1);
    QTest::keyClick(&oDlg, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("/data/fft.qvxdat"));
    QVERIFY(table(&oDlg)->horizontalHeader()->stretchLastSection());
    oDlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDlg));
    oDlg.findChild<QDialogButtonBox*>("poButtonBox")->button(QDialogButtonBox::Close)->click();
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QVERIFY(!oDlg.isVisible());
}

QTEST_MAIN(QvxDlgChannelInfoTest)
#include "qvxdlgchannelinfo_test.moc"
