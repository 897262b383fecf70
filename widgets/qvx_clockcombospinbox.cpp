// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_clockcombospinbox.h"

#include "widgets/qvx_unitvalidator.h"
#include "settings/qvx_unitvalue.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace {
// Keeps one clock value in hertz, m_dValue, and shows it as a frequency with a drop-down list or
// as a period in a plain line edit. Typed text, list choices and steps end in slSetClockValue(),
// which writes the text and announces a changed value. Text passes through vApplyText(), which
// parses number and unit, switches the display to the kind of unit typed and clamps to m_dMin and
// m_dMax. The list holds either generated 1-2-5 presets or the caller's values, and
// m_bValueListInUse decides whether a step moves through that list or by a computed amount.
const char *const apszPeriodUnits[] = {"s", "ms", "us", "ns", "ps"};

// A tenth of the decade the value lies in: 25 MHz moves by 1 MHz, 2.5 kHz by 100 Hz. Between 1 Hz
// and 1 kHz the step is 1 Hz throughout.
double dDecadeStep(double dHz)
{
    if (dHz >= 1e9)
        return 1e8;
    if (dHz >= 1e8)
        return 1e7;
    if (dHz >= 1e7)
        return 1e6;
    if (dHz >= 1e6)
        return 1e5;
    if (dHz >= 1e5)
        return 1e4;
    if (dHz >= 1e4)
        return 1e3;
    if (dHz >= 1e3)
        return 100.0;
    // Strict comparison: 1 Hz itself already moves by 0.1 Hz, like the values below it.
    if (dHz > 1.0)
        return 1.0;
    return 0.1;
}
}

QVX_ClockComboSpinBox::QVX_ClockComboSpinBox(QWidget *poParent) : ComboSpinBox(poParent, true)
{
    vSetInputKind(0);
}

// Kind 0 takes frequencies and periods, kind 1 frequencies alone, so dParsePrefix() then reads a
// bare "m" as millihertz. Another kind is recorded but leaves the current validator in place.
void QVX_ClockComboSpinBox::vSetInputKind(int32_t lKind)
{
    m_lInputKind = lKind;
    QString sPattern;
    if (lKind == 0)
        sPattern = QStringLiteral("\\d+([\\.,]\\d*)?[ ]*([kKMG]?[i]?(H|Hz)?|m(H|Hz){1,1}|[pnum]?s?)?");
    else if (lKind == 1)
        sPattern = QStringLiteral("\\d+([\\.,]\\d*)?[ ]*([mkKMG]?[i]?(H|Hz)?)?");
    else
        return;
    QValidator *poOld = m_poValidator;
    m_poValidator = new QVX_UnitValidator(sPattern, this);
    vSetValidator(m_poValidator);
    delete poOld;  // a plain QObject child, no longer installed anywhere
}

void QVX_ClockComboSpinBox::setClockRange(double dMinimum, double dMaximum)
{
    // An unchanged range keeps the list as it is. After setClockValues() even the same range must
    // rebuild, because the box then holds the caller's values.
    if (dMinimum == m_dMin && dMaximum == m_dMax && !m_bValueListInUse)
        return;
    m_dMin = dMinimum;
    m_dMax = dMaximum;
    vBuildPresetList();
    m_bValueListInUse = false;
}

void QVX_ClockComboSpinBox::setClockValues(const QList<uint64_t> &loValues)
{
    // The limits come from the first and last entry, so the values are expected in ascending
    // order. An empty list clears the box but keeps the old limits.
    if (!loValues.isEmpty()) {
        m_dMin = static_cast<double>(loValues.first());
        m_dMax = static_cast<double>(loValues.last());
    }
    poComboBox()->clear();
    for (uint64_t qwValue : loValues)
        poComboBox()->addItem(sFrequencyText(static_cast<double>(qwValue)),
                              QVariant::fromValue<qulonglong>(qwValue));
    m_bValueListInUse = true;
}

