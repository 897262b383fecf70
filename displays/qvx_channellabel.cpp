// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_channellabel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>

#include <cmath>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_commoncalc.h"

namespace {

// Draws one channel's name in a display and turns menu, mouse, wheel, key and drag input into
// signals about that channel. The label kind, fixed at construction, picks the MIME format, the
// menu and whether a value per division is shown. That value is held as mantissa 1, 2 or 5 times a
// decade, or raw with m_bOnGrid false until a step rounds it. Lock state sits in the checkable
// actions and in m_abLocked, which painting reads. A drop on a label of the same display is noted
// in the source label's property map, and the source reports the move once its drag returns.
const QString kChIdToMove = QStringLiteral("ChIdToMove");
const QString kInsertAfter = QStringLiteral("InsertAfter");
const QString kDisplayId = QStringLiteral("DisplayId");
constexpr double kMinPerDiv = 1e-9;
constexpr double kMaxPerDiv = 1e9;
// Values that differ by less than this share a grid value: repeated
// decades are not exact in binary.
constexpr double kGridTolerance = 1e-9;

bool bIsExactly(double d, double dTarget) { return std::abs(d - dTarget) <= kGridTolerance * dTarget; }

// The power of ten nearest to d, written afresh so that steps over many
// decades do not drift.
double dCleanDecade(double d) { return std::pow(10.0, std::round(std::log10(d))); }

}  // namespace

QVX_ChannelLabel::QVX_ChannelLabel(QVX_Channel *poChannel, int lKind, QWidget *poParent, Qt::WindowFlags oFlags)
    : QLabel(poParent, oFlags),
      m_lLabelKind(lKind),
      m_lChId(poChannel ? poChannel->lGetChID() : -1),
      m_sUnit(QStringLiteral("V")),
      m_sPrefixedUnit(QStringLiteral("V")),
      m_poChannel(poChannel)
{
    setObjectName(QStringLiteral("channelLabel"));
    m_aoCursorColor[CURSOR_A] = Qt::red;
    m_aoCursorColor[CURSOR_B] = Qt::blue;
    setAcceptDrops(true);
    // Kinds without a case of their own, 4 and 5 among them, share the default format, so their
    // labels can read each other's drags. A single id offered under another format is ignored.
    switch (lKind) {
    case 1: m_sMimeFormat = QStringLiteral("fftchannel"); break;
    case 2: m_sMimeFormat = QStringLiteral("histogramchannel"); break;
    case 3: m_sMimeFormat = QStringLiteral("digitalchannel"); break;
    default: m_sMimeFormat = QStringLiteral("analogchannel"); break;
    }
    if (lKind == 4)
        setWordWrap(true);
    setMargin(2);
    vCreateActions();
    vBuildMenu();
    slUpdate();
}

