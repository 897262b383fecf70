// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/analog/qvx_analogdisplaychannels.h"

class QFrame;

// Channel-label strip of the X-Y display: the analog labels, with the X
// channel's label first and a vertical separator after it; the Y labels
// stand right of it on every row. Moving a label onto the first one makes
// its channel the X channel. GUI thread only.
class QVX_XYDisplayChannels : public QVX_AnalogDisplayChannels
{
    Q_OBJECT

public:
    QVX_XYDisplayChannels(QVX_DataRequestSettings* poRequest, QVX_BaseDisplay* poDisplay, int lDisplayId);

    // True when some labels had to be left out (the strip stays within
    // three rows, 75 pixels).
    bool layoutChannelLabels(int lFirstLabelIndex) override;
    QFrame* poGetSeparator() const { return m_poSeparator; }

Q_SIGNALS:
    void sigUpdateData();

public Q_SLOTS:
    // Makes lChId the X channel when lMoveToChId is on the first label;
    // anything else changes nothing. bInsertAfter is not used.
    void slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter) override;

private:
    QVX_DataRequestSettings* m_poXYRequest;
    QFrame* m_poSeparator;
};
