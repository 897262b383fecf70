// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_ACTIONLINK_H
#define QVX_ACTIONLINK_H

#include <QAction>

// Menu action that opens an address (a web page or a document) through the
// desktop when triggered; the desktop's answer is not examined.
class QVX_ActionLink : public QAction
{
    Q_OBJECT

public:
    QVX_ActionLink(const QIcon &oIcon, const QString &sText, const QString &sAddress, QObject *poParent);

    // The address opened; parsed leniently when the action runs.
    QString sLink;

public Q_SLOTS:
    void slExecute();
};

#endif
