// SPDX-License-Identifier: GPL-3.0-or-later
// Channel comments and display comments of the display screen: the hit
// test, adding and editing through the comment dialog, and the moves of
// comments, their markers and their text boxes.
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QDataStream>
#include <QMessageBox>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/dialogs/qvx_dlgcomment.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"

namespace {

// The largest number of comments a display data record holds per channel.
constexpr int kCommentSlots = 64;

}  // namespace

// A null channel gives 0, so all callers share one key form for m_moCommentBoxes, and the map
// never has to hold channel pointers.
quint64 QVX_BaseDisplayScreen::qwChannelIdentity(const QVX_FileChannel* poChannel)
{
    return poChannel ? poChannel->qwGetIdentity() : 0;
}

// Keys a box by channel identity and comment position. A second call with the same pair replaces
// the box, which is how a drag updates it. The place is kept in axis values, so getCommentBoxPixel
// can work out the pixel again after zooming or resizing.
void QVX_BaseDisplayScreen::insertComment(quint64 qwChannel, qint64 llPosition, double dXValue,
                                          double dYValue)
{
    m_moCommentBoxes[qwChannel][llPosition] = CommentBox{dXValue, dYValue};
}

bool QVX_BaseDisplayScreen::getCommentBoxPixel(const QVX_FileChannel* poChannel, int lComment, int& lX,
                                               int& lY) const
{
    // On each false return lX and lY keep what the caller put in them, so the result has to be
    // checked before they are used.
    if (!poChannel || lComment < 0 || lComment >= poChannel->iGetNumComments())
        return false;
    // constFind is used here because operator[] on a non-const map would add an empty entry for a
    // channel that has no boxes.
    const auto it = m_moCommentBoxes.constFind(qwChannelIdentity(poChannel));
    if (it == m_moCommentBoxes.constEnd())
        return false;
    const auto itBox = it->constFind(poChannel->oGetCommentKey(lComment));
    if (itBox == it->constEnd())
        return false;
    lX = m_oArea.getGridLineX(m_lPlotWidth, true, itBox->dXValue);
    lY = m_oArea.getGridLineY(m_lPlotHeight, true, itBox->dYValue);
    return true;
}

// Keeps the order of vpoOfferedChannels, analog before digital. commentHitTest and
// commentDoubleClick both walk this list, so where comments overlap they settle on the same
// channel.
QVector<QVX_FileChannel*> QVX_BaseDisplayScreen::vpoCommentChannels() const
{
    QVector<QVX_FileChannel*> vpo;
    for (QVX_FileChannel* po : vpoOfferedChannels(true))
        if (po->bHasComments())
            vpo.append(po);
    return vpo;
}

// --- hit test ---

