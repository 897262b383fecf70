// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QVX_Settings;

/// What the calculations know of the open displays. Until the calculation
/// dialogs exist it holds no display description. GUI thread only.
class QVX_CalculationData : public QObject
{
    Q_OBJECT

public:
    /// poSettings is not owned.
    explicit QVX_CalculationData(QVX_Settings *poSettings, QObject *poParent = nullptr);

Q_SIGNALS:
    void sigDisplayInfosUpdated();

private:
    QVX_Settings *m_poSettings = nullptr;
};
