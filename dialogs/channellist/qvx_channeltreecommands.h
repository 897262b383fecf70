// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_CHANNELTREECOMMANDS_H
#define QVX_CHANNELTREECOMMANDS_H

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class QVX_Device;
class QVX_DeviceChannel;
class QVX_Settings;

// What the input and the output channel tree do alike for their card and
// channel rows: comparing one setting over the selected channels for a
// menu, naming a card, the box while a card's LED blinks, the number of a
// card channel in report templates and the box that tells a report
// template name. Static functions only; GUI thread only. The boxes are
// modal and gone when the function returns.
class QVX_ChannelTreeCommands
{
    Q_DECLARE_TR_FUNCTIONS(QVX_ChannelTreeCommands)

public:
    QVX_ChannelTreeCommands() = delete;

    // One setting of the selected channels, compared channel by channel
    // for a menu (bFirst for the first channel): rbSame stays set while
    // every channel has the first one's value; a channel without the
    // setting (bApplicable false) clears value, rbSame and rbAvailable,
    // which stay so for the rest of the selection.
    static void vCompareBool(bool bFirst, bool bValue, bool &rbValue, bool &rbSame, bool &rbAvailable,
                             bool bApplicable);
    static void vCompareInt(bool bFirst, int32_t lValue, int32_t &rlValue, bool &rbSame, bool &rbAvailable,
                            bool bApplicable);

    // Whether "Identify Device (LED)" is offered for the card: a local,
    // real card of a series whose LED can be switched.
    static bool bOffersIdentify(const QVX_Device *poCard);

    // "Set Device Name" over poParent, with the type-and-serial name as
    // label and the user-given name (else the type-and-serial name) as
    // text. Confirmed, the text as typed (at most
    // QVX_Device::kMaxUserNameLength characters) becomes the card's
    // user-given name, an empty one clears it; returns whether confirmed.
    static bool bAskDeviceName(QWidget *poParent, QVX_Device *poCard);

    // fnSwitch(true), the box "LED identification active" until the user
    // closes it, then fnSwitch(false): the LED blinks exactly while the box
    // is open.
    static void vRunIdentifyBox(QWidget *poParent, const QVX_Device *poCard, const std::function<void(bool)> &fnSwitch);

    // "Report template name" telling sName, with "Copy to clipboard and
    // Close" (puts sName on the clipboard) and "Close".
    static void vShowReportName(QWidget *poParent, const QString &sName);

    // The channel's number in report templates: its index on its card plus
    // the channels of its kind (analog or digital, input or output) of every
    // card in use before its card. -1 for a channel without card.
    static int32_t lNumberAcrossCards(const QVX_Settings *poSettings, const QVX_DeviceChannel *poChannel);
};

#endif
