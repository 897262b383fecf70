// SPDX-License-Identifier: GPL-3.0-or-later
// Reports as the program generates them: Quvex6 starts on the demo
// digitizer (its own start-up, its real window), analog display 1 shows
// inputs 0 and 1, an "Average" job runs on input 0, one Singleshot. Each
// report is made as the main window's report run makes it (the open
// displays of mask 63, the project, the window as parent) and checked from
// outside with poppler's tools (tests/oracles/report_pdf.py); the questions
// are answered as a user answers them, the opened file is caught by a
// handler of "file" URLs. The functions run in this order in one window.
#include "settings/calcresultset.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/qvx_reportimagefile.h"
#include "report/generator/qvx_reportgenerator.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using Build = std::function<void(QVX_ReportTemplateData&)>;
using Answers = QVector<QMessageBox::StandardButton>;
// Byte replacements made in a written template file: what the editor
// never writes.
using Edits = QVector<QPair<QByteArray, QByteArray>>;
// Q_DECLARE_METATYPE has to stand outside any namespace and before the first QTest::addColumn or
// QFETCH that names the type. Build, Answers and Edits are column types of the data tables below,
// and Qt Test finds a column's type through the meta type system.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(Edits)

namespace {

// The number poCreateCalcJob gets in initTestCase. The job it yields fills the variable
// AnalogCh#0.Average#0.y, which mainRoad expects to find replaced on page 1.
constexpr int kAverage = 5;
// Written in the "title|text" form that QVX_BoxChain::lsBoxes builds, so that a row can compare it
// whole. In the rows that expect it, it is the last box and is answered with Ok, because it comes
// once the report is done.
const QString kPlaceholderBox = QStringLiteral(
    "Report complete|The report has been generated, but some elements were replaced by placeholders.");

// Gives null when there is no device 0. initTestCase checks inputs 0 and 1 once, and the later
// functions use the pointer without asking again.
QVX_DevAIChannel* poInput(int i)
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(static_cast<uint32_t>(i)) : nullptr;
}

// The common folder is made on every call, so the returned path can be written to at once. Folders
// inside sName are not made: "cut/report.pdf" needs its own mkpath, and the rows with
// "no/such/folder" rely on that folder staying absent. Files of an earlier run are still there,
// which is why many tests remove theirs first.
QString sScratch(const QString& sName)
{
    const QString sFolder = QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxreportgenerator");
    QDir().mkpath(sFolder);
    return sFolder + QLatin1Char('/') + sName;
}

// The 54 bytes of a 24-bit BMP file's headers for w x h pixels, without
// the pixels: readers take the size from it.
QByteArray abBmpHeader(quint32 w, quint32 h)
{
    QByteArray ab;
    QDataStream o(&ab, QIODevice::WriteOnly);
    // BMP stores its numbers with the low byte first, while QDataStream writes the high byte first
    // unless told otherwise.
    o.setByteOrder(QDataStream::LittleEndian);
    // writeRawData puts down just the two letters; streaming them with << would add a length in
    // front and shift every later field.
    o.writeRawData("BM", 2);
    // The file header is 14 bytes: the letters, the file size, a reserved zero and the offset of
    // the pixels, 54. The size leaves out the padding of rows to 4 bytes, which is right for
    // widths that are multiples of 4: 16000 x 3 = 48000 needs none. For 16000 x 16000 it gives
    // 768000054, which still fits 32 bits.
    o << quint32(54 + w * h * 3) << quint32(0) << quint32(54);
    // The 40-byte info header brings the total to 14 + 40 = 54 bytes. Width and height stand
    // directly behind its own length, so a reader can tell the size of the picture although no
    // pixel follows.
    o << quint32(40) << qint32(w) << qint32(h) << quint16(1) << quint16(24) << quint32(0) << quint32(w * h * 3)
      << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    return ab;
}

// Replaces an existing file, and through a symbolic link it would replace the link's target. The
// folder must exist. The result is false when the file can't be opened or when fewer bytes were
// taken than given; closing is left to the destructor.
bool vWrite(const QString& sPath, const QByteArray& ab)
{
    QFile o(sPath);
    return o.open(QIODevice::WriteOnly) && o.write(ab) == ab.size();
}

// A file that can't be opened gives a marker text, not an empty array, so that a comparison fails
// with a telling value and isn't confused with an empty file.
QByteArray abRead(const QString& sPath)
{
    QFile o(sPath);
    return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray("<unreadable>");
}

// The permission bits of a file, and the process's umask.
int lMode(const QString& sPath)
{
    // stat follows a symbolic link, so the mode is that of the file behind it. A failure gives -1,
    // which no set of permission bits can equal, and a comparison with an expected mode then
    // fails.
    struct stat st{};
    return ::stat(QFile::encodeName(sPath).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

int lUmask()
{
    // The umask can only be read by setting it, so it goes to 0 for a moment and is put back by
    // the next call. Nothing that creates a file may come between the two.
    const mode_t e = ::umask(0);
    ::umask(e);
    return int(e);
}

// A one-page A4 template with margins of 10: the page body is 190 x 277.
QVX_ReportTemplateData oOnePage()
{
    // Builds on the defaults of the template data, which the rows below depend on: 210 - 20 = 190
    // mm of width and 297 - 20 = 277 mm of height, so an element ending at x = 190 is still inside
    // and one ending at 200 is not.
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    return o;
}

}  // namespace

// Catches the desktop's opening of files, as the desktop would get it.
class QVX_UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Emptied by oGenerate before each of its runs, so that an Outcome holds the files of one
    // report only. Its content is copied into the Outcome, because the next run clears it.
    QList<QUrl> loUrls;

public Q_SLOTS:
    // QDesktopServices calls this by name through the meta-object system: the string "slOpen" in
    // initTestCase has to match, and the method has to stay a slot that takes one QUrl.
    void slOpen(const QUrl& oUrl) { loUrls.append(oUrl); }
};

// Watches the run's progress dialog: the label at every value it takes,
// and optionally presses its Cancel button once the label reads sCancelAt.
class QVX_ProgressWatcher : public QObject
{
    Q_OBJECT

public:
    // One entry per change of the bar's value. QProgressBar reports a value only when it differs
    // from the last, so setting the same value twice leaves a single entry.
    QStringList lsSteps;  // "label|value"
    QString sCancelAt;
    // Keeps the button from being pressed a second time when the bar moves again under the same
    // label.
    bool bCancelled = false;

protected:
    // Installed on the application object, so it sees the events of every object and has to pick
    // out the dialog itself. A QProgressDialog is noticed when it is shown, and from then on its
    // bar is followed by a signal connection instead of by events.
    bool eventFilter(QObject* poObject, QEvent* poEvent) override
    {
        auto* poDialog = qobject_cast<QProgressDialog*>(poObject);
        // While a dialog is being watched, another one or a repeated Show is passed over, which
        // also keeps the bar from being connected twice. The QPointer turns null when the dialog
        // is deleted, and only then can a new one take its place.
        if (poDialog && poEvent->type() == QEvent::Show && !m_poDialog) {
            m_poDialog = poDialog;
            auto* poBar = poDialog->findChild<QProgressBar*>();
            connect(poBar, &QProgressBar::valueChanged, this, [this](int lValue) {
                // The bar may still change its value while its dialog is being destroyed; the
                // QPointer is null by then and the label can't be read.
                if (!m_poDialog)
                    return;
                // The label is read at the moment the value changes, so an entry pairs the new
                // value with whatever the label says then. A value set before any label text was
                // given appears as "|0" or similar, which mainRoad's sFirstLabel skips.
                lsSteps << m_poDialog->labelText() + QLatin1Char('|') + QString::number(lValue);
                if (!bCancelled && !sCancelAt.isEmpty() && m_poDialog->labelText() == sCancelAt) {
                    bCancelled = true;
                    // The click is put off to the event loop, so that it doesn't run inside the
                    // bar's own signal, halfway through the run's update of its progress. With the
                    // button as context, the click is dropped if the button is gone by then.
                    if (auto* poButton = m_poDialog->findChild<QPushButton*>())
                        QTimer::singleShot(0, poButton, &QPushButton::click);
                }
            });
        }
        // False lets the event go on to its receiver; the watcher must not swallow anything of the
        // program.
        return false;
    }

private:
    QPointer<QProgressDialog> m_poDialog;
};

// Answers the run's message boxes in order, each with its answer, through
// one answerer per box; a box beyond the answers is answered with Abort
// and counts as unexpected.
class QVX_BoxChain
{
public:
    // Only the first box is armed here. Each answerer arms its successor when its box has come, so
    // there is one more answerer than boxes at any time, and the last one stays unused at the end
    // of a run.
    explicit QVX_BoxChain(const Answers& veAnswers) : m_veAnswers(veAnswers) { vArm(0); }
    // "title|text" of every box that came.
    QStringList lsBoxes() const
    {
        // The answerer still waiting at the end has no title, and leaving it out makes the list
        // exactly as long as the number of boxes seen. Tests compare the whole list, so an extra
        // box, a missing one or a changed order all fail.
        QStringList ls;
        for (const auto& po : m_vpoAnswerers)
            if (!po->sGetTitle().isEmpty())
                ls << po->sGetTitle() + QLatin1Char('|') + po->sGetText();
        return ls;
    }
    // The buttons of box i.
    QMessageBox::StandardButtons eButtons(int i) const { return m_veButtons.value(i); }
    // Called with the box still open and before its button is pressed, so it can look at the
    // program's state at the moment of the question. It is read when a box comes, not when the
    // chain is built, so setting it after construction but before the run is enough. May be empty.
    std::function<void(QMessageBox*)> fnOnBox;

private:
    void vArm(int i)
    {
        // Past the given answers the choice is Abort, so that a run with a question nobody foresaw
        // ends early, and the box still shows up in lsBoxes for the test to fail on.
        const QMessageBox::StandardButton eAnswer =
            i < m_veAnswers.size() ? m_veAnswers[i] : QMessageBox::Abort;
        // The callback keeps this chain's address, so the chain must not be moved or copied while
        // it is armed. The answerers are held by pointer: when the vector grows inside a running
        // callback, only the pointers move and the answerer being used stays where it is.
        m_vpoAnswerers.push_back(std::make_unique<QVX_DialogAnswerer>(
            QStringLiteral("QMessageBox"), [this, i, eAnswer](QWidget* poDialog) {
                auto* poBox = qobject_cast<QMessageBox*>(poDialog);
                // Boxes come in the order of i, so this grows the list by one. The slot is filled
                // even when the dialog isn't a QMessageBox, which keeps the index equal to the
                // number of the box.
                m_veButtons.resize(i + 1);
                m_veButtons[i] = poBox ? poBox->standardButtons() : QMessageBox::StandardButtons();
                if (fnOnBox && poBox)
                    fnOnBox(poBox);
                // If the box has no button of the wanted kind, Ok is tried. This is how a box
                // beyond the answers is still closed when it offers nothing but Ok; without it the
                // run would wait in that box.
                const bool bClicked = QVX_DialogAnswerer::actClick(eAnswer)(poDialog) ||
                                      QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
                // The next answerer is made before the callback returns to the box's event loop,
                // so it is in place when the run goes on and shows its next question.
                vArm(i + 1);
                return bClicked;
            }));
    }

    Answers m_veAnswers;
    QVector<QMessageBox::StandardButtons> m_veButtons;
    // Declared last and therefore destroyed first: the callbacks use the two lists above, which
    // have to outlive the answerers.
    std::vector<std::unique_ptr<QVX_DialogAnswerer>> m_vpoAnswerers;
};

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// fills the table for the slot of the same name, which then runs once per row. initTestCase sets
// up the window, the display and the average that all later functions share. A typical test builds
// a template, passes it to oGenerate, compares the boxes and opened files in the Outcome, and lets
// bPoppler look at the finished PDF.
class QVX_ReportGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void emptyTemplateAndMapping();
    void mapping_data();
    void mapping();
    void mirrorAlignment_data();
    void mirrorAlignment();
    void newFileNames();
    void mainRoad();
    void paperAndOrientation_data();
    void paperAndOrientation();
    void mirroredMargins();
    void elementRules_data();
    void elementRules();
    void screenSettingsComeBack();
    void imageFromTemplateResources();
    void ends_data();
    void ends();
    void temporaryFile();
    void overSymbolicLink();
    void hostileTemplates_data();
    void hostileTemplates();
    void hostileTextHtml_data();
    void hostileTextHtml();
    void outsideQuestionOncePerTemplate();
    void imageSizeRule_data();
    void imageSizeRule();
    void writeErrorNamesFileAndCause();
    void collisionsAgree_data();
    void collisionsAgree();

