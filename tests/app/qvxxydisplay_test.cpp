// SPDX-License-Identifier: GPL-3.0-or-later
// The X-Y display through the program's own start-up (runQuvex6) and the
// real window, in two rows:
// - the demo digitizer: Singleshot, "X-Y Display" from the New menu, its
//   inputs 0 (X) and 1 (Y) added as the channel panel adds them; every point
//   of the curve is the pair of samples k of both inputs on the grid,
//   checked against the samples read back from the run's data;
// - a 2-channel WAVE file of a sine and a cosine (written by Python's wave
//   module) named on the command line and imported: drawn against each
//   other they are a circle, and a grab of the screen finds the trace
//   within 2 pixels of the circle's radius in every octant.
// Both windows are saved as testtmp/screenshots/quvex6_xydisplay_*.png.
// Nothing here installs a question or a hook the program does not install.
// Exit code 0 when every row holds.
#include "displays/qvx_basedisplay.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_structs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>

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
bool g_bChecked = false;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(g_sRow + ": " + sWhat);
}

void vPoll()
{
    QVX_MainWindow *poWindow = nullptr;
    for (QWidget *poWidget : QApplication::topLevelWidgets())
        if (auto *po = qobject_cast<QVX_MainWindow *>(poWidget))
            poWindow = po;
    if (poWindow && qvxwait::bStartupReturned(poWindow) && poWindow->isVisible() && poWindow->poGetProject()->bIsOpen() &&
        poWindow->poActStartSingle->isEnabled() && !g_poReady) {
        g_poReady = poWindow;
        QTimer::singleShot(0, poWindow, [poWindow]() { g_fnOnReady(poWindow); });
    }
}

void vOnApplication()
{
    // The preview asks whether to compute the preview of an imported file;
    // the user declines, the imports are not the point here.
    auto *poAnswer = new QVX_DialogAnswerer(
        QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
        [](QWidget *poBox) { return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::No); }, 60000);
    poAnswer->setParent(qApp);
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
    g_bChecked = false;
    std::printf("row: %s\n", qPrintable(sRow));
    std::fflush(stdout);
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.sync();
    QTimer::singleShot(0, &vOnApplication);
    const int lResult = lRunQuvex6(lsArgs);
    if (!g_bChecked)
        g_lsFailures.append(sRow + ": the display was never checked");
    return lResult;
}

bool bWaitFor(const std::function<bool()> &fnDone, int lBoundMs = 60000)
{
    return qvxwait::bUntilNoModal(fnDone, lBoundMs);
}

// Every raw sample of the channel, as the program reads it.
QVector<double> adRaw(QVX_FileAIChannel *poChannel)
{
    QVector<double> ad;
    QVX_File *poFile = poChannel->poGetFile();
    QVX_DataAccessInterface oReader(QVX_Settings::poGetInstance()->poGetEngine());
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLength = poChannel->qwGetLen(true);
    while (ad.size() < llLength) {
        if (oReader.readDataBlock(poFile, static_cast<uint64_t>(ad.size())) != 0)
            break;
        const ST_QVXE_BLOCKRESULT &ro = oReader.roGetResult();
        const void *pv = ro.apvAData[oReader.selectedChannelPos(0)];
        const int64_t llCount = std::min<int64_t>(poFile->dwGetMaxBlockSize(), llLength - ad.size());
        for (int64_t k = 0; pv && k < llCount; ++k)
            ad.append(ro.lSampleType == QVXE_SAMPLES_INT32 ? static_cast<const int32_t *>(pv)[k]
                      : ro.lSampleType == QVXE_SAMPLES_DOUBLE ? static_cast<const double *>(pv)[k]
                                                                : static_cast<const int16_t *>(pv)[k]);
        oReader.freeCurrentBlock(poFile, false);
        if (llCount <= 0 || !pv)
            break;
    }
    return ad;
}

double dMillivolts(QVX_FileAIChannel *po, double dRaw)
{
    return po->lGetRangeMax() * dRaw / po->dwGetMaxRawValue(true) + po->lGetUserOffset() / 1000.0;
}

// Opens "X-Y Display" from the New menu, adds X then Y as the channel panel
// does and waits for the drawn curve of Y. Null when it did not come.
QVX_XYDisplay *poOpenXY(QVX_MainWindow *poWindow, QVX_Channel *poX, QVX_Channel *poY)
{
    poWindow->resize(1300, 1000);
    vCheck(poWindow->poActNewXYDisplay->isEnabled(), "New > X-Y Display is not offered");
    poWindow->poActNewXYDisplay->trigger();
    auto *poDisplay = static_cast<QVX_XYDisplay *>(QVX_DisplayControl::poGetInstance()->getXYDisplay(0));
    if (!poDisplay) {
        vCheck(false, "New > X-Y Display opened no display");
        return nullptr;
    }
    vCheck(poDisplay->sGetTitle().startsWith("X-Y Display"), "title " + poDisplay->sGetTitle());
    if (QWidget *poSub = poDisplay->parentWidget())
        poSub->showMaximized();
    std::vector<QVX_Channel *> vo{poX, poY};
    poDisplay->slAddChannels(&vo);
    QVX_XYDisplayScreen *s = poDisplay->poGetScreen();
    const int lY = poY->lGetChID();
    const bool bDrawn = bWaitFor([s, lY, poDisplay] {
        if (poDisplay->poGetControl()->bBusy || !s->pvoGetShownData())
            return false;
        for (const QVX_DisplayData &o : *s->pvoGetShownData())
            if (int(o.getChannelId()) == lY && o.getNrOfPoints() > 0)
                return true;
        return false;
    });
    vCheck(bDrawn, "no curve arrived on the X-Y display");
    // Every pass the new channels set off is done and shown.
    vCheck(bWaitFor([] { return QVX_JobControl::poGetInstance()->bAllJobsReady(); }) &&
               qvxwait::bQueuedRoundTrip(poDisplay),
           "the X-Y display's passes did not end");
    return bDrawn ? poDisplay : nullptr;
}