void QVX_ChannelLabel::vCreateActions()
{
    auto fnAction = [this](const QString &sText, bool bCheckable = false) {
        auto *po = new QAction(sText, this);
        po->setCheckable(bCheckable);
        return po;
    };
    m_poActAddChannels = fnAction(tr("Add channels ..."));
    connect(m_poActAddChannels, &QAction::triggered, this, &QVX_ChannelLabel::sigAddChannels);
    m_poActRemoveChannel = fnAction(tr("Remove channel"));
    connect(m_poActRemoveChannel, &QAction::triggered, this, &QVX_ChannelLabel::slRemoveChannel);
    m_poActRemoveAll = fnAction(tr("Remove all channels"));
    connect(m_poActRemoveAll, &QAction::triggered, this, &QVX_ChannelLabel::sigRemoveAllChannels);
    m_poActKeepSelected = fnAction(tr("Keep selected channels"));
    connect(m_poActKeepSelected, &QAction::triggered, this, &QVX_ChannelLabel::sigKeepSelectedChannels);
    m_poActRemoveSelected = fnAction(tr("Remove selected channels"));
    connect(m_poActRemoveSelected, &QAction::triggered, this, &QVX_ChannelLabel::sigRemoveSelectedChannels);
    m_apoLockAction[CURSOR_A] = fnAction(tr("Lock Cursor ") + QStringLiteral("A"), true);
    m_apoLockAction[CURSOR_B] = fnAction(tr("Lock Cursor ") + QStringLiteral("B"), true);
    // toggled also fires when code calls setChecked, so setLockCursorChecked and the A+B action
    // run slLockCursor too. The A+B action below uses triggered, which setChecked does not raise,
    // so updating its tick starts no new locking.
    for (QAction *po : m_apoLockAction)
        connect(po, &QAction::toggled, this, &QVX_ChannelLabel::slLockCursor);
    m_poActLockBoth = fnAction(tr("Lock Cursor A+B"), true);
    connect(m_poActLockBoth, &QAction::triggered, this, &QVX_ChannelLabel::slLockCursorBoth);
    m_poActSettings = fnAction(tr("Settings ..."));
    connect(m_poActSettings, &QAction::triggered, this, &QVX_ChannelLabel::slSpreadSettings);
    m_poActScaleIn = fnAction(tr("Scale division (+)"));
    connect(m_poActScaleIn, &QAction::triggered, this, &QVX_ChannelLabel::slScaleDivIn);
    m_poActScaleOut = fnAction(tr("Scale division (-)"));
    connect(m_poActScaleOut, &QAction::triggered, this, &QVX_ChannelLabel::slScaleDivOut);
    m_poActOffsetPlus = fnAction(tr("Offset Zero Level (+)"));
    connect(m_poActOffsetPlus, &QAction::triggered, this, &QVX_ChannelLabel::slOffsetZeroLinePlus);
    m_poActOffsetMinus = fnAction(tr("Offset Zero Level (-)"));
    connect(m_poActOffsetMinus, &QAction::triggered, this, &QVX_ChannelLabel::slOffsetZeroLineMinus);
    m_poActOffsetReset = fnAction(tr("Offset Zero Level Reset"));
    connect(m_poActOffsetReset, &QAction::triggered, this, &QVX_ChannelLabel::slOffsetZeroLineReset);
}

// Only the menu of the label's own kind is built: a label never changes kind.
void QVX_ChannelLabel::vBuildMenu()
{
    m_poMenu = new QMenu(this);
    m_poMenu->setObjectName(QStringLiteral("channelLabelMenu"));
    m_poMenu->addAction(m_poActAddChannels);
    m_poMenu->addAction(m_poActRemoveChannel);
    m_poMenu->addAction(m_poActRemoveAll);
    m_poMenu->addAction(m_poActKeepSelected);
    m_poMenu->addAction(m_poActRemoveSelected);
    if (m_lLabelKind == 5)
        return;
    m_poMenu->addSeparator();
    if (m_lLabelKind == 4) {
        m_poMenu->addAction(m_poActSettings);
        m_poMenu->addSeparator();
        m_poMenu->addAction(m_poActScaleIn);
        m_poMenu->addAction(m_poActScaleOut);
        m_poMenu->addSeparator();
        m_poMenu->addAction(m_poActOffsetPlus);
        m_poMenu->addAction(m_poActOffsetMinus);
        m_poMenu->addAction(m_poActOffsetReset);
        m_poMenu->addSeparator();
    }
    m_poMenu->addAction(m_apoLockAction[CURSOR_A]);
    m_poMenu->addAction(m_apoLockAction[CURSOR_B]);
    m_poMenu->addAction(m_poActLockBoth);
}

void QVX_ChannelLabel::setChannel(QVX_Channel *poChannel)
{
    m_poChannel = poChannel;
    m_lChId = poChannel ? poChannel->lGetChID() : -1;
    // Resetting comes before slUpdate because it also drops the text length limit; a caller that
    // wants one sets it again after this call. The value per division survives the change of
    // channel.
    resetLockState();
    slUpdate();
}

QString QVX_ChannelLabel::sComposeText() const
{
    QString s = m_poChannel ? m_poChannel->sGetName() : QString();
    // With a limit of 5, Channel12 becomes "Chann ...", four characters over the limit, and CH1 is
    // padded to five. A limit below 1 leaves the name alone.
    if (m_lMaxTextLength >= 1) {
        if (s.size() > m_lMaxTextLength)
            s = s.left(m_lMaxTextLength) + QStringLiteral(" ...");
        else
            s = s.leftJustified(m_lMaxTextLength, QLatin1Char(' '));
    }
    if (m_lLabelKind == 4)
        s += QStringLiteral("  [") + QString::number(m_dScaledValuePerDiv, 'g', 6) + QLatin1Char(' ') +
             m_sPrefixedUnit + QStringLiteral(" / div]");
    return s;
}

