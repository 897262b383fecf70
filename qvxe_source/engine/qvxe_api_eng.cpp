// SPDX-License-Identifier: GPL-3.0-or-later
// Engine functions of the call interface: start, stop, error texts and the
// version check.
#include <ctime>
#include <locale>
#include <stdexcept>

#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"

namespace {

constexpr int kEngineMajor = 1;
constexpr int kEngineMinor = 9;
constexpr int kEngineBuild = 0;

void vLogStartBanner(int32_t lDebugLevel)
{
    time_t tNow = std::time(nullptr);
    struct tm tmNow;
    localtime_r(&tNow, &tmNow);
    char szTime[64];
    // asctime's fixed English form, ending in a line feed.
    if (!asctime_r(&tmNow, szTime))
        szTime[0] = '\0';
    vLogMessage(0, "********** QVX Engine started **********\n");
    vLogMessage(0, "* %s", szTime);
    vLogMessage(0, "* Engine V %d.%d Build %d\n", kEngineMajor, kEngineMinor, kEngineBuild);
    vLogMessage(0, "* Interface V %d\n", static_cast<int>(QVXE_INTERFACE_VERSION));
    vLogMessage(0, "* Debug Level: %d\n", lDebugLevel);
}

}  // namespace

QVXE_HANDLE QVXEng_Start(const char* pszLogPath, int32_t lDebugLevel, uint32_t dwFlags)
{
    if (dwFlags & QVXE_START_FLAG_LOCALE) {
        // An environment naming a locale that is not installed leaves the
        // process locale as it was.
        try {
            std::locale::global(std::locale(""));
        } catch (const std::runtime_error&) {
        }
    }
    CEngine* poEngine = CEngine::poStart(pszLogPath, lDebugLevel);
    if (!poEngine)
        return nullptr;
    if (lGetDebugLevel() < 4)
        vLogStartBanner(lDebugLevel);
    return poEngine;
}

void QVXEng_Stop(QVXE_HANDLE hEngine)
{
    if (lGetDebugLevel() < 4)
        vLogMessage(0, "********** QVX Engine stopped **********\n\n\n");
    CEngine::vStop(hEngine);
}

char* QVXEng_GetErrorText(QVXE_HANDLE hEngine, uint32_t dwCode, char* pszBuffer, uint32_t dwSize)
{
    char szDriverText[256] = "";
    if (dwCode == QVXE_ERR_DRIVER || dwCode == QVXE_ERR_DRIVER_NET_TRANSFER) {
        // A dead or garbage handle reads like a null one: no card, no text.
        if (CEngine* poEngine = CEngine::poFind(hEngine))
            poEngine->vGetDriverErrorText(szDriverText, sizeof(szDriverText));
    }
    return pszFormatErrorText(dwCode, szDriverText, pszBuffer, dwSize);
}

uint32_t QVXEng_CheckVersion(QVXE_HANDLE hEngine, uint32_t* pdwEngineVersion,
                             uint32_t dwInterfaceVersion)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    // Every state but the version conflict passes the lowest started state.
    if (bCheckEngine(hEngine, QVXE_STATE_CREATED, 0, &poEngine, &dwResult)) {
        if (pdwEngineVersion)
            *pdwEngineVersion = QVXE_ENGINE_VERSION;
        if (dwInterfaceVersion != QVXE_INTERFACE_VERSION) {
            poEngine->vSetState(QVXE_STATE_VERSION_CONFLICT);
            if (lGetDebugLevel() < 4)
                vLogMessage(0, "CEngine::bCheckVersion - version conflict\n");
            dwResult = QVXE_ERR_INTERFACE_VERSION;
        }
    }
    vLogCall(hEngine, 0, dwResult, "QVXEng_CheckVersion(%x %x)", QVXE_ENGINE_VERSION,
             dwInterfaceVersion);
    return dwResult;
}
