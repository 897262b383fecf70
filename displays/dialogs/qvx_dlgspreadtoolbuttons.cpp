// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgspreadtoolbuttons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPalette>
#include <QToolButton>

#include <algorithm>

// Lays out a row of two tool buttons and passes their clicks on as signals, keeping no channel
// count or other state, so the receiver decides what a click changes.
QVX_DlgSpreadToolButtons::QVX_DlgSpreadToolButtons(QWidget* poParent) : QWidget(poParent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DlgSpreadToolButtons"));
    auto* poLayout = new QHBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->setSpacing(2);
    // Used only within this constructor. Each call appends to the layout, so the order of the
    // calls is the order from left to right.
    auto poMake = [&](const QString& sText, const QString& sHint, const QString& sName) {
        auto* po = new QToolButton(this);
        po->setObjectName(sName);
        po->setText(sText);
        po->setToolTip(sHint);
        po->setStatusTip(sHint);
        po->setAutoRaise(false);
        // Readable on the panel's black background, disabled as well.
        po->setPalette(QPalette(QColor(Qt::lightGray)));
        poLayout->addWidget(po);
        return po;
    };
    poButtonAddChannel = poMake(tr("Ch+"), tr("Add next channel to visual range"), QStringLiteral("poButtonAddChannel"));
    poButtonRemoveChannel =
        poMake(tr("Ch-"), tr("Remove last channel from visual range"), QStringLiteral("poButtonRemoveChannel"));
    // The stretch takes up the spare width and keeps both buttons at the left.
    poLayout->addStretch(1);
    connect(poButtonAddChannel, &QToolButton::clicked, this, &QVX_DlgSpreadToolButtons::sigAddChannel);
    connect(poButtonRemoveChannel, &QToolButton::clicked, this, &QVX_DlgSpreadToolButtons::sigRemoveChannel);
}

// Uses the taller of the two button fonts: heights of 14 and 16 give 18.
int QVX_DlgSpreadToolButtons::lTextHeight() const
{
    // One text line and the button's frame line above and below it.
    return std::max(poButtonAddChannel->fontMetrics().height(),
                    poButtonRemoveChannel->fontMetrics().height()) + 2;
}
