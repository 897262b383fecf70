// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

#include "report/template/qvx_reportareadata.h"
#include "report/commands/qvx_reportcmdbase.h"
#include "report/template/qvx_reporttemplatedata.h"

// The undoable changes that every kind of element makes the same way,
// written once over the kind (see qvx_reportcmdbase.h). Texts, images,
// displays and lines are added, deleted, moved and moved to another page
// alike; texts, images and displays (the boxes: a position, a size and a
// border) are also resized and edited alike. The kinds' own units give
// these templates their texts and constructors: QVX_ReportCmdAddImage and
// its family are thin classes over them.
//
// A kind names its record in the template, the template's accessors of its
// lists, what a delete or a move to another page keeps of an element to
// recreate it (Copy, by default the record itself) and how that copy goes
// back in (vInsert).
template <typename RecordT, uint32_t (QVX_ReportTemplateData::*pCount)(int32_t) const,
          const RecordT* (QVX_ReportTemplateData::*pGetConst)(int32_t, int32_t) const,
          RecordT* (QVX_ReportTemplateData::*pGet)(int32_t, int32_t),
          void (QVX_ReportTemplateData::*pRemove)(int32_t, int32_t)>
struct QVX_ReportElementKind
{
    using Record = RecordT;
    using Copy = RecordT;
    // Header and footer hold elements of the kind too.
    static constexpr bool kPagesOnly = false;

    static uint32_t dwCount(const QVX_ReportTemplateData& ro, int32_t lArea) { return (ro.*pCount)(lArea); }
    static int32_t lCount(const QVX_ReportTemplateData& ro, int32_t lArea)
    {
        return static_cast<int32_t>(dwCount(ro, lArea));
    }
    static const Record* poConst(const QVX_ReportTemplateData& ro, int32_t lArea, int32_t i)
    {
        return (ro.*pGetConst)(lArea, i);
    }
    static Record* poEdit(QVX_ReportTemplateData& ro, int32_t lArea, int32_t i) { return (ro.*pGet)(lArea, i); }
    static void vRemove(QVX_ReportTemplateData& ro, int32_t lArea, int32_t i) { (ro.*pRemove)(lArea, i); }
    // Of an element that exists.
    static Copy oCopy(const QVX_ReportTemplateData& ro, int32_t lArea, int32_t i) { return *poConst(ro, lArea, i); }
};

// A box kind: a text, an image or a display, placed by a position, a size
// and a border and showing one string (psContent: the HTML, the file path,
// the display's name) and its extras. The template inserts it through
// pInsert; an edit changes border, string and extras (vSetContent).
template <typename RecordT, uint32_t (QVX_ReportTemplateData::*pCount)(int32_t) const,
          const RecordT* (QVX_ReportTemplateData::*pGetConst)(int32_t, int32_t) const,
          RecordT* (QVX_ReportTemplateData::*pGet)(int32_t, int32_t),
          void (QVX_ReportTemplateData::*pRemove)(int32_t, int32_t),
          void (QVX_ReportTemplateData::*pInsert)(int32_t, int32_t, const QPointF&, const QSizeF&, int32_t,
                                                  const QString&),
          QString RecordT::*psContent, bool bPagesOnly>
struct QVX_ReportBoxKind : QVX_ReportElementKind<RecordT, pCount, pGetConst, pGet, pRemove>
{
    using Base = QVX_ReportElementKind<RecordT, pCount, pGetConst, pGet, pRemove>;
    using typename Base::Record;
    static constexpr bool kPagesOnly = bPagesOnly;

    // What the template's insert does not set, the extras: a text's or an
    // image's rotation, a display's options.
    template <typename R>
    static int32_t oGetExtras(const R& o)
    {
        return o.lRotation;
    }
    template <typename R>
    static void vSetExtras(R& ro, int32_t lRotation)
    {
        ro.lRotation = lRotation;
    }
    static const QVX_ReportDisplayOptions& oGetExtras(const QVX_ReportDisplayData& o) { return o.oGetOptions(); }
    static void vSetExtras(QVX_ReportDisplayData& ro, const QVX_ReportDisplayOptions& o) { ro.vSetOptions(o); }

    template <typename Extras>
    static Record oRecord(const QPointF& oPos, const QSizeF& oSize, int32_t lBorder, const QString& sContent,
                          const Extras& oExtras)
    {
        Record o;
        vSetBoxGeometry(o, oPos, oSize);
        o.lBorder = lBorder;
        o.*psContent = sContent;
        vSetExtras(o, oExtras);
        return o;
    }
    static void vInsert(QVX_ReportTemplateData& ro, int32_t lArea, int32_t j, const Record& o)
    {
        (ro.*pInsert)(lArea, j, QPointF(o.dX, o.dY), QSizeF(o.dWidth, o.dHeight), o.lBorder, o.*psContent);
        vSetExtras(*Base::poEdit(ro, lArea, j), oGetExtras(o));
    }
    static void vSetContent(Record& ro, const Record& oFrom)
    {
        ro.lBorder = oFrom.lBorder;
        ro.*psContent = oFrom.*psContent;
        vSetExtras(ro, oGetExtras(oFrom));
    }
};

