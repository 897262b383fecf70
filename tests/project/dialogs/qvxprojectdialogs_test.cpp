// SPDX-License-Identifier: GPL-3.0-or-later
// The project's save, zip and report-template dialogs, opened for real and
// driven through their widgets (every box and file chooser answered by
// QVX_DialogAnswerer): what the save dialog writes into the record for each
// mode, name and existing target; the two modes of the zip dialog; the
// template name, listing, delete and bringing in over a project's
// "templates/" folder. The program data folder lies in a home of the test.
#include "project/dialogs/qvx_dlgprojectaddfile.h"
#include "project/dialogs/qvx_dlgprojectgetfile.h"
#include "project/dialogs/qvx_dlgprojectsave.h"
#include "project/dialogs/qvx_dlgprojectzip.h"
#include "project/projectdata.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNoBoxMs = 300;  // how long a box that must not come is awaited

// These dialogs ask their questions inside the click's handler, modally: a
// box that must not come would have come (and been answered) before the
// click returned. What the handler may have posted or put on a zero timer is
// served here, once.
void vServePosted()
{
    // Posted events are delivered first, then one pass of the event loop serves timers that are
    // already due. It does not wait for anything that would come later.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The dialogs append this to the name's label while the name is unusable. The tests compare it
// with QLabel::text(), which returns the markup as it was set, so it must match character for
// character.
const QString kAsterisk = QStringLiteral("<span style=\"color:red;\">*</span>");

// Creates the missing folders on the way, so callers can name a file in a folder that is not there
// yet. Existing content is replaced.
bool bWrite(const QString& sPath, const QByteArray& oBytes)
{
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QFile oFile(sPath);
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(oBytes) == oBytes.size();
}

// A file that cannot be opened yields "<missing>", which keeps it apart from an empty one.
// getBringIn_data() uses that text as the expected content where no copy may be made.
QByteArray oRead(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray("<missing>");
}

// Finds a widget at any depth by type and object name. A wrong name or a wrong type gives null, so
// the object names in the dialogs are part of what these tests rely on.
template <typename T>
T* poChild(QWidget* poDialog, const char* pszName)
{
    return poDialog->findChild<T*>(QString::fromLatin1(pszName));
}

// A folder whose entries cannot be removed or added: immutable for root
// (who ignores permissions), read-only otherwise.
void vLockFolder(const QString& sPath, bool bLock)
{
    // Removing an entry needs write permission on the folder, not on the file, so mode 0555 on the
    // folder is enough for an ordinary user. Whoever locks a folder must store it in m_sLocked, or
    // the next run could not clear the work folder.
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {bLock ? QStringLiteral("+i") : QStringLiteral("-i"), sPath});
    else
        ::chmod(QFile::encodeName(sPath).constData(), bLock ? 0555 : 0755);
}

// While it lives, this process writes no file beyond llBytes (the signal
// that would end it is ignored): a disk that fills up.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit is lowered, because its default action ends the
    // process. With it ignored, a write beyond the limit fails with an error that the code under
    // test can handle.
    explicit FileSizeLimit(qint64 llBytes)
    {
        struct sigaction stIgnore {};
        stIgnore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &stIgnore, &m_stOld);
        getrlimit(RLIMIT_FSIZE, &m_stSaved);
        // Only the soft limit is changed. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        struct rlimit stLimit = m_stSaved;
        stLimit.rlim_cur = rlim_t(llBytes);
        setrlimit(RLIMIT_FSIZE, &stLimit);
    }
    // Undone in reverse: the limit is lifted first and the signal's old handling returns after it.
    // The limit holds for the whole process, the test's own output files included, so an instance
    // should live no longer than the step it is meant for.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_stSaved);
        sigaction(SIGXFSZ, &m_stOld, nullptr);
    }

private:
    struct sigaction m_stOld {};
    struct rlimit m_stSaved {};
};

// Answers the file chooser the dialog opens: records its caption and the
// folder it starts in, then chooses sPath (empty: cancels).
QVX_DialogAnswerer::Action actChoose(const QString& sPath, QString* psCaption, QString* psStart)
{
    // The lambda copies the path and the two pointers, not the strings behind them, so the
    // caller's strings must outlive the answerer. A widget that is no QFileDialog is refused with
    // false. Caption and folder are read before the choice is made, while the chooser is still
    // open.
    return [=](QWidget* poWidget) {
        auto* poChooser = qobject_cast<QFileDialog*>(poWidget);
        if (!poChooser)
            return false;
        *psCaption = poChooser->windowTitle();
        *psStart = poChooser->directory().absolutePath();
        return sPath.isEmpty() ? QVX_DialogAnswerer::actReject()(poWidget)
                               : QVX_DialogAnswerer::actSelectFile(sPath)(poWidget);
    };
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the names.
QStringList lsTexts(const QListWidget* poList)
{
    QStringList ls;
    for (int i = 0; i < poList->count(); ++i)
        ls << poList->item(i)->text();
    return ls;
}

// Answers the message boxes that come one after the other with the given
// buttons, in order, and keeps "title | text" of each.
class BoxSequence
{
public:
    // The answerers capture this object's address, so it has to stay where it was built. Example
    // with {Yes, Ok}: the first answerer is armed here; on the first box it takes Yes, arms the
    // second and clicks; the second takes Ok and, with nothing left, arms no further one.
    explicit BoxSequence(QList<QMessageBox::StandardButton> loAnswers) : m_loAnswers(std::move(loAnswers))
    {
        vArm();
    }
    const QStringList& lsGetSeen() const { return m_lsSeen; }
    const QList<QMessageBox::Icon>& loGetIcons() const { return m_loIcons; }

private:
    void vArm()
    {
        // With the answers used up nobody waits for another box, so the list given must cover each
        // box that is expected.
        if (m_loAnswers.isEmpty())
            return;
        m_voAnswerers.push_back(std::make_unique<QVX_DialogAnswerer>("QMessageBox", [this](QWidget* poDialog) {
            auto* poBox = qobject_cast<QMessageBox*>(poDialog);
            // Recorded before the click, while the box still exists.
            m_lsSeen << (poBox ? poBox->windowTitle() + " | " + poBox->text() : QStringLiteral("?"));
            m_loIcons << (poBox ? poBox->icon() : QMessageBox::NoIcon);
            // Taken out before vArm() is called, since vArm() decides by what is left whether one
            // more answerer is needed.
            const QMessageBox::StandardButton eAnswer = m_loAnswers.takeFirst();
            // The next answerer must be waiting before the click below: the click can make the
            // dialog open its next box at once, before control comes back here.
            vArm();
            return QVX_DialogAnswerer::actClick(eAnswer)(poDialog);
        }));
    }
    QList<QMessageBox::StandardButton> m_loAnswers;
    QStringList m_lsSeen;
    QList<QMessageBox::Icon> m_loIcons;
    // Answerers that have done their work are kept until the sequence ends, because vArm() is
    // called from inside the one that is running. When the vector grows it moves the pointers
    // only; the answerers stay in place.
    std::vector<std::unique_ptr<QVX_DialogAnswerer>> m_voAnswerers;
};

}  // namespace

