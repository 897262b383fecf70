// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where result codes become text.
#include "qvxe_errortext.h"
#include "qvxe_interface.h"

#include <cstddef>
#include <cstdio>

// The flat interface names the codes its callers act on; they are these.
static_assert(QVXE_RESULT_FILE_EXISTS == QVXE_ERR_FILE_EXISTS);
// A number changed in only one of the two headers stops the build here, before a caller that tests
// the interface's name could miss the engine's code.
static_assert(QVXE_RESULT_BLOCK_NOT_FOUND == QVXE_ERR_BLOCK_NOT_FOUND);

namespace {

// One row of the fixed table. The texts are string literals, so pointers to them stay valid for
// the whole run. Rows may stand in any sequence because the search is linear; if a code were
// entered twice, the first row would answer.
struct SCodeText {
    uint32_t dwCode;
    const char* pszText;
};

// The texts are shown to users and written to logs exactly as they stand,
// spelling included; do not "correct" them.
const SCodeText s_aoFixedTexts[] = {
    {QVXE_ERR_NONE, "no error"},
    {QVXE_ERR_INVALID_HANDLE, "the engine handle is not valid"},
    {QVXE_ERR_INTERFACE_VERSION, "the interface version doesn't match"},
    {QVXE_ERR_NOT_INITIALIZED, "the hardware must be initialized prior to this call"},
    {QVXE_ERR_INVALID_DEVICE, "the device index doesn't point to a valid device"},
    {QVXE_ERR_SYNC_INIT, "initialisation of the synchronisation failed"},
    {QVXE_ERR_NOT_IMPLEMENTED, "a called function has not ben implemented yet"},
    {QVXE_ERR_DRIVER_TOO_OLD,
     "the installed hardware driver is to old to handle this Quvex6 version, please update the "
     "driver"},
    {QVXE_ERR_SYNC_WARNING,
     "initialisation of the synchronisation failed. Check if sync cables are properly connected."},
    {QVXE_ERR_STRUCT_SIZE, "the size of the structure is not matching"},
    {QVXE_ERR_CARD_NOT_AVAILABLE, "card is not available"},
    {QVXE_ERR_DEVICE_NOT_LOCKED, "access to device not allowed as device isn't locked"},
    {QVXE_ERR_DEVICE_LOCKED_ELSEWHERE, "device is already locked by another program"},
    {QVXE_ERR_DEVICE_GROUP, "selected device group doesn't match together"},
    {QVXE_ERR_UNKNOWN_STRUCT_ID, "the structure id is unknown"},
    {QVXE_ERR_STRUCT_NOT_AVAILABLE, "the structure isn't available at this hardware"},
    {QVXE_ERR_STRUCT_INDEX, "the struct index is not valid"},
    {QVXE_ERR_HW_NOT_IMPLEMENTED, "the function is not yet implemented"},
    {QVXE_ERR_SYNC_SETUP, "sync setup (enable, clock, trigger) did not match"},
    {QVXE_ERR_SYNC_CARD_DISABLED, "card where kelsync is mounted is not enabled."},
    {QVXE_ERR_NO_CHANNELS, "no channels enabled"},
    {QVXE_ERR_SYNC_NOT_AVAILABLE, "kelsync not available or not opened"},
    {QVXE_ERR_FILE_NOT_FOUND, "file not found"},
    {QVXE_ERR_FILE_EXISTS, "no overwrite flag found and file is existing"},
    {QVXE_ERR_WRITE_PROTECTED,
     "file or medium is write protected or file is opened for read only and write attempted"},
    {QVXE_ERR_FILE_NO_DATA, "file contains no data"},
    {QVXE_ERR_FILE_ALREADY_OPEN, "another file is already open"},
    {QVXE_ERR_INVALID_CUT, "the defined data cut is not valid"},
    {QVXE_ERR_SEGMENT_SIZE, "segmentsize is not allowed"},
    {QVXE_ERR_OUT_OF_MEMORY, "out of memory error"},
    {QVXE_ERR_CACHE_FULL, "cache is full/empty"},
    {QVXE_ERR_INVALID_FILE_HANDLE, "file handle not valid"},
    {QVXE_ERR_UNKNOWN_FILE_TYPE, "unknown file type"},
    {QVXE_ERR_BLOCK_NOT_FOUND, "block not found in cache/file"},
    {QVXE_ERR_FILE_GENERAL, "general file error"},
    {QVXE_ERR_END_OF_FILE, "read operation reached end of file"},
    {QVXE_ERR_INVALID_REQUEST, "request is invalid for file"},
    {QVXE_ERR_FILE_HAS_DATA, "tried to add a channel to an existing file that contains data"},
    {QVXE_ERR_DISK_FULL, "disk is full"},
    {QVXE_ERR_FILE_IN_USE, "file already opened by this or another process"},
    {QVXE_ERR_OVERRUN, "an overrun occured during acquisition"},
    {QVXE_ERR_ABORTED, "file operation aborted"},
    {QVXE_ERR_NOT_SUPPORTED, "file operation not supported"},
    {QVXE_ERR_HEADER_FILE_INVALID, "extra header file invalid for file"},
    {QVXE_ERR_OUTPUT_CONVERSION, "output data conversion failed"},
    {QVXE_ERR_CHAR_CONVERSION, "character conversion failed"},
    {QVXE_ERR_HEADER_FILE_NOT_FOUND, "header file not found"},
    {QVXE_ERR_CHANNEL_COUNT, "channel count is invalid"},
    {QVXE_ERR_CHANNEL_LENGTHS, "length of different channels is not equal"},
    {QVXE_ERR_OPEN_ABORTED, "aborted opening file"},
    {QVXE_ERR_NO_OUTPUT_MAPPING, "no output mapping defined"},
    {QVXE_ERR_SAMPLERATE_EXCEEDED, "maximum samplerate for file type exceeded"},
    {QVXE_ERR_CACHE_TOO_SMALL, "cache too small for data blocks"},
    {QVXE_ERR_IO_SIZE, "unexpected number of bytes written/read"},
    {QVXE_ERR_SPLIT_FILES_EXCEEDED, "number of split files exceeded maximum"},
    {QVXE_ERR_SIGNAL_SETUP, "signal setup invalid"},
    {QVXE_ERR_CONV_FILE, "creating _conv output file failed"},
    {QVXE_ERR_DATA_FORMAT, "format of data in file not supported"},
    {QVXE_ERR_AIO_QUEUES, "calculated number of queues for async IO is zero"},
    {QVXE_ERR_TIMEOUT, "timeout during file operation"},
    {QVXE_ERR_DATA_TOO_LARGE, "the data size exceeds the supported size"},
    {QVXE_ERR_SET_UNKNOWN_ID, "ValueId is not known"},
    {QVXE_ERR_SET_NOT_SUPPORTED, "function not supported"},
    {QVXE_ERR_SET_OUT_OF_RANGE, "value out of range"},
    {QVXE_ERR_SET_STEP, "stepsize not matching"},
    {QVXE_ERR_SET_NOT_FOUND, "no (further) setting found"},
};

// Names of the setup structures that have composed texts, by structure number.
const char* const s_apszStructNames[] = {
    "ModeSetup", "ChMaskSetup", "ClkSetup", "MemSetup", "TrigSetup",
    "TimeSetup", "AISetup",     "AOSetup",  "DISetup",  "DOSetup",
};
// Counted from the table, so ten names give 10 and structure number 10 is the first without a
// text. A name added above also adds a row to the field table: its entries must be written out,
// because a missing row compiles and is filled with null pointers, which "%s" cannot print.
constexpr uint32_t s_dwStructCount = sizeof(s_apszStructNames) / sizeof(s_apszStructNames[0]);

// Field names by structure and field number; an empty entry is a field
// without a name of its own and gives an empty name in the text.
constexpr uint32_t s_dwFieldCount = 12;
// The row is the structure number and the column the field number, so neither may be reordered:
// row 2, column 2 is "SampleRate" of "ClkSetup". Unnamed fields are spelled out as "" because
// entries left off the end of a row would become null pointers.
const char* const s_apszFieldNames[s_dwStructCount][s_dwFieldCount] = {
    {"Mode", "", "ClkMaster", "TrigMaster", "Flags", "", "", "", "", "", "", ""},
    {"Mask", "", "", "", "", "", "", "", "", "", "", ""},
    {"ClockMode", "Flags", "SampleRate", "", "ExternalClk", "ExtRefClk", "Divider", "", "",
     "Threshold", "Delay", ""},
    {"Mem", "Post", "Segment", "Loop", "Pretrigger", "OutputBuf", "Average", "", "", "", "", ""},
    {"TrigOR", "TrigAND", "ChTrigOR", "ChTrigAND", "ExtTrigger", "Flags", "PulseWidth",
     "TrigDelay", "TrigHoldoff", "ExtLevel", "Threshold", "PXIFlags"},
    {"Mode", "", "", "", "", "", "", "", "", "", "", ""},
    {"InputPath", "IRange", "Offset", "Flags", "PulseWidth", "ChTrigger", "TrigLevel",
     "TDAThreshold", "TDAReplace", "", "", ""},
    {"Filter", "Output", "Offset", "StopLevel", "", "", "", "", "", "", "", ""},
    {"IRange", "Flags", "PulseWidth", "ChTrigger", "TrigPattern", "TrigEnEdge", "Threshold", "",
     "", "", "", ""},
    {"OutputLow", "OutputHigh", "Flags", "", "", "", "", "", "", "", "", ""},
};

// Returns null, not an empty text, when the code has no row, so that the caller can go on to the
// composed texts. Code 0 has a row of its own and reads "no error".
const char* pszFindFixedText(uint32_t dwCode)
{
    for (const SCodeText& oEntry : s_aoFixedTexts) {
        if (oEntry.dwCode == dwCode)
            return oEntry.pszText;
    }
    return nullptr;
}

// Writes the composed text of a rejected setup value; false when the code
// has none (unnamed structure or unknown kind).
bool bFormatSetupText(uint32_t dwCode, char* pszBuffer, size_t nSize)
{
    // These bounds are the full span of dwSetupValueError: 0x20000 + 0xF000 + 0xF00 + 0xFF =
    // 0x2FFFF. The masks below drop the leading digit, so without the test an unlisted code such
    // as 0x30201 would read "ModeSetup: value for ClkMaster is not allowed".
    if (dwCode < QVXE_ERR_SETUP_BASE || dwCode > 0x2FFFFu)
        return false;
    // Takes apart what dwSetupValueError put together. For 0x22202 the structure is 2, the field 2
    // and the kind 2, which gives "ClkSetup: value for SampleRate is out of range".
    const uint32_t dwStruct = (dwCode >> 12) & 0xFu;
    const uint32_t dwField = (dwCode >> 8) & 0xFu;
    const uint32_t dwKind = dwCode & 0xFFu;
    // Four bits can hold 10 to 15 as well, so this test has to come before both tables are
    // indexed.
    if (dwStruct >= s_dwStructCount)
        return false;

    const char* pszStruct = s_apszStructNames[dwStruct];
    // Field numbers 12 to 15 fit the code but have no name; they read like
    // the unnamed fields inside the table, so the structure is still told.
    const char* pszField = dwField < s_dwFieldCount ? s_apszFieldNames[dwStruct][dwField] : "";
    // Each text is cut to nSize by snprintf and still counts as written. A field without a name
    // leaves two spaces in a row: 0x20101 reads "ModeSetup: value for  is not allowed".
    switch (dwKind) {
    case QVXE_SETUPKIND_NOT_ALLOWED:
        snprintf(pszBuffer, nSize, "%s: value for %s is not allowed", pszStruct, pszField);
        return true;
    case QVXE_SETUPKIND_OUT_OF_RANGE:
        snprintf(pszBuffer, nSize, "%s: value for %s is out of range", pszStruct, pszField);
        return true;
    case QVXE_SETUPKIND_MODE_NOT_AVAILABLE:
        snprintf(pszBuffer, nSize, "%s: mode for %s is not available", pszStruct, pszField);
        return true;
    // Kind 0 and kinds from 4 up end here with the buffer untouched, leaving it to the caller to
    // write the default text.
    default:
        return false;
    }
}

}  // namespace

