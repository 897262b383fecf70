// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "settings/qvx_devdichannel.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

namespace {
// Rounds the line count up to the next resolution used here, so 10 lines give 12 and 17 lines give
// 32. Anything above 16 also makes dwCalculateSignal store 32-bit samples, so the two limits must
// stay in step.
uint16_t wCombinedResolution(uint32_t dwLines)
{
    return dwLines <= 8 ? 8 : dwLines <= 12 ? 12 : dwLines <= 14 ? 14 : dwLines <= 16 ? 16 : 32;
}

// The L-bit number read as two's complement.
int32_t lSignExtend(uint32_t dwValue, uint32_t dwLines)
{
    // A shift by 32 is undefined for a 32-bit value, so the full width is handled apart. The
    // caller must pass at least one line, because dwLines - 1 would wrap at zero;
    // dwCalculateSignal returns early on an empty list.
    if (dwLines >= 32)
        return int32_t(dwValue);
    const uint32_t dwMask = 1u << (dwLines - 1);
    const uint32_t dwKeep = (1u << dwLines) - 1;
    // Flipping the sign bit and then subtracting its weight extends the sign without a branch.
    // With 4 lines the mask is 8: the value 10 (1010) becomes 2 and then -6, while 5 (0101)
    // becomes 13 and then 5 again. dwKeep first drops bits above the number, which the in-order
    // path of dwCalculateSignal may pass along.
    return int32_t((dwValue & dwKeep) ^ dwMask) - int32_t(dwMask);
}
}  // namespace

// The dialog is held once for this job type, not per job. Until one is set, bExecSettingsDialog
// returns false without touching the job.
void QVX_JobConvertDigitalToAnalog::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobConvertDigitalToAnalog>() = std::move(fnDialog);
}

QVX_JobConvertDigitalToAnalog::QVX_JobConvertDigitalToAnalog(const QString& sName, QVX_CalculationData* poCalcData,
                                                             int32_t lJobId, int32_t lPriority)
    : QVX_JobConvertSignal(sName, poCalcData, lJobId, lPriority)
{
    vSetMultiSource(true);
}

QString QVX_JobConvertDigitalToAnalog::sGetName() const
{
    return tr("Convert to analog");
}

QString QVX_JobConvertDigitalToAnalog::sGetShortName() const
{
    return QStringLiteral("Convert to analog");
}

QVX_CalcJob* QVX_JobConvertDigitalToAnalog::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobConvertDigitalToAnalog(sGetJobName(), nullptr, lJobId, 0);
}

// The dialog, the run and bLoadSettings all take the file name from here, so a change affects all
// three together.
QString QVX_JobConvertDigitalToAnalog::sGetTempFileName() const
{
    QString s = sGetPrefix();
    s.chop(1);
    return s + QStringLiteral(".qvxdat");
}

// Flattens the sources into single lines, and the order is significant: position k becomes bit k
// of a combined number. A bus of four lines followed by a single line puts that line at bit 4, the
// sign bit. A bus with device lines contributes those, and its file lines are looked at only if it
// has none.
std::vector<QVX_Channel*> QVX_JobConvertDigitalToAnalog::vpoGetLines() const
{
    std::vector<QVX_Channel*> vpo;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        if (QVX_DigitalBus* poBus = poSource->poToDigitalBus())
        {
            if (!poBus->m_voDevDIChannels.isEmpty())
                for (QVX_DevDIChannel* po : poBus->m_voDevDIChannels)
                    vpo.push_back(po);
            else
                for (QVX_FileDIChannel* po : poBus->m_voFileDIChannels)
                    vpo.push_back(po);
        }
        else
            vpo.push_back(poSource);
    }
    return vpo;
}

int64_t QVX_JobConvertDigitalToAnalog::llGetResultSize() const
{
    const std::vector<QVX_Channel*> vpoLines = vpoGetLines();
    if (vpoLines.empty())
        return 0;
    QVX_FileChannel* poFirst = vpoLines.front()->poGetFileDIChannel();
    // The end sample is inclusive, hence the + 1: an area from 100 to 199 has 100 samples. The
    // first line stands for all of them, and without a file channel the size is 0.
    const int64_t n =
        poFirst ? poFirst->llGetJobEndSample(lGetJobId()) - poFirst->llGetJobStartSample(lGetJobId()) + 1 : 0;
    return m_bSingleBit ? 2 * n * int64_t(vpoLines.size()) : 2 * n;
}

