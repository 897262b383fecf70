// SPDX-License-Identifier: GPL-3.0-or-later
// Sequence scripts read into instructions: one table of good and hostile
// scripts, each giving the instruction tree or the exact error, a failed
// load keeping the script loaded before, the pre-scan, and the checks on a
// script that comes with a project (its path, the question before the
// first run).
#include "automation/qvx_automation.h"
#include "automation/qvx_seqinstr.h"
#include "automation/qvx_sequencecontrol.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Stands in for the main window: the slots and the signal the instructions
// are connected to by name. Nothing runs here; it only has to exist.
class SeqScriptHost : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // A connection by name compares the signature as text at run time, so a changed parameter type
    // here still compiles and only then fails to connect.
    void slAutomationMessage(int, QVX_SequenceInstruction *) {}
    void slAutomationExecMessage(const QString &) {}

Q_SIGNALS:
    // The parameter types are part of the text a connection by name looks up, so they have to stay
    // exactly as the instructions spell them.
    void sigAutomationMessage(QVX_SequenceInstruction *poInstruction, const QVariantList &oParams);
};

namespace {
namespace seqscript {
// One instruction (and a loop's children) as a short text, e.g.
// "loop(2){start0, wait1}", "load0:/a.qvxcfg", "call:/bin/x|-a".
QString sDump(QVX_SequenceInstruction *po)
{
    // Loops recurse through sDump, so nesting shows in the text. A loop without children prints as
    // "loop(-1){}", with -1 as the endless count.
    if (auto *p = qobject_cast<SeqInstrLoop *>(po)) {
        QStringList ls;
        for (QVX_SequenceInstruction *poChild : p->oGetChildren())
            ls << sDump(poChild);
        return QStringLiteral("loop(%1){%2}").arg(p->lGetLoopCount()).arg(ls.join(QStringLiteral(", ")));
    }
    // The subtype tells the two start keywords apart: QVX_START_SINGLE gives "start0" and
    // QVX_START_LOOP gives "start1".
    if (qobject_cast<SeqInstrHwStart *>(po))
        return QStringLiteral("start%1").arg(po->lGetSubType());
    if (qobject_cast<SeqInstrHwStop *>(po))
        return QStringLiteral("stop");
    if (qobject_cast<SeqInstrHwReset *>(po))
        return QStringLiteral("reset");
    if (qobject_cast<SeqInstrAppQuit *>(po))
        return QStringLiteral("quit");
    if (auto *p = qobject_cast<SeqInstrLoadFile *>(po))
        return QStringLiteral("load%1:%2").arg(p->lGetSubType()).arg(p->sGetFilePath());
    if (auto *p = qobject_cast<SeqInstrExportData *>(po))
        return QStringLiteral("export%1:%2").arg(p->dwGetFormat()).arg(p->sGetFilePath());
    // Subtype 2 is the timed wait and shows its milliseconds. Any other subtype prints as "wait1",
    // so the text cannot tell those from each other.
    if (auto *p = qobject_cast<SeqInstrWait *>(po))
        return p->lGetSubType() == 2 ? QStringLiteral("wait2:%1").arg(p->dwGetWaitMs()) : QStringLiteral("wait1");
    // The bar marks where an argument begins: one argument holding two options prints as "| -a
    // -b", two separate ones as "|-a|-b".
    if (auto *p = qobject_cast<SeqInstrCallExtProgram *>(po))
        return QStringLiteral("call:") + QStringList(QStringList{p->sGetProgram()} + p->oGetArguments()).join('|');
    if (auto *p = qobject_cast<SeqInstrMessage *>(po))
        return QStringLiteral("msg%1:%2").arg(p->lGetSubType()).arg(p->sGetText());
    // An instruction type without a branch above, or a null pointer, ends here. A new instruction
    // needs its own branch before a row can check it.
    return QStringLiteral("?");
}

// Joins the top-level instructions in script order. With nothing loaded the result is empty, which
// is what parse() expects after a failed first load.
QString sDumpLoaded(const QVX_Automation &oAutomation)
{
    QStringList ls;
    for (QVX_SequenceInstruction *po : oAutomation.poGetSequenceControl()->oGetInstructions())
        ls << sDump(po);
    return ls.join(QStringLiteral(", "));
}

bool bWrite(const QString &sPath, const QByteArray &oBytes)
{
    // Truncating matters because parse() rewrites one file for each row: a short script must not
    // keep the tail of a longer one. The destructor closes the file on return, before the script
    // is loaded.
    QFile oFile(sPath);
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(oBytes) == oBytes.size();
}

// Puts one QVX_STOP inside lDepth loops of count 1. A depth of 2 gives two start lines, the stop
// and two end lines.
QByteArray oNest(int lDepth)
{
    return QByteArray("QVX_LOOP_START 1\n").repeated(lDepth) + "QVX_STOP\n" + QByteArray("QVX_LOOP_END\n").repeated(lDepth);
}
}  // namespace seqscript
}  // namespace

