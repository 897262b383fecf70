// SPDX-License-Identifier: GPL-3.0-or-later
// The cards a project was made with: comparing a recorded card with an
// installed one (and saying why it does not fit), reading and matching the
// recorded list, and the temporary demo cards in the driver setup file
// through which a project opens on demo cards after a restart.
#include "project/qvx_project.h"

#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "project/qvx_projectlimits.h"
#include "settings/qvx_settings.h"

#include <QDebug>
#include <QSettings>
#include <QVector>

namespace {

constexpr uint32_t kSeriesMask = 0xFF0000;
constexpr uint32_t kFirstModernSeries = 3;
// The option bit of the card synchronisation module: a project of a single
// card recorded it, but one card needs no module to run alone.
constexpr uint32_t kSyncModuleFeature = 0x20;
constexpr int kMaxDemoSections = 99;
constexpr uint32_t kNoSyncGroup = 0xFFFFFFFF;

uint32_t dwSeriesOf(uint32_t dwTypeCode) { return (dwTypeCode & kSeriesMask) >> 16; }
bool bIsLegacySeries(uint32_t dwTypeCode) { return dwSeriesOf(dwTypeCode) < kFirstModernSeries; }
uint32_t dwAsModernSeries(uint32_t dwTypeCode) { return (dwTypeCode & ~kSeriesMask) | (kFirstModernSeries << 16); }

QString sDemoSection(int lNumber) { return QStringLiteral("Demo Card # %1").arg(lNumber, 2, 10, QLatin1Char('0')); }

QString sUnknownFeature(uint32_t dwBit)
{
    return QVX_Project::tr("unknown feature (0x") + QString::number(1u << dwBit, 16) + QLatin1String(")");
}

// The number of cards the two synchronisation-module options serve, by the
// series of the installed card.
int lSyncCards(uint32_t dwSeries, bool bSecondOption)
{
    switch (dwSeries) {
    case 5:
    case 6: return bSecondOption ? 8 : 4;
    case 7: return 8;
    case 8: return 0;
    case 9: return bSecondOption ? 16 : 6;
    default: return bSecondOption ? 16 : 5;
    }
}

QString sFeatureItem(uint32_t dwBit, const QVX_Device& oInstalled)
{
    switch (dwBit) {
    case 0: return QStringLiteral("Multiple Recording/Replay");
    case 1: return QStringLiteral("Gated Sampling/Replay");
    case 2: return QStringLiteral("Digital Inputs/Outputs");
    case 3: return QStringLiteral("Timestamp");
    case 5:
    case 6:
        return QStringLiteral("Kel-Sync for %1 Cards [Option]")
            .arg(lSyncCards(dwSeriesOf(oInstalled.m_dwTypeCode), dwBit == 6));
    case 7: return QStringLiteral("ABA Mode");
    case 8: return QStringLiteral("Dioplex [Option]");
    case 9: return QStringLiteral("10V Amplifier Card [Option]");
    case 10: return QStringLiteral("System Kel-Sync Master [Option]");
    case 11: return QStringLiteral("Diff Mode");
    case 12: return QStringLiteral("Sequence Mode");
    case 13: return QStringLiteral("10V Amplifier Module [Option]");
    case 14: return QStringLiteral("System Kel-Sync Slave [Option]");
    case 15: return QStringLiteral("Part of LINKAR");
    case 16: return QStringLiteral("Remote Server [Option]");
    case 17: return QStringLiteral("Tavox [Option]");
    case 18:
        // The option's connectors differ by series; another series has no
        // such option, and its line stays bare.
        if (oInstalled.bIsQuopSeries())
            return QStringLiteral("Digital I/O option with 16 SMB connectors [Option]");
        if (oInstalled.bIsQuazQuixSeries())
            return QStringLiteral("Digital I/O option with 8 SMA connectors [Option]");
        return QString();
    case 19: return QStringLiteral("Digital I/O option with FX2 connector [Option]");
    case 20: return QStringLiteral("Digital oversampling Filter");
    default: return sUnknownFeature(dwBit);
    }
}

QString sExtFeatureItem(uint32_t dwBit)
{
    switch (dwBit) {
    case 0: return QStringLiteral("Segment Statistics [Option]");
    case 1: return QStringLiteral("Segment Averaging [Option]");
    case 2: return QStringLiteral("Boxcar Averaging");
    case 3: return QStringLiteral("Pulse generator [Option]");
    case 4: return QStringLiteral("DDS [Option]");
    default: return sUnknownFeature(dwBit);
    }
}

// The heading and one "\n\t- " line per missing bit; bits 28 to 31 of the
// feature bits are the card's own and get no line.
QString sMissingText(const QString& sHeading, uint32_t dwMissing, bool bExtended, const QVX_Device& oInstalled)
{
    QString sText = sHeading;
    for (uint32_t dwBit = 0; dwBit < 32 && dwMissing != 0; ++dwBit) {
        const uint32_t dwMask = 1u << dwBit;
        if (!(dwMissing & dwMask))
            continue;
        dwMissing &= ~dwMask;
        if (!bExtended && dwBit >= 28)
            continue;
        sText += QLatin1String("\n\t- ") + (bExtended ? sExtFeatureItem(dwBit) : sFeatureItem(dwBit, oInstalled));
    }
    return sText;
}

bool bFail(QString* psText, const QString& sText)
{
    if (psText)
        *psText = sText;
    return false;
}

// A number of the project file as its 32-bit pattern: the file holds some
// values signed and others unsigned; text that is no number reads 0.
uint32_t dwReadNumber(const QSettings& oFile, const QString& sKey, uint32_t dwDefault)
{
    if (!oFile.contains(sKey))
        return dwDefault;
    bool bOk = false;
    const qlonglong llValue = oFile.value(sKey).toLongLong(&bOk);
    return bOk ? static_cast<uint32_t>(llValue) : 0;
}

// Writes one recorded card into the free section sSection. A card whose
// keys could not all be written would stay in the driver's file without the
// mark that lets it be removed, so it is taken out again.
bool bWriteDemoCard(const QString& sSection, const ProjectCard& oCard, uint32_t dwGroup)
{
    if (!QVX_Interface::bDriverSetupHasSection(sSection, true))
        return false;
    bool bOk = QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("Type"), oCard.dwTypeCode, true)
               && QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("Memory"),
                                                      static_cast<uint32_t>(oCard.lMemoryMB), true)
               && QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("Features"), oCard.dwFeatures, true)
               && QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("ExtFeatures"), oCard.dwExtFeatures,
                                                      true);
    if (bOk && oCard.dwLinkarType != 0)
        bOk = QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("LinkarType"), oCard.dwLinkarType, true);
    bOk = bOk && QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("QVXTemp"), 1, true)
          && QVX_Interface::bDriverSetupWriteInt(sSection, QStringLiteral("DemoSyncGroup"), dwGroup, true);
    if (!bOk && !QVX_Interface::bDriverSetupRemoveSection(sSection))
        qWarning().noquote() << "The half-written demo card" << sSection
                             << "could not be removed from the driver setup file";
    return bOk;
}

}  // namespace

