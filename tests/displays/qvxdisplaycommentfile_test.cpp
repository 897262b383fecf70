// SPDX-License-Identifier: GPL-3.0-or-later
// Channel comments from the screen to a native data file: the screen's
// changes (add, edit onto another sample, edit in place, merge, delete) go
// through the display thread's comment pass into the file, and a fresh open
// of the file after each step holds exactly the channel's comments, once
// each.
#include <QDir>
#include <QMultiMap>
#include <QPainter>
#include <QtTest>

#include <cstring>
#include <memory>

#include "displays/analog/qvx_analogdisplaythread.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/displays/qvxscratchdisplay.h"
#include "tests/support/qvx_testpaths.h"

namespace {

class TestThread : public QVX_AnalogDisplayThread
{
public:
    TestThread(QVX_DataRequestSettings* poRequest, QVXE_HANDLE hEngine)
        : QVX_AnalogDisplayThread(2000, 4000, nullptr, poRequest, 0, 0)
    {
        vSetEngine(hEngine);
    }
    uint32_t dwPass() { return doWork(); }
};

class CommentScreen : public ScratchScreen
{
public:
    using ScratchScreen::ScratchScreen;
    using QVX_BaseDisplayScreen::commentDoubleClick;
    using QVX_BaseDisplayScreen::commentHitTest;
    using QVX_BaseDisplayScreen::moveChannelComment;
    using QVX_BaseDisplayScreen::slAddComment;
    void vSetMenuPos(const QPoint& oLocal) { m_oContextMenuPos = mapToGlobal(oLocal); }
    void vDraw()
    {
        QImage o(size(), QImage::Format_ARGB32);
        QPainter p(&o);
        drawComments(&p, false);
    }
};

}  // namespace

class QvxDisplayCommentFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaycommentfile";
        QDir(m_sDir).removeRecursively();
        QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
        qputenv("HOME", m_sDir.toLocal8Bit());
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        QVERIFY(m_hEngine);
        uint32_t dwDevices = 0;
        QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
        qRegisterMetaType<QVX_FileChannel*>();
    }
    void cleanupTestCase() { QVXEng_Stop(m_hEngine); }

    // Add, edit onto another sample, edit in place, merge, delete.
    void commentsReachTheFile();

private:
    // The channel's comments as the file holds them, "position:text", by
    // position (a place written twice gives two entries).
    QStringList vsFileComments(QVX_File* poFile);

    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
};

QStringList QvxDisplayCommentFileTest::vsFileComments(QVX_File* poFile)
{
    // A fresh open of the file, so that only what reached it is read.
    QVX_DataAccessInterface oReader(m_hEngine);
    QMultiMap<qulonglong, QString> moByPlace;
    oReader.closeFile(poFile);
    if (oReader.openFileForReading(poFile) != 0)
        return {QStringLiteral("not readable")};
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(0);
    for (int32_t n = 0; n < 64; ++n) {
        ST_QVXE_COMMENT oC;
        std::memset(&oC, 0, sizeof(oC));
        uint32_t dwRead = 0;
        if (QVXFile_dwReadChannelComment(m_hEngine, poFile->hGetHandle(), &oReader.roGetRequest(), n, 1, &oC,
                                         &dwRead) != 0 ||
            dwRead != 1)
            break;
        moByPlace.insert((static_cast<qulonglong>(oC.dwPosH) << 32) | oC.dwPosL, QString::fromWCharArray(oC.awText));
    }
    QStringList vs;
    for (auto it = moByPlace.constBegin(); it != moByPlace.constEnd(); ++it)
        vs << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return vs;
}

