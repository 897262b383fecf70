// SPDX-License-Identifier: GPL-3.0-or-later
// The project settings dialog: run on the current record through the
// project (the page and edit mode asked for, what Ok writes and announces,
// Cancel leaving everything as it was), its new-project and open-project
// forms, the designers of the two info forms, the acquisition file tab's
// names, formats, messages and what its Ok stores, viewer mode; and the
// field definition dialog's record and key rules.
#include "project/dialogs/qvx_dlgdefineprojectfield.h"
#include "project/dialogs/qvx_dlgprojectsettings.h"
#include "widgets/pages/qvx_storageformatpage.h"
#include "project/projectdata.h"
#include "project/projectinfoelement.h"
#include "project/qvx_project.h"
#include "project/qvx_projectinfowidget.h"
#include "qvxe_source/qvxe_structs.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/choosers/splitbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Drives the project settings dialog and the field definition dialog as a user would, then checks
// the controls, the record, the settings object and the project's notices. The settings dialog is
// reached in two ways: through ScriptedProject, whose slot returns after the dialog has closed, so
// a QVX_DialogAnswerer made beforehand works it; or through poOpen(), which shows it without a
// loop and lets the test touch the controls directly. The settings are a singleton, so init()
// replaces them before every data row, and tests adjust them before building the dialog. Controls
// are found by object name, which makes those names part of what is tested.
const char kAsterisk[] = "<span style=\"color:red;\">*</span>";
// What both store path labels show while the project name is empty or refused, also after a
// location has been chosen. Wrapped in QString for comparing, since QCOMPARE wants the same type
// on both sides.
const char kNoName[] = "set a project name to see output directory";
// Written to the setting mode's dwMode by cacheTexts() to put the settings into streaming, which
// changes the text and tool tip of the cache choice.
constexpr uint32_t kModeFifoSingle = 0x10;

// The project with its engine step recorded instead of sent to an engine.
class ScriptedProject : public QVX_Project
{
public:
    // The list is borrowed, not owned. The tests declare it before the project, so it is destroyed
    // after it and the connected lambdas never write to a dead list.
    explicit ScriptedProject(QStringList* plsLog) : m_plsLog(plsLog)
    {
        // The engine step and these notices append to one common list, so a single comparison
        // checks both that they happened and their order. Sender and receiver are the same object,
        // so the lambdas run at the moment of the emit and the list order is the order of
        // emission.
        connect(this, &QVX_Project::sigFileSettingsChanged, this, [this] { m_plsLog->append("file settings"); });
        connect(this, &QVX_Project::sigUpdateProjectInfos, this, [this] { m_plsLog->append("project infos"); });
        connect(this, &QVX_Project::sigProjectSettingsChanged, this,
                [this] { m_plsLog->append("project settings"); });
        // qOverload<>() names the signal without parameters, so the "navigator" entry stands for
        // that signature alone.
        connect(this, qOverload<>(&QVX_Project::sigUpdateNavigator), this, [this] { m_plsLog->append("navigator"); });
    }
    // What the engine step reports back. The initial 0 stands for success;
    // engineFailureStillAnnounced() sets another value to take the failure path.
    uint32_t m_dwResult = 0;

protected:
    // Replaces the base step without calling it, so no engine is needed. Logging on entry fixes
    // its place relative to the notices, whichever result is returned.
    uint32_t dwWriteEngineSettings() override
    {
        m_plsLog->append("engine");
        return m_dwResult;
    }

private:
    QStringList* m_plsLog;
};

// Has no trailing slash, so callers append parts that begin with one. QVX_TEST_TMPDIR must be a
// string literal or something else that QString can be built from.
QString sRoot()
{
    return QString(QVX_TEST_TMPDIR) + "/qvxprojectsettings";
}

// A fresh settings object: working folder, cached native data and the
// data file data.qvxdat in it.
QVX_Settings* poFreshSettings()
{
    // Deleting first makes the next poGetInstance() build a new object, so nothing stored by an
    // earlier row carries over. Pointers to the former object are dead from here on and have to be
    // fetched again.
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The folder ends in a slash because file names are appended to it directly, here and in
    // fileNameByFormat().
    const QString sWork = sRoot() + "/work/";
    QDir().mkpath(sWork);
    poSettings->vSetWorkingDir(sWork);
    poSettings->vSetExportDir(sWork);
    poSettings->vSetImportDir(sWork);
    // Type 1 is the native format: the dialog shows it as "Quvex6", and it is the type under which
    // the cache choice is available.
    poSettings->vSetFileType(1);
    poSettings->vSetDataFilePath(sWork + "data.qvxdat");
    // Starts every test with "Store to cache" chosen. That disables the acquisition designer on
    // tab 3, so tests that need the designer to be usable switch this off before opening the
    // dialog.
    poSettings->vSetUseTmpFile(true);
    return poSettings;
}

// Makes a field without value, items or range; callers add what they need afterwards, as
// vFillRecord() does with the items of "Site".
ProjectInfoField oField(int32_t lType, const QString& sLabel, bool bMandatory = false)
{
    ProjectInfoField o;
    o.lTypeId = lType;
    o.bMandatory = bMandatory;
    o.vSetLabelText(sLabel);
    return o;
}

// The field counts matter to the callers: three project fields and one acquisition field are what
// acceptedOnThePageAskedFor() counts as 3 and 1 "Edit" buttons, and the order decides which field
// "poButtonDelete1" removes.
void vFillRecord(ProjectData& oData)
{
    oData.bOpen = true;
    oData.vSetFilePath(sRoot() + "/Named/Named.qvxprj");
    oData.sDescription = "old description";
    // 1 is what the "Never" button stores. It differs from the 0 of "Always", so
    // acceptedWritesTheRecord() can tell a written choice from an untouched one.
    oData.lSaveCacheData = 1;
    oData.oProjectInfoFields = {oField(ProjectInfoField::kTextLine, "Customer", true),
                                oField(ProjectInfoField::kComboBox, "Site"),
                                oField(ProjectInfoField::kSpinBox, "Order No.")};
    // Items are kept in one string, separated by semicolons; a combo box has two entries from this
    // one.
    oData.oProjectInfoFields[1].sItems = "north;south";
    oData.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "Operator")};
}

// Compares by position and looks at label, value and type alone. The same fields in another order
// count as different, while a change of key, tool tip or mandatory flag goes unnoticed here.
bool bSameForms(const QVector<ProjectInfoField>& oA, const QVector<ProjectInfoField>& oB)
{
    if (oA.size() != oB.size())
        return false;
    for (int i = 0; i < oA.size(); ++i) {
        if (oA[i].sLabelText != oB[i].sLabelText || oA[i].sValue != oB[i].sValue || oA[i].lTypeId != oB[i].lTypeId)
            return false;
    }
    return true;
}

// Matches the whole button text, so "Edit" counts the buttons beside the fields and not the form's
// own "Edit Info Form" button.
int lVisibleButtons(QWidget* poPage, const QString& sText)
{
    int lCount = 0;
    for (QPushButton* po : poPage->findChildren<QPushButton*>()) {
        // Asks for visibility relative to the page, not isVisible(): a tab that is not in front
        // hides its page, and isVisible() would then be false for the buttons on it. This way both
        // designers can be counted whichever page is shown.
        if (po->text() == sText && po->isVisibleTo(poPage))
            ++lCount;
    }
    return lCount;
}

bool bNoSettingsDialogLeft()
{
    // allWidgets() also holds hidden widgets, so a dialog that was closed but not yet deleted is
    // found too.
    for (QWidget* po : QApplication::allWidgets()) {
        if (qobject_cast<QVX_DlgProjectSettings*>(po))
            return false;
    }
    return true;
}

// Finds a descendant by type and object name together, so a control that exists under another type
// gives null just like a missing one. Many callers use the result at once, and the warning then
// tells which name was being looked for.
template <typename T>
T* w(QWidget* poDialog, const char* pcName)
{
    T* po = poDialog->findChild<T*>(QLatin1String(pcName));
    if (!po)
        qWarning("no %s", pcName);
    return po;
}

// Measured relative to the dialog, unlike lVisibleButtons(): a control on a tab that is not in
// front counts as not shown. A missing control gives false as well, after the warning of w().
bool bShown(QWidget* poDialog, const char* pcName)
{
    QWidget* po = w<QWidget>(poDialog, pcName);
    return po && po->isVisibleTo(poDialog);
}

