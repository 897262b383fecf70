// SPDX-License-Identifier: GPL-3.0-or-later
// Base of the per-card setting objects: plain data mirrors of the engine's
// information and setup structures that the setup panels edit, the engine
// interface copies to and from the engine and the setup files store. The
// objects never talk to the engine themselves; GUI thread only.
//
// Shared rules of every kind: arrays are created at their final size and
// never resized; an indexed getter answers 0 and an indexed setter does
// nothing at or beyond that size; all members are public data.
#pragma once

#include <cstdint>

class QVX_SettingObject
{
public:
    // Type ids answered by dwGetType.
    static constexpr uint32_t TYPE_CHMASK = 0;
    static constexpr uint32_t TYPE_MODE = 1;
    static constexpr uint32_t TYPE_CLOCK = 2;
    static constexpr uint32_t TYPE_MEMORY = 3;
    static constexpr uint32_t TYPE_TRIGGER = 4;
    static constexpr uint32_t TYPE_TIMESTAMP = 5;
    static constexpr uint32_t TYPE_PULSEGENERATOR = 6;

    virtual ~QVX_SettingObject() = default;
    virtual uint32_t dwGetType() const = 0;

protected:
    QVX_SettingObject() = default;
    QVX_SettingObject(const QVX_SettingObject&) = default;
    QVX_SettingObject& operator=(const QVX_SettingObject&) = default;
};
