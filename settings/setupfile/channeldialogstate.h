// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the input channel tree looked: which groups, nodes, cards, rows and
// data files were expanded and how wide each optional column was (0: the
// column was hidden). The hardware setup file stores it in its group
// "ChannelDialog"; the tree hands it out and takes it back by value.

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

struct ChannelDialogState
{
    // Most entries a list or the file map of a setup file may bring in;
    // the reader cuts longer lists, and the tree applies no more.
    static constexpr int kMaxEntries = 4096;

    bool bAIGroupExpanded = true;
    bool bDIGroupExpanded = true;
    bool bImportGroupExpanded = true;
    bool bCalcGroupExpanded = true;
    bool bFreqNodeExpanded = true;
    bool bHistoNodeExpanded = true;
    bool bTimeNodeExpanded = true;
    bool bDigitalNodeExpanded = true;
    int32_t lWidthChannels = 195;
    int32_t lWidthRange = 60;
    int32_t lWidthOffset = 60;
    int32_t lWidthColor = 20;
    int32_t lWidthPath = 40;
    int32_t lWidthTerm = 40;
    int32_t lWidthType = 40;
    int32_t lWidthCoupling = 50;
    int32_t lWidthBWLimit = 40;
    int32_t lWidthDigiBits = 65;
    int32_t lWidthThreshold = 60;
    std::vector<bool> vbAICardExpanded;
    std::vector<bool> vbAIChannelExpanded;
    std::vector<bool> vbDICardExpanded;
    std::vector<bool> vbDIChannelExpanded;
    std::vector<bool> vbBusExpanded;
    // Data file path (project imports as "QVX_PRJ_IMPORT_DIR/" + rest) to
    // the expanded state of its file node.
    QMap<QString, bool> oFileNodeExpanded;

    bool operator==(const ChannelDialogState& o) const
    {
        return bAIGroupExpanded == o.bAIGroupExpanded && bDIGroupExpanded == o.bDIGroupExpanded &&
               bImportGroupExpanded == o.bImportGroupExpanded && bCalcGroupExpanded == o.bCalcGroupExpanded &&
               bFreqNodeExpanded == o.bFreqNodeExpanded && bHistoNodeExpanded == o.bHistoNodeExpanded &&
               bTimeNodeExpanded == o.bTimeNodeExpanded && bDigitalNodeExpanded == o.bDigitalNodeExpanded &&
               lWidthChannels == o.lWidthChannels && lWidthRange == o.lWidthRange &&
               lWidthOffset == o.lWidthOffset && lWidthColor == o.lWidthColor && lWidthPath == o.lWidthPath &&
               lWidthTerm == o.lWidthTerm && lWidthType == o.lWidthType && lWidthCoupling == o.lWidthCoupling &&
               lWidthBWLimit == o.lWidthBWLimit && lWidthDigiBits == o.lWidthDigiBits &&
               lWidthThreshold == o.lWidthThreshold && vbAICardExpanded == o.vbAICardExpanded &&
               vbAIChannelExpanded == o.vbAIChannelExpanded && vbDICardExpanded == o.vbDICardExpanded &&
               vbDIChannelExpanded == o.vbDIChannelExpanded && vbBusExpanded == o.vbBusExpanded &&
               oFileNodeExpanded == o.oFileNodeExpanded;
    }
    bool operator!=(const ChannelDialogState& o) const { return !(*this == o); }
};
