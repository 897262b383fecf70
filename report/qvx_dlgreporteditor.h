// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/qvx_reporttemplatedata.h"
#include "widgets/qvx_dialog.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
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
    void slCheckForCollisions(int lPageIdx);
    void slCenterAfterZoom();
    void slShowTemplateNameInTitle();
    void slEnableSaveButton(bool bStackClean);
    void slMetaDataChanged();

protected:
    bool eventFilter(QObject* poWatched, QEvent* poEvent) override;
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
    // pushes it.
    void vPushAreaCommand(QVX_ReportCmdBaseBase* po);
    // Connects only the full rebuild, then pushes.
    void vPushSetupCommand(QVX_ReportCmdBaseBase* po);
    QVX_ReportPageView oPageView() const;
    QGraphicsView* poCurrentView() const;
    QString sAskSavePath();
    bool bWheelOverView(QObject* poWatched, QWheelEvent* poEvent);
    void vMoveRulerMarkers(const QPoint& oViewportPos);

    static QString sTemplatePath;

    QVX_ReportTemplateData oTemplate;
    QList<QVX_BaseDisplay*> oDisplayList;
    QVX_Project* poProject;
    int32_t lToolMode = 0;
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
