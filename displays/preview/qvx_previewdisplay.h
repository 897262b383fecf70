// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_PREVIEWDISPLAY_H
#define QVX_PREVIEWDISPLAY_H

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "displays/qvx_displayenums.h"
#include "displays/qvx_displaysettings.h"

class QProgressBar;
class QPushButton;
class QVX_BaseDisplay;
class QVX_DataRequestSettings;
class QVX_File;
class QVX_PreviewDisplayControl;
class QVX_PreviewDisplayScreen;
class QVX_PreviewDisplayThread;
class QVX_Settings;

// The overview display of the "Preview" dock (and of every floating analog or
// spread window): the whole recording of its source display, drawn from the
// engine's preview data, with a marker of the source's visible area that the
// user drags, resizes or replaces to move the source. It follows one source
// display at a time; the main window couples every analog and spread display
// to it, and the preview ignores what displays other than the source send.
// Holds the screen, the controller and the worker thread, the Abort button
// and the progress bar of the engine's preview calculation. GUI thread only.
class QVX_PreviewDisplay : public QWidget
{
    Q_OBJECT

public:
    QVX_PreviewDisplay(QVX_Settings *poSettings, QWidget *poParent = nullptr,
                       Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_PreviewDisplay() override;

    // The engine the worker reads the preview data from (the settings'
    // engine at construction).
    void setEngineHandle(void *poEngine);

    // Whether a computation runs (from its start to the worker's
    // suspension); polled after slAbortPreview.
    bool bIsDataThreadBusy() const;
    // Whether no computation runs or is due (after the running one, or
    // after a resize of the screen).
    bool bIsSettled() const;

    QSize sizeHint() const override;

    // Makes the display that owns poRequest the source, with its current
    // visible area (neither is owned; both must live as long as the display).
    // Nothing without a request; a request in the device-channel view (live
    // card channels) only clears the screen and never becomes a source.
    void setSourceDisplay(QVX_DataRequestSettings *poRequest, QVX_DisplaySettings *poVisibleArea);
    // No source and no request any more; computations stop until a new source.
    void detachSource();

    // What the preview follows now: the source display (null for none), its
    // request and visible area, the colours and cursor state it was given.
    QVX_BaseDisplay *poGetSourceDisplay() const;
    QVX_DataRequestSettings *poGetRequest() const { return m_poRequest; }
    QVX_DisplaySettings *poGetVisibleArea() const { return m_poVisibleArea; }
    bool bIsPreviewEnabled() const { return m_bEnabled; }
    bool bIsPreviewVisible() const { return m_bVisible; }
    bool bIsCursorMode() const { return m_bCursorMode; }
    // Cursor A (0) or B (1); another id gives an invalid colour or a null point.
    QColor oGetCursorColor(int lCursor) const;
    QPointF oGetCursorPosition(int lCursor) const;
    QColor oGetBackgroundColor() const { return m_oBackground; }
    QColor oGetTrigLineColor() const { return m_oTrigLine; }
    bool bIsTrigLineVisible() const { return m_bTrigLineVisible; }
    bool bGetIgnoreTimestamps() const { return m_bIgnoreTimestamps; }
    // Computations asked for so far (each new source, data request or
    // refresh while enabled and visible with a request).
    int lGetComputationCount() const;
    QVX_PreviewDisplayScreen *poGetScreen() const { return m_poScreen; }
    QVX_PreviewDisplayControl *poGetControl() const { return m_poControl; }
    QVX_PreviewDisplayThread *poGetThread() const { return m_poThread; }
    bool bIsProgressShown() const;
    // After a language change: the own title anew, and the parent's title
    // with it (and the source's title when there is a source).
    void retranslate();
    // The translated "Preview" that the parent's title starts with.
    const QString &sGetOwnTitle() const { return m_sOwnTitle; }

public Q_SLOTS:
    void slSetVisible(bool bVisible);
    // Aborts the running read of the data thread.
    void slAbortPreview();
    // Computations run only while enabled (the acquisition control turns the
    // preview off during loop and FIFO runs).
    void slSetEnabled(bool bEnabled);
    // Reads the source's data again (channel colour or preview flag changed).
    void slUpdate();
    void slClearScreen();

    // From the displays; each acts only when poDisplay is the source.
    void slGetData(QVX_BaseDisplay *poDisplay);
    void slUpdate(QVX_BaseDisplay *poDisplay);
    // The display is gone: it stops being the source, the parent gets the
    // own title back.
    void slDisplayClose(QVX_BaseDisplay *poDisplay);
    void slSetDisplaySettings(QVX_BaseDisplay *poDisplay, QVX_DisplaySettings *poDisplaySettings);
    // poPos is read at once (x in the source's x unit), not kept.
    void slSetCursorPosition(QVX_BaseDisplay *poDisplay, DISPLAY_CURSOR eCursor, QPointF *poPos);

    // Display state pushed by the main window or sent by the source; a
    // display other than the source is ignored. The int (display id) of
    // slSetCursorMode is not used.
    void slSetCursorMode(int lDisplayId, bool bState);
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, const QColor &roColor);
    void slBackgroundColorChanged(const QColor &roColor);
    void slTrigLineColorChanged(const QColor &roColor);
    void slTrigLineVisibilityChanged(bool bVisible);
    // Parent's window title: own title, " - " and sTitle.
    void slUpdateDisplayTitle(const QString &sTitle);
    void slSetProgressHidden(bool bHidden);

Q_SIGNALS:
    // To the source display: the area the user chose on the preview.
    void sigSetDisplaySettings(QVX_BaseDisplay *poDisplay, QVX_DisplaySettings oDisplaySettings);
    void sigMovePreviewArea(QVX_BaseDisplay *poDisplay, double dMinX, double dMaxX);
    void sigErrorOccurred(unsigned int dwCode, unsigned int dwModule);
    void sigNotifySettingsChanged();

private Q_SLOTS:
    void slSetDisplaySettings(QVX_DisplaySettings oDisplaySettings);
    void slMovePreviewArea(double dMinX, double dMaxX);
    // The engine has no preview data of the file (of its ABA slow data with
    // bSlowABA): the "StreamModePreviewCalc" setting or the user decides
    // whether the engine computes them.
    void slNoPreviewDataAvailable(QVX_File *poFileObj, bool bSlowABA);
    void slSetPreviewProgress(unsigned int dwProgress);
    void slErrorOccurred(unsigned int dwErrorCode);

private:
    // A signal of a display that is not the source (direct calls pass).
    bool bFromOtherDisplay() const;
    void vCopyIgnoreTimestamps();
    void vSetParentTitle(const QString &sTitle);

