// SPDX-License-Identifier: GPL-3.0-or-later
// Where result-channel jobs put their data: the temporary engine file and
// its fallback, named and numbered data files, the question about a missing
// directory, and destination paths taken from settings files.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "calculation/jobs/qvx_jobcalcsignal.h"
#include "qvxe_interface.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// Smallest concrete job over QVX_JobCalcSignal: it fills in the overrides and calculates nothing,
// so the tests can drive the base class's path and file handling directly. The short name matters
// to the results, since "qvx_result_" is the stem the default destination path is expected to
// carry.
class ResultJob : public QVX_JobCalcSignal
{
public:
    ResultJob() : QVX_JobCalcSignal(QStringLiteral("Result job"), nullptr, 1, 1) {}
    QString sGetName() const override { return QStringLiteral("Result job"); }
    QString sGetShortName() const override { return QStringLiteral("qvx_result_"); }
    QString sGetGroupName() const override { return QString(); }
    // Null because the tests build each job on the stack; a path that asked this job for a copy of
    // itself would get nothing.
    QVX_CalcJob* poCreateNew(int32_t) const override { return nullptr; }
    int64_t llGetResultSize() const override { return m_llResultSize; }
    // Public so that a data row can choose the size the job reports. 4096 fits the temporary file,
    // while destinationFile also sets a size that cannot.
    int64_t m_llResultSize = 4096;
};

// Answers the missing-directory question the way the GUI side does: on the
// GUI thread, writing the clicked button and the "do not ask again" choice.
struct Answer
{
    QMessageBox::StandardButton eButton = QMessageBox::No;
    bool bRemember = false;
    // Counts over all runs of a row, because the struct outlives the jobs that ask.
    int iAsked = 0;
    QString sTitle;
};
}  // namespace

class QVX_JobCalcSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each data row as well as before each plain test function, so no
    // row inherits an answer from the one before.
    void init();
    void settingsDefaultsAndRoundTrip();
    void hostileLoadedPaths_data();
    void hostileLoadedPaths();
    void loadedPathOverwritingOutsideFileIsAsked_data();
    void loadedPathOverwritingOutsideFileIsAsked();
    void destinationFile_data();
    void destinationFile();
    void autoStoreNumbersAndClosesThePrevious();
    void numberedPath_data();
    void numberedPath();
    void giveUpResultChannel();

private:
    QString m_sDir;
    QString m_sCalcDir;
    QVXE_HANDLE m_hEngine = nullptr;
};

void QVX_JobCalcSignalTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxjobcalcsignal";
    // Leftovers of an earlier run would change the outcome, since several tests depend on which
    // files and folders exist.
    QDir(m_sDir).removeRecursively();
    // The trailing slash is part of the value: the tests append file names to it directly.
    m_sCalcDir = m_sDir + "/calc/";
    QVERIFY(QDir().mkpath(m_sCalcDir));
    // "outside" exists but lies beyond the calculation directory. Its counterpart "gone" is
    // deliberately not created, which makes it the missing directory of destinationFile.
    QVERIFY(QDir().mkpath(m_sDir + "/outside"));
    // A named variable keeps the bytes alive for the pointer handed to the engine on the next
    // line.
    const QByteArray abLog = (m_sDir + "/engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetCalcDir(m_sCalcDir);
    poSettings->vSetEngine(m_hEngine);
}

void QVX_JobCalcSignalTest::cleanupTestCase()
{
    // The settings object is a singleton that outlives this class, so it gives up the handle
    // before the engine behind it stops.
    QVX_Settings::poGetInstance()->vSetEngine(nullptr);
    QVXEng_Stop(m_hEngine);
}

void QVX_JobCalcSignalTest::init()
{
    // A remembered answer belongs to the process, not to a job. Without the reset, a "do not ask
    // again" from one row would silence the question in whatever runs after it.
    QVX_JobCalcSignal::vResetAnswer();
}

