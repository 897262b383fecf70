// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/qvx_avfileaichannel.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

namespace {
// Turns analog sources into digital buses with one line per bit of the raw sample.
// dwCalculateSignal goes through the sources: one with valid data is handed to dwConvert, which
// sets up the lines, copies the samples as 32-bit words and marks the lines valid; one without
// data yet gets a bus of empty lines. m_mapBus links the id of a source to the id of its bus,
// which lets a rerun fill the same lines again and lets saving and removal find them. Loading
// rebuilds buses and lines from their stored ids and names before a run fills them.
QVX_FileChannel* poAnalogFile(QVX_Channel* poSource)
{
    QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
    return poFile ? poFile : poSource->poGetAvFileAIChannel();
}

QColor oColorOf(const QVariant& v)
{
    if (v.canConvert<QColor>())
        return v.value<QColor>();
    return QColor(v.toString());
}

constexpr uint32_t kMaxLines = 32;
}  // namespace

void QVX_JobConvertAnalogToDigital::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobConvertAnalogToDigital>() = std::move(fnDialog);
}

QVX_JobConvertAnalogToDigital::QVX_JobConvertAnalogToDigital(const QString& sName, QVX_CalculationData* poCalcData,
                                                             int32_t lJobId, int32_t lPriority)
    : QVX_JobConvertSignal(sName, poCalcData, lJobId, lPriority)
{
}

QString QVX_JobConvertAnalogToDigital::sGetName() const
{
    return tr("Convert to digital");
}

QString QVX_JobConvertAnalogToDigital::sGetShortName() const
{
    return QStringLiteral("Convert to digital");
}

QVX_CalcJob* QVX_JobConvertAnalogToDigital::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobConvertAnalogToDigital(sGetJobName(), nullptr, lJobId, 0);
}

// Pads the bit number to two digits from 10 lines on: bit 3 of Ch0 is Ch0_Bit3 with 8 lines and
// Ch0_Bit03 with 16.
QString QVX_JobConvertAnalogToDigital::sLineName(const QString& sSource, int iBit, int iLines)
{
    return QStringLiteral("%1_Bit%2").arg(sSource).arg(iBit, iLines >= 10 ? 2 : 1, 10, QLatin1Char('0'));
}

// Counts bytes at the storage size of a source sample: 1 up to 8 bits, 2 up to 16, 4 above. A
// 14-bit source with the area 0 to 999 gives 2 * 1000 = 2000. A source without a file has n at 0
// and adds nothing, and max keeps a reversed area from subtracting.
int64_t QVX_JobConvertAnalogToDigital::llGetResultSize() const
{
    int64_t llSize = 0;
    const int32_t lJob = lGetJobId();
    for (QVX_Channel* poSource : m_vpoSources)
    {
        uint32_t dwBits = 16;
        int64_t n = 0;
        if (QVX_FileChannel* poFile = poAnalogFile(poSource))
        {
            dwBits = poFile->wGetResolution();
            n = poFile->llGetJobEndSample(lJob) - poFile->llGetJobStartSample(lJob) + 1;
        }
        else if (QVX_DevAIChannel* poCard = poSource->poToDevAIChannel())
            dwBits = poCard->dwGetResolution();
        llSize += (dwBits < 9 ? 1 : dwBits < 17 ? 2 : 4) * std::max<int64_t>(0, n);
    }
    return llSize;
}

bool QVX_JobConvertAnalogToDigital::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnSettingsDialogOf<QVX_JobConvertAnalogToDigital>();
    if (!rfnRun)
        return false;
    return bRunPairedDialog([&] { return rfnRun(this, poGroup); },
                            [this](bool bAccepted) {
                                if (bAccepted)
                                    vSetStartRequest(true);
                            },
                            sGetPrefix());
}

void QVX_JobConvertAnalogToDigital::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobConvertAnalogToDigital*>(poTemplate);
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    m_bAddBusToDisplays = poOther->m_bAddBusToDisplays;
}

