// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSizeF>

#include <cstdint>

class QGraphicsItem;
class QGraphicsScene;
class QVX_BaseDisplay;
class QVX_Project;
class QVX_ReportTemplateData;
class QWidget;

// What the report editor's view adds to the template when a page is built.
struct QVX_ReportPageView
{
    double dZoomFactor = 2.0;  // scene units per mm
    bool bGridShow = false;
    double dGridSize = 5.0;    // mm
    int32_t lGridStyle = 1;    // a Qt::PenStyle, 1 to 5
    QColor oGridColor = QColor(Qt::lightGray);
    QList<QVX_BaseDisplay*> lpoDisplays;  // the open displays, not owned
    const QVX_Project* poProject = nullptr;
};

// Builds the items of one page of the report editor from the template: the
// paper, then header, footer and page body, each as a white rectangle, its
// grid and its texts, displays (page body), images and lines in element
// order. Every element item carries a finished picture at the view's zoom
// (texts and images rendered at 600 pixels per inch, displays through their
// print rendering) and the item data and limit rectangle its editing needs.
// Nothing is kept between calls. GUI thread only: a display's screen is
// set for its picture and restored before the call returns.
class QVX_ReportPageBuilder
{
public:
    // Sets the scene rectangle to the paper at the view's zoom and returns
    // the new items in drawing order; the caller adds them to the scene,
    // which then owns them.
    static QList<QGraphicsItem*> oBuildPageItems(const QVX_ReportTemplateData& oTemplate, int32_t lPage,
                                                 const QVX_ReportPageView& oView, QGraphicsScene* poScene);

    // A text's HTML with its variables expanded as a page of the editor
    // shows it (page lPage, no message boxes).
    static QString sExpandedText(const QString& sHtml, const QVX_ReportTemplateData& oTemplate, int32_t lPage,
                                 const QVX_ReportPageView& oView);
    // The size in mm text lIndex of area lArea covers: its element's size,
    // or for one of 0 x 0 the size the report lays it out to, its variables
    // expanded with poView (for the header and the footer as on the first
    // page), or as written without.
    static QSizeF oTextSize(const QVX_ReportTemplateData& oTemplate, int32_t lArea, int32_t lIndex,
                            const QVX_ReportPageView* poView);

    // The size in mm that text lIndex of area lArea needs when it does not
    // fit its element and the user agrees to adjust it ("Text area too
    // small", parented to poParent); else (-1, -1).
    static QSizeF oCheckTextFit(const QVX_ReportTemplateData& oTemplate, int32_t lArea, int32_t lIndex,
                                const QVX_ReportPageView& oView, QWidget* poParent);
};
