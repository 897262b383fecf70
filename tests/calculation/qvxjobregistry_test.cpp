// SPDX-License-Identifier: GPL-3.0-or-later
// The job-type registry as the menus, the calculation control and stored
// setups see it, checked against the table of job types written out here.
#include <QMetaMethod>
#include <QtTest>

#include <memory>

#include "calculation/qvx_calcjob.h"
#include "calculation/jobs/qvx_convertfilejob.h"
#include "settings/devices/qvx_digitalbus.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {

// One expected registry entry. The strings are literals, so the struct owns nothing and the table
// needs no clean-up.
struct TypeRow
{
    // Doubles as the entry's position in aoTypes, because registryRows and descriptors index the
    // table by id. A new type therefore goes at the position equal to its id, not next to its
    // group: id 47 is in "Signal Averaging" but stands after 46, not after 37.
    int lId;
    // Compared with metaObject()->className(), so it must match the C++ class name exactly.
    const char* pszClass;
    const char* pszName;
    const char* pszGroup;
};

// Id, class, display name and group of every job type.
const TypeRow aoTypes[] = {
    {0, "QVX_JobCalcSignalInfo", "Signal Info", "Simple Measurements"},
    {1, "QVX_JobCalcAbsMax", "Absolute Maximum", "Simple Measurements"},
    {2, "QVX_JobCalcAbsMin", "Absolute Minimum", "Simple Measurements"},
    {3, "QVX_JobCalcMax", "Maximum", "Simple Measurements"},
    {4, "QVX_JobCalcMin", "Minimum", "Simple Measurements"},
    {5, "QVX_JobCalcAverage", "Average", "Simple Measurements"},
    {6, "QVX_JobCalcPeakPeak", "Peak-Peak", "Simple Measurements"},
    {7, "QVX_JobCalcEffective", "Effective", "Simple Measurements"},
    {8, "QVX_JobCalcSlope", "Slope", "Simple Measurements"},
    {9, "QVX_JobCalcCycled", "Cycle Signal Info (Av)", "Cycle Based Measurements"},
    {10, "QVX_JobCalcNumCycles", "Num Cycles", "Cycle Based Measurements"},
    {11, "QVX_JobCalcFrequency", "Frequency", "Cycle Based Measurements"},
    {12, "QVX_JobCalcPeriod", "Period", "Cycle Based Measurements"},
    {13, "QVX_JobCalcDutyCycle", "Duty Cycle", "Cycle Based Measurements"},
    {14, "QVX_JobCalcPosWidth", "Pos Width", "Cycle Based Measurements"},
    {15, "QVX_JobCalcNegWidth", "Neg Width", "Cycle Based Measurements"},
    {16, "QVX_JobCalcCycleMinimum", "Cycle Min", "Cycle Based Measurements"},
    {17, "QVX_JobCalcCycleMaximum", "Cycle Max", "Cycle Based Measurements"},
    {18, "QVX_JobCalcCycleAverage", "Cycle Average", "Cycle Based Measurements"},
    {19, "QVX_JobCalcCyclePeakPeak", "Cycle Peak-Peak", "Cycle Based Measurements"},
    {20, "QVX_JobCalcCycleEffective", "Cycle Effective", "Cycle Based Measurements"},
    {21, "QVX_JobCalcCycleRiseTime", "Cycle Rise Time", "Cycle Based Measurements"},
    {22, "QVX_JobCalcCycleFallTime", "Cycle Fall Time", "Cycle Based Measurements"},
    {23, "QVX_JobCalcNoise", "RMS Noise", "Enhanced Measurements"},
    {24, "QVX_JobCalcSinusInfo", "Sine Info", "Enhanced Measurements"},
    {25, "QVX_JobAnalogCalculation", "Analog Calculation", "Signal Calculations"},
    {26, "QVX_JobDigitalCalculation", "Digital Calculation", "Signal Calculations"},
    {27, "QVX_JobCalcFFT", "FFT / PSD", "Signal Calculations"},
    {28, "QVX_JobCalcHistogram", "Histogram", "Signal Calculations"},
    {29, "QVX_JobCalcFIR", "FIR Filter", "Signal Calculations"},
    {30, "QVX_JobCopySignal", "Copy as Reference", "Signal Calculations"},
    {31, "QVX_JobFunctionGenerator", "Function Generator", "Signal Calculations"},
    {32, "QVX_JobConcatAnalogSignals", "Concatenate analog signals", "Signal Calculations"},
    {33, "QVX_JobConcatDigitalSignals", "Concatenate digital signals", "Signal Calculations"},
    {34, "QVX_JobConvertAnalogToDigital", "Convert to digital", "Signal Conversion"},
    {35, "QVX_JobConvertDigitalToAnalog", "Convert to analog", "Signal Conversion"},
    {36, "QVX_JobAverageSignal", "Average Signal", "Signal Averaging"},
    {37, "QVX_JobAverageMulti", "Average Multi", "Signal Averaging"},
    {38, "QVX_JobCalcDynamicParameters", "All Dynamic parameters", "Dynamic parameters"},
    {39, "QVX_JobCalcHarmonics", "Harmonics", "Dynamic parameters"},
    {40, "QVX_JobCalcSNR", "SNR", "Dynamic parameters"},
    {41, "QVX_JobCalcTHD", "THD", "Dynamic parameters"},
    {42, "QVX_JobCalcSFDRincl", "SFDR (incl)", "Dynamic parameters"},
    {43, "QVX_JobCalcSFDRexcl", "SFDR (excl)", "Dynamic parameters"},
    {44, "QVX_JobCalcSINAD", "SINAD", "Dynamic parameters"},
    {45, "QVX_JobCalcENOBsnr", "ENOB (SNR)", "Dynamic parameters"},
    {46, "QVX_JobCalcENOBsinad", "ENOB (SINAD)", "Dynamic parameters"},
    {47, "QVX_JobMovingAverage", "Moving Average", "Signal Averaging"},
    {48, "QVX_JobPlugIn", "PlugIn", "PlugIn"},
    {49, "QVX_JobFunctionGeneratorSingle", "Formula", "Enhanced Measurements"},
    {50, "QVX_JobIntegration", "Integration", "Signal Calculations"},
    {51, "QVX_JobIntegrationSingle", "Integral / Sum", "Enhanced Measurements"},
    {52, "QVX_JobCalcDecimation", "Decimation", "Signal Calculations"},
};

