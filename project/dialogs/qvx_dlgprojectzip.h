// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "widgets/qvx_dialog.h"

namespace Ui {
class DlgProjectZip;
}

// One dialog, two modes, set once before exec(): in zip mode it confirms the
// archive (".qvxprz") the open project is packed into, whether its data go
// along and how hard it is compressed; in unzip mode it asks for the folder
// an archive is unpacked into, and asks before an existing folder is used.
// It packs and unpacks nothing: the caller reads the answers after an
// accepted exec() and runs its own job. Paths are shown with native
// separators and read back with "/". Modal, GUI thread.
class QVX_DlgProjectZip : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgProjectZip(QWidget* poParent = nullptr);
    ~QVX_DlgProjectZip() override;

    // "Zip Project": the archive path, read-only; "Include data" ticked and
    // shown exactly when bShowIncludeData; "Zip" accepts without checks.
    void vSetZipMode(const QString& sArchive, bool bShowIncludeData);
    // "Unzip Project": the folder named like the archive beside it, which
    // the user may change; "Unzip" asks first when that folder exists.
    void vSetUnzipMode(const QString& sArchive);

    // The path field with "/" separators: the archive (zip mode) or the
    // folder to unpack into (unzip mode), as typed or chosen.
    QString sGetPath() const;
    bool bIncludeData() const;
    // The item data of the current compression entry: 0 "Auto", 1 "None",
    // 2 "Very low" ... 6 "Very High".
    int32_t lGetCompression() const;

    // The form; its object names are those of the widgets.
    std::unique_ptr<Ui::DlgProjectZip> poUi;

public Q_SLOTS:
    void slSelectZipFile();
    void slSelectUnzipFolder();
    void slCheckUnzipFolder();

private:
    // Drops what an earlier mode connected to the two buttons.
    void vDisconnectMode();

    QMetaObject::Connection m_oAcceptConnection;
    QMetaObject::Connection m_oBrowseConnection;
};
