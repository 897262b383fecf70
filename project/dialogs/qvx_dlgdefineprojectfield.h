// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "widgets/qvx_dialog.h"

struct ProjectInfoField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;

// Defines one field of a project's info forms. The record is the caller's
// (a copy it keeps only when the dialog was accepted): an empty label means
// a new field, otherwise the field is being changed. "Add" ("Ok" for a
// changed field) writes every member of the record, the value emptied, and
// accepts; it stays disabled while the label gives no key (empty, or only
// blanks and points) or the key of another field of the form. Cancel,
// Escape and the close control leave the record untouched. GUI thread.
class QVX_DlgDefineProjectField : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgDefineProjectField(ProjectInfoField* poField, QWidget* poParent = nullptr);

    // The keys of the form's other fields: a label whose key is one of them
    // keeps "Add" disabled, as the per-file values of two fields with one
    // key would overwrite each other.
    void vSetUsedKeys(const QStringList& lsKeys);
    const QStringList& lsGetUsedKeys() const { return m_lsUsedKeys; }

public Q_SLOTS:
    void slButtonAdd();
    void slCheckFormSettings();
    void slTypeChanged(int lIndex);
    void slUpdateDefaultSpinBox();
    void slUpdateDefaultComboBox();

private:
    void vBuildForm();
    void vLoad();
    QStringList lsItemLines() const;

    ProjectInfoField* m_poField = nullptr;
    QStringList m_lsUsedKeys;
    QString m_sLabelCaption;
    QComboBox* poComboBoxType = nullptr;
    QCheckBox* poCheckBoxMandatory = nullptr;
    QLabel* poLabel = nullptr;
    QLineEdit* poLineEditLabel = nullptr;
    QLabel* poLabelDefaultField = nullptr;
    QLineEdit* poLineEditDefaultField = nullptr;
    QLabel* poLabelDefaultArea = nullptr;
    QTextEdit* poTextEditDefaultArea = nullptr;
    QLabel* poLabelItems = nullptr;
    QTextEdit* poTextEditItems = nullptr;
    QTextEdit* poTextEditToolTip = nullptr;
    QLabel* poLabelMin = nullptr;
    QSpinBox* poSpinBoxMin = nullptr;
    QLabel* poLabelMax = nullptr;
    QSpinBox* poSpinBoxMax = nullptr;
    QLabel* poLabelStep = nullptr;
    QSpinBox* poSpinBoxStep = nullptr;
    QLabel* poLabelDefault = nullptr;
    QSpinBox* poSpinBoxDefault = nullptr;
    QLabel* poLabelDefaultItem = nullptr;
    QComboBox* poComboBoxDefaultItem = nullptr;
    QPushButton* poButtonAdd = nullptr;
    QPushButton* poButtonCancel = nullptr;
};
