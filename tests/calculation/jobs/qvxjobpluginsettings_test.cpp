// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in job's settings side with the x2 test plug-in: a job started
// by plug-in file through the calculation control and its settings dialog,
// the sources offered and chosen there, the dialog refused without sources,
// the destination names stored and loaded, and the plug-in's own
// configuration through the manager.
#include "tests/calculation/qvxjobfixture.h"

#include "calculation/qvx_calculationcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "dialogs/calculation/qvx_dlgcalcplugin.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestplugins.h"
#include "settings/setupfile/setuprecord.h"

#include <QFileInfo>
#include <QCheckBox>
#include <QListWidget>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace {

int16_t nSample(uint32_t c, uint32_t i)
{
    return static_cast<int16_t>((i + c) % 100);
}

} // namespace

class QVX_JobPlugInSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The job opens the dialog the program's start-up registers.
    void initTestCase() { QVX_DlgCalcPlugIn::vRegister(); }
    void init();
    void cleanup();
    void startByFile_data();
    void startByFile();
    void noSourcesRefused();
    void addToDisplaysOffered_data();
    void addToDisplaysOffered();
    void sourcesChosen_data();
    void sourcesChosen();
    void destinationNames();
    void configurations();
    void textSettingsOutliveTheDialog();

private:
    QString sPlugIn(const QString& sVariant) const;
    QVector<QVX_JobPlugIn*> voPlugInJobs() const;
    std::unique_ptr<QVX_JobPlugIn> poMakeJob(const std::vector<QVX_Channel*>& vpoSources,
                                             const QString& sVariant = QStringLiteral("gain4"));
    // An analog time channel in the settings' channel list (the sources a
    // dialog offers come from there); the settings own it, cleanup removes
    // it once the jobs are gone.
    QVX_Channel* poListed(const QString& sName, const QString& sOrigin = QString());
    QVX_JobFixture m_oFixture;
    std::vector<QVX_FileChannel*> m_vpoListed;
};

void QVX_JobPlugInSettingsTest::init()
{
    QVERIFY(m_oFixture.bStart(QTest::currentTestFunction()));
    QVERIFY(m_oFixture.bMakeFile(2, 5000, nSample));
    vStartPlugInTrace(QString(QVX_TEST_TMPDIR) + "/jobfixture/" + QTest::currentTestFunction() + "/trace.txt");
    QVERIFY(bInstallTestPlugIn("gain4", m_oFixture.poGetSettings()->sGetPlugInsDir()));
    QVERIFY(bInstallTestPlugIn("nochannels", m_oFixture.poGetSettings()->sGetPlugInsDir()));
    QVX_PlugInManager::poGetInstance();
}

void QVX_JobPlugInSettingsTest::cleanup()
{
    QVX_Settings* poSettings = m_oFixture.poGetSettings();
    m_oFixture.vStop();
    for (QVX_FileChannel* poChannel : m_vpoListed)
        poSettings->vRemoveFileChannel(poChannel);
    m_vpoListed.clear();
    QVX_PlugInManager::vDeleteInstance();
}

QVX_Channel* QVX_JobPlugInSettingsTest::poListed(const QString& sName, const QString& sOrigin)
{
    auto* poChannel = new QVX_FileAIChannel(0);
    poChannel->vSetName(sName);
    poChannel->vSetSourceText(sOrigin);
    m_oFixture.poGetSettings()->vAddFileChannel(poChannel);
    m_vpoListed.push_back(poChannel);
    return poChannel;
}

QString QVX_JobPlugInSettingsTest::sPlugIn(const QString& sVariant) const
{
    return QFileInfo(m_oFixture.poGetSettings()->sGetPlugInsDir() + sVariant + ".qvxplugl64").canonicalFilePath();
}

QVector<QVX_JobPlugIn*> QVX_JobPlugInSettingsTest::voPlugInJobs() const
{
    QVector<QVX_JobPlugIn*> voJobs;
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poPlugIn = qobject_cast<QVX_JobPlugIn*>(poJob))
            voJobs << poPlugIn;
    return voJobs;
}

