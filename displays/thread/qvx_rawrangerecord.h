// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <map>
#include <utility>

class QVX_FileChannel;

// The smallest and largest raw value a display's worker has met per
// channel during its pass. The worker writes it and the GUI thread reads
// it when it fits the value range, so every access holds the lock. Each
// display keeps its own record rather than fields on the channel: two
// displays of one channel fit each to its own pass, and a reset or a
// widening by one worker must not reach another's while it runs.
class QVX_RawRangeRecord
{
public:
    // Starts the channel's range anew with nothing met yet, so the first
    // value met is both its smallest and its largest.
    void vReset(const QVX_FileChannel* poChannel);
    // Widens the channel's range to take dRaw; a channel not yet reset
    // starts at dRaw.
    void vObserve(const QVX_FileChannel* poChannel, double dRaw);
    // The channel's range; false when it met no value since its reset.
    bool bGet(const QVX_FileChannel* poChannel, double& rdMin, double& rdMax) const;

private:
    mutable QMutex m_oMutex;
    std::map<const QVX_FileChannel*, std::pair<double, double>> m_oRange;
};
