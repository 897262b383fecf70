// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of open displays and the sync control's register: lookups
// by type, id, index and mask, counting by floating state, and whether any
// registered display shows a channel.
#include <QPixmap>
#include <QtTest>

#include <memory>
#include <vector>

#include "displays/qvx_basedisplay.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/control/qvx_syncdispcontrol.h"

namespace {

// A display reduced to type, id and floating state, the three properties the registry queries
// depend on. The type comes from the constructor, so one class stands for every kind, including
// type 6, which the registry does not take.
class TypedDisplay : public QVX_BaseDisplay
{
public:
    TypedDisplay(int lType, int lId, bool bFloat = false) : m_lType(lType)
    {
        lDisplayId = lId;
        bFloating = bFloat;
    }
    int getDisplayType() const override { return m_lType; }
    QPixmap printContent(int, int, uint) override { return QPixmap(); }

private:
    int m_lType;
};

// A script over a fresh registry: "+N" adds display N, "-N" removes it.
// Displays: 0 analog A (id 0), 1 analog B (id 1, floating), 2 X-Y (id 0),
// 3 spread (id 3, floating), 4 a display of type 6.
struct Fixture
{
    // The position in vpo is the number used in the scripts and in the expected results, so
    // reordering these lines changes the meaning of the data rows.
    Fixture()
    {
        vpo.emplace_back(new TypedDisplay(0, 0));
        vpo.emplace_back(new TypedDisplay(0, 1, true));
        vpo.emplace_back(new TypedDisplay(5, 0));
        vpo.emplace_back(new TypedDisplay(4, 3, true));
        vpo.emplace_back(new TypedDisplay(6, 0));
    }
    // The first character picks the action and the rest is the index: "+2" adds vpo[2]. Anything
    // that does not start with '+' removes.
    void vRun(const QStringList& lsScript)
    {
        for (const QString& s : lsScript) {
            QVX_BaseDisplay* po = vpo[s.mid(1).toInt()].get();
            if (s.startsWith('+'))
                QVX_DisplayControl::poGetInstance()->addDisplay(po);
            else
                QVX_DisplayControl::poGetInstance()->removeDisplay(po);
        }
    }
    // Turns a returned pointer back into a fixture index. A null pointer matches no entry and
    // gives -1, which is how a failed lookup appears in the expected column.
    int lIndexOf(QVX_BaseDisplay* po) const
    {
        for (size_t i = 0; i < vpo.size(); ++i)
            if (vpo[i].get() == po)
                return static_cast<int>(i);
        return -1;
    }
    // The fixture owns the displays; the registries are handed plain pointers to them.
    std::vector<std::unique_ptr<TypedDisplay>> vpo;
};

}  // namespace

class QvxDisplayRegistryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void registry_data();
    void registry();
    void instanceLifeCycle();
    void syncRegister();
};

// QtTest calls this after every test function and after every data row, so both single instances
// are gone and the next row starts with nothing registered.
void QvxDisplayRegistryTest::cleanup()
{
    QVX_DisplayControl::vDeleteInstance();
    QVX_SyncDispControl::deleteInstance();
}

