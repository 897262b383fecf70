// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_dataaccessinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QVariant>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "settings/channelunitscaling.h"
#include "settings/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settingtimestamp.h"
#include "settings/qvx_settingtrigger.h"
#include "settings/qvx_internalsettingbool.h"
#include "settings/qvx_internalsettingdouble.h"
#include "settings/qvx_internalsettingint.h"
#include "settings/qvx_internalsettingstring.h"
#include "settings/qvx_settings.h"

namespace {

// Handed to QVXFile_dwGetChannelInfo beside the index. Analog and digital records are each counted
// from 0, so an index names a record only together with its kind.
constexpr uint32_t kKindAnalog = 0;
constexpr uint32_t kKindDigital = 1;

// Acquisition-mode codes (low 16 bits of a channel's flags).
constexpr uint32_t kModeSegmented = 1;
constexpr uint32_t kModeGated = 4;
constexpr uint32_t kModeSegmentList = 32;
constexpr uint32_t kModeABASegmentList = 64;
constexpr uint32_t kModeSegmentedTrig = 128;
// This mode builds no segment list here; updateSegmentInfo at most reads an X offset for it.
constexpr uint32_t kModeABA = 256;
// A single bit, so the same value serves as the mode to compare with and as the flag to clear when
// a record turns out to hold no stamps.
constexpr uint32_t kModeStampPerRecord = 1024;

// Flag bits as this reader reads them.
constexpr uint32_t kFlagsABA = 0x40 | 0x80 | 0x100 | 0x200;
constexpr uint32_t kFlagsSegmentList = 0x21;  // lost when a list has no stamps
constexpr uint32_t kFlagSegmented = 0x01;     // gained then
constexpr uint32_t kFlagFirstGateNoPre = 0x20000000;
constexpr uint32_t kFlagFirstGateNoPost = 0x40000000;
constexpr uint32_t kFlagCustomUnitOff = 0x80000000;

// Joins the two 32-bit halves the engine's records use for 64-bit values. The high half is widened
// before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 5 give
// 4294967301.
uint64_t qwJoin(uint32_t dwHigh, uint32_t dwLow)
{
    return (static_cast<uint64_t>(dwHigh) << 32) | dwLow;
}

// The reverse of qwJoin, used to write corrected values back into an engine record.
void vSplit(uint64_t qwValue, uint32_t& rdwHigh, uint32_t& rdwLow)
{
    rdwHigh = static_cast<uint32_t>(qwValue >> 32);
    rdwLow = static_cast<uint32_t>(qwValue & 0xFFFFFFFFu);
}

// Values above INT64_MAX are held at that limit instead of turning into negative lengths or
// positions.
int64_t llSigned(uint64_t qwValue)
{
    return qwValue > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(qwValue);
}

// Negating INT32_MIN overflows a 32-bit integer, so that one value becomes INT32_MAX. All others
// just change sign.
int32_t lNegated(int32_t lValue)
{
    return lValue == INT32_MIN ? INT32_MAX : -lValue;
}

// A file channel's own time unit sXUnit: the channel's axis from dMinBase
// to dMaxBase shows the record's X range in it.
void vSetCustomTimeUnit(ChannelUnitScaling* poScaling, const ST_QVXE_CHINFO& r, const QString& sXUnit,
                        double dMaxBase, double dMinBase)
{
    // The two base values are on the channel's own axis, the two custom values are what the user
    // sees there. With bases 0 and 2000 and an X range of 0 to 4, the axis position 1000 shows as
    // 2.
    poScaling->dTimeMaxBase = dMaxBase;
    poScaling->dTimeMinBase = dMinBase;
    poScaling->dTimeMaxCustom = r.XEnd;
    poScaling->dTimeMinCustom = r.XStart;
    poScaling->sTimeUnit = sXUnit;
    poScaling->bUserDefined = true;
    // Marks the time scaling as filled in. The callers test this flag first, so a channel read
    // again keeps the time unit it already has.
    poScaling->bTimeUnitValid = true;
}

// Dialogs need a widget application; the converter and Core-only callers
// read files without them.
bool bHaveWidgets()
{
    // The cast gives null for a plain QCoreApplication and also when no application object exists,
    // so both count as having no widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Free functions have no tr() of their own; the fixed context puts their texts with those of
// QVX_InterfaceRead in the translation files.
QString sTr(const char* pszText)
{
    return QCoreApplication::translate("QVX_InterfaceRead", pszText);
}

void vSetStartDateTime(QVX_FileChannel* poChannel, const QDateTime& oStart)
{
    poChannel->vSetStartDateTime(oStart);
}

void vSetSegmentWords(QVX_FileChannel* poChannel, const QVector<uint32_t>& adwWords)
{
    poChannel->vSetXioWords(adwWords);
}

// Empties the comment map but keeps the flags the file gave (removing the
// last comment would clear the channel's comment bit).
void vClearComments(QVX_FileChannel* poChannel)
{
    // The flags have to be saved before the loop, because the loop itself changes them.
    const uint32_t dwFlags = poChannel->dwGetFlags();
    while (poChannel->iGetNumComments() > 0)
        poChannel->dwRemoveComment(0);
    poChannel->vSetFlags(dwFlags);
}

// Request whose only bit is the channel's number in the mask of its kind.
// False when the number cannot be a mask bit (nothing is selected then).
bool bSelectChannel(const QVX_FileChannel* poChannel, ST_QVXE_BLOCKREQUEST& roRequest)
{
    // Zeroed first, so a refused channel number or a channel that is neither analog nor digital
    // input leaves a request with no bit set.
    std::memset(&roRequest, 0, sizeof(roRequest));
    const int32_t n = poChannel->lGetIndexInFile();
    const uint32_t dwType = poChannel->dwGetType();
    uint32_t* padwMask = nullptr;
    if (dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeDevAI)
        padwMask = roRequest.adwAMask;
    else if (dwType == QVX_Channel::kTypeFileDI || dwType == QVX_Channel::kTypeDevDI)
        padwMask = roRequest.adwDMask;
    // Other channel types have no mask here: the request stays empty and the result is still true.
    if (!padwMask)
        return true;
    // The range check comes before the shift and the array access, which need a number from 0 to
    // kMaxChannels - 1.
    if (n < 0 || n >= QVX_InterfaceRead::kMaxChannels) {
        qDebug() << "QVX_InterfaceRead: channel number" << n << "of a file ignored";
        return false;
    }
    // The mask is an array of 32-bit words. Channel 37 sets bit 5 of word 1, as 37 / 32 is 1 and
    // 37 % 32 is 5.
    padwMask[n / 32] |= 1u << (n % 32);
    return true;
}

// The record's store date and time (kept as texts "d.m.yyyy" and "h:m:s"),
// taken as UTC; invalid when the record has none.
QDateTime oStoreDateTime(const QVX_File* poFile)
{
    if (!poFile)
        return QDateTime();
    const QStringList lsDate = poFile->sGetDate().split(QLatin1Char('.'));
    const QStringList lsTime = poFile->sGetTime().split(QLatin1Char(':'));
    if (lsDate.size() != 3 || lsTime.size() != 3)
        return QDateTime();
    // The text has day, month, year, while QDate takes year, month, day. A part that is no number
    // becomes 0, which makes the date, and with it the result, invalid.
    const QDate oDate(lsDate[2].toInt(), lsDate[1].toInt(), lsDate[0].toInt());
    const QTime oTime(lsTime[0].toInt(), lsTime[1].toInt(), lsTime[2].toInt());
    return QDateTime(oDate, oTime, Qt::UTC);
}

// Progress of a long segment reading: no cancel button, window-modal,
// shown only when the reading takes longer than the delay. Null without
// widgets.
std::unique_ptr<QProgressDialog> poMakeProgress(uint64_t qwMax)
{
    // Callers have to expect null: vSetProgress accepts it, and a direct close() needs a check
    // first.
    if (!bHaveWidgets())
        return nullptr;
    // The dialog counts in int, so larger maxima are capped. vSetProgress caps its values at the
    // same limit, which lets the last step still reach the maximum.
    const int iMax = static_cast<int>(std::min<uint64_t>(qwMax, INT_MAX));
    std::unique_ptr<QProgressDialog> poDialog(
        new QProgressDialog(sTr("Updating segment information..."), QString(), 0, iMax));
    poDialog->setWindowModality(Qt::WindowModal);
    // With automatic reset and close off, reaching the maximum does not hide the dialog; the
    // reading method closes it when its work is done.
    poDialog->setAutoReset(false);
    poDialog->setAutoClose(false);
    poDialog->setMinimumDuration(QVX_InterfaceRead::kProgressDelayMs);
    return poDialog;
}

void vSetProgress(QProgressDialog* poDialog, uint64_t qwValue)
{
    if (poDialog)
        poDialog->setValue(static_cast<int>(std::min<uint64_t>(qwValue, INT_MAX)));
}

}  // namespace

// State of one segment reading of one channel.
struct QVX_InterfaceRead::SegmentReading
{
    // Made by updateSegmentInfo for one channel and passed by reference to the reading methods.
    // They collect segments, words and start time here, and updateSegmentInfo hands the result to
    // the channel at the end.
    QVX_FileChannel* poChannel = nullptr;
    // Stays null when the channel has no file; the reading methods then ask the engine for
    // nothing.
    QVXE_FILE_HANDLE hFile = nullptr;
    // Selects this one channel in its mask, so the engine calls of the reading are made for it
    // alone.
    ST_QVXE_BLOCKREQUEST stRequest;
    double dTick = 0.0;     // timestamp period, µs
    double dRefTick = 0.0;  // reference clock period, µs (0 when unused)
    QDateTime oStoreUtc;
    // Set for channels with timestamps; vUse then keeps the extra data word of each stamp used.
    bool bWords = false;
    bool bFirstRecord = true;
    // Set by the methods that read a list of stamps themselves. It stays false after bCopySibling,
    // which has put words and start time on the channel directly; writing the empty values held
    // here would erase them.
    bool bRead = false;
    // Remains invalid when the first stamp used has no date or the file has no usable store time.
    QDateTime oStart;
    QVector<uint32_t> adwWords;
    // The segments read, handed to the channel whole when the reading ends.
    QVector<QVX_FileChannel::SegmentInfo> voSegments;

