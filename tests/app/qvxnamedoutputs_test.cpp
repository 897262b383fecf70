// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's writers leave on disk, in the program as Quvex6 starts
// on the demo digitizer (its own start-up, its real window), after one
// Singleshot, in a project of its own: each writer of a file the user names
// (a setup, the user settings, an ASCII export, a PDF and an image of a
// display, a report, the project file, a project archive) onto each kind of
// thing the name can be: the full device, the null device, a link to a file
// of the user's, a folder, a file replaced, a file kept (the writer's own
// question answered No), and a file whose replacement is cut short by the
// file size limit. From outside: a device stays the same device node, a
// link the same link with its file replaced whole (read back by Python's
// configparser and zipfile, poppler's pdfinfo, Qt's image reader) or left
// as it was, a folder as it was, and no file of the writer's own is left
// beside the name, the file it leads to or the temporary files; a failure
// is told in a box that names the file, a success in none. Each writer's
// row "through its command" goes by the window's own command and dialogs;
// the other rows call the command's writer with the name.
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include "calculation/jobs/qvx_fircoefficients.h"
#include "dialogs/calculation/qvx_dlgfircoeffedit.h"
#include "dialogs/display/qvx_dlgprint.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "project/qvx_projectfolders.h"
#include "project/qvx_projectjobs.h"
#include "qvx_mainwindow.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using A = QVX_DialogAnswerer;

// What the user's file held: text every writer's reader takes (the user
// settings are merged with it).
const QByteArray kOld = "[General]\nOwn=the user's own bytes\n";

enum class Kind { FullDevice, NullDevice, LinkToFile, Folder, Replaced, Kept, CutShort };

QString sKindName(Kind e)
{
    switch (e) {
    case Kind::FullDevice: return QStringLiteral("onto the full device");
    case Kind::NullDevice: return QStringLiteral("onto the null device");
    case Kind::LinkToFile: return QStringLiteral("through a link to a file");
    case Kind::Folder: return QStringLiteral("onto a folder");
    case Kind::Replaced: return QStringLiteral("over a file");
    case Kind::Kept: return QStringLiteral("over a file, not replaced");
    case Kind::CutShort: return QStringLiteral("over a file, cut short");
    }
    return QString();
}

bool bFails(Kind e) { return e == Kind::FullDevice || e == Kind::Folder || e == Kind::CutShort; }

QByteArray abRead(const QString& sPath)
{
    QFile o(sPath);
    return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray("<unreadable>");
}

bool bWrite(const QString& sPath, const QByteArray& ab)
{
    QFile o(sPath);
    return o.open(QIODevice::WriteOnly) && o.write(ab) == ab.size();
}

struct stat stOf(const QString& sPath)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(sPath).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// Names in the folder that carry sName (a writer's new files are named
// after what they stand for), hidden ones too.
QStringList lsCarrying(const QString& sFolder, const QString& sName)
{
    QStringList ls;
    for (const QString& s : QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot, QDir::Name))
        if (s.contains(sName))
            ls << s;
    return ls;
}

// An outside program's verdict: empty when it exits 0.
QString sRun(const QString& sProgram, const QStringList& lsArgs)
{
    if (QStandardPaths::findExecutable(sProgram).isEmpty())
        return sProgram + " is missing";
    QProcess o;
    o.start(sProgram, lsArgs);
    if (!o.waitForFinished(60000) || o.exitStatus() != QProcess::NormalExit || o.exitCode() != 0)
        return sProgram + ": " + QString::fromLocal8Bit(o.readAllStandardError() + o.readAllStandardOutput());
    return QString();
}