bool QVX_JobConvertDigitalToAnalog::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnSettingsDialogOf<QVX_JobConvertDigitalToAnalog>();
    if (!rfnRun)
        return false;
    bool bSingleBitBefore = m_bSingleBit;
    auto fnShow = [&] {
        // Taken again right before the dialog opens, so that a mode set in the meantime is not
        // mistaken for a switch made by the user.
        bSingleBitBefore = m_bSingleBit;
        return rfnRun(this, poGroup);
    };
    auto fnAfter = [&](bool bAccepted) {
        if (!bAccepted)
            return;
        vRequestRun();
        // A new job has no earlier results to retire, so the switch concerns only jobs that have
        // run.
        if (!bIsNewJob() && m_bSingleBit != bSingleBitBefore)
            vSwitchResultMode(bSingleBitBefore);
    };
    // The last callback derives the mode from the number of sources, not of lines: one source,
    // even a bus with many lines, means one result per line, while several sources are combined
    // into one number.
    return bRunPairedDialog(fnShow, fnAfter, sGetTempFileName(), [this] { m_bSingleBit = m_vpoSources.size() == 1; });
}

// A job that has run and changes between single-bit and combined results:
// the former mode's results no longer hold what the job will compute, the
// other mode's (kept from an earlier switch) wait for the next run.
void QVX_JobConvertDigitalToAnalog::vSwitchResultMode(bool bFormerSingleBit)
{
    // Works because m_mapResult and m_lDestChId are kept side by side and a switch clears neither.
    // The mode is a parameter since m_bSingleBit already holds the new one here. Ids whose channel
    // no longer exists are skipped.
    auto vpoOfMode = [this](bool bSingle) {
        std::vector<QVX_FileAIChannel*> vpo;
        if (bSingle)
        {
            for (int32_t lId : qAsConst(m_mapResult))
                if (QVX_FileAIChannel* po = poChannelById(lId))
                    vpo.push_back(po);
        }
        else if (m_lDestChId != -1)
        {
            if (QVX_FileAIChannel* po = poChannelById(m_lDestChId))
                vpo.push_back(po);
        }
        return vpo;
    };
    for (QVX_FileAIChannel* poFormer : vpoOfMode(bFormerSingleBit))
    {
        poFormer->vSetDataValid(false, true);
        poFormer->vSetDataExpected(false);
        Q_EMIT sigCalculatingChannel(poFormer);
    }
    for (QVX_FileAIChannel* poNext : vpoOfMode(!bFormerSingleBit))
        poNext->vSetDataExpected(true);
    Q_EMIT sigUpdateChannelDialog();
}

// A null result means either that no channel was made yet or that its id no longer leads to one;
// dwCalculateSignal creates a channel in both cases. In combined mode the line id plays no part,
// as all lines share one result.
QVX_FileAIChannel* QVX_JobConvertDigitalToAnalog::poFindResult(int32_t lLineId) const
{
    if (m_bSingleBit)
    {
        auto it = m_mapResult.constFind(lLineId);
        return it == m_mapResult.constEnd() ? nullptr : poChannelById(it.value());
    }
    return m_lDestChId == -1 ? nullptr : poChannelById(m_lDestChId);
}

// Creates a result and records it under the current mode, so m_bSingleBit must be final before the
// call. lWantedId lets bLoadSettings restore a saved id; -1 asks for no particular one and is
// passed on as 0.
QVX_FileAIChannel* QVX_JobConvertDigitalToAnalog::poCreateResultChannel(QVX_File* poDest, int32_t lLineId,
                                                                        int32_t lWantedId)
{
    auto* poChannel = new QVX_FileAIChannel(lWantedId == -1 ? 0 : lWantedId);
    QString sName = sGetDestChBaseName();
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->bMakeChannelNameUnique(sName, true);
    poChannel->vSetName(sName);
    poChannel->vSetSourceText(tr("Digital to analog conversion"));
    poChannel->vSetResult(true);
    poChannel->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    vLinkResult(poChannel, poDest);
    vMoveToGuiThread(poChannel);
    if (QVX_Settings* poSettings = poGetSettings())
        poSettings->vAddFileChannel(poChannel);
    // The id is read back after vAddFileChannel, so the one stored is the one the channel holds
    // once it is in the channel list.
    if (m_bSingleBit)
        m_mapResult.insert(lLineId, poChannel->lGetChID());
    else
        m_lDestChId = poChannel->lGetChID();
    vSetCurrentResult(poChannel);
    return poChannel;
}

