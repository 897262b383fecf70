// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/xy/qvx_xydisplaychannels.h"

#include <QFontMetrics>
#include <QFrame>
#include <algorithm>

#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_filechannel.h"

namespace {
// Arranges the channel labels in up to three rows, with the X channel's label first, a vertical
// line after it and the Y labels to the right. Dropping a label on the first one makes its channel
// X: the labels are swapped and laid out again, the data request is reordered, and only then are
// listeners told.
constexpr int kRowHeight = 25;
constexpr int kLabelHeight = 20;
constexpr int kMaxRowsHeight = 75;
constexpr int kMaxCellChars = 12;
constexpr int kLongNameCell = 100;
const QString kSpacer = QStringLiteral("     ");
}  // namespace

QVX_XYDisplayChannels::QVX_XYDisplayChannels(QVX_DataRequestSettings* poRequest, QVX_BaseDisplay* poDisplay,
                                             int lDisplayId)
    : QVX_AnalogDisplayChannels(poRequest, poDisplay, lDisplayId, 0), m_poXYRequest(poRequest),
      m_poSeparator(new QFrame(this))
{
    m_poSeparator->setFrameShape(QFrame::VLine);
    m_poSeparator->setLineWidth(2);
    m_poSeparator->setFixedSize(10, 20);
    QPalette oPalette = m_poSeparator->palette();
    // The gray is set for each colour group, so the line looks the same in an inactive window or a
    // disabled panel.
    for (QPalette::ColorGroup e : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        oPalette.setColor(e, QPalette::WindowText, Qt::gray);
    m_poSeparator->setPalette(oPalette);
    m_poSeparator->hide();
}

bool QVX_XYDisplayChannels::layoutChannelLabels(int lFirstLabelIndex)
{
    std::vector<QVX_ChannelLabel*> vpo;
    // Labels without a channel are skipped, so lFirstLabelIndex and j below count only labels that
    // have one.
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i)
        if (vpoLabels[size_t(i)]->poGetChannel())
            vpo.push_back(vpoLabels[size_t(i)]);
    if (vpo.empty()) {
        m_poSeparator->hide();
        return false;
    }
    setFixedHeight(kRowHeight);
    const QFontMetrics oMetrics(vpo.front()->font());
    const int lSpacer = oMetrics.horizontalAdvance(kSpacer);
    const int lSep = m_poSeparator->width();
    const int lUsable = width() - lSep;
    int lSum = 5;
    int lCellWidth = 0;
    int lMaxChars = 0;
    for (QVX_ChannelLabel* po : vpo) {
        const QString& sName = po->poGetChannel()->sGetName();
        const int w = oMetrics.horizontalAdvance(sName) + lSpacer;
        lSum += w;
        // The cell width follows the name with the most characters, not the widest in pixels;
        // among equally long names the first one counts.
        if (sName.size() > lMaxChars) {
            lMaxChars = sName.size();
            lCellWidth = w;
        }
    }
    const bool bOneRow = lSum <= lUsable;
    const bool bLong = lMaxChars > kMaxCellChars;
    if (bLong) {
        lCellWidth = kLongNameCell;
        lMaxChars = kMaxCellChars;
    }
    // Cells of equal width are used when the names do not fit one row or one exceeds 12
    // characters. With 500 usable pixels, three names of 60 sum to 185 and keep their own widths,
    // while ten sum to 605 and get cells.
    const bool bCells = bLong || !bOneRow;

    int x = 5;
    int y = 3;
    int lHeight = kRowHeight;
    int lRowStart = 5;
    int lSepHeight = kLabelHeight;
    bool bLeftOut = false;
    for (int j = 0; j < static_cast<int>(vpo.size()); ++j) {
        QVX_ChannelLabel* po = vpo[size_t(j)];
        if (j < lFirstLabelIndex || bLeftOut) {
            po->hide();
            continue;
        }
        // The limit must be set before the width is taken, since without cells the width is
        // measured from the label's resulting text.
        po->setMaxTextLength(bCells, lMaxChars);
        const int w = bCells ? lCellWidth : oMetrics.horizontalAdvance(po->text()) + lSpacer;
        // The second condition keeps a label wider than the row from wrapping forever: it is
        // placed at the row start anyway. With 300 usable pixels and cells of 100, X ends at 105
        // and the line at 115; the first Y label reaches 215, and the next would reach 315 and
        // wraps.
        if (x + w > lUsable && x > lRowStart) {
            // Heights go 25, 50, 75, so a fourth row is refused and every later label is hidden
            // too.
            if (lHeight >= kMaxRowsHeight) {
                po->hide();
                bLeftOut = true;
                continue;
            }
            y += kLabelHeight;
            lHeight += kRowHeight;
            setFixedHeight(lHeight);
            lSepHeight += kRowHeight + 1;
            m_poSeparator->setFixedSize(lSep, lSepHeight);
            x = lRowStart;
        }
        po->setGeometry(x, y, w, kLabelHeight);
        po->show();
        x += w;
        // Moving the row start past the line keeps the Y labels of later rows out of the X label's
        // column.
        if (j == 0) {
            m_poSeparator->move(x, y);
            m_poSeparator->show();
            x += lSep;
            lRowStart = x;
        }
    }
    // The X label is itself hidden once the first index is above 0, so its line must go too.
    if (lFirstLabelIndex > 0)
        m_poSeparator->hide();
    // True tells the caller that labels remain beyond the last row.
    return bLeftOut;
}

void QVX_XYDisplayChannels::slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter)
{
    Q_UNUSED(bInsertAfter)
    if (lChId == lMoveToChId || lLabelsInUse <= 0 || vpoLabels.empty())
        return;
    int iFrom = -1, iTo = -1;
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i) {
        if (vpoLabels[size_t(i)]->lGetChannelId() == lChId)
            iFrom = i;
        if (vpoLabels[size_t(i)]->lGetChannelId() == lMoveToChId)
            iTo = i;
    }
    // Only the first label, the X channel's, takes a move.
    if (iFrom < 0 || iTo != 0)
        return;
    // The swap comes before the layout, which treats the label at index 0 as X.
    std::swap(vpoLabels[0], vpoLabels[size_t(iFrom)]);
    slLayoutChNameLabels();
    if (m_poXYRequest) {
        m_poXYRequest->vMoveChannelId(lChId, lMoveToChId, false);
        m_poXYRequest->vMoveAIChannel(lChId, 0);
        // A card's label stands for its file channel too, once data exist.
        QVX_Channel* poChannel = vpoLabels[0]->poGetChannel();
        // After the swap index 0 holds the moved label, so this is the moved channel's file
        // channel.
        QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (poFile && poFile->lGetChID() != lChId)
            m_poXYRequest->vMoveAIChannel(poFile->lGetChID(), 0);
    }
    // Sent last, so that listeners find the request already in its new order.
    Q_EMIT sigUpdateData();
    Q_EMIT sigNotifySettingsChanged();
}
