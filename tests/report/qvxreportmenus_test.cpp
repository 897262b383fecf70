// SPDX-License-Identifier: GPL-3.0-or-later
// The report commands of the File menu in the real window on the demo
// digitizer, with its analog display and a second one, and the program's own unnamed
// project: "Generate Report Template" writes a template into the project
// (read back by the template reader and by Python's xml.etree) and opens
// the editor on it when "OpenGeneratedTemplate" is on; "Generate Report"
// turns that template into a PDF with the live values of input 0 (checked
// with poppler's tools); "Recent Report Templates" and "Generate Quick
// Report" repeat it; an unreadable template is reported; an empty mandatory
// project property is asked for first. The functions run
// in this order in one window; the opened files are caught by a handler of
// "file" URLs.
#include "displays/qvx_basedisplay.h"
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "report/editor/qvx_reportelementselector.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/report/qvxreporttemplatesamples.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QVX_DevAIChannel* poInput(int i)
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(static_cast<uint32_t>(i)) : nullptr;
}

QString sScratch(const QString& sName)
{
    const QString sFolder = QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxreportmenus");
    QDir().mkpath(sFolder);
    return sFolder + QLatin1Char('/') + sName;
}

// The entry of a tree whose text in column 0 is sText, below poParent (or
// at the top when null); null when there is none.
QTreeWidgetItem* poChild(QTreeWidget* poTree, QTreeWidgetItem* poParent, const QString& sText)
{
    const int n = poParent ? poParent->childCount() : poTree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* po = poParent ? poParent->child(i) : poTree->topLevelItem(i);
        if (po->text(0) == sText || po->data(0, QVX_ReportElementSelector::kRoleMacro).toString() == sText)
            return po;
    }
    return nullptr;
}

// Clicks the push button named sName of the dialog.
bool bPress(QWidget* poDialog, const char* pszName)
{
    auto* poButton = poDialog->findChild<QPushButton*>(QLatin1String(pszName));
    if (!poButton || !poButton->isEnabled())
        return false;
    QTimer::singleShot(0, poButton, &QPushButton::click);
    return true;
}

}  // namespace

// Catches the desktop's opening of files.
class QVX_ReportUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> loUrls;

public Q_SLOTS:
    void slOpen(const QUrl& oUrl) { loUrls.append(oUrl); }
};

class QVX_ReportMenusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void defaultTemplateOpensTheEditor();
    void defaultTemplateWithoutEditor();
    void generateReport();
    void recentAndQuickReport();
    void unreadableTemplate();
    void projectInfosAskedFirst();

private:
    // Fills the default-template dialog with the choices of these rows and
    // stores its template into the project as sName; false with the reason
    // in *psWhy when a widget is missing.
    static bool bFillAndAccept(QWidget* poDialog, QString* psWhy);
    // File -> "Generate Report Template" answered by bFillAndAccept, the
    // project's file name sName; the editor, when it comes, is closed and
    // its window title returned in *psEditor.
    void vRunDefaultTemplate(const QString& sName, QString* psEditor);
    QString sTemplatePath(const QString& sName) const;

    QVX_MainWindow* m_poWindow = nullptr;
    QVX_ReportUrlCatcher m_oUrls;
    QString m_sPdf;
};

QString QVX_ReportMenusTest::sTemplatePath(const QString& sName) const
{
    return m_poWindow->poGetProject()->oGetData().sGetFolder() + QStringLiteral("templates/") + sName;
}

void QVX_ReportMenusTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow && poInput(0));
    QVERIFY(m_poWindow->poGetProject() && m_poWindow->poGetProject()->bIsOpen());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_oUrls, "slOpen");
    // The program starts with analog display 1; the user opens a second.
    QList<QVX_BaseDisplay*> lpo;
    m_poWindow->slGetDisplayList(&lpo, 63);
    QCOMPARE(lpo.size(), 1);
    m_poWindow->poActNewAnalogDisplay->trigger();
    m_poWindow->slGetDisplayList(&lpo, 63);
    QCOMPARE(lpo.size(), 2);
    QCOMPARE(lpo.at(1)->sGetReportName(), QStringLiteral("AnalogDisplay#1"));
    m_sPdf = sScratch(QStringLiteral("lab.pdf"));
    QFile::remove(m_sPdf);
}

void QVX_ReportMenusTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

