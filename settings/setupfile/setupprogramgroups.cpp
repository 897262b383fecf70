// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupprogramgroups.h"

#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>
#include <QtDebug>

#include <cmath>

namespace {

using SetupGroupIO::sKey;

// Longest path, file name prefix and engine setting name taken from a file.
constexpr int kMaxPathLength = 4096;
constexpr int kMaxNameLength = 255;
// What a file without a sampling rate (or with one that is no number) gives.
constexpr double kDefaultBarChartRate = 100000.0;

// The keys every setup carries, in the writer's order, up to the folders.
template <typename IO, typename Rec>
void vOptionKeys(IO& io, Rec& o)
{
    // Writer and reader both run through this one list, so a key's name, place and default are the
    // same in either direction. Rec is const for the writer and changeable for the reader. A key
    // added here is at once written and read; one renamed here is no longer found in files saved
    // earlier.
    io.field(QStringLiteral("UseTmpFile"), o.bUseTmpFile, true);
    io.field(QStringLiteral("UseContinFiles"), o.bUseContinFiles, false);
    io.field(QStringLiteral("AutoStoreDate"), o.bAutoStoreDate, true);
    io.field(QStringLiteral("DataFileOverwrite"), o.bDataFileOverwrite, false);
    io.field(QStringLiteral("HideFileToolbar"), o.bHideFileToolbar, false);
    io.field(QStringLiteral("AutoStoreMaxFiles"), o.lAutoStoreMaxFiles, 0);
    io.field(QStringLiteral("FileType"), o.dwFileType, 1u);
    io.field(QStringLiteral("ExportMode"), o.lExportMode, 0);
    io.field(QStringLiteral("ExportDisplayID"), o.lExportDisplayID, 0);
    io.field(QStringLiteral("ExportDisplayType"), o.lExportDisplayType, 0);
    io.field(QStringLiteral("ExportFrom"), o.llExportFrom);
    io.field(QStringLiteral("ExportTo"), o.llExportTo);
    io.field(QStringLiteral("ExportASCIIFormat"), o.dwExportASCIIFormat, 0u);
    io.field(QStringLiteral("ExportASCIIPrecision"), o.dwExportASCIIPrecision, 0u);
    io.field(QStringLiteral("ExportVCDFormat"), o.dwExportVCDFormat, 0u);
    io.field(QStringLiteral("ExportBinaryFormat"), o.dwExportBinaryFormat, 0u);
    io.field(QStringLiteral("ExportWaveFormat"), o.dwExportWaveFormat, 0u);
    io.field(QStringLiteral("ExportQVXFormat"), o.dwExportQVXFormat, 0u);
    io.field(QStringLiteral("ExportMatlabSetMask"), o.dwExportMatlabSetMask, 0u);
    // The reader checks this rate again after the list has run, because a text such as "nan" can
    // pass as a double.
    io.field(QStringLiteral("BarChartModeSamplingRate"), o.dBarChartModeSamplingRate, kDefaultBarChartRate);
    io.field(QStringLiteral("UpdateReplayMemsizeToAssignedChannelLength"),
             o.bUpdateReplayMemsizeToAssignedChannelLength, false);
    io.field(QStringLiteral("RunSeqScript"), o.bRunSeqScript, false);
    io.field(QStringLiteral("AutoAddImportedSignalsToDisplay"), o.bAutoAddImportedSignalsToDisplay, false);
}

// The last argument here is the longest text accepted, not a default as in the option list. The
// keys are kept apart from the options because the folders, which differ inside a project, come
// between the two.
template <typename IO, typename Rec>
void vReportKeys(IO& io, Rec& o)
{
    io.field(QStringLiteral("ReportFilePath"), o.sReportFilePath, kMaxPathLength);
    io.field(QStringLiteral("ReportTemplateFilePath"), o.sReportTemplateFilePath, kMaxPathLength);
    io.field(QStringLiteral("SeqScriptPath"), o.sSeqScriptPath, kMaxPathLength);
}

}  // namespace

// Two bars give NumEntries 2 with Left0, Right0, Left1 and Right1. The reader goes by the count
// alone, so the count and the numbering from 0 have to agree.
void SetupProgramGroups::vWriteBarChart(const SetupRecord& oRecord, QSettings& oFile)
{
    oFile.beginGroup(QStringLiteral("BarChart"));
    oFile.setValue(QStringLiteral("NumEntries"), oRecord.voBarRanges.size());
    for (int i = 0; i < oRecord.voBarRanges.size(); ++i) {
        oFile.setValue(sKey("Left%1", static_cast<uint32_t>(i)), oRecord.voBarRanges.at(i).dLower);
        oFile.setValue(sKey("Right%1", static_cast<uint32_t>(i)), oRecord.voBarRanges.at(i).dUpper);
    }
    oFile.endGroup();
}

// Appends to the ranges already in the record, so the list has to be empty beforehand for bar 0 of
// the file to become entry 0.
void SetupProgramGroups::vReadBarChart(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    oFile.beginGroup(QStringLiteral("BarChart"));
    // The limit handed over bounds the loop below, so a huge count in a damaged file does not
    // decide how many entries are built.
    const uint32_t dwEntries = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NumEntries"),
                                                         QVX_SetupFileLimits::kMaxListEntries);
    for (uint32_t i = 0; i < dwEntries; ++i) {
        BarRange o;
        o.dLower = oFile.value(sKey("Left%1", i), -1).toDouble();
        o.dUpper = oFile.value(sKey("Right%1", i), 1).toDouble();
        oRecord.vAddBarRange(o);
    }
    oFile.endGroup();
}

