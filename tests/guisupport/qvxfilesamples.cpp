// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxfilesamples.h"

#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

#include <algorithm>

// Pulls a whole file channel into memory by looping over the program's block reader: select the
// channel, read the block that starts at the number of samples already collected, append what is
// still needed, hand the block back, and repeat until the channel's length is reached. The analog
// reader widens three sample types to double, while the digital one keeps one bit of each 32-bit
// word. Both return an empty vector as soon as a block yields nothing, so a partial result never
// reaches the caller.
QVector<double> vdReadFileSamples(QVX_FileChannel* poChannel, int32_t* plSampleType)
{
    int32_t lType = QVXE_SAMPLES_NONE;
    // Set before the first early return, so after a failed read the caller finds QVXE_SAMPLES_NONE
    // and not an old value.
    if (plSampleType)
        *plSampleType = lType;
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen) {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        // The last block may reach past the end: with 1000 samples, 900 collected and a read
        // length of 256, min(256, 100) takes 100.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        lType = roBlock.lSampleType;
        const bool bKnown =
            lType == QVXE_SAMPLES_INT16 || lType == QVXE_SAMPLES_INT32 || lType == QVXE_SAMPLES_DOUBLE;
        for (int64_t i = 0; pv && bKnown && i < llTake; ++i) {
            if (lType == QVXE_SAMPLES_INT16)
                vdValues << static_cast<const int16_t*>(pv)[i];
            else if (lType == QVXE_SAMPLES_INT32)
                vdValues << static_cast<const int32_t*>(pv)[i];
            else
                vdValues << static_cast<const double*>(pv)[i];
        }
        // The block goes back to the engine however it turned out.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
        // Without new samples the loop would ask for the same position for ever, so such a block
        // ends the read.
        if (!pv || !bKnown || llTake <= 0)
            return {};
    }
    if (plSampleType)
        *plSampleType = lType;
    return vdValues;
}

QVector<int> vlReadLineSamples(QVX_FileDIChannel* poLine)
{
    QVector<int> vl;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    const int64_t llLen = poLine->qwGetLen(false);
    while (vl.size() < llLen) {
        oReader.clearChannelSelection();
        oReader.selectDigitalChannel(poLine->lGetIndexInFile());
        if (oReader.readDataBlock(poLine->poGetFile(), uint64_t(vl.size())) != 0)
            return {};
        const uint32_t* pdw = oReader.roGetResult().apdwDData[0];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vl.size());
        // Only bit 0 of a word counts as the line's state: a word of 3 gives 1, a word of 2 gives
        // 0.
        for (int64_t i = 0; pdw && i < llTake; ++i)
            vl << int(pdw[i] & 1u);
        oReader.freeCurrentBlock(poLine->poGetFile(), false);
        if (!pdw || llTake <= 0)
            return {};
    }
    return vl;
}