// Qt Test runs the slots in the order declared and feeds each one from the slot of the same name
// ending in _data. The tests share the folder and the settings instance but write scripts under
// different names, so none depends on a file another one left.
class QvxSequenceScriptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void failedLoadKeepsScript();
    void firstLoadPath_data();
    void firstLoadPath();
    void projectScriptPath_data();
    void projectScriptPath();
    void projectScriptStored();
    void projectScriptAsks();

private:
    // The parent folder has to exist already, since QTemporaryDir creates only the last level. The
    // folder and all test files in it are removed when the test object is destroyed.
    QTemporaryDir m_oDir{QString::fromUtf8(qvxtest::pszTestTmpDir()) + QStringLiteral("/seqscript-XXXXXX")};
    // Outlives each QVX_Automation below, as those are locals of the test functions.
    SeqScriptHost m_oHost;
};

void QvxSequenceScriptTest::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the tests, so none of them runs with an
    // unusable folder.
    QVERIFY(m_oDir.isValid());
    QVERIFY(QVX_Settings::poGetInstance());
}

void QvxSequenceScriptTest::cleanupTestCase()
{
    // Runs after the last test, while the application object still exists.
    QVX_Settings::vDeleteInstance();
}

void QvxSequenceScriptTest::parse_data()
{
    QTest::addColumn<QByteArray>("oScript");
    QTest::addColumn<QString>("sProjectFile");
    QTest::addColumn<QString>("sTree");   // on success
    // The rows depend on null being different from empty: QString() means that the load succeeds,
    // while "" would count as an expected error text.
    QTest::addColumn<QString>("sError");  // null: the load succeeds

    // Both strings are null and differ only in the column they fill: sOk stands for no error,
    // sNone for no project file.
    const QString sOk;
    const QString sNone;
    // The seconds are stored as milliseconds, 5 * 1000 = 5000, and the CR before the line end
    // counts as a blank.
    QTest::newRow("blanks, tabs and CR LF collapse") << QByteArray("  QVX_WAIT_SEC \t  5  \r\n") << sNone
                                                     << "wait2:5000" << sOk;
    // A # starts a comment only as the first character after leading blanks; behind a keyword it
    // is surplus text and is ignored. One QVX_STOP line gives two instructions, the stop and a
    // wait1. The two load keywords add a wait1 as well, the export does not.
    QTest::newRow("comments") << QByteArray("   # a remark\n#\n\nQVX_STOP # not a comment here\n") << sNone
                              << "stop, wait1" << sOk;
    QTest::newRow("blanks collapse inside quotes")
        << QByteArray("QVX_LOAD_CONFIG \"/data/a  b.qvxcfg\"\n") << sNone << "load0:/data/a b.qvxcfg, wait1" << sOk;
    // The argument starts with a blank because everything behind the closing quote is passed on as
    // one string, " -a -b". Without quotes, as in the next row, the line is split at blanks
    // instead.
    QTest::newRow("quoted program: one argument")
        << QByteArray("QVX_CALL_PROGRAM \"/bin/prog\" -a -b\n") << sNone << "call:/bin/prog| -a -b" << sOk;
    QTest::newRow("unquoted program: two arguments")
        << QByteArray("QVX_CALL_PROGRAM /bin/prog -a -b\n") << sNone << "call:/bin/prog|-a|-b" << sOk;
    // Quotes keep the text together. Without them only the first word is taken: "QVX_MESSAGE 1 hi
    // extra" gives "msg1:hi" in the row with every keyword.
    QTest::newRow("quoted message text") << QByteArray("QVX_MESSAGE 3 \"all  done now\"\n") << sNone
                                         << "msg3:all done now" << sOk;
    // Without a project the placeholder becomes empty text, so the path that is left starts at the
    // root.
    QTest::newRow("project dir without a project")
        << QByteArray("QVX_LOAD_PROJECT [QVX_PROJECT_DIR]/p.qvxprj\n") << sNone << "load1:/p.qvxprj, wait1" << sOk;
    // The placeholder becomes the folder of the project file, here "/data/my proj", at both places
    // in the argument. The quotes keep the blank in that folder name from splitting the path.
    QTest::newRow("project dir with a project")
        << QByteArray("QVX_EXPORT_DATA BIN \"[QVX_PROJECT_DIR]/x [QVX_PROJECT_DIR].bin\"\n")
        << "/data/my proj/p.qvxprj" << "export16:/data/my proj/x /data/my proj.bin" << sOk;
    // The wait1 that QVX_STOP adds lands inside the loop when the stop is inside it, so it is
    // repeated with the loop.
    QTest::newRow("every keyword")
        << QByteArray("QVX_LOAD_CONFIG a.qvxcfg\nQVX_LOAD_PROJECT p.qvxprj\nQVX_LOOP_START 2\nQVX_START_SINGLE\n"
                      "QVX_START_LOOP\nQVX_STOP\nQVX_LOOP_END\nQVX_EXPORT_DATA QVX o.qvxdat\nQVX_WAIT_SEC 2\n"
                      "QVX_WAIT_JOBS_DONE\nQVX_CALL_PROGRAM /bin/true\nQVX_MESSAGE 1 hi extra\nQVX_RESET\n"
                      "QVX_APP_QUIT\n")
        << sNone
        << "load0:a.qvxcfg, wait1, load1:p.qvxprj, wait1, loop(2){start0, start1, stop, wait1}, export1:o.qvxdat, "
           "wait2:2000, wait1, call:/bin/true, msg1:hi, reset, quit"
        << sOk;
    // The values double up to 16 and then continue with 17 and 18, so they cannot be combined as
    // flags: 16 | 1 would already be the value for WAV.
    QTest::newRow("export formats")
        << QByteArray("QVX_EXPORT_DATA QVX a\nQVX_EXPORT_DATA QZB b\nQVX_EXPORT_DATA ASCII c\n"
                      "QVX_EXPORT_DATA MATLAB d\nQVX_EXPORT_DATA BIN e\nQVX_EXPORT_DATA WAV f\nQVX_EXPORT_DATA VCD g\n")
        << sNone << "export1:a, export2:b, export4:c, export8:d, export16:e, export17:f, export18:g" << sOk;
    // The word for endless is accepted in either case, unlike keywords and format names. Text that
    // is no number gives a count of 0 instead of an error.
    QTest::newRow("endless and never-run loops")
        << QByteArray("QVX_LOOP_START infinite\nQVX_LOOP_END\nQVX_LOOP_START INFINITE\nQVX_LOOP_END\n"
                      "QVX_LOOP_START -1\nQVX_LOOP_END\nQVX_LOOP_START abc\nQVX_RESET\nQVX_LOOP_END\n")
        << sNone << "loop(-1){}, loop(-1){}, loop(-1){}, loop(0){reset}" << sOk;
    QTest::newRow("nested loops") << QByteArray("QVX_LOOP_START 2\nQVX_LOOP_START 3\nQVX_START_SINGLE\nQVX_LOOP_END\n"
                                                "QVX_RESET\nQVX_LOOP_END\n")
                                  << sNone << "loop(2){loop(3){start0}, reset}" << sOk;
    // The load succeeds, but the open loop is dropped together with the QVX_RESET in it. Only what
    // stands before the loop is left.
    QTest::newRow("a loop left open never runs") << QByteArray("QVX_STOP\nQVX_LOOP_START 2\nQVX_RESET\n") << sNone
                                                 << "stop, wait1" << sOk;
    // A fraction is not rounded or cut to its whole part: 1.5 gives 0. The last value is the
    // largest accepted, as 4294967 * 1000 = 4294967000 still fits the 32-bit limit of 4294967295.
    QTest::newRow("whole seconds only") << QByteArray("QVX_WAIT_SEC 1.5\nQVX_WAIT_SEC 0\nQVX_WAIT_SEC 4294967\n")
                                        << sNone << "wait2:0, wait2:0, wait2:4294967000" << sOk;
    // The deepest nesting accepted; the row with 65 loops checks the other side of the limit.
    QTest::newRow("64 loops deep") << seqscript::oNest(64) << sNone
                                   << QStringLiteral("loop(1){").repeated(64) + "stop, wait1" + QString("}").repeated(64)
                                   << sOk;

    // The good first line must leave nothing behind: parse() expects an empty tree for each error
    // row.
    QTest::newRow("too few parameters") << QByteArray("QVX_STOP\nQVX_WAIT_SEC\n") << sNone << QString()
                                        << "Not enough parameters for QVX_WAIT_SEC";
    QTest::newRow("loop end without start") << QByteArray("QVX_LOOP_END\n") << sNone << QString()
                                            << "QVX_LOOP_END without corresponding QVX_LOOP_START";
    // The first end closes the only open loop, so the second one finds none.
    QTest::newRow("second loop end") << QByteArray("QVX_LOOP_START 2\nQVX_LOOP_END\nQVX_LOOP_END\n") << sNone
                                     << QString() << "QVX_LOOP_END without corresponding QVX_LOOP_START";
    QTest::newRow("format names have case") << QByteArray("QVX_EXPORT_DATA ascii /tmp/o.txt\n") << sNone << QString()
                                            << "Unknown file format: ascii";
    QTest::newRow("keywords have case") << QByteArray("QVX_STOP\nqvx_stop\n") << sNone << QString()
                                        << "Unknown command: qvx_stop";
    // The command is the text before the first quote, which is empty here. The expected message
    // therefore ends with the blank after the colon.
    QTest::newRow("line starting with a quote") << QByteArray("\"QVX_STOP\"\n") << sNone << QString()
                                                << "Unknown command: ";
    QTest::newRow("odd quotes") << QByteArray("QVX_LOAD_CONFIG \"/a.qvxcfg\n") << sNone << QString()
                                << "Odd number of quotation marks";
    QTest::newRow("negative wait") << QByteArray("QVX_WAIT_SEC -1\n") << sNone << QString()
                                   << "Invalid parameter for QVX_WAIT_SEC";
    // One second more than the largest accepted wait: 4294968 * 1000 = 4294968000 is above
    // 4294967295.
    QTest::newRow("wait beyond 32 bits of ms") << QByteArray("QVX_WAIT_SEC 4294968\n") << sNone << QString()
                                               << "Invalid parameter for QVX_WAIT_SEC";
    // A number that cannot be converted is an error here and does not turn into a wait of 0.
    QTest::newRow("wait beyond 64 bits") << QByteArray("QVX_WAIT_SEC 99999999999999999999999\n") << sNone
                                         << QString() << "Invalid parameter for QVX_WAIT_SEC";
    QTest::newRow("65 loops deep") << seqscript::oNest(65) << sNone << QString() << "Loops are nested deeper than 64";
    QTest::newRow("100 loops deep") << seqscript::oNest(100) << sNone << QString()
                                    << "Loops are nested deeper than 64";
    // The script is also a single line far over the line limit, so the expected text shows that
    // the size is checked before the line length.
    QTest::newRow("2 MiB") << QByteArray("# ").append(QByteArray(2 * 1024 * 1024, 'x')) << sNone << QString()
                           << "The sequence script is larger than 1048576 bytes";
    // At 10 bytes a line this is 100010 bytes, well below the size limit, so only the line count
    // can fail.
    QTest::newRow("10001 lines") << QByteArray("QVX_RESET\n").repeated(10001) << sNone << QString()
                                 << "The sequence script has more than 10000 lines";
    // The line has 2 + 4095 = 4097 characters, one too many. Being a comment does not exempt it
    // from the limit.
    QTest::newRow("long line") << QByteArray("# ").append(QByteArray(4095, 'x')) << sNone << QString()
                               << "Line 1 of the sequence script is longer than 4096 characters";
    // The zero is appended as a single char, because text passed as a C string would end before
    // it.
    QTest::newRow("NUL byte") << QByteArray("QVX_STOP\n", 9).append('\0').append("QVX_RESET\n") << sNone << QString()
                              << "The sequence script is not a text file";
    // 106 is the registered number of UTF-8. The row is added only for a UTF-8 locale, since a
    // single-byte encoding such as Latin-1 accepts these bytes as characters.
    if (QTextCodec::codecForLocale()->mibEnum() == 106)
        QTest::newRow("invalid UTF-8") << QByteArray("QVX_LOAD_CONFIG /a\xff\xfe.qvxcfg\n") << sNone << QString()
                                       << "The sequence script is not a text file";
}

