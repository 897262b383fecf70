// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QMetaObject>
#include <QPair>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

#include <cstdint>

#include "settings/setupfile/infodialogstate.h"

class QAction;
class QIcon;
class QMenu;
class QScrollBar;
class AnalogChannelInfoItems;
class AnalogDisplayInfo;
class AnalogDisplayInfoItems;
class BaseChannelInfoItems;
class BaseDisplayInfoItems;
class DigitalChannelInfoItems;
class DigitalDisplayInfo;
class DigitalDisplayInfoItems;
class FFTDisplayInfo;
class FFTDisplayInfoItems;
class HistogramDisplayInfo;
class HistogramDisplayInfoItems;
class MiscInfoItems;
class SpreadDisplayInfo;
class SpreadDisplayInfoItems;
class XYDisplayInfo;
class XYDisplayInfoItems;
class QVX_BaseDisplay;
class QVX_CalcJob;
class QVX_CalcValueInfo;
class QVX_CalculationData;
class QVX_Channel;
class QVX_DeviceChannel;
class QVX_FileChannel;
class QVX_Settings;
class QVX_TreeInfoItem;

// The one-column tree of the "Info" dock: for every open display a block
// under its type's group header (display row, "Cursor A", "Cursor B",
// "Cursor B-A" and their value rows), then the channels with calculation
// values, the Misc values and the plug-in lines.
//
// Every row is made again by each full build; what must survive a build
// lives in the items objects (one per display, per channel, and the Misc
// group), which the tree owns in its maps, and in the groups' expanded and
// hidden flags. A select mode ("Settings ...") shows every row with a check
// box; OK keeps the ticks as the hidden flags, Cancel drops them.
//
// The display blocks follow the calculation data's display records; the
// tree never owns displays, channels or value infos. GUI thread only.
class QVX_DlgInfoTree : public QTreeWidget
{
    Q_OBJECT

public:
    // Item data role true on every plug-in row, and the role with its id.
    static constexpr int klRolePlugIn = Qt::UserRole + 16;
    static constexpr int klRolePlugInId = Qt::UserRole + 32;

    // poSettings and poCalcData are not owned; either may be null (a tree
    // without calculation data lists no display).
    QVX_DlgInfoTree(QVX_Settings *poSettingsIn, QVX_CalculationData *poCalcDataIn, QWidget *poParent);
    ~QVX_DlgInfoTree() override;

    // A full build makes every row again; a partial one keeps the display
    // groups and makes the channel, Misc and plug-in groups again.
    void vBuildTree(bool bSelectModeIn, bool bFullBuild);

    // Channel bookkeeping; the rows follow with the next build once the
    // channel has values.
    void vAddDeviceChannel(QVX_DeviceChannel *poChannel);
    void vAddFileChannel(QVX_FileChannel *poChannel);
    void vRemoveFileChannel(QVX_FileChannel *poChannel);

    // What a display reports, by display type (0 analog, 1 digital, 2 FFT,
    // 3 histogram, 4 spread, 5 X-Y) and id; lCursor 0 is A, 1 is B.
    void vSetCursorColor(int lDisplayType, int lDisplayId, int lCursor, const QColor &oColor);
    void vSetDisplayTitle(int lDisplayType, int lDisplayId, const QString &sNewName);
    // The main window activated this display's window (null: a window
    // without a display).
    void vSetActiveDisplay(QVX_BaseDisplay *poDisplay);
    void vRetranslate();

    // The select mode, the groups' flags and every display's row flags, and
    // back (a full build in the record's mode follows).
    InfoDialogState oGetViewState() const;
    void vApplyViewState(const InfoDialogState &oState);
    // Removes every calculation row. The values belong to their channels,
    // so the channels the tree shows drop them (the rows follow through the
    // channels' removal reports): a later build cannot bring them back.
    void vDeleteAllCalcItems();
    // The calculations of every value row under a channel row: the
    // channel's group drops the values, the jobs lose the channel as a
    // source and go when none is left. No wait for a computing job.
    void vDeleteChannelCalcRows(QTreeWidgetItem *poChannelItem);

    // The items object of a display, or null.
    BaseDisplayInfoItems *poGetDisplayItems(int lDisplayType, int lDisplayId) const;

    // A calculation job's progress and lost validity, for the job's value
    // rows in every channel group and Misc.
    void vSetJobProgress(int lJobID, uint32_t dwJobProgress);
    void vSetCalcItemNotValid(int lJobID);
    // A plug-in's information block: group text, plug-in text, then the
    // lines (shown as plain text); shorter lists are dropped.
    void vAddPlugInInfo(int lPlugInID, const QStringList &oStrList, const QIcon &oPlugInIcon);
    // The model index of a row (column 0), for drawing into it.
    QModelIndex oGetIndex(QTreeWidgetItem *poItem) const;
    bool bIsSelectMode() const { return bSelectMode; }

