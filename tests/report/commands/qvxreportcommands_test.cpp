// SPDX-License-Identifier: GPL-3.0-or-later
// The report editor's undo commands on a real undo stack: a seeded random
// sequence of every command over a three-page template, undone and redone
// step by step against snapshots; the signals each command sends, in
// order; pages, paper, header and element cases whose values the round
// trip alone would not name; commands whose element is gone; the grid rule.
#include "report/template/qvx_papersizes.h"
#include "report/commands/qvx_reportdisplaycommands.h"
#include "report/editor/qvx_reportgrid.h"
#include "report/commands/qvx_reportimagecommands.h"
#include "report/commands/qvx_reportlinecommands.h"
#include "report/commands/qvx_reportpagecommands.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/commands/qvx_reporttextcommands.h"
#include "tests/report/qvxreporttemplatesamples.h"

#include <QTranslator>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>

namespace {

// Areas share one number line: the header is -2 and the footer -1, as the "check -2" and "check
// -1" of signalOrder() show, and pages count from 0. A loop that starts at kH therefore passes
// header, footer and then each page.
constexpr int32_t kH = QVX_ReportTemplateData::kHeader;
constexpr int32_t kF = QVX_ReportTemplateData::kFooter;

// elementsComeBackAsTheyWere() reads several of these values back as literal numbers (palette 1,
// black and white 1, cursors 0, trigger levels 1, comment width 4), so a change here has to be
// carried over there.
QVX_ReportDisplayOptions oOddOptions(int32_t lRotation)
{
    QVX_ReportDisplayOptions o;
    o.lPalette = 1;
    o.bBlackWhite = true;
    o.bShowCursors = false;
    o.bShowTriggerLevels = true;
    o.bShowCursorValues = true;
    o.lDataLineWidth = 3;
    o.lCommentLineWidth = 4;
    o.lRotation = lRotation;
    return o;
}

// Three pages with texts, displays, images and lines each, a header and a
// footer with texts, images and lines; every element distinct.
QVX_ReportTemplateData oThreePages()
{
    // The tests pass this template's values to commands as old values, written as literals: header
    // height 15 with mirroring, footer height 12, and the positions worked out below. The result
    // is the same on each call, which lets randomRoundTrip() compare against a newly built one at
    // its end.
    QVX_ReportTemplateData o;
    o.oHeader.dHeight = 15;
    o.oHeader.bMirror = true;
    o.oFooter.dHeight = 12;
    for (int32_t p = 0; p < 3; ++p)
        o.vInsertPage(p);
    // The pages have to exist before this loop, since it fills areas 0 to 2 as well as the header
    // and footer.
    for (int32_t lArea = kH; lArea < 3; ++lArea) {
        // Gives each area its own x offset: header 10, footer 20, pages 30, 40 and 50. Literals
        // such as QPointF(40, 1) for the first text of page 1 or QPointF(50, 3) for a line of page
        // 2 come from here.
        const double d = 10 * (lArea + 3);
        for (int32_t i = 0; i < 3; ++i) {
            o.vAddText(lArea, QPointF(d + i, 1), QSizeF(20, 5 + i), i,
                       QStringLiteral("<p>t%1.%2</p>").arg(lArea).arg(i));
            // The add call takes no rotation, so it is set on the stored element; the three texts
            // of an area get 0, 90 and 180 degrees.
            o.poGetText(lArea, i)->lRotation = 90 * i;
        }
        o.vAddImage(lArea, QPointF(d, 2), QSizeF(0, 0), 1, QStringLiteral("/img/%1.png").arg(lArea));
        o.poGetImage(lArea, 0)->lRotation = 180;
        o.vAddLine(lArea, QLineF(d, 3, d + 40, 3), QPen(Qt::black, 2, Qt::DashLine));
        o.vAddLine(lArea, QLineF(d, 3, d, 9), QPen(Qt::black, 1, Qt::DotLine));
        // Displays go on pages alone. A command that puts one in the header is among the cases of
        // commandsOfAMissingElementDoNothing().
        if (lArea >= 0) {
            o.vAddDisplay(lArea, QPointF(d, 20), QSizeF(100, 60), 2, QStringLiteral("AnalogDisplay#%1").arg(lArea));
            // Only the first display of a page gets the odd options. The second keeps what
            // vAddDisplay() gave it, so a command that mixes up the two indices shows in the
            // comparison.
            o.poGetDisplay(lArea, 0)->vSetOptions(oOddOptions(90));
            o.vAddDisplay(lArea, QPointF(d, 90), QSizeF(50, 30), 0, QStringLiteral("FFTDisplay#%1").arg(lArea));
        }
    }
    return o;
}

// Every signal of a command as one ordered log: "all", "page 2", "check -2",
// "setup".
class SignalLog
{
public:
    // Connect before the command is pushed, because QUndoStack::push() runs redo() at once and its
    // signals would be missed. The lambdas hold a bare pointer to this log, so it has to stay
    // alive as long as the command may send.
    void vWatch(QVX_ReportCmdBaseBase* po)
    {
        QObject::connect(po, &QVX_ReportCmdBaseBase::sigUpdateAllAreas, [this] { lsLog << QStringLiteral("all"); });
        QObject::connect(po, &QVX_ReportCmdBaseBase::sigUpdateSinglePage,
                         [this](int p) { lsLog << QStringLiteral("page %1").arg(p); });
        QObject::connect(po, &QVX_ReportCmdBaseBase::sigStartCollisionCheck,
                         [this](int p) { lsLog << QStringLiteral("check %1").arg(p); });
        QObject::connect(po, &QVX_ReportCmdBaseBase::sigUpdatePageSetup, [this] { lsLog << QStringLiteral("setup"); });
    }
    // Empties the log while returning it, so that the signals of a redo and of the undo after it
    // can be compared separately.
    QStringList lsTake() { return std::exchange(lsLog, QStringList()); }

private:
    QStringList lsLog;
};

using MakeCommand = std::function<QVX_ReportCmdBaseBase*(QVX_ReportTemplateData*)>;

// Makes one random command of kind lKind from the template's current state,
// or none when the template has nothing for it (no element of the kind, a
// single page to remove). Old values are the element's own, as the editor
// takes them.
class RandomCommands
{
public:
    // Four element kinds times six operations give 0 to 23, and the eight page and template
    // commands are 24 to 31. A new kind needs this count, the switch in poMake() and the tables in
    // sKindName() changed together.
    static constexpr int lKinds = 32;

    explicit RandomCommands(uint32_t dwSeed) : m_oRandom(dwSeed) {}