bool QVX_ReportMenusTest::bFillAndAccept(QWidget* poDialog, QString* psWhy)
{
    auto* poFormat = poDialog->findChild<QComboBox*>("poComboBoxFormat");
    auto* poOrientation = poDialog->findChild<QComboBox*>("poComboBoxOrientation");
    auto* poSelector = poDialog->findChild<QVX_ReportElementSelector*>("poElementSelector");
    if (!poFormat || !poOrientation || !poSelector) {
        *psWhy = QStringLiteral("the paper entries or the selector are missing");
        return false;
    }
    poFormat->setCurrentIndex(poFormat->findText(QStringLiteral("Letter")));
    poOrientation->setCurrentIndex(1);
    for (const char* psz : {"poDoubleSpinBoxLeft", "poDoubleSpinBoxRight", "poDoubleSpinBoxTop", "poDoubleSpinBoxBottom"})
        if (auto* po = poDialog->findChild<QDoubleSpinBox*>(psz))
            po->setValue(15);
    auto* poDisplays = poSelector->findChild<QTreeWidget*>("poTreeWidgetDisplays");
    auto* poChannels = poSelector->findChild<QTreeWidget*>("poTreeWidgetChannelSettings");
    auto* poInfo = poSelector->findChild<QTreeWidget*>("poTreeWidgetInfo");
    if (!poDisplays || poDisplays->topLevelItemCount() != 2 || !poChannels || !poInfo) {
        *psWhy = QStringLiteral("the selector does not list the two displays");
        return false;
    }
    poDisplays->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* poChannel = nullptr;
    for (int i = 0; i < poChannels->topLevelItemCount() && !poChannel; ++i)
        poChannel = poChild(poChannels, poChannels->topLevelItem(i), QStringLiteral("AnalogCh#0"));
    QTreeWidgetItem* poRange = poChannel ? poChild(poChannels, poChannel, QStringLiteral("InputRange")) : nullptr;
    // The demo digitizer's inputs have no filter; termination is the
    // setting its inputs offer beside the range.
    QTreeWidgetItem* poTerm = poChannel ? poChild(poChannels, poChannel, QStringLiteral("Termination")) : nullptr;
    QTreeWidgetItem* poDate = poChild(poInfo, nullptr, QStringLiteral("Info.Date"));
    if (!poRange || !poTerm || !poDate) {
        *psWhy = QStringLiteral("the selector lacks AnalogCh#0's InputRange or Termination, or Info.Date");
        return false;
    }
    poRange->setCheckState(0, Qt::Checked);
    poTerm->setCheckState(0, Qt::Checked);
    poDate->setCheckState(0, Qt::Checked);
    auto* poBox = poDialog->findChild<QDialogButtonBox*>("poButtonBox");
    if (!poBox || !poBox->button(QDialogButtonBox::Ok)) {
        *psWhy = QStringLiteral("no Ok button");
        return false;
    }
    QTimer::singleShot(0, poBox->button(QDialogButtonBox::Ok), &QPushButton::click);
    return true;
}

void QVX_ReportMenusTest::vRunDefaultTemplate(const QString& sName, QString* psEditor)
{
    QVERIFY(m_poWindow->poActGenerateReportDefaultTemplate->isEnabled());
    QVERIFY(!m_poWindow->bIsPendingAction(m_poWindow->poActGenerateReportDefaultTemplate));
    QString sWhy;
    QVX_DialogAnswerer oDialog("QVX_DlgReportTemplate", [&sWhy](QWidget* po) { return bFillAndAccept(po, &sWhy); });
    // The open project keeps its templates: its own file dialog names it.
    QVX_DialogAnswerer oName("QVX_DlgProjectAddFile", [sName](QWidget* po) {
        return QVX_DialogAnswerer::bSetField(po, "poLineEditFileName", sName) && bPress(po, "poButtonOk");
    });
    QVX_DialogAnswerer oEditor("QVX_DlgReportEditor", [psEditor](QWidget* po) {
        *psEditor = po->windowTitle();
        return QVX_DialogAnswerer::actReject()(po);
    });
    m_poWindow->poActGenerateReportDefaultTemplate->trigger();
    QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure() + sWhy));
    QVERIFY2(oName.bAnswered(), qPrintable(oName.sGetFailure()));
    if (!oEditor.bAnswered())
        psEditor->clear();
}

