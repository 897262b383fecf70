// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/template/qvx_papersizes.h"

#include <QPageSize>

namespace {

// Looks up sheet sizes and names by paper size id in one constant table, where the row number is
// the id. Every lookup goes through the same range check, which falls back to the A4 row, so
// callers get a valid size and name for any id. Orientation is applied afterwards by exchanging
// width and height.
struct PaperSize
{
    const char* pszName;
    double dWidth;
    double dHeight;
};

// Indexed by id. "Ledger" stands wider than high, as the print layer has it;
// "Tabloid" is the same sheet upright.
constexpr PaperSize kaoPaperSizes[] = {
    {"A4", 210, 297},       {"B5", 176, 250},         {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
    {"Executive", 190.5, 254}, {"A0", 841, 1189},     {"A1", 594, 841},         {"A2", 420, 594},
    {"A3", 297, 420},       {"A5", 148, 210},         {"A6", 105, 148},         {"A7", 74, 105},
    {"A8", 52, 74},         {"A9", 37, 52},           {"B0", 1000, 1414},       {"B1", 707, 1000},
    {"B10", 31, 44},        {"B2", 500, 707},         {"B3", 353, 500},         {"B4", 250, 353},
    {"B6", 125, 176},       {"B7", 88, 125},          {"B8", 62, 88},           {"B9", 44, 62},
    {"C5E", 163, 229},      {"Comm10E", 105, 241},    {"DLE", 110, 220},        {"Folio", 210, 330},
    {"Ledger", 431.8, 279.4}, {"Tabloid", 279.4, 431.8},
};
// Counted from the table, so the assertion below stops the build when a row is added or dropped
// without moving the custom id.
constexpr int32_t kNamedSizes = static_cast<int32_t>(sizeof(kaoPaperSizes) / sizeof(kaoPaperSizes[0]));
static_assert(kNamedSizes == kCustomPaperSizeId, "one row per named id");
// The ids are handed to the printer as they are.
static_assert(QPageSize::A4 == 0 && QPageSize::A0 == 5 && QPageSize::B10 == 16 && QPageSize::C5E == 24 &&
                  QPageSize::Tabloid == 29 && QPageSize::Custom == kCustomPaperSizeId,
              "paper size ids follow QPageSize::PageSizeId");

const PaperSize& roRow(int32_t lPaperSizeId)
{
    // Id 0 takes the fallback too, with the same result, as A4 is row 0. The reference points into
    // the constant table and stays valid.
    return lPaperSizeId >= 1 && lPaperSizeId < kNamedSizes ? kaoPaperSizes[lPaperSizeId] : kaoPaperSizes[0];
}

}  // namespace

QSizeF getPortraitPaperSizeMM(int32_t lPaperSizeId)
{
    const PaperSize& ro = roRow(lPaperSizeId);
    return QSizeF(ro.dWidth, ro.dHeight);
}

QSizeF getPaperSizeMM(int32_t lPaperSizeId, int32_t lOrientation)
{
    const QSizeF oPortrait = getPortraitPaperSizeMM(lPaperSizeId);
    // An exchange, not a test for the longer side: Ledger, 431.8 x 279.4 in the table, comes out
    // as 279.4 x 431.8 for orientation 1.
    return lOrientation == 1 ? oPortrait.transposed() : oPortrait;
}

QString sGetPaperSizeName(int32_t lPaperSizeId)
{
    return QString::fromLatin1(roRow(lPaperSizeId).pszName);
}

QList<int32_t> getPaperSizeIdList()
{
    // Written by hand and not covered by the assertions: a new table row needs its id here as
    // well. B5 is id 1 and B10 id 16, so the numbers do not run in sequence.
    return {5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 1, 20, 21, 22, 23, 16,
            24, 25, 26, 4, 27, 28, 3, 2, 29};
}