// Whole files, told by outside readers.
QString sWholeIni(const QString& sFile, const QString& sKey)
{
    return sRun("/usr/bin/python3",
                {"-c",
                 "import configparser,sys\n"
                 "c=configparser.RawConfigParser(strict=False,interpolation=None)\n"
                 "c.optionxform=str\n"
                 "c.read_string(open(sys.argv[1],encoding='utf-8',errors='replace').read())\n"
                 "assert any(sys.argv[2] in c[s] for s in c), 'no '+sys.argv[2]\n",
                 sFile, sKey});
}
QString sWholePdf(const QString& sFile) { return sRun("pdfinfo", {sFile}); }
QString sWholeZip(const QString& sFile)
{
    return sRun("/usr/bin/python3", {"-c",
                                     "import zipfile,sys\n"
                                     "z=zipfile.ZipFile(sys.argv[1])\n"
                                     "assert z.testzip() is None and z.namelist()\n",
                                     sFile});
}
QString sWholeImage(const QString& sFile)
{
    QImageReader o(sFile);
    return o.read().isNull() ? "the image reader: " + o.errorString() : QString();
}
QString sWholeText(const QString& sFile)
{
    const QByteArray ab = abRead(sFile);
    return ab.size() > 1000 && ab.endsWith('\n') ? QString() : QStringLiteral("the text ends early");
}

// The thing the name is, made for a row, and what it was before.
struct Spot
{
    Kind eKind;
    QString sFileName;
    QString sHere;       // the name's folder
    QString sElsewhere;  // where a link leads
    QString sNamed;
    QString sBehind;     // the file a link leads to
    struct stat stBefore {};
    QString sLinkBefore;
    QStringList lsHere, lsElsewhere, lsInside, lsScratch;
};

// A device node of the row's own; without root a link to the system's.
bool bMakeDevice(const QString& sPath, bool bFull)
{
    if (::mknod(QFile::encodeName(sPath).constData(), S_IFCHR | 0666, makedev(1, bFull ? 7 : 3)) == 0)
        return true;
    return QFile::link(bFull ? QStringLiteral("/dev/full") : QStringLiteral("/dev/null"), sPath);
}

QString sMake(Spot& ro)
{
    if (!QDir().mkpath(ro.sHere) || !QDir().mkpath(ro.sElsewhere))
        return "the row's folders cannot be made";
    ro.sBehind = ro.sElsewhere + "/" + ro.sFileName;
    // A name held by something else first goes.
    QFile::remove(ro.sNamed);
    QDir(ro.sNamed).removeRecursively();
    bool bOk = true;
    switch (ro.eKind) {
    case Kind::FullDevice:
    case Kind::NullDevice: bOk = bMakeDevice(ro.sNamed, ro.eKind == Kind::FullDevice); break;
    case Kind::LinkToFile:
        QFile::remove(ro.sBehind);
        bOk = bWrite(ro.sBehind, kOld) && QFile::link(ro.sBehind, ro.sNamed);
        break;
    case Kind::Folder: bOk = QDir().mkpath(ro.sNamed + "/inside") && bWrite(ro.sNamed + "/kept.txt", kOld); break;
    case Kind::Replaced:
    case Kind::Kept:
    case Kind::CutShort: bOk = bWrite(ro.sNamed, kOld); break;
    }
    if (!bOk)
        return "the name cannot be made " + sKindName(ro.eKind);
    ro.stBefore = stOf(ro.sNamed);
    ro.sLinkBefore = QFile::symLinkTarget(ro.sNamed);
    ro.lsHere = lsCarrying(ro.sHere, ro.sFileName);
    ro.lsElsewhere = lsCarrying(ro.sElsewhere, ro.sFileName);
    ro.lsInside = ro.eKind == Kind::Folder ? lsCarrying(ro.sNamed, QString()) : QStringList();
    ro.lsScratch = lsCarrying(QDir::tempPath(), ro.sFileName);
    return QString();
}

