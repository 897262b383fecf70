// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_previewdisplay.h"

QVX_PreviewDisplay::QVX_PreviewDisplay(QVX_Settings *poSettings, QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags)
{
    Q_UNUSED(poSettings)
}

bool QVX_PreviewDisplay::bIsDataThreadBusy() const
{
    return false;
}

QSize QVX_PreviewDisplay::sizeHint() const
{
    return QSize(400, 100);
}

void QVX_PreviewDisplay::slSetVisible(bool bVisible)
{
    Q_UNUSED(bVisible)
}

void QVX_PreviewDisplay::slAbortPreview()
{
}
