// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgsyncdisplays.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/display/qvx_dlgsyncdisplaysetup.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_syncdispcontrol.h"

namespace
{
// Lets the user change the sync groups of displays through buttons that act on the process-wide
// QVX_SyncDispControl at once, so closing the dialog undoes nothing. The constructor builds the
// widgets and then calls vUpdateView(), which sets title and buttons from the current state and
// refills the group list. Clearing and removing keep the dialog open and refresh it the same way,
// while the other actions end it. The actions record a change in m_bChanged, and slClose() turns
// that into the dialog result. A negative lSyncGroup means that the display is in no group.
QString sSyncTr(const char *pszText)
{
    // The context must match the one in the QT_TRANSLATE_NOOP markers below; tr() would look under
    // the class name with its QVX_ prefix and miss these texts.
    return QCoreApplication::translate("DlgSyncDisplays", pszText);
}
}

QVX_DlgSyncDisplays::QVX_DlgSyncDisplays(QVX_BaseDisplay *poDisplay, QWidget *poParent)
    : QVX_Dialog(poParent), m_poDisplay(poDisplay)
{
    setObjectName(QStringLiteral("DlgSyncDisplays"));
    setModal(true);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("vboxLayout"));
    // Text and tip arrive untranslated: the QT_TRANSLATE_NOOP at the call only marks the literal
    // for the translation tools, and sSyncTr() looks it up here. A null tip, as for Close, sets no
    // tool tip.
    auto poButton = [this](QWidget *poParentWidget, const char *pszText, const char *pszName, const char *pszTip,
                           void (QVX_DlgSyncDisplays::*pfn)()) {
        auto *po = new QPushButton(sSyncTr(pszText), poParentWidget);
        po->setObjectName(QString::fromLatin1(pszName));
        if (pszTip)
            po->setToolTip(sSyncTr(pszTip));
        // In a dialog, push buttons are auto-default unless told otherwise, so without this Enter
        // could press one and change groups by accident.
        po->setAutoDefault(false);
        connect(po, &QPushButton::clicked, this, pfn);
        return po;
    };

    auto *poGroup1 = new QGroupBox(this);
    poGroup1->setObjectName(QStringLiteral("poGroup1"));
    auto *poRow1 = new QHBoxLayout(poGroup1);
    poRow1->addWidget(poButton(poGroup1, QT_TRANSLATE_NOOP("DlgSyncDisplays", "Sync all displays"), "poButtonSyncAll",
                               QT_TRANSLATE_NOOP("DlgSyncDisplays",
                                                 "All current displays on the screen are put into a display "
                                                 "synchronization group depending on their types. There are 3 groups "
                                                 "of displays:<ul><li><i>Time domain</i> sync group (Analog, Digital, "
                                                 "Spread)</li><li><i>FFT</i> sync group</li><li><i>Histogram</i> sync "
                                                 "group</li></ul>"),
                               &QVX_DlgSyncDisplays::slSyncAllDisplays));
    m_poButtonClearSync = poButton(poGroup1, QT_TRANSLATE_NOOP("DlgSyncDisplays", "Clear all sync groups"),
                                   "poButtonClearSync",
                                   QT_TRANSLATE_NOOP("DlgSyncDisplays", "Deletes all existing display synchronization groups"),
                                   &QVX_DlgSyncDisplays::slClearSync);
    poRow1->addWidget(m_poButtonClearSync);
    poLayout->addWidget(poGroup1);

    auto *poGroup2 = new QGroupBox(this);
    poGroup2->setObjectName(QStringLiteral("poGroup2"));
    auto *poColumn2 = new QVBoxLayout(poGroup2);
    auto *poRow2 = new QHBoxLayout();
    m_poButtonAdd = poButton(poGroup2, QT_TRANSLATE_NOOP("DlgSyncDisplays", "Add to sync group"), "poButtonAdd",
                             QT_TRANSLATE_NOOP("DlgSyncDisplays",
                                               "The current display is added to the display group shown right to the "
                                               "button"),
                             &QVX_DlgSyncDisplays::slAddToGroup);
    poRow2->addWidget(m_poButtonAdd);
    m_poComboBoxSyncGroups = new QComboBox(poGroup2);
    m_poComboBoxSyncGroups->setObjectName(QStringLiteral("poComboBoxSyncGroups"));
    m_poComboBoxSyncGroups->setToolTip(sSyncTr(QT_TRANSLATE_NOOP("DlgSyncDisplays", "The display group this display belongs to")));
    poRow2->addWidget(m_poComboBoxSyncGroups, 1);
    poColumn2->addLayout(poRow2);
    poColumn2->addWidget(poButton(poGroup2, QT_TRANSLATE_NOOP("DlgSyncDisplays", "Create new sync group"),
                                  "poButtonCreate", QT_TRANSLATE_NOOP("DlgSyncDisplays", "Creates a new display sync group"),
                                  &QVX_DlgSyncDisplays::slCreateNewGroup));
    m_poButtonRemove = poButton(poGroup2, QT_TRANSLATE_NOOP("DlgSyncDisplays", "Remove from sync group"),
                                "poButtonRemove",
                                QT_TRANSLATE_NOOP("DlgSyncDisplays",
                                                  "The current display is removed from the display group it currently "
                                                  "belongs to"),
                                &QVX_DlgSyncDisplays::slRemoveFromGroup);
    poColumn2->addWidget(m_poButtonRemove);
    poLayout->addWidget(poGroup2);
    poLayout->addStretch(1);
    poLayout->addWidget(poButton(this, QT_TRANSLATE_NOOP("DlgSyncDisplays", "Close"), "poButtonClose", nullptr,
                                 &QVX_DlgSyncDisplays::slClose));
    resize(310, 221);
    // Needs the buttons and the combo box made above, as it uses their pointers unchecked.
    vUpdateView();
    sHelpDocument = QStringLiteral("setupsyncdisplays.html");
}

