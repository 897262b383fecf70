// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT / PSD settings dialog: the ids its lists carry, the enabling
// rules between result kinds and their options, zero padding, the linear
// amplitude unit named after the sources, and what Start writes into a real
// job, the choice to add its results to the displays among it (Cancel
// leaves it).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "calculation/calcgroupentry.h"
#include "settings/devices/channelunitscaling.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "dialogs/calculation/qvx_dlgcalcfft.h"
#include "calculation/jobs/qvx_fftcalc.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"

namespace {
// Returns text and id of each row in list order, so one comparison covers wording, ids and
// sequence. An item without data reads as id 0.
QVector<QPair<QString, int>> voItems(const QComboBox* poCombo)
{
    QVector<QPair<QString, int>> vo;
    for (int i = 0; i < poCombo->count(); ++i)
        vo.append({poCombo->itemText(i), poCombo->itemData(i).toInt()});
    return vo;
}

// False for a widget that does not exist as well as for a disabled one. A widget inside a disabled
// group also counts as disabled.
bool bEnabled(const QWidget& roDialog, const char* pszName)
{
    const auto* poWidget = roDialog.findChild<QWidget*>(pszName);
    return poWidget && poWidget->isEnabled();
}

// As a user does: a click leaves the name field's default text, then typing.
QVX_DialogAnswerer::Action actTypeName(const QString& sName)
{
    // The name is captured by value because the action runs later, when the caller's string may be
    // gone.
    return [sName](QWidget* poDialog) {
        auto* poEdit = poDialog->findChild<QLineEdit*>("poLineEditDestCh");
        if (!poEdit)
            return false;
        QTest::mouseClick(poEdit, Qt::LeftButton);
        QTest::keyClicks(poEdit, sName);
        // Compares the whole text: if any of the default text were left in the field, the action
        // would fail.
        return poEdit->text() == sName;
    };
}

QVX_DialogAnswerer::Action actPadding(bool bOn)
{
    return [bOn](QWidget* poDialog) {
        auto* poGroup = poDialog->findChild<QGroupBox*>("poGroupBoxZeroPadding");
        if (!poGroup)
            return false;
        // setChecked emits the same toggled signal as a click on the box's title, so the dialog
        // reacts to it. It does nothing if the state is already the wanted one.
        poGroup->setChecked(bOn);
        return true;
    };
}

// An empty unit means no scaling: the unit is then marked as not valid. bXToo marks the x
// conversion as valid in addition, whatever the unit is.
void vScale(QVX_FileAIChannel& roChannel, const QString& sUnit, bool bXToo)
{
    ChannelUnitScaling* poScaling = roChannel.poGetUnitScaling();
    poScaling->bUnitValid = !sUnit.isEmpty();
    poScaling->sUnit = sUnit;
    poScaling->bTimeUnitValid = bXToo;
}
}  // namespace

// The tests use the dialog in two ways. Most build it directly and give it pointers to local
// variables; the last two let a real job open it, which needs the registration in initTestCase.
class QVX_DlgCalcFFTTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // If this fails in initTestCase, Qt Test skips the tests of the class, which could not
        // work without the settings.
        QVERIFY(QVX_Settings::poGetInstance());
        QVX_DlgCalcFFT::vRegister();
    }
    void idsOfTheLists();
    void resultKindRules_data();
    void resultKindRules();
    void transformLengthShown();
    void paddingAndUnofferedWindow();
    void linearUnitName_data();
    void linearUnitName();
    void startWritesTheJob();
    void cancelLeavesTheJob();
};

