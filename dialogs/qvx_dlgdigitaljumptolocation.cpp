// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgdigitaljumptolocation.h"

QVX_DlgDigitalJumpToLocation::QVX_DlgDigitalJumpToLocation(QWidget *poParent)
    : QWidget(poParent)
{
}

void QVX_DlgDigitalJumpToLocation::slUpdate()
{
}
