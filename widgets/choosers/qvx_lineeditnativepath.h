// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_LINEEDITNATIVEPATH_H
#define QVX_LINEEDITNATIVEPATH_H

#include <QLineEdit>

#include "widgets/qvx_helpdocumentavailable.h"

// Line edit for a file-system path: shows it with the platform's separators and
// hands it back with "/". Carries a help page (empty until the owner sets it).
class QVX_LineEditNativePath : public QLineEdit, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_LineEditNativePath(QWidget *poParent = nullptr);

    void showHelpDocument() override;

    void setPath(const QString &sPath);
    // The shown text with the native separators turned back into "/".
    QString path() const;

protected:
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
