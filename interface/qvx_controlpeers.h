// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the acquisition control needs of two windows that sit above it. Each
// window registers itself while it exists and unregisters when it goes;
// nothing registered reads as no display and no open generator. GUI thread
// only.

// Whether an open display shows channels (a FIFO start switches
// asynchronous IO off then): the display registry answers.
class QVX_DisplayPresence
{
public:
    virtual bool bDisplaysShowChannels() const = 0;

    static QVX_DisplayPresence* poGetRegistered();
    // vUnregister clears only the object's own registration.
    static void vRegister(QVX_DisplayPresence* poPresence);
    static void vUnregister(const QVX_DisplayPresence* poPresence);

protected:
    ~QVX_DisplayPresence() = default;
};

// The easy generator's start button, set back after a stop or a failed
// start: the generator dialog, while it exists.
class QVX_GeneratorButton
{
public:
    virtual void vResetStartButton() = 0;

    static QVX_GeneratorButton* poGetRegistered();
    static void vRegister(QVX_GeneratorButton* poButton);
    static void vUnregister(const QVX_GeneratorButton* poButton);

protected:
    ~QVX_GeneratorButton() = default;
};