void QVX_ClockComboSpinBox::setClockValues(const QList<double> &loValues)
{
    if (!loValues.isEmpty()) {
        m_dMin = loValues.first();
        m_dMax = loValues.last();
    }
    poComboBox()->clear();
    for (double dValue : loValues)
        vAddItem(dValue);
    m_bValueListInUse = true;
}

QString QVX_ClockComboSpinBox::sFrequencyText(double dHz)
{
    return QVX_UnitValue(QVX_UnitValue::UNIT_HZ, -1, dHz).sGetDisplayText();
}

double QVX_ClockComboSpinBox::dPeriodWithUnit(double dHz, QString &sUnit)
{
    // 1000^i / f rather than repeated multiplication by 1000, so that round
    // periods (1 MHz -> 1 us) stay exact.
    int lIndex = 0;
    double dScale = 1.0;
    double dPeriod = 1.0 / dHz;
    // Index 4 is the last unit of the table, so a period below 1 ps stays a fraction. For 3 MHz
    // three rounds bring the scale to 1e9, and 1e9 / 3e6 gives 333.33 with the unit ns.
    while (dPeriod < 1.0 && lIndex < 4) {
        ++lIndex;
        dScale *= 1000.0;
        dPeriod = dScale / dHz;
    }
    sUnit = QLatin1String(apszPeriodUnits[lIndex]);
    return dPeriod;
}

void QVX_ClockComboSpinBox::slModusChanged(int lModus)
{
    m_bFrequencyDisplay = lModus == 0;
    if (m_bFrequencyDisplay)
        vSetComboMode();
    else
        vSetLineEditMode();
    // Same value, new notation: the text is rewritten and no change is signalled.
    slSetClockValue(m_dValue);
}

// Does not clamp; callers outside vApplyText() and vStep() must pass a value within the range. The
// text is rewritten even when the value is unchanged, which is how rejected input gets replaced.
void QVX_ClockComboSpinBox::slSetClockValue(double dClockValue)
{
    const double dPrevious = m_dValue;
    m_dValue = dClockValue;
    QString sText;
    if (bIsComboMode()) {
        const int lIndex = lFindValue(dClockValue);
        if (lIndex >= 0)
            sText = poComboBox()->itemText(lIndex);
    }
    // A null text means that no list entry carries exactly this value.
    if (sText.isNull()) {
        if (m_bFrequencyDisplay) {
            sText = sFrequencyText(dClockValue);
        } else {
            QString sUnit;
            const double dPeriod = dPeriodWithUnit(dClockValue, sUnit);
            // Keeps about four significant digits: 2.500, 40.00, 333.3.
            const int lDecimals = dPeriod < 10.0 ? 3 : (dPeriod < 100.0 ? 2 : 1);
            sText = QString::number(dPeriod, 'f', lDecimals) + QLatin1Char(' ') + sUnit;
        }
    }
    vSetText(sText);
    if (dClockValue != dPrevious)
        Q_EMIT sigClockValueChanged(dClockValue);
}

// Fills the list with 1-2-5 steps and puts the exact limits at both ends: a range of 3 to 70 gives
// 3, 5, 10, 20, 50, 70.
void QVX_ClockComboSpinBox::vBuildPresetList()
{
    poComboBox()->clear();
    if (!m_bFrequencyDisplay)
        return;
    // The 1-2-5 walk starts at a decade at or below the minimum; a negative
    // minimum has none, so the list then starts at 0.
    const double dMin = m_dMin > 0.0 ? m_dMin : 0.0;
    double dDecade = 1.0;
    if (dMin > 0.0) {
        // For a minimum of 0.03 the decade drops to 0.1 and then 0.01, so the walk skips 0.01 and
        // 0.02 and adds 0.03 before 0.05.
        for (double dM = dMin; dM < 1.0 && dDecade > 0.0; dM *= 10.0)
            dDecade /= 10.0;
        while (dDecade > 0.0 && dMin / dDecade >= 10.0)
            dDecade *= 10.0;
        // Dividing down for an extremely small minimum can underflow to 0. A decade of 0 never
        // grows, and the walk below would not end.
        if (!(dDecade > 0.0))
            dDecade = dMin;
    }
    const double adMultiples[] = {1.0, 2.0, 5.0};
    for (;;) {
        for (double dMultiple : adMultiples) {
            const double dCandidate = dMultiple * dDecade;
            if (dCandidate < dMin)
                continue;
            if (poComboBox()->count() == 0 && dCandidate > dMin)
                vAddItem(dMin);
            // An endless maximum would never be passed: stop at the top of
            // the finite numbers.
            if (dCandidate > m_dMax || !std::isfinite(dCandidate)) {
                // A maximum that is itself a 1-2-5 value is already the last entry and must not
                // appear twice.
                const int lCount = poComboBox()->count();
                if (lCount == 0 || dItemValue(lCount - 1) != m_dMax)
                    vAddItem(m_dMax);
                return;
            }
            vAddItem(dCandidate);
        }
        dDecade *= 10.0;
    }
}

