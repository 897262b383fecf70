// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "qvx_basedisplay.h"
#include "qvx_spreadchannelscaletable.h"
#include "qvx_spreaddisplaysetup.h"

class QScrollBar;
class QVX_SpreadDisplayChannels;
class QVX_SpreadDisplayControl;
class QVX_SpreadDisplayScreen;
class QVX_SpreadDisplayThread;

// The spread display (type 4): its frame with controller, screen and
// thread, the band panel with its scroll bar, the channel-scale table they
// share, the channels it takes, its setup record and its tool-bar update
// signal. Its screen draws no bands yet, so the main window creates it only
// where a test asks for it. GUI thread only.
class QVX_SpreadDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_SpreadDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                     QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_SpreadDisplay() override;

    int getDisplayType() const override { return 4; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    bool canShowChannel(QVX_Channel* poChannel) override { return acceptsChannel(poChannel); }
    QPixmap printContent(int lWidth, int lHeight, uint dwFlags) override;

    QVX_SpreadDisplaySetup getDisplaySetup();
    // bValidateArea is kept for the visible area of the record.
    void applyDisplaySetup(const QVX_SpreadDisplaySetup& oSetup, bool bValidateArea);

    QVX_SpreadDisplayControl* poGetControl() const { return m_poControl; }
    QVX_SpreadDisplayThread* poGetThread() const;
    QVX_SpreadDisplayChannels* poGetBands() const { return m_poBands; }
    QScrollBar* poGetBandScrollBar() const { return m_poBandBar; }
    QVX_SpreadChannelScaleTable* poGetChannelScales() const { return spreadChannelScales.get(); }

Q_SIGNALS:
    void sigUpdateSpreadToolBar(QVX_SpreadDisplay* poDisplay);
    void sigSegmentedChSelected(bool bSegmented);

public Q_SLOTS:
    void slAlignChannels(int lDispId);
    void slEqualizeZeroLines(int lDispId);
    void slSetStreamMode(bool bState);

private:
    void vStopWorker();
    void vLayOut();
    void vConnectBands();

    QVX_SpreadDisplayControl* m_poControl = nullptr;
    QVX_SpreadDisplayChannels* m_poBands = nullptr;
    QScrollBar* m_poBandBar = nullptr;
    // Read by the thread: freed only after it ended.
    std::unique_ptr<QVX_SpreadChannelScaleTable> spreadChannelScales;
};
