// SPDX-License-Identifier: GPL-3.0-or-later
// Report text variables over the started program on the demo cards (the
// digitizer with the digital I/O card, then the generator alone, then two
// 2-channel digitizers): "Info." variables, the channel lookup (card
// inputs with their analog copies, an imported data file), channel
// variables before and after a Singleshot, the warning boxes and their
// answers (a box no row expects fails the row), HTML escaping of inserted
// values; and the sample-count text and the two information tables as
// pure functions, their HTML read back by the rich-text document.
#include "report/generator/qvx_reportvariables.h"

#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "settings/recentimportentry.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <functional>
#include <memory>

using Expect = std::function<QString()>;
// Lets the type be a column of a data table, which addColumn and QFETCH reach through the
// meta-type system. An Expect is a function, not a string, so that the expected text is read
// inside the test, once the row's names are set on the cards, and not while the table is being
// built.
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// The setup files below give these type codes in decimal: 0x074440 is the "Type = 476224" of the
// first demo card, 0x076621 is 484897 and 0x077510 is 488720. A code changed here has to be
// changed there too.
constexpr uint32_t kDigitizer = 0x074440;
constexpr uint32_t kGenerator = 0x076621;
constexpr uint32_t kDigitalIO = 0x077510;

// Fetched at the point of use instead of being kept, because two of the tests close the program
// and start it again.
QVX_Settings* poSettings()
{
    return QVX_Settings::poGetInstance();
}

// The index counts the cards of the running program, not the sections of the setup file: after
// initTestCase the card of section 3 is card 1.
QVX_Device* poCard(uint32_t dwIndex)
{
    return poSettings()->poGetDevice(dwIndex);
}

// A null result is written as "<null>", so that it never equals an empty
// one.
QString sShown(const QString& s)
{
    // QString's == takes a null string and an empty one as equal, so without this mark the null of
    // an Abort would pass for an empty text.
    return s.isNull() ? QStringLiteral("<null>") : s;
}

// Runs fnExpand while answering at most one warning box with eAnswer;
// records the box's title and text ("" without a box). NoButton expects no
// box: one that comes is answered with Ignore and reported.
QString sExpandAnswering(const std::function<QString()>& fnExpand, QMessageBox::StandardButton eAnswer,
                         QString* psBox)
{
    // Has to exist before fnExpand runs: the answer decides what the expansion returns, so the
    // call cannot end until its box is answered.
    QVX_DialogAnswerer oAnswer("QMessageBox",
                               QVX_DialogAnswerer::actClick(eAnswer == QMessageBox::NoButton ? QMessageBox::Ignore
                                                                                              : eAnswer),
                               eAnswer == QMessageBox::NoButton ? 2000 : QVX_DialogAnswerer::lDefaultBoundMs);
    // Read after the call, a box becomes title, slash and text, as in "Value not found/No value
    // found for" with the reference on the next line. Either a dialog or a recorded title counts
    // as a box.
    const QString sResult = fnExpand();
    *psBox = oAnswer.poGetDialog() || !oAnswer.sGetTitle().isEmpty()
                 ? oAnswer.sGetTitle() + QLatin1Char('/') + oAnswer.sGetText()
                 : QString();
    // The box is not judged here; the caller compares psBox with its own expectation, so an
    // unexpected box fails there.
    return sResult;
}

}  // namespace

// The slots run in the order of their declaration and share one running program, so that order
// matters. The lookups and channel variables expect inputs without data and come before the
// Singleshot; the two tests after it each replace the program with one on other cards. The count
// text and the two tables need no card.
class QVX_ReportVariablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void infoVariables_data();
    void infoVariables();
    void userName_data();
    void userName();
    void channelLookup_data();
    void channelLookup();
    void channelVariables_data();
    void channelVariables();
    // Gives the digitizer's inputs their data. Run earlier, it would break the rows of
    // channelLookup and channelVariables that expect no file channel and no length.
    void afterASingleshot();
    void generatorOutputs();
    void twoTwoChannelDigitizers();
    void sampleCountText_data();
    void sampleCountText();
    void infoTable_data();
    void infoTable();
    void channelTable_data();
    void channelTable();

private:
    // Starts the program on the cards the driver setup file oConf (none:
    // the default three) and the stored default devices name, or on the
    // card of serial number lSerial alone.
    void vStart(const QByteArray& oConf, const QStringList& lsDevices, int lSerial = 0);
    // Home directory of the test program, set once in initTestCase and used again by the later
    // calls of vStart.
    QString m_sDir;
    // Owns the running program's window. It has to be closed with vCloseAppTestWindow before
    // vStart fills it again.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    // Borrowed, not owned: the channel belongs to the program that imported it, so the pointer is
    // reset when that program is closed.
    QVX_FileChannel* m_poImported = nullptr;
};

// A QVERIFY that fails in here leaves this function but not the calling test, which goes on with
// its next line. That is why two callers check the card types again after the call.
void QVX_ReportVariablesTest::vStart(const QByteArray& oConf, const QStringList& lsDevices, int lSerial)
{
    // The home and the reset come before the writes below, so that a second or third start does
    // not mix its devices with those stored for the one before.
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    if (!oConf.isEmpty()) {
        // QFile creates no directories, so .krvm_drv must already exist in the prepared home. With
        // an empty oConf the setup file is left as the preparation made it.
        QFile oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        // Catches a short write as well as a failed one. The end of the block closes the file,
        // which flushes it before the window is created.
        QVERIFY(oFile.write(oConf) == oConf.size());
    }
    // Device i is stored under "Default Devices/Dev0", "Dev1" and so on, as type name, " SN" and
    // serial number. An empty list writes nothing, as in the start by serial number.
    QSettings oStore("Halvaro GmbH", "Quvex6");
    for (int i = 0; i < lsDevices.size(); ++i)
        oStore.setValue(QStringLiteral("Default Devices/Dev%1").arg(i), lsDevices.at(i));
    // Writes the entries out now instead of at some later turn of the event loop, since the window
    // is created next.
    oStore.sync();
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    QStringList lsStart;
    // Assigning a new window destroys the old one only after the new one is built, so a caller
    // that starts again has to close the old window first or two would exist at once.
    m_poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    // Part of the start runs after show(), from the event loop; the cards are counted once that is
    // done.
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    // A start by serial number gives one card whatever lsDevices holds; otherwise there must be as
    // many cards as names.
    QCOMPARE(poSettings()->dwGetDeviceCount(), lSerial ? 1u : static_cast<uint32_t>(lsDevices.size()));
}

