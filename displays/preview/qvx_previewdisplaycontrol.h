// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <array>
#include <cstdint>
#include <vector>

#include "displays/qvx_displayenums.h"
#include "displays/qvx_displaysettings.h"

class QVX_DataRequestSettings;
class QVX_DisplayData;
class QVX_File;
class QVX_JobControl;
class QVX_PreviewDisplayScreen;
class QVX_PreviewDisplayThread;
class QVX_Settings;

// The controller of a preview strip: keeps the source's request and visible
// area, starts the worker's computations, copies what the worker sends into
// a ring of four copies, scales the grid points to the screen and places the
// marker of the visible area. It takes part in the job control's
// all-jobs-ready state while the preview has work. GUI thread only.
class QVX_PreviewDisplayControl : public QObject
{
    Q_OBJECT

public:
    QVX_PreviewDisplayControl(QVX_Settings* poSettings, QVX_PreviewDisplayScreen* poScreen,
                              QVX_PreviewDisplayThread* poThread, QObject* poParent = nullptr);
    ~QVX_PreviewDisplayControl() override;

    void setEnabled(bool bEnabled);
    void setVisible(bool bVisible);
    void setCursorMode(bool bOn);
    // Cursor A (0) or B (1); other ids are ignored.
    void setCursorPosition(DISPLAY_CURSOR eCursor, const QPointF& roPos);
    void setVisibleArea(const QVX_DisplaySettings* poArea);
    void setRequest(QVX_DataRequestSettings* poRequest);
    void startPreview();
    void refresh();
    void abortPreview();
    void updateJobState();
    void releaseJobIfIdle();
    void setBusy(bool bBusy);
    void scaleToScreen();
    // The marker is hidden and the visible area forgotten (main window reset).
    void resetVisibleArea();
    // A computation is wanted as soon as the running pass has ended (the
    // user agreed to compute a file's preview data while the pass that
    // asked was still ending).
    void restartWhenIdle();

    bool bIsBusy() const { return m_bBusy; }
    // Nothing is left to compute: no pass runs, none follows the running
    // one and none waits for the end of a resize.
    bool bIsSettled() const { return !m_bBusy && !m_bRestartWhenIdle && !m_oResizeTimer.isActive(); }
    bool bIsEnabled() const { return m_bEnabled; }
    bool bIsVisible() const { return m_bVisible; }
    bool bIsCursorMode() const { return m_bCursorMode; }
    QPointF oGetCursorPosition(int lCursor) const;
    QVX_DataRequestSettings* poGetRequest() const { return m_poRequest; }
    const QVX_DisplaySettings* poGetVisibleArea() const { return m_poVisibleArea; }
    const QVX_DisplaySettings& roGetPreviewArea() const { return m_oPreviewArea; }
    int32_t lGetTriggerColumn() const { return m_lTriggerColumn; }
    int32_t lGetJobId() const { return m_lJobId; }
    // The copies now shown (empty before the first result).
    const std::vector<QVX_DisplayData>& roGetShownData() const { return m_avoData[m_lShownSlot]; }
    // Computations started so far.
    int lGetComputationCount() const { return m_lComputations; }

Q_SIGNALS:
    void sigErrorOccurred(unsigned int dwCode);
    void sigNoPreviewDataAvailable(QVX_File* poFile, bool bSlowABA);
    void sigSetDisplaySettings(QVX_DisplaySettings oDisplaySettings);

public Q_SLOTS:
    void slUpdateVisibleAreaRect();

private Q_SLOTS:
    void slTimeoutResize();
    void slThreadSuspends();
    void slScreenResized(int lScreenHeight, int lScreenWidth);
    void slSetData(int lNrOfChannels, std::vector<QVX_DisplayData*>* pvpoData, int lTrigLinePos);
    void slGetDisplaySettingsFromThread(QVX_DisplaySettings* poPreviewDispSettings);

private:
    void vClearScreen();

    int32_t m_lJobId = -1;
    int32_t m_lScreenHeight = 0;
    int32_t m_lScreenWidth = 0;
    int32_t m_lTriggerColumn = 0;
    int32_t m_lWriteSlot = 0;
    int32_t m_lShownSlot = 0;
    bool m_bBusy = false;
    bool m_bEnabled = true;
    bool m_bCursorMode = false;
    bool m_bVisible = false;
    bool m_bRestartWhenIdle = false;
    QTimer m_oResizeTimer;
    QPointF m_aoCursorPos[2];
    QVX_Settings* m_poSettings;
    QVX_PreviewDisplayScreen* m_poScreen;
    QVX_PreviewDisplayThread* m_poThread;
    QVX_DataRequestSettings* m_poRequest = nullptr;
    const QVX_DisplaySettings* m_poVisibleArea = nullptr;
    QVX_JobControl* m_poJobControl;
    QVX_DisplaySettings m_oPreviewArea;
    std::array<std::vector<QVX_DisplayData>, 4> m_avoData;
    int m_lComputations = 0;
};
