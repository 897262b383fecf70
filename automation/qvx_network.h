// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

/// The program's network access point (update downloads, remote control).
/// One object per pass of the main window: created by poGetInstance,
/// deleted by vDeleteInstance, both on the GUI thread. It holds no
/// connection yet.
class QVX_Network : public QObject
{
    Q_OBJECT

public:
    static QVX_Network *poGetInstance();
    /// Destroys the object and clears the pointer; harmless without one.
    static void vDeleteInstance();
    /// The object when one exists, without creating one.
    static QVX_Network *poGetExistingInstance() { return s_poInstance; }

private:
    QVX_Network() = default;
    ~QVX_Network() override = default;

    static QVX_Network *s_poInstance;
};
