// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_dlgreportitemeditor.h"

#include "displays/qvx_basedisplay.h"
#include "report/editor/qvx_reportelementselector.h"
#include "report/qvx_reporttextdocument.h"
#include "report/generator/qvx_reportvariables.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMoveEvent>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Looks the text up under the dialog's class name as translation context, so free helpers and the
// string tables in vBuildForm can pass plain literals. A text without a translation comes back as
// given.
QString sForm(const char* psz) { return QCoreApplication::translate("QVX_DlgReportItemEditor", psz); }

// What every item dialog of the program run starts from; never stored.
struct Remembered
{
    // Stays false until the constructor of the first dialog fills in size, font and display
    // options, values that need a running application or an existing widget and so cannot be plain
    // initialisers here.
    bool bSet = false;
    QSize oSize;
    // Screen coordinates, because the toolbox is a window of its own and not a widget inside the
    // dialog.
    QPoint oToolboxPos;
    QString sFont;
    QString sSizeName = QStringLiteral("Small");
    QVX_ReportDisplayOptions oDisplay;
    // Start state of the "Use Image size" box in the next image dialog; slAccept writes it back.
    bool bUseImageSize = true;
    // Shared by all dialogs of the run: the first moveEvent of the first dialog clears it, and
    // later dialogs leave the remembered toolbox place alone when they move.
    bool bFirstMove = true;
};

// The function-local static is built on the first call, so no Qt object is created during static
// initialisation. Callers get a reference, and what they write is seen at once by the next dialog.
Remembered& roRemembered()
{
    static Remembered s_o;
    return s_o;
}

// The order is also the order of the entries in the size chooser, and the points become their item
// data. vShowFontSize relies on these seven filling the front of the chooser, with at most one
// custom entry behind them at index 7.
const struct
{
    const char* pszName;
    int lPoints;
} kaSizes[] = {{"Tiny", 10},  {"Very small", 13}, {"Small", 16}, {"Medium", 18},
               {"Large", 24}, {"Very Large", 32}, {"Huge", 48}};

// Values are rounded to 0.01 mm. Until vSetAreaSize or another caller sets a range, Qt's default
// of 0 to 99.99 applies, and a larger value is cut to that without notice.
QDoubleSpinBox* poMillimetres(QWidget* poParent, const char* pszName)
{
    auto* po = new QDoubleSpinBox(poParent);
    po->setObjectName(QLatin1String(pszName));
    po->setSuffix(QStringLiteral(" mm"));
    po->setDecimals(2);
    po->setAccelerated(true);
    return po;
}

// The range starts at 1, so a width of 0 handed to such a box is raised to 1.
QSpinBox* poWidth(QWidget* poParent, const char* pszName)
{
    auto* po = new QSpinBox(poParent);
    po->setObjectName(QLatin1String(pszName));
    po->setRange(1, 99);
    return po;
}

// An unknown value gives index -1 and clears the selection, which lCurrentData then reads as 0.
// Setting a rotation of 45, for example, finds no entry and is read back as 0 degrees.
void vSelectData(QComboBox* po, int lData) { po->setCurrentIndex(po->findData(lData)); }

int lCurrentData(const QComboBox* po) { return po->currentIndex() < 0 ? 0 : po->currentData().toInt(); }

}  // namespace