void QVX_JobCalcSignalTest::settingsDefaultsAndRoundTrip()
{
    ResultJob oJob;
    // An empty map is valid input: loading succeeds and leaves the defaults checked below.
    QVERIFY(oJob.bLoadSettings({}));
    QVERIFY(oJob.bUseTmpFile());
    QVERIFY(!oJob.bAutoStore());
    QVERIFY(oJob.sGetDestFilePath().isEmpty());

    oJob.vSetUseTmpFile(false);
    oJob.vSetAutoStore(true);
    oJob.vSetDestFilePath("QVX_PRJ_CALC_DIR/fft.qvxdat");
    oJob.vSetDestChBaseName("FFT");
    QMap<QString, QVariant> mapSettings;
    oJob.vSaveSettings(mapSettings);
    ResultJob oLoaded;
    QVERIFY(oLoaded.bLoadSettings(mapSettings));
    QVERIFY(!oLoaded.bUseTmpFile());
    QVERIFY(oLoaded.bAutoStore());
    // The placeholder comes back unexpanded, so saved settings still fit when the calculation
    // directory is a different one.
    QCOMPARE(oLoaded.sGetDestFilePath(), QString("QVX_PRJ_CALC_DIR/fft.qvxdat"));
    QCOMPARE(oLoaded.sGetDestChBaseName(), QString("FFT"));
    // Never set here, yet saved along with the rest: one loop, which means no averaging.
    QCOMPARE(mapSettings.value("NumAvgLoops").toUInt(), 1u);
}

void QVX_JobCalcSignalTest::hostileLoadedPaths_data()
{
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QString>("sKept");
    // Refused paths do not make loading fail; they are replaced by this default, built from the
    // placeholder and the job's short name.
    const QString sDefault = "QVX_PRJ_CALC_DIR/qvx_result_.qvxdat";
    QTest::newRow("parent folder") << "../x.qvxdat" << sDefault;
    // Refused for its missing .qvxdat ending; an absolute path as such is accepted, as the row for
    // the user's folder shows.
    QTest::newRow("no data file") << "/tmp/x" << sDefault;
    QTest::newRow("leaves the calculation directory") << "QVX_PRJ_CALC_DIR/../x.qvxdat" << sDefault;
    // Backslashes count as separators on every platform, so this is a step to the parent just as
    // in the first row.
    QTest::newRow("backslash parent") << "a\\..\\x.qvxdat" << sDefault;
    QTest::newRow("a folder of the user's elsewhere") << "/home/u/results/x.qvxdat" << "/home/u/results/x.qvxdat";
    // Two dots are a parent step only when they form a whole path component; "a..b" is an ordinary
    // name.
    QTest::newRow("dots inside a name") << "QVX_PRJ_CALC_DIR/a..b.qvxdat" << "QVX_PRJ_CALC_DIR/a..b.qvxdat";
}

void QVX_JobCalcSignalTest::hostileLoadedPaths()
{
    QFETCH(QString, sStored);
    QFETCH(QString, sKept);
    ResultJob oJob;
    if (sKept != sStored)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("result file path .* not used"));
    QVERIFY(oJob.bLoadSettings({{"UseTmpFile", false}, {"DestFilePath", sStored}}));
    QCOMPARE(oJob.sGetDestFilePath(), sKept);
}

void QVX_JobCalcSignalTest::loadedPathOverwritingOutsideFileIsAsked_data()
{
    QTest::addColumn<bool>("bFromSettings");
    QTest::addColumn<bool>("bOutside");
    QTest::addColumn<int>("eButton");  // NoButton: no question expected
    QTest::addColumn<bool>("bDefaultAfter");
    QTest::newRow("kept when the user agrees") << true << true << int(QMessageBox::Yes) << false;
    QTest::newRow("default destination otherwise") << true << true << int(QMessageBox::No) << true;
    QTest::newRow("inside the calculation directory") << true << false << int(QMessageBox::NoButton) << false;
    QTest::newRow("the user's own choice") << false << true << int(QMessageBox::NoButton) << false;
}

