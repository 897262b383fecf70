// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "settings/devices/qvx_filechannel.h"

class ChannelUnitScaling;
class QVX_DeviceChannel;

// A file channel with analog samples. When it holds the data of a card's
// analog input (its source), its name follows the card channel's and it
// uses the card channel's unit scaling; without a source it keeps its own
// scaling, created on first use and owned by the channel.
class QVX_FileAIChannel : public QVX_FileChannel
{
    Q_OBJECT

public:
    explicit QVX_FileAIChannel(int32_t lChID);
    ~QVX_FileAIChannel() override;

    uint32_t dwGetType() const override { return kTypeFileAI; }
    // Entry (channel id modulo 16) of the analog colour list.
    void vSetDefaultColor() override;
    // Keeps at most 31 characters and passes a changed name to the source.
    void vSetName(const QString& sName) override;
    QVX_DeviceChannel* poToDeviceChannel() override { return m_poSource; }
    QVX_DevAIChannel* poToDevAIChannel() override;
    QVX_FileAIChannel* poGetFileAIChannel() override { return this; }
    // The source's scaling, else the channel's own one. Never null.
    ChannelUnitScaling* poGetUnitScaling() override;
    ST_QVXE_CHINFO oGetChInfo() const override;
    // The x offset less the time shift (seconds) in microseconds.
    double dGetXOffset() const override { return m_dXOffset - m_dTimeShift * 1000000.0; }

    // The trigger levels in mV: user offset / 1000 + range maximum × raw
    // level / scaled maximum raw value.
    double dGetTrigLevel0() const;
    double dGetTrigLevel1() const;
    double dGetRawTrigLevel0() const { return m_dTrigLevel0; }
    void vSetRawTrigLevel0(double dLevel) { m_dTrigLevel0 = dLevel; }
    double dGetRawTrigLevel1() const { return m_dTrigLevel1; }
    void vSetRawTrigLevel1(double dLevel) { m_dTrigLevel1 = dLevel; }

    // The card channel (an analog input or its linked copy) whose data the
    // channel holds; not owned. Null unlinks it.
    void vSetSource(QVX_DeviceChannel* poSource) { m_poSource = poSource; }
    int32_t lGetAverageCount() const { return m_lAverageCount; }
    void vSetAverageCount(int32_t lCount) { m_lAverageCount = lCount; }
    // Job values carried to and from the channel information.
    int32_t lGetJobWord() const { return m_lJobWord; }
    void vSetJobWord(int32_t lWord) { m_lJobWord = lWord; }
    double dGetJobValue1() const { return m_dJobValue1; }
    void vSetJobValue1(double dValue) { m_dJobValue1 = dValue; }
    double dGetJobValue2() const { return m_dJobValue2; }
    void vSetJobValue2(double dValue) { m_dJobValue2 = dValue; }
    // Seconds subtracted from the x offset (set by the FIR filter job).
    double dGetTimeShift() const { return m_dTimeShift; }
    void vSetTimeShift(double dSeconds) { m_dTimeShift = dSeconds; }
    // Shown in the preview display (chosen in the channel tree).
    bool bShowInPreview() const { return m_bShowInPreview; }
    void vSetShowInPreview(bool bShow) { m_bShowInPreview = bShow; }

    // The 16 colour names of analog channels, by channel id modulo 16.
    static QColor oGetListColor(int32_t lChID);

protected:
    double dTrigLevelMv(double dRawLevel) const;

    double m_dTrigLevel0 = 0.0;
    double m_dTrigLevel1 = 0.0;
    QVX_DeviceChannel* m_poSource = nullptr;
    // Made on first use, by whichever thread asks first (a display or job
    // thread as well as the GUI thread): published once, never replaced.
    std::atomic<ChannelUnitScaling*> m_poOwnScaling{nullptr};
    int32_t m_lAverageCount = 1;
    int32_t m_lJobWord = 0;
    double m_dJobValue1 = 1.0;
    double m_dJobValue2 = 1.0;
    // Set by the job thread while a display thread may read the offset.
    std::atomic<double> m_dTimeShift{0.0};
    bool m_bShowInPreview = false;
};
