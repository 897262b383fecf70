// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QList>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QVX_BaseDisplay;
class QVX_Project;
class QVX_ReportElementSelector;

// "Generate report template": paper, orientation, margins, a header and a
// footer line, and the displays, channel properties, calculation values and
// information entries ticked in the placeholder checklist. Ok asks for a
// file name, lays out the template and writes it; a written file becomes
// the newest recent template and accepts the dialog, a cancelled name or a
// failed write keeps it open. Modal, GUI thread only.
class QVX_DlgReportTemplate : public QVX_Dialog
{
    Q_OBJECT

public:
    // The displays open in the main window (not owned); the project may be
    // closed or null.
    QVX_DlgReportTemplate(const QList<QVX_BaseDisplay*>& lpoDisplays, QVX_Project* poProject, QWidget* poParent);

public Q_SLOTS:
    void slAccept();

private:
    QVX_Project* m_poProject;
    QComboBox* poComboBoxFormat = nullptr;
    QComboBox* poComboBoxOrientation = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxLeft = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxRight = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxTop = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxBottom = nullptr;
    QLineEdit* poLineEditHeader = nullptr;
    QLineEdit* poLineEditFooter = nullptr;
    QVX_ReportElementSelector* poElementSelector = nullptr;
};
