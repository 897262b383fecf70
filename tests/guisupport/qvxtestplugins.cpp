// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxtestplugins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include "tests/support/qvx_testpaths.h"

namespace {
// Remembers the path last given to vStartPlugInTrace, so that the trace readers open the same file
// the plug-ins were told to write.
QString g_sTraceFile;
}

QString sTestPlugInPath(const QString& sVariant)
{
    return QString(QVX_BIN_DIR) + "/testplugins/" + sVariant + ".qvxplugl64";
}

bool bInstallTestPlugIn(const QString& sVariant, const QString& sFolder, const QString& sFileName)
{
    const QString sTarget =
        QDir(sFolder).filePath(sFileName.isEmpty() ? sVariant + ".qvxplugl64" : sFileName);
    // QFile::copy does not overwrite, so an earlier copy has to go first or a repeated install
    // would fail. Nothing to remove is fine, so the result is not looked at.
    QFile::remove(sTarget);
    return QDir().mkpath(sFolder) && QFile::copy(sTestPlugInPath(sVariant), sTarget);
}

void vStartPlugInTrace(const QString& sTraceFile)
{
    g_sTraceFile = sTraceFile;
    QFile::remove(sTraceFile);
    qputenv("QVX_TESTPLUGIN_LOG", QFile::encodeName(sTraceFile));
}

QStringList lsPlugInTrace()
{
    QFile oFile(g_sTraceFile);
    // A trace that cannot be opened reads as empty, as when no entry point has run since
    // vStartPlugInTrace removed the file.
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    return QString::fromUtf8(oFile.readAll()).split('\n', Qt::SkipEmptyParts);
}

int lCountInTrace(const QString& sEntry)
{
    return lsPlugInTrace().count(sEntry);
}

void* pvTestPlugInExport(const QString& sPath, const char* pszSymbol)
{
    void* pvHandle = dlopen(QFile::encodeName(QFileInfo(sPath).canonicalFilePath()).constData(),
                            RTLD_NOW | RTLD_NOLOAD);
    if (!pvHandle)
        return nullptr;
    void* pvSymbol = dlsym(pvHandle, pszSymbol);
    // Only the reference NOLOAD took is given back: the library stays as
    // loaded as it was.
    dlclose(pvHandle);
    // The address stays usable only as long as some other reference keeps the library loaded.
    return pvSymbol;
}
