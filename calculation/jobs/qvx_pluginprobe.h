// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

/// Tests plug-in files before the program loads any of them: each file is
/// loaded in a short-lived child run of the program itself (started with
/// the private option kOption, handled by runQuvex6 before anything else),
/// which asks only the questions a scan asks (version, group, name,
/// properties with instance -1) and writes the answers to its standard
/// output. A plug-in whose initialiser or query crashes or hangs takes only
/// that child down: a child that has not answered within kTimeLimitMs is
/// stopped. Each child runs in a process group of its own, which is ended
/// with it (at its answer, its crash or its time limit); inside, the child
/// loads the plug-in in a worker process of its own and, as a child
/// subreaper, ends every process below it before it exits, so no process a
/// plug-in starts during its test outlives the test, also one that left
/// the group (setsid). At the time limit the parent asks the child to stop
/// (SIGTERM) and kills its group when it has not ended shortly after.
///
/// The parent side runs on the GUI thread; while it waits, events other
/// than user input keep being handled, so the window keeps drawing.
class QVX_PlugInProbe
{
public:
    /// The private option: "Quvex6 --qvx-plugin-probe <path>".
    static constexpr const char* kOption = "--qvx-plugin-probe";
    /// How long one child may take before it is stopped.
    static constexpr int kTimeLimitMs = 5000;

    /// What the test of one file found. dwError 0: the plug-in loaded and
    /// answered; its name, group and icon bytes (empty when it has none).
    /// Else its error code, with sNote saying what happened to a child that
    /// gave no answer (empty when the plug-in itself refused to load).
    struct Result {
        uint32_t dwError = 0;
        int32_t lVersion = 0;
        QString sName;
        QString sGroup;
        QByteArray baIcon;
        QString sNote;
    };

    /// The child side: loads the file, answers on standard output and ends
    /// the process without running the plug-in's exit code. Returns only
    /// when the answer could not be written (exit code 1).
    static int lRunChild(const char* pszPath);

    /// Tests every file of lsPaths (full paths), several at a time, and
    /// returns a result per path.
    static QHash<QString, Result> mapProbe(const QStringList& lsPaths);

    /// The program started for the tests: the running program when it is
    /// Quvex6, else the Quvex6 that lies beside the GUI library (build
    /// tree) or in the installation's program folder; empty when none is
    /// found.
    static QString sProgram();
};
