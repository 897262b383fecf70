// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/timestamptreemodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <QLocale>

#include <cfloat>
#include <cmath>

#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Presents the segments of the given files as a two-level tree: groups on top, one row per segment
// below. vSetFiles builds a complete second model with vBuild, compares its shape with the present
// one and takes over its contents by swapping. A group keeps only a name, a channel pointer, a
// segment count and statistics; the times are read from the channel each time a view asks through
// data(). The channels must therefore outlive the groups, and vForgetChannels has to run before
// one is deleted. The source lists filled during the build turn a segment's trigger word into
// tooltip text and brushes.
const char *const kapszTitles[TimestampTreeModel::kColumns] = {
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Segment"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Trigger source"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "XIO"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Pos (hh:mm:ss)"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Diff (hh:mm:ss)"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Pos (us)"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Diff (us)"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Sample"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Diff (Sample)"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Length (us)"),
    QT_TRANSLATE_NOOP("TimestampTreeModel", "Length (Sample)"),
};

// Translates at each call, so a language change takes effect the next time a text is asked for.
// The context string must equal the one in QT_TRANSLATE_NOOP above, or the titles are not found.
QString sTr(const char *pszText)
{
    return QCoreApplication::translate("TimestampTreeModel", pszText);
}

// The sample nearest a time: the integer part of t / p + 0.5 (0 for a
// zero period or a time that has none).
int64_t llSampleOf(double dTime, double dPeriod)
{
    // Written as a negated comparison so that a NaN period is caught as well as zero and negative
    // ones.
    if (!(dPeriod > 0.0))
        return 0;
    const double d = dTime / dPeriod + 0.5;
    // Converting a double outside the range of int64_t is undefined behaviour; 9.2e18 lies just
    // below the limit of about 9.223e18. Example for the normal path: time 10 and period 4 give
    // 2.5 + 0.5 = 3, so sample 3.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return 0;
    return static_cast<int64_t>(d);
}

// "–" stands for a statistic of fewer than two segments.
const QString ksNoValue = QString(QChar(0x2013));

// Whether a card type name begins with one of the prefixes.
bool bBegins(const QString &sName, std::initializer_list<const char *> lpszPrefixes)
{
    for (const char *psz : lpszPrefixes)
        if (sName.startsWith(QLatin1String(psz)))
            return true;
    return false;
}

// Number of an analog input of a stored file among the inputs of its card
// in the file (the file keeps no number of its own).
int32_t lFileInputNumber(const QVX_FileChannel *poChannel, const QVX_File *poFile)
{
    int32_t n = 0;
    if (!poFile)
        return poChannel->lGetIndexInFile();
    // Counts the analog inputs of the same card that come before the channel. With inputs of cards
    // 0, 0, 1, 0 in the file, the last one gets number 2. A channel that is not in the list falls
    // back to its index in the file.
    for (const QVX_FileChannel *po : const_cast<QVX_File *>(poFile)->voGetChannels()) {
        if (po == poChannel)
            return n;
        if (po && po->dwGetType() == QVX_Channel::kTypeFileAI && po->dwGetCardIndex() == poChannel->dwGetCardIndex())
            ++n;
    }
    return poChannel->lGetIndexInFile();
}
} // namespace

TimestampTreeModel::TimestampTreeModel(QObject *poParent)
    : QAbstractItemModel(poParent)
{
}

QModelIndex TimestampTreeModel::index(int lRow, int lColumn, const QModelIndex &oParent) const
{
    // The internal id carries the whole tree structure: -1 marks a group row, any other value is
    // the row of the group a segment belongs to. The row and column are not checked here, so
    // data() checks them.
    return createIndex(lRow, lColumn, oParent.isValid() ? quintptr(oParent.row()) : quintptr(-1));
}

QModelIndex TimestampTreeModel::parent(const QModelIndex &oIndex) const
{
    if (!oIndex.isValid() || oIndex.internalId() == quintptr(-1))
        return QModelIndex();
    // The parent is given in column 0, the column under which the views look for children.
    return createIndex(int(oIndex.internalId()), 0, quintptr(-1));
}

