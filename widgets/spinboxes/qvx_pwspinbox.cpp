// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spinboxes/qvx_pwspinbox.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
// Holds a pulse width as a count of cycles and shows it either as that count or as a time. Typed
// text goes through vApplyText, which parses it, converts a time with dCyclePeriodUs, bounds the
// count and passes it to vSetPulsewidth to be stored, shown and signalled. Steps take the way
// through vStepTo and are signalled as up or down instead. m_bCountDisplay selects the display and
// also the step sizes.
const char *const apszTimeUnits[] = {" s", " ms", " us", " ns", " ps"};

// Truncates toward zero into the unsigned 64-bit range: negative numbers and
// NaN give 0, huge ones the largest count. A number within rounding noise of
// a whole one (149.99999999999997) counts as that one.
uint64_t qwTruncate(double dValue)
{
    if (std::isnan(dValue) || dValue <= 0.0)
        return 0;
    const double dNearest = std::round(dValue);
    // The tolerance grows with the number: 1e-9 up to 1, but 0.001 at a million.
    if (std::fabs(dValue - dNearest) <= 1e-9 * std::fmax(1.0, dValue))
        dValue = dNearest;
    // As a double this literal is 2^64, and converting a number that large to uint64_t would be
    // undefined.
    if (dValue >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(dValue);
}
}

QVX_PWSpinBox::QVX_PWSpinBox(QWidget *poParent) : ComboSpinBox(poParent, true)
{
    vSetLineEditMode();
    // A number must come first, then optional spaces and a unit: "100", "20n" and "1.5 us" pass,
    // "-5" does not.
    vSetValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("\\d+(\\.\\d+)?[ ]*[pnum]?s?"), Qt::CaseSensitive, QRegExp::RegExp),
        this));
}

// Stores the count as given; vApplyText bounds its count beforehand.
void QVX_PWSpinBox::vSetPulsewidth(uint64_t qwCount)
{
    const uint64_t qwPrevious = m_qwValue;
    m_qwValue = qwCount;
    QString sText;
    if (m_bCountDisplay) {
        if (!sMinText.isNull() && qwCount == dwMin)
            sText = sMinText;
        else
            sText = QString::number(qwCount);
    } else {
        QString sUnit;
        const double dTime = dCyclesToTime(qwCount, sUnit);
        sText = QString::number(dTime, 'g', 6) + sUnit;
    }
    vSetText(sText);
    // Showing the same count again, as after a display change, sends no signal.
    if (qwCount != qwPrevious)
        Q_EMIT sigSetPulsewidth(static_cast<int>(static_cast<uint32_t>(qwCount)));
}

double QVX_PWSpinBox::dCyclesToTime(uint64_t qwCount, QString &sUnit) const
{
    // From the time in us by exact powers of ten, so round times stay round.
    static const double adScale[] = {1e-6, 1e-3, 1.0, 1e3, 1e6};
    const double dTimeUs = static_cast<double>(qwCount) * dCyclePeriodUs;
    int lIndex = 0;
    double dTime = dTimeUs * adScale[0];
    // 1500 cycles of 0.001 us are 1.5 us: 0.0000015 s and 0.0015 ms are below 1, so the search
    // stops at 1.5 us. A count of 0 runs through to ps, where the index limit ends the loop.
    while (dTime < 1.0 && lIndex < 4) {
        ++lIndex;
        dTime = dTimeUs * adScale[lIndex];
    }
    // The index serves both tables, so units and scales must stay in the same order.
    sUnit = QLatin1String(apszTimeUnits[lIndex]);
    return dTime;
}

void QVX_PWSpinBox::slSetPulsewidth(int lPulsewidth)
{
    vSetPulsewidth(static_cast<uint64_t>(static_cast<int64_t>(lPulsewidth)));
}

void QVX_PWSpinBox::slModusChanged(int lModus)
{
    m_bCountDisplay = lModus == 0;
    vSetPulsewidth(m_qwValue);
}

