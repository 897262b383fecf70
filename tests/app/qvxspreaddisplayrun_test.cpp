// SPDX-License-Identifier: GPL-3.0-or-later
// The spread display end to end: starts the program as Quvex6 starts on the
// demo digitizer, opens "Spread Display" from the display menu, shows the
// card's four inputs in four bands, each at its own value per division,
// and acquires once with Singleshot. In the grabbed picture every trace
// lies inside its own band, as high as its sine and its scale make it; a
// zero line dragged one division up with the mouse lifts that band's trace
// by one division, also when the drag ends as a pass that read the old line
// ends; Ch- and Ch+ take a band away and bring it back; the
// display's setup record, applied to a new spread display with the same
// channels, restores every band. The window is saved as
// spread_display_run_<platform>.png under the build tree's screenshots.
// Exit code 0 when every check holds.
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/dialogs/qvx_dlgspreadtoolbuttons.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "displays/spread/qvx_spreaddisplaythread.h"
#include "interface/qvx_control.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;
bool g_bChecked = false;
// Volts per division of the four bands.
const double kadPerDiv[4] = {1.0, 2.0, 0.8, 5.0};

std::vector<QVX_Channel*> vpoInputs()
{
    std::vector<QVX_Channel*> vpo;
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    for (uint32_t i = 0; poCard && i < 4 && poCard->poGetAIChannel(i); ++i)
        vpo.push_back(poCard->poGetAIChannel(i));
    return vpo;
}

// The display has drawn a finished pass of every shown band.
bool bDrawn(QVX_SpreadDisplay* po)
{
    QVX_SpreadDisplayControl* c = po->poGetControl();
    return !c->bBusy && c->lCurCopy >= 0 && c->lCurCopy < int(c->vvoDataCopies.size()) &&
           c->vvoDataCopies[size_t(c->lCurCopy)].size() >= 4 && po->poGetScreen()->bIsDataPictureValid();
}

// Rows of the channel's colour in the screen picture, the zero-line row left out.
struct Extent
{
    int lTop = 1 << 30;
    int lBottom = -1;
    int lPixels = 0;
    double dMean = 0;
};
// A row counts with at least three such pixels: a sine crosses it several
// times, a vertical cursor line only once.
Extent oExtent(const QImage& o, const QColor& c, int lSkipRow)
{
    Extent e;
    double dSum = 0;
    for (int y = 0; y < o.height(); ++y) {
        if (y == lSkipRow)
            continue;
        int n = 0;
        for (int x = 0; x < o.width(); ++x)
            n += QColor(o.pixel(x, y)) == c ? 1 : 0;
        if (n < 3)
            continue;
        e.lTop = std::min(e.lTop, y);
        e.lBottom = std::max(e.lBottom, y);
        e.lPixels += n;
        dSum += double(y) * n;
    }
    e.dMean = e.lPixels ? dSum / e.lPixels : 0;
    return e;
}

void vFinish(QVX_MainWindow* poWindow)
{
    // The picture once every display pass has ended and its drawing posted.
    qvxrow::vPoll(poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); }, [poWindow] {
        const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QDir().mkpath(sDir);
        const QString sFile = sDir + "/spread_display_run_" + qEnvironmentVariable("QT_QPA_PLATFORM") + ".png";
        vCheck(poWindow->grab().save(sFile), "the window could not be saved");
        std::printf("window: %s\n", qPrintable(sFile));
        poWindow->close();
    }, "the program did not come to rest for the picture");
}

