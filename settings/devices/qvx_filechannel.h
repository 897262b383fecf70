// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "settings/devices/qvx_channel.h"
#include "qvxe_source/qvxe_structs.h"

class QVX_CalcJob;
class QVX_CalcValueInfo;
class QVX_File;

// A channel whose samples lie in a data file or in the memory storage.
// Every display, calculation, export and report reads channel data through
// one. Besides the description of the samples it converts sample indexes to
// times and back and segment numbers to sample ranges for every acquisition
// mode, optionally scaled for interpolated display (see lGetDisplayFactor).
//
// No member is locked: the GUI thread or the engine interface sets the
// members before announcing the data with sigNewData; display and job
// threads then only read them. A record read again rewrites the sample
// description while display threads read it: those values are atomics
// (each read whole), and the segment list is published as a whole (see
// SegmentView). The getters and time conversions are plain
// member reads (no lock, no allocation) so that display threads may call
// them per point. Times are microseconds, rates Hz, ranges mV.
class QVX_FileChannel : public QVX_Channel
{
    Q_OBJECT

public:
    // One segment of a gated or segment-listed recording.
    struct SegmentInfo
    {
        double dTime = 0.0;       // time of the first sample, microseconds
        int64_t qwFirst = 0;      // first sample index (unscaled)
        int64_t qwLength = 0;     // samples (unscaled)
        uint32_t dwExtra = 0;     // samples added to the length in mode 4
        uint32_t dwSecond = 0;    // trigger-source word: the inputs that started it
    };

private:
    // One published segment list. The entries below iCount never change;
    // a writer appends behind them (then raises iCount) while there is
    // room, and otherwise, or to clear or replace the list, publishes a
    // new one. So a reader never sees an entry being written.
    struct SegmentList
    {
        explicit SegmentList(size_t nCapacity) : voEntries(nCapacity) {}
        std::vector<SegmentInfo> voEntries;
        std::atomic<int> iCount{0};
        // Cleared once an entry starts below the one before it.
        std::atomic<bool> bAscending{true};
    };

public:
    // A reader's copy of the segment list: the entries the published list
    // held when the view was taken. The view keeps that list alive, so what
    // it shows stays as it was whatever a writer does meanwhile. Taking one
    // locks a small mutex only for a pointer copy (no allocation).
    class SegmentView
    {
    public:
        int size() const { return m_iCount; }
        bool isEmpty() const { return m_iCount == 0; }
        const SegmentInfo& operator[](int i) const { return m_poList->voEntries[size_t(i)]; }
        const SegmentInfo* begin() const { return m_poList ? m_poList->voEntries.data() : nullptr; }
        const SegmentInfo* end() const { return begin() + m_iCount; }
        bool bIsAscending() const { return m_bAscending; }

    private:
        friend class QVX_FileChannel;
        std::shared_ptr<const SegmentList> m_poList;
        int m_iCount = 0;
        bool m_bAscending = true;
    };

    // Acquisition-mode codes (low 16 bits of the flags word).
    static constexpr uint32_t kModeMask = QVXE_CHFLAG_MODE_MASK;
    // Flag bits the engine header does not name: bit 2 (gated recording)
    // and bit 23 (no interpolated display).
    static constexpr uint32_t kFlagGated = 0x4;
    static constexpr uint32_t kFlagNoInterpolation = 0x800000;
    // Bits 0, 1 and 7: modes whose segments follow from the segment size.
    static constexpr uint32_t kFlagSizedSegments = 0x83;
    static constexpr int kXAxisTime = 0;
    static constexpr int kXAxisFrequency = 1;
    static constexpr int kXAxisValue = 2;

    explicit QVX_FileChannel(int32_t lChID);
    // Deletes the calculation-value records it owns.
    ~QVX_FileChannel() override;

    uint32_t dwGetType() const override { return kTypeFile; }
    QVX_FileChannel* poGetFileChannel() override { return this; }
    // The channel information record the engine writes into a file.
    virtual ST_QVXE_CHINFO oGetChInfo() const = 0;
    // Time offset in microseconds as written into the channel information.
    virtual double dGetXOffset() const { return m_dXOffset; }

