// SPDX-License-Identifier: GPL-3.0-or-later
// The export commands: the export dialog over the chosen channels, what it
// leaves remembered for the next export, and the seven start routines that
// run the control's export job behind the progress dialog.
#include "qvx_mainwindow.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

#include "calculation/jobs/qvx_exportjob.h"
#include "project/dialogs/qvx_dlgprocessjob.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {

// Storage format numbers of the export targets.
constexpr int32_t kFormatNative = 1;
constexpr int32_t kFormatQuvex5 = 2;
constexpr int32_t kFormatAscii = 4;
constexpr int32_t kFormatMatlab = 8;
constexpr int32_t kFormatBinary = 16;
// The numbers look like single bits up to 16, but 17 is 16 + 1 and 18 is 16 + 2. They have to be
// compared as whole values: a bit test for 16 would also match WAVE and VCD.
constexpr int32_t kFormatWave = 17;
constexpr int32_t kFormatVcd = 18;

} // namespace

// --- The commands ---

void QVX_MainWindow::vExportChannels(int32_t lFormat, std::vector<QVX_Channel *> *pvpoChannels, ExportStart pfnStart)
{
    // A null list ends the command before any dialog. An empty list is different: the dialog still
    // opens and its path is still remembered, and only then does the command end.
    if (!pvpoChannels)
        return;
    // 1.-3. The dialog asks before it replaces an existing file.
    QString sPath = poSettings->sGetExportDir() + poSettings->sGetExportName() + QVX_Settings::sGetFormatExtension(lFormat);
    QList<QVX_BaseDisplay *> loDisplays;
    slGetDisplayList(&loDisplays);
    // The dialog receives the address of sPath, so the path tested and used after exec() is
    // whatever it left there, not necessarily the proposed one. The dialog object must also
    // outlive exec(), because the start position, the length and the interpolation choice are read
    // from it when the export starts.
    auto poDialog =
        std::make_unique<QVX_DlgExportChannel>(lFormat, &sPath, pvpoChannels, &loDisplays, poCalculationData, this);
    // 4.
    if (poDialog->exec() != QDialog::Accepted || sPath.isEmpty())
        return;
    // 5. The name is the file name up to its first ".".
    const QFileInfo oTarget(sPath);
    // For a chosen path "/data/run.01.csv" this stores "/data/" and the next line stores "run", so
    // the next proposal begins with "/data/run" and gets the extension of its own format. The
    // slash is added because path() returns the folder without one, while the proposal joins
    // folder and name directly. All of this is stored before the job starts, so a failed or
    // aborted export still changes the next proposal.
    poSettings->vSetExportDir(oTarget.path() + QLatin1Char('/'));
    poSettings->vSetExportName(oTarget.baseName());
    poSettings->vSetExportChannels(*pvpoChannels);
    // The control reads the first channel's data file: without a channel
    // there is nothing to export and nothing to tell.
    if (pvpoChannels->empty())
        return;
    // 6.-7.
    (this->*pfnStart)(sPath, pvpoChannels, poDialog->llGetStartPos(), poDialog->llGetLength(),
                      poDialog->bIsInterpolatedData());
}

// Filters the remembered export selection down to the channels that can still be exported. It
// first collects the addresses that are valid now, then passes each stored pointer through that
// check before calling anything on it.
std::vector<QVX_Channel *> QVX_MainWindow::vpoGetStoredExportChannels() const
{
    // The stored list may name channels that a closed file or a reset took
    // away: a channel counts only while the settings list it, or it is the
    // data of a card channel they list. Pointers are compared, never read,
    // before that.
    const std::vector<QVX_Channel *> vpoKnown = poSettings->oGetChannels();
    // The data of a card channel can be a separate channel object that the settings do not list
    // themselves. If the settings list card channel C and its data is channel F, a stored F would
    // fail a search of vpoKnown alone and is found through this second list.
    std::vector<QVX_Channel *> vpoCardData;
    for (QVX_Channel *poChannel : vpoKnown) {
        if (poChannel && poChannel->poToDeviceChannel())
            if (QVX_Channel *poData = poChannel->poGetFileChannel(); poData && poData != poChannel)
                vpoCardData.push_back(poData);
    }
    // Both searches compare addresses only, so a stored pointer to a deleted channel can be tested
    // here without being dereferenced.
    auto bKnown = [&](QVX_Channel *poChannel) {
        return std::find(vpoKnown.begin(), vpoKnown.end(), poChannel) != vpoKnown.end()
               || std::find(vpoCardData.begin(), vpoCardData.end(), poChannel) != vpoCardData.end();
    };
    std::vector<QVX_Channel *> vpoResult;
    for (QVX_Channel *poChannel : poSettings->oGetExportChannels()) {
        // The order of these tests matters: bKnown has to reject a stale pointer before
        // poGetFileChannel() is called on it. A known channel without a file channel is left out
        // too.
        if (!poChannel || !bKnown(poChannel) || !poChannel->poGetFileChannel())
            continue;
        // A card channel, or the data it acquired, only while it is enabled.
        if (QVX_DeviceChannel *poCard = poChannel->poToDeviceChannel(); poCard && !poCard->bIsEnabled())
            continue;
        // The result keeps the order of the stored selection, and a channel stored twice would
        // appear twice.
        vpoResult.push_back(poChannel);
    }
    return vpoResult;
}

