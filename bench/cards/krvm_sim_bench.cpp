// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the simulated driver library: one streaming acquisition of
// the demo digitizer (4 channels x 16 bit) with pacing off, read through the
// raw C calls the way a transfer thread reads it (wait, take one notify
// block, give it back). The library writes the samples into the caller's
// buffer; bytes/s is what it delivers there.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "qvxe_krvm_regs.h"
#include "qvx_testpaths.h"

namespace {

struct Driver {
    void* hLib = nullptr;
    PFN_krvm_hOpen hOpen = nullptr;
    PFN_krvm_vClose vClose = nullptr;
    PFN_krvm_dwSetParam_i64 dwSet = nullptr;
    PFN_krvm_dwGetParam_i64 dwGet = nullptr;
    PFN_krvm_dwDefTransfer_i64 dwDefTransfer = nullptr;
};

bool bLoad(Driver& ro)
{
    // Found next to the program through its RUNPATH, as the engine finds it.
    ro.hLib = dlopen("libkrvm_linux.so", RTLD_NOW);
    ::mkdir(QVX_BENCH_DIR, 0755);
    if (!ro.hLib)
        ro.hLib = dlopen((std::string(QVX_BENCH_DIR) + "/../bin/libkrvm_linux.so").c_str(), RTLD_NOW);
    if (!ro.hLib)
        return false;
    ro.hOpen = reinterpret_cast<PFN_krvm_hOpen>(dlsym(ro.hLib, "krvm_hOpen"));
    ro.vClose = reinterpret_cast<PFN_krvm_vClose>(dlsym(ro.hLib, "krvm_vClose"));
    ro.dwSet = reinterpret_cast<PFN_krvm_dwSetParam_i64>(dlsym(ro.hLib, "krvm_dwSetParam_i64"));
    ro.dwGet = reinterpret_cast<PFN_krvm_dwGetParam_i64>(dlsym(ro.hLib, "krvm_dwGetParam_i64"));
    ro.dwDefTransfer = reinterpret_cast<PFN_krvm_dwDefTransfer_i64>(dlsym(ro.hLib, "krvm_dwDefTransfer_i64"));
    return ro.hOpen && ro.vClose && ro.dwSet && ro.dwGet && ro.dwDefTransfer;
}

// Argument: notify size in KiB. The buffer is 16 MiB, the engine's streaming size.
void BM_FifoAcquisitionPacingOff(benchmark::State& state)
{
    static Driver s_oDrv;
    if (!s_oDrv.hLib && !bLoad(s_oDrv)) {
        state.SkipWithError("libkrvm_linux.so not found");
        return;
    }
    // The default demo cards: a scratch home without a driver setup file.
    std::string sHome = std::string(QVX_BENCH_DIR) + "/krvm_home";
    ::mkdir(sHome.c_str(), 0700);
    setenv("HOME", sHome.c_str(), 1);
    setenv("QVX_KRVM_SIM_PACING", "0", 1);

    krvm_drv_handle h = s_oDrv.hOpen("/dev/krvm0");
    if (!h) {
        state.SkipWithError("demo card 0 did not open");
        return;
    }
    const uint64_t qwNotify = static_cast<uint64_t>(state.range(0)) * 1024;
    std::vector<uint8_t> vbyBuffer(16u << 20);
    bool bOk = s_oDrv.dwSet(h, KRV_CARDMODE, KRV_REC_FIFO_SINGLE) == 0 &&
               s_oDrv.dwSet(h, KRV_CHENABLE, 0xF) == 0 && s_oDrv.dwSet(h, KRV_SAMPLERATE, 80000000) == 0 &&
               s_oDrv.dwSet(h, KRV_TIMEOUT, 250) == 0 &&
               s_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, static_cast<uint32_t>(qwNotify),
                                    vbyBuffer.data(), 0, vbyBuffer.size()) == 0 &&
               s_oDrv.dwSet(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA) == 0 &&
               s_oDrv.dwSet(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER) == 0;
    if (!bOk) {
        s_oDrv.vClose(h);
        state.SkipWithError("setup refused");
        return;
    }
    // The first wait fills the whole buffer; afterwards each pass refills
    // exactly the block the previous pass gave back.
    s_oDrv.dwSet(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA);
    uint64_t qwDelivered = 0;
    int64_t llAvail = 0, llPos = 0, llChecksum = 0;
    for (auto _ : state) {
        s_oDrv.dwSet(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA);
        s_oDrv.dwGet(h, KRV_DATA_AVAIL_USER_LEN, &llAvail);
        s_oDrv.dwGet(h, KRV_DATA_AVAIL_USER_POS, &llPos);
        llChecksum += vbyBuffer[static_cast<size_t>(llPos)];
        s_oDrv.dwSet(h, KRV_DATA_AVAIL_CARD_LEN, static_cast<int64_t>(qwNotify));
        qwDelivered += qwNotify;
    }
    benchmark::DoNotOptimize(llChecksum);
    s_oDrv.dwSet(h, KRV_DRVCMD, DRVCMD_CARD_STOP);
    s_oDrv.vClose(h);
    state.SetBytesProcessed(static_cast<int64_t>(qwDelivered));
    state.counters["avail_at_end"] = static_cast<double>(llAvail);
}

BENCHMARK(BM_FifoAcquisitionPacingOff)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
