// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

#include "widgets/qvx_dialog.h"

class QDoubleSpinBox;
class QListWidget;
class QListWidgetItem;
class QVX_Channel;
class QVX_PrefixSpinBox;
class QVX_SpreadChannelScaleTable;

// The vertical scale of a spread display's channels: one scale division,
// the zero level's offset and the two context-menu offset steps, written on
// OK into the scale record of every ticked channel (nothing else of the
// records: the band layout is the panel's). The list offers every channel
// whose band is in the display. The caller's channel list names the channel
// to open with; after OK it holds the channels written, in list order.
// Modal, GUI thread; the list and the table must outlive the dialog.
class QVX_DlgSetSpreadScale : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgSetSpreadScale(const QString& sTitle, std::vector<QVX_Channel*>* pvpoChannels,
                          QVX_SpreadChannelScaleTable* poScales, QWidget* poParent = nullptr);

public Q_SLOTS:
    void slAccept();
    void slListWidgetCheckAll();
    void slListWidgetUncheckAll();
    void slItemClicked(QListWidgetItem* poItem);

private:
    void vSetAllChecked(bool bChecked);

    std::vector<QVX_Channel*>* m_pvpoChannels;
    QVX_SpreadChannelScaleTable* m_poScales;
    QListWidget* m_poListWidgetChannels = nullptr;
    QVX_PrefixSpinBox* m_poSpinBoxScaleDivision = nullptr;
    QDoubleSpinBox* m_poSpinBoxOffsetZero = nullptr;
    QDoubleSpinBox* m_poSpinBoxOffsetPlus = nullptr;
    QDoubleSpinBox* m_poSpinBoxOffsetMinus = nullptr;
};
