// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlginfo.h"

#include <QKeyEvent>

#include "qvx_basedisplay.h"

QVX_DlgInfo::QVX_DlgInfo(QVX_Settings *poSettings, QVX_CalculationData *poCalcData, QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    Q_UNUSED(poSettings)
    Q_UNUSED(poCalcData)
}

void QVX_DlgInfo::retranslate()
{
}

void QVX_DlgInfo::slAddDeviceChannel(QVX_Channel *poChannel)
{
    m_loDeviceChannels.append(poChannel);
}

void QVX_DlgInfo::setActiveDisplay(QVX_BaseDisplay *poDisplay)
{
    m_poActiveDisplay = poDisplay;
}

QVX_BaseDisplay *QVX_DlgInfo::poGetActiveDisplay() const
{
    return m_poActiveDisplay.data();
}

QString QVX_DlgInfo::sGetDisplayTitle(int lDispType, int lDispId) const
{
    return m_mapDisplays.value(qMakePair(lDispType, lDispId)).sTitle;
}

QColor QVX_DlgInfo::oGetCursorColor(int lDispType, int lDispId, int lCursor) const
{
    if (lCursor != 0 && lCursor != 1)
        return QColor();
    return m_mapDisplays.value(qMakePair(lDispType, lDispId)).aoCursor[lCursor];
}

void QVX_DlgInfo::slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor roColor, int lDispType, int lDispId)
{
    if (eCursor == CURSOR_A || eCursor == CURSOR_B)
        m_mapDisplays[qMakePair(lDispType, lDispId)].aoCursor[eCursor] = roColor;
}

void QVX_DlgInfo::slUpdateDisplayTitle(QString sNewName, int lDispType, int lDispId)
{
    m_mapDisplays[qMakePair(lDispType, lDispId)].sTitle = sNewName;
}

void QVX_DlgInfo::slAddPlugInInfo(int32_t lPlugInId, QStringList lsTexts, QIcon oIcon)
{
    if (lsTexts.size() < 2)
        return;
    PlugInInfo &roInfo = m_mapPlugInInfos[lPlugInId];
    roInfo.sGroup = lsTexts.at(0);
    roInfo.sHeading = lsTexts.at(1);
    roInfo.lsRows = lsTexts.mid(2);
    roInfo.oIcon = oIcon;
}

void QVX_DlgInfo::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