bool QVX_Project::bCompareCard(const QVX_Device& oInstalled, ProjectCard& roRecorded, bool bExact, bool bLegacy,
                               QString* psText)
{
    if (bLegacy && bIsLegacySeries(roRecorded.dwTypeCode))
        roRecorded.dwTypeCode = dwAsModernSeries(roRecorded.dwTypeCode);

    if (roRecorded.dwTypeCode != oInstalled.m_dwTypeCode)
        return bFail(psText, tr("card type mismatch. Currently used: ")
                                 + QVX_Device::sGetTypeName(oInstalled.m_dwTypeCode));

    if (bExact) {
        if (roRecorded.dwFeatures != oInstalled.m_dwFeatures)
            return bFail(psText, tr("feature mismatch"));
        if (roRecorded.dwExtFeatures != oInstalled.m_dwExtFeatures)
            return bFail(psText, tr("extended feature mismatch"));
    } else {
        const uint32_t dwMissing = roRecorded.dwFeatures & ~oInstalled.m_dwFeatures;
        if (dwMissing != 0)
            return bFail(psText, psText ? sMissingText(tr("missing feature(s)"), dwMissing, false, oInstalled)
                                        : QString());
        const uint32_t dwMissingExt = roRecorded.dwExtFeatures & ~oInstalled.m_dwExtFeatures;
        if (dwMissingExt != 0)
            return bFail(psText, psText ? sMissingText(tr("missing extended feature(s)"), dwMissingExt, true,
                                                       oInstalled)
                                        : QString());
    }

    if (roRecorded.lMemoryMB > static_cast<int32_t>(oInstalled.m_dwMemory))
        return bFail(psText, tr("memory mismatch") + QLatin1String("\n\t- ") + tr("setup uses ")
                                 + QString::number(roRecorded.lMemoryMB) + QLatin1String(" MB"));
    return true;
}

