// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "displays/qvx_basedisplay.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "settings/setupfile/qvx_spreaddisplaysetup.h"

class QScrollBar;
class QVX_SpreadDisplayChannels;
class QVX_SpreadDisplayControl;
class QVX_SpreadDisplayScreen;
class QVX_SpreadDisplayThread;

// The spread display (type 4): analog channels over time, each in a band
// of its own with its own scale and zero line, all sharing the time axis.
// The frame builds the band panel, screen, thread and controller, owns the
// channel-scale table they share, turns its vertical scroll bar into the
// band scroll bar, inserts channels dropped onto a band label, narrows the
// keyboard zoom to the time axis, and gathers and applies its setup record
// (scales by channel name, the panel's splitter states). GUI thread only.
class QVX_SpreadDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_SpreadDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                     QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Aborts the running update and waits for the thread's end (the worker
    // never waits for this thread); the table and the request are freed
    // only after the thread is gone (vEndWorker).
    ~QVX_SpreadDisplay() override;

    int getDisplayType() const override { return 4; }
    QString getDisplayIcon() const override;
    void processToolBarCommand(int lCommand) override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    QString getConvertActionText() override;
    bool canShowChannel(QVX_Channel* poChannel) override;

    QVX_SpreadDisplaySetup getDisplaySetup();
    // Channels and cursor locks are restored by the caller first, so that
    // the stored scales find their channels' entries; bValidateArea goes to
    // the controller.
    void applyDisplaySetup(const QVX_SpreadDisplaySetup& oSetup, bool bValidateArea);
    // The bands are laid out again from the user options (maximum bands in
    // the visual range, handle height) and the band scroll position is
    // applied again.
    void refreshChannelArea();

    QVX_SpreadDisplayControl* poGetControl() const { return m_poControl; }
    QVX_SpreadDisplayThread* poGetThread() const;
    QVX_SpreadDisplayScreen* poGetScreen() const;
    QVX_SpreadDisplayChannels* poGetBands() const { return m_poBands; }
    QScrollBar* poGetBandScrollBar() const { return m_poBandBar; }
    QVX_SpreadChannelScaleTable* poGetChannelScales() const { return spreadChannelScales.get(); }

Q_SIGNALS:
    void sigUpdateSpreadToolBar(QVX_SpreadDisplay* poDisplay);
    void sigSegmentedChSelected(bool bSegmented);

public Q_SLOTS:
    // The band's value per division starts again in the channel's new unit.
    void slSetCustomUnit(QVX_Channel* poChannel) override;
    // Fed by the band panel: range, steps and value of the band scroll bar;
    // a shown bar tells the controller its first band, a hidden one is reset
    // silently.
    void slSetScrollBarY(bool bVisible, int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void slSetDisplaySettings(QVX_BaseDisplay* poDisplay, QVX_DisplaySettings oDisplaySettings);
    void slUpdateData(int lDispId);
    void slAlignChannels(int lDispId);
    void slSetStreamMode(bool bState);
    void slEqualizeZeroLines(int lDispId);

protected Q_SLOTS:
    // Only the time axis: the band bar keeps what the band panel set.
    void slHideScrollBars(bool bHideScrollX, bool bHideScrollY) override;

private Q_SLOTS:
    void slUpdateToolBar();
    void slChSelected(QVX_Channel* poChannel) override;
    // A channel dropped onto a band label: its id and band right before (or
    // after) the reference channel's; nothing for an unknown, unusable or
    // already shown channel or an unknown reference.
    void slInsertChannel(int lChId, int lInsertChId, bool bInsertAfter);
    // One band up or down through the band scroll bar, within its range.
    void slScrollUp();
    void slScrollDown();

private:
    void vLayOut();
    void vConnectBands();

    QVX_SpreadDisplayControl* m_poControl = nullptr;
    QVX_SpreadDisplayChannels* m_poBands = nullptr;
    QVX_SpreadDisplayScreen* m_poPlot = nullptr;
    // The frame's vertical scroll bar, scrolling through the bands.
    QScrollBar* m_poBandBar = nullptr;
    // Read by the thread: freed only after it ended.
    std::unique_ptr<QVX_SpreadChannelScaleTable> spreadChannelScales;
};
