// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

#include <QMutexLocker>

#include <memory>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/calcprocessdatasinglevalue.h"
#include "settings/calcresultset.h"
#include "settings/channelunitscaling.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_commoncalc.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// One dialog function serves all value jobs of the program. It is a static inside the function, so
// it is constructed on first use and does not depend on the order in which other statics are
// initialised.
QVX_JobCalcSingleValue::SettingsDialog& rfnValueDialog()
{
    static QVX_JobCalcSingleValue::SettingsDialog s_fnDialog;
    return s_fnDialog;
}

// Result entries carry their unit as a suffix, and the blank keeps it apart from the number, as in
// "12.5 mV".
QString sWithBlank(const QString& sUnit)
{
    return QStringLiteral(" ") + sUnit;
}
}  // namespace

// The three switches say which level settings the kind of job offers. They are kept as members so
// that poCreateNew can pass them on to the next job.
QVX_JobCalcSingleValue::QVX_JobCalcSingleValue(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                               int32_t lPriority, int32_t lPasses, bool bEnableZeroCross,
                                               bool bEnableLowHighCross, bool bEnableHysteresis)
    : QVX_CalcJob(sName, poCalcData, lJobId, lPriority, lPasses), m_bEnableZeroCross(bEnableZeroCross),
      m_bEnableLowHighCross(bEnableLowHighCross), m_bEnableHysteresis(bEnableHysteresis)
{
}

// Runs one calculation under the run lock. Levels edited during an earlier run are taken over
// first, so that they are in place before the base class starts and do not change in the middle of
// it.
uint32_t QVX_JobCalcSingleValue::dwExecute()
{
    // The GUI thread changes settings and references only between runs.
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
    {
        // Without the lock nothing is calculated. The signal tells listeners that this job will
        // deliver no result, since the return value is 0 here as well.
        Q_EMIT sigSetCalcJobAborted(lGetJobId());
        return 0;
    }
    {
        // The mutex is held only for this block. Held over the whole run, it would make
        // vStoreCrossLevels, and with it the closing dialog, wait for the calculation to end.
        QMutexLocker oPending(&m_oPendingLevelsMutex);
        if (m_bLevelsPending)
        {
            m_oCrossLevels = m_oPendingLevels;
            m_bLevelsPending = false;
        }
    }
    vBeginRun();
    return QVX_CalcJob::dwExecute();
}

void QVX_JobCalcSingleValue::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
    // Every source's result starts expanded; a stored job record brings its
    // own view flags back after this (bApplyJobSetup).
    vClearSourceValues();
    // Null entries stay in m_vpoSources and are only skipped here. The position in the list must
    // not shift, since iFindSource uses it as the index of the loop history.
    for (const QVX_Channel* poSource : m_vpoSources)
        if (poSource)
            vSetSourceValue(poSource->lGetChID(), 1);
}

int32_t QVX_JobCalcSingleValue::lGetPreparedMarker(int32_t lChannelId) const
{
    // An unknown channel answers 0, which leaves the view flags unchanged when vAddHeading
    // combines them with this value.
    return roGetSourceValues().value(lChannelId, 0);
}

QString QVX_JobCalcSingleValue::sGetName() const
{
    return tr("Deep Thought algorithm");
}

QString QVX_JobCalcSingleValue::sGetShortName() const
{
    return QStringLiteral("Deep Thought algorithm");
}

// Turns the short name into one word by replacing blanks and hyphens with underscores: "Deep
// Thought algorithm" becomes "Deep_Thought_algorithm".
QString QVX_JobCalcSingleValue::sGetResultPrefix() const
{
    QString sPrefix = sGetShortName();
    sPrefix.replace(QLatin1Char(' '), QLatin1Char('_'));
    sPrefix.replace(QLatin1Char('-'), QLatin1Char('_'));
    return sPrefix;
}

QString QVX_JobCalcSingleValue::sGetGroupName() const
{
    return tr("MyGroup");
}

bool QVX_JobCalcSingleValue::bHasCalculation()
{
    // Finds out by trying: a record is made without a channel and deleted again at once. Every
    // override of poCreateProcessData must therefore cope with a null channel.
    std::unique_ptr<CalcProcessData> poProbe(poCreateProcessData(nullptr, lGetJobId()));
    return poProbe != nullptr;
}

