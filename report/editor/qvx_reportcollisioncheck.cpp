// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_reportcollisioncheck.h"

#include "report/editor/qvx_reportbaseitem.h"
#include "report/generator/qvx_reportgenerator.h"
#include "report/qvx_reportimagefile.h"
#include "report/editor/qvx_reportpagebuilder.h"
#include "report/template/qvx_reporttemplatedata.h"

#include <QGraphicsItem>

#include <vector>

namespace {

constexpr int32_t kText = QGraphicsItem::UserType + 1;
constexpr int32_t kDisplay = QGraphicsItem::UserType + 2;
constexpr int32_t kImage = QGraphicsItem::UserType + 3;
constexpr int32_t kLine = QGraphicsItem::UserType + 4;

QList<QVX_ReportElementRect> oElementRects(const QVX_ReportTemplateData& o, int32_t a, const QVX_ReportPageView* poView)
{
    QList<QVX_ReportElementRect> lo;
    const auto vAdd = [&lo, a](int32_t lKind, int32_t i, const QRectF& oRect) {
        lo.append({{lKind, a, i}, oRect});
    };
    for (int32_t i = 0; i < static_cast<int32_t>(o.dwGetNumTexts(a)); ++i) {
        const QVX_ReportTextData* p = o.poGetTextConst(a, i);
        // A text of 0 x 0 covers what the report lays it out to.
        vAdd(kText, i, QRectF(QPointF(p->dX, p->dY), QVX_ReportPageBuilder::oTextSize(o, a, i, poView)));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(o.dwGetNumDisplays(a)); ++i) {
        const QVX_ReportDisplayData* p = o.poGetDisplayConst(a, i);
        vAdd(kDisplay, i, QRectF(p->dX, p->dY, p->dWidth, p->dHeight));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(o.dwGetNumImages(a)); ++i) {
        const QVX_ReportImageData* p = o.poGetImageConst(a, i);
        QSizeF oSize(p->dWidth, p->dHeight);
        // An image of 0 x 0 covers its pixels at 600 dots per inch, as the
        // page shows it and the report prints it.
        if (oSize.isNull()) {
            const QSize oPixels = QVX_ReportImageFile::oSize(p->sFilePath);
            if (oPixels.isValid())
                oSize = QSizeF(oPixels) * (25.4 / QVX_ReportGenerator::kPrinterDpi);
        }
        vAdd(kImage, i, QRectF(QPointF(p->dX, p->dY), oSize));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(o.dwGetNumLines(a)); ++i) {
        const QLineF l = o.getLineEndPoints(a, i);
        const int lPen = o.poGetLineConst(a, i)->oPen.width();
        // The pen's width counts in the units of the positions.
        if (l.x1() != l.x2())
            vAdd(kLine, i, QRectF(l.x1(), l.y1(), l.length(), lPen));
        else
            vAdd(kLine, i, QRectF(l.x1(), l.y1(), lPen, l.length()));
    }
    return lo;
}

}  // namespace

QList<QVX_ReportCollisionPair> oFindCollisions(const QVX_ReportTemplateData& oTemplate, int32_t lArea,
                                               QList<QVX_ReportElementKey>& roViolations,
                                               const QVX_ReportPageView* poView)
{
    const QList<QVX_ReportElementRect> lo = oElementRects(oTemplate, lArea, poView);
    QList<QVX_ReportCollisionPair> loPairs;
    // Each overlapping element is named by one pair, the first that has it:
    // an area of many elements over each other would otherwise list every
    // pair of them (quadratic in memory, and in the marking that follows).
    std::vector<bool> vbNamed(static_cast<size_t>(lo.size()), false);
    for (int j = 0; j < lo.size(); ++j)
        for (int k = j + 1; k < lo.size(); ++k)
            if ((!vbNamed[size_t(j)] || !vbNamed[size_t(k)]) && lo[j].oRect.intersects(lo[k].oRect)) {
                loPairs.append({lo[j].oKey, lo[k].oKey});
                vbNamed[size_t(j)] = vbNamed[size_t(k)] = true;
            }
    const QRectF B(QPointF(0, 0), oTemplate.getAreaSize(lArea));
    for (const QVX_ReportElementRect& ro : lo) {
        if (ro.oRect.width() == 0 && ro.oRect.height() == 0)
            continue;
        if (!B.contains(ro.oRect))
            roViolations.append(ro.oKey);
    }
    return loPairs;
}

QVX_ReportBaseItem* poFindItem(const QList<QGraphicsItem*>& lpoItems, const QVX_ReportElementKey& oKey)
{
    for (QGraphicsItem* po : lpoItems)
        if (po->type() == oKey.lKind && po->data(0).toBool() && po->data(1).toInt() == oKey.lArea &&
            po->data(2).toInt() == oKey.lIndex)
            return static_cast<QVX_ReportBaseItem*>(po);
    return nullptr;
}
