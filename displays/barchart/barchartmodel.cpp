// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/barchart/barchartmodel.h"

#include <QIcon>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"

namespace {

// Keeps cards and their channels as a two-level tree over flat storage: one vector holds the
// channel rows of all cards in tree order, and a count per card tells where each card's block
// starts. An index carries its place in its internal id: this value, which no card row number
// reaches, marks a card row, and any other id is the row of the parent card. Cards, counts and
// rows must therefore change together. Values arrive in batches, are matched to rows by channel id
// and are then announced to the views card by card.
constexpr quintptr kCardRow = ~quintptr(0);

const ChannelUnitScaling* poActiveScaling(QVX_DevAIChannel* poChannel)
{
    // Null also stands for a scaling whose unit is not valid; callers then show plain mV.
    const ChannelUnitScaling* po = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    return po && po->bUnitValid ? po : nullptr;
}

}  // namespace

BarChartModel::BarChartModel(QVX_Settings* poSettings, QObject* poParent)
    : QAbstractItemModel(poParent), m_poSettings(poSettings)
{
}

int BarChartModel::lChildCount(int lCard) const
{
    // A card row outside the list counts as having no channels.
    return m_alChildCounts.value(lCard, 0);
}

int BarChartModel::lFirstPosition(int lCard) const
{
    // With 4, 2 and 3 channels on the cards, the block of card 2 starts at 4 + 2 = 6.
    int n = 0;
    for (int c = 0; c < lCard && c < m_voCards.size(); ++c)
        n += lChildCount(c);
    return n;
}

int BarChartModel::lCardOf(int lPosition) const
{
    if (lPosition < 0 || lPosition >= static_cast<int>(m_voRows.size()))
        return -1;
    // Goes through the channel's device instead of adding up counts, so each row's device has to
    // be in the card list; addChannel sees to that.
    return m_voCards.indexOf(m_voRows[static_cast<size_t>(lPosition)].poChannel->poGetDevice());
}

QModelIndex BarChartModel::index(int lRow, int lColumn, const QModelIndex& oParent) const
{
    if (lColumn < 0 || lColumn > 1 || lRow < 0 || lRow >= rowCount(oParent))
        return QModelIndex();
    if (!oParent.isValid())
        return createIndex(lRow, lColumn, kCardRow);
    if (oParent.internalId() != kCardRow)
        return QModelIndex();
    // Cards are only ever appended, so the card row stored in the id stays right when more are
    // added.
    return createIndex(lRow, lColumn, static_cast<quintptr>(oParent.row()));
}

QModelIndex BarChartModel::parent(const QModelIndex& oIndex) const
{
    if (!oIndex.isValid() || oIndex.internalId() == kCardRow)
        return QModelIndex();
    // Parents are always given in column 0, the only column under which rowCount reports children.
    return createIndex(static_cast<int>(oIndex.internalId()), 0, kCardRow);
}

int BarChartModel::rowCount(const QModelIndex& oParent) const
{
    if (!oParent.isValid())
        return m_voCards.size();
    // Channel rows have no children, which ends the tree at two levels.
    if (oParent.internalId() != kCardRow || oParent.column() != 0)
        return 0;
    return lChildCount(oParent.row());
}

int BarChartModel::columnCount(const QModelIndex&) const { return 2; }

int BarChartModel::channelRowPosition(const QModelIndex& oIndex) const
{
    if (!oIndex.isValid() || oIndex.internalId() == kCardRow)
        return -1;
    // Row 1 of card 1, after a card with 4 channels, is position 5.
    return lFirstPosition(static_cast<int>(oIndex.internalId())) + oIndex.row();
}

QModelIndex BarChartModel::oChannelIndex(int lPosition, int lColumn) const
{
    const int lCard = lCardOf(lPosition);
    if (lCard < 0)
        return QModelIndex();
    // The reverse of channelRowPosition: position 5 less the card's first position 4 is row 1.
    return index(lPosition - lFirstPosition(lCard), lColumn, index(lCard, 0));
}