// Builds the one form that serves four kinds of item: 0 text, 1 display, 2 image and, for other
// values, line. Callers fill it through the setters, run it and read the getters after Save. The
// order here matters: vBuildForm makes the widgets everything else touches, the remembered values
// must exist before a page takes them over, and the text document must exist before vBuildTextPage
// connects undo and redo to it.
QVX_DlgReportItemEditor::QVX_DlgReportItemEditor(int32_t lKind, QWidget* poParent)
    : QVX_Dialog(poParent), m_lKind(lKind)
{
    vBuildForm();
    Remembered& ro = roRemembered();
    if (!ro.bSet) {
        ro.bSet = true;
        ro.oSize = size();
        // A provisional place, since the dialog has not been positioned yet; the first moveEvent
        // replaces it with the real one.
        ro.oToolboxPos = QPoint(x() + frameGeometry().width(), y());
        ro.sFont = QApplication::font().family();
        QVX_ReportDisplayOptions& o = ro.oDisplay;
        // An index into the palette chooser, so 1 means its second entry.
        o.lPalette = 1;
        o.bBlackWhite = false;
        o.bShowCursors = true;
        o.bShowComments = true;
        o.bShowGrid = true;
        o.bShowTriggerLevels = false;
        o.bShowChannelUnits = false;
        o.bShowChannelNames = true;
        o.bShowCursorValues = true;
        o.lDataLineWidth = o.lCursorLineWidth = o.lGridLineWidth = o.lCommentLineWidth = 1;
        o.lRotation = 0;
    }
    resize(ro.oSize);
    // The text's images are read as the editor's pages read them.
    m_poDocument = new QVX_ReportTextDocument(QVX_ReportTextDocument::oLocalImage, this);
    // The editor does not take ownership of a document set this way. The dialog is its parent and
    // deletes it, and m_poDocument remains the direct way to the text for vSetHtml and sGetHtml.
    poTextEditHtml->setDocument(m_poDocument);

    switch (lKind) {
    case 0:
        setWindowTitle(tr("Edit Text Item"));
        // The page numbers here and in the other cases follow the order in which vBuildForm adds
        // the pages to the stack; moving a page there would show the wrong one here.
        poStackedWidget->setCurrentIndex(0);
        vBuildTextPage();
        poTextEditHtml->setFocus();
        connect(poTextEditHtml, &QTextEdit::selectionChanged, this, &QVX_DlgReportItemEditor::slUpdateToolButtons);
        // A click into a table selects nothing, yet "Edit table" must follow.
        connect(poTextEditHtml, &QTextEdit::cursorPositionChanged, this,
                &QVX_DlgReportItemEditor::slUpdateToolButtons);
        break;
    case 1:
        setWindowTitle(tr("Edit Display Item"));
        poStackedWidget->setCurrentIndex(1);
        vSetDisplayOptions(ro.oDisplay);
        break;
    case 2:
        setWindowTitle(tr("Edit Image Item"));
        poStackedWidget->setCurrentIndex(2);
        // An image item cannot be saved before a path has arrived through vSetImagePath or
        // slImagePathEdited, which both enable the button again.
        poButtonBox->button(QDialogButtonBox::Save)->setEnabled(false);
        // textEdited reports typing but not setText, so the slot may write into the line edit
        // without calling itself again.
        connect(poLineEditImagePath, &QLineEdit::textEdited, this, &QVX_DlgReportItemEditor::slImagePathEdited);
        poCheckBoxImageOriginalSize->setChecked(ro.bUseImageSize);
        // The box is not yet connected to this slot, so ticking or unticking it above had no
        // effect on the size fields. The direct call brings them in line.
        slUpdateSizeInput();
        break;
    default:
        setWindowTitle(tr("Edit Line Item"));
        poStackedWidget->setCurrentIndex(3);
        // A line is described by position, orientation, length and pen width. The hidden size
        // fields still matter, because their maxima hold the area's width and height for
        // slUpdateMaxLineLength.
        poGroupBoxSize->hide();
        poLabelBorder->hide();
        poSpinBoxBorder->hide();
        break;
    }
    connect(poCheckBoxImageOriginalSize, &QCheckBox::stateChanged, this, &QVX_DlgReportItemEditor::slUpdateSizeInput);
    // Turning the image by a quarter swaps its sides, so the size taken from the file has to be
    // worked out again.
    connect(poComboBoxImageRotate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgReportItemEditor::slUpdateSizeInput);
    connect(poComboBoxLineOrientation, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgReportItemEditor::slUpdateMaxLineLength);
    // Connected after vBuildForm has added the tabs. Adding the first tab makes it current and
    // emits this signal, which would otherwise reach slUpdateHtmlViews before there is a document.
    connect(poTabWidget, &QTabWidget::currentChanged, this, &QVX_DlgReportItemEditor::slUpdateHtmlViews);
    // Save goes through slAccept, which stores the choices for the next dialog before closing.
    // Cancel goes straight to reject, so size, font and options of a cancelled dialog are not
    // kept.
    connect(poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgReportItemEditor::slAccept);
    connect(poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    sHelpDocument = QStringLiteral("reporttemplateitemeditor.html");
}

QVX_DlgReportItemEditor::~QVX_DlgReportItemEditor() = default;

// The angle in degrees is the item data, and setters and getters work with that data instead of
// the index. Entry 2 shows 180° and carries 2 * 90 = 180. The first entry becomes current on
// insertion, so a new chooser stands at 0.
QComboBox* QVX_DlgReportItemEditor::poRotation(QWidget* poParent, const char* pszName) const
{
    auto* po = new QComboBox(poParent);
    po->setObjectName(QLatin1String(pszName));
    const QStringList ls{sForm("Do not rotate"), QStringLiteral("90°"), QStringLiteral("180°"),
                         QStringLiteral("270°")};
    for (int i = 0; i < 4; ++i)
        po->addItem(ls[i], i * 90);
    return po;
}

// Creates the widgets of all four pages whatever the kind, so that the setters and getters can use
// them without testing for null. The text page's tool bar and toolbox are the exception and come
// later from vBuildTextPage.
void QVX_DlgReportItemEditor::vBuildForm()
{
    setObjectName(QStringLiteral("QVX_DlgReportItemEditor"));
    // The size of the first dialog of a run. The constructor remembers it and later resizes to the
    // remembered size.
    resize(776, 522);
    auto* poGrid = new QGridLayout(this);

    auto* poPosition = new QGroupBox(sForm("Position"), this);
    poPosition->setObjectName(QStringLiteral("poGroupBoxPosition"));
    auto* poPositionLayout = new QFormLayout(poPosition);
    poDoubleSpinBoxPositionX = poMillimetres(poPosition, "poDoubleSpinBoxPositionX");
    poDoubleSpinBoxPositionY = poMillimetres(poPosition, "poDoubleSpinBoxPositionY");
    poPositionLayout->addRow(sForm("X"), poDoubleSpinBoxPositionX);
    poPositionLayout->addRow(sForm("Y"), poDoubleSpinBoxPositionY);
    poGroupBoxSize = new QGroupBox(sForm("Size"), this);
    poGroupBoxSize->setObjectName(QStringLiteral("poGroupBoxSize"));
    auto* poSizeLayout = new QFormLayout(poGroupBoxSize);
    poDoubleSpinBoxSizeWidth = poMillimetres(poGroupBoxSize, "poDoubleSpinBoxSizeWidth");
    poDoubleSpinBoxSizeHeight = poMillimetres(poGroupBoxSize, "poDoubleSpinBoxSizeHeight");
    poSizeLayout->addRow(sForm("Width"), poDoubleSpinBoxSizeWidth);
    poSizeLayout->addRow(sForm("Height"), poDoubleSpinBoxSizeHeight);
    auto* poRow0 = new QHBoxLayout;
    poRow0->addWidget(poPosition);
    poRow0->addWidget(poGroupBoxSize);
    poGrid->addLayout(poRow0, 0, 0);

    auto* poRow1 = new QHBoxLayout;
    poLabelBorder = new QLabel(sForm("Border"), this);
    poLabelBorder->setObjectName(QStringLiteral("poLabelBorder"));
    poSpinBoxBorder = new QSpinBox(this);
    poSpinBoxBorder->setObjectName(QStringLiteral("poSpinBoxBorder"));
    poSpinBoxBorder->setRange(0, 99);
    // Shown in place of the number while the box stands at its minimum, here 0.
    poSpinBoxBorder->setSpecialValueText(sForm("None"));
    poRow1->addWidget(poLabelBorder);
    poRow1->addWidget(poSpinBoxBorder);
    poRow1->addStretch(1);
    poGrid->addLayout(poRow1, 1, 0);

    poStackedWidget = new QStackedWidget(this);
    poStackedWidget->setObjectName(QStringLiteral("poStackedWidget"));
    poGrid->addWidget(poStackedWidget, 2, 0);
    // The page stack gets the extra height when the dialog grows; the rows above and below keep
    // theirs.
    poGrid->setRowStretch(2, 1);

    // Text.
    auto* poPageText = new QWidget(poStackedWidget);
    poPageText->setObjectName(QStringLiteral("poPageText"));
    auto* poTextLayout = new QVBoxLayout(poPageText);
    poGroupBoxText = new QGroupBox(sForm("Text"), poPageText);
    poGroupBoxText->setObjectName(QStringLiteral("poGroupBoxText"));
    auto* poTextGroup = new QVBoxLayout(poGroupBoxText);
    auto* poRotateRow = new QHBoxLayout;
    auto* poLabelTextRotate = new QLabel(sForm("Rotate"), poGroupBoxText);
    poLabelTextRotate->setObjectName(QStringLiteral("poLabelTextRotate"));
    poComboBoxTextRotate = poRotation(poGroupBoxText, "poComboBoxTextRotate");
    poRotateRow->addWidget(poLabelTextRotate);
    poRotateRow->addWidget(poComboBoxTextRotate);
    poRotateRow->addStretch(1);
    poTextGroup->addLayout(poRotateRow);
    poTabWidget = new QTabWidget(poGroupBoxText);
    poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    auto* poTabHtml = new QWidget(poTabWidget);
    poTabHtml->setObjectName(QStringLiteral("poTabHtmlView"));
    poTextEditHtml = new QTextEdit(poTabHtml);
    poTextEditHtml->setObjectName(QStringLiteral("poTextEditHtml"));
    (new QVBoxLayout(poTabHtml))->addWidget(poTextEditHtml);
    auto* poTabSource = new QWidget(poTabWidget);
    poTabSource->setObjectName(QStringLiteral("poTabTextView"));
    poPlainTextEdit = new QPlainTextEdit(poTabSource);
    poPlainTextEdit->setObjectName(QStringLiteral("poPlainTextEdit"));
    (new QVBoxLayout(poTabSource))->addWidget(poPlainTextEdit);
    // The tab order is a rule for other code: slUpdateHtmlViews and sGetHtml take index 0 for the
    // formatted view and index 1 for the source.
    poTabWidget->addTab(poTabHtml, sForm("Normal"));
    poTabWidget->addTab(poTabSource, sForm("HTML source"));
    poTextGroup->addWidget(poTabWidget);
    poTextLayout->addWidget(poGroupBoxText);
    poStackedWidget->addWidget(poPageText);

    // Display.
    auto* poPageDisplay = new QWidget(poStackedWidget);
    poPageDisplay->setObjectName(QStringLiteral("poPageDisplay"));
    auto* poDisplayGroup = new QGroupBox(sForm("Display"), poPageDisplay);
    poDisplayGroup->setObjectName(QStringLiteral("poGroupBoxDisplay"));
    auto* poDisplayForm = new QFormLayout(poDisplayGroup);
    poComboBoxDisplay = new QComboBox(poDisplayGroup);
    poComboBoxDisplay->setObjectName(QStringLiteral("poComboBoxDisplay"));
    poComboBoxPalette = new QComboBox(poDisplayGroup);
    poComboBoxPalette->setObjectName(QStringLiteral("poComboBoxPalette"));
    poComboBoxPalette->addItems({sForm("Color Palette 1"), sForm("Color Palette 2")});
    poComboBoxPalette->setCurrentIndex(1);
    poDisplayForm->addRow(sForm("Name"), poComboBoxDisplay);
    poDisplayForm->addRow(sForm("Palette"), poComboBoxPalette);
    // Each row carries the address of a member pointer, through which the loop below stores the
    // new check box. An option left out of this table would leave its member without a widget, and
    // vSetDisplayOptions and oGetDisplayOptions use all of them untested.
    const struct
    {
        const char* pszLabel;
        const char* pszName;
        QCheckBox** ppo;
    } aChecks[] = {{"Black and white", "poCheckBoxBlackWhite", &poCheckBoxBlackWhite},
                   {"Show Cursors", "poCheckBoxCursors", &poCheckBoxCursors},
                   {"Show Comments", "poCheckBoxComments", &poCheckBoxComments},
                   {"Show Grid", "poCheckBoxGrid", &poCheckBoxGrid},
                   {"Show Channel Names", "poCheckBoxChannelNames", &poCheckBoxChannelNames},
                   {"Show Cursor Values", "poCheckBoxCursorValues", &poCheckBoxCursorValues},
                   {"Show Trigger Levels", "poCheckBoxTriggerLevels", &poCheckBoxTriggerLevels},
                   {"Show Channel Units", "poCheckBoxChannelUnits", &poCheckBoxChannelUnits}};
    for (const auto& r : aChecks) {
        *r.ppo = new QCheckBox(poDisplayGroup);
        (*r.ppo)->setObjectName(QLatin1String(r.pszName));
        poDisplayForm->addRow(sForm(r.pszLabel), *r.ppo);
    }
    poSpinBoxDataWidth = poWidth(poDisplayGroup, "poSpinBoxDataWidth");
    poSpinBoxCursorWidth = poWidth(poDisplayGroup, "poSpinBoxCursorWidth");
    poSpinBoxGridWidth = poWidth(poDisplayGroup, "poSpinBoxGridWidth");
    poSpinBoxCommentWidth = poWidth(poDisplayGroup, "poSpinBoxCommentWidth");
    poDisplayForm->addRow(sForm("Data line width"), poSpinBoxDataWidth);
    poDisplayForm->addRow(sForm("Cursor line width"), poSpinBoxCursorWidth);
    poDisplayForm->addRow(sForm("Grid line width"), poSpinBoxGridWidth);
    poDisplayForm->addRow(sForm("Comment line width"), poSpinBoxCommentWidth);
    poComboBoxRotate = poRotation(poDisplayGroup, "poComboBoxRotate");
    auto* poLabelRotate = new QLabel(sForm("Rotate content"), poDisplayGroup);
    poLabelRotate->setObjectName(QStringLiteral("poLabelRotate"));
    poDisplayForm->addRow(poLabelRotate, poComboBoxRotate);
    // Fifteen rows: scrolled rather than growing the dialog past its size.
    auto* poDisplayScroll = new QScrollArea(poPageDisplay);
    // Lets the group follow the width of the scroll area; otherwise it would stay at its own
    // preferred size when the dialog is resized.
    poDisplayScroll->setWidgetResizable(true);
    poDisplayScroll->setFrameShape(QFrame::NoFrame);
    // Called once the group has its layout and rows. The scroll area becomes the new parent of the
    // group.
    poDisplayScroll->setWidget(poDisplayGroup);
    (new QVBoxLayout(poPageDisplay))->addWidget(poDisplayScroll);
    poStackedWidget->addWidget(poPageDisplay);

    // Image.
    auto* poPageImage = new QWidget(poStackedWidget);
    poPageImage->setObjectName(QStringLiteral("poPageImage"));
    auto* poImageGroup = new QGroupBox(sForm("Image file"), poPageImage);
    poImageGroup->setObjectName(QStringLiteral("poGroupBoxImage"));
    auto* poImageLayout = new QGridLayout(poImageGroup);
    poLineEditImagePath = new QLineEdit(poImageGroup);
    poLineEditImagePath->setObjectName(QStringLiteral("poLineEditImagePath"));
    auto* poSelect = new QPushButton(QStringLiteral("..."), poImageGroup);
    poSelect->setObjectName(QStringLiteral("poPushButtonImageSelect"));
    poSelect->setMinimumWidth(15);
    connect(poSelect, &QPushButton::clicked, this, &QVX_DlgReportItemEditor::slSelectImage);
    poCheckBoxImageOriginalSize = new QCheckBox(sForm("Use Image size"), poImageGroup);
    poCheckBoxImageOriginalSize->setObjectName(QStringLiteral("poCheckBoxImageOriginalSize"));
    poCheckBoxImageOriginalSize->setChecked(true);
    poComboBoxImageRotate = poRotation(poImageGroup, "poComboBoxImageRotate");
    poImageLayout->addWidget(poLineEditImagePath, 0, 0);
    poImageLayout->addWidget(poSelect, 0, 1);
    poImageLayout->addWidget(poCheckBoxImageOriginalSize, 1, 0, 1, 2);
    poImageLayout->addWidget(new QLabel(sForm("Rotate"), poImageGroup), 2, 0);
    poImageLayout->addWidget(poComboBoxImageRotate, 3, 0);
    // An empty last row takes the spare height and keeps the controls together at the top.
    poImageLayout->setRowStretch(4, 1);
    (new QVBoxLayout(poPageImage))->addWidget(poImageGroup);
    poStackedWidget->addWidget(poPageImage);

    // Line.
    auto* poPageLine = new QWidget(poStackedWidget);
    poPageLine->setObjectName(QStringLiteral("poPageLine"));
    auto* poLineForm = new QFormLayout(poPageLine);
    poComboBoxLineOrientation = new QComboBox(poPageLine);
    poComboBoxLineOrientation->setObjectName(QStringLiteral("poComboBoxLineOrientation"));
    // Index 0 is horizontal and 1 vertical; oGetLine, vSetLine and slUpdateMaxLineLength count on
    // these numbers.
    poComboBoxLineOrientation->addItems({sForm("Horizontal"), sForm("Vertical")});
    poDoubleSpinBoxLineLength = poMillimetres(poPageLine, "poDoubleSpinBoxLineLength");
    poSpinBoxLineWidth = poWidth(poPageLine, "poSpinBoxLineWidth");
    const struct
    {
        const char* pszName;
        const char* pszText;
        QWidget* po;
    } aLine[] = {{"poLabelLineOrientation", "Orientation", poComboBoxLineOrientation},
                 {"poLabelLineLength", "Length", poDoubleSpinBoxLineLength},
                 {"poLabelLineWidth", "Line Width", poSpinBoxLineWidth}};
    // The labels are made by hand so that they get object names; the addRow variant taking a plain
    // text would create them unnamed.
    for (const auto& r : aLine) {
        auto* poLabel = new QLabel(sForm(r.pszText), poPageLine);
        poLabel->setObjectName(QLatin1String(r.pszName));
        poLineForm->addRow(poLabel, r.po);
    }
    poStackedWidget->addWidget(poPageLine);

    poButtonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poGrid->addWidget(poButtonBox, 3, 0);
}

// Runs for text items, from the constructor, once m_poDocument is in the editor. Other kinds have
// no tool bar, choosers or toolbox, which is why methods shared by all kinds test m_poToolbox
// first. Within the method, choosers are filled before they are connected and set to the
// remembered values afterwards.
void QVX_DlgReportItemEditor::vBuildTextPage()
{
    m_poToolBar = new QToolBar(poGroupBoxText);
    m_poToolBar->setObjectName(QStringLiteral("poToolBarText"));
    // Position 1 lies between the rotation row and the tabs. The cast holds because vBuildForm
    // gave this group a QVBoxLayout.
    static_cast<QVBoxLayout*>(poGroupBoxText->layout())->insertWidget(1, m_poToolBar);
    // Adds a button and ties it to a slot without arguments. It uses triggered, which fires when
    // the user activates the action but not on setChecked, so slUpdateToolButtons can show the
    // state of the text without changing its format.
    const auto poAdd = [this](const char* pszIcon, const char* pszText, void (QVX_DlgReportItemEditor::*pfn)(),
                              bool bCheckable) {
        QAction* po = m_poToolBar->addAction(QIcon(QLatin1String(pszIcon)), tr(pszText));
        po->setCheckable(bCheckable);
        connect(po, &QAction::triggered, this, pfn);
        return po;
    };
    m_poBold = poAdd(":/resources/images/bold.png", "Bold", &QVX_DlgReportItemEditor::slHtmlFontBold, true);
    m_poItalic = poAdd(":/resources/images/italic.png", "Italic", &QVX_DlgReportItemEditor::slHtmlFontItalic, true);
    m_poUnderline = poAdd(":/resources/images/underlined.png", "Underlined",
                          &QVX_DlgReportItemEditor::slHtmlFontUnderline, true);
    m_poToolBar->addSeparator();
    m_poAlignLeft = poAdd(":/resources/images/alignleft.png", "Align left", &QVX_DlgReportItemEditor::slHtmlAlignLeft,
                          true);
    m_poAlignCenter = poAdd(":/resources/images/aligncenter.png", "Align center",
                            &QVX_DlgReportItemEditor::slHtmlAlignCenter, true);
    m_poAlignRight = poAdd(":/resources/images/alignright.png", "Align right",
                           &QVX_DlgReportItemEditor::slHtmlAlignRight, true);
    m_poJustify = poAdd(":/resources/images/alignjustify.png", "Justify", &QVX_DlgReportItemEditor::slHtmlAlignJustify,
                        true);
    // The group is exclusive: checking one alignment unchecks the other three, so the code
    // elsewhere sets just the one that applies.
    auto* poAlign = new QActionGroup(this);
    for (QAction* po : {m_poAlignLeft, m_poAlignCenter, m_poAlignRight, m_poJustify})
        poAlign->addAction(po);
    m_poAlignLeft->setChecked(true);
    m_poToolBar->addSeparator();
    poAdd(":/resources/images/numberedlist.png", "Insert ordered list",
          &QVX_DlgReportItemEditor::slHtmlInsertNumberedList, false);
    poAdd(":/resources/images/bulletlist.png", "Insert unordered list",
          &QVX_DlgReportItemEditor::slHtmlInsertUnnumberedList, false);
    poAdd(":/resources/images/table.png", "Insert table", &QVX_DlgReportItemEditor::slHtmlInsertTable, false);
    m_poEditTable = poAdd(":/resources/images/tableedit.png", "Edit table", &QVX_DlgReportItemEditor::slHtmlEditTable,
                          false);
    // Stays off until slUpdateToolButtons finds the text cursor inside a table.
    m_poEditTable->setEnabled(false);
    m_poToolBar->addSeparator();
    QAction* poUndo = m_poToolBar->addAction(QIcon(QStringLiteral(":/resources/images/zoomundo.png")), tr("Undo"));
    QAction* poRedo = m_poToolBar->addAction(QIcon(QStringLiteral(":/resources/images/zoomredo.png")), tr("Redo"));
    poUndo->setEnabled(false);
    poRedo->setEnabled(false);
    // QTextDocument also has undo and redo taking a cursor; the empty qOverload picks the variants
    // without arguments, which a signal can call.
    connect(poUndo, &QAction::triggered, m_poDocument, qOverload<>(&QTextDocument::undo));
    connect(poRedo, &QAction::triggered, m_poDocument, qOverload<>(&QTextDocument::redo));
    // The editor reports when there is something to undo or redo, so the buttons that start
    // disabled follow the history without further code.
    connect(poTextEditHtml, &QTextEdit::undoAvailable, poUndo, &QAction::setEnabled);
    connect(poTextEditHtml, &QTextEdit::redoAvailable, poRedo, &QAction::setEnabled);
    m_poToolBar->addSeparator();
    m_poFont = new QComboBox(m_poToolBar);
    m_poFont->setObjectName(QStringLiteral("poComboBoxFont"));
    m_poFont->setMaximumWidth(160);
    m_poFont->addItems(QFontDatabase().families());
    m_poSize = new QComboBox(m_poToolBar);
    m_poSize->setObjectName(QStringLiteral("poComboBoxFontSize"));
    // The points travel as item data, so slHtmlSetFontSize finds the number from the shown name
    // whatever language that name is in.
    for (const auto& r : kaSizes)
        m_poSize->addItem(tr(r.pszName), r.lPoints);
    m_poToolBar->addWidget(m_poFont);
    m_poToolBar->addWidget(m_poSize);
    // Connected after the fonts are in the list, since the first entry added becomes current and
    // would otherwise already be applied to the text. The same holds for the sizes below.
    connect(m_poFont, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { slHtmlSetFont(m_poFont->itemText(i)); });
    connect(m_poSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { slHtmlSetFontSize(m_poSize->itemText(i)); });
    QAction* poToolboxAction = m_poToolBar->addAction(QIcon(QStringLiteral(":/resources/images/reportmacroselector.png")),
                                                      tr("Show/hide macro selector toolbox"));
    poToolboxAction->setCheckable(true);
    // Matches the toolbox, which is shown at the end of this method; otherwise the first click
    // would ask for the state it already has.
    poToolboxAction->setChecked(true);
    poAdd(":/resources/images/reportmacrotable.png", "Add table(s) with settings",
          &QVX_DlgReportItemEditor::slShowTableDialog, false);
    // slUpdateHtmlViews sends false while the source tab is open. The buttons work on the
    // document, and returning to the formatted view overwrites that document with the source text.
    connect(this, &QVX_DlgReportItemEditor::sigEnableTextToolBar, m_poToolBar, &QWidget::setEnabled);

    const Remembered& ro = roRemembered();
    // The connections above are already live, so a changed index passes through slHtmlSetFont or
    // slHtmlSetFontSize into the still empty document, and new text starts with the remembered
    // font and size.
    m_poFont->setCurrentIndex(m_poFont->findText(ro.sFont));
    m_poSize->setCurrentIndex(m_poSize->findText(ro.sSizeName));

    // Qt::Tool makes it a floating window although the dialog is its parent. The dialog still owns
    // it and deletes it.
    m_poToolbox = new QVX_ReportElementSelector(this, Qt::Tool);
    m_poToolbox->setObjectName(QStringLiteral("poMacroToolbox"));
    m_poToolbox->setWindowTitle(tr("Macro Toolbox"));
    // Slots run in the order they were connected: the macro is inserted first, then the next
    // connection brings the keyboard focus back to the text.
    connect(m_poToolbox, &QVX_ReportElementSelector::sigItemDoubleClicked, this,
            &QVX_DlgReportItemEditor::slHtmlInsertHtml);
    connect(m_poToolbox, &QVX_ReportElementSelector::sigItemDoubleClicked, this,
            &QVX_DlgReportItemEditor::slSetFocusToWebView);
    // The new check state is passed on as the argument of setVisible, so one connection both shows
    // and hides.
    connect(poToolboxAction, &QAction::triggered, m_poToolbox, &QWidget::setVisible);
    // Placed before it is shown, so it does not jump. Whether it covers the dialog can be judged
    // only once the dialog is visible; vKeepToolboxClear does that.
    m_poToolbox->move(ro.oToolboxPos);
    m_poToolbox->show();
}

// --- steps, ranges and values ---

void QVX_DlgReportItemEditor::vSetSingleStep(bool bSnap, double dGrid)
{
    // With snapping the arrows move by one grid width, otherwise by 1 mm. Call this before
    // vSetAreaSize, which takes the step as the smallest size: a 5 mm grid gives a minimum width
    // of 5 mm, no snapping one of 1 mm.
    const double d = bSnap ? dGrid : 1.0;
    for (QDoubleSpinBox* po : {poDoubleSpinBoxPositionX, poDoubleSpinBoxPositionY, poDoubleSpinBoxSizeWidth,
                               poDoubleSpinBoxSizeHeight, poDoubleSpinBoxLineLength})
        po->setSingleStep(d);
}

// Has to come before vSetGeometry and vSetLine, because the boxes cut values to their present
// range. With the default range an X of 150 would be stored as 99.99; after an area of 210 by 297
// it is kept. The minimum of one step keeps sizes and lengths above zero as long as the step is.
void QVX_DlgReportItemEditor::vSetAreaSize(const QSizeF& o)
{
    poDoubleSpinBoxPositionX->setRange(0, o.width());
    poDoubleSpinBoxPositionY->setRange(0, o.height());
    poDoubleSpinBoxSizeWidth->setRange(poDoubleSpinBoxSizeWidth->singleStep(), o.width());
    poDoubleSpinBoxSizeHeight->setRange(poDoubleSpinBoxSizeHeight->singleStep(), o.height());
    // Fits a horizontal line. slUpdateMaxLineLength puts the height in its place for a vertical
    // one.
    poDoubleSpinBoxLineLength->setRange(poDoubleSpinBoxLineLength->singleStep(), o.width());
}

// Reads the area back from the maxima of the size boxes. Lowering the maximum also shortens the
// present value: in an area of 210 by 297 mm, a vertical line of 290 mm becomes 210 mm when
// switched to horizontal.
void QVX_DlgReportItemEditor::slUpdateMaxLineLength(int lOrientation)
{
    poDoubleSpinBoxLineLength->setMaximum(lOrientation != 0 ? poDoubleSpinBoxSizeHeight->maximum()
                                                            : poDoubleSpinBoxSizeWidth->maximum());
}

// The boxes round to two decimals and limit to their range, so the getters may return slightly
// different numbers: 12.346 is read back as 12.35.
void QVX_DlgReportItemEditor::vSetGeometry(const QPointF& oPos, const QSizeF& oSize)
{
    poDoubleSpinBoxPositionX->setValue(oPos.x());
    poDoubleSpinBoxPositionY->setValue(oPos.y());
    poDoubleSpinBoxSizeWidth->setValue(oSize.width());
    poDoubleSpinBoxSizeHeight->setValue(oSize.height());
}

QPointF QVX_DlgReportItemEditor::oGetPosition() const
{
    return QPointF(poDoubleSpinBoxPositionX->value(), poDoubleSpinBoxPositionY->value());
}

// Also right for an image that uses its own size: the fields are then disabled for input, but
// slUpdateSizeInput has written the calculated size into them.
QSizeF QVX_DlgReportItemEditor::oGetSize() const
{
    return QSizeF(poDoubleSpinBoxSizeWidth->value(), poDoubleSpinBoxSizeHeight->value());
}

int32_t QVX_DlgReportItemEditor::lGetBorder() const { return poSpinBoxBorder->value(); }
void QVX_DlgReportItemEditor::vSetBorder(int32_t l) { poSpinBoxBorder->setValue(l); }

// Call this before vSetDisplayName, since refilling drops the selection and makes the first
// display current. Each entry shows the window title and carries the report name as data, which is
// what gets saved. The list is kept because slShowTableDialog hands it to its own selector later,
// so the displays must live as long as the dialog uses them.
void QVX_DlgReportItemEditor::vSetDisplayList(const QList<QVX_BaseDisplay*>& lpo)
{
    m_lpoDisplays = lpo;
    poComboBoxDisplay->clear();
    for (QVX_BaseDisplay* po : lpo)
        if (po)
            poComboBoxDisplay->addItem(po->windowTitle(), po->sGetReportName());
    if (m_poToolbox)
        m_poToolbox->vFillDisplayTree(lpo, true);
}

// The pointer is kept for the selector that slShowTableDialog creates on demand; the project is
// not owned here.
void QVX_DlgReportItemEditor::vSetProject(QVX_Project* po)
{
    m_poProject = po;
    if (m_poToolbox)
        m_poToolbox->vFillProjectTree(po);
}

void QVX_DlgReportItemEditor::vSetTextRotation(int32_t l) { vSelectData(poComboBoxTextRotate, l); }
int32_t QVX_DlgReportItemEditor::lGetTextRotation() const { return lCurrentData(poComboBoxTextRotate); }
// A change of angle triggers slUpdateSizeInput, so with "Use Image size" ticked the width and
// height are recalculated too.
void QVX_DlgReportItemEditor::vSetImageRotation(int32_t l) { vSelectData(poComboBoxImageRotate, l); }
int32_t QVX_DlgReportItemEditor::lGetImageRotation() const { return lCurrentData(poComboBoxImageRotate); }

void QVX_DlgReportItemEditor::vSetDisplayName(const QString& sName)
{
    // The search goes by report name, the item data, since window titles are just labels.
    int i = poComboBoxDisplay->findData(sName);
    if (i < 0 && !sName.isEmpty()) {
        // A display that is not open is added under its name, marked in the label but with the
        // bare name as data. Saving the item unchanged therefore keeps its reference instead of
        // switching to another display.
        poComboBoxDisplay->addItem(tr("%1 (not open)").arg(sName), sName);
        i = poComboBoxDisplay->count() - 1;
    }
    // An empty name without a matching entry leaves -1, so nothing is selected instead of the
    // first display.
    poComboBoxDisplay->setCurrentIndex(i);
}

// With nothing selected the data is an invalid variant, which turns into an empty string.
QString QVX_DlgReportItemEditor::sGetDisplayName() const { return poComboBoxDisplay->currentData().toString(); }

// The counterpart of oGetDisplayOptions: a new option needs a line in both and a start value in
// the constructor, or it is lost between loading and saving. Line widths outside 1 to 99 are
// brought into that range by the boxes.
void QVX_DlgReportItemEditor::vSetDisplayOptions(const QVX_ReportDisplayOptions& o)
{
    poComboBoxPalette->setCurrentIndex(o.lPalette);
    poCheckBoxBlackWhite->setChecked(o.bBlackWhite);
    poCheckBoxCursors->setChecked(o.bShowCursors);
    poCheckBoxComments->setChecked(o.bShowComments);
    poCheckBoxGrid->setChecked(o.bShowGrid);
    poCheckBoxTriggerLevels->setChecked(o.bShowTriggerLevels);
    poCheckBoxChannelUnits->setChecked(o.bShowChannelUnits);
    poCheckBoxChannelNames->setChecked(o.bShowChannelNames);
    poCheckBoxCursorValues->setChecked(o.bShowCursorValues);
    poSpinBoxDataWidth->setValue(o.lDataLineWidth);
    poSpinBoxCursorWidth->setValue(o.lCursorLineWidth);
    poSpinBoxGridWidth->setValue(o.lGridLineWidth);
    poSpinBoxCommentWidth->setValue(o.lCommentLineWidth);
    vSelectData(poComboBoxRotate, o.lRotation);
}

// Built wholly from the widgets, so it also serves slAccept as the start values for the next
// display item.
QVX_ReportDisplayOptions QVX_DlgReportItemEditor::oGetDisplayOptions() const
{
    QVX_ReportDisplayOptions o;
    o.lPalette = poComboBoxPalette->currentIndex();
    o.bBlackWhite = poCheckBoxBlackWhite->isChecked();
    o.bShowCursors = poCheckBoxCursors->isChecked();
    o.bShowComments = poCheckBoxComments->isChecked();
    o.bShowGrid = poCheckBoxGrid->isChecked();
    o.bShowTriggerLevels = poCheckBoxTriggerLevels->isChecked();
    o.bShowChannelUnits = poCheckBoxChannelUnits->isChecked();
    o.bShowChannelNames = poCheckBoxChannelNames->isChecked();
    o.bShowCursorValues = poCheckBoxCursorValues->isChecked();
    o.lDataLineWidth = poSpinBoxDataWidth->value();
    o.lCursorLineWidth = poSpinBoxCursorWidth->value();
    o.lGridLineWidth = poSpinBoxGridWidth->value();
    o.lCommentLineWidth = poSpinBoxCommentWidth->value();
    o.lRotation = lCurrentData(poComboBoxRotate);
    return o;
}

// For an item that already has an image. "Use Image size" is switched off so that the stored size
// stays as set by vSetGeometry; with the box ticked, a later change of rotation would replace it
// by the size from the file. Setting the text does not emit textEdited, so no recalculation comes
// in between.
void QVX_DlgReportItemEditor::vSetImagePath(const QString& sPath)
{
    poLineEditImagePath->setText(sPath);
    poButtonBox->button(QDialogButtonBox::Save)->setEnabled(true);
    poCheckBoxImageOriginalSize->setChecked(false);
}

QString QVX_DlgReportItemEditor::sGetImagePath() const { return poLineEditImagePath->text(); }

void QVX_DlgReportItemEditor::slSelectImage()
{
    const QString s = QFileDialog::getOpenFileName(this, tr("Select image file"),
                                                   QFileInfo(poLineEditImagePath->text()).absolutePath(),
                                                   tr("Images (*.png *.jpg *.bmp);; All Files (*.*)"));
    // A cancelled file dialog returns a null string, which the slot ignores, so the old path
    // stays.
    slImagePathEdited(s);
}

// Reached both by typing, where the field already holds the text, and from the file dialog, where
// it does not yet.
void QVX_DlgReportItemEditor::slImagePathEdited(const QString& rsPath)
{
    if (rsPath.isNull())
        return;
    // Writing the same text again would move the cursor to the end while the user types in the
    // middle of the path.
    if (poLineEditImagePath->text() != rsPath)
        poLineEditImagePath->setText(rsPath);
    poButtonBox->button(QDialogButtonBox::Save)->setEnabled(true);
    if (poCheckBoxImageOriginalSize->isChecked()) {
        // The size is read from the header; nothing is decoded here.
        const bool bReadable = QImageReader(rsPath).size().isValid();
        // An unreadable file, such as a half-typed path, greys out the box but leaves its tick. As
        // soon as the path leads to a readable image, the box is enabled again and the size is
        // taken from it.
        poCheckBoxImageOriginalSize->setEnabled(bReadable);
        if (bReadable)
            slUpdateSizeInput();
    }
}

// While the box is ticked the image sets the size and the fields are locked; without the tick they
// are opened and their values left as they are. A file whose size cannot be read also leaves the
// old values in place.
void QVX_DlgReportItemEditor::slUpdateSizeInput()
{
    const bool bOwn = poCheckBoxImageOriginalSize->isChecked();
    poGroupBoxSize->setEnabled(!bOwn);
    if (!bOwn)
        return;
    const QSize oPixels = QImageReader(poLineEditImagePath->text()).size();
    if (!oPixels.isValid())
        return;
    // Counts 600 pixels as 25.4 mm. An image of 1200 by 600 pixels becomes 50.8 by 25.4 mm. The
    // division by 600.0 keeps the fraction that whole-number division would drop.
    double w = oPixels.width() / 600.0 * 25.4;
    double h = oPixels.height() / 600.0 * 25.4;
    const int32_t r = lGetImageRotation();
    // A quarter turn lays the image on its side: 50.8 by 25.4 mm becomes 25.4 by 50.8 mm. At 0 and
    // 180 degrees the sides stay.
    if (r == 90 || r == 270)
        std::swap(w, h);
    poDoubleSpinBoxSizeWidth->setValue(w);
    poDoubleSpinBoxSizeHeight->setValue(h);
}

// Takes over direction and length but not the starting point, which oGetLine reads from the
// position fields; vSetGeometry has to supply it. Equal x values mean vertical: from (10, 20) to
// (10, 80) gives vertical and 60 mm. Other lines count as horizontal.
void QVX_DlgReportItemEditor::vSetLine(const QLineF& o)
{
    poComboBoxLineOrientation->setCurrentIndex(o.x1() == o.x2() ? 1 : 0);
    // Called directly because the chooser emits no signal when its index does not change. The
    // maximum must fit the orientation before the length is set, or a long vertical line would be
    // cut to the area's width.
    slUpdateMaxLineLength(poComboBoxLineOrientation->currentIndex());
    poDoubleSpinBoxLineLength->setValue(o.length());
}

// The line runs from the position to the right or downwards: position (10, 20), vertical, 60 mm
// gives (10, 20) to (10, 80).
QLineF QVX_DlgReportItemEditor::oGetLine() const
{
    const QPointF p = oGetPosition();
    const double d = poDoubleSpinBoxLineLength->value();
    return poComboBoxLineOrientation->currentIndex() == 0 ? QLineF(p, p + QPointF(d, 0)) : QLineF(p, p + QPointF(0, d));
}

void QVX_DlgReportItemEditor::vSetPen(const QPen& o)
{
    // The whole pen is kept, because the dialog has a field for its width and none for colour or
    // style; oGetPen starts from this copy.
    m_oPen = o;
    poSpinBoxLineWidth->setValue(o.width());
}

QPen QVX_DlgReportItemEditor::oGetPen() const
{
    // The element's style (dashes, dots) stays; only the width is edited.
    QPen o = m_oPen;
    o.setWidth(poSpinBoxLineWidth->value());
    return o;
}

// Stores this dialog's choices as the start values of the next one and then closes. The size is
// kept for every kind, the rest by kind, because the font choosers exist just for text items and
// the other pages would hold untouched defaults.
void QVX_DlgReportItemEditor::slAccept()
{
    Remembered& ro = roRemembered();
    ro.oSize = size();
    if (m_lKind == 0) {
        // The place where the user has left the toolbox, replacing the one set by moveEvent or
        // vKeepToolboxClear.
        if (m_poToolbox)
            ro.oToolboxPos = m_poToolbox->pos();
        ro.sFont = m_poFont->currentText();
        // Only a named size is a choice to start the next text with.
        if (m_poSize->currentData().toDouble() > 0)
            ro.sSizeName = m_poSize->currentText();
    } else if (m_lKind == 1) {
        ro.oDisplay = oGetDisplayOptions();
    } else if (m_lKind == 2) {
        ro.bUseImageSize = poCheckBoxImageOriginalSize->isChecked();
    }
    accept();
}

// The first move of the run tells where the window really stands, so the provisional toolbox place
// from the constructor is replaced then. If that first dialog is not a text item, the place is
// still recorded for the next one that is.
void QVX_DlgReportItemEditor::moveEvent(QMoveEvent* poEvent)
{
    QVX_Dialog::moveEvent(poEvent);
    Remembered& ro = roRemembered();
    if (!ro.bFirstMove)
        return;
    ro.bFirstMove = false;
    ro.oToolboxPos = QPoint(x() + frameGeometry().width(), y());
    if (m_poToolbox)
        m_poToolbox->move(ro.oToolboxPos);
    vKeepToolboxClear();
}

// Checks again once the dialog is visible, because a move that arrived earlier was passed over by
// vKeepToolboxClear.
void QVX_DlgReportItemEditor::showEvent(QShowEvent* poEvent)
{
    QVX_Dialog::showEvent(poEvent);
    vKeepToolboxClear();
}

void QVX_DlgReportItemEditor::vKeepToolboxClear()
{
    // The remembered place was taken from a dialog not yet placed, or the
    // dialog opens elsewhere this time: a toolbox over the dialog hides its
    // fields (the size above all). It goes beside the dialog, to the right
    // when there is room on the screen, else to the left.
    if (!m_poToolbox || !isVisible())
        return;
    // Both rectangles include the window frames and are in screen coordinates, so they can be
    // compared directly.
    const QRect oDialog = frameGeometry();
    const QRect oBox = m_poToolbox->frameGeometry();
    // A toolbox that does not touch the dialog stays where it is, which respects a place the user
    // has chosen.
    if (!oBox.intersects(oDialog))
        return;
    // QRect::right() is the last column inside the rectangle, hence the + 1. A dialog at x 100 and
    // 776 wide ends at 875, and the toolbox starts at 876.
    QPoint oPos(oDialog.right() + 1, oDialog.top());
    if (const QScreen* poScreen = screen()) {
        const QRect oRoom = poScreen->availableGeometry();
        // Goes left only if the right side is too narrow and the left side has room. On a screen
        // from 0 to 1919, a dialog from 1000 to 1775 and a toolbox 300 wide: 1776 + 299 = 2075 is
        // too far, 1000 - 300 = 700 fits, so x becomes 700. If neither side fits, it stays on the
        // right.
        if (oPos.x() + oBox.width() - 1 > oRoom.right() && oDialog.left() - oBox.width() >= oRoom.left())
            oPos.setX(oDialog.left() - oBox.width());
    }
    m_poToolbox->move(oPos);
    // Remembered at once, so the next dialog starts with the corrected place even if this one is
    // cancelled.
    roRemembered().oToolboxPos = oPos;
}

// --- the text page ---

void QVX_DlgReportItemEditor::vSetHtml(const QString& sHtml) { m_poDocument->setHtml(sHtml); }

QString QVX_DlgReportItemEditor::sGetHtml() const
{
    // While the source tab is open the document still holds the text from before the switch, so
    // the source itself is what counts.
    QString s = poTabWidget->currentIndex() == 1 ? poPlainTextEdit->toPlainText() : m_poDocument->toHtml();
    // The exporter writes a list item with a character format as two style
    // attributes; the second would be lost on reading.
    const QString sItem = QStringLiteral("<li style=\"");
    // Starts each search one character after the last hit, so every list item is visited once even
    // though the string shrinks in between.
    for (int p = s.indexOf(sItem); p >= 0; p = s.indexOf(sItem, p + 1)) {
        // q is the quote that closes the first attribute. If another style follows after one
        // space, the nine characters from that quote to the next opening quote are removed, which
        // joins the two: style="a;" style="b;" becomes style="a;b;".
        const int q = s.indexOf(QLatin1Char('"'), p + sItem.size());
        if (q >= 0 && s.midRef(q + 2, 5) == QLatin1String("style"))
            s.remove(q, 9);
    }
    return s;
}

// The two views are brought together only on a switch: the tab being left holds the valid text and
// is copied into the one being entered. Going back to the formatted view loads the document anew,
// which also clears its undo history.
void QVX_DlgReportItemEditor::slUpdateHtmlViews(int lIdx)
{
    if (lIdx == 0) {
        m_poDocument->setHtml(poPlainTextEdit->toPlainText());
        Q_EMIT sigEnableTextToolBar(true);
    } else {
        poPlainTextEdit->setPlainText(m_poDocument->toHtml());
        Q_EMIT sigEnableTextToolBar(false);
    }
}

// Brings buttons and choosers in line with the text at the cursor, without changing the text.
void QVX_DlgReportItemEditor::slUpdateToolButtons()
{
    if (!m_poToolBar)
        return;
    const QTextCursor c = poTextEditHtml->textCursor();
    const QTextCharFormat f = c.charFormat();
    // The button shows pressed at exactly the bold weight; semi-bold text leaves it up.
    m_poBold->setChecked(f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() == QFont::Bold);
    m_poItalic->setChecked(f.fontItalic());
    m_poUnderline->setChecked(f.fontUnderline());
    // Only showing the format: the choosers' signals must not apply it.
    const QSignalBlocker oFont(m_poFont);
    const QSignalBlocker oSize(m_poSize);
    // A font that is not installed is not in the list; the chooser then keeps its last entry.
    const int lFont = m_poFont->findText(f.fontFamily());
    if (lFont >= 0)
        m_poFont->setCurrentIndex(lFont);
    // A format without a size of its own reports 0; the text is then drawn in the document's
    // default font, so that size is shown.
    vShowFontSize(f.fontPointSize() > 0 ? f.fontPointSize() : m_poDocument->defaultFont().pointSizeF());
    // No alignment flag at all counts as left. Checking one button releases the others through the
    // action group; a combination not listed here leaves the buttons as they were.
    const int a = static_cast<int>(c.blockFormat().alignment());
    if (a == Qt::AlignJustify)
        m_poJustify->setChecked(true);
    else if (a == 0 || a == Qt::AlignLeft)
        m_poAlignLeft->setChecked(true);
    else if (a == Qt::AlignRight)
        m_poAlignRight->setChecked(true);
    else if (a == Qt::AlignCenter)
        m_poAlignCenter->setChecked(true);
    m_poEditTable->setEnabled(c.currentTable() != nullptr);
}

namespace {

// Shared path of the character format slots: read the format at the cursor, let fChange alter one
// property, write it back. The result goes onto the whole selection; without a selection it
// becomes the format of the text typed next.
template <typename F>
void vChangeCharFormat(QTextEdit* po, F fChange)
{
    QTextCursor c = po->textCursor();
    QTextCharFormat f = c.charFormat();
    fChange(f);
    c.setCharFormat(f);
    // textCursor() returned a copy. Without handing it back, a format set with nothing selected
    // would be lost.
    po->setTextCursor(c);
}

}  // namespace

void QVX_DlgReportItemEditor::slHtmlFontBold()
{
    vChangeCharFormat(poTextEditHtml, [](QTextCharFormat& f) {
        // A missing weight counts as normal. Any other weight, bold or in between, goes back to
        // normal on the first click.
        const bool bNormal = !f.hasProperty(QTextFormat::FontWeight) || f.fontWeight() == QFont::Normal;
        f.setFontWeight(bNormal ? QFont::Bold : QFont::Normal);
    });
}

void QVX_DlgReportItemEditor::slHtmlFontItalic()
{
    vChangeCharFormat(poTextEditHtml, [](QTextCharFormat& f) { f.setFontItalic(!f.fontItalic()); });
}

void QVX_DlgReportItemEditor::slHtmlFontUnderline()
{
    vChangeCharFormat(poTextEditHtml, [](QTextCharFormat& f) {
        f.setUnderlineStyle(f.fontUnderline() ? QTextCharFormat::NoUnderline : QTextCharFormat::SingleUnderline);
    });
}

// The choosers take the focus when used, so it is given back first and typing goes on in the text
// with the new font.
void QVX_DlgReportItemEditor::slHtmlSetFont(const QString& rsFont)
{
    slSetFocusToWebView();
    vChangeCharFormat(poTextEditHtml, [&rsFont](QTextCharFormat& f) { f.setFontFamily(rsFont); });
}

void QVX_DlgReportItemEditor::slHtmlSetFontSize(const QString& rsSelectedSize)
{
    slSetFocusToWebView();
    const int i = m_poSize->findText(rsSelectedSize);
    // "Small" gives 16 points. An unknown name gives 0, as does the custom entry, whose data is 0,
    // and 0 changes nothing.
    const double d = i < 0 ? 0 : m_poSize->itemData(i).toDouble();
    if (d == 0)
        return;
    vChangeCharFormat(poTextEditHtml, [d](QTextCharFormat& f) { f.setFontPointSize(d); });
}

// Alignment belongs to the paragraph, so it applies to every paragraph the selection touches, or
// to the one with the cursor, and not just to the selected characters.
void QVX_DlgReportItemEditor::vSetAlignment(Qt::Alignment e)
{
    QTextCursor c = poTextEditHtml->textCursor();
    QTextBlockFormat f = c.blockFormat();
    f.setAlignment(e);
    c.setBlockFormat(f);
    poTextEditHtml->setTextCursor(c);
}

void QVX_DlgReportItemEditor::slHtmlAlignLeft() { vSetAlignment(Qt::AlignLeft); }
void QVX_DlgReportItemEditor::slHtmlAlignRight() { vSetAlignment(Qt::AlignRight); }
void QVX_DlgReportItemEditor::slHtmlAlignCenter() { vSetAlignment(Qt::AlignCenter); }
void QVX_DlgReportItemEditor::slHtmlAlignJustify() { vSetAlignment(Qt::AlignJustify); }

void QVX_DlgReportItemEditor::slHtmlInsertNumberedList()
{
    // Works on a copy of the cursor, but the copy edits the same document, so it need not be
    // handed back. The current paragraph becomes the first list item.
    poTextEditHtml->textCursor().createList(QTextListFormat::ListDecimal);
}

void QVX_DlgReportItemEditor::slHtmlInsertUnnumberedList()
{
    poTextEditHtml->textCursor().createList(QTextListFormat::ListDisc);
}

void QVX_DlgReportItemEditor::slHtmlInsertHtml(const QString& rsHtml)
{
    // A selection is replaced by what is inserted, as when typing over it.
    QTextCursor c = poTextEditHtml->textCursor();
    // A placeholder is plain text: it takes the format of the text around
    // it, as typed text does; markup (a table) brings its own.
    if (!rsHtml.contains(QLatin1Char('<')) && !rsHtml.contains(QLatin1Char('&')))
        c.insertText(rsHtml, c.charFormat());
    else
        c.insertHtml(rsHtml);
    // Leaves the cursor behind the inserted part, so that several insertions in a row, as in
    // slShowTableDialog, follow one another.
    poTextEditHtml->setTextCursor(c);
}

// Call this with the chooser's signals blocked, as slUpdateToolButtons does; otherwise showing a
// size would also apply it to the text.
void QVX_DlgReportItemEditor::vShowFontSize(double dPoints)
{
    // The named size of exactly these points, else an entry telling the
    // size, which applies nothing when chosen (its point size is 0).
    const int lNamed = static_cast<int>(sizeof(kaSizes) / sizeof(kaSizes[0]));
    int lFound = -1;
    for (int i = 0; i < lNamed && i < m_poSize->count(); ++i)
        if (qFuzzyCompare(m_poSize->itemData(i).toDouble(), dPoints))
            lFound = i;
    if (lFound >= 0) {
        m_poSize->setCurrentIndex(lFound);
        // The custom entry goes after the named one has been selected. Removing it while it is
        // current would make the chooser pick another entry by itself.
        while (m_poSize->count() > lNamed)
            m_poSize->removeItem(m_poSize->count() - 1);
        return;
    }
    // Written as a negation so that a value that is not a number is turned away along with zero
    // and negative ones.
    if (!(dPoints > 0))
        return;
    const QString sCustom = tr("Custom (%1 pt)").arg(QLocale().toString(dPoints, 'g', 4));
    // There is one custom entry at most, at index 7 behind the seven named sizes, and it is
    // relabelled for each new size. Text of 11 points shows as "Custom (11 pt)", and going on to
    // 11.5 changes that same entry.
    if (m_poSize->count() > lNamed)
        m_poSize->setItemText(lNamed, sCustom);
    else
        m_poSize->addItem(sCustom, 0);
    m_poSize->setCurrentIndex(lNamed);
}

// The toolbox is a separate window and may be the active one. Focus takes effect only in the
// active window, so the dialog is activated first.
void QVX_DlgReportItemEditor::slSetFocusToWebView()
{
    activateWindow();
    poTextEditHtml->setFocus();
}

// The references bring in the start values and take back the result. They are written after OK and
// stay untouched on Cancel, when the method returns false.
bool QVX_DlgReportItemEditor::bExecTableSetup(int& rlRows, int& rlColumns, int& rlBorder, bool& rbHeader,
                                              int& rlPadding, int& rlSpacing, int& rlWidth)
{
    QDialog oDialog(this);
    oDialog.setObjectName(QStringLiteral("TableSetup"));
    oDialog.setWindowTitle(tr("Table Setup"));
    auto* poLayout = new QVBoxLayout(&oDialog);
    // Adds one labelled number box. sZero replaces the number at the minimum; an empty text
    // switches that off, as for rows and columns, which start at 1.
    const auto poRow = [&](const QString& sLabel, const char* pszName, int lMin, int lMax, int lValue,
                           const QString& sZero) {
        auto* poLine = new QHBoxLayout;
        poLine->addWidget(new QLabel(sLabel, &oDialog));
        auto* po = new QSpinBox(&oDialog);
        po->setObjectName(QLatin1String(pszName));
        // Must come before the value: a new box ends at 99, so a table width of 100 would
        // otherwise be cut to 99.
        po->setRange(lMin, lMax);
        po->setSpecialValueText(sZero);
        po->setValue(lValue);
        poLine->addWidget(po);
        poLayout->addLayout(poLine);
        return po;
    };
    QSpinBox* poRows = poRow(tr("Rows:"), "poSpinBoxRows", 1, 99, rlRows, QString());
    QSpinBox* poColumns = poRow(tr("Columns:"), "poSpinBoxColumns", 1, 99, rlColumns, QString());
    QSpinBox* poBorder = poRow(tr("Border size:"), "poSpinBoxBorderSize", 0, 99, rlBorder, tr("No border"));
    QSpinBox* poPadding = poRow(tr("Cell padding:"), "poSpinBoxPadding", 0, 99, rlPadding, tr("No padding"));
    QSpinBox* poSpacing = poRow(tr("Cell spacing:"), "poSpinBoxSpacing", 0, 99, rlSpacing, tr("No spacing"));
    QSpinBox* poWidthBox = poRow(tr("Table width:"), "poSpinBoxWidth", 1, 100, rlWidth, QString());
    auto* poHeader = new QCheckBox(tr("Header"), &oDialog);
    poHeader->setObjectName(QStringLiteral("poCheckBoxHeader"));
    poHeader->setChecked(rbHeader);
    poLayout->addWidget(poHeader);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &oDialog);
    poLayout->addWidget(poButtons);
    connect(poButtons, &QDialogButtonBox::accepted, &oDialog, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, &oDialog, &QDialog::reject);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    // Read while oDialog still exists, since the boxes are its children and go with it at the end
    // of the method.
    rlRows = poRows->value();
    rlColumns = poColumns->value();
    rlBorder = poBorder->value();
    rbHeader = poHeader->isChecked();
    rlPadding = poPadding->value();
    rlSpacing = poSpacing->value();
    rlWidth = poWidthBox->value();
    return true;
}

