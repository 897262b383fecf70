// SPDX-License-Identifier: GPL-3.0-or-later
// The "Preview" dock through the program's own start-up (runQuvex6) on the
// demo digitizer, with a WAVE file named on the command line, made by
// Python's wave module: the engine has no preview data of such a file, so
// the preview asks, or follows the user's "StreamModePreviewCalc" option,
// before the engine computes them. Rows: asked and answered Yes (the strip
// then shows the whole file; its points against the engine's own preview
// and the rule's spread of samples; the marker and a drag of it move the
// display; closing the display leaves the preview without a source), asked
// and answered No with "Remember" ticked, the options "always" and "never",
// Abort during the engine's calculation and the dock hidden during it.
// Nothing here installs a question or hook the program does not install;
// where a row needs an option the settings dialog would set, it writes the
// same value into the settings object before the window opens.
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "interface/qvx_dataaccessinterface.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "displays/preview/qvx_previewdisplayscreen.h"
#include "displays/preview/qvx_previewdisplaythread.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

QString g_sDir;
QString g_sShots;
QStringList g_lsFailures;
QString g_sRow;
std::function<void()> g_fnOnStart;
std::function<void(QVX_MainWindow *)> g_fnOnReady;
QPointer<QVX_MainWindow> g_poReady;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(g_sRow + ": " + sWhat);
}

// A 1-channel 16-bit WAVE file of llSamples samples at 1 kHz (a 5 Hz sine
// at two thirds of full scale), written by Python's wave module.
bool bMakeWave(const QString &sPath, qint64 llSamples)
{
    QDir().mkpath(QFileInfo(sPath).path());
    const QString sScript = QStringLiteral(
                                "import wave,array,math\n"
                                "n=%1\n"
                                "a=array.array('h',(int(21845*math.sin(2*math.pi*5*i/1000)) for i in range(min(n,1000))))\n"
                                "w=wave.open('%2','wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(1000)\n"
                                "b=a.tobytes(); full,rest=divmod(n,1000)\n"
                                "w.writeframes(b*full+b[:2*rest]); w.close()\n")
                                .arg(llSamples)
                                .arg(sPath);
    return QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), sScript}) == 0;
}

void vPoll()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        if (poWindow && qvxwait::bStartupReturned(poWindow) && poWindow->isVisible() && poWindow->poGetProject()->bIsOpen() && !g_poReady) {
            g_poReady = poWindow;
            QTimer::singleShot(0, poWindow, [poWindow]() { g_fnOnReady(poWindow); });
        }
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(10);
    if (g_fnOnStart)
        g_fnOnStart();
}

int lRun(const QString &sRow, const QStringList &lsArgs)
{
    g_sRow = sRow;
    g_poReady = nullptr;
    std::printf("row: %s\n", qPrintable(sRow));
    std::fflush(stdout);
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.sync();
    return lRunQuvex6(lsArgs);
}

bool bWaitFor(const std::function<bool()> &fnDone, int lBoundMs = 60000)
{
    return qvxwait::bUntilNoModal(fnDone, lBoundMs);
}

// The "Basic file setup" of the WAVE import, taken as it is.
void vAnswerImportSetup()
{
    auto *poAnswer = new QVX_DialogAnswerer(
        QString(),
        [](QWidget *poDialog) {
            if (poDialog->windowTitle() != QLatin1String("Basic file setup"))
                return false;
            return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        },
        60000);
    poAnswer->setParent(qApp);
}

// What the preview's question showed and how it was answered.
struct Question
{
    bool bAsked = false;
    QString sTitle;
    QString sText;
};

// Answers the first "No preview data available" question with eButton,
// ticking "Remember and do not ask again" when bRemember is set; any later
// question is recorded as a failure.
void vAnswerPreviewQuestion(Question *poSeen, QMessageBox::StandardButton eButton, bool bRemember)
{
    auto *poAnswer = new QVX_DialogAnswerer(
        QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
        [poSeen, eButton, bRemember](QWidget *poDialog) {
            auto *poBox = qobject_cast<QMessageBox *>(poDialog);
            if (!poBox)
                return false;
            vCheck(!poSeen->bAsked, "the question came twice");
            poSeen->bAsked = true;
            poSeen->sTitle = poBox->windowTitle();
            poSeen->sText = poBox->text();
            if (bRemember) {
                QCheckBox *poRemember = poBox->findChild<QCheckBox *>();
                if (!poRemember)
                    return false;
                poRemember->setChecked(true);
            }
            QAbstractButton *poButton = poBox->button(eButton);
            if (!poButton)
                return false;
            poButton->click();
            return true;
        },
        60000);
    poAnswer->setParent(qApp);
}

