// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgselectimporttype.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
QString sImportTypeTr(const char* pszText)
{
    return QCoreApplication::translate("DlgSelectImportType", pszText);
}
}  // namespace

QVX_DlgSelectImportType::QVX_DlgSelectImportType(QWidget* poParent) : QDialog(poParent)
{
    setObjectName(QStringLiteral("DlgSelectImportType"));
    setWindowTitle(sImportTypeTr(QT_TRANSLATE_NOOP("DlgSelectImportType", "Import to project")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* poLayout = new QVBoxLayout(this);
    auto* poGroup = new QGroupBox(this);
    poGroup->setObjectName(QStringLiteral("poGroup"));
    auto* poChoices = new QHBoxLayout(poGroup);
    m_poReference = new QRadioButton(
        sImportTypeTr(QT_TRANSLATE_NOOP("DlgSelectImportType", "Import data as reference")), poGroup);
    m_poReference->setObjectName(QStringLiteral("poRadioButtonRef"));
    m_poReference->setToolTip(sImportTypeTr(
        QT_TRANSLATE_NOOP("DlgSelectImportType", "Imports data channels as references to the project. The data "
                                                 "file will not be copied to the project folder.")));
    m_poReference->setChecked(true);
    m_poCopy = new QRadioButton(
        sImportTypeTr(QT_TRANSLATE_NOOP("DlgSelectImportType", "Add copy of source to project (*.qvxdat)")), poGroup);
    m_poCopy->setObjectName(QStringLiteral("poRadioButtonCopy"));
    m_poCopy->setToolTip(sImportTypeTr(QT_TRANSLATE_NOOP(
        "DlgSelectImportType", "A copy of the data file will be stored in the import folder of the project. This "
                               "works only for Quvex6 files (*.qvxdat).\nData files of other file format will be "
                               "converted to Quvex6 file format.")));
    poChoices->addWidget(m_poReference);
    poChoices->addWidget(m_poCopy);
    poLayout->addWidget(poGroup);
    poLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* poButtons = new QHBoxLayout();
    poButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* poOk = new QPushButton(sImportTypeTr(QT_TRANSLATE_NOOP("DlgSelectImportType", "Ok")), this);
    poOk->setObjectName(QStringLiteral("poButtonOk"));
    poOk->setDefault(true);
    auto* poCancel = new QPushButton(sImportTypeTr(QT_TRANSLATE_NOOP("DlgSelectImportType", "Cancel")), this);
    poCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poCancel->setAutoDefault(false);
    poButtons->addWidget(poOk);
    poButtons->addWidget(poCancel);
    poLayout->addLayout(poButtons);
    connect(poOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(poCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool QVX_DlgSelectImportType::bImportAsCopy() const
{
    return m_poCopy->isChecked();
}
