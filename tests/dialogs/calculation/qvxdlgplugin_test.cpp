// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in query dialog of every kind, run modally and answered through
// its own buttons: what it offers, and the answer record it fills.
#include "dialogs/calculation/qvx_dlgplugin.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstring>

// Drives the dialog through a table of cases, then checks the upper limit on check boxes and saves
// a picture. Qt Test runs answers_data() first and then answers() once per row, so a new case
// usually needs just a new row. Each row gives the kind, the texts, the clicks, the state expected
// before the first click and the record expected after the dialog has closed. The other two tests
// build their own dialog and share nothing with the table.
class QVX_DlgPlugInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void manyCheckBoxes();
    void picture();
};

// Clicks the named children of the dialog in order; what the dialog showed
// before is recorded in the row's expectation string: "label|buttons
// visible|choices (x = checked)|Ok enabled".
void QVX_DlgPlugInTest::answers_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<QStringList>("lsTexts");
    QTest::addColumn<QStringList>("lsClicks");
    QTest::addColumn<QString>("sShown");
    QTest::addColumn<QList<int>>("lAnswer");  // answered, count, values...

    const QStringList lsThree{"Pick one", "one", "two{checked}", "three"};
    // For kind 1 the record holds one value, the choice's position counted from 1: "two" is the
    // second choice, so the answer is 1, 1, 2. The {checked} marker preselects it and is cut from
    // the label shown.
    QTest::newRow("kind 1, second marked, Ok at once")
        << 1 << lsThree << QStringList{"poButtonOk"} << "Pick one|Ok,Cancel|one,two x,three|on"
        << QList<int>{1, 1, 2};
    // The first click hits a disabled Ok, which Qt ignores, so the dialog stays open until a radio
    // button is chosen and Ok is clicked again.
    QTest::newRow("kind 1, none marked: Ok after a click")
        << 1 << QStringList{"Pick", "a", "b"} << QStringList{"poButtonOk", "poRadioButton2", "poButtonOk"}
        << "Pick|Ok,Cancel|a,b|off" << QList<int>{1, 1, 2};
    // Kind 2 stores a 0 or 1 for each box instead of a position. The marker also works in front of
    // the text.
    QTest::newRow("kind 2, first marked")
        << 2 << QStringList{"Items", "{checked}a", "b"} << QStringList{"poButtonOk"} << "Items|Ok,Cancel|a x,b|on"
        << QList<int>{1, 2, 1, 0};
    // Clicking toggles: box 1 starts ticked and ends at 0, box 2 is untouched at 0, box 3 ends at
    // 1.
    QTest::newRow("kind 2, ticked and unticked")
        << 2 << QStringList{"Items", "{checked}a", "b", "c"}
        << QStringList{"poCheckBox1", "poCheckBox3", "poButtonOk"} << "Items|Ok,Cancel|a x,b,c|on"
        << QList<int>{1, 3, 0, 0, 1};
    QTest::newRow("kind 0, Yes") << 0 << QStringList{"Go on?"} << QStringList{"poButtonYes"} << "Go on?|Yes,No||on"
                                 << QList<int>{1, 1, 1};
    QTest::newRow("kind 0, No") << 0 << QStringList{"Go on?"} << QStringList{"poButtonNo"} << "Go on?|Yes,No||on"
                                << QList<int>{1, 1, 0};
    // Closing must leave nothing answered, even where a choice was preselected. Kind 0 shows only
    // the first text and ignores the three choices.
    for (int lKind : {0, 1, 2})
        QTest::addRow("kind %d, cancel", lKind) << lKind << lsThree << QStringList{"close"}
                                                << (lKind == 0 ? "Pick one|Yes,No||on"
                                                    : lKind == 1 ? "Pick one|Ok,Cancel|one,two x,three|on"
                                                                 : "Pick one|Ok,Cancel|one,two x,three|on")
                                                << QList<int>{0, 0};
    // With a message but no choices, Ok stays disabled for kind 1, so closing is the way out here.
    // The wholly empty list below differs: Ok is enabled and yields the single value 0.
    QTest::newRow("kind 1, message only") << 1 << QStringList{"Nothing"} << QStringList{"close"}
                                          << "Nothing|Ok,Cancel||off" << QList<int>{0, 0};
    QTest::newRow("kind 2, message only") << 2 << QStringList{"Nothing"} << QStringList{"poButtonOk"}
                                          << "Nothing|Ok,Cancel||on" << QList<int>{1, 0};
    QTest::newRow("kind 1, empty list") << 1 << QStringList() << QStringList{"poButtonOk"} << "|Ok,Cancel||on"
                                        << QList<int>{1, 1, 0};
    QTest::newRow("kind 2, empty list") << 2 << QStringList() << QStringList{"poButtonOk"} << "|Ok,Cancel||on"
                                        << QList<int>{1, 0};
}

