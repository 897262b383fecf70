// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <functional>

#include "widgets/qvx_dialog.h"

class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTreeView;
class QVX_InternalSettingBase;
class QVX_Settings;

// The internal settings of the program ("GUI") and of the data engine
// ("Engine"), one tree each with a "Setting" and a "Value" column; the
// dependants of a switch are its child rows, editable only while the
// switch has their condition. Every edit is normalised into the entry's
// range at once and shown so; "Default" puts every entry back to its
// (normalised) default; "Ok" stores all values again and refreshes the
// settings' cached GUI flags. Cancel, Escape and closing the window give
// every entry back the value it had when the dialog opened. Unless the
// program runs in debug mode, the constructor warns first, until the user
// ticks the warning's box for the rest of the run. Modal, GUI thread; the
// caller writes the engine settings after an accept.
class QVX_DlgInternalSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgInternalSettings(QVX_Settings* poSettings, QWidget* poParent = nullptr);

    // The value an entry takes for v: integers clamped into their range and
    // then cut down to a multiple of their step (counted from zero, a step
    // below 1 leaves the value unsnapped), doubles clamped; others as given.
    static int32_t lNormalised(int32_t lMin, int32_t lMax, int32_t lStep, int32_t lValue);
    static double dNormalised(double dMin, double dMax, double dValue);

public Q_SLOTS:
    void slItemChanged(QStandardItem* poItem);
    void slResizeColumns(const QModelIndex& roIdx);
    void slSetToDefaults();
    void slStartButton();
    void reject() override;

private:
    QStandardItemModel* poBuildModel(const QVector<QVX_InternalSettingBase*>& voEntries, QTreeView* poTree);
    QList<QStandardItem*> loRowCells(QVX_InternalSettingBase* poEntry);
    QVX_InternalSettingBase* poLookup(const QStandardItem* poItem) const;
    // Normalises the cell's value, makes it the entry's current value and
    // returns the value as the cell should show it.
    QVariant oStoreCell(QVX_InternalSettingBase* poEntry, const QStandardItem* poCell);
    void vResetCell(QStandardItem* poCell);
    void vUpdateDependants(QVX_InternalSettingBase* poEntry, QStandardItem* poValueCell);
    void vForEachValueCell(const std::function<void(QStandardItem*)>& fnVisit);
    void vRememberValues(const QVector<QVX_InternalSettingBase*>& voEntries);

    QVX_Settings* m_poSettings;
    QTabWidget* m_poTabs = nullptr;
    QTreeView* m_poGUITree = nullptr;
    QTreeView* m_poEngineTree = nullptr;
    QStandardItemModel* m_poGUIModel = nullptr;
    QStandardItemModel* m_poEngineModel = nullptr;
    // Puts every entry back to its value at opening (run on reject).
    QVector<std::function<void()>> m_vfnRestore;
    bool m_bWritingBack = false;
};
