// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "qvxe_structs.h"

#include <cstdint>

class QVX_FileChannel;
class QVX_FileDIChannel;

// Every sample of an analog file channel as its file holds them (the raw
// codes of integer data, the stored values of floating-point data), read
// block by block through the program's data access as the program reads
// them. Empty when a block cannot be read or holds no known sample type.
// plSampleType, when given, gets the blocks' sample type (QVXE_SAMPLES_NONE
// when none was read).
QVector<double> vdReadFileSamples(QVX_FileChannel* poChannel, int32_t* plSampleType = nullptr);
// Every sample (0 or 1) of a digital line as its file holds it, read block
// by block through the program's data access. Empty when a block cannot be
// read.
QVector<int> vlReadLineSamples(QVX_FileDIChannel* poLine);
