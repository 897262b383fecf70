// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplay.h"
#include "qvx_histogramdisplaysetup.h"

class QVX_HistogramDisplayControl;
class QVX_HistogramDisplayScreen;

// The histogram display (type 3): its frame with controller and screen, the
// channels it takes, its setup record and its tool-bar update signal. It
// draws no data yet, so the main window creates it only where a test asks
// for it. GUI thread only.
class QVX_HistogramDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_HistogramDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                        QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    int getDisplayType() const override { return 3; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    bool canShowChannel(QVX_Channel* poChannel) override { return acceptsChannel(poChannel); }
    QPixmap printContent(int lWidth, int lHeight, uint dwFlags) override;

    QVX_HistogramDisplaySetup getDisplaySetup();
    // bValidateArea is kept for the visible area of the record.
    void applyDisplaySetup(const QVX_HistogramDisplaySetup& oSetup, bool bValidateArea);

    QVX_HistogramDisplayControl* poGetControl() const { return m_poControl; }

Q_SIGNALS:
    void sigUpdateHistToolBar(QVX_HistogramDisplay* poDisplay);

public Q_SLOTS:
    void slSetTabMode(int lDispId, bool bState);

private:
    QVX_HistogramDisplayControl* m_poControl = nullptr;
};
