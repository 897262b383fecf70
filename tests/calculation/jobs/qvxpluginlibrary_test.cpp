// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in loader over the program's own test plug-ins: what it accepts
// and refuses, which code of a plug-in runs before its version is accepted,
// the short records of versions 1 and 2, and the counts and texts a
// plug-in hands over, bounded before use.
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxtestplugins.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <vector>

class QVX_PlugInLibraryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void load_data();
    void load();
    void shortRecords_data();
    void shortRecords();
    void failingCallsStayCalls();
    void hostileCounts();
    void propertyRules();

private:
    QString m_sDir;
};

void QVX_PlugInLibraryTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxpluginlibrary";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vStartPlugInTrace(m_sDir + "/trace.txt");
    QVERIFY(QFile::exists(sTestPlugInPath("gain4")));

    // Files that are no plug-ins of this machine.
    QFile oText(m_sDir + "/text.qvxplugl64");
    QVERIFY(oText.open(QIODevice::WriteOnly));
    oText.write("This is a text file, not a library.\n");
    oText.close();
    QFile oPlugIn(sTestPlugInPath("gain4"));
    QVERIFY(oPlugIn.open(QIODevice::ReadOnly));
    const QByteArray baImage = oPlugIn.readAll();
    QFile oTruncated(m_sDir + "/truncated.qvxplugl64");
    QVERIFY(oTruncated.open(QIODevice::WriteOnly));
    oTruncated.write(baImage.left(2000));
    oTruncated.close();
    QByteArray baClass32 = baImage;
    baClass32[4] = 1;  // ELFCLASS32
    QFile oClass32(m_sDir + "/class32.qvxplugl64");
    QVERIFY(oClass32.open(QIODevice::WriteOnly));
    oClass32.write(baClass32);
    oClass32.close();
}

// Each row loads one file into a fresh record and reads the trace of what
// the plug-in ran; a refused version runs nothing but getPlugInVersion, a
// file refused before the loader runs not even its initialiser.
void QVX_PlugInLibraryTest::load_data()
{
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<int>("lVersion");
    QTest::addColumn<QStringList>("lsTrace");
    const QStringList lsAccepted{"init", "getPlugInVersion"};
    QTest::newRow("version 4") << sTestPlugInPath("gain4") << 0u << 4 << lsAccepted;
    QTest::newRow("version 2") << sTestPlugInPath("gain2") << 0u << 2 << lsAccepted;
    QTest::newRow("version 1") << sTestPlugInPath("gain1") << 0u << 1 << lsAccepted;
    QTest::newRow("version 0, served like 3") << sTestPlugInPath("version0") << 0u << 0 << lsAccepted;
    QTest::newRow("version 5") << sTestPlugInPath("version5") << 0x1100001Fu << 5 << lsAccepted;
    QTest::newRow("version -1, no valid plug-in") << sTestPlugInPath("versionneg") << 0x1100001Du << -1 << lsAccepted;
    QTest::newRow("no deletePlugInInstance") << sTestPlugInPath("nodelete") << 0x1100001Eu << 0
                                             << QStringList{"init"};
    QTest::newRow("no setCustomSettings") << sTestPlugInPath("nosetcustom") << 0x1100001Eu << 0
                                          << QStringList{"init"};
    QTest::newRow("text file") << m_sDir + "/text.qvxplugl64" << 0x1100001Du << 0 << QStringList();
    QTest::newRow("truncated library") << m_sDir + "/truncated.qvxplugl64" << 0x1100001Du << 0 << QStringList();
    QTest::newRow("32-bit class") << m_sDir + "/class32.qvxplugl64" << 0x1100001Du << 0 << QStringList();
    QTest::newRow("missing file") << m_sDir + "/none.qvxplugl64" << 0x1100001Du << 0 << QStringList();
}

void QVX_PlugInLibraryTest::load()
{
    QFETCH(QString, sPath);
    QFETCH(uint, dwCode);
    QFETCH(int, lVersion);
    QFETCH(QStringList, lsTrace);
    vStartPlugInTrace(m_sDir + "/trace.txt");
    {
        QVX_PlugInLibrary oLibrary;
        QCOMPARE(oLibrary.dwLoad(sPath), dwCode);
        QCOMPARE(oLibrary.bIsLoaded(), dwCode == 0);
        QCOMPARE(oLibrary.lGetVersion(), lVersion);
        QCOMPARE(oLibrary.sGetPath(), dwCode == 0 ? sPath : QString());
        // Refused: no wrapper reaches the plug-in.
        if (dwCode != 0) {
            uint32_t dwError = 0;
            QVERIFY(oLibrary.sGetPlugInName(&dwError).isEmpty());
            QCOMPARE(dwError, 0x11000020u);
        }
        QCOMPARE(lsPlugInTrace(), lsTrace);
    }
}

