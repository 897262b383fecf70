// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgsetspreadscale.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "settings/devices/qvx_channel.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"

namespace
{
// Builds a modal dialog that edits four scale values for several channels at once. The constructor
// goes through a snapshot of the scale table, lists the shown channels with their table keys,
// ticks those in the caller's list and loads the entries from that list's first channel. A click
// on an item works out the unit of the division entry again from the ticked channels. On OK,
// slAccept empties the caller's list, updates the table record of each ticked item by its key and
// refills the list with the channels it got back. Until then, neither the table nor the list is
// changed.
QString sScaleTr(const char* pszText) { return QCoreApplication::translate("DlgSetSpreadScale", pszText); }

// Starts from the label's own font and changes only the weight, so family and size stay those of
// the dialog. The parent owns the label.
QLabel* poBoldLabel(QWidget* poParent, const QString& sName, const QString& sText)
{
    auto* po = new QLabel(sText, poParent);
    po->setObjectName(sName);
    QFont oFont = po->font();
    oFont.setWeight(75);
    po->setFont(oFont);
    return po;
}

// Makes a spin box whose range is symmetric about 0, so shifts go both ways. It keeps Qt's default
// of two decimals: an offset of 0.123 is shown and read back as 0.12.
QDoubleSpinBox* poDivisionBox(QWidget* poParent, const QString& sName, double dRange, double dValue)
{
    auto* po = new QDoubleSpinBox(poParent);
    po->setObjectName(sName);
    po->setSuffix(sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", " Divisions")));
    // Has to come before the value, since a new spin box starts with the range 0 ... 99.99 and
    // would cut a negative offset to 0.
    po->setRange(-dRange, dRange);
    po->setSingleStep(0.1);
    po->setValue(dValue);
    return po;
}
}  // namespace

// Either pointer may be null here: without a channel list nothing is ticked, and without a table
// the list widget stays empty.
QVX_DlgSetSpreadScale::QVX_DlgSetSpreadScale(const QString& sTitle, std::vector<QVX_Channel*>* pvpoChannels,
                                             QVX_SpreadChannelScaleTable* poScales, QWidget* poParent)
    : QVX_Dialog(poParent, Qt::WindowFlags()), m_pvpoChannels(pvpoChannels), m_poScales(poScales)
{
    setObjectName(QStringLiteral("DlgSetSpreadScale"));
    setModal(true);
    resize(459, 376);
    setSizeGripEnabled(true);
    setWindowTitle(sTitle);

    auto* poGrid = new QGridLayout(this);
    poGrid->setObjectName(QStringLiteral("gridLayout"));
    auto* poLeft = new QVBoxLayout();
    auto* poCheckRow = new QHBoxLayout();
    auto* poCheckAll = new QPushButton(sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Check All")), this);
    poCheckAll->setObjectName(QStringLiteral("poButtonCheckAll"));
    poCheckAll->setMaximumHeight(22);
    auto* poUncheckAll = new QPushButton(sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Uncheck All")), this);
    poUncheckAll->setObjectName(QStringLiteral("poButtonUncheckAll"));
    poUncheckAll->setMaximumHeight(22);
    poCheckRow->addWidget(poCheckAll);
    poCheckRow->addWidget(poUncheckAll);
    poLeft->addLayout(poCheckRow);
    m_poListWidgetChannels = new QListWidget(this);
    m_poListWidgetChannels->setObjectName(QStringLiteral("poListWidgetChannels"));
    poLeft->addWidget(m_poListWidgetChannels);
    poGrid->addLayout(poLeft, 0, 0);

    auto* poRight = new QVBoxLayout();
    poRight->addWidget(poBoldLabel(this, QStringLiteral("poLabelScaleDivision"),
                                   sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Scale Division (base unit used)"))));
    m_poSpinBoxScaleDivision = new QVX_PrefixSpinBox(this);
    m_poSpinBoxScaleDivision->setObjectName(QStringLiteral("poSpinBoxScaleDivision"));
    m_poSpinBoxScaleDivision->setMinimumSize(40, 18);
    m_poSpinBoxScaleDivision->setFixedHeight(18);
    // A division of zero or less would put every value of the band at
    // infinity: the entry keeps to a positive range.
    m_poSpinBoxScaleDivision->dMin = 0.000000001;
    m_poSpinBoxScaleDivision->dMax = 1000000000;
    poRight->addWidget(m_poSpinBoxScaleDivision);
    poRight->addWidget(poBoldLabel(this, QStringLiteral("poLabelOffsetZero"),
                                   sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Offset Zero Level"))));
    m_poSpinBoxOffsetZero = poDivisionBox(this, QStringLiteral("poSpinBoxOffsetZero"), 10000, 0);
    m_poSpinBoxOffsetZero->setToolTip(sScaleTr(QT_TRANSLATE_NOOP(
        "DlgSetSpreadScale", "The zero level of the signal will be shifted by the defined number of divisions.")));
    poRight->addWidget(m_poSpinBoxOffsetZero);
    poRight->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    poRight->addWidget(poBoldLabel(
        this, QStringLiteral("poLabelStepSize"),
        sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Set step size for offset settings by context menu"))));
    auto* poSteps = new QGridLayout();
    auto* poPlusLabel = new QLabel(sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Offset Zero Level (+)")), this);
    poPlusLabel->setObjectName(QStringLiteral("poLabelOffsetPlus"));
    auto* poMinusLabel = new QLabel(sScaleTr(QT_TRANSLATE_NOOP("DlgSetSpreadScale", "Offset Zero Level (-)")), this);
    poMinusLabel->setObjectName(QStringLiteral("poLabelOffsetMinus"));
    // The 0.5 steps stand until the first channel's record, if it is found below, replaces them.
    m_poSpinBoxOffsetPlus = poDivisionBox(this, QStringLiteral("poSpinBoxOffsetPlus"), 10, 0.5);
    m_poSpinBoxOffsetMinus = poDivisionBox(this, QStringLiteral("poSpinBoxOffsetMinus"), 10, 0.5);
    poSteps->addWidget(poPlusLabel, 0, 0);
    poSteps->addWidget(m_poSpinBoxOffsetPlus, 0, 1);
    poSteps->addWidget(poMinusLabel, 1, 0);
    poSteps->addWidget(m_poSpinBoxOffsetMinus, 1, 1);
    poRight->addLayout(poSteps);
    poRight->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    poGrid->addLayout(poRight, 0, 1);

    auto* poBottom = new QHBoxLayout();
    poBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poBottom->addWidget(poButtonBox);
    poGrid->addLayout(poBottom, 1, 0, 1, 2);

    connect(poCheckAll, &QPushButton::clicked, this, &QVX_DlgSetSpreadScale::slListWidgetCheckAll);
    connect(poUncheckAll, &QPushButton::clicked, this, &QVX_DlgSetSpreadScale::slListWidgetUncheckAll);
    connect(m_poListWidgetChannels, &QListWidget::itemClicked, this, &QVX_DlgSetSpreadScale::slItemClicked);
    // OK goes through slAccept, not straight to QDialog::accept, so that the values are written
    // before the dialog closes.
    connect(poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgSetSpreadScale::slAccept);
    connect(poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // These defaults remain when the caller's list is empty or its first channel has no shown
    // record.
    m_poSpinBoxScaleDivision->slSetValue(1);
    m_poSpinBoxOffsetZero->setValue(0);

    // When this is null no record can match it below, because records without a channel are
    // skipped first.
    QVX_Channel* poFirst = m_pvpoChannels && !m_pvpoChannels->empty() ? m_pvpoChannels->front() : nullptr;
    const QHash<int, QVX_SpreadChannelScale> oScales =
        m_poScales ? m_poScales->snapshot() : QHash<int, QVX_SpreadChannelScale>();
    for (auto it = oScales.constBegin(); it != oScales.constEnd(); ++it) {
        const QVX_SpreadChannelScale& s = it.value();
        // The channel pointer is used for the icon and the name below, so a record without one
        // must not get that far.
        if (!s.bShown || !s.poChannel)
            continue;
        // The entries can show only one channel's values, so the first of the caller's list
        // supplies them. Its unit is displayed at opening; slItemClicked compares the units of all
        // ticked channels.
        if (s.poChannel == poFirst) {
            m_poSpinBoxScaleDivision->setUnit(s.sUnit);
            m_poSpinBoxScaleDivision->slSetValue(s.dValuePerDiv);
            m_poSpinBoxOffsetZero->setValue(s.dZeroLineOffset);
            m_poSpinBoxOffsetPlus->setValue(s.dOffsetStepUp);
            m_poSpinBoxOffsetMinus->setValue(s.dOffsetStepDown);
        }
        auto* poItem = new QListWidgetItem(s.poChannel->oGetColorIcon(0), s.poChannel->sGetName());
        poItem->setFlags(poItem->flags() | Qt::ItemIsUserCheckable);
        // The key ties the item to its record. The row cannot serve for that, as the sort below
        // reorders the items.
        poItem->setData(Qt::UserRole, it.key());
        const bool bTicked = m_pvpoChannels && std::find(m_pvpoChannels->begin(), m_pvpoChannels->end(),
                                                         s.poChannel) != m_pvpoChannels->end();
        // Needed for unticked items too: a list item shows its check box only once a check state
        // has been set.
        poItem->setCheckState(bTicked ? Qt::Checked : Qt::Unchecked);
        m_poListWidgetChannels->addItem(poItem);
    }
    // QHash has no fixed order, so the items are sorted by name. The comparison is textual, which
    // puts "CH10" before "CH2". slAccept walks the same order, so the caller's list comes back
    // sorted this way.
    m_poListWidgetChannels->sortItems(Qt::AscendingOrder);
    sHelpDocument = QStringLiteral("setspreadscale.html");
}

// Changes only the ticks in the list; the table records are written by slAccept.
void QVX_DlgSetSpreadScale::vSetAllChecked(bool bChecked)
{
    for (int i = 0; i < m_poListWidgetChannels->count(); ++i)
        m_poListWidgetChannels->item(i)->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
}

void QVX_DlgSetSpreadScale::slListWidgetCheckAll() { vSetAllChecked(true); }

void QVX_DlgSetSpreadScale::slListWidgetUncheckAll() { vSetAllChecked(false); }

// The clicked item is not needed, since the unit is worked out from all ticks. A click that
// changes no tick gives the same result again.
void QVX_DlgSetSpreadScale::slItemClicked(QListWidgetItem*)
{
    // One unit for all ticked channels, or none when they differ: the value
    // is then taken as it stands in each channel's own unit.
    QString sCommon;
    // Tells "no ticked channel yet" from a first channel whose unit is empty. For the units "" and
    // "V", testing sCommon for emptiness instead would take "V" as common to both.
    bool bKnown = false;
    for (int i = 0; i < m_poListWidgetChannels->count(); ++i) {
        const QListWidgetItem* po = m_poListWidgetChannels->item(i);
        if (po->checkState() != Qt::Checked)
            continue;
        // Reads the table as it is now, not the constructor's snapshot. The pointer needs no
        // check, as items exist only when a table was given.
        const QString sUnit = m_poScales->value(po->data(Qt::UserRole).toInt()).sUnit;
        if (!bKnown) {
            sCommon = sUnit;
            bKnown = true;
        } else if (sUnit != sCommon) {
            // "V", "V", "A" ends here at the third channel with an empty unit. Once two units
            // differ, later channels cannot change the result.
            sCommon.clear();
            break;
        }
    }
    // With nothing ticked, the unit is empty as well.
    m_poSpinBoxScaleDivision->setUnit(sCommon);
}

void QVX_DlgSetSpreadScale::slAccept()
{
    // Cleared on OK only, so Cancel leaves the caller's list as it was. If nothing is ticked, the
    // dialog still accepts and the list comes back empty.
    if (m_pvpoChannels)
        m_pvpoChannels->clear();
    // The four values are read once before the loop, so all ticked channels get the same numbers.
    const double dDivision = m_poSpinBoxScaleDivision->dGetValue();
    const double dOffset = m_poSpinBoxOffsetZero->value();
    const double dStepUp = m_poSpinBoxOffsetPlus->value();
    const double dStepDown = m_poSpinBoxOffsetMinus->value();
    for (int i = 0; i < m_poListWidgetChannels->count(); ++i) {
        const QListWidgetItem* po = m_poListWidgetChannels->item(i);
        if (po->checkState() != Qt::Checked)
            continue;
        // Starts as null for each item and is set inside the callback. If the callback does not
        // run for this key, the item adds nothing to the caller's list.
        QVX_Channel* poChannel = nullptr;
        // Only these four fields: the band layout stays the panel's.
        m_poScales->bUpdateExisting(po->data(Qt::UserRole).toInt(), [&](QVX_SpreadChannelScale& s) {
            s.setValuePerDiv(dDivision);
            s.dZeroLineOffset = dOffset;
            s.dOffsetStepUp = dStepUp;
            s.dOffsetStepDown = dStepDown;
            poChannel = s.poChannel;
        });
        if (poChannel && m_pvpoChannels)
            m_pvpoChannels->push_back(poChannel);
    }
    // Comes last, so the table and the caller's list are complete when the dialog reports
    // acceptance.
    accept();
}