// What is left; empty when all is as it should be. fnWhole tells a file
// written whole.
QString sCheckLeft(const Spot& ro, const std::function<QString(const QString&)>& fnWhole)
{
    const struct stat stAfter = stOf(ro.sNamed);
    if ((stAfter.st_mode & S_IFMT) != (ro.stBefore.st_mode & S_IFMT))
        return QString("the name is of another kind now (mode %1, before %2)")
            .arg(stAfter.st_mode, 0, 8)
            .arg(ro.stBefore.st_mode, 0, 8);
    if (QFile::symLinkTarget(ro.sNamed) != ro.sLinkBefore)
        return "the link leads elsewhere now: " + QFile::symLinkTarget(ro.sNamed);
    if (S_ISCHR(ro.stBefore.st_mode) && (stAfter.st_rdev != ro.stBefore.st_rdev || stAfter.st_ino != ro.stBefore.st_ino))
        return "the device node was replaced";
    if (ro.eKind == Kind::Folder && lsCarrying(ro.sNamed, QString()) != ro.lsInside)
        return "the folder's contents changed: " + lsCarrying(ro.sNamed, QString()).join(", ");
    const QString sFile = ro.eKind == Kind::LinkToFile ? ro.sBehind : ro.sNamed;
    if (ro.eKind == Kind::LinkToFile || ro.eKind == Kind::Replaced || ro.eKind == Kind::Kept ||
        ro.eKind == Kind::CutShort) {
        const QByteArray abNow = abRead(sFile);
        const bool bReplaced = ro.eKind == Kind::LinkToFile || ro.eKind == Kind::Replaced;
        if (!bReplaced && abNow != kOld)
            return "the user's file changed: " + QString::fromLatin1(abNow.left(200));
        if (bReplaced) {
            if (abNow == kOld)
                return QStringLiteral("the file was not replaced");
            if (!S_ISREG(stOf(sFile).st_mode))
                return QStringLiteral("the file the name leads to is no regular file now");
            const QString sWhole = fnWhole(sFile);
            if (!sWhole.isEmpty())
                return "the new file is not whole: " + sWhole;
        }
    }
    if (lsCarrying(ro.sHere, ro.sFileName) != ro.lsHere)
        return "beside the name: " + lsCarrying(ro.sHere, ro.sFileName).join(", ");
    if (lsCarrying(ro.sElsewhere, ro.sFileName) != ro.lsElsewhere)
        return "beside the file the link leads to: " + lsCarrying(ro.sElsewhere, ro.sFileName).join(", ");
    if (lsCarrying(QDir::tempPath(), ro.sFileName) != ro.lsScratch)
        return "among the temporary files: " + lsCarrying(QDir::tempPath(), ro.sFileName).join(", ");
    if (!S_ISCHR(stOf("/dev/null").st_mode) || !S_ISCHR(stOf("/dev/full").st_mode))
        return QStringLiteral("a system device is gone");
    return QString();
}

// Every write of this process past 256 bytes of a file fails, as on a
// full disk, with an error rather than the signal, while it lives.
class SizeLimit
{
public:
    explicit SizeLimit(bool bOn) : m_bOn(bOn)
    {
        if (!m_bOn)
            return;
        ::getrlimit(RLIMIT_FSIZE, &m_oBefore);
        m_pfnSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oCut = m_oBefore;
        oCut.rlim_cur = 256;
        ::setrlimit(RLIMIT_FSIZE, &oCut);
    }
    ~SizeLimit()
    {
        if (!m_bOn)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_oBefore);
        std::signal(SIGXFSZ, m_pfnSignal);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

private:
    bool m_bOn;
    rlimit m_oBefore{};
    void (*m_pfnSignal)(int) = nullptr;
};

// Takes the report's hand-over to the desktop: no viewer starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    void slOpen(const QUrl& oUrl) { loUrls << oUrl; }
};

}  // namespace

class QVX_NamedOutputsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void whatIsLeft_data();
    void whatIsLeft();

private:
    struct Writer
    {
        QString sFileName;
        // The key a whole INI file holds, or the outside reader.
        std::function<QString(const QString&)> fnWhole;
        // Writes onto sNamed; bCommand: through the window's own command.
        std::function<void(const QString& sNamed, Kind eKind, bool bCommand)> fnWrite;
        // The writer's own question before it replaces a file.
        QString sQuestion;
        // How it tells a failure: a box that names the file, a box (a
        // template's has no path), or only to its caller (the copies).
        enum class Tells { BoxWithName, Box, Caller } eTells = Tells::BoxWithName;
    };
    QMap<QString, Writer> oWriters();
    QString sProjectFile() const { return m_poWindow->poGetProject()->oGetData().sFilePath; }
    // Answers the file dialog with sPath.
    void vChooseFile(const QString& sPath, const std::function<void()>& fnOpen);

    QVX_MainWindow* m_poWindow = nullptr;
    QVX_BaseDisplay* m_poDisplay = nullptr;
    QString m_sRoot;
    QString m_sTemplate;
    QString m_sSource;
    UrlCatcher m_oUrls;
};

