// SPDX-License-Identifier: GPL-3.0-or-later
// The "Output Mode" page on the demo digitizer SN100000, which has no output
// channel, in the program as Quvex6 starts, shown from the window menu:
// showing the dock sends the card nothing and a setup write after it finds
// nothing changed; the page, off as no output is on, shows the digitizer's
// memory, and a setup file gives it back the state it was saved with.
#include <QDir>
#include <QDockWidget>
#include <QtTest>

#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/modeoutputsetup.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsimcardlog.h"

class QvxOutputModePageAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pageShownLateChangesNothing();

private:
    // The card log of one setup write of everything the program holds.
    QString sSetupWrite();
    QVX_MainWindow *m_poWindow = nullptr;
    SimCardLog m_oLog;
};

void QvxOutputModePageAppTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    const QString sNoLog = m_oLog.sStart(int(poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
}

QString QvxOutputModePageAppTest::sSetupWrite()
{
    m_oLog.vRestart();
    if (m_poWindow->poGetControl()->poGetInterface()->writeSetup() != 0)
        return QStringLiteral("setup write failed");
    return m_oLog.sWrites();
}

void QvxOutputModePageAppTest::pageShownLateChangesNothing()
{
    QVX_MainWindow *w = m_poWindow;
    QDockWidget *poDock = w->findChild<QDockWidget *>(QStringLiteral("Output Mode"));
    QVERIFY(poDock);
    QVERIFY(!poDock->isVisible());
    const QString sAtStart = sSetupWrite();
    QVERIFY(!sAtStart.isEmpty());
    // A second write finds nothing changed.
    const QString sUnchanged = sSetupWrite();
    QVERIFY(sUnchanged.size() < sAtStart.size());

    // The window menu's "Output Mode" entry.
    m_oLog.vRestart();
    w->slShowWinModeOutput(true);
    QTRY_VERIFY(poDock->isVisible());
    auto *poPage = qobject_cast<QVX_DlgModeOutputSettings *>(poDock->widget());
    QVERIFY(poPage);
    QVERIFY(poPage->isVisible());
    QCOMPARE(m_oLog.sWrites(), QString());
    QCOMPARE(sSetupWrite(), sUnchanged);
    // With no output channel on the page is off and shows the card's memory.
    QVERIFY(!poPage->isEnabled());
    const QVX_SettingMem *poMem = QVX_Settings::poGetInstance()->poGetMemSetting(0);
    QVERIFY(poMem);
    QCOMPARE(poPage->oGetDialogState().MemStdSingle, poMem->llMemSize);

    // Through a setup file: the same page state.
    const ModeOutputSetup oSaved = poPage->oGetDialogState();
    const QString sFile = QDir::home().filePath(QStringLiteral("outputmodepage.qvxcfg"));
    w->vWriteSetupFile(sFile, false);
    QVERIFY(QFile::exists(sFile));
    w->vLoadSetupFile(sFile, false);
    QCOMPARE(poDock->widget(), static_cast<QWidget *>(poPage));
    QVERIFY(poPage->oGetDialogState() == oSaved);
}

int main(int argc, char *argv[])
{
    QvxOutputModePageAppTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxoutputmodepage");
    oRow.sPass = QStringLiteral("the Output Mode page shown late on the demo digitizer changes nothing the card is sent");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxoutputmodepage_test.moc"
