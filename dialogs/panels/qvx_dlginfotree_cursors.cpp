// SPDX-License-Identifier: GPL-3.0-or-later
// The info tree's cursor rows: what each display's record says about its two
// cursors and their difference, written into the rows its items object
// made, and the report template name of a cursor row. The slots run on
// every cursor move of every display, so they only set texts, visibility
// and colours; the FFT harmonic rows are the one thing made and deleted
// here, and only when a cursor's number of harmonics changes.
#include "dialogs/panels/qvx_dlginfotree.h"

#include "calculation/analogdisplayinfo.h"
#include "dialogs/panels/analogdisplayinfoitems.h"
#include "calculation/digitaldisplayinfo.h"
#include "dialogs/panels/digitaldisplayinfoitems.h"
#include "calculation/fftdisplayinfo.h"
#include "dialogs/panels/fftdisplayinfoitems.h"
#include "calculation/histogramdisplayinfo.h"
#include "dialogs/panels/histogramdisplayinfoitems.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/qvx_settings.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "calculation/spreaddisplayinfo.h"
#include "dialogs/panels/spreaddisplayinfoitems.h"
#include "calculation/xydisplayinfo.h"
#include "dialogs/panels/xydisplayinfoitems.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char *const kpszHarmIcon = ":/resources/images/harmcursanalogleft.png";

QChar cCursorLetter(int lCursor) { return QLatin1String("AB").at(lCursor & 1); }

// Truncation toward zero into the integer type, saturating at its limits
// (a record may hold any double; a plain cast of one out of range is
// undefined).
template <class TInt>
TInt tTruncated(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(std::numeric_limits<TInt>::max()))
        return std::numeric_limits<TInt>::max();
    if (d <= static_cast<double>(std::numeric_limits<TInt>::min()))
        return std::numeric_limits<TInt>::min();
    return static_cast<TInt>(d);
}

QString sSampleNr(const QVX_UnitValue &roValue)
{
    return QString::number(tTruncated<qint64>(roValue.dBaseValue));
}

// Lower-case hexadecimal digits of the code under the mask, no leading zeros.
QString sMaskedHex(int32_t lCode, uint32_t dwMask)
{
    return QString::number(static_cast<uint32_t>(lCode) & dwMask, 16);
}

// The mask of the raw codes under the settings the tree was given, else
// under the application's.
uint32_t dwRawMask(const QVX_Settings *poSettings)
{
    if (!poSettings)
        return dwGetRawCodeMask();
    return dwGetRawCodeMask(poSettings->lGetInterpolationFactor(), poSettings->lGetInterpolationResolutionFactor());
}

// The unit a value is shown in: a custom value keeps its unit text as its
// base unit.
QString sUnitName(const QVX_UnitValue &roValue) { return roValue.sGetUnitText(roValue.dwUnitId); }

void vSetText(QTreeWidgetItem *poRow, const QString &sText)
{
    if (poRow)
        poRow->setText(0, sText);
}

void vSetVisible(QTreeWidgetItem *poRow, bool bVisible)
{
    if (poRow)
        poRow->setHidden(!bVisible);
}

QString sCursorText(int lCursor, const QVX_UnitValue &roX)
{
    return QStringLiteral("Cursor %1  %2").arg(cCursorLetter(lCursor)).arg(roX.sGetDisplayText());
}

QString sDiffText(const QVX_UnitValue &roDiffX)
{
    return QStringLiteral("Cursor B-A  %1").arg(roDiffX.sGetDisplayText());
}

QString sFrequencyText(const QVX_UnitValue &roFrequency)
{
    return QStringLiteral("x(Hz) = %1").arg(roFrequency.sGetDisplayText());
}

// A cursor's custom row: its text while the custom value is shown, hidden
// while it is not.
void vSetCustomRow(QTreeWidgetItem *poRow, const AnalogDisplayInfo &roInfo, int lCursor)
{
    const bool bShown = roInfo.aoCursor[lCursor].oCustomY.bValid;
    if (bShown)
        vSetText(poRow, sFormatCursorYValue(roInfo, lCursor));
    vSetVisible(poRow, bShown);
}

