// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's work begins and ends. The welcome dialog over a home
// with a written recent list, project folders, lock files (aged with
// touch -d) and templates: its form, the recent and template lists, the
// choices and what they emit from inside exec(), hovering, and (run under
// xvfb-run with the argument openProjectLocation, where a stub "xdg-open"
// first on PATH logs its argument) "Open project location". The exit dialog
// in both forms: texts and shown parts, the coupled user-file boxes and the
// results after each button.
#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "project/dialogs/qvx_dlgexitsettings.h"
#include "project/dialogs/qvx_dlgprojectstartup.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Set in initTestCase() and read by the helpers and by the data functions, which Qt Test runs
// after initTestCase(). Before that it is empty, so a path built from it at file scope would start
// at the file system root.
QString g_sRoot;

// The forms' widgets, found by their object names.
template <class T>
T* poChild(QWidget* poDialog, const char* pszName)
{
    // findChild() looks through the whole widget tree and also ignores a widget of the right name
    // but another class. Either miss ends the process through qFatal(), so callers may use the
    // result without a null check, and a renamed form widget is reported by name.
    T* po = poDialog->findChild<T*>(QLatin1String(pszName));
    if (!po)
        qFatal("no %s in the dialog", pszName);
    return po;
}

// Borrowed pointers into a living welcome dialog, looked up once when the struct is built. They
// dangle as soon as the dialog is destroyed. Hidden widgets are found as well, so a test can ask
// isVisible() on parts that are not shown.
struct StartupUi
{
    explicit StartupUi(QWidget* po)
        : poLabelLogo(poChild<QLabel>(po, "poLabelLogo")), poLabelSelect(poChild<QLabel>(po, "poLabelSelect")),
          poListWidget(poChild<QListWidget>(po, "poListWidget")),
          poLabelRecentProjects(poChild<QLabel>(po, "poLabelRecentProjects")),
          poListWidgetRecent(poChild<QListWidget>(po, "poListWidgetRecent")),
          poLabelDescription(poChild<QLabel>(po, "poLabelDescription")),
          poTextEditDescription(poChild<QTextEdit>(po, "poTextEditDescription")),
          poLabelTemplate(poChild<QLabel>(po, "poLabelTemplate")),
          poListWidgetTemplates(poChild<QListWidget>(po, "poListWidgetTemplates")),
          poLabelInfo(poChild<QLabel>(po, "poLabelInfo")), poButtonOk(poChild<QPushButton>(po, "poButtonOk"))
    {
    }
    QLabel* poLabelLogo;
    QLabel* poLabelSelect;
    QListWidget* poListWidget;
    QLabel* poLabelRecentProjects;
    QListWidget* poListWidgetRecent;
    QLabel* poLabelDescription;
    QTextEdit* poTextEditDescription;
    QLabel* poLabelTemplate;
    QListWidget* poListWidgetTemplates;
    QLabel* poLabelInfo;
    QPushButton* poButtonOk;
};

// The same kind of borrowed view for the exit dialog. Both forms of the dialog must contain every
// widget named here, since a missing one stops the whole run. A part that a form does not use is
// therefore expected to be hidden, not absent.
struct ExitUi
{
    explicit ExitUi(QWidget* po)
        : poGroupUserFile(poChild<QGroupBox>(po, "poGroupUserFile")),
          poCheckBoxUserLayout(poChild<QCheckBox>(po, "poCheckBoxUserLayout")),
          poCheckBoxUserSettings(poChild<QCheckBox>(po, "poCheckBoxUserSettings")),
          poGroupSaveConfig(poChild<QGroupBox>(po, "poGroupSaveConfig")),
          poCheckBoxConfig(poChild<QCheckBox>(po, "poCheckBoxConfig")),
          poGroupSaveProject(poChild<QGroupBox>(po, "poGroupSaveProject")),
          poCheckBoxProject(poChild<QCheckBox>(po, "poCheckBoxProject")),
          poLabelMessage(poChild<QLabel>(po, "poLabelMessage")), poButtonYes(poChild<QPushButton>(po, "poButtonYes")),
          poButtonSaveAs(poChild<QPushButton>(po, "poButtonSaveAs")),
          poButtonNo(poChild<QPushButton>(po, "poButtonNo")), poButtonCancel(poChild<QPushButton>(po, "poButtonCancel")),
          poRememberCheckBox(poChild<QCheckBox>(po, "poRememberCheckBox"))
    {
    }
    QGroupBox* poGroupUserFile;
    QCheckBox* poCheckBoxUserLayout;
    QCheckBox* poCheckBoxUserSettings;
    QGroupBox* poGroupSaveConfig;
    QCheckBox* poCheckBoxConfig;
    QGroupBox* poGroupSaveProject;
    QCheckBox* poCheckBoxProject;
    QLabel* poLabelMessage;
    QPushButton* poButtonYes;
    QPushButton* poButtonSaveAs;
    QPushButton* poButtonNo;
    QPushButton* poButtonCancel;
    QCheckBox* poRememberCheckBox;
};

// Creates the missing parent folders and replaces an existing file. The QVERIFY2 here returns from
// this helper only: the test is marked as failed, but the caller carries on. The file is flushed
// and closed when oFile goes out of scope, so it is complete when the caller goes on.
void vWrite(const QString& sPath, const QByteArray& abContent = "x")
{
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QFile oFile(sPath);
    QVERIFY2(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(sPath));
    oFile.write(abContent);
}

// A lock file of another instance beside sProject, last modified
// llSecondsAgo seconds ago.
void vWriteForeignLock(const QString& sProject, qint64 llSecondsAgo)
{
    const QFileInfo oProject(sProject);
    // The lock name wraps the full file name, suffix included: for Locked.qvxprj the file is
    // "~lock.Locked.qvxprj#" in the same folder.
    const QString sLock = oProject.absolutePath() + "/~lock." + oProject.fileName() + "#";
    vWrite(sLock, "other_host");
    // The age is set after the content is written, because writing would reset the modification
    // time. touch reads "@" plus a number as seconds since the epoch, which leaves time zones out
    // of it. With 241 seconds ago and a clock at 1000000 the argument is "@999759".
    const qint64 llWhen = QDateTime::currentSecsSinceEpoch() - llSecondsAgo;
    QCOMPARE(QProcess::execute("touch", {"-d", "@" + QString::number(llWhen), sLock}), 0);
}

// The recent list written as the program keeps it, then a fresh settings
// object that reads it.
QVX_Settings* poSettingsWithRecent(const QStringList& lsPaths, const QStringList& lsInfos)
{
    // The old instance must go first, otherwise poGetInstance() at the end would hand back an
    // object that read the previous list. Pointers to the earlier settings object are invalid
    // after this call.
    QVX_Settings::vDeleteInstance();
    QSettings oStore("Halvaro GmbH", "Quvex6");
    // Clearing the group first keeps a short list from inheriting entries of a longer one: after
    // ten paths, writing one would otherwise leave Config1 to Config9 in place.
    oStore.remove("Recent Files");
    oStore.beginGroup("Recent Files");
    // Paths and descriptions belong together by their index alone, Config0 with ProjectInfo0 and
    // so on. The caller has to pass both lists in the same order.
    for (int i = 0; i < lsPaths.size(); ++i)
        oStore.setValue(QString("Config%1").arg(i), lsPaths.at(i));
    for (int i = 0; i < lsInfos.size(); ++i)
        oStore.setValue(QString("ProjectInfo%1").arg(i), lsInfos.at(i));
    oStore.endGroup();
    // Puts the values into the file before the settings object is created, so that it reads this
    // list.
    oStore.sync();
    return QVX_Settings::poGetInstance();
}

