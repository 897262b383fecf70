// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_memcombospinbox.h"

#include "settings/qvx_commoncalc.h"
#include "widgets/qvx_unitvalidator.h"
#include "settings/qvx_unitvalue.h"

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {
// Holds one sample count and shows it either as a sample text with a preset list or as a time
// worked out from the clock. The count m_llValue is the reference and the text is derived from it.
// Typed text goes through vApplyText, which parses it, rounds it to the step and calls
// slSetSampleValue; that stores, clamps, redraws and signals. m_bSampleDisplay decides how a count
// is drawn and how a number without a unit is read. Count arithmetic goes through helpers that
// stop at the 64-bit limits instead of wrapping.
const char *const apszTimeUnits[] = {" s", " ms", " us", " ns", " ps"};
constexpr int64_t llInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t llInt64Min = std::numeric_limits<int64_t>::min();

// Truncates toward zero inside the 64-bit range; NaN and huge numbers would
// make the plain conversion undefined. A number within rounding noise of a
// whole one (999.9999999999999) counts as that one.
int64_t llTruncate(double dValue)
{
    // Tested first because every ordered comparison with NaN is false, so it would pass the limit
    // checks and reach the cast.
    if (std::isnan(dValue))
        return llInt64Min;
    const double dNearest = std::round(dValue);
    // The tolerance grows with the number: from 5e8 upward it covers any fraction, so such values
    // are rounded to the nearest whole.
    if (std::fabs(dValue - dNearest) <= 1e-9 * std::fmax(1.0, std::fabs(dValue)))
        dValue = dNearest;
    // As a double this literal is 2^63, the first value that no longer fits, hence >= and not >.
    if (dValue >= 9223372036854775807.0)
        return llInt64Max;
    if (dValue <= -9223372036854775808.0)
        return llInt64Min;
    return static_cast<int64_t>(dValue);
}

// An overflowing sum needs two operands of the same sign, so the sign of llB alone tells which
// limit was passed.
int64_t llAdd(int64_t llA, int64_t llB)
{
    int64_t llSum;
    if (__builtin_add_overflow(llA, llB, &llSum))
        return llB > 0 ? llInt64Max : llInt64Min;
    return llSum;
}

// Taking away a negative number can only overflow upward, a positive one only downward.
int64_t llSub(int64_t llA, int64_t llB)
{
    int64_t llDiff;
    if (__builtin_sub_overflow(llA, llB, &llDiff))
        return llB < 0 ? llInt64Max : llInt64Min;
    return llDiff;
}

// An overflowing product has no zero operand, so differing signs mean the lower limit and equal
// signs the upper one.
int64_t llMul(int64_t llA, int64_t llB)
{
    int64_t llProduct;
    if (__builtin_mul_overflow(llA, llB, &llProduct))
        return (llA < 0) != (llB < 0) ? llInt64Min : llInt64Max;
    return llProduct;
}

// The text of a count depends on the count alone, and the memory pages
// build some forty lists of mostly the same powers of two at every start:
// each text is made once (on the GUI thread, where the lists live).
QString sSampleText(int64_t llCount)
{
    static QHash<int64_t, QString> s_oTexts;
    auto it = s_oTexts.constFind(llCount);
    if (it != s_oTexts.constEnd())
        return it.value();
    const QString sText =
        QVX_UnitValue(QVX_UnitValue::UNIT_SAMPLES, 0, static_cast<double>(llCount)).sGetDisplayText();
    // Typed counts land here too; the store stays small.
    if (s_oTexts.size() >= 4096)
        s_oTexts.clear();
    s_oTexts.insert(llCount, sText);
    return sText;
}

bool bIsPowerOfTwo(int64_t llValue)
{
    // A power of two has a single bit set: 4096 & 4095 is 0, while 4097 & 4096 is not. Zero would
    // pass the bit test and is excluded first.
    return llValue > 0 && (llValue & (llValue - 1)) == 0;
}
}