    int lKind() { return lPick(0, lKinds - 1); }

    // Returns a new command the caller has to push or delete. Its old values are read from the
    // template now, so it should be pushed before the template changes again; otherwise its undo
    // would restore values that are out of date.
    QVX_ReportCmdBaseBase* poMake(int lKind, QVX_ReportTemplateData& ro)
    {
        QVX_ReportTemplateData* po = &ro;
        const int32_t lPages = ro.loPages.size();
        // The kind splits into element and operation: 15 is 15 / 6 = 2, a display, and 15 % 6 = 3,
        // a resize. From 24 on the quotient is 4 or 5, which falls through to the second switch,
        // where lOp plays no part.
        const int lOp = lKind % 6;
        switch (lKind / 6) {
            case 0:
                return poText(lOp, po);
            case 1:
                return poImage(lOp, po);
            case 2:
                return poDisplay(lOp, po);
            case 3:
                return poLine(lOp, po);
            default:
                break;
        }
        switch (lKind) {
            case 24:
                // The upper bound is the page count itself, not the last index, so a page can also
                // be appended after the last one.
                return new QVX_ReportCmdAddPage(po, lPick(0, lPages));
            case 25:
                // Removing the only page does nothing and sends nothing, which randomRoundTrip()
                // would report as a redo that did not run. Returning nullptr makes it draw another
                // kind instead.
                return lPages > 1 ? new QVX_ReportCmdRemovePage(po, lPick(0, lPages - 1)) : nullptr;
            case 26: {
                const QList<int32_t> loIds = getPaperSizeIdList();
                // The draw may hit the size already set. Such a command is pushed all the same and
                // still has to send its signals; the orientation below is drawn in the same way.
                return new QVX_ReportCmdChangePaperSize(po, ro.lPaperSizeId, loIds.at(lPick(0, loIds.size() - 1)));
            }
            case 27:
                return new QVX_ReportCmdChangePaperOrientation(po, ro.lOrientation, lPick(0, 1));
            case 28:
                return new QVX_ReportCmdChangePaperMargins(po, ro.bMirror, ro.dLeftMargin, ro.dRightMargin,
                                                           ro.dTopMargin, ro.dBottomMargin, lPick(0, 1), dMm(30),
                                                           dMm(30), dMm(30), dMm(30));
            case 29:
                // The factor 0 or 1 gives height 0 in about half the draws, so a switched-off
                // header occurs often and not just by the rare draw of 0.00.
                return new QVX_ReportCmdChangeHeader(po, ro.oHeader.dHeight, lPick(0, 1) * dMm(30), ro.oHeader.bMirror,
                                                     lPick(0, 1));
            case 30:
                return new QVX_ReportCmdChangeFooter(po, ro.oFooter.dHeight, lPick(0, 1) * dMm(30), ro.oFooter.bMirror,
                                                     lPick(0, 1));
            default:
                return new QVX_ReportCmdEditMetadata(po, ro.sTitle, ro.sCreator, sWord(), sWord());
        }
    }

    // Turns a kind into words for the failure messages, with the same division as poMake(): 15 is
    // "resize display", 26 is "paper size". The order in the tables has to follow the case numbers
    // there.
    static QString sKindName(int lKind)
    {
        static const char* const apcKinds[] = {"text", "image", "display", "line"};
        static const char* const apcOps[] = {"add", "delete", "move", "resize", "edit", "move to page"};
        static const char* const apcPage[] = {"add page", "remove page", "paper size", "orientation",
                                              "margins",  "header",      "footer",     "metadata"};
        return lKind < 24 ? QStringLiteral("%1 %2").arg(apcOps[lKind % 6], apcKinds[lKind / 6])
                          : QString::fromLatin1(apcPage[lKind - 24]);
    }

private:
    // Both bounds are included, and lLow must not exceed lHigh, so a caller that passes a size
    // minus 1 needs a list that is not empty. One seed repeats a run with the same build, but not
    // surely with another compiler or standard library: the distribution's algorithm and the
    // evaluation order of the draws inside argument lists are left open by C++.
    int lPick(int lLow, int lHigh) { return std::uniform_int_distribution<int>(lLow, lHigh)(m_oRandom); }
    // Millimetres in steps of 0.01, as the editor rounds them.
    double dMm(int lMax) { return lPick(0, lMax * 100) / 100.0; }
    QPointF oPos() { return QPointF(dMm(150), dMm(150)); }
    // One size in five is 0 by 0, the size the template's own images have, which independent draws
    // of width and height would hardly ever give.
    QSizeF oSize() { return lPick(0, 4) == 0 ? QSizeF(0, 0) : QSizeF(dMm(100), dMm(100)); }
    int32_t lRotation() { return 90 * lPick(0, 3); }
    QString sWord() { return QStringLiteral("w%1").arg(lPick(0, 999)); }
    QPen oPen()
    {
        static const Qt::PenStyle aeStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
        return QPen(Qt::black, lPick(1, 15), aeStyles[lPick(0, 2)]);
    }
    QLineF oLine()
    {
        // Never of length 0: such a line comes back horizontal whatever it
        // was, by design.
        const QPointF o = oPos();
        // The added 1 keeps the length between 1 and 81 even when dMm() draws 0.
        const double dLength = 1 + dMm(80);
        // Lines are made horizontal or vertical, since a line element holds a start, a length and
        // an orientation of 1 or 2 and has no end point of its own.
        return lPick(0, 1) ? QLineF(o, o + QPointF(dLength, 0)) : QLineF(o, o + QPointF(0, dLength));
    }

    // Any area for adds (pages only for displays), else an area holding an
    // element: (area, index) or area -3 when there is none.
    std::pair<int32_t, int32_t> oElement(const QVX_ReportTemplateData& ro, bool bDisplays,
                                         uint32_t (QVX_ReportTemplateData::*pfnCount)(int32_t) const)
    {
        // Collects the areas that hold at least one element, then picks an area and an index in
        // it. The count is above 0 for each area in the list, so the bound count - 1 below is
        // valid. The marker -3 lies below the header's -2 and cannot be mistaken for an area. The
        // member pointer lets one search serve all four element kinds.
        std::vector<int32_t> alAreas;
        for (int32_t lArea = bDisplays ? 0 : kH; lArea < ro.loPages.size(); ++lArea)
            if ((ro.*pfnCount)(lArea) > 0)
                alAreas.push_back(lArea);
        if (alAreas.empty())
            return {-3, 0};
        const int32_t lArea = alAreas.at(lPick(0, static_cast<int>(alAreas.size()) - 1));
        return {lArea, lPick(0, static_cast<int>((ro.*pfnCount)(lArea)) - 1)};
    }
    int32_t lAnyArea(const QVX_ReportTemplateData& ro, bool bDisplays)
    {
        // For displays the range starts at page 0 and needs at least one page. That holds because
        // poMake() makes no command to remove the last one.
        return lPick(bDisplays ? 0 : kH, ro.loPages.size() - 1);
    }
    // The target may be the page the element is already on. The move then still has to send its
    // signals and be undone exactly.
    int32_t lPage(const QVX_ReportTemplateData& ro) { return lPick(0, ro.loPages.size() - 1); }