// The home folder and the settings are made once for all tests; the work folder, the projects
// folder and m_oProject are made anew for each row. The program's templates folder is not cleared
// between rows, so what one test writes there is still present for the next.
class QvxProjectDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void saveOpens_data();
    void saveOpens();
    void saveAccept_data();
    void saveAccept();
    void saveLocationChooser();
    void zipMode();
    void unzipMode_data();
    void unzipMode();
    void unzipChooser();
    void addName_data();
    void addName();
    void addBrowse();
    void getListing_data();
    void getListing();
    void getDelete();
    void getDeleteFails();
    void getBringIn_data();
    void getBringIn();

private:
    QString m_sWork;
    QString m_sProjects;   // the program's projects folder, ending in "/"
    QString m_sTemplates;  // the program's templates folder, ending in "/"
    QString m_sLocked;     // a folder a row locked, unlocked after it
    ProjectData m_oProject;  // a project in m_sWork + "/P/"
};

void QvxProjectDialogsTest::initTestCase()
{
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectdialogs/home";
    // Comes before the first poGetInstance(), so that the settings are built with the test's home
    // already in place.
    QVERIFY(bPrepareAppTestHome(sHome));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    m_sProjects = poSettings->sGetProjectDir();
    m_sTemplates = poSettings->sGetTemplateDir();
    // More than a check of the path: init() deletes this folder with all its content before each
    // row, so the run must stop here if the settings point anywhere but into the test's home.
    QCOMPARE(m_sProjects, sHome + "/QVX_ApplicationData/projects/");
    // Names are appended to both folders without a separator, hence the check for the trailing
    // "/".
    QVERIFY(m_sTemplates.endsWith("/") && QFileInfo(m_sTemplates).isDir());
}

void QvxProjectDialogsTest::cleanupTestCase()
{
    vDeleteAppSingletons();
}

void QvxProjectDialogsTest::init()
{
    // Each function and row gets a folder of its own. The row "save as" of saveOpens, for example,
    // works in "saveOpens/save_as". A "/" in a row's name just makes one more level, which
    // mkpath() below creates too.
    m_sWork = QString(QVX_TEST_TMPDIR) + "/qvxprojectdialogs/work/" + QTest::currentTestFunction();
    // There is no data tag in a test function without a data table.
    if (QTest::currentDataTag())
        m_sWork += QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QDir(m_sWork).removeRecursively();
    QVERIFY(QDir().mkpath(m_sWork + "/P"));
    // Emptied as well, because a "Run" left by an earlier row would raise an overwrite question
    // that the current row does not expect.
    QDir(m_sProjects).removeRecursively();
    QVERIFY(QDir().mkpath(m_sProjects));
    m_oProject = ProjectData();
    // Only the path is set and the folder made; no project file is written. The report template
    // dialogs work on "templates/" in this folder.
    m_oProject.vSetFilePath(m_sWork + "/P/P.qvxprj");
}

void QvxProjectDialogsTest::cleanup()
{
    // Has to happen before the next init(), whose recursive removal would fail on a locked folder.
    // The path is cleared afterwards so that later rows do not unlock it again.
    if (!m_sLocked.isEmpty())
        vLockFolder(m_sLocked, false);
    m_sLocked.clear();
    // The list of widgets is a copy, so rejecting dialogs while going through it does no harm to
    // the loop.
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (poWidget->isVisible() && qobject_cast<QDialog*>(poWidget))
            qobject_cast<QDialog*>(poWidget)->reject();
}

// --- Save ---------------------------------------------------------------------

void QvxProjectDialogsTest::saveOpens_data()
{
    QTest::addColumn<bool>("bTemplate");
    QTest::addColumn<int>("lFlags");
    QTest::addColumn<bool>("bUnnamed");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sNameLabel");
    QTest::addColumn<QString>("sLocationLabel");
    QTest::addColumn<QString>("sName");

    // "Run" is the base name of the record's path and is expected as the proposal. A flags value
    // of 2 is what makes the include-data box visible; with 0 it is hidden.
    QTest::newRow("save as") << false << 0 << false << "Save Project" << "Project Name:" << "Project Location:" << "Run";
    QTest::newRow("never named") << false << 0 << true << "Save Project" << "Project Name:" << "Project Location:" << "";
    QTest::newRow("template") << true << 2 << false << "Save Template" << "Template Name:" << "Template Location:"
                              << "Run";
}

// The form as it opens: the name proposed (none for a never-named
// project, marked and Ok disabled until one character is typed), the
// location always the projects folder, the include-data box only on asking.
void QvxProjectDialogsTest::saveOpens()
{
    QFETCH(bool, bTemplate);
    QFETCH(int, lFlags);
    QFETCH(bool, bUnnamed);
    QFETCH(QString, sTitle);
    QFETCH(QString, sNameLabel);
    QFETCH(QString, sLocationLabel);
    QFETCH(QString, sName);

    ProjectData oRecord;
    // The project lies elsewhere; the location still opens on the projects folder.
    oRecord.vSetFilePath(bTemplate ? m_sWork + "/Run.qvxprt" : m_sWork + "/Run/Run.qvxprj");
    // The path still ends in Run.qvxprj here, so an empty proposal in the "never named" row can
    // come only from this flag and not from the file name.
    oRecord.bTemporary = bUnnamed;
    QVX_DlgProjectSave oDialog(&oRecord, lFlags, bTemplate);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(oDialog.objectName(), QStringLiteral("DlgProjectSave"));
    QCOMPARE(oDialog.windowTitle(), sTitle);
    QVERIFY(!oDialog.windowIcon().isNull());
    auto* poName = poChild<QLineEdit>(&oDialog, "poLineEditProjectName");
    auto* poLabel = poChild<QLabel>(&oDialog, "poLabelProjectName");
    auto* poLocation = poChild<QLineEdit>(&oDialog, "poLineEditProjectLocation");
    auto* poOk = poChild<QPushButton>(&oDialog, "poButtonOk");
    auto* poInclude = poChild<QCheckBox>(&oDialog, "poCheckBoxIncludeData");
    QVERIFY(poName && poLabel && poLocation && poOk && poInclude);
    QCOMPARE(poName->text(), sName);
    // The proposal opens selected, so the first key typed replaces it.
    QCOMPARE(poName->selectedText(), sName);
    QCOMPARE(poLabel->text(), sName.isEmpty() ? sNameLabel + kAsterisk : sNameLabel);
    QCOMPARE(poChild<QLabel>(&oDialog, "poLabelProjectLocation")->text(), sLocationLabel);
    QCOMPARE(poOk->isEnabled(), !sName.isEmpty());
    QVERIFY(poOk->isDefault());
    QCOMPARE(poLocation->text(), QDir::toNativeSeparators(m_sProjects));
    QVERIFY(poLocation->isReadOnly());
    QCOMPARE(poLocation->palette().color(QPalette::Active, QPalette::Base), QColor(240, 240, 240));
    // isVisible() is true only once the dialog itself is shown, which is why the form is exposed
    // before this check.
    QCOMPARE(poInclude->isVisible(), lFlags == 2);
    // Ticked in all three rows, including the two in which the box is hidden.
    QVERIFY(poInclude->isChecked());
    QCOMPARE(poChild<QLabel>(&oDialog, "poLabelInfoIcon")->size(), QSize(40, 40));
    QVERIFY(poChild<QLabel>(&oDialog, "poLabelInfoText")->text().startsWith("Data will be stored in subdirectory"));
    QVERIFY(poChild<QPushButton>(&oDialog, "poButtonSelectProjectLocation")->width() <= 25);

    // One typed character is enough to enable Ok and to take the red mark off the label.
    if (sName.isEmpty()) {
        QTest::keyClick(poName, Qt::Key_X);
        QVERIFY(poOk->isEnabled());
        QCOMPARE(poLabel->text(), sNameLabel);
    }
}

