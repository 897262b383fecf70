// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

/// One line of status text for the main window's status bar. Unlike a
/// label, a new text only repaints the line: its size hint follows the font
/// alone, so the status of every acquisition in a loop never makes the
/// window lay out its tool bars and docks again. Tabs in the text are
/// expanded; a text wider than the line is cut at the right. GUI thread.
class QVX_StatusText : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_StatusText(QWidget *poParent = nullptr);

    QString text() const { return m_sText; }
    /// Keeps the text and schedules a repaint, only when it differs.
    void setText(const QString &sText);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *poEvent) override;
    void changeEvent(QEvent *poEvent) override;

private:
    QString m_sText;
};
