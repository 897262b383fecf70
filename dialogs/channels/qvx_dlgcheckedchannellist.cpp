// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"

#include "ui_qvx_dlgcheckedchannellist.h"

#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

#include <QListWidgetItem>

#include <algorithm>

namespace {

// Shows channels in a list and edits the caller's selection vector in place. vSetChannelLists
// takes both lists, trims the selection and ends in slSetSelectable, which rebuilds the rows
// through vUpdateList. A row holds a channel id and the check state last handled, so a click is
// resolved to a channel through the settings and then added to or removed from the selection. The
// vector stays with the caller and must outlive its use here. A dwMaxChannels of 0 means no limit.
constexpr int kSeenRole = Qt::UserRole + 1;

// An entry of the selection stands for a channel when the channel is the
// entry itself, its card channel, its file channel or its bus.
bool bMatches(QVX_Channel* poEntry, const QVX_Channel* poChannel)
{
    // Only the entry is converted, not the channel, so the order of the arguments matters. Callers
    // pass a non-null poChannel; a null one would equal any conversion that gives null.
    if (!poEntry)
        return false;
    return poEntry == poChannel || static_cast<QVX_Channel*>(poEntry->poToDeviceChannel()) == poChannel
           || static_cast<QVX_Channel*>(poEntry->poGetFileChannel()) == poChannel
           || static_cast<QVX_Channel*>(poEntry->poToDigitalBus()) == poChannel;
}

} // namespace

QVX_DlgCheckedChannelList::QVX_DlgCheckedChannelList(QWidget* poParent)
    : QWidget(poParent), m_poUi(new Ui::DlgCheckedChannelList), m_poSettings(QVX_Settings::poGetInstance())
{
    m_poUi->setupUi(this);
    m_poUi->poButtonCheckAll->setIcon(QIcon(QStringLiteral(":/resources/images/check.png")));
    m_poUi->poButtonUncheckAll->setIcon(QIcon(QStringLiteral(":/resources/images/uncheck.png")));
    connect(m_poUi->poButtonCheckAll, &QPushButton::clicked, this, &QVX_DlgCheckedChannelList::slListWidgetCheckAll);
    connect(m_poUi->poButtonUncheckAll, &QPushButton::clicked, this,
            &QVX_DlgCheckedChannelList::slListWidgetUncheckAll);
    connect(m_poUi->poButtonSelectable, &QPushButton::toggled, this, &QVX_DlgCheckedChannelList::slSetSelectable);
    connect(m_poUi->poListWidgetChannels, &QListWidget::itemSelectionChanged, this,
            &QVX_DlgCheckedChannelList::slItemSelectionChanged);
    connect(m_poUi->poListWidgetChannels, &QListWidget::itemClicked, this,
            &QVX_DlgCheckedChannelList::slItemClicked);
}

QVX_DlgCheckedChannelList::~QVX_DlgCheckedChannelList() = default;

void QVX_DlgCheckedChannelList::vSetChannelLists(const std::vector<QVX_Channel*>& rvpoAvailable,
                                                 std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (&rvpoAvailable != &m_vpoAvailableChannels)
        m_vpoAvailableChannels = rvpoAvailable;
    m_pvpoSelectedChannels = pvpoSelected;
    if (m_pvpoSelectedChannels) {
        std::vector<QVX_Channel*>& rv = *m_pvpoSelectedChannels;
        // Cuts entries off the end, so the earliest ones survive. The limit must be set before
        // this call to take effect here.
        if (dwMaxChannels != 0 && rv.size() > dwMaxChannels)
            rv.resize(dwMaxChannels);
        // Entries to drop are gathered first because erasing inside the loop would invalidate its
        // iterators. An entry is compared by channel id, not by pointer, and null entries are
        // dropped too. A duplicate is gathered once per occurrence, so each copy is erased.
        std::vector<QVX_Channel*> vpoGone;
        for (QVX_Channel* poEntry : rv) {
            const bool bAvailable =
                poEntry && std::any_of(m_vpoAvailableChannels.begin(), m_vpoAvailableChannels.end(),
                                       [poEntry](QVX_Channel* po) { return po && po->lGetChID() == poEntry->lGetChID(); });
            if (!bAvailable)
                vpoGone.push_back(poEntry);
        }
        for (QVX_Channel* poGone : vpoGone) {
            auto it = std::find(rv.begin(), rv.end(), poGone);
            if (it != rv.end())
                rv.erase(it);
        }
    }
    // Checking the button emits toggled, which already runs slSetSelectable. The direct call
    // covers the cases without that signal, so the list is rebuilt once either way.
    if (bSelectable && !m_poUi->poButtonSelectable->isChecked())
        m_poUi->poButtonSelectable->setChecked(true);
    else
        slSetSelectable(bSelectable);
}

