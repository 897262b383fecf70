// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_reportelementselector.h"

#include "settings/calcresultset.h"
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "project/projectdata.h"
#include "project/qvx_project.h"
#include "report/qvx_reportcatalogue.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

#include <QHeaderView>
#include <QPalette>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// What an entry is, for the result operations: they read texts and
// placeholders only, never the objects stored at construction.
constexpr int kRoleKind = Qt::UserRole + 3;
enum EntryKind
{
    kOther = 0,
    kJob,
    kChildSet,
};

template <typename T>
QVariant oObject(T* po)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(po));
}

bool bChecked(const QTreeWidgetItem* po) { return po->checkState(0) == Qt::Checked; }

QString sMacro(const QTreeWidgetItem* po) { return po->data(0, QVX_ReportElementSelector::kRoleMacro).toString(); }

// The placeholder without its key and the "." after it.
QString sRelative(const QTreeWidgetItem* po, const QString& sKey) { return sMacro(po).mid(sKey.size() + 1); }

// A set whose first result has an x position offers ".x" and ".y".
bool bHasX(const CalcResultSet* po)
{
    return po && !po->loEntries.isEmpty() && po->loEntries.first().dPosX1 != CalcResultEntry::kNoPosition;
}

void vCheckedLeaves(const QTreeWidgetItem* po, QStringList* pls, const QString& sKey)
{
    for (int i = 0; i < po->childCount(); ++i) {
        const QTreeWidgetItem* poChild = po->child(i);
        if (poChild->childCount() > 0)
            vCheckedLeaves(poChild, pls, sKey);
        else if (bChecked(poChild))
            *pls << (sKey.isNull() ? sMacro(poChild) : sRelative(poChild, sKey));
    }
}

// An entry painted in its channel's colour gets the palette's text or base
// colour, whichever stands out more from it: a generator's outputs are
// black, a digitizer's inputs bright.
QBrush oReadableOn(const QColor& oBackground, const QPalette& oPalette)
{
    const QColor oText = oPalette.color(QPalette::Text);
    const QColor oBase = oPalette.color(QPalette::Base);
    const int l = qGray(oBackground.rgb());
    return QBrush(std::abs(qGray(oText.rgb()) - l) >= std::abs(qGray(oBase.rgb()) - l) ? oText : oBase);
}

}  // namespace

QVX_ReportElementSelector::QVX_ReportElementSelector(QWidget* poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags)
{
    vBuildForm();
    vBuildCalculationTree();
    connect(poTreeWidgetCalculations, &QTreeWidget::itemDoubleClicked, this, &QVX_ReportElementSelector::slEmitSignal);
    vBuildInfoTree();
    connect(poTreeWidgetInfo, &QTreeWidget::itemDoubleClicked, this, &QVX_ReportElementSelector::slEmitSignal);
    vBuildChannelTree();
    connect(poTreeWidgetChannelSettings, &QTreeWidget::itemClicked, this,
            &QVX_ReportElementSelector::slChannelItemClicked);
    for (QTreeWidget* po : {poTreeWidgetChannelSettings, poTreeWidgetProject, poTreeWidgetDisplays})
        connect(po, &QTreeWidget::itemDoubleClicked, this, &QVX_ReportElementSelector::slEmitSignal);
}

// The window type Qt::Tool makes the toolbox; anything else a checklist.
bool QVX_ReportElementSelector::bToolbox() const { return (windowFlags() & 0x0b) == 0x0b; }

