// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in calculation dialog: the rows it builds from a plug-in's own
// settings, the edited values it writes back into them, its title, the
// names of the result channels and the sources chosen in its checked list.
#include "dialogs/calculation/qvx_dlgcalcplugin.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/support/qvx_testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLabel>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// Sources the dialog only counts: not registered anywhere.
struct Sources
{
    explicit Sources(int lCount)
    {
        for (int i = 0; i < lCount; ++i) {
            vpoOwned.push_back(std::make_unique<QVX_FileAIChannel>(900 + i));
            vpoOwned.back()->vSetName(QStringLiteral("AI %1").arg(i));
            vpo.push_back(vpoOwned.back().get());
        }
    }
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoOwned;
    std::vector<QVX_Channel*> vpo;
};

QListWidget* poRows(QWidget* poDialog)
{
    return poDialog->findChild<QVX_DlgCheckedChannelList*>("poDlgCheckedChannelList")
        ->findChild<QListWidget*>("poListWidgetChannels");
}

// What the list view does on a click into a row's check box.
void vToggle(QWidget* poDialog, const QString& sName)
{
    QListWidget* poList = poRows(poDialog);
    for (int i = 0; i < poList->count(); ++i) {
        QListWidgetItem* poItem = poList->item(i);
        if (poItem->text() != sName)
            continue;
        poItem->setCheckState(poItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        Q_EMIT poList->itemClicked(poItem);
        return;
    }
    QFAIL(qPrintable("no row " + sName));
}

QStringList lsNames(const std::vector<QVX_Channel*>& rvpo)
{
    QStringList ls;
    for (const QVX_Channel* po : rvpo)
        ls << po->sGetName();
    return ls;
}
} // namespace

class QVX_DlgCalcPlugInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resultNames_data();
    void resultNames();
    void rowsAndResults();
    void formByPlugIn_data();
    void formByPlugIn();
    void sourceChooser_data();
    void sourceChooser();
    void sourceLimits_data();
    void sourceLimits();
    void settingRecords();
    void banner_data();
    void banner();
};

void QVX_DlgCalcPlugInTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcplugin"));
}

void QVX_DlgCalcPlugInTest::resultNames_data()
{
    QTest::addColumn<QString>("sBase");
    QTest::addColumn<int>("lCount");
    QTest::addColumn<QStringList>("lsExpected");  // first and last
    QTest::newRow("one: the base alone") << "x2" << 1 << QStringList{"x2", "x2"};
    QTest::newRow("three") << "x2" << 3 << QStringList{"x2_0", "x2_2"};
    QTest::newRow("twelve: two digits") << "x2" << 12 << QStringList{"x2_00", "x2_11"};
    QTest::newRow("150: three digits") << "x2" << 150 << QStringList{"x2_000", "x2_149"};
    const QString sLong(40, 'L');
    QTest::newRow("long base cut to 31") << sLong << 12 << QStringList{QString(28, 'L') + "_00", QString(28, 'L') + "_11"};
    // A single result keeps the plug-in's base whole.
    QTest::newRow("long base alone") << sLong << 1 << QStringList{sLong, sLong};
    QTest::newRow("30 characters, ten results")
        << QString(30, 'B') << 10 << QStringList{QString(28, 'B') + "_00", QString(28, 'B') + "_09"};
}

void QVX_DlgCalcPlugInTest::resultNames()
{
    QFETCH(QString, sBase);
    QFETCH(int, lCount);
    QFETCH(QStringList, lsExpected);
    const QStringList lsNames = QVX_DlgCalcPlugIn::lsMakeResultNames(sBase, lCount);
    QCOMPARE(lsNames.size(), lCount);
    QCOMPARE(lsNames.first(), lsExpected.at(0));
    QCOMPARE(lsNames.last(), lsExpected.at(1));
    for (const QString& sName : lsNames)
        QVERIFY(lCount == 1 || sName.size() <= 31);
}

