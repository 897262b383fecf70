// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calculation/qvx_calcjob.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Lets the user assign a channel to each numbered calculation input through a drop-down in the
// table's second column. The delegate builds the drop-down and reads invert mode and type mask
// through pointers into the widget's own members, so a change there reaches the next editor
// without another call. When an editor closes, the widget takes the choice from the combo box,
// stores it in its source list and flags, and rebuilds the table from them. Call vSetSources
// before vSetInvertMode, because the flags are padded to the length of the source list.
constexpr int kRowHeight = 22;

QChar cNot()
{
    return QChar(0x00AC);
}

// Whether poTarget is poJob or among its pre-jobs, at any depth; each job
// is visited once, so a cycle in the lists ends the search.
bool bDependsOn(const QVX_Job* poJob, const QVX_Job* poTarget, QSet<const QVX_Job*>& roSeen)
{
    // A job already in the set was either searched without a hit or is still being searched
    // further up the recursion, so answering false here hides no path.
    if (!poJob || roSeen.contains(poJob))
        return false;
    // The target counts as depending on itself, which covers a channel made directly by it. If job
    // A has pre-job B and B is the target, A does not match, but its pre-job does, so A's results
    // are ruled out for B.
    if (poJob == poTarget)
        return true;
    roSeen.insert(poJob);
    for (const QVX_Job* poPre : poJob->voGetPreJobs())
        if (bDependsOn(poPre, poTarget, roSeen))
            return true;
    return false;
}
}  // namespace

DelegateSignalSourceTable::DelegateSignalSourceTable(const bool* pbInvertMode, const uint32_t* pdwTypeMask,
                                                     QObject* poParent)
    : QVX_CellEditorDelegate(poParent), m_pbInvertMode(pbInvertMode), m_pdwTypeMask(pdwTypeMask),
      m_poSettings(QVX_Settings::poGetExistingInstance())
{
}

bool DelegateSignalSourceTable::bIsOwnResult(const QVX_Channel* poChannel) const
{
    if (!m_poJob)
        return false;
    QVX_FileChannel* poFile = const_cast<QVX_Channel*>(poChannel)->poGetFileChannel();
    // A channel without a file channel, or whose file channel has no producing job, cannot depend
    // on the job and stays on offer.
    const QVX_CalcJob* poProducer = poFile ? poFile->poGetProducingJob() : nullptr;
    QSet<const QVX_Job*> oSeen;
    return poProducer && bDependsOn(poProducer, m_poJob, oSeen);
}

QWidget* DelegateSignalSourceTable::createEditor(QWidget* poParent, const QStyleOptionViewItem&,
                                                 const QModelIndex& roIndex) const
{
    // Column 0 holds the fixed labels; a null editor makes the view open nothing there.
    if (roIndex.column() != 1)
        return nullptr;
    auto* poCombo = new QComboBox(poParent);
    poCombo->setObjectName(QStringLiteral("poComboBoxSignalSource"));
    // The pointer taken at construction may be null, so the lookup is repeated here. If there are
    // still no settings, the drop-down stays empty.
    QVX_Settings* poSettings = m_poSettings ? m_poSettings : QVX_Settings::poGetExistingInstance();
    if (poSettings) {
        std::vector<QVX_Channel*> vpoCandidates = poSettings->oGetAnalogChannels(true);
        const std::vector<QVX_Channel*> vpoDigital = poSettings->oGetDigitalChannels(true);
        vpoCandidates.insert(vpoCandidates.end(), vpoDigital.begin(), vpoDigital.end());
        const bool bInvert = m_pbInvertMode && *m_pbInvertMode;
        const uint32_t dwMask = m_pdwTypeMask ? *m_pdwTypeMask : 0;
        for (QVX_Channel* poChannel : vpoCandidates) {
            if (!poChannel)
                continue;
            const QVX_FileChannel* poFile = poChannel->poGetFileChannel();
            const uint32_t dwType = poFile ? poFile->dwGetType() : poChannel->dwGetType();
            // One shared bit is enough: type 4 with mask 6 gives 4 and is offered, type 1 with
            // mask 6 gives 0 and is skipped. A mask of 0 offers nothing.
            if (!(dwType & dwMask) || bIsOwnResult(poChannel))
                continue;
            const QIcon oIcon = poChannel->oGetColorIcon(0);
            // Each entry carries the table row as its data, because the slot that takes the choice
            // receives only the editor widget and no model index.
            poCombo->addItem(oIcon, poChannel->sGetName(), roIndex.row());
            // The inverted entry has the same icon and row; only the leading sign in its text
            // tells the two apart.
            if (bInvert)
                poCombo->addItem(oIcon, cNot() + poChannel->sGetName(), roIndex.row());
        }
    }
    // A choice ends the edit at once.
    connect(poCombo, QOverload<int>::of(&QComboBox::activated), this, &DelegateSignalSourceTable::emitCloseEditor);
    return poCombo;
}