void QVX_DlgCalcFFTTest::idsOfTheLists()
{
    QVX_DlgCalcFFT oDialog("FFT");
    // U+221A is the square root sign, used in the names of two of the density units.
    const QString sRootHz = QString(QChar(0x221A)) + "Hz";
    using Items = QVector<QPair<QString, int>>;
    // The ids are not row numbers: 6 and 8 are left out, so "Blackman-Harris" is in row 6 but has
    // id 7. Code that stores the row instead of the id would pick another window.
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboBoxWindow")),
             Items({{"Rectangle", 0}, {"Triangle", 1}, {"Sine", 2}, {"Hanning", 3}, {"Hamming", 4},
                    {"Blackman", 5}, {"Blackman-Harris", 7}, {"Flat-Top", 9}}));
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboBoxWindowCorrection")),
             Items({{"Amplitude", 0}, {"Energy", 1}}));
    // Again ids and rows differ: "dBm" is the third row with id 7. The text of id 0 is the one
    // shown without sources; it changes with the selected channels.
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboBoxYScale")),
             Items({{"Voltage (RMS)", 0}, {"dBV", 3}, {"dBm", 7}, {"dBc", 4}, {"dBFS", 9}}));
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboBoxPhaseUnit")),
             Items({{"Rad", 0}, {"Degree (°)", 1}, {"Gon/Gradian/Neugrad", 2}}));
    // Without a stored value the dialog starts with id 1, degrees, and not with the first row.
    QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxPhaseUnit")->currentData().toInt(), 1);
    // None of these ids occurs in the amplitude list above, so an id belongs to one of the two
    // lists only.
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboBoxPSDUnit")),
             Items({{"dBm/Hz", 6}, {"V/" + sRootHz, 5}, {"dBV/" + sRootHz, 8}}));
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcfft.html"));
}

void QVX_DlgCalcFFTTest::resultKindRules_data()
{
    // A bit mask of the result kinds: 1 amplitude, 2 phase, 4 PSD. The row with 5 therefore asks
    // for amplitude and PSD without phase.
    QTest::addColumn<uint>("dwResult");
    QTest::addColumn<bool>("bSources");
    QTest::addColumn<bool>("bOk");
    QTest::newRow("none checked") << 0u << true << false;
    QTest::newRow("phase only") << 2u << true << true;
    QTest::newRow("amplitude and PSD") << 5u << true << true;
    // Ok needs both a result kind and a source. Here all kinds are set and only the source is
    // missing, while the first row has it the other way round.
    QTest::newRow("all, no source") << 7u << false << false;
}

void QVX_DlgCalcFFTTest::resultKindRules()
{
    QFETCH(uint, dwResult);
    QFETCH(bool, bSources);
    QFETCH(bool, bOk);
    QVX_FileAIChannel oSource(0);
    std::vector<QVX_Channel*> vpoSelected;
    // The channel is offered in each row but selected only in those with a source.
    if (bSources)
        vpoSelected.push_back(&oSource);
    // A copy, because the dialog gets its address; dwResult stays the value that the checks
    // compare with.
    uint32_t dwKinds = dwResult;
    QVX_DlgCalcFFT oDialog("FFT");
    oDialog.vSetChannelLists({&oSource}, &vpoSelected, false);
    oDialog.vSetFFTResult(&dwKinds);
    // The cast reduces the masked bit to true or false, as a bare 4 would not equal true.
    QCOMPARE(oDialog.findChild<QCheckBox*>("poCheckBoxResultAmplitude")->isChecked(), bool(dwResult & 1));
    QCOMPARE(oDialog.findChild<QCheckBox*>("poCheckBoxResultPhase")->isChecked(), bool(dwResult & 2));
    QCOMPARE(oDialog.findChild<QCheckBox*>("poCheckBoxResultPSD")->isChecked(), bool(dwResult & 4));
    QCOMPARE(oDialog.poGetOkButton()->isEnabled(), bOk);
    // Each group of options follows its own bit alone. In the row without a source the groups are
    // enabled although Ok is not.
    QCOMPARE(bEnabled(oDialog, "poGroupBoxYScale"), bool(dwResult & 1));
    QCOMPARE(bEnabled(oDialog, "poGroupBoxPhaseOptions"), bool(dwResult & 2));
    QCOMPARE(bEnabled(oDialog, "poGroupBoxPSDOptions"), bool(dwResult & 4));
    // Only the first row goes on: it starts with a source but no result kind, so a single click
    // has to be enough to enable Ok.
    if (dwResult != 0 || !bSources)
        return;
    // A click in the result group re-evaluates the rules.
    oDialog.show();
    QTest::mouseClick(oDialog.findChild<QCheckBox*>("poCheckBoxResultPSD"), Qt::LeftButton);
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    QVERIFY(bEnabled(oDialog, "poGroupBoxPSDOptions"));
}

