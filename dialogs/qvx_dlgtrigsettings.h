// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTRIGSETTINGS_H
#define QVX_DLGTRIGSETTINGS_H

#include <QMap>
#include <cstdint>

#include "qvx_helpdocumentavailable.h"
#include "qvx_setupdialog.h"
#include "triggerdialogsetup.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QVX_ComboBox;
class QVX_DevDIChannel;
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
    // The tables have no rows yet; until they have, these slots only
    // keep the edit context in step.
    void slUpdateExtTrigTable(QWidget *poEditor);
    void slUpdateChTrigTable(QWidget *poEditor);
    void slUpdatePatternTrigTable(QWidget *poEditor);
    void slUpdateTrigRoutingTable(QWidget *poEditor);
    void slExtTrigItemDoubleClicked(QTableWidgetItem *poItem);
    void slChTrigItemDoubleClicked(QTableWidgetItem *poItem);
    void slPatternTrigItemDoubleClicked(QTableWidgetItem *poItem);
    void slTrigRoutingItemDoubleClicked(QTableWidgetItem *poItem);

    void showHelpDocument() override;

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;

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
    void vInitRoutingTable();
    void vAddExtCardRows(int lDevice);
    void vAddChCardRows(int lDevice);
    void vAddPatternCardRows(int lDevice);
    void vAddRoutingCardRows(int lDevice);

private:
    void vSetupForm();
    void vRetranslateForm();
    // The mode setting's trigger-master mask: only the master's bit.
    void vSetMasterMask();
    // Copies a double-clicked cell into the edit context.
    void vTakeEditItem(QTableWidgetItem *poItem);
    // A card row's open state is kept by card name; a card in use is known to
    // the map (closed) from its first refresh on.
    void vRememberCard(QMap<QString, bool> &oMap, int lDevice);
    // The pulse-width display mode on the switch, the delay and holdoff boxes
    // and the edit context together.
    void vApplyPwDisplayMode(int lMode);
    QVX_SettingTrigger *poTrig0() const;
    void vSetHeaderLabels();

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
    BaseDelegateTrigTable *m_apoDelegates[4] = {nullptr, nullptr, nullptr, nullptr};
};

#endif
