// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/qvx_projectinfowidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "project/projectinfocombobox.h"
#include "project/projectinfolineedit.h"
#include "project/projectinfospinbox.h"
#include "project/projectinfotextedit.h"
#include "project/dialogs/qvx_dlgdefineprojectfield.h"

namespace {
// Connects one field widget to its form: every change is written back, a
// mandatory field's new validity checks the form again.
template <typename T>
void vWire(QVX_ProjectInfoWidget* poForm, T* poElement)
{
    QObject::connect(poElement, &T::sigUpdate, poForm, &QVX_ProjectInfoWidget::slUpdateTextFieldsFromGUI);
    if (poElement->bIsMandatory())
        QObject::connect(poElement, &T::sigVerify, poForm, &QVX_ProjectInfoWidget::slVerify);
}

// Fields of other kinds get no row, so the i-th element belongs to the i-th
// field that has one.
bool bHasWidget(const ProjectInfoField& oField)
{
    return oField.lTypeId >= ProjectInfoField::kTextLine && oField.lTypeId <= ProjectInfoField::kComboBox;
}
}  // namespace

QVX_ProjectInfoWidget::QVX_ProjectInfoWidget(QWidget* poParent) : QWidget(poParent) {}

void QVX_ProjectInfoWidget::vClear()
{
    oElements.clear();
    // The form may be cleared from inside a slot of one of its own buttons
    // or fields: its widgets are hidden and cut off at once but deleted only
    // at the next pass of the event loop. Only what the build made goes:
    // a dialog the form is parent of may be running.
    for (const QPointer<QObject>& poPart : qAsConst(m_oBuilt)) {
        if (!poPart)
            continue;
        poPart->disconnect(this);
        if (QWidget* poWidget = qobject_cast<QWidget*>(poPart.data()))
            poWidget->hide();
        poPart->deleteLater();
    }
    m_oBuilt.clear();
    // Deleting the layout deletes its nested layouts and spacers, never its
    // widgets.
    delete poLayout;
    poLayout = nullptr;
}

void QVX_ProjectInfoWidget::vBuildForm(bool bEdit)
{
    if (!poFields)
        return;
    vClear();
    bEditMode = bEdit;
    bHasMandatory = false;
    poLayout = new QVBoxLayout();

    QButtonGroup* poEditGroup = nullptr;
    QButtonGroup* poDeleteGroup = nullptr;
    if (bEditMode) {
        poEditGroup = new QButtonGroup(this);
        poDeleteGroup = new QButtonGroup(this);
        m_oBuilt << poEditGroup << poDeleteGroup;
        connect(poEditGroup, &QButtonGroup::idClicked, this,
                &QVX_ProjectInfoWidget::slEditButtonClicked);
        connect(poDeleteGroup, &QButtonGroup::idClicked, this,
                &QVX_ProjectInfoWidget::slDeleteButtonClicked);
    }

    bool bHasTextArea = false;
    for (int i = 0; i < poFields->size(); ++i) {
        const ProjectInfoField oField = poFields->at(i);
        if (oField.bMandatory)
            bHasMandatory = true;
        if (!bHasWidget(oField))
            continue;

        auto* poLabel = new QLabel(this);
        poLabel->setTextFormat(Qt::PlainText);
        ProjectInfoElement* poElement = nullptr;
        QWidget* poWidget = nullptr;
        switch (oField.lTypeId) {
        case ProjectInfoField::kTextLine: {
            auto* po = new ProjectInfoLineEdit(oField, poLabel, this);
            vWire(this, po);
            poElement = po;
            poWidget = po;
            break;
        }
        case ProjectInfoField::kTextArea: {
            auto* po = new ProjectInfoTextEdit(oField, poLabel, this);
            vWire(this, po);
            poElement = po;
            poWidget = po;
            bHasTextArea = true;
            break;
        }
        case ProjectInfoField::kSpinBox: {
            auto* po = new ProjectInfoSpinBox(oField, poLabel, this);
            vWire(this, po);
            poElement = po;
            poWidget = po;
            break;
        }
        default: {
            auto* po = new ProjectInfoComboBox(oField, poLabel, this);
            vWire(this, po);
            poElement = po;
            poWidget = po;
            break;
        }
        }
        // Named by the key, so that scripts and tests find a field.
        poWidget->setObjectName(oField.sKey);
        poLayout->addWidget(poLabel);
        poLayout->addWidget(poWidget);
        m_oBuilt << poLabel << poWidget;
        if (bEditMode) {
            auto* poEdit = new QPushButton(tr("Edit"), this);
            auto* poDelete = new QPushButton(tr("Delete"), this);
            for (QPushButton* poButton : {poEdit, poDelete}) {
                poButton->setMaximumHeight(20);
                poButton->setMaximumWidth(60);
            }
            poEdit->setObjectName(QStringLiteral("poButtonEdit%1").arg(i));
            poDelete->setObjectName(QStringLiteral("poButtonDelete%1").arg(i));
            m_oBuilt << poEdit << poDelete;
            poEditGroup->addButton(poEdit, i);
            poDeleteGroup->addButton(poDelete, i);
            auto* poRow = new QHBoxLayout();
            poRow->addStretch();
            poRow->addWidget(poEdit);
            poRow->addWidget(poDelete);
            poLayout->addLayout(poRow);
        }
        oElements.append(poElement);
    }
    if (poFields->isEmpty() || !bHasTextArea)
        poLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setLayout(poLayout);
    slVerify();
}

