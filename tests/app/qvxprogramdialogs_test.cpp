// SPDX-License-Identifier: GPL-3.0-or-later
// The internal settings, program information and tool-bar setup dialogs:
// the internal settings' normalising, dependants and Cancel on a small list
// built here; Ok, Default, Cancel and the warning on the real lists of the
// main window over the demo digitizer; the information box's versions,
// clipboard text and links; the tool-bar setup on the window's tool bars.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "dialogs/settings/qvx_dlginternalsettings.h"
#include "dialogs/settings/qvx_dlgquvex6info.h"
#include "dialogs/settings/qvx_dlgsetuptoolbars.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfaceread.h"
#include "qvx_mainwindow.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettinglist.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "settings/qvx_settings.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/toolbars/qvx_toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace
{
// Looks the tree up by object name among the dialog's descendants. Null comes back both when no
// such tree exists and when its model is not a QStandardItemModel, so callers test one result for
// both cases. poDialog itself is used unchecked.
QStandardItemModel *poTreeModel(QWidget *poDialog, const char *pszTree)
{
    auto *po = poDialog->findChild<QTreeView *>(QLatin1String(pszTree));
    return po ? qobject_cast<QStandardItemModel *>(po->model()) : nullptr;
}

// The value cell of the top row named sName (or of its child row lChild).
QStandardItem *poValueCell(QStandardItemModel *poModel, const QString &sName, int lChild = -1)
{
    // The null test sits in the loop condition, so a missing model simply runs no round and ends
    // in the same nullptr as an unknown name. If two rows bear the same name, the first one wins.
    for (int j = 0; poModel && j < poModel->rowCount(); ++j) {
        QStandardItem *poName = poModel->item(j, 0);
        if (poName->text() != sName)
            continue;
        // Child rows hang under the name item in column 0, not under the value item. So ("Switch",
        // 1) goes to the "Switch" name item and takes column 1 of its second child, which is the
        // value cell of "WhenOff".
        return lChild < 0 ? poModel->item(j, 1) : poName->child(lChild, 1);
    }
    return nullptr;
}

// Takes the names of the top level alone. Dependants sit below their switch and do not appear in
// the result, and a null model gives an empty list.
QStringList lsTopRows(QStandardItemModel *poModel)
{
    QStringList ls;
    for (int j = 0; poModel && j < poModel->rowCount(); ++j)
        ls << poModel->item(j, 0)->text();
    return ls;
}

// Needs both flags, since an item can be editable by flag and still be disabled. Null counts as
// not editable; the test that expects a locked cell also expects the same cell to be editable in
// the other switch state, which proves that it exists.
bool bEditable(const QStandardItem *po)
{
    return po && po->isEnabled() && po->isEditable();
}

// Catches the links the desktop would open.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    // Keeps the addresses in order of arrival, repeats included, so comparing the whole list also
    // catches a link that was opened twice or by mistake.
    QList<QUrl> loOpened;

public Q_SLOTS:
    // QDesktopServices calls its handler by name with one QUrl, so this has to stay a slot with
    // this signature, and the name must match the string given to setUrlHandler().
    void slOpen(const QUrl &oUrl) { loOpened << oUrl; }
};

// Clicks the first character of a label that shows one link.
void vClickLink(QLabel *po)
{
    // The point is in the label's own coordinates: three pixels in from the left edge, at half
    // height. It meets the link only while the link stands at the very start of a single line of
    // text.
    const QPoint oAt(3, po->height() / 2);
    QTest::mouseClick(po, Qt::LeftButton, Qt::NoModifier, oAt);
}
}  // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each test
// function and each data row. Tests therefore leave their window or settings instance to
// cleanup(), which also runs when a failed check has returned early.
class QvxProgramDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void normalising_data();
    void normalising();
    void dependantsRowsAndDefaults();
    void realListsOkDefaultCancel();
    void warningUntilTicked();
    void infoVersionsClipboardAndLinks();
    void toolBarSetupTabs();
    void toolBarSetupClicksAndEnds();
    void toolBarSetupTabCounts_data();
    void toolBarSetupTabCounts();

private:
    // Makes the engine list the entries the test adds.
    void vEngineList(const QVector<QVX_InternalSettingBase *> &vpo);

    // Scratch directory of this test, set once in initTestCase(). The tool-bar test puts its user
    // settings file here.
    QString m_sDir;
    // Stays empty in tests that work on the bare settings. cleanup() tells by this pointer which
    // of its two ways of tidying up applies.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxProgramDialogsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxprogramdialogs";
    // A failure here makes QtTest skip all the test functions, so none of them runs without its
    // prepared home.
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QvxProgramDialogsTest::init() { vResetAppProgramSettings(); }

void QvxProgramDialogsTest::cleanup()
{
    // With a window open, the closing is left to the display test helper. Without one, the
    // settings singleton is deleted here, so that the next poGetInstance() starts afresh and no
    // entries or debug flag carry over into the next test.
    if (m_poWindow)
        vCloseDisplayTestWindow(m_poWindow);
    else
        QVX_Settings::vDeleteInstance();
}

