/* SPDX-License-Identifier: GPL-3.0-or-later */
/*
 * The boundary between Quvex6 and a calculation plug-in, for C and C++.
 *
 * A plug-in is a shared object named "*.qvxplugl64" in the program's plug-in
 * folder. It exports the thirteen functions below under their plain names
 * (C linkage, the platform's standard calling convention). The host loads
 * it, calls getPlugInVersion before anything else and refuses versions above
 * 4 and below 0; versions 1 and 2 get the short records marked "V1"/"V2",
 * every other accepted version (0, 3, 4) the full ones.
 *
 * Texts are zero-terminated UTF-8. Texts the host passes belong to the host
 * and are valid for the call only (source records: until the run ends);
 * texts a plug-in returns are copied by the host at once. The layouts are
 * those of a 64-bit process (pointers 8 bytes, little-endian integers, IEEE
 * doubles); every record carries a compile-time check of its size and of the
 * offsets of its fields.
 *
 * Threads: processDataBlocks and getErrorText are called on the job's worker
 * thread, every other entry point on the GUI thread. The callbacks may be
 * called from any thread at any time after createPlugInInstance; a callback
 * with an instance id the host does not know changes nothing and answers
 * false (or an all-zero answer).
 */
#ifndef QVX_PLUGINAPI_H
#define QVX_PLUGINAPI_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
#define QVX_PLUGIN_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define QVX_PLUGIN_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Highest interface version this host serves. */
#define QVX_PLUGIN_INTERFACE_VERSION 4

/* Instance id the host passes to getCommonSettings during the folder scan. */
#define QVX_PLUGIN_NO_INSTANCE (-1)

/* Buffer limits of the records the host provides. */
#define QVX_PLUGIN_MAX_CARDS 32
#define QVX_PLUGIN_MAX_CUSTOM_SETTINGS 100
#define QVX_PLUGIN_MAX_CHOICES 64
#define QVX_PLUGIN_MAX_CONFIG_PAIRS 64
#define QVX_PLUGIN_CONFIG_TEXT_SIZE 128 /* 127 characters and the terminator */
#define QVX_PLUGIN_MAX_SOURCES 256
#define QVX_PLUGIN_MAX_QUERY_VALUES 64

/* Commands of the command callback. */
#define QVX_PLUGIN_CMD_INFORMATION 1 /* items: text, optional title */
#define QVX_PLUGIN_CMD_WARNING 2
#define QVX_PLUGIN_CMD_ERROR 3
#define QVX_PLUGIN_CMD_INFO_ROWS 4   /* rows for the info panel */
#define QVX_PLUGIN_CMD_STOP_HARDWARE 5
#define QVX_PLUGIN_CMD_QUERY_SINGLE 257 /* message, then the choices */
#define QVX_PLUGIN_CMD_QUERY_MULTI 258  /* message, then the items */
#define QVX_PLUGIN_CMD_QUERY_YESNO 259  /* message */

/* Properties mode: the plug-in makes no result channels. */
#define QVX_PLUGIN_MODE_NO_RESULTS 2

/* Properties flags. */
#define QVX_PLUGIN_FLAG_HIDE_OWN_RESULTS 0x1u /* its own results are no sources */
#define QVX_PLUGIN_FLAG_XAXIS_KIND1 0x2u      /* results get x-axis kind 1 */

/* Custom setting kinds. */
#define QVX_PLUGIN_SETTING_INT 1
#define QVX_PLUGIN_SETTING_DOUBLE 2
#define QVX_PLUGIN_SETTING_TEXT 3
#define QVX_PLUGIN_SETTING_BOOL 4
#define QVX_PLUGIN_SETTING_CHOICE 5

/* Sample types of a channel block. */
#define QVX_PLUGIN_DATA_INT16 1
#define QVX_PLUGIN_DATA_INT32 2
#define QVX_PLUGIN_DATA_DIGITAL 3 /* 32-bit words for the digital data area */
#define QVX_PLUGIN_DATA_DOUBLE 4

/* Filled by getCommonSettings (versions 0, 3, 4); the host hands 80 zeroed
 * bytes. */
typedef struct PlugInProperties {
    int32_t lMode;              /* 2: no result channels */
    int32_t lFixedResultCount;  /* when not 0: the number of result channels */
    int32_t lResultsPerSource;  /* else results = this x sources; 0 counts as 1 */
    int32_t lMinSources;
    int32_t lMaxSources;        /* 0 or above 256: 256 */
    int32_t lReserved1;
    const char *pszBaseName;    /* null or empty: "Calc_" + plug-in name */
    uint32_t dwFlags;           /* QVX_PLUGIN_FLAG_* */
    int32_t lReserved2;
    double dVersion;            /* above 0: shown in the dialog title */
    const uint8_t *pbyBanner;   /* image file contents */
    int32_t lBannerSize;
    int32_t lReserved3;
    const uint8_t *pbyIcon;     /* image file contents */
    int32_t lIconSize;
    int32_t lReserved4;
} PlugInProperties;

/* Version 2 fills the first 36 bytes of PlugInProperties. */
#define QVX_PLUGIN_PROPERTIES_V2_SIZE 36

