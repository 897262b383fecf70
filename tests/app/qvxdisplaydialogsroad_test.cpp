// SPDX-License-Identifier: GPL-3.0-or-later
// The small dialogs of the display context menus in the main window on the
// demo digitizer: each entry opens its dialog; the harmonics dialog's
// Nyquist frequency follows the master clock until the user changes it, and
// Cancel leaves the screens' settings alone.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace
{
// Searches depth first and returns the first action whose text equals sText exactly, or null when
// there is none. An action that carries a submenu is compared before its entries, so a submenu's
// own title can be the match. Dots and blanks in the text count.
QAction *poEntry(QMenu *poMenu, const QString &sText)
{
    for (QAction *po : poMenu->actions()) {
        if (po->text() == sText)
            return po;
        if (po->menu())
            if (QAction *poSub = poEntry(po->menu(), sText))
                return poSub;
    }
    return nullptr;
}
}  // namespace

// The window is rebuilt around each data row: init() resets the settings and opens it, and
// cleanup() closes it. Only the home directory from initTestCase() is carried from row to row.
class QVX_DisplayDialogsRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void contextMenuEntriesOpenTheirDialogs_data();
    void contextMenuEntriesOpenTheirDialogs();
    void nyquistFollowsTheClock();

private:
    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_DisplayDialogsRoadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaydialogsroad";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_DisplayDialogsRoadTest::init()
{
    // The reset comes before the window is built, so that the window does not start from what an
    // earlier row left behind.
    vResetAppProgramSettings();
    m_poWindow = poOpenDisplayTestWindow();
}

void QVX_DisplayDialogsRoadTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_DisplayDialogsRoadTest::contextMenuEntriesOpenTheirDialogs_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sEntry");
    QTest::addColumn<QString>("sDialog");
    QTest::addColumn<QString>("sTitle");
    // The type numbers are those of the display control, 0 for analog and 2 for FFT. The entry
    // texts are compared letter by letter in poEntry(), so the dots and the blank in front of them
    // belong to the key.
    QTest::newRow("analog: add comment") << 0 << "Add comment" << "QVX_DlgComment" << "Setup comment";
    QTest::newRow("analog: setup comments") << 0 << "Setup comments" << "QVX_DlgCommentSetup" << "Setup Comments";
    QTest::newRow("analog: stream mode") << 0 << "Stream Mode Settings..." << "QVX_DlgFIFODisplaySpan"
                                         << "Stream mode settings";
    QTest::newRow("FFT: harmonics") << 2 << "Setup harmonics cursor ..." << "QVX_DlgHarmonicsCursor"
                                    << "Setup harmonics cursors";
    QTest::newRow("FFT: setup comments") << 2 << "Setup comments" << "QVX_DlgCommentSetup" << "Setup Comments";
}

