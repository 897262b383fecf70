// SPDX-License-Identifier: GPL-3.0-or-later
// The report template editor driven through its widgets: pages, page
// setup, zoom, title and save buttons, the state the next editor starts
// from, and the template files (new, open good and bad, recent menu, drop,
// save, save as and close with each answer), with what was saved read back.
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/editor/qvx_horizontalruler.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "report/editor/qvx_verticalruler.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/report/qvxreporttemplatesamples.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The editor rebuilds its pages on private single-shot timers of 250 ms (a
// zoom change chains two of them) and tells nobody when none is pending, so
// a rebuild that must not come has no later event to wait for: this waits
// the two timers out.
void vWaitOutRebuildTimers()
{
    QTest::qWait(600);
}

template <typename T>
T* po(QWidget* poEditor, const char* pszName)
{
    T* p = poEditor->findChild<T*>(QString::fromLatin1(pszName));
    if (!p)
        qFatal("no widget %s", pszName);
    return p;
}

QString sLabel(QWidget* poEditor) { return po<QLabel>(poEditor, "poLabelCurrentPage")->text(); }

QAction* poAction(QWidget* poEditor, const char* pszName)
{
    return poEditor->findChild<QAction*>(QString::fromLatin1(pszName));
}

void vInsertPage(QToolButton* poButton, int lWhere)
{
    poButton->menu()->actions().at(lWhere)->trigger();
}

QGraphicsView* poView(QWidget* poEditor)
{
    return qobject_cast<QGraphicsView*>(po<QStackedWidget>(poEditor, "poStackPages")->currentWidget());
}

bool bBlack(QRgb o) { return qGray(o) < 80; }

// The ruler as drawn: rows (vertical) or columns (horizontal) whose pixel
// at the far edge is black, which is where the ticks and the marker end.
QList<int> lTicks(QVX_Ruler& r)
{
    const QImage o = r.grab().toImage();
    QList<int> l;
    if (r.lGetOrientation() == QVX_Ruler::kHorizontal) {
        for (int x = 0; x < o.width(); ++x)
            if (bBlack(o.pixel(x, o.height() - 1)))
                l << x;
    } else {
        for (int y = 0; y < o.height(); ++y)
            if (bBlack(o.pixel(o.width() - 1, y)))
                l << y;
    }
    return l;
}

void vMouseMove(QWidget* poViewport, const QPoint& o)
{
    QMouseEvent oMove(QEvent::MouseMove, o, poViewport->mapToGlobal(o), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(poViewport, &oMove);
}

}  // namespace

class QVX_DlgReportEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pages();
    void pageSetup();
    void zoom();
    void keys_data();
    void keys();
    void stateForTheNextEditor();
    void newAsksAboutChanges();
    void openAndTitle();
    void openRefusesABadFile();
    void saveAnswers_data();
    void saveAnswers();
    void saveFailureKeepsChanges();
    void closeWithSave();
    void rulerPainting();
    void rulersFollowThePage();
    void rulerScaleFollowsTheZoom();
    void rulerNumbersApart_data();
    void rulerNumbersApart();

private:
    std::unique_ptr<QVX_DlgReportEditor> poNew(const QString& sPath = QString());
    QString sWrite(const QString& sName, const QVX_ReportTemplateData& o);

    QTemporaryDir m_oDir;
};

void QVX_DlgReportEditorTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    QVX_Settings::poGetInstance();
}

std::unique_ptr<QVX_DlgReportEditor> QVX_DlgReportEditorTest::poNew(const QString& sPath)
{
    auto p = std::make_unique<QVX_DlgReportEditor>(QList<QVX_BaseDisplay*>(), nullptr, sPath, nullptr);
    p->show();
    return p;
}

QString QVX_DlgReportEditorTest::sWrite(const QString& sName, const QVX_ReportTemplateData& o)
{
    const QString sPath = m_oDir.filePath(sName);
    QVX_ReportTemplateGenerator oWriter;
    if (!oWriter.vWriteTemplate(o, sPath))
        qFatal("cannot write the fixture");
    return sPath;
}

