// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <vector>

#include "settings/print/qvx_printsettings.h"

class QSettings;
class QVX_DisplayColorPalettes;
class QVX_Settings;

/// The user settings file (".qvxusr", INI through QSettings) as data: every
/// group and key with its type and the value a reader takes when the key is
/// missing. The reader and the writer go through these tables, so the two
/// cannot drift apart. Plain data, built once; GUI thread.
namespace QVX_UserSettingsFile
{
enum class KeyType { Bool, UInt, Int, Double, String, Bytes, Colour };

/// A key of the options ("General"): exactly one member pointer is set,
/// the one of the key's type.
struct ST_OptionKey
{
    const char *pszKey;
    KeyType eType;
    double dDefault;
    bool QVX_Settings::*pbMember;
    uint32_t QVX_Settings::*pdwMember;
    int32_t QVX_Settings::*plMember;
    std::atomic<bool> QVX_Settings::*pabMember;
};

/// A key of "PrintSettings" and the field of the print record it fills; a
/// missing key gives that field's value in a new record.
struct ST_PrintKey
{
    const char *pszKey;
    KeyType eType;
    bool QVX_PrintSettings::*pbField;
    int32_t QVX_PrintSettings::*plField;
    QString QVX_PrintSettings::*psField;
};

/// A key with its missing-key value (layout, shortcuts, report editor).
struct ST_Key
{
    const char *pszKey;
    KeyType eType;
    QVariant oDefault;
};

/// What a missing tool-bar key gives.
enum class Missing { Shown, Hidden, Unchanged };

struct ST_ToolBarKey
{
    const char *pszKey;
    Missing eMissing;
};

struct ST_ToolBarGroup
{
    const char *pszGroup;
    bool bSkippedInViewer;  // control and file tool bars: not in viewer mode
    std::vector<ST_ToolBarKey> voKeys;
};

/// A colour key of the palette groups and the list of the palette record it fills.
struct ST_ColourKey
{
    const char *pszKey;
    QColor oDefault;
    QVector<QColor> QVX_DisplayColorPalettes::*ploList;
};

struct ST_PaletteGroup
{
    const char *pszGroup;
    int32_t lDisplayType;  // 0 analog ... 5 X-Y
    std::vector<int> vlColourKeys;  // indices into voColourKeys(), in reading order
    bool bWritesTimestamp;          // false: "TimestampColor" is read but never written
};

// Top-level keys that are not options of their own table.
inline constexpr const char *kpszMainWindowGeometry = "MainWindowGeometry";
inline constexpr const char *kpszMainWindowState = "MainWindowState";
inline constexpr const char *kpszInputAvailable = "InputAvailable";
inline constexpr const char *kpszOutputAvailable = "OutputAvailable";
inline constexpr const char *kpszNrShortCuts = "NrShortCuts";
inline constexpr const char *kpszShortCutGroup = "ShortCut%1";
inline constexpr const char *kpszStreamModePreviewCalc = "StreamModePreviewCalc";
inline constexpr const char *kpszStreamModeStatusUpdate = "StreamModeStatusUpdate_ms";
inline constexpr const char *kpszPrintGroup = "PrintSettings";
inline constexpr const char *kpszReportGroup = "ReportSettings";
inline constexpr const char *kpszMdiTabBar = "MdiTabBar";
inline constexpr const char *kpszMdiTabPosition = "MdiTabPosition";
inline constexpr const char *kpszLanguageId = "LanguageId";
inline constexpr const char *kpszWorkingDir = "WorkingDir";
inline constexpr const char *kpszSetupDir = "SetupDir";
inline constexpr const char *kpszProjectDir = "ProjectDir";
inline constexpr const char *kpszReportDir = "ReportDir";
inline constexpr const char *kpszPlugInsDir = "PlugInsDir";
inline constexpr const char *kpszNumberColorPalettes = "NumberColorPalettes";
inline constexpr const char *kpszColorPaletteGroup = "ColorPalette%1";

/// The GUI internal settings the file carries (boolean entries): key and
/// setting id; a missing key leaves the entry as it is.
struct ST_InternalKey
{
    const char *pszKey;
    int32_t lSettingId;
};
const std::vector<ST_InternalKey> &voInternalKeys();

/// The options applied as read, in the writer's order.
const std::vector<ST_OptionKey> &voOptionKeys();
const std::vector<ST_PrintKey> &voPrintKeys();
/// "KeyID", "KeyText", "KeyMod", "Command", "CommandText".
const std::vector<ST_Key> &voShortcutKeys();
/// "GridShow", "GridSnap", "GridSize", "GridColor", "GridStyle",
/// "ZoomFactor", "Geometry", "SplitterLeft", "SplitterRight".
const std::vector<ST_Key> &voReportKeys();
/// The nine tool-bar groups in reading order.
const std::vector<ST_ToolBarGroup> &voToolBarGroups();
const std::vector<ST_ColourKey> &voColourKeys();
/// The six palette groups in reading order.
const std::vector<ST_PaletteGroup> &voPaletteGroups();

/// The colour key index of "TimestampColor".
inline constexpr int klTimestampColourKey = 9;

/// The value of a key as its table gives it: the stored value converted to
/// the key's type (an unreadable number is 0, a bool text "", "0" or
/// "false" in any case is false, an unreadable colour is an unset one), or
/// the default when the key is missing.
QVariant oRead(const QSettings &roFile, const char *pszKey, KeyType eType, const QVariant &oDefault);
inline QVariant oRead(const QSettings &roFile, const ST_Key &roKey)
{
    return oRead(roFile, roKey.pszKey, roKey.eType, roKey.oDefault);
}

/// Upper bounds of the two counts that drive loops; a larger count from a
/// file is cut to them.
inline constexpr uint32_t kdwMaxShortcuts = 1000;
inline constexpr uint32_t kdwMaxPalettes = 64;

/// The installation's own user settings file, read when the current one is
/// missing. Tests point it elsewhere with QVX_TEST_SYSTEM_USERFILE.
QString sSystemUserFile();
} // namespace QVX_UserSettingsFile
