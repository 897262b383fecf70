// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of job types: one prototype per type id, built with its
// untranslated short name, no calculation data, job id -1 and priority 0.
#include "calculation/qvx_jobcontrol.h"

#include "calculation/jobs/qvx_jobanalogcalculation.h"
#include "calculation/jobs/qvx_jobaveragemulti.h"
#include "calculation/jobs/qvx_jobaveragesignal.h"
#include "calculation/jobs/qvx_jobcalcabsmax.h"
#include "calculation/jobs/qvx_jobcalcabsmin.h"
#include "calculation/jobs/qvx_jobcalcaverage.h"
#include "calculation/jobs/qvx_jobcalccycleaverage.h"
#include "calculation/jobs/qvx_jobcalccycled.h"
#include "calculation/jobs/qvx_jobcalccycleeffective.h"
#include "calculation/jobs/qvx_jobcalccyclefalltime.h"
#include "calculation/jobs/qvx_jobcalccyclemaximum.h"
#include "calculation/jobs/qvx_jobcalccycleminimum.h"
#include "calculation/jobs/qvx_jobcalccyclepeakpeak.h"
#include "calculation/jobs/qvx_jobcalccyclerisetime.h"
#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "calculation/jobs/qvx_jobcalcdutycycle.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "calculation/jobs/qvx_jobcalceffective.h"
#include "calculation/jobs/qvx_jobcalcenobsinad.h"
#include "calculation/jobs/qvx_jobcalcenobsnr.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "calculation/jobs/qvx_jobcalcfrequency.h"
#include "calculation/jobs/qvx_jobcalcharmonics.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "calculation/jobs/qvx_jobcalcmax.h"
#include "calculation/jobs/qvx_jobcalcmin.h"
#include "calculation/jobs/qvx_jobcalcnegwidth.h"
#include "calculation/jobs/qvx_jobcalcnoise.h"
#include "calculation/jobs/qvx_jobcalcnumcycles.h"
#include "calculation/jobs/qvx_jobcalcpeakpeak.h"
#include "calculation/jobs/qvx_jobcalcperiod.h"
#include "calculation/jobs/qvx_jobcalcposwidth.h"
#include "calculation/jobs/qvx_jobcalcsfdrexcl.h"
#include "calculation/jobs/qvx_jobcalcsfdrincl.h"
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"
#include "calculation/jobs/qvx_jobcalcsinad.h"
#include "calculation/jobs/qvx_jobcalcsinusinfo.h"
#include "calculation/jobs/qvx_jobcalcslope.h"
#include "calculation/jobs/qvx_jobcalcsnr.h"
#include "calculation/jobs/qvx_jobcalcthd.h"
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"
#include "calculation/jobs/qvx_jobconcatdigitalsignals.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "calculation/jobs/qvx_jobcopysignal.h"
#include "calculation/jobs/qvx_jobdigitalcalculation.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "calculation/jobs/qvx_jobintegration.h"
#include "calculation/jobs/qvx_jobintegrationsingle.h"
#include "calculation/jobs/qvx_jobmovingaverage.h"
#include "calculation/jobs/qvx_jobplugin.h"

