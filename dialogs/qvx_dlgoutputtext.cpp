// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgoutputtext.h"

// An empty widget whose slot takes the loop-info flag and drops it.
QVX_DlgOutputText::QVX_DlgOutputText(QWidget *poParent)
    : QWidget(poParent)
{
}

void QVX_DlgOutputText::slShowLoopInfo(bool bShow)
{
    Q_UNUSED(bShow)
}