// A job of the current plug-in as the calculation control prepares one.
std::unique_ptr<QVX_JobPlugIn> QVX_JobPlugInSettingsTest::poMakeJob(const std::vector<QVX_Channel*>& vpoSources,
                                                                    const QString& sVariant)
{
    if (QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sPlugIn(sVariant)) != 0)
        return nullptr;
    QVX_JobPlugIn oPrototype(QStringLiteral("PlugIn"), nullptr, -1, 0);
    std::unique_ptr<QVX_JobPlugIn> poJob(
        static_cast<QVX_JobPlugIn*>(oPrototype.poCreateNew(QVX_JobControl::poGetInstance()->lNewJobId())));
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetCalculationData(m_oFixture.poGetCalcData());
    poJob->vSetSourceChannels(vpoSources);
    poJob->vSetCommonSettings();
    return poJob;
}

// Accepted, the job stays in the job control with the edited settings
// handed to its instance; cancelled, the job and its instance are gone; a
// plug-in file that is no plug-in makes no job and asks nothing.
void QVX_JobPlugInSettingsTest::startByFile_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<bool>("bAccept");
    QTest::addColumn<int>("lJobs");
    QTest::newRow("accepted") << "gain4" << true << 1;
    QTest::newRow("cancelled") << "gain4" << false << 0;
    QTest::newRow("no plug-in") << "missing" << true << 0;
}

void QVX_JobPlugInSettingsTest::startByFile()
{
    QFETCH(QString, sVariant);
    QFETCH(bool, bAccept);
    QFETCH(int, lJobs);
    QVX_CalculationControl oCalc(nullptr, m_oFixture.poGetSettings(), m_oFixture.poGetCalcData(), this);
    const QString sPath = sVariant == "missing" ? m_oFixture.poGetSettings()->sGetPlugInsDir() + "missing.qvxplugl64"
                                                : sPlugIn(sVariant);
    const std::vector<QVX_Channel*> vpoSources{poListed("B"), poListed("A")};
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcPlugIn",
                                   bAccept ? QVX_DialogAnswerer::actAccept() : QVX_DialogAnswerer::actReject(),
                                   sVariant == "missing" ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
        oCalc.slStartPlugInJob(sPath, vpoSources);
        QCOMPARE(oAnswer.bAnswered(), sVariant != "missing");
        if (oAnswer.bAnswered())
            QVERIFY(oAnswer.sGetTitle().startsWith(QStringLiteral("Gain x2 v")));
    }
    const QVector<QVX_JobPlugIn*> voJobs = voPlugInJobs();
    QCOMPARE(voJobs.size(), lJobs);
    if (sVariant == "missing") {
        QCOMPARE(lCountInTrace("createPlugInInstance"), 0);
        return;
    }
    // The instance is made before the dialog asks for its settings.
    const QStringList lsTrace = lsPlugInTrace();
    QVERIFY(lsTrace.indexOf("createPlugInInstance") >= 0);
    QVERIFY(lsTrace.indexOf("createPlugInInstance") < lsTrace.indexOf("getCustomSettings"));
    QCOMPARE(lCountInTrace("setCustomSettings"), bAccept ? 1 : 0);
    QCOMPARE(lCountInTrace("deletePlugInInstance"), bAccept ? 0 : 1);
    if (bAccept) {
        QVX_JobPlugIn* poJob = voJobs.first();
        QCOMPARE(poJob->lGetJobType(), 48);
        QCOMPARE(poJob->sGetPlugInName(), QStringLiteral("Gain x2"));
        QCOMPARE(int(poJob->vpoGetSources().size()), 2);
        // One result per source, from the plug-in's base name "x2_".
        QCOMPARE(poJob->lsGetResultNames(), QStringList({"x2__0", "x2__1"}));
        // The plug-in's icon, for its info rows and queries.
        QCOMPARE(poJob->oGetIcon().pixmap(16, 16).size(), QSize(16, 16));
    }
}

void QVX_JobPlugInSettingsTest::noSourcesRefused()
{
    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob({});
    QVERIFY(poJob);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QVERIFY(!poJob->bExecSettingsDialog(nullptr));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Invalid Selection"));
    QCOMPARE(oAnswer.sGetText(), QStringLiteral("No valid source channels selected."));
    QCOMPARE(lCountInTrace("setCustomSettings"), 0);
}

// The add-to-displays choice is offered to a job that has not run yet and
// whose plug-in makes result channels; a job that has run loses the flag.
// The answer given on the form reaches the job.
void QVX_JobPlugInSettingsTest::addToDisplaysOffered_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<bool>("bRunFirst");
    QTest::addColumn<bool>("bOffered");
    QTest::newRow("new job") << "gain4" << false << true;
    QTest::newRow("job that has run") << "gain4" << true << false;
    QTest::newRow("no result channels") << "nochannels" << false << false;
}

