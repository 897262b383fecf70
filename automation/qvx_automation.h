// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "automation/qvx_sequencehardware.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QVX_SequenceControl;
class QWidget;

/// Sequence scripts (".qvxseq"): reads a script into instructions for the
/// sequence thread, which it owns, and starts and aborts the run.
///
/// A script is checked whole before it replaces the loaded one: a load that
/// fails, or that comes while a script runs, leaves the loaded script as it
/// was. Bounds on what a script may be: kMaxFileBytes, kMaxLines,
/// kMaxLineChars, kMaxLoopDepth; no NUL byte, text valid in the system's
/// encoding.
///
/// A script that came with a project or setup (Origin::Project) asks the
/// user once, before its first run, whether to run it (bConfirmStart):
/// opening a project must not run its programs unasked. Scripts the user
/// chose run without the question.
///
/// GUI thread only.
class QVX_Automation : public QObject
{
    Q_OBJECT

public:
    enum class Origin
    {
        User,     ///< chosen from the menu or named on the command line
        Project,  ///< named by a project's or setup's "SeqScriptPath"
    };

    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxLines = 10000;
    static constexpr int kMaxLineChars = 4096;
    static constexpr int kMaxLoopDepth = 64;

    /// poHost (the main window, also the parent) carries out loads, exports
    /// and the quit and shows the progress texts (QVX_SequenceInstruction
    /// names its slots); poHardware runs the acquisitions (may be null).
    explicit QVX_Automation(QObject *poHost, std::unique_ptr<QVX_SequenceHardware> poHardware = nullptr);
    ~QVX_Automation() override;

    /// Loads the script at sPath with the open project's file for
    /// "[QVX_PROJECT_DIR]". 0 on success, 1 on failure with sGetErrorText.
    uint32_t dwLoadSequence(const QString &sPath, Origin eOrigin = Origin::User);
    /// As dwLoadSequence, with sProjectFile (empty: none) as the project.
    uint32_t dwLoadSequenceInProject(const QString &sPath, const QString &sProjectFile, Origin eOrigin);
    /// Why the last load failed; empty after a success.
    const QString &sGetErrorText() const { return m_sErrorText; }
    /// The loaded script's path; empty when none is loaded.
    const QString &sGetScriptPath() const { return m_sScriptPath; }
    /// What the loaded script does outside the program: one line per
    /// program call, load and export target.
    const QStringList &lsGetEffects() const { return m_lsEffects; }

    /// For a script that came with a project or setup and has not been
    /// confirmed yet, asks "Run sequence script?" (parented to poParent);
    /// true when it may start. A Yes holds until the next load.
    bool bConfirmStart(QWidget *poParent);

    bool bIsRunning() const;
    QVX_SequenceControl *poGetSequenceControl() const { return m_poSequenceControl; }
    QVX_SequenceHardware *poGetHardware() const { return m_poHardware.get(); }

    /// The second blank-separated word of the first line (not a "#"
    /// comment) that holds "QVX_LOAD_PROJECT", or else "QVX_LOAD_CONFIG",
    /// unchanged (quotes and placeholders kept); empty when there is none
    /// or the file cannot be read. Any thread.
    static QString sGetFirstLoadPath(const QString &sPath);
    /// The script sRelative of the project sProjectFile as an absolute
    /// path, or empty (with one log line) when it is absolute, missing, or
    /// leaves the project's folder through ".." or a symbolic link.
    static QString sResolveProjectScript(const QString &sProjectFile, const QString &sRelative);

    /// The keyword's command id, 0 for none.
    static int32_t lGetCommandId(const QString &sKeyword);
    /// The storage format number of an export format name, 0 for none.
    static uint32_t dwGetExportFormat(const QString &sName);

public Q_SLOTS:
    /// Marks a script running in the settings and starts the thread; a run
    /// in progress goes on unchanged.
    void slStartSequence();
    /// Requests the abort of the run.
    void slAbortSequence();
    /// The thread has ended: emits sigSequenceFinished.
    void slSequenceThreadFinished();

Q_SIGNALS:
    void sigSequenceFinished();

private:
    struct Parse;

    uint32_t dwParseLine(QString sLine, Parse &roParse);
    static void vReplaceAll(QString &rsText, const QString &sFrom, const QString &sTo);

    QObject *m_poHost = nullptr;
    std::unique_ptr<QVX_SequenceHardware> m_poHardware;
    QVX_SequenceControl *m_poSequenceControl = nullptr;
    QString m_sErrorText;
    QString m_sScriptPath;
    QStringList m_lsEffects;
    Origin m_eOrigin = Origin::User;
    bool m_bConfirmed = false;
};
