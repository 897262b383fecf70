// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcut table on its own: the command list and key names, the
// default bindings, binding and unbinding, and the lookups that find nothing.
#include <QtTest>

#include "settings/usersettings/shortcuttable.h"

class QVX_ShortcutTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandList_data();
    void commandList();
    void keyNames();
    void defaultBindings();
    void changingBindings();
    void lookupsOfUnknown_data();
    void lookupsOfUnknown();
    void idWithoutCommand();
};

void QVX_ShortcutTableTest::commandList_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addColumn<uint>("count");
    QTest::addColumn<QString>("last");
    QTest::newRow("plain") << false << 113u << "Display - Move cursor B down";
    QTest::newRow("debug") << true << 114u << "Internal - Access driver directly";
}

// Count, ends, ids unique but for nothing, and the segment jump's own id
// while the new digital display keeps 0x200000.
void QVX_ShortcutTableTest::commandList()
{
    QFETCH(bool, debug);
    QFETCH(uint, count);
    QFETCH(QString, last);
    ShortcutTable oTable(debug);
    QCOMPARE(oTable.commandCount(), count);
    QCOMPARE(oTable.commandAt(0).lId, 0);
    QCOMPARE(oTable.commandAt(0).sText, QString("None"));
    QCOMPARE(oTable.commandAt(count - 1).sText, last);
    QCOMPARE(oTable.commandAt(count).lId, 0);
    QVERIFY(oTable.commandAt(count).sText.isEmpty());
    QSet<int> setIds;
    for (uint i = 0; i < count; ++i) {
        const ShortcutCommand oCommand = oTable.commandAt(i);
        QVERIFY2(!setIds.contains(oCommand.lId), qPrintable(oCommand.sText));
        setIds.insert(oCommand.lId);
    }
    QCOMPARE(oTable.commandText(0x200000), QString("Displays - New digital display"));
    QCOMPARE(oTable.commandText(ShortcutTable::klJumpFirstSegment), QString("Display - Jump to first segment"));
    QCOMPARE(oTable.commandText(0x200021), QString("Display - Set spread Y axis on/off"));
    QCOMPARE(oTable.commandAt(9).lId, 0x200021);
    QCOMPARE(oTable.commandText(0x100100).isEmpty(), !debug);
}

// The 30 named keys in their order, all without modifiers; F1 is none.
void QVX_ShortcutTableTest::keyNames()
{
    const ShortcutTable oTable;
    const QStringList lsNames = {"F2",        "F3",     "F4",     "F5",     "F6",       "F7",      "F8",       "F9",
                                 "F10",       "F11",    "F12",    "Space",  "Control",  "Alt",     "Tab",      "Shift",
                                 "Backspace", "Return", "Enter",  "Insert", "Delete",   "Home",    "End",      "PageUp",
                                 "PageDown",  "Key Left", "Key Up", "Key Right", "Key Down", "Escape"};
    const QList<int> llCodes = {Qt::Key_F2,        Qt::Key_F3,     Qt::Key_F4,     Qt::Key_F5,     Qt::Key_F6,
                                Qt::Key_F7,        Qt::Key_F8,     Qt::Key_F9,     Qt::Key_F10,    Qt::Key_F11,
                                Qt::Key_F12,       Qt::Key_Space,  Qt::Key_Control, Qt::Key_Alt,   Qt::Key_Tab,
                                Qt::Key_Shift,     Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Insert,
                                Qt::Key_Delete,    Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                                Qt::Key_Left,      Qt::Key_Up,     Qt::Key_Right,  Qt::Key_Down,   Qt::Key_Escape};
    for (int i = 0; i < lsNames.size(); ++i) {
        QCOMPARE(oTable.keyByText(lsNames[i]), std::make_pair(llCodes[i], 0));
        QCOMPARE(oTable.keyText(llCodes[i], 0), lsNames[i]);
    }
    QVERIFY(oTable.keyText(Qt::Key_F1, 0).isEmpty());
    QVERIFY(oTable.boundKeyTexts().isEmpty());
}

// Map order is key code, then modifiers: "Q" (0x51) first. Defaults bound
// over other bindings leave those.
void QVX_ShortcutTableTest::defaultBindings()
{
    ShortcutTable oTable;
    oTable.setDefaultBindings();
    QCOMPARE(oTable.boundKeyTexts(), QStringList({"Q", "Key Left", "Key Up", "Key Right", "Key Down", "F2", "F3",
                                                  "F4", "F5", "F6", "F7", "F8", "F9", "F10"}));
    QCOMPARE(oTable.boundCommandTexts(),
             QStringList({"Display - Quick Zoom", "Display - Scroll left", "Display - Scroll up",
                          "Display - Scroll right", "Display - Scroll down", "Display - Hide Cursor",
                          "Display - Set zoom full scale", "Display - Set zoom best fit",
                          "Display - Set rectangle zoom mode", "Display - Undo Zoom", "Display - Redo Zoom",
                          "Hardware Stop", "Hardware Singleshot", "Hardware Loop"}));
    QCOMPARE(oTable.commandForKey(Qt::Key_F9, 0), 0x1000);

    ShortcutTable oOther;
    oOther.bindKey({Qt::Key_F9, 0, "F9"}, 0x7000);
    oOther.bindKey({Qt::Key_Home, 0, "Home"}, 0x100000);
    oOther.setDefaultBindings();
    QCOMPARE(oOther.commandForKey(Qt::Key_F9, 0), 0x1000);
    QCOMPARE(oOther.commandForKey(Qt::Key_Home, 0), 0x100000);
    QCOMPARE(oOther.boundKeyTexts().size(), 15);
}