void QVX_ReportElementSelector::vBuildForm()
{
    setWindowTitle(QStringLiteral("QVX_ReportElementSelector"));
    resize(400, 300);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poTabWidget = new QTabWidget(this);
    poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    poLayout->addWidget(poTabWidget);
    const auto poTab = [this](const char* pszTab, const char* pszTree, const QString& sText, int lColumns,
                              QWidget** ppoTab) {
        auto* po = new QWidget(poTabWidget);
        po->setObjectName(QLatin1String(pszTab));
        auto* poTabLayout = new QVBoxLayout(po);
        poTabLayout->setSpacing(6);
        poTabLayout->setContentsMargins(11, 11, 11, 11);
        auto* poTree = new QTreeWidget(po);
        poTree->setObjectName(QLatin1String(pszTree));
        poTree->setColumnCount(lColumns);
        poTree->setHeaderHidden(true);
        poTree->header()->setSectionResizeMode(QHeaderView::Stretch);
        poTabLayout->addWidget(poTree);
        poTabWidget->addTab(po, sText);
        if (ppoTab)
            *ppoTab = po;
        return poTree;
    };
    poTreeWidgetDisplays = poTab("poTabDisplay", "poTreeWidgetDisplays", tr("Display"), 1, nullptr);
    poTreeWidgetCalculations = poTab("poTabCalculation", "poTreeWidgetCalculations", tr("Calculation"), 1, nullptr);
    poTreeWidgetInfo = poTab("poTabInfo", "poTreeWidgetInfo", tr("Info"), 2, nullptr);
    poTreeWidgetChannelSettings =
        poTab("poTabChannelSettings", "poTreeWidgetChannelSettings", tr("Channel Settings"), 1, nullptr);
    poTreeWidgetProject = poTab("poTabProject", "poTreeWidgetProject", tr("Project"), 1, &poTabProject);
    poTabWidget->setCurrentIndex(0);
}

QTreeWidgetItem* QVX_ReportElementSelector::poEntry(const QString& sText, const QString& sMacro, bool bGroup) const
{
    auto* po = new QTreeWidgetItem(QStringList{sText});
    if (!sMacro.isNull())
        po->setData(0, kRoleMacro, sMacro);
    if (bToolbox()) {
        po->setFlags(po->flags() & ~Qt::ItemIsUserCheckable);
    } else {
        Qt::ItemFlags e = po->flags() | Qt::ItemIsUserCheckable;
        if (bGroup)
            e |= Qt::ItemIsAutoTristate;
        po->setFlags(e);
        po->setCheckState(0, Qt::Unchecked);
    }
    return po;
}

void QVX_ReportElementSelector::vAddXY(QTreeWidgetItem* poParent, const QString& s) const
{
    poParent->addChild(poEntry(QStringLiteral("X"), s + QStringLiteral(".x"), false));
    poParent->addChild(poEntry(QStringLiteral("Y"), s + QStringLiteral(".y"), false));
}

void QVX_ReportElementSelector::vBuildCalculationTree()
{
    namespace C = QVX_ReportCatalogue;
    QMap<QString, int32_t> mapCounters;
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    for (QVX_Channel* poChannel : QVX_Settings::poGetInstance()->oGetChannels()) {
        QVX_FileChannel* poData = nullptr;
        const QString sKind = C::sCalcKind(poChannel, &poData);
        // Other kinds of data (averaged channels, for one) have no reference
        // an expander resolves: not listed, and counted for no listed kind.
        if (sKind.isEmpty())
            continue;
        if (!poData) {
            ++mapCounters[sKind];
            continue;
        }
        const QString sRef = sKind + QLatin1Char('#') + QString::number(mapCounters.value(sKind));
        QTreeWidgetItem* poChannelEntry = nullptr;
        for (int i = 0;; ++i) {
            const QVX_CalcValueInfo* poInfo = poData->poGetCalcValueInfoAt(i);
            if (!poInfo)
                break;
            auto* poJob = dynamic_cast<QVX_JobCalcSingleValue*>(poJobs->poGetJob(poInfo->lGetJobId(), 0));
            if (!poJob)
                continue;
            if (!poChannelEntry) {
                poChannelEntry = poEntry(poData->sGetName(), sRef, true);
                poChannelEntry->setData(0, kRoleObject, oObject(poData));
                poChannelEntry->setBackground(0, QBrush(poData->oGetColor()));
                poChannelEntry->setForeground(0, oReadableOn(poData->oGetColor(), palette()));
                poTreeWidgetCalculations->addTopLevelItem(poChannelEntry);
            }
            const CalcResultSet* poSet = poInfo->poGetResults();
            const QString sJob = sRef + QLatin1Char('.') + poJob->sGetResultPrefix();
            QTreeWidgetItem* poJobEntry = poEntry(poJob->sGetName(), sJob, false);
            poJobEntry->setData(0, kRoleHasValues, poSet && !poSet->sGetValuesText().isEmpty());
            poJobEntry->setData(0, kRoleKind, kJob);
            poChannelEntry->addChild(poJobEntry);
            if (bToolbox() && bHasX(poSet))
                vAddXY(poJobEntry, sJob);
            int lChildren = 0;
            for (int c = 0; poSet; ++c) {
                const CalcResultSet* poChild = poSet->poGetChildAt(c);
                if (!poChild)
                    break;
                const QString sChild = sJob + QLatin1Char('.') + poChild->sGetIdentifier();
                QTreeWidgetItem* poChildEntry = poEntry(poChild->sGetName(), sChild, false);
                poChildEntry->setData(0, kRoleKind, kChildSet);
                poJobEntry->addChild(poChildEntry);
                if (bToolbox() && bHasX(poChild))
                    vAddXY(poChildEntry, sChild);
                ++lChildren;
            }
            if (!bToolbox() && lChildren > 0)
                poJobEntry->setFlags(poJobEntry->flags() | Qt::ItemIsAutoTristate);
        }
        ++mapCounters[sKind];
    }
}