// Prepares a result before any sample is written. Format values such as rate and segment size come
// from the result's own line, while the area and the timestamps come from the first line. lIndex
// is the result's place in the destination file and must match the index used when writing.
void QVX_JobConvertDigitalToAnalog::vSetupResult(QVX_FileAIChannel* poResult, QVX_FileChannel* poLine,
                                                 QVX_FileChannel* poFirst, int32_t lIndex, uint32_t dwLines,
                                                 QVX_File* poDest)
{
    // The area is the job's, which the framework places on the first line.
    const int32_t lJob = lGetJobId();
    const int64_t llFirst = poFirst->llGetJobStartSample(lJob);
    const int64_t llLast = poFirst->llGetJobEndSample(lJob);
    const int64_t llLen = llLast - llFirst + 1;
    vLinkResult(poResult, poDest);
    poResult->vSetIndexInFile(lIndex);
    poResult->vSetDataExpected(true);
    poResult->vSetDataValid(false, false);
    poResult->vSetFlags(poLine->dwGetFlags());
    poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    poResult->vSetSampleRate(poLine->dGetSampleRate(true));
    poResult->vSetSegmentSize(poLine->qwGetSegmentSize(true));
    poResult->vSetSampleOffset(poLine->qwGetSampleOffset(true));
    poResult->vSetLen(llLen);
    if (m_bSingleBit)
    {
        // Full 16-bit scale, matching the two values dwCalculateSignal writes: 32767 for a high
        // bit and -32768 for a low one, which puts the levels at the ends of the range.
        poResult->vSetResolution(16);
        poResult->vSetMaxRawValue(32768);
    }
    else
    {
        poResult->vSetResolution(wCombinedResolution(dwLines));
        // Full scale follows the real number of lines, not the rounded resolution: 10 lines are
        // stored with resolution 12 but have a maximum of 512, as their numbers run from -512 to
        // 511. The unsigned shift still holds 2^31 for 32 lines.
        poResult->vSetMaxRawValue(uint32_t(1u) << (dwLines - 1));
    }
    const int32_t lo = m_lRangeMin;
    const int32_t hi = m_lRangeMax;
    // A range that is not symmetric about zero is expressed as a symmetric one plus an offset.
    // From 0 to 5000, lHalf is 2500, the range becomes -2500 to 2500 and the offset is 2500 * 1000
    // = 2500000, so the offset counts in steps a thousand times finer than the range. The sums are
    // done in 64 bits because two large limits could overflow 32.
    if (int64_t(lo) + hi != 0)
    {
        const int32_t lHalf = int32_t((int64_t(hi) - lo) / 2);
        poResult->vSetUserOffset(int32_t((int64_t(lo) + lHalf) * 1000));
        poResult->vSetRangeMin(-lHalf);
        poResult->vSetRangeMax(lHalf);
    }
    else
    {
        poResult->vSetUserOffset(0);
        poResult->vSetRangeMin(lo);
        poResult->vSetRangeMax(hi);
    }
    // Read back from the channel, so this has to follow the range setup above; a range limit of
    // 2500 gives 2.5.
    poResult->vSetMinValue(poResult->lGetRangeMin() / 1000.0);
    poResult->vSetMaxValue(poResult->lGetRangeMax() / 1000.0);
    const uint32_t dwMode = poLine->dwGetModeCode();
    vPlaceTrigger(poLine, poResult, dwMode == 1 || dwMode == 2 || dwMode == 4 || dwMode == 32, llFirst, llLast);
    // Every result carries the first line's segments.
    vTakeTimestampFlags(poFirst, poResult);
}

// Lines without valid data are left out, since dwCalculateSignal gives them an empty result
// instead of waiting. A file holding several lines is listed once for each.
std::vector<QVX_File*> QVX_JobConvertDigitalToAnalog::vpoFilesToWaitFor() const
{
    std::vector<QVX_File*> vpo;
    for (QVX_Channel* poLine : vpoGetLines())
        if (QVX_FileChannel* poFile = poLine->poGetFileDIChannel())
            if (poFile->bIsDataValid() && poFile->poGetFile())
                vpo.push_back(poFile->poGetFile());
    return vpo;
}

