// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_dlgreporteditor.h"

#include "project/projectdata.h"
#include "project/qvx_project.h"
#include "widgets/qvx_screenfit.h"
#include "report/editor/qvx_dlgreportitemeditor.h"
#include "report/editor/qvx_horizontalruler.h"
#include "report/template/qvx_papersizes.h"
#include "report/editor/qvx_reportpagebuilder.h"
#include "report/editor/qvx_reportbaseitem.h"
#include "report/commands/qvx_reportdisplaycommands.h"
#include "report/commands/qvx_reportimagecommands.h"
#include "report/commands/qvx_reportlinecommands.h"
#include "report/commands/qvx_reportpagecommands.h"
#include "report/commands/qvx_reporttextcommands.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "report/editor/qvx_verticalruler.h"
#include "settings/qvx_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Drives the report template editor: input becomes commands on oUndoStack, the commands change
// oTemplate, and their signals lead back here to redraw. Setup fields, page views and scenes are
// rebuilt from oTemplate by slUpdateGui(), mostly through oUpdateTimer, which folds a burst of
// changes into one rebuild. A full rebuild replaces all views and items, so code that may outlast
// one keeps area and index instead of item pointers. Scene coordinates are millimetres times
// dZoomFactor. The path defined here is static, so the next editor window reopens the last
// template of the session.
QString QVX_DlgReportEditor::sTemplatePath;

namespace {

// Texts of the form are looked up under the context DlgReportEditor, those passed to tr() under
// the class's own name. Moving a string from one to the other cuts it off from its existing
// translation.
QString sForm(const char* psz) { return QCoreApplication::translate("DlgReportEditor", psz); }

// In percent, where 100 stands for a dZoomFactor of 2 scene pixels per millimetre, so percent =
// factor * 50. The range 25 to 800 is a factor of 0.5 to 16.
constexpr int kZoomMin = 25;
constexpr int kZoomMax = 800;
constexpr const char* kMirrorTip = "Positions of elements will be mirrored on even pages";

QDoubleSpinBox* poMillimetres(QWidget* poParent, const char* pszName, double dMin = 0)
{
    auto* po = new QDoubleSpinBox(poParent);
    po->setObjectName(pszName);
    po->setSuffix(QStringLiteral(" mm"));
    po->setDecimals(2);
    po->setRange(dMin, 99.99);
    return po;
}

QCheckBox* poMirror(QWidget* poParent, const char* pszName)
{
    auto* po = new QCheckBox(sForm("Mirror"), poParent);
    po->setObjectName(pszName);
    po->setToolTip(sForm(kMirrorTip));
    return po;
}

QIcon oSwatch(const QColor& o, const QSize& oSize)
{
    QPixmap oPixmap(oSize);
    oPixmap.fill(o);
    return QIcon(oPixmap);
}

// Setting values only when they differ keeps layouts still.
void vSetText(QLabel* po, const QString& s)
{
    if (po->text() != s)
        po->setText(s);
}

}  // namespace

// The order matters. The form exists before the saved state is applied, and the tool bar is built
// after that because it shows the restored zoom. Fields are filled before their signals are
// connected, so that none of this pushes a command. A template is loaded last, when everything it
// updates is in place.
QVX_DlgReportEditor::QVX_DlgReportEditor(const QList<QVX_BaseDisplay*>& oDisplays, QVX_Project* poProj,
                                         const QString& sPath, QWidget* poParent)
    : QVX_Dialog(poParent), oDisplayList(oDisplays), poProject(poProj)
{
    vBuildForm();
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    vRestoreState();

    // The entries are in the order of Qt::PenStyle, so index + 1 is the pen style: Solid gets 1,
    // Dash Dot Dot gets 5. slSelectGridStyle() reads this value back.
    for (int i = 0; i < poComboBoxGridStyle->count(); ++i)
        poComboBoxGridStyle->setItemData(i, i + 1);
    // findData() gives -1 for a style that is not in the list; the first entry is then selected.
    // slSelectGridStyle() is not connected yet, so no rebuild starts.
    poComboBoxGridStyle->setCurrentIndex(std::max(0, poComboBoxGridStyle->findData(lGridStyle)));
    poPushButtonGridColor->setIcon(oSwatch(oGridColor, poPushButtonGridColor->iconSize()));

    auto* poInsertMenu = new QMenu(poToolButtonNewPage);
    // The data is the offset from the current page that slNewPage(QAction*) inserts at: 0 takes
    // the current page's place, 1 the one behind it.
    poInsertMenu->addAction(tr("Insert before current page"))->setData(0);
    poInsertMenu->addAction(tr("Insert after current page"))->setData(1);
    poToolButtonNewPage->setMenu(poInsertMenu);
    poToolButtonNewPage->setPopupMode(QToolButton::InstantPopup);
    connect(poInsertMenu, &QMenu::triggered, this, qOverload<QAction*>(&QVX_DlgReportEditor::slNewPage));
    // Filled before vConnectPageSetup(): the first addItem() moves the current index from -1 to 0,
    // which would otherwise push a paper size command before a template is loaded.
    for (int32_t lId : getPaperSizeIdList())
        poComboBoxPaperSize->addItem(sGetPaperSizeName(lId), lId);

    poOpenMenu = new QMenu(poPushButtonOpen);
    poPushButtonOpen->setMenu(poOpenMenu);
    vFillOpenMenu(poOpenMenu);
    connect(poOpenMenu, &QMenu::triggered, this, qOverload<QAction*>(&QVX_DlgReportEditor::slOpen));
    connect(poPushButtonSaveAs, &QPushButton::clicked, this, &QVX_DlgReportEditor::slSaveAs);
    connect(poPushButtonNew, &QPushButton::clicked, this, &QVX_DlgReportEditor::slNew);

    vBuildToolBar();

    // Each start() begins the 250 ms anew. While a spin box is being turned nothing is rebuilt,
    // and a single rebuild follows the last step.
    oUpdateTimer.setSingleShot(true);
    oUpdateTimer.setInterval(250);
    oZoomTimer.setSingleShot(true);
    oZoomTimer.setInterval(250);
    connect(&oUpdateTimer, &QTimer::timeout, this, &QVX_DlgReportEditor::slUpdateGui);
    connect(&oZoomTimer, &QTimer::timeout, this, &QVX_DlgReportEditor::slZoomLevelChanged);

    poOrientationGroup = new QButtonGroup(this);
    poOrientationGroup->addButton(poRadioButtonPortrait);
    poOrientationGroup->addButton(poRadioButtonLandscape);
    // buttonClicked() reports clicks only. slUpdatePageSetup() can therefore check a radio button
    // without being taken for a change by the user.
    connect(poOrientationGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &QVX_DlgReportEditor::slOrientationChanged);
    vConnectPageSetup();

    connect(poPushButtonSave, &QPushButton::clicked, this, &QVX_DlgReportEditor::slSave);
    connect(poPushButtonClose, &QPushButton::clicked, this, &QWidget::close);
    poPushButtonSave->setEnabled(false);
    poPushButtonSaveAs->setEnabled(false);

    // cleanChanged() also fires when undo or redo returns to the saved step, so the save buttons
    // go grey and the title loses its star without another save.
    connect(&oUndoStack, &QUndoStack::cleanChanged, this, &QVX_DlgReportEditor::slEnableSaveButton);
    connect(&oUndoStack, &QUndoStack::cleanChanged, poPushButtonSaveAs, &QWidget::setDisabled);
    connect(&oUndoStack, &QUndoStack::cleanChanged, this, &QVX_DlgReportEditor::slShowTemplateNameInTitle);

    connect(poToolButtonPrevious, &QToolButton::clicked, this, &QVX_DlgReportEditor::slPreviousPage);
    connect(poToolButtonNext, &QToolButton::clicked, this, &QVX_DlgReportEditor::slNextPage);
    connect(poToolButtonDeletePage, &QToolButton::clicked, this, &QVX_DlgReportEditor::slDeletePage);
    connect(poCheckBoxGridShow, &QCheckBox::stateChanged, &oUpdateTimer, qOverload<>(&QTimer::start));
    connect(poDoubleSpinBoxGrid, qOverload<double>(&QDoubleSpinBox::valueChanged), &oUpdateTimer,
            qOverload<>(&QTimer::start));
    // Slider and spin box set each other. The exchange stops by itself, as setValue() with the
    // value already shown emits nothing.
    connect(poZoomSlider, &QSlider::valueChanged, poZoomSpinBox, &QSpinBox::setValue);
    connect(poZoomSpinBox, qOverload<int>(&QSpinBox::valueChanged), poZoomSlider, &QSlider::setValue);
    connect(poZoomSlider, &QSlider::valueChanged, &oZoomTimer, qOverload<>(&QTimer::start));
    connect(poZoomSpinBox, qOverload<int>(&QSpinBox::valueChanged), &oZoomTimer, qOverload<>(&QTimer::start));
    // These widgets start disabled and wake with the first template that is in place. New, Open
    // and Close stay usable throughout.
    for (QWidget* po : std::initializer_list<QWidget*>{poWidgetSetup, poZoomSlider, poZoomSpinBox,
                                                        poToolButtonPrevious, poLabelCurrentPage, poToolButtonNext,
                                                        poToolButtonNewPage, poToolButtonDeletePage})
        connect(this, &QVX_DlgReportEditor::sigEnableGui, po, &QWidget::setEnabled);
    for (QAction* po : {poActZoomToFit, poActZoomToFitX})
        connect(this, &QVX_DlgReportEditor::sigEnableGui, po, &QAction::setEnabled);
    connect(poPushButtonGridColor, &QPushButton::clicked, this, &QVX_DlgReportEditor::slSelectGridColor);
    connect(poComboBoxGridStyle, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgReportEditor::slSelectGridStyle);
    // editingFinished() gives one command per finished entry; textChanged() would give one per key
    // stroke.
    connect(poLineEditTitle, &QLineEdit::editingFinished, this, &QVX_DlgReportEditor::slMetaDataChanged);
    connect(poLineEditCreator, &QLineEdit::editingFinished, this, &QVX_DlgReportEditor::slMetaDataChanged);

    // The editor has no default action: Return in a field (the zoom, a
    // margin) only takes its value, it never presses a button such as the
    // grid colour's.
    for (QPushButton* po : findChildren<QPushButton*>()) {
        po->setAutoDefault(false);
        po->setDefault(false);
    }

    setAcceptDrops(true);
    sHelpDocument = QStringLiteral("reporttemplateeditor.html");

    // The first source that names a file wins: the caller's path, the last template of this
    // session, then the open project's. If that file cannot be read, no further source is tried,
    // and the page controls stay disabled until New or Open succeeds.
    if (!sPath.isEmpty())
        vOpenTemplate(sPath);
    else if (!sTemplatePath.isEmpty())
        vOpenTemplate(sTemplatePath);
    else if (poProject && poProject->bIsOpen() && !poProject->oGetData().sReportTemplate.isEmpty())
        vOpenTemplate(poProject->oGetData().sReportTemplate);
    else
        slNew();
}