void QVX_DlgCalcFFTTest::transformLengthShown()
{
    // 48 000 samples, "Complete": the dialog tells the 32 768 used and the
    // 15 232 left out before the start, and padding changes the account.
    QVX_FileAIChannel oSource(0);
    oSource.vSetName("AI-Ch0");
    oSource.vSetLen(48000);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    // 0 stands for no zero padding, so the dialog starts with the padding box unticked.
    int64_t llPadded = 0;
    QVX_DlgCalcFFT oDialog("FFT");
    // The same vector serves as the offered channels and, by pointer, as the selection.
    oDialog.vSetChannelLists(vpoSelected, &vpoSelected, false);
    oDialog.vSetZeroPaddedLength(&llPadded);
    oDialog.vSetCalcArea(0);
    auto* poInfo = oDialog.findChild<QLabel*>("poLabelTransformLength");
    QVERIFY(poInfo);
    // The largest power of two not above 48000 is 32768, as the next one is 65536. 48000 - 32768
    // leaves 15232 samples unused.
    QCOMPARE(poInfo->text(), QString("AI-Ch0: Transform length 32768 samples: the first 32768 of the range's 48000 "
                                     "samples were used, the last 15232 left out (the length is the largest power "
                                     "of two not above the range)."));
    oDialog.findChild<QGroupBox*>("poGroupBoxZeroPadding")->setChecked(true);
    // With padding the length may exceed the range: 65536 - 48000 = 17536 zeros are added and no
    // sample is left out. The label has to follow the new value without Start being pressed.
    oDialog.findChild<QVX_MemComboSpinBox*>("poComboSpinBoxZeroPadding")->slSetSampleValue(65536);
    QCOMPARE(poInfo->text(),
             QString("AI-Ch0: Transform length 65536 samples: the range's 48000 samples and 17536 zeros of padding."));
}

void QVX_DlgCalcFFTTest::paddingAndUnofferedWindow()
{
    QVX_FileAIChannel oSource(0);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    // These are the two ids missing from the window list, so a job may hold one of them without
    // the dialog having a row for it.
    for (const int32_t lStoredWindow : {6, 8}) {
        // The dialog receives the addresses of these variables. They are declared inside the loop
        // but before the dialog, so each pass starts afresh and they outlive it.
        int32_t lWindow = lStoredWindow, lCorrection = 0, lUnit = 9, lPhase = 1, lPSD = 6;
        int64_t llPadded = 0;
        uint32_t dwResult = 1;
        QString sPath = "QVX_PRJ_CALC_DIR/a.qvx", sName;
        bool bTmp = true, bAuto = false;
        QVX_DlgCalcFFT oDialog("FFT");
        oDialog.vSetChannelLists(vpoSelected, &vpoSelected, false);
        oDialog.vSetFFTWindow(&lWindow);
        oDialog.vSetFFTWindowCorrection(&lCorrection);
        oDialog.vSetFFTY(&lUnit);
        oDialog.vSetDestPath(&sPath);
        oDialog.vSetDestChBaseName(&sName);
        oDialog.vSetJobRunning(true);
        oDialog.vSetUseTmpFile(&bTmp);
        oDialog.vSetAutoStore(&bAuto);
        oDialog.vSetZeroPaddedLength(&llPadded);
        oDialog.vSetFFTResult(&dwResult);
        oDialog.vSetPhaseUnit(&lPhase);
        oDialog.vSetPSDUnit(&lPSD);
        // The window the list does not offer shows nothing.
        QCOMPARE(oDialog.findChild<QComboBox*>("poComboBoxWindow")->currentIndex(), -1);
        auto* poPadding = oDialog.findChild<QGroupBox*>("poGroupBoxZeroPadding");
        // The stored length 0 leaves the box unticked, and the field does not show this 0 but a
        // suggestion of 16384.
        QVERIFY(!poPadding->isChecked());
        QCOMPARE(oDialog.findChild<QVX_MemComboSpinBox*>("poComboSpinBoxZeroPadding")->llGetValue(), int64_t(16384));
        // Only the box is ticked and no length is entered, so the suggested 16384 is what Ok must
        // write.
        poPadding->setChecked(true);
        oDialog.show();
        QTest::mouseClick(oDialog.poGetOkButton(), Qt::LeftButton);
        // Even on a running job these count as changes.
        QCOMPARE(oDialog.result(), 1);
        // No window was picked, so Ok replaces the stored 6 or 8 by 0, the id of "Rectangle".
        QCOMPARE(lWindow, 0);
        QCOMPARE(llPadded, int64_t(16384));
    }
}

