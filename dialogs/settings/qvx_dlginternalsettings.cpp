// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/qvx_dlginternalsettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettinglist.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "settings/qvx_settings.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"

namespace
{
// Ticked in the warning's box: no further warning until the program ends.
bool g_bWarningSuppressed = false;

// The choice names of a list entry's value cell; the cell shows the name.
constexpr int kChoicesRole = Qt::UserRole + 1;

// The lookup context is fixed and differs from the class name that tr() would use. Callers mark
// each literal with the same context through QT_TRANSLATE_NOOP; under another context a text would
// stay untranslated.
QString sInternalTr(const char* pszText)
{
    return QCoreApplication::translate("QVX_DlgInternalSettingsClass", pszText);
}

// A list entry's value is edited as a choice among its names; every other
// cell gets the toolkit's editor for its value's type.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* poParent, const QStyleOptionViewItem& roOption,
                          const QModelIndex& roIndex) const override
    {
        const QVariant oChoices = roIndex.data(kChoicesRole);
        if (!oChoices.isValid())
            return QStyledItemDelegate::createEditor(poParent, roOption, roIndex);
        auto* po = new QComboBox(poParent);
        po->addItems(oChoices.toStringList());
        return po;
    }
    void setEditorData(QWidget* poEditor, const QModelIndex& roIndex) const override
    {
        // Qt's default editor for a bool is a combo box as well, so the cast alone would also
        // catch the cells of switches. The test on the role sends those to the base class.
        if (auto* po = qobject_cast<QComboBox*>(poEditor); po && roIndex.data(kChoicesRole).isValid())
            po->setCurrentText(roIndex.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(poEditor, roIndex);
    }
    void setModelData(QWidget* poEditor, QAbstractItemModel* poModel, const QModelIndex& roIndex) const override
    {
        // Writes the chosen name, not its index. The model then raises itemChanged, and oStoreCell
        // turns the name into the entry's value.
        if (auto* po = qobject_cast<QComboBox*>(poEditor); po && roIndex.data(kChoicesRole).isValid())
            poModel->setData(roIndex, po->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(poEditor, poModel, roIndex);
    }
};

// The value a cell shows for the entry's current value; an invalid one for
// a kind the dialog does not know.
QVariant oCurrentValue(QVX_InternalSettingBase* po)
{
    // The type code must agree with the object's real class, because a static cast checks nothing
    // at run time. A new kind needs a branch here, in oStoreCell and in vRememberValues, otherwise
    // its cell is blank, its edits are dropped and reject does not restore it.
    switch (po->lGetType()) {
    case QVX_InternalSettingBase::kTypeBool:
        return static_cast<QVX_InternalSettingBool*>(po)->bGetValue();
    case QVX_InternalSettingBase::kTypeInt:
        return static_cast<QVX_InternalSettingInt*>(po)->lGetValue();
    case QVX_InternalSettingBase::kTypeDouble:
        return static_cast<QVX_InternalSettingDouble*>(po)->dGetValue();
    case QVX_InternalSettingBase::kTypeString:
        return static_cast<QVX_InternalSettingString*>(po)->sGetValue();
    case QVX_InternalSettingBase::kTypeList: {
        auto* poList = static_cast<QVX_InternalSettingList*>(po);
        // Names and values are parallel lists: with the values 1, 2, 4 and a current value of 4, i
        // is 2 and the third name is shown. A value not in the list gives -1, for which value()
        // returns an empty string.
        const int i = poList->vdwGetValues().indexOf(poList->dwGetValue());
        return poList->lsGetNames().value(i);
    }
    default:
        return QVariant();
    }
}
}  // namespace

// With a range of 0 to 100 and a step of 8, 30 becomes 24, and 250 is first clamped to 100 and
// then becomes 96. The division truncates toward zero, so where the range allows it, -30 becomes
// -24, not -32.
int32_t QVX_DlgInternalSettings::lNormalised(int32_t lMin, int32_t lMax, int32_t lStep, int32_t lValue)
{
    int32_t v = std::max(lValue, lMin);
    v = std::min(v, lMax);
    // A step below 1 would divide by zero (or flip the sign): the value is
    // then only kept in its range.
    if (lStep >= 1)
        v = (v / lStep) * lStep;
    return v;
}

double QVX_DlgInternalSettings::dNormalised(double dMin, double dMax, double dValue)
{
    return std::min(std::max(dValue, dMin), dMax);
}

