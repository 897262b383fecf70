// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The "Store function" and "Load function" buttons of both formula dialogs.
// A function file holds the editor's plain text exactly, with nothing added
// (no header, no final line break), in the locale's encoding. The file
// choosers open in the settings' function folder, which follows every store
// and every load that was not cancelled. Texts are translated in the
// calling dialog's context (pszContext). GUI thread.
namespace QVX_CustomFunctionFile
{
// Largest function file a load accepts: a formula is a few lines, and a
// bigger file is not one.
constexpr qint64 kMaxLoadBytes = 1024 * 1024;

// Asks for a file and writes the editor's text to it. A file that cannot be
// written (opened, or committed) is reported and the folder stays.
void vStore(QWidget* poDialog, const QPlainTextEdit* poEditor, const char* pszContext);
// Asks for a file and puts its text into the editor: into an empty editor,
// or once the user chose "Remember and do not ask again", it replaces the
// text; otherwise the user chooses to replace, to append (as a new
// paragraph) or to cancel. The text is only shown, never evaluated. An
// unreadable or oversized file is reported and nothing changes.
void vLoad(QWidget* poDialog, QPlainTextEdit* poEditor, const char* pszContext);

// The rows both dialogs put under their editor, in poGroup's layout: the
// check's text in red ("poLabelSyntaxError"), then "Load function" and
// "Store function" at the right. The dialog connects the buttons.
struct EditorRows
{
    QLabel* poError;
    QPushButton* poLoad;
    QPushButton* poStore;
};
EditorRows oAddEditorRows(QWidget* poGroup, QVBoxLayout* poLayout, const char* pszContext);
}  // namespace QVX_CustomFunctionFile