void QVX_ReportVariablesTest::initTestCase()
{
    // The expected dates rely on this locale: 5 March 2024 is "05.03.24" in its short form. The
    // rate texts do not follow it and keep the decimal point, as in "2.500 MHz".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxreportvariables";
    // The demo digitizer and the digital I/O card in one sync group (the
    // program runs no generator beside a digitizer).
    vStart("[Demo Card # 01]\nType = 476224\nFeatures = 43\nDemoSyncGroup = 5\n\n"
           "[Demo Card # 02]\nType = 484897\nFeatures = 3\n\n"
           "[Demo Card # 03]\nType = 488720\nFeatures = 11\nDemoSyncGroup = 5\n",
           {QVX_Device::sGetTypeName(kDigitizer) + " SN100000", QVX_Device::sGetTypeName(kDigitalIO) + " SN100002"});
    // The setup file lists three cards, but the stored devices name the first and the third. The
    // digital I/O card, SN100002, therefore becomes card 1, and the generator SN100001 is left
    // out.
    QVERIFY(poCard(0) && poCard(0)->m_dwTypeCode == kDigitizer);
    QVERIFY(poCard(1) && poCard(1)->m_dwTypeCode == kDigitalIO);
    // The project opens from the event loop, so this waits for it; infoVariables writes its fields
    // into that project.
    QTRY_VERIFY(m_poWindow->poGetProject()->bIsOpen());

    // An imported data file of one analog channel written through the
    // engine.
    const QString sPath = m_sDir + "/imported.qvxdat";
    {
        // The block ends the lives of the file and the access object before importDataFiles reads
        // the same path.
        QVX_File oFile(0, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oAccess(poSettings()->poGetEngine());
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName("Imported");
        // These values come back as text in channelVariables: 3072 samples are 3 * 1024, so "3
        // KiS", and 2.5e6 is shown as "2.500 MHz".
        oChannel.vSetLen(3072);
        oChannel.vSetSampleRate(2.5e6);
        ST_QVXE_GENSINE stSine{2, 0.0, 1000, -1000, 0};
        const uint32_t dwCode = QVXE_GEN_SINE;
        // The engine takes the generator code and its parameter by address, so both need a
        // variable of their own; there is one of each for the file's single channel.
        const void* pvParam = &stSine;
        QCOMPARE(oAccess.openFile(&oFile, 6), 0u);
        // The channel's description goes in before the data generated for it, so that length and
        // rate are known by then.
        QCOMPARE(oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile), 0u);
        QCOMPARE(QVXFile_dwGenerateData(poSettings()->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam), 0u);
        QCOMPARE(oAccess.closeFile(&oFile), 0u);
    }
    m_poWindow->importDataFiles({{sPath, 1}});
    // Found by the name written into the file. The lookup result is tested before it is used, so
    // that a failed import ends in the QVERIFY below and not in a crash.
    m_poImported = poSettings()->poGetChannelByName("Imported")
                       ? poSettings()->poGetChannelByName("Imported")->poGetFileChannel()
                       : nullptr;
    QVERIFY(m_poImported);
}

void QVX_ReportVariablesTest::cleanupTestCase()
{
    // Closes the window of whichever start came last, normally the one with two digitizers.
    vCloseAppTestWindow(m_poWindow);
}