void QVX_ChannelLabel::slUpdate()
{
    if (m_poChannel) {
        QPalette oPalette = palette();
        oPalette.setColor(QPalette::WindowText, m_poChannel->oGetColor());
        setPalette(oPalette);
        setToolTip(m_poChannel->sGetName());
    }
    m_sText = sComposeText();
    setText(m_sText);
}

void QVX_ChannelLabel::setMaxTextLength(bool bOn, int n)
{
    m_lMaxTextLength = bOn ? n : -1;
    m_sText = sComposeText();
    setText(m_sText);
}

void QVX_ChannelLabel::setFontPointSize(int lPointSize)
{
    QFont oFont = font();
    oFont.setPointSize(lPointSize);
    setFont(oFont);
}

// --- value per division ---

bool QVX_ChannelLabel::isOneTwoFiveValue(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return false;
    // Scales to one leading digit: 0.05 goes over 0.5 to 5 and passes, 0.03 ends at 3 and fails.
    // The slack in the loop test stops a product such as 0.9999999999 from being multiplied once
    // more.
    if (x < 1) {
        do
            x *= 10;
        while (x < 1 - kGridTolerance);
    } else {
        while (x / 10 >= 1 - kGridTolerance)
            x /= 10;
    }
    return bIsExactly(x, 1) || bIsExactly(x, 2) || bIsExactly(x, 5);
}

// Rounds down to the 1-2-5 grid: 0.03 becomes 3 times 0.01, takes mantissa 2 and gives 0.02; 70
// gives 50. It neither redraws nor emits, so the callers do that, and it leaves the range limits
// to vFinishScale.
double QVX_ChannelLabel::roundValuePerDiv(const QString &sUnit, double x)
{
    m_sUnit = sUnit;
    double r = 1;
    if (!(x > 0) || !std::isfinite(x)) {
        // Nothing to round: the finest grid value.
        m_lMantissa = 1;
        r = kMinPerDiv;
        x = 1;
    } else if (x < 1) {
        while (x < 1 - kGridTolerance) {
            x *= 10;
            r /= 10;
        }
        // The added tolerance keeps 4.9999999999 from being floored to 4 and so ending with
        // mantissa 2.
        x = std::floor(x + kGridTolerance);
    } else {
        while (x >= 10 * (1 - kGridTolerance)) {
            x /= 10;
            r *= 10;
        }
    }
    m_lMantissa = x >= 5 - kGridTolerance ? 5 : x >= 2 - kGridTolerance ? 2 : 1;
    // Repeated multiplying or dividing can leave r slightly off, so a freshly computed power
    // replaces it before later steps build on it.
    m_dDecade = dCleanDecade(r);
    m_dValuePerDiv = m_lMantissa * m_dDecade;
    QVX_CommonCalc::bScaleSI(m_sUnit, m_dScaledValuePerDiv, m_sPrefixedUnit, m_dValuePerDiv);
    m_bOnGrid = true;
    return m_dValuePerDiv;
}

double QVX_ChannelLabel::setValuePerDiv(const QString &sUnit, bool bForce, double dValue)
{
    // A value on the grid is taken over as a grid value. With bForce another one is rounded down,
    // so 3 becomes 2; without it 3 stays raw. The return value is the one now in effect, and
    // sigValuePerDivChanged is not sent.
    if (bForce || isOneTwoFiveValue(dValue)) {
        const double d = roundValuePerDiv(sUnit, dValue);
        slUpdate();
        return d;
    }
    setValuePerDivRaw(sUnit, dValue);
    return dValue;
}

void QVX_ChannelLabel::setValuePerDivRaw(const QString &sUnit, double dValue)
{
    m_dValuePerDiv = dValue;
    m_sUnit = sUnit;
    QVX_CommonCalc::bScaleSI(m_sUnit, m_dScaledValuePerDiv, m_sPrefixedUnit, m_dValuePerDiv);
    // Mantissa and decade still belong to the previous grid value now, so the steps must not use
    // them until roundValuePerDiv has set them again.
    m_bOnGrid = false;
    slUpdate();
}

