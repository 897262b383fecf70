// SPDX-License-Identifier: GPL-3.0-or-later
// The start manager, opened for real and driven through its widgets. A small
// stand-in for the acquisition control answers every lock with a chosen code;
// its card tree on hand-built detected cards; the control-centre button with
// a stub program and a missing one.
#include "settings/devices/qvx_device.h"
#include "automation/qvx_dlgquvex6startsettings.h"
#include "automation/qvx_dlgselectdevtolock.h"
#include "settings/devices/linkarinstrument.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include "qvxe_structs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

namespace {

// Checks how the start dialog turns ticks in its card tree into lock masks, selected devices and
// stored settings. A tick changes the masks in QVX_Settings and makes the dialog emit
// sigDevToLockMasksSet; vOpen connects that signal to slDevLockError with the code in
// m_dwLockAnswer, which in turn decides whether Start is enabled. The tests share the settings
// singleton, which init fills with two demo cards and cleanup deletes, and a settings store
// redirected to a test folder by initTestCase. Some tree cases use QVX_DlgSelectDevToLock without
// the dialog and take over the part of its owner.
QSettings oStore()
{
    return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
}

// dwSyncSystem chooses the lock mask and dwPos the bit in it: system 2 with position 5 is expected
// as mask 2 = 0x20. Sync group 0 makes a standalone card, and the default type is one the dialog
// accepts as supported.
QVX_Device *poMakeDevice(uint32_t dwSerial, uint32_t dwSyncSystem, uint32_t dwPos, uint32_t dwFlags,
                         uint32_t dwSyncGroup = 0, uint32_t dwType = 0x00052223)
{
    auto *poDevice = new QVX_Device();
    poDevice->vSetType(dwType);
    poDevice->m_dwSyncGroup = dwSyncGroup;
    poDevice->vSetSerialNumber(dwSerial);
    poDevice->m_dwSyncSystem = dwSyncSystem;
    poDevice->m_dwSystemPos = dwPos;
    poDevice->m_dwFlags = dwFlags;
    return poDevice;
}

// Searches by object name below the given widget, so it serves both the whole dialog and the bare
// tree widget. Gives null if there is no such tree.
QTreeWidget *poTree(QWidget *poParent) { return poParent->findChild<QTreeWidget *>("poTreeDev"); }

// Ticks or unticks a top-level entry (lChild -1) or one of its children, as
// a click on its box does.
void vTick(QWidget *poParent, int lTop, int lChild, bool bTick)
{
    // Setting the state in code also reaches disabled entries, which a mouse click would not; the
    // "disabled top-level entry" row relies on that.
    QTreeWidgetItem *po = poTree(poParent)->topLevelItem(lTop);
    if (lChild >= 0)
        po = po->child(lChild);
    po->setCheckState(0, bTick ? Qt::Checked : Qt::Unchecked);
}

// Lists the masks that are not 0 as "index:0xhex", joined by spaces. Bits 1, 2 and 4 in mask 0
// give "0:0x16"; an empty pick gives an empty string.
QString sMasks(const QVX_Settings *po)
{
    QStringList ls;
    for (int i = 0; i < QVX_Settings::kNumLockMasks; ++i)
        if (po->dwGetLockMask(i) != 0)
            ls << QString("%1:0x%2").arg(i).arg(po->dwGetLockMask(i), 0, 16);
    return ls.join(' ');
}

// Serial numbers in the order the settings hold them, so a comparison checks the order as well as
// the content.
QString sSelected(const QVX_Settings *po)
{
    QStringList ls;
    for (const QVX_Device *p : po->voGetDefaultDevices())
        ls << QString::number(p->m_dwSerialNumber);
    return ls.join(' ');
}

// Looks at top-level entries only and takes just the fully checked state; a partially checked
// entry would not be listed.
QString sTicked(QTreeWidget *po)
{
    QStringList ls;
    for (int i = 0; i < po->topLevelItemCount(); ++i)
        if (po->topLevelItem(i)->checkState(0) == Qt::Checked)
            ls << QString::number(i);
    return ls.join(' ');
}

// Writes a shell script that notes its start in sLog and ends.
QString sWriteStub(const QString &sDir, const QString &sLog)
{
    // An empty return value means the script could not be written; controlCenter checks for it.
    const QString sPath = sDir + "/controlcenter_stub.sh";
    QFile o(sPath);
    if (!o.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // Appends to the log rather than replacing it, so the caller has to remove an old log first.
    o.write(QString("#!/bin/sh\necho started >> '%1'\n").arg(sLog).toLocal8Bit());
    // Flushes the text and releases the file before it is made executable and started.
    o.close();
    o.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return sPath;
}

} // namespace

// Qt Test calls init and cleanup around every data row, so each row starts with new settings, the
// same two cards and a lock answer of 0.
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
    void treePicks_data();
    void treePicks();
    void treeEntries();
    void kelSyncMark();
    void viewerIgnoreSyncAndResize();
    void controlCenter_data();
    void controlCenter();

private:
    // The detected cards of the tree cases, in this order: a LAN
    // instrument's card; sync group 7 with its Kel-Sync carrier, a card, a
    // card locked elsewhere and an unsupported one; a standalone card (not
    // a demo card, sync system 2, slot 5); a remote standalone card; an
    // unsupported standalone card.
    void vTreeFixture();
    // Opens the dialog as the main window does: one slUpdate, then the lock
    // answer code for every lock request.
    void vOpen(QVX_DlgQuvex6StartSettings &oDialog);

