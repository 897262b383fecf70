// SPDX-License-Identifier: GPL-3.0-or-later
// Channel and display comments of the display screen: the hit test over the
// drawn boxes and markers, adding and editing through the comment dialog,
// moving comments (with merging), their markers and text boxes.
#include <QListWidget>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "displays/dialogs/qvx_dlgcomment.h"
#include "settings/devices/qvx_filechannel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/displays/qvxscratchdisplay.h"

namespace {

// Republishes the comment functions of the base class as public, so the tests can call them with
// pixel positions instead of simulating the mouse and the context menu.
class CommentScreen : public ScratchScreen
{
public:
    using ScratchScreen::ScratchScreen;
    using QVX_BaseDisplayScreen::commentDoubleClick;
    using QVX_BaseDisplayScreen::commentHitTest;
    using QVX_BaseDisplayScreen::drawComments;
    using QVX_BaseDisplayScreen::moveChannelComment;
    using QVX_BaseDisplayScreen::moveChannelCommentBox;
    using QVX_BaseDisplayScreen::moveDisplayComment;
    using QVX_BaseDisplayScreen::moveDisplayCommentMarker;
    using QVX_BaseDisplayScreen::slAddComment;
    // The base class keeps the menu position in global coordinates while the tests think in widget
    // pixels. It has to be set before slAddComment(), which takes the place of the new comment
    // from it.
    void vSetMenuPos(const QPoint& oLocal) { m_oContextMenuPos = mapToGlobal(oLocal); }
    // Painting the comments also records the rectangles of their boxes and markers, and the hit
    // test works on these. The image is only a target to paint on; its pixels are never read.
    void vDraw()
    {
        QImage o(size(), QImage::Format_ARGB32);
        QPainter p(&o);
        drawComments(&p, false);
    }
};

// Number of divisions and all other fields keep their defaults, since comments depend only on the
// visible ranges.
QVX_DisplaySettings oArea(double x0, double x1, double y0, double y1)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.dYMin = y0;
    o.dYMax = y1;
    return o;
}

// One channel of 1 µs samples over 0 ... 1000 µs on a 1000-pixel plot, a
// flat curve at row 150, and the channel's comments in the record.
struct Fixture
{
    Fixture() : oA(1, Qt::yellow), poScreen(new CommentScreen(&oRequest))
    {
        // At 1e6 samples per second one sample lasts 1 µs. With the post trigger as long as the
        // record nothing lies before the trigger, so a sample index is at the same time its x
        // value.
        oA.vSetSampleRate(1e6);
        oA.vSetLen(1000);
        oA.vSetPostTrigger(1000);
        oRequest.lAddChannel(&oA, true, true);
        poScreen->resize(1100, 360);
        poScreen->show();
        bExposed = QTest::qWaitForWindowExposed(poScreen.get());
        poScreen->setVisibleArea(oArea(0, 1000, -100, 100));
        // The margins around the plot are not known here, so the width is corrected by what is
        // missing. A plot of 1030 pixels, for example, would shrink the widget from 1100 to 1070
        // and leave 1000, which makes one column one sample.
        poScreen->resize(poScreen->width() + 1000 - poScreen->lGetPlotWidth(), poScreen->height());
        // Lets events posted by the resize be handled before a test reads the geometry.
        QCoreApplication::processEvents();
    }
    // The record with the channel's comments at the given pixel columns.
    void vSetRecord()
    {
        QVector<QPoint> vo;
        // Gives 250 points from column 2 to 998, dense enough for a curve close to any menu
        // position.
        for (int x = 2; x < 1000; x += 4)
            vo.append(QPoint(x, 150));
        // The record holds its own copy of the comments' columns and texts, built from the
        // channel. After a change made directly in the channel or in the visible area it is out of
        // date until this function runs again.
        QVX_DisplayData o = scratch::oPixelRecord(1, vo);
        const int n = oA.iGetNumComments();
        o.setNrOfComments(static_cast<uint32_t>(n));
        for (int k = 0; k < n; ++k) {
            // The comment's key is a sample index and is used here directly as an x value, which
            // holds only because of the sample rate and post trigger set in the constructor.
            const int x = poScreen->valueToPixelX(static_cast<double>(oA.oGetCommentKey(k)));
            o.setCommentX(static_cast<uint32_t>(k), x);
            o.setCommentText(static_cast<uint32_t>(k), oA.sGetComment(k));
        }
        // Replaces the elements of the vector, so references to a record taken before this call
        // are no longer valid.
        voData = {o};
        poScreen->setDisplayData(&voData);
        // Must come after the data are set: only this painting fills in the rectangles that the
        // tests aim at.
        poScreen->vDraw();
    }
    // Goes from the column to its x value and on to the sample. When the area spans more samples
    // than columns, several samples share a column and only one of them is returned.
    qint64 llSampleAt(int x) const { return oA.qwGetSampleIndex(false, poScreen->pixelToValueX(x)); }