// What is written depends on whether a project is open at this moment, so the same record can give
// two different sets of folder keys.
void SetupProgramGroups::vWriteSettings(const SetupRecord& oRecord, QSettings& oFile)
{
    const ProgramSettingsSetup& o = oRecord.oProgramSettings;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("QVXSettings"));
    vOptionKeys(w, o);

    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Cutting after the last slash also works for a name without one: lastIndexOf gives -1, the
    // cut starts at 0 and the whole name stays. "/data/run1.dat" becomes "run1.dat".
    if (poSettings->bProjectOpen()) {
        // The project rebuilds its folders on load; only what differs from
        // them travels, and the data file as a bare name.
        w.field(QStringLiteral("StoreFilePath"), o.sStoreFilePath.mid(o.sStoreFilePath.lastIndexOf(QLatin1Char('/')) + 1));
        // The folder name is joined as plain text, so the record folder has to end in a slash for
        // the comparisons below to match.
        const QString sExport = poSettings->poGetProject()->sGetRecordFolder() + QStringLiteral("export/");
        if (o.sExportDirectory != sExport)
            w.field(QStringLiteral("ExportDirectory"), o.sExportDirectory);
        // Import is compared with the export folder too, as that is the project's value for both.
        // The working and FIR folders are not written at all in this branch.
        if (o.sImportDirectory != sExport)
            w.field(QStringLiteral("ImportDirectory"), o.sImportDirectory);
    } else {
        w.field(QStringLiteral("WorkingDirectory"), o.sWorkingDirectory);
        w.field(QStringLiteral("StoreFilePath"), o.sStoreFilePath);
        w.field(QStringLiteral("FIRCoeffDirectory"), o.sFIRCoeffDirectory);
        w.field(QStringLiteral("ImportDirectory"), o.sImportDirectory);
        w.field(QStringLiteral("ExportDirectory"), o.sExportDirectory);
    }
    w.field(QStringLiteral("AutoStoreFileName"), o.sAutoStoreFileName);
    vReportKeys(w, o);

    // The settings are stored as numbered name and value pairs, so a name never becomes part of a
    // key and may hold characters that a key treats specially, such as a slash.
    oFile.setValue(QStringLiteral("NumEngineSettings"), o.oEngineSettings.size());
    uint32_t i = 0;
    for (auto it = o.oEngineSettings.constBegin(); it != o.oEngineSettings.constEnd(); ++it, ++i) {
        oFile.setValue(sKey("EngineSettingName%1", i), it.key());
        oFile.setValue(sKey("EngineSettingValue%1", i), it.value());
    }
    oFile.endGroup();
}

void SetupProgramGroups::vReadSettings(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    ProgramSettingsSetup& o = oRecord.oProgramSettings;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("QVXSettings"));
    // Has to run before the check below, which looks at the rate this call has just filled in.
    vOptionKeys(r, o);
    // A rate that is no finite number would reach the clamp as NaN or inf.
    if (!std::isfinite(o.dBarChartModeSamplingRate)) {
        qWarning().noquote() << "Setup file: BarChartModeSamplingRate is no number; read as"
                             << kDefaultBarChartRate;
        o.dBarChartModeSamplingRate = kDefaultBarChartRate;
    }
    // The five folder keys are asked for whether or not a project is open; a file written inside
    // one lacks at least WorkingDirectory and FIRCoeffDirectory.
    r.field(QStringLiteral("WorkingDirectory"), o.sWorkingDirectory, kMaxPathLength);
    r.field(QStringLiteral("StoreFilePath"), o.sStoreFilePath, kMaxPathLength);
    r.field(QStringLiteral("FIRCoeffDirectory"), o.sFIRCoeffDirectory, kMaxPathLength);
    r.field(QStringLiteral("ImportDirectory"), o.sImportDirectory, kMaxPathLength);
    r.field(QStringLiteral("ExportDirectory"), o.sExportDirectory, kMaxPathLength);
    // Read by hand rather than through the reader's field, because this text needs both a default
    // and a length limit.
    o.sAutoStoreFileName = SetupGroupIO::sCleanText(
        oFile.value(QStringLiteral("AutoStoreFileName"), QStringLiteral("autostore")).toString(), kMaxNameLength,
        QStringLiteral("QVXSettings/AutoStoreFileName"));
    vReportKeys(r, o);

    const uint32_t dwEntries = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NumEngineSettings"),
                                                         QVX_SetupFileLimits::kMaxListEntries);
    for (uint32_t i = 0; i < dwEntries; ++i) {
        // Declared inside the loop so that each entry starts with an empty name and cannot inherit
        // the one before it.
        QString sName;
        r.field(sKey("EngineSettingName%1", i), sName, kMaxNameLength);
        QVariant oValue = oFile.value(sKey("EngineSettingValue%1", i));
        // Only text is cut and cleaned; toString on a value of another type would change its type
        // in the record.
        if (oValue.type() == QVariant::String)
            oValue = SetupGroupIO::sCleanText(oValue.toString(), kMaxPathLength,
                                              QStringLiteral("QVXSettings/") + sKey("EngineSettingValue%1", i));
        // A name met before takes the later value.
        o.oEngineSettings.insert(sName, oValue);
    }
    oFile.endGroup();
}
