// SPDX-License-Identifier: GPL-3.0-or-later
// Info forms: the four field widgets (shown value, validity, label,
// italics), the form's build and spacer rule, values written while typing,
// editing and deleting definitions by clicks, the "Insert Project Infos"
// dialog, the report-template name, and field definitions from a hostile
// project file.
#include "project/projectinfocombobox.h"
#include "project/projectinfoelement.h"
#include "project/projectinfofield.h"
#include "project/projectinfolineedit.h"
#include "project/projectinfospinbox.h"
#include "project/projectinfotextedit.h"
#include "project/dialogs/qvx_dlgdefineprojectfield.h"
#include "project/dialogs/qvx_dlgprojectinfoquerydialog.h"
#include "project/qvx_projectinfowidget.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// vSetLabelText also sets the key, which keeps the label's letters and digits: "Sample No." gives
// "SampleNo". The form uses the key as the widget's object name, so the tests find widgets by it.
ProjectInfoField oField(int32_t lType, const QString& sLabel, bool bMandatory = false)
{
    ProjectInfoField o;
    o.lTypeId = lType;
    o.bMandatory = bMandatory;
    o.vSetLabelText(sLabel);
    return o;
}

// The form's last layout item is the spacer.
bool bEndsWithSpacer(const QVX_ProjectInfoWidget& oForm)
{
    // A form that was never given fields has no layout at all, and an empty layout has no last
    // item to ask. spacerItem() is null for items that hold a widget or a nested layout.
    QLayout* poLayout = oForm.layout();
    if (!poLayout || poLayout->count() == 0)
        return false;
    return poLayout->itemAt(poLayout->count() - 1)->spacerItem() != nullptr;
}

// isVisibleTo tells whether a button would show if the form did, so this also works on forms that
// were never shown. The tests take the first and last button found as those of the first and last
// field.
QList<QPushButton*> lsButtons(const QWidget& oForm, const QString& sText)
{
    QList<QPushButton*> lsFound;
    for (QPushButton* po : oForm.findChildren<QPushButton*>()) {
        if (po->text() == sText && po->isVisibleTo(const_cast<QWidget*>(&oForm)))
            lsFound << po;
    }
    return lsFound;
}

// Expected behind the label of a mandatory field for as long as the field is not valid. It
// disappears once there is a value.
const QString sRedStar = QStringLiteral("<span style=\"color:red;\">*</span>");
}  // namespace

// Builds small field lists in memory, hands them to a form by pointer and compares the widgets
// with the fields in both directions. The usual order is fill the fields, vSetFields, vBuildForm,
// then find a widget by its key. The form writes into the caller's vector, so each test declares
// the vector before the form and it outlives it. Rebuilds asked for by a button happen later in
// the event loop, which is why some checks wait and others first flush deferred deletions.
class QvxProjectInfoFormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void fieldWidgets_data();
    void fieldWidgets();
    void numberFieldRange_data();
    void numberFieldRange();
    void typingAndSetText();
    void defaultTextSelectedOnClick();
    void formBuild_data();
    void formBuild();
    void valuesFollowTheForm();
    void deleteAndEditByClicks();
    void editAndDeleteOutsideTheForm();
    void queryDialog();
    void reportName();
    void hostileDefinitions();
    void screenshotQueryDialog();
};

void QvxProjectInfoFormsTest::cleanup()
{
    // Qt Test calls this after each test function and each data row. A failed check returns early
    // and can leave a window open, which would disturb the next test.
    for (QWidget* po : QApplication::topLevelWidgets()) {
        if (po->isVisible())
            po->close();
    }
}