QVX_FileAIChannel *poImported(const QString &sPath)
{
    QVX_File *poFile = QVX_Settings::poGetInstance()->poFindFileStorage(sPath);
    if (!poFile)
        return nullptr;
    for (QVX_FileChannel *poChannel : poFile->voGetChannels())
        if (QVX_FileAIChannel *poAI = poChannel ? poChannel->poGetFileAIChannel() : nullptr)
            return poAI;
    return nullptr;
}

// A new analog display with the imported channel, made the active window
// as the user's click on it does; the dock's preview then follows it.
QVX_BaseDisplay *poShowInNewDisplay(QVX_MainWindow *poWindow, QVX_FileAIChannel *poChannel)
{
    poWindow->slNewAnalogDisplay();
    QCoreApplication::processEvents();
    QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(1);
    if (!poDisplay)
        return nullptr;
    std::vector<QVX_Channel *> vo{poChannel};
    poDisplay->slAddChannels(&vo);
    if (auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget()))
        poWindow->poGetMdiArea()->setActiveSubWindow(poSub);
    QCoreApplication::processEvents();
    return poDisplay;
}

bool bPreviewDrawn(QVX_PreviewDisplay *poPreview)
{
    return !poPreview->bIsDataThreadBusy() && !poPreview->poGetControl()->roGetShownData().empty() &&
           poPreview->poGetScreen()->bIsDataShown();
}

