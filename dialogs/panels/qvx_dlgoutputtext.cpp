// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgoutputtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

QVX_DlgOutputText::QVX_DlgOutputText(QWidget *poParent)
    : QWidget(poParent)
{
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(2, 2, 2, 2);

    m_poLoopInfo = new QWidget(this);
    auto *poLoopLayout = new QHBoxLayout(m_poLoopInfo);
    poLoopLayout->setContentsMargins(0, 0, 0, 0);
    poLoopLayout->addWidget(new QLabel(tr("Loops:"), m_poLoopInfo));
    m_poLoopCount = new QLabel(QStringLiteral("0"), m_poLoopInfo);
    m_poLoopCount->setObjectName(QStringLiteral("poLabelLoopCount"));
    poLoopLayout->addWidget(m_poLoopCount);
    poLoopLayout->addSpacing(12);
    poLoopLayout->addWidget(new QLabel(tr("Time:"), m_poLoopInfo));
    m_poLoopTime = new QLabel(QStringLiteral("00:00:00"), m_poLoopInfo);
    m_poLoopTime->setObjectName(QStringLiteral("poLabelLoopTime"));
    poLoopLayout->addWidget(m_poLoopTime);
    poLoopLayout->addStretch(1);
    m_poLoopInfo->hide();
    poLayout->addWidget(m_poLoopInfo);

    m_poText = new QPlainTextEdit(this);
    m_poText->setObjectName(QStringLiteral("poTextOutput"));
    m_poText->setReadOnly(true);
    m_poText->setLineWrapMode(QPlainTextEdit::NoWrap);
    poLayout->addWidget(m_poText, 1);
}

void QVX_DlgOutputText::vAppendText(const QString &sText)
{
    m_poText->appendPlainText(sText);
    QScrollBar *poBar = m_poText->verticalScrollBar();
    poBar->setValue(poBar->maximum());
}

void QVX_DlgOutputText::vShowLoopInfo(qlonglong llLoops, int lTime_s)
{
    const int lSeconds = lTime_s < 0 ? 0 : lTime_s;
    m_poLoopCount->setText(QString::number(llLoops));
    m_poLoopTime->setText(QStringLiteral("%1:%2:%3")
                              .arg(lSeconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg((lSeconds / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(lSeconds % 60, 2, 10, QLatin1Char('0')));
}

QString QVX_DlgOutputText::sGetText() const
{
    return m_poText->toPlainText();
}

QString QVX_DlgOutputText::sGetLoopCountText() const
{
    return m_poLoopCount->text();
}

QString QVX_DlgOutputText::sGetLoopTimeText() const
{
    return m_poLoopTime->text();
}

void QVX_DlgOutputText::slShowLoopInfo(bool bShow)
{
    m_poLoopInfo->setVisible(bShow);
}
