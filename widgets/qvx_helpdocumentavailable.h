// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_HELPDOCUMENTAVAILABLE_H
#define QVX_HELPDOCUMENTAVAILABLE_H

#include <QString>

// Mix-in of every widget that has a help page, used as a further base beside a
// toolkit widget base. It is polymorphic on purpose: the main window finds the
// help provider under the mouse by a run-time cross-cast from a plain widget
// pointer (dynamic_cast<QVX_HelpDocumentAvailable *>(QWidget *)).
class QVX_HelpDocumentAvailable
{
public:
    virtual ~QVX_HelpDocumentAvailable();

    // Opens the widget's help page. Every carrier opens sHelpDocument through the
    // documentation object; derived classes may open another page instead.
    virtual void showHelpDocument() = 0;

    // File name of the help page relative to the help directory (for example
    // "clockdialog.html"); set by the carrier's constructor, replaced freely by
    // derived constructors.
    QString sHelpDocument;
};

#endif
