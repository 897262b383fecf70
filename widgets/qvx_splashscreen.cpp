// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_splashscreen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "settings/qvx_settings.h"

namespace {
const int lHintPointSize = 16;
const QPoint oViewerHintBaseline(10, 25);
const QPoint oStartManagerHintBaseline(200, 25);
// Smallest space between the two hints when the first one reaches past
// where the second one starts.
const int lHintGap = 20;

// The hints are the program's own key names and stay untranslated.
QString sViewerHint()
{
    return QStringLiteral("F1 = Start as Viewer");
}

QFont oHintFont()
{
    QFont oFont = QApplication::font();
    oFont.setPointSize(lHintPointSize);
    oFont.setBold(true);
    return oFont;
}
}

QVX_SplashScreen::QVX_SplashScreen(bool bShowStartDlg, QPixmap oPicture, Qt::WindowFlags oFlags)
    : QSplashScreen(QPixmap(), oFlags), m_bShowStartDlg(bShowStartDlg)
{
    // The base class gets the picture only once it carries the hint, so the
    // painter below writes into pixels nothing else shares (no copy of the
    // whole picture at start). A pixmap has no move constructor: the
    // argument is swapped in, not copied.
    m_oBasePicture.swap(oPicture);
    vDrawText(m_oBasePicture, oViewerHintBaseline, sViewerHint());
    setPixmap(m_oBasePicture);
    m_oHeldMessage.setSingleShot(true);
    connect(&m_oHeldMessage, &QTimer::timeout, this, &QVX_SplashScreen::vFlushMessage);
}

void QVX_SplashScreen::showMessage(const QString &sMessage, int lAlignment, const QColor &oColor)
{
    if (!m_oHeldMessage.isActive()
        && (!m_oSinceMessagePaint.isValid() || m_oSinceMessagePaint.elapsed() >= m_lMessageIntervalMs)) {
        QSplashScreen::showMessage(sMessage, lAlignment, oColor);  // paints at once
        m_oSinceMessagePaint.start();
        return;
    }
    // The base class keeps the message and repaints; with updates off the
    // repaint is left out until the interval ends.
    setUpdatesEnabled(false);
    QSplashScreen::showMessage(sMessage, lAlignment, oColor);
    if (!m_oHeldMessage.isActive())
        m_oHeldMessage.start(qMax(0, m_lMessageIntervalMs - static_cast<int>(m_oSinceMessagePaint.elapsed())));
}

void QVX_SplashScreen::vFlushMessage()
{
    m_oHeldMessage.stop();
    if (updatesEnabled())
        return;
    setUpdatesEnabled(true);
    QWidget::repaint();
    m_oSinceMessagePaint.start();
}

void QVX_SplashScreen::vDrawText(QPixmap &roPicture, const QPoint &oBaseline, const QString &sText) const
{
    if (roPicture.isNull())
        return;
    QPainter oPainter(&roPicture);
    oPainter.setFont(oHintFont());
    oPainter.setPen(QColor(Qt::darkCyan));
    oPainter.drawText(oBaseline, sText);
}

QPixmap QVX_SplashScreen::oPictureWithText(const QPixmap &oPicture, const QPoint &oBaseline,
                                           const QString &sText) const
{
    QPixmap oResult = oPicture.copy();
    vDrawText(oResult, oBaseline, sText);
    return oResult;
}

void QVX_SplashScreen::drawStartManagerHint(bool bDraw)
{
    if (!bDraw) {
        setPixmap(m_oBasePicture);
        return;
    }
    const QString sHint = m_bShowStartDlg ? QStringLiteral("Start Manager selected")
                                          : QStringLiteral("F5 = Show Start Manager");
    // With a wide default font the F1 hint can reach past the F5 hint's
    // place; the F5 hint then moves right instead of overwriting it.
    QPoint oBaseline = oStartManagerHintBaseline;
    const int lViewerHintEnd = oViewerHintBaseline.x()
                               + QFontMetrics(oHintFont()).horizontalAdvance(sViewerHint());
    oBaseline.setX(qMax(oBaseline.x(), lViewerHintEnd + lHintGap));
    setPixmap(oPictureWithText(m_oBasePicture, oBaseline, sHint));
}

void QVX_SplashScreen::keyPressEvent(QKeyEvent *poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_F1:
        m_bViewerModeRequest = true;
        vWriteViewerModeToSettings();
        break;
    case Qt::Key_F5:
        if (!m_bShowStartDlg) {
            m_bShowStartDlg = true;
            vWriteShowStartDlgToSettings();
            drawStartManagerHint(true);
        }
        break;
    default:
        break;
    }
    poEvent->accept();
}

// The F1 choice goes to the application settings as their viewer request,
// which also switches the viewer flag on.
void QVX_SplashScreen::vWriteViewerModeToSettings()
{
    QVX_Settings::poGetInstance()->vSetViewerMode(true);
    Q_EMIT sigViewerModeRequested(true);
}

// The F5 choice goes to the application settings' show-start-dialog flag,
// which they store persistently at once.
void QVX_SplashScreen::vWriteShowStartDlgToSettings()
{
    QVX_Settings::poGetInstance()->vSetShowStartDlg(true);
    Q_EMIT sigShowStartDlgRequested(true);
}
