// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

class QVX_Channel;
class QVX_DeviceChannel;
class QVX_DevAIChannel;
class QVX_DevDIChannel;
class QVX_DigitalBus;
class QVX_File;
class QVX_FileChannel;
class QVX_FileAIChannel;
class QVX_FileDIChannel;

// The file channels of one request that one data file holds, so that a
// reader fetches them with one block read.
struct DataRequestStorageGroup
{
    QVX_File* poFile = nullptr;
    std::vector<QVX_FileChannel*> voAIChannels;
    std::vector<QVX_FileDIChannel*> voDIChannels;
};

// The set of channels one display or calculation job wants data of: card
// channels whose data are not in a file yet, analog and digital file
// channels grouped by their data file, digital buses, the owner's display
// order of channel ids, a reference channel that the analog getters list
// last, and the common x and y range. Every requested channel's sigNewData
// sets the new-data flag (direct connections, from any thread).
//
// Threads: the owner changes the request on the GUI thread while its worker
// reads it. Every list operation takes the request's mutex (recursive), so
// a reader never sees a list half changed; a worker that walks several
// lists in one go takes roGetMutex itself around the walk. The pointers
// handed out stay valid as long as the channel list of the settings object
// owns the channels. None of the lists owns its channels.
class QVX_DataRequestSettings : public QObject
{
    Q_OBJECT

public:
    explicit QVX_DataRequestSettings(QObject* poParent = nullptr);
    ~QVX_DataRequestSettings() override;

    QMutex& roGetMutex() const { return m_oMutex; }

    // Adds by kind (card analog/digital input, analog or averaged analog
    // file, digital file, bus); other kinds are ignored. 1 when added, 0
    // otherwise.
    int32_t lAddChannel(QVX_Channel* poChannel, bool bCalcXRange, bool bRefresh);
    bool bAddDeviceChannel(QVX_DeviceChannel* poChannel);
    bool bAddFileAIChannel(QVX_FileChannel* poChannel);
    bool bAddFileDIChannel(QVX_FileDIChannel* poChannel);
    bool bAddDigitalBus(QVX_Channel* poBus);

    void vRemoveChannel(QVX_Channel* poChannel, bool bCalcXRange);
    void vRemoveFileAIChannel(QVX_FileChannel* poChannel);
    void vRemoveFileDIChannel(QVX_FileDIChannel* poChannel);
    void vRemoveDeviceAIChannel(QVX_DeviceChannel* poChannel);
    void vRemoveDeviceDIChannel(QVX_DeviceChannel* poChannel);
    void vRemoveAvFileAIChannel(QVX_FileChannel* poChannel);
    void vRemoveDigitalBus(QVX_Channel* poBus);

    // Channel access; an index beyond a list gives null.
    uint32_t dwGetNumAIChannels() const;
    uint32_t dwGetNumDIChannels() const;
    QVX_Channel* poGetAIChannel(int i, bool bListOrder) const;
    // Null in the device-channel view. Without bListOrder the reference
    // channel comes last.
    QVX_FileAIChannel* poGetFileAIChannel(int i, bool bListOrder) const;
    QVX_FileChannel* poGetFileChannelAI(int i, bool bListOrder) const;
    // Null outside the device-channel view.
    QVX_DevAIChannel* poGetLinkedAIChannel(int i, bool bListOrder) const;
    QVX_Channel* poGetLinkedAIChannelBase(int i, bool bListOrder) const;
    QVX_Channel* poGetDIChannel(int i) const;
    QVX_FileDIChannel* poGetFileDIChannel(int i) const;
    QVX_DeviceChannel* poGetDeviceChannel(int i) const;
    uint32_t dwGetNumDeviceChannels() const;
    QVX_DigitalBus* poGetDigitalBus(int i) const;
    uint32_t dwGetNumDigitalBuses() const;

    uint32_t dwGetNumStorages() const;
    QVX_File* poGetFileStorage(int i) const;
    uint32_t dwGetNumAIChannelsOfStorage(const QVX_File* poFile) const;
    uint32_t dwGetNumDIChannelsOfStorage(const QVX_File* poFile) const;
    QVX_FileChannel* poGetAIChannelOfStorage(const QVX_File* poFile, int i) const;
    QVX_FileDIChannel* poGetDIChannelOfStorage(const QVX_File* poFile, int i) const;
    bool bHasFileChannels() const;
    // A card channel of the request whose data have come into a file since
    // it was added (lRefreshChannels then puts its file channel in its
    // place): a file read in again, as a project's recording is, fills those
    // file channels in place and no channel of the request reports it.
    bool bHasCardChannelWithData() const;
    QVX_Channel* poFindChannel(int32_t lChId) const;

