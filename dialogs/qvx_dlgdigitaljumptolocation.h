// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGDIGITALJUMPTOLOCATION_H
#define QVX_DLGDIGITALJUMPTOLOCATION_H

#include <QWidget>

// Page of the floating "Jump to location" dock: searches a bit pattern in the channels of a digital display.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgDigitalJumpToLocation : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgDigitalJumpToLocation(QWidget *poParent = nullptr);

public Q_SLOTS:
    void slUpdate();
};

#endif
