// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TIMESTAMPTREEMODEL_H
#define TIMESTAMPTREEMODEL_H

#include <QAbstractItemModel>
#include <QBrush>
#include <QList>
#include <QStringList>
#include <QVector>

#include <cstdint>

class QDateTime;
class QVX_Channel;
class QVX_File;
class QVX_FileChannel;

// One data storage of the timestamp table: a group row and one row per segment.
struct TimestampGroup
{
    // File name of the storage, or "Current Acquisition".
    QString sName;
    // The storage's first channel (not owned); its file channel supplies the
    // segment rows.
    QVX_Channel *poChannel = nullptr;
    // Smallest, largest and mean difference between the trigger times of
    // consecutive segments, microseconds; meaningless with fewer than two
    // segments (bStatistics false).
    double dMinDiff = 0.0;
    double dMaxDiff = 0.0;
    double dAvgDiff = 0.0;
    bool bStatistics = false;
    // Segment rows as counted at the rebuild: the view learns of a changed
    // count only through a reset.
    uint32_t dwSegments = 0;
};

// The table of the "Timestamps" dock: one group per data storage, one row per
// segment with its trigger time, difference to the previous one, length, XIO
// word and trigger sources. Rebuilt by vSetFiles; between rebuilds it
// reads the groups' channels, so it drops every group the moment a file
// channel is being removed (vForgetChannels).
class TimestampTreeModel : public QAbstractItemModel
{
public:
    enum Column {
        kColSegment,
        kColTrigSource,
        kColXio,
        kColPosHms,
        kColDiffHms,
        kColPosUs,
        kColDiffUs,
        kColPosSample,
        kColDiffSample,
        kColLengthUs,
        kColLengthSample,
        kColumns
    };
    // Role of column 1 holding the segment's brushes (a QVariantList of QBrush).
    static constexpr int kBrushRole = Qt::UserRole;

    explicit TimestampTreeModel(QObject *poParent = nullptr);

    QModelIndex index(int lRow, int lColumn, const QModelIndex &oParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &oIndex) const override;
    int rowCount(const QModelIndex &oParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &oParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &oIndex, int lRole = Qt::DisplayRole) const override;
    QVariant headerData(int lSection, Qt::Orientation eOrientation, int lRole = Qt::DisplayRole) const override;

    // Rebuilds the groups from the storages, in order; an empty list keeps
    // the groups of the last rebuild. Groups of the same channels with the
    // same segment counts as before are refreshed in place (dataChanged);
    // any other change resets the model.
    void vSetFiles(const QList<QVX_File *> &lpoFiles);
    // Drops every group (a channel they may read is going away).
    void vForgetChannels();

    int lGetGroupCount() const { return m_loGroups.size(); }
    const TimestampGroup &roGetGroup(int i) const { return m_loGroups[i]; }
    // The possible trigger sources of the last rebuild, in the order found.
    const QVector<uint32_t> &adwGetSourceMasks() const { return m_adwSourceMasks; }
    const QStringList &lsGetSourceNames() const { return m_lsSourceNames; }

    // "%1:%2:%3.%4" (hours, minutes, seconds, milliseconds) of a time in
    // milliseconds; every negative part shows as 0.
    static QString sFormatHms(double dMilliseconds);
    // The locale's short date and long time, "." and the milliseconds.
    static QString sFormatDateTime(const QDateTime &oDateTime);

private:
    QVX_FileChannel *poFileChannel(int lGroup) const;
    // Fills the empty groups and sources from the storages.
    void vBuild(const QList<QVX_File *> &lpoFiles);
    QVariant oSegmentData(const TimestampGroup &roGroup, uint32_t i, int lColumn, int lRole) const;
    void vAddChannelSource(const QVX_Channel *poChannel, const QVX_File *poFile);
    void vAddCardSources(const QString &sTypeName, bool bDigital);
    void vAddSource(uint32_t dwMask, const QString &sName, const QBrush &oBrush);
    QString sTrigSourceToolTip(uint32_t dwWord) const;
    QVariantList loBrushes(uint32_t dwWord) const;

    QList<TimestampGroup> m_loGroups;
    QVector<uint32_t> m_adwSourceMasks;
    QStringList m_lsSourceNames;
    QList<QBrush> m_loSourceBrushes;
};

#endif
