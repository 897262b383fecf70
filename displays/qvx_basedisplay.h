// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_BASEDISPLAY_H
#define QVX_BASEDISPLAY_H

#include <QWidget>

#include "qvx_helpdocumentavailable.h"
#include "qvx_printable.h"

class QVX_BaseDisplayControl;
class QVX_BaseDisplayScreen;
class QVX_DataRequestSettings;

// The window of every display; it lives in a sub-window of the display area.
// Abstract: the concrete frame of each display type renders its content
// (printContent) and reports its type.
class QVX_BaseDisplay : public QWidget, public QVX_Printable, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_BaseDisplay(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // 0 analog, 1 digital, 2 FFT, 3 histogram, 4 spread, 5 X-Y; the base answers 0.
    virtual int getDisplayType() const;

    // Opens the display's help page ("analogdisplay.html" unless a frame sets another).
    void showHelpDocument() override;

    // The channels this display requests; null until a concrete frame
    // sets poDataRequest.
    QVX_DataRequestSettings* getDataRequest() const { return poDataRequest; }

    // Display number of its type, given by the main window.
    int lDisplayId = 0;
    // Sync group number, -1 in no group.
    int lSyncGroup = -1;
    // The display follows its sync group.
    bool bSyncEnabled = true;
    // The window floats outside the display area (set by the main window).
    bool bFloating = false;
    // Owned by the concrete frame; null in the base.
    QVX_DataRequestSettings* poDataRequest = nullptr;
    // Qt children of the concrete frame; null in the base.
    QVX_BaseDisplayControl* poControl = nullptr;
    QVX_BaseDisplayScreen* poScreen = nullptr;
};

#endif
