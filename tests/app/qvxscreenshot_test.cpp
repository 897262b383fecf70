// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshot check: starts the program as Quvex6 starts (runQuvex6) on the
// digitizer demo card without the start manager, waits until the window is
// on screen and the delayed start-up has run, saves what the window shows as
// a PNG under the build tree and checks the picture and the window.
// With the argument "acquisition" it then shows the card's analog inputs in
// an analog display, acquires once with Singleshot and saves the window
// with the drawn signal as quvex6_acquisition_<platform>.png, checking that
// the first input's trace colour is in the plot. With "contextmenu" it then
// right-clicks into the plot and saves the screen with the open context menu
// as quvex6_contextmenu_<platform>.png, checking its first entries and icons.
// With "channelpanel" it selects the second input's label, locks cursor A
// to the first, marks the third with a Control-click and saves the window
// as quvex6_channelpanel_<platform>.png, checking that every label shows its
// whole name in one row above the plot.
// With "preview" it zooms the analog display to the middle fifth of the run
// and saves the "Preview" dock as quvex6_preview_<platform>.png, checking
// that the strip shows the whole run in the first input's colour and the
// marker of "Analog Display(0)" over the zoomed area.
// With "comments" it adds a channel comment and a display comment through
// the context menu and a zoom bookmark, and saves quvex6_comments_<platform>.png.
// With the argument "aichannel" it opens the analog input setup dialog over
// the window for demo channel 0 and for all the card's inputs at once and
// saves each as quvex6_setupaichannel_{single,multi}_<platform>.png.
// With the argument "trigdialog" it opens the channel trigger dialog on the
// card's first input over the window, picks "Positive edge" at 250 mV and saves
// the window with the dialog as quvex6_trigdialog_<platform>.png.
// With the argument "trigpage" it shows the "Trigger" dock on its "Channels"
// tab with channel 0 as the source at 250 mV and saves the window as
// quvex6_trigpage_<platform>.png, then its "Extern" tab as
// quvex6_trigpage_extern_<platform>.png.
// With "clock" it floats the "Clock" dock beside the window,
// sets the demo digitizer to 10 MHz in the dock's PLL mode and saves the
// screen (or, without a real screen, the dock) as quvex6_clock_<platform>.png.
// With "clocktable" it starts on two demo digitizers of one sync group and
// floats the "Clock" dock with its slave table (quvex6_clocktable_<platform>.png).
// With "inputmode" it does the same with the "Input Mode" dock in FIFO Multi,
// which shows the maximum acquisition time (quvex6_inputmode_<platform>.png).
// With "memrules" it shows the dock in Standard Single after the memory grew
// from 16384 to 32768 with the pretrigger locked (quvex6_memrules_<platform>.png).
// With the argument "dicalcchannel" it starts on the digital I/O demo card
// and opens the digital input setup dialog for its first line and the
// setup dialog of an imported analog channel over the window, saved as
// quvex6_setupdichannel_<platform>.png and quvex6_setupcalcchannel_<platform>.png.
// With the argument "outchannel" it starts on the demo generator and the
// digital I/O demo card of one sync group and opens the analog output setup
// dialog for the generator's first output and the digital output setup
// dialog for the first output line over the window, saved as
// quvex6_setupaochannel_<platform>.png and quvex6_setupdochannel_<platform>.png.
// With the argument "channelinfo" it acquires once with a memory of 32768
// samples and shows the channel information of the first two inputs' file
// channels and a checked channel list in its selection view over the
// window: quvex6_channelinfo_<platform>.png, quvex6_checkedchannellist_<platform>.png.
// With "percard" it starts on two demo digitizers of one sync group and shows
// the dock's per-card table after card 1's memory was set to 32768
// (quvex6_percard_<platform>.png).
// With the argument "newmenu" it opens the "&New" menu with its calculation
// groups and saves the screen as quvex6_newmenu.png, checking that every
// calculation entry is listed in its group, enabled exactly when its
// calculation is built.
// With "pluginmenu" the program's test plug-in lies in the plug-in folder:
// "&New" opens with the plug-in's group sub-menu unfolded, its entry
// enabled (quvex6_pluginmenu.png);
// chosen, its settings dialog opens (quvex6_plugindialog.png).
// With "outputmode" it starts on the demo generator and floats the "Output
// Mode" dock in FIFO Single (quvex6_outputmode_<platform>.png).
// With "outputtree" it starts on the demo generator, opens a data file,
// drops its first channel from the "Input Channels" dock onto the
// generator's output 0 in the "Output Channels" dock and saves the window
// with that dock beside it and the dock alone as
// quvex6_outputtree_<platform>.png and quvex6_outputtree_dock_<platform>.png,
// checking that the output shows and holds the signal.
// With "outputmenu" it starts on the demo generator, right-clicks analog
// output 0 in the "Output Channels" dock and saves the open output menu
// with its "Output" sub-menu over the window as
// quvex6_outputmenu_<platform>.png, checking the entries the demo output
// offers and that its amplitude is the checked choice.
// With "pulsegen" it starts on a demo digitizer with pulse generators and
// floats the "Pulse Generator" dock in its signal view with PG0 at 1 kHz
// (quvex6_pulsegen_<platform>.png).
// With "channeltree" it starts on the demo digitizer and the digital I/O
// demo card of one sync group (stored default devices, no serial number),
// imports one data file, switches every column of the "Input Channels" tree
// on and saves the window and the dock page as
// quvex6_channeltree_<platform>.png and quvex6_channeltree_dock_<platform>.png,
// checking the group, card and file-node rows.
// With "cardcommands" it starts on the same two cards, makes the
// digitizer's card row the tree's context row and opens "Set Device Name"
// and the "LED identification active" box over it, saving each as
// quvex6_cardname_<platform>.png and quvex6_cardled_<platform>.png.
//
// With "treemenu" it starts on the same two cards, right-clicks analog
// input 0 in the "Input Channels" dock and saves the open channel menu with
// its "Input Range" sub-menu as quvex6_treemenu_<platform>.png, checking
// that the analog channel menu opened with the current range checked.
//
// With "treedrag" it starts on the same two cards, selects analog inputs 0
// and 1 in the "Input Channels" dock with a click and a Control-click,
// drops their drag data onto the emptied "Analog Display(0)", runs one
// Singleshot and saves the window as quvex6_treedrag_<platform>.png,
// checking that both inputs' trace colours are drawn in the plot.
//
// With "busdialog" it starts on the same two cards, selects lines 0-3 of the
// digital I/O card in the "Input Channels" dock and chooses "Combine signals
// to bus": the dialog is saved as quvex6_busdialog_<platform>.png, OK makes
// the bus, and the dock with its "Bus" row under "Digital Input" is saved
// as quvex6_busdialog_tree_<platform>.png.
//
// With "channelvalid" it starts on the same two cards, runs one Singleshot
// with the trigger enabled and saves the window with the "Input Channels"
// dock as quvex6_channelvalid_<platform>.png (and the dock alone as
// quvex6_channelvalid_dock_<platform>.png), checking that the four analog
// rows are valid.
// With "barchart" it floats the "Channel Input Preview" dock beside the
// window, starts the channel input preview with its menu entry, waits until
// every input's bar shows data that changes with the demo signal and saves
// quvex6_barchart_<platform>.png; stopping leaves the last bars.
// With "cardmonitor" it floats the "Card Monitor" dock beside the window and
// starts monitoring: quvex6_cardmonitor_<platform>.png with the demo card's
// temperatures and supplies.
// With "digitaldisplay" it starts on the digital I/O demo card, acquires
// once with Singleshot and shows the card's eight input lines and a
// hexadecimal bus over them in a scratch window with the digital screen and
// the digital display thread (quvex6_digitaldisplay_<platform>.png),
// checking every column level against the recorded samples, and edge
// searches on one line against the places where its samples change.
// With "cursors" it acquires once with Singleshot, locks both cursors of
// "Analog Display(0)" to input 0, places them with the display's own
// setters and saves the window with the "Info" dock beside it
// (quvex6_cursors_<platform>.png), checking that the dock's cursor rows
// show the cursors' values.
// With "print" it acquires once with Singleshot and opens File → "Print" on
// "Analog Display(0)": the print dialog over the window with its preview of
// the run (quvex6_print_<platform>.png), checking that the preview shows the
// first input's trace.
// With "filesettings" it chooses "Store always to file" in the "File
// Settings" dialog of the "File settings..." command, then opens the dialog
// again on its "Location" tab over the window, whose "File Select Toolbar"
// now shows the data file, and saves quvex6_filesettings_<platform>.png (the
// screen) and quvex6_filesettings_dialog_<platform>.png.
// With "exportdialog" it acquires once with Singleshot and opens the ASCII
// export dialog over the window for the card's four inputs, as the export
// commands open it, switches it to "User defined" and saves the screen as
// quvex6_exportdialog_<platform>.png and the dialog as
// quvex6_exportdialog_dialog_<platform>.png, checking the listed channels
// and the range boxes.
// With "projectsettings" it gives the open project two project properties
// fields and opens the project settings dialog on its "Project Properties
// Designer" in edit mode, as the information page's "Edit Form..." does,
// saving quvex6_projectsettings_<platform>.png (the screen) and
// quvex6_projectsettings_dialog_<platform>.png.
// With "projectdocks" the open project gets three data files (and a
// companion file of one), an acquisition properties form with values for one
// file and a project properties form; the "Project Navigator" and "Project
// Properties" docks float beside the window, the mouse rests on that file's
// entry, and the screen is saved as quvex6_projectdocks_<platform>.png, each
// dock as quvex6_projectdocks_navigator_<platform>.png and
// quvex6_projectdocks_infos_<platform>.png.
// With "easygenerator" it starts on the demo generator, switches on "Trigger
// Enable" and opens "Hardware" -> "Easy Generator": the dialog on the page of
// output 1 ("Rect" with its rectangle options) is saved as
// quvex6_easygenerator_rect_<platform>.png; Start replays both outputs and
// the screen with the running generator beside the window is saved as
// quvex6_easygenerator_<platform>.png, checking the button reads "Stop" and
// the card outputs the generated signals.
// With "projectzip" it creates a project with one run's data and zips it
// through the zip dialog, saved as quvex6_projectzip_<platform>.png, checks
// the archive with Python's zipfile, and shows the unzip dialog of it
// (quvex6_projectunzip_<platform>.png).
// With "welcome" the program starts with the welcome dialog on, over a home
// with two recent projects (the second locked by another user) and one
// template; "New Project from Template" is chosen, and the screen with the
// dialog over the window (quvex6_welcome_<platform>.png) and the dialog
// alone (quvex6_welcome_dialog_<platform>.png) are saved before Cancel
// lets the default project open.
// With "syncdialog" a second analog display is opened, both are put into one
// group through the analog tool bar's sync button and "Sync all displays",
// and the sync dialog of the first is saved over them as
// quvex6_syncdialog_<platform>.png (the dialog alone as
// quvex6_syncdialog_dialog_<platform>.png), checking the windows' titles.
// With "commentsetup" it does what "comments" does, then opens "Comments" ->
// "Setup comments" from the analog display's context menu and saves the
// dialog over the display as quvex6_commentsetup_<platform>.png.
// With "harmonics" it does what "fftdisplay" does, but sets cursor A's three
// harmonics through "Setup harmonics cursor ..." of the FFT display's context
// menu, saving the dialog over the display as quvex6_harmonics_<platform>.png
// and checking the markers at 2f, 3f and 4f.
// With "importsetup" it imports a header-less pure binary file (written by
// Python) through "File" -> "Import/Load" -> "Pure Binary": the "Basic file
// setup" dialog over the window is saved as quvex6_importsetup_<platform>.png
// (the dialog alone as quvex6_importsetup_dialog_<platform>.png) and
// answered with two channels; the file's two channels are imported.
// With "displaycolors" it does what "acquisition" does, then opens "Setup
// display colors..." from the analog display's context menu and saves the
// dialog over the display as quvex6_displaycolors_<platform>.png (the dialog
// alone as quvex6_displaycolors_dialog_<platform>.png) before Cancel.
// With "programdialogs" the Settings menu's "Internal settings" (its GUI
// tab, after the warning), the Help menu's "About Quvex6..." (its Info tab)
// and the Settings menu's "Setup toolbars..." (the tool bars' tabs) open
// over the window in turn, saved as quvex6_internalsettings_<platform>.png,
// quvex6_programinfo_<platform>.png and quvex6_setuptoolbars_<platform>.png.
// Exit code 0 when every check holds.
#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/qvx_basedisplaychanneltools.h"
#include "displays/qvx_channellabel.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "widgets/qvx_mdiarea.h"
#include "widgets/qvx_repaintpacer.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "dialogs/channels/qvx_dlgsetupaichannel.h"
#include "dialogs/channels/qvx_dlgsetupaochannel.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "dialogs/channels/qvx_dlgsetupdochannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/editor/qvx_reportelementselector.h"
#include "report/editor/qvx_reportdisplayitem.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include <QGraphicsView>
#include <QStackedWidget>
#include "settings/devices/qvx_devdochannel.h"
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"
#include "widgets/choosers/qvx_combobox.h"
#include <QTableView>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QTest>
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "automation/qvx_network.h"
#include "automation/qvx_remotecontrol.h"
#include "automation/qvx_dlgremotecontrol.h"
#include "automation/qvx_automation.h"
#include "automation/qvx_dlgautomation.h"
#include "automation/qvx_sequenceinstruction.h"
#include "automation/qvx_dlgremotesettings.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/devices/channelunitscaling.h"
#include "dialogs/channels/qvx_dlgchannelinfo.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "dialogs/channels/qvx_dlgsetupcalcchannel.h"
#include "dialogs/channels/qvx_dlgsetupdichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "displays/digital/qvx_digchdatasearchthread.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/digital/qvx_digitaldisplaychannels.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "displays/digital/qvx_digitaldisplaythread.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_dataaccessinterface.h"
#include <QVBoxLayout>
#include <QScrollBar>
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/automation/qvxloopbackpeers.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include <QEventLoop>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include "qvx_mainwindow.h"
#include "report/template/qvx_reporttemplatedata.h"
#include <QDesktopServices>
#include <QProgressBar>
#include <QProgressDialog>
#include "dialogs/panels/qvx_dlgcardmonitor.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "displays/barchart/barchartmodel.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "displays/barchart/qvx_barchartdisplaythread.h"
#include "interface/qvx_control.h"
#include <QTreeView>
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "displays/preview/qvx_previewdisplayscreen.h"
#include "widgets/qvx_statustext.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "calculation/qvx_calculationdata.h"
#include "dialogs/channels/qvx_dlgselectedchannellist.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "dialogs/storage/qvx_dlgfilesettings.h"
#include "project/dialogs/qvx_dlgprojectstartup.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "tests/guisupport/qvxapptesthome.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QPainter>
#include <cmath>
#include <QTableWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QFile>
#include <QDir>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include "settings/calcresultset.h"
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidgetItemIterator>
#include <QProcess>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <functional>
#include <vector>
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxtestplugins.h"
#include "tests/support/krvm_demo_signal.h"
#include "settings/qvx_tsanannotate.h"

namespace {

QString g_sOutDir;
QStringList g_lsFailures;
bool g_bChecked = false;
bool g_bAcquisition = false;
bool g_bPreview = false;
bool g_bAIChannel = false;
bool g_bTrigDialog = false;
bool g_bTrigPage = false;
bool g_bTrigPattern = false;
bool g_bClock = false;
bool g_bClockTable = false;
bool g_bInputMode = false;
bool g_bMemRules = false;
bool g_bDICalcChannel = false;
bool g_bChannelInfo = false;
bool g_bOutChannel = false;
bool g_bPerCard = false;
bool g_bOutputMode = false;
bool g_bOutputTree = false;
bool g_bOutputMenu = false;
bool g_bChannelTree = false;
bool g_bChannelValid = false;
bool g_bTreeMenu = false;
bool g_bTreeDrag = false;
bool g_bCardCommands = false;
bool g_bBusDialog = false;
bool g_bContextMenu = false;
bool g_bComments = false;
bool g_bChannelPanel = false;
bool g_bNewMenu = false;
bool g_bFFTDialog = false;
bool g_bFIRDialog = false;
bool g_bFormulaEditor = false;
bool g_bIntegrationDialog = false;
bool g_bConvertDialog = false;
bool g_bFFTDisplay = false;
bool g_bHistogramDisplay = false;
bool g_bXYDisplay = false;
bool g_bSpreadDisplay = false;
bool g_bSetup = false;
QString g_sXYWave;
bool g_bSingleValue = false;
bool g_bPulseGen = false;
bool g_bPlugInMenu = false;
bool g_bBarChart = false;
bool g_bCardMonitor = false;
bool g_bTimestamps = false;
bool g_bTimestampOutput = false;
bool g_bInfoDock = false;
bool g_bCursors = false;
bool g_bPrint = false;
bool g_bDisplayColors = false;
bool g_bReport = false;
bool g_bReportEditor = false;
bool g_bMacroToolbox = false;
bool g_bItemEditor = false;
bool g_bReportCheck = false;
bool g_bStartManager = false;
bool g_bNoCard = false;
bool g_bDefaultTemplate = false;
bool g_bCalcValues = false;
bool g_bCalcMenu = false;
bool g_bDigitalDisplay = false;
bool g_bDigitalWindow = false;
bool g_bJumpDock = false;
bool g_bUserSettings = false;
bool g_bLayoutRestore = false;
int g_lLayoutPass = 0;
QByteArray g_abUserFile;
bool g_bProjectRoad = false;
bool g_bFileSettings = false;
bool g_bExportDialog = false;
bool g_bProjectSettings = false;
bool g_bProjectDocks = false;
bool g_bProjectZip = false;
bool g_bWelcome = false;
bool g_bCalibration = false;
bool g_bRemoteRequest = false;
bool g_bRemoteSettings = false;
bool g_bShortcuts = false;
bool g_bUserSettingsDialog = false;
bool g_bRemoteControl = false;
bool g_bAutomation = false;
bool g_bSequence = false;
bool g_bAdvancedControl = false;
bool g_bWelcomeShown = false;
QString g_sWelcomeWork;
bool g_bEasyGenerator = false;
bool g_bSyncDialog = false;
bool g_bProgramDialogs = false;
bool g_bCommentSetup = false;
bool g_bHarmonics = false;
bool g_bImportSetup = false;
constexpr qint64 kAcquisitionBoundMs = 60000;

// Whether card 0's first dwCount analog inputs hold the data of a finished
// run; bDigitalInputIn the same for its digital input dwLine.
bool bAnalogInputsIn(uint32_t dwCount)
{
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    for (uint32_t i = 0; i < dwCount; ++i) {
        QVX_DevAIChannel *poInput = poCard ? poCard->poGetAIChannel(i) : nullptr;
        if (!poInput || !poInput->poGetFileAIChannel() || !poInput->poGetFileAIChannel()->bIsDataValid())
            return false;
    }
    return true;
}

bool bDigitalInputIn(uint32_t dwLine)
{
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVX_DevDIChannel *poLine = poCard ? poCard->poGetDIChannel(dwLine) : nullptr;
    return poLine && poLine->poGetFileDIChannel() && poLine->poGetFileDIChannel()->bIsDataValid();
}

// Starts one Singleshot (the trigger enabled) and waits for it: once the
// run has ended and fnDataIn finds its data, fnThen goes on, on the GUI
// thread; a run that has not ended within the bound is the failure
// pszBoundFailure and closes the window.
void vAfterSingleshot(QVX_MainWindow *poWindow, const std::function<bool()> &fnDataIn, const char *pszBoundFailure,
                      const std::function<void()> &fnThen)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, fnDataIn, pszBoundFailure, fnThen]() {
        const bool bDone = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                           !poWindow->poActStartSingle->isChecked() && fnDataIn();
        if (!bDone) {
            if (poClock->elapsed() > kAcquisitionBoundMs) {
                poTimer->stop();
                g_lsFailures.append(pszBoundFailure);
                poWindow->close();
            }
            return;
        }
        poTimer->stop();
        fnThen();
    });
    poTimer->start(50);
}

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QVX_MainWindow *poFindWindow()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        if (auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget))
            return poWindow;
    }
    return nullptr;
}

bool bOnePlainColour(const QImage &oImage)
{
    const QRgb rgbFirst = oImage.pixel(0, 0);
    for (int y = 0; y < oImage.height(); ++y) {
        for (int x = 0; x < oImage.width(); ++x) {
            if (oImage.pixel(x, y) != rgbFirst)
                return false;
        }
    }
    return true;
}

// The frame: the six menus, the four tool bars of the top area, the docks of an
// analog input card, and a strip under the menu bar (the tool bars) that is not one
// plain colour. Under X the whole screen is saved as well, for a person to look at.
void vCheckFrame(QVX_MainWindow *poWindow, const QPixmap &oPicture)
{
    QStringList lsMenus;
    for (QAction *poMenu : poWindow->menuBar()->actions())
        lsMenus << poMenu->text();
    vCheck(lsMenus == QStringList({"&File", "&New", "&Hardware", "&Settings", "&Windows", "Help (&?)"}),
           "the menu bar shows " + lsMenus.join(", "));
    for (const char *pszBar : {"ControlToolBar", "FileToolBar", "WinToolBar"}) {
        QToolBar *poBar = poWindow->findChild<QToolBar *>(pszBar);
        vCheck(poBar && poBar->isVisible(), QString("the tool bar %1 is not visible").arg(pszBar));
    }
    // The data goes to the cache at first: the file select tool bar waits hidden.
    QToolBar *poFileSelect = poWindow->findChild<QToolBar *>("FileSelectToolBar");
    vCheck(poFileSelect && poFileSelect->isHidden(), "the tool bar FileSelectToolBar is not waiting hidden");
    for (const char *pszDock : {"Clock", "Input Mode", "Trigger", "Info", "Input Channels", "Preview"}) {
        // The analog preview belongs to analog cards.
        if ((g_bDICalcChannel || g_bTrigPattern || g_bDigitalDisplay || g_bDigitalWindow || g_bJumpDock || g_bConvertDialog) &&
            QByteArray(pszDock) == "Preview")
            continue;
        // A generator alone has the "Output Mode" dock instead.
        if ((g_bOutputMode || g_bOutputTree || g_bOutputMenu || g_bEasyGenerator) && QByteArray(pszDock) == "Input Mode")
            pszDock = "Output Mode";
        QDockWidget *poDock = poWindow->findChild<QDockWidget *>(pszDock);
        vCheck(poDock && !poDock->isHidden(), QString("the dock %1 is not shown").arg(pszDock));
    }
    const qreal dRatio = oPicture.devicePixelRatio();
    const int lTop = static_cast<int>(poWindow->menuBar()->geometry().bottom() * dRatio) + 1;
    const QImage oStrip = oPicture.toImage().copy(0, lTop, oPicture.width(), static_cast<int>(40 * dRatio));
    vCheck(!oStrip.isNull() && !bOnePlainColour(oStrip), "the strip under the menu bar is one plain colour");
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen()) {
        const QString sScreen = g_sOutDir + "/quvex6_screen.png";
        vCheck(QGuiApplication::primaryScreen()->grabWindow(0).save(sScreen, "PNG"), "the screen could not be saved");
        std::printf("screen: %s\n", qPrintable(sScreen));
    }
}

// Saves a picture as quvex6_<sName>_<platform>.png in the review folder.
void vSavePicture(const QPixmap &oPicture, const QString &sName)
{
    const QString sPath = g_sOutDir + "/quvex6_" + sName + "_" + QGuiApplication::platformName() + ".png";
    vCheck(oPicture.save(sPath, "PNG"), "the picture could not be saved as " + sPath);
    std::printf("screenshot: %s\n", qPrintable(sPath));
}

// The whole screen where a desktop draws one (floating docks and popups
// included), else only what the widget draws.
QPixmap oScreenOr(QWidget *poWidget)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->grabWindow(0);
    return poWidget->grab();
}

// Brings the screen up to date before a picture of it: waits until the
// window of poShown is on screen, runs what is pending (layouts, moves,
// zero timers; each of them may post the next, hence a few rounds) and has
// every shown top-level window draw itself anew: the main window's repaint
// pacer may hold its drawing to the end of its interval, so that one is
// waited for by its count of drawings. On a desktop the X server takes the
// drawings before the picture's request, both going over the program's one
// connection, so the picture shows them whole, wherever a window was moved a
// moment ago; a widget's own picture is drawn anyway.
void vDrawnOnScreen(QWidget *poShown)
{
    QWidget *poTop = poShown ? poShown->window() : nullptr;
    if (poTop && !QTest::qWaitForWindowExposed(poTop, 10000))
        g_lsFailures.append(QString("the window %1 did not come on screen").arg(poTop->objectName()));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    for (QWidget *po : QApplication::topLevelWidgets()) {
        if (!po->isVisible())
            continue;
        auto *poMain = qobject_cast<QVX_MainWindow *>(po);
        QVX_RepaintPacer *poPacer = poMain ? poMain->poGetRepaintPacer() : nullptr;
        const long lBefore = poPacer ? poPacer->lGetRepaints() : 0;
        po->repaint();
        if (poPacer && !QTest::qWaitFor([poPacer, lBefore] { return poPacer->lGetRepaints() > lBefore; }, 10000))
            g_lsFailures.append("the main window was not drawn anew for a picture");
    }
}

// Runs fnThen from the event loop once poShown's window is on screen and
// drawn anew: for a step whose state is all set on the spot, so that only
// the drawing is waited for.
// The waiting helpers' timers belong to the application, not to the widget
// waited for: a step's functions may hold the last reference to what owns
// that widget, which goes with them.
void vAfterDrawn(QWidget *poShown, const std::function<void()> &fnThen)
{
    QPointer<QWidget> poGuard(poShown);
    QTimer::singleShot(0, qApp, [poGuard, fnThen] {
        if (!poGuard)
            return;
        vDrawnOnScreen(poGuard);
        fnThen();
    });
}

// For a step whose state comes later (a card's setting, a thread's result):
// fnChecks, which only checks and changes nothing, is tried on every poll
// until its checks hold, the failures of a try taken back; once they hold,
// or at the bound (when the last try's failures stand), the screen is drawn
// anew and fnThen runs.
void vOnceChecked(QWidget *poShown, const std::function<void()> &fnChecks, const std::function<void()> &fnThen,
                  qint64 llBoundMs = 30000)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QPointer<QWidget> poGuard(poShown);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poGuard, fnChecks, fnThen, llBoundMs] {
        if (!poGuard) {
            poTimer->stop();
            poTimer->deleteLater();
            return;
        }
        const int lBefore = g_lsFailures.size();
        fnChecks();
        const bool bHold = g_lsFailures.size() == lBefore;
        if (!bHold && poClock->elapsed() <= llBoundMs) {
            g_lsFailures.erase(g_lsFailures.begin() + lBefore, g_lsFailures.end());
            return;
        }
        poTimer->stop();
        poTimer->deleteLater();
        vDrawnOnScreen(poGuard);
        fnThen();
    });
    poTimer->start(20);
}

// Runs fnThen once fnReady holds (polled on the event loop, also inside a
// menu's or a dialog's own loop), or at the bound, when fnThen's checks say
// what did not come.
void vWhenReady(QObject *poContext, const std::function<bool()> &fnReady, const std::function<void()> &fnThen,
                qint64 llBoundMs = 30000)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QPointer<QObject> poGuard(poContext);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poGuard, fnReady, fnThen, llBoundMs] {
        if (!poGuard) {
            poTimer->stop();
            poTimer->deleteLater();
            return;
        }
        if (!fnReady() && poClock->elapsed() <= llBoundMs)
            return;
        poTimer->stop();
        poTimer->deleteLater();
        fnThen();
    });
    poTimer->start(20);
}

// Shrinks the window to 1280x900 and floats the dock beside it, so one
// screen picture shows both.
void vFloatBeside(QVX_MainWindow *poWindow, QDockWidget *poDock, int lHeight)
{
    poWindow->showNormal();
    poWindow->setGeometry(0, 0, 1280, 900);
    poDock->setFloating(true);
    poDock->setGeometry(1290, 40, 600, lHeight);
    poDock->show();
    poDock->raise();
}

void vCheckWindow(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    const QPixmap oPicture = poWindow->grab();
    const QString sPath = g_sOutDir + "/quvex6_" + QGuiApplication::platformName() + ".png";
    vCheck(oPicture.save(sPath, "PNG"), "the picture could not be saved as " + sPath);
    std::printf("screenshot: %s\n", qPrintable(sPath));

    vCheck(poWindow->isVisible(), "the main window is not visible");
    vCheck(poWindow->windowState() & Qt::WindowMaximized, "the main window is not maximised");
    // A maximised display window adds " - [its title]" to the program title.
    vCheck(poWindow->windowTitle().startsWith(QVX_Settings::poGetInstance()->sGetProgramTitle()),
           "the title is \"" + poWindow->windowTitle() + "\"");
    vCheck(poWindow->poGetStatusLabel() && poWindow->poGetStatusLabel()->text() == "Ready",
           "the status label does not read \"Ready\"");
    const QSize oLogical = oPicture.size() / oPicture.devicePixelRatio();
    vCheck(oLogical == poWindow->size(), QString("the picture is %1x%2, the window %3x%4")
                                             .arg(oLogical.width())
                                             .arg(oLogical.height())
                                             .arg(poWindow->width())
                                             .arg(poWindow->height()));
    vCheck(!oPicture.isNull() && !bOnePlainColour(oPicture.toImage()), "the picture is one plain colour");
    vCheckFrame(poWindow, oPicture);
}

bool bNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

// The labels of the card's inputs: one row above the plot, each wide
// enough for its whole name.
void vCheckLabelsInOneRow(QVX_AnalogDisplay *poDisplay)
{
    QVX_BaseDisplayChannels *poPanel = poDisplay->poChannels;
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    int lInputs = 0;
    while (poCard && poCard->poGetAIChannel(static_cast<uint32_t>(lInputs)))
        ++lInputs;
    vCheck(poPanel && poPanel->lGetLabelsInUse() == lInputs && lInputs > 0,
           QString("%1 labels for %2 inputs").arg(poPanel ? poPanel->lGetLabelsInUse() : -1).arg(lInputs));
    if (!poPanel)
        return;
    const int lPlotTop = poDisplay->poGetScreen()->mapTo(poDisplay, QPoint(0, 0)).y();
    for (int i = 0; i < poPanel->lGetLabelsInUse(); ++i) {
        QVX_ChannelLabel *po = poPanel->vpoGetLabels()[size_t(i)];
        const QString sName = po->poGetChannel() ? po->poGetChannel()->sGetName() : QString();
        const int lNeeded = po->fontMetrics().horizontalAdvance(sName) + 2 * po->margin();
        vCheck(po->isVisible() && po->y() == 3 && po->text() == sName && po->width() >= lNeeded &&
                   po->mapTo(poDisplay, QPoint(0, po->height())).y() <= lPlotTop,
               QString("label %1 (\"%2\") is not shown whole in the first row: %3,%4 %5x%6")
                   .arg(i).arg(po->text()).arg(po->x()).arg(po->y()).arg(po->width()).arg(po->height()));
    }
}

// The picture of the window after the run: the plot of the display holds
// the first input's colour in at least half of its columns.
void vCheckAcquisition(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay, const QPixmap &oPicture)
{
    QVX_DevAIChannel *poInput = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0);
    QVX_FileChannel *poFile = poInput ? poInput->poGetFileChannel() : nullptr;
    const QColor oColour = poFile && poFile->oGetColor().isValid() ? poFile->oGetColor()
                           : poInput                                ? poInput->oGetColor()
                                                                    : QColor();
    QVX_AnalogDisplayScreen *poScreen = poDisplay->poGetScreen();
    const QImage oImage = oPicture.toImage();
    const qreal dRatio = oPicture.devicePixelRatio();
    const QPoint oTopLeft = poScreen->mapTo(poWindow, QPoint(poScreen->lGetPlotLeft(), poScreen->lGetPlotTop()));
    const int lWidth = poScreen->lGetPlotWidth();
    const int lHeight = poScreen->lGetPlotHeight();
    int lColumns = 0;
    for (int x = 1; x < lWidth - 1; ++x) {
        for (int y = 0; y < lHeight; ++y) {
            const QPoint o((oTopLeft.x() + x) * dRatio, (oTopLeft.y() + y) * dRatio);
            if (oImage.valid(o) && bNear(oImage.pixelColor(o), oColour)) {
                ++lColumns;
                break;
            }
        }
    }
    vCheck(oColour.isValid() && lWidth > 100 && lColumns * 2 >= lWidth,
           QString("the trace colour %1 is in %2 of %3 plot columns").arg(oColour.name()).arg(lColumns).arg(lWidth));
    vCheck(poDisplay->windowTitle().startsWith("Analog Display("),
           "the display is titled \"" + poDisplay->windowTitle() + "\"");
    vCheckLabelsInOneRow(poDisplay);
}

