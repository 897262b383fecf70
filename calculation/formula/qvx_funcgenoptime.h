// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula variable "x": the current entry of its job in FormulaSampleIndexTable.
// The tree builder sets the key (the id of the job owning the tree); the
// function generator counts its entry up by 1.0 per output sample.
class QVX_FuncGenOpTime : public QVX_FuncGenOpBase
{
public:
    explicit QVX_FuncGenOpTime(int32_t lKey = 0) : m_lKey(lKey) {}

    int32_t lGetKey() const { return m_lKey; }
    void vSetKey(int32_t lKey)
    {
        m_lKey = lKey;
        m_padEntry = nullptr;
    }

    // Sets the job's entry to 0.0.
    void prepare() override;

protected:
    bool bIsPure() const override { return false; }
    void calculate() override;

private:
    std::atomic<double>* padEntry() { return m_padEntry ? m_padEntry : padLookUp(); }
    std::atomic<double>* padLookUp();

    int32_t m_lKey;
    std::atomic<double>* m_padEntry = nullptr;
};