void QVX_JobConvertAnalogToDigital::vSourcesChanged()
{
    vRequestRun();
}

// The map holds ids, not pointers, so a bus that the settings no longer know comes back as
// nullptr, and the callers create a new one or skip it.
QVX_DigitalBus* QVX_JobConvertAnalogToDigital::poGetBus(int32_t lSourceId) const
{
    auto it = m_mapBus.constFind(lSourceId);
    QVX_Settings* poSettings = poGetSettings();
    return it == m_mapBus.constEnd() || !poSettings ? nullptr : poSettings->poGetDigitalBusById(it.value());
}

QString QVX_JobConvertAnalogToDigital::sDestPathFor(const QVX_Channel* poSource) const
{
    // Gives each source its own file: a destination ending in run.qvxdat and the source Ch0 lead
    // to runCh0.qvxdat. The suffix has 7 characters, and a path without it is used whole.
    QString sBase = sGetDestFilePath();
    if (sBase.endsWith(QLatin1String(".qvxdat")))
        sBase.chop(7);
    return sBase + poSource->sGetName() + QStringLiteral(".qvxdat");
}

// The bus is set up but not yet known to the settings; the callers add its lines first and then
// hand it over, so that it does not appear there half filled.
QVX_DigitalBus* QVX_JobConvertAnalogToDigital::poNewBus(const QString& sName)
{
    auto* poBus = new QVX_DigitalBus(0);
    poBus->m_poProducingJob = this;
    QString sUnique = sName;
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sUnique, true);
    poBus->vSetName(sUnique);
    if (m_oBusColor.isValid())
        poBus->vSetColor(m_oBusColor);
    vMoveToGuiThread(poBus);
    return poBus;
}

// The line joins the channel list of its file here, but the settings get it only in vAddEmptyLine.
// Loading relies on that gap to set the stored id and colour first.
QVX_FileDIChannel* QVX_JobConvertAnalogToDigital::poNewLine(const QString& sName, QVX_File* poStorage)
{
    auto* poLine = new QVX_FileDIChannel(0);
    QString sUnique = sName;
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sUnique, true);
    poLine->vSetName(sUnique);
    poLine->vSetResult(true);
    poLine->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    poLine->vSetFile(poStorage);
    poLine->vSetProducingJob(this);
    if (poStorage)
        poStorage->voGetChannels().append(poLine);
    vMoveToGuiThread(poLine);
    return poLine;
}

void QVX_JobConvertAnalogToDigital::vAddEmptyLine(QVX_DigitalBus* poBus, QVX_FileDIChannel* poLine)
{
    poLine->vSetEnabled(true);
    poLine->vSetDataExpected(false);
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->vAddFileChannel(poLine);
    poBus->m_voFileDIChannels.append(poLine);
}

void QVX_JobConvertAnalogToDigital::vAddBus(const QVX_Channel* poSource, QVX_DigitalBus* poBus)
{
    // The id is read after the settings have taken the bus, because a new one is created with id 0
    // and the map must hold the id by which poGetBus finds it.
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->vAddDigitalBus(poBus);
    m_mapBus.insert(poSource->lGetChID(), poBus->lGetChID());
}

// Builds a bus of empty lines for a source that has no data yet; dwConvert later fills the same
// lines. The device channel's resolution is used first, then that of the file: a 16-bit channel
// named Ch0 gets Ch0_Bit00 to Ch0_Bit15. With neither, the bus has no lines.
QVX_DigitalBus* QVX_JobConvertAnalogToDigital::poCreateBus(QVX_Channel* poSource, QVX_File* poStorage)
{
    QVX_DigitalBus* poBus = poNewBus(sMakeResultName(sGetDestChBaseName(), poSource->sGetName()));
    uint32_t dwBits = 0;
    if (QVX_DevAIChannel* poCard = poSource->poToDevAIChannel())
        dwBits = poCard->dwGetResolution();
    else if (QVX_FileChannel* poFile = poAnalogFile(poSource))
        dwBits = poFile->wGetResolution();
    dwBits = std::min(dwBits, kMaxLines);
    for (uint32_t i = 0; i < dwBits; ++i)
        vAddEmptyLine(poBus, poNewLine(sLineName(poSource->sGetName(), int(i), int(dwBits)), poStorage));
    vAddBus(poSource, poBus);
    return poBus;
}

