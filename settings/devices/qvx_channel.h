// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>

class QIcon;
class QPixmap;
class ChannelUnitScaling;
class QVX_DeviceChannel;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_FileChannel;
class QVX_FileAIChannel;
class QVX_FileDIChannel;
class QVX_AvFileAIChannel;
class QVX_DigitalBus;

// Common base of every channel: card, file and calculated channels and
// digital buses. Callers ask a channel for its kind and its related channels
// through the virtual accessors below instead of casting. A channel has no
// Qt parent: the channel list owns registered channels. Used on the GUI
// thread; file channels may also be made on job threads.
class QVX_Channel : public QObject
{
    Q_OBJECT

public:
    // Kind bits: dwGetType gives exactly the bit of the most derived class.
    static constexpr uint32_t kTypeChannel = 0;
    static constexpr uint32_t kTypeDevice = 1;
    static constexpr uint32_t kTypeFile = 2;
    static constexpr uint32_t kTypeDevAI = 4;
    static constexpr uint32_t kTypeDevAO = 8;
    static constexpr uint32_t kTypeDevDI = 16;
    static constexpr uint32_t kTypeDevDO = 32;
    static constexpr uint32_t kTypeFileAI = 64;
    static constexpr uint32_t kTypeFileDI = 128;
    static constexpr uint32_t kTypeAvFileAI = 256;
    static constexpr uint32_t kTypeDigitalBus = 512;
    static constexpr int kMaxNameLength = 31;

    explicit QVX_Channel(int32_t lChID);

    virtual uint32_t dwGetType() const { return kTypeChannel; }
    virtual void vSetDefaultColor();
    // Stores at most the first 31 characters; the first name keeps the first
    // name ever given.
    virtual void vSetName(const QString& sName);
    // An invalid colour leaves the colour as it is.
    virtual void vSetColor(const QColor& oColor);
    // Related channels; null when there is none. Never owned by the caller.
    virtual QVX_DeviceChannel* poToDeviceChannel() { return nullptr; }
    virtual QVX_DevAIChannel* poToDevAIChannel() { return nullptr; }
    virtual QVX_DevAOChannel* poToDevAOChannel() { return nullptr; }
    virtual QVX_DevDIChannel* poToDevDIChannel() { return nullptr; }
    virtual QVX_DevDOChannel* poToDevDOChannel() { return nullptr; }
    virtual QVX_FileChannel* poGetFileChannel() { return nullptr; }
    virtual QVX_FileAIChannel* poGetFileAIChannel() { return nullptr; }
    virtual QVX_FileDIChannel* poGetFileDIChannel() { return nullptr; }
    virtual QVX_AvFileAIChannel* poGetAvFileAIChannel() { return nullptr; }
    virtual QVX_DigitalBus* poToDigitalBus() { return nullptr; }
    virtual ChannelUnitScaling* poGetUnitScaling() { return nullptr; }

    // Stores the id; a channel whose colour is still invalid then takes the
    // default colour of its kind for the new id.
    void vSetChID(int32_t lChID);
    int32_t lGetChID() const { return m_lChID; }
    const QString& sGetName() const { return m_sName; }
    const QString& sGetFirstName() const { return m_sFirstName; }
    const QString& sGetComment() const { return m_sComment; }
    void vSetComment(const QString& sComment) { m_sComment = sComment; }
    const QColor& oGetColor() const { return m_oColor; }
    const QVariant& oGetUserData() const { return m_oUserData; }
    void vSetUserData(const QVariant& oData) { m_oUserData = oData; }

    // 10×10 swatch of the colour with a black frame; style 1 adds a black
    // triangle over the upper left half, every other style is plain.
    QPixmap oGetColorPixmap(int lStyle) const;
    QIcon oGetColorIcon(int lStyle) const;

protected:
    int32_t m_lChID;
    QString m_sName;
    QString m_sFirstName;
    QString m_sComment;
    QColor m_oColor;
    QVariant m_oUserData;
};
