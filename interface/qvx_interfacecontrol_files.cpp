// SPDX-License-Identifier: GPL-3.0-or-later
// The data-file operations of the engine connection: opening and closing a
// storage's engine file, checking the target of the coming acquisition,
// importing a file's channels and writing channel names and units back.
#include "interface/qvx_interfacecontrol.h"

#include <QFileDialog>
#include <QMap>

#include <algorithm>
#include <mutex>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devicechannel.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interfaceread.h"
#include "settings/qvx_projectaccess.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

constexpr uint32_t kErrUserCancel = 0x1100000E;
// Every calibration failure reads as the interface's module code.
constexpr uint32_t kErrCalibration = 0x22000006;
constexpr uint32_t kCalStateRunning = 2;
constexpr uint32_t kCalStateFailed = 4;
// Mode code of the mode setting that cannot run in memory.
constexpr uint32_t kModeNoMemory = 8;
// Bit 31 of a channel record's flags: a custom unit that is switched off.
constexpr uint32_t kFlagCustomUnitOff = 0x80000000u;

// Copies the text into a fixed wide field, cut to leave room for the end.
template <size_t N> void vSetWide(wchar_t (&rawsField)[N], const QString& sText)
{
    const std::wstring wsText = sText.left(static_cast<int>(N) - 1).toStdWString();
    std::fill(std::begin(rawsField), std::end(rawsField), L'\0');
    std::copy(wsText.begin(), wsText.end(), rawsField);
}

}  // namespace

uint32_t QVX_InterfaceControl::openFile(QVX_File* poStorage, uint32_t dwMode)
{
    if (!poStorage)
        return kErrNoSetting;
    if (poStorage->bIsOpen()) {
        if (const uint32_t dwResult = closeFile(poStorage))
            return dwResult;
    }
    QVXE_FILE_HANDLE hFile = nullptr;
    const uint32_t dwResult = [&]() {
        // A display may open the record for its read at the same time.
        std::lock_guard<std::mutex> oOpen(poStorage->roGetOpenMutex());
        ST_QVXE_OPENPARAM* poParam = poStorage->poGetFormatSettings();
        return oLocked([&]() {
            return QVXFile_dwOpenFile(poEngine, static_cast<uint32_t>(poStorage->lGetFormat()), poParam, dwMode,
                                      &hFile);
        });
    }();
    if (dwResult == 0)
        QVX_DataAccessInterface::vPublishOpen(poEngine, poStorage, hFile);
    return dwResult;
}

uint32_t QVX_InterfaceControl::closeFile(QVX_File* poStorage)
{
    if (!poStorage || !poStorage->bIsOpen())
        return 0;
    // Data threads read the file's blocks under the data-access lock and
    // its status under the status lock, and a close frees the file: it waits
    // for a read or free in progress, and a reader that comes after it
    // finds the record closed.
    return oLocked([&]() -> uint32_t {
        QVX_MutexLocker oLock(&QVX_DataAccessInterface::QVX_DataAccessMutex);
        QVX_MutexLocker oStatusLock(&QVX_DataAccessInterface::QVX_FileStatusMutex);
        // The engine ends the handle also when the close fails (a file it
        // could not finish): the record is closed either way.
        const uint32_t dwResult = QVXFile_dwCloseFile(poEngine, poStorage->hGetHandle());
        poStorage->vSetClosed();
        return dwResult;
    });
}

