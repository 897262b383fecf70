// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/shortcuttable.h"

uint32_t ShortcutTable::commandForKey(int lKey, Qt::KeyboardModifiers oModifiers) const
{
    return m_oBindings.value(qwKey(lKey, oModifiers), 0);
}

void ShortcutTable::setDefaultBindings()
{
    // The default list belongs to the commands; none is registered yet.
    m_oBindings.clear();
}

uint64_t ShortcutTable::qwKey(int lKey, Qt::KeyboardModifiers oModifiers)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(oModifiers)) << 32) | static_cast<uint32_t>(lKey);
}