void QVX_JobCalcSingleValue::vSetSettingsDialog(SettingsDialog fnDialog)
{
    // Replaces the dialog for all value jobs. An empty function is allowed and makes
    // bExecValueDialog answer as cancelled.
    rfnValueDialog() = std::move(fnDialog);
}

bool QVX_JobCalcSingleValue::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    // A kind whose calculation is not built answers as cancelled: no job
    // of it is made.
    if (!bHasCalculation())
        return false;
    return bExecValueDialog(poGroup);
}

bool QVX_JobCalcSingleValue::bExecValueDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnValueDialog();
    if (!rfnRun)
        return false;
    // The dialog edits a copy. The calculation may be using m_oCrossLevels while the dialog is
    // open, so the result is written back through vStoreCrossLevels.
    CrossLevelSettings oLevels = m_oCrossLevels;
    const bool bAccepted = rfnRun(this, poGroup, &oLevels);
    // A level edited and then cancelled stays edited.
    vStoreCrossLevels(oLevels);
    return bAccepted;
}

// Takes the levels over directly when no run holds the job. Otherwise they are parked, and
// dwExecute picks them up at the start of the next run, so the GUI does not wait and the current
// run keeps its levels.
void QVX_JobCalcSingleValue::vStoreCrossLevels(const CrossLevelSettings& roLevels)
{
    GuiJobLocker oLock(this);
    if (oLock.bIsLocked())
    {
        m_oCrossLevels = roLevels;
        return;
    }
    QMutexLocker oPending(&m_oPendingLevelsMutex);
    m_oPendingLevels = roLevels;
    m_bLevelsPending = true;
}

// Besides the analog channels, the FFT and histogram channels can be sources too. The order of the
// three groups is the order of the returned list.
std::vector<QVX_Channel*> QVX_JobCalcSingleValue::vpoGetOfferedChannels(QVX_Settings* poSettings) const
{
    std::vector<QVX_Channel*> vpoOffered = poSettings->oGetAnalogChannels(true);
    for (QVX_FileAIChannel* poChannel : poSettings->oGetFFTChannels())
        vpoOffered.push_back(poChannel);
    for (QVX_FileAIChannel* poChannel : poSettings->oGetHistogramChannels())
        vpoOffered.push_back(poChannel);
    return vpoOffered;
}

QVX_CalcJob* QVX_JobCalcSingleValue::poCreateNew(int32_t lJobId) const
{
    // The pass count and the switches are copied, but not the levels, the area or the loop
    // settings. Those come from vSetupResultChannels.
    return new QVX_JobCalcSingleValue(sGetJobName(), nullptr, lJobId, 0, lGetPasses(), m_bEnableZeroCross,
                                      m_bEnableLowHighCross, m_bEnableHysteresis);
}

// Takes over the user's settings from another value job. The two numbers of the signature are not
// used.
void QVX_JobCalcSingleValue::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t, int32_t)
{
    auto* poValueJob = qobject_cast<QVX_JobCalcSingleValue*>(poTemplate);
    // The cast gives null for a job of another family, which has no levels to copy. A job used as
    // its own template is left as it is.
    if (!poValueJob || poValueJob == this)
        return;
    m_oCrossLevels = poValueJob->m_oCrossLevels;
    slSetLoop(poValueJob->bIsLoopMode());
    slSetCalcArea(poValueJob->lGetCalcArea());
    slSetDisplay(poValueJob->lGetDisplayId(), poValueJob->lGetDisplayType());
    slSetAvgLoops(poValueJob->dwGetAvgLoops());
}

bool QVX_JobCalcSingleValue::bPrepareStart()
{
    return bPrepareStartCommon();
}

void QVX_JobCalcSingleValue::vConnectSource(QVX_Channel*) {}

// Takes this job's results off the file channels of its sources. The entries are found by job id,
// so results of other jobs on the same channel stay. The source list itself is not changed.
void QVX_JobCalcSingleValue::vUnlinkSourceChannels()
{
    for (QVX_Channel* poSource : m_vpoSources)
        if (QVX_FileChannel* poFile = poSource ? poSource->poGetFileChannel() : nullptr)
            poFile->dwRemoveCalcValueInfo(lGetJobId());
}

