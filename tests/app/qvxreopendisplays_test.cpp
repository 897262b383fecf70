// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// A reopened project draws what it saved, on every road of opening. In the
// program as Quvex6 starts on the demo digitizer: a project gets a
// recording, a Signal Info, an FFT and an Average of the four inputs (the
// average's results join the analog display), a Singleshot, and is saved
// and zipped. It is opened again by File -> Open, the recent files, the
// Welcome list (after File -> Close Project), a drop, unzipping a drop of
// its archive, "Save Project as..." and at the end by the command line of a
// new program. Each time the analog display must show the channels it
// showed before the save with the same reduced points, scales and
// cursors, the FFT display the same spectra and the preview strip the same
// points.
#include "calculation/qvx_calculationcontrol.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplaychannels.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "displays/qvx_displaydata.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

using A = QVX_DialogAnswerer;

namespace {
constexpr int32_t kSignalInfoType = 0;
constexpr int32_t kFFTType = 27;
constexpr int32_t kAverageSignalType = 36;

QString sWork()
{
    return QString(QVX_TEST_TMPDIR) + "/qvxreopendisplays_work";
}

// One line per drawn channel, sorted by name: the number of points and a
// digest of their reference positions.
QStringList lsPoints(const std::vector<QVX_DisplayData>& vo, const QMap<uint32_t, QString>& moNames)
{
    QStringList ls;
    for (const QVX_DisplayData& o : vo) {
        // Unsigned: the digest wraps around by definition.
        quint64 llDigest = 0;
        for (uint32_t i = 0; i < o.getNrOfPoints(); ++i)
            llDigest = llDigest * 31 + quint64(o.getRefPosX(i)) * 7 + quint64(o.getRefPosYMin(i)) * 3 +
                       quint64(o.getRefPosYMax(i));
        ls << QString("%1 %2 points #%3")
                  .arg(moNames.value(o.getChannelId(), QString("id%1").arg(o.getChannelId())))
                  .arg(o.getNrOfPoints())
                  .arg(llDigest);
    }
    ls.sort();
    return ls;
}

QMap<uint32_t, QString> moChannelNames()
{
    QMap<uint32_t, QString> mo;
    for (QVX_Channel* po : QVX_Settings::poGetInstance()->oGetChannels())
        mo.insert(static_cast<uint32_t>(po->lGetChID()), po->sGetName());
    return mo;
}

// The texts under a display's x axis.
QString sXLabels(const QVX_BaseDisplayScreen* poScreen)
{
    QStringList ls;
    for (const QVX_UnitValue& o : poScreen->voGetXLabels())
        ls << o.sGetDisplayText();
    return ls.join(" | ");
}

// What the user sees of the analog display and the preview strip.
QString sSeen(QVX_MainWindow* poWindow)
{
    QVX_BaseDisplay* poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    if (!poDisplay || !poDisplay->poControl || !poDisplay->poScreen || !poDisplay->poChannels)
        return "no analog display";
    QVX_BaseDisplayControl* c = poDisplay->poControl;
    QVX_BaseDisplayScreen* s = poDisplay->poScreen;
    const QMap<uint32_t, QString> moNames = moChannelNames();
    const QVX_DisplaySettings& a = s->oGetVisibleArea();
    QStringList ls;
    ls << "labels " + poDisplay->poChannels->getChannelNames().join(",");
    ls << QString("area x %1..%2 y %3..%4").arg(a.dXMin, 0, 'g', 9).arg(a.dXMax, 0, 'g', 9).arg(a.dYMin, 0, 'g', 9).arg(a.dYMax, 0, 'g', 9);
    ls << QString("cursors %1 %2 shown %3")
              .arg(s->oGetCursorValuePos(CURSOR_A).x(), 0, 'g', 9)
              .arg(s->oGetCursorValuePos(CURSOR_B).x(), 0, 'g', 9)
              .arg(c->bCursorMode);
    ls << "x labels " + sXLabels(s);
    ls << lsPoints(c->vvoDataCopies[static_cast<size_t>(c->lCurCopy)], moNames);
    if (QVX_BaseDisplay* poSpectra = QVX_DisplayControl::poGetInstance()->getFFTDisplay(0)) {
        QVX_BaseDisplayControl* f = poSpectra->poControl;
        ls << "spectra: " + poSpectra->poChannels->getChannelNames().join(",") + " "
                  + lsPoints(f->vvoDataCopies[static_cast<size_t>(f->lCurCopy)], moNames).join("; ");
        ls << "spectra x labels " + sXLabels(poSpectra->poScreen);
    }
    QVX_PreviewDisplay* poPreview = poWindow->findChild<QVX_PreviewDisplay*>();
    if (!poPreview)
        ls << "no preview";
    else
        ls << "preview: " + lsPoints(poPreview->poGetControl()->roGetShownData(), moNames).join("; ");
    return ls.join("\n");
}

// The analog display shows the inputs and their averages, the strip the
// inputs, the FFT display its spectra, none of them empty.
bool bDrawnWhole(const QString& sSeenNow)
{
    return sSeenNow.contains("\nAI-Ch0 ") && sSeenNow.contains("\nAV_AI-Ch3 ") &&
           sSeenNow.contains("preview: AI-Ch0 ") && sSeenNow.contains("spectra: FFT_AI-Ch0") &&
           !sSeenNow.contains(" 0 points");
}

// Why a display may still miss its averages: the display's pass state and
// each average's record count, for the message of a failure.
QString sAverageState()
{
    QVX_BaseDisplay* poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    if (!poDisplay || !poDisplay->poControl)
        return "no analog display";
    const QVX_BaseDisplayControl* c = poDisplay->poControl;
    QStringList ls;
    ls << QString("display busy %1 thread busy %2 restart %3 data pending %4")
              .arg(c->bBusy)
              .arg(c->poThread && c->poThread->m_bBusy)
              .arg(c->bRestartRequested)
              .arg(c->bDataReadyPending);
    for (QVX_Channel* po : QVX_Settings::poGetInstance()->oGetChannels())
        if (QVX_AvFileAIChannel* poAv = po->poGetAvFileAIChannel())
            ls << QString("%1 valid %2 expected %3 done %4 of %5")
                      .arg(po->sGetName())
                      .arg(poAv->bIsDataValid())
                      .arg(poAv->bIsDataExpected())
                      .arg(poAv->dwGetAveragesDone())
                      .arg(poAv->dwGetNumAverages());
    return ls.join("\n");
}

// The project sName is open with its recording and the program at rest.
bool bOpenAtRest(QVX_MainWindow* poWindow, const QString& sName)
{
    QVX_PreviewDisplay* poPreview = poWindow->findChild<QVX_PreviewDisplay*>();
    return poWindow->poGetProject()->bIsOpen() && poWindow->poGetProject()->oGetData().sGetName() == sName
           && qvxrow::poFirstInput()->poGetFileAIChannel()
           && qvxrow::poFirstInput()->poGetFileAIChannel()->bIsDataValid() && qvxrow::bAtRest(poWindow)
           && (!poPreview || !poPreview->bIsDataThreadBusy());
}

QString g_sSaved;
}  // namespace

