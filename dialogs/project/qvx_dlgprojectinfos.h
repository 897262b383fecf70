// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPROJECTINFOS_H
#define QVX_DLGPROJECTINFOS_H

#include <QByteArray>
#include <QWidget>

// Page of the "Project Properties" dock: the information fields of the open project and of its current data file.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgProjectInfos : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgProjectInfos(QWidget *poParent = nullptr);

    // Empties the page, as when no project is open.
    void vClear();

    // The saved state of the page's splitter; the empty page has none and
    // answers an empty state.
    QByteArray vSaveSplitterState() const;
    // Restores a saved splitter state; the empty page has nothing to restore.
    void vRestoreSplitterState(const QByteArray &oState);

Q_SIGNALS:
    void sigCallSettingsDialog(int lTabIndex, bool bEditMode);
    void sigProjectInfosChanged();
    void sigFileInfosChanged();
};

#endif
