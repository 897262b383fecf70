// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QDoubleSpinBox;

// The scale of a spread display's bands: value per division, zero-line
// offset and the two offset steps of each listed channel. Only the rows
// left checked are taken over; the band layout is not this dialog's. The
// caller fills the rows from its channel-scale table and writes the
// checked ones back after an accept. Modal, GUI thread.
class QVX_DlgSetSpreadScale : public QVX_Dialog
{
    Q_OBJECT

public:
    struct Row
    {
        int lChId = -1;
        QString sName;
        QString sUnit;
        double dValuePerDiv = 5;
        double dZeroLineOffset = 0;
        double dOffsetStepUp = 0.5;
        double dOffsetStepDown = 0.5;
        bool bChecked = true;
    };

    // pvoRows is edited in place when the dialog is accepted (not owned).
    QVX_DlgSetSpreadScale(const QString& sDisplayName, QVector<Row>* pvoRows, QWidget* poParent = nullptr);

    void accept() override;

private:
    struct Fields
    {
        QCheckBox* poCheck = nullptr;
        QDoubleSpinBox* poPerDiv = nullptr;
        QDoubleSpinBox* poOffset = nullptr;
        QDoubleSpinBox* poStepUp = nullptr;
        QDoubleSpinBox* poStepDown = nullptr;
    };
    QVector<Row>* m_pvoRows;
    QVector<Fields> m_voFields;
};
