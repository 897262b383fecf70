// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "displays/qvx_basedisplaychannels.h"

class QAction;
class QSplitter;
class QTimer;
class QVX_DataRequestSettings;
class QVX_DlgSpreadToolButtons;
class QVX_SpreadChannelScaleTable;

// The band panel left of the spread screen: one channel label per band in
// a vertical splitter, whose heights and positions are the bands. It
// writes the band positions into the display's channel-scale table, shows
// as many bands as fit (or as Ch+/Ch- chose) with a band scroll bar over
// the rest, and lets the user resize, reorder, rescale and offset bands.
// A label is never deleted while the panel lives: a removed channel's
// label goes out of use and is hidden, and later channels reuse it.
// GUI thread only.
class QVX_SpreadDisplayChannels : public QVX_BaseDisplayChannels
{
    Q_OBJECT

public:
    // poScales and poRequest are the frame's (not owned); the frame passes
    // a grid height of 2000.
    QVX_SpreadDisplayChannels(const QString& sDisplayName, QVX_SpreadChannelScaleTable* poScales, int lGridHeight,
                              QVX_DataRequestSettings* poRequest, QWidget* poParent, int lDisplayId,
                              Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_SpreadDisplayChannels() override;

    void addChannelLabel(QVX_Channel* poChannel) override;
    void channelNameChanged(QVX_Channel* poChannel) override;
    void channelColorChanged(QVX_Channel* poChannel) override;
    void removeChannels(std::vector<QVX_Channel*>* pvpoChannels) override;
    // Names of the visible bands' channels.
    QStringList getChannelNames() override;
    QVX_Channel* getSelectedChannel() override;
    void selectChannel(QVX_Channel* poChannel) override;
    QVX_Channel* getLockedChannel(DISPLAY_CURSOR eCursor) override;
    void setChannelCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bLocked) override;
    void clearChannelLabels() override;

    // Lays the shown bands out into the table and asks the controller for
    // new data (after lUpdateDelay_ms) or, without bUpdateSpreadData, for a
    // rescale of the kept points. The table follows the labels' geometry
    // on its own as well: once the labels move or change size (the
    // splitter laid them out, the panel was resized, a splitter state was
    // restored), the bands are laid out again with a rescale, coalesced
    // after the change and never during a handle drag.
    void updateChannelBands(bool bUpdateSpreadData, int lUpdateDelay_ms);
    // How many bands fit, which are shown, and the band scroll bar.
    void computeVisualRange();
    void equalizeBandHeights();
    // A new band directly before (or, bAfter, after) the reference
    // channel's band; appended when the reference has none.
    void insertChannel(QVX_Channel* poChannel, QVX_Channel* poReference, bool bAfter);
    void setLabelFontSize(int lPointSize);
    // The band starts again at 5 V per division, or near the custom-unit
    // equivalent of 5 V.
    void resetChannelUnit(QVX_Channel* poChannel);
    // After a setup record was applied: shown bands' labels take their
    // table scale.
    void applyScalesToLabels();
    QStringList getAllChannelNames();
    QStringList getShownLabelTexts();
    void restoreLabelSplitterState(const QByteArray& oState, int lWidgetCount);
    void restoreOuterSplitterState(const QByteArray& oState);
    // Writes a new value per division (and unit) into an existing entry;
    // bNotify asks for new data after 500 ms whether or not one existed.
    void setChannelValuePerDiv(int lChId, const QString& sUnit, bool bNotify, double dValue);

    int lGetFirstShown() const { return m_lFirstShown; }
    int lGetShownCount() const { return m_lShownCount; }
    int lGetMaxBands() const { return m_lMaxBands; }
    int lGetScrollMaximum() const { return m_lScrollMax; }
    QVX_DlgSpreadToolButtons* poGetToolButtons() const { return m_poButtons; }
    QSplitter* poGetLabelSplitter() const { return m_poLabelSplitter; }
    QSplitter* poGetOuterSplitter() const { return m_poOuterSplitter; }
    QWidget* poGetSpacer() const { return m_poSpacer; }
    // The label in use of that channel, null when it has none.
    QVX_ChannelLabel* poLabelOf(int lChId) const;

Q_SIGNALS:
    void sigSetScrollBarY(bool bVisible, int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void sigChStartIdxChanged(int lStartIdx);
    void sigChSelected(bool bSelected);
    void sigChSelected(int lChId);
    void sigInsertChannel(int lChId, int lRefChId, bool bInsertAfter);
    void sigScrollBarYChanged(int lStartIdx);
    void sigSpreadChSettingsChanged(int lUpdateDelay_ms);
    void sigUpdateCursorAreaMarker();
    void sigSetNrOfShownChannels(int lNrOfShownChannels);
    void sigClearScreen();
    void sigScaleData();

public Q_SLOTS:
    void slScrollBarValueChanged(int lValue);
    void slLabelClicked(int lChId) override;
    void slRemoveChannel(int lChId) override;
    void slRemoveAllChannels() override;
    void slKeepSelectedChannels() override;
    void slRemoveSelectedChannels() override;
    void slAddChannels() override;
    void slLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState);
    void slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter);
    void slUpdateSplitterPos(bool bUpdateSpreadData);
    void slValuePerDivChanged(int lChId, double dValuePerDiv, QString sUnit);
    void slSplitterMoved();
    void slSettings(QVX_Channel* poChannel);
    void slSetOffsetZeroLine(int lChId, int lOffset);
    void slTimerDataUpdate();
    void slTimerDataScale();
    void slAddChToVisualRange();
    void slRemoveChFromVisualRange();

