// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TABLEITEM_H
#define TABLEITEM_H

#include <QTableWidgetItem>
#include <cstdint>

class QVX_Channel;
class QVX_Device;
class QVX_SettingClk;
class QVX_SettingTrigger;

// A cell of the trigger page's tables. It carries what its editor needs (kind,
// card, channel, source index and the card's setting objects), so a delegate
// can pick and fill the editor from the cell alone. The pointers refer into the
// settings model and are never owned. Copying copies the toolkit part and every
// member.
class TableItem : public QTableWidgetItem
{
public:
    enum Kind {
        KIND_NONE = -1,
        KIND_CARD = 2000,
        KIND_CHANNEL = 2001,
        KIND_DILINE = 2002,
        KIND_EXTERN = 3010,
        KIND_XIO = 3020,
        KIND_PXI = 3030,
        KIND_LEVEL = 3080,
        KIND_EDGECHECK = 3081,
        KIND_PATTERNCHECK = 3082,
        KIND_PATTERNMODE = 3083,
        KIND_PULSEWIDTH = 3084,
        KIND_EDGE = 3085,
        KIND_EDGEENABLEMASK = 3086,
        KIND_PATTERNENABLEMASK = 3087,
        KIND_LEVELMASK = 3088,
        KIND_THRESHOLD = 3089,
    };

    explicit TableItem(int lKind);
    TableItem(const QString &sText, int lKind);
    TableItem(int lKind, QVX_Channel *poChannel, int lDeviceIndex);
    TableItem(const TableItem &oOther);
    TableItem &operator=(const TableItem &oOther);
    ~TableItem() override;

    void vInit();
    // A filler cell: ignored by the click handlers, drawn hatched.
    void vSetInactive();
    // Not editable: the cell shows "---" and never gets an editor.
    void vSetEditable(bool bOn);
    void vSetEnabled(bool bOn);
    // The card's board icon with an open or closed marker.
    void vSetExpanded(bool bOn);

    bool bActive = true;
    bool bEditable = true;
    bool bExpanded = false;
    int lKind;
    int lRow = -1;
    int lColumn = -1;
    int lDeviceIndex = 0;
    int lIndex = 0;
    uint32_t dwBit = 0;
    int lCellRole = 0;
    QVX_Device *poDevice = nullptr;
    QVX_Channel *poChannel = nullptr;
    QVX_SettingTrigger *poTrigSetting = nullptr;
    QVX_SettingClk *poClkSetting = nullptr;

private:
    void vCopyMembers(const TableItem &oOther);
};

#endif