void QVX_DlgCalcFFTTest::linearUnitName_data()
{
    // Each entry describes one source channel. The number of entries is the number of selected
    // channels.
    QTest::addColumn<QStringList>("lsUnits");  // "" no scaling, "x:" y and x conversion
    QTest::addColumn<QString>("sItem");
    QTest::newRow("one channel, mV") << QStringList{"mV"} << "mV";
    QTest::newRow("one channel, no scaling") << QStringList{""} << "Voltage";
    // The channel has the valid unit mV, but with the x axis converted as well the list shows a
    // general text instead.
    QTest::newRow("one channel, x and y") << QStringList{"x:mV"} << "Source channel's unit";
    // Without scaling, two channels are shown as "V" and a single one as "Voltage".
    QTest::newRow("two without scaling") << QStringList{"", ""} << "V";
    QTest::newRow("two, same unit") << QStringList{"bar", "bar"} << "bar";
    // One channel with a unit and one without already count as different, so neither name is used.
    QTest::newRow("two, different units") << QStringList{"bar", ""} << "Channel's Unit";
}

void QVX_DlgCalcFFTTest::linearUnitName()
{
    QFETCH(QStringList, lsUnits);
    QFETCH(QString, sItem);
    // The channels are owned through pointers, so their addresses in vpoSelected stay valid while
    // this vector grows. Both vectors are declared before the dialog and outlive it.
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoChannels;
    std::vector<QVX_Channel*> vpoSelected;
    // A copy and not a reference, because remove() below changes the string in place.
    for (QString sUnit : lsUnits) {
        vpoChannels.push_back(std::make_unique<QVX_FileAIChannel>(int32_t(vpoChannels.size())));
        // The prefix has to be tested before remove() strips it in the next line: "x:mV" gives
        // true here and then the unit "mV".
        const bool bX = sUnit.startsWith("x:");
        vScale(*vpoChannels.back(), sUnit.remove("x:"), bX);
        vpoSelected.push_back(vpoChannels.back().get());
    }
    QVX_DlgCalcFFT oDialog("FFT");
    oDialog.vSetChannelLists(vpoSelected, &vpoSelected, false);
    auto* poYScale = oDialog.findChild<QComboBox*>("poComboBoxYScale");
    // The row is looked up by its id 0, since its text is the very thing that changes.
    QCOMPARE(poYScale->itemText(poYScale->findData(0)), sItem);
}