// Expected value of dwGetSupportedChannelTypes for a job type. descriptors compares the whole
// number, so a single bit gained or lost fails the test. Types without a branch of their own get
// the last value: id 19 is cycle based but lies past 15, so it expects 324, not 468.
uint32_t dwChannelTypes(int lId)
{
    if (lId >= 9 && lId <= 15)
        return 468;
    if (lId == 26 || lId == 33)
        return 144;
    if (lId == 30)
        return 448;
    if (lId == 31)
        return 332;
    if (lId == 35)
        return 656;
    if (lId == 36 || lId == 37 || lId == 47)
        return 68;
    // Both ends belong to the range: id 45 (ENOB from SNR) gives 320, and id 47 has already been
    // answered by the branch above.
    if (lId >= 38 && lId <= 46)
        return 320;
    return 324;
}

// Expected icon file of a job type, without path and extension. An empty answer means that the
// registry must give a null icon, so a type that gains an icon needs a case here or registryRows
// fails.
QString sIcon(int lId)
{
    switch (lId)
    {
    case 0: return "toolcalcsignalinfo";
    case 27: return "toolcalcfft";
    case 28: return "toolcalchistogram";
    case 29: return "toolcalcfir";
    case 31: return "toolcalcfuncgen";
    case 36: return "toolcalcaverage";
    case 38: return "toolcalcdynparam";
    case 50: return "toolcalcintegration";
    case 52: return "toolcalcdecimation";
    default: return QString();
    }
}

}  // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row.
class QVX_JobRegistryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void registryRows_data();
    void registryRows();
    void unknownIdsGiveTheEmptyAnswers();
    void createOnlyBuiltKinds();
    void descriptors_data();
    void descriptors();
    void channelKinds();
    void metaInterface();
};

void QVX_JobRegistryTest::cleanup()
{
    // Qt Test calls cleanup after each test function and after each data row. Ending the job
    // control here keeps one test's changes from the next: createOnlyBuiltKinds registers type 53,
    // which unknownIdsGiveTheEmptyAnswers expects to be unknown, and it counts on 0 being the
    // first free job id.
    QVX_JobControl::vDeleteInstance();
}

