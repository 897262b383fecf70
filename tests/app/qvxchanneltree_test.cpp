// SPDX-License-Identifier: GPL-3.0-or-later
// The "Input Channels" dock of the program as it starts (runQuvex6, no
// serial number, no start manager) on the demo digitizer SN100000 and the
// demo digital I/O card SN100002 of one sync group, stored as the default
// devices: the dock's tree lists the digitizer's four inputs with their
// range texts under "Analog Input" and the digital card's 16 lines under
// "Digital Input", while "Import" and "Calculation" stay hidden. Exit code 0
// when every check holds.
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include "qvx_devaichannel.h"
#include "qvx_dlgchannellist.h"
#include "qvx_dlgchannels.h"
#include "qvx_mainwindow.h"
#include "qvx_settings.h"
#include "qvx_testpaths.h"
#include "qvx_treechannelitem.h"
#include "qvxapptesthome.h"

namespace {

QStringList g_lsFailures;
bool g_bChecked = false;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QStringList lsChildren(const QTreeWidgetItem *po)
{
    QStringList ls;
    for (int i = 0; po && i < po->childCount(); ++i)
        ls << po->child(i)->text(0);
    return ls;
}

void vCheckDock(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    QVX_DlgChannels *poPage = poWindow->findChild<QVX_DlgChannels *>();
    QVX_DlgChannelList *poTree = poPage ? poPage->findChild<QVX_DlgChannelList *>("poChannelList") : nullptr;
    vCheck(poTree != nullptr, "the input channel page holds no tree");
    if (!poTree)
        return;
    vCheck(poTree->isVisible(), "the tree is not shown in the dock");
    QStringList lsShown;
    for (int i = 0; i < poTree->topLevelItemCount(); ++i)
        if (!poTree->topLevelItem(i)->isHidden())
            lsShown << poTree->topLevelItem(i)->text(0);
    vCheck(lsShown == QStringList({"Analog Input", "Digital Input"}),
           "shown groups: " + lsShown.join(", "));
    vCheck(lsChildren(poTree->poItemAIGroup) == QStringList{"Quaz.4440-x8 SN100000"},
           "analog cards: " + lsChildren(poTree->poItemAIGroup).join(", "));
    vCheck(lsChildren(poTree->poItemDIGroup) == QStringList{"Quaz.7510-x8 SN100002"},
           "digital cards: " + lsChildren(poTree->poItemDIGroup).join(", "));
    QTreeWidgetItem *poAICard = poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    vCheck(poAICard && poAICard->childCount() == 4, "the digitizer row does not hold four inputs");
    for (int i = 0; poAICard && i < poAICard->childCount(); ++i) {
        auto *poRow = static_cast<QVX_TreeChannelItem *>(poAICard->child(i));
        QVX_DevAIChannel *poChannel = poRow->poChannel ? poRow->poChannel->poToDevAIChannel() : nullptr;
        vCheck(poChannel && poRow->text(0) == poChannel->sGetName(), QString("input row %1 names no input").arg(i));
        vCheck(poChannel && poChannel->lGetChannelIndex() == i, QString("input row %1 out of order").arg(i));
        // The demo digitizer starts in its ±1 V range.
        vCheck(poRow->text(8) == QString::fromUtf8("± 1.00 V"), QString("range of row %1: %2").arg(i).arg(poRow->text(8)));
    }
    vCheck(!poTree->isColumnHidden(8), "the Range column is hidden");
    QTreeWidgetItem *poDICard = poTree->poItemDIGroup ? poTree->poItemDIGroup->child(0) : nullptr;
    vCheck(poDICard && poDICard->childCount() == 16,
           QString("the digital card row holds %1 lines").arg(poDICard ? poDICard->childCount() : -1));
    vCheck(poTree->poItemImportGroup && poTree->poItemImportGroup->isHidden(), "\"Import\" is shown");
    vCheck(poTree->poItemCalcGroup && poTree->poItemCalcGroup->isHidden(), "\"Calculation\" is shown");
}

void vPoll()
{
    static QPointer<QVX_MainWindow> s_poSeen;
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        if (!poWindow || !poWindow->isVisible() || s_poSeen)
            continue;
        s_poSeen = poWindow;
        QTimer::singleShot(300, poWindow, [poWindow]() {
            vCheckDock(poWindow);
            poWindow->close();
        });
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    // A start that never shows its window ends as a failure, not a hang.
    QTimer::singleShot(60000, qApp, [] {
        g_lsFailures.append("no main window within 60 s");
        QApplication::exit(1);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxchanneltree";
    if (!bPrepareAppTestHome(sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(sDir));
        return 1;
    }
    vResetAppProgramSettings();
    if (!bPrepareDigitizerAndDigitalCards(sDir)) {
        std::fprintf(stderr, "FAIL: cannot write the driver setup file\n");
        return 1;
    }
    const int lResult = lRunQuvex6({});
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vCheck(g_bChecked, "the dock was never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the dock lists both demo cards' inputs\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
