// SPDX-License-Identifier: GPL-3.0-or-later
// The selected channel list on the shared channel fixture: rows, "Add..."
// through the channel chooser (answered as a user does), which row is
// selected after a removal, the source-file rows and the card-wide digital
// channels, and the Delete key.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "dialogs/channels/qvx_dlgselectedchannellist.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

// The lookup goes by object name, and findChild gives null when no child has that name and type.
// The tests dereference the result directly, so the names here and in the dialogs must stay the
// same.
QListWidget* list(QWidget* po) { return po->findChild<QListWidget*>("poListWidget"); }
QPushButton* button(QWidget* po, const char* p) { return po->findChild<QPushButton*>(p); }

// Texts in display order, including any source file decoration, so they equal the channel names
// only while bShowSourceFile is off.
QStringList oRows(QWidget* po)
{
    QStringList o;
    for (int i = 0; i < list(po)->count(); ++i)
        o << list(po)->item(i)->text();
    return o;
}

QStringList oNames(const std::vector<QVX_Channel*>& rv)
{
    QStringList o;
    for (QVX_Channel* po : rv)
        o << po->sGetName();
    return o;
}

} // namespace

// Each test builds its own fixture and channel vector, so the tests do not depend on their order.
class QvxDlgSelectedChannelListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyAndAdd();
    void selectionAfterRemove_data();
    void selectionAfterRemove();
    void sourceFiles();
    void cardDigitalChannels();
};

void QvxDlgSelectedChannelListTest::emptyAndAdd()
{
    ChannelFixture o;
    // The list works on this vector through the pointer it is given and writes additions and
    // removals into it. It is declared before the widget, so it is destroyed after it.
    std::vector<QVX_Channel*> vpo;
    QVX_DlgSelectedChannelList oList;
    // The spy is attached before the list is handed over, so the signal sent by vSetChannelList
    // itself is counted as the first one.
    QSignalSpy oSpy(&oList, &QVX_DlgSelectedChannelList::sigSelectedChannelsChanged);
    oList.vSetChannelList(&vpo, 0x30);
    QCOMPARE(list(&oList)->count(), 0);
    QVERIFY(!button(&oList, "poButtonRemoveChannel")->isEnabled());
    QCOMPARE(oSpy.count(), 1);

    // The chooser offers the widget's kinds (time signals and FFT results).
    QStringList oOffered;
    QString sTitle;
    // The answerer has to exist before "Add..." is clicked, because the chooser is answered while
    // that click is still being handled. The lambda fills the local variables by reference, and
    // they are compared after the click returns.
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [&](QWidget* poChooser) {
        auto* poRows = poChooser->findChild<QListWidget*>("poChannelList");
        if (!poRows)
            return false;
        sTitle = poChooser->windowTitle();
        for (int i = 0; i < poRows->count(); ++i)
            oOffered << poRows->item(i)->text();
        // Three of the five rows are taken, in descending order: "cache", "fft" and "ai0". The
        // checks below pin their number and that rows and vector agree, but not the order in which
        // they arrive.
        for (int i : {4, 2, 0})
            poRows->item(i)->setSelected(true);
        return QVX_DialogAnswerer::bClickText(poChooser, "Ok");
    });
    button(&oList, "poButtonAddChannel")->click();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sTitle, QStringLiteral("Add channels"));
    QCOMPARE(oOffered, (QStringList{"ai0", "imp", "fft", "seg", "cache"}));
    QCOMPARE(oNames(vpo).size(), 3);
    QCOMPARE(oRows(&oList), oNames(vpo));
    // After adding, one row is selected, the first, which is also what enables the remove button.
    QCOMPARE(list(&oList)->selectedItems().size(), 1);
    QCOMPARE(list(&oList)->row(list(&oList)->selectedItems().first()), 0);
    QVERIFY(button(&oList, "poButtonRemoveChannel")->isEnabled());
    // One signal for opening and one for the whole addition, not one per added channel.
    QCOMPARE(oSpy.count(), 2);
}

// Five entries; the rows removed (by "Remove" or by the Delete key); the
// entries left and the row selected afterwards.
void QvxDlgSelectedChannelListTest::selectionAfterRemove_data()
{
    // The column "selected" holds a row index counted after the removal, with -1 for no selection.
    // Taking rows 1 and 2 out of five moves "hist" from row 3 to row 1, so 1 is expected there.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("deleteKey");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");
    QTest::newRow("second and third: the former fourth")
        << QList<int>{1, 2} << false << QStringList{"imp", "hist", "digfile"} << 1;
    QTest::newRow("the last: the new last") << QList<int>{4} << false << QStringList{"imp", "fft", "seg", "hist"} << 3;
    QTest::newRow("the first by the Delete key")
        << QList<int>{0} << true << QStringList{"fft", "seg", "hist", "digfile"} << 0;
    QTest::newRow("all: nothing to remove any more") << QList<int>{0, 1, 2, 3, 4} << false << QStringList{} << -1;
}