void QvxSequenceScriptTest::parse()
{
    QFETCH(QByteArray, oScript);
    QFETCH(QString, sProjectFile);
    QFETCH(QString, sTree);
    QFETCH(QString, sError);
    const QString sPath = m_oDir.filePath(QStringLiteral("t.qvxseq"));
    QVERIFY(seqscript::bWrite(sPath, oScript));
    // Each row gets a new object with nothing loaded, so an empty tree after an error comes from
    // this load alone.
    QVX_Automation oAutomation(&m_oHost);
    const uint32_t dwResult = oAutomation.dwLoadSequenceInProject(sPath, sProjectFile, QVX_Automation::Origin::User);
    if (sError.isNull()) {
        // The error text is compared before the result, so an unexpected failure reports its
        // reason and not just a number.
        QCOMPARE(oAutomation.sGetErrorText(), QString());
        QCOMPARE(dwResult, 0u);
        QCOMPARE(seqscript::sDumpLoaded(oAutomation), sTree);
    } else {
        QCOMPARE(oAutomation.sGetErrorText(), sError);
        QCOMPARE(dwResult, 1u);
        QCOMPARE(seqscript::sDumpLoaded(oAutomation), QString());
    }
}

// A failing load, whatever the reason, leaves the previous script loaded
// and startable; so does a load while a script runs.
void QvxSequenceScriptTest::failedLoadKeepsScript()
{
    const QString sGood = m_oDir.filePath(QStringLiteral("good.qvxseq"));
    const QString sBad = m_oDir.filePath(QStringLiteral("bad.qvxseq"));
    QVERIFY(seqscript::bWrite(sGood, "QVX_LOOP_START 2\nQVX_RESET\nQVX_LOOP_END\n"));
    QVX_Automation oAutomation(&m_oHost);
    QCOMPARE(oAutomation.dwLoadSequence(sGood), 0u);
    const QString sTree = QStringLiteral("loop(2){reset}");
    QCOMPARE(seqscript::sDumpLoaded(oAutomation), sTree);

    // Two valid lines come before the unknown one. A loader that replaced the old script line by
    // line would be caught here.
    QVERIFY(seqscript::bWrite(sBad, "QVX_STOP\nQVX_START_SINGLE\nQVX_BOGUS 1\n"));
    QCOMPARE(oAutomation.dwLoadSequence(sBad), 1u);
    QCOMPARE(oAutomation.sGetErrorText(), QStringLiteral("Unknown command: QVX_BOGUS"));
    QCOMPARE(seqscript::sDumpLoaded(oAutomation), sTree);
    QCOMPARE(oAutomation.sGetScriptPath(), QFileInfo(sGood).absoluteFilePath());

    QCOMPARE(oAutomation.dwLoadSequence(m_oDir.filePath(QStringLiteral("missing.qvxseq"))), 1u);
    QCOMPARE(oAutomation.sGetErrorText(), QStringLiteral("The file cannot be opened"));
    QCOMPARE(seqscript::sDumpLoaded(oAutomation), sTree);

    // While the loaded script runs (its endless wait is aborted below).
    const QString sLong = m_oDir.filePath(QStringLiteral("long.qvxseq"));
    // 100 seconds is far beyond the 5 second limit below, so the script can finish in time only
    // because of the abort.
    QVERIFY(seqscript::bWrite(sLong, "QVX_WAIT_SEC 100\n"));
    QCOMPARE(oAutomation.dwLoadSequence(sLong), 0u);
    oAutomation.slStartSequence();
    QVERIFY(oAutomation.bIsRunning());
    // The file is the good script that loaded before, so the running script is the only reason
    // left for the refusal.
    QCOMPARE(oAutomation.dwLoadSequence(sGood), 1u);
    QCOMPARE(oAutomation.sGetErrorText(), QStringLiteral("A sequence script is running"));
    QCOMPARE(seqscript::sDumpLoaded(oAutomation), QStringLiteral("wait2:100000"));
    // The spy has to exist before the abort, or a signal sent during that call would be missed.
    QSignalSpy oFinished(&oAutomation, &QVX_Automation::sigSequenceFinished);
    oAutomation.slAbortSequence();
    // Runs the event loop until the signal arrives. Only after that may the next load succeed.
    QTRY_COMPARE_WITH_TIMEOUT(oFinished.count(), 1, 5000);
    QCOMPARE(oAutomation.dwLoadSequence(sGood), 0u);
    QCOMPARE(seqscript::sDumpLoaded(oAutomation), sTree);
}