void QVX_Project::vConfigureDemoCards(QList<ProjectCard>& roCards)
{
    if (roCards.isEmpty())
        return;
    // The cards of one project run together: a sync group of their own,
    // one above every group already in the file.
    uint32_t dwGroup = kNoSyncGroup;
    if (roCards.size() >= 2) {
        uint32_t dwLargest = 0;
        for (int n = 1; n <= kMaxDemoSections; ++n) {
            uint32_t dwValue = 0;
            const QString sSection = sDemoSection(n);
            if (!QVX_Interface::bDriverSetupHasSection(sSection, false))
                continue;
            QVX_Interface::bDriverSetupReadInt(sSection, QStringLiteral("DemoSyncGroup"), dwValue, 0, false);
            if (dwValue != kNoSyncGroup && dwValue > dwLargest)
                dwLargest = dwValue;
        }
        dwGroup = dwLargest + 1;
    }

    bool bWritable = true;
    for (ProjectCard& roCard : roCards) {
        if (bIsLegacySeries(roCard.dwTypeCode))
            roCard.dwTypeCode = dwAsModernSeries(roCard.dwTypeCode);
        if (!bWritable)
            continue;
        int lFree = 0;
        for (int n = 1; n <= kMaxDemoSections && lFree == 0; ++n)
            if (!QVX_Interface::bDriverSetupHasSection(sDemoSection(n), false))
                lFree = n;
        if (lFree == 0) {
            qWarning().noquote() << "No free demo card section left; the recorded card"
                                 << QVX_Device::sGetTypeName(roCard.dwTypeCode) << "is left out";
            continue;
        }
        // A file that cannot be written now will not take the next card
        // either.
        if (!bWriteDemoCard(sDemoSection(lFree), roCard, dwGroup)) {
            qWarning().noquote() << "The driver setup file could not be written; no further demo cards are added";
            bWritable = false;
        }
    }
}

void QVX_Project::vRemoveTemporaryDemoCards()
{
    // Every number is looked at: a gap left by the user must not keep a
    // temporary card in the driver's file for good.
    for (int n = 1; n <= kMaxDemoSections; ++n) {
        const QString sSection = sDemoSection(n);
        uint32_t dwTemp = 0;
        if (!QVX_Interface::bDriverSetupReadInt(sSection, QStringLiteral("QVXTemp"), dwTemp, 0, false) || dwTemp != 1)
            continue;
        if (!QVX_Interface::bDriverSetupRemoveSection(sSection))
            qWarning().noquote() << "The temporary demo card" << sSection
                                 << "could not be removed from the driver setup file";
    }
}

