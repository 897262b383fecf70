// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_ACTIONCATALOGUE_H
#define QVX_ACTIONCATALOGUE_H

#include <QObject>

#include <cstdint>
#include <vector>

class QAction;
class QVX_Action;
class QVX_MainWindow;

// The main window's commands as data. One row per action holds everything the
// builder (QVX_MainWindow::createActions) and the retranslation need: the member
// that keeps the action, its English source text and tool tip (translation context
// "QVX_MainWindow"), icon, tool-bar flags, check mode, initial state, the entry of the
// pending-commands table while its command is not built, and how it is connected.
// Both tables are in creation order. The rows are built once and never change.
class QVX_ActionCatalogue
{
public:
    // Bits of dwInitial.
    static constexpr uint32_t dwDisabled = 0x01;
    static constexpr uint32_t dwHidden = 0x02;
    // A tool-bar trigger of the action does not mark the settings changed.
    static constexpr uint32_t dwNoSettingsNotify = 0x04;
    // Display rows of the digital, FFT, histogram, spread and X-Y types normally copy
    // text and tool tip from the analog action of the same kind; these have their own.
    static constexpr uint32_t dwOwnText = 0x08;
    // Member of its type's non-exclusive zoom-rectangle group.
    static constexpr uint32_t dwZoomGroup = 0x10;

    // Connects the action's signal to its receiver.
    using ConnectFn = void (*)(QVX_MainWindow *poWindow, QAction *poAction);

    struct ST_MainRow
    {
        QAction *QVX_MainWindow::*ppoPlain;      // member of a plain QAction, else null
        QVX_Action *QVX_MainWindow::*ppoAction;  // member of a QVX_Action, else null
        const char *pszMember;                   // the member's name, for messages and tests
        const char *pszText;                     // null: no text
        const char *pszToolTip;                  // null: the toolkit shows the text
        const char *pszIcon;                     // resource path, null: no icon
        bool bShowInToolBar;
        bool bConfigurable;
        bool bCheckable;
        uint32_t dwInitial;
        const char *pszPending;  // entry of the pending-commands table, null when built
        ConnectFn pfnConnect;    // null: the builder connects nothing for the row
    };

    struct ST_DisplayRow
    {
        QVX_Action *QVX_MainWindow::*ppoAction;
        const char *pszMember;
        int32_t lDisplayType;  // 0 analog, 1 digital, 2 FFT, 3 histogram, 4 spread, 5 X-Y
        const char *pszKind;   // "Grid", "ZoomRectX" ...: rows of one kind share texts
        const char *pszText;
        const char *pszToolTip;  // null: the toolkit shows the text
        const char *pszIcon;
        bool bShowInToolBar;
        bool bConfigurable;
        bool bCheckable;
        uint32_t dwInitial;
    };

    static const std::vector<ST_MainRow> &voGetMainRows();
    static const std::vector<ST_DisplayRow> &voGetDisplayRows();

    // The action a row describes (null before createActions has run).
    static QAction *poGetAction(const QVX_MainWindow *poWindow, const ST_MainRow &roRow);
    static QVX_Action *poGetAction(const QVX_MainWindow *poWindow, const ST_DisplayRow &roRow);

private:
    static void vConnectClose(QVX_MainWindow *poWindow, QAction *poAction);
    template <auto pfnSlot>
    static void vWindowTriggered(QVX_MainWindow *poWindow, QAction *poAction);
    template <auto pfnSlot>
    static void vWindowToggled(QVX_MainWindow *poWindow, QAction *poAction);
    template <auto pfnSlot>
    static void vControlTriggered(QVX_MainWindow *poWindow, QAction *poAction);
    template <auto pfnSlot>
    static void vControlToggled(QVX_MainWindow *poWindow, QAction *poAction);
    template <auto pfnSlot>
    static void vMdiAreaTriggered(QVX_MainWindow *poWindow, QAction *poAction);
};

#endif
