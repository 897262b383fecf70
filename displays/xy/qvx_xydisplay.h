// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/qvx_basedisplay.h"
#include "settings/setupfile/qvx_xydisplaysetup.h"

class QVX_XYDisplayControl;
class QVX_XYDisplayScreen;
class QVX_XYDisplayThread;

// The X-Y display (type 5): the first channel of its display order is X,
// every further analog channel a Y curve drawn against it in a square plot.
// It builds its channel panel, screen, thread and controller, decides which
// channels it takes (time signals only) and gathers and applies its setup
// record, which uses the analog record's keys. GUI thread only.
class QVX_XYDisplay : public QVX_BaseDisplay
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned and may be null.
    QVX_XYDisplay(int lDisplayNumber, QVX_Settings* poSettings, QVX_CalculationData* poCalcData,
                 QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Aborts the running pass and ends the thread before the data request
    // it reads goes (vEndWorker).
    ~QVX_XYDisplay() override;

    int getDisplayType() const override { return 5; }
    QString getDisplayIcon() const override;
    bool acceptsChannel(QVX_Channel* poChannel) override;
    bool canShowChannel(QVX_Channel* poChannel) override;
    // "analogchannel"/"mixedchannel" are taken.
    // Zoom, panning and fitting commands are ignored: every pass fits the
    // area to the input ranges.
    void processToolBarCommand(int lCommand) override;

    // Joins sync group n; the title then ends with " - SyncGroup [XY-n]".
    void joinSyncGroup(int lGroup) { setSyncGroup(lGroup); }
    QString sSyncGroupLabel() const override { return QStringLiteral("XY-") + QString::number(lSyncGroup); }

    QVX_XYDisplaySetup getDisplaySetup();
    // bValidateArea goes to the controller with the stored area.
    void applyDisplaySetup(const QVX_XYDisplaySetup& oSetup, bool bValidateArea);

    QVX_XYDisplayControl* poGetControl() const;
    QVX_XYDisplayScreen* poGetScreen() const;
    QVX_XYDisplayThread* poGetThread() const;

Q_SIGNALS:
    void sigUpdateXYToolBar(QVX_XYDisplay* poDisplay);

public Q_SLOTS:
    void slAverageLongData(int lDispId, bool bState);
    // Removing the X channel starts a pass (the next channel becomes X);
    // removing Y channels only redraws; removing the last aborts the pass.
    void slRemoveChannelsInternal(std::vector<QVX_Channel*>* pvpoChannels) override;
};
