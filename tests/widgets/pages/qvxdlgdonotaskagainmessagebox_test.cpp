// SPDX-License-Identifier: GPL-3.0-or-later
// The do-not-ask-again message box, run modally and answered through its
// buttons and its check box.
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QtTest>

using Box = QVX_DlgDoNotAskAgainMessageBox;
// Lets a QVariant hold the button value, which addColumn and QFETCH need. It has to stand at
// global scope and before the first use of the type in a test table.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {
// Used both to check the label and to find the check box for the click, so a changed label has to
// be changed here too.
const char *pszCheckText = "Remember and do not ask again";
}

// The first test builds the box directly and looks at its parts. The others call the static
// question and warning functions, which do not return until the box is closed. Their answerer must
// therefore exist before the call, and whatever is to be checked on the box is copied out while it
// is open.
class QVX_DlgDoNotAskAgainMessageBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkBoxSitsInTheBoxGrid();
    void questionReturnsButtonAndCheckState_data();
    void questionReturnsButtonAndCheckState();
    void warningIsFixedSizeWithItsDefaultButton();
};

void QVX_DlgDoNotAskAgainMessageBoxTest::checkBoxSitsInTheBoxGrid()
{
    Box oBox(QMessageBox::Information, QStringLiteral("Title"), QStringLiteral("Text"),
             QMessageBox::Ok);
    auto *poCheck = oBox.findChild<QCheckBox *>(QStringLiteral("poCheckBoxDoNotAsk"));
    QVERIFY(poCheck);
    QCOMPARE(poCheck->text(), QString::fromLatin1(pszCheckText));
    QVERIFY(!poCheck->isChecked());
    QVERIFY(!oBox.isDoNotAskAgainChecked());

    // QMessageBox arranges its own parts in a grid, and the check box has to be an item of that
    // same grid. If the layout were of another class, the cast would give null and stop the test
    // here.
    auto *poGrid = qobject_cast<QGridLayout *>(oBox.layout());
    QVERIFY(poGrid);
    const int lIndex = poGrid->indexOf(poCheck);
    QVERIFY(lIndex >= 0);
    // The start values cannot pass the checks below, so the position has to come from
    // getItemPosition.
    int lRow = -1, lColumn = -1, lRowSpan = 0, lColumnSpan = 0;
    poGrid->getItemPosition(lIndex, &lRow, &lColumn, &lRowSpan, &lColumnSpan);
    QCOMPARE(lRow, 1);
    QCOMPARE(lColumn, 2);
    QCOMPARE(lRowSpan, 1);
    QCOMPARE(lColumnSpan, 1);

    // The first constructor sets the icon after building the box.
    Box oPlain(QMessageBox::Critical);
    QCOMPARE(oPlain.icon(), QMessageBox::Critical);
    QVERIFY(oPlain.findChild<QCheckBox *>(QStringLiteral("poCheckBoxDoNotAsk")));
}

void QVX_DlgDoNotAskAgainMessageBoxTest::questionReturnsButtonAndCheckState_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("eButton");
    QTest::addColumn<bool>("bTickCheckBox");
    QTest::addColumn<bool>("bPassFlag");

    QTest::newRow("yes, ticked") << QMessageBox::Yes << true << true;
    QTest::newRow("no, not ticked") << QMessageBox::No << false << true;
    QTest::newRow("cancel, ticked") << QMessageBox::Cancel << true << true;
    // The box is ticked but the caller passes no flag. The call must cope with the null pointer
    // and still return the button.
    QTest::newRow("yes, null flag pointer") << QMessageBox::Yes << true << false;
}

void QVX_DlgDoNotAskAgainMessageBoxTest::questionReturnsButtonAndCheckState()
{
    QFETCH(QMessageBox::StandardButton, eButton);
    QFETCH(bool, bTickCheckBox);
    QFETCH(bool, bPassFlag);

    // Filled in from inside the open box and compared after it has closed. They are declared
    // before the answerer because its action writes to them by reference.
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    QString sShownText;
    auto fnLook = [&](QWidget *poDialog) {
        auto *poBox = qobject_cast<QMessageBox *>(poDialog);
        // Returning false makes the answer count as failed, so a dialog of the wrong class is
        // reported and not passed over.
        if (!poBox)
            return false;
        eIcon = poBox->icon();
        sShownText = poBox->text();
        return true;
    };
    // Ticking goes through a click on the check box, as a user would do.
    QVX_DialogAnswerer oAnswer(
        QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
        bTickCheckBox ? QVX_DialogAnswerer::actAll({fnLook,
                                                    QVX_DialogAnswerer::actClickText(
                                                        QString::fromLatin1(pszCheckText)),
                                                    QVX_DialogAnswerer::actClick(eButton)})
                      : QVX_DialogAnswerer::actAll({fnLook, QVX_DialogAnswerer::actClick(eButton)}));

    // Starts as the opposite of the expected result, so a flag that was never written fails. In
    // "yes, ticked" it goes from false to true, in "no, not ticked" from true to false.
    bool bDoNotAsk = !bTickCheckBox;
    const QMessageBox::StandardButton eResult = Box::question(
        bPassFlag ? &bDoNotAsk : nullptr, nullptr, QStringLiteral("Data file"),
        QStringLiteral("Overwrite the data file?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    // Checked first, because a box that never came or stayed open would make the comparisons below
    // fail with a less useful message.
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(eResult, eButton);
    QCOMPARE(eIcon, QMessageBox::Question);
    QCOMPARE(sShownText, QStringLiteral("Overwrite the data file?"));
    if (bPassFlag)
        QCOMPARE(bDoNotAsk, bTickCheckBox);
}

void QVX_DlgDoNotAskAgainMessageBoxTest::warningIsFixedSizeWithItsDefaultButton()
{
    bool bFixedSize = false;
    bool bDefaultIsNo = false;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    // Return presses the default button, so pressing it shows which one it is.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), [&](QWidget *poDialog) {
        auto *poBox = qobject_cast<QMessageBox *>(poDialog);
        if (!poBox)
            return false;
        // Read while the box is open, since the static function does not hand the box out.
        bFixedSize = poBox->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
        // Compares button pointers: defaultButton() must be the very button the box made for No.
        bDefaultIsNo = poBox->defaultButton() == poBox->button(QMessageBox::No);
        eIcon = poBox->icon();
        QTest::keyClick(poBox, Qt::Key_Return);
        return true;
    });

    // Starts as true although nothing is ticked here, so the last check proves that an unticked
    // box writes false as well.
    bool bDoNotAsk = true;
    const auto eResult = Box::warning(&bDoNotAsk, nullptr, QStringLiteral("Warning"),
                                      QStringLiteral("Continue?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);

    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(bFixedSize);
    QVERIFY(bDefaultIsNo);
    QCOMPARE(eIcon, QMessageBox::Warning);
    // No is what Return must give when No is the default; a default of Yes would come back as Yes.
    QCOMPARE(eResult, QMessageBox::No);
    QVERIFY(!bDoNotAsk);
}

QTEST_MAIN(QVX_DlgDoNotAskAgainMessageBoxTest)
#include "qvxdlgdonotaskagainmessagebox_test.moc"