QVX_MemComboSpinBox::QVX_MemComboSpinBox(QWidget *poParent, int32_t lKind)
    : ComboSpinBox(poParent, true), lType(lKind)
{
    // Sample and time units are both accepted in either display, because vApplyText switches the
    // display to the kind of unit typed.
    vSetValidator(new QVX_UnitValidator(
        QStringLiteral("[-]?\\d+([\\.,]\\d*)?[ ]*([kKMGTPE]?[i]?S?|[pnum]?s?)?"), this));
}

// An unchanged range returns early and spares the list rebuild. The value is clamped directly,
// without slSetSampleValue and its signal.
void QVX_MemComboSpinBox::setMemRange(int64_t llMinimum, int64_t llMaximum, uint32_t dwStepSize)
{
    if (llMinimum == m_llMin && llMaximum == m_llMax && dwStepSize == m_dwStep)
        return;
    m_llMin = llMinimum;
    m_llMax = llMaximum;
    m_dwStep = dwStepSize;
    if (m_llValue > m_llMax)
        m_llValue = m_llMax;
    else if (m_llValue < m_llMin)
        m_llValue = m_llMin;
    rebuildPresetList();
}

// Mode 0 shows samples with the list, any other mode shows times in a plain line edit. The count
// itself stays; the last call redraws it in the new form and signals it.
void QVX_MemComboSpinBox::slModusChanged(int lModus)
{
    if (lModus != 0) {
        m_bSampleDisplay = false;
        vSetLineEditMode();
    } else {
        // Set before the rebuild, which leaves the list empty while the flag is false.
        m_bSampleDisplay = true;
        vSetComboMode();
        rebuildPresetList();
    }
    slSetSampleValue(m_llValue);
}

// A new clock changes the time shown, not the count: 1000 samples go from 1 ms at 1 MHz to 500 us
// at 2 MHz. In sample display it is only stored.
void QVX_MemComboSpinBox::slSetClockValue(double dClockValue)
{
    m_dClock = dClockValue;
    if (!m_bSampleDisplay)
        slSetSampleValue(m_llValue);
}

void QVX_MemComboSpinBox::slSetSampleValue(int64_t llSamples)
{
    m_llValue = llSamples;
    // Comes before the signal because vShowValue also clamps m_llValue; listeners then get the
    // clamped count.
    vShowValue();
    Q_EMIT sigMemsizeChanged(m_llValue, lType);
}

void QVX_MemComboSpinBox::vShowValue()
{
    if (m_llValue < m_llMin)
        m_llValue = m_llMin;
    if (m_llValue > m_llMax)
        m_llValue = m_llMax;
    QString sText;
    if (m_bSampleDisplay) {
        sText = sListText(m_llValue);
    } else {
        // The count behind the time: offsets first, then the factor. vApplyText undoes this in
        // reverse order, so both must change together. With no offsets, a factor of 2 and 1 MHz,
        // 500 samples give 1000 and show as 1 ms.
        const int64_t llScaled =
            llMul(llAdd(llSub(m_llValue, llTimeOffsetSub), llTimeOffsetAdd), llFactor());
        // Looked up by the scaled count and before the zero case, so a fixed text for 0 wins over
        // "0 s".
        auto it = oTimeTexts.constFind(llScaled);
        if (it != oTimeTexts.constEnd()) {
            sText = it.value();
        } else if (llScaled == 0) {
            // dSamplesToTime would scale a zero down to the last unit and give "0 ps".
            sText = QStringLiteral("0 s");
        } else {
            QString sUnit;
            const double dTime = dSamplesToTime(llScaled, sUnit);
            sText = QString::number(dTime, 'g', 6) + sUnit;
        }
    }
    vSetText(sText);
    if (bIsComboMode())
        poComboBox()->setToolTip(sText + QStringLiteral(" = ") + QString::number(m_llValue) +
                                 QStringLiteral(" S"));
}

QString QVX_MemComboSpinBox::sListText(int64_t llCount) const
{
    auto it = oSampleTexts.constFind(llCount);
    return it != oSampleTexts.constEnd() ? it.value() : sSampleText(llCount);
}