class QVX_ReopenDisplaysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roads_data();
    void roads();

private:
    QVX_MainWindow* m_poWindow = nullptr;
};

void QVX_ReopenDisplaysTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QDir(sWork()).removeRecursively();
    QVERIFY(QDir().mkpath(sWork() + "/a") && QDir().mkpath(sWork() + "/b"));
    {
        const QString sFailure = qvxrow::sNewProject(m_poWindow, "bench", sWork() + "/a", 2000);
        QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    }
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bOpenAtRest(m_poWindow, "bench"), 60000);
    auto* poCalc = m_poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(poCalc);
    std::vector<QVX_Channel*> vpoInputs;
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    for (uint32_t i = 0; QVX_DevAIChannel* po = poCard->poGetAIChannel(i); ++i)
        vpoInputs.push_back(po);
    // Each calculation with its dialog as it stands.
    for (auto o : {std::make_pair(kSignalInfoType, "QVX_DlgCalcSingleValueDefault"),
                   std::make_pair(kFFTType, "QVX_DlgCalcFFT"),
                   std::make_pair(kAverageSignalType, "QVX_DlgAverageSignal")}) {
        A oAnswer(o.second, A::actClickText("Start"));
        poCalc->slDoCalculation(o.first, vpoInputs);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(QString(o.second) + ": " + oAnswer.sGetFailure()));
        QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow), 60000);
    }
    {
        // Answered No: the results' preview data are not computed.
        A oPreview("QVX_DlgDoNotAskAgainMessageBox", A::actClick(QMessageBox::No), 60000);
        m_poWindow->poActStartSingle->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(bOpenAtRest(m_poWindow, "bench"), 120000);
    }
    // The analog display shows its cursors (its tool bar's button), moved
    // apart as a drag leaves them.
    m_poWindow->poActADispHideCursor->trigger();
    QVX_BaseDisplay* poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    QTRY_VERIFY(poDisplay->poControl->bCursorMode);
    poDisplay->poScreen->setCursorValueX(CURSOR_A, -30.0);
    poDisplay->poScreen->setCursorValueX(CURSOR_B, 40.0);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    QTRY_VERIFY_WITH_TIMEOUT(bOpenAtRest(m_poWindow, "bench"), 60000);
    // The displays draw on their own threads: a loaded machine shows the
    // averages a moment after the jobs are done.
    QTRY_VERIFY2_WITH_TIMEOUT(bDrawnWhole(sSeen(m_poWindow)),
                              qPrintable(sSeen(m_poWindow) + "\n" + sAverageState()), 60000);
    {
        QVX_BoxRecorder oBoxes;
        m_poWindow->poActFileProjectSave->trigger();
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }
    g_sSaved = sSeen(m_poWindow);
    std::printf("saved:\n%s\n", qPrintable(g_sSaved));
    QVERIFY2(bDrawnWhole(g_sSaved), qPrintable(g_sSaved));
    {
        QVX_BoxRecorder oBoxes;
        A oName("QFileDialog", A::actSelectFile(sWork() + "/bench.qvxprz"));
        A oZip("QVX_DlgProjectZip", A::actClickText("Zip"));
        m_poWindow->poActFileProjectZip->trigger();
        QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }
    QVERIFY(QFileInfo(sWork() + "/bench.qvxprz").isFile());
}

