// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The "Card Monitor" dock of the real program on the demo cards: Windows →
// "Show Card Monitor" and "Start monitoring" fill the tree with the demo
// card's sensors and refresh them while a Singleshot runs; stop, a quick
// stop-and-start, closing the dock and closing the window end or keep the
// run as a user expects; a second card with module B fills "Module B" and
// carries its values in the rows the first card named.
#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include "dialogs/panels/qvx_dlgcardmonitor.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

class QVX_CardMonitorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void demoValuesWhileAcquiring();
    void stopStartAndClose();
    void secondCardWithModuleB();

private:
    QVX_MainWindow *poBuild(int lSerial);
    QVX_DlgCardMonitor *poShowPanel();
    QTreeWidgetItem *poRow(int lTop, int lChild) const;
    QPushButton *poButton() const;

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_DlgCardMonitor *m_poPanel = nullptr;
};

void QVX_CardMonitorTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcardmonitor";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_CardMonitorTest::init()
{
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
}

void QVX_CardMonitorTest::cleanup()
{
    m_poPanel = nullptr;
    vCloseAppTestWindow(m_poWindow);
}

QVX_MainWindow *QVX_CardMonitorTest::poBuild(int lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    QStringList lsStart;
    m_poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

// Windows → "Show Card Monitor", as the user opens the dock.
QVX_DlgCardMonitor *QVX_CardMonitorTest::poShowPanel()
{
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Card Monitor"));
    if (!poDock || !m_poWindow->poActShowWinCardMonitor || !m_poWindow->poActShowWinCardMonitor->isEnabled())
        return nullptr;
    m_poWindow->poActShowWinCardMonitor->trigger();
    if (!poDock->isVisible())
        return nullptr;
    m_poPanel = qobject_cast<QVX_DlgCardMonitor *>(poDock->widget());
    return m_poPanel;
}

QTreeWidgetItem *QVX_CardMonitorTest::poRow(int lTop, int lChild) const
{
    auto *poTree = m_poPanel->findChild<QTreeWidget *>(QStringLiteral("poTreeWidget"));
    QTreeWidgetItem *poTop = poTree ? poTree->topLevelItem(lTop) : nullptr;
    return poTop ? poTop->child(lChild) : nullptr;
}

QPushButton *QVX_CardMonitorTest::poButton() const
{
    return m_poPanel->findChild<QPushButton *>(QStringLiteral("poPushButtonStartStop"));
}

void QVX_CardMonitorTest::demoValuesWhileAcquiring()
{
    const QString sError = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sError.isEmpty(), qPrintable(sError));
    QVERIFY(poShowPanel());
    QPushButton *poStart = poButton();
    QVERIFY(poStart);
    QCOMPARE(poStart->text(), QString("Start monitoring"));
    poStart->click();
    QCOMPARE(poStart->text(), QString("Stop monitoring"));
    QTRY_VERIFY_WITH_TIMEOUT(poRow(1, 1) != nullptr, 5000);

    // The demo digitizer's sensors, each under its part and in table order.
    const struct
    {
        int lTop;
        int lChild;
        const char *pszName;
        const char *pszValue;
    } astRows[] = {
        {0, 0, "Base FPGA Temperature", "    52 \u00B0C"},
        {0, 1, "12V Bus", " 12.04 V"},
        {0, 2, "3v3", "  3.30 V"},
        {0, 3, "Core", "  1.00 V"},
        {1, 0, "ADC / DAC Temperature", "    45 \u00B0C"},
        {1, 1, "Frontend Temperature", "    43 \u00B0C"},
    };
    for (const auto &st : astRows) {
        QTreeWidgetItem *po = poRow(st.lTop, st.lChild);
        QVERIFY(po);
        QCOMPARE(po->text(0), QString::fromUtf8(st.pszName));
        QCOMPARE(po->text(1), QString::fromUtf8(st.pszValue));
    }
    QCOMPARE(poRow(0, 4), nullptr);
    QCOMPARE(poRow(1, 2), nullptr);

    // A Singleshot completes while the monitor polls, and the values keep
    // coming: a cleared cell is written again by a later pass.
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    m_poWindow->poActStartSingle->trigger();
    poRow(0, 1)->setText(1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QTRY_COMPARE_WITH_TIMEOUT(poRow(0, 1)->text(1), QString(" 12.04 V"), 5000);
    QVERIFY(m_poPanel->poGetWorker()->bInRun());
}

void QVX_CardMonitorTest::stopStartAndClose()
{
    QVERIFY(poBuild(100000));
    QVERIFY(poShowPanel());
    QPushButton *poStart = poButton();
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Card Monitor"));
    const QVX_CardMonitorWorker *poWorker = m_poPanel->poGetWorker();
    // The round trips through the worker's thread post to it.
    QObject *poWorkerObject = const_cast<QVX_CardMonitorWorker *>(poWorker);

    // Closing the idle dock changes nothing.
    poDock->close();
    QVERIFY(!poStart->isChecked());
    QCOMPARE(poStart->text(), QString("Start monitoring"));
    m_poWindow->slShowWinCardMonitor(true);
    QVERIFY(poDock->isVisible());

    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(poRow(0, 0) != nullptr && !poRow(0, 0)->text(1).isEmpty(), 5000);

    // Stop ends the run within a pause slice or a pass; the values stay.
    poStart->click();
    QCOMPARE(poStart->text(), QString("Start monitoring"));
    QTRY_VERIFY_WITH_TIMEOUT(!poWorker->bInRun(), 3000);
    // What the run sent before it ended is taken here first.
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poPanel));
    QCOMPARE(poRow(0, 0)->text(1), QString("    52 \u00B0C"));
    poRow(0, 0)->setText(1, QString());
    // Nothing waits in the worker's thread, and nothing more comes here.
    QVERIFY(qvxwait::bQueuedRoundTrip(poWorkerObject, 1, 10000));
    QVERIFY(!poWorker->bInRun());
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poPanel));
    QCOMPARE(poRow(0, 0)->text(1), QString());

    // Stop and start at once: the monitor goes on and writes again.
    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(poWorker->bInRun(), 3000);
    poStart->click();
    poStart->click();
    QCOMPARE(poStart->text(), QString("Stop monitoring"));
    poRow(0, 0)->setText(1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(poRow(0, 0)->text(1), QString("    52 \u00B0C"), 5000);
    QVERIFY(poWorker->bInRun());

    // Start, stop and start before the worker took the first start: one run
    // goes on; stopping it leaves none behind.
    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(!poWorker->bInRun(), 3000);
    poStart->click();
    poStart->click();
    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(poWorker->bInRun(), 3000);
    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(!poWorker->bInRun(), 3000);
    // A start still queued to the worker's thread runs before this call
    // comes round, and a run it began goes on past it.
    QVERIFY2(qvxwait::bQueuedRoundTrip(poWorkerObject, 1, 10000) && !poWorker->bInRun(),
             "a start queued before a stop began a run after it");

    // Closing the dock while monitoring unchecks the button and stops.
    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(poWorker->bInRun(), 3000);
    poDock->close();
    QVERIFY(!poStart->isChecked());
    QCOMPARE(poStart->text(), QString("Start monitoring"));
    QTRY_VERIFY_WITH_TIMEOUT(!poWorker->bInRun(), 3000);

    // Closing the window while monitoring ends the thread with the window.
    m_poWindow->slShowWinCardMonitor(true);
    poStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(poWorker->bInRun(), 3000);
    QElapsedTimer oClock;
    oClock.start();
    m_poPanel = nullptr;
    vCloseAppTestWindow(m_poWindow);
    qInfo("window closed while monitoring in %lld ms", static_cast<long long>(oClock.elapsed()));
}