void QVX_DlgCalcPlugInTest::rowsAndResults()
{
    static const char* const apszChoices[] = {"one", "two", "three"};
    std::vector<PlugInCustomSetting> voSettings(QVX_PLUGIN_MAX_CUSTOM_SETTINGS);
    std::memset(voSettings.data(), 0, voSettings.size() * sizeof(PlugInCustomSetting));
    voSettings[0] = {};
    voSettings[0].dwKind = QVX_PLUGIN_SETTING_INT;
    voSettings[0].pszName = "Taps";
    voSettings[0].pszToolTip = "Filter length";
    voSettings[0].dValueDefault = 7.9;
    voSettings[0].dMinimum = 1;
    voSettings[0].dMaximum = 100;
    voSettings[0].dStep = 2;
    voSettings[1].dwKind = QVX_PLUGIN_SETTING_DOUBLE;
    voSettings[1].pszName = "Gain";
    voSettings[1].dValueDefault = 2.0;
    voSettings[1].dMaximum = 10.0;
    voSettings[1].dStep = 0.05;
    voSettings[2].dwKind = 7;
    voSettings[2].pszName = "Unknown";
    voSettings[3].dwKind = QVX_PLUGIN_SETTING_TEXT;
    voSettings[3].pszName = "Label";
    voSettings[3].pszTextDefault = "abc";
    voSettings[4].dwKind = QVX_PLUGIN_SETTING_BOOL;
    voSettings[4].pszName = "Invert";
    voSettings[5].dwKind = QVX_PLUGIN_SETTING_CHOICE;
    voSettings[5].pszName = "Mode";
    voSettings[5].dwIndexDefault = 1;
    voSettings[5].dwChoiceCount = 3;
    for (int i = 0; i < 3; ++i)
        voSettings[5].apszChoices[i] = apszChoices[i];
    PlugInProperties oProperties = {};
    oProperties.lResultsPerSource = 2;
    oProperties.dVersion = 1.5;

    QVX_DlgCalcPlugIn oDialog("Gain x2", oProperties, voSettings.data(), 6);
    Sources oSources(3);
    oDialog.vSetChannelLists(oSources.vpo, &oSources.vpo, false);
    QCOMPARE(oDialog.windowTitle(), QString("Gain x2 v1.50"));
    auto* poTaps = oDialog.findChild<QSpinBox*>("Taps");
    auto* poGain = oDialog.findChild<QDoubleSpinBox*>("Gain");
    auto* poLabel = oDialog.findChild<QLineEdit*>("Label");
    auto* poInvert = oDialog.findChild<QCheckBox*>("Invert");
    auto* poMode = oDialog.findChild<QComboBox*>("Mode");
    QVERIFY(poTaps && poGain && poLabel && poInvert && poMode);
    QVERIFY(!oDialog.findChild<QWidget*>("Unknown"));
    QCOMPARE(poTaps->value(), 7);
    QCOMPARE(poTaps->singleStep(), 2);
    QCOMPARE(poTaps->toolTip(), QString("Filter length"));
    QCOMPARE(poGain->decimals(), 2);
    QCOMPARE(poLabel->text(), QString("abc"));
    QCOMPARE(poMode->count(), 3);
    QCOMPARE(poMode->currentIndex(), 1);
    // Results per source x sources, named from "Calc_" and the plug-in.
    QCOMPARE(oDialog.lsGetResultNames(),
             QStringList({"Calc_Gain x2_0", "Calc_Gain x2_1", "Calc_Gain x2_2", "Calc_Gain x2_3", "Calc_Gain x2_4",
                          "Calc_Gain x2_5"}));

    // The plug-in's rows stand in their own column right of the
    // destination rows, not stacked over them.
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    // The result names stand in for a base name to edit.
    QVERIFY(oDialog.findChild<QLineEdit*>("poLineEditDestCh")->isHidden());
    auto* poBaseName = oDialog.findChild<QWidget*>("poGroupBoxDestination");
    QVERIFY(poBaseName && poBaseName->isVisible());
    const auto oRect = [&oDialog](QWidget* poWidget) {
        return QRect(poWidget->mapTo(&oDialog, QPoint(0, 0)), poWidget->size());
    };
    QVERIFY(oRect(poMode).left() > oRect(poBaseName).right());
    QVERIFY(oRect(poTaps).bottom() < oRect(poGain).top());
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QVERIFY(QDir().mkpath(sDir));
    QVERIFY(oDialog.grab().save(sDir + "/qvxdlgcalcplugin.png"));

    poTaps->setValue(9);
    poGain->setValue(3.25);
    poLabel->setText(QString::fromUtf8("\xc3\xa4nderung"));
    poInvert->setChecked(true);
    poMode->setCurrentIndex(2);
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    QPushButton* poStartButton = nullptr;
    for (QPushButton* poButton : oDialog.findChildren<QPushButton*>())
        if (poButton->text().remove('&') == "Start")
            poStartButton = poButton;
    QVERIFY(poStartButton);
    poStartButton->click();
    QCOMPARE(oStart.count(), 1);
    QCOMPARE(voSettings[0].dValueResult, 9.0);
    QCOMPARE(voSettings[1].dValueResult, 3.25);
    QCOMPARE(QString::fromUtf8(voSettings[3].pszTextResult), QString::fromUtf8("\xc3\xa4nderung"));
    QCOMPARE(int(voSettings[4].byStateResult), 1);
    QCOMPARE(voSettings[5].dwIndexResult, 2u);
    QCOMPARE(voSettings[2].dValueResult, 0.0);
}

