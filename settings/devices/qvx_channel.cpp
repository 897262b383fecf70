// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_channel.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

// Holds the id, names and colour common to all channel kinds and draws the colour swatch. The
// colour starts invalid, so the first vSetChID fills it through the virtual vSetDefaultColor
// unless vSetColor came earlier.
QVX_Channel::QVX_Channel(int32_t lChID) : m_lChID(lChID), m_sFirstName(QLatin1String("")) {}

void QVX_Channel::vSetDefaultColor()
{
    m_oColor = QColor(Qt::black);
}

void QVX_Channel::vSetName(const QString& sName)
{
    m_sName = sName.left(kMaxNameLength);
    // An empty first name counts as not yet given, so an empty name passed first leaves the place
    // open for the next one.
    if (m_sFirstName.isEmpty())
        m_sFirstName = m_sName;
}

void QVX_Channel::vSetColor(const QColor& oColor)
{
    if (oColor.isValid())
        m_oColor = oColor;
}

void QVX_Channel::vSetChID(int32_t lChID)
{
    m_lChID = lChID;
    if (!m_oColor.isValid())
        vSetDefaultColor();
}

QPixmap QVX_Channel::oGetColorPixmap(int lStyle) const
{
    QPixmap oPixmap(10, 10);
    oPixmap.fill(m_oColor);
    QPainter oPainter(&oPixmap);
    oPainter.setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    oPainter.drawRect(0, 0, 9, 9);
    if (lStyle == 1) {
        // The path runs through three corners and leaves out the lower right one.
        QPainterPath oPath;
        oPath.moveTo(0, 9);
        oPath.lineTo(9, 0);
        oPath.lineTo(0, 0);
        oPath.lineTo(0, 9);
        oPainter.fillPath(oPath, QBrush(Qt::black));
    }
    return oPixmap;
}

QIcon QVX_Channel::oGetColorIcon(int lStyle) const
{
    return QIcon(oGetColorPixmap(lStyle));
}
