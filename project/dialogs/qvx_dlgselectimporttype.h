// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QRadioButton;

// "Import to project": the question a named project asks once for the whole
// list of files imported from elsewhere: reference them where they lie (the
// default), or store a converted copy of each in the project's "import/"
// folder. "Ok" accepts; "Cancel", Escape and the close button reject. A plain
// dialog without help page. Modal, GUI thread.
class QVX_DlgSelectImportType : public QDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgSelectImportType(QWidget* poParent = nullptr);

    // True when the copy choice is selected.
    bool bImportAsCopy() const;

private:
    QRadioButton* m_poReference = nullptr;
    QRadioButton* m_poCopy = nullptr;
};
