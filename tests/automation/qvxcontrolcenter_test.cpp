// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in control centre driven through its widgets on a temporary
// HOME: demo cards added and removed in the driver setup file (read back
// as text), a section it cannot read left alone, the 100th card refused;
// and the start-up road on the simulated driver, where the start manager
// lists exactly the card the control centre wrote.
#include "automation/qvx_dlgquvex6startsettings.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "tools/controlcenter/qvx_controlcenterwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

namespace {

template <typename T>
T *po(QWidget *poParent, const char *pszName)
{
    T *p = poParent->findChild<T *>(QLatin1String(pszName));
    if (!p)
        qFatal("no widget %s", pszName);
    return p;
}

// Adds a card of the kind in row lKind with lMemory MB, as the user does.
void vAdd(QWidget *poWindow, int lKind, int lMemory)
{
    po<QComboBox>(poWindow, "poComboBoxType")->setCurrentIndex(lKind);
    po<QSpinBox>(poWindow, "poSpinBoxMemory")->setValue(lMemory);
    QTest::mouseClick(po<QPushButton>(poWindow, "poButtonAdd"), Qt::LeftButton);
}

QStringList lsRows(QWidget *poWindow)
{
    QStringList ls;
    auto *p = po<QListWidget>(poWindow, "poListCards");
    for (int i = 0; i < p->count(); ++i)
        ls << p->item(i)->text();
    return ls;
}

}  // namespace

class QVX_ControlCenterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void addAndRemove();
    void unreadableAndFull();
    void startManagerListsTheWrittenCard();
    void allCardsLockedElsewhereStartAsViewer();
    void refreshAfterTheControlCenter();

private:
    QString sConf() const { return m_sDir + "/.krvm_drv/krvm_drv.conf"; }
    QString sReadConf() const
    {
        QFile o(sConf());
        return o.open(QIODevice::ReadOnly) ? QString::fromLatin1(o.readAll()) : QString();
    }

    QString m_sDir;
};

void QVX_ControlCenterTest::init()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolcenter";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_sDir + "/config");
}

void QVX_ControlCenterTest::addAndRemove()
{
    QVX_ControlCenterWindow oWindow;
    oWindow.show();
    QVERIFY(lsRows(&oWindow).isEmpty());
    vAdd(&oWindow, 0, 512);
    vAdd(&oWindow, 1, 1024);
    vAdd(&oWindow, 2, 256);
    QCOMPARE(lsRows(&oWindow), QStringList({"Demo Card # 01: " + QVX_Device::sGetTypeName(0x074440) + ", 512 MB",
                                            "Demo Card # 02: " + QVX_Device::sGetTypeName(0x076621) + ", 1024 MB",
                                            "Demo Card # 03: " + QVX_Device::sGetTypeName(0x077510) + ", 256 MB"}));
    // As the simulated driver reads it: the type codes in decimal.
    const QString s = sReadConf();
    QVERIFY2(s.contains("[Demo Card # 01]\nType = 476224\nMemory = 512\n"), qPrintable(s));
    QVERIFY2(s.contains("[Demo Card # 02]\nType = 484897\nMemory = 1024\n"), qPrintable(s));
    QVERIFY2(s.contains("[Demo Card # 03]\nType = 488720\nMemory = 256"), qPrintable(s));

    // Removing the first leaves a gap that the next card fills.
    auto *poList = po<QListWidget>(&oWindow, "poListCards");
    auto *poRemove = po<QPushButton>(&oWindow, "poButtonRemove");
    QVERIFY(!poRemove->isEnabled());
    poList->setCurrentRow(0);
    QVERIFY(poRemove->isEnabled());
    QTest::mouseClick(poRemove, Qt::LeftButton);
    QVERIFY(!sReadConf().contains("[Demo Card # 01]"));
    QCOMPARE(lsRows(&oWindow).size(), 2);
    vAdd(&oWindow, 2, 128);
    QVERIFY(sReadConf().contains("[Demo Card # 01]\nType = 488720\nMemory = 128"));
    QCOMPARE(lsRows(&oWindow).first(), "Demo Card # 01: " + QVX_Device::sGetTypeName(0x077510) + ", 128 MB");
}