int TimestampTreeModel::rowCount(const QModelIndex &oParent) const
{
    if (!oParent.isValid())
        return m_loGroups.size();
    // Segment rows have no children; without the test on the id a segment would report the
    // segments of the group that happens to have its row number.
    if (oParent.internalId() != quintptr(-1) || oParent.row() < 0 || oParent.row() >= m_loGroups.size())
        return 0;
    return int(m_loGroups[oParent.row()].dwSegments);
}

int TimestampTreeModel::columnCount(const QModelIndex &) const
{
    return kColumns;
}

QVariant TimestampTreeModel::headerData(int lSection, Qt::Orientation eOrientation, int lRole) const
{
    if (eOrientation != Qt::Horizontal || lRole != Qt::DisplayRole || lSection < 0 || lSection >= kColumns)
        return QVariant();
    return sTr(kapszTitles[lSection]);
}

QVX_FileChannel *TimestampTreeModel::poFileChannel(int lGroup) const
{
    // The group number is not checked, so callers must pass one below the number of groups.
    QVX_Channel *poChannel = m_loGroups[lGroup].poChannel;
    return poChannel ? poChannel->poGetFileChannel() : nullptr;
}

QVariant TimestampTreeModel::data(const QModelIndex &oIndex, int lRole) const
{
    if (!oIndex.isValid() || oIndex.model() != this || oIndex.row() < 0 || oIndex.column() < 0 ||
        oIndex.column() >= kColumns)
        return QVariant();
    if (oIndex.internalId() == quintptr(-1)) {
        // A group row has text in its first column only. Its other columns give an invalid
        // variant, which is why the jump in the table dialog reads 0 as the position of a group.
        if (oIndex.row() >= m_loGroups.size() || oIndex.column() != kColSegment || lRole != Qt::DisplayRole)
            return QVariant();
        return m_loGroups[oIndex.row()].sName;
    }
    const int lGroup = int(oIndex.internalId());
    // Guards against an index kept from before a rebuild, whose group or segment may no longer
    // exist.
    if (lGroup >= m_loGroups.size() || uint32_t(oIndex.row()) >= m_loGroups[lGroup].dwSegments)
        return QVariant();
    return oSegmentData(m_loGroups[lGroup], uint32_t(oIndex.row()), oIndex.column(), lRole);
}