void QVX_JobRegistryTest::registryRows_data()
{
    // Only the id travels through the data table; the test looks the rest up in aoTypes. The class
    // name serves as row name, so a failure report shows the type at once.
    QTest::addColumn<int>("lId");
    for (const TypeRow& oRow : aoTypes)
        QTest::newRow(oRow.pszClass) << oRow.lId;
}

void QVX_JobRegistryTest::registryRows()
{
    QFETCH(int, lId);
    const TypeRow& oRow = aoTypes[lId];
    // Proves that position and id agree. If a row were inserted in the wrong place, the
    // comparisons below would otherwise test one type against another's names.
    QCOMPARE(oRow.lId, lId);
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QCOMPARE(poControl->sGetJobTypeName(lId), QString(oRow.pszName));
    QCOMPARE(poControl->sGetJobTypeGroupName(lId), QString(oRow.pszGroup));
    // The short name equals the display name except for two types: id 27 shows "FFT / PSD" but is
    // "FFT" for short, and id 51 shows "Integral / Sum" but is "Integration Single". The short
    // name is also what the prototype must carry as its job name.
    const QString sShort = lId == 27 ? "FFT" : lId == 51 ? "Integration Single" : oRow.pszName;
    QCOMPARE(poControl->sGetJobTypeShortName(lId), sShort);
    // The boundary lies between id 7 (Effective), which expects 7, and id 8 (Slope), which expects
    // 6, although both are in the group "Simple Measurements".
    QCOMPARE(poControl->lGetJobTypeFlags(lId), lId <= 7 ? 7 : 6);
    QCOMPARE(poControl->bIsMultiSourceJobType(lId), QVector<int>({25, 26, 30, 31, 32, 33, 35, 48, 49}).contains(lId));
    // The same two ids must accept a null channel in channelKinds.
    QCOMPARE(poControl->bJobTypeNeedsSources(lId), lId != 31 && lId != 49);
    // The plug-in type is registered and can be created like the others, but is kept out of the
    // menu.
    QCOMPARE(poControl->bIsJobTypeInMenu(lId), lId != 48);
    const QIcon oIcon = poControl->oGetJobTypeIcon(lId);
    if (sIcon(lId).isEmpty())
    {
        QVERIFY(oIcon.isNull());
    }
    else
    {
        // The picture is in the resources, not merely named.
        QVERIFY(!oIcon.isNull());
        // QIcon loads its file on demand, so asking for a pixmap is what forces the picture to be
        // read. For id 27 the path becomes ":/resources/images/toolcalcfft.png".
        QVERIFY(!QIcon(":/resources/images/" + sIcon(lId) + ".png").pixmap(16, 16).isNull());
    }

    // The prototype: its class, the untranslated short name as job name,
    // id -1, priority 0, no calculation data and its type id; it is not a job.
    const QVX_CalcJob* poProto = poControl->poGetJobTypePrototype(lId);
    // QVERIFY leaves the function on failure, so the lines below never dereference a null
    // prototype.
    QVERIFY(poProto);
    QCOMPARE(poProto->metaObject()->className(), oRow.pszClass);
    QCOMPARE(poProto->sGetJobName(), sShort);
    QCOMPARE(poProto->lGetJobId(), -1);
    QCOMPARE(poProto->lGetPriority(), 0);
    QVERIFY(!poProto->poGetCalculationData());
    QCOMPARE(poProto->lGetJobType(), lId);
    QVERIFY(!poControl->poGetCalcJobOfType(lId, 0));
    // Every registered kind can be made.
    std::unique_ptr<QVX_CalcJob> poMade(poControl->poCreateJob(lId));
    // The made job is not passed to vAddJob, so the unique_ptr owns it and deletes it at the end
    // of the row.
    QVERIFY(poMade);
    QCOMPARE(poMade->lGetJobType(), lId);
    QCOMPARE(poMade->metaObject()->className(), oRow.pszClass);
}