QImage oIconImage(const QIcon& oIcon)
{
    // QIcon has no comparison of its own, so icons are compared by their pixels. Both sides must
    // be rendered at the same size, here 24 by 24, for equal icons to give equal images.
    return oIcon.pixmap(24, 24).toImage();
}

QImage oResourceImage(const char* pszName)
{
    // Resolves inside the compiled-in resources, which initTestCase() registers through
    // vInitQuvex6Resources().
    return oIconImage(QIcon(QString(":/resources/images/") + pszName));
}

// Clicks, double-clicks or hovers an entry as the mouse does.
void vClick(QListWidgetItem* poItem)
{
    // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget around it. The entry must belong to a list that is shown and laid
    // out, or its rectangle does not describe a place on screen.
    QListWidget* poList = poItem->listWidget();
    QTest::mouseClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, poList->visualItemRect(poItem).center());
}

void vDoubleClick(QListWidgetItem* poItem)
{
    QListWidget* poList = poItem->listWidget();
    const QPoint oAt = poList->visualItemRect(poItem).center();
    // A user's double click begins with an ordinary click, so the entry is already chosen when the
    // double click reaches the list. Both events use the position worked out before the first one.
    QTest::mouseClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
    QTest::mouseDClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
}

void vHover(QListWidgetItem* poItem)
{
    QListWidget* poList = poItem->listWidget();
    // A move with no button held, sent directly and handled before sendEvent() returns, so the
    // caller can check the labels at once. QApplication drops such moves for widgets without mouse
    // tracking, so hover checks that see a change also show that tracking is on.
    QMouseEvent oMove(QEvent::MouseMove, poList->visualItemRect(poItem).center(), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(poList->viewport(), &oMove);
}

// The welcome dialog shown and active, as the user sees it.
std::unique_ptr<QVX_DlgProjectStartup> poShowStartup()
{
    // The recent list and the templates have to be on disk, and the settings object renewed,
    // before this call. show() is used in place of exec() so that the test keeps control and can
    // look at the dialog between its clicks.
    auto poDialog = std::make_unique<QVX_DlgProjectStartup>();
    poDialog->show();
    poDialog->activateWindow();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns one. If the window stays unexposed, the checks in the calling test decide.
    if (!QTest::qWaitForWindowExposed(poDialog.get()))
        qWarning("the welcome dialog was not exposed");
    return poDialog;
}

// A log that does not exist yet reads as an empty string, the same as an empty one. That lets a
// test poll this function while the opener process is still starting.
QString sLog()
{
    QFile oFile(g_sRoot + "/xdg-open.log");
    return oFile.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(oFile.readAll()) : QString();
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() first and
// cleanupTestCase() last, and repeats a test for each row of its _data function. The tests share
// g_sRoot and the one settings instance, so those that depend on a recent list or on templates
// rebuild them at their start and do not rely on what an earlier test left behind.
class QVX_ProjectStartExitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startupForm();
    void recentList();
    void templateList();
    void choices_data();
    void choices();
    void infoLineAndHover();
    void openProjectLocation_data();
    void openProjectLocation();
    void rightClickChoosesNothing_data();
    void rightClickChoosesNothing();
    void exitForms_data();
    void exitForms();
    void exitUserBoxesCouple();
    void exitResults_data();
    void exitResults();

private:
    // The home of the choice and hover cases: recent files A/MyProj.qvxprj
    // and setups/setup1.qvxcfg, templates Alpha and Beta.
    void vPrepareChoiceHome();
};

void QVX_ProjectStartExitTest::initTestCase()
{
    // A fresh tree for each run: leftovers of an earlier one would add templates, lock files or
    // log lines that the tests compare exactly.
    g_sRoot = QString(QVX_TEST_TMPDIR) + "/qvxprojectstartexit";
    QDir(g_sRoot).removeRecursively();
    QDir().mkpath(g_sRoot + "/home");
    // HOME and the settings path must be redirected before the first settings object is made.
    // QSettings::setPath() has no effect on QSettings objects that exist already, and without both
    // steps the tests would read and overwrite the user's own recent list and project folder.
    qputenv("HOME", (g_sRoot + "/home").toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sRoot + "/config");
    vInitQuvex6Resources();
    // The desktop's opener as the desktop finds it: the first "xdg-open" on
    // PATH, here one that logs its argument.
    const QString sBin = g_sRoot + "/bin";
    // The script appends its first argument as one line, so two requests leave two lines and a
    // test can tell an extra request from a single one. The doubled backslash leaves a \n for the
    // shell's printf, and arg() fills in %1 while %s stays for printf.
    vWrite(sBin + "/xdg-open", QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/xdg-open.log'\n").arg(g_sRoot).toLocal8Bit());
    // vWrite() creates an ordinary file; without the execute bit the search along PATH would pass
    // over it.
    QVERIFY(QFile::setPermissions(sBin + "/xdg-open",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Put in front, so that the stub wins over an installed opener. The old PATH is kept behind
    // it, because vWriteForeignLock() still needs to find touch.
    qputenv("PATH", (sBin + ":" + qEnvironmentVariable("PATH")).toLocal8Bit());
}

void QVX_ProjectStartExitTest::cleanupTestCase()
{
    // Destroys the settings while the application object is still alive; QTEST_MAIN ends that
    // object only after the tests are done.
    QVX_Settings::vDeleteInstance();
}

void QVX_ProjectStartExitTest::vPrepareChoiceHome()
{
    const QString sFiles = g_sRoot + "/choice";
    // Rebuilt for each data row, so that nothing a previous row did to the files or the list
    // carries over.
    QDir(sFiles).removeRecursively();
    vWrite(sFiles + "/A/MyProj.qvxprj");
    vWrite(sFiles + "/setups/setup1.qvxcfg");
    QVX_Settings* poSettings = poSettingsWithRecent({sFiles + "/A/MyProj.qvxprj", sFiles + "/setups/setup1.qvxcfg"},
                                                    {"the project", "the setup"});
    // sGetProjectDir() is used with its trailing separator: file names are appended to it directly
    // here and in the tests. The folder is emptied first so that Alpha and Beta are the only
    // templates.
    QDir(poSettings->sGetProjectDir()).removeRecursively();
    // Beta is written before Alpha on purpose of the order: the tests expect Alpha in row 0, which
    // then comes from sorting and not from the sequence of creation.
    vWrite(poSettings->sGetProjectDir() + "Beta.qvxprt");
    vWrite(poSettings->sGetProjectDir() + "Alpha.qvxprt");
}

void QVX_ProjectStartExitTest::startupForm()
{
    // An empty recent list, so that the form is seen in its initial state with nothing offered
    // there.
    poSettingsWithRecent({}, {});
    auto poDialog = poShowStartup();
    const StartupUi oUi(poDialog.get());
    QCOMPARE(poDialog->windowTitle(), QString("Welcome"));
    QCOMPARE(poDialog->sHelpDocument, QString("projectstartup.html"));
    QCOMPARE(oUi.poLabelLogo->size(), QSize(161, 391));
    QVERIFY(!oUi.poLabelLogo->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(oUi.poLabelLogo->frameShape(), QFrame::Panel);
    QCOMPARE(oUi.poLabelLogo->frameShadow(), QFrame::Sunken);

    struct Start
    {
        const char* pszText;
        const char* pszIcon;
        const char* pszDescription;
    };
    // The order of this table is part of the check: the row number is also the value expected
    // under kRoleKind, so 0, 1 and 2 are the start entries. Recent files carry 3 and templates 4,
    // as the tests further down show.
    const Start aoStart[] = {
        {"New Project", "new_project.png", "Create a new project ..."},
        {"New Project from Template", "new_project_template.png", "Create a new project from a template ..."},
        {"Open Project", "open_project.png", "Open project file ..."},
    };
    QCOMPARE(oUi.poListWidget->count(), 3);
    for (int i = 0; i < 3; ++i) {
        QListWidgetItem* poItem = oUi.poListWidget->item(i);
        QCOMPARE(poItem->text(), QString(aoStart[i].pszText));
        QCOMPARE(poItem->data(QVX_DlgProjectStartup::kRoleKind).toInt(), i);
        QCOMPARE(poItem->data(QVX_DlgProjectStartup::kRoleDescription).toString(),
                 QString(aoStart[i].pszDescription));
        QCOMPARE(poItem->font().pointSize(), 12);
        // Compared as rendered images, so an entry that shows another entry's picture fails
        // although it does have an icon.
        QCOMPARE(oIconImage(poItem->icon()), oResourceImage(aoStart[i].pszIcon));
    }
    // Nothing chosen yet: Ok waits, the template area is hidden, and the
    // dialog works with an empty recent list.
    QCOMPARE(oUi.poListWidgetRecent->count(), 0);
    QVERIFY(!oUi.poButtonOk->isEnabled());
    QVERIFY(!oUi.poLabelTemplate->isVisible() && !oUi.poListWidgetTemplates->isVisible());
    QVERIFY(oUi.poLabelInfo->text().isEmpty());
    QVERIFY(oUi.poTextEditDescription->isReadOnly());
    // The colour is read for the active and the disabled group separately, because a palette can
    // hold a different one for each and the label takes whichever fits its state.
    QCOMPARE(oUi.poLabelInfo->palette().color(QPalette::Active, QPalette::WindowText), QColor(59, 76, 150));
    QCOMPARE(oUi.poLabelInfo->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    for (QLabel* poLabel : {oUi.poLabelSelect, oUi.poLabelRecentProjects, oUi.poLabelDescription,
                            oUi.poLabelTemplate})
        QVERIFY2(poLabel->font().pointSize() == 10 && !poLabel->font().bold(), qPrintable(poLabel->objectName()));
    // Escape rejects, as Cancel does.
    QTest::keyClick(poDialog.get(), Qt::Key_Escape);
    // The dialog was opened with show(), so there is no exec() value to look at; result() holds
    // what the dialog was closed with.
    QCOMPARE(poDialog->result(), int(QDialog::Rejected));
    QVERIFY(!poDialog->isVisible());
}

// One recent list with every kind of entry; each row is checked by its
// path's file part: text, icon, colour, tool tip and description.
void QVX_ProjectStartExitTest::recentList()
{
    const QString sFiles = g_sRoot + "/recent";
    QDir(sFiles).removeRecursively();
    // Gone.qvxprj stands second, not last, so that dropping it shifts all later rows. A
    // description looked up by row number would then be off by one: B/MyProj.qvxprj is row 1 in
    // the dialog, but its text "second" has index 2 in the stored list.
    const QStringList lsPaths = {
        sFiles + "/A/MyProj.qvxprj",      sFiles + "/gone/Gone.qvxprj",      sFiles + "/B/MyProj.qvxprj",
        sFiles + "/setups/setup1.qvxcfg", sFiles + "/other/notes.txt",       sFiles + "/Locked/Locked.qvxprj",
        sFiles + "/Stale/Stale.qvxprj",   sFiles + "/X/Same/Twin.qvxprj",    sFiles + "/Y/Same/Twin.qvxprj",
        sFiles + "/Up/Single.QVXPRJ",
    };
    const QStringList lsInfos = {"first",  "gone",   "second", "a setup", "<b>notes</b>",
                                 "locked", "stale",  "twin x", "twin y",  "upper"};
    for (const QString& sPath : lsPaths)
        vWrite(sPath);
    // One lock is 10 seconds old and the other 241. The rows below expect the first project to be
    // locked and the second to be free, so the age at which a lock stops counting lies between the
    // two. Time spent until the dialog opens only adds to both ages.
    vWriteForeignLock(sFiles + "/Locked/Locked.qvxprj", 10);
    vWriteForeignLock(sFiles + "/Stale/Stale.qvxprj", 241);
    // Called after all files exist, so that the settings object sees a complete set when it reads
    // the list.
    poSettingsWithRecent(lsPaths, lsInfos);
    // Gone after the settings read the list: the dialog leaves it out, and
    // the descriptions after it stay with their own files.
    QVERIFY(QFile::remove(sFiles + "/gone/Gone.qvxprj"));

    auto poDialog = poShowStartup();
    // The list belongs to the dialog, so the pointer stays good after the temporary StartupUi is
    // gone.
    QListWidget* poList = StartupUi(poDialog.get()).poListWidgetRecent;

    struct Row
    {
        const char* pszPath;  // below sFiles
        const char* pszText;
        const char* pszIcon;  // null: no icon
        bool bLocked;
        const char* pszDescription;
    };
    // The expected text is the bare file name unless another entry in the list has the same one;
    // then the parent folder is put in front. MyProj.qvxprj occurs under A and under B and becomes
    // "A/MyProj.qvxprj" and "B/MyProj.qvxprj", while setup1.qvxcfg is the only one of its name and
    // stays short.
    const Row aoRows[] = {
        {"/A/MyProj.qvxprj", "A/MyProj.qvxprj", "open_project.png", false, "first"},
        {"/B/MyProj.qvxprj", "B/MyProj.qvxprj", "open_project.png", false, "second"},
        {"/setups/setup1.qvxcfg", "setup1.qvxcfg", "loadconfig.png", false, "a setup"},
        {"/other/notes.txt", "notes.txt", nullptr, false, "<b>notes</b>"},
        {"/Locked/Locked.qvxprj", "Locked.qvxprj", "open_project.png", true, "locked"},
        {"/Stale/Stale.qvxprj", "Stale.qvxprj", "open_project.png", false, "stale"},
        // One folder level only: equal folder names keep equal texts.
        {"/X/Same/Twin.qvxprj", "Same/Twin.qvxprj", "open_project.png", false, "twin x"},
        {"/Y/Same/Twin.qvxprj", "Same/Twin.qvxprj", "open_project.png", false, "twin y"},
        {"/Up/Single.QVXPRJ", "Single.QVXPRJ", nullptr, false, "upper"},
    };
    // Checked before the loop, because the loop runs over the list's own count and uses it as an
    // index into aoRows. Nine rows are expected for ten stored paths, as Gone.qvxprj has dropped
    // out.
    QCOMPARE(poList->count(), int(std::size(aoRows)));
    for (int i = 0; i < poList->count(); ++i) {
        const Row& oRow = aoRows[i];
        QListWidgetItem* poItem = poList->item(i);
        const QString sWhere = QString("row %1 (%2)").arg(i).arg(oRow.pszPath);
        // The full path is kept with the entry however much its text is shortened, so the two
        // Twin.qvxprj rows can still be told apart.
        QCOMPARE(poItem->data(QVX_DlgProjectStartup::kRolePath).toString(), sFiles + oRow.pszPath);
        QVERIFY2(poItem->text() == oRow.pszText, qPrintable(sWhere + ": " + poItem->text()));
        // Kind 3 marks a recent file of whatever type: the setup and the text file have it too.
        QCOMPARE(poItem->data(QVX_DlgProjectStartup::kRoleKind).toInt(), 3);
        QVERIFY2(poItem->data(QVX_DlgProjectStartup::kRoleDescription).toString() == oRow.pszDescription,
                 qPrintable(sWhere));
        // The suffix decides the icon, and its case matters: Single.QVXPRJ gets none, although
        // Locked.qvxprj and the other lower-case projects do.
        if (oRow.pszIcon)
            QVERIFY2(oIconImage(poItem->icon()) == oResourceImage(oRow.pszIcon), qPrintable(sWhere));
        else
            QVERIFY2(poItem->icon().isNull(), qPrintable(sWhere));
        QCOMPARE(poItem->font().pointSize(), 10);
        // Comparing two truth values checks both directions at once: a locked row has to be grey,
        // and a row that is not locked must not be.
        QVERIFY2((poItem->foreground().color() == QColor(Qt::lightGray)) == oRow.bLocked, qPrintable(sWhere));
        QCOMPARE(poItem->toolTip(), oRow.bLocked ? QString("Project is locked by another user") : QString());
    }
    // The lock test took the stale lock file away and left the fresh one.
    QVERIFY(!QFileInfo::exists(sFiles + "/Stale/~lock.Stale.qvxprj#"));
    QVERIFY(QFileInfo::exists(sFiles + "/Locked/~lock.Locked.qvxprj#"));

    // A locked entry is chosen like any other; its description shows as
    // plain text.
    vClick(poList->item(4));
    QVERIFY(StartupUi(poDialog.get()).poButtonOk->isEnabled());
    QCOMPARE(StartupUi(poDialog.get()).poLabelInfo->text(), sFiles + "/Locked/Locked.qvxprj");
    vClick(poList->item(3));
    // If the text were taken as rich text, the tags would be consumed and toPlainText() would give
    // just "notes".
    QCOMPARE(StartupUi(poDialog.get()).poTextEditDescription->toPlainText(), QString("<b>notes</b>"));

    // A single file of its name keeps the bare name.
    poSettingsWithRecent({sFiles + "/A/MyProj.qvxprj"}, {"first"});
    auto poSingle = poShowStartup();
    QCOMPARE(StartupUi(poSingle.get()).poListWidgetRecent->item(0)->text(), QString("MyProj.qvxprj"));
}

void QVX_ProjectStartExitTest::templateList()
{
    QVX_Settings* poSettings = poSettingsWithRecent({}, {});
    const QString sFolder = poSettings->sGetProjectDir();
    QDir(sFolder).removeRecursively();
    // The names probe the filter and the order. Gamma.QVXPRT fails on the case of its suffix,
    // notes.txt on the suffix itself and .hidden.qvxprt as a hidden file. Beta is written first
    // although it has to come last.
    for (const char* pszName : {"Beta.qvxprt", "alpha.qvxprt", "archive.v2.qvxprt", "Gamma.QVXPRT", "notes.txt",
                                ".hidden.qvxprt"})
        vWrite(sFolder + pszName);
    // A folder whose name ends like a template; it must not be offered as one.
    QDir().mkpath(sFolder + "Folder.qvxprt");

    auto poDialog = poShowStartup();
    const StartupUi oUi(poDialog.get());
    QStringList lsTexts;
    for (int i = 0; i < oUi.poListWidgetTemplates->count(); ++i) {
        QListWidgetItem* poItem = oUi.poListWidgetTemplates->item(i);
        lsTexts << poItem->text();
        QCOMPARE(poItem->data(QVX_DlgProjectStartup::kRoleKind).toInt(), 4);
        // The text is the file name without its last suffix, so adding ".qvxprt" again must lead
        // back to the stored path. This also holds for "archive.v2", where only the part after the
        // last dot is cut.
        QCOMPARE(poItem->data(QVX_DlgProjectStartup::kRolePath).toString(),
                 QFileInfo(sFolder + poItem->text() + ".qvxprt").absoluteFilePath());
    }
    // Sorted without regard to case: by character codes the capital B of "Beta" would come before
    // both names that begin with a small a.
    QCOMPARE(lsTexts, QStringList({"alpha", "archive.v2", "Beta"}));
    // The area follows "New Project from Template" and the templates.
    vClick(oUi.poListWidget->item(1));
    QVERIFY(oUi.poLabelTemplate->isVisible() && oUi.poListWidgetTemplates->isVisible());
    // Choosing a template must not hide the list it was chosen from, although the choice has moved
    // from the start list to this one.
    vClick(oUi.poListWidgetTemplates->item(2));
    QVERIFY(oUi.poListWidgetTemplates->isVisible());
    vClick(oUi.poListWidget->item(2));
    QVERIFY(!oUi.poListWidgetTemplates->isVisible());

    // A missing projects folder: no templates, and the area never shows.
    QDir(sFolder).removeRecursively();
    // A second dialog is built after the folder is gone, since the first one has already filled
    // its list.
    auto poEmpty = poShowStartup();
    QCOMPARE(StartupUi(poEmpty.get()).poListWidgetTemplates->count(), 0);
    vClick(StartupUi(poEmpty.get()).poListWidget->item(1));
    // The start entry can be confirmed even with no template to pick. Confirming it alone emits
    // sigProjectNewTemplate, as the "new project from a template" row of choices_data() shows.
    QVERIFY(StartupUi(poEmpty.get()).poButtonOk->isEnabled());
    QVERIFY(!StartupUi(poEmpty.get()).poLabelTemplate->isVisible() && !StartupUi(poEmpty.get()).poListWidgetTemplates->isVisible());
}

void QVX_ProjectStartExitTest::choices_data()
{
    // The entries clicked in turn, as "list:row" (start, recent, template);
    // how the choice is confirmed; whether the connected command closes the
    // dialog; the signal with its argument and whether the dialog was still
    // shown when it came.
    QTest::addColumn<QStringList>("lsClicks");
    QTest::addColumn<bool>("bDoubleClick");
    QTest::addColumn<bool>("bCommandCloses");
    QTest::addColumn<QString>("sEmitted");

    // Must stay the same folder as in vPrepareChoiceHome(), which creates the files that these
    // rows expect to come back in the signals.
    const QString sChoice = g_sRoot + "/choice";
    // The expected record is the signal's short name, then its argument if there is one, then
    // "shown" or "hidden". For the first recent file that reads "recent", its full path and
    // "hidden".
    QTest::newRow("new project") << QStringList{"start:0"} << false << false << "new shown";
    QTest::newRow("new project from a template") << QStringList{"start:1"} << false << false << "newtemplate shown";
    QTest::newRow("open project") << QStringList{"start:2"} << false << false << "open shown";
    QTest::newRow("open project, double click") << QStringList{"start:2"} << true << false << "open shown";
    QTest::newRow("open project, the command closes the dialog")
        << QStringList{"start:2"} << false << true << "open shown";
    // Recent files differ from all other choices: the dialog has to be off the screen before the
    // signal is emitted. Start entries and templates are reported while it is still shown.
    QTest::newRow("recent project: closed first")
        << QStringList{"recent:0"} << false << false << "recent " + sChoice + "/A/MyProj.qvxprj hidden";
    QTest::newRow("recent setup, double click")
        << QStringList{"recent:1"} << true << false << "recent " + sChoice + "/setups/setup1.qvxcfg hidden";
    // "<projects>" stands for the projects folder and is replaced in choices(), after the settings
    // object of that row has been created.
    QTest::newRow("a template")
        << QStringList{"start:1", "template:0"} << false << false << "template <projects>Alpha.qvxprt shown";
    QTest::newRow("a template, double click, the command closes the dialog")
        << QStringList{"start:1", "template:1"} << true << true << "template <projects>Beta.qvxprt shown";
    // Only the choice made last counts. The recent file clicked before must not be emitted as
    // well.
    QTest::newRow("a recent file, then a start entry")
        << QStringList{"recent:0", "start:0"} << false << false << "new shown";
}

void QVX_ProjectStartExitTest::choices()
{
    QFETCH(QStringList, lsClicks);
    QFETCH(bool, bDoubleClick);
    QFETCH(bool, bCommandCloses);
    QFETCH(QString, sEmitted);
    // Must come before the dialog is constructed and before the projects folder is asked for,
    // because it replaces the settings instance.
    vPrepareChoiceHome();
    const QString sProjects = QVX_Settings::poGetInstance()->sGetProjectDir();
    sEmitted.replace("<projects>", sProjects);

    QVX_DlgProjectStartup oDialog;
    QStringList lsSeen;
    auto fnRecord = [&](const QString& sName, const QString& sArg) {
        // The visibility is noted at the moment the signal arrives, before the optional close()
        // below could change it.
        lsSeen << sName + (sArg.isEmpty() ? QString() : " " + sArg) + (oDialog.isVisible() ? " shown" : " hidden");
        // As the main window's commands do through sigCloseDlgProjectStartup.
        if (bCommandCloses)
            oDialog.close();
    };
    // All five signals are connected in every row, so a wrong one or a second one ends up in
    // lsSeen and breaks the comparison at the end.
    connect(&oDialog, &QVX_DlgProjectStartup::sigProjectNew, [&] { fnRecord("new", {}); });
    connect(&oDialog, &QVX_DlgProjectStartup::sigProjectNewTemplate, [&] { fnRecord("newtemplate", {}); });
    connect(&oDialog, &QVX_DlgProjectStartup::sigProjectOpen, [&] { fnRecord("open", {}); });
    connect(&oDialog, &QVX_DlgProjectStartup::sigLoadRecentProject, [&](const QString& s) { fnRecord("recent", s); });
    connect(&oDialog, &QVX_DlgProjectStartup::sigUseTemplate, [&](const QString& s) { fnRecord("template", s); });

    // Set up before exec(), which does not return until the dialog is closed; the clicks have to
    // be made from inside its event loop. Returning false reports that the dialog did not look as
    // expected.
    QVX_DialogAnswerer oChoose("QVX_DlgProjectStartup", [&](QWidget*) {
        const StartupUi oUi(&oDialog);
        QListWidgetItem* poLast = nullptr;
        for (const QString& sClick : lsClicks) {
            // An entry such as "template:1" splits at the colon into the list and the row, here
            // row 1 of the template list, which is Beta. Any name other than start or recent
            // selects the templates.
            const QString sList = sClick.section(':', 0, 0);
            QListWidget* poList = sList == "start"    ? oUi.poListWidget
                                  : sList == "recent" ? oUi.poListWidgetRecent
                                                      : oUi.poListWidgetTemplates;
            poLast = poList->item(sClick.section(':', 1).toInt());
            // item() gives null for a row that does not exist, and a click on a hidden list would
            // not be something a user can do. Both cases stop here. A template row therefore has
            // to click "start:1" first to bring its list up.
            if (!poLast || !poLast->listWidget()->isVisible())
                return false;
            // Only the last entry gets the double click; the ones before it merely lead there.
            if (bDoubleClick && sClick == lsClicks.last())
                vDoubleClick(poLast);
            else
                vClick(poLast);
        }
        // A double click confirms the choice by itself, so pressing Ok as well would act on a
        // dialog that is already done.
        if (!bDoubleClick)
            QTest::mouseClick(oUi.poButtonOk, Qt::LeftButton);
        return true;
    });
    const int lResult = oDialog.exec();
    QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
    // This holds for the rows where the command closes the dialog, too: a close() from within the
    // signal handler must not turn the result into a rejection.
    QCOMPARE(lResult, int(QDialog::Accepted));
    // A list with exactly one record, so a choice that is emitted twice fails as well, for
    // instance on the click and again on the double click.
    QCOMPARE(lsSeen, QStringList{sEmitted});
}

void QVX_ProjectStartExitTest::infoLineAndHover()
{
    vPrepareChoiceHome();
    const QString sChoice = g_sRoot + "/choice";
    auto poDialog = poShowStartup();
    const StartupUi oUi(poDialog.get());
    // The rows follow the order in which vPrepareChoiceHome() stores the paths. The item pointers
    // stay good as long as the dialog keeps its lists unchanged.
    QListWidgetItem* poProject = oUi.poListWidgetRecent->item(0);
    QListWidgetItem* poSetup = oUi.poListWidgetRecent->item(1);
    QListWidgetItem* poNew = oUi.poListWidget->item(0);
    QListWidgetItem* poFromTemplate = oUi.poListWidget->item(1);

    // Nothing chosen: hovering shows what an entry would be.
    vHover(poProject);
    QCOMPARE(oUi.poLabelInfo->text(), sChoice + "/A/MyProj.qvxprj");
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), QString("the project"));
    vHover(poNew);
    // A start entry has no path, so hovering it has to clear the one left by the recent file
    // before.
    QVERIFY(oUi.poLabelInfo->text().isEmpty());
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), QString("Create a new project ..."));
    // Hovering only previews. It selects nothing, so there is still nothing that Ok could confirm.
    QVERIFY(!oUi.poButtonOk->isEnabled());

    // A recent file and then a start entry: the file's path stays.
    vClick(poProject);
    vClick(poFromTemplate);
    QCOMPARE(oUi.poLabelInfo->text(), sChoice + "/A/MyProj.qvxprj");
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), QString("Create a new project from a template ..."));
    // The info line keeps the path, but the file itself is no longer chosen: the selection moved
    // to the start list.
    QVERIFY(oUi.poListWidgetRecent->selectedItems().isEmpty());
    // With a selection, hovering changes nothing.
    vHover(poSetup);
    QCOMPARE(oUi.poLabelInfo->text(), sChoice + "/A/MyProj.qvxprj");
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), QString("Create a new project from a template ..."));

    // A template: its path in the info line, "New Project from Template"
    // stays marked beside it, the description stays.
    vClick(oUi.poListWidgetTemplates->item(0));
    QCOMPARE(oUi.poLabelInfo->text(), QVX_Settings::poGetInstance()->sGetProjectDir() + "Alpha.qvxprt");
    // The only case with a selection in two lists at a time. The start entry stays marked because
    // the template is a choice within it, and the template area depends on it.
    QCOMPARE(oUi.poListWidget->selectedItems(), QList<QListWidgetItem*>{poFromTemplate});
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), QString("Create a new project from a template ..."));
    // A recent file clears the start and template selections.
    vClick(poSetup);
    // Going back to a recent file undoes both levels, and with the start entry no longer selected
    // the template area disappears too.
    QVERIFY(oUi.poListWidget->selectedItems().isEmpty());
    QVERIFY(oUi.poListWidgetTemplates->selectedItems().isEmpty());
    QVERIFY(!oUi.poListWidgetTemplates->isVisible());
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), QString("the setup"));
}