void QvxProgramDialogsTest::vEngineList(const QVector<QVX_InternalSettingBase *> &vpo)
{
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Clears first, so that the tree shows exactly the given entries, in the order given. The
    // entries come from new, and the tests do not delete them after handing them over.
    s->vClearInternalSettings();
    for (QVX_InternalSettingBase *po : vpo)
        s->vAddInternalSetting(po);
}

void QvxProgramDialogsTest::normalising_data()
{
    // One set of columns serves both kinds of entry. The limits are doubles and are converted to
    // int for integer rows; lStep is not used by the double rows. The values in each row must
    // follow the order of these columns.
    QTest::addColumn<bool>("bInteger");
    QTest::addColumn<double>("dMin");
    QTest::addColumn<double>("dMax");
    QTest::addColumn<int>("lStep");
    QTest::addColumn<double>("dTyped");
    QTest::addColumn<double>("dShown");
    // The integer rows expect clamping first, then cutting to a multiple of the step towards zero.
    // 7 becomes 7 / 4 * 4 = 4; -3 is clamped to 5 and then becomes 4, so the result may lie below
    // the minimum. Likewise 101 is clamped to 100, already a multiple of 4.
    QTest::newRow("5..100/4: 5") << true << 5.0 << 100.0 << 4 << 5.0 << 4.0;
    QTest::newRow("5..100/4: 101") << true << 5.0 << 100.0 << 4 << 101.0 << 100.0;
    QTest::newRow("5..100/4: 7") << true << 5.0 << 100.0 << 4 << 7.0 << 4.0;
    QTest::newRow("5..100/4: -3") << true << 5.0 << 100.0 << 4 << -3.0 << 4.0;
    // Shows the cutting on the negative side: -8 / 3 is -2 in integer division, which gives -6.
    // Rounding down would give -9.
    QTest::newRow("-10..10/3: -8") << true << -10.0 << 10.0 << 3 << -8.0 << -6.0;
    // A step of 0 must skip the division altogether; 77 is just limited to 50.
    QTest::newRow("step 0 only clamps") << true << 0.0 << 50.0 << 0 << 77.0 << 50.0;
    QTest::newRow("double: 10") << false << 1000.0 << 100000.0 << 0 << 10.0 << 1000.0;
    QTest::newRow("double: 200000") << false << 1000.0 << 100000.0 << 0 << 200000.0 << 100000.0;
}

// A value typed into the cell is shown and stored normalised at once;
// Cancel gives the entry back its value at opening.
void QvxProgramDialogsTest::normalising()
{
    QFETCH(bool, bInteger);
    QFETCH(double, dMin);
    QFETCH(double, dMax);
    QFETCH(int, lStep);
    QFETCH(double, dTyped);
    QFETCH(double, dShown);
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Debug mode keeps the warning box away, which warningUntilTicked() covers. The settings
    // dialog is then the one dialog that has to be answered here.
    s->m_bDebugMode = true;
    QVX_InternalSettingBase *poEntry = nullptr;
    if (bInteger) {
        auto *po = new QVX_InternalSettingInt(30001, 8);
        po->vSetMin(int(dMin));
        po->vSetMax(int(dMax));
        po->vSetStep(lStep);
        poEntry = po;
    } else {
        poEntry = new QVX_InternalSettingDouble(30002, 5000.0, dMin, dMax);
    }
    poEntry->vSetName(QStringLiteral("Value"));
    vEngineList({poEntry});
    // Reads the entry itself, not the cell, and returns both kinds as double so that one
    // comparison fits all rows. The casts are unchecked and rely on bInteger, which also chose the
    // class created above.
    const auto dCurrent = [&] {
        return bInteger ? double(static_cast<QVX_InternalSettingInt *>(poEntry)->lGetValue())
                        : static_cast<QVX_InternalSettingDouble *>(poEntry)->dGetValue();
    };
    // Read back instead of assumed to be the constructor's 8 or 5000, because minimum, maximum and
    // step were set after construction. Cancel is later measured against this value.
    const double dOpening = dCurrent();
    QVX_DlgInternalSettings oDialog(s);
    // The cell is looked up before exec(), so the rows must exist once the dialog is constructed.
    // That is why the engine list has to be filled before this point.
    QStandardItem *poCell = poValueCell(poTreeModel(&oDialog, "poEngineSettingsTree"), "Value");
    QVERIFY(poCell);
    // Writing with the edit role stands in for the end of an edit in the cell. The dialog reacts
    // to the model's change signal within this call, so the cell and the entry can be compared
    // straight away without running an event loop.
    poCell->setData(bInteger ? QVariant(int(dTyped)) : QVariant(dTyped), Qt::EditRole);
    QCOMPARE(poCell->data(Qt::DisplayRole).toDouble(), dShown);
    QCOMPARE(dCurrent(), dShown);
    // Has to exist before exec(), which blocks until the dialog closes; the answerer does its work
    // from inside that nested event loop.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgInternalSettings"), QVX_DialogAnswerer::actClickText("Cancel"));
    QCOMPARE(oDialog.exec(), int(QDialog::Rejected));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(dCurrent(), dOpening);
}

