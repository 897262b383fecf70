// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgdisplaycolors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

#include "displays/qvx_basedisplay.h"
#include "settings/qvx_settings.h"

namespace
{
// Lets the user edit the colours of one display, palette by palette, on a working copy. A table
// ties each colour role to its widgets and to its list in a palette set, so building, showing,
// picking, restoring and writing back all loop over or index the same roles. The screen's setters
// keep the caller's pointers, copy the lists into the working set and reveal the matching rows,
// which the constructor leaves hidden. Picks and Restore Defaults change just that working set,
// and slButtonOk copies it back through the kept pointers before it closes the dialog.
QString sColorsTr(const char* pszText) { return QCoreApplication::translate("DlgDisplayColors", pszText); }

// A colour role's row: the object names of its label, colour button and
// separator line, its label text and the palette set's list.
struct RoleForm
{
    const char* pszLabelName;
    const char* pszButtonName;
    const char* pszLineName;
    const char* pszLabel;
    // A pointer to member, so the same entry selects a role's list in the working set and in the
    // default set.
    QVector<QColor> QVX_DisplayColorPalettes::*ploList;
};

// Indexed by Role, so the entries must keep the order of that enum. The translation context in
// each entry must equal the one sColorsTr looks up, or the text stays untranslated.
const RoleForm aoRoleForms[QVX_DlgDisplayColors::ROLE_COUNT] = {
    {"poLabelBackground", "poButtonBackground", "poLineBackground",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Background color"), &QVX_DisplayColorPalettes::loBackground},
    {"poLabelGrid", "poButtonGrid", "poLineGrid",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Grid color"), &QVX_DisplayColorPalettes::loGrid},
    {"poLabelGridSmall", "poButtonGridSmall", "poLineGridSmall",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Grid small color"), &QVX_DisplayColorPalettes::loSmallGrid},
    {"poLabelTriggerline", "poButtonTriggerline", "poLineTriggerline",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Triggerline color"),
     &QVX_DisplayColorPalettes::loTriggerLine},
    {"poLabelZeroLine", "poButtonZeroLine", "poLineZeroLine",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Zero line color"), &QVX_DisplayColorPalettes::loZeroLine},
    {"poLabelCursorA", "poButtonCursorA", "poLineCursorA",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Cursor A color"), &QVX_DisplayColorPalettes::loCursorA},
    {"poLabelCursorB", "poButtonCursorB", "poLineCursorB",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Cursor B color"), &QVX_DisplayColorPalettes::loCursorB},
    {"poLabelTextAxisX", "poButtonTextAxisX", "poLineTextAxisX",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "X - axis text color"),
     &QVX_DisplayColorPalettes::loXAxisText},
    {"poLabelTextAxisY", "poButtonTextAxisY", "poLineTextAxisY",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Y - axis text color"),
     &QVX_DisplayColorPalettes::loYAxisText},
    {"poLabelTimestamp", "poButtonTimestamp", "poLineTimestamp",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Time stamp color"), &QVX_DisplayColorPalettes::loTimestamp},
    {"poLabelCommentText", "poButtonCommentText", "poLineCommentText",
     QT_TRANSLATE_NOOP("DlgDisplayColors", "Comment text color"),
     &QVX_DisplayColorPalettes::loCommentText},
};

QFrame* poNewLine(QWidget* poParent, const QString& sName)
{
    auto* po = new QFrame(poParent);
    po->setObjectName(sName);
    po->setFrameShape(QFrame::HLine);
    po->setFrameShadow(QFrame::Sunken);
    return po;
}

// The display whose colours the dialog edits: its parent, or the first
// display window above it.
QVX_BaseDisplay* poFindDisplay(QWidget* poParent)
{
    for (QWidget* po = poParent; po; po = po->parentWidget())
        if (auto* poDisplay = qobject_cast<QVX_BaseDisplay*>(po))
            return poDisplay;
    // Without a display the title gets empty brackets and Restore Defaults changes nothing.
    return nullptr;
}
}  // namespace

QString QVX_DlgDisplayColors::sButtonName(int lRole)
{
    // ROLE_COUNT itself is out of range too, as the table ends one entry before it.
    if (lRole < 0 || lRole >= ROLE_COUNT)
        return QString();
    return QLatin1String(aoRoleForms[lRole].pszButtonName);
}

// Creates the rows of all roles at once but hidden, so the setters only have to show what the
// screen uses and may come in any order.
QVX_DlgDisplayColors::QVX_DlgDisplayColors(uint32_t dwPaletteCount, QWidget* poParent)
    : QVX_Dialog(poParent), m_dwPaletteCount(dwPaletteCount)
{
    setObjectName(QStringLiteral("DlgDisplayColors"));
    setModal(true);
    resize(382, 548);
    auto* poGrid = new QGridLayout(this);
    poGrid->setObjectName(QStringLiteral("gridLayout"));

    m_poComboBoxPalette = new QComboBox(this);
    m_poComboBoxPalette->setObjectName(QStringLiteral("poComboBoxPalette"));
    m_poComboBoxPalette->setMinimumWidth(100);
    poGrid->addWidget(m_poComboBoxPalette, 0, 0);
    poGrid->addItem(new QSpacerItem(265, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1, 1, 3);
    m_poLinePalette = poNewLine(this, QStringLiteral("poLinePalette"));
    poGrid->addWidget(m_poLinePalette, 1, 0, 1, 4);

    for (int i = 0; i < ROLE_COUNT; ++i) {
        RoleRow& ro = m_aoRows[i];
        ro.poLabel = new QLabel(sColorsTr(aoRoleForms[i].pszLabel), this);
        ro.poLabel->setObjectName(QLatin1String(aoRoleForms[i].pszLabelName));
        ro.poButton = new QToolButton(this);
        ro.poButton->setObjectName(QLatin1String(aoRoleForms[i].pszButtonName));
        // The time stamp and comment text rows get no tool tip.
        if (i < ROLE_TIMESTAMP)
            ro.poButton->setToolTip(sColorsTr(QT_TRANSLATE_NOOP("DlgDisplayColors", "Click here to change color")));
        ro.poLine = poNewLine(this, QLatin1String(aoRoleForms[i].pszLineName));
        // Each role takes two grid rows, one for label and button and one for its line. Role 0
        // uses rows 2 and 3, role 10 rows 22 and 23, so the check boxes can start at the fixed row
        // 24. Another role would need the fixed rows 24 to 27 moved down.
        const int lRow = 2 + 2 * i;
        // The last row's label keeps to the first column, as the form has it.
        poGrid->addWidget(ro.poLabel, lRow, 0, 1, i == ROLE_COMMENT_TEXT ? 1 : 3);
        poGrid->addWidget(ro.poButton, lRow, 3);
        poGrid->addWidget(ro.poLine, lRow + 1, 0, 1, 4);
        // The role is captured by value, because the loop variable is gone when the click arrives.
        connect(ro.poButton, &QToolButton::clicked, this, [this, i] { vSelectColor(i); });
        ro.poLabel->hide();
        ro.poButton->hide();
        ro.poLine->hide();
    }

    m_poCheckBoxAll = new QCheckBox(sColorsTr(QT_TRANSLATE_NOOP("DlgDisplayColors", "Set colors to all displays")), this);
    m_poCheckBoxAll->setObjectName(QStringLiteral("poCheckBoxAll"));
    m_poCheckBoxAll->setToolTip(sColorsTr(
        QT_TRANSLATE_NOOP("DlgDisplayColors", "The colors will be accepted for all displays of the same kind")));
    poGrid->addWidget(m_poCheckBoxAll, 24, 0, 1, 2);
    m_poCheckBoxSaveUser =
        new QCheckBox(sColorsTr(QT_TRANSLATE_NOOP("DlgDisplayColors", "Set colors as default display colors")), this);
    m_poCheckBoxSaveUser->setObjectName(QStringLiteral("poCheckBoxSaveUser"));
    m_poCheckBoxSaveUser->setToolTip(sColorsTr(QT_TRANSLATE_NOOP(
        "DlgDisplayColors", "The colors will be stored to the current user file and will be used as default colors "
                            "if a new display of the same kind will be created")));
    poGrid->addWidget(m_poCheckBoxSaveUser, 25, 0);
    m_poLineCheckBoxes = poNewLine(this, QStringLiteral("poLineCheckBoxes"));
    poGrid->addWidget(m_poLineCheckBoxes, 26, 0, 1, 4);
    m_poButtonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    m_poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poGrid->addWidget(m_poButtonBox, 27, 0, 1, 4);
    // These stay hidden until vSetApplyToAll or vSetSaveAsDefault asks for them.
    m_poCheckBoxAll->hide();
    m_poCheckBoxSaveUser->hide();
    m_poLineCheckBoxes->hide();

    const QVX_BaseDisplay* poDisplay = poFindDisplay(poParent);
    setWindowTitle(sColorsTr(QT_TRANSLATE_NOOP("DlgDisplayColors", "Display Colors [")) +
                   (poDisplay ? poDisplay->sGetTitle() : QString()) + QLatin1Char(']'));

    connect(m_poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK goes through slButtonOk instead of straight to accept, since the results must be written
    // to the caller first.
    connect(m_poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgDisplayColors::slButtonOk);
    connect(m_poButtonBox, &QDialogButtonBox::clicked, this, &QVX_DlgDisplayColors::slButtonClicked);
    // activated reports only choices made by the user, so setCurrentIndex in vSetPaletteIndex does
    // not reach slChangePalette, and that setter refreshes the buttons itself.
    connect(m_poComboBoxPalette, qOverload<int>(&QComboBox::activated), this,
            &QVX_DlgDisplayColors::slChangePalette);

    if (m_dwPaletteCount <= 1) {
        m_poComboBoxPalette->hide();
        m_poLinePalette->hide();
    } else {
        // The labels count from 1 while the combo index counts from 0: "Color Palette 2" is index
        // 1.
        for (uint32_t i = 1; i <= m_dwPaletteCount; ++i)
            m_poComboBoxPalette->addItem(sColorsTr(QT_TRANSLATE_NOOP("DlgDisplayColors", "Color Palette")) +
                                         QLatin1Char(' ') + QString::number(i));
    }
    // There is nothing to accept until vSetRole has brought in a first role.
    m_poButtonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

// The reference points into m_oWork, so writing through it edits the working copy. The role is not
// range checked here; callers must pass 0 to ROLE_COUNT - 1.
QVector<QColor>& QVX_DlgDisplayColors::roWorkList(int lRole) { return m_oWork.*aoRoleForms[lRole].ploList; }

void QVX_DlgDisplayColors::vSetPaletteIndex(int32_t* plPaletteIndex)
{
    // The pointer is kept even if its value is out of range. With 3 palettes a stored 7 opens
    // palette 0, and OK then writes back the palette shown last. Null is allowed and means no
    // index is returned.
    m_plPaletteIndex = plPaletteIndex;
    // A negative index reads as a huge unsigned one and opens on palette 0.
    if (plPaletteIndex && static_cast<uint32_t>(*plPaletteIndex) < m_dwPaletteCount) {
        m_dwPaletteIndex = static_cast<uint32_t>(*plPaletteIndex);
        m_poComboBoxPalette->setCurrentIndex(static_cast<int>(m_dwPaletteIndex));
    }
    vUpdateColorButtons();
}

void QVX_DlgDisplayColors::vSetApplyToAll(bool* pbApplyToAll)
{
    // The flag's present value is not read: the box starts unchecked, and OK overwrites the flag
    // with its state.
    m_pbApplyToAll = pbApplyToAll;
    m_poCheckBoxAll->show();
    m_poLineCheckBoxes->show();
}

void QVX_DlgDisplayColors::vSetSaveAsDefault(bool* pbSaveAsDefault)
{
    m_pbSaveAsDefault = pbSaveAsDefault;
    m_poCheckBoxSaveUser->show();
    // Both check boxes share this line, so either setter has to show it.
    m_poLineCheckBoxes->show();
}

// Takes over one role. The colours are copied twice: voOwn stays as handed over and serves as the
// base for Restore Defaults, while the working list takes the edits.
void QVX_DlgDisplayColors::vSetRole(int lRole, QVector<QColor>* pvo)
{
    RoleRow& ro = m_aoRows[lRole];
    ro.pvoCaller = pvo;
    ro.voOwn = pvo ? *pvo : QVector<QColor>();
    roWorkList(lRole) = ro.voOwn;
    ro.poLabel->show();
    ro.poButton->show();
    ro.poLine->show();
    m_poButtonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    // Refreshing here as well as in vSetPaletteIndex makes the order of the two calls irrelevant.
    vUpdateColorButtons();
}

void QVX_DlgDisplayColors::vUpdateColorButtons()
{
    // Roles without a caller list, and lists too short for the current palette, keep their button
    // as it is. name() gives the colour as #rrggbb, so pure red yields "background-color: #ff0000"
    // and any alpha is not shown.
    for (int i = 0; i < ROLE_COUNT; ++i) {
        const QVector<QColor>& ro = roWorkList(i);
        if (m_aoRows[i].pvoCaller && m_dwPaletteIndex < static_cast<uint32_t>(ro.size()))
            m_aoRows[i].poButton->setStyleSheet(
                QStringLiteral("background-color: %1").arg(ro.at(static_cast<int>(m_dwPaletteIndex)).name()));
    }
}

void QVX_DlgDisplayColors::slChangePalette(int lIndex)
{
    // The combo offers only the display's palettes; anything else keeps
    // the palette shown.
    if (lIndex < 0 || static_cast<uint32_t>(lIndex) >= m_dwPaletteCount)
        return;
    // Only the index moves; edits made in the palette left behind stay in the working lists and
    // are written on OK.
    m_dwPaletteIndex = static_cast<uint32_t>(lIndex);
    vUpdateColorButtons();
}

void QVX_DlgDisplayColors::vSelectColor(int lRole)
{
    QVector<QColor>& ro = roWorkList(lRole);
    // An index beyond the list gives an invalid colour as the picker's start value instead of
    // reading past the end.
    const QColor oShown = m_dwPaletteIndex < static_cast<uint32_t>(ro.size())
                              ? ro.at(static_cast<int>(m_dwPaletteIndex))
                              : QColor();
    const QColor oColor = QColorDialog::getColor(oShown);
    // getColor returns an invalid colour when the user cancels, and the old colour must then stay.
    // The index test guards the write below.
    if (!oColor.isValid() || m_dwPaletteIndex >= static_cast<uint32_t>(ro.size()))
        return;
    ro[static_cast<int>(m_dwPaletteIndex)] = oColor;
    m_aoRows[lRole].poButton->setPalette(QPalette(oColor));
    vUpdateColorButtons();
}

void QVX_DlgDisplayColors::slButtonClicked(QAbstractButton* poButton)
{
    // Restore Defaults is the button with the reset role; OK and Cancel also emit clicked and are
    // dropped here.
    if (m_poButtonBox->buttonRole(poButton) != QDialogButtonBox::ResetRole)
        return;
    vRestoreDefaults();
    vUpdateColorButtons();
}

// Fills the working lists only, so Cancel after a restore still leaves the caller's colours as
// they were.
void QVX_DlgDisplayColors::vRestoreDefaults()
{
    const QVX_BaseDisplay* poDisplay = poFindDisplay(parentWidget());
    // The -1 for a missing display fails the range test below, so the palettes are not looked up
    // with it.
    const int lType = poDisplay ? poDisplay->getDisplayType() : -1;
    if (lType < 0 || lType >= QVX_Settings::kNumPalettes)
        return;
    // The type's default set may declare another palette count than the
    // display (a user file can): it is fitted to the display's palettes,
    // the ones without a default keeping the display's own colours, so no
    // list ever gets longer or shorter than the caller's.
    const QVX_DisplayColorPalettes& roDefaults = QVX_Settings::poGetInstance()->roGetPalettes(lType);
    for (int i = 0; i < ROLE_COUNT; ++i) {
        QVector<QColor>& roWork = roWorkList(i);
        const QVector<QColor>& roDefault = roDefaults.*aoRoleForms[i].ploList;
        // Starting from the colours handed over also drops the user's edits in palettes that have
        // no default.
        roWork = m_aoRows[i].voOwn;
        // The smallest count wins, which keeps both lists within bounds. With 3 display palettes,
        // 2 default colours and a declared count of 4 the result is 2: palettes 0 and 1 take the
        // default and palette 2 keeps the handed-over colour. A negative declared count is treated
        // as 0, and a role that was not handed over has an empty list and copies nothing.
        const int lCount = std::min({roWork.size(), roDefault.size(), std::max(roDefaults.lPaletteCount, 0)});
        for (int p = 0; p < lCount; ++p)
            roWork[p] = roDefault.at(p);
    }
}

void QVX_DlgDisplayColors::slButtonOk()
{
    // Writes back every palette of each role handed in, not just the one shown. Colours are
    // assigned one by one up to the shorter length, so the caller's list keeps its size.
    for (int i = 0; i < ROLE_COUNT; ++i) {
        QVector<QColor>* pvo = m_aoRows[i].pvoCaller;
        if (!pvo)
            continue;
        const QVector<QColor>& roWork = roWorkList(i);
        for (int p = 0; p < pvo->size() && p < roWork.size(); ++p)
            (*pvo)[p] = roWork.at(p);
    }
    // The flags and the index are optional; a pointer that was not set is skipped.
    if (m_pbApplyToAll)
        *m_pbApplyToAll = m_poCheckBoxAll->isChecked();
    if (m_pbSaveAsDefault)
        *m_pbSaveAsDefault = m_poCheckBoxSaveUser->isChecked();
    if (m_plPaletteIndex)
        *m_plPaletteIndex = static_cast<int32_t>(m_dwPaletteIndex);
    // Comes last, so the caller's data is complete before the dialog reports that it was accepted.
    accept();
}
