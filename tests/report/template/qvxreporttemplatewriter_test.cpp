// SPDX-License-Identifier: GPL-3.0-or-later
// Report template files as the writer stores them, read back by Python's
// own XML parser and by xmllint (tests/oracles/report_template.py): the
// text forms of numbers, points, sizes, papers and pens under a German
// locale, a new template byte by byte, one of each element in every kind
// of area, texts' HTML as markup (broken HTML included), failures that
// leave the old file alone, and the channel list the generator takes from
// the cards in use in the started program.
#include "report/template/qvx_papersizes.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"

#include "displays/qvx_basedisplay.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/report/qvxreporttemplatesamples.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPen>
#include <QSettings>
#include <QtTest>

#include <clocale>
#include <functional>
#include <initializer_list>
#include <memory>

#include <signal.h>
#include <sys/resource.h>

using TextForm = std::function<QString()>;
Q_DECLARE_METATYPE(TextForm)

namespace {

using Gen = QVX_ReportTemplateGenerator;

// A value row of the oracle: the element's path, what to read, the value.
QJsonArray oValue(const QString& sPath, const QString& sWhat, const QString& sValue = QString())
{
    return QJsonArray{sPath, sWhat, sValue};
}

QJsonArray oValues(std::initializer_list<QJsonArray> loRows)
{
    QJsonArray ao;
    for (const QJsonArray& ro : loRows)
        ao.append(ro);
    return ao;
}

// Files below folder/case, checked by the oracle in one run.
class TemplateCheck
{
public:
    explicit TemplateCheck(const QString& sCase) : m_oOracle(sCase) {}

    QString sPath(const QString& sName) const { return m_oOracle.sGetFolder() + '/' + sName; }
    // bTexts: lsTexts are the expected children of every text element.
    void vAdd(const QString& sFile, const QJsonArray& aoValues, const QStringList& lsTexts = QStringList(),
              bool bTexts = false)
    {
        QJsonObject o{{"path", sFile}, {"values", aoValues}};
        if (bTexts)
            o.insert("texts", QJsonArray::fromStringList(lsTexts));
        m_aoFiles.append(o);
    }
    bool bRun()
    {
        QFile oFile(sPath("expect.json"));
        if (!oFile.open(QIODevice::WriteOnly) ||
            oFile.write(QJsonDocument(QJsonObject{{"files", m_aoFiles}}).toJson()) < 0) {
            m_sReport = "expect.json could not be written";
            return false;
        }
        oFile.close();
        const bool bOk = m_oOracle.bRun(QStringLiteral("report_template.py"));
        m_sReport = m_oOracle.sGetReport();
        return bOk;
    }
    const QString& sReport() const { return m_sReport; }

private:
    QVX_Oracle m_oOracle;
    QJsonArray m_aoFiles;
    QString m_sReport;
};

QByteArray oReadFile(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

// While it lives, no file of the process may grow beyond the limit: a write
// beyond it fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t qwBytes)
    {
        struct sigaction stIgnore {};
        stIgnore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &stIgnore, &m_stOldAction);
        getrlimit(RLIMIT_FSIZE, &m_stSaved);
        struct rlimit stLimit = m_stSaved;
        stLimit.rlim_cur = qwBytes;
        setrlimit(RLIMIT_FSIZE, &stLimit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_stSaved);
        sigaction(SIGXFSZ, &m_stOldAction, nullptr);
    }

private:
    struct sigaction m_stOldAction {};
    struct rlimit m_stSaved {};
};

}  // namespace

class QVX_ReportTemplateWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textForms_data();
    void textForms();
    void newTemplateExactly();
    void everyElementInEveryArea();
    void htmlAsMarkup();
    void failuresKeepTheOldFile();
    void channelsOfTheCardsInUse();

private:
    QString m_sDir;
};

void QVX_ReportTemplateWriterTest::initTestCase()
{
    // Numbers in the file never take the user's decimal comma.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        qInfo("de_DE.UTF-8 is not installed: the German locale is set in Qt only");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxreporttemplatewriter";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
}

