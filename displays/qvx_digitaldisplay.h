// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplay.h"
#include "qvx_digitaldisplaysetup.h"

class QVX_DigitalBus;
class QVX_DigitalDisplayControl;
class QVX_DigitalDisplayScreen;

// The digital display (type 1): its frame with controller and screen, the
// channels it takes, its setup record and its tool-bar update signal. It
// draws no data yet, so the main window creates it only where a test asks
// for it. GUI thread only.
class QVX_DigitalDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_DigitalDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                      QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    int getDisplayType() const override { return 1; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    bool canShowChannel(QVX_Channel* poChannel) override { return acceptsChannel(poChannel); }
    QPixmap printContent(int lWidth, int lHeight, uint dwFlags) override;

    QVX_DigitalDisplaySetup getDisplaySetup();
    // bValidateArea is kept for the visible area of the record.
    void applyDisplaySetup(const QVX_DigitalDisplaySetup& oSetup, bool bValidateArea);

    QVX_DigitalDisplayControl* poGetControl() const { return m_poControl; }

Q_SIGNALS:
    void sigUpdateDigitalToolBar(QVX_DigitalDisplay* poDisplay);
    void sigSegmentedChSelected(bool bSegmented);
    void sigDigCursorLockedStateChanged(QVX_BaseDisplay* poDisplay);
    void sigDigActiveCursorChanged(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

public Q_SLOTS:
    void slDrawHighLevelShade(int lDispId, bool bState);
    void slAlignChannels(int lDispId);
    // Re-reads the rows of a bus whose lines or format changed.
    void slBusSettingsChanged(QVX_DigitalBus* poBus);
    void slSetStreamMode(bool bState);

private:
    QVX_DigitalDisplayControl* m_poControl = nullptr;
};