// getCommonSettings of the short forms, moved into the full record.
void QVX_PlugInLibraryTest::shortRecords_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<int>("lMode");
    QTest::addColumn<double>("dVersion");
    QTest::addColumn<bool>("bIcon");
    QTest::newRow("version 1: mode set by the host") << "gain1" << 1 << 0.0 << false;
    QTest::newRow("version 2: the first 36 bytes") << "gain2" << 1 << 0.0 << false;
    QTest::newRow("version 4: the whole record") << "gain4" << 1 << 1.5 << true;
}

void QVX_PlugInLibraryTest::shortRecords()
{
    QFETCH(QString, sVariant);
    QFETCH(int, lMode);
    QFETCH(double, dVersion);
    QFETCH(bool, bIcon);
    QVX_PlugInLibrary oLibrary;
    QCOMPARE(oLibrary.dwLoad(sTestPlugInPath(sVariant)), 0u);
    PlugInProperties oProperties = {};
    QCOMPARE(oLibrary.dwGetProperties(QVX_PLUGIN_NO_INSTANCE, &oProperties), 0u);
    QCOMPARE(oProperties.lMode, lMode);
    QCOMPARE(oProperties.lFixedResultCount, 0);
    QCOMPARE(oProperties.lResultsPerSource, 1);
    QCOMPARE(oProperties.lMinSources, 1);
    QCOMPARE(oProperties.lMaxSources, 0);
    QCOMPARE(QVX_PlugInLibrary::sFromPlugInText(oProperties.pszBaseName), QString("x2_"));
    QCOMPARE(oProperties.dVersion, dVersion);
    QCOMPARE(oProperties.pbyIcon != nullptr, bIcon);
    QCOMPARE(oLibrary.sGetPlugInName().startsWith("Gain x2"), true);
}

// A plug-in that throws, or hands null texts, fails that call and stays
// usable; the program goes on.
void QVX_PlugInLibraryTest::failingCallsStayCalls()
{
    QVX_PlugInLibrary oThrows;
    QCOMPARE(oThrows.dwLoad(sTestPlugInPath("throws")), 0u);
    PlugInProperties oProperties = {};
    QCOMPARE(oThrows.dwGetProperties(QVX_PLUGIN_NO_INSTANCE, &oProperties), 0x11000020u);
    uint32_t dwError = 1;
    QCOMPARE(oThrows.sGetPlugInName(&dwError), QString("Throws"));
    QCOMPARE(dwError, 0u);

    QVX_PlugInLibrary oNull;
    QCOMPARE(oNull.dwLoad(sTestPlugInPath("nulltexts")), 0u);
    QCOMPARE(oNull.sGetPlugInName(&dwError), QString());
    QCOMPARE(dwError, 0u);
    QCOMPARE(oNull.sGetGroupName(&dwError), QString());
    QCOMPARE(dwError, 0u);

    // Texts are read to their bound, not to a terminator that may be far.
    std::vector<char> vcLong(100, 'a');
    QCOMPARE(QVX_PlugInLibrary::sFromPlugInText(vcLong.data(), 100).size(), 100);
    QCOMPARE(QVX_PlugInLibrary::sFromPlugInText("\xc3\xa4x"), QString::fromUtf8("\xc3\xa4x"));
}

