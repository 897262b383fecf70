// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QObject;
class QVX_Settings;
class QWidget;

// The storage rules that the storage settings dialog, the target data file
// chooser and the project's acquisition file settings share: texts that
// follow the settings, the extension of a data file per format, the check of
// a destination folder and the clearing of a working directory. Plain static
// functions; GUI thread only (some show message boxes, the others read the
// settings without locks).
class QVX_StorageRules
{
public:
    // Storage format numbers the storage dialogs offer (item data of their
    // format lists).
    static constexpr int32_t kFormatNative = 1;
    static constexpr int32_t kFormatBinary = 16;
    static constexpr int32_t kFormatWave = 17;

    // The text of the "Store to cache" choice: "Stored data to temporary
    // file" while the application's mode is a FIFO mode, else the cache's
    // capacity per enabled analog input in MiS (2^20 samples, rounded down).
    static QString sCacheRadioText(const QVX_Settings* poSettings);
    // The cache's capacity per channel in MiS, rounded down (0 without a
    // cache setting).
    static uint64_t qwCacheMiSamplesPerChannel(const QVX_Settings* poSettings);
    // The tool tip of that choice: the streaming note in a FIFO mode, else
    // the cache's size in MiB (rounded down), of which it speaks twice.
    static QString sCacheToolTip(const QVX_Settings* poSettings);

    // "Available hard disk space: " and the free space of the file system
    // that holds sPath, which must exist (a data file not written yet has
    // none); otherwise "Could not determine free hard disk space.".
    // *pbRead (may be null) tells which of the two it is.
    static QString sFreeSpaceText(const QString& sPath, bool* pbRead = nullptr);

    // The path with the format's extension on its file name (the text behind
    // the last "/"): appended when the name has no ".", otherwise replacing
    // everything from the name's last "." on. A dot in a folder name is never
    // touched. Formats other than native, pure binary and WAVE leave the path
    // as it is.
    static QString sWithFormatExtension(const QString& sPath, int32_t lFormat);
    // A bare file name (no folders) made the format's file: its base name,
    // the text before its first ".", followed by the format's extension, so
    // "my.run.qvxdat" becomes "my.wav" for WAVE. Formats other than native,
    // pure binary and WAVE leave the name as it is. The project's
    // acquisition file settings name their data file by this rule.
    static QString sNameWithFormatExtension(const QString& sName, int32_t lFormat);

    // Tells the user, in an information box without parent, that "Store to
    // cache" was left for "Store always to file" because the chosen format
    // cannot be kept in the cache.
    static void vShowStoreLocationChanged();

    // Makes sure the folder sFolder ("/" separators) exists before data is
    // stored into it: when it does not, asks whether to create it ("The
    // selected destination path does not exist:\n" + folder in native
    // separators + sQuestionBreak + "Create destination path?", Yes/No) and
    // creates it with its parents on Yes, with a box when that fails. True
    // when the folder exists now.
    static bool bEnsureDestinationFolder(QWidget* poParent, const QString& sFolder,
                                         const QString& sQuestionBreak);

    // Removes the acquired and exported data files that lie directly in the
    // folder sDir: the entries of the default listing (hidden ones left out)
    // whose names end, case-sensitively, with ".qvxdat", ".wav", ".bin",
    // ".txt", ".mat" or ".png". A symbolic link goes as a link; what it names
    // is never touched; sub-folders are never entered. Every matching entry
    // is tried; false when any of them could not be removed.
    static bool bDeleteDataFiles(const QString& sDir);

    // Where a run's data goes, as the storage dialogs number the choice: 0
    // the cache, 1 always one file, 2 automatic files; and how automatic
    // files are named: 0 by date, 1 by the given name.
    static int lFileMode(const QVX_Settings* poSettings);
    static int lAutoStoreMode(const QVX_Settings* poSettings);
    // Those choices of poSettings shown: the button of each in its group
    // (numbered as above) checked, then fnFileMode and fnAutoStoreMode told.
    static void vShowModes(const QVX_Settings* poSettings, QButtonGroup* poFileModes, QButtonGroup* poAutoStoreModes,
                           const std::function<void(int)>& fnFileMode, const std::function<void(int)>& fnAutoStoreMode);
    // Those choices written back, with the automatic files' name and how
    // many of them are kept.
    static void vStoreModes(QVX_Settings* poSettings, int lFileMode, int lAutoStoreMode,
                            const QString& sAutoFileName, int lMaxFiles);
    // A group of the choice's buttons (child of poOwner), numbered 0, 1, ...
    // in the order given.
    static QButtonGroup* poNumberedGroup(QObject* poOwner, std::initializer_list<QAbstractButton*> lpoButtons);
    // The preview calculation's stream choice shown (1 ask, 2 never, 3
    // always; another value checks none), and the checked one written as
    // the choice in force and the user's own.
    static void vShowPreviewMode(const QVX_Settings* poSettings, QAbstractButton* poAsk, QAbstractButton* poNever,
                                 QAbstractButton* poAlways);
    static void vStorePreviewMode(QVX_Settings* poSettings, const QAbstractButton* poNever,
                                  const QAbstractButton* poAlways);

    // The sampling rate of the first card in use for the split sample-count
    // box's time display; false (and *pdRate untouched) when no card is in
    // use and there is no clock to convert with.
    static bool bFirstCardClock(const QVX_Settings* poSettings, double* pdRate);
};