void QVX_ProjectStartExitTest::openProjectLocation_data()
{
    QTest::addColumn<bool>("bCurrent");
    QTest::newRow("the current recent entry's folder") << true;
    QTest::newRow("no current entry: nothing") << false;
}

void QVX_ProjectStartExitTest::openProjectLocation()
{
    QFETCH(bool, bCurrent);
    // QDesktopServices hands the request to the platform plugin, and the stub on PATH is reached
    // through the xcb one. Under another platform the log would stay empty and the wait would run
    // out.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the desktop's opener is reached on a desktop only (run under xvfb-run)");
    // The project lies behind a link: the opener gets the real folder.
    const QString sFiles = g_sRoot + "/location";
    QDir(sFiles).removeRecursively();
    vWrite(sFiles + "/real/P/P.qvxprj");
    // The recent list gets the path through "link", while the expected folder is the one under
    // "real". The two differ as text, so the check fails if the path is passed on unresolved.
    QVERIFY(QFile::link(sFiles + "/real", sFiles + "/link"));
    poSettingsWithRecent({sFiles + "/link/P/P.qvxprj"}, {""});
    auto poDialog = poShowStartup();
    QListWidget* poList = StartupUi(poDialog.get()).poListWidgetRecent;
    if (bCurrent)
        vClick(poList->item(0));
    // Removed right before the menu is used, because the stub appends and an older line would
    // satisfy the wait below.
    QFile::remove(g_sRoot + "/xdg-open.log");

    // Set up before the event is sent, since sendEvent() handles the context menu within the call.
    // The menu has to hold exactly this one action, also when no entry is current; the difference
    // lies in what the action does.
    QVX_DialogAnswerer oMenu("QMenu", [](QWidget* poWidget) {
        auto* poMenu = qobject_cast<QMenu*>(poWidget);
        const QList<QAction*> loActions = poMenu->actions();
        if (loActions.size() != 1 || loActions.first()->text() != "Open project location")
            return false;
        // Return triggers the active action, and a menu that has just popped up may have none.
        poMenu->setActiveAction(loActions.first());
        QTest::keyClick(poMenu, Qt::Key_Return);
        return true;
    });
    // Without a current entry the point lies in the lower left corner, well below the single row
    // of this list.
    const QPoint oAt = bCurrent ? poList->visualItemRect(poList->item(0)).center() : QPoint(4, poList->height() - 4);
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poList->viewport()->mapToGlobal(oAt));
    QApplication::sendEvent(poList->viewport(), &oEvent);
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    if (bCurrent) {
        // The opener is a separate process, so its line can appear some time after the menu has
        // closed.
        QTRY_VERIFY_WITH_TIMEOUT(!sLog().isEmpty(), 10000);
        QCOMPARE(sLog(), "file:///" + QFileInfo(sFiles + "/real/P").canonicalFilePath() + "\n");
    } else {
        // The menu's handler would have started the opener before it
        // returned; a request made after it, its line awaited, shows that
        // the opener had time to write the earlier one.
        const QUrl oMarker = QUrl::fromLocalFile(sFiles + "/marker");
        // The target need not exist, since the stub only logs its argument.
        QVERIFY(QDesktopServices::openUrl(oMarker));
        QTRY_VERIFY_WITH_TIMEOUT(sLog().contains(oMarker.toString()), 10000);
        // The whole log is compared, not just searched: any line besides the marker would be a
        // request from the menu.
        QCOMPARE(sLog(), oMarker.toString() + "\n");
    }
}

