// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>

#include "calculation/formula/qvx_funcgenopbase.h"

// Formula function "rand": a new pseudo-random number in [-1, 1] on every
// sample. Every "rand" of a formula is a node with its own generator; it is
// seeded from the system's random source on its first draw, and the
// sequence goes on across runs.
class QVX_FuncGenOpRand : public QVX_FuncGenOpBase
{
protected:
    bool bIsPure() const override { return false; }
    void calculate() override;

private:
    std::mt19937 m_oEngine{5489u};
    bool m_bSeeded = false;
};