// Checks the lines, prepares the results, then reads the area block by block and writes converted
// samples whenever the output buffer is full. A return of 0 does not prove that data was written:
// a job without lines, or with a line still lacking data, also ends this way.
uint32_t QVX_JobConvertDigitalToAnalog::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (const uint32_t dwErr = dwWaitForSourcesUnlocked(oLock))
        return dwErr;
    if (sGetDestChBaseName().isEmpty())
        vSetDestChBaseName(QStringLiteral("CONV_FromDigital"));
    std::vector<QVX_Channel*> vpoResults;
    QVX_File* poDest = nullptr;
    // Made before the lines are examined, because even a result without data is linked to this
    // file.
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempFileName(), sGetDestFilePath(), &poDest, 0))
        return dwErr;
    const std::vector<QVX_Channel*> vpoLines = vpoGetLines();
    if (vpoLines.empty())
        return 0;
    const uint32_t L = uint32_t(vpoLines.size());
    // One 32-bit sample holds at most 32 lines.
    if (L > kMaxLines)
        return kErrInvalidSources;

    std::vector<QVX_FileChannel*> vpoFiles;
    QVX_File* poR = nullptr;
    for (QVX_Channel* poLine : vpoLines)
    {
        QVX_FileChannel* poFile = poLine->poGetFileDIChannel();
        if (poFile && poFile->bIsDataValid())
        {
            if (!poR)
            {
                poR = poFile->poGetFile();
                if (const uint32_t dwErr = dwWaitForSource(poR))
                    return dwErr;
                poDest->vSetInfoValue(poR->dwGetInfoValue());
            }
            else if (poFile->poGetFile() != poR)
                return kErrInvalidSources;
            vpoFiles.push_back(poFile);
            continue;
        }
        // A line with neither a file channel nor a device channel behind it has no source of data,
        // so this is an error and not a case for a later run.
        if (!poFile && !poLine->poToDevDIChannel())
            return kErrInvalidSources;
        // No data yet: the result channel is shown and filled by a later run.
        QVX_FileAIChannel* poResult = poFindResult(poLine->lGetChID());
        if (!poResult)
            poResult = poCreateResultChannel(poDest, poLine->lGetChID(), -1);
        poResult->vSetDataExpected(false);
        // Lines that have no file channel at all get their result announced. The search keeps a
        // result from being listed twice.
        if (!poFile && std::find(vpoResults.begin(), vpoResults.end(), poResult) == vpoResults.end())
            vpoResults.push_back(poResult);
        // The combined result stands for all lines, so one line without data settles the matter.
        if (!m_bSingleBit)
            break;
    }
    // One line without data postpones the whole job. Past this point vpoFiles[i] belongs to
    // vpoLines[i], which the code below relies on.
    if (vpoFiles.size() != vpoLines.size())
    {
        vAnnounce(vpoResults);
        return 0;
    }

    // Result channels: one per line (single bit) or one for all.
    std::vector<QVX_FileAIChannel*> vpoOut;
    const uint32_t dwResults = m_bSingleBit ? L : 1;
    for (uint32_t i = 0; i < dwResults; ++i)
    {
        const int32_t lLineId = vpoLines[i]->lGetChID();
        QVX_FileAIChannel* poResult = poFindResult(lLineId);
        // m_lDestChId keeps its value, so switching back to combined mode finds the same channel
        // again.
        if (!poResult && m_bSingleBit && i == 0 && m_lDestChId != -1)
        {
            // The channel of a former combined run passes to the first line.
            poResult = poChannelById(m_lDestChId);
            if (poResult)
                m_mapResult.insert(lLineId, poResult->lGetChID());
        }
        if (!poResult)
            poResult = poCreateResultChannel(poDest, lLineId, -1);
        vSetupResult(poResult, vpoFiles[i], vpoFiles.front(), int32_t(i), L, poDest);
        // Has to follow vSetupResult, which fills in the properties that are described here.
        if (const uint32_t dwErr = writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), int32_t(i), poDest))
            return dwErr;
        Q_EMIT sigSetChCalcProgress(poResult->sGetName(), 0);
        vpoOut.push_back(poResult);
    }

    // Each line's bit in the words the engine delivers: its rank among the
    // selected indices.
    std::set<int32_t> oIndices;
    // The set sorts the indices and merges equal ones. Lines with indices 7, 2 and 5 get the ranks
    // 2, 0 and 1, so the first line is read from bit 2. With at most 32 lines each rank is below
    // 32 and falls into the first word.
    for (QVX_FileChannel* poFile : vpoFiles)
        oIndices.insert(poFile->lGetIndexInFile());
    std::vector<uint32_t> vdwRank(L);
    for (uint32_t k = 0; k < L; ++k)
        vdwRank[k] = uint32_t(std::distance(oIndices.begin(), oIndices.find(vpoFiles[k]->lGetIndexInFile())));

    // Lines in ascending index order (a bus as it was made) sit at their own
    // bit of the first word: the word is the number as it stands.
    bool bInOrder = true;
    for (uint32_t k = 0; k < L; ++k)
        bInOrder = bInOrder && vdwRank[k] == k;
    QVX_FileChannel* poF = vpoFiles.front();
    const int32_t lJob = lGetJobId();
    const int64_t llFirst = poF->llGetJobStartSample(lJob);
    const int64_t llLast = poF->llGetJobEndSample(lJob);
    const int64_t llLen = llLast - llFirst + 1;
    // The first result can speak for all: single-bit results all have 16 bits, and combined mode
    // has just one.
    const bool bWide = vpoOut.front()->wGetResolution() > 16;
    const int32_t lType = bWide ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16;
    const uint32_t dwBlock = dwResultBlockLength(poDest);
    std::vector<std::vector<int16_t>> vvn;
    std::vector<std::vector<int32_t>> vvl;
    std::vector<const void*> vpvOut;
    if (!(bWide ? bAllocResultBuffers(vpoOut.size(), dwBlock, vvl, vpvOut)
                : bAllocResultBuffers(vpoOut.size(), dwBlock, vvn, vpvOut)))
        return 0x11000011;
    // The same numbering as the lIndex given to vSetupResult, so buffer i goes to the channel with
    // index i in the file.
    std::vector<int32_t> vlIndices(vpoOut.size());
    for (size_t i = 0; i < vlIndices.size(); ++i)
        vlIndices[i] = int32_t(i);

    int64_t llWritten = 0;
    size_t n = 0;
    uint32_t dwLastProgress = 0;
    // Writes the n buffered samples and empties the buffer. llWritten is the position in the
    // destination and moves on only after a successful write. Progress is sent when the whole
    // percentage changes: 250 of 1000 samples give 25.
    auto fnWrite = [&]() -> uint32_t {
        if (n == 0)
            return 0;
        if (const uint32_t dwErr = dwWriteResults(poDest, vlIndices, lType, vpvOut, llWritten, int64_t(n)))
            return dwErr;
        llWritten += int64_t(n);
        n = 0;
        const uint32_t dwProgress = uint32_t(llLen > 0 ? llWritten * 100 / llLen : 100);
        if (dwProgress != dwLastProgress)
        {
            dwLastProgress = dwProgress;
            for (QVX_FileAIChannel* po : vpoOut)
                Q_EMIT sigSetChCalcProgress(po->sGetName(), dwProgress);
        }
        return 0;
    };
    const bool bSlow = poF->bIsSlowABAPart();
    const OnePassScope oOnePass(*this);
    int64_t llPos = llFirst;
    while (llPos <= llLast)
    {
        // The selection is rebuilt for every block and must contain exactly these lines, since the
        // ranks are positions within it.
        clearChannelSelection();
        for (QVX_FileChannel* poFile : vpoFiles)
            selectDigitalChannel(poFile->lGetIndexInFile());
        if (const uint32_t dwErr = bSlow ? readABABlock(poR, uint64_t(llPos)) : readDataBlock(poR, uint64_t(llPos)))
            return dwErr;
        const ST_QVXE_BLOCKRESULT& roBlock = roGetResult();
        // The last block may reach past the area and is cut: at position 900 with a last sample of
        // 999, a block of 256 counts as 100. A count of zero becomes an error, as llPos would
        // otherwise stand still and the loop would not end.
        const int64_t llCount = std::min<int64_t>(int64_t(dwGetReadLength()), llLast - llPos + 1);
        // Errors are kept in dwErr instead of being returned at once, so that the block is
        // released below on every path after a successful read.
        uint32_t dwErr = llCount > 0 ? 0 : kErrNoEngine;
        // Checking the words once per block spares the sample loop a null test.
        for (uint32_t k = 0; k < L && !dwErr; ++k)
            if (!roBlock.apdwDData[vdwRank[k] / 32])
                dwErr = kErrNoEngine;
        for (int64_t j = 0; j < llCount && !dwErr; ++j)
        {
            if (m_bSingleBit)
            {
                for (uint32_t k = 0; k < L; ++k)
                {
                    const bool bHigh = (roBlock.apdwDData[vdwRank[k] / 32][j] >> (vdwRank[k] % 32)) & 1u;
                    vvn[k][n] = bHigh ? int16_t(32767) : int16_t(-32768);
                }
            }
            else
            {
                uint32_t v = 0;
                // The shortcut saves a loop over the lines for each sample. Otherwise each bit
                // moves from its rank to its line's position: with ranks 2, 0 and 1, a word of 100
                // has only the first line high and yields v = 1.
                if (bInOrder)
                    v = roBlock.apdwDData[0][j];
                else
                    for (uint32_t k = 0; k < L; ++k)
                        v |= ((roBlock.apdwDData[vdwRank[k] / 32][j] >> (vdwRank[k] % 32)) & 1u) << k;
                const int32_t lValue = lSignExtend(v, L);
                if (bWide)
                    vvl[0][n] = lValue;
                else
                    vvn[0][n] = int16_t(lValue);
            }
            // n carries over from one block to the next, so the write size does not depend on how
            // much a read delivers.
            if (++n == dwBlock)
                dwErr = fnWrite();
        }
        const uint32_t dwFree = freeCurrentBlock(poR, false);
        // A conversion or write error takes precedence over a failure to release the block.
        if (dwErr)
            return dwErr;
        if (dwFree)
            return dwFree;
        llPos += llCount;
        // Looked at once per block, after its release. A cancelled run leaves before vFinishResult
        // and vSetComplete, so the job is not marked complete.
        if (bAbortRequested())
            return kCancelledByUser;
    }
    // Writes the remainder that did not fill a buffer; if the last write emptied it exactly, this
    // does nothing.
    if (const uint32_t dwErr = fnWrite())
        return dwErr;
    if (const uint32_t dwErr =
            dwCopySegments(poF, llFirst, llLast, std::vector<QVX_FileChannel*>(vpoOut.begin(), vpoOut.end()), poDest))
        return dwErr;

    for (QVX_FileAIChannel* po : vpoOut)
    {
        vFinishResult(po);
        vpoResults.push_back(po);
    }
    vSetComplete(true);
    vSetNewJob(false);
    vAnnounce(vpoResults);
    return 0;
}