using QVX_ReportTextKind =
    QVX_ReportBoxKind<QVX_ReportTextData, &QVX_ReportTemplateData::dwGetNumTexts,
                      &QVX_ReportTemplateData::poGetTextConst, &QVX_ReportTemplateData::poGetText,
                      &QVX_ReportTemplateData::vRemoveText, &QVX_ReportTemplateData::vInsertText,
                      &QVX_ReportTextData::sText, false>;
using QVX_ReportImageKind =
    QVX_ReportBoxKind<QVX_ReportImageData, &QVX_ReportTemplateData::dwGetNumImages,
                      &QVX_ReportTemplateData::poGetImageConst, &QVX_ReportTemplateData::poGetImage,
                      &QVX_ReportTemplateData::vRemoveImage, &QVX_ReportTemplateData::vInsertImage,
                      &QVX_ReportImageData::sFilePath, false>;
// Header and footer hold no displays.
using QVX_ReportDisplayKind =
    QVX_ReportBoxKind<QVX_ReportDisplayData, &QVX_ReportTemplateData::dwGetNumDisplays,
                      &QVX_ReportTemplateData::poGetDisplayConst, &QVX_ReportTemplateData::poGetDisplay,
                      &QVX_ReportTemplateData::vRemoveDisplay, &QVX_ReportTemplateData::vInsertDisplay,
                      &QVX_ReportDisplayData::sDisplayName, true>;

struct QVX_ReportLineKind
    : QVX_ReportElementKind<QVX_ReportLineData, &QVX_ReportTemplateData::dwGetNumLines,
                            &QVX_ReportTemplateData::poGetLineConst, &QVX_ReportTemplateData::poGetLine,
                            &QVX_ReportTemplateData::vRemoveLine>
{
    // A line is kept as its two end points and its pen, and its length to
    // the last bit (see qvx_reportlinecommands.h).
    struct Copy
    {
        QLineF oEndPoints;
        QPen oPen;
        double dLength = 0;
    };
    static Copy oCopy(const QVX_ReportTemplateData& ro, int32_t lArea, int32_t i);
    static void vInsert(QVX_ReportTemplateData& ro, int32_t lArea, int32_t j, const Copy& o);
};

// Appends the element; undo removes the area's last element of the kind.
template <typename Kind>
class QVX_ReportCmdAddElement : public QVX_ReportCmdAddBase
{
public:
    QVX_ReportCmdAddElement(QVX_ReportTemplateData* poTemplate, int32_t lArea, const typename Kind::Copy& oCopy)
        : QVX_ReportCmdAddBase(poTemplate, lArea), m_oCopy(oCopy)
    {
    }

    void redo() override
    {
        if (!bCheck(Kind::kPagesOnly ? bPageExists(m_lArea) : bAreaExists(m_lArea)))
            return;
        Kind::vInsert(*m_poTemplate, m_lArea, Kind::lCount(*m_poTemplate, m_lArea), m_oCopy);
        vNotifyArea(m_lArea);
    }

    void undo() override
    {
        if (!bCheck(Kind::lCount(*m_poTemplate, m_lArea) > 0))
            return;
        Kind::vRemove(*m_poTemplate, m_lArea, Kind::lCount(*m_poTemplate, m_lArea) - 1);
        vNotifyArea(m_lArea);
    }

private:
    typename Kind::Copy m_oCopy;
};

// Copies the element at construction; undo puts it back at its index.
template <typename Kind>
class QVX_ReportCmdDeleteElement : public QVX_ReportCmdDeleteBase
{
public:
    QVX_ReportCmdDeleteElement(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
        : QVX_ReportCmdDeleteBase(poTemplate, lArea, lIndex)
    {
        if (Kind::poConst(*poTemplate, lArea, lIndex))
            m_oCopy = Kind::oCopy(*poTemplate, lArea, lIndex);
    }

    void redo() override
    {
        if (!bCheck(Kind::poConst(*m_poTemplate, m_lArea, m_lIndex)))
            return;
        Kind::vRemove(*m_poTemplate, m_lArea, m_lIndex);
        vNotifyArea(m_lArea);
    }

    void undo() override
    {
        const bool bArea = Kind::kPagesOnly ? bPageExists(m_lArea) : bAreaExists(m_lArea);
        if (!bCheck(bArea && m_lIndex >= 0 && m_lIndex <= Kind::lCount(*m_poTemplate, m_lArea)))
            return;
        Kind::vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oCopy);
        vNotifyArea(m_lArea);
    }

private:
    typename Kind::Copy m_oCopy;
};