    // Root for the redirected home, the settings files, the stub script and its log.
    QString m_sDir;
    // Read at the moment of each lock request, so a test sets it just before the click it should
    // apply to. With 0 Start is enabled, with the code 0x10005 used below it is disabled.
    uint32_t m_dwLockAnswer = 0;
    // Borrowed pointer to the singleton; valid between init and cleanup.
    QVX_Settings *m_poSettings = nullptr;
};

void QVX_DlgQuvex6StartSettingsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgquvex6startsettings";
    // A previous run may have left settings or a stub log here.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    // Affects only QSettings objects created later, so it must run before the first call of
    // oStore; otherwise clear() in init would empty the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_sDir + "/config");
}

void QVX_DlgQuvex6StartSettingsTest::init()
{
    QSettings o = oStore();
    o.clear();
    // A planted entry. leavingReportsOnce checks that opening the dialog removes it, and
    // startWritesChoice that it does not survive next to the new choice.
    o.setValue("Default Devices/Dev0", "left over");
    // Writes the planted state out now, so that it is in the store before a dialog is opened.
    o.sync();
    m_dwLockAnswer = 0;
    m_poSettings = QVX_Settings::poGetInstance();
    // The two cards differ in sync system and position: the first maps to mask 0, bit 0 (0x1), the
    // second to mask 1, bit 3 (0x8). A moved pick therefore shows in two masks.
    m_poSettings->vAddDetectedDevice(poMakeDevice(100000, 0, 0, QVXE_HWFLAG_DEMOCARD));
    m_poSettings->vAddDetectedDevice(poMakeDevice(100001, 1, 3, QVXE_HWFLAG_DEMOCARD));
}

void QVX_DlgQuvex6StartSettingsTest::cleanup()
{
    // Drops cards, masks and selection together; the next init gets a new object.
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
}

void QVX_DlgQuvex6StartSettingsTest::vOpen(QVX_DlgQuvex6StartSettings &oDialog)
{
    // Runs directly inside the emit, so the answer has arrived by the time vTick returns and a
    // test can check Start right away. A signal with bSet false reports leaving and gets no
    // answer.
    connect(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet, &oDialog, [this, &oDialog](bool bSet, bool) {
        if (bSet)
            oDialog.slDevLockError(m_dwLockAnswer);
    });
    // Comes after the connect, so that a lock request for the initial pick is answered too.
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
    // The constructor alone must remove the stored devices; the check below runs before vOpen.
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    // Opening forgets the stored default devices.
    QVERIFY(!oStore().contains("Default Devices/Dev0"));
    vOpen(oDialog);
    // Created after vOpen, so lock requests from opening are not counted.
    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    QSignalSpy oSpyViewer(&oDialog, &QVX_DlgQuvex6StartSettings::sigSetViewerMode);

    // Has to exist before exec(), which blocks until the dialog is closed.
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

    // Whichever way the dialog is left, a single signal with bSet false arrives, not one for the
    // button and another for the closing window.
    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), false);
    QCOMPARE(oSpyLock.at(0).at(1).toBool(), false);
    QCOMPARE(oSpyViewer.count(), 0);
    // Leaving without Start must not store the choice about showing the dialog.
    QVERIFY(!oStore().contains("ShowStartDlg"));
}

