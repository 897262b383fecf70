// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_PREVIEWDISPLAY_H
#define QVX_PREVIEWDISPLAY_H

#include <QWidget>

class QVX_Settings;

// The overview display of the "Preview" dock: the whole recording of the active
// display with a marker of its visible area. Until the display families are built it
// shows an empty area and has no data thread, so it is never busy.
class QVX_PreviewDisplay : public QWidget
{
    Q_OBJECT

public:
    QVX_PreviewDisplay(QVX_Settings *poSettings, QWidget *poParent = nullptr,
                       Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Whether the data thread is still reading; polled after slAbortPreview.
    bool bIsDataThreadBusy() const;

    QSize sizeHint() const override;

public Q_SLOTS:
    void slSetVisible(bool bVisible);
    // Aborts the running read of the data thread.
    void slAbortPreview();
    void slSetEnabled(bool bEnabled) { setEnabled(bEnabled); }
    // Draws the overview again; the empty area has nothing to draw.
    void slUpdate() { update(); }

Q_SIGNALS:
    void sigErrorOccurred(unsigned int dwCode, unsigned int dwModule);
    void sigNotifySettingsChanged();
};

#endif
