// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPROJECTINFOS_H
#define QVX_DLGPROJECTINFOS_H

#include <QByteArray>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include "project/projectinfofield.h"

class QAction;
class QMenu;
class QScrollArea;
class QSplitter;
class QVX_ProjectInfoWidget;

// Page of the "Project Properties" dock: the open project's two info forms
// one above the other, the project properties form (one value per project)
// and the acquisition properties form (the current data file's values). The
// forms write typed values into the lists they show, which belong to the
// project's record, and the page reports each change. Its context menu asks
// for the form's designer in the project settings dialog ("Edit Form...")
// and shows a field's report template name. A form area is shown only while
// its list has fields. GUI thread only.
class QVX_DlgProjectInfos : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgProjectInfos(QWidget *poParent = nullptr);

    // The project properties fields to show (borrowed: the list must outlive
    // the form's use of it), built without edit mode.
    void vSetProjectInfoFields(QVector<ProjectInfoField> *poFields);
    // The same for the acquisition properties fields.
    void vSetFileInfoFields(QVector<ProjectInfoField> *poFields);
    // Empties both forms, as when the project closes; the areas keep their
    // visibility.
    void vClear();

    // False while a mandatory field of the project properties form is
    // empty (a save asks for it first).
    bool bProjectInfosValid() const;
    // The project properties form shows its fields' values again, after a
    // query dialog changed them.
    void vReloadProjectInfos();

    // The saved state of the page's splitter.
    QByteArray vSaveSplitterState() const;
    void vRestoreSplitterState(const QByteArray &oState);

Q_SIGNALS:
    // Tab 3 (acquisition properties) or 4 (project properties) of the
    // project settings dialog, in edit mode.
    void sigCallSettingsDialog(int lTabIndex, bool bEditMode);
    void sigProjectInfosChanged();
    void sigFileInfosChanged();

public Q_SLOTS:
    void slEditForm();
    void slShowReportName();

protected:
    void contextMenuEvent(QContextMenuEvent *poEvent) override;

private:
    QSplitter *poSplitter = nullptr;
    QScrollArea *poScrollAreaProjectInfos = nullptr;
    QWidget *poScrollAreaProjectInfosWidgetContents = nullptr;
    QVX_ProjectInfoWidget *poWidgetProjectInfos = nullptr;
    QScrollArea *poScrollAreaFileInfos = nullptr;
    QWidget *poScrollAreaFileInfosWidgetContents = nullptr;
    QVX_ProjectInfoWidget *poWidgetFileInfos = nullptr;
    QAction *m_poActEditForm = nullptr;
    QAction *m_poActShowReportName = nullptr;
    QMenu *m_poMenu = nullptr;
    int m_lTabIndex = 4;
    // The widget under the mouse at the last context menu; the forms are
    // rebuilt while a menu may run, so it can go.
    QPointer<QWidget> m_poMenuWidget;
};

#endif
