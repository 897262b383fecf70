// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgchannelinfo.h"

#include "ui_qvx_dlgchannelinfo.h"

#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_unitvalue.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace {

// Builds a table of file channel properties, one column per channel, and widens the dialog to fit
// it. The constructor fixes the row labels first, then vAddColumn walks the rows in that same
// order and vSetInfoCell creates each row when it is first needed. The content widths measured at
// the end of construction are used in showEvent, once the real widget sizes are known. A new
// property therefore needs a label and a cell at the same position.
constexpr uint32_t kUnitMicrovolt = 9;

// "n (text)": the number and its value-with-unit text.
QString sWithUnit(double dValue, uint32_t dwUnit, const QString& sNumber)
{
    return sNumber + QStringLiteral(" (") + QVX_UnitValue(dwUnit, 3, dValue).sGetDisplayText() + QLatin1Char(')');
}

QString sSamples(int64_t qwValue)
{
    return sWithUnit(double(qwValue), QVX_UnitValue::UNIT_SAMPLES, QString::number(qwValue));
}

} // namespace

QVX_DlgChannelInfo::QVX_DlgChannelInfo(const std::vector<QVX_FileChannel*>& rvpoChannels, QWidget* poParent)
    : QDialog(poParent), m_poUi(new Ui::QVX_DlgChannelInfoClass)
{
    m_poUi->setupUi(this);
    m_poUi->poInfoTableWidget->verticalHeader()->setDefaultSectionSize(20);
    bool bAnySegmented = false;
    // This needs a pass of its own before any column is built, because one group-trigger channel
    // shifts the rows of all columns: row 4 is then "Segment Size" and "Pretrigger" moves to row
    // 5.
    for (QVX_FileChannel* poChannel : rvpoChannels)
        bAnySegmented = bAnySegmented || (poChannel && poChannel->bIsModeGroupTrig());
    m_oRowLabels << tr("File") << tr("Card") << tr("Maximum block size in file") << tr("Length");
    if (bAnySegmented)
        m_oRowLabels << tr("Segment Size");
    m_oRowLabels << tr("Pretrigger") << tr("Posttrigger") << tr("Trigger Delay") << tr("Resolution") << tr("Range")
                 << tr("Offset") << tr("Samplerate") << tr("MaxADCValue");
    int lColumn = 0;
    for (QVX_FileChannel* poChannel : rvpoChannels) {
        // The column number advances only for a real channel, so null entries leave no empty
        // column.
        if (poChannel)
            vAddColumn(poChannel, lColumn++, bAnySegmented);
    }
    // Every column as wide as its longest text; the last one takes the rest.
    m_poUi->poInfoTableWidget->resizeColumnsToContents();
    // Measured before the last section is stretched; afterwards its width would follow the table's
    // width instead of its text.
    for (int c = 0; c < m_poUi->poInfoTableWidget->columnCount(); ++c)
        m_vlContentWidths.push_back(m_poUi->poInfoTableWidget->columnWidth(c));
    m_poUi->poInfoTableWidget->horizontalHeader()->setStretchLastSection(true);
    // Closing through the button box ends the dialog as accepted, since there is nothing to
    // discard.
    connect(m_poUi->poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::accept);
}

QVX_DlgChannelInfo::~QVX_DlgChannelInfo() = default;

void QVX_DlgChannelInfo::vFitToColumns()
{
    // A card's row opens the dialog with all its channels: at the form's
    // width only the first column would show, as if the card were its first
    // channel. The dialog takes the width of all columns, within the screen.
    QTableWidget* poTable = m_poUi->poInfoTableWidget;
    int lNeeded = poTable->verticalHeader()->width() + 2 * poTable->frameWidth() + 2;
    // Visibility is only meaningful once the dialog is shown, which is why this runs from
    // showEvent and not from the constructor.
    if (poTable->verticalScrollBar()->isVisible())
        lNeeded += poTable->verticalScrollBar()->width();
    for (int lContent : m_vlContentWidths)
        lNeeded += lContent;
    const int lMissing = lNeeded - poTable->width();
    if (lMissing <= 0)
        return;
    const QScreen* poScreen = screen();
    const int lRoom = poScreen ? poScreen->availableGeometry().width() * 9 / 10 : width() + lMissing;
    // Grows by the missing width up to nine tenths of the screen and never shrinks. With a dialog
    // 640 wide, 300 missing and a screen of 1000, the limit is 900, so the result is 900 and not
    // 940. If the dialog is already wider than the limit, it keeps its width.
    resize(std::min(width() + lMissing, std::max(width(), lRoom)), height());
}

void QVX_DlgChannelInfo::showEvent(QShowEvent* poEvent)
{
    QDialog::showEvent(poEvent);
    vFitToColumns();
}

