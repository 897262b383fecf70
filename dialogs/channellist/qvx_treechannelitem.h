// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TREECHANNELITEM_H
#define QVX_TREECHANNELITEM_H

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QTreeWidgetItem>

#include <cstdint>

class QTreeWidget;
class QVX_Channel;
class QVX_Device;

// Row kinds of the channel trees (the value of QVX_TreeChannelItem::lType).
// The output kinds (2, 4, 10, 12, 14, 16) belong to the output tree only.
enum TREE_ITEM_TYPE : int32_t {
    TREEITEM_AI_CHANNEL = 1,
    TREEITEM_AO_CHANNEL = 2,
    TREEITEM_DI_CHANNEL = 3,
    TREEITEM_DO_CHANNEL = 4,
    TREEITEM_FILE_AI_CHANNEL = 5,
    TREEITEM_FILE_DI_CHANNEL = 6,
    TREEITEM_FFT_CHANNEL = 7,
    TREEITEM_HISTOGRAM_CHANNEL = 8,
    TREEITEM_AI_GROUP = 9,
    TREEITEM_AO_GROUP = 10,
    TREEITEM_DI_GROUP = 11,
    TREEITEM_DO_GROUP = 12,
    TREEITEM_AI_CARD = 13,
    TREEITEM_AO_CARD = 14,
    TREEITEM_DI_CARD = 15,
    TREEITEM_DO_CARD = 16,
    TREEITEM_DIGITAL_BUS = 17,
    TREEITEM_FREQ_NODE = 19,
    TREEITEM_HISTOGRAM_NODE = 20,
    TREEITEM_TIME_NODE = 21,
    TREEITEM_DIGITAL_NODE = 22,
    TREEITEM_FILE_NODE = 23,
    TREEITEM_IMPORT_GROUP = 24,
    TREEITEM_CALC_GROUP = 25,
    TREEITEM_SPLITFILE_NODE = 26,
};

// One row of the input or output channel tree: a group, card, node, data
// file or channel. It knows its kind and the card or channel it stands for
// and draws itself (column-0 icon by kind and enable state, text colour,
// colour swatch in column 1, the signal assigned to an output). It owns none
// of the objects it points to; the tree owns the item. GUI thread only.
//
// Icon states: 1 enabled, 2 disabled, 3 enabled and 4 disabled with the
// alternate picture. Enabling gives 1 (3 from 4), disabling 2 (4 from 3).
class QVX_TreeChannelItem : public QTreeWidgetItem
{
public:
    // A top-level item right after poPreceding (first with null).
    QVX_TreeChannelItem(QTreeWidget *poTree, QTreeWidgetItem *poPreceding, int32_t lKind, int32_t lIconState);
    // A child appended to poParent; with null an item that belongs to no tree.
    QVX_TreeChannelItem(QTreeWidgetItem *poParent, int32_t lKind, int32_t lIconState);

    void vInitItem(int32_t lKind, int32_t lIconState);
    // Column-0 icon by kind and state, the read-only mark of file nodes and
    // oIconPixmap (22 x 22) from the new icon.
    void vUpdateIcon();
    void vSetState(int32_t lIconState);
    // Moves the icon state only on rows with bHasEnableIcon.
    void vSetChEnabled(bool bEnabled);
    void vSetDevEnabled(bool bEnabled);
    // Column-0 text black when valid, light grey when not.
    void vSetValid(bool bIsValid);
    void vSetName(const QString &sNewName);
    void vSetDevName(const QString &sNewName);
    void vSetDevCustomName(const QString &sNewName);
    void vSetFilePath(const QString &sPath);
    // 10 x 10 swatch with a 2-pixel black frame in column 1.
    void vSetColor(const QColor &oNewColor);
    // Reference picture of analog and digital file channel rows; other
    // kinds only store the flag.
    void vSetReference(bool bIsReference);
    // The plain picture (oIconPixmap), with the loop mark over it when set.
    void vSetLoopOverlay(bool bShow);
    bool bIsNodeItem() const;
    // Column-1 icon of the settings' storage format.
    void vShowStorageFormat();
    void vSetAssignedChannel(QVX_Channel *poSignal);
    void vUpdateAssignedChannel();
    void vClearAssignedChannel();

    // Two rows of channels held in data-file records sort by storage id,
    // then by index within the file; everything else by the text of the
    // sort column.
    bool operator<(const QTreeWidgetItem &roOther) const override;

    // Resource path of the pictures under ":/resources/images/".
    static QString sImagePath(const char *pszName);

    bool bChEnabled = false;
    bool bDevEnabled = false;
    bool bHasEnableIcon = false;
    bool bIsInputSignal = false;
    bool bIsCard = false;
    bool bIsDevChannel = false;
    bool bIsGroup = false;
    bool bIsFreqNode = false;
    bool bIsHistoNode = false;
    bool bIsTimeNode = false;
    bool bIsFileNode = false;
    bool bIsImportGroup = false;
    bool bIsCalcGroup = false;
    bool bValid = false;
    bool bReference = false;
    int32_t lType = 0;
    int32_t lState = 1;
    int32_t lChannelId = -1;
    // The channel's place in the program's channel list, set for the sort
    // of the calculation and import rows; -1 when it has none.
    int32_t lListPlace = -1;
    QString sName;
    QString sDevName;
    QString sDevCustomName;
    QString sFilePath;
    QColor oColor;
    QPixmap oIconPixmap;
    QVX_Device *poDevice = nullptr;
    QVX_Channel *poChannel = nullptr;
    QVX_Channel *poAssignedChannel = nullptr;

private:
    void vSetIconFile(const char *pszName);
    void vRefreshIconPixmap();
};

#endif
