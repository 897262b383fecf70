// SPDX-License-Identifier: GPL-3.0-or-later
// The display's area and colour dialogs, opened for real and driven
// through their fields.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/display/qvx_dlgdisplaycolors.h"
#include "dialogs/display/qvx_dlgzoomto.h"
#include "tests/guisupport/qvxdialoganswerer.h"

class QvxDisplayDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoomToAcceptsOnlyARange_data()
    {
        QTest::addColumn<QString>("sMin");
        QTest::addColumn<QString>("sMax");
        QTest::addColumn<bool>("bOk");
        QTest::newRow("range") << "-1.5" << "2e3" << true;
        QTest::newRow("equal") << "3" << "3" << false;
        QTest::newRow("reversed") << "4" << "3" << false;
        QTest::newRow("not a number") << "nan" << "3" << false;
        QTest::newRow("infinite") << "-1" << "inf" << false;
        QTest::newRow("text") << "one" << "3" << false;
        QTest::newRow("empty") << "" << "3" << false;
    }

    void zoomToAcceptsOnlyARange()
    {
        QFETCH(QString, sMin);
        QFETCH(QString, sMax);
        QFETCH(bool, bOk);
        QVX_DlgZoomTo oDlg(3, QStringLiteral("V"), nullptr, -4, 4);
        bool bEnabled = false;
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
            QVX_DialogAnswerer::bSetField(po, QStringLiteral("MinimumEdit"), sMin);
            QVX_DialogAnswerer::bSetField(po, QStringLiteral("MaximumEdit"), sMax);
            bEnabled = po->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            return QVX_DialogAnswerer::bClick(po, bEnabled ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        const int lResult = oDlg.exec();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(bEnabled, bOk);
        QCOMPARE(lResult == QDialog::Accepted, bOk);
        if (bOk) {
            QCOMPARE(oDlg.dGetMin(), sMin.toDouble());
            QCOMPARE(oDlg.dGetMax(), sMax.toDouble());
        }
    }

    void coloursWriteBackOnlyOnOk()
    {
        // Two palettes; the grid list is one entry short (a damaged record).
        QVector<QColor> voBack{Qt::black, Qt::white};
        QVector<QColor> voGrid{Qt::green};
        bool bAll = false, bDefault = false;
        int lPalette = 0;
        for (const bool bAccept : {false, true}) {
            QVX_DlgDisplayColors oDlg(2);
            oDlg.vSetApplyToAll(&bAll);
            oDlg.vSetSaveAsDefault(&bDefault);
            oDlg.vSetPaletteIndex(&lPalette);
            oDlg.vSetBackgroundColors(&voBack);
            oDlg.vSetGridColors(&voGrid);
            bool bGridOffered = true;
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDisplayColors"), [&](QWidget* po) {
                auto* poDlg = static_cast<QVX_DlgDisplayColors*>(po);
                QVX_DialogAnswerer::bSetField(po, QStringLiteral("PaletteCombo"), QStringLiteral("Palette 2"));
                bGridOffered = po->findChild<QPushButton*>(QStringLiteral("ColorButton1"))->isEnabled();
                poDlg->vPickColor(QVX_DlgDisplayColors::ROW_BACKGROUND, QColor(1, 2, 3));
                poDlg->vPickColor(QVX_DlgDisplayColors::ROW_GRID, QColor(4, 5, 6));
                QVX_DialogAnswerer::bSetField(po, QStringLiteral("SaveAsDefaultCheck"), true);
                return QVX_DialogAnswerer::bClick(po, bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            });
            oDlg.exec();
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QVERIFY(!bGridOffered);
            QCOMPARE(voBack, QVector<QColor>({Qt::black, bAccept ? QColor(1, 2, 3) : QColor(Qt::white)}));
            QCOMPARE(voGrid, QVector<QColor>({Qt::green}));
            QCOMPARE(bDefault, bAccept);
            QCOMPARE(bAll, false);
            QCOMPARE(lPalette, bAccept ? 1 : 0);
        }
    }
};

QTEST_MAIN(QvxDisplayDialogsTest)
#include "qvxdisplaydialogs_test.moc"