void QVX_DlgQuvex6StartSettingsTest::pickLocksAndFailedLockDisablesStart()
{
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    // The isVisible checks need a shown window; a widget in a hidden dialog counts as not visible
    // even if it would be shown.
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto *poStart = oDialog.findChild<QPushButton *>("poButtonStart");
    QVERIFY(poTree(&oDialog) && poStart);
    QCOMPARE(poTree(&oDialog)->topLevelItemCount(), 2);
    QVERIFY(poTree(&oDialog)->isVisible());
    // The initial pick is the first usable card: group 0, bit 0.
    QCOMPARE(m_poSettings->dwGetLockMask(0), 1u);
    QVERIFY(poStart->isEnabled());

    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    // From here on lock requests are refused.
    m_dwLockAnswer = 0x10005;
    vTick(&oDialog, 1, -1, true);
    QCOMPARE(oSpyLock.count(), 1);
    // The tree's wait cursor is gone once the pick is locked.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), true);
    // The second card sits at position 3 of lock group 1; the old pick is gone.
    QCOMPARE(m_poSettings->dwGetLockMask(0), 0u);
    // Position 3 is bit 1 << 3 = 0x8.
    QCOMPARE(m_poSettings->dwGetLockMask(1), 0x8u);
    QVERIFY(m_poSettings->poGetDetectedDevice(1)->m_bSelected);
    // The flag in the device has to follow the mask, or other users of the selection would see the
    // old card.
    QVERIFY(!m_poSettings->poGetDetectedDevice(0)->m_bSelected);
    QVERIFY(!poStart->isEnabled());

    // Picking the other card with an accepted lock shows that a refusal does not block Start for
    // good.
    m_dwLockAnswer = 0;
    vTick(&oDialog, 0, -1, true);
    QVERIFY(poStart->isEnabled());
    oDialog.close();
}

void QVX_DlgQuvex6StartSettingsTest::startWritesChoice_data()
{
    QTest::addColumn<bool>("bViewer");
    QTest::addColumn<bool>("bHide");
    // The three rows tell the stored values apart: device names are written only for standard mode
    // with the dialog hidden, while ShowStartDlg is written in each row.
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

    // Plays the steps in list order inside exec(): pick the second card, set the mode, set the
    // hide box, then press Start, which ends exec().
    QVX_DialogAnswerer oAnswer("DlgQuvex6StartSettings",
                               QVX_DialogAnswerer::actAll({
                                   [](QWidget *d) {
                                       vTick(d, 1, -1, true);
                                       return true;
                                   },
                                   QVX_DialogAnswerer::actSetField("poRadioButtonOptViewer", bViewer),
                                   QVX_DialogAnswerer::actSetField("poCheckBoxHide", bHide),
                                   QVX_DialogAnswerer::actClickText("Start Quvex 6"),
                               }));
    oDialog.exec();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));

    // Only the pick locked; leaving by Start is no cancel.
    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), true);
    // Standard mode sends no viewer signal at all, not one with false.
    QCOMPARE(oSpyViewer.count(), bViewer ? 1 : 0);
    if (bViewer)
        QCOMPARE(oSpyViewer.at(0).at(0).toBool(), true);
    QSettings o = oStore();
    // The stored value means "show", so ticking Hide stores 0.
    QCOMPARE(o.value("ShowStartDlg").toInt(), bHide ? 0 : 1);
    if (bHide && !bViewer) {
        // The card is stored by its name, and since one card is picked there is a Dev0 but no
        // Dev1.
        QCOMPARE(o.value("Default Devices/Dev0").toString(), m_poSettings->poGetDetectedDevice(1)->sGetName());
        QVERIFY(!o.contains("Default Devices/Dev1"));
    } else {
        // The whole group must be missing, including the entry init planted.
        QVERIFY(o.childGroups().indexOf("Default Devices") < 0);
    }
}