// Selects the second label, locks cursor A to the first label's channel,
// marks the third with a Control-click and saves the window.
void vShowChannelPanel(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    QVX_BaseDisplayChannels *poPanel = poDisplay->poChannels;
    if (!poPanel || poPanel->lGetLabelsInUse() < 3) {
        g_lsFailures.append("the panel has fewer than three labels");
        poWindow->close();
        return;
    }
    QVX_ChannelLabel *poFirst = poPanel->vpoGetLabels()[0];
    QVX_ChannelLabel *poSecond = poPanel->vpoGetLabels()[1];
    QVX_ChannelLabel *poThird = poPanel->vpoGetLabels()[2];
    const QPoint oIn(4, poSecond->height() / 2);
    QMouseEvent oPress(QEvent::MouseButtonPress, oIn, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poSecond, &oPress);
    QMouseEvent oRelease(QEvent::MouseButtonRelease, oIn, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(poSecond, &oRelease);
    poFirst->poGetLockAction(CURSOR_A)->trigger();
    QMouseEvent oMark(QEvent::MouseButtonPress, oIn, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(poThird, &oMark);
    QMouseEvent oMarkUp(QEvent::MouseButtonRelease, oIn, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(poThird, &oMarkUp);
    vAfterDrawn(poWindow, [poWindow, poDisplay, poPanel, poFirst, poSecond, poThird]() {
        vSavePicture(poWindow->grab(), QStringLiteral("channelpanel"));
        vCheck(poPanel->getSelectedChannel() == poSecond->poGetChannel() && poSecond->bSelected,
               "the second label is not the selected one");
        vCheck(poPanel->getLockedChannel(CURSOR_A) == poFirst->poGetChannel(), "cursor A is not locked to the first label");
        vCheck(poThird->bMarked && !poSecond->bMarked, "the third label is not the marked one");
        QVX_BaseDisplayChannelTools *poTools = poDisplay->poGetChannelTools();
        vCheck(poTools != nullptr, "the display has no channel tool strip");
        vCheckLabelsInOneRow(poDisplay);
        poWindow->close();
    });
}

// Zooms the display to the middle fifth of the run, then saves the
// "Preview" dock once the display has read its data again.
void vShowPreview(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
    QDockWidget *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"));
    if (!poPreview || !poDock) {
        g_lsFailures.append("there is no \"Preview\" dock");
        poWindow->close();
        return;
    }
    const QVX_DisplaySettings oArea = poPreview->poGetControl()->roGetPreviewArea();
    QVX_DisplaySettings oZoom = *poDisplay->getCurrentDisplaySettings();
    const double dSpan = oArea.dXMax - oArea.dXMin;
    oZoom.dXMin = oArea.dXMin + dSpan * 0.4;
    oZoom.dXMax = oArea.dXMin + dSpan * 0.6;
    poDisplay->applyDisplaySettings(oZoom);
    vOnceChecked(poWindow, [poDisplay, poPreview, poDock, oArea, dSpan]() {
        vCheck(poDock->windowTitle() == QLatin1String("Preview - ") + poDisplay->windowTitle(),
               "the dock is titled \"" + poDock->windowTitle() + "\"");
        QVX_PreviewDisplayScreen *poScreen = poPreview->poGetScreen();
        const QImage oImage = poScreen->grab().toImage();
        QVX_DevAIChannel *poInput = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0);
        QVX_FileChannel *poFile = poInput ? poInput->poGetFileChannel() : nullptr;
        const QColor oColour = poFile ? poFile->oGetColor() : QColor();
        int lColumns = 0;
        for (int x = 0; x < oImage.width(); ++x) {
            for (int y = 0; y < oImage.height(); ++y) {
                if (bNear(oImage.pixelColor(x, y), oColour)) {
                    ++lColumns;
                    break;
                }
            }
        }
        vCheck(oColour.isValid() && lColumns * 10 >= oImage.width() * 9,
               QString("the first input's colour is in %1 of %2 strip columns").arg(lColumns).arg(oImage.width()));
        const int W = poScreen->width();
        const QVX_DisplaySettings oShown = *poDisplay->getCurrentDisplaySettings();
        const int lLeft = static_cast<int>(std::lround((oShown.dXMin - oArea.dXMin) * W / dSpan));
        const int lRight = static_cast<int>(std::lround((oShown.dXMax - oArea.dXMin) * W / dSpan));
        const QRect oMarker = poScreen->oGetMarker();
        vCheck(poScreen->bIsMarkerShown() && std::abs(oMarker.left() - lLeft) <= 1 &&
                   std::abs(oMarker.right() - lRight) <= 1,
               QString("the marker stands at %1..%2, the display shows %3..%4")
                   .arg(oMarker.left()).arg(oMarker.right()).arg(lLeft).arg(lRight));
        // Its brackets are drawn in light grey at both edges.
        const int yMid = oImage.height() / 2;
        vCheck(oImage.valid(oMarker.left(), yMid) && bNear(oImage.pixelColor(oMarker.left(), yMid), Qt::lightGray) &&
                   bNear(oImage.pixelColor(oMarker.right(), yMid), Qt::lightGray),
               "the marker's brackets are not drawn");
    }, [poWindow, poDock] {
        vSavePicture(poDock->grab(), QStringLiteral("preview"));
        poWindow->close();
    });
}

// A right click into the plot opens the menu (its exec runs a local loop);
// a poll saves the screen once the menu is up and closes it.
void vOpenContextMenu(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    QVX_AnalogDisplayScreen *poScreen = poDisplay->poGetScreen();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock]() {
        auto *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!poMenu) {
            if (poClock->elapsed() > 10000) {
                poTimer->stop();
                g_lsFailures.append("the context menu did not open");
            }
            return;
        }
        poTimer->stop();
        vAfterDrawn(poMenu, [poMenu]() {
            const QString sPath = g_sOutDir + "/quvex6_contextmenu_" + QGuiApplication::platformName() + ".png";
            QScreen *poScreenDev = QGuiApplication::primaryScreen();
            vCheck(poScreenDev && poScreenDev->grabWindow(0).save(sPath, "PNG"), "the menu picture was not saved");
            std::printf("screenshot: %s\n", qPrintable(sPath));
            const QList<QAction *> lpoActions = poMenu->actions();
            vCheck(lpoActions.size() > 20 && lpoActions[0]->text() == "Zoom mode" && !lpoActions[0]->icon().isNull(),
                   "the menu does not start with \"Zoom mode\" and its icon");
            poMenu->close();
        });
    });
    poTimer->start(20);
    const QPoint oAt(poScreen->lGetPlotLeft() + poScreen->lGetPlotWidth() / 2, poScreen->lGetPlotHeight() / 2);
    QMouseEvent oPress(QEvent::MouseButtonPress, oAt, poScreen->mapToGlobal(oAt), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    QApplication::sendEvent(poScreen, &oPress);
    QMouseEvent oRelease(QEvent::MouseButtonRelease, oAt, poScreen->mapToGlobal(oAt), Qt::RightButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(poScreen, &oRelease);
    poWindow->close();
}

// Opens the context menu at a plot point and runs its "Add comment" entry;
// the comment dialog is filled (a channel comment, or a display comment
// locked to X) and accepted; then fnNext runs.
QAction *poFindAction(QMenu *poMenu, const QString &sText)
{
    for (QAction *poAction : poMenu->actions()) {
        if (poAction->text() == sText)
            return poAction;
        if (poAction->menu())
            if (QAction *po = poFindAction(poAction->menu(), sText))
                return po;
    }
    return nullptr;
}

// The channel and display comments the screen holds.
int lCommentsOn(QVX_AnalogDisplayScreen *poScreen)
{
    int lComments = static_cast<int>(poScreen->voGetDisplayComments().size());
    for (QVX_FileChannel *poCh : poScreen->vpoCommentChannels())
        lComments += poCh->iGetNumComments();
    return lComments;
}

void vAddCommentAt(QVX_AnalogDisplayScreen *poScreen, const QPoint &oAt, bool bDisplay, const QString &sText,
                   std::function<void()> fnNext)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    const int lBefore = lCommentsOn(poScreen);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poScreen, lBefore, bDisplay, sText, fnNext]() {
        if (auto *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            QAction *poAdd = poFindAction(poMenu, "Add comment");
            poMenu->close();
            if (auto *poTop = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                poTop->close();
            if (!poAdd || !poAdd->isEnabled()) {
                poTimer->stop();
                g_lsFailures.append("the context menu has no enabled \"Add comment\"");
                fnNext();
                return;
            }
            QTimer::singleShot(0, poAdd, [poAdd]() { poAdd->trigger(); });
            return;
        }
        QWidget *poDialog = QApplication::activeModalWidget();
        if (poDialog && poDialog->objectName() == "QVX_DlgComment") {
            poTimer->stop();
            if (bDisplay) {
                poDialog->findChild<QRadioButton *>("poRadioButtonDisplay")->click();
                poDialog->findChild<QRadioButton *>("poRadioButtonDisplayCommentAbsolute")->setChecked(true);
            }
            poDialog->findChild<QTextEdit *>("poTextEdit")->setPlainText(sText);
            QTimer::singleShot(0, poDialog, [poDialog]() { static_cast<QDialog *>(poDialog)->accept(); });
            // The next step once the accepted dialog's comment is on the screen
            // (checked there when it never comes).
            QPointer<QVX_AnalogDisplayScreen> poOn(poScreen);
            auto *poAdded = new QTimer(qApp);
            QObject::connect(poAdded, &QTimer::timeout, [poAdded, poOn, lBefore, fnNext, poClock]() {
                if (poOn && lCommentsOn(poOn) <= lBefore && poClock->elapsed() <= 20000)
                    return;
                poAdded->stop();
                poAdded->deleteLater();
                fnNext();
            });
            poAdded->start(20);
            return;
        }
        if (poClock->elapsed() > 10000) {
            poTimer->stop();
            g_lsFailures.append("the comment dialog did not open");
            fnNext();
        }
    });
    poTimer->start(20);
    QMouseEvent oPress(QEvent::MouseButtonPress, oAt, poScreen->mapToGlobal(oAt), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    QApplication::sendEvent(poScreen, &oPress);
    QMouseEvent oRelease(QEvent::MouseButtonRelease, oAt, poScreen->mapToGlobal(oAt), Qt::RightButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(poScreen, &oRelease);
}

void vSaveDialog(QDialog *poDialog, const QString &sName, const QString &sTitle);

// "Comments" -> "Setup comments" of the display's context menu: the dialog
// over the commented display, then cancelled; the window closes.
void vShowCommentSetup(QVX_MainWindow *poWindow, QVX_AnalogDisplayScreen *poScreen)
{
    QAction *poSetup = poScreen->poGetContextMenu() ? poFindAction(poScreen->poGetContextMenu(), "Setup comments")
                                                    : nullptr;
    vCheck(poSetup && poSetup->isEnabled(), "the context menu has no enabled \"Setup comments\"");
    if (!poSetup || !poSetup->isEnabled()) {
        poWindow->close();
        return;
    }
    const int lStyle = poScreen->lGetChannelCommentStyle();
    QVX_DialogAnswerer oShow("QVX_DlgCommentSetup", [poWindow, poScreen](QWidget *poDialog) {
        poDialog->move(poScreen->mapToGlobal(QPoint(40, 40)));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("commentsetup"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("commentsetup_dialog"),
                    QStringLiteral("Setup Comments"));
        auto *poGroup = poDialog->findChild<QButtonGroup *>("poChCommentButtonGroup");
        vCheck(poGroup && poGroup->checkedId() == poScreen->lGetChannelCommentStyle(),
               "the dialog does not show the display's channel comment style");
        if (auto *poText = poDialog->findChild<QRadioButton *>("poChCommentTextRadio"))
            poText->click();
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    poSetup->trigger();
    vCheck(oShow.bAnswered(), "the comment setup was not shown: " + oShow.sGetFailure());
    vCheck(poScreen->lGetChannelCommentStyle() == lStyle, "Cancel changed the channel comment style");
    poWindow->close();
}

// A channel comment, a display comment and a zoom bookmark on the drawn
// run, saved as quvex6_comments_<platform>.png.
void vShowComments(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    QPointer<QVX_AnalogDisplay> poShown(poDisplay);
    QVX_AnalogDisplayScreen *poScreen = poDisplay->poGetScreen();
    const int lLeft = poScreen->lGetPlotLeft();
    const int lWidth = poScreen->lGetPlotWidth();
    const int lHeight = poScreen->lGetPlotHeight();
    QVX_DisplaySettings oMark = poScreen->oGetVisibleArea();
    const double dX = oMark.dXMax - oMark.dXMin;
    const double dY = oMark.dYMax - oMark.dYMin;
    oMark.dXMin += dX * 0.55;
    oMark.dXMax -= dX * 0.2;
    oMark.dYMin += dY * 0.3;
    oMark.dYMax -= dY * 0.3;
    poScreen->addZoomBookmark("Second half", oMark);
    auto fnDone = [poWindow, poShown]() {
        if (!poShown) {
            g_lsFailures.append("the analog display closed");
            poWindow->close();
            return;
        }
        QVX_AnalogDisplayScreen *po = poShown->poGetScreen();
        po->refresh();
        vOnceChecked(poWindow, [po]() {
            int lChannelComments = 0;
            for (QVX_FileChannel *poCh : po->vpoCommentChannels())
                lChannelComments += poCh->iGetNumComments();
            vCheck(lChannelComments == 1, QString("%1 channel comments").arg(lChannelComments));
            vCheck(po->voGetDisplayComments().size() == 1 && !po->voGetDisplayComments()[0].oTextRect.isNull(),
                   "the display comment was not drawn");
            vCheck(po->voGetZoomBookmarks().size() == 1, "the bookmark is missing");
        }, [poWindow, po]() {
            if (!g_bCommentSetup)
                vSavePicture(poWindow->grab(), QStringLiteral("comments"));
            if (g_bCommentSetup)
                vShowCommentSetup(poWindow, po);
            else
                poWindow->close();
        });
    };
    vAddCommentAt(poScreen, QPoint(lLeft + lWidth / 4, lHeight / 2), false, "Channel comment: first edge",
                  [poScreen, lLeft, lWidth, lHeight, fnDone]() {
                      vAddCommentAt(poScreen, QPoint(lLeft + lWidth * 3 / 4, lHeight / 4), true,
                                    "Display comment locked to X", fnDone);
                  });
}

// Shows the card's analog inputs in an analog display (the start display,
// or a new one), starts Singleshot and waits until the display has drawn the
// run; gives up after a bound.
// Both cursors on input 0 at a quarter and at three fifths of the shown
// time, then the window with the "Info" dock, whose cursor rows must show
// the cursors' values instead of the defaults.
void vShowCursors(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Info"));
    auto *poTree = poWindow->findChild<QVX_DlgInfoTree *>(QStringLiteral("poInfoTree"));
    QVX_DevAIChannel *poInput = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0);
    const QVX_DisplaySettings *poArea = poDisplay->poGetControl()->getCurrentZoomEntry();
    if (!poDock || !poTree || !poInput || !poArea) {
        g_lsFailures.append("no \"Info\" dock, input 0 or shown area for the cursors");
        poWindow->close();
        return;
    }
    const double dXMin = poArea->dXMin;
    const double dSpan = poArea->dXMax - poArea->dXMin;
    vFloatBeside(poWindow, poDock, 520);
    QVX_AnalogDisplayScreen *poScreen = poDisplay->poGetScreen();
    poDisplay->slSetCursorMode(poDisplay->lDisplayId, true);
    poScreen->slLockCursor(poDisplay->lDisplayId, poInput->lGetChID(), CURSOR_A);
    poScreen->slLockCursor(poDisplay->lDisplayId, poInput->lGetChID(), CURSOR_B);
    poScreen->setCursorValueX(CURSOR_A, dXMin + dSpan / 4);
    poScreen->setCursorValueX(CURSOR_B, dXMin + dSpan * 3 / 5);
    vOnceChecked(poWindow, [poTree]() {
        const QList<QTreeWidgetItem *> lo = poTree->findItems(QStringLiteral("Analog Displays"), Qt::MatchExactly);
        QTreeWidgetItem *poRow = lo.isEmpty() ? nullptr : lo.first()->child(0);
        const QString sA = poRow && poRow->childCount() ? poRow->child(0)->text(0) : QString();
        const QString sB = poRow && poRow->childCount() > 1 ? poRow->child(1)->text(0) : QString();
        vCheck(sA.startsWith(QLatin1String("Cursor A  ")) && sA.endsWith(QLatin1String("V")) &&
                   sA != QLatin1String("Cursor A  0 s  0 V") && sA != QLatin1String("Cursor A  0.000 s  0.000 V"),
               "the \"Cursor A\" row reads \"" + sA + "\"");
        vCheck(sB.startsWith(QLatin1String("Cursor B  ")) && sB != QLatin1String("Cursor B  0.000 s  0.000 V"),
               "the \"Cursor B\" row reads \"" + sB + "\"");
    }, [poWindow]() {
        vSavePicture(oScreenOr(poWindow), QStringLiteral("cursors"));
        poWindow->close();
    });
}

// File → "Edit Report Template" as the user opens it, on a template of
// every kind of element (a text with a page placeholder in the header, a
// line, an image and the run's analog display on the page) with the grid
// shown; saved once the pages are built, then closed.
void vShowReportEditor(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    // In the mode's own home: the editor modes run at once and each writes its template.
    const QString sDir = QDir::homePath() + QStringLiteral("/reporteditor");
    QDir().mkpath(sDir);
    QImage oPicture(600, 300, QImage::Format_RGB32);
    oPicture.fill(QColor(40, 96, 176));
    oPicture.save(sDir + QStringLiteral("/picture.png"));
    QVX_ReportTemplateData oTemplate;
    oTemplate.vInsertPage(0);
    oTemplate.oHeader.dHeight = 15;
    oTemplate.oFooter.dHeight = 10;
    oTemplate.vAddText(QVX_ReportTemplateData::kHeader, QPointF(0, 2), QSizeF(120, 9), 0,
                       QStringLiteral("<p style=\"font-size:16pt\"><b>Lab report</b>, page Info.CurrentPage of Info.TotalPages</p>"));
    oTemplate.vAddLine(QVX_ReportTemplateData::kFooter, QLineF(0, 2, 190, 2), QPen(Qt::black, 5));
    oTemplate.vAddImage(0, QPointF(130, 5), QSizeF(0, 0), 0, sDir + QStringLiteral("/picture.png"));
    oTemplate.vAddDisplay(0, QPointF(0, 40), QSizeF(190, 100), 10, poDisplay->sGetReportName());
    if (g_bReportCheck) {
        // Two texts on top of each other and one past the page's right edge.
        oTemplate.vAddText(0, QPointF(10, 160), QSizeF(70, 20), 0, QStringLiteral("<p>First overlapping text</p>"));
        oTemplate.vAddText(0, QPointF(50, 170), QSizeF(70, 20), 0, QStringLiteral("<p>Second overlapping text</p>"));
        oTemplate.vAddText(0, QPointF(150, 210), QSizeF(60, 15), 0, QStringLiteral("<p>Beyond the margin</p>"));
    }
    const QString sPath = sDir + QStringLiteral("/lab.xml");
    QVX_ReportTemplateGenerator().vWriteTemplate(oTemplate, sPath);
    const QColor oTrace = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0)->oGetColor();
    auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgReportEditor", [sPath, oTrace](QWidget *poDialog) {
        auto *poEditor = qobject_cast<QVX_DlgReportEditor *>(poDialog);
        poEditor->vOpenTemplate(sPath);
        poEditor->findChild<QCheckBox *>("poCheckBoxGridShow")->setChecked(true);
        // Until the page, built anew for the template, shows the run in its
        // display element.
        QGraphicsView *poView = nullptr;
        int lTrace = 0, lDisplays = 0;
        (void)QTest::qWaitFor([poDialog, oTrace, &poView, &lTrace, &lDisplays] {
            poView = qobject_cast<QGraphicsView *>(poDialog->findChild<QStackedWidget *>("poStackPages")->currentWidget());
            lTrace = 0;
            lDisplays = 0;
            for (QGraphicsItem *poItem : poView ? poView->scene()->items() : QList<QGraphicsItem *>())
                if (poItem->type() == QVX_ReportDisplayItem::Type) {
                    ++lDisplays;
                    const QImage oShown = static_cast<QVX_ReportBaseItem *>(poItem)->oPixmap.toImage();
                    for (int y = 0; y < oShown.height(); y += 2)
                        for (int x = 0; x < oShown.width(); x += 2)
                            lTrace += oShown.pixelColor(x, y) == oTrace ? 1 : 0;
                }
            return lDisplays == 1 && lTrace > 50;
        }, 20000);
        vCheck(poDialog->windowTitle() == "Report Template Editor [lab.xml]", "the editor is titled " + poDialog->windowTitle());
        vCheck(lDisplays == 1 && lTrace > 50, QString("the display element shows %1 points of the trace").arg(lTrace));
        if (g_bItemEditor) {
            // A double-click on the header's text opens its properties,
            // the placeholder toolbox beside them.
            QGraphicsItem *poText = nullptr;
            for (QGraphicsItem *poItem : poView->scene()->items())
                if (poItem->type() == QGraphicsItem::UserType + 1)
                    poText = poItem;
            vCheck(poText != nullptr, "the header text is on the page");
            QVX_DialogAnswerer oItem("QVX_DlgReportItemEditor", [](QWidget *poItemDialog) {
                auto *poToolbox = poItemDialog->findChild<QWidget *>("poMacroToolbox");
                (void)QTest::qWaitFor([poToolbox] { return poToolbox && poToolbox->isVisible(); }, 20000);
                vDrawnOnScreen(poItemDialog);
                vCheck(poItemDialog->windowTitle() == "Edit Text Item", "the item dialog is titled " + poItemDialog->windowTitle());
                vCheck(poToolbox && poToolbox->isVisible(), "the macro toolbox is shown");
                vSavePicture(oScreenOr(poItemDialog), "itemeditor");
                return QVX_DialogAnswerer::bClick(poItemDialog, QDialogButtonBox::Cancel);
            });
            if (poText) {
                const QPoint oAt = poView->mapFromScene(poText->sceneBoundingRect().center());
                QTest::mouseDClick(poView->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
            }
            vCheck(oItem.bAnswered(), "the item dialog: " + oItem.sGetFailure());
        } else if (g_bReportCheck) {
            auto *poCollisions = poDialog->findChild<QLabel *>("poLabelCollisions");
            auto *poBoundary = poDialog->findChild<QLabel *>("poLabelBoundaryViolations");
            // The check runs after the page's rebuild; the page's view may be new.
            (void)QTest::qWaitFor([poCollisions] { return poCollisions->text() == "Collisions on page 1"; }, 20000);
            poView = qobject_cast<QGraphicsView *>(poDialog->findChild<QStackedWidget *>("poStackPages")->currentWidget());
            int lMarked = 0;
            for (QGraphicsItem *poItem : poView->scene()->items())
                if (poItem->data(0).toBool()) {
                    const auto *po = static_cast<QVX_ReportBaseItem *>(poItem);
                    lMarked += po->bCollision || po->bBoundaryViolation ? 1 : 0;
                }
            vCheck(poCollisions->text() == "Collisions on page 1", "the collisions read " + poCollisions->text());
            vCheck(poBoundary->text() == "Boundary violations on page 1", "the violations read " + poBoundary->text());
            vCheck(poCollisions->palette().color(QPalette::WindowText) == Qt::red, "the collisions are listed in red");
            vCheck(lMarked == 3, QString("%1 elements are framed red").arg(lMarked));
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poDialog), "reportcheck");
            // The check results are the editor's own: saving again would ask.
            poEditor->roGetUndoStack().clear();
        } else {
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poDialog), "reporteditor");
        }
        return poDialog->close();
    });
    poAnswer->setParent(poWindow);
    // The editor draws the display with the element's look and gives the
    // screen its own back.
    const auto sLook = [](const QVX_BaseDisplayScreen *po) {
        return QStringList{QString::number(po->lGetYScaleWidth()), QString::number(po->lGetAxisFontSize()),
                           QString::number(po->lGetColorPaletteIndex()), QString::number(po->lGetDataLineWidth()),
                           QString::number(po->lGetCursorLineWidth()), QString::number(po->lGetGridLineWidth()),
                           QString::number(po->lGetCommentLineWidth())}
            .join(' ');
    };
    const QString sBefore = sLook(poDisplay->poScreen);
    QPointer<QVX_AnalogDisplay> poShown(poDisplay);
    QTimer::singleShot(0, poWindow, [poWindow, poAnswer, poShown, sLook, sBefore] {
        poWindow->poActEditReportTemplate->trigger();
        vCheck(poAnswer->bAnswered(), "the report editor: " + poAnswer->sGetFailure());
        vCheck(poShown && sLook(poShown->poScreen) == sBefore,
               "the display's screen reads " + (poShown ? sLook(poShown->poScreen) : QString()) + " after the editor, " +
                   sBefore + " before");
        poWindow->close();
    });
}

// The placeholder toolbox as a text element's dialog floats it over the
// window, on its "Channel Settings" tab with the digitizer's inputs open;
// saved, then the window closes.
void vShowMacroToolbox(QVX_MainWindow *poWindow)
{
    auto *poToolbox = new QVX_ReportElementSelector(poWindow, Qt::Tool);
    poToolbox->setWindowTitle(QStringLiteral("Macro Toolbox"));
    QList<QVX_BaseDisplay *> lpoDisplays;
    poWindow->slGetDisplayList(&lpoDisplays, 63);
    poToolbox->vFillDisplayTree(lpoDisplays, true);
    poToolbox->vFillProjectTree(poWindow->poGetProject());
    auto *poTabs = poToolbox->findChild<QTabWidget *>("poTabWidget");
    poTabs->setCurrentWidget(poToolbox->findChild<QWidget *>("poTabChannelSettings"));
    auto *poTree = poToolbox->findChild<QTreeWidget *>("poTreeWidgetChannelSettings");
    QTreeWidgetItem *poCard = poTree->topLevelItem(0);
    vCheck(poCard && poCard->text(0) == QVX_Settings::poGetInstance()->poGetDevice(0)->sGetName(),
           "the toolbox's first card is " + (poCard ? poCard->text(0) : QString("missing")));
    if (poCard) {
        poCard->setExpanded(true);
        if (poCard->childCount() > 0) {
            poCard->child(0)->setExpanded(true);
            vCheck(poCard->child(0)->data(0, QVX_ReportElementSelector::kRoleMacro).toString() == "AnalogCh#0",
                   "the first input is offered as " +
                       poCard->child(0)->data(0, QVX_ReportElementSelector::kRoleMacro).toString());
        }
    }
    poToolbox->setGeometry(poWindow->geometry().center().x() - 200, 120, 400, 560);
    poToolbox->show();
    poToolbox->raise();
    vAfterDrawn(poToolbox, [poWindow, poToolbox] {
        vSavePicture(oScreenOr(poToolbox), "macrotoolbox");
        poWindow->close();
    });
}

// File → "Generate Report Template" with a second analog display open,
// the first display ticked; saved, then cancelled.
void vShowDefaultTemplate(QVX_MainWindow *poWindow)
{
    poWindow->poActNewAnalogDisplay->trigger();
    auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgReportTemplate", [](QWidget *poDialog) {
        auto *poTree = poDialog->findChild<QTreeWidget *>("poTreeWidgetDisplays");
        vCheck(poTree && poTree->topLevelItemCount() == 2,
               QString("the dialog lists %1 displays").arg(poTree ? poTree->topLevelItemCount() : -1));
        if (poTree && poTree->topLevelItemCount() > 0)
            poTree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poDialog), "defaulttemplate");
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    poAnswer->setParent(poWindow);
    QTimer::singleShot(0, poWindow, [poWindow, poAnswer] {
        poWindow->poActGenerateReportDefaultTemplate->trigger();
        vCheck(poAnswer->bAnswered(), "the default template dialog: " + poAnswer->sGetFailure());
        poWindow->close();
    });
}

// File → "Print" as the user opens it; the dialog is saved once its
// preview holds the run, then cancelled.
// "Setup display colors..." of the analog display's context menu over the
// drawn run: the dialog with the display's eleven colour rows, then Cancel.
void vShowDisplayColors(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    QVX_BaseDisplayScreen *poScreen = poDisplay->poScreen;
    QAction *poSetup = poScreen->poGetContextMenu()
                           ? poFindAction(poScreen->poGetContextMenu(), "Setup display colors...")
                           : nullptr;
    vCheck(poSetup && poSetup->isEnabled(), "the context menu has no enabled \"Setup display colors...\"");
    if (!poSetup || !poSetup->isEnabled()) {
        poWindow->close();
        return;
    }
    const QColor oBackground = poScreen->getBackgroundColor(poScreen->lGetColorPaletteIndex());
    const QString sTitle = "Display Colors [" + poDisplay->sGetTitle() + "]";
    QVX_DialogAnswerer oShow("QVX_DlgDisplayColors", [poWindow, poScreen, sTitle](QWidget *poDialog) {
        poDialog->move(poScreen->mapToGlobal(QPoint(40, 20)));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("displaycolors"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("displaycolors_dialog"), sTitle);
        int lRows = 0;
        for (QToolButton *po : poDialog->findChildren<QToolButton *>())
            lRows += po->objectName().startsWith("poButton") && po->isVisibleTo(poDialog) ? 1 : 0;
        vCheck(lRows == 11, QString("the analog display offers %1 colour rows").arg(lRows));
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    poSetup->trigger();
    vCheck(oShow.bAnswered(), "the display colours were not shown: " + oShow.sGetFailure());
    vCheck(poScreen->getBackgroundColor(poScreen->lGetColorPaletteIndex()) == oBackground, "Cancel changed the display's background");
    poWindow->close();
}

void vShowPrintDialog(QVX_MainWindow *poWindow)
{
    const QColor oTrace = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0)->oGetColor();
    auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgPrint", [oTrace](QWidget *poDialog) {
        // The colours of the display, not black and white, in the preview.
        if (auto *poBW = poDialog->findChild<QCheckBox *>("poCheckBoxBW"))
            poBW->click();
        auto *poPreview = poDialog->findChild<QLabel *>("poLabelPreview");
        // Until the preview, drawn anew after the switch, shows the trace;
        // each new picture of it is counted once.
        int lTrace = 0;
        qint64 llCounted = 0;
        (void)QTest::qWaitFor([poPreview, oTrace, &lTrace, &llCounted] {
            const QPixmap oPixmap = poPreview ? poPreview->pixmap(Qt::ReturnByValue) : QPixmap();
            if (oPixmap.isNull() || oPixmap.cacheKey() == llCounted)
                return false;
            llCounted = oPixmap.cacheKey();
            const QImage oShown = oPixmap.toImage();
            lTrace = 0;
            for (int y = 0; y < oShown.height(); y += 2)
                for (int x = 0; x < oShown.width(); x += 2)
                    lTrace += oShown.pixelColor(x, y) == oTrace ? 1 : 0;
            return lTrace > 50 && oShown.size() == poPreview->size();
        }, 10000);
        vCheck(poDialog->windowTitle() == "Print: Analog Display(0)", "the dialog is titled " + poDialog->windowTitle());
        vCheck(lTrace > 50, QString("the preview shows %1 points of the first input's trace").arg(lTrace));
        vSavePicture(oScreenOr(poDialog), "print");
        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    });
    poAnswer->setParent(poWindow);
    QTimer::singleShot(0, poWindow, [poWindow, poAnswer] {
        poWindow->poActFilePrint->trigger();
        vCheck(poAnswer->bAnswered(), "the print dialog: " + poAnswer->sGetFailure());
        g_bChecked = true;
        poWindow->close();
    });
}

// Catches the desktop's opening of the finished report.
class ReportUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> loUrls;

public Q_SLOTS:
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

// Saves the screen once while the run's progress dialog reads page 2.
class ReportProgressShot : public QObject
{
public:
    bool bSaved = false;

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override
    {
        auto *poDialog = qobject_cast<QProgressDialog *>(poObject);
        if (poDialog && poEvent->type() == QEvent::Show && !m_poDialog) {
            m_poDialog = poDialog;
            auto *poBar = poDialog->findChild<QProgressBar *>();
            if (poBar)
                connect(poBar, &QProgressBar::valueChanged, this, [this](int) {
                    if (bSaved || !m_poDialog || !m_poDialog->labelText().startsWith("Generating report page 2/3"))
                        return;
                    bSaved = true;
                    m_poDialog->repaint();
                    vSavePicture(oScreenOr(m_poDialog->parentWidget()), "report_progress");
                });
        }
        return false;
    }

private:
    QPointer<QProgressDialog> m_poDialog;
};

// A three-page report of the run, from a template kept in the project, made
// by File → "Generate Report" (the project's template chooser, then the
// report's name): the window with the progress dialog over it, the "Value
// not found" box of an unknown variable, and page 1 of the PDF as poppler
// draws it.
void vShowReport(QVX_MainWindow *poWindow, QVX_AnalogDisplay *poDisplay)
{
    QVX_ReportTemplateData oTemplate;
    oTemplate.sTitle = "Run of Info.Card#0.SN";
    oTemplate.oHeader.dHeight = 15;
    oTemplate.vAddText(QVX_ReportTemplateData::kHeader, QPointF(0, 0), QSizeF(120, 10), 0,
                       "<p>Generated by Quvex6</p>");
    oTemplate.oFooter.dHeight = 12;
    oTemplate.vAddText(QVX_ReportTemplateData::kFooter, QPointF(0, 0), QSizeF(60, 10), 0,
                       "<p>Info.CurrentPage / Info.TotalPages</p>");
    for (int i = 0; i < 3; ++i)
        oTemplate.vInsertPage(i);
    oTemplate.vAddDisplay(0, QPointF(0, 5), QSizeF(190, 110), 1, poDisplay->sGetReportName());
    oTemplate.poGetDisplay(0, 0)->lPalette = 1;
    oTemplate.poGetDisplay(0, 0)->lDataLineWidth = 6;
    oTemplate.vAddText(0, QPointF(0, 125), QSizeF(190, 40), 0,
                       "<p>Card Info.Card#0.SN</p><p>Input range AnalogCh#0.InputRange</p><p>Version Info.Version</p>");
    oTemplate.vAddLine(1, QLineF(0, 20, 190, 20), QPen(Qt::black, 10));
    oTemplate.vAddText(2, QPointF(20, 30), QSizeF(60, 12), 0, "<p>Info.Foo</p>");
    oTemplate.vAddText(2, QPointF(20, 60), QSizeF(40, 10), 0, "<p style=\"font-size:6pt\">Turned by 90</p>");
    oTemplate.poGetText(2, 1)->lRotation = 90;

    const QString sPdf = g_sOutDir + "/quvex6_report_" + QGuiApplication::platformName() + ".pdf";
    QFile::remove(sPdf);
    ReportUrlCatcher oUrls;
    QDesktopServices::setUrlHandler("file", &oUrls, "slOpen");
    ReportProgressShot oShot;
    qApp->installEventFilter(&oShot);
    QVX_DialogAnswerer oValueBox("QMessageBox", [](QWidget *poBox) {
        poBox->repaint();
        vSavePicture(oScreenOr(poBox), "report_value");
        return QVX_DialogAnswerer::actClick(QMessageBox::Ignore)(poBox);
    });
    const QString sTemplate =
        poWindow->poGetProject()->oGetData().sGetFolder() + "templates/quvex6_report_" + QGuiApplication::platformName() + ".xml";
    QDir().mkpath(QFileInfo(sTemplate).path());
    vCheck(QVX_ReportTemplateGenerator().vWriteTemplate(oTemplate, sTemplate), "the template was not written");
    {
        QVX_DialogAnswerer oChooser("QVX_DlgProjectGetFile", [sTemplate](QWidget *poDialog) {
            auto *poList = poDialog->findChild<QListWidget *>("poListWidgetFiles");
            auto *poOk = poDialog->findChild<QPushButton *>("poButtonOk");
            for (int i = 0; poList && poOk && i < poList->count(); ++i)
                if (poList->item(i)->data(Qt::UserRole).toString() == sTemplate) {
                    poList->setCurrentRow(i);
                    QTimer::singleShot(0, poOk, &QPushButton::click);
                    return true;
                }
            return false;
        });
        QVX_DialogAnswerer oName("QFileDialog", QVX_DialogAnswerer::actSelectFile(sPdf));
        poWindow->poActGenerateReport->trigger();
        vCheck(oChooser.bAnswered() && oName.bAnswered(),
               "File → Generate Report: " + oChooser.sGetFailure() + " " + oName.sGetFailure());
    }
    qApp->removeEventFilter(&oShot);
    QDesktopServices::unsetUrlHandler("file");
    vCheck(oShot.bSaved, "the progress dialog never read page 2 of 3");
    vCheck(oValueBox.bAnswered() && oValueBox.sGetTitle() == "Value not found" &&
               oValueBox.sGetText() == "No value found for\nInfo.Foo",
           "the box of Info.Foo: " + oValueBox.sGetTitle() + " / " + oValueBox.sGetText() + " " +
               oValueBox.sGetFailure());
    vCheck(oUrls.loUrls == QList<QUrl>{QUrl::fromLocalFile(sPdf)}, "the finished report was not opened once");
    const QString sPage = g_sOutDir + "/quvex6_report_page1_" + QGuiApplication::platformName();
    const int lRendered =
        QProcess::execute("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-singlefile", "-png", sPdf, sPage});
    vCheck(lRendered == 0, QString("pdftoppm could not draw page 1 (%1): install poppler-utils").arg(lRendered));
    if (lRendered == 0) {
        const QImage oPage(sPage + ".png");
        vCheck(oPage.size() == QSize(595, 842) && !bOnePlainColour(oPage),
               QString("page 1 is drawn %1 x %2").arg(oPage.width()).arg(oPage.height()));
        std::printf("screenshot: %s.png\n", qPrintable(sPage));
    }
    g_bChecked = true;
    poWindow->close();
}

void vRunAcquisition(QVX_MainWindow *poWindow)
{
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    if (poDisplays->getNrOfDisplays(0) == 0)
        poWindow->slNewAnalogDisplay();
    auto *poDisplay = qobject_cast<QVX_AnalogDisplay *>(poDisplays->getAnalogDisplay(0));
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    if (!poDisplay || !poCard) {
        g_lsFailures.append("no analog display or no card to acquire with");
        poWindow->close();
        return;
    }
    if (poDisplay->getDataRequest()->lGetNumChannelIds() == 0) {
        std::vector<QVX_Channel *> vpoInputs;
        for (uint32_t i = 0; poCard->poGetAIChannel(i); ++i)
            vpoInputs.push_back(poCard->poGetAIChannel(i));
        poDisplay->slAddChannels(&vpoInputs, false);
    }
    // The demo card triggers once the trigger is enabled, as the user does.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    // Goes with the last copy of the polling slot.
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QPointer<QVX_AnalogDisplay> poShown(poDisplay);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poShown]() {
        if (!poShown) {
            poTimer->stop();
            g_lsFailures.append("the analog display closed during the run");
            poWindow->close();
            return;
        }
        QVX_BaseDisplayControl *poControl = poShown->poGetControl();
        const bool bDrawn = poControl && !poControl->bBusy && poControl->lCurCopy >= 0 &&
                            !poControl->vvoDataCopies[static_cast<size_t>(poControl->lCurCopy)].empty();
        const bool bDone = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                           !poWindow->poActStartSingle->isChecked();
        if (bDrawn && bDone) {
            poTimer->stop();
            // Once the screen shows the run.
            vOnceChecked(poWindow, [poWindow, poShown]() {
                if (poShown)
                    vCheckAcquisition(poWindow, poShown, poWindow->grab());
            }, [poWindow, poShown]() {
                if (poShown)
                    vSavePicture(poWindow->grab(), QStringLiteral("acquisition"));
                if (poShown && g_bContextMenu)
                    vOpenContextMenu(poWindow, poShown);
                else if (poShown && g_bChannelPanel)
                    vShowChannelPanel(poWindow, poShown);
                else if (poShown && g_bComments)
                    vShowComments(poWindow, poShown);
                else if (poShown && g_bPreview)
                    vShowPreview(poWindow, poShown);
                else if (poShown && g_bCursors)
                    vShowCursors(poWindow, poShown);
                else if (poShown && g_bPrint)
                    vShowPrintDialog(poWindow);
                else if (poShown && g_bDisplayColors)
                    vShowDisplayColors(poWindow, poShown);
                else if (poShown && g_bReport)
                    vShowReport(poWindow, poShown);
                else if (poShown && (g_bReportEditor || g_bItemEditor))
                    vShowReportEditor(poWindow, poShown);
                else if (poShown && g_bDefaultTemplate)
                    vShowDefaultTemplate(poWindow);
                else if (poShown && g_bMacroToolbox)
                    vShowMacroToolbox(poWindow);
                else
                    poWindow->close();
            });
        } else if (poClock->elapsed() > kAcquisitionBoundMs) {
            poTimer->stop();
            g_lsFailures.append("the run was not drawn within the bound");
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// The setup dialog of demo channel 0, then of every input of the card,
// each shown over the window, saved and closed; then the window closes.
void vShowAIChannelDialogs(QVX_MainWindow *poWindow, bool bSingle)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    auto *pvpoChannels = new QVector<QVX_DevAIChannel *>();
    for (uint32_t i = 0; poCard && poCard->poGetAIChannel(i) && (i == 0 || !bSingle); ++i)
        pvpoChannels->append(poCard->poGetAIChannel(i));
    if (pvpoChannels->isEmpty()) {
        g_lsFailures.append("the demo card has no analog input");
        delete pvpoChannels;
        poWindow->close();
        return;
    }
    auto *poDialog = new QVX_DlgSetupAIChannel(poSettings, pvpoChannels, poWindow);
    poDialog->show();
    vAfterDrawn(poDialog, [poWindow, poDialog, pvpoChannels, bSingle]() {
        const QPixmap oPicture = poDialog->grab();
        const QString sPath = g_sOutDir + "/quvex6_setupaichannel_" + (bSingle ? "single_" : "multi_") +
                              QGuiApplication::platformName() + ".png";
        vCheck(oPicture.save(sPath, "PNG"), "the picture could not be saved as " + sPath);
        std::printf("screenshot: %s\n", qPrintable(sPath));
        vCheck(!oPicture.isNull() && !bOnePlainColour(oPicture.toImage()), "the dialog picture is one plain colour");
        vCheck(poDialog->windowTitle() == (bSingle ? "Setup AI channel : " + pvpoChannels->first()->sGetName()
                                                   : QString("Setup AI channels")),
               "the dialog is titled \"" + poDialog->windowTitle() + "\"");
        poDialog->reject();
        delete poDialog;
        delete pvpoChannels;
        if (bSingle)
            vShowAIChannelDialogs(poWindow, false);
        else
            poWindow->close();
    });
}

// The channel trigger dialog over the window, as the trigger table's Mode
// editor opens it, with "Positive edge" at 250 mV; saved, checked, closed.
void vShowTriggerDialog(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DevAIChannel *poInput = poSettings->poGetDevice(0) ? poSettings->poGetDevice(0)->poGetAIChannel(0) : nullptr;
    if (!poInput) {
        g_lsFailures.append("no analog input for the trigger dialog");
        poWindow->close();
        return;
    }
    poInput->vSetRangeByMax(1000);
    auto *poDialog = new QVX_DlgSelectChTrigger(0, poInput, poSettings, 0, poWindow);
    poDialog->setAttribute(Qt::WA_DeleteOnClose);
    poDialog->show();
    poDialog->poRadioButtonStdPos->click();
    poDialog->poSpinBoxLvl0->setValue(250.0);
    vOnceChecked(poDialog, [poDialog]() {
        vCheck(poDialog->windowTitle().startsWith("Channel Trigger : "),
               "the dialog is titled \"" + poDialog->windowTitle() + "\"");
        const QImage oPictogram = poDialog->poAnalogCompTrigInfoDisplay->grab().toImage();
        bool bSignal = false;
        for (int y = 0; y < oPictogram.height() && !bSignal; ++y)
            for (int x = 0; x < oPictogram.width() && !bSignal; ++x)
                bSignal = oPictogram.pixel(x, y) == QColor(Qt::yellow).rgb();
        vCheck(poDialog->isVisible() && bSignal, "the trigger pictogram shows no signal");
        vCheck(poDialog->poRadioButtonStdPos->isChecked(), "\"Positive edge\" is not chosen");
    }, [poWindow, poDialog]() {
        QPixmap oPicture;
        if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen()) {
            oPicture = QGuiApplication::primaryScreen()->grabWindow(0);
        } else {
            oPicture = poWindow->grab();
            QPainter oPainter(&oPicture);
            const QPoint oAt = poDialog->mapToGlobal(QPoint(0, 0)) - poWindow->mapToGlobal(QPoint(0, 0));
            oPainter.drawPixmap(oAt, poDialog->grab());
        }
        vSavePicture(oPicture, QStringLiteral("trigdialog"));
        poDialog->reject();
        poWindow->close();
    });
}

