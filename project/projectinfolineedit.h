// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include "project/projectinfoelement.h"

// The "Text Line" field of an info form: valid (when mandatory) while its
// text is not empty. GUI thread.
class ProjectInfoLineEdit : public QLineEdit, public ProjectInfoElement
{
    Q_OBJECT

public:
    ProjectInfoLineEdit(const ProjectInfoField& oField, QLabel* poLabel, QWidget* poParent);

    void vSetText(const QString& sText) override;
    QString sGetText() const override;

Q_SIGNALS:
    void sigUpdate();
    void sigVerify();

public Q_SLOTS:
    void slVerify();
    void slTextChanged();

protected:
    // While the default text is shown a click selects it, so typing
    // replaces it.
    void mouseReleaseEvent(QMouseEvent* poEvent) override;
};
