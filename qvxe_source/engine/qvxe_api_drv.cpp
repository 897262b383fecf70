// SPDX-License-Identifier: GPL-3.0-or-later
// Driver setup file functions of the call interface: thin passes to the
// engine's one reader and writer of that file, so that the GUI edits it
// through the same whole-file replacement as the engine itself.
#include "qvxe_interface.h"

#include "qvxe_drvconf.h"

bool QVXDrv_bDriverSetupHasSection(const char* pszSection, bool bCreate)
{
    return bCheckSetupSection(pszSection, bCreate);
}

bool QVXDrv_bDriverSetupRemoveSection(const char* pszSection)
{
    return bDeleteSetupSection(pszSection);
}

bool QVXDrv_bDriverSetupReadInt(const char* pszSection, const char* pszKey, uint32_t* pdwValue,
                                uint32_t dwDefault, bool bCreate)
{
    uint32_t dwValue = 0;
    const bool bFound = bReadSetupValueInt(pszSection, pszKey, &dwValue, dwDefault, bCreate);
    if (pdwValue != nullptr)
        *pdwValue = dwValue;
    return bFound;
}

bool QVXDrv_bDriverSetupWriteInt(const char* pszSection, const char* pszKey, uint32_t dwValue,
                                 bool bCreate)
{
    return bWriteSetupValueInt(pszSection, pszKey, dwValue, bCreate);
}