// Forgets the link to the named result and detaches the job from all its sources, not just the
// line concerned. A later run then finds no lines and returns 0 without computing.
void QVX_JobConvertDigitalToAnalog::vRemoveResultChannel(const QString& sChannelName)
{
    GuiJobLocker oLock(this);
    QVX_Channel* poChannel = poChannelNamed(sChannelName);
    if (!poChannel)
        return;
    const int32_t lId = poChannel->lGetChID();
    for (auto it = m_mapResult.begin(); it != m_mapResult.end(); ++it)
        if (it.value() == lId)
        {
            // The map is searched by value, as its keys are line ids. The erased iterator must not
            // be advanced, so the loop ends here.
            m_mapResult.erase(it);
            break;
        }
    // Done before the list is cleared, since the sources are reached through it; otherwise new
    // data would go on signalling this job.
    for (QVX_Channel* poSource : m_vpoSources)
        if (QVX_FileChannel* poFile = poSource->poGetFileChannel())
            disconnect(poFile, &QVX_FileChannel::sigNewData, this, nullptr);
    m_vpoSources.clear();
}

// The base class runs second and thus meets an already empty source list if the name was found.
void QVX_JobConvertDigitalToAnalog::vRemoveLinkedChannel(const QString& sName)
{
    vRemoveResultChannel(sName);
    QVX_JobConvertSignal::vRemoveLinkedChannel(sName);
}

