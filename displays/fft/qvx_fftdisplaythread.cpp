// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/fft/qvx_fftdisplaythread.h"
#include "settings/qvx_tsanannotate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/fft/qvx_fftsignalinfo.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/qvx_logaxispixel.h"

namespace {
// Maps spectrum x values to pixel columns and back for the worker of one FFT display, and picks
// the channels and the Y range a pass uses. While the log flag is set, the mapping overrides go
// through lLogColumn and dLogColumnValue, which convert into the custom unit of the reference
// channel before taking the logarithmic position; otherwise the base class's linear mapping
// applies. The overrides share the reference scaling and the current area, so a bin's column and
// the column's start value stay consistent. Without a scaling, x values pass through unconverted.
double dCustomX(const ChannelUnitScaling* po, double d)
{
    return po ? po->dToCustomUnitX(d) : d;
}
}  // namespace

QVX_FFTDisplayThread::QVX_FFTDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                                           QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                                           int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel)
{
}

QVX_FFTDisplayThread::~QVX_FFTDisplayThread()
{
    // A running pass calls this class's overrides, and they can no longer be reached once this
    // body is left. The thread therefore has to be finished here and not in the base destructor.
    quitThread();
    wait();
    vTakeOver();
}

int32_t QVX_FFTDisplayThread::lLogColumn(const ChannelUnitScaling* poScaling, int32_t lWidth, double dXMin,
                                         double dXMax, double dX)
{
    // The clamp has to match the one in dLogColumnValue, otherwise the two mappings would not be
    // inverse to each other for an area that starts below 0.
    const double c0 = std::max(dCustomX(poScaling, dXMin), 0.0);
    const double c1 = dCustomX(poScaling, dXMax);
    const double v = dCustomX(poScaling, dX);
    // Written as a negation so that NaN is caught as well. The smallest int32_t stands for no
    // column, far left of the plot.
    if (!(v > 0.0))
        return std::numeric_limits<int32_t>::min();
    return lGetLogAxisPixel(lWidth, v, c0, c1);
}

double QVX_FFTDisplayThread::dLogColumnValue(const ChannelUnitScaling* poScaling, int32_t lWidth, double dXMin,
                                             double dXMax, double dOffset)
{
    const double c0 = std::max(dCustomX(poScaling, dXMin), 0.0);
    const double c1 = dCustomX(poScaling, dXMax);
    const double v = dGetLogAxisValue(lWidth, dOffset, c0, c1);
    // Callers compare the result with sample positions, so it goes back from the custom unit to
    // the unit of dXMin and dXMax.
    return poScaling ? poScaling->dFromCustomUnitX(v) : v;
}

int32_t QVX_FFTDisplayThread::valueToPixelX(int32_t lWidth, double dX)
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayThread::valueToPixelX(lWidth, dX);
    return lLogColumn(poReferenceScaling(m_poRequest), lWidth, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax, dX);
}

double QVX_FFTDisplayThread::columnStartX(int32_t lColumn, double dColumn) const
{
    // The log path ignores dColumn, because columns on a logarithmic axis do not all span the same
    // range of x values.
    if (!m_bLogXAxis)
        return QVX_BaseDisplayThread::columnStartX(lColumn, dColumn);
    // Column x holds the bins whose rounded offset is x, so it starts half a
    // column left of x: a bin lands where the screen's mapping puts it.
    return dLogColumnValue(poReferenceScaling(m_poRequest), m_lPlotWidth, m_oCurrentArea.dXMin,
                           m_oCurrentArea.dXMax, lColumn - 0.5);
}

bool QVX_FFTDisplayThread::bHasColumnX(double dX) const
{
    // The same condition under which lLogColumn finds a column: a bin at custom value 0 has none
    // on a log axis but keeps one on a linear axis.
    return !m_bLogXAxis || dCustomX(poReferenceScaling(m_poRequest), dX) > 0.0;
}

QVX_BaseSignalInfo* QVX_FFTDisplayThread::createSignalInfo(QVX_FileChannel* poChannel)
{
    return new QVX_FFTSignalInfo(poChannel);
}

// Valid or expected data, or an averaged channel whose first average exists.
QVX_FileChannel* QVX_FFTDisplayThread::poDisplayable(QVX_FileChannel* poFile)
{
    if (!poFile)
        return nullptr;
    if (poFile->bIsDataValid() || poFile->bIsDataExpected())
        return poFile;
    return poFirstAverage(poFile);
}

void QVX_FFTDisplayThread::collectChannels(std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectAIChannels(voChannels, poDisplayable, false);
}

void QVX_FFTDisplayThread::collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectStorageAIChannels(poStorage, voChannels, poDisplayable);
}

bool QVX_FFTDisplayThread::getFullAreaY(QVX_DisplaySettings& oArea)
{
    // Raw extremes are scaled by range over full scale: raw 4096 of 8192 in a range of 1000 gives
    // 500 before the offset. A full scale of 0 is replaced by 1 to keep the division finite.
    const bool bAny = bObservedValueRangeY(oArea, [](QVX_FileAIChannel* po, double dRaw) {
        const double dMax = po->dwGetMaxRawValue(true) ? static_cast<double>(po->dwGetMaxRawValue(true)) : 1.0;
        const double dOffset = po->lGetUserOffset() / 1000.0;
        return po->lGetRangeMax() * dRaw / dMax + dOffset;
    });
    // Without an observed value there is nothing to round, and the caller learns from false that
    // no area was found.
    if (!bAny)
        return false;
    oArea.roundAreaY();
    return true;
}
