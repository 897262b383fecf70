// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_dlgcombinesignalstobus.h"

#include "ui_qvx_dlgcombinesignalstobus.h"

#include "dialogs/channellist/channellistwidgetitem.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPalette>

namespace {

// These endings exist in the row texts only. slUpdateMSBLSBMarkers rebuilds the texts from the
// channel names before adding them, so they neither pile up nor get into a channel's name.
const char* const kLSB = " (LSB)";
const char* const kMSB = " (MSB)";

// The line a row may stand for: a card line, or a digital file channel.
bool bIsDigitalLine(QVX_Channel* poChannel)
{
    // The null test comes first, so an empty entry in the selection counts as no line instead of
    // being dereferenced.
    return poChannel && (poChannel->poToDevDIChannel() || poChannel->poGetFileDIChannel());
}

}  // namespace

// Fills the list either from the selection or from the existing bus. Which of the two applies is
// settled once in bNewBus and read again by slBusNameChanged and slButtonOk. The pointers passed
// in are kept and used again on OK, so what they point to has to outlive the dialog.
QVX_DlgCombineSignalsToBus::QVX_DlgCombineSignalsToBus(std::vector<QVX_DevDIChannel*>* pvpoDevDIChannelsIn,
                                                       std::vector<QVX_Channel*>* pvpoFileChannelsIn,
                                                       bool* pbAddBusToDisplaysIn, bool* pbRemoveSignalsIn,
                                                       QVX_DigitalBus** ppoBusIn, QWidget* poParent)
    : QVX_Dialog(poParent),
      bNewBus(!ppoBusIn || !*ppoBusIn),
      pbAddBusToDisplays(pbAddBusToDisplaysIn),
      pbRemoveSignals(pbRemoveSignalsIn),
      poSettings(QVX_Settings::poGetInstance()),
      ppoBus(ppoBusIn),
      pvpoDevDIChannels(pvpoDevDIChannelsIn),
      pvpoFileChannels(pvpoFileChannelsIn),
      m_poUi(new Ui::DlgCombineSignalsToBus)
{
    m_poUi->setupUi(this);
    // Qt applies this limit to typed, pasted and preset text alike, so the name read back on OK
    // cannot be longer.
    m_poUi->poLineEditBusName->setMaxLength(QVX_Channel::kMaxNameLength);
    connect(m_poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgCombineSignalsToBus::slButtonOk);
    connect(m_poUi->poButtonBusColor, &QToolButton::clicked, this, &QVX_DlgCombineSignalsToBus::slButtonBusColor);
    connect(m_poUi->poLineEditBusName, &QLineEdit::textChanged, this, &QVX_DlgCombineSignalsToBus::slBusNameChanged);
    // A dragged row is a row move of the model: the markers follow the ends.
    connect(m_poUi->poListWidgetChannels->model(), &QAbstractItemModel::rowsMoved, this,
            &QVX_DlgCombineSignalsToBus::slUpdateMSBLSBMarkers);
    // A switch that turns one button off and the other on runs the slot twice. It rebuilds the
    // texts from scratch each time, so the second run does no harm.
    connect(m_poUi->poRadioButtonBitOrderAsc, &QRadioButton::toggled, this,
            &QVX_DlgCombineSignalsToBus::slUpdateMSBLSBMarkers);
    connect(m_poUi->poRadioButtonBitOrderFall, &QRadioButton::toggled, this,
            &QVX_DlgCombineSignalsToBus::slUpdateMSBLSBMarkers);

    QListWidget* poList = m_poUi->poListWidgetChannels;
    if (bNewBus) {
        if (pvpoDevDIChannels && !pvpoDevDIChannels->empty()) {
            // This cuts the caller's own vector, so the caller sees the shortened selection as
            // well.
            vLimitLines(pvpoDevDIChannels);
            for (QVX_DevDIChannel* poLine : *pvpoDevDIChannels)
                if (poLine)
                    poList->addItem(new ChannelListWidgetItem(poLine));
            // Card lines stay in their card's place in the tree.
            m_poUi->poCheckBoxSubordinate->setEnabled(false);
        } else if (pvpoFileChannels) {
            // Only digital lines can be bits; other channels of the
            // selection are passed over.
            std::vector<QVX_Channel*> vpoLines;
            for (QVX_Channel* poChannel : *pvpoFileChannels)
                if (bIsDigitalLine(poChannel))
                    vpoLines.push_back(poChannel);
            // Here only the local list is cut and the caller's vector stays whole. Filtering comes
            // first: 70 selected channels with 60 digital ones among them give 60 rows and no
            // warning.
            vLimitLines(&vpoLines);
            for (QVX_Channel* poLine : vpoLines)
                poList->addItem(new ChannelListWidgetItem(poLine));
        }
        QString sName = QStringLiteral("Bus");
        // Without settings the plain name is offered, and slBusNameChanged then accepts it without
        // a lookup.
        if (poSettings)
            poSettings->bMakeChannelNameUnique(sName, true);
        m_poUi->poLineEditBusName->setText(sName);
        vSetColorButton(Qt::yellow);
    } else {
        QVX_DigitalBus* poBus = *ppoBus;
        sOrigName = poBus->sGetName();
        m_poUi->poLineEditBusName->setText(sOrigName);
        vSetColorButton(poBus->oGetColor());
        const bool bCardLines = poBus->poGetDevDIChannel(0) != nullptr;
        for (uint32_t i = 0; i < poBus->dwGetNumLines(); ++i) {
            QVX_Channel* poLine = bCardLines ? static_cast<QVX_Channel*>(poBus->poGetDevDIChannel(i))
                                             : static_cast<QVX_Channel*>(poBus->poGetFileDIChannel(i));
            if (poLine)
                poList->addItem(new ChannelListWidgetItem(poLine));
        }
        if (poBus->m_bAscending)
            m_poUi->poRadioButtonBitOrderAsc->setChecked(true);
        else
            m_poUi->poRadioButtonBitOrderFall->setChecked(true);
        // The array is indexed with m_iDisplayFormat, so its order has to match the FORMAT_ values
        // that slButtonOk stores; a value of 1, for example, checks the hex button.
        QRadioButton* apoFormats[] = {m_poUi->poRadioButtonBinFormat, m_poUi->poRadioButtonHexFormat,
                                      m_poUi->poRadioButtonOctFormat, m_poUi->poRadioButtonSignedFormat,
                                      m_poUi->poRadioButtonUnsignedFormat};
        // A value outside 0 to 4 leaves the form's preset button as it is.
        if (poBus->m_iDisplayFormat >= 0 && poBus->m_iDisplayFormat < 5)
            apoFormats[poBus->m_iDisplayFormat]->setChecked(true);
        m_poUi->poGroupCheckBoxes->setEnabled(false);
    }
    // For an existing bus the name is set before the rows are added, so the run started by setText
    // saw an empty list and disabled OK. This call judges the filled list.
    slBusNameChanged();
    // Adding rows does not emit rowsMoved, so the first markers need a call of their own.
    slUpdateMSBLSBMarkers();
    sHelpDocument = QStringLiteral("combinesignalstobus.html");
}

