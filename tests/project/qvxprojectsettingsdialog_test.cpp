// SPDX-License-Identifier: GPL-3.0-or-later
// The project settings dialog run on the current record: the page and edit
// mode asked for, what an accepted dialog writes and announces, a rejected
// one leaving everything as it was; the field definition dialog's record.
#include "project/projectdata.h"
#include "project/projectinfoelement.h"
#include "dialogs/project/qvx_dlgdefineprojectfield.h"
#include "dialogs/project/qvx_dlgprojectsettings.h"
#include "project/qvx_project.h"
#include "project/qvx_projectinfowidget.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {
// The project with its engine step recorded instead of sent to an engine.
class ScriptedProject : public QVX_Project
{
public:
    // The list belongs to the test and is written to by every handler below, so it has to outlive
    // the project. Each test declares its list before the project, which destroys them in the
    // right order.
    explicit ScriptedProject(QStringList* plsLog) : m_plsLog(plsLog)
    {
        // The handlers run directly inside the emit, in the same thread, so the order of entries
        // in the list is the order in which the signals were sent.
        connect(this, &QVX_Project::sigFileSettingsChanged, this, [this] { m_plsLog->append("file settings"); });
        connect(this, &QVX_Project::sigUpdateProjectInfos, this, [this] { m_plsLog->append("project infos"); });
        connect(this, &QVX_Project::sigProjectSettingsChanged, this,
                [this] { m_plsLog->append("project settings"); });
        // qOverload<>() picks the form of the signal that takes no arguments.
        connect(this, qOverload<>(&QVX_Project::sigUpdateNavigator), this, [this] { m_plsLog->append("navigator"); });
    }
    // Returned by the override below. Zero unless a test sets another value before it opens the
    // dialog.
    uint32_t m_dwResult = 0;

protected:
    // Stands in for the engine step: it notes the call among the notices, so a test can see that
    // it came before them, and returns the result chosen by the test.
    uint32_t dwWriteEngineSettings() override
    {
        m_plsLog->append("engine");
        return m_dwResult;
    }

private:
    QStringList* m_plsLog;
};

// Sets type, mandatory flag and label; the value is not touched here.
ProjectInfoField oField(int32_t lType, const QString& sLabel, bool bMandatory = false)
{
    ProjectInfoField o;
    o.lTypeId = lType;
    o.bMandatory = bMandatory;
    o.vSetLabelText(sLabel);
    return o;
}

// Common starting record. Its three project fields and one file field are what the button and size
// checks in the tests count on, so a change here has to be followed there.
void vFillRecord(ProjectData& oData)
{
    oData.bOpen = true;
    // The base name of this path, "Named", is the text expected later in the dialog's name field.
    oData.vSetFilePath(QString(QVX_TEST_TMPDIR) + "/qvxprojectsettings/Named/Named.qvxprj");
    oData.sDescription = "old description";
    // Differs from the 0 that the "always save" choice writes, so a change of this member can be
    // seen.
    oData.lSaveCacheData = 1;
    // The order matters: the tests take element 0 as the text line "Customer" and delete element
    // 1, "Site", after which "Order No." moves from index 2 to 1.
    oData.oProjectInfoFields = {oField(ProjectInfoField::kTextLine, "Customer", true),
                                oField(ProjectInfoField::kComboBox, "Site"),
                                oField(ProjectInfoField::kSpinBox, "Order No.")};
    oData.oProjectInfoFields[1].sItems = "north;south";
    oData.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "Operator")};
}

// Compares two forms position by position by label, value and type; the same fields in another
// order count as different.
bool bSameForms(const QVector<ProjectInfoField>& oA, const QVector<ProjectInfoField>& oB)
{
    // Keeps the index into oB within range in the loop below.
    if (oA.size() != oB.size())
        return false;
    for (int i = 0; i < oA.size(); ++i) {
        if (oA[i].sLabelText != oB[i].sLabelText || oA[i].sValue != oB[i].sValue || oA[i].lTypeId != oB[i].lTypeId)
            return false;
    }
    return true;
}

