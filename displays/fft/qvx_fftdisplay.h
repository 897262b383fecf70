// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/qvx_basedisplay.h"
#include "settings/setupfile/qvx_fftdisplaysetup.h"

class QVX_FFTDisplayControl;
class QVX_FFTDisplayScreen;
class QVX_FFTDisplayThread;

// The FFT display (type 2): spectrum channels (file channels of result
// kind 1) over a linear or logarithmic frequency axis. It builds its
// channel panel, screen, thread and controller, decides which channels it
// takes (time signals dropped on it are offered to the job "FFT" while
// the user's channel conversion is on) and gathers and applies its setup
// record. GUI thread only.
class QVX_FFTDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_FFTDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                   QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Aborts the running update and ends the thread before the data request
    // it reads goes (vEndWorker).
    ~QVX_FFTDisplay() override;

    int getDisplayType() const override { return 2; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    QString getConvertActionText() override;
    bool canShowChannel(QVX_Channel* poChannel) override;
    QPixmap printContentScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags) override;

    // Joins sync group n; the title then ends with " - SyncGroup [FFT-n]"
    // and is announced like every display's.
    void joinSyncGroup(int lGroup) { setSyncGroup(lGroup); }
    QString sSyncGroupLabel() const override { return QStringLiteral("FFT-") + QString::number(lSyncGroup); }

    QVX_FFTDisplaySetup getDisplaySetup();
    // bValidateArea goes to the controller.
    void applyDisplaySetup(const QVX_FFTDisplaySetup& oSetup, bool bValidateArea);

    QVX_FFTDisplayControl* poGetControl() const;
    QVX_FFTDisplayScreen* poGetScreen() const;
    QVX_FFTDisplayThread* poGetThread() const;

Q_SIGNALS:
    void sigUpdateFFTToolBar(QVX_FFTDisplay* poDisplay);

public Q_SLOTS:
    void slErrorOccurred(uint dwErrorCode) override;

protected:
    void dragEnterEvent(QDragEnterEvent* poEvent) override;
    void dropEvent(QDropEvent* poEvent) override;

private Q_SLOTS:
    void slUpdateToolBar();

private:
    void vReadConversionSetting();
};