// The expected texts depend on what infoVariables sets before it expands: card 0 named "My
// <card>", the report's and the template's times, page 1 of 3, and the project's description and
// fields. A change there has to be followed here.
void QVX_ReportVariablesTest::infoVariables_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bProject");
    QTest::addColumn<bool>("bShowErrors");
    QTest::addColumn<QMessageBox::StandardButton>("eAnswer");
    QTest::addColumn<Expect>("fnExpected");
    QTest::addColumn<QString>("sBox");
    // Wraps a fixed text in a function, so that fixed values and values read from the cards share
    // one column.
    const auto text = [](const QString& s) { return Expect([s] { return s; }); };
    const auto none = QMessageBox::NoButton;
    // Expected box of the two Foo rows. It names the reference in full, as there is no card or
    // project part that could be reported as missing instead.
    const QString sFooBox = "Value not found/No value found for\nInfo.Foo";

    // Compared with a literal, so the row has to be changed together with the program's version.
    QTest::newRow("Version") << "Info.Version" << false << true << none << text("6.5.15 build 24441") << "";
    QTest::newRow("engine, library and kernel versions")
        << "Info.EngineVersion | Info.DriverLibVersion | Info.DriverKernelVersion" << false << true << none
        << Expect([] {
               return poSettings()->sGetEngineVersion() + " | " + poSettings()->sGetDriverLibVersion() + " | " +
                      poSettings()->sGetDriverKernelVersion();
           })
        << "";
    QTest::newRow("the kernel of demo cards") << "Info.DriverKernelVersion" << false << false << none
                                              << text("Demo Card") << "";
    // The report time is 14:07:09; the short form drops the seconds.
    QTest::newRow("date and time, German short forms") << "<p>Info.Date Info.Time</p>" << false << true << none
                                                      << text("<p>05.03.24 14:07</p>") << "";
    QTest::newRow("template date and time") << "Info.TemplateModificationDate Info.TemplateModificationTime"
                                            << false << true << none << text("31.12.23 23:59") << "";
    // The page is passed counted from 0 and shown counted from 1, so 1 becomes "2"; the total of 3
    // is shown as it is.
    QTest::newRow("pages") << "Info.CurrentPage / Info.TotalPages" << false << true << none << text("2 / 3") << "";
    // The value is escaped on its way into the text: "My <card>" would otherwise be read as a tag.
    QTest::newRow("card 0: its user-given name") << "Info.Card#0" << false << true << none
                                                 << text("My &lt;card&gt;") << "";
    // Card 1 has no user-given name, and the variable then falls back to the type name and serial
    // number.
    QTest::newRow("card 1: type name and serial") << "Info.Card#1" << false << true << none
                                                  << Expect([] { return poCard(1)->sGetName(); }) << "";
    QTest::newRow("Info.Card is card 0") << "Info.Card" << false << false << none << text("My &lt;card&gt;") << "";
    QTest::newRow("serial number") << "Info.Card#0.SN" << false << true << none << text("100000") << "";
    QTest::newRow("type of card 1") << "Info.Card#1.Type" << false << true << none
                                    << text(QVX_Device::sGetTypeName(kDigitalIO)) << "";
    // Base and Kelsync are firmware parts 2 and 3, ModuleA is hardware part 0. The getters are
    // asked by number, the variable by name.
    QTest::newRow("firmware and hardware parts")
        << "Info.Card#0.FW.Base Info.Card#0.HW.ModuleA Info.Card#0.FW.Kelsync" << false << true << none
        << Expect([] {
               return QStringLiteral("%1 %2 %3")
                   .arg(poCard(0)->wGetFwVersion(2)).arg(poCard(0)->wGetHwVersion(0)).arg(poCard(0)->wGetFwVersion(3));
           })
        << "";
    // A part that is not known leaves the whole reference in the text, not just its last piece.
    QTest::newRow("firmware part Foo") << "Info.Card#0.FW.Foo" << false << false << none
                                       << text("Info.Card#0.FW.Foo") << "";
    QTest::newRow("hardware has no Clock part") << "Info.Card#0.HW.Clock" << false << false << none
                                                << text("Info.Card#0.HW.Clock") << "";
    // The box names the reference up to the piece that failed, "Info.Card#7", while the text keeps
    // it whole with ".SN".
    QTest::newRow("card 7: no card, box") << "Info.Card#7.SN" << false << true << QMessageBox::Ignore
                                          << text("Info.Card#7.SN")
                                          << "Value not found/No value found for\nInfo.Card#7";
    // The dot without a name behind it makes the reference one that has no value: it stays whole,
    // and the card's name is not put in front of the dot.
    QTest::newRow("card 0 and an empty property") << "Info.Card#0. end" << false << false << none
                                                  << text("Info.Card#0. end") << "";
    // The label "Batch No. 1" is addressed as BatchNo1, without its spaces and its dot. The dot
    // that ends the text is not part of the name and is still there after "B-17".
    QTest::newRow("project description and field")
        << "Info.Project.Description : Info.Project.BatchNo1." << true << true << none
        << text("R&amp;D &lt;7&gt; : B-17.") << "";
    // The field exists, but its value is a null string, which counts as no value. The next row's
    // value is empty and not null, and there the reference is replaced by nothing.
    QTest::newRow("project field never set") << "Info.Project.Operator" << true << false << none
                                             << text("Info.Project.Operator") << "";
    QTest::newRow("project field set empty") << "<i>Info.Project.Empty</i>" << true << false << none << text("<i></i>")
                                             << "";
    // Without a project the missing piece is "Info.Project", so that is what the box names, not
    // the description.
    QTest::newRow("no project") << "Info.Project.Description" << false << true << QMessageBox::Ignore
                                << text("Info.Project.Description")
                                << "Value not found/No value found for\nInfo.Project";
    QTest::newRow("tag after the name stays") << "<p>Info.Date</p>" << false << true << none
                                              << text("<p>05.03.24</p>") << "";
    // An underscore in front keeps the reference from being recognized, while a letter, as in the
    // next row, does not: "XInfo.Date" becomes "X05.03.24".
    QTest::newRow("underscore before Info.") << "Report_Info.Date" << false << true << none
                                             << text("Report_Info.Date") << "";
    QTest::newRow("a letter before Info.") << "XInfo.Date" << false << true << none << text("X05.03.24") << "";
    QTest::newRow("Foo silently") << "a Info.Foo b" << false << false << none << text("a Info.Foo b") << "";
    // Ignore keeps this one reference and the expansion goes on behind it: Info.CurrentPage is
    // still replaced by 2.
    QTest::newRow("Foo, Ignore") << "a Info.Foo b Info.CurrentPage" << false << true << QMessageBox::Ignore
                                 << text("a Info.Foo b 2") << sFooBox;
    // Abort gives up the whole text. The result is null and not empty, which is how a caller can
    // tell it from an empty report text.
    QTest::newRow("Foo, Abort: null") << "a Info.Foo b" << false << true << QMessageBox::Abort << text(QString())
                                      << sFooBox;
    // The field's value contains "Info.Version" itself and goes in as it is, so inserted text is
    // not searched again. The field is kept in the file's list, which is thus read for
    // Info.Project too.
    QTest::newRow("an inserted value is not expanded again") << "Info.Project.Note" << true << true << none
                                                             << text("see Info.Version") << "";
    QTest::newRow("null text") << QString() << false << true << none << text(QString()) << "";
    QTest::newRow("empty text") << QString("") << false << true << none << text("") << "";
}

