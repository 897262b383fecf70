// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgsyncdisplaysetup.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

// Shows three check boxes and an Ok button; the getters read the boxes directly. The states are
// therefore available as long as the dialog object lives, also after exec() has returned, and no
// copy of them is stored.
QVX_DlgSyncDisplaySetup::QVX_DlgSyncDisplaySetup(QWidget *poParent) : QDialog(poParent)
{
    setObjectName(QStringLiteral("DlgSyncDisplaySetup"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *poLayout = new QVBoxLayout(this);
    auto poCheck = [this, poLayout](const char *pszText, const char *pszName) {
        // tr() looks up the text that QT_TR_NOOP has marked at the call; the translation tools
        // could not find it from the variable alone.
        auto *po = new QCheckBox(tr(pszText), this);
        po->setObjectName(QString::fromLatin1(pszName));
        po->setChecked(true);
        poLayout->addWidget(po);
        return po;
    };
    m_poSyncX = poCheck(QT_TR_NOOP("Synchronize X"), "poCheckBoxSyncX");
    m_poSyncY = poCheck(QT_TR_NOOP("Synchronize Y"), "poCheckBoxSyncY");
    m_poSyncCursor = poCheck(QT_TR_NOOP("Synchronize Cursor"), "poCheckBoxSyncCursor");
    auto *poOk = new QPushButton(tr("Ok"), this);
    poOk->setObjectName(QStringLiteral("poButtonOk"));
    poOk->setDefault(true);
    connect(poOk, &QPushButton::clicked, this, &QDialog::accept);
    poLayout->addWidget(poOk);
}

bool QVX_DlgSyncDisplaySetup::bSyncX() const
{
    return m_poSyncX->isChecked();
}

bool QVX_DlgSyncDisplaySetup::bSyncY() const
{
    return m_poSyncY->isChecked();
}

bool QVX_DlgSyncDisplaySetup::bSyncCursor() const
{
    return m_poSyncCursor->isChecked();
}