void QVX_ControlCenterTest::unreadableAndFull()
{
    // A section without a usable type and a foreign section: both stay.
    QDir().mkpath(m_sDir + "/.krvm_drv");
    {
        QFile o(sConf());
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write("krvm driver setup file - no manual modifications allowed!\n"
                "[Remote Card # 01]\nIP = 10.0.0.1\n\n[Demo Card # 04]\nType = nonsense\n"
                "\n[Demo Card # 07]\nType = 476224\n");
    }
    {
        QVX_ControlCenterWindow oWindow;
        QCOMPARE(lsRows(&oWindow), QStringList({"Demo Card # 04: unreadable",
                                                "Demo Card # 07: " + QVX_Device::sGetTypeName(0x074440)}));
        auto *poList = po<QListWidget>(&oWindow, "poListCards");
        QVERIFY(!(poList->item(0)->flags() & Qt::ItemIsEnabled));
        QVERIFY(!po<QPushButton>(&oWindow, "poButtonRemove")->isEnabled());
        QVERIFY(!po<QLabel>(&oWindow, "poLabelMessage")->text().isEmpty());
        vAdd(&oWindow, 0, 512);
        const QString s = sReadConf();
        QVERIFY(s.contains("[Remote Card # 01]\nIP = 10.0.0.1\n"));
        QVERIFY(s.contains("[Demo Card # 04]\nType = nonsense\n"));
        QVERIFY(s.contains("[Demo Card # 01]\nType = 476224"));
    }
    // 99 cards: the next one is refused and the file stays as it was.
    {
        QFile o(sConf());
        QVERIFY(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int n = 1; n <= 99; ++n)
            o.write(QString("[Demo Card # %1]\nType = 476224\nMemory = 64\n").arg(n, 2, 10, QChar('0')).toLatin1());
    }
    const QString sBefore = sReadConf();
    QVX_ControlCenterWindow oWindow;
    QCOMPARE(lsRows(&oWindow).size(), 99);
    vAdd(&oWindow, 1, 512);
    QCOMPARE(sReadConf(), sBefore);
    QCOMPARE(po<QLabel>(&oWindow, "poLabelMessage")->text(),
             QString("There are 99 demo cards already; no further one can be added."));
}

void QVX_ControlCenterTest::startManagerListsTheWrittenCard()
{
    // One digitizer written by the control centre; the start-up asks, as
    // "ShowStartDlg" is on.
    {
        QVX_ControlCenterWindow oWindow;
        vAdd(&oWindow, 0, 512);
    }
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_JobControl::vRegisterAsJobHost();
    auto *poInterface = new QVX_Interface(poSettings);
    auto *poControl = new QVX_Control(poSettings, poInterface);
    poSettings->vSetShowStartDlg(true);
    connect(poControl, &QVX_Control::sigQuvex6StartDialog, this,
            [poSettings, poControl] { QVX_DlgQuvex6StartSettings::vRunForStartup(poSettings, poControl); });
    QStringList lsEntries;
    bool bLockedWhenShown = false;
    QVX_DialogAnswerer oAnswer("DlgQuvex6StartSettings", [&](QWidget *d) {
        auto *poTree = po<QTreeWidget>(d, "poTreeDev");
        for (int i = 0; i < poTree->topLevelItemCount(); ++i)
            lsEntries << poTree->topLevelItem(i)->text(0)
                      << (poTree->topLevelItem(i)->checkState(0) == Qt::Checked ? "ticked" : "not ticked");
        bLockedWhenShown = poSettings->dwGetLockMask(0) == 1 && po<QPushButton>(d, "poButtonStart")->isEnabled();
        return QVX_DialogAnswerer::bClickText(d, "Start Quvex 6");
    });
    const uint32_t dwResult = poControl->selectHardwareAtStart({}, false);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lsEntries, QStringList({QVX_Device::sGetTypeName(0x074440) + " SN100000", "ticked"}));
    QVERIFY(bLockedWhenShown);
    QCOMPARE(dwResult, 0u);
    QCOMPARE(poSettings->dwGetDeviceCount(), 1u);
    if (poSettings->poGetEngine())
        poInterface->closeHardware();
    delete poControl;
    delete poInterface;
    QVX_Settings::vDeleteInstance();
}

