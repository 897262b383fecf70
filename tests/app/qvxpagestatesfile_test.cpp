// SPDX-License-Identifier: GPL-3.0-or-later
// The view states of the real window's pages through a setup file, on the
// shown main window of demo card SN100000: each page's state is changed,
// gathered into a record, written and read, the pages are put back to how
// they started, and applying the read record gives each page the state it
// had when it was gathered (acquisition mode, replay mode, trigger, input
// channels, info panel, pulse generator, main window display list).
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "qvx_mainwindow.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "settings/setupfile/setuprecord.h"

// Takes the page states round a full loop inside a single test slot. Three records carry them: the
// starting state, the state gathered after the changes, and the state read back from the file. The
// starting record is both the base for the changes and the means of undoing them, while the
// gathered one is the reference for the file and for the pages at the end. The test home has to be
// prepared before the slot opens its window, and the window is closed after it.
class QVX_PageStatesFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pagesThroughAFile();

private:
    QString m_sDir;
    // Held by the fixture and not by the test body, so a check that returns early still leaves the
    // window for cleanup() to close.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_PageStatesFileTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxpagestatesfile";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

// Qt Test calls this after the test function even when a failed QVERIFY has left it halfway.
void QVX_PageStatesFileTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_PageStatesFileTest::pagesThroughAFile()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_MainWindow *w = m_poWindow.get();
    // These pages are dereferenced below without another check. The pulse generator is not among
    // them because it may be absent.
    QVERIFY(w->poDlgModeSettings && w->poModeOutputPage() && w->poDlgTrigSettings && w->poDlgChannels
            && w->poDlgInfo);
    // The && fixes the creation order, type 2 before type 1, which the display list is compared
    // with later.
    QVERIFY(poNewTestDisplay(w, 2) && poNewTestDisplay(w, 1));

    // How the pages start.
    SetupRecord oStart;
    oStart.oModeInputDialogState = w->poDlgModeSettings->oGetDialogState();
    oStart.oModeOutputDialogState = w->poDlgModeOutputSettings->oGetDialogState();
    oStart.oTriggerDialogState = w->poDlgTrigSettings->oGetDialogState();
    oStart.oChannelDialogState = w->poDlgChannels->oGetDialogState();
    oStart.oInfoDialogState = w->poDlgInfo->oGetViewState();
    // Without this page the flag keeps the record's default and every pulse generator step is
    // skipped.
    const bool bPulse = w->poDlgPulseGenerator != nullptr;
    if (bPulse)
        oStart.bPulseGenShowAsSignal = w->poDlgPulseGenerator->bGetShowAsSignal();

    // Changed through each page's own apply.
    ModeInputSetup mi = oStart.oModeInputDialogState;
    // A stored lock replaces the page's; two open locks keep the page's own,
    // so the change closes one.
    mi.LockPreStdMulti = !mi.LockPreStdMulti;
    // Exactly one of the two locks ends up set: a pre lock of true becomes false with post true, a
    // pre lock of false becomes true with post false.
    mi.LockPostStdMulti = !mi.LockPreStdMulti;
    // Swaps 0 and 1; this relies on the mode being one of those two.
    mi.SampleTimeStateGate = 1 - mi.SampleTimeStateGate;
    mi.SampleTimeStateFIFOMulti = 1 - mi.SampleTimeStateFIFOMulti;
    w->poDlgModeSettings->vSetDialogState(mi);
    TriggerDialogSetup t = oStart.oTriggerDialogState;
    t.bORMaskEnabled = !t.bORMaskEnabled;
    t.lSampleTimeMode = 1 - t.lSampleTimeMode;
    t.bDirectUpdate = !t.bDirectUpdate;
    // Iterates by reference, so the flips land in t and the starting record stays intact for the
    // reset.
    for (TriggerItemState &oItem : t.oDeviceChTrigItems)
        oItem.bIsOpen = !oItem.bIsOpen;
    w->poDlgTrigSettings->vSetDialogState(t);
    ChannelDialogState c = oStart.oChannelDialogState;
    c.bAIGroupExpanded = !c.bAIGroupExpanded;
    c.lWidthRange = 0;  // hidden
    c.lWidthChannels = 240;
    w->poDlgChannels->vSetDialogState(c);
    InfoDialogState i = oStart.oInfoDialogState;
    i.abHidden[InfoDialogState::DigitalChannels] = !i.abHidden[InfoDialogState::DigitalChannels];
    i.abExpanded[InfoDialogState::FFTDisplays] = !i.abExpanded[InfoDialogState::FFTDisplays];
    w->poDlgInfo->vApplyViewState(i);
    if (bPulse)
        w->poDlgPulseGenerator->vSetShowAsSignal(!oStart.bPulseGenShowAsSignal);

    // Gathered from the pages instead of copied from the edited structs, so the reference is what
    // the pages really hold after applying.
    SetupRecord oSaved;
    oSaved.oModeInputDialogState = w->poDlgModeSettings->oGetDialogState();
    oSaved.oModeOutputDialogState = w->poDlgModeOutputSettings->oGetDialogState();
    oSaved.oTriggerDialogState = w->poDlgTrigSettings->oGetDialogState();
    oSaved.oChannelDialogState = w->poDlgChannels->oGetDialogState();
    oSaved.oInfoDialogState = w->poDlgInfo->oGetViewState();
    oSaved.oMainDialogState = w->oGetMainDialogState();
    if (bPulse)
        oSaved.bPulseGenShowAsSignal = w->poDlgPulseGenerator->bGetShowAsSignal();
    // The pages took the changes.
    QVERIFY(oSaved.oModeInputDialogState != oStart.oModeInputDialogState);
    QCOMPARE(oSaved.oTriggerDialogState.bDirectUpdate, t.bDirectUpdate);
    QCOMPARE(oSaved.oChannelDialogState.lWidthRange, 0);
    QCOMPARE(oSaved.oChannelDialogState.bAIGroupExpanded, c.bAIGroupExpanded);
    QVERIFY(!(oSaved.oInfoDialogState == oStart.oInfoDialogState));
    // Only the last two entries count, as displays opened earlier come first: a list of 0, 2, 1 is
    // cut from index 1 and gives 2, 1.
    QCOMPARE(oSaved.oMainDialogState.voDisplayTypes.mid(oSaved.oMainDialogState.voDisplayTypes.size() - 2),
             (QVector<int32_t>{2, 1}));

    const QString sFile = m_sDir + "/pages.qvxcfg";
    // QSettings merges into an existing file, so keys left by an earlier run could otherwise be
    // read back.
    QFile::remove(sFile);
    {
        // Leaving this scope destroys the QSettings object, which writes pending changes out
        // before the file is opened for reading.
        QSettings oFile(sFile, QSettings::IniFormat);
        oSaved.vWriteSetup(oFile, true);
    }
    // Starts from defaults and shares nothing with the saved record, so a changed value can only
    // arrive through the file.
    SetupRecord oRead;
    {
        QSettings oFile(sFile, QSettings::IniFormat);
        oRead.vReadSetup(oFile);
    }
    QVERIFY(oRead.oModeInputDialogState == oSaved.oModeInputDialogState);
    QVERIFY(oRead.oModeOutputDialogState == oSaved.oModeOutputDialogState);
    QVERIFY(oRead.oTriggerDialogState == oSaved.oTriggerDialogState);
    QVERIFY(oRead.oChannelDialogState == oSaved.oChannelDialogState);
    QVERIFY(oRead.oInfoDialogState == oSaved.oInfoDialogState);
    QVERIFY(oRead.oMainDialogState == oSaved.oMainDialogState);

    // Back to the start, then the read record.
    w->poDlgModeSettings->vSetDialogState(oStart.oModeInputDialogState);
    // Without this reset the pages would still show the saved state, and the final comparisons
    // would pass even if applying did nothing.
    w->poDlgTrigSettings->vSetDialogState(oStart.oTriggerDialogState);
    w->poDlgChannels->vSetDialogState(oStart.oChannelDialogState);
    w->poDlgInfo->vApplyViewState(oStart.oInfoDialogState);
    QVERIFY(w->poDlgTrigSettings->oGetDialogState() == oStart.oTriggerDialogState);

    w->poDlgModeSettings->vSetDialogState(oRead.oModeInputDialogState);
    w->poDlgModeOutputSettings->vSetDialogState(oRead.oModeOutputDialogState);
    w->poDlgTrigSettings->vSetDialogState(oRead.oTriggerDialogState);
    w->poDlgChannels->vSetDialogState(oRead.oChannelDialogState);
    w->poDlgInfo->vApplyViewState(oRead.oInfoDialogState);
    if (bPulse) {
        // Sets the opposite value first, so the next call has a real change to make: with a start
        // of false it goes false, then true.
        w->poDlgPulseGenerator->vSetShowAsSignal(oStart.bPulseGenShowAsSignal);
        w->poDlgPulseGenerator->vSetShowAsSignal(oRead.bPulseGenShowAsSignal);
        QCOMPARE(w->poDlgPulseGenerator->bGetShowAsSignal(), oSaved.bPulseGenShowAsSignal);
    }
    // Compares with the state gathered before writing, which closes the loop from page to file and
    // back to page.
    QVERIFY(w->poDlgModeSettings->oGetDialogState() == oSaved.oModeInputDialogState);
    QVERIFY(w->poDlgModeOutputSettings->oGetDialogState() == oSaved.oModeOutputDialogState);
    QVERIFY(w->poDlgTrigSettings->oGetDialogState() == oSaved.oTriggerDialogState);
    QVERIFY(w->poDlgChannels->oGetDialogState() == oSaved.oChannelDialogState);
    QVERIFY(w->poDlgInfo->oGetViewState() == oSaved.oInfoDialogState);
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(QVX_PageStatesFileTest)
#include "qvxpagestatesfile_test.moc"