QVariant TimestampTreeModel::oSegmentData(const TimestampGroup &roGroup, uint32_t i, int lColumn, int lRole) const
{
    const QVX_FileChannel *F = roGroup.poChannel ? roGroup.poChannel->poGetFileChannel() : nullptr;
    if (!F)
        return QVariant();
    const double dPeriod = F->dGetSamplePeriod(true);
    // Trigger times are in microseconds. The formatting functions and addMSecs take milliseconds,
    // hence the divisions by 1000 below.
    const double t = F->dGetSegmentTrigTime(i);
    // The first segment has no predecessor; the 0.0 is only a filler, and each use of tPrev is
    // guarded by i > 0.
    const double tPrev = i > 0 ? F->dGetSegmentTrigTime(i - 1) : 0.0;
    const QDateTime &oStart = F->oGetStartDateTime();
    const bool bList = F->bHasSegmentList();

    if (lRole == Qt::DisplayRole) {
        switch (lColumn) {
        case kColSegment:
            return QString::number(i);
        case kColXio:
            return F->bHasTimestamps() ? QStringLiteral("0x%1").arg(F->dwGetXioWord(i), 0, 16) : sTr("n.a.");
        case kColPosHms:
            // With a known start the column shows the wall-clock time of the trigger, otherwise
            // the time since the start: 2,500,000 us is either start plus 2500 ms or 0:00:02.500.
            if (oStart.isValid())
                return sFormatDateTime(oStart.addMSecs(static_cast<qint64>(t / 1000.0)));
            return sFormatHms(t / 1000.0);
        case kColDiffHms:
            // The first row has no difference to show, so it carries the start date and time
            // instead, if there is one; the tooltip of this column explains that.
            if (i > 0)
                return sFormatHms(t / 1000.0 - tPrev / 1000.0);
            return oStart.isValid() ? sFormatDateTime(oStart) : QString();
        case kColPosUs:
            return QString::number(t, 'f', 4);
        case kColDiffUs:
            return i > 0 ? QString::number(t - tPrev, 'f', 4) : QString();
        case kColPosSample:
            return QString::number(llSampleOf(t, dPeriod));
        case kColDiffSample:
            // Subtracts the rounded positions so that the value agrees with the Sample column.
            // With period 1, times 0.5 and 1.4 both fall on sample 1 and the difference is 0,
            // although 0.9 by itself would round to 1.
            return i > 0 ? QString::number(llSampleOf(t, dPeriod) - llSampleOf(tPrev, dPeriod)) : QString();
        case kColLengthUs:
            return QString::number(F->dGetSegmentEndTime(i) - F->dGetSegmentStartTime(i), 'f', 4);
        case kColLengthSample:
            return QString::number(F->qwGetSegmentLen(i));
        // The trigger source column ends up here on purpose of having no text: its content is
        // delivered as brushes under kBrushRole.
        default:
            return QVariant();
        }
    }
    if (lRole == Qt::DecorationRole) {
        if (lColumn == kColSegment && bList)
            return QIcon(QStringLiteral(":/resources/images/clock.png"));
        return QVariant();
    }
    if (lRole == Qt::ToolTipRole) {
        switch (lColumn) {
        case kColSegment:
            return bList ? sTr("Timestamped segment") : QString();
        case kColTrigSource:
            return bList ? sTrigSourceToolTip(F->dwGetSegmentTrigSources(i)) : QString();
        case kColDiffHms: {
            QString s;
            // Without statistics the whole block is left out, so the tooltip is either the note on
            // the start time alone or empty.
            if (roGroup.bStatistics) {
                s = QStringLiteral("Diff (hh:mm:ss)\n");
                s += QStringLiteral("Min: ") + sFormatHms(roGroup.dMinDiff / 1000.0) + QLatin1Char('\n');
                s += QStringLiteral("Max: ") + sFormatHms(roGroup.dMaxDiff / 1000.0) + QLatin1Char('\n');
                s += QStringLiteral("Avg: ") + sFormatHms(roGroup.dAvgDiff / 1000.0) + QLatin1Char('\n');
                s += QLatin1Char('\n');
            }
            if (oStart.isValid())
                s += sTr("The first row shows the start date/time of the acquisition.");
            return s;
        }
        case kColDiffUs: {
            // The minimum, maximum and average mean something only when bStatistics is set;
            // otherwise the dash is shown in their place.
            auto fn = [&roGroup](double d) {
                return roGroup.bStatistics ? QString::number(d, 'f', 4) : ksNoValue;
            };
            return QStringLiteral("Diff (us)\nMin: ") + fn(roGroup.dMinDiff) + QStringLiteral(" us\nMax: ") +
                   fn(roGroup.dMaxDiff) + QStringLiteral(" us\nAvg: ") + fn(roGroup.dAvgDiff) +
                   QStringLiteral(" us");
        }
        case kColDiffSample: {
            auto fn = [&roGroup, dPeriod](double d) {
                return roGroup.bStatistics ? QString::number(llSampleOf(d, dPeriod)) : ksNoValue;
            };
            return QStringLiteral("Diff (Samples)\nMin: ") + fn(roGroup.dMinDiff) + QStringLiteral("\nMax: ") +
                   fn(roGroup.dMaxDiff) + QStringLiteral("\nAvg: ") + fn(roGroup.dAvgDiff);
        }
        default:
            return QVariant();
        }
    }
    if (lRole == kBrushRole && lColumn == kColTrigSource)
        return bList ? loBrushes(F->dwGetSegmentTrigSources(i)) : QVariantList();
    return QVariant();
}

