// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page in the real program on the demo digitizer: the "Trigger"
// dock shows "Extern" and "Channels"; choosing "Software" in its style list
// reaches the acquisition control, which writes the software bit as the card's
// trigger OR mask, and a Singleshot then runs to "Finished"; a style the
// master card cannot offer makes the page invalid and Singleshot is refused.
// In the tables: channel 0 checked as the one source, its Mode editor's
// channel dialog set to a positive edge at 250 mV, the first multi-purpose
// line switched to "Runstate" output; a Singleshot then finds all of it in
// the card's registers.
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_krvm_regs.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <cmath>
#include "widgets/choosers/comboselectbuttonbox.h"
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"
#include "dialogs/trigger/trigeditcontext.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_TrigPageRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void softwareStyleReachesTheCard();
    void channelSourceAndModeEditorReachTheCard();
    void patternLinesOfTheDigitalCardReachTheControl();

private:
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_TrigPageRoadTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxtrigpageroad"));
    vResetAppProgramSettings();
}

void QVX_TrigPageRoadTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

void QVX_TrigPageRoadTest::softwareStyleReachesTheCard()
{
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));

    QVX_DlgTrigSettings *poPage = m_poWindow->poDlgTrigSettings;
    QVERIFY(poPage);
    QStringList lsTabs;
    for (int i = 0; i < poPage->poTab->count(); ++i)
        lsTabs << poPage->poTab->tabText(i);
    QCOMPARE(lsTabs, QStringList({"Extern", "Channels"}));

    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const uint32_t adwMask[9] = {1u, 0, 0, 0, 0, 0, 0, 0, 0};
    auto llRegister = [&](uint32_t dwRegister) {
        int64_t llValue = -12345;
        const uint32_t dwResult = QVXHW_dwGetParam_i64(poSettings->poGetEngine(), adwMask, dwRegister, &llValue, nullptr);
        return dwResult == 0 ? llValue : -12345;
    };

    // The user first picks one hardware source, then "Software".
    auto *poStyles = poPage->findChild<QComboBox *>("poComboBoxTrigMode");
    QVERIFY(poStyles);
    auto vChoose = [&](const QString &sText) {
        const int lIndex = poStyles->findText(sText);
        QVERIFY2(lIndex >= 0, qPrintable(sText));
        poStyles->setCurrentIndex(lIndex);
        Q_EMIT poStyles->activated(lIndex);
    };
    QVX_Control *poControl = m_poWindow->poGetControl();
    auto vSingleshot = [&]() {
        // The end of the last run is followed by its jobs; a start before
        // they are done is refused.
        QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled() && QVX_JobControl::poGetInstance()->bAllJobsReady(),
                                 20000);
        m_poWindow->poActStartSingle->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() && !poControl->bIsHardwareBusy(), 20000);
        const QString sLabel = m_poWindow->poGetStatusLabel()->text();
        QVERIFY2(sLabel.startsWith("Finished ........ "), qPrintable(sLabel));
    };

    // First one hardware source, the first input's positive edge (its Source
    // cell in the channel table does the same), and a run: the card's OR mask
    // then holds no software bit.
    vChoose("Single hardware source");
    QVX_SettingTrigger *poTrig = poSettings->poGetTriggerSetting(0);
    QCOMPARE(poTrig->dwTrigStyle, QVX_SettingTrigger::STYLE_SINGLE);
    poTrig->dwTrigOR = 0;
    poTrig->adwChTrigOR[0] = 0x1;
    QVX_DevAIChannel *poChannel = poSettings->poGetDevice(0)->poGetAIChannel(0);
    poChannel->vSetTrigMode(0x1);
    poChannel->vSetRawTrigLevel0(0);
    vSingleshot();
    QCOMPARE(llRegister(KRV_TRIG_ORMASK) & KRV_TMASK_SOFTWARE, int64_t(0));

    // "Software": the page tells the control, which marks the hardware setup
    // changed; the next run writes the software bit.
    QSignalSpy oChanged(poPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    QSignalSpy oHardware(poControl, &QVX_Control::sigHwSettingsChanged);
    vChoose("Software");
    QVERIFY(oChanged.count() >= 1);
    QVERIFY(oHardware.count() >= 1);
    QCOMPARE(poTrig->dwTrigStyle, QVX_SettingTrigger::STYLE_SOFTWARE);
    QCOMPARE(poTrig->dwTrigOR, uint32_t(KRV_TMASK_SOFTWARE));
    QCOMPARE(poTrig->adwChTrigOR[0], 0u);
    QVERIFY(!poSettings->m_bNoValidTriggerMode);
    vSingleshot();
    QCOMPARE(llRegister(KRV_TRIG_ORMASK), static_cast<int64_t>(KRV_TMASK_SOFTWARE));

    // A master without a software source leaves the stored software style
    // unlisted: the page is invalid and Singleshot is refused.
    poTrig->dwAvailOrMask &= ~KRV_TMASK_SOFTWARE;
    poPage->slUpdate(false);
    QCOMPARE(poStyles->currentText(), QString("Select Trigger Mode..."));
    QVERIFY(poSettings->m_bNoValidTriggerMode);
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        m_poWindow->poActStartSingle->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("No Valid Trigger"));
    }
    // Nothing runs, so the button is not left down; what the refused start
    // posted has been taken by then.
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked(), 10000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow.get()));
    QVERIFY(!poControl->bIsHardwareBusy());
    QVERIFY(!m_poWindow->poActStartSingle->isChecked());
    QCOMPARE(poSettings->lGetGUIState(), 2);
    poTrig->dwAvailOrMask |= KRV_TMASK_SOFTWARE;
    poPage->slUpdate(false);
    QVERIFY(!poSettings->m_bNoValidTriggerMode);
}

