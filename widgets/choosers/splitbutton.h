// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SPLITBUTTON_H
#define SPLITBUTTON_H

#include <QAbstractButton>
#include <QFont>
#include <QPoint>
#include <QSize>

// Two-state toggle drawn as one button: the active choice written large, the other
// one small on a tab in the lower right corner; each click swaps them.
class SplitButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SplitButton(QWidget *poParent = nullptr);

    // The values take effect at the next paint. Sizes and positions in pixels from
    // the top-left corner; positions are text baseline starts.
    void setTexts(const QString &sLeft, const QString &sRight);
    // Tab size while the left (right) choice is the inactive one.
    void setLeftSize(int lWidth, int lHeight);
    void setRightSize(int lWidth, int lHeight);
    void setLeftTextGeometry(const QPoint &oActive, const QPoint &oInactive);
    void setRightTextGeometry(const QPoint &oActive, const QPoint &oInactive);
    // 0 the left choice is active, 1 the right one.
    int lGetState() const { return m_lState; }

Q_SIGNALS:
    // After a click: 0 the left choice is active, 1 the right one.
    void sigStateChanged(int lState);

public Q_SLOTS:
    // 0 or 1 is taken without a signal; any other value is ignored.
    void slSetState(int lState);
    void slButtonPressed();
    void slButtonReleased();

protected:
    void paintEvent(QPaintEvent *poEvent) override;

private:
    int m_lState = 0;
    QSize m_oLeftTabSize = QSize(0, 0);
    QSize m_oRightTabSize = QSize(0, 0);
    bool m_bPressed = false;
    QPoint m_oLeftActivePos;
    QPoint m_oLeftInactivePos;
    QPoint m_oRightActivePos;
    QPoint m_oRightInactivePos;
    QFont m_oActiveFont;
    QFont m_oInactiveFont;
    QString m_sLeftText;
    QString m_sRightText;
};

#endif
