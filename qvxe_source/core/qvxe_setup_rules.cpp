// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_setup_rules.h"

#include <cstring>
#include <type_traits>

#include "qvxe_errortext.h"

namespace {

// The hardware-call records cross the interface as raw memory of their
// documented size: no field may sit in hidden padding. (Records holding a
// double cannot be checked this way; their sizes are asserted with them.)
template <typename T>
constexpr bool bNoHiddenPadding = std::has_unique_object_representations_v<T>;

// The trait is false as soon as a record has padding bits, so the compile stops if, say, a 64-bit
// field lands behind a lone 32-bit one and leaves a 4-byte gap.
static_assert(bNoHiddenPadding<ST_QVXE_CMDSET>);
static_assert(bNoHiddenPadding<ST_QVXE_CALIBRATIONCMDSET>);
static_assert(bNoHiddenPadding<ST_QVXE_MODESET>);
static_assert(bNoHiddenPadding<ST_QVXE_CHMASKSET>);
static_assert(bNoHiddenPadding<ST_QVXE_CLKSET>);
static_assert(bNoHiddenPadding<ST_QVXE_TRIGSET>);
static_assert(bNoHiddenPadding<ST_QVXE_TIMESTAMPSET>);
static_assert(bNoHiddenPadding<ST_QVXE_PULSEGENSET>);
static_assert(bNoHiddenPadding<ST_QVXE_PULSEGENMASK>);
static_assert(bNoHiddenPadding<ST_QVXE_MEMSET>);
static_assert(bNoHiddenPadding<ST_QVXE_AISET>);
static_assert(bNoHiddenPadding<ST_QVXE_AOSET>);
static_assert(bNoHiddenPadding<ST_QVXE_DISET>);
static_assert(bNoHiddenPadding<ST_QVXE_DOSET>);
static_assert(bNoHiddenPadding<ST_QVXE_HWINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_STATUS>);
static_assert(bNoHiddenPadding<ST_QVXE_MODEINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_LINKARINFO>);
// Pinning both offsets makes a change that moves either field stop the compile.
static_assert(offsetof(ST_QVXE_CALIBRATIONINFO, dCalProgress) == 8 &&
              offsetof(ST_QVXE_CALIBRATIONINFO, pszCalMessage) == 16);
static_assert(bNoHiddenPadding<ST_QVXE_CLKINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_TRIGINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_TIMESTAMPINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_PULSEGENINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_MEMINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_AIINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_AOINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_DIINFO>);
static_assert(bNoHiddenPadding<ST_QVXE_DOINFO>);

uint64_t qwBytes(const ST_QVXE_STATUS& st)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(st.dwBytesH) << 32) | st.dwBytesL;
}

} // namespace

uint32_t dwCheckCommandWord(uint32_t dwCmd, uint32_t dwAvailCommands)
{
    // Zero needs its own test because the mask test lets it through. With 0x5 requested and 0x4
    // available, 0x1 is left over and the whole word is refused before any step runs.
    if (dwCmd == 0 || (dwCmd & ~dwAvailCommands) != 0)
        return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_NOT_ALLOWED);
    return QVXE_ERR_NONE;
}

uint32_t dwRunCommandSteps(uint32_t* pdwCmd, const std::function<uint32_t(uint32_t)>& fnStep)
{
    // Calling an empty std::function would throw, so this case returns success and leaves the word
    // untouched.
    if (pdwCmd == nullptr || !fnStep)
        return QVXE_ERR_NONE;
    for (uint32_t dwStep : g_adwCommandOrder) {
        const uint32_t dwBits = *pdwCmd & dwStep;
        if (dwBits == 0)
            continue;
        // The step's bits are still set in *pdwCmd while fnStep runs. They are cleared before the
        // result is tested, so a failed step is not left pending and only later steps remain.
        const uint32_t dwResult = fnStep(dwBits);
        *pdwCmd &= ~dwStep;
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
    }
    return QVXE_ERR_NONE;
}

uint32_t dwMergeStatusValue(uint32_t dwMerged, uint32_t dwCard)
{
    if (dwMerged == QVXE_STATUS_OVERRUN || dwCard == QVXE_STATUS_OVERRUN)
        return QVXE_STATUS_OVERRUN;
    // The list order is the ranking: 256 merged with 1024 gives 1024, whichever side holds it.
    for (uint32_t dwWins : {QVXE_STATUS_OVERRUNNODATA, QVXE_STATUS_DISKFULL,
                            QVXE_STATUS_DRIVERERROR, QVXE_STATUS_ENGINEERROR}) {
        if (dwMerged == dwWins || dwCard == dwWins)
            return dwWins;
    }
    return dwCard < dwMerged ? dwCard : dwMerged;
}

void vMergeStatus(const ST_QVXE_STATUS* pastCards, size_t lCards, ST_QVXE_STATUS* pstMerged)
{
    if (pstMerged == nullptr)
        return;
    // Clearing comes before the check of pastCards, so a null array still yields a complete
    // record. The output must not be one of the input records, as it would be wiped before being
    // read.
    memset(pstMerged, 0, sizeof(*pstMerged));
    pstMerged->dwStatus = QVXE_STATUS_FINISHED;
    if (pastCards == nullptr)
        return;
    uint64_t qwMaxBytes = 0;
    for (size_t i = 0; i < lCards; ++i) {
        const ST_QVXE_STATUS& stCard = pastCards[i];
        pstMerged->dwStatus = dwMergeStatusValue(pstMerged->dwStatus, stCard.dwStatus);
        // Both halves come from the same card. Separate maxima of 1:0 and 0:9 would give 1:9, a
        // count no card reported. On a tie the earlier card stays.
        if (qwBytes(stCard) > qwMaxBytes) {
            qwMaxBytes = qwBytes(stCard);
            pstMerged->dwBytesH = stCard.dwBytesH;
            pstMerged->dwBytesL = stCard.dwBytesL;
        }
        if (stCard.dwFill1 > pstMerged->dwFill1)
            pstMerged->dwFill1 = stCard.dwFill1;
        if (stCard.dwFill2 > pstMerged->dwFill2)
            pstMerged->dwFill2 = stCard.dwFill2;
        // Cards beyond the arrays still count towards the status and the maxima above; only their
        // own slots are left out.
        if (i < QVXE_STATUS_CARDS) {
            pstMerged->adwFill1[i] = stCard.dwFill1;
            pstMerged->adwFill2[i] = stCard.dwFill2;
        }
    }
}