// A switch with two dependants, a text, a hidden entry: the rows, the
// dependants' editability as the switch changes, and "Default" with a
// default outside its range; an empty GUI list leaves only the headers.
void QvxProgramDialogsTest::dependantsRowsAndDefaults()
{
    QVX_Settings *s = QVX_Settings::poGetInstance();
    s->m_bDebugMode = true;
    auto *poSwitch = new QVX_InternalSettingBool(30010, true);
    poSwitch->vSetName(QStringLiteral("Switch"));
    poSwitch->vSetDescription(QStringLiteral("Turns it on"));
    auto *poWhenOn = new QVX_InternalSettingInt(30011, 3);
    poWhenOn->vSetName(QStringLiteral("WhenOn"));
    poWhenOn->vSetMax(10);
    auto *poWhenOff = new QVX_InternalSettingDouble(30012, 2.5, 0.0, 5.0);
    poWhenOff->vSetName(QStringLiteral("WhenOff"));
    // The casts give both pointers the same type. Without them the braced list of an int entry and
    // a double entry would have no common element type to deduce, and the loop would not compile.
    for (QVX_InternalSettingBase *po : {static_cast<QVX_InternalSettingBase *>(poWhenOn),
                                        static_cast<QVX_InternalSettingBase *>(poWhenOff)})
        po->vSetParent(poSwitch);
    // The flag is the switch state in which the dependant may be edited: "WhenOn" is open while
    // the switch is on, "WhenOff" while it is off. The parent set above is what places both as
    // child rows of the switch.
    poSwitch->vAddDependent(poWhenOn, true);
    poSwitch->vAddDependent(poWhenOff, false);
    auto *poText = new QVX_InternalSettingString(30013);
    poText->vSetName(QStringLiteral("Text"));
    poText->vSetDefault(QStringLiteral("plain"));
    auto *poHidden = new QVX_InternalSettingInt(30014, 1);
    poHidden->vSetName(QStringLiteral("Hidden"));
    poHidden->vSetHidden(true);
    // Its default lies above its range: "Default" stores the range's end.
    auto *poWide = new QVX_InternalSettingInt(30015, 500);
    poWide->vSetName(QStringLiteral("Wide"));
    poWide->vSetMin(0);
    poWide->vSetMax(100);
    poWide->vSetStep(10);
    // 40 fits the range and the step, so the 100 expected at the end can come neither from this
    // value nor from leaving the entry alone. It is the default 500 limited to 100, which a step
    // of 10 leaves unchanged.
    poWide->vSetValue(40);
    // A choice among named values, edited by the names.
    auto *poChoice = new QVX_InternalSettingList(30016);
    poChoice->vSetName(QStringLiteral("Choice"));
    poChoice->vAddChoice(7, QStringLiteral("Seven"));
    poChoice->vAddChoice(9, QStringLiteral("Nine"));
    poChoice->vSetValue(7);
    poChoice->vSetDefault(7);
    // Seven entries go in, yet four top rows are expected: the two dependants move below "Switch"
    // and the hidden one gets no row.
    vEngineList({poSwitch, poWhenOn, poWhenOff, poText, poHidden, poWide, poChoice});
    // The getter hands out a const reference, hence the cast to empty the list. Deleting and
    // clearing belong together: the dialog built next goes through this list and would otherwise
    // meet pointers to deleted entries.
    qDeleteAll(s->voGetGUIInternalSettings());
    const_cast<QVector<QVX_InternalSettingBase *> &>(s->voGetGUIInternalSettings()).clear();

    QVX_DlgInternalSettings oDialog(s);
    QStandardItemModel *poEngine = poTreeModel(&oDialog, "poEngineSettingsTree");
    QStandardItemModel *poGUI = poTreeModel(&oDialog, "poGUISettingsTree");
    QVERIFY(poEngine && poGUI);
    QCOMPARE(lsTopRows(poEngine), QStringList({"Switch", "Text", "Wide", "Choice"}));
    QCOMPARE(poGUI->rowCount(), 0);
    QCOMPARE(poGUI->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Setting"));
    QCOMPARE(poGUI->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QStandardItem *poSwitchCell = poValueCell(poEngine, "Switch");
    QCOMPARE(poEngine->item(0, 0)->toolTip(), QStringLiteral("Turns it on"));
    QCOMPARE(poEngine->item(0, 0)->child(0, 0)->text(), QStringLiteral("WhenOn"));
    QCOMPARE(poEngine->item(0, 0)->child(1, 0)->text(), QStringLiteral("WhenOff"));
    QVERIFY(bEditable(poValueCell(poEngine, "Switch", 0)));
    QVERIFY(!bEditable(poValueCell(poEngine, "Switch", 1)));
    // Turning the switch off must do two things within this call: store the new value in the entry
    // and swap which of the two child cells is editable.
    poSwitchCell->setData(false, Qt::EditRole);
    QVERIFY(!poSwitch->bGetValue());
    QVERIFY(!bEditable(poValueCell(poEngine, "Switch", 0)));
    QVERIFY(bEditable(poValueCell(poEngine, "Switch", 1)));
    poValueCell(poEngine, "Text")->setData(QStringLiteral("typed"), Qt::EditRole);
    QCOMPARE(poText->sGetValue(), QStringLiteral("typed"));
    QStandardItem *poChoiceCell = poValueCell(poEngine, "Choice");
    QCOMPARE(poChoiceCell->text(), QStringLiteral("Seven"));
    auto *poTree = oDialog.findChild<QTreeView *>("poEngineSettingsTree");
    // The editor is made through the delegate directly, without the view starting an edit, so the
    // test owns it. Being declared after oDialog, it is destroyed before the dialog and thus
    // before the viewport that is its parent.
    std::unique_ptr<QWidget> poEditor(
        poTree->itemDelegate()->createEditor(poTree->viewport(), QStyleOptionViewItem(), poChoiceCell->index()));
    auto *poCombo = qobject_cast<QComboBox *>(poEditor.get());
    QVERIFY(poCombo);
    QCOMPARE(poCombo->count(), 2);
    poCombo->setCurrentText(QStringLiteral("Nine"));
    // The delegate carries the chosen name into the cell, and the entry ends up with the number
    // behind it: "Nine" is stored as 9.
    poTree->itemDelegate()->setModelData(poCombo, poEngine, poChoiceCell->index());
    QCOMPARE(poChoice->dwGetValue(), 9u);
    // A text that names no choice keeps the value.
    poChoiceCell->setData(QStringLiteral("Eight"), Qt::EditRole);
    QCOMPARE(poChoice->dwGetValue(), 9u);
    // The rejected text does not stay visible either; the cell goes back to the name of the stored
    // choice.
    QCOMPARE(poChoiceCell->text(), QStringLiteral("Nine"));

    // By now the switch is off, the text is "typed", "Wide" is 40 and the choice is 9, so
    // "Default" has something to change in each of them. It must be clicked before "Ok", and the
    // && stops if its button cannot be clicked.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgInternalSettings"), [](QWidget *po) {
        return QVX_DialogAnswerer::bClickText(po, "Default") && QVX_DialogAnswerer::bClickText(po, "Ok");
    });
    QCOMPARE(oDialog.exec(), int(QDialog::Accepted));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(poSwitch->bGetValue());
    QCOMPARE(poText->sGetValue(), QStringLiteral("plain"));
    QCOMPARE(poWide->lGetValue(), 100);
    QCOMPARE(poChoice->dwGetValue(), 7u);
    // The dialog lives on the stack and is merely hidden after exec(), so its model can still be
    // read here and must show the same 100 that was stored.
    QCOMPARE(poValueCell(poEngine, "Wide")->data(Qt::DisplayRole).toInt(), 100);
    // The switch back on: its dependants' editability follows at once.
    QVERIFY(bEditable(poValueCell(poEngine, "Switch", 0)));
    QVERIFY(!bEditable(poValueCell(poEngine, "Switch", 1)));
}