    // llFirst and llLength are in samples, dAt is in µs. dwExtra takes the fill count of a gate
    // and is 0 in the other modes; dwSecond takes the stamp's extra bits.
    void vAdd(int64_t llFirst, int64_t llLength, uint32_t dwExtra, uint32_t dwSecond, double dAt)
    {
        QVX_FileChannel::SegmentInfo oSegment;
        oSegment.dTime = dAt;
        oSegment.qwFirst = llFirst;
        oSegment.qwLength = llLength;
        oSegment.dwExtra = dwExtra;
        oSegment.dwSecond = dwSecond;
        voSegments.append(oSegment);
    }

    double dTime(const ST_QVXE_TIMESTAMP& roStamp) const
    {
        // Both parts are in µs. With a 10 MHz stamp clock dTick is 0.1, and with a 1 Hz reference
        // clock dRefTick is 1000000: 2000 ticks and 3 reference counts give 200 + 3000000 =
        // 3000200 µs. Without a reference clock dRefTick is 0 and the second part vanishes.
        return dTick * static_cast<double>(qwJoin(roStamp.dwStampH, roStamp.dwStampL)) +
               dRefTick * roStamp.dwSeconds;
    }
    // The word-list and start date-time rules of a record used.
    void vUse(const ST_QVXE_TIMESTAMP& roStamp)
    {
        // Appended in step with vAdd, so word n belongs to segment n as long as callers use both
        // for each stamp.
        if (bWords)
            adwWords.append(roStamp.dwExtraData);
        if (bFirstRecord) {
            bFirstRecord = false;
            // The stamp's date only decides whether there is a start time; the value itself is the
            // file's store time, turned from UTC into local time.
            if (roStamp.dwDate != 0 && oStoreUtc.isValid())
                oStart = oStoreUtc.toLocalTime();
        }
    }
};

QDateTime QVX_InterfaceRead::oGetStartDateTime(const QVX_FileChannel* poChannel)
{
    return poChannel ? poChannel->oGetStartDateTime() : QDateTime();
}

QVector<uint32_t> QVX_InterfaceRead::adwGetSegmentWords(const QVX_FileChannel* poChannel)
{
    return poChannel ? poChannel->adwGetXioWords() : QVector<uint32_t>();
}

void QVX_InterfaceRead::vStoreSegmentWords(QVX_FileChannel* poChannel, const QVector<uint32_t>& adwWords)
{
    if (poChannel)
        vSetSegmentWords(poChannel, adwWords);
}

QStringList QVX_InterfaceRead::lsSourceParts(const QString& sSource)
{
    // Empty parts count, so two spaces in a row give an empty middle part instead of shifting the
    // last one forward. A text that does not split into exactly three parts yields an empty list.
    const QStringList lsParts = sSource.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    return lsParts.size() == 3 ? lsParts : QStringList();
}

QString QVX_InterfaceRead::sFromWide(const wchar_t* pwszText, int iCapacity)
{
    // The name and unit fields have a fixed size and may be filled to the last character without a
    // terminating zero, so the search for the end stops at the capacity.
    int n = 0;
    while (n < iCapacity && pwszText[n] != 0)
        ++n;
    // Reads the characters as 32-bit code points, which needs a wchar_t of four bytes, as on
    // Linux.
    return QString::fromUcs4(reinterpret_cast<const uint*>(pwszText), n);
}

// Works on the engine's record, so it has to run before vCopyCommon transfers the sizes to the
// channel. True means that the record was changed.
bool QVX_InterfaceRead::bRepairSegment(ST_QVXE_CHINFO& roInfo)
{
    const uint32_t dwMode = roInfo.Flags & QVXE_CHFLAG_MODE_MASK;
    if (dwMode != kModeSegmented && dwMode != kModeSegmentList && dwMode != kModeABASegmentList &&
        dwMode != kModeSegmentedTrig)
        return false;
    const uint64_t qwLen = qwJoin(roInfo.LenH, roInfo.LenL);
    const uint64_t qwSegment = qwJoin(roInfo.SegmentH, roInfo.SegmentL);
    // An empty recording is left as it is, and so is one that holds at least one full segment.
    if (qwLen == 0 || qwLen >= qwSegment)
        return false;
    // The samples before the trigger are kept and the loss is taken from the part after it.
    // Segment 1000 with post 800 means 200 before the trigger; with only 500 samples recorded,
    // post becomes 300 and the segment 500. If fewer than 200 were recorded, post becomes 0.
    const uint64_t qwPre = roInfo.SegmentL > roInfo.PostL ? roInfo.SegmentL - roInfo.PostL : 0;
    vSplit(qwLen > qwPre ? qwLen - qwPre : 0, roInfo.PostH, roInfo.PostL);
    vSplit(qwLen, roInfo.SegmentH, roInfo.SegmentL);
    return true;
}

// With neither bReplace nor bAddNew this is a check pass: it makes and changes no channels and
// returns kErrChannelExists at the first one that an earlier import made. bReplace refills
// channels found in the settings, bAddNew makes new ones. The first error ends the reading, and
// channels read before it stay in the file and the settings.
uint32_t QVX_InterfaceRead::readFileChannels(QVX_File* poFile, bool bReplace, bool bAddNew, bool bImport,
                                             bool bImportFolder, std::vector<QVX_Channel*>* pvoReplaced,
                                             std::vector<QVX_Channel*>* pvoDisplay,
                                             const QMap<QString, int32_t>* poNumberMap)
{
    if (!m_poEngine)
        return kErrNoEngine;
    if (!poFile || !m_poSettings)
        return kErrNoSettingObject;
    // Both lists belong to one run. A channel left in m_oSegmentsDone from an earlier run would
    // let bCopySibling take over segments of the previous recording.
    m_lsAdjusted.clear();
    m_oSegmentsDone.clear();

    // A file that is already open keeps its handle. One opened here is published to poFile, from
    // where all later engine calls take the handle, and this method does not close it again.
    if (!poFile->bIsOpen()) {
        QVXE_FILE_HANDLE hFile = nullptr;
        const uint32_t dwErr = QVX_DataAccessInterface::dwEngineOpen(m_poEngine, poFile, QVXE_OPENMODE_READ, &hFile);
        if (dwErr)
            return dwErr;
        QVX_DataAccessInterface::vPublishOpen(m_poEngine, poFile, hFile);
    }
    uint32_t dwErr = QVXFile_dwGetFileInfo(m_poEngine, poFile->hGetHandle(), 0, &m_stFileInfo);
    if (dwErr)
        return dwErr;
    // The engine keeps no file mode word to read beside the file record;
    // the record's header word is the one vSetFileInfo takes.
    poFile->vSetFileInfo(m_stFileInfo);

    if (m_stFileInfo.FileFlags & QVXE_FILEFLAG_SPLIT) {
        // An import asks the user in its check pass, so its later add pass does not ask a second
        // time. A replace outside an import loads the following parts without asking.
        const bool bCheckPass = !bReplace && !bAddNew;
        if ((bImport && bCheckPass) || (bReplace && !bImport)) {
            vAnswerSplitFile(poFile, bImport, &dwErr);
            if (dwErr)
                return dwErr;
        }
    }

    // Taken after the split-file step, because that step may read m_stFileInfo anew.
    const uint32_t dwAnalog = m_stFileInfo.NumAChannels;
    const uint32_t dwDigital = m_stFileInfo.NumDChannels;
    // Each call overwrites m_stChInfo with the record of its channel, so a channel has to be
    // finished before the next record is read.
    for (uint32_t i = 0; i < dwAnalog; ++i) {
        dwErr = dwReadAnalogChannel(poFile, i, bReplace, bAddNew, bImport, bImportFolder, pvoReplaced,
                                    pvoDisplay, poNumberMap);
        if (dwErr)
            return dwErr;
    }
    for (uint32_t i = 0; i < dwDigital; ++i) {
        dwErr = dwReadDigitalChannel(poFile, i, bReplace, bAddNew, bImport, pvoReplaced, pvoDisplay,
                                     poNumberMap);
        if (dwErr)
            return dwErr;
    }

    // One message for the whole file, shown after all channels are read. In a check pass the list
    // is empty, since the channels return there before any segment is repaired.
    if (!m_lsAdjusted.isEmpty() && bHaveWidgets()) {
        QMessageBox::information(
            nullptr, sTr("Adjusted segment size"),
            sTr("The length of the following channels is less than one segment. To be able to display "
                "these channels their segment size has been adjusted.\n") +
                m_lsAdjusted.join(QStringLiteral(", ")),
            QMessageBox::Ok);
    }
    return 0;
}

void QVX_InterfaceRead::vAnswerSplitFile(QVX_File* poFile, bool bAsk, uint32_t* pdwResult)
{
    *pdwResult = 0;
    if (bAsk) {
        // Without widgets there is nobody to ask: only this part is read.
        if (!bHaveWidgets())
            return;
        const QMessageBox::StandardButton eAnswer = QMessageBox::question(
            nullptr, sTr("Split file detected"),
            sTr("This file is part of a splitted acquisition. Try to import following split files?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Declining is no error: the result stays 0 and the reading goes on with this part alone.
        if (eAnswer != QMessageBox::Yes)
            return;
    }
    *pdwResult = QVXFile_dwSetFileCommand(m_poEngine, poFile->hGetHandle(), QVXE_FILECMD_LOADSPLITFILES);
    if (*pdwResult)
        return;
    *pdwResult = QVXFile_dwGetFileInfo(m_poEngine, poFile->hGetHandle(), 0, &m_stFileInfo);
    if (*pdwResult)
        return;
    // The file record was read again after the load command, so the file object has to get the new
    // one in place of that stored by readFileChannels.
    poFile->vSetFileInfo(m_stFileInfo);
}

// The check pass of an import reports a conflict only for a channel that an
// earlier import made: a card channel of the same name (a WAVE file names
// its channels as the cards do), or the data of a run, is no earlier import
// to overwrite; the add pass gives the new channel a unique name.
QVX_DevAIChannel* QVX_InterfaceRead::poABACompanion(QVX_Channel* poFound)
{
    QVX_DevAIChannel* poAI = poFound ? poFound->poToDevAIChannel() : nullptr;
    // A channel that is itself the linked copy has no companion of its own, which keeps a slow
    // part from being given another slow part.
    if (!poAI || poAI->bIsLinkedCopy())
        return nullptr;
    return poAI->poGetLinkedCopy();
}

bool QVX_InterfaceRead::bImportedBefore(const QVX_FileChannel* poChannel)
{
    return poChannel && poChannel->bIsImported();
}

QVX_Channel* QVX_InterfaceRead::poFindChannel(bool bReplace, bool bImport, const QString& sName,
                                             const QString& sSource) const
{
    // When a run's data replace older data, the three-part source finds the channel even if its
    // name differs. If that search finds nothing, the name is not tried; the name counts only in
    // the other cases and for sources without three parts.
    if (bReplace && !bImport) {
        const QStringList lsParts = lsSourceParts(sSource);
        if (lsParts.size() == 3)
            return m_poSettings->poFindChannel(lsParts[0], lsParts[1], lsParts[2]);
    }
    return m_poSettings->poGetChannelByName(sName);
}

void QVX_InterfaceRead::vSetNameAndNumber(QVX_FileChannel* poChannel, QString sName, bool bUnique,
                                          const QMap<QString, int32_t>* poNumberMap)
{
    // sName is this method's own copy, so making it unique leaves the caller's text as it came
    // from the file.
    if (bUnique)
        m_poSettings->bMakeChannelNameUnique(sName, true);
    poChannel->vSetName(sName);
    if (poNumberMap) {
        // Looked up by the name the channel has now, after any change made for uniqueness. Names
        // missing from the map keep their channel ID.
        const auto it = poNumberMap->constFind(poChannel->sGetName());
        if (it != poNumberMap->constEnd())
            poChannel->vSetChID(it.value());
    }
}

// Takes over what analog and digital records have in common from m_stChInfo, so
// dwOpenChannelRecord must have read the record of this very channel. The numbers given to
// sFromWide are the capacities of the record's text fields.
void QVX_InterfaceRead::vCopyCommon(QVX_FileChannel* poChannel, uint32_t i) const
{
    const ST_QVXE_CHINFO& r = m_stChInfo;
    poChannel->vSetSourceText(sFromWide(r.SourceName, 16));
    poChannel->vSetXUnit(sFromWide(r.XUnit, 5));
    poChannel->vSetYUnit(sFromWide(r.YUnit, 5));
    poChannel->vSetComment(sFromWide(r.Description, 512));
    poChannel->vSetCardIndex(r.CardIdx);
    poChannel->vSetIndexInFile(static_cast<int32_t>(i));
    poChannel->vSetLen(llSigned(qwJoin(r.LenH, r.LenL)));
    poChannel->vSetPostTrigger(llSigned(qwJoin(r.PostH, r.PostL)));
    poChannel->vSetSampleRate(static_cast<double>(r.Samplerate));
    poChannel->vSetMinValue(r.MinRange);
    poChannel->vSetMaxValue(r.MaxRange);
    poChannel->vSetRangeMin(r.OrigMinRange);
    poChannel->vSetRangeMax(r.OrigMaxRange);
    poChannel->vSetTrigPos(llSigned(qwJoin(r.TrigPosH, r.TrigPosL)));
    poChannel->vSetTriggerDelay(llSigned(qwJoin(r.TrigDelayH, r.TrigDelayL)));
    poChannel->vSetXOffset(r.XOffset);
    poChannel->vSetResolution(static_cast<uint16_t>(r.Resolution));
    // Needed before vAttach: the segment and comment reading decide by the channel's flags what
    // there is to read.
    poChannel->vSetFlags(r.Flags);
    poChannel->vSetSegmentSize(llSigned(qwJoin(r.SegmentH, r.SegmentL)));
    poChannel->vSetSampleOffset(llSigned(qwJoin(r.OffsetH, r.OffsetL)));
    poChannel->vSetPretrigger(r.Pretrigger);
    poChannel->vSetTSRefClock(r.TSRefClock);
    poChannel->vSetTSSampleRate(r.TSSamplerate);
    poChannel->vSetOversamplingFactor(static_cast<int32_t>(r.OversamplingFactor));
    poChannel->vSetEngineId(r.ID);
}

// Gives the channel a user scaling when the file's units or ranges differ from plain seconds and
// volts. It reads period and length back from the channel, so vCopyCommon has to run first. A
// scaling already marked valid is kept.
void QVX_InterfaceRead::vScaleMain(QVX_FileAIChannel* poChannel) const
{
    const ST_QVXE_CHINFO& r = m_stChInfo;
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    const QString sXUnit = sFromWide(r.XUnit, 5);
    const QString sYUnit = sFromWide(r.YUnit, 5);
    // A second-value axis is mapped from -1 to 1, a time axis from 0 to sample period times
    // length. 1000 samples with a period of 2 give the base range 0 to 2000, shown as XStart to
    // XEnd.
    if (sXUnit != QLatin1String("s") && !poScaling->bTimeUnitValid) {
        if (r.Flags & QVXE_CHFLAG_XAXIS2)
            vSetCustomTimeUnit(poScaling, r, sXUnit, 1.0, -1.0);
        else
            vSetCustomTimeUnit(poScaling, r, sXUnit,
                               poChannel->dGetSamplePeriod(false) * static_cast<double>(poChannel->qwGetLen(false)),
                               0.0);
    }
    // The original range is in mV and the shown one in the file's unit, hence the division by
    // 1000. An original maximum of 5000 with a shown maximum of 5.0 V is plain; 50.0 V for the
    // same original needs a custom scaling.
    const bool bCustom = sYUnit != QLatin1String("V") || r.MaxRange != r.OrigMaxRange / 1000.0 ||
                         r.MinRange != r.OrigMinRange / 1000.0;
    if (bCustom && !poScaling->bUnitValid) {
        double adRaw[2] = {static_cast<double>(r.OrigMaxRange), static_cast<double>(r.OrigMinRange)};
        double adValue[2] = {r.MaxRange, r.MinRange};
        // Equal raw and shown values change just the unit and leave the numbers as they are. The
        // second-value flag is tested first and wins when the frequency flag is set too.
        if (r.Flags & QVXE_CHFLAG_XAXIS2) {
            adRaw[0] = adValue[0] = 10.0;
            adRaw[1] = adValue[1] = -10.0;
        } else if (r.Flags & QVXE_CHFLAG_FREQUENCY) {
            // Both pairs have the ratio 1000 to 1: 1 becomes 0.001 and -10 becomes -0.01.
            if (sYUnit == QLatin1String("V")) {
                adRaw[0] = 1.0;
                adRaw[1] = -10.0;
                adValue[0] = 0.001;
                adValue[1] = -0.01;
            } else if (sYUnit == QString::fromUtf8("°") || sYUnit == QLatin1String("rad") ||
                       sYUnit == QLatin1String("gon")) {
                // Angles use the same ratio of 1000 to 1, here over a range that is symmetric
                // around 0.
                adRaw[0] = 1000.0;
                adRaw[1] = -1000.0;
                adValue[0] = 1.0;
                adValue[1] = -1.0;
            } else {
                adRaw[0] = adValue[0] = 1.0;
                adRaw[1] = adValue[1] = -10.0;
            }
        }
        poScaling->dAmplMaxBase = adRaw[0];
        poScaling->dAmplMinBase = adRaw[1];
        poScaling->dAmplMaxCustom = adValue[0];
        poScaling->dAmplMinCustom = adValue[1];
        poScaling->sUnit = sYUnit;
        poScaling->bUserDefined = true;
        // This flag bit works in reverse: when it is set, the automatic unit prefix is off.
        poScaling->bAutoUnitPrefix = (r.Flags & kFlagCustomUnitOff) == 0;
        poScaling->bUnitValid = true;
    }
}

void QVX_InterfaceRead::vAttach(QVX_File* poFile, QVX_FileChannel* poChannel, bool bComments)
{
    // Comes first, because the segment and comment readings get the engine handle and the sibling
    // channels from the channel's file.
    poChannel->vSetFile(poFile);
    // A channel read again from its record keeps its one place in the list.
    if (!poFile->voGetChannels().contains(poChannel))
        poFile->voGetChannels().append(poChannel);
    // Replaces the segment list whole: display threads keep reading the old
    // one until the new one is complete.
    updateSegmentInfo(poChannel);
    if (bComments) {
        // A channel that is read again still has its old comments; without this they would stand
        // beside the new ones.
        vClearComments(poChannel);
        vReadChannelComments(poChannel);
    }
}

// Fills m_stChInfo, which the rest of the channel's reading works from, and looks for a channel in
// the settings that the record belongs to. On an error the name and the found channel are left as
// the caller set them. Finding no channel is no error; rpoFound is null then.
uint32_t QVX_InterfaceRead::dwOpenChannelRecord(QVX_File* poFile, uint32_t i, uint32_t dwKind, bool bReplace,
                                                bool bImport, QString& rsName, QVX_Channel*& rpoFound)
{
    const uint32_t dwErr =
        QVXFile_dwGetChannelInfo(m_poEngine, poFile->hGetHandle(), i, dwKind, 0, &m_stChInfo);
    if (dwErr)
        return dwErr;
    rsName = sFromWide(m_stChInfo.Name, 32);
    rpoFound = poFindChannel(bReplace, bImport, rsName, sFromWide(m_stChInfo.SourceName, 16));
    return 0;
}

uint32_t QVX_InterfaceRead::dwReadAnalogChannel(QVX_File* poFile, uint32_t i, bool bReplace, bool bAddNew,
                                                bool bImport, bool bImportFolder,
                                                std::vector<QVX_Channel*>* pvoReplaced,
                                                std::vector<QVX_Channel*>* pvoDisplay,
                                                const QMap<QString, int32_t>* poNumberMap)
{
    QString sName;
    QVX_Channel* poFound = nullptr;
    uint32_t dwErr = dwOpenChannelRecord(poFile, i, kKindAnalog, bReplace, bImport, sName, poFound);
    if (dwErr)
        return dwErr;
    // The check pass ends here, before anything is created or changed. A channel of the same name
    // counts as a conflict only if its file channel was imported.
    if (!bReplace && !bAddNew)
        return bImportedBefore(poFound ? poFound->poGetFileAIChannel() : nullptr) ? kErrChannelExists : 0;

    QVX_FileAIChannel* poChannel = poFound ? poFound->poGetFileAIChannel() : nullptr;
    if (poChannel && bReplace && pvoReplaced)
        pvoReplaced->push_back(poChannel);
    // bAddNew makes a new channel even if one of that name exists; a replace makes one only when
    // nothing was found to refill.
    const bool bNew = bAddNew || !poChannel;
    if (bNew) {
        poChannel = new QVX_FileAIChannel(0);
        if (bImport) {
            // This mark is what bImportedBefore looks for when a later import runs its check pass.
            poChannel->vSetImported(true);
            poChannel->vSetImportFolder(bImportFolder);
            if (pvoDisplay && m_poSettings->m_bAddImportedChToDisp)
                pvoDisplay->push_back(poChannel);
        }
    }
    // The name is set before the repair, as the list of adjusted channels shows the final name. It
    // is made unique when adding without replacing; a refilled channel keeps the record's name.
    vSetNameAndNumber(poChannel, sName, bAddNew && !bReplace, poNumberMap);
    // Must stand before vCopyCommon, or the channel would get the uncorrected segment and
    // post-trigger sizes.
    if (bRepairSegment(m_stChInfo))
        m_lsAdjusted.append(poChannel->sGetName());

    vCopyCommon(poChannel, i);
    const ST_QVXE_CHINFO& r = m_stChInfo;
    // The file holds the user offset with the opposite sign to the channel.
    poChannel->vSetUserOffset(lNegated(r.UserOffset));
    poChannel->vSetABADivider(r.ABADivider);
    poChannel->vSetJobValue1(r.FFTRefLevel);
    poChannel->vSetJobWord(static_cast<int32_t>(r.FFTPeakIdx));
    poChannel->vSetJobValue2(r.FFTFactor);
    const bool bOtherAxis = (r.Flags & (QVXE_CHFLAG_FREQUENCY | QVXE_CHFLAG_XAXIS2)) != 0;
    // For a frequency or second-value axis the full-scale raw value comes from the record's
    // original range instead of the converter's maximum.
    poChannel->vSetMaxRawValue(bOtherAxis ? static_cast<uint32_t>(r.OrigMaxRange) : r.MaxADCValue);
    poChannel->vSetXAxisType((r.Flags & QVXE_CHFLAG_FREQUENCY) ? QVX_FileChannel::kXAxisFrequency
                             : (r.Flags & QVXE_CHFLAG_XAXIS2)  ? QVX_FileChannel::kXAxisValue
                                                               : QVX_FileChannel::kXAxisTime);
    // The axis setter adjusts the axis bits; the channel keeps the file's.
    poChannel->vSetFlags(r.Flags);
    // Follows the copy and the axis setup, whose results it reads from the channel.
    vScaleMain(poChannel);

    vAttach(poFile, poChannel, true);
    poChannel->vSetDataValid(true, true);

    // Tests the record's flags, not the channel's, since the segment reading in vAttach may have
    // changed the latter.
    if (r.Flags & kFlagsABA) {
        dwErr = dwAttachABA(poFile, poChannel, poFound, i, bImport, pvoDisplay);
        if (dwErr)
            return dwErr;
    } else if (QVX_FileChannel* poOld = poChannel->poGetSlowPartChannel()) {
        // The new record has no slow part, but the channel still holds one from earlier data. The
        // link is cleared first, so the main channel does not point to a channel already taken out
        // of the file and the settings.
        poChannel->vSetSlowPartChannel(nullptr);
        if (poOld->poGetFile())
            poOld->poGetFile()->vRemoveChannel(poOld);
        m_poSettings->vRemoveFileChannel(poOld);
    }
    // Registered last, when the data, the segments and a slow part are in place. A refilled
    // channel is not added a second time.
    if (bNew)
        m_poSettings->vAddFileChannel(poChannel);
    return 0;
}

// Sets up the slowly sampled part of an ABA recording as a channel of its own, from the same
// record as the main channel. An import makes a new channel for it; otherwise it goes to the
// linked copy of the card channel.
uint32_t QVX_InterfaceRead::dwAttachABA(QVX_File* poFile, QVX_FileAIChannel* poMain, QVX_Channel* poFound,
                                        uint32_t i, bool bImport, std::vector<QVX_Channel*>* pvoDisplay)
{
    QVX_FileAIChannel* poABA = nullptr;
    bool bNew = false;
    if (bImport) {
        poABA = new QVX_FileAIChannel(0);
        poABA->vSetImported(true);
        if (pvoDisplay && m_poSettings->m_bAddImportedChToDisp)
            pvoDisplay->push_back(poABA);
        bNew = true;
    } else {
        QVX_DevAIChannel* poCompanion = poABACompanion(poFound);
        // Without a linked copy there is no place for the slow part. The main channel is still
        // complete, so this counts as success.
        if (!poCompanion)
            return 0;
        poABA = poCompanion->poGetFileAIChannel();
        if (!poABA) {
            // The companion owns its file channel; the settings see it as
            // the companion's and never list it beside. Registering it
            // below announces the companion's new data, once the channel is
            // complete.
            poABA = new QVX_FileAIChannel(0);
            poABA->vSetName(poMain->sGetName() + QStringLiteral("_A"));
            poCompanion->vSetFileChannel(poABA);
            poABA->vSetSource(poCompanion);
            bNew = true;
        }
    }
    // Built from the main channel's final name, so a main channel renamed to be unique passes that
    // name on with "_A" added.
    if (bImport)
        poABA->vSetName(poMain->sGetName() + QStringLiteral("_A"));

    const ST_QVXE_CHINFO& r = m_stChInfo;
    poABA->vSetSourceText(sFromWide(r.SourceName, 16));
    poABA->vSetXUnit(sFromWide(r.XUnit, 5));
    poABA->vSetYUnit(sFromWide(r.YUnit, 5));
    poABA->vSetComment(sFromWide(r.Description, 512));
    poABA->vSetCardIndex(r.CardIdx);
    poABA->vSetIndexInFile(static_cast<int32_t>(i));
    // The slow part has its own length in the record. Post-trigger gets the same length and the
    // trigger position below is 0, so all its samples lie after the trigger. Its rate is the main
    // rate through the divider: 10000000 with a divider of 16 gives 625000.
    const int64_t llLen = llSigned(qwJoin(r.SlowABALenH, r.SlowABALenL));
    poABA->vSetLen(llLen);
    poABA->vSetPostTrigger(llLen);
    // A damaged file may give a divider of 0: rate 0 then.
    poABA->vSetSampleRate(r.ABADivider ? static_cast<double>(r.Samplerate) / r.ABADivider : 0.0);
    poABA->vSetMinValue(r.MinRange);
    poABA->vSetMaxValue(r.MaxRange);
    poABA->vSetRangeMin(r.OrigMinRange);
    poABA->vSetRangeMax(r.OrigMaxRange);
    poABA->vSetTriggerDelay(llSigned(qwJoin(r.TrigDelayH, r.TrigDelayL)));
    poABA->vSetXOffset(r.XOffset);
    poABA->vSetResolution(static_cast<uint16_t>(r.Resolution));
    poABA->vSetSegmentSize(llSigned(qwJoin(r.SegmentH, r.SegmentL)));
    poABA->vSetSampleOffset(llSigned(qwJoin(r.OffsetH, r.OffsetL)));
    poABA->vSetPretrigger(r.Pretrigger);
    poABA->vSetABADivider(r.ABADivider);
    poABA->vSetTSSampleRate(r.TSSamplerate);
    poABA->vSetJobValue1(r.FFTRefLevel);
    poABA->vSetJobWord(static_cast<int32_t>(r.FFTPeakIdx));
    poABA->vSetJobValue2(r.FFTFactor);
    poABA->vSetOversamplingFactor(static_cast<int32_t>(r.OversamplingFactor));
    poABA->vSetEngineId(r.ID);
    poABA->vSetUserOffset(lNegated(r.UserOffset));
    poABA->vSetMaxRawValue(r.MaxADCValue);
    poABA->vSetTrigPos(0);
    poABA->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    poABA->vSetFlags(r.Flags);
    // Has to be set before vAttach: updateSegmentInfo treats slow parts differently, and
    // bCopySibling shares segments only between channels of the same kind.
    poABA->vSetSlowABAPart(true);

    ChannelUnitScaling* poScaling = poABA->poGetUnitScaling();
    const QString sXUnit = sFromWide(r.XUnit, 5);
    const QString sYUnit = sFromWide(r.YUnit, 5);
    // Runs after the flags and sizes are set; as in vScaleMain, a unit already marked valid is
    // left alone.
    if (sXUnit != QLatin1String("s") && !poScaling->bTimeUnitValid)
        vSetCustomTimeUnit(poScaling, r, sXUnit, static_cast<double>(llLen), 0.0);
    if (sYUnit != QLatin1String("V") && !poScaling->bUnitValid) {
        poScaling->dAmplMaxBase = r.OrigMaxRange;
        poScaling->dAmplMinBase = r.OrigMinRange;
        poScaling->dAmplMaxCustom = r.MaxRange;
        poScaling->dAmplMinCustom = r.MinRange;
        poScaling->sUnit = sYUnit;
        poScaling->bUserDefined = true;
        poScaling->bUnitValid = true;
    }

    // No comments are read for the slow part; those of this record go to the main channel.
    vAttach(poFile, poABA, false);
    poMain->vSetSlowPartChannel(poABA);
    poABA->vSetDataValid(true, true);
    // A companion's file channel that existed before is already known to the settings and is just
    // refilled.
    if (bNew)
        m_poSettings->vAddFileChannel(poABA);
    return 0;
}

// The digital counterpart of dwReadAnalogChannel, with the same passes and the same rules for
// finding, replacing and adding. It has no unit scaling, no segment repair and no slow part.
uint32_t QVX_InterfaceRead::dwReadDigitalChannel(QVX_File* poFile, uint32_t i, bool bReplace, bool bAddNew,
                                                 bool bImport, std::vector<QVX_Channel*>* pvoReplaced,
                                                 std::vector<QVX_Channel*>* pvoDisplay,
                                                 const QMap<QString, int32_t>* poNumberMap)
{
    QString sName;
    QVX_Channel* poFound = nullptr;
    const uint32_t dwErr = dwOpenChannelRecord(poFile, i, kKindDigital, bReplace, bImport, sName, poFound);
    if (dwErr)
        return dwErr;
    // As for analog channels, the check pass leaves here without touching the settings.
    if (!bReplace && !bAddNew)
        return bImportedBefore(poFound ? poFound->poGetFileDIChannel() : nullptr) ? kErrChannelExists : 0;

    QVX_FileDIChannel* poChannel = poFound ? poFound->poGetFileDIChannel() : nullptr;
    if (poChannel && bReplace && pvoReplaced)
        pvoReplaced->push_back(poChannel);
    const bool bNew = bAddNew || !poChannel;
    if (bNew) {
        poChannel = new QVX_FileDIChannel(0);
        if (bImport) {
            poChannel->vSetImported(true);
            if (pvoDisplay && m_poSettings->m_bAddImportedChToDisp)
                pvoDisplay->push_back(poChannel);
        }
    }
    // The record was read by dwOpenChannelRecord above; naming, copying and attaching follow in
    // that order, because attaching reads the flags and the number in the file from the channel.
    vSetNameAndNumber(poChannel, sName, bAddNew && !bReplace, poNumberMap);
    vCopyCommon(poChannel, i);
    vAttach(poFile, poChannel, true);
    poChannel->vSetDataValid(true, true);
    if (bNew)
        m_poSettings->vAddFileChannel(poChannel);
    return 0;
}

// Adds the file's comments to the channel page by page. It does not remove existing ones, so a
// caller that reads again has to clear them first. Without a file, an engine or the comment flag
// it does nothing.
void QVX_InterfaceRead::vReadChannelComments(QVX_FileChannel* poChannel)
{
    if (!poChannel || !m_poEngine || !poChannel->bHasComments() || !poChannel->poGetFile())
        return;
    ST_QVXE_BLOCKREQUEST stRequest;
    if (!bSelectChannel(poChannel, stRequest))
        return;
    const QVXE_FILE_HANDLE hFile = poChannel->poGetFile()->hGetHandle();
    ST_QVXE_COMMENT aoComments[kCommentPage];
    int32_t lFirst = 0;
    for (;;) {
        uint32_t dwRead = 0;
        const uint32_t dwErr = QVXFile_dwReadChannelComment(m_poEngine, hFile, &stRequest, lFirst,
                                                            kCommentPage, aoComments, &dwRead);
        // The count comes from the engine; capped at the page size, it cannot lead the loop past
        // the end of aoComments.
        dwRead = std::min<uint32_t>(dwRead, kCommentPage);
        for (uint32_t j = 0; j < dwRead; ++j) {
            const ST_QVXE_COMMENT& roEntry = aoComments[j];
            poChannel->vAddComment(llSigned(qwJoin(roEntry.dwPosH, roEntry.dwPosL)),
                                   sFromWide(roEntry.awText, 256));
        }
        // Entries delivered together with an error are kept, and then the loop ends. Moving on by
        // the number actually read means that short pages skip nothing; an empty page marks the
        // end.
        lFirst += static_cast<int32_t>(dwRead);
        if (dwErr || dwRead == 0)
            break;
    }
}

// Rebuilds the segment list, segment words and start time of a channel from the file's timestamps.
// The acquisition mode picks the method; where channels of a card share their stamps, a sibling's
// finished result is copied before the file is read.
void QVX_InterfaceRead::updateSegmentInfo(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    SegmentReading oRead;
    oRead.poChannel = poChannel;
    bSelectChannel(poChannel, oRead.stRequest);
    const double dRate = static_cast<double>(poChannel->qwGetTSSampleRate());
    // Ticks in µs: a stamp rate of 10000000 gives 0.1. Without a stamp rate the channel's sample
    // period stands in.
    oRead.dTick = dRate > 0.0 ? 1000000.0 / dRate : poChannel->dGetSamplePeriod(false);
    const uint32_t dwFlags = poChannel->dwGetFlags();
    if ((dwFlags & QVXE_CHFLAG_TS_REFCLOCK) && poChannel->dwGetTSRefClock() != 0)
        oRead.dRefTick = 1000000.0 / poChannel->dwGetTSRefClock();
    oRead.bWords = poChannel->bHasTimestamps();
    // Cleared before reading, so a record without stamps does not keep the start time and words of
    // earlier data.
    vSetStartDateTime(poChannel, QDateTime());
    vSetSegmentWords(poChannel, QVector<uint32_t>());
    QVX_File* poFile = poChannel->poGetFile();
    if (poFile) {
        oRead.hFile = poFile->hGetHandle();
        oRead.oStoreUtc = oStoreDateTime(poFile);
    }

    const bool bABA = poChannel->bIsSlowABAPart();
    const bool bStartStamp = (dwFlags & QVXE_CHFLAG_TS_STARTSTAMP) != 0;
    // Modes not listed here get an empty segment list.
    switch (dwFlags & QVXE_CHFLAG_MODE_MASK) {
        case kModeABASegmentList:
            if (!bABA) {
                // With a start stamp, record 0 belongs to the slow part, so the segments of the
                // main part begin at record 1.
                if (!bCopySibling(oRead, kModeSegmentList))
                    vReadSegmentList(oRead, bStartStamp ? 1 : 0);
            } else if (bStartStamp) {
                vReadXOffset(oRead, 0);
            }
            break;
        case kModeABA:
            // No segments here; the stamp only places the part in time. The slow part takes its X
            // offset from record 0, the main part from record 1.
            if (bStartStamp)
                vReadXOffset(oRead, bABA ? 0 : 1);
            break;
        case kModeStampPerRecord:
            if (!bCopySibling(oRead, kModeStampPerRecord))
                vReadOneSegmentPerStamp(oRead);
            break;
        case kModeSegmentList:
            if (!bCopySibling(oRead, kModeSegmentList))
                vReadSegmentList(oRead, 0);
            break;
        case kModeGated:
            if (!bCopySibling(oRead, kModeGated))
                vReadGates(oRead);
            break;
        default:
            break;
    }
    // Set in all modes, so an empty list also removes the segments of an earlier recording.
    poChannel->vSetSegments(oRead.voSegments);
    if (oRead.bRead) {
        vSetStartDateTime(poChannel, oRead.oStart);
        vSetSegmentWords(poChannel, oRead.adwWords);
    }
    // From here on bCopySibling may use this channel as a source, which is why this comes after
    // the list is set.
    m_oSegmentsDone.insert(poChannel);
}

// Saves reading the same stamps for each channel of a card. On true, segments are in roRead and
// the remaining results are already on the channel; on false the caller has to read the file.
bool QVX_InterfaceRead::bCopySibling(SegmentReading& roRead, uint32_t dwMode)
{
    QVX_FileChannel* poChannel = roRead.poChannel;
    roRead.voSegments.clear();
    QVX_File* poFile = poChannel->poGetFile();
    if (!poFile)
        return false;
    // Only a channel of the same card and kind (normal or slow part) whose
    // segments this reading has already made shares the stamps: a stale
    // entry of an earlier reading would hand over old segments.
    for (QVX_FileChannel* poSibling : poFile->voGetChannels()) {
        if (!poSibling || poSibling == poChannel ||
            poSibling->dwGetCardIndex() != poChannel->dwGetCardIndex() ||
            poSibling->bIsSlowABAPart() != poChannel->bIsSlowABAPart() ||
            !m_oSegmentsDone.contains(poSibling))
            continue;
        // The list goes to roRead, not to the channel, because updateSegmentInfo sets it there
        // afterwards.
        roRead.voSegments = poSibling->voGetSegments();
        if (poChannel->bHasTimestamps())
            vSetSegmentWords(poChannel, adwGetSegmentWords(poSibling));
        if (dwMode == kModeGated || dwMode == kModeSegmentList)
            vSetStartDateTime(poChannel, oGetStartDateTime(poSibling));
        if (dwMode == kModeSegmentList) {
            // The sibling's reading may have shortened its length to the segments found, and this
            // channel has to match.
            poChannel->vSetLen(poSibling->qwGetLen(false));
            // The sibling found no stamps and became a plain segmented recording; this channel's
            // flags go the same way.
            if (poSibling->dwGetFlags() & kFlagSegmented)
                poChannel->vSetFlags((poChannel->dwGetFlags() & ~kFlagsSegmentList) | kFlagSegmented);
        } else if (dwMode == kModeStampPerRecord) {
            poChannel->vSetLen(poSibling->qwGetLen(false));
            // A mode of 0 means the sibling had its stamp mode taken away for lack of stamps, so
            // it is removed here too.
            if (poSibling->dwGetModeCode() == 0)
                poChannel->vSetFlags(poChannel->dwGetFlags() & ~kModeStampPerRecord);
        }
        return true;
    }
    return false;
}

void QVX_InterfaceRead::vReadSegmentList(SegmentReading& roRead, uint32_t dwStart)
{
    QVX_FileChannel* poChannel = roRead.poChannel;
    roRead.bRead = true;
    const int64_t llSegment = poChannel->qwGetSegmentSize(false);
    // Only whole segments count: length 1000 with segment size 300 gives 3. A segment size of 0
    // gives no segments and avoids a division by zero.
    const uint64_t qwSegments =
        llSegment > 0 ? static_cast<uint64_t>(poChannel->qwGetLen(false)) / static_cast<uint64_t>(llSegment)
                      : 0;
    std::unique_ptr<QProgressDialog> poProgress = poMakeProgress(qwSegments);
    std::vector<ST_QVXE_TIMESTAMP> aoPage(kStampPage);
    int64_t llSum = 0;
    for (uint64_t qwOffset = 0; qwOffset < qwSegments && roRead.hFile; qwOffset += kStampPage) {
        vSetProgress(poProgress.get(), qwOffset);
        const uint64_t qwFirst = qwOffset + dwStart;
        // The engine takes the first record as a signed 32-bit number, so the reading stops before
        // the cast could overflow.
        if (qwFirst > static_cast<uint64_t>(INT32_MAX))
            break;
        uint32_t dwRead = 0;
        const uint32_t dwErr = QVXFile_dwReadTimeStamps(m_poEngine, roRead.hFile, &roRead.stRequest,
                                                        static_cast<int32_t>(qwFirst), kStampPage,
                                                        aoPage.data(), &dwRead);
        dwRead = std::min<uint32_t>(dwRead, kStampPage);
        for (uint32_t j = 0; j < dwRead; ++j) {
            const ST_QVXE_TIMESTAMP& roStamp = aoPage[j];
            const int64_t llLen = llSigned(qwJoin(roStamp.dwLenH, roStamp.dwLenL));
            // Segments lie one after another in the data, so each starts at the sum of the lengths
            // before it: lengths 100, 50 and 70 start at 0, 100 and 150.
            roRead.vAdd(llSum, llLen, 0, roStamp.dwExtraBits, roRead.dTime(roStamp));
            llSum += llLen;
            roRead.vUse(roStamp);
        }
        if (dwErr) {
            // No stamp at all: a segmented recording without timestamps.
            if (dwRead == 0 && qwFirst < kStampPage)
                poChannel->vSetFlags((poChannel->dwGetFlags() & ~kFlagsSegmentList) | kFlagSegmented);
            break;
        }
    }
    vSetProgress(poProgress.get(), qwSegments);
    // The count as the channel gives it for its mode, which the reading may
    // have changed.
    poChannel->vSetSegments(roRead.voSegments);
    // Fewer segments than expected shorten the channel: with 7 of 10 segments of 100 samples its
    // length becomes 700. More than expected, which whole pages of stamps can bring, are cut off
    // at the end of the list.
    const uint64_t qwHave = poChannel->dwGetNumSegments();
    if (qwHave < qwSegments) {
        poChannel->vSetLen(llSegment * static_cast<int64_t>(qwHave));
    } else if (qwHave > qwSegments) {
        roRead.voSegments.resize(static_cast<int>(qwSegments));
    }
    if (poProgress)
        poProgress->close();
}

// Builds one segment per gate. The stamps give a gate's length in ticks, so it has to be converted
// to samples before the start of the next gate can be worked out.
void QVX_InterfaceRead::vReadGates(SegmentReading& roRead)
{
    QVX_FileChannel* poChannel = roRead.poChannel;
    roRead.bRead = true;
    std::unique_ptr<QProgressDialog> poProgress = poMakeProgress(0);
    const double dRate = poChannel->dGetSampleRate(false);
    // With a stamp rate of 80000000 and a sample rate of 20000000 a sample lasts 4 ticks, so a
    // stamp length of 400 is a gate of 100 samples. The limits below keep the conversion to a
    // 64-bit integer in range.
    const double dRatio = dRate > 0.0 ? static_cast<double>(poChannel->qwGetTSSampleRate()) / dRate : 0.0;
    // Timestamp ticks per sample; 0 (a damaged file) gives gates of length 0.
    const uint64_t qwTicks = dRatio >= 1.0 && dRatio < 1.8e19 ? static_cast<uint64_t>(dRatio) : 0;
    const uint32_t dwFlags = poChannel->dwGetFlags();
    const int64_t llLen = poChannel->qwGetLen(false);
    const int64_t llPre = poChannel->dwGetPretrigger(false);
    const int64_t llPost = poChannel->qwGetPostTrigger(false);
    std::vector<ST_QVXE_TIMESTAMP> aoPage(kStampPage);
    int64_t llTotal = 0;
    bool bFirst = true;
    bool bDone = false;
    uint64_t qwStart = 0;
    while (!bDone && roRead.hFile && qwStart <= static_cast<uint64_t>(INT32_MAX)) {
        // Lets the application handle pending events between pages, so a long reading does not
        // freeze it.
        QCoreApplication::processEvents();
        uint32_t dwRead = 0;
        const uint32_t dwErr = QVXFile_dwReadTimeStamps(m_poEngine, roRead.hFile, &roRead.stRequest,
                                                        static_cast<int32_t>(qwStart), kStampPage,
                                                        aoPage.data(), &dwRead);
        dwRead = std::min<uint32_t>(dwRead, kStampPage);
        // Gates are pairs of stamps: the opening one describes the gate.
        for (uint32_t j = 0; j < dwRead && !bDone; j += 2) {
            const ST_QVXE_TIMESTAMP& roStamp = aoPage[j];
            const uint64_t qwStampLen = qwJoin(roStamp.dwLenH, roStamp.dwLenL);
            const int64_t llGate = qwTicks ? llSigned(qwStampLen / qwTicks) : 0;
            // Added before llTotal moves on, so the gate gets its own start and not that of the
            // next one.
            roRead.vAdd(llTotal, llGate, roStamp.dwFill, roStamp.dwExtraBits, roRead.dTime(roStamp));
            roRead.vUse(roStamp);
            // A gate takes up its length, fill, pretrigger and post-trigger samples. With length
            // 100, fill 4, pre 8 and post 16 the next gate starts at 128; if the flags say that
            // the first gate has no pretrigger, at 120.
            llTotal += llGate + roStamp.dwFill;
            if (!(bFirst && (dwFlags & kFlagFirstGateNoPre)))
                llTotal += llPre;
            if (!(bFirst && (dwFlags & kFlagFirstGateNoPost)))
                llTotal += llPost;
            bFirst = false;
            // Stamps beyond the channel's length have no data, so the reading ends as soon as the
            // gates fill it.
            if (llTotal >= llLen)
                bDone = true;
        }
        if (dwErr || dwRead == 0)
            break;
        qwStart += dwRead;
    }
    if (poProgress)
        poProgress->close();
}

// For records in which each stamp stands for a complete pass of the same length. It reads one page
// from the start, so at most kStampPage segments result.
void QVX_InterfaceRead::vReadOneSegmentPerStamp(SegmentReading& roRead)
{
    QVX_FileChannel* poChannel = roRead.poChannel;
    roRead.bRead = true;
    if (!roRead.hFile)
        return;
    std::vector<ST_QVXE_TIMESTAMP> aoPage(kStampPage);
    uint32_t dwRead = 0;
    const uint32_t dwErr = QVXFile_dwReadTimeStamps(m_poEngine, roRead.hFile, &roRead.stRequest, 0,
                                                    kStampPage, aoPage.data(), &dwRead);
    dwRead = std::min<uint32_t>(dwRead, kStampPage);
    const int64_t llLen = poChannel->qwGetLen(false);
    for (uint32_t j = 0; j < dwRead; ++j) {
        const ST_QVXE_TIMESTAMP& roStamp = aoPage[j];
        // Each segment starts at sample 0 and has the channel's full length; they differ in time
        // and extra bits, not in position.
        roRead.vAdd(0, llLen, 0, roStamp.dwExtraBits, roRead.dTime(roStamp));
        roRead.vUse(roStamp);
    }
    // An error with no stamp read means the record has none, so the mode bit is dropped.
    // bCopySibling recognises this by the sibling's mode of 0.
    if (dwErr && dwRead == 0)
        poChannel->vSetFlags(poChannel->dwGetFlags() & ~kModeStampPerRecord);
}

// Reads a single stamp and makes its time the channel's X offset in µs. If the record cannot be
// read, the offset from the file's channel record stays.
void QVX_InterfaceRead::vReadXOffset(SegmentReading& roRead, uint32_t dwRecord)
{
    if (!roRead.hFile)
        return;
    ST_QVXE_TIMESTAMP stStamp;
    // Zeroed, so fields the engine leaves unfilled count as 0 in the sum below.
    std::memset(&stStamp, 0, sizeof(stStamp));
    uint32_t dwRead = 0;
    QVXFile_dwReadTimeStamps(m_poEngine, roRead.hFile, &roRead.stRequest, static_cast<int32_t>(dwRecord), 1,
                             &stStamp, &dwRead);
    if (dwRead == 0)
        return;
    // The time of day is packed into one word: seconds in the lowest 8 bits, minutes in the next
    // 8, hours above. 0x010203 is 1 h 2 min 3 s, or 3723 seconds, which gives 3723000000 µs before
    // the ticks are added.
    const double dSeconds = (stStamp.dwTime >> 16) * 3600.0 + ((stStamp.dwTime >> 8) & 0xFF) * 60.0 +
                            (stStamp.dwTime & 0xFF);
    roRead.poChannel->vSetXOffset(dSeconds * 1000000.0 +
                                  roRead.dTick * static_cast<double>(qwJoin(stStamp.dwStampH, stStamp.dwStampL)));
}
