// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_datarequestsettings.h"

#include "settings/qvx_tsanannotate.h"
#include <algorithm>

#include "settings/qvx_channel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devicechannel.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_filedichannel.h"

namespace {

template <class T> int iIndexOfId(const std::vector<T*>& vo, int32_t lChId)
{
    for (size_t i = 0; i < vo.size(); ++i)
        if (vo[i] && vo[i]->lGetChID() == lChId)
            return static_cast<int>(i);
    return -1;
}

template <class T> bool bContains(const std::vector<T*>& vo, const T* po)
{
    return std::find(vo.begin(), vo.end(), po) != vo.end();
}

// Picks list entry i with the reference moved to the end (lRefPos = the
// reference's position, the list size when it is absent).
template <class T> T* poReferenceLast(const std::vector<T*>& vo, int i, int lRefPos, T* poRef)
{
    const int n = static_cast<int>(vo.size());
    if (i < 0 || i >= n)
        return nullptr;
    if (lRefPos >= n || !poRef)
        return vo[static_cast<size_t>(i)];
    if (i < lRefPos)
        return vo[static_cast<size_t>(i)];
    if (i + 1 < n)
        return vo[static_cast<size_t>(i + 1)];
    return poRef;
}

// Drops the entry of lChId from vo, if listed.
template <class T> void vEraseId(std::vector<T*>& vo, int32_t lChId)
{
    const int iPos = iIndexOfId(vo, lChId);
    if (iPos >= 0)
        vo.erase(vo.begin() + iPos);
}

// Lists a file channel in the group of its data file (a new group when the
// file has none yet); pvoList picks the group's analog or digital list.
template <class T>
void vAddToFileGroup(std::vector<DataRequestStorageGroup>& voGroups, T* poChannel,
                     std::vector<T*> DataRequestStorageGroup::*pvoList)
{
    QVX_File* poFile = poChannel->poGetFile();
    if (!poFile)
        return;
    auto it = std::find_if(voGroups.begin(), voGroups.end(),
                           [poFile](const DataRequestStorageGroup& o) { return o.poFile == poFile; });
    if (it == voGroups.end()) {
        voGroups.push_back(DataRequestStorageGroup());
        voGroups.back().poFile = poFile;
        it = voGroups.end() - 1;
    }
    ((*it).*pvoList).push_back(poChannel);
}

// The length of a file's group list, 0 when the file has no group.
template <class T>
uint32_t dwGroupCount(const std::vector<DataRequestStorageGroup>& voGroups, const QVX_File* poFile,
                      std::vector<T*> DataRequestStorageGroup::*pvoList)
{
    for (const DataRequestStorageGroup& o : voGroups)
        if (o.poFile == poFile)
            return static_cast<uint32_t>((o.*pvoList).size());
    return 0;
}

// Entry i of a file's group list, nullptr when there is none.
template <class T>
T* poGroupEntry(const std::vector<DataRequestStorageGroup>& voGroups, const QVX_File* poFile, int i,
                std::vector<T*> DataRequestStorageGroup::*pvoList)
{
    if (i < 0)
        return nullptr;
    for (const DataRequestStorageGroup& o : voGroups)
        if (o.poFile == poFile && static_cast<int>((o.*pvoList).size()) > i)
            return (o.*pvoList)[size_t(i)];
    return nullptr;
}

}  // namespace

QVX_DataRequestSettings::QVX_DataRequestSettings(QObject* poParent)
    : QObject(poParent), m_oMutex(QMutex::Recursive)
{
}

QVX_DataRequestSettings::~QVX_DataRequestSettings() = default;

int32_t QVX_DataRequestSettings::lAddChannel(QVX_Channel* poChannel, bool bCalcXRange, bool bRefresh)
{
    if (!poChannel)
        return 0;
    QVX_MutexLocker oLock(&m_oMutex);
    bool bAdded = false;
    switch (poChannel->dwGetType()) {
    case QVX_Channel::kTypeDevAI:
    case QVX_Channel::kTypeDevDI:
        bAdded = bAddDeviceChannel(poChannel->poToDeviceChannel());
        if (bAdded && bRefresh)
            lRefreshChannels();
        break;
    case QVX_Channel::kTypeFileAI:
    case QVX_Channel::kTypeAvFileAI:
        bAdded = bAddFileAIChannel(poChannel->poGetFileChannel());
        break;
    case QVX_Channel::kTypeFileDI:
        bAdded = bAddFileDIChannel(poChannel->poGetFileDIChannel());
        break;
    case QVX_Channel::kTypeDigitalBus:
        bAdded = bAddDigitalBus(poChannel);
        break;
    default:
        return 0;
    }
    if (bCalcXRange)
        vCalcXRange();
    return bAdded ? 1 : 0;
}

