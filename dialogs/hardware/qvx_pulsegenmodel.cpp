// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_pulsegenmodel.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_unitvalue.h"

namespace {

constexpr int kRows = static_cast<int>(QVX_SettingPulseGenerator::GENERATORS);
constexpr uint32_t kUnitSeconds = 2;

// Configuration word bit of each check-box column other than Enable.
uint32_t dwFlagOf(int lColumn)
{
    switch (lColumn) {
    case QVX_PulseGenModel::ColInvertMux1: return 0x1;
    case QVX_PulseGenModel::ColInvertMux2: return 0x2;
    case QVX_PulseGenModel::ColInvertOutput: return 0x4;
    case QVX_PulseGenModel::ColStartHigh: return 0x8;
    default: return 0;
    }
}

bool bIsCheckColumn(int lColumn)
{
    return lColumn == QVX_PulseGenModel::ColEnable || dwFlagOf(lColumn) != 0;
}

QString sUnitText(uint32_t dwUnit, double dValue)
{
    return QVX_UnitValue(dwUnit, 3, dValue).sGetDisplayText();
}

// The nearest count to a non-negative quotient, kept within qwMin and qwMax
// (a maximum of 0: the card told none). Never overflows: a quotient beyond
// 64 bits becomes the maximum.
uint64_t qwCount(double dValue, uint64_t qwMin, uint64_t qwMax)
{
    const uint64_t qwTop = qwMax != 0 ? qwMax : std::numeric_limits<uint64_t>::max();
    uint64_t qw = 0;
    if (!(dValue > 0.0))  // also NaN
        qw = 0;
    else if (dValue >= 18446744073709549568.0)  // the largest double below 2^64
        qw = qwTop;
    else
        qw = static_cast<uint64_t>(std::floor(dValue + 0.5));
    if (qw < qwMin)
        qw = qwMin;
    if (qw > qwTop)
        qw = qwTop;
    return qw;
}

// A count from an editor's value: negative or non-numeric values give 0.
uint64_t qwFromVariant(const QVariant &oValue)
{
    switch (static_cast<QMetaType::Type>(oValue.type())) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qwCount(oValue.toDouble(), 0, 0);
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return oValue.toULongLong();
    default: {
        bool bOk = false;
        const qlonglong ll = oValue.toLongLong(&bOk);
        if (bOk)
            return ll < 0 ? 0 : static_cast<uint64_t>(ll);
        const qulonglong qw = oValue.toULongLong(&bOk);
        return bOk ? qw : 0;
    }
    }
}

// Position of dwValue in loValues, -1 when absent.
int lPosition(const QList<uint32_t> &loValues, uint32_t dwValue)
{
    return loValues.indexOf(dwValue);
}

}  // namespace

QVX_PulseGenModel::QVX_PulseGenModel(int32_t lDevIdx, QVX_SettingPulseGenerator *poSetting, QObject *poParent)
    : QAbstractTableModel(poParent), m_lDevIdx(lDevIdx), m_poSetting(poSetting)
{
    vUpdateHeaderTexts();
}

int QVX_PulseGenModel::rowCount(const QModelIndex &oParent) const
{
    return oParent.isValid() ? 0 : kRows;
}

int QVX_PulseGenModel::columnCount(const QModelIndex &oParent) const
{
    return oParent.isValid() ? 0 : m_lsHeaders.size();
}

Qt::ItemFlags QVX_PulseGenModel::flags(const QModelIndex &oIndex) const
{
    if (!oIndex.isValid())
        return Qt::NoItemFlags;
    if (bIsCheckColumn(oIndex.column()))
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void QVX_PulseGenModel::vUpdateHeaderTexts()
{
    auto tr = [](const char *psz) { return QCoreApplication::translate("QObject", psz); };
    m_lsHeaders = QStringList{tr("Enable"),
                              tr("Mode"),
                              m_bTimeMode ? tr("Frequency") : tr("Length"),
                              m_bTimeMode ? tr("Duty cycle") : tr("High"),
                              tr("Delay"),
                              tr("Loops"),
                              tr("Mux1"),
                              tr("Invert\nMux1"),
                              tr("Mux2"),
                              tr("Invert\nMux2"),
                              tr("Start on\nhigh level"),
                              tr("Invert\nOutput")};
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_lsHeaders.size() - 1);
}

