// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTRIGSETTINGS_H
#define QVX_DLGTRIGSETTINGS_H

#include <QMap>
#include <QPair>
#include <QPointer>
#include <cstdint>

#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_setupdialog.h"
#include "settings/setupfile/triggerdialogsetup.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QWheelEvent;
class QVX_ComboBox;
class QVX_DevAIChannel;
class QVX_DevDIChannel;
class QVX_SettingClk;
class TableItem;
class QVX_MemComboSpinBox;
class QVX_SettingObject;
class QVX_SettingTrigger;
class QVX_Settings;
class SplitButton;
class TrigEditContext;
class BaseDelegateTrigTable;

// The trigger page of the "Trigger" dock: trigger master, trigger style (software,
// one hardware source, OR/AND masks), the mask switches, the automatic trigger
// with its time-out, delay, holdoff, the samples/time switch and the tabs of the
// trigger source tables. It writes every in-use card's trigger setting and tells
// the acquisition control through sigTrigSettingsChanged. While card 0's style is
// not among the offered ones the page is invalid and the program refuses to
// start. GUI thread only.
class QVX_DlgTrigSettings : public QVX_SetupDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    QVX_DlgTrigSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);
    ~QVX_DlgTrigSettings() override;

    // Every text again after a language change.
    void vRetranslate();
    TrigDialogState oGetDialogState() const;
    void vSetDialogState(const TrigDialogState &oState);
    TrigEditContext *poGetEditContext() const { return m_poEditContext; }

    // The form.
    QVBoxLayout *vboxLayout;
    QGridLayout *gridLayout;
    QVX_MemComboSpinBox *poComboSpinBoxTrigHoldoff;
    QLabel *poLabelMaster;
    QLabel *poLabelMode;
    QVX_MemComboSpinBox *poComboSpinBoxTrigDelay;
    QComboBox *poComboBoxTrigMaster;
    QVX_ComboBox *poComboBoxTrigMode;
    QLabel *poLabelDelay;
    QLabel *poLabelHoldoff;
    QCheckBox *poCheckBoxAutoTrig;
    QVX_MemComboSpinBox *poComboSpinBoxAutoTrig;
    QHBoxLayout *hboxLayout;
    QCheckBox *poCheckBoxOR;
    QCheckBox *poCheckBoxAND;
    QLabel *poLabelSampleToTime;
    SplitButton *poButtonSampleToTime;
    QTabWidget *poTab;
    QWidget *tabExtern;
    QTableWidget *poTableExtern;
    QWidget *tabChannels;
    QTableWidget *poTableChannels;
    QWidget *tabPattern;
    QTableWidget *poTablePattern;
    QWidget *tabRouting;
    QTableWidget *poTableRouting;

Q_SIGNALS:
    void sigTrigSettingsChanged();
    void sigMultiPurposeChanged(uint32_t dwDevice, QVX_SettingObject *poSetting);
    void sigDIChSettingsChanged(QVX_DevDIChannel *poChannel);
    void sigShowExtTrigDialog();
    void sigShowChTrigDialog();

