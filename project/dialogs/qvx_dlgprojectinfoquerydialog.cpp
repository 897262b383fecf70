// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectinfoquerydialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "project/qvx_projectinfowidget.h"

// Builds the dialog in code: a scroll area with the info form above a row with "Ok" and "Cancel".
// The form receives the caller's fields, its validity signal is tied to the enabled state of "Ok",
// and only then is it built, so the check during the build already reaches the button.
QVX_DlgProjectInfoQueryDialog::QVX_DlgProjectInfoQueryDialog(QVector<ProjectInfoField>* poFields, QWidget *poParent)
    : QVX_Dialog(poParent)
{
    setWindowTitle(tr("Insert Project Infos"));
    auto *poLayout = new QVBoxLayout(this);
    m_poScrollArea = new QScrollArea(this);
    // Lets the form follow the width of the viewport instead of keeping its own size.
    m_poScrollArea->setWidgetResizable(true);
    m_poScrollArea->setMinimumSize(400, 300);
    poLayout->addWidget(m_poScrollArea);

    auto *poButtons = new QHBoxLayout();
    poButtons->addStretch();
    m_poButtonOk = new QPushButton(tr("Ok"), this);
    m_poButtonOk->setObjectName(QStringLiteral("poButtonOk"));
    m_poButtonOk->setDefault(true);
    m_poButtonCancel = new QPushButton(tr("Cancel"), this);
    m_poButtonCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poButtons->addWidget(m_poButtonOk);
    poButtons->addWidget(m_poButtonCancel);
    poLayout->addLayout(poButtons);
    connect(m_poButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Created without a parent; setWidget() below makes the scroll area its owner.
    m_poForm = new QVX_ProjectInfoWidget();
    m_poForm->setObjectName(QStringLiteral("poInfoWidget"));
    m_poForm->vSetFields(poFields);
    connect(m_poForm, &QVX_ProjectInfoWidget::sigValidInfo, m_poButtonOk, &QPushButton::setEnabled);
    m_poScrollArea->setWidget(m_poForm);
    // The final check of the build sets the first state of "Ok".
    m_poForm->vBuildForm(false);
}