void QVX_DlgReportItemEditor::slHtmlInsertTable()
{
    int lRows = 2, lColumns = 2, lBorder = 1, lPadding = 1, lSpacing = 2, lWidth = 100;
    bool bHeader = true;
    if (!bExecTableSetup(lRows, lColumns, lBorder, bHeader, lPadding, lSpacing, lWidth))
        return;
    // The fourth placeholder is followed by a literal percent sign, so 100 becomes width="100%".
    // The arguments are numbers and cannot bring in placeholders of their own.
    QString s = QStringLiteral("<table border=\"%1\" cellpadding=\"%2\" cellspacing=\"%3\" width=\"%4%\">")
                    .arg(lBorder)
                    .arg(lPadding)
                    .arg(lSpacing)
                    .arg(lWidth);
    // The header row comes on top of the chosen rows: two rows with a header make three in all.
    if (bHeader) {
        s += QStringLiteral("<thead><tr>");
        for (int n = 1; n <= lColumns; ++n)
            s += QStringLiteral("<th>Col%1</th>").arg(n);
        s += QStringLiteral("</tr></thead>");
    }
    s += QStringLiteral("<tbody>");
    for (int r = 0; r < lRows; ++r) {
        s += QStringLiteral("<tr>");
        for (int n = 1; n <= lColumns; ++n)
            s += QStringLiteral("<td>Col%1</td>").arg(n);
        s += QStringLiteral("</tr>");
    }
    s += QStringLiteral("</tbody>");
    // The text contains markup, so it is inserted as HTML and not as plain text.
    slHtmlInsertHtml(s);
}

