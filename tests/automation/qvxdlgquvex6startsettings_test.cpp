// SPDX-License-Identifier: GPL-3.0-or-later
// The start manager, opened for real and driven through its widgets. A small
// stand-in for the acquisition control answers every lock with a chosen code.
#include "settings/qvx_device.h"
#include "automation/qvx_dlgquvex6startsettings.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include "qvxe_structs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

namespace {

QSettings oStore()
{
    return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
}

QVX_Device *poMakeDevice(uint32_t dwSerial, uint32_t dwSyncSystem, uint32_t dwPos, uint32_t dwFlags)
{
    auto *poDevice = new QVX_Device();
    poDevice->vSetType(0x00052223);
    poDevice->vSetSerialNumber(dwSerial);
    poDevice->m_dwSyncSystem = dwSyncSystem;
    poDevice->m_dwSystemPos = dwPos;
    poDevice->m_dwFlags = dwFlags;
    return poDevice;
}

} // namespace

class QVX_DlgQuvex6StartSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void leavingReportsOnce_data();
    void leavingReportsOnce();
    void pickLocksAndFailedLockDisablesStart();
    void startWritesChoice_data();
    void startWritesChoice();
    void noCardFound();
    void onlyLockedCardsSelectViewer();

private:
    // Opens the dialog as the main window does: one slUpdate, then the lock
    // answer code for every lock request.
    void vOpen(QVX_DlgQuvex6StartSettings &oDialog);

    QString m_sDir;
    uint32_t m_dwLockAnswer = 0;
    QVX_Settings *m_poSettings = nullptr;
};

void QVX_DlgQuvex6StartSettingsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgquvex6startsettings";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_sDir + "/config");
}

void QVX_DlgQuvex6StartSettingsTest::init()
{
    QSettings o = oStore();
    o.clear();
    o.setValue("Default Devices/Dev0", "left over");
    o.sync();
    m_dwLockAnswer = 0;
    m_poSettings = QVX_Settings::poGetInstance();
    m_poSettings->vAddDetectedDevice(poMakeDevice(100000, 0, 0, QVXE_HWFLAG_DEMOCARD));
    m_poSettings->vAddDetectedDevice(poMakeDevice(100001, 1, 3, QVXE_HWFLAG_DEMOCARD));
}

void QVX_DlgQuvex6StartSettingsTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
}

void QVX_DlgQuvex6StartSettingsTest::vOpen(QVX_DlgQuvex6StartSettings &oDialog)
{
    connect(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet, &oDialog, [this, &oDialog](bool bSet, bool) {
        if (bSet)
            oDialog.slDevLockError(m_dwLockAnswer);
    });
    oDialog.slUpdate();
}

void QVX_DlgQuvex6StartSettingsTest::leavingReportsOnce_data()
{
    QTest::addColumn<int>("lWay");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window close") << 2;
}

void QVX_DlgQuvex6StartSettingsTest::leavingReportsOnce()
{
    QFETCH(int, lWay);
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    // Opening forgets the stored default devices.
    QVERIFY(!oStore().contains("Default Devices/Dev0"));
    vOpen(oDialog);
    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    QSignalSpy oSpyViewer(&oDialog, &QVX_DlgQuvex6StartSettings::sigSetViewerMode);

    QVX_DialogAnswerer oAnswer("DlgQuvex6StartSettings", [lWay](QWidget *poDialog) {
        if (lWay == 0)
            return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        if (lWay == 1)
            QTest::keyClick(poDialog, Qt::Key_Escape);
        else
            poDialog->close();
        return true;
    });
    oDialog.exec();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));

    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), false);
    QCOMPARE(oSpyLock.at(0).at(1).toBool(), false);
    QCOMPARE(oSpyViewer.count(), 0);
    QVERIFY(!oStore().contains("ShowStartDlg"));
}

void QVX_DlgQuvex6StartSettingsTest::pickLocksAndFailedLockDisablesStart()
{
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto *poList = oDialog.findChild<QListWidget *>("poListDevices");
    auto *poStart = oDialog.findChild<QPushButton *>("poButtonStart");
    QVERIFY(poList && poStart);
    QCOMPARE(poList->count(), 2);
    QVERIFY(poList->isVisible());
    // The initial pick is the first usable card: group 0, bit 0.
    QCOMPARE(m_poSettings->dwGetLockMask(0), 1u);
    QVERIFY(poStart->isEnabled());

    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    m_dwLockAnswer = 0x10005;
    poList->setCurrentRow(1);
    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), true);
    // The second card sits at position 3 of lock group 1; the old pick is gone.
    QCOMPARE(m_poSettings->dwGetLockMask(0), 0u);
    QCOMPARE(m_poSettings->dwGetLockMask(1), 0x8u);
    QVERIFY(m_poSettings->poGetDetectedDevice(1)->m_bSelected);
    QVERIFY(!m_poSettings->poGetDetectedDevice(0)->m_bSelected);
    QVERIFY(!poStart->isEnabled());

    m_dwLockAnswer = 0;
    poList->setCurrentRow(0);
    QVERIFY(poStart->isEnabled());
    oDialog.close();
}

