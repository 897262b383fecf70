// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "displays/qvx_displayenums.h"

class QVX_Channel;
class QVX_ChannelLabel;
class QVX_Settings;

// The panel of channel labels beside a display's plot, one label per shown
// channel in display order. Each display family derives its own panel and
// lays the labels out; labels are kept for reuse: the first lLabelsInUse
// of vpoLabels show a channel, later ones are hidden. GUI thread only.
class QVX_BaseDisplayChannels : public QWidget
{
    Q_OBJECT

public:
    QVX_BaseDisplayChannels(QWidget *poDisplay, int lDisplayId, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Shows a label for the channel, reusing one not in use when there is one.
    virtual void addChannelLabel(QVX_Channel *poChannel) = 0;
    virtual void channelNameChanged(QVX_Channel *poChannel) = 0;
    virtual void channelColorChanged(QVX_Channel *poChannel) = 0;
    // Removes the labels of those channels (the list stays the caller's).
    virtual void removeChannels(std::vector<QVX_Channel *> *pvpoChannels) = 0;
    // Names of the channels of all labels in use, in label order.
    virtual QStringList getChannelNames();
    virtual QVX_Channel *getSelectedChannel() = 0;
    virtual void selectChannel(QVX_Channel *poChannel) = 0;
    // The channel of the first label whose lock for that cursor is set.
    virtual QVX_Channel *getLockedChannel(DISPLAY_CURSOR eCursor);
    // Locks or unlocks the cursor on the first label of that channel id.
    virtual void setChannelCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bLocked);
    // Marks every label as not in use and hides it.
    virtual void clearChannelLabels() = 0;

    void updateLabels();
    int lGetLabelsInUse() const { return lLabelsInUse; }
    const std::vector<QVX_ChannelLabel *> &vpoGetLabels() const { return vpoLabels; }
    int lGetDisplayId() const { return lDisplayId; }

Q_SIGNALS:
    void sigAddChannel(int lChId);
    void sigRemoveChannel(int lChId);
    void sigRemoveChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void sigAddChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void sigChannelSelected(QVX_Channel *poChannel);
    void sigChLockedStateChanged();
    void sigNotifySettingsChanged();
    void sigCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor);
    void sigSetChToFront(int lChId);
    // A label's lock of a cursor was set or given up (the panels that lock).
    void sigLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void sigUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);

public Q_SLOTS:
    virtual void slRemoveAllChannels() = 0;
    virtual void slRemoveChannel(int lChId) = 0;
    virtual void slKeepSelectedChannels() = 0;
    virtual void slRemoveSelectedChannels() = 0;
    virtual void slLabelClicked(int lChId) = 0;
    virtual void slAddChannels() = 0;
    virtual void slSetBackgroundColor(QColor oColor);
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor);

protected:
    // Delete removes the selected channel.
    void keyPressEvent(QKeyEvent *poEvent) override;
    // The program's settings (channel list, acquisition mode); null when
    // the program has none yet.
    QVX_Settings *poGetSettings() const;
    // A new label of the given kind for the channel, a child of poParent
    // and marked with this panel's display id, its clicks and its menu's
    // removals and additions tied to the slots above, and this panel's
    // cursor colours to it. The caller adds its own connections and keeps it.
    QVX_ChannelLabel *poCreateLabel(QVX_Channel *poChannel, int lKind, QWidget *poParent);
    // Announces that label lChId set (bState) or gave up its lock of the
    // cursor, and that the locks changed; the caller has released the lock
    // of every other label first.
    void vAnnounceCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bState);

    int lDisplayId;
    int lLabelsInUse = 0;
    std::vector<QVX_ChannelLabel *> vpoLabels;
};
