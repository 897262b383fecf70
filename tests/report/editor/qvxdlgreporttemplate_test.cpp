// SPDX-License-Identifier: GPL-3.0-or-later
// The default report template: the layout the builder makes from its
// choices (paper, orientation, displays, tables), and the dialog driven
// through its widgets: the file it writes read back (by the template
// reader and by Python's xml.etree), a cancelled file name, a write that
// fails, and Cancel.
#include "displays/qvx_basedisplay.h"
#include "report/editor/qvx_dlgreporttemplate.h"
#include "report/editor/qvx_reportelementselector.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "report/generator/qvx_reportvariables.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/report/qvxreporttemplatesamples.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A display frame with a report name ("AnalogDisplay#n"), nothing drawn.
class NamedDisplay : public QVX_BaseDisplay
{
public:
    // The number n ends up in the report name the templates refer to: display 1 gives the
    // placeholder "AnalogDisplay#1.Title" that builder() looks for.
    explicit NamedDisplay(int n)
        : QVX_BaseDisplay(n, QStringLiteral("Analog Display"), nullptr, nullptr, nullptr, Qt::WindowFlags())
    {
    }
    // A null pixmap is enough, because these tests check the layout and the written file and never
    // a printed report.
    QPixmap printContent(int, int, uint) override { return QPixmap(); }
};

struct Layout
{
    int32_t lPaper;
    int32_t lOrientation;
    int lDisplays;
    bool bInfo;
    QString sPages;  // per page: "d" display at each y, "t" table, "/" next page
};

// Each page's elements as the builder placed them: "d0 d57 t114 / ...".
QString sPlaced(const QVX_ReportTemplateData& o)
{
    // An empty page contributes an empty string, so " / d0" means a blank first page, and a
    // template with one blank page gives "".
    QStringList ls;
    for (int32_t p = 0; p < o.loPages.size(); ++p) {
        QStringList lsPage;
        for (const QVX_ReportDisplayData& r : o.loPages[p].loDisplays)
            lsPage << QStringLiteral("d%1").arg(r.dY);
        // Texts count as tables by their height of exactly 50 mm. That leaves out the title text
        // under each display, so a table built with another height would vanish from the string.
        for (const QVX_ReportTextData& r : o.loPages[p].loTexts)
            if (r.dHeight == 50)
                lsPage << QStringLiteral("t%1").arg(r.dY);
        ls << lsPage.join(' ');
    }
    return ls.join(" / ");
}

}  // namespace

class QVX_DlgReportTemplateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void builder_data();
    void builder();
    void headerAndFooter();
    void dialogWritesTheTemplate();
    void cancelledNameAndFailedWrite();

private:
    // Hands out the first n displays without ownership; n must not exceed the number
    // initTestCase() made.
    QList<QVX_BaseDisplay*> lpoDisplays(int n) const;
    // Owns the displays for the whole run. The generators and dialogs get raw pointers to them, so
    // the list must outlive each of those.
    std::vector<std::unique_ptr<NamedDisplay>> m_vpoDisplays;
    // Shared by the test functions and removed with the test object, so the names used in it
    // ("letter", "expected.xml", "block") have to differ.
    QTemporaryDir m_oDir;
};

void QVX_DlgReportTemplateTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    QVX_Settings::poGetInstance();
    // The names count from 1 but the vector from 0: element 1 is display 2. Five is the most that
    // a row of builder_data() asks for.
    for (int i = 1; i <= 5; ++i)
        m_vpoDisplays.push_back(std::make_unique<NamedDisplay>(i));
}

QList<QVX_BaseDisplay*> QVX_DlgReportTemplateTest::lpoDisplays(int n) const
{
    QList<QVX_BaseDisplay*> lpo;
    for (int i = 0; i < n; ++i)
        lpo << m_vpoDisplays[size_t(i)].get();
    return lpo;
}