void DelegateSignalSourceTable::setEditorData(QWidget* poEditor, const QModelIndex& roIndex) const
{
    auto* poCombo = qobject_cast<QComboBox*>(poEditor);
    if (!poCombo)
        return;
    // The cell text includes the inversion sign, so an inverted input opens on its inverted entry.
    // The placeholder text, or a channel no longer offered, is not found and selects the first
    // entry; an empty box keeps index -1, which slUpdateSignalSourceTable rejects.
    const int iFound = poCombo->findText(roIndex.data(Qt::DisplayRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    poCombo->setCurrentIndex(iFound < 0 ? 0 : iFound);
}

void DelegateSignalSourceTable::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

QVX_DlgCalcSignalSource::QVX_DlgCalcSignalSource(QWidget* poParent)
    : QWidget(poParent), m_poSettings(QVX_Settings::poGetExistingInstance())
{
    setObjectName(QStringLiteral("DlgCalcSignalSource"));
    setWindowTitle(QStringLiteral("Form"));
    resize(345, 279);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(2, 2, 2, 2);
    m_poTable = new QTableWidget(this);
    m_poTable->setObjectName(QStringLiteral("poTableSourceSignals"));
    m_poTable->setColumnCount(2);
    m_poTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_poTable->verticalHeader()->hide();
    m_poTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_poTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_poTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // 90 pixels, or what the header's own text needs in a larger font.
    m_poTable->horizontalHeader()->resizeSection(
        0, qMax(90, m_poTable->horizontalHeader()->fontMetrics().horizontalAdvance(tr("Source Signals")) + 12));
    m_poTable->horizontalHeader()->setStretchLastSection(true);
    poLayout->addWidget(m_poTable);
    // The delegate keeps these two addresses, so it must not outlive this widget; being its child
    // ensures that. The table does not take ownership of the delegate.
    m_poDelegate = new DelegateSignalSourceTable(&m_bInvertMode, &m_dwTypeMask, this);
    m_poTable->setItemDelegate(m_poDelegate);
    // Connected after setItemDelegate, so the view's own closeEditor handler runs first and has
    // let go of the editor before the table is rebuilt. The view deletes the editor later, so the
    // combo box can still be read here.
    connect(m_poDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* poEditor) { slUpdateSignalSourceTable(poEditor); });
    vUpdateTable();
}

QVX_DlgCalcSignalSource::~QVX_DlgCalcSignalSource() = default;

void QVX_DlgCalcSignalSource::vSetSources(const std::vector<QVX_Channel*>& vpoSources, int32_t lCount,
                                          uint32_t dwTypeMask)
{
    m_vpoSources = vpoSources;
    m_lCount = qMax(0, lCount);
    m_dwTypeMask = dwTypeMask;
    // A count of 3 with one source adds two nulls. A list longer than the count is not cut: the
    // extra sources get no row but still count in bAllSourcesSet.
    while (int32_t(m_vpoSources.size()) < m_lCount)
        m_vpoSources.push_back(nullptr);
    vUpdateTable();
}

void QVX_DlgCalcSignalSource::vSetInvertMode(bool bInvertMode, const QByteArray& baInvert)
{
    m_bInvertMode = bInvertMode;
    m_baInvert = baInvert;
    while (size_t(m_baInvert.size()) < m_vpoSources.size())
        m_baInvert.append(char(0));
    vUpdateTable();
}

void QVX_DlgCalcSignalSource::vSetJob(QVX_CalcJob* poJob)
{
    m_poDelegate->vSetJob(poJob);
}

// True for an empty list as well.
bool QVX_DlgCalcSignalSource::bAllSourcesSet() const
{
    for (const QVX_Channel* poSource : m_vpoSources)
        if (!poSource)
            return false;
    return true;
}

void QVX_DlgCalcSignalSource::vUpdateTable()
{
    // This drops the header texts along with the items, which is why the labels are set again
    // below.
    m_poTable->clear();
    m_poTable->setRowCount(0);
    m_poTable->setHorizontalHeaderLabels({tr("Source Signals"), tr("Channels")});
    for (int32_t lRow = 0; lRow < m_lCount; ++lRow) {
        m_poTable->insertRow(lRow);
        auto* poLabel = new QTableWidgetItem(QStringLiteral("Signal ") + QString::number(lRow));
        poLabel->setFlags(poLabel->flags() & ~Qt::ItemIsEditable);
        m_poTable->setItem(lRow, 0, poLabel);
    }
    for (size_t j = 0; j < m_vpoSources.size() && int32_t(j) < m_lCount; ++j) {
        QVX_Channel* poSource = m_vpoSources[j];
        QTableWidgetItem* poItem = nullptr;
        if (poSource) {
            // A missing flag byte reads as not inverted, and outside invert mode the stored flags
            // are kept but not shown.
            const bool bInverted = m_bInvertMode && int(j) < m_baInvert.size() && m_baInvert.at(int(j)) != 0;
            poItem = new QTableWidgetItem(poSource->oGetColorIcon(0),
                                          (bInverted ? QString(cNot()) : QString()) + poSource->sGetName());
        } else {
            poItem = new QTableWidgetItem(tr("Double click to select channel"));
        }
        m_poTable->setItem(int(j), 1, poItem);
    }
    for (int32_t lRow = 0; lRow < m_lCount; ++lRow)
        m_poTable->setRowHeight(lRow, kRowHeight);
}

void QVX_DlgCalcSignalSource::slUpdateSignalSourceTable(QWidget* poEditor)
{
    auto* poCombo = qobject_cast<QComboBox*>(poEditor);
    if (!poCombo || poCombo->currentIndex() < 0)
        return;
    const int iRow = poCombo->currentData().toInt();
    QString sText = poCombo->currentText();
    if (iRow < 0)
        return;
    if (m_bInvertMode) {
        // Makes the index valid before it is written: with one flag and row 2, two zeros are
        // appended.
        while (m_baInvert.size() <= iRow)
            m_baInvert.append(char(0));
        // The sign is not part of the channel's name and must go before the lookup: "¬C1" sets the
        // flag and searches for "C1".
        if (sText.startsWith(cNot())) {
            sText.remove(0, 1);
            m_baInvert[iRow] = 1;
        } else {
            m_baInvert[iRow] = 0;
        }
    }
    QVX_Settings* poSettings = m_poSettings ? m_poSettings : QVX_Settings::poGetExistingInstance();
    QVX_Channel* poChannel = poSettings ? poSettings->poGetChannelByName(sText) : nullptr;
    QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
    // The file channel is stored, not the channel that was found. Without one the source stays as
    // it was and no signal is sent. Receivers of the signal already see the new source through
    // vpoGetSources, while the table still shows the old one.
    if (poFile && size_t(iRow) < m_vpoSources.size()) {
        m_vpoSources[size_t(iRow)] = poFile;
        Q_EMIT sigSettingsChanged();
    }
    vUpdateTable();
}