// The custom difference exists only between two values of one unit; in
// any other case the row hides and keeps its last text.
void vSetDiffCustomRow(QTreeWidgetItem *poRow, const AnalogDisplayInfo &roInfo, const QString &sText)
{
    const QVX_UnitValue &roA = roInfo.aoCursor[CURSOR_A].oCustomY;
    const QVX_UnitValue &roB = roInfo.aoCursor[CURSOR_B].oCustomY;
    const bool bShown = roA.bValid && roB.bValid && sUnitName(roA) == sUnitName(roB);
    if (bShown)
        vSetText(poRow, sText);
    vSetVisible(poRow, bShown);
}

// Both cursors of an analog-family record with their custom and raw rows,
// the difference row, the frequency row and the difference value rows:
// analog displays (and the raw part nowhere else).
template <class TItems>
void vFillAnalogRows(TItems *poItems, const AnalogDisplayInfo &roInfo, bool bRawOn, uint32_t dwMask,
                     const QString &sDiffCustom)
{
    for (int i = 0; i < 2; ++i) {
        const AnalogCursorInfo &roCursor = roInfo.aoCursor[i];
        QString sText = sCursorText(i, roCursor.oX);
        if (roCursor.oY.bValid)
            sText += QStringLiteral("  %1").arg(roCursor.oY.sGetDisplayText());
        vSetText(poItems->oCursors[i].poItem, sText);
        vSetCustomRow(poItems->poCustomItem[i], roInfo, i);
        if (roCursor.oRawY.bValid) {
            const int32_t lRaw = tTruncated<int32_t>(roCursor.oRawY.dBaseValue);
            vSetText(poItems->poRawItem[i],
                     QStringLiteral("%1 %2")
                         .arg(QStringLiteral("Samplenr. %1").arg(sSampleNr(roCursor.oRawX)),
                              QStringLiteral("Raw:  %1  0x%2").arg(lRaw).arg(sMaskedHex(lRaw, dwMask))));
        }
        vSetVisible(poItems->poRawItem[i], bRawOn && roCursor.oRawX.bValid && roCursor.oRawY.bValid);
    }
    QString sDiff = sDiffText(roInfo.oDiffX);
    if (roInfo.oDiffY.bValid)
        sDiff += QStringLiteral("  %1").arg(roInfo.oDiffY.sGetDisplayText());
    vSetText(poItems->poDiffItem, sDiff);
    vSetText(poItems->poFreqItem, sFrequencyText(roInfo.oFrequency));
    vSetVisible(poItems->poFreqItem, roInfo.oFrequency.bValid);
    vSetDiffCustomRow(poItems->poDiffCustomItem, roInfo, sDiffCustom);
    if (roInfo.oDiffRawY.bValid) {
        const double dRawA = roInfo.aoCursor[CURSOR_A].oRawY.dBaseValue;
        const double dRawB = roInfo.aoCursor[CURSOR_B].oRawY.dBaseValue;
        const double dDiff = static_cast<double>(tTruncated<int32_t>(dRawB)) - dRawA;
        const qint64 llSamples = tTruncated<qint64>(roInfo.aoCursor[CURSOR_B].oRawX.dBaseValue) -
                                 tTruncated<qint64>(roInfo.aoCursor[CURSOR_A].oRawX.dBaseValue);
        vSetText(poItems->poDiffRawItem,
                 QStringLiteral("%1 %2")
                     .arg(QStringLiteral("%1: %2").arg(QChar(0x0394)).arg(llSamples),
                          QStringLiteral("Raw: %1 0x%2")
                              .arg(QString::number(dDiff, 'g', 6),
                                   sMaskedHex(tTruncated<int32_t>(dRawB - dRawA), dwMask))));
    }
    vSetVisible(poItems->poDiffRawItem, bRawOn && roInfo.oDiffRawX.bValid && roInfo.oDiffRawY.bValid);
}

} // namespace

QString sFormatCursorYValue(const AnalogDisplayInfo &roInfo, int lCursor)
{
    const QVX_UnitValue &roValue = roInfo.aoCursor[lCursor & 1].oCustomY;
    return QStringLiteral("y(%1) = %2").arg(sUnitName(roValue), roValue.sGetDisplayText());
}