void QVX_ClockComboSpinBox::vAddItem(double dHz)
{
    poComboBox()->addItem(sFrequencyText(dHz), QVariant(dHz));
}

double QVX_ClockComboSpinBox::dItemValue(int lIndex) const
{
    return poComboBox()->itemData(lIndex, Qt::UserRole).toDouble();
}

int QVX_ClockComboSpinBox::lFindValue(double dHz) const
{
    const int lCount = poComboBox()->count();
    for (int i = 0; i < lCount; ++i) {
        if (dItemValue(i) == dHz)
            return i;
    }
    return -1;
}

void QVX_ClockComboSpinBox::vIncrease()
{
    vStep(true);
}

void QVX_ClockComboSpinBox::vDecrease()
{
    vStep(false);
}

void QVX_ClockComboSpinBox::vStep(bool bUp)
{
    // In period display "up" means a longer period, i.e. a lower frequency.
    const bool bHigherFrequency = bUp == m_bFrequencyDisplay;
    const double dOld = m_dValue;
    double dNew = dOld;
    if (m_bValueListInUse) {
        // A value missing from the list gives -1: a step to a higher frequency then lands on entry
        // 0, a step to a lower one changes nothing.
        int lIndex = lFindValue(dOld);
        if (bHigherFrequency && lIndex + 1 < poComboBox()->count())
            ++lIndex;
        else if (!bHigherFrequency && lIndex > 0)
            --lIndex;
        else
            lIndex = -1;
        if (lIndex >= 0) {
            poComboBox()->setCurrentIndex(lIndex);
            dNew = dItemValue(lIndex);
        }
    } else {
        // The step size comes from the old value, so 10 MHz goes down to 9 MHz and from there to
        // 8.9 MHz. A step that would pass a limit lands exactly on it.
        const double dStep = dDecadeStep(dOld);
        if (bHigherFrequency)
            dNew = (m_dMax - dStep < dOld) ? m_dMax : dOld + dStep;
        else
            dNew = (dOld <= m_dMin + dStep) ? m_dMin : dOld - dStep;
    }
    // Stored before the call, so slSetClockValue() sees no difference and sends no
    // sigClockValueChanged; a step is reported by the two signals below instead.
    m_dValue = dNew;
    slSetClockValue(dNew);
    // The signal follows the direction of the displayed number. In period display
    // sigClockValueIncreased therefore carries a lower frequency.
    if (dNew != dOld) {
        if (bUp)
            Q_EMIT sigClockValueIncreased(dNew);
        else
            Q_EMIT sigClockValueDecreased(dNew);
    }
}

