// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's own test plug-ins (tests/plugins/qvxtestplugin.cpp, built as
// build/bin/testplugins/<variant>.qvxplugl64) as the plug-in tests use them.

// Where the build put the variant.
QString sTestPlugInPath(const QString& sVariant);
// Copies the variant into sFolder as sFileName (default: the variant's own
// file name); false when the copy failed.
bool bInstallTestPlugIn(const QString& sVariant, const QString& sFolder, const QString& sFileName = QString());

// The test plug-ins append the name of every entry point they run (and
// "init" for their initialiser) to one trace file: this empties it and
// names it to the plug-ins of this process.
void vStartPlugInTrace(const QString& sTraceFile);
QStringList lsPlugInTrace();
int lCountInTrace(const QString& sEntry);

// A test export (qvxTest*) of the plug-in file sPath, which must be loaded
// already (nothing is opened here); null when it is not loaded.
void* pvTestPlugInExport(const QString& sPath, const char* pszSymbol);
