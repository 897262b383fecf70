// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reportvariables.h"

#include "report/qvx_reportcatalogue.h"
#include "report/qvx_reportquestions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QRegExp>

#include "settings/calcresultset.h"
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_commoncalc.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_unitvalue.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplayscreen.h"
#include "project/qvx_project.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {

// What ends a name, a property or a job token.
const char* const kszSeparator = "\\s|\\.|<";
// Its length of 5 is written as a plain number in sInfoValue, sExpandInfoMacros and
// sCreateInfoTableHtml, so they must change together.
const char* const kszInfo = "Info.";

// Free functions have no tr() of their own. Translations are looked up under this context, so
// another string here would not find them.
QString tr(const char* pszText)
{
    return QCoreApplication::translate("QVX_ReportGenerator", pszText);
}

// The next separator at or after lFrom; -1 when there is none.
int lNextSeparator(const QRegExp& oSeparator, const QString& sText, int lFrom)
{
    // Callers step over the character after a reference, so lFrom can be one past the end:
    // "AnalogCh#0" alone has 10 characters and its property would start at 11.
    return lFrom > sText.size() ? -1 : oSeparator.indexIn(sText, lFrom);
}

// The text from lFrom up to the separator at lSeparator (-1: the end).
QString sToken(const QString& sText, int lFrom, int lSeparator)
{
    // A length of -1 means the rest of the text. In "Info.Date x" with lFrom 5 and the separator
    // at 9, the token is the 4 characters "Date".
    return sText.mid(lFrom, lSeparator < 0 ? -1 : lSeparator - lFrom);
}

// The warning box of a reference without a value; true for Abort.
bool bAskAbort(const QString& sTitle, const QString& sText)
{
    return !QVX_ReportQuestions::bAskIgnore(sTitle, sText);
}

// Escaping keeps a '<' or '&' in a value from being read as markup. Callers have sorted out null
// values before, since null means no value.
QString sInserted(const QString& sValue, bool bHtml)
{
    return bHtml ? sValue.toHtmlEscaped() : sValue;
}

// A text that is always there (a channel's name or comment, a set
// variable): empty, never null.
QString sAlwaysText(const QString& s)
{
    // A null text makes the expanders leave the reference in place, while an empty one replaces it
    // with nothing.
    return s.isNull() ? QStringLiteral("") : s;
}