void QVX_ReportTemplateWriterTest::textForms_data()
{
    QTest::addColumn<TextForm>("fnForm");
    QTest::addColumn<QString>("sText");
    QTest::newRow("paper Comm10E") << TextForm([] { return Gen::sPaperSizeToText(25); }) << "comm10e";
    QTest::newRow("paper B10") << TextForm([] { return Gen::sPaperSizeToText(16); }) << "b10";
    QTest::newRow("paper Letter") << TextForm([] { return Gen::sPaperSizeToText(2); }) << "letter";
    QTest::newRow("paper custom id") << TextForm([] { return Gen::sPaperSizeToText(30); }) << "a4";
    QTest::newRow("paper id -1") << TextForm([] { return Gen::sPaperSizeToText(-1); }) << "a4";
    QTest::newRow("size") << TextForm([] { return Gen::sSizeToText(QSizeF(100, 50.25)); }) << "100x50.25";
    QTest::newRow("point") << TextForm([] { return Gen::sPointToText(QPointF(0, 12.3456789)); }) << "0,12.3457";
    QTest::newRow("negative point") << TextForm([] { return Gen::sPointToText(QPointF(-2.5, -0.0)); }) << "-2.5,0";
    QTest::newRow("large and small") << TextForm([] { return Gen::sSizeToText(QSizeF(1e6, 1e-5)); })
                                     << "1e+06x1e-05";
    QTest::newRow("six digits") << TextForm([] { return Gen::sSizeToText(QSizeF(999999.4, 0.0001)); })
                                << "999999x0.0001";
    QTest::newRow("dash") << TextForm([] { return Gen::sPenStyleToText(QPen(Qt::DashLine)); }) << "dash";
    QTest::newRow("dot") << TextForm([] { return Gen::sPenStyleToText(QPen(Qt::DotLine)); }) << "dot";
    QTest::newRow("dash-dot") << TextForm([] { return Gen::sPenStyleToText(QPen(Qt::DashDotLine)); }) << "solid";
    QTest::newRow("no pen") << TextForm([] { return Gen::sPenStyleToText(QPen(Qt::NoPen)); }) << "solid";
}

void QVX_ReportTemplateWriterTest::textForms()
{
    QFETCH(TextForm, fnForm);
    QFETCH(QString, sText);
    QCOMPARE(fnForm(), sText);
}

// A new template as the file holds it; written again over itself it stays
// the same to the byte, and no temporary file stays beside it.
void QVX_ReportTemplateWriterTest::newTemplateExactly()
{
    TemplateCheck oCheck("report_new");
    const QString sFile = oCheck.sPath("new.xml");
    Gen oGenerator;
    QVX_ReportTemplateData oTemplate;
    QVERIFY(oGenerator.vWriteTemplate(oTemplate, sFile));
    const QByteArray oExpected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<report>\n"
                                 "    <metadata>\n"
                                 "        <title>Quvex6 Report</title>\n"
                                 "        <creator>Quvex6</creator>\n"
                                 "    </metadata>\n"
                                 "    <paper>\n"
                                 "        <size>a4</size>\n"
                                 "        <orientation>portrait</orientation>\n"
                                 "    </paper>\n"
                                 "    <margin mirror=\"false\">\n"
                                 "        <left>10</left>\n"
                                 "        <right>10</right>\n"
                                 "        <top>10</top>\n"
                                 "        <bottom>10</bottom>\n"
                                 "    </margin>\n"
                                 "    <header height=\"0\" mirror=\"false\"/>\n"
                                 "    <footer height=\"0\" mirror=\"false\"/>\n"
                                 "</report>\n";
    QCOMPARE(oReadFile(sFile), oExpected);
    QVERIFY(oGenerator.vWriteTemplate(oTemplate, sFile));
    QCOMPARE(oReadFile(sFile), oExpected);
    QCOMPARE(QDir(oCheck.sPath(QString())).entryList(QDir::Files), QStringList{"new.xml"});
    oCheck.vAdd(sFile, {}, {}, true);
    QVERIFY2(oCheck.bRun(), qPrintable(oCheck.sReport()));
}

