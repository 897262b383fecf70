// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectinfos.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "project/projectinfoelement.h"
#include "project/qvx_projectinfowidget.h"

namespace {

// Shows two info forms in a vertical splitter and passes their change signals on. Each setter
// gives a borrowed field list to one form, builds it and shows or hides its scroll area. The
// context menu works in two steps: contextMenuEvent stores the widget under the mouse and the tab
// number of its form, and slEditForm and slShowReportName read these once an action is chosen.
constexpr int kTabAcquisitionDesigner = 3;
constexpr int kTabProjectDesigner = 4;

// One scroll area of the splitter with its contents widget and the form.
QScrollArea *poFormArea(QSplitter *poSplitter, const char *pcArea, const char *pcContents, const char *pcForm,
                        QWidget *&rpoContents, QVX_ProjectInfoWidget *&rpoForm)
{
    auto *poArea = new QScrollArea(poSplitter);
    poArea->setObjectName(QLatin1String(pcArea));
    poArea->setWidgetResizable(true);
    // Has no parent until setWidget() below hands it to the scroll area. The form is its child, so
    // deleting the area deletes both; the caller's pointers only refer to them.
    rpoContents = new QWidget();
    rpoContents->setObjectName(QLatin1String(pcContents));
    auto *poLayout = new QVBoxLayout(rpoContents);
    rpoForm = new QVX_ProjectInfoWidget(rpoContents);
    rpoForm->setObjectName(QLatin1String(pcForm));
    poLayout->addWidget(rpoForm);
    poArea->setWidget(rpoContents);
    poSplitter->addWidget(poArea);
    return poArea;
}

}  // namespace

QVX_DlgProjectInfos::QVX_DlgProjectInfos(QWidget *poParent) : QWidget(poParent)
{
    setObjectName(QStringLiteral("DlgProjectInfos"));
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->setSpacing(6);
    poSplitter = new QSplitter(Qt::Vertical, this);
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    poLayout->addWidget(poSplitter);
    // The order of the two calls puts the project form above the file form.
    poScrollAreaProjectInfos =
        poFormArea(poSplitter, "poScrollAreaProjectInfos", "poScrollAreaProjectInfosWidgetContents",
                   "poWidgetProjectInfos", poScrollAreaProjectInfosWidgetContents, poWidgetProjectInfos);
    poScrollAreaFileInfos = poFormArea(poSplitter, "poScrollAreaFileInfos", "poScrollAreaFileInfosWidgetContents",
                                       "poWidgetFileInfos", poScrollAreaFileInfosWidgetContents, poWidgetFileInfos);
    // Both areas stay hidden until a setter receives a list with fields.
    poScrollAreaProjectInfos->hide();
    poScrollAreaFileInfos->hide();

    m_poActEditForm = new QAction(tr("Edit Form..."), this);
    connect(m_poActEditForm, &QAction::triggered, this, &QVX_DlgProjectInfos::slEditForm);
    m_poActShowReportName = new QAction(tr("Show Report Template Name"), this);
    connect(m_poActShowReportName, &QAction::triggered, this, &QVX_DlgProjectInfos::slShowReportName);
    m_poMenu = new QMenu(this);
    m_poMenu->addAction(m_poActEditForm);
    m_poMenu->addAction(m_poActShowReportName);

    // Signal connected to signal: the page emits its own without a slot in between.
    connect(poWidgetProjectInfos, &QVX_ProjectInfoWidget::sigInfosChanged, this,
            &QVX_DlgProjectInfos::sigProjectInfosChanged);
    connect(poWidgetFileInfos, &QVX_ProjectInfoWidget::sigInfosChanged, this,
            &QVX_DlgProjectInfos::sigFileInfosChanged);
}

void QVX_DlgProjectInfos::vSetProjectInfoFields(QVector<ProjectInfoField> *poFields)
{
    // The list must be set before the build, which makes the form from it. A null or empty list
    // hides the area.
    poWidgetProjectInfos->vSetFields(poFields);
    poWidgetProjectInfos->vBuildForm(false);
    poScrollAreaProjectInfos->setVisible(poFields && !poFields->isEmpty());
}

void QVX_DlgProjectInfos::vSetFileInfoFields(QVector<ProjectInfoField> *poFields)
{
    poWidgetFileInfos->vSetFields(poFields);
    poWidgetFileInfos->vBuildForm(false);
    poScrollAreaFileInfos->setVisible(poFields && !poFields->isEmpty());
}

void QVX_DlgProjectInfos::vClear()
{
    poWidgetProjectInfos->vClear();
    poWidgetFileInfos->vClear();
    // With no stored widget, slShowReportName finds no label and returns.
    m_poMenuWidget = nullptr;
}

bool QVX_DlgProjectInfos::bProjectInfosValid() const
{
    return poWidgetProjectInfos->bIsValid();
}

void QVX_DlgProjectInfos::vReloadProjectInfos()
{
    // Refresh first, check second, so the check sees the values the query dialog wrote.
    poWidgetProjectInfos->vUpdateGUIFromTextFields();
    poWidgetProjectInfos->slVerify();
}

QByteArray QVX_DlgProjectInfos::vSaveSplitterState() const
{
    return poSplitter->saveState();
}

void QVX_DlgProjectInfos::vRestoreSplitterState(const QByteArray &oState)
{
    poSplitter->restoreState(oState);
}

void QVX_DlgProjectInfos::contextMenuEvent(QContextMenuEvent *poEvent)
{
    // Starts with the project form and changes only for the file form or a direct child of it: a
    // label of the file form gives 3, a label of the project form keeps 4.
    m_lTabIndex = kTabProjectDesigner;
    QWidget *poWidget = childAt(poEvent->pos());
    m_poMenuWidget = poWidget;
    if (poWidget && (poWidget == poWidgetFileInfos || poWidget->parentWidget() == poWidgetFileInfos))
        m_lTabIndex = kTabAcquisitionDesigner;
    // Over a form's empty space there is no field to name.
    const bool bArea = poWidget == poWidgetProjectInfos || poWidget == poWidgetFileInfos ||
                       poWidget == poScrollAreaProjectInfosWidgetContents ||
                       poWidget == poScrollAreaFileInfosWidgetContents;
    m_poActShowReportName->setVisible(!bArea);
    // exec() runs its own event loop, and the chosen action's slot is called before it returns;
    // the tab number and the widget must therefore be stored by now.
    m_poMenu->exec(QCursor::pos());
}

void QVX_DlgProjectInfos::slEditForm()
{
    Q_EMIT sigCallSettingsDialog(m_lTabIndex, true);
}

void QVX_DlgProjectInfos::slShowReportName()
{
    // Null when the label was destroyed in the meantime, and also when the mouse was over
    // something other than a label, such as an input field.
    auto *poLabel = qobject_cast<QLabel *>(m_poMenuWidget.data());
    if (!poLabel)
        return;
    QVX_ProjectInfoWidget *poForm = m_lTabIndex == kTabAcquisitionDesigner ? poWidgetFileInfos : poWidgetProjectInfos;
    // An empty mandatory field's label carries the red asterisk: the field's
    // own label text names it.
    QString sLabel = poLabel->text();
    // The element is found by its label widget, not by text, so two fields with the same caption
    // are not mixed up.
    for (const ProjectInfoElement *poElement : poForm->oGetElements()) {
        if (poElement->poGetLabel() == poLabel)
            sLabel = poElement->sGetLabelText();
    }
    poForm->vShowReportName(sLabel);
}