// On the main window over the demo digitizer, through the Settings menu:
// the GUI rows; Ok writes the engine's entries (read back from the engine)
// and caches the GUI flags; Default stores the defaults; Cancel restores.
void QvxProgramDialogsTest::realListsOkDefaultCancel()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_Settings *s = QVX_Settings::poGetInstance();
    s->m_bDebugMode = true;
    QAction *poAction = m_poWindow->poActSetInternalSettings;
    QVERIFY(poAction && poAction->isEnabled());
    // The cast gives null both for an id that is not in the list and for an entry of another type,
    // so the check below covers both.
    auto *poFactor = dynamic_cast<QVX_InternalSettingInt *>(s->poGetInternalSetting(QVX_Settings::kIdInterpolationFactor));
    QVERIFY(poFactor);
    QVERIFY(poFactor->lGetMax() > poFactor->lGetMin());
    // Takes the maximum, or the minimum if the maximum is already set, so the edit is a real
    // change whatever the current value is. The ends must also survive normalising unchanged,
    // because the cell is later expected to show exactly lNew.
    const int32_t lNew = poFactor->lGetValue() == poFactor->lGetMax() ? poFactor->lGetMin() : poFactor->lGetMax();
    QStringList lsGUI, lsTips;
    int lShown = -1;
    {
        // The rows are only collected here and compared after the dialog has closed: QCOMPARE and
        // QVERIFY return without a value and cannot stand in a lambda that returns bool. The
        // enclosing block ends this answerer before the next one is set up.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgInternalSettings"), [&](QWidget *po) {
            QStandardItemModel *poGUI = poTreeModel(po, "poGUISettingsTree");
            QStandardItemModel *poEngine = poTreeModel(po, "poEngineSettingsTree");
            if (!poGUI || !poEngine)
                return false;
            lsGUI = lsTopRows(poGUI);
            for (int j = 0; j < poGUI->rowCount(); ++j)
                lsTips << poGUI->item(j, 0)->toolTip();
            poValueCell(poGUI, "UnlimitedZoom")->setData(false, Qt::EditRole);
            // The factor's row, found by its id.
            for (int j = 0; j < poEngine->rowCount(); ++j)
                if (poEngine->item(j, 1)->data(Qt::UserRole).toInt() == QVX_Settings::kIdInterpolationFactor) {
                    poEngine->item(j, 1)->setData(lNew, Qt::EditRole);
                    lShown = poEngine->item(j, 1)->data(Qt::DisplayRole).toInt();
                }
            return QVX_DialogAnswerer::bClickText(po, "Ok");
        });
        poAction->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(lsGUI, QStringList({"DisplayRawData", "DisplayCustomUnitRawData", "UnlimitedZoom",
                                 "BarChartModeSamplingRate"}));
    // value() gives an empty string if there are fewer than four rows, so a short list fails the
    // comparison and does not run past the end.
    QCOMPARE(lsTips.value(3), QStringLiteral("Sampling rate for Channel Input Preview mode [Hz]"));
    QCOMPARE(lShown, lNew);
    QCOMPARE(poFactor->lGetValue(), lNew);
    QCOMPARE(s->lGetInterpolationFactor(), lNew);
    QVERIFY(!s->bUnlimitedZoom());
    QVX_InterfaceRead *poReader = m_poWindow->poGetControl()->poGetInterface()->poGetReader();
    // A separate entry object is filled by the engine's reader. Comparing it shows that Ok reached
    // the engine, which the entry in the settings list could not prove, as the edit changed that
    // one directly.
    QVX_InternalSettingInt oRead(QVX_Settings::kIdInterpolationFactor);
    QCOMPARE(poReader->dwReadEngineSetting(&oRead), 0u);
    QCOMPARE(oRead.lGetValue(), lNew);

    // Changed and cancelled: the entries and the engine keep their values.
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgInternalSettings"), [&](QWidget *po) {
            poValueCell(poTreeModel(po, "poGUISettingsTree"), "UnlimitedZoom")->setData(true, Qt::EditRole);
            QStandardItemModel *poEngine = poTreeModel(po, "poEngineSettingsTree");
            // Moves the factor to the other end of its range: the maximum if lNew is the minimum,
            // otherwise the minimum. Cancel therefore has a real change to undo.
            for (int j = 0; j < poEngine->rowCount(); ++j)
                if (poEngine->item(j, 1)->data(Qt::UserRole).toInt() == QVX_Settings::kIdInterpolationFactor)
                    poEngine->item(j, 1)->setData(poFactor->lGetMin() == lNew ? poFactor->lGetMax()
                                                                               : poFactor->lGetMin(),
                                                  Qt::EditRole);
            return QVX_DialogAnswerer::bClickText(po, "Cancel");
        });
        poAction->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(poFactor->lGetValue(), lNew);
    auto *poZoom = static_cast<QVX_InternalSettingBool *>(s->poGetGUIInternalSetting(1001));
    // Still false from the first run's Ok, although the cancelled run had set the cell to true.
    QVERIFY(!poZoom->bGetValue());
    QCOMPARE(poReader->dwReadEngineSetting(&oRead), 0u);
    QCOMPARE(oRead.lGetValue(), lNew);

    // Default and Ok: every entry at its default again.
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgInternalSettings"), [](QWidget *po) {
            return QVX_DialogAnswerer::bClickText(po, "Default") && QVX_DialogAnswerer::bClickText(po, "Ok");
        });
        poAction->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Both places are checked: the entry itself and the cached flag that the rest of the program
    // asks through bUnlimitedZoom().
    QVERIFY(poZoom->bGetValue());
    QVERIFY(s->bUnlimitedZoom());
    // The stored value is compared with the normalised default, not the raw one, because a default
    // may lie outside the range or between two steps, as "Wide" does in
    // dependantsRowsAndDefaults().
    QCOMPARE(poFactor->lGetValue(), QVX_DlgInternalSettings::lNormalised(poFactor->lGetMin(), poFactor->lGetMax(),
                                                                          poFactor->lGetStep(),
                                                                          poFactor->lGetDefault()));
}

