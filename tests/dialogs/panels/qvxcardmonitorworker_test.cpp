// SPDX-License-Identifier: GPL-3.0-or-later
// The card monitor's value texts and its sensor discovery from the
// availability words, as tables of plain inputs and outputs; and the panel's
// rows, which match cards by position.
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <memory>

#include "dialogs/panels/qvx_cardmonitorworker.h"
#include "dialogs/panels/qvx_dlgcardmonitor.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

using W = QVX_CardMonitorWorker;

// Checks the card monitor at three levels: value formatting and sensor discovery as static
// functions of the worker, the panel's tree fed by hand through slUpdate, and a real start of the
// worker by a button click. The first two are table-driven and touch neither settings nor widgets.
// The other two share the QVX_Settings singleton, so each deletes it at both ends and adds its
// cards before building the panel. Their panel lives in an inner block, so it is destroyed before
// the settings go away.
class QVX_CardMonitorWorkerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs these by name: valueTexts_data fills the table, then valueTexts runs once per
    // row. The discovery pair works the same way, so renaming one half means renaming the other.
    void valueTexts_data();
    void valueTexts();
    void discovery_data();
    void discovery();
    void rowsByPosition();
    void noEngineEndsTheRun();
};

// Volt, ampere and watt values arrive in thousandths: below 1000 in magnitude they keep the milli
// unit, from 1000 on they are divided by 1000. The number has two decimals and is padded to six
// characters, so 12050 gives " 12.05 V", while "-500.00" simply runs wider. Degrees and RPM are
// whole numbers, also padded to six but not scaled.
void QVX_CardMonitorWorkerTest::valueTexts_data()
{
    QTest::addColumn<int>("lValue");
    // The column is an int, so the unit constants below are cast: QTest wants the streamed type to
    // match the declared one.
    QTest::addColumn<int>("lUnit");
    QTest::addColumn<QString>("sText");
    QTest::newRow("850 mV") << 850 << int(W::kUnitVolt) << "850.00 mV";
    QTest::newRow("12050 mV") << 12050 << int(W::kUnitVolt) << " 12.05 V";
    QTest::newRow("-500 mV") << -500 << int(W::kUnitVolt) << "-500.00 mV";
    // This row and the next two pin the switch of unit: 999 is still milli, 1000 is not, and -1000
    // shows that the magnitude decides, as a plain "value >= 1000" would leave it in mV.
    QTest::newRow("999 mV") << 999 << int(W::kUnitVolt) << "999.00 mV";
    QTest::newRow("1000 mV") << 1000 << int(W::kUnitVolt) << "  1.00 V";
    QTest::newRow("-1000 mV") << -1000 << int(W::kUnitVolt) << " -1.00 V";
    // The formatter gets only value and unit, so a 0 from a failed read looks the same as a
    // measured zero.
    QTest::newRow("failed read, volt") << 0 << int(W::kUnitVolt) << "  0.00 mV";
    QTest::newRow("2500 mA") << 2500 << int(W::kUnitAmpere) << "  2.50 A";
    QTest::newRow("7 mA") << 7 << int(W::kUnitAmpere) << "  7.00 mA";
    QTest::newRow("30000 mW") << 30000 << int(W::kUnitWatt) << " 30.00 W";
    QTest::newRow("45 degrees") << 45 << int(W::kUnitCelsius) << QString::fromUtf8("    45 \u00B0C");
    QTest::newRow("failed read, degrees") << 0 << int(W::kUnitCelsius) << QString::fromUtf8("     0 \u00B0C");
    QTest::newRow("fan 1200") << 1200 << int(W::kUnitRpm) << "  1200 RPM";
    // This value has no positive counterpart in 32 bits, so taking its absolute value as an int
    // would overflow. The text is -2147483.648 rounded to two decimals.
    QTest::newRow("most negative") << int(INT32_MIN) << int(W::kUnitVolt) << "-2147483.65 V";
}

