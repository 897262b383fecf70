// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_calcdisplays.h"

namespace {
// The static queries forward to this one registered object and return empty lists while it is
// null; nothing here deletes it.
QVX_CalcDisplays* g_poDisplays = nullptr;
}  // namespace

QList<QVX_BaseDisplay*> QVX_CalcDisplays::lpoDisplays(int32_t lTypeMask)
{
    return g_poDisplays ? g_poDisplays->lpoGetDisplays(lTypeMask) : QList<QVX_BaseDisplay*>();
}

QVector<QVX_CalcDisplays::Entry> QVX_CalcDisplays::voEntries(int32_t lTypeMask)
{
    return g_poDisplays ? g_poDisplays->voGetEntries(lTypeMask) : QVector<Entry>();
}

QVX_CalcDisplays* QVX_CalcDisplays::poGetRegistered()
{
    return g_poDisplays;
}

void QVX_CalcDisplays::vRegister(QVX_CalcDisplays* poDisplays)
{
    g_poDisplays = poDisplays;
}

// Only the current registrant can clear the pointer: after vRegister(A) and vRegister(B), a late
// vUnregister(A) leaves B registered.
void QVX_CalcDisplays::vUnregister(const QVX_CalcDisplays* poDisplays)
{
    if (g_poDisplays == poDisplays)
        g_poDisplays = nullptr;
}
