// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVX_BaseDisplay;
class QVX_Channel;
class QVX_ClockComboSpinBox;
class QVX_DlgCalcSignalSource;
class QVX_JobFunctionGenerator;
class QVX_MemComboSpinBox;

// The function generator's settings: the formula (coloured, with the partner
// of the bracket at the cursor marked, an "Add function" menu and the same
// entries in the editor's context menu), up to four sources "sig0" ...
// "sig3" in a source table, and the "Manual setup" of the result (sample
// rate, length, posttrigger, resolution, amplitude), which is always used
// without a source and on request with one. The formula is checked once per
// pause in typing; Ok ("Start" for a new job) is offered only for a formula
// that checks out. The loop option is shown only for a formula that can
// change between acquisitions. Ok writes what changed through the job's
// pointers; an edited job left untouched closes with result 0. GUI thread;
// the opener holds the job's lock while the dialog exists.
class QVX_DlgFunctionGenerator : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgFunctionGenerator(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgFunctionGenerator() override;

    // The job's sources (not owned, no null entries); the first four fill
    // the slots. Without manual setup the fields show the first source's
    // sampling. Null changes nothing.
    void vSetSourceChannels(std::vector<QVX_Channel*>* pvpoSources);
    void vSetFunction(QString* psFormula);
    void vSetManualSetup(bool* pbManualSetup);
    // Hz.
    void vSetSamplerate(double* pdRate);
    // Bits; a value not in the list selects no entry.
    void vSetResolution(int32_t* plBits);
    // Samples.
    void vSetLength(int64_t* pllSamples);
    void vSetPosttrigger(int64_t* pllPost);
    // Volts on the job, shown in millivolts.
    void vSetAmplitude(double* pdVolts);
    // The displays a "Display." reference may name (the job's own list).
    void vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays);

    // The function generator job's settings dialog, editing the job's
    // fields and sources in place; true when accepted.
    static bool bRunForJob(QVX_JobFunctionGenerator* poJob);
    // Makes it the function generator jobs' settings dialog.
    static void vRegister();
    // The job's existing result channel (null for a new job); set before
    // vSetJobRunning(true), whose properties rows then edit it.
    void vSetResultChannel(QVX_Channel* poChannel) { m_poResultChannel = poChannel; }
    // true: an existing job ("Ok", its result's properties shown); false:
    // a new job ("Start").
    void vSetJobRunning(bool bRunning) override;

    QPlainTextEdit* poGetFormulaEditor() const { return m_poEditor; }
    QVX_DlgCalcSignalSource* poGetSourceTable() const { return m_poSource; }
    QMenu* poGetFunctionMenu() const { return m_poFunctionMenu; }

    // The formula check of both formula dialogs: brackets that do not pair
    // up, a "sig0" ... "sig3" (anywhere, comments included) whose slot in
    // vpoSlots is empty, then the formula engine (bSingleValue: the single
    // result's language). True for a formula the engine takes; otherwise
    // *psError holds the reason (empty for an empty formula). Texts are
    // translated in pszContext.
    static bool bCheckFormula(const QString& sFormula, const std::vector<QVX_Channel*>& vpoSlots, bool bSingleValue,
                              const QList<QVX_BaseDisplay*>& lpoDisplays, QString* psError,
                              const char* pszContext = "QVX_DlgFunctionGenerator");

    // A slot's channel changes with every acquisition: it records a card
    // input, or it is the result of a calculation kept in the loop.
    static bool bIsLiveSource(QVX_Channel* poChannel);

    // Where the dialog goes when shown: the dialog's rectangle grown by the
    // part of the scroll area's content the bar hides, at most 90 % of the
    // available height, same width and left edge, centred vertically.
    static QRect oShownGeometry(const QRect& roDialog, int lContentHeight, int lScrollBarHeight, int lMargins,
                                const QRect& roAvailable);

    // A right click in the editor adds the function menu to its context menu.
    bool eventFilter(QObject* poWatched, QEvent* poEvent) override;

public Q_SLOTS:
    // Manual setup follows the sources, the formula is checked (the result
    // in red, Ok and "Store function" only for a good one) and the loop
    // option shown or hidden. Runs 250 ms after the last edit.
    void slUpdateGui();
    // Inserts the entry at the cursor: a function with "(", "rand" with "()".
    void slAddFunctionByMenu(QAction* poAction);
    // Marks the partner of the round bracket right after the text cursor,
    // within the cursor's line; the bracket at the cursor is not marked.
    void slHighlightBraces();
    void slStoreCustomFunction();
    void slLoadCustomFunction();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    // Grows the dialog to show the whole form (at most 90 % of the available
    // screen height), keeping its width, centred vertically.
    void showEvent(QShowEvent* poEvent) override;

private:
    void vBuildFunctionMenu();
    bool bManualValuesApply() const;
    std::vector<QVX_Channel*> vpoFilledSlots() const;

    QScrollArea* m_poScrollArea = nullptr;
    QVX_DlgCalcSignalSource* m_poSource = nullptr;
    QPlainTextEdit* m_poEditor = nullptr;
    QLabel* m_poError = nullptr;
    QPushButton* m_poLoad = nullptr;
    QPushButton* m_poStore = nullptr;
    QGroupBox* m_poManual = nullptr;
    QVX_ClockComboSpinBox* m_poRate = nullptr;
    QVX_MemComboSpinBox* m_poLength = nullptr;
    QVX_MemComboSpinBox* m_poPost = nullptr;
    QComboBox* m_poResolution = nullptr;
    QDoubleSpinBox* m_poAmplitude = nullptr;
    QTimer* m_poCheckTimer = nullptr;
    QMenu* m_poFunctionMenu = nullptr;
    QList<QVX_BaseDisplay*> m_lpoDisplays;

    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    QVX_Channel* m_poResultChannel = nullptr;
    QString* m_psFormula = nullptr;
    bool* m_pbManual = nullptr;
    double* m_pdRate = nullptr;
    int32_t* m_plResolution = nullptr;
    int64_t* m_pllLength = nullptr;
    int64_t* m_pllPost = nullptr;
    double* m_pdAmplitude = nullptr;
};