// The dialog shown, as its callers run it, without its own event loop.
std::unique_ptr<QVX_DlgProjectSettings> poOpen(ProjectData* poRecord, int lTab = 0, bool bEdit = false)
{
    // The dialog gets a pointer to the record and writes through it on Ok, so the record has to
    // outlive the returned dialog. Callers declare the record first for that reason.
    auto po = std::make_unique<QVX_DlgProjectSettings>(poRecord, lTab, bEdit);
    // show() returns at once where exec() would block. The outcome is read later from result() and
    // isVisible().
    po->show();
    if (!QTest::qWaitForWindowExposed(po.get()))
        qWarning("the dialog was not shown");
    return po;
}

// An open project in a folder that the test never creates.
ProjectData oExisting()
{
    // This path stands for location "<root>/p/", name "Proj" and data folder
    // "<root>/p/Proj/data/", the values the callers expect after Ok. With bOpen set the dialog
    // takes it for an open project, whose name and location cannot be edited.
    ProjectData o;
    o.bOpen = true;
    o.vSetFilePath(sRoot() + "/p/Proj/Proj.qvxprj");
    return o;
}

void vSave(QWidget* poDialog, const QString& sName)
{
    const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    // Pictures are a by-product for people to look at. The result of save() is ignored, so a
    // picture that cannot be written does not fail a test.
    QDir().mkpath(sShots);
    poDialog->grab().save(sShots + "/" + sName + ".png");
}

void vPickFormat(QWidget* poDialog, const QString& sFormat)
{
    auto* poCombo = w<QComboBox>(poDialog, "poComboFileFormat");
    // Setting the index emits the same change signals as a choice by hand, so the dialog reacts to
    // it. Choosing the entry that is already current emits nothing, and a text that is not found
    // gives -1, which clears the selection.
    poCombo->setCurrentIndex(poCombo->findText(sFormat));
}
}  // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in "_data" supplies
// the rows for its partner and is not a test itself; init() and cleanup() run around every row.
class QvxProjectSettingsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void acceptedOnThePageAskedFor_data();
    void acceptedOnThePageAskedFor();
    void acceptedWritesTheRecord();
    void rejectedChangesNothing();
    void engineFailureStillAnnounced();
    void projectForms_data();
    void projectForms();
    void overwriteProject_data();
    void overwriteProject();
    void chooseLocation();
    void designers();
    void okPrunesValuesAndKeepsPolicy();
    void fileNameByFormat_data();
    void fileNameByFormat();
    void cacheLeftWithMessages();
    void storedOnOk_data();
    void storedOnOk();
    void cacheTexts();
    void viewerMode();
    void defineField_data();
    void defineField();
    void loadField_data();
    void loadField();
};

void QvxProjectSettingsDialogTest::init()
{
    poFreshSettings();
}

void QvxProjectSettingsDialogTest::cleanup()
{
    // A failed check returns from its test on the spot and may leave a window up. Closing what is
    // still visible keeps it from disturbing the next row.
    for (QWidget* po : QApplication::topLevelWidgets()) {
        if (po->isVisible())
            po->close();
    }
}

void QvxProjectSettingsDialogTest::acceptedOnThePageAskedFor_data()
{
    // The page is the index of the tab: 0 general, 1 file settings, 2 settings, 3 acquisition
    // designer, 4 project info designer.
    QTest::addColumn<int>("lPage");
    QTest::addColumn<bool>("bEditMode");
    QTest::newRow("general") << 0 << false;
    QTest::newRow("file settings, from the command") << 1 << false;
    QTest::newRow("settings") << 2 << false;
    // The settings still say "Store to cache", which disables this tab in cacheLeftWithMessages().
    // The row expects page 3 in front all the same, because it was asked for by index.
    QTest::newRow("file info designer, edit") << 3 << true;
    QTest::newRow("project info designer") << 4 << false;
    QTest::newRow("project info designer, edit") << 4 << true;
}

// Accepted without any change: the engine settings are written first, then
// the four notices in their order; the dialog showed the page and edit mode
// asked for, with "Edit Info Form" and "Delete Info Form" only on a designer
// whose form has fields, and is gone afterwards.
void QvxProjectSettingsDialogTest::acceptedOnThePageAskedFor()
{
    QFETCH(int, lPage);
    QFETCH(bool, bEditMode);
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    vFillRecord(oProject.oGetData());
    // A copy, not a reference: the dialog writes into the project's own record, and a reference
    // would compare that record with itself.
    const ProjectData oBefore = oProject.oGetData();

    int lShownPage = -1;
    int lProjectEdit = -1;
    int lProjectDelete = -1;
    int lFileEdit = -1;
    // Starts as the opposite of the expected state, so the later comparison can pass only if the
    // button was really read while the dialog was open.
    bool bEditChecked = !bEditMode;
    bool bFormButtons = false;
    // Must exist before slCallSettingsDialog(), which does not return until the dialog is closed.
    // The states are copied into locals and compared afterwards, since the dialog is gone by then
    // and a failing QCOMPARE would leave the lambda, not the test.
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poTabs = poDialog->findChild<QTabWidget*>("poTabWidget");
        if (!poTabs || poTabs->count() != 5)
            return false;
        lShownPage = poTabs->currentIndex();
        // Counts the buttons on page 4 even when another page is in front, so the edit mode is
        // checked on both designers in every row.
        lProjectEdit = lVisibleButtons(poTabs->widget(4), "Edit");
        lProjectDelete = lVisibleButtons(poTabs->widget(4), "Delete");
        lFileEdit = lVisibleButtons(poTabs->widget(3), "Edit");
        bEditChecked = w<QPushButton>(poDialog, "poButtonEditInfoForm")->isChecked();
        bFormButtons = bShown(poDialog, "poButtonEditInfoForm") && bShown(poDialog, "poButtonDeleteInfoForm");
        if ((lPage == 4 && bEditMode) || lPage == 0)
            vSave(poDialog, lPage == 0 ? "quvex6_projectsettings_general" : "quvex6_projectsettings_designer");
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    oProject.slCallSettingsDialog(lPage, bEditMode);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lShownPage, lPage);
    QCOMPARE(bEditChecked, bEditMode);
    // Holds for both designer pages because vFillRecord() gives each form at least one field; an
    // empty form would hide these two buttons, as designers() shows.
    QCOMPARE(bFormButtons, lPage >= 3);
    // One "Edit" and one "Delete" per field: three for the project form, one for the acquisition
    // form, and none outside edit mode.
    QCOMPARE(lProjectEdit, bEditMode ? 3 : 0);
    QCOMPARE(lProjectDelete, bEditMode ? 3 : 0);
    QCOMPARE(lFileEdit, bEditMode ? 1 : 0);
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
    // Data files: the acquisition designer is open.
    QVX_Settings::poGetInstance()->vSetUseTmpFile(false);
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    vFillRecord(oProject.oGetData());
    const QString sPath = oProject.oGetData().sFilePath;

    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poSettings = qobject_cast<QVX_DlgProjectSettings*>(poDialog);
        if (!poSettings ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poTextEditProjectDescription", "new description") ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poCheckBoxWriteProtection", true) ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poRadioButtonSaveCacheDataAlways", true))
            return false;
        // The name of an open project is not edited here.
        auto* poName = poDialog->findChild<QLineEdit*>("poLineEditProjectName");
        if (!poName || poName->isEnabled() || poName->text() != "Named")
            return false;
        QVX_ProjectInfoWidget* poForm = poSettings->poGetProjectInfoForm();
        // The number in the object name is the field's position counted from 0, so this is the
        // button of "Site". "Customer" and "Order No." remain.
        QList<QPushButton*> lsDelete = poForm->findChildren<QPushButton*>("poButtonDelete1");
        if (lsDelete.size() != 1)
            return false;
        lsDelete.first()->click();
        // The form may rebuild its elements from the event loop rather than during the click. The
        // wait processes events until two of the three are left, and gives up after five seconds.
        if (!QTest::qWaitFor([&] { return poForm->oGetElements().size() == 2; }, 5000))
            return false;
        // Fetched after the deletion, because an element pointer taken earlier could belong to the
        // old form. value(0) gives null for an empty list and the cast of null stays null, so a
        // missing element and one of another kind end in the same check.
        auto* poCustomer = dynamic_cast<QLineEdit*>(poForm->oGetElements().value(0));
        if (!poCustomer)
            return false;
        poCustomer->setText("ACME");
        // A second answerer nested in the first, made before the click that opens the definition
        // dialog. The order of its actions counts: "Add" is disabled until the label yields a
        // usable key.
        QVX_DialogAnswerer oDefine("QVX_DlgDefineProjectField", QVX_DialogAnswerer::actAll({
            QVX_DialogAnswerer::actSetField("poLineEditLabel", "Batch No. 1"),
            QVX_DialogAnswerer::actClickText("Add")}));
        auto* poAdd = poDialog->findChild<QPushButton*>("poButtonAddFileInfoFormField");
        if (!poAdd)
            return false;
        poAdd->click();
        if (!oDefine.bAnswered())
            return false;
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    oProject.slCallSettingsDialog(0, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    const ProjectData& oData = oProject.oGetData();
    QCOMPARE(oData.sFilePath, sPath);
    QCOMPARE(oData.sDescription, QStringLiteral("new description"));
    QVERIFY(oData.bDataWriteProtection);
    // "Always" is stored as 0; the record started with 1.
    QCOMPARE(oData.lSaveCacheData, 0);
    QCOMPARE(oData.oProjectInfoFields.size(), 2);
    // The text typed into the designer's element ends up as the value of the field at the same
    // position.
    QCOMPARE(oData.oProjectInfoFields[0].sValue, QStringLiteral("ACME"));
    QCOMPARE(oData.oProjectInfoFields[1].sLabelText, QStringLiteral("Order No."));
    QCOMPARE(oData.oFileInfoFields.size(), 2);
    // The key is the label without blanks and points: "Batch No. 1" becomes "BatchNo1". The new
    // field was appended after "Operator", hence position 1.
    QCOMPARE(oData.oFileInfoFields[1].sKey, QStringLiteral("BatchNo1"));
    // The engine step and the four notices. acceptedOnThePageAskedFor() checks their order, so the
    // number is enough here.
    QCOMPARE(lsLog.size(), 5);
}