bool QVX_BaseDisplayScreen::commentHitTest(const QPoint& p, bool bChangePointer)
{
    // The pointer shape is saved only if the previous test hit nothing. While the mouse stays on a
    // comment the current shape may be the open hand, and saving that would make the restore at
    // the end bring back the hand.
    if (m_lHitKind == 0)
        m_oCursorBeforeComment = cursor();
    m_lHitKind = 0;
    // Cleared for each test, so a hit on a display comment leaves no channel behind and the
    // channel move methods return without effect.
    m_poHitChannel = nullptr;
    // Records what the move methods work on. The kinds are 1 for a display comment's text, 2 for a
    // channel comment's text, 3 for a display comment's marker and 4 for a channel comment's
    // marker.
    auto bHit = [&](int lKind, int lIndex, const QRect& r) {
        m_lHitKind = lKind;
        m_lHitIndex = lIndex;
        m_oHitRect = r;
        if (bChangePointer)
            setCursor(Qt::OpenHandCursor);
        return true;
    };
    if (m_pvoData) {
        for (QVX_FileChannel* poCh : vpoCommentChannels()) {
            // The loop index is also the slot in the display data record, so it must stay below
            // kCommentSlots even when the channel holds more comments.
            const int nComments = std::min(poCh->iGetNumComments(), kCommentSlots);
            for (size_t n = 0; n < m_pvoData->size(); ++n) {
                const QVX_DisplayData& o = (*m_pvoData)[n];
                if (static_cast<int32_t>(o.getChannelId()) != poCh->lGetChID())
                    continue;
                for (int k = 0; k < nComments; ++k) {
                    const QRect oMarker = o.getCommentMarkerRect(static_cast<uint32_t>(k));
                    const QRect oText = o.getCommentTextRect(static_cast<uint32_t>(k));
                    // Marker and text may overlap. For channel comments the marker wins and gives
                    // kind 4; a null rectangle counts as not drawn.
                    const bool bMarker = !oMarker.isNull() && oMarker.contains(p);
                    if (!bMarker && !(!oText.isNull() && oText.contains(p)))
                        continue;
                    m_poHitChannel = poCh;
                    // moveChannelComment needs this index to update the same data record that was
                    // hit.
                    m_lTrackedDataIndex = static_cast<int>(n);
                    return bHit(bMarker ? 4 : 2, k, bMarker ? oMarker : oText);
                }
            }
        }
        // Reached only when no channel comment was hit, so channel comments take precedence. Here
        // the text is tested before the marker, and a marker counts only for a comment locked to
        // X.
        for (int k = 0; k < m_voDisplayComments.size(); ++k) {
            const DisplayComment& c = m_voDisplayComments[k];
            if (!c.oTextRect.isNull() && c.oTextRect.contains(p))
                return bHit(1, k, c.oTextRect);
            if (c.bLockedToX && !c.oMarkerRect.isNull() && c.oMarkerRect.contains(p))
                return bHit(3, k, c.oMarkerRect);
        }
    }
    if (bChangePointer)
        setCursor(m_oCursorBeforeComment);
    return false;
}

// --- moves ---

double QVX_BaseDisplayScreen::dRowToValueY(int lRow) const
{
    // Without a plot height there is nothing to divide by, so the upper limit is returned.
    // Otherwise rows run downwards while values run upwards: with limits -10 and 10, top 20 and
    // height 200, row 70 gives 10 - 50 / 200 * 20 = 5.
    if (m_lPlotHeight <= 0)
        return m_oArea.dYMax;
    return m_oArea.dYMax -
           static_cast<double>(lRow - m_lPlotTop) / m_lPlotHeight * (m_oArea.dYMax - m_oArea.dYMin);
}