void QVX_DlgReportEditorTest::pages()
{
    const auto p = poNew();
    QWidget* e = p.get();
    QCOMPARE(e->windowTitle(), QString("Report Template Editor [new*]"));
    QCOMPARE(sLabel(e), QString("1 / 1"));
    auto* poPrevious = po<QToolButton>(e, "poToolButtonPrevious");
    auto* poNext = po<QToolButton>(e, "poToolButtonNext");
    auto* poDelete = po<QToolButton>(e, "poToolButtonDeletePage");
    auto* poAdd = po<QToolButton>(e, "poToolButtonNewPage");
    QVERIFY(!poPrevious->isEnabled() && !poNext->isEnabled() && !poDelete->isEnabled());
    QVERIFY(po<QPushButton>(e, "poPushButtonOpen")->isEnabled());
    for (QAction* poTool : e->findChildren<QAction*>())
        if (poTool->shortcut() == QKeySequence("Ctrl+T"))
            QVERIFY(poTool->isEnabled() && poTool->isCheckable());

    vInsertPage(poAdd, 0);  // before page 1: the old page is now page 2
    QCOMPARE(sLabel(e), QString("2 / 2"));
    QCOMPARE(poAction(e, "poActUndo")->text(), QString("Undo Add page"));
    QVERIFY(poPrevious->isEnabled() && !poNext->isEnabled() && poDelete->isEnabled());
    p->roGetUndoStack().undo();
    QTRY_COMPARE(sLabel(e), QString("1 / 1"));
    vInsertPage(poAdd, 1);
    QCOMPARE(sLabel(e), QString("1 / 2"));

    // Page 3 of 3 is the one deleted, and undo brings it back as page 3.
    vInsertPage(poAdd, 1);
    QTRY_COMPARE(po<QStackedWidget>(e, "poStackPages")->count(), 3);
    poNext->click();
    poNext->click();
    QCOMPARE(sLabel(e), QString("3 / 3"));
    poDelete->click();
    QCOMPARE(p->oGetTemplate().loPages.size(), 2);
    QCOMPARE(sLabel(e), QString("2 / 2"));
    p->roGetUndoStack().undo();
    QTRY_COMPARE(po<QStackedWidget>(e, "poStackPages")->count(), 3);
    QCOMPARE(p->oGetTemplate().loPages.size(), 3);

    // The mouse's back button goes one page back, and not before page 1.
    po<QStackedWidget>(e, "poStackPages")->setCurrentIndex(2);
    QTest::mousePress(e, Qt::BackButton);
    QCOMPARE(po<QStackedWidget>(e, "poStackPages")->currentIndex(), 1);
    po<QStackedWidget>(e, "poStackPages")->setCurrentIndex(0);
    QTest::mousePress(e, Qt::BackButton);
    QCOMPARE(po<QStackedWidget>(e, "poStackPages")->currentIndex(), 0);
}

void QVX_DlgReportEditorTest::pageSetup()
{
    const auto p = poNew();
    QWidget* e = p.get();
    QUndoStack& ro = p->roGetUndoStack();
    // Leaving the title field pushes one command each time, changed or not.
    auto* poTitle = po<QLineEdit>(e, "poLineEditTitle");
    poTitle->setText("Lab report");
    Q_EMIT poTitle->editingFinished();
    Q_EMIT poTitle->editingFinished();
    QCOMPARE(ro.count(), 2);
    QCOMPARE(p->oGetTemplate().sTitle, QString("Lab report"));
    QCOMPARE(ro.text(1), QString("Edit Metadata"));

    // A click on the checked orientation is one more step.
    po<QRadioButton>(e, "poRadioButtonPortrait")->click();
    QCOMPARE(ro.count(), 3);
    QCOMPARE(ro.text(2), QString("Change paper orientation"));

    // Header on at 0 mm gives 10; off keeps the widgets, so on again gives
    // the height back.
    auto* poHeader = po<QGroupBox>(e, "poGroupHeader");
    poHeader->setChecked(true);
    QCOMPARE(p->oGetTemplate().oHeader.dHeight, 10.0);
    QTRY_COMPARE(po<QDoubleSpinBox>(e, "poDoubleSpinBoxHeightHeader")->value(), 10.0);
    po<QDoubleSpinBox>(e, "poDoubleSpinBoxHeightHeader")->setValue(22.5);
    poHeader->setChecked(false);
    QCOMPARE(p->oGetTemplate().oHeader.dHeight, 0.0);
    poHeader->setChecked(true);
    QCOMPARE(p->oGetTemplate().oHeader.dHeight, 22.5);
    // Undo puts the widgets back with the template.
    ro.undo();
    QTRY_VERIFY(!poHeader->isChecked());
    QVERIFY(!po<QPushButton>(e, "poPushButtonSave")->isEnabled());  // no path yet
    QVERIFY(po<QPushButton>(e, "poPushButtonSaveAs")->isEnabled());
}

