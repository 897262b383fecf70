// SPDX-License-Identifier: GPL-3.0-or-later
// The report element property dialog: opened by the template editor on an
// element of a built page, changed through its widgets and saved, the one
// undo step it gives (and undo back to the template as it was), Cancel, an
// element gone while the dialog runs, a display that is not open and a
// dashed line kept; steps and ranges, image sizes, the values remembered
// for the run; the text page's formatting, views, stored HTML, tables and
// prefilled tables, and the placeholder toolbox beside it.
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/editor/qvx_dlgreportitemeditor.h"
#include "report/editor/qvx_reportbaseitem.h"
#include "report/editor/qvx_reportelementselector.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/report/qvxreporttemplatesamples.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Finds a child widget by its object name and its type together, searching all levels below the
// dialog. A widget of that name but another class is not found. A miss ends the whole run through
// qFatal, so callers use the result without a null check.
template <typename T>
T* po(QWidget* poDialog, const char* pszName)
{
    T* p = poDialog->findChild<T*>(QLatin1String(pszName));
    if (!p)
        qFatal("no widget %s", pszName);
    return p;
}

// Tool bar actions are looked up by their exact text, so a changed label ends the run here instead
// of failing one check. A tool is found whether it is enabled or not; tests that trigger one rely
// on it being enabled.
QAction* poTool(QWidget* poDialog, const QString& sText)
{
    for (QAction* p : po<QToolBar>(poDialog, "poToolBarText")->actions())
        if (p->text() == sText)
            return p;
    qFatal("no tool %s", qPrintable(sText));
    return nullptr;
}

// Presses Save as a user would. A disabled button ignores click() and the dialog would stay open,
// so that case is returned as false, which the edit scripts pass on as their own result.
bool bSave(QWidget* poDialog)
{
    QPushButton* p = po<QDialogButtonBox>(poDialog, "poButtonBox")->button(QDialogButtonBox::Save);
    if (!p->isEnabled())
        return false;
    p->click();
    return true;
}

using Edit = std::function<bool(QWidget*)>;

}  // namespace

// Lets a std::function travel as a test data column through addColumn and QFETCH. The macro
// specialises a Qt template and therefore has to stand at global scope, after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Edit)

class QVX_DlgReportItemEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs these slots in the order they are declared. Later tests accept display and
    // image dialogs, and accepted display options carry over to the next dialog, so a slot moved
    // above this one could change the initial values checked here.
    void stepsAndRanges();  // first: it sees the run's initial values
    void editThroughTheEditor_data();
    void editThroughTheEditor();
    void cancelAndVanishedElement();
    void imageSizes();
    void rememberedDisplayOptions();
    void textFormatting();
    void sizeChooserShows_data();
    void sizeChooserShows();
    void placeholderTakesTheTextsFormat();
    void toolboxBesideTheDialog();
    void viewsAndStoredHtml();
    void tables();
    void prefilledTablesAndToolbox();

private:
    std::unique_ptr<QVX_DlgReportEditor> poEditor(const QVX_ReportTemplateData& o);
    QVX_ReportBaseItem* poItem(QVX_DlgReportEditor* poEditor, int lKind, int32_t lArea, int32_t i) const;

    // Holds the fixture template and the sample image; the directory is removed with the test
    // object.
    QTemporaryDir m_oDir;
    QString m_sImage;  // 1200 x 600 pixels
};

// Runs once before the tests. A failed check here stops the whole run, so the tests can count on
// the directory and the image being there.
void QVX_DlgReportItemEditorTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    QVX_Settings::poGetInstance();
    m_sImage = m_oDir.filePath("wide.png");
    // The two sides differ on purpose: with a 2 to 1 image a rotation that swaps width and height
    // shows in the size, which a square one would hide.
    QImage oImage(1200, 600, QImage::Format_RGB32);
    oImage.fill(Qt::darkGreen);
    QVERIFY(oImage.save(m_sImage));
}

// Hands the template to the editor through a file, so what a test sees has gone through writing
// and reading. Every call overwrites the same t.xml. The caller owns the editor. Failure is fatal
// because QVERIFY returns without a value and cannot be used in a function that returns one.
std::unique_ptr<QVX_DlgReportEditor> QVX_DlgReportItemEditorTest::poEditor(const QVX_ReportTemplateData& o)
{
    const QString sPath = m_oDir.filePath("t.xml");
    if (!QVX_ReportTemplateGenerator().vWriteTemplate(o, sPath))
        qFatal("cannot write the fixture");
    // The list of open displays is empty, which is why no display name stored in a fixture can
    // match one.
    auto p = std::make_unique<QVX_DlgReportEditor>(QList<QVX_BaseDisplay*>(), nullptr, sPath, nullptr);
    p->show();
    return p;
}