// The parameter type picks the overload: each export slot exists with and without a channel list,
// and only the one taking a list matches this pointer. The slots without a list can therefore pass
// their own name without calling themselves.
void QVX_MainWindow::vExportStoredChannels(void (QVX_MainWindow::*pfnExport)(std::vector<QVX_Channel *> *))
{
    // This local list is passed on by address down to the control's start call. It stays alive for
    // the whole export because the progress dialog's exec() returns only after the job has ended
    // or was aborted.
    std::vector<QVX_Channel *> vpoChannels = vpoGetStoredExportChannels();
    (this->*pfnExport)(&vpoChannels);
}

void QVX_MainWindow::slExportQuvex6Data(std::vector<QVX_Channel *> *pvpoChannels)
{
    // The format number and the start routine are tied together only in these calls. The number
    // selects the proposed extension and is given to the dialog, while the routine decides what is
    // written. A mismatched pair would compile and write one format under the extension of
    // another.
    vExportChannels(kFormatNative, pvpoChannels, &QVX_MainWindow::startQuvex6Export);
}

void QVX_MainWindow::slExportQuvex5Data(std::vector<QVX_Channel *> *pvpoChannels)
{
    vExportChannels(kFormatQuvex5, pvpoChannels, &QVX_MainWindow::startQuvex5Export);
}

void QVX_MainWindow::slExportMatlabData(std::vector<QVX_Channel *> *pvpoChannels)
{
    vExportChannels(kFormatMatlab, pvpoChannels, &QVX_MainWindow::startMatlabExport);
}

void QVX_MainWindow::slExportASCIIData(std::vector<QVX_Channel *> *pvpoChannels)
{
    vExportChannels(kFormatAscii, pvpoChannels, &QVX_MainWindow::startASCIIExport);
}

void QVX_MainWindow::slExportWaveData(std::vector<QVX_Channel *> *pvpoChannels)
{
    vExportChannels(kFormatWave, pvpoChannels, &QVX_MainWindow::startWaveExport);
}

void QVX_MainWindow::slExportPureBinaryData(std::vector<QVX_Channel *> *pvpoChannels)
{
    vExportChannels(kFormatBinary, pvpoChannels, &QVX_MainWindow::startPureBinaryExport);
}

void QVX_MainWindow::slExportVCDData(std::vector<QVX_Channel *> *pvpoChannels)
{
    vExportChannels(kFormatVcd, pvpoChannels, &QVX_MainWindow::startVCDExport);
}

void QVX_MainWindow::slExportQuvex6Data()
{
    vExportStoredChannels(&QVX_MainWindow::slExportQuvex6Data);
}

void QVX_MainWindow::slExportQuvex5Data()
{
    vExportStoredChannels(&QVX_MainWindow::slExportQuvex5Data);
}

void QVX_MainWindow::slExportMatlabData()
{
    vExportStoredChannels(&QVX_MainWindow::slExportMatlabData);
}

void QVX_MainWindow::slExportASCIIData()
{
    vExportStoredChannels(&QVX_MainWindow::slExportASCIIData);
}

void QVX_MainWindow::slExportWaveData()
{
    vExportStoredChannels(&QVX_MainWindow::slExportWaveData);
}

void QVX_MainWindow::slExportPureBinaryData()
{
    vExportStoredChannels(&QVX_MainWindow::slExportPureBinaryData);
}

void QVX_MainWindow::slExportVCDData()
{
    vExportStoredChannels(&QVX_MainWindow::slExportVCDData);
}

// --- The start routines ---