void QvxDlgSelectedChannelListTest::selectionAfterRemove()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, deleteKey);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    ChannelFixture o;
    std::vector<QVX_Channel*> vpo;
    for (const char* p : {"imp", "fft", "seg", "hist", "digfile"})
        vpo.push_back(o.ch(p));
    QVX_DlgSelectedChannelList oList;
    oList.vSetChannelList(&vpo, 0xF0);
    // Opening may leave a row selected. Without clearing it, that row would be removed together
    // with the rows of the test case.
    list(&oList)->clearSelection();
    for (int i : rows)
        list(&oList)->item(i)->setSelected(true);
    // The key goes to the channel list widget itself and not to the inner list view, so it is the
    // widget that has to handle Delete.
    if (deleteKey)
        QTest::keyClick(&oList, Qt::Key_Delete);
    else
        button(&oList, "poButtonRemoveChannel")->click();
    QCOMPARE(oNames(vpo), left);
    QCOMPARE(oRows(&oList), left);
    const QList<QListWidgetItem*> oSelected = list(&oList)->selectedItems();
    QCOMPARE(oSelected.isEmpty() ? -1 : list(&oList)->row(oSelected.first()), selected);
    // The remove button follows the selection: it is enabled after a removal exactly when a row is
    // selected again.
    QCOMPARE(button(&oList, "poButtonRemoveChannel")->isEnabled(), selected >= 0);
}

void QvxDlgSelectedChannelListTest::sourceFiles()
{
    ChannelFixture o;
    std::vector<QVX_Channel*> vpo{o.ch("imp"), o.ch("ai1"), o.ch("cache"), o.ch("ai0")};
    // Without a file, "ai0" has no source to name, so its row stays plain and its tool tip empty.
    o.file("ai0")->vSetFile(nullptr);
    QVX_DlgSelectedChannelList oList;
    // The option is set before vSetChannelList, since the rows are checked right after that call
    // with no further refresh.
    oList.bShowSourceFile = true;
    oList.vSetChannelList(&vpo, 0x10);
    QCOMPARE(oRows(&oList), (QStringList{"imp     [Source file : imp.qvxdat]", "ai1", "cache", "ai0"}));
    QCOMPARE(list(&oList)->item(0)->toolTip(), QStringLiteral("Source file : /data/run 1/imp.qvxdat"));
    for (int i : {1, 2, 3})
        QCOMPARE(list(&oList)->item(i)->toolTip(), QString());
    // Rows map back by name: removing the decorated row removes "imp".
    list(&oList)->clearSelection();
    list(&oList)->item(0)->setSelected(true);
    button(&oList, "poButtonRemoveChannel")->click();
    QCOMPARE(oNames(vpo), (QStringList{"ai1", "cache", "ai0"}));
}

void QvxDlgSelectedChannelListTest::cardDigitalChannels()
{
    ChannelFixture o;
    // One line of the analog card brings its other valid line; the digital
    // I/O card's line stays alone.
    std::vector<QVX_Channel*> vpo{o.ch("dio0"), o.ch("adi0")};
    QVX_DlgSelectedChannelList oList;
    oList.bGroupCardDigitalChannels = true;
    oList.vSetChannelList(&vpo, 0x80);
    // The vector keeps the order handed over and gets the missing line at its end, while the rows
    // are sorted by name. Pointers are compared here, so the channel object itself counts and not
    // just its name.
    QCOMPARE(vpo, (std::vector<QVX_Channel*>{o.ch("dio0"), o.ch("adi0"), o.ch("file:adi1")}));
    QCOMPARE(oRows(&oList), (QStringList{"adi0", "adi1", "dio0"})); // sorted
    // Removing one of the card's lines removes all of them.
    list(&oList)->clearSelection();
    // Row 1 is "adi1", the line the widget brought in by itself. Removing it has to take "adi0"
    // along.
    list(&oList)->item(1)->setSelected(true);
    button(&oList, "poButtonRemoveChannel")->click();
    QCOMPARE(vpo, (std::vector<QVX_Channel*>{o.ch("dio0")}));
    // Added through the chooser: the card's lines come together again.
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [](QWidget* poChooser) {
        auto* poRows = poChooser->findChild<QListWidget*>("poChannelList");
        if (!poRows || poRows->count() == 0 || poRows->item(0)->text() != QLatin1String("adi0"))
            return false;
        poRows->item(0)->setSelected(true);
        return QVX_DialogAnswerer::bClickText(poChooser, "Ok");
    });
    button(&oList, "poButtonAddChannel")->click();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Choosing one row brings two channels, appended behind "dio0". The first is now expected as
    // the fixture's "file:adi0", where the vector at the start was given "adi0".
    QCOMPARE(vpo, (std::vector<QVX_Channel*>{o.ch("dio0"), o.ch("file:adi0"), o.ch("file:adi1")}));
}

// Creates the application object that widgets need and runs the private slots. A slot with a
// partner ending in _data runs once per row of that table.
QTEST_MAIN(QvxDlgSelectedChannelListTest)
#include "qvxdlgselectedchannellist_test.moc"
