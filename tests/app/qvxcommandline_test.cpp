// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up rules that need no window: command line, language choice and
// the serial numbers a start setup names.
#include "qvx_mainwindow.h"
#include "qvx_names.h"
#include "qvx_runquvex6.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

// Runs the start-up decisions as plain function calls, with no window opened. Each slot that has a
// _data partner runs once per row of that table, and the columns hold both the input and the
// expected outcome. The _data slots only build paths below m_sDir, so initTestCase has to set it
// first; the files behind those paths are written in the test bodies just before the call under
// test. nameTables stands apart and compares fixed strings.
class QVX_CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void language_data();
    void language();
    void startSetupSerials_data();
    void startSetupSerials();
    void nameTables();

private:
    QString m_sDir;
};

void QVX_CommandLineTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcommandline";
    // Starting from an empty directory keeps a setup or wave file of an earlier run from deciding
    // a row.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/p/setups"));
    QVERIFY(QDir().mkpath(m_sDir + "/setupdir"));
    // Code that looks up the home directory through HOME now lands in the scratch directory
    // instead of the user's own.
    qputenv("HOME", m_sDir.toLocal8Bit());
}

void QVX_CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("lsArgs");
    QTest::addColumn<QStringList>("lsStartList");
    QTest::addColumn<int>("lSerial");
    QTest::addColumn<bool>("bIgnoreSync");
    QTest::addColumn<bool>("bInvalidBox");
    // Files the start list does not take, handed to the window.
    QTest::addColumn<QStringList>("lsOther");
    // Only the path is made here. parse() creates the file before it parses, because the two rows
    // that use it depend on its existence.
    const QString sWave = m_sDir + "/tone.wav";

    const QStringList lsNone;
    QTest::newRow("none") << QStringList() << QStringList() << 0 << false << false << lsNone;
    QTest::newRow("upper -SN") << QStringList{"-SN1234"} << QStringList() << 1234 << false << false << lsNone;
    QTest::newRow("lower -sn") << QStringList{"-sn1234"} << QStringList() << 1234 << false << false << lsNone;
    // A word that names no existing file still gets the box.
    QTest::newRow("number apart") << QStringList{"-sn", "1234"} << QStringList() << 0 << false << true
                                  << QStringList{"1234"};
    // The "sn" prefix is enough to make this a serial option. "apshot" holds no number, so the
    // serial stays 0, the box is due, and the word does not turn up among the other files.
    QTest::newRow("-snapshot is a serial") << QStringList{"-snapshot"} << QStringList() << 0 << false << true
                                           << lsNone;
    // The flag is taken, yet an option that brings neither a file nor a serial still counts as an
    // invalid start. The "none" row shows that an empty command line does not.
    QTest::newRow("ignoresync alone") << QStringList{"-ignoresync"} << QStringList() << 0 << true << true << lsNone;
    QTest::newRow("file ends the scan") << QStringList{"a.qvxdat", "-x"} << QStringList{"a.qvxdat"} << 0 << false
                                        << false << lsNone;
    // A dashed word that is no known option loses its dash and is joined to the next word by a
    // blank, so "-x" and "a.qvxdat" become "x a.qvxdat".
    QTest::newRow("value word") << QStringList{"-x", "a.qvxdat"} << QStringList{"x a.qvxdat"} << 0 << false
                                << false << lsNone;
    QTest::newRow("suffix case") << QStringList{"a.QVXDAT"} << QStringList() << 0 << false << true
                                 << QStringList{"a.QVXDAT"};
    // The same joining puts a path back together that was split at its blank.
    QTest::newRow("split path") << QStringList{"-/data/my", "setup.qvxcfg"}
                                << QStringList{"/data/my setup.qvxcfg"} << 0 << false << false << lsNone;
    // Once the start list has an entry, a leftover word such as "c.txt" is handed on without the
    // box.
    QTest::newRow("two files") << QStringList{"a.qvxprj", "b.qvxdat", "c.txt"}
                               << QStringList{"a.qvxprj", "b.qvxdat"} << 0 << false << false << QStringList{"c.txt"};
    QTest::newRow("sequence script") << QStringList{"-sn100000", "/data/t.qvxseq"} << QStringList{"/data/t.qvxseq"}
                                     << 100000 << false << false << lsNone;
    // The option prefix matches in either case, but a file name must come through with its
    // capitals unchanged.
    QTest::newRow("case kept") << QStringList{"-MySetup.qvxcfg"} << QStringList{"MySetup.qvxcfg"} << 0 << false
                               << false << lsNone;
    // A valid serial is a start of its own, so the unknown file beside it raises no box.
    QTest::newRow("serial with file") << QStringList{"-sn100000", "x.txt"} << QStringList() << 100000 << false
                                      << false << QStringList{"x.txt"};
    // An existing data file of another kind is a valid start: no box.
    QTest::newRow("existing wave alone") << QStringList{sWave} << QStringList() << 0 << false << false
                                         << QStringList{sWave};
    QTest::newRow("after a project") << QStringList{"a.qvxprj", sWave, "-x"} << QStringList{"a.qvxprj"} << 0
                                     << false << false << QStringList{sWave};
}