void QVX_CardMonitorWorkerTest::valueTexts()
{
    QFETCH(int, lValue);
    QFETCH(int, lUnit);
    QFETCH(QString, sText);
    QCOMPARE(W::sFormatValue(lValue, lUnit), sText);
}

namespace {
// "part:name" per sensor, in order.
QStringList lsRows(const QVector<CardMonitorSensor> &voSensors)
{
    QStringList ls;
    // Part and name are all that is compared. The list equality in discovery() also makes count
    // and order count.
    for (const CardMonitorSensor &st : voSensors)
        ls << QString("%1:%2").arg(st.lPart).arg(st.sName);
    return ls;
}
}  // namespace

// The series decides what the module temperature bits mean, the other bits name their sensor
// directly, and the LAN rows follow from the last three inputs. In the row "order", eleven bits of
// the first word and two of the second give thirteen sensors, in an order that does not depend on
// how the masks are ORed.
void QVX_CardMonitorWorkerTest::discovery_data()
{
    QTest::addColumn<uint>("dwSeries");
    QTest::addColumn<quint64>("qwAvail0");
    QTest::addColumn<quint64>("qwAvail1");
    QTest::addColumn<bool>("bLinkar");
    QTest::addColumn<uint>("dwLinkarType");
    QTest::addColumn<uint>("dwSwVersion");
    QTest::addColumn<QStringList>("lsExpected");
    const quint64 qwModuleTemps = KRVM_MON_T_MODULE_0 | KRVM_MON_T_MODULE_1;
    QTest::newRow("Quaz, bits 1 and 2") << 7u << qwModuleTemps << quint64(0) << false << 0u << 0u
                                        << QStringList{"1:ADC / DAC Temperature", "1:Frontend Temperature"};
    // The same two bits as in the row above, but series 9 names them by module and puts the second
    // one into part 2.
    QTest::newRow("Quop, bits 1 and 2") << 9u << qwModuleTemps << quint64(0) << false << 0u << 0u
                                        << QStringList{"1:ModA Temperature", "2:ModB Temperature"};
    // All four module bits are set here and in the next row: series 8 reports just the first two,
    // series 10 all of them.
    QTest::newRow("Quix without Quev rows")
        << 8u << quint64(qwModuleTemps | KRVM_MON_T_MODULE_2 | KRVM_MON_T_MODULE_3) << quint64(0) << false << 0u
        << 0u << QStringList{"1:ADC / DAC Temperature", "1:Frontend Temperature"};
    QTest::newRow("Quev, all four")
        << 10u << quint64(qwModuleTemps | KRVM_MON_T_MODULE_2 | KRVM_MON_T_MODULE_3) << quint64(0) << false << 0u
        << 0u
        << QStringList{"1:ADC / DAC Temperature", "1:Frontend Temperature", "1:Power Temperature",
                       "1:Clock Temperature"};
    // The bits are set, but series 5 has no names for them, so no row may appear.
    QTest::newRow("other series: no series rows") << 5u << qwModuleTemps << quint64(0) << false << 0u << 0u
                                                  << QStringList{};
    QTest::newRow("nothing set") << 7u << quint64(0) << quint64(0) << false << 0u << 0u << QStringList{};
    // Base temperatures first, series rows next, then the supplies in table
    // order (Comp+ before Comp-, the three 12V In rows apart).
    QTest::newRow("order")
        << 7u
        << quint64(KRVM_MON_V_COMP_NEG | KRVM_MON_V_COMP_POS | KRVM_MON_T_BASE_1 | KRVM_MON_T_MODULE_0 |
                   KRVM_MON_V_PCIE_BUS | KRVM_MON_T_BASE_CTRL | KRVM_MON_V_CARD_IN | KRVM_MON_I_CARD_IN |
                   KRVM_MON_P_CARD_IN | KRVM_MON_RPM_FAN1 | KRVM_MON_V_5VA)
        << quint64(KRVM_MON_V_MOD_0 | KRVM_MON_V_MOD_16) << false << 0u << 0u
        << QStringList{"0:Base FPGA Temperature", "0:Base Power Temperature", "1:ADC / DAC Temperature",
                       "0:12V Bus", "0:12V In", "0:12V In", "0:12V In", "1:+5VA", "0:Comp+", "0:Comp-",
                       "0:Base Fan1", "1:Mod0", "1:Mod16"};
    // Both availability words are 0 from here on, so these rows come from the LAN inputs alone.
    // The versions sit on either side of two limits: the temperature appears from 31, the fans
    // from 66.
    QTest::newRow("LAN 30") << 7u << quint64(0) << quint64(0) << true << 0x06000000u << 30u << QStringList{};
    QTest::newRow("LAN 31") << 7u << quint64(0) << quint64(0) << true << 0x06000000u << 31u
                            << QStringList{"3:Temperature"};
    QTest::newRow("LAN 65") << 7u << quint64(0) << quint64(0) << true << 0x06000000u << 65u
                            << QStringList{"3:Temperature"};
    // At the same version 66 the type word sets the number of fans: one for this value, two for
    // the next row's.
    QTest::newRow("LAN 66, one fan") << 7u << quint64(0) << quint64(0) << true << 0x05060000u << 66u
                                     << QStringList{"3:Temperature", "3:Fan0"};
    QTest::newRow("LAN 66, two fans") << 7u << quint64(0) << quint64(0) << true << 0x06010203u << 66u
                                      << QStringList{"3:Temperature", "3:Fan0", "3:Fan1"};
    // The flag wins over the version: even 99 yields nothing when it is false.
    QTest::newRow("not the main card") << 7u << quint64(0) << quint64(0) << false << 0x06000000u << 99u
                                       << QStringList{};
}