void QvxProjectDialogsTest::saveAccept_data()
{
    QTest::addColumn<bool>("bTemplate");
    QTest::addColumn<int>("lFlags");
    QTest::addColumn<QString>("sRecord");     // the record's file path below m_sWork
    QTest::addColumn<bool>("bUnnamed");       // the record's bTemporary
    QTest::addColumn<bool>("bRecordData");    // the record's bSaveData before
    QTest::addColumn<QString>("sName");       // typed over the proposal; "=" keeps it
    QTest::addColumn<QString>("sExisting");   // "folder" or "file" at the target's name
    QTest::addColumn<int>("iAnswer");         // the overwrite question's answer; 0: none comes
    QTest::addColumn<bool>("bBox");           // the include-data box at Ok
    QTest::addColumn<QString>("sPath");       // below the projects folder; empty: record unchanged
    QTest::addColumn<bool>("bSaveData");      // the record's bSaveData after

    // Plain int copies, because QtTest checks the type of each value against its column, and the
    // column for the answer is an int.
    const int Yes = QMessageBox::Yes;
    const int No = QMessageBox::No;
    const QString sProject = "/Run/Run.qvxprj";
    const QString sTemplate = "/Run.qvxprt";
    // The box counts as ticked but the record's flag stays false: with flags 0 the hidden box has
    // no say in bSaveData.
    QTest::newRow("save as keeps the flag") << false << 0 << sProject << false << false << "=" << "" << 0 << true
                                            << "Run/Run.qvxprj" << false;
    // The typed name gives both the folder and the file, so "N" becomes N/N.qvxprj, and the record
    // stops being temporary.
    QTest::newRow("never named, typed") << false << 0 << "/~unknown/~unknown.qvxprj" << true << true << "N" << ""
                                        << 0 << true << "N/N.qvxprj" << true;
    QTest::newRow("over a project folder, Yes") << false << 0 << sProject << false << true << "=" << "folder" << Yes
                                                << true << "Run/Run.qvxprj" << true;
    QTest::newRow("over a project folder, No") << false << 0 << sProject << false << true << "=" << "folder" << No
                                               << true << "" << true;
    // A project's target is a folder, so a plain file of that name raises no question and the path
    // is written as if nothing were there.
    QTest::newRow("a plain file of the name") << false << 0 << sProject << false << true << "=" << "file" << 0 << true
                                              << "Run/Run.qvxprj" << true;
    // The reverse of the first row: the box is given as cleared, yet bSaveData stays true, since
    // flags 0 leaves it alone.
    QTest::newRow("new from a template") << false << 0 << "/tpl/Demo.qvxprj" << false << true << "=" << "" << 0
                                         << false << "Demo/Demo.qvxprj" << true;
    // The name is not trimmed: two blanks are accepted and show up in the folder's name as well as
    // in the file's.
    QTest::newRow("blanks are a name") << false << 0 << sProject << false << true << "  " << "" << 0 << true
                                       << "  /  .qvxprj" << true;
    // With flags 2 the box decides: the record's false turns to true here, and in the next row its
    // true turns to false.
    QTest::newRow("template, box ticked") << true << 2 << sTemplate << false << false << "=" << "" << 0 << true
                                          << "Run.qvxprt" << true;
    QTest::newRow("template, box cleared") << true << 2 << sTemplate << false << true << "T" << "" << 0 << false
                                           << "T.qvxprt" << false;
    QTest::newRow("template over a file, Yes") << true << 2 << sTemplate << false << true << "=" << "file" << Yes
                                               << true << "Run.qvxprt" << true;
    // For a template the question comes for a folder at the target's name too, unlike the project
    // case, where a file is passed over in silence.
    QTest::newRow("template over a folder, No") << true << 2 << sTemplate << false << false << "=" << "folder" << No
                                                << true << "" << false;
    // These names keep Ok disabled: empty, the two dot names and anything holding a slash or a
    // backslash. With no path and no answer expected, the row counts as unusable in saveAccept().
    for (const char* pszHostile : {"", "..", ".", "../up", "a/b", "/abs", "a\\b"})
        QTest::newRow(qPrintable(QString("refused name \"%1\"").arg(pszHostile)))
            << false << 0 << sProject << false << true << pszHostile << "" << 0 << true << "" << true;
    QTest::newRow("refused template name") << true << 2 << sTemplate << false << true << "../T" << "" << 0 << true
                                           << "" << true;
}

