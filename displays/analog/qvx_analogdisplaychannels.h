// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/qvx_basedisplaychannels.h"

class QAction;
class QVX_BaseDisplay;
class QVX_DataRequestSettings;

// The channel panel of the analog display, above the plot: one label per
// channel in display order, in one row with full names or in up to three
// rows of equal cells (a channel scroll bar reaches the rest). Removing
// channels clears every label and adds the kept channels again, so label i
// always shows channel i of the display order. Labels are reordered by
// dragging, together with the display's data request. GUI thread only.
class QVX_AnalogDisplayChannels : public QVX_BaseDisplayChannels
{
    Q_OBJECT

public:
    // poRequest and poDisplay are not owned; lLabelKind 0 is the analog
    // label (it also picks the chooser's channel kinds).
    QVX_AnalogDisplayChannels(QVX_DataRequestSettings *poRequest, QVX_BaseDisplay *poDisplay, int lDisplayId,
                              int lLabelKind, Qt::WindowFlags oFlags = Qt::WindowFlags());

    void addChannelLabel(QVX_Channel *poChannel) override;
    void channelNameChanged(QVX_Channel *poChannel) override;
    void channelColorChanged(QVX_Channel *poChannel) override;
    void removeChannels(std::vector<QVX_Channel *> *pvpoChannels) override;
    QVX_Channel *getSelectedChannel() override;
    // Selects the channel's label (a file channel selects the label of the
    // channel it belongs to) when some label is not selected yet.
    void selectChannel(QVX_Channel *poChannel) override;
    void clearChannelLabels() override;
    // Lays the labels out from label lFirstLabelIndex on; true when some
    // had to be left out for lack of room.
    virtual bool layoutChannelLabels(int lFirstLabelIndex);

    int lGetLabelsPerRow() const { return m_lLabelsPerRow; }
    // The chooser's kinds of channels for this panel's labels and the
    // program's acquisition mode.
    int lChooserFilter();

Q_SIGNALS:
    void sigSetupScrollBar(bool bShow, int lMax);
    void sigChSelected(bool bSelected);
    void sigUpdateScreen();

public Q_SLOTS:
    void slLayoutChNameLabels();
    void slScrollBarValueChanged(int lValue);
    void slRemoveAllChannels() override;
    void slKeepSelectedChannels() override;
    void slRemoveSelectedChannels() override;
    void slRemoveChannel(int lChId) override;
    void slLabelClicked(int lChId) override;
    void slAddChannels() override;
    void slLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState);
    virtual void slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter);

protected:
    void contextMenuEvent(QContextMenuEvent *poEvent) override;
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

private:
    enum class Removal { All, Unmarked, Marked, One, Listed };
    void vRemove(Removal eHow, int lChId, const std::vector<QVX_Channel *> *pvpoListed);
    int lIndexOfChannel(int lChId) const;

    int m_lLabelsPerRow = 1;
    QVX_DataRequestSettings *m_poRequest;
    QAction *m_poActRemoveAll;
    QAction *m_poActAddChannels;
    int m_lLabelKind;
};
