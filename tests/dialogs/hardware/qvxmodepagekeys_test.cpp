// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the acquisition and the replay mode page, shown on one card:
// F1 opens the page's help, also while the mode list has the focus, and a
// key the page does not use goes on to the main window. Help pages are
// caught by a URL handler, so nothing is launched.
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

#include "automation/qvx_documentation.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "tests/guisupport/qvxsetuppagefixture.h"

using PageMaker = std::function<std::unique_ptr<QVX_SetupDialog>(QVX_Settings *)>;
Q_DECLARE_METATYPE(PageMaker)

class QVX_ModePageKeysTest : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void slOpen(const QUrl &oUrl) { m_loUrls.append(oUrl); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void helpAndRelay_data();
    void helpAndRelay();

private:
    QTemporaryDir m_oPages;
    QList<QUrl> m_loUrls;
};

void QVX_ModePageKeysTest::initTestCase()
{
    qRegisterMetaType<Qt::KeyboardModifiers>();
    QVERIFY(m_oPages.isValid());
    QFile oPage(m_oPages.filePath(QStringLiteral("modedialog.html")));
    QVERIFY(oPage.open(QIODevice::WriteOnly));
    QVX_Documentation::vSetDocumentationFolder(m_oPages.path() + QLatin1Char('/'));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "slOpen");
}

void QVX_ModePageKeysTest::cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

void QVX_ModePageKeysTest::helpAndRelay_data()
{
    QTest::addColumn<PageMaker>("fnMake");
    QTest::newRow("acquisition") << PageMaker([](QVX_Settings *po) {
        return std::unique_ptr<QVX_SetupDialog>(new QVX_DlgModeSettings(po));
    });
    QTest::newRow("replay") << PageMaker([](QVX_Settings *po) {
        return std::unique_ptr<QVX_SetupDialog>(new QVX_DlgModeOutputSettings(po));
    });
}

void QVX_ModePageKeysTest::helpAndRelay()
{
    QFETCH(PageMaker, fnMake);
    QVX_SetupPageFixture oFix;
    oFix.poAddCard(0x074440);
    oFix.poPllClock(0);
    const std::unique_ptr<QVX_SetupDialog> poPage = fnMake(oFix.poSettings());
    QVERIFY(QVX_SetupPageFixture::bShow(poPage.get()));
    auto *poModeList = QVX_SetupPageFixture::poChild<QComboBox>(poPage.get(), "poComboBoxMode");
    QVERIFY(poModeList);
    QSignalSpy oRelay(poPage.get(), &QVX_SetupDialog::sigRelayKeyEvent);
    m_loUrls.clear();

    // The list's F1 reaches the page through the event queue.
    QTest::keyClick(poModeList, Qt::Key_F1);
    QTRY_COMPARE(m_loUrls.size(), 1);
    QVERIFY(m_loUrls.first().toLocalFile().endsWith(QLatin1String("/modedialog.html")));
    QTest::keyClick(poPage.get(), Qt::Key_F1);
    QCOMPARE(m_loUrls.size(), 2);
    QCOMPARE(oRelay.count(), 0);

    // A key nobody on the page takes.
    QTest::keyClick(poPage.get(), Qt::Key_F7);
    QCOMPARE(oRelay.count(), 1);
    QCOMPARE(oRelay.first().at(0).toInt(), static_cast<int>(Qt::Key_F7));
    QCOMPARE(oRelay.first().at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::NoModifier));
    QCOMPARE(m_loUrls.size(), 2);
}

QTEST_MAIN(QVX_ModePageKeysTest)
#include "qvxmodepagekeys_test.moc"