// Only files with valid data are listed. A source whose file has none yet is left out, as the run
// gives it empty lines instead of converting it.
std::vector<QVX_File*> QVX_JobConvertAnalogToDigital::vpoFilesToWaitFor() const
{
    std::vector<QVX_File*> vpo;
    for (QVX_Channel* poSource : m_vpoSources)
        if (QVX_FileChannel* poFile = poAnalogFile(poSource))
            if (poFile->bIsDataValid() && poFile->poGetFile())
                vpo.push_back(poFile->poGetFile());
    return vpo;
}

uint32_t QVX_JobConvertAnalogToDigital::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (const uint32_t dwErr = dwWaitForSourcesUnlocked(oLock))
        return dwErr;
    // Must be read before the default is set: dwConvert lets a bus take the bare base name only if
    // one was given beforehand.
    const bool bBaseWasEmpty = sGetDestChBaseName().isEmpty();
    if (bBaseWasEmpty)
        vSetDestChBaseName(QStringLiteral("CONV"));
    std::vector<QVX_Channel*> vpoResults;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        vpoResults.clear();
        QVX_File* poDest = nullptr;
        if (const uint32_t dwErr = dwCreateDestFile(sGetPrefix() + poSource->sGetName(), sDestPathFor(poSource),
                                                    &poDest, 0))
            return dwErr;
        QVX_FileChannel* poFile = poAnalogFile(poSource);
        if (!poFile)
        {
            if (!poSource->poToDevAIChannel())
                return kErrInvalidSources;
            QVX_DigitalBus* poBus = poGetBus(poSource->lGetChID());
            if (!poBus)
                poBus = poCreateBus(poSource, poDest);
            if (m_bAddBusToDisplays)
                vpoResults.push_back(poBus);
            else
                for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
                    vpoResults.push_back(poLine);
            continue;
        }
        // The file channel exists but holds no valid data: the lines stay, marked as not expecting
        // any, and the source is left to a later run.
        if (!poFile->bIsDataValid())
        {
            QVX_DigitalBus* poBus = poGetBus(poSource->lGetChID());
            if (!poBus)
            {
                poBus = poCreateBus(poSource, poDest);
                vpoResults.push_back(poBus);
            }
            for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
                poLine->vSetDataExpected(false);
            continue;
        }
        if (const uint32_t dwErr = dwConvert(poSource, poFile, poDest, bBaseWasEmpty, vpoResults))
            return dwErr;
    }
    vSetNewJob(false);
    vAnnounce(vpoResults);
    return 0;
}