private:
    // What one run showed to the outside, copied out of the helpers before they are destroyed, so
    // a test can look at it after the generator is gone.
    struct Outcome
    {
        QStringList lsBoxes;
        QList<QUrl> loUrls;
        QStringList lsSteps;
        // The path the generator really used. It matters when the output path was empty and the
        // generator chose a name itself, as in temporaryFile.
        QString sPath;
        QVector<QMessageBox::StandardButtons> veButtons;  // of each box
    };
    // Generates the report as the main window's report run does; fnOnBox
    // sees each box before it is answered.
    Outcome oGenerate(const QVX_ReportTemplateData& oTemplate, const QString& sOutput, const Answers& veAnswers,
                      const QString& sCancelAt = QString(),
                      const std::function<void(QMessageBox*)>& fnOnBox = nullptr);
    QList<QVX_BaseDisplay*> lpoDisplays() const;
    // Runs tests/oracles/report_pdf.py on sPdf with the expectations.
    bool bPoppler(const QString& sCase, const QString& sPdf, QJsonObject oExpect, QString* psReport);

    QVX_MainWindow* m_poWindow = nullptr;
    // Made in initTestCase through the window's own action and owned by the program, not by the
    // test; templates refer to it by the name in the comment.
    QVX_BaseDisplay* m_poAnalog = nullptr;  // AnalogDisplay#1
    QVX_CalcJob* m_poAverage = nullptr;
    QVX_UrlCatcher m_oUrls;
    // 60 x 40 pixels in one red. imageFromTemplateResources looks for that colour in the PDF, and
    // temporaryFile looks for that size to see that the picture was not written over.
    QString m_sImage;  // a small PNG
};

QList<QVX_BaseDisplay*> QVX_ReportGeneratorTest::lpoDisplays() const
{
    // Asked anew on each call, so the list includes displays opened since the last one.
    // initTestCase uses this to find the new display by comparing the lists before and after.
    QList<QVX_BaseDisplay*> lpo;
    m_poWindow->slGetDisplayList(&lpo, 63);
    return lpo;
}

QVX_ReportGeneratorTest::Outcome QVX_ReportGeneratorTest::oGenerate(const QVX_ReportTemplateData& oTemplate,
                                                                    const QString& sOutput,
                                                                    const Answers& veAnswers,
                                                                    const QString& sCancelAt,
                                                                    const std::function<void(QMessageBox*)>& fnOnBox)
{
    Outcome o;
    // Files opened by an earlier run would otherwise be counted as opened by this one.
    m_oUrls.loUrls.clear();
    QVX_ProgressWatcher oWatcher;
    oWatcher.sCancelAt = sCancelAt;
    // The filter and the box chain have to be in place before the run starts: vGenerateReport
    // shows its dialogs while it is working, and a question without an answerer would hold up the
    // test.
    qApp->installEventFilter(&oWatcher);
    QVX_BoxChain oChain(veAnswers);
    oChain.fnOnBox = fnOnBox;
    {
        // The inner block ends the generator's life before anything is collected, so a box or an
        // opened file that came with its destruction would still be recorded. The path is read
        // while the generator exists.
        QVX_ReportGenerator oGenerator(lpoDisplays(), m_poWindow->poGetProject(), m_poWindow);
        oGenerator.vGenerateReport(oTemplate, sOutput);
        o.sPath = oGenerator.sGetOutputPath();
    }
    qApp->removeEventFilter(&oWatcher);
    o.lsBoxes = oChain.lsBoxes();
    o.loUrls = m_oUrls.loUrls;
    o.lsSteps = oWatcher.lsSteps;
    // The buttons are asked for by position in the list of boxes, so veButtons and lsBoxes have
    // equal length and matching indexes.
    for (int i = 0; i < o.lsBoxes.size(); ++i)
        o.veButtons << oChain.eButtons(i);
    return o;
}

bool QVX_ReportGeneratorTest::bPoppler(const QString& sCase, const QString& sPdf, QJsonObject oExpect,
                                       QString* psReport)
{
    // The case name decides the working folder of the check. Rows that share a name share the
    // folder and its expect.json, which is written anew each time.
    QVX_Oracle oOracle(sCase);
    // oExpect is taken by value, so the path of the PDF can be added here without changing the
    // caller's object.
    oExpect.insert(QStringLiteral("pdf"), sPdf);
    QFile oFile(QDir(oOracle.sGetFolder()).filePath(QStringLiteral("expect.json")));
    // The two failures are told through psReport like a failed check, so callers can hand the text
    // to QVERIFY2 in either case. psReport must not be null.
    if (!oFile.open(QIODevice::WriteOnly) || oFile.write(QJsonDocument(oExpect).toJson()) <= 0) {
        *psReport = QStringLiteral("could not write the expectations");
        return false;
    }
    // Closing writes out what is still buffered; the script is another process and reads the file
    // from disk.
    oFile.close();
    const bool bOk = oOracle.bRun(QStringLiteral("report_pdf.py"));
    *psReport = oOracle.sGetReport();
    return bOk;
}

void QVX_ReportGeneratorTest::initTestCase()
{
    // When a check in initTestCase fails, Qt Test runs none of the other functions, so they may
    // take for granted all that is set up here.
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow && poInput(0) && poInput(1));
    // From here to cleanupTestCase, file URLs opened through QDesktopServices end in m_oUrls and
    // no viewer of the desktop starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_oUrls, "slOpen");

    QImage oImage(60, 40, QImage::Format_RGB32);
    oImage.fill(QColor(200, 30, 30));
    m_sImage = sScratch(QStringLiteral("block.png"));
    QVERIFY(oImage.save(m_sImage, "PNG"));

    // Analog display 1 from the window's "New" entry, with inputs 0 and 1.
    QList<QVX_BaseDisplay*> lpoBefore = lpoDisplays();
    m_poWindow->poActNewAnalogDisplay->trigger();
    // The display that was not in the list before is the new one. This works without knowing how
    // the window names or orders its displays.
    for (QVX_BaseDisplay* po : lpoDisplays())
        if (!lpoBefore.contains(po))
            m_poAnalog = po;
    QVERIFY(m_poAnalog);
    // The templates below name the display by this text, so a different number would make them all
    // ask about a display that isn't found.
    QCOMPARE(m_poAnalog->sGetReportName(), QStringLiteral("AnalogDisplay#1"));
    std::vector<QVX_Channel*> vpoInputs{poInput(0), poInput(1)};
    m_poAnalog->slAddChannels(&vpoInputs, false);

    auto* poCalc = m_poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(poCalc);
    // The job is made, linked, prepared and started before the Singleshot, so it is there when the
    // data comes in.
    m_poAverage = poCalc->poCreateCalcJob(kAverage, {poInput(0)}, true);
    QVERIFY(m_poAverage);
    m_poAverage->vLinkPreJobs();
    m_poAverage->bPrepareStart();
    QVX_JobControl::poGetInstance()->vStartJobs();

    // "Hardware" → "Trigger Enable", then "Singleshot", as the user runs it.
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    // Triggering a disabled QAction does nothing, so the test waits until the window has enabled
    // the entry; otherwise the acquisition would silently not start and the failure would only
    // show in a later wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    m_poWindow->poActStartSingle->trigger();
    // Both conditions are needed for the end of the acquisition: the action has gone back to
    // unchecked and the hardware is no longer busy. Up to a minute is given.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_poWindow->poActStartSingle->isChecked() && !m_poWindow->poGetControl()->bIsHardwareBusy(), 60000);
    // The data, the job's result and the display's copy of the data become ready one after the
    // other and not at the same moment as the hardware. Each is awaited by itself, so a timeout
    // tells which stage is late, and the first report finds all three.
    QTRY_VERIFY_WITH_TIMEOUT(poInput(0)->poGetFileAIChannel() && poInput(0)->poGetFileAIChannel()->bIsDataValid(),
                             10000);
    QVX_FileChannel* poData = poInput(0)->poGetFileChannel();
    // The info object is tested before its results are read, since either may still be null while
    // the job is working.
    QTRY_VERIFY_WITH_TIMEOUT(poData->poGetCalcValueInfo(m_poAverage->lGetJobId()) &&
                                 poData->poGetCalcValueInfo(m_poAverage->lGetJobId())->poGetResults(),
                             30000);
    QVX_BaseDisplayControl* poControl = m_poAnalog->poControl;
    // lCurCopy is checked for not being negative before it serves as an index; the order of these
    // conditions matters. A display without a finished copy would give a report without the traces
    // mainRoad looks for.
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy && poControl->lCurCopy >= 0 &&
                                 !poControl->vvoDataCopies[size_t(poControl->lCurCopy)].empty(),
                             20000);
}