// One of each element in the header, the footer and two pages, put in out
// of the file's order; the value rows hold what the file must say.
void QVX_ReportTemplateWriterTest::everyElementInEveryArea()
{
    TemplateCheck oCheck("report_areas");
    const QVX_ReportTemplateData o = oEveryElementTemplate();
    const QString sFile = oCheck.sPath("areas.xml");
    QVERIFY(Gen().vWriteTemplate(o, sFile));
    const QJsonArray aoValues = oValues({
        oValue("metadata/title", "#text", "Test & <Report> µ"),
        oValue("paper/size", "#text", "100.5x200"),
        oValue("paper/orientation", "#text", "landscape"),
        oValue("margin", "mirror", "true"),
        oValue("margin/left", "#text", "12.3457"),
        oValue("margin/top", "#text", "1e-05"),
        oValue("margin/bottom", "#text", "7"),
        oValue("header", "height", "12.5"),
        oValue("header", "mirror", "true"),
        oValue("header/text[1]", "!size"),
        oValue("header/image[1]", "!size"),
        oValue("header/image[1]", "#text", "/pictures/logo µ.png"),
        oValue("header/hr[1]", "width", "5"),
        oValue("header/hr[1]", "length", "170"),
        oValue("footer", "mirror", "false"),
        oValue("footer/text[1]", "size", "20x5"),
        oValue("footer/text[1]", "pos", "150,10"),
        oValue("footer/image[1]", "size", "30x10.5"),
        oValue("footer/image[1]", "border", "2"),
        oValue("footer/hr[1]", "style", "dash"),
        oValue("page[1]/display[1]", "size", "0x0"),
        oValue("page[1]/display[1]", "#text", "AnalogDisplay#1"),
        oValue("page[1]/display[1]", "palette", "0"),
        oValue("page[1]/display[1]", "cursors", "true"),
        oValue("page[1]/display[1]", "channelnames", "false"),
        oValue("page[1]/display[2]", "#text", "FFTDisplay#2"),
        oValue("page[1]/display[2]", "pos", "0,70"),
        oValue("page[1]/display[2]", "size", "170x50"),
        oValue("page[1]/display[2]", "border", "3"),
        oValue("page[1]/display[2]", "palette", "1"),
        oValue("page[1]/display[2]", "blackwhite", "true"),
        oValue("page[1]/display[2]", "cursors", "false"),
        oValue("page[1]/display[2]", "comments", "false"),
        oValue("page[1]/display[2]", "grid", "false"),
        oValue("page[1]/display[2]", "channelnames", "true"),
        oValue("page[1]/display[2]", "cursorvalues", "true"),
        oValue("page[1]/display[2]", "triggerlevels", "true"),
        oValue("page[1]/display[2]", "channelunits", "true"),
        oValue("page[1]/display[2]", "datalinewidth", "2"),
        oValue("page[1]/display[2]", "cursorlinewidth", "3"),
        oValue("page[1]/display[2]", "gridlinewidth", "4"),
        oValue("page[1]/display[2]", "commentlinewidth", "5"),
        oValue("page[1]/display[2]", "rotatecontent", "90"),
        oValue("page[1]/text[1]", "rotatecontent", "270"),
        oValue("page[1]/hr[1]", "pos", "50,50"),
        oValue("page[1]/hr[1]", "length", "0"),
        oValue("page[1]/hr[1]", "style", "dot"),
        oValue("page[1]/vr[1]", "pos", "10,20"),
        oValue("page[1]/vr[1]", "length", "70"),
        oValue("page[1]/vr[1]", "style", "solid"),
        oValue("page[2]/display[1]", "size", "3x4"),
        oValue("page[2]/text[1]", "pos", "5,5.25"),
        oValue("page[2]/image[1]", "#text", "/pictures/page2.png"),
        oValue("page[2]/vr[1]", "pos", "0,40"),
        oValue("page[2]/vr[1]", "length", "60"),
    });
    oCheck.vAdd(sFile, aoValues,
                {"<p align=\"left\">\"Head\"</p>", "<p>\"Foot\"</p>", "<p>\"Page one\"</p>", "<p>\"Page two\"</p>"},
                true);
    // The named sheets: their names, never a size.
    for (int32_t lId : {16, 31}) {
        QVX_ReportTemplateData oNamed;
        oNamed.dCustomWidth = 100;
        oNamed.dCustomHeight = 100;
        oNamed.lPaperSizeId = lId;
        const QString sNamed = oCheck.sPath(QStringLiteral("paper%1.xml").arg(lId));
        QVERIFY(Gen().vWriteTemplate(oNamed, sNamed));
        oCheck.vAdd(sNamed, oValues({oValue("paper/size", "#text", lId == 16 ? "b10" : "a4")}));
    }
    QVERIFY2(oCheck.bRun(), qPrintable(oCheck.sReport()));

    // Rewritten with the same content: the same bytes, nothing left beside.
    const QByteArray oFirst = oReadFile(sFile);
    QVERIFY(Gen().vWriteTemplate(o, sFile));
    QCOMPARE(oReadFile(sFile), oFirst);
    QCOMPARE(QDir(oCheck.sPath(QString())).entryList({"areas.xml*"}, QDir::Files | QDir::Hidden),
             QStringList{"areas.xml"});
}

