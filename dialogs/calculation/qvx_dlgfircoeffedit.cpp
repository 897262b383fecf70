// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgfircoeffedit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

#include "automation/qvx_outputfile.h"
#include "calculation/jobs/qvx_fircoefficients.h"
#include "settings/qvx_settings.h"

namespace {
// A coefficient as the table and the files write it: C-locale syntax, no
// group separators, finite.
bool bParseCoefficient(const QString& sText, double* pdValue)
{
    // The C locale keeps the decimal point whatever the user's language. Rejecting group
    // separators makes "1,000" an error; otherwise it would be read as 1000.
    QLocale oLocale = QLocale::c();
    oLocale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool bOk = false;
    // Trimming also removes a carriage return left at the end of a pasted line.
    const double d = oLocale.toDouble(sText.trimmed(), &bOk);
    // The finite check is needed because the conversion accepts words such as "inf" and "nan". On
    // failure *pdValue is left untouched.
    if (!bOk || !std::isfinite(d))
        return false;
    *pdValue = d;
    return true;
}

QString sStartFolder()
{
    QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    // Without settings the result is an empty string, and the file dialog picks its own starting
    // folder.
    return poSettings ? poSettings->sGetFIRCoeffDir() : QString();
}

// Called only after a file was written or read in full, so a failed attempt does not change the
// remembered folder.
void vRememberFolder(const QString& sFile)
{
    if (QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance())
        poSettings->vSetFIRCoeffDir(QFileInfo(sFile).absolutePath() + QLatin1Char('/'));
}
}  // namespace

// Fills the table from the record's designed set; a null record gives an empty table. The record
// is not touched again until slAccept.
QVX_DlgFIRCoeffEdit::QVX_DlgFIRCoeffEdit(QVX_FIRCoefficients* poCoefficients, QWidget* poParent)
    : QVX_Dialog(poParent), m_poCoefficients(poCoefficients)
{
    setObjectName(QStringLiteral("QVX_DlgFIRCoeffEdit"));
    setWindowTitle(tr("FIR coefficients"));
    resize(300, 480);
    auto* poLayout = new QVBoxLayout(this);

    auto* poCountRow = new QFormLayout();
    m_poCount = new QSpinBox(this);
    m_poCount->setObjectName(QStringLiteral("poSpinBoxCount"));
    m_poCount->setRange(0, kMaxCount);
    poCountRow->addRow(tr("Number of coefficients"), m_poCount);
    poLayout->addLayout(poCountRow);

    m_poTable = new QTableWidget(this);
    m_poTable->setObjectName(QStringLiteral("poTableCoefficients"));
    m_poTable->setColumnCount(1);
    m_poTable->setHorizontalHeaderLabels({tr("Coefficient")});
    m_poTable->horizontalHeader()->setStretchLastSection(true);
    // The table normally has the focus and sees keys before the dialog does, so its key presses
    // are routed through eventFilter.
    m_poTable->installEventFilter(this);
    poLayout->addWidget(m_poTable, 1);

    auto* poFileRow = new QHBoxLayout();
    auto* poSave = new QPushButton(tr("Save to file"), this);
    poSave->setObjectName(QStringLiteral("poButtonSave"));
    auto* poLoad = new QPushButton(tr("Load from file"), this);
    poLoad->setObjectName(QStringLiteral("poButtonLoad"));
    poFileRow->addWidget(poSave);
    poFileRow->addWidget(poLoad);
    poLayout->addLayout(poFileRow);

    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("poButtonBox"));
    poLayout->addWidget(poButtons);

    if (m_poCoefficients) {
        const std::vector<double>& rvd = m_poCoefficients->vdGetDesigned();
        const int lCount = int(std::min<size_t>(rvd.size(), size_t(kMaxCount)));
        m_poCount->setValue(lCount);
        m_poTable->setRowCount(lCount);
        for (int i = 0; i < lCount; ++i)
            m_poTable->setItem(i, 0, new QTableWidgetItem(QString::number(rvd[size_t(i)], 'g', 6)));
    }

    // Connected after the table is filled, so filling it is no change.
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgFIRCoeffEdit::slAccept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(poSave, &QPushButton::clicked, this, &QVX_DlgFIRCoeffEdit::slSaveCoeff);
    connect(poLoad, &QPushButton::clicked, this, &QVX_DlgFIRCoeffEdit::slLoadCoeff);
    connect(m_poCount, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgFIRCoeffEdit::slOrderChanged);
    connect(m_poTable, &QTableWidget::itemChanged, this, &QVX_DlgFIRCoeffEdit::slItemChanged);
}

