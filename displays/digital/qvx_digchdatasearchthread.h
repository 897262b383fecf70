// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMutex>
#include <QThread>
#include <cstdint>

#include "interface/qvx_dataaccessinterface.h"
#include "displays/qvx_displayenums.h"

class QVX_DigitalBus;
class QVX_FileDIChannel;

// The place a digital search found, or the start position the display
// keeps for a channel. A new entry is all zero.
struct DigChSearchResult
{
    int32_t lLevel = 0;     // 1 rising edge (and bus match), 2 falling edge, 0 pulses and start positions
    int32_t lEndCode = 0;   // 0, written with the pulse end
    double dTime = 0.0;     // microseconds
    double dEndTime = 0.0;  // microseconds: the end of a pulse
};

// The search results of one digital display, by channel id (the digital
// file channel's or the bus's). The display owns it; a running search
// writes its own entry from its thread, so every access goes through the
// operations of QVX_DigChDataSearchThread, which hold the lock.
struct DigChSearchResultMap
{
    mutable QMutex oMutex;
    QHash<int32_t, DigChSearchResult> oResults;
};

// One search in the stored data of one digital line or bus: the next or
// previous rising, falling or any edge (any change of a bus), high or low
// pulse whose width satisfies a comparison, or place where a bus takes a
// value; the lCount-th match from the start time on is the place found.
// The data are read block by block through the thread's own data-access
// interface; every block read is given back on every path, and a read
// that fails ends the search with its code.
//
// Created for one request, started once; run emits at most one of the two
// signals. The line or bus and the result map are borrowed and outlive
// the thread; the request is a copy.
class QVX_DigChDataSearchThread : public QThread, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    // The engine handle comes from the application settings; a test may
    // replace it with vSetEngine before the start.
    QVX_DigChDataSearchThread(QVX_FileDIChannel* poChannel, DigChSearchResultMap* poResults,
                              const ST_DI_SEARCH_SET& stSearch);
    QVX_DigChDataSearchThread(QVX_DigitalBus* poBus, DigChSearchResultMap* poResults,
                              const ST_DI_SEARCH_SET& stSearch);
    ~QVX_DigChDataSearchThread() override;

    // The code of the block read or free that ended the search, 0 when none
    // failed.
    uint32_t dwGetError() const { return m_dwError; }

    // Result-map operations; each takes the map's lock. Set creates the
    // entry when needed; get answers 0 for an id without entry.
    static void initSearchResult(DigChSearchResultMap* poMap, int32_t lChId);
    static void setSearchResult(DigChSearchResultMap* poMap, int32_t lChId, int32_t lCode, double dTime);
    static void setSearchResultEnd(DigChSearchResultMap* poMap, int32_t lChId, int32_t lCode, double dTime);
    static double getSearchResultTime(const DigChSearchResultMap* poMap, int32_t lChId);
    static int32_t getSearchResultLevel(const DigChSearchResultMap* poMap, int32_t lChId);
    static double getSearchResultEndTime(const DigChSearchResultMap* poMap, int32_t lChId);

    // Time (microseconds) of sample i of a line, by the rule the display
    // draws it with (trigger delay, sample offset and x offset included).
    static double dSampleTime(const QVX_FileDIChannel* poRef, int64_t i);
    // The sample of a line nearest to a time (microseconds) by the same
    // rule, within the line's samples; -1 for a line without samples or a
    // time that names none.
    static int64_t llSampleAt(const QVX_FileDIChannel* poRef, double dTime_us);

Q_SIGNALS:
    void sigSearchFinished(int lSearchType, int lChId);
    void sigSearchUnsuccessful();

protected:
    void run() override;

private:
    struct Match
    {
        bool bFound = false;
        int32_t lCode = 0;
        double dTime = 0.0;
        double dEndTime = 0.0;
        bool bPulse = false;
    };
    // Walks the samples of poRef (the bus's reference line) with the
    // selection made; ends early when an interruption is requested.
    Match oScan(QVX_FileDIChannel* poRef, bool bBus, uint32_t dwBusValue);

    QVX_FileDIChannel* m_poChannel = nullptr;
    QVX_DigitalBus* m_poBus = nullptr;
    DigChSearchResultMap* m_poResults = nullptr;
    ST_DI_SEARCH_SET m_stSearch;
    uint32_t m_dwError = 0;
    // Bus searches: word bit of line i (rank of its channel index among
    // the selected ones).
    QVector<int32_t> m_alLineBit;
};