// Visibility is asked relative to the page, not to the screen. Pages behind the current tab are
// hidden, so isVisible() would count 0 there; with page 3 open in edit mode, the three buttons of
// page 4 must still be found.
int lVisibleButtons(QWidget* poPage, const QString& sText)
{
    int lCount = 0;
    for (QPushButton* po : poPage->findChildren<QPushButton*>()) {
        if (po->text() == sText && po->isVisibleTo(poPage))
            ++lCount;
    }
    return lCount;
}

bool bNoSettingsDialogLeft()
{
    // allWidgets() also lists hidden widgets, so a dialog that was closed but not deleted is found
    // too.
    for (QWidget* po : QApplication::allWidgets()) {
        if (qobject_cast<QVX_DlgProjectSettings*>(po))
            return false;
    }
    return true;
}
}  // namespace

// QtTest calls the private slots in the order of their declaration; a slot ending in _data fills
// the table for the slot of the same name without that ending.
class QvxProjectSettingsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void acceptedOnThePageAskedFor_data();
    void acceptedOnThePageAskedFor();
    void acceptedWritesTheRecord();
    void rejectedChangesNothing();
    void engineFailureStillAnnounced();
    void defineField_data();
    void defineField();
};

// Runs after every test function and every data row, also after a failed one, so that a window
// left open does not reach the next run.
void QvxProjectSettingsDialogTest::cleanup()
{
    for (QWidget* po : QApplication::topLevelWidgets()) {
        if (po->isVisible())
            po->close();
    }
}

void QvxProjectSettingsDialogTest::acceptedOnThePageAskedFor_data()
{
    // The column names have to match the QFETCH variables of the test, in name and in type.
    QTest::addColumn<int>("lPage");
    QTest::addColumn<bool>("bEditMode");
    QTest::newRow("general") << 0 << false;
    QTest::newRow("file settings, from the command") << 1 << false;
    QTest::newRow("settings") << 2 << false;
    QTest::newRow("file info designer, edit") << 3 << true;
    QTest::newRow("project info designer") << 4 << false;
    QTest::newRow("project info designer, edit") << 4 << true;
}

// Accepted without any change: the engine settings are written first, then
// the four notices in their order; the dialog showed the page and edit mode
// asked for and is gone afterwards.
void QvxProjectSettingsDialogTest::acceptedOnThePageAskedFor()
{
    QFETCH(int, lPage);
    QFETCH(bool, bEditMode);
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    vFillRecord(oProject.oGetData());
    // A copy, not a reference: a reference would follow the live record and compare it with
    // itself.
    const ProjectData oBefore = oProject.oGetData();

    // -1 is neither a page of the dialog nor a possible button count, so a value never filled in
    // fails the comparisons.
    int lShownPage = -1;
    int lProjectEdit = -1;
    int lProjectDelete = -1;
    int lFileEdit = -1;
    // Set up before the dialog is opened, because the results are read as soon as
    // slCallSettingsDialog returns. What the lambda needs from the widgets is copied into the
    // locals above, as the dialog is gone by then.
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poTabs = poDialog->findChild<QTabWidget*>("poTabWidget");
        // Pages 3 and 4 are taken by index below; with fewer tabs widget() would return null.
        if (!poTabs || poTabs->count() != 5)
            return false;
        lShownPage = poTabs->currentIndex();
        lProjectEdit = lVisibleButtons(poTabs->widget(4), "Edit");
        lProjectDelete = lVisibleButtons(poTabs->widget(4), "Delete");
        lFileEdit = lVisibleButtons(poTabs->widget(3), "Edit");
        // Pictures are taken for two of the rows only, and their success does not decide the test.
        if ((lPage == 4 && bEditMode) || lPage == 0) {
            const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
            QDir().mkpath(sShots);
            poDialog->grab().save(sShots + (lPage == 0 ? "/quvex6_projectsettings_general.png"
                                                       : "/quvex6_projectsettings_designer.png"));
        }
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    oProject.slCallSettingsDialog(lPage, bEditMode);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lShownPage, lPage);
    // Three project fields give three "Edit" and three "Delete" buttons; the single file field
    // gives one. Without edit mode none may show.
    QCOMPARE(lProjectEdit, bEditMode ? 3 : 0);
    QCOMPARE(lProjectDelete, bEditMode ? 3 : 0);
    QCOMPARE(lFileEdit, bEditMode ? 1 : 0);
    // Comparing the whole list checks the order and also that nothing was announced twice.
    QCOMPARE(lsLog, (QStringList{"engine", "file settings", "project infos", "project settings", "navigator"}));
    QVERIFY(bNoSettingsDialogLeft());
    const ProjectData& oAfter = oProject.oGetData();
    QCOMPARE(oAfter.sFilePath, oBefore.sFilePath);
    QCOMPARE(oAfter.sDescription, oBefore.sDescription);
    QCOMPARE(oAfter.lSaveCacheData, oBefore.lSaveCacheData);
    QVERIFY(bSameForms(oAfter.oProjectInfoFields, oBefore.oProjectInfoFields));
    QVERIFY(bSameForms(oAfter.oFileInfoFields, oBefore.oFileInfoFields));
}