void QVX_CardMonitorWorkerTest::discovery()
{
    QFETCH(uint, dwSeries);
    QFETCH(quint64, qwAvail0);
    QFETCH(quint64, qwAvail1);
    QFETCH(bool, bLinkar);
    QFETCH(uint, dwLinkarType);
    QFETCH(uint, dwSwVersion);
    QFETCH(QStringList, lsExpected);
    const QVector<CardMonitorSensor> vo =
        W::voSensorsOf(dwSeries, qwAvail0, qwAvail1, bLinkar, dwLinkarType, dwSwVersion);
    QCOMPARE(lsRows(vo), lsExpected);
}

// Two cards with different sensor sets: the second card's values go into the
// rows the first named, at the same positions; rows grow only when a card
// reports more.
void QVX_CardMonitorWorkerTest::rowsByPosition()
{
    // Cards left in the singleton by an earlier test would add columns to the panel.
    QVX_Settings::vDeleteInstance();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    for (uint32_t dwSerial : {1u, 2u}) {
        auto *poDevice = new QVX_Device;
        poDevice->vSetType(0x074440);
        poDevice->vSetSerialNumber(dwSerial);
        if (dwSerial == 2)
            poDevice->vSetHwVersion(1, 5);
        // The device goes into both the detected and the in-use list, and the test does not delete
        // it itself.
        poSettings->vAddDetectedDevice(poDevice);
        poSettings->vAddDevice(poDevice);
    }
    {
        QVX_DlgCardMonitor oPanel;
        auto *poTree = oPanel.findChild<QTreeWidget *>(QStringLiteral("poTreeWidget"));
        // Column 0 holds the sensor name and card n uses column n + 1, so two cards make three
        // columns.
        QCOMPARE(poTree->columnCount(), 3);
        QCOMPARE(poTree->topLevelItemCount(), 3);
        QCOMPARE(poTree->topLevelItem(1)->text(0), QString("Module A"));
        QVERIFY(!poTree->topLevelItem(2)->isHidden());
        // The first three lists feed the top-level rows 0, 1 and 2, each entry being a name and
        // its value.
        oPanel.slUpdate(0, {{"Base FPGA Temperature", "a0"}}, {{"ADC / DAC Temperature", "b0"}}, {}, {});
        // "a1" lands in the existing first row, whose name stays "Base FPGA Temperature", so
        // "Other" is never shown. "More" has no row at its position yet and creates one.
        oPanel.slUpdate(1, {{"Other", "a1"}, {"More", "c1"}}, {}, {{"ModB Temperature", "d1"}}, {});
        QTreeWidgetItem *poBase = poTree->topLevelItem(0);
        QCOMPARE(poBase->childCount(), 2);
        QCOMPARE(poBase->child(0)->text(0), QString("Base FPGA Temperature"));
        QCOMPARE(poBase->child(0)->text(1), QString("a0"));
        QCOMPARE(poBase->child(0)->text(2), QString("a1"));
        QCOMPARE(poBase->child(1)->text(0), QString("More"));
        QCOMPARE(poBase->child(1)->text(2), QString("c1"));
        // Card 1 sent an empty list for this group, so the row made by card 0 stays and its second
        // cell is blank.
        QCOMPARE(poTree->topLevelItem(1)->child(0)->text(2), QString());
        QCOMPARE(poTree->topLevelItem(2)->child(0)->text(2), QString("d1"));
        // A card index beyond the columns is ignored.
        oPanel.slUpdate(2, {{"x", "y"}, {"x", "y"}, {"x", "y"}}, {}, {}, {});
        // Had the three entries been accepted, the group would have grown to three rows.
        QCOMPARE(poBase->childCount(), 2);
    }
    QVX_Settings::vDeleteInstance();
}