void QVX_DlgPlugInTest::answers()
{
    QFETCH(int, lKind);
    QFETCH(QStringList, lsTexts);
    QFETCH(QStringList, lsClicks);
    QFETCH(QString, sShown);
    QFETCH(QList<int>, lAnswer);

    PlugInQueryAnswer oAnswer;
    std::memset(&oAnswer, 0x5A, sizeof(oAnswer));  // the dialog zeroes it
    QString sSeen;
    QVX_DlgPlugIn oDialog(lKind, lsTexts, &oAnswer);
    // exec() blocks, so this callback has to be in place before it; it does its work while the
    // dialog is open.
    QVX_DialogAnswerer oUser("QVX_DlgPlugIn", [&](QWidget* poDialog) {
        QStringList lsButtons;
        for (const char* pszName : {"poButtonYes", "poButtonNo", "poButtonOk", "poButtonCancel"}) {
            auto* poButton = poDialog->findChild<QPushButton*>(pszName);
            if (poButton && poButton->isVisible())
                lsButtons << poButton->text().remove('&');
        }
        QStringList lsChoices;
        // The expected strings list the choices in the order findChildren() returns them.
        for (QAbstractButton* poChoice : poDialog->findChildren<QAbstractButton*>()) {
            if (qobject_cast<QRadioButton*>(poChoice) || qobject_cast<QCheckBox*>(poChoice))
                lsChoices << poChoice->text() + (poChoice->isChecked() ? " x" : "");
        }
        // Ok is looked up even when hidden, which is why the kind 0 rows also end in "on".
        sSeen = poDialog->findChild<QLabel*>("poLabel")->text() + '|' + lsButtons.join(',') + '|'
                + lsChoices.join(',') + '|'
                + (poDialog->findChild<QPushButton*>("poButtonOk")->isEnabled() ? "on" : "off");
        for (const QString& sClick : lsClicks) {
            // "close" is no child's name but a keyword for closing the window itself.
            if (sClick == "close") {
                poDialog->close();
                continue;
            }
            auto* poButton = poDialog->findChild<QAbstractButton*>(sClick);
            if (!poButton)
                return false;
            poButton->click();
        }
        return true;
    });
    oDialog.exec();
    // Checked first, because sSeen is filled only inside the callback; a failure there gives a
    // clearer message than a mismatch of strings.
    QVERIFY2(oUser.bAnswered(), qPrintable(oUser.sGetFailure()));
    QCOMPARE(sSeen, sShown);
    QCOMPARE(int(oAnswer.byAnswered), lAnswer.at(0));
    QCOMPARE(oAnswer.lValueCount, lAnswer.at(1));
    // The count has already been compared with the row, so the index into lAnswer stays within the
    // expected values.
    for (int i = 0; i < oAnswer.lValueCount; ++i)
        QCOMPARE(oAnswer.alValues[i], lAnswer.at(2 + i));
    // Unused slots must be zero too; a leftover 0x5A pattern would show up here.
    for (int i = oAnswer.lValueCount; i < QVX_PLUGIN_MAX_QUERY_VALUES; ++i)
        QCOMPARE(oAnswer.alValues[i], 0);
}

// The answer has room for 64 values: more items than that are not offered.
void QVX_DlgPlugInTest::manyCheckBoxes()
{
    QStringList lsTexts{"Many"};
    // The first text is the message, so these are 70 items, six more than fit.
    for (int i = 0; i < 70; ++i)
        lsTexts << QStringLiteral("{checked}item %1").arg(i);
    PlugInQueryAnswer oAnswer;
    QVX_DlgPlugIn oDialog(2, lsTexts, &oAnswer);
    QCOMPARE(oDialog.findChildren<QCheckBox*>().size(), 64);
    // The slot is called directly, so the dialog needs neither showing nor an event loop.
    oDialog.slButtonOkClicked();
    QCOMPARE(oAnswer.lValueCount, 64);
    // Index 63 is the last slot; its item was marked, so 1 shows that the final box is stored as
    // well.
    QCOMPARE(oAnswer.alValues[63], 1);
}

// For review: kind 1 with three choices, as the user sees it.
void QVX_DlgPlugInTest::picture()
{
    PlugInQueryAnswer oAnswer;
    QVX_DlgPlugIn oDialog(1, {"Which filter should the plug-in use?", "Low pass", "Band pass{checked}", "High pass"},
                          &oAnswer);
    oDialog.setWindowTitle("Gain x2");
    oDialog.show();
    // Waits until the window is really on screen before it is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    // Saving does not create missing folders, so the path is made first. The test only checks that
    // the file was written, not how it looks.
    QDir().mkpath(sDir);
    QVERIFY(oDialog.grab().save(sDir + "/qvxdlgplugin_kind1.png"));
}

// Supplies main() with the application object that widgets need. The moc include follows because
// the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(QVX_DlgPlugInTest)
#include "qvxdlgplugin_test.moc"
