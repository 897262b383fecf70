// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

#include "project/projectinfoelement.h"

// The "Combobox" field of an info form: one entry of the field's ";"-joined
// list. A mandatory list starts with " --- " and is valid once another entry
// is chosen. A list from a project file keeps at most kMaxEntries entries of
// at most kMaxEntryLength characters each. GUI thread.
class ProjectInfoComboBox : public QComboBox, public ProjectInfoElement
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 1000;
    static constexpr int kMaxEntryLength = 1000;

    ProjectInfoComboBox(const ProjectInfoField& oField, QLabel* poLabel, QWidget* poParent);

    // Chooses the entry with exactly this text; none has it: no change.
    void vSetText(const QString& sText) override;
    QString sGetText() const override;

Q_SIGNALS:
    void sigUpdate();
    void sigVerify();

public Q_SLOTS:
    void slVerify();
};