void QVX_ReportGeneratorTest::cleanupTestCase()
{
    // m_oUrls is a member of the test object and must not stay registered after it is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// A template without pages completes its file and opens it; the printer
// then works at 600 dots per inch, which the mapping rows below use.
void QVX_ReportGeneratorTest::emptyTemplateAndMapping()
{
    const QString sPdf = sScratch(QStringLiteral("empty.pdf"));
    // A file left from an earlier run would let the checks pass although this run wrote nothing.
    QFile::remove(sPdf);
    const Outcome o = oGenerate(QVX_ReportTemplateData(), sPdf, {});
    QCOMPARE(o.lsBoxes, QStringList());
    QCOMPARE(o.loUrls, QList<QUrl>{QUrl::fromLocalFile(sPdf)});
    QString sReport;
    // Even without a page in the template the PDF has one, empty, page.
    QVERIFY2(bPoppler(QStringLiteral("report_empty"), sPdf, QJsonObject{{"pages", 1}}, &sReport),
             qPrintable(sReport));
}

void QVX_ReportGeneratorTest::mapping_data()
{
    QTest::addColumn<QString>("sWhat");
    QTest::addColumn<QVariant>("oResult");
    QTest::addColumn<QVariant>("oExpected");
    // The functions under test belong to a generator that has made a run, so the table is filled
    // with finished results and mapping only compares them. No box chain is armed for this run;
    // the function before this one has shown that an empty template asks nothing.
    QVX_ReportGenerator oGenerator(lpoDisplays(), m_poWindow->poGetProject(), m_poWindow);
    // The printer works at 600 dpi only during and after a run.
    oGenerator.vGenerateReport(QVX_ReportTemplateData(), sScratch(QStringLiteral("mapping.pdf")));
    // This run doesn't go through oGenerate, so the file it opened is dropped by hand.
    m_oUrls.loUrls.clear();
    QTest::newRow("an inch") << "lMmToDevice(25.4)" << QVariant(oGenerator.lMmToDevice(25.4)) << QVariant(600);
    // 0.05 / 25.4 x 600 is 1.18, cut to 1. This row and the next tell cutting from rounding down:
    // -1.18 becomes -1, where rounding down would give -2.
    QTest::newRow("truncated") << "lMmToDevice(0.05)" << QVariant(oGenerator.lMmToDevice(0.05)) << QVariant(1);
    QTest::newRow("toward zero") << "lMmToDevice(-0.05)" << QVariant(oGenerator.lMmToDevice(-0.05)) << QVariant(-1);
    // 0.3175 mm is 7.5 pixels, -0.3175 mm -7.5: halves go upward.
    QTest::newRow("point, halves up")
        << "oMmToDevicePoint(0.3175, -0.3175)" << QVariant(oGenerator.oMmToDevicePoint(QPointF(0.3175, -0.3175)))
        << QVariant(QPoint(8, -7));
    // Sizes round as points do: 7.5 becomes 8 and 1.18 becomes 1. The single value of lMmToDevice
    // is cut instead, so the two ways of converting are not interchangeable.
    QTest::newRow("size, halves up") << "oMmToDeviceSize(0.3175, 0.05)"
                                     << QVariant(oGenerator.oMmToDeviceSize(QSizeF(0.3175, 0.05))) << QVariant(QSize(8, 1));
    // At 600 dots per inch 25.4 mm is 600, 50.8 mm is 1200 and 12.7 mm is 300 pixels.
    const QRect oRect = oGenerator.oMmToDeviceRect(QRectF(25.4, 50.8, 25.4, 12.7));
    QTest::newRow("rectangle") << "oMmToDeviceRect(25.4, 50.8, 25.4, 12.7)" << QVariant(oRect)
                               << QVariant(QRect(600, 1200, 600, 300));
    // A QRect's right() is left + width - 1, here 600 + 600 - 1 = 1199. An element that starts at
    // 50.8 mm, pixel 1200, therefore doesn't touch this one; the overlap rows below depend on it.
    QTest::newRow("rectangle's last column") << "right()" << QVariant(oRect.right()) << QVariant(1199);
    QTest::newRow("line") << "oMmToDeviceLine" << QVariant(oGenerator.oMmToDeviceLine(QLineF(0, 0.3175, 25.4, 0.3175)))
                          << QVariant(QLine(0, 8, 600, 8));
    QTest::newRow("back to millimetres") << "dDeviceToMm(600)" << QVariant(oGenerator.dDeviceToMm(600))
                                         << QVariant(25.4);
    // The way back divides by the same factor: 300 pixels are half an inch, 12.7 mm, and 1200
    // pixels two inches, 50.8 mm.
    QTest::newRow("a pair back") << "oDeviceToMmPoint(300, 1200)"
                                 << QVariant(oGenerator.oDeviceToMmPoint(QPointF(300, 1200))) << QVariant(QPointF(12.7, 50.8));
}

void QVX_ReportGeneratorTest::mapping()
{
    QFETCH(QString, sWhat);
    QFETCH(QVariant, oResult);
    QFETCH(QVariant, oExpected);
    // QTest::toString hands over a copy the caller frees.
    const std::unique_ptr<char[]> pszResult(QTest::toString(oResult));
    // QVariant::toString gives an empty text for points, sizes, rectangles and lines, so the
    // message also carries the text of QTest::toString, which can print them.
    QVERIFY2(oResult == oExpected, qPrintable(sWhat + " = " + oResult.toString() + QStringLiteral(" (") +
                                              QString::fromUtf8(pszResult.get()) + QStringLiteral(")")));
}

void QVX_ReportGeneratorTest::mirrorAlignment_data()
{
    QTest::addColumn<QString>("sHtml");
    QTest::addColumn<QString>("sMirrored");
    // Left and right have to be exchanged in one go. Replacing every left by right and then every
    // right by left would turn all three paragraphs to left; the order left, right, left in this
    // row shows that at once.
    QTest::newRow("both attribute forms")
        << "<p align=\"left\">a</p><p align=\"right\">b</p><p align=\"left\">c</p>"
        << "<p align=\"right\">a</p><p align=\"left\">b</p><p align=\"right\">c</p>";
    QTest::newRow("style with one blank") << "<p style=\"text-align: left;\">a</p><p style=\"text-align: right;\">b</p>"
                                          << "<p style=\"text-align: right;\">a</p><p style=\"text-align: left;\">b</p>";
    QTest::newRow("only right") << "<p align=\"right\">b</p>" << "<p align=\"left\">b</p>";
    QTest::newRow("centred and justified stay")
        << "<p align=\"center\">a</p><p style=\"text-align: justify;\">b</p>"
        << "<p align=\"center\">a</p><p style=\"text-align: justify;\">b</p>";
    // The style is matched as exact text with one blank after the colon. Other spellings pass
    // through unchanged, and the next row shows the same for capital letters.
    QTest::newRow("no blank after the colon stays") << "<p style=\"text-align:left;\">a</p>"
                                                    << "<p style=\"text-align:left;\">a</p>";
    QTest::newRow("case-sensitive") << "<p ALIGN=\"LEFT\">a</p>" << "<p ALIGN=\"LEFT\">a</p>";
}

void QVX_ReportGeneratorTest::mirrorAlignment()
{
    QFETCH(QString, sHtml);
    QFETCH(QString, sMirrored);
    QCOMPARE(sMirrorHtmlAlignment(sHtml), sMirrored);
    // Mirroring twice gives back the start, which also holds for the rows where nothing changes.
    QCOMPARE(sMirrorHtmlAlignment(sMirrored), sHtml);
}

// The temporary file is always new: a file or a link of its name is
// passed over, never written through.
void QVX_ReportGeneratorTest::newFileNames()
{
    const QString sFolder = sScratch(QStringLiteral("names"));
    // Names taken by an earlier run would shift the numbers that the checks below expect.
    QDir(sFolder).removeRecursively();
    QDir().mkpath(sFolder);
    const auto sIn = [&](const QString& s) { return sFolder + QLatin1Char('/') + s; };

    // A free name is returned as it is, and the call has also created the file: the next lines
    // find it, empty.
    QCOMPARE(QVX_ReportGenerator::sCreateNewFile(sIn("free.pdf")), sIn("free.pdf"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(sIn("free.pdf")).constData(), &st), 0);
    // With a umask of 022, for example, the new file has the mode 0644, as one made by any
    // ordinary program of the user.
    QCOMPARE(int(st.st_mode & 0777), 0666 & ~lUmask());
    QCOMPARE(st.st_size, 0);

    QVERIFY(vWrite(sIn("taken.pdf"), "someone's"));
    // The number goes before the extension, and the count starts at 1. The file that held the name
    // keeps its content.
    QCOMPARE(QVX_ReportGenerator::sCreateNewFile(sIn("taken.pdf")), sIn("taken_1.pdf"));
    QCOMPARE(abRead(sIn("taken.pdf")), QByteArray("someone's"));

    // A link, dangling or not, is a taken name.
    QVERIFY(vWrite(sIn("target.txt"), "target"));
    QVERIFY(QFile::link(sIn("target.txt"), sIn("linked.pdf")));
    // The first candidate after "linked.pdf" is taken too, by a link whose target doesn't exist. A
    // plain test for existence follows the link and would call this name free.
    QVERIFY(QFile::link(sIn("nowhere.txt"), sIn("linked_1.pdf")));
    QCOMPARE(QVX_ReportGenerator::sCreateNewFile(sIn("linked.pdf")), sIn("linked_2.pdf"));
    QCOMPARE(abRead(sIn("target.txt")), QByteArray("target"));
    // Had the file been created through the dangling link, it would have appeared under the name
    // of the link's target.
    QVERIFY(!QFileInfo::exists(sIn("nowhere.txt")));

    // With the folder missing no number could help, so the answer is an empty text and not an
    // endless search.
    QCOMPARE(QVX_ReportGenerator::sCreateNewFile(sIn("no/such/folder.pdf")), QString());
}

void QVX_ReportGeneratorTest::mainRoad()
{
    // The template as a user keeps it: written to a file, read back.
    QVX_ReportTemplateData oBuilt;
    // The "&" has to survive the XML of the template file, and the variable in the title has to be
    // expanded: the PDF is expected to say "Bench & Co: 100000".
    oBuilt.sTitle = QStringLiteral("Bench & Co: Info.Card#0.SN");
    oBuilt.sCreator = QStringLiteral("Quvex6 Info.Version");
    oBuilt.vSetPaper(0, 0, false, 15, 15, 15, 15);
    // With a top margin of 15 and a header of 15, page elements start 30 mm below the edge of the
    // sheet. The rectangles in the expectations below add this 30 to every y, and the left margin
    // of 15 to every x.
    oBuilt.oHeader.dHeight = 15;
    oBuilt.vAddText(QVX_ReportTemplateData::kHeader, QPointF(0, 0), QSizeF(120, 10), 0,
                    QStringLiteral("<p>Generated by Quvex6</p>"));
    oBuilt.oFooter.dHeight = 12;
    oBuilt.vAddText(QVX_ReportTemplateData::kFooter, QPointF(0, 0), QSizeF(60, 10), 0,
                    QStringLiteral("<p>Info.CurrentPage / Info.TotalPages</p>"));
    // Three pages, so that the page numbers and the progress steps differ from page to page.
    for (int i = 0; i < 3; ++i)
        oBuilt.vInsertPage(i);
    oBuilt.vAddDisplay(0, QPointF(0, 5), QSizeF(180, 100), 0, QStringLiteral("AnalogDisplay#1"));
    oBuilt.poGetDisplay(0, 0)->lPalette = 1;
    // Traces of a third of a millimetre, a point wide on the 72 dpi pictures.
    oBuilt.poGetDisplay(0, 0)->lDataLineWidth = 8;
    // Starts at y = 115, below the display that ends at 5 + 100 = 105, so no overlap is reported.
    // Each paragraph uses a variable from another source: the card, the input, the display, the
    // average and the program.
    oBuilt.vAddText(0, QPointF(0, 115), QSizeF(180, 80), 0,
                    QStringLiteral("<p>Serial Info.Card#0.SN</p><p>Range AnalogCh#0.InputRange</p>"
                                   "<p>Display AnalogDisplay#1.Title</p><p>Mean AnalogCh#0.Average#0.y</p>"
                                   "<p>Version Info.Version</p>"));
    QPen oPen(Qt::black);
    oPen.setWidth(10);
    oBuilt.vAddLine(1, QLineF(0, 20, 150, 20), oPen);
    oBuilt.vAddImage(1, QPointF(20, 40), QSizeF(50, 30), 0, m_sImage);
    oBuilt.vAddText(2, QPointF(20, 30), QSizeF(40, 10), 0, QStringLiteral("<p style=\"font-size:6pt\">Turned text runs down the page</p>"));
    // The text is turned by 90 degrees inside its 40 x 10 mm rectangle. The rectangle itself stays
    // as it is, which words_inside checks further down.
    oBuilt.poGetText(2, 0)->lRotation = 90;
    const QString sTemplate = sScratch(QStringLiteral("road.xml"));
    QVERIFY(QVX_ReportTemplateGenerator().vWriteTemplate(oBuilt, sTemplate));
    QVX_ReportTemplateData oTemplate;
    QVX_ReportTemplateParser oParser;
    QVERIFY2(oParser.bReadTemplate(sTemplate, &oTemplate), qPrintable(oParser.sGetErrorText()));

    const QString sPdf = sScratch(QStringLiteral("road.pdf"));
    QFile::remove(sPdf);
    // No answers are given: any question would be answered with Abort and would show in lsBoxes.
    const Outcome o = oGenerate(oTemplate, sPdf, {});
    QCOMPARE(o.lsBoxes, QStringList());
    QCOMPARE(o.loUrls, QList<QUrl>{QUrl::fromLocalFile(sPdf)});
    QVERIFY(!o.lsSteps.isEmpty());
    // The first value may be set before the label has a text, which gives an entry starting with
    // "|". Such entries are passed over to reach the first real label.
    const auto sFirstLabel = [&] {
        for (const QString& s : o.lsSteps)
            if (!s.startsWith(QLatin1Char('|')))
                return s.section(QLatin1Char('|'), 0, 0);
        return QString();
    };
    QCOMPARE(sFirstLabel(), QStringLiteral("Generating report page 1/3"));
    // The values are 100 x page / 3 cut to whole numbers: 33, 66 and 100.
    for (const char* psz : {"Generating report page 1/3|33", "Generating report page 2/3|66",
                            "Generating report page 3/3|100"})
        QVERIFY2(o.lsSteps.contains(QString::fromLatin1(psz)), qPrintable(o.lsSteps.join(", ")));

    // What the page must say, from the program's own objects.
    QVX_FileChannel* poData = poInput(0)->poGetFileChannel();
    // The expected mean, range and title are asked from the program and not written down here,
    // because they depend on the acquired data and the settings. The check for an empty text below
    // keeps the search in the PDF from passing on nothing.
    const QString sMean = poData->poGetCalcValueInfo(m_poAverage->lGetJobId())->poGetResults()->sGetValuesText();
    QVERIFY(!sMean.isEmpty());
    const QString sRange = poInput(0)->sGetRangeText();
    const QString sVersion = QStringLiteral("6.5.15 build 24441");
    // Points of a millimetre; page 1's display element and every element's
    // rectangle on the 72 dpi pictures.
    const auto oBox = [](double x, double y, double w, double h, double dGrow = 1.5) {
        // Turns millimetres into points and moves each side outward by dGrow. The header, oBox(15,
        // 15, 120, 10), becomes about 41.0, 41.0, 384.2, 72.4. At 72 dpi a point is a pixel, so
        // the same numbers serve for the pictures. A negative dGrow shrinks the rectangle, as for
        // the trace, which keeps its frame out of the search.
        const double k = 72.0 / 25.4;
        return QJsonArray{x * k - dGrow, y * k - dGrow, (x + w) * k + dGrow, (y + h) * k + dGrow};
    };
    const QJsonArray oHeader = oBox(15, 15, 120, 10);
    // The footer's top edge is counted from the bottom of the sheet: 297 less the margin of 15
    // less its height of 12 is 270 mm.
    const QJsonArray oFooter = oBox(15, 297 - 15 - 12, 60, 10);
    const QColor oTrace = poInput(0)->oGetColor();
    // The keys are those report_pdf.py is given to check. "absent" holds the beginnings of
    // variable names, so a variable left unexpanded anywhere fails. "elements" lists one set of
    // rectangles per page: on page 2, for instance, the line at y = 20 lies at 30 + 20 = 50 mm and
    // gets a strip 2 mm high around it.
    QJsonObject oExpect{
        {"pages", 3},
        // The PDF writer of the toolkit stores the sheet in whole points.
        {"page_size", QJsonArray{595.28, 841.89, 0.5}},
        {"title", "Bench & Co: 100000"},
        {"creator", "Quvex6 " + sVersion},
        {"page_texts", QJsonArray{QJsonArray{"Generated by Quvex6", "1 / 3", "100000", sRange, m_poAnalog->sGetTitle(),
                                             sMean, sVersion},
                                  QJsonArray{"Generated by Quvex6", "2 / 3"},
                                  QJsonArray{"Generated by Quvex6", "3 / 3", "Turned"}}},
        {"only_on_its_page", QJsonArray{"1 / 3", "2 / 3", "3 / 3"}},
        {"absent", QJsonArray{"AnalogCh#", "Info.", "Display#"}},
        {"fonts_embedded", true},
        {"raster", QJsonObject{
                       {"dpi", 72},
                       {"size", QJsonArray{595, 842}},
                       {"trace", QJsonObject{{"page", 1},
                                             {"rect", oBox(15, 30 + 5, 180, 100, -2)},
                                             {"rgb", QJsonArray{oTrace.red(), oTrace.green(), oTrace.blue()}},
                                             {"tolerance", 48},
                                             {"share", 0.5}}},
                       {"elements", QJsonArray{QJsonArray{oHeader, oFooter, oBox(15, 30 + 5, 180, 100),
                                                          oBox(15, 30 + 115, 180, 80)},
                                               QJsonArray{oHeader, oFooter, oBox(15, 30 + 20 - 1, 150, 2),
                                                          oBox(15 + 20, 30 + 40, 50, 30)},
                                               QJsonArray{oHeader, oFooter, oBox(15 + 20, 30 + 30, 40, 10)}}}}},
        // The turned text keeps its 40 x 10 mm: its lines run down, at
        // most 10 mm long.
        {"words_inside", QJsonObject{{"page", 3},
                                     {"words", QJsonArray{"Turned", "text", "runs", "down", "the", "page"}},
                                     {"rect", oBox(15 + 20, 30 + 30, 40, 10, 0.5)}}}};
    QString sReport;
    QVERIFY2(bPoppler(QStringLiteral("report_road"), sPdf, oExpect, &sReport), qPrintable(sReport));
}

void QVX_ReportGeneratorTest::paperAndOrientation_data()
{
    QTest::addColumn<int>("lPaper");
    QTest::addColumn<int>("lOrientation");
    QTest::addColumn<double>("dLineEnd");
    QTest::addColumn<QStringList>("lsBoxes");
    QTest::addColumn<QJsonArray>("oSize");
    // Margins of 10: a line to the area's right edge is inside, a tenth of
    // a millimetre further is not. The toolkit's PDF writer stores the sheet
    // in whole points, so sizes of A4 come out to half a point.
    const QString sOut = QStringLiteral("Line exceeds available area|Line from (0,5) to (%1,5) violates the given margins.");
    // Letter is 215.9 mm wide, less 2 x 10 of margins 195.9, and its 612 x 792 points are whole,
    // so the tolerance can be small.
    QTest::newRow("Letter") << 2 << 0 << 195.9 << QStringList() << QJsonArray{612, 792, 0.01};
    // Turned to landscape the width is 297 mm, so the area ends at 277.0. The row after it goes to
    // 277.1 and must ask; together they pin the limit from both sides.
    QTest::newRow("A4 landscape, the long side") << 0 << 1 << 277.0 << QStringList() << QJsonArray{841.89, 595.28, 0.5};
    QTest::newRow("A4 landscape, beyond") << 0 << 1 << 277.1 << QStringList{sOut.arg("277.1")}
                                          << QJsonArray{841.89, 595.28, 0.5};
    // 100 mm less the margins leaves 80, and 100 x 200 mm are 283.46 x 566.93 points.
    QTest::newRow("custom 100 x 200") << 30 << 0 << 80.0 << QStringList() << QJsonArray{283.46, 566.93, 0.5};
}

void QVX_ReportGeneratorTest::paperAndOrientation()
{
    QFETCH(int, lPaper);
    QFETCH(int, lOrientation);
    QFETCH(double, dLineEnd);
    QFETCH(QStringList, lsBoxes);
    QFETCH(QJsonArray, oSize);
    QVX_ReportTemplateData oTemplate = oOnePage();
    oTemplate.vSetPaper(lPaper, lOrientation, false, 10, 10, 10, 10);
    // The custom size is set in every row, but it may only count for the paper 30: the sizes
    // expected in the other rows would fail if it reached them.
    oTemplate.dCustomWidth = 100;
    oTemplate.dCustomHeight = 200;
    oTemplate.vAddLine(0, QLineF(0, 5, dLineEnd, 5), QPen(Qt::black));
    const QString sPdf = sScratch(QStringLiteral("paper.pdf"));
    // As many answers as expected boxes, each Ignore, so the report is completed in every row and
    // its sheet size can be checked.
    const Outcome o = oGenerate(oTemplate, sPdf, Answers(lsBoxes.size(), QMessageBox::Ignore));
    QCOMPARE(o.lsBoxes, lsBoxes);
    QCOMPARE(o.loUrls.size(), 1);
    QString sReport;
    QVERIFY2(bPoppler(QStringLiteral("report_paper"), sPdf, QJsonObject{{"pages", 1}, {"page_size", oSize}}, &sReport),
             qPrintable(sReport));
}

// With the mirror flag the second page exchanges its left and right
// margins; a mirrored footer keeps its distance from the other edge.
void QVX_ReportGeneratorTest::mirroredMargins()
{
    QVX_ReportTemplateData oTemplate;
    // Left margin 10, right margin 30. On page 2 they change places, so what starts at the left
    // edge of the area moves by 30 - 10 = 20 mm there.
    oTemplate.vSetPaper(0, 0, true, 10, 30, 10, 10);
    oTemplate.oHeader.dHeight = 12;
    oTemplate.vAddText(QVX_ReportTemplateData::kHeader, QPointF(5, 0), QSizeF(60, 10), 0,
                       QStringLiteral("<p>Headline</p>"));
    oTemplate.oFooter.dHeight = 12;
    // Only the footer is mirrored inside the area. The header has no such flag set, so "Headline"
    // moves with the margins alone.
    oTemplate.oFooter.bMirror = true;
    // 20 mm wide at x = 10 in an area of 170: at x = 140 when mirrored.
    oTemplate.vAddText(QVX_ReportTemplateData::kFooter, QPointF(10, 0), QSizeF(20, 10), 0,
                       QStringLiteral("<p>Foot</p>"));
    for (int i = 0; i < 3; ++i)
        oTemplate.vInsertPage(i);
    const QString sPdf = sScratch(QStringLiteral("mirror.pdf"));
    const Outcome o = oGenerate(oTemplate, sPdf, {});
    QCOMPARE(o.lsBoxes, QStringList());
    const double k = 72.0 / 25.4;
    // dx lists the shift of a word on pages 1 to 3. "Foot" starts at 10 + 10 = 20 mm on page 1 and
    // at 30 + 140 = 170 mm on page 2, a shift of 150 mm or about 425 points; page 3 lies as page 1
    // does.
    QJsonObject oExpect{
        {"pages", 3},
        {"bbox_x", QJsonArray{QJsonObject{{"word", "Headline"}, {"dx", QJsonArray{0, 20 * k, 0}}, {"tolerance", 0.5}},
                              QJsonObject{{"word", "Foot"},
                                          {"dx", QJsonArray{0, (30 + 140 - 10 - 10) * k, 0}},
                                          {"tolerance", 0.5}}}}};
    QString sReport;
    QVERIFY2(bPoppler(QStringLiteral("report_mirror"), sPdf, oExpect, &sReport), qPrintable(sReport));
}

void QVX_ReportGeneratorTest::elementRules_data()
{
    // A row holds a function that builds its template, because the table is filled before the test
    // runs and the template is made fresh for each row on top of oOnePage.
    QTest::addColumn<Build>("fnBuild");
    QTest::addColumn<Answers>("veAnswers");
    QTest::addColumn<QStringList>("lsBoxes");
    QTest::addColumn<bool>("bOpened");
    QTest::addColumn<QString>("sOnPage");  // a text pdftotext must find
    const auto ign = QMessageBox::Ignore;
    const auto ok = QMessageBox::Ok;
    const auto abort = QMessageBox::Abort;
    // Overlaps are told once, at the end of a run: how many, and the first.
    const auto sOverlap = [](int n, const QString& sKind, const QString& sAt, int lPage = 1) {
        // The number fills %1, the two texts fill %2 and %3 in a single step, and the page fills
        // %4. Filling both texts at once keeps a "%" in the first from being taken for a place
        // marker.
        return QStringLiteral("Report complete|The report has been generated, but %1 elements overlap other "
                              "elements.\nThe first: %2 at (%3) overlaps with other element. (page %4)")
            .arg(n)
            .arg(sKind, sAt)
            .arg(lPage);
    };
    // %1 is the kind of the element and %2 what names it: the HTML of a text, the name of a
    // display or the path of an image.
    const QString sMargins = QStringLiteral("%1 exceeds available area|Defined rectangle for\n\"%2\"\nviolates the given margins.");

    QTest::newRow("a 0 x 0 text reaches the area's right edge")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(10, 20), QSizeF(0, 0), 0, QStringLiteral("<p>Hi</p>"));
               // The last column of the area, then the first beyond it.
               o.vAddLine(0, QLineF(189.95, 21, 189.95, 22), QPen(Qt::black));
               // At 600 dpi, 189.95 mm is pixel 4487 and 190 mm pixel 4488, so the two lines stand
               // on neighbouring columns and only the first touches the text. Both count as inside
               // the margins, hence no question about them.
               o.vAddLine(0, QLineF(190, 21, 190, 22), QPen(Qt::black));
           })
        << Answers{ok} << QStringList{sOverlap(1, "Line", "189.95,21")} << true << "Hi";
    // The text has no height of its own, so its two lines of print decide it. The line at y = 22
    // crosses it, the one at 40 lies below.
    QTest::newRow("a 0 x 0 text is as high as its lines")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(10, 20), QSizeF(0, 0), 0, QStringLiteral("<p>one</p><p>two</p>"));
               o.vAddLine(0, QLineF(10, 22, 30, 22), QPen(Qt::black));
               o.vAddLine(0, QLineF(10, 40, 30, 40), QPen(Qt::black));
           })
        << Answers{ok} << QStringList{sOverlap(1, "Line", "10,22")} << true << "two";
    QTest::newRow("a turned text keeps its footprint")
        << Build([](QVX_ReportTemplateData& o) {
               // Small enough that the word fits a line of 10 mm.
               o.vAddText(0, QPointF(20, 30), QSizeF(40, 10), 0,
                          QStringLiteral("<p style=\"font-size:6pt\">Turned</p>"));
               // The rectangle covers y = 30 to 40, so the line at 39.5 hits it and the one at
               // 40.5 doesn't. If the rectangle were turned along with the text it would reach
               // down to 70, and both lines would count.
               o.poGetText(0, 0)->lRotation = 90;
               o.vAddLine(0, QLineF(20.5, 40.5, 60, 40.5), QPen(Qt::black));
               o.vAddLine(0, QLineF(20.5, 39.5, 60, 39.5), QPen(Qt::black));
           })
        << Answers{ok} << QStringList{sOverlap(1, "Line", "20.5,39.5")} << true << "Turned";
    // 160 + 40 = 200 is beyond the width of 190. After Ignore the text is printed all the same and
    // the report opens.
    QTest::newRow("a text beyond the margins, Ignore")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(160, 10), QSizeF(40, 10), 0, QStringLiteral("<p>Wide</p>"));
           })
        << Answers{ign} << QStringList{sMargins.arg("Text", "<p>Wide</p>")} << true << "Wide";
    QTest::newRow("a text beyond the margins, Abort")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(160, 10), QSizeF(40, 10), 0, QStringLiteral("<p>Wide</p>"));
               // This text would bring up two more questions, since it ends at 280 of 277 mm and
               // names an unknown value. That neither comes shows that Abort ends the run at once.
               o.vAddText(0, QPointF(0, 270), QSizeF(40, 10), 0, QStringLiteral("<p>Info.Foo</p>"));
           })
        << Answers{abort} << QStringList{sMargins.arg("Text", "<p>Wide</p>")} << false << "";
    // 25.4 - 25.4 / 600 is 25.357666..., and the message shows it with six digits as 25.3577. The
    // first text fills the pixels 0 to 599, so one shared column is enough for an overlap.
    QTest::newRow("sharing an edge pixel overlaps, numbers of 6 digits")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(0, 10), QSizeF(25.4, 10), 0, QStringLiteral("<p>a</p>"));
               // Pixel 599, the last of the first text.
               o.vAddText(0, QPointF(25.4 - 25.4 / 600, 10), QSizeF(10, 10), 0, QStringLiteral("<p>b</p>"));
           })
        << Answers{ok} << QStringList{sOverlap(1, "Text", "25.3577,10")} << true << "b";
    // The counterpart of the row above: the second text begins at pixel 600, one past the last of
    // the first.
    QTest::newRow("abutting elements do not")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(0, 10), QSizeF(25.4, 10), 0, QStringLiteral("<p>a</p>"));
               o.vAddText(0, QPointF(25.4, 10), QSizeF(10, 10), 0, QStringLiteral("<p>b</p>"));
           })
        << Answers{} << QStringList{} << true << "b";
    // A question answered with Ignore is not asked again in the run.
    QTest::newRow("header: overlap on page 1 only, margins asked once")
        << Build([](QVX_ReportTemplateData& o) {
               // The header is printed on all three pages, yet the overlap is expected once, for
               // page 1. The third header text is 12.5 high in a header of 10 and brings the
               // question about the margins, which comes during the run, before the overlap
               // message at its end.
               o.vInsertPage(1);
               o.vInsertPage(2);
               o.oHeader.dHeight = 10;
               o.vAddText(QVX_ReportTemplateData::kHeader, QPointF(0, 0), QSizeF(50, 5), 0, QStringLiteral("<p>A</p>"));
               o.vAddText(QVX_ReportTemplateData::kHeader, QPointF(10, 0), QSizeF(50, 5), 0, QStringLiteral("<p>B</p>"));
               o.vAddText(QVX_ReportTemplateData::kHeader, QPointF(100, 0), QSizeF(50, 12.5), 0,
                          QStringLiteral("<p>C</p>"));
           })
        << Answers{ign, ok} << QStringList{sMargins.arg("Text", "<p>C</p>"), sOverlap(1, "Text", "10,0")}
        << true << "C";
    QTest::newRow("header: a missing value and image asked once in 50 pages")
        << Build([](QVX_ReportTemplateData& o) {
               // oOnePage already holds page 0, so the loop adds 49 more. Asked on every page, the
               // two questions would come a hundred times.
               for (int p = 1; p < 50; ++p)
                   o.vInsertPage(p);
               o.oHeader.dHeight = 10;
               o.vAddText(QVX_ReportTemplateData::kHeader, QPointF(0, 0), QSizeF(50, 5), 0,
                          QStringLiteral("<p>Info.Nothing</p>"));
               o.vAddImage(QVX_ReportTemplateData::kHeader, QPointF(60, 0), QSizeF(20, 5), 0,
                           QStringLiteral("no-logo.png"));
           })
        << Answers{ign, ign, ok}
        << QStringList{"Value not found|No value found for\nInfo.Nothing",
                       "Image not found|Could not open\nno-logo.png\nThe file does not exist.", kPlaceholderBox}
        << true << "Info.Nothing";
    // After Ignore the place of the display carries its name, which is what the search in the PDF
    // looks for, and the closing message speaks of placeholders.
    QTest::newRow("a display that is not open, Ignore")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddDisplay(0, QPointF(10, 10), QSizeF(120, 60), 0, QStringLiteral("AnalogDisplay#9"));
           })
        << Answers{ign, ok}
        << QStringList{"Display not found|AnalogDisplay#9 has not been found", kPlaceholderBox} << true
        << "AnalogDisplay#9";
    QTest::newRow("a display that is not open, Abort")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddDisplay(0, QPointF(10, 10), QSizeF(120, 60), 0, QStringLiteral("AnalogDisplay#9"));
               o.vAddText(0, QPointF(0, 100), QSizeF(40, 10), 0, QStringLiteral("<p>Info.Foo</p>"));
           })
        << Answers{abort} << QStringList{"Display not found|AnalogDisplay#9 has not been found"} << false << "";
    QTest::newRow("a display beyond the margins")
        << Build([](QVX_ReportTemplateData& o) {
               // Ends at 200 of 190 mm and asks. The two displays below are inside; the third
               // starts at 99.5 while the second reaches to 100, and at y = 240 while the second
               // reaches to 250, so they overlap by a narrow strip.
               o.vAddDisplay(0, QPointF(100, 100), QSizeF(100, 50), 0, QStringLiteral("AnalogDisplay#1"));
               o.vAddDisplay(0, QPointF(0, 200), QSizeF(100, 50), 0, QStringLiteral("AnalogDisplay#1"));
               o.vAddDisplay(0, QPointF(99.5, 240), QSizeF(50, 30), 0, QStringLiteral("AnalogDisplay#1"));
           })
        << Answers{ign, ok}
        << QStringList{sMargins.arg("Display", "AnalogDisplay#1"), sOverlap(1, "Display", "99.5,240")} << true << "";
    // Without the file there is nothing to derive a size from, so beside the missing image the
    // rectangle itself is questioned. Both are answered with Ignore, and the placeholder message
    // follows.
    QTest::newRow("a missing image of size 0 x 0 asks twice")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddImage(0, QPointF(10, 10), QSizeF(0, 0), 0, QStringLiteral("/nowhere/logo.png"));
           })
        << Answers{ign, ign, ok}
        << QStringList{"Image not found|Could not open\n/nowhere/logo.png\nThe file does not exist.", sMargins.arg("Image", "/nowhere/logo.png"),
                       kPlaceholderBox}
        << true << "";
    // The limit is the area: a long thin image is read, one of 16000 x 16000
    // (its header only) is refused before anything is decoded.
    QTest::newRow("a long thin image is read")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddImage(0, QPointF(5, 10), QSizeF(180, 10), 0, sScratch(QStringLiteral("long.png")));
           })
        << Answers{} << QStringList{} << true << "";
    // 16000 x 16000 is 256 million. The file holds just the 54 bytes of abBmpHeader, so the
    // message can only come from the size told by the header; the image could not be decoded.
    QTest::newRow("an image of 256 million pixels is not read")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddImage(0, QPointF(5, 10), QSizeF(180, 10), 0, sScratch(QStringLiteral("huge.bmp")));
           })
        << Answers{ign, ok}
        << QStringList{"Image not found|Could not open\n" + sScratch(QStringLiteral("huge.bmp")) +
                           "\nThe image of 16000 x 16000 pixels is larger than 50 million pixels.",
                       kPlaceholderBox}
        << true << "huge.bmp";
    QTest::newRow("a line beyond the margins")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddLine(0, QLineF(0, 5, 200, 5), QPen(Qt::black));
               // Ends exactly on the area's edge at 190 and must not ask; the line above it
               // reaches 200.
               o.vAddLine(0, QLineF(0, 10, 190, 10), QPen(Qt::black));
           })
        << Answers{ign} << QStringList{"Line exceeds available area|Line from (0,5) to (200,5) violates the given margins."}
        << true << "";
    QTest::newRow("an unresolved variable, Abort")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(0, 10), QSizeF(40, 10), 0, QStringLiteral("<p>Info.Foo</p>"));
               // A second unknown value, to show that after Abort nothing further is looked up.
               o.vAddText(0, QPointF(0, 30), QSizeF(40, 10), 0, QStringLiteral("<p>Info.Bar</p>"));
           })
        << Answers{abort} << QStringList{"Value not found|No value found for\nInfo.Foo"} << false << "";
}

