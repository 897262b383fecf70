// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QAction;

/// Finds the signal-processing plug-ins and offers one action per plug-in,
/// grouped by the plug-in's group title. Until plug-in loading exists a scan
/// finds nothing. One object per main window: created by poGetInstance,
/// deleted by vDeleteInstance, both on the GUI thread.
class QVX_PlugInManager : public QObject
{
    Q_OBJECT

public:
    static QVX_PlugInManager *poGetInstance();
    /// Destroys the object (with its actions) and clears the pointer;
    /// harmless without one.
    static void vDeleteInstance();
    static QVX_PlugInManager *poGetExistingInstance() { return s_poInstance; }

    /// Scans the plug-in folder again and rebuilds mapGroupActions; with
    /// false a plug-in that fails to load is skipped without a message.
    void vScanPlugIns(bool bReportErrors);

    /// Group title to its plug-in actions (text the plug-in name, data the
    /// library path); the actions belong to the manager.
    QMap<QString, QList<QAction *>> mapGroupActions;

private:
    QVX_PlugInManager() = default;
    ~QVX_PlugInManager() override;

    void vClearActions();

    static QVX_PlugInManager *s_poInstance;
};
