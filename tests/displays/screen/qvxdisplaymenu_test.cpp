// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's context menu on the scratch display: what each entry sends,
// which entries count as user settings, the dialogs opened from the menu
// and the axes, the zoom bookmarks, the axis tool tips and the texts after a
// language change.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QToolButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <QRadioButton>

#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include "displays/dialogs/qvx_dlgdisplaycolors.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/displays/qvxscratchdisplay.h"

namespace {

// The entry at "Submenu>Entry" (or "Entry") of a menu, by its shown text.
QAction* poEntry(QMenu* poMenu, const QString& sPath)
{
    // Each part of the path names an entry one level deeper. The result is null when a text is not
    // found or when a part before the last has no submenu. poMenu itself must not be null.
    const QStringList ls = sPath.split(QLatin1Char('>'));
    QMenu* poIn = poMenu;
    for (int i = 0; i < ls.size(); ++i) {
        QAction* poFound = nullptr;
        // The loop runs on after a match, so of several entries with one text the last is
        // returned.
        for (QAction* po : poIn->actions())
            if (po->text() == ls[i])
                poFound = po;
        if (!poFound)
            return nullptr;
        // The last part may be a submenu's own entry: "Comments" gives the action that opens the
        // submenu, which layoutAndHiding() needs to test whether the whole submenu is hidden.
        if (i == ls.size() - 1)
            return poFound;
        poIn = poFound->menu();
        if (!poIn)
            return nullptr;
    }
    return nullptr;
}

// Writes a screen's signals down as words in the order they are sent, so that one string
// comparison checks which signals came, how often, in what order and with what argument. A signal
// that is not connected here leaves no trace in the text.
struct MenuLog
{
    // The connections last as long as the screen and point back to this log. Keep the log in one
    // place, and let the screen send nothing more once the log is gone.
    explicit MenuLog(QVX_BaseDisplayScreen* s)
    {
        using S = QVX_BaseDisplayScreen;
        // The inner lambda takes no arguments, so these signals are noted by name alone. It keeps
        // the pointer pszName, not a copy of the text, which is enough because string literals are
        // passed.
        auto add = [&](auto pfn, const char* pszName) {
            QObject::connect(s, pfn, s, [this, pszName] { ls.append(QLatin1String(pszName)); });
        };
        add(&S::sigNotifySettingsChanged, "notify");
        add(&S::sigTile, "tile");
        add(&S::sigTileH, "tileH");
        add(&S::sigTileV, "tileV");
        add(&S::sigCascade, "cascade");
        add(&S::sigSyncAllDisplays, "syncAll");
        add(&S::sigCtxMenuScreenshot, "screenshot");
        add(&S::sigCtxMenuDisplayName, "name");
        add(&S::sigCtxMenuReportName, "report");
        // Signals with a flag note it as 0 or 1: "float:1" is a request to float, and a changed
        // flag fails the comparison just like a missing signal.
        QObject::connect(s, &S::sigCtxMenuDisplayFloating, s,
                         [this](bool b) { ls.append(QStringLiteral("float:%1").arg(int(b))); });
        QObject::connect(s, &S::sigHideChannels, s,
                         [this](bool b) { ls.append(QStringLiteral("hideChannels:%1").arg(int(b))); });
        QObject::connect(s, &S::sigHideProgressBar, s,
                         [this](bool b) { ls.append(QStringLiteral("hideProgress:%1").arg(int(b))); });
        // sigCtxMenuCommand has two overloads, and qOverload picks one for each connection.
        // Entries that switch something give "cmd6:0" with their new state, one-shot entries give
        // "cmd22" without a colon.
        QObject::connect(s, qOverload<SCREEN_CTXMENU_COMMAND, bool>(&S::sigCtxMenuCommand), s,
                         [this](SCREEN_CTXMENU_COMMAND e, bool b) {
                             ls.append(QStringLiteral("cmd%1:%2").arg(int(e)).arg(int(b)));
                         });
        QObject::connect(s, qOverload<SCREEN_CTXMENU_COMMAND>(&S::sigCtxMenuCommand), s,
                         [this](SCREEN_CTXMENU_COMMAND e) { ls.append(QStringLiteral("cmd%1").arg(int(e))); });
        // The text gets just the word "area"; the value goes to oArea, where a later area replaces
        // an earlier one.
        QObject::connect(s, &S::sigSetDisplaySettings, s, [this](QVX_DisplaySettings o) {
            ls.append(QStringLiteral("area"));
            oArea = o;
        });
    }
    // Empty when nothing was sent, which the tests use to prove that an action stayed silent.
    QString sText() const { return ls.join(QLatin1Char(' ')); }
    QStringList ls;
    // Holds a default area until the first "area" arrives, so check the text before comparing
    // this.
    QVX_DisplaySettings oArea;
};

// A German text for one menu entry, without a .qm file.
class OneWordTranslator : public QTranslator
{
public:
    QString translate(const char* pszContext, const char* pszSource, const char*, int) const override
    {
        // The context is the name of the class whose text is looked up. Both must match, so the
        // same words in another class stay untranslated.
        if (QByteArray(pszContext) == "QVX_BaseDisplayScreen" && QByteArray(pszSource) == "Show grid")
            return QStringLiteral("Gitter anzeigen");
        // A null string tells Qt that this translator has no entry; it then asks the next one and
        // finally shows the source text.
        return QString();
    }
    // The base class reports empty because no file was loaded, and Qt sends no language change
    // event when an empty translator is installed.
    bool isEmpty() const override { return false; }
};

// Sends a press and a release straight to the widget, with p in widget coordinates. If a handler
// opens a modal dialog, the call returns only after that dialog has closed, so whatever answers
// the dialog must be set up before.
void vClick(QWidget* w, const QPoint& p, Qt::MouseButton b)
{
    QMouseEvent oPress(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &oPress);
    // On release the button is named as the cause but is no longer held down, hence NoButton for
    // the pressed buttons.
    QMouseEvent oRelease(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &oRelease);
}

}  // namespace

