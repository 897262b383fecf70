// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_controlpeers.h"

namespace {
// Borrowed pointer, never deleted here: a registered object must unregister before it is
// destroyed.
QVX_DisplayPresence* g_poDisplayPresence = nullptr;
QVX_GeneratorButton* g_poGeneratorButton = nullptr;
}  // namespace

QVX_DisplayPresence* QVX_DisplayPresence::poGetRegistered()
{
    return g_poDisplayPresence;
}

void QVX_DisplayPresence::vRegister(QVX_DisplayPresence* poPresence)
{
    // The last registration wins, and the replaced one is not restored when the newer unregisters.
    g_poDisplayPresence = poPresence;
}

void QVX_DisplayPresence::vUnregister(const QVX_DisplayPresence* poPresence)
{
    if (g_poDisplayPresence == poPresence)
        g_poDisplayPresence = nullptr;
}

QVX_GeneratorButton* QVX_GeneratorButton::poGetRegistered()
{
    return g_poGeneratorButton;
}

void QVX_GeneratorButton::vRegister(QVX_GeneratorButton* poButton)
{
    g_poGeneratorButton = poButton;
}

void QVX_GeneratorButton::vUnregister(const QVX_GeneratorButton* poButton)
{
    // If A registers, then B, A's late unregister matches nothing and B stays registered.
    if (g_poGeneratorButton == poButton)
        g_poGeneratorButton = nullptr;
}