// Without an engine the availability words cannot be read: the run ends
// before any value and the button keeps "Stop monitoring".
void QVX_CardMonitorWorkerTest::noEngineEndsTheRun()
{
    QVX_Settings::vDeleteInstance();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    auto *poDevice = new QVX_Device;
    poDevice->vSetType(0x074440);
    poSettings->vAddDetectedDevice(poDevice);
    poSettings->vAddDevice(poDevice);
    {
        auto oPanel = std::make_unique<QVX_DlgCardMonitor>();
        auto *poButton = oPanel->findChild<QPushButton *>(QStringLiteral("poPushButtonStartStop"));
        // Connected before the click, so that an update sent right at the start would be counted
        // too.
        QSignalSpy oUpdates(oPanel->poGetWorker(), &QVX_CardMonitorWorker::sigUpdate);
        poButton->click();
        // A call queued to the worker behind the start runs once that run
        // has returned (and queued whatever it had to show).
        // (The worker is only the context that names its thread.)
        const auto pbBehind = std::make_shared<std::atomic<bool>>(false);
        // The lambda holds its own reference to the flag, so a call arriving after the wait has
        // timed out still writes to live memory. The flag is atomic because the worker's thread
        // sets it while this one polls.
        vPostQueued(const_cast<QVX_CardMonitorWorker *>(oPanel->poGetWorker()), pbBehind.get(),
                    [pbBehind] { *pbBehind = true; });
        QTRY_VERIFY_WITH_TIMEOUT(pbBehind->load(), 10000);
        // Delivers whatever the run queued for this thread. Without it the checks below could pass
        // merely because a change to the button or tree was still pending.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!oPanel->poGetWorker()->bInRun());
        QCOMPARE(oUpdates.count(), 0);
        QCOMPARE(poButton->text(), QString("Stop monitoring"));
        QCOMPARE(oPanel->findChild<QTreeWidget *>()->topLevelItem(0)->childCount(), 0);
    }
    QVX_Settings::vDeleteInstance();
}

// The generated main() creates the application object the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(QVX_CardMonitorWorkerTest)
#include "qvxcardmonitorworker_test.moc"
