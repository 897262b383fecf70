// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_treechannelitem.h"

#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QTreeWidget>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

// The row pictures live in the library's resource file, which a static
// library has to register itself.
static void vInitChannelIcons()
{
    // The initialiser of a static local runs once, on the first call; later calls only test that
    // it is done. The function stays outside any namespace because Q_INIT_RESOURCE cannot be used
    // inside one.
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_channelicons);
        return true;
    }();
    (void)bDone;
}

namespace {

// Picks the channel, group and card rows of the output side. Any other kind, nodes included, gets
// the larger column range in vInitItem.
bool bIsOutputKind(int32_t lKind)
{
    return lKind == TREEITEM_AO_CHANNEL || lKind == TREEITEM_DO_CHANNEL || lKind == TREEITEM_AO_GROUP ||
           lKind == TREEITEM_DO_GROUP || lKind == TREEITEM_AO_CARD || lKind == TREEITEM_DO_CARD;
}

}  // namespace

// Makes a top-level row behind poPreceding. The 0 is Qt's own item type; the kind of row is kept
// in lType, so type() does not tell rows apart.
QVX_TreeChannelItem::QVX_TreeChannelItem(QTreeWidget *poTree, QTreeWidgetItem *poPreceding, int32_t lKind,
                                         int32_t lIconState)
    : QTreeWidgetItem(poTree, poPreceding, 0)
{
    vInitItem(lKind, lIconState);
}

// Makes a child row, appended to the parent's children. Without a parent the row belongs to no
// tree, and the caller has to insert or delete it.
QVX_TreeChannelItem::QVX_TreeChannelItem(QTreeWidgetItem *poParent, int32_t lKind, int32_t lIconState)
    : QTreeWidgetItem(0)
{
    if (poParent)
        poParent->addChild(this);
    vInitItem(lKind, lIconState);
}

QString QVX_TreeChannelItem::sImagePath(const char *pszName)
{
    return QStringLiteral(":/resources/images/") + QLatin1String(pszName);
}

void QVX_TreeChannelItem::vInitItem(int32_t lKind, int32_t lIconState)
{
    vInitChannelIcons();
    // Columns 1 to 9 are centred for output rows and 1 to 11 for the others; column 0 with the
    // name keeps its default alignment.
    const int iLast = bIsOutputKind(lKind) ? 9 : 11;
    for (int i = 1; i <= iLast; ++i)
        setTextAlignment(i, Qt::AlignHCenter | Qt::AlignVCenter);

    bChEnabled = bDevEnabled = bHasEnableIcon = bIsInputSignal = bIsCard = bIsDevChannel = false;
    bIsGroup = bIsFreqNode = bIsHistoNode = bIsTimeNode = bIsFileNode = false;
    bIsImportGroup = bIsCalcGroup = bValid = bReference = false;
    lType = lKind;
    lState = lIconState;
    lChannelId = -1;
    poDevice = nullptr;
    poChannel = nullptr;
    poAssignedChannel = nullptr;

    // The range tests here and below rely on the numeric order of the TREEITEM_ constants. A kind
    // inserted between two others silently gets the flags of the range it falls into.
    if (lKind >= TREEITEM_AI_CHANNEL && lKind <= TREEITEM_DO_CHANNEL) {
        bHasEnableIcon = true;
        bIsDevChannel = true;
        if (lKind == TREEITEM_AI_CHANNEL || lKind == TREEITEM_DI_CHANNEL)
            bIsInputSignal = true;
        // Channel rows start out grey and turn black once vSetValid is called with true.
        vSetValid(false);
    } else if (lKind >= TREEITEM_FILE_AI_CHANNEL && lKind <= TREEITEM_HISTOGRAM_CHANNEL) {
        bIsInputSignal = true;
        vSetValid(false);
    } else if (lKind >= TREEITEM_AI_GROUP && lKind <= TREEITEM_DO_GROUP) {
        bIsGroup = true;
    } else if (lKind >= TREEITEM_AI_CARD && lKind <= TREEITEM_DO_CARD) {
        setForeground(0, QColor(Qt::blue));
        bIsCard = true;
    } else if (lKind == TREEITEM_FREQ_NODE) {
        setForeground(0, QColor(Qt::darkGreen));
        bIsFreqNode = true;
    } else if (lKind == TREEITEM_HISTOGRAM_NODE) {
        setForeground(0, QColor(Qt::darkGreen));
        bIsHistoNode = true;
    } else if (lKind == TREEITEM_TIME_NODE || lKind == TREEITEM_DIGITAL_NODE) {
        setForeground(0, QColor(Qt::darkGreen));
        bIsTimeNode = true;
    } else if (lKind == TREEITEM_FILE_NODE || lKind == TREEITEM_SPLITFILE_NODE) {
        setForeground(0, QColor(120, 0, 0));
        bIsFileNode = true;
    } else if (lKind == TREEITEM_IMPORT_GROUP) {
        bIsImportGroup = true;
    } else if (lKind == TREEITEM_CALC_GROUP) {
        bIsCalcGroup = true;
    }

    // Only the fields are set here; column 0 stays without text until one of the name setters
    // runs.
    sName = QStringLiteral(" ");
    sDevName = QStringLiteral(" ");
    sDevCustomName.clear();
    sFilePath.clear();
    // Has to come last, because the picture depends on the kind, state, device and file path set
    // above. As poDevice is still null, a card row in state 1 or 2 starts with the general board
    // picture and gets its device's own one at a later update.
    vUpdateIcon();
}

