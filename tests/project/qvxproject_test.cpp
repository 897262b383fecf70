// SPDX-License-Identifier: GPL-3.0-or-later
// Project states: open, active and the reset record.
#include "qvx_project.h"

#include <QtTest>

class QvxProjectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newProjectIsNeitherOpenNorActive();
    void states_data();
    void states();
    void resetClearsOpenAndPath();
};

void QvxProjectTest::newProjectIsNeitherOpenNorActive()
{
    QVX_Project oProject;
    QVERIFY(oProject.parent() == nullptr);
    QVERIFY(!oProject.bIsOpen());
    QVERIFY(!oProject.bIsActive());
    QVERIFY(!oProject.bIsCreating());
    QVERIFY(oProject.oGetData().sFilePath.isEmpty());
}

void QvxProjectTest::states_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("creating");
    QTest::addColumn<bool>("isOpen");
    QTest::addColumn<bool>("isActive");
    QTest::newRow("no project") << false << false << false << false;
    QTest::newRow("project open") << true << false << true << true;
    // A project being created already counts as open for setups and settings.
    QTest::newRow("being created") << false << true << false << true;
    QTest::newRow("open and storing anew") << true << true << true << true;
}

void QvxProjectTest::states()
{
    QFETCH(bool, open);
    QFETCH(bool, creating);
    QFETCH(bool, isOpen);
    QFETCH(bool, isActive);
    QVX_Project oProject;
    oProject.oGetData().bOpen = open;
    oProject.vSetCreating(creating);
    QCOMPARE(oProject.bIsOpen(), isOpen);
    QCOMPARE(oProject.bIsActive(), isActive);
}

void QvxProjectTest::resetClearsOpenAndPath()
{
    QVX_Project oProject;
    ProjectData& oData = oProject.oGetData();
    oData.bOpen = true;
    oData.sFilePath = QStringLiteral("/home/u/QVX_ApplicationData/projects/Run/Run.qvxprj");
    const ProjectData oCopy = oData;
    oData.vReset();
    QVERIFY(!oProject.bIsOpen());
    QVERIFY(oData.sFilePath.isEmpty());
    // A copy is a value of its own (earlier records are kept as copies).
    QVERIFY(oCopy.bOpen);
    QCOMPARE(oCopy.sFilePath, QStringLiteral("/home/u/QVX_ApplicationData/projects/Run/Run.qvxprj"));
}

QTEST_GUILESS_MAIN(QvxProjectTest)
#include "qvxproject_test.moc"