void QVX_DlgReportTemplateTest::builder_data()
{
    // An index into the paper formats: 0 is A4 and 11 is A7 in the rows below.
    QTest::addColumn<int>("lPaper");
    QTest::addColumn<int>("lOrientation");
    QTest::addColumn<int>("lDisplays");
    QTest::addColumn<bool>("bTables");
    // The paper's width less the two side margins of 20 mm: 210 - 40 = 170, 297 - 40 = 257 and 74
    // - 40 = 34.
    QTest::addColumn<double>("dContentWidth");
    QTest::addColumn<QString>("sPages");
    // Header and footer of 15 mm each; margins 20, 20, 20, 10.
    QTest::newRow("A4 portrait: four displays, the fifth on page 2")
        << 0 << 0 << 5 << false << 170.0 << "d0 d57 d114 d171 / d0";
    // The body is 297 - 20 - 10 - 15 - 15 = 237 mm high. Two displays fill it to 114, and tables
    // follow every 55 mm. At 169 there are 68 mm left, at 224 only 13, so the third table goes to
    // page 2.
    QTest::newRow("A4 portrait: tables follow while more than 50 mm are free")
        << 0 << 0 << 2 << true << 170.0 << "d0 d57 t114 t169 / t0";
    // Here the body is 210 - 60 = 150 mm high: after two displays 36 mm remain, less than the 57
    // mm one takes.
    QTest::newRow("A4 landscape: the third display starts a page") << 0 << 1 << 3 << false << 257.0 << "d0 d57 / d0";
    QTest::newRow("nothing ticked: one empty page") << 0 << 0 << 0 << false << 170.0 << "";
    // A7 leaves 105 - 60 = 45 mm, too little for any element even on a fresh page. Each still gets
    // a page, and the first page stays blank.
    QTest::newRow("A7: every display and table on a page of its own")
        << 11 << 0 << 2 << true << 34.0 << " / d0 / d0 / t0 / t0 / t0";
}

void QVX_DlgReportTemplateTest::builder()
{
    QFETCH(int, lPaper);
    QFETCH(int, lOrientation);
    QFETCH(int, lDisplays);
    QFETCH(bool, bTables);
    QFETCH(double, dContentWidth);
    QFETCH(QString, sPages);
    QVX_ReportTemplateGenerator o(lpoDisplays(lDisplays));
    o.lPaperSizeId = lPaper;
    o.lOrientation = lOrientation;
    o.dLeftMargin = 20;
    o.dRightMargin = 20;
    o.dTopMargin = 20;
    o.dBottomMargin = 10;
    // Emptied so that a row without tables gets none from this map, whatever the constructor put
    // there for the displays.
    o.oChannelProperties.clear();
    if (bTables) {
        // One channel with one entry in each map makes one table per map; with the information
        // list that is the three "t" entries of the expected strings.
        o.oChannelProperties = {{"AnalogCh#0", {"InputRange"}}};
        o.oCalcValues = {{"AnalogCh#0", {"Average"}}};
        o.lsInfoEntries = QStringList{"Info.Date"};
    }
    QVX_ReportTemplateData oTemplate;
    o.vBuildDefaultTemplate(&oTemplate);
    QCOMPARE(sPlaced(oTemplate), sPages);
    QVERIFY(oTemplate.bMirror);
    for (const QVX_ReportPageData& r : oTemplate.loPages)
        for (const QVX_ReportDisplayData& d : r.loDisplays)
            QCOMPARE(d.dWidth, dContentWidth);
    if (lDisplays > 0) {
        // On A7 the first page is blank, so the first title is on page 1. Taking first() from the
        // blank page's empty list would be invalid.
        const QVX_ReportTextData& r = oTemplate.loPages[lPaper == 11 ? 1 : 0].loTexts.first();
        QCOMPARE(r.sText, QString("<p style=\"font-style:italic\">AnalogDisplay#1.Title</p>"));
        // The title sits within the 57 mm its display takes, 51 mm below the display's top.
        QCOMPARE(r.dY, 51.0);
    }
}