// The value of "Info." + sName (the name ends at lEnd, -1 at the end of the
// text) and the length of the reference in *plLength; null for none.
QString sInfoValue(const QRegExp& oSeparator, const QString& sText, const QString& sName, int lEnd,
                   const QDateTime& oReportTime, const QDateTime& oTemplateTime, int32_t lPageIndex,
                   int32_t lPageCount, const QVX_Project* poProject, int* plLength)
{
    // *plLength comes in as the length of "Info." plus the name. The card and project branches
    // enlarge it when they read further tokens; the other branches leave it.
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QLocale oLocale;
    if (sName == QLatin1String("Version"))
        return QVX_Settings::sGetVersion();
    if (sName == QLatin1String("DriverLibVersion"))
        return poSettings->sGetDriverLibVersion();
    if (sName == QLatin1String("DriverKernelVersion"))
        return poSettings->sGetDriverKernelVersion();
    if (sName == QLatin1String("EngineVersion"))
        return poSettings->sGetEngineVersion();
    if (sName == QLatin1String("Username")) {
        // USER comes first, and an empty USER counts as not set.
        const QString sUser = QString::fromUtf8(qgetenv("USER"));
        if (!sUser.isEmpty())
            return sUser;
        // An empty but set USERNAME is a value; none set is none.
        return qEnvironmentVariableIsSet("USERNAME") ? sAlwaysText(QString::fromUtf8(qgetenv("USERNAME")))
                                                      : QString();
    }
    if (sName == QLatin1String("Time"))
        return oLocale.toString(oReportTime.time(), QLocale::ShortFormat);
    if (sName == QLatin1String("Date"))
        return oLocale.toString(oReportTime.date(), QLocale::ShortFormat);
    // The index counts from 0, so the first page prints as 1.
    if (sName == QLatin1String("CurrentPage"))
        return QString::number(lPageIndex + 1);
    if (sName == QLatin1String("TotalPages"))
        return QString::number(lPageCount);
    if (sName == QLatin1String("TemplateModificationTime"))
        return oLocale.toString(oTemplateTime.time(), QLocale::ShortFormat);
    if (sName == QLatin1String("TemplateModificationDate"))
        return oLocale.toString(oTemplateTime.date(), QLocale::ShortFormat);

    // "Card#1" means the card with index 1. Without '#', or with something after it that is no
    // number, the first card is taken.
    if (sName.startsWith(QLatin1String("Card"))) {
        const int lHash = sName.lastIndexOf(QLatin1Char('#'));
        bool bOk = false;
        int32_t lCard = lHash < 0 ? 0 : sName.mid(lHash + 1).toInt(&bOk, 10);
        if (!bOk)
            lCard = 0;
        // A negative number such as "Card#-1" must be caught before the cast, which would turn it
        // into a huge index.
        const QVX_Device* poDevice = lCard >= 0 ? poSettings->poGetDevice(static_cast<uint32_t>(lCard)) : nullptr;
        // Without a dot the reference ends at the card and stands for its display name.
        if (lEnd < 0 || sText.at(lEnd) != QLatin1Char('.'))
            return poDevice ? poDevice->sGetDisplayName() : QString();
        // For "Info.Card#0.SN" the length becomes 5 + 6 + 1 + 2 = 14, the whole reference.
        const int lPropertyEnd = lNextSeparator(oSeparator, sText, lEnd + 1);
        const QString sProperty = sToken(sText, lEnd + 1, lPropertyEnd);
        *plLength = 5 + sName.size() + 1 + sProperty.size();
        if (!poDevice)
            return QString();
        if (sProperty == QLatin1String("Type"))
            return poDevice->m_sTypeName;
        if (sProperty == QLatin1String("SN"))
            return poDevice->m_sSerialNumber;
        // FW and HW need one more token, the part, whose number picks the version; at the end of
        // the text there is none and thus no value.
        const bool bFirmware = sProperty == QLatin1String("FW");
        if (!bFirmware && sProperty != QLatin1String("HW"))
            return QString();
        if (lPropertyEnd < 0)
            return QString();
        const QString sPart = sToken(sText, lPropertyEnd + 1, lNextSeparator(oSeparator, sText, lPropertyEnd + 1));
        *plLength += 1 + sPart.size();
        const int32_t lPart = QVX_ReportCatalogue::lPartNumber(sPart, bFirmware);
        if (lPart < 0)
            return QString();
        return QString::number(bFirmware ? poDevice->wGetFwVersion(lPart) : poDevice->wGetHwVersion(lPart));
    }

    if (sName == QLatin1String("Project")) {
        // Here 7 is the length of "Project": "Info.Project.Description" gives 5 + 7 + 1 + 11 = 24.
        const QString sField =
            lEnd < 0 ? QString() : sToken(sText, lEnd + 1, lNextSeparator(oSeparator, sText, lEnd + 1));
        *plLength = 5 + 7 + 1 + sField.size();
        // The program always has a project object; only an open project
        // has fields.
        if (!poProject || !poProject->bIsOpen() || sField.isEmpty())
            return QString();
        if (sField == QLatin1String("Description"))
            return poProject->oGetData().sDescription;
        return poProject->oGetInfoField(sField).sValue;
    }
    return QString();
}

// The channel a channel reference names: the card channel (when the kind
// has card channels and the number lies within the cards in use) and the
// file channel that holds its data; either may be null.
struct ChannelRef
{
    const QVX_Device* poDevice = nullptr;
    QVX_DevAIChannel* poAI = nullptr;
    QVX_DevDIChannel* poDI = nullptr;
    QVX_DevAOChannel* poAO = nullptr;
    QVX_DevDOChannel* poDO = nullptr;
    QVX_FileChannel* poFile = nullptr;
    // oResolveChannel fills at most one of the four pointers, so the order of the tests does not
    // matter.
    QVX_Channel* poDeviceChannel() const
    {
        return poAI ? static_cast<QVX_Channel*>(poAI)
               : poDI ? static_cast<QVX_Channel*>(poDI)
               : poAO ? static_cast<QVX_Channel*>(poAO)
                      : static_cast<QVX_Channel*>(poDO);
    }
    // sChannelValue relies on this: it dereferences whichever of the two channels there is.
    bool bFound() const { return poDeviceChannel() || poFile; }
};

// Walks the cards in use: the lNumber-th channel of the kind across them.
template <typename T>
T* poCardChannel(int32_t lNumber, const QVector<T*> QVX_Device::*pvoChannels, const QVX_Device** ppoDevice)
{
    // The member pointer selects the channel list, so one walk serves all four kinds. lNumber must
    // not be negative; the reference pattern admits digits alone.
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        const QVX_Device* poDevice = poSettings->poGetDevice(d);
        if (!poDevice)
            continue;
        const int32_t lCount = (poDevice->*pvoChannels).size();
        // With cards of 4 and 2 channels, number 5 fails on the first card, becomes 5 - 4 = 1 and
        // is channel 1 of the second.
        if (lNumber < lCount) {
            *ppoDevice = poDevice;
            return (poDevice->*pvoChannels).at(lNumber);
        }
        lNumber -= lCount;
    }
    return nullptr;
}