// The "Trigger" dock on its "Channels" tab with channel 0 as the one source
// at 250 mV, then on its "Extern" tab; both saved, checked, closed.
void vShowTriggerPage(QVX_MainWindow *poWindow)
{
    QVX_DlgTrigSettings *poPage = poWindow->poDlgTrigSettings;
    QDockWidget *poDock = nullptr;
    for (QWidget *poUp = poPage; poUp && !poDock; poUp = poUp->parentWidget())
        poDock = qobject_cast<QDockWidget *>(poUp);
    if (!poPage || !poDock) {
        g_lsFailures.append("the window has no trigger page");
        poWindow->close();
        return;
    }
    poDock->show();
    poDock->raise();
    const int lSingle = poPage->poComboBoxTrigMode->findText(QStringLiteral("Single hardware source"));
    if (lSingle >= 0) {
        poPage->poComboBoxTrigMode->setCurrentIndex(lSingle);
        Q_EMIT poPage->poComboBoxTrigMode->activated(lSingle);
    }
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    if (QVX_DevAIChannel *poChannel = poSettings->poGetDevice(0)->poGetAIChannel(0)) {
        poChannel->vSetRangeByMax(1000);
        poChannel->vSetTrigMode(0x1);
        poChannel->vSetTrigLevel0(250.0);
        poSettings->poGetTriggerSetting(0)->vClearChMasks();
        poSettings->poGetTriggerSetting(0)->vAddChToOrMask(0);
    }
    poPage->slUpdate(false);
    poPage->poTab->setCurrentWidget(poPage->tabChannels);
    auto oSave = [poWindow](const QString &sName) { vSavePicture(oScreenOr(poWindow), sName); };
    QVX_DevAIChannel *poChannel0 = poSettings->poGetDevice(0)->poGetAIChannel(0);
    const double dStep = poChannel0 ? poChannel0->dGetLsbValue(poChannel0->dwGetPath(), 0) : 0.0;
    vOnceChecked(poWindow, [poPage, dStep]() {
        vCheck(poPage->isVisible(), "the trigger page is not shown");
        vCheck(poPage->poTab->tabText(poPage->poTab->currentIndex()) == QLatin1String("Channels"),
               "the trigger page does not show its \"Channels\" tab");
        vCheck(poPage->poComboBoxTrigMode->count() >= 2, "the trigger page lists no trigger style");
        QTableWidget *poTable = poPage->poTableChannels;
        const bool bRow = poTable->rowCount() > 1 && poTable->item(1, 0)->checkState() == Qt::Checked
                          && poTable->item(1, 4)->text().endsWith(QLatin1String(" mV"))
                          && std::fabs(poTable->item(1, 4)->text().section(' ', 0, 0).toDouble() - 250.0) <= dStep;
        vCheck(bRow, "channel 0 is not shown as the source at 250 mV (one level step " + QString::number(dStep) + " mV)");
    }, [poWindow, poPage, oSave]() {
        oSave(QStringLiteral("trigpage"));
        poPage->poTab->setCurrentWidget(poPage->tabExtern);
        vOnceChecked(poWindow, [poPage]() {
            vCheck(poPage->poTableExtern->rowCount() > 1, "the \"Extern\" tab lists no source");
        }, [poWindow, oSave]() {
            oSave(QStringLiteral("trigpage_extern"));
            poWindow->close();
        });
    });
}

// The "Trigger" dock of the demo digital card on its "Pattern" tab, lines 0
// and 1 in the pattern at HIGH; saved, checked, closed.
void vShowPatternTab(QVX_MainWindow *poWindow)
{
    QVX_DlgTrigSettings *poPage = poWindow->poDlgTrigSettings;
    QDockWidget *poDock = nullptr;
    for (QWidget *poUp = poPage; poUp && !poDock; poUp = poUp->parentWidget())
        poDock = qobject_cast<QDockWidget *>(poUp);
    if (!poPage || !poDock || poPage->poTab->indexOf(poPage->tabPattern) < 0) {
        g_lsFailures.append("the window has no trigger page with a \"Pattern\" tab");
        poWindow->close();
        return;
    }
    poDock->show();
    poDock->raise();
    const int lMasks = poPage->poComboBoxTrigMode->findData(static_cast<int>(QVX_SettingTrigger::STYLE_SELECT));
    if (lMasks >= 0) {
        poPage->poComboBoxTrigMode->setCurrentIndex(lMasks);
        Q_EMIT poPage->poComboBoxTrigMode->activated(lMasks);
    }
    poPage->poTab->setCurrentWidget(poPage->tabPattern);
    QTableWidget *poTable = poPage->poTablePattern;
    // Each level cell of lines 0 and 1 clicked twice: "---", LOW, HIGH.
    for (int lRow : {1, 2})
        for (int i = 0; i < 2; ++i)
            if (QTableWidgetItem *poItem = poTable->item(lRow, 4))
                Q_EMIT poTable->itemClicked(poItem);
    vOnceChecked(poWindow, [poPage, poTable]() {
        vCheck(poPage->isVisible() && poPage->poTab->currentWidget() == poPage->tabPattern,
               "the trigger page does not show its \"Pattern\" tab");
        vCheck(poTable->rowCount() == 17 && poTable->item(1, 4)->text() == QLatin1String("HIGH")
                   && poTable->item(2, 4)->text() == QLatin1String("HIGH"),
               "lines 0 and 1 are not shown HIGH in the pattern");
    }, [poWindow]() {
        QPixmap oPicture;
        if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen())
            oPicture = QGuiApplication::primaryScreen()->grabWindow(0);
        else
            oPicture = poWindow->grab();
        const QString sPath = g_sOutDir + "/quvex6_trigpattern_" + QGuiApplication::platformName() + ".png";
        vCheck(oPicture.save(sPath, "PNG"), "the picture could not be saved as " + sPath);
        std::printf("screenshot: %s\n", qPrintable(sPath));
        poWindow->close();
    });
}

// Floats the "Clock" dock beside the window, enters 10 MHz in its PLL mode
// and saves the picture once the card has taken the rate.
void vShowClockDock(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poBox = poPage ? poPage->findChild<QVX_ClockComboSpinBox *>(QStringLiteral("poClkComboSpinBoxIntern"))
                         : nullptr;
    auto *poMode = poPage ? poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxClkMode")) : nullptr;
    if (!poBox || !poMode) {
        g_lsFailures.append("no clock page in the \"Clock\" dock");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 320);
    poBox->slSetClockValue(10e6);
    vOnceChecked(poDock, [poWindow, poDock, poMode]() {
        const QVX_SettingClk *poClk = QVX_Settings::poGetInstance()->poGetClkSetting(0);
        vCheck(poClk && poClk->qwSetSampleRate == 10000000, "the card does not run at 10 MHz");
        vCheck(poMode->currentText() == "Internal Sampling Clock (PLL)",
               "the clock mode reads \"" + poMode->currentText() + "\"");
    }, [poWindow, poDock, poMode]() {
        const QPixmap oPicture = oScreenOr(poDock);
        vSavePicture(oPicture, QStringLiteral("clock"));
        vCheck(!bOnePlainColour(oPicture.toImage()), "the clock picture is one plain colour");
        poWindow->close();
    });
}

// Floats the "Clock" dock of two cards beside the window and saves the
// picture with the slave table.
void vShowClockTable(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poTable = poPage ? poPage->findChild<QTableWidget *>(QStringLiteral("poTableClock")) : nullptr;
    if (!poTable) {
        g_lsFailures.append("no slave table in the \"Clock\" dock");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 420);
    vOnceChecked(poDock, [poWindow, poDock, poTable]() {
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        vCheck(poSettings->dwGetDeviceCount() == 2,
               QString("the program uses %1 cards, not 2").arg(poSettings->dwGetDeviceCount()));
        vCheck(poTable->isVisible(), "the slave table is not shown");
        vCheck(poTable->rowCount() == 1, QString("the slave table has %1 rows").arg(poTable->rowCount()));
        if (poTable->rowCount() == 1 && poTable->item(0, 2))
            vCheck(poTable->item(0, 2)->text() == "Disabled" || poTable->item(0, 2)->text() == "Enabled",
                   "the slave's output reads \"" + poTable->item(0, 2)->text() + "\"");
    }, [poWindow, poDock, poTable]() {
        const QPixmap oPicture = oScreenOr(poDock);
        vSavePicture(oPicture, QStringLiteral("clocktable"));
        vCheck(!bOnePlainColour(oPicture.toImage()), "the clock table picture is one plain colour");
        poWindow->close();
    });
}

// Floats the "Pulse Generator" dock beside the window in its signal view,
// sets PG0 to 1 kHz and saves the picture.
void vShowPulseGenDock(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Pulse Generator"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poTable = poPage ? poPage->findChild<QTableView *>(QStringLiteral("poTableView")) : nullptr;
    if (!poTable) {
        g_lsFailures.append("no pulse generator table in the \"Pulse Generator\" dock");
        poWindow->close();
        return;
    }
    poWindow->showNormal();
    poWindow->setGeometry(0, 0, 1000, 900);
    poDock->setFloating(true);
    poDock->setGeometry(1010, 40, 900, 380);
    poDock->show();
    poDock->raise();
    QAbstractItemModel *poModel = poTable->model();
    vCheck(poModel->setData(poModel->index(0, 2), 1000.0, Qt::EditRole), "PG0 does not take 1 kHz");
    vOnceChecked(poDock, [poWindow, poDock, poModel]() {
        vCheck(poModel->index(0, 2).data().toString() == "1.000 kHz",
               "PG0 reads \"" + poModel->index(0, 2).data().toString() + "\"");
        vCheck(poModel->headerData(2, Qt::Horizontal).toString() == "Frequency", "the table is not in the signal view");
        const QVX_SettingPulseGenerator *poSetting = QVX_Settings::poGetInstance()->poGetPulseGenSetting(0);
        vCheck(poSetting && poSetting->aoGenerator.at(0).qwLen == 100000, "PG0's period is not 100000 clocks");
    }, [poWindow, poDock, poModel]() {
        const QPixmap oPicture = oScreenOr(poDock);
        vSavePicture(oPicture, QStringLiteral("pulsegen"));
        vCheck(!bOnePlainColour(oPicture.toImage()), "the pulse generator picture is one plain colour");
        poWindow->close();
    });
}

// Floats the "Channel Input Preview" dock beside the window, starts the
// preview as the user does and saves the screen once every bar has data and
// the records have changed at least once.
void vShowBarChart(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Channel Input Preview"));
    auto *poPage = poDock ? qobject_cast<QVX_BarChartDisplay *>(poDock->widget()) : nullptr;
    if (!poPage || !poWindow->poActStartBarChartMode->isEnabled()) {
        g_lsFailures.append("no \"Channel Input Preview\" dock, or its start entry is disabled");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 300);
    poWindow->poActStartBarChartMode->trigger();
    BarChartModel *poModel = poPage->poGetModel();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto poFirst = std::make_shared<QVector<ST_DATA>>();
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        QVector<ST_DATA> vst;
        bool bAll = poModel->lGetChannelRowCount() > 0;
        for (int p = 0; p < poModel->lGetChannelRowCount(); ++p) {
            vst.append(poModel->stGetData(p));
            bAll = bAll && vst.last().dUpperLimit != vst.last().dLowerLimit;
        }
        bool bMoved = false;
        if (bAll && poFirst->isEmpty())
            *poFirst = vst;
        else if (bAll)
            for (int p = 0; p < vst.size(); ++p)
                bMoved = bMoved || vst[p].dMean != (*poFirst)[p].dMean || vst[p].dMin != (*poFirst)[p].dMin;
        if (!bMoved && poClock->elapsed() < kAcquisitionBoundMs)
            return;
        poTimer->stop();
        vCheck(bMoved, "the bars did not get data that changes within the bound");
        vDrawnOnScreen(poDock);
        vSavePicture(oScreenOr(poDock), QStringLiteral("barchart"));
        vCheck(!bOnePlainColour(poPage->poGetView()->viewport()->grab().toImage()),
               "the bar chart picture is one plain colour");
        poWindow->poActStopHardware->trigger();
        // Once the worker's last pass is over and what it posted has run, the
        // bars must still hold its data.
        vWhenReady(poWindow, [poPage] { return !poPage->poGetWorker()->bInPass(); }, [poWindow, poPage, poModel]() {
            vAfterDrawn(poWindow, [poWindow, poPage, poModel]() {
                vCheck(!poPage->poGetWorker()->bInPass(), "the worker still reads after the stop");
                vCheck(poModel->stGetData(0).dUpperLimit != poModel->stGetData(0).dLowerLimit,
                       "the stop cleared the bars");
                poWindow->close();
            });
        });
    });
    poTimer->start(100);
}

// Windows -> "Show Card Monitor", floated beside the window, and "Start
// monitoring": saved once the demo digitizer's sensors show their values.
void vShowCardMonitor(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Card Monitor"));
    if (!poDock || !poWindow->poActShowWinCardMonitor->isEnabled()) {
        g_lsFailures.append("no \"Card Monitor\" dock, or its menu entry is disabled");
        poWindow->close();
        return;
    }
    poWindow->poActShowWinCardMonitor->trigger();
    // The dock's page is there once the dock shows.
    auto *poPage = qobject_cast<QVX_DlgCardMonitor *>(poDock->widget());
    auto *poButton = poPage ? poPage->findChild<QPushButton *>(QStringLiteral("poPushButtonStartStop")) : nullptr;
    auto *poTree = poPage ? poPage->findChild<QTreeWidget *>(QStringLiteral("poTreeWidget")) : nullptr;
    if (!poButton || !poTree) {
        g_lsFailures.append("the shown \"Card Monitor\" dock has no page");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 420);
    poButton->click();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        QTreeWidgetItem *poModule = poTree->topLevelItem(1);
        const bool bFilled = poTree->topLevelItem(0)->childCount() == 4 && poModule->childCount() == 2 &&
                             poModule->child(1)->text(1) == QString::fromUtf8("    43 \u00B0C");
        if (!bFilled && poClock->elapsed() < kAcquisitionBoundMs)
            return;
        poTimer->stop();
        vCheck(bFilled, "the card monitor did not show the demo card's sensors within the bound");
        vCheck(poButton->text() == QLatin1String("Stop monitoring"), "the button does not read \"Stop monitoring\"");
        vDrawnOnScreen(poDock);
        vSavePicture(oScreenOr(poDock), QStringLiteral("cardmonitor"));
        poWindow->close();
    });
    poTimer->start(100);
}

// Standard Multi with timestamps (yes to the question), 4 segments of 4096,
// one Singleshot; the "Timestamps" dock floats beside the window with the
// run's segments under "Current Acquisition".
void vShowTimestamps(QVX_MainWindow *poWindow)
{
    auto *poModeDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QWidget *poPage = poModeDock ? poModeDock->widget() : nullptr;
    auto *poMode = poPage ? poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxMode")) : nullptr;
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Timestamps"));
    auto *poTable = poDock ? qobject_cast<QVX_DlgTimestampTableDialog *>(poDock->widget()) : nullptr;
    const int lMulti = poMode ? poMode->findData(0x2u) : -1;
    if (lMulti < 0 || !poTable) {
        g_lsFailures.append("no Standard Multi in the \"Input Mode\" dock or no \"Timestamps\" dock");
        poWindow->close();
        return;
    }
    poMode->setCurrentIndex(lMulti);
    {
        QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        Q_EMIT poMode->activated(lMulti);
        vCheck(oQuestion.bAnswered(), "the timestamp question: " + oQuestion.sGetFailure());
    }
    auto *poSegment = poPage->findChild<QVX_MemComboSpinBox *>(QStringLiteral("poComboSpinBoxSegmentMulti"));
    auto *poLoops = poPage->findChild<QDoubleSpinBox *>(QStringLiteral("poSpinBoxLoopMulti"));
    if (!poSegment || !poLoops) {
        g_lsFailures.append("the Multi segment fields are missing");
        poWindow->close();
        return;
    }
    poSegment->slSetSampleValue(4096);
    poLoops->setValue(4);
    vFloatBeside(poWindow, poDock, 260);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(poWindow);
    QTreeView *poView = poTable->findChild<QTreeView *>(QStringLiteral("poTreeView"));
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        QAbstractItemModel *M = poView->model();
        const bool bListed = !poWindow->poGetControl()->bIsHardwareBusy() && M->rowCount() == 1 &&
                             M->rowCount(M->index(0, 0)) == 4;
        if (!bListed && poClock->elapsed() < kAcquisitionBoundMs)
            return;
        poTimer->stop();
        vCheck(bListed, "the \"Timestamps\" dock did not list the run's 4 segments within the bound");
        poView->expandAll();
        vAfterDrawn(poDock, [=]() {
            vCheck(M->index(0, 0).data().toString() == QLatin1String("Current Acquisition"),
                   "the group reads \"" + M->index(0, 0).data().toString() + "\"");
            vSavePicture(oScreenOr(poDock), QStringLiteral("timestamps"));
            poWindow->close();
        });
    });
    poTimer->start(100);
}

// Debug mode: the "Timestamp" dock set to "Standard" and the "Output" dock
// side by side while a Loop runs on the demo digitizer; the Output dock's
// count and time follow the acquisition control's loop figures.
void vShowTimestampOutput(QVX_MainWindow *poWindow)
{
    auto *poTsDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Timestamp"));
    auto *poOutDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Output"));
    auto *poOutput = poWindow->findChild<QVX_DlgOutputText *>();
    auto *poMode = poTsDock ? poTsDock->findChild<QComboBox *>(QStringLiteral("poComboBoxTSMode")) : nullptr;
    if (!poOutDock || !poOutput || !poMode || poMode->findText(QStringLiteral("Standard")) < 0) {
        g_lsFailures.append("no \"Output\" dock in debug mode or no \"Standard\" in the \"Timestamp\" dock");
        poWindow->close();
        return;
    }
    poMode->setCurrentIndex(poMode->findText(QStringLiteral("Standard")));
    poWindow->showNormal();
    poWindow->setGeometry(0, 0, 1280, 900);
    poTsDock->setFloating(true);
    poTsDock->setGeometry(1290, 40, 600, 160);
    poTsDock->show();
    poOutDock->setFloating(true);
    poOutDock->setGeometry(1290, 240, 600, 360);
    poOutDock->show();
    poOutDock->raise();
    // What the control last announced, to hold the fields against.
    auto poLast = std::make_shared<QPair<qlonglong, int>>(-1, -1);
    QObject::connect(poWindow->poGetControl(), &QVX_Control::sigLoopInfo, poWindow,
                     [poLast](qlonglong llLoops, int lTime) { *poLast = qMakePair(llLoops, lTime); });
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActLoop->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        const bool bFollowed = poLast->first >= 3 && poOutput->isVisible() &&
                               poOutput->sGetLoopCountText() == QString::number(poLast->first) &&
                               poOutput->sGetLoopTimeText().count(QLatin1Char(':')) == 2;
        if (!bFollowed && poClock->elapsed() < kAcquisitionBoundMs)
            return;
        poTimer->stop();
        vCheck(bFollowed, QStringLiteral("the Output dock shows %1 loops, the control announced %2")
                              .arg(poOutput->sGetLoopCountText())
                              .arg(poLast->first));
        vCheck(QVX_Settings::poGetInstance()->poGetTimestampSetting(0)->dwTSMode == 0x102,
               "the card's timestamp mode word is not 0x102");
        // The loop stops first, so the picture shows the figures it checked.
        if (poWindow->poActLoop->isChecked())
            poWindow->poActLoop->trigger();
        vAfterDrawn(poOutDock, [poWindow, poOutDock] {
            vSavePicture(oScreenOr(poOutDock), QStringLiteral("timestampoutput"));
            poWindow->close();
        });
    });
    poTimer->start(100);
}

// "Hardware" -> "Easy Generator" on the demo generator: the page of output 1,
// then the running generator beside the window.
void vShowEasyGenerator(QVX_MainWindow *poWindow)
{
    poWindow->showNormal();
    poWindow->setGeometry(0, 0, 1280, 900);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QAction *poEntry = poWindow->poActStartEasyGenerator;
    vCheck(poEntry->isVisible() && poEntry->isEnabled(), "\"Easy Generator\" is not offered on the generator");
    poEntry->trigger();
    QVX_DlgSignalGenerator *poDlg = QVX_DlgSignalGenerator::poGetExistingInstance();
    auto *poTabs = poDlg ? poDlg->findChild<QTabWidget *>(QStringLiteral("poTabWidget")) : nullptr;
    if (!poTabs || poTabs->count() != 2) {
        g_lsFailures.append("the easy generator did not open with the generator's two outputs");
        poWindow->close();
        return;
    }
    poDlg->move(1290, 40);
    poTabs->setCurrentIndex(1);
    vOnceChecked(poDlg, [poDlg]() {
        QVX_DlgSignalGeneratorWaveformSetup *poPage = poDlg->voGetPages().at(1);
        vCheck(poPage->lGetWaveform() == 1 && poPage->poGroupWaveformOptions->title() == "Rectangle options" &&
                   poPage->poSpinBoxHighLevelRatioRect->isVisible(),
               "output 1 does not show the rectangle with its options");
    }, [poWindow, poDlg]() {
        vSavePicture(poDlg->grab(), QStringLiteral("easygenerator_rect"));
        QTest::mouseClick(poDlg->poGetStartButton(), Qt::LeftButton);
        auto poClock = std::make_shared<QElapsedTimer>();
        poClock->start();
        auto *poPoll = new QTimer(poWindow);
        QObject::connect(poPoll, &QTimer::timeout, poWindow, [poWindow, poDlg, poPoll, poClock]() {
            QVX_DevAOChannel *poOut = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAOChannel(1);
            const bool bRunning = poDlg->poGetStartButton()->text() == "Stop" &&
                                  poWindow->poGetControl()->bIsHardwareBusy() && poOut->poGetAssignedChannel();
            if (!bRunning && poClock->elapsed() < kAcquisitionBoundMs)
                return;
            poPoll->stop();
            vCheck(bRunning, "the easy generator did not start the card");
            vAfterDrawn(poDlg, [poWindow, poDlg]() {
                vSavePicture(oScreenOr(poDlg), QStringLiteral("easygenerator"));
                poDlg->close();
                poWindow->close();
            });
        });
        poPoll->start(50);
    });
}

// Floats the "Output Mode" dock beside the window in FIFO Single and saves it.
void vShowOutputModeDock(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Output Mode"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poMode = poPage ? poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxMode")) : nullptr;
    const int lFifoSingle = poMode ? poMode->findData(0x800u) : -1;
    if (lFifoSingle < 0) {
        g_lsFailures.append("no FIFO Single in the \"Output Mode\" dock");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 220);
    poMode->setCurrentIndex(lFifoSingle);
    Q_EMIT poMode->activated(lFifoSingle);
    vOnceChecked(poDock, [poWindow, poDock, poPage]() {
        vCheck(QVX_Settings::poGetInstance()->poGetSettingMode()->dwMode == 0x800, "the mode is not FIFO Single");
        auto *poBox = poPage->findChild<QWidget *>(QStringLiteral("poComboSpinBoxMemFIFOSingle"));
        vCheck(poBox && poBox->isVisible() && poPage->isEnabled(), "the FIFO Single total is not shown");
    }, [poWindow, poDock, poPage]() {
        vSavePicture(oScreenOr(poDock), QStringLiteral("outputmode"));
        poWindow->close();
    });
}

// Floats the "Input Mode" dock beside the window in FIFO Multi and saves the
// picture with its maximum acquisition time line.
void vShowInputModeDock(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poMode = poPage ? poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxMode")) : nullptr;
    auto *poTime = poPage ? poPage->findChild<QLabel *>(QStringLiteral("poLabelMaxAcqTime")) : nullptr;
    const int lFifoMulti = poMode ? poMode->findData(0x20u) : -1;
    if (!poTime || lFifoMulti < 0) {
        g_lsFailures.append("no FIFO Multi in the \"Input Mode\" dock");
        poWindow->close();
        return;
    }
    // The picture shows the mode page, not the timestamp question.
    QVX_Settings::poGetInstance()->m_bAskForTimestampAct = false;
    vFloatBeside(poWindow, poDock, 300);
    poMode->setCurrentIndex(lFifoMulti);
    Q_EMIT poMode->activated(lFifoMulti);
    vOnceChecked(poDock, [poWindow, poDock, poTime]() {
        vCheck(QVX_Settings::poGetInstance()->poGetSettingMode()->dwMode == 0x20, "the mode is not FIFO Multi");
        vCheck(poTime->isVisible() && poTime->text().startsWith("Maximum Acquisition Time : ") &&
                   poTime->text().endsWith(" using the highest possible trigger rate"),
               "the time line reads \"" + poTime->text() + "\"");
    }, [poWindow, poDock, poTime]() {
        const QPixmap oPicture = oScreenOr(poDock);
        vSavePicture(oPicture, QStringLiteral("inputmode"));
        poWindow->close();
    });
}

// Floats the "Input Mode" dock in Standard Single, locks the pretrigger,
// doubles the memory and saves the picture of the moved posttrigger.
void vShowMemRules(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poLock = poPage ? poPage->findChild<QAbstractButton *>(QStringLiteral("poToolButtonPreFixed")) : nullptr;
    auto *poMem = poPage ? poPage->findChild<QVX_MemComboSpinBox *>(QStringLiteral("poComboSpinBoxMem")) : nullptr;
    auto *poPost = poPage ? poPage->findChild<QVX_MemComboSpinBox *>(QStringLiteral("poComboSpinBoxPost")) : nullptr;
    if (!poLock || !poMem || !poPost) {
        g_lsFailures.append("no Standard Single memory boxes in the \"Input Mode\" dock");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 300);
    poLock->click();
    poMem->slSetSampleValue(32768);
    vOnceChecked(poDock, [poWindow, poDock, poPost]() {
        const QVX_SettingMem *poCard = QVX_Settings::poGetInstance()->poGetMemSetting(0);
        vCheck(poCard && poCard->llMemSize == 32768 && poCard->llPostTrigger == 24576,
               "the card does not hold memory 32768 and posttrigger 24576");
        vCheck(poPost->llGetValue() == 24576, "the posttrigger box does not show 24576");
    }, [poWindow, poDock, poPost]() {
        const QPixmap oPicture = oScreenOr(poDock);
        vSavePicture(oPicture, QStringLiteral("memrules"));
        poWindow->close();
    });
}

// Saves a dialog shown over the window under sName and checks its title.
void vSaveDialog(QDialog *poDialog, const QString &sName, const QString &sTitle)
{
    const QPixmap oPicture = poDialog->grab();
    vSavePicture(oPicture, sName);
    vCheck(!oPicture.isNull() && !bOnePlainColour(oPicture.toImage()), "the dialog picture is one plain colour");
    vCheck(poDialog->windowTitle() == sTitle, "the dialog is titled \"" + poDialog->windowTitle() + "\"");
}

// The setup dialog of the digital card's first input line, then that of an
// imported analog channel with a custom unit; then the window closes.
void vShowDICalcChannelDialogs(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    QVX_DevDIChannel *poLine = poCard ? poCard->poGetDIChannel(0) : nullptr;
    if (!poLine) {
        g_lsFailures.append("the demo card has no digital input");
        poWindow->close();
        return;
    }
    auto *pvpoLines = new std::vector<QVX_DevDIChannel *>{poLine};
    auto *poDI = new QVX_DlgSetupDIChannel(poSettings, pvpoLines, poWindow);
    poDI->show();
    vAfterDrawn(poDI, [poWindow, poDI, pvpoLines, poSettings]() {
        vSaveDialog(poDI, "setupdichannel", "Setup DI channel : " + pvpoLines->front()->sGetName());
        poDI->reject();
        delete poDI;
        delete pvpoLines;
        auto *poImported = new QVX_FileAIChannel(18900);
        poImported->vSetName("pressure");
        poImported->vSetImported(true);
        poImported->vSetColor(QColor(200, 60, 20));
        ChannelUnitScaling *poScaling = poImported->poGetUnitScaling();
        *poScaling = ChannelUnitScaling("bar", 1000, -1000, 10, -10);
        poScaling->bUserDefined = poScaling->bUnitValid = true;
        auto *pvpoChannels = new std::vector<QVX_Channel *>{poImported};
        auto *poCalc = new QVX_DlgSetupCalcChannel(poSettings, pvpoChannels, poWindow);
        poCalc->show();
        vAfterDrawn(poCalc, [poWindow, poCalc, pvpoChannels, poImported]() {
            vSaveDialog(poCalc, "setupcalcchannel", "Setup imported channel");
            poCalc->reject();
            delete poCalc;
            delete pvpoChannels;
            delete poImported;
            poWindow->close();
        });
    });
}

// The setup dialogs of the first analog output and the first digital output
// line of the cards in use; then the window closes.
void vShowOutputChannelDialogs(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DevAOChannel *poAO = nullptr;
    QVX_DevDOChannel *poDO = nullptr;
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
        QVX_Device *poCard = poSettings->poGetDevice(i);
        if (poCard && !poAO && poCard->m_wAOChannels > 0)
            poAO = poCard->poGetAOChannel(0);
        if (poCard && !poDO && poCard->m_wDOChannels > 0)
            poDO = poCard->poGetDOChannel(0);
    }
    if (!poAO || !poDO) {
        g_lsFailures.append("the demo cards in use have no analog or no digital output");
        poWindow->close();
        return;
    }
    auto *pvpoAO = new std::vector<QVX_DevAOChannel *>{poAO};
    auto *poDlgAO = new QVX_DlgSetupAOChannel(true, poSettings, pvpoAO, poWindow);
    poDlgAO->show();
    vAfterDrawn(poDlgAO, [poWindow, poDlgAO, pvpoAO, poDO, poSettings]() {
        vSaveDialog(poDlgAO, "setupaochannel", "Setup AO channel : " + pvpoAO->front()->sGetName());
        poDlgAO->close();
        delete poDlgAO;
        delete pvpoAO;
        auto *pvpoDO = new std::vector<QVX_DevDOChannel *>{poDO};
        auto *poDlgDO = new QVX_DlgSetupDOChannel(true, poSettings, pvpoDO, poWindow);
        poDlgDO->show();
        vAfterDrawn(poDlgDO, [poWindow, poDlgDO, pvpoDO]() {
            vSaveDialog(poDlgDO, "setupdochannel", "Setup DO channel : " + pvpoDO->front()->sGetName());
            poDlgDO->close();
            delete poDlgDO;
            delete pvpoDO;
            poWindow->close();
        });
    });
}

// One Singleshot of 32768 samples, then the information of the first two
// inputs' file channels and a checked channel list over the window.
void vShowChannelInfo(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    if (!poCard || !poCard->poGetAIChannel(1) || !poSettings->poGetMemSetting(0)) {
        g_lsFailures.append("the demo card has fewer than two analog inputs");
        poWindow->close();
        return;
    }
    poSettings->poGetMemSetting(0)->vSetMemSize(32768);
    poSettings->poGetMemSetting(0)->vSetPostTrigger(32768 - 4096);
    poWindow->poGetControl()->slSetupMem();
    const auto fnThen = [poWindow, poCard]() {
        QVX_FileAIChannel *poFirst = poCard->poGetAIChannel(0)->poGetFileAIChannel();
        QVX_FileAIChannel *poSecond = poCard->poGetAIChannel(1)->poGetFileAIChannel();
        auto *poInfo = new QVX_DlgChannelInfo({poFirst, poSecond}, poWindow);
        poInfo->resize(520, 360);
        poInfo->show();
        vAfterDrawn(poInfo, [poWindow, poInfo, poCard, poFirst]() {
            vSaveDialog(poInfo, "channelinfo", "Channel Information");
            auto *poTable = poInfo->findChild<QTableWidget *>("poInfoTableWidget");
            vCheck(poTable && poTable->item(3, 0) && poTable->item(3, 0)->text().startsWith("32768 ("),
                   "the length cell is not 32768");
            delete poInfo;
            auto *pvpoAvailable = new std::vector<QVX_Channel *>();
            for (uint32_t i = 0; poCard->poGetAIChannel(i); ++i)
                pvpoAvailable->push_back(poCard->poGetAIChannel(i)->poGetFileAIChannel());
            auto *pvpoSelected = new std::vector<QVX_Channel *>{poFirst};
            auto *poHost = new QDialog(poWindow);
            poHost->setWindowTitle("Select Channels");
            auto *poList = new QVX_DlgCheckedChannelList(poHost);
            poList->vSetChannelLists(*pvpoAvailable, pvpoSelected, true);
            poHost->resize(240, 280);
            poList->resize(240, 280);
            poHost->show();
            vAfterDrawn(poHost, [poWindow, poHost, pvpoAvailable, pvpoSelected]() {
                vSaveDialog(poHost, "checkedchannellist", "Select Channels");
                delete poHost;
                delete pvpoAvailable;
                delete pvpoSelected;
                poWindow->close();
            });
        });
    };
    vAfterSingleshot(poWindow, [] { return bAnalogInputsIn(2); }, "the run did not end within the bound", fnThen);
}

// Floats the "Input Mode" dock with two cards, switches "Individual setting"
// on, sets card 1's memory in its table row and saves the picture.
void vShowPerCardTable(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    QWidget *poPage = poDock ? poDock->widget() : nullptr;
    auto *poButton = poPage ? poPage->findChild<QAbstractButton *>(QStringLiteral("poButtonIndivSettings")) : nullptr;
    auto *poTable = poPage ? poPage->findChild<QTableWidget *>(QStringLiteral("poTableMode")) : nullptr;
    if (!poButton || !poTable || QVX_Settings::poGetInstance()->dwGetDeviceCount() != 2) {
        g_lsFailures.append("no per-card view for two cards in the \"Input Mode\" dock");
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 300);
    poButton->click();
    poTable->editItem(poTable->item(1, 0));
    if (auto *poEditor = qobject_cast<QVX_MemComboSpinBox *>(poTable->indexWidget(poTable->model()->index(1, 0)))) {
        poEditor->slSetSampleValue(32768);
        Q_EMIT poTable->itemDelegate()->closeEditor(poEditor, QAbstractItemDelegate::NoHint);
    }
    vOnceChecked(poDock, [poWindow, poDock, poTable]() {
        const QVX_SettingMem *poCard = QVX_Settings::poGetInstance()->poGetMemSetting(1);
        vCheck(poCard && poCard->llMemSize == 32768, "card 1 does not hold memory 32768");
        vCheck(poTable->isVisible() && poTable->rowCount() == 2, "the per-card table is not shown with two rows");
    }, [poWindow, poDock, poTable]() {
        const QPixmap oPicture = oScreenOr(poDock);
        vSavePicture(oPicture, QStringLiteral("percard"));
        poWindow->close();
    });
}

// "&New" open through the menu bar, as a click opens it, with the group of the
// signal calculations unfolded; the screen is saved with the menus on it.
void vShowNewMenu(QVX_MainWindow *poWindow)
{
    QMenu *poNew = poWindow->poMenuNew;
    poWindow->menuBar()->setActiveAction(poNew->menuAction());
    vWhenReady(poWindow, [poNew] { return poNew->isVisible(); }, [poWindow, poNew]() {
        QStringList lsGroups;
        QMenu *poSignal = nullptr;
        for (QAction *poEntry : poNew->actions()) {
            if (QMenu *poGroup = poEntry->menu()) {
                lsGroups << poGroup->title();
                if (poGroup->title() == "Signal Calculations")
                    poSignal = poGroup;
                for (QAction *poCalc : poGroup->actions()) {
                    const auto it = poWindow->mapCalcShortNameToJobType.constFind(poCalc->data().toString());
                    const bool bBuilt = it != poWindow->mapCalcShortNameToJobType.constEnd();
                    vCheck(poCalc->isVisible() && poCalc->isEnabled() == bBuilt,
                           "the entry " + poCalc->text() + (bBuilt ? " is not offered" : " is not shown disabled"));
                }
            }
        }
        vCheck(lsGroups == QStringList({"Simple Measurements", "Cycle Based Measurements", "Enhanced Measurements",
                                        "Signal Calculations", "Signal Conversion", "Signal Averaging",
                                        "Dynamic parameters"}),
               "the calculation groups are " + lsGroups.join(", "));
        vCheck(poNew->isVisible(), "the menu \"&New\" did not open");
        if (poSignal)
            poNew->setActiveAction(poSignal->menuAction());
        vWhenReady(poWindow, [poSignal] { return poSignal && poSignal->isVisible(); }, [poWindow, poNew, poSignal]() {
            vCheck(poSignal && poSignal->isVisible(), "the group \"Signal Calculations\" did not open");
            vDrawnOnScreen(poSignal);
            const QString sScreen = g_sOutDir + "/quvex6_newmenu.png";
            if (QGuiApplication::primaryScreen())
                vCheck(QGuiApplication::primaryScreen()->grabWindow(0).save(sScreen, "PNG"),
                       "the screen could not be saved");
            std::printf("screen: %s\n", qPrintable(sScreen));
            poNew->hide();
            poWindow->close();
        });
    });
}

