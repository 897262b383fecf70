// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include "project/projectinfofield.h"

class ProjectInfoElement;
class QVBoxLayout;

// One info form laid out over a field vector: a label and a field widget
// per field of the kinds 0 to 3, in field order. The form checks the
// mandatory fields, writes every change into the vector and, in edit mode,
// offers "Edit" and "Delete" per field for the form designers. The vector
// belongs to the caller (the project record or a working copy) and must
// outlive the form. GUI thread.
class QVX_ProjectInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_ProjectInfoWidget(QWidget* poParent = nullptr);

    // The form's fields; null shows nothing. Takes effect at vBuildForm.
    void vSetFields(QVector<ProjectInfoField>* poFieldVector) { poFields = poFieldVector; }
    QVector<ProjectInfoField>* poGetFields() const { return poFields; }

    // (Re)builds the form from the fields; the old widgets go at the next
    // pass of the event loop.
    void vBuildForm(bool bEditMode);
    // Removes the form's widgets and layout and forgets the elements.
    void vClear();
    // Shows the field values in the widgets.
    void vUpdateGUIFromTextFields();
    // Shows the report-template name of the first field labelled sLabel
    // and offers to copy it to the clipboard.
    void vShowReportName(const QString& sLabel);
    // "Info.Project." + the key of the first field labelled sLabel; empty
    // when no field has that label.
    QString sReportName(const QString& sLabel) const;

    bool bIsValid() const { return bValid; }
    bool bHasMandatoryField() const { return bHasMandatory; }
    bool bIsEditMode() const { return bEditMode; }
    const QVector<ProjectInfoElement*>& oGetElements() const { return oElements; }

Q_SIGNALS:
    void sigValidInfo(bool bValidInfo);
    void sigInfosChanged();

public Q_SLOTS:
    void slUpdateTextFieldsFromGUI();
    void slVerify();
    void slEditButtonClicked(int lIndex);
    void slDeleteButtonClicked(int lIndex);

private:
    // Rebuilds in edit mode once the slot that changed the fields returned:
    // the clicked button is part of the old form.
    void vRebuildLater();

    bool bValid = true;
    bool bHasMandatory = false;
    bool bEditMode = false;
    QVBoxLayout* poLayout = nullptr;
    QVector<ProjectInfoField>* poFields = nullptr;
    QVector<ProjectInfoElement*> oElements;
    // Everything the last build made (labels, field widgets, buttons and
    // their groups), for vClear.
    QList<QPointer<QObject>> m_oBuilt;
};