// Turns kind and number into at most one card channel and one file channel. The last branch takes
// every kind not named before it; the pattern in sExpandChannelMacros leaves HistogramCh for it.
ChannelRef oResolveChannel(const QString& sKind, int32_t lNumber)
{
    ChannelRef o;
    if (sKind == QLatin1String(QVX_ReportCatalogue::kszAnalogCh)) {
        o.poAI = poCardChannel(lNumber, &QVX_Device::m_voAIChannels, &o.poDevice);
        // A card channel brings its own file channel, which may be null. When the number lies
        // beyond the cards' channels, the same number is looked up among the file channels, so
        // data without a card can still be named.
        o.poFile = o.poAI ? o.poAI->poGetFileChannel() : poFindFileChannelByIndex(QVX_Channel::kTypeFileAI, 0, lNumber);
    } else if (sKind == QLatin1String(QVX_ReportCatalogue::kszDigitalCh)) {
        o.poDI = poCardChannel(lNumber, &QVX_Device::m_voDIChannels, &o.poDevice);
        o.poFile = o.poDI ? o.poDI->poGetFileChannel() : poFindFileChannelByIndex(QVX_Channel::kTypeFileDI, 0, lNumber);
    } else if (sKind == QLatin1String(QVX_ReportCatalogue::kszAnalogOutCh)) {
        // Output channels get no file channel, so Length, Post and Samplerate have no value for
        // them.
        o.poAO = poCardChannel(lNumber, &QVX_Device::m_voAOChannels, &o.poDevice);
    } else if (sKind == QLatin1String(QVX_ReportCatalogue::kszDigitalOutCh)) {
        o.poDO = poCardChannel(lNumber, &QVX_Device::m_voDOChannels, &o.poDevice);
    } else if (sKind == QLatin1String(QVX_ReportCatalogue::kszFFTCh)) {
        o.poFile = poFindFileChannelByIndex(QVX_Channel::kTypeFileAI, 1, lNumber);
    } else {
        o.poFile = poFindFileChannelByIndex(QVX_Channel::kTypeFileAI, 2, lNumber);
    }
    // poCardChannel sets the card even if the list entry it returns is null, so the pair is
    // brought into line here.
    if (!o.poDeviceChannel())
        o.poDevice = nullptr;
    return o;
}

// A channel property that one text getter of the card channel answers.
template <class T> struct PropertyText
{
    const char* pszProperty;
    QString (T::*pfnText)() const;
};

// The text of sProperty from the table of po's kind; false when the table
// does not name it.
template <class T, size_t N>
bool bPropertyText(const T* po, const PropertyText<T> (&aoTable)[N], const QString& sProperty, QString& rsText)
{
    for (const PropertyText<T>& o : aoTable) {
        if (sProperty == QLatin1String(o.pszProperty)) {
            rsText = (po->*o.pfnText)();
            // True means the name was found, even if the getter's text is null; sChannelValue then
            // does not go on to the common names.
            return true;
        }
    }
    return false;
}

// The names are what a template writes after the dot, so renaming one leaves references in
// existing templates unexpanded.
const PropertyText<QVX_DevAIChannel> aoAIProperties[] = {
    {"InputRange", &QVX_DevAIChannel::sGetRangeText},   {"Filter", &QVX_DevAIChannel::sGetFilterText},
    {"Offset", &QVX_DevAIChannel::sGetOffsetText},      {"Termination", &QVX_DevAIChannel::sGetTermText},
    {"Type", &QVX_DevAIChannel::sGetInputTypeText},     {"Path", &QVX_DevAIChannel::sGetPathText},
    {"Coupling", &QVX_DevAIChannel::sGetCouplingText},
};
const PropertyText<QVX_DevDIChannel> aoDIProperties[] = {
    {"Termination", &QVX_DevDIChannel::sGetTermText},
    {"Threshold", &QVX_DevDIChannel::sGetThresholdText},
};
const PropertyText<QVX_DevAOChannel> aoAOProperties[] = {
    {"Output", &QVX_DevAOChannel::sGetOutputRangeText},       {"Filter", &QVX_DevAOChannel::sGetCurrentFilterText},
    {"Offset", &QVX_DevAOChannel::sGetOffsetText},            {"Stoplevel", &QVX_DevAOChannel::sGetStopLevelText},
    {"Type", &QVX_DevAOChannel::sGetOutputTypeText},          {"OutputEnable", &QVX_DevAOChannel::sGetOutputEnableText},
};
const PropertyText<QVX_DevDOChannel> aoDOProperties[] = {
    {"Low", &QVX_DevDOChannel::sGetLowLevelText},
    {"High", &QVX_DevDOChannel::sGetHighLevelText},
    {"Type", &QVX_DevDOChannel::sGetOutputTypeText},
    {"Stoplevel", &QVX_DevDOChannel::sGetStopLevelText},
};