bool QVX_DataRequestSettings::bAddDeviceChannel(QVX_DeviceChannel* poChannel)
{
    if (!poChannel)
        return false;
    QVX_MutexLocker oLock(&m_oMutex);
    if (bContains(m_voDeviceChannels, poChannel))
        return false;
    connect(poChannel, &QVX_DeviceChannel::sigNewData, this, &QVX_DataRequestSettings::slNewFileChData,
            Qt::DirectConnection);
    m_voDeviceChannels.push_back(poChannel);
    return true;
}

void QVX_DataRequestSettings::vNoteFlags(QVX_FileChannel* poChannel)
{
    if (poChannel->bIsModeGroupTrig())
        m_bGroupTrig = true;
    if (poChannel->bHasSegmentList())
        m_bSegmentList = true;
}

template <class T>
bool QVX_DataRequestSettings::bAddFileChannel(T* poChannel, std::vector<T*>& rvoList,
                                              std::vector<T*> DataRequestStorageGroup::*pvoGroupList)
{
    if (!poChannel)
        return false;
    QVX_MutexLocker oLock(&m_oMutex);
    // Connected also when listed already: one sigNewData then counts twice.
    connect(poChannel, &QVX_FileChannel::sigNewData, this, &QVX_DataRequestSettings::slNewFileChData,
            Qt::DirectConnection);
    if (bContains(rvoList, poChannel))
        return false;
    vNoteFlags(poChannel);
    rvoList.push_back(poChannel);
    vAddToFileGroup(m_voGroups, poChannel, pvoGroupList);
    return true;
}

bool QVX_DataRequestSettings::bAddFileAIChannel(QVX_FileChannel* poChannel)
{
    return bAddFileChannel(poChannel, m_voFileAIChannels, &DataRequestStorageGroup::voAIChannels);
}

bool QVX_DataRequestSettings::bAddFileDIChannel(QVX_FileDIChannel* poChannel)
{
    return bAddFileChannel(poChannel, m_voFileDIChannels, &DataRequestStorageGroup::voDIChannels);
}

bool QVX_DataRequestSettings::bAddDigitalBus(QVX_Channel* poBus)
{
    if (!poBus)
        return false;
    QVX_MutexLocker oLock(&m_oMutex);
    if (bContains(m_voBuses, poBus))
        return false;
    m_voBuses.push_back(poBus);
    return true;
}

void QVX_DataRequestSettings::vRemoveChannel(QVX_Channel* poChannel, bool bCalcXRange)
{
    if (!poChannel)
        return;
    QVX_MutexLocker oLock(&m_oMutex);
    switch (poChannel->dwGetType()) {
    case QVX_Channel::kTypeDevAI:
        vRemoveDeviceAIChannel(poChannel->poToDeviceChannel());
        break;
    case QVX_Channel::kTypeDevDI:
        vRemoveDeviceDIChannel(poChannel->poToDeviceChannel());
        break;
    case QVX_Channel::kTypeFileAI:
        vRemoveFileAIChannel(poChannel->poGetFileChannel());
        break;
    case QVX_Channel::kTypeFileDI:
        vRemoveFileDIChannel(poChannel->poGetFileDIChannel());
        break;
    case QVX_Channel::kTypeAvFileAI:
        vRemoveAvFileAIChannel(poChannel->poGetFileChannel());
        break;
    case QVX_Channel::kTypeDigitalBus:
        vRemoveDigitalBus(poChannel);
        break;
    default:
        break;
    }
    if (bCalcXRange)
        vCalcXRange();
    auto it = std::find(m_alDisplayOrder.begin(), m_alDisplayOrder.end(), poChannel->lGetChID());
    if (it != m_alDisplayOrder.end())
        m_alDisplayOrder.erase(it);
}