// A new spread display from the record, as the setup loader makes one:
// the channels by name, then the record.
void vCheckSetup(QVX_MainWindow* poWindow, QPointer<QVX_SpreadDisplay> poOld)
{
    const QVX_SpreadDisplaySetup o = poOld->getDisplaySetup();
    QVX_SpreadChannelScaleTable* t = poOld->poGetChannelScales();
    const std::vector<QVX_Channel*> vpo = vpoInputs();
    std::vector<QVX_SpreadChannelScale> voBefore;
    for (QVX_Channel* po : vpo)
        voBefore.push_back(t->value(po->lGetChID()));
    poWindow->poActNewSpreadDisplay->trigger();
    auto* poNew = qobject_cast<QVX_SpreadDisplay*>(QVX_DisplayControl::poGetInstance()->getSpreadDisplay(1));
    if (!poNew) {
        vCheck(false, "the second spread display did not open");
        vFinish(poWindow);
        return;
    }
    std::vector<QVX_Channel*> vpoNamed;
    for (const QString& s : o.oChNamesList)
        if (QVX_Channel* po = QVX_Settings::poGetInstance()->poGetChannelByName(s))
            vpoNamed.push_back(po);
    vCheck(vpoNamed.size() == 4, QString("%1 channels by name").arg(vpoNamed.size()));
    poNew->slAddChannels(&vpoNamed, false);
    QPointer<QVX_SpreadDisplay> poShown(poNew);
    vPoll(
        poWindow, [poShown] { return poShown && poShown->poGetBands()->lGetShownCount() == 4; },
        [poWindow, poShown, o, voBefore, vpo] {
            poShown->applyDisplaySetup(o, true);
            for (size_t i = 0; i < vpo.size(); ++i) {
                const QVX_SpreadChannelScale s = poShown->poGetChannelScales()->value(vpo[i]->lGetChID());
                vCheck(s.dValuePerDiv == voBefore[i].dValuePerDiv && s.sUnit == voBefore[i].sUnit &&
                           s.dZeroLineOffset == voBefore[i].dZeroLineOffset,
                       QString("band %1 came back as %2 %3, offset %4").arg(i).arg(s.dValuePerDiv).arg(s.sUnit)
                           .arg(s.dZeroLineOffset));
            }
            g_bChecked = true;
            vFinish(poWindow);
        },
        "the restored display did not show its four bands");
}

void vCheckChButtons(QVX_MainWindow* poWindow, QPointer<QVX_SpreadDisplay> poShown)
{
    QVX_SpreadDisplayChannels* p = poShown->poGetBands();
    QVX_SpreadChannelScaleTable* t = poShown->poGetChannelScales();
    QTest::mouseClick(p->poGetToolButtons()->poButtonRemoveChannel, Qt::LeftButton);
    auto lShownInTable = [t] {
        int n = 0;
        for (QVX_Channel* po : vpoInputs())
            n += t->value(po->lGetChID()).bShown ? 1 : 0;
        return n;
    };
    vPoll(
        poWindow,
        [poShown, lShownInTable] {
            return poShown && poShown->poGetControl()->lGetShownBands() == 3 && lShownInTable() == 3;
        },
        [poWindow, poShown, lShownInTable] {
            QTest::mouseClick(poShown->poGetBands()->poGetToolButtons()->poButtonAddChannel, Qt::LeftButton);
            vPoll(
                poWindow,
                [poShown, lShownInTable] {
                    return poShown && poShown->poGetControl()->lGetShownBands() == 4 && lShownInTable() == 4;
                },
                [poWindow, poShown] { vCheckSetup(poWindow, poShown); }, "Ch+ did not bring the band back");
        },
        "Ch- did not take a band away");
}

void vFollow(QVX_MainWindow* poWindow, QPointer<QVX_SpreadDisplay> poShown, QVX_Channel* poCh, double dMeanBefore,
             int lDiv);

