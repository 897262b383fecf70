// SPDX-License-Identifier: GPL-3.0-or-later
// The bus dialog driven through its widgets by object name: the proposed
// name against the names taken, the LSB/MSB markers through a row move and
// the bit order, the 64-line cap for card and file lines, which lines become
// rows and what OK stores, the name check, which edits of an existing bus
// count as a changed order, Cancel, and the number formats.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgcombinesignalstobus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

QStringList lsRows(QVX_DlgCombineSignalsToBus &ro)
{
    auto *poList = ro.findChild<QListWidget *>("poListWidgetChannels");
    QStringList ls;
    for (int i = 0; poList && i < poList->count(); ++i)
        ls << poList->item(i)->text();
    return ls;
}

template <typename T>
T *poChild(QWidget &ro, const char *pszName)
{
    T *po = ro.findChild<T *>(pszName);
    if (!po)
        qFatal("no widget %s", pszName);
    return po;
}

QStringList lsLineNames(const QVX_DigitalBus &ro)
{
    QStringList ls;
    for (QVX_DevDIChannel *po : ro.m_voDevDIChannels)
        ls << "card:" + po->sGetName();
    for (QVX_FileDIChannel *po : ro.m_voFileDIChannels)
        ls << "file:" + po->sGetName();
    return ls;
}

}  // namespace

class QvxDlgCombineSignalsToBusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void proposedName_data();
    void proposedName();
    void markersFollowOrder();
    void tooManyLines_data();
    void tooManyLines();
    void whichLinesBecomeRows();
    void nameCheck();
    void existingBusOrderChanged_data();
    void existingBusOrderChanged();
    void cancelCreatesNothing();
    void numberFormats();

private:
    std::vector<QVX_DevDIChannel *> vpoCardLines(int n);
    QVX_FileDIChannel *poFileLine(const QString &sName, QVX_DevDIChannel *poSource = nullptr);

    QVX_Settings *m_poSettings = nullptr;
    std::unique_ptr<QVX_Device> m_poCard;
    std::vector<std::unique_ptr<QVX_Channel>> m_vpoOwned;
};

void QvxDlgCombineSignalsToBusTest::init()
{
    QVX_Settings::vDeleteInstance();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poCard = std::make_unique<QVX_Device>();
    m_poCard->m_sTypeName = "Quaz.7510-x8";
    m_poCard->m_sSerialNumber = "6000";
}

void QvxDlgCombineSignalsToBusTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
    m_vpoOwned.clear();
    m_poCard.reset();
}

std::vector<QVX_DevDIChannel *> QvxDlgCombineSignalsToBusTest::vpoCardLines(int n)
{
    std::vector<QVX_DevDIChannel *> vpo;
    for (int i = 0; i < n; ++i) {
        auto *po = new QVX_DevDIChannel(100 + i);
        po->vSetDevice(m_poCard.get());
        po->vSetName(QString("DI-Ch%1").arg(i, 2, 10, QChar('0')));
        m_vpoOwned.emplace_back(po);
        vpo.push_back(po);
    }
    return vpo;
}

QVX_FileDIChannel *QvxDlgCombineSignalsToBusTest::poFileLine(const QString &sName, QVX_DevDIChannel *poSource)
{
    auto *po = new QVX_FileDIChannel(0);
    po->vSetName(sName);
    if (poSource)
        po->vSetSource(poSource);
    m_vpoOwned.emplace_back(po);
    return po;
}

void QvxDlgCombineSignalsToBusTest::proposedName_data()
{
    QTest::addColumn<QStringList>("lsTaken");
    QTest::addColumn<QString>("sProposed");
    QTest::newRow("free") << QStringList() << "Bus";
    QTest::newRow("Bus taken") << QStringList{"Bus"} << "Bus_01";
    QTest::newRow("Bus and Bus_01 taken") << QStringList{"Bus", "Bus_01"} << "Bus_02";
}

void QvxDlgCombineSignalsToBusTest::proposedName()
{
    QFETCH(QStringList, lsTaken);
    QFETCH(QString, sProposed);
    for (const QString &sName : lsTaken) {
        auto *po = new QVX_FileDIChannel(0);
        po->vSetName(sName);
        m_poSettings->vAddFileChannel(po);
    }
    std::vector<QVX_DevDIChannel *> vpoLines = vpoCardLines(2);
    QVX_DigitalBus *poBus = nullptr;
    bool bAdd = false, bRemove = false;
    QVX_DlgCombineSignalsToBus oDialog(&vpoLines, nullptr, &bAdd, &bRemove, &poBus);
    QCOMPARE(poChild<QLineEdit>(oDialog, "poLineEditBusName")->text(), sProposed);
    QVERIFY(poChild<QPushButton>(oDialog, "poButtonOk")->isEnabled());
    QCOMPARE(oDialog.windowTitle(), QString("Combine selected channels"));
    QCOMPARE(oDialog.sHelpDocument, QString("combinesignalstobus.html"));
}