    // Sets the rate (Hz) and the period (µs) to 1000000 / rate; a rate of 0
    // or below (a damaged file) gives a period of 0.
    void vSetSampleRate(double dRate);
    // 0 time, 1 frequency (sets flag bit 3), 2 value (sets flag bit 4).
    void vSetXAxisType(int lType);
    int lGetXAxisType() const { return m_lXAxisType; }
    // Emits sigNewData only when both are true, in the calling thread.
    void vSetDataValid(bool bValid, bool bNotify);
    bool bIsDataValid() const { return m_bDataValid; }
    bool bHasComments() const { return (m_dwFlags & QVXE_CHFLAG_COMMENTS) != 0; }
    bool bHasTimestamps() const
    {
        return (m_dwFlags & (QVXE_CHFLAG_TS_RECORDED_A | QVXE_CHFLAG_TS_RECORDED_B)) != 0;
    }
    // "Source: " and the source text; then "\n\n" and the comment when set.
    QString sGetToolTip() const;

    // Calculation values, one record per job id, owned by the channel.
    // Storing a different record under an id already held first removes
    // the old one as dwRemoveCalcValueInfo does. Null is ignored.
    void vSetCalcValueInfo(QVX_CalcValueInfo* poInfo);
    QVX_CalcValueInfo* poGetCalcValueInfo(int32_t lJobId) const;
    // The n-th record in job-id order; null when n is out of range.
    QVX_CalcValueInfo* poGetCalcValueInfoAt(int n) const;
    int iGetNumCalcValueInfos() const { return m_oCalcValues.size(); }
    // Emits sigRemoveCalcValueInfo, then deletes the record; 0 when done,
    // 1 when the id is not held.
    uint32_t dwRemoveCalcValueInfo(int32_t lJobId);
    // A job's values as its run left them: the record held under the job's
    // id takes them (the same record stays, with the view bits the user
    // gave its sets) and is announced with sigSetCalcValueInfo; without
    // one, a copy becomes the job's record. The channel's thread only.
    void vMergeCalcValueInfo(const QVX_CalcValueInfo& roValues);

    // Comments by sample position; flag bit 27 follows whether any exist.
    void vAddComment(int64_t qwPos, const QString& sText);
    bool bIsCommentPositionFree(int64_t qwPos) const { return !oGetComments().contains(qwPos); }
    int iGetNumComments() const { return m_iCommentCount.load(std::memory_order_acquire); }
    // Position of the n-th comment; -1 when n is out of range.
    int64_t oGetCommentKey(int n) const;
    QString sGetComment(int n) const;
    // 0 when removed, 1 when n is out of range.
    uint32_t dwRemoveComment(int n);
    // With bAppend an existing comment at qwTo gets "\n\n" and the moved
    // text appended; without it an occupied qwTo leaves both unchanged.
    void vMoveComment(int64_t qwFrom, int64_t qwTo, bool bAppend);
    // The comments as they are now, a copy for reading on any thread.
    QMap<int64_t, QString> oGetComments() const;

    // Sample description. With bScaled the values are those of the
    // interpolated display (factor F of lGetDisplayFactor); counts of 0
    // stay 0.
    int64_t qwGetLen(bool bScaled) const;
    int64_t qwGetPostTrigger(bool bScaled) const;
    uint32_t dwGetPretrigger(bool bScaled) const;
    double dGetSampleRate(bool bScaled) const;
    int64_t qwGetTrigPos(bool bScaled) const;
    int64_t qwGetTriggerDelay(bool bScaled) const;
    int64_t qwGetSampleOffset(bool bScaled) const;
    int64_t qwGetSegmentSize(bool bScaled) const;
    double dGetSamplePeriod(bool bScaled) const;
    uint32_t dwGetMaxRawValue(bool bScaled) const;