// Tries the sources in turn and stops at the first that answers: the driver's text, the fixed
// table, the composed setup texts, then the default line. The two driver codes have no row in the
// table, so without their own branch they would read the default line. No fixed code lies in the
// setup range, so a code can match only one of those two sources.
char* pszFormatErrorText(uint32_t dwCode, const char* pszDriverText, char* pszBuffer,
                         uint32_t dwSize)
{
    // A size of 0 leaves the buffer as it was, without even a terminating NUL, so the caller must
    // not print it afterwards. A null buffer comes back as null.
    if (pszBuffer == nullptr || dwSize == 0)
        return pszBuffer;
    const size_t nSize = dwSize;

    // The driver's text is data, not a format: it may hold any character.
    if (dwCode == QVXE_ERR_DRIVER || dwCode == QVXE_ERR_DRIVER_NET_TRANSFER) {
        // Null is replaced by an empty string because "%s" with a null pointer is undefined.
        snprintf(pszBuffer, nSize, "%s", pszDriverText != nullptr ? pszDriverText : "");
        return pszBuffer;
    }
    // The pointer lives only inside this branch; a null result falls through to the setup texts.
    if (const char* pszText = pszFindFixedText(dwCode)) {
        snprintf(pszBuffer, nSize, "%s", pszText);
        return pszBuffer;
    }
    // A false answer guarantees that nothing has been written yet, so the default line below
    // starts on an unused buffer.
    if (bFormatSetupText(dwCode, pszBuffer, nSize))
        return pszBuffer;
    // The code is printed in lower-case hexadecimal without a prefix: QVXE_ERR_WAIT_NOT_FINISHED
    // reads "error code 1000f. No description available".
    snprintf(pszBuffer, nSize, "error code %x. No description available", dwCode);
    return pszBuffer;
}