void QVX_DlgQuvex6StartSettingsTest::startWritesChoice_data()
{
    QTest::addColumn<bool>("bViewer");
    QTest::addColumn<bool>("bHide");
    QTest::newRow("standard, hide") << false << true;
    QTest::newRow("standard, keep showing") << false << false;
    QTest::newRow("viewer, hide") << true << true;
}

void QVX_DlgQuvex6StartSettingsTest::startWritesChoice()
{
    QFETCH(bool, bViewer);
    QFETCH(bool, bHide);
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    QSignalSpy oSpyViewer(&oDialog, &QVX_DlgQuvex6StartSettings::sigSetViewerMode);

    QVX_DialogAnswerer oAnswer("DlgQuvex6StartSettings",
                               QVX_DialogAnswerer::actAll({
                                   QVX_DialogAnswerer::actPickRow("poListDevices", 1),
                                   QVX_DialogAnswerer::actSetField("poRadioButtonOptViewer", bViewer),
                                   QVX_DialogAnswerer::actSetField("poCheckBoxHide", bHide),
                                   QVX_DialogAnswerer::actClickText("Start Quvex 6"),
                               }));
    oDialog.exec();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));

    // Only the pick locked; leaving by Start is no cancel.
    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), true);
    QCOMPARE(oSpyViewer.count(), bViewer ? 1 : 0);
    if (bViewer)
        QCOMPARE(oSpyViewer.at(0).at(0).toBool(), true);
    QSettings o = oStore();
    QCOMPARE(o.value("ShowStartDlg").toInt(), bHide ? 0 : 1);
    if (bHide && !bViewer) {
        QCOMPARE(o.value("Default Devices/Dev0").toString(), m_poSettings->poGetDetectedDevice(1)->sGetName());
        QVERIFY(!o.contains("Default Devices/Dev1"));
    } else {
        QVERIFY(o.childGroups().indexOf("Default Devices") < 0);
    }
}

void QVX_DlgQuvex6StartSettingsTest::noCardFound()
{
    m_poSettings->vDeleteDetectedDevices();
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto *poLabel = oDialog.findChild<QLabel *>("poLabelCardFound");
    QVERIFY(poLabel);
    QCOMPARE(poLabel->text(), QString("No Card Found"));
    QVERIFY(poLabel->isVisible());
    QVERIFY(oDialog.findChild<QLabel *>("poLabelNoCardInfo")->isVisible());
    QVERIFY(oDialog.findChild<QPushButton *>("poButtonRefresh")->isVisible());
    QVERIFY(!oDialog.findChild<QListWidget *>("poListDevices")->isVisible());
    QVERIFY(oDialog.findChild<QRadioButton *>("poRadioButtonOptStandard")->isChecked());
    QVERIFY(oDialog.findChild<QPushButton *>("poButtonStart")->isEnabled());
    QCOMPARE(oDialog.windowTitle(), QString("Welcome to Quvex ") + QVX_Settings::sGetVersion());

    // Refresh reads the same (empty) list and locks the same (empty) pick.
    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    QTest::mouseClick(oDialog.findChild<QPushButton *>("poButtonRefresh"), Qt::LeftButton);
    QCOMPARE(oSpyLock.count(), 1);
    oDialog.close();
}

void QVX_DlgQuvex6StartSettingsTest::onlyLockedCardsSelectViewer()
{
    m_poSettings->vDeleteDetectedDevices();
    m_poSettings->vAddDetectedDevice(poMakeDevice(100005, 0, 0, QVXE_HWFLAG_LOCKED));
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QVERIFY(oDialog.findChild<QRadioButton *>("poRadioButtonOptViewer")->isChecked());
    QVERIFY(!oDialog.findChild<QWidget *>("poGroupCards")->isEnabled());
    auto *poList = oDialog.findChild<QListWidget *>("poListDevices");
    QVERIFY(!(poList->item(0)->flags() & Qt::ItemIsEnabled));
    QCOMPARE(m_poSettings->dwGetLockMask(0), 0u);
    oDialog.close();
}

QTEST_MAIN(QVX_DlgQuvex6StartSettingsTest)
#include "qvxdlgquvex6startsettings_test.moc"