void QvxProjectInfoFormsTest::fieldWidgets_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<bool>("bMandatory");
    QTest::addColumn<QString>("sValue");
    QTest::addColumn<QString>("sDefault");
    QTest::addColumn<QString>("sItems");
    QTest::addColumn<QString>("sRange");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bValid");
    QTest::addColumn<bool>("bItalic");

    const int L = ProjectInfoField::kTextLine, A = ProjectInfoField::kTextArea, S = ProjectInfoField::kSpinBox,
              C = ProjectInfoField::kComboBox;
    QTest::newRow("line default") << L << false << "" << "Def" << "" << "" << "Def" << true << true;
    QTest::newRow("line value over default") << L << false << "V" << "Def" << "" << "" << "V" << true << false;
    // A stored value that equals the default counts as the default and is shown in italics, while
    // "V" over the same default is upright.
    QTest::newRow("line value equal default") << L << false << "Def" << "Def" << "" << "" << "Def" << true << true;
    QTest::newRow("line mandatory empty") << L << true << "" << "" << "" << "" << "" << false << false;
    QTest::newRow("line mandatory default") << L << true << "" << "Def" << "" << "" << "Def" << true << true;
    QTest::newRow("line optional empty") << L << false << "" << "" << "" << "" << "" << true << false;
    QTest::newRow("area mandatory empty") << A << true << "" << "" << "" << "" << "" << false << false;
    QTest::newRow("area lines") << A << true << "a\nb" << "" << "" << "" << "a\nb" << true << false;
    QTest::newRow("area markup stays text")
        << A << false << "<b>x</b><img src=\"/etc/x.png\">" << "" << "" << ""
        << "<b>x</b><img src=\"/etc/x.png\">" << true << false;
    QTest::newRow("area default") << A << false << "" << "one\ntwo" << "" << "" << "one\ntwo" << true << true;
    // The four parts are minimum, maximum, step and default, so "0;10;2;5" shows 5. The next row's
    // 7 is kept although steps of 2 from 0 never reach it.
    QTest::newRow("spin default") << S << true << "" << "" << "" << "0;10;2;5" << "5" << true << true;
    QTest::newRow("spin value") << S << true << "7" << "" << "" << "0;10;2;5" << "7" << true << false;
    // With three parts the range is not used at all, and the default becomes 0.
    QTest::newRow("spin three parts") << S << true << "" << "" << "" << "0;10;2" << "0" << true << true;
    // For a list, sRange names the entry to preselect. Only a mandatory list gets the extra " ---
    // " entry in front, and while that one is selected the field is not valid.
    QTest::newRow("combo mandatory none") << C << true << "" << "" << "a;b" << "" << " --- " << false << false;
    QTest::newRow("combo mandatory range") << C << true << "" << "" << "a;b" << "b" << "b" << true << false;
    QTest::newRow("combo mandatory value") << C << true << "a" << "" << "a;b" << "b" << "a" << true << false;
    // " --- " read back from a stored value still means that nothing was chosen, so it does not
    // satisfy a mandatory field.
    QTest::newRow("combo value stored as none") << C << true << " --- " << "" << "a;b" << "" << " --- " << false
                                                << false;
    // A stored value missing from the list selects the first entry, "a". The preselection "b"
    // applies only when there is no stored value.
    QTest::newRow("combo value unknown") << C << false << "zz" << "" << "a;b" << "b" << "a" << true << false;
    // Splitting an empty text gives one empty entry, not none, so this list has a count of 1.
    QTest::newRow("combo empty items") << C << false << "" << "" << "" << "" << "" << true << false;
    // A comparison that ignored case would stop at "B", one entry too early.
    QTest::newRow("combo case sensitive") << C << false << "" << "" << "a;B;b" << "b" << "b" << true << false;
}

// Shown value, validity, label form and italics of each kind, and the value
// text a form reads back.
void QvxProjectInfoFormsTest::fieldWidgets()
{
    QFETCH(int, lType);
    QFETCH(bool, bMandatory);
    QFETCH(QString, sValue);
    QFETCH(QString, sDefault);
    QFETCH(QString, sItems);
    QFETCH(QString, sRange);
    QFETCH(QString, sText);
    QFETCH(bool, bValid);
    QFETCH(bool, bItalic);

    QVector<ProjectInfoField> oFields{oField(lType, "Sample No.", bMandatory)};
    // The values must be in the field before vBuildForm, which creates the widgets from them.
    oFields[0].sValue = sValue;
    oFields[0].sDefaultText = sDefault;
    oFields[0].sItems = sItems;
    oFields[0].sRange = sRange;
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    // The spy is connected ahead of the build because the build itself reports the form's
    // validity.
    QSignalSpy oValid(&oForm, &QVX_ProjectInfoWidget::sigValidInfo);
    oForm.vBuildForm(false);

    QCOMPARE(oForm.oGetElements().size(), 1);
    ProjectInfoElement* poElement = oForm.oGetElements().at(0);
    QCOMPARE(poElement->sGetText(), sText);
    QCOMPARE(poElement->bIsValid(), bValid);
    QCOMPARE(oForm.bIsValid(), bValid);
    QVERIFY(!oValid.isEmpty());
    QCOMPARE(oValid.last().at(0).toBool(), bValid);
    QCOMPARE(poElement->poGetLabel()->text(), bValid ? QStringLiteral("Sample No.") : "Sample No." + sRedStar);
    QWidget* poWidget = oForm.findChild<QWidget*>("SampleNo");
    QVERIFY(poWidget);
    // A spin box marks its default through a style sheet, the other kinds through the widget's
    // font, so the italics are checked in two ways.
    if (lType == ProjectInfoField::kSpinBox) {
        QCOMPARE(poWidget->styleSheet(), bItalic ? QStringLiteral("QSpinBox { font-style: italic }")
                                                 : QStringLiteral("QSpinBox { font-style: normal }"));
    } else {
        QCOMPARE(poElement->bIsDefaultShown(), bItalic);
        QCOMPARE(poWidget->font().italic(), bItalic);
    }
    if (lType == ProjectInfoField::kComboBox) {
        auto* poCombo = static_cast<ProjectInfoComboBox*>(poElement);
        // "a;b" splits into 2 entries and a mandatory field adds " --- ", which makes 3.
        const int lEntries = sItems.split(';').size() + (bMandatory ? 1 : 0);
        QCOMPARE(poCombo->count(), lEntries);
        if (bMandatory)
            QCOMPARE(poCombo->itemText(0), QStringLiteral(" --- "));
    }
}

