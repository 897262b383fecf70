// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/template/qvx_reportareadata.h"
#include "widgets/qvx_dialog.h"

#include <QLineF>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTextDocument;
class QTextEdit;
class QToolBar;
class QVX_BaseDisplay;
class QVX_Project;
class QVX_ReportElementSelector;

// The properties of one report template element: position and size in mm,
// border, and by kind (0 text, 1 display, 2 image, 3 line) the rich text
// with its formatting tool bar, tables and placeholder toolbox, the display
// and its print options, the image file, or the line's orientation, length
// and width. It never changes the template: the editor fills it, runs it
// and turns a Save into one undo command. Sizes, the toolbox position, the
// font, the display options and "Use Image size" are remembered for the
// program run. Modal, GUI thread only.
class QVX_DlgReportItemEditor : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgReportItemEditor(int32_t lKind, QWidget* poParent);
    ~QVX_DlgReportItemEditor() override;

    // Step of X, Y, width, height and length: the grid when snapping.
    void vSetSingleStep(bool bSnap, double dGrid);
    // The usable size of the element's area in mm bounds each value.
    void vSetAreaSize(const QSizeF& oSize);
    void vSetGeometry(const QPointF& oPos, const QSizeF& oSize);
    QPointF oGetPosition() const;
    QSizeF oGetSize() const;
    void vSetDisplayList(const QList<QVX_BaseDisplay*>& lpoDisplays);
    void vSetProject(QVX_Project* poProject);
    void vSetTextRotation(int32_t l);
    int32_t lGetTextRotation() const;
    void vSetHtml(const QString& sHtml);
    // The text to store: the source as typed while "HTML source" is shown,
    // else the document's HTML; a list item's two style attributes joined.
    QString sGetHtml() const;
    // A name no open display has is kept as an entry of its own, so that
    // an edit of anything else does not lose it.
    void vSetDisplayName(const QString& sName);
    QString sGetDisplayName() const;
    void vSetDisplayOptions(const QVX_ReportDisplayOptions& o);
    QVX_ReportDisplayOptions oGetDisplayOptions() const;
    void vSetImagePath(const QString& sPath);
    QString sGetImagePath() const;
    void vSetImageRotation(int32_t l);
    int32_t lGetImageRotation() const;
    void vSetLine(const QLineF& oLine);
    QLineF oGetLine() const;
    // The element's pen is kept; the dialog changes only its width.
    void vSetPen(const QPen& oPen);
    QPen oGetPen() const;
    int32_t lGetBorder() const;
    void vSetBorder(int32_t l);

    // "Table Setup": the values in and, on OK, out.
    bool bExecTableSetup(int& rlRows, int& rlColumns, int& rlBorder, bool& rbHeader, int& rlPadding,
                         int& rlSpacing, int& rlWidth);

Q_SIGNALS:
    void sigEnableTextToolBar(bool bEnable);

public Q_SLOTS:
    void slSelectImage();
    void slImagePathEdited(const QString& rsPath);
    void slUpdateSizeInput();
    void slUpdateMaxLineLength(int lOrientation);
    void slUpdateHtmlViews(int lIdx);
    void slUpdateToolButtons();
    void slHtmlFontBold();
    void slHtmlFontItalic();
    void slHtmlFontUnderline();
    void slHtmlAlignLeft();
    void slHtmlAlignRight();
    void slHtmlAlignCenter();
    void slHtmlAlignJustify();
    void slHtmlInsertNumberedList();
    void slHtmlInsertUnnumberedList();
    void slHtmlInsertTable();
    void slHtmlEditTable();
    void slHtmlInsertHtml(const QString& rsHtml);
    void slHtmlSetFont(const QString& rsFont);
    void slHtmlSetFontSize(const QString& rsSelectedSize);
    void slSetFocusToWebView();
    void slShowTableDialog();
    void slAccept();

protected:
    void moveEvent(QMoveEvent* poEvent) override;
    void showEvent(QShowEvent* poEvent) override;

private:
    void vBuildForm();
    void vBuildTextPage();
    void vSetAlignment(Qt::Alignment e);
    // Selects the size chooser's entry of dPoints (a "Custom" one when no
    // named size has them); applies nothing.
    void vShowFontSize(double dPoints);
    // Moves the toolbox beside the dialog when it lies over it.
    void vKeepToolboxClear();
    QComboBox* poRotation(QWidget* poParent, const char* pszName) const;

    int32_t m_lKind;
    QList<QVX_BaseDisplay*> m_lpoDisplays;
    QVX_Project* m_poProject = nullptr;
    QTextDocument* m_poDocument = nullptr;
    QPen m_oPen;
    QVX_ReportElementSelector* m_poToolbox = nullptr;

    QDoubleSpinBox* poDoubleSpinBoxPositionX = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxPositionY = nullptr;
    QGroupBox* poGroupBoxSize = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxSizeWidth = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxSizeHeight = nullptr;
    QLabel* poLabelBorder = nullptr;
    QSpinBox* poSpinBoxBorder = nullptr;
    QStackedWidget* poStackedWidget = nullptr;
    QDialogButtonBox* poButtonBox = nullptr;
    QGroupBox* poGroupBoxText = nullptr;
    QComboBox* poComboBoxTextRotate = nullptr;
    QTabWidget* poTabWidget = nullptr;
    QTextEdit* poTextEditHtml = nullptr;
    QPlainTextEdit* poPlainTextEdit = nullptr;
    QComboBox* poComboBoxDisplay = nullptr;
    QComboBox* poComboBoxPalette = nullptr;
    QCheckBox* poCheckBoxBlackWhite = nullptr;
    QCheckBox* poCheckBoxCursors = nullptr;
    QCheckBox* poCheckBoxComments = nullptr;
    QCheckBox* poCheckBoxGrid = nullptr;
    QCheckBox* poCheckBoxChannelNames = nullptr;
    QCheckBox* poCheckBoxCursorValues = nullptr;
    QCheckBox* poCheckBoxTriggerLevels = nullptr;
    QCheckBox* poCheckBoxChannelUnits = nullptr;
    QSpinBox* poSpinBoxDataWidth = nullptr;
    QSpinBox* poSpinBoxCursorWidth = nullptr;
    QSpinBox* poSpinBoxGridWidth = nullptr;
    QSpinBox* poSpinBoxCommentWidth = nullptr;
    QComboBox* poComboBoxRotate = nullptr;
    QLineEdit* poLineEditImagePath = nullptr;
    QCheckBox* poCheckBoxImageOriginalSize = nullptr;
    QComboBox* poComboBoxImageRotate = nullptr;
    QComboBox* poComboBoxLineOrientation = nullptr;
    QDoubleSpinBox* poDoubleSpinBoxLineLength = nullptr;
    QSpinBox* poSpinBoxLineWidth = nullptr;

    QToolBar* m_poToolBar = nullptr;
    QAction* m_poBold = nullptr;
    QAction* m_poItalic = nullptr;
    QAction* m_poUnderline = nullptr;
    QAction* m_poAlignLeft = nullptr;
    QAction* m_poAlignCenter = nullptr;
    QAction* m_poAlignRight = nullptr;
    QAction* m_poJustify = nullptr;
    QAction* m_poEditTable = nullptr;
    QComboBox* m_poFont = nullptr;
    QComboBox* m_poSize = nullptr;
};