void QVX_ReopenDisplaysTest::roads_data()
{
    QTest::addColumn<QString>("sRoad");
    QTest::addColumn<QString>("sName");
    const QString sBench = sWork() + "/a/bench/bench.qvxprj";
    QTest::newRow("File -> Open") << "open" << "bench";
    QTest::newRow("recent") << "recent" << "bench";
    QTest::newRow("Welcome list") << "welcome" << "bench";
    QTest::newRow("drop") << "drop" << "bench";
    QTest::newRow("unzip") << "unzip" << "bench";
    QTest::newRow("Save as") << "save as" << "labB";
}

void QVX_ReopenDisplaysTest::roads()
{
    QFETCH(QString, sRoad);
    QFETCH(QString, sName);
    const QString sBench = sWork() + "/a/bench/bench.qvxprj";
    QVX_BoxRecorder oBoxes;
    if (sRoad == "open") {
        A oFiles("QFileDialog", A::actSelectFile(sBench));
        m_poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
    } else if (sRoad == "recent") {
        QVERIFY(QVX_Settings::poGetInstance()->lsGetRecentConfigs().contains(sBench));
        m_poWindow->slFileLoadRecentFile(sBench);
    } else if (sRoad == "welcome") {
        // The user's option "show the Welcome dialog", as the program
        // settings write it: closing the project offers the recent list.
        QVX_Settings::poGetInstance()->vSetShowProjectWelcomeDlg(true);
        QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentConfigs().value(0), sBench);
        A oWelcome("QVX_DlgProjectStartup",
                   A::actAll({A::actPickRow("poListWidgetRecent", 0), A::actClickText("Ok")}));
        m_poWindow->poActFileProjectClose->trigger();
        QVX_Settings::poGetInstance()->vSetShowProjectWelcomeDlg(false);
        QVERIFY2(oWelcome.bAnswered(), qPrintable(oWelcome.sGetFailure()));
    } else if (sRoad == "drop") {
        m_poWindow->slDropEventHandler({QUrl::fromLocalFile(sBench)});
    } else if (sRoad == "unzip") {
        A oUnzip("QVX_DlgProjectZip",
                 A::actAll({A::actSetField("poLineEditPath", sWork() + "/unzipped"), A::actClickText("Unzip")}));
        m_poWindow->slDropEventHandler({QUrl::fromLocalFile(sWork() + "/bench.qvxprz")});
        QVERIFY2(oUnzip.bAnswered(), qPrintable(oUnzip.sGetFailure()));
    } else {
        A oSave("QVX_DlgProjectSave", A::actAll({A::actSetField("poLineEditProjectName", sName),
                                                 A::actSetField("poLineEditProjectLocation", sWork() + "/b"),
                                                 A::actClickText("Ok")}));
        m_poWindow->poActFileProjectSaveAs->trigger();
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(bOpenAtRest(m_poWindow, sName), 60000);
    // What the displays' passes posted has been taken.
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    QTRY_VERIFY_WITH_TIMEOUT(bOpenAtRest(m_poWindow, sName), 60000);
    // The display threads may still be drawing on a loaded machine.
    QTRY_VERIFY2_WITH_TIMEOUT(sSeen(m_poWindow) == g_sSaved,
                              qPrintable("reopened:\n" + sSeen(m_poWindow) + "\nsaved:\n" + g_sSaved), 15000);
    QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
}