    QVX_ReportCmdBaseBase* poText(int lOp, QVX_ReportTemplateData* po)
    {
        // Adding needs no existing element, so it comes before the search. That also guarantees
        // that a caller drawing kinds again and again finds a command in the end.
        if (lOp == 0)
            return new QVX_ReportCmdAddText(po, lAnyArea(*po, false), oPos(), oSize(), lPick(0, 3), sWord(),
                                            lRotation());
        const auto [lArea, i] = oElement(*po, false, &QVX_ReportTemplateData::dwGetNumTexts);
        if (lArea == -3)
            return nullptr;
        // Refers into the live template and is read just to fill the constructor's arguments. The
        // old values have to be the element's true ones, or the undo would not match the snapshot.
        const QVX_ReportTextData& ro = *po->poGetTextConst(lArea, i);
        switch (lOp) {
            case 1:
                return new QVX_ReportCmdDeleteText(po, lArea, i);
            case 2:
                return new QVX_ReportCmdMoveText(po, lArea, i, QPointF(ro.dX, ro.dY), oPos());
            case 3:
                // Unlike the image and display versions, this command gets no old position or
                // size, and neither does the edit below. The command has to find them itself,
                // which the undo comparison checks.
                return new QVX_ReportCmdResizeText(po, lArea, i, oPos(), oSize());
            case 4:
                return new QVX_ReportCmdEditText(po, lArea, i, oPos(), oSize(), ro.lBorder, lPick(0, 3), ro.sText,
                                                 sWord(), ro.lRotation, lRotation());
            default:
                return new QVX_ReportCmdMoveTextToPage(po, lArea, i, lPage(*po));
        }
    }

    QVX_ReportCmdBaseBase* poImage(int lOp, QVX_ReportTemplateData* po)
    {
        if (lOp == 0)
            return new QVX_ReportCmdAddImage(po, lAnyArea(*po, false), oPos(), oSize(), lPick(0, 3), sWord(),
                                             lRotation());
        const auto [lArea, i] = oElement(*po, false, &QVX_ReportTemplateData::dwGetNumImages);
        if (lArea == -3)
            return nullptr;
        const QVX_ReportImageData& ro = *po->poGetImageConst(lArea, i);
        const QPointF oOldPos(ro.dX, ro.dY);
        const QSizeF oOldSize(ro.dWidth, ro.dHeight);
        switch (lOp) {
            case 1:
                return new QVX_ReportCmdDeleteImage(po, lArea, i);
            case 2:
                return new QVX_ReportCmdMoveImage(po, lArea, i, oOldPos, oPos());
            case 3:
                return new QVX_ReportCmdResizeImage(po, lArea, i, oOldPos, oPos(), oOldSize, oSize());
            case 4:
                return new QVX_ReportCmdEditImage(po, lArea, i, oOldPos, oPos(), oOldSize, oSize(), ro.lBorder,
                                                  lPick(0, 3), ro.sFilePath, sWord(), ro.lRotation, lRotation());
            default:
                return new QVX_ReportCmdMoveImageToPage(po, lArea, i, lPage(*po));
        }
    }

    QVX_ReportCmdBaseBase* poDisplay(int lOp, QVX_ReportTemplateData* po)
    {
        // These options are drawn for each display operation, also for a delete that does not use
        // them. Moving the draws behind the switch would change each later command a given seed
        // produces.
        QVX_ReportDisplayOptions oOptions;
        oOptions.lPalette = lPick(0, 1);
        oOptions.bShowGrid = lPick(0, 1);
        oOptions.bShowChannelNames = lPick(0, 1);
        oOptions.lGridLineWidth = lPick(1, 5);
        oOptions.lRotation = lRotation();
        if (lOp == 0)
            return new QVX_ReportCmdAddDisplay(po, lAnyArea(*po, true), oPos(), oSize(), lPick(0, 3), sWord(),
                                               oOptions);
        const auto [lPageIdx, i] = oElement(*po, true, &QVX_ReportTemplateData::dwGetNumDisplays);
        if (lPageIdx == -3)
            return nullptr;
        const QVX_ReportDisplayData& ro = *po->poGetDisplayConst(lPageIdx, i);
        const QPointF oOldPos(ro.dX, ro.dY);
        const QSizeF oOldSize(ro.dWidth, ro.dHeight);
        switch (lOp) {
            case 1:
                return new QVX_ReportCmdDeleteDisplay(po, lPageIdx, i);
            case 2:
                return new QVX_ReportCmdMoveDisplay(po, lPageIdx, i, oOldPos, oPos());
            case 3:
                return new QVX_ReportCmdResizeDisplay(po, lPageIdx, i, oOldPos, oPos(), oOldSize, oSize());
            case 4:
                return new QVX_ReportCmdEditDisplay(po, lPageIdx, i, oOldPos, oPos(), oOldSize, oSize(), ro.lBorder,
                                                    lPick(0, 3), ro.sDisplayName, sWord(), ro.oGetOptions(), oOptions);
            default:
                return new QVX_ReportCmdMoveDisplayToPage(po, lPageIdx, i, lPage(*po));
        }
    }