uint32_t QVX_JobConvertAnalogToDigital::dwConvert(QVX_Channel* poSource, QVX_FileChannel* poA, QVX_File* poDest,
                                                  bool bBaseWasEmpty, std::vector<QVX_Channel*>& rvpoResults)
{
    QVX_File* poR = poA->poGetFile();
    if (const uint32_t dwErr = dwWaitForSource(poR))
        return dwErr;
    poDest->vSetInfoValue(poR->dwGetInfoValue());
    QVX_Settings* poSettings = poGetSettings();
    const int32_t lJob = lGetJobId();
    const int64_t llFirst = poA->llGetJobStartSample(lJob);
    const int64_t llLast = poA->llGetJobEndSample(lJob);
    // Both ends belong to the area: 100 to 299 is 200 samples. An empty area is refused below,
    // which also keeps llLen usable as the divisor of the progress.
    const int64_t llLen = llLast - llFirst + 1;
    const uint32_t dwBits = poA->wGetResolution();
    // One 32-bit sample holds at most 32 lines.
    if (dwBits == 0 || dwBits > kMaxLines || llLen <= 0)
        return kErrInvalidSources;

    QVX_DigitalBus* poBus = poGetBus(poSource->lGetChID());
    const bool bNewBus = poBus == nullptr;
    if (bNewBus)
    {
        // The bare base name fits only one bus. With several sources or sibling jobs the source
        // name is added, for example CONV_Ch0, to tell the buses apart.
        const bool bOwnName = !bBaseWasEmpty && m_vpoSources.size() == 1 && lGetSiblingCount() == 1;
        poBus = poNewBus(bOwnName ? sGetDestChBaseName()
                                  : QStringLiteral("%1_%2").arg(sGetDestChBaseName(), poSource->sGetName()));
    }

    std::vector<QVX_FileDIChannel*> vpoLines;
    for (uint32_t i = 0; i < dwBits; ++i)
    {
        QVX_FileDIChannel* poLine = poBus->poGetFileDIChannel(i);
        const bool bNewLine = poLine == nullptr;
        if (bNewLine)
        {
            poLine = new QVX_FileDIChannel(0);
            QString sName = sLineName(poA->sGetName(), int(i), int(dwBits));
            if (poSettings)
                poSettings->bMakeChannelNameUnique(sName, true);
            poLine->vSetName(sName);
            poLine->vSetResult(true);
            poLine->vSetSourceText(poA->sGetName() + QStringLiteral(" Bit") + QString::number(i));
            vMoveToGuiThread(poLine);
        }
        if (QVX_File* poBefore = poLine->poGetFile())
            if (poBefore != poDest)
                poBefore->voGetChannels().removeAll(poLine);
        // A line of an earlier run is in the channel list and in the
        // displays, whose passes read its file at any time: what a rerun
        // does not change is not written again.
        if (poLine->poGetFile() != poDest)
            poLine->vSetFile(poDest);
        if (poLine->poGetProducingJob() != this)
            poLine->vSetProducingJob(this);
        // The index in the file equals the bit number; fnWrite selects the lines by the same
        // numbers.
        poLine->vSetIndexInFile(int32_t(i));
        poLine->vSetSampleRate(poA->dGetSampleRate(true));
        poLine->vSetLen(llLen);
        poLine->vSetResolution(1);
        poLine->vSetRangeMin(0);
        poLine->vSetRangeMax(3000);
        poLine->vSetMinValue(0.0);
        poLine->vSetMaxValue(3.0);
        poLine->vSetSegmentSize(poA->qwGetSegmentSize(true));
        poLine->vSetSampleOffset(poA->qwGetSampleOffset(true));
        poLine->vSetXAxisType(QVX_FileChannel::kXAxisTime);
        poLine->vSetEnabled(true);
        poLine->vSetDataExpected(true);
        // The line stays invalid until its samples and segments are written; an error in between
        // leaves it so.
        poLine->vSetDataValid(false, false);
        if (!poDest->voGetChannels().contains(poLine))
            poDest->voGetChannels().append(poLine);
        const uint32_t dwMode = poA->dwGetModeCode();
        // Modes 1, 4 and 32 are carried over to the line as they are, and 64 becomes 32. They are
        // set before vPlaceTrigger is called. In the other modes the mode bits are replaced after
        // that call, whatever it left there.
        const bool bKeep = dwMode == 1 || dwMode == 4 || dwMode == 32 || dwMode == 64;
        if (bKeep)
            poLine->vSetFlags((poLine->dwGetFlags() & ~QVX_FileChannel::kModeMask) | (dwMode == 64 ? 32 : dwMode));
        vPlaceTrigger(poA, poLine, bKeep, llFirst, llLast);
        if (!bKeep)
        {
            // A line without a mode would drop the segments its file keeps
            // for a source with one segment per record.
            const uint32_t dwKept = dwMode == 1024 ? dwMode : 0;
            poLine->vSetFlags((poLine->dwGetFlags() & ~QVX_FileChannel::kModeMask) | dwKept);
        }
        vTakeTimestampFlags(poA, poLine);
        if (const uint32_t dwErr = writeChannelInfo(poLine->oGetChInfo(), poLine->dwGetType(), int32_t(i), poDest))
        {
            if (bNewLine)
                delete poLine;
            return dwErr;
        }
        if (bNewLine)
        {
            if (poSettings)
                poSettings->vAddFileChannel(poLine);
            poBus->m_voFileDIChannels.append(poLine);
        }
        vpoLines.push_back(poLine);
    }
    for (int i = int(dwBits); i < poBus->m_voFileDIChannels.size(); ++i)
        poBus->m_voFileDIChannels[i]->vSetDataExpected(false);
    if (bNewBus)
    {
        if (poSettings)
            poSettings->vAddDigitalBus(poBus);
        m_mapBus.insert(poSource->lGetChID(), poBus->lGetChID());
    }

    // The source is read block by block and the words are written whenever
    // a destination block is full: the two block lengths are independent.
    const uint32_t dwBlock = dwResultBlockLength(poDest);
    std::vector<uint32_t> vdwWords;
    try
    {
        vdwWords.resize(dwBlock);
    }
    catch (const std::exception&)
    {
        return 0x11000011;
    }
    int64_t llWritten = 0;
    size_t n = 0;
    uint32_t dwLastProgress = 0;
    auto fnWrite = [&]() -> uint32_t {
        if (n == 0)
            return 0;
        clearChannelSelection();
        // The lines share one block: the words go into slot 0, and bit i of a word is the sample
        // of line i, so all lines from 0 to dwBits - 1 are selected together.
        for (uint32_t i = 0; i < dwBits; ++i)
            selectDigitalChannel(int32_t(i));
        ST_QVXE_BLOCKRESULT oBlock;
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.apdwDData[0] = vdwWords.data();
        if (const uint32_t dwErr = writeBlock(&oBlock, poDest, uint64_t(llWritten), int32_t(n)))
            return dwErr;
        llWritten += int64_t(n);
        n = 0;
        // Signals go out only when the whole percentage changes: of 1000 samples, 250 written give
        // 25, and a block that ends at 254 still gives 25 and sends nothing.
        const uint32_t dwProgress = uint32_t(llWritten * 100 / llLen);
        if (dwProgress != dwLastProgress)
        {
            dwLastProgress = dwProgress;
            for (QVX_FileDIChannel* poLine : vpoLines)
                Q_EMIT sigSetChCalcProgress(poLine->sGetName(), dwProgress);
            Q_EMIT sigSetChCalcProgress(poBus->sGetName(), dwProgress);
        }
        return 0;
    };
    // The words are appended as they come, so this relies on dwReadArea delivering the area in
    // order; the position argument is not used.
    auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t, int64_t llCount) {
        const void* pv = vpvData.front();
        if (!pv || (lType != QVXE_SAMPLES_INT16 && lType != QVXE_SAMPLES_INT32))
            return QVX_DataAccessInterface::kErrNoEngine;
        for (int64_t j = 0; j < llCount; ++j)
        {
            vdwWords[n++] = lType == QVXE_SAMPLES_INT16
                                ? uint32_t(int32_t(static_cast<const int16_t*>(pv)[j]))
                                : uint32_t(static_cast<const int32_t*>(pv)[j]);
            if (n == dwBlock)
                if (const uint32_t dwErr = fnWrite())
                    return dwErr;
        }
        return bAbortRequested() ? kCancelledByUser : 0u;
    };
    if (const uint32_t dwErr = dwReadArea({poA}, llFirst, llLast, fnConsume))
        return dwErr;
    // Writes the rest that did not fill a block; if the last block was full this does nothing.
    if (const uint32_t dwErr = fnWrite())
        return dwErr;
    if (const uint32_t dwErr = dwCopySegments(poA, llFirst, llLast,
                                              std::vector<QVX_FileChannel*>(vpoLines.begin(), vpoLines.end()), poDest))
        return dwErr;

    for (QVX_FileDIChannel* poLine : vpoLines)
    {
        // This point is reached only if the data and the segments were copied without error, so
        // validity is set here. Outside loop mode the line is also disabled; dwConvert enables it
        // again on a rerun.
        Q_EMIT sigSetChCalcProgress(poLine->sGetName(), 100);
        poLine->vSetDataValid(true, true);
        if (!bIsLoopMode())
            poLine->vSetEnabled(false);
        Q_EMIT sigCalculatingChannel(poLine);
        if (!m_bAddBusToDisplays)
            rvpoResults.push_back(poLine);
    }
    Q_EMIT sigSetChCalcProgress(poBus->sGetName(), 100);
    Q_EMIT sigCalculatingChannel(poBus);
    if (m_bAddBusToDisplays)
        rvpoResults.push_back(poBus);
    vSetComplete(true);
    return 0;
}