void QVX_TrigPageRoadTest::channelSourceAndModeEditorReachTheCard()
{
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    QVX_DlgTrigSettings *poPage = m_poWindow->poDlgTrigSettings;
    QVERIFY(poPage);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DevAIChannel *poChannel = poSettings->poGetDevice(0)->poGetAIChannel(0);
    poChannel->vSetRangeByMax(1000);
    const double dLsb = poChannel->dGetLsbValue(poChannel->dwGetPath(), 0);
    QVERIFY(dLsb > 0.0);
    const int lExpectedRaw = static_cast<int>(std::round((250.0 + poChannel->lGetOffset() / 1000.0) / dLsb));

    auto *poStyles = poPage->findChild<QComboBox *>("poComboBoxTrigMode");
    const int lSingle = poStyles->findText("Single hardware source");
    QVERIFY(lSingle >= 0);
    poStyles->setCurrentIndex(lSingle);
    Q_EMIT poStyles->activated(lSingle);
    poPage->poTab->setCurrentWidget(poPage->tabChannels);
    QTableWidget *poTable = poPage->poTableChannels;
    QTRY_VERIFY(poTable->isVisible());
    int lRow = -1;
    for (int r = 0; r < poTable->rowCount(); ++r)
        if (poTable->item(r, 0)->text() == poChannel->sGetName())
            lRow = r;
    QVERIFY2(lRow > 0, "the single card's row starts open");

    // The user checks channel 0's Source box.
    QVX_SettingTrigger *poTrig = poSettings->poGetTriggerSetting(0);
    QRect oRect = poTable->visualItemRect(poTable->item(lRow, 0));
    QTest::mouseClick(poTable->viewport(), Qt::LeftButton, {}, QPoint(oRect.left() + 10, oRect.center().y()));
    QCOMPARE(poTrig->adwChTrigOR[0], 0x1u);
    QCOMPARE(poTrig->dwTrigOR, 0u);

    // Its Mode editor, "...", the channel dialog: positive edge at 250 mV, OK.
    auto fnAnswer = [&](QWidget *poDialog) {
        auto *poEdge = poDialog->findChild<QRadioButton *>("poRadioButtonStdPos");
        auto *poLevel = poDialog->findChild<QDoubleSpinBox *>("poSpinBoxLvl0");
        auto *poOk = poDialog->findChild<QPushButton *>("poButtonOk");
        if (!poEdge || !poLevel || !poOk)
            return false;
        poEdge->click();
        poLevel->setValue(250.0);
        poOk->click();
        return true;
    };
    QSignalSpy oChanged(poPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectChTrigger", fnAnswer);
    poTable->scrollToItem(poTable->item(lRow, 3));
    oRect = poTable->visualItemRect(poTable->item(lRow, 3));
    // The user clicks the Mode cell, then double-clicks it.
    QTest::mouseClick(poTable->viewport(), Qt::LeftButton, {}, oRect.center());
    QTest::mouseDClick(poTable->viewport(), Qt::LeftButton, {}, oRect.center());
    auto *poEditor = poTable->viewport()->findChild<ComboSelectButtonBox *>();
    QVERIFY(poEditor);
    auto *poDots = poEditor->findChild<QPushButton *>();
    QVERIFY(poDots);
    poDots->click();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(oChanged.count() >= 1);
    QCOMPARE(poChannel->dwGetTrigMode(), 0x1u);
    QCOMPARE(poChannel->lGetTrigLevel0(), lExpectedRaw);
    QCOMPARE(poTrig->adwChTrigOR[0], 0x1u);

    // The first multi-purpose line switched to "Runstate" in its Output cell.
    poPage->poTab->setCurrentWidget(poPage->tabExtern);
    QTableWidget *poExtern = poPage->poTableExtern;
    QTRY_VERIFY(poExtern->isVisible());
    int lX0 = -1;
    for (int r = 0; r < poExtern->rowCount(); ++r)
        if (poExtern->item(r, 0)->text().startsWith("X0"))
            lX0 = r;
    QVERIFY2(lX0 > 0, "the demo digitizer has multi-purpose lines");
    QVERIFY(!poExtern->isColumnHidden(3));
    poExtern->scrollToItem(poExtern->item(lX0, 3));
    oRect = poExtern->visualItemRect(poExtern->item(lX0, 3));
    QTest::mouseClick(poExtern->viewport(), Qt::LeftButton, {}, oRect.center());
    QTest::mouseDClick(poExtern->viewport(), Qt::LeftButton, {}, oRect.center());
    auto *poOutput = poExtern->viewport()->findChild<QComboBox *>();
    QVERIFY(poOutput);
    const int lRunstate = poOutput->findText("Runstate");
    QVERIFY(lRunstate >= 0);
    QList<int> oOrder;
    connect(poPage, &QVX_DlgTrigSettings::sigMultiPurposeChanged, poPage, [&oOrder]() { oOrder << 1; });
    connect(poPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged, poPage, [&oOrder]() { oOrder << 2; });
    poOutput->setCurrentIndex(lRunstate);
    Q_EMIT poOutput->activated(lRunstate);
    QCOMPARE(oOrder, (QList<int>{1, 2}));
    QCOMPARE(poExtern->item(lX0, 0)->text(), QString("X0 (Out)"));
    QCOMPARE(poExtern->item(lX0, 3)->text(), QString("Runstate"));

    QVX_Control *poControl = m_poWindow->poGetControl();
    poControl->slSetupTrigger();
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() && !poControl->bIsHardwareBusy(), 20000);
    const QString sLabel = m_poWindow->poGetStatusLabel()->text();
    QVERIFY2(sLabel.startsWith("Finished ........ "), qPrintable(sLabel));
    const uint32_t adwMask[9] = {1u, 0, 0, 0, 0, 0, 0, 0, 0};
    auto llRegister = [&](uint32_t dwRegister) {
        int64_t llValue = -12345;
        const uint32_t dwResult = QVXHW_dwGetParam_i64(poSettings->poGetEngine(), adwMask, dwRegister, &llValue, nullptr);
        return dwResult == 0 ? llValue : -12345;
    };
    QCOMPARE(llRegister(KRV_TRIG_CH0_MODE), 0x1LL);
    QCOMPARE(llRegister(KRV_TRIG_CH0_LEVEL0), static_cast<int64_t>(lExpectedRaw));
    QCOMPARE(llRegister(KRV_TRIG_CH_ORMASK0) & 0x1, 0x1LL);
    QCOMPARE(llRegister(KRVM_X0_MODE), static_cast<int64_t>(KRVM_XMODE_RUNSTATE));
}

