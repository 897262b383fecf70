// SPDX-License-Identifier: GPL-3.0-or-later
// Reports from the real main window on the demo digitizer: the quick
// report's name, "Generate Report" through its two dialogs (the PDF read
// by pdfinfo and pdftotext), a recent template and the quick report, an
// unreadable template (its box, nothing written, the recent list kept, but
// made the quick-report template), and the report rows of the catalogue.
#include "qvx_actioncatalogue.h"
#include "qvx_mainwindow.h"
#include "report/qvx_reporttemplatedata.h"
#include "report/qvx_reporttemplategenerator.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/qvx_action.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <memory>

// Catches the desktop's opening of a finished report.
class ReportCommandUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> loUrls;

public Q_SLOTS:
    // setUrlHandler finds this slot by its name at run time, so it must stay a slot, take one QUrl
    // and match the string "slOpen" in initTestCase.
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

namespace {
namespace reportcmd {
// Returns the program's standard output. A failed run comes back as a "<... failed: ...>" text
// instead of stopping the test: the caller's own check then misses its pattern and prints that
// text as its message.
QString sRun(const QString &sProgram, const QStringList &lsArgs)
{
    QProcess oProcess;
    oProcess.start(sProgram, lsArgs);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // takes this path too.
    if (!oProcess.waitForFinished(30000) || oProcess.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(sProgram, QString::fromUtf8(oProcess.readAllStandardError()));
    return QString::fromUtf8(oProcess.readAllStandardOutput());
}
}  // namespace reportcmd
}  // namespace

// Qt Test runs the slots in the order of their declaration, and the later ones build on the
// earlier: recentAndQuick needs the chosen.pdf, the recent template and the report path that
// generateThroughDialogs leaves behind, and unreadableTemplate then replaces both the report path
// and the quick-report template.
class QvxReportMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void quickReportPath_data();
    void quickReportPath();
    void catalogueRows();
    void generateThroughDialogs();
    void recentAndQuick();
    void unreadableTemplate();

private:
    QString m_sDir;
    QString m_sTemplate;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    ReportCommandUrls m_oUrls;
};

void QvxReportMenuTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxreportmenu";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    // Set before the window opens, so every file URL the program opens lands in m_oUrls and no PDF
    // viewer starts on the test machine.
    QDesktopServices::setUrlHandler("file", &m_oUrls, "slOpen");
    const QString sFailure = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // A two-page template with the card's serial number and a fixed text.
    QVX_ReportTemplateData oTemplate;
    // Both pages are inserted first, because the texts below name their page by its index, 0 or 1.
    oTemplate.vInsertPage(0);
    oTemplate.vInsertPage(1);
    // "Info.Card#0.SN" is a field that the report fills in: generateThroughDialogs looks for
    // "Serial 100000 checked" in the finished PDF.
    oTemplate.vAddText(0, QPointF(10, 10), QSizeF(150, 20), 0, "<p>Serial Info.Card#0.SN checked</p>");
    oTemplate.vAddText(1, QPointF(10, 10), QSizeF(150, 20), 0, "<p>Second page of the run</p>");
    m_sTemplate = m_sDir + "/run.xml";
    QVX_ReportTemplateGenerator().vWriteTemplate(oTemplate, m_sTemplate);
    QVERIFY(QFile::exists(m_sTemplate));
}

void QvxReportMenuTest::cleanupTestCase()
{
    // The window goes first, while URLs are still caught. The handler must be unset before m_oUrls
    // is destroyed, since QDesktopServices does not own it.
    vCloseAppTestWindow(m_poWindow);
    QDesktopServices::unsetUrlHandler("file");
}