// Each text's HTML goes in as elements and character data; HTML that is
// not XML is stored as text, and every file stays readable.
void QVX_ReportTemplateWriterTest::htmlAsMarkup()
{
    struct Row
    {
        const char* pszHtml;
        const char* pszStored;  // the children of "text", character data quoted
    };
    const Row aoRows[] = {
        {"<p>a<br>b</p>", "<p>\"a\"<br></br>\"b\"</p>"},
        {"<p>one\ntwo</p>", "<p>\"one two\"</p>"},
        {"<p>x\\ny</p>", "<p>\"xy\"</p>"},
        {"<p align=\"right\" style=\"font-weight:bold;\">&amp; &lt;</p>",
         "<p align=\"right\" style=\"font-weight:bold;\">\"& <\"</p>"},
        {"<p>10 \xC2\xB5s</p>", "<p>\"10 \xC2\xB5s\"</p>"},
        {"<div>\n <p>a</p> <!-- c --> </div>", "<div><p>\"a\"</p></div>"},
        {"<!DOCTYPE HTML><html><body><p>t</p></body></html>", "<html><body><p>\"t\"</p></body></html>"},
        // HTML that does not read as XML is stored whole, as text (a CDATA
        // section).
        {"<p>a<b>c</p>", "\"<p>a<b>c</p>\""},
        {"<p align=center>A&nbsp;B <img src=\"x.png\"> C</p>", "\"<p align=center>A&nbsp;B <img src=\\\"x.png\\\"> C</p>\""},
        {"<p>]]> &nbsp;</p>", "\"<p>]]> &nbsp;</p>\""},
        // A "&" or "<" that starts no reference or tag is a character.
        {"a < b", "\"a < b\""},
        {"<p>a & b</p>", "<p>\"a & b\"</p>"},
        {"R&D &amp; &#181; &#xb5;", "\"R&D & \xC2\xB5 \xC2\xB5\""},
        // A fragment: paragraphs in a row, text around them.
        {"<p>a</p><p>b</p>", "<p>\"a\"</p><p>\"b\"</p>"},
        {"x <b>y</b> z", "\"x \"<b>\"y\"</b>\" z\""},
        {"<p>open", "\"<p>open\""},
        {"<BR>x", "\"<BR>x\""},
        {"plain \xC2\xB5", "\"plain \xC2\xB5\""},
        {"", ""},
    };
    TemplateCheck oCheck("report_html");
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    QStringList lsStored;
    for (const Row& ro : aoRows) {
        o.vAddText(0, QPointF(), kNoSize, 0, QString::fromUtf8(ro.pszHtml));
        lsStored << QString::fromUtf8(ro.pszStored);
    }
    // An element after the texts keeps its place.
    o.vAddImage(0, QPointF(), kNoSize, 0, "/after.png");
    const QString sFile = oCheck.sPath("html.xml");
    QVERIFY(Gen().vWriteTemplate(o, sFile));
    oCheck.vAdd(sFile, oValues({oValue("page/image[1]", "#text", "/after.png")}), lsStored, true);
    QVERIFY2(oCheck.bRun(), qPrintable(oCheck.sReport()));
}