// Defined here because the unique_ptr can delete the form only where its full type is known, which
// the ui header provides.
QVX_DlgCombineSignalsToBus::~QVX_DlgCombineSignalsToBus() = default;

// Counts entries, null ones included: 64 pass silently, while 70 bring up the warning and lose the
// last 6.
template <typename T>
void QVX_DlgCombineSignalsToBus::vLimitLines(std::vector<T*>* pvpoLines)
{
    if (pvpoLines->size() <= kMaxLines)
        return;
    QMessageBox::warning(this, tr("Too many channels for bus"),
                         tr("You can only combine up to 64 channels into a bus.\nYour selection will be adjusted."),
                         QMessageBox::Ok);
    pvpoLines->resize(kMaxLines);
}

// The button's palette is the only place where the chosen colour is kept; oColorOfButton reads it
// back from there for the colour dialog and on OK.
void QVX_DlgCombineSignalsToBus::vSetColorButton(const QColor& oColor)
{
    // Every colour group: read back while the dialog is inactive, the
    // active group alone would give the default text colour instead.
    QPalette oPalette = QApplication::palette();
    oPalette.setColor(QPalette::ButtonText, oColor);
    m_poUi->poButtonBusColor->setPalette(oPalette);
}

QColor QVX_DlgCombineSignalsToBus::oColorOfButton() const
{
    return m_poUi->poButtonBusColor->palette().color(QPalette::Active, QPalette::ButtonText);
}

