// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgselectimporttype.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Two radio buttons hold the answer, and OK and Cancel merely end the dialog through accept() and
// reject(). bImportAsCopy() reads the button itself, so the caller asks it after an accepted
// exec() and while the dialog object still exists.
QVX_DlgSelectImportType::QVX_DlgSelectImportType(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgSelectImportType"));
    setWindowTitle(tr("Import to project"));
    auto* poLayout = new QVBoxLayout(this);
    m_poReference = new QRadioButton(tr("Import data as reference"), this);
    m_poReference->setObjectName(QStringLiteral("rbImportReference"));
    // Both buttons have this dialog as parent, so Qt keeps them exclusive: checking one unchecks
    // the other.
    m_poReference->setChecked(true);
    m_poCopy = new QRadioButton(tr("Add copy of source to project (*.qvxdat)"), this);
    m_poCopy->setObjectName(QStringLiteral("rbImportCopy"));
    poLayout->addWidget(m_poReference);
    poLayout->addWidget(m_poCopy);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
}

bool QVX_DlgSelectImportType::bImportAsCopy() const
{
    return m_poCopy->isChecked();
}