CalcProcessData* QVX_JobCalcSingleValue::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // Only the base answers with its fixed number: a value job whose own
    // calculation is missing must fail its run, not publish 42.
    if (metaObject() != &QVX_JobCalcSingleValue::staticMetaObject)
        return nullptr;
    return new CalcProcessDataSingleValue(poChannel, lJobId);
}

uint32_t QVX_JobCalcSingleValue::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSingleValue*>(poData);
    if (poRecord->m_poValueInfo)
    {
        auto* poResults = new CalcResultSet(QStringLiteral("Deep Thought"));
        poResults->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("Deep Thought calculates : "),
                              QVariant(poRecord->dwAnswer), QStringLiteral(" (unit is unknown)"), 0);
        poRecord->m_poValueInfo->vSetResults(poResults);
    }
    // Set even when there is no value info to fill, so that the run still counts as complete.
    vSetComplete(true);
    vStoreValueInfo(poData);
    return 0;
}

// The key names must match those in bLoadSettings letter for letter, since a key that is not found
// there is skipped without notice.
void QVX_JobCalcSingleValue::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("EnableZeroCross"), m_bEnableZeroCross);
    rmapSettings.insert(QStringLiteral("EnableLowHighCross"), m_bEnableLowHighCross);
    rmapSettings.insert(QStringLiteral("CrossZeroAuto"), m_oCrossLevels.bZeroAuto);
    rmapSettings.insert(QStringLiteral("CrossLowAuto"), m_oCrossLevels.bLowAuto);
    rmapSettings.insert(QStringLiteral("CrossHighAuto"), m_oCrossLevels.bHighAuto);
    rmapSettings.insert(QStringLiteral("CrossZeroLevel"), m_oCrossLevels.lZeroLevel);
    rmapSettings.insert(QStringLiteral("CrossLowLevel"), m_oCrossLevels.lLowLevel);
    rmapSettings.insert(QStringLiteral("CrossHighLevel"), m_oCrossLevels.lHighLevel);
    QVX_CalcJob::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcSingleValue::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // The base settings are read first. If they are refused, the levels and switches of this class
    // stay untouched.
    if (!QVX_CalcJob::bLoadSettings(rmapSettings))
        return false;
    // A key missing from the map keeps the job's current value.
    auto vBool = [&rmapSettings](const char* pszKey, bool& rbField) {
        const auto it = rmapSettings.constFind(QLatin1String(pszKey));
        if (it != rmapSettings.cend())
            rbField = it.value().toBool();
    };
    auto vInt = [&rmapSettings](const char* pszKey, int32_t& rlField) {
        const auto it = rmapSettings.constFind(QLatin1String(pszKey));
        if (it != rmapSettings.cend())
            rlField = it.value().toInt();
    };
    vBool("EnableZeroCross", m_bEnableZeroCross);
    vBool("EnableLowHighCross", m_bEnableLowHighCross);
    vBool("CrossZeroAuto", m_oCrossLevels.bZeroAuto);
    vBool("CrossLowAuto", m_oCrossLevels.bLowAuto);
    vBool("CrossHighAuto", m_oCrossLevels.bHighAuto);
    vInt("CrossZeroLevel", m_oCrossLevels.lZeroLevel);
    vInt("CrossLowLevel", m_oCrossLevels.lLowLevel);
    vInt("CrossHighLevel", m_oCrossLevels.lHighLevel);
    return true;
}

