// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/calculation/qvx_dlgcalcbase.h"

#include <QList>

#include <functional>
#include <vector>

class QBoxLayout;
class QGroupBox;
class QScrollArea;
class QShowEvent;
class QSplitter;
class QVBoxLayout;
class QVX_Channel;
class QVX_DlgCheckedChannelList;
class QVX_DlgCalcChannelProperties;
class QVX_DlgCalcSignalDest;
class QVX_Settings;

// The base of the dialogs of jobs that make result channels. Besides the
// common settings it shows where the results go (an embedded
// QVX_DlgCalcSignalDest) and, while a running job is edited, the result
// channels' own properties. Confirming writes only what changed; an edited
// running job confirmed without any change closes with result 0, as if
// cancelled. A destination folder that does not exist keeps the dialog
// open. GUI thread.
class QVX_DlgSignalCalcBase : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgSignalCalcBase(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgSignalCalcBase() override;

    void vSetDestPath(QString* psDestPath);
    void vSetDestChBaseName(QString* psBaseName);
    void vSetUseTmpFile(bool* pbUseTmpFile);
    void vSetAutoStore(bool* pbAutoStore);

    QVX_DlgCalcSignalDest* poGetDestWidget() const { return m_poDest; }

public Q_SLOTS:
    // Cancel: a confirmation that failed the folder check had already
    // written the cache choice and the path; they are put back.
    void reject() override;

protected:
    // The confirmation: the channel properties, the dialog's own fields
    // (bApplyOwnSettings), add to displays, the destination and the common
    // settings; then the calculation folder is remembered and, with a
    // change, the settings signals and sigStart go out with result 1.
    void slStartButton() override;
    // The dialog's own fields: compare each with the job's, write the ones
    // that differ and set *pbChanged.
    virtual void vApplyOwnSettings(bool* pbChanged) { Q_UNUSED(pbChanged) }
    // The dialog's fields that are written only once the destination has
    // passed its check (a failed check followed by Cancel leaves them).
    virtual void vApplyOwnSettingsAfterDest(bool* pbChanged) { Q_UNUSED(pbChanged) }
    // The dialog's own check before anything is written: false keeps the
    // dialog open.
    virtual bool bCanConfirm() { return true; }
    bool bApplyDestSettings(bool* pbChanged);
    // The base name the opener handed (null when none).
    QString* psGetDestChBaseName() const { return m_psBaseName; }
    // Never taller than three quarters of the screen.
    void showEvent(QShowEvent* poEvent) override;
    // Grows the dialog to show the whole scroll area content (at most 90 %
    // of the available screen) and centres it.
    void vFitToContent(class QScrollArea* poScrollArea);

    // The form of the dialogs with a source list: how the splitter's left
    // side is built.
    struct SourcePaneStyle
    {
        const char* pszSplitterName;
        // The list inside the group "poGroupSource", else straight in the
        // splitter.
        bool bInGroup;
        // The splitter grows both ways and the group keeps 120 pixels, its
        // rows 2 apart (the dialogs whose right side scrolls); else a
        // grouped list's panes cannot be collapsed.
        bool bScrolled;
    };
    // The running job's channel properties on top of the form, then a
    // splitter with the source list (*ppoList) on its left; the list's
    // group, or null, goes to *ppoGroup.
    QSplitter* poAddSourceSplitter(const SourcePaneStyle& oStyle, QVX_DlgCheckedChannelList** ppoList,
                                   QGroupBox** ppoGroup);
    // The splitter's right side as a frameless scroll area at least 100
    // wide in the pane "poWidgetSplitterRightSide", whose layout goes to
    // *ppoPaneLayout (the caller adds the pane to the splitter).
    QScrollArea* poAddScrollPane(QSplitter* poSplitter, QWidget** ppoPane, QVBoxLayout** ppoPaneLayout);
    // The splitter's right side as the pane "layoutWidget" (no margins,
    // rows 6 apart), the destination group (poAddDestGroup with bSpaced and
    // bStretch) its first row; the pane's layout goes to *ppoPaneLayout.
    QWidget* poAddDestPane(QSplitter* poSplitter, QVBoxLayout** ppoPaneLayout, bool bSpaced, bool bStretch);
    // The destination in the group "poGroupDest" at the end of poLayout,
    // rows 2 apart (bSpaced) and with a stretch below it (bStretch).
    QGroupBox* poAddDestGroup(QWidget* poParent, QBoxLayout* poLayout, bool bSpaced, bool bStretch);
    // The form of the dialogs with a source group (poAddSourceGroup): the
    // running job's channel properties on top of it, the destination the
    // first row of the right pane, which is returned; the list and its
    // group go to *ppoList and *ppoGroup.
    QWidget* poAddSourceGroupForm(QVX_DlgCheckedChannelList** ppoList, QGroupBox** ppoGroup);
    // The splitter under the channel properties, its right side taking the
    // extra width, with the given start sizes (none when empty).
    void vPlaceSplitter(QSplitter* poSplitter, const QList<int>& llSizes);
    // The dialog's sources are poList: a change of them and the common
    // settings' verdict both refresh the dialog through fnUpdate; the
    // channel properties' edits are relayed and OK starts disabled. The
    // base keeps the verdict and the selection (vSetSourceChannels) for
    // bSourcesReady.
    void vConnectSourceList(QVX_DlgCheckedChannelList* poList, const std::function<void()>& fnUpdate);
    // The channels offered and the selection the list edits in place (not
    // owned; it must outlive the dialog), then the refresh. Null changes
    // nothing.
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                            bool bSelectable);
    // A running job is edited through the properties of the channels of
    // pvpoSelection (poSourcePane, the list or its group, and the name of
    // the destination hide); otherwise those properties are hidden. Without
    // a selection, the one vSetSourceChannels handed.
    void vShowSourcesForRun(bool bRunning, QWidget* poSourcePane,
                            const std::vector<QVX_Channel*>* pvpoSelection = nullptr);
    // The common settings agree and at least one source is selected.
    bool bSourcesReady() const;

    // Shown only while a running job is edited; null in dialogs without one.
    QVX_DlgCalcChannelProperties* m_poChannelProperties = nullptr;
    QVX_Settings* m_poSettings = nullptr;

private:
    void vKeepForCancel(bool bUseTmpFile, const QString& sPath);
    bool bConfirmOverwrite(const QString& sPath);

    QVX_DlgCalcSignalDest* m_poDest = nullptr;
    QString* m_psDestPath = nullptr;
    QString* m_psBaseName = nullptr;
    bool* m_pbUseTmpFile = nullptr;
    bool* m_pbAutoStore = nullptr;
    // What a failed folder check had written, for Cancel.
    bool m_bRestorePending = false;
    bool m_bSavedUseTmpFile = false;
    QString m_sSavedDestPath;
    // The list vConnectSourceList names, its refresh, the selection
    // vSetSourceChannels hands and the common settings' last verdict.
    QVX_DlgCheckedChannelList* m_poSourceList = nullptr;
    std::function<void()> m_fnSourcesChanged;
    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    bool m_bSourcesSetupOk = true;
};
