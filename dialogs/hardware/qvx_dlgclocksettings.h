// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_setupdialog.h"

class QTimer;
class QVX_Settings;
class QVX_SettingClk;
class QVX_SettingObject;
struct TableWidgetClockState;

namespace Ui {
class DlgClockSettings;
}

// Clock page of the "Clock" dock: the clock master, the clock mode and the
// controls of that mode (rates, external and reference clock, divider,
// threshold, delay, edge, termination, clock output, fine clock) and the
// software interpolation factor.
//
// Every edit is written at once into the cards' QVX_SettingClk objects and
// announced by sigClockSettingsChanged; the page never talks to the engine.
// The acquisition control writes the cards and answers with slUpdate(false),
// which reloads the page from the settings. With several cards the slaves
// follow the master by the slave rules below. GUI thread only.
class QVX_DlgClockSettings : public QVX_SetupDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    // Clock mode codes of the mode box (one bit of QVX_SettingClk::dwAvailClockModes).
    static constexpr uint32_t kModeIntPll = 0x1;
    static constexpr uint32_t kModeQuartz1 = 0x2;
    static constexpr uint32_t kModeQuartz2 = 0x4;
    static constexpr uint32_t kModeExternal = 0x8;
    static constexpr uint32_t kModeExtDivider = 0x10;
    static constexpr uint32_t kModeExtRefClock = 0x20;
    static constexpr uint32_t kModePxiRefClock = 0x40;
    static constexpr uint32_t kModeExternal1 = 0x400;

    // poSettings null takes the settings singleton.
    explicit QVX_DlgClockSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);
    ~QVX_DlgClockSettings() override;

    // Sets the page's texts again after a language change.
    void vRetranslate();
    // F1: "clockdialog.html".
    void showHelpDocument() override;

    // --- Slave clock rules ---------------------------------------------
    // They read the slave card's clock setting and the page's master rate
    // and change only their in/out arguments; the caller stores the result.
    //
    // Fits a requested slave divider: true when dwDivider (in/out) can be
    // used, false when no divider keeps the slave between its limits, when
    // the card chooses its dividers from a list or has no clock setting.
    bool bCheckSlaveDivider(uint32_t dwDevIdx, uint32_t &dwDivider) const;
    // Fits a requested slave rate dRate (Hz, in/out): true when the card can
    // run at the fitted rate with the fitted divider dwDivider (out).
    bool bCheckSlaveRate(uint32_t dwDevIdx, uint32_t &dwDivider, double &dRate) const;
    // The divider for target rate qwTarget from master rate qwMaster within
    // minimum, maximum and step; false when it had to be clamped. A step of
    // 0 counts as 1, a target of 0 gives the maximum divider.
    static bool bDividerForRate(uint32_t dwMin, uint32_t dwMax, uint32_t dwStep, uint64_t qwMaster,
                                uint64_t qwTarget, uint32_t &dwDivider);
    // Lowers qwLimit (Hz, in/out) to what every slave can follow.
    void vLimitMaxRateBySlaves(uint64_t &qwLimit) const;

    // The rate the slaves are derived from (Hz).
    uint64_t qwGetMasterRate() const { return m_qwMasterRate; }
    uint32_t dwGetMasterIndex() const { return static_cast<uint32_t>(m_lMasterIdx); }
    uint32_t dwGetSelectedMode() const { return m_dwSelectedMode; }
    const TableWidgetClockState *poGetTableState() const { return m_poTableState.get(); }

Q_SIGNALS:
    void sigClockSettingsChanged();
    void sigModeSettingsChanged();
    // A card's clock output that uses a multi-purpose line was switched.
    void sigMultiPurposeChanged(uint32_t dwDevIdx, QVX_SettingObject *poChangedSetting);
    // The interpolation factor settled (250 ms after its last change).
    void sigInterpolationChanged(int lFactor);

