// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgautomation.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

QVX_DlgAutomation::QVX_DlgAutomation(QVX_Automation *poAutomation, QWidget *poParent)
    : QVX_Dialog(poParent, Qt::Tool)
    , m_poAutomation(poAutomation)
{
    setObjectName(QStringLiteral("DlgAutomation"));
    setWindowTitle(tr("Sequence"));
    m_poMessages = new QPlainTextEdit(this);
    m_poMessages->setObjectName(QStringLiteral("poTextMessages"));
    m_poMessages->setReadOnly(true);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->addWidget(m_poMessages);
}

void QVX_DlgAutomation::slShowMessage(const QString &sText)
{
    m_poMessages->appendPlainText(sText);
}
