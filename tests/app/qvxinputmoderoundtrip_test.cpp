// SPDX-License-Identifier: GPL-3.0-or-later
// The "Input Mode" page of the program as Quvex6 starts on the demo
// digitizer: Standard Single -> another mode -> Standard Single, chosen in
// the mode list as the user does. Back in Standard Single the page shows a
// memory, pre- and posttrigger that fit together (pre + post = memory) and
// lie inside the card's limits (the values the user left there), and a
// Singleshot sends the card what the page shows (its write log) and records
// it.
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "qvxe_krvm_regs.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsimcardlog.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMessageBox>
#include <QtTest>

class QVX_InputModeRoundTripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void backToSingle_data();
    void backToSingle();

private:
    // Chooses the mode in the page's list as the user does; a change into a
    // multi-event mode asks about timestamps, answered No.
    void vChoose(uint32_t dwMode);
    QVX_MemComboSpinBox *poBox(const char *pszName) const;

    QVX_MainWindow *m_poWindow = nullptr;
    QVX_DlgModeSettings *m_poPage = nullptr;
    SimCardLog m_oLog;
};

void QVX_InputModeRoundTripTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QVERIFY(poDock);
    m_poPage = qobject_cast<QVX_DlgModeSettings *>(poDock->widget());
    QVERIFY(m_poPage);
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    const QString sNoLog = m_oLog.sStart(int(poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
}

QVX_MemComboSpinBox *QVX_InputModeRoundTripTest::poBox(const char *pszName) const
{
    return m_poPage->findChild<QVX_MemComboSpinBox *>(QLatin1String(pszName));
}

void QVX_InputModeRoundTripTest::vChoose(uint32_t dwMode)
{
    auto *poList = m_poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxMode"));
    QVERIFY(poList);
    const int lIndex = poList->findData(dwMode);
    QVERIFY2(lIndex >= 0, qPrintable(QString("the demo digitizer offers mode 0x%1").arg(dwMode, 0, 16)));
    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 2000);
    poList->setCurrentIndex(lIndex);
    Q_EMIT poList->activated(lIndex);
    QTRY_COMPARE(QVX_Settings::poGetInstance()->poGetSettingMode()->dwMode, dwMode);
}

void QVX_InputModeRoundTripTest::backToSingle_data()
{
    QTest::addColumn<uint>("dwOther");
    QTest::newRow("FIFO Multi") << 0x20u;
    QTest::newRow("Standard Multi") << 0x2u;
    QTest::newRow("FIFO Single") << 0x10u;
}

void QVX_InputModeRoundTripTest::backToSingle()
{
    QFETCH(uint, dwOther);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x1u);
    // The user's Single values before the trip: 16 KiS with 8 KiS before
    // the trigger.
    poBox("poComboSpinBoxMem")->slSetSampleValue(16384);
    poBox("poComboSpinBoxPre")->slSetSampleValue(8192);
    QCOMPARE(poBox("poComboSpinBoxPost")->llGetValue(), 8192LL);

    vChoose(dwOther);
    vChoose(0x1);
    const qint64 llMem = poBox("poComboSpinBoxMem")->llGetValue();
    const qint64 llPre = poBox("poComboSpinBoxPre")->llGetValue();
    const qint64 llPost = poBox("poComboSpinBoxPost")->llGetValue();
    const QString sShown = QString("page: memory %1 pre %2 post %3").arg(llMem).arg(llPre).arg(llPost);
    const QVX_SettingMem *poMem = poSettings->poGetMemSetting(0);
    QVERIFY(poMem);
    QVERIFY2(llPre + llPost == llMem && llPre >= 0 && llPost >= poMem->dwMinPost && llPost <= poMem->llMaxPost
                 && llMem >= poMem->dwMinMem && llMem <= poMem->llMaxMem
                 && (poMem->dwMemStepsize == 0 || llMem % poMem->dwMemStepsize == 0),
             qPrintable(sShown + QString(" (card: memory %1..%2 step %3, post %4..%5)")
                                     .arg(poMem->dwMinMem)
                                     .arg(poMem->llMaxMem)
                                     .arg(poMem->dwMemStepsize)
                                     .arg(poMem->dwMinPost)
                                     .arg(poMem->llMaxPost)));

    // The way back keeps the Single page's own values.
    QCOMPARE(sShown, QString("page: memory 16384 pre 8192 post 8192"));

    // A Singleshot sends the card what the page shows and records it.
    m_oLog.vRestart();
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow), 30000);
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    m_poWindow->poActStartSingle->trigger();
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow), 60000);
    const std::vector<KrvmSimWrite> vo = m_oLog.voWrites();
    const KrvmSimWrite *poMemWrite = poLastWrite(vo, KRV_MEMSIZE);
    const KrvmSimWrite *poPostWrite = poLastWrite(vo, KRV_POSTTRIGGER);
    QVERIFY2(poMemWrite && poPostWrite, qPrintable(m_oLog.sWrites()));
    QCOMPARE(qint64(poMemWrite->llValue), llMem);
    QCOMPARE(qint64(poPostWrite->llValue), llPost);
    if (const KrvmSimWrite *poPreWrite = poLastWrite(vo, KRV_PRETRIGGER))
        QVERIFY2(poPreWrite->llValue <= llMem - llPost, qPrintable(sShown + "; " + m_oLog.sWrites()));
    QVX_FileAIChannel *poData = qvxrow::poFirstInput()->poGetFileAIChannel();
    QVERIFY(poData && poData->bIsDataValid());
    QCOMPARE(qint64(poData->qwGetLen(false)), llMem);
    QCOMPARE(qint64(poData->qwGetPostTrigger(false)), llPost);
}

int main(int argc, char *argv[])
{
    QVX_InputModeRoundTripTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxinputmoderoundtrip");
    oRow.sPass = QStringLiteral("a mode change and its way back leave Standard Single inside the card's rules");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxinputmoderoundtrip_test.moc"