// Cancel after edits in every page: the record, the settings and the
// notices are untouched, the dialog is gone.
void QvxProjectSettingsDialogTest::rejectedChangesNothing()
{
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    vFillRecord(oProject.oGetData());
    const ProjectData oBefore = oProject.oGetData();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Strings taken by value before the dialog opens, to compare with whatever the settings return
    // after Cancel.
    const QString sWork = poSettings->sGetWorkingDir();
    const QString sDataFile = poSettings->sGetDataFilePath();

    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poDlg = qobject_cast<QVX_DlgProjectSettings*>(poDialog);
        if (!poDlg || !QVX_DialogAnswerer::bSetField(poDialog, "poTextEditProjectDescription", "changed") ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poCheckBoxWriteProtection", true) ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poRadioButtonSaveCacheDataAlways", true) ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poLineEditFileName", "other.qvxdat") ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poCheckBoxRunSeqScript", true))
            return false;
        // Choosing automatic storage would turn off the cache and turn on continuous files if it
        // were accepted, as storedOnOk() shows; the check after Cancel looks at exactly these two
        // settings.
        w<QRadioButton>(poDialog, "poRadioButtonAuto")->click();
        auto* poCustomer = dynamic_cast<QLineEdit*>(poDlg->poGetProjectInfoForm()->oGetElements().value(0));
        if (!poCustomer)
            return false;
        poCustomer->setText("typed");
        // Calls the slot directly with position 0, so "Operator", the one acquisition field, is
        // removed from the dialog's form but has to survive in the record.
        poDlg->poGetFileInfoForm()->slDeleteButtonClicked(0);
        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    });
    oProject.slCallSettingsDialog(4, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Not even the engine step may run on Cancel, so the list has to be empty, not merely short of
    // the notices.
    QVERIFY(lsLog.isEmpty());
    QVERIFY(bNoSettingsDialogLeft());
    const ProjectData& oAfter = oProject.oGetData();
    QCOMPARE(oAfter.sDescription, oBefore.sDescription);
    QCOMPARE(oAfter.bDataWriteProtection, oBefore.bDataWriteProtection);
    QCOMPARE(oAfter.lSaveCacheData, oBefore.lSaveCacheData);
    QCOMPARE(oAfter.bSettingsChanged, oBefore.bSettingsChanged);
    QVERIFY(bSameForms(oAfter.oProjectInfoFields, oBefore.oProjectInfoFields));
    QVERIFY(bSameForms(oAfter.oFileInfoFields, oBefore.oFileInfoFields));
    QCOMPARE(poSettings->sGetWorkingDir(), sWork);
    QCOMPARE(poSettings->sGetDataFilePath(), sDataFile);
    QVERIFY(poSettings->bGetUseTmpFile() && !poSettings->bGetUseContinFiles());
    QVERIFY(!poSettings->bGetRunSeqScript());
}

// The engine refusing its settings leaves a log line; the record was
// accepted, so the notices still follow.
void QvxProjectSettingsDialogTest::engineFailureStillAnnounced()
{
    QStringList lsLog;
    ScriptedProject oProject(&lsLog);
    // Another value than 0 makes the project treat the engine step as failed. Its digits must turn
    // up in the warning, which shows the code in hexadecimal.
    oProject.m_dwResult = 0x11000005;
    vFillRecord(oProject.oGetData());
    // Announced before the call that causes the message. Qt Test also fails the test if no
    // matching message arrives, so this line is itself the check for the log entry.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("engine settings.*11000005"));
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", QVX_DialogAnswerer::actClickText("Ok"));
    oProject.slCallSettingsDialog(1, false);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lsLog.size(), 5);
}

void QvxProjectSettingsDialogTest::projectForms_data()
{
    QTest::addColumn<QString>("sRecordPath");  // empty: a new project
    QTest::addColumn<QString>("sTyped");       // typed into the name field
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<bool>("bOk");              // Ok enabled, name unmarked
    QTest::addColumn<QString>("sStorePath");   // below the test root; else the hint
    QTest::addColumn<QString>("sSpace");       // the free-space label's start
    // For a new project the expected store path is appended to the location, for an open one to
    // the test root. With "A" the labels read "<location>A/data/". Rows with Ok disabled leave it
    // empty, and the hint kNoName is expected instead.
    QTest::newRow("new, no name") << "" << "" << "New Project" << false << "" << "Available hard disk space: ";
    QTest::newRow("new, A") << "" << "A" << "New Project" << true << "A/data/" << "Available hard disk space: ";
    // A single blank is not trimmed away: it is accepted as a name and gives a folder called " ".
    QTest::newRow("new, blanks count") << "" << " " << "New Project" << true << " /data/"
                                       << "Available hard disk space: ";
    // A name is one folder name: the project folder must not leave the
    // location.
    for (const char* pcName : {"../x", "a/b", "a\\b", ".", ".."})
        QTest::newRow(pcName) << "" << pcName << "New Project" << false << "" << "Available hard disk space: ";
    // The location "<root>/p/" is never created, so its free space cannot be found out and the
    // label shows the other text.
    QTest::newRow("open project") << "/p/Proj/Proj.qvxprj" << "" << "Project Settings" << true << "/p/Proj/data/"
                                  << "Could not determine free hard disk space.";
}

