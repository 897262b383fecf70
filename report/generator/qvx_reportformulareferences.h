// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

#include "calculation/formula/qvx_formulareferences.h"

class QVX_BaseDisplay;

// The report text variables as formulas reach them: "Calculation." and
// "Display." references through the expanders and lookups of
// report/generator/qvx_reportvariables.h, as plain text and never with a box from a
// job thread.
//
// Threads: formula jobs call from their own threads. Every call is served
// on the GUI thread, which owns the displays, the jobs' value records and
// the channel list: a call from another thread waits there in one blocking
// queued call (the job's thread waits; the GUI thread never waits for it
// here), a call on the GUI thread runs at once. The GUI thread's own waits
// for job threads serve such calls (the job control's shutdown, the job
// lock's slices). The display pointers a formula keeps are checked against
// the main window's current displays before one is read, so a closed
// display is never touched.
//
// One object for the whole process: formula operands keep its address, and
// jobs may run on after the main window is gone. The main window activates
// it in its constructor (it is then the installed QVX_FormulaReferences)
// and deactivates it in its destructor; while inactive it resolves nothing,
// as the default does.
class QVX_ReportFormulaReferences final : public QVX_FormulaReferences
{
public:
    using DisplayList = std::function<QList<QVX_BaseDisplay*>()>;

    static QVX_ReportFormulaReferences* poGetInstance();

    // GUI thread. fnDisplays gives the main window's open displays.
    void vActivate(DisplayList fnDisplays);
    void vDeactivate();

    QVX_CalcJob* poFindCalcJobForMacro(const QString& sText, bool bShowErrors) override;
    QString sExpandCalcValueMacros(const QString& sText, bool bShowErrors) override;
    QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>& lpoDisplays, bool bShowErrors,
                                 bool bScaledTexts) override;
    QVX_BaseDisplay* poFindDisplayByReportName(const QString& sName,
                                               const QList<QVX_BaseDisplay*>& lpoDisplays) override;

    // How many calls of other threads wait for the GUI thread right now.
    int lGetWaitingCalls() const { return m_lWaiting.load(); }

private:
    QVX_ReportFormulaReferences() = default;
    // Runs fnServe on the GUI thread (the answer without an active main
    // window is oNone) and gives its answer to the calling thread.
    template <typename T>
    T oServe(const std::function<T(bool bOnGuiThread)>& fnServe, const T& oNone);
    // The given displays that are open now (GUI thread).
    QList<QVX_BaseDisplay*> lpoOpen(const QList<QVX_BaseDisplay*>& lpoGiven) const;

    DisplayList m_fnDisplays;  // GUI thread only; empty while inactive
    std::atomic<int> m_lWaiting{0};
};