void QVX_DlgChannelInfo::vAddColumn(QVX_FileChannel* poChannel, int lColumn, bool bAnySegmented)
{
    QTableWidget* poTable = m_poUi->poInfoTableWidget;
    // The column has to exist before its header and cells can be set.
    poTable->setColumnCount(lColumn + 1);
    poTable->setHorizontalHeaderItem(lColumn,
                                     new QTableWidgetItem(poChannel->oGetColorIcon(0), poChannel->sGetName()));
    int lRow = 0;
    QVX_File* poFile = poChannel->poGetFile();
    const QString sPath = poFile ? poFile->sGetPath() : QString();
    vSetInfoCell(lRow++, lColumn, sPath.isEmpty() ? QStringLiteral("<cache>") : sPath);
    vSetInfoCell(lRow++, lColumn, QString::number(poChannel->dwGetCardIndex()));
    // A channel without a file shows "<cache>" as its path above and a block size of 0 samples
    // here.
    vSetInfoCell(lRow++, lColumn, sSamples(poFile ? poFile->dwGetMaxBlockSize() : 0));
    const int64_t qwLen = poChannel->qwGetLen(true);
    const int64_t qwPost = poChannel->qwGetPostTrigger(true);
    vSetInfoCell(lRow++, lColumn, sSamples(qwLen));
    const bool bSegmented = poChannel->bIsModeGroupTrig();
    if (bAnySegmented) {
        if (bSegmented)
            vSetInfoCell(lRow, lColumn, sSamples(poChannel->qwGetSegmentSize(true)));
        // The row is skipped even when this channel has no segments; otherwise its pretrigger
        // would land beside the "Segment Size" label.
        ++lRow;
    }
    // Without group trigger the pretrigger is what the posttrigger leaves of the length: 4096
    // samples with a posttrigger of 1024 give 3072. A posttrigger equal to or above the length
    // gives 0, not a negative count.
    const int64_t qwPre = bSegmented ? int64_t(poChannel->dwGetPretrigger(true)) : (qwPost < qwLen ? qwLen - qwPost : 0);
    vSetInfoCell(lRow++, lColumn, sSamples(qwPre));
    vSetInfoCell(lRow++, lColumn, sSamples(qwPost));
    vSetInfoCell(lRow++, lColumn, sSamples(poChannel->qwGetTriggerDelay(true)));
    vSetInfoCell(lRow++, lColumn, QString::number(poChannel->wGetResolution()));
    vSetInfoCell(lRow++, lColumn, QString::number(poChannel->lGetRangeMax()));
    // The remaining rows apply to a time axis only. They come last, so leaving early shifts
    // nothing, and if no channel reaches them they are never created.
    if (poChannel->lGetXAxisType() != QVX_FileChannel::kXAxisTime)
        return;
    const int32_t lOffset = poChannel->lGetUserOffset();
    vSetInfoCell(lRow++, lColumn, sWithUnit(lOffset, kUnitMicrovolt, QString::number(lOffset)));
    const double dRate = poChannel->dGetSampleRate(true);
    vSetInfoCell(lRow++, lColumn, sWithUnit(dRate, QVX_UnitValue::UNIT_HZ, QString::number(dRate, 'g', 6)));
    if (poChannel->dwGetType() == QVX_Channel::kTypeFileAI)
        vSetInfoCell(lRow++, lColumn, QString::number(poChannel->dwGetMaxRawValue(true)));
}

void QVX_DlgChannelInfo::vSetInfoCell(int lRow, int lColumn, const QString& sText)
{
    QTableWidget* poTable = m_poUi->poInfoTableWidget;
    // Adds rows up to the requested one, labelling each by its index. value() yields an empty
    // label past the end of the list instead of failing.
    while (poTable->rowCount() <= lRow) {
        const int lNew = poTable->rowCount();
        poTable->setRowCount(lNew + 1);
        poTable->setVerticalHeaderItem(lNew, new QTableWidgetItem(m_oRowLabels.value(lNew)));
    }
    auto* poItem = new QTableWidgetItem(sText);
    // Leaving out the editable flag keeps the cell read-only but still selectable for copying.
    poItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    poTable->setItem(lRow, lColumn, poItem);
}

void QVX_DlgChannelInfo::keyPressEvent(QKeyEvent* poEvent)
{
    if (poEvent->matches(QKeySequence::Copy)) {
        const QList<QTableWidgetItem*> oSelected = m_poUi->poInfoTableWidget->selectedItems();
        if (!oSelected.isEmpty())
            QApplication::clipboard()->setText(oSelected.first()->text());
        // The copy key is consumed even with nothing selected; the clipboard then keeps its
        // content.
        return;
    }
    QDialog::keyPressEvent(poEvent);
}
