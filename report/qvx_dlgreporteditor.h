// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/qvx_reportcollisioncheck.h"
#include "report/qvx_reporttemplatedata.h"
#include "widgets/qvx_dialog.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QUndoStack>

#include <cstdint>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QRubberBand;
class QGraphicsScene;
class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneMouseEvent;
class QScrollArea;
class QSlider;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QVX_BaseDisplay;
class QVX_HorizontalRuler;
class QVX_VerticalRuler;
class QVX_Project;
class QVX_ReportBaseItem;
class QVX_ReportCmdBaseBase;
struct QVX_ReportPageView;

// The page-layout editor of report templates: one template, shown page by
// page (header and footer repeated on each) in a graphics view per page,
// with a setup panel for paper, orientation, margins, header, footer,
// metadata and grid, zoom, page navigation, undo and redo, and the template
// files. The editor never changes the template from a widget: every change
// is an undo command whose signals say what to rebuild.
//
// The path of the template being edited outlives the window: the next
// editor of the program run opens that file again. The editor state (grid,
// zoom, geometry, splitter) goes to the settings object on close. Modal,
// GUI thread only.
class QVX_DlgReportEditor : public QVX_Dialog
{
    Q_OBJECT
    // Scene units per mm, for the items' grid snapping.
    Q_PROPERTY(double dZoomFactor READ dGetZoomFactor)

public:
    // sPath: a template to open, or empty (then the last one of the run,
    // the project's, or a new one). The displays are not owned.
    QVX_DlgReportEditor(const QList<QVX_BaseDisplay*>& oDisplayList, QVX_Project* poProject, const QString& sPath,
                        QWidget* poParent);
    ~QVX_DlgReportEditor() override;

    double dGetZoomFactor() const { return dZoomFactor; }
    const QVX_ReportTemplateData& oGetTemplate() const { return oTemplate; }
    QUndoStack& roGetUndoStack() { return oUndoStack; }
    static const QString& sGetTemplatePath() { return sTemplatePath; }

    // Reads a template file into the editor; a file that fails to read
    // changes nothing and says why.
    void vOpenTemplate(const QString& sPath);
    // Writes the template to its path: 1 written, 0 the user declined at a
    // warning, -1 cancelled or the write failed.
    int32_t lSaveTemplate();
    // The property dialog of one element's item; a Save is one undo step.
    // Only the item's kind, area and index are read, before the dialog
    // runs: a rebuild may delete the item meanwhile.
    void vEditItemProperties(QVX_ReportBaseItem* poItem);
    // Pushes the delete command of the item's element.
    void vDeleteItem(QVX_ReportBaseItem* poItem);
    // The element tool in use: 0 none, 1 text, 2 display, 3 image, 4 line.
    int32_t lGetToolMode() const { return lToolMode; }

    // Results of the last check of each area: overlapping elements, and
    // elements outside their area; read before saving.
    QMap<int32_t, bool> oCollisionMap;
    QMap<int32_t, bool> oBoundaryMap;

Q_SIGNALS:
    void sigCheckAddActions(bool bCheck);
    void sigEnableGui(bool bEnable);

public Q_SLOTS:
    void slModeSelected(bool bChecked);
    void slSaveAs();
    void slSave();
    void slOpen();
    void slOpen(QAction* poSender);
    void slNew();
    void slPreviousPage();
    void slNextPage();
    void slNewPage();
    void slNewPage(QAction* poAction);
    void slDeletePage();
    void slPaperChanged();
    void slOrientationChanged();
    void slMarginChanged();
    void slHeaderChanged();
    void slFooterChanged();
    void slUpdateGui();
    void slUpdatePageSetup();
    void slUpdatePage(int lPageIdx);
    void slUpdateRulers();
    void slZoomLevelChanged();
    void slZoomToFit();
    void slZoomToFitX();
    void slSelectGridColor();
    void slSelectGridStyle(int lIndex);
    // The three entries of an element's context menu; each acts on the
    // element under the menu, and on nothing once a rebuild has come
    // between.
    void slItemEditProperties();
    void slItemDelete();
    void slItemMoveToPage();
    // Checks one area (page 0 or more, -2 header, -1 footer) for
    // overlapping elements and elements outside it: marks their items in
    // the page scene that shows the area (the first page's for header and
    // footer), sets the area's entry of both maps and the two labels.
    void slCheckForCollisions(int lPageIdx);
    void slCenterAfterZoom();
    void slShowTemplateNameInTitle();
    void slEnableSaveButton(bool bStackClean);
    void slMetaDataChanged();

protected:
    bool eventFilter(QObject* poWatched, QEvent* poEvent) override;
    // Escape ends a placement or a drag and Delete removes the element
    // under the mouse; neither closes the editor. Other keys go to the
    // dialog base.
    void keyPressEvent(QKeyEvent* poEvent) override;
    void mousePressEvent(QMouseEvent* poEvent) override;
    void closeEvent(QCloseEvent* poEvent) override;
    void dragEnterEvent(QDragEnterEvent* poEvent) override;
    void dropEvent(QDropEvent* poEvent) override;

private:
    void vBuildForm();
    void vBuildToolBar();
    void vRestoreState();
    void vConnectPageSetup();
    void vDisconnectPageSetup();
    void vUpdatePageLabel();
    void vFillOpenMenu(QMenu* poMenu);
    // Connects a page or item command as the editor handles them, then
    // pushes it; the element keys of a drag and a context menu end there.
    void vPushAreaCommand(QVX_ReportCmdBaseBase* po);
    // Connects only the full rebuild, then pushes.
    void vPushSetupCommand(QVX_ReportCmdBaseBase* po);
    QVX_ReportPageView oPageView() const;
    QGraphicsView* poCurrentView() const;
    QString sAskSavePath();
    bool bWheelOverView(QObject* poWatched, QWheelEvent* poEvent);
    void vMoveRulerMarkers(const QPoint& oViewportPos);
    bool bSceneEvent(QGraphicsScene* poScene, QEvent* poEvent);
    bool bContextMenu(QGraphicsScene* poScene, QGraphicsSceneContextMenuEvent* poEvent);
    void vPressElement(QGraphicsScene* poScene, const QGraphicsSceneMouseEvent* poEvent);
    void vDragElement(QVX_ReportBaseItem* poItem, const QPointF& oScenePos);
    void vCommitMove(QVX_ReportBaseItem* poItem);
    void vCommitResize(QVX_ReportBaseItem* poItem);
    void vStartPlacement(const QPointF& oScenePos);
    void vMovePlacement(const QPointF& oScenePos);
    void vFinishPlacement();
    void vEndPlacement();
    // The element item of a key in the current page's scene, or null.
    QVX_ReportBaseItem* poCurrentItem(const QVX_ReportElementKey& oKey) const;
    // The element being dragged in poScene; null when none is, and when it
    // has gone (a rebuild) the drag ends.
    QVX_ReportBaseItem* poDraggedItem(QGraphicsScene* poScene);
    static QVX_ReportElementKey oKeyOf(const QGraphicsItem* poItem);
    // Scene units and mm on the paper of the current page.
    QPointF oSceneToMM(const QPointF& o) const;
    QPointF oMMToScene(const QPointF& o) const;
    QPointF oAreaOrigin(int32_t lArea) const;
    double dGrid() const;
    bool bSnap() const;