// Ok: the record's path, location, flags, by mode, name and what exists
// at the target; No to a question and a refused name leave the dialog open
// and the record as it was.
void QvxProjectDialogsTest::saveAccept()
{
    QFETCH(bool, bTemplate);
    QFETCH(int, lFlags);
    QFETCH(QString, sRecord);
    QFETCH(bool, bUnnamed);
    QFETCH(bool, bRecordData);
    QFETCH(QString, sName);
    QFETCH(QString, sExisting);
    QFETCH(int, iAnswer);
    QFETCH(bool, bBox);
    QFETCH(QString, sPath);
    QFETCH(bool, bSaveData);

    ProjectData oRecord;
    oRecord.vSetFilePath(m_sWork + sRecord);
    oRecord.bTemporary = bUnnamed;
    oRecord.bSaveData = bRecordData;
    // Copied before the dialog gets the record, as the state that a refused name or a No must
    // leave in place.
    const ProjectData oBefore = oRecord;
    // "=" stands for the dialog's own proposal, worked out here from the record's path:
    // "/Run/Run.qvxprj" gives "Run".
    const QString sTyped = sName == "=" ? QFileInfo(sRecord).completeBaseName() : sName;
    // What the dialog has to look for: the folder projects/Run for a project, the file
    // projects/Run.qvxprt for a template.
    const QString sTarget = m_sProjects + sTyped + (bTemplate ? ".qvxprt" : "");
    // The inner folder lets the end of the test see whether an existing target was emptied or
    // replaced.
    if (sExisting == "folder")
        QVERIFY(QDir().mkpath(sTarget + "/inside"));
    else if (sExisting == "file")
        QVERIFY(bWrite(sTarget, "mine"));

    QVX_DlgProjectSave oDialog(&oRecord, lFlags, bTemplate);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poName = poChild<QLineEdit>(&oDialog, "poLineEditProjectName");
    auto* poOk = poChild<QPushButton>(&oDialog, "poButtonOk");
    // Typed key by key so that the dialog reacts as it does to a user. For the empty name nothing
    // is typed after clear(), which leaves the field empty.
    if (sName != "=") {
        poName->clear();
        QTest::keyClicks(poName, sName);
    }
    QCOMPARE(poName->text(), sTyped);
    // An empty sPath alone does not mean a refused name: in the rows answered with No the name was
    // fine and Ok was enabled, but the record stays unchanged. A refused name has neither a path
    // nor an answer.
    const bool bUsable = !sPath.isEmpty() || iAnswer == QMessageBox::No;
    QCOMPARE(poOk->isEnabled(), bUsable);
    const QString sLabel = bTemplate ? "Template Name:" : "Project Name:";
    QCOMPARE(poChild<QLabel>(&oDialog, "poLabelProjectName")->text(), bUsable ? sLabel : sLabel + kAsterisk);
    // With flags 0 the box is hidden, so a user could not change it either.
    if (lFlags == 2)
        poChild<QCheckBox>(&oDialog, "poCheckBoxIncludeData")->setChecked(bBox);

    // A row that expects no box still has an answerer, with a short wait and No as its answer. A
    // box that came against expectation would then be closed and reported, where otherwise its
    // modal loop would block the test.
    QVX_DialogAnswerer oQuestion("QMessageBox",
                                 QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(iAnswer ? iAnswer : QMessageBox::No)),
                                 iAnswer ? QVX_DialogAnswerer::lDefaultBoundMs : kNoBoxMs);
    if (bUsable)
        QTest::mouseClick(poOk, Qt::LeftButton);
    else
        QTest::keyClick(&oDialog, Qt::Key_Return);  // the default button is disabled: nothing happens
    if (iAnswer) {
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QCOMPARE(oQuestion.sGetTitle(), bTemplate ? QStringLiteral("Save Template") : QStringLiteral("Save Project"));
        QCOMPARE(oQuestion.sGetText(), bTemplate ? QStringLiteral("Overwrite existing template ?")
                                                 : QStringLiteral("Overwrite existing project ?"));
    } else {
        vServePosted();
        // Both are checked, since the dialog pointer alone may not tell of a box that was answered
        // and has gone again.
        QVERIFY2(!oQuestion.poGetDialog() && oQuestion.sGetTitle().isEmpty(), qPrintable(oQuestion.sGetText()));
    }

    if (sPath.isEmpty()) {
        QVERIFY(oDialog.isVisible());
        QCOMPARE(oRecord.sFilePath, oBefore.sFilePath);
        QCOMPARE(oRecord.sLocation, oBefore.sLocation);
        QCOMPARE(oRecord.bTemporary, oBefore.bTemporary);
        QCOMPARE(oRecord.bSaveData, oBefore.bSaveData);
    } else {
        QVERIFY(!oDialog.isVisible());
        QCOMPARE(oDialog.result(), int(QDialog::Accepted));
        QCOMPARE(oRecord.sFilePath, m_sProjects + sPath);
        // The location is compared for projects only; for templates this test makes no statement
        // about it.
        if (!bTemplate)
            QCOMPARE(oRecord.sLocation, m_sProjects);
        QVERIFY(!oRecord.bTemporary);
        QCOMPARE(oRecord.bSaveData, bSaveData);
    }
    // The dialog writes nothing: what existed is as it was.
    if (sExisting == "file")
        QCOMPARE(oRead(sTarget), QByteArray("mine"));
    if (sExisting == "folder")
        QVERIFY(QFileInfo(sTarget + "/inside").isDir());
}

// "..." picks another location ("/" appended); a cancelled chooser keeps it.
void QvxProjectDialogsTest::saveLocationChooser()
{
    const QString sOther = m_sWork + "/other";
    // The folder must exist for the chooser to be able to select it.
    QVERIFY(QDir().mkpath(sOther));
    ProjectData oRecord;
    oRecord.vSetFilePath(m_sWork + "/Run/Run.qvxprj");
    QVX_DlgProjectSave oDialog(&oRecord, 0, false);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poLocation = poChild<QLineEdit>(&oDialog, "poLineEditProjectLocation");
    auto* poBrowse = poChild<QPushButton>(&oDialog, "poButtonSelectProjectLocation");
    QString sCaption;
    QString sStart;
    {
        // Each chooser has an answerer in a block of its own. Both wait for a QFileDialog, so the
        // first must be gone before the second is armed.
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(QString(), &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(sCaption, QStringLiteral("Select Project Directory"));
    // absolutePath() returns the folder without a trailing slash, while the settings' folder has
    // one.
    QCOMPARE(sStart + "/", m_sProjects);
    QCOMPARE(poLocation->text(), QDir::toNativeSeparators(m_sProjects));
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(sOther, &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(poLocation->text(), QDir::toNativeSeparators(sOther + "/"));
    // The chosen folder has no "Run" in it, so Ok is expected to accept without a question and
    // none is armed.
    QTest::mouseClick(poChild<QPushButton>(&oDialog, "poButtonOk"), Qt::LeftButton);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oRecord.sFilePath, sOther + "/Run/Run.qvxprj");
    QCOMPARE(oRecord.sLocation, sOther + "/");
}

// --- Zip and unzip -------------------------------------------------------------

void QvxProjectDialogsTest::zipMode()
{
    const QString sArchive = m_sWork + "/out/P.qvxprz";
    QVX_DlgProjectZip oDialog;
    // The folder "out" does not exist at this point. It is made only further down, for the
    // chooser, so opening the form must not depend on it.
    oDialog.vSetZipMode(sArchive, true);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(oDialog.objectName(), QStringLiteral("DlgProjectZip"));
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Zip Project"));
    QCOMPARE(poChild<QLabel>(&oDialog, "poLabelPath")->text(), QStringLiteral("Zip project file path:"));
    auto* poPath = poChild<QLineEdit>(&oDialog, "poLineEditPath");
    QVERIFY(poPath->isReadOnly());
    QCOMPARE(poPath->text(), QDir::toNativeSeparators(sArchive));
    auto* poInclude = poChild<QCheckBox>(&oDialog, "poCheckBoxIncludeData");
    QVERIFY(poInclude->isVisible() && poInclude->isChecked());
    QVERIFY(poChild<QGroupBox>(&oDialog, "poGroupBoxCompression")->isVisible());
    auto* poLevels = poChild<QComboBox>(&oDialog, "poComboBoxCompressionLevel");
    QCOMPARE(poLevels->currentIndex(), 0);
    const QStringList lsLevels{"Auto", "None", "Very low", "Low", "Medium", "High", "Very High"};
    QCOMPARE(poLevels->count(), lsLevels.size());
    for (int i = 0; i < poLevels->count(); ++i) {
        QCOMPARE(poLevels->itemText(i), lsLevels.at(i));
        // The item's data equals its index, which is why choosing index 5 below is read back as
        // compression 5, the entry "High".
        QCOMPARE(poLevels->itemData(i, Qt::UserRole).toInt(), i);
    }
    auto* poZip = poChild<QPushButton>(&oDialog, "poButtonZip");
    QCOMPARE(poZip->text(), QStringLiteral("Zip"));
    QVERIFY(poZip->isDefault());

    // "...": the chosen path as chosen, no suffix added; cancelled, kept.
    QString sCaption;
    QString sStart;
    const QString sPlain = m_sWork + "/out/plain";
    QVERIFY(QDir().mkpath(m_sWork + "/out"));
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(sPlain, &sCaption, &sStart));
        QTest::mouseClick(poChild<QPushButton>(&oDialog, "poButtonSelectPath"), Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(sCaption, QStringLiteral("Select zip project file name"));
    QCOMPARE(sStart, m_sWork + "/out");
    QCOMPARE(poPath->text(), QDir::toNativeSeparators(sPlain));
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(QString(), &sCaption, &sStart));
        QTest::mouseClick(poChild<QPushButton>(&oDialog, "poButtonSelectPath"), Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    // The field shows the path with native separators, whereas sGetPath() is expected with forward
    // slashes.
    QCOMPARE(oDialog.sGetPath(), sPlain);

    // Zip accepts without any check; the caller reads the choices.
    poInclude->setChecked(false);
    poLevels->setCurrentIndex(5);
    // Armed only to notice a box. The accepted click has to go through with none, whatever the
    // path is.
    QVX_DialogAnswerer oNoBox("QMessageBox", QVX_DialogAnswerer::actReject(), kNoBoxMs);
    QTest::mouseClick(poZip, Qt::LeftButton);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QVERIFY(!oNoBox.poGetDialog());
    QCOMPARE(oDialog.sGetPath(), sPlain);
    QVERIFY(!oDialog.bIncludeData());
    QCOMPARE(oDialog.lGetCompression(), 5);

    // Without the switch the box is hidden.
    QVX_DlgProjectZip oLean;
    oLean.vSetZipMode(sArchive, false);
    oLean.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oLean));
    QVERIFY(!poChild<QCheckBox>(&oLean, "poCheckBoxIncludeData")->isVisible());
    QVERIFY(poChild<QGroupBox>(&oLean, "poGroupBoxCompression")->isVisible());
}