// The order matters: the trees must exist before poBuildModel attaches models to them, and the
// opening values must be recorded before an edit can reach an entry.
QVX_DlgInternalSettings::QVX_DlgInternalSettings(QVX_Settings* poSettings, QWidget* poParent)
    : QVX_Dialog(poParent), m_poSettings(poSettings)
{
    setObjectName(QStringLiteral("QVX_DlgInternalSettingsClass"));
    setWindowTitle(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Internal Settings")));
    setModal(true);
    resize(434, 554);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(11, 11, 11, 11);
    m_poTabs = new QTabWidget(this);
    m_poTabs->setObjectName(QStringLiteral("poSettingsTabWidget"));
    // Makes one tab with a tree and returns the tree. The page must stay the tree's direct parent,
    // because slResizeColumns compares the current page with it.
    const auto poPage = [this](const char* pszName, const char* pszTree, const QString& sText) {
        auto* po = new QWidget(m_poTabs);
        po->setObjectName(QLatin1String(pszName));
        auto* poPageLayout = new QVBoxLayout(po);
        auto* poTree = new QTreeView(po);
        poTree->setObjectName(QLatin1String(pszTree));
        // A view does not take ownership of its delegate, so the tree is made its parent and
        // deletes it.
        poTree->setItemDelegate(new ChoiceDelegate(poTree));
        poPageLayout->addWidget(poTree);
        m_poTabs->addTab(po, sText);
        return poTree;
    };
    m_poGUITree = poPage("poGUITab", "poGUISettingsTree", sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "GUI")));
    m_poEngineTree =
        poPage("poEngineTab", "poEngineSettingsTree", sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Engine")));
    m_poTabs->setCurrentIndex(0);
    poLayout->addWidget(m_poTabs);
    auto* poRow = new QHBoxLayout();
    auto* poDefault = new QPushButton(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Default")), this);
    poDefault->setObjectName(QStringLiteral("poButtonDefault"));
    poDefault->setToolTip(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Set all values to default")));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter would press this
    // one while it has the focus.
    poDefault->setAutoDefault(false);
    auto* poOk = new QPushButton(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Ok")), this);
    poOk->setObjectName(QStringLiteral("poButtonOk"));
    poOk->setToolTip(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Accept changes")));
    poOk->setDefault(true);
    auto* poCancel = new QPushButton(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Cancel")), this);
    poCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poCancel->setToolTip(
        sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Abort the dialog and discard all changes")));
    poCancel->setAutoDefault(false);
    poRow->addWidget(poDefault);
    poRow->addStretch(1);
    poRow->addWidget(poOk);
    poRow->addWidget(poCancel);
    poLayout->addLayout(poRow);

    // Without settings both trees get this empty list and show just their headers.
    const QVector<QVX_InternalSettingBase*> voNone;
    const QVector<QVX_InternalSettingBase*>& voGUI = poSettings ? poSettings->voGetGUIInternalSettings() : voNone;
    const QVector<QVX_InternalSettingBase*>& voEngine = poSettings ? poSettings->voGetInternalSettings() : voNone;
    m_poGUIModel = poBuildModel(voGUI, m_poGUITree);
    m_poEngineModel = poBuildModel(voEngine, m_poEngineTree);
    vRememberValues(voGUI);
    vRememberValues(voEngine);

    // Connected after the models are filled, so slItemChanged is not run for the initial values.
    // Later it hears of edits and also of the dialog's own setData and setFlags calls.
    for (QStandardItemModel* po : {m_poGUIModel, m_poEngineModel})
        connect(po, &QStandardItemModel::itemChanged, this, &QVX_DlgInternalSettings::slItemChanged);
    for (QTreeView* po : {m_poGUITree, m_poEngineTree})
        connect(po, &QTreeView::expanded, this, &QVX_DlgInternalSettings::slResizeColumns);
    connect(poDefault, &QPushButton::clicked, this, &QVX_DlgInternalSettings::slSetToDefaults);
    connect(poOk, &QPushButton::clicked, this, &QVX_DlgInternalSettings::slStartButton);
    connect(poCancel, &QPushButton::clicked, this, &QVX_DlgInternalSettings::reject);
    sHelpDocument = QStringLiteral("setupinternals.html");

    // A null poSettings counts as not being in debug mode. The box gets the address of the flag,
    // which lives outside the dialog, so a tick outlasts this instance.
    if ((!poSettings || !poSettings->m_bDebugMode) && !g_bWarningSuppressed)
        QVX_DlgDoNotAskAgainMessageBox::warning(
            &g_bWarningSuppressed, poParent,
            sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Warning")),
            sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass",
                                          "Changing these settings might affect performance and stability of the program.")),
            QMessageBox::Ok, QMessageBox::NoButton);
}

QStandardItemModel* QVX_DlgInternalSettings::poBuildModel(const QVector<QVX_InternalSettingBase*>& voEntries,
                                                          QTreeView* poTree)
{
    auto* poModel = new QStandardItemModel(0, 2, this);
    poModel->setHorizontalHeaderItem(0, new QStandardItem(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Setting"))));
    poModel->setHorizontalHeaderItem(1, new QStandardItem(sInternalTr(QT_TRANSLATE_NOOP("QVX_DlgInternalSettingsClass", "Value"))));
    for (QVX_InternalSettingBase* po : voEntries) {
        // An entry with a parent gets its row from the parent's list of dependants. Without this
        // test it would appear a second time at the top level, in a cell of its own that is not
        // kept in step.
        if (!po || po->bIsHidden() || po->poGetParent())
            continue;
        const QList<QStandardItem*> loRow = loRowCells(po);
        poModel->appendRow(loRow);
        const bool bSwitch = po->lGetType() == QVX_InternalSettingBase::kTypeBool &&
                             static_cast<QVX_InternalSettingBool*>(po)->bGetValue();
        int i = 0;
        for (const QVX_InternalSettingBase::Dependent& roDependent : po->voGetDependents()) {
            if (!roDependent.first)
                continue;
            QList<QStandardItem*> loChild = loRowCells(roDependent.first);
            // A dependant whose condition is not met is greyed and cannot be edited. With the
            // switch off, a dependant with the condition true is locked and one with false is
            // open. An entry that is no switch counts as off.
            if (bSwitch != roDependent.second)
                loChild[1]->setFlags(Qt::ItemIsSelectable);
            // Both cells hang below the name cell, because a tree view shows the children of
            // column 0. Code that looks for a dependant's value must start from the name cell,
            // too.
            loRow[0]->setChild(i, 0, loChild[0]);
            loRow[0]->setChild(i, 1, loChild[1]);
            ++i;
        }
    }
    poTree->setModel(poModel);
    poTree->resizeColumnToContents(0);
    poTree->resizeColumnToContents(1);
    return poModel;
}

QList<QStandardItem*> QVX_DlgInternalSettings::loRowCells(QVX_InternalSettingBase* po)
{
    auto* poName = new QStandardItem(po->sGetName());
    poName->setToolTip(po->sGetDescription());
    // The id is the link from a cell back to its entry: poLookup reads it from this role.
    poName->setData(po->lGetId(), Qt::UserRole);
    poName->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    auto* poValue = new QStandardItem();
    // A QStandardItem keeps display and edit data as one value, so this is also what an editor
    // starts from and what oStoreCell reads as Qt::EditRole. The type of the value selects the
    // default editor.
    poValue->setData(oCurrentValue(po), Qt::DisplayRole);
    poValue->setToolTip(po->sGetDescription());
    poValue->setData(po->lGetId(), Qt::UserRole);
    poValue->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    if (po->lGetType() == QVX_InternalSettingBase::kTypeInt || po->lGetType() == QVX_InternalSettingBase::kTypeDouble)
        poValue->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (po->lGetType() == QVX_InternalSettingBase::kTypeList)
        poValue->setData(static_cast<QVX_InternalSettingList*>(po)->lsGetNames(), kChoicesRole);
    return {poName, poValue};
}

// Keeps a copy of each value and a plain pointer to its entry. The entries are not owned here and
// must outlive the dialog. Hidden entries are recorded too, though they get no row at the top
// level.
void QVX_DlgInternalSettings::vRememberValues(const QVector<QVX_InternalSettingBase*>& voEntries)
{
    for (QVX_InternalSettingBase* po : voEntries) {
        if (!po)
            continue;
        switch (po->lGetType()) {
        case QVX_InternalSettingBase::kTypeBool: {
            auto* p = static_cast<QVX_InternalSettingBool*>(po);
            m_vfnRestore.append([p, b = p->bGetValue()] { p->vSetValue(b); });
            break;
        }
        case QVX_InternalSettingBase::kTypeInt: {
            auto* p = static_cast<QVX_InternalSettingInt*>(po);
            m_vfnRestore.append([p, l = p->lGetValue()] { p->vSetValue(l); });
            break;
        }
        case QVX_InternalSettingBase::kTypeDouble: {
            auto* p = static_cast<QVX_InternalSettingDouble*>(po);
            m_vfnRestore.append([p, d = p->dGetValue()] { p->vSetValue(d); });
            break;
        }
        case QVX_InternalSettingBase::kTypeString: {
            auto* p = static_cast<QVX_InternalSettingString*>(po);
            m_vfnRestore.append([p, s = p->sGetValue()] { p->vSetValue(s); });
            break;
        }
        case QVX_InternalSettingBase::kTypeList: {
            auto* p = static_cast<QVX_InternalSettingList*>(po);
            m_vfnRestore.append([p, dw = p->dwGetValue()] { p->vSetValue(dw); });
            break;
        }
        default:
            break;
        }
    }
}

QVX_InternalSettingBase* QVX_DlgInternalSettings::poLookup(const QStandardItem* poItem) const
{
    if (!poItem || !m_poSettings)
        return nullptr;
    const int32_t lId = poItem->data(Qt::UserRole).toInt();
    // The engine settings are asked first, so a GUI entry is reached only if they return nothing
    // for the id. A null result makes the callers leave the cell alone.
    QVX_InternalSettingBase* po = m_poSettings->poGetInternalSetting(lId);
    return po ? po : m_poSettings->poGetGUIInternalSetting(lId);
}

// Each known kind returns what the entry holds after the store, not what was typed, so
// slItemChanged can correct the cell. The cell itself is not written here.
QVariant QVX_DlgInternalSettings::oStoreCell(QVX_InternalSettingBase* po, const QStandardItem* poCell)
{
    const QVariant oShown = poCell->data(Qt::EditRole);
    switch (po->lGetType()) {
    case QVX_InternalSettingBase::kTypeBool: {
        auto* p = static_cast<QVX_InternalSettingBool*>(po);
        p->vSetValue(oShown.toBool());
        return p->bGetValue();
    }
    case QVX_InternalSettingBase::kTypeInt: {
        auto* p = static_cast<QVX_InternalSettingInt*>(po);
        // A typed value beyond 32 bits reads as its nearest end of the range.
        const double d = oShown.toDouble();
        // The comparison is made in double, which holds 32-bit integers exactly. A typed
        // 3000000000 becomes INT32_MAX here, and with a maximum of 1000 and a step of 10 the entry
        // gets 1000.
        const int32_t lTyped = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : oShown.toInt();
        p->vSetValue(lNormalised(p->lGetMin(), p->lGetMax(), p->lGetStep(), lTyped));
        return p->lGetValue();
    }
    case QVX_InternalSettingBase::kTypeDouble: {
        auto* p = static_cast<QVX_InternalSettingDouble*>(po);
        p->vSetValue(dNormalised(p->dGetMin(), p->dGetMax(), oShown.toDouble()));
        return p->dGetValue();
    }
    case QVX_InternalSettingBase::kTypeString: {
        auto* p = static_cast<QVX_InternalSettingString*>(po);
        p->vSetValue(oShown.toString());
        return p->sGetValue();
    }
    case QVX_InternalSettingBase::kTypeList: {
        auto* p = static_cast<QVX_InternalSettingList*>(po);
        // A name that is no choice keeps the value the entry has.
        const int i = p->lsGetNames().indexOf(oShown.toString());
        // The index comes from the names but is used on the values, so it is checked against their
        // size.
        if (i >= 0 && i < p->vdwGetValues().size())
            p->vSetValue(p->vdwGetValues().at(i));
        return oCurrentValue(po);
    }
    default:
        return QVariant();
    }
}

void QVX_DlgInternalSettings::slItemChanged(QStandardItem* poItem)
{
    // Writing the corrected value back raises itemChanged again before setData returns; the flag
    // stops that nested call. Cells in column 0 hold names and have nothing to store.
    if (m_bWritingBack || !poItem || poItem->column() != 1)
        return;
    QVX_InternalSettingBase* po = poLookup(poItem);
    if (!po)
        return;
    const QVariant oValue = oStoreCell(po, poItem);
    // If 30 was typed and the entry took 24, the cell is rewritten to 24. An accepted value needs
    // no second write.
    if (poItem->data(Qt::DisplayRole) != oValue) {
        m_bWritingBack = true;
        poItem->setData(oValue, Qt::DisplayRole);
        m_bWritingBack = false;
    }
    // Must follow the store, because the state of the switch is read from the entry and not from
    // the cell.
    vUpdateDependants(po, poItem);
}

void QVX_DlgInternalSettings::vUpdateDependants(QVX_InternalSettingBase* po, QStandardItem* poValueCell)
{
    if (po->lGetType() != QVX_InternalSettingBase::kTypeBool || po->voGetDependents().isEmpty())
        return;
    const bool bOn = static_cast<QVX_InternalSettingBool*>(po)->bGetValue();
    QStandardItemModel* poModel = poValueCell->model();
    QStandardItem* poName = poModel ? poModel->itemFromIndex(poValueCell->index().siblingAtColumn(0)) : nullptr;
    if (!poName)
        return;
    const QVector<QVX_InternalSettingBase::Dependent>& voDependents = po->voGetDependents();
    for (int i = 0; i < poName->rowCount() && i < voDependents.size(); ++i) {
        // QStandardItem reports changed flags through itemChanged as well, so slItemChanged runs
        // for this child and stores its shown value once more. The nesting ends there, because
        // child rows have no rows of their own.
        if (QStandardItem* poChild = poName->child(i, 1))
            poChild->setFlags(bOn == voDependents.at(i).second
                                  ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled
                                  : Qt::ItemIsSelectable);
    }
}

// Visits the child cells of a row before the row's own value cell. When slSetToDefaults reaches a
// switch, its dependants are thus already reset, and the store that their flag change triggers
// writes the defaults. fnVisit may change data and flags but must not add or remove rows while the
// loops run.
void QVX_DlgInternalSettings::vForEachValueCell(const std::function<void(QStandardItem*)>& fnVisit)
{
    for (QStandardItemModel* poModel : {m_poEngineModel, m_poGUIModel}) {
        for (int j = 0; j < poModel->rowCount(); ++j) {
            QStandardItem* poName = poModel->item(j, 0);
            for (int i = 0; poName && i < poName->rowCount(); ++i)
                if (QStandardItem* poChild = poName->child(i, 1))
                    fnVisit(poChild);
            if (QStandardItem* poValue = poModel->item(j, 1))
                fnVisit(poValue);
        }
    }
}

void QVX_DlgInternalSettings::vResetCell(QStandardItem* poCell)
{
    QVX_InternalSettingBase* po = poLookup(poCell);
    if (!po)
        return;
    po->vCopyValue();
    // A numeric default is normalised like a typed value: 30 with a range of 0 to 100 and a step
    // of 8 becomes 24.
    if (po->lGetType() == QVX_InternalSettingBase::kTypeInt) {
        auto* p = static_cast<QVX_InternalSettingInt*>(po);
        p->vSetValue(lNormalised(p->lGetMin(), p->lGetMax(), p->lGetStep(), p->lGetDefault()));
    } else if (po->lGetType() == QVX_InternalSettingBase::kTypeDouble) {
        auto* p = static_cast<QVX_InternalSettingDouble*>(po);
        p->vSetValue(dNormalised(p->dGetMin(), p->dGetMax(), p->dGetDefault()));
    }
    poCell->setData(oCurrentValue(po), Qt::DisplayRole);
    // The dependants follow the reset switch even when its cell showed the
    // default already (no change to report then).
    vUpdateDependants(po, poCell);
}

void QVX_DlgInternalSettings::slSetToDefaults()
{
    // The entries change at once, yet Cancel can still undo this, since the opening values are
    // kept in m_vfnRestore.
    vForEachValueCell([this](QStandardItem* po) { vResetCell(po); });
}

void QVX_DlgInternalSettings::slStartButton()
{
    vForEachValueCell([this](QStandardItem* poCell) {
        if (QVX_InternalSettingBase* po = poLookup(poCell))
            oStoreCell(po, poCell);
    });
    // Has to come after the stores, so that the cache is built from the final values, and before
    // accept() ends the dialog.
    if (m_poSettings)
        m_poSettings->vCacheGUIInternalSettings();
    accept();
}

// Escape and closing the window arrive here as well as the Cancel button, because QDialog routes
// them through this virtual method.
void QVX_DlgInternalSettings::reject()
{
    // Edits reach the entries as they are made; leaving without Ok gives
    // every entry back what it held at opening.
    for (const std::function<void()>& fn : qAsConst(m_vfnRestore))
        fn();
    QVX_Dialog::reject();
}

// Opened child rows can hold longer texts than the rows above, so the column is fitted again. The
// tree is chosen by the current tab, not by the sender.
void QVX_DlgInternalSettings::slResizeColumns(const QModelIndex& roIdx)
{
    QTreeView* po = m_poTabs->currentWidget() == m_poGUITree->parentWidget()      ? m_poGUITree
                    : m_poTabs->currentWidget() == m_poEngineTree->parentWidget() ? m_poEngineTree
                                                                                  : nullptr;
    if (po)
        po->resizeColumnToContents(roIdx.column());
}