void QvxDisplayRegistryTest::registry_data()
{
    QTest::addColumn<QStringList>("lsScript");
    // Query kinds: "list M" (indexes of getDisplayList(M)), "find T I"
    // (index found or -1), "analog N" (index or -1), "count T" / "all M" /
    // "mode T M" (numbers).
    QTest::addColumn<QString>("sQuery");
    QTest::addColumn<QString>("sExpected");

    // Added out of type order on purpose of the list rows: a result in type order then cannot come
    // from insertion order. Display 4 is left out.
    const QStringList lsAll{"+2", "+0", "+3", "+1"};
    // 33 is 0x21, bits 0 and 5, so types 0 and 5 match: displays 0 and 1, then 2. The spread
    // display has type 4, whose bit 16 is not set.
    QTest::newRow("mask 0x21: analog then X-Y") << lsAll << "list 33" << "0 1 2";
    // Types 0, 0, 4 and 5 in ascending order are displays 0, 1, 3 and 2, so the spread display
    // comes before X-Y.
    QTest::newRow("mask 0x3f: every type in type order") << lsAll << "list 63" << "0 1 3 2";
    QTest::newRow("mask 0: nothing") << lsAll << "list 0" << "";
    QTest::newRow("find type 6") << lsAll << "find 6 0" << "-1";
    QTest::newRow("find type 0 on an empty list") << QStringList() << "find 0 0" << "-1";
    QTest::newRow("find by id, not by index") << lsAll << "find 0 1" << "1";
    QTest::newRow("find an id of another type") << lsAll << "find 4 0" << "-1";
    // B has id 1 but moves up to index 0 once A is gone: this lookup goes by position among the
    // analog displays, not by id.
    QTest::newRow("A and B, A removed: index 0") << QStringList{"+0", "+1", "-0"} << "analog 0" << "1";
    QTest::newRow("A and B, A removed: index 1") << QStringList{"+0", "+1", "-0"} << "analog 1" << "-1";
    // The registry keeps duplicates: two adds make two entries and one removal takes away one,
    // leaving 1. If the second add were ignored, the count would be 0.
    QTest::newRow("added twice, removed once") << QStringList{"+0", "+0", "-0"} << "count 0" << "1";
    QTest::newRow("removing an absent display") << QStringList{"+0", "-1"} << "count 0" << "1";
    QTest::newRow("type 6 is never added") << QStringList{"+4"} << "all 0" << "0";
    QTest::newRow("count of type 6") << lsAll << "count 6" << "0";
    // Displays 1 and 3 float, 0 and 2 are docked, so the modes give 4 in total, 2 docked and 2
    // floating.
    QTest::newRow("mode 0 counts all") << lsAll << "all 0" << "4";
    QTest::newRow("mode 1 counts the docked") << lsAll << "all 1" << "2";
    QTest::newRow("mode 2 counts the floating") << lsAll << "all 2" << "2";
    QTest::newRow("mode 3 counts like mode 1") << lsAll << "all 3" << "2";
    // The arguments are type, then mode: of the two analog displays only number 1 floats. The sole
    // spread display floats too, so its docked count in the next row is 0.
    QTest::newRow("analog floating") << lsAll << "mode 0 2" << "1";
    QTest::newRow("spread docked") << lsAll << "mode 4 1" << "0";
    QTest::newRow("mode of type 7") << lsAll << "mode 7 0" << "0";
}

void QvxDisplayRegistryTest::registry()
{
    QFETCH(QStringList, lsScript);
    QFETCH(QString, sQuery);
    QFETCH(QString, sExpected);
    Fixture oFix;
    oFix.vRun(lsScript);
    QVX_DisplayControl* po = QVX_DisplayControl::poGetInstance();
    // The first word chooses the call and the others are its arguments. An unknown word leaves
    // sResult empty, which fails any row that expects a number.
    const QStringList ls = sQuery.split(' ');
    const QString& k = ls[0];
    QString sResult;
    if (k == "list") {
        QStringList lsIdx;
        for (QVX_BaseDisplay* poD : po->getDisplayList(ls[1].toInt()))
            lsIdx << QString::number(oFix.lIndexOf(poD));
        sResult = lsIdx.join(' ');
    } else if (k == "find") {
        sResult = QString::number(oFix.lIndexOf(po->findDisplay(ls[1].toUInt(), ls[2].toInt())));
    } else if (k == "analog") {
        sResult = QString::number(oFix.lIndexOf(po->getAnalogDisplay(ls[1].toUInt())));
    } else if (k == "count") {
        sResult = QString::number(po->getNrOfDisplays(ls[1].toUInt()));
    } else if (k == "all") {
        sResult = QString::number(po->getNrOfAllDisplays(ls[1].toInt()));
    } else if (k == "mode") {
        sResult = QString::number(po->getNrOfDisplaysInMode(ls[1].toUInt(), ls[2].toInt()));
    }
    QCOMPARE(sResult, sExpected);
}