void QVX_TreeChannelItem::vSetIconFile(const char *pszName)
{
    setIcon(0, QVX_IconCache::oIcon(sImagePath(pszName)));
}

// Chooses the column 0 picture from lType and lState. A kind or state that no case covers leaves
// the present icon in place.
void QVX_TreeChannelItem::vUpdateIcon()
{
    switch (lType) {
    case TREEITEM_AI_CHANNEL:
    case TREEITEM_AO_CHANNEL:
    case TREEITEM_DI_CHANNEL:
    case TREEITEM_DO_CHANNEL:
        // States 1 and 3 are the enabled pictures, 2 and 4 the disabled ones; 3 and 4 form the
        // valid pair.
        switch (lState) {
        case 1: vSetIconFile("channelenable.png"); break;
        case 2: vSetIconFile("channeldisable.png"); break;
        case 3: vSetIconFile("channelvalidenable.png"); break;
        case 4: vSetIconFile("channelvaliddisable.png"); break;
        default: break;
        }
        break;
    case TREEITEM_FILE_AI_CHANNEL: vSetIconFile("analogchannel.png"); break;
    case TREEITEM_FILE_DI_CHANNEL: vSetIconFile("digitalchannel.png"); break;
    case TREEITEM_FFT_CHANNEL: vSetIconFile("fftchannel.png"); break;
    case TREEITEM_HISTOGRAM_CHANNEL: vSetIconFile("histogramchannel.png"); break;
    case TREEITEM_AI_GROUP:
    case TREEITEM_AO_GROUP: vSetIconFile("channelanalog.png"); break;
    case TREEITEM_DI_GROUP:
    case TREEITEM_DO_GROUP: vSetIconFile("channeldigital.png"); break;
    case TREEITEM_AI_CARD:
    case TREEITEM_AO_CARD:
    case TREEITEM_DI_CARD:
    case TREEITEM_DO_CARD:
        if (lState == 1 || lState == 2) {
            const bool bOn = lState == 1;
            if (poDevice)
                setIcon(0, poDevice->oGetBoardIcon(bOn));
            else
                vSetIconFile(bOn ? "boardenable.png" : "boarddisable.png");
        }
        break;
    case TREEITEM_DIGITAL_BUS: vSetIconFile("digitalbus.png"); break;
    case TREEITEM_FREQ_NODE: vSetIconFile("fftchannelnode.png"); break;
    case TREEITEM_HISTOGRAM_NODE: vSetIconFile("histogramchannelnode.png"); break;
    case TREEITEM_TIME_NODE: vSetIconFile("analogchannelnode.png"); break;
    case TREEITEM_DIGITAL_NODE: vSetIconFile("digitalchannelnode.png"); break;
    case TREEITEM_FILE_NODE: {
        // The path is still empty when vInitItem calls this; vSetFilePath runs the update again
        // once it is known.
        if (sFilePath.isEmpty()) {
            vSetIconFile("filenode.png");
            break;
        }
        setIcon(0, QVX_Settings::oGetFormatIcon(sFilePath));
        const QVX_Settings *poSettings = QVX_Settings::poGetExistingInstance();
        // Without settings, or without a stored file for this path, the row just gets no read-only
        // mark.
        const QVX_File *poFile = poSettings ? poSettings->poFindFileStorage(sFilePath) : nullptr;
        if (poFile && (poFile->dwGetFileFlags() & QVXE_FILEFLAG_READONLY))
            setIcon(1, QIcon(sImagePath("filereadonly.png")));
        break;
    }
    case TREEITEM_IMPORT_GROUP:
    case TREEITEM_CALC_GROUP: vSetIconFile("filechannel.png"); break;
    case TREEITEM_SPLITFILE_NODE: vSetIconFile("splitfilenode.png"); break;
    default: break;
    }
    vRefreshIconPixmap();
}