// A prefix letter alone marks a time, so "20n" means 20 ns; a lone "s" gives factor 1, and text
// without a unit is a count.
double QVX_PWSpinBox::dParsePrefix(const QString &sText, bool &bTime)
{
    struct Prefix { char cLetter; double dFactor; };
    static const Prefix astPrefixes[] = {{'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6}, {'m', 1e-3}};
    for (const Prefix &st : astPrefixes) {
        if (sText.contains(QLatin1Char(st.cLetter))) {
            bTime = true;
            return st.dFactor;
        }
    }
    bTime = sText.contains(QLatin1Char('s'));
    return 1.0;
}

QString QVX_PWSpinBox::sStripUnit(const QString &sText)
{
    // The prefix and its "s" go together: "20ns" leaves "20".
    static const QRegularExpression oUnit(QStringLiteral("[pnum]s?|s"));
    QString sNumber = sText;
    sNumber.remove(oUnit);
    return sNumber;
}

void QVX_PWSpinBox::vApplyText(bool)
{
    const QString sShown = sCurrentText();
    // Our own text unchanged: a time rounded to 6 digits would not read back
    // to the same count.
    if (sShown == sShownText() || !bIsAcceptable(sShown)) {
        vSetPulsewidth(m_qwValue);
        return;
    }
    QString sText = sShown;
    sText.remove(QLatin1Char(' '));
    bool bTime = false;
    const double dFactor = dParsePrefix(sText, bTime);
    bool bOk = false;
    double dNumber = QLocale::c().toDouble(sStripUnit(sText), &bOk);
    if (!bOk)
        dNumber = 0.0;
    // At a cycle of 0.001 us, "150ns" is 150e-9 s / 1e-9 s = 150 cycles; qwTruncate absorbs a
    // quotient that lands just below.
    uint64_t qwCount;
    if (!bTime) {
        qwCount = qwTruncate(dNumber * dFactor);
        if (!m_bCountDisplay)
            Q_EMIT sigModusChanged(0);
    } else {
        // Without a cycle duration no time converts: take the minimum.
        qwCount = dCyclePeriodUs > 0.0
                      ? qwTruncate(dNumber * dFactor / (dCyclePeriodUs / 1000.0 / 1000.0))
                      : dwMin;
        if (m_bCountDisplay)
            Q_EMIT sigModusChanged(1);
    }
    // Set after the signal and before the value is shown, so the text appears in the typed kind
    // whether or not a slot has switched the display.
    m_bCountDisplay = !bTime;
    if (qwCount < dwMin)
        qwCount = dwMin;
    if (qwCount > qwMax)
        qwCount = qwMax;
    vSetPulsewidth(qwCount);
}

void QVX_PWSpinBox::vFocusLost()
{
    // A half-typed text the grammar does not take is not left standing.
    const QString sShown = sCurrentText();
    // Valid text that was not applied yet is left alone here.
    if (sShown != sShownText() && !bIsAcceptable(sShown))
        vSetPulsewidth(m_qwValue);
}

void QVX_PWSpinBox::vIncrease()
{
    uint64_t qwCount = m_qwValue;
    if (m_bCountDisplay) {
        if (qwCount < qwMax)
            qwCount = qwCount + dwStep < qwCount ? qwMax : qwCount + dwStep;
    } else {
        // In time display the step grows with the count: for a dwStep of 1, 250 goes to 260 and
        // 2500 to 2600.
        const uint64_t qwStep = qwCount <= 99     ? dwStep
                                : qwCount <= 999  ? 10ull * dwStep
                                : qwCount <= 9999 ? 100ull * dwStep
                                                  : 1000ull * dwStep;
        // An unsigned sum that overflows comes out smaller than the count, which is taken as
        // having passed the maximum.
        qwCount = qwCount + qwStep < qwCount ? qwMax : qwCount + qwStep;
        if (qwCount > qwMax)
            qwCount = qwMax;
    }
    vStepTo(qwCount, true);
}

void QVX_PWSpinBox::vDecrease()
{
    uint64_t qwCount = m_qwValue;
    if (m_bCountDisplay) {
        // A step that would go below the minimum is not taken: with minimum 4 and step 4, 8 goes
        // to 4 but 7 stays.
        if (qwCount >= static_cast<uint64_t>(dwMin) + dwStep)
            qwCount -= dwStep;
    } else {
        // The step follows the count before the move, so down and up are not inverse: 1000 goes
        // down to 900, and 900 up to 910.
        const uint64_t qwStep = qwCount <= 99     ? dwStep
                                : qwCount <= 999  ? 10ull * dwStep
                                : qwCount <= 9999 ? 100ull * dwStep
                                                  : 1000ull * dwStep;
        // The step is compared first because the unsigned subtraction would wrap around below 0.
        qwCount = (qwStep > qwCount || qwCount - qwStep < dwMin) ? dwMin : qwCount - qwStep;
    }
    vStepTo(qwCount, false);
}

void QVX_PWSpinBox::vStepTo(uint64_t qwCount, bool bUp)
{
    // Storing first makes vSetPulsewidth see no change, so a step sends only the signal below,
    // even when the count stayed at a bound.
    m_qwValue = qwCount;
    vSetPulsewidth(qwCount);
    const int lCount = static_cast<int>(static_cast<uint32_t>(qwCount));
    if (bUp)
        Q_EMIT sigPWIncreased(lCount);
    else
        Q_EMIT sigPWDecreased(lCount);
}