// Turns a sample index into a position for display. A custom time unit of the channel comes first,
// then the channel's own X unit, then seconds; bScaleSI picks the prefix at the end.
void QVX_JobCalcSingleValue::vScaleXPos(const CalcProcessData* poData, int64_t llSample, double& rdValue,
                                        QString& rsUnit) const
{
    QVX_FileChannel* poChannel = poData->m_poChannel;
    if (!poChannel)
    {
        rdValue = 0.0;
        rsUnit = QStringLiteral("s");
        return;
    }
    const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    double dValue = 0.0;
    QString sUnit;
    if (poScaling && poScaling->bTimeUnitValid)
    {
        // The conversion to the custom unit takes microseconds, counted with the channel's trigger
        // position and sample offset, so the index is converted to those first.
        dValue = poScaling->dToCustomUnitX(QVX_CommonCalc::dSamplesToUs(
            llSample, poChannel->qwGetTrigPos(false), poChannel->qwGetSampleOffset(false), 0,
            poChannel->dGetSampleRate(false)));
        sUnit = poScaling->sTimeUnit;
    }
    else
    {
        // The two divisions take microseconds to the base unit, so 2500 becomes 0.0025, and the
        // prefix is left to bScaleSI.
        dValue = poChannel->dGetSampleTime(llSample) / 1000.0 / 1000.0;
        sUnit = poChannel->sGetXUnit().isEmpty() ? QStringLiteral("s") : poChannel->sGetXUnit();
    }
    QVX_CommonCalc::bScaleSI(sUnit, rdValue, rsUnit, dValue);
}

// Turns millivolts into the value and unit shown. The order is the custom unit, then the channel's
// own Y unit, then volts; a record without a channel ends up with volts.
void QVX_JobCalcSingleValue::vScaleYValue(const CalcProcessData* poData, double dMilliVolts, double& rdValue,
                                          QString& rsUnit) const
{
    QVX_FileChannel* poChannel = poData->m_poChannel;
    const ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    double dValue = 0.0;
    QString sUnit;
    if (poScaling && poScaling->bUnitValid)
    {
        dValue = poScaling->dToCustomUnit(dMilliVolts);
        sUnit = poScaling->sUnit;
    }
    else
    {
        // The custom scaling above takes millivolts directly, while this branch works in the base
        // unit: 250 mV becomes 0.25 before the prefix is chosen.
        dValue = dMilliVolts / 1000.0;
        sUnit = poChannel && !poChannel->sGetYUnit().isEmpty() ? poChannel->sGetYUnit() : QStringLiteral("V");
    }
    QVX_CommonCalc::bScaleSI(sUnit, rdValue, rsUnit, dValue);
}

void QVX_JobCalcSingleValue::vRemoveChildResult(const QString& sName, CalcProcessData* poData) const
{
    CalcResultSet* poResults = poData->m_poValueInfo ? poData->m_poValueInfo->poGetResults() : nullptr;
    if (poResults)
        poResults->vRemoveChild(sName);
}

// Prepares the top set for a new round of values. An existing set is reused, so its children and
// view flags survive from one run to the next.
void QVX_JobCalcSingleValue::vAddHeading(const QString& sName, CalcProcessData* poData) const
{
    QVX_CalcValueInfo* poInfo = poData->m_poValueInfo;
    if (!poInfo)
        return;
    CalcResultSet* poResults = poInfo->poGetResults();
    if (!poResults)
    {
        poResults = new CalcResultSet(sName);
        const int32_t lChannelId = poData->m_poChannel ? poData->m_poChannel->lGetChID() : -1;
        // Only a newly made set gets the stored view flags of its channel. Channel id -1 stands
        // for a record without a channel.
        poResults->dwViewFlags |= static_cast<uint32_t>(lGetPreparedMarker(lChannelId));
        poInfo->vSetResults(poResults);
    }
    // vAddResult appends, so without clearing, each run would add another heading line.
    poResults->loEntries.clear();
    // The empty QVariant makes this a line with a name and no value.
    poResults->vAddResult(CalcResultEntry::kMainValue, sName, QVariant(), QString(), 0);
}

namespace {
// The set a value goes into: the top set (flag 1, made when missing) or
// the child of that name (flag 0, made when missing); null when a flag-0
// value has no result set to go into.
CalcResultSet* poTargetSet(QVX_CalcValueInfo* poInfo, const QString& sName, int32_t lFlag)
{
    if (!poInfo)
        return nullptr;
    CalcResultSet* poResults = poInfo->poGetResults();
    if (!poResults)
    {
        // Only a top value may make the set here. Values for children need vAddHeading first,
        // which also gives the set its view flags.
        if (lFlag != 1)
            return nullptr;
        poResults = new CalcResultSet(sName);
        poInfo->vSetResults(poResults);
    }
    if (lFlag == 1)
        return poResults;
    // Children are found by name, so a later run that uses the same name writes into the same
    // child. A name that changes between runs, such as one with a loop count, would leave the
    // older child behind.
    CalcResultSet* poChild = poResults->poGetChild(sName);
    if (!poChild)
    {
        poChild = new CalcResultSet(sName);
        poResults->vAddChild(poChild);
    }
    return poChild;
}
}  // namespace