void QVX_ReportVariablesTest::infoVariables()
{
    QFETCH(QString, sText);
    QFETCH(bool, bProject);
    QFETCH(bool, bShowErrors);
    QFETCH(QMessageBox::StandardButton, eAnswer);
    QFETCH(Expect, fnExpected);
    QFETCH(QString, sBox);
    QVX_Project* poProject = m_poWindow->poGetProject();
    QVERIFY(poProject->bIsOpen());
    // A reference into the open project, not a copy: the changes reach the expansion through
    // poProject. Both lists are cleared for each row, or the fields would pile up from row to row.
    ProjectData& roData = poProject->oGetData();
    roData.sDescription = "R&D <7>";
    roData.oProjectInfoFields.clear();
    roData.oFileInfoFields.clear();
    const QList<QPair<QString, QString>> loFields{
        {"Batch No. 1", "B-17"}, {"Operator", QString()}, {"Empty", ""}, {"Note", "see Info.Version"}};
    for (const auto& ro : loFields) {
        ProjectInfoField oField;
        // The fields are given labels, not variable names; "Batch No. 1" is what the rows reach as
        // BatchNo1.
        oField.vSetLabelText(ro.first);
        oField.sValue = ro.second;
        (ro.first == "Note" ? roData.oFileInfoFields : roData.oProjectInfoFields) << oField;
    }
    poCard(0)->m_sName = "My <card>";
    // Both times have seconds, so that a text that showed them would fail its row.
    const QDateTime oReport(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QDateTime oTemplate(QDate(2023, 12, 31), QTime(23, 59, 30));
    QString sShownBox;
    const QString sResult = sExpandAnswering(
        [&] {
            return sExpandInfoMacros(sText, oReport, oTemplate, 1, 3, bProject ? poProject : nullptr, bShowErrors);
        },
        eAnswer, &sShownBox);
    // Evaluated before the card's name is cleared in the next line, so that expected and actual
    // text are taken from the same state.
    const QString sExpected = fnExpected();
    // Cleared ahead of the comparisons, because a QCOMPARE that fails leaves the function at once
    // and the name would stay for the next row.
    poCard(0)->m_sName.clear();
    QCOMPARE(sShown(sResult), sShown(sExpected));
    QCOMPARE(sShownBox, sBox);
}

// The user's name from USER, else USERNAME; neither set is no value.
void QVX_ReportVariablesTest::userName_data()
{
    QTest::addColumn<QByteArray>("oUser");  // "-": not set
    QTest::addColumn<QByteArray>("oUserName");
    QTest::addColumn<bool>("bHtml");
    QTest::addColumn<QString>("sExpected");
    // The two bytes C3 BC are one letter in UTF-8; the variable must be decoded as that and not
    // byte by byte.
    QTest::newRow("USER") << QByteArray("m\xC3\xBCller") << QByteArray("other") << true << QString::fromUtf8("m\xC3\xBCller");
    QTest::newRow("USER escaped") << QByteArray("a<b&c") << QByteArray("-") << true << "a&lt;b&amp;c";
    QTest::newRow("USER as plain text") << QByteArray("a<b&c") << QByteArray("-") << false << "a<b&c";
    // An empty USER counts as not set and the search goes on to USERNAME. An empty USERNAME, two
    // rows further down, is taken as the value and gives an empty text.
    QTest::newRow("empty USER, USERNAME") << QByteArray("") << QByteArray("ops") << true << "ops";
    QTest::newRow("USERNAME only") << QByteArray("-") << QByteArray("ops") << true << "ops";
    QTest::newRow("USERNAME set empty") << QByteArray("-") << QByteArray("") << true << "";
    // With no value at all the reference stays; error boxes are off in this test.
    QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << true << "Info.Username";
}

void QVX_ReportVariablesTest::userName()
{
    QFETCH(QByteArray, oUser);
    QFETCH(QByteArray, oUserName);
    QFETCH(bool, bHtml);
    QFETCH(QString, sExpected);
    const QByteArray oSavedUser = qgetenv("USER");
    // qgetenv returns an empty array both for a variable that is empty and for one that is not
    // set, so whether it was set is kept separately.
    const bool bUserSet = qEnvironmentVariableIsSet("USER");
    const QByteArray oSavedUserName = qgetenv("USERNAME");
    const bool bUserNameSet = qEnvironmentVariableIsSet("USERNAME");
    // "-" stands for unsetting the variable, as an empty array already means setting it to
    // nothing.
    const auto vSet = [](const char* pszName, const QByteArray& o) {
        if (o == "-")
            qunsetenv(pszName);
        else
            qputenv(pszName, o);
    };
    vSet("USER", oUser);
    vSet("USERNAME", oUserName);
    // The dates are invalid and there is no project, which does not matter to Info.Username.
    const QString sResult = sExpandInfoMacros("Info.Username", QDateTime(), QDateTime(), 0, 1, nullptr, false, bHtml);
    // The environment belongs to the whole process, so it is put back before the comparison, which
    // may leave the function.
    vSet("USER", bUserSet ? oSavedUser : QByteArray("-"));
    vSet("USERNAME", bUserNameSet ? oSavedUserName : QByteArray("-"));
    QCOMPARE(sShown(sResult), sExpected);
}

// Candidates counted in the order of the channel list: the digitizer's
// four inputs without data, each followed by its analog copy (not
// counted), then the imported file channel; digital lines likewise.
void QVX_ReportVariablesTest::channelLookup_data()
{
    // 64 goes with the analog rows and 128 with the digital one; kind 1 asks for FFT results.
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lKind");
    QTest::addColumn<int>("lIndex");
    QTest::addColumn<QString>("sFound");  // the channel's name, "<null>" for none
    // An input without data keeps its number but has no file channel to return. Numbers therefore
    // do not move when data arrive later.
    QTest::newRow("input 0 without data: counted, not returned") << 64 << 0 << 0 << "<null>";
    QTest::newRow("input 3 without data") << 64 << 0 << 3 << "<null>";
    // The four inputs take 0 to 3. Were their four copies counted as well, the imported channel
    // would be number 8.
    QTest::newRow("the imported channel is number 4") << 64 << 0 << 4 << "Imported";
    QTest::newRow("beyond the last") << 64 << 0 << 5 << "<null>";
    QTest::newRow("negative") << 64 << 0 << -1 << "<null>";
    QTest::newRow("no FFT result") << 64 << 1 << 0 << "<null>";
    QTest::newRow("digital lines without data") << 128 << 0 << 0 << "<null>";
}

void QVX_ReportVariablesTest::channelLookup()
{
    QFETCH(int, lType);
    QFETCH(int, lKind);
    QFETCH(int, lIndex);
    QFETCH(QString, sFound);
    // The numbers in the rows hold only for four inputs with one copy each; both are checked
    // first, so that other demo cards fail here and not as a wrong lookup.
    QCOMPARE(poCard(0)->m_voAIChannels.size(), 4);
    int lCopies = 0;
    for (QVX_Channel* poChannel : poSettings()->oGetChannels())
        lCopies += poChannel->poToDevAIChannel() && poChannel->poToDevAIChannel()->bIsLinkedCopy();
    QCOMPARE(lCopies, 4);
    // The type and kind select which channels are counted, the index is the position among those.
    const QVX_FileChannel* po = poFindFileChannelByIndex(lType, lKind, lIndex);
    QCOMPARE(po ? po->sGetName() : QStringLiteral("<null>"), sFound);
}

// The expected texts rely on what channelVariables sets: input 0 named "<b>R&D</b>" with the
// comment "a < b", input 3 named like a reference, and card 0 named "My card".
void QVX_ReportVariablesTest::channelVariables_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bShowErrors");
    QTest::addColumn<bool>("bHtml");
    QTest::addColumn<QMessageBox::StandardButton>("eAnswer");
    QTest::addColumn<Expect>("fnExpected");
    QTest::addColumn<QString>("sBox");
    const auto text = [](const QString& s) { return Expect([s] { return s; }); };
    const auto none = QMessageBox::NoButton;
    const auto ai = [] { return poCard(0)->poGetAIChannel(0); };
    // The values are joined first and escaped together. That equals escaping them one by one, as
    // the spaces between them are not changed by escaping.
    QTest::newRow("analog input settings")
        << "AnalogCh#0.InputRange AnalogCh#0.Filter AnalogCh#0.Offset AnalogCh#0.Termination AnalogCh#0.Type "
           "AnalogCh#0.Path AnalogCh#0.Coupling"
        << true << true << none
        << Expect([ai] {
               return QStringList{ai()->sGetRangeText(), ai()->sGetFilterText(), ai()->sGetOffsetText(),
                                  ai()->sGetTermText(), ai()->sGetInputTypeText(), ai()->sGetPathText(),
                                  ai()->sGetCouplingText()}
                   .join(' ')
                   .toHtmlEscaped();
           })
        << "";
    // DigitalCh#0 is the first digital input of card 1: numbers run within one kind of channel,
    // not within a card.
    QTest::newRow("digital input threshold and termination")
        << "DigitalCh#0.Threshold DigitalCh#1.Termination" << true << false << none
        << Expect([] {
               return poCard(1)->poGetDIChannel(0)->sGetThresholdText() + ' ' +
                      poCard(1)->poGetDIChannel(1)->sGetTermText();
           })
        << "";
    QTest::newRow("digital output levels") << "DigitalOutCh#0.High DigitalOutCh#0.Low" << true << false << none
                                           << Expect([] {
                                                  return poCard(1)->poGetDOChannel(0)->sGetHighLevelText() + ' ' +
                                                         poCard(1)->poGetDOChannel(0)->sGetLowLevelText();
                                              })
                                           << "";
    // Unlike Info.Card, the channel's Card ignores the user-given "My card". The row also shows
    // that this function leaves "Info." references alone.
    QTest::newRow("card: the type name and serial, not the user's name")
        << "AnalogCh#0.Card / Info.Card#0" << true << true << none
        << Expect([] { return poCard(0)->sGetName() + " / Info.Card#0"; }) << "";
    // Only the inserted values are escaped; the <p> tags of the text itself stay tags.
    QTest::newRow("name and comment, escaped") << "<p>AnalogCh#0.Name AnalogCh#0.Comment</p>" << true << true << none
                                               << text("<p>&lt;b&gt;R&amp;D&lt;/b&gt; a &lt; b</p>") << "";
    QTest::newRow("name as plain text") << "AnalogCh#0.Name" << true << false << none << text("<b>R&D</b>") << "";
    // A comment never set counts as an empty value, so the reference disappears, in contrast to a
    // project field never set.
    QTest::newRow("a comment never set is empty") << "<i>AnalogCh#1.Comment</i>" << true << true << none << text("<i></i>")
                                                  << "";
    QTest::newRow("the imported channel by its number") << "AnalogCh#4.Name AnalogCh#4.Length AnalogCh#4.Samplerate"
                                                        << true << true << none << text("Imported 3 KiS 2.500 MHz")
                                                        << "";
    // A channel that comes from a file has no card behind it, so the reference stays. No box comes
    // although boxes are on: they report a missing channel, not a property without a value.
    QTest::newRow("a card setting of a file channel only") << "AnalogCh#4.InputRange AnalogCh#4.Card" << true << true
                                                           << none << text("AnalogCh#4.InputRange AnalogCh#4.Card")
                                                           << "";
    // The channel exists but has no file channel yet, and the length comes from there.
    // afterASingleshot expects a length for this same reference.
    QTest::newRow("no data yet: no length") << "AnalogCh#0.Length" << true << true << none
                                            << text("AnalogCh#0.Length") << "";
    QTest::newRow("no property at the end") << "x AnalogCh#0" << true << true << none << text("x AnalogCh#0") << "";
    QTest::newRow("unknown property") << "AnalogCh#0.Foo" << true << true << none << text("AnalogCh#0.Foo") << "";
    QTest::newRow("FFT channel, silently") << "FFTCh#0.Card" << false << true << none << text("FFTCh#0.Card") << "";
    // The box names the channel without the property. After Ignore the expansion goes on, so the
    // second reference is still replaced.
    QTest::newRow("a digital output beyond the cards, Ignore")
        << "DigitalOutCh#99.Type and DigitalOutCh#0.Type" << true << false << QMessageBox::Ignore
        << Expect([] { return "DigitalOutCh#99.Type and " + poCard(1)->poGetDOChannel(0)->sGetOutputTypeText(); })
        << "Channel not found/No channel found for\nDigitalOutCh#99";
    // The cards of this start have no analog output, so even number 0 is missing.
    QTest::newRow("analog output on no card, Abort") << "AnalogOutCh#0.Output" << true << true << QMessageBox::Abort
                                                     << text(QString())
                                                     << "Channel not found/No channel found for\nAnalogOutCh#0";
    // Input 3 bears the name "AnalogCh#0.Name". Were the inserted text searched again, the result
    // would be the name of input 0.
    QTest::newRow("a value holding a reference stays") << "AnalogCh#3.Name" << true << true << none
                                                       << text("AnalogCh#0.Name") << "";
    QTest::newRow("null text") << QString() << true << true << none << text(QString()) << "";
}