// The stack goes first: its commands point at the template.
QVX_DlgReportEditor::~QVX_DlgReportEditor() { oUndoStack.clear(); }

// Creates the widgets and leaves nearly all connections to the constructor, so the initial values
// set here trigger nothing. The setup column and the page buttons are created disabled and wait
// for sigEnableGui.
void QVX_DlgReportEditor::vBuildForm()
{
    setObjectName(QStringLiteral("DlgReportEditor"));
    setWindowTitle(sForm("Edit report template"));
    // The size for a first start; vRestoreState() replaces it when a geometry has been saved.
    resize(708, 881);
    auto* poMain = new QVBoxLayout(this);
    poSplitter = new QSplitter(Qt::Horizontal, this);
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    poMain->addWidget(poSplitter, 1);

    // Left: the setup groups, and the check results below them.
    auto* poLeft = new QWidget(poSplitter);
    auto* poLeftLayout = new QVBoxLayout(poLeft);
    poLeftLayout->setContentsMargins(0, 0, 0, 0);
    poScrollArea = new QScrollArea(poLeft);
    poScrollArea->setObjectName(QStringLiteral("poScrollArea"));
    poScrollArea->setWidgetResizable(true);
    // Created without a parent: setWidget() further down hands it to the scroll area, which then
    // owns it.
    poWidgetSetup = new QWidget;
    poWidgetSetup->setObjectName(QStringLiteral("poWidgetSetup"));
    poWidgetSetup->setEnabled(false);
    auto* poSetup = new QVBoxLayout(poWidgetSetup);

    auto* poPaper = new QGroupBox(sForm("Paper size"), poWidgetSetup);
    poPaper->setObjectName(QStringLiteral("poGroupPaperSize"));
    poComboBoxPaperSize = new QComboBox(poPaper);
    poComboBoxPaperSize->setObjectName(QStringLiteral("poComboBoxPaperSize"));
    (new QVBoxLayout(poPaper))->addWidget(poComboBoxPaperSize);
    poSetup->addWidget(poPaper);

    auto* poMeta = new QGroupBox(sForm("Metadata"), poWidgetSetup);
    poMeta->setObjectName(QStringLiteral("poGroupBoxMetadata"));
    auto* poMetaLayout = new QFormLayout(poMeta);
    poLineEditTitle = new QLineEdit(poMeta);
    poLineEditTitle->setObjectName(QStringLiteral("poLineEditTitle"));
    poLineEditCreator = new QLineEdit(poMeta);
    poLineEditCreator->setObjectName(QStringLiteral("poLineEditCreator"));
    auto* poLabelTitle = new QLabel(sForm("Title"), poMeta);
    poLabelTitle->setObjectName(QStringLiteral("poLabelTitle"));
    auto* poLabelCreator = new QLabel(sForm("Creator"), poMeta);
    poLabelCreator->setObjectName(QStringLiteral("poLabelCreator"));
    poMetaLayout->addRow(poLabelTitle, poLineEditTitle);
    poMetaLayout->addRow(poLabelCreator, poLineEditCreator);
    poSetup->addWidget(poMeta);

    auto* poOrientation = new QGroupBox(sForm("Orientation"), poWidgetSetup);
    poOrientation->setObjectName(QStringLiteral("poGroupBoxOrientation"));
    auto* poOrientationLayout = new QVBoxLayout(poOrientation);
    poRadioButtonPortrait = new QRadioButton(sForm("Portait"), poOrientation);
    poRadioButtonPortrait->setObjectName(QStringLiteral("poRadioButtonPortrait"));
    poRadioButtonLandscape = new QRadioButton(sForm("Landscape"), poOrientation);
    poRadioButtonLandscape->setObjectName(QStringLiteral("poRadioButtonLandscape"));
    poOrientationLayout->addWidget(poRadioButtonPortrait);
    poOrientationLayout->addWidget(poRadioButtonLandscape);
    poSetup->addWidget(poOrientation);

    auto* poMargins = new QGroupBox(sForm("Margins"), poWidgetSetup);
    poMargins->setObjectName(QStringLiteral("poGroupMargins"));
    auto* poMarginsLayout = new QFormLayout(poMargins);
    poDoubleSpinBoxMarginLeft = poMillimetres(poMargins, "poDoubleSpinBoxMarginLeft");
    poDoubleSpinBoxMarginRight = poMillimetres(poMargins, "poDoubleSpinBoxMarginRight");
    poDoubleSpinBoxMarginTop = poMillimetres(poMargins, "poDoubleSpinBoxMarginTop");
    poDoubleSpinBoxMarginBottom = poMillimetres(poMargins, "poDoubleSpinBoxMarginBottom");
    poMarginsLayout->addRow(sForm("Left"), poDoubleSpinBoxMarginLeft);
    poMarginsLayout->addRow(sForm("Right"), poDoubleSpinBoxMarginRight);
    poMarginsLayout->addRow(sForm("Top"), poDoubleSpinBoxMarginTop);
    poMarginsLayout->addRow(sForm("Bottom"), poDoubleSpinBoxMarginBottom);
    poCheckBoxMarginMirror = poMirror(poMargins, "poCheckBoxMarginMirror");
    poMarginsLayout->addRow(poCheckBoxMarginMirror);
    poSetup->addWidget(poMargins);

    // Header and footer have the same fields, so one lambda builds both and returns the new height
    // box and mirror box through its reference parameters. The group's own check mark is the
    // on/off switch of the area, which slUpdatePageSetup() derives from a height other than 0.
    const auto poArea = [this, poSetup](const char* pszTitle, const char* pszGroup, const char* pszHeight,
                                        const char* pszMirror, QDoubleSpinBox*& rpoHeight, QCheckBox*& rpoMirror) {
        auto* po = new QGroupBox(sForm(pszTitle), poWidgetSetup);
        po->setObjectName(pszGroup);
        po->setCheckable(true);
        auto* poLayout = new QFormLayout(po);
        rpoHeight = poMillimetres(po, pszHeight);
        poLayout->addRow(sForm("Height"), rpoHeight);
        rpoMirror = poMirror(po, pszMirror);
        poLayout->addRow(rpoMirror);
        poSetup->addWidget(po);
        return po;
    };
    poGroupHeader = poArea("Header", "poGroupHeader", "poDoubleSpinBoxHeightHeader", "poCheckBoxHeaderMirror",
                           poDoubleSpinBoxHeightHeader, poCheckBoxHeaderMirror);
    poGroupFooter = poArea("Footer", "poGroupFooter", "poDoubleSpinBoxHeightFooter", "poCheckBoxFooterMirror",
                           poDoubleSpinBoxHeightFooter, poCheckBoxFooterMirror);

    auto* poGrid = new QGroupBox(sForm("Editor Grid"), poWidgetSetup);
    poGrid->setObjectName(QStringLiteral("poGroupBoxGrid"));
    auto* poGridLayout = new QVBoxLayout(poGrid);
    poCheckBoxGridShow = new QCheckBox(sForm("Show grid"), poGrid);
    poCheckBoxGridShow->setObjectName(QStringLiteral("poCheckBoxGridShow"));
    poCheckBoxGridSnap = new QCheckBox(sForm("Snap to grid"), poGrid);
    poCheckBoxGridSnap->setObjectName(QStringLiteral("poCheckBoxGridSnap"));
    poDoubleSpinBoxGrid = poMillimetres(poGrid, "poDoubleSpinBoxGrid", 0.1);
    poDoubleSpinBoxGrid->setValue(5);
    poComboBoxGridStyle = new QComboBox(poGrid);
    poComboBoxGridStyle->setObjectName(QStringLiteral("poComboBoxGridStyle"));
    // Do not reorder: the constructor numbers the entries 1 to 5 by position, and that number is
    // used as the grid style and stored in the settings.
    for (const char* psz : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"})
        poComboBoxGridStyle->addItem(sForm(psz));
    poPushButtonGridColor = new QPushButton(sForm("Grid Color"), poGrid);
    poPushButtonGridColor->setObjectName(QStringLiteral("poPushButtonGridColor"));
    for (QWidget* po : std::initializer_list<QWidget*>{poCheckBoxGridShow, poCheckBoxGridSnap, poDoubleSpinBoxGrid,
                                                        poComboBoxGridStyle, poPushButtonGridColor})
        poGridLayout->addWidget(po);
    poSetup->addWidget(poGrid);
    poSetup->addStretch(1);
    poScrollArea->setWidget(poWidgetSetup);
    poLeftLayout->addWidget(poScrollArea, 1);

    auto* poChecks = new QGroupBox(sForm("Check results"), poLeft);
    poChecks->setObjectName(QStringLiteral("poGroupBoxCheckResults"));
    auto* poChecksLayout = new QVBoxLayout(poChecks);
    poLabelCollisions = new QLabel(sForm("No collisions detected"), poChecks);
    poLabelCollisions->setObjectName(QStringLiteral("poLabelCollisions"));
    poLabelBoundaryViolations = new QLabel(sForm("No boundary violations detected"), poChecks);
    poLabelBoundaryViolations->setObjectName(QStringLiteral("poLabelBoundaryViolations"));
    poChecksLayout->addWidget(poLabelCollisions);
    poChecksLayout->addWidget(poLabelBoundaryViolations);
    poLeftLayout->addWidget(poChecks);

    // Right: tool bar, pages and the navigation row.
    auto* poRight = new QWidget(poSplitter);
    auto* poPageLayout = new QGridLayout(poRight);
    poPageLayout->setObjectName(QStringLiteral("poPageLayout"));
    poToolBar = new QToolBar(poRight);
    // As the layout's menu bar, the tool bar spans the full width above the grid and takes up no
    // cell, which leaves row 0 and column 0 to the rulers.
    poPageLayout->setMenuBar(poToolBar);
    poRulerHorizontal = new QVX_HorizontalRuler(poRight);
    poRulerHorizontal->setObjectName(QStringLiteral("poRulerHorizontal"));
    poRulerHorizontal->setFixedHeight(15);
    poPageLayout->addWidget(poRulerHorizontal, 0, 1);
    poRulerVertical = new QVX_VerticalRuler(poRight);
    poRulerVertical->setObjectName(QStringLiteral("poRulerVertical"));
    poRulerVertical->setFixedWidth(15);
    poPageLayout->addWidget(poRulerVertical, 1, 0);
    poStackPages = new QStackedWidget(poRight);
    poStackPages->setObjectName(QStringLiteral("poStackPages"));
    // Fills the stack until a template is loaded. It is no QGraphicsView, so poCurrentView() gives
    // null for it and the code that needs a view does nothing. The first slUpdateGui() removes it.
    auto* poPlaceholder = new QWidget(poStackPages);
    poPlaceholder->setObjectName(QStringLiteral("page"));
    poStackPages->addWidget(poPlaceholder);
    poPageLayout->addWidget(poStackPages, 1, 1);
    // Another page may be scrolled elsewhere.
    connect(poStackPages, &QStackedWidget::currentChanged, this, &QVX_DlgReportEditor::slUpdateRulers);

    auto* poNavigation = new QHBoxLayout;
    const auto poTool = [poRight](const char* pszName, const QString& sTip) {
        auto* po = new QToolButton(poRight);
        po->setObjectName(pszName);
        po->setToolTip(sTip);
        po->setEnabled(false);
        return po;
    };
    poToolButtonPrevious = poTool("poToolButtonPrevious", sForm("Previous"));
    poToolButtonPrevious->setArrowType(Qt::LeftArrow);
    poLabelCurrentPage = new QLabel(QStringLiteral("1 / 1"), poRight);
    poLabelCurrentPage->setObjectName(QStringLiteral("poLabelCurrentPage"));
    poLabelCurrentPage->setAlignment(Qt::AlignCenter);
    poLabelCurrentPage->setEnabled(false);
    poToolButtonNext = poTool("poToolButtonNext", sForm("Next"));
    poToolButtonNext->setArrowType(Qt::RightArrow);
    poToolButtonNewPage = poTool("poToolButtonNewPage", sForm("Add new page"));
    poToolButtonNewPage->setIcon(QIcon(QStringLiteral(":/resources/images/reportaddpage.png")));
    poToolButtonDeletePage = poTool("poToolButtonDeletePage", sForm("Delete current page"));
    poToolButtonDeletePage->setIcon(QIcon(QStringLiteral(":/resources/images/reportremovepage.png")));
    poNavigation->addWidget(poToolButtonNewPage);
    poNavigation->addStretch(1);
    poNavigation->addWidget(poToolButtonPrevious);
    poNavigation->addWidget(poLabelCurrentPage);
    poNavigation->addWidget(poToolButtonNext);
    poNavigation->addStretch(1);
    poNavigation->addWidget(poToolButtonDeletePage);
    poPageLayout->addLayout(poNavigation, 2, 1);
    // Additional width goes to the pages when the window grows, not to the setup column.
    poSplitter->setStretchFactor(1, 1);

    auto* poButtons = new QHBoxLayout;
    poButtons->addStretch(1);
    const auto poButton = [this, poButtons](const char* pszName, const QString& sText) {
        auto* po = new QPushButton(sText, this);
        po->setObjectName(pszName);
        po->setAutoDefault(false);
        poButtons->addWidget(po);
        return po;
    };
    poPushButtonSave = poButton("poPushButtonSave", sForm("Save"));
    poPushButtonSaveAs = poButton("poPushButtonSaveAs", sForm("Save as..."));
    poPushButtonOpen = poButton("poPushButtonOpen", sForm("Open"));
    poPushButtonNew = poButton("poPushButtonNew", sForm("New"));
    poPushButtonNew->setIcon(QIcon(QStringLiteral(":/resources/images/new.png")));
    poPushButtonNew->setToolTip(sForm("Create a new report template"));
    poPushButtonClose = poButton("poPushButtonClose", sForm("Close"));
    poMain->addLayout(poButtons);
}

// Has to run after vRestoreState(), which sets the dZoomFactor that slider and spin box start
// from.
void QVX_DlgReportEditor::vBuildToolBar()
{
    QAction* poNew = poToolBar->addAction(QIcon(QStringLiteral(":/resources/images/new.png")),
                                          tr("Create a new report template"));
    connect(poNew, &QAction::triggered, this, &QVX_DlgReportEditor::slNew);
    poToolBar->addSeparator();
    const struct
    {
        const char* pszText;
        const char* pszIcon;
        const char* pszKey;
        const char* pszName;
    } aTools[] = {{"New Text", ":/resources/images/text.png", "Ctrl+T", "poActNewText"},
                  {"New Display", ":/resources/images/multipledisplays.png", "Ctrl+D", "poActNewDisplay"},
                  {"New Image", ":/resources/images/image.png", "Ctrl+I", "poActNewImage"},
                  {"New Line", ":/resources/images/reportline.png", "Ctrl+L", "poActNewLine"}};
    for (const auto& ro : aTools) {
        QAction* po = poToolBar->addAction(QIcon(ro.pszIcon), tr(ro.pszText));
        po->setObjectName(ro.pszName);
        po->setShortcut(QKeySequence(ro.pszKey));
        // The tool's number comes from its place in the table: 1 for text, 2 display, 3 image, 4
        // line. slModeSelected() copies it to lToolMode, where 0 means no tool.
        po->setData(static_cast<int>(lpoToolActions.size()) + 1);
        po->setCheckable(true);
        po->setEnabled(false);
        connect(this, &QVX_DlgReportEditor::sigEnableGui, po, &QAction::setEnabled);
        // triggered() is not emitted by setChecked(). When sigCheckAddActions changes the check
        // marks, slModeSelected() does not run and lToolMode keeps its value.
        connect(po, &QAction::triggered, this, &QVX_DlgReportEditor::slModeSelected);
        connect(this, &QVX_DlgReportEditor::sigCheckAddActions, po, &QAction::setChecked);
        lpoToolActions << po;
    }
    poToolBar->addSeparator();
    poActZoomToFit = poToolBar->addAction(QIcon(QStringLiteral(":/resources/images/fullpage.png")),
                                          tr("Zoom complete page"));
    poActZoomToFitX = poToolBar->addAction(QIcon(QStringLiteral(":/resources/images/fullpagex.png")),
                                           tr("Zoom full width"));
    poActZoomToFit->setObjectName(QStringLiteral("poActZoomToFit"));
    poActZoomToFitX->setObjectName(QStringLiteral("poActZoomToFitX"));
    poActZoomToFit->setEnabled(false);
    poActZoomToFitX->setEnabled(false);
    connect(poActZoomToFit, &QAction::triggered, this, &QVX_DlgReportEditor::slZoomToFit);
    connect(poActZoomToFitX, &QAction::triggered, this, &QVX_DlgReportEditor::slZoomToFitX);
    poZoomSlider = new QSlider(Qt::Horizontal, poToolBar);
    poZoomSlider->setObjectName(QStringLiteral("poZoomSlider"));
    poZoomSlider->setRange(kZoomMin, kZoomMax);
    poZoomSlider->setTickPosition(QSlider::TicksBelow);
    poZoomSlider->setTickInterval(25);
    poZoomSlider->setMaximumWidth(200);
    poZoomSpinBox = new QSpinBox(poToolBar);
    poZoomSpinBox->setObjectName(QStringLiteral("poZoomSpinBox"));
    poZoomSpinBox->setRange(kZoomMin, kZoomMax);
    poZoomSpinBox->setSuffix(QStringLiteral(" %"));
    // The inverse of the division by 50 in slZoomLevelChanged(): a factor of 2 shows as 100 %. The
    // zoom timer is not connected yet, so setting the values starts nothing.
    poZoomSlider->setValue(static_cast<int>(dZoomFactor * 50));
    poZoomSpinBox->setValue(static_cast<int>(dZoomFactor * 50));
    poZoomSlider->setEnabled(false);
    poZoomSpinBox->setEnabled(false);
    poToolBar->addWidget(poZoomSlider);
    poToolBar->addWidget(poZoomSpinBox);
    poToolBar->addSeparator();
    // The stack itself keeps the enabled state and the text of both actions up to date. With an
    // empty prefix Qt combines its own Undo or Redo wording with the text of the command.
    QAction* poUndo = oUndoStack.createUndoAction(this, QString());
    QAction* poRedo = oUndoStack.createRedoAction(this, QString());
    poUndo->setObjectName(QStringLiteral("poActUndo"));
    poRedo->setObjectName(QStringLiteral("poActRedo"));
    poUndo->setIcon(QIcon(QStringLiteral(":/resources/images/zoomundo.png")));
    poRedo->setIcon(QIcon(QStringLiteral(":/resources/images/zoomredo.png")));
    // The desktop's keys (Ctrl+Z; Ctrl+Shift+Z) and Ctrl+Y, which most
    // programs take for redo too. A field with its own undo keeps the keys
    // while it has the focus.
    poUndo->setShortcuts(QKeySequence::Undo);
    QList<QKeySequence> loRedo = QKeySequence::keyBindings(QKeySequence::Redo);
    // Avoids a second Ctrl+Y where the platform already binds it to redo.
    if (!loRedo.contains(QKeySequence(Qt::CTRL + Qt::Key_Y)))
        loRedo << QKeySequence(Qt::CTRL + Qt::Key_Y);
    poRedo->setShortcuts(loRedo);
    poUndo->setShortcutContext(Qt::WindowShortcut);
    poRedo->setShortcutContext(Qt::WindowShortcut);
    poToolBar->addAction(poUndo);
    poToolBar->addAction(poRedo);
}

void QVX_DlgReportEditor::vRestoreState()
{
    // A user settings file can hold anything: each value is taken only
    // inside the range the widgets allow.
    const QVX_Settings::ReportEditorSettings& ro = QVX_Settings::poGetInstance()->m_oReportEditorSettings;
    // A zoom of 0 stands for no saved state: nothing at all is taken over, and the defaults stay.
    if (ro.dZoomFactor == 0)
        return;
    poCheckBoxGridShow->setChecked(ro.bGridShow);
    poCheckBoxGridSnap->setChecked(ro.bGridSnap);
    if (ro.dGridSize >= 0.1 && ro.dGridSize <= 99.99)
        poDoubleSpinBoxGrid->setValue(ro.dGridSize);
    if (ro.oGridColor.isValid())
        oGridColor = ro.oGridColor;
    lGridStyle = ro.lGridStyle >= 1 && ro.lGridStyle <= 5 ? ro.lGridStyle : 1;
    // The limits are those of the slider in factor units, 0.5 to 16. Since the value has to pass
    // both comparisons, a NaN is rejected as well.
    if (ro.dZoomFactor >= kZoomMin / 50.0 && ro.dZoomFactor <= kZoomMax / 50.0)
        dZoomFactor = ro.dZoomFactor;
    if (!ro.oGeometry.isEmpty())
        restoreGeometry(QVX_ScreenFit::oFitSavedGeometry(ro.oGeometry));
    // The splitter has two panes, so a list of any other length cannot belong to it.
    if (ro.llSplitterSizes.size() == 2)
        poSplitter->setSizes({ro.llSplitterSizes[0], ro.llSplitterSizes[1]});
}

// The counterpart of vDisconnectPageSetup(): a widget connected here has to be in the list there
// too. Otherwise slUpdatePageSetup() would push commands while it fills the fields, and each
// refresh would add one more connection to the same slot.
void QVX_DlgReportEditor::vConnectPageSetup()
{
    connect(poComboBoxPaperSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgReportEditor::slPaperChanged);
    connect(poGroupHeader, &QGroupBox::toggled, this, &QVX_DlgReportEditor::slHeaderChanged);
    connect(poDoubleSpinBoxHeightHeader, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgReportEditor::slHeaderChanged);
    connect(poCheckBoxHeaderMirror, &QCheckBox::stateChanged, this, &QVX_DlgReportEditor::slHeaderChanged);
    connect(poGroupFooter, &QGroupBox::toggled, this, &QVX_DlgReportEditor::slFooterChanged);
    connect(poDoubleSpinBoxHeightFooter, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgReportEditor::slFooterChanged);
    connect(poCheckBoxFooterMirror, &QCheckBox::stateChanged, this, &QVX_DlgReportEditor::slFooterChanged);
    for (QDoubleSpinBox* po : {poDoubleSpinBoxMarginLeft, poDoubleSpinBoxMarginRight, poDoubleSpinBoxMarginTop,
                               poDoubleSpinBoxMarginBottom})
        connect(po, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &QVX_DlgReportEditor::slMarginChanged);
    connect(poCheckBoxMarginMirror, &QCheckBox::stateChanged, this, &QVX_DlgReportEditor::slMarginChanged);
}

// Cuts every connection from these widgets to the editor, whatever the signal. One made outside
// vConnectPageSetup() would be lost at the first refresh, since nothing makes it again. The line
// edits and radio buttons are not in the list because the signals used from them do not fire when
// a value is set by code.
void QVX_DlgReportEditor::vDisconnectPageSetup()
{
    for (QObject* po : std::initializer_list<QObject*>{
             poComboBoxPaperSize, poGroupHeader, poDoubleSpinBoxHeightHeader, poCheckBoxHeaderMirror, poGroupFooter,
             poDoubleSpinBoxHeightFooter, poCheckBoxFooterMirror, poDoubleSpinBoxMarginLeft,
             poDoubleSpinBoxMarginRight, poDoubleSpinBoxMarginTop, poDoubleSpinBoxMarginBottom,
             poCheckBoxMarginMirror})
        disconnect(po, nullptr, this, nullptr);
}

// For commands on elements and on the page list. The signals are connected before push(), because
// push() runs redo() at once and the signals of that first run would otherwise be missed. The
// stack owns the command from then on and may delete it, so po must not be used after the push.
void QVX_DlgReportEditor::vPushAreaCommand(QVX_ReportCmdBaseBase* po)
{
    connect(po, &QVX_ReportCmdBaseBase::sigUpdateAllAreas, &oUpdateTimer, qOverload<>(&QTimer::start));
    connect(po, &QVX_ReportCmdBaseBase::sigUpdateSinglePage, this, &QVX_DlgReportEditor::slUpdatePage);
    connect(po, &QVX_ReportCmdBaseBase::sigStartCollisionCheck, this, &QVX_DlgReportEditor::slCheckForCollisions);
    oUndoStack.push(po);
    // The push rebuilt what the keys named, and indices may have moved.
    oDragKey = QVX_ReportElementKey();
    oContextKey = QVX_ReportElementKey();
}

// For paper, header and footer commands. They affect every page, so the one signal connected here
// restarts the timer for a full rebuild; it is connected before push() for the same reason as in
// vPushAreaCommand().
void QVX_DlgReportEditor::vPushSetupCommand(QVX_ReportCmdBaseBase* po)
{
    connect(po, &QVX_ReportCmdBaseBase::sigUpdateAllAreas, &oUpdateTimer, qOverload<>(&QTimer::start));
    oUndoStack.push(po);
    oDragKey = QVX_ReportElementKey();
    oContextKey = QVX_ReportElementKey();
}

// A snapshot of the settings outside the template that decide how a page is drawn. It is taken
// anew for each build, so a changed zoom or grid needs no more than a rebuild to show.
QVX_ReportPageView QVX_DlgReportEditor::oPageView() const
{
    QVX_ReportPageView o;
    o.dZoomFactor = dZoomFactor;
    o.bGridShow = poCheckBoxGridShow->isChecked();
    o.dGridSize = poDoubleSpinBoxGrid->value();
    o.lGridStyle = lGridStyle;
    o.oGridColor = oGridColor;
    o.lpoDisplays = oDisplayList;
    o.poProject = poProject;
    return o;
}

// Null when the stack is empty or still shows the placeholder, as before the first template has
// loaded.
QGraphicsView* QVX_DlgReportEditor::poCurrentView() const
{
    return qobject_cast<QGraphicsView*>(poStackPages->currentWidget());
}

// Depends on sender() being the tool's action, so it has to be reached through triggered().
// Clicking the active tool again unchecks it and ends the mode; a call from anything but an action
// ends it too.
void QVX_DlgReportEditor::slModeSelected(bool bChecked)
{
    auto* poSender = qobject_cast<QAction*>(sender());
    if (!bChecked || !poSender) {
        lToolMode = 0;
        return;
    }
    // Exclusive by hand: a QActionGroup in its default mode would not let the active tool be
    // clicked off. setChecked() emits no triggered(), so the slot is not entered again.
    for (QAction* po : lpoToolActions)
        if (po != poSender)
            po->setChecked(false);
    lToolMode = poSender->data().toInt();
}

void QVX_DlgReportEditor::slPreviousPage()
{
    if (poStackPages->currentIndex() > 0)
        poStackPages->setCurrentIndex(poStackPages->currentIndex() - 1);
    vUpdatePageLabel();
}

void QVX_DlgReportEditor::slNextPage()
{
    if (poStackPages->currentIndex() + 1 < poStackPages->count())
        poStackPages->setCurrentIndex(poStackPages->currentIndex() + 1);
    vUpdatePageLabel();
}

// The page count comes from the template, because the stack can lag behind it until the next
// rebuild. With 3 pages and index 2 the text reads 3 / 3, Next is off and Previous is on. Delete
// needs at least two pages.
void QVX_DlgReportEditor::vUpdatePageLabel()
{
    const int n = poStackPages->currentIndex();
    const int lPages = oTemplate.loPages.size();
    vSetText(poLabelCurrentPage, QStringLiteral("%1 / %2").arg(n + 1).arg(lPages));
    poToolButtonPrevious->setEnabled(n > 0);
    poToolButtonNext->setEnabled(n + 1 < lPages);
    poToolButtonDeletePage->setEnabled(lPages > 1);
}

// Appends an empty view with its scene and leaves the template alone. slUpdateGui() calls it once
// per page and then adds the items.
void QVX_DlgReportEditor::slNewPage()
{
    auto* poView = new QGraphicsView(this);
    poView->setBackgroundBrush(palette().window());
    // Without tracking, mouse moves arrive only while a button is held, and the ruler markers
    // would stand still in between.
    poView->viewport()->setMouseTracking(true);
    // The filter on the viewport serves wheel zoom, wheel scrolling and the rulers; the one on the
    // scene, installed below, passes events to bSceneEvent().
    poView->viewport()->installEventFilter(this);
    // The scene goes with its view: a rebuild replaces both, and pictures
    // of every page at every zoom would pile up under the editor.
    auto* poScene = new QGraphicsScene(poView);
    poView->setScene(poScene);
    poScene->installEventFilter(this);
    poStackPages->addWidget(poView);
    connect(poView->horizontalScrollBar(), &QScrollBar::valueChanged, this, &QVX_DlgReportEditor::slUpdateRulers);
    connect(poView->verticalScrollBar(), &QScrollBar::valueChanged, this, &QVX_DlgReportEditor::slUpdateRulers);
    vUpdatePageLabel();
}

void QVX_DlgReportEditor::slNewPage(QAction* poAction)
{
    const int n = poStackPages->currentIndex();
    // With index 1 of 3 pages current, inserting before gives position 1 and inserting after gives
    // 2.
    const int lPosition = poAction->data().toInt() == 0 ? n : n + 1;
    // A stand-in view until the rebuild replaces all of them.
    slNewPage();
    QWidget* poView = poStackPages->widget(poStackPages->count() - 1);
    poStackPages->removeWidget(poView);
    // Inserted at or before the current index, the view moves that index up by one. The page the
    // user was on stays in sight, and slUpdateGui() finds it again by its index.
    poStackPages->insertWidget(lPosition, poView);
    vPushAreaCommand(new QVX_ReportCmdAddPage(&oTemplate, lPosition));
    // Called once more after the push, because the page count has only changed now; the call
    // inside slNewPage() still saw the old one.
    vUpdatePageLabel();
}

void QVX_DlgReportEditor::slDeletePage()
{
    const int n = poStackPages->currentIndex();
    // The same limit as in QVX_ReportCmdRemovePage::redo(), checked before the view is taken out,
    // so that stack and template lose the same page or none.
    if (oTemplate.loPages.size() < 2 || n < 0)
        return;
    QWidget* poView = poStackPages->widget(n);
    // removeWidget() only takes the view out of the stack; deleting it is a separate step. It also
    // makes another page current, which is why the command gets n as read before.
    poStackPages->removeWidget(poView);
    poView->deleteLater();
    vPushAreaCommand(new QVX_ReportCmdRemovePage(&oTemplate, n));
    vUpdatePageLabel();
}

// The combo box already shows the new size, so the old one has to come from the template.
void QVX_DlgReportEditor::slPaperChanged()
{
    vPushSetupCommand(new QVX_ReportCmdChangePaperSize(&oTemplate, oTemplate.lPaperSizeId,
                                                       poComboBoxPaperSize->currentData().toInt()));
}

void QVX_DlgReportEditor::slOrientationChanged()
{
    vPushSetupCommand(new QVX_ReportCmdChangePaperOrientation(&oTemplate, oTemplate.lOrientation,
                                                              poRadioButtonPortrait->isChecked() ? 0 : 1));
}

// One command carries the mirror flag and all four margins, whichever field the signal came from.
void QVX_DlgReportEditor::slMarginChanged()
{
    const QVX_ReportTemplateData& o = oTemplate;
    vPushSetupCommand(new QVX_ReportCmdChangePaperMargins(
        &oTemplate, o.bMirror, o.dLeftMargin, o.dRightMargin, o.dTopMargin, o.dBottomMargin,
        poCheckBoxMarginMirror->isChecked(), poDoubleSpinBoxMarginLeft->value(), poDoubleSpinBoxMarginRight->value(),
        poDoubleSpinBoxMarginTop->value(), poDoubleSpinBoxMarginBottom->value()));
}

// In the template a height of 0 means switched off, so an area that is on must not get 0: a
// checked group with 0 in the field yields 10 mm. Unchecking stores 0 and no mirroring, while the
// fields keep what they show. A header of 15 mm switched off and on again therefore returns with
// 15 mm.
void QVX_DlgReportEditor::slHeaderChanged()
{
    const bool bOn = poGroupHeader->isChecked();
    const double dHeight = poDoubleSpinBoxHeightHeader->value();
    vPushSetupCommand(new QVX_ReportCmdChangeHeader(&oTemplate, oTemplate.oHeader.dHeight,
                                                    bOn ? (dHeight == 0 ? 10 : dHeight) : 0, oTemplate.oHeader.bMirror,
                                                    bOn && poCheckBoxHeaderMirror->isChecked()));
}

// Follows the rules of slHeaderChanged(), including the 10 mm in place of 0.
void QVX_DlgReportEditor::slFooterChanged()
{
    const bool bOn = poGroupFooter->isChecked();
    const double dHeight = poDoubleSpinBoxHeightFooter->value();
    vPushSetupCommand(new QVX_ReportCmdChangeFooter(&oTemplate, oTemplate.oFooter.dHeight,
                                                    bOn ? (dHeight == 0 ? 10 : dHeight) : 0, oTemplate.oFooter.bMirror,
                                                    bOn && poCheckBoxFooterMirror->isChecked()));
}

void QVX_DlgReportEditor::slMetaDataChanged()
{
    auto* po = new QVX_ReportCmdEditMetadata(&oTemplate, oTemplate.sTitle, oTemplate.sCreator,
                                             poLineEditTitle->text(), poLineEditCreator->text());
    // Pushed without the helpers above: this signal refreshes the fields and leaves the views and
    // items alone, so the drag and context keys stay valid.
    connect(po, &QVX_ReportCmdBaseBase::sigUpdatePageSetup, this, &QVX_DlgReportEditor::slUpdatePageSetup);
    oUndoStack.push(po);
}

// Copies the template into the setup fields. The page setup signals are cut meanwhile, as
// setValue() and setChecked() would otherwise push commands of their own. After an undo such a
// push would also throw away the steps that can be redone.
void QVX_DlgReportEditor::slUpdatePageSetup()
{
    vDisconnectPageSetup();
    const QVX_ReportTemplateData& o = oTemplate;
    // An unchanged text is left alone, because setText() moves the cursor to the end and clears
    // the field's own undo history.
    if (poLineEditTitle->text() != o.sTitle)
        poLineEditTitle->setText(o.sTitle);
    if (poLineEditCreator->text() != o.sCreator)
        poLineEditCreator->setText(o.sCreator);
    // A size id that is not in the list gives -1 and leaves the box without a selection.
    poComboBoxPaperSize->setCurrentIndex(poComboBoxPaperSize->findData(o.lPaperSizeId));
    (o.lOrientation != 0 ? poRadioButtonLandscape : poRadioButtonPortrait)->setChecked(true);
    poDoubleSpinBoxMarginLeft->setValue(o.dLeftMargin);
    poDoubleSpinBoxMarginRight->setValue(o.dRightMargin);
    poDoubleSpinBoxMarginTop->setValue(o.dTopMargin);
    poDoubleSpinBoxMarginBottom->setValue(o.dBottomMargin);
    poCheckBoxMarginMirror->setChecked(o.bMirror);
    // An area switched off keeps its widgets' values for switching it on.
    const auto vArea = [](const QVX_ReportHeaderFooterData& ro, QGroupBox* poGroup, QDoubleSpinBox* poHeight,
                          QCheckBox* poMirror) {
        poGroup->setChecked(ro.dHeight != 0);
        if (ro.dHeight != 0) {
            poHeight->setValue(ro.dHeight);
            poMirror->setChecked(ro.bMirror);
        }
    };
    vArea(o.oHeader, poGroupHeader, poDoubleSpinBoxHeightHeader, poCheckBoxHeaderMirror);
    vArea(o.oFooter, poGroupFooter, poDoubleSpinBoxHeightFooter, poCheckBoxFooterMirror);
    vConnectPageSetup();
}

// Rebuilds everything from the template: the fields, then views and items, then rulers and checks.
// Page index and scroll position are noted before the old views go and are set on the new ones, so
// the user stays at the same spot.
void QVX_DlgReportEditor::slUpdateGui()
{
    // The items that a drag or a context menu started from are deleted
    // below: what they were doing ends here.
    oDragKey = QVX_ReportElementKey();
    oContextKey = QVX_ReportElementKey();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    slUpdatePageSetup();
    const int lCurrent = poStackPages->currentIndex();
    // -1 means that the bar was hidden and there is no position to restore.
    int lScrollX = -1, lScrollY = -1;
    if (QGraphicsView* po = poCurrentView()) {
        if (po->horizontalScrollBar()->isVisible())
            lScrollX = po->horizontalScrollBar()->value();
        if (po->verticalScrollBar()->isVisible())
            lScrollY = po->verticalScrollBar()->value();
    }
    while (poStackPages->count() > 0) {
        QWidget* po = poStackPages->widget(0);
        poStackPages->removeWidget(po);
        // Within a scene event, the view and scene being served may be among these, and deleting
        // them would take them away from code that is still running. They are hidden and kept
        // until eventFilter() is back at depth 0.
        if (lSceneDepth > 0) {
            po->hide();
            lpoRetiredViews << po;
        } else {
            delete po;
        }
    }
    const QVX_ReportPageView oView = oPageView();
    for (int32_t i = 0; i < oTemplate.loPages.size(); ++i) {
        slNewPage();
        // The stack was emptied above and slNewPage() appends, so widget i is the view of page i
        // and the static cast holds.
        auto* poPage = static_cast<QGraphicsView*>(poStackPages->widget(i));
        for (QGraphicsItem* po : QVX_ReportPageBuilder::oBuildPageItems(oTemplate, i, oView, poPage->scene()))
            poPage->scene()->addItem(po);
    }
    // An index beyond the new page count, as after undoing an added last page that was in view,
    // leaves the first page current.
    if (lCurrent >= 0 && lCurrent < poStackPages->count())
        poStackPages->setCurrentIndex(lCurrent);
    vUpdatePageLabel();
    if (QGraphicsView* po = poCurrentView()) {
        if (lScrollX >= 0)
            po->horizontalScrollBar()->setValue(lScrollX);
        if (lScrollY >= 0)
            po->verticalScrollBar()->setValue(lScrollY);
    }
    // A null point means that no zoom is pending. Otherwise the centring waits for the event loop,
    // since centerOn() works from the viewport's size and the view was created only just now.
    // slCenterAfterZoom() then updates the rulers itself.
    if (!oZoomCenter.isNull())
        QTimer::singleShot(0, this, &QVX_DlgReportEditor::slCenterAfterZoom);
    else
        slUpdateRulers();
    // Every area is checked afresh: a removed page or the previous template
    // must not leave an entry that still warns at the next save.
    oCollisionMap.clear();
    oBoundaryMap.clear();
    slCheckForCollisions(QVX_ReportTemplateData::kHeader);
    for (int32_t i = 0; i < oTemplate.loPages.size(); ++i)
        slCheckForCollisions(i);
    slCheckForCollisions(QVX_ReportTemplateData::kFooter);
    QApplication::restoreOverrideCursor();
}

// Redraws one page in place: view, scene and the other pages stay, unlike in slUpdateGui(). It
// ignores an index that has no view, and a view whose page has already left the template while the
// rebuild is pending.
void QVX_DlgReportEditor::slUpdatePage(int lPageIdx)
{
    auto* poPage = qobject_cast<QGraphicsView*>(poStackPages->widget(lPageIdx));
    if (!poPage || lPageIdx >= oTemplate.loPages.size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // clear() deletes the items, so pointers to items of this page are invalid from here on.
    poPage->scene()->clear();
    for (QGraphicsItem* po : QVX_ReportPageBuilder::oBuildPageItems(oTemplate, lPageIdx, oPageView(), poPage->scene()))
        poPage->scene()->addItem(po);
    QApplication::restoreOverrideCursor();
}

// Gives both rulers the paper in millimetres and the stretch of pixels it covers on screen. It has
// to run after each scroll, resize, page switch and rebuild, as all of them can move the page
// against the rulers.
void QVX_DlgReportEditor::slUpdateRulers()
{
    QGraphicsView* poView = poCurrentView();
    if (!poView)
        return;
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    poRulerHorizontal->vSetPaperLength(oPaper.width());
    poRulerHorizontal->vSetMarginStart(oTemplate.dLeftMargin);
    // Header and footer take up height only, so just the vertical ruler gets their sizes.
    poRulerHorizontal->vSetHeaderHeight(0);
    poRulerHorizontal->vSetFooterHeight(0);
    poRulerHorizontal->vSetMarginEnd(oTemplate.dRightMargin);
    poRulerVertical->vSetPaperLength(oPaper.height());
    poRulerVertical->vSetMarginStart(oTemplate.dTopMargin);
    poRulerVertical->vSetHeaderHeight(oTemplate.oHeader.dHeight);
    poRulerVertical->vSetFooterHeight(oTemplate.oFooter.dHeight);
    poRulerVertical->vSetMarginEnd(oTemplate.dBottomMargin);
    const QRectF oScene = poView->sceneRect();
    QWidget* poViewport = poView->viewport();
    // Viewport pixels taken to each ruler's own pixels, so that the view's
    // frame does not shift the scale against the page.
    const QPoint p = poViewport->mapToGlobal(poView->mapFromScene(QPointF(0, 0)));
    // The - 1 gives the last pixel inside the scene: a paper 210 mm wide at factor 2 makes a scene
    // of 420, which runs from 0 to 419.
    const QPoint q = poViewport->mapToGlobal(poView->mapFromScene(QPointF(oScene.width() - 1, oScene.height() - 1)));
    const QPoint ph = poRulerHorizontal->mapFromGlobal(p);
    const QPoint qh = poRulerHorizontal->mapFromGlobal(q);
    const QPoint pv = poRulerVertical->mapFromGlobal(p);
    const QPoint qv = poRulerVertical->mapFromGlobal(q);
    poRulerHorizontal->vSetPixelRange(ph.x(), qh.x() - ph.x());
    poRulerVertical->vSetPixelRange(pv.y(), qv.y() - pv.y());
}

// Needs a current view; eventFilter() calls it after checking that the event belongs to that
// view's viewport. Dividing the scene point by the zoom gives millimetres: 300 at factor 2 is 150
// mm.
void QVX_DlgReportEditor::vMoveRulerMarkers(const QPoint& oViewportPos)
{
    QGraphicsView* poView = poCurrentView();
    const QPointF o = poView->mapToScene(oViewportPos) / dZoomFactor;
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    // The markers stay on the printable area: a mouse in a margin marks
    // the margin's edge.
    const double dLeft = oTemplate.dLeftMargin;
    // std::clamp() is undefined when its lower limit exceeds the upper one, which margins wider
    // than the paper would cause; hence the std::max(). Paper of 210 mm with margins of 20 gives
    // 20 to 190, and a mouse at 5 marks 20.
    const double dRight = std::max(dLeft, oPaper.width() - oTemplate.dRightMargin);
    const double dTop = oTemplate.dTopMargin;
    const double dBottom = std::max(dTop, oPaper.height() - oTemplate.dBottomMargin);
    poRulerHorizontal->vSetMarker(std::clamp(o.x(), dLeft, dRight));
    poRulerVertical->vSetMarker(std::clamp(o.y(), dTop, dBottom));
}

// Runs once slider and spin box have rested for 250 ms.
void QVX_DlgReportEditor::slZoomLevelChanged()
{
    const double f = poZoomSlider->value() / 50.0;
    if (QGraphicsView* po = poCurrentView()) {
        const QPointF m = po->mapToScene(po->viewport()->rect()).boundingRect().center();
        // Scene coordinates grow with the zoom, so the centre is scaled to name the same spot in
        // the new scene: (200, 150) at factor 2 becomes (400, 300) at factor 4. This needs the old
        // factor, so dZoomFactor is changed only afterwards.
        oZoomCenter = m * f / dZoomFactor;
    }
    dZoomFactor = f;
    oUpdateTimer.start();
}

void QVX_DlgReportEditor::slZoomToFit()
{
    QGraphicsView* po = poCurrentView();
    if (!po)
        return;
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    po->scene()->setSceneRect(0, 0, oPaper.width() * dZoomFactor, oPaper.height() * dZoomFactor);
    // The smaller ratio makes both directions fit, and the cast rounds down so that the page does
    // not come out too large. A view of 840 x 594 pixels and paper of 210 x 297 mm give min(2, 4)
    // * 50 = 100.
    const int p = static_cast<int>(std::min(po->height() / oPaper.height(), po->width() / oPaper.width()) * 50);
    // Computed from the whole percent, so that within the slider's range it equals what
    // slZoomLevelChanged() reads back after setValue() has started the zoom timer.
    dZoomFactor = p / 50.0;
    poZoomSlider->setValue(p);
    oUpdateTimer.start();
}

void QVX_DlgReportEditor::slZoomToFitX()
{
    QGraphicsView* po = poCurrentView();
    if (!po)
        return;
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    po->scene()->setSceneRect(0, 0, oPaper.width() * dZoomFactor, oPaper.height() * dZoomFactor);
    // The width alone decides, so a tall page may still need scrolling: 840 pixels for 210 mm give
    // 200 %.
    const int p = static_cast<int>(po->width() / oPaper.width() * 50);
    dZoomFactor = p / 50.0;
    poZoomSlider->setValue(p);
    oUpdateTimer.start();
}

void QVX_DlgReportEditor::slSelectGridColor()
{
    const QColor o = QColorDialog::getColor(oGridColor, this, tr("Select grid color"));
    // An invalid colour means that the dialog was cancelled.
    if (!o.isValid())
        return;
    oGridColor = o;
    poPushButtonGridColor->setIcon(oSwatch(oGridColor, poPushButtonGridColor->iconSize()));
    oUpdateTimer.start();
}

// Opens the property dialog for an item and turns its result into an undo step. The item supplies
// no more than kind, area and index. All values come from the template, before and after exec(),
// because the dialog's event loop lets the update timer fire and replace the items.
void QVX_DlgReportEditor::vEditItemProperties(QVX_ReportBaseItem* poItem)
{
    if (!poItem)
        return;
    // Item types count from UserType + 1, so the subtraction gives 0 for text, 1 for display, 2
    // for image and 3 for line. Anything else is no element of the report and is ignored.
    const int32_t lKind = poItem->type() - QGraphicsItem::UserType - 1;
    const int32_t lArea = poItem->data(1).toInt();
    const int32_t i = poItem->data(2).toInt();
    poItem = nullptr;  // may be gone once the dialog has run
    if (lKind < 0 || lKind > 3)
        return;
    QVX_DlgReportItemEditor oDialog(lKind, this);
    oDialog.vSetSingleStep(poCheckBoxGridSnap->isChecked(), poDoubleSpinBoxGrid->value());
    oDialog.vSetAreaSize(oTemplate.getAreaSize(lArea));
    const QVX_ReportTemplateData& o = oTemplate;
    switch (lKind) {
    case 0: {
        const QVX_ReportTextData* po = o.poGetTextConst(lArea, i);
        if (!po)
            return;
        oDialog.vSetGeometry(QPointF(po->dX, po->dY), QSizeF(po->dWidth, po->dHeight));
        oDialog.vSetBorder(po->lBorder);
        oDialog.vSetHtml(po->sText);
        oDialog.vSetTextRotation(po->lRotation);
        oDialog.vSetDisplayList(oDisplayList);
        oDialog.vSetProject(poProject);
        break;
    }
    case 1: {
        const QVX_ReportDisplayData* po = o.poGetDisplayConst(lArea, i);
        if (!po)
            return;
        oDialog.vSetGeometry(QPointF(po->dX, po->dY), QSizeF(po->dWidth, po->dHeight));
        oDialog.vSetBorder(po->lBorder);
        oDialog.vSetDisplayList(oDisplayList);
        oDialog.vSetDisplayName(po->sDisplayName);
        oDialog.vSetDisplayOptions(po->oGetOptions());
        break;
    }
    case 2: {
        const QVX_ReportImageData* po = o.poGetImageConst(lArea, i);
        if (!po)
            return;
        oDialog.vSetGeometry(QPointF(po->dX, po->dY), QSizeF(po->dWidth, po->dHeight));
        oDialog.vSetBorder(po->lBorder);
        oDialog.vSetImagePath(po->sFilePath);
        oDialog.vSetImageRotation(po->lRotation);
        break;
    }
    default: {
        const QVX_ReportLineData* po = o.poGetLineConst(lArea, i);
        if (!po)
            return;
        const QLineF oLine = o.getLineEndPoints(lArea, i);
        // A line has no box, so -1 x -1 is passed as its size; its extent goes in through
        // vSetLine().
        oDialog.vSetGeometry(oLine.p1(), QSizeF(-1, -1));
        oDialog.vSetLine(oLine);
        oDialog.vSetPen(po->oPen);
        break;
    }
    }
    if (oDialog.exec() != QDialog::Accepted)
        return;
    // The old values are read anew: the element may have gone meanwhile.
    QVX_ReportCmdBaseBase* poCommand = nullptr;
    switch (lKind) {
    // The text command gets the new position and size only, as it reads the old ones from the
    // element itself. Display and image get both pairs from here.
    case 0:
        if (const QVX_ReportTextData* po = o.poGetTextConst(lArea, i))
            poCommand = new QVX_ReportCmdEditText(&oTemplate, lArea, i, oDialog.oGetPosition(), oDialog.oGetSize(),
                                                  po->lBorder, oDialog.lGetBorder(), po->sText, oDialog.sGetHtml(),
                                                  po->lRotation, oDialog.lGetTextRotation());
        break;
    case 1:
        if (const QVX_ReportDisplayData* po = o.poGetDisplayConst(lArea, i))
            poCommand = new QVX_ReportCmdEditDisplay(
                &oTemplate, lArea, i, QPointF(po->dX, po->dY), oDialog.oGetPosition(),
                QSizeF(po->dWidth, po->dHeight), oDialog.oGetSize(), po->lBorder, oDialog.lGetBorder(),
                po->sDisplayName, oDialog.sGetDisplayName(), po->oGetOptions(), oDialog.oGetDisplayOptions());
        break;
    case 2:
        if (const QVX_ReportImageData* po = o.poGetImageConst(lArea, i))
            poCommand = new QVX_ReportCmdEditImage(&oTemplate, lArea, i, QPointF(po->dX, po->dY),
                                                   oDialog.oGetPosition(), QSizeF(po->dWidth, po->dHeight),
                                                   oDialog.oGetSize(), po->lBorder, oDialog.lGetBorder(),
                                                   po->sFilePath, oDialog.sGetImagePath(), po->lRotation,
                                                   oDialog.lGetImageRotation());
        break;
    default:
        if (const QVX_ReportLineData* po = o.poGetLineConst(lArea, i)) {
            // The orientation passed below is derived from the end points: equal x at both ends
            // gives 2, anything else 1. A line from (10, 20) to (10, 80) is a 2.
            const QLineF oOld = o.getLineEndPoints(lArea, i);
            const QLineF oNew = oDialog.oGetLine();
            poCommand = new QVX_ReportCmdEditLine(&oTemplate, lArea, i, oOld.p1(), oNew.p1(), QSizeF(-1, -1),
                                                  QSizeF(-1, -1), oNew.length(), oOld.length(), po->oPen,
                                                  oDialog.oGetPen(), oOld.x1() == oOld.x2() ? 2 : 1,
                                                  oNew.x1() == oNew.x2() ? 2 : 1);
        }
        break;
    }
    if (!poCommand)
        return;
    // push() runs redo(), so the template holds the edited element from here on, and the fit check
    // below measures the new text.
    vPushAreaCommand(poCommand);
    if (lKind != 0)
        return;
    // A negative width or height in the result means that no resize follows. Otherwise the needed
    // size is pushed as a second command on top of the edit, with the position the text has now.
    // The text is fetched again, since the pointers from before the push may no longer hold.
    const QSizeF oNeeded = QVX_ReportPageBuilder::oCheckTextFit(oTemplate, lArea, i, oPageView(), this);
    const QVX_ReportTextData* po = o.poGetTextConst(lArea, i);
    if (po && oNeeded.width() >= 0 && oNeeded.height() >= 0)
        vPushAreaCommand(new QVX_ReportCmdResizeText(&oTemplate, lArea, i, QPointF(po->dX, po->dY), oNeeded));
}

void QVX_DlgReportEditor::slSelectGridStyle(int lIndex)
{
    // The pen style attached by the constructor, not the index: the second entry, Dash, gives 2.
    lGridStyle = poComboBoxGridStyle->itemData(lIndex).toInt();
    oUpdateTimer.start();
}

void QVX_DlgReportEditor::slCenterAfterZoom()
{
    if (QGraphicsView* po = poCurrentView())
        po->centerOn(oZoomCenter);
    // Back to null, which slUpdateGui() reads as no zoom pending. Otherwise each later rebuild
    // would jump to this spot instead of keeping the scroll position.
    oZoomCenter = QPointF();
    slUpdateRulers();
}

// Gives [new*] without a file, [name.xml*] with unsaved changes and [name.xml] without. Since it
// reads sTemplatePath, the path has to be set before the call.
void QVX_DlgReportEditor::slShowTemplateNameInTitle()
{
    QString s = tr("Report Template Editor");
    if (sTemplatePath.isEmpty())
        s += QStringLiteral(" [new*");
    else
        s += QStringLiteral(" [") + QFileInfo(sTemplatePath).fileName() +
             (oUndoStack.isClean() ? QString() : QStringLiteral("*"));
    setWindowTitle(s + QStringLiteral("]"));
}

// Save needs both a file to write to and a change to write, so a new template can only go through
// Save as. slNew() and vOpenTemplate() also call this directly, because clearing a stack that was
// clean already emits no cleanChanged().
void QVX_DlgReportEditor::slEnableSaveButton(bool bStackClean)
{
    poPushButtonSave->setEnabled(!sTemplatePath.isEmpty() && !bStackClean);
    poPushButtonSaveAs->setEnabled(!bStackClean);
}

// Ctrl and wheel zooms at the mouse, Alt and wheel scrolls sideways. The modifiers have to match
// exactly, so Ctrl+Shift and a wheel without a key are left to the view.
bool QVX_DlgReportEditor::bWheelOverView(QObject* poWatched, QWheelEvent* poEvent)
{
    QGraphicsView* poView = poCurrentView();
    if (!poView || poWatched != poView->viewport())
        return false;
    const int lDelta = poEvent->angleDelta().y();
    if (poEvent->modifiers() == Qt::ControlModifier) {
        oZoomCenter = poView->mapToScene(poEvent->position().toPoint());
        const double dMin = poZoomSlider->minimum() / 50.0;
        const double dMax = poZoomSlider->maximum() / 50.0;
        double dRatio = 1.0;
        // One step is a factor of 1.2, shortened where it would pass the slider's limits: from 15
        // a full step would reach 18, so the ratio becomes 16 / 15 and the zoom ends at 16.
        if (lDelta > 0)
            dRatio = dZoomFactor * 1.2 >= dMax ? dMax / dZoomFactor : 1.2;
        else if (lDelta < 0)
            dRatio = dZoomFactor / 1.2 <= dMin ? dMin / dZoomFactor : 1 / 1.2;
        dZoomFactor *= dRatio;
        // Moves the point under the mouse to where it will lie in the rescaled scene: (300, 200)
        // times 1.2 is (360, 240).
        oZoomCenter *= dRatio;
        // The zoom timer would run slZoomLevelChanged(), which takes the factor from the whole
        // percent and replaces the mouse position by the view's centre. Three steps up from 2 give
        // 3.456 and a slider value of 172, which would read back as 3.44. The spin box follows the
        // slider, so both links to the timer are cut while the value is set.
        disconnect(poZoomSlider, &QSlider::valueChanged, &oZoomTimer, nullptr);
        disconnect(poZoomSpinBox, qOverload<int>(&QSpinBox::valueChanged), &oZoomTimer, nullptr);
        poZoomSlider->setValue(static_cast<int>(dZoomFactor * 50));
        connect(poZoomSlider, &QSlider::valueChanged, &oZoomTimer, qOverload<>(&QTimer::start));
        connect(poZoomSpinBox, qOverload<int>(&QSpinBox::valueChanged), &oZoomTimer, qOverload<>(&QTimer::start));
        oUpdateTimer.start();
        return true;
    }
    if (poEvent->modifiers() == Qt::AltModifier) {
        QScrollBar* po = poView->horizontalScrollBar();
        po->setValue(po->value() + (lDelta > 0 ? -po->singleStep() : po->singleStep()));
        slUpdateRulers();
        return true;
    }
    return false;
}

bool QVX_DlgReportEditor::eventFilter(QObject* poWatched, QEvent* poEvent)
{
    if (auto* poScene = qobject_cast<QGraphicsScene*>(poWatched)) {
        // Counts nested scene events: a dialog or menu opened by one runs an event loop of its
        // own, in which more can arrive. As long as the count is not 0, slUpdateGui() retires the
        // views instead of deleting them.
        ++lSceneDepth;
        const bool bConsumed = bSceneEvent(poScene, poEvent);
        // Only the outermost event releases the retired views, since an inner one returns to code
        // that may still use them. The QPointers skip a view that has been destroyed in the
        // meantime.
        if (--lSceneDepth == 0) {
            // Deleted once the event that is still under way has returned.
            for (const QPointer<QWidget>& po : lpoRetiredViews)
                if (po)
                    po->deleteLater();
            lpoRetiredViews.clear();
        }
        if (bConsumed)
            return true;
    }
    // A wheel event that was used stops here; the view would otherwise scroll as well.
    if (poEvent->type() == QEvent::Wheel && bWheelOverView(poWatched, static_cast<QWheelEvent*>(poEvent)))
        return true;
    QGraphicsView* poView = poCurrentView();
    if (poView && poWatched == poView->viewport()) {
        // The rulers only watch these events. There is no return, so the view still gets them.
        if (poEvent->type() == QEvent::Resize)
            slUpdateRulers();
        else if (poEvent->type() == QEvent::MouseMove)
            vMoveRulerMarkers(static_cast<QMouseEvent*>(poEvent)->pos());
    }
    return QVX_Dialog::eventFilter(poWatched, poEvent);
}

void QVX_DlgReportEditor::mousePressEvent(QMouseEvent* poEvent)
{
    // The back and forward buttons of the mouse turn the pages like the two arrow buttons.
    if (poEvent->button() == Qt::BackButton && poStackPages->currentIndex() > 0)
        slPreviousPage();
    else if (poEvent->button() == Qt::ForwardButton && poStackPages->currentIndex() + 1 < poStackPages->count())
        slNextPage();
    QVX_Dialog::mousePressEvent(poEvent);
}

// --- template files ---

void QVX_DlgReportEditor::slNew()
{
    // During construction the stack is empty and therefore clean, so the constructor's call asks
    // no question. No is the default button.
    if (!oUndoStack.isClean() &&
        QMessageBox::question(this, tr("Discard current template without saving?"),
                              tr("There are unsaved changes to the template.\nDiscard without saving?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Cleared before the template is replaced: the old commands hold indices and values of the old
    // template, and undoing them would write those into the new one.
    oUndoStack.clear();
    slEnableSaveButton(true);
    oTemplate = QVX_ReportTemplateData();
    // A template without a page would leave no view to work in, so a new one starts with one empty
    // page.
    oTemplate.vInsertPage(0);
    slUpdateGui();
    sTemplatePath.clear();
    slShowTemplateNameInTitle();
    Q_EMIT sigEnableGui(true);
    // Has to follow sigEnableGui, which enables the previous, next and delete buttons without
    // regard to the page shown.
    vUpdatePageLabel();
}

void QVX_DlgReportEditor::vOpenTemplate(const QString& sPath)
{
    // Read into a template of its own: a file that fails half-way leaves
    // the one being edited, its pages and its history as they were.
    QVX_ReportTemplateData oRead;
    QVX_ReportTemplateParser oParser;
    if (!oParser.bReadTemplate(sPath, &oRead)) {
        QMessageBox::critical(this, tr("Error parsing report template"),
                              tr("Parsing the selected report template caused an error:\n%1\nReport generation "
                                 "will be aborted.")
                                  .arg(oParser.sGetErrorText()),
                              QMessageBox::Ok);
        return;
    }
    // The file is read completely by now, so the old state can go. The order is that of slNew():
    // history, template, GUI, and the path before the title that shows it.
    oUndoStack.clear();
    slEnableSaveButton(true);
    oTemplate = oRead;
    // Reached only after a successful read, so a file that could not be parsed is not added to the
    // recent list here.
    QVX_Settings::poGetInstance()->vAddRecentReport(sPath);
    vFillOpenMenu(poOpenMenu);
    slUpdateGui();
    sTemplatePath = sPath;
    slShowTemplateNameInTitle();
    Q_EMIT sigEnableGui(true);
    vUpdatePageLabel();
}

void QVX_DlgReportEditor::slOpen()
{
    // An open project brings its own dialog; without one the search starts in the template
    // directory from the settings. An empty path means that nothing was chosen, and the current
    // template stays.
    const QString sPath =
        poProject && poProject->bIsOpen()
            ? poProject->sExecGetFileDialog()
            : QFileDialog::getOpenFileName(this, tr("Select report template"),
                                           QVX_Settings::poGetInstance()->sGetTemplateDir(),
                                           tr("Report templates (*.xml)"));
    if (!sPath.isEmpty())
        vOpenTemplate(sPath);
}

void QVX_DlgReportEditor::slOpen(QAction* poSender)
{
    // The entries are told apart by their text. The string has to match the one in vFillOpenMenu()
    // in every language, or the first entry would be opened as a path like the others.
    if (poSender->text() == tr("Select file..."))
        slOpen();
    else
        vOpenTemplate(poSender->text());
}

void QVX_DlgReportEditor::vFillOpenMenu(QMenu* poMenu)
{
    // Built anew from the settings, as each successful open or save changes the list of recent
    // files.
    poMenu->clear();
    poMenu->addAction(tr("Select file..."));
    poMenu->addSeparator();
    for (const QString& s : QVX_Settings::poGetInstance()->lsGetRecentReports())
        poMenu->addAction(s);
}

void QVX_DlgReportEditor::dragEnterEvent(QDragEnterEvent* poEvent)
{
    const QMimeData* po = poEvent->mimeData();
    // Only the first URL counts, and the ending has to be in lower case: x.XML is refused. A URL
    // that is not a local file gives an empty path and is refused too.
    if (po->hasUrls() && !po->urls().isEmpty() && po->urls().first().toLocalFile().endsWith(QLatin1String(".xml")))
        poEvent->acceptProposedAction();
}

void QVX_DlgReportEditor::dropEvent(QDropEvent* poEvent)
{
    const QMimeData* po = poEvent->mimeData();
    if (!po->hasUrls() || po->urls().isEmpty())
        return;
    const QString sPath = po->urls().first().toLocalFile();
    // The same test as in dragEnterEvent(), applied to the data that the drop itself carries.
    if (sPath.endsWith(QLatin1String(".xml")))
        vOpenTemplate(sPath);
}

// Writes the template to sTemplatePath, which the callers set beforehand. Returns 1 when the file
// was written, 0 when the user answered No to a warning, and -1 on Cancel or a failed write.
// closeEvent() lets the window go only on 1.
int32_t QVX_DlgReportEditor::lSaveTemplate()
{
    // The maps hold one flag per area, and a single set flag is enough for a warning. An empty map
    // gives none.
    const auto bMarked = [](const QMap<int32_t, bool>& o) { return std::any_of(o.begin(), o.end(), [](bool b) { return b; }); };
    const struct
    {
        const QMap<int32_t, bool>& ro;
        QString sTitle;
        QString sText;
    } aChecks[] = {
        {oCollisionMap, tr("Collisions detected"), tr("Template contains collisions.\nSave anyway?")},
        {oBoundaryMap, tr("Boundary violations detected"), tr("Template contains boundary violations.\nSave anyway?")},
    };
    // Two separate questions: a template with both collisions and boundary violations has to be
    // confirmed twice. Any answer but Yes ends the save before the file is touched.
    for (const auto& ro : aChecks) {
        if (!bMarked(ro.ro))
            continue;
        const QMessageBox::StandardButton e = QMessageBox::warning(
            this, ro.sTitle, ro.sText, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (e == QMessageBox::No)
            return 0;
        if (e != QMessageBox::Yes)
            return -1;
    }
    // Written first: only a committed file makes the template count as
    // saved (the writer shows its own box when it fails).
    auto* poWriter = new QVX_ReportTemplateGenerator(this);
    const bool bWritten = poWriter->vWriteTemplate(oTemplate, sTemplatePath);
    delete poWriter;
    if (!bWritten)
        return -1;
    // Marks the current step as the saved one, so undoing past it counts as a change again. The
    // resulting cleanChanged() turns the save buttons off.
    oUndoStack.setClean();
    QVX_Settings::poGetInstance()->vAddRecentReport(sTemplatePath);
    vFillOpenMenu(poOpenMenu);
    slShowTemplateNameInTitle();
    return 1;
}

void QVX_DlgReportEditor::slSave()
{
    // A new template has no path yet and goes through slSaveAs() instead.
    if (!sTemplatePath.isEmpty())
        lSaveTemplate();
}

// Asks through the open project's dialog if there is one, otherwise through a file dialog. An
// empty result means cancelled, and both callers then save nothing.
QString QVX_DlgReportEditor::sAskSavePath()
{
    if (poProject && poProject->bIsOpen())
        return poProject->sExecAddFileDialog();
    return QFileDialog::getSaveFileName(this, tr("Save report template as"),
                                        QVX_Settings::poGetInstance()->sGetTemplateDir(),
                                        tr("Report templates (*.xml)"));
}

void QVX_DlgReportEditor::slSaveAs()
{
    const QString sPath = sAskSavePath();
    if (sPath.isEmpty())
        return;
    // lSaveTemplate() takes its target from sTemplatePath, so the path is set before the call.
    sTemplatePath = sPath;
    lSaveTemplate();
}

// Ignore closes without saving, Save closes only after the file has been written, and anything
// else keeps the window open. The editor's settings are stored after that, so an aborted close
// leaves them as they were.
void QVX_DlgReportEditor::closeEvent(QCloseEvent* poEvent)
{
    if (!oUndoStack.isClean()) {
        const QMessageBox::StandardButton e =
            QMessageBox::question(this, tr("Unsaved changes"),
                                  tr("There are unsaved changes to the template.\nSave now or ignore changes?"),
                                  QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::Save);
        if (e == QMessageBox::Save) {
            const QString sPath = sAskSavePath();
            if (sPath.isEmpty()) {
                poEvent->ignore();
                return;
            }
            sTemplatePath = sPath;
            // Declined at a warning or not written: the changes are not
            // saved, so the window stays.
            if (lSaveTemplate() != 1) {
                poEvent->ignore();
                return;
            }
        } else if (e != QMessageBox::Ignore) {
            poEvent->ignore();
            return;
        }
    }
    // vRestoreState() reads these values back when the next editor is built and checks their
    // ranges there.
    QVX_Settings::ReportEditorSettings& ro = QVX_Settings::poGetInstance()->m_oReportEditorSettings;
    ro.bGridShow = poCheckBoxGridShow->isChecked();
    ro.bGridSnap = poCheckBoxGridSnap->isChecked();
    ro.dGridSize = poDoubleSpinBoxGrid->value();
    ro.dZoomFactor = dZoomFactor;
    ro.oGridColor = oGridColor;
    ro.lGridStyle = lGridStyle;
    ro.oGeometry = saveGeometry();
    // Emptied first: vRestoreState() accepts exactly two sizes, and appending to an earlier list
    // would make four.
    ro.llSplitterSizes.clear();
    for (int l : poSplitter->sizes())
        ro.llSplitterSizes << l;
    // QDialog's own closeEvent() would call reject() and set the result to 0. It is not called
    // here, so the 1 stands for whoever ran the dialog.
    setResult(1);
    poEvent->accept();
}