// The warning at every opening until its box is ticked, never in debug
// mode; the choice is kept nowhere but in the running program.
void QvxProgramDialogsTest::warningUntilTicked()
{
    QVX_Settings *s = QVX_Settings::poGetInstance();
    // Opens and cancels the dialog once. True means that the warning came up and the dialog was
    // answered. *psText is written only if the warning appeared, so otherwise it keeps the text of
    // an earlier call.
    const auto bOpen = [](bool bTick, QString *psText) {
        bool bWarned = false;
        // Both answerers have to be alive together, since the warning and the dialog itself appear
        // during the same opening. The box is ticked before Ok, as the choice is taken over when
        // the warning closes.
        QVX_DialogAnswerer oWarning(QStringLiteral("QMessageBox"), [&](QWidget *po) {
            bWarned = true;
            *psText = po->windowTitle() + "|" + static_cast<QMessageBox *>(po)->text();
            if (auto *poBox = po->findChild<QCheckBox *>())
                poBox->setChecked(bTick);
            return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        }, 2000);
        QVX_DialogAnswerer oDialog(QStringLiteral("QVX_DlgInternalSettings"),
                                   QVX_DialogAnswerer::actClickText("Cancel"));
        QVX_DlgInternalSettings oShown(QVX_Settings::poGetInstance());
        oShown.exec();
        return bWarned && oDialog.bAnswered();
    };
    QString sText;
    s->m_bDebugMode = true;
    // The order of these calls matters. Debug mode shows no warning but does not count as a tick,
    // so the next call still warns. The call that ticks the box warns as well, and the one after
    // it is the first to stay silent.
    QVERIFY(!bOpen(false, &sText));
    s->m_bDebugMode = false;
    QVERIFY(bOpen(false, &sText));
    QCOMPARE(sText, QStringLiteral("Warning|Changing these settings might affect performance and stability of the "
                                   "program."));
    QVERIFY(bOpen(true, &sText));
    QVERIFY(!bOpen(false, &sText));
    QSettings oProgram(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    // Searches the names of the stored keys, not their values, in any letter case. QSettings
    // objects with the same names share their data within a process, so values not yet written to
    // disk are seen too.
    for (const QString &sKey : oProgram.allKeys())
        QVERIFY2(!sKey.contains(QLatin1String("Internal"), Qt::CaseInsensitive), qPrintable(sKey));
}

// Versions before a card is read and on the demo cards, the clipboard text
// (twice the same), the two links and the road through the Help menu.
void QvxProgramDialogsTest::infoVersionsClipboardAndLinks()
{
    {
        // Built without a main window, so no card has been read. The block ends this dialog before
        // the settings instance is deleted below.
        QVX_DlgQuvex6Info oBefore;
        QCOMPARE(oBefore.findChild<QLineEdit *>("poLineEditDrvKernel")->text(), QStringLiteral("No Hardware"));
        QCOMPARE(oBefore.findChild<QLineEdit *>("poLineEditDrvLib")->text(), QStringLiteral("No Hardware"));
    }
    // The window has to start from a new settings instance, not the one used before. The pointer s
    // is therefore fetched only after the window has been opened.
    QVX_Settings::vDeleteInstance();
    m_poWindow = poOpenDisplayTestWindow();
    QVX_Settings *s = QVX_Settings::poGetInstance();
    QVERIFY(m_poWindow->poActInfo->isEnabled());
    UrlSink oSink;
    // Sends https links to the sink, so no browser starts during the test. It has to be in place
    // before the web label is clicked.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &oSink, "slOpen");
    QString sTitle, sFirst, sSecond;
    QStringList lsLines;
    int lSupport = -1;
    QString sLicenceTab, sLicence;
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgQuvex6Info"), [&](QWidget *po) {
        sTitle = po->windowTitle();
        for (const char *psz : {"poLineEditQuvex6", "poLineEditQuvex6Eng", "poLineEditDrvKernel", "poLineEditDrvLib"})
            lsLines << po->findChild<QLineEdit *>(QLatin1String(psz))->text();
        auto *poCopy = po->findChild<QPushButton *>("poButtonCopyToClipboard");
        // Copying twice shows that the text is built anew each time: if it were appended to a kept
        // string, the second copy would be longer than the first.
        QTest::mouseClick(poCopy, Qt::LeftButton);
        sFirst = QApplication::clipboard()->text();
        QTest::mouseClick(poCopy, Qt::LeftButton);
        sSecond = QApplication::clipboard()->text();
        // The string form of the signal is resolved at run time, so it works on the plain QWidget
        // pointer. The spy must exist before the clicks, and the web link must leave its count at
        // 0.
        QSignalSpy oSupport(po, SIGNAL(sigCreateSupportEmail()));
        vClickLink(po->findChild<QLabel *>("poLabelLinkWeb"));
        if (oSupport.count() != 0)
            return false;
        vClickLink(po->findChild<QLabel *>("poLabelLinkSupport"));
        lSupport = oSupport.count();
        auto *poLibs = po->findChild<QTabWidget *>("poTabWidgetLibs");
        sLicenceTab = poLibs->tabText(0);
        sLicence = po->findChild<QLabel *>("poLabelLicensePocketFFT")->text();
        return QVX_DialogAnswerer::bClickText(po, "Close");
    });
    m_poWindow->poActInfo->trigger();
    // Done before the first check, because a failing check returns at once and would leave the
    // handler pointing at oSink, which dies with this function.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sTitle, QStringLiteral("Quvex6 Info"));
    // The program version is written out here and again in sExpected below; both have to follow
    // when the version changes. The engine and driver library lines are taken from the settings
    // instead.
    QCOMPARE(lsLines.value(0), QStringLiteral("6.5.15 build 24441"));
    QCOMPARE(lsLines.value(1), s->sGetEngineVersion());
    QVERIFY(!lsLines.value(1).isEmpty());
    QCOMPARE(lsLines.value(2), QStringLiteral("Demo Card"));
    QCOMPARE(lsLines.value(3), s->sGetDriverLibVersion());
    QVERIFY(lsLines.value(3) != QStringLiteral("No Hardware"));
    // The spaces before the colons and the final line break belong to the compared text.
    const QString sExpected = "Quvex6 Version        : 6.5.15 build 24441\n"
                              "Quvex6 Engine Version : " + lsLines.value(1) + "\n"
                              "Driver Kernel Version  : Demo Card\n"
                              "Driver Library Version : " + lsLines.value(3) + "\n";
    QCOMPARE(sFirst, sExpected);
    QCOMPARE(sSecond, sExpected);
    // Exactly one address: the support link must raise its signal and not open another https page.
    QCOMPARE(oSink.loOpened, QList<QUrl>({QUrl(QStringLiteral("https://www.halvaro.com"))}));
    QCOMPARE(lSupport, 1);
    // The licence of the FFT library the program links, as its package has it.
    QCOMPARE(sLicenceTab, QStringLiteral("FFTW"));
    QVERIFY2(sLicence.contains(QLatin1String("FFTW")), qPrintable(sLicence.left(200)));
    // The label's object name speaks of PocketFFT, but its text must not.
    QVERIFY(!sLicence.contains(QLatin1String("pocketfft"), Qt::CaseInsensitive));
}

