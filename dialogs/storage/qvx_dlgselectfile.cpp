// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgselectfile.h"

QVX_DlgSelectFile::QVX_DlgSelectFile(QVX_Settings *poSettings, QVX_Project *poProject, QWidget *poParent)
    : QWidget(poParent)
{
    Q_UNUSED(poSettings)
    Q_UNUSED(poProject)
}

void QVX_DlgSelectFile::slUpdate()
{
}