void QVX_ReportElementSelector::vBuildInfoTree()
{
    int lCount = 0;
    const QVX_ReportCatalogue::InfoEntry* po = QVX_ReportCatalogue::poInfoEntries(&lCount);
    for (int i = 0; i < lCount; ++i)
        poTreeWidgetInfo->addTopLevelItem(poEntry(QLatin1String(po[i].pszText), QLatin1String(po[i].pszMacro), false));
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (uint32_t n = 0; n < poSettings->dwGetDeviceCount(); ++n) {
        if (!poSettings->poGetDevice(n))
            continue;
        const QString sCard = QStringLiteral("Info.Card#") + QString::number(n);
        QTreeWidgetItem* poCard = poEntry(QStringLiteral("Card") + QString::number(n), sCard, true);
        poTreeWidgetInfo->addTopLevelItem(poCard);
        if (!bToolbox())
            continue;
        poCard->addChild(poEntry(QStringLiteral("Type"), sCard + QStringLiteral(".Type"), false));
        poCard->addChild(poEntry(QStringLiteral("Serial Number"), sCard + QStringLiteral(".SN"), false));
        const struct
        {
            const char* pszText;
            const char* pszMacro;
            QStringList lsParts;
        } aVersions[] = {{"HW Version", ".HW", QVX_ReportCatalogue::lsHardwareParts()},
                         {"FW Version", ".FW", QVX_ReportCatalogue::lsFirmwareParts()}};
        for (const auto& r : aVersions) {
            const QString sVersion = sCard + QLatin1String(r.pszMacro);
            QTreeWidgetItem* poVersion = poEntry(QLatin1String(r.pszText), sVersion, true);
            poCard->addChild(poVersion);
            for (const QString& sPart : r.lsParts)
                poVersion->addChild(poEntry(sPart, sVersion + QLatin1Char('.') + sPart, false));
        }
    }
}