ST_DATA BarChartModel::stGetData(int lPosition) const
{
    if (lPosition < 0 || lPosition >= static_cast<int>(m_voRows.size()))
        return ST_DATA();
    return m_voRows[static_cast<size_t>(lPosition)].stData;
}

QVariant BarChartModel::data(const QModelIndex& oIndex, int lRole) const
{
    if (!oIndex.isValid())
        return QVariant();
    if (oIndex.internalId() == kCardRow) {
        const QVX_Device* poCard = m_voCards.value(oIndex.row());
        if (!poCard || oIndex.column() != 0)
            return QVariant();
        if (lRole == Qt::DisplayRole)
            return poCard->sGetDisplayName();
        if (lRole == Qt::DecorationRole)
            return poCard->oGetBoardIcon(true);
        return QVariant();
    }
    const int p = channelRowPosition(oIndex);
    if (p < 0 || p >= static_cast<int>(m_voRows.size()))
        return QVariant();
    const Row& o = m_voRows[static_cast<size_t>(p)];
    QVX_DevAIChannel* po = o.poChannel;
    const ChannelUnitScaling* poScaling = poActiveScaling(po);
    // Ranges and trigger levels are held in mV and converted only when read, so a changed scaling
    // needs no update of the rows.
    auto dShown = [poScaling](double v) { return poScaling ? poScaling->dToCustomUnit(v) : v; };
    // Answered before the columns are told apart, so both cells of a channel row give the range.
    if (lRole == BarRangeRole)
        return QVariant::fromValue(Range(dShown(o.oRange.first), dShown(o.oRange.second)));
    if (oIndex.column() == 0) {
        if (lRole == Qt::DisplayRole)
            return po->sGetName();
        if (lRole == Qt::DecorationRole)
            return po->oGetColorIcon(0);
        return QVariant();
    }
    switch (lRole) {
    // The whole record, not a text; BarChartDelegate unpacks it.
    case Qt::DisplayRole: return QVariant::fromValue(o.stData);
    case ChannelColorRole: return po->oGetColor();
    case UnitRole: return poScaling ? poScaling->sUnit : QStringLiteral("mV");
    case TriggerLevelsRole: {
        const QVX_Device* poCard = po->poGetDevice();
        const QVX_SettingTrigger* poTrig =
            m_poSettings && poCard ? m_poSettings->poGetTriggerSetting(poCard->m_wIndex) : nullptr;
        const uint32_t k = static_cast<uint32_t>(po->lGetChannelIndex());
        // A channel that takes no part in the trigger gives an invalid value, and the delegate
        // then draws no level lines.
        if (!poTrig || !(poTrig->bIsChInOrMask(k) || poTrig->bIsChInAndMask(k) || poTrig->bIsChTriggerSource(k)))
            return QVariant();
        return QVariant::fromValue(Range(dShown(po->dGetTrigLevel0()), dShown(po->dGetTrigLevel1())));
    }
    default: return QVariant();
    }
}

bool BarChartModel::setData(const QModelIndex& oIndex, const QVariant& oValue, int lRole)
{
    if (lRole != BarRangeRole)
        return QAbstractItemModel::setData(oIndex, oValue, lRole);
    const int p = channelRowPosition(oIndex);
    if (p < 0 || p >= static_cast<int>(m_voRows.size()) || !oValue.canConvert<Range>())
        return false;
    Range oRange = oValue.value<Range>();
    // Stored in mV: what the row shows goes back through the scaling.
    if (const ChannelUnitScaling* po = poActiveScaling(m_voRows[static_cast<size_t>(p)].poChannel)) {
        oRange = Range(po->dFromCustomUnit(oRange.first), po->dFromCustomUnit(oRange.second));
        // A scaling with a negative factor turns the pair around: 1 and 2 come back as -1 and -2
        // and have to be swapped.
        if (oRange.first > oRange.second)
            std::swap(oRange.first, oRange.second);
    }
    // Written as a negation so that a NaN at either end is refused too.
    if (!(oRange.first < oRange.second))
        return false;
    m_voRows[static_cast<size_t>(p)].oRange = oRange;
    return true;
}