void QVX_DataRequestSettings::vEraseGroupIfEmpty(size_t i)
{
    // A group goes only when neither list holds a channel: the file's other
    // kind keeps being read together.
    if (i < m_voGroups.size() && m_voGroups[i].voAIChannels.empty() && m_voGroups[i].voDIChannels.empty())
        m_voGroups.erase(m_voGroups.begin() + static_cast<std::ptrdiff_t>(i));
}

template <class T>
void QVX_DataRequestSettings::vRemoveFileChannel(T* poChannel, std::vector<T*>& rvoList,
                                                 std::vector<T*> DataRequestStorageGroup::*pvoGroupList)
{
    if (!poChannel)
        return;
    QVX_MutexLocker oLock(&m_oMutex);
    disconnect(poChannel, &QVX_FileChannel::sigNewData, this, &QVX_DataRequestSettings::slNewFileChData);
    const int32_t lId = poChannel->lGetChID();
    vEraseId(rvoList, lId);
    if (m_poReference && m_poReference->lGetChID() == lId)
        m_poReference = nullptr;
    if (!poChannel->poGetFile())
        return;
    for (size_t g = 0; g < m_voGroups.size(); ++g) {
        std::vector<T*>& rvoGroup = m_voGroups[g].*pvoGroupList;
        const int iPos = iIndexOfId(rvoGroup, lId);
        if (iPos < 0)
            continue;
        rvoGroup.erase(rvoGroup.begin() + iPos);
        vEraseGroupIfEmpty(g);
        return;
    }
}

void QVX_DataRequestSettings::vRemoveFileAIChannel(QVX_FileChannel* poChannel)
{
    vRemoveFileChannel(poChannel, m_voFileAIChannels, &DataRequestStorageGroup::voAIChannels);
}

void QVX_DataRequestSettings::vRemoveFileDIChannel(QVX_FileDIChannel* poChannel)
{
    vRemoveFileChannel(poChannel, m_voFileDIChannels, &DataRequestStorageGroup::voDIChannels);
}

void QVX_DataRequestSettings::vRemoveAvFileAIChannel(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    QVX_MutexLocker oLock(&m_oMutex);
    const int iPos = iIndexOfId(m_voAvChannels, poChannel->lGetChID());
    if (iPos >= 0)
        m_voAvChannels.erase(m_voAvChannels.begin() + iPos);
    else
        vRemoveFileAIChannel(poChannel);
}

void QVX_DataRequestSettings::vRemoveDeviceAIChannel(QVX_DeviceChannel* poChannel)
{
    if (!poChannel)
        return;
    QVX_MutexLocker oLock(&m_oMutex);
    disconnect(poChannel, &QVX_DeviceChannel::sigNewData, this, &QVX_DataRequestSettings::slNewFileChData);
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel()) {
        vRemoveFileAIChannel(poFile);
        return;
    }
    vEraseId(m_voDeviceChannels, poChannel->lGetChID());
}

void QVX_DataRequestSettings::vRemoveDeviceDIChannel(QVX_DeviceChannel* poChannel)
{
    if (!poChannel)
        return;
    QVX_MutexLocker oLock(&m_oMutex);
    disconnect(poChannel, &QVX_DeviceChannel::sigNewData, this, &QVX_DataRequestSettings::slNewFileChData);
    if (QVX_FileDIChannel* poFile = poChannel->poGetFileDIChannel()) {
        vRemoveFileDIChannel(poFile);
        return;
    }
    vEraseId(m_voDeviceChannels, poChannel->lGetChID());
}

template <class Fn>
void QVX_DataRequestSettings::vForEachBusLine(QVX_DigitalBus* poBus, Fn fnLine)
{
    const uint32_t dwLines =
        static_cast<uint32_t>(std::max(poBus->m_voDevDIChannels.size(), poBus->m_voFileDIChannels.size()));
    for (uint32_t i = 0; i < dwLines; ++i) {
        QVX_Channel* poLine = poBus->poGetDevDIChannel(i);
        if (!poLine)
            poLine = poBus->poGetFileDIChannel(i);
        if (poLine)
            fnLine(i, poLine);
    }
}

