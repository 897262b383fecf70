// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGINFO_H
#define QVX_DLGINFO_H

#include <QColor>
#include <QIcon>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <cstdint>

#include "settings/setupfile/infodialogstate.h"
#include "displays/qvx_displayenums.h"
#include "widgets/qvx_setupdialog.h"

class QPushButton;
class QVX_BaseDisplay;
class QVX_Settings;
class QVX_CalculationData;
class QVX_CalcValueInfo;
class QVX_DeviceChannel;
class QVX_DlgInfoTree;
class QVX_FileChannel;

// Page of the "Info" dock: the info tree, with the OK and Cancel buttons of
// its select mode over the tree's lower right corner. It passes the main
// window's, the channels' and the displays' news on to the tree and the
// tree's jump requests and changed settings out. GUI thread only.
class QVX_DlgInfo : public QVX_SetupDialog
{
    Q_OBJECT

public:
    // poSettings and poCalcData are not owned; either may be null.
    QVX_DlgInfo(QVX_Settings *poSettings, QVX_CalculationData *poCalcData, QWidget *poParent = nullptr,
                Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Sets the page's texts again after a language change.
    void vRetranslate();
    // The main window activated a display's window (null: a window that
    // holds no display).
    void vSetActiveDisplay(QVX_BaseDisplay *poDisplay);
    // How the tree looks, for the setup file, and back.
    InfoDialogState oGetViewState() const;
    void vApplyViewState(const InfoDialogState &oState);

    // What a plug-in asked the panel to show (kept by the tree): its group,
    // a heading and rows.
    struct PlugInInfo
    {
        QString sGroup;
        QString sHeading;
        QStringList lsRows;
    };
    // The plug-in ids with rows, ascending, and one id's rows (empty when it
    // sent none).
    QList<int32_t> liGetPlugInIds() const;
    PlugInInfo oGetPlugInInfo(int32_t lPlugInId) const;

    QWidget *poTreeViewport;
    QPushButton *poButtonOk;
    QPushButton *poButtonCancel;
    QVX_DlgInfoTree *poInfoTree;

public Q_SLOTS:
    void slUpdateInfos();
    void slAddDeviceChannel(QVX_DeviceChannel *poDevChannel);
    void slAddFileChannel(QVX_FileChannel *poFileChannel);
    void slRemoveFileChannel(QVX_FileChannel *poFileChannel);
    // Validity and progress of a job's calculation rows.
    void slSetCalcItemNotValid(int lJobID);
    void slSetJobProgress(int lJobID, unsigned int dwJobProgress);
    void slSetCalcValueInfo(int32_t lChID, QVX_CalcValueInfo *poInfo);
    // From every display: lDispType and lDispId name the sender.
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor roColor, int lDispType, int lDispId);
    void slUpdateDisplayTitle(QString sNewName, int lDispType, int lDispId);
    // A plug-in's information block: the group text, the plug-in text and
    // the lines; the tree keeps and shows a copy.
    void slAddPlugInInfo(int32_t lPlugInId, QStringList lsTexts, QIcon oIcon);
    void slShowButtons();
    void slHideButtons();

Q_SIGNALS:
    void sigScrollToPosition(int lDisplayType, int lDisplayID, double dPosX);
    void sigScrollToPosition(int lDisplayType, int lDisplayID, QPair<double, double> dIntervalX);

protected:
    // The arrow keys stay in the page; other keys it does not use go to the
    // main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;

private:
    void vPlaceButtons();
};

#endif
