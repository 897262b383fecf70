// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

#include "qvxe_interface.h"

class QVX_BaseDisplay;
class QVX_Channel;
class QVX_FuncGenOpBase;
class QVX_FormulaReferences;

// Turns the postfix text of sFormulaToPostfix into an operator tree for one
// formula job: each token becomes a node that takes its operands from the
// stack (the top is the last operand). What the job knows goes into the
// nodes when they are made: its id (the key of "x"), its sources (the
// "sig" nodes read them on the engine handle), its display list (copied by
// each "Display." node) and, for the function generator, its signal
// settings ("length", "post", "samplerate", "range", "resolution").
//
// The single formula's language has no "x" and no signal settings
// (bGenerator false): those tokens fail like any unknown word.
//
// A build that fails (an unknown token, a signal index beyond the sources,
// an operator short of operands, more than one node left over) destroys
// every node it made and returns null. A successful build sets the job's
// "x" to 0. Runs on the caller's thread; the builder holds no state of its
// own between builds.
class QVX_FormulaTreeBuilder
{
public:
    int32_t lJobId = -1;
    bool bGenerator = true;
    std::vector<QVX_Channel*> vpoSources;  // not owned
    QVXE_HANDLE hEngine = nullptr;
    QList<QVX_BaseDisplay*> lpoDisplays;  // not owned
    // Expanders of the references (not owned); null takes the installed ones.
    QVX_FormulaReferences* poReferences = nullptr;
    double dLength = 0.0;
    double dPost = 0.0;
    double dSampleRate = 0.0;
    double dRange = 0.0;
    double dResolution = 0.0;

    // The root (owned by the caller), or null.
    QVX_FuncGenOpBase* poBuild(const QString& sPostfix) const;

    // The number of operands the token takes (0 for operands and unknown
    // words).
    static int iOperandCount(const QString& sToken);

private:
    // The node of one token (no operands yet), or null when it fails.
    QVX_FuncGenOpBase* poMakeNode(const QString& sToken) const;
};

class QVX_CalcJob;

// Whether poReferenced is poJob itself or depends on it (directly or
// through other jobs): a formula of poJob reading poReferenced's result
// would wait for itself. Any thread (the lists have their own locks).
bool bFormulaReferenceFormsCycle(const QVX_CalcJob* poJob, const QVX_CalcJob* poReferenced);