    bool bSelectMode = false;
    bool bCtrlDown = false;
    int lScrollBarPos = 0;
    QAction *poActCalcReset;
    QAction *poActKeepInLoop;
    QAction *poActCalcSettings;
    QAction *poActCopyToClipboard;
    QAction *poActCalcDelete;
    QAction *poActCalcShowReportName;
    QAction *poActCursorShowReportName;
    QAction *poActShowInfos;
    QMenu *poMenuJumpTo;
    QMenu *poMenuDefault;
    QMenu *poMenuCalc;
    QMenu *poMenuChannel;
    QMenu *poMenuCursor;
    QScrollBar *poScrollBar;
    QVX_Settings *poSettings;
    QVX_CalculationData *poCalcData;
    QTreeWidgetItem *poContextItem = nullptr;
    // The rows the calculation commands act on.
    QVector<QTreeWidgetItem *> oSelectedItems;

    QMap<int, AnalogDisplayInfoItems *> oAnalogDisplayItems;
    QVX_TreeInfoItem *poAnalogDisplayHeader = nullptr;
    bool bAnalogDisplaysExpanded = true;
    bool bAnalogDisplaysHidden = false;
    QMap<int, DigitalDisplayInfoItems *> oDigitalDisplayItems;
    QVX_TreeInfoItem *poDigitalDisplayHeader = nullptr;
    bool bDigitalDisplaysExpanded = true;
    bool bDigitalDisplaysHidden = false;
    QMap<int, AnalogChannelInfoItems *> oAnalogChannelItems;
    QVX_TreeInfoItem *poAnalogChannelHeader = nullptr;
    bool bAnalogChannelsExpanded = true;
    bool bAnalogChannelsHidden = false;
    QMap<int, DigitalChannelInfoItems *> oDigitalChannelItems;
    QVX_TreeInfoItem *poDigitalChannelHeader = nullptr;
    bool bDigitalChannelsExpanded = true;
    bool bDigitalChannelsHidden = false;
    MiscInfoItems *poMiscItems = nullptr;
    QVX_TreeInfoItem *poMiscHeader = nullptr;
    bool bMiscExpanded = true;
    bool bMiscHidden = false;
    QMap<int, FFTDisplayInfoItems *> oFFTDisplayItems;
    QVX_TreeInfoItem *poFFTDisplayHeader = nullptr;
    bool bFFTDisplaysExpanded = true;
    bool bFFTDisplaysHidden = false;
    QMap<int, HistogramDisplayInfoItems *> oHistogramDisplayItems;
    QVX_TreeInfoItem *poHistogramDisplayHeader = nullptr;
    bool bHistogramDisplaysExpanded = true;
    bool bHistogramDisplaysHidden = false;
    QMap<int, SpreadDisplayInfoItems *> oSpreadDisplayItems;
    QVX_TreeInfoItem *poSpreadDisplayHeader = nullptr;
    bool bSpreadDisplaysExpanded = true;
    bool bSpreadDisplaysHidden = false;
    QMap<int, XYDisplayInfoItems *> oXYDisplayItems;
    QVX_TreeInfoItem *poXYDisplayHeader = nullptr;
    bool bXYDisplaysExpanded = true;
    bool bXYDisplaysHidden = false;