// The window's tool bars handed in: one tab each in call order, titled as
// the bar; a drop-down button's commands are items of their own; a bar
// without configurable commands has an empty list.
void QvxProgramDialogsTest::toolBarSetupTabs()
{
    m_poWindow = poOpenDisplayTestWindow();
    const QList<QVX_ToolBar *> lpoBars = m_poWindow->lpoGetSetupToolBars();
    QVERIFY(lpoBars.size() >= 7);
    // Bar, action and dialog live on the stack and go in reverse order: the dialog first, then the
    // action, which takes itself out of its parent, then the bar. Moving the declarations would
    // let the bar delete an action it does not own.
    QVX_ToolBar oPlain(QStringLiteral("Plain Toolbar"), QString());
    QVX_Action oFixed(QIcon(), QStringLiteral("Fixed"), &oPlain);
    oPlain.aItems.append(&oFixed);
    QVX_DlgSetupToolbars oDialog(m_poWindow.get());
    for (QVX_ToolBar *po : lpoBars)
        oDialog.vAddToolBar(po);
    oDialog.vAddToolBar(&oPlain);
    auto *poTabs = oDialog.findChild<QTabWidget *>("poTabWidget");
    QCOMPARE(poTabs->count(), lpoBars.size() + 1);
    QStringList lsAnalog;
    for (int i = 0; i < poTabs->count(); ++i) {
        const QString sTitle = i < lpoBars.size() ? lpoBars.at(i)->windowTitle() : QStringLiteral("Plain Toolbar");
        QCOMPARE(poTabs->tabText(i), sTitle);
        auto *poList = poTabs->widget(i)->findChild<QListWidget *>();
        QVERIFY(poList);
        if (sTitle == QStringLiteral("Plain Toolbar"))
            QCOMPARE(poList->count(), 0);
        // If no tab has this title, lsAnalog stays empty and the three checks after the loop fail.
        // The line and points modes are the commands behind a drop-down button, while "Stop" is a
        // button of its own.
        if (sTitle == QStringLiteral("Analog Display Toolbar"))
            for (int k = 0; k < poList->count(); ++k)
                lsAnalog << poList->item(k)->text();
    }
    QVERIFY(lsAnalog.contains(m_poWindow->poActADispSampleDrawModeLine->text()));
    QVERIFY(lsAnalog.contains(m_poWindow->poActADispSampleDrawModePoints->text()));
    QVERIFY(lsAnalog.contains(m_poWindow->poActADispStop->text()));
}