void QVX_JobControl::vRegisterAllJobTypes()
{
    vRegisterJobType(0, new QVX_JobCalcSignalInfo(QStringLiteral("Signal Info"), nullptr, -1, 0));
    vRegisterJobType(1, new QVX_JobCalcAbsMax(QStringLiteral("Absolute Maximum"), nullptr, -1, 0));
    vRegisterJobType(2, new QVX_JobCalcAbsMin(QStringLiteral("Absolute Minimum"), nullptr, -1, 0));
    vRegisterJobType(3, new QVX_JobCalcMax(QStringLiteral("Maximum"), nullptr, -1, 0));
    vRegisterJobType(4, new QVX_JobCalcMin(QStringLiteral("Minimum"), nullptr, -1, 0));
    vRegisterJobType(5, new QVX_JobCalcAverage(QStringLiteral("Average"), nullptr, -1, 0));
    vRegisterJobType(6, new QVX_JobCalcPeakPeak(QStringLiteral("Peak-Peak"), nullptr, -1, 0));
    vRegisterJobType(7, new QVX_JobCalcEffective(QStringLiteral("Effective"), nullptr, -1, 0));
    vRegisterJobType(8, new QVX_JobCalcSlope(QStringLiteral("Slope"), nullptr, -1, 0));
    vRegisterJobType(9, new QVX_JobCalcCycled(QStringLiteral("Cycle Signal Info (Av)"), nullptr, -1, 0));
    vRegisterJobType(10, new QVX_JobCalcNumCycles(QStringLiteral("Num Cycles"), nullptr, -1, 0));
    vRegisterJobType(11, new QVX_JobCalcFrequency(QStringLiteral("Frequency"), nullptr, -1, 0));
    vRegisterJobType(12, new QVX_JobCalcPeriod(QStringLiteral("Period"), nullptr, -1, 0));
    vRegisterJobType(13, new QVX_JobCalcDutyCycle(QStringLiteral("Duty Cycle"), nullptr, -1, 0));
    vRegisterJobType(14, new QVX_JobCalcPosWidth(QStringLiteral("Pos Width"), nullptr, -1, 0));
    vRegisterJobType(15, new QVX_JobCalcNegWidth(QStringLiteral("Neg Width"), nullptr, -1, 0));
    vRegisterJobType(16, new QVX_JobCalcCycleMinimum(QStringLiteral("Cycle Min"), nullptr, -1, 0));
    vRegisterJobType(17, new QVX_JobCalcCycleMaximum(QStringLiteral("Cycle Max"), nullptr, -1, 0));
    vRegisterJobType(18, new QVX_JobCalcCycleAverage(QStringLiteral("Cycle Average"), nullptr, -1, 0));
    vRegisterJobType(19, new QVX_JobCalcCyclePeakPeak(QStringLiteral("Cycle Peak-Peak"), nullptr, -1, 0));
    vRegisterJobType(20, new QVX_JobCalcCycleEffective(QStringLiteral("Cycle Effective"), nullptr, -1, 0));
    vRegisterJobType(21, new QVX_JobCalcCycleRiseTime(QStringLiteral("Cycle Rise Time"), nullptr, -1, 0));
    vRegisterJobType(22, new QVX_JobCalcCycleFallTime(QStringLiteral("Cycle Fall Time"), nullptr, -1, 0));
    vRegisterJobType(23, new QVX_JobCalcNoise(QStringLiteral("RMS Noise"), nullptr, -1, 0));
    vRegisterJobType(24, new QVX_JobCalcSinusInfo(QStringLiteral("Sine Info"), nullptr, -1, 0));
    vRegisterJobType(25, new QVX_JobAnalogCalculation(QStringLiteral("Analog Calculation"), nullptr, -1, 0));
    vRegisterJobType(26, new QVX_JobDigitalCalculation(QStringLiteral("Digital Calculation"), nullptr, -1, 0));
    vRegisterJobType(27, new QVX_JobCalcFFT(QStringLiteral("FFT"), nullptr, -1, 0));
    vRegisterJobType(28, new QVX_JobCalcHistogram(QStringLiteral("Histogram"), nullptr, -1, 0));
    vRegisterJobType(29, new QVX_JobCalcFIR(QStringLiteral("FIR Filter"), nullptr, -1, 0));
    vRegisterJobType(30, new QVX_JobCopySignal(QStringLiteral("Copy as Reference"), nullptr, -1, 0));
    vRegisterJobType(31, new QVX_JobFunctionGenerator(QStringLiteral("Function Generator"), nullptr, -1, 0));
    vRegisterJobType(32, new QVX_JobConcatAnalogSignals(QStringLiteral("Concatenate analog signals"), nullptr, -1, 0));
    vRegisterJobType(33,
                     new QVX_JobConcatDigitalSignals(QStringLiteral("Concatenate digital signals"), nullptr, -1, 0));
    vRegisterJobType(34, new QVX_JobConvertAnalogToDigital(QStringLiteral("Convert to digital"), nullptr, -1, 0));
    vRegisterJobType(35, new QVX_JobConvertDigitalToAnalog(QStringLiteral("Convert to analog"), nullptr, -1, 0));
    vRegisterJobType(36, new QVX_JobAverageSignal(QStringLiteral("Average Signal"), nullptr, -1, 0));
    vRegisterJobType(37, new QVX_JobAverageMulti(QStringLiteral("Average Multi"), nullptr, -1, 0));
    vRegisterJobType(38, new QVX_JobCalcDynamicParameters(QStringLiteral("All Dynamic parameters"), nullptr, -1, 0));
    vRegisterJobType(39, new QVX_JobCalcHarmonics(QStringLiteral("Harmonics"), nullptr, -1, 0));
    vRegisterJobType(40, new QVX_JobCalcSNR(QStringLiteral("SNR"), nullptr, -1, 0));
    vRegisterJobType(41, new QVX_JobCalcTHD(QStringLiteral("THD"), nullptr, -1, 0));
    vRegisterJobType(42, new QVX_JobCalcSFDRincl(QStringLiteral("SFDR (incl)"), nullptr, -1, 0));
    vRegisterJobType(43, new QVX_JobCalcSFDRexcl(QStringLiteral("SFDR (excl)"), nullptr, -1, 0));
    vRegisterJobType(44, new QVX_JobCalcSINAD(QStringLiteral("SINAD"), nullptr, -1, 0));
    vRegisterJobType(45, new QVX_JobCalcENOBsnr(QStringLiteral("ENOB (SNR)"), nullptr, -1, 0));
    vRegisterJobType(46, new QVX_JobCalcENOBsinad(QStringLiteral("ENOB (SINAD)"), nullptr, -1, 0));
    vRegisterJobType(47, new QVX_JobMovingAverage(QStringLiteral("Moving Average"), nullptr, -1, 0));
    vRegisterJobType(48, new QVX_JobPlugIn(QStringLiteral("PlugIn"), nullptr, -1, 0));
    vRegisterJobType(49, new QVX_JobFunctionGeneratorSingle(QStringLiteral("Formula"), nullptr, -1, 0));
    vRegisterJobType(50, new QVX_JobIntegration(QStringLiteral("Integration"), nullptr, -1, 0));
    vRegisterJobType(51, new QVX_JobIntegrationSingle(QStringLiteral("Integration Single"), nullptr, -1, 0));
    vRegisterJobType(52, new QVX_JobCalcDecimation(QStringLiteral("Decimation"), nullptr, -1, 0));
}
