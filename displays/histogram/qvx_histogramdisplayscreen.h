// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "displays/screen/qvx_basedisplayscreen.h"

class ChannelUnitScaling;
class QVX_Action;

// Plot widget of the histogram display: count channels over their bin
// values, drawn as the framework's curves or, in tab mode, as bars that
// reach half way to their neighbours; cursors with a value and quantity
// read-out, cursor values in the first channel's units, a colour dialog
// limited to the colours this display uses and the visible-area dialogs
// on an axis click. Only QVX_HistogramDisplayScreen::setTabMode changes
// the tab mode (the controller calls it). GUI thread only.
class QVX_HistogramDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // poRequest is not owned and may be null.
    QVX_HistogramDisplayScreen(int lGridHeight, int lGridWidth, QVX_DataRequestSettings* poRequest,
                               QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_HistogramDisplayScreen() override;

    // Stores the mode, checks the menu entry and draws the data again.
    void setTabMode(bool bOn);
    bool bGetTabMode() const { return m_bTabMode; }
    bool bGetDimBackgroundChannels() const { return m_bDimBackgroundChannels; }
    void vSetDimBackgroundChannels(bool bOn) { m_bDimBackgroundChannels = bOn; }
    QAction* poGetTabModeAction() const;

    void updateContextMenu() override;
    void setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible) override;
    int yScaleIndexAt(int lX) const override;

    // The pixel row of the value 0 on the visible area, or the plot height
    // when 0 is not inside it: where bars and needles start.
    int lZeroRow() const;

public Q_SLOTS:
    void slAxisClicked(DIRECTION eDir, int lScaleIdx = 0, QPoint oMouseGlobalPos = QPoint()) override;

protected Q_SLOTS:
    void slCtxMenuSetupDisplayColors() override;

protected:
    // Adds the identity scaling when no channel gives an X scaling.
    void ensureDefaultUnitScaling() override;
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    bool hasSampleDrawModes() override { return true; }
    void drawChannelData(QPainter* poPainter, bool bScreenGroup) override;
    void drawCursors(QPainter* poPainter) override;
    void updateCursorValues(DISPLAY_CURSOR eCursor) override;
    void defaultCursorUnitValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX, QVX_UnitValue& oY) override;

    // One bar per point of a sample-mode record, each reaching half way to
    // its neighbours; outlined black where a half bar is 2 pixels wide or
    // more, else in the fill colour. Points below the zero row draw nothing.
    void drawBars(const QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup, const QColor& oColor,
                  int lZero);
    // A line from each point's maximum down to the zero row (min/max records).
    void drawNeedles(const QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup, const QColor& oColor,
                     int lZero);

private:
    // The request's first channel's scaling, else the identity default.
    const ChannelUnitScaling* poScaling() const;

    bool m_bTabMode = false;
    ChannelUnitScaling* m_poDefaultScaling = nullptr;
    QVX_Action* m_poActTabMode = nullptr;
};