void QvxDisplayRegistryTest::instanceLifeCycle()
{
    Fixture oFix;
    QVX_DisplayControl* po = QVX_DisplayControl::poGetInstance();
    QCOMPARE(QVX_DisplayControl::poGetInstance(), po);
    po->addDisplay(oFix.vpo[3].get());
    // Index 0 finds the display whose id is 3, so this getter also goes by position within the
    // type. A type with no entries gives a null pointer.
    QCOMPARE(po->getSpreadDisplay(0), oFix.vpo[3].get());
    QCOMPARE(po->getXYDisplay(0), nullptr);
    // A new registry starts empty; the displays themselves stay alive.
    QVX_DisplayControl::vDeleteInstance();
    // po is no longer valid after the deletion, so the instance is fetched anew, which creates an
    // empty registry.
    QCOMPARE(QVX_DisplayControl::poGetInstance()->getNrOfAllDisplays(0), 0u);
    QCOMPARE(oFix.vpo[3]->lDisplayId, 3);
}

void QvxDisplayRegistryTest::syncRegister()
{
    Fixture oFix;
    QVX_SyncDispControl* po = QVX_SyncDispControl::poGetInstance();
    QCOMPARE(QVX_SyncDispControl::poGetInstance(), po);
    QVERIFY(po->allDisplaysEmpty());
    QVX_DataRequestSettings oEmpty;
    QVX_DataRequestSettings oFull;
    QVX_FileAIChannel oChannel(7);
    oFull.lAddChannel(&oChannel, false, false);
    oFull.vAppendChannelId(7);
    // Guards the setup: without a channel id in oFull, the later check for a non-empty display
    // would have nothing to detect.
    QVERIFY(oFull.lGetNumChannelIds() > 0);
    oFix.vpo[0]->poDataRequest = &oEmpty;
    oFix.vpo[1]->poDataRequest = &oFull;
    po->registerDisplay(oFix.vpo[0].get());
    // Display 2 is given no request by this test and still counts as empty, just like display 0,
    // whose request has no channels.
    po->registerDisplay(oFix.vpo[2].get());
    QVERIFY(po->allDisplaysEmpty());
    // One display with a channel is enough to turn the answer, and taking it out again restores
    // it.
    po->registerDisplay(oFix.vpo[1].get());
    QVERIFY(!po->allDisplaysEmpty());
    po->deregisterDisplay(oFix.vpo[1].get());
    QVERIFY(po->allDisplaysEmpty());
    // Three were registered and one was taken out, so displays 0 and 2 remain.
    QCOMPARE(po->vpoGetRegistered().size(), size_t(2));

    // The class lookups are static and go by the display passed in; displays 3 and 4 were never
    // registered. A null display has a class of its own, 4, and type 6 yields an empty name.
    QCOMPARE(QVX_SyncDispControl::getSyncClassName(oFix.vpo[3].get()), QString("AD"));
    QCOMPARE(QVX_SyncDispControl::getSyncClass(oFix.vpo[2].get()), 3);
    QCOMPARE(QVX_SyncDispControl::getSyncClass(nullptr), 4);
    QCOMPARE(QVX_SyncDispControl::getSyncClassName(oFix.vpo[4].get()), QString());
    // No group exists: lookups create none and leaving reports nothing.
    QCOMPARE(po->getSyncGroup(0, 0), nullptr);
    QVERIFY(!po->hasSyncGroup(0, 0));
    QVERIFY(!po->removeFromSyncGroup(oFix.vpo[0].get()));
    QVERIFY(po->getGroupIds(oFix.vpo[0].get()).isEmpty());
    QVERIFY(!po->hasGroupMembers());
    // Clearing the synchronisation leaves the register alone: the same two displays are still
    // listed afterwards.
    po->clearSync();
    QCOMPARE(po->vpoGetRegistered().size(), size_t(2));
}

// Supplies main() for this test class. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file rather than a header.
QTEST_MAIN(QvxDisplayRegistryTest)
#include "qvxdisplayregistry_test.moc"
