// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QVector>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;

// The colours of a display, one palette at a time: eleven colour rows
// (background, grid, small grid, trigger line, zero line, cursor A, cursor
// B, X-axis text, Y-axis text, timestamp, comment text), the palette shown,
// and the "apply to all displays" and "save as default" choices. The
// caller's lists, flags and index are written only on OK; a list shorter
// than the palette count keeps its missing entries missing. Modal, GUI
// thread; every pointer handed in must outlive the dialog.
class QVX_DlgDisplayColors : public QVX_Dialog
{
    Q_OBJECT

public:
    enum Row {
        ROW_BACKGROUND,
        ROW_GRID,
        ROW_SMALL_GRID,
        ROW_TRIG_LINE,
        ROW_ZERO_LINE,
        ROW_CURSOR_A,
        ROW_CURSOR_B,
        ROW_X_AXIS_TEXT,
        ROW_Y_AXIS_TEXT,
        ROW_TIMESTAMP,
        ROW_COMMENT_TEXT,
        ROW_COUNT
    };

    QVX_DlgDisplayColors(int lPaletteCount, QWidget* poParent = nullptr);

    void vSetApplyToAll(bool* pbApplyToAll);
    void vSetSaveAsDefault(bool* pbSaveAsDefault);
    void vSetPaletteIndex(int* plPalette);
    void vSetBackgroundColors(QVector<QColor>* pvo) { vSetRow(ROW_BACKGROUND, pvo); }
    void vSetGridColors(QVector<QColor>* pvo) { vSetRow(ROW_GRID, pvo); }
    void vSetSmallGridColors(QVector<QColor>* pvo) { vSetRow(ROW_SMALL_GRID, pvo); }
    void vSetTrigLineColors(QVector<QColor>* pvo) { vSetRow(ROW_TRIG_LINE, pvo); }
    void vSetZeroLineColors(QVector<QColor>* pvo) { vSetRow(ROW_ZERO_LINE, pvo); }
    void vSetCursorAColors(QVector<QColor>* pvo) { vSetRow(ROW_CURSOR_A, pvo); }
    void vSetCursorBColors(QVector<QColor>* pvo) { vSetRow(ROW_CURSOR_B, pvo); }
    void vSetXAxisTextColors(QVector<QColor>* pvo) { vSetRow(ROW_X_AXIS_TEXT, pvo); }
    void vSetYAxisTextColors(QVector<QColor>* pvo) { vSetRow(ROW_Y_AXIS_TEXT, pvo); }
    void vSetTimestampColors(QVector<QColor>* pvo) { vSetRow(ROW_TIMESTAMP, pvo); }
    void vSetCommentTextColors(QVector<QColor>* pvo) { vSetRow(ROW_COMMENT_TEXT, pvo); }

    // The colour a row shows for the current palette (test and tool access).
    QColor oGetShownColor(int lRow) const;
    // Sets a row's colour of the current palette, as the colour chooser does.
    void vPickColor(int lRow, const QColor& oColor);

public Q_SLOTS:
    void accept() override;

private:
    void vSetRow(int lRow, QVector<QColor>* pvo);
    void vShowPalette();

    int m_lPaletteCount;
    bool* m_pbApplyToAll = nullptr;
    bool* m_pbSaveAsDefault = nullptr;
    int* m_plPalette = nullptr;
    QVector<QColor>* m_apvoLists[ROW_COUNT] = {};
    QVector<QColor> m_avoEdit[ROW_COUNT];
    QPushButton* m_apoButtons[ROW_COUNT] = {};
    QFormLayout* m_poForm = nullptr;
    QComboBox* m_poPalette = nullptr;
    QCheckBox* m_poApplyToAll = nullptr;
    QCheckBox* m_poSaveAsDefault = nullptr;
};