// The position (a line's start point) moves; all else stays.
template <typename Kind>
class QVX_ReportCmdMoveElement : public QVX_ReportCmdMoveBase
{
public:
    using QVX_ReportCmdMoveBase::QVX_ReportCmdMoveBase;

    void redo() override { vMoveTo(m_oNewPos); }
    void undo() override { vMoveTo(m_oOldPos); }

private:
    void vMoveTo(const QPointF& oPos)
    {
        typename Kind::Record* po = Kind::poEdit(*m_poTemplate, m_lArea, m_lIndex);
        if (!bCheck(po))
            return;
        po->dX = oPos.x();
        po->dY = oPos.y();
        vNotifyArea(m_lArea);
    }
};

// Appends a copy of the element to page lDestPage and removes it from its
// area.
template <typename Kind>
class QVX_ReportCmdMoveElementToPage : public QVX_ReportCmdMoveToPageBase
{
public:
    QVX_ReportCmdMoveElementToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                   int32_t lDestPage)
        : QVX_ReportCmdMoveToPageBase(poTemplate, lArea, lIndex, lDestPage)
    {
        if (Kind::poConst(*poTemplate, lArea, lIndex))
            m_oCopy = Kind::oCopy(*poTemplate, lArea, lIndex);
    }

    void redo() override
    {
        if (!bCheck(Kind::poConst(*m_poTemplate, m_lArea, m_lIndex) && bPageExists(m_lDestPage)))
            return;
        Kind::vRemove(*m_poTemplate, m_lArea, m_lIndex);
        Kind::vInsert(*m_poTemplate, m_lDestPage, Kind::lCount(*m_poTemplate, m_lDestPage), m_oCopy);
        vNotifyAreas();
    }

    void undo() override
    {
        if (!bCheck((!Kind::kPagesOnly || bPageExists(m_lArea)) &&
                    bCanUndo(Kind::dwCount(*m_poTemplate, m_lDestPage), Kind::dwCount(*m_poTemplate, m_lArea))))
            return;
        Kind::vRemove(*m_poTemplate, m_lDestPage, Kind::lCount(*m_poTemplate, m_lDestPage) - 1);
        Kind::vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oCopy);
        vNotifyAreas();
    }

private:
    typename Kind::Copy m_oCopy;
};

// A box's position and size, the new ones or the old ones.
template <typename Kind>
class QVX_ReportCmdResizeBox : public QVX_ReportCmdResizeBase
{
public:
    using QVX_ReportCmdResizeBase::QVX_ReportCmdResizeBase;

    void redo() override { vResize(true); }
    void undo() override { vResize(false); }

protected:
    void vSetGeometry(typename Kind::Record& ro, bool bNew) const
    {
        vSetBoxGeometry(ro, bNew ? m_oNewPos : m_oOldPos, bNew ? m_oNewSize : m_oOldSize);
    }

    // The old position and size from the box itself, as it is now.
    void vTakeOldGeometry()
    {
        if (const typename Kind::Record* po = Kind::poConst(*m_poTemplate, m_lArea, m_lIndex)) {
            m_oOldPos = QPointF(po->dX, po->dY);
            m_oOldSize = QSizeF(po->dWidth, po->dHeight);
        }
    }

private:
    void vResize(bool bNew)
    {
        typename Kind::Record* po = Kind::poEdit(*m_poTemplate, m_lArea, m_lIndex);
        if (!bCheck(po))
            return;
        vSetGeometry(*po, bNew);
        vNotifyArea(m_lArea);
    }
};

// Position and size as its resize, and border, string and extras.
template <typename Kind>
class QVX_ReportCmdEditBox : public QVX_ReportCmdResizeBox<Kind>
{
public:
    using Record = typename Kind::Record;

    template <typename Extras>
    QVX_ReportCmdEditBox(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                         const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize, int32_t lOldBorder,
                         int32_t lNewBorder, const QString& sOldContent, const QString& sNewContent,
                         const Extras& oOldExtras, const Extras& oNewExtras)
        : QVX_ReportCmdResizeBox<Kind>(poTemplate, lArea, lIndex, oOldPos, oNewPos, oOldSize, oNewSize),
          m_oOld(Kind::oRecord(QPointF(), QSizeF(), lOldBorder, sOldContent, oOldExtras)),
          m_oNew(Kind::oRecord(QPointF(), QSizeF(), lNewBorder, sNewContent, oNewExtras))
    {
    }

    void redo() override { vApply(true); }
    void undo() override { vApply(false); }

private:
    void vApply(bool bNew)
    {
        Record* po = Kind::poEdit(*this->m_poTemplate, this->m_lArea, this->m_lIndex);
        if (!this->bCheck(po))
            return;
        Kind::vSetContent(*po, bNew ? m_oNew : m_oOld);
        this->vSetGeometry(*po, bNew);
        this->vNotifyArea(this->m_lArea);
    }

    // Their geometry is not used.
    Record m_oOld;
    Record m_oNew;
};