// The form a record opens (title, name and location, the markers, Ok, the
// store path labels, the free space of the location) and what Ok writes
// into the record and the settings.
void QvxProjectSettingsDialogTest::projectForms()
{
    QFETCH(QString, sRecordPath);
    QFETCH(QString, sTyped);
    QFETCH(QString, sTitle);
    QFETCH(bool, bOk);
    QFETCH(QString, sStorePath);
    QFETCH(QString, sSpace);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // An empty path stands for a new project. The record then stays as constructed and the dialog
    // opens the form with an editable name.
    const bool bNew = sRecordPath.isEmpty();
    const QString sLocation = bNew ? poSettings->sGetProjectDir() : sRoot() + "/p/";
    ProjectData oRecord;
    if (!bNew) {
        oRecord.bOpen = true;
        oRecord.vSetFilePath(sRoot() + sRecordPath);
    }
    auto poDialog = poOpen(&oRecord);
    QCOMPARE(poDialog->windowTitle(), sTitle);
    auto* poName = w<QLineEdit>(poDialog.get(), "poLineEditProjectName");
    auto* poLocation = w<QLineEdit>(poDialog.get(), "poLineEditProjectLocation");
    QCOMPARE(poLocation->text(), sLocation);
    QVERIFY(poLocation->isReadOnly());
    QCOMPARE(poName->isEnabled(), bNew);
    QCOMPARE(poLocation->isEnabled(), bNew);
    QCOMPARE(w<QPushButton>(poDialog.get(), "poButtonSelectProjectLocation")->isEnabled(), bNew);
    QCOMPARE(bShown(poDialog.get(), "poLabelInfoIcon"), bNew);
    QCOMPARE(bShown(poDialog.get(), "poLabelInfoText"), bNew);
    if (bNew) {
        QVERIFY(poName->text().isEmpty());
        // The name field must have the focus on opening, so that a user can type at once. The keys
        // are sent one by one, so the markers and labels are updated while typing, as they are in
        // use.
        QCOMPARE(poDialog->focusWidget(), poName);
        QTest::keyClicks(poName, sTyped);
    } else {
        QCOMPARE(poName->text(), QStringLiteral("Proj"));
    }
    QCOMPARE(w<QLabel>(poDialog.get(), "poLabelProjectName")->text(),
             bOk ? QStringLiteral("Project Name:") : QStringLiteral("Project Name:") + kAsterisk);
    QCOMPARE(w<QTabWidget>(poDialog.get(), "poTabWidget")->tabText(0), bOk ? "General" : "General*");
    // The tool tip gives the reason for a refused name. With nothing typed there is the asterisk
    // but no tool tip, so "" and "a/b" differ here although both keep Ok disabled.
    QCOMPARE(poName->toolTip().isEmpty(), bOk || sTyped.isEmpty());
    auto* poOk = w<QPushButton>(poDialog.get(), "poButtonOk");
    QCOMPARE(poOk->isEnabled(), bOk);
    // Traced for the three cases: "a/b" gives the hint, "A" gives "<location>A/data/", the open
    // project gives "<root>/p/Proj/data/".
    const QString sExpectedStore = !bOk ? QString(kNoName) : bNew ? sLocation + sStorePath : sRoot() + sStorePath;
    QCOMPARE(w<QLabel>(poDialog.get(), "poLabelStorePath")->text(), sExpectedStore);
    QCOMPARE(w<QLabel>(poDialog.get(), "poLabelStoreAutoPath")->text(), sExpectedStore);
    QVERIFY2(w<QLabel>(poDialog.get(), "poLabelDiskSpace")->text().startsWith(sSpace),
             qPrintable(w<QLabel>(poDialog.get(), "poLabelDiskSpace")->text()));
    if (sTyped == "../x")
        vSave(poDialog.get(), "quvex6_projectsettings_new");
    if (!bOk) {
        // Ok clicked anyway (as a script could) writes nothing.
        poDialog->slAccept();
        // The button is disabled, so click() would do nothing; calling the slot directly shows
        // that slAccept() checks the name itself. The dialog stays open and the record keeps its
        // empty path.
        QVERIFY(poDialog->isVisible());
        QVERIFY(oRecord.sFilePath.isEmpty());
        return;
    }
    poOk->click();
    QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    const QString sFolder = bNew ? sLocation + sTyped : sRoot() + "/p/Proj";
    // The name is used twice, for the folder and for the file in it: "A" gives
    // "<location>A/A.qvxprj".
    QCOMPARE(oRecord.sFilePath, sFolder + "/" + (bNew ? sTyped : "Proj") + ".qvxprj");
    QCOMPARE(oRecord.sLocation, sLocation);
    QCOMPARE(poSettings->sGetWorkingDir(), sFolder + "/data/");
    QCOMPARE(poSettings->sGetExportDir(), sFolder + "/export/");
    // Import and export share one folder, "export/", and only the data files have their own.
    QCOMPARE(poSettings->sGetImportDir(), sFolder + "/export/");
    // The file name "data.qvxdat" comes from poFreshSettings(). Ok keeps it and moves it from the
    // old working folder into the project's data folder.
    QCOMPARE(poSettings->sGetDataFilePath(), sFolder + "/data/data.qvxdat");
}

void QvxProjectSettingsDialogTest::overwriteProject_data()
{
    QTest::addColumn<bool>("bYes");
    QTest::newRow("No keeps the dialog open") << false;
    QTest::newRow("Yes accepts") << true;
}

// A new project over an existing project file asks first.
void QvxProjectSettingsDialogTest::overwriteProject()
{
    QFETCH(bool, bYes);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sLocation = sRoot() + "/existing/";
    // The question depends on "Run1/Run1.qvxprj" being there below the chosen location. The file
    // can be empty, since it is not opened as a project.
    QDir().mkpath(sLocation + "Run1");
    QFile oFile(sLocation + "Run1/Run1.qvxprj");
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.close();
    ProjectData oRecord;
    auto poDialog = poOpen(&oRecord);
    // The location field is read-only, which stops typing but not setting its text from code, so
    // the chooser can be skipped here.
    QVERIFY(QVX_DialogAnswerer::bSetField(poDialog.get(), "poLineEditProjectLocation", sLocation));
    QVERIFY(QVX_DialogAnswerer::bSetField(poDialog.get(), "poLineEditProjectName", "Run1"));
    // Read before Ok, because after "No" the working folder must still be this one.
    const QString sWork = poSettings->sGetWorkingDir();
    QVX_DialogAnswerer oAsk("QMessageBox", QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
    w<QPushButton>(poDialog.get(), "poButtonOk")->click();
    QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    QCOMPARE(oAsk.sGetTitle(), QStringLiteral("Overwrite Project"));
    QCOMPARE(oAsk.sGetText(), QStringLiteral("Project already exists. Overwrite existing project ?"));
    // "No" brings the user back to the open dialog with nothing written to record or settings;
    // "Yes" goes on as if the file were not there.
    QCOMPARE(poDialog->isVisible(), !bYes);
    QCOMPARE(oRecord.sFilePath, bYes ? sLocation + "Run1/Run1.qvxprj" : QString());
    QCOMPARE(poSettings->sGetWorkingDir(), bYes ? sLocation + "Run1/data/" : sWork);
}

// "..." places the project: the chosen folder with a "/", the store labels
// following the name typed afterwards.
void QvxProjectSettingsDialogTest::chooseLocation()
{
    const QString sChosen = sRoot() + "/data/prj";
    QDir().mkpath(sChosen);
    ProjectData oRecord;
    auto poDialog = poOpen(&oRecord);
    {
        // Checks the title before choosing, so a file dialog opened for another purpose counts as
        // a failure. The surrounding block ends this answerer before the next one is made.
        QVX_DialogAnswerer oChooser("QFileDialog", [&](QWidget* poWidget) {
            auto* poFileDialog = qobject_cast<QFileDialog*>(poWidget);
            if (!poFileDialog || poFileDialog->windowTitle() != "Select Project Directory")
                return false;
            return QVX_DialogAnswerer::actSelectFile(sChosen)(poWidget);
        });
        w<QPushButton>(poDialog.get(), "poButtonSelectProjectLocation")->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    // The chooser returns the folder without a trailing slash and the dialog adds it. The store
    // path is built by appending "<name>/data/", so without the slash "B" would run into the
    // folder name "prj".
    QCOMPARE(w<QLineEdit>(poDialog.get(), "poLineEditProjectLocation")->text(), sChosen + "/");
    QCOMPARE(w<QLabel>(poDialog.get(), "poLabelStorePath")->text(), QString(kNoName));
    QVERIFY(w<QLabel>(poDialog.get(), "poLabelDiskSpace")->text().startsWith("Available hard disk space: "));
    QTest::keyClicks(w<QLineEdit>(poDialog.get(), "poLineEditProjectName"), "B");
    QCOMPARE(w<QLabel>(poDialog.get(), "poLabelStoreAutoPath")->text(), sChosen + "/B/data/");
    // A chooser closed with Cancel changes nothing.
    {
        QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actReject());
        w<QPushButton>(poDialog.get(), "poButtonSelectProjectLocation")->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(w<QLineEdit>(poDialog.get(), "poLineEditProjectLocation")->text(), sChosen + "/");
}

// The designers clicked through: a form is created, a second field with the
// first one's key refused, the buttons follow the page and the form, the
// acquisition form deleted and Cancel leaving the record's lists as they
// were.
void QvxProjectSettingsDialogTest::designers()
{
    // Needed to reach tab 3 later in the test: with the cache chosen, the acquisition designer is
    // disabled.
    QVX_Settings::poGetInstance()->vSetUseTmpFile(false);
    ProjectData oRecord = oExisting();
    oRecord.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "Operator")};
    auto poDialog = poOpen(&oRecord, 4, true);
    QWidget* po = poDialog.get();
    auto* poTabs = w<QTabWidget>(po, "poTabWidget");
    QCOMPARE(poTabs->currentIndex(), 4);
    // The edit mode asked for is already set in the button, although the button is hidden as long
    // as the form has no field. A form created now therefore starts in edit mode.
    QVERIFY(w<QPushButton>(po, "poButtonEditInfoForm")->isChecked());
    // An empty form offers to create the form; a form with fields offers to add a field. The two
    // buttons are never shown together, and the checks further down follow the change in both
    // directions.
    QVERIFY(bShown(po, "poButtonAddInfoForm") && !bShown(po, "poButtonAddInfoFormField"));
    QVERIFY(!bShown(po, "poButtonEditInfoForm") && !bShown(po, "poButtonDeleteInfoForm"));
    {
        QVX_DialogAnswerer oDefine("QVX_DlgDefineProjectField",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditLabel", "Batch No"),
                                                               QVX_DialogAnswerer::actClickText("Add")}));
        w<QPushButton>(po, "poButtonAddInfoForm")->click();
        QVERIFY2(oDefine.bAnswered(), qPrintable(oDefine.sGetFailure()));
    }
    // Polls while processing events, because the new element may appear only after the click has
    // returned.
    QTRY_COMPARE(poDialog->poGetProjectInfoForm()->oGetElements().size(), 1);
    QVERIFY(!bShown(po, "poButtonAddInfoForm") && bShown(po, "poButtonAddInfoFormField"));
    QVERIFY(bShown(po, "poButtonEditInfoForm") && bShown(po, "poButtonDeleteInfoForm"));
    // "BatchNo" would share the key of "Batch No": Add stays disabled.
    {
        bool bRefused = false;
        QVX_DialogAnswerer oDefine("QVX_DlgDefineProjectField", [&](QWidget* poDefine) {
            // Both labels reduce to the key "BatchNo", as blanks are dropped. The tool tip has to
            // name the clashing key in quotes.
            QVX_DialogAnswerer::bSetField(poDefine, "poLineEditLabel", "BatchNo");
            auto* poAdd = w<QPushButton>(poDefine, "poButtonAdd");
            bRefused = !poAdd->isEnabled() && poAdd->toolTip().contains("\"BatchNo\"");
            return QVX_DialogAnswerer::bClickText(poDefine, "Cancel");
        });
        w<QPushButton>(po, "poButtonAddInfoFormField")->click();
        QVERIFY2(oDefine.bAnswered(), qPrintable(oDefine.sGetFailure()));
        QVERIFY(bRefused);
    }
    QCOMPARE(poDialog->poGetProjectInfoForm()->poGetFields()->size(), 1);
    // The project form has a field by now, yet the buttons are hidden on these pages: they depend
    // on the page in front and on that page's form.
    for (int lTab : {0, 1, 2}) {
        poTabs->setCurrentIndex(lTab);
        QVERIFY(!bShown(po, "poButtonEditInfoForm") && !bShown(po, "poButtonDeleteInfoForm"));
    }
    poTabs->setCurrentIndex(3);
    QVERIFY(poTabs->isTabEnabled(3));
    QVERIFY(bShown(po, "poButtonEditInfoForm") && bShown(po, "poButtonDeleteInfoForm"));
    {
        QVX_DialogAnswerer oAsk("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        w<QPushButton>(po, "poButtonDeleteInfoForm")->click();
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
        QCOMPARE(oAsk.sGetTitle(), QStringLiteral("Delete"));
        QCOMPARE(oAsk.sGetText(), QStringLiteral("Delete form ?\n\n"));
    }
    // Emptied in the dialog's own list, not in the record, which still has its one field after
    // Cancel at the end of the test.
    QVERIFY(poDialog->poGetFileInfoForm()->poGetFields()->isEmpty());
    QVERIFY(bShown(po, "poButtonAddFileInfoForm") && !bShown(po, "poButtonAddFileInfoFormField"));
    QVERIFY(!bShown(po, "poButtonEditInfoForm") && !bShown(po, "poButtonDeleteInfoForm"));
    // Leaving edit mode takes the forms' own buttons away.
    poTabs->setCurrentIndex(4);
    QTRY_COMPARE(lVisibleButtons(poTabs->widget(4), "Edit"), 1);
    // The button is a toggle that was checked from the start, so this click switches edit mode
    // off. The form stays, but the buttons beside its fields go.
    w<QPushButton>(po, "poButtonEditInfoForm")->click();
    QTRY_COMPARE(poDialog->poGetProjectInfoForm()->oGetElements().size(), 1);
    QCOMPARE(lVisibleButtons(poTabs->widget(4), "Edit"), 0);
    vSave(po, "quvex6_projectsettings_created");
    w<QPushButton>(po, "poButtonCancel")->click();
    QCOMPARE(poDialog->result(), int(QDialog::Rejected));
    QCOMPARE(oRecord.oFileInfoFields.size(), 1);
    QVERIFY(oRecord.oProjectInfoFields.isEmpty());
}