void QvxSequenceScriptTest::firstLoadPath_data()
{
    QTest::addColumn<QByteArray>("oScript");
    QTest::addColumn<QString>("sExpected");
    // The scan skips comment lines and lines with other keywords, accepts a tab as separator and
    // drops the word after the path.
    QTest::newRow("setup") << QByteArray("# QVX_LOAD_CONFIG /skipped.qvxcfg\nQVX_STOP\n  QVX_LOAD_CONFIG\t /a.qvxcfg x\n")
                           << "/a.qvxcfg";
    // The keywords stand on separate lines, and the earlier line wins whichever of the two it
    // holds.
    QTest::newRow("project before setup on its line")
        << QByteArray("QVX_LOAD_PROJECT /p.qvxprj\nQVX_LOAD_CONFIG /a.qvxcfg\n") << "/p.qvxprj";
    // The scan splits at blanks without regard to quotes, so it returns the first piece with its
    // opening quote. The real load would return the whole path.
    QTest::newRow("quotes kept") << QByteArray("QVX_LOAD_CONFIG \"/my dir/a.qvxcfg\"\n") << "\"/my";
    QTest::newRow("placeholder kept") << QByteArray("QVX_LOAD_PROJECT \"[QVX_PROJECT_DIR]/p.qvxprj\"\n")
                                      << "\"[QVX_PROJECT_DIR]/p.qvxprj\"";
    // A keyword without a path does not end the scan; it goes on to the next line.
    QTest::newRow("keyword alone, then another") << QByteArray("QVX_LOAD_CONFIG\nQVX_LOAD_PROJECT b.qvxprj\n")
                                                 << "b.qvxprj";
    QTest::newRow("none") << QByteArray("QVX_STOP\nQVX_APP_QUIT\n") << "";
}

