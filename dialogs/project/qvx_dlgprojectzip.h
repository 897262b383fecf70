// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks where a project archive is written (zip mode: the archive path,
// whether the data files go in, and the compression) or where an archive is
// unpacked (unzip mode: the folder). Paths are shown with native
// separators; the caller converts what it reads back. Modal, GUI thread.
class QVX_DlgProjectZip : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgProjectZip(QWidget* poParent = nullptr);

    // "Zip Project": the field holds the archive path; the include-data box
    // is ticked and shown when bShowIncludeData.
    void vSetZipMode(const QString& sArchive, bool bShowIncludeData);
    // "Unzip Project": the field holds the folder to unpack into, at first
    // the folder of the archive.
    void vSetUnzipMode(const QString& sArchive);

    // The field as typed (native separators).
    QString sGetPath() const;
    bool bIncludeData() const;
    // The compression entry's item data: 0 "Auto" ... 6 "Very High".
    int32_t lGetCompression() const;

private:
    void vBrowse();

    bool m_bZipMode = true;
    QLabel* m_poArchive = nullptr;
    QLabel* m_poPathLabel = nullptr;
    QLineEdit* m_poPath = nullptr;
    QPushButton* m_poBrowse = nullptr;
    QCheckBox* m_poIncludeData = nullptr;
    QLabel* m_poCompressionLabel = nullptr;
    QComboBox* m_poCompression = nullptr;
};
