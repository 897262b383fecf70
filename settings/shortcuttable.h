// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <Qt>

#include <cstdint>

/// Maps key presses to the main window's command ids. Until the shortcut
/// editor exists no command is known, so the table binds nothing and every
/// key gives 0. Owned by the main window; GUI thread only.
class ShortcutTable
{
public:
    ShortcutTable() = default;

    /// The command bound to the key code with exactly these modifiers; 0
    /// when none.
    uint32_t commandForKey(int lKey, Qt::KeyboardModifiers oModifiers) const;
    /// Replaces every binding by the default bindings.
    void setDefaultBindings();

private:
    static uint64_t qwKey(int lKey, Qt::KeyboardModifiers oModifiers);

    QHash<uint64_t, uint32_t> m_oBindings;
};
