// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_commoncalc.h"

#include <QString>
#include <cmath>

#include "automation/qvx_debuglog.h"
#include "settings/devices/qvx_filechannel.h"

double QVX_CommonCalc::dRoundDecimals(int32_t lDecimals, double dValue)
{
    const double dFactor = std::pow(10.0, lDecimals);
    const double dProduct = dValue * dFactor;
    const double dRounded = dProduct >= 0.0 ? std::floor(dProduct + 0.5)
                                            : std::ceil(dProduct - 0.5);
    // Adding 0.0 turns a negative zero into zero, so texts never read "-0".
    return dRounded / dFactor + 0.0;
}

bool QVX_CommonCalc::bScaleSI(const QString& sUnit, double& dScaled, QString& sScaledUnit,
                              double dValue)
{
    dScaled = dValue;
    sScaledUnit = sUnit;
    const double dMag = std::fabs(dValue);
    if (std::isnan(dValue) || dMag >= 1e21)
        return false;
    if (dValue == 0.0 || (dMag >= 1.0 && dMag < 1000.0) || bIsDecibelUnit(sUnit))
        return true;

    struct Step { double dLimit; double dFactor; char cPrefix; };
    if (dMag < 1.0) {
        static const Step aSmall[] = {
            {1e-3, 1e3, 'm'}, {1e-6, 1e6, 'u'}, {1e-9, 1e9, 'n'}, {1e-12, 1e12, 'p'}};
        for (const Step& st : aSmall) {
            if (dMag >= st.dLimit) {
                dScaled = dValue * st.dFactor;
                sScaledUnit = QChar(st.cPrefix) + sUnit;
                return true;
            }
        }
        dScaled = dValue * 1e15;
        sScaledUnit = QStringLiteral("f") + sUnit;
        return true;
    }
    static const Step aLarge[] = {{1e6, 1e3, 'k'},   {1e9, 1e6, 'M'},   {1e12, 1e9, 'G'},
                                  {1e15, 1e12, 'T'}, {1e18, 1e15, 'P'}, {1e21, 1e18, 'E'}};
    for (const Step& st : aLarge) {
        if (dMag < st.dLimit) {
            dScaled = dValue / st.dFactor;
            sScaledUnit = QChar(st.cPrefix) + sUnit;
            return true;
        }
    }
    return false;
}

bool QVX_CommonCalc::bIsDecibelUnit(const QString& sUnit)
{
    return sUnit.startsWith(QLatin1String("dB"));
}

uint32_t QVX_CommonCalc::dwScaleBinary(int64_t llCount, const QString& sUnit, int64_t& llScaled,
                                       QString& sScaledUnit, uint32_t dwBase,
                                       uint64_t* pqwRemainder)
{
    static const char* const apszBinary[] = {"Ki", "Mi", "Gi", "Ti", "Pi", "Ei"};
    static const char* const apszDecimal[] = {"k", "M", "G", "T", "P", "E"};
    llScaled = llCount;
    sScaledUnit = sUnit;
    if (pqwRemainder)
        *pqwRemainder = 0;

    const double dMag = std::fabs(static_cast<double>(llCount));
    const double dBase = dwBase;
    if (dwBase < 2 || dMag < dBase)
        return 1;
    if (dMag >= std::pow(dBase, 7))
        return 0;

    int k = 1;
    while (k < 6 && dMag >= std::pow(dBase, k + 1))
        ++k;
    // b^k is at most the magnitude, so it fits an int64 unless the count is
    // the most negative one and the base an exact root of 2^63.
    if (std::pow(dBase, k) >= 9.2e18)
        return 0;
    int64_t llPower = 1;
    for (int i = 0; i < k; ++i)
        llPower *= dwBase;
    llScaled = llCount / llPower;
    if (pqwRemainder) {
        // The remainder keeps the sign of the count; an unsigned field can
        // only carry its magnitude.
        const int64_t llRest = llCount - llScaled * llPower;
        *pqwRemainder = static_cast<uint64_t>(llRest < 0 ? -llRest : llRest);
    }
    sScaledUnit = QLatin1String(dwBase == 1024 ? apszBinary[k - 1] : apszDecimal[k - 1]) + sUnit;
    return 1;
}