void QvxProjectInfoFormsTest::numberFieldRange_data()
{
    QTest::addColumn<QString>("sRange");
    QTest::addColumn<QString>("sValue");
    QTest::addColumn<int>("lMin");
    QTest::addColumn<int>("lMax");
    QTest::addColumn<int>("lStep");
    QTest::addColumn<int>("lDefault");
    QTest::addColumn<int>("lShown");
    QTest::newRow("four parts") << "0;10;2;5" << "" << 0 << 10 << 2 << 5 << 5;
    // Anything but four parts falls back as a whole: 0 to 999999999, step 1, default 0. The
    // readable 10 and 2 are not used.
    QTest::newRow("three parts") << "0;10;2" << "" << 0 << 999999999 << 1 << 0 << 0;
    QTest::newRow("empty") << "" << "12" << 0 << 999999999 << 1 << 0 << 12;
    // With four parts each unreadable one is replaced alone: "x" becomes minimum 0 and "y" step 1,
    // while 20 and 3 are kept.
    QTest::newRow("unreadable parts") << "x;20;y;3" << "" << 0 << 20 << 1 << 3 << 3;
    QTest::newRow("negative") << "-5;5;1;-2" << "" << -5 << 5 << 1 << -2 << -2;
    // From a hostile file: swapped bounds, step 0, default and value outside.
    QTest::newRow("swapped, step 0, default above") << "9;1;0;99" << "" << 1 << 9 << 1 << 9 << 9;
    // A step below 1 becomes 1, and the default -7 is moved to the nearest bound, 0.
    QTest::newRow("negative step, default below") << "0;10;-3;-7" << "" << 0 << 10 << 1 << 0 << 0;
    // A stored value outside the range goes to the nearest bound and not back to the default: 500
    // shows 10, not 3.
    QTest::newRow("value above") << "0;10;1;3" << "500" << 0 << 10 << 1 << 3 << 10;
    QTest::newRow("value below") << "0;10;1;3" << "-50" << 0 << 10 << 1 << 3 << 0;
}

void QvxProjectInfoFormsTest::numberFieldRange()
{
    QFETCH(QString, sRange);
    QFETCH(QString, sValue);
    QFETCH(int, lMin);
    QFETCH(int, lMax);
    QFETCH(int, lStep);
    QFETCH(int, lDefault);
    QFETCH(int, lShown);
    ProjectInfoField o = oField(ProjectInfoField::kSpinBox, "N", true);
    o.sRange = sRange;
    o.sValue = sValue;
    // Label and box are children of oParent but live on the stack. Being declared after it, they
    // are destroyed first and leave its child list, so the parent does not delete them again.
    QWidget oParent;
    QLabel oLabel(&oParent);
    ProjectInfoSpinBox oBox(o, &oLabel, &oParent);
    QCOMPARE(oBox.minimum(), lMin);
    QCOMPARE(oBox.maximum(), lMax);
    QCOMPARE(oBox.singleStep(), lStep);
    QCOMPARE(oBox.lGetDefaultValue(), lDefault);
    QCOMPARE(oBox.value(), lShown);
    QCOMPARE(oBox.sGetText(), QString::number(lShown));
    QVERIFY(oBox.bIsValid());
}

