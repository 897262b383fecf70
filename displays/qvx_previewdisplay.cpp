// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_previewdisplay.h"

#include "qvx_basedisplay.h"
#include "qvx_basedisplaycontrol.h"
#include "qvx_datarequestsettings.h"
#include "qvx_displaycontrol.h"

// Follows one source display: it keeps that display's request, visible area, cursors and colours,
// and shows its title in the parent's window title. setSourceDisplay couples a source;
// detachSource and slDisplayClose drop it. Slots that receive the display as an argument compare
// it with the source, while the others ask bFromOtherDisplay, so signals from displays that are
// not the source are ignored. Requests for a new preview end in vStartPreview, which counts a pass
// only with a request set and the preview enabled and visible.
QVX_PreviewDisplay::QVX_PreviewDisplay(QVX_Settings *poSettings, QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags), m_sOwnTitle(tr("Preview")), m_poSettings(poSettings), m_poTitleParent(poParent)
{
}

bool QVX_PreviewDisplay::bIsDataThreadBusy() const
{
    return false;
}

QSize QVX_PreviewDisplay::sizeHint() const
{
    return QSize(400, 100);
}

QVX_BaseDisplay *QVX_PreviewDisplay::poGetSourceDisplay() const
{
    return m_poSource.data();
}

QColor QVX_PreviewDisplay::oGetCursorColor(int lCursor) const
{
    // Only 0 and 1 index the array; any other number gives an invalid colour.
    return lCursor == 0 || lCursor == 1 ? m_aoCursorColor[lCursor] : QColor();
}

QPointF QVX_PreviewDisplay::oGetCursorPosition(int lCursor) const
{
    return lCursor == 0 || lCursor == 1 ? m_aoCursorPos[lCursor] : QPointF();
}

void QVX_PreviewDisplay::setSourceDisplay(QVX_DataRequestSettings *poRequest, QVX_DisplaySettings *poVisibleArea)
{
    // A null request leaves the present source coupled; detachSource is the way to drop it.
    if (!poRequest)
        return;
    if (poRequest->bIsDeviceChannelView()) {
        slClearScreen();
        return;
    }
    QVX_BaseDisplay *poOwner = qobject_cast<QVX_BaseDisplay *>(poRequest->poGetOwner());
    // A request whose owner is not a display is looked up among the open displays by its pointer,
    // and the first match wins. Without a match the source is null, yet the request is still kept
    // and can start a preview.
    if (!poOwner) {
        for (QVX_BaseDisplay *poDisplay : QVX_DisplayControl::poGetInstance()->getDisplayList(255)) {
            if (poDisplay && poDisplay->getDataRequest() == poRequest) {
                poOwner = poDisplay;
                break;
            }
        }
    }
    // Set before the title update below, because slUpdateDisplayTitle checks the sender against
    // the current source and would turn down a call made while the new source is signalling.
    m_poSource = poOwner;
    m_poRequest = poRequest;
    m_poVisibleArea = poVisibleArea;
    if (poOwner) {
        slUpdateDisplayTitle(poOwner->windowTitle());
        vCopyIgnoreTimestamps();
    }
    // A preview that was only switched off for want of a source follows the
    // new one; one the acquisition control switched off stays off.
    if (m_bDisabledByDetach) {
        m_bDisabledByDetach = false;
        m_bEnabled = true;
    }
    vStartPreview();
}

void QVX_PreviewDisplay::detachSource()
{
    m_poSource = nullptr;
    m_poRequest = nullptr;
    m_poVisibleArea = nullptr;
    // Only a preview that was on is remembered as switched off by the detach. A second detach
    // finds it off and leaves the mark alone, so the next source still switches it on again.
    if (m_bEnabled)
        m_bDisabledByDetach = true;
    m_bEnabled = false;
}

void QVX_PreviewDisplay::slSetVisible(bool bVisible)
{
    // Passes asked for while hidden were not counted, so becoming visible asks for one.
    m_bVisible = bVisible;
    if (bVisible)
        vStartPreview();
}

void QVX_PreviewDisplay::slAbortPreview()
{
}

void QVX_PreviewDisplay::slSetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // An explicit choice replaces the memory of a detach: after detachSource and then
    // slSetEnabled(false), a new source does not switch the preview on.
    m_bDisabledByDetach = false;
}