// The markers stay at the ends through a row move and swap with the bit
// order; OK stores the lines in row order.
void QvxDlgCombineSignalsToBusTest::markersFollowOrder()
{
    std::vector<QVX_DevDIChannel *> vpoLines = vpoCardLines(4);
    QVX_DigitalBus *poBus = nullptr;
    bool bAdd = false, bRemove = false;
    QVX_DlgCombineSignalsToBus oDialog(&vpoLines, nullptr, &bAdd, &bRemove, &poBus);
    QCOMPARE(lsRows(oDialog), (QStringList{"DI-Ch00 (LSB)", "DI-Ch01", "DI-Ch02", "DI-Ch03 (MSB)"}));
    // A drag is a row move of the list's model: the first row goes last.
    auto *poList = poChild<QListWidget>(oDialog, "poListWidgetChannels");
    QVERIFY(poList->model()->moveRow(QModelIndex(), 0, QModelIndex(), 4));
    QCOMPARE(lsRows(oDialog), (QStringList{"DI-Ch01 (LSB)", "DI-Ch02", "DI-Ch03", "DI-Ch00 (MSB)"}));
    poChild<QRadioButton>(oDialog, "poRadioButtonBitOrderFall")->setChecked(true);
    QCOMPARE(lsRows(oDialog), (QStringList{"DI-Ch01 (MSB)", "DI-Ch02", "DI-Ch03", "DI-Ch00 (LSB)"}));
    poChild<QCheckBox>(oDialog, "poCheckBoxAddBus")->setChecked(false);
    poChild<QPushButton>(oDialog, "poButtonOk")->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QVERIFY(poBus);
    std::unique_ptr<QVX_DigitalBus> poOwned(poBus);
    QCOMPARE(lsLineNames(*poBus),
             (QStringList{"card:DI-Ch01", "card:DI-Ch02", "card:DI-Ch03", "card:DI-Ch00"}));
    QVERIFY(!poBus->m_bAscending);
    QVERIFY(!bAdd && bRemove);
    QCOMPARE(poBus->sGetName(), QString("Bus"));
    QCOMPARE(poBus->oGetColor(), QColor(Qt::yellow));
    QCOMPARE(poBus->lGetChID(), 0);

    // One line: the LSB mark is written first, so it ends in " (MSB)".
    std::vector<QVX_DevDIChannel *> vpoOne{vpoLines[0]};
    QVX_DigitalBus *poSingle = nullptr;
    QVX_DlgCombineSignalsToBus oOne(&vpoOne, nullptr, &bAdd, &bRemove, &poSingle);
    QCOMPARE(lsRows(oOne), QStringList{"DI-Ch00 (MSB)"});
}

void QvxDlgCombineSignalsToBusTest::tooManyLines_data()
{
    QTest::addColumn<bool>("bCardLines");
    QTest::addColumn<int>("lLines");
    QTest::newRow("65 card lines") << true << 65;
    QTest::newRow("70 file lines") << false << 70;
    QTest::newRow("64 card lines") << true << 64;
}

// A bus value has 64 bits: more lines are cut to the first 64, after a
// warning.
void QvxDlgCombineSignalsToBusTest::tooManyLines()
{
    QFETCH(bool, bCardLines);
    QFETCH(int, lLines);
    std::vector<QVX_DevDIChannel *> vpoCard;
    std::vector<QVX_Channel *> vpoFile;
    if (bCardLines)
        vpoCard = vpoCardLines(lLines);
    else
        for (int i = 0; i < lLines; ++i)
            vpoFile.push_back(poFileLine(QString("f%1").arg(i)));
    QVX_DigitalBus *poBus = nullptr;
    bool bAdd = false, bRemove = false;
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok),
                               lLines > 64 ? QVX_DialogAnswerer::lDefaultBoundMs : 300);
    QVX_DlgCombineSignalsToBus oDialog(&vpoCard, &vpoFile, &bAdd, &bRemove, &poBus);
    if (lLines > 64) {
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Too many channels for bus"));
        QCOMPARE(oAnswer.sGetText(),
                 QString("You can only combine up to 64 channels into a bus.\nYour selection will be adjusted."));
    } else {
        QVERIFY(oAnswer.sGetTitle().isEmpty());
    }
    const QStringList lsShown = lsRows(oDialog);
    QCOMPARE(lsShown.size(), 64);
    QVERIFY(lsShown.last().endsWith(bCardLines ? "DI-Ch63 (MSB)" : "f63 (MSB)"));
    if (bCardLines)
        QCOMPARE(vpoCard.size(), size_t(64));
}

