// SPDX-License-Identifier: GPL-3.0-or-later
// The channel chooser on the shared channel fixture: which channels each
// kind offers, what OK appends for them, what is hidden (already chosen,
// excluded by number), the current mark, OK's enabling, double click,
// Cancel and list mode.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "widgets/choosers/qvx_dlgselectchannel.h"
#include "tests/dialogs/qvxchannelfixture.h"

namespace {

// The tests reach the dialog's widgets by object name, so poChannelList and the button names used
// below are part of what the dialog has to keep. The result goes on to callers that dereference it
// directly.
QListWidget* list(QWidget* po) { return po->findChild<QListWidget*>("poChannelList"); }
QPushButton* button(QWidget* po, const char* p) { return po->findChild<QPushButton*>(p); }

QStringList oRows(QWidget* po)
{
    QStringList o;
    for (int i = 0; i < list(po)->count(); ++i)
        o << list(po)->item(i)->text();
    return o;
}

} // namespace

// Each test builds its own ChannelFixture and channel vector before the dialog, so both outlive
// it. The dialog gets a pointer to the vector, and the tests judge it by the rows it shows and by
// what the vector holds after OK or Cancel.
class QvxDlgSelectChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void hiddenCurrentAndConfirm();
    void cancelAndListMode();
};

// Rows offered per kind and, with every row chosen, what OK appends ("file:"
// marks a card channel's own file channel).
void QvxDlgSelectChannelTest::kinds_data()
{
    // The kinds value is a sum of bits, and the rows show what each part adds. Row 16 offers ai0,
    // imp, seg and cache; 17 = 16 + 1 brings in ai1, and 273 = 256 + 16 + 1 also puts the twin
    // right behind ai0.
    QTest::addColumn<uint>("kinds");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("appended");
    QTest::newRow("17: card inputs before data, time signals")
        << 17u << QStringList{"ai0", "ai1", "imp", "seg", "cache"}
        << QStringList{"file:ai0", "ai1", "imp", "seg", "cache"};
    QTest::newRow("273: with the linked twin")
        << 273u << QStringList{"ai0", "ai0 twin", "ai1", "imp", "seg", "cache"}
        << QStringList{"file:ai0", "ai0 twin", "ai1", "imp", "seg", "cache"};
    QTest::newRow("16: only valid time signals")
        << 16u << QStringList{"ai0", "imp", "seg", "cache"} << QStringList{"file:ai0", "imp", "seg", "cache"};
    QTest::newRow("32: FFT results") << 32u << QStringList{"fft"} << QStringList{"fft"};
    QTest::newRow("64: histograms") << 64u << QStringList{"hist"} << QStringList{"hist"};
    QTest::newRow("128: valid digital data")
        << 128u << QStringList{"adi0", "adi1", "dio0", "digfile"}
        << QStringList{"file:adi0", "file:adi1", "file:dio0", "digfile"};
    // With 2 alone the card line itself is returned, and adi2 is offered although 128 leaves it
    // out. The sum 130 = 128 + 2 offers adi2 as well, but returns the file channels.
    QTest::newRow("2: card digital lines")
        << 2u << QStringList{"adi0", "adi1", "adi2", "dio0"} << QStringList{"adi0", "adi1", "adi2", "dio0"};
    // A line offered as a card line is still returned as its file channel.
    QTest::newRow("130: digital display") << 130u << QStringList{"adi0", "adi1", "adi2", "dio0", "digfile"}
                                          << QStringList{"file:adi0", "file:adi1", "file:adi2", "file:dio0", "digfile"};
}

void QvxDlgSelectChannelTest::kinds()
{
    QFETCH(uint, kinds);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, appended);
    // The dialog is not handed the fixture, yet its rows must be the fixture's channels, so the
    // fixture has to be set up first.
    ChannelFixture o;
    std::vector<QVX_Channel*> vpo;
    QVX_DlgSelectChannel oDlg(&vpo, kinds, true, "Pick", false);
    QCOMPARE(oDlg.windowTitle(), QStringLiteral("Pick"));
    QCOMPARE(oRows(&oDlg), rows);
    // Selecting all rows needs a list that takes several. The constructor's fifth argument is
    // false here; with true, as in hiddenCurrentAndConfirm, the list is in SingleSelection mode.
    list(&oDlg)->selectAll();
    button(&oDlg, "poButtonOk")->click();
    std::vector<QVX_Channel*> vpoWanted;
    for (const QString& s : appended)
        vpoWanted.push_back(o.ch(s));
    // Compares pointers and their order, so a card channel returned in place of its file channel
    // fails even where the row text is the same.
    QCOMPARE(vpo, vpoWanted);
}

