// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGEXITSETTINGS_H
#define QVX_DLGEXITSETTINGS_H

#include <QDialog>

#include <cstdint>
#include <memory>

class QVX_Project;

namespace Ui {
class QVX_DlgExitDialogClass;
}

// "Save Settings ?": what is saved before the program ends. It saves
// nothing itself; the main window reads the results after an accepted
// exec() and runs its own stores. Accepted after Yes, No or Save as;
// rejected after Cancel, Escape or the close control, which means the
// program is not to end.
//
// Check-box mode (the user settings file is asked about): the user-file
// boxes, the setup or project box and "Remember choice and don't ask
// again", with Yes, No and Cancel; the answers come from the boxes.
// Single-question mode (only the setup or only the project is asked
// about): a message with overwrite, save as and don't-save buttons.
// GUI thread; the project is borrowed and outlives the dialog.
class QVX_DlgExitSettings : public QDialog
{
    Q_OBJECT

public:
    // Asks about the project (poProject the open one, or null when none is
    // open), never about the setup file.
    QVX_DlgExitSettings(bool bCheckBoxMode, QVX_Project *poProject, QWidget *poParent = nullptr);
    // Asks about the setup file when bAskSetup. Never both flags false.
    QVX_DlgExitSettings(bool bCheckBoxMode, bool bAskSetup, QWidget *poParent = nullptr);
    ~QVX_DlgExitSettings() override;

    // The remember box; it means something only in check-box mode.
    bool bRememberChoice() const;
    // The "UserFileSave" value of the user-file boxes: 1 layout and
    // settings, 2 settings only, 0 neither; 0 after No.
    int32_t lGetUserFileSave() const;
    // 0 don't save, 1 save under its name, 2 under a new name; 0 after No.
    int32_t lGetConfigFileSave() const;
    int32_t lGetProjectFileSave() const;

    // The form; its object names are those of the widgets.
    std::unique_ptr<Ui::QVX_DlgExitDialogClass> poUi;

private Q_SLOTS:
    void slButtonYesClicked();
    void slButtonNoClicked();
    void slButtonSaveAsClicked();
    void slSaveConfigFile(bool bState);
    void slSaveProjectFile(bool bState);
    void slCheckBoxUserLayoutChanged(bool bState);
    void slCheckBoxUserSettingsChanged(bool bState);

private:
    void vSetUp();
    // Single-question mode: the answer of the one item asked about.
    void vSetAskedAnswer(int32_t lAnswer);

    bool m_bAskSetup = false;
    bool m_bCheckBoxMode = true;
    bool m_bConfirmed = false;
    int32_t m_lSetupAnswer = 0;
    int32_t m_lProjectAnswer = 0;
    QVX_Project *m_poProject = nullptr;
};

#endif