void QVX_ReportGeneratorTest::elementRules()
{
    QFETCH(Build, fnBuild);
    QFETCH(Answers, veAnswers);
    QFETCH(QStringList, lsBoxes);
    QFETCH(bool, bOpened);
    QFETCH(QString, sOnPage);
    // Made once and kept. 16385 x 1 pixels is very long but small in area, and a format of one bit
    // per pixel keeps the file tiny.
    if (!QFileInfo::exists(sScratch(QStringLiteral("long.png")))) {
        QImage oLong(16385, 1, QImage::Format_Mono);
        oLong.fill(0);
        QVERIFY(oLong.save(sScratch(QStringLiteral("long.png")), "PNG"));
    }
    QVERIFY(vWrite(sScratch(QStringLiteral("huge.bmp")), abBmpHeader(16000, 16000)));
    QVX_ReportTemplateData oTemplate = oOnePage();
    fnBuild(oTemplate);
    const QString sPdf = sScratch(QStringLiteral("rules.pdf"));
    // For the rows that end with Abort no file may be opened, and for the others the text must be
    // found in the new file, not in that of the row before.
    QFile::remove(sPdf);
    const Outcome o = oGenerate(oTemplate, sPdf, veAnswers);
    // QVERIFY2 with the joined list shows all boxes that came; QCOMPARE on lists would show the
    // first difference only.
    QVERIFY2(o.lsBoxes == lsBoxes, qPrintable(o.lsBoxes.join(" / ")));
    QCOMPARE(o.loUrls, bOpened ? QList<QUrl>{QUrl::fromLocalFile(sPdf)} : QList<QUrl>());
    // An empty text means that there is nothing to look for in the PDF, which includes the rows
    // ended by Abort.
    if (!sOnPage.isEmpty()) {
        QString sReport;
        QVERIFY2(bPoppler(QStringLiteral("report_rules"), sPdf,
                          QJsonObject{{"page_texts", QJsonArray{QJsonArray{sOnPage}}}}, &sReport),
                 qPrintable(sReport));
    }
}