void vShowFFTDisplay(QVX_MainWindow *poWindow);

// The entry of "&New" that makes a job of the type, or null.
QAction *poNewCalcEntry(QVX_MainWindow *poWindow, int32_t lType)
{
    for (QAction *poEntry : poWindow->poMenuNew->actions())
        if (QMenu *poGroup = poEntry->menu())
            for (QAction *poCalc : poGroup->actions()) {
                const auto it = poWindow->mapCalcShortNameToJobType.constFind(poCalc->data().toString());
                if (it != poWindow->mapCalcShortNameToJobType.constEnd() && it.value() == lType)
                    return poCalc;
            }
    return nullptr;
}

// A value result in mV: its first entry, with the unit's prefix applied.
double dResultMilliVolts(const CalcResultSet *poSet)
{
    const CalcResultSet *poLeaf = poSet;
    if (poLeaf && poLeaf->loEntries.isEmpty() && poLeaf->poGetChildAt(0))
        poLeaf = poLeaf->poGetChildAt(0);
    if (!poLeaf || poLeaf->loEntries.isEmpty())
        return std::nan("");
    const CalcResultEntry &roEntry = poLeaf->loEntries.at(0);
    const QString sUnit = roEntry.sUnitText.trimmed();
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1000.0;
    if (sUnit.size() == 2 && sUnit.endsWith('V'))
        dFactor = 1000.0 * std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}

void vCheckEffectiveValue(QVX_MainWindow *poWindow);

// One Singleshot, then "&New" → "Frequency": the single-value dialog shows
// the zero level and hysteresis rows; the zero level's setup is opened from
// its "..." button and pictured over the main window; both are cancelled.
// Then "Effective" with nothing selected opens the dialog over the four
// acquired inputs, and Start gives input 0 its effective value.
void vShowSingleValueDialog(QVX_MainWindow *poWindow)
{
    const auto fnThen = [poWindow]() {
        QAction *poFrequency = poNewCalcEntry(poWindow, 11);
        QAction *poEffective = poNewCalcEntry(poWindow, 7);
        vCheck(poFrequency && poFrequency->isEnabled(), "\"&New\" offers no Frequency entry");
        vCheck(poEffective && poEffective->isEnabled(), "\"&New\" offers no Effective entry");
        if (!poFrequency || !poFrequency->isEnabled() || !poEffective || !poEffective->isEnabled()) {
            poWindow->close();
            return;
        }
        QTimer::singleShot(0, poWindow, [poWindow, poFrequency, poEffective] {
            QVX_DialogAnswerer oLevel("QVX_DlgCalcSetupCrossLevel", [](QWidget *poDialog) {
                auto *poRelative = poDialog->findChild<QGroupBox *>("poGroupRelative");
                auto *poLine = poDialog->findChild<QLineEdit *>("poLineRelative");
                vCheck(poRelative && poRelative->isChecked() && poLine && poLine->text() == "50",
                       "the zero level's setup does not show the relative 50 %");
                vDrawnOnScreen(poDialog);
                vSavePicture(oScreenOr(poDialog), "singlevalue");
                return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
            });
            QVX_DialogAnswerer oFrequency("QVX_DlgCalcSingleValueDefault", [&oLevel](QWidget *poDialog) {
                auto *poCross = poDialog->findChild<QGroupBox *>("poGroupCross");
                auto *poZero = poDialog->findChild<QLabel *>("poTextCrossZero");
                auto *poLow = poDialog->findChild<QLabel *>("poTextCrossLow");
                auto *poHyst = poDialog->findChild<QLabel *>("poTextHysteresis");
                auto *poButton = poDialog->findChild<QPushButton *>("poButtonCrossZero");
                vCheck(poCross && poCross->isVisible(), "the frequency dialog shows no cross levels");
                vCheck(poZero && poZero->isVisible() && poZero->text() == "Auto (50%)",
                       "the zero level row does not read Auto (50%)");
                vCheck(poHyst && poHyst->isVisible() && poLow && !poLow->isVisible(),
                       "the frequency dialog's rows are not zero level and hysteresis");
                if (!poButton)
                    return false;
                // The level's setup runs modally over this dialog.
                poButton->click();
                vCheck(oLevel.bAnswered(), "the cross level setup: " + oLevel.sGetFailure());
                return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
            });
            poFrequency->trigger();
            vCheck(oFrequency.bAnswered(), "the frequency dialog: " + oFrequency.sGetFailure());
            vCheck(oFrequency.sGetTitle() == "Frequency", "the frequency dialog is titled " + oFrequency.sGetTitle());

            QVX_DialogAnswerer oEffective("QVX_DlgCalcSingleValueDefault", [](QWidget *poDialog) {
                auto *poSources = poDialog->findChild<QListWidget *>();
                auto *poCross = poDialog->findChild<QGroupBox *>("poGroupCross");
                vCheck(poSources && poSources->count() == 4,
                       QString("the effective value dialog lists %1 sources").arg(poSources ? poSources->count() : -1));
                vCheck(poCross && !poCross->isVisible(), "a simple measurement shows cross levels");
                return QVX_DialogAnswerer::bClickText(poDialog, "Start");
            });
            poEffective->trigger();
            vCheck(oEffective.bAnswered(), "the effective value dialog: " + oEffective.sGetFailure());
            vCheckEffectiveValue(poWindow);
        });
    };
    vAfterSingleshot(poWindow, [] { return bAnalogInputsIn(1); }, "the Singleshot did not end within the bound", fnThen);
}

// Input 0's effective value: the demo sine's amplitude is 0.8 of the input
// range, its effective value that over the square root of 2.
void vCheckEffectiveValue(QVX_MainWindow *poWindow)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow]() {
        QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        QVX_DevAIChannel *poInput = poCard ? poCard->poGetAIChannel(0) : nullptr;
        QVX_FileChannel *poData = poInput ? poInput->poGetFileChannel() : nullptr;
        const CalcResultSet *poResults = nullptr;
        for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs()) {
            auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob);
            if (!poCalc || poCalc->lGetJobType() != 7 || !poData)
                continue;
            const QVX_CalcValueInfo *poInfo = poData->poGetCalcValueInfo(poCalc->lGetJobId());
            if (poInfo && !poInfo->byGetPlaceholder() && poInfo->poGetResults())
                poResults = poInfo->poGetResults();
        }
        if (!poResults && poClock->elapsed() < kAcquisitionBoundMs)
            return;
        poTimer->stop();
        vCheck(poResults, "input 0 got no effective value within the bound");
        if (poResults && poData) {
            const double dEffective = dResultMilliVolts(poResults);
            // The demo sine's amplitude in mV over √2, whatever the range.
            const double dExpected = krvmdemo::dAmplitudeMv(0) / std::sqrt(2.0);
            std::printf("effective value of input 0: %.3f mV (expected %.3f mV)\n", dEffective, dExpected);
            vCheck(std::abs(dEffective - dExpected) < 0.005 * dExpected,
                   QString("input 0's effective value is %1 mV, not %2 mV").arg(dEffective).arg(dExpected));
        }
        g_bChecked = true;
        poWindow->close();
    });
    poTimer->start(50);
}

// One Singleshot, then "&New" → "Integration" with nothing selected: the
// dialog lists the acquired inputs, reads "Start", shows "Sum only" and
// fits its right-hand side on the screen; it is saved over the window. Then
// the single integration, decimation and moving average dialogs open from
// "&New" too (the segment average needs segmented data); how long each took
// to come is printed.
void vShowIntegrationDialog(QVX_MainWindow *poWindow)
{
    const auto fnThen = [poWindow]() {
        auto poEntry = [poWindow](const QString &sShortName) -> QAction * {
            for (QAction *poGroupEntry : poWindow->poMenuNew->actions())
                if (QMenu *poGroup = poGroupEntry->menu())
                    for (QAction *poCalc : poGroup->actions())
                        if (poCalc->data().toString() == sShortName)
                            return poCalc;
            return nullptr;
        };
        struct Entry
        {
            QString sShortName;
            QString sDialog;
        };
        const QVector<Entry> voEntries = {{"Integration", "QVX_DlgCalcIntegration"},
                                          {"Integration Single", "QVX_DlgCalcIntegrationSingle"},
                                          {"Decimation", "QVX_DlgCalcDecimation"},
                                          {"Moving Average", "QVX_DlgCalcMovingAverage"}};
        QTimer::singleShot(0, poWindow, [poWindow, poEntry, voEntries] {
            for (const Entry &roEntry : voEntries) {
                QAction *poCalc = poEntry(roEntry.sShortName);
                vCheck(poCalc && poCalc->isEnabled(), "\"&New\" offers no usable " + roEntry.sShortName);
                if (!poCalc || !poCalc->isEnabled())
                    continue;
                QElapsedTimer oOpen;
                qint64 llOpenMs = -1;
                const bool bFirst = roEntry.sShortName == "Integration";
                QVX_DialogAnswerer oAnswer(roEntry.sDialog, [&](QWidget *poDialog) {
                    llOpenMs = oOpen.elapsed();
                    if (!bFirst)
                        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
                    auto *poOk = poDialog->findChild<QPushButton *>("poButtonStart");
                    auto *poSources = poDialog->findChild<QListWidget *>();
                    auto *poSumOnly = poDialog->findChild<QCheckBox *>("poCheckBoxSumOnly");
                    vCheck(poDialog->isVisible(), "the integration dialog is not on screen");
                    vCheck(poOk && poOk->text() == "Start" && poOk->isEnabled(),
                           "the integration dialog's Ok does not read Start");
                    vCheck(poSources && poSources->count() == 4,
                           QString("the integration dialog lists %1 sources").arg(poSources ? poSources->count() : -1));
                    vCheck(poSumOnly && poSumOnly->isVisible() && !poSumOnly->isChecked(),
                           "the integration dialog shows no unchecked \"Sum only\"");
                    // Until the dialog is fitted to the screen, then drawn for the picture.
                    (void)QTest::qWaitFor([poDialog] {
                        const QRect o = poDialog->screen()->availableGeometry();
                        return poDialog->width() <= int(0.9 * o.width()) && poDialog->height() <= int(0.9 * o.height());
                    }, 20000);
                    vDrawnOnScreen(poDialog);
                    const QRect oAvailable = poDialog->screen()->availableGeometry();
                    vCheck(poDialog->width() <= int(0.9 * oAvailable.width()) &&
                               poDialog->height() <= int(0.9 * oAvailable.height()),
                           "the integration dialog is larger than 90 % of the screen");
                    vSavePicture(oScreenOr(poDialog), "integrationdialog");
                    return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
                });
                oOpen.start();
                poCalc->trigger();
                vCheck(oAnswer.bAnswered(), roEntry.sShortName + ": " + oAnswer.sGetFailure());
                std::printf("bench: the %s dialog came after %lld ms\n", qPrintable(roEntry.sShortName),
                            static_cast<long long>(llOpenMs));
                std::fflush(stdout);
            }
            g_bChecked = true;
            poWindow->close();
        });
    };
    vAfterSingleshot(poWindow, [] { return bAnalogInputsIn(1); }, "the Singleshot did not end within the bound", fnThen);
}

// On the digital demo card: one Singleshot, then "&New" → "Convert to
// analog" with nothing selected; in the dialog the first four lines are
// ticked and the range set to 0 to 5000 mV, as the user does. It must
// read "Start" with Start enabled and "Single Bit Mode" off; it is saved
// over the window and cancelled. How long it took to come is printed.
void vShowConvertDialog(QVX_MainWindow *poWindow)
{
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    if (!poCard || !poCard->poGetDIChannel(3)) {
        g_lsFailures.append("the demo card has fewer than four digital inputs");
        poWindow->close();
        return;
    }
    const auto fnThen = [poWindow, poCard]() {
        QTimer::singleShot(0, poWindow, [poWindow, poCard] {
            QAction *poCalc = qvxrow::poNewCalcEntry(poWindow, QStringLiteral("Convert to analog"));
            vCheck(poCalc && poCalc->isEnabled(), "\"&New\" offers no usable \"Convert to analog\"");
            if (!poCalc || !poCalc->isEnabled()) {
                poWindow->close();
                return;
            }
            std::vector<QVX_Channel *> vpoLines;
            for (uint32_t i = 0; i < 4; ++i)
                vpoLines.push_back(poCard->poGetDIChannel(i));
            QElapsedTimer oOpen;
            qint64 llOpenMs = -1;
            QVX_DialogAnswerer oAnswer("QVX_DlgCalcConvertDigitalToAnalog", [&](QWidget *poDialog) {
                llOpenMs = oOpen.elapsed();
                if (!qvxrow::bTickOnly(poDialog, vpoLines) ||
                    !QVX_DialogAnswerer::bSetField(poDialog, "poSpinBoxRangeMin", 0) ||
                    !QVX_DialogAnswerer::bSetField(poDialog, "poSpinBoxRangeMax", 5000))
                    return false;
                auto *poOk = poDialog->findChild<QPushButton *>("poButtonStart");
                auto *poSingle = poDialog->findChild<QCheckBox *>("poCheckBoxSingleBitMode");
                vCheck(poDialog->isVisible(), "the conversion dialog is not on screen");
                vCheck(poOk && poOk->text() == "Start" && poOk->isEnabled(),
                       "the conversion dialog's Start is not enabled");
                vCheck(poSingle && poSingle->isVisible() && !poSingle->isChecked(),
                       "the conversion dialog shows no unchecked \"Single Bit Mode\"");
                vDrawnOnScreen(poDialog);
                vSavePicture(oScreenOr(poDialog), "convertdialog");
                return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
            });
            oOpen.start();
            poCalc->trigger();
            vCheck(oAnswer.bAnswered(), "Convert to analog: " + oAnswer.sGetFailure());
            std::printf("bench: the Convert to analog dialog came after %lld ms\n", static_cast<long long>(llOpenMs));
            std::fflush(stdout);
            g_bChecked = true;
            poWindow->close();
        });
    };
    vAfterSingleshot(poWindow, [] { return bDigitalInputIn(3); }, "the run did not end within the bound", fnThen);
}

// One Singleshot, then "&New" → "FFT / PSD" with nothing selected: the FFT
// dialog lists the acquired inputs as sources and reads "Start"; it is
// saved over the main window and started, and the spectrum is computed.
void vShowFFTDialog(QVX_MainWindow *poWindow)
{
    const auto fnThen = [poWindow]() {
        QAction *poFFT = poNewCalcEntry(poWindow, 27);
        vCheck(poFFT && poFFT->isEnabled(), "\"&New\" offers no FFT entry");
        if (!poFFT || !poFFT->isEnabled()) {
            poWindow->close();
            return;
        }
        vCheck(poFFT->text().remove('&') == "FFT / PSD", "the FFT entry reads " + poFFT->text());
        auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgCalcFFT", [](QWidget *poDialog) {
            auto *poOk = poDialog->findChild<QPushButton *>("poButtonStart");
            auto *poSources = poDialog->findChild<QListWidget *>();
            auto *poProperties = poDialog->findChild<QWidget *>("poDlgCalcChannelProperties");
            vCheck(poDialog->isVisible(), "the FFT dialog is not on screen");
            vCheck(poOk && poOk->text() == "Start" && poOk->isEnabled(), "the FFT dialog's Ok does not read Start");
            vCheck(poSources && poSources->count() == 4,
                   QString("the FFT dialog lists %1 sources").arg(poSources ? poSources->count() : -1));
            vCheck(poProperties && !poProperties->isVisible(), "a new FFT shows result channel properties");
            vDrawnOnScreen(poDialog);
            if (!g_bFFTDisplay && !g_bHarmonics)
                vSavePicture(oScreenOr(poDialog), "fftdialog");
            return QVX_DialogAnswerer::bClickText(poDialog, "Start");
        });
        poAnswer->setParent(poWindow);
        // The dialog runs modally from the menu entry.
        QTimer::singleShot(0, poWindow, [poFFT] { poFFT->trigger(); });
        auto poWait = std::make_shared<QElapsedTimer>();
        poWait->start();
        auto *poResultTimer = new QTimer(qApp);
        QObject::connect(poResultTimer, &QTimer::timeout, [poResultTimer, poWait, poWindow, poAnswer]() {
            bool bComputed = false;
            for (QVX_FileAIChannel *poChannel : QVX_Settings::poGetInstance()->oGetFFTChannels())
                bComputed = bComputed || poChannel->bIsDataValid();
            if (!bComputed && poWait->elapsed() < kAcquisitionBoundMs)
                return;
            poResultTimer->stop();
            vCheck(poAnswer->bAnswered(), "the FFT dialog: " + poAnswer->sGetFailure());
            vCheck(bComputed, "the FFT was not computed within the bound");
            if ((g_bFFTDisplay || g_bHarmonics) && bComputed) {
                vShowFFTDisplay(poWindow);
                return;
            }
            g_bChecked = true;
            poWindow->close();
        });
        poResultTimer->start(50);
    };
    vAfterSingleshot(poWindow, [] { return bAnalogInputsIn(1); }, "the Singleshot did not end within the bound", fnThen);
}

// One Singleshot, then "&New" -> "FIR Filter" with nothing selected: the
// FIR dialog opens on the acquired inputs with its cut-off in Hz and the response of its design drawn; a lower cut-off
// and a higher order redraw it. Saved over the main window, then cancelled.
// How long the dialog took to come is printed, not asserted.
void vShowFIRDialog(QVX_MainWindow *poWindow)
{
    const auto fnThen = [poWindow]() {
        QAction *poFIR = poNewCalcEntry(poWindow, 29);
        vCheck(poFIR && poFIR->isEnabled(), "\"&New\" offers no FIR entry");
        if (!poFIR || !poFIR->isEnabled()) {
            poWindow->close();
            return;
        }
        auto poOpened = std::make_shared<QElapsedTimer>();
        auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgCalcFIR", [poOpened](QWidget *poDialog) {
            std::printf("the FIR dialog came %lld ms after the menu entry\n", static_cast<long long>(poOpened->elapsed()));
            auto *poOk = poDialog->findChild<QPushButton *>("poButtonStart");
            auto *poCutOff = poDialog->findChild<QVX_ClockComboSpinBox *>("poClkComboCutOffFreq");
            auto *poOrder = poDialog->findChild<QSpinBox *>("poSpinBoxOrder");
            auto *poPlot = poDialog->findChild<QLabel *>("poLabelFrequencyResponse");
            vCheck(poDialog->isVisible(), "the FIR dialog is not on screen");
            vCheck(poOk && poOk->text() == "Start" && poOk->isEnabled(), "the FIR dialog's Ok does not read Start");
            vCheck(poCutOff && poCutOff->isVisible(), "the FIR dialog shows no cut-off in Hz");
            vCheck(poPlot && !poPlot->pixmap(Qt::ReturnByValue).isNull(), "the FIR dialog draws no response");
            if (!poCutOff || !poOrder || !poPlot)
                return false;
            const QImage oBefore = poPlot->pixmap(Qt::ReturnByValue).toImage();
            // The user's edits: the curve follows.
            poCutOff->slSetClockValue(poCutOff->dGetValue() / 4.0);
            poOrder->setValue(200);
            Q_EMIT poOrder->editingFinished();
            vCheck(poPlot->pixmap(Qt::ReturnByValue).toImage() != oBefore, "the response did not follow the edits");
            vCheck(poDialog->findChild<QLabel *>("poHelpLabel")->text().isEmpty(), "the design failed");
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poDialog), "firdialog");
            return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        });
        poAnswer->setParent(poWindow);
        // The dialog runs modally from the menu entry; it is over when the
        // entry returns.
        QTimer::singleShot(0, poWindow, [poFIR, poOpened, poAnswer, poWindow] {
            poOpened->start();
            poFIR->trigger();
            vCheck(poAnswer->bAnswered(), "the FIR dialog: " + poAnswer->sGetFailure());
            g_bChecked = true;
            poWindow->close();
        });
    };
    vAfterSingleshot(poWindow, [] { return bAnalogInputsIn(1); }, "the Singleshot did not end within the bound", fnThen);
}

// The function generator from "&New": a formula typed in, its function
// names coloured and the partner of the bracket at the cursor marked.
void vShowFormulaEditor(QVX_MainWindow *poWindow)
{
    QAction *poEntry = nullptr;
    for (QAction *poGroupEntry : poWindow->poMenuNew->actions())
        if (QMenu *poGroup = poGroupEntry->menu())
            for (QAction *poCalc : poGroup->actions())
                if (poCalc->data().toString() == QLatin1String("Function Generator"))
                    poEntry = poCalc;
    vCheck(poEntry && poEntry->isEnabled(), "\"&New\" offers no function generator");
    if (!poEntry || !poEntry->isEnabled()) {
        poWindow->close();
        return;
    }
    auto poOpened = std::make_shared<QElapsedTimer>();
    auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgFunctionGenerator", [poOpened](QWidget *poDialog) {
        std::printf("the formula editor came %lld ms after the menu entry\n",
                    static_cast<long long>(poOpened->elapsed()));
        auto *poEditor = poDialog->findChild<QPlainTextEdit *>("poTextEditFunction");
        auto *poLabel = poDialog->findChild<QLabel *>("poLabelSyntaxError");
        auto *poOk = poDialog->findChild<QPushButton *>("poButtonStart");
        if (!poEditor || !poLabel || !poOk)
            return false;
        poEditor->setFocus();
        QTest::keyClicks(poEditor, "/* a sine */ 0.5 * sin(2*pi*x/1024) + 0.1*rand()");
        // The cursor right before the "(" of "sin": its ")" is marked.
        QTextCursor oCursor = poEditor->textCursor();
        oCursor.setPosition(poEditor->toPlainText().indexOf("sin(") + 3);
        poEditor->setTextCursor(oCursor);
        (void)QTest::qWaitFor([poOk] { return poOk->isEnabled(); }, 10000);
        vCheck(poOk->isEnabled() && poLabel->text().isEmpty(), "the formula does not check out: " + poLabel->text());
        int lMarked = -1;
        for (const QTextEdit::ExtraSelection &ro : poEditor->extraSelections())
            if (ro.cursor.hasSelection())
                lMarked = ro.cursor.selectionStart();
        vCheck(lMarked == poEditor->toPlainText().indexOf(") +"), QString("marked bracket at %1").arg(lMarked));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poDialog), "formulaeditor");
        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    });
    poAnswer->setParent(poWindow);
    QTimer::singleShot(0, poWindow, [poEntry, poOpened, poAnswer, poWindow] {
        poOpened->start();
        poEntry->trigger();
        vCheck(poAnswer->bAnswered(), "the formula editor: " + poAnswer->sGetFailure());
        g_bChecked = true;
        poWindow->close();
    });
}

// The spectra the FFT opened in "FFT Display(0)", maximised, on a
// logarithmic axis, with three harmonics of cursor A (at the first input's
// peak) and two of cursor B: the harmonic lines are drawn in the cursors'
// colours at the columns the axis gives their frequencies.
void vShowFFTDisplay(QVX_MainWindow *poWindow)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    auto pbArranged = std::make_shared<bool>(false);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, pbArranged]() {
        auto *poDisplay = qobject_cast<QVX_FFTDisplay *>(QVX_DisplayControl::poGetInstance()->getFFTDisplay(0));
        QVX_FFTDisplayControl *c = poDisplay ? poDisplay->poGetControl() : nullptr;
        const bool bDrawn = c && !c->bBusy && c->lCurCopy >= 0 && c->lCurCopy < int(c->vvoDataCopies.size()) &&
                            !c->vvoDataCopies[size_t(c->lCurCopy)].empty() &&
                            c->vvoDataCopies[size_t(c->lCurCopy)].front().getNrOfPoints() > 0;
        if (!bDrawn) {
            if (poClock->elapsed() > kAcquisitionBoundMs) {
                poTimer->stop();
                g_lsFailures.append(poDisplay ? "the FFT display drew nothing within the bound"
                                              : "the spectrum opened no FFT display");
                poWindow->close();
            }
            return;
        }
        QVX_FFTDisplayScreen *s = poDisplay->poGetScreen();
        if (!*pbArranged) {
            *pbArranged = true;
            vCheck(poDisplay->sGetTitle() == "FFT Display(0)", "the FFT display is called " + poDisplay->sGetTitle());
            if (QWidget *poSub = poDisplay->parentWidget())
                poSub->showMaximized();
            s->poGetLogAction()->trigger();
            c->setCursorMode(true);
            return;
        }
        poTimer->stop();
        // Cursor A on the first input's peak, cursor B a decade lower.
        const QVX_DisplayData &o = c->vvoDataCopies[size_t(c->lCurCopy)].front();
        uint32_t lPeak = 0;
        for (uint32_t i = 1; i < o.getNrOfPoints(); ++i)
            if (o.getValueMax(i) > o.getValueMax(lPeak))
                lPeak = i;
        const double dPeak = o.getValueX(lPeak);
        s->setCursorValue(CURSOR_A, dPeak, o.getValueMax(lPeak));
        s->setCursorValue(CURSOR_B, dPeak / 10, -100.0);
        if (g_bHarmonics) {
            // As the user does: the context menu's entry, group A ticked,
            // three harmonics, OK.
            QVX_DialogAnswerer oSetup("QVX_DlgHarmonicsCursor", [poWindow, s](QWidget *poDialog) {
                auto *poGroup = poDialog->findChild<QGroupBox *>("poGroupBoxA");
                auto *poCount = poDialog->findChild<QSpinBox *>("poSpinBoxCurA");
                if (!poGroup || !poCount)
                    return false;
                poGroup->setChecked(true);
                poCount->setValue(3);
                poDialog->move(s->mapToGlobal(QPoint(60, 60)));
                vDrawnOnScreen(poDialog);
                vSavePicture(oScreenOr(poWindow), QStringLiteral("harmonics"));
                vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("harmonics_dialog"),
                            QStringLiteral("Setup harmonics cursors"));
                return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
            });
            s->poGetHarmonicsAction()->trigger();
            vCheck(oSetup.bAnswered(), "the harmonics dialog: " + oSetup.sGetFailure());
            const QVector<QPointF> &vo = s->roGetHarmonics(CURSOR_A).voPoints;
            const double f = QVX_FFTDisplayThread::poReferenceScaling(poDisplay->getDataRequest())
                                 ->dToCustomUnitX(s->oGetCursorValuePos(CURSOR_A).x());
            QStringList lsAt;
            for (const QPointF &p : vo)
                lsAt << QString::number(p.x() / f, 'f', 6);
            vCheck(lsAt == QStringList({"2.000000", "3.000000", "4.000000"}),
                   "cursor A's harmonics stand at " + lsAt.join(", ") + " times its frequency");
        } else {
            s->setHarmonics(CURSOR_A, 3, false, 0.0);
        }
        s->setHarmonics(CURSOR_B, 2, false, 0.0);
        vOnceChecked(poWindow, [poDisplay, s] {
            const QVX_FFTDisplayScreen::HarmonicSet &oA = s->roGetHarmonics(CURSOR_A);
            vCheck(oA.voPoints.size() == 3, "cursor A has no three harmonics");
            const QImage oPlot = s->grab().toImage();
            const QColor oColor = s->oGetCursorColor(CURSOR_A);
            int lDrawn = 0;
            for (const QPointF &p : oA.voPoints) {
                bool bLine = false;
                const int x = s->valueToPixelX(QVX_FFTDisplayThread::poReferenceScaling(poDisplay->getDataRequest())
                                                   ->dFromCustomUnitX(p.x()));
                for (int y = 0; y < oPlot.height() && x >= 0 && x < oPlot.width(); ++y)
                    bLine = bLine || oPlot.pixelColor(x, y) == oColor;
                lDrawn += bLine ? 1 : 0;
            }
            vCheck(lDrawn == 3, QString("%1 of cursor A's three harmonic lines are drawn").arg(lDrawn));
        }, [poWindow] {
            if (!g_bHarmonics)
                vSavePicture(oScreenOr(poWindow), "fftdisplay");
            g_bChecked = true;
            poWindow->close();
        });
    });
    poTimer->start(50);
}

// One Singleshot, then "&New" → "Histogram" started from its dialog: the
// counts of the four inputs open "Histogram Display(0)". Maximised, in tab
// mode from the histogram tool bar and zoomed to 400 bins at the first
// input's crest, the counts stand as bars in the channels' colours.
void vShowHistogramDisplay(QVX_MainWindow *poWindow)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto pnStep = std::make_shared<int>(0);
    auto pdCrest = std::make_shared<double>(0.0);
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, pnStep, pdCrest]() {
        auto fnFail = [&](const QString &sWhat) {
            poTimer->stop();
            g_lsFailures.append(sWhat);
            poWindow->close();
        };
        if (poClock->elapsed() > 2 * kAcquisitionBoundMs)
            return fnFail(QString("the histogram display did not reach step %1 within the bound").arg(*pnStep));
        QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        QVX_DevAIChannel *poInput = poCard ? poCard->poGetAIChannel(0) : nullptr;
        if (*pnStep == 0) {
            if (poWindow->poGetControl()->bIsHardwareBusy() || !poWindow->poActStartSingle->isEnabled() ||
                poWindow->poActStartSingle->isChecked() || !poInput || !poInput->poGetFileAIChannel() ||
                !poInput->poGetFileAIChannel()->bIsDataValid())
                return;
            QAction *poHistogram = poNewCalcEntry(poWindow, 28);
            if (!poHistogram || !poHistogram->isEnabled())
                return fnFail("\"&New\" offers no histogram entry");
            auto *poAnswer = new QVX_DialogAnswerer("QVX_DlgCalcHistogram", QVX_DialogAnswerer::actClickText("Start"));
            poAnswer->setParent(poWindow);
            QTimer::singleShot(0, poWindow, [poHistogram] { poHistogram->trigger(); });
            *pnStep = 1;
            return;
        }
        auto *poDisplay =
            qobject_cast<QVX_HistogramDisplay *>(QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0));
        QVX_HistogramDisplayControl *c = poDisplay ? poDisplay->poGetControl() : nullptr;
        const bool bDrawn = c && !c->bBusy && c->lCurCopy >= 0 && c->lCurCopy < int(c->vvoDataCopies.size()) &&
                            !c->vvoDataCopies[size_t(c->lCurCopy)].empty() &&
                            c->vvoDataCopies[size_t(c->lCurCopy)].front().getNrOfPoints() > 0;
        if (!bDrawn)
            return;
        const QVX_DisplayData &o = c->vvoDataCopies[size_t(c->lCurCopy)].front();
        if (*pnStep == 1) {
            vCheck(poDisplay->sGetTitle() == "Histogram Display(0)",
                   "the histogram display is called " + poDisplay->sGetTitle());
            if (QWidget *poSub = poDisplay->parentWidget())
                poSub->showMaximized();
            // The tallest column of the first input: its crest.
            uint32_t lPeak = 0;
            for (uint32_t i = 1; i < o.getNrOfPoints(); ++i)
                if (o.getValueMax(i) > o.getValueMax(lPeak))
                    lPeak = i;
            *pdCrest = o.getValueX(lPeak);
            poWindow->poActHistDispTabMode->trigger();
            QVX_DisplaySettings oArea = *c->getCurrentZoomEntry();
            oArea.dXMin = *pdCrest - 60.0;
            oArea.dXMax = *pdCrest + 340.0;
            poDisplay->applyDisplaySettings(oArea);
            *pnStep = 2;
            return;
        }
        if (!o.hasSingleValues())
            return;
        poTimer->stop();
        vCheck(c->bTabMode, "the tab-mode button left the display in curve mode");
        vOnceChecked(poWindow, [poDisplay] {
            QVX_HistogramDisplayScreen *s = poDisplay->poGetScreen();
            const QImage oPlot = s->grab().toImage();
            const QColor oColor = poDisplay->getDataRequest()->poGetAIChannel(0, true)->oGetColor();
            // Bars: whole filled columns of the first input's colour.
            int lFilled = 0;
            for (int x = 0; x < oPlot.width(); ++x) {
                int lRun = 0;
                for (int y = 0; y < oPlot.height(); ++y)
                    lRun = oPlot.pixelColor(x, y) == oColor ? lRun + 1 : lRun;
                lFilled += lRun > 20 ? 1 : 0;
            }
            vCheck(lFilled > 20, QString("%1 columns of bars in the first input's colour").arg(lFilled));
        }, [poWindow] {
            vSavePicture(oScreenOr(poWindow), "histogramdisplay");
            g_bChecked = true;
            poWindow->close();
        });
    });
    poTimer->start(50);
}

// A sine and a cosine from a WAVE file named on the command line, imported,
// then "X-Y Display" from "&New" with the two channels: the circle,
// maximised, in the channel's colour.
// "Spread Display" from the display menu with the card's four inputs, one
// Singleshot: each demo sine drawn inside its own band; the window is saved.
void vShowSpreadDisplay(QVX_MainWindow *poWindow)
{
    poWindow->poActNewSpreadDisplay->trigger();
    auto *poDisplay = qobject_cast<QVX_SpreadDisplay *>(QVX_DisplayControl::poGetInstance()->getSpreadDisplay(0));
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    if (!poDisplay || !poCard) {
        g_lsFailures.append("no spread display or no card");
        poWindow->close();
        return;
    }
    vCheck(poDisplay->sGetTitle() == "Spread Display(0)", "the display is titled " + poDisplay->sGetTitle());
    if (QWidget *poHolder = poDisplay->parentWidget())
        poHolder->showMaximized();
    std::vector<QVX_Channel *> vpoInputs;
    for (uint32_t i = 0; i < 4 && poCard->poGetAIChannel(i); ++i)
        vpoInputs.push_back(poCard->poGetAIChannel(i));
    poDisplay->slAddChannels(&vpoInputs, false);
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QPointer<QVX_SpreadDisplay> poShown(poDisplay);
    auto pbStarted = std::make_shared<bool>(false);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poShown, vpoInputs, pbStarted]() {
        // The run starts once the bands are laid out.
        if (!*pbStarted && poShown && poShown->poGetBands()->lGetShownCount() == int(vpoInputs.size())) {
            *pbStarted = true;
            poWindow->poActToggleTriggerEnable->setChecked(true);
            poWindow->poActStartSingle->trigger();
            return;
        }
        QVX_SpreadDisplayControl *c = poShown ? poShown->poGetControl() : nullptr;
        const bool bDrawn = *pbStarted && c && !c->bBusy && c->lCurCopy >= 0 &&
                            c->vvoDataCopies[static_cast<size_t>(c->lCurCopy)].size() >= vpoInputs.size() &&
                            !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                            !poWindow->poActStartSingle->isChecked() && poShown->poGetScreen()->bIsDataPictureValid();
        if (!bDrawn) {
            if (poClock->elapsed() > kAcquisitionBoundMs) {
                poTimer->stop();
                g_lsFailures.append("the spread display did not draw the run within the bound");
                poWindow->close();
            }
            return;
        }
        poTimer->stop();
        vOnceChecked(poWindow, [poShown, vpoInputs]() {
            if (!poShown) {
                g_lsFailures.append("the spread display closed");
                return;
            }
            const QImage oPlot = poShown->poGetScreen()->grab().toImage();
            for (QVX_Channel *poCh : vpoInputs) {
                const QVX_SpreadChannelScale e = poShown->poGetChannelScales()->value(poCh->lGetChID());
                int lIn = 0;
                for (int y = std::max(0, e.lBandTop); y <= std::min(oPlot.height() - 1, e.lBandBottom); ++y)
                    for (int x = 0; x < oPlot.width(); ++x)
                        lIn += QColor(oPlot.pixel(x, y)) == poCh->oGetColor() ? 1 : 0;
                vCheck(e.bShown && lIn > 100, poCh->sGetName() + " is not drawn in its band");
            }
        }, [poWindow]() {
            vSavePicture(oScreenOr(poWindow), QStringLiteral("spreaddisplay"));
            poWindow->close();
        });
    });
    poTimer->start(20);
}

// Two analog displays side by side in sync group 1 and a renamed channel
// are saved as a setup; the displays are closed, the channel renamed again,
// and the setup is loaded: both displays come back in place, titled with
// their sync group (quvex6_setup_<platform>.png).
void vSaveAndLoadSetup(QVX_MainWindow *poWindow);

void vShowSetup(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    while (poRegistry->getNrOfDisplays(0) < 2)
        poWindow->slNewAnalogDisplay();
    QVX_SyncDispControl::poGetInstance()->createSyncGroup(
        std::vector<QVX_BaseDisplay *>{poRegistry->getAnalogDisplay(0), poRegistry->getAnalogDisplay(1)}, true, true,
        true, 1);
    // A window of its own size: the setup stores the main window's geometry
    // and state, and without a window manager a stored maximised state comes
    // back as the smaller rectangle kept inside it.
    poWindow->setWindowState(Qt::WindowNoState);
    poWindow->setGeometry(QRect(20, 40, 1500, 950));
    // Tiled once the window has its final size and the display area follows it.
    vOnceChecked(poWindow, [poWindow] {
        vCheck(poWindow->size() == QSize(1500, 950) && poWindow->windowHandle()->geometry().size() == QSize(1500, 950),
               QString("the window is %1x%2, not 1500x950").arg(poWindow->width()).arg(poWindow->height()));
        vCheck(poWindow->poGetMdiArea()->geometry().bottom() < 950, "the display area does not fit the window");
    }, [poWindow] { vSaveAndLoadSetup(poWindow); });
}