void QVX_NamedOutputsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    m_sRoot = QString(QVX_TEST_TMPDIR) + "/qvxnamedoutputs";
    QDir(m_sRoot).removeRecursively();
    QVERIFY(QDir().mkpath(m_sRoot));
    const QString sFailure = qvxrow::sNewProject(m_poWindow, "P", m_sRoot + "/projects", 3000);
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow) && m_poWindow->poGetProject()->bIsOpen() &&
                                 !m_poWindow->poGetProject()->bIsTemporary(),
                             30000);
    QCOMPARE(sProjectFile(), m_sRoot + "/projects/P/P.qvxprj");

    // "Hardware" → "Trigger Enable", then "Singleshot", as the user runs it.
    QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
    QVERIFY(poInput);
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow) && poInput->poGetFileAIChannel() &&
                                 poInput->poGetFileAIChannel()->bIsDataValid(),
                             60000);
    m_poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    QVERIFY(m_poDisplay);
    QVX_BaseDisplayControl* poControl = m_poDisplay->poControl;
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy && poControl->lCurCopy >= 0 &&
                                 !poControl->vvoDataCopies[size_t(poControl->lCurCopy)].empty(),
                             20000);

    // A report template of one page with a text and the display.
    m_sTemplate = m_sRoot + "/one_page.xml";
    QVERIFY(bWrite(m_sTemplate, "<report><page><text pos=\"10,10\" size=\"80x10\">&lt;p&gt;Run&lt;/p&gt;</text>"
                                "</page></report>"));
    // What the copies copy: larger than the size limit lets through.
    m_sSource = m_sRoot + "/source.bin";
    QVERIFY(bWrite(m_sSource, QByteArray("source bytes ").repeated(1000)));
    QDesktopServices::setUrlHandler("file", &m_oUrls, "slOpen");
}

void QVX_NamedOutputsTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("file");
}

void QVX_NamedOutputsTest::vChooseFile(const QString& sPath, const std::function<void()>& fnOpen)
{
    // The dialog's question before a replace is answered by the row's box
    // recorder.
    A oChoose("QFileDialog", A::actSelectFile(sPath));
    fnOpen();
    qvxrow::vCheck(oChoose.bAnswered(), "the file dialog: " + oChoose.sGetFailure());
}

