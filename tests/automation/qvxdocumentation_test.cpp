// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QUrl>

#include "automation/qvx_documentation.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

// Checks which local files the documentation singleton hands to the desktop, and which message box
// comes up when a file is missing. The tests that open something register a PageCatcher for the
// "file" scheme, so QDesktopServices ends in slOpen and the URL is recorded instead of starting a
// viewer. URL handler, documentation folder and default locale are state of the whole process, so
// a test that changes them puts them back before its last comparisons. A QVX_DialogAnswerer is set
// up ahead of the call that may open a box, because a modal box holds that call until it is
// closed.
class PageCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    // QDesktopServices calls this through the meta-object system under the name "slOpen" with one
    // QUrl. It must stay a slot of that name and signature: a renamed method still compiles, but
    // the string given to setUrlHandler would no longer find it.
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

class QvxDocumentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneObject() { QCOMPARE(QVX_Documentation::poGetInstance(), QVX_Documentation::poGetInstance()); }

    // A page that exists reaches the desktop as a local file below the help
    // folder; a missing page, or a window without one, opens nothing and
    // says so in a box that names the page and the folder.
    void pagesGoToTheDesktopOrSayTheyAreMissing_data()
    {
        QTest::addColumn<QString>("sPage");
        QTest::addColumn<bool>("bOpened");
        QTest::addColumn<QString>("sBoxText");
        QTest::newRow("page") << "clockdialog.html" << true << "";
        // The expected text is a beginning, compared with startsWith; the folder that follows it
        // is checked separately.
        QTest::newRow("missing") << "nosuchpage.html" << false
                                 << "The help page \"nosuchpage.html\" is not installed.";
        QTest::newRow("empty") << "" << false << "This window has no help page.";
    }
    void pagesGoToTheDesktopOrSayTheyAreMissing()
    {
        QFETCH(QString, sPage);
        QFETCH(bool, bOpened);
        QFETCH(QString, sBoxText);
        const QString sFolder = QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxdocumentation/pages/");
        QVERIFY(QDir().mkpath(sFolder));
        // An empty file is enough, as the page is recorded and not read. It is made for each row,
        // so the "missing" row fails for its name and not for lack of a folder.
        QFile oPage(sFolder + "clockdialog.html");
        QVERIFY(oPage.open(QIODevice::WriteOnly));
        oPage.close();
        QVX_Documentation::vSetDocumentationFolder(sFolder);
        PageCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), bOpened ? 300 : 5000);
        QVX_Documentation::poGetInstance()->vOpenHelpPage(sPage);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Reset before the comparisons: a failing QCOMPARE returns at once and would leave this
        // folder set for the tests after it.
        QVX_Documentation::vSetDocumentationFolder(QString());
        QCOMPARE(oCatcher.loUrls.size(), bOpened ? 1 : 0);
        if (bOpened) {
            // The comparison is by text. sFolder already ends in a slash, so the expected path
            // reads ".../pages//clockdialog.html" and a path cleaned on the way would not match.
            QCOMPARE(oCatcher.loUrls.first().toLocalFile(), sFolder + "/" + sPage);
            QVERIFY(!oBox.bAnswered());
        } else {
            QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
            QVERIFY2(oBox.sGetText().startsWith(sBoxText), qPrintable(oBox.sGetText()));
            if (!sPage.isEmpty())
                QVERIFY2(oBox.sGetText().contains(QDir::toNativeSeparators(QFileInfo(sFolder + "/x").absolutePath())),
                         qPrintable(oBox.sGetText()));
        }
    }

    // Without another folder a page is the installed one, or, for a program
    // run from its build tree, the one the build made beside it; the folder
    // does not follow the interface language.
    void installedOrBuiltPagesIgnoreTheLanguage()
    {
        // The double slash belongs to the expected text, as with the pages above: folder, slash,
        // page name.
        const QString sInstalled = QStringLiteral("/usr/share/doc/packages/Quvex6/english//index.html");
        const QString sBuilt =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../doc/english/index.html"));
        const QString sExpected = QFileInfo::exists(sInstalled) ? sInstalled : sBuilt;
        QVERIFY2(QFileInfo::exists(sExpected), "the build made no help pages");
        PageCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        // A default-constructed QLocale copies the current default, which is needed to restore it
        // after the loop.
        const QLocale oBefore;
        for (const QLocale &oLocale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale(QLocale::Japanese)}) {
            QLocale::setDefault(oLocale);
            QVX_Documentation::poGetInstance()->vOpenHelpPage(QStringLiteral("index.html"));
        }
        QLocale::setDefault(oBefore);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(oCatcher.loUrls.size(), 3);
        for (const QUrl &oUrl : qAsConst(oCatcher.loUrls))
            QCOMPARE(oUrl.toLocalFile(), sExpected);
    }

    // The manual lies in the same folder under a fixed English name; whether it is
    // offered follows the file on every query. Help contents are never offered.
    void manualFollowsItsFile()
    {
        PageCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        QVX_Documentation *poDocumentation = QVX_Documentation::poGetInstance();

        const QString sFolder = (QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxdocumentation/"));
        // Removes a manual left by an earlier run, which would make the first availability check
        // fail.
        QDir(sFolder).removeRecursively();
        QVERIFY(QDir().mkpath(sFolder));
        QVX_Documentation::vSetDocumentationFolder(sFolder);
        QVERIFY(!poDocumentation->bIsManualAvailable());
        {
            QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            poDocumentation->vOpenManual();
            QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
            QVERIFY(oBox.sGetText().contains("quvex6_manual_english.pdf"));
        }
        QVERIFY(oCatcher.loUrls.isEmpty());
        // The file appears after the first query on the same object, so a remembered "not
        // available" would fail the next check.
        QFile oManual(sFolder + "quvex6_manual_english.pdf");
        QVERIFY(oManual.open(QIODevice::WriteOnly));
        oManual.close();
        QVERIFY(poDocumentation->bIsManualAvailable());
        QVERIFY(!poDocumentation->bIsHelpContentsAvailable());
        poDocumentation->vOpenManual();
        QVX_Documentation::vSetDocumentationFolder(QString());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // One URL for two calls of vOpenManual: the first ended in the box and added nothing.
        QCOMPARE(oCatcher.loUrls.size(), 1);
        QCOMPARE(oCatcher.loUrls.at(0).toLocalFile(), sFolder + "/quvex6_manual_english.pdf");
    }
};

QTEST_MAIN(QvxDocumentationTest)
#include "qvxdocumentation_test.moc"
