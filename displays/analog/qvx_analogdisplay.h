// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/qvx_analogdisplaysetup.h"
#include "displays/qvx_basedisplay.h"

class QVX_AnalogDisplayControl;
class QVX_AnalogDisplayScreen;
class QVX_AnalogDisplayThread;

// The analog display (type 0): card analog inputs while an acquisition
// runs, analog and averaged analog file channels, and the analog results
// of calculations, over time. It builds its channel panel, screen, thread
// and controller, decides which channels it takes and gathers and applies
// its setup record. GUI thread only.
class QVX_AnalogDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    QVX_AnalogDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                      QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Aborts the running update, waits for the thread's end and frees it
    // before the data request it reads (vEndWorker).
    ~QVX_AnalogDisplay() override;

    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    QString getConvertActionText() override;
    bool canShowChannel(QVX_Channel* poChannel) override;
    QPixmap printContentScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags) override;

    QVX_AnalogDisplaySetup getDisplaySetup();
    // bValidateArea goes to the controller (the setup loader passes false,
    // the distribution of settings true).
    void applyDisplaySetup(const QVX_AnalogDisplaySetup& oSetup, bool bValidateArea);

    QVX_AnalogDisplayControl* poGetControl() const;
    QVX_AnalogDisplayScreen* poGetScreen() const;
    QVX_AnalogDisplayThread* poGetThread() const;

Q_SIGNALS:
    void sigUpdateAnalogToolBar(QVX_AnalogDisplay* poDisplay);
    void sigSegmentedChSelected(bool bSegmented);

public Q_SLOTS:
    void slSetDisplaySettings(QVX_BaseDisplay* poDisplay, QVX_DisplaySettings oDisplaySettings);
    void slUpdateData(int lDispId);
    // Stream mode of the acquisition control: the live pass of the cards'
    // channels starts (true) or ends.
    void slSetStreamMode(bool bState);

private Q_SLOTS:
    void slUpdateToolBar();
    void slChSelected(QVX_Channel* poChannel) override;
};
