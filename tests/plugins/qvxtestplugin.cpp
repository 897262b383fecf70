// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own test plug-in: doubles 16-bit source samples (with
// saturation) into one result channel per source. One source builds every
// variant the tests load; compile definitions choose the interface version,
// the names and the faults:
//   QVX_TP_VERSION         the interface version getPlugInVersion returns
//   QVX_TP_NAME, QVX_TP_GROUP   the name and group texts (QVX_TP_NULL_TEXTS: null)
//   QVX_TP_OMIT_DELETE, QVX_TP_OMIT_SETCUSTOM   leave out an entry point
//   QVX_TP_THROW_PROPERTIES   getCommonSettings throws
//   QVX_TP_HOSTILE         out-of-range counts and unterminated texts
//   QVX_TP_MODE            the properties' mode (default 1; 2: no results)
//   QVX_TP_FLAGS           the properties' flags (default 0)
//   QVX_TP_CRASH_NAME      getPlugInName kills the process
//   QVX_TP_CRASH_INIT      the initialiser (run by the loader) crashes
//   QVX_TP_CRASH_VERSION   getPlugInVersion crashes
//   QVX_TP_HANG_VERSION    getPlugInVersion sleeps for four minutes
//   QVX_TP_CRASH_ON_ENV    the initialiser crashes while the environment
//                          variable QVX_TESTPLUGIN_CRASH is set
//   QVX_TP_FORK_INIT       the initialiser forks a child that sleeps for two
//                          minutes; the trace gets "forked <its pid>"
//   QVX_TP_FORK_SETSID     with QVX_TP_FORK_INIT: the child leaves the
//                          process group (setsid) and forks the sleeper, as
//                          a daemon does, then ends; the trace gets the
//                          sleeper's pid once it runs
// Each entry point appends its name to the file named by the environment
// variable QVX_TESTPLUGIN_LOG (when set), the initialiser "init", so a test
// sees which code of the plug-in ran. A few extra exports (qvxTest*) let a
// test act as the plug-in would: call the host's callbacks, from a thread of
// the plug-in's own too.
#include "qvx_pluginapi.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#define QVX_TP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_oLogLock;

void vTrace(const char *pszWhat)
{
    const char *pszLog = std::getenv("QVX_TESTPLUGIN_LOG");
    if (!pszLog || !*pszLog)
        return;
    std::lock_guard<std::mutex> oLock(g_oLogLock);
    if (FILE *poFile = std::fopen(pszLog, "a")) {
        std::fprintf(poFile, "%s\n", pszWhat);
        std::fclose(poFile);
    }
}

