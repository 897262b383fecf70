// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "qvx_basedisplayscreen.h"

// Screen of the digital display: background, grid, palettes and draw mode. It
// draws no channel yet, so its scale lists and draw list stay empty.
class QVX_DigitalDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // poRequest is not owned and may be null.
    QVX_DigitalDisplayScreen(QVX_DataRequestSettings* poRequest, QWidget* poParent)
        : QVX_BaseDisplayScreen(1000, 4000, poRequest, poParent)
    {
    }

    void completeScaleLists() override {}
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override { vpoChannels.clear(); }
    bool hasSampleDrawModes() override { return true; }
};