void QVX_DlgCheckedChannelList::vAppendToolTip(const QString& sText)
{
    QListWidget* poList = m_poUi->poListWidgetChannels;
    poList->setToolTip(poList->toolTip() + QLatin1Char('\n') + sText);
}

void QVX_DlgCheckedChannelList::slSetSelectable(bool bSelectable)
{
    m_oLastMultiSelection.clear();
    m_bSelectable = bSelectable;
    // The mode is also written to the shared settings, so calling this changes more than the
    // widget.
    m_poSettings->m_bChannelListSelectable = bSelectable;
    m_poUi->poLabel->setVisible(bSelectable);
    m_poUi->poButtonCheckAll->setVisible(bSelectable);
    m_poUi->poButtonUncheckAll->setVisible(bSelectable);
    vUpdateList();
}

QListWidgetItem* QVX_DlgCheckedChannelList::poNewRow(QVX_Channel* poChannel)
{
    // Passing the list as parent appends the row and gives the list ownership of it.
    auto* poItem = new QListWidgetItem(poChannel->oGetColorIcon(0), poChannel->sGetName(),
                                       m_poUi->poListWidgetChannels);
    // The id is stored instead of the pointer, so a row whose channel has since disappeared can be
    // recognised by a failed lookup.
    poItem->setData(Qt::UserRole, poChannel->lGetChID());
    return poItem;
}

void QVX_DlgCheckedChannelList::vSetRowChecked(QListWidgetItem* poItem, bool bChecked)
{
    poItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    // Both values are set together so that a change made by code is not mistaken later for a click
    // on the check box.
    poItem->setData(kSeenRole, bChecked);
}

void QVX_DlgCheckedChannelList::vUpdateList()
{
    QListWidget* poList = m_poUi->poListWidgetChannels;
    // Rows are about to go: a remembered selection must not outlive them.
    m_oLastMultiSelection.clear();
    poList->clear();
    // The plain view lists the selection in its own order and without check boxes; the selectable
    // view lists all available channels and ticks those whose id is in the selection.
    if (!m_bSelectable) {
        poList->setAlternatingRowColors(true);
        poList->setSelectionMode(QAbstractItemView::NoSelection);
        if (m_pvpoSelectedChannels)
            for (QVX_Channel* poChannel : *m_pvpoSelectedChannels)
                if (poChannel)
                    poNewRow(poChannel);
    } else {
        poList->setAlternatingRowColors(false);
        poList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (QVX_Channel* poChannel : m_vpoAvailableChannels) {
            if (!poChannel)
                continue;
            QListWidgetItem* poItem = poNewRow(poChannel);
            bool bChecked = false;
            if (m_pvpoSelectedChannels)
                for (QVX_Channel* poEntry : *m_pvpoSelectedChannels)
                    bChecked = bChecked || (poEntry && poEntry->lGetChID() == poChannel->lGetChID());
            vSetRowChecked(poItem, bChecked);
        }
    }
    // Sent on every rebuild, even if the selection is the same. A listener that calls
    // vSetChannelLists from here would start another rebuild.
    Q_EMIT sigSelectedChannelsChanged();
}

void QVX_DlgCheckedChannelList::slItemSelectionChanged()
{
    if (!m_bSelectable)
        return;
    const QList<QListWidgetItem*> oSelected = m_poUi->poListWidgetChannels->selectedItems();
    // Clicking a check box can reduce the selection to that one row before itemClicked arrives.
    // Smaller selections therefore do not overwrite the remembered one, which slItemClicked needs
    // to apply the tick to the whole group.
    if (oSelected.size() > 1)
        m_oLastMultiSelection = oSelected;
}

bool QVX_DlgCheckedChannelList::bCheckStateChanged(QListWidgetItem* poItem)
{
    // itemClicked also comes for clicks on the text of a row. Comparing with the stored state
    // tells a real toggle from these, and storing the new state makes a second call return false.
    const bool bChecked = poItem->checkState() == Qt::Checked;
    if (bChecked == poItem->data(kSeenRole).toBool())
        return false;
    poItem->setData(kSeenRole, bChecked);
    return true;
}

QVX_Channel* QVX_DlgCheckedChannelList::poRowChannel(QListWidgetItem* poItem) const
{
    // Gives null when the settings have no channel with this id; both callers then leave the
    // selection untouched.
    return m_poSettings->poGetChannelById(poItem->data(Qt::UserRole).toInt());
}