void QVX_DlgQuvex6StartSettingsTest::noCardFound()
{
    // Replaces the two cards of init with an empty list before the dialog reads it.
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
    QVERIFY(oDialog.findChild<QPushButton *>("poButtonCtrlCenter")->isVisible());
    QVERIFY(!poTree(&oDialog)->isVisible());
    QVERIFY(oDialog.findChild<QRadioButton *>("poRadioButtonOptStandard")->isChecked());
    // Start stays available without a card, and standard mode stays selected; compare
    // onlyLockedCardsSelectViewer.
    QVERIFY(oDialog.findChild<QPushButton *>("poButtonStart")->isEnabled());
    QCOMPARE(oDialog.windowTitle(), QString("Welcome to Quvex ") + QVX_Settings::sGetVersion());

    // Refresh reads the same (empty) list and locks the same (empty) pick;
    // the hardware is not detected again.
    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    QSignalSpy oSpyUpdate(&oDialog, &QVX_DlgQuvex6StartSettings::sigUpdateHardware);
    QTest::mouseClick(oDialog.findChild<QPushButton *>("poButtonRefresh"), Qt::LeftButton);
    // An empty pick still has to be sent as a lock request, because that is what releases an
    // earlier one.
    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyUpdate.count(), 0);
    QCOMPARE(sMasks(m_poSettings), QString());
    // With no card picked there is no real card in the pick, so it counts as demo cards only.
    QVERIFY(oDialog.findChild<QVX_DlgSelectDevToLock *>()->bGetDemoCards());
    oDialog.close();
}

void QVX_DlgQuvex6StartSettingsTest::onlyLockedCardsSelectViewer()
{
    m_poSettings->vDeleteDetectedDevices();
    // The single card has a supported type, so the locked flag alone makes it unusable.
    m_poSettings->vAddDetectedDevice(poMakeDevice(100005, 0, 0, QVXE_HWFLAG_LOCKED));
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QVERIFY(oDialog.findChild<QRadioButton *>("poRadioButtonOptViewer")->isChecked());
    QVERIFY(!oDialog.findChild<QWidget *>("poGroupCards")->isEnabled());
    QVERIFY(poTree(&oDialog)->isVisible());
    // The card is still listed, but disabled and left out of the pick, so mask 0 stays 0. With an
    // empty list the tree is hidden instead.
    QVERIFY(poTree(&oDialog)->topLevelItem(0)->isDisabled());
    QCOMPARE(m_poSettings->dwGetLockMask(0), 0u);
    oDialog.close();
}

namespace {
// Notes each change of a widget's enabled state.
class EnabledLog : public QObject
{
public:
    // New states in order of arrival: off and then on again gives {false, true}.
    QList<bool> lb;

protected:
    // Returns false so the watched widget still handles the event itself.
    bool eventFilter(QObject *po, QEvent *e) override
    {
        // Qt sends this event after the state has changed, so isEnabled() already gives the new
        // value. The cast below holds only for filters installed on widgets.
        if (e->type() == QEvent::EnabledChange)
            lb << static_cast<QWidget *>(po)->isEnabled();
        return false;
    }
};
}  // namespace

void QVX_DlgQuvex6StartSettingsTest::vTreeFixture()
{
    m_poSettings->vDeleteDetectedDevices();
    const uint32_t kDemo = QVXE_HWFLAG_DEMOCARD;
    // A type the dialog does not accept; treeEntries expects the "not supported" text for the
    // cards that carry it.
    const uint32_t kUnsupported = 0x000F2223;
    // The same object goes into the instrument and into the detected list, so the tree can show
    // the card under its instrument.
    QVX_Device *poLan = poMakeDevice(200000, 0, 0, QVXE_HWFLAG_REMOTE | kDemo);
    auto *poInstrument = new LinkarInstrument();
    poInstrument->m_dwTypeCode = 0x01022304;
    poInstrument->m_dwSerialNumber = 7001;
    poInstrument->vAddDevice(poLan);
    m_poSettings->vAddLinkarInstrument(poInstrument);
    QVX_Device *poLocked = poMakeDevice(200003, 0, 3, QVXE_HWFLAG_LOCKED, 7);
    poLocked->m_sHwText = "Card is in use by another program";
    // The order is part of the fixture, since tests address cards by index: 5 is the standalone
    // 200005, 6 the remote one, 7 the unsupported one. The tree shows five top-level entries: 0
    // the instrument, 1 group 7, then 2, 3 and 4 for these three cards.
    for (QVX_Device *po : {poLan, poMakeDevice(200001, 0, 1, QVXE_HWFLAG_SYNC | kDemo, 7),
                           poMakeDevice(200002, 0, 2, kDemo, 7), poLocked,
                           poMakeDevice(200004, 0, 4, kDemo, 7, kUnsupported), poMakeDevice(200005, 2, 5, 0),
                           poMakeDevice(200006, 1, 0, QVXE_HWFLAG_REMOTE | kDemo),
                           poMakeDevice(200007, 1, 1, kDemo, 0, kUnsupported)})
        m_poSettings->vAddDetectedDevice(po);
}