void QVX_DlgReportItemEditor::slHtmlEditTable()
{
    // The innermost table at the cursor. The button is normally off outside a table, and the test
    // below covers the slot being reached without one.
    QTextTable* poTable = poTextEditHtml->textCursor().currentTable();
    if (!poTable)
        return;
    QTextTableFormat f = poTable->format();
    int lRows = poTable->rows(), lColumns = poTable->columns();
    int lBorder = static_cast<int>(f.border()), lPadding = static_cast<int>(f.cellPadding());
    int lSpacing = static_cast<int>(f.cellSpacing()), lWidth = 100;
    bool bHeader = f.headerRowCount() != 0;
    if (!bExecTableSetup(lRows, lColumns, lBorder, bHeader, lPadding, lSpacing, lWidth))
        return;
    // Adds or removes at the end; the contents of removed rows and columns go with them.
    poTable->resize(lRows, lColumns);
    // Widths kept per old column would leave the new ones unset, and the
    // exporter then writes whatever lies there.
    if (f.columnWidthConstraints().size() != lColumns)
        f.clearColumnWidthConstraints();
    f.setBorder(lBorder);
    // The dialog knows just with or without header, so a table with two header rows comes back
    // with one.
    f.setHeaderRowCount(bHeader ? 1 : 0);
    poTable->setFormat(f);
}