QMap<QString, QVX_NamedOutputsTest::Writer> QVX_NamedOutputsTest::oWriters()
{
    QVX_MainWindow* poWindow = m_poWindow;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QMap<QString, Writer> o;

    o["setup"] = {"out.qvxcfg", [](const QString& s) { return sWholeIni(s, "MainWindowState"); },
                  [=](const QString& sNamed, Kind eKind, bool bCommand) {
                      SizeLimit oLimit(eKind == Kind::CutShort);
                      if (bCommand)
                          vChooseFile(sNamed, [=] { poWindow->poActFileSetupSaveAs->trigger(); });
                      else
                          poWindow->vWriteSetupFile(sNamed, false);
                  },
                  {}};
    o["user settings"] = {"out.qvxusr", [](const QString& s) { return sWholeIni(s, "NrShortCuts"); },
                          [=](const QString& sNamed, Kind eKind, bool) {
                              SizeLimit oLimit(eKind == Kind::CutShort);
                              poWindow->slStoreQVXUserSettings(sNamed);
                          },
                          {}};
    o["ASCII export"] = {"out.txt", sWholeText,
                         [=](const QString& sNamed, Kind eKind, bool) {
                             std::vector<QVX_Channel*> voChannels{qvxrow::poFirstInput()};
                             A oDialog("QVX_DlgExportChannel", [&](QWidget* po) {
                                 qobject_cast<QVX_DlgExportChannel*>(po)->poFileNameLineEdit->setPath(sNamed);
                                 const bool bOk = A::bClick(po, QDialogButtonBox::Ok);
                                 // No to its question keeps the dialog for
                                 // another name; the user then cancels.
                                 if (eKind == Kind::Kept && po->isVisible())
                                     qobject_cast<QDialog*>(po)->reject();
                                 return bOk;
                             });
                             SizeLimit oLimit(eKind == Kind::CutShort);
                             poWindow->slExportASCIIData(&voChannels);
                             qvxrow::vCheck(oDialog.bAnswered(), "the export dialog: " + oDialog.sGetFailure());
                         },
                         "File already exists"};
    o["display PDF"] = {"out.pdf", sWholePdf,
                        [=](const QString& sNamed, Kind eKind, bool bCommand) {
                            auto fnAnswer = [sNamed](QWidget* po) {
                                po->findChild<QRadioButton*>("poRadioButtonPDF")->click();
                                return A::bSetField(po, "poLineEditFilePath", QDir::toNativeSeparators(sNamed)) &&
                                       A::bClickText(po, "Create PDF");
                            };
                            SizeLimit oLimit(eKind == Kind::CutShort);
                            if (bCommand) {
                                A oDialog("QVX_DlgPrint", fnAnswer);
                                poWindow->poActFilePrint->trigger();
                                qvxrow::vCheck(oDialog.bAnswered(), "the print dialog: " + oDialog.sGetFailure());
                                return;
                            }
                            QVX_DlgPrint oDialog(m_poDisplay, false, QVX_DlgPrint::PRINT_MODE_ALL, poWindow);
                            oDialog.show();
                            qvxrow::vCheck(fnAnswer(&oDialog), "the print dialog's fields");
                        },
                        {}};
    o["display image"] = {"out.png", sWholeImage,
                          [=](const QString& sNamed, Kind eKind, bool) {
                              QVX_DlgPrint oDialog(m_poDisplay, false, QVX_DlgPrint::PRINT_MODE_ALL, poWindow);
                              oDialog.show();
                              oDialog.findChild<QRadioButton*>("poRadioButtonImage")->click();
                              SizeLimit oLimit(eKind == Kind::CutShort);
                              qvxrow::vCheck(A::bSetField(&oDialog, "poLineEditFilePath",
                                                          QDir::toNativeSeparators(sNamed)) &&
                                                 oDialog.findChild<QPushButton*>("poButtonPrint"),
                                             "the print dialog's fields");
                              oDialog.findChild<QPushButton*>("poButtonPrint")->click();
                          },
                          {}};
    o["report"] = {"out.pdf", sWholePdf,
                   [=](const QString& sNamed, Kind eKind, bool) {
                       // "File" → the recent report template, which writes
                       // the last report's name.
                       poSettings->vSetReportFilePath(sNamed);
                       poSettings->vAddRecentReport(m_sTemplate);
                       // Opening "&File" lists the recent templates.
                       Q_EMIT poWindow->poMenuFile->aboutToShow();
                       QAction* poEntry = poWindow->poMenuRecentReports->actions().value(0);
                       qvxrow::vCheck(poEntry && poEntry->toolTip() == m_sTemplate, "no recent report entry");
                       SizeLimit oLimit(eKind == Kind::CutShort);
                       if (poEntry)
                           poEntry->trigger();
                   },
                   {}};
    o["project file"] = {"P.qvxprj", [](const QString& s) { return sWholeIni(s, "ProjectFileVersion"); },
                         [=](const QString&, Kind eKind, bool) {
                             SizeLimit oLimit(eKind == Kind::CutShort);
                             poWindow->poActFileProjectSave->trigger();
                         },
                         {}};
    o["project archive"] = {"out.qvxprz", sWholeZip,
                            [=](const QString& sNamed, Kind eKind, bool) {
                                // Saved first, as the command asks of changes.
                                poWindow->poActFileProjectSave->trigger();
                                A oZip("QVX_DlgProjectZip", A::actClickText("Zip"));
                                SizeLimit oLimit(eKind == Kind::CutShort);
                                vChooseFile(sNamed, [=] { poWindow->poActFileProjectZip->trigger(); });
                                qvxrow::vCheck(oZip.bAnswered(), "the zip dialog: " + oZip.sGetFailure());
                            },
                            {}};
    // Writers of other files a user names, each by its own call.
    o["report template"] = {"out.xml",
                            [](const QString& s) {
                                return sRun("/usr/bin/python3",
                                            {"-c", "import sys,xml.dom.minidom as m\n"
                                                   "assert m.parse(sys.argv[1]).getElementsByTagName('page')\n",
                                             s});
                            },
                            [=](const QString& sNamed, Kind eKind, bool) {
                                QVX_ReportTemplateData oTemplate;
                                oTemplate.vInsertPage(0);
                                QVX_ReportTemplateGenerator oWriter(poWindow);
                                SizeLimit oLimit(eKind == Kind::CutShort);
                                oWriter.vWriteTemplate(oTemplate, sNamed);
                            },
                            {},
                            Writer::Tells::Box};
    o["FIR coefficients"] = {"out.txt",
                             [](const QString& s) {
                                 return abRead(s).endsWith("# columns: 1\n" + QByteArray("0.25\n").repeated(200))
                                            ? QString()
                                            : QStringLiteral("not the table");
                             },
                             [=](const QString& sNamed, Kind eKind, bool) {
                                 QVX_FIRCoefficients oRecord;
                                 oRecord.vSetCount(200);
                                 for (uint32_t i = 0; i < 200; ++i)
                                     oRecord.vSetCoefficient(i, 0.25);
                                 QVX_DlgFIRCoeffEdit oEditor(&oRecord, poWindow);
                                 SizeLimit oLimit(eKind == Kind::CutShort);
                                 vChooseFile(sNamed, [&] { QMetaObject::invokeMethod(&oEditor, "slSaveCoeff"); });
                             },
                             {}};
    // The project's copies: a report template taken into the project, a
    // data file taken over by a save.
    o["template copy"] = {"out.xml",
                          [this](const QString& s) {
                              return abRead(s) == abRead(m_sSource) ? QString() : QStringLiteral("not the source");
                          },
                          [this](const QString& sNamed, Kind eKind, bool) {
                              SizeLimit oLimit(eKind == Kind::CutShort);
                              qvxrow::vCheck(bReplaceByCopy(m_sSource, sNamed) != bFails(eKind),
                                             "the copy's outcome");
                          },
                          {},
                          Writer::Tells::Caller};
    o["data copy"] = {"out.qvxdat",
                      [this](const QString& s) {
                          return abRead(s) == abRead(m_sSource) ? QString() : QStringLiteral("not the source");
                      },
                      [=](const QString& sNamed, Kind eKind, bool) {
                          auto* poJob = new QVX_ProjectJobs(poWindow->poGetControl());
                          poJob->vAddCopy(m_sSource, sNamed);
                          SizeLimit oLimit(eKind == Kind::CutShort);
                          qvxrow::vCheck((poWindow->poGetProject()->dwRunProjectJob(poJob) == 0) != bFails(eKind),
                                         "the copy job's outcome");
                      },
                      {},
                      Writer::Tells::Caller};
    return o;
}