// A change by the user announces itself and ends the italics; vSetText
// announces nothing but a mandatory field checks itself again.
void QvxProjectInfoFormsTest::typingAndSetText()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "Line", true),
                                      oField(ProjectInfoField::kTextArea, "Area", true),
                                      oField(ProjectInfoField::kSpinBox, "Spin", true),
                                      oField(ProjectInfoField::kComboBox, "List", true)};
    oFields[0].sDefaultText = "dl";
    oFields[1].sDefaultText = "da";
    oFields[2].sRange = "0;100;1;5";
    // The list gets entries but no preselection, so it starts without a choice and alone makes the
    // whole form invalid.
    oFields[3].sItems = "a;b";
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(false);
    oForm.show();
    QVERIFY(!oForm.bIsValid());  // the list is on " --- "

    auto* poLine = oForm.findChild<ProjectInfoLineEdit*>("Line");
    auto* poArea = oForm.findChild<ProjectInfoTextEdit*>("Area");
    auto* poSpin = oForm.findChild<ProjectInfoSpinBox*>("Spin");
    auto* poList = oForm.findChild<ProjectInfoComboBox*>("List");
    QVERIFY(poLine && poArea && poSpin && poList);
    // The spies are attached after the build, so that only the changes made below are counted.
    QSignalSpy oLine(poLine, &ProjectInfoLineEdit::sigUpdate);
    QSignalSpy oArea(poArea, &ProjectInfoTextEdit::sigUpdate);
    QSignalSpy oSpin(poSpin, &ProjectInfoSpinBox::sigUpdate);
    QSignalSpy oList(poList, &ProjectInfoComboBox::sigUpdate);
    QSignalSpy oVerify(poLine, &ProjectInfoLineEdit::sigVerify);

    // Emptying the mandatory line triggers the one sigVerify counted below and puts the red star
    // back, although sigUpdate stays silent.
    poLine->vSetText(QString());
    poArea->vSetText(QStringLiteral("<i>plain</i>"));
    poSpin->vSetText(QStringLiteral("42"));
    poList->vSetText(QStringLiteral("b"));
    poList->vSetText(QStringLiteral("nothing"));  // no such entry: no change
    // Counts cannot be negative, so a sum of 0 proves that none of the four widgets announced a
    // change.
    QCOMPARE(oLine.count() + oArea.count() + oSpin.count() + oList.count(), 0);
    QCOMPARE(oVerify.count(), 1);
    QVERIFY(!poLine->bIsValid());
    QCOMPARE(poLine->poGetLabel()->text(), "Line" + sRedStar);
    QCOMPARE(poArea->sGetText(), QStringLiteral("<i>plain</i>"));
    QCOMPARE(poSpin->sGetText(), QStringLiteral("42"));
    QCOMPARE(poList->sGetText(), QStringLiteral("b"));
    QVERIFY(poList->bIsValid());
    // The spin box loses its italics already when vSetText moves it from its default 5 to 42. The
    // line keeps its default mark until the user types.
    QCOMPARE(poSpin->styleSheet(), QStringLiteral("QSpinBox { font-style: normal }"));
    // vSetText is not the user's change: the default stays marked.
    QVERIFY(poLine->bIsDefaultShown());

    // One typed character has four effects: one sigUpdate, the end of the default mark and its
    // italics, validity, and a label without the star.
    QTest::keyClicks(poLine, "x");
    QCOMPARE(oLine.count(), 1);
    QVERIFY(!poLine->bIsDefaultShown());
    QVERIFY(!poLine->font().italic());
    QVERIFY(poLine->bIsValid());
    QCOMPARE(poLine->poGetLabel()->text(), QStringLiteral("Line"));

    poArea->setFocus();
    QTest::keyClicks(poArea, "y");
    QCOMPARE(oArea.count(), 1);
    QVERIFY(!poArea->bIsDefaultShown());
    QVERIFY(!poArea->font().italic());
    // All four fields are mandatory, so the form is valid only now that line and area have text
    // and the list is on "b". The spin box always holds a number.
    QTRY_VERIFY(oForm.bIsValid());
}

// A click into a field that shows its default selects the default, so that
// typing replaces it; after the first change a click selects nothing.
void QvxProjectInfoFormsTest::defaultTextSelectedOnClick()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "Line"),
                                      oField(ProjectInfoField::kTextArea, "Area")};
    oFields[0].sDefaultText = "default line";
    oFields[1].sDefaultText = "default area";
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(false);
    oForm.show();
    // The click goes to a position inside the widget, so the form must be laid out and on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&oForm));
    auto* poLine = oForm.findChild<ProjectInfoLineEdit*>("Line");
    auto* poArea = oForm.findChild<ProjectInfoTextEdit*>("Area");

    QTest::mouseClick(poLine, Qt::LeftButton);
    QCOMPARE(poLine->selectedText(), QStringLiteral("default line"));
    // Typing replaces the selected default. Without the selection the letters would be added to
    // "default line".
    QTest::keyClicks(poLine, "new");
    QCOMPARE(poLine->text(), QStringLiteral("new"));
    QTest::mouseClick(poLine, Qt::LeftButton);
    QVERIFY(poLine->selectedText().isEmpty());

    // A text edit is a scroll area and receives its mouse events on the viewport, so a click on
    // the widget itself would not do.
    QTest::mouseClick(poArea->viewport(), Qt::LeftButton);
    QCOMPARE(poArea->textCursor().selectedText(), QStringLiteral("default area"));
    QTest::keyClicks(poArea, "typed");
    QCOMPARE(poArea->toPlainText(), QStringLiteral("typed"));
}

