// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

/// The window shown while the main window starts. Besides the picture it
/// tells the user that F1 starts the program as a viewer (no hardware) and
/// that F5 shows the start manager; it keeps those choices, announces them
/// and hands them to the application settings. All other keys are
/// swallowed. GUI thread only.
class QVX_SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    /// bShowStartDlg: the settings' show-start-dialog flag at start (the
    /// start manager is already due at this start). The F1 hint is drawn
    /// into oPicture itself: a picture handed over as the only reference to
    /// its pixels is not copied first.
    QVX_SplashScreen(bool bShowStartDlg, QPixmap oPicture, Qt::WindowFlags oFlags = Qt::WindowFlags());

    /// false shows the base picture (with the F1 hint); true adds the F5
    /// hint: "Start Manager selected" when the show-start-dialog flag is set,
    /// else "F5 = Show Start Manager".
    void drawStartManagerHint(bool bDraw);

    /// True once the user pressed F1 (start as a viewer).
    bool bGetViewerModeRequest() const { return m_bViewerModeRequest; }
    /// The show-start-dialog flag: as given at start, or set by F5.
    bool bGetShowStartDlg() const { return m_bShowStartDlg; }

    /// Paints at once a message that showMessage still holds back.
    void vFlushMessage();
    /// Shortest time between two paints for new messages (1000 / 60 ms).
    void vSetMessagePaintInterval(int lMs) { m_lMessageIntervalMs = lMs; }

public Q_SLOTS:
    /// As QSplashScreen::showMessage, but the picture is painted at most
    /// once per 1/60 s: the card start-up reports every device it tries,
    /// dozens within a few milliseconds, and each message sent the whole
    /// picture to the screen. A message that comes sooner is kept at once
    /// (message() returns it) and painted when the interval ends, or by
    /// vFlushMessage.
    void showMessage(const QString &sMessage, int lAlignment = Qt::AlignLeft, const QColor &oColor = Qt::black);

Q_SIGNALS:
    /// F1: the program is to start as a viewer; always carries true, so it
    /// can go straight to a setter taking the flag.
    void sigViewerModeRequested(bool bViewer);
    /// F5 while the start manager was not yet due; carries true.
    void sigShowStartDlgRequested(bool bShow);

protected:
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    void vWriteViewerModeToSettings();
    void vWriteShowStartDlgToSettings();
    // Draws a hint into the picture; null draws nothing.
    void vDrawText(QPixmap &roPicture, const QPoint &oBaseline, const QString &sText) const;
    QPixmap oPictureWithText(const QPixmap &oPicture, const QPoint &oBaseline,
                             const QString &sText) const;

    QPixmap m_oBasePicture;
    QElapsedTimer m_oSinceMessagePaint;
    QTimer m_oHeldMessage;
    int m_lMessageIntervalMs = 1000 / 60;
    bool m_bShowStartDlg;
    bool m_bViewerModeRequest = false;
};