// Unchecking "Stop" of the analog display tool bar and closing removes its
// button at once; checking it again brings it back at its place; Escape
// lays the bars out too. The next settings store writes the flag.
void QvxProgramDialogsTest::toolBarSetupClicksAndEnds()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_Settings::poGetInstance()->vSetUserSettingsFile(m_sDir + "/toolbars.qvxusr");
    auto *poBar = m_poWindow->findChild<QVX_ToolBar *>("ADisplayToolBar");
    QVX_Action *poStop = m_poWindow->poActADispStop;
    QVERIFY(poBar && poStop && poStop->bShowInToolBar);
    // The position is kept so that the second run can show the button back in its old place and
    // not merely appended at the end.
    const int lAt = poBar->actions().indexOf(poStop);
    QVERIFY(lAt >= 0);
    const auto vRun = [&](bool bChecked, bool bEscape) {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgSetupToolbars"), [&](QWidget *po) {
            auto *poTabs = po->findChild<QTabWidget *>("poTabWidget");
            if (!poTabs || poTabs->count() != 1)
                return false;
            auto *poList = poTabs->widget(0)->findChild<QListWidget *>();
            for (int k = 0; poList && k < poList->count(); ++k) {
                QListWidgetItem *poItem = poList->item(k);
                if (poItem->text() != poStop->text())
                    continue;
                // Setting the state from code does not emit itemClicked, so the signal is sent by
                // hand. The state has to change first, as with a real click, because a handler of
                // the signal would read it from the item.
                poItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
                Q_EMIT poList->itemClicked(poItem);
            }
            if (bEscape) {
                QTest::keyClick(po, Qt::Key_Escape);
                return true;
            }
            return QVX_DialogAnswerer::bClickText(po, "Close");
        });
        // The single tool bar's setup, as its right click asks for it.
        Q_EMIT poBar->sigSetupToolbar(poBar);
        // The signal is handled directly and the dialog runs modally inside it, so the answer is
        // already known here.
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    };
    // Three runs build on each other: hide and close, show and close, hide and Escape. The last
    // one leaves "Stop" hidden, which is the state the stored file must contain.
    vRun(false, false);
    QVERIFY(!poStop->bShowInToolBar);
    QVERIFY(!poBar->actions().contains(poStop));
    vRun(true, false);
    QCOMPARE(poBar->actions().indexOf(poStop), lAt);
    vRun(false, true);
    QVERIFY(!poBar->actions().contains(poStop));
    m_poWindow->slStoreQVXUserSettings(m_sDir + "/toolbars.qvxusr");
    QSettings oFile(m_sDir + "/toolbars.qvxusr", QSettings::IniFormat);
    // The ini format gives the flag back as text, hence the comparison with "false" as a string.
    QCOMPARE(oFile.value("AnalogDisplayToolbar/Stop").toString(), QStringLiteral("false"));
}