QString sChannelValue(const ChannelRef& o, const QString& sProperty)
{
    // A card channel's own properties first; the names below are common.
    QString sText;
    // Just the table of the channel kind that is set gets searched; a reference to file data alone
    // skips all four.
    if (o.poAI ? bPropertyText(o.poAI, aoAIProperties, sProperty, sText)
        : o.poDI ? bPropertyText(o.poDI, aoDIProperties, sProperty, sText)
        : o.poAO ? bPropertyText(o.poAO, aoAOProperties, sProperty, sText)
        : o.poDO ? bPropertyText(o.poDO, aoDOProperties, sProperty, sText)
                 : false)
        return sText;
    // The file channel wins over the card channel when both exist, so Name and Comment are those
    // of the data.
    const QVX_Channel* poChannel = o.poFile ? o.poFile : o.poDeviceChannel();
    if (sProperty == QLatin1String("Name"))
        return sAlwaysText(poChannel->sGetName());
    if (sProperty == QLatin1String("Comment"))
        return sAlwaysText(poChannel->sGetComment());
    if (sProperty == QLatin1String("Card"))
        return o.poDevice ? o.poDevice->sGetName() : QString();
    if (!o.poFile)
        return QString();
    if (sProperty == QLatin1String("Length"))
        return sSampleCountText(o.poFile->qwGetLen(true), QStringLiteral("S"));
    if (sProperty == QLatin1String("Post"))
        return sSampleCountText(o.poFile->qwGetPostTrigger(true), QStringLiteral("S"));
    if (sProperty == QLatin1String("Samplerate"))
        return QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, o.poFile->dGetSampleRate(true)).sScaledText;
    return QString();
}


// The display value of property sProperty (axis sAxis for the cursors);
// null for none.
QString sDisplayValue(QVX_BaseDisplay* poDisplay, const QString& sProperty, const QString& sAxis, bool bScaled)
{
    // These two need no screen, so they are answered before the test for one.
    if (sProperty == QLatin1String("Title") || sProperty == QLatin1String("Name"))
        return sAlwaysText(poDisplay->sGetTitle());
    QVX_BaseDisplayScreen* poScreen = poDisplay->poScreen;
    const bool bCursor = sProperty == QLatin1String("CursorA") || sProperty == QLatin1String("CursorB");
    if (!poScreen || (!bCursor && sProperty != QLatin1String("CursorDiff")))
        return QString();
    if (sAxis != QLatin1String("x") && sAxis != QLatin1String("y"))
        return QString();
    // An axis whose two cursors have different units keeps its null text.
    QString sX;
    QString sY;
    if (bCursor)
        poScreen->getCursorTexts(sProperty == QLatin1String("CursorA") ? CURSOR_A : CURSOR_B, sX, sY, bScaled);
    else
        poScreen->getCursorDeltaTexts(sX, sY, bScaled);
    return sAxis == QLatin1String("x") ? sX : sY;
}

// The channel of a calculation reference: analog, digital, FFT or
// histogram file channels, by number.
QVX_FileChannel* poCalcChannel(const QString& sKind, int32_t lNumber)
{
    // The cards' own channel lists are not consulted, unlike in oResolveChannel, because
    // calculation values are read from a file channel.
    if (sKind == QLatin1String(QVX_ReportCatalogue::kszAnalogCh))
        return poFindFileChannelByIndex(QVX_Channel::kTypeFileAI, 0, lNumber);
    if (sKind == QLatin1String(QVX_ReportCatalogue::kszDigitalCh))
        return poFindFileChannelByIndex(QVX_Channel::kTypeFileDI, 0, lNumber);
    if (sKind == QLatin1String(QVX_ReportCatalogue::kszFFTCh))
        return poFindFileChannelByIndex(QVX_Channel::kTypeFileAI, 1, lNumber);
    return poFindFileChannelByIndex(QVX_Channel::kTypeFileAI, 2, lNumber);
}

// The k-th single-value job named sJob ("Average", the result prefix) among
// the channel's calculation values, with its value record; false when there
// is none. Read anew for every reference: a box in between may have let a
// job or its record go.
bool bFindCalcJob(QVX_FileChannel* poChannel, const QString& sToken, QVX_JobCalcSingleValue** ppoJob,
                  QVX_CalcValueInfo** ppoInfo)
{
    // "Average#1" splits into the job "Average" and position 1; "Average" alone, or a suffix that
    // is no number, means position 0.
    const QString sJob = sToken.section(QLatin1Char('#'), 0, 0);
    const int lHash = sToken.lastIndexOf(QLatin1Char('#'));
    bool bOk = false;
    int32_t lWanted = lHash < 0 ? 0 : sToken.mid(lHash + 1).toInt(&bOk, 10);
    if (!bOk)
        lWanted = 0;
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    int32_t lCount = 0;
    // No count is asked for: the first null record ends the list and the search.
    for (int i = 0;; ++i) {
        QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfoAt(i);
        if (!poInfo)
            return false;
        // Jobs of another type or already gone yield null and are skipped without being counted.
        auto* poJob = dynamic_cast<QVX_JobCalcSingleValue*>(poJobs->poGetJob(poInfo->lGetJobId(), 0));
        if (!poJob || poJob->sGetResultPrefix() != sJob)
            continue;
        // Matches are counted, not records: among Average, Max, Average, position 1 is the third
        // record.
        if (lCount++ == lWanted) {
            *ppoJob = poJob;
            *ppoInfo = poInfo;
            return true;
        }
    }
}

