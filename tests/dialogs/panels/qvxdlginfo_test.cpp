// SPDX-License-Identifier: GPL-3.0-or-later
// The info panel's plug-in information blocks, through the panel's slot as
// the main window calls it: a table of reports, each checked against the
// whole tree that follows it (group rows, plug-in rows, lines, their looks
// and item data), then a rebuild from the kept reports.
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/support/qvx_testpaths.h"

#include <QPixmap>
#include <QtTest>

class QVX_DlgInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plugInRows();
};

namespace {

// The tree as text: one line per row, indented by level; "*" marks bold,
// "~" blue, "+" expanded, "@" an icon, and each row's plug-in id follows
// "#" (absent on rows without the plug-in mark).
QString sDescribe(QTreeWidgetItem *poRow, int lLevel)
{
    QString s = QString(lLevel * 2, ' ') + poRow->text(0);
    if (poRow->font(0).bold())
        s += '*';
    if (poRow->foreground(0).color() == QColor(Qt::blue) && poRow->foreground(0).style() != Qt::NoBrush)
        s += '~';
    if (poRow->isExpanded())
        s += '+';
    if (!poRow->icon(0).isNull())
        s += '@';
    if (poRow->data(0, QVX_DlgInfoTree::klRolePlugIn).toBool())
        s += '#' + QString::number(poRow->data(0, QVX_DlgInfoTree::klRolePlugInId).toInt());
    s += '\n';
    for (int i = 0; i < poRow->childCount(); ++i)
        s += sDescribe(poRow->child(i), lLevel + 1);
    return s;
}

QString sDescribe(QTreeWidget *poTree)
{
    QString s;
    for (int i = 0; i < poTree->topLevelItemCount(); ++i)
        s += sDescribe(poTree->topLevelItem(i), 0);
    return s;
}

}  // namespace

void QVX_DlgInfoTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxdlginfo"));
}

void QVX_DlgInfoTest::plugInRows()
{
    QVX_DlgInfo oPanel(nullptr, nullptr);
    QVX_DlgInfoTree *poTree = oPanel.poInfoTree;
    QPixmap oPixmap(16, 16);
    oPixmap.fill(Qt::red);
    const QIcon oIcon(oPixmap);

    struct Step
    {
        int lId;
        QStringList lsTexts;
        QString sTree;
    };
    const QVector<Step> voSteps = {
        // On an empty tree: group, plug-in with its icon, two lines.
        {7, {"G", "P", "A", "B"}, "G*+#7\n  P~+@#7\n    A#7\n    B#7\n"},
        // The same plug-in again: its lines replaced, no second group.
        {7, {"G", "P", "C"}, "G*+#7\n  P~+@#7\n    C#7\n"},
        // A second plug-in of the group joins it.
        {9, {"G", "Q", "<b>line</b>"}, "G*+#7\n  P~+@#7\n    C#7\n  Q~+@#9\n    <b>line</b>#9\n"},
        // Without a line nothing is kept or shown.
        {5, {"G", "P"}, "G*+#7\n  P~+@#7\n    C#7\n  Q~+@#9\n    <b>line</b>#9\n"},
        {5, {"H"}, "G*+#7\n  P~+@#7\n    C#7\n  Q~+@#9\n    <b>line</b>#9\n"},
        // Another group goes after the first.
        {3, {"F", "R", "x"}, "G*+#7\n  P~+@#7\n    C#7\n  Q~+@#9\n    <b>line</b>#9\nF*+#3\n  R~+@#3\n    x#3\n"},
    };
    for (const Step &roStep : voSteps) {
        oPanel.slAddPlugInInfo(roStep.lId, roStep.lsTexts, oIcon);
        QCOMPARE(sDescribe(poTree), roStep.sTree);
    }
    QCOMPARE(oPanel.liGetPlugInIds(), QList<int32_t>({3, 7, 9}));
    QCOMPARE(oPanel.oGetPlugInInfo(7).lsRows, QStringList({"C"}));
    QCOMPARE(oPanel.oGetPlugInInfo(9).sGroup, QString("G"));
    QVERIFY(oPanel.oGetPlugInInfo(5).lsRows.isEmpty());

    // A build makes the blocks again from what was kept, groups in text
    // order, each once; the icons are not kept.
    poTree->vBuildTree(false, false);
    QCOMPARE(sDescribe(poTree), QString("F*+#3\n  R~+#3\n    x#3\nG*+#9\n  P~+#7\n    C#7\n  Q~+#9\n    <b>line</b>#9\n"));
    poTree->vBuildTree(false, true);
    QCOMPARE(poTree->topLevelItemCount(), 2);
}

QTEST_MAIN(QVX_DlgInfoTest)
#include "qvxdlginfo_test.moc"
