// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPROJECTNAVIGATOR_H
#define QVX_DLGPROJECTNAVIGATOR_H

#include <QByteArray>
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

    // The saved state of the navigator's splitter; the empty page has none
    // and answers an empty state.
    QByteArray vSaveSplitterState() const;
    // Restores a saved splitter state and then lays the page out as after a
    // splitter move; the empty page has nothing to restore.
    void vRestoreSplitterState(const QByteArray &oState);

Q_SIGNALS:
    void sigSetAvailable(bool bAvailable);

public Q_SLOTS:
    void slUpdate();
    void slUpdate(const QString &sSelectedFile);
    void slFileInfosChanged();
};

#endif
