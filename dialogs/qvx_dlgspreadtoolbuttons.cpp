// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgspreadtoolbuttons.h"

#include <QHBoxLayout>
#include <QToolButton>

// Offers two small buttons for widening and narrowing the visual channel range, but changes no
// range itself: each click is passed on as a signal for the connected receiver to act on.
QVX_DlgSpreadToolButtons::QVX_DlgSpreadToolButtons(QWidget* poParent) : QWidget(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgSpreadToolButtons"));
    auto* poLayout = new QHBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->setSpacing(2);
    // Builds a button and appends it to the layout, so the order of the calls is the order on
    // screen.
    auto poMake = [&](const QString& sText, const QString& sHint, const QString& sName) {
        auto* po = new QToolButton(this);
        po->setObjectName(sName);
        po->setText(sText);
        po->setToolTip(sHint);
        po->setStatusTip(sHint);
        po->setAutoRaise(false);
        poLayout->addWidget(po);
        return po;
    };
    poButtonAddChannel = poMake(tr("Ch+"), tr("Add next channel to visual range"), QStringLiteral("buttonAddChannel"));
    poButtonRemoveChannel =
        poMake(tr("Ch-"), tr("Remove last channel from visual range"), QStringLiteral("buttonRemoveChannel"));
    // The stretch takes up spare width, keeping both buttons together at the start of the row.
    poLayout->addStretch(1);
    connect(poButtonAddChannel, &QToolButton::clicked, this, &QVX_DlgSpreadToolButtons::sigAddChannel);
    connect(poButtonRemoveChannel, &QToolButton::clicked, this, &QVX_DlgSpreadToolButtons::sigRemoveChannel);
}