void QVX_ReportVariablesTest::channelVariables()
{
    QFETCH(QString, sText);
    QFETCH(bool, bShowErrors);
    QFETCH(bool, bHtml);
    QFETCH(QMessageBox::StandardButton, eAnswer);
    QFETCH(Expect, fnExpected);
    QFETCH(QString, sBox);
    QVX_DevAIChannel* poAI = poCard(0)->poGetAIChannel(0);
    // Kept so that input 0 has its own name again for the next row and the tests after it.
    const QString sOldName = poAI->sGetName();
    poAI->vSetName("<b>R&D</b>");
    poAI->vSetComment("a < b");
    poCard(0)->poGetAIChannel(3)->vSetName("AnalogCh#0.Name");
    poCard(0)->m_sName = "My card";
    QString sShownBox;
    const QString sResult =
        sExpandAnswering([&] { return sExpandChannelMacros(sText, bShowErrors, bHtml); }, eAnswer, &sShownBox);
    // Taken while the changed names are still in place, then the names go back before a comparison
    // can leave the function.
    const QString sExpected = fnExpected();
    poAI->vSetName(sOldName);
    poCard(0)->m_sName.clear();
    QCOMPARE(sShown(sResult), sShown(sExpected));
    QCOMPARE(sShownBox, sBox);
}

