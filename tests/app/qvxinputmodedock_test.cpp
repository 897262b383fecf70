// SPDX-License-Identifier: GPL-3.0-or-later
// The "Input Mode" dock of the real program on the demo digitizer: Standard
// Multi with segments of 4096 and 8 segments reaches the cards through the
// acquisition control, and a Singleshot records 8 segments of 4096; in
// Standard Single a larger memory with the pretrigger locked grows the
// posttrigger, on the card and in the recording; with two demo digitizers
// of one sync group the per-card table sets one card's memory alone.
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "settings/devices/qvx_filechannel.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "qvxe_structs.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDockWidget>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

// Each test builds its own main window, finds the dock's page and works its widgets by object
// name, then compares the settings objects with the values it entered. A single start follows, and
// the test reads the result once the start action is unchecked and enabled again. The home
// directory is prepared once for all tests and shared by them. Cleanup after each test takes down
// the window, the singletons and the driver configuration, so that a two-card setup does not carry
// over into another test.
class QVX_InputModeDockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void multiRecordsSegments();
    void singleMemoryKeepsLockedPretrigger();
    void perCardTableSetsOneCard();

private:
    // Set once in initTestCase; cleanup and the two-card test build the path of the driver
    // configuration from it.
    QString m_sDir;
    QStringList m_lsStartList;
    // Owned here and not in the test functions, because a failing QVERIFY returns early and
    // cleanup must still be able to close the window.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_InputModeDockTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinputmodedock";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
}

// Qt Test calls this after each test function, also after a failed one, so it has to cope with a
// test that stopped halfway.
void QVX_InputModeDockTest::cleanup()
{
    // The pointer is null when a test fails before it builds its window, for example when the
    // configuration file does not open. A window already closing is not closed a second time.
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    // The window is destroyed before the singletons, so its destructor still runs while they
    // exist.
    m_poWindow.reset();
    vDeleteAppSingletons();
    // The result is ignored: a test that leaves no such file is no failure.
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
}

void QVX_InputModeDockTest::multiRecordsSegments()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    // Read after construction, since the constructor gets the flags by pointer. On false the test
    // ends before the window is shown.
    QVERIFY(oFlags.bContinue);
    QVX_MainWindow *poWindow = m_poWindow.get();
    poWindow->show();
    bWaitForDelayedStartup(poWindow);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();

    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QVERIFY(poDock);
    auto *poPage = qobject_cast<QVX_DlgModeSettings *>(poDock->widget());
    QVERIFY(poPage);
    auto *poMode = QVX_SetupPageFixture::poChild<QComboBox>(poPage, "poComboBoxMode");
    // Looks the mode up by its item data, not by text or position; findData gives -1 when the mode
    // is not in the list.
    const int lMulti = poMode->findData(0x2u);
    QVERIFY2(lMulti >= 0, "the demo digitizer offers Standard Multi");
    poMode->setCurrentIndex(lMulti);
    {
        // A change into a multi-event mode offers timestamps once.
        QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it by hand. The answerer has to exist by now, because the question
        // comes up during this call.
        Q_EMIT poMode->activated(lMulti);
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QCOMPARE(oQuestion.sGetTitle(), QString("Activate timestamp acquisition?"));
    }
    // The control object wrote the mode and answered with the page's update.
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x2u);

    auto *poSegment = QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxSegmentMulti");
    auto *poLoops = QVX_SetupPageFixture::poChild<QDoubleSpinBox>(poPage, "poSpinBoxLoopMulti");
    QVERIFY(poSegment && poLoops && poSegment->isEnabled());
    poSegment->slSetSampleValue(4096);
    poLoops->setValue(8);
    QVX_SettingMem *poMem = poSettings->poGetMemSetting(0);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    // The memory was not entered: it follows from segment size times loops, 4096 * 8 = 32768.
    QCOMPARE(poMem->llMemSize, 32768LL);

    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    poWindow->poActStartSingle->trigger();
    // Here no message box is the good case. If one appears, its text is not empty and becomes the
    // failure message.
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    // The action stays checked while the recording runs. Both waits must pass before the file
    // channel is read, or the lengths could be those of an unfinished run.
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_FileChannel *poFile = poSettings->poGetDevice(0)->poGetAIChannel(0)->poGetFileChannel();
    QVERIFY(poFile);
    QCOMPARE(poFile->qwGetLen(false), 32768LL);
    QCOMPARE(poFile->dwGetNumSegments(), 8u);
    // The total length alone would not show segments of unequal size, so each one is compared.
    for (uint32_t i = 0; i < 8; ++i)
        QCOMPARE(poFile->qwGetSegmentLen(i), 4096LL);
}

