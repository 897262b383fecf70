// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/qvx_basedisplay.h"
#include "settings/setupfile/qvx_histogramdisplaysetup.h"

class QVX_HistogramDisplayControl;
class QVX_HistogramDisplayScreen;
class QVX_HistogramDisplayThread;

// The histogram display (type 3): count channels (file channels of result
// kind 2, one sample per bin) drawn as curves or, in tab mode, as bars. It
// builds its channel panel, screen, thread and controller, decides which
// channels it takes (time signals dropped on it are offered to the job
// "Histogram" while the user's channel conversion is on) and gathers and
// applies its setup record. GUI thread only.
class QVX_HistogramDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_HistogramDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                         QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Aborts the running update and ends the thread before the data request
    // it reads goes (vEndWorker).
    ~QVX_HistogramDisplay() override;

    int getDisplayType() const override { return 3; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    QString getConvertActionText() override;
    bool canShowChannel(QVX_Channel* poChannel) override;
    // Command 15 toggles the tab mode; the rest are the framework's.
    void processToolBarCommand(int lCommand) override;
    QPixmap printContentScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags) override;

    // Joins sync group n; the title then ends with " - SyncGroup [HIST-n]".
    void joinSyncGroup(int lGroup) { setSyncGroup(lGroup); }
    QString sSyncGroupLabel() const override { return QStringLiteral("HIST-") + QString::number(lSyncGroup); }

    QVX_HistogramDisplaySetup getDisplaySetup();
    // bValidateArea goes to the controller with the stored area.
    void applyDisplaySetup(const QVX_HistogramDisplaySetup& oSetup, bool bValidateArea);

    QVX_HistogramDisplayControl* poGetControl() const;
    QVX_HistogramDisplayScreen* poGetScreen() const;
    QVX_HistogramDisplayThread* poGetThread() const;

Q_SIGNALS:
    void sigUpdateHistToolBar(QVX_HistogramDisplay* poDisplay);

public Q_SLOTS:
    // Only for this display's id.
    void slSetTabMode(int lDispId, bool bState);
    void slUpdateToolBar();
    void slErrorOccurred(uint dwErrorCode) override;

protected:
    void dragEnterEvent(QDragEnterEvent* poEvent) override;
    void dropEvent(QDropEvent* poEvent) override;

private:
    void vReadConversionSetting();
};
