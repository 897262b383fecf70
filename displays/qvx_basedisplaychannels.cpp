// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_basedisplaychannels.h"

#include <QKeyEvent>

#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_settings.h"

QVX_BaseDisplayChannels::QVX_BaseDisplayChannels(QWidget *poDisplay, int lId, Qt::WindowFlags oFlags)
    : QWidget(poDisplay, oFlags), lDisplayId(lId)
{
    setFocusPolicy(Qt::ClickFocus);
}

QVX_Settings *QVX_BaseDisplayChannels::poGetSettings() const { return QVX_Settings::poGetInstance(); }

QStringList QVX_BaseDisplayChannels::getChannelNames()
{
    QStringList ls;
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i)
        if (QVX_Channel *po = vpoLabels[size_t(i)]->poGetChannel())
            ls << po->sGetName();
    return ls;
}

QVX_Channel *QVX_BaseDisplayChannels::getLockedChannel(DISPLAY_CURSOR eCursor)
{
    for (QVX_ChannelLabel *po : vpoLabels)
        if (po->bInUse && po->bIsCursorLocked(eCursor))
            return po->poGetChannel();
    return nullptr;
}

void QVX_BaseDisplayChannels::setChannelCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bLocked)
{
    for (QVX_ChannelLabel *po : vpoLabels) {
        if (po->bInUse && po->lGetChannelId() == lChId) {
            po->setLockCursorChecked(eCursor, bLocked);
            return;
        }
    }
}

void QVX_BaseDisplayChannels::updateLabels()
{
    for (QVX_ChannelLabel *po : vpoLabels)
        po->slUpdate();
}

void QVX_BaseDisplayChannels::slSetBackgroundColor(QColor oColor) { setPalette(QPalette(oColor)); }

void QVX_BaseDisplayChannels::slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor)
{
    Q_EMIT sigCursorColorChanged(eCursor, oColor);
}

void QVX_BaseDisplayChannels::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_Delete) {
        if (QVX_Channel *po = getSelectedChannel())
            slRemoveChannel(po->lGetChID());
        return;
    }
    QWidget::keyPressEvent(poEvent);
}
