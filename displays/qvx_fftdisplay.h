// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplay.h"
#include "qvx_fftdisplaysetup.h"

class QVX_FFTDisplayControl;
class QVX_FFTDisplayScreen;

// The fft display (type 2): its frame with controller and screen, the
// channels it takes, its setup record and its tool-bar update signal. It
// draws no data yet, so the main window creates it only where a test asks
// for it. GUI thread only.
class QVX_FFTDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_FFTDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                  QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    int getDisplayType() const override { return 2; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    bool canShowChannel(QVX_Channel* poChannel) override { return acceptsChannel(poChannel); }
    QPixmap printContent(int lWidth, int lHeight, uint dwFlags) override;

    QVX_FFTDisplaySetup getDisplaySetup();
    // bValidateArea is kept for the visible area of the record.
    void applyDisplaySetup(const QVX_FFTDisplaySetup& oSetup, bool bValidateArea);

    QVX_FFTDisplayControl* poGetControl() const { return m_poControl; }

Q_SIGNALS:
    void sigUpdateFFTToolBar(QVX_FFTDisplay* poDisplay);

private:
    QVX_FFTDisplayControl* m_poControl = nullptr;
};