// What the plug-in's properties make of the form: a plug-in without result
// channels shows neither names, destination nor add-to-displays (even when
// handed the flag); "Start" waits for the least number of sources; the
// add-to-displays choice is written back on Start; a running job reads "Ok".
void QVX_DlgCalcPlugInTest::formByPlugIn_data()
{
    QTest::addColumn<int>("lMode");
    QTest::addColumn<int>("lMinSources");
    QTest::addColumn<int>("lSources");
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<bool>("bStartEnabled");
    QTest::addColumn<int>("lNames");
    QTest::newRow("results, enough sources") << 0 << 2 << 2 << false << true << 2;
    QTest::newRow("results, one source short") << 0 << 2 << 1 << false << false << 1;
    QTest::newRow("running job") << 0 << 0 << 1 << true << true << 1;
    QTest::newRow("least number negative: never") << 0 << -1 << 3 << false << false << 3;
    QTest::newRow("no result channels") << 2 << 1 << 1 << false << true << 0;
}

void QVX_DlgCalcPlugInTest::formByPlugIn()
{
    QFETCH(int, lMode);
    QFETCH(int, lMinSources);
    QFETCH(int, lSources);
    QFETCH(bool, bRunning);
    QFETCH(bool, bStartEnabled);
    QFETCH(int, lNames);
    PlugInProperties oProperties = {};
    oProperties.lMode = lMode;
    oProperties.lMinSources = lMinSources;
    oProperties.pszBaseName = "x2";
    QVX_DlgCalcPlugIn oDialog("Gain x2", oProperties, nullptr, 0);
    Sources oSources(lSources);
    oDialog.vSetChannelLists(oSources.vpo, &oSources.vpo, false);
    bool bAddToDisplays = true;
    QString sDest = "QVX_PRJ_CALC_DIR/x2_0.qvxdat";
    oDialog.vSetDestPath(&sDest);
    oDialog.vSetAddToDisplays(&bAddToDisplays);
    oDialog.vSetJobRunning(bRunning);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));

    const bool bResults = lMode != QVX_PLUGIN_MODE_NO_RESULTS;
    QCOMPARE(oDialog.lsGetResultNames().size(), lNames);
    QCOMPARE(oDialog.findChild<QWidget*>("poListWidgetDestCh")->isVisible(), bResults);
    QCOMPARE(oDialog.findChild<QWidget*>("poDlgCalcSignalDest")->isVisible(), bResults);
    auto* poAdd = oDialog.findChild<QCheckBox*>("poCheckBoxAddToDisplays");
    QVERIFY(poAdd);
    QCOMPARE(poAdd->isVisible(), bResults);
    QPushButton* poStart = oDialog.poGetOkButton();
    QCOMPARE(poStart->text().remove('&'), QString(bRunning ? "Ok" : "Start"));
    QCOMPARE(poStart->isEnabled(), bStartEnabled);
    if (!bStartEnabled)
        return;
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    if (bResults)
        poAdd->setChecked(false);
    poStart->click();
    QCOMPARE(oStart.count(), 1);
    // Untouched without the choice on the form.
    QCOMPARE(bAddToDisplays, !bResults);
}

