// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QUrl>

#include "automation/qvx_documentation.h"
#include "tests/support/qvx_testpaths.h"

class PageCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

class QvxDocumentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneObject() { QCOMPARE(QVX_Documentation::poGetInstance(), QVX_Documentation::poGetInstance()); }

    // A page with no file behind it (or an empty name) still reaches the desktop,
    // with the full path below the fixed help folder.
    void pagesGoToTheDesktopAsLocalFiles_data()
    {
        QTest::addColumn<QString>("sPage");
        QTest::addColumn<QString>("sPath");
        QTest::newRow("page") << "clockdialog.html" << "/usr/share/doc/packages/Quvex6/english//clockdialog.html";
        QTest::newRow("empty") << "" << "/usr/share/doc/packages/Quvex6/english//";
    }
    void pagesGoToTheDesktopAsLocalFiles()
    {
        QFETCH(QString, sPage);
        QFETCH(QString, sPath);
        PageCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        QVX_Documentation::poGetInstance()->vOpenHelpPage(sPage);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(oCatcher.loUrls.size(), 1);
        QCOMPARE(oCatcher.loUrls.first().toLocalFile(), sPath);
    }

    // The installed folder as the URL the desktop gets, whatever language the
    // interface speaks: there is one English documentation.
    void installedFolderIgnoresTheLanguage()
    {
        PageCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        const QLocale oBefore;
        for (const QLocale &oLocale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale(QLocale::Japanese)}) {
            QLocale::setDefault(oLocale);
            QVX_Documentation::poGetInstance()->vOpenHelpPage(QStringLiteral("index.html"));
        }
        QLocale::setDefault(oBefore);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(oCatcher.loUrls.size(), 3);
        for (const QUrl &oUrl : qAsConst(oCatcher.loUrls))
            QCOMPARE(oUrl.toString(), QStringLiteral("file:///usr/share/doc/packages/Quvex6/english//index.html"));
    }

    // The manual lies in the same folder under a fixed English name; whether it is
    // offered follows the file on every query. Help contents are never offered.
    void manualFollowsItsFile()
    {
        PageCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        QVX_Documentation *poDocumentation = QVX_Documentation::poGetInstance();
        poDocumentation->vOpenManual();
        QCOMPARE(oCatcher.loUrls.value(0).toLocalFile(),
                 QString("/usr/share/doc/packages/Quvex6/english//quvex6_manual_english.pdf"));

        const QString sFolder = (QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxdocumentation/"));
        QDir(sFolder).removeRecursively();
        QVERIFY(QDir().mkpath(sFolder));
        QVX_Documentation::vSetDocumentationFolder(sFolder);
        QVERIFY(!poDocumentation->bIsManualAvailable());
        QFile oManual(sFolder + "quvex6_manual_english.pdf");
        QVERIFY(oManual.open(QIODevice::WriteOnly));
        oManual.close();
        QVERIFY(poDocumentation->bIsManualAvailable());
        QVERIFY(!poDocumentation->bIsHelpContentsAvailable());
        poDocumentation->vOpenManual();
        QVX_Documentation::vSetDocumentationFolder(QString());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(oCatcher.loUrls.size(), 2);
        QCOMPARE(oCatcher.loUrls.at(1).toLocalFile(), sFolder + "/quvex6_manual_english.pdf");
    }
};

QTEST_MAIN(QvxDocumentationTest)
#include "qvxdocumentation_test.moc"