    // Segments (scaled sample counts). A segment number at or beyond the
    // segment list gives 0 lengths and extras, -1 times and the largest
    // int64 as start.
    uint32_t dwGetNumSegments() const;
    int64_t qwGetSegmentLen(uint32_t dwSegment) const;
    int64_t qwGetSegmentStart(uint32_t dwSegment) const;
    uint32_t dwGetSegmentOfSample(int64_t qwSample) const;
    uint32_t dwGetSegmentExtra(uint32_t dwSegment) const;
    double dGetSegmentStartTimeForMode(uint32_t dwSegment, uint32_t dwFlags) const;
    double dGetSegmentStartTime(uint32_t dwSegment) const
    {
        return dGetSegmentStartTimeForMode(dwSegment, m_dwFlags);
    }
    double dGetSegmentEndTimeForMode(uint32_t dwSegment, uint32_t dwFlags) const;
    double dGetSegmentEndTime(uint32_t dwSegment) const
    {
        return dGetSegmentEndTimeForMode(dwSegment, m_dwFlags);
    }
    double dGetSegmentTrigTimeForMode(uint32_t dwSegment, uint32_t dwFlags) const;
    double dGetSegmentTrigTime(uint32_t dwSegment) const
    {
        return dGetSegmentTrigTimeForMode(dwSegment, m_dwFlags);
    }
    // Time of a scaled sample index in microseconds, where the displays draw
    // it: the sample offset and dGetXOffset included, so qwGetSampleIndex
    // gives the index back. -1 outside the data. pdwSegment, when given,
    // receives the segment of the sample where one applies.
    double dGetSampleTime(int64_t qwSample, uint32_t* pdwSegment = nullptr) const;
    // Scaled sample index of a time; -1 when no segment holds the time or
    // the time cannot be converted (zero period, infinite or NaN values).
    int64_t qwGetSampleIndex(bool bUpper, double dTime) const;
    // Writers of the segment list, from any thread. A reader sees the list
    // before or after each call, never in between; a list read anew
    // (cleared, then built entry by entry) is best built aside and handed
    // over whole with vSetSegments, so that no reader sees it half-built.
    void vAddSegmentInfo(int64_t qwFirst, int64_t qwLength, uint32_t dwExtra, uint32_t dwSecond,
                         double dTime);
    void vClearSegmentInfo();
    void vSetSegments(const QVector<SegmentInfo>& voSegments);
    // The list as it is now, for reading at leisure on any thread.
    SegmentView oGetSegments() const;
    QVector<SegmentInfo> voGetSegments() const;
    // Trigger-source word of a segment (bit per input that started it); 0
    // beyond the segment list.
    uint32_t dwGetSegmentTrigSources(uint32_t dwSegment) const
    {
        const SegmentView oSegments = oGetSegments();
        return dwSegment < static_cast<uint32_t>(oSegments.size()) ? oSegments[int(dwSegment)].dwSecond : 0;
    }
    // Start date and time of the acquisition (local time); invalid when the
    // file has none. Set by the segment reading.
    const QDateTime& oGetStartDateTime() const { return m_oStartDateTime; }
    void vSetStartDateTime(const QDateTime& oStart) { m_oStartDateTime = oStart; }
    // One XIO word per segment, as the segment reading found them.
    const QVector<uint32_t>& adwGetXioWords() const { return m_adwXioWords; }
    void vSetXioWords(const QVector<uint32_t>& adwWords) { m_adwXioWords = adwWords; }
    // XIO word of a segment; 0 beyond the list.
    uint32_t dwGetXioWord(uint32_t dwSegment) const
    {
        return dwSegment < static_cast<uint32_t>(m_adwXioWords.size()) ? m_adwXioWords[int(dwSegment)] : 0;
    }
    // Type name of the card that recorded the channel: the source text up
    // to its first blank ("Quaz.2234-x8" of "Quaz.2234-x8 SN1 Ch0").
    QString sGetCardTypeName() const { return m_sSourceText.section(QLatin1Char(' '), 0, 0); }

    // Only a plain analog file channel with a time axis, not a job result,
    // not the slow ABA part and without flag bit 23 is shown interpolated.
    bool bUsesInterpolation() const;
    // The settings' interpolation factors (at least 1) when the channel
    // interpolates, else 1; read anew on every call.
    int32_t lGetDisplayFactor() const;
    int32_t lGetResolutionFactor() const;
    bool bIsModeGroupTrig() const;
    bool bHasSegmentList() const;
    uint32_t dwGetModeCode() const { return m_dwFlags & kModeMask; }