// A right click in the recent list, as the platform delivers it (the
// press, the menu, the release), then the menu closed: the entry under the
// pointer is not chosen, nor the first one when the list gets its focus back.
void QVX_ProjectStartExitTest::rightClickChoosesNothing_data()
{
    // -1 fits the value that currentRow() has when there is no current row, so the column can be
    // compared with it directly at the end.
    QTest::addColumn<int>("lChosen");   // the recent entry chosen before, -1 none
    QTest::addColumn<int>("lClicked");  // the entry under the pointer, -1 empty space
    QTest::newRow("nothing chosen, empty space") << -1 << -1;
    QTest::newRow("nothing chosen, on the second entry") << -1 << 1;
    QTest::newRow("nothing chosen, on the first entry") << -1 << 0;
    QTest::newRow("the second chosen, on the first entry") << 1 << 0;
}

void QVX_ProjectStartExitTest::rightClickChoosesNothing()
{
    QFETCH(int, lChosen);
    QFETCH(int, lClicked);
    vPrepareChoiceHome();
    auto poDialog = poShowStartup();
    const StartupUi oUi(poDialog.get());
    QListWidget* poList = oUi.poListWidgetRecent;
    // The rows click entries 0 and 1, so both must be there before item() is used on them.
    QVERIFY(poList->count() >= 2);
    if (lChosen >= 0)
        vClick(poList->item(lChosen));
    // Taken after the optional first click and before the right click, so the comparison at the
    // end shows whether the right click changed anything.
    const QString sInfo = oUi.poLabelInfo->text();
    const QString sDescription = oUi.poTextEditDescription->toPlainText();

    QVX_DialogAnswerer oMenu("QMenu", [](QWidget* poWidget) {
        QTest::keyClick(poWidget, Qt::Key_Escape);
        return true;
    });
    const QPoint oAt = lClicked >= 0 ? poList->visualItemRect(poList->item(lClicked)).center()
                                     : QPoint(4, poList->viewport()->height() - 4);
    // Makes sure that the supposedly empty spot is empty. If the entries filled the list, the row
    // would test a click on an entry without saying so.
    QVERIFY(lClicked >= 0 || !poList->itemAt(oAt));
    // QTest sends only the mouse events it is told to send and no context menu request, so the
    // three steps are delivered one by one. The release comes after the menu has closed.
    QTest::mousePress(poList->viewport(), Qt::RightButton, Qt::NoModifier, oAt);
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poList->viewport()->mapToGlobal(oAt));
    QApplication::sendEvent(poList->viewport(), &oEvent);
    QTest::mouseRelease(poList->viewport(), Qt::RightButton, Qt::NoModifier, oAt);
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    // Lets pending events run, such as those from the focus coming back to the list, before the
    // state is compared. A choice made late would otherwise be missed.
    QCoreApplication::processEvents();

    // The current row is checked apart from the selection, because a view can have a current entry
    // that is not selected.
    QCOMPARE(poList->currentRow(), lChosen);
    QCOMPARE(poList->selectedItems().size(), lChosen >= 0 ? 1 : 0);
    // Ok must follow the earlier choice alone: enabled when an entry was chosen by the left
    // button, disabled otherwise.
    QCOMPARE(oUi.poButtonOk->isEnabled(), lChosen >= 0);
    QCOMPARE(oUi.poLabelInfo->text(), sInfo);
    QCOMPARE(oUi.poTextEditDescription->toPlainText(), sDescription);
}