// Moves to the next smaller unit until the number reaches 1: 1500 samples at 1 GHz pass s and ms
// and end as 1.5 us. It stops at ps, so shorter times stay fractions of a ps.
double QVX_MemComboSpinBox::dSamplesToTime(int64_t llCount, QString &sUnit) const
{
    // count x 1000^i / clock in one division keeps round times exact
    // (1000 samples at 1 MHz are 1 ms, not 999.999... us).
    const double dCount = static_cast<double>(llCount);
    int lIndex = 0;
    double dScale = 1.0;
    double dTime = dCount / m_dClock;
    while (std::fabs(dTime) < 1.0 && lIndex < 4) {
        ++lIndex;
        dScale *= 1000.0;
        dTime = dCount * dScale / m_dClock;
    }
    sUnit = QLatin1String(apszTimeUnits[lIndex]);
    return dTime;
}

// Lists the doublings inside the range, plus an item of its own for a limit that is not one of
// them.
void QVX_MemComboSpinBox::rebuildPresetList()
{
    // Emptying and refilling a combo box changes its current text, so the text is kept and put
    // back at the end.
    const QString sKeep = sCurrentText();
    QComboBox *poCombo = poComboBox();
    poCombo->clear();
    if (!m_bSampleDisplay)
        return;
    if (m_llMin == 0 && m_llMax == 0) {
        vSetText(sKeep);
        return;
    }
    // Gathered first and handed over at once: item by item, each insertion
    // went through the list's model signals on its own, and the panels
    // rebuild dozens of these lists at every start.
    QStringList lsItems;
    const QString sS = QStringLiteral("S");
    int64_t llG;
    if (m_llMin == 0) {
        llG = 0;
    } else if (bIsPowerOfTwo(m_llMin)) {
        llG = m_llMin;
    } else {
        int64_t llP = 1;
        // Finds the largest power of two not above the minimum: 64 for 100. Comparing with half
        // the minimum keeps the doubling from overflowing.
        while (m_llMin > 0 && llP <= m_llMin / 2)
            llP *= 2;
        // The minimum's own item: its power of two plus the rest, in the
        // power's unit when the rest scales to the same unit.
        int64_t llX = 0, llY = 0;
        QString sUx, sUy;
        uint64_t qwRest = 0;
        QVX_CommonCalc::dwScaleBinary(llP, sS, llX, sUx, 1024);
        const int64_t llR = m_llMin - llP;
        QVX_CommonCalc::dwScaleBinary(llR, sS, llY, sUy, 1024, &qwRest);
        if (sUy == sUx)
            lsItems.append(QStringLiteral("%1 %2 + %3").arg(llX + llY).arg(sUx).arg(qwRest));
        else
            lsItems.append(QStringLiteral("%1 %2 + %3").arg(llX).arg(sUx).arg(llR));
        // The lower power lies below the minimum, so the regular items go on with the next one:
        // 128 for a minimum of 100.
        llG = 2 * llP;
    }
    bool bOutOfRange = false;
    while (llG <= m_llMax) {
        lsItems.append(sListText(llG));
        if (llG == 0) {
            // Zero cannot be doubled, so the list goes on from the step: with a step of 16 it runs
            // 0, 16, 32, 64.
            llG = dwStep();
        } else if (llG > llInt64Max / 2) {
            // One more doubling would overflow. The flag also drops the maximum's own item, as llG
            // is then not a count above the maximum.
            bOutOfRange = true;
            break;
        } else {
            llG *= 2;
        }
    }
    // The maximum itself, as the next list count minus the difference.
    if (!bOutOfRange && llG / 2 < m_llMax) {
        int64_t llN = 0;
        QString sU;
        QVX_CommonCalc::dwScaleBinary(llG, sS, llN, sU, 1024);
        lsItems.append(QStringLiteral("%1 %2 - %3").arg(llN).arg(sU).arg(llG - m_llMax));
    }
    poCombo->addItems(lsItems);
    vSetText(sKeep);
}

