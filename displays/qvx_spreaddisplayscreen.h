// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "qvx_basedisplayscreen.h"

// Screen of the spread display: background, grid, palettes and draw mode. It
// draws no channel yet, so its scale lists and draw list stay empty.
class QVX_SpreadDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // poRequest is not owned and may be null.
    QVX_SpreadDisplayScreen(QVX_DataRequestSettings* poRequest, QWidget* poParent)
        : QVX_BaseDisplayScreen(2000, 4000, poRequest, poParent)
    {
    }

    void completeScaleLists() override {}
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override { vpoChannels.clear(); }
    bool hasSampleDrawModes() override { return true; }

    // The bands drawn: display order positions lFirst up to (not including)
    // lEnd.
    void setVisibleBandRange(int lFirst, int lEnd)
    {
        m_lFirstBand = lFirst;
        m_lEndBand = lEnd;
    }
    int lGetFirstBand() const { return m_lFirstBand; }
    int lGetEndBand() const { return m_lEndBand; }

private:
    int m_lFirstBand = 0;
    int m_lEndBand = 0;
};