void QVX_DataRequestSettings::vRemoveDigitalBus(QVX_Channel* poBus)
{
    if (!poBus)
        return;
    QVX_MutexLocker oLock(&m_oMutex);
    const int iPos = iIndexOfId(m_voBuses, poBus->lGetChID());
    if (iPos < 0)
        return;
    // The bus's lines that the owner does not show for themselves go with it.
    if (QVX_DigitalBus* poDigitalBus = poBus->poToDigitalBus()) {
        vForEachBusLine(poDigitalBus, [this](uint32_t, QVX_Channel* poLine) {
            if (!bContainsChannelId(poLine->lGetChID()))
                vRemoveChannel(poLine, false);
        });
    }
    m_voBuses.erase(m_voBuses.begin() + iPos);
}

bool QVX_DataRequestSettings::bHasGroupTrigChannels() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_bGroupTrig;
}

bool QVX_DataRequestSettings::bHasSegmentListChannels() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_bSegmentList;
}

void QVX_DataRequestSettings::vAddBusLines()
{
    QVX_MutexLocker oLock(&m_oMutex);
    // lAddChannel may move entries between lists, never the bus list.
    const std::vector<QVX_Channel*> voBuses = m_voBuses;
    for (QVX_Channel* po : voBuses) {
        QVX_DigitalBus* poBus = po->poToDigitalBus();
        if (!poBus)
            continue;
        vForEachBusLine(poBus, [this](uint32_t, QVX_Channel* poLine) {
            if (!bContainsChannelId(poLine->lGetChID()))
                lAddChannel(poLine, false, true);
        });
    }
}

int32_t QVX_DataRequestSettings::lRemoveHiddenBusLines()
{
    QVX_MutexLocker oLock(&m_oMutex);
    const std::vector<QVX_Channel*> voBuses = m_voBuses;
    std::vector<QVX_Channel*> voRemoved;
    for (QVX_Channel* po : voBuses) {
        QVX_DigitalBus* poBus = po->poToDigitalBus();
        if (!poBus)
            continue;
        vForEachBusLine(poBus, [&](uint32_t i, QVX_Channel* poLine) {
            if (bContainsChannelId(poLine->lGetChID()) || bContains(voRemoved, poLine))
                return;
            const bool bCardLine = poBus->poGetDevDIChannel(i) != nullptr;
            if (!bCardLine) {
                QVX_FileChannel* poFile = poLine->poGetFileChannel();
                if (!poFile || !poFile->bIsDataValid())
                    return;
            }
            vRemoveChannel(poLine, false);
            voRemoved.push_back(poLine);
        });
    }
    return static_cast<int32_t>(voRemoved.size()) - static_cast<int32_t>(voBuses.size());
}

uint32_t QVX_DataRequestSettings::dwGetNumAIChannels() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return static_cast<uint32_t>(m_bDeviceChannelView ? m_voViewAIChannels.size() : m_voFileAIChannels.size());
}

uint32_t QVX_DataRequestSettings::dwGetNumDIChannels() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return static_cast<uint32_t>(m_bDeviceChannelView ? m_voViewDIChannels.size() : m_voFileDIChannels.size());
}

QVX_Channel* QVX_DataRequestSettings::poGetAIChannel(int i, bool bListOrder) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (m_bDeviceChannelView)
        return poGetLinkedAIChannelBase(i, bListOrder);
    return poGetFileChannelAI(i, bListOrder);
}

QVX_FileChannel* QVX_DataRequestSettings::poGetFileChannelAI(int i, bool bListOrder) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (m_bDeviceChannelView)
        return nullptr;
    if (bListOrder || !m_poReference)
        return (i >= 0 && i < static_cast<int>(m_voFileAIChannels.size())) ? m_voFileAIChannels[size_t(i)]
                                                                          : nullptr;
    QVX_FileChannel* poRef = m_poReference->poGetFileAIChannel();
    if (!poRef)
        poRef = m_poReference->poGetFileChannel();
    auto it = std::find(m_voFileAIChannels.begin(), m_voFileAIChannels.end(), poRef);
    const int lRefPos = static_cast<int>(it - m_voFileAIChannels.begin());
    return poReferenceLast(m_voFileAIChannels, i, lRefPos, poRef);
}

QVX_FileAIChannel* QVX_DataRequestSettings::poGetFileAIChannel(int i, bool bListOrder) const
{
    QVX_FileChannel* po = poGetFileChannelAI(i, bListOrder);
    return po ? po->poGetFileAIChannel() : nullptr;
}