// Card lines win over file channels; file channels that know their card
// line give card lines, file-only ones file lines; card lines cannot be
// subordinated.
void QvxDlgCombineSignalsToBusTest::whichLinesBecomeRows()
{
    std::vector<QVX_DevDIChannel *> vpoCard = vpoCardLines(2);
    bool bAdd = false, bRemove = false;
    {
        std::vector<QVX_Channel *> vpoFile{poFileLine("ignored")};
        QVX_DigitalBus *poBus = nullptr;
        QVX_DlgCombineSignalsToBus oDialog(&vpoCard, &vpoFile, &bAdd, &bRemove, &poBus);
        QCOMPARE(lsRows(oDialog), (QStringList{"DI-Ch00 (LSB)", "DI-Ch01 (MSB)"}));
        auto *poSubordinate = poChild<QCheckBox>(oDialog, "poCheckBoxSubordinate");
        QVERIFY(!poSubordinate->isEnabled());
        poChild<QPushButton>(oDialog, "poButtonOk")->click();
        std::unique_ptr<QVX_DigitalBus> poOwned(poBus);
        QVERIFY(poBus && !poBus->m_bSubordinate && poBus->m_bThirdFlag);
        QVERIFY(bAdd && bRemove);
    }
    {
        // Acquired lines still know their card line; a line read from a file
        // does not.
        std::vector<QVX_Channel *> vpoFile{poFileLine("acquired", vpoCard[1]), poFileLine("read")};
        std::vector<QVX_DevDIChannel *> vpoNone;
        QVX_DigitalBus *poBus = nullptr;
        QVX_DlgCombineSignalsToBus oDialog(&vpoNone, &vpoFile, &bAdd, &bRemove, &poBus);
        QCOMPARE(lsRows(oDialog), (QStringList{"acquired (LSB)", "read (MSB)"}));
        auto *poSubordinate = poChild<QCheckBox>(oDialog, "poCheckBoxSubordinate");
        QVERIFY(poSubordinate->isEnabled());
        poSubordinate->setChecked(true);
        poChild<QPushButton>(oDialog, "poButtonOk")->click();
        std::unique_ptr<QVX_DigitalBus> poOwned(poBus);
        QVERIFY(poBus);
        QCOMPARE(lsLineNames(*poBus), (QStringList{"card:DI-Ch01", "file:read"}));
        QVERIFY(poBus->m_bSubordinate);
    }
}

void QvxDlgCombineSignalsToBusTest::nameCheck()
{
    auto *poOther = new QVX_FileDIChannel(0);
    poOther->vSetName("other");
    m_poSettings->vAddFileChannel(poOther);
    auto *poBus = new QVX_DigitalBus(0);
    poBus->vSetName("mybus");
    std::vector<QVX_DevDIChannel *> vpoCard = vpoCardLines(2);
    poBus->m_voDevDIChannels = {vpoCard[0], vpoCard[1]};
    m_poSettings->vAddDigitalBus(poBus);

    QVX_DigitalBus *poEdited = poBus;
    QVX_DlgCombineSignalsToBus oDialog(nullptr, nullptr, nullptr, nullptr, &poEdited);
    auto *poName = poChild<QLineEdit>(oDialog, "poLineEditBusName");
    auto *poOk = poChild<QPushButton>(oDialog, "poButtonOk");
    QVERIFY(!poChild<QWidget>(oDialog, "poGroupCheckBoxes")->isEnabled());
    const QList<QPair<QString, bool>> lTyped{{"mybus", true}, {"other", false}, {"", false},
                                             {"new name", true}, {"mybus", true}, {"DI-Ch00", true}};
    for (const auto &rTyped : lTyped) {
        poName->setText(rTyped.first);
        QVERIFY2(poOk->isEnabled() == rTyped.second, qPrintable(rTyped.first));
    }
    // A new bus may not take that bus's name.
    QVX_DigitalBus *poNew = nullptr;
    bool bAdd = false, bRemove = false;
    QVX_DlgCombineSignalsToBus oNew(&vpoCard, nullptr, &bAdd, &bRemove, &poNew);
    poChild<QLineEdit>(oNew, "poLineEditBusName")->setText("mybus");
    QVERIFY(!poChild<QPushButton>(oNew, "poButtonOk")->isEnabled());
}

void QvxDlgCombineSignalsToBusTest::existingBusOrderChanged_data()
{
    QTest::addColumn<QString>("sEdit");
    QTest::addColumn<bool>("bChanged");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("name") << "name" << false;
    QTest::newRow("format") << "format" << false;
    QTest::newRow("bit order") << "bitorder" << true;
    QTest::newRow("row moved") << "move" << true;
    QTest::newRow("row moved back") << "moveback" << false;
}

