// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <vector>

#include "qvx_displayenums.h"

class QVX_Channel;
class QVX_DataRequestSettings;

// The channel panel of the analog display, above the plot. This form keeps
// the panel's channel list, its selection and the cursor locks, and sends
// the panel's signals; it draws no labels yet. GUI thread only.
class QVX_AnalogDisplayChannels : public QWidget
{
    Q_OBJECT

public:
    // poRequest and poDisplay are not owned; lLabelKind 0 is the analog label.
    QVX_AnalogDisplayChannels(QVX_DataRequestSettings *poRequest, QWidget *poDisplay, int lDisplayId,
                              int lLabelKind);

    void addChannelLabel(QVX_Channel *poChannel);
    void removeChannelLabel(QVX_Channel *poChannel);
    // Selects the label of the channel (a file channel selects the label of
    // the channel it belongs to) and announces it; null clears the selection.
    void selectChannel(QVX_Channel *poChannel);
    QVX_Channel *getSelectedChannel() const { return m_poSelected; }
    // Names of the channels whose labels are in use, in label order.
    QStringList getChannelNames() const;
    QVX_Channel *getLockedChannel(DISPLAY_CURSOR eCursor) const;
    // Locks (bLock) or unlocks the cursor to the label's channel with this
    // id; nothing when no label shows it.
    void setChannelCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bLock);
    void channelNameChanged(QVX_Channel *poChannel);
    void channelColorChanged(QVX_Channel *poChannel);
    void updateLabels();
    int lGetLabelCount() const { return m_vpoChannels.size(); }

Q_SIGNALS:
    void sigSetChToFront(int lChId);
    void sigSetupScrollBar(bool bShow, int lMax);
    void sigRemoveChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void sigAddChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void sigAddChannel(int lChId);
    void sigLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void sigUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void sigChannelSelected(QVX_Channel *poChannel);
    void sigUpdateScreen();
    void sigNotifySettingsChanged();

public Q_SLOTS:
    void slSetBackgroundColor(QColor oColor);
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor);
    void slScrollBarValueChanged(int lValue);

private:
    int lIndexOf(const QVX_Channel *poChannel) const;

    QVX_DataRequestSettings *m_poRequest;
    int m_lDisplayId;
    int m_lLabelKind;
    int m_lFirstVisible = 0;
    QVector<QVX_Channel *> m_vpoChannels;
    QVX_Channel *m_poSelected = nullptr;
    QVX_Channel *m_apoLocked[2] = {nullptr, nullptr};
    QColor m_oBackground;
    QColor m_aoCursorColor[2];
};