void QVX_ReportElementSelector::vBuildChannelTree()
{
    namespace C = QVX_ReportCatalogue;
    int32_t alOffsets[4] = {0, 0, 0, 0};
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        QVX_Device* poDevice = poSettings->poGetDevice(d);
        if (!poDevice)
            continue;
        QTreeWidgetItem* poCard = poEntry(poDevice->sGetName(), QString(), true);
        if (!bToolbox())
            poCard->setData(0, kRoleObject, oObject(poDevice));
        poTreeWidgetChannelSettings->addTopLevelItem(poCard);
        const auto vKind = [&](int32_t lKind, const char* pszWord, int32_t lCount, auto fChannel) {
            for (int32_t i = 0; i < lCount; ++i) {
                QVX_DeviceChannel* poChannel = fChannel(static_cast<uint32_t>(i));
                if (!poChannel)
                    continue;
                const QString sRef = QLatin1String(pszWord) + QLatin1Char('#') + QString::number(alOffsets[lKind] + i);
                QTreeWidgetItem* po = poEntry(poChannel->sGetName(), sRef, true);
                po->setData(0, kRoleObject, oObject(poChannel));
                po->setBackground(0, QBrush(poChannel->oGetColor()));
                po->setForeground(0, oReadableOn(poChannel->oGetColor(), palette()));
                poCard->addChild(po);
                for (const QString& s : C::lsChannelSettings(poChannel))
                    po->addChild(poEntry(s, sRef + QLatin1Char('.') + s, false));
                // After the children: a disabled entry greys its settings too.
                po->setDisabled(!poChannel->bIsEnabled());
            }
            alOffsets[lKind] += lCount;
        };
        vKind(0, C::kszAnalogCh, poDevice->m_voAIChannels.size(),
              [poDevice](uint32_t i) -> QVX_DeviceChannel* { return poDevice->poGetAIChannel(i); });
        vKind(1, C::kszDigitalCh, poDevice->m_voDIChannels.size(),
              [poDevice](uint32_t i) -> QVX_DeviceChannel* { return poDevice->poGetDIChannel(i); });
        vKind(2, C::kszAnalogOutCh, poDevice->m_voAOChannels.size(),
              [poDevice](uint32_t i) -> QVX_DeviceChannel* { return poDevice->poGetAOChannel(i); });
        vKind(3, C::kszDigitalOutCh, poDevice->m_voDOChannels.size(),
              [poDevice](uint32_t i) -> QVX_DeviceChannel* { return poDevice->poGetDOChannel(i); });
    }
}

void QVX_ReportElementSelector::vFillDisplayTree(const QList<QVX_BaseDisplay*>& lpoDisplays, bool bWithCursors)
{
    for (QVX_BaseDisplay* poDisplay : lpoDisplays) {
        if (!poDisplay)
            continue;
        const QString sName = poDisplay->sGetReportName();
        QTreeWidgetItem* po = poEntry(poDisplay->sGetTitle(), sName, true);
        po->setData(0, kRoleObject, oObject(poDisplay));
        poTreeWidgetDisplays->addTopLevelItem(po);
        if (!bWithCursors)
            continue;
        for (const char* psz : {"A", "B", "Diff"}) {
            const QString sCursor = sName + QStringLiteral(".Cursor") + QLatin1String(psz);
            QTreeWidgetItem* poCursor = poEntry(QStringLiteral("Cursor ") + QLatin1String(psz), sCursor, true);
            po->addChild(poCursor);
            vAddXY(poCursor, sCursor);
        }
        po->addChild(poEntry(QStringLiteral("Title"), sName + QStringLiteral(".Title"), false));
    }
}

void QVX_ReportElementSelector::vFillProjectTree(QVX_Project* poProject)
{
    if (!poProject)
        return;
    if (!poProject->bProjectMode) {
        poTabWidget->removeTab(poTabWidget->indexOf(poTabProject));
        return;
    }
    const QString sProject = QStringLiteral("Info.Project");
    poTreeWidgetProject->addTopLevelItem(
        poEntry(tr("Project Description"), sProject + QStringLiteral(".Description"), false));
    const ProjectData& ro = poProject->oGetData();
    const struct
    {
        QString sText;
        const QVector<ProjectInfoField>& ro;
    } aGroups[] = {{tr("Project Info"), ro.oProjectInfoFields}, {tr("File Info"), ro.oFileInfoFields}};
    for (const auto& r : aGroups) {
        if (r.ro.isEmpty())
            continue;
        QTreeWidgetItem* poGroup = poEntry(r.sText, sProject, true);
        poTreeWidgetProject->addTopLevelItem(poGroup);
        for (const ProjectInfoField& o : r.ro)
            poGroup->addChild(poEntry(o.sLabelText, sProject + QLatin1Char('.') + o.sKey, false));
    }
}