void QVX_ProjectStartExitTest::exitForms_data()
{
    // The form: check boxes or a single question, and what is asked about
    // ("named", "unnamed" project, "setup", "none").
    QTest::addColumn<bool>("bCheckBoxMode");
    QTest::addColumn<QString>("sAsked");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sItemBox");  // the setup or project box's text; "" when no box shows
    QTest::addColumn<QString>("sMessage");  // "" when no message shows
    QTest::addColumn<QStringList>("lsButtons");  // the shown buttons' texts in order

    // Texts are compared character by character, including the line break, the blanks around
    // button texts and the & that marks a shortcut key.
    const QString sProjectMessage = "Your current project has changed. Please select whether to overwrite\n"
                                    "the current project or whether to store the changes to a new project.";
    const QString sSetupMessage = "Your current setup has changed. Please select whether to overwrite\n"
                                  "the current setup file or whether to store the changes to a new setup file.";
    // The form with check boxes has no "save as" button in any row; its three buttons stay the
    // same whatever is asked about.
    const QStringList lsBoxButtons = {"Yes", "No", "&Cancel"};
    QTest::newRow("boxes, named project") << true << "named" << "Save Settings ?"
                                          << "Save current project to MyProj.qvxprj" << "" << lsBoxButtons;
    QTest::newRow("boxes, unnamed project") << true << "unnamed" << "Save Settings ?"
                                            << "Store current setup to a new project" << "" << lsBoxButtons;
    QTest::newRow("boxes, setup") << true << "setup" << "Save Settings ?" << "Save current setup to setup1.qvxcfg"
                                  << "" << lsBoxButtons;
    // With neither a project nor a setup in question, just the group for the user file is left.
    QTest::newRow("boxes, only the user file") << true << "none" << "Save Settings ?" << "" << "" << lsBoxButtons;
    QTest::newRow("question, named project")
        << false << "named" << "Overwrite \"MyProj.qvxprj\" ?" << "" << sProjectMessage
        << QStringList{"  &Overwrite Project  ", "  &Save Project as ...  ", "  &Don't save changes  ", "&Cancel"};
    // The "Yes" text in this row sits on poButtonSaveAs, not on poButtonYes, as exitResults_data()
    // shows: a project without a name can only be stored under a new one, so there is nothing to
    // overwrite.
    QTest::newRow("question, unnamed project")
        << false << "unnamed" << "Save Project" << "" << "Store current setup to a new project ?\n"
        << QStringList{"  &Yes  ", "  &No  ", "&Cancel"};
    QTest::newRow("question, setup")
        << false << "setup" << "Overwrite \"setup1.qvxcfg\" ?" << "" << sSetupMessage
        << QStringList{"  &Overwrite Setup  ", "  &Save Setup as ...  ", "  &Don't save changes  ", "&Cancel"};
}