/* Version 1 fills this 28-byte record. */
#pragma pack(push, 4)
typedef struct PlugInPropertiesV1 {
    int32_t lFixedResultCount;
    int32_t lResultsPerSource;
    int32_t lMinSources;
    int32_t lMaxSources;
    const char *pszBaseName;
    uint32_t dwFlags;
} PlugInPropertiesV1;
#pragma pack(pop)

typedef struct PlugInCardInfo {
    int32_t lCardType; /* low 16 bits of the card's type code */
    int32_t lSerialNumber;
} PlugInCardInfo;

/* Passed to setCommonSettings; the texts are valid during the call only. */
typedef struct PlugInHostInfo {
    const char *pszProjectFile; /* empty without a named project */
    const char *pszVersion;     /* the program's version text */
    const char *pszHostText;    /* a description of the host program */
    int32_t lCardCount;         /* at most 32 */
    PlugInCardInfo aoCards[QVX_PLUGIN_MAX_CARDS];
} PlugInHostInfo;

/* One of the plug-in's own settings (the host hands 100 zeroed entries). */
typedef struct PlugInCustomSetting {
    uint32_t dwKind;            /* QVX_PLUGIN_SETTING_*; other kinds are skipped */
    int32_t lReserved;
    const char *pszName;        /* label and key */
    const char *pszToolTip;
    const char *pszTextDefault; /* kind 3 */
    char *pszTextResult;        /* kind 3: set by the host */
    double dValueDefault;       /* kinds 1, 2 */
    double dValueResult;        /* kinds 1, 2: set by the host */
    double dMinimum;
    double dMaximum;
    double dStep;
    uint8_t byStateDefault;     /* kind 4 */
    uint8_t byStateResult;      /* kind 4: set by the host */
    uint8_t abyReserved[2];
    uint32_t dwIndexDefault;    /* kind 5 */
    uint32_t dwIndexResult;     /* kind 5: set by the host */
    uint32_t dwChoiceCount;     /* kind 5, at most 64 */
    const char *apszChoices[QVX_PLUGIN_MAX_CHOICES];
} PlugInCustomSetting;

/* One stored configuration pair. For saveConfiguration both point to
 * zeroed host buffers of QVX_PLUGIN_CONFIG_TEXT_SIZE bytes; the first pair
 * with an empty key ends the list. */
typedef struct PlugInConfigPair {
    char *pszKey;
    char *pszValue;
} PlugInConfigPair;

/* The fields both channel records start with, in this order (the short
 * record is exactly these). */
#define QVX_PLUGIN_CHANNEL_BLOCK_COMMON                                                     \
    const char *pszName;                                                                    \
    const char *pszOrigin;                                                                  \
    const char *pszXUnit;                                                                   \
    const char *pszYUnit;                                                                   \
    const char *pszDescription;                                                             \
    int32_t lCard;                                                                          \
    int32_t lIndex;         /* source: position in the source list; result: result channel */ \
    double dRangeMax;                                                                       \
    double dRangeMin;                                                                       \
    int16_t nResolution;                                                                    \
    int16_t nReserved1;                                                                     \
    int32_t lMaxRawValue;                                                                   \
    int64_t llLength;                                                                       \
    int64_t llTriggerPos;                                                                   \
    int64_t llReserved2;                                                                    \
    int64_t llSampleRate;                                                                   \
    int64_t llReserved3;                                                                    \
    double dRawUpper;                                                                       \
    double dRawLower;                                                                       \
    double dUnitUpper;                                                                      \
    double dUnitLower;                                                                      \
    const char *pszUnitName;                                                                \
    uint32_t dwFlags;       /* result: bit 0 no automatic unit prefixes */                  \
    int32_t lDataType;      /* QVX_PLUGIN_DATA_* */                                         \
    int64_t llStart;                                                                        \
    int32_t lCount;                                                                         \
    int32_t lReserved4;                                                                     \
    const void *pvData;

/* One channel's block in either direction (the host's source records to
 * processDataBlocks, the plug-in's result records to the write callback). */
typedef struct PlugInChannelBlock {
    QVX_PLUGIN_CHANNEL_BLOCK_COMMON
    /* The long form only (not in PlugInChannelBlockV2): */
    double adXPoints[4];    /* raw upper, raw lower, unit upper, unit lower */
    const char *pszXUnitName;
    int32_t lRawRangeUpper;
    int32_t lRawRangeLower;
} PlugInChannelBlock;

/* Versions 1 and 2: the first 184 bytes of PlugInChannelBlock. */
typedef struct PlugInChannelBlockV2 {
    QVX_PLUGIN_CHANNEL_BLOCK_COMMON
} PlugInChannelBlockV2;

#undef QVX_PLUGIN_CHANNEL_BLOCK_COMMON

/* The answer to the query commands 257 to 259. */
typedef struct PlugInQueryAnswer {
    uint8_t byAnswered; /* 1 when the user confirmed */
    uint8_t abyReserved[3];
    int32_t lValueCount;
    int32_t alValues[QVX_PLUGIN_MAX_QUERY_VALUES];
} PlugInQueryAnswer;