    QVX_ReportCmdBaseBase* poLine(int lOp, QVX_ReportTemplateData* po)
    {
        if (lOp == 0)
            return new QVX_ReportCmdAddLine(po, lAnyArea(*po, false), oLine(), oPen());
        const auto [lArea, i] = oElement(*po, false, &QVX_ReportTemplateData::dwGetNumLines);
        if (lArea == -3)
            return nullptr;
        const QVX_ReportLineData& ro = *po->poGetLineConst(lArea, i);
        const QPointF oOldStart(ro.dX, ro.dY);
        // The line commands share the shape of the other resize and edit commands and so take two
        // sizes. A line has none, so both are passed as -1 by -1, and the change travels in length
        // and orientation.
        const QSizeF oNoSize(-1, -1);
        switch (lOp) {
            case 1:
                return new QVX_ReportCmdDeleteLine(po, lArea, i);
            case 2:
                return new QVX_ReportCmdMoveLine(po, lArea, i, oOldStart, oPos());
            case 3:
                // Mind the order: the new length comes before the old one, while positions, pens
                // and orientations are passed old before new. The edit below does the same.
                // Swapped, redo would keep the length and undo would change it.
                return new QVX_ReportCmdResizeLine(po, lArea, i, oOldStart, oPos(), oNoSize, oNoSize, 1 + dMm(80),
                                                   ro.dLength);
            case 4:
                return new QVX_ReportCmdEditLine(po, lArea, i, oOldStart, oPos(), oNoSize, oNoSize, 1 + dMm(80),
                                                 ro.dLength, ro.oPen, oPen(), ro.lOrientation, lPick(1, 2));
            default:
                return new QVX_ReportCmdMoveLineToPage(po, lArea, i, lPage(*po));
        }
    }

    std::mt19937 m_oRandom;
};

// Answers every translation of the context "QObject" in brackets.
class BracketTranslator : public QTranslator
{
public:
    // For other contexts the result is a null string, on which Qt falls back to the source text. A
    // command text looked up under its class name would thus come out without brackets and fail
    // the comparison.
    QString translate(const char* pcContext, const char* pcSource, const char* = nullptr, int = -1) const override
    {
        return qstrcmp(pcContext, "QObject") == 0 ? QStringLiteral("[%1]").arg(QLatin1String(pcSource)) : QString();
    }
    // A translator with no file loaded counts as empty, and QCoreApplication::installTranslator()
    // refuses an empty one, so this has to say otherwise.
    bool isEmpty() const override { return false; }
};

}  // namespace

// Qt Test runs each private slot as a test; snapToGrid_data() is not a test itself but supplies
// the rows for snapToGrid(). A new test has to be declared among these slots to be run at all.
class QVX_ReportCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomRoundTrip();
    void signalOrder();
    void textsTranslatedAsQObject();
    void pages();
    void paperCommandsSetOnlyTheirOwnValues();
    void headerSwitchedOffKeepsItsElements();
    void elementsComeBackAsTheyWere();
    void lines();
    void movesDoNotMerge();
    void commandsOfAMissingElementDoNothing();
    void snapToGrid_data();
    void snapToGrid();
};

// Pushes a seeded random sequence of every command, then undoes and redoes
// it step by step: each step must give back the snapshot taken at its push,
// and each command must have run (sent its signals) every time.
void QVX_ReportCommandsTest::randomRoundTrip()
{
    // The default seed keeps ordinary runs repeatable, and QVX_TEST_SEED tries another sequence.
    // Each failure message names the seed, so that the run can be repeated. A value that is not a
    // number counts as 0.
    const uint32_t dwSeed =
        qEnvironmentVariableIsSet("QVX_TEST_SEED") ? qEnvironmentVariableIntValue("QVX_TEST_SEED") : 20240611u;
    constexpr int lSteps = 200;
    QVX_ReportTemplateData oTemplate = oThreePages();
    RandomCommands oRandom(dwSeed);
    QUndoStack oStack;
    // Entry k is the state after k commands, so there is one more entry than steps. Undoing step s
    // must give entry s, and redoing it entry s + 1.
    std::vector<QVX_ReportTemplateData> aoSnapshots{oTemplate};
    std::vector<QString> asTexts;
    std::set<int> oKinds;
    int lSignals = 0;
    for (int lStep = 0; lStep < lSteps; ++lStep) {
        // The first steps go through every kind once, the others at random.
        int lKind = lStep < RandomCommands::lKinds ? lStep : oRandom.lKind();
        QVX_ReportCmdBaseBase* po = oRandom.poMake(lKind, oTemplate);
        // Ends because adds and most page commands can be made from any template. During the first
        // 32 steps nothing is redrawn: the template starts with enough elements of each kind, and
        // a page was added just before the remove. The check of oKinds after the loop depends on
        // this.
        while (!po) {
            lKind = oRandom.lKind();
            po = oRandom.poMake(lKind, oTemplate);
        }
        oKinds.insert(lKind);
        // These two signals carry no argument and can share a loop; the collision check carries a
        // page and is connected on its own. The single-page update is not counted, since it comes
        // with a collision check, as the rows of signalOrder() show.
        for (auto pfn : {&QVX_ReportCmdBaseBase::sigUpdateAllAreas, &QVX_ReportCmdBaseBase::sigUpdatePageSetup})
            connect(po, pfn, [&lSignals] { ++lSignals; });
        connect(po, &QVX_ReportCmdBaseBase::sigStartCollisionCheck, [&lSignals] { ++lSignals; });
        asTexts.push_back(QStringLiteral("%1 (%2)").arg(RandomCommands::sKindName(lKind), po->text()));
        // Set back right before the push, so that the count covers this redo alone. From the push
        // on the stack owns the command, so its text was taken beforehand.
        lSignals = 0;
        oStack.push(po);
        QVERIFY2(
            lSignals > 0,
            qPrintable(
                QStringLiteral("seed %1 step %2 %3: redo did not run").arg(dwSeed).arg(lStep).arg(asTexts.back())));
        aoSnapshots.push_back(oTemplate);
    }
    QCOMPARE(static_cast<int>(oKinds.size()), RandomCommands::lKinds);
    // Fewer commands than steps would mean that the stack merged some, and the step numbers would
    // no longer fit the snapshots.
    QCOMPARE(oStack.count(), lSteps);
    for (int lStep = lSteps - 1; lStep >= 0; --lStep) {
        lSignals = 0;
        oStack.undo();
        const QString sDiff = sTemplateDifference(oTemplate, aoSnapshots.at(lStep));
        QVERIFY2(lSignals > 0 && sDiff.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, undo of step %2 %3: %4")
                                .arg(dwSeed)
                                .arg(lStep)
                                .arg(asTexts.at(lStep), lSignals ? sDiff : "did not run")));
    }
    // Snapshot 0 was copied from the very template the commands worked on. A newly built one
    // shares nothing with it and so would also reveal a change that had reached the copy.
    QVERIFY(sTemplateDifference(oTemplate, oThreePages()).isEmpty());
    // Runs the whole sequence forward again from the restored start, which shows that an undo
    // leaves each command fit to run a second time.
    for (int lStep = 0; lStep < lSteps; ++lStep) {
        lSignals = 0;
        oStack.redo();
        const QString sDiff = sTemplateDifference(oTemplate, aoSnapshots.at(lStep + 1));
        QVERIFY2(lSignals > 0 && sDiff.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, redo of step %2 %3: %4")
                                .arg(dwSeed)
                                .arg(lStep)
                                .arg(asTexts.at(lStep), lSignals ? sDiff : "did not run")));
    }
}