namespace {

// The exit dialog as the main window builds it for sAsked.
std::unique_ptr<QVX_DlgExitSettings> poExitDialog(bool bCheckBoxMode, const QString& sAsked, QVX_Project* poProject)
{
    // The dialog takes the file name in its texts from here: this path gives "setup1.qvxcfg".
    // Neither this file nor the project files below are created; only their names are needed.
    QVX_Settings::poGetInstance()->vSetSetupFilePath(g_sRoot + "/setups/setup1.qvxcfg");
    poProject->oGetData().bOpen = true;
    // bTemporary marks the project that has no name of its own yet. Its path is set to match, so
    // the data looks like that of a project the user has not saved.
    poProject->oGetData().bTemporary = sAsked == "unnamed";
    poProject->oGetData().vSetFilePath(sAsked == "unnamed" ? g_sRoot + "/projects/~unknown/~unknown.qvxprj"
                                                           : g_sRoot + "/work/MyProj/MyProj.qvxprj");
    // The second argument selects what is asked about: a project for "named" and "unnamed",
    // otherwise a truth value that is true for a changed setup and false for "none".
    if (sAsked == "named" || sAsked == "unnamed")
        return std::make_unique<QVX_DlgExitSettings>(bCheckBoxMode, poProject);
    return std::make_unique<QVX_DlgExitSettings>(bCheckBoxMode, sAsked == "setup");
}

}  // namespace