void QVX_TrigPageRoadTest::patternLinesOfTheDigitalCardReachTheControl()
{
    // The default card set's digital I/O card alone.
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow, 100002);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    QVX_DlgTrigSettings *poPage = m_poWindow->poDlgTrigSettings;
    QVERIFY(poPage);
    QVERIFY(poPage->poTab->indexOf(poPage->tabPattern) >= 0);
    poPage->poTab->setCurrentWidget(poPage->tabPattern);
    auto *poStyles = poPage->findChild<QComboBox *>("poComboBoxTrigMode");
    const int lMasks = poStyles->findData(static_cast<int>(QVX_SettingTrigger::STYLE_SELECT));
    QVERIFY(lMasks >= 0);
    poStyles->setCurrentIndex(lMasks);
    Q_EMIT poStyles->activated(lMasks);

    QTableWidget *poTable = poPage->poTablePattern;
    QCOMPARE(poTable->columnCount(), 5);
    QCOMPARE(poTable->rowCount(), 17);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    QCOMPARE(poTable->item(16, 1)->text(), poCard->poGetDIChannel(15)->sGetName());

    QVX_Control *poControl = m_poWindow->poGetControl();
    QSignalSpy oTrig(poPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    QSignalSpy oLines(poPage, &QVX_DlgTrigSettings::sigDIChSettingsChanged);
    QSignalSpy oHardware(poControl, &QVX_Control::sigHwSettingsChanged);
    // Lines 0 and 1: "---" → LOW → HIGH, clicked as the user does.
    for (int lRow : {1, 2}) {
        for (int i = 0; i < 2; ++i) {
            poTable->scrollToItem(poTable->item(lRow, 4));
            const QRect oRect = poTable->visualItemRect(poTable->item(lRow, 4));
            QTest::mouseClick(poTable->viewport(), Qt::LeftButton, {}, oRect.center());
        }
    }
    QCOMPARE(poTable->item(1, 4)->text(), QStringLiteral("HIGH"));
    QCOMPARE(poTable->item(2, 4)->text(), QStringLiteral("HIGH"));
    QVX_SettingTrigger *poTrig = poSettings->poGetTriggerSetting(0);
    QCOMPARE(poTrig->qwPatternEnableMask & 0x3, 0x3ull);
    QCOMPARE(poTrig->qwPatternLevelMask & 0x3, 0x3ull);
    QCOMPARE(oTrig.count(), 4);
    QCOMPARE(oLines.count(), 4);
    // Both the trigger setup and the line setup reached the control (each
    // reports at least once).
    QVERIFY(oHardware.count() >= oTrig.count() + oLines.count());

    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled() && QVX_JobControl::poGetInstance()->bAllJobsReady(),
                             20000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() && !poControl->bIsHardwareBusy(), 20000);
    const QString sLabel = m_poWindow->poGetStatusLabel()->text();
    QVERIFY2(sLabel.startsWith("Finished ........ "), qPrintable(sLabel));

    // The card: lines 0 and 1 in the pattern at high level, line 2 in none.
    int64_t allMode[3] = {-1, -1, -1};
    bool bRead = false;
    for (uint32_t dwSlot = 0; dwSlot < 3 && !bRead; ++dwSlot) {
        const uint32_t adwMask[9] = {1u << dwSlot, 0, 0, 0, 0, 0, 0, 0, 0};
        bRead = true;
        for (uint32_t k = 0; k < 3; ++k)
            bRead = bRead && QVXHW_dwGetParam_i64(poSettings->poGetEngine(), adwMask, KRV_TRIG_CH0_MODE + k,
                                                  &allMode[k], nullptr) == 0;
        bRead = bRead && (allMode[0] & 0x8);
    }
    QVERIFY(bRead);
    QCOMPARE(allMode[0] & 0x18, int64_t(0x8));
    QCOMPARE(allMode[1] & 0x18, int64_t(0x8));
    QCOMPARE(allMode[2], int64_t(0));

    // What the user gets out: lines 0 and 1 exported as text, read back
    // outside the program.
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxtrigpageroad";
    QVERIFY(QDir().mkpath(sDir));
    const QString sTarget = sDir + "/pattern.txt";
    QFile::remove(sTarget);
    std::vector<QVX_Channel *> voLines{poCard->poGetDIChannel(0), poCard->poGetDIChannel(1)};
    QVX_DialogAnswerer oExport("QVX_DlgExportChannel", [&sTarget](QWidget *poWidget) {
        auto *poDialog = qobject_cast<QVX_DlgExportChannel *>(poWidget);
        poDialog->poFileNameLineEdit->setPath(sTarget);
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    m_poWindow->slExportASCIIData(&voLines);
    QVERIFY2(oExport.bAnswered(), qPrintable(oExport.sGetFailure()));
    // Each row is the time from the trigger and the lines as a hex value
    // (line 0 its lowest bit): the first row at or after the trigger has
    // both lines high, as the pattern asks (the demo card's lines count, so
    // a trigger that ignored the pattern lands on any of the four values).
    QProcess oCheck;
    oCheck.start("/usr/bin/python3",
                 {"-c",
                  "import sys\n"
                  "rows=[l.split() for l in open(sys.argv[1]) if l.strip()]\n"
                  "at=[int(v,16) for t,v in rows if float(t)>=0]\n"
                  "print(len(rows),len(at),hex(at[0]) if at else None)\n"
                  "sys.exit(0 if len(at)>0 and at[0]&3==3 else 1)\n",
                  sTarget});
    QVERIFY(oCheck.waitForFinished(30000));
    QVERIFY2(oCheck.exitStatus() == QProcess::NormalExit && oCheck.exitCode() == 0,
             qPrintable("the export at the trigger (rows, rows from the trigger, first value): " +
                        QString::fromUtf8(oCheck.readAllStandardOutput() + oCheck.readAllStandardError())));
}

QTEST_MAIN(QVX_TrigPageRoadTest)
#include "qvxtrigpageroad_test.moc"