void QVX_JobRegistryTest::unknownIdsGiveTheEmptyAnswers()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    // A real channel, so that the refusal below comes from the unknown id and not from a missing
    // channel.
    QVX_FileAIChannel oChannel(1);
    // The ids just outside the table on both sides: it ends at 52 and starts at 0.
    for (const int32_t lId : {53, -1})
    {
        QCOMPARE(poControl->sGetJobTypeName(lId), QString());
        QCOMPARE(poControl->sGetJobTypeShortName(lId), QString());
        QCOMPARE(poControl->sGetJobTypeGroupName(lId), QString());
        QVERIFY(poControl->oGetJobTypeIcon(lId).isNull());
        // Flags are the one answer that is not empty: an unknown id gives 4, which differs from
        // the 7 and 6 of the registered types.
        QCOMPARE(poControl->lGetJobTypeFlags(lId), 4);
        QVERIFY(!poControl->bIsChannelSupported(lId, &oChannel));
        QVERIFY(!poControl->bIsMultiSourceJobType(lId));
        QVERIFY(!poControl->bIsJobTypeInMenu(lId));
        // False here as well as for ids 31 and 49, so this answer alone does not tell whether an
        // id is registered.
        QVERIFY(!poControl->bJobTypeNeedsSources(lId));
        QVERIFY(!poControl->poCreateJob(lId));
    }
}

// A kind whose calculation exists is cloned with a fresh id and its type;
// the jobs marked for removal go first, so their ids are free again.
void QVX_JobRegistryTest::createOnlyBuiltKinds()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    // 53 is the first id after the table, so no registered type is replaced.
    poControl->vRegisterJobType(53, new QVX_TestCalcJob("Built", "Group"));
    auto* poOld = new QVX_TestCalcJob("Old", QString(), QString(), poControl->lNewJobId());
    poControl->vAddJob(poOld);
    poOld->vMarkForRemoval();
    // Marking alone frees nothing: the old job still holds id 0 until poCreateJob clears the
    // marked jobs away. After that call poOld must not be used any more.
    QVERIFY(poControl->bIsJobIdUsed(0));
    std::unique_ptr<QVX_CalcJob> poJob(poControl->poCreateJob(53));
    QVERIFY(poJob);
    // True for two reasons: the marked job has been removed, and the new one is not in the job
    // control's list, since poCreateJob leaves adding it to the caller.
    QVERIFY(poControl->bNoJobs());
    QCOMPARE(poJob->lGetJobId(), 0);
    QCOMPARE(poJob->lGetJobType(), 53);
    QCOMPARE(poJob->sGetName(), QString("Built"));
    // Id 0 is in use again, now by the clone, although the clone was never added.
    QVERIFY(poControl->bIsJobIdUsed(0));
}