// A calculation value reference, "AnalogCh#3" (the channel) then "." and
// the job token ("Average#1"); oCalcReference reads the one oReference
// matched at p.
const char kszCalcReference[] = "((?:Analog|Digital|FFT|Histogram)Ch)#([0-9]+)";

// The state of one match, shared by sExpandCalcValueMacros and poFindCalcJobForMacro, so that both
// read references alike.
struct CalcReference {
    int lMatched = 0;
    QString sJobToken;
    // The separator after the job token, -1 at the end of the text.
    int lJobEnd = -1;
    // Where the search goes on when this reference is passed over.
    int lNext = 0;
    // Null when the text names no such channel.
    QVX_FileChannel* poChannel = nullptr;
    // The channel was missing and the user chose to abort.
    bool bAborted = false;
};

// A missing channel is asked about when bShowErrors.
CalcReference oCalcReference(const QRegExp& oReference, const QRegExp& oSeparator, const QString& sText, int p,
                             bool bShowErrors)
{
    // Uses the captures of oReference's last match, so no other search may run on it before this
    // call.
    CalcReference o;
    o.lMatched = oReference.matchedLength();
    // Stays false when the digits do not fit an int; such a number is treated as a missing
    // channel.
    bool bNumber = false;
    const int32_t lNumber = oReference.cap(2).toInt(&bNumber, 10);
    o.lJobEnd = lNextSeparator(oSeparator, sText, p + o.lMatched + 1);
    o.sJobToken = sToken(sText, p + o.lMatched + 1, o.lJobEnd);
    // With "AnalogCh#3.Average#1" at p = 0 this is 0 + 10 + 9 + 1 = 20, just behind the job token.
    o.lNext = p + o.lMatched + o.sJobToken.size() + 1;
    o.poChannel = bNumber ? poCalcChannel(oReference.cap(1), lNumber) : nullptr;
    if (!o.poChannel && bShowErrors)
        o.bAborted = bAskAbort(tr("Channel not found"), tr("No channel found for\n%1").arg(oReference.cap(0)));
    return o;
}

// Start and end come from the value record, not from the set, so a child set shows the same
// CalcStart and CalcEnd as its parent. Another name gives null, which lets the caller look for a
// child set.
QString sSetValue(const CalcResultSet* poSet, const QVX_CalcValueInfo* poInfo, const QString& sProperty)
{
    if (sProperty == QLatin1String("y"))
        return poSet->sGetValuesText();
    if (sProperty == QLatin1String("x"))
        return poSet->sGetExtraValuesText();
    if (sProperty == QLatin1String("CalcStart"))
        return poInfo->sGetStartPos();
    if (sProperty == QLatin1String("CalcEnd"))
        return poInfo->sGetEndPos();
    return QString();
}

}  // namespace

// Replaces the references from left to right in a copy of the text. A value of null keeps the
// reference; a null string returned for the whole text stands for the user's abort.
QString sExpandInfoMacros(const QString& sTextIn, const QDateTime& oReportTime, const QDateTime& oTemplateTime,
                          int32_t lPageIndex, int32_t lPageCount, const QVX_Project* poProject, bool bShowErrors,
                          bool bHtml)
{
    QString sText = sTextIn;
    const QRegExp oSeparator(QString::fromLatin1(kszSeparator));
    const QLatin1String sInfo(kszInfo);
    int p = sText.indexOf(sInfo);
    while (p >= 0) {
        const int s = lNextSeparator(oSeparator, sText, p + 5);
        const QString sName = sToken(sText, p + 5, s);
        if (p > 0 && sText.at(p - 1) == QLatin1Char('_')) {
            // "Report_Info.Date" is a word of its own.
            p = s < 0 ? -1 : sText.indexOf(sInfo, s);
            continue;
        }
        int lLength = 5 + sName.size();
        const QString sValue = sInfoValue(oSeparator, sText, sName, s, oReportTime, oTemplateTime, lPageIndex,
                                          lPageCount, poProject, &lLength);
        if (!sValue.isNull()) {
            const QString sInsert = sInserted(sValue, bHtml);
            sText.replace(p, lLength, sInsert);
            // The search goes on behind the inserted text, so a value that itself contains "Info."
            // is not expanded again.
            p = sText.indexOf(sInfo, p + sInsert.size());
            continue;
        }
        if (bShowErrors && bAskAbort(tr("Value not found"), tr("No value found for\n%1").arg(sInfo + sName)))
            return QString();
        p = sText.indexOf(sInfo, p + 5 + sName.size());
    }
    return sText;
}