// What the user changed reaches the current record itself: description,
// protection, save-data choice, a field deleted and a field added in the
// designers, a value typed into a designer.
void QvxProjectSettingsDialogTest::acceptedWritesTheRecord()
{
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    vFillRecord(oProject.oGetData());
    const QString sPath = oProject.oGetData().sFilePath;

    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poSettings = qobject_cast<QVX_DlgProjectSettings*>(poDialog);
        // The chain stops at the first step that fails, and the lambda then ends before "Ok" is
        // clicked.
        if (!poSettings || !QVX_DialogAnswerer::bSetField(poDialog, "poTextEditDescription", "new description") ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poCheckBoxWriteProtection", true) ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poRadioAlwaysSave", true))
            return false;
        // The name of an open project is not edited here.
        auto* poName = poDialog->findChild<QLineEdit*>("poLineEditName");
        if (!poName || !poName->isReadOnly() || poName->text() != "Named")
            return false;
        QVX_ProjectInfoWidget* poForm = poSettings->poGetProjectInfoForm();
        QList<QPushButton*> lsDelete;
        // The number at the end of the object name is the field's index, so this is the button for
        // "Site".
        for (QPushButton* po : poForm->findChildren<QPushButton*>("poButtonDelete1"))
            lsDelete << po;
        if (lsDelete.size() != 1)
            return false;
        lsDelete.first()->click();
        // Runs the event loop until the form has shrunk from three elements to two, for at most
        // five seconds, so the indexes used next are those after the deletion.
        if (!QTest::qWaitFor([&] { return poForm->oGetElements().size() == 2; }, 5000))
            return false;
        // value(0) gives null when there is no such element and the cast passes null on, so one
        // check covers a missing element and one of another kind.
        auto* poCustomer = dynamic_cast<QLineEdit*>(poForm->oGetElements().value(0));
        if (!poCustomer)
            return false;
        poCustomer->setText("ACME");
        // Has to exist before "Add" is clicked in the settings dialog, since that click opens the
        // second dialog and its answer is checked right after it.
        QVX_DialogAnswerer oDefine("QVX_DlgDefineProjectField", QVX_DialogAnswerer::actAll({
            QVX_DialogAnswerer::actSetField("poLineEditLabel", "Batch No. 1"),
            QVX_DialogAnswerer::actClickText("Add")}));
        auto* poAdd = poDialog->findChild<QPushButton*>("poButtonAddFileInfoField");
        if (!poAdd)
            return false;
        poAdd->click();
        if (!oDefine.bAnswered())
            return false;
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    // Edit mode is needed for the delete button used above.
    oProject.slCallSettingsDialog(0, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    const ProjectData& oData = oProject.oGetData();
    QCOMPARE(oData.sFilePath, sPath);
    QCOMPARE(oData.sDescription, QStringLiteral("new description"));
    QVERIFY(oData.bDataWriteProtection);
    QCOMPARE(oData.lSaveCacheData, 0);
    // Three fields less "Site" leave two; the file form goes from one to two with the added field.
    QCOMPARE(oData.oProjectInfoFields.size(), 2);
    QCOMPARE(oData.oProjectInfoFields[0].sValue, QStringLiteral("ACME"));
    QCOMPARE(oData.oProjectInfoFields[1].sLabelText, QStringLiteral("Order No."));
    QCOMPARE(oData.oFileInfoFields.size(), 2);
    // The key is the label without blanks and dot: "Batch No. 1" becomes "BatchNo1".
    QCOMPARE(oData.oFileInfoFields[1].sKey, QStringLiteral("BatchNo1"));
    QCOMPARE(lsLog.size(), 5);
}