// The screen's own settings are back after every display element, also
// when the run ends with Abort.
void QVX_ReportGeneratorTest::screenSettingsComeBack()
{
    QVX_BaseDisplayScreen* poScreen = m_poAnalog->poScreen;
    QVERIFY(poScreen);
    // The values differ from each other and from the 7 that the template asks for, so a setting
    // that isn't put back, or is put back into the wrong place, shows in the comparison.
    poScreen->setYScaleWidth(13);
    poScreen->setAxisFontSize(11);
    poScreen->selectColorPalette(0, true);
    poScreen->setDataLineWidth(2, true);
    poScreen->setCursorLineWidth(3, true);
    poScreen->setGridLineWidth(4, true);
    poScreen->setCommentLineWidth(5, true);
    const auto lsValues = [poScreen] {
        return QVector<int>{poScreen->lGetYScaleWidth(),    poScreen->lGetAxisFontSize(),
                            poScreen->lGetColorPaletteIndex(), poScreen->lGetDataLineWidth(),
                            poScreen->lGetCursorLineWidth(), poScreen->lGetGridLineWidth(),
                            poScreen->lGetCommentLineWidth()};
    };
    // Read back from the screen instead of repeating the numbers above, so the test holds even if
    // a setter adjusts what it is given.
    const QVector<int> vlBefore = lsValues();
    const int lPlotHeight = poScreen->lGetPlotHeight();

    QVX_ReportTemplateData oTemplate = oOnePage();
    for (int i = 0; i < 2; ++i) {
        oTemplate.vAddDisplay(0, QPointF(0, 10 + 110 * i), QSizeF(190, 100), 0, QStringLiteral("AnalogDisplay#1"));
        QVX_ReportDisplayData* po = oTemplate.poGetDisplay(0, i);
        // The palette and the four line widths of the element differ from the screen's own, so
        // drawing the display has to change the screen's settings for a while.
        po->lPalette = 1;
        po->lDataLineWidth = po->lCursorLineWidth = po->lGridLineWidth = po->lCommentLineWidth = 7;
    }
    // The second display lies beyond the margins; the text after them names
    // no value.
    oTemplate.poGetDisplay(0, 1)->dY = 180;
    // Placed last, so its question comes after both displays were drawn; answering it with Abort
    // ends the run with the settings already in use twice.
    oTemplate.vAddText(0, QPointF(0, 250), QSizeF(50, 10), 0, QStringLiteral("<p>Info.Foo</p>"));
    QVector<QVector<int>> vvlAtBoxes;
    // The values are recorded at each question, not only at the end. The first box comes after
    // display one, the second after display two, so equal values at both show that the settings
    // return after each element and not just when the run is over.
    const Outcome o = oGenerate(oTemplate, sScratch(QStringLiteral("screen.pdf")),
                                {QMessageBox::Ignore, QMessageBox::Abort}, QString(),
                                [&](QMessageBox*) { vvlAtBoxes << lsValues(); });
    QCOMPARE(o.lsBoxes, (QStringList{"Display exceeds available area|Defined rectangle for\n\"AnalogDisplay#1\"\n"
                                     "violates the given margins.",
                                     "Value not found|No value found for\nInfo.Foo"}));
    QCOMPARE(vvlAtBoxes, (QVector<QVector<int>>{vlBefore, vlBefore}));
    QCOMPARE(lsValues(), vlBefore);
    // The height of the plot depends on the layout of the screen and is compared too, since a
    // report draws the display at another size.
    QCOMPARE(poScreen->lGetPlotHeight(), lPlotHeight);
    QVERIFY(o.loUrls.isEmpty());
}

// An image that is not at its stored path comes from the open project's
// resources of the current template.
void QVX_ReportGeneratorTest::imageFromTemplateResources()
{
    QVX_Project* poProject = m_poWindow->poGetProject();
    QVERIFY(poProject && poProject->bIsOpen());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The setting belongs to the running program and is shared with the functions that follow, so
    // the old path is kept and put back.
    const QString sOldTemplate = poSettings->sGetTemplateFilePath();
    poSettings->vSetTemplateFilePath(sScratch(QStringLiteral("Lab Sheet.xml")));
    // The folder bears the template's file name without its extension: "Lab Sheet.xml" leads to
    // "Lab Sheet". The project folder is joined directly, so its path has to end with a slash.
    const QString sResources = poProject->sGetProjectFolder() + QStringLiteral("templates/resources/Lab Sheet");
    QVERIFY(QDir().mkpath(sResources));
    // QFile::copy doesn't overwrite and returns false when the target is there from an earlier
    // run, which is just as good here.
    QVERIFY(QFile::copy(m_sImage, sResources + QStringLiteral("/stamp.png")) ||
            QFileInfo::exists(sResources + QStringLiteral("/stamp.png")));
    QVX_ReportTemplateData oTemplate = oOnePage();
    // The stored folder doesn't exist; only the file name "stamp.png" can lead to the copy in the
    // resources.
    oTemplate.vAddImage(0, QPointF(10, 10), QSizeF(40, 30), 0, QStringLiteral("/moved/away/stamp.png"));
    // Neither at its path nor in the resources, and of size 0 x 0, so it asks twice: for the
    // missing file and for its rectangle.
    oTemplate.vAddImage(0, QPointF(10, 100), QSizeF(0, 0), 0, QStringLiteral("/moved/away/other.png"));
    const QString sPdf = sScratch(QStringLiteral("resources.pdf"));
    const Outcome o = oGenerate(oTemplate, sPdf, {QMessageBox::Ignore, QMessageBox::Ignore, QMessageBox::Ok});
    // Put back before the first check, because a failing QCOMPARE leaves the function at once.
    poSettings->vSetTemplateFilePath(sOldTemplate);
    // The other image is missing.
    QCOMPARE(o.lsBoxes, (QStringList{"Image not found|Could not open\n/moved/away/other.png\nThe file does not exist.",
                                     "Image exceeds available area|Defined rectangle for\n\"/moved/away/other.png\"\n"
                                     "violates the given margins.",
                                     kPlaceholderBox}));
    const double k = 72.0 / 25.4;
    const double dW = 40;
    const double dH = 30;
    // The image lies at 10 + 10 = 20 mm from both edges and is 40 x 30 mm. The rectangle is drawn
    // in by one point on each side to keep blurred edge pixels out, and the colour is that of the
    // block made in initTestCase.
    QJsonObject oExpect{
        {"raster", QJsonObject{{"dpi", 72},
                               {"size", QJsonArray{595, 842}},
                               {"trace", QJsonObject{{"page", 1},
                                                     {"rect", QJsonArray{20 * k + 1, 20 * k + 1, (20 + dW) * k - 1,
                                                                         (20 + dH) * k - 1}},
                                                     {"rgb", QJsonArray{200, 30, 30}},
                                                     {"tolerance", 24},
                                                     {"share", 0.9}}}}}};
    QString sReport;
    QVERIFY2(bPoppler(QStringLiteral("report_resources"), sPdf, oExpect, &sReport), qPrintable(sReport));
}