void QVX_PreviewDisplay::slUpdate()
{
    if (!m_poRequest || !m_poSource)
        return;
    vCopyIgnoreTimestamps();
    vStartPreview();
}

void QVX_PreviewDisplay::slClearScreen()
{
    update();
}

void QVX_PreviewDisplay::slGetData(QVX_BaseDisplay *poDisplay)
{
    if (poDisplay && poDisplay == m_poSource)
        vStartPreview();
}

void QVX_PreviewDisplay::slUpdate(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != m_poSource)
        return;
    vCopyIgnoreTimestamps();
    vStartPreview();
}

void QVX_PreviewDisplay::slDisplayClose(QVX_BaseDisplay *poDisplay)
{
    if (!poDisplay || poDisplay != m_poSource)
        return;
    // Unlike detachSource this leaves the enabled state alone, so the next source needs no
    // switching on.
    m_poSource = nullptr;
    m_poRequest = nullptr;
    m_poVisibleArea = nullptr;
    slClearScreen();
    vSetParentTitle(m_sOwnTitle);
}

void QVX_PreviewDisplay::slSetDisplaySettings(QVX_BaseDisplay *poDisplay, QVX_DisplaySettings *poDisplaySettings)
{
    if (poDisplay && poDisplay == m_poSource)
        m_poVisibleArea = poDisplaySettings;
}

void QVX_PreviewDisplay::slSetCursorPosition(QVX_BaseDisplay *poDisplay, DISPLAY_CURSOR eCursor, QPointF *poPos)
{
    if (!poDisplay || poDisplay != m_poSource || !m_poRequest || !poPos)
        return;
    if (eCursor == CURSOR_A || eCursor == CURSOR_B)
        m_aoCursorPos[eCursor] = *poPos;
}

void QVX_PreviewDisplay::slSetCursorMode(int lDisplayId, bool bState)
{
    Q_UNUSED(lDisplayId)
    if (bFromOtherDisplay())
        return;
    m_bCursorMode = bState;
    update();
}

void QVX_PreviewDisplay::slCursorColorChanged(DISPLAY_CURSOR eCursor, const QColor &roColor)
{
    // The cursor serves as array index below, so anything but A and B has to be turned away first.
    if (bFromOtherDisplay() || (eCursor != CURSOR_A && eCursor != CURSOR_B))
        return;
    m_aoCursorColor[eCursor] = roColor;
    update();
}

void QVX_PreviewDisplay::slBackgroundColorChanged(const QColor &roColor)
{
    if (bFromOtherDisplay())
        return;
    m_oBackground = roColor;
    update();
}

void QVX_PreviewDisplay::slTrigLineColorChanged(const QColor &roColor)
{
    if (bFromOtherDisplay())
        return;
    m_oTrigLine = roColor;
    update();
}

void QVX_PreviewDisplay::slTrigLineVisibilityChanged(bool bVisible)
{
    if (bFromOtherDisplay())
        return;
    m_bTrigLineVisible = bVisible;
    update();
}

void QVX_PreviewDisplay::slUpdateDisplayTitle(const QString &sTitle)
{
    if (bFromOtherDisplay())
        return;
    vSetParentTitle(m_sOwnTitle + QStringLiteral(" - ") + sTitle);
}

bool QVX_PreviewDisplay::bFromOtherDisplay() const
{
    // Every analog and spread display stays coupled; only the source counts.
    const auto *poDisplay = qobject_cast<const QVX_BaseDisplay *>(sender());
    // sender() is null outside a signal and the cast gives null for other objects, so direct calls
    // and signals from, say, a dialog are accepted; only a display other than the source is
    // refused.
    return poDisplay && poDisplay != m_poSource;
}

void QVX_PreviewDisplay::vStartPreview()
{
    if (m_poRequest && m_bEnabled && m_bVisible)
        ++m_lComputations;
}

void QVX_PreviewDisplay::vCopyIgnoreTimestamps()
{
    // Without a source or its control the last copied value stays in force.
    if (m_poSource && m_poSource->poControl)
        m_bIgnoreTimestamps = m_poSource->poControl->bIgnoreTimestamps;
}

void QVX_PreviewDisplay::vSetParentTitle(const QString &sTitle)
{
    if (m_poTitleParent)
        m_poTitleParent->setWindowTitle(sTitle);
}
