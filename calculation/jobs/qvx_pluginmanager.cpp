// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_pluginmanager.h"

#include <QAction>

QVX_PlugInManager *QVX_PlugInManager::s_poInstance = nullptr;

QVX_PlugInManager *QVX_PlugInManager::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_PlugInManager();
    return s_poInstance;
}

void QVX_PlugInManager::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

QVX_PlugInManager::~QVX_PlugInManager()
{
    vClearActions();
}

void QVX_PlugInManager::vScanPlugIns(bool bReportErrors)
{
    Q_UNUSED(bReportErrors)
    // No plug-in can be loaded yet, so a scan only forgets the old list.
    vClearActions();
}

void QVX_PlugInManager::vClearActions()
{
    for (const QList<QAction *> &loActions : qAsConst(mapGroupActions))
        qDeleteAll(loActions);
    mapGroupActions.clear();
}