QVX_DlgFIRCoeffEdit::~QVX_DlgFIRCoeffEdit() = default;

void QVX_DlgFIRCoeffEdit::vFillTable(const QStringList& lsTexts)
{
    // Texts beyond the last row are dropped, so callers set the row count first. With 5 texts and
    // 3 rows, texts 0 to 2 are written.
    const int lRows = std::min(int(lsTexts.size()), m_poTable->rowCount());
    for (int i = 0; i < lRows; ++i) {
        // A row added by raising the count has no item yet, so one is created; an existing item
        // just gets the new text.
        if (QTableWidgetItem* poItem = m_poTable->item(i, 0))
            poItem->setText(lsTexts[i]);
        else
            m_poTable->setItem(i, 0, new QTableWidgetItem(lsTexts[i]));
    }
}

void QVX_DlgFIRCoeffEdit::slOrderChanged(int lOrder)
{
    // Shrinking deletes the cut-off cells with their values. Growing adds rows without items,
    // which slAccept and slSaveCoeff refuse until they are filled.
    m_poTable->setRowCount(std::max(0, lOrder));
    bChanged = true;
}

void QVX_DlgFIRCoeffEdit::slItemChanged(QTableWidgetItem*)
{
    bChanged = true;
}

// Tests for a missing item, not for the text in it. slSaveCoeff depends on this check before it
// reads each item's text.
int QVX_DlgFIRCoeffEdit::lFirstEmptyRow() const
{
    for (int r = 0; r < m_poTable->rowCount(); ++r)
        if (!m_poTable->item(r, 0))
            return r;
    return -1;
}

void QVX_DlgFIRCoeffEdit::vMissingEntry(int lRow)
{
    QMessageBox::critical(this, tr("Format error"), tr("No valid entry in line ") + QString::number(lRow + 1));
}

void QVX_DlgFIRCoeffEdit::slAccept()
{
    // Parsed aside: a refused table leaves the designed set as it was, so a
    // Cancel after the message keeps the record whole.
    std::vector<double> vdValues(size_t(m_poTable->rowCount()), 0.0);
    // Stops at the first bad row with a message and leaves the dialog open, so the user can
    // correct the entry and try again.
    for (int r = 0; r < m_poTable->rowCount(); ++r) {
        const QTableWidgetItem* poItem = m_poTable->item(r, 0);
        if (!poItem) {
            vMissingEntry(r);
            return;
        }
        if (!bParseCoefficient(poItem->text(), &vdValues[size_t(r)])) {
            QMessageBox::critical(this, tr("Format error"),
                                  tr("The entry in line ") + QString::number(r + 1) + tr(" is not a number"));
            return;
        }
    }
    // Reached only when every row was parsed. The record takes the whole set at once, with as many
    // values as the table has rows; without a record the dialog still closes as accepted.
    if (m_poCoefficients)
        m_poCoefficients->rvdDesigned() = vdValues;
    accept();
}

void QVX_DlgFIRCoeffEdit::slSaveCoeff()
{
    const QString sFile =
        QFileDialog::getSaveFileName(this, tr("Select file to save FIR coefficients"), sStartFolder(), "*.*");
    if (sFile.isEmpty())
        return;
    // Every row is checked before the file is touched: a refused table
    // leaves an existing file as it was.
    if (const int lEmpty = lFirstEmptyRow(); lEmpty >= 0) {
        vMissingEntry(lEmpty);
        return;
    }
    // The whole text is built in memory first and then written in a single call. The five header
    // lines start with "#", so slLoadCoeff skips them when reading the file back.
    QByteArray abText;
    abText += "# Created by Quvex6 " + QVX_Settings::sGetVersion().toUtf8() + "\n";
    abText += "# name: FIRcoeff\n";
    abText += "# type: matrix\n";
    abText += "# rows: " + QByteArray::number(m_poTable->rowCount()) + "\n";
    abText += "# columns: 1\n";
    for (int r = 0; r < m_poTable->rowCount(); ++r)
        abText += m_poTable->item(r, 0)->text().toUtf8() + "\n";
    QVX_OutputFile oFile(sFile);
    if (!oFile.bWriteWhole(abText)) {
        QMessageBox::critical(this, tr("Error"),
                              tr("The file \"%1\" could not be written:\n%2").arg(sFile, oFile.sError()));
        return;
    }
    vRememberFolder(sFile);
}

