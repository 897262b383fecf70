// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choosers/comboselectbuttonbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// Places a combo box and a fixed-width button side by side without a layout and forwards their
// signals with lId added, so that one slot of the owner can serve several boxes. The inner signals
// go to the two slots, which emit the public ones; resizeEvent shares out the width.
const int g_lButtonWidth = 20;
}

ComboSelectButtonBox::ComboSelectButtonBox(int lIdentifier, QWidget *poParent)
    : QWidget(poParent)
    , lId(lIdentifier)
{
    m_poComboBox = new QComboBox(this);
    m_poButton = new QPushButton(QStringLiteral("..."), this);
    connect(m_poButton, &QPushButton::clicked, this, &ComboSelectButtonBox::slButtonClicked);
    // textActivated fires for a choice by the user and not for setCurrentIndex, so setCurrentText
    // causes no echo.
    connect(m_poComboBox, &QComboBox::textActivated, this, &ComboSelectButtonBox::slComboBoxItemChanged);
}

void ComboSelectButtonBox::slButtonClicked()
{
    Q_EMIT sigButtonClicked(lId);
}

void ComboSelectButtonBox::slComboBoxItemChanged(const QString &sItemText)
{
    Q_EMIT sigComboBoxItemChanged(lId, sItemText);
}

void ComboSelectButtonBox::setCurrentText(const QString &sText)
{
    const int lIndex = m_poComboBox->findText(sText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (lIndex >= 0)
        m_poComboBox->setCurrentIndex(lIndex);
}

void ComboSelectButtonBox::setItems(const QStringList &lsItems)
{
    m_poComboBox->addItems(lsItems);
    const QFontMetrics oMetrics(QApplication::font());
    int lWidest = 0;
    for (const QString &sItem : lsItems)
        lWidest = qMax(lWidest, oMetrics.horizontalAdvance(sItem));
    // If the widest new entry measures 120 pixels, the list gets a minimum width of 160.
    m_poComboBox->view()->setStyleSheet(
        QStringLiteral("QAbstractItemView  { min-width: %1px }").arg(lWidest + 40));
}

void ComboSelectButtonBox::resizeEvent(QResizeEvent *poEvent)
{
    const int lW = poEvent->size().width();
    const int lH = poEvent->size().height();
    // At a width of 200 the combo box covers 0 to 179 and the button 180 to 199.
    m_poComboBox->setGeometry(0, 0, lW - g_lButtonWidth, lH);
    m_poButton->setGeometry(lW - g_lButtonWidth, 0, g_lButtonWidth, lH);
    QWidget::resizeEvent(poEvent);
}
