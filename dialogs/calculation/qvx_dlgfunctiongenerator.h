// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QVX_BaseDisplay;
class QVX_Channel;

// The function generator's settings: the formula, the sources it may name
// (as "sig0" ...), and the manual setup of the result (sample rate,
// resolution, number of samples, post-trigger, range in mV), on the common
// rows of the signal calculations. Start is taken only for a formula the
// parser accepts; otherwise its error text is shown and the dialog stays.
// The job's fields are written through the pointers handed in. GUI thread.
class QVX_DlgFunctionGenerator : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgFunctionGenerator(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgFunctionGenerator() override;

    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoSources);
    // true: an existing job is edited ("Ok"); false: "Start".
    void vSetEditExisting(bool bExisting);
    void vSetFormula(QString* psFormula);
    // The displays a "Display." reference may name (the job's own list).
    void vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays);
    void vSetManualSetup(bool* pbManualSetup);
    void vSetSampleRate(double* pdRate);
    // 8, 12, 14, 16 or 32 bits.
    void vSetResolution(int32_t* plBits);
    void vSetNumSamples(int64_t* pllSamples);
    void vSetPosttrigger(int64_t* pllPost);
    // In volts on the job, shown in millivolts.
    void vSetRange(double* pdRange);

    QPlainTextEdit* poGetFormulaEditor() const { return m_poFormula; }

    // The formula check of both formula dialogs: brackets that do not pair
    // up, a "sig0" ... "sig3" (anywhere, comments included) whose slot in
    // vpoSlots is empty, then the formula engine (bSingleValue: the single
    // result's language). True for a formula the engine takes; otherwise
    // *psError holds the reason (empty for an empty formula).
    static bool bCheckFormula(const QString& sFormula, const std::vector<QVX_Channel*>& vpoSlots, bool bSingleValue,
                              const QList<QVX_BaseDisplay*>& lpoDisplays, QString* psError);

public Q_SLOTS:
    // Checks the formula, shows the result in red and enables Ok only for
    // a formula that passes. Runs 250 ms after the last edit.
    void slUpdateGui();
    // Marks the partner of the round bracket right after the text cursor,
    // within the cursor's line; the bracket at the cursor is not marked.
    void slHighlightBraces();

protected:
    void slStartButton() override;
    void vApplyOwnSettings(bool* pbChanged) override;

private:
    void vUpdateManualRows();

    QPlainTextEdit* m_poFormula = nullptr;
    class QTimer* m_poCheckTimer = nullptr;
    std::vector<QVX_Channel*> m_vpoSlots;
    QLabel* m_poError = nullptr;
    QLabel* m_poSources = nullptr;
    QCheckBox* m_poManual = nullptr;
    QDoubleSpinBox* m_poRate = nullptr;
    QComboBox* m_poResolution = nullptr;
    QDoubleSpinBox* m_poSamples = nullptr;
    QDoubleSpinBox* m_poPost = nullptr;
    QDoubleSpinBox* m_poRange = nullptr;
    QList<QVX_BaseDisplay*> m_lpoDisplays;
    QString* m_psFormula = nullptr;
    bool* m_pbManual = nullptr;
    double* m_pdRate = nullptr;
    int32_t* m_plResolution = nullptr;
    int64_t* m_pllSamples = nullptr;
    int64_t* m_pllPost = nullptr;
    double* m_pdRange = nullptr;
};
