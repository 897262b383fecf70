// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

/// The user's option whether new program versions are to be looked for at
/// program start. The base only holds the flag; a derived class keeps it
/// through the save hook. The program itself never looks: the option is
/// stored and shown, nothing else reads it. GUI thread only.
class CheckForNewVersion : public QObject
{
    Q_OBJECT

public:
    explicit CheckForNewVersion(QObject *poParent = nullptr);

    /// True when constructed; the user settings dialog ticks its box from it.
    bool bGetCheckOnStart() const { return m_bCheckOnStart; }

public Q_SLOTS:
    /// Stores the flag, saves it through the hook and announces it, every
    /// time: accepting the user settings dialog writes the option also when
    /// it did not change.
    void slSetCheckOnStart(bool bCheckOnStart);

Q_SIGNALS:
    void sigCheckOnStartChanged(bool bCheckOnStart);

protected:
    /// Called after the flag changed; the base keeps nothing.
    virtual void vSaveCheckOnStart() {}

    bool m_bCheckOnStart = true;
};