void QvxReportMenuTest::quickReportPath_data()
{
    QTest::addColumn<QStringList>("lsExisting");
    QTest::addColumn<QString>("sLast");
    QTest::addColumn<QStringList>("lsExpected");  // one name per call, in order
    const QDateTime oNow(QDate(2025, 2, 3), QTime(14, 5, 9));
    // The stamp is year, month, day, hour, minute and second with two digits each: 2025-02-03
    // 14:05:09 becomes 250203140509.
    QTest::newRow("existing name") << QStringList{"a.pdf"} << "a.pdf" << QStringList{"a_250203140509.pdf"};
    // The test creates no file between the two calls, yet the second must give "_1": a stamped
    // name counts as taken once it has been returned.
    QTest::newRow("same second twice") << QStringList{"a.pdf"} << "a.pdf"
                                       << QStringList{"a_250203140509.pdf", "a_250203140509_1.pdf"};
    // A free name is returned as it is and is not taken by that, so both calls give a.pdf.
    QTest::newRow("missing last path") << QStringList{} << "a.pdf" << QStringList{"a.pdf", "a.pdf"};
}

void QvxReportMenuTest::quickReportPath()
{
    QFETCH(QStringList, lsExisting);
    QFETCH(QString, sLast);
    QFETCH(QStringList, lsExpected);
    const QString sFolder = m_sDir + "/quick";
    // Each row needs a fresh folder: the second row expects a_250203140509.pdf again although the
    // first row was already given it.
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    for (const QString &sName : lsExisting) {
        QFile oFile(sFolder + "/" + sName);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
    }
    const QDateTime oNow(QDate(2025, 2, 3), QTime(14, 5, 9));
    // The order matters, as each expected name depends on the calls before it.
    for (const QString &sExpected : lsExpected)
        QCOMPARE(QVX_MainWindow::sQuickReportPath(sFolder + "/" + sLast, oNow), sFolder + "/" + sExpected);
    QCOMPARE(QVX_MainWindow::sQuickReportPath(QString(), oNow), QString());
}

void QvxReportMenuTest::catalogueRows()
{
    for (const auto &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        const QString sMember = QLatin1String(roRow.pszMember);
        if (sMember != "poActGenerateReport" && sMember != "poActGenerateQuickReport")
            continue;
        QVERIFY2(!roRow.pszPending, roRow.pszMember);
        QVERIFY2(roRow.pfnConnect, roRow.pszMember);
    }
    QVERIFY(m_poWindow->poActGenerateReport->isEnabled());
}

// File -> "Generate Report": the template and then the report name; the
// PDF has both pages and the card's serial number, the template becomes
// the newest recent one and the quick-report template.
void QvxReportMenuTest::generateThroughDialogs()
{
    const QString sPdf = m_sDir + "/chosen.pdf";
    QFile::remove(sPdf);
    // Both answerers are set up before the trigger, since the dialogs are answered while trigger()
    // runs. Both wait for a QFileDialog, so the window title tells them apart; a file is selected
    // only after title and filter have matched.
    QVX_DialogAnswerer oTemplate("QFileDialog", [this](QWidget *poDialog) {
        return poDialog->windowTitle() == "Select report template"
               && qobject_cast<QFileDialog *>(poDialog)->nameFilters().contains("Report templates (*.xml)")
               && QVX_DialogAnswerer::actSelectFile(m_sTemplate)(poDialog);
    });
    QVX_DialogAnswerer oName("QFileDialog", [sPdf](QWidget *poDialog) {
        return poDialog->windowTitle() == "Choose report name"
               && qobject_cast<QFileDialog *>(poDialog)->nameFilters().contains("Report (*.pdf)")
               && QVX_DialogAnswerer::actSelectFile(sPdf)(poDialog);
    });
    m_poWindow->poActGenerateReport->trigger();
    QVERIFY2(oTemplate.bAnswered(), qPrintable(oTemplate.sGetFailure()));
    QVERIFY2(oName.bAnswered(), qPrintable(oName.sGetFailure()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sPdf).size() > 0, 30000);
    const QString sInfo = reportcmd::sRun("/usr/bin/pdfinfo", {sPdf});
    // The word boundary keeps a count such as 20 from passing as 2.
    QVERIFY2(QRegularExpression("Pages:\\s+2\\b").match(sInfo).hasMatch(), qPrintable(sInfo));
    // The "-" sends the text to standard output, where sRun reads it.
    const QString sText = reportcmd::sRun("/usr/bin/pdftotext", {sPdf, "-"});
    QVERIFY2(sText.contains("Serial 100000 checked") && sText.contains("Second page of the run"), qPrintable(sText));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->lsGetRecentReports().value(0), m_sTemplate);
    QCOMPARE(poSettings->sGetTemplateFilePath(), m_sTemplate);
    QCOMPARE(poSettings->sGetReportFilePath(), sPdf);
    QVERIFY(m_poWindow->poActGenerateQuickReport->isEnabled());
    QVERIFY(m_poWindow->poActGenerateQuickReport->toolTip().endsWith(" [run.xml]"));
}

