// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPROJECTNAVIGATOR_H
#define QVX_DLGPROJECTNAVIGATOR_H

#include <QWidget>

class QVX_Project;

// Page of the "Project Navigator" dock: the data files of the open project.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgProjectNavigator : public QWidget
{
    Q_OBJECT

public:
    QVX_DlgProjectNavigator(QVX_Project *poProject, QWidget *poParent = nullptr);

Q_SIGNALS:
    void sigSetAvailable(bool bAvailable);

public Q_SLOTS:
    void slUpdate();
    void slUpdate(const QString &sSelectedFile);
    void slFileInfosChanged();
};

#endif