void QVX_DlgReportEditorTest::zoom()
{
    const auto p = poNew();
    QWidget* e = p.get();
    auto* poSpin = po<QSpinBox>(e, "poZoomSpinBox");
    const struct
    {
        int lPercent;
        QRectF oScene;
    } aRows[] = {{25, QRectF(0, 0, 105, 148.5)}, {100, QRectF(0, 0, 420, 594)}};
    for (const auto& r : aRows) {
        poSpin->setValue(r.lPercent);
        QTRY_COMPARE(poView(e)->scene()->sceneRect(), r.oScene);
        QCOMPARE(p->dGetZoomFactor(), r.lPercent / 50.0);
    }
    // Ctrl and the wheel: 700 % goes to the maximum, and stays there.
    poSpin->setValue(700);
    QTRY_COMPARE(p->dGetZoomFactor(), 14.0);
    for (int i = 0; i < 2; ++i) {
        QWidget* poViewport = poView(e)->viewport();
        QWheelEvent oWheel(QPointF(20, 20), poViewport->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(poViewport, &oWheel);
        QCOMPARE(p->dGetZoomFactor(), 16.0);
        QCOMPARE(poSpin->value(), 800);
        QTRY_COMPARE(poView(e)->scene()->sceneRect().width(), 210.0 * 16);
    }
    // Alt and the wheel scroll sideways by one step.
    QScrollBar* poBar = poView(e)->horizontalScrollBar();
    poBar->setValue(poBar->maximum() / 2);
    const int lBefore = poBar->value();
    QWheelEvent oAlt(QPointF(20, 20), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::AltModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(poView(e)->viewport(), &oAlt);
    QCOMPARE(poBar->value(), lBefore - poBar->singleStep());
    QCOMPARE(p->dGetZoomFactor(), 16.0);

    // The fits take the view's size against the A4 sheet in mm.
    QGraphicsView* poPage = poView(e);
    poAction(e, "poActZoomToFit")->trigger();
    QCOMPARE(p->dGetZoomFactor(), int(std::min(poPage->height() / 297.0, poPage->width() / 210.0) * 50) / 50.0);
    poAction(e, "poActZoomToFitX")->trigger();
    QCOMPARE(p->dGetZoomFactor(), int(poPage->width() / 210.0 * 50) / 50.0);
    QTRY_COMPARE(poView(e)->scene()->sceneRect().width(), 210 * p->dGetZoomFactor());

    // A burst of slider moves is one rebuild; so is a grid change, and a
    // cancelled colour dialog is none.
    auto* poStack = po<QStackedWidget>(e, "poStackPages");
    vWaitOutRebuildTimers();  // the fits' own rebuilds (one or two) are done
    int lRebuilds = 0;
    connect(poStack, &QStackedWidget::widgetRemoved, [&lRebuilds] { ++lRebuilds; });
    auto* poSlider = e->findChild<QSlider*>("poZoomSlider");
    for (int lPercent : {150, 175, 200, 225})
        poSlider->setValue(lPercent);
    QTRY_COMPARE(p->dGetZoomFactor(), 4.5);
    QTRY_COMPARE(lRebuilds, 1);
    {
        QVX_DialogAnswerer oAnswer("QColorDialog", QVX_DialogAnswerer::actReject());
        po<QPushButton>(e, "poPushButtonGridColor")->click();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Neither the burst nor the cancelled dialog has a rebuild still to come.
    vWaitOutRebuildTimers();
    QCOMPARE(lRebuilds, 1);
    po<QCheckBox>(e, "poCheckBoxGridShow")->toggle();
    QTRY_COMPARE(lRebuilds, 2);
}

void QVX_DlgReportEditorTest::stateForTheNextEditor()
{
    {
        const auto p = poNew();
        QWidget* e = p.get();
        po<QCheckBox>(e, "poCheckBoxGridShow")->setChecked(true);
        po<QCheckBox>(e, "poCheckBoxGridSnap")->setChecked(true);
        po<QDoubleSpinBox>(e, "poDoubleSpinBoxGrid")->setValue(2.5);
        po<QSpinBox>(e, "poZoomSpinBox")->setValue(150);
        QTRY_COMPARE(p->dGetZoomFactor(), 3.0);
        QVERIFY(p->close());
    }
    const auto p = poNew();
    QWidget* e = p.get();
    QVERIFY(po<QCheckBox>(e, "poCheckBoxGridShow")->isChecked());
    QVERIFY(po<QCheckBox>(e, "poCheckBoxGridSnap")->isChecked());
    QCOMPARE(po<QDoubleSpinBox>(e, "poDoubleSpinBoxGrid")->value(), 2.5);
    QCOMPARE(po<QSpinBox>(e, "poZoomSpinBox")->value(), 150);
    QCOMPARE(p->dGetZoomFactor(), 3.0);

    // A settings file's zoom out of range is not taken.
    QVX_Settings::poGetInstance()->m_oReportEditorSettings.dZoomFactor = 1000;
    const auto poOdd = poNew();
    QCOMPARE(poOdd->dGetZoomFactor(), 2.0);
    QVX_Settings::poGetInstance()->m_oReportEditorSettings = QVX_Settings::ReportEditorSettings();
}

void QVX_DlgReportEditorTest::newAsksAboutChanges()
{
    const auto p = poNew();
    QWidget* e = p.get();
    vInsertPage(po<QToolButton>(e, "poToolButtonNewPage"), 1);
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
        p->slNew();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Discard current template without saving?"));
    }
    QCOMPARE(p->oGetTemplate().loPages.size(), 2);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
    p->slNew();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(p->oGetTemplate().loPages.size(), 1);
    QCOMPARE(p->roGetUndoStack().count(), 0);
    QCOMPARE(sLabel(e), QString("1 / 1"));
}

void QVX_DlgReportEditorTest::openAndTitle()
{
    const QString sPath = sWrite("a.xml", oEveryElementTemplate());
    const auto p = poNew();
    QWidget* e = p.get();
    vInsertPage(po<QToolButton>(e, "poToolButtonNewPage"), 1);
    // Opening drops unsaved changes without asking, and the history.
    p->vOpenTemplate(sPath);
    QCOMPARE(p->roGetUndoStack().count(), 0);
    QVX_ReportTemplateData oFile;
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sPath, &oFile));
    QCOMPARE(sTemplateDifference(p->oGetTemplate(), oFile), QString());
    QCOMPARE(e->windowTitle(), QString("Report Template Editor [a.xml]"));
    QCOMPARE(sLabel(e), QString("1 / 2"));
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports().value(0), sPath);
    // The open menu: "Select file...", a separator, the recent paths.
    const QList<QAction*> lpo = po<QPushButton>(e, "poPushButtonOpen")->menu()->actions();
    QCOMPARE(lpo.value(0)->text(), QString("Select file..."));
    QVERIFY(lpo.value(1)->isSeparator());
    QCOMPARE(lpo.value(2)->text(), sPath);

    po<QRadioButton>(e, "poRadioButtonLandscape")->click();
    QCOMPARE(e->windowTitle(), QString("Report Template Editor [a.xml*]"));
    QVERIFY(po<QPushButton>(e, "poPushButtonSave")->isEnabled());
    p->roGetUndoStack().undo();
    QCOMPARE(e->windowTitle(), QString("Report Template Editor [a.xml]"));

    // A recent entry opens without a dialog; a dropped ".xml" is taken, a
    // ".XML" refused.
    p->slNew();
    lpo.value(2)->trigger();
    QCOMPARE(p->oGetTemplate().loPages.size(), 2);
    for (const auto& r : {std::make_pair(QString("a.xml"), true), std::make_pair(QString("a.XML"), false)}) {
        QMimeData oData;
        oData.setUrls({QUrl::fromLocalFile(m_oDir.filePath(r.first))});
        QDragEnterEvent oEnter(QPoint(5, 5), Qt::CopyAction, &oData, Qt::LeftButton, Qt::NoModifier);
        oEnter.setAccepted(false);
        QApplication::sendEvent(e, &oEnter);
        QCOMPARE(oEnter.isAccepted(), r.second);
    }
}

