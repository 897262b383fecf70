// SPDX-License-Identifier: GPL-3.0-or-later
// The simple text edit dialog: its form, the length limit with its count and
// its cut-to-fit paste, and what it writes back on OK, Cancel and close.
#include "widgets/pages/qvx_dlgsimpletextedit.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {
// The three finders look widgets up by object name because the dialog offers the tests no direct
// access. These names are thus fixed by the form and have to change together with it.
QTextEdit *poEditOf(QWidget *poDialog)
{
    return poDialog->findChild<QTextEdit *>(QStringLiteral("poTextEdit"));
}

QLabel *poRemainingOf(QWidget *poDialog)
{
    return poDialog->findChild<QLabel *>(QStringLiteral("poLabelRemainingNumber"));
}

// The OK button is made by the button box and is found through its role, not through a name or its
// label.
QPushButton *poOkOf(QWidget *poDialog)
{
    auto *poBox = poDialog->findChild<QDialogButtonBox *>(QStringLiteral("poButtonBox"));
    return poBox ? poBox->button(QDialogButtonBox::Ok) : nullptr;
}
}

// The dialog gets a pointer to the caller's string, a title and a limit in characters, where 0
// means no limit. The string is declared before the dialog in each test, since OK writes to it.
// Tests of typing and pasting show the dialog with show() and send keys themselves; tests of the
// result run exec() with an answerer.
class QVX_DlgSimpleTextEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formWithoutLimit();
    void okWritesTheEditedText();
    void cancelAndCloseKeepTheText_data();
    void cancelAndCloseKeepTheText();
    void pasteIsCutToFit_data();
    void pasteIsCutToFit();
    void keysAtTheLimit();
    void okNeedsTextWithALimit();
};

void QVX_DlgSimpleTextEditTest::formWithoutLimit()
{
    QString sText = QStringLiteral("channel one");
    QVX_DlgSimpleTextEdit oDialog(&sText, QStringLiteral("Description"), 0);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));

    QCOMPARE(oDialog.objectName(), QStringLiteral("DlgSimpleTextEdit"));
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Description"));
    QVERIFY(oDialog.isSizeGripEnabled());
    QVERIFY(oDialog.findChild<QObject *>(QStringLiteral("verticalLayout")));
    QVERIFY(oDialog.findChild<QObject *>(QStringLiteral("horizontalLayout")));
    QCOMPARE(poEditOf(&oDialog)->toPlainText(), sText);
    auto *poLabel = oDialog.findChild<QLabel *>(QStringLiteral("poLabelRemaining"));
    QVERIFY(poLabel);
    QCOMPARE(poLabel->text(), QStringLiteral("Remaining:"));
    // The labels exist without a limit but are hidden. Children of a dialog that is not shown are
    // invisible too, so this says something only because the dialog was shown first.
    QVERIFY(!poLabel->isVisible());
    QVERIFY(!poRemainingOf(&oDialog)->isVisible());

    // Without a limit nothing is refused and an empty text is fine.
    poEditOf(&oDialog)->clear();
    QVERIFY(poOkOf(&oDialog)->isEnabled());
    QTest::keyClicks(poEditOf(&oDialog), QStringLiteral("a text longer than any limit"));
    QCOMPARE(poEditOf(&oDialog)->toPlainText(), QStringLiteral("a text longer than any limit"));
}

void QVX_DlgSimpleTextEditTest::okWritesTheEditedText()
{
    QString sText = QStringLiteral("old");
    QVX_DlgSimpleTextEdit oDialog(&sText, QStringLiteral("Description"), 20);
    // Created before exec(), which blocks until the dialog is closed from within its own event
    // loop.
    QVX_DialogAnswerer oAnswer(
        QStringLiteral("DlgSimpleTextEdit"),
        QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"),
                                                                    QStringLiteral("new text")),
                                    QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)}));
    const int lResult = oDialog.exec();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lResult, int(QDialog::Accepted));
    QCOMPARE(sText, QStringLiteral("new text"));
    // "new text" has 8 characters, so 20 - 8 = 12 remain. The label can still be read after
    // exec(), as the dialog has been closed but not destroyed.
    QCOMPARE(poRemainingOf(&oDialog)->text(), QStringLiteral("12"));
}

void QVX_DlgSimpleTextEditTest::cancelAndCloseKeepTheText_data()
{
    QTest::addColumn<bool>("bByCloseButton");
    QTest::newRow("cancel button") << false;
    QTest::newRow("window close") << true;
}

void QVX_DlgSimpleTextEditTest::cancelAndCloseKeepTheText()
{
    QFETCH(bool, bByCloseButton);
    QString sText = QStringLiteral("kept");
    QVX_DlgSimpleTextEdit oDialog(&sText, QStringLiteral("Description"), 10);
    // Found by class name here, whereas okWritesTheEditedText uses the object name; the answerer
    // takes either.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgSimpleTextEdit"), [&](QWidget *poDialog) {
        // Changes the text first, to 7 of the 10 characters allowed. Without an edit, an unchanged
        // sText would prove nothing about Cancel.
        QTest::keyClicks(poEditOf(poDialog), QStringLiteral("xyz"));
        if (bByCloseButton)
            return poDialog->close();
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    const int lResult = oDialog.exec();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Closing the window counts as a rejection, just like the Cancel button, so one expectation
    // covers both rows.
    QCOMPARE(lResult, int(QDialog::Rejected));
    QCOMPARE(sText, QStringLiteral("kept"));
}

