// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QObject;
class QVX_Channel;
class QWidget;
class QVX_DevAIChannel;
class QVX_MainWindow;

// The harness of an end-to-end row that starts the program as a user does
// (the function main calls, on the demo digitizer SN100000 unless the row
// names other arguments) and drives its real window from timers once it is
// up. A row records what went wrong in one failure list and ends by closing
// the window, which ends the program.

namespace qvxrow {
// The failures recorded so far.
QStringList& rlsFailures();

// Records sWhat unless bOk.
void vCheck(bool bOk, const QString& sWhat);

// The program's main window, or null before it is made.
QVX_MainWindow* poFindWindow();

// The first card's first analog input, or null.
QVX_DevAIChannel* poFirstInput();

// Whether the program is at rest as a user finds it between two commands:
// no box or menu waits for an answer, the card is idle with Singleshot
// offered and unchecked, and every registered job (each calculation and
// each display's pass) is ready, also once what was posted is delivered.
bool bAtRest(QVX_MainWindow* poWindow);

// Polls fnDone every 20 ms; then runs fnNext, or after the row's bound
// records sWhat (with the other windows still open) and closes the window.
void vPoll(QVX_MainWindow* poWindow, std::function<bool()> fnDone, std::function<void()> fnNext, const QString& sWhat);

// Singleshot as the user starts it, the trigger enabled first (the demo
// card triggers only then); once the run has ended and the program is at
// rest again (the first card's first analog input holding valid data, the
// hardware idle, Singleshot enabled and unchecked, every calculation and
// display pass ready, no box open, what was posted delivered) runs fnNext.
// Past the row's bound it fails as vPoll does.
void vSingleshot(QVX_MainWindow* poWindow, std::function<void()> fnNext);

// The "New" menu's entry of the calculation with that short name (its
// action data), looked up in the menu's groups as the user finds it; null
// when the menu offers none.
QAction* poNewCalcEntry(QVX_MainWindow* poWindow, const QString& sShortName);

// In a calculation dialog's checked channel list, clicks every row whose
// tick differs from "is one of vpoKeep" (rows are told apart by channel
// id), as the user does, after switching a read-only list to editable
// with its own toggle; false when the dialog has no such list.
bool bTickOnly(QWidget* poDialog, const std::vector<QVX_Channel*>& vpoKeep);

// Records in rlsNames the name of every channel the window's calculation
// control hands on to the displays from now on (nothing without a control).
void vRecordAnnounced(QVX_MainWindow* poWindow, QStringList& rlsNames);

// "New Project..." as the user fills it in: the name, the folder and
// "save the data always", Ok; the question about the project open before
// (waited for up to lQuestionMs) is answered No, so nothing of it is kept.
// Returns why the project dialog was not answered, or empty when it was.
QString sNewProject(QVX_MainWindow* poWindow, const QString& sName, const QString& sFolder, int lQuestionMs);

// From the event loop, once what the step posted has run, saves the window as
// quvex6_<sPicture>_<platform>.png under the build tree's screenshots,
// prints its path and closes the window.
void vSaveAndClose(QVX_MainWindow* poWindow, const QString& sPicture);

// The home folder of the row sName on this platform.
QString sHome(const QString& sName);

// Writes abCards as the driver setup file of the row's home sHome (from a
// row's fnPrepare), so the simulated driver brings those demo cards instead
// of its defaults; a file that cannot be written fails the row.
void vWriteDemoCards(const QString& sHome, const QByteArray& abCards);

struct Row {
    // Names the row's home folder.
    QString sName;
    // The command line after "Quvex6".
    QStringList lsArgs{QStringLiteral("-sn100000")};
    // How long each wait of the row may take. A window that does not come
    // up within it fails the row: the boxes its start-up waits in (the
    // start manager, say) are named and closed, and the program ends.
    qint64 llBoundMs = 60000;
    // When set, runs once the home and its stored settings are made and
    // before the program starts, with the home's path (e.g. to fill the
    // program's folders as a user's earlier work left them). A failure
    // recorded here ends the row without starting the program.
    std::function<void(const QString& sHome)> fnPrepare;
    // Runs once the window is exposed with its project open, its delayed
    // start-up has run and the program is at rest as after a Singleshot.
    std::function<void(QVX_MainWindow*)> fnRun;
    // Whether the row reached its checks; when not, sNotChecked is recorded.
    std::function<bool()> fnChecked;
    QString sNotChecked;
    // Printed when nothing failed.
    QString sPass;
};

// Prepares the row's home (HOME, the stored settings, no start manager),
// runs the row's fnPrepare and then the program with the row's arguments,
// prints each failure as "FAIL: ..." or else "PASS: " and the row's text,
// and returns 0 when nothing failed, 1 otherwise. Call from main while no
// application object exists; a further row may follow once the previous one
// has returned (each starts with an empty failure list).
int lRun(const Row& oRow);

// A QtTest object's functions run inside the program once its window is up
// (they find it with poFindWindow and may wait with QTRY_*), then the window
// closes. The row's fnRun and fnChecked are set here; argc and argv choose
// functions as for any QtTest program. Called as lRun is.
int lRunTests(QObject* poTests, int argc, char** argv, Row oRow);
}  // namespace qvxrow
