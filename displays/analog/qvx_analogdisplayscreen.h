// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>

#include "displays/screen/qvx_basedisplayscreen.h"

class QMenu;
class QVX_DevAIChannel;
class QVX_Settings;

// The plot of the analog display: the analog channels of the request (file
// data, or the cards' channels in FIFO mode), the two step draw modes, the
// trigger levels of the channels that take part in the trigger as labelled
// dashed lines that the mouse can drag, free cursors converted to values,
// and a reduced context menu during a FIFO run. GUI thread only.
class QVX_AnalogDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    QVX_AnalogDisplayScreen(int lRefHeight, int lRefWidth, QVX_DataRequestSettings* poRequest,
                            QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_AnalogDisplayScreen() override;

    // The application settings (FIFO flag, the cards' trigger settings); not owned, may be null.
    void vSetSettings(QVX_Settings* poSettings) { m_poSettings = poSettings; }
    // Sets the card channel's level 0 or 1 from the pixel row of oPoint
    // (widget coordinates) through the channel's clamped setters, keeps
    // level 0 above level 1 by one converter step, and announces the change
    // (also for a channel that is no card channel).
    void moveTrigLevel(QPoint oPoint, int lLevel, QVX_Channel* poChannel) override;
    QMenu* poGetFifoMenu() const { return m_poFifoMenu; }
    // Read access for the setup record (the common numbers are the base's).
    bool bGetDimBackgroundChannels() const { return m_bDimBackgroundChannels; }
    void vSetDimBackgroundChannels(bool bOn) { m_bDimBackgroundChannels = bOn; }
    uint32_t dwGetStreamSpan() const { return m_dwStreamSpan; }
    uint32_t dwGetStreamUpdateInterval() const { return m_dwStreamUpdateInterval; }
    void vSetStreamSpan(uint32_t dwSpan) { m_dwStreamSpan = dwSpan; }

protected:
    void drawTrigLevels(QPainter* poPainter) override;
    void drawTrigLevelHandle(QPainter* poPainter) override;
    void ensureDefaultUnitScaling() override;
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    bool hasSampleDrawModes() override;
    void showContextMenu(const QPoint& oGlobalPos) override;
    void updateCursorValues(DISPLAY_CURSOR eCursor) override;

private:
    int drawTrigLevelAt(int lLevel, QPainter* poPainter, double dValue);
    int drawTrigLevelMarker(int lLevel, int lRow, QPainter* poPainter);

    QVX_Settings* m_poSettings = nullptr;
    QMenu* m_poFifoMenu = nullptr;
};