void QVX_JobRegistryTest::descriptors_data()
{
    QTest::addColumn<int>("lId");
    // Single-value types have their short name with blanks and hyphens turned into underscores,
    // while parentheses stay: "Peak-Peak" gives "Peak_Peak" and "ENOB (SNR)" gives "ENOB_(SNR)".
    // Types that calculate a signal keep the blanks, as in "FIR Filter".
    QTest::addColumn<QString>("sPrefix");
    QTest::addColumn<bool>("bDuplicate");
    // X axis kinds accepted from a source. 1 is the value channelKinds sets on its spectrum
    // channel, so the ENOB row with only 1 takes spectra and nothing else. The order counts,
    // because the lists are compared as a whole.
    QTest::addColumn<QList<int>>("liKinds");
    // Ancestors that the class must have, not necessarily its direct base.
    QTest::addColumn<QStringList>("lsBases");
    QTest::newRow("signal info") << 0 << "Signal_Info" << false << QList<int>{0, 1, 2}
                                 << QStringList{"QVX_JobCalcSingleValue", "QVX_CalcJob"};
    QTest::newRow("peak-peak") << 6 << "Peak_Peak" << false << QList<int>{0, 1, 2}
                               << QStringList{"QVX_JobCalcSignalInfo", "QVX_JobCalcSingleValue"};
    QTest::newRow("cycle peak-peak") << 19 << "Cycle_Peak_Peak" << false << QList<int>{0}
                                     << QStringList{"QVX_JobCalcCycled", "QVX_JobCalcSingleValue"};
    QTest::newRow("noise") << 23 << "RMS_Noise" << false << QList<int>{0} << QStringList{"QVX_JobCalcSingleValue"};
    QTest::newRow("analog calculation") << 25 << "Analog Calculation" << false << QList<int>{0}
                                        << QStringList{"QVX_JobCalculation", "QVX_JobCalcSignal"};
    QTest::newRow("fft") << 27 << "FFT" << true << QList<int>{0} << QStringList{"QVX_JobCalcSignal"};
    QTest::newRow("histogram") << 28 << "Histogram" << true << QList<int>{0} << QStringList{"QVX_JobCalcSignal"};
    QTest::newRow("fir") << 29 << "FIR Filter" << true << QList<int>{0} << QStringList{"QVX_JobCalcSignal"};
    QTest::newRow("copy") << 30 << "Copy as Reference" << false << QList<int>{0, 1, 2} << QStringList{"QVX_CalcJob"};
    QTest::newRow("function generator") << 31 << "Function Generator" << true << QList<int>{0, 1, 2}
                                        << QStringList{"QVX_JobCalcSignal"};
    QTest::newRow("concat digital") << 33 << "Concatenate digital signals" << false << QList<int>{0}
                                    << QStringList{"QVX_JobConcatenateSignals", "QVX_JobCalcSignal"};
    QTest::newRow("to analog") << 35 << "Convert to analog" << false << QList<int>{0}
                               << QStringList{"QVX_JobConvertSignal", "QVX_JobCalcSignal"};
    QTest::newRow("enob snr") << 45 << "ENOB_(SNR)" << false << QList<int>{1}
                              << QStringList{"QVX_JobCalcDynamicParameters", "QVX_JobCalcSingleValue"};
    QTest::newRow("plug-in") << 48 << "PlugIn" << false << QList<int>{0} << QStringList{"QVX_JobCalcSignal"};
    QTest::newRow("formula") << 49 << "Formula" << false << QList<int>{0, 1, 2}
                             << QStringList{"QVX_JobCalcSingleValue"};
    QTest::newRow("integration") << 50 << "Integration" << true << QList<int>{0} << QStringList{"QVX_JobCalcSignal"};
    QTest::newRow("integration single") << 51 << "Integration_Single" << false << QList<int>{0}
                                        << QStringList{"QVX_JobCalcSingleValue"};
    QTest::newRow("decimation") << 52 << "Decimation" << true << QList<int>{0} << QStringList{"QVX_JobCalcSignal"};
}

// What a clone of the prototype answers (the clone is made directly: the
// job control makes none of a kind that is not built).
void QVX_JobRegistryTest::descriptors()
{
    QFETCH(int, lId);
    QFETCH(QString, sPrefix);
    QFETCH(bool, bDuplicate);
    QFETCH(QList<int>, liKinds);
    QFETCH(QStringList, lsBases);
    const TypeRow& oRow = aoTypes[lId];
    const QVX_CalcJob* poProto = QVX_JobControl::poGetInstance()->poGetJobTypePrototype(lId);
    QVERIFY(poProto);
    std::unique_ptr<QVX_CalcJob> poJob(poProto->poCreateNew(7));
    QVERIFY(poJob);
    // className() gives the nearest class with its own meta-object, so a job class lacking
    // Q_OBJECT would show up here under its base's name.
    QCOMPARE(poJob->metaObject()->className(), oRow.pszClass);
    QVERIFY(poJob->inherits(oRow.pszClass));
    for (const QString& sBase : lsBases)
        QVERIFY2(poJob->inherits(qPrintable(sBase)), qPrintable(sBase));
    QVERIFY(!poJob->inherits("QVX_ExportJob"));
    // 7 is an arbitrary id that was not drawn from lNewJobId. It shows that the clone takes the id
    // it is given instead of the prototype's -1.
    QCOMPARE(poJob->lGetJobId(), 7);
    QCOMPARE(poJob->lGetPriority(), 0);
    QCOMPARE(poJob->sGetResultPrefix(), sPrefix);
    QCOMPARE(poJob->bCanDuplicate(), bDuplicate);
    QCOMPARE(poJob->oGetSourceXAxisKinds(), liKinds);
    QCOMPARE(poJob->dwGetSupportedChannelTypes(), dwChannelTypes(lId));
    // A plug-in job without a plug-in fails as a plug-in does.
    if (lId == 48)
        QCOMPARE(poJob->dwCalculateSignal(), 0x11000020u);
}

