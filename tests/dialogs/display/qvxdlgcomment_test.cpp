// SPDX-License-Identifier: GPL-3.0-or-later
// The comment dialog: its start mode, the OK state and the remaining count
// that follow the text, the 1023-character limit for typing and pasting,
// and the two edit forms.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include "dialogs/display/qvx_dlgcomment.h"
#include "settings/qvx_fileaichannel.h"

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
