// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_BARCHARTDISPLAY_H
#define QVX_BARCHARTDISPLAY_H

#include <QList>
#include <QWidget>

class QVX_Channel;
class QVX_DevAIChannel;
class QVX_Settings;

// The channel input preview of the "Channel Input Preview" dock: one bar per analog
// input channel with its current level. Until the preview run is built the page
// draws no bars; it only keeps the channels it was given.
class QVX_BarChartDisplay : public QWidget
{
    Q_OBJECT

public:
    QVX_BarChartDisplay(QVX_Settings *poSettings, QWidget *poParent = nullptr);

    // The channels handed over by slAddChannel, in arrival order (not owned).
    const QList<QVX_Channel *> &loGetChannels() const { return m_loChannels; }

public Q_SLOTS:
    void slStart(bool bStart);
    void slAddChannel(QVX_Channel *poChannel);
    void slUpdateChannelInfo(QVX_DevAIChannel *poChannel);

private:
    QList<QVX_Channel *> m_loChannels;
};

#endif