void QVX_DlgReportEditorTest::openRefusesABadFile()
{
    const QString sGood = sWrite("good.xml", oEveryElementTemplate());
    const QString sBad = m_oDir.filePath("bad.xml");
    QFile oFile(sBad);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write("<ReportTemplate><Page><Text");
    oFile.close();
    const auto p = poNew(sGood);
    QWidget* e = p.get();
    po<QRadioButton>(e, "poRadioButtonLandscape")->click();
    const QVX_ReportTemplateData oBefore = p->oGetTemplate();
    const QStringList lsRecent = QVX_Settings::poGetInstance()->lsGetRecentReports();
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    p->vOpenTemplate(sBad);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("Error parsing report template"));
    QCOMPARE(sTemplateDifference(p->oGetTemplate(), oBefore), QString());
    QCOMPARE(p->roGetUndoStack().count(), 1);
    QCOMPARE(QVX_DlgReportEditor::sGetTemplatePath(), sGood);
    QCOMPARE(QVX_Settings::poGetInstance()->lsGetRecentReports(), lsRecent);
    QCOMPARE(e->windowTitle(), QString("Report Template Editor [good.xml*]"));
}

void QVX_DlgReportEditorTest::saveAnswers_data()
{
    QTest::addColumn<int32_t>("lArea");  // the area marked, or none
    QTest::addColumn<bool>("bCollision");  // else a boundary violation
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<int>("lResult");
    const QString sCollision = "Collisions detected";
    const QString sBoundary = "Boundary violations detected";
    QTest::newRow("nothing marked") << 99 << true << int(QMessageBox::NoButton) << QString() << 1;
    QTest::newRow("collision, Yes") << 0 << true << int(QMessageBox::Yes) << sCollision << 1;
    QTest::newRow("collision, No") << 0 << true << int(QMessageBox::No) << sCollision << 0;
    QTest::newRow("collision, Cancel") << 0 << true << int(QMessageBox::Cancel) << sCollision << -1;
    QTest::newRow("boundary in the header, No") << -2 << false << int(QMessageBox::No) << sBoundary << 0;
    QTest::newRow("boundary, Yes") << 0 << false << int(QMessageBox::Yes) << sBoundary << 1;
}

