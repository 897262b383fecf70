// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "projectdata.h"

#include <QList>
#include <QVector>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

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

    // True while the open project is the unnamed temporary project.
    bool bIsTemporary() const { return m_oData.bOpen && m_oData.bTemporary; }
    // Opens the unnamed temporary project: its folder is the projects
    // folder + "~unknown" (emptied first), its file that folder +
    // "/~unknown.qvxprj". Emits sigProjectOpen(true).
    void vCreateTemporaryProject();
    // Closes the open project; emits sigProjectOpen(false) when one was
    // open. Removes the temporary project's folder.
    void vCloseProject();
    // Removes the demo cards that an open with demo cards added; such an
    // open does not exist yet, so there is nothing to remove.
    void vRemoveTemporaryDemoCards();
    // Serial numbers of the cards a project file names; empty until project
    // files are read.
    QVector<uint32_t> oGetProjectDeviceSerials(const QString& sProjectFile) const;
    // User text of a project result code (not translated); codes without a
    // project text go through the acquisition control.
    QString sGetErrorText(uint32_t dwCode) const;
    // True when the project has info-field definitions or info values; projects
    // carry no information fields yet.
    bool bHasProjectInfos() const { return false; }
    // Set by the project navigator while it lists data files of the project.
    bool bNavigatorAvailable = false;

    // The open project's folder, ending in "/"; empty while none is open.
    QString sGetProjectFolder() const { return m_oData.bOpen ? m_oData.sGetFolder() : QString(); }
    // Makes the data file the project's current file: a different previous
    // current file has its engine file closed first. Emits
    // sigUpdateNavigator(path) in every case.
    void vSetCurrentFile(const QString& sPath);
    // Closes the engine file of the current file's storage record, when
    // there is a current file and a record for it; nothing else changes.
    void vCloseCurrentFile();
    const QString& sGetCurrentFile() const { return m_oData.sCurrentFile; }
    // Set when a project is created or opened; the acquisition control
    // clears it when a run keeps its data in memory.
    // Display setups of the project keep each display's picture.
    bool bStoreDisplayPictures() const { return m_bStoreDisplayPictures; }
    void vSetStoreDisplayPictures(bool bStore) { m_bStoreDisplayPictures = bStore; }
    bool bGetCurrentFileFlag() const { return m_bCurrentFileFlag; }
    void vSetCurrentFileFlag(bool bSet) { m_bCurrentFileFlag = bSet; }
    // True when the acquisition must not start: the project protects its
    // data files and the current acquisition target exists. Tells the user
    // so in an information box first. False without an open project.
    bool bDataWriteProtected();
    // Whether the caller is to import the paths from where they are: true
    // without an open project, with the default project, and when the first
    // path lies in the project folder (the project then references its
    // imports); false for an empty list.
    bool bImportFiles(QStringList lsPaths);
    bool bImportFile(const QString& sPath);
    // True when the project references imported files instead of copying them.
    bool bGetImportCopies() const { return m_bImportCopies; }
    void vSetImportCopies(bool bCopies) { m_bImportCopies = bCopies; }

Q_SIGNALS:
    void sigProjectOpen(bool bOpen);
    void sigUpdateProjectInfos();
    void sigProjectSettingsChanged();
    // The project's file settings changed (the target-file chooser follows them).
    void sigFileSettingsChanged();
    // The navigator lists the data files again (with the new current file).
    void sigUpdateNavigator();
    void sigUpdateNavigator(const QString& sCurrentFile);

private:
    bool m_bCreating = false;
    bool m_bCurrentFileFlag = false;
    bool m_bStoreDisplayPictures = false;
    bool m_bImportCopies = false;
    QVX_MainWindow* m_poMainWindow = nullptr;
    QVX_Control* m_poControl = nullptr;
    ProjectData m_oData;
};