/* Host callbacks. The write callback gets records of the version's form
 * (PlugInChannelBlock, or PlugInChannelBlockV2 for versions 1 and 2). */
typedef bool (*PlugInWriteCallback)(int32_t lInstance, const void *pvRecords, uint32_t dwCount);
typedef bool (*PlugInProgressCallback)(int32_t lInstance, double dPercent);
/* Versions 0, 1, 3, 4 get this form ... */
typedef PlugInQueryAnswer (*PlugInCommandCallback)(int32_t lInstance, int32_t lCommand, const char *pszText);
/* ... version 2 this one, in the same argument of createPlugInInstance
 * (cast it back before calling). */
typedef bool (*PlugInCommandCallbackV2)(int32_t lInstance, int32_t lCommand, const char *pszText);

/* The thirteen entry points. */
typedef void (*QVX_PFN_createPlugInInstance)(int32_t lInstance, PlugInWriteCallback pfnWrite,
                                             PlugInProgressCallback pfnProgress, PlugInCommandCallback pfnCommand);
typedef void (*QVX_PFN_deletePlugInInstance)(int32_t lInstance);
typedef int32_t (*QVX_PFN_getPlugInVersion)(void);
typedef const char *(*QVX_PFN_getPlugInName)(void);
typedef const char *(*QVX_PFN_getGroupName)(void);
typedef const char *(*QVX_PFN_getErrorText)(int32_t lInstance);
typedef void (*QVX_PFN_loadConfiguration)(int32_t lInstance, const PlugInConfigPair *poPairs, uint32_t dwCount);
typedef void (*QVX_PFN_saveConfiguration)(int32_t lInstance, PlugInConfigPair *poPairs);
typedef void (*QVX_PFN_setCommonSettings)(int32_t lInstance, const PlugInHostInfo *poInfo);
/* poProperties: PlugInProperties, or PlugInPropertiesV1 for version 1. */
typedef void (*QVX_PFN_getCommonSettings)(int32_t lInstance, void *poProperties);
typedef int32_t (*QVX_PFN_getCustomSettings)(int32_t lInstance, PlugInCustomSetting *poSettings);
typedef void (*QVX_PFN_setCustomSettings)(int32_t lInstance, PlugInCustomSetting *poSettings, uint32_t dwCount);
typedef bool (*QVX_PFN_processDataBlocks)(int32_t lInstance, const void *pvRecords, uint32_t dwCount);

#ifdef __cplusplus
}
#endif

/* Layout checks. */
QVX_PLUGIN_STATIC_ASSERT(sizeof(void *) == 8, "plug-ins are 64-bit");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInProperties) == 80, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, lMaxSources) == 16, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, pszBaseName) == 24, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, dwFlags) == 32, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, dVersion) == 40, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, pbyBanner) == 48, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, lBannerSize) == 56, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, pbyIcon) == 64, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInProperties, lIconSize) == 72, "PlugInProperties");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInPropertiesV1) == 28, "PlugInPropertiesV1");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInPropertiesV1, pszBaseName) == 16, "PlugInPropertiesV1");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInPropertiesV1, dwFlags) == 24, "PlugInPropertiesV1");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInHostInfo) == 288, "PlugInHostInfo");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInHostInfo, lCardCount) == 24, "PlugInHostInfo");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInHostInfo, aoCards) == 28, "PlugInHostInfo");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInCardInfo) == 8, "PlugInCardInfo");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInCustomSetting) == 608, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, pszName) == 8, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, pszTextResult) == 32, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, dValueDefault) == 40, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, dStep) == 72, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, byStateDefault) == 80, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, byStateResult) == 81, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, dwIndexDefault) == 84, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, dwIndexResult) == 88, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, dwChoiceCount) == 92, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInCustomSetting, apszChoices) == 96, "PlugInCustomSetting");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInConfigPair) == 16, "PlugInConfigPair");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInChannelBlock) == 232, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lCard) == 40, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lIndex) == 44, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, dRangeMax) == 48, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, nResolution) == 64, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lMaxRawValue) == 68, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, llLength) == 72, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, llTriggerPos) == 80, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, llSampleRate) == 96, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, dRawUpper) == 112, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, pszUnitName) == 144, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, dwFlags) == 152, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lDataType) == 156, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, llStart) == 160, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lCount) == 168, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, pvData) == 176, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, adXPoints) == 184, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, pszXUnitName) == 216, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lRawRangeUpper) == 224, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlock, lRawRangeLower) == 228, "PlugInChannelBlock");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInChannelBlockV2) == 184, "PlugInChannelBlockV2");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlockV2, pvData) == 176, "PlugInChannelBlockV2");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInChannelBlockV2, lDataType) == 156, "PlugInChannelBlockV2");
QVX_PLUGIN_STATIC_ASSERT(sizeof(PlugInQueryAnswer) == 264, "PlugInQueryAnswer");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInQueryAnswer, lValueCount) == 4, "PlugInQueryAnswer");
QVX_PLUGIN_STATIC_ASSERT(offsetof(PlugInQueryAnswer, alValues) == 8, "PlugInQueryAnswer");

#endif /* QVX_PLUGINAPI_H */