void QVX_DlgReportEditorTest::saveAnswers()
{
    QFETCH(int32_t, lArea);
    QFETCH(bool, bCollision);
    QFETCH(int, eAnswer);
    QFETCH(QString, sTitle);
    QFETCH(int, lResult);
    const QString sPath = sWrite("answers.xml", QVX_ReportTemplateData());
    const auto p = poNew(sPath);
    QWidget* e = p.get();
    po<QRadioButton>(e, "poRadioButtonLandscape")->click();
    p->oCollisionMap[0] = false;
    p->oBoundaryMap[0] = false;
    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    if (lArea != 99) {
        (bCollision ? p->oCollisionMap : p->oBoundaryMap)[lArea] = true;
        poAnswer = std::make_unique<QVX_DialogAnswerer>(
            "QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(eAnswer)));
    }
    QCOMPARE(int(p->lSaveTemplate()), lResult);
    if (poAnswer) {
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
        QCOMPARE(poAnswer->sGetTitle(), sTitle);
    }
    QVX_ReportTemplateData oRead;
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sPath, &oRead));
    QCOMPARE(oRead.lOrientation, lResult == 1 ? 1 : 0);
    QCOMPARE(p->roGetUndoStack().isClean(), lResult == 1);
}

void QVX_DlgReportEditorTest::saveFailureKeepsChanges()
{
    QDir().mkpath(m_oDir.filePath("gone"));
    const QString sPath = sWrite("gone/t.xml", QVX_ReportTemplateData());
    const auto p = poNew(sPath);
    QWidget* e = p.get();
    po<QRadioButton>(e, "poRadioButtonLandscape")->click();
    // The folder becomes a plain file: no one can write below it.
    QVERIFY(QDir(m_oDir.filePath("gone")).removeRecursively());
    QFile oBlock(m_oDir.filePath("gone"));
    QVERIFY(oBlock.open(QIODevice::WriteOnly));
    oBlock.close();
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QCOMPARE(p->lSaveTemplate(), -1);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(!p->roGetUndoStack().isClean());
    QVERIFY(e->windowTitle().endsWith("*]"));
}

void QVX_DlgReportEditorTest::closeWithSave()
{
    const QString sPath = sWrite("close.xml", oEveryElementTemplate());
    const QString sAs = m_oDir.filePath("saved");  // no extension is added
    const auto p = poNew(sPath);
    QWidget* e = p.get();
    po<QRadioButton>(e, "poRadioButtonLandscape")->click();
    {
        // Cancel keeps the window.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Cancel));
        QVERIFY(!p->close());
        QVERIFY(oAnswer.bAnswered());
        QCOMPARE(oAnswer.sGetTitle(), QString("Unsaved changes"));
    }
    // Save asks for a path although the template has one; the template's
    // overlapping line and display and its line of length 0 are saved
    // after the two warnings.
    QStringList lsAsked;
    QTimer oBoxes;
    connect(&oBoxes, &QTimer::timeout, [&lsAsked] {
        auto* poBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!poBox || !poBox->isVisible())
            return;
        lsAsked << poBox->windowTitle();
        poBox->button(lsAsked.size() == 1 ? QMessageBox::Save : QMessageBox::Yes)->click();
    });
    oBoxes.start(10);
    QVX_DialogAnswerer oPath("QFileDialog", QVX_DialogAnswerer::actSelectFile(sAs));
    QVERIFY(p->close());
    QVERIFY2(oPath.bAnswered(), qPrintable(oPath.sGetFailure()));
    QCOMPARE(lsAsked, QStringList({"Unsaved changes", "Collisions detected", "Boundary violations detected"}));
    QCOMPARE(QVX_DlgReportEditor::sGetTemplatePath(), sAs);
    QVX_ReportTemplateData oRead;
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sAs, &oRead));
    QVX_ReportTemplateData oExpected;
    QVERIFY(QVX_ReportTemplateParser().bReadTemplate(sPath, &oExpected));
    oExpected.lOrientation = 1;
    QCOMPARE(sTemplateDifference(oRead, oExpected), QString());
}