// Keeps a copy of the column 0 picture for vSetLoopOverlay to draw on. It has to run after each
// change of the plain picture, but not after an overlay was drawn, which would then become part of
// the copy.
void QVX_TreeChannelItem::vRefreshIconPixmap()
{
    const QIcon oIcon = icon(0);
    if (oIcon.isNull()) {
        oIconPixmap = QPixmap();
        return;
    }
    // A picture smaller than 22 x 22 (the board pictures) is centred on a
    // clear 22 x 22 one, so drag pictures and overlays have one size.
    const QPixmap oPicture = oIcon.pixmap(22, 22, QIcon::Normal, QIcon::Off);
    if (oPicture.size() == QSize(22, 22)) {
        oIconPixmap = oPicture;
        return;
    }
    QPixmap oCanvas(22, 22);
    oCanvas.fill(Qt::transparent);
    QPainter oPainter(&oCanvas);
    // A 16 x 16 picture, for example, is drawn at (3, 3), leaving a clear border of 3 pixels on
    // each side.
    oPainter.drawPixmap((22 - oPicture.width()) / 2, (22 - oPicture.height()) / 2, oPicture);
    oPainter.end();
    oIconPixmap = oCanvas;
}

void QVX_TreeChannelItem::vSetState(int32_t lIconState)
{
    lState = lIconState;
    vUpdateIcon();
}

void QVX_TreeChannelItem::vSetChEnabled(bool bEnabled)
{
    bChEnabled = bEnabled;
    // Rows without an enable picture only remember the flag.
    if (!bHasEnableIcon)
        return;
    // Switching stays within the pair: 4 becomes 3 and 3 becomes 4, while 2 becomes 1 and 1
    // becomes 2.
    if (bEnabled)
        vSetState(lState == 4 ? 3 : 1);
    else
        vSetState(lState == 3 ? 4 : 2);
}

void QVX_TreeChannelItem::vSetDevEnabled(bool bEnabled)
{
    bDevEnabled = bEnabled;
    vSetState(bEnabled ? 1 : 2);
}

// Changes the flag and the text colour only; the valid pictures, states 3 and 4, are set through
// vSetState.
void QVX_TreeChannelItem::vSetValid(bool bIsValid)
{
    bValid = bIsValid;
    setForeground(0, QColor(bIsValid ? Qt::black : Qt::lightGray));
}

// This setter and the two device name setters each keep a string of their own but write the same
// column, so the row shows whichever was called last.
void QVX_TreeChannelItem::vSetName(const QString &sNewName)
{
    sName = sNewName;
    setText(0, sNewName);
}

void QVX_TreeChannelItem::vSetDevName(const QString &sNewName)
{
    sDevName = sNewName;
    setText(0, sNewName);
}

void QVX_TreeChannelItem::vSetDevCustomName(const QString &sNewName)
{
    sDevCustomName = sNewName;
    setText(0, sNewName);
}

void QVX_TreeChannelItem::vSetFilePath(const QString &sPath)
{
    sFilePath = sPath;
    vUpdateIcon();
}

// Column 1 has a single icon, shared by this swatch, the read-only mark, the storage format and
// the assigned signal; the last one set is shown.
void QVX_TreeChannelItem::vSetColor(const QColor &oNewColor)
{
    oColor = oNewColor;
    QPixmap oSwatch(10, 10);
    oSwatch.fill(oNewColor);
    QPainter oPainter(&oSwatch);
    oPainter.setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    oPainter.drawRect(QRect(QPoint(0, 0), QPoint(9, 9)));
    oPainter.end();
    setIcon(1, QIcon(oSwatch));
}