void QVX_JobPlugInSettingsTest::addToDisplaysOffered()
{
    QFETCH(QString, sVariant);
    QFETCH(bool, bRunFirst);
    QFETCH(bool, bOffered);
    // A job that runs needs data; the dialog of a new one offers what the
    // channel list holds.
    std::unique_ptr<QVX_JobPlugIn> poJob =
        poMakeJob({bRunFirst ? static_cast<QVX_Channel*>(m_oFixture.poGetChannel(0)) : poListed("A")}, sVariant);
    QVERIFY(poJob);
    if (bRunFirst) {
        poJob->vSetResultNames({QStringLiteral("x2_first")});
        poJob->vSetLoopMode(false);
        QVERIFY(m_oFixture.bRun(poJob.get(), 30000));
        QVERIFY(poJob->bIsComplete());
    }
    poJob->vSetAddToDisplays(true);
    int lSeen = -1;
    QVX_DialogAnswerer oAnswer("QVX_DlgCalcPlugIn", [&lSeen](QWidget* poDialog) {
        auto* poAdd = poDialog->findChild<QCheckBox*>("poCheckBoxAddToDisplays");
        if (!poAdd)
            return false;
        lSeen = poAdd->isHidden() ? 0 : 1;
        poAdd->setChecked(false);
        return QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)(poDialog);
    });
    poJob->bExecSettingsDialog(nullptr);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lSeen, bOffered ? 1 : 0);
    // Unticked on the form when offered; cleared for a job that has run;
    // kept for a plug-in without results (nothing will be announced).
    QCOMPARE(poJob->bGetAddToDisplays(), !bOffered && !bRunFirst);
    if (bRunFirst) {
        // The job control holds it now.
        poJob.release();
    }
}

// The dialog's checked list: a new job is offered the analog channels of
// the channel list (an earlier result of the plug-in too, unless the
// plug-in asks to leave its own results out), and what is ticked when the
// dialog starts becomes the job's sources and names its results; a job
// that has run keeps its sources in a disabled list.
void QVX_JobPlugInSettingsTest::sourcesChosen_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<bool>("bRunFirst");
    QTest::addColumn<QString>("sUntick");
    QTest::addColumn<QStringList>("lsOffered");
    QTest::addColumn<QStringList>("lsSources");
    QTest::newRow("new job, both kept") << "gain4" << false << "" << QStringList{"A", "B", "Earlier"}
                                         << QStringList{"A", "B"};
    QTest::newRow("new job, one unticked") << "gain4" << false << "A" << QStringList{"A", "B", "Earlier"}
                                            << QStringList{"B"};
    QTest::newRow("own results left out") << "hideown" << false << "" << QStringList{"A", "B"}
                                           << QStringList{"A", "B"};
    QTest::newRow("job that has run") << "gain4" << true << "" << QStringList{"AI 0"} << QStringList{"AI 0"};
}

void QVX_JobPlugInSettingsTest::sourcesChosen()
{
    QFETCH(QString, sVariant);
    QFETCH(bool, bRunFirst);
    QFETCH(QString, sUntick);
    QFETCH(QStringList, lsOffered);
    QFETCH(QStringList, lsSources);
    QVERIFY(bInstallTestPlugIn("hideown", m_oFixture.poGetSettings()->sGetPlugInsDir()));
    const QString sPlugIn = sVariant == "hideown" ? QStringLiteral("Hide own") : QStringLiteral("Gain x2");
    QVX_Channel* poA = poListed("A");
    QVX_Channel* poB = poListed("B");
    poListed("Earlier", sPlugIn);
    std::unique_ptr<QVX_JobPlugIn> poJob =
        poMakeJob(bRunFirst ? std::vector<QVX_Channel*>{m_oFixture.poGetChannel(0)} : std::vector<QVX_Channel*>{poA, poB},
                  sVariant);
    QVERIFY(poJob);
    if (bRunFirst) {
        poJob->vSetResultNames({QStringLiteral("x2_first")});
        poJob->vSetLoopMode(false);
        QVERIFY(m_oFixture.bRun(poJob.get(), 30000));
    }
    // The selection view shows every offered channel.
    m_oFixture.poGetSettings()->m_bChannelListSelectable = true;
    QStringList lsRows;
    bool bListEnabled = false;
    QVX_DialogAnswerer oAnswer("QVX_DlgCalcPlugIn", [&](QWidget* poDialog) {
        auto* poChooser = poDialog->findChild<QWidget*>("poDlgCheckedChannelList");
        auto* poList = poChooser ? poChooser->findChild<QListWidget*>("poListWidgetChannels") : nullptr;
        if (!poList)
            return false;
        bListEnabled = poChooser->isEnabled();
        for (int i = 0; i < poList->count(); ++i) {
            QListWidgetItem* poItem = poList->item(i);
            // Other tests' results may be listed too.
            if (lsOffered.contains(poItem->text()) || poItem->text() == "Earlier")
                lsRows << poItem->text();
            if (poItem->text() == sUntick) {
                poItem->setCheckState(Qt::Unchecked);
                Q_EMIT poList->itemClicked(poItem);
            }
        }
        return QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)(poDialog);
    });
    QVERIFY(poJob->bExecSettingsDialog(nullptr));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lsRows, lsOffered);
    QCOMPARE(bListEnabled, !bRunFirst);
    QStringList lsNow;
    for (QVX_Channel* poSource : poJob->vpoGetSources())
        lsNow << poSource->sGetName();
    QCOMPARE(lsNow, lsSources);
    if (!bRunFirst)
        QCOMPARE(poJob->lsGetResultNames().size(), lsSources.size());
    if (bRunFirst)
        poJob.release();  // the job control holds it now
}

