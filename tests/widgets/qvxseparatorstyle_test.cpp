// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's separator style on a real main window with docks: each
// separator shows the picture of its own orientation, centred and alone on
// the window's background, and the docks themselves keep the application
// style.
#include "widgets/qvx_separatorstyle.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Writes a picture of one colour and returns its path.
QString sWritePicture(const QTemporaryDir &roDir, const QString &sName, const QSize &oSize, const QColor &oColor)
{
    QImage oImage(oSize, QImage::Format_ARGB32);
    oImage.fill(oColor);
    const QString sPath = roDir.filePath(sName);
    return oImage.save(sPath) ? sPath : QString();
}

QDockWidget *poDock(QMainWindow *poWindow, const QString &sTitle)
{
    auto *poDock = new QDockWidget(sTitle, poWindow);
    poDock->setObjectName(sTitle);
    auto *poContent = new QLabel(sTitle, poDock);
    poContent->setMinimumSize(120, 80);
    poDock->setWidget(poContent);
    return poDock;
}
}  // namespace

class QVX_SeparatorStyleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separatorsShowTheirPicture();
};

void QVX_SeparatorStyleTest::separatorsShowTheirPicture()
{
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    const QSize oWide(18, 6), oTall(6, 18);
    const QString sHorizontal = sWritePicture(oDir, QStringLiteral("h.png"), oWide, Qt::red);
    const QString sVertical = sWritePicture(oDir, QStringLiteral("v.png"), oTall, Qt::blue);
    QVERIFY(!sHorizontal.isEmpty() && !sVertical.isEmpty());

    QMainWindow oWindow;
    auto *poStyle = new QVX_SeparatorStyle(sHorizontal, sVertical);
    poStyle->setParent(&oWindow);
    oWindow.setStyle(poStyle);
    auto *poCentral = new QLabel(QStringLiteral("central"), &oWindow);
    oWindow.setCentralWidget(poCentral);
    QDockWidget *poTop = poDock(&oWindow, QStringLiteral("top"));
    QDockWidget *poBottom = poDock(&oWindow, QStringLiteral("bottom"));
    oWindow.addDockWidget(Qt::LeftDockWidgetArea, poTop);
    oWindow.addDockWidget(Qt::LeftDockWidgetArea, poBottom);
    oWindow.resize(600, 500);
    oWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
    QCOMPARE(poTop->style(), QApplication::style());

    const QImage oShot = oWindow.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor oBackground = oWindow.palette().color(QPalette::Window);
    // The bar between the stacked docks lies across (the wide picture), the
    // one between the docks and the central widget runs down (the tall one).
    struct ST_Case
    {
        const char *pszName;
        QRect oBar;
        QSize oPicture;
        QColor oColor;
    };
    const QRect oTop = poTop->geometry(), oBottom = poBottom->geometry();
    const ST_Case aoCases[] = {
        {"across", QRect(oTop.left(), oTop.bottom() + 1, oTop.width(), oBottom.top() - oTop.bottom() - 1), oWide,
         Qt::red},
        {"down", QRect(oTop.right() + 1, oTop.top(), poCentral->geometry().left() - oTop.right() - 1,
                       oBottom.bottom() - oTop.top() + 1),
         oTall, Qt::blue},
    };
    for (const ST_Case &roCase : aoCases) {
        QVERIFY2(roCase.oBar.width() > 0 && roCase.oBar.height() > 0, roCase.pszName);
        QImage oExpected(roCase.oBar.size(), QImage::Format_RGB32);
        oExpected.fill(oBackground);
        {
            QPainter oPainter(&oExpected);
            const QRect oPlace = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, roCase.oPicture,
                                                     QRect(QPoint(), roCase.oBar.size()));
            oPainter.fillRect(oPlace, roCase.oColor);
        }
        QCOMPARE(oShot.copy(roCase.oBar), oExpected);
    }
}

QTEST_MAIN(QVX_SeparatorStyleTest)
#include "qvxseparatorstyle_test.moc"
