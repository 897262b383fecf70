// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

/// Ends a GUI test's wait in a modal dialog that nothing of the test answers.
///
/// Every GUI test program gets one with each QApplication it makes (the
/// test programs' main, tests/guisupport/qvxtestprogram.cpp, adds
/// vWatchNewApplication as a pre-routine): no test opts in. On the GUI
/// thread, four times a second, it looks at QApplication::activeModalWidget().
/// A QDialog (a message box or any other) that stands there untaken for
/// lGraceMs() (lProgressGraceMs() for a progress dialog) while the GUI
/// thread waits inside QDialog::exec() is closed as
/// Escape closes it (rejected, or closed, where Escape does not), so its
/// exec() returns, and the running test fails naming the dialog's class,
/// title and text: a QtTest function through QTest::qFail, anything else
/// through the report set (an end-to-end row's failure list) or on stderr;
/// the test program's exit code is non-zero either way.
///
/// "Untaken": no Claim says it takes the dialog. QVX_DialogAnswerer claims
/// the dialogs it matches while it polls and the one it acted on until that
/// closes; QVX_BoxRecorder claims every message box. The grace also leaves
/// time for an answerer made just after its dialog opened, and for a test's
/// own timer that answers a box. A modal dialog shown with show() (one a
/// dialog test drives, a progress dialog) is left alone: no exec() waits
/// on it.
class QVX_ModalWatchdog : public QObject
{
    Q_OBJECT

public:
    /// Held by a helper that answers or records dialogs while it works:
    /// fnTakes says whether it takes that dialog. GUI thread only.
    class Claim
    {
    public:
        using Takes = std::function<bool(QWidget *poDialog)>;
        explicit Claim(Takes fnTakes);
        ~Claim();
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        bool bTakes(QWidget *poDialog) const { return m_fnTakes && m_fnTakes(poDialog); }

    private:
        Takes m_fnTakes;
    };
    using Report = std::function<void(const QString &sFailure)>;

    /// How long a dialog may stand in exec() untaken: generous for a loaded
    /// two-core machine, three times that under a sanitizer.
    static int lGraceMs();
    /// The same for a progress dialog (a QProgressDialog or the program's
    /// job progress), which its work closes: long enough for a loaded disk.
    static int lProgressGraceMs();
    /// For qAddPreRoutine: gives every QApplication the process makes a
    /// watchdog of its own, a child of the application.
    static void vWatchNewApplication();
    /// While set, a dialog caught outside a QtTest function is reported
    /// there instead of on stderr. An empty function unsets it.
    static void vSetReport(Report fnReport);
    /// How many dialogs the watchdogs of this process have closed.
    static int lCaught();

private:
    explicit QVX_ModalWatchdog(QObject *poParent);
    void vLook();
    void vCatch(QWidget *poDialog);

    QTimer m_oTimer;
    // The modal dialog on top that no claim takes, and how long it has
    // stood so.
    QPointer<QWidget> m_poDialog;
    QElapsedTimer m_oStanding;
    bool m_bCaught = false;
};