// The checked list edits the job's source vector itself: the preset
// selection is cut to the plug-in's greatest number of sources, a tick
// beyond it is refused, and every change renames the results and decides
// "Start" by the least number. A job that has run gets both lists disabled.
void QVX_DlgCalcPlugInTest::sourceChooser_data()
{
    QTest::addColumn<int>("lMinSources");
    QTest::addColumn<int>("lMaxSources");
    QTest::addColumn<QStringList>("lsPreset");
    QTest::addColumn<QString>("sToggle");  // a row clicked, or none
    QTest::addColumn<bool>("bDisabled");
    QTest::addColumn<QStringList>("lsSources");
    QTest::addColumn<bool>("bStartEnabled");
    const QStringList lsTwo{"imp", "seg"};
    QTest::newRow("preset kept") << 1 << 0 << lsTwo << "" << false << lsTwo << true;
    QTest::newRow("a tick adds a source and a result")
        << 1 << 0 << lsTwo << "nodata" << false << QStringList{"imp", "seg", "nodata"} << true;
    QTest::newRow("untick below the least number") << 2 << 0 << lsTwo << "seg" << false << QStringList{"imp"} << false;
    QTest::newRow("preset cut to the greatest number") << 1 << 1 << lsTwo << "" << false << QStringList{"imp"} << true;
    QTest::newRow("tick beyond the greatest refused") << 1 << 2 << lsTwo << "nodata" << false << lsTwo << true;
    QTest::newRow("job that has run: disabled") << 1 << 0 << lsTwo << "" << true << lsTwo << true;
}

void QVX_DlgCalcPlugInTest::sourceChooser()
{
    QFETCH(int, lMinSources);
    QFETCH(int, lMaxSources);
    QFETCH(QStringList, lsPreset);
    QFETCH(QString, sToggle);
    QFETCH(bool, bDisabled);
    QFETCH(QStringList, lsSources);
    QFETCH(bool, bStartEnabled);
    ChannelFixture oChannels;
    PlugInProperties oProperties = {};
    oProperties.lMinSources = lMinSources;
    oProperties.lMaxSources = lMaxSources;
    oProperties.pszBaseName = "x2";
    QVX_DlgCalcPlugIn oDialog("Gain x2", oProperties, nullptr, 0);
    const std::vector<QVX_Channel*> vpoOffered{oChannels.ch("imp"), oChannels.ch("nodata"), oChannels.ch("seg")};
    std::vector<QVX_Channel*> vpoSources;
    for (const QString& sName : lsPreset)
        vpoSources.push_back(oChannels.ch(sName));
    if (bDisabled)
        oDialog.vSetChannelListsDisabled(true);
    oDialog.vSetChannelLists(vpoOffered, &vpoSources, true);
    if (!sToggle.isEmpty())
        vToggle(&oDialog, sToggle);
    QCOMPARE(lsNames(vpoSources), lsSources);
    // Every offered channel has its row.
    QCOMPARE(poRows(&oDialog)->count(), 3);
    QCOMPARE(oDialog.lsGetResultNames(), QVX_DlgCalcPlugIn::lsMakeResultNames("x2", lsSources.size()));
    QCOMPARE(oDialog.findChild<QListWidget*>("poListWidgetDestCh")->count(), lsSources.size());
    QCOMPARE(oDialog.poGetOkButton()->isEnabled(), bStartEnabled);
    QCOMPARE(oDialog.findChild<QWidget*>("poDlgCheckedChannelList")->isEnabled(), !bDisabled);
    QCOMPARE(oDialog.findChild<QWidget*>("poListWidgetDestCh")->isEnabled(), !bDisabled);
}

// The plug-in's greatest number of sources: 1 to 256 as given, anything
// else 256; with a least number of 0 nothing needs to be ticked.
void QVX_DlgCalcPlugInTest::sourceLimits_data()
{
    QTest::addColumn<int>("lMaxSources");
    QTest::addColumn<int>("lLimit");
    QTest::newRow("0") << 0 << 256;
    QTest::newRow("1000") << 1000 << 256;
    QTest::newRow("negative") << -3 << 256;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("256") << 256 << 256;
}

