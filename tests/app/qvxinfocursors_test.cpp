// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor rows of the "Info" dock in the program as Quvex6 starts on the
// demo digitizer (its own start-up, its real window): after one Singleshot
// into "Analog Display(0)", the display's cursors locked to input 0 and
// dragged with the mouse; the "Cursor A", "Cursor B" and "Cursor B-A" rows
// read what the display's own cursor readout reads, and a cursor swept
// across the sine reads its crest at 0.8 of the input range. Then the report
// template name of a cursor of "Analog Display (2)", copied to the
// clipboard from the cursor menu's row, the harmonic rows an FFT display's
// harmonic cursors make, and the cursor rows of an FFT of input 0 whose
// cursor A is dragged: both cursors read frequencies and dBFS. The
// functions run in this order in the one window.
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "calculation/analogdisplayinfo.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "calculation/qvx_calculationdata.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include <cmath>

class QVX_InfoCursorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void draggedCursorsFillTheRows();
    void reportNameOfACursor();
    void harmonicRowsOfAnFFTDisplay();
    void cursorsOfASpectrumReadFrequencies();

private:
    QVX_DlgInfoTree *T() const { return m_poWindow->poDlgInfo->poInfoTree; }
    // A new display of the type (0 analog ... 5 X-Y) from the window's own
    // "&New" entry; the newest display of that type.
    QVX_BaseDisplay *poNewDisplay(int lType) const;
    QTreeWidgetItem *poDisplayRow(int lIndex) const
    {
        const QList<QTreeWidgetItem *> lo = T()->findItems(QStringLiteral("Analog Displays"), Qt::MatchExactly);
        return lo.isEmpty() ? nullptr : lo.first()->child(lIndex);
    }
    // A drag on the screen with one button, through its own mouse handling.
    static void vDrag(QWidget *poScreen, Qt::MouseButton eButton, const QPoint &oFrom, const QPoint &oTo);

    QVX_MainWindow *m_poWindow = nullptr;
};

void QVX_InfoCursorsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
}

QVX_BaseDisplay *QVX_InfoCursorsTest::poNewDisplay(int lType) const
{
    QAction *const apoNew[] = {m_poWindow->poActNewAnalogDisplay,    m_poWindow->poActNewDigitalDisplay,
                               m_poWindow->poActNewFFTDisplay,       m_poWindow->poActNewHistogramDisplay,
                               m_poWindow->poActNewSpreadDisplay,    m_poWindow->poActNewXYDisplay};
    if (lType < 0 || lType > 5 || !apoNew[lType]->isEnabled())
        return nullptr;
    apoNew[lType]->trigger();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    return poRegistry->getDisplayList(1u << lType).value(static_cast<int>(poRegistry->getNrOfDisplays(lType)) - 1);
}

void QVX_InfoCursorsTest::vDrag(QWidget *poScreen, Qt::MouseButton eButton, const QPoint &oFrom, const QPoint &oTo)
{
    QTest::mousePress(poScreen, eButton, Qt::NoModifier, oFrom);
    const int lSteps = 4;
    for (int i = 1; i <= lSteps; ++i) {
        const QPoint o = oFrom + (oTo - oFrom) * i / lSteps;
        QMouseEvent oMove(QEvent::MouseMove, o, poScreen->mapToGlobal(o), Qt::NoButton, eButton, Qt::NoModifier);
        QApplication::sendEvent(poScreen, &oMove);
    }
    QTest::mouseRelease(poScreen, eButton, Qt::NoModifier, oTo);
}

