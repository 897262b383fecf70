// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbars/qvx_actionlink.h"

#include <QDesktopServices>
#include <QUrl>

// Connects the action's own triggered signal to slExecute(), which passes the address to the
// desktop.
QVX_ActionLink::QVX_ActionLink(const QIcon &oIcon, const QString &sText, const QString &sAddress,
                               QObject *poParent)
    : QAction(oIcon, sText, poParent)
    , sLink(sAddress)
{
    connect(this, &QAction::triggered, this, &QVX_ActionLink::slExecute);
}

void QVX_ActionLink::slExecute()
{
    // Built on each run, so a changed sLink counts from the next trigger.
    QDesktopServices::openUrl(QUrl(sLink, QUrl::TolerantMode));
}