void QVX_ReportGeneratorTest::ends_data()
{
    QTest::addColumn<QString>("sOutput");
    QTest::addColumn<QString>("sCancelAt");
    QTest::addColumn<QStringList>("lsBoxes");
    QTest::addColumn<int>("eButtons");
    // The run is cancelled while page 2 is being printed. No box is expected, so the 0 for the
    // buttons is not looked at.
    QTest::newRow("Cancel in the progress dialog") << sScratch(QStringLiteral("cancel.pdf"))
                                                   << "Generating report page 2/3" << QStringList() << 0;
    // The message names the file and the cause.
    QTest::newRow("a folder that does not exist")
        << sScratch(QStringLiteral("no/such/folder/report.pdf")) << QString()
        << QStringList{"Error|Could not open output file for painting.\n" +
                       sScratch(QStringLiteral("no/such/folder/report.pdf")) + "\nNo such file or directory"}
        << int(QMessageBox::Abort);
    // A device at the name takes the finished report in place and stays
    // the device it was: the full device's refusal is told, the null
    // device takes it without a word (and there is no file to show). The
    // nodes are the test's own; without root, links to the system's.
    const QString sDevices = sScratch(QStringLiteral("devices"));
    QDir(sDevices).removeRecursively();
    QDir().mkpath(sDevices);
    // On Linux the character device 1,7 is /dev/full, where every write fails for lack of space,
    // and 1,3 is /dev/null, which takes everything.
    for (const int lMinor : {7, 3}) {
        const QString sNode = sDevices + (lMinor == 7 ? QStringLiteral("/full.pdf") : QStringLiteral("/null.pdf"));
        // mknod for a device needs privileges. Where it fails, a link to the system's device takes
        // its place, and ends() compares the kind of the entry itself, so both set-ups pass
        // through the same checks.
        if (::mknod(QFile::encodeName(sNode).constData(), S_IFCHR | 0666, makedev(1, lMinor)) != 0)
            QFile::link(lMinor == 7 ? QStringLiteral("/dev/full") : QStringLiteral("/dev/null"), sNode);
    }
    // Unlike the missing folder, which is noticed before anything is painted, this error comes
    // when the finished report is written. The message and the button differ accordingly.
    QTest::newRow("the full device at the name")
        << sDevices + "/full.pdf" << QString()
        << QStringList{"Error|Could not write the report file.\n" + sDevices + "/full.pdf\nNo space left on device"}
        << int(QMessageBox::Ok);
    QTest::newRow("the null device at the name") << sDevices + "/null.pdf" << QString() << QStringList() << 0;
}

// Runs that end early open nothing and ask nothing more.
void QVX_ReportGeneratorTest::ends()
{
    QFETCH(QString, sOutput);
    QFETCH(QString, sCancelAt);
    QFETCH(QStringList, lsBoxes);
    QFETCH(int, eButtons);
    QVX_ReportTemplateData oTemplate;
    for (int i = 0; i < 3; ++i) {
        oTemplate.vInsertPage(i);
        // Several texts per page give the run work to do after the label for page 2 has appeared,
        // so that the cancelling falls within that page.
        for (int j = 0; j < 4; ++j)
            oTemplate.vAddText(i, QPointF(0, 20 * j), QSizeF(60, 10), 0, QStringLiteral("<p>Info.CurrentPage</p>"));
    }
    struct stat stBefore{};
    // lstat looks at the entry itself and not at what a link leads to. Whether something stood
    // there is noted before the run; for the missing folder there is nothing to compare.
    const bool bThere = ::lstat(QFile::encodeName(sOutput).constData(), &stBefore) == 0;
    // The run asks nothing else: a box beyond the expected ones is recorded.
    const Outcome o = oGenerate(oTemplate, sOutput, Answers(lsBoxes.size(), QMessageBox::Abort), sCancelAt);
    // What stood at the name stands there still.
    struct stat stAfter{};
    if (bThere) {
        QCOMPARE(::lstat(QFile::encodeName(sOutput).constData(), &stAfter), 0);
        // The kind of entry, a link, a device or a regular file, and the device number must be the
        // same as before. A report renamed onto the name would turn the device into a plain file.
        QCOMPARE(stAfter.st_mode & S_IFMT, stBefore.st_mode & S_IFMT);
        QCOMPARE(stAfter.st_rdev, stBefore.st_rdev);
    }
    QCOMPARE(o.lsBoxes, lsBoxes);
    if (!lsBoxes.isEmpty())
        QCOMPARE(int(o.veButtons.value(0)), eButtons);
    QVERIFY(o.loUrls.isEmpty());
    // Page 2 ends with the value 66 and page 3 with 100. Neither may be seen after a cancel during
    // page 2.
    if (!sCancelAt.isEmpty()) {
        QVERIFY2(!o.lsSteps.contains("Generating report page 3/3|100"), qPrintable(o.lsSteps.join(", ")));
        QVERIFY2(!o.lsSteps.contains("Generating report page 2/3|66"), qPrintable(o.lsSteps.join(", ")));
    }
}

// An empty output path writes a new file in the temporary folder, never
// through a file or link of the name it would take.
void QVX_ReportGeneratorTest::temporaryFile()
{
    const QString sTmp = sScratch(QStringLiteral("tmp"));
    QDir(sTmp).removeRecursively();
    QVERIFY(QDir().mkpath(sTmp));
    // The names of this second and the next few, taken: a file and a link.
    const QTime oNow = QTime::currentTime();
    QVERIFY(QFile::copy(m_sImage, sTmp + QStringLiteral("/victim.png")));
    // The name is made from the time of day in seconds, and the second in which the run will start
    // isn't known yet, so five are prepared. For each, the plain name is a file and "_1" a link,
    // which leaves "_2" as the first free one.
    for (int s = 0; s < 5; ++s) {
        const QString sStem = sTmp + QStringLiteral("/qvx_report_") + oNow.addSecs(s).toString("HHmmss");
        QFile oFile(sStem + QStringLiteral(".pdf"));
        QVERIFY(oFile.open(QIODevice::WriteOnly) && oFile.write("kept") == 4);
        oFile.close();
        QVERIFY(QFile::link(sTmp + QStringLiteral("/victim.png"), sStem + QStringLiteral("_1.pdf")));
    }
    // On Unix, Qt's temporary folder follows TMPDIR. A value that was not set comes back as a null
    // array, which differs from an empty one, and the variable is then removed again and not set
    // to an empty text.
    const QByteArray abEnv = qgetenv("TMPDIR");
    qputenv("TMPDIR", sTmp.toLocal8Bit());
    const Outcome o = oGenerate(oOnePage(), QString(), {});
    if (abEnv.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", abEnv);
    // Six digits for the time and "_2" for the two names taken. The path of the folder is escaped,
    // because characters such as "." have a meaning in a pattern.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                    QRegularExpression::escape(sTmp) + QStringLiteral("/qvx_report_\\d{6}_2\\.pdf")))
                 .match(o.sPath)
                 .hasMatch(),
             qPrintable(o.sPath));
    QCOMPARE(o.loUrls, QList<QUrl>{QUrl::fromLocalFile(o.sPath)});
    QFile oVictim(sTmp + QStringLiteral("/victim.png"));
    QVERIFY(oVictim.open(QIODevice::ReadOnly));
    // The link's target still decodes to 60 x 40 pixels, so the report was not written through the
    // link.
    QVERIFY(QImage::fromData(oVictim.readAll()).size() == QSize(60, 40));
    for (const QFileInfo& oInfo : QDir(sTmp).entryInfoList({"qvx_report_*.pdf"}, QDir::Files | QDir::System)) {
        // The links are judged by their target above, and the report itself is the one new file.
        // Each remaining file must still hold "kept".
        if (oInfo.isSymLink() || oInfo.filePath() == o.sPath)
            continue;
        QFile oFile(oInfo.filePath());
        QVERIFY(oFile.open(QIODevice::ReadOnly));
        QCOMPARE(oFile.readAll(), QByteArray("kept"));
    }
    // A new file as every other of the user: 0666 less the umask.
    QCOMPARE(lMode(o.sPath), 0666 & ~lUmask());
    QString sReport;
    QVERIFY2(bPoppler(QStringLiteral("report_tmp"), o.sPath, QJsonObject{{"pages", 1}}, &sReport), qPrintable(sReport));
}

// "Generate Report" onto a name that is a symbolic link to a file
// elsewhere: the link stays, and the file it leads to is replaced whole by
// the report, keeping its mode. Nothing of the run is left beside either.
void QVX_ReportGeneratorTest::overSymbolicLink()
{
    const QString sFolder = sScratch(QStringLiteral("linked"));
    const QString sOutside = sScratch(QStringLiteral("outside"));
    QDir(sFolder).removeRecursively();
    QDir(sOutside).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder) && QDir().mkpath(sOutside));
    const QString sVictim = sOutside + QStringLiteral("/victim.pdf");
    QVERIFY(vWrite(sVictim, "victim"));
    // Owner read and write plus group read is 0640, a mode that a new file would hardly have by
    // itself, so finding it afterwards shows that the old file's mode was taken over.
    QVERIFY(QFile::setPermissions(sVictim, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(sVictim, sFolder + QStringLiteral("/r.pdf")));
    const Outcome o = oGenerate(oOnePage(), sFolder + QStringLiteral("/r.pdf"), {});
    QCOMPARE(o.lsBoxes, QStringList());
    QCOMPARE(QFile::symLinkTarget(sFolder + QStringLiteral("/r.pdf")), sVictim);
    struct stat st{};
    // lstat shows that the target is a regular file itself, and has not been turned into a link.
    QCOMPARE(::lstat(QFile::encodeName(sVictim).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(int(st.st_mode & 07777), 0640);
    // Hidden entries are listed as well, so that a temporary file left behind under a name
    // starting with a dot would be found.
    const QDir::Filters eAll = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(sFolder).entryList(eAll), QStringList{"r.pdf"});
    QCOMPARE(QDir(sOutside).entryList(eAll), QStringList{"victim.pdf"});
    // The desktop gets the name the user chose, the link, and not the file behind it.
    QCOMPARE(o.loUrls, QList<QUrl>{QUrl::fromLocalFile(sFolder + QStringLiteral("/r.pdf"))});
    QString sReport;
    QVERIFY2(bPoppler(QStringLiteral("report_link"), sVictim, QJsonObject{{"pages", 1}}, &sReport),
             qPrintable(sReport));
}

// Templates from other hands, written to a file and read back as the main
// window does: images outside the template's folder are put in only when
// the user allows it (one question for all), what is not an image or too
// large is refused naming the file, deeply nested markup is refused by the
// reader, and a hundred pages of overlapping texts end in one message.
void QVX_ReportGeneratorTest::hostileTemplates_data()
{
    QTest::addColumn<Build>("fnBuild");
    QTest::addColumn<Answers>("veAnswers");
    QTest::addColumn<QStringList>("lsBoxes");
    QTest::addColumn<QString>("sReadError");  // the reader's, when it refuses
    QTest::addColumn<QString>("sWriteError");  // the writer's box, when it refuses
    const QString sOutside = QStringLiteral("Images outside the template's folder|The template names images outside "
                                            "its own folder:\n%1\nPut them into the report?");
    const QString sNotFound = QStringLiteral("Image not found|Could not open\n%1\n%2");
    const QString sRefused = QStringLiteral("The user did not allow images outside the template's folder.");
    // The question names the resolved path of an image. That shows in the row with "../block.png":
    // the question speaks of the full path, while the message about the missing image repeats the
    // path as the template has it.
    const QString sImage = QFileInfo(sScratch(QStringLiteral("block.png"))).canonicalFilePath();
    const auto ign = QMessageBox::Ignore;
    const auto ok = QMessageBox::Ok;
    const auto image = [](const QString& sPath) {
        // The path is captured by value, since the function is called long after this table was
        // filled.
        return Build([sPath](QVX_ReportTemplateData& o) { o.vAddImage(0, QPointF(10, 10), QSizeF(40, 30), 0, sPath); });
    };
    // A refused image is handled like one that can't be opened: its own question follows, then a
    // placeholder takes its place and the closing message says so.
    QTest::newRow("an absolute path outside, refused")
        << image(sImage) << Answers{QMessageBox::No, ign, ok}
        << QStringList{sOutside.arg(sImage), sNotFound.arg(sImage, sRefused), kPlaceholderBox} << QString() << QString();
    QTest::newRow("an absolute path outside, allowed") << image(sImage) << Answers{QMessageBox::Yes}
                                                       << QStringList{sOutside.arg(sImage)} << QString() << QString();
    QTest::newRow("\"../\" out of the folder, refused")
        << image(QStringLiteral("../block.png")) << Answers{QMessageBox::No, ign, ok}
        << QStringList{sOutside.arg(sImage), sNotFound.arg("../block.png", sRefused), kPlaceholderBox} << QString() << QString();
    // Allowing images from outside doesn't turn off the other checks: the file exists and can be
    // read, but it is no image.
    QTest::newRow("/etc/passwd, allowed, is not an image")
        << image(QStringLiteral("/etc/passwd")) << Answers{QMessageBox::Yes, ign, ok}
        << QStringList{sOutside.arg("/etc/passwd"), sNotFound.arg("/etc/passwd", "It is not an image."),
                       kPlaceholderBox}
        << QString() << QString();
    // A relative path is looked up from the template's folder, and an image found there brings no
    // question.
    QTest::newRow("an image beside the template, by a relative path") << image(QStringLiteral("inside.png"))
                                                                      << Answers{} << QStringList{} << QString() << QString();
    QTest::newRow("16000 x 16000 pixels beside the template")
        << image(QStringLiteral("huge.bmp")) << Answers{ign, ok}
        << QStringList{sNotFound.arg("huge.bmp",
                                     "The image of 16000 x 16000 pixels is larger than 50 million pixels."),
                       kPlaceholderBox}
        << QString() << QString();
    // Written into the file by hand (below): the editor writes no such text.
    QTest::newRow("markup nested 100000 deep")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(10, 10), QSizeF(40, 30), 0, QStringLiteral("<p>NESTED</p>"));
           })
        << Answers{} << QStringList{} << QStringLiteral("markup of a text nested too deep in report template") << QString();
    // Typed into the editor's HTML source: the writer keeps to the
    // reader's depth instead of writing a file of gigabytes that could
    // not be read back.
    const auto nested = [](int lDepth) {
        return Build([lDepth](QVX_ReportTemplateData& o) {
            o.vAddText(0, QPointF(10, 10), QSizeF(40, 30), 0,
                       QStringLiteral("<b>").repeated(lDepth) + QStringLiteral("deep") +
                           QStringLiteral("</b>").repeated(lDepth));
        });
    };
    // %1 is left for the path of the template, which hostileTemplates fills in because it differs
    // from row to row. The rows with 65 and 64 levels stand on both sides of the limit.
    const QString sTooDeep = QStringLiteral("Report template not written|%1\nThe text at (10, 10) mm on page 1 "
                                            "holds markup nested more than 64 levels deep.");
    QTest::newRow("markup nested 100000 deep, through the writer")
        << nested(100000) << Answers{} << QStringList{} << QString() << sTooDeep;
    QTest::newRow("markup nested 65 deep, through the writer")
        << nested(65) << Answers{} << QStringList{} << QString() << sTooDeep;
    QTest::newRow("markup nested 64 deep, through the writer")
        << nested(64) << Answers{} << QStringList{} << QString() << QString();
    // Nor a text longer than the reader takes, as markup or as CDATA.
    QTest::newRow("a text of 2 MiB, through the writer")
        << Build([](QVX_ReportTemplateData& o) {
               o.vAddText(0, QPointF(10, 10), QSizeF(40, 30), 0,
                          QStringLiteral("<p>&nbsp;") + QString(2 << 20, QLatin1Char('x')) + QStringLiteral("</p>"));
           })
        << Answers{} << QStringList{} << QString()
        << QStringLiteral("Report template not written|%1\nThe text at (10, 10) mm on page 1 holds more than 1048576 "
                          "characters of HTML.");
    // The first text of a page meets nothing, the other 29 overlap it or a neighbour: 29 x 100 =
    // 2900. The first reported is the second text, at x = 10 + 1.
    QTest::newRow("100 pages of 30 overlapping texts")
        << Build([](QVX_ReportTemplateData& o) {
               for (int p = 1; p < 100; ++p)
                   o.vInsertPage(p);
               for (int p = 0; p < 100; ++p)
                   for (int i = 0; i < 30; ++i)
                       o.vAddText(p, QPointF(10 + i, 10), QSizeF(40, 10), 0, QStringLiteral("<p>x</p>"));
           })
        << Answers{ok}
        << QStringList{QStringLiteral("Report complete|The report has been generated, but 2900 elements overlap "
                                      "other elements.\nThe first: Text at (11,10) overlaps with other element. "
                                      "(page 1)")}
        << QString() << QString();
}