void QvxDlgCombineSignalsToBusTest::existingBusOrderChanged()
{
    QFETCH(QString, sEdit);
    QFETCH(bool, bChanged);
    std::vector<QVX_Channel *> vpoFile{poFileLine("f0"), poFileLine("f1"), poFileLine("f2")};
    QVX_DigitalBus oBus(7);
    oBus.vSetName("bus");
    oBus.vSetColor(Qt::green);
    oBus.m_iDisplayFormat = QVX_DigitalBus::FORMAT_OCTAL;
    for (QVX_Channel *po : vpoFile)
        oBus.m_voFileDIChannels.append(po->poGetFileDIChannel());
    QVX_DigitalBus *poEdited = &oBus;
    QVX_DlgCombineSignalsToBus oDialog(nullptr, nullptr, nullptr, nullptr, &poEdited);
    QCOMPARE(lsRows(oDialog), (QStringList{"f0 (LSB)", "f1", "f2 (MSB)"}));
    QVERIFY(poChild<QRadioButton>(oDialog, "poRadioButtonOctFormat")->isChecked());
    auto *poModel = poChild<QListWidget>(oDialog, "poListWidgetChannels")->model();
    if (sEdit == "name")
        poChild<QLineEdit>(oDialog, "poLineEditBusName")->setText("renamed");
    else if (sEdit == "format")
        poChild<QRadioButton>(oDialog, "poRadioButtonSignedFormat")->setChecked(true);
    else if (sEdit == "bitorder")
        poChild<QRadioButton>(oDialog, "poRadioButtonBitOrderFall")->setChecked(true);
    else if (sEdit == "move")
        QVERIFY(poModel->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    else if (sEdit == "moveback") {
        QVERIFY(poModel->moveRow(QModelIndex(), 2, QModelIndex(), 0));
        QVERIFY(poModel->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    }
    poChild<QPushButton>(oDialog, "poButtonOk")->click();
    QCOMPARE(oDialog.bBusOrderChanged, bChanged);
    QCOMPARE(oBus.sGetName(), sEdit == "name" ? QString("renamed") : QString("bus"));
    QCOMPARE(oBus.oGetColor(), QColor(Qt::green));
    QCOMPARE(oBus.lGetChID(), 7);
    QCOMPARE(oBus.m_iDisplayFormat,
             sEdit == "format" ? QVX_DigitalBus::FORMAT_SIGNED : QVX_DigitalBus::FORMAT_OCTAL);
    QCOMPARE(lsLineNames(oBus), sEdit == "move" ? (QStringList{"file:f2", "file:f0", "file:f1"})
                                                : (QStringList{"file:f0", "file:f1", "file:f2"}));
}

void QvxDlgCombineSignalsToBusTest::cancelCreatesNothing()
{
    std::vector<QVX_DevDIChannel *> vpoCard = vpoCardLines(3);
    QVX_DigitalBus *poBus = nullptr;
    bool bAdd = false, bRemove = false;
    QVX_DlgCombineSignalsToBus oDialog(&vpoCard, nullptr, &bAdd, &bRemove, &poBus);
    poChild<QPushButton>(oDialog, "poButtonCancel")->click();
    QCOMPARE(oDialog.result(), int(QDialog::Rejected));
    QVERIFY(!poBus);
    QVERIFY(!bAdd && !bRemove);
}

void QvxDlgCombineSignalsToBusTest::numberFormats()
{
    const QList<QPair<const char *, int>> lFormats{{"poRadioButtonBinFormat", 0},
                                                   {"poRadioButtonHexFormat", 1},
                                                   {"poRadioButtonOctFormat", 2},
                                                   {"poRadioButtonSignedFormat", 3},
                                                   {"poRadioButtonUnsignedFormat", 4}};
    std::vector<QVX_DevDIChannel *> vpoCard = vpoCardLines(2);
    for (const auto &rFormat : lFormats) {
        QVX_DigitalBus *poBus = nullptr;
        bool bAdd = false, bRemove = false;
        QVX_DlgCombineSignalsToBus oDialog(&vpoCard, nullptr, &bAdd, &bRemove, &poBus);
        QVERIFY(poChild<QRadioButton>(oDialog, "poRadioButtonHexFormat")->isChecked());
        poChild<QRadioButton>(oDialog, rFormat.first)->setChecked(true);
        poChild<QPushButton>(oDialog, "poButtonOk")->click();
        std::unique_ptr<QVX_DigitalBus> poOwned(poBus);
        QVERIFY(poBus);
        QCOMPARE(poBus->m_iDisplayFormat, rFormat.second);
    }
}

QTEST_MAIN(QvxDlgCombineSignalsToBusTest)
#include "qvxdlgcombinesignalstobus_test.moc"
