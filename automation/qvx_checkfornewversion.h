// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

/// Looks for a newer program version on the maker's server. Until the
/// network part of the program exists it never checks and never emits; it
/// is created so that its connections and the settings dialog have it.
/// GUI thread only.
class QVX_CheckForNewVersion : public QObject
{
    Q_OBJECT

public:
    explicit QVX_CheckForNewVersion(QObject *poParent = nullptr);

Q_SIGNALS:
    void sigErrorOccurred(const QString &sError);
    /// lType as for the main window's message boxes (0 information,
    /// 1 warning, 2 critical).
    void sigSendMessage(int32_t lType, const QString &sTitle, const QString &sMessage);
    void sigStartUpdate();
};
