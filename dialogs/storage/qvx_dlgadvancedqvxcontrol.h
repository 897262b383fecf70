// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGADVANCEDQVXCONTROL_H
#define QVX_DLGADVANCEDQVXCONTROL_H

#include "widgets/qvx_setupdialog.h"

#include "settings/directdriveraccessentry.h"

#include <QList>

class QTabWidget;
class QVX_Control;
class QVX_Settings;
class QVX_DlgOutputText;

// Expert page of the "Advanced Control" dock (debug mode): direct register
// access to the cards, reporting into the "Output" page. Its first tab
// "Direct Drv Access" holds the access table (kept as entries so far, with
// the two run toggles, read and written as a direct driver access list
// file); the calibration DAC tables of every card in use follow as tabs of
// their own (QVX_DlgAdvancedDACTable), made once when the page is built.
// The page never touches the driver: what it fills into the program's
// access list the acquisition control runs (sigSettingsDone). GUI thread.
class QVX_DlgAdvancedQVXControl : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgAdvancedQVXControl(QVX_Control *poControl, QVX_Settings *poSettings, QVX_DlgOutputText *poOutput, QWidget *poParent = nullptr);

    /// The access table, in table order.
    const QList<DirectDriverAccessEntry> &loGetTable() const { return m_loTable; }
    void vSetTable(const QList<DirectDriverAccessEntry> &loTable) { m_loTable = loTable; }
    /// "Access driver before start": the table is performed at every start.
    bool bAccessAtStart() const { return m_bAtStart; }
    /// "Access driver immediately": the table was performed when switched on.
    bool bAccessImmediately() const { return m_bImmediately; }
    /// Switch a toggle as the user does: on, the table goes to the program's
    /// access list (performed at each start, or once at once) and the other
    /// toggle goes off; false, with the toggle left off, when an entry has
    /// no known register.
    bool bSetAccessAtStart(bool bOn);
    bool bSetAccessImmediately(bool bOn);

    /// Parses one entry line ("[card][register][width][READ|WRITE]([value])
    /// [TRUE|FALSE][comment]") into a new table row at lIndex; false, with no
    /// row added, when the line names no card in use.
    bool bInsertRow(int lIndex, const QString &sLine);
    /// The entry as one line of a list file, without its line end.
    static QString sEntryLine(const DirectDriverAccessEntry &oEntry);

Q_SIGNALS:
    void sigSettingsDone();
    void sigNotifySettingsChanged();
    // Every DAC table reads its values again.
    void sigReloadValues();

public Q_SLOTS:
    void slSettingsChanged();
    // A DAC table asks every table of every card to read again.
    void slRequestReload();
    /// Writes the table and the run toggle to sPath; nothing for an empty
    /// path or table; an entry without a known register is reported
    /// ("Unknown register") and nothing is written.
    void slSaveDrvAccessFile(const QString &sPath);
    /// Replaces the table by the list file sPath; nothing when the path is
    /// empty or cannot be read. A file that asks for a run toggle gets it
    /// only when the user agrees, since its write entries go to the cards.
    void slLoadDrvAccessFile(const QString &sPath);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    // Copies the table into the program's access list in the given mode.
    void vArmList(uint32_t dwMode);
    // One tab per calibration DAC table of every card in use, after the
    // first tab; then every table reads its values once.
    void vCreateDACTables();

    QVX_Control *m_poControl = nullptr;
    QVX_Settings *m_poSettings = nullptr;
    QTabWidget *poTabWidget = nullptr;
    QWidget *poTabDirectDrvAccess = nullptr;
    QList<DirectDriverAccessEntry> m_loTable;
    bool m_bAtStart = false;
    bool m_bImmediately = false;
};

#endif