// Each entry opens its dialog over the display; Cancel changes none of the
// screen's settings and announces nothing.
void QVX_DisplayDialogsRoadTest::contextMenuEntriesOpenTheirDialogs()
{
    QFETCH(int, lType);
    QFETCH(QString, sEntry);
    QFETCH(QString, sDialog);
    QFETCH(QString, sTitle);
    // The analog rows take display 0, which is open from the start; the FFT rows need a new one.
    QVX_BaseDisplay *poDisplay = lType == 0 ? QVX_DisplayControl::poGetInstance()->findDisplay(0, 0)
                                            : poNewTestDisplay(m_poWindow.get(), lType);
    QVERIFY(poDisplay);
    QVX_BaseDisplayScreen *poScreen = poDisplay->poScreen;
    QAction *poAction = poEntry(poScreen->poGetContextMenu(), sEntry);
    QVERIFY2(poAction && poAction->isEnabled(), qPrintable(sEntry));
    // Both values are read before the entry is triggered, because the dialog's spin boxes are
    // moved by 3 below and Cancel has to leave these as they were.
    const int lChannelStyle = poScreen->lGetChannelCommentStyle();
    const int lFontSize = poScreen->lGetCommentFontSize();
    QSignalSpy oNotify(poScreen, &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
    QSignalSpy oStream(poScreen, &QVX_BaseDisplayScreen::sigStreamModeSettings);
    QWidget *poParent = nullptr;
    // The answerer has to exist before trigger(): bAnswered() is read directly after it, so the
    // dialog must have been opened, answered and closed by the time trigger() returns. The parent
    // is noted inside the callback, while the dialog still exists.
    QVX_DialogAnswerer oAnswer(sDialog, [&poParent](QWidget *poDialog) {
        poParent = poDialog->parentWidget();
        // Changed, then cancelled.
        for (QSpinBox *po : poDialog->findChildren<QSpinBox *>())
            po->setValue(po->value() + 3);
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    poAction->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), sTitle);
    QCOMPARE(poParent, static_cast<QWidget *>(poScreen));
    QCOMPARE(poScreen->lGetChannelCommentStyle(), lChannelStyle);
    QCOMPARE(poScreen->lGetCommentFontSize(), lFontSize);
    QCOMPARE(oNotify.count(), 0);
    QCOMPARE(oStream.count(), 0);
}

// Untouched, the Nyquist entries show half the master clock's rate at every
// opening, also after the rate changed (a rate of 0 gives the entry's 1 Hz
// and counts as untouched); once the user set one, the stored values stay.
void QVX_DisplayDialogsRoadTest::nyquistFollowsTheClock()
{
    // static_cast checks nothing at run time, so type number 2 and the class named here have to
    // stay a pair.
    auto *poFFT = static_cast<QVX_FFTDisplay *>(poNewTestDisplay(m_poWindow.get(), 2));
    QVERIFY(poFFT);
    QVX_FFTDisplayScreen *poScreen = poFFT->poGetScreen();
    QVX_SettingClk *poClock = QVX_Settings::poGetInstance()->poGetMasterClkSetting();
    QVERIFY(poClock);
    // Opens the dialog, records both Nyquist entries, then runs fnAct.
    auto vOpen = [poScreen](QVector<double> &rvdShown, std::function<bool(QWidget *)> fnAct) {
        // If an entry is not found, the callback returns false and the caller's QVERIFY on vOpen
        // stops the test. fnAct is captured by value, while rvdShown refers to the caller's vector
        // and is emptied at each opening, so it holds the two latest values, A before B.
        QVX_DialogAnswerer oAnswer("QVX_DlgHarmonicsCursor", [&rvdShown, fnAct](QWidget *poDialog) {
            rvdShown.clear();
            for (const char *pszName : {"poNyquistASpinBox", "poNyquistBSpinBox"}) {
                auto *po = poDialog->findChild<QVX_ClockComboSpinBox *>(QLatin1String(pszName));
                if (!po)
                    return false;
                rvdShown << po->dGetValue();
            }
            return fnAct(poDialog);
        });
        poScreen->poGetHarmonicsAction()->trigger();
        return oAnswer.bAnswered();
    };
    auto fnOk = [](QWidget *po) { return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok); };
    auto fnCancel = [](QWidget *po) { return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Cancel); };
    QVector<double> vdShown;

    // The odd rate shows that the half is cut to whole hertz: 10000001 / 2 is 5000000.5, and
    // 5000000 is expected.
    poClock->qwSampleRate = 10000001;
    QVERIFY(vOpen(vdShown, fnOk));
    QCOMPARE(vdShown, (QVector<double>{5000000.0, 5000000.0}));
    poClock->qwSampleRate = 0;
    QVERIFY(vOpen(vdShown, fnOk));
    QCOMPARE(vdShown, (QVector<double>{1.0, 1.0}));
    // The 1 Hz entries were just confirmed with OK. That they now move to 2000000 / 2 = 1000000
    // shows that the confirmation did not count as a user's choice.
    poClock->qwSampleRate = 2000000;
    QVERIFY(vOpen(vdShown, fnOk));
    QCOMPARE(vdShown, (QVector<double>{1000000.0, 1000000.0}));
    QCOMPARE(poScreen->roGetHarmonics(CURSOR_A).lCount, 0);

    // Cancel after changes keeps count, mirror flag and frequency.
    QVERIFY(vOpen(vdShown, [](QWidget *po) {
        po->findChild<QGroupBox *>("poGroupBoxA")->setChecked(true);
        po->findChild<QSpinBox *>("poSpinBoxCurA")->setValue(4);
        po->findChild<QVX_ClockComboSpinBox *>("poNyquistASpinBox")->slSetClockValue(777.0);
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Cancel);
    }));
    QCOMPARE(poScreen->roGetHarmonics(CURSOR_A).lCount, 0);
    // The mirror frequency is still the 1000000 stored by the last OK, not the 777 typed before
    // Cancel.
    QCOMPARE(poScreen->roGetHarmonics(CURSOR_A).dMirror, 1000000.0);

    // The user sets cursor B's frequency: from now on the stored ones stay.
    QVERIFY(vOpen(vdShown, [](QWidget *po) {
        po->findChild<QGroupBox *>("poGroupBoxB")->setChecked(true);
        po->findChild<QVX_ClockComboSpinBox *>("poNyquistBSpinBox")->slSetClockValue(123456.0);
        return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
    }));
    // Ticking the group without touching its count gives one harmonic.
    QCOMPARE(poScreen->roGetHarmonics(CURSOR_B).lCount, 1);
    poClock->qwSampleRate = 4000000;
    QVERIFY(vOpen(vdShown, fnCancel));
    // Following the clock would give 4000000 / 2 = 2000000. Only B was set by hand, yet A keeps
    // its 1000000 too: one changed entry stops both from following.
    QCOMPARE(vdShown, (QVector<double>{1000000.0, 123456.0}));
}

QTEST_MAIN(QVX_DisplayDialogsRoadTest)
#include "qvxdisplaydialogsroad_test.moc"