void QVX_JobRegistryTest::channelKinds()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QVX_DigitalBus oBus(1);
    QVX_FileDIChannel oDigital(2);
    QVX_FileAIChannel oAnalog(3);
    QVX_FileAIChannel oSpectrum(4);
    // Apart from its number, this is the only difference from oAnalog, so where the two get
    // different answers below, the X axis type decides.
    oSpectrum.vSetXAxisType(1);
    QVERIFY(poControl->bIsChannelSupported(35, &oBus));
    // Concatenating takes single digital channels but no bus, while converting to analog takes the
    // bus. dwChannelTypes mirrors this: 656 for id 35 and 144 for id 33, a difference of 512.
    QVERIFY(!poControl->bIsChannelSupported(33, &oBus));
    QVERIFY(poControl->bIsChannelSupported(33, &oDigital));
    QVERIFY(!poControl->bIsChannelSupported(0, &oDigital));
    QVERIFY(poControl->bIsChannelSupported(0, &oAnalog));
    QVERIFY(poControl->bIsChannelSupported(0, &oSpectrum));      // signal info takes FFT results
    QVERIFY(!poControl->bIsChannelSupported(24, &oSpectrum));    // sine info does not
    QVERIFY(poControl->bIsChannelSupported(38, &oSpectrum));     // dynamic parameters only take them
    QVERIFY(!poControl->bIsChannelSupported(38, &oAnalog));
    // Copy as Reference needs valid data; without a channel only the
    // source-less kinds are content.
    QVERIFY(!poControl->bIsChannelSupported(30, &oAnalog));
    QVERIFY(poControl->bIsChannelSupported(31, nullptr));
    QVERIFY(poControl->bIsChannelSupported(49, nullptr));
    QVERIFY(!poControl->bIsChannelSupported(0, nullptr));
}

void QVX_JobRegistryTest::metaInterface()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    const QMetaObject* poMeta = poControl->metaObject();
    // Index of the first method the class declares itself; those before it are inherited from its
    // bases. Subtracting it from methodCount() leaves the class's own signals and slots.
    const int i0 = poMeta->methodOffset();
    QCOMPARE(poMeta->methodCount() - i0, 4);
    // moc lists signals before slots and keeps the order of declaration within each, so moving a
    // declaration in the header breaks this test. The names matter at run time too: the wake-up
    // slot can be invoked by its name.
    const char* apszNames[] = {"sigAllJobsReady", "slThreadFinished", "slJobDone", "slTimerWakeUpThreads"};
    for (int i = 0; i < 4; ++i)
    {
        const QMetaMethod oMethod = poMeta->method(i0 + i);
        QCOMPARE(oMethod.name(), QByteArray(apszNames[i]));
        // Index 0 is the signal, and Qt makes signals public; the three slots must stay private.
        QCOMPARE(oMethod.access(), i == 0 ? QMetaMethod::Public : QMetaMethod::Private);
    }
    // Index 2 is slJobDone, which takes one int.
    QCOMPARE(poMeta->method(i0 + 2).parameterTypes(), QList<QByteArray>({"int"}));

    QVX_ExportJob oExport(1, 2, nullptr, nullptr, {}, 0, 0, false);
    // Finding the interface by name works only if the class declares it to moc; otherwise the
    // result is null. The inner cast moves the pointer to the interface part of the object, which
    // may lie at another address than the object itself, and only then may it become void*.
    QCOMPARE(oExport.qt_metacast("QVX_DataAccessInterface"),
             static_cast<void*>(static_cast<QVX_DataAccessInterface*>(&oExport)));
    QVX_ConvertFileJob oConvert(2, 2, nullptr, nullptr);
    QCOMPARE(oConvert.qt_metacast("QVX_DataAccessInterface"),
             static_cast<void*>(static_cast<QVX_DataAccessInterface*>(&oConvert)));
    QVERIFY(oConvert.inherits("QVX_Job"));
}

// Icons and pixmaps need a GUI application object, which this macro creates before running the
// tests. The moc file is included because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(QVX_JobRegistryTest)
#include "qvxjobregistry_test.moc"
