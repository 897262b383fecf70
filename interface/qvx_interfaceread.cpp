// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfaceread.h"

#include "settings/qvx_settings.h"

// Leaves the settings pointer null until vSetSettings is called.
QVX_InterfaceRead::QVX_InterfaceRead(QVXE_HANDLE poEngine) : QVX_InterfaceIO(nullptr, poEngine) {}

QVX_InterfaceRead::QVX_InterfaceRead(QVX_Settings* poSettings, QVXE_HANDLE poEngine)
    : QVX_InterfaceIO(poSettings, poEngine)
{
}

QString QVX_InterfaceRead::sVersionText(uint32_t dwVersion)
{
    // 0x05145208 splits into 5, 0x14 = 20 and 0x5208 = 21000; the minor number is not zero-padded.
    return QStringLiteral("%1.%2 build %3")
        .arg(dwVersion >> 24)
        .arg((dwVersion >> 16) & 0xFF)
        .arg(dwVersion & 0xFFFF);
}