// Ok drops the stored values of a deleted acquisition field, keeps a
// save-data policy no button shows, and writes the preview and script
// options.
void QvxProjectSettingsDialogTest::okPrunesValuesAndKeepsPolicy()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUseTmpFile(false);
    // 0 is shown as "Ask" by the preview choice. The dialog stores "Ask" as 1, so the change to 1
    // after Ok shows that the value was written although the user did not touch the choice.
    poSettings->m_dwStreamModePreviewCalc = 0;
    ProjectData oRecord = oExisting();
    // 5 matches none of the three save-data buttons, so none is checked. Ok has to take "no
    // button" as "leave the value alone" and not fall back to one of the choices.
    oRecord.lSaveCacheData = 5;
    oRecord.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "Operator"),
                               oField(ProjectInfoField::kTextLine, "Batch")};
    // A data file with a stored value for both fields, filed under their keys. Deleting the field
    // "Batch" must take the entry "7" with it, while "Operator" keeps "me".
    oRecord.oDataFiles = {{sRoot() + "/p/Proj/data/run.qvxdat", {{"Operator", "me"}, {"Batch", "7"}}}};
    auto poDialog = poOpen(&oRecord, 3, true);
    for (const char* pcName :
         {"poRadioButtonSaveCacheDataAlways", "poRadioButtonSaveCacheDataNever", "poRadioButtonSaveCacheDataAsk"})
        QVERIFY(!w<QRadioButton>(poDialog.get(), pcName)->isChecked());
    QVERIFY(w<QRadioButton>(poDialog.get(), "poRadioButtonAsk")->isChecked());
    // Position 1 counted from 0, so this is the button of "Batch".
    const QList<QPushButton*> lsDelete = poDialog->poGetFileInfoForm()->findChildren<QPushButton*>("poButtonDelete1");
    QCOMPARE(lsDelete.size(), 1);
    lsDelete.first()->click();
    QTRY_COMPARE(poDialog->poGetFileInfoForm()->oGetElements().size(), 1);
    w<QCheckBox>(poDialog.get(), "poCheckBoxRunSeqScript")->click();
    w<QPushButton>(poDialog.get(), "poButtonOk")->click();
    QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    QCOMPARE(oRecord.oFileInfoFields.size(), 1);
    QCOMPARE(oRecord.oDataFiles.first().oValues, (QMap<QString, QString>{{"Operator", "me"}}));
    QCOMPARE(oRecord.lSaveCacheData, 5);
    QCOMPARE(poSettings->m_dwStreamModePreviewCalc, 1u);
    QVERIFY(poSettings->bGetRunSeqScript());
}

void QvxProjectSettingsDialogTest::fileNameByFormat_data()
{
    // Two different empties are used for the typed name: QString() is null and means the field is
    // left as it is, while "" is not null and clears the field.
    QTest::addColumn<QString>("sStored");   // the settings' data file name
    QTest::addColumn<QString>("sTyped");    // typed over it (null: not typed)
    QTest::addColumn<QStringList>("lsFormats");
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<bool>("bCacheEnabled");
    QTest::newRow("wave") << "run.qvxdat" << QString() << QStringList{"Wave"} << "run.wav" << false;
    QTest::newRow("wave, then pure binary")
        << "run.qvxdat" << QString() << QStringList{"Wave", "Pure binary"} << "run.bin" << false;
    QTest::newRow("back to native") << "run.qvxdat" << QString() << QStringList{"Wave", "Quvex6"} << "run.qvxdat"
                                    << true;
    // The extension is not simply exchanged: the name is cut at its first point. "my.run.qvxdat"
    // becomes "my" and then "my.wav".
    QTest::newRow("base name to the first point") << "my.run.qvxdat" << QString() << QStringList{"Wave"} << "my.wav"
                                                  << false;
    // Without a name there is nothing to give an extension to, so the field stays empty, and the
    // cache choice stays available although Wave was picked.
    QTest::newRow("empty name") << "run.qvxdat" << "" << QStringList{"Wave"} << "" << true;
    QTest::newRow("typed folders dropped") << "run.qvxdat" << "../../x.qvxdat" << QStringList{"Pure binary"}
                                           << "x.bin" << false;
}

// The file name field follows the format entries; an empty name changes
// with neither the name nor the cache choice.
void QvxProjectSettingsDialogTest::fileNameByFormat()
{
    QFETCH(QString, sStored);
    QFETCH(QString, sTyped);
    QFETCH(QStringList, lsFormats);
    QFETCH(QString, sShown);
    QFETCH(bool, bCacheEnabled);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // With the cache chosen, picking "Wave" would open the message box that
    // cacheLeftWithMessages() answers. No answerer waits here, so storage has to be to a file from
    // the start.
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetDataFilePath(poSettings->sGetWorkingDir() + sStored);
    ProjectData oRecord = oExisting();
    auto poDialog = poOpen(&oRecord, 1);
    auto* poName = w<QLineEdit>(poDialog.get(), "poLineEditFileName");
    QCOMPARE(poName->text(), sStored);
    // isNull() and not isEmpty(), so that the "empty name" row really clears the field.
    if (!sTyped.isNull())
        poName->setText(sTyped);
    // The entries are picked one after another, each working on the name the last one left:
    // "run.qvxdat", then "run.wav", then "run.bin".
    for (const QString& sFormat : lsFormats)
        vPickFormat(poDialog.get(), sFormat);
    QCOMPARE(poName->text(), sShown);
    QCOMPARE(w<QRadioButton>(poDialog.get(), "poRadioButtonCache")->isEnabled(), bCacheEnabled);
}