QVX_FileChannel* poFindFileChannelByIndex(int32_t lType, int32_t lKind, int32_t lIndex)
{
    // Type and kind are first turned into one kind name, by which channels are then compared. In
    // the calls here kind 0 is plain data, 1 FFT and 2 histogram.
    const QString sKind = QVX_ReportCatalogue::sCalcKind(static_cast<uint32_t>(lType), lKind);
    if (lIndex < 0 || sKind.isEmpty())
        return nullptr;
    int32_t lCount = 0;
    // A copy taken under the list's lock: other threads add and remove
    // channels while this walks.
    for (QVX_Channel* poChannel : QVX_Settings::poGetInstance()->oGetChannels()) {
        // Declared inside the loop, so that a card input without data cannot return the pointer of
        // an earlier channel.
        QVX_FileChannel* poData = nullptr;
        if (QVX_ReportCatalogue::sCalcKind(poChannel, &poData) != sKind)
            continue;
        // A card input without data holds its number but is never returned.
        if (lCount++ == lIndex)
            return poData;
    }
    return nullptr;
}

// Same left-to-right replacement as in sExpandInfoMacros, with a null string for an abort; a
// missing channel is the one case asked about.
QString sExpandChannelMacros(const QString& sTextIn, bool bShowErrors, bool bHtml)
{
    QString sText = sTextIn;
    const QRegExp oSeparator(QString::fromLatin1(kszSeparator));
    // The "Ch" after the alternatives keeps the kinds apart: "AnalogOutCh#0" cannot match as
    // Analog.
    QRegExp oReference(QStringLiteral("((?:Analog|Digital|AnalogOut|DigitalOut|FFT|Histogram)Ch)#([0-9]+)"));
    int p = oReference.indexIn(sText);
    while (p >= 0) {
        const int lMatched = oReference.matchedLength();
        const QString sKind = oReference.cap(1);
        bool bNumber = false;
        const int32_t lNumber = oReference.cap(2).toInt(&bNumber, 10);
        const int lPropertyStart = p + lMatched + 1;
        const QString sProperty = sToken(sText, lPropertyStart, lNextSeparator(oSeparator, sText, lPropertyStart));
        const int lNext = p + lMatched + 1 + sProperty.size();
        const ChannelRef oChannel = bNumber ? oResolveChannel(sKind, lNumber) : ChannelRef();
        if (!oChannel.bFound()) {
            if (bShowErrors &&
                bAskAbort(tr("Channel not found"), tr("No channel found for\n%1").arg(oReference.cap(0))))
                return QString();
            p = oReference.indexIn(sText, lNext);
            continue;
        }
        const QString sValue = sProperty.isEmpty() ? QString() : sChannelValue(oChannel, sProperty);
        // An unknown property or a bare "AnalogCh#0" stays in the text without a question.
        if (sValue.isNull()) {
            p = oReference.indexIn(sText, lNext);
            continue;
        }
        const QString sInsert = sInserted(sValue, bHtml);
        // For "AnalogCh#0.Name" this removes 10 + 1 + 4 = 15 characters.
        sText.replace(p, lMatched + 1 + sProperty.size(), sInsert);
        p = oReference.indexIn(sText, p + sInsert.size());
    }
    return sText;
}

QString sSampleCountText(int64_t llCount, const QString& sUnit)
{
    int64_t llScaled = llCount;
    QString sScaledUnit = sUnit;
    uint64_t qwRemainder = 0;
    // The scaled form is used when it loses nothing. 1500 is no multiple of 1024, so it prints as
    // "1500 S".
    if (QVX_CommonCalc::dwScaleBinary(llCount, sUnit, llScaled, sScaledUnit, 1024, &qwRemainder) == 1 &&
        qwRemainder == 0)
        return QString::number(llScaled) + QLatin1Char(' ') + sScaledUnit;
    return QString::number(llCount) + QLatin1Char(' ') + sUnit;
}