using Clicks = QList<QList<int>>;  // top, child (-1: the top entry), tick

// Each row names the clicks made on a fresh tree, then the ticked top-level entries, the masks,
// the selected serial numbers, the demo flag and the number of lock signals. The instrument is
// ticked at the start.
void QVX_DlgQuvex6StartSettingsTest::treePicks_data()
{
    QTest::addColumn<Clicks>("loClicks");
    QTest::addColumn<QString>("sTicked");
    QTest::addColumn<QString>("sMasks");
    QTest::addColumn<QString>("sSelected");
    QTest::addColumn<bool>("bDemo");
    QTest::addColumn<int>("lEmits");
    // Without a click the tree has already made its own pick; the signal count covers later clicks
    // only.
    QTest::newRow("first usable card, with its instrument") << Clicks{} << "0" << "0:0x1" << "200000" << true << 0;
    // The locked member is skipped, the unsupported one kept.
    QTest::newRow("the group") << Clicks{{1, -1, 1}} << "1" << "0:0x16" << "200001 200002 200004" << true << 1;
    // The whole group has positions 1, 2 and 4, so 0x2 + 0x4 + 0x10 = 0x16; position 3 is locked
    // elsewhere. Child 1 sits at position 2, so unticking it leaves 0x16 - 0x4 = 0x12, and the
    // group stays ticked.
    QTest::newRow("one card of the group off") << Clicks{{1, -1, 1}, {1, 1, 0}} << "1" << "0:0x12" << "200001 200004"
                                               << true << 2;
    // Unticking the ticked group entry does not empty the pick: it brings back the full group,
    // 0x16, including the card taken out before.
    QTest::newRow("the group clicked again") << Clicks{{1, -1, 1}, {1, 1, 0}, {1, -1, 0}} << "1" << "0:0x16"
                                             << "200001 200002 200004" << true << 3;
    // The new pick replaces the group. Card 200005 has sync system 2 and position 5, so mask 2
    // becomes 0x20; it is not a demo card, so the demo flag turns false.
    QTest::newRow("a standalone card moves the pick") << Clicks{{1, -1, 1}, {2, -1, 1}} << "2" << "2:0x20"
                                                      << "200005" << false << 2;
    // Children of a group that is not picked are still checked. Unticking child 0 therefore picks
    // the group without that card: 0x16 - 0x2 = 0x14.
    QTest::newRow("a card of the group moves it back") << Clicks{{2, -1, 1}, {1, 0, 0}} << "1" << "0:0x14"
                                                       << "200002 200004" << true << 2;
    QTest::newRow("remote standalone card") << Clicks{{3, -1, 1}} << "3" << "1:0x1" << "200006" << true << 1;
    // The entry is disabled, so the click must change nothing and send no signal, and the initial
    // pick stays.
    QTest::newRow("disabled top-level entry") << Clicks{{4, -1, 1}} << "0" << "0:0x1" << "200000" << true << 0;
}

void QVX_DlgQuvex6StartSettingsTest::treePicks()
{
    QFETCH(Clicks, loClicks);
    QFETCH(QString, sTicked);
    QFETCH(QString, sMasks);
    QFETCH(QString, sSelected);
    QFETCH(bool, bDemo);
    QFETCH(int, lEmits);
    vTreeFixture();
    // Created after the fixture because it reads the detected cards while it is built.
    QVX_DlgSelectDevToLock oTree;
    // Attached after the first pick was made, so lEmits counts the clicks alone.
    QSignalSpy oSpy(&oTree, &QVX_DlgSelectDevToLock::sigLockDevices);
    // The owner's part: the wait cursor goes once the pick is locked.
    connect(&oTree, &QVX_DlgSelectDevToLock::sigLockDevices, this, [] { QApplication::restoreOverrideCursor(); });
    for (const QList<int> &l : loClicks)
        vTick(&oTree, l[0], l[1], l[2] != 0);
    // The :: is needed: the fetched variables have the same names as the helper functions and hide
    // them here.
    QCOMPARE(::sTicked(poTree(&oTree)), sTicked);
    QCOMPARE(::sMasks(m_poSettings), sMasks);
    QCOMPARE(::sSelected(m_poSettings), sSelected);
    QCOMPARE(oTree.bGetDemoCards(), bDemo);
    QCOMPARE(oSpy.count(), lEmits);
    // The signal must carry the same demo flag as the getter gives afterwards.
    if (lEmits > 0)
        QCOMPARE(oSpy.last().at(0).toBool(), bDemo);
    QVERIFY(!QApplication::overrideCursor());
    // Checks unpicked cards as well, so a flag left set from an earlier pick is found.
    for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i) {
        const QVX_Device *po = m_poSettings->poGetDetectedDevice(i);
        QCOMPARE(po->m_bSelected, sSelected.split(' ').contains(QString::number(po->m_dwSerialNumber)));
    }
    // Emptied, the pick is nothing, and counts as demo cards only.
    oTree.vClear();
    // vClear has to empty the masks and the selected list, not just the tree.
    QCOMPARE(::sMasks(m_poSettings), QString());
    QCOMPARE(::sSelected(m_poSettings), QString());
    QVERIFY(oTree.bGetDemoCards());
}