void QVX_JobCalcSignalTest::loadedPathOverwritingOutsideFileIsAsked()
{
    QFETCH(bool, bFromSettings);
    QFETCH(bool, bOutside);
    QFETCH(int, eButton);
    QFETCH(bool, bDefaultAfter);
    // The two flags vary independently: where the file lies, and whether the path came from
    // settings or from the setter. Only a loaded path to an existing file outside the calculation
    // directory is expected to raise the question.
    const QString sPath = (bOutside ? m_sDir + "/outside/" : m_sCalcDir) + "existing.qvxdat";
    QFile oExisting(sPath);
    // Opening for writing creates the empty file; there must be something to overwrite for the
    // question to arise.
    QVERIFY(oExisting.open(QIODevice::WriteOnly));
    oExisting.close();

    ResultJob oJob;
    if (bFromSettings)
        QVERIFY(oJob.bLoadSettings({{"UseTmpFile", false}, {"DestFilePath", sPath}}));
    else
    {
        oJob.vSetUseTmpFile(false);
        oJob.vSetDestFilePath(sPath);
    }
    // Has to be in place before bPrepareStart, because the message box opens during that call.
    // Rows that expect no question install no answerer, so nothing would click an unexpected box.
    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    if (eButton != QMessageBox::NoButton)
        poAnswer = std::make_unique<QVX_DialogAnswerer>(
            "QMessageBox", QVX_DialogAnswerer::actClick(static_cast<QMessageBox::StandardButton>(eButton)));
    QVERIFY(oJob.bPrepareStart());
    if (poAnswer)
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
    // Declining does not stop the start: the job goes ahead with its default destination instead.
    QCOMPARE(oJob.sGetDestFilePath(), bDefaultAfter ? oJob.sGetDefaultDestFilePath() : sPath);
    // Asked once: the next start goes ahead with the answer.
    QVERIFY(oJob.bPrepareStart());
    QFile::remove(sPath);
}

void QVX_JobCalcSignalTest::destinationFile_data()
{
    QTest::addColumn<bool>("bUseTmp");
    QTest::addColumn<qint64>("llResultSize");
    QTest::addColumn<QString>("sDest");  // @DIR: the test folder, @CALC: the calculation directory
    QTest::addColumn<int>("eButton");
    QTest::addColumn<bool>("bRemember");
    QTest::addColumn<int>("iRuns");
    QTest::addColumn<int>("iAsked");
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<QString>("sStorage");
    // False means an error code and a storage that is not open. The storage object itself is
    // expected in either case.
    QTest::addColumn<bool>("bCreated");

    const int kYes = QMessageBox::Yes, kNo = QMessageBox::No;
    QTest::newRow("temporary") << true << qint64(4096) << "" << kNo << false << 1 << 0 << 0 << "qvx_result_"
                               << true;
    // 2^60 is more than any machine can provide, so the temporary file fails and the job falls
    // back to a data file named after its short name, without asking.
    QTest::newRow("temporary out of memory: calculation directory")
        << true << (qint64(1) << 60) << "" << kNo << false << 1 << 0 << 1 << "@CALC/qvx_result_.qvxdat" << true;
    QTest::newRow("placeholder") << false << qint64(0) << "QVX_PRJ_CALC_DIR/a.qvxdat" << kNo << false << 1 << 0
                                 << 1 << "@CALC/a.qvxdat" << true;
    QTest::newRow("named file") << false << qint64(0) << "@DIR/outside/b.qvxdat" << kNo << false << 1 << 0 << 1
                                << "@DIR/outside/b.qvxdat" << true;
    // Yes moves the file into the calculation directory and keeps its name. Two runs without
    // remembering ask twice.
    QTest::newRow("missing directory, Yes") << false << qint64(0) << "@DIR/gone/c.qvxdat" << kYes << false << 2
                                            << 2 << 1 << "@CALC/c.qvxdat" << true;
    // No keeps the path as it was, so creating the file fails in both runs.
    QTest::newRow("missing directory, No") << false << qint64(0) << "@DIR/gone/c.qvxdat" << kNo << false << 2 << 2
                                           << 1 << "@DIR/gone/c.qvxdat" << false;
    // The second run is a new job and still is not asked: two runs, one question.
    QTest::newRow("missing directory, Yes remembered") << false << qint64(0) << "@DIR/gone/c.qvxdat" << kYes
                                                       << true << 2 << 1 << 1 << "@CALC/c.qvxdat" << true;
}