void QVX_ProjectStartExitTest::exitForms()
{
    QFETCH(bool, bCheckBoxMode);
    QFETCH(QString, sAsked);
    QFETCH(QString, sTitle);
    QFETCH(QString, sItemBox);
    QFETCH(QString, sMessage);
    QFETCH(QStringList, lsButtons);
    poSettingsWithRecent({}, {});
    // Declared before the dialog and so destroyed after it, as the dialog was given a pointer to
    // it.
    QVX_Project oProject;
    auto poDialog = poExitDialog(bCheckBoxMode, sAsked, &oProject);
    poDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(poDialog.get()));
    const ExitUi oUi(poDialog.get());

    QCOMPARE(poDialog->windowTitle(), sTitle);
    QCOMPARE(oUi.poGroupUserFile->isVisible(), bCheckBoxMode);
    QCOMPARE(oUi.poRememberCheckBox->isVisible(), bCheckBoxMode);
    // The doubled & is how a label text shows one; a single & would mark a shortcut key.
    QCOMPARE(oUi.poCheckBoxUserLayout->text(), QString("Layout (&& Settings)"));
    QCOMPARE(oUi.poRememberCheckBox->toolTip(), QString("Can be changed via \"Settings->User Settings\""));
    QString sShownBox;
    if (oUi.poGroupSaveProject->isVisible())
        sShownBox = oUi.poCheckBoxProject->text();
    if (oUi.poGroupSaveConfig->isVisible()) {
        // At most one of the two boxes may be shown. Without this check a second one would simply
        // overwrite the first text and go unnoticed.
        QVERIFY2(sShownBox.isEmpty(), "both the setup and the project box show");
        sShownBox = oUi.poCheckBoxConfig->text();
    }
    QCOMPARE(sShownBox, sItemBox);
    // A hidden label counts as no message whatever text it still holds, which matches the empty
    // string in the data rows.
    QCOMPARE(oUi.poLabelMessage->isVisible() ? oUi.poLabelMessage->text() : QString(), sMessage);
    QStringList lsShown;
    // The buttons are asked in a fixed order, so lsShown compares which of them are visible and
    // what they say, not where they are placed.
    for (QPushButton* poButton : {oUi.poButtonYes, oUi.poButtonSaveAs, oUi.poButtonNo, oUi.poButtonCancel})
        if (poButton->isVisible())
            lsShown << poButton->text();
    QCOMPARE(lsShown, lsButtons);
    // Hidden parts leave no gap: the dialog is no taller than its layout
    // needs.
    QCOMPARE(poDialog->height(), poDialog->minimumSizeHint().height());
}

void QVX_ProjectStartExitTest::exitUserBoxesCouple()
{
    poSettingsWithRecent({}, {});
    // The form with check boxes and no setup or project, which leaves the two user boxes as the
    // subject.
    QVX_DlgExitSettings oDialog(true, false);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCheckBox* poLayout = ExitUi(&oDialog).poCheckBoxUserLayout;
    QCheckBox* poSettings = ExitUi(&oDialog).poCheckBoxUserSettings;
    // Both start checked; the clicks below count on that, since each one only toggles.
    QVERIFY(poLayout->isChecked() && poSettings->isChecked());
    // The layout is never saved without the settings.
    QTest::mouseClick(poSettings, Qt::LeftButton, Qt::NoModifier, QPoint(6, poSettings->height() / 2));
    QVERIFY(!poSettings->isChecked() && !poLayout->isChecked());
    // The other way round: switching the layout on brings the settings back.
    QTest::mouseClick(poLayout, Qt::LeftButton, Qt::NoModifier, QPoint(6, poLayout->height() / 2));
    QVERIFY(poSettings->isChecked() && poLayout->isChecked());
    // Layout off leaves the settings alone. Settings without layout is the one uneven state that
    // is allowed.
    QTest::mouseClick(poLayout, Qt::LeftButton, Qt::NoModifier, QPoint(6, poLayout->height() / 2));
    QVERIFY(poSettings->isChecked() && !poLayout->isChecked());
}

