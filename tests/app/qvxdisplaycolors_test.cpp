// SPDX-License-Identifier: GPL-3.0-or-later
// The display colours dialog opened from the displays' context menus in the
// main window on the demo digitizer: the rows each display type offers,
// Restore Defaults on a display whose palette count differs from the
// default set's, and the colours given to all displays of the type and
// stored as the type's defaults in the user file (read back by Python).
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "tests/guisupport/qvxoracle.h"
#include "displays/dialogs/qvx_dlgdisplaycolors.h"
#include "displays/qvx_basedisplay.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_displaycolorpalettes.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace
{
QAction *poEntry(QMenu *poMenu, const QString &sText)
{
    for (QAction *po : poMenu->actions()) {
        if (po->text() == sText)
            return po;
        if (po->menu())
            if (QAction *poSub = poEntry(po->menu(), sText))
                return poSub;
    }
    return nullptr;
}

// The eleven lists of a palette set, in role order.
QVector<QColor> *apvoLists(QVX_DisplayColorPalettes &ro, int lRole)
{
    QVector<QColor> *apvo[] = {&ro.loBackground, &ro.loGrid,      &ro.loSmallGrid, &ro.loTriggerLine,
                               &ro.loZeroLine,   &ro.loCursorA,   &ro.loCursorB,   &ro.loXAxisText,
                               &ro.loYAxisText,  &ro.loTimestamp, &ro.loCommentText};
    return apvo[lRole];
}

// A set of n palettes whose every colour tells its set, role and palette.
QVX_DisplayColorPalettes oMarkedSet(int n, int lSet)
{
    QVX_DisplayColorPalettes o;
    o.lPaletteCount = n;
    o.resizePalettes(static_cast<uint32_t>(n));
    for (int r = 0; r < QVX_DlgDisplayColors::ROLE_COUNT; ++r)
        for (int p = 0; p < n; ++p)
            (*apvoLists(o, r))[p] = QColor(lSet, 10 * r, p);
    return o;
}

// Runs the display's "Setup display colors..." entry; fnAction answers the
// dialog.
bool bRunColours(QVX_BaseDisplay *poDisplay, const QVX_DialogAnswerer::Action &fnAction, QString *psFailure)
{
    QAction *poAction = poEntry(poDisplay->poScreen->poGetContextMenu(), QStringLiteral("Setup display colors..."));
    if (!poAction || !poAction->isEnabled()) {
        *psFailure = QStringLiteral("no enabled entry");
        return false;
    }
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDisplayColors"), fnAction);
    poAction->trigger();
    *psFailure = oAnswer.sGetFailure();
    return oAnswer.bAnswered();
}

bool bChooseColour(QWidget *poDialog, const QString &sButton, const QColor &oColour)
{
    auto *poButton = poDialog->findChild<QToolButton *>(sButton);
    if (!poButton)
        return false;
    QVX_DialogAnswerer oChooser(QStringLiteral("QColorDialog"), [&](QWidget *po) {
        static_cast<QColorDialog *>(po)->setCurrentColor(oColour);
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(poButton, Qt::LeftButton);
    return oChooser.bAnswered();
}
}  // namespace

class QvxDisplayColorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsByDisplayType_data();
    void rowsByDisplayType();
    void restoreDefaultsFitsThePalettes_data();
    void restoreDefaultsFitsThePalettes();
    void allDisplaysAndStoredDefaults();

private:
    QVX_BaseDisplay *poDisplayOfType(int lType);

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxDisplayColorsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaycolors";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QvxDisplayColorsTest::init()
{
    vResetAppProgramSettings();
    m_poWindow = poOpenDisplayTestWindow();
}

void QvxDisplayColorsTest::cleanup() { vCloseDisplayTestWindow(m_poWindow); }

QVX_BaseDisplay *QvxDisplayColorsTest::poDisplayOfType(int lType)
{
    QVX_BaseDisplay *po = lType == 0 ? QVX_DisplayControl::poGetInstance()->findDisplay(0, 0) : nullptr;
    return po ? po : poNewTestDisplay(m_poWindow.get(), lType);
}

void QvxDisplayColorsTest::rowsByDisplayType_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sRoles");
    QTest::newRow("analog") << 0 << "0 1 2 3 4 5 6 7 8 9 10";
    QTest::newRow("digital") << 1 << "0 1 2 3 5 6 7 9";
    QTest::newRow("FFT") << 2 << "0 1 2 5 6 7 8";
    QTest::newRow("histogram") << 3 << "0 1 2 5 6 7 8";
    QTest::newRow("spread") << 4 << "0 1 2 3 4 5 6 7 8 9 10";
    QTest::newRow("X-Y") << 5 << "0 1 2 4 5 6 7 8 10";
}

// Each display type offers the rows of the colours it draws, over its own
// window, titled with the display's title.
void QvxDisplayColorsTest::rowsByDisplayType()
{
    QFETCH(int, lType);
    QFETCH(QString, sRoles);
    QVX_BaseDisplay *poDisplay = poDisplayOfType(lType);
    QVERIFY(poDisplay && poDisplay->poScreen);
    const QVX_DisplayColorPalettes oBefore = poDisplay->poScreen->oGetColorPalettes();
    QStringList lsShown;
    QWidget *poParent = nullptr;
    QString sTitle;
    QString sFailure;
    const bool bAnswered = bRunColours(poDisplay, [&](QWidget *po) {
        for (int i = 0; i < QVX_DlgDisplayColors::ROLE_COUNT; ++i) {
            auto *poButton = po->findChild<QToolButton *>(QVX_DlgDisplayColors::sButtonName(i));
            if (poButton && poButton->isVisibleTo(po))
                lsShown << QString::number(i);
        }
        poParent = po->parentWidget();
        sTitle = po->windowTitle();
        // Restore Defaults, then Cancel: nothing of the display changes.
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::RestoreDefaults) &&
               QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Cancel);
    }, &sFailure);
    QVERIFY2(bAnswered, qPrintable(sFailure));
    QCOMPARE(lsShown.join(' '), sRoles);
    QCOMPARE(poParent, static_cast<QWidget *>(poDisplay));
    QCOMPARE(sTitle, QStringLiteral("Display Colors [") + poDisplay->sGetTitle() + "]");
    const QVX_DisplayColorPalettes oAfter = poDisplay->poScreen->oGetColorPalettes();
    QCOMPARE(oAfter.loBackground, oBefore.loBackground);
    QCOMPARE(oAfter.loCommentText, oBefore.loCommentText);
}