void vSaveAndLoadSetup(QVX_MainWindow *poWindow)
{
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    poWindow->poGetMdiArea()->tileSubWindows();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DevAIChannel *poInput = poSettings->poGetDevice(0) ? poSettings->poGetDevice(0)->poGetAIChannel(0) : nullptr;
    vCheck(poInput != nullptr, "no analog input");
    if (!poInput) {
        poWindow->close();
        return;
    }
    poInput->vSetName(QStringLiteral("Pressure"));
    QApplication::processEvents();
    QList<QRect> loBefore;
    for (uint32_t i = 0; i < 2; ++i)
        loBefore << poRegistry->getAnalogDisplay(i)->parentWidget()->geometry();
    const QString sSetup = qEnvironmentVariable("HOME") + "/side_by_side.qvxcfg";
    poWindow->vWriteSetupFile(sSetup, false);
    poWindow->slCloseDisplays();
    poInput->vSetName(QStringLiteral("Other"));
    QApplication::processEvents();
    poWindow->vLoadSetupFile(sSetup, false);
    vOnceChecked(poWindow, [poWindow, poRegistry, poInput, loBefore] {
        vCheck(poRegistry->getNrOfDisplays(0) == 2,
               QString("%1 analog displays after the load").arg(poRegistry->getNrOfDisplays(0)));
        for (uint32_t i = 0; i < poRegistry->getNrOfDisplays(0) && i < 2; ++i) {
            QVX_BaseDisplay *poDisplay = poRegistry->getAnalogDisplay(i);
            vCheck(poDisplay->windowTitle().contains(QStringLiteral("SyncGroup [1]")),
                   "title after the load: " + poDisplay->windowTitle());
            // In place: the stored rectangle, its height fitted into the
            // display area when the loaded window layout left less room.
            const QRect oNow = poDisplay->parentWidget()->geometry();
            const QRect oWas = loBefore.value(int(i));
            const int lRoom = poWindow->poGetMdiArea()->viewport()->height();
            vCheck(oNow.topLeft() == oWas.topLeft() && oNow.width() == oWas.width()
                       && oNow.height() == qMin(oWas.height(), lRoom),
                   QString("display %1 is not back in place: %2,%3 %4x%5, was %6,%7 %8x%9")
                       .arg(i)
                       .arg(poDisplay->parentWidget()->x()).arg(poDisplay->parentWidget()->y())
                       .arg(poDisplay->parentWidget()->width()).arg(poDisplay->parentWidget()->height())
                       .arg(loBefore.value(int(i)).x()).arg(loBefore.value(int(i)).y())
                       .arg(loBefore.value(int(i)).width()).arg(loBefore.value(int(i)).height()));
        }
        vCheck(poInput->sGetName() == QStringLiteral("Pressure"), "channel name after the load: " + poInput->sGetName());
    }, [poWindow] {
        vSavePicture(oScreenOr(poWindow), QStringLiteral("setup"));
        poWindow->close();
    });
}

void vShowXYDisplay(QVX_MainWindow *poWindow)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto pnStep = std::make_shared<int>(0);
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, pnStep]() {
        auto fnFail = [&](const QString &sWhat) {
            poTimer->stop();
            g_lsFailures.append(sWhat);
            poWindow->close();
        };
        if (poClock->elapsed() > 2 * kAcquisitionBoundMs)
            return fnFail(QString("the X-Y display did not reach step %1 within the bound").arg(*pnStep));
        if (QApplication::activeModalWidget())
            return;
        QVector<QVX_FileAIChannel *> vo;
        if (QVX_File *poFile = QVX_Settings::poGetInstance()->poFindFileStorage(g_sXYWave))
            for (QVX_FileChannel *po : poFile->voGetChannels())
                if (QVX_FileAIChannel *poAI = po->poGetFileAIChannel())
                    vo.append(poAI);
        if (*pnStep == 0) {
            if (vo.size() != 2)
                return;
            if (!poWindow->poActNewXYDisplay->isEnabled())
                return fnFail("\"&New\" offers no enabled X-Y display");
            poWindow->poActNewXYDisplay->trigger();
            auto *poDisplay = qobject_cast<QVX_XYDisplay *>(QVX_DisplayControl::poGetInstance()->getXYDisplay(0));
            if (!poDisplay)
                return fnFail("\"X-Y Display\" opened no display");
            if (QWidget *poSub = poDisplay->parentWidget())
                poSub->showMaximized();
            std::vector<QVX_Channel *> voAdd(vo.begin(), vo.end());
            poDisplay->slAddChannels(&voAdd);
            *pnStep = 1;
            return;
        }
        auto *poDisplay = qobject_cast<QVX_XYDisplay *>(QVX_DisplayControl::poGetInstance()->getXYDisplay(0));
        QVX_XYDisplayScreen *s = poDisplay ? poDisplay->poGetScreen() : nullptr;
        if (!s || poDisplay->poGetControl()->bBusy || !s->pvoGetShownData() || s->pvoGetShownData()->empty() ||
            s->pvoGetShownData()->front().getNrOfPoints() == 0)
            return;
        poTimer->stop();
        vOnceChecked(poWindow, [poWindow, s, vo]() {
            const QImage oImage = s->grab().toImage();
            const QColor oColor = vo.value(1) ? vo[1]->oGetColor() : QColor();
            int lTrace = 0;
            for (int y = 0; y < oImage.height(); ++y)
                for (int x = 0; x < oImage.width(); ++x)
                    lTrace += oImage.pixelColor(x, y) == oColor;
            vCheck(lTrace > 500, QString("%1 pixels of the circle in the channel's colour").arg(lTrace));
            vCheck(poWindow->findChild<QVX_XYDisplay *>() && poWindow->findChild<QVX_XYDisplay *>()->sGetTitle() ==
                                                                 QLatin1String("X-Y Display(0)"),
                   "the display is not \"X-Y Display(0)\"");
        }, [poWindow]() {
            vSavePicture(oScreenOr(poWindow), "xydisplay");
            g_bChecked = true;
            poWindow->close();
        });
    });
    poTimer->start(50);
}

// One Singleshot on the two cards; once the run is over the digitizer's four
// rows must be valid (black), then the window and the dock are saved.
void vShowChannelValid(QVX_MainWindow *poWindow)
{
    QVX_DlgChannelList *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QDockWidget *poDock = poWindow->findChild<QDockWidget *>("Input Channels");
    vCheck(poDock && poTree, "the input channel tree is missing");
    if (!poDock || !poTree) {
        poWindow->close();
        return;
    }
    auto lValid = [poTree]() {
        QTreeWidgetItem *poCard = poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
        int n = 0;
        for (int i = 0; poCard && i < poCard->childCount(); ++i) {
            auto *poRow = static_cast<QVX_TreeChannelItem *>(poCard->child(i));
            n += poRow->bValid && poRow->foreground(0).color() == QColor(Qt::black) ? 1 : 0;
        }
        return n;
    };
    vCheck(lValid() == 0, "input rows are valid before the run");
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poDock, lValid]() {
        const bool bDone = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                           !poWindow->poActStartSingle->isChecked();
        if (bDone && lValid() == 4) {
            poTimer->stop();
            vFloatBeside(poWindow, poDock, 520);
            vAfterDrawn(poDock, [poWindow, poDock]() {
                vSavePicture(oScreenOr(poWindow), "channelvalid");
                vSavePicture(poDock->grab(), "channelvalid_dock");
                poWindow->close();
            });
        } else if (poClock->elapsed() > kAcquisitionBoundMs) {
            poTimer->stop();
            g_lsFailures.append(QString("after the Singleshot %1 of 4 input rows are valid").arg(lValid()));
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// The card commands' dialogs over the digitizer's card row: each modal
// window is saved while it is open, then closed (the name dialog without a
// change, the LED box with OK).
void vShowCardCommands(QVX_MainWindow *poWindow)
{
    QVX_DlgChannelList *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QTreeWidgetItem *poCard = poTree && poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    vCheck(poCard != nullptr, "the digitizer's card row is missing");
    if (!poCard) {
        poWindow->close();
        return;
    }
    poTree->setCurrentItem(poCard);
    poTree->poCurrentItem = static_cast<QVX_TreeChannelItem *>(poCard);
    // Once the window the command opens is the modal one: drawn, saved, closed.
    auto vSaveModal = [poWindow](const QString &sName, const QString &sTitle, bool bAccept) {
        auto poClock = std::make_shared<QElapsedTimer>();
        poClock->start();
        auto *poPoll = new QTimer(poWindow);
        QObject::connect(poPoll, &QTimer::timeout, poWindow, [poPoll, poClock, sName, sTitle, bAccept]() {
            auto *poDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if ((!poDialog || poDialog->windowTitle() != sTitle) && poClock->elapsed() <= 30000)
                return;
            poPoll->stop();
            poPoll->deleteLater();
            vCheck(poDialog && poDialog->windowTitle() == sTitle,
                   "no \"" + sTitle + "\" window is open" + (poDialog ? ": " + poDialog->windowTitle() : QString()));
            if (!poDialog)
                return;
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poDialog), sName);
            if (bAccept)
                poDialog->accept();
            else
                poDialog->reject();
        });
        poPoll->start(20);
    };
    vSaveModal("cardname", "Set Device Name", false);
    poTree->slChangeDeviceName();
    vSaveModal("cardled", "LED identification active", true);
    poTree->slEnableCardIDIndicator();
    poWindow->close();
}

// A real right click on analog input 0 of the dock: the channel menu is
// saved while it is open, with "Input Range" opened, then closed.
// Inputs 0 and 1 selected by mouse, dropped onto the emptied start display
// as the tree's drag data, one Singleshot; both traces must be drawn.
void vShowTreeDrag(QVX_MainWindow *poWindow)
{
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QTreeWidgetItem *poCard = poTree && poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    if (poDisplays->getNrOfDisplays(0) == 0)
        poWindow->slNewAnalogDisplay();
    QPointer<QVX_AnalogDisplay> poDisplay = qobject_cast<QVX_AnalogDisplay *>(poDisplays->getAnalogDisplay(0));
    if (!poCard || poCard->childCount() < 2 || !poDisplay) {
        g_lsFailures.append("no analog inputs in the dock or no analog display");
        poWindow->close();
        return;
    }
    for (int i : {0, 1}) {
        QTreeWidgetItem *poRow = poCard->child(i);
        poTree->scrollToItem(poRow);
        QTest::mouseClick(poTree->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          poTree->visualItemRect(poRow).center());
    }
    QVX_DataRequestSettings *poRequest = poDisplay->getDataRequest();
    QList<int> llShown;
    for (int i = 0; i < poRequest->lGetNumChannelIds(); ++i)
        llShown << poRequest->lGetChannelIdAt(i);
    for (int lId : llShown)
        poDisplay->poChannels->slRemoveChannel(lId);
    QByteArray ay;
    QMimeData oMime;
    oMime.setData(poTree->sBuildDragData(poTree->loSelectedRows(), ay), ay);
    const QPoint oAt = poDisplay->rect().center();
    QDragEnterEvent oEnter(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poDisplay, &oEnter);
    QDropEvent oDrop(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poDisplay, &oDrop);
    std::vector<QVX_DevAIChannel *> vpoInputs;
    for (int i : {0, 1})
        vpoInputs.push_back(static_cast<QVX_TreeChannelItem *>(poCard->child(i))->poChannel->poToDevAIChannel());
    vCheck(poRequest->lGetNumChannelIds() == 2 && poRequest->bContainsChannelId(vpoInputs[0]->lGetChID()) &&
               poRequest->bContainsChannelId(vpoInputs[1]->lGetChID()),
           QString("the display requests %1 channels after the drop").arg(poRequest->lGetNumChannelIds()));
    poWindow->poActToggleTriggerEnable->setChecked(true);
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto poStarted = std::make_shared<bool>(false);
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poStarted, poWindow, poDisplay, vpoInputs]() {
        if (!*poStarted) {
            // Singleshot is offered once the delayed start-up is through.
            if (poWindow->poActStartSingle->isEnabled()) {
                *poStarted = true;
                poWindow->poActStartSingle->trigger();
            }
        } else {
            QVX_BaseDisplayControl *poControl = poDisplay ? poDisplay->poGetControl() : nullptr;
            const bool bDrawn = poControl && !poControl->bBusy && poControl->lCurCopy >= 0 &&
                                !poControl->vvoDataCopies[static_cast<size_t>(poControl->lCurCopy)].empty();
            const bool bDone = !poWindow->poGetControl()->bIsHardwareBusy() &&
                               poWindow->poActStartSingle->isEnabled() && !poWindow->poActStartSingle->isChecked();
            if (bDrawn && bDone) {
                poTimer->stop();
                poTimer->deleteLater();
                vOnceChecked(poWindow, [poWindow, poDisplay, vpoInputs]() {
                    const QPixmap oPicture = poWindow->grab();
                    const QImage oImage = oPicture.toImage();
                    const qreal dRatio = oPicture.devicePixelRatio();
                    QVX_AnalogDisplayScreen *poScreen = poDisplay ? poDisplay->poGetScreen() : nullptr;
                    for (QVX_DevAIChannel *poInput : vpoInputs) {
                        QVX_FileChannel *poFile = poInput->poGetFileChannel();
                        const QColor oColour =
                            poFile && poFile->oGetColor().isValid() ? poFile->oGetColor() : poInput->oGetColor();
                        int lColumns = 0;
                        const int lWidth = poScreen ? poScreen->lGetPlotWidth() : 0;
                        const QPoint oTopLeft = poScreen ? poScreen->mapTo(poWindow, QPoint(poScreen->lGetPlotLeft(),
                                                                                         poScreen->lGetPlotTop()))
                                                         : QPoint();
                        for (int x = 1; x < lWidth - 1; ++x)
                            for (int y = 0; y < poScreen->lGetPlotHeight(); ++y) {
                                const QPoint o((oTopLeft.x() + x) * dRatio, (oTopLeft.y() + y) * dRatio);
                                if (oImage.valid(o) && bNear(oImage.pixelColor(o), oColour)) {
                                    ++lColumns;
                                    break;
                                }
                            }
                        vCheck(lWidth > 100 && lColumns * 2 >= lWidth,
                               QString("the trace of %1 (%2) is in %3 of %4 plot columns")
                                   .arg(poInput->sGetName(), oColour.name())
                                   .arg(lColumns)
                                   .arg(lWidth));
                    }
                }, [poWindow]() {
                    vSavePicture(poWindow->grab(), QStringLiteral("treedrag"));
                    poWindow->close();
                });
                return;
            }
        }
        if (poClock->elapsed() > kAcquisitionBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            g_lsFailures.append("the Singleshot after the drop was not drawn within the bound");
            poWindow->close();
        }
    });
    poTimer->start(20);
}

void vShowTreeMenu(QVX_MainWindow *poWindow)
{
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QTreeWidgetItem *poCard = poTree && poTree->poItemAIGroup ? poTree->poItemAIGroup->child(0) : nullptr;
    QTreeWidgetItem *poInput = poCard ? poCard->child(0) : nullptr;
    vCheck(poInput != nullptr, "analog input 0 has no row");
    if (!poInput) {
        poWindow->close();
        return;
    }
    poTree->setCurrentItem(poInput);
    poTree->scrollToItem(poInput);
    const QPoint oAt = poTree->visualItemRect(poInput).center();
    vWhenReady(poWindow, [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, [poTree]() {
        auto *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        vCheck(poMenu == poTree->poMenuAIChannel, "the right click opened no analog channel menu");
        if (!poMenu) {
            g_lsFailures.append("no menu to close");
            return;
        }
        QAction *poRanges = nullptr;
        for (QAction *poAction : poMenu->actions())
            if (poAction->text() == "Input Range")
                poRanges = poAction;
        vCheck(poRanges && poRanges->menu(), "the menu has no \"Input Range\"");
        if (poRanges)
            poMenu->setActiveAction(poRanges);
        vWhenReady(poMenu, [poRanges] { return poRanges && poRanges->menu() && poRanges->menu()->isVisible(); },
                   [poMenu, poRanges]() {
            QMenu *poSub = poRanges ? poRanges->menu() : nullptr;
            vDrawnOnScreen(poSub ? poSub : poMenu);
            QString sChecked;
            for (QAction *poAction : poSub ? poSub->actions() : QList<QAction *>())
                if (poAction->isChecked())
                    sChecked = poAction->text();
            vCheck(sChecked == QString::fromUtf8("± 1.00 V"), "\"Input Range\" checks " + sChecked);
            vCheck(poSub && poSub->isVisible(), "\"Input Range\" did not open");
            vSavePicture(oScreenOr(poMenu), "treemenu");
            if (poSub)
                poSub->close();
            poMenu->close();
        });
    });
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poTree->viewport()->mapToGlobal(oAt));
    QApplication::sendEvent(poTree->viewport(), &oEvent);
    poWindow->close();
}

// Lines 0-3 of the digital card combined into a bus from the dock: the bus
// dialog, then the dock with the new row.
void vShowBusDialog(QVX_MainWindow *poWindow)
{
    QDockWidget *poDock = poWindow->findChild<QDockWidget *>("Input Channels");
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QTreeWidgetItem *poCard = poTree && poTree->poItemDIGroup ? poTree->poItemDIGroup->child(0) : nullptr;
    vCheck(poDock && poCard && poCard->childCount() >= 4, "the digital card has no four lines in the dock");
    if (!poDock || !poCard || poCard->childCount() < 4) {
        poWindow->close();
        return;
    }
    vFloatBeside(poWindow, poDock, 640);
    poDock->resize(700, 640);
    // The current row first: making a row current selects it alone.
    poTree->setCurrentItem(poCard->child(0));
    for (int i = 0; i < 4; ++i)
        poCard->child(i)->setSelected(true);
    vWhenReady(poWindow, [] {
        auto *poDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return poDialog && poDialog->windowTitle() == "Combine selected channels";
    }, [poWindow, poTree]() {
        auto *poDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        vCheck(poDialog && poDialog->windowTitle() == "Combine selected channels",
               "no \"Combine selected channels\" dialog is open");
        if (!poDialog)
            return;
        auto *poList = poDialog->findChild<QListWidget *>("poListWidgetChannels");
        QStringList lsRows;
        for (int i = 0; poList && i < poList->count(); ++i)
            lsRows << poList->item(i)->text();
        vCheck(lsRows == QStringList({"DI-Ch00 (LSB)", "DI-Ch01", "DI-Ch02", "DI-Ch03 (MSB)"}),
               "the dialog lists " + lsRows.join(", "));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poDialog), "busdialog");
        if (auto *poOk = poDialog->findChild<QPushButton *>("poButtonOk"))
            poOk->click();
        vWhenReady(poWindow, [poTree] {
            for (int i = 0; poTree->poItemDIGroup && i < poTree->poItemDIGroup->childCount(); ++i)
                if (poTree->poItemDIGroup->child(i)->text(0) == "Bus")
                    return true;
            return false;
        }, [poWindow, poTree]() {
            QTreeWidgetItem *poBusRow = nullptr;
            for (int i = 0; poTree->poItemDIGroup && i < poTree->poItemDIGroup->childCount(); ++i)
                if (poTree->poItemDIGroup->child(i)->text(0) == "Bus")
                    poBusRow = poTree->poItemDIGroup->child(i);
            vCheck(poBusRow != nullptr, "no row \"Bus\" under \"Digital Input\"");
            if (poBusRow) {
                poTree->clearSelection();
                poBusRow->setSelected(true);
                poTree->scrollToItem(poBusRow);
            }
            vAfterDrawn(poWindow, [poWindow]() {
                vSavePicture(oScreenOr(poWindow), "busdialog_tree");
                poWindow->close();
            });
        });
    });
    poTree->poActCombineToBus->trigger();
}

// The scratch digital display: the screen and the thread over a request of
// the card's first eight lines and a hexadecimal bus over them, drawn from
// one pass; owns what it shows.
struct DigitalScratch
{
    QWidget oWindow;
    QVX_DataRequestSettings oRequest;
    QVX_DigitalBus oBus{0x7000};
    QVX_DigitalDisplayScreen *poScreen = nullptr;
    std::unique_ptr<QVX_DigitalDisplayThread> poThread;
    std::vector<QVX_DisplayData> voShown;
    QVX_DisplaySettings oArea;
};

// Column levels and bus values of a pass against the recorded samples,
// read again through a data-access interface of the test's own: level 0/1
// when all samples of the point's range agree, else 2.
void vCheckDigitalPoints(const DigitalScratch &roScratch, const std::vector<QVX_FileDIChannel *> &vpoLines)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(poSettings->poGetEngine()));
    QVX_FileDIChannel *poFirst = vpoLines.front();
    const int64_t n = poFirst->qwGetLen(true);
    std::vector<std::vector<uint8_t>> vvBits(vpoLines.size(), std::vector<uint8_t>(size_t(std::max<int64_t>(n, 0))));
    for (size_t c = 0; c < vpoLines.size(); ++c) {
        oReader.clearChannelSelection();
        oReader.selectDigitalChannel(vpoLines[c]->lGetIndexInFile());
        for (int64_t p = 0; p < n;) {
            if (oReader.readDataBlock(vpoLines[c]->poGetFile(), uint64_t(p)) != 0 || oReader.dwGetReadLength() == 0) {
                g_lsFailures.append("the recorded samples could not be read back");
                return;
            }
            const uint32_t *pdw = oReader.roGetResult().apdwDData[0];
            const int64_t llLen = std::min<int64_t>(oReader.dwGetReadLength(), n - p);
            for (int64_t i = 0; i < llLen; ++i)
                vvBits[c][size_t(p + i)] = pdw[i] & 1u;
            oReader.freeCurrentBlock(vpoLines[c]->poGetFile(), false);
            p += llLen;
        }
    }
    int lChanging = 0;
    for (const QVX_DisplayData &o : roScratch.voShown) {
        const bool bBus = o.isBus();
        size_t c = 0;
        if (!bBus) {
            while (c < vpoLines.size() && vpoLines[c]->lGetChID() != int32_t(o.getChannelId()))
                ++c;
            if (c == vpoLines.size())
                continue;
        }
        vCheck(o.getNrOfPoints() > 0, "an entry of the pass has no points");
        for (uint32_t k = 0; k < o.getNrOfPoints(); ++k) {
            const int64_t a = o.getFirstSample(k), b = o.getLastSample(k);
            if (a < 0 || b >= n || b < a) {
                g_lsFailures.append(QString("point %1 has the samples %2 .. %3").arg(k).arg(a).arg(b));
                return;
            }
            int lLevel = -1;
            uint64_t qwValue = 0;
            const size_t c0 = bBus ? 0 : c, c1 = bBus ? vpoLines.size() : c + 1;
            for (size_t j = c0; j < c1; ++j) {
                bool bZero = false, bOne = false;
                for (int64_t i = a; i <= b; ++i)
                    (vvBits[j][size_t(i)] ? bOne : bZero) = true;
                const int l = bZero && bOne ? 2 : bOne ? 1 : 0;
                if (l != 0)
                    qwValue |= uint64_t(1) << j;
                lLevel = bBus ? (l == 2 || lLevel == 2 ? 2 : 0) : l;
            }
            lChanging += lLevel == 2;
            if (o.getLevel(k) != lLevel || (bBus && uint64_t(o.getBusValue(k)) != qwValue)) {
                g_lsFailures.append(QString("channel %1 point %2: level %3 value %4, the samples give %5 and %6")
                                        .arg(o.getChannelId()).arg(k).arg(int(o.getLevel(k)))
                                        .arg(o.getBusValue(k)).arg(lLevel).arg(qwValue));
                return;
            }
        }
    }
    // Edge searches on the recording: the places where line 3's bits
    // change, forwards and backwards, with counts 1 and 2, at the times the
    // display draws these samples (taken from a point of the sample pass).
    const QVX_DisplayData *poSamples = nullptr;
    for (const QVX_DisplayData &o : roScratch.voShown)
        if (o.hasSingleValues() && !o.isBus() && o.getNrOfPoints() > 1)
            poSamples = &o;
    const double dPeriod = vpoLines[3]->dGetSamplePeriod(true);
    auto dTimeOf = [poSamples, dPeriod](int64_t i) {
        return poSamples->getValueX(0) + static_cast<double>(i - poSamples->getSamplePos(0)) * dPeriod;
    };
    std::vector<int64_t> vllEdges;
    for (int64_t i = 1; i < n; ++i)
        if (vvBits[3][size_t(i)] != vvBits[3][size_t(i - 1)])
            vllEdges.push_back(i);
    DigChSearchResultMap oResults;
    for (int64_t K : {int64_t(0), int64_t(5), n / 3, n / 2 + 1, n - 1}) {
        if (!poSamples)
            break;
        for (int lType : {4, 5}) {
            for (int lCount : {1, 2}) {
                int64_t llExpected = -1;
                int lSeen = 0;
                if (lType == 4) {
                    for (int64_t e : vllEdges)
                        if (e > K && ++lSeen == lCount) {
                            llExpected = e;
                            break;
                        }
                } else {
                    for (auto it = vllEdges.rbegin(); it != vllEdges.rend(); ++it)
                        if (*it <= K - 1 && ++lSeen == lCount) {
                            llExpected = *it;
                            break;
                        }
                }
                ST_DI_SEARCH_SET st;
                st.lSearchType = lType;
                st.lCount = lCount;
                st.dStartTime_us = dTimeOf(K);
                QVX_DigChDataSearchThread oSearch(vpoLines[3], &oResults, st);
                bool bFound = false;
                QObject::connect(&oSearch, &QVX_DigChDataSearchThread::sigSearchFinished, &oSearch,
                                 [&bFound](int, int) { bFound = true; }, Qt::DirectConnection);
                oSearch.start();
                oSearch.wait();
                QVX_HAPPENS_AFTER(&oSearch);  // the search's end is ordered by the wait
                const double dTime = QVX_DigChDataSearchThread::getSearchResultTime(&oResults, vpoLines[3]->lGetChID());
                const bool bOk = llExpected < 0 ? !bFound
                                                : bFound && std::abs(dTime - dTimeOf(llExpected)) < dPeriod / 1000;
                vCheck(bOk, QString("search %1 x%2 from sample %3 found %4 (%5), the samples give %6")
                                .arg(lType).arg(lCount).arg(K).arg(bFound).arg(dTime).arg(llExpected));
            }
        }
    }
    // The counter's first line toggles at every sample: columns of many
    // samples change.
    const bool bColumns = !roScratch.voShown.empty() && !roScratch.voShown.front().hasSingleValues();
    vCheck(!bColumns || lChanging > 0, "no column of the run changes: the picture shows no edges");
    vCheck(bColumns || poSamples, "the pass over 16 samples gave no single samples to search on");
}

// One Singleshot on the digital card, then the scratch display over its
// first eight lines and a hexadecimal bus; saved, checked, closed.
void vShowDigitalDisplay(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    if (!poCard || !poCard->poGetDIChannel(7)) {
        g_lsFailures.append("the demo card has fewer than eight digital inputs");
        poWindow->close();
        return;
    }
    const auto fnThen = [poWindow, poCard, poSettings]() {
        auto poScratch = std::make_shared<DigitalScratch>();
        std::vector<QVX_FileDIChannel *> vpoLines;
        for (uint32_t i = 0; i < 8; ++i) {
            QVX_DevDIChannel *poDev = poCard->poGetDIChannel(i);
            vpoLines.push_back(poDev->poGetFileDIChannel());
            poScratch->oBus.m_voDevDIChannels.push_back(poDev);
            poScratch->oRequest.lAddChannel(vpoLines.back(), false, true);
            poScratch->oRequest.vAppendChannelId(vpoLines.back()->lGetChID());
        }
        poScratch->oBus.vSetName(QStringLiteral("Bus 0-7"));
        poScratch->oBus.vSetColor(QColor(255, 200, 40));
        poScratch->oBus.m_iDisplayFormat = QVX_DigitalBus::FORMAT_HEX;
        poScratch->oRequest.lAddChannel(&poScratch->oBus, false, true);
        poScratch->oRequest.vAppendChannelId(poScratch->oBus.lGetChID());
        poScratch->oWindow.setWindowTitle(QStringLiteral("Digital display"));
        auto *poLayout = new QVBoxLayout(&poScratch->oWindow);
        poLayout->setContentsMargins(0, 0, 0, 0);
        poScratch->poScreen = new QVX_DigitalDisplayScreen(&poScratch->oRequest, &poScratch->oWindow);
        poLayout->addWidget(poScratch->poScreen);
        poScratch->oWindow.setGeometry(40, 60, 1200, 620);
        poScratch->oWindow.show();
        // The whole run first (columns of many samples), then 16 samples.
        vAfterDrawn(&poScratch->oWindow, [poWindow, poScratch, vpoLines, poSettings]() {
            QVX_DigitalDisplayScreen *poScreen = poScratch->poScreen;
            poScratch->poThread.reset(new QVX_DigitalDisplayThread(2000, poScreen->lGetPlotWidth(), poSettings,
                                                                   &poScratch->oRequest, 0, 0));
            QVX_DigitalDisplayThread *poThread = poScratch->poThread.get();
            poThread->vSetEngine(static_cast<QVXE_HANDLE>(poSettings->poGetEngine()));
            auto plPasses = std::make_shared<int>(0);
            QObject::connect(poThread, &QVX_BaseDisplayThread::sigSetDisplaySettings, poScreen,
                             [poScratch](const QVX_DisplaySettings &o, DISP_SETTING_TYPE) { poScratch->oArea = o; });
            QObject::connect(
                poThread, &QVX_BaseDisplayThread::sigSetData, poScreen,
                [poWindow, poScratch, vpoLines, plPasses](int32_t lCount, std::vector<QVX_DisplayData *> *pvo) {
                    poScratch->voShown.clear();
                    for (int32_t i = 0; i < lCount && size_t(i) < pvo->size(); ++i)
                        poScratch->voShown.push_back(*(*pvo)[size_t(i)]);
                    QVX_DigitalDisplayScreen *poScreen = poScratch->poScreen;
                    poScreen->setVisibleArea(poScratch->oArea);
                    poScreen->setDisplayData(&poScratch->voShown);
                    vCheck(lCount == 9, QString("the pass sent %1 rows, not 8 lines and the bus").arg(lCount));
                    vCheckDigitalPoints(*poScratch, vpoLines);
                    if (++*plPasses == 1) {
                        // 16 samples from sample 1000 on: one point per sample,
                        // wide enough for the bus texts.
                        QVX_DisplaySettings oZoom = poScratch->oArea;
                        const double dPeriod = vpoLines.front()->dGetSamplePeriod(true);
                        oZoom.dXMin = vpoLines.front()->dGetSampleTime(1000) - dPeriod / 2;
                        oZoom.dXMax = oZoom.dXMin + 16 * dPeriod;
                        poScratch->poThread->setDisplaySettings(oZoom);
                        poScratch->poThread->m_eDisplaySettingType = DISP_SETTING_KEEP;
                        poScratch->poThread->startWork();
                        return;
                    }
                    vOnceChecked(&poScratch->oWindow, [poScratch]() {
                        vCheck(!bOnePlainColour(poScratch->oWindow.grab().toImage()),
                               "the digital display is one plain colour");
                    }, [poWindow, poScratch]() {
                        vSavePicture(poScratch->oWindow.grab(), QStringLiteral("digitaldisplay"));
                        poScratch->poThread.reset();
                        poScratch->oWindow.close();
                        poWindow->close();
                    });
                });
            QObject::connect(poThread, &QVX_InterfaceDataThread::sigErrorOccurred, poScreen, [poWindow](uint32_t dwCode) {
                g_lsFailures.append(QString("the digital pass failed with 0x%1").arg(dwCode, 8, 16, QChar('0')));
                poWindow->close();
            });
            poThread->m_eDisplaySettingType = DISP_SETTING_FULL_X;
            poThread->startWork();
        });
    };
    vAfterSingleshot(poWindow, [] { return bDigitalInputIn(7); }, "the run did not end within the bound", fnThen);
}

// The card's recorded bits of one line, read back through a data-access
// interface of the test's own; empty when the read fails.
std::vector<uint8_t> vReadLineBits(QVX_FileDIChannel *poLine)
{
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    const int64_t n = poLine->qwGetLen(true);
    std::vector<uint8_t> v(size_t(std::max<int64_t>(n, 0)));
    oReader.clearChannelSelection();
    oReader.selectDigitalChannel(poLine->lGetIndexInFile());
    for (int64_t p = 0; p < n;) {
        if (oReader.readDataBlock(poLine->poGetFile(), uint64_t(p)) != 0 || oReader.dwGetReadLength() == 0)
            return {};
        const uint32_t *pdw = oReader.roGetResult().apdwDData[0];
        const int64_t llLen = std::min<int64_t>(oReader.dwGetReadLength(), n - p);
        for (int64_t i = 0; i < llLen; ++i)
            v[size_t(p + i)] = pdw[i] & 1u;
        oReader.freeCurrentBlock(poLine->poGetFile(), false);
        p += llLen;
    }
    return v;
}

// The real "Digital Display(0)" the program opens on the digital card: a
// hexadecimal bus over the first eight lines added as the chooser adds it,
// one Singleshot, the rows drawn; then cursor A locked to line 3 jumps to
// the next rising edge, checked against the recorded bits; the setup record
// taken and applied gives the same record.
void vShowDigitalWindow(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    const QList<QVX_DigitalDisplay *> lpoDisplays = poWindow->findChildren<QVX_DigitalDisplay *>();
    if (!poCard || !poCard->poGetDIChannel(7) || lpoDisplays.size() != 1) {
        g_lsFailures.append(QString("the digital card opened %1 digital displays").arg(lpoDisplays.size()));
        poWindow->close();
        return;
    }
    QVX_DigitalDisplay *poDisplay = lpoDisplays.first();
    vCheck(poDisplay->sGetTitle() == "Digital Display(0)", "the display is titled " + poDisplay->sGetTitle());
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    auto pbBusAdded = std::make_shared<bool>(false);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poCard, poDisplay, pbBusAdded]() {
        QVX_DigitalDisplayControl *c = poDisplay->poGetControl();
        QVX_FileDIChannel *poLast = poCard->poGetDIChannel(7)->poGetFileDIChannel();
        bool bDrawn = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                      !poWindow->poActStartSingle->isChecked() && poLast && poLast->bIsDataValid() && !c->bBusy &&
                      c->pvlGetSplitLines() && c->lCurCopy >= 0;
        int lDrawnRows = 0;
        bool bBusDrawn = false;
        if (bDrawn) {
            for (const QVX_DisplayData &o : c->vvoDataCopies[size_t(c->lCurCopy)]) {
                lDrawnRows += o.getNrOfPoints() > 0;
                bBusDrawn = bBusDrawn || (o.isBus() && o.getNrOfPoints() > 0);
            }
            bDrawn = bBusDrawn && lDrawnRows >= 9;
            // The lines of the run are drawn: a bus over the first eight is
            // added as the chooser adds it.
            if (!*pbBusAdded && lDrawnRows >= 8) {
                *pbBusAdded = true;
                auto *poBus = new QVX_DigitalBus(0x7000);
                for (uint32_t i = 0; i < 8; ++i)
                    poBus->m_voDevDIChannels.push_back(poCard->poGetDIChannel(i));
                poBus->vSetName(QStringLiteral("Bus 0-7"));
                poBus->vSetColor(QColor(255, 200, 40));
                poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_HEX;
                QVX_Settings::poGetInstance()->vAddDigitalBus(poBus);
                std::vector<QVX_Channel *> vpoAdd{poBus};
                Q_EMIT poDisplay->poGetChannels()->sigAddChannels(&vpoAdd);
            }
        }
        if (!bDrawn) {
            if (poClock->elapsed() > kAcquisitionBoundMs) {
                poTimer->stop();
                g_lsFailures.append(QString("the run was not drawn within the bound (%1 rows, busy %2, copy %3 of %4 entries)")
                                        .arg(lDrawnRows).arg(c->bBusy).arg(c->lCurCopy)
                                        .arg(c->lCurCopy >= 0 ? int(c->vvoDataCopies[size_t(c->lCurCopy)].size()) : -1));
                poWindow->close();
            }
            return;
        }
        poTimer->stop();
        vOnceChecked(poWindow, [poCard, poDisplay]() {
            QVX_DigitalDisplayChannels *poPanel = poDisplay->poGetChannels();
            vCheck(!bOnePlainColour(poDisplay->poGetScreen()->grab().toImage()), "the rows are one plain colour");
            const QStringList lsNames = poPanel->getChannelNames();
            vCheck(lsNames.size() == poCard->m_voDIChannels.size() + 1 && lsNames.last() == "Bus 0-7",
                   "the labels are " + lsNames.join(", "));
            // Every label beside its row: the borders the rows use are the
            // labels' own.
            const std::vector<int> &vlLines = poPanel->vlGetSplitLines();
            const QVector<int> &vlRows = poDisplay->poGetScreen()->vlGetSplitLines();
            bool bAligned = !vlLines.empty() && vlRows.size() == int(vlLines.size()) + 1;
            for (size_t i = 0; bAligned && i < vlLines.size(); ++i)
                bAligned = vlRows[int(i)] == vlLines[i];
            vCheck(bAligned, "the rows do not follow the label borders");
        }, [poWindow, poCard, poDisplay]() {
            QVX_DigitalDisplayChannels *poPanel = poDisplay->poGetChannels();
            vSavePicture(poDisplay->grab(), QStringLiteral("digitalwindow"));

            // Cursor A on line 3 from a third of the run: the next rising edge.
            QVX_FileDIChannel *poLine = poCard->poGetDIChannel(3)->poGetFileDIChannel();
            const std::vector<uint8_t> vBits = vReadLineBits(poLine);
            const int64_t n = int64_t(vBits.size());
            const int lLabel = poPanel->findLabelIndex(poCard->poGetDIChannel(3)->lGetChID());
            if (n < 3 || lLabel < 0) {
                g_lsFailures.append("line 3 has no label or its samples could not be read back");
                poWindow->close();
                return;
            }
            poPanel->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(CURSOR_A)->trigger();
            vCheck(poDisplay->poGetControl()->eActiveCursor == CURSOR_A, "locking cursor A did not make it active");
            const int64_t K = n / 3;
            const double dStart = QVX_DigChDataSearchThread::dSampleTime(poLine, K);
            poDisplay->poGetScreen()->setCursorValueX(CURSOR_A, dStart);
            const double dFrom = poDisplay->poGetScreen()->oGetCursorValuePos(CURSOR_A).x();
            int64_t llExpected = -1;
            for (int64_t i = 1; i < n && llExpected < 0; ++i)
                if (vBits[size_t(i)] && !vBits[size_t(i - 1)] && QVX_DigChDataSearchThread::dSampleTime(poLine, i) > dFrom)
                    llExpected = i;
            // The whole run is in view: nothing to scroll.
            vCheck(!poDisplay->poGetScrollBarX()->isEnabled(),
                   "the time bar scrolls although the whole run is in view");
            poDisplay->processToolBarCommand(0x200011);
            vCheck(poDisplay->poGetControl()->bSearchRunning(), "the jump started no search");
            // A second jump while the first searches is dropped.
            poDisplay->processToolBarCommand(0x200013);
            vCheck(poDisplay->stGetJumpRequest().lSearchType == 0, "a jump during a running search was taken");
            auto poWait = std::make_shared<QElapsedTimer>();
            poWait->start();
            auto *poPoll = new QTimer(qApp);
            QObject::connect(poPoll, &QTimer::timeout, [=]() {
                QVX_DigitalDisplayControl *c = poDisplay->poGetControl();
                if ((c->bSearchRunning() || c->bBusy) && poWait->elapsed() < 20000)
                    return;
                poPoll->stop();
                const double dExpected = llExpected < 0 ? 0 : QVX_DigChDataSearchThread::dSampleTime(poLine, llExpected);
                const double dFound = QVX_DigChDataSearchThread::getSearchResultTime(poDisplay->poGetSearchResults(),
                                                                                       poLine->lGetChID());
                const QVX_DisplaySettings *poView = c->getCurrentZoomEntry();
                const double dPixel = (poView->dXMax - poView->dXMin) / std::max(1, c->lScreenWidth);
                const double dCursor = poDisplay->poGetScreen()->oGetCursorValuePos(CURSOR_A).x();
                vCheck(llExpected >= 0 && std::abs(dFound - dExpected) < poLine->dGetSamplePeriod(true) / 1000,
                       QString("the jump found %1 us, the recorded bits give sample %2 at %3 us")
                           .arg(dFound).arg(llExpected).arg(dExpected));
                vCheck(std::abs(dCursor - dExpected) <= 2 * dPixel,
                       QString("cursor A stands at %1 us, not at the edge at %2 us").arg(dCursor).arg(dExpected));
                // The setup record taken, applied and taken again.
                const QVX_DigitalDisplaySetup o1 = poDisplay->getDisplaySetup();
                poDisplay->applyDisplaySetup(o1, false);
                const QVX_DigitalDisplaySetup o2 = poDisplay->getDisplaySetup();
                vCheck(o1.oChNamesList == o2.oChNamesList && o1.dZoomMinX == o2.dZoomMinX &&
                           o1.dZoomMaxX == o2.dZoomMaxX && o1.lZoomNumXTicks == o2.lZoomNumXTicks &&
                           o1.lActiveCursor == o2.lActiveCursor && o1.bDrawHighLevelShade == o2.bDrawHighLevelShade &&
                           std::abs(o1.dCursorAPosX - o2.dCursorAPosX) <= 2 * dPixel,
                       "the setup record does not survive being applied");
                poWindow->close();
            });
            poPoll->start(20);
        });
    });
    poTimer->start(20);
}