// A file that cannot be written shows the box over the generator's parent
// and reports false; a write that fails half-way leaves the old file as it
// was and no temporary file beside it.
void QVX_ReportTemplateWriterTest::failuresKeepTheOldFile()
{
    QWidget oParent;
    Gen oGenerator(&oParent);
    QVX_ReportTemplateData o;
    const QString sPlainFile = m_sDir + "/plain";
    QVERIFY(QFile(sPlainFile).open(QIODevice::WriteOnly));
    QWidget* poBoxParent = nullptr;
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", [&poBoxParent](QWidget* poBox) {
            poBoxParent = poBox->parentWidget();
            return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poBox);
        });
        QVERIFY(!oGenerator.vWriteTemplate(o, sPlainFile + "/t.xml"));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Could not open file"));
        QCOMPARE(oAnswer.sGetText(), QStringLiteral("Could not open report template file for writing."));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
        QCOMPARE(poBoxParent, &oParent);
    }

    const QString sOld = m_sDir + "/old/t.xml";
    QVERIFY(QDir().mkpath(m_sDir + "/old"));
    QVERIFY(oGenerator.vWriteTemplate(o, sOld));
    const QByteArray oOld = oReadFile(sOld);
    o.vInsertPage(0);
    o.vAddText(0, QPointF(), kNoSize, 0, "<p>" + QString(64 * 1024, 'x') + "</p>");
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        bool bWritten = true;
        {
            FileSizeLimit oLimit(8 * 1024);
            bWritten = oGenerator.vWriteTemplate(o, sOld);
        }
        QVERIFY(!bWritten);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Could not open file"));
    }
    QCOMPARE(oReadFile(sOld), oOld);
    QCOMPARE(QDir(m_sDir + "/old").entryList(QDir::Files | QDir::Hidden), QStringList{"t.xml"});
}

// The started program on two demo digitizers (four inputs and two): the
// generator for the default template lists every analog input of the cards
// in use, numbered across them.
void QVX_ReportTemplateWriterTest::channelsOfTheCardsInUse()
{
    const QString sHome = m_sDir + "/home";
    QVERIFY(bPrepareAppTestHome(sHome));
    vResetAppProgramSettings();
    {
        QFile oConf(sHome + "/.krvm_drv/krvm_drv.conf");
        QVERIFY(oConf.open(QIODevice::WriteOnly));
        // 0x074440 (with the sync module that carries the group) and 0x074420.
        oConf.write("[Demo Card # 01]\nType = 476224\nFeatures = 43\nDemoSyncGroup = 5\n\n"
                    "[Demo Card # 02]\nType = 476192\nFeatures = 11\nDemoSyncGroup = 5\n");
    }
    {
        QSettings oStore("Halvaro GmbH", "Quvex6");
        oStore.setValue("Default Devices/Dev0", QVX_Device::sGetTypeName(0x074440) + " SN100000");
        oStore.setValue("Default Devices/Dev1", QVX_Device::sGetTypeName(0x074420) + " SN100001");
    }
    StartFlags oFlags;
    QStringList lsStart;
    auto poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    poWindow->show();
    QVERIFY(bWaitForDelayedStartup(poWindow.get()));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->dwGetDeviceCount(), 2u);
    QList<QVX_BaseDisplay*> lpoDisplays;
    poWindow->slGetDisplayList(&lpoDisplays);

    const QStringList lsProperties{"Path", "InputRange", "Termination", "Filter", "Offset", "Type"};
    QMap<QString, QStringList> oExpected;
    for (int i = 0; i < 6; ++i)
        oExpected.insert(QStringLiteral("AnalogCh#%1").arg(i), lsProperties);
    const Gen oGenerator(lpoDisplays);
    QCOMPARE(oGenerator.oChannelProperties, oExpected);
    QCOMPARE(oGenerator.lpoDisplays, lpoDisplays);
    QVERIFY(oGenerator.oCalcValues.isEmpty() && oGenerator.lsInfoEntries.isEmpty());
    QCOMPARE(oGenerator.sHeaderText, QStringLiteral("<p align=\"left\" style=\"font-weight:bold;\">Generated by Quvex6</p>"));
    QCOMPARE(oGenerator.sFooterText,
             QStringLiteral("<p align=\"right\" style=\"font-weight:bold;\">Info.CurrentPage / Info.TotalPages</p>"));
    QVERIFY(oGenerator.bMirror);
    QCOMPARE(QVector<double>({oGenerator.dLeftMargin, oGenerator.dRightMargin, oGenerator.dTopMargin,
                              oGenerator.dBottomMargin}),
             QVector<double>({10, 10, 10, 10}));
    QCOMPARE(oGenerator.lPaperSizeId + oGenerator.lOrientation, 0);
    // The editor's generator takes no channels.
    QVERIFY(Gen().oChannelProperties.isEmpty());
    vCloseAppTestWindow(poWindow);
}

QTEST_MAIN(QVX_ReportTemplateWriterTest)
#include "qvxreporttemplatewriter_test.moc"
