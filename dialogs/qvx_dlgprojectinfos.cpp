// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgprojectinfos.h"

// An empty widget that holds no data, so clearing does nothing.
QVX_DlgProjectInfos::QVX_DlgProjectInfos(QWidget *poParent)
    : QWidget(poParent)
{
}

void QVX_DlgProjectInfos::vClear()
{
}