void QvxProjectInfoFormsTest::formBuild_data()
{
    QTest::addColumn<QList<int>>("lsKinds");
    QTest::addColumn<bool>("bEditMode");
    QTest::addColumn<int>("lElements");
    QTest::addColumn<bool>("bSpacer");
    QTest::newRow("no field") << QList<int>{} << false << 0 << true;
    QTest::newRow("no field, edit") << QList<int>{} << true << 0 << true;
    // The numbers are the fields' type ids: 0 is the line, 1 the text area, 2 the spin box and 3
    // the list.
    QTest::newRow("line and list") << QList<int>{0, 3} << false << 2 << true;
    QTest::newRow("line and list, edit") << QList<int>{0, 3} << true << 2 << true;
    // A text area grows into spare height by itself. Forms without one need the spacer to take up
    // that room.
    QTest::newRow("with a text area") << QList<int>{0, 1, 2} << false << 3 << false;
    QTest::newRow("with a text area, edit") << QList<int>{1, 2, 3} << true << 3 << false;
    // Fields of kinds -1 and 4 are skipped without a row, so three fields give one element.
    QTest::newRow("unknown kinds") << QList<int>{-1, 4, 0} << true << 1 << true;
}

// One label and widget per field of a known kind, edit rows with "Edit" and
// "Delete" in edit mode, and the spacer when there is no text area.
void QvxProjectInfoFormsTest::formBuild()
{
    QFETCH(QList<int>, lsKinds);
    QFETCH(bool, bEditMode);
    QFETCH(int, lElements);
    QFETCH(bool, bSpacer);
    QVector<ProjectInfoField> oFields;
    for (int i = 0; i < lsKinds.size(); ++i)
        oFields << oField(lsKinds.at(i), QStringLiteral("F%1").arg(i));
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(bEditMode);
    QCOMPARE(oForm.oGetElements().size(), lElements);
    // findChildren searches all levels, so this also proves that the form holds no labels besides
    // the fields' own.
    QCOMPARE(oForm.findChildren<QLabel*>().size(), lElements);
    QCOMPARE(bEndsWithSpacer(oForm), bSpacer);
    const QList<QPushButton*> lsEdit = lsButtons(oForm, "Edit");
    const QList<QPushButton*> lsDelete = lsButtons(oForm, "Delete");
    QCOMPARE(lsEdit.size(), bEditMode ? lElements : 0);
    QCOMPARE(lsDelete.size(), bEditMode ? lElements : 0);
    for (QPushButton* po : lsEdit + lsDelete) {
        QCOMPARE(po->maximumHeight(), 20);
        QCOMPARE(po->maximumWidth(), 60);
    }
    // A second build replaces the first.
    oForm.vBuildForm(!bEditMode);
    // Replaced widgets are removed by deferred deletion. Without this flush the old labels could
    // still be found, 4 instead of 2 for a form with two fields.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(oForm.findChildren<QLabel*>().size(), lElements);
    // The second build used the opposite mode, so the expected number of buttons is reversed too.
    QCOMPARE(lsButtons(oForm, "Edit").size(), bEditMode ? 0 : lElements);
}

// Every change reaches the field it belongs to, also past a field of an
// unknown kind; the fields' values come back into the widgets.
void QvxProjectInfoFormsTest::valuesFollowTheForm()
{
    // The unknown kind in second place gets no widget, so positions differ from there on: "B" is
    // element 1 but field 2. Writing by element position would overwrite "kept".
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "A"), oField(9, "Unknown"),
                                      oField(ProjectInfoField::kSpinBox, "B"),
                                      oField(ProjectInfoField::kComboBox, "C")};
    oFields[1].sValue = "kept";
    oFields[3].sItems = "x;y";
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(false);
    QSignalSpy oChanged(&oForm, &QVX_ProjectInfoWidget::sigInfosChanged);

    QTest::keyClicks(oForm.findChild<QWidget*>("A"), "ab");
    // Each character counts as a change, so "ab" gives 2. The spin box and the list add one each,
    // which makes 4 below.
    QCOMPARE(oChanged.count(), 2);
    QCOMPARE(oFields[0].sValue, QStringLiteral("ab"));
    oForm.findChild<QSpinBox*>("B")->setValue(17);
    // This list is optional and has no " --- " in front, so index 1 is "y".
    oForm.findChild<QComboBox*>("C")->setCurrentIndex(1);
    QCOMPARE(oChanged.count(), 4);
    QCOMPARE(oFields[1].sValue, QStringLiteral("kept"));
    QCOMPARE(oFields[2].sValue, QStringLiteral("17"));
    QCOMPARE(oFields[3].sValue, QStringLiteral("y"));

    oFields[0].sValue = "back";
    oFields[2].sValue = "3";
    oFields[3].sValue = "x";
    oForm.vUpdateGUIFromTextFields();
    // Filling the widgets from the fields must not report a change. The count stays at 4, so the
    // update does not come back as if the user had typed.
    QCOMPARE(oChanged.count(), 4);
    QCOMPARE(oForm.findChild<QLineEdit*>("A")->text(), QStringLiteral("back"));
    QCOMPARE(oForm.findChild<QSpinBox*>("B")->value(), 3);
    QCOMPARE(oForm.findChild<QComboBox*>("C")->currentText(), QStringLiteral("x"));
}