void QVX_JobConvertDigitalToAnalog::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("SingleBit"), m_bSingleBit);
    rmapSettings.insert(QStringLiteral("RangeMax"), m_lRangeMax);
    rmapSettings.insert(QStringLiteral("RangeMin"), m_lRangeMin);
    if (m_bSingleBit)
    {
        int i = 0;
        // Entries are numbered without gaps, even when a channel is missing and its colour is left
        // out, because bLoadSettings stops at the first missing number. The map is sorted, so the
        // numbers follow ascending line ids.
        for (auto it = m_mapResult.constBegin(); it != m_mapResult.constEnd(); ++it, ++i)
        {
            const QString n = QString::number(i);
            rmapSettings.insert(QStringLiteral("SrcChId") + n, it.key());
            rmapSettings.insert(QStringLiteral("DestChId") + n, it.value());
            if (QVX_FileAIChannel* po = poChannelById(it.value()))
                rmapSettings.insert(QStringLiteral("ColorCh") + n, po->oGetColor());
        }
    }
    else
    {
        // Combined mode uses the same key names without a number, so the loader must know the mode
        // before it reads them.
        rmapSettings.insert(QStringLiteral("DestChId"), m_lDestChId);
        if (QVX_FileAIChannel* po = m_lDestChId == -1 ? nullptr : poChannelById(m_lDestChId))
            rmapSettings.insert(QStringLiteral("ColorCh"), po->oGetColor());
    }
    QVX_JobConvertSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobConvertDigitalToAnalog::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // If the base class fails, this job's own settings are left as they were.
    const bool bBase = QVX_JobConvertSignal::bLoadSettings(rmapSettings);
    if (!bBase)
        return false;
    QVX_File* poDest = nullptr;
    dwCreateDestFile(sGetTempFileName(), sGetDestFilePath(), &poDest, 0);
    // Has to come before any result is created, because poCreateResultChannel files the id
    // according to this mode. A missing key keeps the present value, as with the range limits
    // below.
    m_bSingleBit = rmapSettings.value(QStringLiteral("SingleBit"), m_bSingleBit).toBool();
    m_lRangeMax = rmapSettings.value(QStringLiteral("RangeMax"), m_lRangeMax).toInt();
    m_lRangeMin = rmapSettings.value(QStringLiteral("RangeMin"), m_lRangeMin).toInt();
    QVX_Settings* poSettings = poGetSettings();
    // A saved id may already belong to another channel. The result then gets a new id, and that
    // one is stored in place of the saved one.
    auto bTaken = [poSettings](int32_t lId) { return poSettings && poSettings->poGetChannelById(lId); };
    if (m_bSingleBit)
    {
        m_mapResult.clear();
        for (int i = 0;; ++i)
        {
            const QString n = QString::number(i);
            const QString sDst = QStringLiteral("DestChId") + n;
            if (!rmapSettings.contains(sDst))
                break;
            const int32_t lSrc = rmapSettings.value(QStringLiteral("SrcChId") + n, -1).toInt();
            const int32_t lDst = rmapSettings.value(sDst).toInt();
            // An incomplete pair ends the list; later entries are not read.
            if (lSrc == -1 || lDst == -1)
                break;
            // This call also refills m_mapResult, so the pair needs no separate insert.
            QVX_FileAIChannel* po = poCreateResultChannel(poDest, lSrc, bTaken(lDst) ? -1 : lDst);
            if (rmapSettings.contains(QStringLiteral("ColorCh") + n))
                po->vSetColor(rmapSettings.value(QStringLiteral("ColorCh") + n).value<QColor>());
        }
    }
    else
    {
        if (rmapSettings.contains(QStringLiteral("DestChId")))
            m_lDestChId = rmapSettings.value(QStringLiteral("DestChId")).toInt();
        const int32_t lFirst = m_vpoSources.empty() ? -1 : m_vpoSources.front()->lGetChID();
        // The saved id is reused if it is free. Whatever id results is written back to m_lDestChId
        // by poCreateResultChannel, which ignores lFirst in this mode.
        const int32_t lWanted = m_lDestChId == -1 || bTaken(m_lDestChId) ? -1 : m_lDestChId;
        QVX_FileAIChannel* po = poCreateResultChannel(poDest, lFirst, lWanted);
        if (rmapSettings.contains(QStringLiteral("ColorCh")))
            po->vSetColor(rmapSettings.value(QStringLiteral("ColorCh")).value<QColor>());
    }
    return bBase;
}
