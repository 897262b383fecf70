// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include <vector>

#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/digital/qvx_digchdatasearchthread.h"

class QVX_Channel;
class QVX_DigitalDisplayScreen;
class QVX_DigitalDisplayThread;

// Controller of the digital display: lays the rows out between the borders
// the channel panel sends, keeps the high-level shade switch, and runs the
// edge, pulse and bus-value searches one at a time, moving the view and the
// active cursor onto what they find. GUI thread only; the search thread
// writes only its own entry of the result map while it runs.
class QVX_DigitalDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // Every pointer is borrowed and may be null; the result map is the
    // frame's.
    QVX_DigitalDisplayControl(int lDisplayId, int lRefHeight, int lRefWidth, QVX_Settings* poSettings,
                              QVX_DataRequestSettings* poDataRequest, DigChSearchResultMap* poResults,
                              QVX_CalculationData* poCalcData, QVX_DigitalDisplayScreen* poScreen,
                              QVX_DigitalDisplayThread* poThread, QObject* poParent);
    ~QVX_DigitalDisplayControl() override;

    void collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels) override;
    // The framework's tools by program state, less those of the analog
    // value axis (a run's end must not bring them back).
    void updateToolAvailability() override;
    void scrollUp() override { Q_EMIT sigScrollUp(); }
    void scrollDown() override { Q_EMIT sigScrollDown(); }
    void updateScrollBars() override;
    // Hands the visible range to the calculation data.
    void areaChanged() override;

    void setHighLevelShading(bool bOn);
    // Starts a search on a digital file channel or a bus; dropped while a
    // search runs. Start points 0 and 1 continue from the last result.
    void requestSearch(QVX_Channel* poChannel, ST_DI_SEARCH_SET stSearch);
    bool bSearchRunning() const { return m_bSearchRunning; }
    // The last request taken, with the start time written, and what it
    // searches (a digital file channel or a bus); null before the first.
    const ST_DI_SEARCH_SET& stGetLastRequest() const { return m_stLastRequest; }
    QVX_Channel* poGetLastSearched() const { return m_poLastSearched.data(); }
    // Moves the view to [dFrom, dTo] shifted by |p| % of its width (down for
    // p < 0), kept inside the data.
    void shiftVisibleArea(int p, double dFrom, double dTo);
    int lGetFirstChannelRow() const { return m_lFirstChannelRow; }
    const std::vector<int>* pvlGetSplitLines() const { return m_pvlSplitLines; }

    // High-level shade of the digital rows: offered, and on.
    bool bAvailHighLevelShade = true;
    bool bDrawHighLevelShade = false;
    bool bChannelSelected = false;

Q_SIGNALS:
    void sigShowChannels(bool bShow);
    void sigChSelected(bool bState);
    void sigScrollUp();
    void sigScrollDown();
    void sigUpdateSplitterPos();

public Q_SLOTS:
    void slSetSplitLines(std::vector<int>* pvlSplitLines, int lSelectedChLabelIdx);
    void slSetChDataStartIdx(int lStartIdx) { m_lFirstChannelRow = lStartIdx; }
    void slChSelected(bool bState);
    void slScrollBarYChanged(int lStartIdx);
    void slSearchFinished(int lSearchType, int lChId);
    void slSearchUnsuccessful();
    void slSearchThreadFinished();
    void slShowData(bool bShow);
    void slScaleData() override;
    void slTimeoutResize() override;
    void slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue) override;

protected Q_SLOTS:
    // A cursor moved on the screen: its time goes to the calculation data's
    // digital cursor entry, then the common handling.
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw = nullptr) override;
    // The screen's cursor report, handed on to the calculation data.
    void slSetDigitalCursor(DISPLAY_CURSOR eCursor, double dTimeUs, qint64 llSampleNr, bool* pbHigh, bool bBus,
                            const QString& sBusText);

private:
    void vClearMissingTools();

    void vPlaceCursor(DISPLAY_CURSOR eCursor, double dX);
    void vScrollTo(double dX);
    // The data's time range of a searched line or bus, from its first line.
    bool bDataRange(QVX_Channel* poChannel, double& rdStart, double& rdEnd) const;

    DigChSearchResultMap* m_poResults = nullptr;
    QVX_DigChDataSearchThread* m_poSearch = nullptr;
    bool m_bSearchRunning = false;
    ST_DI_SEARCH_SET m_stLastRequest;
    QPointer<QVX_Channel> m_poLastSearched;
    int m_lFirstChannelRow = 0;
    std::vector<int>* m_pvlSplitLines = nullptr;
    // The time range of the data last searched: results never move the
    // view past it.
    double m_dDataStart = 0.0;
    double m_dDataEnd = 0.0;
    bool m_bDataRangeKnown = false;
};
