// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPROJECTNAVIGATOR_H
#define QVX_DLGPROJECTNAVIGATOR_H

#include <QByteArray>
#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QWidget>

struct ProjectData;
class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class QTextEdit;
class QTimer;
class QVX_JobControl;
class QVX_Project;
class QVX_Settings;

// Page of the "Project Navigator" dock: the data files of the open project,
// one entry per file by base name (companion "_TS" and "_SlowABA" files and
// the per-card "_sn..." parts of pure binary and WAVE files folded under a
// main file listed before them, "~" files never), with the date, size,
// format and acquisition property values of the entry under the mouse or of
// the current entry. A clicked entry becomes the project's current data;
// the list sorts by name or date, renames in place, deletes one or several
// files and opens the data folder. The page owns no data: the list is
// rebuilt from the project's record on every announcement, and every file
// operation goes to the project, which announces it back. The list is off
// while calculation jobs are busy or a loop runs. GUI thread only.
class QVX_DlgProjectNavigator : public QWidget
{
    Q_OBJECT

public:
    // The project is borrowed and outlives the page; the parent is the dock,
    // which the page shows and hides with its entries.
    QVX_DlgProjectNavigator(QVX_Project *poProject, QWidget *poParent = nullptr);

    // The saved state of the page's splitter (list and information panes).
    QByteArray vSaveSplitterState() const;
    // Restores a saved splitter state and then shows "Infos..." exactly when
    // the information pane is collapsed.
    void vRestoreSplitterState(const QByteArray &oState);
    // false: the list is off and follows no job state (a loop runs); true:
    // the job state is followed again and the list is on when every job is
    // ready.
    void vSetListEnabled(bool bEnabled);

    // The rich text shown for a data file: date, time, size and format of an
    // existing file, then each acquisition field with a value for it.
    QString sGetFileInfoText(const QString &sPath, const QMap<QString, QString> &oValues) const;

Q_SIGNALS:
    // After every full rebuild: whether the list holds entries.
    void sigSetAvailable(bool bAvailable);

public Q_SLOTS:
    // Rebuilds the list from the project.
    void slUpdate();
    // An empty path rebuilds the list; a path adds a provisional entry for a
    // new data file (replaced by the next rebuild).
    void slUpdate(const QString &sFilePath);
    void slFileInfosChanged();
    void slAllJobsReady(bool bJobsReady);
    void slListWidgetItemChanged(QListWidgetItem *poItem);
    void slListWidgetItemHover(QListWidgetItem *poItem);
    void slDelegateCommit(QWidget *poWidget);
    void slRenameFile();
    void slDeleteFile();
    void slDeleteFiles();
    void slOpenFolder();
    void slSortItemsSelected(QAction *poAction);
    void slSplitterMoved(int lPos, int lIndex);
    void slButtonInfosClicked();
    void slTimeout();

protected:
    void contextMenuEvent(QContextMenuEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;

private:
    void vBuildForm();
    void vRebuild();
    void vAddProvisional(const QString &sFilePath);
    void vShowEntry(QListWidgetItem *poItem);
    bool bWriteProtected() const;
    // Delete: the current entry's file, or the selected entries' files.
    void vHandleDeleteKey(QKeyEvent *poEvent);
    void vFollowJobs(bool bFollow);

    QVX_Project *m_poProject = nullptr;
    ProjectData *m_poRecord = nullptr;
    QVX_Settings *m_poSettings = nullptr;
    QVX_JobControl *m_poJobControl = nullptr;
    QMetaObject::Connection m_oJobsReady;
    // The entry the file operations act on; none after every rebuild until
    // an entry of the new list is chosen.
    QListWidgetItem *m_poCurrentItem = nullptr;
    QString m_sPreviousName;
    bool m_bRebuildPending = false;
    bool m_bFileAdded = false;
    bool m_bFileInfosChanged = false;
    bool m_bKeyboardSelection = false;
    // Set while a rename runs: the failure box takes the focus from the
    // editor, which commits once more.
    bool m_bRenaming = false;

    QSplitter *poSplitter = nullptr;
    QLabel *poLabelFiles = nullptr;
    QPushButton *poButtonShowInfos = nullptr;
    QListWidget *poListWidgetFiles = nullptr;
    QLabel *poLabelInfo = nullptr;
    QLabel *poLabelFormatImage = nullptr;
    QTextEdit *poTextEditFileInfo = nullptr;
    QAction *m_poActRename = nullptr;
    QAction *m_poActDelete = nullptr;
    QAction *m_poActDeleteFiles = nullptr;
    QAction *m_poActOpenFolder = nullptr;
    QAction *m_poActSortName = nullptr;
    QAction *m_poActSortDate = nullptr;
    QActionGroup *m_poSortGroup = nullptr;
    QMenu *m_poMenu = nullptr;
    QTimer *m_poSelectionTimer = nullptr;
};

#endif
