// SPDX-License-Identifier: GPL-3.0-or-later
// The comment dialog: its start mode, the OK state and the remaining count
// that follow the text and the channel choice, the 1023-character limit for
// typing, pasting by key and by the context menu and dropping, the results
// of its buttons, and the two edit forms.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "displays/dialogs/qvx_dlgcomment.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

struct Channels
{
    Channels() : oA(1), oB(2)
    {
        oA.vSetName(QStringLiteral("Ch1"));
        oB.vSetName(QStringLiteral("Ch2"));
    }
    QVector<QVX_FileChannel*> vpo() { return {&oA, &oB}; }
    QVX_FileAIChannel oA;
    QVX_FileAIChannel oB;
};

template <class T>
T* po(QWidget& o, const char* psz)
{
    return o.findChild<T*>(QLatin1String(psz));
}

QPushButton* poOk(QWidget& o)
{
    return po<QDialogButtonBox>(o, "poButtonBox")->button(QDialogButtonBox::Ok);
}

}  // namespace

class QvxDlgCommentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without channels only a display comment can be written; with them
    // "Channel" starts checked at the preselected row (none out of range).
    void startMode_data()
    {
        QTest::addColumn<bool>("bChannels");
        QTest::addColumn<int>("lPreselected");
        QTest::addColumn<bool>("bChannelMode");
        QTest::addColumn<int>("lRow");
        QTest::newRow("no channels") << false << 0 << false << -1;
        QTest::newRow("second channel") << true << 1 << true << 1;
        QTest::newRow("past the list") << true << 2 << true << -1;
    }
    void startMode()
    {
        QFETCH(bool, bChannels);
        QFETCH(int, lPreselected);
        QFETCH(bool, bChannelMode);
        QFETCH(int, lRow);
        Channels c;
        QVX_DlgComment o(bChannels ? c.vpo() : QVector<QVX_FileChannel*>(), lPreselected);
        QCOMPARE(o.windowTitle(), QStringLiteral("Setup comment"));
        QCOMPARE(o.bIsChannelComment(), bChannelMode);
        QCOMPARE(po<QRadioButton>(o, "poRadioButtonChannel")->isEnabled(), bChannels);
        QCOMPARE(o.lGetChannelIndex(), lRow);
        QCOMPARE(po<QListWidget>(o, "poChannelList")->isEnabled(), bChannelMode);
        QCOMPARE(po<QRadioButton>(o, "poRadioButtonDisplayCommentRelative")->isEnabled(), !bChannelMode);
        QVERIFY(!o.bIsLockedToX());
        QVERIFY(!poOk(o)->isEnabled());
        QVERIFY(!po<QPushButton>(o, "poButtonDelete")->isEnabled());
    }

    // OK follows a non-empty text, the count shows what is left; at 1023
    // characters typing stops, editing keys still work, and a paste is cut
    // to what still fits.
    void textLimit()
    {
        QVX_DlgComment o({}, 0);
        o.show();
        QTextEdit* poText = po<QTextEdit>(o, "poTextEdit");
        QLabel* poCount = po<QLabel>(o, "poLabelRemainingNumber");
        QCOMPARE(poCount->text(), QStringLiteral("1023"));
        QTest::keyClicks(poText, QStringLiteral("ab"));
        QVERIFY(poOk(o)->isEnabled());
        QCOMPARE(poCount->text(), QStringLiteral("1021"));
        QTest::keyClick(poText, Qt::Key_Backspace);
        QTest::keyClick(poText, Qt::Key_Backspace);
        QVERIFY(!poOk(o)->isEnabled());
        poText->setPlainText(QString(1020, QLatin1Char('x')));
        QApplication::clipboard()->setText(QStringLiteral("12345"));
        poText->moveCursor(QTextCursor::End);
        QTest::keyClick(poText, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(o.sGetText(), QString(1020, QLatin1Char('x')) + QStringLiteral("123"));
        QCOMPARE(poCount->text(), QStringLiteral("0"));
        QTest::keyClicks(poText, QStringLiteral("z"));
        QCOMPARE(o.sGetText().size(), 1023);
        QTest::keyClick(poText, Qt::Key_Backspace);
        QCOMPARE(o.sGetText().size(), 1022);
        // A longer stored text is not cut: the count goes negative, OK stays.
        o.vSetDisplayComment(false, QString(1030, QLatin1Char('y')));
        QCOMPARE(poCount->text(), QStringLiteral("-7"));
        QVERIFY(poOk(o)->isEnabled());
    }

    // At the limit Return and Tab are swallowed like characters, the cursor
    // keys still move.
    void returnAndTabAtTheLimit()
    {
        QVX_DlgComment o({}, 0);
        o.show();
        QTextEdit* poText = po<QTextEdit>(o, "poTextEdit");
        poText->setPlainText(QString(1022, QLatin1Char('x')));
        poText->moveCursor(QTextCursor::End);
        QTest::keyClick(poText, Qt::Key_Return);
        QCOMPARE(o.sGetText(), QString(1022, QLatin1Char('x')) + QLatin1Char('\n'));
        for (Qt::Key eKey : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_V, Qt::Key_A})
            QTest::keyClick(poText, eKey);
        QCOMPARE(o.sGetText().size(), 1023);
        QTest::keyClick(poText, Qt::Key_Left);
        QCOMPARE(poText->textCursor().position(), 1022);
        QCOMPARE(po<QLabel>(o, "poLabelRemainingNumber")->text(), QStringLiteral("0"));
    }

    // Text that comes by the context menu's paste or a drop is cut to what
    // still fits, from the end of the inserted piece, wherever it goes in.
    void pasteMenuAndDropAreCut_data()
    {
        QTest::addColumn<QString>("sHow");
        QTest::addColumn<int>("lAt");
        QTest::newRow("context menu at the end") << "menu" << 1000;
        QTest::newRow("context menu in the middle") << "menu" << 10;
        QTest::newRow("drop at the end") << "drop" << 1000;
        QTest::newRow("drop in the middle") << "drop" << 10;
    }
    void pasteMenuAndDropAreCut()
    {
        QFETCH(QString, sHow);
        QFETCH(int, lAt);
        QVX_DlgComment o({}, 0);
        o.resize(418, 442);
        o.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QTextEdit* poText = po<QTextEdit>(o, "poTextEdit");
        const QString sBefore(1000, QLatin1Char('x'));
        poText->setPlainText(sBefore);
        QString sPiece;
        for (int i = 0; i < 50; ++i)
            sPiece += QChar('a' + i % 26);
        QTextCursor oCursor = poText->textCursor();
        oCursor.setPosition(lAt);
        poText->setTextCursor(oCursor);
        if (sHow == "menu") {
            QApplication::clipboard()->setText(sPiece);
            std::unique_ptr<QMenu> poMenu(poText->createStandardContextMenu());
            QAction* poPaste = poMenu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(poPaste && poPaste->isEnabled());
            poPaste->trigger();
        } else {
            QMimeData oData;
            oData.setText(sPiece);
            const QPoint oAt = poText->cursorRect(oCursor).center();
            QDragEnterEvent oEnter(oAt, Qt::CopyAction, &oData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(poText->viewport(), &oEnter);
            QDragMoveEvent oMove(oAt, Qt::CopyAction, &oData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(poText->viewport(), &oMove);
            QDropEvent oDrop(oAt, Qt::CopyAction, &oData, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(poText->viewport(), &oDrop);
            QVERIFY(oDrop.isAccepted());
        }
        const QString sAfter = o.sGetText();
        QCOMPARE(sAfter.size(), 1023);
        QCOMPARE(po<QLabel>(o, "poLabelRemainingNumber")->text(), QStringLiteral("0"));
        // The dropped piece lands where the mouse is; both keep its start.
        const int lFrom = sAfter.indexOf(QLatin1Char('a'));
        QVERIFY(lFrom >= 0);
        QCOMPARE(sAfter.mid(lFrom, 23), sPiece.left(23));
        QCOMPARE(sAfter.size() - sAfter.count(QLatin1Char('x')), 23);
    }

    // A channel comment needs a picked channel before OK can end it, so the
    // caller never receives the row -1.
    void okNeedsTheChannel()
    {
        Channels c;
        QVX_DlgComment o(c.vpo(), 5);
        o.show();
        QTest::keyClicks(po<QTextEdit>(o, "poTextEdit"), QStringLiteral("note"));
        QVERIFY(o.bIsChannelComment());
        QCOMPARE(o.lGetChannelIndex(), -1);
        QVERIFY(!poOk(o)->isEnabled());
        po<QListWidget>(o, "poChannelList")->setCurrentRow(1);
        QVERIFY(poOk(o)->isEnabled());
        po<QListWidget>(o, "poChannelList")->setCurrentRow(-1);
        QVERIFY(!poOk(o)->isEnabled());
        // A display comment needs no channel.
        po<QRadioButton>(o, "poRadioButtonDisplay")->click();
        QVERIFY(poOk(o)->isEnabled());
        po<QRadioButton>(o, "poRadioButtonChannel")->click();
        QVERIFY(!poOk(o)->isEnabled());
        // An edited comment whose channel is gone from the list waits too.
        QVX_FileAIChannel oGone(9);
        oGone.vSetName(QStringLiteral("Ch9"));
        o.vSetChannelComment(&oGone, QStringLiteral("kept"));
        QVERIFY(!poOk(o)->isEnabled());
    }

    // Cancel and the close button give 0; "Delete comment" asks, No keeps
    // the dialog open, Yes gives 2.
    void results_data()
    {
        QTest::addColumn<QString>("sHow");
        QTest::addColumn<int>("lResult");
        QTest::newRow("Cancel") << "cancel" << 0;
        QTest::newRow("close button") << "close" << 0;
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("delete, No then Yes") << "delete" << 2;
        QTest::newRow("OK") << "ok" << 1;
    }
    void results()
    {
        QFETCH(QString, sHow);
        QFETCH(int, lResult);
        Channels c;
        QVX_DlgComment o(c.vpo(), 0);
        o.vSetChannelComment(&c.oA, QStringLiteral("old"));
        QString sQuestion;
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"), [sHow, &sQuestion](QWidget* poDlg) {
            if (sHow == "cancel")
                return QVX_DialogAnswerer::bClick(poDlg, QDialogButtonBox::Cancel);
            if (sHow == "ok")
                return QVX_DialogAnswerer::bClick(poDlg, QDialogButtonBox::Ok);
            if (sHow == "close")
                return poDlg->close();
            if (sHow == "escape") {
                QTest::keyClick(poDlg, Qt::Key_Escape);
                return true;
            }
            {
                QVX_DialogAnswerer oNo(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::No));
                po<QPushButton>(*poDlg, "poButtonDelete")->click();
                if (!oNo.bAnswered() || !poDlg->isVisible())
                    return false;
                sQuestion = oNo.sGetTitle() + ": " + oNo.sGetText();
            }
            QVX_DialogAnswerer oYes(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
            po<QPushButton>(*poDlg, "poButtonDelete")->click();
            return oYes.bAnswered();
        });
        QCOMPARE(o.exec(), lResult);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        if (sHow == "delete")
            QCOMPARE(sQuestion, QStringLiteral("Delete comment: Do you really want to delete this comment?"));
    }

    // The edit forms enable "Delete comment" and take the comment's mode:
    // the channel by its name, or the display placement.
    void editForms()
    {
        Channels c;
        QVX_DlgComment o(c.vpo(), 0);
        o.vSetChannelComment(&c.oB, QStringLiteral("on two"));
        QVERIFY(o.bIsChannelComment());
        QCOMPARE(o.lGetChannelIndex(), 1);
        QCOMPARE(o.sGetText(), QStringLiteral("on two"));
        QVERIFY(po<QPushButton>(o, "poButtonDelete")->isEnabled());
        QVX_FileAIChannel oOther(9);
        oOther.vSetName(QStringLiteral("Ch9"));
        o.vSetChannelComment(&oOther, QStringLiteral("x"));
        QCOMPARE(o.lGetChannelIndex(), -1);

        QVX_DlgComment oDisplay(c.vpo(), 0);
        oDisplay.vSetDisplayComment(true, QStringLiteral("fixed"));
        QVERIFY(!oDisplay.bIsChannelComment());
        QVERIFY(oDisplay.bIsLockedToX());
        QVERIFY(!po<QListWidget>(oDisplay, "poChannelList")->isEnabled());
    }
};

QTEST_MAIN(QvxDlgCommentTest)
#include "qvxdlgcomment_test.moc"