void QvxProjectDialogsTest::unzipMode_data()
{
    QTest::addColumn<bool>("bExists");  // the proposed folder exists
    QTest::addColumn<int>("iAnswer");   // to "Overwrite"; 0: none comes
    QTest::addColumn<bool>("bAccepted");

    QTest::newRow("new folder") << false << 0 << true;
    QTest::newRow("existing folder, Yes") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("existing folder, No") << true << int(QMessageBox::No) << false;
}

// The folder named like the archive beside it is proposed; Unzip asks only
// for one that exists, and No leaves the dialog open with the path.
void QvxProjectDialogsTest::unzipMode()
{
    QFETCH(bool, bExists);
    QFETCH(int, iAnswer);
    QFETCH(bool, bAccepted);

    // The proposal is the archive's path without its suffix: a/b/run1.qvxprz gives a/b/run1. The
    // archive itself is never created, so the form works from the path alone.
    const QString sFolder = m_sWork + "/a/b/run1";
    QVERIFY(QDir().mkpath(bExists ? sFolder : m_sWork + "/a/b"));
    QVX_DlgProjectZip oDialog;
    oDialog.vSetUnzipMode(m_sWork + "/a/b/run1.qvxprz");
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Unzip Project"));
    QCOMPARE(poChild<QLabel>(&oDialog, "poLabelPath")->text(), QStringLiteral("Unzip Folder:"));
    auto* poPath = poChild<QLineEdit>(&oDialog, "poLineEditPath");
    QCOMPARE(poPath->text(), QDir::toNativeSeparators(sFolder));
    // Here the path can be typed, unlike in zip mode, where the field is read-only.
    QVERIFY(!poPath->isReadOnly());
    QVERIFY(!poChild<QCheckBox>(&oDialog, "poCheckBoxIncludeData")->isVisible());
    QVERIFY(!poChild<QGroupBox>(&oDialog, "poGroupBoxCompression")->isVisible());
    auto* poUnzip = poChild<QPushButton>(&oDialog, "poButtonZip");
    QCOMPARE(poUnzip->text(), QStringLiteral("Unzip"));

    QVX_DialogAnswerer oQuestion("QMessageBox",
                                 QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(iAnswer ? iAnswer : QMessageBox::No)),
                                 iAnswer ? QVX_DialogAnswerer::lDefaultBoundMs : kNoBoxMs);
    QTest::mouseClick(poUnzip, Qt::LeftButton);
    if (iAnswer) {
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QCOMPARE(oQuestion.sGetTitle(), QStringLiteral("Overwrite"));
        QCOMPARE(oQuestion.sGetText(), QStringLiteral("Project folder already exists. Overwrite existing project ?"));
    } else {
        vServePosted();
        QVERIFY(!oQuestion.poGetDialog() && !oQuestion.bAnswered());
    }
    // Yes and the new folder close the dialog; No has to leave it open, so that another folder can
    // be chosen.
    QCOMPARE(oDialog.isVisible(), !bAccepted);
    if (bAccepted)
        QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // The path is the same in the three rows, so No does not reset it.
    QCOMPARE(oDialog.sGetPath(), sFolder);
    // The dialog unpacks and removes nothing.
    QCOMPARE(QFileInfo(sFolder).isDir(), bExists);
}

