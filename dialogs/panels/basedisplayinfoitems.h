// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QTreeWidgetItem;
class QVX_TreeInfoItem;

// What the info tree keeps of one cursor of a display between builds.
struct CursorRowState
{
    // Invalid until the display reports the cursor's colour.
    QColor oColor;
    // The cursor row of the last build; valid only until the next full build.
    QVX_TreeInfoItem *poItem = nullptr;
    bool bHidden = false;
    bool bExpanded = true;
};

// The rows of one open display in the info tree: the display row, a row per
// cursor (A, B), the "Cursor B-A" row (not on X-Y displays) and the value
// rows below them. The object outlives its rows: every full build of the
// tree deletes all rows and lets vCreateItems make them again, while the
// object keeps what the user chose (hidden and expanded rows) and what the
// display reported (title, cursor colours, being the active display).
// Owned by the tree (no Qt parent); the rows belong to the tree widget, and
// the row pointers here are never deleted through this object. GUI thread.
class BaseDisplayInfoItems : public QObject
{
    Q_OBJECT

public:
    ~BaseDisplayInfoItems() override;

    // Makes this display's rows under poParent (its group's header): in
    // select mode the display and cursor rows with check boxes only, in
    // normal mode every row with icons and the placeholder value texts.
    virtual void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) = 0;
    // Copy the expanded, respectively check, states of the last build's rows
    // into the flags; rows the display type does not have keep their flags.
    void vStoreExpandedStates();
    void vStoreCheckStates();

    int lDisplayId;
    QString sTitle;
    bool bActive = false;
    bool bExpanded = true;
    bool bDiffExpanded = true;
    bool bHidden = false;
    bool bDiffHidden = false;
    QVX_TreeInfoItem *poDisplayItem = nullptr;
    QVX_TreeInfoItem *poDiffItem = nullptr;
    CursorRowState oCursors[2];

protected:
    // The row texts and icons of a display family in normal mode.
    struct Look
    {
        const char *pszDisplayIcon;
        const char *apszCursorText[3];  // A, B, B-A
        const char *apszCursorIcon[3];
    };
    static const Look kAnalogLook;      // the analog family's texts with the analog icon
    static const Look kDigitalLook;

    explicit BaseDisplayInfoItems(int lDisplayIdIn);

    // Select mode: display row, cursor rows and, with bDiff, the "Cursor
    // B-A" row, each checkable (ticked when shown) and expanded.
    void vCreateSelectRows(QTreeWidgetItem *poParent, bool bDiff);
    // Normal mode, step by step in the order the rows appear.
    void vCreateDisplayRow(QTreeWidgetItem *poParent, const char *pszIcon);
    QVX_TreeInfoItem *poCreateCursorRow(int lCursor, const Look &roLook);
    static QVX_TreeInfoItem *poCreateValueRow(QTreeWidgetItem *poParent, const char *pszText, bool bHiddenRow);
    // The cursor row's expanded and hidden state, and its colour on it and
    // on every value row below it.
    void vFinishCursorRow(int lCursor);
    QVX_TreeInfoItem *poCreateDiffRow(const Look &roLook);
    // The display row in bold while the display is the active one.
    void vMarkActive();
    // The analog family's value rows (analog and spread displays).
    void vCreateAnalogStyleRows(QTreeWidgetItem *poParent, const char *pszIcon, QVX_TreeInfoItem *apoCustom[2],
                                QVX_TreeInfoItem *apoRaw[2], QVX_TreeInfoItem *&rpoFreq,
                                QVX_TreeInfoItem *&rpoDiffCustom, QVX_TreeInfoItem *&rpoDiffRaw);
    // The value rows of the displays with a custom value only (FFT and
    // histogram displays).
    void vCreateCustomValueRows(QTreeWidgetItem *poParent, const char *pszIcon, QVX_TreeInfoItem *apoCustom[2],
                                QVX_TreeInfoItem *&rpoDiffCustom);
    // The title every class makes once: its display name and " (id)".
    QString sMakeTitle(const QString &sName) const;
};