QVariant QVX_PulseGenModel::headerData(int lSection, Qt::Orientation eOrientation, int lRole) const
{
    if (lRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(lSection, eOrientation, lRole);
    if (eOrientation == Qt::Horizontal)
        return m_lsHeaders.value(lSection);
    if (eOrientation == Qt::Vertical)
        return QStringLiteral("PG%1").arg(lSection);
    return QVariant();
}

QVariant QVX_PulseGenModel::data(const QModelIndex &oIndex, int lRole) const
{
    if (!oIndex.isValid() || !m_poSetting)
        return QVariant();
    const int lRow = oIndex.row() % kRows;
    const int lColumn = oIndex.column();
    const QVX_SettingPulseGenerator::Generator &oGen = m_poSetting->aoGenerator.at(lRow);
    switch (lRole) {
    case Qt::DisplayRole:
        return oDisplay(lRow, lColumn);
    case Qt::EditRole:
        return oEdit(lRow, lColumn);
    case Qt::CheckStateRole:
        if (lColumn == ColEnable)
            return oGen.bEnabled ? Qt::Checked : Qt::Unchecked;
        if (dwFlagOf(lColumn) != 0)
            return (oGen.dwConfig & dwFlagOf(lColumn)) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case MinimumRole:
    case MaximumRole:
    case StepRole:
        return oLimit(lRow, lColumn, lRole);
    case TimeModeRole:
        return m_bTimeMode;
    case ClockRole:
        return QVariant::fromValue<qulonglong>(m_poSetting->qwClock);
    case AllowedSourcesRole:
        if (lColumn == ColMux2)
            return QVX_SettingPulseGenerator::oGetTrigSourceTexts(static_cast<uint32_t>(lRow));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant QVX_PulseGenModel::oDisplay(int lRow, int lColumn) const
{
    const QVX_SettingPulseGenerator &o = *m_poSetting;
    const QVX_SettingPulseGenerator::Generator &oGen = o.aoGenerator.at(lRow);
    const double dClock = static_cast<double>(o.qwClock);
    const double dLen = static_cast<double>(oGen.qwLen);
    switch (lColumn) {
    case ColMode: {
        // Values the card has not filled have no name: the cell stays empty.
        const int lPos = lPosition(QVX_SettingPulseGenerator::oGetModeValues(), oGen.dwMode);
        return lPos < 0 ? QString() : QVX_SettingPulseGenerator::oGetModeTexts().value(lPos);
    }
    case ColLength:
        if (!m_bTimeMode)
            return sUnitText(QVX_UnitValue::UNIT_SAMPLES, static_cast<double>(oGen.qwLen));
        return oGen.qwLen == 0 || o.qwClock == 0 ? QString() : sUnitText(QVX_UnitValue::UNIT_HZ, dClock / dLen);
    case ColHigh:
        if (!m_bTimeMode)
            return sUnitText(QVX_UnitValue::UNIT_SAMPLES, static_cast<double>(oGen.qwHigh));
        return oGen.qwLen == 0 ? QString()
                               : QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QStringLiteral("%"), 3,
                                               static_cast<double>(oGen.qwHigh) * 100.0 / dLen)
                                     .sGetDisplayText();
    case ColDelay:
        if (!m_bTimeMode)
            return sUnitText(QVX_UnitValue::UNIT_SAMPLES, static_cast<double>(oGen.qwDelay));
        return o.qwClock == 0 ? QString() : sUnitText(kUnitSeconds, static_cast<double>(oGen.qwDelay) / dClock);
    case ColLoops:
        return oGen.qwLoops == 0 ? QCoreApplication::translate("QVX_PulseGenModel", "Infinite")
                                 : QString::number(oGen.qwLoops);
    case ColMux1:
        return QVX_SettingPulseGenerator::oGetMuxTexts().value(
            lPosition(QVX_SettingPulseGenerator::oGetMuxValues(), oGen.dwMux1));
    case ColMux2:
        return QVX_SettingPulseGenerator::oGetTrigSourceTexts().value(
            lPosition(QVX_SettingPulseGenerator::oGetTrigSourceValues(), oGen.dwMux2));
    default:
        return QVariant();
    }
}

QVariant QVX_PulseGenModel::oEdit(int lRow, int lColumn) const
{
    const QVX_SettingPulseGenerator &o = *m_poSetting;
    const QVX_SettingPulseGenerator::Generator &oGen = o.aoGenerator.at(lRow);
    switch (lColumn) {
    case ColLength:
        if (!m_bTimeMode)
            return QVariant::fromValue<qulonglong>(oGen.qwLen);
        if (oGen.qwLen == 0 || o.qwClock == 0)
            return QVariant();
        return static_cast<double>(o.qwClock) / static_cast<double>(oGen.qwLen);
    case ColHigh:
        if (!m_bTimeMode)
            return QVariant::fromValue<qulonglong>(oGen.qwHigh);
        if (oGen.qwLen == 0)
            return QVariant();
        return static_cast<double>(oGen.qwHigh) * 100.0 / static_cast<double>(oGen.qwLen);
    case ColDelay:
        return QVariant::fromValue<qulonglong>(oGen.qwDelay);
    case ColLoops:
        return QVariant::fromValue<qulonglong>(oGen.qwLoops);
    default:
        return QVariant();
    }
}

QVariant QVX_PulseGenModel::oLimit(int lRow, int lColumn, int lRole) const
{
    const QVX_SettingPulseGenerator &o = *m_poSetting;
    const QVX_SettingPulseGenerator::Generator &oGen = o.aoGenerator.at(lRow);
    auto fnCounts = [lRole](uint64_t qwMin, uint64_t qwMax, uint32_t dwStep) -> QVariant {
        if (lRole == MinimumRole)
            return QVariant::fromValue<qulonglong>(qwMin);
        if (lRole == MaximumRole)
            return QVariant::fromValue<qulonglong>(qwMax);
        return QVariant::fromValue<uint>(dwStep);
    };
    switch (lColumn) {
    case ColMode:
        return lRole == MinimumRole ? QVariant(QVX_SettingPulseGenerator::oGetModeTexts()) : QVariant();
    case ColMux1:
        return lRole == MinimumRole ? QVariant(QVX_SettingPulseGenerator::oGetMuxTexts()) : QVariant();
    case ColMux2:
        return lRole == MinimumRole ? QVariant(QVX_SettingPulseGenerator::oGetTrigSourceTexts()) : QVariant();
    case ColLength:
        if (!m_bTimeMode)
            return fnCounts(o.qwLenMin, o.qwLenMax, o.dwLenStep);
        // The shortest period gives the highest frequency; a missing limit
        // is taken as one clock so that no quotient is infinite.
        if (lRole == MinimumRole)
            return static_cast<double>(o.qwClock) / static_cast<double>(o.qwLenMax != 0 ? o.qwLenMax : 1);
        if (lRole == MaximumRole)
            return static_cast<double>(o.qwClock) / static_cast<double>(o.qwLenMin != 0 ? o.qwLenMin : 1);
        return QVariant();
    case ColHigh: {
        if (!m_bTimeMode)
            return fnCounts(o.qwHighMin, o.qwHighMax, o.dwHighStep);
        if (oGen.qwLen == 0)
            return QVariant();
        const double dLen = static_cast<double>(oGen.qwLen);
        if (lRole == MinimumRole)
            return static_cast<double>(o.qwHighMin) * 100.0 / dLen;
        if (lRole == MaximumRole)
            return static_cast<double>(oGen.qwLen - 1) * 100.0 / dLen;
        return static_cast<double>(o.dwHighStep) * 100.0 / dLen;
    }
    case ColDelay:
        return fnCounts(o.qwDelayMin, o.qwDelayMax, o.dwDelayStep);
    case ColLoops:
        return fnCounts(o.qwLoopsMin, o.qwLoopsMax, o.dwLoopsStep);
    default:
        return QVariant();
    }
}

bool QVX_PulseGenModel::setData(const QModelIndex &oIndex, const QVariant &oValue, int lRole)
{
    if (!oIndex.isValid() || !m_poSetting)
        return false;
    const int lRow = oIndex.row() % kRows;
    const int lColumn = oIndex.column();
    QVX_SettingPulseGenerator &o = *m_poSetting;
    QVX_SettingPulseGenerator::Generator &oGen = o.aoGenerator[lRow];

    if (lRole == Qt::CheckStateRole) {
        const bool bChecked = oValue.toInt() == Qt::Checked;
        if (lColumn == ColEnable) {
            oGen.bEnabled = bChecked;
            Q_EMIT sigMultiPurposeChanged(static_cast<uint32_t>(m_lDevIdx), m_poSetting);
        } else if (const uint32_t dwFlag = dwFlagOf(lColumn)) {
            oGen.dwConfig = bChecked ? (oGen.dwConfig | dwFlag) : (oGen.dwConfig & ~dwFlag);
        } else {
            return false;
        }
        Q_EMIT dataChanged(oIndex, oIndex, {});
        return true;
    }
    if (lRole != Qt::EditRole)
        return false;

    switch (lColumn) {
    case ColMode: {
        const int lPos = QVX_SettingPulseGenerator::oGetModeTexts().indexOf(oValue.toString());
        if (lPos < 0)
            return false;
        oGen.dwMode = QVX_SettingPulseGenerator::oGetModeValues().at(lPos);
        break;
    }
    case ColLength:
        if (m_bTimeMode) {
            const double dFrequency = oValue.toDouble();
            // No period belongs to a frequency of 0 or to a card without a
            // generator clock: the stored length stays.
            if (!(dFrequency > 0.0) || !std::isfinite(dFrequency) || o.qwClock == 0)
                return false;
            const double dOldLen = static_cast<double>(oGen.qwLen);
            const double dDuty = oGen.qwLen != 0 ? static_cast<double>(oGen.qwHigh) * 100.0 / dOldLen : 0.0;
            oGen.qwLen = qwCount(static_cast<double>(o.qwClock) / dFrequency, o.qwLenMin != 0 ? o.qwLenMin : 1,
                                 o.qwLenMax);
            oGen.qwHigh = qwCount(static_cast<double>(oGen.qwLen) * dDuty / 100.0, o.qwHighMin, o.qwHighMax);
        } else {
            oGen.qwLen = qwFromVariant(oValue);
            if (oGen.qwHigh >= oGen.qwLen)
                oGen.qwHigh = oGen.qwLen == 0 ? 0 : oGen.qwLen - 1;
        }
        break;
    case ColHigh:
        if (m_bTimeMode) {
            const double dDuty = oValue.toDouble();
            if (!std::isfinite(dDuty))
                return false;
            oGen.qwHigh = qwCount(static_cast<double>(oGen.qwLen) * (dDuty / 100.0), o.qwHighMin, o.qwHighMax);
        } else {
            oGen.qwHigh = qwFromVariant(oValue);
            if (oGen.qwHigh >= oGen.qwLen && oGen.qwHigh != std::numeric_limits<uint64_t>::max())
                oGen.qwLen = oGen.qwHigh + 1;
        }
        break;
    case ColDelay:
        oGen.qwDelay = qwFromVariant(oValue);
        break;
    case ColLoops:
        oGen.qwLoops = qwFromVariant(oValue);
        break;
    case ColMux1: {
        const int lPos = QVX_SettingPulseGenerator::oGetMuxTexts().indexOf(oValue.toString());
        if (lPos < 0)
            return false;
        oGen.dwMux1 = QVX_SettingPulseGenerator::oGetMuxValues().at(lPos);
        if (oGen.dwMux1 == 0)
            oGen.dwConfig &= ~dwFlagOf(ColInvertMux1);
        break;
    }
    case ColMux2: {
        const int lPos = QVX_SettingPulseGenerator::oGetTrigSourceTexts().indexOf(oValue.toString());
        if (lPos < 0)
            return false;
        oGen.dwMux2 = QVX_SettingPulseGenerator::oGetTrigSourceValues().at(lPos);
        if (oGen.dwMux2 == 0)
            oGen.dwConfig &= ~dwFlagOf(ColInvertMux2);
        break;
    }
    default:
        return false;
    }
    vRowChanged(lRow);
    return true;
}

void QVX_PulseGenModel::vRowChanged(int lRow)
{
    Q_EMIT dataChanged(index(lRow, 0), index(lRow, columnCount() - 1), {});
}

void QVX_PulseGenModel::slSetTimeMode(bool bTimeMode)
{
    m_bTimeMode = bTimeMode;
    vUpdateHeaderTexts();
    beginResetModel();
    endResetModel();
}

void QVX_PulseGenModel::vApplyColumnToAll(int lColumn)
{
    if (!m_poSetting || lColumn < 0 || lColumn >= columnCount())
        return;
    QVector<QVX_SettingPulseGenerator::Generator> &aoGen = m_poSetting->aoGenerator;
    // The field of a column as one 64-bit value, read and written alike.
    auto fnGet = [lColumn](const QVX_SettingPulseGenerator::Generator &o) -> uint64_t {
        switch (lColumn) {
        case ColEnable: return o.bEnabled ? 1 : 0;
        case ColMode: return o.dwMode;
        case ColLength: return o.qwLen;
        case ColHigh: return o.qwHigh;
        case ColDelay: return o.qwDelay;
        case ColLoops: return o.qwLoops;
        case ColMux1: return o.dwMux1;
        case ColMux2: return o.dwMux2;
        default: return o.dwConfig & dwFlagOf(lColumn);
        }
    };
    auto fnSet = [lColumn](QVX_SettingPulseGenerator::Generator &o, uint64_t qw) {
        switch (lColumn) {
        case ColEnable: o.bEnabled = qw != 0; break;
        case ColMode: o.dwMode = static_cast<uint32_t>(qw); break;
        case ColLength: o.qwLen = qw; break;
        case ColHigh: o.qwHigh = qw; break;
        case ColDelay: o.qwDelay = qw; break;
        case ColLoops: o.qwLoops = qw; break;
        case ColMux1: o.dwMux1 = static_cast<uint32_t>(qw); break;
        case ColMux2: o.dwMux2 = static_cast<uint32_t>(qw); break;
        default: o.dwConfig = (o.dwConfig & ~dwFlagOf(lColumn)) | static_cast<uint32_t>(qw); break;
        }
    };
    const uint64_t qwFirst = fnGet(aoGen.at(0));
    bool bAllAgree = true;
    for (int g = 1; g < kRows; ++g)
        bAllAgree = bAllAgree && fnGet(aoGen.at(g)) == qwFirst;

    uint64_t qwNew = qwFirst;
    if (bAllAgree) {
        QList<uint32_t> loValues;
        if (lColumn == ColMode)
            loValues = QVX_SettingPulseGenerator::oGetModeValues();
        else if (lColumn == ColMux1)
            loValues = QVX_SettingPulseGenerator::oGetMuxValues();
        else if (lColumn == ColMux2)
            loValues = QVX_SettingPulseGenerator::oGetTrigSourceValues();
        if (!loValues.isEmpty()) {
            const int lPos = lPosition(loValues, static_cast<uint32_t>(qwFirst));
            qwNew = loValues.at(lPos < 0 ? 0 : (lPos + 1) % loValues.size());
        } else if (lColumn == ColEnable) {
            qwNew = qwFirst ? 0 : 1;
        } else if (const uint32_t dwFlag = dwFlagOf(lColumn)) {
            qwNew = qwFirst ? 0 : dwFlag;
        }
    }
    for (int g = 0; g < kRows; ++g)
        fnSet(aoGen[g], qwNew);
    if (lColumn == ColEnable)
        Q_EMIT sigMultiPurposeChanged(static_cast<uint32_t>(m_lDevIdx), m_poSetting);
    Q_EMIT dataChanged(index(0, lColumn), index(rowCount() - 1, lColumn), {});
}

void QVX_PulseGenModel::vIncrementValue(const QModelIndex &oIndex)
{
    vStep(oIndex, true);
}

void QVX_PulseGenModel::vDecrementValue(const QModelIndex &oIndex)
{
    vStep(oIndex, false);
}

void QVX_PulseGenModel::vStep(const QModelIndex &oIndex, bool bUp)
{
    if (!oIndex.isValid() || !m_poSetting)
        return;
    QVX_SettingPulseGenerator &o = *m_poSetting;
    QVX_SettingPulseGenerator::Generator &oGen = o.aoGenerator[oIndex.row() % kRows];
    auto fnList = [bUp](uint32_t &rdwValue, const QList<uint32_t> &loValues) {
        const int lPos = lPosition(loValues, rdwValue);
        if (bUp) {
            if (lPos < 0)
                rdwValue = loValues.first();
            else if (lPos < loValues.size() - 1)
                rdwValue = loValues.at(lPos + 1);
        } else if (lPos >= 1) {
            rdwValue = loValues.at(lPos - 1);
        }
    };
    // A step off the step grid may end one step beyond a limit, but never
    // wraps around the 64-bit range.
    auto fnCount = [bUp](uint64_t &rqwValue, uint64_t qwMin, uint64_t qwMax, uint32_t dwStep) {
        if (bUp && rqwValue < qwMax)
            rqwValue = rqwValue > std::numeric_limits<uint64_t>::max() - dwStep ? qwMax : rqwValue + dwStep;
        else if (!bUp && rqwValue > qwMin)
            rqwValue = rqwValue < dwStep ? qwMin : rqwValue - dwStep;
    };
    switch (oIndex.column()) {
    case ColMode: fnList(oGen.dwMode, QVX_SettingPulseGenerator::oGetModeValues()); break;
    case ColMux1: fnList(oGen.dwMux1, QVX_SettingPulseGenerator::oGetMuxValues()); break;
    case ColMux2: fnList(oGen.dwMux2, QVX_SettingPulseGenerator::oGetTrigSourceValues()); break;
    case ColLength: fnCount(oGen.qwLen, o.qwLenMin, o.qwLenMax, o.dwLenStep); break;
    case ColHigh:
        if (bUp) {
            if (oGen.qwHigh < o.qwHighMax && oGen.qwHigh + o.dwHighStep < oGen.qwLen)
                oGen.qwHigh += o.dwHighStep;
        } else {
            fnCount(oGen.qwHigh, o.qwHighMin, o.qwHighMax, o.dwHighStep);
        }
        break;
    case ColDelay: fnCount(oGen.qwDelay, o.qwDelayMin, o.qwDelayMax, o.dwDelayStep); break;
    case ColLoops: fnCount(oGen.qwLoops, o.qwLoopsMin, o.qwLoopsMax, o.dwLoopsStep); break;
    default: break;
    }
    Q_EMIT dataChanged(oIndex, oIndex, {});
}
