// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVX_BaseDisplay;
class QVX_Project;

// The report placeholders the running system can fill in, in five tabbed
// trees: displays, calculation results, report and card information, card
// channel settings and the project. With the window type Qt::Tool it is
// the text editor's floating toolbox: a double-click on a leaf emits its
// placeholder. Otherwise it is a checklist whose checked placeholders the
// owner reads after its dialog. Built once from the state at construction
// (and the two fill calls); the displays, channels and cards it lists must
// outlive it. GUI thread only.
class QVX_ReportElementSelector : public QWidget
{
    Q_OBJECT

public:
    // Item data roles of the entries.
    static constexpr int kRoleObject = Qt::UserRole;       // opaque pointer value
    static constexpr int kRoleMacro = Qt::UserRole + 1;    // the whole placeholder
    static constexpr int kRoleHasValues = Qt::UserRole + 2;  // job entries

    QVX_ReportElementSelector(QWidget* poParent, Qt::WindowFlags oFlags);

    // Appends one entry per display (never clears first); with its cursors'
    // x and y texts when bWithCursors.
    void vFillDisplayTree(const QList<QVX_BaseDisplay*>& lpoDisplays, bool bWithCursors);
    // The project's description and fields; nothing without a project, and
    // no Project tab when the program works without projects.
    void vFillProjectTree(QVX_Project* poProject);

    // Checklist results; only fully checked entries count. Maps go from a
    // key (channel reference, display report name) to names relative to it.
    QStringList oGetInfoMacros() const;
    QMap<QString, QStringList> oGetDisplayMacros() const;
    QMap<QString, QStringList> oGetCalcMacros() const;
    QMap<QString, QStringList> oGetChannelMacros() const;
    QList<QVX_BaseDisplay*> oGetCheckedDisplays() const;

Q_SIGNALS:
    void sigItemDoubleClicked(QString rsReportMacro);

public Q_SLOTS:
    void slEmitSignal(QTreeWidgetItem* poItem, int lColumn);
    void slChannelItemClicked(QTreeWidgetItem* poItem, int lColumn);

private:
    bool bToolbox() const;
    // A new entry with its text and macro, checkable (and tristate for a
    // group) in checklist mode.
    QTreeWidgetItem* poEntry(const QString& sText, const QString& sMacro, bool bGroup) const;
    void vBuildForm();
    void vBuildCalculationTree();
    void vBuildInfoTree();
    void vBuildChannelTree();
    void vAddXY(QTreeWidgetItem* poParent, const QString& sMacro) const;

    QTabWidget* poTabWidget = nullptr;
    QWidget* poTabProject = nullptr;
    QTreeWidget* poTreeWidgetDisplays = nullptr;
    QTreeWidget* poTreeWidgetCalculations = nullptr;
    QTreeWidget* poTreeWidgetInfo = nullptr;
    QTreeWidget* poTreeWidgetChannelSettings = nullptr;
    QTreeWidget* poTreeWidgetProject = nullptr;
};