// The tabs the window's own roads open: "Setup toolbars..." offers every
// configurable bar (control first) while cards are present and the seven
// that still do something without cards; a right click on a bar offers that
// bar alone. The file selection bar is never offered, not even by its own
// right click.
void QvxProgramDialogsTest::toolBarSetupTabCounts_data()
{
    QTest::addColumn<bool>("bCards");
    QTest::addColumn<QString>("sRightClicked");
    QTest::addColumn<QStringList>("lsTabs");
    const QStringList lsAll({"Control Toolbar", "File Toolbar", "Windows Toolbar", "Analog Display Toolbar",
                             "Digital Display Toolbar", "FFT Display Toolbar", "Histogram Display Toolbar",
                             "Spread Display Toolbar", "X-Y Display Toolbar"});
    QTest::newRow("menu, cards") << true << QString() << lsAll;
    // mid(2) drops the control and file bars from the nine, which leaves the seven expected
    // without cards.
    QTest::newRow("menu, no cards") << false << QString() << QStringList(lsAll.mid(2));
    // The second column is the bar's object name, used to find it; the third holds the window
    // titles that the tabs show. Rows without an object name go through the menu.
    QTest::newRow("right click, control") << true << QString("ControlToolBar") << QStringList({"Control Toolbar"});
    QTest::newRow("right click, file") << true << QString("FileToolBar") << QStringList({"File Toolbar"});
    QTest::newRow("right click, windows") << true << QString("WinToolBar") << QStringList({"Windows Toolbar"});
    QTest::newRow("right click, analog") << true << QString("ADisplayToolBar") << QStringList({"Analog Display Toolbar"});
    QTest::newRow("right click, XY") << true << QString("XYDisplayToolBar") << QStringList({"X-Y Display Toolbar"});
    QTest::newRow("right click, windows, no cards")
        << false << QString("WinToolBar") << QStringList({"Windows Toolbar"});
    // An empty list of tabs means that no dialog may open at all.
    QTest::newRow("right click, file selection") << true << QString("FileSelectToolBar") << QStringList();
}

void QvxProgramDialogsTest::toolBarSetupTabCounts()
{
    QFETCH(bool, bCards);
    QFETCH(QString, sRightClicked);
    QFETCH(QStringList, lsTabs);
    // A machine without the card driver library: no card is found and the
    // program starts as a viewer.
    if (!bCards)
        qputenv("QVX_KRVM_LIBRARY", "none");
    // Set up in all rows, so the variable is gone again on each way out, including a failed check,
    // and cannot turn a later row into a viewer. The variable must be set before the window opens,
    // since the cards are looked for then.
    const auto vRestore = qScopeGuard([]() { qunsetenv("QVX_KRVM_LIBRARY"); });
    m_poWindow = poOpenDisplayTestWindow(bCards ? 100000 : 0);
    // Checks that the row really got its surroundings before the tabs are judged: cards and viewer
    // mode must exclude each other.
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetDeviceCount() > 0, bCards);
    QCOMPARE(QVX_Settings::poGetInstance()->bIsViewer(), !bCards);

    QStringList lsShown;
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgSetupToolbars"), [&](QWidget *po) {
        auto *poTabs = po->findChild<QTabWidget *>("poTabWidget");
        for (int i = 0; poTabs && i < poTabs->count(); ++i)
            lsShown << poTabs->tabText(i);
        return poTabs && QVX_DialogAnswerer::bClickText(po, "Close");
    });
    if (sRightClicked.isEmpty()) {
        QVERIFY(m_poWindow->poActSetupToolbars->isEnabled());
        m_poWindow->poActSetupToolbars->trigger();
    } else {
        // Searched as a plain QToolBar, so a bar that is not a QVX_ToolBar is found as well.
        auto *poBar = m_poWindow->findChild<QToolBar *>(sRightClicked);
        QVERIFY(poBar);
        poBar->show();
        const QPoint oAt(poBar->width() / 2, poBar->height() / 2);
        // The context menu event is sent directly, with the same point in the bar's and in screen
        // coordinates. sendEvent() delivers it at once and does not take ownership, so the event
        // can live on the stack.
        QContextMenuEvent oClick(QContextMenuEvent::Mouse, oAt, poBar->mapToGlobal(oAt));
        QApplication::sendEvent(poBar, &oClick);
    }
    // The dialog runs modally inside the command or the click: when either
    // has returned, whatever opened has been answered.
    if (lsTabs.isEmpty()) {
        // With nothing opened, the answerer has had nothing to answer. The early return keeps the
        // row away from the bAnswered() check below, which would fail.
        QVERIFY(lsShown.isEmpty());
        return;
    }
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lsShown, lsTabs);
}

// Creates the QApplication and runs the test class. The moc file is included afterwards because
// UrlSink and the test class declare Q_OBJECT in a source file, not in a header.
QTEST_MAIN(QvxProgramDialogsTest)
#include "qvxprogramdialogs_test.moc"
