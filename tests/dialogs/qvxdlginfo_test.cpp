// SPDX-License-Identifier: GPL-3.0-or-later
// The info panel's plug-in rows: group, heading and rows per plug-in id, a
// later call replacing the earlier rows, too short a list changing nothing.
#include "qvx_dlginfo.h"
#include "qvxapptesthome.h"
#include "qvx_testpaths.h"

#include <QPixmap>
#include <QtTest>

class QVX_DlgInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plugInRows();
};

void QVX_DlgInfoTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxdlginfo"));
}

void QVX_DlgInfoTest::plugInRows()
{
    QVX_DlgInfo oPanel(nullptr, nullptr);
    QPixmap oPixmap(16, 16);
    oPixmap.fill(Qt::red);
    const QIcon oIcon(oPixmap);
    oPanel.slAddPlugInInfo(7, {"Filters", "Gain x2 (7)", "Blocks: 3", "Clipped: 0"}, oIcon);
    oPanel.slAddPlugInInfo(3, {"Filters", "Gain x2 (3)"}, QIcon());
    QCOMPARE(oPanel.liGetPlugInIds(), QList<int32_t>({3, 7}));
    QVX_DlgInfo::PlugInInfo oInfo = oPanel.oGetPlugInInfo(7);
    QCOMPARE(oInfo.sGroup, QString("Filters"));
    QCOMPARE(oInfo.sHeading, QString("Gain x2 (7)"));
    QCOMPARE(oInfo.lsRows, QStringList({"Blocks: 3", "Clipped: 0"}));
    QVERIFY(!oInfo.oIcon.isNull());
    QVERIFY(oPanel.oGetPlugInInfo(3).lsRows.isEmpty());

    // The same id again: its rows are replaced, not added to.
    oPanel.slAddPlugInInfo(7, {"Filters", "Gain x2 (7)", "Blocks: 4"}, oIcon);
    QCOMPARE(oPanel.oGetPlugInInfo(7).lsRows, QStringList({"Blocks: 4"}));
    // Without group and heading nothing is shown or lost.
    oPanel.slAddPlugInInfo(7, {"Filters"}, oIcon);
    oPanel.slAddPlugInInfo(9, {}, oIcon);
    QCOMPARE(oPanel.oGetPlugInInfo(7).lsRows, QStringList({"Blocks: 4"}));
    QCOMPARE(oPanel.liGetPlugInIds(), QList<int32_t>({3, 7}));
}

QTEST_MAIN(QVX_DlgInfoTest)
#include "qvxdlginfo_test.moc"
