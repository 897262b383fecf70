// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_BASEDISPLAY_H
#define QVX_BASEDISPLAY_H

#include <QWidget>

#include "qvx_helpdocumentavailable.h"
#include "qvx_printable.h"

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
};

#endif