// Each test builds its own ScratchDisplayWindow, so toggled entries, colours and bookmarks do not
// carry over to the next. Dialogs block the call that opens them; their answer is therefore
// prepared first and the results are compared after the call returns.
class QvxDisplayMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The path applies only to QSettings objects made later, so it has to be set before the
        // first display exists. It keeps the tests away from the settings of the user who runs
        // them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
    }

    void entries_data();
    void entries();
    void layoutAndHiding();
    void widthDialogs_data();
    void widthDialogs();
    void colourAndSpanDialogs();
    void axisDialogs();
    void bookmarks();
    void toolTips();
    void languageChange();

private:
    // A member, so that the directory outlives all tests; it is deleted together with the test
    // object.
    QTemporaryDir m_oDir;
};

void QvxDisplayMenuTest::entries_data()
{
    // sExpected is the text MenuLog must hold after one trigger, and bIcon tells whether the entry
    // carries an icon. The numbers after "cmd" are the values of SCREEN_CTXMENU_COMMAND, so
    // renumbering that enum changes these rows.
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sExpected");
    QTest::addColumn<bool>("bIcon");
    // Read as: the settings change is announced first, then command 10 is sent with the state on.
    // Rows without "notify" are entries that do not count as a user setting.
    QTest::newRow("zoom mode") << "Zoom mode" << "notify cmd10:1" << true;
    QTest::newRow("zoom mode Y") << "Zoom mode Y" << "notify cmd12:1" << true;
    QTest::newRow("zoom to cursors") << "More zoom functions>Zoom to cursor area" << "notify cmd22" << true;
    QTest::newRow("zoom in x") << "More zoom functions>Zoom in x axis" << "notify cmd29" << true;
    QTest::newRow("full y signal") << "More zoom functions>Show full y signal" << "notify cmd26" << true;
    QTest::newRow("jump to trigger") << "More zoom functions>Jump to trigger position" << "notify cmd33" << true;
    QTest::newRow("redo") << "More zoom functions>Redo last zoom" << "notify cmd35" << true;
    QTest::newRow("cursor track") << "Cursor track" << "notify" << false;
    QTest::newRow("cascade") << "Arrange Displays>Cascade displays" << "notify cascade" << true;
    QTest::newRow("tile vertically") << "Arrange Displays>Tile displays vertically" << "notify tileV" << true;
    // The frame re-parents the display: it hears of it after the menu.
    QTest::newRow("dock out, queued") << "Dock out" << "notify float:1" << true;
    QTest::newRow("sync all") << "Sync all displays" << "notify syncAll" << true;
    // The entry says "show" but the signal says "hide". It starts checked, so one trigger unchecks
    // it and sends 1; here the notification follows the signal.
    QTest::newRow("show channels") << "Show channels" << "hideChannels:1 notify" << false;
    QTest::newRow("show progress bar") << "Show progressbar" << "hideProgress:1 notify" << false;
    QTest::newRow("screenshot, not stored") << "Screenshot..." << "screenshot" << true;
    QTest::newRow("display name") << "Change display name..." << "notify name" << false;
    QTest::newRow("report name") << "Show Report Template Name" << "notify report" << false;
    // A 0 after the colon means that the entry was on in the fresh display and the trigger
    // switched it off.
    QTest::newRow("bookmarks off") << "Zoom Area Bookmarks>Zoom Area Bookmarks on/off" << "cmd19:0" << true;
    QTest::newRow("comments off") << "Comments>Comments on/off" << "cmd18:0" << true;
    QTest::newRow("show grid: the wish, nothing else") << "Show>Show grid" << "cmd6:0" << true;
    QTest::newRow("show cursors") << "Show>Show cursors" << "cmd0:1" << true;
    QTest::newRow("segment borders") << "Show>Show segment border lines" << "cmd8:0" << true;
    QTest::newRow("history mode") << "History mode" << "cmd4:1" << true;
    QTest::newRow("spread Y") << "Spread Y axis" << "cmd9:1" << true;
    QTest::newRow("draw points") << "Sample draw mode>Points" << "cmd14:1" << true;
    // No signal is expected at all; entries() checks this one by the screen's own dim state.
    QTest::newRow("dim background") << "Dim background channels" << "" << false;
}

