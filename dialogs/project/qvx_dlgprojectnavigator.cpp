// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectnavigator.h"

// Shows an empty page: the project and the selected file name are accepted but not used, the
// update slots do nothing, and the splitter state is a null byte array.
QVX_DlgProjectNavigator::QVX_DlgProjectNavigator(QVX_Project *poProject, QWidget *poParent)
    : QWidget(poParent)
{
    Q_UNUSED(poProject)
}

QByteArray QVX_DlgProjectNavigator::vSaveSplitterState() const
{
    return QByteArray();
}

void QVX_DlgProjectNavigator::vRestoreSplitterState(const QByteArray &oState)
{
    Q_UNUSED(oState)
}

void QVX_DlgProjectNavigator::slUpdate()
{
}

void QVX_DlgProjectNavigator::slUpdate(const QString &sSelectedFile)
{
    Q_UNUSED(sSelectedFile)
}

void QVX_DlgProjectNavigator::slFileInfosChanged()
{
}