void QVX_JobCalcSignalTest::destinationFile()
{
    QFETCH(bool, bUseTmp);
    QFETCH(qint64, llResultSize);
    QFETCH(QString, sDest);
    QFETCH(int, eButton);
    QFETCH(bool, bRemember);
    QFETCH(int, iRuns);
    QFETCH(int, iAsked);
    QFETCH(int, lFormat);
    QFETCH(QString, sStorage);
    QFETCH(bool, bCreated);
    // Takes its argument by value because replace() works in place. "@CALC/c.qvxdat" becomes the
    // test folder's calc/c.qvxdat; QVX_PRJ_CALC_DIR passes through untouched, since expanding that
    // is the job's part.
    auto sExpand = [this](QString s) { return s.replace("@CALC/", m_sCalcDir).replace("@DIR/", m_sDir + "/"); };

    Answer oAnswer;
    oAnswer.eButton = static_cast<QMessageBox::StandardButton>(eButton);
    oAnswer.bRemember = bRemember;
    for (int iRun = 0; iRun < iRuns; ++iRun)
    {
        // A new job each run, as after reloading: the remembered answer is
        // the process's, not the job's.
        ResultJob oJob;
        oJob.vSetSettings(QVX_Settings::poGetInstance());
        oJob.vSetUseTmpFile(bUseTmp);
        oJob.m_llResultSize = llResultSize;
        // Sender and receiver live on the same thread, so the lambda runs inside the emit and both
        // pointers are written before the job reads them. A failing QCOMPARE in it leaves only the
        // lambda.
        connect(&oJob, &QVX_CalcJob::sigShowMsgBox, this,
                [&oAnswer](QString sTitle, QString, QMessageBox::StandardButtons eButtons, bool* pbDoNotAsk,
                           QMessageBox::StandardButton* peClicked) {
                    ++oAnswer.iAsked;
                    oAnswer.sTitle = sTitle;
                    QCOMPARE(eButtons, QMessageBox::Yes | QMessageBox::No);
                    *peClicked = oAnswer.eButton;
                    *pbDoNotAsk = oAnswer.bRemember;
                });
        QVX_File* poStorage = nullptr;
        const uint32_t dwResult = oJob.dwCreateDestFile("qvx_result_", sExpand(sDest), &poStorage, 0);
        QVERIFY(poStorage);
        QCOMPARE(poStorage->lGetFormat(), lFormat);
        QCOMPARE(poStorage->sGetPath(), sExpand(sStorage));
        QCOMPARE(dwResult == 0, bCreated);
        QCOMPARE(poStorage->bIsOpen(), bCreated);
        // After Yes the job itself has taken over the new path. This also holds for the second run
        // of the remembered row, where no question was asked.
        if (!sDest.isEmpty() && eButton == QMessageBox::Yes && iAsked > 0)
            QCOMPARE(oJob.sGetDestFilePath(), sExpand(sStorage));
        oJob.closeFile(poStorage);
        // For the temporary file sStorage is only a name, so there is a path to look up on disk
        // for native files alone.
        if (lFormat == QVX_File::kFormatNative && bCreated)
            QVERIFY(QFile::exists(sExpand(sStorage)));
    }
    QCOMPARE(oAnswer.iAsked, iAsked);
    if (iAsked)
        QCOMPARE(oAnswer.sTitle, QString("Result job: Directory does not exist"));
    // Neither answer may create the missing directory.
    QVERIFY(!QDir(m_sDir + "/gone").exists());
}