// A crash as the probe sees one: the process ends on SIGSEGV. The default
// action is restored first, so that a sanitizer's handler in the probing
// process does not spend seconds writing its report of the crash (under
// load, past the probe's limit of 5 s) before the process ends.
[[maybe_unused]] void vCrash()
{
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

__attribute__((constructor)) void vInit()
{
    vTrace("init");
#if defined(QVX_TP_FORK_INIT) && defined(QVX_TP_FORK_SETSID)
    // The sleeper is a grandchild in a session of its own, its parent gone
    // before the initialiser returns: nothing ties it to the loader's group.
    const pid_t lChild = ::fork();
    if (lChild == 0) {
        ::setsid();
        int aiPipe[2];
        if (::pipe(aiPipe) != 0)
            ::_exit(1);
        const pid_t lSleeper = ::fork();
        if (lSleeper == 0) {
            ::close(aiPipe[0]);
            vTrace(("forked " + std::to_string(::getpid())).c_str());
            ::close(aiPipe[1]);
            ::sleep(120);
            ::_exit(0);
        }
        // Ends once the sleeper has written its trace (its end of the pipe
        // closed), so the trace is complete when the initialiser returns.
        ::close(aiPipe[1]);
        char c = 0;
        while (::read(aiPipe[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    if (lChild > 0)
        ::waitpid(lChild, nullptr, 0);
#elif defined(QVX_TP_FORK_INIT)
    const pid_t lChild = ::fork();
    if (lChild == 0) {
        ::sleep(120);
        ::_exit(0);
    }
    if (lChild > 0)
        vTrace(("forked " + std::to_string(lChild)).c_str());
#endif
#ifdef QVX_TP_CRASH_INIT
    vCrash();
#endif
#ifdef QVX_TP_CRASH_ON_ENV
    if (std::getenv("QVX_TESTPLUGIN_CRASH"))
        std::raise(SIGKILL);
#endif
}

struct Instance {
    int32_t lId = -1;
    PlugInWriteCallback pfnWrite = nullptr;
    PlugInProgressCallback pfnProgress = nullptr;
    PlugInCommandCallback pfnCommand = nullptr;
};

std::mutex g_oLock;
std::vector<Instance> g_voInstances;
std::atomic<int32_t> g_lHostCards{-1};
std::atomic<int32_t> g_lLoadedPairs{-1};
// How processDataBlocks fails (qvxTestSetRunFault): 0 it does not, 1 it
// refuses the blocks, 2 it throws, 3 it writes blocks of an unknown type,
// 4 it never reports its progress (so never its completion), 5 the first
// result record names result channel 3.
std::atomic<int32_t> g_lRunFault{0};
// What the results carry besides the samples (qvxTestSetResultShape).
std::mutex g_oShapeLock;
bool g_bShape = false;
PlugInChannelBlock g_oShape = {};
std::atomic<uint32_t> g_dwPropertiesFlags{0};
std::atomic<bool> g_bPropertiesFlagsSet{false};
// The yes/no query before the first block of a run (qvxTestSetQuery):
// "No" leaves the samples as they are.
std::atomic<bool> g_bQuery{false};
std::atomic<int32_t> g_lGain{2};
// Results written later by a thread of the plug-in (qvxTestSetOwnThread).
std::atomic<bool> g_bOwnThread{false};
std::atomic<bool> g_bStop{false};
std::atomic<long> g_lThreadCalls{0};
std::thread g_oThread;

Instance oFind(int32_t lId)
{
    std::lock_guard<std::mutex> oLock(g_oLock);
    for (const Instance &roInstance : g_voInstances) {
        if (roInstance.lId == lId)
            return roInstance;
    }
    // An unknown id: the callbacks of the last instance, so a test can
    // also hand the host an id it does not know.
    return g_voInstances.empty() ? Instance() : g_voInstances.back();
}

// A 16x16 icon as image file contents (XPM is text, so it fits here).
const char kIcon[] = "/* XPM */\n"
                     "static char *icon[] = {\n"
                     "\"16 16 2 1\",\n"
                     "\"  c #FFFFFF\",\n"
                     "\". c #2060C0\",\n"
                     "\"................\",\n\"................\",\n\"..            ..\",\n"
                     "\"..  ..    ..  ..\",\n\"..   ..  ..   ..\",\n\"..    ....    ..\",\n"
                     "\"..     ..     ..\",\n\"..    ....    ..\",\n\"..   ..  ..   ..\",\n"
                     "\"..  ..    ..  ..\",\n\"..            ..\",\n\"..            ..\",\n"
                     "\"................\",\n\"................\",\n\"................\",\n"
                     "\"................\"};\n";

const char *const kChoices[] = {"one", "two", "three"};

} // namespace

QVX_TP_EXPORT void createPlugInInstance(int32_t lInstance, PlugInWriteCallback pfnWrite,
                                        PlugInProgressCallback pfnProgress, PlugInCommandCallback pfnCommand)
{
    vTrace("createPlugInInstance");
    std::lock_guard<std::mutex> oLock(g_oLock);
    Instance oInstance;
    oInstance.lId = lInstance;
    oInstance.pfnWrite = pfnWrite;
    oInstance.pfnProgress = pfnProgress;
    oInstance.pfnCommand = pfnCommand;
    g_voInstances.push_back(oInstance);
}

#ifndef QVX_TP_OMIT_DELETE
QVX_TP_EXPORT void deletePlugInInstance(int32_t lInstance)
{
    vTrace("deletePlugInInstance");
    std::lock_guard<std::mutex> oLock(g_oLock);
    for (auto it = g_voInstances.begin(); it != g_voInstances.end(); ++it) {
        if (it->lId == lInstance) {
            g_voInstances.erase(it);
            break;
        }
    }
}
#endif

QVX_TP_EXPORT int32_t getPlugInVersion(void)
{
    vTrace("getPlugInVersion");
#ifdef QVX_TP_CRASH_VERSION
    vCrash();
#endif
#ifdef QVX_TP_HANG_VERSION
    std::this_thread::sleep_for(std::chrono::minutes(4));
#endif
    return QVX_TP_VERSION;
}

QVX_TP_EXPORT const char *getPlugInName(void)
{
    vTrace("getPlugInName");
#ifdef QVX_TP_CRASH_NAME
    std::raise(SIGKILL);
#endif
#ifdef QVX_TP_NULL_TEXTS
    return nullptr;
#else
    return QVX_TP_NAME;
#endif
}

QVX_TP_EXPORT const char *getGroupName(void)
{
    vTrace("getGroupName");
#ifdef QVX_TP_NULL_TEXTS
    return nullptr;
#else
    return QVX_TP_GROUP;
#endif
}

QVX_TP_EXPORT const char *getErrorText(int32_t)
{
    vTrace("getErrorText");
    return "The test plug-in was told to fail.";
}

QVX_TP_EXPORT void loadConfiguration(int32_t, const PlugInConfigPair *poPairs, uint32_t dwCount)
{
    vTrace("loadConfiguration");
    g_lLoadedPairs = static_cast<int32_t>(dwCount);
    // The pairs as "key=value" lines in the trace.
    for (uint32_t i = 0; i < dwCount && i < 4; ++i) {
        char szLine[300];
        std::snprintf(szLine, sizeof(szLine), "pair %s=%s", poPairs[i].pszKey, poPairs[i].pszValue);
        vTrace(szLine);
    }
}

QVX_TP_EXPORT void saveConfiguration(int32_t, PlugInConfigPair *poPairs)
{
    vTrace("saveConfiguration");
#ifdef QVX_TP_HOSTILE
    // A key that fills its whole buffer, without a terminator.
    std::memset(poPairs[0].pszKey, 'K', QVX_PLUGIN_CONFIG_TEXT_SIZE);
    std::memset(poPairs[0].pszValue, 'V', QVX_PLUGIN_CONFIG_TEXT_SIZE);
#else
    // The second pair left empty: the host must still take the third.
    std::strcpy(poPairs[0].pszKey, "Gain");
    std::strcpy(poPairs[0].pszValue, "2");
    std::strcpy(poPairs[2].pszKey, "Mode");
    std::strcpy(poPairs[2].pszValue, "two");
#endif
}

QVX_TP_EXPORT void setCommonSettings(int32_t, const PlugInHostInfo *poInfo)
{
    vTrace("setCommonSettings");
    g_lHostCards = poInfo ? poInfo->lCardCount : -1;
}

QVX_TP_EXPORT void getCommonSettings(int32_t, void *pvProperties)
{
    vTrace("getCommonSettings");
#ifdef QVX_TP_THROW_PROPERTIES
    (void)pvProperties;
    throw std::runtime_error("the test plug-in's properties fail");
#else
#if QVX_TP_VERSION == 1
    PlugInPropertiesV1 *poProperties = static_cast<PlugInPropertiesV1 *>(pvProperties);
    poProperties->lResultsPerSource = 1;
    poProperties->lMinSources = 1;
    poProperties->pszBaseName = "x2_";
#else
    PlugInProperties *poProperties = static_cast<PlugInProperties *>(pvProperties);
#ifdef QVX_TP_MODE
    poProperties->lMode = QVX_TP_MODE;
#else
    poProperties->lMode = 1;
#endif
    poProperties->lResultsPerSource = 1;
    poProperties->lMinSources = 1;
    poProperties->pszBaseName = "x2_";
#ifdef QVX_TP_FLAGS
    poProperties->dwFlags = QVX_TP_FLAGS;
#endif
    if (g_bPropertiesFlagsSet)
        poProperties->dwFlags = g_dwPropertiesFlags;
#if QVX_TP_VERSION != 2
    poProperties->dVersion = 1.5;
    poProperties->pbyIcon = reinterpret_cast<const uint8_t *>(kIcon);
    poProperties->lIconSize = static_cast<int32_t>(sizeof(kIcon) - 1);
#endif
#endif
#endif
}

QVX_TP_EXPORT int32_t getCustomSettings(int32_t, PlugInCustomSetting *poSettings)
{
    vTrace("getCustomSettings");
    poSettings[0].dwKind = QVX_PLUGIN_SETTING_DOUBLE;
    poSettings[0].pszName = "Gain";
    poSettings[0].dValueDefault = 2.0;
    poSettings[0].dMinimum = 0.0;
    poSettings[0].dMaximum = 10.0;
    poSettings[0].dStep = 0.05;
    poSettings[1].dwKind = 7;  // no kind the host knows
    poSettings[1].pszName = "Unknown";
    poSettings[2].dwKind = QVX_PLUGIN_SETTING_CHOICE;
    poSettings[2].pszName = "Mode";
    poSettings[2].apszChoices[0] = kChoices[0];
    poSettings[2].apszChoices[1] = kChoices[1];
    poSettings[2].apszChoices[2] = kChoices[2];
#ifdef QVX_TP_HOSTILE
    poSettings[2].dwChoiceCount = 1000;
    return 500;
#elif defined(QVX_TP_TEXT_SETTING)
    poSettings[2].dwChoiceCount = 3;
    poSettings[3].dwKind = QVX_PLUGIN_SETTING_TEXT;
    poSettings[3].pszName = "Label";
    poSettings[3].pszTextDefault = "abc";
    return 4;
#else
    poSettings[2].dwChoiceCount = 3;
    return 3;
#endif
}

#ifdef QVX_TP_TEXT_SETTING
namespace {
// The text the host handed last, kept as a pointer: reading it later shows
// whether the host's copy is still alive.
const char *g_pszKeptText = nullptr;
}  // namespace
#endif

#ifndef QVX_TP_OMIT_SETCUSTOM
QVX_TP_EXPORT void setCustomSettings(int32_t, PlugInCustomSetting *poSettings, uint32_t dwCount)
{
    vTrace("setCustomSettings");
#ifdef QVX_TP_TEXT_SETTING
    if (dwCount > 3)
        g_pszKeptText = poSettings[3].pszTextResult;
#else
    (void)poSettings;
    (void)dwCount;
#endif
}
#endif

#ifdef QVX_TP_TEXT_SETTING
// The kept text, read now (empty before any setCustomSettings).
QVX_TP_EXPORT size_t qvxTestKeptText(char *pszOut, size_t nSize)
{
    size_t n = 0;
    for (; g_pszKeptText && g_pszKeptText[n] && n + 1 < nSize; ++n)
        pszOut[n] = g_pszKeptText[n];
    if (nSize)
        pszOut[n] = 0;
    return n;
}
#endif

namespace {

// The blocks of a call as one trace line: "blocks" and, per record,
// " start+count#index".
template <typename Block>
void vTraceBlocks(const Block *poSources, uint32_t dwCount)
{
    std::string sLine = "blocks";
    for (uint32_t i = 0; i < dwCount; ++i) {
        char szRecord[80];
        std::snprintf(szRecord, sizeof(szRecord), " %lld+%d#%d", static_cast<long long>(poSources[i].llStart),
                      poSources[i].lCount, poSources[i].lIndex);
        sLine += szRecord;
    }
    vTrace(sLine.c_str());
}

// One call's results, kept with their samples until they are written.
template <typename Block>
struct ResultSet {
    int32_t lInstance = -1;
    std::vector<Block> voRecords;
    std::vector<std::vector<int16_t>> vvnData;
    double dPercent = 0.0;
};

// The own thread's queue: results handed over by processDataBlocks, written
// in order.
std::mutex g_oQueueLock;
std::condition_variable g_oQueueChanged;
std::vector<std::function<void()>> g_vfnQueue;
std::thread g_oWriter;
bool g_bWriterStop = false;

void vWriterLoop()
{
    std::unique_lock<std::mutex> oLock(g_oQueueLock);
    for (;;) {
        g_oQueueChanged.wait(oLock, [] { return g_bWriterStop || !g_vfnQueue.empty(); });
        if (g_vfnQueue.empty() && g_bWriterStop)
            return;
        std::function<void()> fnNext = g_vfnQueue.front();
        g_vfnQueue.erase(g_vfnQueue.begin());
        oLock.unlock();
        // A little later than the call that handed them over.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        fnNext();
        oLock.lock();
    }
}

void vStopWriter()
{
    {
        std::lock_guard<std::mutex> oLock(g_oQueueLock);
        g_bWriterStop = true;
        g_oQueueChanged.notify_all();
    }
    if (g_oWriter.joinable())
        g_oWriter.join();
    std::lock_guard<std::mutex> oLock(g_oQueueLock);
    g_vfnQueue.clear();
}

// A writer still running when the library goes would end the process.
__attribute__((destructor)) void vEndWriter()
{
    vStopWriter();
}

void vQueue(std::function<void()> fnWrite)
{
    std::lock_guard<std::mutex> oLock(g_oQueueLock);
    if (!g_oWriter.joinable()) {
        g_bWriterStop = false;
        g_oWriter = std::thread(vWriterLoop);
    }
    g_vfnQueue.push_back(std::move(fnWrite));
    g_oQueueChanged.notify_all();
}

bool bAskToDouble(const Instance &roInstance)
{
    if (!roInstance.pfnCommand)
        return true;
#if QVX_TP_VERSION == 2
    const auto pfnGeneric = reinterpret_cast<void (*)()>(roInstance.pfnCommand);
    return reinterpret_cast<PlugInCommandCallbackV2>(pfnGeneric)(roInstance.lId, QVX_PLUGIN_CMD_QUERY_YESNO,
                                                                 "Double the samples?");
#else
    const PlugInQueryAnswer oAnswer =
        roInstance.pfnCommand(roInstance.lId, QVX_PLUGIN_CMD_QUERY_YESNO, "Double the samples?");
    return oAnswer.byAnswered && oAnswer.lValueCount == 1 && oAnswer.alValues[0] == 1;
#endif
}

} // namespace

QVX_TP_EXPORT bool processDataBlocks(int32_t lInstance, const void *pvRecords, uint32_t dwCount)
{
    vTrace("processDataBlocks");
#if QVX_TP_VERSION == 1 || QVX_TP_VERSION == 2
    typedef PlugInChannelBlockV2 Block;
#else
    typedef PlugInChannelBlock Block;
#endif
    const int32_t lFault = g_lRunFault.load();
    if (lFault == 1)
        return false;
    if (lFault == 2)
        throw std::runtime_error("processDataBlocks told to throw");
    const Instance oInstance = oFind(lInstance);
    if (!oInstance.pfnWrite || !pvRecords)
        return false;
    const Block *poSources = static_cast<const Block *>(pvRecords);
    vTraceBlocks(poSources, dwCount);
    if (g_bQuery && dwCount > 0 && poSources[0].llStart == 0) {
        const bool bDouble = bAskToDouble(oInstance);
        g_lGain = bDouble ? 2 : 1;
        vTrace(bDouble ? "answer yes" : "answer no");
    }
    const int32_t lGain = g_lGain;
    auto poSet = std::make_shared<ResultSet<Block>>();
    poSet->lInstance = lInstance;
    poSet->voRecords.resize(dwCount);
    poSet->vvnData.resize(dwCount);
    bool bLast = false;
    for (uint32_t i = 0; i < dwCount; ++i) {
        const Block &roSource = poSources[i];
        if (roSource.lDataType != QVX_PLUGIN_DATA_INT16 || roSource.lCount < 0)
            return false;
        std::vector<int16_t> &rvnOut = poSet->vvnData[i];
        rvnOut.resize(static_cast<size_t>(roSource.lCount));
        const int16_t *pnIn = static_cast<const int16_t *>(roSource.pvData);
        for (int32_t n = 0; n < roSource.lCount; ++n) {
            const int32_t lDoubled = lGain * static_cast<int32_t>(pnIn[n]);
            rvnOut[static_cast<size_t>(n)] =
                static_cast<int16_t>(lDoubled > 32767 ? 32767 : lDoubled < -32768 ? -32768 : lDoubled);
        }
        Block oResult = roSource;
        oResult.lIndex = static_cast<int32_t>(i);
        oResult.pvData = rvnOut.data();
        if (lFault == 3)
            oResult.lDataType = 5;
        if (lFault == 5 && i == 0)
            oResult.lIndex = 3;
        {
            std::lock_guard<std::mutex> oLock(g_oShapeLock);
            if (g_bShape) {
                // The shape's fields the host reads from a result, the long
                // form's only where the record has them.
                oResult.dwFlags = g_oShape.dwFlags;
                oResult.pszUnitName = g_oShape.pszUnitName;
                oResult.dRawUpper = g_oShape.dRawUpper;
                oResult.dRawLower = g_oShape.dRawLower;
                oResult.dUnitUpper = g_oShape.dUnitUpper;
                oResult.dUnitLower = g_oShape.dUnitLower;
                oResult.dRangeMax = g_oShape.dRangeMax;
                oResult.dRangeMin = g_oShape.dRangeMin;
                std::memcpy(reinterpret_cast<unsigned char *>(&oResult) + sizeof(PlugInChannelBlockV2),
                            reinterpret_cast<const unsigned char *>(&g_oShape) + sizeof(PlugInChannelBlockV2),
                            sizeof(Block) - sizeof(PlugInChannelBlockV2));
            }
        }
        poSet->voRecords[i] = oResult;
        bLast = roSource.llStart + roSource.lCount >= roSource.llLength;
    }
    if (dwCount > 0) {
        const Block &roFirst = poSources[0];
        poSet->dPercent = bLast ? 100.0
                          : roFirst.llLength > 0
                              ? 100.0 * double(roFirst.llStart + roFirst.lCount) / double(roFirst.llLength)
                              : 100.0;
    }
    auto fnWrite = [poSet, lFault]() {
        const Instance oOwner = oFind(poSet->lInstance);
        if (!oOwner.pfnWrite ||
            !oOwner.pfnWrite(poSet->lInstance, poSet->voRecords.data(), uint32_t(poSet->voRecords.size())))
            return false;
        if (oOwner.pfnProgress && !poSet->voRecords.empty() && lFault != 4)
            oOwner.pfnProgress(poSet->lInstance, poSet->dPercent);
        return true;
    };
    if (g_bOwnThread) {
        vQueue([fnWrite]() { fnWrite(); });
        return true;
    }
    return fnWrite();
}

// --- test exports ------------------------------------------------------------

// The card count the last setCommonSettings carried (-1 before).
QVX_TP_EXPORT int32_t qvxTestHostCards(void)
{
    return g_lHostCards;
}

// Makes processDataBlocks fail from now on (0: work again).
QVX_TP_EXPORT void qvxTestSetRunFault(int32_t lFault)
{
    g_lRunFault = lFault;
}

// From now on every result record carries poShape's flags, range, unit
// name and points (and the long form's x fields), and the properties carry
// dwPropertiesFlags; null goes back to the plain results. The shape's texts
// must outlive its use.
QVX_TP_EXPORT void qvxTestSetResultShape(const PlugInChannelBlock *poShape, uint32_t dwPropertiesFlags)
{
    std::lock_guard<std::mutex> oLock(g_oShapeLock);
    g_bShape = poShape != nullptr;
    g_oShape = poShape ? *poShape : PlugInChannelBlock{};
    g_dwPropertiesFlags = dwPropertiesFlags;
    g_bPropertiesFlagsSet = poShape != nullptr;
}

// Asks a yes/no query before the first block of each run (bQuery) and
// doubles only after "Yes"; false: no query, doubled.
QVX_TP_EXPORT void qvxTestSetQuery(bool bQuery)
{
    g_bQuery = bQuery;
    g_lGain = 2;
}

// Results (and progress) written by a thread of the plug-in after
// processDataBlocks has returned (bOwn), or within the call.
QVX_TP_EXPORT void qvxTestSetOwnThread(bool bOwn)
{
    g_bOwnThread = bOwn;
    if (!bOwn)
        vStopWriter();
}

// The pair count the last loadConfiguration carried (-1 before).
QVX_TP_EXPORT int32_t qvxTestLoadedPairs(void)
{
    return g_lLoadedPairs;
}

// Calls the command callback of instance lInstance as the plug-in would.
QVX_TP_EXPORT PlugInQueryAnswer qvxTestCommand(int32_t lInstance, int32_t lCommand, const char *pszText)
{
    PlugInQueryAnswer oAnswer = {};
    const Instance oInstance = oFind(lInstance);
    if (oInstance.pfnCommand)
        oAnswer = oInstance.pfnCommand(lInstance, lCommand, pszText);
    return oAnswer;
}

// The same through the bool form that version 2 gets.
QVX_TP_EXPORT bool qvxTestCommandV2(int32_t lInstance, int32_t lCommand, const char *pszText)
{
    const Instance oInstance = oFind(lInstance);
    if (!oInstance.pfnCommand)
        return false;
    // Through a generic function type: version 2 was handed the bool form.
    const auto pfnGeneric = reinterpret_cast<void (*)()>(oInstance.pfnCommand);
    return reinterpret_cast<PlugInCommandCallbackV2>(pfnGeneric)(lInstance, lCommand, pszText);
}

// Hands lCount records of data type lDataType with four samples to the
// write callback; answers its result.
QVX_TP_EXPORT bool qvxTestWrite(int32_t lInstance, int32_t lDataType, uint32_t dwCount)
{
    const Instance oInstance = oFind(lInstance);
    if (!oInstance.pfnWrite)
        return false;
    static const int16_t anData[4] = {1, 2, 3, 4};
    PlugInChannelBlock aoRecords[2] = {};
    for (PlugInChannelBlock &roRecord : aoRecords) {
        roRecord.lDataType = lDataType;
        roRecord.lCount = 4;
        roRecord.llLength = 4;
        roRecord.pvData = anData;
    }
    return oInstance.pfnWrite(lInstance, dwCount ? aoRecords : nullptr, dwCount);
}

QVX_TP_EXPORT bool qvxTestProgress(int32_t lInstance, double dPercent)
{
    const Instance oInstance = oFind(lInstance);
    return oInstance.pfnProgress && oInstance.pfnProgress(lInstance, dPercent);
}

// A thread of the plug-in calling the write and progress callbacks of
// instance lInstance until qvxTestStopThread.
QVX_TP_EXPORT void qvxTestStartThread(int32_t lInstance)
{
    const Instance oInstance = oFind(lInstance);
    g_bStop = false;
    g_lThreadCalls = 0;
    g_oThread = std::thread([oInstance, lInstance]() {
        static const int16_t anData[4] = {1, 2, 3, 4};
        PlugInChannelBlock oRecord = {};
        oRecord.lDataType = QVX_PLUGIN_DATA_INT16;
        oRecord.lCount = 4;
        oRecord.llLength = 4;
        oRecord.pvData = anData;
        while (!g_bStop) {
            if (oInstance.pfnWrite)
                oInstance.pfnWrite(lInstance, &oRecord, 1);
            if (oInstance.pfnProgress)
                oInstance.pfnProgress(lInstance, 50.0);
            ++g_lThreadCalls;
        }
    });
}

QVX_TP_EXPORT long qvxTestThreadCalls(void)
{
    return g_lThreadCalls;
}

QVX_TP_EXPORT void qvxTestStopThread(void)
{
    g_bStop = true;
    if (g_oThread.joinable())
        g_oThread.join();
}