void QvxDisplayMenuTest::entries()
{
    QFETCH(QString, sPath);
    QFETCH(QString, sExpected);
    QFETCH(bool, bIcon);
    ScratchDisplayWindow oWin;
    ScratchScreen& s = *oWin.poScreen;
    QAction* poAct = poEntry(s.poGetContextMenu(), sPath);
    QVERIFY2(poAct, qPrintable(sPath));
    QCOMPARE(!poAct->icon().isNull(), bIcon);
    // Both states are taken before the trigger, to be compared with the screen afterwards.
    const bool bGrid = s.bIsGridShown();
    const bool bDim = s.bDim();
    // Connected after the menu has been fetched, so that only signals from the trigger onwards are
    // counted.
    MenuLog oLog(&s);
    poAct->trigger();
    // Delivers queued signals. Without it the "Dock out" row would find "notify" alone, as its
    // float signal arrives through the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(oLog.sText(), sExpected);
    // A command entry only reports the wish.
    QCOMPARE(s.bIsGridShown(), bGrid);
    if (sPath == QLatin1String("Dim background channels"))
        QCOMPARE(s.bDim(), !bDim);
}

void QvxDisplayMenuTest::layoutAndHiding()
{
    ScratchDisplayWindow oWin;
    ScratchScreen& s = *oWin.poScreen;
    QStringList lsTop;
    // Separators have no text of their own and become "|", so the comparison fixes the grouping as
    // well as the order and wording.
    for (QAction* po : s.poGetContextMenu()->actions())
        lsTop.append(po->isSeparator() ? QStringLiteral("|") : po->text());
    QCOMPARE(lsTop.join(QLatin1Char(';')),
             QStringLiteral("Zoom mode;Zoom mode X;Zoom mode Y;More zoom functions;|;Cursor track;|;"
                            "Arrange Displays;Dock out;|;Sync all displays;|;Show channels;Show progressbar;|;"
                            "Setup display colors...;Screenshot...;Change display name...;"
                            "Show Report Template Name;|;Zoom Area Bookmarks;|;Comments;|;"
                            "Line width and font size;Dim background channels;Sample draw mode;|;Show;|;"
                            "History mode;Spread Y axis;|"));
    // The whole comment submenu hides; an unknown command warns and hides nothing.
    s.setMenuActionVisible(SCREEN_CMD_SHOW_COMMENTS, false);
    QVERIFY(!poEntry(s.poGetContextMenu(), QStringLiteral("Comments"))->isVisible());
    s.setMenuActionVisible(SCREEN_CMD_ZOOM_IN_Y, false);
    QVERIFY(!poEntry(s.poGetContextMenu(), QStringLiteral("More zoom functions>Zoom in y axis"))->isVisible());
    // The warning is a modal box, so the answer has to be waiting before the call that raises it.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    s.setMenuActionVisible(SCREEN_CMD_TAB_MODE, false);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Unknown command"));
    QCOMPARE(oAnswer.sGetText(), QStringLiteral("Unknown enable command"));
    // Looks at the top level only, separators included. "Zoom in y axis", hidden above, sits in a
    // submenu and is not met here.
    for (QAction* po : s.poGetContextMenu()->actions())
        if (po->text() != QLatin1String("Comments"))
            QVERIFY(po->isVisible());
    // "Remove bookmark" is offered only while there is a bookmark.
    QAction* poRemove = poEntry(s.poGetContextMenu(), QStringLiteral("Zoom Area Bookmarks>Remove bookmark"));
    // The same action is asked again after the bookmark is added, so the menu must update this
    // entry in place; replacing the action would leave the pointer stale.
    QVERIFY(poRemove && !poRemove->isEnabled());
    s.addZoomBookmark(QStringLiteral("b"), s.oGetVisibleArea());
    QVERIFY(poRemove->isEnabled());
}

