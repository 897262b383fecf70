// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>

#include "calculation/jobs/qvx_jobconvertsignal.h"

class QVX_FileAIChannel;
class QVX_FileDIChannel;

// Job type 35, "Convert to analog": digital lines (a bus stands for its
// lines) become analog channels. Combined: all lines form one channel whose
// raw value is the number of the lines (line k = bit k) read as two's
// complement. Single bit: every line becomes a 16-bit channel at positive
// (high) or negative (low) full scale. Full scale spans RangeMin..RangeMax
// mV. One job takes the whole selection; at most 32 lines.
class QVX_JobConvertDigitalToAnalog : public QVX_JobConvertSignal
{
    Q_OBJECT

public:
    static constexpr uint32_t kMaxLines = 32;
    using SettingsDialog = std::function<bool(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobConvertDigitalToAnalog(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                  int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 656; }
    int64_t llGetResultSize() const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    uint32_t dwCalculateSignal() override;
    // Deleting any result channel of the job leaves it without sources.
    void vRemoveResultChannel(const QString& sChannelName);
    // The channel list deletes a result channel: as above, and the job
    // forgets the channel. Without it, the job's next run would make the
    // deleted channel anew.
    void vRemoveLinkedChannel(const QString& sName) override;
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    // The lines of the sources: a bus gives its lines, another source itself.
    std::vector<QVX_Channel*> vpoGetLines() const;

    bool bGetSingleBit() const { return m_bSingleBit; }
    void vSetSingleBit(bool b) { m_bSingleBit = b; }
    bool* pbSingleBit() { return &m_bSingleBit; }
    int32_t lGetRangeMax() const { return m_lRangeMax; }
    int32_t lGetRangeMin() const { return m_lRangeMin; }
    void vSetRange(int32_t lMin, int32_t lMax)
    {
        m_lRangeMin = lMin;
        m_lRangeMax = lMax;
    }
    int32_t* plRangeMax() { return &m_lRangeMax; }
    int32_t* plRangeMin() { return &m_lRangeMin; }
    int32_t lGetDestChId() const { return m_lDestChId; }
    // Source line id -> result channel id (single-bit mode).
    const QMap<int32_t, int32_t>& roGetResultMap() const { return m_mapResult; }
    QString sGetTempFileName() const;
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;

protected:
    std::vector<QVX_File*> vpoFilesToWaitFor() const override;

private:
    void vSwitchResultMode(bool bFormerSingleBit);
    QVX_FileAIChannel* poCreateResultChannel(QVX_File* poDest, int32_t lLineId, int32_t lWantedId);
    QVX_FileAIChannel* poFindResult(int32_t lLineId) const;
    void vSetupResult(QVX_FileAIChannel* poResult, QVX_FileChannel* poLine, QVX_FileChannel* poFirst,
                      int32_t lIndex, uint32_t dwLines, QVX_File* poDest);

    bool m_bSingleBit = false;
    int32_t m_lRangeMax = 1000;
    int32_t m_lRangeMin = -1000;
    int32_t m_lDestChId = -1;
    QMap<int32_t, int32_t> m_mapResult;
};
