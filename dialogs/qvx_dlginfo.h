// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGINFO_H
#define QVX_DLGINFO_H

#include <QColor>
#include <QIcon>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <cstdint>

#include "qvx_displayenums.h"
#include "qvx_setupdialog.h"

class QVX_BaseDisplay;
class QVX_Settings;
class QVX_CalculationData;
class QVX_CalcValueInfo;
class QVX_Channel;
class QVX_FileChannel;

// Page of the "Info" dock: the tree of channel, display and calculation information.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgInfo : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgInfo(QVX_Settings *poSettings, QVX_CalculationData *poCalcData, QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Sets the page's texts again after a language change.
    void retranslate();

    // Card channels handed over by slAddDeviceChannel, in arrival order.
    const QList<QVX_Channel *> &loGetDeviceChannels() const { return m_loDeviceChannels; }

    // The display whose items the panel shows (not owned; null for none).
    void setActiveDisplay(QVX_BaseDisplay *poDisplay);
    QVX_BaseDisplay *poGetActiveDisplay() const;
    // What the panel knows of a display (type id, display id): its title and
    // the colours of cursor A (0) and B (1); empty or invalid when not told.
    QString sGetDisplayTitle(int lDispType, int lDispId) const;
    QColor oGetCursorColor(int lDispType, int lDispId, int lCursor) const;

    // What a plug-in instance asked the panel to show: its group, a heading
    // and rows, with the plug-in's icon.
    struct PlugInInfo
    {
        QString sGroup;
        QString sHeading;
        QStringList lsRows;
        QIcon oIcon;
    };
    // The plug-in ids with rows, ascending, and one id's rows (empty when it
    // sent none).
    QList<int32_t> liGetPlugInIds() const { return m_mapPlugInInfos.keys(); }
    PlugInInfo oGetPlugInInfo(int32_t lPlugInId) const { return m_mapPlugInInfos.value(lPlugInId); }

public Q_SLOTS:
    void slAddDeviceChannel(QVX_Channel *poChannel);
    // File channels, calculation items and channel texts; the empty tree
    // holds none of them yet.
    void slAddFileChannel(QVX_FileChannel *) {}
    void slRemoveFileChannel(QVX_FileChannel *) {}
    void slSetCalcItemNotValid(int) {}
    void slSetJobProgress(int, unsigned int) {}
    void slSetCalcValueInfo(int32_t, QVX_CalcValueInfo *) {}
    void slUpdateInfos() {}
    // From every display: lDispType and lDispId name the sender.
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor roColor, int lDispType, int lDispId);
    void slUpdateDisplayTitle(QString sNewName, int lDispType, int lDispId);
    // A plug-in's rows (kept for the tree, which does not show them yet):
    // the first two texts are the group name and the heading, the rest are
    // the rows. A later call of the same plug-in id
    // replaces its rows; fewer than two texts change nothing.
    void slAddPlugInInfo(int32_t lPlugInId, QStringList lsTexts, QIcon oIcon);

Q_SIGNALS:
    void sigNotifySettingsChanged();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    struct DisplayItem
    {
        QString sTitle;
        QColor aoCursor[2];
    };

    QList<QVX_Channel *> m_loDeviceChannels;
    QPointer<QVX_BaseDisplay> m_poActiveDisplay;
    QMap<QPair<int, int>, DisplayItem> m_mapDisplays;
    QMap<int32_t, PlugInInfo> m_mapPlugInInfos;
};

#endif