    // Plug-in lines: group text -> plug-in text -> what the plug-in sent.
    struct PlugInInfo
    {
        int lPlugInID = 0;
        QString sText;
        QStringList oLines;
    };
    QMap<QString, QMap<QString, PlugInInfo>> oPlugInInfos;
    BaseDisplayInfoItems *poActiveDisplayItems = nullptr;

Q_SIGNALS:
    void sigShowButtons();
    void sigHideButtons();
    void sigScrollToPosition(int lDisplayType, int lDisplayID, double dPosX);
    void sigScrollToPosition(int lDisplayType, int lDisplayID, QPair<double, double> pairddIntervalX);
    void sigNotifySettingsChanged();

public Q_SLOTS:
    void slUpdateInfos();
    void slShowInfos();
    void slSelectModeOk();
    void slSelectModeCancel();
    void slStoreItemExpandedStates();
    void slStoreSelectedItem();
    void slItemClicked(QTreeWidgetItem *poItem, int lColumn);
    void slItemDoubleClicked(QTreeWidgetItem *poItem, int lColumn);
    void slJumpToPosition();
    void slScrollBarAction(int lAction);
    // The cursor values of a display's record into its rows: texts, which
    // value rows show, and (FFT) the harmonic rows. They run on every cursor
    // move, so they make or delete rows only when a cursor's number of
    // harmonics changes. A null record, an unknown id or select mode change
    // nothing.
    void slCursorAnalogDataChanged(AnalogDisplayInfo *poInfo);
    void slCursorFFTDataChanged(FFTDisplayInfo *poInfo);
    void slCursorDigitalDataChanged(DigitalDisplayInfo *poInfo);
    void slCursorHistogramDataChanged(HistogramDisplayInfo *poInfo);
    void slCursorSpreadDataChanged(SpreadDisplayInfo *poInfo);
    void slCursorXYDataChanged(XYDisplayInfo *poInfo);
    // The report template name of the cursor (or difference) row the
    // cursor menu was opened on, shown in a box that can copy it.
    void slCursorShowReportName();
    // A value of a job on the channel lChID (its group, or Misc); a removal
    // lets go of the record before its channel deletes it. The commands on
    // the values come later and change nothing yet.
    void slSetCalcValueInfo(int32_t lChID, QVX_CalcValueInfo *poInfo);
    void slRemoveCalcValueInfo(QVX_Channel *poChannel, QVX_CalcValueInfo *poInfo);
    // The calculation commands on the remembered rows (oSelectedItems).
    // They reach the jobs by id through the job control at the moment they
    // act, and skip ids without a job.
    // Restart (cleared stop, new start request) and stop of the rows' jobs;
    // a header row stands for the jobs of the rows below it.
    void slCalcStart();
    void slCalcStop();
    // Forgets what the job accumulated over its loops.
    void slCalcReset();
    // Off: the job is stopped and leaves the awaited jobs; on: it is
    // restarted with its results invalidated.
    void slKeepInLoop(bool bKeep);
    // Column 0 of the rows selected now, in tree order, one line each.
    void slCalcCopyToClipboard();
    // Deletes the values (and, without sources left, the jobs) of the rows,
    // and plug-in blocks with their jobs. It waits for a job still computing
    // on a row, serving events meanwhile; a delete arriving through those
    // events is ignored.
    void slCalcDelete();
    // The report template name of each row, in a box that can copy it.
    void slCalcShowReportName();
    // The settings dialog of the rows' job (over the sources of every row's
    // job of that type), then a full build.
    void slCalcSettings();

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;
    void mouseReleaseEvent(QMouseEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    void keyReleaseEvent(QKeyEvent *poEvent) override;
    void contextMenuEvent(QContextMenuEvent *poEvent) override;

private:
    // The report template name of a row in a box whose button copies it.
    void vShowReportName(const QString &sName);
    // One group's header, flags and texts, for the code that walks all nine.
    struct GroupRef
    {
        QVX_TreeInfoItem **ppoHeader;
        bool *pbExpanded;
        bool *pbHidden;
        const char *pszText;
        const char *pszIcon;
        bool bDisplayGroup;
    };
    // The six display groups by display type, then the two channel groups
    // and Misc.
    GroupRef oGroup(int lIndex);
    static constexpr int klMiscGroup = 8;

    template <class TItems>
    bool bBuildDisplayGroup(QMap<int, TItems *> &roMap, int lDisplayType, bool bSelect);
    QVX_TreeInfoItem *poCreateHeader(int lGroup, bool bSelect);
    void vBuildChannelGroup(int lGroup, bool bSelect);
    void vBuildPlugInRows();
    void vRefreshCursorRows();
    // "Jump to position in..." of a calculation row: one entry per open
    // display that accepts the row's channel, enabled when the value has a
    // position. What the job's own menu entries show is the commands' part.
    void vPrepareJumpMenu(QVX_TreeInfoItem *poRow);
    // "Calculation Reset" only for a job that keeps something to reset,
    // "Keep in loop" ticked as the job's loop flag (without running the
    // command). Null: nothing changes.
    void vPrepareCalcMenu(QVX_CalcJob *poJob);
    // The channel group that holds the channel (analog, digital or Misc).
    BaseChannelInfoItems *poGroupOf(const QVX_Channel *poChannel) const;
    // The report template name of a value row or one of its child rows;
    // empty when it has none.
    QString sReportName(QTreeWidgetItem *poRow) const;
    // A value to delete, by channel name (or Misc) and job id.
    struct CalcValueRef
    {
        QString sChannel;
        bool bMisc;
        int lJobId;
    };
    // The values of the value rows under a row that names a channel.
    void vCollectChannelValues(QTreeWidgetItem *poChannelItem, QVector<CalcValueRef> &rvoValues) const;
    // The group drops the value; the job loses the channel as a source and
    // is deleted without sources left. With bWait a job still computing
    // finishes its pass first (events are served meanwhile).
    void vDeleteValue(const CalcValueRef &roValue, bool bWait);
    void vColorCheckedRows();
    void vStoreItemCheckStates();
    // Every display items object of a type, ascending id.
    QList<BaseDisplayInfoItems *> loDisplayItems(int lDisplayType) const;
    QList<BaseChannelInfoItems *> loChannelItems() const;
    void vConnectExpandSignals(bool bConnect);
    // Lets go of the rows below poRow (not poRow itself) in the remembered
    // rows, before they are deleted.
    void vForgetRowsBelow(QTreeWidgetItem *poRow);
    // Every channel group lets go of the values its channel dropped.
    void vDropReleasedValues();
    void vCreateActions();
    // "y(unit) = value" of the record's custom y difference.
    static QString sFormatCursorDiffYValue(const AnalogDisplayInfo &roInfo);

    // A delete is under way (its wait serves events).
    bool m_bDeleting = false;
    QMetaObject::Connection m_oExpandedConnection;
    QMetaObject::Connection m_oCollapsedConnection;
};

// "y(unit) = value" of cursor lCursor's (0 A, 1 B) y value in its second
// unit: the custom unit on analog-type displays, "dBFS" on FFT displays.
// Shared by the info rows and the printed cursor lines.
QString sFormatCursorYValue(const AnalogDisplayInfo &roInfo, int lCursor);