// redo() and undo() send the same signals in the same order: a page alone,
// the header and footer through a rebuild of all, a move to another page
// for the source, then the destination.
void QVX_ReportCommandsTest::signalOrder()
{
    const QStringList lsAll{"all"};
    const struct
    {
        const char* pcName;
        MakeCommand fnMake;
        QStringList lsSignals;
    } aoRows[] = {
        {"add page", [](auto* po) { return new QVX_ReportCmdAddPage(po, 1); }, lsAll},
        {"remove page", [](auto* po) { return new QVX_ReportCmdRemovePage(po, 0); }, lsAll},
        {"move text on page 1",
         [](auto* po) { return new QVX_ReportCmdMoveText(po, 1, 0, QPointF(40, 1), QPointF(5, 5)); },
         {"page 1", "check 1"}},
        {"resize header image",
         [](auto* po) {
             // The old position (10, 2) and size 0 by 0 are those oThreePages() gives the header
             // image. The header has no page signal of its own, hence "all" before the check.
             return new QVX_ReportCmdResizeImage(po, kH, 0, QPointF(10, 2), QPointF(1, 1), QSizeF(0, 0), QSizeF(9, 9));
         },
         {"all", "check -2"}},
        {"delete footer line", [](auto* po) { return new QVX_ReportCmdDeleteLine(po, kF, 1); }, {"all", "check -1"}},
        {"add footer text",
         [](auto* po) { return new QVX_ReportCmdAddText(po, kF, QPointF(), QSizeF(), 0, "x", 0); },
         {"all", "check -1"}},
        {"move header text to page 2",
         [](auto* po) { return new QVX_ReportCmdMoveTextToPage(po, kH, 1, 2); },
         {"all", "check -2", "page 2", "check 2"}},
        {"move display from page 0 to page 2",
         [](auto* po) { return new QVX_ReportCmdMoveDisplayToPage(po, 0, 1, 2); },
         {"page 0", "check 0", "page 2", "check 2"}},
        {"edit line on page 2",
         [](auto* po) {
             // The 10 is the new length and the 40 the old one, matching the horizontal line
             // oThreePages() puts on page 2 at (50, 3).
             return new QVX_ReportCmdEditLine(po, 2, 0, QPointF(50, 3), QPointF(50, 3), QSizeF(-1, -1), QSizeF(-1, -1),
                                              10, 40, QPen(Qt::black, 2, Qt::DashLine), QPen(), 1, 2);
         },
         {"page 2", "check 2"}},
        {"paper size", [](auto* po) { return new QVX_ReportCmdChangePaperSize(po, 0, 2); }, lsAll},
        {"orientation", [](auto* po) { return new QVX_ReportCmdChangePaperOrientation(po, 0, 1); }, lsAll},
        {"margins",
         [](auto* po) { return new QVX_ReportCmdChangePaperMargins(po, false, 10, 10, 10, 10, true, 1, 2, 3, 4); },
         lsAll},
        {"header", [](auto* po) { return new QVX_ReportCmdChangeHeader(po, 15, 0, true, false); }, lsAll},
        {"footer", [](auto* po) { return new QVX_ReportCmdChangeFooter(po, 12, 20, false, true); }, lsAll},
        {"metadata", [](auto* po) { return new QVX_ReportCmdEditMetadata(po, "a", "b", "c", "d"); }, {"setup"}},
    };
    for (const auto& ro : aoRows) {
        QVX_ReportTemplateData oTemplate = oThreePages();
        QUndoStack oStack;
        SignalLog oLog;
        QVX_ReportCmdBaseBase* po = ro.fnMake(&oTemplate);
        oLog.vWatch(po);
        oStack.push(po);
        // The row name is added to both sides, so it cannot decide the result but appears in the
        // message when the signals differ.
        QCOMPARE(oLog.lsTake().join(", ") + " / " + ro.pcName, ro.lsSignals.join(", ") + " / " + ro.pcName);
        oStack.undo();
        QCOMPARE(oLog.lsTake().join(", ") + " / undo " + ro.pcName, ro.lsSignals.join(", ") + " / undo " + ro.pcName);
        // An id of -1 tells QUndoStack not to try merging the command with the one before it.
        QCOMPARE(po->id(), -1);
    }
}

// The command texts are looked up in the context "QObject", whatever class
// sets them; the stack's undo text carries them.
void QVX_ReportCommandsTest::textsTranslatedAsQObject()
{
    // QUndoCommand::text() returns a stored string, so the lookup happens in the constructors. The
    // translator therefore has to be installed before the commands are made.
    BracketTranslator oTranslator;
    QVERIFY(QCoreApplication::installTranslator(&oTranslator));
    QVX_ReportTemplateData oTemplate = oThreePages();
    QVX_ReportTemplateData* po = &oTemplate;
    // These commands are neither pushed nor run, so unique_ptr owns them and the values passed are
    // of no account.
    const std::unique_ptr<QVX_ReportCmdBaseBase> apoCommands[] = {
        std::make_unique<QVX_ReportCmdAddPage>(po, 0),
        std::make_unique<QVX_ReportCmdChangeFooter>(po, 0, 1, false, false),
        std::make_unique<QVX_ReportCmdEditText>(po, 0, 0, QPointF(), QSizeF(), 0, 0, "", "", 0, 0),
        std::make_unique<QVX_ReportCmdMoveImageToPage>(po, 0, 0, 1),
        std::make_unique<QVX_ReportCmdEditDisplay>(po, 0, 0, QPointF(), QPointF(), QSizeF(), QSizeF(), 0, 0, "", "",
                                                   QVX_ReportDisplayOptions(), QVX_ReportDisplayOptions()),
        std::make_unique<QVX_ReportCmdResizeLine>(po, 0, 0, QPointF(), QPointF(), QSizeF(), QSizeF(), 1, 1),
    };
    QStringList lsTexts;
    for (const auto& ro : apoCommands)
        lsTexts << ro->text();
    QCoreApplication::removeTranslator(&oTranslator);
    QCOMPARE(lsTexts, QStringList({"[Add page]", "[Change footer size]", "[Edit text]", "[Move image to other page]",
                                   "[Edit display]", "[Resize line]"}));
}

