// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_analogdisplaychannels.h"

#include "qvx_channel.h"
#include "qvx_filechannel.h"

// Keeps an ordered list of channel pointers and, chosen from that list, one selected channel and
// one locked channel per cursor. Lookups go by channel id, so a different object with the same id
// finds the same entry. Removing an entry also drops the locks and the selection that name it, and
// each drop is announced by a signal. Adding and removing end in a repaint request.
QVX_AnalogDisplayChannels::QVX_AnalogDisplayChannels(QVX_DataRequestSettings *poRequest, QWidget *poDisplay,
                                                     int lDisplayId, int lLabelKind)
    : QWidget(poDisplay), m_poRequest(poRequest), m_lDisplayId(lDisplayId), m_lLabelKind(lLabelKind)
{
    setObjectName(QStringLiteral("analogDisplayChannels"));
}

int QVX_AnalogDisplayChannels::lIndexOf(const QVX_Channel *poChannel) const
{
    // Null and an unknown id both give -1. With ids 3, 7 and 9 in the list, id 7 gives 1.
    if (!poChannel)
        return -1;
    for (int i = 0; i < m_vpoChannels.size(); ++i)
        if (m_vpoChannels[i]->lGetChID() == poChannel->lGetChID())
            return i;
    return -1;
}

void QVX_AnalogDisplayChannels::addChannelLabel(QVX_Channel *poChannel)
{
    if (!poChannel || lIndexOf(poChannel) >= 0)
        return;
    m_vpoChannels.append(poChannel);
    updateLabels();
}

void QVX_AnalogDisplayChannels::removeChannelLabel(QVX_Channel *poChannel)
{
    const int i = lIndexOf(poChannel);
    if (i < 0)
        return;
    QVX_Channel *po = m_vpoChannels.takeAt(i);
    for (int c = 0; c < 2; ++c) {
        // Compared with the pointer taken from the list, as the locks hold that one and the
        // argument may be another object. One channel can hold both cursors, so both slots are
        // checked.
        if (m_apoLocked[c] == po) {
            // Cleared before the signal, so a directly connected receiver that asks
            // getLockedChannel already gets null.
            m_apoLocked[c] = nullptr;
            Q_EMIT sigUnlockCursor(m_lDisplayId, po->lGetChID(), static_cast<DISPLAY_CURSOR>(c));
        }
    }
    if (m_poSelected == po) {
        m_poSelected = nullptr;
        Q_EMIT sigChannelSelected(nullptr);
    }
    updateLabels();
}

void QVX_AnalogDisplayChannels::selectChannel(QVX_Channel *poChannel)
{
    QVX_Channel *po = nullptr;
    const int i = lIndexOf(poChannel);
    if (i >= 0) {
        po = m_vpoChannels[i];
    } else if (poChannel) {
        // A file channel stands for the label of its card channel.
        for (QVX_Channel *poLabel : qAsConst(m_vpoChannels))
            if (poLabel->poGetFileChannel() == poChannel)
                po = poLabel;
        if (!po)
            return;
    }
    m_poSelected = po;
    // Receivers get the channel the caller passed, which may be the file channel, while
    // m_poSelected holds its label's channel.
    Q_EMIT sigChannelSelected(po ? poChannel : nullptr);
}

QStringList QVX_AnalogDisplayChannels::getChannelNames() const
{
    QStringList ls;
    for (const QVX_Channel *po : m_vpoChannels)
        ls << po->sGetName();
    return ls;
}

QVX_Channel *QVX_AnalogDisplayChannels::getLockedChannel(DISPLAY_CURSOR eCursor) const
{
    // The mask keeps the index at 0 or 1, within the two slots.
    return m_apoLocked[eCursor & 1];
}

void QVX_AnalogDisplayChannels::setChannelCursorLock(DISPLAY_CURSOR eCursor, int lChId, bool bLock)
{
    for (QVX_Channel *po : qAsConst(m_vpoChannels)) {
        if (po->lGetChID() != lChId)
            continue;
        m_apoLocked[eCursor & 1] = bLock ? po : nullptr;
        if (bLock)
            Q_EMIT sigLockCursor(m_lDisplayId, lChId, eCursor);
        else
            Q_EMIT sigUnlockCursor(m_lDisplayId, lChId, eCursor);
        return;
    }
}

void QVX_AnalogDisplayChannels::channelNameChanged(QVX_Channel *) { update(); }
void QVX_AnalogDisplayChannels::channelColorChanged(QVX_Channel *) { update(); }

void QVX_AnalogDisplayChannels::updateLabels()
{
    update();
}

void QVX_AnalogDisplayChannels::slSetBackgroundColor(QColor oColor) { m_oBackground = oColor; }
void QVX_AnalogDisplayChannels::slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor)
{
    m_aoCursorColor[eCursor & 1] = oColor;
}
void QVX_AnalogDisplayChannels::slScrollBarValueChanged(int lValue) { m_lFirstVisible = lValue; }
