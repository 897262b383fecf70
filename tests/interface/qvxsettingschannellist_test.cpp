// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's adapter onto the settings object's channel list, with the
// slow-part (ABA) companion of a card analog input and the ownership of the
// file channels handed over.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "qvx_devaichannel.h"
#include "qvx_device.h"
#include "qvx_fileaichannel.h"
#include "qvx_settings.h"
#include "qvx_settingschannellist.h"

class QVX_SettingsChannelListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void forwardsToTheSettings();
    void companionFileChannelOwnedOnce();

private:
    QVX_DevAIChannel* poRegisterAI(QVX_Settings* po);
    QTemporaryDir m_oHome;
};

void QVX_SettingsChannelListTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QVX_SettingsChannelListTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

QVX_DevAIChannel* QVX_SettingsChannelListTest::poRegisterAI(QVX_Settings* po)
{
    auto* poDevice = new QVX_Device();
    poDevice->vSetType(0x22);
    poDevice->vSetSerialNumber(42);
    po->vAddDetectedDevice(poDevice);
    po->vAddDevice(poDevice);
    po->vSetTotalChannelCount(1);
    auto* poAI = new QVX_DevAIChannel(-1);
    auto* poCopy = new QVX_DevAIChannel(-1);
    poCopy->vSetIsLinkedCopy(true);
    poAI->vSetLinkedCopy(poCopy);
    po->vAddDevAIChannel(0, poAI);
    return poAI;
}

void QVX_SettingsChannelListTest::forwardsToTheSettings()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_DevAIChannel* poAI = poRegisterAI(po);
    QVX_SettingsChannelList oList(po);
    QCOMPARE(oList.poGetChannelByName("AI-Ch0"), static_cast<QVX_Channel*>(poAI));
    QCOMPARE(oList.poGetChannelBySource(po->poGetDevice(0)->m_sTypeName, "sn42", "AI-Ch0"),
             static_cast<QVX_Channel*>(poAI));
    auto* poFile = new QVX_FileAIChannel(0);
    poFile->vSetName("loaded");
    oList.vAddFileChannel(poFile);
    QCOMPARE(po->poGetChannelByName("loaded"), static_cast<QVX_Channel*>(poFile));
    QString sName = "loaded";
    QVERIFY(!oList.bMakeChannelNameUnique(sName, true));
    QCOMPARE(sName, QString("loaded_01"));
    oList.vRemoveFileChannel(poFile);
    QVERIFY(!po->poGetChannelByName("loaded"));
}

void QVX_SettingsChannelListTest::companionFileChannelOwnedOnce()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_DevAIChannel* poAI = poRegisterAI(po);
    QVX_SettingsChannelList oList(po);
    const int32_t lCount = po->lGetChannelCount();

    // The reader's order: main file channel, then its slow part.
    auto* poMain = new QVX_FileAIChannel(0);
    poMain->vSetName("AI-Ch0");
    oList.vAddFileChannel(poMain);
    QCOMPARE(poAI->poGetFileAIChannel(), poMain);
    QVX_DeviceChannel* poCompanion = oList.poGetABACompanion(poMain);
    QCOMPARE(poCompanion, static_cast<QVX_DeviceChannel*>(poAI->poGetLinkedCopy()));
    QVERIFY(!oList.poGetABACompanion(poCompanion));
    QVERIFY(!oList.poGetCompanionFileChannel(poCompanion));

    auto* poSlow = new QVX_FileAIChannel(0);
    poSlow->vSetName("renamed slow part");  // not the copy's name
    oList.vSetCompanionFileChannel(poCompanion, poSlow);
    QCOMPARE(oList.poGetCompanionFileChannel(poCompanion), poSlow);
    oList.vAddFileChannel(poSlow);
    // Held by the copy, so never in the list too (the teardown would free
    // it twice).
    QCOMPARE(po->lGetChannelCount(), lCount);
    QCOMPARE(poSlow->lGetChID(), poCompanion->lGetChID());
}

QTEST_GUILESS_MAIN(QVX_SettingsChannelListTest)
#include "qvxsettingschannellist_test.moc"