// Writes a row per variable, with a label on the left and the reference itself on the right, still
// to be expanded. The '<' of the closing tag ends the name there, being one of the separators.
QString sCreateInfoTableHtml(const QStringList& lsVariables)
{
    QString sHtml = QStringLiteral("<table border=\"1\" style=\"font-size:8.25pt\"><tbody>");
    // "Info.Date" gets the label "Date"; without its prefix the label is not taken for a
    // reference.
    for (const QString& rs : lsVariables)
        sHtml += QStringLiteral("<tr><td>") + (rs.size() < 5 ? rs : rs.mid(5)) + QStringLiteral("</td><td>") + rs +
                 QStringLiteral("</td></tr>");
    return sHtml + QStringLiteral("</tbody></table>");
}

// The cells hold references, not values: key "AnalogCh#0" and property "Filter" give
// "AnalogCh#0.Filter", which sExpandChannelMacros can expand.
QString sCreateChannelTableHtml(const QMap<QString, QStringList>& oChannels, int32_t lWidth)
{
    // Width 0 stands for the full width, with a smaller font; another value is written as the
    // width itself.
    QString sHtml = lWidth == 0 ? QStringLiteral("<table border=\"1\" width=\"100%\" style=\"font-size:8.25pt\">"
                                                 "<thead><tr><th/>")
                                : QStringLiteral("<table border=\"1\" width=\"%1\"><thead><tr><th/>").arg(lWidth);
    QStringList lsRows;
    // QMap iterates in key order, so this header loop and the cell loop below put the channels in
    // the same columns.
    for (auto it = oChannels.cbegin(); it != oChannels.cend(); ++it) {
        sHtml += QStringLiteral("<th>") + it.key() + QStringLiteral(".Name</th>");
        lsRows += it.value();
    }
    // Rows are the union of all channels' properties: Filter and Offset for one channel and Filter
    // for another give two rows, the second channel's Offset cell being empty.
    lsRows.sort(Qt::CaseSensitive);
    lsRows.removeDuplicates();
    sHtml += QStringLiteral("</tr></thead><tbody>");
    for (const QString& rsProperty : lsRows) {
        sHtml += QStringLiteral("<tr><td>") + rsProperty + QStringLiteral("</td>");
        for (auto it = oChannels.cbegin(); it != oChannels.cend(); ++it)
            sHtml += it.value().contains(rsProperty, Qt::CaseSensitive)
                         ? QStringLiteral("<td>") + it.key() + QLatin1Char('.') + rsProperty + QStringLiteral("</td>")
                         : QStringLiteral("<td />");
        sHtml += QStringLiteral("</tr>");
    }
    return sHtml + QStringLiteral("</tbody></table>");
}

QVX_BaseDisplay* poFindDisplayByReportName(const QString& sName, const QList<QVX_BaseDisplay*>& lpoDisplays)
{
    for (QVX_BaseDisplay* poDisplay : lpoDisplays)
        if (poDisplay && poDisplay->sGetReportName() == sName)
            return poDisplay;
    return nullptr;
}

// Works like the other expanders; an unknown display and a missing value are both asked about when
// bShowErrors is set.
QString sExpandDisplayMacros(const QString& sTextIn, const QList<QVX_BaseDisplay*>& lpoDisplays, bool bShowErrors,
                             bool bScaledTexts, bool bHtml)
{
    QString sText = sTextIn;
    const QRegExp oSeparator(QString::fromLatin1(kszSeparator));
    QRegExp oReference(QStringLiteral("((?:Analog|Digital|FFT|Histogram|Spread|X-Y)Display#[0-9]+)"));
    int p = oReference.indexIn(sText);
    while (p >= 0) {
        const QString sName = oReference.cap(0);
        const int lMatched = sName.size();
        const int lPropertyStart = p + lMatched + 1;
        const int s = lNextSeparator(oSeparator, sText, lPropertyStart);
        const QString sProperty = sToken(sText, lPropertyStart, s);
        const int lNext = lPropertyStart + sProperty.size();
        QVX_BaseDisplay* poDisplay = poFindDisplayByReportName(sName, lpoDisplays);
        if (!poDisplay) {
            // A closed display is a missing value like any other: asked
            // about, or left in the text.
            if (bShowErrors && bAskAbort(tr("Display not found"), tr("%1 has not been found").arg(sName)))
                return QString();
            p = oReference.indexIn(sText, lNext);
            continue;
        }
        const bool bAxis = sProperty.startsWith(QLatin1String("Cursor"));
        // The axis is one character, so in "CursorA.x," the comma stays in the text.
        const QString sAxis = bAxis && s >= 0 ? sText.mid(s + 1, 1) : QString();
        const QString sValue = sDisplayValue(poDisplay, sProperty, sAxis, bScaledTexts);
        if (sValue.isNull()) {
            if (bShowErrors && bAskAbort(tr("Value not found"), tr("No value found for\n%1").arg(sName)))
                return QString();
            p = oReference.indexIn(sText, lNext);
            continue;
        }
        const QString sInsert = sInserted(sValue, bHtml);
        // "AnalogDisplay#0.CursorA.x" is 15 + 1 + 7 + 1 + 1 = 25 characters. A cursor without an
        // axis has a null value, so the separator counted here exists.
        sText.replace(p, lMatched + 1 + sProperty.size() + (bAxis ? 1 + sAxis.size() : 0), sInsert);
        p = oReference.indexIn(sText, p + sInsert.size());
    }
    return sText;
}

