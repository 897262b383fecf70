// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <vector>

#include "dialogs/calculation/qvx_dlgcalcbase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QVX_BaseDisplay;
class QVX_Channel;
class QVX_DlgCalcSignalSource;
class QVX_JobFunctionGeneratorSingle;
class QVX_Settings;

// The single formula's settings: up to four sources "sig0" ... "sig3" in a
// source table, the formula in the single result's language (no "x" and no
// signal settings), the name shown in front of the value and the unit
// behind it, and "Keep in loop". The formula is checked once per pause in
// typing; Ok is offered only for a formula that checks out, needs no source,
// and writes everything back unconditionally (result 1). GUI thread; the
// opener holds the job's lock while the dialog exists.
class QVX_DlgFunctionGeneratorSingle : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgFunctionGeneratorSingle(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgFunctionGeneratorSingle() override;

    void vSetKeepInLoop(bool bKeep);
    // The job's sources (not owned); the first four fill the slots, and Ok
    // writes the filled slots back in slot order. Null changes nothing.
    void vSetSourceChannels(std::vector<QVX_Channel*>* pvpoSources);
    void vSetFunction(QString* psFormula);
    void vSetResultUnit(QString* psUnit);
    void vSetResultName(QString* psName);
    // The displays a "Display." reference may name (the job's own list).
    void vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays);

    // The formula job's settings dialog: formula, result name and unit
    // edited in the job, the sources in *pvpoSources, shown with the job
    // lock released; true when accepted.
    static bool bRunForJob(QVX_JobFunctionGeneratorSingle* poJob, std::vector<QVX_Channel*>* pvpoSources);
    // Makes it the formula jobs' settings dialog.
    static void vRegister();

    QVX_DlgCalcSignalSource* poGetSourceTable() const { return m_poSource; }
    QPlainTextEdit* poGetFormulaEditor() const { return m_poEditor; }

public Q_SLOTS:
    // The formula check: the result in red, Ok and "Store function" only
    // for a good formula. Runs 250 ms after the last edit.
    void slUpdateGui();
    void slStoreCustomFunction();
    void slLoadCustomFunction();

protected:
    void slStartButton() override;

private:
    QVX_Settings* m_poSettings = nullptr;
    QVX_DlgCalcSignalSource* m_poSource = nullptr;
    QPlainTextEdit* m_poEditor = nullptr;
    QLabel* m_poError = nullptr;
    QPushButton* m_poLoad = nullptr;
    QPushButton* m_poStore = nullptr;
    QLineEdit* m_poName = nullptr;
    QLineEdit* m_poUnit = nullptr;
    QCheckBox* m_poKeepInLoop = nullptr;
    QTimer* m_poCheckTimer = nullptr;
    QList<QVX_BaseDisplay*> m_lpoDisplays;
    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    QString* m_psFormula = nullptr;
    QString* m_psUnit = nullptr;
    QString* m_psName = nullptr;
};