// Kinds other than the two file channels only store the flag. vUpdateIcon does not look at
// bReference, so this call has to come after it.
void QVX_TreeChannelItem::vSetReference(bool bIsReference)
{
    bReference = bIsReference;
    if (lType == TREEITEM_FILE_AI_CHANNEL)
        vSetIconFile(bIsReference ? "analogchannelref.png" : "analogchannel.png");
    else if (lType == TREEITEM_FILE_DI_CHANNEL)
        vSetIconFile(bIsReference ? "digitalchannelref.png" : "digitalchannel.png");
    else
        return;
    // The icon was set without vUpdateIcon, so the copy for the overlay has to be renewed here.
    vRefreshIconPixmap();
}

void QVX_TreeChannelItem::vSetLoopOverlay(bool bShow)
{
    // Drawing on a copy leaves oIconPixmap plain. Repeated calls therefore do not stack overlays,
    // and bShow false brings the plain picture back.
    QPixmap oPicture = oIconPixmap;
    if (bShow && !oPicture.isNull()) {
        QPainter oPainter(&oPicture);
        oPainter.drawPixmap(0, 0, QPixmap(sImagePath("loop_overlay.png")).scaled(oPicture.size()));
    }
    setIcon(0, QIcon(oPicture));
}

// Cards count as nodes too; channel, group and bus rows do not.
bool QVX_TreeChannelItem::bIsNodeItem() const
{
    return bIsCard || bIsFreqNode || bIsHistoNode || bIsTimeNode || bIsFileNode;
}

void QVX_TreeChannelItem::vShowStorageFormat()
{
    setIcon(1, QVX_Settings::poGetInstance()->oGetCurrentFormatIcon());
}

void QVX_TreeChannelItem::vSetAssignedChannel(QVX_Channel *poSignal)
{
    if (!poSignal) {
        vClearAssignedChannel();
        return;
    }
    // Only the pointer is kept, and vUpdateAssignedChannel reads through it later, so the row has
    // to be cleared before the signal is deleted.
    poAssignedChannel = poSignal;
    setIcon(1, poSignal->oGetColorIcon(1));
    // Replaces the centring from vInitItem, as the column now holds an icon with a name beside it.
    setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    setText(1, poSignal->sGetName());
    setForeground(1, QColor(Qt::darkGray));
}

void QVX_TreeChannelItem::vUpdateAssignedChannel()
{
    if (!poAssignedChannel)
        return;
    setIcon(1, poAssignedChannel->oGetColorIcon(1));
    setText(1, poAssignedChannel->sGetName());
}

void QVX_TreeChannelItem::vClearAssignedChannel()
{
    poAssignedChannel = nullptr;
    setText(1, QString());
    setIcon(1, QIcon());
}

// Used by Qt when the tree is sorted. Two file channels are ranked by list place, then by storage
// id, then by index in the file; other pairs are left to Qt.
bool QVX_TreeChannelItem::operator<(const QTreeWidgetItem &roOther) const
{
    // The cast gives null for a plain QTreeWidgetItem, and such a pair goes to Qt's comparison.
    const auto *poOther = dynamic_cast<const QVX_TreeChannelItem *>(&roOther);
    if (poOther && poChannel && poOther->poChannel) {
        QVX_FileChannel *poMine = poChannel->poGetFileChannel();
        QVX_FileChannel *poTheirs = poOther->poChannel->poGetFileChannel();
        const QVX_File *poMyFile = poMine ? poMine->poGetFile() : nullptr;
        const QVX_File *poTheirFile = poTheirs ? poTheirs->poGetFile() : nullptr;
        if (poMyFile && poTheirFile) {
            // Channels of data files stand as in the program's channel list,
            // where a request's results follow their sources whatever order
            // their jobs made their files in.
            if (lListPlace >= 0 && poOther->lListPlace >= 0)
                return lListPlace < poOther->lListPlace;
            // Reached when at least one of the two rows has no list place. Storage id 2 stands
            // before 5 whatever the channel indexes are; within one file, index 0 stands before
            // index 3.
            const int32_t lMyId = poMyFile->lGetStorageId();
            const int32_t lTheirId = poTheirFile->lGetStorageId();
            if (lMyId != lTheirId)
                return lMyId < lTheirId;
            return poMine->lGetIndexInFile() < poTheirs->lGetIndexInFile();
        }
    }
    // Qt compares the data of the tree's current sort column here.
    return QTreeWidgetItem::operator<(roOther);
}