// Closes the result without converting: the lines of the first source's bus are marked valid as
// they are. Without sources, or before that bus exists, there is nothing to close.
void QVX_JobConvertAnalogToDigital::vFinishResultChannels()
{
    if (m_vpoSources.empty())
        return;
    QVX_DigitalBus* poBus = poGetBus(m_vpoSources.front()->lGetChID());
    if (!poBus)
        return;
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
    {
        if (!bIsLoopMode())
            poLine->vSetEnabled(false);
        poLine->vSetDataValid(true, false);
        Q_EMIT sigSetChCalcProgress(poLine->sGetName(), 100);
    }
    Q_EMIT sigSetChCalcProgress(poBus->sGetName(), 100);
}

void QVX_JobConvertAnalogToDigital::vRemoveResultChannel(const QString& sChannelName)
{
    GuiJobLocker oLock(this);
    QVX_Channel* poChannel = poChannelNamed(sChannelName);
    if (!poChannel)
        return;
    // The map is searched by value. Only bus ids are stored there, so the name of a single line
    // finds no entry and changes nothing; for a bus the entry goes and its source is passed to
    // vDropSource.
    const int32_t lSource = m_mapBus.key(poChannel->lGetChID(), -1);
    if (lSource == -1 || !m_mapBus.contains(lSource))
        return;
    m_mapBus.remove(lSource);
    vDropSource(lSource);
}

