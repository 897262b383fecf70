// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModel>
#include <QPair>
#include <QVector>
#include <vector>

#include "displays/barchart/st_data.h"

class QVX_Channel;
class QVX_DevAIChannel;
class QVX_Device;
class QVX_Settings;

// The rows of the channel input preview: the cards as top rows, under each
// the analog inputs added so far in their order on the card. A channel row
// has a position in tree order (the channel rows of all earlier cards plus
// its row); its record, its channel and its bar range belong to that
// position. Column 0 names the card or channel, column 1 carries the bar.
// GUI thread only.
class BarChartModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Roles
    {
        TriggerLevelsRole = Qt::UserRole,
        ChannelColorRole,
        UnitRole,
        BarRangeRole
    };
    using Range = QPair<double, double>;

    explicit BarChartModel(QVX_Settings* poSettings, QObject* poParent = nullptr);

    QModelIndex index(int lRow, int lColumn, const QModelIndex& oParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& oIndex) const override;
    int rowCount(const QModelIndex& oParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& oParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& oIndex, int lRole = Qt::DisplayRole) const override;
    // BarRangeRole only (a pair low < high, in the unit the row shows);
    // a pair with low >= high is refused and the range kept.
    bool setData(const QModelIndex& oIndex, const QVariant& oValue, int lRole = Qt::EditRole) override;
    QVariant headerData(int lSection, Qt::Orientation eOrientation, int lRole = Qt::DisplayRole) const override;

    // A card input: its card row is added when missing, the channel row at
    // its place on the card; its bar spans its current input range. Other
    // channels, and one added before, are ignored.
    void addChannel(QVX_Channel* poChannel);
    // The channel's bar spans its current input range again.
    void updateChannel(QVX_DevAIChannel* poChannel);
    // Tree-order position of a channel row; -1 for a card row or an
    // invalid index.
    int channelRowPosition(const QModelIndex& oIndex) const;
    int lGetChannelRowCount() const { return static_cast<int>(m_voRows.size()); }
    QModelIndex oChannelIndex(int lPosition, int lColumn) const;
    // The record shown at the position (all zero without one).
    ST_DATA stGetData(int lPosition) const;

public Q_SLOTS:
    // Records matched to rows by channel id: record k goes to row k when
    // that row shows its channel, else to the row of its channel; a record
    // of no row is dropped. Rows without a record keep their last one.
    void slSetData(const QVector<ST_DATA>& vstData);

private:
    struct Row
    {
        QVX_DevAIChannel* poChannel = nullptr;
        Range oRange;
        ST_DATA stData;
    };
    int lCardOf(int lPosition) const;
    int lFirstPosition(int lCard) const;
    int lChildCount(int lCard) const;
    void vAnnounceBars();

    QVX_Settings* m_poSettings;
    QVector<QVX_Device*> m_voCards;
    // Channel rows per card row.
    QVector<int> m_alChildCounts;
    // Channel rows in tree order.
    std::vector<Row> m_voRows;
};
