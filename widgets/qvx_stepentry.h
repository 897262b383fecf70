// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

class QLineEdit;
class QTimer;

/// The common base of the entries that look like a spin box: the entry's
/// edits on the left and a 21 pixel wide strip with an up and a down button
/// on the right. A left press on a button steps once at once, again after
/// 500 ms, then every 50 ms, faster from 1 s on, down to every 1 ms, until it
/// is let go; any press on the strip focuses the shown edit and selects its
/// text. The timers ("scrollTimer", "speedTimer") are the widget's children.
/// What a step does and which edits there are is the derived entry's.
/// GUI thread only.
class QVX_StepEntry : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_StepEntry(QWidget *poParent);

public Q_SLOTS:
    /// The scroll timer ran out: the held button steps, and the timer runs again.
    void slTimeoutScroll();
    /// The speed timer ran out: the repeat gets faster.
    void slTimeoutScrollSpeed();

protected:
    /// One step up or down; the base does nothing.
    virtual void vIncrease();
    virtual void vDecrease();
    /// The widget that takes the focus (the shown edit or its drop-down) and
    /// the line edit whose text a press on the strip selects.
    virtual QWidget *poFocusWidget() const = 0;
    virtual QLineEdit *poTextEdit() const = 0;
    /// Places the edits in an entry of lWidth x lHeight; the strip takes its
    /// right kStripWidth pixels.
    virtual void vPlaceEdits(int lWidth, int lHeight) = 0;
    /// Up and Down of a key press step; true when poEvent was one of them.
    bool bStepKey(const QEvent *poEvent);

    void mousePressEvent(QMouseEvent *poEvent) override;
    void mouseReleaseEvent(QMouseEvent *poEvent) override;
    void focusInEvent(QFocusEvent *poEvent) override;
    void paintEvent(QPaintEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;

    static constexpr int kStripWidth = 21;

private:
    QRect m_oButtonRect;
    int m_lSplitLine = 0;
    int m_lRepeatInterval = 50;
    bool m_bUpHeld = false;
    bool m_bDownHeld = false;
    QTimer *m_poScrollTimer;
    QTimer *m_poSpeedTimer;
};