const QVX_DisplayData *poShown(QVX_XYDisplay *poDisplay, int lId)
{
    for (const QVX_DisplayData &o : *poDisplay->poGetScreen()->pvoGetShownData())
        if (int(o.getChannelId()) == lId)
            return &o;
    return nullptr;
}

// The demo card's inputs 0 and 1 after a Singleshot: point k is sample k of
// both on the grid of the pass (no averaging: one point per sample).
void vDemoInputs()
{
    g_fnOnStart = nullptr;
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        poWindow->poActToggleTriggerEnable->setChecked(true);
        poWindow->poActStartSingle->trigger();
        QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        QVX_DevAIChannel *poIn0 = poCard ? poCard->poGetAIChannel(0) : nullptr;
        QVX_DevAIChannel *poIn1 = poCard ? poCard->poGetAIChannel(1) : nullptr;
        const bool bRun = bWaitFor([poWindow, poIn0, poIn1] {
            return poIn0 && poIn1 && !poWindow->poActStartSingle->isChecked() && poIn0->poGetFileAIChannel() &&
                   poIn0->poGetFileAIChannel()->bIsDataValid() && poIn1->poGetFileAIChannel() &&
                   poIn1->poGetFileAIChannel()->bIsDataValid();
        });
        vCheck(bRun, "the Singleshot gave no data");
        QVX_XYDisplay *poDisplay = bRun ? poOpenXY(poWindow, poIn0, poIn1) : nullptr;
        if (poDisplay) {
            QVX_FileAIChannel *poX = poIn0->poGetFileAIChannel();
            QVX_FileAIChannel *poY = poIn1->poGetFileAIChannel();
            const QVector<double> adX = adRaw(poX), adY = adRaw(poY);
            const QVX_DisplayData *po = poShown(poDisplay, poIn1->lGetChID());
            const uint32_t dwScale = poDisplay->poGetControl()->dwGetScale();
            const QVX_DisplaySettings &a = poDisplay->poGetScreen()->oGetVisibleArea();
            const int n = std::min(adX.size(), adY.size());
            vCheck(po && int(po->getNrOfPoints()) == n,
                   QString("%1 points of %2 samples").arg(po ? po->getNrOfPoints() : 0).arg(n));
            vCheck(dwScale == uint32_t(std::max(4096, adY.size())), QString("grid %1").arg(dwScale));
            vCheck(!poShown(poDisplay, poIn0->lGetChID()), "the X channel has a curve of its own");
            int lWrong = 0;
            for (int k = 0; po && k < n && k < int(po->getNrOfPoints()); ++k) {
                const double gx = std::trunc(dwScale * (dMillivolts(poX, adX[k]) - 1000.0 * a.dXMin) /
                                             (1000.0 * (a.dXMax - a.dXMin)) + 0.5);
                const double gy = std::trunc(dwScale - (dMillivolts(poY, adY[k]) - a.dYMin) * dwScale /
                                             (a.dYMax - a.dYMin) + 0.5);
                lWrong += std::abs(po->getRefPosX(uint32_t(k)) - gx) > 1 || std::abs(po->getRefPosY(uint32_t(k)) - gy) > 1;
            }
            vCheck(lWrong == 0, QString("%1 points are not the pairs of samples").arg(lWrong));
            poWindow->grab().save(g_sShots + "/quvex6_xydisplay_demo.png");
            // The X-Y tool bar's averaging button: the same curve averaged
            // onto the 4096-point grid.
            QAction *poAverage = poWindow->poActXYDispAvgLongData;
            vCheck(poAverage && poAverage->isEnabled() && !poAverage->isChecked(),
                   "the averaging button is not offered, or already on");
            if (poAverage && n > 2 * 4096) {
                poAverage->trigger();
                const int lY = poIn1->lGetChID();
                const bool bAveraged = bWaitFor([poDisplay, lY] {
                    if (poDisplay->poGetControl()->bBusy)
                        return false;
                    const QVX_DisplayData *p = poShown(poDisplay, lY);
                    return p && p->getNrOfPoints() == 4096;
                });
                vCheck(bAveraged && poDisplay->poGetControl()->dwGetScale() == 4096,
                       "averaging did not bring the curve onto the 4096-point grid");
            }
            g_bChecked = true;
        }
        poWindow->close();
    };
    const int lResult = lRun("demo inputs 0 and 1", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// The trace pixels of the colour along the ray from the centre at angle
// dAngle; their distances from the centre.
QVector<double> adTraceOnRay(const QImage &oImage, QPointF oCentre, double dAngle, double dMaxRadius,
                             const QColor &oColor)
{
    QVector<double> ad;
    for (double r = 0; r < dMaxRadius; r += 0.25) {
        const int x = int(std::lround(oCentre.x() + r * std::cos(dAngle)));
        const int y = int(std::lround(oCentre.y() - r * std::sin(dAngle)));
        if (oImage.rect().contains(x, y) && oImage.pixelColor(x, y) == oColor)
            ad.append(r);
    }
    return ad;
}

// Sine and cosine of equal amplitude: a circle on the square plot.
void vCircle()
{
    const QString sWave = g_sDir + "/files/circle.wav";
    QProcess oPython;
    oPython.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   "import wave,struct,math\n"
                   "w=wave.open('" + sWave + "','wb')\n"
                   "w.setnchannels(2);w.setsampwidth(2);w.setframerate(8000)\n"
                   "A=24000\n"
                   "w.writeframes(b''.join(struct.pack('<hh',round(A*math.sin(2*math.pi*k/400)),"
                   "round(A*math.cos(2*math.pi*k/400))) for k in range(4000)))\n"
                   "w.close()\n"});
    if (!oPython.waitForFinished(60000) || oPython.exitCode() != 0) {
        g_lsFailures.append("python3 did not write the WAVE file: " + oPython.readAllStandardError());
        return;
    }
    g_fnOnStart = [] {
        auto *poSetup = new QVX_DialogAnswerer(QStringLiteral("QVX_DlgEngineCallback"),
                                               QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok), 30000);
        poSetup->setParent(qApp);
        auto *poQuestion = new QVX_DialogAnswerer(
            "QMessageBox", [](QWidget *poBox) { return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::No); },
            30000);
        poQuestion->setParent(qApp);
    };
    g_fnOnReady = [sWave](QVX_MainWindow *poWindow) {
        QVector<QVX_FileAIChannel *> vo;
        bWaitFor([sWave, &vo] {
            vo.clear();
            if (QVX_File *poFile = QVX_Settings::poGetInstance()->poFindFileStorage(sWave))
                for (QVX_FileChannel *po : poFile->voGetChannels())
                    if (QVX_FileAIChannel *poAI = po->poGetFileAIChannel())
                        vo.append(poAI);
            return vo.size() == 2;
        });
        vCheck(vo.size() == 2, QString("%1 channels imported").arg(vo.size()));
        QVX_XYDisplay *poDisplay = vo.size() == 2 ? poOpenXY(poWindow, vo[0], vo[1]) : nullptr;
        if (poDisplay) {
            QVX_XYDisplayScreen *s = poDisplay->poGetScreen();
            const QVX_DisplaySettings &a = s->oGetVisibleArea();
            const QImage oImage = s->grab().toImage();
            const double dSize = s->lGetSquareSize();
            // The circle's centre is the point (0 V, 0 mV); its radius the
            // amplitude over the X span of the square.
            const QPointF oCentre(s->lGetSquareLeft() + (0.0 - a.dXMin) * dSize / (a.dXMax - a.dXMin),
                                  s->lGetSquareTop() + a.dYMax * dSize / (a.dYMax - a.dYMin));
            const double dAmplitude = vo[0]->lGetRangeMax() * 24000.0 / vo[0]->dwGetMaxRawValue(true) / 1000.0;
            const double dRadius = dAmplitude * dSize / (a.dXMax - a.dXMin);
            vCheck(dRadius > 100, QString("radius %1 px").arg(dRadius));
            const QColor oColor = vo[1]->oGetColor();
            for (int i = 0; i < 8; ++i) {
                const double dAngle = M_PI / 8 + i * M_PI / 4;
                const QVector<double> ad = adTraceOnRay(oImage, oCentre, dAngle, dRadius * 1.5, oColor);
                bool bNear = !ad.isEmpty();
                for (double r : ad)
                    bNear = bNear && std::fabs(r - dRadius) <= 2.0;
                vCheck(bNear, QString("octant %1: trace at %2 px, radius %3 px")
                                  .arg(i)
                                  .arg(ad.isEmpty() ? -1.0 : ad.first())
                                  .arg(dRadius));
            }
            poWindow->grab().save(g_sShots + "/quvex6_xydisplay_circle.png");
            g_bChecked = true;
        }
        poWindow->close();
    };
    const int lResult = lRun("sine against cosine", {"-sn100000", sWave});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

}  // namespace

int main(int, char *[])
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxxydisplay_" + qEnvironmentVariable("QT_QPA_PLATFORM");
    g_sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir + "/.krvm_drv");
    QDir().mkpath(g_sDir + "/files");
    QDir().mkpath(g_sShots);
    qputenv("HOME", g_sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sDir + "/config");

    vDemoInputs();
    vCircle();

    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the X-Y display pairs the demo inputs sample by sample and draws sine against cosine as a circle\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