void QVX_ProjectStartExitTest::exitResults_data()
{
    QTest::addColumn<bool>("bCheckBoxMode");
    QTest::addColumn<QString>("sAsked");
    // The boxes unchecked before the button, by object name.
    QTest::addColumn<QStringList>("lsUnchecked");
    QTest::addColumn<bool>("bRemember");
    QTest::addColumn<QString>("sButton");  // object name; "escape" and "close" for those
    QTest::addColumn<bool>("bAccepted");
    // User-file, setup and project results; -1: not looked at.
    QTest::addColumn<int>("lUser");
    QTest::addColumn<int>("lSetup");
    QTest::addColumn<int>("lProject");

    const QStringList lsNone;
    QTest::newRow("boxes, named project, Yes")
        << true << "named" << lsNone << false << "poButtonYes" << true << 1 << 0 << 1;
    // The same button and boxes as in the row before, but the result is 2 and not 1, because an
    // unnamed project has no file of its own to overwrite.
    QTest::newRow("boxes, unnamed project, Yes")
        << true << "unnamed" << lsNone << false << "poButtonYes" << true << 1 << 0 << 2;
    QTest::newRow("boxes, setup, Yes") << true << "setup" << lsNone << true << "poButtonYes" << true << 1 << 1 << 0;
    QTest::newRow("boxes, settings alone") << true << "setup" << QStringList{"poCheckBoxUserLayout"} << false
                                           << "poButtonYes" << true << 2 << 1 << 0;
    // Just two of the boxes are named here: unchecking the settings already unchecks the layout,
    // and naming that too would fail, as exitResults() refuses a box that is not checked at the
    // time.
    QTest::newRow("boxes, every box unchecked, Yes")
        << true << "setup" << QStringList{"poCheckBoxUserSettings", "poCheckBoxConfig"} << false << "poButtonYes"
        << true << 0 << 0 << 0;
    QTest::newRow("boxes, project unchecked") << true << "named" << QStringList{"poCheckBoxProject"} << false
                                              << "poButtonYes" << true << 1 << 0 << 0;
    // The boxes stay checked, yet nothing is saved; the remembered choice is still reported
    // together with No.
    QTest::newRow("boxes, No whatever is checked")
        << true << "named" << lsNone << true << "poButtonNo" << true << 0 << 0 << 0;
    QTest::newRow("boxes, only the user file, Yes")
        << true << "none" << lsNone << false << "poButtonYes" << true << 1 << 0 << 0;
    // The remember box is ticked here as well, but after a rejection none of the results are read.
    QTest::newRow("boxes, Cancel") << true << "setup" << lsNone << true << "poButtonCancel" << false << -1 << -1 << -1;
    QTest::newRow("question, named, overwrite")
        << false << "named" << lsNone << false << "poButtonYes" << true << -1 << 0 << 1;
    QTest::newRow("question, named, save as")
        << false << "named" << lsNone << false << "poButtonSaveAs" << true << -1 << 0 << 2;
    QTest::newRow("question, named, don't save")
        << false << "named" << lsNone << false << "poButtonNo" << true << -1 << 0 << 0;
    // Presses the button that exitForms_data() shows as "Yes" for an unnamed project, and expects
    // a save to a new file.
    QTest::newRow("question, unnamed, Yes is save as")
        << false << "unnamed" << lsNone << false << "poButtonSaveAs" << true << -1 << 0 << 2;
    QTest::newRow("question, setup, overwrite")
        << false << "setup" << lsNone << false << "poButtonYes" << true << -1 << 1 << 0;
    QTest::newRow("question, setup, save as")
        << false << "setup" << lsNone << false << "poButtonSaveAs" << true << -1 << 2 << 0;
    QTest::newRow("question, setup, don't save")
        << false << "setup" << lsNone << false << "poButtonNo" << true << -1 << 0 << 0;
    QTest::newRow("question, Escape") << false << "named" << lsNone << false << "escape" << false << -1 << -1 << -1;
    QTest::newRow("question, the close control")
        << false << "setup" << lsNone << false << "close" << false << -1 << -1 << -1;
}

void QVX_ProjectStartExitTest::exitResults()
{
    QFETCH(bool, bCheckBoxMode);
    QFETCH(QString, sAsked);
    QFETCH(QStringList, lsUnchecked);
    QFETCH(bool, bRemember);
    QFETCH(QString, sButton);
    QFETCH(bool, bAccepted);
    QFETCH(int, lUser);
    QFETCH(int, lSetup);
    QFETCH(int, lProject);
    poSettingsWithRecent({}, {});
    QVX_Project oProject;
    auto poDialog = poExitDialog(bCheckBoxMode, sAsked, &oProject);

    QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", [&](QWidget* poWidget) {
        // Refuses a button that is missing or hidden, so a row cannot pass by clicking something
        // the user could not reach. The click lands near the left edge, which also hits the
        // indicator of a check box.
        auto fnClick = [](QAbstractButton* poButton) {
            if (!poButton || !poButton->isVisible())
                return false;
            QTest::mouseClick(poButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, poButton->height() / 2));
            return true;
        };
        // Each box has to be checked before it is clicked. A click toggles, so a box that was
        // already off would be switched on instead.
        for (const QString& sBox : lsUnchecked) {
            auto* poBox = poWidget->findChild<QCheckBox*>(sBox);
            if (!poBox || !poBox->isChecked() || !fnClick(poBox))
                return false;
        }
        if (bRemember && !fnClick(poWidget->findChild<QCheckBox*>("poRememberCheckBox")))
            return false;
        if (sButton == "escape") {
            QTest::keyClick(poWidget, Qt::Key_Escape);
            return true;
        }
        // close() returns true only if the dialog accepted the request, which becomes the answer.
        if (sButton == "close")
            return poWidget->close();
        return fnClick(poWidget->findChild<QPushButton*>(sButton));
    });
    const int lResult = poDialog->exec();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Escape, the close control and Cancel must all come out as Rejected.
    QCOMPARE(lResult, bAccepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // The save results describe a confirmed choice, so they are not read after a rejection; the -1
    // values in those rows have no other use.
    if (!bAccepted)
        return;
    QCOMPARE(poDialog->bRememberChoice(), bRemember);
    // The user-file result is skipped where a row gives -1, as in the question form, which has no
    // user-file boxes on show. All accepted rows give a setup and a project value, so those two
    // need no such condition.
    if (lUser >= 0)
        QCOMPARE(poDialog->lGetUserFileSave(), lUser);
    QCOMPARE(poDialog->lGetConfigFileSave(), lSetup);
    QCOMPARE(poDialog->lGetProjectFileSave(), lProject);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included behind
// it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(QVX_ProjectStartExitTest)
#include "qvxprojectstartexit_test.moc"