void QvxSequenceScriptTest::firstLoadPath()
{
    QFETCH(QByteArray, oScript);
    QFETCH(QString, sExpected);
    const QString sPath = m_oDir.filePath(QStringLiteral("scan.qvxseq"));
    QVERIFY(seqscript::bWrite(sPath, oScript));
    QCOMPARE(QVX_Automation::sGetFirstLoadPath(sPath), sExpected);
    // A file that cannot be opened gives the same empty result as a script without a load line.
    QCOMPARE(QVX_Automation::sGetFirstLoadPath(m_oDir.filePath(QStringLiteral("none.qvxseq"))), QString());
}

void QvxSequenceScriptTest::projectScriptPath_data()
{
    QTest::addColumn<QString>("sRelative");
    QTest::addColumn<bool>("bLoaded");
    QTest::newRow("inside") << "scripts/run.qvxseq" << true;
    QTest::newRow("back in through ..") << "scripts/../scripts/run.qvxseq" << true;
    // This file exists, as do the absolute one and the target of the link, so those rows are
    // refused for where they lead and not because a file is missing.
    QTest::newRow("out through ..") << "../outside.qvxseq" << false;
    QTest::newRow("absolute") << m_oDir.filePath(QStringLiteral("outside.qvxseq")) << false;
    // The path looks as if it were inside the project; only resolving the link shows that its
    // target lies outside.
    QTest::newRow("out through a link") << "scripts/link.qvxseq" << false;
    QTest::newRow("missing") << "scripts/none.qvxseq" << false;
    QTest::newRow("empty") << "" << false;
}

