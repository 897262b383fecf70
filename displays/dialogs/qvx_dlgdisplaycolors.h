// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QVector>

#include <cstdint>

#include "settings/qvx_displaycolorpalettes.h"
#include "widgets/qvx_dialog.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QToolButton;

// The colour palettes of one display: one row per colour role the screen
// hands over (background, grid, small grid, trigger line, zero line, cursor
// A, cursor B, X-axis text, Y-axis text, time stamp, comment text), the
// palette edited, "Restore Defaults" (the display type's default set), and
// the "all displays" and "default colours" requests, which the screen acts
// on after the dialog. The dialog edits a working copy; the caller's lists,
// flags and palette index are written only on OK. The parent is the display
// window whose colours are edited. Modal, GUI thread; every pointer handed
// in must outlive the dialog's run.
class QVX_DlgDisplayColors : public QVX_Dialog
{
    Q_OBJECT

public:
    // The colour roles in the order of the palette set's lists.
    enum Role {
        ROLE_BACKGROUND,
        ROLE_GRID,
        ROLE_GRID_SMALL,
        ROLE_TRIGGERLINE,
        ROLE_ZERO_LINE,
        ROLE_CURSOR_A,
        ROLE_CURSOR_B,
        ROLE_TEXT_AXIS_X,
        ROLE_TEXT_AXIS_Y,
        ROLE_TIMESTAMP,
        ROLE_COMMENT_TEXT,
        ROLE_COUNT
    };

    QVX_DlgDisplayColors(uint32_t dwPaletteCount, QWidget* poParent = nullptr);

    void vSetPaletteIndex(int32_t* plPaletteIndex);
    void vSetApplyToAll(bool* pbApplyToAll);
    void vSetSaveAsDefault(bool* pbSaveAsDefault);

    void vSetBackgroundColors(QVector<QColor>* pvo) { vSetRole(ROLE_BACKGROUND, pvo); }
    void vSetGridColors(QVector<QColor>* pvo) { vSetRole(ROLE_GRID, pvo); }
    void vSetGridSmallColors(QVector<QColor>* pvo) { vSetRole(ROLE_GRID_SMALL, pvo); }
    void vSetTriggerlineColors(QVector<QColor>* pvo) { vSetRole(ROLE_TRIGGERLINE, pvo); }
    void vSetZeroLineColors(QVector<QColor>* pvo) { vSetRole(ROLE_ZERO_LINE, pvo); }
    void vSetCursorAColors(QVector<QColor>* pvo) { vSetRole(ROLE_CURSOR_A, pvo); }
    void vSetCursorBColors(QVector<QColor>* pvo) { vSetRole(ROLE_CURSOR_B, pvo); }
    void vSetTextAxisXColors(QVector<QColor>* pvo) { vSetRole(ROLE_TEXT_AXIS_X, pvo); }
    void vSetTextAxisYColors(QVector<QColor>* pvo) { vSetRole(ROLE_TEXT_AXIS_Y, pvo); }
    void vSetTimestampColors(QVector<QColor>* pvo) { vSetRole(ROLE_TIMESTAMP, pvo); }
    void vSetCommentTextColors(QVector<QColor>* pvo) { vSetRole(ROLE_COMMENT_TEXT, pvo); }

    // The object name of a role's colour button ("poButtonBackground", ...).
    static QString sButtonName(int lRole);

public Q_SLOTS:
    void slButtonOk();
    void slChangePalette(int lIndex);
    void slSelectBackgroundColor() { vSelectColor(ROLE_BACKGROUND); }
    void slSelectGridColor() { vSelectColor(ROLE_GRID); }
    void slSelectGridSmallColor() { vSelectColor(ROLE_GRID_SMALL); }
    void slSelectTriggerlineColor() { vSelectColor(ROLE_TRIGGERLINE); }
    void slSelectZeroLineColor() { vSelectColor(ROLE_ZERO_LINE); }
    void slSelectCursorAColor() { vSelectColor(ROLE_CURSOR_A); }
    void slSelectCursorBColor() { vSelectColor(ROLE_CURSOR_B); }
    void slSelectTextAxisXColor() { vSelectColor(ROLE_TEXT_AXIS_X); }
    void slSelectTextAxisYColor() { vSelectColor(ROLE_TEXT_AXIS_Y); }
    void slSelectTimestampColor() { vSelectColor(ROLE_TIMESTAMP); }
    void slSelectCommentTextColor() { vSelectColor(ROLE_COMMENT_TEXT); }
    void slButtonClicked(QAbstractButton* poButton);

private:
    struct RoleRow
    {
        QLabel* poLabel = nullptr;
        QToolButton* poButton = nullptr;
        QFrame* poLine = nullptr;
        QVector<QColor>* pvoCaller = nullptr;   // null: the screen does not draw this role
        QVector<QColor> voOwn;                  // the caller's colours at hand-over
    };

    void vSetRole(int lRole, QVector<QColor>* pvo);
    void vSelectColor(int lRole);
    void vUpdateColorButtons();
    void vRestoreDefaults();
    QVector<QColor>& roWorkList(int lRole);

    uint32_t m_dwPaletteCount;
    uint32_t m_dwPaletteIndex = 0;
    int32_t* m_plPaletteIndex = nullptr;
    bool* m_pbApplyToAll = nullptr;
    bool* m_pbSaveAsDefault = nullptr;
    QVX_DisplayColorPalettes m_oWork;
    RoleRow m_aoRows[ROLE_COUNT];
    QComboBox* m_poComboBoxPalette = nullptr;
    QFrame* m_poLinePalette = nullptr;
    QCheckBox* m_poCheckBoxAll = nullptr;
    QCheckBox* m_poCheckBoxSaveUser = nullptr;
    QFrame* m_poLineCheckBoxes = nullptr;
    QDialogButtonBox* m_poButtonBox = nullptr;
};
