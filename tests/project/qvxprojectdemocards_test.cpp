// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Temporary demo cards on the simulated driver: the recorded cards written
// into the driver setup file appear as demo cards when the hardware is
// initialised again, and after their removal the next start finds only the
// user's own demo cards, with the file as it was. The program's own close
// removes them, unless it closes for a restart.
#include "project/projectcard.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

// The user's own demo cards: a digitizer and a generator, without any
// mark of this program.
const QByteArray kUserCards = "krvm driver setup file - no manual modifications allowed!\n"
                              "; set up by the user\n"
                              "\n[Demo Card # 01]\nType = 476224\nMemory = 512\nFeatures = 3\n"
                              "\n[Demo Card # 02]\nType = 484897\nMemory = 512\nFeatures = 3\n";

QByteArray oRead(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return QByteArray("<none>");
    return oFile.readAll();
}

struct Identity
{
    uint32_t dwType;
    uint32_t dwFeatures;
    uint32_t dwExt;
    uint32_t dwMemory;
    bool bDemo;
    bool operator==(const Identity& o) const
    {
        return dwType == o.dwType && dwFeatures == o.dwFeatures && dwExt == o.dwExt && dwMemory == o.dwMemory
               && bDemo == o.bDemo;
    }
};

QString sDescribe(const QVector<Identity>& vo)
{
    QStringList ls;
    for (const Identity& o : vo)
        ls << QString("%1/%2/%3/%4/%5")
                  .arg(o.dwType, 0, 16)
                  .arg(o.dwFeatures, 0, 16)
                  .arg(o.dwExt, 0, 16)
                  .arg(o.dwMemory)
                  .arg(o.bDemo);
    return ls.join(", ");
}

QVector<Identity> voDetected()
{
    QVector<Identity> vo;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (uint32_t i = 0; i < poSettings->dwGetDetectedDeviceCount(); ++i) {
        const QVX_Device* po = poSettings->poGetDetectedDevice(i);
        vo.append({po->m_dwTypeCode, po->m_dwFeatures, po->m_dwExtFeatures, po->m_dwMemory, po->bIsDemo()});
    }
    return vo;
}

}  // namespace

class QvxProjectDemoCardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void recordedCardsComeAndGoWithRestarts();
    void programCloseRemovesThemUnlessRestarting_data();
    void programCloseRemovesThemUnlessRestarting();

private:
    QString m_sDir;
    QString m_sConf;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxProjectDemoCardsTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxprojectdemocards";
    m_sConf = m_sDir + "/.krvm_drv/krvm_drv.conf";
}

void QvxProjectDemoCardsTest::init()
{
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    QFile oConf(m_sConf);
    QVERIFY(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(oConf.write(kUserCards), qint64(kUserCards.size()));
}

void QvxProjectDemoCardsTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxProjectDemoCardsTest::recordedCardsComeAndGoWithRestarts()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Interface oFacade(poSettings);
    auto oClose = qScopeGuard([&oFacade] { oFacade.closeHardware(); });
    QCOMPARE(oFacade.initHardware(), 0u);
    const QVector<Identity> voUser{{0x074440, 0x3, 0, 512, true}, {0x076621, 0x3, 0, 512, true}};
    QCOMPARE(sDescribe(voDetected()), sDescribe(voUser));

    // Two recorded digitizers of another memory and with other options
    // than the user's: the demo cards must carry the recorded ones.
    ProjectCard oFirst;
    oFirst.dwTypeCode = 0x074440;
    oFirst.dwSerialNumber = 4711;
    oFirst.lMemoryMB = 1024;
    oFirst.dwFeatures = 0x1;
    oFirst.dwExtFeatures = 0x8;
    ProjectCard oSecond = oFirst;
    oSecond.dwSerialNumber = 4712;
    oSecond.lMemoryMB = 2048;
    oSecond.dwFeatures = 0x9;
    oSecond.dwExtFeatures = 0;
    QList<ProjectCard> loCards{oFirst, oSecond};
    QVX_Project oProject;
    oProject.vConfigureDemoCards(loCards);

    QCOMPARE(oFacade.initHardware(), 0u);
    QCOMPARE(sDescribe(voDetected()),
             sDescribe(voUser + QVector<Identity>{{0x074440, 0x1, 0x8, 1024, true}, {0x074440, 0x9, 0, 2048, true}}));

    oProject.vRemoveTemporaryDemoCards();
    QCOMPARE(oRead(m_sConf), kUserCards);
    QCOMPARE(oFacade.initHardware(), 0u);
    QCOMPARE(sDescribe(voDetected()), sDescribe(voUser));
}

void QvxProjectDemoCardsTest::programCloseRemovesThemUnlessRestarting_data()
{
    QTest::addColumn<bool>("bRestart");
    QTest::newRow("close for good") << false;
    QTest::newRow("close for a restart") << true;
}

void QvxProjectDemoCardsTest::programCloseRemovesThemUnlessRestarting()
{
    QFETCH(bool, bRestart);
    // As an open with demo cards leaves the file before its restart.
    const QByteArray oWithTemporary = kUserCards
                                      + "\n[Demo Card # 03]\nType = 476224\nMemory = 1024\nFeatures = 1\n"
                                        "ExtFeatures = 0\nQVXTemp = 1\nDemoSyncGroup = 4294967295\n";
    QFile oConf(m_sConf);
    QVERIFY(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(oConf.write(oWithTemporary), qint64(oWithTemporary.size()));
    oConf.close();

    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow, 100002);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetDetectedDeviceCount(), 3u);
    QCOMPARE(QVX_Settings::poGetInstance()->poGetDevice(0)->m_dwMemory, 1024u);
    m_poWindow->bRestart = bRestart;
    QVERIFY(m_poWindow->close());
    QCOMPARE(oRead(m_sConf), bRestart ? oWithTemporary : kUserCards);
}

QTEST_MAIN(QvxProjectDemoCardsTest)
#include "qvxprojectdemocards_test.moc"
