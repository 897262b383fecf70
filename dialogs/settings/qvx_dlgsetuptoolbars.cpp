// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/qvx_dlgsetuptoolbars.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/toolbars/qvx_action.h"
#include "widgets/toolbars/qvx_toolbar.h"

namespace
{
QString sToolbarsTr(const char* pszText) { return QCoreApplication::translate("DlgSetupToolbars", pszText); }
}  // namespace

QVX_DlgSetupToolbars::QVX_DlgSetupToolbars(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("DlgSetupToolbars"));
    setWindowTitle(sToolbarsTr(QT_TRANSLATE_NOOP("DlgSetupToolbars", "Setup toolbars")));
    setModal(true);
    resize(395, 343);
    setSizeGripEnabled(true);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("vboxLayout"));
    m_poTabWidget = new QTabWidget(this);
    m_poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    m_poTabWidget->setToolTip(
        sToolbarsTr(QT_TRANSLATE_NOOP("DlgSetupToolbars", "Check items to show the command buttons within the toolbar")));
    auto* poFirst = new QWidget(m_poTabWidget);
    poFirst->setObjectName(QStringLiteral("tab"));
    m_poTabWidget->addTab(poFirst, sToolbarsTr(QT_TRANSLATE_NOOP("DlgSetupToolbars", "Tab 1")));
    m_poTabWidget->setCurrentIndex(0);
    poLayout->addWidget(m_poTabWidget);
    auto* poClose = new QPushButton(sToolbarsTr(QT_TRANSLATE_NOOP("DlgSetupToolbars", "Close")), this);
    poClose->setObjectName(QStringLiteral("poButtonClose"));
    poLayout->addWidget(poClose);
    connect(poClose, &QPushButton::clicked, this, &QWidget::close);
    sHelpDocument = QStringLiteral("setuptoolbar.html");
}

void QVX_DlgSetupToolbars::vAddToolBar(QVX_ToolBar* poToolBar)
{
    if (!poToolBar)
        return;
    QWidget* poPage = nullptr;
    if (m_bFirstToolBar) {
        m_poTabWidget->setTabText(0, poToolBar->windowTitle());
        poPage = m_poTabWidget->widget(0);
        m_bFirstToolBar = false;
    } else {
        poPage = new QWidget(m_poTabWidget);
        m_poTabWidget->addTab(poPage, poToolBar->windowTitle());
    }
    auto* poPageLayout = new QVBoxLayout(poPage);
    auto* poList = new QListWidget(poPage);
    poPageLayout->addWidget(poList);
    connect(poList, &QListWidget::itemClicked, this, &QVX_DlgSetupToolbars::slListItemClicked);
    for (QVX_Action* poAction : poToolBar->allActions()) {
        if (!poAction || !poAction->bConfigurable)
            continue;
        auto* poItem = new QListWidgetItem(poAction->icon(), poAction->text());
        poItem->setData(Qt::UserRole, m_lNextItemId);
        poItem->setCheckState(poAction->bShowInToolBar ? Qt::Checked : Qt::Unchecked);
        poList->addItem(poItem);
        m_mapItems.insert(m_lNextItemId, poAction);
        ++m_lNextItemId;
    }
    m_lpoToolBars.append(poToolBar);
}

void QVX_DlgSetupToolbars::slListItemClicked(QListWidgetItem* poItem)
{
    if (!poItem)
        return;
    QVX_Action* poAction = m_mapItems.value(poItem->data(Qt::UserRole).toInt(), nullptr);
    if (poAction)
        poAction->bShowInToolBar = poItem->checkState() == Qt::Checked;
}

void QVX_DlgSetupToolbars::vRebuildToolBars()
{
    for (QVX_ToolBar* po : qAsConst(m_lpoToolBars))
        po->rebuild();
}

void QVX_DlgSetupToolbars::closeEvent(QCloseEvent* poEvent)
{
    vRebuildToolBars();
    poEvent->accept();
    QVX_Dialog::closeEvent(poEvent);
}

void QVX_DlgSetupToolbars::done(int lResult)
{
    // Escape ends the dialog without a close event; the flags its clicks
    // changed stay changed, so the tool bars must show them now as well.
    vRebuildToolBars();
    QVX_Dialog::done(lResult);
}