void QVX_JobCalcSingleValue::vAddYValue(const QString& sName, CalcProcessData* poData, int32_t lFlag,
                                        int32_t lPrecision, double dMilliVolts) const
{
    double dValue = 0.0;
    QString sUnit;
    vScaleYValue(poData, dMilliVolts, dValue, sUnit);
    // Scaling is switched off because vScaleYValue has already chosen the prefix; scaling the
    // value again would treat the prefixed unit as a base unit.
    vAddValue(sName, poData, sUnit, lFlag, false, lPrecision, dValue);
}

void QVX_JobCalcSingleValue::vAddYDifference(const QString& sName, CalcProcessData* poData, int32_t lFlag,
                                             int32_t lPrecision, double dHighMilliVolts,
                                             double dLowMilliVolts) const
{
    CalcResultSet* poTarget = poTargetSet(poData->m_poValueInfo, sName, lFlag);
    if (!poTarget)
        return;
    QVX_FileChannel* poChannel = poData->m_poChannel;
    const ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    double dDifference = 0.0;
    QString sUnit;
    if (poScaling && poScaling->bUnitValid)
    {
        // Both ends are converted before they are subtracted, so that an offset in the scaling
        // cancels out. With a scaling of 2 * mV + 10, the ends 30 and 10 give 70 - 30 = 40, while
        // converting their difference of 20 would give 50.
        dDifference = poScaling->dToCustomUnit(dHighMilliVolts) - poScaling->dToCustomUnit(dLowMilliVolts);
        sUnit = poScaling->sUnit;
    }
    else
    {
        dDifference = (dHighMilliVolts - dLowMilliVolts) / 1000.0;
        sUnit = poChannel && !poChannel->sGetYUnit().isEmpty() ? poChannel->sGetYUnit() : QStringLiteral("V");
    }
    // The difference of two levels is a ratio and no longer refers to the reference of their unit:
    // -10 dBm and -30 dBm are 20 dB apart, not 20 dBm.
    if (QVX_CommonCalc::bIsDecibelUnit(sUnit))
        sUnit = QStringLiteral("dB");
    double dValue = 0.0;
    QString sShownUnit;
    QVX_CommonCalc::bScaleSI(sUnit, dValue, sShownUnit, dDifference);
    poTarget->loEntries.clear();
    poTarget->vAddResult(CalcResultEntry::kMainValue, sName, dValue, sWithBlank(sShownUnit), lPrecision);
}

void QVX_JobCalcSingleValue::vAddYValueAtPos(const QString& sName, CalcProcessData* poData, int64_t llSample,
                                             int32_t lFlag, int32_t lPrecision, double dMilliVolts) const
{
    double dValue = 0.0;
    QString sUnit;
    vScaleYValue(poData, dMilliVolts, dValue, sUnit);
    vAddValueAtPos(sName, poData, llSample, sUnit, lFlag, lPrecision, dValue);
}

void QVX_JobCalcSingleValue::vAddValueAtPos(const QString& sName, CalcProcessData* poData, int64_t llSample,
                                            const QString& sUnit, int32_t lFlag, int32_t lPrecision,
                                            double dValue) const
{
    // The target is fetched before anything is converted. When there is none, the value is dropped
    // silently.
    CalcResultSet* poTarget = poTargetSet(poData->m_poValueInfo, sName, lFlag);
    if (!poTarget)
        return;
    // The time of the sample goes along with the entry in addition to the shown text, and is
    // stored even when the position text below is left out.
    const double dTime = poData->m_poChannel ? poData->m_poChannel->dGetSampleTime(llSample) : 0.0;
    poTarget->loEntries.clear();
    poTarget->vAddResult(CalcResultEntry::kMainValue, sName, dValue, sWithBlank(sUnit), lPrecision, dTime);
    // While averaging, the value comes from several acquisitions and belongs to no single sample,
    // so no position is shown beside it.
    if (dwGetAvgLoops() <= 1)
    {
        double dPos = 0.0;
        QString sPosUnit;
        vScaleXPos(poData, llSample, dPos, sPosUnit);
        poTarget->vAddResult(CalcResultEntry::kExtraValue, QStringLiteral(" @ "), dPos, sWithBlank(sPosUnit),
                             lPrecision, dTime);
    }
}

