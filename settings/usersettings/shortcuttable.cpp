// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/usersettings/shortcuttable.h"

#include <iterator>

ShortcutTable::ShortcutTable(bool bDebugCommands)
{
    fillCommandList(bDebugCommands);
    fillKeyNames();
}

// The order is the order of the editor's command tree; a search by id or
// text takes the first entry.
void ShortcutTable::fillCommandList(bool bDebugCommands)
{
    static const struct
    {
        int32_t lId;
        const char *pszText;
    } kaoCommands[] = {
        {0x0, "None"},
        {0x1, "Display - Hide Cursor"},
        {0x2, "Display - Set Grid on/off"},
        {0x3, "Display - Set Triggerline on/off"},
        {0x4, "Display - Show samples as points on/off"},
        {0x5, "Display - History Mode"},
        {0x6, "Display - Set time stamp lines on/off"},
        {0x7, "Display - Set segment border lines on/off"},
        {0x8, "Display - Set zoom bookmark rects on/off"},
        {0x200021, "Display - Set spread Y axis on/off"},
        {0xA, "Display - Set comments on/off"},
        {0xB, "Display - Switch color palette"},
        {0xC, "Display - Set y scale on/off"},
        {0xD, "Display - Set channel names on/off"},
        {0xE, "Display - Set high level marker on/off"},
        {0xF, "Display - Set tabular form on/off"},
        {0x200020, "Display - Set channel trigger level on/off"},
        {0x10, "Display - Set rectangle zoom mode"},
        {0x11, "Display - Set rectangle X zoom mode"},
        {0x12, "Display - Set rectangle Y zoom mode"},
        {0x20, "Display - Set scale zoom mode"},
        {0x30, "Display - Set zoom full scale"},
        {0x40, "Display - Set zoom best fit"},
        {0xD0, "Display - Set zoom best fit x-axis"},
        {0xE0, "Display - Set zoom best fit y-axis"},
        {0x50, "Display - Zoom in (2x) X axis"},
        {0x60, "Display - Zoom out (2x) X axis"},
        {0x70, "Display - Zoom in (2x) Y axis"},
        {0x80, "Display - Zoom out (2x) Y axis"},
        {0x90, "Display - Zoom in (2x) X and Y axis"},
        {0xA0, "Display - Zoom out (2x) X and Y axis"},
        {0xF0, "Display - Quick Zoom"},
        {0x13, "Display - Zoom to cursor area"},
        {0x200025, "Display - Align channels"},
        {0x200026, "Display - Show/hide digital jump to location dialog"},
        {0xB0, "Display - Undo Zoom"},
        {0xC0, "Display - Redo Zoom"},
        {0x100, "Display - Scroll left"},
        {0x200, "Display - Scroll right"},
        {0x300, "Display - Scroll up"},
        {0x400, "Display - Scroll down"},
        {0x500, "Display - Scroll to trigger event"},
        {0x200022, "Display - Synchronize zoom and cursors"},
        {0x200023, "Display - Set synchronization on/off"},
        {0x200024, "Display - Set propagate display setup to synced displays on/off"},
        {0x1000, "Hardware Singleshot"},
        {0x2000, "Hardware Loop"},
        {0x3000, "Hardware Stop"},
        {0x4000, "Hardware Forcetrigger"},
        {0x5000, "Hardware Toggle Trigger Enable"},
        {0x7000, "Hardware Reset"},
        {0x8000, "Hardware Easy Generator"},
        {0x9000, "Hardware Calibration"},
        {0x1001, "Hardware Script"},
        {0xA000, "Print"},
        {0xB000, "Screenshot"},
        {0xC000, "Load Config File"},
        {0xD000, "Save Config File"},
        {0xE000, "Save Config File As ..."},
        {0xF000, "Data File Setup"},
        {0x10000, "Layout - Toggle Setup Windows"},
        {0x20000, "Layout - Toggle Setup + Info Windows"},
        {0x30000, "Layout - Toggle Setup + Info + Preview Windows"},
        {0x40000, "Layout - Show Preview"},
        {0x50000, "Layout - Show Input Channels"},
        {0x55000, "Layout - Show Output Channels"},
        {0x60000, "Layout - Show Info"},
        {0x70000, "Layout - Show Input Mode"},
        {0x75000, "Layout - Show Output Mode"},
        {0x80000, "Layout - Show Clock"},
        {0x90000, "Layout - Show Trigger"},
        {0xA0000, "Layout - Reset layout from user file"},
        {0x100000, "Displays - New analog display"},
        {0x200000, "Displays - New digital display"},
        {0x300000, "Displays - New FFT display"},
        {0x400000, "Displays - New histogram display"},
        {0xA00000, "Displays - New Spread display"},
        {0xB00000, "Displays - New XY display"},
        {0x500000, "Displays - Tile"},
        {0x600000, "Displays - Tile horizontally"},
        {0x700000, "Displays - Tile vertically"},
        {0x800000, "Displays - Cascade"},
        {0x900000, "Displays - Close"},
        {0x100001, "Export - Quvex6 file format"},
        {0x100002, "Export - Quvex5 file format"},
        {0x100003, "Export - Matlab file format"},
        {0x100004, "Export - ASCII file format"},
        {0x100005, "Export - Wave file format"},
        {0x100006, "Export - Pure Binary file format"},
        {0x100010, "Import - Quvex6 file"},
        {0x100020, "Import - Quvex5 file"},
        {0x100030, "Import - ASCII file"},
        {0x100040, "Import - Wave file"},
        {0x100050, "Import - Pure Binary file"},
        {klJumpFirstSegment, "Display - Jump to first segment"},
        {0x200001, "Display - Jump to previous segment"},
        {0x200002, "Display - Jump to specific segment"},
        {0x200003, "Display - Jump to next segment"},
        {0x200004, "Display - Jump to last segment"},
        {0x200010, "Display - Jump to previous positive edge"},
        {0x200011, "Display - Jump to next positive edge"},
        {0x200012, "Display - Jump to previous negative edge"},
        {0x200013, "Display - Jump to next negative edge"},
        {0x200014, "Display - Jump to previous positive or negative edge"},
        {0x200015, "Display - Jump to next positive or negative edge"},
        {0x200027, "Display - Move cursor A to the left"},
        {0x200028, "Display - Move cursor A to the right"},
        {0x200029, "Display - Move cursor A up"},
        {0x20002A, "Display - Move cursor A down"},
        {0x20002B, "Display - Move cursor B to the left"},
        {0x20002C, "Display - Move cursor B to the right"},
        {0x20002D, "Display - Move cursor B up"},
        {0x20002E, "Display - Move cursor B down"},
    };
    m_voCommands.reserve(std::size(kaoCommands) + 1);
    for (const auto &ro : kaoCommands)
        m_voCommands.push_back({ro.lId, QString::fromLatin1(ro.pszText)});
    if (bDebugCommands)
        m_voCommands.push_back({0x100100, QStringLiteral("Internal - Access driver directly")});
}