    // Display order of channel ids.
    int32_t lGetNumChannelIds() const;
    int32_t lGetChannelIdAt(int i) const;
    int32_t lGetChannelIdIndex(int32_t lChId) const;
    bool bContainsChannelId(int32_t lChId) const;
    void vAppendChannelId(int32_t lChId);
    void vInsertChannelId(int32_t lChId, int32_t lRefId, bool bAfter);
    void vMoveChannelId(int32_t lChId, int32_t lRefId, bool bAfter);
    // A position at or beyond the analog file list changes nothing.
    void vMoveAIChannel(int32_t lChId, int lPos);
    void vToggleReferenceChannel(int32_t lChId);
    QVX_Channel* poGetReferenceChannel() const;

    bool bIsDeviceChannelView() const { return m_bDeviceChannelView; }
    void vSetDeviceChannelView(bool bOn);
    // Under the lock: a display worker refreshes them when it adds bus lines.
    bool bHasGroupTrigChannels() const;
    bool bHasSegmentListChannels() const;
    bool bHasNewData() const { return m_bNewData; }
    void vClearNewData() { m_bNewData = false; }

    int32_t lRefreshChannels();
    void vSwitchToDeviceChannels();
    // Bus lines (line i of a bus: its card line i, else its file line i)
    // that are not in the display order. vAddBusLines adds them with
    // refresh; lRemoveHiddenBusLines removes each once (a file line only
    // when its data are valid) and gives the lines removed minus the number
    // of buses, which the digital display's worker keeps as its count.
    void vAddBusLines();
    int32_t lRemoveHiddenBusLines();
    void vCalcXRange();
    double dGetXStart() const;
    double dGetXEnd() const;
    double dGetYMin() const;
    double dGetYMax() const;

    const QString& sGetName() const { return m_sName; }
    void vSetName(const QString& sName) { m_sName = sName; }
    QObject* poGetOwner() const { return m_poOwner; }
    void vSetOwner(QObject* poOwner) { m_poOwner = poOwner; }

public Q_SLOTS:
    // Any thread: only sets the new-data flag.
    void slNewFileChData();

private:
    static bool bTimeRange(QVX_FileChannel* poChannel, double& rdStart, double& rdEnd);
    void vNoteFlags(QVX_FileChannel* poChannel);
    // Adds or removes a file channel of one kind: rvoList is the request's
    // list of the kind, pvoGroupList the kind's list in a storage group.
    template <class T>
    bool bAddFileChannel(T* poChannel, std::vector<T*>& rvoList,
                         std::vector<T*> DataRequestStorageGroup::*pvoGroupList);
    template <class T>
    void vRemoveFileChannel(T* poChannel, std::vector<T*>& rvoList,
                            std::vector<T*> DataRequestStorageGroup::*pvoGroupList);
    void vEraseGroupIfEmpty(size_t i);
    // Calls fnLine(i, poLine) for each line a bus has: line i is its card
    // line i, else its file line i.
    template <class Fn>
    static void vForEachBusLine(QVX_DigitalBus* poBus, Fn fnLine);

    mutable QMutex m_oMutex;
    std::atomic<bool> m_bDeviceChannelView{false};
    bool m_bGroupTrig = false;
    bool m_bSegmentList = false;
    std::atomic<bool> m_bNewData{false};
    double m_dXStart = 0.0;
    double m_dXEnd = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;
    QString m_sName;
    QVX_Channel* m_poReference = nullptr;
    QObject* m_poOwner = nullptr;
    std::vector<int32_t> m_alDisplayOrder;
    std::vector<DataRequestStorageGroup> m_voGroups;
    std::vector<QVX_DeviceChannel*> m_voDeviceChannels;
    std::vector<QVX_FileChannel*> m_voFileAIChannels;
    std::vector<QVX_FileDIChannel*> m_voFileDIChannels;
    // Device channels as their base: the card classes are reached through
    // the channel's own down-casts.
    std::vector<QVX_Channel*> m_voViewAIChannels;
    std::vector<QVX_Channel*> m_voViewDIChannels;
    std::vector<QVX_Channel*> m_voAvChannels;
    std::vector<QVX_Channel*> m_voBuses;
};