void QVX_ControlCenterTest::allCardsLockedElsewhereStartAsViewer()
{
    // The three default demo cards, each in use by another program.
    qputenv("QVX_KRVM_SIM_OPEN_ERROR", "0,1,2");
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_JobControl::vRegisterAsJobHost();
    auto *poInterface = new QVX_Interface(poSettings);
    auto *poControl = new QVX_Control(poSettings, poInterface);
    poSettings->vSetShowStartDlg(true);
    connect(poControl, &QVX_Control::sigQuvex6StartDialog, this,
            [poSettings, poControl] { QVX_DlgQuvex6StartSettings::vRunForStartup(poSettings, poControl); });
    int lDisabled = 0;
    bool bViewer = false;
    QVX_DialogAnswerer oAnswer("DlgQuvex6StartSettings", [&](QWidget *d) {
        auto *poTree = po<QTreeWidget>(d, "poTreeDev");
        for (int i = 0; i < poTree->topLevelItemCount(); ++i)
            lDisabled += poTree->topLevelItem(i)->isDisabled() ? 1 : 0;
        bViewer = po<QRadioButton>(d, "poRadioButtonOptViewer")->isChecked() && poTree->isVisible();
        return QVX_DialogAnswerer::bClickText(d, "Start Quvex 6");
    });
    poControl->selectHardwareAtStart({}, false);
    qunsetenv("QVX_KRVM_SIM_OPEN_ERROR");
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lDisabled, 3);
    QVERIFY(bViewer);
    QVERIFY(poSettings->bIsViewer());
    if (poSettings->poGetEngine())
        poInterface->closeHardware();
    delete poControl;
    delete poInterface;
    QVX_Settings::vDeleteInstance();
}

void QVX_ControlCenterTest::refreshAfterTheControlCenter()
{
    // Start-up on the three default demo cards; in the start manager the
    // control centre is started (a program that ends at once) while the
    // user writes one digitizer with the stand-in: the hardware read again
    // lists exactly that card.
    const QString sBuilt = QVX_DlgQuvex6StartSettings::sGetControlCenterPath();
    QVX_DlgQuvex6StartSettings::vSetControlCenterPath(QStringLiteral("/bin/true"));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_JobControl::vRegisterAsJobHost();
    auto *poInterface = new QVX_Interface(poSettings);
    auto *poControl = new QVX_Control(poSettings, poInterface);
    poSettings->vSetShowStartDlg(true);
    connect(poControl, &QVX_Control::sigQuvex6StartDialog, this,
            [poSettings, poControl] { QVX_DlgQuvex6StartSettings::vRunForStartup(poSettings, poControl); });
    int lBefore = -1;
    QStringList lsAfter;
    QVX_DialogAnswerer oAnswer("DlgQuvex6StartSettings", [&](QWidget *d) {
        auto *poTree = po<QTreeWidget>(d, "poTreeDev");
        lBefore = poTree->topLevelItemCount();
        {
            QVX_ControlCenterWindow oWindow;
            vAdd(&oWindow, 0, 256);
        }
        static_cast<QVX_DlgQuvex6StartSettings *>(d)->slStartCtrlCenterClicked();
        for (int i = 0; i < poTree->topLevelItemCount(); ++i)
            lsAfter << poTree->topLevelItem(i)->text(0);
        return QVX_DialogAnswerer::bClickText(d, "Start Quvex 6");
    });
    const uint32_t dwResult = poControl->selectHardwareAtStart({}, false);
    QVX_DlgQuvex6StartSettings::vSetControlCenterPath(sBuilt);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lBefore, 3);
    QCOMPARE(lsAfter, QStringList({QVX_Device::sGetTypeName(0x074440) + " SN100000"}));
    QCOMPARE(dwResult, 0u);
    QCOMPARE(poSettings->dwGetDeviceCount(), 1u);
    QCOMPARE(poSettings->poGetDevice(0)->m_dwTypeCode, 0x074440u);
    if (poSettings->poGetEngine())
        poInterface->closeHardware();
    delete poControl;
    delete poInterface;
    QVX_Settings::vDeleteInstance();
}

QTEST_MAIN(QVX_ControlCenterTest)
#include "qvxcontrolcenter_test.moc"
