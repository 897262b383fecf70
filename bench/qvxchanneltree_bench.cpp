// SPDX-License-Identifier: GPL-3.0-or-later
// The input channel tree filled (vAddChannel) and refreshed (vUpdate) with
// 32 cards of 64 analog inputs plus 1000 imported channels in 10 data
// files, against the same mix at a tenth of the rows (32 cards of 6 inputs,
// 100 channels in 10 files). "fill_ratio" and "update_ratio" are the large
// set's time over the small set's (a tree that stays linear in its rows
// gives about 10); "bytes_per_row_small" and "bytes_per_row_large" are the
// heap the filled tree holds per row and should stay flat. Offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "qvxe_source/qvxe_structs.h"
#include "qvxbenchapp.h"

namespace {

// Members are destroyed in reverse order, so the channels go before the cards and files whose raw
// pointers they were given. The set must outlive every tree filled from it.
struct ChannelSet {
    std::vector<std::unique_ptr<QVX_Device>> vpoCards;
    std::vector<std::unique_ptr<QVX_DevAIChannel>> vpoInputs;
    std::vector<std::unique_ptr<QVX_File>> vpoFiles;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoImported;
    // Counts channels only; cards and files are not included in the per-row figures.
    size_t dwRows() const { return vpoInputs.size() + vpoImported.size(); }
};

// One description shared by all inputs of a set. The struct is zeroed first, so every field not
// assigned below is 0.
ST_QVXE_AIINFO stInfo()
{
    ST_QVXE_AIINFO st;
    std::memset(&st, 0, sizeof st);
    st.dwIResolution = 16;
    st.dwMaxADCValue = 32767;
    st.dwInputPaths = 1;
    // The count must match the entries filled in: index 0 and 1 each pair a minimum with its
    // maximum.
    st.astPath[0].dwIRangeCount = 2;
    st.astPath[0].alIRangeMin[0] = -1000;
    st.astPath[0].alIRangeMax[0] = 1000;
    st.astPath[0].alIRangeMin[1] = -10000;
    st.astPath[0].alIRangeMax[1] = 10000;
    return st;
}

// Rows are 32 * lInputsPerCard + 10 * lImportedPerFile: (6, 10) gives 192 + 100 = 292, (64, 100)
// gives 2048 + 1000 = 3048.
std::unique_ptr<ChannelSet> poMakeSet(int lInputsPerCard, int lImportedPerFile)
{
    auto po = std::make_unique<ChannelSet>();
    const ST_QVXE_AIINFO st = stInfo();
    for (int c = 0; c < 32; ++c) {
        po->vpoCards.emplace_back(new QVX_Device());
        QVX_Device *poCard = po->vpoCards.back().get();
        poCard->m_sTypeName = "Quaz.4440-x8";
        poCard->m_sSerialNumber = QString::number(200000 + c);
        for (int i = 0; i < lInputsPerCard; ++i) {
            // The number stays unique while a card has at most 100 inputs: card 3, input 5 gives
            // 305, and card 4 starts at 400.
            po->vpoInputs.emplace_back(new QVX_DevAIChannel(c * 100 + i));
            QVX_DevAIChannel *poInput = po->vpoInputs.back().get();
            poInput->vSetDevice(poCard);
            poInput->vSetInfo(st);
            poInput->vSetName(QString("C%1-AI%2").arg(c).arg(i));
            // The link is made both ways: the input knows its card, and the card lists the input.
            poCard->m_voAIChannels.append(poInput);
        }
    }
    for (int f = 0; f < 10; ++f) {
        po->vpoFiles.emplace_back(new QVX_File(f + 1, QString("/bench/run%1.qvxdat").arg(f), 1));
        ST_QVXE_FILEINFO stFile;
        std::memset(&stFile, 0, sizeof stFile);
        po->vpoFiles.back()->vSetFileInfo(stFile);
        for (int i = 0; i < lImportedPerFile; ++i) {
            po->vpoImported.emplace_back(new QVX_FileAIChannel(0));
            QVX_FileAIChannel *poChannel = po->vpoImported.back().get();
            poChannel->vSetName(QString("F%1-%2").arg(f).arg(i));
            poChannel->vSetFile(po->vpoFiles.back().get());
            // Restarts at 0 for each file, so a channel is told apart by its file and index
            // together.
            poChannel->vSetIndexInFile(i);
            poChannel->vSetImported(true);
        }
    }
    return po;
}

void vFill(QVX_DlgChannelList &roTree, ChannelSet &roSet)
{
    for (auto &po : roSet.vpoInputs)
        roTree.vAddChannel(po.get());
    for (auto &po : roSet.vpoImported)
        roTree.vAddChannel(po.get());
}

struct Measure {
    double dFillNs = 0, dUpdateNs = 0, dBytesPerRow = 0;
};

// Builds, fills and updates a fresh tree, which is destroyed on return, so each call starts
// without rows from the one before.
Measure oMeasure(ChannelSet &roSet)
{
    Measure o;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // Taken before the tree is constructed, so the dialog's fixed cost is spread over the rows too
    // and weighs more on 292 rows than on 3048. The fill time likewise includes the construction.
    const size_t dwHeapBefore = mallinfo2().uordblks;
    QElapsedTimer oClock;
    oClock.start();
    auto poTree = std::make_unique<QVX_DlgChannelList>(poSettings, nullptr);
    vFill(*poTree, roSet);
    o.dFillNs = double(oClock.nsecsElapsed());
    o.dBytesPerRow = double(mallinfo2().uordblks - dwHeapBefore) / double(roSet.dwRows());
    oClock.restart();
    poTree->vUpdate();
    o.dUpdateNs = double(oClock.nsecsElapsed());
    return o;
}

void BM_ChannelTreeScaling(benchmark::State &oState)
{
    QVX_Settings::poGetInstance()->poGetSettingMode()->dwMode = 0x1;
    auto poSmall = poMakeSet(6, 10);
    auto poLarge = poMakeSet(64, 100);
    Measure oSmall, oLarge;
    for (auto _ : oState) {
        // Each pass overwrites both results, so the counters below come from the last pass.
        oSmall = oMeasure(*poSmall);
        oLarge = oMeasure(*poLarge);
    }
    oState.counters["rows_small"] = double(poSmall->dwRows());
    oState.counters["rows_large"] = double(poLarge->dwRows());
    // A zero time for the small set reports 0 instead of dividing by it. With 3048 rows against
    // 292, strictly linear growth gives about 10.4.
    oState.counters["fill_ratio"] = oSmall.dFillNs > 0 ? oLarge.dFillNs / oSmall.dFillNs : 0.0;
    oState.counters["update_ratio"] = oSmall.dUpdateNs > 0 ? oLarge.dUpdateNs / oSmall.dUpdateNs : 0.0;
    oState.counters["bytes_per_row_small"] = oSmall.dBytesPerRow;
    oState.counters["bytes_per_row_large"] = oLarge.dBytesPerRow;
}
BENCHMARK(BM_ChannelTreeScaling)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv, [] {
        // Every tree that was handed the settings instance is already gone here, as oMeasure keeps
        // none.
        QVX_Settings::vDeleteInstance();
    });
}