// One Standard Single run of 4096 samples at 1 MHz: the inputs' file
// channels give length, post-trigger and rate.
void QVX_ReportVariablesTest::afterASingleshot()
{
    QVX_Settings* po = poSettings();
    // Powers of two, so that the texts come out in whole KiS: 4096 is "4 KiS", the post-trigger of
    // 2048 is "2 KiS", and 1000000 is shown as "1.000 MHz".
    po->poGetMemSetting(0)->vSetMemSize(4096);
    po->poGetMemSetting(0)->vSetPostTrigger(2048);
    po->poGetClkSetting(0)->qwSampleRate = 1000000;
    po->poGetClkSetting(0)->bSetRateSelected = true;
    // The action is checked at once, but the setting may follow later, so the next line waits for
    // it.
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY(po->m_bTriggerEnabled);
    QVX_Control* poControl = m_poWindow->poGetControl();
    // The spy has to be connected before the start, or a signal that comes early would be missed.
    QSignalSpy oReady(poControl, &QVX_Control::sigDataReady);
    // Triggering a disabled action does nothing, and the test would then wait in vain for data; so
    // it waits first until the start is possible and the hardware is idle.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled() && !poControl->bIsHardwareBusy(), 20000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(oReady.count() > 0, 20000);
    // Data being ready does not yet mean that the run has ended. The channels are read, and the
    // program is closed by the next test, when the hardware is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), 20000);
    // Before the run the lookup found nothing for this input; now it has a file channel with the
    // recorded length.
    QVX_FileChannel* poFile = poCard(0)->poGetAIChannel(0)->poGetFileChannel();
    QVERIFY(poFile);
    QCOMPARE(poFile->qwGetLen(true), int64_t(4096));
    QCOMPARE(sExpandChannelMacros("AnalogCh#0.Length AnalogCh#0.Post AnalogCh#0.Samplerate", true),
             QStringLiteral("4 KiS 2 KiS 1.000 MHz"));
    // The card's inputs now have file channels of their own: the imported
    // channel keeps its number.
    QCOMPARE(poFindFileChannelByIndex(64, 0, 0), poFile);
    // Compares the pointers and not just the names: it must be the very channel that was imported
    // before the run.
    QCOMPARE(poFindFileChannelByIndex(64, 0, 4), m_poImported);
    QCOMPARE(sExpandChannelMacros("AnalogCh#4.Name", false), QStringLiteral("Imported"));
}

// The generator on its own: its outputs by number, of kind "AnalogOutCh".
void QVX_ReportVariablesTest::generatorOutputs()
{
    // The old program has to be gone first, since vStart builds its new window before it lets go
    // of the old one.
    vCloseAppTestWindow(m_poWindow);
    m_poImported = nullptr;
    // No setup file and no stored devices: the default cards are used, and the serial number picks
    // the generator out of them.
    vStart(QByteArray(), {}, 100001);
    QVX_Device* poGenerator = poCard(0);
    QVERIFY(poGenerator && poGenerator->m_dwTypeCode == kGenerator);
    // The test uses outputs 0 and 1, so both must exist before they are asked for their texts.
    QVERIFY(poGenerator->m_voAOChannels.size() >= 2);
    QVX_DevAOChannel* poOut = poGenerator->poGetAOChannel(1);
    // A tab ends a property name and separates the values, so values with spaces in them stay
    // apart. HTML is off, hence the getters' texts are expected without escaping.
    QCOMPARE(sExpandChannelMacros("AnalogOutCh#1.Output\tAnalogOutCh#1.Filter\tAnalogOutCh#1.Offset\t"
                                  "AnalogOutCh#1.Stoplevel\tAnalogOutCh#1.Type\tAnalogOutCh#1.OutputEnable\t"
                                  "AnalogOutCh#0.Name\tAnalogOutCh#1.Card",
                                  true, false),
             QStringList({poOut->sGetOutputRangeText(), poOut->sGetCurrentFilterText(), poOut->sGetOffsetText(),
                          poOut->sGetStopLevelText(), poOut->sGetOutputTypeText(), poOut->sGetOutputEnableText(),
                          poGenerator->poGetAOChannel(0)->sGetName(), poGenerator->sGetName()})
                 .join('\t'));
    QCOMPARE(sExpandInfoMacros("Info.Card#0.Type", QDateTime(), QDateTime(), 0, 1, nullptr, true),
             QVX_Device::sGetTypeName(kGenerator));
    // Beyond the outputs: the box (Ignore keeps the reference), or nothing
    // without error boxes.
    QString sBox;
    QCOMPARE(sExpandAnswering([] { return sExpandChannelMacros("AnalogOutCh#9.Output", true); }, QMessageBox::Ignore,
                              &sBox),
             QStringLiteral("AnalogOutCh#9.Output"));
    QCOMPARE(sBox, QStringLiteral("Channel not found/No channel found for\nAnalogOutCh#9"));
    // The same reference with boxes off gives the same text. NoButton makes a box that comes
    // anyway show up in sBox, which this call overwrites.
    QCOMPARE(sExpandAnswering([] { return sExpandChannelMacros("AnalogOutCh#9.Output", false); },
                              QMessageBox::NoButton, &sBox),
             QStringLiteral("AnalogOutCh#9.Output"));
    QCOMPARE(sBox, QString());
}