// A reference names a channel and a job, then optionally a property or a child set, then a
// property of that child. lLength grows with each token read, so that exactly those tokens are
// replaced.
QString sExpandCalcValueMacros(const QString& sTextIn, bool bShowErrors, bool bHtml)
{
    QString sText = sTextIn;
    const QRegExp oSeparator(QString::fromLatin1(kszSeparator));
    QRegExp oReference(QString::fromLatin1(kszCalcReference));
    int p = oReference.indexIn(sText);
    while (p >= 0) {
        const CalcReference r = oCalcReference(oReference, oSeparator, sText, p, bShowErrors);
        if (r.bAborted)
            return QString();
        if (!r.poChannel) {
            p = oReference.indexIn(sText, r.lNext);
            continue;
        }
        const int e = r.lJobEnd;
        QVX_JobCalcSingleValue* poJob = nullptr;
        QVX_CalcValueInfo* poInfo = nullptr;
        QString sValue;
        int lLength = r.lMatched + 1 + r.sJobToken.size();
        const CalcResultSet* poSet =
            bFindCalcJob(r.poChannel, r.sJobToken, &poJob, &poInfo) ? poInfo->poGetResults() : nullptr;
        if (poSet) {
            // Without a property the reference stands for the values text, the same as with "y".
            if (e < 0 || sText.at(e) != QLatin1Char('.')) {
                sValue = poSet->sGetValuesText();
            } else {
                const int e2 = lNextSeparator(oSeparator, sText, e + 1);
                const QString sProperty = sToken(sText, e + 1, e2);
                lLength += 1 + sProperty.size();
                // The fixed names are tried first and so come before child sets of the same name.
                sValue = sSetValue(poSet, poInfo, sProperty);
                const CalcResultSet* poChild = nullptr;
                // An empty property skips the search; otherwise the first child whose identifier
                // matches ends it, as does the end of the list.
                for (int i = 0; sValue.isNull() && !sProperty.isEmpty() && !poChild; ++i) {
                    const CalcResultSet* poAt = poSet->poGetChildAt(i);
                    if (!poAt)
                        break;
                    if (poAt->sGetIdentifier() == sProperty)
                        poChild = poAt;
                }
                if (poChild) {
                    // A child alone gives its values text; with another dot, the next token picks
                    // one property of it.
                    if (e2 < 0 || sText.at(e2) != QLatin1Char('.')) {
                        sValue = poChild->sGetValuesText();
                    } else {
                        const QString sSub = sToken(sText, e2 + 1, lNextSeparator(oSeparator, sText, e2 + 1));
                        lLength += 1 + sSub.size();
                        sValue = sSetValue(poChild, poInfo, sSub);
                    }
                }
            }
        }
        if (sValue.isNull()) {
            if (bShowErrors && bAskAbort(tr("Value not found"),
                                         tr("No value or calculation found for\n%1")
                                             .arg(sText.mid(p, r.lMatched + 1 + r.sJobToken.size()))))
                return QString();
            p = oReference.indexIn(sText, r.lNext);
            continue;
        }
        const QString sInsert = sInserted(sValue, bHtml);
        sText.replace(p, lLength, sInsert);
        p = oReference.indexIn(sText, p + sInsert.size());
    }
    return sText;
}

// Looks for the first reference whose job exists and returns that job; the text is not changed.
QVX_JobCalcSingleValue* poFindCalcJobForMacro(const QString& sText, bool bShowErrors)
{
    const QRegExp oSeparator(QString::fromLatin1(kszSeparator));
    QRegExp oReference(QString::fromLatin1(kszCalcReference));
    int p = oReference.indexIn(sText);
    while (p >= 0) {
        const CalcReference r = oCalcReference(oReference, oSeparator, sText, p, bShowErrors);
        // The job needs an explicit number here: "AnalogCh#0.Average" ends the search with null,
        // although sExpandCalcValueMacros reads it as "Average#0".
        if (r.bAborted || (r.poChannel && !r.sJobToken.contains(QLatin1Char('#'))))
            return nullptr;
        QVX_JobCalcSingleValue* poJob = nullptr;
        QVX_CalcValueInfo* poInfo = nullptr;
        // A job that is not found raises no question; the search goes on with the next reference.
        if (r.poChannel && bFindCalcJob(r.poChannel, r.sJobToken, &poJob, &poInfo))
            return poJob;
        p = oReference.indexIn(sText, r.lNext);
    }
    return nullptr;
}
