// SPDX-License-Identifier: GPL-3.0-or-later
// The project settings dialog run on the open project.
#include "project/qvx_project.h"

#include <QDebug>

#include "interface/qvx_control.h"
#include "project/dialogs/qvx_dlgprojectsettings.h"
#include "interface/qvx_interface.h"

uint32_t QVX_Project::dwWriteEngineSettings()
{
    QVX_Interface* poInterface = m_poControl ? m_poControl->poGetInterface() : nullptr;
    return poInterface ? poInterface->writeEngineSettings() : 0;
}

void QVX_Project::slCallSettingsDialog(int32_t lTabIndex, bool bEditMode)
{
    // The dialog edits the current record itself; it writes nothing unless
    // the user accepts.
    QVX_DlgProjectSettings oDialog(&m_oData, lTabIndex, bEditMode, nullptr);
    if (oDialog.exec() != QDialog::Accepted)
        return;
    const uint32_t dwResult = dwWriteEngineSettings();
    if (dwResult != 0)
        qWarning().noquote() << "Writing the engine settings after the project settings failed, code"
                             << QString::number(dwResult, 16);
    Q_EMIT sigFileSettingsChanged();
    Q_EMIT sigUpdateProjectInfos();
    Q_EMIT sigProjectSettingsChanged();
    Q_EMIT sigUpdateNavigator();
}