void QVX_MainWindow::vRunExportJob(uint32_t dwResult, QVX_Job *poJob, const QString &sTitle, const QString &sPath)
{
    // Any result other than 0 is an error code, and the job pointer is then not looked at.
    if (dwResult != 0) {
        slShowMessageBox(2, poControl->fileErrorText(dwResult, sPath));
        return;
    }
    // A start that reports success but delivers no job ends silently, since there is no progress
    // to show.
    if (!poJob)
        return;
    // Its constructor starts the registered job; it returns once the job
    // ended or was aborted, and hands the job to the job control's deletion.
    QVX_DlgProcessJob oProgress(poJob, sTitle, this, 0);
    oProgress.exec();
}

void QVX_MainWindow::startQuvex6Export(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels,
                                       int64_t llStart, int64_t llLength, bool bInterpolated)
{
    // Set to null first, so that a start call that leaves the pointer untouched is recognised in
    // vRunExportJob instead of passing on an undefined address. The other start routines rely on
    // the same thing.
    QVX_ExportJob *poJob = nullptr;
    const uint32_t dwResult = poControl->startExportJob(sPath, pvpoChannels, llStart, llLength, bInterpolated, &poJob,
                                                        poSettings->m_oExport.dwQVXFormat);
    vRunExportJob(dwResult, poJob, tr("Quvex6 Export"), sPath);
}

void QVX_MainWindow::startQuvex5Export(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels,
                                       int64_t llStart, int64_t llLength, bool bInterpolated)
{
    QVX_ExportJob *poJob = nullptr;
    // This start call takes no format option from the settings, unlike those of the other formats.
    const uint32_t dwResult =
        poControl->startQZBExportJob(sPath, pvpoChannels, llStart, llLength, bInterpolated, &poJob);
    vRunExportJob(dwResult, poJob, tr("Quvex5 Export"), sPath);
}

void QVX_MainWindow::startMatlabExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels,
                                       int64_t llStart, int64_t llLength, bool bInterpolated)
{
    QVX_ExportJob *poJob = nullptr;
    const uint32_t dwResult = poControl->startMatlabExportJob(sPath, pvpoChannels, llStart, llLength, bInterpolated,
                                                              &poJob, poSettings->m_oExport.dwMatlabSetMask);
    vRunExportJob(dwResult, poJob, tr("Matlab Export"), sPath);
}

void QVX_MainWindow::startASCIIExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels,
                                      int64_t llStart, int64_t llLength, bool bInterpolated)
{
    QVX_ExportJob *poJob = nullptr;
    // The format and precision are read from the settings at this point, after the export dialog
    // was accepted, so values changed while it was open take effect in this export.
    const uint32_t dwResult =
        poControl->startASCIIExportJob(sPath, pvpoChannels, llStart, llLength, bInterpolated, &poJob,
                                       poSettings->m_oExport.dwASCIIFormat, poSettings->m_oExport.byASCIIPrecision);
    vRunExportJob(dwResult, poJob, tr("ASCII Export"), sPath);
}

void QVX_MainWindow::startWaveExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                                     int64_t llLength, bool bInterpolated)
{
    QVX_ExportJob *poJob = nullptr;
    const uint32_t dwResult = poControl->startWaveExportJob(sPath, pvpoChannels, llStart, llLength, bInterpolated,
                                                            &poJob, poSettings->m_oExport.dwWaveFormat);
    vRunExportJob(dwResult, poJob, tr("WAVE Export"), sPath);
}

void QVX_MainWindow::startPureBinaryExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels,
                                           int64_t llStart, int64_t llLength, bool bInterpolated)
{
    QVX_ExportJob *poJob = nullptr;
    // The control gets the binary layout from dwBinaryFormat. The storage format number 16 is used
    // only for the dialog and the extension and is not passed on here.
    const uint32_t dwResult = poControl->startPureBinaryExportJob(sPath, pvpoChannels, llStart, llLength,
                                                                  bInterpolated, &poJob,
                                                                  poSettings->m_oExport.dwBinaryFormat);
    vRunExportJob(dwResult, poJob, tr("Pure binary Export"), sPath);
}

void QVX_MainWindow::startVCDExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                                    int64_t llLength, bool bInterpolated)
{
    QVX_ExportJob *poJob = nullptr;
    const uint32_t dwResult = poControl->startVCDExportJob(sPath, pvpoChannels, llStart, llLength, bInterpolated,
                                                           &poJob, poSettings->m_oExport.dwVCDFormat);
    // The result is handed over unchecked because vRunExportJob deals with both outcomes. It needs
    // the path only to word the error message.
    vRunExportJob(dwResult, poJob, tr("Value Change Dump Export"), sPath);
}