// Accepted with "OpenGeneratedTemplate" on: the template is written where
// the project keeps templates, exactly as the builder makes it for those
// choices, is the newest recent template, and the editor opens on it.
void QVX_ReportMenusTest::defaultTemplateOpensTheEditor()
{
    QVX_Settings::poGetInstance()->m_bOpenGeneratedTemplate = true;
    const QString sPath = sTemplatePath(QStringLiteral("lab.xml"));
    QFile::remove(sPath);
    QString sEditor;
    vRunDefaultTemplate(QStringLiteral("lab"), &sEditor);
    QVERIFY(QFileInfo::exists(sPath));
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports().value(0), sPath);
    QCOMPARE(sEditor, QStringLiteral("Report Template Editor [lab.xml]"));
    QVERIFY(m_poWindow->poMenuRecentReports->isEnabled());
    QCOMPARE(m_poWindow->poMenuRecentReports->actions().value(0)->text().contains(QStringLiteral("lab.xml")), true);

    // The builder's template for those choices, through the same writer.
    QList<QVX_BaseDisplay*> lpo;
    m_poWindow->slGetDisplayList(&lpo, 63);
    QVX_ReportTemplateGenerator oExpected(lpo.mid(1, 1));
    oExpected.lPaperSizeId = 2;
    oExpected.lOrientation = 1;
    oExpected.dLeftMargin = oExpected.dRightMargin = oExpected.dTopMargin = oExpected.dBottomMargin = 15;
    oExpected.oChannelProperties.clear();
    oExpected.oChannelProperties.insert(QStringLiteral("AnalogCh#0"), {QStringLiteral("InputRange"), QStringLiteral("Termination")});
    oExpected.lsInfoEntries = QStringList{QStringLiteral("Info.Date")};
    QVX_ReportTemplateData oBuilt;
    oExpected.vBuildDefaultTemplate(&oBuilt);
    const QString sExpected = sScratch(QStringLiteral("expected.xml"));
    QVERIFY(QVX_ReportTemplateGenerator().vWriteTemplate(oBuilt, sExpected));
    QVX_ReportTemplateData oRead, oExpectedRead;
    QVX_ReportTemplateParser oParser;
    QVERIFY2(oParser.bReadTemplate(sPath, &oRead), qPrintable(oParser.sGetErrorText()));
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sExpected, &oExpectedRead));
    QCOMPARE(sTemplateDifference(oRead, oExpectedRead), QString());

    QVX_Oracle oOracle(QStringLiteral("report_menu_template"));
    QVERIFY2(oOracle.bRun(QStringLiteral("report_default_template.py"),
                          {sPath, "letter", "landscape", "AnalogDisplay#1", "AnalogCh#0", "InputRange", "Termination"}),
             qPrintable(oOracle.sGetReport()));
}

// With "OpenGeneratedTemplate" off the template is written and nothing
// more opens.
void QVX_ReportMenusTest::defaultTemplateWithoutEditor()
{
    QVX_Settings::poGetInstance()->m_bOpenGeneratedTemplate = false;
    const QString sPath = sTemplatePath(QStringLiteral("quiet.xml"));
    QFile::remove(sPath);
    QString sEditor;
    vRunDefaultTemplate(QStringLiteral("quiet"), &sEditor);
    QVX_Settings::poGetInstance()->m_bOpenGeneratedTemplate = true;
    QCOMPARE(sEditor, QString());
    QVERIFY(QFileInfo::exists(sPath));
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports().value(0), sPath);
}