public Q_SLOTS:
    void slUpdate(bool bInitSettings);
    void slUpdate();
    void slTrigMasterSelected(int lIndex);
    void slTrigModeSelected(int lIndex);
    void slSetMaskOR(int lState);
    void slSetMaskAND(int lState);
    void slSetAutoTrig(int lState);
    void slSetAutoTimeout(qlonglong llTimeout);
    void slSetTriggerDelay(qlonglong llTrigDelay);
    void slSetTriggerHoldoff(qlonglong llTrigHoldoff);
    void slSetPwDisplayMode(int lMode);
    void slTabChanged(int lIndex);
    // Committed or closed cell editors of the tables.
    void slUpdateExtTrigTable(QWidget *poEditor);
    void slUpdateChTrigTable(QWidget *poEditor);
    void slUpdatePatternTrigTable(QWidget *poEditor);
    void slUpdateTrigRoutingTable(QWidget *poEditor);
    void slExtTrigItemDoubleClicked(QTableWidgetItem *poItem);
    void slChTrigItemDoubleClicked(QTableWidgetItem *poItem);
    void slPatternTrigItemDoubleClicked(QTableWidgetItem *poItem);
    void slTrigRoutingItemDoubleClicked(QTableWidgetItem *poItem);
    void slExternTableItemClicked(QTableWidgetItem *poItem);
    void slChTableItemClicked(QTableWidgetItem *poItem);
    void slPatternTableItemClicked(QTableWidgetItem *poItem);
    void slTrigRoutingItemClicked(QTableWidgetItem *poItem);
    void slExtTrigSectionClicked(int lColumn);
    void slChTrigSectionClicked(int lColumn);

    void showHelpDocument() override;

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    // Over a cell of the current tab's table a notch edits the cell.
    void wheelEvent(QWheelEvent *poEvent) override;

    void vSetInvalidState(bool bInvalid);
    void vFillMasterList();
    void vFillTrigStyleList();
    void vClearExtTable();
    void vClearChTable();
    void vClearPatternTable();
    void vClearRoutingTable();
    void vInitExtTable();
    void vInitChTable();
    void vInitPatternTable(int lGroups);
    // Widens a pattern column whose header text does not fit its width.
    void vFitPatternHeaders();
    void vInitRoutingTable();
    void vAddExtCardRows(int lDevice);
    void vAddChCardRows(int lDevice);
    void vAddPatternCardRows(int lDevice);
    void vAddRoutingCardRows(int lDevice);
    void vSetChCellEnabled(TableItem *poCell, bool bSelected);
    void vSetExtCellEnabled(TableItem *poCell, bool bSelected, bool bOutputUse);
    void vSetPatternCellEnabled(TableItem *poCell);
    // A pattern mask in lower-case hex, at least lines/4 digits, "." every
    // four digits.
    static QString sPatternMaskText(uint64_t qwMask, uint32_t dwLines);
    int iAddExtLineRows(int lRow, int lDevice, QVX_SettingTrigger *poTrig, QVX_SettingClk *poClock);
    int iAddExtXioRows(int lRow, int lDevice, QVX_SettingTrigger *poTrig, QVX_SettingClk *poClock);
    int iAddExtPxiRows(int lRow, int lDevice, QVX_SettingTrigger *poTrig);
    void vShowExtColumns(const QVX_SettingTrigger *poTrig);
    // One XIO or PXI row from its cells under construction.
    struct ExtRow;
    int iAddExtMaskRow(ExtRow &oRow, const QString &sName, bool bOutputUse, bool bMode);
    static bool bHasExtInputRows(const QVX_SettingTrigger *poTrig);
    static bool bHasXioSources(const QVX_SettingTrigger *poTrig);
    static bool bHasPxiSources(const QVX_SettingTrigger *poTrig);
    // The cell of the row with the role; null when there is none.
    static TableItem *poFindCellByRole(QTableWidget *poTable, int lRow, int lRole);

