// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectinfos.h"

// Provides a plain widget that holds no content: clearing and restoring change nothing, and the
// saved splitter state is an empty array.
QVX_DlgProjectInfos::QVX_DlgProjectInfos(QWidget *poParent)
    : QWidget(poParent)
{
}

void QVX_DlgProjectInfos::vClear()
{
}

QByteArray QVX_DlgProjectInfos::vSaveSplitterState() const
{
    return QByteArray();
}

void QVX_DlgProjectInfos::vRestoreSplitterState(const QByteArray &oState)
{
    Q_UNUSED(oState)
}