// Reads the complete file into lsValues before touching the table, so a bad line, too many values
// or a file that cannot be opened leaves the current entries as they are.
void QVX_DlgFIRCoeffEdit::slLoadCoeff()
{
    const QString sFile =
        QFileDialog::getOpenFileName(this, tr("Open file with FIR coefficients"), sStartFolder(), "*.*");
    if (sFile.isEmpty())
        return;
    QFile oFile(sFile);
    if (!oFile.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, tr("Error"),
                              tr("The file \"%1\" could not be opened:\n%2").arg(sFile, oFile.errorString()));
        return;
    }
    // Only the value lines are read; comments ("#") are skipped wherever
    // they stand. Empty lines may end the file but not stand between values.
    QStringList lsValues;
    bool bEmptySeen = false;
    while (!oFile.atEnd()) {
        const QString sLine = QString::fromUtf8(oFile.readLine()).trimmed();
        if (sLine.startsWith(QLatin1Char('#')))
            continue;
        // An empty line is only noted here; it becomes an error when a value follows. "0.1",
        // "0.2", "" loads two values, while "0.1", "", "0.2" is refused at the third line.
        if (sLine.isEmpty()) {
            bEmptySeen = true;
            continue;
        }
        double dValue = 0.0;
        if (bEmptySeen || !bParseCoefficient(sLine, &dValue)) {
            QMessageBox::critical(this, tr("Invalid coefficient value"),
                                  (bEmptySeen ? QString() : sLine) + tr(" is not a valid coefficient."));
            return;
        }
        // Checked before the value is added, so exactly kMaxCount values are accepted and the next
        // one is refused.
        if (lsValues.size() == kMaxCount) {
            QMessageBox::critical(this, tr("Invalid coefficient value"),
                                  tr("The file holds more than %1 coefficients.").arg(kMaxCount));
            return;
        }
        lsValues << sLine;
    }
    oFile.close();
    vRememberFolder(sFile);
    // The rows must exist before vFillTable runs, as it does not add any.
    slOrderChanged(lsValues.size());
    {
        // Blocked because the rows are already set; otherwise the count box would call
        // slOrderChanged a second time.
        const QSignalBlocker oBlock(m_poCount);
        m_poCount->setValue(lsValues.size());
    }
    vFillTable(lsValues);
    bChanged = true;
}

bool QVX_DlgFIRCoeffEdit::bClipboardKey(QKeyEvent* poEvent)
{
    // The modifiers must be Ctrl alone: Ctrl+Shift+C, for example, is passed on as an ordinary
    // key.
    if (poEvent->modifiers() != Qt::ControlModifier)
        return false;
    if (poEvent->key() == Qt::Key_C) {
        QString sText;
        // Each selected cell becomes one line ending in a newline, the form that the paste below
        // splits again. Rows without an item contribute nothing.
        for (const QTableWidgetItem* poItem : m_poTable->selectedItems())
            sText += poItem->text() + QLatin1Char('\n');
        QClipboard* poClipboard = QApplication::clipboard();
        poClipboard->clear();
        poClipboard->setText(sText);
        poEvent->accept();
        return true;
    }
    if (poEvent->key() == Qt::Key_V) {
        // A paste replaces the whole table and ignores the selection: "0.1\n0.2\n" gives two rows,
        // as the empty part after the last newline is skipped. The texts are not checked here, so
        // a word ends up in its cell and is refused by slAccept.
        QStringList lsParts = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lsParts.size() > kMaxCount)
            lsParts = lsParts.mid(0, kMaxCount);
        // A new count already resizes the rows through the valueChanged signal.
        m_poCount->setValue(lsParts.size());
        // An unchanged count gives no signal: the rows follow all the same.
        slOrderChanged(lsParts.size());
        vFillTable(lsParts);
        poEvent->accept();
        return true;
    }
    return false;
}

// Catches the copy and paste keys when they reach the dialog itself; other keys keep the base
// dialog's handling.
void QVX_DlgFIRCoeffEdit::keyPressEvent(QKeyEvent* poEvent)
{
    if (!bClipboardKey(poEvent))
        QVX_Dialog::keyPressEvent(poEvent);
}

// Returning true ends the event here, so the table never sees a key that bClipboardKey has
// handled. The type is tested before the cast, since only key events may be treated as QKeyEvent.
bool QVX_DlgFIRCoeffEdit::eventFilter(QObject* poWatched, QEvent* poEvent)
{
    // The table copies its current cell on Ctrl+C by itself; the editor's
    // copy and paste come first.
    if (poWatched == m_poTable && poEvent->type() == QEvent::KeyPress &&
        bClipboardKey(static_cast<QKeyEvent*>(poEvent)))
        return true;
    return QVX_Dialog::eventFilter(poWatched, poEvent);
}