void QVX_NamedOutputsTest::whatIsLeft_data()
{
    QTest::addColumn<QString>("sWriter");
    QTest::addColumn<int>("eKind");
    QTest::addColumn<bool>("bCommand");
    struct Row
    {
        const char* pszWriter;
        bool bKept;     // asks before it replaces
        bool bCommand;  // its rows go through its command
        bool bFolder;   // a folder can be named (the file dialog enters one)
    };
    const Row aoRows[] = {{"setup", false, false, true},         {"user settings", false, false, true},
                          {"ASCII export", true, true, true},    {"display PDF", false, false, true},
                          {"display image", false, false, true}, {"report", false, true, true},
                          {"project file", false, true, true},   {"project archive", false, true, false}};
    for (const Row& ro : aoRows) {
        for (Kind e : {Kind::FullDevice, Kind::NullDevice, Kind::LinkToFile, Kind::Folder, Kind::Replaced,
                       Kind::Kept, Kind::CutShort}) {
            if ((e == Kind::Kept && !ro.bKept) || (e == Kind::Folder && !ro.bFolder))
                continue;
            QTest::newRow(qPrintable(QString::fromLatin1(ro.pszWriter) + " " + sKindName(e)))
                << QString::fromLatin1(ro.pszWriter) << int(e) << ro.bCommand;
        }
    }
    // The other writers, onto what a save file would replace: the null
    // device and a link; and a cut write.
    for (const char* pszWriter : {"report template", "FIR coefficients", "template copy", "data copy"})
        for (Kind e : {Kind::NullDevice, Kind::LinkToFile, Kind::CutShort})
            QTest::newRow(qPrintable(QString::fromLatin1(pszWriter) + " " + sKindName(e)))
                << QString::fromLatin1(pszWriter) << int(e) << false;
    // The rows of writers called directly have one through the command.
    QTest::newRow("setup through its command, through a link to a file") << "setup" << int(Kind::LinkToFile) << true;
    QTest::newRow("display PDF through its command, through a link to a file")
        << "display PDF" << int(Kind::LinkToFile) << true;
}