// No debounced band or scale update of the display waits to start a pass
// of its own.
bool bNoUpdateArmed(QVX_SpreadDisplay* po)
{
    for (QObject* poOwner : {static_cast<QObject*>(po->poGetBands()), static_cast<QObject*>(po->poGetControl())})
        for (QTimer* poTimer : poOwner->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (poTimer->isActive())
                return false;
    return true;
}

// Waits, without handling events, until the pass just asked of the thread
// has ended there and the thread sleeps: the end it posts is not delivered.
bool bPassEndedOnItsThread(QVX_SpreadDisplayThread* poThread)
{
    if (!poThread)
        return false;
    const QDeadlineTimer oBound(60000);
    // The thread withdraws the request as it begins the pass.
    while (poThread->bIsWorkRequested() && !oBound.hasExpired())
        QThread::yieldCurrentThread();
    return !poThread->bIsWorkRequested() && poThread->bWaitForPause(int(std::max<qint64>(oBound.remainingTime(), 0)));
}

// Band 2's zero line one division up with the mouse: its trace follows.
void vDragZeroLine(QVX_MainWindow* poWindow, QPointer<QVX_SpreadDisplay> poShown, double dMeanBefore)
{
    QVX_SpreadDisplayScreen* s = poShown->poGetScreen();
    QVX_Channel* poCh = vpoInputs()[2];
    const QVX_SpreadChannelScale e = poShown->poGetChannelScales()->value(poCh->lGetChID());
    const int lDiv = s->lGetPlotHeight() / s->oGetVisibleArea().lYDiv;
    const QPoint oGrip(s->lGetPlotLeft() + s->lGetPlotWidth() / 3, s->lZeroLineRow(e));
    // The pointer comes over the line (sent to the screen itself: the
    // offscreen platform's screen is smaller than the window).
    QMouseEvent oMove(QEvent::MouseMove, oGrip, s->mapToGlobal(oGrip), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(s, &oMove);
    vPoll(
        poWindow,
        [poWindow, poShown, s, poCh] {
            return qvxrow::bAtRest(poWindow) && bNoUpdateArmed(poShown) && s->poGetHoveredChannel() &&
                   s->poGetHoveredChannel()->lGetChID() == poCh->lGetChID();
        },
        [poWindow, poShown, s, poCh, e, oGrip, lDiv, dMeanBefore] {
            // The drag ends while the display still counts a pass as running
            // that read the old zero line: its thread is done, and this
            // thread has not yet taken the pass's end, as on a loaded machine
            // when a pass the display started on its own ends.
            QVX_SpreadDisplayControl* c = poShown->poGetControl();
            c->slUpdateData();
            vCheck(bPassEndedOnItsThread(poShown->poGetThread()), "the display's pass did not end");
            vCheck(c->bBusy, "the display took the end of its pass before the drag");
            QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, oGrip);
            QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(oGrip.x(), s->lBandCentre(e) - lDiv));
            const double dOffset = poShown->poGetChannelScales()->value(poCh->lGetChID()).dZeroLineOffset;
            vCheck(std::abs(dOffset - 1.0) < 1e-9,
                   QString("the dragged zero line sits %1 divisions up").arg(dOffset));
            vFollow(poWindow, poShown, poCh, dMeanBefore, lDiv);
        },
        "the zero line of band 2 is not picked up by the mouse");
}

void vFollow(QVX_MainWindow* poWindow, QPointer<QVX_SpreadDisplay> poShown, QVX_Channel* poCh, double dMeanBefore,
             int lDiv)
{
    vPoll(
        poWindow,
        [poShown, poCh, dMeanBefore, lDiv] {
            if (!poShown || !bDrawn(poShown))
                return false;
            const QVX_SpreadChannelScale e2 = poShown->poGetChannelScales()->value(poCh->lGetChID());
            const Extent x = oExtent(poShown->poGetScreen()->grab().toImage(), poCh->oGetColor(),
                                     poShown->poGetScreen()->lZeroLineRow(e2));
            return x.lPixels > 0 && std::abs((dMeanBefore - x.dMean) - lDiv) <= 3;
        },
        [poWindow, poShown] { vCheckChButtons(poWindow, poShown); }, "the trace did not follow its zero line");
}

