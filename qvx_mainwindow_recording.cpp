// SPDX-License-Identifier: GPL-3.0-or-later
// A recording made since the last save is never dropped without the user's
// word: whether one is pending, and keeping it as a file in a session
// without a named project.
#include "qvx_mainwindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>
#include <vector>

#include "project/qvx_project.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// The project's data-save setting.
constexpr int32_t kSaveDataAlways = 0;
constexpr int32_t kSaveDataNever = 1;
constexpr int32_t kSaveDataAsk = 2;

// The enabled card channels holding valid data, and the longest length.
std::vector<QVX_Channel *> vpoRecordedChannels(const QVX_Settings *poSettings, int64_t *pllSamples)
{
    std::vector<QVX_Channel *> vpoChannels;
    int64_t llSamples = 0;
    const int32_t lCount = poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i));
        QVX_DeviceChannel *poCard = poChannel ? poChannel->poToDeviceChannel() : nullptr;
        QVX_FileChannel *poData = poCard ? poCard->poGetFileChannel() : nullptr;
        if (!poCard || !poCard->bIsEnabled() || !poData || !poData->bIsDataValid())
            continue;
        vpoChannels.push_back(poCard);
        llSamples = std::max(llSamples, poData->qwGetLen(true));
    }
    if (pllSamples)
        *pllSamples = llSamples;
    return vpoChannels;
}
}  // namespace

bool QVX_MainWindow::bRecordingUnsaved() const
{
    if (!poProject || !poProject->bIsOpen() || poProject->bStored || poProject->bRecordingAnswered)
        return false;
    // A run into a data file of its own left it in the project's data
    // folder; only the temporary storage is dropped with the session.
    if (!poSettings->bGetUseTmpFile() || poProject->oGetData().lSaveCacheData == kSaveDataNever)
        return false;
    return !vpoRecordedChannels(poSettings, nullptr).empty();
}

bool QVX_MainWindow::bProjectRecordingUnsaved() const
{
    return poProject && poProject->bIsOpen() && !poProject->bIsTemporary() && bRecordingUnsaved();
}

bool QVX_MainWindow::bKeepRecordingAsFile()
{
    if (!poProject || !poProject->bIsTemporary() || !bRecordingUnsaved())
        return true;
    const int32_t lPolicy = poProject->oGetData().lSaveCacheData;
    if (lPolicy != kSaveDataAlways) {
        if (lPolicy != kSaveDataAsk)
            return true;
        const QMessageBox::StandardButton eAnswer =
            QMessageBox::question(this, tr("Save Data"), tr("The last acquisition is not saved. Save it to a file ?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Let go: the next road that ends the session does not ask again.
        if (eAnswer == QMessageBox::No) {
            poProject->bRecordingAnswered = true;
            return true;
        }
        if (eAnswer != QMessageBox::Yes)
            return false;
    }
    // A Loop's next cycle would replace the data while they are written.
    vEndRunBeforeProjectStore();
    const QString sSuggested = poSettings->sGetExportDir() + poSettings->sGetExportName() + QStringLiteral(".qvxdat");
    QString sPath = QFileDialog::getSaveFileName(this, tr("Save data to file"), sSuggested,
                                                 tr("Quvex6 data (*.qvxdat)"));
    if (sPath.isEmpty())
        return false;
    if (!sPath.endsWith(QLatin1String(".qvxdat")))
        sPath += QStringLiteral(".qvxdat");
    int64_t llSamples = 0;
    const std::vector<QVX_Channel *> vpoChannels = vpoRecordedChannels(poSettings, &llSamples);
    // The write tells its own failure.
    if (vpoChannels.empty() || !poProject->bSaveChannelsToFile(sPath, vpoChannels, llSamples))
        return false;
    poProject->bRecordingAnswered = true;
    return true;
}