void QvxSequenceScriptTest::projectScriptPath()
{
    QFETCH(QString, sRelative);
    QFETCH(bool, bLoaded);
    // The project file itself is not created here; its path only supplies the folder.
    const QString sProject = m_oDir.filePath(QStringLiteral("proj/p.qvxprj"));
    QVERIFY(QDir().mkpath(m_oDir.filePath(QStringLiteral("proj/scripts"))));
    QVERIFY(seqscript::bWrite(m_oDir.filePath(QStringLiteral("proj/scripts/run.qvxseq")), "QVX_STOP\n"));
    QVERIFY(seqscript::bWrite(m_oDir.filePath(QStringLiteral("outside.qvxseq")), "QVX_STOP\n"));
    // From the second row on the link is already there and this call fails, so the link made by
    // the first row is used.
    QFile::link(m_oDir.filePath(QStringLiteral("outside.qvxseq")), m_oDir.filePath(QStringLiteral("proj/scripts/link.qvxseq")));
    const QString sResolved = QVX_Automation::sResolveProjectScript(sProject, sRelative);
    // Canonical paths are compared because the temporary folder may itself be reached through a
    // link. The expected one is not empty, since the file was written above.
    if (bLoaded)
        QCOMPARE(QFileInfo(sResolved).canonicalFilePath(),
                 QFileInfo(m_oDir.filePath(QStringLiteral("proj/scripts/run.qvxseq"))).canonicalFilePath());
    else
        QCOMPARE(sResolved, QString());
}

