// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include "displays/qvx_basedisplay.h"
#include "settings/devices/qvx_channel.h"
#include "displays/digital/qvx_digchdatasearchthread.h"
#include "settings/setupfile/qvx_digitaldisplaysetup.h"

class QToolButton;
class QVX_DigitalBus;
class QVX_DigitalDisplayChannels;
class QVX_DigitalDisplayControl;
class QVX_DigitalDisplayScreen;
class QVX_DigitalDisplayThread;

// The digital display (type 1): digital lines and buses as rows of logic
// levels over time. The frame holds the label panel beside the screen (each
// label as tall as its row), a vertical bar that scrolls rows, the cursor
// switch and six edge-jump buttons in the tool row, and its setup record.
// Edge jumps move the active cursor to the next or previous edge of the
// channel that cursor is locked to. GUI thread only.
class QVX_DigitalDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_DigitalDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                       QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Aborts the running pass, waits for the thread's end and frees it
    // before the request it reads (vEndWorker).
    ~QVX_DigitalDisplay() override;

    int getDisplayType() const override { return 1; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    QString getConvertActionText() override;
    bool canShowChannel(QVX_Channel* poChannel) override;
    void processToolBarCommand(int lCommand) override;

    QVX_DigitalDisplaySetup getDisplaySetup();
    // bValidateArea goes to the controller.
    void applyDisplaySetup(const QVX_DigitalDisplaySetup& oSetup, bool bValidateArea);
    // Delayed start-up: the labels are laid out again and the rows follow.
    void refreshChannelArea();

    QVX_DigitalDisplayControl* poGetControl() const { return m_poControl; }
    // The last search request the display took (start time written) and
    // what it searches (the digital file channel or the bus).
    const ST_DI_SEARCH_SET& stGetJumpRequest() const;
    QVX_Channel* poGetJumpChannel() const;
    QVX_DigitalDisplayScreen* poGetScreen() const;
    QVX_DigitalDisplayThread* poGetThread() const;
    QVX_DigitalDisplayChannels* poGetChannels() const { return m_poPanel; }
    DigChSearchResultMap* poGetSearchResults() { return &m_oResults; }
    QScrollBar* poGetRowScrollBar() const { return poScrollBarCh; }
    QToolButton* poGetEdgeButton(int lId) const;
    QToolButton* poGetCursorButton() const { return m_poCursorButton; }
    bool bCursorOnBus(DISPLAY_CURSOR e) const { return m_abOnBus[e & 1]; }

Q_SIGNALS:
    void sigChSelected(bool bState);
    void sigUpdateDigitalToolBar(QVX_DigitalDisplay* poDisplay);
    void sigSegmentedChSelected(bool bSegmented);
    void sigDigitalChSelected(bool bSelected, int lDisplayId, QVX_Channel* poChannel);
    void sigDigCursorLockedStateChanged(QVX_BaseDisplay* poDisplay);
    void sigDigActiveCursorChanged(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

public Q_SLOTS:
    void slAlignChannels(int lDispId);
    // A jump request of the jump-to-location panel (poChannel not owned):
    // a bus is searched as it is, any other channel by its digital file
    // channel; a channel without one is ignored.
    void slJumpToLocation(int lDispId, QVX_Channel* poChannel, ST_DI_SEARCH_SET stSearchSet);
    void slSetStreamMode(bool bState);
    void slBusSettingsChanged(QVX_DigitalBus* poBus);
    void slDrawHighLevelShade(int lDispId, bool bState);
    void slSetRowScrollBar(bool bEnabled, int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void slHideScrollBars(bool bHideScrollX, bool bHideScrollY) override;
    void slToggleActiveCursor();
    void slJumpNextPosEdge() { vJumpEdge(0); }
    void slJumpPrevPosEdge() { vJumpEdge(1); }
    void slJumpNextNegEdge() { vJumpEdge(2); }
    void slJumpPrevNegEdge() { vJumpEdge(3); }
    void slJumpNextAnyEdge() { vJumpEdge(4); }
    void slJumpPrevAnyEdge() { vJumpEdge(5); }
    void slChLockedStateChanged();
    void slActiveCursorChanged(DISPLAY_CURSOR eActiveCursor);
    void slInsertChannel(int lChId, int lInsertChId, bool bInsertAfter);

protected:
    void dragEnterEvent(QDragEnterEvent* poEvent) override;
    void dropEvent(QDropEvent* poEvent) override;

private Q_SLOTS:
    void slErrorOccurred(uint dwErrorCode) override;
    void slChSelected(QVX_Channel* poChannel) override;
    void slRowScrollUp();
    void slRowScrollDown();

private:
    void vCreateEdgeTools();
    void setEdgeJumpButtonsEnabled(bool bBus);
    void vRefreshCursorButton();
    // Search types 0 to 5 from the active cursor on its locked channel.
    void vJumpEdge(int lSearchType);
    void vReadConversionSetting();

    QVX_DigitalDisplayControl* m_poControl = nullptr;
    QVX_DigitalDisplayChannels* m_poPanel = nullptr;
    QToolButton* m_poCursorButton = nullptr;
    bool m_abOnBus[2] = {false, false};
    DigChSearchResultMap m_oResults;
};