// Cancel after edits in every page: the record and the notices are
// untouched, the dialog is gone.
void QvxProjectSettingsDialogTest::rejectedChangesNothing()
{
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    vFillRecord(oProject.oGetData());
    const ProjectData oBefore = oProject.oGetData();

    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poSettings = qobject_cast<QVX_DlgProjectSettings*>(poDialog);
        if (!poSettings || !QVX_DialogAnswerer::bSetField(poDialog, "poTextEditDescription", "changed") ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poCheckBoxWriteProtection", true) ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poRadioAlwaysSave", true))
            return false;
        auto* poCustomer = dynamic_cast<QLineEdit*>(poSettings->poGetProjectInfoForm()->oGetElements().value(0));
        if (!poCustomer)
            return false;
        poCustomer->setText("typed");
        // Calls the slot directly instead of clicking, which removes "Operator", the only file
        // field.
        poSettings->poGetFileInfoForm()->slDeleteButtonClicked(0);
        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    });
    oProject.slCallSettingsDialog(4, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // An empty list also shows that the engine step was not reached.
    QVERIFY(lsLog.isEmpty());
    QVERIFY(bNoSettingsDialogLeft());
    const ProjectData& oAfter = oProject.oGetData();
    QCOMPARE(oAfter.sDescription, oBefore.sDescription);
    QCOMPARE(oAfter.bDataWriteProtection, oBefore.bDataWriteProtection);
    QCOMPARE(oAfter.lSaveCacheData, oBefore.lSaveCacheData);
    // Cancelling must not mark the project as changed either.
    QCOMPARE(oAfter.bSettingsChanged, oBefore.bSettingsChanged);
    QVERIFY(bSameForms(oAfter.oProjectInfoFields, oBefore.oProjectInfoFields));
    QVERIFY(bSameForms(oAfter.oFileInfoFields, oBefore.oFileInfoFields));
}

// The engine refusing its settings leaves a log line; the record was
// accepted, so the notices still follow.
void QvxProjectSettingsDialogTest::engineFailureStillAnnounced()
{
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    oProject.m_dwResult = 0x11000005;
    vFillRecord(oProject.oGetData());
    // Has to be registered before the message comes. It also demands the message: QtTest fails the
    // test if no warning matches. The result is expected in hexadecimal.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("engine settings.*11000005"));
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", QVX_DialogAnswerer::actClickText("Ok"));
    oProject.slCallSettingsDialog(1, false);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The engine entry plus the four notices, as on success.
    QCOMPARE(lsLog.size(), 5);
}

void QvxProjectSettingsDialogTest::defineField_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QVariantMap>("oInput");  // object name -> value
    QTest::addColumn<QString>("sDefault");
    QTest::addColumn<QString>("sItems");
    QTest::addColumn<QString>("sRange");
    QTest::newRow("text line") << 0 << QVariantMap{{"poLineEditDefaultField", "none"}} << "none" << "" << "";
    QTest::newRow("text area") << 1 << QVariantMap{{"poTextEditDefaultArea", "a\nb"}} << "a\nb" << "" << "";
    // The default follows the step grid from the minimum: 22 becomes 20.
    QTest::newRow("spin box") << 2
                              << QVariantMap{{"poSpinBoxDefault", 22},
                                             {"poSpinBoxMax", 100},
                                             {"poSpinBoxStep", 5}}
                              << "" << "" << "0;100;5;20";
    // The empty line is dropped, so "a\n\nb" is stored as "a;b", and sRange holds the first item,
    // "a".
    QTest::newRow("combo box") << 3 << QVariantMap{{"poTextEditItems", "a\n\nb"}} << "" << "a;b" << "a";
}