void QVX_DlgReportEditorTest::rulerPainting()
{
    // A4 at 2 pixels per mm from pixel 20, margins of 10 mm: ticks from the
    // left margin every centimetre up to 18 cm, none on the right margin,
    // and white only between the margins. The marker lies off the ruler.
    QVX_HorizontalRuler oTop;
    oTop.resize(500, 15);
    QVERIFY(lTicks(oTop).isEmpty());  // no paper yet: nothing drawn
    oTop.vSetPaperLength(210);
    oTop.vSetMarginStart(10);
    oTop.vSetMarginEnd(10);
    oTop.vSetPixelRange(20, 420);
    oTop.vSetMarker(-100);
    QList<int> lExpected;
    for (int k = 0; k <= 18; ++k)
        lExpected << 40 + 20 * k;
    QCOMPARE(lTicks(oTop), lExpected);
    const QImage oImage = oTop.grab().toImage();
    QCOMPARE(QColor(oImage.pixel(41, 12)), QColor(Qt::white));
    QCOMPARE(QColor(oImage.pixel(419, 12)), QColor(Qt::white));
    QVERIFY(QColor(oImage.pixel(30, 12)) != QColor(Qt::white));
    QVERIFY(QColor(oImage.pixel(425, 12)) != QColor(Qt::white));

    // Header 15 mm, footer 20 mm: each section counts from its own start
    // (the body's first tick at the header's end); the marker row is the
    // one extra line, and only its section (the body) is white.
    QVX_VerticalRuler oLeft;
    oLeft.resize(15, 700);
    oLeft.vSetPaperLength(297);
    oLeft.vSetMarginStart(10);
    oLeft.vSetMarginEnd(10);
    oLeft.vSetHeaderHeight(15);
    oLeft.vSetFooterHeight(20);
    oLeft.vSetPixelRange(0, 594);
    oLeft.vSetMarker(100);
    lExpected = {20, 40};
    for (int k = 0; 25 + 10 * k < 267; ++k)
        lExpected << 2 * (25 + 10 * k);
    lExpected << 200 << 534 << 554;
    std::sort(lExpected.begin(), lExpected.end());
    QCOMPARE(lTicks(oLeft), lExpected);
    const QImage oSide = oLeft.grab().toImage();
    QCOMPARE(QColor(oSide.pixel(12, 301)), QColor(Qt::white));
    QVERIFY(QColor(oSide.pixel(12, 31)) != QColor(Qt::white));
    QVERIFY(QColor(oSide.pixel(12, 541)) != QColor(Qt::white));
}

void QVX_DlgReportEditorTest::rulersFollowThePage()
{
    const auto p = poNew();
    p->slNew();  // the run's last template may be any paper
    QWidget* e = p.get();
    for (const char* psz : {"poDoubleSpinBoxMarginLeft", "poDoubleSpinBoxMarginRight", "poDoubleSpinBoxMarginTop",
                            "poDoubleSpinBoxMarginBottom"})
        po<QDoubleSpinBox>(e, psz)->setValue(10);
    po<QGroupBox>(e, "poGroupHeader")->setChecked(true);
    po<QDoubleSpinBox>(e, "poDoubleSpinBoxHeightHeader")->setValue(15);
    auto* poTop = po<QVX_Ruler>(e, "poRulerHorizontal");
    auto* poLeft = po<QVX_Ruler>(e, "poRulerVertical");
    QTRY_COMPARE(poLeft->dGetHeaderHeight(), 15.0);
    QCOMPARE(poTop->dGetPaperLength(), 210.0);
    QCOMPARE(poLeft->dGetPaperLength(), 297.0);
    QCOMPARE(poTop->dGetMarginStart(), 10.0);
    QCOMPARE(poTop->dGetHeaderHeight(), 0.0);
    // At 100 % the paper spans two pixels a millimetre on both rulers.
    QCOMPARE(poTop->lGetPixelLength(), 419);
    QCOMPARE(poLeft->lGetPixelLength(), 593);

    // The marker follows the mouse in mm and stays on the printable area.
    QGraphicsView* poPage = poView(e);
    const QPoint oAt = poPage->mapFromScene(QPointF(2 * 50, 2 * 80));
    vMouseMove(poPage->viewport(), oAt);
    QCOMPARE(poTop->dGetMarker(), 50.0);
    QCOMPARE(poLeft->dGetMarker(), 80.0);
    vMouseMove(poPage->viewport(), poPage->mapFromScene(QPointF(2 * 4, 2 * 295)));
    QCOMPARE(poTop->dGetMarker(), 10.0);
    QCOMPARE(poLeft->dGetMarker(), 287.0);

    // Scrolled past the paper's left edge, the scale moves with the page.
    po<QSpinBox>(e, "poZoomSpinBox")->setValue(400);
    QTRY_COMPARE(poView(e)->scene()->sceneRect().width(), 210.0 * 8);
    QScrollBar* poBar = poView(e)->horizontalScrollBar();
    poBar->setValue(0);
    const int lStart = poTop->lGetPixelStart();
    poBar->setValue(300);
    QCOMPARE(poTop->lGetPixelStart(), lStart - 300);
    QVERIFY(poTop->lGetPixelStart() < 0);
}