void QvxDisplayMenuTest::widthDialogs_data()
{
    // lWhich selects the getter that widthDialogs() reads: 0 to 3 are the line widths, 4 is the
    // axis font size.
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<int>("lWhich");
    QTest::newRow("comment") << "Comment line width..." << "Comment line width" << 0;
    QTest::newRow("data") << "Data line width..." << "Data line width" << 1;
    QTest::newRow("cursor") << "Cursor line width..." << "Cursor line width" << 2;
    QTest::newRow("grid") << "Grid line width..." << "Grid line width" << 3;
    QTest::newRow("axis font") << "Set font size for X and Y axis..." << "Axis font size" << 4;
}

void QvxDisplayMenuTest::widthDialogs()
{
    QFETCH(QString, sPath);
    QFETCH(QString, sTitle);
    QFETCH(int, lWhich);
    ScratchDisplayWindow oWin;
    ScratchScreen& s = *oWin.poScreen;
    // Reads the screen anew at each call, so it gives the value before as well as after a dialog.
    auto lValue = [&] {
        switch (lWhich) {
        case 0: return s.lCommentLineWidth();
        case 1: return s.lDataLineWidth();
        case 2: return s.lCursorLineWidth();
        case 3: return s.lGridLineWidth();
        default: return s.lGetAxisFontSize();
        }
    };
    const int lStart = lValue();
    QAction* poAct = poEntry(s.poGetContextMenu(), QStringLiteral("Line width and font size>") + sPath);
    QVERIFY(poAct);
    // Cancel comes first because it must leave the value alone: both rounds can then expect the
    // dialog to open at lStart. The other way round, the second dialog would open at 7.
    for (const bool bAccept : {false, true}) {
        int lMin = 0, lMax = 0, lStep = 0, lShown = 0;
        // The callback only collects values. QCOMPARE leaves its function with a plain return,
        // which does not fit a callback that returns bool, so the comparisons follow after the
        // trigger.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QInputDialog"), [&](QWidget* po) {
            auto* poDlg = static_cast<QInputDialog*>(po);
            lMin = poDlg->intMinimum();
            lMax = poDlg->intMaximum();
            lStep = poDlg->intStep();
            lShown = poDlg->intValue();
            // Must lie within 1 to 100 and differ from the starting values, or the cancelled round
            // could not show that the value was dropped.
            poDlg->setIntValue(7);
            bAccept ? poDlg->accept() : poDlg->reject();
            return true;
        });
        poAct->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), sTitle);
        QCOMPARE(lMin, 1);
        QCOMPARE(lMax, 100);
        QCOMPARE(lStep, 1);
        QCOMPARE(lShown, lStart);
        QCOMPARE(lValue(), bAccept ? 7 : lStart);
    }
}

