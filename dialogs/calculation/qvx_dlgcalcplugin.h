// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"
#include "calculation/jobs/qvx_pluginapi.h"

class QListWidget;
class QVX_DlgCheckedChannelList;
class QVX_JobPlugIn;

// The settings dialog of a plug-in calculation: the title (the plug-in's
// name and version), the plug-in's banner, one row per entry of its own
// settings (integer and floating-point spin boxes, line edit, check box,
// combo box, each named after the entry), the names of the result channels
// it will make and the destination of the result channels' data. On start
// the edited values go into the result fields of the plug-in's settings
// buffer (texts as UTF-8 copies the dialog keeps until it is destroyed), the
// result names into lsGetResultNames, and the common signals are emitted.
// A plug-in without result channels (mode 2) gets neither the result names
// nor the destination nor the add-to-displays choice. The sources are
// chosen in the embedded checked list (at most the plug-in's greatest
// number); "Start" is offered only with at least its least number.
// GUI thread; the buffer and the properties stay the caller's.
class QVX_DlgCalcPlugIn : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    QVX_DlgCalcPlugIn(const QString& sPlugInName, const PlugInProperties& roProperties,
                      PlugInCustomSetting* poSettings, int32_t lCount, QWidget* poParent = nullptr);
    ~QVX_DlgCalcPlugIn() override;

    // The channels offered and the job's source vector, which the checked
    // list edits in place (not owned; it must outlive the dialog). Null
    // changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSources,
                          bool bSelectable);
    // A job that has run keeps its sources: the source list and the result
    // names are disabled.
    void vSetChannelListsDisabled(bool bDisabled);

    const QStringList& lsGetResultNames() const { return m_lsResultNames; }

    // The plug-in job's settings dialog (the job locked by the caller; the
    // lock is released while the dialog is shown): the plug-in's properties
    // and its own settings, edited in poSettings; "Invalid Selection"
    // without a source. Accepted: the destination, storage choices, sources
    // and result names handed to the job; true.
    static bool bRunForJob(QVX_JobPlugIn* poJob, const PlugInProperties& roProperties,
                           PlugInCustomSetting* poSettings, int32_t lCount);
    // Makes it the plug-in jobs' settings dialog.
    static void vRegister();
    // Ignored for a plug-in without result channels: there is nothing to
    // add to the displays.
    void vSetAddToDisplays(bool* pbAddToDisplays) override;

public Q_SLOTS:
    // The result names for the sources now in the source vector, and
    // "Start" enabled exactly when there are enough of them (and the common
    // settings are complete).
    void slUpdateGui();

    // lCount names from sBase: one takes the base alone; more get "_" and a
    // running number from 0, zero-filled to 1, 2 or 3 digits (fewer than
    // 10, fewer than 100, more names), the base cut so that no name has
    // more than 31 characters.
    static QStringList lsMakeResultNames(const QString& sBase, int32_t lCount);
    // "<name>", and " v<version>" with two decimals when the version is
    // above 0.
    static QString sMakeTitle(const QString& sPlugInName, double dVersion);

protected:
    void slStartButton() override;
    // "Start" takes the keyboard focus when it may be pressed.
    void showEvent(QShowEvent* poEvent) override;

private:
    void vShowBanner(const uint8_t* pbyData, int32_t lSize);
    // One labelled row per record of a known kind, in the scrolling group.
    void vCreateSettingRows(QWidget* poContent);
    // The new-value fields of every record whose name has an input of its
    // kind.
    void vReadSettingRows();

    PlugInCustomSetting* m_poSettings = nullptr;
    class QLabel* m_poBanner = nullptr;
    QMap<QString, QWidget*> m_mapInputs;
    QListWidget* m_poNames = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    PlugInProperties m_oProperties = {};
    QString m_sBaseName;
    bool m_bSetupOk = true;
    int32_t m_lCount = 0;
    QStringList m_lsResultNames;
    // Kind-3 results handed to the plug-in; valid while the dialog lives.
    QList<QByteArray> m_lbaTexts;
};