// Browsing from a proposed folder that does not exist opens the chooser in
// it and leaves no empty folder behind; an existing one stays.
void QvxProjectDialogsTest::unzipChooser()
{
    // Not created here. The chooser must nevertheless start in it, and the check after cancelling
    // shows that it is not left on the disk.
    const QString sFolder = m_sWork + "/run1";
    QVX_DlgProjectZip oDialog;
    oDialog.vSetUnzipMode(m_sWork + "/run1.qvxprz");
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poBrowse = poChild<QPushButton>(&oDialog, "poButtonSelectPath");
    QString sCaption;
    QString sStart;
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(QString(), &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(sCaption, QStringLiteral("Select Unzip Project Folder"));
    QCOMPARE(sStart, sFolder);
    QVERIFY(!QFileInfo::exists(sFolder));
    QCOMPARE(oDialog.sGetPath(), sFolder);

    const QString sOther = m_sWork + "/other";
    QVERIFY(QDir().mkpath(sOther));
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(sOther, &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    // Also after another folder was chosen, the proposed one must not have been left behind.
    QVERIFY(!QFileInfo::exists(sFolder));
    QCOMPARE(oDialog.sGetPath(), sOther);
    {
        // Now the dialog starts from a folder that existed before. Cancelling must not remove it,
        // although the same step leaves no trace of a proposed folder that was missing.
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(QString(), &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(sStart, sOther);
    QVERIFY(QFileInfo(sOther).isDir());
}

// --- Report templates ------------------------------------------------------------

void QvxProjectDialogsTest::addName_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<bool>("bExisting");  // templates/report.xml exists
    QTest::addColumn<int>("iAnswer");     // to "Overwrite File"; 0: none comes
    QTest::addColumn<QString>("sResult"); // below templates/; empty: not accepted

    QTest::newRow("suffix appended") << "report" << false << 0 << "report.xml";
    // The ending is compared by case, so ".XML" does not count and a second one is added:
    // "report.XML" becomes "report.XML.xml".
    QTest::newRow("suffix compared by case") << "report.XML" << false << 0 << "report.XML.xml";
    QTest::newRow("suffix kept") << "report.xml" << false << 0 << "report.xml";
    // The name typed is "report", the file is report.xml: the question can come only if the suffix
    // is appended before the check for an existing file.
    QTest::newRow("existing, Yes") << "report" << true << int(QMessageBox::Yes) << "report.xml";
    QTest::newRow("existing, No") << "report" << true << int(QMessageBox::No) << "";
    for (const char* pszHostile : {"", "..", "../up", "sub/r", "/abs"})
        QTest::newRow(qPrintable(QString("refused name \"%1\"").arg(pszHostile))) << pszHostile << false << 0 << "";
}

// The name becomes a path in the project's "templates/", which the dialog
// creates; a name with a folder part is refused.
void QvxProjectDialogsTest::addName()
{
    QFETCH(QString, sName);
    QFETCH(bool, bExisting);
    QFETCH(int, iAnswer);
    QFETCH(QString, sResult);

    const QString sFolder = m_sWork + "/P/templates/";
    // Written before the dialog is built, so in these rows the constructor finds "templates/"
    // already there.
    if (bExisting)
        QVERIFY(bWrite(sFolder + "report.xml", "old"));
    QVX_DlgProjectAddFile oDialog(0, m_oProject);
    // Checked before show(): the folder comes from the constructor, so opening the dialog leaves
    // it there even if the user cancels.
    QVERIFY(QFileInfo(sFolder).isDir());
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(oDialog.objectName(), QStringLiteral("DlgProjectAddFile"));
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Save Template to Project"));
    QCOMPARE(poChild<QLabel>(&oDialog, "poLabelFileName")->text(), QStringLiteral("Template file name:"));
    auto* poOk = poChild<QPushButton>(&oDialog, "poButtonOk");
    QVERIFY(!poOk->isEnabled());
    QTest::keyClicks(poChild<QLineEdit>(&oDialog, "poLineEditFileName"), sName);
    // As in saveAccept(): a No row has an empty result too, but its name was usable and Ok
    // enabled.
    const bool bUsable = !sResult.isEmpty() || iAnswer == QMessageBox::No;
    QCOMPARE(poOk->isEnabled(), bUsable);

    QVX_DialogAnswerer oQuestion("QMessageBox",
                                 QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(iAnswer ? iAnswer : QMessageBox::No)),
                                 iAnswer ? QVX_DialogAnswerer::lDefaultBoundMs : kNoBoxMs);
    if (bUsable)
        QTest::mouseClick(poOk, Qt::LeftButton);
    if (iAnswer) {
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QCOMPARE(oQuestion.sGetTitle(), QStringLiteral("Overwrite File"));
        QCOMPARE(oQuestion.sGetText(), QStringLiteral("File already exists. Overwrite existing file ?"));
    }
    QCOMPARE(oDialog.isVisible(), sResult.isEmpty());
    // After No the result has to be empty, not the path that was asked about, since the caller
    // goes by it.
    QCOMPARE(oDialog.sGetResult(), sResult.isEmpty() ? QString() : sFolder + sResult);
    // Even after Yes the old content stays: the dialog only hands back the path, and the writing
    // is left to its caller.
    if (bExisting)
        QCOMPARE(oRead(sFolder + "report.xml"), QByteArray("old"));
}

// "Browse..." starts in the program's templates folder and accepts at once
// with the path as chosen; a cancelled chooser leaves the dialog open.
void QvxProjectDialogsTest::addBrowse()
{
    QVX_DlgProjectAddFile oDialog(0, m_oProject);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poBrowse = poChild<QPushButton>(&oDialog, "poButtonBrowse");
    QCOMPARE(poBrowse->text(), QStringLiteral("Browse..."));
    QString sCaption;
    QString sStart;
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(QString(), &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(sCaption, QStringLiteral("Select report template file name"));
    QCOMPARE(sStart + "/", m_sTemplates);
    QVERIFY(oDialog.isVisible());
    // Cancelling must not leave a path behind from the chooser.
    QVERIFY(oDialog.sGetResult().isEmpty());
    const QString sChosen = m_sTemplates + "mine";
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(sChosen, &sCaption, &sStart));
        QTest::mouseClick(poBrowse, Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    // No further click on Ok is needed: the choice itself closes the dialog. The result lies in
    // the program's templates folder, so browsing is not bound to the project's "templates/".
    QVERIFY(!oDialog.isVisible());
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // The name gets the ending the template lists look for; one that has
    // it keeps it as it is.
    QCOMPARE(oDialog.sGetResult(), sChosen + ".xml");
    // A second dialog is needed because the first closed on its choice.
    QVX_DlgProjectAddFile oSecond(0, m_oProject);
    oSecond.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oSecond));
    {
        QVX_DialogAnswerer oChooser("QFileDialog", actChoose(m_sTemplates + "other.xml", &sCaption, &sStart));
        QTest::mouseClick(poChild<QPushButton>(&oSecond, "poButtonBrowse"), Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(oSecond.sGetResult(), m_sTemplates + "other.xml");
}

void QvxProjectDialogsTest::getListing_data()
{
    QTest::addColumn<QStringList>("lsFiles");   // in templates/; a trailing "/" makes a folder
    QTest::addColumn<QStringList>("lsShown");
    QTest::addColumn<QStringList>("lsPaths");   // the entries' data, below templates/

    const QStringList lsNone{"No files found."};
    // The note "No files found." is an entry of the list as well, so one path is expected for it:
    // an empty one.
    QTest::newRow("no templates folder") << QStringList() << lsNone << QStringList{""};
    // None of the three counts as a template: a different suffix, the suffix in capitals, and a
    // folder that merely has the suffix.
    QTest::newRow("no templates") << QStringList{"notes.txt", "upper.XML", "sub.xml/"} << lsNone
                                  << QStringList{""};
    // Sorted by file name without regard to case, not by the text shown: "a.b.xml" comes before
    // "A.xml" because "b" sorts before "x" after the first dot. The text ends at the first dot, so
    // "a.b.xml" appears as "a", and only the path tells it from "A".
    QTest::newRow("by name, ignoring case") << QStringList{"b.xml", "A.xml", "a.b.xml", "c.XML", "d.txt", "e.xml/"}
                                            << QStringList{"a", "A", "b"}
                                            << QStringList{"a.b.xml", "A.xml", "b.xml"};
}

// The list: base names with their paths, "No files found." in a list that
// takes no selection; Ok disabled until an entry is selected; a double
// click on the empty entry accepts with an empty result.
void QvxProjectDialogsTest::getListing()
{
    QFETCH(QStringList, lsFiles);
    QFETCH(QStringList, lsShown);
    QFETCH(QStringList, lsPaths);

    const QString sFolder = m_sWork + "/P/templates/";
    // For an empty list nothing is written, so "templates/" does not exist when the dialog opens.
    for (const QString& rsFile : lsFiles)
        QVERIFY(rsFile.endsWith('/') ? QDir().mkpath(sFolder + rsFile) : bWrite(sFolder + rsFile, "<t/>"));
    QVX_DlgProjectGetFile oDialog(0, m_oProject);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(oDialog.objectName(), QStringLiteral("DlgProjectGetFile"));
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Select Template"));
    // This dialog must not create the folder, in contrast to QVX_DlgProjectAddFile, whose
    // constructor does.
    QCOMPARE(QFileInfo::exists(sFolder), !lsFiles.isEmpty());
    auto* poList = poChild<QListWidget>(&oDialog, "poListWidgetFiles");
    auto* poOk = poChild<QPushButton>(&oDialog, "poButtonOk");
    QCOMPARE(lsTexts(poList), lsShown);
    // The full path is kept in the entry's data. It is needed because the shown text has lost the
    // suffix and anything after the first dot.
    for (int i = 0; i < poList->count(); ++i)
        QCOMPARE(poList->item(i)->data(Qt::UserRole).toString(), lsPaths.at(i).isEmpty() ? "" : sFolder + lsPaths.at(i));
    const bool bEmpty = lsShown.first() == "No files found.";
    QCOMPARE(poList->selectionMode(), bEmpty ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    QVERIFY(!poOk->isEnabled());

    // The action is called directly on the dialog here, without an answerer, as the dialog is not
    // modal. It picks the last row; in the empty list that is the note, which cannot be selected,
    // so Ok stays disabled.
    QVERIFY(QVX_DialogAnswerer::actPickRow("poListWidgetFiles", poList->count() - 1)(&oDialog));
    QCOMPARE(poOk->isEnabled(), !bEmpty);
    if (bEmpty) {
        // A double click is a click and a second one that QtTest sends as one.
        const QPoint oAt = poList->visualItemRect(poList->item(0)).center();
        // Sent to the viewport, because visualItemRect() gives viewport coordinates. A single
        // click on the note must change nothing.
        QTest::mouseClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
        QVERIFY(oDialog.isVisible() && !poOk->isEnabled());
        QTest::mouseDClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
    } else {
        QTest::mouseClick(poOk, Qt::LeftButton);
    }
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oDialog.sGetResult(), bEmpty ? QString() : sFolder + lsPaths.last());
}

// Delete from the context menu (only with a selected entry): No keeps the
// file, Yes removes it; after the last one the list is empty, Ok stays
// enabled and accepts with an empty result.
void QvxProjectDialogsTest::getDelete()
{
    const QString sFolder = m_sWork + "/P/templates/";
    QVERIFY(bWrite(sFolder + "a.xml", "<a/>") && bWrite(sFolder + "b.xml", "<b/>"));
    QVX_DlgProjectGetFile oDialog(0, m_oProject);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poList = poChild<QListWidget>(&oDialog, "poListWidgetFiles");
    // Looked up by type, without a name, so the test depends on the dialog's first menu being the
    // context menu. The check for exactly one action below guards that.
    auto* poMenu = oDialog.findChild<QMenu*>();
    QVERIFY(poMenu && poMenu->actions().size() == 1);
    QAction* poDelete = poMenu->actions().first();
    QCOMPARE(poDelete->text(), QStringLiteral("Delete"));
    // Sends the event straight to the dialog and then looks whether the menu is up. This works
    // only if the dialog shows its menu without waiting for it to close. The menu is hidden again
    // so that it does not get in the way of later steps.
    auto fnRequestMenu = [&] {
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, QPoint(5, 5), oDialog.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&oDialog, &oEvent);
        const bool bShown = poMenu->isVisible();
        poMenu->hide();
        return bShown;
    };
    // Nothing is selected yet, so the request must show no menu.
    QVERIFY(!fnRequestMenu());
    QVERIFY(QVX_DialogAnswerer::actPickRow("poListWidgetFiles", 0)(&oDialog));
    QVERIFY(fnRequestMenu());

    {
        QVX_DialogAnswerer oNo("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
        // The action is triggered directly, without opening the menu. The question is asked inside
        // trigger(), so the answerer has to be armed first, and its result can be read as soon as
        // trigger() returns.
        poDelete->trigger();
        QVERIFY2(oNo.bAnswered(), qPrintable(oNo.sGetFailure()));
        QCOMPARE(oNo.sGetTitle(), QStringLiteral("Delete \"a\""));
        QCOMPARE(oNo.sGetText(), QStringLiteral("Are you sure that you want to delete this file ?"));
    }
    QCOMPARE(lsTexts(poList), (QStringList{"a", "b"}));
    QVERIFY(QFileInfo::exists(sFolder + "a.xml"));
    // Each text is what the list must show after that round: deleting "a" leaves "b", deleting "b"
    // leaves nothing, which is written as an empty text and stands for the note. Row 0 is picked
    // anew each time, as it is then another file.
    for (const char* pszLeft : {"b", ""}) {
        QVERIFY(QVX_DialogAnswerer::actPickRow("poListWidgetFiles", 0)(&oDialog));
        QVX_DialogAnswerer oYes("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        poDelete->trigger();
        QVERIFY2(oYes.bAnswered(), qPrintable(oYes.sGetFailure()));
        QCOMPARE(lsTexts(poList), *pszLeft ? QStringList{pszLeft} : QStringList{"No files found."});
    }
    QCOMPARE(QDir(sFolder).entryList(QDir::Files), QStringList());
    // The list has to switch to taking no selection when it runs empty, not only when it opens
    // empty.
    QCOMPARE(poList->selectionMode(), QAbstractItemView::NoSelection);
    // The empty entry names nothing to delete.
    {
        QVX_DialogAnswerer oNoBox("QMessageBox", QVX_DialogAnswerer::actReject(), kNoBoxMs);
        poDelete->trigger();
        vServePosted();
        QVERIFY(!oNoBox.poGetDialog() && !oNoBox.bAnswered());
    }
    auto* poOk = poChild<QPushButton>(&oDialog, "poButtonOk");
    QVERIFY(poOk->isEnabled());
    QTest::mouseClick(poOk, Qt::LeftButton);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QVERIFY(oDialog.sGetResult().isEmpty());
}

// A deletion that fails is reported and the list shows what is there.
void QvxProjectDialogsTest::getDeleteFails()
{
    const QString sFolder = m_sWork + "/P/templates/";
    QVERIFY(bWrite(sFolder + "a.xml", "<a/>"));
    vLockFolder(sFolder, true);
    // Noted right after locking and before any check that could leave the function, so that
    // cleanup() unlocks the folder in any case.
    m_sLocked = sFolder;
    QVX_DlgProjectGetFile oDialog(0, m_oProject);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QVERIFY(QVX_DialogAnswerer::actPickRow("poListWidgetFiles", 0)(&oDialog));
    // Yes to the question, Ok to the error. Both boxes come within the one trigger() below, which
    // is why a sequence is armed and not a single answerer.
    BoxSequence oBoxes({QMessageBox::Yes, QMessageBox::Ok});
    oDialog.findChild<QMenu*>()->actions().first()->trigger();
    QCOMPARE(oBoxes.lsGetSeen(), (QStringList{"Delete \"a\" | Are you sure that you want to delete this file ?",
                                              "Delete \"a\" | The file could not be deleted."}));
    QCOMPARE(oBoxes.loGetIcons().last(), QMessageBox::Critical);
    // The entry must still be there, since the file is: the list follows the folder and not the
    // user's wish.
    QCOMPARE(lsTexts(poChild<QListWidget>(&oDialog, "poListWidgetFiles")), QStringList{"a"});
    QCOMPARE(oRead(sFolder + "a.xml"), QByteArray("<a/>"));
}

void QvxProjectDialogsTest::getBringIn_data()
{
    QTest::addColumn<int>("iAdd");        // to "Add file to project ?"
    QTest::addColumn<bool>("bExisting");  // templates/weekly.xml exists ("old")
    QTest::addColumn<int>("iOverwrite");  // to "Overwrite existing file ?"; 0: none comes
    QTest::addColumn<bool>("bDiskFull");  // the copy cannot be written completely
    QTest::addColumn<bool>("bCopy");      // the result is the copy, else the outside file
    QTest::addColumn<QByteArray>("oTarget");  // templates/weekly.xml afterwards

    const int Yes = QMessageBox::Yes;
    const int No = QMessageBox::No;
    // No to the first question ends the asking. The outside file is the result, and no file may
    // appear in the project.
    QTest::newRow("not added") << No << false << 0 << false << false << QByteArray("<missing>");
    QTest::newRow("added") << Yes << false << 0 << false << true << QByteArray("new");
    // No to the second question does not cancel the dialog either: the old template stays and the
    // outside file is used where it is.
    QTest::newRow("over a template, No") << Yes << true << No << false << false << QByteArray("old");
    QTest::newRow("over a template, Yes") << Yes << true << Yes << false << true << QByteArray("new");
    // Yes to both questions, but the copy breaks off. The old template must survive, so it may not
    // be given up before the new content is written completely.
    QTest::newRow("copy fails, disk full") << Yes << true << Yes << true << false << QByteArray("old");
}

// "Browse" chooses a template elsewhere; Yes copies it into the project
// (asking before a template of its name is replaced). A failed copy keeps
// the old template, is reported, and the outside file is the result.
void QvxProjectDialogsTest::getBringIn()
{
    QFETCH(int, iAdd);
    QFETCH(bool, bExisting);
    QFETCH(int, iOverwrite);
    QFETCH(bool, bDiskFull);
    QFETCH(bool, bCopy);
    QFETCH(QByteArray, oTarget);

    const QString sFolder = m_sWork + "/P/templates/";
    const QString sOutside = m_sTemplates + "weekly.xml";
    // Larger than the disk takes when it is full.
    const QByteArray oNew = bDiskFull ? QByteArray(65536, 'n') : QByteArray("new");
    // The source is written before the limit is in force, as it could not be written completely
    // afterwards.
    QVERIFY(bWrite(sOutside, oNew));
    if (oTarget == "new")
        oTarget = oNew;
    if (bExisting)
        QVERIFY(bWrite(sFolder + "weekly.xml", "old"));
    QVX_DlgProjectGetFile oDialog(0, m_oProject);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poBrowse = poChild<QPushButton>(&oDialog, "poButtonBrowse");
    QCOMPARE(poBrowse->text(), QStringLiteral("Browse"));

    QString sCaption;
    QString sStart;
    // In the order in which the boxes come: adding, replacing, then the report of the failed copy.
    // The row with the full disk therefore gives Yes, Yes, Ok.
    QList<QMessageBox::StandardButton> loAnswers{QMessageBox::StandardButton(iAdd)};
    if (iOverwrite)
        loAnswers << QMessageBox::StandardButton(iOverwrite);
    if (bDiskFull)
        loAnswers << QMessageBox::Ok;
    // Waits alongside the box sequence. The two do not disturb each other, since one looks for a
    // QFileDialog and the other for a QMessageBox.
    QVX_DialogAnswerer oChooser("QFileDialog", actChoose(sOutside, &sCaption, &sStart));
    BoxSequence oBoxes(loAnswers);
    {
        // The limit covers the click alone, in which choosing, asking and copying all happen. It
        // is gone before the checks, whose output it could cut short. In the other rows the
        // pointer is null and nothing is limited.
        std::unique_ptr<FileSizeLimit> poFull(bDiskFull ? new FileSizeLimit(4096) : nullptr);
        QTest::mouseClick(poBrowse, Qt::LeftButton);
    }
    QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    // The dialog closes in each row, also after a No or a failed copy, because there is a usable
    // result either way.
    QVERIFY(!oDialog.isVisible());

    QCOMPARE(sCaption, QStringLiteral("Select report template"));
    QCOMPARE(sStart + "/", m_sTemplates);
    QStringList lsExpected{"Add to Project | Add file to project ?"};
    if (iOverwrite)
        lsExpected << "Add to Project | Overwrite existing file ?";
    if (bDiskFull)
        lsExpected << "Add to Project | The file could not be copied into the project.";
    QCOMPARE(oBoxes.lsGetSeen(), lsExpected);
    // A warning and not an error as in getDeleteFails(): the choice still holds, with the outside
    // file in place of the copy.
    if (bDiskFull)
        QCOMPARE(oBoxes.loGetIcons().last(), QMessageBox::Warning);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oDialog.sGetResult(), bCopy ? sFolder + "weekly.xml" : sOutside);
    QCOMPARE(oRead(sFolder + "weekly.xml"), oTarget);
    // Bringing a template in is a copy, so the outside file must remain as it was, whatever became
    // of the copy.
    QCOMPARE(oRead(sOutside), oNew);
    // Nothing but the template itself is left in the folder.
    if (QFileInfo(sFolder).isDir())
        QCOMPARE(QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 oTarget == "<missing>" ? QStringList() : QStringList{"weekly.xml"});
    else
        QCOMPARE(iAdd, int(QMessageBox::No));
}

QTEST_MAIN(QvxProjectDialogsTest)
#include "qvxprojectdialogs_test.moc"
