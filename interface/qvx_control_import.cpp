// SPDX-License-Identifier: GPL-3.0-or-later
// Data files in and out: the import of the other formats by path, and the
// starters of the export and conversion jobs. A starter only prepares the
// target record, opens its engine file and registers the job; the job
// control runs it with its next start pass, and the caller shows progress
// and any failure code.
#include "interface/qvx_control.h"

#include <memory>

#include <QDir>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_jobhost.h"
#include "settings/qvx_settings.h"
#include "qvxe_structs.h"

namespace {

constexpr uint32_t kErrInvalidSourceSignals = 0x1100000D;
constexpr uint32_t kErrUnknownFileFormat = 0x1100001C;
constexpr uint32_t kErrUserCancel = 0x1100000E;

constexpr int32_t kFormatNative = 1;
constexpr int32_t kFormatQzb = 2;
constexpr int32_t kFormatAscii = 4;
constexpr int32_t kFormatMat = 8;
constexpr int32_t kFormatBinary = 16;
constexpr int32_t kFormatWave = 17;
constexpr int32_t kFormatVcd = 18;

// Open modes of the engine file.
constexpr uint32_t kOpenRead = 1;
constexpr uint32_t kOpenOverwrite = 6;

// The conversion's endings, compared case-sensitively; ".mat" cannot be
// converted.
int32_t lFormatFromEnding(const QString& sPath)
{
    static const struct {
        const char* pszEnding;
        int32_t lFormat;
    } aoEndings[] = {{".qvxdat", kFormatNative}, {".qzb", kFormatQzb},   {".txt", kFormatAscii},
                     {".bin", kFormatBinary},    {".wav", kFormatWave}, {".vcd", kFormatVcd}};
    for (const auto& oEntry : aoEndings) {
        if (sPath.endsWith(QLatin1String(oEntry.pszEnding), Qt::CaseSensitive))
            return oEntry.lFormat;
    }
    return 0;
}

// The one data file every channel comes from; null when they come from
// several (or there is no channel, or one without a data file).
QVX_File* poCommonSource(const std::vector<QVX_Channel*>* pvoChannels)
{
    if (!pvoChannels || pvoChannels->empty())
        return nullptr;
    QVX_File* poSource = nullptr;
    for (QVX_Channel* poChannel : *pvoChannels) {
        QVX_FileChannel* poFileChannel = poChannel ? poChannel->poGetFileChannel() : nullptr;
        QVX_File* poFile = poFileChannel ? poFileChannel->poGetFile() : nullptr;
        if (!poFile || (poSource && poFile != poSource))
            return nullptr;
        poSource = poFile;
    }
    return poSource;
}

}  // namespace

uint32_t QVX_Control::importQZBFile(const QString& sPath, bool bAsk)
{
    return importFile(m_poSettings->poGetFileStorage(sPath, kFormatQzb), bAsk, false);
}

uint32_t QVX_Control::importASCIIFile(const QString& sPath, bool bAsk)
{
    return importFile(m_poSettings->poGetFileStorage(sPath, kFormatAscii), bAsk, false);
}

uint32_t QVX_Control::importWaveFile(const QString& sPath, bool bAsk, bool bReplace)
{
    return importFile(m_poSettings->poGetFileStorage(sPath, kFormatWave), bAsk, bReplace);
}

uint32_t QVX_Control::importPureBinaryFile(const QString& sPath, bool bAsk, bool bReplace)
{
    return importFile(m_poSettings->poGetFileStorage(sPath, kFormatBinary), bAsk, bReplace);
}

namespace {
// Options of an export target that sets one word of its format block:
// word 0 for most formats, word 1 for the native writer's sorting word,
// word 2 where the first eight bytes hold the import callback (WAVE, pure
// binary).
// The command-line converter's defaults for text targets.
constexpr uint32_t kDefaultAsciiSetup = 0x01010202;
constexpr uint8_t kDefaultAsciiDecimals = 3;

std::function<void(QVX_File&)> fnSetFormatWord(int lWord, uint32_t dwValue)
{
    return [lWord, dwValue](QVX_File& roFile) {
        if (ST_QVXE_OPENPARAM* poBlock = roFile.poGetFormatSettings())
            poBlock->adwFormat[lWord] = dwValue;
    };
}
}  // namespace

uint32_t QVX_Control::dwStartExport(int32_t lFormat, const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                    int64_t llFirst, int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob,
                                    const std::function<void(QVX_File&)>& fnOptions)
{
    // Checked before anything is created: an export reads one data file.
    QVX_File* poSource = poCommonSource(pvoChannels);
    if (!poSource)
        return kErrInvalidSourceSignals;
    if (!m_poJobControl)
        return kErrUserCancel;

    auto poTarget = std::make_unique<QVX_File>(0, sPath, lFormat);
    if (fnOptions)
        fnOptions(*poTarget);
    const uint32_t dwResult = m_poInterface->openFile(poTarget.get(), kOpenOverwrite);
    if (dwResult != 0)
        return dwResult;

    QVX_ExportJob* poJob = m_poJobControl->poStartExportJob(poSource, poTarget.release(), pvoChannels, llFirst,
                                                            llSamples, bInterpolated, m_poSettings, this,
                                                            fnFileJobErrors(sPath));
    if (ppoJob)
        *ppoJob = poJob;
    return 0;
}