// A format or a split that the cache cannot hold leaves "Store to cache" for
// "Store always to file", after telling why; "Do not split" says nothing.
void QvxProjectSettingsDialogTest::cacheLeftWithMessages()
{
    ProjectData oRecord = oExisting();
    // Two passes for the two ways out of the cache: a format in the first, a split in the second.
    // Each begins with new settings and its own dialog, because the first pass stores the change
    // with Ok.
    for (bool bFormat : {true, false}) {
        auto poDialog = poOpen(&oRecord, 1);
        QWidget* po = poDialog.get();
        auto* poTabs = w<QTabWidget>(po, "poTabWidget");
        QVERIFY(w<QRadioButton>(po, "poRadioButtonCache")->isChecked());
        QVERIFY(!poTabs->isTabEnabled(3));
        QCOMPARE(poTabs->tabToolTip(3), QStringLiteral("Not available if \"Store to cache\" is set"));
        QVERIFY(w<QGroupBox>(po, "poGroupSaveCacheData")->isEnabled());
        QString sTitle;
        {
            QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            if (bFormat) {
                vPickFormat(po, "Wave");
            } else {
                // The answerer is already waiting when "Do not split" is clicked. If that opened a
                // box, bAnswered() would be true at the next line; only the split by size may
                // cause it.
                w<QRadioButton>(po, "poRadioButtonSplitDisable")->click();
                QVERIFY(!oBox.bAnswered());
                w<QRadioButton>(po, "poRadioButtonSplitSize")->click();
            }
            QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
            sTitle = oBox.sGetTitle();
        }
        QCOMPARE(sTitle, bFormat ? "Store location changed" : "Split settings changed");
        QVERIFY(w<QRadioButton>(po, "poRadioButtonFile")->isChecked());
        QVERIFY(w<QGroupBox>(po, "poGroupFileSettings")->isEnabled());
        // The groups follow the storage choice: with data files there is no cached data to ask
        // about, so this group is disabled along with the change.
        QVERIFY(!w<QGroupBox>(po, "poGroupSaveCacheData")->isEnabled());
        QVERIFY(!w<QGroupBox>(po, "poGroupAutoSettings")->isEnabled());
        QVERIFY(poTabs->isTabEnabled(3));
        QVERIFY(poTabs->tabToolTip(3).isEmpty());
        // The way back depends on the cause. "Wave" cannot be held in the cache, so the choice is
        // disabled; after a split change it is merely unchecked and can be picked again.
        QCOMPARE(w<QRadioButton>(po, "poRadioButtonCache")->isEnabled(), !bFormat);
        w<QPushButton>(po, "poButtonOk")->click();
        QVERIFY(!QVX_Settings::poGetInstance()->bGetUseTmpFile());
        // Ok has just stored "no cache". The second pass needs the cache chosen again, so the
        // settings are replaced before it starts.
        poFreshSettings();
    }
}

void QvxProjectSettingsDialogTest::storedOnOk_data()
{
    QTest::addColumn<int>("lFileType");
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<QString>("sFormat");   // entry chosen; empty: none
    QTest::addColumn<QString>("sData");     // below the project folder
    QTest::addColumn<int>("lStoredType");
    // The typed name has no extension; Ok adds the one of the format, "run" giving "run.bin", and
    // stores the matching type number.
    QTest::newRow("pure binary") << 1 << "run" << "Pure binary" << "/data/run.bin" << 16;
    QTest::newRow("native") << 1 << "run" << "Quvex6" << "/data/run.qvxdat" << 1;
    // An empty name is accepted and leaves the bare extension as the file name.
    QTest::newRow("empty name") << 1 << "" << "Quvex6" << "/data/.qvxdat" << 1;
    // A name with another extension gets ".qvxdat" first, then the format's
    // base name rule.
    QTest::newRow("wave, base name") << 1 << "my.run.wav" << "Wave" << "/data/my.wav" << 17;
    // Type 4 matches no entry, so the list starts without a selection. Ok then uses the native
    // extension and stores type 0.
    QTest::newRow("a format not listed") << 4 << "run" << "" << "/data/run.qvxdat" << 0;
    // Only the file name counts: the data file stays in the project.
    QTest::newRow("a typed path") << 1 << "../../x" << "Quvex6" << "/data/x.qvxdat" << 1;
}

// Ok stores the data file in the project's "data/" folder by the format,
// and the rest of the tab as the controls show it.
void QvxProjectSettingsDialogTest::storedOnOk()
{
    QFETCH(int, lFileType);
    QFETCH(QString, sTyped);
    QFETCH(QString, sFormat);
    QFETCH(QString, sData);
    QFETCH(int, lStoredType);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vAddInternalSetting(new QVX_InternalSettingDouble(12, 0.0, 0.0, 1e300));  // "SplitSize_MB"
    poSettings->vAddInternalSetting(new QVX_InternalSettingDouble(14, 0.0, 0.0, 1e300));  // "SplitSize_Samples"
    poSettings->vSetFileType(lFileType);
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetDataFileOverwrite(false);
    poSettings->vSetHideFileToolbar(false);
    ProjectData oRecord = oExisting();
    auto poDialog = poOpen(&oRecord, 1);
    QWidget* po = poDialog.get();
    auto* poCombo = w<QComboBox>(po, "poComboFileFormat");
    // Negative means no entry is selected, which is expected for the unlisted type 4 and for no
    // other row.
    QCOMPARE(poCombo->currentIndex() < 0, lFileType == 4);
    QCOMPARE(w<QRadioButton>(po, "poRadioButtonCache")->isEnabled(), lFileType == 1);
    if (!sFormat.isEmpty())
        vPickFormat(po, sFormat);
    // Typed after the format was picked, so the format change cannot adapt the name. The extension
    // in the expected path is thus the work of Ok: "my.run.wav" becomes "my.run.wav.qvxdat", is
    // cut to "my" and gets ".wav".
    QVERIFY(QVX_DialogAnswerer::bSetField(po, "poLineEditFileName", sTyped));
    // "Hide file toolbar on always overwrite" follows "Always overwrite" and
    // is stored either way.
    auto* poHide = w<QCheckBox>(po, "poCheckBoxHideFileToolbar");
    QVERIFY(!poHide->isEnabled());
    // setChecked() works on a disabled box where click() would not. The mark set here has to
    // survive the box being enabled and be stored with the rest.
    poHide->setChecked(true);
    w<QCheckBox>(po, "poCheckBoxFileOverwrite")->click();
    QVERIFY(poHide->isEnabled());
    w<QRadioButton>(po, "poRadioButtonAuto")->click();
    w<QRadioButton>(po, "poRadioButtonAutoFile")->click();
    QVERIFY(QVX_DialogAnswerer::bSetField(po, "poLineEditAutoFileName", "shot"));
    QVERIFY(QVX_DialogAnswerer::bSetField(po, "poSpinBoxRoundRobin", 12));
    w<QRadioButton>(po, "poRadioButtonSplitSamples")->click();
    // Without a card there is no clock: the count stays in samples.
    QVERIFY(!w<SplitButton>(po, "poButtonSampleToTime")->isEnabled());
    w<QPushButton>(po, "poButtonOk")->click();
    QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    QCOMPARE(poSettings->sGetDataFilePath(), sRoot() + "/p/Proj" + sData);
    QCOMPARE(poSettings->lGetFileType(), lStoredType);
    QVERIFY(poSettings->bGetDataFileOverwrite() && poSettings->bGetHideFileToolbar());
    QVERIFY(!poSettings->bGetUseTmpFile() && poSettings->bGetUseContinFiles() && !poSettings->bGetAutoStoreDate());
    QCOMPARE(poSettings->sGetAutoStoreFileName(), QStringLiteral("shot"));
    QCOMPARE(poSettings->lGetAutoStoreMaxFiles(), 12);
    // The test sets no sample count, so 4096 is the count the dialog offers by itself, taken
    // unchanged. The casts give both sides the same type, which QCOMPARE requires.
    QCOMPARE(qint64(poSettings->llGetSplitSizeSamples()), qint64(4096));
    QVERIFY(!poSettings->bSplitBySize());
}