void QVX_DlgCalcFFTTest::startWritesTheJob()
{
    // The offered sources are the settings' analog channels.
    auto* poSource = new QVX_FileAIChannel(500);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    // Takes the channel out of the settings also when a failed check leaves the function early;
    // otherwise later tests would find it there. The guard is declared before the job, so it acts
    // after the job has been destroyed.
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    QVX_FileAIChannel& oSource = *poSource;
    QVX_JobCalcFFT oJob("FFT", nullptr, 5, 0);
    CalcGroupEntry oGroup;
    // The request makes the channel the source of the new job, so no row has to be ticked before
    // Start.
    oGroup.vpoRequestedChannels = {&oSource};
    // The steps run in the given order. Phase and PSD are ticked before their units are chosen,
    // because the unit groups are enabled only with their result kind. Start comes last as it
    // closes the dialog.
    QVX_DialogAnswerer oAnswer(
        "QVX_DlgCalcFFT",
        QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poComboBoxWindow", "Blackman-Harris"),
                                    QVX_DialogAnswerer::actSetField("poComboBoxWindowCorrection", "Energy"),
                                    QVX_DialogAnswerer::actSetField("poComboBoxYScale", "dBm"),
                                    QVX_DialogAnswerer::actSetField("poCheckBoxResultPhase", true),
                                    QVX_DialogAnswerer::actSetField("poComboBoxPhaseUnit", "Rad"),
                                    QVX_DialogAnswerer::actSetField("poCheckBoxResultPSD", true),
                                    QVX_DialogAnswerer::actSetField("poComboBoxPSDUnit", "dBm/Hz"),
                                    QVX_DialogAnswerer::actSetField("poCheckBoxAddToDisplays", false),
                                    actTypeName("Spectrum"), actPadding(true),
                                    QVX_DialogAnswerer::actClickText("Start")}));
    // Checked before the dialog opens, so that the false found afterwards is known to come from
    // the unticked box.
    QVERIFY(oJob.bGetAddToDisplays());
    const bool bStarted = oJob.bExecSettingsDialog(&oGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(bStarted);
    // The id of "Blackman-Harris", not its row number 6.
    QCOMPARE(oJob.lGetWindowType(), 7);
    QCOMPARE(*oJob.plCorrection(), 1);
    QCOMPARE(oJob.lGetAmplitudeUnit(), int32_t(kFFTUnitDBm));
    // Only phase and PSD were ticked; amplitude is on in a new job. 1 + 2 + 4 gives 7.
    QCOMPARE(oJob.dwGetResultKinds(), 7u);
    QCOMPARE(oJob.lGetPhaseUnit(), int32_t(QVX_JobCalcFFT::kPhaseRadians));
    QCOMPARE(oJob.lGetDensityUnit(), int32_t(kFFTUnitDBmPerHz));
    // The padding box was ticked without a length, so the dialog's suggestion reaches the job.
    QCOMPARE(oJob.llGetZeroPadded(), int64_t(16384));
    QCOMPARE(oJob.sGetDestChBaseName(), QString("Spectrum"));
    // Unticked: its results go to no display.
    QVERIFY(!oJob.bGetAddToDisplays());
    // The job's own result file in the calculation folder.
    QCOMPARE(oJob.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oJob.sGetResultFileName());
}

void QVX_DlgCalcFFTTest::cancelLeavesTheJob()
{
    // The offered sources are the settings' analog channels.
    auto* poSource = new QVX_FileAIChannel(500);
    QVX_Settings::poGetInstance()->vAddFileChannel(poSource);
    // As in the test before, the channel leaves the settings on each way out of the function,
    // after the job is gone.
    auto oRemove = qScopeGuard([poSource] { QVX_Settings::poGetInstance()->vRemoveFileChannel(poSource); });
    QVX_FileAIChannel& oSource = *poSource;
    QVX_JobCalcFFT oJob("FFT", nullptr, 6, 0);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {&oSource};
    // The fields are really changed before the dialog is rejected, so the checks below show that
    // entries stay in the dialog until Start.
    QVX_DialogAnswerer oAnswer(
        "QVX_DlgCalcFFT", QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poComboBoxWindow", "Flat-Top"),
                                                      QVX_DialogAnswerer::actSetField("poCheckBoxResultPhase", true),
                                                      QVX_DialogAnswerer::actSetField("poCheckBoxAddToDisplays", false),
                                                      QVX_DialogAnswerer::actReject()}));
    QVERIFY(!oJob.bExecSettingsDialog(&oGroup));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // 3 is "Hanning", the window of a new job, and not the 9 of the "Flat-Top" chosen in the
    // dialog.
    QCOMPARE(oJob.lGetWindowType(), 3);
    // Still amplitude alone: with the ticked phase it would be 3.
    QCOMPARE(oJob.dwGetResultKinds(), 1u);
    // This field was not touched. 9 is "dBFS", the amplitude unit a new job starts with.
    QCOMPARE(oJob.lGetAmplitudeUnit(), 9);
    QVERIFY(oJob.bGetAddToDisplays());
}

QTEST_MAIN(QVX_DlgCalcFFTTest)
#include "qvxdlgcalcfft_test.moc"