void QVX_DlgReportEditorTest::rulerScaleFollowsTheZoom()
{
    // As drawn: a tick every centimetre is 20 pixels at 100 % and 40 at
    // 200 %, from the left margin on (the marker, put on the margin, is
    // the first tick's column).
    const auto p = poNew();
    p->slNew();
    p->resize(1400, 900);
    QWidget* e = p.get();
    auto* poTop = po<QVX_Ruler>(e, "poRulerHorizontal");
    for (const int lZoom : {100, 200}) {
        po<QSpinBox>(e, "poZoomSpinBox")->setValue(lZoom);
        QTRY_COMPARE(poView(e)->scene()->sceneRect().width(), 210.0 * lZoom / 50);
        QTRY_COMPARE(poTop->lGetPixelLength(), 210 * lZoom / 50 - 1);
        QGraphicsView* poPage = poView(e);
        poPage->horizontalScrollBar()->setValue(0);
        vMouseMove(poPage->viewport(), poPage->mapFromScene(QPointF(2.0 * lZoom / 100 * 10, 100)));
        QCOMPARE(poTop->dGetMarker(), 10.0);
        const QList<int> l = lTicks(*poTop);
        QVERIFY2(l.size() >= 5, qPrintable(QString::number(l.size())));
        const int lStep = lZoom / 5;
        for (int i = 1; i < l.size(); ++i)
            QVERIFY2(std::abs(l[i] - l[i - 1] - lStep) <= 1,
                     qPrintable(QString("ticks at %1 and %2, %3 %").arg(l[i - 1]).arg(l[i]).arg(lZoom)));
    }
}

void QVX_DlgReportEditorTest::rulerNumbersApart_data()
{
    QTest::addColumn<int>("lOrientation");
    QTest::addColumn<double>("dPixelsPerMm");
    QTest::addColumn<double>("dHeader");
    QTest::addColumn<double>("dFooter");
    QTest::addColumn<int>("lZeros");  // sections' first numbers that stay
    QTest::addColumn<int>("lAtLeast");  // numbers that stay
    // The default template's A4 (margins 20, 20, 20, 10, header and footer
    // 15 mm) at 100 %: the header's "1" sat against the body's "0", the
    // body's "23" against the footer's "0".
    QTest::newRow("default template, vertical, 100 %") << 2 << 2.0 << 15.0 << 15.0 << 3 << 25;
    QTest::newRow("default template, vertical, 50 %") << 2 << 1.0 << 15.0 << 15.0 << 3 << 12;
    QTest::newRow("header of 3 mm, vertical, 100 %") << 2 << 2.0 << 3.0 << 15.0 << 2 << 25;
    QTest::newRow("horizontal, 50 %") << 1 << 1.0 << 0.0 << 0.0 << 1 << 6;
    QTest::newRow("horizontal, 25 %") << 1 << 0.5 << 0.0 << 0.0 << 1 << 3;
}

