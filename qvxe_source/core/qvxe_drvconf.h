// SPDX-License-Identifier: GPL-3.0-or-later
// The driver setup file "krvm_drv.conf", an INI-style text file that the
// engine shares with the card driver: one section per demo card, demo sync
// group and remote card of a LAN instrument. Section and key names belong
// to the callers (hardware scan: "Remote Card # NN" with "IP" and "Inst";
// device model: "Demo Card # NN" sections).
//
// Format: a new file starts with the line
// "krvm driver setup file - no manual modifications allowed!" and a comment
// line naming its owner. A section starts at the line "[" + name + "]" and
// runs to the next line that starts with "["; its lines are
// key + " = " + value. New sections are appended as "\n[name]\n". Names
// and keys match exactly: a search for Card1 never finds Card10, a key
// Type never answers for TypeX.
//
// Every call reads the whole file; an edit writes a complete new file next
// to it and renames it over the old one, so a failed write leaves the old
// file as it was and is reported as false. A file that can be neither
// opened nor created makes every call return false and leaves the line
// "Setup file %s is not accessible\n" in the driver debug log.
//
// Names, keys and values holding a line break are refused (false), as a
// line break would inject lines into the shared file.
//
// Threads: any thread may call; calls are serialised by a process-wide
// mutex. Nothing locks the file against other processes (the driver).
#pragma once

#include <cstdint>
#include <string>

// Folder "<HOME>/.krvm_drv/" (HOME unset: "/root/.krvm_drv/") and file
// "<folder>/krvm_drv.conf" (with its double slash). False, with both left
// unchanged, when HOME is longer than 255 characters: a path cut short
// would name another folder. Either pointer may be null.
bool bGetDrvSetupPaths(std::string* pstrFolder, std::string* pstrFile);

// True when the section exists. A missing one is appended when bCreate is
// set (true when written). Creates the folder (mode 0700) and the file
// with its header when they are missing.
bool bCheckSetupSection(const char* pszSection, bool bCreate);

// Removes the section's header line and every line up to the next section,
// which moves up whole. After removing the last section the file ends
// with one line end. True when the section was found and removed.
bool bDeleteSetupSection(const char* pszSection);

// Reads, overwrites or adds one key of a section; never creates the
// section.
// - Key found: copies its value into pszResult (when given) and, with
//   bOverwrite, replaces the line with key + " = " + pszNewValue; true.
// - Key missing: without bCreate false, pszResult untouched; with bCreate
//   the line is added at the end of the section (directly before the next
//   section's header) and pszNewValue copied into pszResult; true.
// pszResult receives at most dwResultSize - 1 characters and always a
// terminating NUL. A null pszNewValue counts as empty.
bool bAccessSetupValue(const char* pszSection, const char* pszKey, const char* pszNewValue,
                       char* pszResult, uint32_t dwResultSize, bool bCreate, bool bOverwrite);

// bAccessSetupValue with dwNewValue written as "%u". When pdwValue is
// given it receives the value read (strtol, base 10, so -1 and 4294967295
// read as the same 32-bit pattern), the added value, or 0 when nothing was
// found.
bool bAccessSetupValueInt(const char* pszSection, const char* pszKey, uint32_t dwNewValue,
                          uint32_t* pdwValue, bool bCreate, bool bOverwrite);

// Reads an integer key. Missing: with bCreate adds it with dwDefault and
// reads dwDefault; without, returns false and *pdwValue is 0.
bool bReadSetupValueInt(const char* pszSection, const char* pszKey, uint32_t* pdwValue,
                        uint32_t dwDefault, bool bCreate);

// Reads a text key; missing with bCreate adds it with pszDefault.
bool bReadSetupValueString(const char* pszSection, const char* pszKey, char* pszResult,
                           uint32_t dwResultSize, const char* pszDefault, bool bCreate);

// Writes an integer key as "%u"; a missing key is added only with bCreate.
bool bWriteSetupValueInt(const char* pszSection, const char* pszKey, uint32_t dwValue,
                         bool bCreate);

// Placeholder for removing a value of the driver's configuration: removes
// nothing, writes "RegDeleteValue not implemented yet" to the driver debug
// log and returns 0. Neither argument is looked at.
uint32_t RegDeleteValue(const void* pvKey, const char* pszValueName);