    bool bIsResult() const { return m_bResult; }
    void vSetResult(bool bResult) { m_bResult = bResult; }
    uint64_t qwGetEngineId() const { return m_qwEngineId; }
    // A value that names this channel object for its whole life and is
    // never given to another channel while the program runs.
    uint64_t qwGetIdentity() const { return m_qwIdentity; }
    void vSetEngineId(uint64_t qwId) { m_qwEngineId = qwId; }
    uint32_t dwGetCardIndex() const { return m_dwCardIndex; }
    void vSetCardIndex(uint32_t dwIndex) { m_dwCardIndex = dwIndex; }
    int32_t lGetIndexInFile() const { return m_lIndexInFile; }
    void vSetIndexInFile(int32_t lIndex) { m_lIndexInFile = lIndex; }
    const QString& sGetSourceText() const { return m_sSourceText; }
    void vSetSourceText(const QString& sText)
    {
        // A record read again gives the same text: the text a display
        // thread is reading is then left untouched.
        if (m_sSourceText != sText)
            m_sSourceText = sText;
    }
    const QString& sGetXUnit() const { return m_sXUnit; }
    void vSetXUnit(const QString& sUnit)
    {
        if (m_sXUnit != sUnit)
            m_sXUnit = sUnit;
    }
    const QString& sGetYUnit() const { return m_sYUnit; }
    void vSetYUnit(const QString& sUnit)
    {
        if (m_sYUnit != sUnit)
            m_sYUnit = sUnit;
    }
    void vSetLen(int64_t qwLen) { m_qwLen = qwLen; }
    void vSetPostTrigger(int64_t qwPost) { m_qwPostTrigger = qwPost; }
    void vSetPretrigger(uint32_t dwPre) { m_dwPretrigger = dwPre; }
    double dGetMinValue() const { return m_dMinValue; }
    void vSetMinValue(double dValue) { m_dMinValue = dValue; }
    double dGetMaxValue() const { return m_dMaxValue; }
    void vSetMaxValue(double dValue) { m_dMaxValue = dValue; }
    int32_t lGetRangeMin() const { return m_lRangeMin; }
    void vSetRangeMin(int32_t lMillivolts) { m_lRangeMin = lMillivolts; }
    int32_t lGetRangeMax() const { return m_lRangeMax; }
    void vSetRangeMax(int32_t lMillivolts) { m_lRangeMax = lMillivolts; }
    void vSetTrigPos(int64_t qwPos) { m_qwTrigPos = qwPos; }
    void vSetTriggerDelay(int64_t qwDelay) { m_qwTrigDelay = qwDelay; }
    double dGetXOffsetMember() const { return m_dXOffset; }
    void vSetXOffset(double dMicroseconds) { m_dXOffset = dMicroseconds; }
    int32_t lGetUserOffset() const { return m_lUserOffset; }
    void vSetUserOffset(int32_t lOffset) { m_lUserOffset = lOffset; }
    uint16_t wGetResolution() const { return m_wResolution; }
    void vSetResolution(uint16_t wBits) { m_wResolution = wBits; }
    void vSetMaxRawValue(uint32_t dwValue) { m_dwMaxRawValue = dwValue; }
    uint32_t dwGetFlags() const { return m_dwFlags; }
    void vSetFlags(uint32_t dwFlags) { m_dwFlags = dwFlags; }
    void vSetSegmentSize(int64_t qwSize) { m_qwSegmentSize = qwSize; }
    void vSetSampleOffset(int64_t qwOffset) { m_qwSampleOffset = qwOffset; }
    uint32_t dwGetABADivider() const { return m_dwABADivider; }
    void vSetABADivider(uint32_t dwDivider) { m_dwABADivider = dwDivider; }
    uint32_t dwGetTSRefClock() const { return m_dwTSRefClock; }
    void vSetTSRefClock(uint32_t dwClock) { m_dwTSRefClock = dwClock; }
    int32_t lGetOversamplingFactor() const { return m_lOversamplingFactor; }
    void vSetOversamplingFactor(int32_t lFactor) { m_lOversamplingFactor = lFactor; }
    uint64_t qwGetTSSampleRate() const { return m_qwTSSampleRate; }
    void vSetTSSampleRate(uint64_t qwRate) { m_qwTSSampleRate = qwRate; }
    // Drawn in the preview strip (on unless the user hides it there).
    bool bIsShownInPreview() const { return m_bShownInPreview; }
    void vSetShownInPreview(bool bShown) { m_bShownInPreview = bShown; }
    bool bIsDisplayReady() const { return m_bDisplayReady; }
    void vSetDisplayReady(bool bReady) { m_bDisplayReady = bReady; }
    bool bIsImported() const { return m_bImported; }
    void vSetImported(bool bImported) { m_bImported = bImported; }
    bool bIsImportFolder() const { return m_bImportFolder; }
    void vSetImportFolder(bool bImportFolder) { m_bImportFolder = bImportFolder; }
    bool bIsSlowABAPart() const { return m_bSlowABAPart; }
    void vSetSlowABAPart(bool bSlow) { m_bSlowABAPart = bSlow; }
    bool bIsEasyGenerator() const { return m_bEasyGenerator; }
    void vSetEasyGenerator(bool bSet) { m_bEasyGenerator = bSet; }
    // A result of the function generator (its comments live in the project
    // file, not in a data file).
    bool bIsFunctionGeneratorResult() const { return m_bFunctionGeneratorResult; }
    void vSetFunctionGeneratorResult(bool bSet) { m_bFunctionGeneratorResult = bSet; }
    // The data stay, but the calculation that made them no longer runs
    // (one of its sources was deleted). Off unless set.
    bool bIsDetached() const { return m_bDetached; }
    void vSetDetached(bool bSet) { m_bDetached = bSet; }
    bool bIsMarkedForRemoval() const { return m_bRemoval; }
    void vSetMarkedForRemoval(bool bSet) { m_bRemoval = bSet; }
    // The channel belongs to the open project (an imported channel without
    // it is shown as a reference). Off unless set.
    bool bIsPartOfProject() const { return m_bPartOfProject; }
    void vSetPartOfProject(bool bSet) { m_bPartOfProject = bSet; }
    // The channel asks to be shown in the displays once the input channel
    // tree lists it; the tree clears the request. Off unless set.
    bool bGetAddToDisplaysRequest() const { return m_bAddToDisplays; }
    void vSetAddToDisplaysRequest(bool bSet) { m_bAddToDisplays = bSet; }
    // Takes part in runs: a run start marks its data not valid (the results
    // of calculations that follow the run). Off unless set.
    bool bIsEnabled() const { return m_bFileEnabled; }
    void vSetEnabled(bool bEnabled) { m_bFileEnabled = bEnabled; }
    // Whether the running cycle completes the data (an averaged channel only
    // with its last average); set at every run start.
    bool bIsComplete() const { return m_bComplete; }
    void vSetComplete(bool bComplete) { m_bComplete = bComplete; }
    // The sample range and time range (microseconds) each calculation job
    // last took of this channel, and whether the range held data; written
    // by the job's thread, read by displays and panels. Absent entries read
    // as 0 and false.
    void vSetJobRange(int32_t lJobId, int64_t llStart, int64_t llEnd, double dStartTime, double dEndTime,
                      bool bValid);
    int64_t llGetJobStartSample(int32_t lJobId) const;
    int64_t llGetJobEndSample(int32_t lJobId) const;
    double dGetJobStartTime(int32_t lJobId) const;
    double dGetJobEndTime(int32_t lJobId) const;
    bool bIsJobRangeValid(int32_t lJobId) const;
    // How the samples are stored: 0 integer codes, 1 or 2 64-bit floating
    // values (results of calculations); and the factor of a full-scale
    // value (1.0).
    int32_t lGetDataKind() const { return m_lDataKind; }
    void vSetDataKind(int32_t lKind) { m_lDataKind = lKind; }
    double dGetFullScaleFactor() const { return m_dFullScaleFactor; }
    void vSetFullScaleFactor(double dFactor) { m_dFullScaleFactor = dFactor; }
    // Of a spectrum: what turns the root-sum-square of a tone's bins into
    // the tone's level, the window's energy over its amplitude correction
    // when the spectrum is amplitude corrected (1 for the rectangle, for an
    // energy-corrected spectrum and for one of unknown window).
    double dGetToneLevelFactor() const { return m_dToneLevelFactor; }
    void vSetToneLevelFactor(double dFactor) { m_dToneLevelFactor = dFactor; }
    // A calculation still means to fill this channel; cleared when its
    // producing job gives it up. Any thread.
    bool bIsDataExpected() const { return m_bDataExpected; }
    void vSetDataExpected(bool bExpected) { m_bDataExpected = bExpected; }
    // The record holding the data; not owned. A calculation moves its
    // result to another record on its job thread while displays read it.
    QVX_File* poGetFile() const { return m_poFile; }
    void vSetFile(QVX_File* poFile) { m_poFile = poFile; }
    // Where a calculation's result enters the channel list (QVX_Settings::
    // vAddFileChannel): the results of one request follow the order of their
    // sources, whatever order their jobs finish in, so the numbering of the
    // report names stays the same from run to run. 0 (the default) appends.
    // Set before the channel is added.
    int64_t llGetEntryOrder() const { return m_llEntryOrder; }
    void vSetEntryOrder(int64_t llOrder) { m_llEntryOrder = llOrder; }
    // The calculation job whose result this is; not owned.
    QVX_CalcJob* poGetProducingJob() const { return m_poProducingJob; }
    void vSetProducingJob(QVX_CalcJob* poJob) { m_poProducingJob = poJob; }
    // A result its job has taken from its data to write it anew (an
    // average counts from its first record): a display pass that holds
    // its file's data lock leaves it out. Any thread.
    bool bIsBeingRewritten();
    // The "_A" channel with the slow part of an ABA recording; not owned.
    QVX_FileChannel* poGetSlowPartChannel() const { return m_poSlowPart; }
    void vSetSlowPartChannel(QVX_FileChannel* poChannel) { m_poSlowPart = poChannel; }

Q_SIGNALS:
    void sigSetCalcValueInfo(int lChID, QVX_CalcValueInfo* poInfo);
    void sigNewData(QVX_FileChannel* poChannel);
    void sigRemoveCalcValueInfo(QVX_Channel* poChannel, QVX_CalcValueInfo* poInfo);

protected:
    // The scaled values the time conversions need, read with one query of
    // the display factor.
    struct ScaledValues
    {
        int64_t qwLen;
        int64_t qwPost;
        int64_t qwTrigPos;
        int64_t qwTrigDelay;
        int64_t qwSampleOffset;
        double dRate;
        double dPeriod;
    };
    ScaledValues oGetScaledValues() const;
    // The period (µs) of a rate loaded once by the caller.
    double dPeriodOf(double dRate) const;
    // The segment questions answered from one view, so that one answer
    // never mixes two lists.
    int64_t qwSegmentLen(const SegmentView& roSegments, uint32_t dwSegment) const;
    int64_t qwSegmentStart(const SegmentView& roSegments, uint32_t dwSegment) const;
    uint32_t dwSegmentOfSample(const SegmentView& roSegments, int64_t qwSample) const;
    double dSegmentStartTime(const SegmentView& roSegments, uint32_t dwSegment, uint32_t dwFlags) const;
    // Publishes poList (null: no segments); under m_oSegmentMutex.
    void vPublishSegments(std::shared_ptr<SegmentList> poList);
    // Scales a sample count for interpolated display: n × F − (F − 1).
    static int64_t qwScaleCount(int64_t qwValue, int32_t lFactor)
    {
        return (lFactor == 1 || qwValue <= 0) ? qwValue : qwValue * lFactor - (lFactor - 1);
    }
    // Writes a text as 32-bit characters ended by a zero character.
    static void vCopyText(wchar_t* pwszDest, int iCapacity, const QString& sText);
    static void vSplit64(uint64_t qwValue, uint32_t& rdwHigh, uint32_t& rdwLow)
    {
        rdwHigh = static_cast<uint32_t>(qwValue >> 32);
        rdwLow = static_cast<uint32_t>(qwValue & 0xFFFFFFFFu);
    }
    // The members every channel information record carries alike.
    void vFillCommonChInfo(ST_QVXE_CHINFO& roInfo) const;