// Rounds to the nearest multiple of the step, a tie going down: with a step of 16, 104 becomes 96
// and 105 becomes 112. The result can leave the range again (a minimum of 20 gives 16), so the
// caller passes it on to slSetSampleValue, which clamps. dwStep() must not be 0.
void QVX_MemComboSpinBox::vRoundToStep(int64_t &llValue) const
{
    if (llValue < m_llMin)
        llValue = m_llMin;
    if (llValue > m_llMax)
        llValue = m_llMax;
    const int64_t llStep = dwStep();
    const int64_t llRest = llValue % llStep;
    if (llRest <= llStep / 2)
        llValue -= llRest;
    else
        llValue = llAdd(llValue, llStep - llRest);
}

// Recognises the list's item for the maximum, such as "128S-28"; the caller must have removed the
// spaces. Digits are optional on both sides, and a missing number is later read as 0.
bool QVX_MemComboSpinBox::bIsDifferenceForm(const QString &sText) const
{
    static const QRegularExpression oDifference(
        QStringLiteral("\\A\\d*[kKMGTPE]?[i]?S-\\d*\\z"));
    return oDifference.match(sText).hasMatch();
}

// oSampleTexts leads from count to text, so finding a text takes a scan.
bool QVX_MemComboSpinBox::bIsSpecialText(const QString &sText) const
{
    for (auto it = oSampleTexts.constBegin(); it != oSampleTexts.constEnd(); ++it) {
        if (it.value() == sText)
            return true;
    }
    return false;
}