QString QVX_DlgInfoTree::sFormatCursorDiffYValue(const AnalogDisplayInfo &roInfo)
{
    return QStringLiteral("y(%1) = %2").arg(sUnitName(roInfo.oDiffCustomY), roInfo.oDiffCustomY.sGetDisplayText());
}

void QVX_DlgInfoTree::slCursorAnalogDataChanged(AnalogDisplayInfo *poAnalogInfo)
{
    if (!poAnalogInfo || bSelectMode)
        return;
    AnalogDisplayInfoItems *poItems = oAnalogDisplayItems.value(poAnalogInfo->lDisplayId);
    if (!poItems)
        return;
    const bool bRawOn = poSettings && poSettings->m_bDrawRawDataInfo;
    vFillAnalogRows(poItems, *poAnalogInfo, bRawOn, dwRawMask(poSettings), sFormatCursorDiffYValue(*poAnalogInfo));
}

void QVX_DlgInfoTree::slCursorDigitalDataChanged(DigitalDisplayInfo *poDigitalInfo)
{
    if (!poDigitalInfo || bSelectMode)
        return;
    DigitalDisplayInfoItems *poItems = oDigitalDisplayItems.value(poDigitalInfo->lDisplayId);
    if (!poItems)
        return;
    const bool bRawOn = poSettings && poSettings->m_bDrawRawDataInfo;
    for (int i = 0; i < 2; ++i) {
        const DigitalCursorInfo &roCursor = poDigitalInfo->aoCursor[i];
        QString sText = sCursorText(i, roCursor.oTime);
        if (roCursor.bDigBusVal)
            sText += QStringLiteral("  [%1]").arg(roCursor.sDigBusValText);
        else if (roCursor.oLevel.bValid)
            sText += QStringLiteral("  %1").arg(roCursor.oLevel.sBaseText);
        vSetText(poItems->oCursors[i].poItem, sText);
        vSetText(poItems->poRawItem[i], QStringLiteral("Samplenr. %1").arg(sSampleNr(roCursor.oSampleNr)));
        vSetVisible(poItems->poRawItem[i], bRawOn && roCursor.oSampleNr.bValid);
    }
    vSetText(poItems->poDiffItem, sDiffText(poDigitalInfo->oDiffTime));
    vSetText(poItems->poFreqItem, sFrequencyText(poDigitalInfo->oFrequency));
    const qint64 llSamples = tTruncated<qint64>(poDigitalInfo->aoCursor[CURSOR_B].oSampleNr.dBaseValue) -
                             tTruncated<qint64>(poDigitalInfo->aoCursor[CURSOR_A].oSampleNr.dBaseValue);
    vSetText(poItems->poDiffRawItem, QStringLiteral("%1: %2").arg(QChar(0x0394)).arg(llSamples));
    vSetVisible(poItems->poDiffRawItem, bRawOn && poDigitalInfo->aoCursor[CURSOR_A].oSampleNr.bValid &&
                                            poDigitalInfo->aoCursor[CURSOR_B].oSampleNr.bValid);
}

void QVX_DlgInfoTree::slCursorHistogramDataChanged(HistogramDisplayInfo *poHistogramInfo)
{
    if (!poHistogramInfo || bSelectMode)
        return;
    HistogramDisplayInfoItems *poItems = oHistogramDisplayItems.value(poHistogramInfo->lDisplayId);
    if (!poItems)
        return;
    for (int i = 0; i < 2; ++i) {
        vSetText(poItems->oCursors[i].poItem, sCursorText(i, poHistogramInfo->aoCursor[i].oX));
        vSetCustomRow(poItems->poCustomItem[i], *poHistogramInfo, i);
    }
    vSetText(poItems->poDiffItem, sDiffText(poHistogramInfo->oDiffX));
    vSetDiffCustomRow(poItems->poDiffCustomItem, *poHistogramInfo, sFormatCursorDiffYValue(*poHistogramInfo));
}