double QVX_ClockComboSpinBox::dParsePrefix(const QString &sText, bool &bPeriod) const
{
    struct Prefix { const char *pszText; double dFactor; bool bPeriod; };
    static const Prefix astPrefixes[] = {
        {"Gi", 1073741824.0, false}, {"Mi", 1048576.0, false}, {"Ki", 1024.0, false},
        {"ki", 1024.0, false},       {"G", 1e9, false},        {"M", 1e6, false},
        {"k", 1e3, false},           {"p", 1e-12, true},       {"n", 1e-9, true},
        {"u", 1e-6, true}};
    // The first match wins, so "Gi", "Mi" and "Ki" must stand before "G", "M" and "k"; otherwise
    // "Mi" would be read as 1e6.
    for (const Prefix &st : astPrefixes) {
        if (sText.contains(QLatin1String(st.pszText))) {
            bPeriod = st.bPeriod;
            return st.dFactor;
        }
    }
    // "m" is ambiguous: followed by "H", or in input kind 1, it means millihertz, otherwise
    // milliseconds.
    const int lMilli = sText.indexOf(QLatin1Char('m'));
    if (lMilli >= 0) {
        const bool bHertz = lMilli + 1 < sText.size() && sText.at(lMilli + 1) == QLatin1Char('H');
        bPeriod = !(bHertz || m_lInputKind == 1);
        return 1e-3;
    }
    // A bare number counts as hertz, even while a period is displayed.
    bPeriod = sText.contains(QLatin1Char('s'));
    return 1.0;
}

QString QVX_ClockComboSpinBox::sStripUnit(const QString &sText)
{
    // Every non-empty unit part the grammars allow.
    static const QRegularExpression oUnit(
        QStringLiteral("m(?:Hz|H)|[kKMG]?i?(?:Hz|H)|[kKMG]i?|i|[pnum]s?|s"));
    QString sNumber = sText;
    sNumber.remove(oUnit);
    return sNumber;
}

void QVX_ClockComboSpinBox::vApplyText(bool bFromList)
{
    const QString sShown = sCurrentText();
    // Our own text unchanged: reading it back could only lose digits (a
    // period of "333.3 ns" is not exactly 3 MHz), so the value stays.
    if (sShown == sShownText()) {
        slSetClockValue(m_dValue);
        return;
    }
    const bool bListText =
        bIsComboMode() &&
        poComboBox()->findText(sShown, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    // A text from the list is taken even if the grammar would refuse it; any other refused text is
    // replaced by that of the current value.
    if (!bListText && !bIsAcceptable(sShown)) {
        slSetClockValue(m_dValue);
        return;
    }
    QString sText = sShown;
    sText.remove(QLatin1Char(' '));
    bool bPeriod = false;
    // "20 ns" becomes "20ns" with factor 1e-9 and number 20, and 1 / 2e-8 gives 50 MHz.
    const double dFactor = dParsePrefix(sText, bPeriod);
    const double dNumber = dReadNumber(sStripUnit(sText));
    double dHz;
    if (!bPeriod) {
        // The item data holds the exact value, while the entry's text may be rounded.
        if (bFromList && bIsComboMode() && poComboBox()->currentIndex() >= 0)
            dHz = dItemValue(poComboBox()->currentIndex());
        else
            dHz = dFactor * dNumber;
        if (!m_bFrequencyDisplay)
            Q_EMIT sigModusChanged(0);
    } else {
        // A period of 0 yields infinity, which the clamp below brings down to m_dMax.
        dHz = 1.0 / (dFactor * dNumber);
        if (m_bFrequencyDisplay)
            Q_EMIT sigModusChanged(1);
    }
    // Set only after the mode signal, so a listener that calls slModusChanged() re-shows the old
    // value first; the new one is written at the end.
    m_bFrequencyDisplay = !bPeriod;
    if (dHz < m_dMin)
        dHz = m_dMin;
    if (dHz > m_dMax)
        dHz = m_dMax;
    slSetClockValue(dHz);
}

void QVX_ClockComboSpinBox::vFocusLost()
{
    // A half-typed text the grammar does not take is not left standing.
    const QString sShown = sCurrentText();
    if (sShown != sShownText() && !bIsAcceptable(sShown) &&
        !(bIsComboMode() &&
          poComboBox()->findText(sShown, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0))
        slSetClockValue(m_dValue);
}

bool QVX_ClockComboSpinBox::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    // The lambdas read m_dValue when they are called, so they use the value current at that
    // moment.
    if (bFilterComboEvent(
            poWatched, poEvent, m_bFrequencyDisplay, [this] { return sFrequencyText(m_dValue); }, true,
            [this] { slSetClockValue(m_dValue); }))
        return true;
    return ComboSpinBox::eventFilter(poWatched, poEvent);
}
