// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEReplaceJournal: makes the files a data file set writes replace the
// files of an older set only when the new set is complete, and makes a
// failed set leave nothing behind.
//
// The set of a main path "F/B.e" is the main file and the files of folder
// F that a set of its format writes beside it: the text header "B" + the
// format's suffix (such as "_wavheader.txt"), and names "B_" + what side
// files and parts carry ("TS", "SlowABA", "card" or "sn" and a digit, or
// five digits of a split part), ending in ".e" or, for the headers of
// cards and parts, in the format's suffix. Other files that only begin
// with "B_" (a set of another format of the same base name, such as the
// input of a conversion) are no part of it.
//
// Begin lists the set's files as they are; when asked to, it moves each of
// them aside to a hidden name in the same folder (".<name>.qvxe-kept",
// numbered when taken), so the writer creates every file afresh and the
// old contents survive untouched whatever happens to the new ones. Commit
// removes what was kept aside of names the new set wrote and puts the
// others back. Discard removes every set file that was not there at the
// beginning and puts back what was kept aside, so the folder is as before.
// An unresolved journal commits when it is destroyed.
//
// Symbolic links are not moved: the writer writes through them, as
// without a journal. A folder where a file cannot be moved aside (no write permission on the
// folder) keeps nothing aside: what was moved goes back and the writer
// overwrites in place, as without a journal (logged).
//
// Threads: one owner, the thread that opens, closes or deletes the file;
// the copy mark may come from another.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

class QVXEReplaceJournal {
public:
    QVXEReplaceJournal() = default;
    ~QVXEReplaceJournal();
    QVXEReplaceJournal(const QVXEReplaceJournal&) = delete;
    QVXEReplaceJournal& operator=(const QVXEReplaceJournal&) = delete;

    // Lists the set of rwsMain. A writer's set (bWriting) is moved aside
    // when it may be overwritten: with bOverwrite, or when the main file is
    // absent (otherwise the writer's open fails because it exists).
    // pwszHeaderSuffix: the format's text header suffix, null for none.
    void vBegin(const std::wstring& rwsMain, const wchar_t* pwszHeaderSuffix, bool bWriting, bool bOverwrite);
    // roGivenUp: names (without folder) the new set created and removed
    // again; what was kept aside under them goes as well.
    void vCommit(const std::vector<std::wstring>& roGivenUp = {});
    void vDiscard();

    // Whether a failed close of the file discards the new set: the file is
    // the destination of a conversion, export or copy, which is only worth
    // anything complete. A recording keeps what it wrote.
    // Any thread (a copy may run on a worker of the caller's).
    void vMarkCopyTarget() { m_bCopyTarget.store(true, std::memory_order_release); }
    bool bIsCopyTarget() const { return m_bCopyTarget.load(std::memory_order_acquire); }

    // Whether rwsName (a name without folder) belongs to the set whose main
    // file is named rwsMainName.
    static bool bIsSetName(const std::wstring& rwsName, const std::wstring& rwsMainName,
                           const std::wstring& rwsHeaderSuffix);

private:
    std::vector<std::wstring> oListSet() const;
    void vPutBack();

    bool m_bActive = false;
    std::atomic<bool> m_bCopyTarget{false};
    std::wstring m_wsFolder;    // with its trailing "/", empty for the working folder
    std::wstring m_wsMainName;  // B.e
    std::wstring m_wsHeaderSuffix;
    std::vector<std::wstring> m_oBefore;                            // set names at the beginning
    std::vector<std::pair<std::wstring, std::wstring>> m_oKept;     // name, hidden name
};
