// SPDX-License-Identifier: GPL-3.0-or-later
// The "Pulse Generator" dock of the real program on a demo digitizer with
// pulse generators (extended feature 8): PG0 set to 1 kHz and 25 % through
// the table's editors reads 100 000 and 25 000 clock periods in the sample
// view; "Start Pulse Generators" reaches the acquisition control, which writes
// the generator's period, high time and enable mask to the card, and "Stop
// Pulse Generators" clears the mask. With the default demo cards the dock is
// not made; with a plain digitizer first and the pulse card second the page
// sets the second card's generators.
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_krvm_regs.h"

#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_PulseGenDockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void settingsReachTheCard();
    void noDockWithoutPulseGenerators();
    void pageTakesTheCardWithPulseGenerators();

private:
    bool bBuild(int lSerial);
    bool bWriteCards(const QByteArray &aConf) const;
    QVX_DlgPulseGenerator *poPage() const;

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_PulseGenDockTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxpulsegendock";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_PulseGenDockTest::init()
{
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
}

void QVX_PulseGenDockTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

bool QVX_PulseGenDockTest::bWriteCards(const QByteArray &aConf) const
{
    QFile oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(aConf) == aConf.size();
}

bool QVX_PulseGenDockTest::bBuild(int lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return false;
    m_poWindow->show();
    return QTest::qWaitForWindowExposed(m_poWindow.get());
}

QVX_DlgPulseGenerator *QVX_PulseGenDockTest::poPage() const
{
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Pulse Generator"));
    return poDock ? qobject_cast<QVX_DlgPulseGenerator *>(poDock->widget()) : nullptr;
}

void QVX_PulseGenDockTest::settingsReachTheCard()
{
    QVERIFY(bWriteCards("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 9\nExtFeatures = 8\n"));
    QVERIFY(bBuild(100000));
    QVX_DlgPulseGenerator *poDlg = poPage();
    QVERIFY(poDlg);
    QCOMPARE(poDlg, m_poWindow->poDlgPulseGenerator);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_SettingPulseGenerator *poSetting = poSettings->poGetPulseGenSetting(0);
    // The card's own generator clock, read through the engine.
    QCOMPARE(poSetting->qwClock, 100000000ull);

    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Pulse Generator"));
    poDock->setFloating(true);
    poDock->resize(900, 320);
    poDock->show();
    poDock->raise();
    QVERIFY(QTest::qWaitForWindowExposed(poDock));
    auto *poTable = QVX_SetupPageFixture::poChild<QTableView>(poDlg, "poTableView");
    QVERIFY(poTable);

    // 1 kHz typed into PG0's Frequency editor, confirmed with Return.
    const QModelIndex oFreq = poTable->model()->index(0, 2);
    poTable->setCurrentIndex(oFreq);
    poTable->edit(oFreq);
    auto *poClock = poTable->viewport()->findChild<QVX_ClockComboSpinBox *>();
    QVERIFY(poClock);
    poTable->activateWindow();
    QVX_SetupPageFixture::vTypeClock(poClock, QStringLiteral("1 kHz"));
    QTRY_VERIFY(!poTable->viewport()->findChild<QVX_ClockComboSpinBox *>());
    QCOMPARE(poSetting->aoGenerator.at(0).qwLen, 100000ull);

    // 25 % into its Duty cycle editor.
    const QModelIndex oDuty = poTable->model()->index(0, 3);
    poTable->setCurrentIndex(oDuty);
    poTable->edit(oDuty);
    auto *poDuty = poTable->viewport()->findChild<QDoubleSpinBox *>();
    QVERIFY(poDuty);
    poDuty->setFocus();
    poDuty->selectAll();
    QTest::keyClicks(poDuty, QStringLiteral("25"));
    QTest::keyClick(poDuty, Qt::Key_Return);
    QTRY_VERIFY(!poTable->viewport()->findChild<QDoubleSpinBox *>());

    // The sample view shows the clock periods.
    auto *poSamples = QVX_SetupPageFixture::poChild<QRadioButton>(poDlg, "poRadioSamples");
    QTest::mouseClick(poSamples, Qt::LeftButton, Qt::NoModifier, QPoint(8, poSamples->height() / 2));
    QCOMPARE(poTable->model()->index(0, 2).data().toString(), QStringLiteral("100.000 kS"));
    QCOMPARE(poTable->model()->index(0, 3).data().toString(), QStringLiteral("25.000 kS"));
    QCOMPARE(poTable->model()->index(0, 2).data(Qt::EditRole).toULongLong(), 100000ull);
    QCOMPARE(poTable->model()->index(0, 3).data(Qt::EditRole).toULongLong(), 25000ull);

    // PG0 on, then start: the card holds the generator and the mask.
    poSetting->aoGenerator[0].bEnabled = false;
    QVERIFY(poTable->model()->setData(poTable->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    const uint32_t adwMask[9] = {1u, 0, 0, 0, 0, 0, 0, 0, 0};
    auto llRegister = [&](uint32_t dwRegister) {
        int64_t llValue = -12345;
        const uint32_t dwResult =
            QVXHW_dwGetParam_i64(poSettings->poGetEngine(), adwMask, dwRegister, &llValue, nullptr);
        return dwResult == 0 ? llValue : -12345;
    };
    QVERIFY(llRegister(KRV_XIO_PULSEGEN0_LEN) != 100000);
    auto *poStart = QVX_SetupPageFixture::poChild<QPushButton>(poDlg, "poStartStopButton");
    {
        QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
        QTest::mouseClick(poStart, Qt::LeftButton);
        // An error box the click posted would have been shown by now.
        QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow.get()));
        QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    }
    QCOMPARE(poStart->text(), QStringLiteral("Stop Pulse Generators"));
    QCOMPARE(llRegister(KRV_XIO_PULSEGEN0_LEN), 100000);
    QCOMPARE(llRegister(KRV_XIO_PULSEGEN0_HIGH), 25000);
    QCOMPARE(llRegister(KRV_XIO_PULSEGEN_ENABLE), 1);

    {
        QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
        QTest::mouseClick(poStart, Qt::LeftButton);
        // An error box the click posted would have been shown by now.
        QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow.get()));
        QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    }
    QCOMPARE(poStart->text(), QStringLiteral("Start Pulse Generators"));
    QCOMPARE(llRegister(KRV_XIO_PULSEGEN_ENABLE), 0);
    // The generator's own setup stays on the card.
    QCOMPARE(llRegister(KRV_XIO_PULSEGEN0_LEN), 100000);
}