// The cache choice tells the cache's capacity per channel and its size, or,
// while streaming, that data goes to a file.
void QvxProjectSettingsDialogTest::cacheTexts()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // A 512 MiB cache and a card with eight enabled 16-bit inputs.
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(6, 512));
    // The settings hold only a plain pointer to this card; the test owns it. The settings are
    // deleted at the end of the test while the card still exists, so they never hold a pointer to
    // a destroyed one.
    auto poDevice = std::make_unique<QVX_Device>();
    poSettings->vAddDevice(poDevice.get());
    // Eight channels of 16 bits take 8 x 2 = 16 bytes per sample. A cache of 512 MiB divided by 16
    // bytes gives the 32 MiS per channel expected in the button text.
    for (int i = 0; i < 8; ++i) {
        auto* poAI = new QVX_DevAIChannel(-1);
        ST_QVXE_AIINFO stInfo{};
        stInfo.dwIResolution = 16;
        poAI->vSetInfo(stInfo);
        poSettings->vAddDevAIChannel(poDevice->m_wIndex, poAI);
    }
    ProjectData oRecord = oExisting();
    {
        auto poDialog = poOpen(&oRecord, 1);
        auto* poCache = w<QRadioButton>(poDialog.get(), "poRadioButtonCache");
        QCOMPARE(poCache->text(), QStringLiteral("Store to cache (if data <= 32 MiS per channel, otherwise data is "
                                                 "stored to temporary file)"));
        QCOMPARE(poCache->toolTip(), QStringLiteral("Data is stored temporarily to cache (512 MiBytes) to speed up "
                                                    "display. If total data size is > 512 MiBytes data is stored to a "
                                                    "temporary file."));
        vSave(poDialog.get(), "quvex6_projectsettings_files");
    }
    // Changed after the first dialog has been destroyed, so the streaming texts are checked on a
    // dialog that was opened with the new mode.
    poSettings->poGetSettingMode()->dwMode = kModeFifoSingle;
    {
        auto poDialog = poOpen(&oRecord, 1);
        auto* poCache = w<QRadioButton>(poDialog.get(), "poRadioButtonCache");
        QCOMPARE(poCache->text(), QStringLiteral("Stored data to temporary file"));
        QCOMPARE(poCache->toolTip(), QStringLiteral("Streaming mode is activated. Data will be stored to file."));
    }
    // The channels go with the settings object; the card is the test's.
    QVX_Settings::vDeleteInstance();
}

// A viewer has no acquisitions: the storage tab and the acquisition designer
// are off, Ok writes the folders, the preview choice and the script option
// and no storage value.
void QvxProjectSettingsDialogTest::viewerMode()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Set before the dialog is built, as the tabs and the format list are expected to be in their
    // viewer state right after opening.
    poSettings->vSetViewerFlag(true);
    poSettings->vSetUseTmpFile(false);
    const QString sDataFile = poSettings->sGetDataFilePath();
    ProjectData oRecord = oExisting();
    // 2 differs from the 1 that "Never" stores, so the check after Ok shows a real change.
    oRecord.lSaveCacheData = 2;
    auto poDialog = poOpen(&oRecord, 0);
    auto* poTabs = w<QTabWidget>(poDialog.get(), "poTabWidget");
    QVERIFY(!poTabs->isTabEnabled(1) && !poTabs->isTabEnabled(3));
    QCOMPARE(w<QComboBox>(poDialog.get(), "poComboFileFormat")->count(), 0);
    w<QRadioButton>(poDialog.get(), "poRadioButtonNever")->click();
    w<QCheckBox>(poDialog.get(), "poCheckBoxRunSeqScript")->click();
    // setChecked() is used because data goes to files here, which disables the save-data group,
    // and click() does nothing on a disabled button.
    w<QRadioButton>(poDialog.get(), "poRadioButtonSaveCacheDataNever")->setChecked(true);
    w<QPushButton>(poDialog.get(), "poButtonOk")->click();
    QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    QCOMPARE(poSettings->sGetWorkingDir(), sRoot() + "/p/Proj/data/");
    QCOMPARE(poSettings->sGetExportDir(), sRoot() + "/p/Proj/export/");
    // "Never" is stored as 2 for the preview, but as 1 for the save-data choice of the record; the
    // two settings number their choices differently.
    QCOMPARE(poSettings->m_dwStreamModePreviewCalc, 2u);
    QVERIFY(poSettings->bGetRunSeqScript());
    QCOMPARE(oRecord.lSaveCacheData, 1);
    // The working folder has moved to the project, but the data file path still points to the old
    // folder. Outside viewer mode, Ok moves both, as projectForms() shows.
    QCOMPARE(poSettings->sGetDataFilePath(), sDataFile);
    QCOMPARE(poSettings->lGetFileType(), 1);
    QVERIFY(!poSettings->bGetUseTmpFile());
}

void QvxProjectSettingsDialogTest::defineField_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sLabel");
    QTest::addColumn<QStringList>("lsUsedKeys");
    // A QVariantMap is sorted by key, so the spin boxes are set in the order default, maximum,
    // minimum, step, whatever order the row is written in. With a raised minimum, 22 is set first,
    // the minimum 30 lifts it to 30, and step 5 leaves it there.
    QTest::addColumn<QVariantMap>("oInput");  // object name -> value, set in key order
    QTest::addColumn<QString>("sKey");        // empty: Add stays disabled
    QTest::addColumn<QString>("sDefault");
    QTest::addColumn<QString>("sItems");
    // Joined by semicolons for a spin box: minimum, maximum, step, default. With 0, 100 and 5 the
    // typed 22 drops to 20, giving "0;100;5;20". A combo box keeps its default item in this member
    // instead.
    QTest::addColumn<QString>("sRange");
    const QString sSerial = "Serial No. 1";
    QTest::newRow("text line") << 0 << sSerial << QStringList{"Other"}
                               << QVariantMap{{"poLineEditDefaultField", "none"}} << "SerialNo1" << "none" << ""
                               << "";
    QTest::newRow("text area") << 1 << sSerial << QStringList() << QVariantMap{{"poTextEditDefaultArea", "a\nb"}}
                               << "SerialNo1" << "a\nb" << "" << "";
    // The default follows the step grid from the minimum: 22 becomes 20.
    QTest::newRow("spin box") << 2 << sSerial << QStringList()
                              << QVariantMap{{"poSpinBoxDefault", 22}, {"poSpinBoxMax", 100}, {"poSpinBoxStep", 5}}
                              << "SerialNo1" << "" << "" << "0;100;5;20";
    // A minimum above the default takes the default with it.
    QTest::newRow("spin box, minimum raised")
        << 2 << sSerial << QStringList()
        << QVariantMap{{"poSpinBoxDefault", 22}, {"poSpinBoxMax", 100}, {"poSpinBoxMin", 30}, {"poSpinBoxStep", 5}}
        << "SerialNo1" << "" << "" << "30;100;5;30";
    // The empty line between the items is dropped, so two items are stored as "a;b". No default
    // was chosen, so the first item becomes the default.
    QTest::newRow("combo box") << 3 << sSerial << QStringList() << QVariantMap{{"poTextEditItems", "a\n\nb"}}
                               << "SerialNo1" << "" << "a;b" << "a";
    // Keys that would name nothing or two fields at once.
    QTest::newRow("blanks and points") << 0 << " . . " << QStringList() << QVariantMap() << "" << "" << "" << "";
    QTest::newRow("key of another field") << 0 << "Batch No" << QStringList{"BatchNo"} << QVariantMap() << "" << ""
                                          << "" << "";
    QTest::newRow("empty label") << 0 << "" << QStringList() << QVariantMap() << "" << "" << "" << "";
}