    QVX_DataRequestSettings oRequest;
    ScratchChannel oA;
    // Declared after the request and the channel, so the screen is destroyed before the objects it
    // refers to.
    std::unique_ptr<CommentScreen> poScreen;
    std::vector<QVX_DisplayData> voData;
    bool bExposed = false;
};

}  // namespace

// The tests follow one pattern: put comments in place, paint so that their rectangles exist, act
// on a pixel position, then compare the channel, the record and the signals.
class QvxDisplayCommentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to precede the first QSettings object, as later ones take their path from it. The
        // temporary directory keeps the tests apart from real user settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("QvxCommentsTest"));
        // QSignalSpy can store only argument types known to the meta-type system, so the pointer
        // type is registered before any spy is created.
        qRegisterMetaType<QVX_FileChannel*>();
    }

    // The hit test finds what the last painting left: a channel comment's
    // marker (4) or box (2), a display comment's box (1) or, locked to X,
    // its marker (3); elsewhere nothing.
    void hitTest()
    {
        Fixture f;
        f.oA.vAddComment(f.llSampleAt(300), QStringLiteral("channel"));
        // The same object is appended twice with different contents. The later changes must not
        // reach the first entry, which is checked below as the relative comment.
        QVX_BaseDisplayScreen::DisplayComment c;
        c.sText = QStringLiteral("relative");
        f.poScreen->appendDisplayComment(c);
        c.sText = QStringLiteral("locked");
        c.bLockedToX = true;
        c.dXValue = 700;
        c.dYValue = -50;
        f.poScreen->appendDisplayComment(c);
        // Paints after all three comments are in place; before that none of them has a rectangle
        // to hit.
        f.vSetRecord();
        const QVX_DisplayData& d = f.voData[0];
        // A reference to the screen's own list, so it shows the rectangles that the painting has
        // just recorded.
        const auto& vo = f.poScreen->voGetDisplayComments();
        struct Case
        {
            QPoint p;
            int lKind;
            int lIndex;
        };
        const Case ac[] = {
            {d.getCommentMarkerRect(0).center(), 4, 0},
            {d.getCommentTextRect(0).center(), 2, 0},
            {vo[0].oTextRect.center(), 1, 0},
            {vo[1].oMarkerRect.center(), 3, 1},
            {vo[1].oTextRect.center(), 1, 1},
            {QPoint(990, 20), 0, -1},
        };
        for (const Case& k : ac) {
            const bool bHit = f.poScreen->commentHitTest(k.p, true);
            QCOMPARE(bHit, k.lKind != 0);
            QCOMPARE(f.poScreen->lGetHitKind(), k.lKind);
            // The index has a meaning only for a hit, so the -1 in the last row is not compared.
            if (bHit)
                QCOMPARE(f.poScreen->lGetHitIndex(), k.lIndex);
            // Only the channel kinds 2 and 4 may name a channel. As the display comments follow
            // the channel ones in the table, a pointer left over from the previous hit would be
            // noticed.
            QCOMPARE(f.poScreen->poGetHitChannel() != nullptr, k.lKind == 2 || k.lKind == 4);
            QCOMPARE(f.poScreen->cursor().shape(), bHit ? Qt::OpenHandCursor : Qt::ArrowCursor);
        }
    }

    // "Add comment" puts a channel comment at the channel's sample for the
    // menu's x, shows it at once and reports it once; a display comment is
    // kept by the screen with the menu position's values.
    void addComments()
    {
        Fixture f;
        f.vSetRecord();
        // Column 401 on row 150, where the curve runs. The position is set once and serves all
        // three dialogs of this test.
        f.poScreen->vSetMenuPos(QPoint(401, 150));
        QSignalSpy oChanged(f.poScreen.get(), &QVX_BaseDisplayScreen::sigChannelCommentChanged);
        QSignalSpy oSettings(f.poScreen.get(), &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
        {
            // The dialog blocks inside slAddComment(), so the answerer has to exist before the
            // call. Its steps run in order, first the text and then the accept.
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                       QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"), QStringLiteral("peak")),
                                                                   QVX_DialogAnswerer::actAccept()}));
            f.poScreen->slAddComment();
            // Without this check a dialog that never opened would show up only as a confusing
            // mismatch further down.
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        }
        const qint64 llPos = f.llSampleAt(401);
        QCOMPARE(oChanged.count(), 1);
        QCOMPARE(oChanged[0][1].toLongLong(), llPos);
        QCOMPARE(oChanged[0][2].toString(), QStringLiteral("peak"));
        QCOMPARE(f.oA.oGetComments(), (QMap<int64_t, QString>{{llPos, QStringLiteral("peak")}}));
        // vSetRecord() is not called again here. The new comment must already be in the record the
        // screen was given, otherwise it would not be visible until the next data arrive.
        QCOMPARE(f.voData[0].getNrOfComments(), 1u);
        QCOMPARE(f.voData[0].getCommentPosX(0), 401);
        QCOMPARE(f.voData[0].getCommentText(0), QStringLiteral("peak"));
        QCOMPARE(oSettings.count(), 1);

        {
            // Both radio buttons are needed: the first makes it a display comment, the second ties
            // it to values, which shows below as bLockedToX.
            QVX_DialogAnswerer oAnswer(
                QStringLiteral("QVX_DlgComment"),
                QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poRadioButtonDisplay"), true),
                                            QVX_DialogAnswerer::actSetField(QStringLiteral("poRadioButtonDisplayCommentAbsolute"), true),
                                            QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"), QStringLiteral("note")),
                                            QVX_DialogAnswerer::actAccept()}));
            f.poScreen->slAddComment();
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        }
        // Still the one signal of the first dialog, since a display comment belongs to the screen
        // and not to a channel.
        QCOMPARE(oChanged.count(), 1);
        QCOMPARE(f.poScreen->voGetDisplayComments().size(), 1);
        const auto& c = f.poScreen->voGetDisplayComments()[0];
        QCOMPARE(c.sText, QStringLiteral("note"));
        QVERIFY(c.bLockedToX);
        // Both sides use the same conversion of the same pixel, so the values can be compared
        // exactly and not just within a tolerance.
        QCOMPARE(c.dXValue, f.poScreen->pixelToValueX(401));
        QCOMPARE(c.dYValue, f.poScreen->dRowToValueY(150));

        // A cancelled dialog adds nothing.
        {
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"), QVX_DialogAnswerer::actReject());
            f.poScreen->slAddComment();
        }
        // Two settings notifications, one for each accepted dialog and none for the cancelled one.
        QCOMPARE(oSettings.count(), 2);
        QCOMPARE(f.poScreen->voGetDisplayComments().size(), 1);
    }

    // The channel selected in the display's list is the one offered first,
    // even where the menu opened on another channel's curve; with none
    // selected, the nearest curve's channel.
    void addCommentPreselectsTheSelectedChannel()
    {
        Fixture f;
        // The second channel has the same timing as the first but gets no record, so the nearest
        // curve at the menu position is that of oA.
        ScratchChannel oB(2, Qt::red);
        oB.vSetSampleRate(1e6);
        oB.vSetLen(1000);
        oB.vSetPostTrigger(1000);
        f.oRequest.lAddChannel(&oB, true, true);
        f.vSetRecord();
        f.poScreen->vSetMenuPos(QPoint(401, 150));
        // The casts give both list elements the same type, which the loop over the braces needs.
        // The null pointer stands for no selection and comes first.
        for (QVX_Channel* poSelected : {static_cast<QVX_Channel*>(nullptr), static_cast<QVX_Channel*>(&oB)}) {
            f.poScreen->slChannelSelected(poSelected);
            QString sCurrent;
            // The answerer reads the current list entry while the dialog is open and then rejects
            // it, so neither round leaves a comment behind. sCurrent is captured by reference and
            // outlives the blocking call.
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"), [&sCurrent](QWidget* poDlg) {
                auto* poList = poDlg->findChild<QListWidget*>(QStringLiteral("poChannelList"));
                if (poList && poList->currentItem())
                    sCurrent = poList->currentItem()->text();
                return QVX_DialogAnswerer::actReject()(poDlg);
            });
            f.poScreen->slAddComment();
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            // Without a selection the name of oA is expected because of its curve; with oB
            // selected the selection wins over the curve.
            QCOMPARE(sCurrent, (poSelected ? &oB : static_cast<QVX_Channel*>(&f.oA))->sGetName());
        }
    }

    // A double click on a channel comment's box edits it; "Delete comment"
    // (confirmed) removes it and reports an empty text for its position.
    void editAndDeleteChannelComment()
    {
        Fixture f;
        const qint64 llPos = f.llSampleAt(300);
        f.oA.vAddComment(llPos, QStringLiteral("old"));
        f.vSetRecord();
        QSignalSpy oChanged(f.poScreen.get(), &QVX_BaseDisplayScreen::sigChannelCommentChanged);
        // Taken from the rectangle of the last painting, so the double click lands inside the box
        // wherever the layout has put it.
        const QPoint p = f.voData[0].getCommentTextRect(0).center();
        {
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                       QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poTextEdit"), QStringLiteral("new")),
                                                                   QVX_DialogAnswerer::actAccept()}));
            f.poScreen->commentDoubleClick(p);
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        }
        // The count must stay at one: editing replaces the text at its position and does not add a
        // second comment.
        QCOMPARE(f.oA.iGetNumComments(), 1);
        QCOMPARE(f.oA.sGetComment(0), QStringLiteral("new"));
        QCOMPARE(oChanged.count(), 1);
        QCOMPARE(oChanged[0][2].toString(), QStringLiteral("new"));
        // The new text may change the size of the box, so record and rectangles are rebuilt before
        // the next double click aims at it.
        f.vSetRecord();
        const qint64 llNow = f.oA.oGetCommentKey(0);
        {
            // The confirmation opens from within the comment dialog, so both answerers must be
            // waiting before the double click. Each reacts to its own dialog class.
            QVX_DialogAnswerer oConfirm(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Yes));
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"),
                                       QVX_DialogAnswerer::actClickText(QStringLiteral("Delete comment")));
            f.poScreen->commentDoubleClick(f.voData[0].getCommentTextRect(0).center());
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QVERIFY2(oConfirm.bAnswered(), qPrintable(oConfirm.sGetFailure()));
            QCOMPARE(oConfirm.sGetText(), QStringLiteral("Do you really want to delete this comment?"));
        }
        QCOMPARE(f.oA.iGetNumComments(), 0);
        QCOMPARE(oChanged.count(), 2);
        // The deletion is reported through the same signal as an edit, with the position the
        // comment had and an empty text, so a receiver must read an empty text as removal.
        QCOMPARE(oChanged[1][1].toLongLong(), llNow);
        QVERIFY(oChanged[1][2].toString().isEmpty());
    }

    // When one pixel column spans several samples an edited comment lands
    // on the column's sample; it is reported as a move, so that the data
    // file loses the old entry.
    void editedCommentThatChangesItsSampleIsMoved()
    {
        Fixture f;
        // 4000 samples on 1000 columns put four samples into each column, so most samples cannot
        // be reached by going through a pixel.
        f.oA.vSetLen(4000);
        f.oA.vSetPostTrigger(4000);
        f.poScreen->setVisibleArea(oArea(0, 4000, -100, 100));
        // If the column stands for sample n, the comment is placed on n + 1. It is drawn in a
        // column but does not sit on that column's own sample.
        const qint64 llOld = f.llSampleAt(300) + 1;
        f.oA.vAddComment(llOld, QStringLiteral("between"));
        f.vSetRecord();
        const qint64 llNew = f.llSampleAt(f.voData[0].getCommentPosX(0));
        // Checks the premise of the test: were the two positions equal, an edit would not move the
        // comment and nothing below would be proven.
        QVERIFY(llNew != llOld);
        QSignalSpy oChanged(f.poScreen.get(), &QVX_BaseDisplayScreen::sigChannelCommentChanged);
        QSignalSpy oMoved(f.poScreen.get(), &QVX_BaseDisplayScreen::sigChannelCommentMoved);
        {
            // The dialog is accepted with its text untouched, so the change of position is the
            // only thing to report.
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgComment"), QVX_DialogAnswerer::actAccept());
            f.poScreen->commentDoubleClick(f.voData[0].getCommentTextRect(0).center());
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        }
        QCOMPARE(f.oA.oGetComments(), (QMap<int64_t, QString>{{llNew, QStringLiteral("between")}}));
        // Only the move may be reported. A plain change at the new position would say nothing
        // about the entry at the old one.
        QCOMPARE(oChanged.count(), 0);
        QCOMPARE(oMoved.count(), 1);
        QCOMPARE(oMoved[0][1].toLongLong(), llOld);
        QCOMPARE(oMoved[0][2].toLongLong(), llNew);
    }

    // Dropping a comment's marker on another comment's position merges the
    // two after a Yes; No leaves both as they were.
    void moveChannelCommentWithMerge_data()
    {
        QTest::addColumn<bool>("bYes");
        QTest::newRow("merged") << true;
        QTest::newRow("refused") << false;
    }
    void moveChannelCommentWithMerge()
    {
        QFETCH(bool, bYes);
        Fixture f;
        const qint64 llA = f.llSampleAt(200);
        const qint64 llB = f.llSampleAt(600);
        f.oA.vAddComment(llA, QStringLiteral("dragged"));
        f.oA.vAddComment(llB, QStringLiteral("target"));
        f.vSetRecord();
        QSignalSpy oMoved(f.poScreen.get(), &QVX_BaseDisplayScreen::sigChannelCommentMoved);
        // moveChannelComment() is given only the drop point, so the hit test has to pick the
        // dragged comment first.
        QVERIFY(f.poScreen->commentHitTest(f.voData[0].getCommentMarkerRect(0).center(), false));
        QCOMPARE(f.poScreen->lGetHitKind(), 4);
        {
            QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"),
                                       QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
            // Column 600 is the one llB was computed from, so the drop falls exactly on the sample
            // of the other comment and the question appears.
            f.poScreen->moveChannelComment(QPoint(600, 150));
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Merge Comment"));
        }
        // After a No there must be no trace of the drag, neither in the channel nor as a signal.
        if (!bYes) {
            QCOMPARE(f.oA.iGetNumComments(), 2);
            QCOMPARE(oMoved.count(), 0);
            return;
        }
        // The text of the comment that stayed in place comes first, then an empty line, then the
        // dragged one. Only the key of the target remains.
        const QString sMerged = QStringLiteral("target\n\ndragged");
        QCOMPARE(f.oA.oGetComments(), (QMap<int64_t, QString>{{llB, sMerged}}));
        QCOMPARE(oMoved.count(), 1);
        QCOMPARE(oMoved[0][1].toLongLong(), llA);
        QCOMPARE(oMoved[0][2].toLongLong(), llB);
        QCOMPARE(oMoved[0][3].toString(), sMerged);
    }

    // Dragging a channel comment's box only records the box's place: the
    // channel's comments stay, and the next painting puts the box there.
    void moveChannelCommentBox()
    {
        Fixture f;
        f.oA.vAddComment(f.llSampleAt(200), QStringLiteral("boxed"));
        f.vSetRecord();
        // A copy taken before the drag, because the channel's own map is what might change.
        const auto moBefore = f.oA.oGetComments();
        QVERIFY(f.poScreen->commentHitTest(f.voData[0].getCommentTextRect(0).center(), false));
        QCOMPARE(f.poScreen->lGetHitKind(), 2);
        f.poScreen->moveChannelCommentBox(QPoint(500, 60));
        QCOMPARE(f.oA.oGetComments(), moBefore);
        QCOMPARE(f.poScreen->moGetCommentBoxes().size(), 1);
        int x = 0, y = 0;
        QVERIFY(f.poScreen->getCommentBoxPixel(&f.oA, 0, x, y));
        // One pixel of tolerance allows for rounding when the box position is converted between
        // pixels and values.
        QVERIFY(qAbs(x - 500) <= 1 && qAbs(y - 60) <= 1);
        f.poScreen->vDraw();
        // The box is placed next to its new anchor; the marker stays.
        QCOMPARE(f.voData[0].getCommentTextRect(0).topLeft(), QPoint(x + 10, y + 10));
        // The marker begins two pixels left of its column, so left + 2 gives back column 200,
        // where the comment still sits after its box was moved.
        QCOMPARE(f.voData[0].getCommentMarkerRect(0).left() + 2, 200);
        int lx = 0, ly = 0;
        // A missing channel and an index without a moved box are both answered with false.
        QVERIFY(!f.poScreen->getCommentBoxPixel(nullptr, 0, lx, ly));
        QVERIFY(!f.poScreen->getCommentBoxPixel(&f.oA, 1, lx, ly));
    }

    // A relative display comment keeps its pixel place when the area
    // changes; one locked to X follows the data, and its marker moves alone.
    void moveDisplayComments()
    {
        Fixture f;
        f.vSetRecord();
        QVX_BaseDisplayScreen::DisplayComment c;
        c.sText = QStringLiteral("relative");
        f.poScreen->appendDisplayComment(c);
        c.sText = QStringLiteral("locked");
        c.bLockedToX = true;
        c.dXValue = 300;
        c.dYValue = 0;
        f.poScreen->appendDisplayComment(c);
        f.poScreen->vDraw();
        const auto& vo = f.poScreen->voGetDisplayComments();
        // Picks the relative comment, which the following move then acts on.
        QVERIFY(f.poScreen->commentHitTest(vo[0].oTextRect.center(), false));
        f.poScreen->moveDisplayComment(QPoint(400, 90));
        // Halves the visible x range. The pixel place of the relative comment must not react,
        // while the x value 300 of the locked one moves to another column.
        f.poScreen->setVisibleArea(oArea(0, 500, -100, 100));
        f.poScreen->vDraw();
        const QRect oRelative = vo[0].oTextRect;
        // The box starts 10 pixels right of and below its anchor, so the drop at (400, 90) gives
        // 410 here and about 100 for the top.
        QCOMPARE(oRelative.left(), 410);
        QVERIFY(qAbs(oRelative.top() - 100) <= 1);
        // Zoomed by two: the locked comment's box starts at the pixel of x 300.
        QCOMPARE(vo[1].oTextRect.left(), f.poScreen->valueToPixelX(300) + 10);
        // Copied by value, since the next painting rewrites the rectangle in the list.
        const QRect oBox = vo[1].oTextRect;
        QVERIFY(f.poScreen->commentHitTest(vo[1].oMarkerRect.center(), false));
        QCOMPARE(f.poScreen->lGetHitKind(), 3);
        f.poScreen->moveDisplayCommentMarker(QPoint(800, 200));
        f.poScreen->vDraw();
        QVERIFY(vo[1].bMarkerMoved);
        // Once the marker has been moved on its own, the box must stay exactly where it was
        // although both belong to the same comment.
        QCOMPARE(vo[1].oTextRect, oBox);
        QVERIFY(qAbs(vo[1].oMarkerRect.center().x() - 800) <= 1);
        // The hit is renewed on the box, because the last one chose the marker and the next move
        // is meant for the box.
        QVERIFY(f.poScreen->commentHitTest(vo[1].oTextRect.center(), false));
        f.poScreen->moveDisplayComment(QPoint(100, 100));
        QVERIFY(vo[1].bPositionMoved);
        // Dragging the box of a locked comment stores the x value under the drop point, so the
        // comment goes on following the data from its new place.
        QCOMPARE(vo[1].dXValue, f.poScreen->pixelToValueX(100));
    }

private:
    // Lives as long as the test object, so the settings path stays valid until the last test has
    // run.
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxDisplayCommentsTest)
#include "qvxdisplaycomments_test.moc"