QVX_Channel* QVX_DataRequestSettings::poGetLinkedAIChannelBase(int i, bool bListOrder) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (!m_bDeviceChannelView)
        return nullptr;
    if (bListOrder || !m_poReference)
        return (i >= 0 && i < static_cast<int>(m_voViewAIChannels.size())) ? m_voViewAIChannels[size_t(i)]
                                                                          : nullptr;
    auto it = std::find(m_voViewAIChannels.begin(), m_voViewAIChannels.end(), m_poReference);
    const int lRefPos = static_cast<int>(it - m_voViewAIChannels.begin());
    return poReferenceLast(m_voViewAIChannels, i, lRefPos, m_poReference);
}

QVX_DevAIChannel* QVX_DataRequestSettings::poGetLinkedAIChannel(int i, bool bListOrder) const
{
    QVX_Channel* po = poGetLinkedAIChannelBase(i, bListOrder);
    return po ? po->poToDevAIChannel() : nullptr;
}

QVX_Channel* QVX_DataRequestSettings::poGetDIChannel(int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (m_bDeviceChannelView)
        return (i >= 0 && i < static_cast<int>(m_voViewDIChannels.size())) ? m_voViewDIChannels[size_t(i)]
                                                                          : nullptr;
    return (i >= 0 && i < static_cast<int>(m_voFileDIChannels.size())) ? m_voFileDIChannels[size_t(i)]
                                                                      : nullptr;
}

QVX_FileDIChannel* QVX_DataRequestSettings::poGetFileDIChannel(int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (m_bDeviceChannelView || i < 0 || i >= static_cast<int>(m_voFileDIChannels.size()))
        return nullptr;
    return m_voFileDIChannels[size_t(i)];
}

QVX_DeviceChannel* QVX_DataRequestSettings::poGetDeviceChannel(int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return (i >= 0 && i < static_cast<int>(m_voDeviceChannels.size())) ? m_voDeviceChannels[size_t(i)] : nullptr;
}

uint32_t QVX_DataRequestSettings::dwGetNumDeviceChannels() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return static_cast<uint32_t>(m_voDeviceChannels.size());
}

QVX_DigitalBus* QVX_DataRequestSettings::poGetDigitalBus(int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return (i >= 0 && i < static_cast<int>(m_voBuses.size())) ? m_voBuses[size_t(i)]->poToDigitalBus() : nullptr;
}

uint32_t QVX_DataRequestSettings::dwGetNumDigitalBuses() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return static_cast<uint32_t>(m_voBuses.size());
}

uint32_t QVX_DataRequestSettings::dwGetNumStorages() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return static_cast<uint32_t>(m_voGroups.size());
}

QVX_File* QVX_DataRequestSettings::poGetFileStorage(int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return (i >= 0 && i < static_cast<int>(m_voGroups.size())) ? m_voGroups[size_t(i)].poFile : nullptr;
}

uint32_t QVX_DataRequestSettings::dwGetNumAIChannelsOfStorage(const QVX_File* poFile) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return dwGroupCount(m_voGroups, poFile, &DataRequestStorageGroup::voAIChannels);
}

uint32_t QVX_DataRequestSettings::dwGetNumDIChannelsOfStorage(const QVX_File* poFile) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return dwGroupCount(m_voGroups, poFile, &DataRequestStorageGroup::voDIChannels);
}

QVX_FileChannel* QVX_DataRequestSettings::poGetAIChannelOfStorage(const QVX_File* poFile, int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return poGroupEntry(m_voGroups, poFile, i, &DataRequestStorageGroup::voAIChannels);
}

QVX_FileDIChannel* QVX_DataRequestSettings::poGetDIChannelOfStorage(const QVX_File* poFile, int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return poGroupEntry(m_voGroups, poFile, i, &DataRequestStorageGroup::voDIChannels);
}

bool QVX_DataRequestSettings::bHasFileChannels() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return !m_voFileAIChannels.empty() || !m_voFileDIChannels.empty() || !m_voAvChannels.empty();
}

bool QVX_DataRequestSettings::bHasCardChannelWithData() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return std::any_of(m_voDeviceChannels.begin(), m_voDeviceChannels.end(), [](QVX_DeviceChannel* poDev) {
        const QVX_FileChannel* poFile = poDev->poGetFileAIChannel();
        if (!poFile)
            poFile = poDev->poGetFileDIChannel();
        return poFile && poFile->bIsDataValid();
    });
}