// The recent template's entry writes to the last report path; the quick
// report then goes beside it under a new, time-stamped name.
void QvxReportMenuTest::recentAndQuick()
{
    const QString sPdf = m_sDir + "/chosen.pdf";
    QVERIFY(QFile::exists(sPdf));
    // With the old file gone, a non-empty chosen.pdf below can only come from the recent entry. It
    // also has to exist again before the quick report, which would otherwise find the name free
    // and add no stamp.
    QFile::remove(sPdf);
    QMenu *poRecent = m_poWindow->findChild<QMenu *>("poMenuRecentReports");
    QVERIFY(poRecent && poRecent->isEnabled());
    const QList<QAction *> loEntries = poRecent->actions();
    QVERIFY(!loEntries.isEmpty());
    QVERIFY(loEntries.first()->isEnabled());
    loEntries.first()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sPdf).size() > 0, 30000);

    // The pattern leaves out chosen.pdf itself and counts only names with something after the
    // underscore.
    const QStringList lsBefore = QDir(m_sDir).entryList({"chosen_*.pdf"}, QDir::Files);
    m_poWindow->poActGenerateQuickReport->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QDir(m_sDir).entryList({"chosen_*.pdf"}, QDir::Files).size() == lsBefore.size() + 1, 30000);
    const QStringList lsAfter = QDir(m_sDir).entryList({"chosen_*.pdf"}, QDir::Files);
    // entryList sorts by name, so the last entry carries the latest stamp.
    QVERIFY2(QRegularExpression("^chosen_\\d{12}(_\\d+)?\\.pdf$").match(lsAfter.last()).hasMatch(),
             qPrintable(lsAfter.join(' ')));
    // The name can appear in the folder before the report has content, hence a second wait for its
    // size.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_sDir + "/" + lsAfter.last()).size() > 0, 30000);
    // The quick report leaves the last report path alone, so the next one is again named after
    // chosen.pdf and stamps do not pile up.
    QCOMPARE(QVX_Settings::poGetInstance()->sGetReportFilePath(), sPdf);
}

// A template that does not parse: one critical box with the parser's text,
// no report, the recent list as it was, but the quick report now uses it.
void QvxReportMenuTest::unreadableTemplate()
{
    const QString sBad = m_sDir + "/bad.xml";
    {
        QFile oFile(sBad);
        QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text element is still open when page is closed, so this is not well-formed XML.
        oFile.write("<report><page><text></page>");
    }
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QStringList lsRecent = poSettings->lsGetRecentReports();
    const QString sPdf = m_sDir + "/never.pdf";
    // A path of its own, so that a file there could only come from this attempt.
    poSettings->vSetReportFilePath(sPdf);
    QFile::remove(sPdf);
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poWindow->slFileGenerateReport(sBad);
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QStringLiteral("Error parsing report template"));
    // The fixed start has 54 characters and the fixed end 35, together 89; more than 90 means that
    // the parser's own text stands between them.
    QVERIFY2(oBox.sGetText().startsWith("Parsing the selected report template caused an error:\n")
                 && oBox.sGetText().endsWith("\nReport generation will be aborted.")
                 && oBox.sGetText().size() > 90,
             qPrintable(oBox.sGetText()));
    QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    QVERIFY(!QFile::exists(sPdf));
    QCOMPARE(poSettings->lsGetRecentReports(), lsRecent);
    QCOMPARE(poSettings->sGetTemplateFilePath(), sBad);
    QVERIFY(m_poWindow->poActGenerateQuickReport->isEnabled());
}

// The real window needs a QApplication, which this macro creates.
QTEST_MAIN(QvxReportMenuTest)
#include "qvxreportmenu_test.moc"
