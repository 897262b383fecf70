// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

class QVX_BaseDisplay;
class QVX_FileChannel;
class QVX_JobCalcSingleValue;
class QVX_Project;

// The text variables of report texts: references in a text that the
// expanders replace by live values of the program, its cards, channels and
// project. Each family has its expander; callers run them in the order
// display, channel, calculation value, information on the same text.
//
// Scanning: a name, property or job token runs up to the next white space,
// point or "<" (or the end of the text). A replaced reference is searched
// again after the inserted value, so a value is never expanded twice by one
// expander; a reference without a value stays as it is.
//
// Null text: an expander returns the null string (not an empty one) only
// when the user chose Abort in one of its warning boxes; callers test
// isNull() and stop. A null input comes back null. With bShowErrors a
// reference without a value asks in a warning box (Abort, Ignore); without,
// it stays silently. With bHtml (the default, for the HTML of report texts)
// every inserted value is HTML-escaped, so a name holding "<" or "&" stays
// text; plain texts (the document's title and creator, formula operands)
// pass false.
//
// GUI thread: the expanders read the settings, cards, channels, displays,
// jobs and project as they are and may show modal boxes. No state is kept
// between calls. (Formulas reach them from job threads through
// QVX_ReportFormulaReferences, which serves them here.)

// Display variables: "AnalogDisplay#1.CursorA.x", ".CursorB.y",
// ".CursorDiff.x", ".Title" (or ".Name") of the displays in lpoDisplays
// (pointers to open displays). bScaledTexts gives cursor values with an
// automatic unit prefix ("1.250 ms"), else in the screen's fixed units ("s",
// "V", "Hz"). A display that is not in the list is a missing value ("Display
// not found").
QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>& lpoDisplays, bool bShowErrors,
                             bool bScaledTexts, bool bHtml = true);
// The first display of the list whose report name ("X-YDisplay#3") is
// exactly sName, or null.
QVX_BaseDisplay* poFindDisplayByReportName(const QString& sName, const QList<QVX_BaseDisplay*>& lpoDisplays);

// "Info." variables: versions, user, the report moment's date and time,
// the template moment's, page numbers (lPageIndex counts from 0), cards
// ("Info.Card#1.SN") and project fields ("Info.Project.Description").
QString sExpandInfoMacros(const QString& sText, const QDateTime& oReportTime, const QDateTime& oTemplateTime,
                          int32_t lPageIndex, int32_t lPageCount, const QVX_Project* poProject, bool bShowErrors,
                          bool bHtml = true);

// The lIndex-th (from 0) file channel of the channel list whose type is
// lType (64 analog, 128 digital file channel) and whose result kind is lKind
// (0 time signal, 1 FFT, 2 histogram). For kind 0 the card inputs of that
// family without a file channel count too (analog copies excepted), though
// they are never returned. Null when there is none. Counts on a copy of the
// channel list.
QVX_FileChannel* poFindFileChannelByIndex(int32_t lType, int32_t lKind, int32_t lIndex);

// Channel variables: "AnalogCh#0.InputRange", "DigitalOutCh#2.High",
// "FFTCh#0.Samplerate": card channel settings, name, comment, card,
// length, post-trigger and sample rate.
QString sExpandChannelMacros(const QString& sText, bool bShowErrors, bool bHtml = true);

// A count with a power-of-1024 prefix when it divides exactly: 3072 gives
// "3 KiS" for unit "S", 1000000 "1000000 S", -2048 "-2 KiS".
QString sSampleCountText(int64_t llCount, const QString& sUnit);

// Ready-made HTML tables of variable names for report texts; their values
// come when the text is expanded. The information table has one row per
// variable: the readable part after "Info." and the variable. The channel
// table has a column per key ("AnalogCh#0", in ordinal key order, headed by
// its name variable) and a row per property name of any key; lWidth 0 is
// the full width in a small font, any other the width in pixels.
QString sCreateInfoTableHtml(const QStringList& lsVariables);
QString sCreateChannelTableHtml(const QMap<QString, QStringList>& oChannels, int32_t lWidth);

// Calculation values: "AnalogCh#0.Average" (the first "Average" job on
// analog file channel 0), "AnalogCh#0.Average#1.y", ".x", ".CalcStart",
// ".CalcEnd", a child set by its identifier ("AnalogCh#0.Signal_Info#0.
// Average.y"). Only single-value jobs count.
QString sExpandCalcValueMacros(const QString& sText, bool bShowErrors, bool bHtml = true);
// The single-value job that the first resolvable reference with a job
// number ("AnalogCh#0.Average#0") names; null when the first reference has
// no "#" or none resolves.
QVX_JobCalcSingleValue* poFindCalcJobForMacro(const QString& sText, bool bShowErrors);