// The preview's points against the engine's own preview of the file and
// against the rule that spreads the 1000 samples over the 8192 points.
void vCheckPoints(QVX_PreviewDisplay *poPreview, QVX_FileAIChannel *poChannel)
{
    const QVX_DisplayData &roRecord = poPreview->poGetControl()->roGetShownData().front();
    vCheck(roRecord.getNrOfPoints() == 8192, QString("%1 points").arg(roRecord.getNrOfPoints()));
    vCheck(roRecord.getChannelId() == static_cast<uint32_t>(poChannel->lGetChID()), "channel id of the points");
    if (roRecord.getNrOfPoints() != 8192)
        return;
    const std::vector<int64_t> vSamples = QVX_PreviewDisplayThread::sampleOfPoints(1000);
    const QVX_DisplaySettings &roArea = poPreview->poGetControl()->roGetPreviewArea();
    // The strip covers the whole file: 1000 samples of 1 ms from its start.
    vCheck(std::fabs(roArea.dXMax - roArea.dXMin - 1e6) < 1e-3,
           QString("x range %1 .. %2").arg(roArea.dXMin).arg(roArea.dXMax));
    QVX_DataAccessInterface oEngine(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    QVX_File *poFile = poChannel->poGetFile();
    oEngine.selectAnalogChannel(poChannel->lGetIndexInFile());
    const uint32_t dwRead = oEngine.readDataBlock(poFile, 0, true);
    vCheck(dwRead == 0, QString("the engine's preview could not be read: %1").arg(dwRead, 0, 16));
    if (dwRead)
        return;
    const auto *pnMin = static_cast<const int16_t *>(oEngine.roGetResult().apvAData[0]);
    const auto *pnMax = static_cast<const int16_t *>(oEngine.roGetResult().apvAData2[0]);
    const double dMaxRaw = poChannel->dwGetMaxRawValue(true);
    auto lRow = [&](int16_t n) {
        const double v = poChannel->lGetRangeMax() * n / dMaxRaw + poChannel->lGetUserOffset() / 1000.0;
        return static_cast<int>(std::trunc(500 - (v - roArea.dYMin) * 500 / (roArea.dYMax - roArea.dYMin) + 0.5));
    };
    int lBad = -1;
    for (uint32_t i = 0; i < 8192 && lBad < 0 && pnMin && pnMax; ++i) {
        if (roRecord.getRefPosX(i) != static_cast<int32_t>(vSamples[i] * 8192 / 1000) ||
            roRecord.getRefPosYMin(i) != lRow(pnMin[i]) || roRecord.getRefPosYMax(i) != lRow(pnMax[i]) ||
            roRecord.isSegmentStart(i) != (i == 0))
            lBad = static_cast<int>(i);
    }
    vCheck(pnMin && pnMax && lBad < 0, QString("point %1 differs from the engine's preview").arg(lBad));
    oEngine.freePreviewBlock(poFile, oEngine.roGetResult().dwBlockId);
}

// A mouse event as the window system delivers it to the strip.
void vMouse(QWidget *po, QEvent::Type eType, Qt::MouseButton eButton, int x, int y)
{
    const Qt::MouseButtons oButtons = eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(eButton);
    QMouseEvent oEvent(eType, QPointF(x, y), QPointF(po->mapToGlobal(QPoint(x, y))), eButton, oButtons,
                       Qt::NoModifier);
    QApplication::sendEvent(po, &oEvent);
}

// The marker stands over the display's area; dragging it moves the display,
// which reads its data once when the drag ends.
void vCheckMarkerAndDrag(QVX_MainWindow *poWindow, QVX_PreviewDisplay *poPreview, QVX_BaseDisplay *poDisplay)
{
    QVX_PreviewDisplayScreen *poScreen = poPreview->poGetScreen();
    const QVX_DisplaySettings &roArea = poPreview->poGetControl()->roGetPreviewArea();
    const double dSpan = roArea.dXMax - roArea.dXMin;
    // The user zooms the display to its second quarter.
    QVX_DisplaySettings oZoom = *poDisplay->getCurrentDisplaySettings();
    oZoom.dXMin = roArea.dXMin + dSpan / 4;
    oZoom.dXMax = roArea.dXMin + dSpan / 2;
    poDisplay->applyDisplaySettings(oZoom);
    bWaitFor([poDisplay] { return !poDisplay->poControl->bBusy; });
    // The display's new area reaches the strip queued; a loaded machine
    // delays it.
    const int W = poScreen->width();
    auto lPixel = [&](double d) { return static_cast<int>(std::lround((d - roArea.dXMin) * W / dSpan)); };
    auto bMarkerOnArea = [&] {
        const QVX_DisplaySettings oNow = *poDisplay->getCurrentDisplaySettings();
        const QRect oNowMarker = poScreen->oGetMarker();
        return poScreen->bIsMarkerShown() && std::abs(oNowMarker.left() - lPixel(oNow.dXMin)) <= 1 &&
               std::abs(oNowMarker.right() - lPixel(oNow.dXMax)) <= 1;
    };
    bWaitFor(bMarkerOnArea, 20000);
    const QVX_DisplaySettings oShown = *poDisplay->getCurrentDisplaySettings();
    const QRect oMarker = poScreen->oGetMarker();
    vCheck(poScreen->bIsMarkerShown(), "no marker");
    vCheck(std::abs(oMarker.left() - lPixel(oShown.dXMin)) <= 1 && std::abs(oMarker.right() - lPixel(oShown.dXMax)) <= 1,
           QString("marker %1..%2, display area at %3..%4").arg(oMarker.left()).arg(oMarker.right())
               .arg(lPixel(oShown.dXMin)).arg(lPixel(oShown.dXMax)));
    poWindow->grab().save(g_sShots + "/quvex6_preview_marker.png");

    auto poPasses = std::make_shared<int>(0);
    const QMetaObject::Connection oCount =
        QObject::connect(poDisplay->poThread, &QVX_BaseDisplayThread::sigSetData, poDisplay,
                         [poPasses](int32_t, std::vector<QVX_DisplayData *> *) { ++*poPasses; }, Qt::QueuedConnection);
    const int xMid = (oMarker.left() + oMarker.right()) / 2, y = poScreen->height() / 2;
    vMouse(poScreen, QEvent::MouseMove, Qt::NoButton, xMid, y);
    vMouse(poScreen, QEvent::MouseButtonPress, Qt::LeftButton, xMid, y);
    for (int dx = 10; dx <= 100; dx += 10)
        vMouse(poScreen, QEvent::MouseMove, Qt::LeftButton, xMid + dx, y);
    vMouse(poScreen, QEvent::MouseButtonRelease, Qt::LeftButton, xMid + 100, y);
    // The drag ends in one pass; its picture arrives queued.
    bWaitFor([poDisplay, poPasses] { return *poPasses >= 1 && !poDisplay->poControl->bBusy; }, 20000);
    QObject::disconnect(oCount);
    const QVX_DisplaySettings oMoved = *poDisplay->getCurrentDisplaySettings();
    const double dStep = dSpan / W;
    vCheck(std::fabs(oMoved.dXMin - (oShown.dXMin + 100 * dStep)) <= 2 * dStep &&
               std::fabs((oMoved.dXMax - oMoved.dXMin) - (oShown.dXMax - oShown.dXMin)) <= 2 * dStep,
           QString("after the drag the display shows %1..%2, before %3..%4")
               .arg(oMoved.dXMin).arg(oMoved.dXMax).arg(oShown.dXMin).arg(oShown.dXMax));
    vCheck(*poPasses == 1, QString("the display read its data %1 times for one drag").arg(*poPasses));
}

QDockWidget *poPreviewDock(QVX_MainWindow *poWindow)
{
    return poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"));
}

// Asked and answered Yes: the whole file in the strip.
void vAskedYes()
{
    const QString sWave = g_sDir + "/files/thousand.wav";
    vCheck(bMakeWave(sWave, 1000), "python3 did not write the WAVE file");
    static Question s_oSeen;
    s_oSeen = Question();
    g_fnOnStart = [] {
        vAnswerImportSetup();
        vAnswerPreviewQuestion(&s_oSeen, QMessageBox::Yes, false);
    };
    g_fnOnReady = [sWave](QVX_MainWindow *poWindow) {
        QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
        vCheck(bWaitFor([sWave] { return poImported(sWave) != nullptr; }), "no channel was imported");
        QVX_FileAIChannel *poChannel = poImported(sWave);
        QVX_BaseDisplay *poDisplay = poChannel ? poShowInNewDisplay(poWindow, poChannel) : nullptr;
        vCheck(poDisplay && poPreview->poGetSourceDisplay() == poDisplay, "the preview does not follow the display");
        auto poErrors = std::make_shared<int>(0);
        QObject::connect(poPreview, &QVX_PreviewDisplay::sigErrorOccurred, poPreview, [poErrors] { ++*poErrors; });
        const bool bDrawn = poDisplay && bWaitFor([poPreview] { return bPreviewDrawn(poPreview); });
        vCheck(bDrawn, "the preview was not drawn");
        vCheck(s_oSeen.bAsked, "the preview did not ask");
        vCheck(s_oSeen.sTitle == QLatin1String("No preview data available"), "question titled " + s_oSeen.sTitle);
        vCheck(s_oSeen.sText.startsWith(QLatin1String(
                   "Do you want to calculate the preview data for this file ?\n\nFile Size : ")) &&
                   s_oSeen.sText.contains(QLatin1String("Byte")),
               "question text " + s_oSeen.sText);
        if (bDrawn) {
            vCheck(poChannel->poGetFile()->lGetPreviewState(false) != QVX_File::kPreviewDeclined, "file state declined");
            vCheckPoints(poPreview, poChannel);
            vCheckMarkerAndDrag(poWindow, poPreview, poDisplay);
        }
        vCheck(*poErrors == 0, "an error was reported");

        // A display of a type without preview, made and active, leaves the
        // strip drawn from the display it follows, under its title.
        for (void (QVX_MainWindow::*pfnNew)() :
             {&QVX_MainWindow::slNewFFTDisplay, &QVX_MainWindow::slNewHistogramDisplay,
              &QVX_MainWindow::slNewXYDisplay}) {
            (poWindow->*pfnNew)();
            bWaitFor([poWindow, poDisplay] {
                return poWindow->poGetActiveDisplay() && poWindow->poGetActiveDisplay() != poDisplay;
            }, 20000);
            const QVX_BaseDisplay *poActive = poWindow->poGetActiveDisplay();
            const QString sType = poActive ? poActive->accessibleName() : QStringLiteral("none");
            vCheck(poActive && poActive != poDisplay, "the new display is not active: " + sType);
            vCheck(poPreview->poGetSourceDisplay() == poDisplay, sType + ": the preview left its display");
            vCheck(poPreviewDock(poWindow)->windowTitle().endsWith(poDisplay->windowTitle()),
                   sType + ": dock title " + poPreviewDock(poWindow)->windowTitle());
            vCheck(bDrawn && bPreviewDrawn(poPreview), sType + ": the strip is empty");
        }

        // Closing the source leaves the preview without it.
        const int lCount = poPreview->lGetComputationCount();
        poDisplay->close();
        bWaitFor([poPreview, poDisplay] { return poPreview->poGetSourceDisplay() != poDisplay; }, 20000);
        vCheck(!poPreview->poGetSourceDisplay() || poPreview->poGetSourceDisplay() != poDisplay, "still the source");
        if (!poPreview->poGetSourceDisplay()) {
            vCheck(poPreviewDock(poWindow)->windowTitle() == poPreview->sGetOwnTitle(),
                   "dock title " + poPreviewDock(poWindow)->windowTitle());
            vCheck(!poPreview->poGetControl()->poGetRequest() && !poPreview->poGetThread()->poGetRequest(),
                   "a request is left");
            vCheck(!poPreview->poGetScreen()->bIsDataShown(), "the closed display's data are still shown");
            poPreview->slSetVisible(false);
            poPreview->slSetVisible(true);
            vCheck(poPreview->lGetComputationCount() == lCount, "a computation for the closed display");
        }
        poWindow->close();
    };
    const int lResult = lRun("asked, Yes", {"-sn100000", sWave});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// A row with no question expected: runs fnCheck once the preview has
// finished its pass (drawn or not) on the imported file.
void vWithoutQuestion(const QString &sRow, const QString &sName, qint64 llSamples, uint32_t dwOption,
                      const std::function<void(QVX_MainWindow *, QVX_PreviewDisplay *, QVX_FileAIChannel *)> &fnCheck)
{
    const QString sWave = g_sDir + "/files/" + sName + ".wav";
    vCheck(bMakeWave(sWave, llSamples), "python3 did not write the WAVE file");
    static Question s_oSeen;
    s_oSeen = Question();
    g_fnOnStart = [] {
        vAnswerImportSetup();
        vAnswerPreviewQuestion(&s_oSeen, QMessageBox::No, false);
    };
    g_fnOnReady = [sWave, fnCheck, dwOption](QVX_MainWindow *poWindow) {
        // The user's choice in the settings.
        QVX_Settings::poGetInstance()->m_dwStreamModePreviewCalc = dwOption;
        vCheck(bWaitFor([sWave] { return poImported(sWave) != nullptr; }), "no channel was imported");
        QVX_FileAIChannel *poChannel = poImported(sWave);
        QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
        if (poChannel && poShowInNewDisplay(poWindow, poChannel))
            fnCheck(poWindow, poPreview, poChannel);
        else
            vCheck(false, "the channel could not be shown");
        vCheck(!s_oSeen.bAsked, "the preview asked");
        poWindow->close();
    };
    const int lResult = lRun(sRow, {"-sn100000", sWave});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

bool bEngineHasPreview(QVX_FileAIChannel *poChannel)
{
    QVX_DataAccessInterface oEngine(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    bool bHas = false;
    return oEngine.hasPreviewData(poChannel->poGetFile(), false, &bHas) == 0 && bHas;
}

// A preview pass that ended: none running and none due, also not the one a
// resize of the screen starts a moment after it.
void vSettle(QVX_PreviewDisplay *poPreview)
{
    // The layout's posted events resize the screen first.
    QCoreApplication::sendPostedEvents();
    vCheck(bWaitFor([poPreview] { return poPreview->bIsSettled(); }), "the preview never came to rest");
}

// Stops the engine's calculation of a long file with fnStop as soon as the
// progress bar shows, then checks what is left.
void vStopDuring(const QString &sRow, const QString &sName,
                 const std::function<void(QVX_MainWindow *, QVX_PreviewDisplay *)> &fnStop)
{
    vWithoutQuestion(sRow, sName, 30000000, 3,
                     [fnStop](QVX_MainWindow *poWindow, QVX_PreviewDisplay *poPreview, QVX_FileAIChannel *poChannel) {
                         auto poErrors = std::make_shared<int>(0);
                         QObject::connect(poPreview, &QVX_PreviewDisplay::sigErrorOccurred, poPreview,
                                          [poErrors] { ++*poErrors; });
                         const bool bShown = bWaitFor([poPreview, poChannel] {
                             return poPreview->bIsProgressShown() || bEngineHasPreview(poChannel);
                         }) && poPreview->bIsProgressShown();
                         if (!bShown && bEngineHasPreview(poChannel)) {
                             // A loaded machine's poll came after the whole
                             // calculation: there was nothing left to stop.
                             std::printf("row skipped: the calculation ended before it could be stopped\n");
                             return;
                         }
                         vCheck(bShown, QString("the progress of the calculation was never shown (file state %1, "
                                                "data thread busy %2)")
                                            .arg(poChannel->poGetFile()->lGetPreviewState(false))
                                            .arg(poPreview->bIsDataThreadBusy()));
                         if (!bShown)
                             return;
                         fnStop(poWindow, poPreview);
                         vSettle(poPreview);
                         vCheck(!poPreview->bIsProgressShown(), "the progress bar stayed");
                         vCheck(poChannel->poGetFile()->lGetPreviewState(false) == QVX_File::kPreviewDeclined,
                                QString("file state %1").arg(poChannel->poGetFile()->lGetPreviewState(false)));
                         // Later passes neither ask nor compute.
                         poPreview->slSetVisible(true);
                         poPreview->slUpdate();
                         vSettle(poPreview);
                         vCheck(!poPreview->poGetScreen()->bIsDataShown(), "data shown after the stop");
                         vCheck(*poErrors == 0, "an error was reported");
                     });
}

void vRows()
{
    vAskedYes();

    // Asked, answered No with "Remember": the option becomes "never".
    {
        const QString sWave = g_sDir + "/files/declined.wav";
        vCheck(bMakeWave(sWave, 1000), "python3 did not write the WAVE file");
        static Question s_oSeen;
        s_oSeen = Question();
        g_fnOnStart = [] {
            vAnswerImportSetup();
            vAnswerPreviewQuestion(&s_oSeen, QMessageBox::No, true);
        };
        g_fnOnReady = [sWave](QVX_MainWindow *poWindow) {
            bWaitFor([sWave] { return poImported(sWave) != nullptr; });
            QVX_FileAIChannel *poChannel = poImported(sWave);
            QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
            if (poChannel && poShowInNewDisplay(poWindow, poChannel)) {
                bWaitFor([] { return s_oSeen.bAsked; });
                vSettle(poPreview);
                vCheck(s_oSeen.bAsked, "the preview did not ask");
                vCheck(poChannel->poGetFile()->lGetPreviewState(false) == QVX_File::kPreviewDeclined, "file state");
                vCheck(QVX_Settings::poGetInstance()->m_dwStreamModePreviewCalc == 2, "the answer was not remembered");
                poPreview->slUpdate();
                vSettle(poPreview);
                vCheck(!poPreview->poGetScreen()->bIsDataShown(), "data shown");
                vCheck(!bEngineHasPreview(poChannel), "the engine computed the preview");
            }
            poWindow->close();
        };
        const int lResult = lRun("asked, No, remembered", {"-sn100000", sWave});
        vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    }

    vWithoutQuestion("option always", "always", 1000, 3,
                     [](QVX_MainWindow *, QVX_PreviewDisplay *poPreview, QVX_FileAIChannel *poChannel) {
                         vCheck(bWaitFor([poPreview] { return bPreviewDrawn(poPreview); }), "not drawn");
                         vCheck(bEngineHasPreview(poChannel), "the engine has no preview");
                     });
    vWithoutQuestion("option never", "never", 1000, 2,
                     [](QVX_MainWindow *, QVX_PreviewDisplay *poPreview, QVX_FileAIChannel *poChannel) {
                         vSettle(poPreview);
                         vCheck(!poPreview->poGetScreen()->bIsDataShown(), "data shown");
                         vCheck(poChannel->poGetFile()->lGetPreviewState(false) == QVX_File::kPreviewDeclined,
                                "file state");
                         vCheck(!bEngineHasPreview(poChannel), "the engine computed the preview");
                     });
    vStopDuring("Abort during the calculation", "abort", [](QVX_MainWindow *, QVX_PreviewDisplay *poPreview) {
        QPushButton *poAbort = nullptr;
        for (QPushButton *po : poPreview->findChildren<QPushButton *>())
            if (po->text() == QLatin1String("Abort"))
                poAbort = po;
        vCheck(poAbort && poAbort->isVisible(), "no Abort button");
        if (poAbort)
            QTest::mouseClick(poAbort, Qt::LeftButton);
    });
    vStopDuring("dock hidden during the calculation", "hidden", [](QVX_MainWindow *poWindow, QVX_PreviewDisplay *) {
        poPreviewDock(poWindow)->hide();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int argc, char *argv[])
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxpreviewdisplay";
    g_sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(g_sShots);
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir + "/.krvm_drv");
    QDir().mkpath(g_sDir + "/files");
    qputenv("HOME", g_sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sDir + "/config");
    vRows();
    for (const QString &s : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(s));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the preview asks, follows the option, draws the whole file and moves its display\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