void QvxDlgSelectChannelTest::hiddenCurrentAndConfirm()
{
    ChannelFixture o;
    std::vector<QVX_Channel*> vpo{o.ch("imp")};
    std::vector<QVX_Channel*> vpoExcluded{o.ch("seg")};
    // Kind 16 would offer ai0, imp, seg and cache. imp drops out because it is already in vpo and
    // seg because it is excluded, which leaves two rows. The current channel is given as the file
    // channel, and the mark still lands on the ai0 row.
    QVX_DlgSelectChannel oDlg(&vpo, 16, true, "Select Channel", true, &vpoExcluded, o.ch("file:ai0"));
    QCOMPARE(oRows(&oDlg), (QStringList{"ai0 (Current)", "cache"}));
    QVERIFY(list(&oDlg)->selectedItems().isEmpty());
    QVERIFY(!button(&oDlg, "poButtonOk")->isEnabled());
    QCOMPARE(list(&oDlg)->selectionMode(), QAbstractItemView::SingleSelection);
    oDlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDlg));
    // Row 1 is cache. The rectangle is in viewport coordinates, so the clicks below go to the
    // viewport and not to the list widget.
    const QRect oRect = list(&oDlg)->visualItemRect(list(&oDlg)->item(1));
    QTest::mouseClick(list(&oDlg)->viewport(), Qt::LeftButton, {}, oRect.center());
    QVERIFY(button(&oDlg, "poButtonOk")->isEnabled());
    // The single click before only selected the row and enabled OK. The double click confirms: the
    // dialog closes and cache is appended behind the entry already there.
    QTest::mouseDClick(list(&oDlg)->viewport(), Qt::LeftButton, {}, oRect.center());
    QVERIFY(!oDlg.isVisible());
    QCOMPARE(vpo, (std::vector<QVX_Channel*>{o.ch("imp"), o.ch("cache")}));
}

void QvxDlgSelectChannelTest::cancelAndListMode()
{
    ChannelFixture o;
    std::vector<QVX_Channel*> vpo{o.ch("imp"), o.ch("fft"), o.ch("hist")};
    const std::vector<QVX_Channel*> vpoBefore = vpo;
    {
        // 0x1F3 is 256 + 128 + 64 + 32 + 16 + 2 + 1, the bits used in kinds_data put together. The
        // block ends this dialog before the next one opens on the same vector.
        QVX_DlgSelectChannel oDlg(&vpo, 0x1F3, true, "Add channels", false);
        list(&oDlg)->selectAll();
        button(&oDlg, "poButtonCancel")->click();
        QCOMPARE(vpo, vpoBefore);
    }
    // List mode: the vector itself, the chosen entries erased.
    QVX_DlgSelectChannel oDlg(&vpo, 0, false, "Remove", false, nullptr, o.ch("fft"));
    // In list mode the rows follow the vector's order, and the channel passed as current gets no
    // "(Current)" suffix.
    QCOMPARE(oRows(&oDlg), (QStringList{"imp", "fft", "hist"}));
    // Rows 0 and 2 are not neighbours: once entry 0 is erased, hist moves from index 2 to 1. The
    // erasing must allow for that shift to leave just fft.
    list(&oDlg)->item(0)->setSelected(true);
    list(&oDlg)->item(2)->setSelected(true);
    button(&oDlg, "poButtonOk")->click();
    QCOMPARE(vpo, (std::vector<QVX_Channel*>{o.ch("fft")}));
}

QTEST_MAIN(QvxDlgSelectChannelTest)
#include "qvxdlgselectchannel_test.moc"