bool QVX_DlgCheckedChannelList::bIsSelected(const QVX_Channel* poChannel) const
{
    return std::any_of(m_pvpoSelectedChannels->begin(), m_pvpoSelectedChannels->end(),
                       [poChannel](QVX_Channel* po) { return bMatches(po, poChannel); });
}

void QVX_DlgCheckedChannelList::vAddToSelection(QVX_Channel* poChannel)
{
    if (!bIsSelected(poChannel))
        m_pvpoSelectedChannels->push_back(poChannel);
}

void QVX_DlgCheckedChannelList::vRemoveFromSelection(QVX_Channel* poChannel)
{
    // Removes the first match only; vAddToSelection keeps a second one from being added.
    auto it = std::find_if(m_pvpoSelectedChannels->begin(), m_pvpoSelectedChannels->end(),
                           [poChannel](QVX_Channel* po) { return bMatches(po, poChannel); });
    if (it != m_pvpoSelectedChannels->end())
        m_pvpoSelectedChannels->erase(it);
}

bool QVX_DlgCheckedChannelList::bAtLimit() const
{
    // Dereferences the selection, as bIsSelected does, so callers must have ruled out a null one.
    return dwMaxChannels != 0 && m_pvpoSelectedChannels->size() >= dwMaxChannels;
}

void QVX_DlgCheckedChannelList::slItemClicked(QListWidgetItem* poItem)
{
    if (!m_pvpoSelectedChannels || !m_bSelectable || !poItem)
        return;
    const bool bChanged = bCheckStateChanged(poItem);
    if (bChanged && m_oLastMultiSelection.size() > 1) {
        bool bState = poItem->checkState() == Qt::Checked;
        for (QListWidgetItem* poRow : m_oLastMultiSelection) {
            // Tested again for each row because the selection grows during the loop. With a limit
            // of 4, two channels chosen elsewhere and three new rows ticked, the first two are
            // added; the third finds the list full and is unchecked, as is every row after it.
            if (bState && bAtLimit())
                bState = false;
            vSetRowChecked(poRow, bState);
            QVX_Channel* poChannel = poRowChannel(poRow);
            if (!poChannel)
                continue;
            if (bState)
                vAddToSelection(poChannel);
            else
                vRemoveFromSelection(poChannel);
        }
        // Cleared before clearSelection, whose change signal reports too few rows to fill it
        // again.
        m_oLastMultiSelection.clear();
        m_poUi->poListWidgetChannels->clearSelection();
        Q_EMIT sigSelectedChannelsChanged();
        return;
    }
    const bool bChecked = poItem->checkState() == Qt::Checked;
    // A tick beyond the limit is taken back at once, without a signal, as the selection has not
    // changed.
    if (bChanged && bChecked && bAtLimit()) {
        vSetRowChecked(poItem, false);
        return;
    }
    QVX_Channel* poChannel = poRowChannel(poItem);
    if (!poChannel)
        return;
    if (bChecked)
        vAddToSelection(poChannel);
    else
        vRemoveFromSelection(poChannel);
    Q_EMIT sigSelectedChannelsChanged();
}

void QVX_DlgCheckedChannelList::slListWidgetCheckAll()
{
    if (!m_pvpoSelectedChannels)
        return;
    // With a limit, some rows will stay unticked, so old ticks have to go first. Listeners then
    // get two signals, the first with an empty selection. Without a limit every row is ticked
    // anyway.
    if (dwMaxChannels != 0)
        slListWidgetUncheckAll();
    QListWidget* poList = m_poUi->poListWidgetChannels;
    if (m_bSelectable) {
        for (int i = 0; i < poList->count(); ++i)
            if (dwMaxChannels == 0 || uint32_t(i) < dwMaxChannels)
                vSetRowChecked(poList->item(i), true);
    }
    // The selection is rebuilt from the available channels rather than from the rows, so it is
    // also filled in the plain view, where no check boxes exist.
    m_pvpoSelectedChannels->clear();
    for (size_t i = 0; i < m_vpoAvailableChannels.size(); ++i)
        if (dwMaxChannels == 0 || i < dwMaxChannels)
            m_pvpoSelectedChannels->push_back(m_vpoAvailableChannels[i]);
    Q_EMIT sigSelectedChannelsChanged();
}

void QVX_DlgCheckedChannelList::slListWidgetUncheckAll()
{
    if (!m_pvpoSelectedChannels)
        return;
    QListWidget* poList = m_poUi->poListWidgetChannels;
    if (m_bSelectable)
        for (int i = 0; i < poList->count(); ++i)
            vSetRowChecked(poList->item(i), false);
    // Empties the caller's vector itself; the pointer to it stays set for later clicks.
    m_pvpoSelectedChannels->clear();
    Q_EMIT sigSelectedChannelsChanged();
}
