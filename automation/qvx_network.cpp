// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_network.h"

QVX_Network *QVX_Network::s_poInstance = nullptr;

QVX_Network *QVX_Network::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_Network();
    return s_poInstance;
}

void QVX_Network::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}