// Inserts ready-made tables for the entries picked in a selector of its own. The floating toolbox
// is hidden meanwhile, and its state is noted first so that one the user had hidden stays hidden.
void QVX_DlgReportItemEditor::slShowTableDialog()
{
    const bool bShown = m_poToolbox && m_poToolbox->isVisible();
    if (m_poToolbox)
        m_poToolbox->hide();
    QDialog oDialog(this);
    oDialog.setObjectName(QStringLiteral("AddPrefilledTables"));
    oDialog.setWindowTitle(tr("Add prefilled table(s)"));
    auto* poLayout = new QVBoxLayout(&oDialog);
    auto* poSelector = new QVX_ReportElementSelector(&oDialog, Qt::Widget);
    poSelector->setObjectName(QStringLiteral("poElementSelector"));
    // A new selector starts empty, so it is filled from the displays and project kept by
    // vSetDisplayList and vSetProject.
    poSelector->vFillDisplayTree(m_lpoDisplays, true);
    poSelector->vFillProjectTree(m_poProject);
    poLayout->addWidget(poSelector);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &oDialog);
    poLayout->addWidget(poButtons);
    connect(poButtons, &QDialogButtonBox::accepted, &oDialog, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, &oDialog, &QDialog::reject);
    if (oDialog.exec() == QDialog::Accepted) {
        // The selections are fetched before the first insertion, while the selector inside oDialog
        // still exists.
        const QMap<QString, QStringList> mapDisplays = poSelector->oGetDisplayMacros();
        const QStringList lsInfo = poSelector->oGetInfoMacros();
        const QMap<QString, QStringList> mapCalc = poSelector->oGetCalcMacros();
        const QMap<QString, QStringList> mapChannels = poSelector->oGetChannelMacros();
        // An empty group makes no table. The others follow each other in the text in this order,
        // displays, info, calculations and channels, because each insertion leaves the cursor
        // behind its table.
        if (!mapDisplays.isEmpty())
            slHtmlInsertHtml(sCreateChannelTableHtml(mapDisplays, 0));
        if (!lsInfo.isEmpty())
            slHtmlInsertHtml(sCreateInfoTableHtml(lsInfo));
        if (!mapCalc.isEmpty())
            slHtmlInsertHtml(sCreateChannelTableHtml(mapCalc, 0));
        if (!mapChannels.isEmpty())
            slHtmlInsertHtml(sCreateChannelTableHtml(mapChannels, 0));
    }
    // bShown can be true only if the toolbox exists, so no further test is needed.
    if (bShown)
        m_poToolbox->show();
}