// Compares the text as shown, with its spaces and case. Without a combo box in use the answer is
// false.
bool QVX_MemComboSpinBox::bIsListText(const QString &sText) const
{
    return bIsComboMode() &&
           poComboBox()->findText(sText, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

double QVX_MemComboSpinBox::dParsePrefix(const QString &sText, bool &bTime) const
{
    struct Prefix { const char *pszText; double dFactor; bool bTime; };
    // The order matters, since the first entry contained in the text wins: "4MiS" also contains
    // "M", and "5ms" also contains "s". Two-letter prefixes therefore come first and "s" last.
    static const Prefix astPrefixes[] = {
        {"Ei", 1152921504606846976.0, false}, {"Pi", 1125899906842624.0, false},
        {"Ti", 1099511627776.0, false},       {"Gi", 1073741824.0, false},
        {"Mi", 1048576.0, false},             {"Ki", 1024.0, false},
        {"ki", 1024.0, false},                {"E", 1e18, false},
        {"P", 1e15, false},                   {"T", 1e12, false},
        {"G", 1e9, false},                    {"M", 1e6, false},
        {"k", 1e3, false},                    {"p", 1e-12, true},
        {"n", 1e-9, true},                    {"u", 1e-6, true},
        {"m", 1e-3, true},                    {"s", 1.0, true}};
    for (const Prefix &st : astPrefixes) {
        if (sText.contains(QLatin1String(st.pszText))) {
            bTime = st.bTime;
            return st.dFactor;
        }
    }
    // Without a match the display decides: a bare 5 is five seconds in time display and five
    // samples otherwise.
    bTime = !m_bSampleDisplay;
    return 1.0;
}

QString QVX_MemComboSpinBox::sStripUnit(const QString &sText)
{
    // Every non-empty prefix-and-unit part of the grammar.
    static const QRegularExpression oUnit(
        QStringLiteral("[kKMGTPE]?i?S|[kKMGTPE]i?|i|[pnum]s?|s"));
    QString sNumber = sText;
    sNumber.remove(oUnit);
    return sNumber;
}

// Text is tried as a difference, then as a special text, then as a number with a unit. Refused
// text is replaced by the stored value without a signal.
void QVX_MemComboSpinBox::vApplyText(bool)
{
    const QString sShown = sCurrentText();
    // Our own text unchanged: reading back a rounded time ("1.23457 s")
    // would move the count, so the value is taken as it is.
    if (sShown == sShownText()) {
        slSetSampleValue(m_llValue);
        return;
    }
    QString sText = sShown;
    sText.remove(QLatin1Char(' '));
    if (!bIsAcceptable(sShown) && !bIsListText(sShown) && !bIsDifferenceForm(sText) &&
        !bIsSpecialText(sText)) {
        vShowValue();
        return;
    }

    int64_t llCount = 0;
    bool bTime = false;
    if (bIsDifferenceForm(sText)) {
        const int lDash = sText.indexOf(QLatin1Char('-'));
        const QString sLeft = sText.left(lDash);
        const QString sRight = sText.mid(lDash + 1);
        // The left part always ends with the unit "S", so the form is a
        // count whatever the display shows.
        bool bLeftTime = false;
        const double dFactor = dParsePrefix(sLeft, bLeftTime);
        const QString sNumber = sStripUnit(sLeft);
        // "4KiS-96" gives 4 * 1024 - 96 = 4000. Without a prefix the digits are read as an
        // integer, which stays exact above 2^53 where a double does not.
        if (dFactor > 1.0)
            llCount = llTruncate(QLocale::c().toDouble(sNumber) * dFactor);
        else
            llCount = sNumber.toLongLong();
        llCount = llSub(llCount, sRight.toLongLong());
        if (!m_bSampleDisplay)
            Q_EMIT sigModusChanged(0);
    } else if (bIsSpecialText(sText)) {
        for (auto it = oSampleTexts.constBegin(); it != oSampleTexts.constEnd(); ++it) {
            if (it.value() == sText) {
                llCount = it.key();
                break;
            }
        }
    } else {
        const double dFactor = dParsePrefix(sText, bTime);
        const QString sNumber = sStripUnit(sText);
        if (!bTime) {
            if (dFactor > 1.0)
                llCount = llTruncate(dFactor * dReadNumber(sNumber));
            else
                llCount = sNumber.toLongLong();
            if (!m_bSampleDisplay)
                Q_EMIT sigModusChanged(0);
        } else {
            // Reverses the calculation in vShowValue: 1 ms at 1 MHz with a factor of 2 is 500
            // samples, then the offsets are taken back.
            const double dSamples = dReadNumber(sNumber) * dFactor * m_dClock /
                                    static_cast<double>(llFactor());
            llCount = llSub(llAdd(llTruncate(dSamples), llTimeOffsetSub), llTimeOffsetAdd);
            if (m_bSampleDisplay)
                Q_EMIT sigModusChanged(1);
        }
    }
    // Must be set before slSetSampleValue, which draws by this flag, and does not depend on a slot
    // answering sigModusChanged.
    m_bSampleDisplay = !bTime;
    vRoundToStep(llCount);
    slSetSampleValue(llCount);
}

// Steps from the current count without aligning it: 100 with a step of 16 becomes 116. Both
// signals are sent even when the limit holds the value.
void QVX_MemComboSpinBox::vIncrease()
{
    const int64_t llUp = llAdd(m_llValue, dwStep());
    slSetSampleValue(llUp < m_llMax ? llUp : m_llMax);
    Q_EMIT sigMemsizeIncreased(m_llValue, lType);
}

void QVX_MemComboSpinBox::vDecrease()
{
    const int64_t llDown = llSub(m_llValue, dwStep());
    slSetSampleValue(llDown > m_llMin ? llDown : m_llMin);
    Q_EMIT sigMemsizeDecreased(m_llValue, lType);
}

// Restores the value for empty or refused text. Text that could be parsed is left as typed and is
// not applied here.
void QVX_MemComboSpinBox::vFocusLost()
{
    const QString sShown = sCurrentText();
    if (sShown.isEmpty()) {
        slSetSampleValue(m_llValue);
        return;
    }
    // A half-typed text the grammar does not take is not left standing.
    QString sText = sShown;
    sText.remove(QLatin1Char(' '));
    if (sShown != sShownText() && !bIsAcceptable(sShown) && !bIsListText(sShown) &&
        !bIsDifferenceForm(sText) && !bIsSpecialText(sText))
        vShowValue();
}

bool QVX_MemComboSpinBox::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    // The lambdas read m_llValue when they are called, not when the filter is entered.
    if (bFilterComboEvent(
            poWatched, poEvent, m_bSampleDisplay, [this] { return sListText(m_llValue); }, false,
            [this] { slSetSampleValue(m_llValue); }))
        return true;
    return ComboSpinBox::eventFilter(poWatched, poEvent);
}