void QVX_ChannelLabel::vStepDown()
{
    if (m_lMantissa == 5) {
        m_lMantissa = 2;
    } else if (m_lMantissa == 2) {
        m_lMantissa = 1;
    } else {
        // Below 1 comes 5 of the next lower decade: 1 times 0.1 becomes 5 times 0.01.
        m_lMantissa = 5;
        m_dDecade = dCleanDecade(m_dDecade / 10);
    }
    m_dValuePerDiv = m_lMantissa * m_dDecade;
}

void QVX_ChannelLabel::vStepUp()
{
    if (m_lMantissa == 1) {
        m_lMantissa = 2;
    } else if (m_lMantissa == 2) {
        m_lMantissa = 5;
    } else {
        // Above 5 comes 1 of the next higher decade: 5 times 0.1 becomes 1 times 1.
        m_lMantissa = 1;
        m_dDecade = dCleanDecade(m_dDecade * 10);
    }
    m_dValuePerDiv = m_lMantissa * m_dDecade;
}

void QVX_ChannelLabel::vFinishScale()
{
    // A step past an end falls back onto it: 1e-9 stepped down is 5e-10 and returns to 1e-9. The
    // signal below is sent in that case as well.
    if (m_dValuePerDiv < kMinPerDiv * (1 - kGridTolerance)) {
        m_lMantissa = 1;
        m_dDecade = kMinPerDiv;
    } else if (m_dValuePerDiv > kMaxPerDiv * (1 + kGridTolerance)) {
        m_lMantissa = 1;
        m_dDecade = kMaxPerDiv;
    }
    m_dValuePerDiv = m_lMantissa * m_dDecade;
    QVX_CommonCalc::bScaleSI(m_sUnit, m_dScaledValuePerDiv, m_sPrefixedUnit, m_dValuePerDiv);
    slUpdate();
    Q_EMIT sigValuePerDivChanged(m_lChId, m_dValuePerDiv, m_sUnit);
}

void QVX_ChannelLabel::slScaleDivIn()
{
    if (m_bOnGrid) {
        vStepDown();
    } else {
        const double dOld = m_dValuePerDiv;
        // A raw 3 rounds to 2 and stops there; a raw 2 rounds to itself and still needs the step
        // to 1.
        const double dRounded = roundValuePerDiv(m_sUnit, dOld);
        // Rounding down already gave a finer division: that is the step.
        if (!(dRounded < dOld))
            vStepDown();
    }
    vFinishScale();
}

void QVX_ChannelLabel::slScaleDivOut()
{
    // Rounding down first and then stepping up gives the next grid value above: a raw 3 goes to 2,
    // then to 5.
    if (!m_bOnGrid)
        roundValuePerDiv(m_sUnit, m_dValuePerDiv);
    vStepUp();
    vFinishScale();
}

// --- cursor locks ---

void QVX_ChannelLabel::setLockCursorChecked(DISPLAY_CURSOR eCursor, bool bLocked)
{
    // The mask keeps the index within the two actions. A changed tick raises toggled and so runs
    // slLockCursor, which updates m_abLocked and emits sigLockCursor.
    m_apoLockAction[eCursor & 1]->setChecked(bLocked);
}

void QVX_ChannelLabel::resetLockState()
{
    // Signals are blocked so that a label being reused does not report an unlock under its new
    // channel id, which setChannel has already stored.
    for (int c = 0; c < 2; ++c) {
        m_abLocked[c] = false;
        const QSignalBlocker oBlock(m_apoLockAction[c]);
        m_apoLockAction[c]->setChecked(false);
    }
    {
        const QSignalBlocker oBlock(m_poActLockBoth);
        m_poActLockBoth->setChecked(false);
    }
    bMarked = false;
    bSelected = false;
    bInsertBefore = false;
    bInsertAfter = false;
    m_lMaxTextLength = -1;
    update();
}