// Searches only the page now shown in the editor. The kinds are 0 text, 1 display, 2 image and 3
// line. Returns null if nothing matches. The pointer belongs to the scene and is good only until
// the page is rebuilt, so fetch it again for each use.
QVX_ReportBaseItem* QVX_DlgReportItemEditorTest::poItem(QVX_DlgReportEditor* p, int lKind, int32_t lArea,
                                                        int32_t i) const
{
    auto* poView = qobject_cast<QGraphicsView*>(p->findChild<QStackedWidget*>("poStackPages")->currentWidget());
    // An item counts only if data(0) is true; items without that entry read as false and are
    // skipped. The type has to match before the cast: an image, kind 2, is UserType + 3. data(1)
    // and data(2) then tell apart elements of the same kind by area and index.
    for (QGraphicsItem* po : poView->scene()->items())
        if (po->data(0).toBool() && po->type() == QGraphicsItem::UserType + 1 + lKind && po->data(1).toInt() == lArea &&
            po->data(2).toInt() == i)
            return static_cast<QVX_ReportBaseItem*>(po);
    return nullptr;
}

// Each row names an element by kind, area and index, gives a script to run on the property dialog,
// the expected undo text, and a check to run on the editor. The column names must equal the QFETCH
// names in the test.
void QVX_DlgReportItemEditorTest::editThroughTheEditor_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<int>("lArea");
    QTest::addColumn<int>("lIndex");
    QTest::addColumn<Edit>("fnEdit");
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<Edit>("fnCheck");  // on the editor, after Save
    // Builds the script for rows that change a single field. The lambda keeps the name as a bare
    // pointer, so pass string literals, which outlive it. Save is pressed only if the field could
    // be set.
    const auto set = [](const char* pszName, const QVariant& o) {
        return Edit([pszName, o](QWidget* p) { return QVX_DialogAnswerer::bSetField(p, pszName, o) && bSave(p); });
    };
    QTest::newRow("text: border and position")
        << 0 << 0 << 0
        << Edit([](QWidget* p) {
               return QVX_DialogAnswerer::bSetField(p, "poSpinBoxBorder", 2) &&
                      QVX_DialogAnswerer::bSetField(p, "poDoubleSpinBoxPositionX", 12.5) && bSave(p);
           })
        << "Edit text" << Edit([](QWidget* e) {
               const auto* poText = static_cast<QVX_DlgReportEditor*>(e)->oGetTemplate().poGetTextConst(0, 0);
               return poText->lBorder == 2 && poText->dX == 12.5 && poText->sText.contains("Page one");
           });
    // The stored name matches no open display: it stays when only the
    // border changes.
    QTest::newRow("display not open keeps its name")
        << 1 << 0 << 1 << set("poSpinBoxBorder", 5) << "Edit display" << Edit([](QWidget* e) {
               const auto* poDisplay = static_cast<QVX_DlgReportEditor*>(e)->oGetTemplate().poGetDisplayConst(0, 1);
               return poDisplay->lBorder == 5 && poDisplay->sDisplayName == "FFTDisplay#2" && poDisplay->lPalette == 1 &&
                      poDisplay->bShowTriggerLevels && poDisplay->lGridLineWidth == 4;
           });
    QTest::newRow("image: rotation, path and size kept")
        << 2 << QVX_ReportTemplateData::kFooter << 0 << set("poComboBoxImageRotate", "180°") << "Edit image"
        << Edit([](QWidget* e) {
               const auto* poImage =
                   static_cast<QVX_DlgReportEditor*>(e)->oGetTemplate().poGetImageConst(QVX_ReportTemplateData::kFooter, 0);
               return poImage->lRotation == 180 && poImage->sFilePath == "/pictures/foot.png" &&
                      poImage->dWidth == 30 && poImage->dHeight == 10.5;
           });
    // A dashed line stays dashed when its width changes.
    QTest::newRow("dashed line keeps its style")
        << 3 << QVX_ReportTemplateData::kFooter << 0 << set("poSpinBoxLineWidth", 3) << "Edit line"
        << Edit([](QWidget* e) {
               const auto* poLine =
                   static_cast<QVX_DlgReportEditor*>(e)->oGetTemplate().poGetLineConst(QVX_ReportTemplateData::kFooter, 0);
               return poLine->oPen.width() == 3 && poLine->oPen.style() == Qt::DashLine && poLine->dLength == 170;
           });
    // This row edits nothing, yet the shared test still expects one undo step from Save. The line
    // runs from (10, 20) to (10, 90), and its stored orientation is 2, whereas the combo box entry
    // for vertical has index 1.
    QTest::newRow("vertical line opens vertical and saves unchanged")
        << 3 << 0 << 1
        << Edit([](QWidget* p) {
               return po<QComboBox>(p, "poComboBoxLineOrientation")->currentText() == "Vertical" && bSave(p);
           })
        << "Edit line" << Edit([](QWidget* e) {
               const QVX_ReportTemplateData& o = static_cast<QVX_DlgReportEditor*>(e)->oGetTemplate();
               return o.getLineEndPoints(0, 1) == QLineF(10, 20, 10, 90) && o.poGetLineConst(0, 1)->lOrientation == 2;
           });
}

