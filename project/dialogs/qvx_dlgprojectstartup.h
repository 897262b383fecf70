// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

#include "widgets/qvx_dialog.h"

class QEvent;
class QListWidgetItem;

namespace Ui {
class DlgProjectStartup;
}

// "Welcome": where the user's work begins. Three start entries (a new
// project, a new project from a template, opening a project file), the
// recent project and setup files of the application settings with their
// descriptions, and the templates (".qvxprt") of the projects folder. The
// lists are filled once, by the constructor.
//
// The dialog creates, opens and loads nothing: Ok or a double click emits
// one signal for the kind of the chosen entry and then accepts, whatever was
// chosen; Cancel and the close control reject. The signals are emitted from
// inside exec(), so the connected command runs before exec() returns; it may
// close the dialog (close()), and exec() still returns Accepted. A recent
// file is the one kind for which the dialog closes itself before it emits.
//
// Recent files locked by another user or instance are light grey with a tool
// tip and can still be chosen. Names, paths and descriptions come from the
// stored settings and other people's folders and are shown as plain text.
// GUI thread; uses the application settings singleton and the file lock.
class QVX_DlgProjectStartup : public QVX_Dialog
{
    Q_OBJECT

public:
    // The entry kinds, stored under kRoleKind of every list entry.
    enum EntryKind { kEntryNew = 0, kEntryNewTemplate = 1, kEntryOpen = 2, kEntryRecent = 3, kEntryTemplate = 4 };
    static constexpr int kRoleKind = Qt::UserRole;
    // The file's path: a recent file's as the recent list holds it, a
    // template's absolute path; not set for the start entries.
    static constexpr int kRolePath = Qt::UserRole + 1;
    static constexpr int kRoleDescription = Qt::UserRole + 2;

    explicit QVX_DlgProjectStartup(QWidget *poParent = nullptr);
    ~QVX_DlgProjectStartup() override;

    // The form; its object names are those of the widgets.
    std::unique_ptr<Ui::DlgProjectStartup> poUi;

Q_SIGNALS:
    void sigProjectNew();
    void sigProjectNewTemplate();
    void sigProjectOpen();
    void sigLoadRecentProject(const QString &rsPath);
    void sigUseTemplate(const QString &rsPath);

protected:
    // The recent list's context menu with "Open project location".
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private Q_SLOTS:
    void slButtonOk();
    // Hands the folder of the recent list's current entry to the desktop.
    void slOpenProjectLocation();
    void slItemEntered(QListWidgetItem *poItem);
    void slListWidgetItemChanged(QListWidgetItem *poItem);
    void slListWidgetItemDoubleClicked(QListWidgetItem *poItem);
    void slListWidgetRowChanged(int lRow);
    void slListWidgetRecentRowChanged(int lRow);
    void slListWidgetTemplatesRowChanged(int lRow);

private:
    void vAddStartEntries();
    void vFillRecentList();
    void vFillTemplateList();
    void vShowTemplateArea(bool bShow);

    // The entry chosen last; owned by its list. Null until the first choice.
    QListWidgetItem *m_poCurrent = nullptr;
};