void QVX_CardMonitorTest::secondCardWithModuleB()
{
    // The demo digitizer and a Quop digitizer with two modules, one sync group.
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oConf.write("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
                "\n[Demo Card # 02]\nType = 607296\nMemory = 64\nFeatures = 9\nModules = 2\nDemoSyncGroup = 1\n");
    oConf.close();
    QVERIFY(poBuild(0));
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetDeviceCount(), 2u);
    QVERIFY(poShowPanel());
    auto *poTree = m_poPanel->findChild<QTreeWidget *>(QStringLiteral("poTreeWidget"));
    QCOMPARE(poTree->columnCount(), 3);
    QCOMPARE(poTree->headerItem()->text(2), QString("Quop.4440-x4 SN100001"));
    QCOMPARE(poTree->topLevelItem(1)->text(0), QString("Module A"));
    QVERIFY(!poTree->topLevelItem(2)->isHidden());
    QCOMPARE(poTree->topLevelItemCount(), 3);

    poButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(poRow(2, 0) != nullptr && poRow(1, 1) != nullptr, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!poRow(2, 0)->text(2).isEmpty() && !poRow(1, 0)->text(1).isEmpty(), 5000);
    // Module A: the first card named the rows; the Quop card's only module A
    // sensor sits at position 0.
    QCOMPARE(poRow(1, 0)->text(0), QString("ADC / DAC Temperature"));
    QCOMPARE(poRow(1, 0)->text(1), QString("    45 \u00B0C"));
    QCOMPARE(poRow(1, 0)->text(2), QString("    45 \u00B0C"));
    QCOMPARE(poRow(1, 1)->text(2), QString());
    QCOMPARE(poRow(2, 0)->text(0), QString("ModB Temperature"));
    QCOMPARE(poRow(2, 0)->text(1), QString());
    QCOMPARE(poRow(2, 0)->text(2), QString("    43 \u00B0C"));
    QCOMPARE(poRow(0, 1)->text(2), QString(" 12.04 V"));
}

QTEST_MAIN(QVX_CardMonitorTest)
#include "qvxcardmonitor_test.moc"