void QvxDisplayMenuTest::colourAndSpanDialogs()
{
    ScratchDisplayWindow oWin;
    ScratchScreen& s = *oWin.poScreen;
    // The spies live through the whole test and their counts add up: sigNotifySettingsChanged is
    // expected at 1 after the colours, 2 after the span and 3 after the comment setup.
    QSignalSpy oDistr(&s, &QVX_BaseDisplayScreen::sigDistrColorSettings);
    QSignalSpy oStore(&s, &QVX_BaseDisplayScreen::sigStoreDisplayColors);
    QSignalSpy oNotify(&s, &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
    QSignalSpy oBackground(&s, &QVX_BaseDisplayScreen::sigDisplayBackground);
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDisplayColors"), [](QWidget* po) {
            auto* poAll = po->findChild<QCheckBox*>(QStringLiteral("poCheckBoxAll"));
            auto* poBack = po->findChild<QToolButton*>(QStringLiteral("poButtonBackground"));
            // isVisibleTo() asks whether the box would show along with the dialog, so it fails for
            // a box that was hidden on purpose.
            if (!poAll || !poAll->isVisibleTo(po) || !poBack)
                return false;
            // With this box checked, the colours are expected to go out once through
            // sigDistrColorSettings and not through sigStoreDisplayColors.
            poAll->setChecked(true);
            // A second answer inside the first: the click on the background button opens the
            // colour dialog while the setup dialog is still running, and returns only when it is
            // closed.
            QVX_DialogAnswerer oChooser(QStringLiteral("QColorDialog"), [](QWidget* poChooser) {
                static_cast<QColorDialog*>(poChooser)->setCurrentColor(QColor(10, 20, 30));
                return QVX_DialogAnswerer::bClick(poChooser, QDialogButtonBox::Ok);
            });
            QTest::mouseClick(poBack, Qt::LeftButton);
            // OK is clicked only if the colour dialog was answered; otherwise the callback reports
            // failure and the test stops at the check below.
            return oChooser.bAnswered() && QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        poEntry(s.poGetContextMenu(), QStringLiteral("Setup display colors..."))->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oDistr.count(), 1);
    QCOMPARE(oStore.count(), 0);
    QCOMPARE(oNotify.count(), 1);
    // The colour must reach both the stored background 0 and the background in use.
    QCOMPARE(s.getBackgroundColor(0), QColor(10, 20, 30));
    QCOMPARE(s.oBackgroundColor(), QColor(10, 20, 30));
    QVERIFY(!oBackground.isEmpty());

    // Stream-mode span: the automatic span shows 100000; the choice is sent.
    QSignalSpy oSpan(&s, &QVX_BaseDisplayScreen::sigStreamModeSettings);
    {
        int lShown = 0;
        bool bAuto = false;
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgFIFODisplaySpan"), [&](QWidget* po) {
            auto* poSpan = po->findChild<QVX_MemComboSpinBox*>(QStringLiteral("poComboSpinBoxMem"));
            auto* poAuto = po->findChild<QRadioButton*>(QStringLiteral("poRadioAutomatic"));
            if (!poSpan || !poAuto)
                return false;
            // Taken before the dialog is changed, so these are the values it opened with.
            lShown = static_cast<int>(poSpan->llGetValue());
            bAuto = poAuto->isChecked();
            // Manual mode is chosen before the value is entered, since the dialog opens in
            // automatic mode.
            if (!QVX_DialogAnswerer::bSetField(po, QStringLiteral("poRadioManually"), true))
                return false;
            poSpan->slSetSampleValue(20000);
            return QVX_DialogAnswerer::bSetField(po, QStringLiteral("poSpinBoxDisplayUpdate"), 50) &&
                   QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        // Calls the slot directly, without going through a menu entry.
        s.slCtxMenuSetupStreamModeSpan();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY(bAuto);
        QCOMPARE(lShown, 100000);
    }
    QCOMPARE(oSpan.count(), 1);
    // The first argument is the span in samples, the second the display update value typed into
    // the dialog.
    QCOMPARE(oSpan.at(0).at(0).toUInt(), 20000u);
    QCOMPARE(oSpan.at(0).at(1).toUInt(), 50u);
    QCOMPARE(oNotify.count(), 2);

    // Comment styles and font size.
    {
        // The actions run in the listed order, so the dialog is accepted only after all three
        // fields are set.
        QVX_DialogAnswerer oAnswer(
            QStringLiteral("QVX_DlgCommentSetup"),
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poChCommentPositionTextRadio"), true),
                                        QVX_DialogAnswerer::actSetField(QStringLiteral("poDisplayCommentTextRadio"), true),
                                        QVX_DialogAnswerer::actSetField(QStringLiteral("poFontSizeSpinBox"), 14),
                                        QVX_DialogAnswerer::actAccept()}));
        poEntry(s.poGetContextMenu(), QStringLiteral("Comments>Setup comments"))->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // The radio buttons come back as style numbers: the chosen channel position is 2, the chosen
    // display comment style is 3.
    QCOMPARE(s.lChannelCommentStyle(), 2);
    QCOMPARE(s.lDisplayCommentStyle(), 3);
    QCOMPARE(s.lCommentFontSize(), 14);
    // Accepted, the setup is announced once.
    QCOMPARE(oNotify.count(), 3);
}