void QVX_NamedOutputsTest::whatIsLeft()
{
    QFETCH(QString, sWriter);
    QFETCH(int, eKind);
    QFETCH(bool, bCommand);
    const Kind e = static_cast<Kind>(eKind);
    const QMap<QString, Writer> oAll = oWriters();
    const Writer& roWriter = oAll[sWriter];
    const int lFailuresBefore = qvxrow::rlsFailures().size();

    Spot oSpot;
    oSpot.eKind = e;
    oSpot.sFileName = roWriter.sFileName;
    const QString sRow = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
    oSpot.sElsewhere = m_sRoot + "/" + sRow + "/elsewhere";
    // The project file is where the project has it.
    const bool bProject = sWriter == "project file";
    oSpot.sHere = bProject ? QFileInfo(sProjectFile()).absolutePath() : m_sRoot + "/" + sRow + "/here";
    oSpot.sNamed = oSpot.sHere + "/" + roWriter.sFileName;
    const QByteArray abProject = bProject ? abRead(sProjectFile()) : QByteArray();
    const QString sMade = sMake(oSpot);
    QVERIFY2(sMade.isEmpty(), qPrintable(sMade));

    // The questions of the road: the file dialogs' before a replace, and
    // the writer's own unless the row keeps the file.
    QStringList lsYes{"Choose a filename to save setup", "Select zip project file name",
                      "Select file to save FIR coefficients"};
    if (!roWriter.sQuestion.isEmpty() && e != Kind::Kept)
        lsYes << roWriter.sQuestion;
    QStringList lsBoxes;
    if (e == Kind::Kept) {
        // The writer's own question, answered No; any other box would be
        // left waiting, and the program not at rest.
        A oNo("QMessageBox", A::actClick(QMessageBox::No));
        roWriter.fnWrite(oSpot.sNamed, e, bCommand);
        QVERIFY2(oNo.bAnswered(), qPrintable(oNo.sGetFailure()));
        QCOMPARE(oNo.sGetTitle(), roWriter.sQuestion);
        QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow), 30000);
    } else {
        QVX_BoxRecorder oBoxes(lsYes);
        roWriter.fnWrite(oSpot.sNamed, e, bCommand);
        QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow), 30000);
        lsBoxes = oBoxes.m_lsBoxes;
    }
    const QStringList lsFailures = qvxrow::rlsFailures().mid(lFailuresBefore);
    QVERIFY2(lsFailures.isEmpty(), qPrintable(lsFailures.join("; ")));

    if (bFails(e)) {
        // A project's save ends at the first of its files that fails.
        const QString sNative = QDir::toNativeSeparators(bProject ? oSpot.sHere : oSpot.sNamed);
        if (roWriter.eTells == Writer::Tells::Caller)
            QVERIFY2(lsBoxes.isEmpty(), qPrintable(lsBoxes.join(" | ")));
        else
            QVERIFY2(std::any_of(lsBoxes.cbegin(), lsBoxes.cend(),
                                 [&](const QString& s) {
                                     return roWriter.eTells == Writer::Tells::Box || s.contains(sNative);
                                 }),
                     qPrintable("no box names the file: " + lsBoxes.join(" | ")));
    } else {
        QVERIFY2(lsBoxes.isEmpty(), qPrintable(lsBoxes.join(" | ")));
    }
    for (const QString& s : lsBoxes)
        qInfo().noquote() << "box:" << s;
    const QString sLeft = sCheckLeft(oSpot, roWriter.fnWhole);
    // The project gets its own file back for the next row.
    if (bProject) {
        QFile::remove(oSpot.sNamed);
        QDir(oSpot.sNamed).removeRecursively();
        QVERIFY(bWrite(oSpot.sNamed, abProject));
    }
    QVERIFY2(sLeft.isEmpty(), qPrintable(sLeft));
}

int main(int argc, char** argv)
{
    QVX_NamedOutputsTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxnamedoutputs");
    oRow.sPass = QStringLiteral("every writer of a named file leaves devices, links, folders and the user's files "
                                "as they were, and nothing of its own after a failure");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxnamedoutputs_test.moc"
