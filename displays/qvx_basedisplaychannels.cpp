// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_basedisplaychannels.h"

#include <QKeyEvent>

#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_settings.h"

// Keeps a display panel's channel labels and relays between them and the display. poCreateLabel
// ties a new label's requests to the panel's slots, several of which derived panels implement, and
// passes cursor colours down to it. Lookups here walk vpoLabels and skip labels whose bInUse is
// false, or stop at lLabelsInUse, because spare labels stay in the vector. Lock changes leave
// through vAnnounceCursorLock as signals that carry the display id.
QVX_BaseDisplayChannels::QVX_BaseDisplayChannels(QWidget *poDisplay, int lId, Qt::WindowFlags oFlags)
    : QWidget(poDisplay, oFlags), lDisplayId(lId)
{
    setFocusPolicy(Qt::ClickFocus);
}

QVX_Settings *QVX_BaseDisplayChannels::poGetSettings() const { return QVX_Settings::poGetInstance(); }

QStringList QVX_BaseDisplayChannels::getChannelNames()
{
    QStringList ls;
    // The size check covers a count that runs ahead of the vector. A label without a channel adds
    // no name, so the list can be shorter than lLabelsInUse.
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
            // The label's lock action emits only on a real change, so repeating the state it
            // already has announces nothing.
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
        // Delete ends here even with nothing selected and does not reach the base class.
        return;
    }
    QWidget::keyPressEvent(poEvent);
}

QVX_ChannelLabel *QVX_BaseDisplayChannels::poCreateLabel(QVX_Channel *poChannel, int lKind, QWidget *poParent)
{
    auto *po = new QVX_ChannelLabel(poChannel, lKind, poParent, Qt::WindowFlags());
    // bSameDisplay compares this entry when one label is dropped on another, so the key has to
    // match kDisplayId in the label's code.
    po->setMapValue(QStringLiteral("DisplayId"), lDisplayId);
    connect(po, &QVX_ChannelLabel::sigLabelClicked, this, &QVX_BaseDisplayChannels::slLabelClicked);
    connect(po, &QVX_ChannelLabel::sigRemoveChannel, this, &QVX_BaseDisplayChannels::slRemoveChannel);
    connect(po, &QVX_ChannelLabel::sigAddChannels, this, &QVX_BaseDisplayChannels::slAddChannels);
    connect(po, &QVX_ChannelLabel::sigRemoveAllChannels, this, &QVX_BaseDisplayChannels::slRemoveAllChannels);
    connect(po, &QVX_ChannelLabel::sigKeepSelectedChannels, this, &QVX_BaseDisplayChannels::slKeepSelectedChannels);
    connect(po, &QVX_ChannelLabel::sigRemoveSelectedChannels, this,
            &QVX_BaseDisplayChannels::slRemoveSelectedChannels);
    connect(this, &QVX_BaseDisplayChannels::sigCursorColorChanged, po, &QVX_ChannelLabel::slCursorColorChanged);
    return po;
}

void QVX_BaseDisplayChannels::vAnnounceCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bState)
{
    if (bState)
        Q_EMIT sigLockCursor(lDisplayId, lChId, eCursor);
    else
        Q_EMIT sigUnlockCursor(lDisplayId, lChId, eCursor);
    Q_EMIT sigChLockedStateChanged();
    Q_EMIT sigNotifySettingsChanged();
}