void QVX_PulseGenDockTest::noDockWithoutPulseGenerators()
{
    QVERIFY(bBuild(100000));
    QVERIFY(m_poWindow->findChild<QDockWidget *>(QStringLiteral("Clock")));
    QVERIFY(!m_poWindow->findChild<QDockWidget *>(QStringLiteral("Pulse Generator")));
    QVERIFY(!m_poWindow->poDlgPulseGenerator);
}

void QVX_PulseGenDockTest::pageTakesTheCardWithPulseGenerators()
{
    // Both carry feature bit 3 (the first also the sync module that lets
    // both be used together); only the second has the pulse generators.
    QVERIFY(bWriteCards("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
                        "\n[Demo Card # 02]\nType = 476224\nMemory = 64\nFeatures = 9\nExtFeatures = 8\n"
                        "DemoSyncGroup = 1\n"));
    QVERIFY(bBuild(0));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->dwGetDeviceCount(), 2u);
    QVX_DlgPulseGenerator *poDlg = poPage();
    QVERIFY(poDlg);
    auto *poTable = QVX_SetupPageFixture::poChild<QTableView>(poDlg, "poTableView");
    QCOMPARE(poTable->model()->index(0, 2).data().toString(), QStringLiteral("50.000 MHz"));
    QVERIFY(poTable->model()->setData(poTable->model()->index(0, 5), 7ull, Qt::EditRole));
    QCOMPARE(poSettings->poGetPulseGenSetting(1)->aoGenerator.at(0).qwLoops, 7ull);
    QCOMPARE(poSettings->poGetPulseGenSetting(0)->aoGenerator.at(0).qwLoops, 0ull);
}

QTEST_MAIN(QVX_PulseGenDockTest)
#include "qvxpulsegendock_test.moc"
