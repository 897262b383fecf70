// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGADVANCEDQVXCONTROL_H
#define QVX_DLGADVANCEDQVXCONTROL_H

#include "widgets/qvx_setupdialog.h"

#include "settings/directdriveraccessentry.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVX_Control;
class QVX_Settings;
class QVX_DlgOutputText;

// Expert page of the "Advanced Control" dock (debug mode): direct register
// access to the cards, reporting into the "Output" page. Its first tab
// "Direct Drv Access" is a table of register accesses (card, register,
// width, direction, value, enabled, comment) run now, at every hardware
// start or at every change, and read and written as a direct driver access
// list file; the calibration DAC tables of every card in use follow as tabs
// of their own (QVX_DlgAdvancedDACTable), made once when the page is built.
// The page never touches the driver: what it fills into the program's
// access list the acquisition control runs (sigSettingsDone). GUI thread.
class QVX_DlgAdvancedQVXControl : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgAdvancedQVXControl(QVX_Control *poControl, QVX_Settings *poSettings, QVX_DlgOutputText *poOutput, QWidget *poParent = nullptr);

    /// The table's rows as entries, in table order (rows without a card in
    /// use or register, and WRITE rows without value, left out; a register
    /// that is unknown gives id 0).
    QList<DirectDriverAccessEntry> loGetTable() const;
    /// Replaces the table by rows made from the entries.
    void vSetTable(const QList<DirectDriverAccessEntry> &loTable);
    /// "Access driver before start" is down.
    bool bAccessAtStart() const;
    /// "Access driver immediately" is down.
    bool bAccessImmediately() const;
    /// Switch a toggle as the user does; false when switching on failed
    /// (an unknown register, reported) or the toggle is not available.
    bool bSetAccessAtStart(bool bOn);
    bool bSetAccessImmediately(bool bOn);
    /// Builds the program's access list from the table (its run mode kept);
    /// false with the register text when a row names an unknown register
    /// (the entries before it stay in the list).
    bool bBuildDrvAccessList(QString &rsUnknown);
    /// A calibration DAC table takes the program's access list: an armed
    /// run at start is switched off first, so the toggle never says armed
    /// while the list holds other accesses.
    void vReleaseAccessList();

    /// Parses one entry line ("[card][register][width][READ|WRITE]([value])
    /// [TRUE|FALSE][comment]") into a new table row at lIndex; false, with no
    /// row added, when the line names no card in use.
    bool bInsertRow(int lIndex, const QString &sLine);
    /// The entry as one line of a list file, without its line end.
    static QString sEntryLine(const DirectDriverAccessEntry &oEntry);
    /// The row as one line of a list file, with its line end.
    QString sGetRowLine(int lRow) const;

Q_SIGNALS:
    void sigSettingsDone();
    void sigNotifySettingsChanged();
    // Every DAC table reads its values again.
    void sigReloadValues();

public Q_SLOTS:
    // Shows the read results of the program's list in their rows (only
    // while the access table is the current tab).
    void slSettingsChanged();
    // A DAC table asks every table of every card to read again.
    void slRequestReload();
    /// Writes the table and the run toggle to sPath; nothing for an empty
    /// path or a table without entries; an unknown register is reported
    /// ("Unknown register") and nothing is written; a failing write is
    /// reported and leaves the old file whole.
    void slSaveDrvAccessFile(const QString &sPath);
    void slSaveDrvAccessFile();
    /// Replaces the table by the list file sPath; nothing when the path is
    /// empty or cannot be read. A file that asks for a run toggle gets it
    /// only when the user agrees, since its write entries go to the cards.
    void slLoadDrvAccessFile(const QString &sPath);
    void slLoadDrvAccessFile();
    void slPrepareForClose();
    // Runs the whole list now.
    void slDrvAccessDirect();
    void slClearDrvAccessTable(bool bClearWithoutAsking = false);
    void slAddRowToDrvAccessTable();
    void slDeleteSelectedRowFromDrvAccessTable();
    void slDrvAccessDirectImmediat(bool bState);
    void slDrvAccessStart(bool bOn);
    void slUpdateDrvAccessTable(QWidget *poWidget);
    void slDrvAccessTableCellPressed(int lRow, int lColumn);
    void slDrvAccessTableCellChanged(int lRow, int lColumn);
    void slDrvAccessTableCellDoubleClicked(int lRow, int lColumn);
    void slDrvAccessTableSelectionChanged();
    void slSelectMatchingEntry(const QString &rsEntry);

protected:
    // Delete removes the selected row; other keys the page does not use go
    // to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
    // Drag and drop of rows on the table's viewport.
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;

private:
    // One tab per calibration DAC table of every card in use, after the
    // first tab; then every table reads its values once.
    void vCreateDACTables();
    void vBuildForm();
    // Inserts a default row at lRow.
    void vInsertDefaultRow(int lRow);
    // Removes the row and returns its line.
    QString sTakeRow(int lRow);
    void vMoveRow(int lFrom, int lTo);
    // The table's rows as entries into rloEntries; see bBuildDrvAccessList.
    bool bRowsToEntries(QList<DirectDriverAccessEntry> &rloEntries, QString &rsUnknown) const;
    void vSetEditControlsEnabled(bool bEnabled);
    void vOutput(const QString &sText);
    QComboBox *poRegisterBox(int lRow) const;
    QLineEdit *poValueField(int lRow) const;
    QLineEdit *poCommentField(int lRow) const;

    QVX_Control *m_poControl = nullptr;
    QVX_Settings *m_poSettings = nullptr;
    QVX_DlgOutputText *m_poOutput = nullptr;
    bool m_bImmediate = false;
    int m_lPressedRow = -1;
    // The program's list holds the table's accesses (not a DAC table's).
    bool m_bListIsMine = false;
    // The file loader asks before a toggle goes on; the question is its own.
    bool m_bLoading = false;

    QTabWidget *poTabWidget = nullptr;
    QWidget *poTabDirectDrvAccess = nullptr;
    QTableWidget *poTableDirectDrvAccess = nullptr;
    QPushButton *poButtonAddElement = nullptr;
    QPushButton *poButtonDeleteElement = nullptr;
    QPushButton *poButtonClear = nullptr;
    QPushButton *poButtonDrvAccessLoad = nullptr;
    QPushButton *poButtonDrvAccessSave = nullptr;
    QPushButton *poButtonAccessStart = nullptr;
    QPushButton *poButtonAccessDirect = nullptr;
    QPushButton *poButtonAccessImmediat = nullptr;
};

#endif
