// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/generator/qvx_reportformulareferences.h"

#include <QCoreApplication>
#include <QThread>

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"
#include "report/generator/qvx_reportvariables.h"
#include "settings/qvx_tsanannotate.h"

// Carries formula lookups from the calling thread over to the GUI thread and brings back the
// answer. Activation stores the display list and installs the object; the lookups wrap free
// functions of the same names in callables and hand them to one shared routine, which runs them
// directly or through a blocking queued call. When nothing can serve the call, text comes back
// unexpanded and pointers come back null.
QVX_ReportFormulaReferences* QVX_ReportFormulaReferences::poGetInstance()
{
    // Never destroyed: operands of jobs that outlive a main window keep the
    // address.
    static QVX_ReportFormulaReferences* s_poInstance = new QVX_ReportFormulaReferences();
    return s_poInstance;
}

void QVX_ReportFormulaReferences::vActivate(DisplayList fnDisplays)
{
    m_fnDisplays = std::move(fnDisplays);
    // An empty list function installs nothing and clears the instance.
    QVX_FormulaReferences::vSetInstance(m_fnDisplays ? this : nullptr);
}

void QVX_ReportFormulaReferences::vDeactivate()
{
    // The object is uninstalled before the list goes; a call still queued at that point finds the
    // list empty and gets the fallback.
    QVX_FormulaReferences::vSetInstance(nullptr);
    m_fnDisplays = DisplayList();
}

template <typename T>
T QVX_ReportFormulaReferences::oServe(const std::function<T(bool bOnGuiThread)>& fnServe, const T& oNone)
{
    QCoreApplication* poApp = QCoreApplication::instance();
    if (!poApp)
        return oNone;
    // A blocking queued call to the caller's own thread would deadlock, so the GUI thread runs the
    // function itself.
    if (QThread::currentThread() == poApp->thread())
        return m_fnDisplays ? fnServe(true) : oNone;
    T oAnswer = oNone;
    ++m_lWaiting;
    // The GUI thread runs the call while this thread waits; a call the GUI
    // thread drops unserved (its application ending) leaves the answer
    // "none". Qt's hand-over is invisible to the thread sanitizer: the
    // annotations show its order.
    vCallBlockingQueued(poApp, &oAnswer, [&] {
        // Tested here, on the GUI thread, because a deactivation may have come while the call was
        // queued.
        if (m_fnDisplays)
            oAnswer = fnServe(false);
    });
    --m_lWaiting;
    return oAnswer;
}

// Only addresses are compared, so a stale pointer is not dereferenced here; the given order stays.
QList<QVX_BaseDisplay*> QVX_ReportFormulaReferences::lpoOpen(const QList<QVX_BaseDisplay*>& lpoGiven) const
{
    const QList<QVX_BaseDisplay*> lpoNow = m_fnDisplays ? m_fnDisplays() : QList<QVX_BaseDisplay*>();
    QList<QVX_BaseDisplay*> lpoOpen;
    for (QVX_BaseDisplay* po : lpoGiven)
        if (lpoNow.contains(po))
            lpoOpen.append(po);
    return lpoOpen;
}

QVX_CalcJob* QVX_ReportFormulaReferences::poFindCalcJobForMacro(const QString& sText, bool bShowErrors)
{
    return oServe<QVX_CalcJob*>(
        [&](bool bOnGuiThread) -> QVX_CalcJob* {
            // Error boxes need both the caller's wish and a call made on the GUI thread.
            return ::poFindCalcJobForMacro(sText, bShowErrors && bOnGuiThread);
        },
        nullptr);
}

QString QVX_ReportFormulaReferences::sExpandCalcValueMacros(const QString& sText, bool bShowErrors)
{
    return oServe<QString>(
        [&](bool bOnGuiThread) { return ::sExpandCalcValueMacros(sText, bShowErrors && bOnGuiThread, false); }, sText);
}

QString QVX_ReportFormulaReferences::sExpandDisplayMacros(const QString& sText,
                                                          const QList<QVX_BaseDisplay*>& lpoDisplays,
                                                          bool bShowErrors, bool bScaledTexts)
{
    return oServe<QString>(
        [&](bool bOnGuiThread) {
            return ::sExpandDisplayMacros(sText, lpoOpen(lpoDisplays), bShowErrors && bOnGuiThread, bScaledTexts,
                                          false);
        },
        sText);
}

QVX_BaseDisplay* QVX_ReportFormulaReferences::poFindDisplayByReportName(const QString& sName,
                                                                        const QList<QVX_BaseDisplay*>& lpoDisplays)
{
    return oServe<QVX_BaseDisplay*>(
        [&](bool) { return ::poFindDisplayByReportName(sName, lpoOpen(lpoDisplays)); }, nullptr);
}