// "Add" writes every member: kind, mandatory, label and key, tool tip and the
// kind's own members; the value is always emptied. A label without a usable
// key keeps Add disabled with the asterisk and the reason.
void QvxProjectSettingsDialogTest::defineField()
{
    QFETCH(int, lType);
    QFETCH(QString, sLabel);
    QFETCH(QStringList, lsUsedKeys);
    QFETCH(QVariantMap, oInput);
    QFETCH(QString, sKey);
    QFETCH(QString, sDefault);
    QFETCH(QString, sItems);
    QFETCH(QString, sRange);
    ProjectInfoField oRecord;
    // A leftover value that Add has to clear and that a rejected dialog has to leave alone, so it
    // serves as a marker on both paths.
    oRecord.sValue = "stale";
    QVX_DlgDefineProjectField oDialog(&oRecord);
    // Given before the label is typed, so the clash with another field is noticed as soon as the
    // label is set.
    oDialog.vSetUsedKeys(lsUsedKeys);
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Add Element"));
    auto* poAdd = oDialog.findChild<QPushButton*>("poButtonAdd");
    auto* poLabel = oDialog.findChild<QLabel*>("poLabel");
    QVERIFY(poAdd && !poAdd->isEnabled());
    QCOMPARE(poAdd->text(), QStringLiteral("Add"));
    QCOMPARE(poLabel->text(), QStringLiteral("Label:") + kAsterisk);
    auto* poType = oDialog.findChild<QComboBox*>("poComboBoxType");
    QCOMPARE(poType->count(), 4);
    QCOMPARE(poType->itemText(lType), (QStringList{"Text Line", "Text Area", "Spinbox", "Combobox"}).at(lType));
    // The position in the list equals the type number, which is why rows can use lType as an
    // index.
    QCOMPARE(poType->itemData(lType).toInt(), lType);
    poType->setCurrentIndex(lType);
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poLineEditLabel", sLabel));
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poCheckBoxMandatory", true));
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poTextEditToolTip", "<b>tip</b>"));
    for (auto it = oInput.cbegin(); it != oInput.cend(); ++it)
        QVERIFY2(QVX_DialogAnswerer::bSetField(&oDialog, it.key(), it.value()), qPrintable(it.key()));
    QCOMPARE(poAdd->isEnabled(), !sKey.isEmpty());
    if (sKey.isEmpty()) {
        QCOMPARE(poLabel->text(), QStringLiteral("Label:") + kAsterisk);
        // An empty label shows the asterisk without a reason; a label that was typed and refused
        // explains itself in the tool tip.
        QCOMPARE(poAdd->toolTip().isEmpty(), sLabel.isEmpty());
        QTest::keyClick(&oDialog, Qt::Key_Escape);
        QCOMPARE(oDialog.result(), int(QDialog::Rejected));
        QCOMPARE(oRecord.sValue, QStringLiteral("stale"));
        QVERIFY(oRecord.sLabelText.isEmpty());
        return;
    }
    QCOMPARE(poLabel->text(), QStringLiteral("Label:"));
    // Three inputs single out the plain spin box row; the row with the raised minimum has four.
    // One picture is taken, and the other rows run without showing the dialog.
    if (lType == ProjectInfoField::kSpinBox && oInput.size() == 3) {
        // For review: the rows of a number field.
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        vSave(&oDialog, "quvex6_definefield_spinbox");
    }
    poAdd->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oRecord.lTypeId, lType);
    QVERIFY(oRecord.bMandatory);
    QCOMPARE(oRecord.sLabelText, sLabel);
    QCOMPARE(oRecord.sKey, sKey);
    QCOMPARE(oRecord.sToolTip, QStringLiteral("<b>tip</b>"));
    QCOMPARE(oRecord.sDefaultText, sDefault);
    QCOMPARE(oRecord.sItems, sItems);
    QCOMPARE(oRecord.sRange, sRange);
    QVERIFY(oRecord.sValue.isEmpty());
}

void QvxProjectSettingsDialogTest::loadField_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sLabel");
    QTest::addColumn<QString>("sItems");
    QTest::addColumn<QString>("sRange");
    QTest::addColumn<QString>("sButton");
    QTest::addColumn<int>("lShownType");    // the type entry, whose rows show
    QTest::addColumn<QString>("sShown");    // spin boxes "min;max;step;default", or the default item
    QTest::addColumn<QString>("sClose");    // how the dialog is left
    // A record with an empty label opens as a new field: its type 2 and its range are ignored, and
    // the dialog starts with a text line and "Add".
    QTest::newRow("new field") << 2 << "" << "" << "1;2;3;4" << "Add" << 0 << "" << "Cancel";
    // A type outside the four known ones is treated the same way, even though there is a label.
    QTest::newRow("unknown type") << 7 << "X" << "" << "" << "Add" << 0 << "" << "Escape";
    QTest::newRow("text line") << 0 << "X" << "" << "" << "Ok" << 0 << "" << "close";
    QTest::newRow("text area") << 1 << "X" << "" << "" << "Ok" << 1 << "" << "Cancel";
    QTest::newRow("spin box") << 2 << "X" << "" << "0;100;5;20" << "Ok" << 2 << "0;100;5;20" << "Escape";
    // A range needs four parts. With three, none of them is used and the boxes show their own
    // start values, 0 to 999999999 with step 1 and default 0.
    QTest::newRow("spin box, three parts") << 2 << "X" << "" << "1;2;3" << "Ok" << 2 << "0;999999999;1;0"
                                           << "close";
    QTest::newRow("combo box") << 3 << "X" << "a;b" << "b" << "Ok" << 3 << "b" << "Cancel";
    // The stored default "c" is no longer among the items, so the first item is shown in its
    // place.
    QTest::newRow("combo box, default gone") << 3 << "X" << "a;b" << "c" << "Ok" << 3 << "a" << "Escape";
}

// A record opens as a new field or as the field it holds, with the rows of
// its type; Cancel, Escape and the close control leave it untouched.
void QvxProjectSettingsDialogTest::loadField()
{
    QFETCH(int, lType);
    QFETCH(QString, sLabel);
    QFETCH(QString, sItems);
    QFETCH(QString, sRange);
    QFETCH(QString, sButton);
    QFETCH(int, lShownType);
    QFETCH(QString, sShown);
    QFETCH(QString, sClose);
    ProjectInfoField oRecord;
    oRecord.lTypeId = lType;
    oRecord.vSetLabelText(sLabel);
    oRecord.sItems = sItems;
    oRecord.sRange = sRange;
    oRecord.sValue = "entered";
    QVX_DlgDefineProjectField oDialog(&oRecord);
    // Shown for real, since the row checks use isVisible(), which is false for the children of a
    // hidden dialog.
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(oDialog.findChild<QPushButton*>("poButtonAdd")->text(), sButton);
    QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxType")->currentIndex(), lShownType);
    // Rows 3, 4, 5, 7 to 11 by type: which field of them shows.
    const QStringList lsRows = {"poLineEditDefaultField", "poTextEditDefaultArea", "poTextEditItems",
                                "poSpinBoxMin", "poSpinBoxMax", "poSpinBoxStep", "poSpinBoxDefault",
                                "poComboBoxDefaultItem"};
    // Positions in lsRows for each type number: a spin box shows entries 3 to 6, the four number
    // boxes, and a combo box shows 2 and 7, its items and its default item. Anything not listed
    // has to be hidden.
    const QList<QList<int>> lolShown = {{0}, {1}, {3, 4, 5, 6}, {2, 7}};
    for (int i = 0; i < lsRows.size(); ++i)
        QCOMPARE(oDialog.findChild<QWidget*>(lsRows[i])->isVisible(), lolShown[lShownType].contains(i));
    if (lShownType == ProjectInfoField::kSpinBox) {
        QStringList lsValues;
        for (const char* pcName : {"poSpinBoxMin", "poSpinBoxMax", "poSpinBoxStep", "poSpinBoxDefault"})
            lsValues << QString::number(oDialog.findChild<QSpinBox*>(pcName)->value());
        QCOMPARE(lsValues.join(';'), sShown);
    } else if (lShownType == ProjectInfoField::kComboBox) {
        QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxDefaultItem")->currentText(), sShown);
    }
    // The type can still be changed; the rows follow it.
    oDialog.findChild<QComboBox*>("poComboBoxType")->setCurrentIndex(3);
    QVERIFY(oDialog.findChild<QWidget*>("poComboBoxDefaultItem")->isVisible());
    QVERIFY(!oDialog.findChild<QWidget*>("poLineEditDefaultField")->isVisible());
    // Makes an edit on purpose, so that leaving the dialog has something to discard and the
    // comparisons with the record at the end mean something.
    QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, "poLineEditLabel", "Changed"));
    if (sClose == "Cancel")
        oDialog.findChild<QPushButton*>("poButtonCancel")->click();
    else if (sClose == "Escape")
        QTest::keyClick(&oDialog, Qt::Key_Escape);
    else
        oDialog.close();
    // close() without Ok must also count as rejected, so the three ways out share the same checks.
    QCOMPARE(oDialog.result(), int(QDialog::Rejected));
    QVERIFY(!oDialog.isVisible());
    QCOMPARE(oRecord.lTypeId, lType);
    QCOMPARE(oRecord.sLabelText, sLabel);
    QCOMPARE(oRecord.sRange, sRange);
    QCOMPARE(oRecord.sValue, QStringLiteral("entered"));
}

// Supplies main() with the application object that widgets need. The class uses Q_OBJECT inside a
// source file, so its generated moc file has to be included after it.
QTEST_MAIN(QvxProjectSettingsDialogTest)
#include "qvxprojectsettingsdialog_test.moc"