void QVX_DlgInfoTree::slCursorSpreadDataChanged(SpreadDisplayInfo *poSpreadInfo)
{
    if (!poSpreadInfo || bSelectMode)
        return;
    SpreadDisplayInfoItems *poItems = oSpreadDisplayItems.value(poSpreadInfo->lDisplayId);
    if (!poItems)
        return;
    // The custom and raw rows of a spread display keep what the build made.
    for (int i = 0; i < 2; ++i) {
        const AnalogCursorInfo &roCursor = poSpreadInfo->aoCursor[i];
        vSetText(poItems->oCursors[i].poItem,
                 sCursorText(i, roCursor.oX) + QStringLiteral("  %1").arg(roCursor.oY.sGetDisplayText()));
    }
    QString sDiff = sDiffText(poSpreadInfo->oDiffX);
    if (poSpreadInfo->bSameUnit)
        sDiff += QStringLiteral("  %1").arg(poSpreadInfo->oDiffY.sGetDisplayText());
    vSetText(poItems->poDiffItem, sDiff);
    vSetText(poItems->poFreqItem, sFrequencyText(poSpreadInfo->oFrequency));
}

void QVX_DlgInfoTree::slCursorXYDataChanged(XYDisplayInfo *poXYInfo)
{
    if (!poXYInfo || bSelectMode)
        return;
    XYDisplayInfoItems *poItems = oXYDisplayItems.value(poXYInfo->lDisplayId);
    if (!poItems)
        return;
    for (int i = 0; i < 2; ++i) {
        const AnalogCursorInfo &roCursor = poXYInfo->aoCursor[i];
        vSetText(poItems->oCursors[i].poItem,
                 sCursorText(i, roCursor.oX) + QStringLiteral("  %1").arg(roCursor.oY.sGetDisplayText()));
        vSetText(poItems->poCustomItem[i], sCursorText(i, poXYInfo->aoCustomX[i]) +
                                               QStringLiteral("  %1").arg(sFormatCursorYValue(*poXYInfo, i)));
        vSetVisible(poItems->poCustomItem[i], poXYInfo->aoCustomX[i].bValid && roCursor.oCustomY.bValid);
    }
}

void QVX_DlgInfoTree::slCursorFFTDataChanged(FFTDisplayInfo *poFFTInfo)
{
    if (!poFFTInfo || bSelectMode)
        return;
    FFTDisplayInfoItems *poItems = oFFTDisplayItems.value(poFFTInfo->lDisplayId);
    if (!poItems)
        return;
    for (int i = 0; i < 2; ++i) {
        vSetText(poItems->oCursors[i].poItem, sCursorText(i, poFFTInfo->aoCursor[i].oX));
        vSetCustomRow(poItems->poCustomItem[i], *poFFTInfo, i);
    }
    vSetText(poItems->poDiffItem, sDiffText(poFFTInfo->oDiffX));
    vSetDiffCustomRow(poItems->poDiffCustomItem, *poFFTInfo, sFormatCursorDiffYValue(*poFFTInfo));

    for (int i = 0; i < 2; ++i) {
        const CursorRowState &roState = poItems->oCursors[i];
        QTreeWidgetItem *poCursorRow = roState.poItem;
        if (!poCursorRow)
            continue;
        const QVector<QVX_UnitValue> &rvoFreq = poFFTInfo->aoHarmonics[i].voX;
        const QVector<QVX_UnitValue> &rvoLevel = poFFTInfo->aoHarmonics[i].voY;
        QList<QVX_TreeInfoItem *> &rloHarm = poItems->oHarmItems[i];
        QList<QVX_TreeInfoItem *> &rloLevel = poItems->oHarmLevelItems[i];
        const int n = rvoFreq.size();
        const bool bRemake = rloHarm.size() != n;
        if (bRemake) {
            // Harmonic rows are selectable and have a context menu: no
            // remembered row may point at one that goes.
            auto bGoes = [&rloHarm, &rloLevel](const QTreeWidgetItem *po) {
                const auto bSame = [po](const QTreeWidgetItem *poRow) { return poRow == po; };
                return std::any_of(rloHarm.cbegin(), rloHarm.cend(), bSame) ||
                       std::any_of(rloLevel.cbegin(), rloLevel.cend(), bSame);
            };
            oSelectedItems.erase(std::remove_if(oSelectedItems.begin(), oSelectedItems.end(), bGoes),
                                 oSelectedItems.end());
            if (poContextItem && bGoes(poContextItem))
                poContextItem = nullptr;
            // A level row is a child of its harmonic row and goes with it.
            qDeleteAll(rloHarm);
            rloHarm.clear();
            rloLevel.clear();
        }
        const QBrush oBrush(roState.oColor);
        const bool bLevelUnit = poFFTInfo->aoCursor[i].oCustomY.bValid;
        for (int k = 0; k < n; ++k) {
            const int lHarmonic = k + 2;
            if (bRemake) {
                auto *poHarm = new QVX_TreeInfoItem(poCursorRow, 0, QStringLiteral("Harm %1").arg(lHarmonic),
                                                    QIcon(QLatin1String(kpszHarmIcon)), false, false);
                poHarm->setExpanded(roState.bExpanded);
                rloHarm.append(poHarm);
                rloLevel.append(
                    new QVX_TreeInfoItem(poHarm, 0, QStringLiteral("Harm %1").arg(lHarmonic), QIcon(), false, false));
            }
            QVX_TreeInfoItem *poHarm = rloHarm.at(k);
            QVX_TreeInfoItem *poLevel = rloLevel.at(k);
            poHarm->setText(0, QStringLiteral("Harm %1  %2").arg(lHarmonic).arg(rvoFreq.at(k).sGetDisplayText()));
            // The levels can be fewer than the frequencies: a missing level
            // keeps its text and is not shown.
            const bool bHasLevel = k < rvoLevel.size();
            if (bHasLevel && bLevelUnit)
                poLevel->setText(0, QStringLiteral("y(%1) = %2")
                                        .arg(rvoLevel.at(k).sScaledUnitText, rvoLevel.at(k).sGetDisplayText()));
            poHarm->setHidden(roState.bHidden);
            poLevel->setHidden(!bHasLevel || !rvoLevel.at(k).bValid);
            poHarm->setForeground(0, oBrush);
            poLevel->setForeground(0, oBrush);
        }
    }
}

