// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fixed, untranslated names shared by many units: the labels and editor
// object names of the mode tables, the column headers of the trigger tables,
// the accessible names of the six display window types and the install
// folders. Every unit that includes this header holds its own copy; none is
// ever changed.

#include <QString>

namespace QVX_Names {

// Mode parameter names: mode-table labels and value-editor object names.
static const QString sModeMem = QStringLiteral("Mem");
static const QString sModePre = QStringLiteral("Pre");
static const QString sModePost = QStringLiteral("Post");
static const QString sModeLoop = QStringLiteral("Loop");
static const QString sModeSegment = QStringLiteral("Segment");
static const QString sModeABADiv = QStringLiteral("ABA Div");
static const QString sModeNumberOfSegments = QStringLiteral("Number of Segments");
static const QString sModeAverages = QStringLiteral("Averages");

// Trigger parameter names: the channel trigger table's columns after
// "Source", "Or", "And", "Output" ...
static const QString sTrigTerm = QStringLiteral("Term");
static const QString sTrigMode = QStringLiteral("Mode");
static const QString sTrigPW = QStringLiteral("PW");
static const QString sTrigACDC = QStringLiteral("AC/DC");
static const QString sTrigLvl0 = QStringLiteral("Lvl0");
static const QString sTrigLvl1 = QStringLiteral("Lvl1");
static const QString sTrigThreshold = QStringLiteral("Threshold");
// ... and the external trigger table's columns after "Source", "Or", "And".
static const QString sExtTrigMode = QStringLiteral("Mode");
static const QString sExtTrigLvl0 = QStringLiteral("Lvl0");
static const QString sExtTrigLvl1 = QStringLiteral("Lvl1");
static const QString sExtTrigPW = QStringLiteral("PW");

// Accessible names of the display windows, by display type id 0 to 5; the
// main window finds the type of an active window by them.
static const QString sAnalogDisplay = QStringLiteral("AnalogDisplay");
static const QString sDigitalDisplay = QStringLiteral("DigitalDisplay");
static const QString sFFTDisplay = QStringLiteral("FFTDisplay");
static const QString sHistogramDisplay = QStringLiteral("HistogramDisplay");
static const QString sSpreadDisplay = QStringLiteral("SpreadDisplay");
static const QString sXYDisplay = QStringLiteral("XYDisplay");

// Install folders, each ending with "/".
static const QString sLanguagesFolder = QStringLiteral("/usr/share/Quvex6/languages/");
static const QString sDocumentationFolder = QStringLiteral("/usr/share/doc/packages/Quvex6/english/");

} // namespace QVX_Names
