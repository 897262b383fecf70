// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DOCUMENTATION_H
#define QVX_DOCUMENTATION_H

#include <QObject>
#include <QString>

#include <functional>

class QUrl;

// Knows where the program's documentation lies and opens its pages in the
// desktop's default viewer. One object per process, GUI thread only.
class QVX_Documentation : public QObject
{
    Q_OBJECT

public:
    // The one documentation object, created on the first call (GUI thread only;
    // the object has no parent and lives until vDeleteInstance).
    static QVX_Documentation *poGetInstance();
    // Destroys the object and clears the pointer, so that the next
    // poGetInstance builds a fresh one; harmless without one.
    static void vDeleteInstance();

    // Opens the help directory + "/" + sPage as a local file URL in the
    // desktop's viewer. A page that is not there (or an empty name) opens
    // nothing and says so in a message box over the active window.
    void vOpenHelpPage(const QString &sPage);

    // Full local path of a help page (the folder already ends with "/", so the path
    // holds two slashes in a row, which the file system reads as one). A page the
    // installed folder lacks is taken from the build tree's doc/english/ beside
    // the program, where it exists there.
    static QString sGetDocumentPath(const QString &sFileName);

    // Opens the PDF manual (documentation folder + "/" + the manual's file name) as a
    // local file URL, like vOpenHelpPage.
    void vOpenManual();

    // Whether a file exists at the manual's document path; checked on each call.
    bool bIsManualAvailable() const;
    // Always false: the program offers no help contents of its own, so the main
    // window hides its help-contents and getting-started entries.
    bool bIsHelpContentsAvailable() const;

    // For tests only: lays the documents below sFolder (which ends with "/")
    // instead of the installed folder; an empty text restores the installed one.
    static void vSetDocumentationFolder(const QString &sFolder);

    // For tests only: the launcher every page and the manual go through, in
    // place of the desktop's (QDesktopServices::openUrl); it returns whether
    // the desktop showed the file. An empty function restores the desktop's.
    using FnLauncher = std::function<bool(const QUrl &)>;
    static void vSetLauncher(FnLauncher fnLauncher);

private:
    QVX_Documentation();
    // Opens a document of the folder; false, after the message, when it is missing.
    bool bOpenDocument(const QString &sFileName);

    static QVX_Documentation *m_poInstance;
    static QString m_sFolderOverride;
    static FnLauncher m_fnLauncher;
};

#endif