void QVX_JobCalcSingleValue::vAddValue(const QString& sName, CalcProcessData* poData, const QString& sUnit,
                                       int32_t lFlag, bool bScale, int32_t lPrecision, double dValue) const
{
    CalcResultSet* poTarget = poTargetSet(poData->m_poValueInfo, sName, lFlag);
    if (!poTarget)
        return;
    // Without scaling, value and unit are shown exactly as the caller gave them.
    double dShown = dValue;
    QString sShownUnit = sUnit;
    if (bScale)
        QVX_CommonCalc::bScaleSI(sUnit, dShown, sShownUnit, dValue);
    poTarget->loEntries.clear();
    poTarget->vAddResult(CalcResultEntry::kMainValue, sName, dShown, sWithBlank(sShownUnit), lPrecision);
}

// Adds the progress of the averaging to a name. With 4 loops and 2 earlier records in the history,
// "Signal Info" becomes "Signal Info (Ø: 3/4)". iFindSource must have run for the current record,
// otherwise the history of another source is counted.
QString QVX_JobCalcSingleValue::sGetLoopName(const QString& sName) const
{
    const uint32_t dwLoops = dwGetAvgLoops();
    if (dwLoops <= 1)
        return sName;
    const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory();
    // The current record is not in the history yet, hence the 1 added. Without a history the count
    // starts at 1.
    const size_t nDone = (pdqHistory ? pdqHistory->size() : 0) + 1;
    return sName + QStringLiteral(" (%1: %2/%3)").arg(QChar(0x00D8)).arg(nDone).arg(dwLoops);
}

void QVX_JobCalcSingleValue::vClearChildResults(CalcProcessData* poData) const
{
    CalcResultSet* poResults = poData->m_poValueInfo ? poData->m_poValueInfo->poGetResults() : nullptr;
    if (!poResults)
        return;
    // Removes the first child by its name until none is left. The loop ends only because
    // vRemoveChild takes away a child with that name on each round. The entries of the set itself
    // stay.
    while (poResults->iGetNumChildren() > 0)
        poResults->vRemoveChild(poResults->poGetChildAt(0)->sGetName());
}

namespace {
// The set's child of that name, made when missing, emptied.
CalcResultSet* poEmptyChild(CalcResultSet* poResults, const QString& sName)
{
    CalcResultSet* poChild = poResults->poGetChild(sName);
    if (!poChild)
    {
        poChild = new CalcResultSet(sName);
        poResults->vAddChild(poChild);
    }
    poChild->loEntries.clear();
    return poChild;
}
}  // namespace

// Publishes a statistic whose values are in millivolts: the mean in the top set, and minimum,
// maximum and deviation in one child each.
void QVX_JobCalcSingleValue::vAddYStatistic(const QString& sName, CalcProcessData* poData,
                                            const CycleStatistic& roStatistic, int32_t lPrecision) const
{
    if (!poData->m_poValueInfo)
        return;
    // Called for the set it makes when there is none, so that poResults below is not null. Its
    // heading line is cleared right after, as the line with the mean takes its place.
    vAddHeading(sName, poData);
    CalcResultSet* poResults = poData->m_poValueInfo->poGetResults();
    poResults->loEntries.clear();
    double dValue = 0.0;
    QString sUnit;
    vScaleYValue(poData, roStatistic.dMean, dValue, sUnit);
    poResults->vAddResult(CalcResultEntry::kMainValue, sName + QStringLiteral("\t"), dValue, sWithBlank(sUnit),
                          lPrecision);
    const struct
    {
        const char* pszChild;
        const char* pszEntry;
        double dValue;
    } aoRows[] = {{"Minimum", "Minimum:\t", roStatistic.dMin},
                  {"Maximum", "Maximum:\t", roStatistic.dMax},
                  {"Deviation", "Deviation:\t", roStatistic.dDeviation}};
    for (const auto& roRow : aoRows)
    {
        vScaleYValue(poData, roRow.dValue, dValue, sUnit);
        poEmptyChild(poResults, QLatin1String(roRow.pszChild))
            ->vAddResult(CalcResultEntry::kMainValue, QLatin1String(roRow.pszEntry), dValue, sWithBlank(sUnit),
                         lPrecision);
    }
}