// Takes milliseconds. 3,723,004 gives 1 hour, then 123.004 s left for 2 minutes, 3 seconds and 4
// ms: "1:02:03.004". Hours are neither padded nor wrapped at 24.
QString TimestampTreeModel::sFormatHms(double x)
{
    // Negative, NaN and infinite parts become 0, since converting a non-finite double to an
    // integer is undefined; a negative time therefore reads "0:00:00.000".
    auto fnPart = [](double d) { return d > 0.0 && std::isfinite(d) ? static_cast<qint64>(d) : qint64(0); };
    const qint64 h = fnPart(x / 1000.0 / 3600.0);
    const qint64 m = fnPart(std::fmod(x / 1000.0, 3600.0) / 60.0);
    const qint64 s = fnPart(std::fmod(x / 1000.0, 60.0));
    const qint64 ms = fnPart(std::fmod(x, 1000.0));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

QString TimestampTreeModel::sFormatDateTime(const QDateTime &o)
{
    const QLocale oLocale;
    return oLocale.toString(o.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           oLocale.toString(o.time(), QLocale::LongFormat) + QLatin1Char('.') + QString::number(o.time().msec());
}

void TimestampTreeModel::vForgetChannels()
{
    // Skips the reset when nothing is held, so removing several channels in a row resets the views
    // only once.
    if (m_loGroups.isEmpty() && m_adwSourceMasks.isEmpty())
        return;
    // The reset makes the views drop their indexes, and with no groups left data() has no channel
    // pointer to follow. The name and brush lists go together with the masks because they share
    // one index.
    beginResetModel();
    m_loGroups.clear();
    m_adwSourceMasks.clear();
    m_lsSourceNames.clear();
    m_loSourceBrushes.clear();
    endResetModel();
}

void TimestampTreeModel::vSetFiles(const QList<QVX_File *> &lpoFiles)
{
    // An empty list keeps the present groups; emptying the table is the job of vForgetChannels.
    if (lpoFiles.isEmpty())
        return;
    // Built aside, so that the old groups stay in place for the comparison and no view sees a
    // half-built state.
    TimestampTreeModel oNew;
    oNew.vBuild(lpoFiles);
    // The same groups over the same channels with the same segment counts
    // (every acquisition of a loop): the rows are refreshed where they stand.
    // A reset would make the view lay out every row again and lose its
    // expanded groups, current row and scroll position.
    bool bSameShape = oNew.m_loGroups.size() == m_loGroups.size();
    // Channels are compared as pointers and not dereferenced. Names are not part of the shape; a
    // changed name reaches the view through dataChanged below.
    for (int i = 0; bSameShape && i < m_loGroups.size(); ++i)
        bSameShape = oNew.m_loGroups[i].poChannel == m_loGroups[i].poChannel &&
                     oNew.m_loGroups[i].dwSegments == m_loGroups[i].dwSegments;
    // Must be announced before the swap, since rowCount() gives the new numbers right after it.
    if (!bSameShape)
        beginResetModel();
    // All four lists change over together: the masks, names and brushes belong to the new groups.
    // The old contents end up in oNew and go away with it.
    m_loGroups.swap(oNew.m_loGroups);
    m_adwSourceMasks.swap(oNew.m_adwSourceMasks);
    m_lsSourceNames.swap(oNew.m_lsSourceNames);
    m_loSourceBrushes.swap(oNew.m_loSourceBrushes);
    if (!bSameShape) {
        endResetModel();
        return;
    }
    // With no groups the last row would be -1 and the range below would be invalid.
    if (m_loGroups.isEmpty())
        return;
    // A dataChanged range may only span rows with one common parent, so the groups are announced
    // here and the segments of each group separately in the loop.
    Q_EMIT dataChanged(index(0, 0), index(m_loGroups.size() - 1, kColumns - 1));
    for (int i = 0; i < m_loGroups.size(); ++i) {
        const QModelIndex oGroup = index(i, 0);
        const int lRows = rowCount(oGroup);
        if (lRows > 0)
            Q_EMIT dataChanged(index(0, 0, oGroup), index(lRows - 1, kColumns - 1, oGroup));
    }
}

void TimestampTreeModel::vBuild(const QList<QVX_File *> &lpoFiles)
{
    const QVX_File *poCurrent = QVX_Settings::poGetInstance()->poGetCurrentFileStorage();
    for (QVX_File *poFile : lpoFiles) {
        if (!poFile)
            continue;
        // A storage receiving an acquisition lists its card channels, a stored
        // file its own channels (slots of removed channels are empty).
        QList<QVX_Channel *> lpoChannels;
        for (QVX_DeviceChannel *po : poFile->voGetSourceChannels())
            if (po)
                lpoChannels << po;
        if (lpoChannels.isEmpty()) {
            for (QVX_FileChannel *po : poFile->voGetChannels())
                if (po)
                    lpoChannels << po;
        }
        if (lpoChannels.isEmpty())
            continue;
        // The source lists belong to the model, not to a group: the sources of every file are
        // appended to the same lists in file order.
        for (const QVX_Channel *po : lpoChannels)
            vAddChannelSource(po, poFile);

        TimestampGroup oGroup;
        QVX_Channel *poFirst = lpoChannels.front();
        oGroup.sName = poFile == poCurrent ? sTr("Current Acquisition") : poFile->sGetFileName();
        // The first channel stands for the whole group: segment count, times, XIO words and
        // trigger words are all read through it.
        oGroup.poChannel = poFirst;
        QString sTypeName;
        bool bDigital = false;
        // The card's type name and kind come from the device for a live channel and from the file
        // for a stored one. If neither is available the name stays empty and vAddCardSources adds
        // nothing.
        if (const auto *poDev = qobject_cast<const QVX_DeviceChannel *>(poFirst)) {
            if (const QVX_Device *poDevice = poDev->poGetDevice()) {
                sTypeName = QVX_Device::sGetTypeName(poDevice->m_dwTypeCode);
                bDigital = poDevice->bIsDigitalCard();
            }
        } else if (const auto *poFileCh = qobject_cast<const QVX_FileChannel *>(poFirst)) {
            sTypeName = poFileCh->sGetCardTypeName();
            bDigital = poFileCh->dwGetType() == QVX_Channel::kTypeFileDI;
        }

        if (const QVX_FileChannel *F = poFirst->poGetFileChannel()) {
            const uint32_t n = F->dwGetNumSegments();
            oGroup.dwSegments = n;
            double dSum = 0.0;
            // The start values lie at the opposite ends of the range, so the first difference
            // replaces both.
            double dMax = -DBL_MAX;
            double dMin = DBL_MAX;
            double dPrev = n > 0 ? F->dGetSegmentTrigTime(0) : 0.0;
            for (uint32_t i = 1; i < n; ++i) {
                const double dNow = F->dGetSegmentTrigTime(i);
                const double d = dNow - dPrev;
                dPrev = dNow;
                dSum += d;
                dMax = std::max(dMax, d);
                dMin = std::min(dMin, d);
            }
            // One segment has no difference: the average would divide by 0 and the minimum and
            // maximum would still hold their start values. Triggers at 0, 10 and 30 give min 10,
            // max 20 and average 30 / 2 = 15.
            if (n > 1) {
                oGroup.bStatistics = true;
                oGroup.dMinDiff = dMin;
                oGroup.dMaxDiff = dMax;
                oGroup.dAvgDiff = dSum / static_cast<double>(n - 1);
            }
        }
        // Comes after the channel sources on purpose of order: the lists are read from the end, so
        // card sources are shown before the channels.
        vAddCardSources(sTypeName, bDigital);
        m_loGroups.append(oGroup);
    }
}

// The one place that appends to the three lists, which keeps them equally long; entry k of each
// describes the same source.
void TimestampTreeModel::vAddSource(uint32_t dwMask, const QString &sName, const QBrush &oBrush)
{
    m_adwSourceMasks.append(dwMask);
    m_lsSourceNames.append(sName);
    m_loSourceBrushes.append(oBrush);
}

void TimestampTreeModel::vAddChannelSource(const QVX_Channel *poChannel, const QVX_File *poFile)
{
    int32_t lNumber = -1;
    // The type value decides the static_cast, so each test must match the class it casts to.
    // Channels that are not analog inputs add no source.
    if (poChannel->dwGetType() == QVX_Channel::kTypeDevAI)
        lNumber = static_cast<const QVX_DeviceChannel *>(poChannel)->lGetChannelIndex();
    else if (poChannel->dwGetType() == QVX_Channel::kTypeFileAI)
        lNumber = lFileInputNumber(static_cast<const QVX_FileChannel *>(poChannel), poFile);
    else
        return;
    // The remainder keeps the shift below 32, where it would be undefined. Input 3 gets mask 0x8,
    // and input 33 shares bit 1 with input 1.
    const uint32_t dwBit = static_cast<uint32_t>(lNumber) % 32u;
    vAddSource(1u << dwBit, poChannel->sGetName(), QBrush(poChannel->oGetColor()));
}

void TimestampTreeModel::vAddCardSources(const QString &sTypeName, bool bDigital)
{
    struct Source {
        uint32_t dwMask;
        const char *pszName;
    };
    using List = std::initializer_list<Source>;
    List oSources = {};
    static const List koFamily1Digital = {{0x100, "EXT0"}, {0x400, "Force"}};
    static const List koFamily1 = {{0x100, "EXT0"}, {0x200, "EXT1"}, {0x400, "Force"}};
    // X0 has two bits here, 0x10000000 and 0x100. The readers test for any common bit, so either
    // one marks X0 as fired.
    static const List koFamily2Digital = {
        {0x400, "Force"}, {0x10000100, "X0"}, {0x20000000, "X1"}, {0x40000000, "X2"}, {0x80000000, "X3"}};
    static const List koFamily2 = {
        {0x100, "EXT0"}, {0x400, "Force"}, {0x20000000, "X1"}, {0x40000000, "X2"}, {0x80000000, "X3"}};
    static const List koFamily3 = {{0x100, "EXT0"},     {0x400, "Force"},      {0x10000000, "X0"},
                                   {0x20000000, "X1"}, {0x40000000, "X2"}, {0x80000000, "X3"}};
    // The prefixes are compared with regard to case, and the first matching branch wins. A type
    // name that fits none leaves the list empty.
    if (bBegins(sTypeName, {"Quaz", "Quix"}))
        oSources = bDigital ? koFamily1Digital : koFamily1;
    else if (bBegins(sTypeName, {"Quop", "Quab"}))
        oSources = bDigital ? koFamily2Digital : koFamily2;
    else if (bBegins(sTypeName, {"Quev"}))
        oSources = koFamily3;
    for (const Source &ro : oSources)
        vAddSource(ro.dwMask, QLatin1String(ro.pszName), QBrush(Qt::gray));
    // Adds to the sources above rather than replacing them. The masks run from 0x10000 for PXI0 to
    // 0x2000000 for the tenth entry, so they stay below the X0 bit 0x10000000. The loop limit must
    // match the number of names.
    if (bBegins(sTypeName, {"Quix", "Quab"})) {
        static const char *const kapszPxi[] = {"PXI0", "PXI1", "PXI2", "PXI3", "PXI4",
                                              "PXI5", "PXI6", "PXI7", "PXI Star", "PXI DStarB"};
        for (uint32_t k = 0; k < 10; ++k)
            vAddSource(0x10000u << k, QLatin1String(kapszPxi[k]), QBrush(Qt::gray, Qt::Dense5Pattern));
    }
}

QString TimestampTreeModel::sTrigSourceToolTip(uint32_t dwWord) const
{
    QStringList lsAll;
    QStringList lsFired;
    // Runs backwards like loBrushes, so the names appear in the same order as the brushes. If no
    // source matches the word, the second heading is followed by nothing.
    for (int k = m_adwSourceMasks.size() - 1; k >= 0; --k) {
        lsAll << m_lsSourceNames[k];
        if (m_adwSourceMasks[k] & dwWord)
            lsFired << m_lsSourceNames[k];
    }
    return sTr("Possible trigger sources:\n") + lsAll.join(QStringLiteral(", ")) + QStringLiteral("\n\n") +
           sTr("Segment triggered by:\n") + lsFired.join(QStringLiteral(" & "));
}

QVariantList TimestampTreeModel::loBrushes(uint32_t dwWord) const
{
    QVariantList lo;
    // A word of 0 gives an empty list instead of a row of white brushes.
    if (dwWord == 0)
        return lo;
    for (int k = m_adwSourceMasks.size() - 1; k >= 0; --k)
        lo << QVariant::fromValue((m_adwSourceMasks[k] & dwWord) ? m_loSourceBrushes[k] : QBrush(Qt::white));
    return lo;
}