void QVX_ReportCommandsTest::pages()
{
    // Removing page 3 of 3 and undoing gives back an equal page 3, every
    // time: the command's own copy is never used up.
    const QVX_ReportTemplateData oStart = oThreePages();
    QVX_ReportTemplateData oTemplate = oStart;
    QUndoStack oStack;
    oStack.push(new QVX_ReportCmdRemovePage(&oTemplate, 2));
    QCOMPARE(oTemplate.loPages.size(), 2);
    QCOMPARE(oTemplate.poGetTextConst(1, 0)->sText, oStart.poGetTextConst(1, 0)->sText);
    for (int i = 0; i < 3; ++i) {
        oStack.undo();
        const QString sDiff = sTemplateDifference(oTemplate, oStart);
        QVERIFY2(sDiff.isEmpty(), qPrintable(QStringLiteral("undo %1: %2").arg(i).arg(sDiff)));
        oStack.redo();
        QCOMPARE(oTemplate.loPages.size(), 2);
    }
    // An empty page before the first: the others move up; undo takes the
    // page at that position away again, not the last.
    oTemplate = oStart;
    // The old commands describe the state before the assignment above, so they are dropped before
    // new ones are recorded against the restored template.
    oStack.clear();
    oStack.push(new QVX_ReportCmdAddPage(&oTemplate, 0));
    QCOMPARE(oTemplate.loPages.size(), 4);
    // The counts are unsigned, so a sum of 0 means that each of the four is 0.
    QCOMPARE(oTemplate.dwGetNumTexts(0) + oTemplate.dwGetNumLines(0) + oTemplate.dwGetNumImages(0) +
                 oTemplate.dwGetNumDisplays(0),
             0u);
    QCOMPARE(oTemplate.poGetTextConst(1, 0)->sText, oStart.poGetTextConst(0, 0)->sText);
    oStack.undo();
    QCOMPARE(sTemplateDifference(oTemplate, oStart), QString());
    // The only page stays, and its undo adds no second one.
    QVX_ReportTemplateData oSingle;
    oSingle.vInsertPage(0);
    oSingle.vAddText(0, QPointF(1, 1), QSizeF(), 0, "only");
    const QVX_ReportTemplateData oSingleStart = oSingle;
    SignalLog oLog;
    auto* poRemove = new QVX_ReportCmdRemovePage(&oSingle, 0);
    oLog.vWatch(poRemove);
    oStack.push(poRemove);
    QCOMPARE(sTemplateDifference(oSingle, oSingleStart), QString());
    oStack.undo();
    QCOMPARE(sTemplateDifference(oSingle, oSingleStart), QString());
    // Read once after both the redo and the undo: neither may send anything, as neither changed
    // the template.
    QCOMPARE(oLog.lsTake(), QStringList());
}

// Each paper command writes its own values and takes the others from the
// template as it is when it runs; the custom sheet size is never touched.
void QVX_ReportCommandsTest::paperCommandsSetOnlyTheirOwnValues()
{
    using Change = std::function<void(QVX_ReportTemplateData&)>;
    // fnRedone and fnUndone apply to a copy of the template as it was just before the push and
    // describe what redo and undo may change in it. Anything else that differs fails the
    // comparison.
    const struct
    {
        const char* pcName;
        MakeCommand fnMake;
        Change fnRedone;
        Change fnUndone;
    } aoRows[] = {
        {"size", [](auto* po) { return new QVX_ReportCmdChangePaperSize(po, 0, 2); },
         [](auto& ro) { ro.lPaperSizeId = 2; }, [](auto& ro) { ro.lPaperSizeId = 0; }},
        {"orientation", [](auto* po) { return new QVX_ReportCmdChangePaperOrientation(po, 0, 1); },
         [](auto& ro) { ro.lOrientation = 1; }, [](auto& ro) { ro.lOrientation = 0; }},
        {"margins",
         [](auto* po) { return new QVX_ReportCmdChangePaperMargins(po, false, 10, 10, 10, 10, true, 1, 2, 3, 4); },
         [](auto& ro) { ro.vSetPaper(ro.lPaperSizeId, ro.lOrientation, true, 1, 2, 3, 4); },
         [](auto& ro) { ro.vSetPaper(ro.lPaperSizeId, ro.lOrientation, false, 10, 10, 10, 10); }},
    };
    for (const auto& ro : aoRows) {
        QVX_ReportTemplateData oTemplate = oThreePages();
        oTemplate.dCustomWidth = 100;
        oTemplate.dCustomHeight = 200;
        QUndoStack oStack;
        QVX_ReportCmdBaseBase* po = ro.fnMake(&oTemplate);
        // The other values change between construction and push: the
        // command takes them as they are when it runs.
        oTemplate.vSetPaper(28, 1, true, 7, 8, 9, 6);
        const QVX_ReportTemplateData oBefore = oTemplate;
        oStack.push(po);
        QVX_ReportTemplateData oExpected = oBefore;
        ro.fnRedone(oExpected);
        QCOMPARE(sTemplateDifference(oTemplate, oExpected) + ro.pcName, QString(ro.pcName));
        // Undo writes the old values given to the constructor, not those present before the push.
        // In the size row the template has id 28 when the command is pushed, redo makes it 2, and
        // undo makes it 0, not 28 again.
        oStack.undo();
        oExpected = oBefore;
        ro.fnUndone(oExpected);
        QCOMPARE(sTemplateDifference(oTemplate, oExpected) + ro.pcName, QString(ro.pcName));
    }
}

// Height 0 switches the header off but must not drop its content. The expected template is the
// start with just height and mirroring changed, so a lost text, image or line of the header would
// show as a difference.
void QVX_ReportCommandsTest::headerSwitchedOffKeepsItsElements()
{
    const QVX_ReportTemplateData oStart = oThreePages();
    QVX_ReportTemplateData oTemplate = oStart;
    QUndoStack oStack;
    oStack.push(new QVX_ReportCmdChangeHeader(&oTemplate, 15, 0, true, false));
    QCOMPARE(oTemplate.oHeader.dHeight, 0.0);
    QVERIFY(!oTemplate.oHeader.bMirror);
    QVX_ReportTemplateData oExpected = oStart;
    oExpected.oHeader.dHeight = 0;
    oExpected.oHeader.bMirror = false;
    QCOMPARE(sTemplateDifference(oTemplate, oExpected), QString());
    oStack.undo();
    QCOMPARE(sTemplateDifference(oTemplate, oStart), QString());
}

