// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgautomation.h"

#include "automation/qvx_automation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

QVX_DlgAutomation::QVX_DlgAutomation(QVX_Automation *poAutomation, QWidget *poParent)
    : QVX_Dialog(poParent)
    , m_poAutomation(poAutomation)
{
    setObjectName(QStringLiteral("QVX_DlgAutomation"));
    resize(523, 394);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout"));
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);

    m_poTextEdit = new QTextEdit(this);
    m_poTextEdit->setObjectName(QStringLiteral("poTextEdit"));
    m_poTextEdit->setReadOnly(true);
    QFont oFont = m_poTextEdit->font();
    oFont.setPointSize(10);
    m_poTextEdit->setFont(oFont);
    QPalette oPalette = m_poTextEdit->palette();
    const QColor oBlue(0, 0, 255);
    oPalette.setColor(QPalette::Active, QPalette::Text, oBlue);
    oPalette.setColor(QPalette::Inactive, QPalette::Text, oBlue);
    oPalette.setColor(QPalette::Disabled, QPalette::Text, QColor(106, 104, 100));
    m_poTextEdit->setPalette(oPalette);
    poLayout->addWidget(m_poTextEdit);

    auto *poButtons = new QHBoxLayout();
    poButtons->setObjectName(QStringLiteral("horizontalLayout"));
    poButtons->setSpacing(6);
    m_poButtonAbort = new QPushButton(tr("Abort Execution"), this);
    m_poButtonAbort->setObjectName(QStringLiteral("poButtonAbort"));
    m_poButtonHide = new QPushButton(tr("Hide Window"), this);
    m_poButtonHide->setObjectName(QStringLiteral("poButtonHide"));
    poButtons->addWidget(m_poButtonAbort);
    poButtons->addWidget(m_poButtonHide);
    poLayout->addLayout(poButtons);

    setWindowTitle(tr("QVX Automation - Sequence script is running ..."));
    connect(m_poButtonHide, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_poButtonAbort, &QPushButton::clicked, this, &QVX_DlgAutomation::vAbort);
}

void QVX_DlgAutomation::vAbort()
{
    // One abort per run: a second press would only repeat the request.
    m_poButtonAbort->setEnabled(false);
    if (m_poAutomation)
        m_poAutomation->slAbortSequence();
}

void QVX_DlgAutomation::slShowMessage(const QString &sText)
{
    // Inserted as plain text: a path or message may hold "<" or "&".
    QTextCursor oCursor(m_poTextEdit->document());
    oCursor.movePosition(QTextCursor::End);
    if (!m_poTextEdit->document()->isEmpty())
        oCursor.insertBlock();
    oCursor.insertText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + sText);
    m_poTextEdit->ensureCursorVisible();
}

void QVX_DlgAutomation::showEvent(QShowEvent *poEvent)
{
    m_poTextEdit->clear();
    m_poButtonAbort->setEnabled(true);
    QVX_Dialog::showEvent(poEvent);
}