    QString m_sOwnTitle;
    QPointer<QVX_BaseDisplay> m_poSource;
    // Forgets the source's request and visible area when the source is
    // deleted without closing first (the main window's close): both die
    // with it, and a late resize would read them.
    QMetaObject::Connection m_oSourceGone;
    void vForgetSource();
    QVX_Settings *m_poSettings = nullptr;
    // A "No preview data available" question is open.
    bool m_bAskingPreview = false;
    // The dock or floating window given at construction, whose title follows
    // the source (a splitter may hold the preview in between).
    QPointer<QWidget> m_poTitleParent;
    QVX_DataRequestSettings *m_poRequest = nullptr;
    QVX_DisplaySettings *m_poVisibleArea = nullptr;
    bool m_bEnabled = true;
    // Disabled by detachSource, not by the acquisition control.
    bool m_bDisabledByDetach = false;
    bool m_bVisible = false;
    bool m_bCursorMode = false;
    bool m_bIgnoreTimestamps = false;
    bool m_bTrigLineVisible = true;
    QColor m_aoCursorColor[2];
    QPointF m_aoCursorPos[2];
    QColor m_oBackground = Qt::black;
    QColor m_oTrigLine = Qt::red;
    QString m_sSourceTitle;
    QVX_PreviewDisplayScreen *m_poScreen = nullptr;
    QVX_PreviewDisplayThread *m_poThread = nullptr;
    QVX_PreviewDisplayControl *m_poControl = nullptr;
    QProgressBar *m_poProgress = nullptr;
    QPushButton *m_poAbort = nullptr;
};

#endif
