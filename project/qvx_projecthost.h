// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QString;
class QStringList;
class QVX_MdiArea;
class QVX_PreviewDisplay;
class QWidget;

// What the project asks of the program it works in: opening a data file,
// loading and writing setups, telling the user, the display area and the
// preview it arranges, the easy generator whose setup it keeps, and the
// images of its report templates. The main window implements it and hands
// itself to the project it creates at start-up, so the project needs
// nothing of the main window, the generator dialog or the report. GUI
// thread only.
class QVX_ProjectHost
{
public:
    // The parent of the project's dialogs; its title names the project.
    virtual QWidget* poProjectWindow() = 0;
    virtual QVX_MdiArea* poProjectDisplayArea() const = 0;
    // Null while the program has none.
    virtual QVX_PreviewDisplay* poProjectPreview() const = 0;
    // Opens the data files replacing their channels, without any dialog:
    // the first failure's code, else 0.
    virtual uint32_t dwOpenProjectDataFiles(const QStringList& lsPaths) = 0;
    // Reads and applies a setup file of the project (not a recent setup).
    virtual void vLoadProjectSetup(const QString& sPath) = 0;
    // Writes the current setup into the project (not a recent setup).
    virtual void vWriteProjectSetup(const QString& sPath, bool bForceToDisk) = 0;
    // Type 0 information, 1 warning, 2 critical, one Ok button; the first
    // form with the program title as title.
    virtual void vShowProjectMessage(int lType, const QString& sText) = 0;
    virtual void vShowProjectMessage(int lType, const QString& sTitle, const QString& sText) = 0;
    // Shows the easy generator (the project reopened one that was shown).
    virtual void vShowEasyGenerator() = 0;
    // Empties the window for a new empty project.
    virtual void vResetForProject() = 0;
    // The easy generator: shown now (false while it was never opened);
    // its setup written to sPath (false when it could not be); its setup
    // read from sPath, applied to the outputs in use with bApplyInUse.
    virtual bool bEasyGeneratorShown() const = 0;
    virtual bool bStoreEasyGeneratorSetup(const QString& sPath) = 0;
    virtual void vLoadEasyGeneratorSetup(const QString& sPath, bool bApplyInUse) = 0;
    // The image files a report template file names, in its order; false
    // when the file is not a readable template.
    virtual bool bReadTemplateImagePaths(const QString& sTemplateFile, QStringList* plsImages) = 0;

protected:
    virtual ~QVX_ProjectHost() = default;
};
