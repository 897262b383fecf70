// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

#include <vector>

#include "displays/qvx_basedisplaychannels.h"

class QAction;
class QSplitter;
class QVX_DataRequestSettings;

// The label column of a digital display: one label per shown line or bus,
// stacked in a vertical splitter so that every label is as tall as the row
// the screen draws beside it. When not every label fits, a window of labels
// is shown and a scroll bar (the frame's) moves it. The panel sends the row
// borders (split lines) to the controller; every structural change hides the
// data at once and shows it again 250 ms later with fresh borders, so rows
// are never drawn against stale borders.
//
// Labels are never deleted: a removed label is released and hidden where it
// stands (a gap), and lLabelsInUse counts the splitter positions handed out
// since all labels were last released. vpoLabels mirrors the splitter order.
// GUI thread only.
class QVX_DigitalDisplayChannels : public QVX_BaseDisplayChannels
{
    Q_OBJECT

public:
    // poRequest is the display's (not owned, may be null).
    QVX_DigitalDisplayChannels(QVX_DataRequestSettings *poRequest, QWidget *poDisplay, int lDisplayId,
                               Qt::WindowFlags oFlags = Qt::WindowFlags());

    void addChannelLabel(QVX_Channel *poChannel) override;
    void insertChannelLabel(QVX_Channel *poChannel, QVX_Channel *poReference, bool bAfter);
    void channelNameChanged(QVX_Channel *poChannel) override;
    void channelColorChanged(QVX_Channel *poChannel) override;
    void removeChannels(std::vector<QVX_Channel *> *pvpoChannels) override;
    QStringList getChannelNames() override;
    QVX_Channel *getSelectedChannel() override;
    void selectChannel(QVX_Channel *poChannel) override;
    QVX_Channel *getCursorChannel(DISPLAY_CURSOR eCursor) { return getLockedChannel(eCursor); }
    void clearChannelLabels() override { releaseAllLabels(); }
    void releaseAllLabels();

    void layoutLabels();
    void equalizeLabelHeights();
    void setLabelFontSize(int lPoints);
    int findLabelIndex(int lChId) const;
    std::vector<QVX_Channel *> getShownChannels() const;

    int lGetFirstVisible() const { return m_lFirstVisible; }
    int lGetRowsPerPage() const { return m_lRowsPerPage; }
    int lGetLabelCount() const { return lLabelsInUse; }
    const std::vector<int> &vlGetSplitLines() const { return m_vlSplitLines; }
    const std::vector<QVX_ChannelLabel *> &vpoGetLabels() const { return vpoLabels; }
    QSplitter *poGetSplitter() const { return m_poSplitter; }

Q_SIGNALS:
    void sigSetSplitLines(std::vector<int> *pvlSplitLines, int lSelectedChLabelIdx);
    void sigSetScrollBarY(bool bEnabled, int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void sigChStartIdxChanged(int lStartIdx);
    void sigChSelected(bool bState);
    void sigChSelected(int lChId);
    void sigInsertChannel(int lChId, int lRefChId, bool bInsertAfter);
    void sigScrollBarYChanged(int lStartIdx);
    void sigShowData(bool bShow);

public Q_SLOTS:
    void slScrollBarValueChanged(int lValue);
    void slRemoveAllChannels() override;
    void slRemoveChannel(int lChId) override;
    void slKeepSelectedChannels() override;
    void slRemoveSelectedChannels() override;
    void slLabelClicked(int lChId) override;
    void slAddChannels() override;
    void slLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState);
    void slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter);
    void slUpdateSplitterPos() { updateSplitLines(true); }
    void slTimerUpdate() { hideData(false); }

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;
    void contextMenuEvent(QContextMenuEvent *poEvent) override;

private:
    QVX_ChannelLabel *poNewLabel(QVX_Channel *poChannel);
    void styleSplitterHandles();
    void updateSplitLines(bool bSend);
    void hideData(bool bHide);
    void resendCursorLocks();
    // Keeps (bKeep) or removes the marked labels, or with pvpoList removes
    // the listed channels.
    void vKeepOrRemove(bool bKeepMarked, const std::vector<QVX_Channel *> *pvpoList);
    bool bFittingMode() const;
    int lSplitterIndex(const QVX_ChannelLabel *po) const;
    void vSyncLabelList();

    QVX_DataRequestSettings *m_poRequest = nullptr;
    QSplitter *m_poSplitter = nullptr;
    QTimer m_oTimer;
    QAction *m_poActAdd = nullptr;
    std::vector<int> m_vlSplitLines;
    bool m_bFirstResize = true;
    bool m_bFitting = false;
    int m_lSelectedChId = -1;
    int m_lFirstVisible = 0;
    int m_lRowsPerPage = 0;
    int m_lFontSize = 0;
};
