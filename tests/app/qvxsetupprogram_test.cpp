// SPDX-License-Identifier: GPL-3.0-or-later
// The program settings and the bar chart's scales saved and loaded through
// the main window's own setup commands on the demo digitizer SN100000: the
// data file, "Always overwrite", the bar chart sampling rate, an engine
// setting and the four bars' scales come back; a setup that switches
// "Always overwrite" on over an existing data file asks first (No leaves it
// off, Yes keeps it), over a file not there it asks nothing; a setup
// without bar chart state leaves the bars' scales alone.
#include "settings/setupfile/barrange.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "settings/setupfile/setuprecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

#include <memory>

namespace {
// The file with the record (changed) in place of its groups.
bool bRewrite(const QString& sFrom, const QString& sTo, const std::function<void(SetupRecord&)>& fnChange)
{
    QFile::remove(sTo);
    if (!QFile::copy(sFrom, sTo))
        return false;
    QSettings oFile(sTo, QSettings::IniFormat);
    SetupRecord oRecord;
    oRecord.vReadSetup(oFile);
    fnChange(oRecord);
    oRecord.vWriteSetup(oFile, true);
    oFile.sync();
    return oFile.status() == QSettings::NoError;
}

// An engine integer setting with room to change, or null.
QVX_InternalSettingInt* poChangeableInt(QVX_Settings* po)
{
    for (QVX_InternalSettingBase* poEntry : po->voGetInternalSettings()) {
        auto* poInt = dynamic_cast<QVX_InternalSettingInt*>(poEntry);
        if (poInt && !poInt->sGetName().isEmpty() && poInt->lGetMax() - poInt->lGetMin() >= 4 * std::max(1, poInt->lGetStep()))
            return poInt;
    }
    return nullptr;
}

double dBarChartRate(QVX_Settings* po)
{
    return static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->dGetValue();
}
}  // namespace

class QVX_SetupProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void programSettingsReturn();

private:
    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    // Every box is answered: the overwrite question with m_eAnswer, the
    // rest No or Ok; title and text are kept.
    QTimer m_oBoxCloser;
    QStringList m_lsBoxes;
    QMessageBox::StandardButton m_eAnswer = QMessageBox::No;
};

void QVX_SetupProgramTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetupprogram";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    connect(&m_oBoxCloser, &QTimer::timeout, this, [this]() {
        for (QWidget* poWidget : QApplication::topLevelWidgets()) {
            auto* poBox = qobject_cast<QMessageBox*>(poWidget);
            if (!poBox || !poBox->isVisible())
                continue;
            m_lsBoxes << poBox->windowTitle() + ": " + poBox->text();
            if (poBox->windowTitle() == "Overwrite data file")
                poBox->grab().save(m_sDir + "/overwritequestion.png");
            QAbstractButton* poButton = poBox->windowTitle() == "Overwrite data file" ? poBox->button(m_eAnswer)
                                                                                      : poBox->button(QMessageBox::No);
            if (!poButton)
                poButton = poBox->button(QMessageBox::Ok);
            if (poButton)
                poButton->click();
        }
    });
    m_oBoxCloser.start(20);
}

void QVX_SetupProgramTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