// The designers' buttons: Delete removes its field, Edit runs the field
// definition dialog with the keys of the other fields. The form is rebuilt
// after the clicked button's slot returned (run under AddressSanitizer).
void QvxProjectInfoFormsTest::deleteAndEditByClicks()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "One"),
                                      oField(ProjectInfoField::kTextArea, "Two"),
                                      oField(ProjectInfoField::kComboBox, "Three", true)};
    oFields[2].sItems = "a;b";
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(true);
    oForm.show();

    // Edit on the last field: the dialog shows the field and is told the
    // other keys; its "Ok" writes the edited copy back.
    QStringList lsUsedKeys;
    // The answerer is set up before the click because the dialog runs inside it: mouseClick
    // returns only once the dialog is closed. The captured key list is therefore filled when it is
    // compared.
    QVX_DialogAnswerer oEdit("QVX_DlgDefineProjectField", [&](QWidget* poDialog) {
        auto* poDefine = qobject_cast<QVX_DlgDefineProjectField*>(poDialog);
        if (!poDefine)
            return false;
        lsUsedKeys = poDefine->lsGetUsedKeys();
        return QVX_DialogAnswerer::bSetField(poDialog, "poLineEditLabel", "Third No. 3") &&
               QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    QTest::mouseClick(lsButtons(oForm, "Edit").last(), Qt::LeftButton);
    QVERIFY2(oEdit.bAnswered(), qPrintable(oEdit.sGetFailure()));
    // The edited field's own key is left out of the used keys, so it cannot clash with itself.
    QCOMPARE(lsUsedKeys, (QStringList{"One", "Two"}));
    QCOMPARE(oFields[2].sLabelText, QStringLiteral("Third No. 3"));
    // A new label gives a new key. The entries "a;b" survive because the dialog works on a copy of
    // the whole field.
    QCOMPARE(oFields[2].sKey, QStringLiteral("ThirdNo3"));
    QCOMPARE(oFields[2].sItems, QStringLiteral("a;b"));
    // The rebuild is not done inside the clicked button's slot, so the new row appears only after
    // the event loop has run.
    QTRY_VERIFY(oForm.findChild<QWidget*>("ThirdNo3") != nullptr);
    QCOMPARE(oForm.oGetElements().size(), 3);
    // Widgets added to a shown form are shown at a later pass of the loop.
    QTRY_COMPARE(lsButtons(oForm, "Edit").size(), 3);

    // A cancelled edit changes nothing.
    QVX_DialogAnswerer oCancel("QVX_DlgDefineProjectField", QVX_DialogAnswerer::actClickText("Cancel"));
    QTest::mouseClick(lsButtons(oForm, "Edit").first(), Qt::LeftButton);
    QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    // Cancel leaves the field as it was, because the dialog's copy is written back on "Ok" only.
    QCOMPARE(oFields[0].sLabelText, QStringLiteral("One"));

    // Delete the last field each time until none is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int lLeft = 2; lLeft >= 0; --lLeft) {
        QTest::mouseClick(lsButtons(oForm, "Delete").last(), Qt::LeftButton);
        // The field leaves the vector during the click, whereas the form's rows follow later.
        // Hence a plain comparison here and a waiting one for the elements.
        QCOMPARE(oFields.size(), lLeft);
        QTRY_COMPARE(oForm.oGetElements().size(), lLeft);
        // Buttons of the replaced rows must be gone before the next round, or last() could pick
        // one that belongs to a field already deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(lsButtons(oForm, "Delete").size(), lLeft);
    }
    // The rebuilds keep the edit mode. With the text area "Two" deleted, the spacer is back at the
    // end.
    QVERIFY(oForm.bIsEditMode());
    QTRY_VERIFY(bEndsWithSpacer(oForm));
    QVERIFY(oForm.findChildren<QLabel*>().isEmpty());
}

void QvxProjectInfoFormsTest::editAndDeleteOutsideTheForm()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "One")};
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(true);
    // With one field only index 0 is valid. 1 is the first index past the end, and -1 and 1000 lie
    // further out. All must be ignored: an edit that opened its dialog would wait here with nobody
    // to answer it.
    for (int lIndex : {-1, 1, 1000}) {
        oForm.slEditButtonClicked(lIndex);
        oForm.slDeleteButtonClicked(lIndex);
    }
    QCOMPARE(oFields.size(), 1);
    QCOMPARE(oForm.oGetElements().size(), 1);
    // No fields at all: nothing to build, nothing to change.
    QVX_ProjectInfoWidget oEmpty;
    // vSetFields was not called, so the form has no vector to read or write. It then creates no
    // layout, and the slots return without effect.
    oEmpty.vBuildForm(true);
    oEmpty.slDeleteButtonClicked(0);
    oEmpty.slUpdateTextFieldsFromGUI();
    QVERIFY(oEmpty.layout() == nullptr);
}

