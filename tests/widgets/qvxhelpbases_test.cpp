// SPDX-License-Identifier: GPL-3.0-or-later
// The help mix-in and the dialog, dock, combo-box and path bases, driven through
// real widgets; help pages are caught by a URL handler, so nothing is launched.
// The pages lie in a folder of the test's own: a page that is not there is
// answered with a message box instead.
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractButton>
#include <QUrl>

#include "automation/qvx_documentation.h"
#include "widgets/choosers/qvx_combobox.h"
#include "widgets/qvx_dialog.h"
#include "widgets/qvx_dockwidget.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"

// Help requests become a list the tests can count: with the catcher registered for file URLs, a
// page that a widget asks for arrives in loUrls through slOpen. The handler and the documentation
// folder are process-wide settings, made once in initTestCase and undone in cleanupTestCase.
// Between those two, init empties the list ahead of each test, so the sizes compared are those of
// one test alone. The remaining tests check that the bases leave Escape, typing, list keys and
// closing as Qt provides them.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    // Found by its name at run time, so it has to remain a slot with this name and a QUrl
    // argument.
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

namespace {
// Counts the calls and does not call the base, so an F1 that still opened a page would show up in
// the catcher.
class OwnHelpDialog : public QVX_Dialog
{
public:
    int lOwnHelpCalls = 0;
    void showHelpDocument() override { ++lOwnHelpCalls; }
};
}

