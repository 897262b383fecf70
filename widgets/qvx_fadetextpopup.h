// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

/// A short text shown next to the mouse cursor (e.g. the name of the channel
/// under it, in the channel's colour) that fades out and deletes itself.
/// Every paint lowers the opacity by one step; a 100 ms timer asks for a
/// paint, so the popup is gone after about the fade time (extra paints, e.g.
/// when it is uncovered, shorten that). Until then the timer runs even while
/// the popup is hidden; the owner or the parent deletes it in that case.
/// GUI thread only.
class QVX_FadeTextPopup : public QWidget
{
    Q_OBJECT

public:
    /// lFadeTimeSec: fade time in whole seconds; 0 closes at the first paint.
    QVX_FadeTextPopup(int lFadeTimeSec, QWidget *poParent = nullptr);

    /// Stores the text and sizes the popup to it (text width + 10 by 40
    /// pixels) at its current position.
    void setText(const QString &sText);

    /// Text colour; the owner sets it before showing the popup.
    QColor oTextColor;

protected:
    void timerEvent(QTimerEvent *poEvent) override;
    void paintEvent(QPaintEvent *poEvent) override;

private:
    double m_dOpacity = 1.0;
    double m_dOpacityStep;
    int m_lTimerId = 0;
    int m_lPointSize = 15;
    int m_lTextWidth = 0;
    QString m_sText;
    QFont m_oTextFont;
};
