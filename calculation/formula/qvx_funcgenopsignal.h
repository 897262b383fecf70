// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "interface/qvx_dataaccessinterface.h"
#include "calculation/formula/qvx_funcgenoprawdatabase.h"

class QVX_Channel;

// Formula functions "sig0" ... "sig3": the sample of a source channel at the
// position given by operand 1 (truncated; below 0 reads sample 0, beyond the
// end the last sample). Integer channels give the sample scaled by the
// channel's full-scale factor and maximum raw value plus its offset, and keep
// the code as raw value for the bitwise operators.
//
// The node holds one engine block and serves every position inside it; it
// reads a new block, starting at the position, only when the position leaves
// it. finishRun() gives the block back, and so does the destructor, so a run
// that ends with an exception leaves no block locked in the engine's cache.
// Failures: "GetBlock() failed" (also for a channel without samples, which
// is not read), "FreeBlock() failed", "No file channel".
class QVX_FuncGenOpSignal : public QVX_FuncGenOpRawDataBase, public QVX_DataAccessInterface
{
public:
    // The source channel is not owned and must outlive the node.
    QVX_FuncGenOpSignal(QVX_Channel* poSource, QVXE_HANDLE hEngine);
    ~QVX_FuncGenOpSignal() override;

    void prepare() override;
    void finishRun() override;
    QVX_FileChannel* getFileChannel() const override;

    bool bIsBlockHeld() const { return m_bBlockHeld; }
    int64_t llGetBlockStart() const { return m_llBlockStart; }

protected:
    bool bIsPure() const override { return false; }
    void calculate() override;

    // The node's engine calls: read the block at the position into its own
    // result area, and give the held block back. Each is the only place the
    // node does that.
    virtual uint32_t dwReadBlock(QVX_FileChannel* poChannel, int64_t llPos);
    virtual uint32_t dwFreeBlock(QVX_FileChannel* poChannel);

private:
    void vReleaseBlock(QVX_FileChannel* poChannel);

    QVX_Channel* m_poSource;
    bool m_bBlockHeld = false;
    int64_t m_llBlockStart = 0;
    int64_t m_llBlockLength = 0;
    QVX_File* m_poHeldFile = nullptr;
    ST_QVXE_BLOCKRESULT m_stBlock;
};