void QVX_DlgReportTemplateTest::headerAndFooter()
{
    QVX_ReportTemplateGenerator o;
    // Without displays only the width matters here: 210 - 20 - 20 = 170 mm, which the footer's
    // line and text are measured against.
    o.dLeftMargin = o.dRightMargin = 20;
    o.lsInfoEntries = QStringList{"Info.Date", "Info.Time"};
    QVX_ReportTemplateData oTemplate;
    o.vBuildDefaultTemplate(&oTemplate);
    QCOMPARE(oTemplate.oHeader.dHeight, 15.0);
    QVERIFY(oTemplate.oHeader.bMirror && oTemplate.oFooter.bMirror);
    QCOMPARE(oTemplate.oHeader.loTexts.first().dX, 0.0);
    QCOMPARE(oTemplate.oFooter.loLines.size(), 1);
    // Coordinates are relative to the footer, not the paper: the line starts at 0 although the
    // left margin is 20, and runs the full 170 mm.
    QCOMPARE(oTemplate.getLineEndPoints(QVX_ReportTemplateData::kFooter, 0), QLineF(0, 5, 170, 5));
    QCOMPARE(oTemplate.oFooter.loLines.first().oPen.width(), 5);
    // The footer's text begins 20 mm before the right end of the 170 mm, and at 10 mm it lies
    // below the line.
    QCOMPARE(oTemplate.oFooter.loTexts.first().dX, 150.0);
    QCOMPARE(oTemplate.oFooter.loTexts.first().dY, 10.0);
    // Only the information list: one table of 50 mm at the top.
    QCOMPARE(oTemplate.loPages.size(), 1);
    QCOMPARE(oTemplate.loPages[0].loTexts.size(), 1);
    // Both entries share one table, so the number of texts on the page stays 1 however many
    // entries the list has.
    QCOMPARE(oTemplate.loPages[0].loTexts[0].sText, sCreateInfoTableHtml(o.lsInfoEntries));
    // Empty lines: neither header nor footer.
    o.sHeaderText.clear();
    o.sFooterText.clear();
    // A fresh template, so that no header, footer or line of the first build can be mistaken for a
    // result of the second.
    QVX_ReportTemplateData oBare;
    o.vBuildDefaultTemplate(&oBare);
    QCOMPARE(oBare.oHeader.dHeight, 0.0);
    QCOMPARE(oBare.oFooter.dHeight, 0.0);
    QVERIFY(oBare.oFooter.loLines.isEmpty());
}

void QVX_DlgReportTemplateTest::dialogWritesTheTemplate()
{
    const QString sPath = m_oDir.filePath("letter");  // no extension added
    // Two displays are offered but only the second gets ticked, which shows that the dialog passes
    // on the choice and not the whole list.
    QVX_DlgReportTemplate oDialog(lpoDisplays(2), nullptr, nullptr);
    oDialog.show();
    QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxFormat")->count(), 29);
    QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxFormat")->currentText(), QString("A4"));
    QVX_DialogAnswerer::bSetField(&oDialog, "poComboBoxFormat", "Letter");
    oDialog.findChild<QComboBox*>("poComboBoxOrientation")->setCurrentIndex(1);
    for (const char* psz : {"poDoubleSpinBoxLeft", "poDoubleSpinBoxRight", "poDoubleSpinBoxTop", "poDoubleSpinBoxBottom"})
        oDialog.findChild<QDoubleSpinBox*>(psz)->setValue(15);
    // Characters with a meaning in HTML: typed as plain text they must come out escaped, as the
    // expected header further down spells out.
    oDialog.findChild<QLineEdit*>("poLineEditHeader")->setText("R&D <draft>");
    auto* poSelector = oDialog.findChild<QVX_ReportElementSelector*>("poElementSelector");
    poSelector->findChild<QTreeWidget*>("poTreeWidgetDisplays")->topLevelItem(1)->setCheckState(0, Qt::Checked);
    poSelector->findChild<QTreeWidget*>("poTreeWidgetInfo")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    {
        // The answerer has to exist before the click, since the file dialog opens and is answered
        // while click() is still running.
        QVX_DialogAnswerer oFile("QFileDialog", QVX_DialogAnswerer::actSelectFile(sPath));
        oDialog.findChild<QDialogButtonBox*>("poButtonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY2(oFile.bAnswered(), qPrintable(oFile.sGetFailure()));
    }
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // value(0) yields an empty string for an empty list, so a missing entry fails the comparison
    // instead of stopping the program.
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports().value(0), sPath);

    // Read back: exactly the builder's template for these choices.
    QVX_ReportTemplateGenerator oExpected(lpoDisplays(2).mid(1, 1));
    // The index that belongs to "Letter", which the dialog was given by its name.
    oExpected.lPaperSizeId = 2;
    oExpected.lOrientation = 1;
    oExpected.dLeftMargin = oExpected.dRightMargin = oExpected.dTopMargin = oExpected.dBottomMargin = 15;
    oExpected.oChannelProperties.clear();
    oExpected.sHeaderText = "<p align=\"left\" style=\"font-weight:bold;\">R&amp;D &lt;draft&gt;</p>";
    oExpected.lsInfoEntries = QStringList{"Info.Date"};
    QVX_ReportTemplateData oBuilt;
    oExpected.vBuildDefaultTemplate(&oBuilt);
    QVX_ReportTemplateData oRead;
    QVX_ReportTemplateParser oParser;
    QVERIFY2(oParser.bReadTemplate(sPath, &oRead), qPrintable(oParser.sGetErrorText()));
    QVX_ReportTemplateData oWrittenBack;
    // The expected template takes the same way through a file as the dialog's one, so whatever
    // writing and reading change affects both sides alike.
    QVX_ReportTemplateGenerator().vWriteTemplate(oBuilt, m_oDir.filePath("expected.xml"));
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(m_oDir.filePath("expected.xml"), &oWrittenBack));
    QCOMPARE(sTemplateDifference(oRead, oWrittenBack), QString());
    // And by an outside reader.
    QVX_Oracle oOracle("report_default_template");
    QVERIFY2(oOracle.bRun("report_default_template.py", {sPath, "letter", "landscape", "AnalogDisplay#2", "AnalogCh#0"}),
             qPrintable(oOracle.sGetReport()));
}