void QVX_JobConvertAnalogToDigital::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    QVX_JobConvertSignal::vSaveSettings(rmapSettings);
    rmapSettings.insert(QStringLiteral("BusColor"), m_oBusColor);
    rmapSettings.insert(QStringLiteral("AddBusToDisplays"), m_bAddBusToDisplays);
    // The source index leads to the bus id, and that id prefixes the keys of the lines. For source
    // 0 with bus 7 and two lines this gives BusId0 = 7 and 7_NumCh = 2, then 7_ChId0 and 7_ChId1
    // with their names and colours. A source without a bus writes none of these.
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        QVX_DigitalBus* poBus = poGetBus(m_vpoSources[i]->lGetChID());
        if (!poBus)
            continue;
        const QString n = QString::number(i);
        rmapSettings.insert(QStringLiteral("NameBus") + n, poBus->sGetName());
        rmapSettings.insert(QStringLiteral("ColorBus") + n, poBus->oGetColor());
        rmapSettings.insert(QStringLiteral("BusId") + n, poBus->lGetChID());
        const QString sP = QString::number(poBus->lGetChID()) + QLatin1Char('_');
        rmapSettings.insert(sP + QStringLiteral("NumCh"), uint32_t(poBus->m_voFileDIChannels.size()));
        for (int j = 0; j < poBus->m_voFileDIChannels.size(); ++j)
        {
            const QVX_FileDIChannel* poLine = poBus->m_voFileDIChannels[j];
            const QString m = QString::number(j);
            rmapSettings.insert(sP + QStringLiteral("ChId") + m, poLine->lGetChID());
            rmapSettings.insert(sP + QStringLiteral("ChName") + m, poLine->sGetName());
            rmapSettings.insert(sP + QStringLiteral("ChColor") + m, poLine->oGetColor());
        }
    }
}

