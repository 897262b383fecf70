// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_INFODISPLAY_H
#define QVX_INFODISPLAY_H

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// A small passive picture: black background (border included), a drawing area
// lBorder pixels inside the widget edge and an optional grid in it, then whatever
// a subclass draws in vDrawContent. It takes no input and emits nothing. GUI
// thread only.
class QVX_InfoDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_InfoDisplay(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

public Q_SLOTS:
    void slShowGrid(bool bState);
    void slShowHLines(bool bState);
    void slShowVLines(bool bState);
    // Margin in pixels on all four sides; the drawing area follows at once.
    void slSetBorder(int lBorder);
    // Grid divisions in each direction; 0 leaves one line per enabled direction.
    void slSetTicks(int lTicks);

protected:
    void paintEvent(QPaintEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;
    // Drawn over the grid with the widget's painter; empty here.
    virtual void vDrawContent(QPainter *poPainter);

    // Left, top, right and bottom of the drawing area from the widget size.
    void vUpdateDrawArea();
    void vDrawGrid(QPainter *poPainter) const;

    int lBorder;
    int lTicks;
    bool bShowHLines;
    bool bShowVLines;
    bool bShowGrid;
    QColor oGridColor;
    QColor oBackgroundColor;
    // Right and bottom inclusive; the null rectangle until the first resize.
    QRect oDrawArea;
};

#endif
