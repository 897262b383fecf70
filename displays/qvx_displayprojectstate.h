// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a display asks of the open project when it writes or applies its
// setup record. The project implements it; the main window hands each new
// display the program's project through it, so the displays need nothing
// of project/. GUI thread only.
class QVX_DisplayProjectState
{
public:
    // A project is open and its display setups keep each display's picture.
    virtual bool bKeepsDisplayPictures() const = 0;
    // A project is open and is being created (its setups describe the run
    // that ends now, so a restored area follows the stream's end).
    virtual bool bIsBeingCreated() const = 0;

protected:
    virtual ~QVX_DisplayProjectState() = default;
};
