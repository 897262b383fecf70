// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QVector>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "displays/thread/qvx_basedisplaythread.h"

// The worker thread of the analog display: the base pass and reductions
// for analog file channels (valid or final data, else the averaged channel
// once it has its first average), the best fit in y from the raw values
// seen, and the stream pass of the cards' live channels.
//
// The observed raw minimum and maximum per channel are kept here, written
// by the worker during a pass; dGetObservedMin/Max read them under a lock
// from any thread.
class QVX_DevAIChannel;
class QVX_Device;

class QVX_AnalogDisplayThread : public QVX_BaseDisplayThread
{
    Q_OBJECT

public:
    // One published stream picture: copies of the working records, owned by
    // the frame and never changed after publishing.
    struct StreamFrame
    {
        StreamFrame() = default;
        StreamFrame(const StreamFrame&) = delete;
        StreamFrame& operator=(const StreamFrame&) = delete;
        ~StreamFrame();
        int32_t lChannelCount = 0;
        std::vector<QVX_DisplayData*> voData;
    };

    // The analog display passes 2000, 4000, its display id + 1 and 0.
    QVX_AnalogDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                            QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_AnalogDisplayThread() override;

    uint64_t qwGetStreamSampleRate() const { return m_qwStreamSampleRate; }
    // GUI thread, when stream mode starts: takes from the settings what the
    // stream pass needs of the acquisition (the storage receiving its data,
    // the cards' analog inputs in device order with their enabled state,
    // each card's sample rate and the ABA divider). The pass works on this
    // copy and never touches the cards, their clock settings or the
    // storage lookup from the worker. Without settings the copy is empty.
    void vTakeStreamSources();
    // GUI thread, after sigSetStreamData: the newest published picture (at
    // most one is pending; a newer one replaces an untaken one), null when
    // none is waiting. The worker never waits for it.
    std::shared_ptr<const StreamFrame> takeStreamData();

Q_SIGNALS:
    void sigStreamSamplerate(uint64_t qwSamplesPerSecond);

protected:
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel* poChannel) override;
    void collectChannels(std::vector<QVX_FileChannel*>& voChannels) override;
    void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) override;
    bool getFullAreaY(QVX_DisplaySettings& oArea) override;
    uint32_t doDeviceChannelWork() override;

    // One analog input of a card in use, as stream mode found it.
    struct StreamInput
    {
        const QVX_DevAIChannel* poInput = nullptr;
        const QVX_DevAIChannel* poCopy = nullptr;
        bool bEnabled = false;
    };
    struct StreamSources
    {
        QVX_File* poStorage = nullptr;
        std::vector<StreamInput> voInputs;
        // Hz by card number (its device index).
        std::vector<uint64_t> aqwCardRates;
        uint32_t dwABADivider = 1;
    };
    void prepareStreamArea(const StreamSources& oSources, uint32_t dwSpan);
    void stackStreamOffsets(const std::vector<QVX_DevAIChannel*>& voChannels,
                            std::vector<QVX_DisplayData>& voWork);

private:
    static QVX_FileChannel* poDisplayable(QVX_FileChannel* poChannel);
    void vPublish(const std::vector<QVX_DisplayData>& voWork);

    std::atomic<uint64_t> m_qwStreamSampleRate{0};
    QMutex m_oStreamMutex;
    StreamSources m_oSources;
    std::shared_ptr<const StreamFrame> m_poPublished;
};