void QVX_DlgInfoTree::slCursorShowReportName()
{
    QTreeWidgetItem *poRow = poContextItem;
    if (!poRow || !poRow->parent())
        return;
    QTreeWidgetItem *poGrand = poRow->parent()->parent();
    const bool bBelowCursor = poGrand && poGrand->parent();
    QTreeWidgetItem *poCursorRow = bBelowCursor ? poRow->parent() : poRow;
    QTreeWidgetItem *poDisplayRow = poCursorRow->parent();
    if (!poDisplayRow)
        return;

    int lType = -1;
    for (int t = 0; t < 6 && lType < 0; ++t)
        if (poDisplayRow->parent() && poDisplayRow->parent() == *oGroup(t).ppoHeader)
            lType = t;
    const BaseDisplayInfoItems *poItems = nullptr;
    if (lType >= 0)
        for (const BaseDisplayInfoItems *po : loDisplayItems(lType))
            if (po->poDisplayItem == poDisplayRow)
                poItems = po;

    QString sName;
    if (poItems) {
        for (const QVX_BaseDisplay *poDisplay : QVX_DisplayControl::poGetInstance()->getDisplayList(255)) {
            if (poDisplay->getDisplayType() == lType &&
                poDisplay->lDisplayId == poItems->lDisplayId) {
                sName += poDisplay->sGetReportName();
                break;
            }
        }
    }
    sName += QLatin1Char('.');
    static const char *const apszPart[3] = {"CursorA", "CursorB", "CursorDiff"};
    const int lPosition = poDisplayRow->indexOfChild(poCursorRow);
    if (lPosition >= 0 && lPosition < 3)
        sName += QLatin1String(apszPart[lPosition]);

    vShowReportName(sName);
}

void QVX_DlgInfoTree::vShowReportName(const QString &sName)
{
    QMessageBox oBox(this);
    oBox.setIcon(QMessageBox::Information);
    oBox.setWindowTitle(tr("Report template name"));
    oBox.setTextFormat(Qt::PlainText);
    oBox.setText(sName);
    oBox.setStandardButtons(QMessageBox::NoButton);
    QPushButton *poCopy = oBox.addButton(tr("Copy to clipboard and Close"), QMessageBox::AcceptRole);
    oBox.addButton(tr("Close"), QMessageBox::RejectRole);
    oBox.exec();
    if (oBox.clickedButton() == poCopy)
        QApplication::clipboard()->setText(sName);
}
