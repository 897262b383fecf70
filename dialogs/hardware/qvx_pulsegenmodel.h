// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_PULSEGENMODEL_H
#define QVX_PULSEGENMODEL_H

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>

class QVX_SettingObject;
class QVX_SettingPulseGenerator;

// The four pulse generators of one card as a table: row n is generator n
// (PG0 to PG3), one column per setting (Enable, Mode, Frequency/Length, Duty
// cycle/High, Delay, Loops, Mux1, Invert Mux1, Mux2, Invert Mux2, Start on
// high level, Invert Output).
//
// The model keeps no copy of a value: it reads and writes the card's
// QVX_SettingPulseGenerator, whose counts are periods of the generator clock.
// The signal view (time mode, the initial one) shows the period as a
// frequency in Hz, the high time as a duty cycle in percent and the delay in
// seconds; the sample view shows the counts with the unit "S". Cells whose
// stored value has no name or no defined quotient (a mode outside 1-3, a mux
// outside its list, a length or clock of 0) read an empty text.
//
// Besides the display, edit and check-state roles, the cells answer the
// editor roles below. GUI thread only.
class QVX_PulseGenModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ColEnable = 0,
        ColMode = 1,
        ColLength = 2,
        ColHigh = 3,
        ColDelay = 4,
        ColLoops = 5,
        ColMux1 = 6,
        ColInvertMux1 = 7,
        ColMux2 = 8,
        ColInvertMux2 = 9,
        ColStartHigh = 10,
        ColInvertOutput = 11,
    };
    enum Role {
        // The cell's minimum, or the name list of a list column.
        MinimumRole = 256,
        MaximumRole = 257,
        StepRole = 258,
        // The view (bool, true: signal view), any cell.
        TimeModeRole = 259,
        // The generator clock in Hz (unsigned 64-bit), any cell.
        ClockRole = 260,
        // Column 8 only: the trigger sources this row's generator may use.
        AllowedSourcesRole = 261,
    };

    // poSetting is not owned and may be null (then every cell is empty and
    // nothing can be set). lDevIdx goes out with sigMultiPurposeChanged.
    QVX_PulseGenModel(int32_t lDevIdx, QVX_SettingPulseGenerator *poSetting, QObject *poParent = nullptr);

    int rowCount(const QModelIndex &oParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &oParent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &oIndex) const override;
    QVariant headerData(int lSection, Qt::Orientation eOrientation, int lRole = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &oIndex, int lRole = Qt::DisplayRole) const override;
    // Edit role on the value columns, check-state role on the check-box
    // columns; false (and nothing changed) for any other column or role, an
    // unknown list text, and a frequency that gives no period (0, or a clock
    // of 0). Periods and high times computed from a frequency or a duty cycle
    // are rounded to the nearest count and kept within the card's limits.
    bool setData(const QModelIndex &oIndex, const QVariant &oValue, int lRole = Qt::EditRole) override;

    bool bGetTimeMode() const { return m_bTimeMode; }
    // Rebuilds the header texts for the current view (after a language
    // change) and tells the views to read them again.
    void vUpdateHeaderTexts();
    // Header double-click: generator 0's value of the column goes to
    // generators 1 to 3; when all four agree already, check boxes toggle and
    // list columns move to their next entry, in all four.
    void vApplyColumnToAll(int lColumn);
    // One wheel step on a cell: up or down by the card's step (periods, high
    // times, delays, loops) or to the neighbouring list entry.
    void vIncrementValue(const QModelIndex &oIndex);
    void vDecrementValue(const QModelIndex &oIndex);

Q_SIGNALS:
    // A generator's Enable changed: its output takes or frees a
    // multi-purpose line of the card.
    void sigMultiPurposeChanged(uint32_t dwDevIdx, QVX_SettingObject *poSetting);

public Q_SLOTS:
    // true: signal view, false: sample view. Changes no value: the views are
    // reset, no dataChanged.
    void slSetTimeMode(bool bTimeMode);

private:
    void vStep(const QModelIndex &oIndex, bool bUp);
    void vRowChanged(int lRow);
    QVariant oDisplay(int lRow, int lColumn) const;
    QVariant oEdit(int lRow, int lColumn) const;
    QVariant oLimit(int lRow, int lColumn, int lRole) const;

    int32_t m_lDevIdx;
    QVX_SettingPulseGenerator *m_poSetting;
    QStringList m_lsHeaders;
    bool m_bTimeMode = true;
};

#endif