// An added element is the last of its kind with the stored rotation or
// options; a deleted one comes back at its index.
void QVX_ReportCommandsTest::elementsComeBackAsTheyWere()
{
    const QVX_ReportTemplateData oStart = oThreePages();
    QVX_ReportTemplateData oTemplate = oStart;
    QUndoStack oStack;
    oStack.push(new QVX_ReportCmdAddText(&oTemplate, 1, QPointF(1, 2), QSizeF(3, 4), 1, "<p>new</p>", 270));
    oStack.push(new QVX_ReportCmdAddImage(&oTemplate, kF, QPointF(1, 2), QSizeF(3, 4), 1, "/n.png", 90));
    oStack.push(
        new QVX_ReportCmdAddDisplay(&oTemplate, 2, QPointF(1, 2), QSizeF(3, 4), 1, "X-YDisplay#4", oOddOptions(180)));
    // The first pass checks the state after the pushes, the second the state after undo and redo.
    // The new elements sit behind the existing ones: text 3 after three, footer image 1 after one,
    // display 2 after two.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(oTemplate.dwGetNumTexts(1), 4u);
        QCOMPARE(oTemplate.poGetTextConst(1, 3)->sText, QString("<p>new</p>"));
        QCOMPARE(oTemplate.poGetTextConst(1, 3)->lRotation, 270);
        QCOMPARE(oTemplate.poGetImageConst(kF, 1)->lRotation, 90);
        const QVX_ReportDisplayData& roDisplay = *oTemplate.poGetDisplayConst(2, 2);
        QCOMPARE(roDisplay.sDisplayName, QString("X-YDisplay#4"));
        QCOMPARE(QVector<int>({roDisplay.lPalette, roDisplay.bBlackWhite, roDisplay.bShowCursors,
                               roDisplay.bShowTriggerLevels, roDisplay.lCommentLineWidth, roDisplay.lRotation}),
                 QVector<int>({1, 1, 0, 1, 4, 180}));
        for (int j = 0; j < 3; ++j)
            oStack.undo();
        QCOMPARE(sTemplateDifference(oTemplate, oStart), QString());
        for (int j = 0; j < 3; ++j)
            oStack.redo();
    }
    // The first of three texts comes back first.
    oStack.clear();
    oTemplate = oStart;
    oStack.push(new QVX_ReportCmdDeleteText(&oTemplate, 0, 0));
    QCOMPARE(oTemplate.poGetTextConst(0, 0)->sText, oStart.poGetTextConst(0, 1)->sText);
    oStack.undo();
    QCOMPARE(sTemplateDifference(oTemplate, oStart), QString());
    // A resize of a text takes the old geometry from the text itself.
    oStack.push(new QVX_ReportCmdResizeText(&oTemplate, kH, 2, QPointF(7, 8), QSizeF(9, 10)));
    QCOMPARE(oTemplate.poGetTextConst(kH, 2)->dHeight, 10.0);
    oStack.undo();
    QCOMPARE(sTemplateDifference(oTemplate, oStart), QString());
}

void QVX_ReportCommandsTest::lines()
{
    const QVX_ReportTemplateData oStart = oThreePages();
    QVX_ReportTemplateData oTemplate = oStart;
    QUndoStack oStack;
    // A copy, not a reference, because the commands below change the line in the template while
    // its first position and length are still needed.
    const QVX_ReportLineData oBefore = *oTemplate.poGetLineConst(0, 0);
    oStack.push(new QVX_ReportCmdMoveLine(&oTemplate, 0, 0, QPointF(oBefore.dX, oBefore.dY), QPointF(5, 6)));
    oStack.push(new QVX_ReportCmdResizeLine(&oTemplate, 0, 0, QPointF(5, 6), QPointF(7, 8), QSizeF(-1, -1),
                                            QSizeF(-1, -1), 12.5, oBefore.dLength));
    const QVX_ReportLineData& ro = *oTemplate.poGetLineConst(0, 0);
    // QLineF serves here as a holder of four numbers, x, y, length and orientation, and is not a
    // line with two end points. Orientation 1 is horizontal.
    QCOMPARE(QLineF(ro.dX, ro.dY, ro.dLength, ro.lOrientation), QLineF(7, 8, 12.5, 1));
    QCOMPARE(ro.oPen.width(), 2);
    QCOMPARE(ro.oPen.style(), Qt::DashLine);
    oStack.undo();
    QCOMPARE(oTemplate.poGetLineConst(0, 0)->dLength, oBefore.dLength);
    QCOMPARE(QPointF(oTemplate.poGetLineConst(0, 0)->dX, oTemplate.poGetLineConst(0, 0)->dY), QPointF(5, 6));
    oStack.undo();
    QCOMPARE(sTemplateDifference(oTemplate, oStart), QString());
    // A vertical line of length 0 has two equal end points: recreated by a
    // delete's undo or on another page, it is horizontal.
    oTemplate.poGetLine(1, 1)->dLength = 0;
    // Setting the length leaves the stored orientation at 2, vertical. It is lost later, when the
    // line is created anew from its two end points.
    QCOMPARE(oTemplate.poGetLineConst(1, 1)->lOrientation, 2);
    oStack.clear();
    oStack.push(new QVX_ReportCmdDeleteLine(&oTemplate, 1, 1));
    oStack.undo();
    QCOMPARE(oTemplate.poGetLineConst(1, 1)->lOrientation, 1);
    QCOMPARE(oTemplate.poGetLineConst(1, 1)->dLength, 0.0);
    // The undone delete above left the line horizontal, so it is made vertical again; otherwise
    // the move to another page would prove nothing.
    oTemplate.poGetLine(1, 1)->lOrientation = 2;
    oStack.push(new QVX_ReportCmdMoveLineToPage(&oTemplate, 1, 1, 2));
    // Page 2 already had two lines, so the one moved there is found at index 2.
    QCOMPARE(oTemplate.poGetLineConst(2, 2)->lOrientation, 1);
    QCOMPARE(oTemplate.poGetLineConst(2, 2)->oPen.style(), Qt::DotLine);
}

// Two moves of one element are two undo steps.
void QVX_ReportCommandsTest::movesDoNotMerge()
{
    QVX_ReportTemplateData oTemplate = oThreePages();
    QUndoStack oStack;
    oStack.push(new QVX_ReportCmdMoveImage(&oTemplate, 0, 0, QPointF(30, 2), QPointF(5, 5)));
    oStack.push(new QVX_ReportCmdMoveImage(&oTemplate, 0, 0, QPointF(5, 5), QPointF(9, 9)));
    QCOMPARE(oStack.count(), 2);
    oStack.undo();
    // The undo takes back the second move alone. Had the two been merged, the image would be back
    // at (30, 2).
    QCOMPARE(QPointF(oTemplate.poGetImageConst(0, 0)->dX, oTemplate.poGetImageConst(0, 0)->dY), QPointF(5, 5));
}