// The jump-to-location dock of the tool bar on the demo digital card: after
// one run, cursor A locked to line 0, "Jumps to next positive edge" from the
// data start and then twice from the cursor moves cursor A to the 1st, 2nd
// and 3rd rising edge that the recorded samples hold; from the data end the
// display says it found nothing.
void vShowJumpDock(QVX_MainWindow *poWindow)
{
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    const QList<QVX_DigitalDisplay *> lpoDisplays = poWindow->findChildren<QVX_DigitalDisplay *>();
    if (!poCard || !poCard->poGetDIChannel(0) || lpoDisplays.size() != 1) {
        g_lsFailures.append(QString("the digital card opened %1 digital displays").arg(lpoDisplays.size()));
        poWindow->close();
        return;
    }
    QVX_DigitalDisplay *poDisplay = lpoDisplays.first();
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poCard, poDisplay]() {
        QVX_DigitalDisplayControl *c = poDisplay->poGetControl();
        QVX_FileDIChannel *poLine = poCard->poGetDIChannel(0)->poGetFileDIChannel();
        const bool bDrawn = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                            !poWindow->poActStartSingle->isChecked() && poLine && poLine->bIsDataValid() &&
                            !c->bBusy && c->lCurCopy >= 0 && !c->vvoDataCopies[size_t(c->lCurCopy)].empty();
        if (!bDrawn) {
            if (poClock->elapsed() > kAcquisitionBoundMs) {
                poTimer->stop();
                g_lsFailures.append("the run was not drawn within the bound");
                poWindow->close();
            }
            return;
        }
        poTimer->stop();
        const std::vector<uint8_t> vBits = vReadLineBits(poLine);
        QVX_DigitalDisplayChannels *poPanel = poDisplay->poGetChannels();
        const int lLabel = poPanel->findLabelIndex(poCard->poGetDIChannel(0)->lGetChID());
        if (vBits.size() < 3 || lLabel < 0) {
            g_lsFailures.append("line 0 has no label or its samples could not be read back");
            poWindow->close();
            return;
        }
        // The user locks cursor A to line 0 and opens the dock from the tool bar.
        poPanel->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(CURSOR_A)->trigger();
        // Line 0 changes every sample: the first 100 samples in view, so that
        // a pixel is shorter than a sample and every edge has its own.
        poDisplay->poGetControl()->jumpToIntervalX(QVX_DigChDataSearchThread::dSampleTime(poLine, 0),
                                                   QVX_DigChDataSearchThread::dSampleTime(poLine, 100));
        poDisplay->poGetScreen()->setCursorValueX(CURSOR_A, QVX_DigChDataSearchThread::dSampleTime(poLine, 0));
        auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("DigJumpToLocation"));
        poWindow->poActDDispJumpToLocation->trigger();
        vCheck(poDock && poDock->isVisible(), "the tool bar button did not show the \"Jump to location\" dock");
        QVX_DlgDigitalJumpToLocation *poJump = poWindow->poDlgJumpToLocation;
        vCheck(poJump->findChild<QLineEdit *>(QStringLiteral("poLineEditChNameCurA"))->text() ==
                   poCard->poGetDIChannel(0)->sGetName(),
               "the dock does not show line 0 on cursor A");
        if (poDock) {
            // Over the left docks, beside the display and its cursor.
            poDock->move(poWindow->geometry().left() + 10, poWindow->geometry().top() + 380);
            poDock->raise();
        }
        auto pvllEdges = std::make_shared<std::vector<int64_t>>();
        auto *poNext = poJump->findChild<QToolButton *>(QStringLiteral("poButtonJumpNextEdgePos"));
        auto plJumps = std::make_shared<int>(0);
        auto poWait = std::make_shared<QElapsedTimer>();
        poWait->start();
        auto *poPoll = new QTimer(qApp);
        // Once the display is idle, its dock shown where it was moved.
        vWhenReady(poWindow, [poDisplay] {
            QVX_DigitalDisplayControl *c = poDisplay->poGetControl();
            return !c->bBusy && !c->bSearchRunning();
        }, [=]() {
            vDrawnOnScreen(poDock);
            // The first three rising edges of the run, from the recorded bits;
            // the first jump starts at the data start, the others at cursor A.
            for (size_t i = 1; i < vBits.size() && pvllEdges->size() < 3; ++i)
                if (vBits[i] && !vBits[i - 1])
                    pvllEdges->push_back(int64_t(i));
            if (pvllEdges->size() < 3) {
                g_lsFailures.append(QString("the demo pattern of line 0 holds %1 rising edges").arg(pvllEdges->size()));
                poWindow->close();
                return;
            }
            QVX_DialogAnswerer::bSetField(poJump, QStringLiteral("poComboBoxStartPoint"), QStringLiteral("Data start"));
            QTest::mouseClick(poNext, Qt::LeftButton);
            poWait->restart();
            poPoll->start(20);
        });
        QObject::connect(poPoll, &QTimer::timeout, [=]() {
            QVX_DigitalDisplayControl *c = poDisplay->poGetControl();
            if ((c->bSearchRunning() || c->bBusy) && poWait->elapsed() < 20000)
                return;
            const int64_t llEdge = (*pvllEdges)[size_t(*plJumps)];
            const double dExpected = QVX_DigChDataSearchThread::dSampleTime(poLine, llEdge);
            // The hit is the edge's own sample; the cursor is drawn on the
            // pixel that holds it.
            const double dFound = QVX_DigChDataSearchThread::getSearchResultTime(poDisplay->poGetSearchResults(),
                                                                                   poLine->lGetChID());
            const QVX_DisplaySettings *poView = c->getCurrentZoomEntry();
            const double dPixel = (poView->dXMax - poView->dXMin) / std::max(1, c->lScreenWidth);
            const double dCursor = poDisplay->poGetScreen()->oGetCursorValuePos(CURSOR_A).x();
            vCheck(std::abs(dFound - dExpected) < poLine->dGetSamplePeriod(true) / 2 &&
                       std::abs(dCursor - dExpected) <= 2 * dPixel,
                   QString("jump %1: found %2 us, cursor A at %3 us, not at rising edge %1 (sample %4, %5 us)")
                       .arg(*plJumps + 1).arg(dFound).arg(dCursor).arg(llEdge).arg(dExpected));
            if (++*plJumps < 3) {
                QVX_DialogAnswerer::bSetField(poJump, QStringLiteral("poComboBoxStartPoint"), QStringLiteral("Cursor"));
                QTest::mouseClick(poNext, Qt::LeftButton);
                poWait->restart();
                return;
            }
            poPoll->stop();
            vAfterDrawn(poWindow, [=]() {
                vSavePicture(oScreenOr(poWindow), QStringLiteral("jumpdock"));
                // From the data end there is no next edge: the display says so.
                QVX_DialogAnswerer oBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
                QVX_DialogAnswerer::bSetField(poJump, QStringLiteral("poComboBoxStartPoint"), QStringLiteral("Data end"));
                QTest::mouseClick(poNext, Qt::LeftButton);
                vCheck(oBox.bWaitAnswered() && oBox.sGetTitle() == QLatin1String("Search Unsuccessful") &&
                           oBox.sGetText() == QLatin1String("Edge or level not found."),
                       "no \"Search Unsuccessful\" box from the data end: " + oBox.sGetFailure());
                poWindow->close();
            });
        });
    });
    poTimer->start(20);
}

// "&New" open with the test plug-in's group "Filters" unfolded.
void vShowPlugInMenu(QVX_MainWindow *poWindow)
{
    QMenu *poNew = poWindow->poMenuNew;
    poWindow->menuBar()->setActiveAction(poNew->menuAction());
    vWhenReady(poWindow, [poNew] { return poNew->isVisible(); }, [poWindow, poNew]() {
        QMenu *poGroup = nullptr;
        for (QAction *poEntry : poNew->actions()) {
            if (poEntry->menu() && poEntry->menu()->title() == "Filters")
                poGroup = poEntry->menu();
        }
        vCheck(poNew->isVisible(), "the menu \"&New\" did not open");
        vCheck(poGroup && poGroup->actions().size() == 1 && poGroup->actions().at(0)->text() == "Gain x2"
                   && poGroup->actions().at(0)->isEnabled() && !poGroup->actions().at(0)->icon().isNull(),
               "the group \"Filters\" does not offer the test plug-in, enabled, with its icon");
        if (poGroup)
            poNew->setActiveAction(poGroup->menuAction());
        vWhenReady(poWindow, [poGroup] { return poGroup && poGroup->isVisible(); }, [poWindow, poNew, poGroup]() {
            vCheck(poGroup && poGroup->isVisible(), "the group \"Filters\" did not open");
            vDrawnOnScreen(poGroup);
            const QString sScreen = g_sOutDir + "/quvex6_pluginmenu.png";
            if (QGuiApplication::primaryScreen())
                vCheck(QGuiApplication::primaryScreen()->grabWindow(0).save(sScreen, "PNG"),
                       "the screen could not be saved");
            std::printf("screen: %s\n", qPrintable(sScreen));
            poNew->hide();
            // Chosen, the plug-in's settings dialog opens (modal); it is
            // pictured and cancelled.
            auto poClock = std::make_shared<QElapsedTimer>();
            poClock->start();
            auto *poPoll = new QTimer(poWindow);
            QObject::connect(poPoll, &QTimer::timeout, poWindow, [poPoll, poClock]() {
                QWidget *poDialog = QApplication::activeModalWidget();
                if (poDialog && poDialog->objectName() == "QVX_DlgCalcPlugIn" && poDialog->isVisible()) {
                    poPoll->stop();
                    vAfterDrawn(poDialog, [poDialog]() {
                        const QString sDialog = g_sOutDir + "/quvex6_plugindialog.png";
                        if (QGuiApplication::primaryScreen())
                            vCheck(QGuiApplication::primaryScreen()->grabWindow(0).save(sDialog, "PNG"),
                                   "the screen could not be saved");
                        std::printf("screen: %s\n", qPrintable(sDialog));
                        static_cast<QDialog *>(poDialog)->reject();
                    });
                } else if (poClock->elapsed() > 20000) {
                    poPoll->stop();
                    vCheck(false, "the plug-in's settings dialog did not open");
                    if (poDialog)
                        poDialog->close();
                }
            });
            poPoll->start(50);
            if (poGroup && !poGroup->actions().isEmpty())
                poGroup->actions().at(0)->trigger();
            poWindow->close();
        });
    });
}

// Polls until the window is exposed and its delayed start-up has opened the
// default project, then checks and closes it; gives up after a bound.
// Writes a small native data file of two sine channels through the engine;
// the path, or an empty text when the engine refused.
QString sWriteDataFile(const QString &sPath, int64_t llLen = 256)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_File oFile(0, sPath, QVX_File::kFormatNative);
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_FileAIChannel oFirst(0), oSecond(1);
    oFirst.vSetName("pressure");
    oSecond.vSetName("flow");
    for (QVX_FileAIChannel *po : {&oFirst, &oSecond}) {
        po->vSetLen(llLen);
        po->vSetSampleRate(1e6);
    }
    // One generator code and parameter block per channel.
    ST_QVXE_GENSINE astSine[2] = {{2, 0.0, 1000, -1000, 0}, {5, 0.0, 500, -500, 0}};
    const uint32_t adwCodes[2] = {QVXE_GEN_SINE, QVXE_GEN_SINE};
    const void *apvParams[2] = {&astSine[0], &astSine[1]};
    if (oAccess.openFile(&oFile, 6) != 0
        || oAccess.writeChannelInfo(oFirst.oGetChInfo(), oFirst.dwGetType(), 0, &oFile) != 0
        || oAccess.writeChannelInfo(oSecond.oGetChInfo(), oSecond.dwGetType(), 1, &oFile) != 0
        || QVXFile_dwGenerateData(poSettings->poGetEngine(), oFile.hGetHandle(), adwCodes, apvParams) != 0
        || oAccess.closeFile(&oFile) != 0)
        return QString();
    return oFile.sGetPath();
}

// The "Output Channels" dock with the first channel of an opened data file
// dropped from the "Input Channels" dock onto output 0; then the window
// closes.
void vShowOutputTree(QVX_MainWindow *poWindow)
{
    const QString sFiles = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_outputtree_files";
    QDir(sFiles).removeRecursively();
    QDir().mkpath(sFiles);
    const QString sPath = sWriteDataFile(sFiles + "/replay.qvxdat", 8192);
    vCheck(!sPath.isEmpty(), "the data file could not be written");
    const QStringList lsPaths{sPath};
    const uint32_t dwResult = poWindow->openDataFiles(&lsPaths);
    vCheck(dwResult == 0, QString("the import gave 0x%1").arg(dwResult, 8, 16, QChar('0')));
    // Once the opened file's channel has its row in the input tree.
    vWhenReady(poWindow, [poWindow] {
        auto *poInput = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
        QVX_Channel *poSignal = QVX_Settings::poGetInstance()->poGetChannelByName("pressure");
        return poInput && poSignal && poInput->poFindRow(poSignal);
    }, [poWindow]() {
        auto *poInput = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
        auto *poOutput = poWindow->findChild<QVX_DlgChannelListOutput *>("poChannelListOutput");
        QDockWidget *poDock = poWindow->findChild<QDockWidget *>("Output Channels");
        QVX_Channel *poSignal = QVX_Settings::poGetInstance()->poGetChannelByName("pressure");
        QVX_TreeChannelItem *poSource = poInput && poSignal ? poInput->poFindRow(poSignal) : nullptr;
        if (!poDock || !poOutput || !poSource || poOutput->vpoAOChannelItems.size() != 2) {
            g_lsFailures.append("the output tree, its two outputs or the opened channel's row is missing");
            poWindow->close();
            return;
        }
        vFloatBeside(poWindow, poDock, 260);
        QByteArray ay;
        QMimeData oMime;
        oMime.setData(poInput->sBuildDragData({poSource}, ay), ay);
        QVX_TreeChannelItem *poRow = poOutput->vpoAOChannelItems[0];
        const QPoint oAt = poOutput->visualItemRect(poRow).center();
        QDragEnterEvent oEnter(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(poOutput->viewport(), &oEnter);
        QDragMoveEvent oMove(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        oMove.setAccepted(oEnter.isAccepted());
        QApplication::sendEvent(poOutput->viewport(), &oMove);
        QDropEvent oDrop(oAt, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(poOutput->viewport(), &oDrop);
        auto *poOut0 = static_cast<QVX_DevAOChannel *>(poRow->poChannel);
        vCheck(oDrop.isAccepted(), "the output tree refused the drop");
        vCheck(poRow->text(1) == "pressure", "output 0 shows \"" + poRow->text(1) + "\"");
        vCheck(poOut0->poGetAssignedChannel() == poSignal->poGetFileAIChannel(), "output 0 holds another signal");
        vCheck(poRow->bValid && poOut0->bIsEnabled(), "output 0 is not valid and on after the drop");
        vCheck(poOutput->vpoAOChannelItems[1]->text(1).isEmpty(), "output 1 shows a signal");
        vAfterDrawn(poWindow, [poWindow, poDock]() {
            vSavePicture(oScreenOr(poWindow), QStringLiteral("outputtree"));
            vSavePicture(poDock->grab(), QStringLiteral("outputtree_dock"));
            poWindow->close();
        });
    });
}

// A right click on analog output 0 of the "Output Channels" dock: its menu
// is saved open, with "Output" opened, then closed.
void vShowOutputMenu(QVX_MainWindow *poWindow)
{
    auto *poTree = poWindow->findChild<QVX_DlgChannelListOutput *>("poChannelListOutput");
    QTreeWidgetItem *poRow = poTree && !poTree->vpoAOChannelItems.empty() ? poTree->vpoAOChannelItems[0] : nullptr;
    vCheck(poRow != nullptr, "analog output 0 has no row");
    if (!poRow) {
        poWindow->close();
        return;
    }
    poTree->scrollToItem(poRow);
    // On the output's name, as a user clicks it.
    const QPoint oAt(poTree->header()->sectionViewportPosition(0) + poTree->header()->sectionSize(0) / 2,
                     poTree->visualItemRect(poRow).center().y());
    // The right press selects the row the menu is for.
    QTest::mousePress(poTree->viewport(), Qt::RightButton, Qt::NoModifier, oAt);
    QTest::mouseRelease(poTree->viewport(), Qt::RightButton, Qt::NoModifier, oAt);
    vWhenReady(poWindow, [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, [poTree]() {
        auto *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        vCheck(poMenu == poTree->poMenuAO, "the right click opened no analog output menu");
        if (!poMenu) {
            g_lsFailures.append("no menu to close");
            return;
        }
        QStringList lsEntries;
        QAction *poOutput = nullptr;
        for (QAction *poAction : poMenu->actions()) {
            if (poAction->isSeparator() || !poAction->isVisible())
                continue;
            lsEntries << poAction->text();
            if (poAction->text() == "Output" && poAction->menu())
                poOutput = poAction;
        }
        const QStringList lsWanted{"Enable", "Disable", "Output", "Offset", "Stop Level", "Settings ...",
                                   "Show Report Template Name", "Show"};
        vCheck(lsEntries == lsWanted, "the output menu offers " + lsEntries.join(", "));
        vCheck(poOutput != nullptr, "the menu has no \"Output\"");
        if (poOutput)
            poMenu->setActiveAction(poOutput);
        vWhenReady(poMenu, [poOutput] { return poOutput && poOutput->menu() && poOutput->menu()->isVisible(); },
                   [poTree, poMenu, poOutput]() {
            QMenu *poSub = poOutput ? poOutput->menu() : nullptr;
            vDrawnOnScreen(poSub ? poSub : poMenu);
            QString sChecked;
            for (QAction *poAction : poSub ? poSub->actions() : QList<QAction *>())
                if (poAction->isChecked())
                    sChecked = poAction->text();
            const QString sShown = poTree->vpoAOChannelItems[0]->text(QVX_DlgChannelListOutput::kColAmplitude);
            vCheck(!sChecked.isEmpty() && sChecked == sShown,
                   "\"Output\" checks \"" + sChecked + "\", the row shows \"" + sShown + "\"");
            vCheck(poSub && poSub->isVisible(), "\"Output\" did not open");
            vSavePicture(oScreenOr(poMenu), "outputmenu");
            if (poSub)
                poSub->close();
            poMenu->close();
        });
    });
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poTree->viewport()->mapToGlobal(oAt));
    QApplication::sendEvent(poTree->viewport(), &oEvent);
    poWindow->close();
}

// The "Input Channels" dock after the start on two cards and one import,
// with every column on; then the window closes.
void vShowChannelTree(QVX_MainWindow *poWindow)
{
    const QString sFiles = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_channeltree_files";
    QDir(sFiles).removeRecursively();
    QDir().mkpath(sFiles);
    const QString sPath = sWriteDataFile(sFiles + "/bench run.qvxdat");
    vCheck(!sPath.isEmpty(), "the data file could not be written");
    const QStringList lsPaths{sPath};
    const uint32_t dwResult = poWindow->openDataFiles(&lsPaths);
    vCheck(dwResult == 0, QString("the import gave 0x%1").arg(dwResult, 8, 16, QChar('0')));
    // Once the tree holds the opened file's node.
    vWhenReady(poWindow, [poWindow, sPath] {
        auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
        return poTree && poTree->oFileNodes.value(sPath, nullptr);
    }, [poWindow, sPath]() {
        QDockWidget *poDock = poWindow->findChild<QDockWidget *>("Input Channels");
        QVX_DlgChannelList *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
        vCheck(poDock && poTree, "the input channel tree is missing");
        if (!poDock || !poTree) {
            poWindow->close();
            return;
        }
        vFloatBeside(poWindow, poDock, 640);
        poDock->resize(900, 640);
        for (QAction *poToggle : {poTree->poActShowColor, poTree->poActShowPath, poTree->poActShowTerm,
                                  poTree->poActShowType, poTree->poActShowCoupling, poTree->poActShowBWLimit,
                                  poTree->poActShowRange, poTree->poActShowOffset, poTree->poActShowDigiBits,
                                  poTree->poActShowThreshold}) {
            poToggle->setChecked(false);
            poToggle->setChecked(true);
        }
        poTree->slShowAverage(true);
        for (int i = 0; i < poTree->columnCount(); ++i)
            vCheck(!poTree->isColumnHidden(i), QString("column %1 stays hidden").arg(i));
        QStringList lsShown;
        for (int i = 0; i < poTree->topLevelItemCount(); ++i)
            if (!poTree->topLevelItem(i)->isHidden())
                lsShown << poTree->topLevelItem(i)->text(0);
        vCheck(lsShown == QStringList({"Analog Input", "Digital Input", "Import"}), "shown groups: " + lsShown.join(", "));
        auto sChild = [](QTreeWidgetItem *po, int i) { return po && i < po->childCount() ? po->child(i)->text(0) : QString(); };
        vCheck(sChild(poTree->poItemAIGroup, 0) == "Quaz.4440-x8 SN100000", "analog card: " + sChild(poTree->poItemAIGroup, 0));
        vCheck(sChild(poTree->poItemDIGroup, 0) == "Quaz.7510-x8 SN100002", "digital card: " + sChild(poTree->poItemDIGroup, 0));
        QVX_TreeChannelItem *poNode = poTree->oFileNodes.value(sPath, nullptr);
        vCheck(poNode && poNode->text(0) == "bench run.qvxdat", "no file node \"bench run.qvxdat\"");
        vCheck(poNode && poNode->childCount() == 2, "the file node does not hold the file's two channels");
        poTree->scrollToItem(poNode);
        vAfterDrawn(poWindow, [poWindow, poDock]() {
            vSavePicture(oScreenOr(poWindow), "channeltree");
            vSavePicture(poDock->grab(), "channeltree_dock");
            poWindow->close();
        });
    });
}

// With "infodock": an FFT display beside "Analog Display(0)" and the "Info"
// dock floated beside the window, listing both displays' blocks
// (quvex6_infodock_<platform>.png).
void vShowInfoDock(QVX_MainWindow *poWindow)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Info"));
    auto *poTree = poWindow->findChild<QVX_DlgInfoTree *>(QStringLiteral("poInfoTree"));
    if (!poDock || !poTree) {
        g_lsFailures.append("no \"Info\" dock with its tree");
        poWindow->close();
        return;
    }
    poWindow->slNewFFTDisplay();
    vFloatBeside(poWindow, poDock, 420);
    poWindow->poGetMdiArea()->slTileSubWindows();
    vOnceChecked(poWindow, [poWindow, poDock, poTree]() {
        auto sRow = [poTree](const QString &sHeader) {
            const QList<QTreeWidgetItem *> lo = poTree->findItems(sHeader, Qt::MatchExactly);
            return lo.isEmpty() || !lo.first()->childCount() ? QString() : lo.first()->child(0)->text(0);
        };
        vCheck(sRow("Analog Displays") == QLatin1String("Analog Display (0)"),
               "the dock lists \"" + sRow("Analog Displays") + "\" under \"Analog Displays\"");
        vCheck(sRow("FFT Displays").startsWith(QLatin1String("FFT Display (")),
               "the dock lists \"" + sRow("FFT Displays") + "\" under \"FFT Displays\"");
    }, [poWindow, poDock, poTree]() {
        vSavePicture(oScreenOr(poWindow), QStringLiteral("infodock"));
        vSavePicture(poDock->grab(), QStringLiteral("infodock_dock"));
        poWindow->close();
    });
}

// The project road through the File menu: a new project P1, one
// Singleshot, "Save Project", "Close Project" (the temporary project comes
// back), "Open Project / Setup..." of P1's file, "Save Project as..." P2;
// the window titled "     [P2]" with the project navigator is saved for
// review.
void vShowProjectRoad(QVX_MainWindow *poWindow)
{
    QVX_Project *poProject = poWindow->poGetProject();
    const QString sWork = QDir::homePath() + QStringLiteral("/road");
    QDir().mkpath(sWork);
    {
        QVX_DialogAnswerer oSettings(
            "QVX_DlgProjectSettings",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditProjectName", "P1"),
                                        QVX_DialogAnswerer::actSetField("poLineEditProjectLocation", sWork),
                                        QVX_DialogAnswerer::actSetField("poRadioButtonSaveCacheDataAlways", true),
                                        QVX_DialogAnswerer::actClickText("Ok")}));
        // Whatever the start left unsaved in the default project is not kept.
        QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 300);
        poWindow->poActFileProjectNew->trigger();
        vCheck(oSettings.bAnswered() && poProject->bIsOpen() && !poProject->bIsTemporary(),
               "\"New Project...\" did not create P1: " + oSettings.sGetFailure());
    }
    bool bReady = false;
    const QMetaObject::Connection oReady =
        QObject::connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, [&bReady]() { bReady = true; });
    poWindow->poActToggleTriggerEnable->setChecked(true);
    vCheck(QTest::qWaitFor([poWindow]() { return poWindow->poActStartSingle->isEnabled(); }, 20000),
           "Singleshot cannot start");
    poWindow->poActStartSingle->trigger();
    vCheck(QTest::qWaitFor([&]() { return bReady && !poWindow->poGetControl()->bIsHardwareBusy(); }, 30000),
           "the Singleshot run did not end");
    QObject::disconnect(oReady);
    vCheck(poWindow->poActFileProjectSave->isEnabled() && poWindow->poActFileProjectClose->isVisible(),
           "P1 offers no \"Save Project\" or \"Close Project\"");
    poWindow->poActFileProjectSave->trigger();
    vCheck(QFileInfo(sWork + "/P1/data/P1.qvxdat").isFile(), "P1 was not saved with its data");
    {
        // Saved just now: the close asks nothing.
        QVX_DialogAnswerer oNoQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Cancel), 300);
        poWindow->poActFileProjectClose->trigger();
        vCheck(!oNoQuestion.bAnswered(), "the close of a saved project asked " + oNoQuestion.sGetText());
    }
    vCheck(poProject->bIsOpen() && poProject->bIsTemporary(), "closing P1 did not bring the temporary project back");
    vCheck(!poWindow->poActFileProjectClose->isVisible(), "the default project offers \"Close Project\"");
    {
        QVX_DialogAnswerer oChoose("QFileDialog", [&sWork](QWidget *poDialog) {
            vCheck(poDialog->windowTitle() == QLatin1String("Choose project or setup file"),
                   "the open dialog is titled " + poDialog->windowTitle());
            return QVX_DialogAnswerer::actSelectFile(sWork + "/P1/P1.qvxprj")(poDialog);
        });
        poWindow->poActFileProjectOpen->trigger();
        vCheck(oChoose.bAnswered(), "the open dialog was not answered: " + oChoose.sGetFailure());
    }
    vCheck(poProject->bIsOpen() && !poProject->bIsTemporary(), "P1 does not open again");
    vCheck(poWindow->poActFileProjectClose->isVisible() && poWindow->poActFileProjectZip->isVisible(),
           "the reopened P1 offers no \"Close Project\" or \"Zip Project...\"");
    {
        // The location is chosen with "...", as the field takes no typing.
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave", [&sWork](QWidget *poDialog) {
            QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sWork));
            if (!QVX_DialogAnswerer::bClickText(poDialog, "...") || !oChooser.bAnswered())
                return false;
            return QVX_DialogAnswerer::bSetField(poDialog, "poLineEditProjectName", "P2") &&
                   QVX_DialogAnswerer::bClickText(poDialog, "Ok");
        });
        poWindow->poActFileProjectSaveAs->trigger();
        vCheck(oSave.bAnswered() && QFileInfo(sWork + "/P2/P2.qvxprj").isFile(),
               "saving as P2 failed: " + oSave.sGetFailure());
    }
    const QString sTitle = QVX_Settings::poGetInstance()->sGetProgramTitle() + QStringLiteral("     [P2]");
    vCheck(poWindow->windowTitle().startsWith(sTitle), "the window is titled \"" + poWindow->windowTitle() + "\"");
    vAfterDrawn(poWindow, [poWindow]() {
        vSavePicture(oScreenOr(poWindow), QStringLiteral("project"));
        poWindow->close();
    });
}

// With "filesettings": "Store always to file" chosen in the storage dialog,
// then the dialog shown again on "Location" over the window with the file
// select tool bar; the window closes after the pictures.
void vShowFileSettings(QVX_MainWindow *poWindow)
{
    QToolBar *poBar = poWindow->findChild<QToolBar *>("FileSelectToolBar");
    {
        QVX_DialogAnswerer oChoose("QVX_DlgFileSettings", [](QWidget *poWidget) {
            auto *poDialog = qobject_cast<QVX_DlgFileSettings *>(poWidget);
            poDialog->poTabWidget->setCurrentIndex(2);
            QCoreApplication::processEvents();
            QTest::mouseClick(poDialog->poRadioButtonFile, Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, poDialog->poRadioButtonFile->height() / 2));
            return poDialog->poRadioButtonFile->isChecked()
                   && QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        });
        poWindow->poActSetFileSettings->trigger();
        vCheck(oChoose.bAnswered(), "the storage dialog was not answered: " + oChoose.sGetFailure());
    }
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    vCheck(!poSettings->bGetUseTmpFile() && !poSettings->bGetUseContinFiles(), "\"Store always to file\" was not stored");
    vCheck(poBar && poBar->isVisible(), "the file select tool bar is not shown");
    auto *poChooser = poBar ? poBar->findChild<QVX_DlgSelectFile *>() : nullptr;
    vCheck(poChooser && poChooser->poLineEditFileName->text() == poSettings->sGetDataFileName(),
           "the tool bar does not name the data file");
    QVX_DialogAnswerer oShow("QVX_DlgFileSettings", [poWindow](QWidget *poWidget) {
        auto *poDialog = qobject_cast<QVX_DlgFileSettings *>(poWidget);
        vCheck(poDialog->poTabWidget->currentIndex() == 2, "the dialog did not open on \"Location\"");
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("filesettings"));
        vSaveDialog(poDialog, QStringLiteral("filesettings_dialog"), QStringLiteral("File Settings"));
        vCheck(poDialog->poRadioButtonFile->isChecked() && poDialog->poGroupFileSettings->isEnabled(),
               "the dialog does not show \"Store always to file\"");
        vCheck(poDialog->poLineEditFilePath->path() == QVX_Settings::poGetInstance()->sGetDataFilePath(),
               "the dialog does not show the data file");
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    poWindow->poActSetFileSettings->trigger();
    vCheck(oShow.bAnswered(), "the storage dialog was not shown again: " + oShow.sGetFailure());
    poWindow->close();
}

// With "calibration": Hardware → "Calibration" over the window on the demo
// digitizer, after its calibration ran to the end; the window closes after
// the pictures.
void vShowCalibration(QVX_MainWindow *poWindow)
{
    QVX_DialogAnswerer oShow("QVX_DlgCalibrationClass", [poWindow](QWidget *poDialog) {
        auto *poStart = poDialog->findChild<QPushButton *>("poStartButton");
        auto *poText = poDialog->findChild<QTextEdit *>("poTextDisplay");
        auto *poBar = poDialog->findChild<QProgressBar *>("poProgressSingleCard");
        if (!poStart || !poText || !poBar)
            return false;
        poStart->click();
        (void)QTest::qWaitFor([poStart] { return poStart->isEnabled(); }, kAcquisitionBoundMs);
        vCheck(poText->toPlainText() == "Starting the automatic offset and gain calibration for Quaz.4440-x8 SN100000\n"
                                        "Calibrating demo card\nCalibration done",
               "the calibration shows: " + poText->toPlainText());
        vCheck(poBar->value() == 100, "the card's bar ends at " + QString::number(poBar->value()));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("calibration"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("calibration_dialog"),
                    QStringLiteral("Select card for calibration"));
        return QVX_DialogAnswerer::bClickText(poDialog, QStringLiteral("Close"));
    });
    poWindow->poActCalibration->trigger();
    vCheck(oShow.bAnswered(), "the calibration dialog was not shown: " + oShow.sGetFailure());
    poWindow->close();
}

// With "remoterequest": this instance, controlled, asked by another one to
// be controlled. Two network objects on 127.0.0.1 carry the request (the
// window's own remote control sends nothing); the controlled one's
// dispatcher belongs to the window, so the question "Remote control
// request" comes over it. It is pictured and answered No.
void vShowRemoteRequest(QVX_MainWindow *poWindow)
{
    const uint16_t wPortA = qvxloopback::wFreePort();
    const uint16_t wPortB = qvxloopback::wFreePort();
    auto oEndpoint = [](uint16_t wBind, uint16_t wSendTo) {
        QVX_Network::Endpoint o;
        o.oSendAddress = QHostAddress(QHostAddress::LocalHost);
        o.wSendPort = wSendTo;
        o.oBindAddress = QHostAddress(QHostAddress::LocalHost);
        o.wBindPort = wBind;
        o.bShareAddress = false;
        return o;
    };
    QVX_Network oA(oEndpoint(wPortA, wPortB));
    QVX_Network oB(oEndpoint(wPortB, wPortA));
    oA.vSetName(QStringLiteral("Lab bench 3"));
    oA.vSetRole(1);
    oB.vSetRole(2);
    auto *poRemote = new QVX_RemoteControl(poWindow, poWindow, &oB);
    QVX_DialogAnswerer oShow("QVX_RemoteControlRequest", [poWindow](QWidget *poDialog) {
        auto *poBox = qobject_cast<QMessageBox *>(poDialog);
        vCheck(poBox && poBox->text() == "Allow Lab bench 3 (127.0.0.1) to control this Quvex6 session?",
               "the question reads: " + (poBox ? poBox->text() : QString()));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("remoterequest"));
        return QVX_DialogAnswerer::actClick(QMessageBox::No)(poDialog);
    });
    oA.slSendNetworkMessage(QStringLiteral("connect"), oB.dwGetOwnId());
    vCheck(oShow.bWaitAnswered(), "the remote control request was not asked: " + oShow.sGetFailure());
    vCheck(oShow.sGetTitle() == "Remote control request", "the question is titled " + oShow.sGetTitle());
    vCheck(!oB.bGetConnected(), "the request answered No connected the instance");
    delete poRemote;
    poWindow->close();
}