class QvxHelpBasesTest : public QObject
{
    Q_OBJECT

private:
    // A member, because the registered handler points at it until cleanupTestCase runs.
    UrlCatcher m_oCatcher;
    // Removes the folder and its pages when the test object is destroyed, after the last test.
    QTemporaryDir m_oPages;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes QTest skip the tests, which could not find their pages.
        QVERIFY(m_oPages.isValid());
        for (const char *pszPage : {"introduction.html", "dock.html", "combo.html", "path.html", "info.html"}) {
            QFile oPage(m_oPages.filePath(QLatin1String(pszPage)));
            // Opening for writing creates the file, and the destructor closes it. The page stays
            // empty, since it only has to exist.
            QVERIFY(oPage.open(QIODevice::WriteOnly));
        }
        // path() has no slash at its end, so one is added to make the folder a prefix for page
        // names.
        QVX_Documentation::vSetDocumentationFolder(m_oPages.path() + QLatin1Char('/'));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_oCatcher, "slOpen");
    }
    void cleanupTestCase()
    {
        // Unregistered while the catcher still exists, so that no later file URL is sent to a
        // destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVX_Documentation::vSetDocumentationFolder(QString());
    }
    void init() { m_oCatcher.loUrls.clear(); }

    void freshDialogOpensIntroductionOnF1AndStaysOpen_data()
    {
        // The modifiers travel as int and are cast back to the flag type at the key click.
        QTest::addColumn<int>("lModifiers");
        QTest::newRow("F1") << int(Qt::NoModifier);
        QTest::newRow("Shift+F1") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+F1") << int(Qt::ControlModifier | Qt::AltModifier);
    }
    void freshDialogOpensIntroductionOnF1AndStaysOpen()
    {
        QFETCH(int, lModifiers);
        QVX_Dialog oDialog;
        QVERIFY(!(oDialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QSignalSpy oRejected(&oDialog, &QDialog::rejected);
        QSignalSpy oAccepted(&oDialog, &QDialog::accepted);
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        QTest::keyClick(&oDialog, Qt::Key_F1, Qt::KeyboardModifiers(lModifiers));
        // Exactly one URL: a key handled both by the dialog and by a base class would give two.
        QCOMPARE(m_oCatcher.loUrls.size(), 1);
        QVERIFY(m_oCatcher.loUrls.first().isLocalFile());
        QVERIFY(m_oCatcher.loUrls.first().toLocalFile().endsWith(QLatin1String("/introduction.html")));
        // The name alone could match a page elsewhere; the prefix shows that the folder set in
        // initTestCase was used.
        QVERIFY(m_oCatcher.loUrls.first().toLocalFile().startsWith(m_oPages.path() + QLatin1Char('/')));
        QVERIFY(oDialog.isVisible());
        // A dialog closed and shown again would pass the visibility check, so the signals are
        // counted too.
        QCOMPARE(oRejected.count(), 0);
        QCOMPARE(oAccepted.count(), 0);
    }

    // Handling F1 in the base must leave the other keys to QDialog, whose Escape rejects the
    // dialog once.
    void escapeStillRejectsDialog()
    {
        QVX_Dialog oDialog;
        QSignalSpy oRejected(&oDialog, &QDialog::rejected);
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        QTest::keyClick(&oDialog, Qt::Key_Escape);
        QCOMPARE(oRejected.count(), 1);
        QVERIFY(!oDialog.isVisible());
        QVERIFY(m_oCatcher.loUrls.isEmpty());
    }

    void overriddenHelpRunsInsteadAndDialogStaysOpen()
    {
        OwnHelpDialog oDialog;
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        QTest::keyClick(&oDialog, Qt::Key_F1);
        QCOMPARE(oDialog.lOwnHelpCalls, 1);
        // The override has to replace the default page, not run in addition to it.
        QVERIFY(m_oCatcher.loUrls.isEmpty());
        QVERIFY(oDialog.isVisible());
    }

    // The main window's F1 walk finds the help provider from a plain widget pointer.
    void crossCastFromPlainWidget()
    {
        QVX_Dialog oDialog;
        QVX_ComboBox oCombo;
        QVX_LineEditNativePath oPath;
        QVX_DockWidget oDock(QStringLiteral("Dock"), QStringLiteral("dock.html"));
        QWidget oPlain;
        // Stored as plain QWidget pointers, so the casts below depend on the run-time type. The
        // ordinary widget is the counter-example that must give null.
        const QList<QWidget *> loWidgets = {&oDialog, &oCombo, &oPath, &oDock, &oPlain};
        for (QWidget *poWidget : loWidgets)
            QCOMPARE(dynamic_cast<QVX_HelpDocumentAvailable *>(poWidget) != nullptr, poWidget != &oPlain);
        // The detour through QWidget hides the static type, which makes this a real cross-cast
        // instead of a conversion known to the compiler.
        dynamic_cast<QVX_HelpDocumentAvailable *>(static_cast<QWidget *>(&oDock))->showHelpDocument();
        QCOMPARE(m_oCatcher.loUrls.size(), 1);
        QVERIFY(m_oCatcher.loUrls.first().toLocalFile().endsWith(QLatin1String("/dock.html")));
    }

    void entryWidgetsOpenTheirPageAndKeepTheirKeys()
    {
        QWidget oWindow;
        QVX_ComboBox *poCombo = new QVX_ComboBox(&oWindow);
        poCombo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        // Set after construction, so the page name has to be looked up when the key arrives.
        poCombo->sHelpDocument = QStringLiteral("combo.html");
        QVX_LineEditNativePath *poPath = new QVX_LineEditNativePath(&oWindow);
        poPath->move(0, 40);
        poPath->sHelpDocument = QStringLiteral("path.html");
        oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oWindow));

        QTest::keyClick(poCombo, Qt::Key_F1);
        QTest::keyClick(poCombo, Qt::Key_Down);
        // Filling an empty combo box selects index 0, so one Down gives 1. F1 must not have
        // changed the index or swallowed the next key.
        QCOMPARE(poCombo->currentIndex(), 1);
        QTest::keyClick(poPath, Qt::Key_F1);
        QTest::keyClicks(poPath, QStringLiteral("/tmp/x"));
        // The text holds just the typed characters, so the F1 before them left no trace in the
        // field.
        QCOMPARE(poPath->path(), QStringLiteral("/tmp/x"));
        QCOMPARE(m_oCatcher.loUrls.size(), 2);
        // The catcher keeps the order of the key presses: combo box first, then path.
        QVERIFY(m_oCatcher.loUrls.at(0).toLocalFile().endsWith(QLatin1String("/combo.html")));
        QVERIFY(m_oCatcher.loUrls.at(1).toLocalFile().endsWith(QLatin1String("/path.html")));
    }

    void nativePathRoundTrip()
    {
        QVX_LineEditNativePath oEdit;
        const QString sPath = QStringLiteral("/home/user/data/run 1.qvxdat");
        oEdit.setPath(sPath);
        QCOMPARE(oEdit.path(), sPath);
        QCOMPARE(oEdit.text(), sPath); // "/" is the native separator here
    }

    void dockEmitsCloseOncePerTitleBarClose()
    {
        QMainWindow oWindow;
        QVX_DockWidget *poDock = new QVX_DockWidget(QStringLiteral("Info"), QStringLiteral("info.html"), &oWindow);
        poDock->setWidget(new QWidget(poDock));
        oWindow.addDockWidget(Qt::LeftDockWidgetArea, poDock);
        oWindow.setCentralWidget(new QWidget(&oWindow));
        QSignalSpy oClose(poDock, &QVX_DockWidget::sigClose);
        oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
        // The title bar's close button, found by its accessible name or tool tip.
        QAbstractButton *poCloseButton = nullptr;
        // Searches the dock's children at all depths, because the title bar buttons belong to Qt's
        // own layout; a later match replaces an earlier one.
        for (QAbstractButton *poButton : poDock->findChildren<QAbstractButton *>()) {
            if (poButton->accessibleName() == QDockWidget::tr("Close")
                || poButton->toolTip().contains(QLatin1String("Close")))
                poCloseButton = poButton;
        }
        QVERIFY(poCloseButton);
        QTest::mouseClick(poCloseButton, Qt::LeftButton);
        // One click may hide the dock by more than one route, yet the signal has to come once.
        QCOMPARE(oClose.count(), 1);
        QVERIFY(poDock->isHidden());

        // Closing only hid the dock, so the same object can be shown again and must still answer
        // F1.
        poDock->show();
        QTest::keyClick(poDock, Qt::Key_F1);
        QCOMPARE(m_oCatcher.loUrls.size(), 1);
        QVERIFY(m_oCatcher.loUrls.first().toLocalFile().endsWith(QLatin1String("/info.html")));
    }
};

QTEST_MAIN(QvxHelpBasesTest)
#include "qvxhelpbases_test.moc"