void QVX_ReportGeneratorTest::hostileTemplates()
{
    QFETCH(Build, fnBuild);
    QFETCH(Answers, veAnswers);
    QFETCH(QStringList, lsBoxes);
    QFETCH(QString, sReadError);
    QFETCH(QString, sWriteError);
    // Built anew for each row, so the search for left-over files below sees this row's files only.
    const QString sFolder = sScratch(QStringLiteral("hostile"));
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    QVERIFY(QFile::copy(m_sImage, sFolder + QStringLiteral("/inside.png")));
    QVERIFY(vWrite(sFolder + QStringLiteral("/huge.bmp"), abBmpHeader(16000, 16000)));
    QVX_ReportTemplateData oWritten = oOnePage();
    fnBuild(oWritten);
    // The outside-image question is asked once per template while the
    // program runs: each row has a template of its own.
    static int s_lRow = 0;
    const QString sTemplate = sFolder + QStringLiteral("/hostile%1.xml").arg(++s_lRow);
    // A row with a writer's error ends here. vWriteTemplate itself shows the box, so the answerer
    // has to be ready before the call.
    if (!sWriteError.isEmpty()) {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QVERIFY(!QVX_ReportTemplateGenerator().vWriteTemplate(oWritten, sTemplate));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle() + QLatin1Char('|') + oAnswer.sGetText(), sWriteError.arg(sTemplate));
        QVERIFY(!QFileInfo::exists(sTemplate));
        // Hidden files are included: a refused template must leave neither a file under its name
        // nor a partly written one beside it.
        QCOMPARE(QDir(sFolder).entryList({QStringLiteral("hostile*")}, QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    QVERIFY(QVX_ReportTemplateGenerator().vWriteTemplate(oWritten, sTemplate));
    {
        QFile oFile(sTemplate);
        QVERIFY(oFile.open(QIODevice::ReadOnly));
        QByteArray ab = oFile.readAll();
        oFile.close();
        // The depth is put in after the writer is done, because the writer would refuse it. Rows
        // without the word NESTED are written back as they were.
        ab.replace("NESTED", QByteArray("<b>").repeated(100000) + "deep" + QByteArray("</b>").repeated(100000));
        QVERIFY(vWrite(sTemplate, ab));
    }
    QVX_ReportTemplateData oTemplate;
    QVX_ReportTemplateParser oParser;
    const bool bRead = oParser.bReadTemplate(sTemplate, &oTemplate);
    // One comparison covers both cases: a template that was read counts as an empty error text,
    // which is what those rows expect.
    QCOMPARE(bRead ? QString() : oParser.sGetErrorText(), sReadError);
    if (!bRead)
        return;
    const Outcome o = oGenerate(oTemplate, sFolder + QStringLiteral("/hostile.pdf"), veAnswers);
    QVERIFY2(o.lsBoxes == lsBoxes, qPrintable(o.lsBoxes.join(" / ")));
    QCOMPARE(o.loUrls, QList<QUrl>{QUrl::fromLocalFile(sFolder + QStringLiteral("/hostile.pdf"))});
}

// A text's HTML from a template file, as markup or as a CDATA section
// (which the writer stores for HTML that is not XML): one depth and size
// limit for both, and every image it names under the image elements'
// rules. The files are written by the program's writer and edited where
// the editor writes no such thing; images are looked for in the PDF with
// poppler's pdfimages, the texts with pdftotext.
void QVX_ReportGeneratorTest::hostileTextHtml_data()
{
    QTest::addColumn<QString>("sHtml");
    QTest::addColumn<Edits>("voEdits");
    QTest::addColumn<QString>("sReadError");
    QTest::addColumn<Answers>("veAnswers");
    QTest::addColumn<QStringList>("lsBoxes");
    QTest::addColumn<QJsonObject>("oPdf");
    // absoluteFilePath works for a file that doesn't exist yet, where canonicalFilePath would be
    // empty. The pictures are made in hostileTextHtml, after this table has been filled.
    const QString sPrivate = QFileInfo(sScratch(QStringLiteral("private/private.png"))).absoluteFilePath();
    // Beside the template's folder "html", in one whose name starts the same.
    const QString sSibling = QFileInfo(sScratch(QStringLiteral("html2/private.png"))).absoluteFilePath();
    const auto sOutsideOf = [](const QString& sImage) {
        return QStringLiteral("Images outside the template's folder|The template names images outside "
                              "its own folder:\n%1\nPut them into the report?")
            .arg(sImage);
    };
    const QString sOutside = sOutsideOf(sPrivate);
    const QString sTooDeep = QStringLiteral("markup of a text nested too deep in report template");
    const QString sTooLong = QStringLiteral("text of report template too large");
    const QByteArray abDeep =
        QByteArray("<b>").repeated(100000) + "deep" + QByteArray("</b>").repeated(100000);
    // "&nbsp;" is no XML: the writer keeps such a text as a CDATA section.
    const QString sCdata = QStringLiteral("<p>&nbsp;HERE</p>");
    // The private picture is recognised in the PDF by its size of 64 x 64 pixels. The words around
    // it must be there in either case: leaving out an image must not cost the text.
    const QJsonObject oNoPrivate{{"images_absent", QJsonArray{"64x64"}},
                                 {"page_texts", QJsonArray{QJsonArray{"before", "after"}}}};
    const QJsonObject oPrivate{{"images_present", QJsonArray{"64x64"}},
                               {"page_texts", QJsonArray{QJsonArray{"before", "after"}}}};

    QTest::newRow("CDATA nested 100000 deep")
        << sCdata << Edits{{"HERE", abDeep}} << sTooDeep << Answers{} << QStringList{} << QJsonObject();
    // 30 levels of markup and 40 in the CDATA section are each within the 64 that the writer
    // allows, but add up to 70. The depth has to be counted through both.
    QTest::newRow("CDATA 40 deep inside markup 30 deep")
        << QStringLiteral("<b>").repeated(30) + "HERE" + QStringLiteral("</b>").repeated(30)
        << Edits{{"HERE", "<![CDATA[" + QByteArray("<i>").repeated(40) + "x" + QByteArray("</i>").repeated(40) +
                              "]]>"}}
        << sTooDeep << Answers{} << QStringList{} << QJsonObject();
    QTest::newRow("CDATA of 2 MiB") << sCdata << Edits{{"HERE", QByteArray(2 << 20, 'x')}} << sTooLong << Answers{}
                                    << QStringList{} << QJsonObject();
    QTest::newRow("markup of 2 MiB") << QStringLiteral("<p>HERE</p>") << Edits{{"HERE", QByteArray(2 << 20, 'x')}}
                                     << sTooLong << Answers{} << QStringList{} << QJsonObject();
    QTest::newRow("an <img> as markup, outside, refused")
        << QStringLiteral("<p>before <img src=\"%1\"/> after</p>").arg(sPrivate) << Edits{} << QString()
        << Answers{QMessageBox::No} << QStringList{sOutside} << oNoPrivate;
    // "html2" begins with "html", so comparing paths as plain text would place the image inside
    // the template's folder. The comparison has to end at a folder's name.
    QTest::newRow("an <img> in a folder named as the template's and more, refused")
        << QStringLiteral("<p>before <img src=\"%1\"/> after</p>").arg(sSibling) << Edits{} << QString()
        << Answers{QMessageBox::No} << QStringList{sOutsideOf(sSibling)} << oNoPrivate;
    // Named by a variable ("Info.TotalPages" is 1), the image is known only
    // once the text is expanded: never asked about, it is not read.
    QTest::newRow("an <img> named by a variable, in a folder named as the template's and more, not read")
        << QStringLiteral("<p>before <img src=\"../html2/Info.TotalPages.png\"/> after</p>") << Edits{} << QString()
        << Answers{} << QStringList{} << oNoPrivate;
    QTest::newRow("file:/// in CDATA, refused")
        << QStringLiteral("<p>&nbsp;before <img src=\"file://%1\"> after</p>").arg(sPrivate) << Edits{} << QString()
        << Answers{QMessageBox::No} << QStringList{sOutside} << oNoPrivate;
    QTest::newRow("file:/// in CDATA, allowed")
        << QStringLiteral("<p>&nbsp;before <img src=\"file://%1\"> after</p>").arg(sPrivate) << Edits{} << QString()
        << Answers{QMessageBox::Yes} << QStringList{sOutside} << oPrivate;
    // Past the image size rule (50 million pixels) an allowed image is not
    // read either: a 1-bit bitmap of 7100 x 7100 is small on disk.
    const QString sBig = QFileInfo(sScratch(QStringLiteral("private/big.pbm"))).absoluteFilePath();
    // 7100 x 7100 is 50410000 pixels, just over the limit. Only the question about the folder
    // comes; the picture is then left out without a box of its own.
    QTest::newRow("file:/// in CDATA, allowed, too many pixels")
        << QStringLiteral("<p>&nbsp;before <img src=\"file://%1\"> after</p>").arg(sBig) << Edits{} << QString()
        << Answers{QMessageBox::Yes}
        << QStringList{QStringLiteral("Images outside the template's folder|The template names images outside its "
                                      "own folder:\n%1\nPut them into the report?")
                           .arg(sBig)}
        << QJsonObject{{"images_absent", QJsonArray{"7100x7100"}},
                       {"page_texts", QJsonArray{QJsonArray{"before", "after"}}}};
    // An image can be named by other attributes than an <img>'s src; the background of a table
    // falls under the same question.
    QTest::newRow("a table's background, refused")
        << QStringLiteral("<p>before</p><table background=\"file://%1\" width=\"300\"><tr><td height=\"200\">after</td>"
                          "</tr></table>")
               .arg(sPrivate)
        << Edits{} << QString() << Answers{QMessageBox::No} << QStringList{sOutside} << oNoPrivate;
}

void QVX_ReportGeneratorTest::hostileTextHtml()
{
    QFETCH(QString, sHtml);
    QFETCH(Edits, voEdits);
    QFETCH(QString, sReadError);
    QFETCH(Answers, veAnswers);
    QFETCH(QStringList, lsBoxes);
    QFETCH(QJsonObject, oPdf);
    QImage oPrivate(64, 64, QImage::Format_RGB32);
    oPrivate.fill(QColor(20, 160, 40));
    for (const QString& sOutside : {QStringLiteral("private"), QStringLiteral("html2")}) {
        QVERIFY(QDir().mkpath(sScratch(sOutside)));
        QVERIFY(oPrivate.save(sScratch(sOutside + QStringLiteral("/private.png")), "PNG"));
    }
    const QString sBig = sScratch(QStringLiteral("private/big.pbm"));
    if (!QFile::exists(sBig)) {
        QByteArray abBig("P4\n7100 7100\n");
        // A row of a P4 bitmap is filled up to whole bytes: (7100 + 7) / 8 = 888, times 7100 rows
        // makes 6304800 bytes.
        abBig.append(QByteArray((7100 + 7) / 8 * 7100, '\0'));
        QVERIFY(vWrite(sBig, abBig));
    }
    // The file that "Info.TotalPages.png" leads to in a report of one page. It has to exist, or
    // the row would pass just because there was nothing to read.
    QVERIFY(oPrivate.save(sScratch(QStringLiteral("html2/1.png")), "PNG"));
    const QString sFolder = sScratch(QStringLiteral("html"));
    // Only "html" is emptied; the pictures in "private" and "html2" lie outside it and stay.
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    QVX_ReportTemplateData oWritten = oOnePage();
    oWritten.vAddText(0, QPointF(10, 10), QSizeF(150, 100), 0, sHtml);
    // The outside-image question is asked once per template while the
    // program runs: each row has a template of its own.
    static int s_lRow = 0;
    const QString sTemplate = sFolder + QStringLiteral("/text%1.xml").arg(++s_lRow);
    QVERIFY(QVX_ReportTemplateGenerator().vWriteTemplate(oWritten, sTemplate));
    QByteArray ab = abRead(sTemplate);
    for (const auto& ro : voEdits) {
        // An edit whose text isn't in the file would change nothing, and the row would test an
        // ordinary template. The check shows the file's content when that happens.
        QVERIFY2(ab.contains(ro.first), ab.constData());
        ab.replace(ro.first, ro.second);
    }
    QVERIFY(vWrite(sTemplate, ab));
    QVX_ReportTemplateData oTemplate;
    QVX_ReportTemplateParser oParser;
    const bool bRead = oParser.bReadTemplate(sTemplate, &oTemplate);
    QCOMPARE(bRead ? QString() : oParser.sGetErrorText(), sReadError);
    if (!bRead)
        return;
    const QString sPdf = sFolder + QStringLiteral("/text.pdf");
    const Outcome o = oGenerate(oTemplate, sPdf, veAnswers);
    QVERIFY2(o.lsBoxes == lsBoxes, qPrintable(o.lsBoxes.join(" / ")));
    QCOMPARE(o.loUrls, QList<QUrl>{QUrl::fromLocalFile(sPdf)});
    QString sReport;
    // The number of the row in the case name gives each row its own folder for the check.
    QVERIFY2(bPoppler(QStringLiteral("report_html_") + QString::number(s_lRow), sPdf, oPdf, &sReport),
             qPrintable(sReport));
}

// Generate Quick Report runs the same template again and again: the user
// answers the outside-image question once for it while the program runs,
// and again once the template has changed.
void QVX_ReportGeneratorTest::outsideQuestionOncePerTemplate()
{
    const QString sFolder = sScratch(QStringLiteral("once"));
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    const QString sImage = QFileInfo(m_sImage).canonicalFilePath();
    QVX_ReportTemplateData oWritten = oOnePage();
    oWritten.vAddImage(0, QPointF(10, 10), QSizeF(40, 30), 0, sImage);
    const QString sTemplate = sFolder + QStringLiteral("/once.xml");
    QVERIFY(QVX_ReportTemplateGenerator().vWriteTemplate(oWritten, sTemplate));
    const QString sOutside = QStringLiteral("Images outside the template's folder|The template names images outside "
                                            "its own folder:\n%1\nPut them into the report?")
                                 .arg(sImage);
    const QString sRefused = QStringLiteral("Image not found|Could not open\n%1\nThe user did not allow images "
                                            "outside the template's folder.")
                                 .arg(sImage);
    // Reads the file again for each run, as a new report does. The result of reading isn't checked
    // here; a failure would leave an empty template and show as missing boxes.
    const auto oRead = [&sTemplate] {
        QVX_ReportTemplateData o;
        QVX_ReportTemplateParser().bReadTemplate(sTemplate, &o);
        return o;
    };
    const QString sPdf = sFolder + QStringLiteral("/once.pdf");
    const auto ign = QMessageBox::Ignore;
    const auto ok = QMessageBox::Ok;
    // Refused: the question, then the missing image, then the placeholder message.
    Outcome o = oGenerate(oRead(), sPdf, {QMessageBox::No, ign, ok});
    QCOMPARE(o.lsBoxes, (QStringList{sOutside, sRefused, kPlaceholderBox}));
    // The second run keeps the answer and asks nothing about it.
    o = oGenerate(oRead(), sPdf, {ign, ok});
    QCOMPARE(o.lsBoxes, (QStringList{sRefused, kPlaceholderBox}));
    // A changed template is asked again.
    {
        QFile oFile(sTemplate);
        QVERIFY(oFile.open(QIODevice::ReadWrite));
        // Only the time of the file changes, its content stays. Five seconds ahead make the
        // difference visible even if the file was written within the same second.
        QVERIFY(oFile.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    // The new answer is asked for and used: with Yes the image goes in, and neither of the other
    // two boxes comes.
    o = oGenerate(oRead(), sPdf, {QMessageBox::Yes});
    QCOMPARE(o.lsBoxes, QStringList{sOutside});
}

// The image size rule on sizes no real reader gives: counted in 64 bits,
// 2^31 and 2^32 pixels are far past the limit (in 32 bits 65536 x 65536
// is 0 pixels).
void QVX_ReportGeneratorTest::imageSizeRule_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("bAllowed");
    QTest::newRow("1 x 1") << 1 << 1 << true;
    // 7071 x 7071 is 49999041, while 7072 x 7072 is already 50013184. The rows of height 1 pin the
    // limit to the pixel: 50000000 is still allowed.
    QTest::newRow("7071 x 7071, just below the limit") << 7071 << 7071 << true;
    QTest::newRow("50000000 x 1, the limit") << 50000000 << 1 << true;
    QTest::newRow("50000001 x 1") << 50000001 << 1 << false;
    QTest::newRow("7072 x 7072") << 7072 << 7072 << false;
    // The product is 2147488281, which as a signed 32-bit number is negative and would pass a test
    // for "not too large".
    QTest::newRow("46341 x 46341, past 2^31") << 46341 << 46341 << false;
    QTest::newRow("65536 x 32768, 2^31") << 65536 << 32768 << false;
    QTest::newRow("65536 x 65536, 2^32") << 65536 << 65536 << false;
    // The product leaves 131073 in 32 bits, and 2^31 - 1 squared leaves 1. Both would look like
    // small images there.
    QTest::newRow("65537 x 65537") << 65537 << 65537 << false;
    QTest::newRow("2^31 - 1 on both sides") << 2147483647 << 2147483647 << false;
    QTest::newRow("2^31 - 1 x 1") << 2147483647 << 1 << false;
    // An invalid QSize is -1 x -1, whose product is 1. The sides have to be tested too, not only
    // their product.
    QTest::newRow("no size") << -1 << -1 << false;
}

void QVX_ReportGeneratorTest::imageSizeRule()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, bAllowed);
    QCOMPARE(QVX_ReportImageFile::bSizeAllowed(QSize(w, h)), bAllowed);
}

// A report file that cannot be written whole (here past a file size limit
// of 4 KiB, as a full disk cuts it) names the file and the cause.
void QVX_ReportGeneratorTest::writeErrorNamesFileAndCause()
{
    const QString sPdf = sScratch(QStringLiteral("cut/report.pdf"));
    QDir(sScratch(QStringLiteral("cut"))).removeRecursively();
    QVERIFY(QDir().mkpath(sScratch(QStringLiteral("cut"))));
    QVX_ReportTemplateData oTemplate = oOnePage();
    // Long enough that the PDF doesn't fit into the 4096 bytes set below.
    oTemplate.vAddText(0, QPointF(10, 10), QSizeF(150, 100), 0, QStringLiteral("<p>") +
                                                                    QStringLiteral("words ").repeated(2000) +
                                                                    QStringLiteral("</p>"));
    rlimit oBefore{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oBefore), 0);
    rlimit oCut = oBefore;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    oCut.rlim_cur = 4096;
    // Writing past the limit sends SIGXFSZ, which by default ends the process. Ignored, the write
    // fails with "File too large" instead, and the program can report it. This has to be in place
    // before the limit is.
    const auto pfnBefore = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oCut), 0);
    const Outcome o = oGenerate(oTemplate, sPdf, {QMessageBox::Ok});
    ::setrlimit(RLIMIT_FSIZE, &oBefore);
    // Limit and signal are put back before the checks, since a failing check leaves the function
    // and the limit holds for every file the process writes.
    std::signal(SIGXFSZ, pfnBefore);
    QCOMPARE(o.lsBoxes, QStringList{"Error|Could not write the report file.\n" + sPdf + "\nFile too large"});
    QVERIFY(o.loUrls.isEmpty());
    // A report cut short must not stay under its name, and the next line shows that no temporary
    // file is left either.
    QVERIFY(!QFileInfo::exists(sPdf));
    QCOMPARE(QDir(sScratch(QStringLiteral("cut"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The editor's check and the report agree on the default template, whose
// header text is 0 x 0: laid out to the area's right edge, one line high.
void QVX_ReportGeneratorTest::collisionsAgree_data()
{
    QTest::addColumn<QLineF>("oLine");
    QTest::addColumn<bool>("bOverlap");
    // The header's text; empty for the default one.
    QTest::addColumn<QString>("sHeader");
    // The header text is one line high from the top, so a line at y = 2 runs through it; the next
    // row, at y = 12, is below.
    QTest::newRow("a header line across the text") << QLineF(81.5, 2, 101.5, 2) << true << QString();
    QTest::newRow("a header line below it") << QLineF(81.5, 12, 101.5, 12) << false << QString();
    // Measured with its variables expanded, as the report prints it: the
    // words would take three lines, the page numbers take one.
    QTest::newRow("a line below the expanded variables")
        << QLineF(81.5, 9, 101.5, 9) << false
        << QStringLiteral("<p style=\"font-weight:bold;\">") + QStringLiteral("Info.CurrentPage ").repeated(30) +
               QStringLiteral("</p>");
}

void QVX_ReportGeneratorTest::collisionsAgree()
{
    QFETCH(QLineF, oLine);
    QFETCH(bool, bOverlap);
    QFETCH(QString, sHeader);
    QVX_ReportTemplateGenerator oDefaults;
    // The text has to be exchanged before vBuildDefaultTemplate, which builds the header from it.
    // An empty column keeps the default.
    if (!sHeader.isEmpty())
        oDefaults.sHeaderText = sHeader;
    QVX_ReportTemplateData oWritten;
    oDefaults.vBuildDefaultTemplate(&oWritten);
    // The agreement is only worth testing while the default header text has no width of its own.
    // Should the default change, this fails first and says why.
    QCOMPARE(oWritten.poGetTextConst(QVX_ReportTemplateData::kHeader, 0)->dWidth, 0.0);
    oWritten.vAddLine(QVX_ReportTemplateData::kHeader, oLine, QPen(Qt::black, 1));
    const QString sTemplate = sScratch(QStringLiteral("agree.xml"));
    QVERIFY(oDefaults.vWriteTemplate(oWritten, sTemplate));

    {
        // The editor opens the same file that the report is made from below. Its block ends before
        // the run, so that the editor's window is gone when the questions are answered.
        QVX_DlgReportEditor oEditor(lpoDisplays(), m_poWindow->poGetProject(), sTemplate, m_poWindow);
        auto* poLabel = oEditor.findChild<QLabel*>(QStringLiteral("poLabelCollisions"));
        QVERIFY(poLabel);
        // The label may be filled some time after the editor was built, so the check waits for the
        // text.
        QTRY_COMPARE(poLabel->text(), bOverlap ? QString("Collisions in header") : QString("No collisions detected"));
    }
    QVX_ReportTemplateData oTemplate;
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sTemplate, &oTemplate));
    // The answer is for the overlap message; in the rows without an overlap no box comes and it
    // stays unused.
    const Outcome o = oGenerate(oTemplate, sScratch(QStringLiteral("agree.pdf")), {QMessageBox::Ok});
    QCOMPARE(o.lsBoxes,
             bOverlap ? QStringList{QStringLiteral("Report complete|The report has been generated, but 1 elements "
                                                   "overlap other elements.\nThe first: Line at (81.5,2) overlaps "
                                                   "with other element. (page 1)")}
                      : QStringList());
}

int main(int argc, char* argv[])
{
    // Built before lRunTests is called, so its members must not need anything of the program's;
    // the window is only looked for in initTestCase.
    QVX_ReportGeneratorTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxreportgenerator");
    oRow.sPass = QStringLiteral("reports of the real window's displays, jobs and cards come out as PDF files");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxreportgenerator_test.moc"