public Q_SLOTS:
    // true: all settings or the set of cards were replaced (rebuilds the
    // lists and the page's shape); false: reload values and layout.
    void slUpdate(bool bInitSettings = false);
    void slEnableInterpolation(bool bEnable);
    void slEnableInterpolationSpinbox(bool bJobsDone);
    void slInterpolationChanged();
    void slClkMasterSelected(int lIndex);
    void slClkModeSelected(int lIndex);
    void slSetIntSampleRate(double dSampleRate);
    void slSetExtClock(double dSampleRate);
    void slSetClockOrTimeMode(int lState);
    void slSetRefClockOrTimeMode(int lState);
    void slSetExtRefClock(double dExtRefClockVal);
    void slSetDivider(int lValue);
    void slSetThreshold(int lThreshold);
    void slSetDelay(int lDelay);
    void slSetEdge(int lIdx);
    void slSetClkMasterOut(int lState);
    void slSetClkMasterTerm(int lIdx);
    void slSetClkMasterFineClock(int lState);
    void slHorizontalHeaderSectionClicked(int lIndex);
    void slUpdateEditor(QWidget *poWidget);
    void slCloseEditor(QWidget *poWidget);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private:
    QVX_SettingClk *poClk(uint32_t dwDevIdx) const;
    uint32_t dwDeviceCount() const;
    void vBuildClockModeList(uint32_t dwMask);
    void vApplyMasterSelection();
    void vSetMasterRate(uint64_t qwRate);
    void vHideClockControls();
    void vSetupSplitButtons();
    void vFillEdgeBox();
    void vConnectEdgeBox(bool bConnect);
    void vConnectControls();

    // With several cards, every slave (not the master) takes the rate
    // fnRate gives it from its setting as far as bCheckSlaveRate fits it;
    // a slave that cannot follow keeps its divider and rate.
    void vFitSlaves(const std::function<double(const QVX_SettingClk &)> &fnRate);

    // Layouts of the clock modes.
    void vUpdateLayout();
    void vLayoutIntPll();
    // Quartz 1 offers the rates of its dividers, quartz 2 none.
    void vLayoutQuartz(bool bDividerRates);
    void vLayoutExternal();
    void vLayoutExternal1();
    void vLayoutExtDivider();
    void vLayoutExtRefClock();
    void vLayoutPxiRefClock();
    void vShowOutputFrequency(bool bTime);
    // Shared pieces of the layouts.
    void vShowGroups(bool bInt, bool bExt, bool bDiv, bool bRef);
    void vShowRangeLine(bool bShow, uint64_t qwCompared);
    void vShowTermination(bool bShow, uint32_t dwInput);
    void vShowOutput(bool bShow);
    void vShowFineClock(bool bShow);
    void vShowThreshold(bool bShow);
    void vShowDelay(bool bShow, bool bDisabledText);
    void vShowEdge(bool bShow);
    void vShowExternalClock(uint32_t dwMin, uint64_t qwMax);
    uint64_t qwSlaveLimitedMax() const;
    QList<uint64_t> loGeometricList(uint64_t qwLimit) const;
    QList<uint64_t> loPllBaseList() const;
    void vSetInternalBox(const QList<uint64_t> &loPresets, uint64_t qwMin, uint64_t qwMax,
                         uint64_t qwShown);

    // The per-card table of the slaves (qvx_dlgclocksettings_table.cpp).
    void vBuildClockTable();
    void vUpdateTableRow(int lRow, uint32_t dwDevIdx);
    void vUpdateSlaveCells();
    // Rewrites the rate and output-frequency cells of every row in the
    // current display (frequency or time).
    void vShowTableDisplay();
    void vSetRateCell(int lRow, const QVX_SettingClk &oClk);
    void vSetDividerCell(int lRow, const QVX_SettingClk &oClk);
    void vSetOutputCells(int lRow, uint32_t dwDevIdx, const QVX_SettingClk &oClk);
    // The card of the editor opened last while its row still maps to it;
    // false after a rebuild moved the row to another card.
    bool bEditedCard(uint32_t &dwDevIdx) const;
    // Applies an open or closing editor's value; bClosing for the close.
    void vApplyEditor(QWidget *poWidget, bool bClosing);
    bool bApplyRate(uint32_t dwDevIdx, double dRate);
    void vApplyDivider(uint32_t dwDevIdx, uint32_t dwDivider);

    std::unique_ptr<Ui::DlgClockSettings> m_poUi;
    QVX_Settings *m_poSettings = nullptr;
    std::unique_ptr<TableWidgetClockState> m_poTableState;
    QVX_SettingClk *m_poCurrent = nullptr;
    QTimer *m_poInterpolationTimer = nullptr;
    QMetaObject::Connection m_oEdgeConnection;
    bool m_bSingleDevice = true;
    bool m_bHasDevices = false;
    int32_t m_lMasterIdx = 0;
    uint64_t m_qwMasterRate = 0;
    uint32_t m_dwSelectedMode = 0;
    QString m_sExtClockLabel;
    QVariant m_oColumnValue0;
    QVariant m_oColumnValue1;
    QVariant m_oColumnValue2;
};