namespace {
// A program started with the project on its command line draws it whole.
int lCommandLineRow()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxreopendisplays_commandline";
    oRow.lsArgs = QStringList{"-sn100000", sWork() + "/b/labB/labB.qvxprj"};
    oRow.llBoundMs = 120000;
    auto pbChecked = std::make_shared<bool>(false);
    oRow.fnRun = [pbChecked](QVX_MainWindow* poWindow) {
        qvxrow::vPoll(
            poWindow, [poWindow] { return bOpenAtRest(poWindow, "labB"); },
            [poWindow, pbChecked] {
                // Once what the passes posted has run.
                QTimer::singleShot(50, poWindow, [poWindow, pbChecked] {
                    const QString sSeenNow = sSeen(poWindow);
                    qvxrow::vCheck(sSeenNow == g_sSaved, "command line:\n" + sSeenNow + "\nsaved:\n" + g_sSaved);
                    *pbChecked = true;
                    poWindow->close();
                });
            },
            "the project of the command line did not open");
    };
    oRow.fnChecked = [pbChecked] { return *pbChecked; };
    oRow.sNotChecked = "the project of the command line was not checked";
    oRow.sPass = "the command line opens the project drawn as it was saved";
    return qvxrow::lRun(oRow);
}
}  // namespace

int main(int argc, char* argv[])
{
    QVX_ReopenDisplaysTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxreopendisplays");
    oRow.llBoundMs = 300000;
    oRow.sPass = QStringLiteral("a reopened project draws what it saved on every road");
    int lResult = qvxrow::lRunTests(&oTests, argc, argv, oRow);
    if (argc > 1 || g_sSaved.isEmpty())
        return lResult;
    lResult |= lCommandLineRow();
    return lResult;
}

#include "qvxreopendisplays_test.moc"