// A command whose area or element is gone (a stack kept across a replaced
// template) changes nothing and sends nothing.
void QVX_ReportCommandsTest::commandsOfAMissingElementDoNothing()
{
#ifndef QT_NO_DEBUG
    // QSKIP leaves the function, so the cases below run only in builds that define QT_NO_DEBUG.
    QSKIP("debug builds assert on a command whose element is missing");
#endif
    // The template has pages 0 to 2 with three texts each, so most rows name an index or page
    // beyond that. Two rows name areas that exist but are not accepted: a display in the header,
    // and the footer as the target of a move to a page.
    const struct
    {
        const char* pcName;
        MakeCommand fnMake;
    } aoRows[] = {
        {"move of text 9", [](auto* po) { return new QVX_ReportCmdMoveText(po, 0, 9, QPointF(), QPointF(1, 1)); }},
        {"delete on page 7", [](auto* po) { return new QVX_ReportCmdDeleteImage(po, 7, 0); }},
        {"display in the header",
         [](auto* po) {
             return new QVX_ReportCmdAddDisplay(po, kH, QPointF(), QSizeF(), 0, "d", QVX_ReportDisplayOptions());
         }},
        {"text on page 5", [](auto* po) { return new QVX_ReportCmdAddText(po, 5, QPointF(), QSizeF(), 0, "t", 0); }},
        {"line to page 9", [](auto* po) { return new QVX_ReportCmdMoveLineToPage(po, 0, 0, 9); }},
        {"line to the footer", [](auto* po) { return new QVX_ReportCmdMoveLineToPage(po, 0, 0, kF); }},
        {"resize of a header display",
         [](auto* po) {
             return new QVX_ReportCmdResizeDisplay(po, kH, 0, QPointF(), QPointF(), QSizeF(), QSizeF(1, 1));
         }},
        {"edit of line -1",
         [](auto* po) {
             return new QVX_ReportCmdEditLine(po, 0, -1, QPointF(), QPointF(), QSizeF(), QSizeF(), 1, 1, QPen(), QPen(),
                                              1, 2);
         }},
        {"remove page 4", [](auto* po) { return new QVX_ReportCmdRemovePage(po, 4); }},
        {"add page at 7", [](auto* po) { return new QVX_ReportCmdAddPage(po, 7); }},
    };
    const QVX_ReportTemplateData oStart = oThreePages();
    for (const auto& ro : aoRows) {
        QVX_ReportTemplateData oTemplate = oStart;
        SignalLog oLog;
        std::unique_ptr<QVX_ReportCmdBaseBase> po(ro.fnMake(&oTemplate));
        oLog.vWatch(po.get());
        // Called directly and not through a stack. The undo follows a redo that did nothing and so
        // must not take back a change that was never made.
        po->redo();
        po->undo();
        QCOMPARE(sTemplateDifference(oTemplate, oStart) + ro.pcName, QString(ro.pcName));
        QCOMPARE(oLog.lsTake().join(", ") + ro.pcName, QString(ro.pcName));
    }
    // Undo after the template was replaced by a smaller one.
    QVX_ReportTemplateData oTemplate = oStart;
    QUndoStack oStack;
    oStack.push(new QVX_ReportCmdMoveDisplayToPage(&oTemplate, 0, 0, 2));
    oStack.push(new QVX_ReportCmdDeleteText(&oTemplate, 2, 0));
    QVX_ReportTemplateData oSmall;
    oSmall.vInsertPage(0);
    // The assignment keeps the template's address, so the commands' pointer stays valid while page
    // 2, which both of them name, is gone.
    oTemplate = oSmall;
    oStack.undo();
    oStack.undo();
    QCOMPARE(sTemplateDifference(oTemplate, oSmall), QString());
}

// The rows fix a rule that is not the same on both sides of 0. Positive values go to the nearest
// step, with halves up: 7.5 / 5 = 1.5 gives 2 steps, 10. Negative values drop the fraction: -3 / 5
// = -0.6 gives 0, although -5 is nearer. A spacing of 0 leaves the value as it is.
void QVX_ReportCommandsTest::snapToGrid_data()
{
    QTest::addColumn<double>("dValue");
    QTest::addColumn<double>("dSpacing");
    QTest::addColumn<double>("dSnapped");
    QTest::newRow("7.4 down") << 7.4 << 5.0 << 5.0;
    QTest::newRow("7.5 half up") << 7.5 << 5.0 << 10.0;
    QTest::newRow("12.6 up") << 12.6 << 5.0 << 15.0;
    QTest::newRow("-3 toward 0") << -3.0 << 5.0 << 0.0;
    QTest::newRow("-7.5 toward 0") << -7.5 << 5.0 << -5.0;
    QTest::newRow("-11 whole step") << -11.0 << 5.0 << -10.0;
    QTest::newRow("on a line") << 10.0 << 5.0 << 10.0;
    QTest::newRow("fine grid") << 3.26 << 0.1 << 3.3;
    QTest::newRow("no spacing") << 3.26 << 0.0 << 3.26;
}

void QVX_ReportCommandsTest::snapToGrid()
{
    QFETCH(double, dValue);
    QFETCH(double, dSpacing);
    QFETCH(double, dSnapped);
    // QCOMPARE allows doubles a small relative error, which the fine grid needs: 33 steps of 0.1
    // are not exactly 3.3 in binary. An expected 0 leaves no such room and has to be met exactly.
    QCOMPARE(dSnapToGrid(dValue, dSpacing), dSnapped);
    // Using 2 * dValue for y shows that each coordinate is snapped by itself: 7.4 becomes 5, while
    // 14.8 becomes 15.
    QCOMPARE(oSnapToGrid(QPointF(dValue, 2 * dValue), dSpacing), QPointF(dSnapped, dSnapToGrid(2 * dValue, dSpacing)));
    // Relative to an origin: the same steps from there.
    QCOMPARE(dSnapToGrid(dValue + 20.5, dSpacing, 20.5), dSnapped + 20.5);
}

// Supplies main() with an application object, which installing a translator needs. The moc include
// has to stay below the class, because Q_OBJECT is used in a source file and the generated code
// needs the full class definition.
QTEST_MAIN(QVX_ReportCommandsTest)
#include "qvxreportcommands_test.moc"
