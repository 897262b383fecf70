// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QVX_Control;
class QVX_DlgSelectDevToLock;
class QVX_Settings;

/// The start manager: decides how this instance starts, with the cards the
/// user picks or as a viewer without hardware. Each pick is tried at once
/// (the dialog shows whether its cards could be locked) and let go again:
/// the cards are taken only at Start, so that a dialog that waits for the
/// user holds no card another program may want. A Start whose lock fails
/// keeps the dialog open.
///
/// Opened modally by the main window during start-up, without parent. The
/// choice reaches the program only through the signals (the acquisition
/// control locks the cards named by the settings' lock masks) and the
/// settings' "ShowStartDlg" and default devices. GUI thread only.
class QVX_DlgQuvex6StartSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    /// poSettings is not owned. lMode 1 is the start manager, the only mode
    /// so far. Forgets the stored default devices.
    QVX_DlgQuvex6StartSettings(QVX_Settings *poSettings, int lMode = 1, QWidget *poParent = nullptr);

    /// Runs the start manager as start-up asks for it: connected to the
    /// acquisition control, updated once, modal, deleted when it returns.
    static void vRunForStartup(QVX_Settings *poSettings, QVX_Control *poControl);

    /// The card the command line asked for is held elsewhere (sNote says
    /// which and by whom): shown above the cards, and nothing is picked
    /// for the user.
    void vShowBusyRequest(const QString &sNote);

    /// The control-centre program that "Start Halvaro Control Center" runs
    /// (the build's choice unless replaced); for tests.
    static QString sGetControlCenterPath();
    static void vSetControlCenterPath(const QString &sPath);

Q_SIGNALS:
    /// Asks the acquisition control to detect the cards again.
    void sigUpdateHardware();
    /// bSet true: lock the cards of the settings' lock masks now; false: the
    /// user left without starting.
    void sigDevToLockMasksSet(bool bSet, bool bIgnoreSync);
    /// Start: lock the pick for good; the result comes to slDevLockError.
    void sigLockForStart(bool bIgnoreSync);
    /// Start without hardware; only ever emitted with true.
    void sigSetViewerMode(bool bViewer);

public Q_SLOTS:
    void slUpdate();
    /// The result of the last lock (0 = locked).
    void slDevLockError(uint32_t dwLockError);
    void slStartButtonClicked();
    /// Starts the control-centre program beside the dialog, then reads the
    /// hardware again, also when it could not be started.
    void slStartCtrlCenterClicked();
    void slCancelButtonClicked();
    void slSetStartModeViewer(bool bState);
    /// After every pick: locks it again with the current ignore-sync choice.
    void slLockDevices(bool bDemoCards);
    void slIgnoreSyncChanged();

protected:
    void closeEvent(QCloseEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;

private:
    void vBuildForm();
    void vEvaluateHardware();
    void vUpdateView();
    void vUpdateStartButton();

    QVX_Settings *m_poSettings = nullptr;
    int32_t m_lHardwareState = 0;
    bool m_bLockOk = true;
    bool m_bStartClicked = false;
    bool m_bUserResized = false;
    bool m_bDemoCards = false;
    /// The control centre was started: from then on every refresh reads the
    /// hardware again.
    bool m_bHardwareRefreshPending = false;
    bool m_bAdjusting = false;
    /// The user's leaving was reported once already.
    bool m_bLeaveReported = false;

    QGroupBox *poGroupStartOptions = nullptr;
    QRadioButton *poRadioButtonOptStandard = nullptr;
    QRadioButton *poRadioButtonOptViewer = nullptr;
    QGroupBox *poGroupCards = nullptr;
    QLabel *poLabelCardFound = nullptr;
    QLabel *poLabelNoCardInfo = nullptr;
    QLabel *poLabelBusyCard = nullptr;
    QPushButton *poButtonCtrlCenter = nullptr;
    QPushButton *poButtonRefresh = nullptr;
    QVX_DlgSelectDevToLock *poDlgSelectDevToLock = nullptr;
    QCheckBox *poCheckBoxIgnoreSync = nullptr;
    QPushButton *poButtonStart = nullptr;
    QCheckBox *poCheckBoxHide = nullptr;
    QPushButton *poButtonCancel = nullptr;
};
