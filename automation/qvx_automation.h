// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

/// Runs sequence scripts. Until the script runner exists it loads no script
/// and never emits; it only answers which project or setup a script would
/// load first, which the start-up needs before any card is chosen.
/// GUI thread only.
class QVX_Automation : public QObject
{
    Q_OBJECT

public:
    explicit QVX_Automation(QObject *poParent = nullptr);

    /// The word after the first "QVX_LOAD_PROJECT" or "QVX_LOAD_CONFIG" of
    /// the script at sPath, lines beginning with "#" skipped; empty when
    /// there is none or the file cannot be read.
    static QString sGetStartFile(const QString &sPath);

Q_SIGNALS:
    void sigSequenceFinished();
};
