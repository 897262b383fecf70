// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page in the real program on the demo digitizer: the "Trigger"
// dock shows "Extern" and "Channels"; choosing "Software" in its style list
// reaches the acquisition control, which writes the software bit as the card's
// trigger OR mask, and a Singleshot then runs to "Finished"; a style the
// master card cannot offer makes the page invalid and Singleshot is refused.
#include "qvx_control.h"
#include "qvx_devaichannel.h"
#include "qvx_device.h"
#include "qvx_dlgtrigsettings.h"
#include "qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_settings.h"
#include "qvx_settingtrigger.h"
#include "qvxapptesthome.h"
#include "qvxdialoganswerer.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_krvm_regs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include "qvx_testpaths.h"

class QVX_TrigPageRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void softwareStyleReachesTheCard();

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
    QTest::qWait(200);
    QVERIFY(!poControl->bIsHardwareBusy());
    // Nothing runs, so the button is not left down.
    QVERIFY(!m_poWindow->poActStartSingle->isChecked());
    QCOMPARE(poSettings->lGetGUIState(), 2);
    poTrig->dwAvailOrMask |= KRV_TMASK_SOFTWARE;
    poPage->slUpdate(false);
    QVERIFY(!poSettings->m_bNoValidTriggerMode);
}

QTEST_MAIN(QVX_TrigPageRoadTest)
#include "qvxtrigpageroad_test.moc"