void QVX_InfoCursorsTest::draggedCursorsFillTheRows()
{
    QVX_MainWindow *poWindow = m_poWindow;
    QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poDisplay && poCard);
    QVX_DevAIChannel *poInput = poCard->poGetAIChannel(0);
    QVERIFY(poInput);
    if (poDisplay->getDataRequest()->lGetNumChannelIds() == 0) {
        std::vector<QVX_Channel *> vpoInputs{poInput};
        poDisplay->slAddChannels(&vpoInputs, false);
    }

    // "Hardware" → "Trigger Enable", then "Singleshot", as the user runs it.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked() && !poWindow->poGetControl()->bIsHardwareBusy(),
                             60000);
    QTRY_VERIFY_WITH_TIMEOUT(poInput->poGetFileAIChannel() && poInput->poGetFileAIChannel()->bIsDataValid(), 10000);
    QVX_BaseDisplayControl *poControl = poDisplay->poControl;
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy && poControl->lCurCopy >= 0 &&
                                 !poControl->vvoDataCopies[size_t(poControl->lCurCopy)].empty(),
                             20000);

    // Cursor mode on, both cursors locked to input 0.
    QVX_BaseDisplayScreen *poScreen = poDisplay->poScreen;
    poDisplay->slSetCursorMode(poDisplay->lDisplayId, true);
    const int lChId = poInput->lGetChID();
    poScreen->slLockCursor(poDisplay->lDisplayId, lChId, CURSOR_A);
    poScreen->slLockCursor(poDisplay->lDisplayId, lChId, CURSOR_B);
    QTRY_VERIFY(poScreen->lGetPlotWidth() > 100 && poScreen->lGetPlotHeight() > 50);
    const int lLeft = poScreen->lGetPlotLeft();
    const int lWidth = poScreen->lGetPlotWidth();
    const int y = poScreen->lGetPlotTop() + poScreen->lGetPlotHeight() / 2;
    vDrag(poScreen, Qt::LeftButton, QPoint(lLeft + lWidth / 2, y), QPoint(lLeft + lWidth / 5, y));
    vDrag(poScreen, Qt::RightButton, QPoint(lLeft + lWidth / 2, y), QPoint(lLeft + lWidth * 3 / 5, y));

    QTreeWidgetItem *poRow = poDisplayRow(0);
    QVERIFY(poRow);
    QString sX, sY;
    poScreen->getCursorTexts(CURSOR_A, sX, sY, true);
    QTRY_COMPARE(poRow->child(0)->text(0), "Cursor A  " + sX + "  " + sY);
    poScreen->getCursorTexts(CURSOR_B, sX, sY, true);
    QTRY_COMPARE(poRow->child(1)->text(0), "Cursor B  " + sX + "  " + sY);
    poScreen->getCursorDeltaTexts(sX, sY, true);
    QCOMPARE(poRow->child(2)->text(0), "Cursor B-A  " + sX + "  " + sY);
    // The frequency from the two positions the display holds (us).
    const double dDx = poScreen->oGetCursorValuePos(CURSOR_B).x() - poScreen->oGetCursorValuePos(CURSOR_A).x();
    QVERIFY(dDx > 0);
    QTreeWidgetItem *poFreq = poRow->child(2)->child(0);
    QVERIFY(!poFreq->isHidden());
    QCOMPARE(poFreq->text(0), "x(Hz) = " + QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, 1e6 / dDx).sGetDisplayText());

    // Cursor A swept across the plot by the mouse: the highest voltage its
    // row shows is the sine's crest, 0.8 of the input's range.
    QVX_FileAIChannel *poData = poInput->poGetFileAIChannel();
    const double dCrest = 0.8 * poData->lGetRangeMax();
    QTest::mousePress(poScreen, Qt::LeftButton, Qt::NoModifier, QPoint(lLeft + 1, y));
    double dHighest = -1e300;
    QString sHighestRow;
    for (int x = lLeft + 1; x < lLeft + lWidth - 1; x += 2) {
        const QPoint o(x, y);
        QMouseEvent oMove(QEvent::MouseMove, o, poScreen->mapToGlobal(o), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(poScreen, &oMove);
        const AnalogDisplayInfo *poInfo = T()->poCalcData->poGetAnalogDisplayInfo(poDisplay->lDisplayId);
        QVERIFY(poInfo);
        if (poInfo->aoCursor[CURSOR_A].oY.dBaseValue > dHighest) {
            dHighest = poInfo->aoCursor[CURSOR_A].oY.dBaseValue;
            sHighestRow = poRow->child(0)->text(0);
        }
    }
    QTest::mouseRelease(poScreen, Qt::LeftButton, Qt::NoModifier, QPoint(lLeft + lWidth - 2, y));
    QVERIFY2(std::abs(dHighest - dCrest) < 0.03 * dCrest,
             qPrintable(QString("crest %1 mV, expected about %2 mV").arg(dHighest).arg(dCrest)));
    QVERIFY2(sHighestRow.endsWith(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dHighest).sGetDisplayText()),
             qPrintable(sHighestRow));
}