void QVX_JobCalcSignalTest::autoStoreNumbersAndClosesThePrevious()
{
    ResultJob oJob;
    oJob.vSetSettings(QVX_Settings::poGetInstance());
    oJob.vSetUseTmpFile(false);
    oJob.vSetAutoStore(true);
    // The job keeps the storage objects after closing them: the paths and open states of all three
    // are read once the loop has ended.
    QVector<QVX_File*> voStorages;
    for (int i = 0; i < 3; ++i)
    {
        QVX_File* poStorage = nullptr;
        QCOMPARE(oJob.dwCreateDestFile("qvx_result_", "QVX_PRJ_CALC_DIR/series.qvxdat", &poStorage, 0), 0u);
        voStorages << poStorage;
    }
    // The counter starts at 0 and moves on with each file, so the names run from series_00000 to
    // series_00002 and the counter stands at 3.
    QCOMPARE(oJob.lGetFileCounter(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(voStorages.at(i)->sGetPath(), m_sCalcDir + QString("series_%1.qvxdat").arg(i, 5, 10, QChar('0')));
    // The first stays as the run left it (its job type closes it); the
    // second was closed before the third was made.
    QVERIFY(!voStorages.at(1)->bIsOpen());
    QVERIFY(voStorages.at(2)->bIsOpen());
    for (QVX_File* poStorage : voStorages)
        oJob.closeFile(poStorage);
    QVERIFY(QFile::exists(m_sCalcDir + "series_00002.qvxdat"));
}

void QVX_JobCalcSignalTest::numberedPath_data()
{
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sNumbered");
    QTest::newRow("data file") << "/d/a.qvxdat" << "/d/a_00007.qvxdat";
    QTest::newRow("other extension") << "/d/a.dat" << "/d/a_00007.dat";
    // The dot belongs to the folder, so the number goes at the end of the name.
    QTest::newRow("no extension") << "/d.x/a" << "/d.x/a_00007";
    // A leading dot starts a hidden name and not an extension; otherwise the result would be
    // "_00007.a".
    QTest::newRow("hidden name") << "/d/.a" << "/d/.a_00007";
}

void QVX_JobCalcSignalTest::numberedPath()
{
    QFETCH(QString, sPath);
    QFETCH(QString, sNumbered);
    // The number is padded to five digits, the same form the automatically stored series uses.
    QCOMPARE(QVX_JobCalcSignal::sNumberedPath(sPath, 7), sNumbered);
}

void QVX_JobCalcSignalTest::giveUpResultChannel()
{
    ResultJob oJob;
    QVX_FileAIChannel oChannel(3);
    oChannel.vSetName("FFT 1");
    // Every state is switched on first, so that each false checked below is the work of
    // vChannelCalcFinished.
    oChannel.vSetDataValid(true, false);
    oChannel.vSetEnabled(true);
    oChannel.vSetDataExpected(true);
    // The spies must be connected before the call, as they record only what is emitted afterwards.
    QSignalSpy oProgress(&oJob, &QVX_CalcJob::sigSetChCalcProgress);
    QSignalSpy oNewData(&oChannel, &QVX_FileChannel::sigNewData);
    oJob.vChannelCalcFinished(&oChannel);
    QVERIFY(!oChannel.bIsDataValid());
    QVERIFY(!oChannel.bIsEnabled());
    QVERIFY(!oChannel.bIsDataExpected());
    QVERIFY(!oJob.bIsLoopMode());
    // The channel is given up without announcing data, yet its progress goes to 100, so a listener
    // sees it as finished.
    QCOMPARE(oNewData.count(), 0);
    QCOMPARE(oProgress.count(), 1);
    QCOMPARE(oProgress.at(0).at(0).toString(), QString("FFT 1"));
    QCOMPARE(oProgress.at(0).at(1).toUInt(), 100u);
}

QTEST_MAIN(QVX_JobCalcSignalTest)
#include "qvxjobcalcsignal_test.moc"
