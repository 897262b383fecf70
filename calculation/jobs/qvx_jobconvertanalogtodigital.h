// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QMap>

#include "calculation/jobs/qvx_jobconvertsignal.h"

class QVX_DigitalBus;
class QVX_FileDIChannel;

// Job type 34, "Convert to digital": every source channel becomes a digital
// bus whose line k carries bit k of each raw sample of the area (no
// threshold). Each source gets a data file of its own; one job per source.
class QVX_JobConvertAnalogToDigital : public QVX_JobConvertSignal
{
    Q_OBJECT

public:
    using SettingsDialog = std::function<bool(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobConvertAnalogToDigital(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                  int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    // 1, 2 or 4 bytes per area sample by the source's resolution.
    int64_t llGetResultSize() const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // The template's settings; with several jobs made together each
    // destination gets "_<index>" before its extension.
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    void vSourcesChanged() override;
    uint32_t dwCalculateSignal() override;
    void vFinishResultChannels() override;
    // The user deleted a channel: a bus of the job takes its source with it;
    // a single line changes nothing.
    void vRemoveResultChannel(const QString& sChannelName);
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    // "%1_Bit%2", two digits from ten lines on.
    static QString sLineName(const QString& sSource, int iBit, int iLines);

    QColor oGetBusColor() const { return m_oBusColor; }
    void vSetBusColor(const QColor& o) { m_oBusColor = o; }
    bool bGetAddBusToDisplays() const { return m_bAddBusToDisplays; }
    bool* pbAddBusToDisplays() { return &m_bAddBusToDisplays; }
    using QVX_JobCalcSignal::pbAddToDisplays;
    using QVX_JobCalcSignal::bIsNewJob;
    // Source channel id -> bus id.
    const QMap<int32_t, int32_t>& roGetBusMap() const { return m_mapBus; }
    QVX_DigitalBus* poGetBus(int32_t lSourceId) const;

protected:
    std::vector<QVX_File*> vpoFilesToWaitFor() const override;

private:
    QString sDestPathFor(const QVX_Channel* poSource) const;
    QVX_DigitalBus* poNewBus(const QString& sName);
    QVX_FileDIChannel* poNewLine(const QString& sName, QVX_File* poStorage);
    // A line of a bus that has no data yet, entered into the channel list
    // and the bus.
    void vAddEmptyLine(QVX_DigitalBus* poBus, QVX_FileDIChannel* poLine);
    // The bus entered into the channel list as the source's.
    void vAddBus(const QVX_Channel* poSource, QVX_DigitalBus* poBus);
    // A source without converted data: its bus with empty lines.
    QVX_DigitalBus* poCreateBus(QVX_Channel* poSource, QVX_File* poStorage);
    uint32_t dwConvert(QVX_Channel* poSource, QVX_FileChannel* poFile, QVX_File* poDest, bool bBaseWasEmpty,
                       std::vector<QVX_Channel*>& rvpoResults);

    QColor m_oBusColor = QColor(Qt::yellow);
    bool m_bAddBusToDisplays = true;
    QMap<int32_t, int32_t> m_mapBus;
};