void QVX_SetupProgramTest::programSettingsReturn()
{
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poWindow.get()));
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    // The temporary project and the bar chart come with the start's later
    // steps, which a busy machine delays.
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(po->bProjectOpen() && m_poWindow->findChild<QVX_BarChartDisplay*>(), 30000);
    auto* poBars = m_poWindow->findChild<QVX_BarChartDisplay*>();
    QCOMPARE(poBars->oGetBarRanges().size(), 4);
    QVX_InternalSettingInt* poEngineInt = poChangeableInt(po);
    QVERIFY(poEngineInt);
    const int32_t lStep = std::max(1, poEngineInt->lGetStep());
    const int32_t lSavedInt = poEngineInt->lGetMin() + 2 * lStep;

    // An existing data file, always overwritten; a rate, an engine value and
    // four scales of our own.
    // The program runs inside its temporary project: the data file travels
    // as a bare name and comes back in the project's data folder.
    QVERIFY(po->bProjectOpen());
    const QString sDataFolder = m_poWindow->poGetProject()->oGetData().sGetDataFolder();
    QVERIFY(QDir().mkpath(sDataFolder));
    const QString sDataFile = sDataFolder + "run.qvxdat";
    QFile oData(sDataFile);
    QVERIFY(oData.open(QIODevice::WriteOnly));
    oData.write("kept");
    oData.close();
    po->vSetDataFilePath(sDataFile);
    QCOMPARE(po->sGetDataFilePath(), sDataFile);
    po->vSetDataFileOverwrite(true);
    static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->vSetValue(5000.0);
    poEngineInt->vSetValue(lSavedInt);
    const QVector<BarRange> voSaved{{-100, 100}, {-250, 500}, {-3000, 3000}, {0, 10}};
    poBars->vSetBarRanges(voSaved);
    QCOMPARE(poBars->oGetBarRanges(), voSaved);

    const QString sSaved = m_sDir + "/program.qvxcfg";
    m_poWindow->vWriteSetupFile(sSaved, false);
    QVERIFY2(m_lsBoxes.isEmpty(), qPrintable(m_lsBoxes.join('|')));

    // As Python's reader sees the file.
    QProcess oPython;
    oPython.start("python3", {QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_program.py", sSaved,
                              "BarChart", "BarChart/Left1", "BarChart/Right3", "QVXSettings/DataFileOverwrite",
                              "QVXSettings/StoreFilePath", "QVXSettings/BarChartModeSamplingRate",
                              "QVXSettings/NumEngineSettings"});
    QVERIFY(oPython.waitForFinished(30000));
    const QStringList lsLines = QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lsLines.mid(0, 6),
             (QStringList{"BarChart: Left0,Left1,Left2,Left3,NumEntries,Right0,Right1,Right2,Right3",
                          "BarChart/Left1=-250", "BarChart/Right3=10", "QVXSettings/DataFileOverwrite=true",
                          "QVXSettings/StoreFilePath=run.qvxdat", "QVXSettings/BarChartModeSamplingRate=5000"}));
    const SetupRecord oSaved = *m_poWindow->poGetSetupRecord();
    QCOMPARE(lsLines.value(6),
             QString("QVXSettings/NumEngineSettings=%1").arg(oSaved.oProgramSettings.oEngineSettings.size()));
    QVERIFY(oSaved.oProgramSettings.oEngineSettings.size() > 0);

    // Everything changed, then loaded with the question answered No.
    const auto vChange = [&]() {
        po->vSetDataFileOverwrite(false);
        po->vSetDataFilePath(m_sDir + "/other.qvxdat");
        static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->vSetValue(100000.0);
        poEngineInt->vSetValue(lSavedInt + lStep);
        poBars->vSetBarRanges({{-1, 1}, {-2, 2}, {-3, 3}, {-4, 4}});
    };
    vChange();
    m_eAnswer = QMessageBox::No;
    m_poWindow->vLoadSetupFile(sSaved, false);
    QCOMPARE(m_lsBoxes, QStringList{"Overwrite data file: The loaded setup overwrites " + sDataFile +
                                    " at the next acquisition without asking. Keep 'Always overwrite'?"});
    QVERIFY(!po->bGetDataFileOverwrite());
    QCOMPARE(po->sGetDataFilePath(), sDataFile);
    QCOMPARE(dBarChartRate(po), 5000.0);
    QCOMPARE(poEngineInt->lGetValue(), lSavedInt);
    QCOMPARE(poBars->oGetBarRanges(), voSaved);
    // Saved again, the file holds the saved program part but for the flag
    // the user declined.
    m_poWindow->vWriteSetupFile(m_sDir + "/again.qvxcfg", false);
    QCOMPARE(m_poWindow->poGetSetupRecord()->voBarRanges, voSaved);
    const auto oRead = [](const QString& sPath) {
        QSettings oFile(sPath, QSettings::IniFormat);
        SetupRecord o;
        o.vReadSetup(oFile);
        return o;
    };
    ProgramSettingsSetup oAgain = oRead(m_sDir + "/again.qvxcfg").oProgramSettings;
    QVERIFY(!oAgain.bDataFileOverwrite);
    oAgain.bDataFileOverwrite = true;
    QVERIFY(oAgain == oRead(sSaved).oProgramSettings);

    // Answered Yes, the flag stays on.
    m_lsBoxes.clear();
    vChange();
    m_eAnswer = QMessageBox::Yes;
    m_poWindow->vLoadSetupFile(sSaved, false);
    QCOMPARE(m_lsBoxes.size(), 1);
    QVERIFY(po->bGetDataFileOverwrite());

    // A data file that is not there yet: nothing to lose, nothing asked. A
    // setup without bar chart state leaves the scales as they are.
    const QString sFresh = m_sDir + "/fresh.qvxcfg";
    QVERIFY(bRewrite(sSaved, sFresh, [&](SetupRecord& o) {
        o.oProgramSettings.sStoreFilePath = "notyet.qvxdat";
        o.voBarRanges.clear();
    }));
    m_lsBoxes.clear();
    vChange();
    m_poWindow->vLoadSetupFile(sFresh, false);
    QVERIFY2(m_lsBoxes.isEmpty(), qPrintable(m_lsBoxes.join('|')));
    QVERIFY(po->bGetDataFileOverwrite());
    QCOMPARE(po->sGetDataFilePath(), sDataFolder + "notyet.qvxdat");
    QCOMPARE(poBars->oGetBarRanges(), (QVector<BarRange>{{-1, 1}, {-2, 2}, {-3, 3}, {-4, 4}}));
    QVERIFY(QFile::exists(sDataFile));
}

QTEST_MAIN(QVX_SetupProgramTest)
#include "qvxsetupprogram_test.moc"