uint32_t QVX_InterfaceControl::prepareTargetFile(QVX_File*& rpoStorage)
{
    if (!rpoStorage || !poSettings)
        return kErrNoSetting;
    const bool bKeepInMemory = poSettings->bGetUseTmpFile();
    if (bKeepInMemory) {
        const QVX_SettingMode* poMode = poSettings->poGetSettingMode();
        if (poMode && (poMode->bIsFifoMode() || poMode->dwMode == kModeNoMemory)) {
            // A stream cannot stay in memory: it goes to the temporary file.
            poSettings->vSetKeepInRAM(false);
            QVX_File* poTemp = poSettings->poGetCurrentFileStorage();
            if (poTemp && poTemp != rpoStorage) {
                closeFile(rpoStorage);
                rpoStorage = poTemp;
            }
        } else {
            // Expected size in bytes, so that the engine can reserve it.
            int64_t llBytes = 0;
            for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
                const QVX_Device* poDevice = poSettings->poGetDevice(i);
                const QVX_SettingChMask* poMask = poSettings->poGetChMaskSetting(i);
                const QVX_SettingMem* poMem = poSettings->poGetMemSetting(i);
                if (!poDevice || !poMask || !poMem)
                    continue;
                const int64_t llMem = poMem->llMemSize;
                if (poDevice->bIsDigitalCard()) {
                    llBytes += static_cast<int64_t>(poMask->dwGetNumDIEnabled()) * llMem / 8;
                    continue;
                }
                for (uint32_t c = 0; c < poDevice->m_wAIChannels; ++c) {
                    const QVX_DevAIChannel* poChannel = poDevice->poGetAIChannel(c);
                    if (poChannel && poChannel->bIsEnabled())
                        llBytes += llMem * ((static_cast<int64_t>(poChannel->dwGetResolution()) + 7) / 8);
                }
            }
            // The in-memory file reserves this much of the engine cache.
            if (rpoStorage->lGetFormat() == QVX_File::kFormatMemory) {
                if (ST_QVXE_OPENPARAM* poParam = rpoStorage->poGetFormatSettings())
                    poParam->qwReserveBytes = static_cast<uint64_t>(llBytes);
            }
        }
    }
    // The project tells the user itself why its data file stays untouched.
    if (poSettings->bProjectOpen()) {
        QVX_ProjectAccess* poProject = poSettings->poGetProject();
        if (poProject && poProject->bDataWriteProtected())
            return kErrUserCancel;
    }
    if (!poSettings->bGetDataFileOverwrite() && !bKeepInMemory && !poSettings->bGetUseContinFiles() &&
        rpoStorage->bFileExists()) {
        bool bAlways = poSettings->bGetDataFileOverwrite();
        const QMessageBox::StandardButton eAnswer = QVX_DlgDoNotAskAgainMessageBox::question(
            &bAlways, nullptr, poSettings->sGetProgramTitle(), tr("Overwrite existing file ?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
        if (eAnswer == QMessageBox::Yes) {
            poSettings->vSetDataFileOverwrite(bAlways);
            Q_EMIT sigUpdateFileToolBar();
            return 0;
        }
        if (eAnswer != QMessageBox::No)
            return kErrUserCancel;
        const QString sPath = QFileDialog::getSaveFileName(nullptr, tr("Choose a filename to save under"),
                                                           poSettings->sGetWorkingDir());
        if (sPath.isEmpty())
            return kErrUserCancel;
        poSettings->vRenameFileStorage(rpoStorage->sGetPath(), sPath);
        rpoStorage->vSetPath(sPath);
        poSettings->vSetDataFilePath(sPath);
        Q_EMIT sigUpdateFileToolBar();
    }
    return 0;
}

uint32_t QVX_InterfaceControl::importFile(QVX_File* poStorage, bool bReplace, bool bAddNew, bool bImport,
                                          std::vector<QVX_Channel*>* pvoReplaced,
                                          const QMap<QString, int32_t>* poNumberMap)
{
    if (!poReader || !poSettings)
        return kErrNoSetting;
    // The file channels join this control's own settings.
    poReader->vSetSettings(poSettings);
    // Files inside the open project's import folder are the project's own imports.
    bool bImportFolder = false;
    if (bImport && poStorage && poSettings->bProjectOpen()) {
        if (const QVX_ProjectAccess* poProject = poSettings->poGetProject())
            bImportFolder = poStorage->sGetPath().startsWith(poProject->sGetImportFolder());
    }
    std::vector<QVX_Channel*> voDisplay;
    const uint32_t dwResult = poReader->readFileChannels(poStorage, bReplace, bAddNew, bImport, bImportFolder,
                                                         pvoReplaced, &voDisplay, poNumberMap);
    if (bImport && poSettings->m_bAddImportedChToDisp) {
        QVector<QVX_Channel*> voChannels(voDisplay.begin(), voDisplay.end());
        Q_EMIT sigAddChToDisplays(&voChannels);
    }
    return dwResult;
}

uint32_t QVX_InterfaceControl::updateChannelInfos(QVX_File* poStorage)
{
    if (!poStorage)
        return kErrNoSetting;
    const QVXE_FILE_HANDLE hFile = poStorage->hGetHandle();
    ST_QVXE_FILEINFO stFileInfo{};
    if (const uint32_t dwResult =
            oLocked([&]() { return QVXFile_dwGetFileInfo(poEngine, hFile, 0, &stFileInfo); }))
        return dwResult;
    poStorage->vSetFileInfo(stFileInfo);

    // The slots of the record: a card channel and, read back, a file channel.
    const int iSlots = std::max(poStorage->iGetNumSourceChannels(), poStorage->iGetNumChannels());
    for (uint32_t dwKind = 0; dwKind < 2; ++dwKind) {
        const uint32_t dwCount =
            dwKind == 0 ? poStorage->dwGetNumAChannels() : poStorage->dwGetNumDChannels();
        uint32_t n = 0;
        for (int i = 0; i < iSlots && n < dwCount; ++i) {
            QVX_Channel* poChannel = poStorage->poGetSourceChannel(static_cast<uint32_t>(i));
            if (!poChannel)
                poChannel = poStorage->poGetChannel(static_cast<uint32_t>(i));
            if (!poChannel)
                continue;
            const uint32_t dwType = poChannel->dwGetType();
            const bool bDigital =
                (dwType & (QVX_Channel::kTypeDevDI | QVX_Channel::kTypeDevDO | QVX_Channel::kTypeFileDI)) !=
                0;
            if (bDigital != (dwKind == 1))
                continue;
            ST_QVXE_CHINFO stInfo{};
            if (const uint32_t dwResult = oLocked(
                    [&]() { return QVXFile_dwGetChannelInfo(poEngine, hFile, n, dwKind, 0, &stInfo); }))
                return dwResult;
            const ChannelUnitScaling* poScaling = dwKind == 0 ? poChannel->poGetUnitScaling() : nullptr;
            if (!poScaling && dwKind == 0 && poChannel->poGetFileAIChannel())
                poScaling = poChannel->poGetFileAIChannel()->poGetUnitScaling();
            if (poScaling && poScaling->bUserDefined) {
                const double dRawSpan = (poScaling->dAmplMaxBase - poScaling->dAmplMinBase) / 1000.0;
                // Equal raw points describe no conversion: the ranges stay.
                if (dRawSpan != 0.0) {
                    const double dFactor = (poScaling->dAmplMaxCustom - poScaling->dAmplMinCustom) / dRawSpan;
                    stInfo.MinRange = stInfo.OrigMinRange * dFactor / 1000.0;
                    stInfo.MaxRange = stInfo.OrigMaxRange * dFactor / 1000.0;
                }
                vSetWide(stInfo.YUnit, poScaling->sUnit);
                if (poScaling->bAutoUnitPrefix)
                    stInfo.Flags &= ~kFlagCustomUnitOff;
                else
                    stInfo.Flags |= kFlagCustomUnitOff;
            }
            vSetWide(stInfo.Name, poChannel->sGetName());
            vSetWide(stInfo.Description, poChannel->sGetComment());
            if (const uint32_t dwResult =
                    oLocked([&]() { return QVXFile_dwSetChannelInfo(poEngine, hFile, n, dwKind, &stInfo); }))
                return dwResult;
            ++n;
        }
    }
    return 0;
}

uint32_t QVX_InterfaceControl::dwCalibrationCommand(QVX_Device* poDevice, uint32_t dwCommand)
{
    if (!poDevice)
        return kErrCalibration;
    ST_QVXE_CALIBRATIONCMDSET stCal{};
    stCal.dwCommand = dwCommand;
    stCal.dwType = 1;
    stCal.qwParam1 = ~uint64_t(0);
    stCal.qwParam2 = 0;
    const uint32_t dwResult = oLocked([&]() {
        return QVXHW_Setup(poEngine, poDevice->m_wIndex, QVXE_SID_CALIBRATIONCMDSET, 0, &stCal,
                           sizeof(stCal));
    });
    return dwResult ? kErrCalibration : 0;
}

uint32_t QVX_InterfaceControl::startCalibration(QVX_Device* poDevice)
{
    return dwCalibrationCommand(poDevice, QVXE_CALCMD_RUN);
}

uint32_t QVX_InterfaceControl::abortCalibration(QVX_Device* poDevice)
{
    return dwCalibrationCommand(poDevice, QVXE_CALCMD_ABORT);
}

uint32_t QVX_InterfaceControl::readCalibrationStatus(QVX_Device* poDevice, bool& rbRunning,
                                                     uint32_t& rdwProgress, QString& rsText)
{
    if (!poDevice)
        return kErrCalibration;
    ST_QVXE_CALIBRATIONINFO stInfo{};
    const uint32_t dwResult = oLocked([&]() {
        return QVXHW_GetInfo(poEngine, poDevice->m_wIndex, QVXE_SID_CALIBRATIONINFO, 0, &stInfo,
                             sizeof(stInfo));
    });
    if (dwResult || stInfo.dwCalState == kCalStateFailed)
        return kErrCalibration;
    rbRunning = stInfo.dwCalState == kCalStateRunning;
    rdwProgress = stInfo.dCalProgress > 0.0 ? static_cast<uint32_t>(stInfo.dCalProgress) : 0;
    rsText = stInfo.pszCalMessage ? QString::fromUtf8(stInfo.pszCalMessage) : QString();
    return 0;
}