void QVX_DlgQuvex6StartSettingsTest::treeEntries()
{
    vTreeFixture();
    QVX_DlgSelectDevToLock oTree;
    QTreeWidget *po = poTree(&oTree);
    QCOMPARE(oTree.objectName(), QString("DlgSelectDevToLock"));
    QCOMPARE(po->headerItem()->text(0), QString("Cards & Groups"));
    QCOMPARE(po->headerItem()->text(1), QString());
    QCOMPARE(po->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(!po->header()->sectionsMovable());
    const auto *poDevices = m_poSettings;
    QStringList ls;
    for (int i = 0; i < po->topLevelItemCount(); ++i)
        ls << po->topLevelItem(i)->text(0);
    // The instrument comes first, then the group, then the standalone cards in detection order.
    // The remote one gets a prefix in front of its name.
    QCOMPARE(ls, QStringList({m_poSettings->poGetLinkarInstrument(0)->sGetName(), "Group 7",
                              poDevices->poGetDetectedDevice(5)->sGetName(),
                              "Remote " + poDevices->poGetDetectedDevice(6)->sGetName(),
                              poDevices->poGetDetectedDevice(7)->sGetName()}));
    QVERIFY(po->topLevelItem(0)->isExpanded() && po->topLevelItem(1)->isExpanded());
    QTreeWidgetItem *poGroup = po->topLevelItem(1);
    QCOMPARE(poGroup->childCount(), 4);
    // Includes the locked and the unsupported card: the boxes show who belongs to the group, while
    // the masks tell which cards are really picked.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(poGroup->child(i)->checkState(0), Qt::Checked);
    QCOMPARE(po->topLevelItem(2)->checkState(0), Qt::Unchecked);
    // Locked elsewhere: disabled, grey, the lock icon and its text in red.
    QTreeWidgetItem *poLocked = poGroup->child(2);
    QVERIFY(poLocked->isDisabled());
    QCOMPARE(poLocked->foreground(0).color(), QColor(Qt::lightGray));
    QVERIFY(!poLocked->icon(0).isNull());
    QCOMPARE(poLocked->text(1), QString("Card is in use by another program"));
    QCOMPARE(poLocked->foreground(1).color(), QColor(Qt::red));
    // Unsupported: disabled with the board's disabled icon and the reason.
    for (QTreeWidgetItem *poItem : {poGroup->child(3), po->topLevelItem(4)}) {
        QVERIFY(poItem->isDisabled());
        QVERIFY(!poItem->icon(0).isNull());
        QCOMPARE(poItem->text(1), QString("Hardware is not supported by this version of Quvex6"));
        QCOMPARE(poItem->foreground(1).color(), QColor(Qt::red));
    }
    // The counterpart: a usable standalone card must stay clickable.
    QVERIFY(!po->topLevelItem(2)->isDisabled());
}

void QVX_DlgQuvex6StartSettingsTest::kelSyncMark()
{
    vTreeFixture();
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    const QString sMark = "The kelsync carrier card needs to be enabled to use synchronized cards.";
    // Taken after vOpen, since an update refills the tree and would leave an older item pointer
    // dangling. Child 0 is the card with the sync flag.
    QTreeWidgetItem *poCarrier = poTree(&oDialog)->topLevelItem(1)->child(0);
    auto *poStart = oDialog.findChild<QPushButton *>("poButtonStart");
    m_dwLockAnswer = 0x10005;
    // Picks the whole group while locks are refused, which puts the mark on the carrier and
    // disables Start.
    vTick(&oDialog, 1, -1, true);
    QCOMPARE(poCarrier->text(1), sMark);
    QCOMPARE(poCarrier->foreground(1).color(), QColor(Qt::red));
    QVERIFY(!poStart->isEnabled());
    // Unticked, the carrier of the ticked group is still named.
    vTick(&oDialog, 1, 0, false);
    QCOMPARE(poCarrier->text(1), sMark);
    // A pick in the same group that locks clears the mark...
    m_dwLockAnswer = 0;
    // Ticking the carrier again sends a new lock request, this time accepted.
    vTick(&oDialog, 1, 0, true);
    QCOMPARE(poCarrier->text(1), QString());
    QVERIFY(poStart->isEnabled());
    // ... a pick elsewhere leaves it.
    m_dwLockAnswer = 0x10005;
    vTick(&oDialog, 1, 1, false);
    QCOMPARE(poCarrier->text(1), sMark);
    m_dwLockAnswer = 0;
    // The lock succeeds, but for a card outside the group, so it says nothing about the carrier
    // and the mark has to remain.
    vTick(&oDialog, 2, -1, true);
    QCOMPARE(poCarrier->text(1), sMark);
    // Every pick above set a wait cursor; one that was not taken back would stay on the override
    // stack and show here.
    QVERIFY(!QApplication::overrideCursor());
}

void QVX_DlgQuvex6StartSettingsTest::viewerIgnoreSyncAndResize()
{
    // Set before the dialog is built, as this test expects the box for ignoring sync to be
    // visible.
    m_poSettings->m_bDebugMode = true;
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto *poIgnore = oDialog.findChild<QCheckBox *>("poCheckBoxIgnoreSync");
    QVERIFY(poIgnore->isVisible());
    QSignalSpy oSpyLock(&oDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet);
    QTest::mouseClick(poIgnore, Qt::LeftButton);
    QCOMPARE(oSpyLock.count(), 1);
    QCOMPARE(oSpyLock.at(0).at(0).toBool(), true);
    // The second argument carries the state of the box. Clicking it sends a new lock request
    // although the pick is unchanged.
    QCOMPARE(oSpyLock.at(0).at(1).toBool(), true);
    QCOMPARE(m_poSettings->dwGetLockMask(0), 1u);  // the same pick

    // Viewer greys the cards out and leaves lock and Start as they are.
    m_dwLockAnswer = 0x10005;
    // Brings Start into the disabled state, so the switch to viewer mode can be shown to leave it
    // alone.
    vTick(&oDialog, 1, -1, true);
    QVERIFY(!oDialog.findChild<QPushButton *>("poButtonStart")->isEnabled());
    // Forgets the requests so far; the count of 0 below then belongs to the click on the viewer
    // button.
    oSpyLock.clear();
    QTest::mouseClick(oDialog.findChild<QRadioButton *>("poRadioButtonOptViewer"), Qt::LeftButton);
    QVERIFY(!oDialog.findChild<QWidget *>("poGroupCards")->isEnabled());
    QCOMPARE(oSpyLock.count(), 0);
    QVERIFY(!oDialog.findChild<QPushButton *>("poButtonStart")->isEnabled());
    QTest::mouseClick(oDialog.findChild<QRadioButton *>("poRadioButtonOptStandard"), Qt::LeftButton);
    QVERIFY(oDialog.findChild<QWidget *>("poGroupCards")->isEnabled());

    // Resized by the user, the dialog keeps its size.
    oDialog.resize(760, 640);
    // The window system may apply the new size later, so this waits for it before slUpdate is
    // tried.
    QTRY_COMPARE(oDialog.size(), QSize(760, 640));
    // An update refills the card list, which must not fit the dialog to its content again.
    oDialog.slUpdate();
    QCOMPARE(oDialog.size(), QSize(760, 640));
    m_poSettings->m_bDebugMode = false;
    oDialog.close();
}

void QVX_DlgQuvex6StartSettingsTest::controlCenter_data()
{
    QTest::addColumn<bool>("bStub");
    QTest::newRow("stub program") << true;
    QTest::newRow("missing program") << false;
}

void QVX_DlgQuvex6StartSettingsTest::controlCenter()
{
    QFETCH(bool, bStub);
    const QString sLog = m_sDir + "/controlcenter.log";
    // The stub appends, so a log from an earlier row or run would satisfy the check for its
    // existence without a start.
    QFile::remove(sLog);
    const QString sStub = sWriteStub(m_sDir, sLog);
    QVERIFY(!sStub.isEmpty());
    // The path is static and outlives the dialog; it is kept here and put back at the end.
    const QString sBuilt = QVX_DlgQuvex6StartSettings::sGetControlCenterPath();
    QVX_DlgQuvex6StartSettings::vSetControlCenterPath(bStub ? sStub : m_sDir + "/no/such/krvmcontrol");
    // Starts with an empty list, so a card in the tree later can only come from the handler below.
    m_poSettings->vDeleteDetectedDevices();
    QVX_DlgQuvex6StartSettings oDialog(m_poSettings, 1, nullptr);
    vOpen(oDialog);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    // The detection the acquisition control runs: the tree and the
    // selected list hold no card of the old list by then.
    int lTreeAtDetection = -1;
    // The start value -1 shows that the handler has run: a 0 afterwards was really measured.
    int lSelectedAtDetection = -1;
    // Connected after vOpen, so it does not take part in the opening update. It runs inside the
    // emit and swaps the card list before the dialog reads it again.
    connect(&oDialog, &QVX_DlgQuvex6StartSettings::sigUpdateHardware, this, [&] {
        lTreeAtDetection = poTree(&oDialog)->topLevelItemCount();
        lSelectedAtDetection = m_poSettings->voGetDefaultDevices().size();
        m_poSettings->vDeleteDetectedDevices();
        m_poSettings->vAddDetectedDevice(poMakeDevice(100042, 0, 0, QVXE_HWFLAG_DEMOCARD));
    });
    QSignalSpy oSpyUpdate(&oDialog, &QVX_DlgQuvex6StartSettings::sigUpdateHardware);
    EnabledLog oLog;
    // Watches the dialog itself, to see it locked against input while the program is being
    // started.
    oDialog.installEventFilter(&oLog);
    bool bDisabledAtBox = false;
    // The message box runs its own event loop inside the click below, so the answerer must be
    // waiting beforehand. In the stub row no box is expected, hence the short bound.
    QVX_DialogAnswerer oBox("QMessageBox", [&oDialog, &bDisabledAtBox](QWidget *d) {
        bDisabledAtBox = !oDialog.isEnabled();
        return QVX_DialogAnswerer::bClick(d, QDialogButtonBox::Ok);
    }, bStub ? 2000 : QVX_DialogAnswerer::lDefaultBoundMs);
    QTest::mouseClick(oDialog.findChild<QPushButton *>("poButtonCtrlCenter"), Qt::LeftButton);
    // Disabled once and enabled once; a missing true would mean the dialog stays unusable after
    // the attempt.
    QCOMPARE(oLog.lb, QList<bool>({false, true}));
    // The hardware is detected again whether or not the program could be started, as both rows
    // check this.
    QCOMPARE(oSpyUpdate.count(), 1);
    QCOMPARE(lTreeAtDetection, 0);
    QCOMPARE(lSelectedAtDetection, 0);
    // The card detected now is listed, picked and locked.
    QCOMPARE(poTree(&oDialog)->topLevelItemCount(), 1);
    // Card 100042 has sync system 0 and position 0, so the new pick is bit 0 of mask 0.
    QCOMPARE(sMasks(m_poSettings), QString("0:0x1"));
    if (bStub) {
        QVERIFY(!oBox.poGetDialog());
        // The script runs as a process of its own and may write its log after the click has
        // returned, so the check is repeated for a while.
        QTRY_VERIFY(QFile::exists(sLog));
    } else {
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        // The dialog must still be disabled while the box is open.
        QVERIFY(bDisabledAtBox);
        QCOMPARE(oBox.sGetTitle(), QString("Halvaro Control Center failed"));
        QCOMPARE(oBox.sGetText(), QString("Halvaro Control Center could not be started. Please check if the Halvaro "
                                          "Control Center is correctly installed."));
    }
    oDialog.slUpdate();
    // slUpdate asks for a detection too, unlike the Refresh button. The handler empties the list
    // before adding its card, so the tree still shows one entry and not two.
    QCOMPARE(oSpyUpdate.count(), 2);
    QCOMPARE(poTree(&oDialog)->topLevelItemCount(), 1);
    // Later dialogs in this process would otherwise start the stub or look for the missing
    // program.
    QVX_DlgQuvex6StartSettings::vSetControlCenterPath(sBuilt);
    oDialog.close();
}

QTEST_MAIN(QVX_DlgQuvex6StartSettingsTest)
#include "qvxdlgquvex6startsettings_test.moc"