void QVX_DlgReportTemplateTest::cancelledNameAndFailedWrite()
{
    // Compared with a copy and not with an empty list, because an earlier test function may
    // already have added its file.
    const QStringList lsRecent = QVX_Settings::poGetInstance()->lsGetRecentReports();
    QVX_DlgReportTemplate oDialog(lpoDisplays(1), nullptr, nullptr);
    oDialog.show();
    QPushButton* poOk = oDialog.findChild<QDialogButtonBox*>("poButtonBox")->button(QDialogButtonBox::Ok);
    oDialog.findChild<QLineEdit*>("poLineEditFooter")->setText("kept");
    {
        // Only the file dialog is rejected; the template dialog behind it must stay open with its
        // input, ready for the next try.
        QVX_DialogAnswerer oFile("QFileDialog", QVX_DialogAnswerer::actReject());
        poOk->click();
        QVERIFY2(oFile.bAnswered(), qPrintable(oFile.sGetFailure()));
    }
    QVERIFY(oDialog.isVisible());
    QCOMPARE(oDialog.findChild<QLineEdit*>("poLineEditFooter")->text(), QString("kept"));
    // Below a regular file nothing can be written: the writer says so, the
    // dialog stays and the recent list is as it was.
    QFile oBlock(m_oDir.filePath("block"));
    // Opening for writing creates the file. Its name then serves as the directory part of
    // "block/t.xml", a path under which no file can be made.
    QVERIFY(oBlock.open(QIODevice::WriteOnly));
    oBlock.close();
    {
        QVX_DialogAnswerer oFile("QFileDialog", QVX_DialogAnswerer::actSelectFile(m_oDir.filePath("block/t.xml")));
        // Both answerers are needed at once: the file dialog and then the error message come up
        // within the one click below.
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poOk->click();
        QVERIFY2(oFile.bAnswered(), qPrintable(oFile.sGetFailure()));
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    }
    QVERIFY(oDialog.isVisible());
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports(), lsRecent);
    // Cancel writes nothing.
    oDialog.findChild<QDialogButtonBox*>("poButtonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(oDialog.result(), int(QDialog::Rejected));
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports(), lsRecent);
}

QTEST_MAIN(QVX_DlgReportTemplateTest)
#include "qvxdlgreporttemplate_test.moc"