void QVX_ProjectInfoWidget::vUpdateGUIFromTextFields()
{
    if (!poFields)
        return;
    int lElement = 0;
    for (int i = 0; i < poFields->size() && lElement < oElements.size(); ++i) {
        if (bHasWidget(poFields->at(i)))
            oElements.at(lElement++)->vSetText(poFields->at(i).sValue);
    }
}

void QVX_ProjectInfoWidget::slUpdateTextFieldsFromGUI()
{
    if (!poFields)
        return;
    // Elements exist only for fields of the kinds 0 to 3; walk the fields in
    // the same order so that each value reaches its own field.
    int lElement = 0;
    for (int i = 0; i < poFields->size() && lElement < oElements.size(); ++i) {
        if (!bHasWidget(poFields->at(i)))
            continue;
        (*poFields)[i].sValue = oElements.at(lElement++)->sGetText();
    }
    Q_EMIT sigInfosChanged();
}

void QVX_ProjectInfoWidget::slVerify()
{
    bValid = true;
    for (const ProjectInfoElement* poElement : qAsConst(oElements)) {
        if (!poElement->bIsValid()) {
            bValid = false;
            Q_EMIT sigValidInfo(false);
            return;
        }
    }
    Q_EMIT sigValidInfo(true);
}

void QVX_ProjectInfoWidget::slEditButtonClicked(int lIndex)
{
    if (!poFields || lIndex < 0 || lIndex >= poFields->size())
        return;
    ProjectInfoField oCopy = poFields->at(lIndex);
    QStringList lsOtherKeys;
    for (int i = 0; i < poFields->size(); ++i) {
        if (i != lIndex)
            lsOtherKeys.append(poFields->at(i).sKey);
    }
    QVX_DlgDefineProjectField oDialog(&oCopy, this);
    oDialog.vSetUsedKeys(lsOtherKeys);
    if (oDialog.exec() != QDialog::Accepted)
        return;
    // The form may have changed its fields while the dialog ran.
    if (lIndex >= poFields->size())
        return;
    (*poFields)[lIndex] = oCopy;
    vRebuildLater();
}

void QVX_ProjectInfoWidget::slDeleteButtonClicked(int lIndex)
{
    if (!poFields || lIndex < 0 || lIndex >= poFields->size())
        return;
    poFields->remove(lIndex);
    vRebuildLater();
}

void QVX_ProjectInfoWidget::vRebuildLater()
{
    // The old elements no longer match the fields: forget them now, so that
    // nothing writes a value into the wrong field before the rebuild.
    vClear();
    QMetaObject::invokeMethod(
        this, [this] { vBuildForm(true); }, Qt::QueuedConnection);
}

QString QVX_ProjectInfoWidget::sReportName(const QString& sLabel) const
{
    if (!poFields)
        return QString();
    for (const ProjectInfoField& oField : qAsConst(*poFields)) {
        if (oField.sLabelText == sLabel)
            return QStringLiteral("Info.Project.") + oField.sKey;
    }
    return QString();
}

void QVX_ProjectInfoWidget::vShowReportName(const QString& sLabel)
{
    const QString sName = sReportName(sLabel);
    if (sName.isEmpty())
        return;
    QMessageBox oBox(QMessageBox::Information, tr("Report template name"), sName, QMessageBox::NoButton, this);
    oBox.setTextFormat(Qt::PlainText);
    QPushButton* poCopy = oBox.addButton(tr("Copy to clipboard and Close"), QMessageBox::AcceptRole);
    oBox.addButton(tr("Close"), QMessageBox::RejectRole);
    oBox.exec();
    if (oBox.clickedButton() == poCopy)
        QApplication::clipboard()->setText(sName);
}