void QvxDisplayMenuTest::axisDialogs()
{
    ScratchDisplayWindow oWin;
    // The clicks below find the axis bands by pixel position, so the window must be on screen in
    // its real size first.
    QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
    oWin.vPaint();
    ScratchScreen& s = *oWin.poScreen;
    MenuLog oLog(&s);
    const QVX_DisplaySettings oBefore = s.oGetVisibleArea();
    // X band: the dialog starts at the current range; the entry is rounded.
    {
        QString sShownMin;
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
            auto* poZoom = qobject_cast<QVX_DlgZoomTo*>(po);
            if (!poZoom)
                return false;
            // Read before anything is typed. sShownMin receives the dialog's upper border, which
            // is 5000 for the scratch display.
            sShownMin = QString::number(poZoom->dGetMax());
            return QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMin"), QStringLiteral("1000 us")) &&
                   QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMax"), QStringLiteral("2990 us")) &&
                   QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        // Five pixels above the lower edge lies the X band. vClick() returns once the dialog is
        // closed, so the results can be read at once.
        vClick(&s, QPoint(400, s.height() - 5), Qt::RightButton);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(sShownMin, QStringLiteral("5000"));
    }
    QCOMPARE(oLog.sText(), QStringLiteral("area"));
    // Starts from the old area, so the comparison also proves that the Y range was left alone. The
    // X borders get the same rounding as the screen applies.
    QVX_DisplaySettings oExpected = oBefore;
    oExpected.dXMin = 1000;
    oExpected.dXMax = 2990;
    oExpected.roundAreaX();
    QCOMPARE(oLog.oArea, oExpected);
    // Rounding may only widen the range: what was typed, 1000 to 2990, must stay visible.
    QVERIFY(oLog.oArea.dXMin <= 1000 && oLog.oArea.dXMax >= 2990);
    // Y zone: volts in the dialog, millivolts in the area.
    oLog.ls.clear();
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
            return QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMin"), QStringLiteral("-2")) &&
                   QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMax"), QStringLiteral("2")) &&
                   QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        // The left double click at x = 3 opens the same kind of dialog as the right click further
        // down. A typed -2 must arrive as -2000, since the area counts in thousandths of the
        // dialog's unit.
        QMouseEvent oDouble(QEvent::MouseButtonDblClick, QPoint(3, 100), s.mapToGlobal(QPoint(3, 100)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s, &oDouble);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oLog.sText(), QStringLiteral("area"));
    QCOMPARE(oLog.oArea.dYMin, -2000.0);
    QCOMPARE(oLog.oArea.dYMax, 2000.0);
    // Borders typed and then Cancel: nothing is sent.
    oLog.ls.clear();
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
            // Equal borders make an empty range, and Cancel must still close the dialog without
            // sending it.
            return QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMin"), QStringLiteral("3")) &&
                   QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMax"), QStringLiteral("3")) &&
                   QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Cancel);
        });
        vClick(&s, QPoint(3, 100), Qt::RightButton);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oLog.sText(), QString());
    // Stream mode refuses the area dialogs.
    oWin.oRequest.vSetDeviceChannelView(true);
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vClick(&s, QPoint(400, s.height() - 5), Qt::RightButton);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Zooming not available"));
    }
    QCOMPARE(oLog.sText(), QString());
}

