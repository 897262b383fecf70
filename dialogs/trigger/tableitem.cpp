// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/tableitem.h"

#include <QBrush>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "settings/devices/qvx_device.h"

TableItem::TableItem(int lCellKind)
    : QTableWidgetItem(lCellKind), lKind(lCellKind)
{
    vInit();
}

TableItem::TableItem(const QString &sText, int lCellKind)
    : QTableWidgetItem(sText, lCellKind), lKind(lCellKind)
{
    vInit();
}

TableItem::TableItem(int lCellKind, QVX_Channel *poCellChannel, int lDevice)
    : QTableWidgetItem(lCellKind), lKind(lCellKind), lDeviceIndex(lDevice), poChannel(poCellChannel)
{
    vInit();
}

TableItem::TableItem(const TableItem &oOther)
    : QTableWidgetItem(oOther), lKind(oOther.lKind)
{
    vCopyMembers(oOther);
}

TableItem &TableItem::operator=(const TableItem &oOther)
{
    if (this != &oOther) {
        QTableWidgetItem::operator=(oOther);
        vCopyMembers(oOther);
    }
    return *this;
}

TableItem::~TableItem() = default;

void TableItem::vCopyMembers(const TableItem &oOther)
{
    bActive = oOther.bActive;
    bEditable = oOther.bEditable;
    bExpanded = oOther.bExpanded;
    lKind = oOther.lKind;
    lRow = oOther.lRow;
    lColumn = oOther.lColumn;
    lDeviceIndex = oOther.lDeviceIndex;
    lIndex = oOther.lIndex;
    dwBit = oOther.dwBit;
    lCellRole = oOther.lCellRole;
    poDevice = oOther.poDevice;
    poChannel = oOther.poChannel;
    poTrigSetting = oOther.poTrigSetting;
    poClkSetting = oOther.poClkSetting;
}

void TableItem::vInit()
{
    bActive = true;
    bEditable = true;
    bExpanded = false;
}

void TableItem::vSetInactive()
{
    bActive = false;
    setBackground(QBrush(Qt::Dense4Pattern));
}

void TableItem::vSetEditable(bool bOn)
{
    bEditable = bOn;
    if (bOn) {
        setFlags(flags() | Qt::ItemIsEditable);
    } else {
        setText(QStringLiteral("---"));
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
}

void TableItem::vSetEnabled(bool bOn)
{
    if (bOn)
        setFlags(flags() | Qt::ItemIsEnabled);
    else
        setFlags(flags() & ~Qt::ItemIsEnabled);
}

void TableItem::vSetExpanded(bool bOn)
{
    bExpanded = bOn;
    QPixmap oPixmap(20, 20);
    oPixmap.fill(Qt::transparent);
    QPainter oPainter(&oPixmap);
    if (poDevice)
        oPainter.drawPixmap(0, 0, poDevice->oGetBoardIcon(true).pixmap(20, 20));
    QPixmap oMarker(bOn ? QStringLiteral(":/resources/images/itemopen.png")
                        : QStringLiteral(":/resources/images/itemclose.png"));
    if (!oMarker.isNull()) {
        oPainter.drawPixmap(10, 10, oMarker);
    } else {
        // Without the marker images a plain minus (open) or plus (closed).
        oPainter.fillRect(10, 10, 10, 10, Qt::white);
        oPainter.setPen(Qt::black);
        oPainter.drawRect(10, 10, 9, 9);
        oPainter.drawLine(12, 15, 17, 15);
        if (!bOn)
            oPainter.drawLine(15, 12, 15, 17);
    }
    oPainter.end();
    setIcon(QIcon(oPixmap));
}