// "Ok" follows the form's validity while typing; the typed values stay in
// the fields also after Cancel.
void QvxProjectInfoFormsTest::queryDialog()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "Operator", true),
                                      oField(ProjectInfoField::kSpinBox, "Run"),
                                      oField(ProjectInfoField::kComboBox, "Shift")};
    oFields[2].sItems = "early;late";
    QVX_DlgProjectInfoQueryDialog oDialog(&oFields);
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Insert Project Infos"));
    auto* poScroll = oDialog.findChild<QScrollArea*>();
    QVERIFY(poScroll && poScroll->widgetResizable());
    QCOMPARE(poScroll->minimumSize(), QSize(400, 300));
    QCOMPARE(poScroll->widget(), oDialog.poGetForm());
    QVERIFY(!oDialog.poGetForm()->bIsEditMode());
    auto* poOk = oDialog.findChild<QPushButton*>("poButtonOk");
    QVERIFY(poOk);
    // The mandatory "Operator" is empty, so "Ok" is disabled from the start, before any input.
    QVERIFY(!poOk->isEnabled());

    oDialog.show();
    auto* poOperator = oDialog.findChild<QLineEdit*>("Operator");
    QTest::keyClicks(poOperator, "Eve");
    // Checked without waiting: "Ok" must be enabled by the time the key events have been handled.
    QVERIFY(poOk->isEnabled());
    QCOMPARE(oFields[0].sValue, QStringLiteral("Eve"));
    // clear() changes the text from the program and not by a key. The button has to follow that as
    // well.
    poOperator->clear();
    QVERIFY(!poOk->isEnabled());
    QTest::keyClicks(poOperator, "Max");
    oDialog.findChild<QComboBox*>("Shift")->setCurrentIndex(1);

    // The dialog was shown without blocking so far. It is hidden so that exec() can open it again
    // as a modal dialog, which the answerer then closes.
    oDialog.hide();
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectInfoQueryDialog", QVX_DialogAnswerer::actClickText("Cancel"));
    QCOMPARE(oDialog.exec(), int(QDialog::Rejected));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Input goes straight into the caller's fields while it is typed, so there is nothing for
    // Cancel to take back.
    QCOMPARE(oFields[0].sValue, QStringLiteral("Max"));
    QCOMPARE(oFields[2].sValue, QStringLiteral("late"));

    // A second query shows what was typed and starts valid.
    QVX_DlgProjectInfoQueryDialog oAgain(&oFields);
    QCOMPARE(oAgain.findChild<QLineEdit*>("Operator")->text(), QStringLiteral("Max"));
    QVERIFY(oAgain.findChild<QPushButton*>("poButtonOk")->isEnabled());
}