QVX_Channel* QVX_DataRequestSettings::poFindChannel(int32_t lChId) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    int i = iIndexOfId(m_voFileAIChannels, lChId);
    if (i >= 0)
        return m_voFileAIChannels[size_t(i)];
    if ((i = iIndexOfId(m_voFileDIChannels, lChId)) >= 0)
        return m_voFileDIChannels[size_t(i)];
    if ((i = iIndexOfId(m_voBuses, lChId)) >= 0)
        return m_voBuses[size_t(i)];
    if ((i = iIndexOfId(m_voAvChannels, lChId)) >= 0)
        return m_voAvChannels[size_t(i)];
    if ((i = iIndexOfId(m_voDeviceChannels, lChId)) >= 0)
        return m_voDeviceChannels[size_t(i)];
    return nullptr;
}

int32_t QVX_DataRequestSettings::lGetNumChannelIds() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return static_cast<int32_t>(m_alDisplayOrder.size());
}

int32_t QVX_DataRequestSettings::lGetChannelIdAt(int i) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return (i >= 0 && i < static_cast<int>(m_alDisplayOrder.size())) ? m_alDisplayOrder[size_t(i)] : -1;
}

int32_t QVX_DataRequestSettings::lGetChannelIdIndex(int32_t lChId) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    auto it = std::find(m_alDisplayOrder.begin(), m_alDisplayOrder.end(), lChId);
    return it == m_alDisplayOrder.end() ? -1 : static_cast<int32_t>(it - m_alDisplayOrder.begin());
}

bool QVX_DataRequestSettings::bContainsChannelId(int32_t lChId) const
{
    return lGetChannelIdIndex(lChId) >= 0;
}

void QVX_DataRequestSettings::vAppendChannelId(int32_t lChId)
{
    QVX_MutexLocker oLock(&m_oMutex);
    m_alDisplayOrder.push_back(lChId);
}

void QVX_DataRequestSettings::vInsertChannelId(int32_t lChId, int32_t lRefId, bool bAfter)
{
    QVX_MutexLocker oLock(&m_oMutex);
    auto it = std::find(m_alDisplayOrder.begin(), m_alDisplayOrder.end(), lRefId);
    if (it == m_alDisplayOrder.end())
        return;
    m_alDisplayOrder.insert(bAfter ? it + 1 : it, lChId);
}

void QVX_DataRequestSettings::vMoveChannelId(int32_t lChId, int32_t lRefId, bool bAfter)
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (lChId == lRefId || m_alDisplayOrder.empty())
        return;
    // A move that has nowhere to go leaves the order as it is: taking the
    // channel out first would drop it from the display for good.
    if (std::find(m_alDisplayOrder.begin(), m_alDisplayOrder.end(), lRefId) == m_alDisplayOrder.end())
        return;
    auto it = std::find(m_alDisplayOrder.begin(), m_alDisplayOrder.end(), lChId);
    if (it != m_alDisplayOrder.end())
        m_alDisplayOrder.erase(it);
    vInsertChannelId(lChId, lRefId, bAfter);
}

void QVX_DataRequestSettings::vMoveAIChannel(int32_t lChId, int lPos)
{
    QVX_MutexLocker oLock(&m_oMutex);
    const int iFrom = iIndexOfId(m_voFileAIChannels, lChId);
    if (iFrom < 0 || lPos < 0 || lPos >= static_cast<int>(m_voFileAIChannels.size()))
        return;
    QVX_FileChannel* poChannel = m_voFileAIChannels[size_t(iFrom)];
    m_voFileAIChannels.erase(m_voFileAIChannels.begin() + iFrom);
    m_voFileAIChannels.insert(m_voFileAIChannels.begin() + lPos, poChannel);
    QVX_File* poFile = poChannel->poGetFile();
    if (!poFile)
        return;
    size_t j = 0;
    for (int k = 0; k < lPos; ++k)
        if (m_voFileAIChannels[size_t(k)]->poGetFile() == poFile)
            ++j;
    for (DataRequestStorageGroup& o : m_voGroups) {
        if (o.poFile != poFile)
            continue;
        size_t n = 0;
        for (auto it = o.voAIChannels.begin(); it != o.voAIChannels.end();) {
            if ((*it)->lGetChID() == lChId) {
                it = o.voAIChannels.erase(it);
                ++n;
            } else {
                ++it;
            }
        }
        for (size_t k = 0; k < n; ++k)
            o.voAIChannels.insert(o.voAIChannels.begin() + static_cast<std::ptrdiff_t>(std::min(j, o.voAIChannels.size())),
                                  poChannel);
        break;
    }
}