// Two network objects on 127.0.0.1 sending to each other, for the remote
// modes: the window's own remote control sends nothing.
struct LoopbackPair
{
    LoopbackPair()
    {
        const uint16_t wPortA = qvxloopback::wFreePort();
        const uint16_t wPortB = qvxloopback::wFreePort();
        auto oEndpoint = [](uint16_t wBind, uint16_t wSendTo) {
            QVX_Network::Endpoint o;
            o.oSendAddress = QHostAddress(QHostAddress::LocalHost);
            o.wSendPort = wSendTo;
            o.oBindAddress = QHostAddress(QHostAddress::LocalHost);
            o.wBindPort = wBind;
            o.bShareAddress = false;
            return o;
        };
        poA = std::make_unique<QVX_Network>(oEndpoint(wPortA, wPortB));
        poB = std::make_unique<QVX_Network>(oEndpoint(wPortB, wPortA));
    }
    std::unique_ptr<QVX_Network> poA;
    std::unique_ptr<QVX_Network> poB;
};

// With "remotesettings": Settings → "Remote settings..." as this instance
// (A, a loopback object) shows it, listing the one session that answered
// its discovery; cancelled after the picture.
void vShowRemoteSettings(QVX_MainWindow *poWindow)
{
    LoopbackPair oPair;
    oPair.poA->vSetName(QStringLiteral("Lab bench 1"));
    oPair.poB->vSetName(QStringLiteral("Lab bench 3"));
    oPair.poB->vSetRole(2);
    QVX_RemoteControl oRemoteA(poWindow, nullptr, oPair.poA.get());
    QVX_RemoteControl oRemoteB(nullptr, nullptr, oPair.poB.get());
    QVX_DlgRemoteSettings oDialog(&oRemoteA, poWindow);
    QVX_DialogAnswerer oShow("QVX_DlgRemoteSettings", [&](QWidget *poDialog) {
        auto *poList = poDialog->findChild<QListWidget *>("poRemoteSessionsList");
        (void)QTest::qWaitFor([poList] { return !poList || poList->count() > 0; }, 10000);
        vCheck(poList && poList->count() == 1 && poList->item(0)->text().startsWith("Lab bench 3 (User: "),
               "the session list reads: " + (poList && poList->count() ? poList->item(0)->text() : QString()));
        if (poList && poList->count())
            poList->setCurrentRow(0);
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("remotesettings"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("remotesettings_dialog"),
                    QStringLiteral("Remote Settings"));
        return QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel)(poDialog);
    });
    oDialog.exec();
    vCheck(oShow.bAnswered(), "the remote settings dialog was not shown: " + oShow.sGetFailure());
    poWindow->close();
}

// With "shortcuts": Settings → "Shortcuts ..." over the window with the
// default bindings and the "Display" group open; closed after the picture.
void vShowShortcuts(QVX_MainWindow *poWindow)
{
    vCheck(poWindow->poActSetShortcuts->isEnabled(), "\"Shortcuts ...\" is not enabled");
    QVX_DialogAnswerer oShow("DlgShortcuts", [poWindow](QWidget *poDialog) {
        auto *poTree = poDialog->findChild<QTreeWidget *>("poAvailShortcutTree");
        auto *poTable = poDialog->findChild<QTableWidget *>("poShortcutTable");
        QTreeWidgetItem *poDisplay = nullptr;
        for (int g = 0; poTree && g < poTree->topLevelItemCount(); ++g) {
            if (poTree->topLevelItem(g)->text(0) == "Display")
                poDisplay = poTree->topLevelItem(g);
        }
        vCheck(poDisplay && poDisplay->childCount() > 10, "the command tree has no \"Display\" group");
        if (poDisplay)
            poTree->expandItem(poDisplay);
        vCheck(poTable && poTable->rowCount() == 14 && poTable->verticalHeaderItem(0)->text() == "Q",
               "the key table does not list the 14 default keys from \"Q\"");
        poDialog->move(poWindow->mapToGlobal(QPoint(300, 150)));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("shortcuts"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("shortcuts_dialog"), QStringLiteral("Shortcuts"));
        return QVX_DialogAnswerer::bClickText(poDialog, QStringLiteral("Close"));
    });
    poWindow->poActSetShortcuts->trigger();
    vCheck(oShow.bAnswered(), "the shortcut editor was not shown: " + oShow.sGetFailure());
    poWindow->close();
}

// With "usersettingsdialog": Settings → "User settings..." over the window
// on its "Display Settings" tab; cancelled after the picture.
void vShowUserSettingsDialog(QVX_MainWindow *poWindow)
{
    vCheck(poWindow->poActSetUserSettings->isEnabled(), "\"User settings...\" is not enabled");
    QVX_DialogAnswerer oShow("QVX_DlgUserSettings", [poWindow](QWidget *poDialog) {
        auto *poTabs = poDialog->findChild<QTabWidget *>("tabWidget");
        vCheck(poTabs && poTabs->count() == 4 && poTabs->tabText(2) == "Display Settings",
               "the dialog has no \"Display Settings\" tab");
        if (poTabs)
            poTabs->setCurrentIndex(2);
        poDialog->move(poWindow->mapToGlobal(QPoint(250, 60)));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("usersettingsdialog"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("usersettingsdialog_dialog"),
                    QStringLiteral("User settings"));
        return QVX_DialogAnswerer::bClickText(poDialog, QStringLiteral("Cancel"));
    });
    poWindow->poActSetUserSettings->trigger();
    vCheck(oShow.bAnswered(), "the user settings dialog was not shown: " + oShow.sGetFailure());
    poWindow->close();
}

// The three program dialogs through their menu entries, each saved over the
// window and closed without a change.
void vShowProgramDialogs(QVX_MainWindow *poWindow)
{
    struct Step
    {
        QAction *poAction;
        const char *pszDialog;
        const char *pszPicture;
        const char *pszTitle;
        const char *pszClose;
    };
    const Step aoSteps[] = {
        {poWindow->poActSetInternalSettings, "QVX_DlgInternalSettings", "internalsettings", "Internal Settings", "Cancel"},
        {poWindow->poActInfo, "QVX_DlgQuvex6Info", "programinfo", "Quvex6 Info", "Close"},
        {poWindow->poActSetupToolbars, "QVX_DlgSetupToolbars", "setuptoolbars", "Setup toolbars", "Close"},
    };
    for (const Step &ro : aoSteps) {
        vCheck(ro.poAction && ro.poAction->isEnabled(), QString("no enabled menu entry for ") + ro.pszDialog);
        if (!ro.poAction || !ro.poAction->isEnabled())
            continue;
        QVX_DialogAnswerer oWarning("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 3000);
        QVX_DialogAnswerer oShow(ro.pszDialog, [poWindow, &ro](QWidget *poDialog) {
            poDialog->move(poWindow->mapToGlobal(QPoint(300, 120)));
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poWindow), QString::fromLatin1(ro.pszPicture));
            vSaveDialog(qobject_cast<QDialog *>(poDialog), QString::fromLatin1(ro.pszPicture) + "_dialog",
                        QString::fromLatin1(ro.pszTitle));
            return QVX_DialogAnswerer::bClickText(poDialog, QString::fromLatin1(ro.pszClose));
        });
        ro.poAction->trigger();
        vCheck(oShow.bAnswered(), QString(ro.pszDialog) + " was not shown: " + oShow.sGetFailure());
    }
    poWindow->close();
}

// With "remotecontrol": the remote control window in controller mode over
// the window, after the controlled instance answered "Remote Start Single".
void vShowRemoteControl(QVX_MainWindow *poWindow)
{
    LoopbackPair oPair;
    oPair.poA->vSetName(QStringLiteral("Lab bench 1"));
    oPair.poB->vSetName(QStringLiteral("Lab bench 3"));
    oPair.poA->vSetRole(1);
    oPair.poB->vSetRole(2);
    QVX_RemoteControl oRemoteA(poWindow, nullptr, oPair.poA.get());
    QVX_RemoteControl oRemoteB(nullptr, nullptr, oPair.poB.get());
    // Connected as the dialogs connect: B's user says Yes, A takes the
    // answer inside its dispatch, which binds each side to the other's
    // source.
    QObject::connect(&oRemoteA, &QVX_RemoteControl::sigConnectionACK, &oRemoteA,
                     [&oPair](uint32_t dwId) { oPair.poA->bSetConnection(true, dwId); });
    {
        QVX_DialogAnswerer oYes(QStringLiteral("QVX_RemoteControlRequest"),
                                QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        oPair.poA->slSendNetworkMessage(QStringLiteral("connect"), oPair.poB->dwGetOwnId());
        (void)QTest::qWaitFor([&oPair] { return oPair.poA->bGetConnected(); }, 10000);
        vCheck(oPair.poA->bGetConnected() && oPair.poB->bGetConnected(),
               "the instances did not connect: " + oYes.sGetFailure());
    }
    auto *poControl = new QVX_DlgRemoteControl(&oRemoteA, poWindow);
    oRemoteA.vShowRemoteDialog(true);
    poControl->move(poWindow->geometry().center() - QPoint(229, 141));
    auto *poInfo = poControl->findChild<QTextEdit *>("poInfo");
    if (auto *poButton = poControl->findChild<QPushButton *>("poButtonStartSingle"))
        poButton->click();
    (void)QTest::qWaitFor([poInfo] { return !poInfo || !poInfo->toPlainText().isEmpty(); }, 10000);
    vCheck(poInfo && poInfo->toPlainText() == "Lab bench 3: Start Single",
           "the log reads: " + (poInfo ? poInfo->toPlainText() : QString()));
    vDrawnOnScreen(poControl);
    vSavePicture(oScreenOr(poWindow), QStringLiteral("remotecontrol"));
    delete poControl;
    poWindow->close();
}

// Stands in for the main window's side of a sequence script: shows every
// progress text in the automation window as the window does, and answers
// nothing else (the script below asks nothing of it).
class AutomationShotHost : public QObject
{
    Q_OBJECT

public:
    QVX_DlgAutomation *poWindow = nullptr;

public Q_SLOTS:
    void slAutomationMessage(int, QVX_SequenceInstruction *) {}
    void slAutomationExecMessage(const QString &sText)
    {
        if (poWindow)
            poWindow->slShowMessage(sText + QStringLiteral(" ..."));
    }

Q_SIGNALS:
    void sigAutomationMessage(QVX_SequenceInstruction *poInstruction, const QVariantList &oParams);
};

// With "automation": the automation window over the main window with the
// lines of a running script (two passes of a start and a 2 s wait) on a
// stand-in host without acquisition.
void vShowAutomation(QVX_MainWindow *poWindow)
{
    AutomationShotHost oHost;
    QVX_Automation oAutomation(&oHost);
    auto *poDialog = new QVX_DlgAutomation(&oAutomation, poWindow);
    oHost.poWindow = poDialog;
    const QString sScript = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_automation.qvxseq";
    QFile oFile(sScript);
    if (oFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        oFile.write("QVX_LOOP_START 2\nQVX_START_SINGLE\nQVX_WAIT_SEC 2\nQVX_LOOP_END\n");
    oFile.close();
    vCheck(oAutomation.dwLoadSequence(sScript) == 0, "the script did not load: " + oAutomation.sGetErrorText());
    poDialog->show();
    poDialog->move(poWindow->geometry().center() - QPoint(261, 197));
    oAutomation.slStartSequence();
    auto *poText = poDialog->findChild<QTextEdit *>("poTextEdit");
    (void)QTest::qWaitFor([poText] { return !poText || poText->toPlainText().contains(" 1 ..."); }, 10000);
    vCheck(poText && poText->toPlainText().split('\n').size() == 4,
           "the automation window reads: " + (poText ? poText->toPlainText() : QString()));
    vDrawnOnScreen(poDialog);
    vSavePicture(oScreenOr(poWindow), QStringLiteral("automation"));
    oAutomation.slAbortSequence();
    // The aborted script's last messages may still be queued for the host.
    oHost.poWindow = nullptr;
    delete poDialog;
    poWindow->close();
}

// With "sequence": the window's own automation window over it while a
// two-line script (a Singleshot, then a 3 s wait) started from "Start
// Sequence" runs on the demo digitizer, and the "Settings" menu open with
// every entry enabled.
void vShowSequence(QVX_MainWindow *poWindow)
{
    const QString sScript = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_sequence.qvxseq";
    QFile oFile(sScript);
    if (oFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        oFile.write("QVX_START_SINGLE\nQVX_WAIT_SEC 3\n");
    oFile.close();
    vCheck(poWindow->bLoadSequenceScript(sScript, false), "the script did not load");
    poWindow->poActSequenceStart->setChecked(true);
    QVX_DlgAutomation *poDialog = poWindow->poGetDlgAutomation();
    poDialog->move(poWindow->geometry().center() - QPoint(261, 197));
    auto *poText = poDialog->findChild<QTextEdit *>("poTextEdit");
    (void)QTest::qWaitFor([poText] { return !poText || poText->toPlainText().contains(" 2 ..."); }, 10000);
    vCheck(poDialog->isVisible() && poText && poText->toPlainText().contains(": Start Single ...")
               && poText->toPlainText().contains(": Wait 3 sec ..."),
           "the automation window reads: " + (poText ? poText->toPlainText() : QString()));
    vCheck(!poWindow->poActStartSingle->isEnabled(), "Singleshot stays enabled during the script");
    // The "Settings" menu open beside it: every entry it shows is enabled.
    QMenu *poSettingsMenu = poWindow->poMenuSettings;
    poWindow->menuBar()->setActiveAction(poSettingsMenu->menuAction());
    (void)QTest::qWaitFor([poSettingsMenu] { return poSettingsMenu->isVisible(); }, 10000);
    vCheck(poSettingsMenu->isVisible(), "the menu \"&Settings\" did not open");
    vDrawnOnScreen(poSettingsMenu);
    for (QAction *poEntry : poSettingsMenu->actions())
        if (!poEntry->isSeparator() && poEntry->isVisible())
            vCheck(poEntry->isEnabled(), "the settings entry " + poEntry->text() + " is disabled");
    vSavePicture(oScreenOr(poWindow), QStringLiteral("sequence"));
    poSettingsMenu->hide();
    poWindow->poActSequenceStart->setChecked(false);
    (void)QTest::qWaitFor([poDialog] { return !poDialog->isVisible(); }, 10000);
    vCheck(!poDialog->isVisible(), "the automation window stays after the abort");
    poWindow->close();
}

// With "advancedcontrol": the program in debug mode; a three-row register
// list loaded into the "Advanced Control" dock and run once, so its READ
// row shows the card's value; the window closes after the picture.
void vShowAdvancedControl(QVX_MainWindow *poWindow)
{
    auto *poPanel = poWindow->findChild<QVX_DlgAdvancedQVXControl *>();
    vCheck(poPanel != nullptr, "no \"Advanced Control\" panel in debug mode");
    if (!poPanel) {
        poWindow->close();
        return;
    }
    const QString sList = QDir::homePath() + "/three.dda";
    QFile oFile(sList);
    vCheck(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               oFile.write("[0][295130][32][WRITE][5000][TRUE][time-out]\n"
                           "[0][295130][32][READ][TRUE][read back]\n"
                           "[0][2030][64][READ][FALSE][serial, not run]\n") > 0,
           "the list file could not be written");
    oFile.close();
    poPanel->slLoadDrvAccessFile(sList);
    if (auto *poRun = poPanel->findChild<QPushButton *>("poButtonAccessDirect"))
        poRun->click();
    auto *poTable = poPanel->findChild<QTableWidget *>("poTableDirectDrvAccess");
    auto *poValue = poTable ? qobject_cast<QLineEdit *>(poTable->cellWidget(1, 4)) : nullptr;
    vCheck(poValue && poValue->text() == QStringLiteral("Read : 5000 (0x00001388)"),
           "the READ row shows: " + (poValue ? poValue->text() : QStringLiteral("no row")));
    QWidget *poDock = poPanel->parentWidget();
    while (poDock && !qobject_cast<QDockWidget *>(poDock))
        poDock = poDock->parentWidget();
    if (poDock) {
        poDock->show();
        poDock->raise();
    }
    vDrawnOnScreen(poDock ? poDock : poPanel);
    vSavePicture((poDock ? poDock : poPanel)->grab(), QStringLiteral("advancedcontrol"));
    poWindow->close();
}

// With "exportdialog": after one Singleshot the ASCII export dialog over
// the window for the card's inputs, in "User defined"; the window closes
// after the pictures.
void vShowExportDialog(QVX_MainWindow *poWindow)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    if (!poCard || !poCard->poGetAIChannel(3)) {
        g_lsFailures.append("the demo card has fewer than four analog inputs");
        poWindow->close();
        return;
    }
    const auto fnThen = [poWindow, poCard]() {
        // As the export commands open it: the proposed name, every display,
        // the window's calculation data.
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        auto *psPath = new QString(poSettings->sGetExportDir() + poSettings->sGetExportName() +
                                   QVX_Settings::sGetFormatExtension(4));
        auto *pvpoChannels = new std::vector<QVX_Channel *>();
        for (uint32_t i = 0; i < 4; ++i)
            pvpoChannels->push_back(poCard->poGetAIChannel(i));
        auto *ploDisplays = new QList<QVX_BaseDisplay *>();
        poWindow->slGetDisplayList(ploDisplays);
        auto *poDialog = new QVX_DlgExportChannel(4, psPath, pvpoChannels, ploDisplays,
                                                  poWindow->findChild<QVX_CalculationData *>(), poWindow);
        poDialog->show();
        poDialog->poLengthComboBox->setCurrentIndex(poDialog->poLengthComboBox->findText("User defined"));
        vOnceChecked(poDialog, [=]() {
            auto *poRows = poDialog->poChannelList->findChild<QListWidget *>("poListWidget");
            vCheck(poRows && poRows->count() == 4, "the dialog does not list the four inputs");
            const int64_t llLen = poCard->poGetAIChannel(0)->poGetFileAIChannel()->qwGetLen(true);
            vCheck(poDialog->poComboSpinBoxFrom->isEnabled() && poDialog->poComboSpinBoxLength->isEnabled(),
                   "\"User defined\" does not offer the range boxes");
            vCheck(poDialog->llGetLength() > 0 && poDialog->llGetLength() <= llLen,
                   QString("the range holds %1 of %2 samples").arg(poDialog->llGetLength()).arg(llLen));
        }, [=]() {
            vSavePicture(oScreenOr(poWindow), QStringLiteral("exportdialog"));
            vSaveDialog(poDialog, QStringLiteral("exportdialog_dialog"), QStringLiteral("Export channels to ASCII"));
            delete poDialog;
            delete ploDisplays;
            delete pvpoChannels;
            delete psPath;
            poWindow->close();
        });
    };
    vAfterSingleshot(poWindow, [] { return bAnalogInputsIn(4); }, "the run did not end within the bound", fnThen);
}

// With "projectsettings": the open project's two project properties fields
// on the designer page of its settings dialog, in edit mode; Cancel, then
// the window closes.
void vShowProjectSettings(QVX_MainWindow *poWindow)
{
    QVX_Project *poProject = poWindow->poGetProject();
    ProjectData &oData = poProject->oGetData();
    ProjectInfoField oCustomer;
    oCustomer.vSetLabelText(QStringLiteral("Customer"));
    oCustomer.bMandatory = true;
    ProjectInfoField oBatch;
    oBatch.lTypeId = ProjectInfoField::kSpinBox;
    oBatch.vSetLabelText(QStringLiteral("Batch No."));
    oBatch.sRange = QStringLiteral("0;1000;1;7");
    oData.oProjectInfoFields = {oCustomer, oBatch};
    QVX_DialogAnswerer oShow("QVX_DlgProjectSettings", [poWindow](QWidget *poWidget) {
        auto *poDialog = qobject_cast<QDialog *>(poWidget);
        auto *poTabs = poWidget->findChild<QTabWidget *>(QStringLiteral("poTabWidget"));
        auto *poEditForm = poWidget->findChild<QPushButton *>(QStringLiteral("poButtonEditInfoForm"));
        vDrawnOnScreen(poWidget);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("projectsettings"));
        vSaveDialog(poDialog, QStringLiteral("projectsettings_dialog"), QStringLiteral("Project Settings"));
        vCheck(poTabs && poTabs->currentIndex() == 4, "the dialog did not open on \"Project Properties Designer\"");
        vCheck(poEditForm && poEditForm->isChecked() && poEditForm->isVisible(), "\"Edit Info Form\" is not checked");
        int lEdit = 0;
        for (QPushButton *po : poTabs ? poTabs->widget(4)->findChildren<QPushButton *>() : QList<QPushButton *>())
            lEdit += po->text() == QLatin1String("Edit") && po->isVisible() ? 1 : 0;
        vCheck(lEdit == 2, QString("the designer shows %1 fields in edit mode").arg(lEdit));
        return QVX_DialogAnswerer::bClickText(poWidget, QStringLiteral("Cancel"));
    });
    poProject->slCallSettingsDialog(4, true);
    vCheck(oShow.bAnswered(), "the project settings dialog was not shown: " + oShow.sGetFailure());
    poWindow->close();
}

// With "projectdocks": the open project's data files in the navigator, the
// mouse on one entry, and its info forms in the information page, both docks
// floating beside the window; then the window closes.
void vShowProjectDocks(QVX_MainWindow *poWindow)
{
    QVX_Project *poProject = poWindow->poGetProject();
    ProjectData &oData = poProject->oGetData();
    const QString sFolder = QDir::homePath() + QStringLiteral("/docks/Bench/");
    QDir().mkpath(sFolder + QStringLiteral("data"));
    oData.bTemporary = false;
    oData.vSetFilePath(sFolder + QStringLiteral("Bench.qvxprj"));
    ProjectInfoField oOperator;
    oOperator.vSetLabelText(QStringLiteral("Operator"));
    ProjectInfoField oBatch;
    oBatch.lTypeId = ProjectInfoField::kSpinBox;
    oBatch.vSetLabelText(QStringLiteral("Batch No."));
    oBatch.sRange = QStringLiteral("0;1000;1;0");
    ProjectInfoField oCustomer;
    oCustomer.vSetLabelText(QStringLiteral("Customer"));
    oCustomer.sValue = QStringLiteral("ACME Labs");
    oData.oFileInfoFields = {oOperator, oBatch};
    oData.oProjectInfoFields = {oCustomer};
    oData.oDataFiles.clear();
    const struct
    {
        const char *pcName;
        qint64 llBytes;
    } aoFiles[] = {{"run.qvxdat", 1234567}, {"run_TS.qvxdat", 4096}, {"shot.wav", 88244}, {"noise.bin", 524288}};
    for (const auto &oFile : aoFiles) {
        QFile oOut(sFolder + QStringLiteral("data/") + QLatin1String(oFile.pcName));
        vCheck(oOut.open(QIODevice::WriteOnly) && oOut.resize(oFile.llBytes), "a data file could not be written");
        oData.oDataFiles.append({oOut.fileName(), {}});
    }
    oData.oDataFiles.first().oValues = {{QStringLiteral("Operator"), QStringLiteral("Eve")},
                                        {QStringLiteral("BatchNo"), QStringLiteral("17")}};
    oData.oFileInfoFields[0].sValue = QStringLiteral("Eve");
    oData.oFileInfoFields[1].sValue = QStringLiteral("17");
    Q_EMIT poProject->sigUpdateNavigator();
    Q_EMIT poProject->sigUpdateProjectInfos();

    poWindow->showNormal();
    poWindow->setGeometry(0, 0, 1280, 900);
    auto *poNavigatorDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Project Navigator"));
    auto *poInfosDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Project Properties"));
    if (!poNavigatorDock || !poInfosDock) {
        g_lsFailures.append("no project docks");
        poWindow->close();
        return;
    }
    int lTop = 40;
    for (QDockWidget *poDock : {poNavigatorDock, poInfosDock}) {
        poDock->setFloating(true);
        poDock->setGeometry(1290, lTop, 600, 420);
        poDock->show();
        lTop += 460;
    }
    auto *poList = poNavigatorDock->findChild<QListWidget *>(QStringLiteral("poListWidgetFiles"));
    auto *poInfo = poNavigatorDock->findChild<QTextEdit *>(QStringLiteral("poTextEditFileInfo"));
    QStringList lsEntries;
    for (int i = 0; poList && i < poList->count(); ++i)
        lsEntries << poList->item(i)->text();
    vCheck(lsEntries == QStringList({"noise", "run", "shot"}), "the navigator lists " + lsEntries.join(", "));
    vAfterDrawn(poNavigatorDock, [poWindow, poList, poInfo, poNavigatorDock, poInfosDock]() {
        const QList<QListWidgetItem *> loRun = poList->findItems(QStringLiteral("run"), Qt::MatchExactly);
        if (!loRun.isEmpty())
            QTest::mouseMove(poList->viewport(), poList->visualItemRect(loRun.first()).center());
        vOnceChecked(poWindow, [poWindow, poInfo, poNavigatorDock, poInfosDock]() {
            vCheck(poInfo && poInfo->toPlainText().contains(QStringLiteral("Eve")),
                   "the hovered entry's information does not show its values");
        }, [poWindow, poInfo, poNavigatorDock, poInfosDock]() {
            vSavePicture(oScreenOr(poWindow), QStringLiteral("projectdocks"));
            vSavePicture(poNavigatorDock->grab(), QStringLiteral("projectdocks_navigator"));
            vSavePicture(poInfosDock->grab(), QStringLiteral("projectdocks_infos"));
            poWindow->close();
        });
    });
}

// With "projectzip": a new project Z with one Singleshot's data, then
// "Zip Project" as its command runs it: the archive chosen in the save
// chooser, the zip dialog over the window saved as
// quvex6_projectzip_<platform>.png and answered "Zip"; the archive must
// hold the project file and the data. Unzipping it shows the unzip dialog
// (quvex6_projectunzip_<platform>.png), answered Cancel.
void vShowProjectZip(QVX_MainWindow *poWindow)
{
    QVX_Project *poProject = poWindow->poGetProject();
    const QString sWork = QDir::homePath() + QStringLiteral("/zipwork");
    QDir().mkpath(sWork);
    {
        QVX_DialogAnswerer oSettings(
            "QVX_DlgProjectSettings",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditProjectName", "Z"),
                                        QVX_DialogAnswerer::actSetField("poLineEditProjectLocation", sWork),
                                        QVX_DialogAnswerer::actSetField("poRadioButtonSaveCacheDataAlways", true),
                                        QVX_DialogAnswerer::actClickText("Ok")}));
        vCheck(poProject->bNewProject(4) == 0 && oSettings.bAnswered(), "the new project Z was not created");
    }
    bool bReady = false;
    const QMetaObject::Connection oReady =
        QObject::connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, [&bReady]() { bReady = true; });
    poWindow->poActToggleTriggerEnable->setChecked(true);
    vCheck(QTest::qWaitFor([poWindow]() { return poWindow->poActStartSingle->isEnabled(); }, 20000),
           "Singleshot cannot start");
    poWindow->poActStartSingle->trigger();
    vCheck(QTest::qWaitFor([&]() { return bReady && !poWindow->poGetControl()->bIsHardwareBusy(); }, 30000),
           "the Singleshot run did not end");
    QObject::disconnect(oReady);
    vCheck(poProject->dwSaveProject() == 0 && QFileInfo(sWork + "/Z/data/Z.qvxdat").isFile(),
           "Z was not saved with its data");

    const QString sArchive = sWork + QStringLiteral("/Z.qvxprz");
    {
        QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sArchive));
        QVX_DialogAnswerer oZip("QVX_DlgProjectZip", [poWindow](QWidget *poDialog) {
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poDialog), QStringLiteral("projectzip"));
            vCheck(poDialog->windowTitle() == QLatin1String("Zip Project"),
                   "the zip dialog is titled \"" + poDialog->windowTitle() + "\"");
            Q_UNUSED(poWindow)
            return QVX_DialogAnswerer::bClickText(poDialog, "Zip");
        });
        vCheck(poProject->dwZipProject() == 0 && oZip.bAnswered(), "zipping Z failed: " + oZip.sGetFailure());
    }
    QProcess oList;
    oList.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                                "print(' '.join(sorted(z.namelist())))\n"),
                 sArchive});
    oList.waitForFinished(30000);
    const QString sNames = QString::fromUtf8(oList.readAllStandardOutput()).trimmed();
    vCheck(oList.exitCode() == 0 && sNames.split(' ').contains("Z.qvxprj") && sNames.split(' ').contains("data/Z.qvxdat"),
           "the archive holds \"" + sNames + "\"");
    {
        QVX_DialogAnswerer oUnzip("QVX_DlgProjectZip", [](QWidget *poDialog) {
            vDrawnOnScreen(poDialog);
            vSavePicture(oScreenOr(poDialog), QStringLiteral("projectunzip"));
            return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        });
        vCheck(poProject->sUnzipProject(sArchive).isEmpty() && oUnzip.bAnswered(),
               "the unzip dialog was not shown and cancelled: " + oUnzip.sGetFailure());
    }
    poWindow->close();
}

// The value row of a job in the info tree (any channel), or null.
QTreeWidgetItem *poInfoRow(QTreeWidget *poTree, int lJobId)
{
    for (QTreeWidgetItemIterator it(poTree); *it; ++it) {
        auto *poRow = dynamic_cast<QVX_TreeInfoItem *>(*it);
        if (poRow && poRow->bCalcRow && poRow->lJobID == lJobId)
            return poRow;
    }
    return nullptr;
}

QString sInfoRowText(QTreeWidget *poTree, int lJobId)
{
    QTreeWidgetItem *poRow = poInfoRow(poTree, lJobId);
    return poRow ? poRow->text(0) : QString();
}

// With "calcvalues": after one Singleshot the effective value started from
// "&New" (Start in its dialog), and the "Info" dock floated beside the
// window with a value row under every acquired input
// (quvex6_calcvalues_<platform>.png). Input 0's row must show its job's
// result, not "Not valid", with the progress bar gone.
void vShowCalcValues(QVX_MainWindow *poWindow, const std::function<void(QTreeWidgetItem *)> &fnThen = {})
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Info"));
    auto *poTree = poWindow->findChild<QVX_DlgInfoTree *>(QStringLiteral("poInfoTree"));
    if (!poDock || !poTree) {
        g_lsFailures.append("no \"Info\" dock with its tree");
        poWindow->close();
        return;
    }
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    auto pbStarted = std::make_shared<bool>(false);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, poWindow, poDock, poTree, pbStarted, fnThen]() {
        QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        QVX_DevAIChannel *poInput = poCard ? poCard->poGetAIChannel(0) : nullptr;
        QVX_FileChannel *poData = poInput ? poInput->poGetFileChannel() : nullptr;
        if (poClock->elapsed() > kAcquisitionBoundMs) {
            poTimer->stop();
            g_lsFailures.append(*pbStarted ? "input 0's value row did not show its result within the bound"
                                           : "the Singleshot did not end within the bound");
            poWindow->close();
            return;
        }
        if (!*pbStarted) {
            const bool bDone = !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                               !poWindow->poActStartSingle->isChecked() && poData && poData->bIsDataValid();
            if (!bDone)
                return;
            *pbStarted = true;
            QAction *poEffective = poNewCalcEntry(poWindow, 7);
            if (!poEffective || !poEffective->isEnabled()) {
                poTimer->stop();
                g_lsFailures.append("\"&New\" offers no Effective entry");
                poWindow->close();
                return;
            }
            QTimer::singleShot(0, poWindow, [poEffective] {
                QVX_DialogAnswerer oStart("QVX_DlgCalcSingleValueDefault", QVX_DialogAnswerer::actClickText("Start"));
                poEffective->trigger();
                vCheck(oStart.bAnswered(), "the effective value dialog: " + oStart.sGetFailure());
            });
            return;
        }
        // Input 0's row, once its job's result is on the channel.
        if (!poData)
            return;
        QTreeWidgetItem *poRow = nullptr;
        const QVX_CalcValueInfo *poInfo = nullptr;
        const QList<QTreeWidgetItem *> loChannels =
            poTree->findItems(poInput->sGetName(), Qt::MatchExactly | Qt::MatchRecursive);
        for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs()) {
            auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob);
            if (poCalc && poCalc->lGetJobType() == 7 && poData->poGetCalcValueInfo(poCalc->lGetJobId()))
                poInfo = poData->poGetCalcValueInfo(poCalc->lGetJobId());
        }
        for (QTreeWidgetItem *po : loChannels)
            if (po->parent() && po->parent()->text(0) == QLatin1String("Analog Channels") && po->childCount() > 0)
                poRow = po->child(0);
        if (!poRow || !poInfo || poInfo->byGetPlaceholder() || !poInfo->poGetResults() ||
            poRow->text(0) != poInfo->poGetResults()->sGetResultsText() || poRow->background(0).style() != Qt::NoBrush)
            return;
        poTimer->stop();
        vCheck(!poRow->text(0).contains(QLatin1String("Not valid")), "input 0's row reads " + poRow->text(0));
        vCheck(poRow->toolTip(0) == QLatin1String("[Complete Signal]"), "input 0's row tip is " + poRow->toolTip(0));
        std::printf("input 0's value row: %s\n", qPrintable(poRow->text(0)));
        vFloatBeside(poWindow, poDock, 420);
        if (fnThen) {
            fnThen(poRow);
            return;
        }
        vAfterDrawn(poDock, [poWindow, poDock]() {
            vSavePicture(oScreenOr(poWindow), QStringLiteral("calcvalues"));
            vSavePicture(poDock->grab(), QStringLiteral("calcvalues_dock"));
            poWindow->close();
        });
    });
    poTimer->start(50);
}

// With "calcmenu": the effective value of input 0 as with "calcvalues",
// then a right click on its row in the "Info" dock: the calculation-row
// menu with every command enabled, pictured open over the dock
// (quvex6_calcmenu_<platform>.png). Then "Keep in loop" off: a second
// Singleshot does not run the job; on again: the next one does; "Delete"
// removes the row and the job.
void vShowCalcMenu(QVX_MainWindow *poWindow)
{
    auto *poTree = poWindow->findChild<QVX_DlgInfoTree *>(QStringLiteral("poInfoTree"));
    vShowCalcValues(poWindow, [poWindow, poTree](QTreeWidgetItem *poRow) {
        auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Info"));
        auto *poRowItem = dynamic_cast<QVX_TreeInfoItem *>(poRow);
        auto *poJob = poRowItem ? qobject_cast<QVX_CalcJob *>(QVX_JobControl::poGetInstance()->poGetJob(poRowItem->lJobID))
                                : nullptr;
        if (!poJob || !poDock) {
            g_lsFailures.append("input 0's value row has no job");
            poWindow->close();
            return;
        }
        const int lJobId = poJob->lGetJobId();
        const QString sRowText = poRow->text(0);
        // The menu, opened where the user clicks, is pictured and closed.
        bool bPictured = false;
        QTimer oCloser;
        QObject::connect(&oCloser, &QTimer::timeout, [&]() {
            auto *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!poMenu || bPictured)
                return;
            bPictured = true;
            QStringList lsOff;
            for (QAction *poAction : poMenu->actions())
                if (!poAction->isSeparator() && poAction->isVisible() && !poAction->isEnabled() &&
                    poAction->menu() == nullptr)
                    lsOff << poAction->text();
            vCheck(lsOff.isEmpty(), "disabled in the calculation menu: " + lsOff.join(", "));
            vCheck(poTree->poActKeepInLoop->isChecked(), "\"Keep in loop\" is not ticked for a looping job");
            vDrawnOnScreen(poMenu);
            vSavePicture(oScreenOr(poWindow), QStringLiteral("calcmenu"));
            poMenu->close();
        });
        oCloser.start(50);
        poTree->scrollToItem(poRow);
        poTree->clearSelection();
        poRow->setSelected(true);
        const QPoint oAt = poTree->visualItemRect(poRow).center();
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poTree->viewport()->mapToGlobal(oAt));
        QApplication::sendEvent(poTree->viewport(), &oEvent);
        oCloser.stop();
        vCheck(bPictured, "the right click on the value row opened no menu");

        // The job's executions, counted where the job control hears them.
        auto piRuns = std::make_shared<int>(0);
        QObject::connect(poJob, &QVX_Job::sigJobDone, poTree, [piRuns](int) { ++*piRuns; });
        // The job's row again: the tree may have been rebuilt with new values
        // while the menu was open, which takes the selection with it.
        poTree->clearSelection();
        if (QTreeWidgetItem *poNow = poInfoRow(poTree, lJobId))
            poNow->setSelected(true);
        poTree->poActKeepInLoop->trigger();
        vCheck(!poJob->bIsLoopMode() && poJob->bGetStopRequest(), "\"Keep in loop\" off did not stop the job");
        auto bSingleshot = [poWindow]() {
            const auto bIdle = [poWindow]() {
                return !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                       !poWindow->poActStartSingle->isChecked();
            };
            if (!QTest::qWaitFor(bIdle, kAcquisitionBoundMs))
                return false;
            poWindow->poActStartSingle->trigger();
            // Started (a short run may be over before it is seen), then back
            // at rest with every awaited job done.
            (void)QTest::qWaitFor([poWindow]() { return poWindow->poGetControl()->bIsHardwareBusy(); }, 2000);
            return QTest::qWaitFor(bIdle, kAcquisitionBoundMs) &&
                   QTest::qWaitFor([]() { return QVX_JobControl::poGetInstance()->bAllJobsReady(); },
                                   kAcquisitionBoundMs);
        };
        vCheck(bSingleshot(), "the second Singleshot did not end");
        vCheck(*piRuns == 0, QString("the job ran %1 times out of loop").arg(*piRuns));
        vCheck(sInfoRowText(poTree, lJobId) == sRowText, "the value changed out of loop");

        poTree->clearSelection();
        if (QTreeWidgetItem *poAgain = poInfoRow(poTree, lJobId))
            poAgain->setSelected(true);
        poTree->poActKeepInLoop->trigger();
        vCheck(poJob->bIsLoopMode() && !poJob->bGetStopRequest(), "\"Keep in loop\" on did not restart the job");
        vCheck(bSingleshot(), "the third Singleshot did not end");
        vCheck(QTest::qWaitFor([piRuns]() { return *piRuns > 0; }, kAcquisitionBoundMs),
               "the job did not run again after \"Keep in loop\" was ticked");
        std::printf("runs of the effective value job in loop again: %d\n", *piRuns);

        poTree->clearSelection();
        if (QTreeWidgetItem *poAgain = poInfoRow(poTree, lJobId))
            poAgain->setSelected(true);
        poTree->poActCalcDelete->trigger();
        vCheck(!poInfoRow(poTree, lJobId), "the deleted value's row is still shown");
        vCheck(QTest::qWaitFor([lJobId]() { return !QVX_JobControl::poGetInstance()->poGetJob(lJobId); },
                               kAcquisitionBoundMs),
               "the deleted value's job is still there");
        poWindow->close();
    });
}