void QVX_InputModeDockTest::singleMemoryKeepsLockedPretrigger()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    QVX_MainWindow *poWindow = m_poWindow.get();
    poWindow->show();
    bWaitForDelayedStartup(poWindow);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QVERIFY(poDock);
    auto *poPage = qobject_cast<QVX_DlgModeSettings *>(poDock->widget());
    QVERIFY(poPage);
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x1u);
    QVX_SettingMem *poMem = poSettings->poGetMemSetting(0);
    // The starting point for the sums below: 16384 in all with 8192 after the trigger leaves a
    // pretrigger of 8192.
    QCOMPARE(poMem->llMemSize, 16384LL);
    QCOMPARE(poMem->llPostTrigger, 8192LL);

    // The lock must be set before the memory changes, since it decides which part takes up the
    // difference.
    QVX_SetupPageFixture::poChild<QToolButton>(poPage, "poToolButtonPreFixed")->click();
    QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxMem")->slSetSampleValue(32768);
    // Written to the card and read back from it.
    QCOMPARE(poMem->llMemSize, 32768LL);
    // 32768 - 8192 locked pretrigger = 24576. Had the posttrigger been kept instead, it would
    // still be 8192 here.
    QCOMPARE(poMem->llPostTrigger, 24576LL);
    QCOMPARE(QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxPost")->llGetValue(), 24576LL);
    QCOMPARE(QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxPre")->llGetValue(), 8192LL);

    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    poWindow->poActStartSingle->trigger();
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_FileChannel *poFile = poSettings->poGetDevice(0)->poGetAIChannel(0)->poGetFileChannel();
    QVERIFY(poFile);
    QCOMPARE(poFile->qwGetLen(false), 32768LL);
    QCOMPARE(qlonglong(poFile->qwGetPostTrigger(false)), 24576LL);
}

void QVX_InputModeDockTest::perCardTableSetsOneCard()
{
    QFile oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
    // Truncate drops older content, so the file holds just the two sections written below.
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oFile.write("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
                "\n[Demo Card # 02]\nType = 476224\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n");
    // Closing flushes the text to disk before the window is built.
    oFile.close();
    StartFlags oFlags;
    oFlags.lSerialNumber = 0;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    QVX_MainWindow *poWindow = m_poWindow.get();
    poWindow->show();
    bWaitForDelayedStartup(poWindow);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // Guards the accesses to memory setting 1 and table row 1 further down.
    QCOMPARE(poSettings->dwGetDeviceCount(), 2u);
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QVERIFY(poDock);
    auto *poPage = qobject_cast<QVX_DlgModeSettings *>(poDock->widget());
    QVERIFY(poPage);
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x1u);

    auto *poButton = QVX_SetupPageFixture::poChild<QPushButton>(poPage, "poButtonIndivSettings");
    QVERIFY(poButton && poButton->isVisible());
    poButton->click();
    auto *poTable = QVX_SetupPageFixture::poChild<QTableWidget>(poPage, "poTableMode");
    QVERIFY(poTable->isVisible());
    QCOMPARE(poTable->rowCount(), 2);
    QCOMPARE(poTable->horizontalHeaderItem(0)->text(), QString("Mem"));
    const int64_t llCard0 = poSettings->poGetMemSetting(0)->llMemSize;
    // If card 0 already had 32768, the later check that it stayed unchanged would prove nothing.
    QVERIFY(llCard0 != 32768);

    // Opens the cell's editor, which indexWidget then returns. Row 1 is the second card, column 0
    // its memory.
    poTable->editItem(poTable->item(1, 0));
    auto *poEditor = qobject_cast<QVX_MemComboSpinBox *>(poTable->indexWidget(poTable->model()->index(1, 0)));
    QVERIFY(poEditor);
    poEditor->slSetSampleValue(32768);
    // Ends the editing as the delegate itself would; NoHint keeps the view from opening an editor
    // in another cell.
    Q_EMIT poTable->itemDelegate()->closeEditor(poEditor, QAbstractItemDelegate::NoHint);
    // Written to the cards and read back from them.
    QTRY_COMPARE(poSettings->poGetMemSetting(1)->llMemSize, 32768LL);
    // Compared only after card 1 shows the new value, so a change that also hit card 0 is not
    // missed by looking too early.
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, llCard0);
    // Compares the leading digits only and leaves open how the rest of the number is written.
    QTRY_VERIFY(poTable->item(1, 0)->text().startsWith("32"));

    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    poWindow->poActStartSingle->trigger();
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVERIFY2(poWindow->poGetStatusLabel()->text().startsWith("Finished"),
             qPrintable(poWindow->poGetStatusLabel()->text()));
    // The run itself must not level the two cards' memory sizes either.
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, 32768LL);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, llCard0);
}

QTEST_MAIN(QVX_InputModeDockTest)
#include "qvxinputmodedock_test.moc"