// Opens the dialog on one element, lets the row's script change and save it, then checks the
// single undo step, the changed template and, after undo, the template as a whole. The last
// comparison catches side effects on elements the row's own check does not look at.
void QVX_DlgReportItemEditorTest::editThroughTheEditor()
{
    QFETCH(int, lKind);
    QFETCH(int, lArea);
    QFETCH(int, lIndex);
    QFETCH(Edit, fnEdit);
    QFETCH(QString, sCommand);
    QFETCH(Edit, fnCheck);
    QVX_ReportTemplateData oFixture = oEveryElementTemplate();
    oFixture.dCustomWidth = 210;
    oFixture.dCustomHeight = 297;
    oFixture.vSetPaper(oFixture.lPaperSizeId, 0, false, 10, 10, 10, 10);
    const auto p = poEditor(oFixture);
    // A copy, taken from the loaded editor and not from the fixture: later edits do not reach it,
    // and a difference made by writing and reading the file would not be blamed on undo.
    const QVX_ReportTemplateData oBefore = p->oGetTemplate();
    QVX_ReportBaseItem* poElement = poItem(p.get(), lKind, lArea, lIndex);
    QVERIFY(poElement);
    // The answerers have to exist before the call below, which comes back only once the dialog is
    // done. Created after it, they would come too late to answer anything.
    QVX_DialogAnswerer oAnswer("QVX_DlgReportItemEditor", fnEdit);
    // A text that does not fit asks; it is answered No here.
    QVX_DialogAnswerer oFit("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 3000);
    // A row need not raise the size question, so only the property dialog's answerer is checked
    // afterwards.
    p->vEditItemProperties(poElement);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(p->roGetUndoStack().count(), 1);
    QCOMPARE(p->roGetUndoStack().text(0), sCommand);
    QVERIFY(fnCheck(p.get()));
    // An empty difference means equal templates; if undo leaves something behind, the comparison
    // prints what it is.
    p->roGetUndoStack().undo();
    QCOMPARE(sTemplateDifference(p->oGetTemplate(), oBefore), QString());
}

// Covers the outcomes other than one plain step: two steps when the text box is enlarged, and none
// after Cancel or when the element has gone. Each editor starts with an empty undo stack, so the
// counts are absolute.
void QVX_DlgReportItemEditorTest::cancelAndVanishedElement()
{
    // A text grown past its box: Yes to "Text area too small" is a second
    // step that gives it the size it needs.
    {
        QVX_ReportTemplateData oSmall;
        oSmall.vInsertPage(0);
        // The box is 10 x 5 mm, an area of 50, which is the number the resized text has to exceed
        // at the end of this block.
        oSmall.vAddText(0, QPointF(0, 0), QSizeF(10, 5), 0, "<p>a</p>");
        const auto p = poEditor(oSmall);
        QVX_DialogAnswerer oAnswer("QVX_DlgReportItemEditor", [](QWidget* poDialog) {
            auto* poSource = po<QPlainTextEdit>(poDialog, "poPlainTextEdit");
            // Switch to the source view before filling it: the switch itself writes the formatted
            // text into the source field and would replace anything set earlier.
            po<QTabWidget>(poDialog, "poTabWidget")->setCurrentIndex(1);
            poSource->setPlainText("<p>far too long a text for a box of ten by five millimetres</p>");
            return bSave(poDialog);
        });
        QVX_DialogAnswerer oFit("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        p->vEditItemProperties(poItem(p.get(), 0, 0, 0));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY2(oFit.bAnswered(), qPrintable(oFit.sGetFailure()));
        QCOMPARE(oFit.sGetTitle(), QString("Text area too small"));
        // The resize is a step of its own on top of the edit, so one undo takes back the size and
        // leaves the new text.
        QCOMPARE(p->roGetUndoStack().count(), 2);
        QCOMPARE(p->roGetUndoStack().text(0), QString("Edit text"));
        QCOMPARE(p->roGetUndoStack().text(1), QString("Resize text"));
        const QVX_ReportTextData* poText = p->oGetTemplate().poGetTextConst(0, 0);
        QVERIFY(poText->dWidth * poText->dHeight > 50);
    }
    const auto p = poEditor(oEveryElementTemplate());
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgReportItemEditor", QVX_DialogAnswerer::actReject());
        p->vEditItemProperties(poItem(p.get(), 0, 0, 0));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // This also sets the start for the next part: the same editor is used again there, and its
        // count must still be 0.
        QCOMPARE(p->roGetUndoStack().count(), 0);
    }
    // The element is deleted (and its page rebuilt) while the dialog runs:
    // Save pushes nothing and touches no deleted item.
    QVX_DialogAnswerer oAnswer("QVX_DlgReportItemEditor", [&p](QWidget* poDialog) {
        // Changes the template behind the undo stack's back. Removing the text through a command
        // would push a step, and the count of 0 at the end could no longer show that Save pushed
        // none.
        QVX_ReportTemplateData& ro = const_cast<QVX_ReportTemplateData&>(p->oGetTemplate());
        ro.vRemoveText(0, 0);
        // Rebuilds the page, which ends the life of the item the dialog was opened on while
        // vEditItemProperties is still running.
        p->slUpdateGui();
        return bSave(poDialog);
    });
    p->vEditItemProperties(poItem(p.get(), 0, 0, 0));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(p->roGetUndoStack().count(), 0);
}

// Uses dialogs without an editor behind them. None of them is accepted, so they leave the values
// remembered for the run as they found them.
void QVX_DlgReportItemEditorTest::stepsAndRanges()
{
    for (int lKind = 0; lKind < 4; ++lKind) {
        QVX_DlgReportItemEditor o(lKind, nullptr);
        QCOMPARE(o.size(), QSize(776, 522));
        const char* apszTitles[] = {"Edit Text Item", "Edit Display Item", "Edit Image Item", "Edit Line Item"};
        QCOMPARE(o.windowTitle(), QString(apszTitles[lKind]));
        o.show();
        // isVisible() is true only for a widget whose window is shown, hence the check after
        // show(). A line, kind 3, has neither a size group nor a border.
        QCOMPARE(po<QGroupBox>(&o, "poGroupBoxSize")->isVisible(), lKind != 3);
        QCOMPARE(po<QSpinBox>(&o, "poSpinBoxBorder")->isVisible(), lKind != 3);
    }
    // The display options a first display dialog starts from.
    {
        // The dialog is a temporary that is gone after this statement; the options are kept as a
        // copy.
        const QVX_ReportDisplayOptions oStart = QVX_DlgReportItemEditor(1, nullptr).oGetDisplayOptions();
        QVERIFY(oStart.lPalette == 1 && oStart.bShowCursors && oStart.bShowComments && oStart.bShowGrid &&
                oStart.bShowChannelNames && oStart.bShowCursorValues && !oStart.bShowChannelUnits &&
                !oStart.bShowTriggerLevels && !oStart.bBlackWhite && oStart.lRotation == 0);
        QVX_DlgReportItemEditor oImage(2, nullptr);
        QVERIFY(po<QCheckBox>(&oImage, "poCheckBoxImageOriginalSize")->isChecked());
    }
    QVX_DlgReportItemEditor o(3, nullptr);
    // A spin box shows its special text in place of the number when it stands at its minimum.
    QCOMPARE(po<QSpinBox>(&o, "poSpinBoxBorder")->specialValueText(), QString("None"));
    // Snapping on a 5 mm grid, in a footer of 190 x 15 mm.
    o.vSetSingleStep(true, 5);
    // The area sets the upper limits: a position can reach x = 190 and y = 15 but not go beyond.
    o.vSetAreaSize(QSizeF(190, 15));
    for (const char* psz : {"poDoubleSpinBoxPositionX", "poDoubleSpinBoxPositionY", "poDoubleSpinBoxSizeWidth",
                            "poDoubleSpinBoxSizeHeight", "poDoubleSpinBoxLineLength"})
        QCOMPARE(po<QDoubleSpinBox>(&o, psz)->singleStep(), 5.0);
    // With snapping on, the smallest width is one grid step, so a size cannot shrink to less than
    // a grid cell.
    QCOMPARE(po<QDoubleSpinBox>(&o, "poDoubleSpinBoxSizeWidth")->minimum(), 5.0);
    QCOMPARE(po<QDoubleSpinBox>(&o, "poDoubleSpinBoxPositionX")->maximum(), 190.0);
    QCOMPARE(po<QDoubleSpinBox>(&o, "poDoubleSpinBoxPositionY")->maximum(), 15.0);
    o.vSetLine(QLineF(0, 0, 150, 0));
    QCOMPARE(po<QDoubleSpinBox>(&o, "poDoubleSpinBoxLineLength")->value(), 150.0);
    // Turning the line makes the area's height its limit instead of the width. The length of 150
    // fits into 190 but not into 15, so it is cut to 15 and the line read back ends at (0, 15).
    po<QComboBox>(&o, "poComboBoxLineOrientation")->setCurrentIndex(1);
    QCOMPARE(po<QDoubleSpinBox>(&o, "poDoubleSpinBoxLineLength")->value(), 15.0);
    QCOMPARE(o.oGetLine(), QLineF(0, 0, 0, 15));
    QVX_DlgReportItemEditor oFree(0, nullptr);
    // With snapping off the grid value of 5 is ignored and the fields step by 1.
    oFree.vSetSingleStep(false, 5);
    QCOMPARE(po<QDoubleSpinBox>(&oFree, "poDoubleSpinBoxPositionX")->singleStep(), 1.0);
    // Rotations: the four, and one of none of them reads back 0.
    oFree.vSetTextRotation(270);
    QCOMPARE(oFree.lGetTextRotation(), 270);
    oFree.vSetTextRotation(45);
    // An angle without an entry leaves the combo box with no selection, index -1, and the getter
    // has to turn that into a usable angle.
    QCOMPARE(po<QComboBox>(&oFree, "poComboBoxTextRotate")->currentIndex(), -1);
    QCOMPARE(oFree.lGetTextRotation(), 0);
}

// Follows the size while the image's own size is in force: a readable path sets it, a rotation
// swaps it, an unreadable path leaves it alone. A second dialog then shows that an image which
// already has a path is treated differently.
void QVX_DlgReportItemEditorTest::imageSizes()
{
    QVX_DlgReportItemEditor o(2, nullptr);
    o.vSetAreaSize(QSizeF(190, 277));
    QPushButton* poSave = po<QDialogButtonBox>(&o, "poButtonBox")->button(QDialogButtonBox::Save);
    QVERIFY(!poSave->isEnabled());  // a new image needs a path first
    auto* poOwn = po<QCheckBox>(&o, "poCheckBoxImageOriginalSize");
    poOwn->setChecked(true);  // as an earlier image dialog may have left it
    // A size unlike the image's, so that the next comparison proves it was replaced.
    o.vSetGeometry(QPointF(1, 1), QSizeF(7, 8));
    o.slImagePathEdited(m_sImage);
    QVERIFY(poSave->isEnabled());
    // 1200 x 600 pixels become 50.8 x 25.4 mm, that is 2 x 1 inches at 600 pixels to the inch.
    QCOMPARE(o.oGetSize(), QSizeF(50.8, 25.4));
    // Entry 1 is a quarter turn: width and height change places, giving 25.4 x 50.8. Meanwhile the
    // size group stays disabled, since the size comes from the image.
    po<QComboBox>(&o, "poComboBoxImageRotate")->setCurrentIndex(1);
    QCOMPARE(o.oGetSize(), QSizeF(25.4, 50.8));
    QVERIFY(!po<QGroupBox>(&o, "poGroupBoxSize")->isEnabled());
    // Unreadable: the size stays, the check box is disabled.
    o.slImagePathEdited(m_oDir.filePath("none.png"));
    QCOMPARE(o.oGetSize(), QSizeF(25.4, 50.8));
    QVERIFY(!poOwn->isEnabled());
    // An existing image opens with its own size editable.
    QVX_DlgReportItemEditor oExisting(2, nullptr);
    // vSetImagePath stands for loading a stored element, slImagePathEdited for the user choosing a
    // path. Only the latter may take over the image's own size; here the check box is cleared so
    // that a stored size is not overwritten.
    oExisting.vSetImagePath(m_sImage);
    QVERIFY(!po<QCheckBox>(&oExisting, "poCheckBoxImageOriginalSize")->isChecked());
    QVERIFY(po<QGroupBox>(&oExisting, "poGroupBoxSize")->isEnabled());
    QVERIFY(po<QDialogButtonBox>(&oExisting, "poButtonBox")->button(QDialogButtonBox::Save)->isEnabled());
}

// Accepting a display dialog makes its options the start of the next one. The blocks end each
// dialog before the next is created, so the values cannot come from a dialog that is still alive.
void QVX_DlgReportItemEditorTest::rememberedDisplayOptions()
{
    QVX_ReportDisplayOptions oChosen;
    {
        QVX_DlgReportItemEditor o(1, nullptr);
        po<QCheckBox>(&o, "poCheckBoxChannelUnits")->setChecked(true);
        po<QCheckBox>(&o, "poCheckBoxGrid")->setChecked(false);
        po<QSpinBox>(&o, "poSpinBoxCommentWidth")->setValue(7);
        // The entries are quarter turns, so index 3 reads back as 3 x 90 = 270 degrees.
        po<QComboBox>(&o, "poComboBoxRotate")->setCurrentIndex(3);
        oChosen = o.oGetDisplayOptions();
        QCOMPARE(oChosen.lRotation, 270);
        QVERIFY(oChosen.bShowChannelUnits && !oChosen.bShowGrid && oChosen.lCommentLineWidth == 7);
        o.slAccept();
    }
    {
        // A text dialog accepted in between must not overwrite the remembered display options with
        // its own untouched ones.
        QVX_DlgReportItemEditor oText(0, nullptr);
        oText.slAccept();
    }
    QVX_DlgReportItemEditor oNext(1, nullptr);
    const QVX_ReportDisplayOptions o = oNext.oGetDisplayOptions();
    QVERIFY(o.bShowChannelUnits == oChosen.bShowChannelUnits && o.bShowGrid == oChosen.bShowGrid &&
            o.lCommentLineWidth == 7 && o.lRotation == 270 && o.lPalette == oChosen.lPalette);
}

// Checks the tool bar's contents and starting state first, then formatting applied to a selection
// that has mixed formats.
void QVX_DlgReportItemEditorTest::textFormatting()
{
    QVX_DlgReportItemEditor o(0, nullptr);
    o.show();
    QStringList ls;
    // Separators and entries without a text, such as embedded widgets, are left out, so the list
    // holds the named tools in their order.
    for (QAction* p : po<QToolBar>(&o, "poToolBarText")->actions())
        if (!p->isSeparator() && !p->text().isEmpty())
            ls << p->text();
    QCOMPARE(ls, QStringList({"Bold", "Italic", "Underlined", "Align left", "Align center", "Align right", "Justify",
                              "Insert ordered list", "Insert unordered list", "Insert table", "Edit table", "Undo",
                              "Redo", "Show/hide macro selector toolbox", "Add table(s) with settings"}));
    QVERIFY(poTool(&o, "Align left")->isChecked());
    QVERIFY(!poTool(&o, "Edit table")->isEnabled() && !poTool(&o, "Undo")->isEnabled());
    auto* poSize = po<QComboBox>(&o, "poComboBoxFontSize");
    QStringList lsSizes;
    // Each entry carries its point size as item data; the label alone does not say which size is
    // applied.
    for (int i = 0; i < poSize->count(); ++i)
        lsSizes << poSize->itemText(i) + "=" + poSize->itemData(i).toString();
    QCOMPARE(lsSizes, QStringList({"Tiny=10", "Very small=13", "Small=16", "Medium=18", "Large=24", "Very Large=32",
                                   "Huge=48"}));
    QCOMPARE(poSize->currentText(), QString("Small"));

    // Bold over a half-italic selection: all bold, italic as at the cursor.
    o.vSetHtml("<p><i>abcd</i>efgh</p>");
    auto* poEdit = po<QTextEdit>(&o, "poTextEditHtml");
    QTextCursor c(poEdit->document());
    // Anchor at 0 and position at 8 select all eight letters and leave the cursor behind the h, in
    // the part that is not italic. That is why the loop below expects no italics anywhere. The
    // widget sees the selection only after setTextCursor, as c is a separate cursor.
    c.setPosition(0);
    c.setPosition(8, QTextCursor::KeepAnchor);
    poEdit->setTextCursor(c);
    poTool(&o, "Bold")->trigger();
    QVERIFY(poTool(&o, "Undo")->isEnabled());
    // charFormat() gives the format of the character before the cursor, so positions 1 to 8 cover
    // the letters 0 to 7. Position 0 has no character before it.
    for (int i = 1; i <= 8; ++i) {
        QTextCursor k(poEdit->document());
        k.setPosition(i);
        QCOMPARE(k.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(k.charFormat().fontItalic(), false);
    }
    // A size choice formats the text and gives it the focus back.
    poEdit->selectAll();
    // Takes the focus away from the text first; otherwise the check that it comes back could pass
    // without anything having happened.
    po<QDoubleSpinBox>(&o, "poDoubleSpinBoxPositionX")->setFocus();
    poSize->setCurrentIndex(poSize->findText("Huge"));
    QTextCursor k(poEdit->document());
    k.setPosition(3);
    QCOMPARE(k.charFormat().fontPointSize(), 48.0);
    // Focus may arrive only after events are processed, so this waits for it instead of looking
    // once.
    QTRY_VERIFY(poEdit->hasFocus());
}

// Goes back and forth between the two views. Text typed as source is returned unchanged as long as
// the source view is open; a trip through the formatted view replaces it with the full document
// that Qt writes.
void QVX_DlgReportItemEditorTest::viewsAndStoredHtml()
{
    QVX_DlgReportItemEditor o(0, nullptr);
    o.show();
    auto* poTabs = po<QTabWidget>(&o, "poTabWidget");
    auto* poSource = po<QPlainTextEdit>(&o, "poPlainTextEdit");
    auto* poToolBar = po<QToolBar>(&o, "poToolBarText");
    poTabs->setCurrentIndex(1);
    QVERIFY(!poToolBar->isEnabled());
    poSource->setPlainText("<p>typed <b>here</b></p>");
    QCOMPARE(o.sGetHtml(), QString("<p>typed <b>here</b></p>"));  // stored as typed
    poTabs->setCurrentIndex(0);
    QVERIFY(poToolBar->isEnabled());
    QCOMPARE(po<QTextEdit>(&o, "poTextEditHtml")->toPlainText(), QString("typed here"));
    poTabs->setCurrentIndex(1);
    QVERIFY(poSource->toPlainText().contains("<!DOCTYPE"));

    // A list item's two style attributes are stored as one.
    poSource->setPlainText("<ul><li style=\" margin-top:0px;\" style=\" font-weight:600;\">x</li>"
                           "<li style=\" margin-top:1px;\">y</li></ul>");
    QCOMPARE(o.sGetHtml(), QString("<ul><li style=\" margin-top:0px; font-weight:600;\">x</li>"
                                   "<li style=\" margin-top:1px;\">y</li></ul>"));
}

// Inserts a table with the setup dialog's defaults, edits that same table, then cancels a further
// insertion. The answerer is created before each trigger, because the tool opens the setup dialog
// and waits for it.
void QVX_DlgReportItemEditorTest::tables()
{
    QVX_DlgReportItemEditor o(0, nullptr);
    o.show();
    auto* poEdit = po<QTextEdit>(&o, "poTextEditHtml");
    {
        QVX_DialogAnswerer oAnswer("TableSetup", QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok));
        poTool(&o, "Insert table")->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Table Setup"));
    }
    QTextCursor c(poEdit->document());
    // The document was empty, so one block stands before the table and the next block is the first
    // cell. currentTable() is null outside a table, and Edit table is expected to be enabled with
    // the cursor inside.
    c.movePosition(QTextCursor::NextBlock);
    poEdit->setTextCursor(c);
    QTextTable* poTable = poEdit->textCursor().currentTable();
    QVERIFY(poTable);
    QCOMPARE(poTable->rows(), 3);
    QCOMPARE(poTable->columns(), 2);
    const QTextTableFormat f = poTable->format();
    QCOMPARE(f.border(), 1.0);
    QCOMPARE(f.cellPadding(), 1.0);
    QCOMPARE(f.cellSpacing(), 2.0);
    QCOMPARE(f.headerRowCount(), 1);
    QCOMPARE(f.width(), QTextLength(QTextLength::PercentageLength, 100));
    // Cell (0, 1) is the second column of the header row, which is filled with numbered names
    // starting from Col1.
    QCOMPARE(poTable->cellAt(0, 1).firstCursorPosition().block().text(), QString("Col2"));
    QVERIFY(poTool(&o, "Edit table")->isEnabled());
    // Resized to 4 x 3, no border, no header.
    {
        QVX_DialogAnswerer oAnswer("TableSetup", [](QWidget* p) {
            return QVX_DialogAnswerer::bSetField(p, "poSpinBoxRows", 4) &&
                   QVX_DialogAnswerer::bSetField(p, "poSpinBoxColumns", 3) &&
                   QVX_DialogAnswerer::bSetField(p, "poSpinBoxBorderSize", 0) &&
                   QVX_DialogAnswerer::bSetField(p, "poCheckBoxHeader", false) &&
                   QVX_DialogAnswerer::bClick(p, QDialogButtonBox::Ok);
        });
        poTool(&o, "Edit table")->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // The pointer from before the edit is used again: the table has to be resized in place, not
    // removed and inserted anew.
    QCOMPARE(poTable->rows(), 4);
    QCOMPARE(poTable->columns(), 3);
    QCOMPARE(poTable->format().border(), 0.0);
    QCOMPARE(poTable->format().headerRowCount(), 0);
    // Looks for any number in exponent form, such as 1e-10, in the HTML that is written out.
    QVERIFY2(!poEdit->toHtml().contains(QRegularExpression("[0-9]e[-+][0-9]")), qPrintable(poEdit->toHtml()));  // no unset widths written
    // Cancel inserts nothing.
    const int lBlocks = poEdit->document()->blockCount();
    QVX_DialogAnswerer oCancel("TableSetup", QVX_DialogAnswerer::actReject());
    poTool(&o, "Insert table")->trigger();
    QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    QCOMPARE(poEdit->document()->blockCount(), lBlocks);
}

// Follows placeholders into the text in two ways, by a double-click in the toolbox and through the
// dialog for prefilled tables, and checks that the toolbox gives way while that dialog is open.
void QVX_DlgReportItemEditorTest::prefilledTablesAndToolbox()
{
    QVX_DlgReportItemEditor o(0, nullptr);
    o.show();
    auto* poToolbox = o.findChild<QVX_ReportElementSelector*>("poMacroToolbox");
    QVERIFY(poToolbox && poToolbox->isVisible());
    QCOMPARE(poToolbox->windowTitle(), QString("Macro Toolbox"));
    auto* poEdit = po<QTextEdit>(&o, "poTextEditHtml");
    // A double-click on a placeholder inserts it with a blank.
    QTreeWidget* poInfo = poToolbox->findChild<QTreeWidget*>("poTreeWidgetInfo");
    // Emits the tree's own signal in place of a real mouse double-click, so the toolbox's handling
    // of it is included in the test.
    Q_EMIT poInfo->itemDoubleClicked(poInfo->topLevelItem(0), 0);
    QCOMPARE(poEdit->toPlainText(), QString("Info.Date "));

    bool bHidden = false;
    {
        // The toolbox has to be looked at while the dialog runs; afterwards it is visible again.
        // The result goes into a variable outside the block because the answerer is gone by the
        // time it is checked.
        QVX_DialogAnswerer oAnswer("AddPrefilledTables", [&bHidden, poToolbox](QWidget* p) {
            bHidden = !poToolbox->isVisible();
            QTreeWidget* poTree = p->findChild<QTreeWidget*>("poTreeWidgetInfo");
            poTree->topLevelItem(0)->setCheckState(0, Qt::Checked);
            poTree->topLevelItem(1)->setCheckState(0, Qt::Checked);
            return QVX_DialogAnswerer::bClick(p, QDialogButtonBox::Ok);
        });
        poTool(&o, "Add table(s) with settings")->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(bHidden);
    QVERIFY(poToolbox->isVisible());
    // One two-column table: the readable part and the placeholder.
    int lTables = 0;
    QTextTable* poTable = nullptr;
    // Each cell has at least one block, so the walk meets the same table many times. It is counted
    // only when it differs from the last one seen: two checked entries sharing a table count as 1,
    // two separate tables would give 2.
    for (QTextBlock b = poEdit->document()->begin(); b.isValid(); b = b.next()) {
        QTextCursor k(b);
        if (k.currentTable() && k.currentTable() != poTable) {
            poTable = k.currentTable();
            ++lTables;
        }
    }
    QCOMPARE(lTables, 1);
    QCOMPARE(poTable->columns(), 2);
    // Inside a table the placeholder stands without the blank that a double-click adds after it.
    QCOMPARE(poTable->cellAt(1, 1).firstCursorPosition().block().text(), QString("Info.Time"));
    const int lBlocks = poEdit->document()->blockCount();
    QVX_DialogAnswerer oCancel("AddPrefilledTables", QVX_DialogAnswerer::actReject());
    poTool(&o, "Add table(s) with settings")->trigger();
    QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    QCOMPARE(poEdit->document()->blockCount(), lBlocks);
    QVERIFY(poToolbox->isVisible());
}

// Rows with a size from the list expect its name, the others a custom entry that shows the exact
// size. 13.5 lies between Very small (13) and Small (16) and must not be shown as either.
void QVX_DlgReportItemEditorTest::sizeChooserShows_data()
{
    QTest::addColumn<QString>("sHtml");
    QTest::addColumn<QString>("sShown");
    QTest::newRow("a named size") << "<p><span style=\"font-size:13pt;\">ab</span></p>" << "Very small";
    QTest::newRow("between two, not cut to one") << "<p><span style=\"font-size:13.5pt;\">ab</span></p>"
                                                 << "Custom (13.5 pt)";
    QTest::newRow("below all") << "<p><span style=\"font-size:7pt;\">ab</span></p>" << "Custom (7 pt)";
    QTest::newRow("back to a named size") << "<p><span style=\"font-size:48pt;\">ab</span></p>" << "Huge";
}

// The chooser shows the size of the text at the cursor and changes none.
void QVX_DlgReportItemEditorTest::sizeChooserShows()
{
    QFETCH(QString, sHtml);
    QFETCH(QString, sShown);
    QVX_DlgReportItemEditor o(0, nullptr);
    o.show();
    auto* poSize = po<QComboBox>(&o, "poComboBoxFontSize");
    auto* poEdit = po<QTextEdit>(&o, "poTextEditHtml");
    // First a custom size, then the row's: the chooser follows both ways.
    o.vSetHtml("<p><span style=\"font-size:11.5pt;\">xy</span></p>");
    QTextCursor c(poEdit->document());
    // Position 1 is behind the first letter, so the cursor takes that letter's format.
    c.setPosition(1);
    poEdit->setTextCursor(c);
    QCOMPARE(poSize->currentText(), QString("Custom (11.5 pt)"));
    o.vSetHtml(sHtml);
    // vSetHtml replaces the document's contents, so the cursor is made afresh and placed again
    // before the chooser is read.
    c = QTextCursor(poEdit->document());
    c.setPosition(1);
    poEdit->setTextCursor(c);
    QCOMPARE(poSize->currentText(), sShown);
    // The seven named sizes plus one entry for a custom size. The earlier 11.5 pt entry must have
    // been reused or removed: 8 entries for a custom row, back to 7 for a named one.
    QCOMPARE(poSize->count(), sShown.startsWith("Custom") ? 8 : 7);
    // The expected HTML comes from a separate document given the same source, so any formatting
    // the chooser applied while following the cursor would show as a difference.
    QCOMPARE(poEdit->document()->toHtml(), [&sHtml] { QTextDocument d; d.setHtml(sHtml); return d.toHtml(); }());
    // Choosing the custom entry applies nothing.
    if (sShown.startsWith("Custom")) {
        // The named sizes take the indexes 0 to 6, so 7 is the custom entry.
        poSize->setCurrentIndex(7);
        QCOMPARE(QTextCursor(poEdit->document()).block().begin().fragment().charFormat().fontPointSize(),
                 poEdit->textCursor().charFormat().fontPointSize());
    }
}

// A placeholder double-clicked in the toolbox gets the size of the text
// typed before it.
void QVX_DlgReportItemEditorTest::placeholderTakesTheTextsFormat()
{
    QVX_DlgReportItemEditor o(0, nullptr);
    o.show();
    auto* poEdit = po<QTextEdit>(&o, "poTextEditHtml");
    poEdit->setFocus();
    // Typed as key presses, so the text gets the format the editor gives to new input and not one
    // set through HTML.
    QTest::keyClicks(poEdit, "Mean ");
    auto* poToolbox = o.findChild<QVX_ReportElementSelector*>("poMacroToolbox");
    QVERIFY(poToolbox);
    // Emits the toolbox's outgoing signal with a finished text, blank included; the tree inside it
    // plays no part here.
    Q_EMIT poToolbox->sigItemDoubleClicked(QStringLiteral("Info.Date "));
    QCOMPARE(poEdit->toPlainText(), QString("Mean Info.Date "));
    // One position in each word: 2 reads the e of Mean, 7 the n of Info and 12 the a of Date. 16
    // points is Small, the size a new text dialog starts with.
    for (int i : {2, 7, 12}) {
        QTextCursor k(poEdit->document());
        k.setPosition(i);
        QCOMPARE(k.charFormat().fontPointSize(), 16.0);
    }
}

// The toolbox never stands over the dialog's fields.
void QVX_DlgReportItemEditorTest::toolboxBesideTheDialog()
{
    QVX_DlgReportItemEditor o(0, nullptr);
    // Placed before it is shown and away from the screen's corner, so that there is some room
    // beside the dialog.
    o.move(300, 200);
    o.show();
    // Frame geometry includes the window borders, which are known only once the window system has
    // shown the window.
    QVERIFY(QTest::qWaitForWindowExposed(&o));
    auto* poToolbox = o.findChild<QVX_ReportElementSelector*>("poMacroToolbox");
    QVERIFY(poToolbox && poToolbox->isVisible());
    // The toolbox may reach its place a little later than the dialog, so the check is repeated
    // until it holds or times out; the message then gives both positions.
    QTRY_VERIFY2(!poToolbox->frameGeometry().intersects(o.frameGeometry()),
                 qPrintable(QString("toolbox %1,%2 dialog %3,%4 %5x%6")
                                .arg(poToolbox->x()).arg(poToolbox->y()).arg(o.x()).arg(o.y())
                                .arg(o.frameGeometry().width()).arg(o.frameGeometry().height())));
    // The group's rectangle is turned into screen coordinates, because the toolbox is a window of
    // its own and its frame is measured on the screen.
    const QRect oSize(po<QWidget>(&o, "poGroupBoxSize")->mapToGlobal(QPoint(0, 0)),
                      po<QWidget>(&o, "poGroupBoxSize")->size());
    QVERIFY(!poToolbox->frameGeometry().intersects(oSize));
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(QVX_DlgReportItemEditorTest)
#include "qvxdlgreportitemeditor_test.moc"