void QVX_DlgCalcPlugInTest::sourceLimits()
{
    QFETCH(int, lMaxSources);
    QFETCH(int, lLimit);
    PlugInProperties oProperties = {};
    oProperties.lMaxSources = lMaxSources;
    QVX_DlgCalcPlugIn oDialog("Gain x2", oProperties, nullptr, 0);
    Sources oSources(3);
    std::vector<QVX_Channel*> vpoNone;
    oDialog.vSetChannelLists(oSources.vpo, &vpoNone, true);
    QCOMPARE(oDialog.findChild<QVX_DlgCheckedChannelList*>("poDlgCheckedChannelList")->dwMaxChannels, uint32_t(lLimit));
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    // Without records there is no settings column.
    QVERIFY(oDialog.findChild<QWidget*>("poGroupSettings")->isHidden());
}

// Records as a plug-in may hand them: truncated integers, decimals from the
// step, a name used twice, a choice claiming more entries than the record
// holds, null texts, an index outside the entries, kinds that do not match
// the row of their name.
void QVX_DlgCalcPlugInTest::settingRecords()
{
    static const char* const apszItems[] = {"a", "b", "c"};
    std::vector<PlugInCustomSetting> vo(QVX_PLUGIN_MAX_CUSTOM_SETTINGS);
    std::memset(vo.data(), 0, vo.size() * sizeof(PlugInCustomSetting));
    vo[0].dwKind = QVX_PLUGIN_SETTING_INT;
    vo[0].pszName = "Count";
    vo[0].dValueDefault = 2.9;
    vo[0].dMaximum = 10;
    vo[0].dStep = 0.5;
    const double adSteps[] = {0.05, 0.001, 10};
    const char* const apszStepNames[] = {"Step5", "Step3", "Step10"};
    for (int i = 0; i < 3; ++i) {
        vo[size_t(1 + i)].dwKind = QVX_PLUGIN_SETTING_DOUBLE;
        vo[size_t(1 + i)].pszName = apszStepNames[i];
        vo[size_t(1 + i)].dMaximum = 100;
        vo[size_t(1 + i)].dStep = adSteps[i];
    }
    // Two records of one name: the later row is read for both.
    vo[4].dwKind = QVX_PLUGIN_SETTING_BOOL;
    vo[4].pszName = "Twice";
    vo[5].dwKind = QVX_PLUGIN_SETTING_BOOL;
    vo[5].pszName = "Twice";
    vo[5].byStateDefault = 1;
    // 65 entries claimed, the record holds 64 pointers; the last is null.
    vo[6].dwKind = QVX_PLUGIN_SETTING_CHOICE;
    vo[6].pszName = "Many";
    vo[6].dwChoiceCount = 65;
    vo[6].dwIndexDefault = 70;
    for (int i = 0; i < QVX_PLUGIN_MAX_CHOICES - 1; ++i)
        vo[6].apszChoices[i] = apszItems[i % 3];
    // No name and no text: empty label, empty line.
    vo[7].dwKind = QVX_PLUGIN_SETTING_TEXT;
    vo[8].dwKind = QVX_PLUGIN_SETTING_CHOICE;
    vo[8].pszName = "Empty";
    // A number whose name a later switch takes: its row is never read.
    vo[9].dwKind = QVX_PLUGIN_SETTING_INT;
    vo[9].pszName = "Clash";
    vo[9].dValueResult = -7;
    vo[10].dwKind = QVX_PLUGIN_SETTING_BOOL;
    vo[10].pszName = "Clash";
    vo[10].byStateDefault = 1;
    QVX_DlgCalcPlugIn oDialog("Gain x2", PlugInProperties{}, vo.data(), 11);
    Sources oSources(1);
    oDialog.vSetChannelLists(oSources.vpo, &oSources.vpo, false);
    // Rows are found by the record names; the spin boxes of the steps and
    // the integer are the first such children under those names.
    auto* poCount = oDialog.findChild<QSpinBox*>("Count");
    QVERIFY(poCount);
    QCOMPARE(poCount->value(), 2);
    QCOMPARE(poCount->singleStep(), 0);
    const int aiDecimals[] = {2, 3, 2};
    for (int i = 0; i < 3; ++i) {
        auto* poStep = oDialog.findChild<QDoubleSpinBox*>(apszStepNames[i]);
        QVERIFY(poStep);
        QCOMPARE(poStep->decimals(), aiDecimals[i]);
    }
    const QList<QComboBox*> lpoMany = oDialog.findChildren<QComboBox*>("Many");
    QCOMPARE(lpoMany.size(), 1);
    QCOMPARE(lpoMany.first()->count(), QVX_PLUGIN_MAX_CHOICES);
    QCOMPARE(lpoMany.first()->itemText(QVX_PLUGIN_MAX_CHOICES - 1), QString());
    QCOMPARE(lpoMany.first()->currentIndex(), -1);
    auto* poNameless = oDialog.findChild<QLineEdit*>(QString());
    QVERIFY(poNameless);
    QCOMPARE(poNameless->text(), QString());
    // The later "Twice" row is ticked, the earlier one left as it was.
    const QList<QCheckBox*> lpoTwice = oDialog.findChildren<QCheckBox*>("Twice");
    QCOMPARE(lpoTwice.size(), 2);
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    QSignalSpy oArea(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea);
    QSignalSpy oDisplay(&oDialog, &QVX_DlgCalcBase::sigSetDisplay);
    QSignalSpy oLoop(&oDialog, &QVX_DlgCalcBase::sigSetLoop);
    QString sDest = "QVX_PRJ_CALC_DIR/x2.qvxdat";
    bool bUseTmp = true;
    oDialog.vSetDestPath(&sDest);
    oDialog.vSetUseTmpFile(&bUseTmp);
    // Untouched: still accepted, every signal goes out.
    oDialog.poGetOkButton()->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oStart.count(), 1);
    QCOMPARE(oArea.count(), 1);
    QCOMPARE(oDisplay.count(), 1);
    QCOMPARE(oLoop.count(), 1);
    QCOMPARE(vo[0].dValueResult, 2.0);
    QCOMPARE(int(vo[4].byStateResult), 1);
    QCOMPARE(int(vo[5].byStateResult), 1);
    QCOMPARE(vo[9].dValueResult, -7.0);
    QCOMPARE(int(vo[10].byStateResult), 1);
    QCOMPARE(vo[6].dwIndexResult, uint32_t(-1));
    QCOMPARE(vo[8].dwIndexResult, uint32_t(-1));
    QVERIFY(vo[7].pszTextResult && vo[7].pszTextResult[0] == '\0');
}