void QVX_InfoCursorsTest::reportNameOfACursor()
{
    poNewDisplay(0);
    QVX_BaseDisplay *poSecond = poNewDisplay(0);
    QVERIFY(poSecond);
    QCOMPARE(poSecond->lDisplayId, 2);
    QTRY_VERIFY(poDisplayRow(2) && poDisplayRow(2)->text(0) == QLatin1String("Analog Display (2)"));
    QTreeWidgetItem *poCursorB = poDisplayRow(2)->child(1);

    // The right click on the row opens the cursor menu with the entry enabled.
    bool bEnabled = false;
    QVX_DialogAnswerer oMenu("QMenu", [&bEnabled](QWidget *poMenu) {
        for (QAction *poAction : static_cast<QMenu *>(poMenu)->actions())
            if (poAction->text() == QLatin1String("Show Report Template Name"))
                bEnabled = poAction->isEnabled();
        poMenu->close();
        return true;
    });
    T()->scrollToItem(poCursorB);
    const QPoint oPos = T()->visualItemRect(poCursorB).center();
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oPos, T()->viewport()->mapToGlobal(oPos));
    QCoreApplication::sendEvent(T()->viewport(), &oEvent);
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QVERIFY(bEnabled);
    QCOMPARE(T()->poContextItem, poCursorB);

    QApplication::clipboard()->setText(QStringLiteral("before"));
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClickText("Copy to clipboard and Close"));
    T()->poActCursorShowReportName->trigger();
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetText(), QStringLiteral("AnalogDisplay#2.CursorB"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("AnalogDisplay#2.CursorB"));

    // A value row of the difference names the difference.
    T()->poContextItem = poDisplayRow(2)->child(2)->child(0);
    QVX_DialogAnswerer oClose("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
    T()->slCursorShowReportName();
    QVERIFY2(oClose.bAnswered(), qPrintable(oClose.sGetFailure()));
    QCOMPARE(oClose.sGetText(), QStringLiteral("AnalogDisplay#2.CursorDiff"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("AnalogDisplay#2.CursorB"));
}

void QVX_InfoCursorsTest::harmonicRowsOfAnFFTDisplay()
{
    auto *poDisplay = qobject_cast<QVX_FFTDisplay *>(poNewDisplay(2));
    QVERIFY(poDisplay);
    QVX_FFTDisplayScreen *poScreen = poDisplay->poGetScreen();
    poDisplay->poGetControl()->setCursorMode(true);
    poScreen->setCursorValueX(CURSOR_A, 1000.0);
    QTreeWidgetItem *poDisplayRow = nullptr;
    QTRY_VERIFY((poDisplayRow = [this, poDisplay]() -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> lo = T()->findItems(QStringLiteral("FFT Displays"), Qt::MatchExactly);
        for (int i = 0; !lo.isEmpty() && i < lo.first()->childCount(); ++i)
            if (lo.first()->child(i)->text(0) == QStringLiteral("FFT Display (%1)").arg(poDisplay->lDisplayId))
                return lo.first()->child(i);
        return nullptr;
    }()));
    QTreeWidgetItem *poCursorA = poDisplayRow->child(0);
    auto lsHarmonics = [poCursorA]() {
        QStringList ls;
        for (int i = 0; i < poCursorA->childCount(); ++i)
            if (poCursorA->child(i)->text(0).startsWith(QLatin1String("Harm ")))
                ls << poCursorA->child(i)->text(0).section(QLatin1Char(' '), 0, 1);
        return ls;
    };
    // The display's own harmonic cursors, as its harmonics dialog sets them.
    poScreen->setHarmonics(CURSOR_A, 3, false, 0.0);
    QTRY_COMPARE(lsHarmonics(), QStringList({"Harm 2", "Harm 3", "Harm 4"}));
    // Moved with the same count, the rows stay (a mark shows it: a new row
    // may get a freed one's address) and only their texts follow.
    constexpr int kOldRowRole = Qt::UserRole + 7;
    poCursorA->child(1)->setData(0, kOldRowRole, true);
    poScreen->setCursorValueX(CURSOR_A, 2000.0);
    QTRY_VERIFY(poCursorA->child(1)->text(0).contains(QLatin1String("4.000 kHz")));
    QVERIFY(poCursorA->child(1)->data(0, kOldRowRole).toBool());
    poScreen->setHarmonics(CURSOR_A, 4, false, 0.0);
    QTRY_COMPARE(lsHarmonics(), QStringList({"Harm 2", "Harm 3", "Harm 4", "Harm 5"}));
    poScreen->setHarmonics(CURSOR_A, 0, false, 0.0);
    QTRY_VERIFY(lsHarmonics().isEmpty());
}