void QvxDisplayColorsTest::restoreDefaultsFitsThePalettes_data()
{
    QTest::addColumn<int>("lPalettes");
    QTest::newRow("fewer than the defaults") << 2;
    QTest::newRow("more than the defaults") << 4;
}

// The analog type's default set holds three palettes: Restore Defaults and
// OK give a display of two the first two, one of four the three and its own
// fourth; no list changes its length.
void QvxDisplayColorsTest::restoreDefaultsFitsThePalettes()
{
    QFETCH(int, lPalettes);
    QVX_Settings::poGetInstance()->roGetPalettes(0) = oMarkedSet(3, 200);
    QVX_BaseDisplay *poDisplay = poDisplayOfType(0);
    QVERIFY(poDisplay && poDisplay->poScreen);
    poDisplay->poScreen->setColorPalettes(oMarkedSet(lPalettes, 100));
    QSignalSpy oNotify(poDisplay->poScreen, &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
    QString sFailure;
    QVERIFY2(bRunColours(poDisplay, [](QWidget *po) {
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::RestoreDefaults) &&
               QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
    }, &sFailure), qPrintable(sFailure));
    QCOMPARE(oNotify.count(), 1);
    QVX_DisplayColorPalettes oAfter = poDisplay->poScreen->oGetColorPalettes();
    QCOMPARE(oAfter.lPaletteCount, lPalettes);
    for (int r = 0; r < QVX_DlgDisplayColors::ROLE_COUNT; ++r) {
        const QVector<QColor> &ro = *apvoLists(oAfter, r);
        QCOMPARE(ro.size(), lPalettes);
        for (int p = 0; p < lPalettes; ++p)
            QCOMPARE(ro.at(p), QColor(p < 3 ? 200 : 100, 10 * r, p));
    }
}

// Two analog displays and a digital one: the colours chosen in the first,
// with both boxes ticked, reach the other analog display only, the user
// file's analog group and the next new analog display.
void QvxDisplayColorsTest::allDisplaysAndStoredDefaults()
{
    const QString sUserFile = m_sDir + "/colours.qvxusr";
    QFile::remove(sUserFile);
    QVX_Settings::poGetInstance()->vSetUserSettingsFile(sUserFile);
    QVX_BaseDisplay *poFirst = poDisplayOfType(0);
    QVX_BaseDisplay *poSecond = poNewTestDisplay(m_poWindow.get(), 0);
    QVX_BaseDisplay *poDigital = poNewTestDisplay(m_poWindow.get(), 1);
    QVERIFY(poFirst && poSecond && poDigital && poFirst != poSecond);
    const QColor oDigitalBefore = poDigital->poScreen->getBackgroundColor(0);
    const int lPalettes = poFirst->poScreen->oGetColorPalettes().lPaletteCount;
    QVERIFY(lPalettes >= 1);
    const QColor oChosen(10, 20, 30);
    QString sFailure;
    QVERIFY2(bRunColours(poFirst, [&](QWidget *po) {
        auto *poAll = po->findChild<QCheckBox *>(QStringLiteral("poCheckBoxAll"));
        auto *poStore = po->findChild<QCheckBox *>(QStringLiteral("poCheckBoxSaveUser"));
        if (!poAll || !poStore || !bChooseColour(po, QStringLiteral("poButtonBackground"), oChosen))
            return false;
        poAll->setChecked(true);
        poStore->setChecked(true);
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
    }, &sFailure), qPrintable(sFailure));
    const int lPalette = poFirst->poScreen->lGetColorPaletteIndex();
    QCOMPARE(poFirst->poScreen->getBackgroundColor(lPalette), oChosen);
    QTRY_COMPARE(poSecond->poScreen->getBackgroundColor(lPalette), oChosen);
    QCOMPARE(poDigital->poScreen->getBackgroundColor(0), oDigitalBefore);

    QVX_Oracle oOracle("qvxdisplaycolors");
    const QString sKey = QStringLiteral("ColorPalette%1\\BackgroundColor=0a141e").arg(lPalette);
    QVERIFY2(oOracle.bRun("display_colours_group.py",
                          {sUserFile, "ADispColors", QString::number(lPalettes), sKey}),
             qPrintable(oOracle.sGetReport()));
    QVX_BaseDisplay *poNew = poNewTestDisplay(m_poWindow.get(), 0);
    QVERIFY(poNew && poNew != poSecond);
    QCOMPARE(poNew->poScreen->getBackgroundColor(lPalette), oChosen);
}

QTEST_MAIN(QvxDisplayColorsTest)
#include "qvxdisplaycolors_test.moc"
