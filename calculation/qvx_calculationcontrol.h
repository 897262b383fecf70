// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <vector>

class QVX_CalculationData;
class QVX_Channel;
class QVX_Control;
class QVX_Settings;

/// Creates and starts calculations on behalf of the main window and the
/// panels. Until the calculation framework exists it creates no job and
/// never emits. GUI thread only.
class QVX_CalculationControl : public QObject
{
    Q_OBJECT

public:
    /// None of the pointers is owned.
    QVX_CalculationControl(QVX_Control *poControl, QVX_Settings *poSettings,
                           QVX_CalculationData *poCalculationData, QObject *poParent = nullptr);

Q_SIGNALS:
    /// New calculations were created (the current setup changed).
    void sigNewCalcJobsCreated();

public Q_SLOTS:
    /// Starts again the calculations that use one of the channels (not
    /// owned); without calculations there is nothing to restart.
    void slRestartJobsWithChannel(std::vector<QVX_Channel *> *pvpoChannels);

private:
    QVX_Control *m_poControl = nullptr;
    QVX_Settings *m_poSettings = nullptr;
    QVX_CalculationData *m_poCalculationData = nullptr;
};