protected:
    bool eventFilter(QObject* poWatched, QEvent* poEvent) override;
    void resizeEvent(QResizeEvent* poEvent) override;
    void contextMenuEvent(QContextMenuEvent* poEvent) override;

private:
    // One shown band as its label's geometry places it.
    struct BandRows
    {
        QVX_Channel* poChannel = nullptr;  // the label's, not owned
        int lChId = -1;
        int lTop = -1;
        int lBottom = -1;
        int lZeroLinePos = -1;
        bool operator==(const BandRows& o) const
        {
            return lChId == o.lChId && lTop == o.lTop && lBottom == o.lBottom && lZeroLinePos == o.lZeroLinePos;
        }
    };

    // What a channel held before its labels were rebuilt.
    struct KeptState
    {
        QVX_Channel* poChannel = nullptr;
        bool bLockA = false;
        bool bLockB = false;
        bool bSelected = false;
    };

    std::vector<BandRows> voBandRowsFromLabels() const;
    // Lays the bands out again when the labels' geometry no longer gives
    // what was last written into the table.
    void slSyncBandsToLabels();
    QVX_ChannelLabel* createLabel(QVX_Channel* poChannel);
    // Binds a reused or new label to the channel behind the last band in use.
    QVX_ChannelLabel* addLabel(QVX_Channel* poChannel);
    void finishAdd(QVX_ChannelLabel* poLabel, QVX_Channel* poChannel);
    QVX_ChannelLabel* poUsedLabelAt(int lPos) const;
    int lPositionOf(int lChId) const;
    int lUsedLabelCount() const;
    void styleSplitterHandles();
    void styleHandle(QWidget* poHandle, bool bEnabled);
    bool bRefreshUserSettings();
    // Shows the bands from first shown to lEnd (exclusive) and marks the
    // first and last.
    void applyVisibleRange(int lEnd);
    void announceLockedCursors();
    void restoreKept(const std::vector<KeptState>& vo);
    void setButtonsShown(bool bShown);
    // The scroll bar after lRemoved bands left the panel.
    void shrinkScrollRange(int lRemoved);
    // Removal through the labels' marks; bKeepMarked: keep selected.
    void rebuildByMarks(bool bKeepMarked);
    void updateLabelScaleText(QVX_Channel* poChannel);

    QString m_sDisplayName;
    QVX_SpreadChannelScaleTable* m_poScales;
    QVX_DataRequestSettings* m_poRequest;
    int m_lGridHeight;
    bool m_bLayoutPending = true;
    bool m_bEqualizePending = true;
    bool m_bShowMax = false;
    bool m_bSplitterMoved = false;
    int m_lHandleHeight = 1;
    int m_lLabelFontSize = 9;
    int m_lButtonsHeight = 0;  // the Ch+/Ch- strip below the bands
    int m_lSelectedChId = -1;
    int m_lFirstShown = 0;
    int m_lShownCount = 0;
    int m_lMaxBands = 0;
    int m_lFirstShownLabel = -1;
    int m_lLastShownLabel = -1;
    int m_lScrollMax = 0;
    QSplitter* m_poOuterSplitter = nullptr;
    QSplitter* m_poLabelSplitter = nullptr;
    QWidget* m_poSpacer = nullptr;
    QVX_DlgSpreadToolButtons* m_poButtons = nullptr;
    QAction* m_poActAddChannels = nullptr;
    QTimer* m_poTimerData = nullptr;
    QTimer* m_poTimerScale = nullptr;
    QTimer* m_poTimerGeometry = nullptr;
    // The bands as the last layout wrote them into the table.
    std::vector<BandRows> m_voWrittenRows;
};
