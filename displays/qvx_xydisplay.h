// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplay.h"
#include "qvx_xydisplaysetup.h"

class QVX_XYDisplayControl;
class QVX_XYDisplayScreen;

// The X-Y display (type 5): its frame with controller and screen, the
// channels it takes, its setup record and its tool-bar update signal. It
// draws no data yet, so the main window creates it only where a test asks
// for it. GUI thread only.
class QVX_XYDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_XYDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                 QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    int getDisplayType() const override { return 5; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    bool canShowChannel(QVX_Channel* poChannel) override { return acceptsChannel(poChannel); }
    QPixmap printContent(int lWidth, int lHeight, uint dwFlags) override;

    QVX_XYDisplaySetup getDisplaySetup();
    // bValidateArea is kept for the visible area of the record.
    void applyDisplaySetup(const QVX_XYDisplaySetup& oSetup, bool bValidateArea);

    QVX_XYDisplayControl* poGetControl() const { return m_poControl; }

Q_SIGNALS:
    void sigUpdateXYToolBar(QVX_XYDisplay* poDisplay);

public Q_SLOTS:
    void slAverageLongData(int lDispId, bool bState);

private:
    QVX_XYDisplayControl* m_poControl = nullptr;
};