// "Add" writes every member: kind, mandatory, label and key, tool tip and the
// kind's own members; the value is always emptied.
void QvxProjectSettingsDialogTest::defineField()
{
    QFETCH(int, lType);
    QFETCH(QVariantMap, oInput);
    QFETCH(QString, sDefault);
    QFETCH(QString, sItems);
    QFETCH(QString, sRange);
    ProjectInfoField oRecord;
    // Filled beforehand so that the check for an empty value at the end proves something.
    oRecord.sValue = "stale";
    QVX_DlgDefineProjectField oDialog(&oRecord);
    auto* poAdd = oDialog.findChild<QPushButton*>("poButtonAdd");
    // The button stays disabled on an empty record and must be enabled once the input below is in.
    QVERIFY(poAdd && !poAdd->isEnabled());
    QCOMPARE(poAdd->text(), QStringLiteral("Add"));
    auto* poType = oDialog.findChild<QComboBox*>("poComboBoxType");
    QCOMPARE(poType->count(), 4);
    QCOMPARE(poType->itemText(lType), (QStringList{"Text Line", "Text Area", "Spinbox", "Combobox"}).at(lType));
    // Index and stored type agree, which lets the row's number serve for both.
    QCOMPARE(poType->itemData(lType).toInt(), lType);
    poType->setCurrentIndex(lType);
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poLineEditLabel", "Serial No. 1"));
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poCheckBoxMandatory", true));
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poTextEditToolTip", "<b>tip</b>"));
    // QVariantMap iterates in key order, so for the spin box the default 22 is entered before the
    // maximum 100 and the step 5; the later step still has to move it to 20.
    for (auto it = oInput.cbegin(); it != oInput.cend(); ++it)
        QVERIFY2(QVX_DialogAnswerer::bSetField(&oDialog, it.key(), it.value()), qPrintable(it.key()));
    QVERIFY(poAdd->isEnabled());
    if (lType == ProjectInfoField::kSpinBox) {
        // For review: the rows of a number field.
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QVERIFY(QDir().mkpath(sShots));
        QVERIFY(oDialog.grab().save(sShots + "/quvex6_definefield_spinbox.png"));
    }
    poAdd->click();
    // The dialog is never run with exec(); the click alone sets the result and writes the record.
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oRecord.lTypeId, lType);
    QVERIFY(oRecord.bMandatory);
    QCOMPARE(oRecord.sLabelText, QStringLiteral("Serial No. 1"));
    QCOMPARE(oRecord.sKey, QStringLiteral("SerialNo1"));
    QCOMPARE(oRecord.sToolTip, QStringLiteral("<b>tip</b>"));
    QCOMPARE(oRecord.sDefaultText, sDefault);
    QCOMPARE(oRecord.sItems, sItems);
    QCOMPARE(oRecord.sRange, sRange);
    QVERIFY(oRecord.sValue.isEmpty());

    // Opened again on the record: it loads as an existing field ("Ok").
    QVX_DlgDefineProjectField oAgain(&oRecord);
    QCOMPARE(oAgain.findChild<QPushButton*>("poButtonAdd")->text(), QStringLiteral("Ok"));
    QCOMPARE(oAgain.findChild<QComboBox*>("poComboBoxType")->currentIndex(), lType);
    QCOMPARE(oAgain.findChild<QLineEdit*>("poLineEditLabel")->text(), QStringLiteral("Serial No. 1"));
}

// Creates the QApplication that widgets need. The moc include below is required because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(QvxProjectSettingsDialogTest)
#include "qvxprojectsettingsdialog_test.moc"