void QvxDisplayCommentFileTest::commentsReachTheFile()
{
    // A native file of one channel, 4000 samples at 1 MHz.
    QVX_File oFile(301, m_sDir + "/comments.qvxdat", QVX_File::kFormatNative);
    {
        QVX_DataAccessInterface oWriter(m_hEngine);
        ST_QVXE_CHINFO oRec;
        std::memset(&oRec, 0, sizeof(oRec));
        oRec.Resolution = 16;
        oRec.MaxADCValue = 32767;
        oRec.Samplerate = 1000000;
        QCOMPARE(oWriter.writeChannelInfo(oRec, 64, 0, &oFile), 0u);
        oWriter.clearChannelSelection();
        oWriter.selectAnalogChannel(0);
        std::vector<int16_t> vw(4000, 100);
        ST_QVXE_BLOCKRESULT oBlock;
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.lSampleType = QVXE_SAMPLES_INT16;
        oBlock.apvAData[0] = vw.data();
        QCOMPARE(oWriter.writeBlock(&oBlock, &oFile, 0, 4000), 0u);
        QCOMPARE(oWriter.closeFile(&oFile), 0u);
        // Shown files stay open while a display reads them.
        QCOMPARE(oWriter.openFileForReading(&oFile), 0u);
    }
    ScratchChannel oCh(1, Qt::yellow);
    oCh.vSetLen(4000);
    oCh.vSetPostTrigger(4000);
    oCh.vSetSampleRate(1e6);
    oCh.vSetIndexInFile(0);
    oCh.vSetFile(&oFile);
    oCh.vSetDataValid(true, false);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oCh, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    CommentScreen oScreen(&oRequest);
    oScreen.resize(1100, 360);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = 4000;
    oArea.dYMin = -100;
    oArea.dYMax = 100;
    oScreen.setVisibleArea(oArea);
    oScreen.resize(oScreen.width() + 1000 - oScreen.lGetPlotWidth(), oScreen.height());
    QCoreApplication::processEvents();
    // The controller's part: every change becomes one comment pass.
    QVector<uint32_t> vdwResults;
    connect(&oScreen, &QVX_BaseDisplayScreen::sigChannelCommentChanged,
            [&](QVX_FileChannel* po, qlonglong llPos, QString s) {
                oThread.setPendingComment(po, llPos, s);
                vdwResults << oThread.dwPass();
            });
    connect(&oScreen, &QVX_BaseDisplayScreen::sigChannelCommentMoved,
            [&](QVX_FileChannel* po, qlonglong llOld, qlonglong llNew, QString s) {
                oThread.setPendingCommentMove(po, llOld, llNew, s);
                vdwResults << oThread.dwPass();
            });
    std::vector<QVX_DisplayData> voData;
    // The display data record as the thread would deliver it next.
    auto vRecord = [&]() {
        QVector<QPoint> vo;
        for (int x = 2; x < 1000; x += 4)
            vo.append(QPoint(x, 150));
        QVX_DisplayData o = scratch::oPixelRecord(1, vo);
        const int n = oCh.iGetNumComments();
        o.setNrOfComments(static_cast<uint32_t>(n));
        for (int k = 0; k < n; ++k) {
            o.setCommentX(static_cast<uint32_t>(k), oScreen.valueToPixelX(static_cast<double>(oCh.oGetCommentKey(k))));
            o.setCommentText(static_cast<uint32_t>(k), oCh.sGetComment(k));
        }
        voData = {o};
        oScreen.setDisplayData(&voData);
        oScreen.vDraw();
    };
    vRecord();
    auto llAt = [&](int x) { return static_cast<qulonglong>(oCh.qwGetSampleIndex(false, oScreen.pixelToValueX(x))); };

    // 1. Add at the column of pixel 600.
    oScreen.vSetMenuPos(QPoint(600, 150));
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"), QStringLiteral("added")),
                                                               QVX_DialogAnswerer::actAccept()}));
        oScreen.slAddComment();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    const qulonglong llA = llAt(600);
    QVERIFY2(vdwResults == QVector<uint32_t>{0u}, qPrintable(QString::number(vdwResults.value(0, 7), 16) + " n=" + QString::number(vdwResults.size())));
    QCOMPARE(vsFileComments(&oFile), QStringList{QStringLiteral("%1:added").arg(llA)});

    // 2. A comment between two columns' samples, as a file may hold one;
    // edited, it lands on its column's sample and the file drops the old.
    const qulonglong llOdd = llAt(300) + 1;
    oCh.vAddComment(static_cast<int64_t>(llOdd), QStringLiteral("odd"));
    oThread.setPendingComment(&oCh, static_cast<qlonglong>(llOdd), QStringLiteral("odd"));
    QCOMPARE(oThread.dwPass(), 0u);
    vRecord();
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"), QStringLiteral("edited")),
                                                               QVX_DialogAnswerer::actAccept()}));
        oScreen.commentDoubleClick(voData[0].getCommentTextRect(0).center());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    const qulonglong llB = llAt(voData[0].getCommentPosX(0));
    QVERIFY(llB != llOdd);
    // The edit is sent as a move: the old entry leaves the file.
    QCOMPARE(vdwResults.size(), 2);
    QCOMPARE(vdwResults[1], 0u);
    const QStringList vsAfterEdit{QStringLiteral("%1:edited").arg(llB), QStringLiteral("%1:added").arg(llA)};
    auto vsChannel = [&]() {
        QStringList vs;
        for (int k = 0; k < oCh.iGetNumComments(); ++k)
            vs << QStringLiteral("%1:%2").arg(oCh.oGetCommentKey(k)).arg(oCh.sGetComment(k));
        return vs;
    };
    QCOMPARE(vsChannel(), vsAfterEdit);
    QCOMPARE(vsFileComments(&oFile), vsAfterEdit);

    // 3. An edit in place: the file keeps one entry there, the new text.
    vRecord();
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"), QStringLiteral("first")),
                                                               QVX_DialogAnswerer::actAccept()}));
        oScreen.commentDoubleClick(voData[0].getCommentTextRect(1).center());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(vdwResults, (QVector<uint32_t>{0u, 0u, 0u}));
    QCOMPARE(vsFileComments(&oFile), (QStringList{QStringLiteral("%1:edited").arg(llB), QStringLiteral("%1:first").arg(llA)}));

    // 4. The marker of "edited" dropped on "first" and Yes: one comment at
    // the target with both texts; neither old entry stays in the file.
    vRecord();
    QVERIFY(oScreen.commentHitTest(voData[0].getCommentMarkerRect(0).center(), false));
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        oScreen.moveChannelComment(QPoint(600, 150));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    const QString sMerged = QStringLiteral("first\n\nedited");
    QCOMPARE(vdwResults, (QVector<uint32_t>{0u, 0u, 0u, 0u}));
    QCOMPARE(vsChannel(), QStringList{QStringLiteral("%1:%2").arg(llA).arg(sMerged)});
    QCOMPARE(vsFileComments(&oFile), QStringList{QStringLiteral("%1:%2").arg(llA).arg(sMerged)});

    // 5. Deleted through its dialog: the file has no comment left.
    vRecord();
    {
        QVX_DialogAnswerer oConfirm(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                   QVX_DialogAnswerer::actClickText(QStringLiteral("Delete comment")));
        oScreen.commentDoubleClick(voData[0].getCommentTextRect(0).center());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY2(oConfirm.bAnswered(), qPrintable(oConfirm.sGetFailure()));
    }
    QCOMPARE(vdwResults, (QVector<uint32_t>{0u, 0u, 0u, 0u, 0u}));
    QCOMPARE(oCh.iGetNumComments(), 0);
    QCOMPARE(vsFileComments(&oFile), QStringList());
    QVX_DataAccessInterface(m_hEngine).closeFile(&oFile);
}

QTEST_MAIN(QvxDisplayCommentFileTest)
#include "qvxdisplaycommentfile_test.moc"