void QVX_DlgSyncDisplays::vUpdateView()
{
    QVX_SyncDispControl *poSync = QVX_SyncDispControl::poGetInstance();
    m_poButtonClearSync->setEnabled(poSync->hasGroupMembers());
    const QString sTitle = m_poDisplay ? m_poDisplay->sGetTitle() : QString();
    // Without a display this stays false, which gives the "is not synced" title and a disabled
    // remove button.
    const bool bInGroup = m_poDisplay && m_poDisplay->lSyncGroup >= 0;
    if (bInGroup) {
        // For group 2 the title ends in the class name, a hyphen and 2, the same form as in the
        // list entries.
        setWindowTitle(sTitle + QLatin1Char(' ') + sSyncTr(QT_TRANSLATE_NOOP("DlgSyncDisplays", "is synced to group "))
                       + QVX_SyncDispControl::getSyncClassName(m_poDisplay) + QLatin1Char('-')
                       + QString::number(m_poDisplay->lSyncGroup));
    } else {
        setWindowTitle(sTitle + QLatin1Char(' ') + sSyncTr(QT_TRANSLATE_NOOP("DlgSyncDisplays", "is not synced")));
    }
    m_poButtonRemove->setEnabled(bInGroup);
    vFillGroupList();
}

void QVX_DlgSyncDisplays::vFillGroupList()
{
    m_poComboBoxSyncGroups->clear();
    const QList<int> llIds = QVX_SyncDispControl::poGetInstance()->getGroupIds(m_poDisplay);
    const bool bAny = !llIds.isEmpty();
    m_poComboBoxSyncGroups->setEnabled(bAny);
    m_poButtonAdd->setEnabled(bAny);
    const QString sClass = QVX_SyncDispControl::getSyncClassName(m_poDisplay);
    // Each entry carries its id as item data, because the position in the list need not equal the
    // id. With ids 0, 2 and 5 and the display in group 2, findData() below returns index 1.
    for (int lId : llIds)
        m_poComboBoxSyncGroups->addItem(sSyncTr(QT_TRANSLATE_NOOP("DlgSyncDisplays", "Group ")) + sClass + QLatin1Char('-')
                                            + QString::number(lId),
                                        lId);
    // The display's own group comes first to the eye; any other entry is a
    // change the user picks.
    if (m_poDisplay) {
        // A result of -1 means the display's group is not listed; the combo box then stays on its
        // first entry, which Qt selects when items are added to an empty list.
        const int lIndex = m_poComboBoxSyncGroups->findData(m_poDisplay->lSyncGroup);
        if (lIndex >= 0)
            m_poComboBoxSyncGroups->setCurrentIndex(lIndex);
    }
}

void QVX_DlgSyncDisplays::slSyncAllDisplays()
{
    QVX_DlgSyncDisplaySetup oSetup(this);
    // The result of exec() is not used: the three states are read from the check boxes however the
    // setup was closed, and the sync then runs.
    oSetup.exec();
    QVX_SyncDispControl::poGetInstance()->syncAllDisplays(oSetup.bSyncX(), oSetup.bSyncY(), oSetup.bSyncCursor());
    m_bChanged = true;
    accept();
}

void QVX_DlgSyncDisplays::slClearSync()
{
    QVX_SyncDispControl::poGetInstance()->clearSync();
    m_bChanged = true;
    vUpdateView();
}

void QVX_DlgSyncDisplays::slCreateNewGroup()
{
    if (!m_poDisplay)
        return;
    QVX_DlgSyncDisplaySetup oSetup(this);
    oSetup.exec();
    // A negative return counts as no group made. The dialog closes either way, and reports
    // Rejected if no earlier action changed anything.
    if (QVX_SyncDispControl::poGetInstance()->createSyncGroup(m_poDisplay, oSetup.bSyncX(), oSetup.bSyncY(),
                                                              oSetup.bSyncCursor())
        >= 0)
        m_bChanged = true;
    slClose();
}

void QVX_DlgSyncDisplays::slAddToGroup()
{
    // currentIndex() is -1 while the list is empty.
    if (m_poComboBoxSyncGroups->currentIndex() < 0 || !m_poDisplay)
        return;
    const int lId = m_poComboBoxSyncGroups->currentData().toInt();
    // The registry leaves the old group first; joining the group the display
    // is in already changes nothing and is no change to announce.
    if (lId != m_poDisplay->lSyncGroup) {
        QVX_SyncDispControl::poGetInstance()->addToSyncGroup(lId, m_poDisplay);
        // The change counts only if the display now carries the chosen id, so a join that did not
        // take effect is not reported.
        if (m_poDisplay->lSyncGroup == lId)
            m_bChanged = true;
    }
    slClose();
}

void QVX_DlgSyncDisplays::slRemoveFromGroup()
{
    if (!m_poDisplay || m_poDisplay->lSyncGroup < 0)
        return;
    QVX_SyncDispControl::poGetInstance()->removeFromSyncGroup(m_poDisplay);
    m_bChanged = true;
    vUpdateView();
}

void QVX_DlgSyncDisplays::slClose()
{
    // After a clear or remove, Escape still returns Rejected while bChanged() is true, so a caller
    // that must know of those changes has to ask bChanged() and not rely on the result alone.
    done(m_bChanged ? QDialog::Accepted : QDialog::Rejected);
}
