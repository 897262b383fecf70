// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choosers/qvx_dlgselectchannel.h"

#include "ui_qvx_dlgselectchannel.h"

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

#include <QListWidgetItem>

#include <algorithm>

// Fills a list with channels and, on OK, changes the caller's vector in place. vFillList either
// shows that vector or walks the channels of QVX_Settings, where bIsExcluded and dwAcceptingKind
// decide which ones get a row. Each row carries its channel pointer as item data, and slButtonOk
// reads it back to erase the entry or to append the matching channel object. The dialog keeps the
// vector pointers without copying their contents, so both vectors must outlive it.
QVX_DlgSelectChannel::QVX_DlgSelectChannel(std::vector<QVX_Channel*>* pvpoChannels, uint32_t dwChannelTypes,
                                           bool bAllChannels, const QString& sTitle, bool bSingleSelection,
                                           std::vector<QVX_Channel*>* pvpoExcluded, QVX_Channel* poCurrent,
                                           QWidget* poParent)
    : QVX_Dialog(poParent),
      m_poUi(new Ui::DlgSelectChannel),
      m_bAllChannels(bAllChannels),
      m_dwChannelTypes(dwChannelTypes),
      m_poSettings(QVX_Settings::poGetInstance()),
      m_pvpoChannels(pvpoChannels),
      m_pvpoExcludedChannels(pvpoExcluded),
      m_poCurrentChannel(poCurrent)
{
    qRegisterMetaType<QVX_Channel*>("QVX_Channel*");
    m_poUi->setupUi(this);
    setWindowTitle(sTitle);
    m_poUi->poChannelList->setSelectionMode(bSingleSelection ? QAbstractItemView::SingleSelection
                                                             : QAbstractItemView::ExtendedSelection);
    connect(m_poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgSelectChannel::slButtonOk);
    connect(m_poUi->poChannelList, &QListWidget::itemDoubleClicked, this, &QVX_DlgSelectChannel::slButtonOk);
    connect(m_poUi->poButtonCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_poUi->poChannelList, &QListWidget::itemSelectionChanged, this, &QVX_DlgSelectChannel::slItemSelected);
    vFillList();
    m_poUi->poButtonOk->setEnabled(false);
}

// Defined here, where the generated header makes Ui::DlgSelectChannel complete; the unique_ptr
// needs the full type to delete it.
QVX_DlgSelectChannel::~QVX_DlgSelectChannel() = default;

bool QVX_DlgSelectChannel::bIsChannelChosen(const QVX_Channel* poChannel) const
{
    if (!m_pvpoChannels)
        return false;
    // Compares channel numbers and not pointers, so another object with the same number counts as
    // chosen too. Null entries are skipped.
    return std::any_of(m_pvpoChannels->begin(), m_pvpoChannels->end(), [poChannel](const QVX_Channel* po) {
        return po && po->lGetChID() == poChannel->lGetChID();
    });
}

bool QVX_DlgSelectChannel::bIsExcluded(const QVX_Channel* poChannel) const
{
    if (!m_pvpoExcludedChannels)
        return false;
    return std::any_of(m_pvpoExcludedChannels->begin(), m_pvpoExcludedChannels->end(),
                       [poChannel](const QVX_Channel* po) { return po && po->lGetChID() == poChannel->lGetChID(); });
}

uint32_t QVX_DlgSelectChannel::dwAcceptingKind(QVX_Channel* poChannel) const
{
    // A chosen channel reports no kind, which is how vFillList comes to leave it out.
    if (bIsChannelChosen(poChannel))
        return 0;
    const uint32_t t = m_dwChannelTypes;
    if (t & kDevAI) {
        QVX_DevAIChannel* poAI = poChannel->poToDevAIChannel();
        // With 0x001 a linked copy fails here, with 0x101 it passes. A failed copy is not rejected
        // outright but goes on to the tests below.
        if (poAI && (!poAI->bIsLinkedCopy() || (t & kLinkedTwins)))
            return kDevAI;
    }
    if ((t & kDevDI) && poChannel->poToDevDIChannel())
        return kDevDI;
    QVX_FileAIChannel* poFileAI = poChannel->poGetFileAIChannel();
    // -1 marks a channel without valid analog file data. The three tests below share this one
    // lookup.
    const int lAxis = poFileAI && poFileAI->bIsDataValid() ? poFileAI->lGetXAxisType() : -1;
    if ((t & kFileTime) && lAxis == QVX_FileChannel::kXAxisTime)
        return kFileTime;
    if ((t & kFileFFT) && lAxis == QVX_FileChannel::kXAxisFrequency)
        return kFileFFT;
    if ((t & kFileHistogram) && lAxis == QVX_FileChannel::kXAxisValue)
        return kFileHistogram;
    QVX_FileDIChannel* poFileDI = poChannel->poGetFileDIChannel();
    if ((t & kFileDigital) && poFileDI && poFileDI->bIsDataValid())
        return kFileDigital;
    return 0;
}