// Two digitizers of two inputs each: analog channel numbers run on across
// the cards.
void QVX_ReportVariablesTest::twoTwoChannelDigitizers()
{
    // Two starts must not overlap, so the generator's program is closed before the next one
    // begins.
    vCloseAppTestWindow(m_poWindow);
    constexpr uint32_t kTwoInputs = 0x074420;
    // The code 0x074420 is 476192 in decimal, the type in both sections. The two cards share a
    // sync group and get the serial numbers 100000 and 100001.
    vStart("[Demo Card # 01]\nType = 476192\nFeatures = 43\nDemoSyncGroup = 5\n\n"
           "[Demo Card # 02]\nType = 476192\nFeatures = 11\nDemoSyncGroup = 5\n",
           {QVX_Device::sGetTypeName(kTwoInputs) + " SN100000", QVX_Device::sGetTypeName(kTwoInputs) + " SN100001"});
    QCOMPARE(poCard(0)->m_voAIChannels.size(), 2);
    QCOMPARE(poCard(1)->m_voAIChannels.size(), 2);
    // The last input of card 0 and the first of card 1 get names of their own, so that a count
    // that started again on the second card would be noticed.
    poCard(0)->poGetAIChannel(1)->vSetName("second of card 0");
    poCard(1)->poGetAIChannel(0)->vSetName("first of card 1");
    // Card 0 takes the numbers 0 and 1, so AnalogCh#2 is input 0 of card 1, and its Card names
    // that card.
    QCOMPARE(sExpandChannelMacros("AnalogCh#1.Name\nAnalogCh#2.Name\nAnalogCh#2.Card", true),
             "second of card 0\nfirst of card 1\n" + poCard(1)->sGetName());
    QCOMPARE(sExpandInfoMacros("Info.Card#1.SN", QDateTime(), QDateTime(), 0, 1, nullptr, true),
             QStringLiteral("100001"));
}

void QVX_ReportVariablesTest::sampleCountText_data()
{
    QTest::addColumn<qint64>("llCount");
    QTest::addColumn<QString>("sText");
    // 1048576 is 1024 * 1024. The largest unit that divides the count without a remainder is
    // chosen, so it is "1 MiS" and not "1024 KiS".
    QTest::newRow("1 MiS") << qint64(1048576) << "1 MiS";
    QTest::newRow("3 KiS") << qint64(3072) << "3 KiS";
    // 1000000 / 1024 is 976.5625, so the count is written out in full and no digit is lost to
    // rounding.
    QTest::newRow("not exact") << qint64(1000000) << "1000000 S";
    QTest::newRow("below 1024") << qint64(1023) << "1023 S";
    QTest::newRow("1024") << qint64(1024) << "1 KiS";
    QTest::newRow("negative") << qint64(-2048) << "-2 KiS";
    // Zero can be divided by 1024 without a remainder, yet it gets no prefix.
    QTest::newRow("zero") << qint64(0) << "0 S";
    // The cast comes before the shift, as 1 << 60 does not fit into an int.
    QTest::newRow("1 EiS") << (qint64(1) << 60) << "1 EiS";
    // 3 * 1024 * 1024 * 1024 is 3221225472, more than an int holds, so the product starts as a
    // qint64. One sample more rules out GiS, MiS and KiS alike.
    QTest::newRow("3 GiS + 1") << qint64(3) * 1024 * 1024 * 1024 + 1 << "3221225473 S";
}

void QVX_ReportVariablesTest::sampleCountText()
{
    QFETCH(qint64, llCount);
    QFETCH(QString, sText);
    QCOMPARE(sSampleCountText(llCount, "S"), sText);
}