// Banner data as the plug-in hands it: decoded from exactly the bytes it
// names; the label beside the picture takes the mean colour of its right
// edge. Data that does not decode shows nothing.
void QVX_DlgCalcPlugInTest::banner_data()
{
    QTest::addColumn<int>("iSize");  // -1: the whole picture
    QTest::addColumn<bool>("bGarbage");
    QTest::addColumn<bool>("bShown");
    QTest::newRow("picture") << -1 << false << true;
    QTest::newRow("cut short") << 20 << false << false;
    QTest::newRow("not a picture") << -1 << true << false;
    QTest::newRow("no size") << 0 << false << false;
}

void QVX_DlgCalcPlugInTest::banner()
{
    QFETCH(int, iSize);
    QFETCH(bool, bGarbage);
    QFETCH(bool, bShown);
    // 4 x 2 pixels, the right column red over blue: mean (127, 0, 127).
    QImage oImage(4, 2, QImage::Format_RGB32);
    oImage.fill(Qt::white);
    oImage.setPixel(3, 0, qRgb(255, 0, 0));
    oImage.setPixel(3, 1, qRgb(0, 0, 255));
    QByteArray baData;
    QBuffer oBuffer(&baData);
    QVERIFY(oBuffer.open(QIODevice::WriteOnly));
    QVERIFY(oImage.save(&oBuffer, "PNG"));
    if (bGarbage)
        baData.fill('x');
    PlugInProperties oProperties = {};
    oProperties.pbyBanner = reinterpret_cast<const uint8_t*>(baData.constData());
    oProperties.lBannerSize = iSize < 0 ? baData.size() : iSize;
    QVX_DlgCalcPlugIn oDialog("Gain x2", oProperties, nullptr, 0);
    auto* poBanner = oDialog.findChild<QLabel*>("poLabelBanner");
    QVERIFY(poBanner);
    QCOMPARE(!poBanner->isHidden(), bShown);
    if (bShown) {
        QCOMPARE(poBanner->height(), 80);
        QCOMPARE(poBanner->styleSheet(), QStringLiteral("background-color:#7f007f"));
    }
}

QTEST_MAIN(QVX_DlgCalcPlugInTest)
#include "qvxdlgcalcplugin_test.moc"