void ShortcutTable::fillKeyNames()
{
    static const struct
    {
        int32_t lKey;
        const char *pszText;
    } kaoKeys[] = {
        {0x01000031, "F2"},        {0x01000032, "F3"},       {0x01000033, "F4"},       {0x01000034, "F5"},
        {0x01000035, "F6"},        {0x01000036, "F7"},       {0x01000037, "F8"},       {0x01000038, "F9"},
        {0x01000039, "F10"},       {0x0100003A, "F11"},      {0x0100003B, "F12"},      {0x20, "Space"},
        {0x01000021, "Control"},   {0x01000023, "Alt"},      {0x01000001, "Tab"},      {0x01000020, "Shift"},
        {0x01000003, "Backspace"}, {0x01000004, "Return"},   {0x01000005, "Enter"},    {0x01000006, "Insert"},
        {0x01000007, "Delete"},    {0x01000010, "Home"},     {0x01000011, "End"},      {0x01000016, "PageUp"},
        {0x01000017, "PageDown"},  {0x01000012, "Key Left"}, {0x01000013, "Key Up"},   {0x01000014, "Key Right"},
        {0x01000015, "Key Down"},  {0x01000000, "Escape"},
    };
    for (const auto &ro : kaoKeys)
        m_voKeyNames.push_back({ro.lKey, 0, QString::fromLatin1(ro.pszText)});
}

void ShortcutTable::setDefaultBindings()
{
    static const struct
    {
        int32_t lKey;
        const char *pszText;
        int32_t lCommand;
    } kaoDefaults[] = {
        {0x01000012, "Key Left", 0x100}, {0x01000014, "Key Right", 0x200}, {0x01000013, "Key Up", 0x300},
        {0x01000015, "Key Down", 0x400}, {0x01000031, "F2", 0x1},          {0x01000032, "F3", 0x30},
        {0x01000033, "F4", 0x40},        {0x01000034, "F5", 0x10},         {0x01000035, "F6", 0xB0},
        {0x01000036, "F7", 0xC0},        {0x01000037, "F8", 0x3000},       {0x01000038, "F9", 0x1000},
        {0x01000039, "F10", 0x2000},     {0x51, "Q", 0xF0},
    };
    for (const auto &ro : kaoDefaults)
        bindKey({ro.lKey, 0, QString::fromLatin1(ro.pszText)}, ro.lCommand);
}

