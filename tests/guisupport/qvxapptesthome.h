// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QVX_MainWindow;

// The surroundings every main-window test starts from: sDir, emptied, is
// HOME (with the simulated driver library's folder, so that it brings its
// default demo cards) and the folder of the program's stored settings; the
// program's resources are registered; the welcome dialog of the start-up is
// off. False when the folder or the settings cannot be written.
bool bPrepareAppTestHome(const QString& sDir);

// The three default demo cards written out as the driver setup file of the
// home sDir, with the digitizer (SN100000, with its sync module) and the
// digital I/O card (SN100002) in one sync group, and those two stored as the
// program's default devices: a start without a serial number and without
// the start manager then opens both. Call after vResetAppProgramSettings.
// False when the file cannot be written.
bool bPrepareDigitizerAndDigitalCards(const QString& sDir);

// Runs the program as a user starts it on the demo digitizer, "Quvex6
// -sn100000", from its own start-up (runQuvex6) in a fresh test home sDir
// with the stored settings reset: the program's exit code, or -1 when the
// home could not be made.
int lRunOnDemoDigitizer(const QString& sDir);

// Deletes the singletons a main window leaves behind, in the order the
// program's own end deletes them, so that the next case starts afresh.
void vDeleteAppSingletons();

// Empties the program's stored settings and leaves what a main-window test
// wants of them: no start manager, and a close that stores and asks nothing
// (the exit options have a test of their own).
void vResetAppProgramSettings();

// The shown main window on the demo card lSerial with the trigger enabled,
// once Singleshot can start (within 10 s), as the trigger and input setup
// tests start. An empty text when it is so, otherwise what went wrong.
QString sOpenSingleshotReadyWindow(std::unique_ptr<QVX_MainWindow>& rpoWindow, int lSerial = 100000);

// Closes the window unless it closes already, deletes it and then the
// singletons it leaves behind.
void vCloseAppTestWindow(std::unique_ptr<QVX_MainWindow>& rpoWindow);

// Waits (at most lBoundMs) until the shown window's delayed start-up (the
// default project, the plug-in scan, the docks' last state) has run; a busy
// machine runs it late. False when it did not run in time.
bool bWaitForDelayedStartup(QVX_MainWindow* poWindow, int lBoundMs = 30000);

// Runs the program's own start-up (the function main calls) with the command
// line "Quvex6" followed by lsArgs, and returns its exit code.
int lRunQuvex6(const QStringList& lsArgs);