std::function<void(uint32_t, uint32_t)> QVX_Control::fnFileJobErrors(const QString& sPath)
{
    // A writer that could not finish its file (a full disk, an I/O error at
    // the last flush) reports it at the job's end: the box names the file,
    // and the cards are left alone (an export is no acquisition).
    return [this, sPath](uint32_t dwCode, uint32_t dwModule) {
        Q_EMIT sigShowErrorMessage(2, tr("The file %1 could not be written completely:\n%2")
                                          .arg(QDir::toNativeSeparators(sPath), errorText(dwCode, dwModule)));
    };
}

uint32_t QVX_Control::startExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                     int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob,
                                     uint32_t dwFlags)
{
    // The native writer reads its sorting word behind the first one.
    return dwStartExport(kFormatNative, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob,
                         fnSetFormatWord(1, dwFlags));
}

uint32_t QVX_Control::startMatlabExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                           int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                           QVX_ExportJob** ppoJob, uint32_t dwOption)
{
    return dwStartExport(kFormatMat, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob,
                         fnSetFormatWord(0, dwOption));
}

uint32_t QVX_Control::startASCIIExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                          int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                          QVX_ExportJob** ppoJob, uint32_t dwOption, uint8_t byOption)
{
    // The byte option is the number of digits after the decimal mark, the
    // writer's precision byte behind the value option (which the record
    // fills in itself).
    return dwStartExport(kFormatAscii, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob,
                         [dwOption, byOption](QVX_File& roFile) {
                             if (ST_QVXE_OPENPARAM* poBlock = roFile.poGetFormatSettings()) {
                                 poBlock->adwFormat[0] = dwOption;
                                 poBlock->abFormat[8] = byOption;
                             }
                         });
}

uint32_t QVX_Control::startWaveExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                         int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                         QVX_ExportJob** ppoJob, uint32_t dwOption)
{
    return dwStartExport(kFormatWave, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob,
                         fnSetFormatWord(2, dwOption));
}

uint32_t QVX_Control::startPureBinaryExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                               int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                               QVX_ExportJob** ppoJob, uint32_t dwOption)
{
    return dwStartExport(kFormatBinary, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob,
                         fnSetFormatWord(2, dwOption));
}

uint32_t QVX_Control::startVCDExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                        int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                        QVX_ExportJob** ppoJob, uint32_t dwOption)
{
    return dwStartExport(kFormatVcd, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob,
                         fnSetFormatWord(0, dwOption));
}

uint32_t QVX_Control::startExportJobByFormat(int32_t lFormat, const QString& sPath,
                                             std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                             int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob)
{
    return dwStartExport(lFormat, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob, nullptr);
}

uint32_t QVX_Control::startQZBExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                        int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                        QVX_ExportJob** ppoJob)
{
    return startExportJobByFormat(kFormatQzb, sPath, pvoChannels, llFirst, llSamples, bInterpolated, ppoJob);
}

uint32_t QVX_Control::startConvertFileJob(const QString& sSource, const QString& sTarget,
                                          QVX_ConvertFileJob** ppoJob)
{
    const int32_t lSourceFormat = lFormatFromEnding(sSource);
    const int32_t lTargetFormat = lFormatFromEnding(sTarget);
    if (lSourceFormat == 0 || lTargetFormat == 0)
        return kErrUnknownFileFormat;
    if (!m_poJobControl)
        return kErrUserCancel;
    auto poSource = std::make_unique<QVX_File>(0, sSource, lSourceFormat);
    auto poTarget = std::make_unique<QVX_File>(0, sTarget, lTargetFormat);
    // A text target without a layout would get empty lines: the
    // converter's own default layout (x column and values, blank-separated,
    // decimal dot, one line per sample, three decimals).
    if (lTargetFormat == kFormatAscii)
        if (ST_QVXE_OPENPARAM* poBlock = poTarget->poGetFormatSettings()) {
            poBlock->adwFormat[0] = kDefaultAsciiSetup;
            poBlock->abFormat[8] = kDefaultAsciiDecimals;
        }
    uint32_t dwResult = m_poInterface->openFile(poSource.get(), kOpenRead);
    if (dwResult == 0)
        dwResult = m_poInterface->openFile(poTarget.get(), kOpenOverwrite);
    if (dwResult != 0) {
        m_poInterface->closeFile(poSource.get());
        m_poInterface->closeFile(poTarget.get());
        return dwResult;
    }
    // The box names the target the job writes.
    const QString sTargetPath = poTarget->sGetPath();
    QVX_ConvertFileJob* poJob = m_poJobControl->poStartConvertFileJob(
        poSource.release(), poTarget.release(), m_poSettings, this, fnFileJobErrors(sTargetPath));
    if (ppoJob)
        *ppoJob = poJob;
    return 0;
}