// What a hostile plug-in returns, and what the host hands it, stays inside
// the records' room.
void QVX_PlugInLibraryTest::hostileCounts()
{
    const QString sPath = sTestPlugInPath("hostile");
    QVX_PlugInLibrary oLibrary;
    QCOMPARE(oLibrary.dwLoad(sPath), 0u);

    // 500 custom settings, a choice count of 1000.
    std::vector<PlugInCustomSetting> voSettings(QVX_PLUGIN_MAX_CUSTOM_SETTINGS);
    std::memset(voSettings.data(), 0, voSettings.size() * sizeof(PlugInCustomSetting));
    QCOMPARE(oLibrary.lGetCustomSettings(5, voSettings.data()), 100);
    QCOMPARE(QVX_PlugInLibrary::dwGetChoiceCount(voSettings[2]), 64u);
    QVERIFY(!QVX_PlugInLibrary::bIsShownSettingKind(voSettings[1].dwKind));  // kind 7
    QVERIFY(QVX_PlugInLibrary::bIsShownSettingKind(voSettings[0].dwKind));
    QCOMPARE(QVX_PlugInLibrary::lGetStepDecimals(voSettings[0].dStep), 2);  // 0.05

    // A configuration key filling its whole buffer without a terminator.
    std::vector<char> vcBuffers(2 * QVX_PLUGIN_MAX_CONFIG_PAIRS * QVX_PLUGIN_CONFIG_TEXT_SIZE, 0);
    PlugInConfigPair aoPairs[QVX_PLUGIN_MAX_CONFIG_PAIRS];
    for (int i = 0; i < QVX_PLUGIN_MAX_CONFIG_PAIRS; ++i) {
        aoPairs[i].pszKey = vcBuffers.data() + (2 * i) * QVX_PLUGIN_CONFIG_TEXT_SIZE;
        aoPairs[i].pszValue = vcBuffers.data() + (2 * i + 1) * QVX_PLUGIN_CONFIG_TEXT_SIZE;
    }
    oLibrary.vSaveConfiguration(5, aoPairs);
    QCOMPARE(std::strlen(aoPairs[0].pszKey), size_t(127));
    QCOMPARE(std::strlen(aoPairs[0].pszValue), size_t(127));

    // 100 stored pairs reach the plug-in as 64.
    std::vector<PlugInConfigPair> voLoad(100, PlugInConfigPair{const_cast<char*>("k"), const_cast<char*>("v")});
    oLibrary.vLoadConfiguration(5, voLoad.data(), 100);
    auto pfnLoaded = reinterpret_cast<int32_t (*)()>(pvTestPlugInExport(sPath, "qvxTestLoadedPairs"));
    QVERIFY(pfnLoaded);
    QCOMPARE(pfnLoaded(), 64);

    // 40 cards in use: the host record holds and counts the first 32.
    QVector<QPair<uint32_t, uint32_t>> voCards;
    for (uint32_t i = 0; i < 40; ++i)
        voCards.append(qMakePair(0x70000u + i, 100000u + i));
    PlugInHostInfo oInfo;
    const QByteArray baEmpty;
    const QByteArray baVersion("6.5.15");
    QVX_JobPlugIn::vFillHostInfo(oInfo, baEmpty, baVersion, baVersion, voCards);
    QCOMPARE(oInfo.lCardCount, 32);
    QCOMPARE(oInfo.aoCards[31].lCardType, 31);  // the low 16 bits of the type
    QCOMPARE(oInfo.aoCards[31].lSerialNumber, 100031);
    QCOMPARE(QVX_PlugInLibrary::sFromPlugInText(oInfo.pszProjectFile), QString());
    oLibrary.vSetCommonSettings(5, &oInfo);
    auto pfnCards = reinterpret_cast<int32_t (*)()>(pvTestPlugInExport(sPath, "qvxTestHostCards"));
    QVERIFY(pfnCards);
    QCOMPARE(pfnCards(), 32);
}

// The properties as the settings and the run read them.
void QVX_PlugInLibraryTest::propertyRules()
{
    struct Row {
        int32_t lMode, lFixed, lPerSource, lMax, lSources;
        int32_t lExpectedMax, lExpectedResults;
    };
    const Row aoRows[] = {
        {1, 0, 0, 0, 4, 256, 4},        // max 0 → 256; results per source 0 → one each
        {1, 0, 2, 300, 3, 256, 6},      // max above 256 → 256
        {1, 0, 1, 8, 2, 8, 2},
        {1, 3, 5, -1, 7, 256, 3},       // the fixed count wins
        {2, 3, 1, 4, 4, 4, 0},          // mode 2: no result channels
        {1, 0, 100000, 0, 256, 256, 65536},  // bounded
    };
    for (const Row& roRow : aoRows) {
        PlugInProperties oProperties = {};
        oProperties.lMode = roRow.lMode;
        oProperties.lFixedResultCount = roRow.lFixed;
        oProperties.lResultsPerSource = roRow.lPerSource;
        oProperties.lMaxSources = roRow.lMax;
        QCOMPARE(QVX_PlugInLibrary::lGetMaxSources(oProperties), roRow.lExpectedMax);
        QCOMPARE(QVX_PlugInLibrary::lGetResultCount(oProperties, roRow.lSources), roRow.lExpectedResults);
    }
    QCOMPARE(QVX_PlugInLibrary::lGetStepDecimals(1.0), 0);
    QCOMPARE(QVX_PlugInLibrary::lGetStepDecimals(0.125), 3);
    QCOMPARE(QVX_PlugInLibrary::lGetStepDecimals(0.1), 1);
}

QTEST_MAIN(QVX_PlugInLibraryTest)
#include "qvxpluginlibrary_test.moc"