QVariant BarChartModel::headerData(int lSection, Qt::Orientation eOrientation, int lRole) const
{
    if (eOrientation != Qt::Horizontal)
        return QVariant();
    if (lRole == Qt::DisplayRole)
        return lSection == 0 ? tr("Channel") : lSection == 1 ? tr("Value") : QVariant();
    if (lRole == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignCenter);
    return QAbstractItemModel::headerData(lSection, eOrientation, lRole);
}

void BarChartModel::addChannel(QVX_Channel* poChannel)
{
    QVX_DevAIChannel* po = poChannel ? poChannel->poToDevAIChannel() : nullptr;
    QVX_Device* poCard = po ? po->poGetDevice() : nullptr;
    if (!poCard)
        return;
    for (const Row& o : m_voRows)
        if (o.poChannel == po)
            return;
    int lCard = m_voCards.indexOf(poCard);
    if (lCard < 0) {
        // A new card goes to the end, which leaves the positions of existing channel rows
        // unchanged.
        lCard = m_voCards.size();
        beginInsertRows(QModelIndex(), lCard, lCard);
        m_voCards.append(poCard);
        // The count starts at 0 and is appended with the card, so the card row is complete and
        // empty before its first channel is announced.
        m_alChildCounts.append(0);
        endInsertRows();
    }
    // Its row among the card's rows: after every added input with a lower
    // index on the card.
    const int lFirst = lFirstPosition(lCard);
    const int lCount = lChildCount(lCard);
    // With inputs 0, 2 and 3 present, input 1 stops at row 1, ahead of input 2.
    int lRow = 0;
    while (lRow < lCount && m_voRows[static_cast<size_t>(lFirst + lRow)].poChannel->lGetChannelIndex() <
                                po->lGetChannelIndex())
        ++lRow;
    // The view is told the row within the card, while the vector needs lFirst + lRow. Both the
    // vector and the count change before endInsertRows, as views may ask for the new row from then
    // on.
    beginInsertRows(index(lCard, 0), lRow, lRow);
    Row oRow;
    oRow.poChannel = po;
    const double dR = po->lGetCurrentRangeMax();
    // The range is symmetric: a maximum of 1000 gives -1000 to 1000.
    oRow.oRange = Range(-dR, dR);
    m_voRows.insert(m_voRows.begin() + lFirst + lRow, oRow);
    ++m_alChildCounts[lCard];
    endInsertRows();
}

void BarChartModel::updateChannel(QVX_DevAIChannel* poChannel)
{
    for (Row& o : m_voRows) {
        if (o.poChannel != poChannel)
            continue;
        const double dR = poChannel->lGetCurrentRangeMax();
        // Replaces a range set through setData as well. A channel without a row changes nothing.
        o.oRange = Range(-dR, dR);
        vAnnounceBars();
        return;
    }
}

void BarChartModel::slSetData(const QVector<ST_DATA>& vstData)
{
    const int lRows = static_cast<int>(m_voRows.size());
    for (int k = 0; k < vstData.size(); ++k) {
        const ST_DATA& st = vstData[k];
        // Tries row k first, which saves the search when records come in row order; otherwise the
        // loop stops at the first row with this channel id, and p stays -1 if there is none.
        int p = k < lRows && m_voRows[static_cast<size_t>(k)].poChannel->lGetChID() == st.lChId ? k : -1;
        for (int i = 0; p < 0 && i < lRows; ++i)
            if (m_voRows[static_cast<size_t>(i)].poChannel->lGetChID() == st.lChId)
                p = i;
        if (p >= 0)
            m_voRows[static_cast<size_t>(p)].stData = st;
    }
    // Announced once after the whole batch, not per record.
    vAnnounceBars();
}

void BarChartModel::vAnnounceBars()
{
    for (int c = 0; c < m_voCards.size(); ++c) {
        const int n = lChildCount(c);
        // The two corners of dataChanged must share a parent, so each card gets its own signal,
        // limited to the bar column. A card without channels has no last row to name.
        if (n > 0)
            Q_EMIT dataChanged(index(0, 1, index(c, 0)), index(n - 1, 1, index(c, 0)));
    }
}
