// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "automation/checkfornewversion.h"

/// The update-check option kept in the program's persistent settings under
/// "CheckNewVersions". The program sends no version request: the flag is
/// only stored and shown by the user settings dialog. The three signals
/// below belong to a version check the program does not make and are never
/// emitted. One object per main window, GUI thread only.
class QVX_CheckForNewVersion : public CheckForNewVersion
{
    Q_OBJECT

public:
    /// Reads "CheckNewVersions" when it is stored; without it the flag stays
    /// true and nothing is written.
    explicit QVX_CheckForNewVersion(QObject *poParent = nullptr);

Q_SIGNALS:
    void sigErrorOccurred(const QString &sError);
    /// lType as for the main window's message boxes (0 information,
    /// 1 warning, 2 critical).
    void sigSendMessage(int32_t lType, const QString &sTitle, const QString &sMessage);
    void sigStartUpdate();

protected:
    void vSaveCheckOnStart() override;
};