void ShortcutTable::addKeyName(const ShortcutKey &roKey)
{
    if (!poFindKeyName(roKey.lKey, roKey.lModifiers))
        m_voKeyNames.push_back(roKey);
}

void ShortcutTable::bindKey(const ShortcutKey &roKey, int32_t lCommand)
{
    addKeyName(roKey);
    m_oBindings[{roKey.lKey, roKey.lModifiers}] = lCommand;
}

void ShortcutTable::addKey(int32_t lKey, int32_t lModifiers, const QString &sText)
{
    bindKey({lKey, lModifiers, sText}, 0);
}

void ShortcutTable::setCommandForKey(int32_t lKey, int32_t lModifiers, int32_t lCommand)
{
    const auto it = m_oBindings.find({lKey, lModifiers});
    if (it != m_oBindings.end())
        it->second = lCommand;
}

void ShortcutTable::setCommandForKeyText(const QString &sKeyText, int32_t lCommand)
{
    const auto oKey = keyByText(sKeyText);
    setCommandForKey(oKey.first, oKey.second, lCommand);
}

void ShortcutTable::unbindKeyText(const QString &sKeyText)
{
    m_oBindings.erase(keyByText(sKeyText));
}

void ShortcutTable::unbindKey(int32_t lKey, int32_t lModifiers)
{
    m_oBindings.erase({lKey, lModifiers});
}

int32_t ShortcutTable::commandForKey(int32_t lKey, int32_t lModifiers) const
{
    const auto it = m_oBindings.find({lKey, lModifiers});
    return it == m_oBindings.end() ? 0 : it->second;
}

std::pair<int32_t, int32_t> ShortcutTable::keyByText(const QString &sKeyText) const
{
    for (const ShortcutKey &ro : m_voKeyNames) {
        if (ro.sText == sKeyText)
            return {ro.lKey, ro.lModifiers};
    }
    return {-1, 0};
}

const ShortcutKey *ShortcutTable::poFindKeyName(int32_t lKey, int32_t lModifiers) const
{
    for (const ShortcutKey &ro : m_voKeyNames) {
        if (ro.lKey == lKey && ro.lModifiers == lModifiers)
            return &ro;
    }
    return nullptr;
}

ShortcutKey ShortcutTable::keyByCombination(int32_t lKey, int32_t lModifiers) const
{
    const ShortcutKey *po = poFindKeyName(lKey, lModifiers);
    return po ? *po : ShortcutKey();
}

QString ShortcutTable::keyText(int32_t lKey, int32_t lModifiers) const
{
    return keyByCombination(lKey, lModifiers).sText;
}

ShortcutCommand ShortcutTable::commandById(int32_t lCommand) const
{
    for (const ShortcutCommand &ro : m_voCommands) {
        if (ro.lId == lCommand)
            return ro;
    }
    return {};
}

QString ShortcutTable::commandText(int32_t lCommand) const
{
    return commandById(lCommand).sText;
}

uint32_t ShortcutTable::commandCount() const
{
    return static_cast<uint32_t>(m_voCommands.size());
}

ShortcutCommand ShortcutTable::commandAt(uint32_t dwIndex) const
{
    return dwIndex < m_voCommands.size() ? m_voCommands[dwIndex] : ShortcutCommand();
}

QStringList ShortcutTable::boundKeyTexts() const
{
    QStringList ls;
    for (const auto &ro : m_oBindings)
        ls << keyText(ro.first.first, ro.first.second);
    return ls;
}

QStringList ShortcutTable::boundCommandTexts() const
{
    QStringList ls;
    for (const auto &ro : m_oBindings)
        ls << commandText(ro.second);
    return ls;
}

std::vector<std::pair<int32_t, int32_t>> ShortcutTable::boundKeys() const
{
    std::vector<std::pair<int32_t, int32_t>> vo;
    vo.reserve(m_oBindings.size());
    for (const auto &ro : m_oBindings)
        vo.push_back(ro.first);
    return vo;
}

std::vector<ShortcutBinding> ShortcutTable::shortcutBindings() const
{
    std::vector<ShortcutBinding> vo;
    vo.reserve(m_oBindings.size());
    for (const auto &ro : m_oBindings)
        vo.push_back({keyByCombination(ro.first.first, ro.first.second), commandById(ro.second)});
    return vo;
}