void QVX_DlgSelectChannel::vAddRow(QVX_Channel* poChannel, bool bCurrent)
{
    QString sText = poChannel->sGetName();
    if (bCurrent)
        sText += QLatin1Char(' ') + tr("(Current)");
    auto* poItem = new QListWidgetItem(poChannel->oGetColorIcon(0), sText, m_poUi->poChannelList);
    // The row only refers to the channel, which must stay alive while the dialog is open.
    poItem->setData(Qt::UserRole, QVariant::fromValue<QVX_Channel*>(poChannel));
}

void QVX_DlgSelectChannel::vFillList()
{
    // List mode: the kind bits, the excluded channels and the current mark play no part here.
    if (!m_bAllChannels) {
        if (m_pvpoChannels)
            for (QVX_Channel* poChannel : *m_pvpoChannels)
                if (poChannel)
                    vAddRow(poChannel, false);
        return;
    }
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        if (!poChannel || bIsExcluded(poChannel))
            continue;
        const uint32_t dwKind = dwAcceptingKind(poChannel);
        if (dwKind == 0)
            continue;
        bool bCurrent = m_poCurrentChannel && m_poCurrentChannel == poChannel;
        // The caller's current channel may be the file channel belonging to this entry instead of
        // the entry itself. That match counts for time and digital file rows; other kinds need the
        // same pointer.
        if ((dwKind == kFileTime || dwKind == kFileDigital) && m_poCurrentChannel
            && m_poCurrentChannel == poChannel->poGetFileChannel())
            bCurrent = true;
        vAddRow(poChannel, bCurrent);
    }
}

// Any change of selection enables OK, and nothing disables it again. Pressed with no row selected,
// it leaves the vector as it is and closes.
void QVX_DlgSelectChannel::slItemSelected() { m_poUi->poButtonOk->setEnabled(true); }

void QVX_DlgSelectChannel::slButtonOk()
{
    // Without a vector there is nowhere to put the result, and OK just closes.
    if (m_pvpoChannels) {
        const uint32_t t = m_dwChannelTypes;
        for (QListWidgetItem* poItem : m_poUi->poChannelList->selectedItems()) {
            // Only rows this dialog made carry a channel.
            auto* poChannel = poItem->data(Qt::UserRole).value<QVX_Channel*>();
            if (!poChannel)
                continue;
            if (!m_bAllChannels) {
                // Erases one occurrence per selected row, so a channel that stands in the vector
                // twice keeps its other entry.
                auto it = std::find(m_pvpoChannels->begin(), m_pvpoChannels->end(), poChannel);
                if (it != m_pvpoChannels->end())
                    m_pvpoChannels->erase(it);
                continue;
            }
            // The caller gets the object for the requested kind, which need not be the row's own
            // pointer. File kinds are tried before device kinds, unlike in dwAcceptingKind: with
            // 0x011, a channel that yields both is added as its analog file channel.
            QVX_Channel* poResult = nullptr;
            if (t & (kFileTime | kFileFFT | kFileHistogram))
                poResult = poChannel->poGetFileAIChannel();
            if (!poResult && (t & kFileDigital))
                poResult = poChannel->poGetFileDIChannel();
            if (!poResult && (t & kDevAI))
                poResult = poChannel->poToDevAIChannel();
            if (!poResult && (t & kDevDI))
                poResult = poChannel->poToDevDIChannel();
            // A channel that yields no object for the requested kinds is dropped, so no null is
            // added here.
            if (poResult)
                m_pvpoChannels->push_back(poResult);
        }
    }
    close();
}