// File -> "Generate Report": the project's template chooser, then the
// report's name; the PDF holds the live values in place of the variables
// and is opened.
void QVX_ReportMenusTest::generateReport()
{
    QVERIFY(m_poWindow->poActGenerateReport->isEnabled());
    QVERIFY(!m_poWindow->bIsPendingAction(m_poWindow->poActGenerateReport));
    const QString sTemplate = sTemplatePath(QStringLiteral("lab.xml"));
    m_oUrls.loUrls.clear();
    const QDate oBefore = QDate::currentDate();
    {
        QVX_DialogAnswerer oChooser("QVX_DlgProjectGetFile", [sTemplate](QWidget* po) {
            auto* poList = po->findChild<QListWidget*>("poListWidgetFiles");
            for (int i = 0; poList && i < poList->count(); ++i)
                if (poList->item(i)->data(Qt::UserRole).toString() == sTemplate) {
                    poList->setCurrentRow(i);
                    return bPress(po, "poButtonOk");
                }
            return false;
        });
        // Typed without its suffix: the report still ends in ".pdf".
        QVX_DialogAnswerer oName("QFileDialog", QVX_DialogAnswerer::actSelectFile(m_sPdf.chopped(4)));
        m_poWindow->poActGenerateReport->trigger();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QVERIFY2(oName.bAnswered(), qPrintable(oName.sGetFailure()));
    }
    QCOMPARE(m_oUrls.loUrls, QList<QUrl>{QUrl::fromLocalFile(m_sPdf)});
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->sGetReportFilePath(), m_sPdf);
    QCOMPARE(poSettings->sGetTemplateFilePath(), sTemplate);
    QCOMPARE(poSettings->lsGetRecentReports().value(0), sTemplate);
    QVERIFY(m_poWindow->poActGenerateQuickReport->isEnabled());
    QVERIFY2(m_poWindow->poActGenerateQuickReport->toolTip().endsWith(QStringLiteral(" [lab.xml]")),
             qPrintable(m_poWindow->poActGenerateQuickReport->toolTip()));

    // The date of the run, short, in the program's locale.
    const QDate oAfter = QDate::currentDate();
    const QString sDate = QLocale().toString(oBefore == oAfter ? oBefore : oAfter, QLocale::ShortFormat);
    QVX_ReportTemplateData oTemplate;
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sTemplate, &oTemplate));
    QJsonArray oPages;
    for (int p = 0; p < oTemplate.loPages.size(); ++p) {
        QJsonArray oTexts;
        for (const QVX_ReportTextData& r : oTemplate.loPages[p].loTexts) {
            if (r.sText.contains(QStringLiteral("AnalogCh#0.InputRange")))
                oTexts << poInput(0)->sGetRangeText() << poInput(0)->sGetTermText();
            if (r.sText.contains(QStringLiteral("Info.Date")))
                oTexts << sDate;
        }
        oPages << oTexts;
    }
    QList<QVX_BaseDisplay*> lpo;
    m_poWindow->slGetDisplayList(&lpo, 63);
    QJsonArray oFirst = oPages.at(0).toArray();
    oFirst << lpo.at(1)->sGetTitle() << QStringLiteral("1 / %1").arg(oTemplate.loPages.size());
    oPages[0] = oFirst;
    QVX_Oracle oOracle(QStringLiteral("report_menu_pdf"));
    const QJsonObject oExpect{{"pdf", m_sPdf},
                              {"pages", oTemplate.loPages.size()},
                              {"page_size", QJsonArray{792, 612, 0.5}},
                              {"page_texts", oPages},
                              {"absent", QJsonArray{"AnalogCh#", "Info.", "Display#"}},
                              {"fonts_embedded", true}};
    QFile oFile(QDir(oOracle.sGetFolder()).filePath(QStringLiteral("expect.json")));
    QVERIFY(oFile.open(QIODevice::WriteOnly) && oFile.write(QJsonDocument(oExpect).toJson()) > 0);
    oFile.close();
    QVERIFY2(oOracle.bRun(QStringLiteral("report_pdf.py")), qPrintable(oOracle.sGetReport()));
}

// The newest recent template writes the last report again; the quick
// report keeps that file and writes one with the time in its name.
void QVX_ReportMenusTest::recentAndQuickReport()
{
    QVERIFY(QFile::resize(m_sPdf, 0));
    m_oUrls.loUrls.clear();
    QAction* poRecent = m_poWindow->poMenuRecentReports->actions().value(0);
    QVERIFY(poRecent);
    poRecent->trigger();
    QCOMPARE(m_oUrls.loUrls, QList<QUrl>{QUrl::fromLocalFile(m_sPdf)});
    QVERIFY(QFileInfo(m_sPdf).size() > 0);

    m_oUrls.loUrls.clear();
    const QByteArray abFirst = [&] {
        QFile o(m_sPdf);
        return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray();
    }();
    m_poWindow->poActGenerateQuickReport->trigger();
    QCOMPARE(m_oUrls.loUrls.size(), 1);
    const QString sQuick = m_oUrls.loUrls.at(0).toLocalFile();
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                    QRegularExpression::escape(m_sPdf.chopped(4)) + QStringLiteral("_\\d{12}\\.pdf")))
                 .match(sQuick)
                 .hasMatch(),
             qPrintable(sQuick));
    QVERIFY(QFileInfo(sQuick).size() > 0);
    QFile oKept(m_sPdf);
    QVERIFY(oKept.open(QIODevice::ReadOnly));
    QCOMPARE(oKept.readAll(), abFirst);
    QCOMPARE(QVX_Settings::poGetInstance()->sGetReportFilePath(), m_sPdf);
}

