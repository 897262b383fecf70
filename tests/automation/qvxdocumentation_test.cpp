// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include "qvx_documentation.h"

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
};

QTEST_MAIN(QvxDocumentationTest)
#include "qvxdocumentation_test.moc"