void QVX_BaseDisplayScreen::moveChannelComment(const QPoint& oPos)
{
    QVX_FileChannel* poCh = dynamic_cast<QVX_FileChannel*>(m_poHitChannel);
    // The index dates from the last hit test, and the channel may have lost comments since then,
    // so it is checked again.
    if (!poCh || m_lHitIndex < 0 || m_lHitIndex >= poCh->iGetNumComments())
        return;
    const double dX = pixelToValueX(oPos.x());
    const qint64 llOld = poCh->oGetCommentKey(m_lHitIndex);
    // The comment is keyed by sample index, so a drag that ends on the same sample is no move and
    // returns before the question is asked.
    const qint64 llNew = poCh->qwGetSampleIndex(false, dX);
    if (llOld == llNew)
        return;
    // Nothing has been changed up to here, so any answer other than Yes leaves comment and box as
    // they were.
    if (!poCh->bIsCommentPositionFree(llNew)) {
        if (QMessageBox::question(this, tr("Merge Comment"),
                                  tr("A comment already exists at this position. Merge Comments ?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    // The box has to follow the comment to its new key, or getCommentBoxPixel would no longer find
    // it. In a merge the moved box replaces the one at the target; if the moved comment has no
    // box, the target keeps its own.
    auto it = m_moCommentBoxes.find(qwChannelIdentity(poCh));
    if (it != m_moCommentBoxes.end() && it->contains(llOld))
        (*it)[llNew] = it->take(llOld);
    poCh->vMoveComment(llOld, llNew, true);
    // The record is changed as well, so that the screen's copy agrees with the channel. The
    // tracked index is checked because the data vector may have become shorter since the hit test.
    if (m_pvoData && m_lTrackedDataIndex >= 0 && static_cast<size_t>(m_lTrackedDataIndex) < m_pvoData->size()) {
        QVX_DisplayData& o = (*m_pvoData)[static_cast<size_t>(m_lTrackedDataIndex)];
        o.setCommentX(static_cast<uint32_t>(m_lHitIndex), oPos.x());
        o.setCommentValueX(static_cast<uint32_t>(m_lHitIndex), dX);
    }
    // The text is read back from the channel after the move, so the receiver gets what is now
    // stored at llNew.
    Q_EMIT sigChannelCommentMoved(poCh, llOld, llNew, poCh->oGetComments().value(llNew));
}

void QVX_BaseDisplayScreen::moveChannelCommentBox(const QPoint& p)
{
    QVX_FileChannel* poCh = dynamic_cast<QVX_FileChannel*>(m_poHitChannel);
    // Only the text box moves: the comment keeps its sample position, and that position is the key
    // under which the new place is stored.
    if (poCh && m_lHitIndex >= 0 && m_lHitIndex < poCh->iGetNumComments())
        insertComment(qwChannelIdentity(poCh), poCh->oGetCommentKey(m_lHitIndex), pixelToValueX(p.x()),
                      dRowToValueY(p.y()));
    refresh();
}

void QVX_BaseDisplayScreen::moveDisplayComment(const QPoint& p)
{
    if (m_lHitIndex >= 0 && m_lHitIndex < m_voDisplayComments.size()) {
        DisplayComment& c = m_voDisplayComments[m_lHitIndex];
        c.bPositionMoved = true;
        // A free comment is placed in pixels, a locked one in axis values so that it goes along
        // with the curve. dYFraction is a percentage of the plot height: row 50 at height 200
        // gives 25.0.
        if (!c.bLockedToX) {
            c.lXPixel = p.x();
            c.lYPixel = p.y();
            c.dYFraction = m_lPlotHeight > 0 ? static_cast<double>(p.y()) / m_lPlotHeight * 100.0 : 0.0;
        } else {
            c.dXValue = pixelToValueX(p.x());
            c.dYValue = dRowToValueY(p.y());
        }
    }
    refresh();
}

void QVX_BaseDisplayScreen::moveDisplayCommentMarker(const QPoint& oPos)
{
    // commentHitTest reports a marker only for comments locked to X, so the place is stored in
    // axis values alone.
    if (m_lHitIndex >= 0 && m_lHitIndex < m_voDisplayComments.size()) {
        DisplayComment& c = m_voDisplayComments[m_lHitIndex];
        c.bMarkerMoved = true;
        c.dMarkerXValue = pixelToValueX(oPos.x());
        c.dMarkerYValue = dRowToValueY(oPos.y());
    }
    refresh();
}

// --- adding and editing through the comment dialog ---

QVector<QVX_FileChannel*> QVX_BaseDisplayScreen::vpoOfferedChannels(bool bDigital) const
{
    // Channels the request returns as null are left out, so a place in this list need not equal
    // the channel's index in the request. An index from the comment dialog is valid only for the
    // list that was passed to that dialog.
    QVector<QVX_FileChannel*> vpo;
    if (!m_poRequest)
        return vpo;
    const int nAI = static_cast<int>(m_poRequest->dwGetNumAIChannels());
    for (int i = 0; i < nAI; ++i)
        if (QVX_FileChannel* po = m_poRequest->poGetFileAIChannel(i, true))
            vpo.append(po);
    if (bDigital) {
        const int nDI = static_cast<int>(m_poRequest->dwGetNumDIChannels());
        for (int i = 0; i < nDI; ++i)
            if (QVX_FileChannel* po = static_cast<QVX_FileChannel*>(m_poRequest->poGetFileDIChannel(i)))
                vpo.append(po);
    }
    return vpo;
}

void QVX_BaseDisplayScreen::slAddComment()
{
    QVector<QVX_FileChannel*> vpoChannels;
    int lPreselected = 0;
    // If channel comments are not available the list stays empty and the dialog gets no channel to
    // offer.
    if (m_bChannelCommentsAvailable) {
        vpoChannels = vpoOfferedChannels(true);
        // The channel the user selected wins over the curve that happens
        // to run nearest to where the menu opened.
        bool bSelectedOffered = false;
        for (const QVX_FileChannel* po : vpoChannels)
            bSelectedOffered = bSelectedOffered || po->lGetChID() == m_lSelectedChId;
        const int lId = bSelectedOffered ? m_lSelectedChId : nearestChannelAt(m_oContextMenuPos, 50);
        if (lId >= 0) {
            // Starts one past the end, so an id that is not in the list gives an index naming no
            // channel: with three channels that is 3. A negative id keeps the default 0.
            lPreselected = static_cast<int>(vpoChannels.size());
            for (int i = 0; i < vpoChannels.size(); ++i)
                if (vpoChannels[i]->lGetChID() == lId) {
                    lPreselected = i;
                    break;
                }
        }
    }
    QVX_DlgComment oDlg(vpoChannels, lPreselected, this);
    if (oDlg.exec() != QDialog::Accepted)
        return;
    // The comment goes where the menu was opened, not where the mouse is when the dialog closes.
    // The stored point is in global coordinates and has to be mapped to the widget first.
    const QPoint p = mapFromGlobal(m_oContextMenuPos);
    const double dX = pixelToValueX(p.x());
    const double dY = dRowToValueY(p.y());
    const QString sText = oDlg.sGetText();
    // An index outside the list gives null instead of an access past the end. With a channel
    // comment chosen, that ends in the last branch, which returns without refresh or signal.
    QVX_FileChannel* poCh = oDlg.bIsChannelComment() ? vpoChannels.value(oDlg.lGetChannelIndex(), nullptr)
                                                     : nullptr;
    if (poCh) {
        const qint64 llPos = poCh->qwGetSampleIndex(false, dX);
        poCh->vAddComment(llPos, sText);
        if (m_pvoData) {
            for (QVX_DisplayData& o : *m_pvoData) {
                if (static_cast<int32_t>(o.getChannelId()) != poCh->lGetChID())
                    continue;
                const int n = poCh->iGetNumComments();
                // The record has room for kCommentSlots comments. Beyond that the channel still
                // gets the comment, but the record is left alone.
                if (n <= kCommentSlots) {
                    const uint32_t j = static_cast<uint32_t>(n - 1);
                    o.setCommentX(j, p.x());
                    o.setCommentValueX(j, dX);
                    o.setCommentText(j, sText);
                    o.setNrOfComments(static_cast<uint32_t>(n));
                }
                break;
            }
        }
        Q_EMIT sigChannelCommentChanged(poCh, llPos, sText);
    } else if (!oDlg.bIsChannelComment()) {
        // Both axis values are filled in whether or not the comment is locked to X.
        DisplayComment c;
        c.sText = sText;
        c.bLockedToX = oDlg.bIsLockedToX();
        c.dXValue = dX;
        c.dYValue = dY;
        m_voDisplayComments.append(c);
    } else {
        return;
    }
    refresh();
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_BaseDisplayScreen::commentDoubleClick(const QPoint& p)
{
    // Channel comments react only while they are shown. The display comments further down are
    // tested in either case.
    if (m_bShowComments && m_pvoData) {
        for (QVX_FileChannel* poCh : vpoCommentChannels()) {
            const int nComments = std::min(poCh->iGetNumComments(), kCommentSlots);
            for (const QVX_DisplayData& o : *m_pvoData) {
                if (static_cast<int32_t>(o.getChannelId()) != poCh->lGetChID())
                    continue;
                for (int k = 0; k < nComments; ++k) {
                    const QRect oText = o.getCommentTextRect(static_cast<uint32_t>(k));
                    if (oText.isNull() || !oText.contains(p))
                        continue;
                    // Box, key and pixel are read before the dialog opens and before the comment
                    // is removed, because afterwards index k may name another comment.
                    int lBoxX = 0, lBoxY = 0;
                    const bool bHasBox = getCommentBoxPixel(poCh, k, lBoxX, lBoxY);
                    const qint64 llOld = poCh->oGetCommentKey(k);
                    const int lPixel = o.getCommentPosX(static_cast<uint32_t>(k));
                    const QVector<QVX_FileChannel*> vpoChannels = vpoOfferedChannels(true);
                    QVX_DlgComment oDlg(vpoChannels, 0, this);
                    oDlg.vSetChannelComment(poCh, poCh->sGetComment(k));
                    const int lResult = oDlg.exec();
                    if (lResult == QDialog::Accepted) {
                        QVX_FileChannel* poTo = vpoChannels.value(oDlg.lGetChannelIndex(), poCh);
                        poCh->dwRemoveComment(k);
                        // A comment with a box keeps its key, since the box is found by that key.
                        // Without one the position is worked out from the marker's stored pixel
                        // and may come out as another sample.
                        const qint64 llPos =
                            bHasBox ? llOld : poTo->qwGetSampleIndex(false, pixelToValueX(lPixel));
                        poTo->vAddComment(llPos, oDlg.sGetText());
                        // A comment that changes its place is moved, so that
                        // the data file drops the old entry.
                        if (poTo != poCh) {
                            // A change of channel is reported in two parts: an empty text takes
                            // the entry away from the old channel, then the new channel gets its
                            // text.
                            Q_EMIT sigChannelCommentChanged(poCh, llOld, QString());
                            Q_EMIT sigChannelCommentChanged(poTo, llPos, oDlg.sGetText());
                        } else if (llPos != llOld) {
                            Q_EMIT sigChannelCommentMoved(poTo, llOld, llPos, oDlg.sGetText());
                        } else {
                            Q_EMIT sigChannelCommentChanged(poTo, llPos, oDlg.sGetText());
                        }
                        Q_EMIT sigNotifySettingsChanged();
                    } else if (lResult == QVX_DlgComment::Delete) {
                        poCh->dwRemoveComment(k);
                        // The box goes together with the comment. Left behind, it would be picked
                        // up by a later comment at the same position.
                        auto it = m_moCommentBoxes.find(qwChannelIdentity(poCh));
                        if (it != m_moCommentBoxes.end())
                            it->remove(llOld);
                        Q_EMIT sigChannelCommentChanged(poCh, llOld, QString());
                        Q_EMIT sigNotifySettingsChanged();
                    }
                    // The first text under the mouse ends the search, also when the dialog was
                    // cancelled.
                    return;
                }
            }
        }
    }
    for (int k = 0; k < m_voDisplayComments.size(); ++k) {
        DisplayComment& c = m_voDisplayComments[k];
        if (c.oTextRect.isNull() || !c.oTextRect.contains(p))
            continue;
        QVX_DlgComment oDlg(vpoOfferedChannels(false), 0, this);
        oDlg.vSetDisplayComment(c.bLockedToX, c.sText);
        const int lResult = oDlg.exec();
        if (lResult == QDialog::Accepted) {
            c.bLockedToX = oDlg.bIsLockedToX();
            c.sText = oDlg.sGetText();
            Q_EMIT sigNotifySettingsChanged();
        } else if (lResult == QVX_DlgComment::Delete) {
            // c refers to the element removed here and must not be used afterwards. The return
            // below also keeps the loop from running on over the shortened vector.
            m_voDisplayComments.remove(k);
            Q_EMIT sigNotifySettingsChanged();
        }
        return;
    }
}

// --- setup-record arrays ---

QByteArray QVX_BaseDisplayScreen::abyGetDisplayComments() const
{
    // Records follow each other without a count, and bAddDisplayComments reads until the data
    // ends. The field order and the widths, such as one byte per flag, have to match that method.
    // A comment "abc" takes 4 + 6 + 83 = 93 bytes.
    QByteArray aby;
    QDataStream oStream(&aby, QIODevice::WriteOnly);
    for (const DisplayComment& c : m_voDisplayComments)
        oStream << c.sText << quint8(c.bLockedToX) << quint8(c.bPositionMoved) << quint8(c.bMarkerMoved)
                << qint32(c.lXPixel) << qint32(c.lYPixel) << c.dXValue << c.dYValue << c.dYFraction
                << c.dMarkerXValue << c.dMarkerYValue << c.oMarkerRect << c.oTextRect;
    return aby;
}

bool QVX_BaseDisplayScreen::bAddDisplayComments(const QByteArray& abyData)
{
    // The bytes after the text: three flags, two pixels, five doubles and
    // two rectangles.
    constexpr qint64 llFixedBytes = 3 + 2 * 4 + 5 * 8 + 2 * 16;
    // All or nothing: records are collected in voRead and appended only when the whole array was
    // read, so false leaves the existing comments unchanged. Empty data adds nothing and gives
    // true.
    QDataStream oStream(abyData);
    QVector<DisplayComment> voRead;
    while (!oStream.atEnd()) {
        const qint64 llLeft = abyData.size() - oStream.device()->pos();
        if (llLeft < 4)
            return false;
        quint32 dwLength = 0;
        oStream >> dwLength;
        // QDataStream writes a string as its length in bytes followed by two-byte characters, with
        // 0xffffffff for a null string. The length is checked before the string is read, so a
        // damaged one cannot ask for more than is there. With 93 bytes left, 93 - 4 - 83 = 6 is
        // the longest text accepted.
        if (dwLength != 0xffffffffu && (dwLength % 2 != 0 || qint64(dwLength) > llLeft - 4 - llFixedBytes))
            return false;
        if (dwLength == 0xffffffffu && llLeft - 4 < llFixedBytes)
            return false;
        // Steps back over the length, because reading the string below expects to find it again.
        oStream.device()->seek(oStream.device()->pos() - 4);
        DisplayComment c;
        quint8 byLocked = 0, byMoved = 0, byMarker = 0;
        qint32 lX = 0, lY = 0;
        oStream >> c.sText >> byLocked >> byMoved >> byMarker >> lX >> lY >> c.dXValue >> c.dYValue >>
            c.dYFraction >> c.dMarkerXValue >> c.dMarkerYValue >> c.oMarkerRect >> c.oTextRect;
        if (oStream.status() != QDataStream::Ok)
            return false;
        c.bLockedToX = byLocked != 0;
        c.bPositionMoved = byMoved != 0;
        c.bMarkerMoved = byMarker != 0;
        c.lXPixel = lX;
        c.lYPixel = lY;
        voRead.append(c);
    }
    m_voDisplayComments += voRead;
    return true;
}

QByteArray QVX_BaseDisplayScreen::abyGetCommentBoxes() const
{
    QByteArray aby;
    QDataStream oStream(&aby, QIODevice::WriteOnly);
    // For each channel the identity and a count come first, then the entries of 24 bytes each. Two
    // boxes make 12 + 48 = 60 bytes. A channel whose boxes were all removed is still written, with
    // count 0.
    for (auto it = m_moCommentBoxes.constBegin(); it != m_moCommentBoxes.constEnd(); ++it) {
        oStream << quint64(it.key()) << qint32(it->size());
        for (auto itBox = it->constBegin(); itBox != it->constEnd(); ++itBox)
            oStream << qint64(itBox.key()) << itBox->dXValue << itBox->dYValue;
    }
    return aby;
}

bool QVX_BaseDisplayScreen::bAddCommentBoxes(const QByteArray& abyData)
{
    constexpr qint64 llEntryBytes = 8 + 8 + 8;
    QDataStream oStream(abyData);
    CommentBoxMap moRead;
    while (!oStream.atEnd()) {
        const qint64 llLeft = abyData.size() - oStream.device()->pos();
        // The identity takes 8 bytes and the count 4, so anything shorter cannot be a channel
        // header.
        if (llLeft < 12)
            return false;
        quint64 qwChannel = 0;
        qint32 n = 0;
        oStream >> qwChannel >> n;
        // The product is formed in 64 bits, so a large count cannot overflow and slip past the
        // check. It also limits the loop below to entries that are really there.
        if (n < 0 || qint64(n) * llEntryBytes > llLeft - 12)
            return false;
        for (qint32 i = 0; i < n; ++i) {
            qint64 llPos = 0;
            CommentBox o;
            oStream >> llPos >> o.dXValue >> o.dYValue;
            moRead[qwChannel][llPos] = o;
        }
        if (oStream.status() != QDataStream::Ok)
            return false;
    }
    // Only complete data gets here. A box read for a known channel and position replaces the
    // present one, and the other boxes stay.
    for (auto it = moRead.constBegin(); it != moRead.constEnd(); ++it)
        for (auto itBox = it->constBegin(); itBox != it->constEnd(); ++itBox)
            insertComment(it.key(), itBox.key(), itBox->dXValue, itBox->dYValue);
    return true;
}
