// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <memory>

class QFile;

// The GUI side's debug settings: which GUI components log (flags), the
// debug level handed to the engine when it starts, and the folder of the
// log files. Both values are fixed at creation (flags 0, engine level 4 =
// failures only) and never change, so any thread may read them without a
// lock. One object per run of the main window: created by poGetInstance,
// deleted by vDeleteInstance, both on the GUI thread.
//
// The GUI log file "qvx_debug.txt" in the log folder is opened only by the
// first vWriteMessage; components write only when their flag bit is set,
// so with the fixed flags a run leaves no GUI log file behind.
class QVX_DebugLog
{
public:
    // Component bits of dwFlags.
    static constexpr uint32_t QVX_DEBUG_ALL = 0x1;
    static constexpr uint32_t QVX_DEBUG_JOB_CONTROL = 0x2;
    static constexpr uint32_t QVX_DEBUG_JOB_THREADS = 0x4;
    // The engine level that logs failures only.
    static constexpr uint32_t QVX_ENGINE_LEVEL_FAILURES = 4;

    // The one object, created on the first call (no lock: the first call
    // comes from the GUI thread while the application settings are built).
    static QVX_DebugLog* poGetInstance();
    // Deletes the object (closing its log file) and clears the pointer; the
    // next poGetInstance creates a fresh one. Harmless without an object.
    static void vDeleteInstance();

    // The log folder, as held by the application settings; empty until
    // they set it. The engine's log path is this folder + "/qvxe_debug.txt".
    static QString sGetLogDirectory();
    // Called by the application settings when they fix their log folder
    // (their m_sLogDir). Kept across vDeleteInstance; the settings set it
    // again when they are built anew.
    static void vSetLogDirectory(const QString& sLogDir);

    // The activity rule: logging is active when any component flag is set
    // or the engine level is not the failures-only level.
    static constexpr bool bIsDebugActiveFor(uint32_t dwFlagsValue, uint32_t dwEngineLevel)
    {
        return dwFlagsValue != 0 || dwEngineLevel != QVX_ENGINE_LEVEL_FAILURES;
    }

    // Which GUI components log (QVX_DEBUG_* bits); 0.
    uint32_t dwFlags() const { return m_dwFlags; }
    // Debug level passed to the engine at engine start; 4.
    uint32_t dwEngineDebugLevel() const { return m_dwEngineDebugLevel; }
    // True when logging is active (bIsDebugActiveFor of the two values);
    // the application settings choose the log folder by it.
    bool bIsDebugActive() const { return bIsDebugActiveFor(m_dwFlags, m_dwEngineDebugLevel); }

    // Appends one line to "qvx_debug.txt" in the log folder: the
    // milliseconds since this object was created, " ms :   ", the text.
    // Any thread. The first line of the process starts the file afresh,
    // later ones (also of later objects) append. Without a log folder, or
    // when the file cannot be opened, the line is dropped.
    void vWriteMessage(const QString& sMessage);

    // A log of its own with the given component flags, writing to the same
    // file; for components that are handed a log (the job control) rather
    // than the program's, whose flags are fixed.
    explicit QVX_DebugLog(uint32_t dwFlagsValue);
    ~QVX_DebugLog();

    QVX_DebugLog(const QVX_DebugLog&) = delete;
    QVX_DebugLog& operator=(const QVX_DebugLog&) = delete;

private:
    QVX_DebugLog();

    const uint32_t m_dwFlags;
    const uint32_t m_dwEngineDebugLevel = QVX_ENGINE_LEVEL_FAILURES;
    QElapsedTimer m_oTimer;
    QMutex m_oMutex;                    // guards m_poFile
    std::unique_ptr<QFile> m_poFile;    // open once the first line was written

    static QVX_DebugLog* s_poInstance;
};
