// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_COMBOBOX_H
#define QVX_COMBOBOX_H

#include <QComboBox>

#include "widgets/qvx_helpdocumentavailable.h"

// Combo box with a help page (empty until the owner sets sHelpDocument); F1
// opens it, then the key goes on to the toolkit combo box.
class QVX_ComboBox : public QComboBox, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_ComboBox(QWidget *poParent = nullptr);

    void showHelpDocument() override;

protected:
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