// The counterpart of vAddYStatistic for values that already have a unit of their own, such as
// times. Here the minimum and maximum also carry the start and end of the interval they were found
// in.
void QVX_JobCalcSingleValue::vAddStatistic(const QString& sName, CalcProcessData* poData,
                                           const CycleStatistic& roStatistic, const QString& sUnit, bool bScale,
                                           int32_t lPrecision) const
{
    if (!poData->m_poValueInfo)
        return;
    vAddHeading(sName, poData);
    CalcResultSet* poResults = poData->m_poValueInfo->poGetResults();
    poResults->loEntries.clear();
    auto vShow = [&sUnit, bScale](double dValue, double& rdShown, QString& rsUnit) {
        // Value and unit are preset unscaled, so that both are defined when bScale is false.
        rdShown = dValue;
        rsUnit = sUnit;
        if (bScale)
            QVX_CommonCalc::bScaleSI(sUnit, rdShown, rsUnit, dValue);
    };
    double dShown = 0.0;
    QString sShownUnit;
    vShow(roStatistic.dMean, dShown, sShownUnit);
    poResults->vAddResult(CalcResultEntry::kMainValue, sName + QStringLiteral("\t"), dShown,
                          sWithBlank(sShownUnit), lPrecision);
    const QVX_FileChannel* poChannel = poData->m_poChannel;
    // Interval ends are stored in microseconds, whatever time unit is shown. Without a channel
    // there is no sample rate to convert with, and the answer is 0.
    auto dMicroseconds = [poChannel](int64_t llSample) {
        return poChannel ? QVX_CommonCalc::dSamplesToUs(llSample, poChannel->qwGetTrigPos(false),
                                                        poChannel->qwGetSampleOffset(false), 0,
                                                        poChannel->dGetSampleRate(false))
                         : 0.0;
    };
    const struct
    {
        const char* pszChild;
        const char* pszEntry;
        double dValue;
        // Minimum and maximum each come from one interval of the record. The deviation describes
        // all of them together, so its row has no start and end and gets a plain entry.
        bool bInterval;
        int64_t llStart;
        int64_t llEnd;
    } aoRows[] = {{"Minimum", "Minimum:\t", roStatistic.dMin, true, roStatistic.llMinStart, roStatistic.llMinEnd},
                  {"Maximum", "Maximum:\t", roStatistic.dMax, true, roStatistic.llMaxStart, roStatistic.llMaxEnd},
                  {"Deviation", "Deviation:\t", roStatistic.dDeviation, false, 0, 0}};
    for (const auto& roRow : aoRows)
    {
        vShow(roRow.dValue, dShown, sShownUnit);
        CalcResultSet* poChild = poEmptyChild(poResults, QLatin1String(roRow.pszChild));
        if (!roRow.bInterval)
        {
            poChild->vAddResult(CalcResultEntry::kMainValue, QLatin1String(roRow.pszEntry), dShown,
                                sWithBlank(sShownUnit), lPrecision);
            continue;
        }
        const double dFirst = dMicroseconds(roRow.llStart);
        const double dSecond = dMicroseconds(roRow.llEnd);
        poChild->vAddResult(CalcResultEntry::kMainValue, QLatin1String(roRow.pszEntry), dShown,
                            sWithBlank(sShownUnit), lPrecision, dFirst, dSecond);
        // As in vAddValueAtPos, the position text appears only without averaging, while the two
        // times are attached to the main entry in either case.
        if (dwGetAvgLoops() <= 1)
        {
            double dPos1 = 0.0;
            double dPos2 = 0.0;
            QString sPosUnit1;
            QString sPosUnit2;
            vScaleXPos(poData, roRow.llStart, dPos1, sPosUnit1);
            vScaleXPos(poData, roRow.llEnd, dPos2, sPosUnit2);
            // Both ends go into one entry as a list, so they are shown together behind a single "
            // @ ".
            poChild->vAddResult(CalcResultEntry::kExtraValue, QStringLiteral(" @ "), QVariantList{dPos1, dPos2},
                                sWithBlank(sPosUnit1), lPrecision, dFirst, dSecond);
        }
    }
}

