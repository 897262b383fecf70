// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/formulasampleindextable.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex& roTableMutex()
{
    static std::mutex s_oMutex;
    return s_oMutex;
}

// Nodes of a std::map never move, but the entries are held by pointer anyway
// so that their address is plainly independent of the map's layout.
std::map<int32_t, std::unique_ptr<std::atomic<double>>>& roTable()
{
    static std::map<int32_t, std::unique_ptr<std::atomic<double>>> s_oTable;
    return s_oTable;
}

} // namespace

std::atomic<double>* FormulaSampleIndexTable::padEntry(int32_t lJobId)
{
    std::lock_guard<std::mutex> oLock(roTableMutex());
    std::unique_ptr<std::atomic<double>>& rpoEntry = roTable()[lJobId];
    if (!rpoEntry)
        rpoEntry = std::make_unique<std::atomic<double>>(0.0);
    return rpoEntry.get();
}