void QVX_DataRequestSettings::vToggleReferenceChannel(int32_t lChId)
{
    QVX_MutexLocker oLock(&m_oMutex);
    if (m_poReference && m_poReference->lGetChID() == lChId) {
        m_poReference = nullptr;
        return;
    }
    if (lChId == -1)
        return;
    int i;
    if (m_bDeviceChannelView) {
        if ((i = iIndexOfId(m_voViewAIChannels, lChId)) >= 0)
            m_poReference = m_voViewAIChannels[size_t(i)];
        return;
    }
    if ((i = iIndexOfId(m_voFileAIChannels, lChId)) >= 0)
        m_poReference = m_voFileAIChannels[size_t(i)];
    else if ((i = iIndexOfId(m_voFileDIChannels, lChId)) >= 0)
        m_poReference = m_voFileDIChannels[size_t(i)];
}

QVX_Channel* QVX_DataRequestSettings::poGetReferenceChannel() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_poReference;
}

void QVX_DataRequestSettings::vSetDeviceChannelView(bool bOn)
{
    QVX_MutexLocker oLock(&m_oMutex);
    m_bDeviceChannelView = bOn;
    if (!bOn)
        return;
    m_voViewAIChannels.clear();
    m_voViewDIChannels.clear();
    auto vAddAI = [this](QVX_Channel* po) {
        QVX_DeviceChannel* poDev = po ? po->poToDeviceChannel() : nullptr;
        if (poDev && poDev->bIsEnabled() && poDev->poToDevAIChannel())
            m_voViewAIChannels.push_back(poDev);
    };
    auto vAddDI = [this](QVX_Channel* po) {
        QVX_DeviceChannel* poDev = po ? po->poToDeviceChannel() : nullptr;
        if (poDev && poDev->bIsEnabled() && poDev->poToDevDIChannel())
            m_voViewDIChannels.push_back(poDev);
    };
    for (QVX_DeviceChannel* po : m_voDeviceChannels) {
        vAddAI(po);
        vAddDI(po);
    }
    for (QVX_FileChannel* po : m_voFileAIChannels)
        vAddAI(po->poToDeviceChannel());
    for (QVX_FileDIChannel* po : m_voFileDIChannels)
        vAddDI(po->poToDeviceChannel());
}

int32_t QVX_DataRequestSettings::lRefreshChannels()
{
    QVX_MutexLocker oLock(&m_oMutex);
    for (size_t i = 0; i < m_voDeviceChannels.size();) {
        QVX_DeviceChannel* poDev = m_voDeviceChannels[i];
        QVX_FileChannel* poFile = poDev->poGetFileAIChannel();
        if (!poFile)
            poFile = poDev->poGetFileDIChannel();
        if (poFile && poFile->bIsDataValid()) {
            m_voDeviceChannels.erase(m_voDeviceChannels.begin() + static_cast<std::ptrdiff_t>(i));
            lAddChannel(poFile, false, true);
            i = 0;
            continue;
        }
        ++i;
    }
    bool bRestart = true;
    while (bRestart) {
        bRestart = false;
        m_bGroupTrig = false;
        m_bSegmentList = false;
        std::vector<QVX_FileChannel*> voAll(m_voFileAIChannels.begin(), m_voFileAIChannels.end());
        voAll.insert(voAll.end(), m_voFileDIChannels.begin(), m_voFileDIChannels.end());
        for (QVX_FileChannel* po : voAll) {
            if (!po->bIsDataValid() && !po->bIsResult()) {
                QVX_DeviceChannel* poSource = po->poToDeviceChannel();
                vRemoveChannel(po, false);
                if (poSource)
                    lAddChannel(poSource, false, false);
                bRestart = true;
                break;
            }
            vNoteFlags(po);
        }
    }
    for (DataRequestStorageGroup& o : m_voGroups) {
        for (QVX_FileChannel* po : o.voAIChannels)
            if (po->poGetFile() != o.poFile)
                o.poFile = po->poGetFile();
        for (QVX_FileDIChannel* po : o.voDIChannels)
            if (po->poGetFile() != o.poFile)
                o.poFile = po->poGetFile();
    }
    vCalcXRange();
    return 0;
}