    static QString sTemplatePath;

    QVX_ReportTemplateData oTemplate;
    QList<QVX_BaseDisplay*> oDisplayList;
    QVX_Project* poProject;
    int32_t lToolMode = 0;
    // The element being dragged or resized and the one under the last
    // context menu, by key: the items themselves die with each rebuild.
    QVX_ReportElementKey oDragKey;
    QPointF oDragStartPos;
    QSizeF oDragStartSize;
    QPointF oGrabOffset;
    QVX_ReportElementKey oContextKey;
    // Scene events being handled, and page views a rebuild replaced
    // meanwhile: a menu or dialog run from a scene event may see the
    // rebuild timer fire, and the view under that event must outlive it.
    int32_t lSceneDepth = 0;
    QList<QPointer<QWidget>> lpoRetiredViews;
    // Placing a new element; the band goes with its view at a rebuild.
    QPointer<QRubberBand> poRubberBand;
    int32_t lNewElementArea = 0;
    QPoint oRubberBandOrigin;
    QPointF oSnapStart;
    QPointF oSnapEnd;
    double dZoomFactor = 2.0;
    QPointF oZoomCenter;
    QTimer oUpdateTimer;
    QTimer oZoomTimer;
    QUndoStack oUndoStack;
    QColor oGridColor = QColor(Qt::lightGray);
    int32_t lGridStyle = 1;

    QSplitter* poSplitter = nullptr;
    QScrollArea* poScrollArea = nullptr;
    QWidget* poWidgetSetup = nullptr;
    QComboBox* poComboBoxPaperSize = nullptr;
    QLineEdit* poLineEditTitle = nullptr;
    QLineEdit* poLineEditCreator = nullptr;
    QRadioButton* poRadioButtonPortrait = nullptr;
    QRadioButton* poRadioButtonLandscape = nullptr;
    QButtonGroup* poOrientationGroup = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxMarginLeft = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxMarginRight = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxMarginTop = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxMarginBottom = nullptr;
    QCheckBox* poCheckBoxMarginMirror = nullptr;
    QGroupBox* poGroupHeader = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxHeightHeader = nullptr;
    QCheckBox* poCheckBoxHeaderMirror = nullptr;
    QGroupBox* poGroupFooter = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxHeightFooter = nullptr;
    QCheckBox* poCheckBoxFooterMirror = nullptr;
    QCheckBox* poCheckBoxGridShow = nullptr;
    QCheckBox* poCheckBoxGridSnap = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxGrid = nullptr;
    QComboBox* poComboBoxGridStyle = nullptr;
    QPushButton* poPushButtonGridColor = nullptr;
    QLabel* poLabelCollisions = nullptr;
    QLabel* poLabelBoundaryViolations = nullptr;
    QToolBar* poToolBar = nullptr;
    QVX_HorizontalRuler* poRulerHorizontal = nullptr;
    QVX_VerticalRuler* poRulerVertical = nullptr;
    QStackedWidget* poStackPages = nullptr;
    QToolButton* poToolButtonPrevious = nullptr;
    QLabel* poLabelCurrentPage = nullptr;
    QToolButton* poToolButtonNext = nullptr;
    QToolButton* poToolButtonNewPage = nullptr;
    QToolButton* poToolButtonDeletePage = nullptr;
    QPushButton* poPushButtonSave = nullptr;
    QPushButton* poPushButtonSaveAs = nullptr;
    QPushButton* poPushButtonOpen = nullptr;
    QPushButton* poPushButtonNew = nullptr;
    QPushButton* poPushButtonClose = nullptr;
    QMenu* poOpenMenu = nullptr;
    QList<QAction*> lpoToolActions;  // new text, display, image, line
    QAction* poActZoomToFit = nullptr;
    QAction* poActZoomToFitX = nullptr;
    QSlider* poZoomSlider = nullptr;
    QSpinBox* poZoomSpinBox = nullptr;
};
