// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

/// One key combination: the toolkit's key code and keyboard-modifier flags
/// (as the key event reports them) and its display name. Two combinations
/// are the same when code and flags are equal; the text takes no part.
struct ShortcutKey
{
    int32_t lKey = 0;
    int32_t lModifiers = 0;
    QString sText;
};

/// One command a key can run: its id and its display text.
struct ShortcutCommand
{
    int32_t lId = 0;
    QString sText;
};

/// One binding as handed out for storing.
struct ShortcutBinding
{
    ShortcutKey oKey;
    ShortcutCommand oCommand;
};

/// The keyboard-shortcut vocabulary and the user's bindings: the fixed
/// command list, the names of the key combinations met so far and the map
/// from combination to command id. Command id 0 ("None") runs nothing; the
/// map may hold ids the command list lacks (a user settings file can store
/// any id). Owned by the main window; GUI thread only, no lock.
class ShortcutTable
{
public:
    /// Id of "Display - Jump to first segment". The displays take that jump
    /// as 0x200000, which is also "Displays - New digital display"; the key
    /// gets an id of its own so that it runs only one of the two.
    static constexpr int32_t klJumpFirstSegment = 0x20002F;

    /// Fills the command list (with "Internal - Access driver directly"
    /// last when bDebugCommands) and the 30 named keys; binds nothing.
    explicit ShortcutTable(bool bDebugCommands = false);

    /// Binds the default keys (arrows, F2 to F10, Q) over the bindings in
    /// force; other combinations keep theirs.
    void setDefaultBindings();

    /// Binds the combination to the command, inserting or replacing; a new
    /// combination's text joins the key names.
    void bindKey(const ShortcutKey &roKey, int32_t lCommand);
    /// Binds the combination to 0 ("None"); a bound one loses its command.
    void addKey(int32_t lKey, int32_t lModifiers, const QString &sText);
    /// Changes the command of a bound combination; nothing for an unbound one.
    void setCommandForKey(int32_t lKey, int32_t lModifiers, int32_t lCommand);
    /// The same for the combination the key text names (first entry).
    void setCommandForKeyText(const QString &sKeyText, int32_t lCommand);
    /// Removes the binding of the combination the text names; its name stays.
    void unbindKeyText(const QString &sKeyText);
    /// Removes the binding of the combination itself; its name stays. Two
    /// combinations can share a text (a user file may name them so): this one
    /// never touches the other.
    void unbindKey(int32_t lKey, int32_t lModifiers);
    /// Records the combination's name unless it has one already.
    void addKeyName(const ShortcutKey &roKey);

    /// The command bound to the combination; 0 when it is not bound.
    int32_t commandForKey(int32_t lKey, int32_t lModifiers) const;
    /// Code and flags of the first key name with exactly that text; -1, 0
    /// when none has it.
    std::pair<int32_t, int32_t> keyByText(const QString &sKeyText) const;
    /// The key-name entry of the combination, or an empty key.
    ShortcutKey keyByCombination(int32_t lKey, int32_t lModifiers) const;
    QString keyText(int32_t lKey, int32_t lModifiers) const;
    /// Text of the first command-list entry with the id; empty when none.
    QString commandText(int32_t lCommand) const;
    ShortcutCommand commandById(int32_t lCommand) const;
    uint32_t commandCount() const;
    /// The entry at a 0-based index, or an empty command past the end.
    ShortcutCommand commandAt(uint32_t dwIndex) const;
    /// Per binding in map order (key code, then flags, both signed).
    QStringList boundKeyTexts() const;
    QStringList boundCommandTexts() const;
    /// Code and flags of every binding, in the same order.
    std::vector<std::pair<int32_t, int32_t>> boundKeys() const;
    /// Per binding in map order, with the records looked up: an id the
    /// command list lacks comes out as id 0 with an empty text.
    std::vector<ShortcutBinding> shortcutBindings() const;

private:
    void fillCommandList(bool bDebugCommands);
    void fillKeyNames();
    const ShortcutKey *poFindKeyName(int32_t lKey, int32_t lModifiers) const;

    std::vector<ShortcutKey> m_voKeyNames;
    std::vector<ShortcutCommand> m_voCommands;
    std::map<std::pair<int32_t, int32_t>, int32_t> m_oBindings;
};
