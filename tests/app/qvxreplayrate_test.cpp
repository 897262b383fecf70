// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of another sample rate put on a generator output, in the
// program as Quvex6 starts (its own start-up, its real window) on the demo
// generator SN100001: a 48 kHz WAVE file of a 750 Hz tone (written by
// Python's wave module) opened, its channel dropped from the "Input
// Channels" dock on AO-Ch0, and then handed to the outputs as the dock's
// "Assign to Output ..." entry hands it. The card plays at its own clock, so each
// time the status line and the "Output" panel say which rate the signal has
// and at which rate the output plays it.
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QSettings>
#include <QMimeData>
#include <QProcess>
#include <QTextBrowser>
#include <QtTest>

class QVX_ReplayRateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dropOfAnotherRateIsTold();
    void assignEntryOfAnotherRateIsTold();

private:
    // The input dock's drag data of the channel's row, dropped on poRow of
    // the output tree as the user drops it; whether the drop was taken.
    bool bDropFromInputDock(QVX_Channel *poChannel, QTreeWidgetItem *poRow);
    QString sOutputText() const;

    QVX_MainWindow *m_poWindow = nullptr;
    QVX_DlgChannelListOutput *m_poTree = nullptr;
    QVX_Channel *m_poTone = nullptr;
    QString m_sWant;
};

void QVX_ReplayRateTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QVERIFY(m_poWindow->poDlgChannelsOutput);
    m_poTree = m_poWindow->poDlgChannelsOutput->poChannelListOutput;
    QVERIFY(m_poTree && !m_poTree->vpoAOChannelItems.empty());

    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxreplayrate";
    QDir().mkpath(sDir);
    const QString sWave = sDir + "/tone48k.wav";
    QFile::remove(sWave);
    QProcess oPython;
    oPython.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import wave, struct, math, sys\n"
                                  "w = wave.open(sys.argv[1], 'wb')\n"
                                  "w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)\n"
                                  "w.writeframes(b''.join(struct.pack('<h', int(20000 * math.sin(2 * math.pi * 750 * "
                                  "n / 48000))) for n in range(48000)))\n"
                                  "w.close()\n"),
                   sWave});
    QVERIFY(oPython.waitForFinished(30000));
    QVERIFY2(oPython.exitCode() == 0, oPython.readAllStandardError().constData());
    const QStringList lsPaths{sWave};
    {
        // The WAVE import's "Basic file setup", taken as it is.
        QVX_DialogAnswerer oSetup(QString(),
                                  [](QWidget *poDialog) {
                                      return poDialog->windowTitle() == QLatin1String("Basic file setup") &&
                                             QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
                                  },
                                  60000);
        QCOMPARE(m_poWindow->openDataFiles(&lsPaths), 0u);
        QVERIFY2(oSetup.bAnswered(), qPrintable(oSetup.sGetFailure()));
    }
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QTRY_VERIFY(!poSettings->oGetAnalogChannels(false).empty());
    for (QVX_Channel *po : poSettings->oGetAnalogChannels(false))
        if (po->poGetFileChannel() && !po->poToDevAIChannel() && !m_poTone)
            m_poTone = po;
    QVERIFY(m_poTone);

    const QVX_SettingClk *poClock = poSettings->poGetClkSetting(0);
    QVERIFY(poClock && poClock->dGetSampleRate() > 48000.0);
    m_sWant = QStringLiteral("\"%1\" has a sample rate of 48 kHz; AO-Ch0 plays it at the card's sample rate of %2.")
                  .arg(m_poTone->sGetName(), poClock->sGetSampleRateText());
    std::printf("expecting: %s\n", qPrintable(m_sWant));
}

bool QVX_ReplayRateTest::bDropFromInputDock(QVX_Channel *poChannel, QTreeWidgetItem *poRow)
{
    QVX_DlgChannelList *poInput = m_poWindow->poDlgChannels->poChannelList;
    QByteArray abPayload;
    const QString sFormat = poInput->sBuildDragData({poInput->poFindRow(poChannel)}, abPayload);
    QMimeData oMime;
    oMime.setData(sFormat, abPayload);
    QWidget *poViewport = m_poTree->viewport();
    const QPoint oAt = m_poTree->visualItemRect(poRow).center();
    QDragEnterEvent oEnter(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poViewport, &oEnter);
    QDragMoveEvent oMove(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    oMove.setAccepted(oEnter.isAccepted());
    QApplication::sendEvent(poViewport, &oMove);
    QDropEvent oDrop(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poViewport, &oDrop);
    return oDrop.isAccepted();
}

QString QVX_ReplayRateTest::sOutputText() const
{
    QWidget *poPanel = m_poWindow->poDlgOutputText;
    auto *poBrowser = poPanel ? poPanel->findChild<QTextBrowser *>(QStringLiteral("poTextBrowser")) : nullptr;
    return poBrowser ? poBrowser->toPlainText() : QString();
}

void QVX_ReplayRateTest::dropOfAnotherRateIsTold()
{
    m_poWindow->slShowStatusBarMessage(QString());
    QVERIFY(!sOutputText().contains(m_sWant));
    QVERIFY(bDropFromInputDock(m_poTone, m_poTree->vpoAOChannelItems[0]));
    QVX_DevAOChannel *poOutput = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAOChannel(0);
    QVERIFY(poOutput && poOutput->poGetAssignedChannel() &&
            poOutput->poGetAssignedChannel()->poGetFileChannel() == m_poTone->poGetFileChannel());
    QCOMPARE(m_poWindow->poGetStatusLabel()->text(), m_sWant);
    QCOMPARE(sOutputText().count(m_sWant), 1);
}

void QVX_ReplayRateTest::assignEntryOfAnotherRateIsTold()
{
    m_poWindow->slShowStatusBarMessage(QString());
    // What the input dock's "Assign to Output ..." hands on: the selected
    // channels, in order.
    QVX_DlgChannelList *poInput = m_poWindow->poDlgChannels->poChannelList;
    std::vector<QVX_Channel *> vpoSignals{m_poTone};
    Q_EMIT poInput->sigAssignToOutput(&vpoSignals);
    QCOMPARE(m_poWindow->poGetStatusLabel()->text(), m_sWant);
    QCOMPARE(sOutputText().count(m_sWant), 2);
}

int main(int argc, char *argv[])
{
    QVX_ReplayRateTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxreplayrate");
    oRow.lsArgs = QStringList{QStringLiteral("-sn100001")};
    // The "Output" panel is one of the debug mode's docks.
    oRow.fnPrepare = [](const QString &) {
        QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"))
            .setValue(QStringLiteral("Settings/Advanced"), QStringLiteral("debug"));
    };
    oRow.sPass = QStringLiteral("a signal of another sample rate put on an output is told with both rates");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxreplayrate_test.moc"