// The name report templates use for a field: "Info.Project." + its key; the
// box puts it on the clipboard only when asked to.
void QvxProjectInfoFormsTest::reportName()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "Operator"),
                                      oField(ProjectInfoField::kTextLine, "Batch No. 1"),
                                      oField(ProjectInfoField::kSpinBox, "Batch No. 1")};
    // The third field shares its label with the second, but its key is replaced by hand. The
    // lookup goes by label and takes the first match, so it gives "BatchNo1" and not "Second".
    oFields[2].sKey = "Second";
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(false);
    QCOMPARE(oForm.sReportName("Batch No. 1"), QStringLiteral("Info.Project.BatchNo1"));
    QVERIFY(oForm.sReportName("Nobody").isEmpty());

    // A known text on the clipboard makes it visible whether "Close" leaves it alone.
    QApplication::clipboard()->setText("before");
    {
        // The inner block ends this answerer before the second one starts to wait for a box of the
        // same class.
        QVX_DialogAnswerer oClose("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
        oForm.vShowReportName("Batch No. 1");
        QVERIFY2(oClose.bAnswered(), qPrintable(oClose.sGetFailure()));
        QCOMPARE(oClose.sGetTitle(), QStringLiteral("Report template name"));
        QCOMPARE(oClose.sGetText(), QStringLiteral("Info.Project.BatchNo1"));
        QCOMPARE(oClose.eGetIcon(), QMessageBox::Information);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
    // A rebuild while the box is open takes only the form's own rows.
    QVX_DialogAnswerer oCopy("QMessageBox", [&](QWidget* poBox) {
        oForm.vBuildForm(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The box is still checked after the rebuild and the flush. If the rebuild had deleted it
        // along with the rows, there would be no box left to click.
        return poBox->isVisible() && QVX_DialogAnswerer::bClickText(poBox, "Copy to clipboard and Close");
    });
    oForm.vShowReportName("Batch No. 1");
    QVERIFY2(oCopy.bAnswered(), qPrintable(oCopy.sGetFailure()));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Info.Project.BatchNo1"));
}

// Labels, tool tips and lists from a project file: markup is shown as text,
// a list is cut to its caps with a log line.
void QvxProjectInfoFormsTest::hostileDefinitions()
{
    // The same text serves as label and tool tip. Keys come from labels, so the elements are taken
    // by position further down and not by name.
    const QString sMarkup = QStringLiteral("<b>Bold</b><img src=\"file:///etc/passwd\">");
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, sMarkup),
                                      oField(ProjectInfoField::kTextLine, sMarkup, true),
                                      oField(ProjectInfoField::kComboBox, "Many", true),
                                      oField(ProjectInfoField::kComboBox, "Long")};
    oFields[0].sToolTip = sMarkup;
    oFields[0].sValue = "v";
    QStringList lsMany;
    for (int i = 0; i < 100000; ++i)
        lsMany << QString::number(i);
    oFields[2].sItems = lsMany.join(';');
    oFields[2].sValue = "99999";  // beyond the cut: the first entry
    oFields[3].sItems = QString(5000, QLatin1Char('x')) + ";short";

    // The expected warnings must be registered before the build that logs them. Qt Test also fails
    // the test if one of them does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lists 100000 entries"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("longer than 1000"));
    QVX_ProjectInfoWidget oForm;
    oForm.vSetFields(&oFields);
    oForm.vBuildForm(false);
    const auto& oElements = oForm.oGetElements();
    QCOMPARE(oElements.size(), 4);

    QLabel* poPlain = oElements.at(0)->poGetLabel();
    // An optional field's label is set to plain text, so the tags appear as typed and need no
    // escaping.
    QCOMPARE(poPlain->textFormat(), Qt::PlainText);
    QCOMPARE(poPlain->text(), sMarkup);
    const QString sTip = static_cast<ProjectInfoLineEdit*>(oElements.at(0))->toolTip();
    // Qt shows a tool tip as HTML if the text looks like it. The tip therefore has to contain the
    // escaped form, with "<img" turned into "&lt;img".
    QVERIFY(!sTip.contains("<img"));
    QVERIFY(sTip.contains(sMarkup.toHtmlEscaped()));

    QLabel* poMandatory = oElements.at(1)->poGetLabel();
    // The red star needs rich text, so a mandatory label has to be escaped before the star is
    // added.
    QCOMPARE(poMandatory->textFormat(), Qt::RichText);
    QCOMPARE(poMandatory->text(), sMarkup.toHtmlEscaped() + sRedStar);

    auto* poMany = static_cast<ProjectInfoComboBox*>(oElements.at(2));
    // The " --- " entry is not counted in the cap. It has index 0, so number n is at index n + 1,
    // and the last index, kMaxEntries, holds "999".
    QCOMPARE(poMany->count(), 1 + ProjectInfoComboBox::kMaxEntries);
    QCOMPARE(poMany->itemText(ProjectInfoComboBox::kMaxEntries), QStringLiteral("999"));
    QCOMPARE(poMany->currentIndex(), 0);
    auto* poLong = static_cast<ProjectInfoComboBox*>(oElements.at(3));
    // An entry that is too long is shortened and not dropped, so both entries remain and "short"
    // keeps its place.
    QCOMPARE(poLong->count(), 2);
    QCOMPARE(poLong->itemText(0), QString(ProjectInfoComboBox::kMaxEntryLength, QLatin1Char('x')));
}

// For review: the query over a three-field form with one mandatory field
// left empty ("Ok" disabled, the red asterisk).
void QvxProjectInfoFormsTest::screenshotQueryDialog()
{
    QVector<ProjectInfoField> oFields{oField(ProjectInfoField::kTextLine, "Operator", true),
                                      oField(ProjectInfoField::kTextArea, "Remarks"),
                                      oField(ProjectInfoField::kComboBox, "Shift")};
    oFields[1].sDefaultText = "none";
    oFields[1].sToolTip = "Anything worth noting";
    oFields[2].sItems = "early;late;night";
    // "late" is preselected, and the remarks show their default, so the empty "Operator" is the
    // only reason for the disabled button.
    oFields[2].sRange = "late";
    QVX_DlgProjectInfoQueryDialog oDialog(&oFields);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QVERIFY(!oDialog.findChild<QPushButton*>("poButtonOk")->isEnabled());
    const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    // Saving an image does not create folders, so the target folder is made first. The file name
    // is fixed, and each run replaces the last picture.
    QVERIFY(QDir().mkpath(sShots));
    QVERIFY(oDialog.grab().save(sShots + "/quvex6_projectinfoquery.png"));
}

// Supplies main() with an application object, which the widgets, the clipboard and the event loop
// used above need.
QTEST_MAIN(QvxProjectInfoFormsTest)
#include "qvxprojectinfoforms_test.moc"