void QVX_ChannelLabel::slLockCursor(bool bState)
{
    // The two lock actions share this slot and sender() tells them apart; a direct call that no
    // signal started counts as cursor A.
    const DISPLAY_CURSOR eCursor = sender() == m_apoLockAction[CURSOR_B] ? CURSOR_B : CURSOR_A;
    m_abLocked[eCursor] = bState;
    {
        const QSignalBlocker oBlock(m_poActLockBoth);
        m_poActLockBoth->setChecked(m_abLocked[CURSOR_A] && m_abLocked[CURSOR_B]);
    }
    Q_EMIT sigLockCursor(eCursor, m_lChId, bState);
    update();
}

void QVX_ChannelLabel::slLockCursorBoth(bool bState)
{
    // Each lock action that changes runs its own lock as well.
    m_apoLockAction[CURSOR_A]->setChecked(bState);
    m_apoLockAction[CURSOR_B]->setChecked(bState);
    // When both locks are set from none, slLockCursor has already run twice here. After the first
    // run A+B was briefly unticked, because B was still free; the second ticked it again.
    m_abLocked[CURSOR_A] = bState;
    m_abLocked[CURSOR_B] = bState;
    // These are sent even for an action that already had the state and so stayed silent. A
    // listener can therefore get the same lock twice.
    Q_EMIT sigLockCursor(CURSOR_A, m_lChId, bState);
    Q_EMIT sigLockCursor(CURSOR_B, m_lChId, bState);
    update();
}

void QVX_ChannelLabel::slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor)
{
    m_aoCursorColor[eCursor & 1] = oColor;
    update();
}

void QVX_ChannelLabel::slRemoveChannel() { Q_EMIT sigRemoveChannel(m_lChId); }
void QVX_ChannelLabel::slSpreadSettings() { Q_EMIT sigSpreadSettings(m_poChannel); }
void QVX_ChannelLabel::slOffsetZeroLinePlus() { Q_EMIT sigSetOffsetZeroLine(m_lChId, 1); }
void QVX_ChannelLabel::slOffsetZeroLineMinus() { Q_EMIT sigSetOffsetZeroLine(m_lChId, -1); }
void QVX_ChannelLabel::slOffsetZeroLineReset() { Q_EMIT sigSetOffsetZeroLine(m_lChId, 0); }

void QVX_ChannelLabel::setMapValue(const QString &sKey, const QVariant &oValue) { m_moProperties.insert(sKey, oValue); }
QVariant QVX_ChannelLabel::getMapValue(const QString &sKey) const { return m_moProperties.value(sKey); }

// --- mouse, wheel and keys ---

void QVX_ChannelLabel::mousePressEvent(QMouseEvent *poEvent)
{
    if (poEvent->button() == Qt::LeftButton) {
        if (poEvent->modifiers() == Qt::ControlModifier) {
            bMarked = !bMarked;
            update();
        }
        if (bDragEnabled)
            m_oPressPos = poEvent->pos();
    }
    // Kind 4 needs the keyboard focus for its Up and Down steps in keyPressEvent.
    if (m_lLabelKind == 4)
        setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(poEvent);
}

// Reports the click on release rather than on press, so a press can still become a drag. A release
// with Ctrl alone belongs to marking and reports nothing.
void QVX_ChannelLabel::mouseReleaseEvent(QMouseEvent *poEvent)
{
    // A release at (-1, -1) is the one a finished drag sends: no click.
    if (poEvent->button() == Qt::LeftButton && poEvent->modifiers() != Qt::ControlModifier &&
        poEvent->pos() != QPoint(-1, -1))
        Q_EMIT sigLabelClicked(m_lChId);
    // Releases go on to the panel.
    poEvent->ignore();
}

void QVX_ChannelLabel::mouseDoubleClickEvent(QMouseEvent *poEvent)
{
    if (m_lLabelKind == 4)
        Q_EMIT sigSpreadSettings(m_poChannel);
    QLabel::mouseDoubleClickEvent(poEvent);
}