void QVX_CommandLineTest::parse()
{
    QFETCH(QStringList, lsArgs);
    QFETCH(QStringList, lsStartList);
    QFETCH(int, lSerial);
    QFETCH(bool, bIgnoreSync);
    QFETCH(bool, bInvalidBox);
    QFETCH(QStringList, lsOther);

    // The file stays empty, since only its existence matters to the parser.
    QFile oWave(m_sDir + "/tone.wav");
    QVERIFY(oWave.open(QIODevice::WriteOnly));
    oWave.close();
    StartFlags oFlags;
    QStringList lsResult;
    // The return value says whether the box is due, not whether parsing succeeded: true means
    // invalid.
    QCOMPARE(bParseCommandLine(lsArgs, lsResult, oFlags), bInvalidBox);
    QCOMPARE(lsResult, lsStartList);
    QCOMPARE(oFlags.lsOtherFiles, lsOther);
    QCOMPARE(oFlags.lSerialNumber, lSerial);
    QCOMPARE(oFlags.bIgnoreSync, bIgnoreSync);
    // Even the rows that call for the box leave bContinue set, so the parser itself does not stop
    // the start.
    QVERIFY(oFlags.bContinue);
    QVERIFY(!oFlags.bRestarted);
}

void QVX_CommandLineTest::language_data()
{
    QTest::addColumn<int>("lAvailable");
    QTest::addColumn<int>("lStored");
    QTest::addColumn<int>("lFiles");
    QTest::addColumn<int>("lExpected");

    // The stored id counts only while the stored number of languages equals the number of files: 3
    // and 3 keep id 2, while 2 against 3 falls back to 0.
    QTest::newRow("count matches") << 3 << 2 << 3 << 2;
    QTest::newRow("file added since") << 2 << 2 << 3 << 0;
    QTest::newRow("nothing stored") << 0 << 0 << 0 << 0;
    QTest::newRow("files removed") << 3 << 1 << 0 << 0;
}

void QVX_CommandLineTest::language()
{
    QFETCH(int, lAvailable);
    QFETCH(int, lStored);
    QFETCH(int, lFiles);
    QFETCH(int, lExpected);
    QCOMPARE(lChooseLanguageId(lAvailable, lStored, lFiles), lExpected);
}

void QVX_CommandLineTest::startSetupSerials_data()
{
    QTest::addColumn<QStringList>("lsStartList");
    QTest::addColumn<QString>("sSetup");
    QTest::addColumn<QVector<uint32_t>>("loSerials");

    // The project file itself is not created. The setup is found from its path alone: p/a.qvxprj
    // leads to p/setups/a.qvxcfg.
    const QString sProjectSetup = m_sDir + "/p/setups/a.qvxcfg";
    const QString sRelativeSetup = m_sDir + "/setupdir/rel.qvxcfg";
    QTest::newRow("project's setup") << QStringList{m_sDir + "/p/a.qvxprj"} << sProjectSetup
                                     << QVector<uint32_t>{11, 22};
    QTest::newRow("relative setup") << QStringList{"rel.qvxcfg"} << sRelativeSetup << QVector<uint32_t>{7};
    // An entry whose setup does not exist is passed over and the search goes on with the next one.
    QTest::newRow("missing then found") << QStringList{m_sDir + "/p/none.qvxprj", "rel.qvxcfg"} << sRelativeSetup
                                        << QVector<uint32_t>{7};
    QTest::newRow("none") << QStringList{"x.qvxdat", m_sDir + "/p/none.qvxprj"} << QString() << QVector<uint32_t>{};
}

void QVX_CommandLineTest::startSetupSerials()
{
    QFETCH(QStringList, lsStartList);
    QFETCH(QString, sSetup);
    QFETCH(QVector<uint32_t>, loSerials);

    {
        // QSettings writes its file at the latest when it is destroyed, so the inner block must
        // end before the search reads these files.
        QSettings oProjectSetup(m_sDir + "/p/setups/a.qvxcfg", QSettings::IniFormat);
        oProjectSetup.setValue("DeviceSettings0/SN", 11);
        oProjectSetup.setValue("DeviceSettings1/SN", 22);
        // A gap ends the list: group 3 is never read.
        oProjectSetup.setValue("DeviceSettings2/Type", 1);
        oProjectSetup.setValue("DeviceSettings3/SN", 33);
        QSettings oRelative(m_sDir + "/setupdir/rel.qvxcfg", QSettings::IniFormat);
        oRelative.setValue("DeviceSettings0/SN", 7);
    }
    const QString sFound = QVX_MainWindow::sFindStartSetupFile(lsStartList, m_sDir + "/setupdir/");
    QCOMPARE(sFound, sSetup);
    // With no setup found there is no file to read, and the expected list is empty.
    QCOMPARE(sFound.isEmpty() ? QVector<uint32_t>() : QVX_MainWindow::oReadSetupSerials(sFound), loSerials);
}

void QVX_CommandLineTest::nameTables()
{
    const QStringList lsDisplays{QVX_Names::sAnalogDisplay, QVX_Names::sDigitalDisplay, QVX_Names::sFFTDisplay,
                                 QVX_Names::sHistogramDisplay, QVX_Names::sSpreadDisplay, QVX_Names::sXYDisplay};
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    QCOMPARE(lsDisplays, (QStringList{"AnalogDisplay", "DigitalDisplay", "FFTDisplay", "HistogramDisplay",
                                      "SpreadDisplay", "XYDisplay"}));
    QCOMPARE(QVX_Names::sLanguagesFolder, QString("/usr/share/Quvex6/languages/"));
    QCOMPARE(QVX_Names::sDocumentationFolder, QString("/usr/share/doc/packages/Quvex6/english/"));
}

QTEST_MAIN(QVX_CommandLineTest)
#include "qvxcommandline_test.moc"