void QVX_ShortcutTableTest::changingBindings()
{
    ShortcutTable oTable;
    // F2 with Control is a combination of its own; negative modifiers sort first.
    oTable.bindKey({Qt::Key_F2, 0, "F2"}, 0x1);
    oTable.bindKey({Qt::Key_F2, Qt::ControlModifier, "Ctrl+F2"}, 0x30);
    oTable.bindKey({Qt::Key_F2, static_cast<int32_t>(0x80000000), "odd"}, 0x40);
    QCOMPARE(oTable.commandForKey(Qt::Key_F2, 0), 0x1);
    QCOMPARE(oTable.commandForKey(Qt::Key_F2, Qt::ControlModifier), 0x30);
    QCOMPARE(oTable.boundKeyTexts(), QStringList({"odd", "F2", "Ctrl+F2"}));

    // Binding again replaces the command and keeps the text recorded first.
    oTable.bindKey({Qt::Key_F2, Qt::ControlModifier, "Other name"}, 0x40);
    QCOMPARE(oTable.commandForKey(Qt::Key_F2, Qt::ControlModifier), 0x40);
    QCOMPARE(oTable.keyText(Qt::Key_F2, Qt::ControlModifier), QString("Ctrl+F2"));
    QCOMPARE(oTable.keyByText("Other name"), std::make_pair(-1, 0));

    // addKey binds to "None", also a bound combination.
    oTable.addKey(Qt::Key_F2, 0, "F2");
    QCOMPARE(oTable.commandForKey(Qt::Key_F2, 0), 0);
    QCOMPARE(oTable.boundCommandTexts().at(1), QString("None"));
    oTable.addKey(Qt::Key_A, Qt::AltModifier, "Alt+A");
    QCOMPARE(oTable.keyByText("Alt+A"), std::make_pair(int(Qt::Key_A), int(Qt::AltModifier)));

    // By text; an unbound combination gains nothing.
    oTable.setCommandForKeyText("Alt+A", 0x900000);
    QCOMPARE(oTable.commandForKey(Qt::Key_A, Qt::AltModifier), 0x900000);
    oTable.setCommandForKeyText("F5", 0x10);
    oTable.setCommandForKey(Qt::Key_F6, 0, 0x10);
    QCOMPARE(oTable.commandForKey(Qt::Key_F5, 0), 0);
    QCOMPARE(oTable.boundKeyTexts().size(), 4);

    // Unbinding keeps the name for the next binding.
    oTable.unbindKeyText("Alt+A");
    QCOMPARE(oTable.commandForKey(Qt::Key_A, Qt::AltModifier), 0);
    QCOMPARE(oTable.boundKeyTexts().size(), 3);
    QCOMPARE(oTable.keyText(Qt::Key_A, Qt::AltModifier), QString("Alt+A"));
}

void QVX_ShortcutTableTest::lookupsOfUnknown_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << "Nope";
    QTest::newRow("case differs") << "f2";
    QTest::newRow("empty") << "";
}

// A text no key name has changes nothing and finds -1, 0.
void QVX_ShortcutTableTest::lookupsOfUnknown()
{
    QFETCH(QString, text);
    ShortcutTable oTable;
    oTable.setDefaultBindings();
    const auto vsBefore = oTable.boundCommandTexts();
    oTable.setCommandForKeyText(text, 0x2000);
    oTable.unbindKeyText(text);
    QCOMPARE(oTable.boundCommandTexts(), vsBefore);
    QCOMPARE(oTable.keyByText(text), std::make_pair(-1, 0));
    QVERIFY(oTable.keyByCombination(0x12345, 0).sText.isEmpty());
    QCOMPARE(oTable.commandById(0x12345).lId, 0);
}

// A stored id the list lacks still runs, shows no text and is handed out as 0.
void QVX_ShortcutTableTest::idWithoutCommand()
{
    ShortcutTable oTable;
    oTable.bindKey({Qt::Key_F11, 0, "F11"}, 0x100100);
    QCOMPARE(oTable.commandForKey(Qt::Key_F11, 0), 0x100100);
    QCOMPARE(oTable.boundCommandTexts(), QStringList({QString()}));
    const std::vector<ShortcutBinding> voBindings = oTable.shortcutBindings();
    QCOMPARE(voBindings.size(), size_t(1));
    QCOMPARE(voBindings[0].oKey.lKey, int(Qt::Key_F11));
    QCOMPARE(voBindings[0].oKey.sText, QString("F11"));
    QCOMPARE(voBindings[0].oCommand.lId, 0);
    QVERIFY(voBindings[0].oCommand.sText.isEmpty());

    ShortcutTable oDebug(true);
    oDebug.bindKey({Qt::Key_F11, 0, "F11"}, 0x100100);
    QCOMPARE(oDebug.shortcutBindings()[0].oCommand.lId, 0x100100);
}

QTEST_GUILESS_MAIN(QVX_ShortcutTableTest)
#include "qvxshortcuttable_test.moc"