bool QVX_Project::bReadDevices(QSettings& oFile, QList<ProjectCard>& roCards)
{
    roCards.clear();
    bool bLegacy = false;
    int i = 0;
    for (; i < QVX_ProjectLimits::kMaxCards && oFile.contains(QStringLiteral("Device%1_Type").arg(i)); ++i) {
        const QString sPrefix = QStringLiteral("Device%1_").arg(i);
        ProjectCard oCard;
        oCard.dwTypeCode = dwReadNumber(oFile, sPrefix + QStringLiteral("Type"), 0);
        oCard.dwSerialNumber = dwReadNumber(oFile, sPrefix + QStringLiteral("SN"), 0);
        oCard.lMemoryMB = static_cast<int32_t>(dwReadNumber(oFile, sPrefix + QStringLiteral("Memory"), 0));
        oCard.dwFeatures = dwReadNumber(oFile, sPrefix + QStringLiteral("Features"), 0);
        oCard.dwExtFeatures = dwReadNumber(oFile, sPrefix + QStringLiteral("ExtFeatures"), 0);
        oCard.dwDemoWaveform = dwReadNumber(oFile, sPrefix + QStringLiteral("Demowaveform"), 1);
        oCard.dwLinkarType = dwReadNumber(oFile, sPrefix + QStringLiteral("LinkarType"), 0);
        if (bIsLegacySeries(oCard.dwTypeCode))
            bLegacy = true;
        roCards.append(oCard);
    }
    if (i == QVX_ProjectLimits::kMaxCards && oFile.contains(QStringLiteral("Device%1_Type").arg(i)))
        qWarning().noquote() << "The project file names more than" << QVX_ProjectLimits::kMaxCards
                             << "cards; only the first are read";
    if (roCards.size() == 1)
        roCards.first().dwFeatures &= ~kSyncModuleFeature;

    bool bMatched = bMatchDevices(roCards, false);
    if (!bMatched && bLegacy) {
        // The texts then tell why the cards do not fit even as their
        // successors, not why the legacy types differ.
        for (ProjectCard& roCard : roCards)
            roCard.sMismatchText.clear();
        bMatched = bMatchDevices(roCards, true);
    }
    if (bMatched)
        roCards.clear();
    return bMatched;
}

bool QVX_Project::bMatchDevices(QList<ProjectCard>& roCards, bool bLegacy)
{
    // The records still to match, each with its place in roCards, so that a
    // text reaches the record it belongs to even after the legacy
    // conversion changed the copy's type.
    struct Remaining {
        int lIndex;
        ProjectCard oCard;
    };
    QVector<Remaining> voLeft;
    voLeft.reserve(roCards.size());
    for (int i = 0; i < roCards.size(); ++i)
        voLeft.append({i, roCards.at(i)});

    const uint32_t dwInUse = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
    QVector<bool> vbMatched(static_cast<int>(dwInUse), false);
    for (uint32_t d = 0; d < dwInUse; ++d) {
        QVX_Device* poDevice = m_poSettings->poGetDevice(d);
        if (!poDevice)
            continue;
        for (int j = 0; j < voLeft.size(); ++j) {
            if (!bCompareCard(*poDevice, voLeft[j].oCard, true, bLegacy))
                continue;
            if (poDevice->bIsDemo())
                poDevice->m_dwDemoWaveform = voLeft[j].oCard.dwDemoWaveform;
            voLeft.remove(j);
            vbMatched[static_cast<int>(d)] = true;
            break;
        }
    }

    const int lLeft = voLeft.size();
    if (lLeft > 0 && dwInUse > 0) {
        for (uint32_t d = 0; d < dwInUse; ++d) {
            QVX_Device* poDevice = m_poSettings->poGetDevice(d);
            if (!poDevice || vbMatched.at(static_cast<int>(d)))
                continue;
            for (int j = 0; j < voLeft.size(); ++j) {
                QString sText;
                ProjectCard& roRecord = roCards[voLeft[j].lIndex];
                if (bCompareCard(*poDevice, voLeft[j].oCard, false, bLegacy, &sText)) {
                    roRecord.sMismatchText.clear();
                    voLeft.remove(j);
                    vbMatched[static_cast<int>(d)] = true;
                    break;
                }
                roRecord.sMismatchText = sText;
            }
        }
    }
    return lLeft == 0;
}
