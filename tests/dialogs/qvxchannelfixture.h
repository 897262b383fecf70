// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One set of channels registered in the application settings, shared by the
// tests of the channel information dialog, the channel chooser and the
// checked and selected channel lists:
//   analog card (serial 5000): "ai0" with acquired data (its file channel
//   valid), its linked twin "ai0 twin", "ai1" before any data, digital lines
//   "adi0" and "adi1" with valid data, "adi2" without;
//   digital I/O card (serial 6000): "dio0" with valid data;
//   file channels: "imp" (analog time signal of a data file), "nodata" (no
//   valid data yet), "fft", "hist", "digfile" (digital), "seg" (segmented
//   recording), "cache" (a record with an empty path).
// The settings own the registered channels; the fixture owns the cards and
// the data-file records and removes everything again.
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "qvxe_source/qvxe_structs.h"

#include <QString>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

class ChannelFixture
{
public:
    ChannelFixture()
    {
        QVX_Settings::vDeleteInstance();
        QVX_Settings* poSettings = QVX_Settings::poGetInstance();
        m_poAnalog->m_dwType = 0x4440;
        m_poAnalog->m_dwSerialNumber = 5000;
        m_poDigital->m_dwType = 0x7510;
        m_poDigital->m_dwSerialNumber = 6000;
        poSettings->vAddDevice(m_poAnalog.get());
        poSettings->vAddDevice(m_poDigital.get());

        auto* poAI0 = new QVX_DevAIChannel(0);
        auto* poTwin = new QVX_DevAIChannel(*poAI0);
        poTwin->vSetIsLinkedCopy(true);
        poAI0->vSetLinkedCopy(poTwin);
        poAI0->vSetDevice(m_poAnalog.get());
        poTwin->vSetDevice(m_poAnalog.get());
        poSettings->vAddDevAIChannel(0, poAI0);
        vName(poAI0, "ai0");
        vName(poTwin, "ai0 twin");
        auto* poAI0File = new QVX_FileAIChannel(poAI0->lGetChID());
        poAI0File->vSetSource(poAI0);
        poAI0File->vSetDataValid(true, false);
        poAI0->vSetFileChannel(poAI0File);
        auto* poAI1 = new QVX_DevAIChannel(0);
        poAI1->vSetDevice(m_poAnalog.get());
        poSettings->vAddDevAIChannel(0, poAI1);
        vName(poAI1, "ai1");
        for (int i = 0; i < 3; ++i)
            vAddLine(m_poAnalog.get(), 0, QString("adi%1").arg(i), i < 2);
        vAddLine(m_poDigital.get(), 1, "dio0", true);

        vAddFile("imp", new QVX_FileAIChannel(0), "/data/run 1/imp.qvxdat", true);
        vAddFile("nodata", new QVX_FileAIChannel(0), "/data/nodata.qvxdat", false);
        vAddFile("fft", new QVX_FileAIChannel(0), "/data/fft.qvxdat", true)->vSetXAxisType(1);
        vAddFile("hist", new QVX_FileAIChannel(0), "/data/hist.qvxdat", true)->vSetXAxisType(2);
        vAddFile("digfile", new QVX_FileDIChannel(0), "/data/dig.qvxdat", true);
        QVX_FileChannel* poSeg = vAddFile("seg", new QVX_FileAIChannel(0), "/data/seg.qvxdat", true);
        poSeg->vSetFlags(1);
        vAddFile("cache", new QVX_FileAIChannel(0), "", true);
    }
    // A fresh settings object: the channels go with the old one.
    ~ChannelFixture() { QVX_Settings::vDeleteInstance(); }
    ChannelFixture(const ChannelFixture&) = delete;
    ChannelFixture& operator=(const ChannelFixture&) = delete;

    // The channel of that name as the channel list holds it, or a card
    // channel's own file channel with "file:" in front of the name.
    QVX_Channel* ch(const QString& sName) const
    {
        if (sName.startsWith("file:"))
            return ch(sName.mid(5))->poGetFileChannel();
        auto it = m_oByName.find(sName);
        if (it == m_oByName.end())
            qFatal("no fixture channel %s", qPrintable(sName));
        return it->second;
    }
    QVX_FileChannel* file(const QString& sName) const { return ch(sName)->poGetFileChannel(); }
    QVX_Device* analogCard() const { return m_poAnalog.get(); }

private:
    void vName(QVX_Channel* poChannel, const QString& sName)
    {
        poChannel->vSetName(sName);
        m_oByName[sName] = poChannel;
    }
    void vAddLine(QVX_Device* poCard, uint32_t dwCard, const QString& sName, bool bValid)
    {
        auto* poLine = new QVX_DevDIChannel(0);
        poLine->vSetDevice(poCard);
        QVX_Settings::poGetInstance()->vAddDevDIChannel(dwCard, poLine);
        vName(poLine, sName);
        auto* poFile = new QVX_FileDIChannel(poLine->lGetChID());
        poFile->vSetSource(poLine);
        poFile->vSetDataValid(bValid, false);
        poFile->vSetName(sName);
        poLine->vSetFileChannel(poFile);
    }
    QVX_FileChannel* vAddFile(const QString& sName, QVX_FileChannel* poChannel, const QString& sPath, bool bValid)
    {
        m_voFiles.emplace_back(new QVX_File(int(m_voFiles.size()) + 1, sPath, 1));
        ST_QVXE_FILEINFO stInfo;
        std::memset(&stInfo, 0, sizeof stInfo);
        stInfo.BlockLen = 5000;
        m_voFiles.back()->vSetFileInfo(stInfo);
        poChannel->vSetName(sName);
        poChannel->vSetFile(m_voFiles.back().get());
        poChannel->vSetImported(true);
        poChannel->vSetDataValid(bValid, false);
        QVX_Settings::poGetInstance()->vAddFileChannel(poChannel);
        m_oByName[sName] = poChannel;
        return poChannel;
    }

    std::unique_ptr<QVX_Device> m_poAnalog = std::make_unique<QVX_Device>();
    std::unique_ptr<QVX_Device> m_poDigital = std::make_unique<QVX_Device>();
    std::vector<std::unique_ptr<QVX_File>> m_voFiles;
    std::map<QString, QVX_Channel*> m_oByName;
};
