// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgselectedchannellist.h"

#include "ui_qvx_dlgselectedchannellist.h"

#include "settings/devices/qvx_devicechannel.h"
#include "widgets/choosers/qvx_dlgselectchannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

#include <QKeyEvent>
#include <QListWidgetItem>

#include <algorithm>

// Shows the caller's channel vector as a list and edits that vector in place. Every change follows
// one path: a slot alters the vector, then vUpdateList rebuilds all rows from it and emits
// sigSelectedChannelsChanged. The rows hold no channel pointers, only names, by which
// slRemoveChannel finds the entries again. With bGroupCardDigitalChannels set, adding completes
// the digital lines of each card that is present, and removing one line takes the card's other
// lines along. Both work from the card's serial number.
QVX_DlgSelectedChannelList::QVX_DlgSelectedChannelList(QWidget* poParent)
    : QWidget(poParent), m_poUi(new Ui::DlgSelectedChannelList), m_poSettings(QVX_Settings::poGetInstance())
{
    m_poUi->setupUi(this);
    connect(m_poUi->poButtonAddChannel, &QPushButton::clicked, this, &QVX_DlgSelectedChannelList::slAddChannel);
    connect(m_poUi->poButtonRemoveChannel, &QPushButton::clicked, this,
            &QVX_DlgSelectedChannelList::slRemoveChannel);
    connect(m_poUi->poListWidget, &QListWidget::itemSelectionChanged, this,
            &QVX_DlgSelectedChannelList::slUpdateRemoveButtonEnableState);
}

QVX_DlgSelectedChannelList::~QVX_DlgSelectedChannelList() = default;

// Keeps the pointer, not a copy. With grouping on, the caller's vector may already grow during
// this call, because missing lines are added before the rows are built.
void QVX_DlgSelectedChannelList::vSetChannelList(std::vector<QVX_Channel*>* pvpoChannels, uint32_t dwChannelTypes)
{
    m_pvpoSelectedChannels = pvpoChannels;
    m_dwChannelTypes = dwChannelTypes;
    if (bGroupCardDigitalChannels)
        vAddCardDigitalChannels();
    vUpdateList();
}

void QVX_DlgSelectedChannelList::vUpdateList()
{
    QListWidget* poList = m_poUi->poListWidget;
    // clear() deletes the items, so no item pointer may be kept across a refresh; only the row
    // number in m_lSelectRow survives.
    poList->clear();
    if (!m_pvpoSelectedChannels || m_pvpoSelectedChannels->empty()) {
        m_poUi->poButtonRemoveChannel->setEnabled(false);
    } else {
        for (QVX_Channel* poChannel : *m_pvpoSelectedChannels) {
            if (!poChannel)
                continue;
            auto* poItem = new QListWidgetItem(poChannel->oGetColorIcon(0), poChannel->sGetName(), poList);
            // The name is stored apart from the visible text, which may get the source file
            // appended below. slRemoveChannel searches by this stored name.
            poItem->setData(Qt::UserRole, poChannel->sGetName());
            QVX_FileChannel* poFileChannel = bShowSourceFile ? poChannel->poGetFileChannel() : nullptr;
            QVX_File* poFile = poFileChannel ? poFileChannel->poGetFile() : nullptr;
            if (poFile) {
                const QString sFileName = poFile->sGetFileName();
                if (!sFileName.isEmpty())
                    poItem->setText(poChannel->sGetName() + QStringLiteral("     [") + tr("Source file : ")
                                    + sFileName + QLatin1Char(']'));
                if (!poFile->sGetPath().isEmpty())
                    poItem->setToolTip(tr("Source file : ") + poFile->sGetPath());
            }
        }
        if (poList->count() > 0) {
            // Keeps the selection near the last removal. If row 4 of five rows was removed, four
            // rows remain, 4 is out of range and row 3 is taken; -1 also leads to the last row.
            if (m_lSelectRow < 0 || m_lSelectRow >= poList->count())
                m_lSelectRow = poList->count() - 1;
            QListWidgetItem* poSelect = poList->item(m_lSelectRow);
            poSelect->setSelected(true);
            poList->setCurrentItem(poSelect);
            m_poUi->poButtonRemoveChannel->setEnabled(true);
        }
    }
    // Sorting comes after selecting: the selection belongs to the item and moves with it to its
    // new row.
    if (bGroupCardDigitalChannels)
        poList->sortItems(Qt::AscendingOrder);
    // Sent even if nothing changed. A directly connected slot that calls vSetChannelList would
    // come straight back here and never end.
    Q_EMIT sigSelectedChannelsChanged();
}

void QVX_DlgSelectedChannelList::slUpdateRemoveButtonEnableState()
{
    m_poUi->poButtonRemoveChannel->setEnabled(!m_poUi->poListWidget->selectedItems().isEmpty());
}

