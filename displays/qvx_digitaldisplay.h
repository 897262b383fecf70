// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

#include "qvx_basedisplay.h"
#include "qvx_channel.h"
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
    // The last jump request the display took, with the start position it
    // wrote, and what it searches (the digital file channel or the bus);
    // null before the first request.
    const ST_DI_SEARCH_SET& stGetJumpRequest() const { return m_stJumpRequest; }
    QVX_Channel* poGetJumpChannel() const { return m_poJumpChannel.data(); }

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
    // A jump request of the jump-to-location panel (poChannel not owned).
    // Acts only for its own id: a bus is searched as it is, any other
    // channel by its digital file channel; a channel without one is
    // ignored. Writes the start position (microseconds) of start points
    // 2 to 5 (a cursor, the visible range's start or end) into the request;
    // the data start and end need the data side and keep the panel's value.
    // The search itself comes with the data side: the request is kept.
    void slJumpToLocation(int lDispId, QVX_Channel* poChannel, ST_DI_SEARCH_SET stSearchSet);

private:
    QVX_DigitalDisplayControl* m_poControl = nullptr;
    ST_DI_SEARCH_SET m_stJumpRequest;
    QPointer<QVX_Channel> m_poJumpChannel;
};