    static uint64_t qwNextIdentity();

    // Set by the producing job's thread at each run, read by display threads.
    std::atomic<bool> m_bResult{false};
    std::atomic<uint64_t> m_qwEngineId{0};
    uint64_t m_qwIdentity = qwNextIdentity();
    // The description of the samples below is rewritten when a record is
    // read again (a stored file scanned anew, a run recorded again) while
    // display and job threads convert times with it: each value is an
    // atomic, so a reader sees every one whole, and each getter loads a
    // value once for its answer. The period is not stored beside the rate
    // but follows from it, so no reader pairs a new rate with an old period.
    std::atomic<uint32_t> m_dwCardIndex{0};
    std::atomic<int32_t> m_lIndexInFile{0};
    QString m_sSourceText;
    QString m_sXUnit;
    QString m_sYUnit;
    std::atomic<int64_t> m_qwLen{0};
    std::atomic<int64_t> m_qwPostTrigger{0};
    std::atomic<uint32_t> m_dwPretrigger{0};
    std::atomic<double> m_dSampleRate{1000.0};
    // Until a rate is set the period keeps its own starting value.
    std::atomic<bool> m_bRateSet{false};
    std::atomic<double> m_dMinValue{-1.0};
    std::atomic<double> m_dMaxValue{1.0};
    std::atomic<int32_t> m_lRangeMin{-1000};
    std::atomic<int32_t> m_lRangeMax{1000};
    std::atomic<int64_t> m_qwTrigPos{0};
    std::atomic<int64_t> m_qwTrigDelay{0};
    std::atomic<double> m_dXOffset{0.0};
    std::atomic<int32_t> m_lUserOffset{0};
    std::atomic<uint16_t> m_wResolution{12};
    std::atomic<uint32_t> m_dwMaxRawValue{2047};
    std::atomic<uint32_t> m_dwFlags{0};
    std::atomic<int64_t> m_qwSegmentSize{0};
    std::atomic<int64_t> m_qwSampleOffset{0};
    std::atomic<uint32_t> m_dwABADivider{1};
    std::atomic<uint32_t> m_dwTSRefClock{1};
    std::atomic<int32_t> m_lOversamplingFactor{1};
    std::atomic<uint64_t> m_qwTSSampleRate{0};
    // Written by the GUI thread when a run starts or ends, read by the
    // display and calculation workers between their reads.
    std::atomic<bool> m_bDataValid{false};
    bool m_bDisplayReady = true;
    std::atomic<bool> m_bShownInPreview{true};
    bool m_bImported = false;
    bool m_bImportFolder = false;
    bool m_bSlowABAPart = false;
    bool m_bEasyGenerator = false;
    bool m_bFunctionGeneratorResult = false;
    bool m_bRemoval = false;
    bool m_bDetached = false;
    bool m_bPartOfProject = false;
    bool m_bAddToDisplays = false;
    // Turned off by a run's end on its job's thread while the GUI reads it.
    std::atomic<bool> m_bFileEnabled{false};
    bool m_bComplete = true;
    std::atomic<bool> m_bDataExpected{false};
    int64_t m_llEntryOrder = 0;
    int32_t m_lDataKind = 0;
    double m_dFullScaleFactor = 1.0;
    double m_dToneLevelFactor = 1.0;
    mutable QMutex m_oJobRangeMutex;
    QMap<int32_t, int64_t> m_mapJobStartSample;
    QMap<int32_t, int64_t> m_mapJobEndSample;
    QMap<int32_t, double> m_mapJobStartTime;
    QMap<int32_t, double> m_mapJobEndTime;
    QMap<int32_t, bool> m_mapJobRangeValid;
    std::atomic<int> m_lXAxisType{kXAxisTime};
    std::atomic<QVX_File*> m_poFile{nullptr};
    std::atomic<QVX_CalcJob*> m_poProducingJob{nullptr};
    QMap<int32_t, QVX_CalcValueInfo*> m_oCalcValues;
    QVX_FileChannel* m_poSlowPart = nullptr;
    // The published segment list (null: none) and its length, which lets
    // a channel without segments answer without the mutex. The mutex
    // orders the writers and guards only the pointer.
    mutable std::mutex m_oSegmentMutex;
    std::shared_ptr<SegmentList> m_poSegments;
    std::atomic<int> m_iSegmentCount{0};
    QDateTime m_oStartDateTime;
    QVector<uint32_t> m_adwXioWords;
    // A record read again clears and reads the comments while display
    // threads draw them: the writers (the GUI thread) change a copy and
    // hand it over under m_oCommentMutex, readers copy the map under it.
    void vPublishComments(const QMap<int64_t, QString>& oComments);
    mutable std::mutex m_oCommentMutex;
    QMap<int64_t, QString> m_oComments;
    std::atomic<int> m_iCommentCount{0};
};