// The unchecked cast relies on the constructor adding nothing but ChannelListWidgetItem rows.
// QListWidget returns null for a row outside the list, and that becomes a null channel.
QVX_Channel* QVX_DlgCombineSignalsToBus::poRowChannel(int lRow) const
{
    auto* poItem = static_cast<ChannelListWidgetItem*>(m_poUi->poListWidgetChannels->item(lRow));
    return poItem ? poItem->poChannel : nullptr;
}

void QVX_DlgCombineSignalsToBus::slUpdateMSBLSBMarkers()
{
    QListWidget* poList = m_poUi->poListWidgetChannels;
    const int lRows = poList->count();
    // An empty list has no end rows, and item() would return null for them below.
    if (lRows == 0)
        return;
    // A dragged row brings its old ending along, so all texts are reset before the ends are
    // marked.
    for (int i = 0; i < lRows; ++i)
        poList->item(i)->setText(poRowChannel(i)->sGetName());
    const bool bAscending = m_poUi->poRadioButtonBitOrderAsc->isChecked();
    // With four rows, ascending order puts the LSB at row 0 and the MSB at row 3; falling order
    // swaps them.
    QListWidgetItem* poLSB = poList->item(bAscending ? 0 : lRows - 1);
    QListWidgetItem* poMSB = poList->item(bAscending ? lRows - 1 : 0);
    // The LSB text first: a single row then ends in " (MSB)".
    poLSB->setText(poRowChannel(poList->row(poLSB))->sGetName() + QLatin1String(kLSB));
    poMSB->setText(poRowChannel(poList->row(poMSB))->sGetName() + QLatin1String(kMSB));
}

void QVX_DlgCombineSignalsToBus::slBusNameChanged()
{
    const QString sName = m_poUi->poLineEditBusName->text();
    QString sProbe = sName;
    // An existing bus may keep its own name without a lookup, since the settings may already hold
    // that name for this very bus.
    const bool bFree = (!bNewBus && sName == sOrigName) || !poSettings ||
                       poSettings->bMakeChannelNameUnique(sProbe, false);
    // A bus without lines cannot be made either.
    m_poUi->poButtonOk->setEnabled(bFree && !sName.isEmpty() && m_poUi->poListWidgetChannels->count() > 0);
}

void QVX_DlgCombineSignalsToBus::slButtonBusColor()
{
    const QColor oColor = QColorDialog::getColor(oColorOfButton(), nullptr, QString());
    // Cancelling the colour dialog returns an invalid colour, and the button keeps the one it has.
    if (!oColor.isValid())
        return;
    vSetColorButton(oColor);
    m_poUi->poButtonOk->setFocus(Qt::OtherFocusReason);
}

