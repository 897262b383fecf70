// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFormatHost: what a data file format needs of the data manager beyond
// the file base's host (QVXEFileHost): the raw data cache it sets up before
// it takes blocks, the split sizes of a file set and the disk settings. The
// data manager (QVXEData) implements it; formats see only this, so they
// stay below the engine layer.
//
// Threads: the getters read atomics and may be called from any thread;
// vConfigureRawCache is called on the opening caller's thread.
#pragma once

#include <cstdint>

#include "qvxe_filevirt.h"

class QVXEFormatHost : public QVXEFileHost {
public:
    // "SimulatedHDWrite": data is not written to disk.
    virtual bool bSimulatedHDWrite() const = 0;
    // "SynchronousIOOnly": no asynchronous I/O.
    virtual bool bSynchronousIOOnly() const = 0;
    // "SplitSize_MB" and "SplitSize_Samples", the split sizes of a file set.
    virtual double dGetSplitSizeMB() const = 0;
    virtual double dGetSplitSizeSamples() const = 0;
    // Bytes of a raw cache's size setting (0 raw data, 1 timestamps, 2 slow data).
    virtual uint64_t qwGetRawCacheSetting(uint32_t dwCache) const = 0;
    // Sets up the raw data cache from its setting when it is not configured.
    virtual void vConfigureRawCache() = 0;

protected:
    ~QVXEFormatHost() = default;
};
