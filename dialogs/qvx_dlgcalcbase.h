// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>

#include "qvx_dialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QVX_Channel;

// What every calculation dialog shares: the calculation area (complete
// signal, current view or cursors of a display), the display it follows,
// "Keep calculation in the loop", "Add to displays" and the accept button
// ("Start", or "Ok" while the job runs). Accepting writes the add-to-
// displays choice through its pointer and emits sigSetCalcArea,
// sigSetDisplay, sigSetLoop and sigStart in this order. The job dialogs
// build their own forms on it.
class QVX_DlgCalcBase : public QVX_Dialog
{
    Q_OBJECT

public:
    // An open display the area may follow.
    struct DisplayEntry
    {
        QString sName;
        int32_t lId = -1;
        int32_t lType = -1;
    };

    explicit QVX_DlgCalcBase(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcBase() override;

    void vSetDisplayList(const QVector<DisplayEntry>& voDisplays);
    // 0 complete signal, 1 current view, 2 cursor.
    void vSetCalcArea(int32_t lArea);
    void vSetDisplay(int32_t lId, int32_t lType);
    void vSetLoop(bool bLoop);
    // The job's flag; null hides the check box.
    void vSetAddToDisplays(bool* pbAddToDisplays);
    void vSetJobRunning(bool bRunning);

Q_SIGNALS:
    void sigSetCalcArea(int lArea);
    void sigSetDisplay(int lId, int lType);
    void sigSetLoop(bool bLoop);
    void sigStart();
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);

protected:
    // The job dialogs' own rows go here, above the common ones.
    QWidget* poGetFormArea() const { return m_poForm; }
    // Writes the common choices and emits the signals; then accepts.
    virtual void slStartButton();
    // Called between sigSetLoop and sigStart: the dialogs with their own
    // signals (the averaging count) emit them here.
    virtual void vEmitOwnSettings() {}

private:
    void vUpdateDisplayState();

    QWidget* m_poForm = nullptr;
    QComboBox* m_poArea = nullptr;
    QComboBox* m_poDisplays = nullptr;
    QCheckBox* m_poLoop = nullptr;
    QCheckBox* m_poAddToDisplays = nullptr;
    QPushButton* m_poStart = nullptr;
    bool* m_pbAddToDisplays = nullptr;
    QVector<DisplayEntry> m_voDisplays;
};