// Finds the source a record belongs to and remembers it for pdqGetLoopHistory and sGetLoopName. It
// must therefore run once for each record before either of them is used. Returns the index in the
// source list, or -1.
int QVX_JobCalcSingleValue::iFindSource(const CalcProcessData* poData)
{
    // Reset first, so that a record without a match does not go on using the source of the record
    // before it.
    m_bFoundSource = false;
    const QVX_FileChannel* poChannel = poData->m_poChannel;
    if (!poChannel)
        return -1;
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        QVX_Channel* poSource = m_vpoSources[i];
        // The file channel itself or an equal channel id is enough for a match. If a channel is
        // listed twice, the first entry wins.
        if (poSource && (poSource->poGetFileChannel() == poChannel || poSource->lGetChID() == poChannel->lGetChID()))
        {
            m_dwCurrentSource = static_cast<uint32_t>(i);
            m_bFoundSource = true;
            return int(i);
        }
    }
    return -1;
}

const std::deque<CalcProcessData*>* QVX_JobCalcSingleValue::pdqGetLoopHistory() const
{
    // The index is checked against the number of lists because a source may not have a history
    // yet. Callers take null as no earlier records.
    if (!m_bFoundSource || int(m_dwCurrentSource) >= iGetNumHistoryLists())
        return nullptr;
    return &roGetHistory(int(m_dwCurrentSource));
}

// Ends the run of a record that saw no samples. The source is still looked up and the run marked
// complete, as in a run with values, so that no state of the previous record is left over.
void QVX_JobCalcSingleValue::vEndWithoutValues(CalcProcessData* poData)
{
    iFindSource(poData);
    vSetComplete(true);
    vPublishEmptyResult(poData);
}

void QVX_JobCalcSingleValue::vPublishEmptyResult(CalcProcessData* poData) const
{
    QVX_CalcValueInfo* poInfo = poData->m_poValueInfo;
    if (!poInfo || !poData->m_poChannel)
        return;
    poInfo->vSetPlaceholder(1);
    poInfo->vSetJobName(sGetName());
    // A new set replaces the old one instead of clearing it, so that children with values of an
    // earlier run disappear as well. What remains is the job's name without a value.
    auto* poResults = new CalcResultSet(sGetName());
    poResults->vAddResult(CalcResultEntry::kMainValue, sGetName(), QVariant(), QString(), 0);
    poInfo->vSetResults(poResults);
    vPublishValueInfo(poData->m_poChannel, poInfo);
}

// Hands the finished results to the channel, so it comes last, after all values have been added. A
// record that lacks the value info or the channel publishes nothing.
void QVX_JobCalcSingleValue::vStoreValueInfo(CalcProcessData* poData) const
{
    if (poData->m_poValueInfo && poData->m_poChannel)
    {
        // Takes back the mark that vPublishEmptyResult sets, in case an earlier run of this
        // record's value info had no values.
        poData->m_poValueInfo->vSetPlaceholder(0);
        poData->m_poValueInfo->vSetJobName(sGetName());
        vPublishValueInfo(poData->m_poChannel, poData->m_poValueInfo);
    }
}

double QVX_JobCalcSingleValue::dGetMilliVoltFactor(const QVX_FileChannel* poChannel)
{
    // Millivolts per raw step: a range of 1000 mV and a largest raw value of 32000 give 0.03125.
    // The casts matter, since integer division would give 0 here. The channel must not be null;
    // dwProcessSamples of the signal info job checks that beforehand.
    return double(poChannel->lGetRangeMax()) / double(poChannel->dwGetMaxRawValue(false));
}

double QVX_JobCalcSingleValue::dGetOffsetMilliVolts(const QVX_FileChannel* poChannel)
{
    // The user offset is stored in thousandths of a millivolt, so 2500 gives 2.5 mV. Dividing by
    // 1000.0 rather than 1000 keeps the fraction. As above, the channel must not be null.
    return poChannel->lGetUserOffset() / 1000.0;
}
