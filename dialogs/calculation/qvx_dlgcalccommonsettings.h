// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;

// The part every calculation dialog shares: which part of the source the
// calculation works on (the complete signal, the current view or the cursor
// area of a display), the display that part comes from, "Keep calculation
// in the loop" and "Add to displays". It only presents the choice; the
// dialog reads it back. sigSetupOK tells whether the choice is complete (a
// view or cursor area needs a display). GUI thread.
class QVX_DlgCalcCommonSettings : public QWidget
{
    Q_OBJECT

public:
    // An open display the area may follow.
    struct DisplayEntry
    {
        QString sName;
        int32_t lId = -1;
        int32_t lType = -1;
        bool bShowsCursors = false;
    };

    explicit QVX_DlgCalcCommonSettings(QWidget* poParent = nullptr);
    ~QVX_DlgCalcCommonSettings() override;

    // 0 complete, 1 current view, 2 cursor; other numbers add nothing.
    void vAddCalcArea(int32_t lArea);
    void vSetDisplays(const QVector<DisplayEntry>& voDisplays);
    void vSetCalcArea(int32_t lArea);
    void vSetDisplay(int32_t lId, int32_t lType);
    void vSetLoop(bool bLoop);
    void vSetAddToDisplays(bool bAdd);
    void vSetLoopHidden(bool bHidden);
    void vSetAddToDisplaysHidden(bool bHidden);
    void vSetAreaHidden(bool bHidden);

    int32_t lGetCalcArea() const;
    int32_t lGetDisplayId() const;
    int32_t lGetDisplayType() const;
    bool bGetLoop() const;
    bool bGetAddToDisplays() const;

Q_SIGNALS:
    void sigSetupOK(bool bOk);
    // The area chosen (0 complete, 1 current view, 2 cursor).
    void sigCalcAreaChanged(int32_t lArea);

private Q_SLOTS:
    void slCalcAreaChanged(int lIdx);
    void slDisplayChanged(int lIdx);

private:
    QGroupBox* m_poAreaGroup = nullptr;
    QGroupBox* m_poDisplayGroup = nullptr;
    QComboBox* m_poArea = nullptr;
    QComboBox* m_poDisplay = nullptr;
    QCheckBox* m_poLoop = nullptr;
    QCheckBox* m_poAddToDisplays = nullptr;
};