bool QVX_JobConvertAnalogToDigital::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    const bool bBase = QVX_JobConvertSignal::bLoadSettings(rmapSettings);
    if (!bBase)
        return false;
    if (rmapSettings.contains(QStringLiteral("BusColor")))
        m_oBusColor = oColorOf(rmapSettings.value(QStringLiteral("BusColor")));
    if (rmapSettings.contains(QStringLiteral("AddBusToDisplays")))
        m_bAddBusToDisplays = rmapSettings.value(QStringLiteral("AddBusToDisplays")).toBool();
    QVX_Settings* poSettings = poGetSettings();
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        QVX_Channel* poSource = m_vpoSources[i];
        QVX_File* poDest = nullptr;
        // A source whose file cannot be made is skipped; it has no bus then, and a later run
        // creates one.
        if (dwCreateDestFile(sGetPrefix() + poSource->sGetName(), sDestPathFor(poSource), &poDest, 0) != 0)
            continue;
        if (m_mapBus.contains(poSource->lGetChID()))
            continue;
        const QString n = QString::number(i);
        // A missing key gives id 0, the id of a new bus, and with no line count stored under it
        // the bus starts without lines.
        const int32_t lStoredId = rmapSettings.value(QStringLiteral("BusId") + n).toInt();
        auto* poBus = new QVX_DigitalBus(lStoredId);
        poBus->m_poProducingJob = this;
        QString sName = rmapSettings.contains(QStringLiteral("NameBus") + n)
                            ? rmapSettings.value(QStringLiteral("NameBus") + n).toString()
                            : sGetDestChBaseName();
        if (poSettings)
            poSettings->bMakeChannelNameUnique(sName, true);
        poBus->vSetName(sName);
        const QColor oBusColor = rmapSettings.contains(QStringLiteral("ColorBus") + n)
                                     ? oColorOf(rmapSettings.value(QStringLiteral("ColorBus") + n))
                                     : m_oBusColor;
        if (oBusColor.isValid())
            poBus->vSetColor(oBusColor);
        // The line keys were saved under the stored id, so the prefix is built from that and not
        // from the id the bus has later.
        const QString sP = QString::number(lStoredId) + QLatin1Char('_');
        // At most one line per bit of a 32-bit sample.
        const uint32_t dwLines = std::min(kMaxLines, rmapSettings.value(sP + QStringLiteral("NumCh")).toUInt());
        for (uint32_t j = 0; j < dwLines; ++j)
        {
            const QString m = QString::number(j);
            const QString sKeyName = sP + QStringLiteral("ChName") + m;
            const QString sLine = rmapSettings.contains(sKeyName)
                                      ? rmapSettings.value(sKeyName).toString()
                                      : sLineName(poSource->sGetName(), int(j), int(dwLines));
            QVX_FileDIChannel* poLine = poNewLine(sLine, poDest);
            // The id has to be set before vAddEmptyLine hands the line to the settings, so that it
            // arrives there with its stored id.
            poLine->vSetChID(rmapSettings.value(sP + QStringLiteral("ChId") + m).toInt());
            const QString sKeyColor = sP + QStringLiteral("ChColor") + m;
            poLine->vSetColor(rmapSettings.contains(sKeyColor) ? oColorOf(rmapSettings.value(sKeyColor))
                                                               : QColor(Qt::cyan));
            vAddEmptyLine(poBus, poLine);
        }
        vAddBus(poSource, poBus);
    }
    return bBase;
}
