// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "projectdata.h"

#include <QObject>

class QVX_Control;
class QVX_MainWindow;

// The one object through which the program deals with projects. The main
// window creates it once (no parent), keeps it for its whole life and hands
// its pointer to the application settings and the acquisition control.
// GUI thread only; no lock.
class QVX_Project : public QObject
{
    Q_OBJECT

public:
    // Neither pointer is owned; both may be null (tests, start-up before
    // the acquisition control exists). All flags start cleared.
    explicit QVX_Project(QVX_MainWindow* poMainWindow = nullptr, QVX_Control* poControl = nullptr);
    ~QVX_Project() override;

    // True when the current record holds an open project.
    bool bIsOpen() const { return m_oData.bOpen; }
    // True when a project is open or being created, so that a project under
    // creation already counts as open for setups and the settings.
    bool bIsActive() const { return m_oData.bOpen || m_bCreating; }

    // Set while a new project or the temporary project is being created
    // and stored.
    bool bIsCreating() const { return m_bCreating; }
    void vSetCreating(bool bCreating) { m_bCreating = bCreating; }

    // The current project record; its sFilePath is the project file path
    // from which the project folders are derived.
    ProjectData& oGetData() { return m_oData; }
    const ProjectData& oGetData() const { return m_oData; }

private:
    bool m_bCreating = false;
    QVX_MainWindow* m_poMainWindow = nullptr;
    QVX_Control* m_poControl = nullptr;
    ProjectData m_oData;
};
