// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_BARCHARTDISPLAY_H
#define QVX_BARCHARTDISPLAY_H

#include <QList>
#include <QModelIndexList>
#include <QPair>
#include <QVector>

#include "settings/setupfile/barrange.h"

#include "widgets/qvx_setupdialog.h"

class BarChartModel;
class QAction;
class QTreeView;
class QVX_BarChartDisplayThread;
class QVX_Channel;
class QVX_DataRequestSettings;
class QVX_DevAIChannel;
class QVX_Settings;

// The page of the "Channel Input Preview" dock: while the channel input
// preview runs, one bar per analog input of the cards in use with the
// range and mean of its latest samples, its trigger levels and an
// over-range warning; the cards are the top rows. The bar range is set per
// channel or per card with "Set bar range" of the context menu.
class QVX_BarChartDisplay : public QVX_SetupDialog
{
    Q_OBJECT

public:
    using Range = QPair<double, double>;

    QVX_BarChartDisplay(QVX_Settings *poSettings, QWidget *poParent = nullptr);
    ~QVX_BarChartDisplay() override;

    // The channels handed over by slAddChannel, in arrival order (not owned).
    const QList<QVX_Channel *> &loGetChannels() const { return m_loChannels; }
    // The bar ranges of all channel rows in tree order (each card's bars
    // under it, the cards in order), as the rows show them.
    QVector<BarRange> oGetBarRanges() const;
    // Range i to channel row i while both remain, then a repaint; a range
    // whose lower end is not below its upper end (or is no number) leaves
    // that row's range as it is.
    void vSetBarRanges(const QVector<BarRange> &voRanges);

    BarChartModel *poGetModel() const { return m_poModel; }
    QTreeView *poGetView() const { return m_poView; }
    QVX_BarChartDisplayThread *poGetWorker() const { return m_poWorker; }
    // The context menu's entry (enabled only with rows selected).
    QAction *poGetSetBarRangeAction() const { return m_poActSetBarRange; }

public Q_SLOTS:
    // true: the worker reads the preview run's data; false: it stops (the
    // call returns once the worker is out of the run's file, within 2 s),
    // and the bars keep their last values.
    void slStart(bool bStart);
    void slStop();
    void slAddChannel(QVX_Channel *poChannel);
    void slUpdateChannelInfo(QVX_DevAIChannel *poChannel);

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private Q_SLOTS:
    void slSetBarRange();

private:
    QVX_Settings *m_poSettings;
    QTreeView *m_poView = nullptr;
    BarChartModel *m_poModel = nullptr;
    QVX_DataRequestSettings *m_poRequest = nullptr;
    QVX_BarChartDisplayThread *m_poWorker = nullptr;
    QAction *m_poActSetBarRange = nullptr;
    QModelIndexList m_loMenuSelection;
    QList<QVX_Channel *> m_loChannels;
};

#endif