void QVX_InfoCursorsTest::cursorsOfASpectrumReadFrequencies()
{
    // An FFT of input 0 with its dialog's defaults, as the tool bar asks for it.
    QVX_DevAIChannel *poInput = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0);
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcFFT", QVX_DialogAnswerer::actClickText("Start"));
        m_poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(27, {poInput});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVX_FileAIChannel *poSpectrum = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((poSpectrum = [] () -> QVX_FileAIChannel * {
        for (QVX_FileAIChannel *po : QVX_Settings::poGetInstance()->oGetFFTChannels())
            if (po->bIsDataValid())
                return po;
        return nullptr;
    }()), 20000);
    QVX_FFTDisplay *poDisplay = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((poDisplay = [poSpectrum]() -> QVX_FFTDisplay * {
        for (QVX_BaseDisplay *po : QVX_DisplayControl::poGetInstance()->getDisplayList(1u << 2))
            if (po->getDataRequest() && po->getDataRequest()->bContainsChannelId(poSpectrum->lGetChID()))
                return qobject_cast<QVX_FFTDisplay *>(po);
        return nullptr;
    }()), 20000);
    QVX_FFTDisplayControl *poControl = poDisplay->poGetControl();
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy && poControl->lCurCopy >= 0 &&
                                 !poControl->vvoDataCopies[size_t(poControl->lCurCopy)].empty(),
                             20000);
    QTreeWidgetItem *poRow = nullptr;
    QTRY_VERIFY((poRow = [this, poDisplay]() -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> lo = T()->findItems(QStringLiteral("FFT Displays"), Qt::MatchExactly);
        for (int i = 0; !lo.isEmpty() && i < lo.first()->childCount(); ++i)
            if (lo.first()->child(i)->text(0) == QStringLiteral("FFT Display (%1)").arg(poDisplay->lDisplayId))
                return lo.first()->child(i);
        return nullptr;
    }()));

    // Cursor A dragged by the mouse across the spectrum, cursor B left where
    // it was; then cursor B dragged as well.
    QVX_FFTDisplayScreen *poScreen = poDisplay->poGetScreen();
    poControl->setCursorMode(true);
    QTRY_VERIFY(poScreen->lGetPlotWidth() > 100 && poScreen->lGetPlotHeight() > 50);
    const int lLeft = poScreen->lGetPlotLeft();
    const int lWidth = poScreen->lGetPlotWidth();
    const int y = poScreen->lGetPlotTop() + poScreen->lGetPlotHeight() / 3;
    auto vCheckRows = [poRow, poScreen](const char *pszStep) {
        const QRegularExpression oFrequency(QStringLiteral("^Cursor (A|B|B-A)  -?[0-9]+\\.[0-9]{3} (|k|M)Hz$"));
        for (int i = 0; i < 3; ++i) {
            const QString sRow = poRow->child(i)->text(0);
            QVERIFY2(oFrequency.match(sRow).hasMatch(), qPrintable(QStringLiteral("%1: %2").arg(pszStep, sRow)));
            const QString sLevel = poRow->child(i)->child(0)->text(0);
            QVERIFY2(sLevel.startsWith(i < 2 ? QLatin1String("y(dBFS) = ") : QLatin1String("y(dB) = ")) &&
                         sLevel.endsWith(i < 2 ? QLatin1String(" dBFS") : QLatin1String(" dB")),
                     qPrintable(QStringLiteral("%1: %2").arg(pszStep, sLevel)));
        }
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B}) {
            QString sX, sY;
            poScreen->getCursorTexts(e, sX, sY, true);
            QCOMPARE(poRow->child(int(e))->text(0), QStringLiteral("Cursor %1  ").arg(e == CURSOR_A ? 'A' : 'B') + sX);
        }
    };
    vDrag(poScreen, Qt::LeftButton, QPoint(lLeft + lWidth / 2, y), QPoint(lLeft + lWidth / 4, y));
    QTRY_VERIFY(poRow->child(0)->text(0) != QLatin1String("Cursor A  0.000 Hz"));
    vCheckRows("cursor A dragged");
    vDrag(poScreen, Qt::RightButton, QPoint(lLeft + lWidth / 2, y), QPoint(lLeft + lWidth * 3 / 4, y));
    QTRY_VERIFY(poRow->child(1)->text(0) != QLatin1String("Cursor B  0.000 Hz"));
    vCheckRows("cursor B dragged");
    // A picture of the display (print, report) carries the same difference
    // in its cursor legend.
    const QString sDiff = poRow->child(2)->text(0).mid(int(qstrlen("Cursor B-A  ")));
    const QString sLevel = poRow->child(2)->child(0)->text(0).mid(int(qstrlen("y(dB) = ")));
    QCOMPARE(poScreen->sCursorDiffLegend(), QStringLiteral("Cursor B-A ") + sDiff + QLatin1Char(' ') + sLevel);
}

int main(int argc, char *argv[])
{
    QVX_InfoCursorsTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxinfocursors");
    oRow.sPass = QStringLiteral("the Info dock's cursor rows follow the real window's cursors");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxinfocursors_test.moc"
