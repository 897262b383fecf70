// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "widgets/qvx_dialog.h"

class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QVX_FIRCoefficients;

// Edits the designed coefficients of a FIR record as a one-column table:
// the count box sets the number of rows, Ctrl+C copies the selected cells
// and Ctrl+V pastes one value per line; the set is saved to and loaded from
// a text file (five "#" lines, then one value per line, readable by GNU
// Octave as the matrix "FIRcoeff"). Only an accepted dialog writes the
// designed set, and only when every row holds a number. The record is the
// job's (not owned). GUI thread, modal.
class QVX_DlgFIRCoeffEdit : public QVX_Dialog
{
    Q_OBJECT

public:
    // The most rows: the values of a design of the highest order.
    static constexpr int kMaxCount = 10001;

    QVX_DlgFIRCoeffEdit(QVX_FIRCoefficients* poCoefficients, QWidget* poParent = nullptr);
    ~QVX_DlgFIRCoeffEdit() override;

    // Set by a change of the count, of a cell, by a paste or a load; the
    // caller reads it after an accepted run.
    bool bChanged = false;

    // Writes text i into row i (rows the table lacks are left out); the
    // texts are checked only on accept.
    void vFillTable(const QStringList& lsTexts);

public Q_SLOTS:
    void slOrderChanged(int lOrder);
    void slItemChanged(QTableWidgetItem* poItem);
    void slAccept();
    void slSaveCoeff();
    void slLoadCoeff();

protected:
    void keyPressEvent(QKeyEvent* poEvent) override;
    bool eventFilter(QObject* poWatched, QEvent* poEvent) override;

private:
    // Ctrl+C and Ctrl+V; true when the key was one of them.
    bool bClipboardKey(QKeyEvent* poEvent);
    // The first row without a cell, or -1.
    int lFirstEmptyRow() const;
    void vMissingEntry(int lRow);

    QVX_FIRCoefficients* m_poCoefficients = nullptr;
    QSpinBox* m_poCount = nullptr;
    QTableWidget* m_poTable = nullptr;
};
