// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/storage/dactablerow.h"

#include <QPair>
#include <QStringList>
#include <QVector>
#include <QWidget>

class DirectDriverAccessList;
class QPushButton;
class QTableWidget;
class QVX_Control;
class QVX_Device;
class QVX_DlgAdvancedQVXControl;

// One grid of calibration DAC registers of one card, a tab of the "Advanced
// Control" panel: every cell is a register (DACTableRow), every change of a
// cell's editor is written to the card at once; "&Reload" makes the card
// load its calibration from the EEPROM (and every table of every card read
// again), "&Save" stores the current values there. The table never touches
// the driver: it fills the program's one DirectDriverAccessList (run mode 2)
// and emits sigDrvUpdate, which the acquisition control runs at once, so a
// read's values are in the list when the emission returns. GUI thread only.
class QVX_DlgAdvancedDACTable : public QWidget
{
    Q_OBJECT

public:
    // lsColumns: the column labels. poReceiver (may be null) runs the list;
    // poParent relays the reload requests between all tables.
    QVX_DlgAdvancedDACTable(QVX_Device *poDevice, QVX_Control *poReceiver, DirectDriverAccessList *poList,
                            const QStringList &lsColumns, QVX_DlgAdvancedQVXControl *poParent);
    ~QVX_DlgAdvancedDACTable() override;

    // Appends a row for oRow, 18 pixels high, with an empty cell per column.
    void vAddRow(const DACTableRow &oRow);
    // The descriptor of row lRow, null out of range.
    const DACTableRow *poGetRow(int lRow) const;
    int lGetRowCount() const { return m_voRows.size(); }

    // Called by the delegate when it opens an editor on a cell: the register
    // a change then writes, and the value that counts as unchanged.
    void vSetEditStart(int32_t lRegister, int32_t lValue);

Q_SIGNALS:
    // The program's list holds this table's accesses: run it now.
    void sigDrvUpdate();
    // Every table of every card should read its values again.
    void sigRequestReload();

public Q_SLOTS:
    // Reads every cell from the card.
    void slReloadValues();
    // Writes the value of the editor poWidget (a spin box) unless it is the
    // value its cell held.
    void slUpdateDAC(QWidget *poWidget);
    // The card loads its calibration from the EEPROM; then every table reads.
    void slReloadEEProm();
    // The card stores its calibration in the EEPROM.
    void slStoreEEProm();

private:
    // Runs a list of 32-bit writes to the card, in order.
    void vWriteSequence(const QVector<QPair<uint32_t, int32_t>> &voWrites);
    void vSetButtonsEnabled(bool bEnabled);
    // Empties the program's list for this table's accesses; an arming of
    // the panel's run at start is switched off first.
    void vTakeList();

    QVX_Device *m_poDevice = nullptr;
    DirectDriverAccessList *m_poList = nullptr;
    QVX_DlgAdvancedQVXControl *m_poPanel = nullptr;
    QVector<DACTableRow> m_voRows;
    int32_t m_lCurrentRegister = 0;
    int32_t m_lLastValue = 0;
    QPushButton *poButtonReload = nullptr;
    QPushButton *poButtonSave = nullptr;
    QTableWidget *poDACTable = nullptr;
};
