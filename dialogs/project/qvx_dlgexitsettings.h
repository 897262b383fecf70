// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGEXITSETTINGS_H
#define QVX_DLGEXITSETTINGS_H

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QVX_Project;

// The question at program exit: what to store of the user file, the setup or
// the project. Modal result 0 cancel (the program stays open), 1 apply the
// choices, 2 close without storing anything.
class QVX_DlgExitSettings : public QDialog
{
    Q_OBJECT

public:
    // Project form: the user file (when bAskUserFile) and the open project.
    QVX_DlgExitSettings(bool bAskUserFile, QVX_Project *poProject, QWidget *poParent = nullptr);
    // Plain form: the user file and the setup file, each when asked.
    QVX_DlgExitSettings(bool bAskUserFile, bool bAskSetup, QWidget *poParent = nullptr);

    // 0 nothing, 1 layout and settings, 2 settings only; 0 unless applied or
    // not asked.
    int32_t lGetUserFileChoice() const;
    // 0 nothing, 1 overwrite, 2 save under a new name; 0 unless applied or
    // not asked.
    int32_t lGetSetupChoice() const;
    int32_t lGetProjectChoice() const;
    bool bRememberChoice() const;

private:
    void vBuild(bool bAskUserFile, bool bAskSetup, QVX_Project *poProject);
    int32_t lChoice(const QComboBox *poCombo) const;

    QComboBox *m_poUserFile = nullptr;
    QComboBox *m_poSetup = nullptr;
    QComboBox *m_poProject = nullptr;
    QCheckBox *m_poRemember = nullptr;
};

#endif