void QVX_DlgSelectedChannelList::slAddChannel()
{
    if (!m_pvpoSelectedChannels)
        return;
    auto* poChooser = new QVX_DlgSelectChannel(m_pvpoSelectedChannels, m_dwChannelTypes, true, tr("Add channels"),
                                               false, nullptr, nullptr, nullptr);
    // The chooser works on the same vector and blocks until closed. Its result is not read, so the
    // list is refreshed however it was closed.
    poChooser->exec();
    delete poChooser;
    if (bGroupCardDigitalChannels)
        vAddCardDigitalChannels();
    vUpdateList();
}

int32_t QVX_DlgSelectedChannelList::lAnalogCardSerial(QVX_Channel* poChannel)
{
    QVX_DeviceChannel* poCard = poChannel ? poChannel->poToDeviceChannel() : nullptr;
    // A non-null poCard implies a non-null poChannel, so the second test may dereference it.
    if (!poCard || !poChannel->poToDevDIChannel())
        return -1;
    return poCard->lGetCardSerial();
}

void QVX_DlgSelectedChannelList::vAddCardDigitalChannels()
{
    // The serials are collected first, each one once, because the push_back below may reallocate
    // the vector and would break a loop still running over it.
    std::vector<int32_t> vlSerials;
    for (QVX_Channel* poEntry : *m_pvpoSelectedChannels) {
        const int32_t lSerial = lAnalogCardSerial(poEntry);
        if (lSerial >= 0 && std::find(vlSerials.begin(), vlSerials.end(), lSerial) == vlSerials.end())
            vlSerials.push_back(lSerial);
    }
    for (int32_t lSerial : vlSerials) {
        for (QVX_Channel* poLine : m_poSettings->oGetDigitalFileChannelsOfDevice(uint32_t(lSerial))) {
            // A line already held through its file channel is not added twice, so repeated calls
            // add nothing new.
            const bool bHeld = std::any_of(m_pvpoSelectedChannels->begin(), m_pvpoSelectedChannels->end(),
                                           [poLine](QVX_Channel* po) {
                                               return po && po->poGetFileDIChannel()
                                                      && static_cast<QVX_Channel*>(po->poGetFileDIChannel()) == poLine;
                                           });
            if (!bHeld)
                m_pvpoSelectedChannels->push_back(poLine);
        }
    }
}

void QVX_DlgSelectedChannelList::slRemoveChannel()
{
    if (!m_pvpoSelectedChannels)
        return;
    m_lSelectRow = -1;
    std::vector<int32_t> vlSerials;
    for (QListWidgetItem* poItem : m_poUi->poListWidget->selectedItems()) {
        const QString sName = poItem->data(Qt::UserRole).toString();
        auto it = std::find_if(m_pvpoSelectedChannels->begin(), m_pvpoSelectedChannels->end(),
                               [&sName](QVX_Channel* po) { return po && po->sGetName() == sName; });
        if (it == m_pvpoSelectedChannels->end())
            continue;
        // The serial has to be read before erase, which invalidates the iterator.
        if (bGroupCardDigitalChannels) {
            const int32_t lSerial = lAnalogCardSerial(*it);
            if (lSerial >= 0 && std::find(vlSerials.begin(), vlSerials.end(), lSerial) == vlSerials.end())
                vlSerials.push_back(lSerial);
        }
        const int32_t lIndex = int32_t(it - m_pvpoSelectedChannels->begin());
        m_pvpoSelectedChannels->erase(it);
        // Remembers the place of the first entry erased, for vUpdateList to select what follows
        // it.
        if (m_lSelectRow < 0)
            m_lSelectRow = lIndex;
    }
    // Takes out the rest of each affected card. With one of eight lines selected, the loop above
    // erases that one and this loop the other seven; lines already gone are simply not found.
    for (int32_t lSerial : vlSerials) {
        for (QVX_Channel* poLine : m_poSettings->oGetDigitalFileChannelsOfDevice(uint32_t(lSerial))) {
            auto it = std::find_if(m_pvpoSelectedChannels->begin(), m_pvpoSelectedChannels->end(),
                                   [poLine](QVX_Channel* po) {
                                       return po && po->poGetFileDIChannel()
                                              && static_cast<QVX_Channel*>(po->poGetFileDIChannel()) == poLine;
                                   });
            if (it != m_pvpoSelectedChannels->end())
                m_pvpoSelectedChannels->erase(it);
        }
    }
    vUpdateList();
}

void QVX_DlgSelectedChannelList::keyPressEvent(QKeyEvent* poEvent)
{
    if (poEvent->key() == Qt::Key_Delete)
        slRemoveChannel();
    // The event is passed on after Delete too; the base class ignores it, so a parent widget can
    // still see the key.
    QWidget::keyPressEvent(poEvent);
}
