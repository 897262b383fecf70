// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QListWidgetItem;
class QVX_Channel;
class QVX_Settings;

namespace Ui {
class DlgCheckedChannelList;
}

// The source chooser embedded in the calculation dialogs. It edits the
// job's selected-channel vector in place (not owned; it must outlive the
// widget). Two views: compact (only the selected channels, no check boxes)
// and selection (every available channel with a check box; several rows
// toggle together). The view last chosen is remembered in the settings.
// Rows map back to channels by channel number; rows that no longer
// resolve are ignored. GUI thread only.
class QVX_DlgCheckedChannelList : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgCheckedChannelList(QWidget* poParent = nullptr);
    ~QVX_DlgCheckedChannelList() override;

    // Hands the lists over and opens the view. Set dwMaxChannels first.
    void vSetChannelLists(const std::vector<QVX_Channel*>& rvpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vAppendToolTip(const QString& sText);

    // The allowed number of selected channels; 0: no limit.
    uint32_t dwMaxChannels = 0;

Q_SIGNALS:
    // The job's selection may have changed.
    void sigSelectedChannelsChanged();

public Q_SLOTS:
    void slListWidgetCheckAll();
    void slListWidgetUncheckAll();
    void slSetSelectable(bool bSelectable);
    void slItemSelectionChanged();
    void slItemClicked(QListWidgetItem* poItem);

private:
    void vUpdateList();
    QListWidgetItem* poNewRow(QVX_Channel* poChannel);
    static void vSetRowChecked(QListWidgetItem* poItem, bool bChecked);
    static bool bCheckStateChanged(QListWidgetItem* poItem);
    QVX_Channel* poRowChannel(QListWidgetItem* poItem) const;
    bool bIsSelected(const QVX_Channel* poChannel) const;
    void vAddToSelection(QVX_Channel* poChannel);
    void vRemoveFromSelection(QVX_Channel* poChannel);
    bool bAtLimit() const;

    std::unique_ptr<Ui::DlgCheckedChannelList> m_poUi;
    bool m_bSelectable = false;
    QVX_Settings* m_poSettings;
    QList<QListWidgetItem*> m_oLastMultiSelection;
    std::vector<QVX_Channel*> m_vpoAvailableChannels;
    std::vector<QVX_Channel*>* m_pvpoSelectedChannels = nullptr;
};