// The tables' HTML as text and as the rich-text document reads it: rows
// of cells, "" for an empty cell.
namespace {

// Returns one string per row with its cells joined by "|", so an empty cell shows as nothing
// between two bars. Without a table the counts are -1 and the list is empty.
QStringList lsTableCells(const QString& sHtml, int* plRows, int* plColumns)
{
    QTextDocument oDocument;
    oDocument.setHtml(sHtml);
    QTextCursor oCursor(&oDocument);
    // A table at the start of the text usually has an empty block in front of it, so the next
    // block lies in the first cell. If no table is found there, the very start is tried.
    oCursor.movePosition(QTextCursor::NextBlock);
    QTextTable* poTable = oCursor.currentTable();
    if (!poTable) {
        oCursor.movePosition(QTextCursor::Start);
        poTable = oCursor.currentTable();
    }
    *plRows = poTable ? poTable->rows() : -1;
    *plColumns = poTable ? poTable->columns() : -1;
    QStringList ls;
    for (int r = 0; poTable && r < poTable->rows(); ++r) {
        QStringList lsRow;
        for (int c = 0; c < poTable->columns(); ++c) {
            const QTextTableCell oCell = poTable->cellAt(r, c);
            QTextCursor oFirst = oCell.firstCursorPosition();
            // Moving to the cell's last position while keeping the anchor selects its whole
            // content; in an empty cell both positions are the same and the text is "".
            oFirst.setPosition(oCell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            lsRow << oFirst.selectedText();
        }
        ls << lsRow.join('|');
    }
    return ls;
}

}  // namespace

void QVX_ReportVariablesTest::infoTable_data()
{
    QTest::addColumn<QStringList>("lsVariables");
    QTest::addColumn<QString>("sHtml");
    QTest::addColumn<QStringList>("lsCells");
    // Start of the table shared by the rows; the table takes no width, unlike the one for
    // channels.
    const QString sHead = "<table border=\"1\" style=\"font-size:8.25pt\"><tbody>";
    QTest::newRow("empty") << QStringList() << sHead + "</tbody></table>" << QStringList();
    QTest::newRow("info variables") << QStringList{"Info.Date", "Info.Card#0.SN"}
                                    << sHead + "<tr><td>Date</td><td>Info.Date</td></tr>"
                                               "<tr><td>Card#0.SN</td><td>Info.Card#0.SN</td></tr></tbody></table>"
                                    << QStringList{"Date|Info.Date", "Card#0.SN|Info.Card#0.SN"};
    // The first cell is the variable without its first five characters: "Info.Date" gives "Date",
    // and "Info." itself leaves nothing. The second cell keeps the reference whole.
    QTest::newRow("five characters: empty first cell") << QStringList{"Info."}
                                                       << sHead + "<tr><td></td><td>Info.</td></tr></tbody></table>"
                                                       << QStringList{"|Info."};
    QTest::newRow("shorter than five: whole in both") << QStringList{"Info"}
                                                      << sHead + "<tr><td>Info</td><td>Info</td></tr></tbody></table>"
                                                      << QStringList{"Info|Info"};
}

void QVX_ReportVariablesTest::infoTable()
{
    QFETCH(QStringList, lsVariables);
    QFETCH(QString, sHtml);
    QFETCH(QStringList, lsCells);
    // The exact HTML is compared first. What is read back below is the expected HTML, which equals
    // the created one by then.
    QCOMPARE(sCreateInfoTableHtml(lsVariables), sHtml);
    int lRows = 0;
    int lColumns = 0;
    const QStringList lsRead = lsTableCells(sHtml, &lRows, &lColumns);
    // A table without rows has no cells to read back; for it the comparison of the HTML is the
    // whole test.
    if (lsCells.isEmpty())
        return;
    QCOMPARE(lRows, lsCells.size());
    QCOMPARE(lColumns, 2);
    QCOMPARE(lsRead, lsCells);
}

void QVX_ReportVariablesTest::channelTable_data()
{
    // A QVariantMap is already known to the meta-type system, so it needs no declaration to be a
    // column; the test turns it back into the map of string lists.
    QTest::addColumn<QVariantMap>("oChannels");
    QTest::addColumn<int>("lWidth");
    QTest::addColumn<QString>("sHtml");
    QTest::addColumn<QStringList>("lsCells");
    // Width 0 gives the table 100 % and the small font; a width above 0, as in the second row, is
    // written as a number and without the font style.
    const QString sFull = "<table border=\"1\" width=\"100%\" style=\"font-size:8.25pt\"><thead><tr><th/>";
    // The head row is there even without channels, with its one empty corner cell; so the table is
    // read as one row of one cell.
    QTest::newRow("empty map") << QVariantMap() << 0 << sFull + "</tr></thead><tbody></tbody></table>"
                               << QStringList{""};
    // Rows are properties and columns are channels. The properties are sorted, so Filter comes
    // before Path although the list has them the other way round; AnalogCh#1 has no Path and gets
    // an empty cell.
    QTest::newRow("two channels: Filter before Path, width 120")
        << QVariantMap{{"AnalogCh#0", QStringList{"Path", "Filter"}}, {"AnalogCh#1", QStringList{"Filter"}}} << 120
        << "<table border=\"1\" width=\"120\"><thead><tr><th/><th>AnalogCh#0.Name</th><th>AnalogCh#1.Name</th>"
           "</tr></thead><tbody><tr><td>Filter</td><td>AnalogCh#0.Filter</td><td>AnalogCh#1.Filter</td></tr>"
           "<tr><td>Path</td><td>AnalogCh#0.Path</td><td /></tr></tbody></table>"
        << QStringList{"|AnalogCh#0.Name|AnalogCh#1.Name", "Filter|AnalogCh#0.Filter|AnalogCh#1.Filter",
                       "Path|AnalogCh#0.Path|"};
    // Sorted by character code: "AnalogCh#10" comes before "AnalogCh#2" because "1" is less than
    // "2", and "Type" before "offset" because capitals come first. Type is listed twice for
    // channel 2 and still gives one row.
    QTest::newRow("duplicates merged, ordinal key order, full width")
        << QVariantMap{{"AnalogCh#2", QStringList{"Type", "Type", "offset"}}, {"AnalogCh#10", QStringList{"Type"}}}
        << 0
        << sFull + "<th>AnalogCh#10.Name</th><th>AnalogCh#2.Name</th></tr></thead><tbody>"
                   "<tr><td>Type</td><td>AnalogCh#10.Type</td><td>AnalogCh#2.Type</td></tr>"
                   "<tr><td>offset</td><td /><td>AnalogCh#2.offset</td></tr></tbody></table>"
        << QStringList{"|AnalogCh#10.Name|AnalogCh#2.Name", "Type|AnalogCh#10.Type|AnalogCh#2.Type",
                       "offset||AnalogCh#2.offset"};
}

void QVX_ReportVariablesTest::channelTable()
{
    QFETCH(QVariantMap, oChannels);
    QFETCH(int, lWidth);
    QFETCH(QString, sHtml);
    QFETCH(QStringList, lsCells);
    // QMap keeps its keys sorted, so the order in which the entries are inserted does not matter.
    QMap<QString, QStringList> oMap;
    for (auto it = oChannels.cbegin(); it != oChannels.cend(); ++it)
        oMap.insert(it.key(), it.value().toStringList());
    QCOMPARE(sCreateChannelTableHtml(oMap, lWidth), sHtml);
    int lRows = 0;
    int lColumns = 0;
    const QStringList lsRead = lsTableCells(sHtml, &lRows, &lColumns);
    QCOMPARE(lRows, lsCells.size());
    // One column for each channel and one in front for the names of the properties.
    QCOMPARE(lColumns, oMap.size() + 1);
    QCOMPARE(lsRead, lsCells);
}

// With the widgets module in use this creates a QApplication, which the main window and the
// message boxes need. The .moc file is included below because the class with Q_OBJECT is defined
// in this source file.
QTEST_MAIN(QVX_ReportVariablesTest)
#include "qvxreportvariables_test.moc"