// Writes the form into the bus, either a fresh one handed out through ppoBus or the existing one,
// and notes in bBusOrderChanged whether the line sequence or bit order of an existing bus differs
// from before.
void QVX_DlgCombineSignalsToBus::slButtonOk()
{
    QVX_DigitalBus* poBus = nullptr;
    std::vector<QVX_Channel*> vpoBefore;
    if (bNewBus) {
        poBus = new QVX_DigitalBus(0);
        // The box is disabled for card lines but could still be checked, so its enabled state
        // counts too.
        poBus->m_bSubordinate = m_poUi->poCheckBoxSubordinate->isEnabled() &&
                                m_poUi->poCheckBoxSubordinate->isChecked();
        if (ppoBus)
            *ppoBus = poBus;
        // The caller's flags are written only here, so after Cancel they still hold the values
        // they came with.
        if (pbAddBusToDisplays)
            *pbAddBusToDisplays = m_poUi->poCheckBoxAddBus->isChecked();
        if (pbRemoveSignals)
            *pbRemoveSignals = m_poUi->poCheckBoxRemoveSignals->isChecked();
    } else {
        poBus = *ppoBus;
        // The old sequence has to be recorded before the line lists are cleared below, or there
        // would be nothing left to compare with.
        const bool bCardLines = poBus->poGetDevDIChannel(0) != nullptr;
        for (uint32_t i = 0; i < poBus->dwGetNumLines(); ++i)
            vpoBefore.push_back(bCardLines ? static_cast<QVX_Channel*>(poBus->poGetDevDIChannel(i))
                                           : static_cast<QVX_Channel*>(poBus->poGetFileDIChannel(i)));
    }
    // Both lists are emptied and refilled from the rows, so the order on screen becomes the order
    // in the bus.
    poBus->m_voDevDIChannels.clear();
    poBus->m_voFileDIChannels.clear();
    const int lRows = m_poUi->poListWidgetChannels->count();
    for (int i = 0; i < lRows; ++i) {
        QVX_Channel* poChannel = poRowChannel(i);
        if (QVX_DevDIChannel* poCardLine = poChannel->poToDevDIChannel())
            poBus->m_voDevDIChannels.append(poCardLine);
        else if (QVX_FileDIChannel* poFileLine = poChannel->poGetFileDIChannel())
            poBus->m_voFileDIChannels.append(poFileLine);
        // With A, B, C before and rows A, C, B now, row 1 finds C where B stood and sets the flag.
        // The size test comes first so that the index stays within vpoBefore.
        if (!bNewBus && (size_t(i) >= vpoBefore.size() || vpoBefore[size_t(i)] != poChannel))
            bBusOrderChanged = true;
    }
    // Catches a shorter list whose rows all match: eight lines before and the first seven now pass
    // the loop but differ in count.
    if (!bNewBus && size_t(lRows) != vpoBefore.size())
        bBusOrderChanged = true;
    // Derived from the refilled list, so it has to follow the loop.
    poBus->m_bThirdFlag = !poBus->m_voDevDIChannels.isEmpty();
    poBus->vSetName(m_poUi->poLineEditBusName->text());
    poBus->vSetColor(oColorOfButton());
    const bool bAscending = m_poUi->poRadioButtonBitOrderAsc->isChecked();
    // Compared before the new value is stored. A changed bit order counts even when no row was
    // moved.
    if (!bNewBus && bAscending != poBus->m_bAscending)
        bBusOrderChanged = true;
    poBus->m_bAscending = bAscending;
    // If none of the format buttons is checked, the bus keeps the format it had.
    if (m_poUi->poRadioButtonHexFormat->isChecked())
        poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_HEX;
    else if (m_poUi->poRadioButtonBinFormat->isChecked())
        poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_BINARY;
    else if (m_poUi->poRadioButtonOctFormat->isChecked())
        poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_OCTAL;
    else if (m_poUi->poRadioButtonSignedFormat->isChecked())
        poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_SIGNED;
    else if (m_poUi->poRadioButtonUnsignedFormat->isChecked())
        poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_UNSIGNED;
    // Comes last, so whoever waits for the dialog finds the bus completely filled in.
    accept();
}