void QVX_ChannelLabel::mouseMoveEvent(QMouseEvent *poEvent)
{
    if ((poEvent->buttons() & Qt::LeftButton) && bDragEnabled &&
        (poEvent->pos() - m_oPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag runs its own event loop, and a slot may delete this label meanwhile, so nothing
        // of it is touched afterwards.
        vStartDrag();
        return;
    }
    QLabel::mouseMoveEvent(poEvent);
}

void QVX_ChannelLabel::wheelEvent(QWheelEvent *poEvent)
{
    // Labels that are not selected pass the wheel on, so scrolling over them changes no scale.
    if (m_lLabelKind == 4 && bSelected) {
        if (poEvent->angleDelta().y() > 0)
            slScaleDivIn();
        else
            slScaleDivOut();
        poEvent->accept();
        return;
    }
    QLabel::wheelEvent(poEvent);
}

void QVX_ChannelLabel::keyPressEvent(QKeyEvent *poEvent)
{
    if (m_lLabelKind == 4 && bSelected && poEvent->key() == Qt::Key_Up) {
        slScaleDivIn();
        return;
    }
    if (m_lLabelKind == 4 && bSelected && poEvent->key() == Qt::Key_Down) {
        slScaleDivOut();
        return;
    }
    // Keys not used here go on, which lets Delete reach a parent panel that removes the selected
    // channel.
    QLabel::keyPressEvent(poEvent);
}

QMenu *QVX_ChannelLabel::poPrepareContextMenu()
{
    m_poActKeepSelected->setVisible(bMarked);
    m_poActRemoveSelected->setVisible(bMarked);
    return m_poMenu;
}

void QVX_ChannelLabel::contextMenuEvent(QContextMenuEvent *poEvent)
{
    // By the time exec returns, a chosen action has run its slots and may have removed the
    // channel, so just the event is used afterwards.
    poPrepareContextMenu()->exec(poEvent->globalPos());
    poEvent->accept();
}

// --- painting ---

void QVX_ChannelLabel::paintEvent(QPaintEvent *poEvent)
{
    const int w = width();
    const int h = height();
    {
        // This painter must be gone before QLabel::paintEvent opens its own on the same widget;
        // the inner block ends it. Painting the marks first also keeps the text on top of them.
        QPainter oPainter(this);
        if (bMarked)
            oPainter.fillRect(QRect(QPoint(0, 0), QPoint(w - 6, h - 1)), Qt::lightGray);
        if (bSelected) {
            const int lFlags = Qt::AlignLeft | Qt::AlignVCenter | (wordWrap() ? Qt::TextWordWrap : 0);
            QRect oText = fontMetrics().boundingRect(contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
                                                     lFlags, text());
            oText.adjust(-1, 0, 3, 0);
            oPainter.setPen(palette().color(QPalette::WindowText));
            oPainter.drawRect(oText);
        }
        if (m_abLocked[CURSOR_A])
            oPainter.fillRect(QRect(5, 0, 4, 4), m_aoCursorColor[CURSOR_A]);
        if (m_abLocked[CURSOR_B])
            oPainter.fillRect(QRect(10, 0, 4, 4), m_aoCursorColor[CURSOR_B]);
        if (bShowDropMarks) {
            oPainter.setPen(Qt::lightGray);
            oPainter.setBrush(Qt::lightGray);
            const double dW = w;
            const double dH = h;
            if (bInsertBefore)
                oPainter.drawPolygon(QPolygonF({QPointF(dW / 4, dH / 5), QPointF(3 * dW / 4, dH / 5), QPointF(dW / 2, 0)}));
            if (bInsertAfter)
                oPainter.drawPolygon(QPolygonF({QPointF(dW / 4, dH - 5 - dH / 5), QPointF(3 * dW / 4, dH - 5 - dH / 5),
                                                QPointF(dW / 2, dH - 5)}));
            if (bDropLeft)
                oPainter.drawLine(1, 2, 1, h - 2);
            if (bDropRight)
                oPainter.drawLine(w - 1, 2, w - 1, h - 2);
        }
    }
    QLabel::paintEvent(poEvent);
}

// --- drag and drop ---

QMimeData *QVX_ChannelLabel::poCreateDragData() const
{
    QByteArray ay;
    QDataStream oStream(&ay, QIODevice::WriteOnly);
    // A qint32 takes four bytes, the size bReadSingleId asks for; id 258 is written as the bytes
    // 0, 0, 1, 2.
    oStream << qint32(m_lChId);
    auto *poMime = new QMimeData;
    poMime->setData(m_sMimeFormat, ay);
    return poMime;
}

void QVX_ChannelLabel::vClearDragProperties()
{
    // The DisplayId entry stays, since bSameDisplay needs it for later drags.
    m_moProperties.remove(kChIdToMove);
    m_moProperties.remove(kInsertAfter);
}

void QVX_ChannelLabel::vStartDrag()
{
    // What an earlier drop wrote must not steer this drag.
    vClearDragProperties();
    Q_EMIT sigChannelDragAndDrop(true);
    QPointer<QVX_ChannelLabel> poSelf(this);
    auto *poDrag = new QDrag(this);
    // QDrag takes ownership of the data, and Qt deletes the drag object itself after exec.
    poDrag->setMimeData(poCreateDragData());
    QPixmap oIcon(QStringLiteral(":/resources/images/channelenable.png"));
    if (oIcon.isNull()) {
        oIcon = QPixmap(16, 12);
        oIcon.fill(m_poChannel ? m_poChannel->oGetColor() : QColor(Qt::gray));
    }
    poDrag->setPixmap(oIcon);
    // exec returns when the drop is over. A target label of this display has written its two
    // entries into this label's map by then.
    const Qt::DropAction eResult = poDrag->exec(Qt::CopyAction | Qt::MoveAction);
    if (!poSelf)
        return;
    Q_EMIT sigChannelDragAndDrop(false);
    vFinishDrag(eResult);
}

void QVX_ChannelLabel::vFinishDrag(Qt::DropAction eResult)
{
    // Both entries are read before they are cleared. Channel 3 dropped to the right of channel 7
    // gives sigMoveChannel(3, 7, true). A CopyAction matches no branch below, so the channel stays
    // here too.
    const QVariant oMoveTo = getMapValue(kChIdToMove);
    const QVariant oAfter = getMapValue(kInsertAfter);
    vClearDragProperties();
    if (eResult == Qt::MoveAction && oMoveTo.isValid() && oAfter.isValid()) {
        // A label of this display was the target.
        Q_EMIT sigMoveChannel(m_lChId, oMoveTo.toInt(), oAfter.toBool());
    } else if (eResult == Qt::MoveAction || eResult == Qt::TargetMoveAction) {
        // Another display took the channel over.
        Q_EMIT sigRemoveChannel(m_lChId);
    } else if (eResult == Qt::IgnoreAction) {
        // Dropped where nothing took it: out of every display.
        QPointer<QVX_ChannelLabel> poSelf(this);
        Q_EMIT sigRemoveChannel(m_lChId);
        // The removal may have deleted the label, hence the guard. The release sent here ends the
        // press that began the drag, and its position keeps it from counting as a click.
        if (poSelf) {
            QMouseEvent oRelease(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(this, &oRelease);
        }
    }
}

bool QVX_ChannelLabel::bReadSingleId(const QMimeData *poMime, int &rlId) const
{
    if (!poMime || !poMime->hasFormat(m_sMimeFormat))
        return false;
    // One whole id: more belong to the panel and the display, fewer bytes
    // are no id at all.
    const QByteArray ay = poMime->data(m_sMimeFormat);
    // Eight bytes would be two ids and are refused here, which leaves the event to the parent.
    if (ay.size() != 4)
        return false;
    QDataStream oStream(ay);
    qint32 l = 0;
    oStream >> l;
    if (oStream.status() != QDataStream::Ok)
        return false;
    rlId = l;
    return true;
}

// Display numbers count per display type, so the panel decides too.
bool QVX_ChannelLabel::bSameDisplay(const QVX_ChannelLabel *poOther) const
{
    // A null poOther gives an invalid entry, and the chain of tests then ends before the pointer
    // is used.
    const QVariant oMine = getMapValue(kDisplayId);
    const QVariant oTheirs = poOther ? poOther->getMapValue(kDisplayId) : QVariant();
    return oMine.isValid() && oTheirs.isValid() && oMine.toInt() == oTheirs.toInt() &&
           poOther->parentWidget() == parentWidget();
}

bool QVX_ChannelLabel::bComesBefore(const QWidget *poOther) const
{
    // A narrow panel wraps its labels into rows: one from a row above comes
    // before this label wherever it stands in its row, and one of this row
    // by its x. Labels of another panel have no common rows; their x decides.
    if (poOther->parentWidget() != parentWidget())
        return poOther->x() < x();
    // For a label at y 20 with height 20, a middle of 10 lies in a row above and a middle of 30 in
    // the same row. A middle of 45 lies in a row below, which returns false.
    const int lOtherMiddle = poOther->y() + poOther->height() / 2;
    if (lOtherMiddle < y())
        return true;
    return lOtherMiddle < y() + height() && poOther->x() < x();
}

void QVX_ChannelLabel::dragEnterEvent(QDragEnterEvent *poEvent)
{
    int lId = 0;
    if (bReadSingleId(poEvent->mimeData(), lId))
        poEvent->acceptProposedAction();
    else
        poEvent->ignore();
}

void QVX_ChannelLabel::dragMoveEvent(QDragMoveEvent *poEvent)
{
    // Kinds 3 and 4 go by the upper and lower half: at height 20, y 11 inserts after and y 10
    // before. Other kinds go by where the dragged label stands.
    if (m_lLabelKind == 3 || m_lLabelKind == 4) {
        if (!bAllowInsertAfter) {
            bInsertBefore = true;
        } else if (poEvent->pos().y() > height() / 2) {
            bInsertAfter = true;
            bInsertBefore = false;
        } else {
            bInsertBefore = true;
            bInsertAfter = false;
        }
    } else if (auto *poSource = qobject_cast<QVX_ChannelLabel *>(poEvent->source())) {
        if (poSource == this) {
            bDropLeft = false;
            bDropRight = false;
        } else if (bComesBefore(poSource)) {
            // A label that stands before this one is put after it, so dragging it one place to the
            // right swaps the two; a later one goes in front.
            bDropRight = true;
            bDropLeft = false;
        } else {
            bDropLeft = true;
            bDropRight = false;
        }
    }
    update();
    QLabel::dragMoveEvent(poEvent);
}

void QVX_ChannelLabel::dragLeaveEvent(QDragLeaveEvent *poEvent)
{
    bInsertBefore = false;
    bInsertAfter = false;
    bDropLeft = false;
    bDropRight = false;
    update();
    QLabel::dragLeaveEvent(poEvent);
}

void QVX_ChannelLabel::dropEvent(QDropEvent *poEvent)
{
    int lId = 0;
    if (!bReadSingleId(poEvent->mimeData(), lId)) {
        poEvent->ignore();
        return;
    }
    auto *poSource = qobject_cast<QVX_ChannelLabel *>(poEvent->source());
    // The edge marks say where the channel goes: right of this label means after it.
    const bool bAfter = (m_lLabelKind == 3 || m_lLabelKind == 4) ? !bInsertBefore : !bDropLeft;
    // Refused until a branch below takes it; an ignored drop goes up to the parent widget.
    poEvent->ignore();
    if (poSource && bSameDisplay(poSource)) {
        // The source's vFinishDrag reads these two entries after its exec returns. A label dropped
        // on itself can get here too and yields a move of a channel onto itself, which the
        // receiver has to allow for.
        poSource->setMapValue(kChIdToMove, m_lChId);
        poSource->setMapValue(kInsertAfter, bAfter);
        // Set outright because the proposed action may be a copy, and vFinishDrag reports a move
        // within the display just for MoveAction.
        poEvent->setDropAction(Qt::MoveAction);
        poEvent->accept();
    } else if (m_lLabelKind <= 2) {
        // A label of another display goes on to that display's frame.
        if (!poSource) {
            // The channel this label already shows is not requested again, yet the drop counts as
            // taken.
            if (lId != m_lChId)
                Q_EMIT sigAddChannel(lId);
            poEvent->acceptProposedAction();
        }
    } else if (!poSource || (poSource->getMapValue(kDisplayId).isValid() && getMapValue(kDisplayId).isValid())) {
        // No map entries are written here, so a source label whose drag ends as a move finds none
        // and emits sigRemoveChannel, which hands the channel over.
        Q_EMIT sigInsertChannel(lId, m_lChId, bAfter);
        poEvent->acceptProposedAction();
    }
    bInsertBefore = false;
    bInsertAfter = false;
    bDropLeft = false;
    bDropRight = false;
    update();
}