// A script loaded from below the project's folder becomes the project's
// script, relative to that folder; one from elsewhere leaves it alone.
void QvxSequenceScriptTest::projectScriptStored()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // A marker value: it shows whether a load has touched the setting.
    poSettings->vSetSeqScriptPath(QStringLiteral("before.qvxseq"));
    const QString sProject = m_oDir.filePath(QStringLiteral("proj/p.qvxprj"));
    QVERIFY(QDir().mkpath(m_oDir.filePath(QStringLiteral("proj/scripts"))));
    const QString sInside = m_oDir.filePath(QStringLiteral("proj/scripts/in.qvxseq"));
    const QString sOutside = m_oDir.filePath(QStringLiteral("out.qvxseq"));
    QVERIFY(seqscript::bWrite(sInside, "QVX_STOP\n"));
    QVERIFY(seqscript::bWrite(sOutside, "QVX_STOP\n"));
    QVX_Automation oAutomation(&m_oHost);
    // The outside script has to be loaded first, while the marker is still in place to prove that
    // the setting was left alone.
    QCOMPARE(oAutomation.dwLoadSequenceInProject(sOutside, sProject, QVX_Automation::Origin::User), 0u);
    QCOMPARE(poSettings->sGetSeqScriptPath(), QStringLiteral("before.qvxseq"));
    QCOMPARE(oAutomation.dwLoadSequenceInProject(sInside, sProject, QVX_Automation::Origin::User), 0u);
    QCOMPARE(poSettings->sGetSeqScriptPath(), QStringLiteral("scripts/in.qvxseq"));
    // The settings instance is shared by the whole process, so the stored path is cleared for the
    // tests that follow.
    poSettings->vSetSeqScriptPath(QString());
}