private:
    void vSetupForm();
    void vRetranslateForm();
    // The mode setting's trigger-master mask: only the master's bit.
    void vSetMasterMask();
    // Copies a double-clicked cell into the edit context.
    void vTakeEditItem(QTableWidgetItem *poItem);
    // An edit that needs the rows rebuilt leaves a refresh pending; the next
    // click on a table takes it: true when it refreshed.
    bool bRefreshIfPending();
    // The live cell of a double-click on poTable copied into the edit context
    // (a pulse-width cell, column 6, leaves a refresh pending); null for a
    // cell a refresh removed.
    TableItem *poTakeDoubleClicked(QTableWidget *poTable, QTableWidgetItem *poItem);
    // The part of a header click on a table of lColumns columns that all
    // tables share: true when it is done with it (a pending refresh taken, a
    // column that takes no click, or the first column opening or closing all
    // card rows of oExpanded as one, rbCardsToggle telling which).
    bool bHeaderClickDone(int lColumn, int lColumns, QTableWidget *poTable, QMap<QString, bool> &oExpanded,
                          bool &rbCardsToggle);
    // A card row's open state is kept by card name; a card in use is known to
    // the map (closed) from its first refresh on.
    void vRememberCard(QMap<QString, bool> &oMap, int lDevice);
    // The pulse-width display mode on the switch, the delay and holdoff boxes
    // and the edit context together.
    void vApplyPwDisplayMode(int lMode);
    QVX_SettingTrigger *poTrig0() const;
    // A click may arrive after a refresh rebuilt the rows: the cell is used
    // only while the table still holds it (compared, never dereferenced).
    static TableItem *poLiveCell(QTableWidget *poTable, QTableWidgetItem *poItem);
    // A card row's first cell: disabled outside the trigger master's card
    // unless the cards are OR-synchronised; open as remembered.
    TableItem *poMakeCardCell(QMap<QString, bool> &oOpen, int lDevice);
    // The pulse width as a cell shows it: samples or the time in us.
    QString sPwText(uint64_t qwSamples, const QVX_SettingClk *poClock) const;
    // A channel's level of raw value lRaw, in mV or its custom unit.
    static QString sChLevelText(const QVX_DevAIChannel *poChannel, int32_t lRaw);
    static double dChLevelMv(const QVX_DevAIChannel *poChannel, int32_t lRaw);
    void vWriteChLevel(QVX_DevAIChannel *poChannel, bool bLevel0, int32_t lRaw);
    void vChModeChosen(const TableItem &oCell, bool bFromPage);
    void vExtModeChosen(const TableItem &oCell, bool bFromPage);
    void vExtOutputChosen(const TableItem &oCell, const QString &sText);
    // Only the page's own source: every card's masks cleared.
    void vClearAllMasks();
    void vEmitMultiPurpose(const TableItem &oCell);
    // False for the second report of an editor already handled.
    bool bFirstPass(QWidget *poEditor);
    void vSetHeaderLabels();
    // Wheel editing: true when the notch changed the cell at oAt (viewport
    // coordinates of the table).
    QTableWidget *poCurrentWheelTable() const;
    bool bWheelStep(QTableWidget *poTable, const QPoint &oAt, bool bUp);
    bool bWheelExtern(TableItem *poCell, bool bUp);
    bool bWheelChannel(TableItem *poCell, bool bUp);
    bool bWheelPattern(TableItem *poCell, bool bUp);
    // A check box cell flipped and handled as a click; false for a cell
    // without a check box.
    bool bFlipAndClick(TableItem *poCell);
    // One notch on the card's common pulse width, inside its limits.
    static void vStepPulseWidth(QVX_SettingTrigger *poTrig, bool bUp);
    // A notch changed a setting: the tables show it and the cards learn it;
    // true.
    bool bWheelChanged();

    QVX_Settings *m_poSettings;
    TrigEditContext *m_poEditContext;
    uint32_t dwTrigStyle = 1000;
    int lTrigMaster = 0;
    bool bSingleDevice = false;
    bool bOrEnabled = true;
    bool bAndEnabled = true;
    bool bPwInSamples = true;
    bool bRefreshPending = false;
    bool bAskPattern = true;
    int m_lPatternGroups = 0;
    QMap<QString, bool> oExtExpanded;
    QMap<QString, bool> oChExpanded;
    QMap<QString, bool> oPatternExpanded;
    QMap<QString, bool> oRoutingExpanded;
    // Check states of the Source cells in style 1001 as the rows were built,
    // keyed by card and channel number (channel table) or source bit.
    QMap<QPair<int, uint32_t>, bool> oChCheckStates;
    QMap<QPair<int, uint32_t>, bool> oExtCheckStates;
    bool abExtHeaderToggle[11] = {true, true, true, true, true, true, true, true, true, true, true};
    bool abChHeaderToggle[7] = {true, true, true, true, true, true, true};
    QPointer<QWidget> m_poDoneEditor;
    BaseDelegateTrigTable *m_apoDelegates[4] = {nullptr, nullptr, nullptr, nullptr};
};

#endif