namespace {

// Up to three decimals, trailing zeros dropped.
QString sShortNumber(double dValue)
{
    QString s = QString::number(dValue, 'f', 3);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

}  // namespace

QString sFormatDuration(double dSeconds)
{
    if (!std::isfinite(dSeconds) || dSeconds <= 0.0)
        return QStringLiteral("0 sec");
    if (dSeconds < 1.0) {
        static const char* const apszUnits[] = {" ms", " us", " ns", " ps"};
        double dValue = dSeconds;
        int lStep = 0;
        do {
            dValue *= 1000.0;
            ++lStep;
        } while (dValue < 1.0 && lStep < 4);
        return sShortNumber(dValue) + QLatin1String(apszUnits[lStep - 1]);
    }
    if (dSeconds < 60.0)
        return sShortNumber(dSeconds) + QStringLiteral(" sec");
    const int64_t llTotal = static_cast<int64_t>(dSeconds);
    return QStringLiteral("%1 h %2 min %3 sec").arg(llTotal / 3600).arg((llTotal % 3600) / 60).arg(llTotal % 60);
}

double QVX_CommonCalc::dSamplesToUs(int64_t llSample, int64_t llTrigger, int64_t llStartOffset, int64_t llExtra,
                                    double dSampleRate)
{
    return static_cast<double>(llSample - llTrigger + llStartOffset + llExtra) * (1.0 / dSampleRate * 1000000.0);
}

bool QVX_CommonCalc::bGetSampleRange(const QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                     double dStartUs, double dEndUs)
{
    if (!poChannel)
        return false;
    const int64_t llLength = poChannel->qwGetLen(true);
    rllFirst = poChannel->qwGetSampleIndex(false, dStartUs);
    rllLast = poChannel->qwGetSampleIndex(true, dEndUs);
    if (rllLast < rllFirst || rllFirst >= llLength || rllLast < 0)
        return false;
    if (rllFirst < 0)
        rllFirst = 0;
    if (rllLast >= llLength)
        rllLast = llLength - 1;
    return true;
}

QString QVX_CommonCalc::sTimeText(double dSeconds)
{
    if (dSeconds < 1.0)
    {
        static const char* const apszUnits[] = {" ms", " us", " ns", " ps"};
        double dValue = dSeconds;
        int iSteps = 0;
        while (iSteps < 5 && dValue < 1.0)
        {
            dValue *= 1000.0;
            ++iSteps;
        }
        // Only finite values reach the integer conversion.
        const QString sNumber = std::isfinite(dValue) && std::fabs(dValue) < 9.2e18
                                    ? QString::number(static_cast<long long>(dValue))
                                    : QString::number(dValue);
        return iSteps >= 1 && iSteps <= 4 ? sNumber + QLatin1String(apszUnits[iSteps - 1]) : sNumber;
    }
    if (dSeconds < 60.0)
        return QString::asprintf("%g", dRoundDecimals(1, dSeconds)) + QStringLiteral(" sec");
    if (!std::isfinite(dSeconds) || dSeconds >= 9.2e18)
        return QString::asprintf("%g", dSeconds) + QStringLiteral(" sec");
    const long long llWhole = static_cast<long long>(dSeconds);
    QString sText;
    if (llWhole >= 3600)
        sText += QString::number(llWhole / 3600) + QStringLiteral(" h ");
    const long long llRest = llWhole % 3600;
    if (llRest >= 60 || llWhole >= 3600)
        sText += QString::number(llRest / 60) + QStringLiteral(" min ");
    return sText + QString::number(llRest % 60) + QStringLiteral(" sec");
}

QString QVX_CommonCalc::sByteSizeText(int64_t llKiB)
{
    constexpr int64_t kMi = 1024;
    constexpr int64_t kGi = 1024 * 1024;
    constexpr int64_t kTi = 1024LL * 1024 * 1024;
    constexpr int64_t kPi = 1024LL * 1024 * 1024 * 1024;
    if (llKiB < kMi)
        return QString::number(llKiB) + QStringLiteral(" KiByte");
    if (llKiB < kGi)
        return QString::number(llKiB / kMi) + QStringLiteral(" MiByte");
    if (llKiB < kTi)
        return QString::asprintf("%g", dRoundDecimals(2, double(llKiB) / double(kGi))) + QStringLiteral(" GiByte");
    if (llKiB < kPi)
        return QString::asprintf("%g", dRoundDecimals(2, double(llKiB) / double(kTi))) + QStringLiteral(" TiByte");
    return QString();
}

void QVX_CommonCalc::vWindow(double* pdFirst, double* pdEnd, int32_t lWindowId)
{
    if (lWindowId < 0 || lWindowId > 7)
    {
        QVX_DebugLog::poGetInstance()->vWriteMessage(
            QStringLiteral("QVX_CommonCalc::vWindow: unknown window %1, range left as it is").arg(lWindowId));
        return;
    }
    if (!pdFirst || pdEnd <= pdFirst + 1)
        return;  // empty, or one value: every window is 1 there
    const int64_t llCount = pdEnd - pdFirst;
    const double dN = static_cast<double>(llCount);
    const double dTwoPi = 2.0 * M_PI;
    for (int64_t i = 0; i < llCount; ++i)
    {
        const double dI = static_cast<double>(i);
        double dW = 1.0;
        switch (lWindowId)
        {
        case 0: break;
        case 1:
            // Rising to 1 at N/2 and falling again: symmetric for odd N too.
            dW = 2.0 * dI <= dN ? 2.0 * dI / dN : 2.0 - 2.0 * dI / dN;
            break;
        case 2: dW = std::pow(0.5 * (1.0 - std::cos(dTwoPi * dI / dN)), 2); break;
        case 3: dW = std::pow(std::sin(M_PI * dI / dN), 3); break;
        case 4: dW = 0.5 * (1.0 - std::cos(dTwoPi * dI / dN)); break;
        case 5: dW = 0.54 - 0.46 * std::cos(dTwoPi * dI / (dN - 1.0)); break;
        case 6: dW = 0.42 - 0.5 * std::cos(dTwoPi * dI / dN) + 0.08 * std::cos(2.0 * dTwoPi * dI / dN); break;
        case 7:
            dW = 0.42323 - 0.49755 * std::cos(dTwoPi * dI / dN) + 0.07922 * std::cos(2.0 * dTwoPi * dI / dN);
            break;
        }
        pdFirst[i] *= dW;
    }
}