void vCheckBands(QVX_MainWindow* poWindow, QPointer<QVX_SpreadDisplay> poShown)
{
    QVX_SpreadDisplayScreen* s = poShown->poGetScreen();
    const QImage oPicture = s->grab().toImage();
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(sDir);
    oPicture.save(sDir + "/spread_display_run_screen.png");
    const std::vector<QVX_Channel*> vpo = vpoInputs();
    const int P = s->lDivisionPixels();
    double dMean2 = 0;
    for (size_t i = 0; i < vpo.size(); ++i) {
        const QVX_SpreadChannelScale e = poShown->poGetChannelScales()->value(vpo[i]->lGetChID());
        const Extent x = oExtent(oPicture, vpo[i]->oGetColor(), s->lZeroLineRow(e));
        // The demo sine of input c peaks at (8 − c) / 10 of the 1 V range.
        const double dPeakToPeak = 2 * (8 - double(i)) / 10 / kadPerDiv[i] * P;
        vCheck(x.lPixels > 100, QString("band %1 shows no trace").arg(i));
        vCheck(x.lTop >= e.lBandTop - 2 && x.lBottom <= e.lBandBottom + 2,
               QString("the trace of band %1 leaves it: rows %2..%3, band %4..%5")
                   .arg(i).arg(x.lTop).arg(x.lBottom).arg(e.lBandTop).arg(e.lBandBottom));
        vCheck(std::abs((x.lBottom - x.lTop) - dPeakToPeak) <= 3 + 0.05 * dPeakToPeak,
               QString("the trace of band %1 is %2 px high, its scale makes %3").arg(i).arg(x.lBottom - x.lTop)
                   .arg(dPeakToPeak));
        vCheck(std::abs(x.dMean - s->lZeroLineRow(e)) <= 3,
               QString("the trace of band %1 is not centred on its zero line").arg(i));
        if (i == 2)
            dMean2 = x.dMean;
    }
    vDragZeroLine(poWindow, poShown, dMean2);
}

void vRun(QVX_MainWindow* poWindow)
{
    vCheck(poWindow->poActNewSpreadDisplay->isEnabled(), "\"Spread Display\" is not enabled in the display menu");
    poWindow->poActNewSpreadDisplay->trigger();
    auto* poDisplay = qobject_cast<QVX_SpreadDisplay*>(QVX_DisplayControl::poGetInstance()->getSpreadDisplay(0));
    if (!poDisplay) {
        vCheck(false, "no spread display opened");
        poWindow->close();
        return;
    }
    vCheck(poDisplay->sGetTitle() == "Spread Display(0)", "the display is titled " + poDisplay->sGetTitle());
    // Room for the bands: the window at the screen's size, the display
    // filling its area; the trigger line (red, as input 2) off.
    poWindow->resize(1600, 1000);
    if (QWidget* poHolder = poDisplay->parentWidget())
        poHolder->showMaximized();
    poDisplay->slShowTrigLine(0, false);
    std::vector<QVX_Channel*> vpo = vpoInputs();
    poDisplay->slAddChannels(&vpo, false);
    QPointer<QVX_SpreadDisplay> poShown(poDisplay);
    vPoll(
        poWindow, [poShown] { return poShown && poShown->poGetBands()->lGetShownCount() == 4; },
        [poWindow, poShown, vpo] {
            for (size_t i = 0; i < vpo.size(); ++i)
                poShown->poGetBands()->setChannelValuePerDiv(vpo[i]->lGetChID(), QStringLiteral("V"), false,
                                                             kadPerDiv[i]);
            // The demo card triggers once the trigger is enabled, as the user does.
            poWindow->poActToggleTriggerEnable->setChecked(true);
            poWindow->poActStartSingle->trigger();
            vPoll(
                poWindow,
                [poWindow, poShown] {
                    return poShown && !poWindow->poGetControl()->bIsHardwareBusy() &&
                           poWindow->poActStartSingle->isEnabled() && !poWindow->poActStartSingle->isChecked() &&
                           bDrawn(poShown) && qvxrow::bAtRest(poWindow);
                },
                [poWindow, poShown] {
                    if (poShown)
                        vCheckBands(poWindow, poShown);
                },
                "the acquisition was not drawn within the bound");
        },
        "the four bands were not laid out");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxspreaddisplayrun";
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the restored bands were never checked";
    oRow.sPass = "four demo sines in four bands at their own scales, a dragged zero line, Ch-/Ch+ and the setup record";
    return qvxrow::lRun(oRow);
}
