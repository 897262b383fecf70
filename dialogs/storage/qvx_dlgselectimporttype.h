// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QRadioButton;

// The question a named project asks when files from elsewhere are imported:
// keep referencing them where they are (the default), or convert a copy of
// each into the project's "import/" folder. Modal, GUI thread.
class QVX_DlgSelectImportType : public QVX_Dialog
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