// With "welcome": the welcome dialog of the start-up, with "New Project
// from Template" chosen, saved over the window; Cancel then lets the
// default project open.
bool bShowWelcome(QWidget *poWidget)
{
    auto *poDialog = qobject_cast<QVX_DlgProjectStartup *>(poWidget);
    if (!poDialog)
        return false;
    g_bWelcomeShown = true;
    vCheck(qobject_cast<QVX_MainWindow *>(poDialog->parentWidget()) != nullptr,
           "the welcome dialog is not over the main window");
    auto *poStart = poDialog->findChild<QListWidget *>("poListWidget");
    auto *poRecent = poDialog->findChild<QListWidget *>("poListWidgetRecent");
    auto *poTemplates = poDialog->findChild<QListWidget *>("poListWidgetTemplates");
    if (!poStart || !poRecent || !poTemplates || poStart->count() != 3)
        return false;
    QStringList lsRecent;
    for (int i = 0; i < poRecent->count(); ++i)
        lsRecent << poRecent->item(i)->text();
    vCheck(lsRecent == QStringList({"Alpha.qvxprj", "Beta.qvxprj"}), "the recent list shows " + lsRecent.join(", "));
    vCheck(poRecent->count() == 2 && poRecent->item(1)->foreground().color() == QColor(Qt::lightGray)
               && poRecent->item(1)->toolTip() == "Project is locked by another user",
           "the locked project is not marked");
    vCheck(poTemplates->count() == 1 && poTemplates->item(0)->text() == "Demo", "the template list is not \"Demo\"");
    QListWidgetItem *poFromTemplate = poStart->item(1);
    QTest::mouseClick(poStart->viewport(), Qt::LeftButton, Qt::NoModifier,
                      poStart->visualItemRect(poFromTemplate).center());
    vCheck(poTemplates->isVisible(), "the template list is not shown beside \"New Project from Template\"");
    auto *poDescription = poDialog->findChild<QTextEdit *>("poTextEditDescription");
    vCheck(poDescription && poDescription->toPlainText() == "Create a new project from a template ...",
           "the description does not follow \"New Project from Template\"");
    vDrawnOnScreen(poDialog);
    vSavePicture(oScreenOr(poDialog), QStringLiteral("welcome"));
    vSaveDialog(poDialog, QStringLiteral("welcome_dialog"), QStringLiteral("Welcome"));
    return QVX_DialogAnswerer::bClickText(poDialog, QStringLiteral("Cancel"));
}

// Two recent projects with their descriptions, the second with a fresh lock
// file of another user, and one template in the projects folder.
void vPrepareWelcomeHome(const QString &sDir)
{
    g_sWelcomeWork = sDir + "/work";
    const QStringList lsProjects = {g_sWelcomeWork + "/Alpha/Alpha.qvxprj", g_sWelcomeWork + "/Beta/Beta.qvxprj",
                                    g_sWelcomeWork + "/Beta/~lock.Beta.qvxprj#",
                                    sDir + "/QVX_ApplicationData/projects/Demo.qvxprt"};
    for (const QString &sPath : lsProjects) {
        QDir().mkpath(QFileInfo(sPath).absolutePath());
        QFile oFile(sPath);
        if (!oFile.open(QIODevice::WriteOnly) || oFile.write(sPath.endsWith('#') ? "other_host" : "[General]\n") < 0)
            g_lsFailures.append("could not write " + sPath);
    }
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.setValue("ShowProjectWelcomeDlg", 1);
    oStore.setValue("Recent Files/Config0", lsProjects.at(0));
    oStore.setValue("Recent Files/ProjectInfo0", "Line scan of the demo digitizer, 4 channels");
    oStore.setValue("Recent Files/Config1", lsProjects.at(1));
    oStore.setValue("Recent Files/ProjectInfo1", "Shared bench project");
}

// A user settings file named on the command line: tab mode with the tabs
// at the bottom, Singleshot and Loop out of the control tool bar, the
// preview dock hidden by the stored window state.
QByteArray abWriteUserFile(const QString &sDir, char *pszProgram)
{
    // The window state of a window of our docks' names comes from a toolkit
    // of its own, gone before the program starts its own. It draws nothing,
    // so it stays off the X server: its leaving would be the server's last
    // client leaving, and a server resetting then refuses the program's
    // own connection.
    int lArgs = 3;
    char szPlatform[] = "-platform", szOffscreen[] = "offscreen";
    char *apszArgs[] = {pszProgram, szPlatform, szOffscreen, nullptr};
    QApplication oToolkit(lArgs, apszArgs);
    QMainWindow oOther;
    auto *poPreview = new QDockWidget(QStringLiteral("Preview"), &oOther);
    poPreview->setObjectName(QStringLiteral("Preview"));
    oOther.addDockWidget(Qt::TopDockWidgetArea, poPreview);
    poPreview->hide();
    const QString sPath = sDir + "/lab.qvxusr";
    QSettings oFile(sPath, QSettings::IniFormat);
    oFile.setValue("MainWindowState", oOther.saveState(0));
    oFile.setValue("MdiTabBar", true);
    oFile.setValue("MdiTabPosition", 1);
    oFile.setValue("ControlToolbar/SingleNormal", false);
    oFile.setValue("ControlToolbar/LoopNormal", false);
    oFile.sync();
    return sPath.toLocal8Bit();
}

void vCheckUserSettings(QVX_MainWindow *poWindow)
{
    g_bChecked = true;
    vSavePicture(oScreenOr(poWindow), QStringLiteral("usersettings"));
    vCheck(poWindow->poGetMdiArea()->bTabMode && poWindow->poGetMdiArea()->tabPosition() == QTabWidget::South,
           "the display area does not show tabs at the bottom");
    auto *poBar = poWindow->findChild<QToolBar *>("ControlToolBar");
    vCheck(poBar && !poBar->actions().contains(poWindow->poActStartSingle) &&
               !poBar->actions().contains(poWindow->poActLoop) && poBar->actions().contains(poWindow->poActStopHardware),
           "the control tool bar does not leave out exactly Singleshot and Loop");
    QDockWidget *poPreview = poWindow->findChild<QDockWidget *>("Preview");
    QDockWidget *poClock = poWindow->findChild<QDockWidget *>("Clock");
    vCheck(poPreview && poPreview->isHidden() && poClock && !poClock->isHidden(),
           "the preview dock is not the one hidden");
}

// With "syncdialog": two analog displays grouped through the sync button,
// then the first one's sync dialog saved over them; the window closes.
void vShowSyncDialog(QVX_MainWindow *poWindow)
{
    poWindow->slNewAnalogDisplay();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    QVX_BaseDisplay *poFirst = poRegistry->findDisplay(0, 0);
    QVX_BaseDisplay *poSecond = poRegistry->findDisplay(0, 1);
    if (!poFirst || !poSecond) {
        g_lsFailures.append("there are not two analog displays");
        poWindow->close();
        return;
    }
    poWindow->poGetMdiArea()->slTileSubWindows();
    poWindow->poGetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(poFirst->parentWidget()));
    QCoreApplication::processEvents();
    {
        QVX_DialogAnswerer oSetup("QVX_DlgSyncDisplaySetup", QVX_DialogAnswerer::actClickText("Ok"));
        QVX_DialogAnswerer oSync("QVX_DlgSyncDisplays", QVX_DialogAnswerer::actClickText("Sync all displays"));
        poWindow->poActADispSyncDisp->trigger();
        vCheck(oSync.bAnswered() && oSetup.bAnswered(),
               "the displays were not synchronised: " + oSync.sGetFailure() + oSetup.sGetFailure());
    }
    for (QVX_BaseDisplay *po : {poFirst, poSecond})
        vCheck(po->windowTitle() == po->sGetTitle() + " - SyncGroup [0]", "a display is titled " + po->windowTitle());
    QVX_DialogAnswerer oShow("QVX_DlgSyncDisplays", [poWindow, poFirst](QWidget *poDialog) {
        poDialog->move(poWindow->geometry().center() - QPoint(155, 110));
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("syncdialog"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("syncdialog_dialog"),
                    poFirst->sGetTitle() + " is synced to group AD-0");
        return QVX_DialogAnswerer::bClickText(poDialog, QStringLiteral("Close"));
    });
    poWindow->poActADispSyncDisp->trigger();
    vCheck(oShow.bAnswered(), "the sync dialog was not shown: " + oShow.sGetFailure());
    poWindow->close();
}

// The first start rearranges the docks and closes with "UserFileSave" 1; the
// second start must bring them back from the user file.
void vRearrangeOrCheckLayout(QVX_MainWindow *poWindow)
{
    auto *poClock = poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    auto *poPreview = poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"));
    if (!poClock || !poPreview) {
        g_lsFailures.append("the Clock or the Preview dock is missing");
        poWindow->close();
        return;
    }
    ++g_lLayoutPass;
    if (g_lLayoutPass == 1) {
        poClock->hide();
        poWindow->addDockWidget(Qt::RightDockWidgetArea, poPreview);
        poPreview->show();
        vDrawnOnScreen(poWindow);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("layoutrestore_before"));
        poWindow->close();
        return;
    }
    g_bChecked = true;
    vSavePicture(oScreenOr(poWindow), QStringLiteral("layoutrestore"));
    vCheck(!poClock->isVisible(), "the hidden Clock dock is shown again");
    vCheck(poPreview->isVisible() && poWindow->dockWidgetArea(poPreview) == Qt::RightDockWidgetArea,
           "the Preview dock is not back on the right");
    poWindow->close();
}

// With "importsetup": a header-less pure binary file of two interleaved
// 16-bit channels, imported as the user does; the window closes.
void vShowImportSetup(QVX_MainWindow *poWindow)
{
    const QString sFile = QDir::homePath() + "/two_channels.bin";
    QProcess::execute("python3", {"-c", "import struct\n"
                                        "open('" + sFile + "','wb').write(struct.pack('<2000h',"
                                        "*[(i*7)%1000-500 for i in range(2000)]))\n"});
    vCheck(QFileInfo(sFile).size() == 4000, "the binary file was not written");
    QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sFile));
    QVX_DialogAnswerer oSetup("QVX_DlgEngineCallback", [poWindow](QWidget *poDialog) {
        vCheck(poDialog->findChild<QPushButton *>("poPushButtonRestoreLastSettings") != nullptr,
               "the dialog has no \"Restore last setup\"");
        if (!QVX_DialogAnswerer::bSetField(poDialog, "poSpinBoxAnalogChannels", 2) ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poComboBoxResolution", "16 Bit") ||
            !QVX_DialogAnswerer::bSetField(poDialog, "poComboBoxSorting", "Alternating (0, 2, 1, 3)"))
            return false;
        vDrawnOnScreen(poDialog);
        vSavePicture(oScreenOr(poWindow), QStringLiteral("importsetup"));
        vSaveDialog(qobject_cast<QDialog *>(poDialog), QStringLiteral("importsetup_dialog"),
                    QStringLiteral("Basic file setup"));
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    // Existing channels are kept.
    QVX_DialogAnswerer oKeep("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 3000);
    poWindow->poActImportPureBinaryData->trigger();
    vCheck(oChoose.bAnswered(), "the file dialog: " + oChoose.sGetFailure());
    vCheck(oSetup.bAnswered(), "the \"Basic file setup\" dialog: " + oSetup.sGetFailure());
    QVX_File *poFile = QVX_Settings::poGetInstance()->poFindFileStorage(sFile);
    vCheck(poFile && poFile->iGetNumChannels() == 2,
           QString("the import made %1 channels").arg(poFile ? poFile->iGetNumChannels() : -1));
    g_bChecked = true;
    poWindow->close();
}

// The start manager at start-up, before the main window: on the three demo
// cards (the digitizer ticked and locked; Start goes on with it), or with no
// driver library and so no card ("No Card Found"; Cancel ends the start).
bool bShowStartManager(QWidget *poDialog)
{
    auto *poTree = poDialog->findChild<QTreeWidget *>("poTreeDev");
    auto *poStart = poDialog->findChild<QPushButton *>("poButtonStart");
    // Until the page shows what the card search found.
    (void)QTest::qWaitFor([poDialog, poTree] {
        if (g_bNoCard) {
            auto *poFound = poDialog->findChild<QLabel *>("poLabelCardFound");
            return poFound && poFound->isVisible() && poFound->text() == "No Card Found";
        }
        return poTree && poTree->topLevelItemCount() == 3 && QVX_Settings::poGetInstance()->dwGetLockMask(0) == 1;
    }, 20000);
    vDrawnOnScreen(poDialog);
    vCheck(poDialog->windowTitle().startsWith("Welcome to Quvex "), "the start manager is titled " + poDialog->windowTitle());
    if (g_bNoCard) {
        auto *poFound = poDialog->findChild<QLabel *>("poLabelCardFound");
        vCheck(poFound->isVisible() && poFound->text() == "No Card Found", "the page reads " + poFound->text());
        vCheck(poDialog->findChild<QPushButton *>("poButtonCtrlCenter")->isVisible() &&
                   poDialog->findChild<QPushButton *>("poButtonRefresh")->isVisible(),
               "the control-centre and Refresh buttons are shown");
        vCheck(!poTree->isVisible() && poStart->isEnabled(), "no tree, and Start is enabled");
        vSavePicture(oScreenOr(poDialog), "nocard");
        g_bChecked = true;
        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    }
    QStringList ls;
    for (int i = 0; i < poTree->topLevelItemCount(); ++i)
        ls << poTree->topLevelItem(i)->text(0) + (poTree->topLevelItem(i)->checkState(0) == Qt::Checked ? " *" : "");
    vCheck(ls == QStringList({"Quaz.4440-x8 SN100000 *", "Quaz.6621-x8 SN100001", "Quaz.7510-x8 SN100002"}),
           "the tree lists " + ls.join(", "));
    vCheck(QVX_Settings::poGetInstance()->dwGetLockMask(0) == 1 && poStart->isEnabled(),
           "the digitizer is locked and Start enabled");
    vSavePicture(oScreenOr(poDialog), "startmanager");
    return QVX_DialogAnswerer::bClickText(poDialog, "Start Quvex 6");
}

// The driver set-ups of the modes that start on other demo cards than the one digitizer.
// Two demo digitizers of one sync group, both opened.
constexpr const char *kTwoDigitizers = "\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
                                       "\n[Demo Card # 02]\nType = 476224\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n";
// The demo generator and the digital I/O card of one sync group.
constexpr const char *kGeneratorAndDigitalCard =
    "\n[Demo Card # 01]\nType = 484897\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
    "\n[Demo Card # 02]\nType = 488720\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n";
// A demo digitizer with the four pulse generators.
constexpr const char *kPulseGenDigitizer = "\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 9\nExtFeatures = 8\n";

// One mode of the check, named by the program's argument: the flags it
// sets, what runs once the window is checked (none: the window closes, or a
// start-up dialog's answer does the mode's work), the last digit of the
// demo card's serial number the program starts on ('\0': none given, the
// stored or the only devices are taken), the driver set-up it writes and
// the line it passes with.
struct Mode
{
    const char *pszName;
    std::vector<bool *> vpbFlags;
    void (*fnShow)(QVX_MainWindow *poWindow);
    char cSerial;
    const char *pszDriverConf;
    const char *pszPass;
};

const std::vector<Mode> &voModes()
{
    static const std::vector<Mode> s_voModes = {
        {"acquisition", {&g_bAcquisition}, &vRunAcquisition, '0', nullptr,
         "PASS: one Singleshot run is drawn in the analog display"},
        {"channelpanel", {&g_bAcquisition, &g_bChannelPanel}, &vRunAcquisition, '0', nullptr,
         "PASS: one Singleshot run is drawn in the analog display"},
        {"preview", {&g_bAcquisition, &g_bPreview}, &vRunAcquisition, '0', nullptr,
         "PASS: one Singleshot run is drawn in the analog display"},
        {"digitaldisplay", {&g_bDigitalDisplay}, &vShowDigitalDisplay, '2', nullptr,
         "PASS: the demo digital card's lines and a hex bus are drawn"},
        {"aichannel", {&g_bAIChannel}, [](QVX_MainWindow *p) { vShowAIChannelDialogs(p, true); }, '0', nullptr,
         "PASS: the analog input setup dialog shows one and several channels"},
        {"trigdialog", {&g_bTrigDialog}, &vShowTriggerDialog, '0', nullptr,
         "PASS: the channel trigger dialog shows the positive edge over the window"},
        {"trigpage", {&g_bTrigPage}, &vShowTriggerPage, '0', nullptr,
         "PASS: the main window starts maximised, titled and ready"},
        {"clock", {&g_bClock}, &vShowClockDock, '0', nullptr,
         "PASS: the clock dock sets the card to 10 MHz"},
        {"inputmode", {&g_bInputMode}, &vShowInputModeDock, '0', nullptr,
         "PASS: the input mode dock shows FIFO Multi with its acquisition time"},
        {"memrules", {&g_bMemRules}, &vShowMemRules, '0', nullptr,
         "PASS: the main window starts maximised, titled and ready"},
        {"percard", {&g_bPerCard}, &vShowPerCardTable, '\0', kTwoDigitizers,
         "PASS: the input mode dock shows the per-card table of two cards"},
        {"channelinfo", {&g_bChannelInfo}, &vShowChannelInfo, '0', nullptr,
         "PASS: the channel information and the checked channel list are shown"},
        {"dicalcchannel", {&g_bDICalcChannel}, &vShowDICalcChannelDialogs, '2', nullptr,
         "PASS: the digital input and imported channel setup dialogs are shown"},
        {"contextmenu", {&g_bAcquisition, &g_bContextMenu}, &vRunAcquisition, '0', nullptr,
         "PASS: one Singleshot run is drawn in the analog display"},
        {"comments", {&g_bAcquisition, &g_bComments}, &vRunAcquisition, '0', nullptr,
         "PASS: one Singleshot run is drawn in the analog display"},
        {"clocktable", {&g_bClockTable}, &vShowClockTable, '\0', kTwoDigitizers,
         "PASS: the clock dock shows the slave table of two cards"},
        {"newmenu", {&g_bNewMenu}, &vShowNewMenu, '0', nullptr,
         "PASS: \"&New\" lists every calculation in its group, the built ones offered"},
        {"outchannel", {&g_bOutChannel}, &vShowOutputChannelDialogs, '\0', kGeneratorAndDigitalCard,
         "PASS: the analog and digital output setup dialogs are shown"},
        {"outputmode", {&g_bOutputMode}, &vShowOutputModeDock, '1', nullptr,
         "PASS: the output mode dock shows FIFO Single"},
        {"trigpattern", {&g_bTrigPattern}, &vShowPatternTab, '2', nullptr,
         "PASS: the trigger dock shows the digital card's pattern"},
        {"pulsegen", {&g_bPulseGen}, &vShowPulseGenDock, '0', kPulseGenDigitizer,
         "PASS: the pulse generator dock shows PG0 at 1 kHz"},
        {"channeltree", {&g_bChannelTree}, &vShowChannelTree, '\0', nullptr,
         "PASS: the input channel dock shows both cards and the imported file"},
        {"channelvalid", {&g_bChannelValid}, &vShowChannelValid, '\0', nullptr,
         "PASS: the input channel dock shows the four inputs valid after a Singleshot"},
        {"pluginmenu", {&g_bPlugInMenu}, &vShowPlugInMenu, '0', nullptr,
         "PASS: \"&New\" offers the test plug-in in its group"},
        {"barchart", {&g_bBarChart}, &vShowBarChart, '0', nullptr,
         "PASS: the channel input preview shows moving bars of every input"},
        {"fftdialog", {&g_bFFTDialog}, &vShowFFTDialog, '0', nullptr,
         "PASS: the FFT dialog from \"&New\" lists the inputs, reads Start and computes"},
        {"cardcommands", {&g_bCardCommands}, &vShowCardCommands, '\0', nullptr,
         "PASS: \"Set Device Name\" and the LED box open over the digitizer's row"},
        {"digitalwindow", {&g_bDigitalWindow}, &vShowDigitalWindow, '2', nullptr,
         "PASS: \"Digital Display(0)\" draws the run and jumps to the next rising edge"},
        {"treemenu", {&g_bTreeMenu}, &vShowTreeMenu, '\0', nullptr,
         "PASS: the right click on input 0 opens its channel menu with the ranges"},
        {"treedrag", {&g_bTreeDrag}, &vShowTreeDrag, '\0', nullptr,
         "PASS: inputs 0 and 1 dragged from the dock are drawn after a Singleshot"},
        {"fftdisplay", {&g_bFFTDisplay}, &vShowFFTDialog, '0', nullptr,
         "PASS: \"FFT Display(0)\" shows the spectra on a log axis with harmonic cursors"},
        {"busdialog", {&g_bBusDialog}, &vShowBusDialog, '\0', nullptr,
         "PASS: lines 0-3 combined in the bus dialog give the row \"Bus\""},
        {"histogramdisplay", {&g_bHistogramDisplay}, &vShowHistogramDisplay, '0', nullptr,
         "PASS: \"Histogram Display(0)\" shows the sine's counts as bars"},
        {"singlevalue", {&g_bSingleValue}, &vShowSingleValueDialog, '0', nullptr,
         "PASS: the single-value dialog opens its cross level setup; Effective is 0.8 of the range / sqrt 2"},
        {"infodock", {&g_bInfoDock}, &vShowInfoDock, '0', nullptr,
         "PASS: the Info dock lists the analog and the FFT display"},
        {"calcvalues", {&g_bCalcValues}, [](QVX_MainWindow *p) { vShowCalcValues(p); }, '0', nullptr,
         "PASS: the Info dock shows the effective values under the acquired inputs"},
        {"xydisplay", {&g_bXYDisplay}, &vShowXYDisplay, '0', nullptr,
         "PASS: \"X-Y Display(0)\" draws sine against cosine as a circle"},
        {"cursors", {&g_bAcquisition, &g_bCursors}, &vRunAcquisition, '0', nullptr,
         "PASS: one Singleshot run is drawn in the analog display"},
        {"spreaddisplay", {&g_bSpreadDisplay}, &vShowSpreadDisplay, '0', nullptr,
         "PASS: \"Spread Display(0)\" shows the four demo sines in four bands"},
        {"project", {&g_bProjectRoad}, &vShowProjectRoad, '0', nullptr,
         "PASS: P1 created, acquired into, saved, reopened and saved as P2"},
        {"setup", {&g_bSetup}, &vShowSetup, '0', nullptr,
         "PASS: a loaded setup brings both displays of sync group 1 back in place"},
        {"filesettings", {&g_bFileSettings}, &vShowFileSettings, '0', nullptr,
         "PASS: \"Store always to file\" shows the file select tool bar under the storage dialog"},
        {"projectzip", {&g_bProjectZip}, &vShowProjectZip, '0', nullptr,
         "PASS: Z zipped with its data through the zip dialog; the unzip dialog shown"},
        {"firdialog", {&g_bFIRDialog}, &vShowFIRDialog, '0', nullptr,
         "PASS: the FIR dialog from \"&New\" draws its response, which follows cut-off and order"},
        {"outputtree", {&g_bOutputTree}, &vShowOutputTree, '1', nullptr,
         "PASS: the output channel dock shows the dropped signal on output 0"},
        {"print", {&g_bAcquisition, &g_bPrint}, &vRunAcquisition, '0', nullptr,
         "PASS: the print dialog previews the run of \"Analog Display(0)\""},
        {"welcome", {&g_bWelcome}, nullptr, '0', nullptr,
         "PASS: the welcome dialog opens at start-up with the recent projects and the template"},
        {"exportdialog", {&g_bExportDialog}, &vShowExportDialog, '0', nullptr,
         "PASS: the ASCII export dialog lists the four inputs with their range"},
        {"projectsettings", {&g_bProjectSettings}, &vShowProjectSettings, '0', nullptr,
         "PASS: the project settings dialog shows the two project fields in edit mode"},
        {"projectdocks", {&g_bProjectDocks}, &vShowProjectDocks, '0', nullptr,
         "PASS: the project docks list three data files and the hovered file's values"},
        {"outputmenu", {&g_bOutputMenu}, &vShowOutputMenu, '1', nullptr,
         "PASS: the right click on output 0 opens its menu with the amplitudes"},
        {"easygenerator", {&g_bEasyGenerator}, &vShowEasyGenerator, '1', nullptr,
         "PASS: the easy generator shows output 1's rectangle and replays both outputs"},
        {"report", {&g_bAcquisition, &g_bReport}, &vRunAcquisition, '0', nullptr,
         "PASS: a three-page report of the run is generated, asked about and opened"},
        {"calibration", {&g_bCalibration}, &vShowCalibration, '0', nullptr,
         "PASS: the calibration dialog shows the demo digitizer's finished calibration"},
        {"advancedcontrol", {&g_bAdvancedControl}, &vShowAdvancedControl, '0', nullptr,
         "PASS: the Advanced Control dock shows a loaded register list with a read result"},
        {"reporteditor", {&g_bAcquisition, &g_bReportEditor}, &vRunAcquisition, '0', nullptr,
         "PASS: the report editor shows a template with the run's analog display"},
        {"jumpdock", {&g_bJumpDock}, &vShowJumpDock, '2', nullptr,
         "PASS: the \"Jump to location\" dock moves cursor A to line 0's next three rising edges"},
        {"cardmonitor", {&g_bCardMonitor}, &vShowCardMonitor, '0', nullptr,
         "PASS: the card monitor shows the demo digitizer's sensors"},
        {"integrationdialog", {&g_bIntegrationDialog}, &vShowIntegrationDialog, '0', nullptr,
         "PASS: the integration dialog from \"&New\" lists the inputs and fits the screen"},
        {"convertdialog", {&g_bConvertDialog}, &vShowConvertDialog, '2', nullptr,
         "PASS: \"Convert to analog\" from \"&New\" combines four ticked lines into 0 to 5000 mV"},
        {"syncdialog", {&g_bSyncDialog}, &vShowSyncDialog, '0', nullptr,
         "PASS: the sync dialog shows \"Analog Display(0)\" synced to group AD-0"},
        {"commentsetup", {&g_bAcquisition, &g_bCommentSetup, &g_bComments}, &vRunAcquisition, '0', nullptr,
         "PASS: \"Setup Comments\" opens over the commented display and Cancel keeps its styles"},
        {"harmonics", {&g_bHarmonics}, &vShowFFTDialog, '0', nullptr,
         "PASS: three harmonics set in the dialog stand at 2f, 3f and 4f of cursor A"},
        {"timestamps", {&g_bTimestamps}, &vShowTimestamps, '0', nullptr,
         "PASS: the Timestamps dock lists the 4 segments of a Multi run"},
        {"macrotoolbox", {&g_bAcquisition, &g_bMacroToolbox}, &vRunAcquisition, '0', nullptr,
         "PASS: the placeholder toolbox offers the digitizer's channel settings"},
        {"timestampoutput", {&g_bTimestampOutput}, &vShowTimestampOutput, '0', nullptr,
         "PASS: the Output dock follows a Loop run with timestamps in Standard mode"},
        {"itemeditor", {&g_bAcquisition, &g_bItemEditor}, &vRunAcquisition, '0', nullptr,
         "PASS: a double-click on a text element opens its properties and the toolbox"},
        {"usersettings", {&g_bUserSettings}, nullptr, '0', nullptr,
         "PASS: a user settings file on the command line gives tabs, a shorter control tool bar and no preview"},
        {"layoutrestore", {&g_bLayoutRestore}, nullptr, '0', nullptr,
         "PASS: docks rearranged before a close come back at the next start"},
        {"remoterequest", {&g_bRemoteRequest}, &vShowRemoteRequest, '0', nullptr,
         "PASS: the remote control request is asked over the window and refused"},
        {"remotesettings", {&g_bRemoteSettings}, &vShowRemoteSettings, '0', nullptr,
         "PASS: the remote settings dialog lists the loopback session"},
        {"remotecontrol", {&g_bRemoteControl}, &vShowRemoteControl, '0', nullptr,
         "PASS: the remote control window logs the controlled instance's answer"},
        {"shortcuts", {&g_bShortcuts}, &vShowShortcuts, '0', nullptr,
         "PASS: the shortcut editor lists the default keys and the \"Display\" commands"},
        {"usersettingsdialog", {&g_bUserSettingsDialog}, &vShowUserSettingsDialog, '0', nullptr,
         "PASS: the user settings dialog shows its \"Display Settings\" tab"},
        {"defaulttemplate", {&g_bAcquisition, &g_bDefaultTemplate}, &vRunAcquisition, '0', nullptr,
         "PASS: the default template dialog lists the open displays"},
        {"importsetup", {&g_bImportSetup}, &vShowImportSetup, '0', nullptr,
         "PASS: \"Basic file setup\" imports the header-less binary file's two channels"},
        {"displaycolors", {&g_bAcquisition, &g_bDisplayColors}, &vRunAcquisition, '0', nullptr,
         "PASS: \"Setup display colors...\" opens over the analog display with its eleven rows"},
        {"automation", {&g_bAutomation}, &vShowAutomation, '0', nullptr,
         "PASS: the automation window shows the lines of a running script"},
        {"formulaeditor", {&g_bFormulaEditor}, &vShowFormulaEditor, '0', nullptr,
         "PASS: the formula editor from \"&New\" colours the formula and marks the bracket partner"},
        {"reportcheck", {&g_bAcquisition, &g_bReportCheck, &g_bReportEditor}, &vRunAcquisition, '0', nullptr,
         "PASS: the report editor frames overlapping and outlying texts red and lists them"},
        {"programdialogs", {&g_bProgramDialogs}, &vShowProgramDialogs, '0', nullptr,
         "PASS: the internal settings, information and tool-bar setup dialogs open from their menus"},
        {"calcmenu", {&g_bCalcMenu}, &vShowCalcMenu, '0', nullptr,
         "PASS: the value row's menu: out of loop no run, in loop again a run, Delete"},
        {"startmanager", {&g_bStartManager}, nullptr, '\0', nullptr,
         "PASS: the start manager lists the three demo cards with the digitizer locked"},
        {"nocard", {&g_bNoCard}, nullptr, '\0', nullptr,
         "PASS: the start manager shows \"No Card Found\" with the control-centre button"},
        {"sequence", {&g_bSequence}, &vShowSequence, '0', nullptr,
         "PASS: \"Start Sequence\" shows the window's automation window with the script's steps"},
    };
    return s_voModes;
}

const Mode *g_poMode = nullptr;

void vStartWatching()
{
    if (g_bStartManager || g_bNoCard)
        (new QVX_DialogAnswerer("DlgQuvex6StartSettings", &bShowStartManager, 60000))->setParent(qApp);
    if (g_bWelcome)
        (new QVX_DialogAnswerer("QVX_DlgProjectStartup", &bShowWelcome, 60000))->setParent(qApp);
    // Goes with the last copy of the polling slot.
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock]() {
        QVX_MainWindow *poWindow = poFindWindow();
        const bool bReady = poWindow && poWindow->windowHandle() && poWindow->windowHandle()->isExposed()
                            && poWindow->poGetProject() && poWindow->poGetProject()->bIsOpen();
        if (bReady) {
            poTimer->stop();
            // Once what the start-up left pending has run and the window is drawn.
            vAfterDrawn(poWindow, [poWindow]() {
                if (g_bLayoutRestore) {
                    vRearrangeOrCheckLayout(poWindow);
                    return;
                }
                if (g_bUserSettings) {
                    vCheckUserSettings(poWindow);
                    poWindow->close();
                    return;
                }
                vCheckWindow(poWindow);
                if (g_poMode && g_poMode->fnShow)
                    g_poMode->fnShow(poWindow);
                else
                    poWindow->close();
            });
        } else if (poClock->elapsed() > 30000) {
            poTimer->stop();
            g_lsFailures.append("the main window did not come up within 30 s");
            if (poWindow)
                poWindow->close();
            else
                QApplication::exit(1);
        }
    });
    poTimer->start(20);
}

void vOnApplication()
{
    QTimer::singleShot(0, &vStartWatching);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int argc, char *argv[])
{
    for (const Mode &ro : voModes())
        if (argc > 1 && QByteArray(argv[1]) == ro.pszName)
            g_poMode = &ro;
    if (g_poMode)
        for (bool *pb : g_poMode->vpbFlags)
            *pb = true;
    // Each mode runs in a home of its own, named after it.
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxscreenshot_" + qEnvironmentVariable("QT_QPA_PLATFORM") +
                         (argc > 1 ? "_" + QString::fromLocal8Bit(argv[1]) : QString());
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    if (g_poMode && g_poMode->pszDriverConf) {
        QFile oConf(sDir + "/.krvm_drv/krvm_drv.conf");
        if (oConf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            oConf.write(g_poMode->pszDriverConf);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    if (g_bPlugInMenu && !bInstallTestPlugIn("gain4", sDir + "/QVX_ApplicationData/plugins"))
        g_lsFailures.append("the test plug-in could not be put into the plug-in folder");
    g_sOutDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(g_sOutDir);
    {
        QSettings oStore("Halvaro GmbH", "Quvex6");
        oStore.setValue("ShowStartDlg", g_bStartManager || g_bNoCard ? 1 : 0);
        oStore.setValue("ShowProjectWelcomeDlg", 0);
        // The window's close stores no project and asks nothing about it.
        oStore.setValue("ProjectFileSave", 0);
        oStore.setValue("UserFileSave", 0);
        if (g_bAdvancedControl || g_bTimestampOutput)
            oStore.setValue("Settings/Advanced", "debug");
        if (g_bLayoutRestore)
            oStore.setValue("UserFileSave", 1);
    }
    if (g_bWelcome)
        vPrepareWelcomeHome(sDir);

    if ((g_bChannelTree || g_bChannelValid || g_bCardCommands || g_bTreeMenu || g_bTreeDrag || g_bBusDialog) && !bPrepareDigitizerAndDigitalCards(sDir))
        g_lsFailures.append("the two-card driver setup could not be written");
    char szProgram[] = "Quvex6";
    // The demo digitizer, the demo generator (1) or the digital I/O demo card (2).
    const char cSerial = g_poMode ? g_poMode->cSerial : '0';
    char szSerial[] = "-sn100000";
    if (cSerial)
        szSerial[8] = cSerial;
    QByteArray abWave;
    if (g_bXYDisplay) {
        // Sine and cosine of one amplitude, written by Python's wave module;
        // the import's questions are answered as a user does.
        g_sXYWave = sDir + "/circle.wav";
        abWave = g_sXYWave.toLocal8Bit();
        QProcess::execute("python3", {"-c", "import wave,struct,math\n"
                                            "w=wave.open('" + g_sXYWave + "','wb')\n"
                                            "w.setnchannels(2);w.setsampwidth(2);w.setframerate(8000)\n"
                                            "w.writeframes(b''.join(struct.pack('<hh',round(24000*math.sin(2*math.pi*k/400)),"
                                            "round(24000*math.cos(2*math.pi*k/400))) for k in range(4000)))\n"
                                            "w.close()\n"});
        QTimer::singleShot(0, [] {
            (new QVX_DialogAnswerer("QVX_DlgEngineCallback", QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok), 60000))
                ->setParent(qApp);
            (new QVX_DialogAnswerer("QVX_DlgDoNotAskAgainMessageBox",
                                    QVX_DialogAnswerer::actClick(QDialogButtonBox::No), 60000))
                ->setParent(qApp);
            (new QVX_DialogAnswerer("QMessageBox", QVX_DialogAnswerer::actClick(QDialogButtonBox::No), 60000))
                ->setParent(qApp);
        });
    }
    if (g_bUserSettings)
        g_abUserFile = abWriteUserFile(sDir, szProgram);
    char *apszArgs[] = {szProgram, szSerial,
                        g_bXYDisplay ? abWave.data() : g_bUserSettings ? g_abUserFile.data() : nullptr, nullptr};
    if (g_bNoCard)
        qputenv("QVX_KRVM_LIBRARY", "none");
    int lArgs = g_bXYDisplay || g_bUserSettings ? 3 : cSerial ? 2 : 1;
    int lResult = runQuvex6(lArgs, apszArgs);
    if (g_bLayoutRestore && lResult == 0)
        lResult = runQuvex6(lArgs, apszArgs);

    if (lResult != 0)
        g_lsFailures.append(QString("the program ended with %1").arg(lResult));
    if (g_bWelcome && !g_bWelcomeShown)
        g_lsFailures.append("the welcome dialog did not open at start-up");
    if (!g_bChecked && g_lsFailures.isEmpty())
        g_lsFailures.append("the window was never checked");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("%s\n", g_poMode ? g_poMode->pszPass : "PASS: the main window starts maximised, titled and ready");
    return g_lsFailures.isEmpty() ? 0 : 1;
}

#include "qvxscreenshot_test.moc"
