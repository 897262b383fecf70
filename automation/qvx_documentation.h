// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DOCUMENTATION_H
#define QVX_DOCUMENTATION_H

#include <QObject>
#include <QString>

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

    // Opens the help directory + "/" + sPage as a local file URL. The result is not
    // examined: a missing page or viewer gives no message. An empty name is passed on.
    void vOpenHelpPage(const QString &sPage);

    // Full local path of a help page (the folder already ends with "/", so the path
    // holds two slashes in a row, which the file system reads as one).
    static QString sGetDocumentPath(const QString &sFileName);

    // Whether the PDF manual lies in the documentation folder.
    bool bManualExists() const;
    // Whether the help collection can be shown: it needs a help viewer, which the
    // program does not have yet, so this is false.
    bool bHelpAvailable() const;

private:
    QVX_Documentation();

    static QVX_Documentation *m_poInstance;
};

#endif
