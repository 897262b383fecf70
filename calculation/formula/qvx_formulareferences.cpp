// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_formulareferences.h"

#include <atomic>

namespace {

// Holds no data, so one object can serve all threads at once.
class NoReferences final : public QVX_FormulaReferences
{
public:
    QVX_CalcJob* poFindCalcJobForMacro(const QString&, bool) override { return nullptr; }
    QString sExpandCalcValueMacros(const QString& sText, bool) override { return sText; }
    QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>&, bool, bool) override
    {
        return sText;
    }
    QVX_BaseDisplay* poFindDisplayByReportName(const QString&, const QList<QVX_BaseDisplay*>&) override
    {
        return nullptr;
    }
};

NoReferences s_oNone;
std::atomic<QVX_FormulaReferences*> s_poInstance{nullptr};

} // namespace

QVX_FormulaReferences::~QVX_FormulaReferences() = default;

QVX_FormulaReferences* QVX_FormulaReferences::poGetInstance()
{
    // The acquire load pairs with the release store in vSetInstance: a thread that sees the new
    // pointer also sees what was written to the object before it was installed.
    QVX_FormulaReferences* po = s_poInstance.load(std::memory_order_acquire);
    return po ? po : &s_oNone;
}

void QVX_FormulaReferences::vSetInstance(QVX_FormulaReferences* poReferences)
{
    // Only the pointer is exchanged, so the object must outlive its use through poGetInstance.
    s_poInstance.store(poReferences, std::memory_order_release);
}