void QVX_DlgReportEditorTest::rulerNumbersApart()
{
    QFETCH(int, lOrientation);
    QFETCH(double, dPixelsPerMm);
    QFETCH(double, dHeader);
    QFETCH(double, dFooter);
    QFETCH(int, lZeros);
    QFETCH(int, lAtLeast);
    QVX_HorizontalRuler oTop;
    QVX_VerticalRuler oLeft;
    QVX_Ruler& o = lOrientation == 1 ? static_cast<QVX_Ruler&>(oTop) : oLeft;
    const double dPaper = lOrientation == 1 ? 210 : 297;
    o.vSetPaperLength(dPaper);
    o.vSetMarginStart(20);
    o.vSetMarginEnd(lOrientation == 1 ? 20 : 10);
    o.vSetHeaderHeight(dHeader);
    o.vSetFooterHeight(dFooter);
    o.vSetPixelRange(7, static_cast<int>(dPaper * dPixelsPerMm) - 1);
    const QVector<QVX_Ruler::Label> vo = o.voLabels();
    QVERIFY(!vo.isEmpty());
    // Closer than three quarters of a centimetre, two numbers read as one.
    const double dNear = 7.5 * dPixelsPerMm - 1;
    QCOMPARE(vo.first().sText, QString("0"));
    int lZerosKept = 0;
    for (int i = 0; i < vo.size(); ++i) {
        if (vo[i].sText == "0")
            ++lZerosKept;
        if (i > 0)
            QVERIFY2(vo[i - 1].lEnd + 2 <= vo[i].lBegin &&
                         ((vo[i].sText == "0" && vo[i - 1].sText == "0") || (vo[i].lBegin + vo[i].lEnd - vo[i - 1].lBegin - vo[i - 1].lEnd) / 2.0 >= dNear),
                     qPrintable(QString("\"%1\" at %2..%3 runs into \"%4\" at %5..%6")
                                    .arg(vo[i - 1].sText)
                                    .arg(vo[i - 1].lBegin)
                                    .arg(vo[i - 1].lEnd)
                                    .arg(vo[i].sText)
                                    .arg(vo[i].lBegin)
                                    .arg(vo[i].lEnd)));
    }
    QCOMPARE(lZerosKept, lZeros);
    QVERIFY2(vo.size() >= lAtLeast, qPrintable(QString::number(vo.size())));
    // What is drawn is what is laid out: the numbers' columns hold ink,
    // the gaps between them none above the ticks.
    o.resize(lOrientation == 1 ? QSize(int(dPaper * dPixelsPerMm) + 20, 15) : QSize(15, int(dPaper * dPixelsPerMm) + 20));
    const QImage oImage = o.grab().toImage();
    const auto bInk = [&](int lAlong) {
        for (int lAcross = 0; lAcross < 9; ++lAcross) {
            const QPoint p = lOrientation == 1 ? QPoint(lAlong, lAcross) : QPoint(lAcross, lAlong);
            if (qGray(oImage.pixel(p)) < 100)
                return true;
        }
        return false;
    };
    for (const QVX_Ruler::Label& ro : vo) {
        bool bAny = false;
        for (int p = ro.lBegin; p < ro.lEnd && !bAny; ++p)
            bAny = bInk(p);
        QVERIFY2(bAny, qPrintable(QString("no ink for \"%1\" at %2").arg(ro.sText).arg(ro.lBegin)));
    }
}

void QVX_DlgReportEditorTest::keys_data()
{
    QTest::addColumn<QKeySequence>("oUndo");
    QTest::addColumn<QKeySequence>("oRedo");
    QTest::newRow("Ctrl+Z, Ctrl+Y") << QKeySequence(Qt::CTRL + Qt::Key_Z) << QKeySequence(Qt::CTRL + Qt::Key_Y);
    QTest::newRow("Ctrl+Z, Ctrl+Shift+Z")
        << QKeySequence(Qt::CTRL + Qt::Key_Z) << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z);
}

// The keys a user presses in the window: undo and redo of the editor's
// stack, and Return in the zoom field, which only takes the zoom (no
// button of the window is default, the grid colour's least of all).
void QVX_DlgReportEditorTest::keys()
{
    QFETCH(QKeySequence, oUndo);
    QFETCH(QKeySequence, oRedo);
    auto p = poNew();
    QVERIFY(QTest::qWaitForWindowActive(p.get()));
    auto* poMargin = po<QDoubleSpinBox>(p.get(), "poDoubleSpinBoxMarginLeft");
    const double dBefore = poMargin->value();
    poMargin->setValue(dBefore + 5);
    QTRY_COMPARE(p->windowTitle(), QStringLiteral("Report Template Editor [new*]"));
    auto* poZoom = po<QSpinBox>(p.get(), "poZoomSpinBox");
    // The keys go to the page, as after a click into it.
    poView(p.get())->setFocus();
    QTest::keySequence(p.get(), oUndo);
    QTRY_COMPARE(poMargin->value(), dBefore);
    QTest::keySequence(p.get(), oRedo);
    QTRY_COMPARE(poMargin->value(), dBefore + 5);

    bool bDialog = false;
    // A dialog that opened would be modal; it is noted and closed.
    QTimer oWatch;
    connect(&oWatch, &QTimer::timeout, [&bDialog]() {
        if (QWidget* po = QApplication::activeModalWidget(); po && po->inherits("QColorDialog")) {
            bDialog = true;
            po->close();
        }
    });
    oWatch.start(20);
    poZoom->setFocus();
    poZoom->selectAll();
    QTest::keyClicks(poZoom, "300");
    QTest::keyClick(poZoom, Qt::Key_Return);
    QTRY_COMPARE(po<QSlider>(p.get(), "poZoomSlider")->value(), 300);
    QTRY_COMPARE(poView(p.get())->scene()->sceneRect().width(), 210.0 * 6);
    QVERIFY(!bDialog);
    for (QPushButton* poButton : p->findChildren<QPushButton*>())
        QVERIFY2(!poButton->isDefault() && !poButton->autoDefault(), qPrintable(poButton->objectName()));
}

QTEST_MAIN(QVX_DlgReportEditorTest)
#include "qvxdlgreporteditor_test.moc"
