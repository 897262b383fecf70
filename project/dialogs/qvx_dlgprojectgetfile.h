// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "widgets/qvx_dialog.h"

struct ProjectData;
class QAction;
class QContextMenuEvent;
class QMenu;

namespace Ui {
class DlgProjectGetFile;
}

// Lists the files of one kind in the project and gives back the path of
// the one chosen. Kind 0, the only kind: the report templates (".xml") of
// the project's "templates/" folder, listed by base name. A template can be
// deleted from the list's context menu, or one from elsewhere chosen with
// "Browse" and, when the user wants, copied into the project. Modal, GUI
// thread.
class QVX_DlgProjectGetFile : public QVX_Dialog
{
    Q_OBJECT

public:
    // Only the record's file path is read, in the constructor.
    QVX_DlgProjectGetFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent = nullptr);
    ~QVX_DlgProjectGetFile() override;

    // The path once the dialog was accepted: empty when it was accepted on
    // the "No files found." entry, as when it was cancelled.
    const QString& sGetResult() const { return m_sResult; }

    // The form; its object names are those of the widgets.
    std::unique_ptr<Ui::DlgProjectGetFile> poUi;

public Q_SLOTS:
    void slAccept();
    void slDeleteFile();
    void slButtonBrowse();
    void slItemSelectionChanged();
    void slUpdateFileList();

protected:
    void contextMenuEvent(QContextMenuEvent* poEvent) override;

private:
    // Brings the chosen file into the project's folder; the copy's path, or
    // empty when nothing was copied.
    QString sCopyIntoProject(const QString& sChosen);

    int32_t m_lKind = 0;
    // The project's folder for the kind, ending in "/"; empty without a
    // project file.
    QString m_sFolder;
    QString m_sSuffix;
    QString m_sResult;
    QAction* m_poActionDelete = nullptr;
    QMenu* m_poMenu = nullptr;
};
