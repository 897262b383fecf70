// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>

#include "widgets/qvx_dialog.h"
#include "dialogs/calculation/qvx_dlgcalccommonsettings.h"

class QBoxLayout;
class QDialogButtonBox;
class QPushButton;
class QSpinBox;
class QVX_Channel;
class QVX_DlgCalcChannelProperties;

// What every calculation dialog shares. The job hands the dialog pointers
// to its own fields; the dialog shows them and writes changed values back
// through them when the user confirms. The common settings (area, display,
// loop, add to displays) live in an embedded QVX_DlgCalcCommonSettings and
// reach the job only through sigSetCalcArea, sigSetDisplay and sigSetLoop.
// The accept button reads "Start" for a new calculation and "Ok" while the
// job runs. The job dialogs build their own forms on it. GUI thread.
class QVX_DlgCalcBase : public QVX_Dialog
{
    Q_OBJECT

public:
    using DisplayEntry = QVX_DlgCalcCommonSettings::DisplayEntry;

    explicit QVX_DlgCalcBase(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcBase() override;

    // The open displays of the type mask as the registered display list
    // (QVX_CalcDisplays) names them, for vSetDisplayList.
    static QVector<DisplayEntry> voRegisteredDisplays(int32_t lTypeMask);
    // Fills the display chooser; with displays "Current view" is offered,
    // and "Cursor" when one of them shows its cursors.
    void vSetDisplayList(const QVector<DisplayEntry>& voDisplays);
    // 0 complete signal, 1 current view, 2 cursor.
    void vSetCalcArea(int32_t lArea);
    void vSetDisplay(int32_t lId, int32_t lType);
    void vSetLoop(bool bLoop);
    // The job's flag; null hides the check box and leaves it uncompared.
    virtual void vSetAddToDisplays(bool* pbAddToDisplays);
    virtual void vSetJobRunning(bool bRunning);

    QVX_DlgCalcCommonSettings* poGetCommonSettings() const { return m_poCommon; }
    QPushButton* poGetOkButton() const { return m_poOk; }

Q_SIGNALS:
    void sigSetCalcArea(int lArea);
    void sigSetDisplay(int lId, int lType);
    void sigSetLoop(bool bLoop);
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);
    void sigStart();

protected:
    // The job dialogs' own rows go here, above the common ones.
    QWidget* poGetFormArea() const { return m_poForm; }
    QDialogButtonBox* poGetButtonBox() const { return m_poButtons; }
    // The value dialogs' start: writes the add-to-displays choice, emits
    // the common settings, the dialog's own (vEmitOwnSettings) and sigStart,
    // and closes with result 1. The signal dialogs confirm differently.
    virtual void slStartButton();
    virtual void vEmitOwnSettings() {}
    // The add-to-displays choice the confirmation writes: the common
    // settings' check box, unless the dialog offers its own.
    virtual bool bGetAddToDisplaysChoice() const;
    // Compares the common settings with the dialog's copies; a difference
    // updates the copy and sets *pbChanged. Always true.
    bool bApplyCommonSettings(bool* pbChanged);
    // The common settings as signals, in the order the job expects.
    void vEmitCommonSettings();
    // The group "Number of acquisitions for averaging" at the end of
    // poLayout, with margins of 2 when bTight; its count (1 to 999) is
    // returned.
    QSpinBox* poAddAveragingGroup(QWidget* poParent, QBoxLayout* poLayout, bool bTight);
    // The result channel's name, colour and unit edits, passed on as this
    // dialog's own signals.
    void vRelayChannelEdits(QVX_DlgCalcChannelProperties* poProperties);

    bool* m_pbAddToDisplays = nullptr;

private:
    QWidget* m_poForm = nullptr;
    QVX_DlgCalcCommonSettings* m_poCommon = nullptr;
    QDialogButtonBox* m_poButtons = nullptr;
    QPushButton* m_poOk = nullptr;
    int32_t m_lCalcArea = 0;
    int32_t m_lDisplayId = 0;
    int32_t m_lDisplayType = 0;
    bool m_bLoop = false;
};