void QVX_DlgSimpleTextEditTest::pasteIsCutToFit_data()
{
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<QString>("sClipboard");
    QTest::addColumn<QString>("sExpected");

    // 8 of 10 characters are in use, so "123456" is cut to "12". The rows below cover a single
    // character, a text that fits exactly and a full field, where the paste adds nothing.
    QTest::newRow("cut to the two that fit") << "abcdefgh" << "123456" << "abcdefgh12";
    QTest::newRow("one character pastes normally") << "abcdefgh" << "x" << "abcdefghx";
    QTest::newRow("exactly filling") << "abcdefgh" << "12" << "abcdefgh12";
    QTest::newRow("nothing fits when full") << "abcdefghij" << "123" << "abcdefghij";
}

void QVX_DlgSimpleTextEditTest::pasteIsCutToFit()
{
    QFETCH(QString, sTyped);
    QFETCH(QString, sClipboard);
    QFETCH(QString, sExpected);

    QString sText;
    QVX_DlgSimpleTextEdit oDialog(&sText, QStringLiteral("Description"), 10);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QTextEdit *poEdit = poEditOf(&oDialog);
    QTest::keyClicks(poEdit, sTyped);
    // Makes sure the typing arrived before the paste is judged. The row with 10 characters also
    // shows that the limit can be reached in full.
    QCOMPARE(poEdit->toPlainText(), sTyped);

    QApplication::clipboard()->setText(sClipboard);
    // Pastes by shortcut, the way a user would, so the edit's own key handling and the cutting are
    // both part of the test.
    QTest::keyClick(poEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(poEdit->toPlainText(), sExpected);
    // The count follows the text after the cut, not the length of the clipboard: 0 for "cut to the
    // two that fit" and 1 for "one character pastes normally".
    QCOMPARE(poRemainingOf(&oDialog)->text(), QString::number(10 - sExpected.length()));
}

void QVX_DlgSimpleTextEditTest::keysAtTheLimit()
{
    QString sText = QStringLiteral("0123456789");
    QVX_DlgSimpleTextEdit oDialog(&sText, QStringLiteral("Description"), 10);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QTextEdit *poEdit = poEditOf(&oDialog);
    // The count is right from the start, before any edit has changed the text.
    QCOMPARE(poRemainingOf(&oDialog)->text(), QStringLiteral("0"));

    // Letters, a digit, a blank and Return are all refused in a full field. Escape is swallowed
    // too, where a dialog would otherwise take it as Cancel.
    QTest::keyClicks(poEdit, QStringLiteral("aZ7 v"));
    QTest::keyClick(poEdit, Qt::Key_Return);
    QTest::keyClick(poEdit, Qt::Key_Escape);
    QCOMPARE(poEdit->toPlainText(), sText);
    QVERIFY2(oDialog.isVisible(), "Escape inside the full text must not reject the dialog");

    // Cursor keys move, Backspace and Delete remove.
    QTest::keyClick(poEdit, Qt::Key_Home);
    QCOMPARE(poEdit->textCursor().position(), 0);
    QTest::keyClick(poEdit, Qt::Key_Right);
    QTest::keyClick(poEdit, Qt::Key_Right);
    QCOMPARE(poEdit->textCursor().position(), 2);
    // The cursor goes from 2 back to 1, so Delete takes out the "1" and leaves "023456789". End
    // and Backspace then remove the "9", which leaves 8 characters and a count of 2.
    QTest::keyClick(poEdit, Qt::Key_Left);
    QTest::keyClick(poEdit, Qt::Key_Delete);
    QCOMPARE(poEdit->toPlainText(), QStringLiteral("023456789"));
    QTest::keyClick(poEdit, Qt::Key_End);
    QTest::keyClick(poEdit, Qt::Key_Backspace);
    QCOMPARE(poEdit->toPlainText(), QStringLiteral("02345678"));
    QCOMPARE(poRemainingOf(&oDialog)->text(), QStringLiteral("2"));

    // Below the limit typing works again, up to the limit.
    QTest::keyClicks(poEdit, QStringLiteral("xyz"));
    QCOMPARE(poEdit->toPlainText(), QStringLiteral("02345678xy"));
}

void QVX_DlgSimpleTextEditTest::okNeedsTextWithALimit()
{
    QString sText = QStringLiteral("ab");
    QVX_DlgSimpleTextEdit oDialog(&sText, QStringLiteral("Description"), 5);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QTextEdit *poEdit = poEditOf(&oDialog);
    QVERIFY(poRemainingOf(&oDialog)->isVisible());
    QVERIFY(poOkOf(&oDialog)->isEnabled());

    poEdit->selectAll();
    // Empties the field by key. With a limit an empty text turns OK off, unlike in
    // formWithoutLimit, and the count is back at the full 5.
    QTest::keyClick(poEdit, Qt::Key_Backspace);
    QCOMPARE(poEdit->toPlainText(), QString());
    QVERIFY(!poOkOf(&oDialog)->isEnabled());
    QCOMPARE(poRemainingOf(&oDialog)->text(), QStringLiteral("5"));

    // One character is enough to turn OK on again, without reopening the dialog.
    QTest::keyClick(poEdit, Qt::Key_Q);
    QVERIFY(poOkOf(&oDialog)->isEnabled());
    QCOMPARE(poRemainingOf(&oDialog)->text(), QStringLiteral("4"));
}

QTEST_MAIN(QVX_DlgSimpleTextEditTest)
#include "qvxdlgsimpletextedit_test.moc"
