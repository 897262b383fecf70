// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "tests/guisupport/qvxmodalwatchdog.h"

#include <functional>
#include <initializer_list>

/// Answers one modal dialog (or visible top-level dialog) that the code under
/// test opens, so that a test never hangs on exec().
///
/// Create it just before the call that opens the dialog. It polls every
/// 10 ms on the GUI thread's event loop (the dialog's own exec() loop keeps
/// it running): first QApplication::activeModalWidget(), then every visible
/// top-level widget. The first one that matches gets the action, once. The
/// answerer gives up, and records why, when no dialog matched within the
/// bound, when the action reported failure, or when the dialog was still open
/// a bound after the action; in the last two cases it rejects (or closes) the
/// dialog so that exec() returns.
///
///     QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
///     const auto eButton = QMessageBox::question(nullptr, "t", "q");
///     QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
///
/// sMatch names the dialog by class (anything QObject::inherits() accepts:
/// "QMessageBox", "QFileDialog", "QVX_DlgSimpleTextEdit") or by object name;
/// an empty sMatch takes the first modal widget. A QFileDialog is found only
/// when it is a widget dialog, as it always is under the offscreen platform.
/// While it polls, the modal watchdog leaves the dialogs it matches alone,
/// and the one it acted on until that closes or the answerer gives up.
class QVX_DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    /// Runs on the found dialog; returns false (the test then fails) when it
    /// could not do its job, e.g. a button or field was not found.
    using Action = std::function<bool(QWidget *poDialog)>;

    // How long a dialog may take to come: generous, because a sanitizer
    // build on two busy cores builds a main window in several seconds, and a
    // dialog that comes after the answerer gave up is never answered.
    static constexpr int lDefaultBoundMs = 30000;

    explicit QVX_DialogAnswerer(const QString &sMatch, Action fnAction,
                                int lBoundMs = lDefaultBoundMs);
    ~QVX_DialogAnswerer() override;

    /// True when a dialog was found, the action succeeded and the dialog is
    /// closed (or gone) now.
    bool bAnswered() const;
    /// Empty while there is no failure; else a sentence for QVERIFY2.
    QString sGetFailure() const;
    /// Runs the event loop until the dialog is answered or the bound is
    /// over; for dialogs opened with show() rather than exec().
    bool bWaitAnswered();
    /// Never takes a dialog of this object name (one already open that
    /// also matches, e.g. the message box whose own answer runs this
    /// answerer).
    void vSkip(const QString &sObjectName) { m_sSkip = sObjectName; }
    /// The dialog the action ran on (null before, or once it is deleted).
    QWidget *poGetDialog() const { return m_poDialog; }
    /// What the found dialog showed, recorded before the action ran: the
    /// window title, and for a message box its text and icon (NoIcon
    /// otherwise). Kept after the dialog is gone.
    QString sGetTitle() const { return m_sTitle; }
    QString sGetText() const { return m_sText; }
    QMessageBox::Icon eGetIcon() const { return m_eIcon; }

    /// Clicks the standard button of a message box or of the dialog's
    /// (first) button box that has it.
    static Action actClick(QDialogButtonBox::StandardButton eButton);
    static Action actClick(QMessageBox::StandardButton eButton);
    /// Clicks the button whose text, without '&' mnemonics, is sText.
    static Action actClickText(const QString &sText);
    /// Sets the child named sObjectName: line edits, text edits and combo
    /// boxes take the text, spin boxes and the program's clock, sample-count
    /// and prefix entries the number, check boxes and radio buttons the
    /// checked state.
    static Action actSetField(const QString &sObjectName, const QVariant &oValue);
    /// Types sText into the entry named sObjectName as the user does: into
    /// its visible line edit (its own, or that of a spin box or composed
    /// entry), replacing what stood there, then presses Return.
    static Action actTypeField(const QString &sObjectName, const QString &sText);
    static Action actAccept();
    static Action actReject();
    /// QFileDialog: makes the dialog the active window (as the window
    /// system does for a user; false when it does not become active),
    /// enters sPath (absolute) into its focused name field and accepts.
    /// Saving over an existing file makes the dialog ask first; answer that
    /// box with a second answerer created in the same way.
    static Action actSelectFile(const QString &sPath);
    /// Makes row lRow the current row of the list, tree or table view named
    /// sObjectName (its selection follows, as after a click).
    static Action actPickRow(const QString &sObjectName, int lRow);
    /// Runs the actions in order; stops at the first that fails.
    static Action actAll(std::initializer_list<Action> loActions);

    static bool bClick(QWidget *poDialog, QDialogButtonBox::StandardButton eButton);
    static bool bClickText(QWidget *poDialog, const QString &sText);
    static bool bSetField(QWidget *poDialog, const QString &sObjectName, const QVariant &oValue);
    static bool bTypeField(QWidget *poDialog, const QString &sObjectName, const QString &sText);

private:
    void vPoll();
    QWidget *poFindDialog() const;
    bool bMatches(QWidget *poWidget) const;
    void vGiveUp(const QString &sWhy);

    QString m_sMatch;
    QString m_sSkip;
    Action m_fnAction;
    int m_lBoundMs;
    QTimer m_oTimer;
    QElapsedTimer m_oClock;
    QPointer<QWidget> m_poDialog;
    bool m_bActed = false;
    bool m_bActionOk = false;
    QString m_sFailure;
    QString m_sTitle;
    QString m_sText;
    QMessageBox::Icon m_eIcon = QMessageBox::NoIcon;
    // Declared last, so that it goes first, before the members its test reads.
    QVX_ModalWatchdog::Claim m_oClaim{[this](QWidget *poDialog) {
        return m_oTimer.isActive() && (m_bActed ? poDialog == m_poDialog : bMatches(poDialog));
    }};
};