// A template that cannot be read is reported with the reader's text; no
// report is made, the recent list stays, and it is still the quick
// report's template.
void QVX_ReportMenusTest::unreadableTemplate()
{
    const QString sBroken = sTemplatePath(QStringLiteral("broken.xml"));
    QFile oFile(sBroken);
    QVERIFY(oFile.open(QIODevice::WriteOnly) && oFile.write("<report><page><text>") > 0);
    oFile.close();
    const QStringList lsRecent = QVX_Settings::poGetInstance()->lsGetRecentReports();
    m_oUrls.loUrls.clear();
    const QString sPdf = sScratch(QStringLiteral("never.pdf"));
    QFile::remove(sPdf);
    {
        QVX_DialogAnswerer oChooser("QVX_DlgProjectGetFile", [sBroken](QWidget* po) {
            auto* poList = po->findChild<QListWidget*>("poListWidgetFiles");
            for (int i = 0; poList && i < poList->count(); ++i)
                if (poList->item(i)->data(Qt::UserRole).toString() == sBroken) {
                    poList->setCurrentRow(i);
                    return bPress(po, "poButtonOk");
                }
            return false;
        });
        QVX_DialogAnswerer oName("QFileDialog", QVX_DialogAnswerer::actSelectFile(sPdf));
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        m_poWindow->poActGenerateReport->trigger();
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Error parsing report template"));
        QVERIFY2(oBox.sGetText().startsWith(QStringLiteral("Parsing the selected report template caused an error:\n")) &&
                     oBox.sGetText().endsWith(QStringLiteral("\nReport generation will be aborted.")) &&
                     oBox.sGetText().count(QLatin1Char('\n')) >= 2,
                 qPrintable(oBox.sGetText()));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    }
    QVERIFY(m_oUrls.loUrls.isEmpty());
    QVERIFY(!QFileInfo::exists(sPdf));
    QCOMPARE(QVX_Settings::poGetInstance()->sGetReportFilePath(), sPdf);
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports(), lsRecent);
    QCOMPARE(QVX_Settings::poGetInstance()->sGetTemplateFilePath(), sBroken);
    QVERIFY(m_poWindow->poActGenerateQuickReport->isEnabled());
}

// A mandatory project property left empty is asked for before the report:
// Cancel makes none, a value typed in makes it and stays in the form.
void QVX_ReportMenusTest::projectInfosAskedFirst()
{
    ProjectData& oData = m_poWindow->poGetProject()->oGetData();
    ProjectInfoField oField;
    oField.vSetLabelText(QStringLiteral("Operator"));
    oField.bMandatory = true;
    oData.oProjectInfoFields.append(oField);
    // As the project settings dialog leaves it: the page shows the form.
    m_poWindow->slUpdateProjectInfos();
    const QString sTemplate = sTemplatePath(QStringLiteral("lab.xml"));
    QAction* poRecent = m_poWindow->poMenuRecentReports->actions().value(0);
    QVERIFY(poRecent && poRecent->toolTip() == sTemplate);
    m_oUrls.loUrls.clear();
    {
        QVX_DialogAnswerer oCancel("QVX_DlgProjectInfoQueryDialog", QVX_DialogAnswerer::actClickText("Cancel"));
        poRecent->trigger();
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    }
    QVERIFY(m_oUrls.loUrls.isEmpty());
    {
        QVX_DialogAnswerer oOk("QVX_DlgProjectInfoQueryDialog",
                               QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("Operator", "Eve"),
                                                           QVX_DialogAnswerer::actClickText("Ok")}));
        poRecent->trigger();
        QVERIFY2(oOk.bAnswered(), qPrintable(oOk.sGetFailure()));
    }
    // The last report name, which the unreadable template's run set.
    QCOMPARE(m_oUrls.loUrls, QList<QUrl>{QUrl::fromLocalFile(QVX_Settings::poGetInstance()->sGetReportFilePath())});
    QCOMPARE(oData.oProjectInfoFields.last().sValue, QStringLiteral("Eve"));
    QVERIFY(m_poWindow->poDlgProjectInfos->bProjectInfosValid());
}

int main(int argc, char* argv[])
{
    QVX_ReportMenusTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxreportmenus");
    oRow.sPass = QStringLiteral("the File menu's report commands make templates and PDF reports in the real window");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxreportmenus_test.moc"