void QvxDisplayMenuTest::bookmarks()
{
    ScratchDisplayWindow oWin;
    ScratchScreen& s = *oWin.poScreen;
    QSignalSpy oNotify(&s, &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
    // An empty name asks again; Cancel then adds nothing.
    QStringList lsLabels;
    // Counts the dialogs answered so far, because the first and the second need different answers.
    int lStep = 0;
    // A timer is used since one trigger brings two questions in a row. It keeps firing inside the
    // dialogs' own event loops while trigger() is still blocked.
    QTimer oAnswer;
    connect(&oAnswer, &QTimer::timeout, &s, [&] {
        auto* poDlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        // Ticks that find no input dialog open are skipped and do not count as a step.
        if (!poDlg)
            return;
        lsLabels.append(poDlg->labelText());
        if (lStep++ == 0) {
            poDlg->setTextValue(QString());
            poDlg->accept();
        } else {
            // Every question after the first is cancelled. Should the screen ask too often, the
            // extra labels fail the comparison below and the test does not hang.
            poDlg->reject();
        }
    });
    oAnswer.start(10);
    QAction* poAdd = poEntry(s.poGetContextMenu(), QStringLiteral("Zoom Area Bookmarks>Add bookmark"));
    poAdd->trigger();
    // Must stop before the removal below, whose input dialog the timer would otherwise cancel.
    oAnswer.stop();
    QCOMPARE(lsLabels, QStringList({QStringLiteral("Set name for new bookmark"),
                                    QStringLiteral("Your new bookmark needs to have a name")}));
    QVERIFY(s.voGetZoomBookmarks().isEmpty());
    QCOMPARE(oNotify.count(), 0);
    // Two bookmarks of one name: removal takes the first.
    QVX_DisplaySettings a = s.oGetVisibleArea(), b = a;
    b.dXMax = 2500;
    s.addZoomBookmark(QStringLiteral("same"), a);
    s.addZoomBookmark(QStringLiteral("same"), b);
    {
        // Accepts the dialog as it opens, so the preselected name decides which bookmark goes.
        QVX_DialogAnswerer oRemove(QStringLiteral("QInputDialog"), QVX_DialogAnswerer::actAccept());
        poEntry(s.poGetContextMenu(), QStringLiteral("Zoom Area Bookmarks>Remove bookmark"))->trigger();
        QVERIFY2(oRemove.bAnswered(), qPrintable(oRemove.sGetFailure()));
    }
    QCOMPARE(s.voGetZoomBookmarks().size(), 1);
    QCOMPARE(s.voGetZoomBookmarks()[0].oArea, b);
    // One notification in total for the two direct adds and the removal.
    QCOMPARE(oNotify.count(), 1);
    // Its menu entry sends its area; the fixed entries send none.
    MenuLog oLog(&s);
    // Only one entry called "same" is left by now, so the lookup by text is unambiguous.
    QAction* poJump = poEntry(s.poGetContextMenu(), QStringLiteral("Zoom Area Bookmarks>same"));
    QVERIFY(poJump);
    poJump->trigger();
    QCOMPARE(oLog.sText(), QStringLiteral("area"));
    QCOMPARE(oLog.oArea, b);
}

void QvxDisplayMenuTest::toolTips()
{
    ScratchDisplayWindow oWin;
    QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
    ScratchScreen& s = *oWin.poScreen;
    // The legend and the axis labels are read from the screen, so they have to be worked out for
    // the current state first.
    s.refresh();
    // Flattens the legend to rows of "text@#rrggbb" joined by "|", so text, colour and order are
    // compared together.
    auto sLegend = [&] {
        QStringList ls;
        for (const QVX_BaseDisplayScreen::LegendLine& o : s.voYAxisLegend())
            ls.append(o.sText + QLatin1Char('@') + o.oColor.name());
        return ls.join(QLatin1Char('|'));
    };
    const QString sVoltDiv = QVX_BaseDisplayScreen::sDivisionText(s.vvoGetYLabels().value(0));
    QVERIFY(sVoltDiv.endsWith(QLatin1String(" per division")));
    // With one unit there are four rows: the unit, its size per division, then the channels
    // indented by four spaces in their own colours.
    QCOMPARE(sLegend(), QStringLiteral("V@#ffffff|%1@#ffffff|    Ch1@%2|    Ch2@%3")
                            .arg(sVoltDiv, QColor(Qt::yellow).name(), QColor(Qt::magenta).name()));
    // A channel in amperes, 2 A per volt: "V" turns green, a row for "A".
    ChannelUnitScaling& o = oWin.oSlow.oScaling;
    o.bUnitValid = true;
    o.sUnit = QStringLiteral("A");
    o.dAmplMaxCustom = 2;
    o.dAmplMinCustom = -2;
    s.refresh();
    const QStringList lsLines = sLegend().split(QLatin1Char('|'));
    // Three rows for each unit: V, per division, Ch1, then A, per division, Ch2. The channel
    // changed above is the one that moves to the second group.
    QCOMPARE(lsLines.size(), 6);
    QCOMPARE(lsLines[0], QStringLiteral("V@#00ff00"));
    QCOMPARE(lsLines[2], QStringLiteral("    Ch1@%1").arg(QColor(Qt::yellow).name()));
    // "2:1" follows from the custom range of -2 to 2. This unit's colour is the first of the extra
    // Y scale colours.
    QCOMPARE(lsLines[3], QStringLiteral("A (2:1)@%1").arg(s.voGetYScaleColors().value(0).name()));
    QVERIFY(lsLines[4].contains(QLatin1String(" per division")));
    QCOMPARE(lsLines[5], QStringLiteral("    Ch2@%1").arg(QColor(Qt::magenta).name()));

    // X band over a time label of 90061.5 s.
    QVX_DisplaySettings oArea = s.oGetVisibleArea();
    // X values are in microseconds: 90061.5e6 is 90061.5 s, and half a second on each side gives a
    // visible range of one second with the wanted label in the middle.
    oArea.dXMin = 90061.5e6 - 5e5;
    oArea.dXMax = 90061.5e6 + 5e5;
    s.setVisibleArea(oArea);
    s.refresh();
    const QVector<QVX_UnitValue>& voLabels = s.voGetXLabels();
    // Stays -1 when no label matches, which the check below reports before the position is used.
    int lAt = -1;
    // An exact comparison is possible because 90061500000 is a whole number that a double holds
    // without rounding.
    for (const QVX_UnitValue& l : voLabels)
        if (l.dGetValue(QVX_UnitValue::UNIT_US) == 90061.5e6)
            lAt = l.lLabelPosX;
    QVERIFY2(lAt >= 0, "no label at 90061.5 s");
    // Asks two pixels right of the label, so the tool tip must also find a label that is near and
    // not exactly hit.
    const QString sTip = s.sXAxisToolTip(lAt + 2);
    // 90061.5 s are 86400 + 3600 + 60 + 1.5 s, hence 1 day and 01:01:01.5. The line break shows
    // that the division text follows on its own line.
    QVERIFY2(sTip.contains(QLatin1String(" = 1 days 01:01:01.500000\n")), qPrintable(sTip));
    QVERIFY(sTip.endsWith(QLatin1String(" per division")));
}

void QvxDisplayMenuTest::languageChange()
{
    ScratchDisplayWindow oWin;
    ScratchScreen& s = *oWin.poScreen;
    // Lives on the stack: if a check fails and the test returns early, the destructor removes it
    // from the application, and later tests see the source texts.
    OneWordTranslator oGerman;
    QCoreApplication::installTranslator(&oGerman);
    // Called explicitly so that the menu looks its texts up again with the translator in place.
    s.updateContextMenu();
    QVERIFY(poEntry(s.poGetContextMenu(), QStringLiteral("Show>Gitter anzeigen")));
    // The way back is tested too: once the translator is gone, the update must restore the source
    // text and not keep the German one.
    QCoreApplication::removeTranslator(&oGerman);
    s.updateContextMenu();
    QVERIFY(poEntry(s.poGetContextMenu(), QStringLiteral("Show>Show grid")));
}

QTEST_MAIN(QvxDisplayMenuTest)
#include "qvxdisplaymenu_test.moc"