// The plug-in may read a text setting after the dialog is gone: what it was
// handed is the job's own copy, kept until the next accepted dialog; a
// cancelled one leaves it.
void QVX_JobPlugInSettingsTest::textSettingsOutliveTheDialog()
{
    QVERIFY(bInstallTestPlugIn("texts", m_oFixture.poGetSettings()->sGetPlugInsDir()));
    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob({poListed("Worded")}, "texts");
    static const char kText[] = "gr\xc3\xbc\xc3\x9f" "e";
    QVERIFY(poJob);
    using A = QVX_DialogAnswerer;
    using KeptText = size_t (*)(char*, size_t);
    auto fnKept = [this]() {
        auto pfn = reinterpret_cast<KeptText>(pvTestPlugInExport(sPlugIn("texts"), "qvxTestKeptText"));
        char acText[64] = {};
        return pfn ? QString::fromUtf8(acText, int(pfn(acText, sizeof acText))) : QStringLiteral("<no export>");
    };
    {
        A oAnswer("QVX_DlgCalcPlugIn", A::actAll({A::actSetField("Label", QString::fromUtf8(kText)),
                                                  A::actClick(QDialogButtonBox::Ok)}));
        QVERIFY(poJob->bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(fnKept(), QString::fromUtf8(kText));
    {
        A oAnswer("QVX_DlgCalcPlugIn", A::actAll({A::actSetField("Label", "other"), A::actReject()}));
        QVERIFY(!poJob->bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(fnKept(), QString::fromUtf8(kText));
    QCOMPARE(poJob->vbaGetTextSettings(), QVector<QByteArray>({QByteArray(kText)}));
}

// The stored result channels come back with their colours, and a stored
// name that is taken by then is made unique; a stored count beyond the
// stored names makes no nameless channels.
void QVX_JobPlugInSettingsTest::destinationNames()
{
    std::unique_ptr<QVX_JobPlugIn> poFirst = poMakeJob({m_oFixture.poGetChannel(0)});
    QVERIFY(poFirst);
    poFirst->vSetDestFilePath(m_oFixture.poGetSettings()->sGetCalcDir() + "first.qvxdat");
    QMap<QString, QVariant> mapSettings;
    poFirst->vSaveSettings(mapSettings);
    QCOMPARE(mapSettings.value("NumDestCh").toInt(), 0);
    mapSettings.insert("NumDestCh", 2);
    mapSettings.insert("DestChName0", "Doubled");
    mapSettings.insert("ColorCh0", QColor(Qt::red));
    mapSettings.insert("DestChName1", "Other");
    QVERIFY(poFirst->bLoadSettings(mapSettings));
    QCOMPARE(poFirst->lsGetResultNames(), QStringList({"Doubled", "Other"}));
    const std::vector<QVX_FileChannel*> vpoFirst = poFirst->vpoGetResultChannels();
    QCOMPARE(int(vpoFirst.size()), 2);
    QCOMPARE(vpoFirst[0]->oGetColor(), QColor(Qt::red));
    QCOMPARE(vpoFirst[1]->sGetName(), QStringLiteral("Other"));

    // Saved again: the keys per channel.
    QMap<QString, QVariant> mapSaved;
    poFirst->vSaveSettings(mapSaved);
    QCOMPARE(mapSaved.value("NumDestCh").toInt(), 2);
    QCOMPARE(mapSaved.value("DestChName0").toString(), QStringLiteral("Doubled"));
    QCOMPARE(mapSaved.value("ColorCh0").value<QColor>(), QColor(Qt::red));
    QCOMPARE(mapSaved.value("DestChID1").toInt(), vpoFirst[1]->lGetChID());

    // A second job loading the same names finds them taken.
    std::unique_ptr<QVX_JobPlugIn> poSecond = poMakeJob({m_oFixture.poGetChannel(1)});
    QVERIFY(poSecond);
    mapSaved.insert("DestFilePath", m_oFixture.poGetSettings()->sGetCalcDir() + "second.qvxdat");
    QVERIFY(poSecond->bLoadSettings(mapSaved));
    QCOMPARE(poSecond->lsGetResultNames(), QStringList({"Doubled_01", "Other_01"}));

    // A stored count without as many names: the names there are.
    std::unique_ptr<QVX_JobPlugIn> poThird = poMakeJob({m_oFixture.poGetChannel(1)});
    QVERIFY(poThird);
    mapSaved.insert("NumDestCh", 1 << 30);
    mapSaved.insert("DestFilePath", m_oFixture.poGetSettings()->sGetCalcDir() + "third.qvxdat");
    QVERIFY(poThird->bLoadSettings(mapSaved));
    QCOMPARE(poThird->lsGetResultNames(), QStringList({"Doubled_02", "Other_02"}));
}

// Saved: one entry per plug-in job with every pair the plug-in filled, also
// after a pair it left empty. Loaded: the pairs of the job's own entry
// only.
void QVX_JobPlugInSettingsTest::configurations()
{
    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob({m_oFixture.poGetChannel(0)});
    QVERIFY(poJob);
    SetupRecord oSetup;
    QVX_PlugInManager::poGetInstance()->vSaveConfigurations(oSetup);
    QCOMPARE(oSetup.voPlugInSetups.size(), 1);
    const PlugInSetup& roEntry = oSetup.voPlugInSetups.first();
    QCOMPARE(roEntry.sPlugInName, QStringLiteral("Gain x2"));
    QCOMPARE(roEntry.sPlugInGroup, poJob->sGetPlugInGroup());
    QCOMPARE(roEntry.lPlugInID, poJob->lGetJobId());
    QCOMPARE(roEntry.oPlugInSettings, (QMap<QString, QString>{{"Gain", "2"}, {"Mode", "two"}}));

    SetupRecord oOther = oSetup;
    oOther.voPlugInSetups.first().lPlugInID = poJob->lGetJobId() + 1;
    QVX_PlugInManager::poGetInstance()->vLoadConfigurations(oOther);
    QCOMPARE(lCountInTrace("loadConfiguration"), 0);

    oSetup.voPlugInSetups.first().oPlugInSettings.insert("Gain", QString::fromUtf8("3\xc2\xb5"));
    QVX_PlugInManager::poGetInstance()->vLoadConfigurations(oSetup);
    QCOMPARE(lCountInTrace("loadConfiguration"), 1);
    const QStringList lsTrace = lsPlugInTrace();
    QVERIFY(lsTrace.contains(QString::fromUtf8("pair Gain=3\xc2\xb5")));
    QVERIFY(lsTrace.contains("pair Mode=two"));

    // An entry from a file holds more and longer pairs than the exchange
    // takes: the first 64 in key order go back, each text cut to 127 bytes
    // where no character is split (two digits and 62 two-byte letters).
    const QString sLetters(100, QChar(0xE4));
    QMap<QString, QString>& roPairs = oSetup.voPlugInSetups.first().oPlugInSettings;
    roPairs.clear();
    for (int k = 0; k < 100; ++k)
        roPairs.insert(QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) + sLetters, sLetters);
    QVX_PlugInManager::poGetInstance()->vLoadConfigurations(oSetup);
    auto pfnLoaded = reinterpret_cast<int32_t (*)()>(pvTestPlugInExport(sPlugIn("gain4"), "qvxTestLoadedPairs"));
    QVERIFY(pfnLoaded);
    QCOMPARE(pfnLoaded(), 64);
    const QString sCut = sLetters.left(62);
    QVERIFY(lsPlugInTrace().contains("pair 00" + sCut + "=" + sLetters.left(63)));
}

QTEST_MAIN(QVX_JobPlugInSettingsTest)
#include "qvxjobpluginsettings_test.moc"