void QVX_DataRequestSettings::vSwitchToDeviceChannels()
{
    QVX_MutexLocker oLock(&m_oMutex);
    for (size_t i = 0; i < m_voFileAIChannels.size();) {
        QVX_FileChannel* po = m_voFileAIChannels[i];
        QVX_DeviceChannel* poSource = po->poToDeviceChannel();
        if (!poSource) {
            ++i;
            continue;
        }
        const bool bWasReference = m_poReference && m_poReference->lGetChID() == po->lGetChID();
        vRemoveChannel(po, false);
        lAddChannel(poSource, false, false);
        if (bWasReference)
            m_poReference = poSource;
        i = 0;
    }
}

bool QVX_DataRequestSettings::bTimeRange(QVX_FileChannel* po, double& rdStart, double& rdEnd)
{
    const uint32_t dwMode = po->dwGetModeCode();
    if (dwMode == 4 || dwMode == 32 || dwMode == 1024) {
        const uint32_t n = po->dwGetNumSegments();
        rdStart = po->dGetSegmentStartTime(0);
        rdEnd = n ? po->dGetSegmentEndTime(n - 1) : 0.0;
        if (dwMode == 1024 && n == 0)
            rdEnd = rdStart;
        return true;
    }
    const double dT = po->dGetSamplePeriod(true);
    const double dLen = static_cast<double>(po->qwGetLen(true));
    const double dBase = static_cast<double>(po->qwGetSampleOffset(true) + po->qwGetTriggerDelay(true) -
                                             po->qwGetTrigPos(true));
    rdStart = dBase * dT;
    rdEnd = (dLen + dBase) * dT;
    const double dPost = static_cast<double>(po->qwGetPostTrigger(true));
    if (dLen < dPost) {
        rdStart += (dPost - dLen) * dT;
        rdEnd += (dPost - dLen) * dT;
    }
    return true;
}

void QVX_DataRequestSettings::vCalcXRange()
{
    QVX_MutexLocker oLock(&m_oMutex);
    double dStart = 0.0, dEnd = 0.0, dYMin = 0.0, dYMax = 0.0;
    bool bFirst = true;
    for (QVX_FileChannel* po : m_voFileAIChannels) {
        double a, b;
        bTimeRange(po, a, b);
        if (bFirst) {
            dStart = a;
            dEnd = b;
            dYMin = po->lGetRangeMin();
            dYMax = po->lGetRangeMax();
            bFirst = false;
            continue;
        }
        dStart = std::min(dStart, a);
        dEnd = std::max(dEnd, b);
        dYMin = std::min(dYMin, static_cast<double>(po->lGetRangeMin()));
        dYMax = std::max(dYMax, static_cast<double>(po->lGetRangeMax()));
    }
    bFirst = true;
    for (QVX_FileDIChannel* po : m_voFileDIChannels) {
        double a, b;
        bTimeRange(po, a, b);
        if (bFirst) {
            dStart = a;
            dEnd = b;
            bFirst = false;
            continue;
        }
        dStart = std::min(dStart, a);
        dEnd = std::max(dEnd, b);
    }
    // A bus counts by its first file line, against what the passes before
    // found (0 when there was nothing).
    for (QVX_Channel* po : m_voBuses) {
        QVX_DigitalBus* poBus = po->poToDigitalBus();
        QVX_FileDIChannel* poLine = poBus ? poBus->poGetFileDIChannel(0) : nullptr;
        if (!poLine)
            continue;
        double a, b;
        bTimeRange(poLine, a, b);
        dStart = std::min(dStart, a);
        dEnd = std::max(dEnd, b);
    }
    m_dXStart = dStart;
    m_dXEnd = dEnd;
    m_dYMin = dYMin;
    m_dYMax = dYMax;
}

double QVX_DataRequestSettings::dGetXStart() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_dXStart;
}

double QVX_DataRequestSettings::dGetXEnd() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_dXEnd;
}

double QVX_DataRequestSettings::dGetYMin() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_dYMin;
}

double QVX_DataRequestSettings::dGetYMax() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_dYMax;
}

void QVX_DataRequestSettings::slNewFileChData()
{
    m_bNewData = true;
}