// A script that came with a project asks before its first run and lists
// what it would do outside the program; No keeps it loaded and unstarted,
// Yes holds until the next load. A script the user chose never asks.
void QvxSequenceScriptTest::projectScriptAsks()
{
    const QString sPath = m_oDir.filePath(QStringLiteral("ask.qvxseq"));
    // The command is only listed in the question and not executed, as this test does not start the
    // sequence.
    QVERIFY(seqscript::bWrite(sPath, "QVX_LOAD_CONFIG /data/a.qvxcfg\nQVX_EXPORT_DATA ASCII /data/out.txt\n"
                                     "QVX_CALL_PROGRAM /bin/rm -rf /data\n"));
    QVX_Automation oAutomation(&m_oHost);
    QCOMPARE(oAutomation.dwLoadSequence(sPath, QVX_Automation::Origin::Project), 0u);
    {
        // The answerer has to be in place before bConfirmStart, which returns only once the
        // question has been answered.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_SequenceRunQuestion"), QVX_DialogAnswerer::actClick(QMessageBox::No));
        QVERIFY(!oAutomation.bConfirmStart(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Run sequence script?"));
        const QString sText = oAnswer.sGetText();
        for (const char *psz : {"ask.qvxseq", "Program: /bin/rm -rf /data", "Load: /data/a.qvxcfg",
                                "Export: /data/out.txt"})
            QVERIFY2(sText.contains(QLatin1String(psz)), qPrintable(sText));
    }
    QVERIFY(!oAutomation.bIsRunning());
    // Three script lines give four instructions, because the load adds a wait1.
    QCOMPARE(oAutomation.poGetSequenceControl()->oGetInstructions().size(), 4);
    {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_SequenceRunQuestion"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        QVERIFY(oAutomation.bConfirmStart(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    {
        // Would click No, so a question that did appear would also turn one of the confirmations
        // below false.
        QVX_DialogAnswerer oNone(QStringLiteral("QVX_SequenceRunQuestion"), QVX_DialogAnswerer::actClick(QMessageBox::No), 300);
        QVERIFY(oAutomation.bConfirmStart(nullptr));
        // This load ends the earlier Yes, so the confirmation after it passes without a question
        // only because of the User origin.
        QCOMPARE(oAutomation.dwLoadSequence(sPath, QVX_Automation::Origin::User), 0u);
        QVERIFY(oAutomation.bConfirmStart(nullptr));
        // The failure text means that the answerer gave up without seeing the dialog, which is the
        // expected outcome here. Checking bAnswered before that would prove nothing.
        QTRY_VERIFY(!oNone.sGetFailure().isEmpty());
        QVERIFY(!oNone.bAnswered());
    }
}

// Creates the application object that the question dialogs need. The include after it is required
// because classes with Q_OBJECT are declared in this source file.
QTEST_MAIN(QvxSequenceScriptTest)
#include "qvxsequencescript_test.moc"
