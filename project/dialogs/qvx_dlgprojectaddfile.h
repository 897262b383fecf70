// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "widgets/qvx_dialog.h"

struct ProjectData;

namespace Ui {
class DlgProjectAddFile;
}

// Asks for the name under which a file is stored in the project and gives
// back its full path; the caller writes the file. Kind 0, the only kind: a
// report template (".xml") in the "templates/" folder of the project, which
// the dialog creates when it is missing. "Browse..." chooses a path outside
// the project instead and accepts at once. Modal, GUI thread.
class QVX_DlgProjectAddFile : public QVX_Dialog
{
    Q_OBJECT

public:
    // Only the record's file path is read, in the constructor.
    QVX_DlgProjectAddFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent = nullptr);
    ~QVX_DlgProjectAddFile() override;

    // The path once the dialog was accepted; empty before.
    const QString& sGetResult() const { return m_sResult; }

    // The form; its object names are those of the widgets.
    std::unique_ptr<Ui::DlgProjectAddFile> poUi;

public Q_SLOTS:
    void slAccept();
    void slFileNameChanged();
    void slButtonBrowse();

private:
    // True when sPath is free or the user agrees to overwrite it.
    bool bMayWrite(const QString& sPath);

    int32_t m_lKind = 0;
    // The project's folder for the kind, ending in "/"; empty without a
    // project file.
    QString m_sFolder;
    QString m_sSuffix;
    QString m_sResult;
};
