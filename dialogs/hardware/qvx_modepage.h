// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>

#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_setupdialog.h"

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QObject;
class QRect;
class QTableWidget;
class QTimer;
class QVX_Settings;
class QWidget;
class SplitButton;

// What the acquisition and the replay mode pages share beside their
// tables: the help page "modedialog.html"; F1 opens it, over the mode list
// too (whose own F1 would open the list's), and the keys the page does not
// use go to the main window (sigRelayKeyEvent); the catalogue of a page's
// modes, its mode list built from it, the texts of its sample/time
// switches, and the card type shown for a clicked row of its per-card
// table. GUI thread only.
class QVX_ModePage : public QVX_SetupDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_ModePage(QWidget *poParent = nullptr);

    void showHelpDocument() override;

    // A mode of a page's catalogue: its code, its list text and the stacked
    // value page that shows it. A catalogue is an array in list order.
    struct ModeEntry
    {
        uint32_t dwCode;
        const char *pszText;
        int lPage;
    };

public Q_SLOTS:
    // The type of the card of table row lIndex shown for two seconds.
    void slVerticalHeaderSectionClicked(int lIndex);
    // The card type shown ends.
    void slTimeout();

protected:
    // The card type label over poTable at oGeometry, filled by a click on a
    // row header from the cards of poSettings (which outlives the page).
    void vAddCardTypeLabel(QTableWidget *poTable, const QRect &oGeometry, const QVX_Settings *poSettings);

    // The text and the stacked page of dwMode in the catalogue [poBegin,
    // poEnd): empty and -1 for a mode it does not hold.
    static QString sModeTextIn(const ModeEntry *poBegin, const ModeEntry *poEnd, uint32_t dwMode);
    static int lModePageIn(const ModeEntry *poBegin, const ModeEntry *poEnd, uint32_t dwMode);
    // The list gets the catalogue's modes that dwModes offers, each with its
    // code as data, without signals; the whole list opens without scrolling.
    static void vFillModeList(QComboBox *poBox, const ModeEntry *poBegin, const ModeEntry *poEnd, uint32_t dwModes);
    // "Samples" / "Time" (the texts given, in the page's own translation)
    // on each switch, at the page's sizes.
    static void vSetSampleTimeTexts(std::initializer_list<SplitButton *> lpoButtons, const QString &sSamples,
                                    const QString &sTime);

    // The mode list whose F1 is the page's; its event filter is this page.
    void vTakeF1From(QWidget *poModeList);

    void keyPressEvent(QKeyEvent *poEvent) override;
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private:
    QObject *m_poModeList = nullptr;
    QLabel *m_poCardLabel = nullptr;
    QTimer *m_poTimer = nullptr;
    const QVX_Settings *m_poCardSettings = nullptr;
};