void QVX_ReportElementSelector::slEmitSignal(QTreeWidgetItem* poItem, int)
{
    if (poItem && poItem->childCount() == 0)
        Q_EMIT sigItemDoubleClicked(sMacro(poItem) + QLatin1Char(' '));
}

void QVX_ReportElementSelector::slChannelItemClicked(QTreeWidgetItem* poItem, int)
{
    if (bToolbox() || !poItem || poItem->parent())
        return;
    // A switched-off channel stays out, whatever the card passed down.
    for (int i = 0; i < poItem->childCount(); ++i) {
        QTreeWidgetItem* po = poItem->child(i);
        if (po->isDisabled())
            po->setCheckState(0, Qt::Unchecked);
    }
}

QStringList QVX_ReportElementSelector::oGetInfoMacros() const
{
    QStringList ls;
    for (int i = 0; i < poTreeWidgetInfo->topLevelItemCount(); ++i)
        if (bChecked(poTreeWidgetInfo->topLevelItem(i)))
            ls << sMacro(poTreeWidgetInfo->topLevelItem(i));
    vCheckedLeaves(poTreeWidgetProject->invisibleRootItem(), &ls, QString());
    return ls;
}

QMap<QString, QStringList> QVX_ReportElementSelector::oGetDisplayMacros() const
{
    QMap<QString, QStringList> map;
    for (int i = 0; i < poTreeWidgetDisplays->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* po = poTreeWidgetDisplays->topLevelItem(i);
        QStringList ls;
        vCheckedLeaves(po, &ls, sMacro(po));
        if (!ls.isEmpty())
            map[sMacro(po)] << ls;
    }
    return map;
}

QMap<QString, QStringList> QVX_ReportElementSelector::oGetCalcMacros() const
{
    QMap<QString, QStringList> map;
    for (int i = 0; i < poTreeWidgetCalculations->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* poChannel = poTreeWidgetCalculations->topLevelItem(i);
        const QString sKey = sMacro(poChannel);
        QStringList ls;
        for (int j = 0; j < poChannel->childCount(); ++j) {
            const QTreeWidgetItem* poJob = poChannel->child(j);
            if (bChecked(poJob) && poJob->data(0, kRoleHasValues).toBool())
                ls << sRelative(poJob, sKey);
            for (int k = 0; k < poJob->childCount(); ++k) {
                const QTreeWidgetItem* poChild = poJob->child(k);
                if (poChild->data(0, kRoleKind).toInt() == kChildSet && bChecked(poChild))
                    ls << sRelative(poChild, sKey);
            }
        }
        if (!ls.isEmpty())
            map[sKey] << ls;
    }
    return map;
}

QMap<QString, QStringList> QVX_ReportElementSelector::oGetChannelMacros() const
{
    QMap<QString, QStringList> map;
    for (int i = 0; i < poTreeWidgetChannelSettings->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* poCard = poTreeWidgetChannelSettings->topLevelItem(i);
        for (int j = 0; j < poCard->childCount(); ++j) {
            const QTreeWidgetItem* poChannel = poCard->child(j);
            QStringList ls;
            for (int k = 0; k < poChannel->childCount(); ++k)
                if (bChecked(poChannel->child(k)))
                    ls << poChannel->child(k)->text(0);
            if (!ls.isEmpty())
                map[sMacro(poChannel)] << ls;
        }
    }
    return map;
}

// The displays outlive the dialogs that embed this widget.
QList<QVX_BaseDisplay*> QVX_ReportElementSelector::oGetCheckedDisplays() const
{
    QList<QVX_BaseDisplay*> lpo;
    for (int i = 0; i < poTreeWidgetDisplays->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* po = poTreeWidgetDisplays->topLevelItem(i);
        if (bChecked(po))
            lpo << reinterpret_cast<QVX_BaseDisplay*>(po->data(0, kRoleObject).value<quintptr>());
    }
    return lpo;
}
