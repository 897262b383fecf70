// SPDX-License-Identifier: GPL-3.0-or-later
// The support e-mail as the desktop receives it: the mail link is captured
// by a handler for "mailto", and its subject and body are checked decoded,
// also with texts that carry the query's own delimiters.
#include <QDesktopServices>
#include <QDir>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include "interface/qvx_control.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "settings/qvx_settings.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "tests/support/qvx_testpaths.h"

// Captures the mail link that slCreateSupportEmail() hands to the desktop and checks its address,
// subject and body. initTestCase() registers a catcher for the "mailto" scheme, so
// QDesktopServices passes the URL to its slot instead of starting a mail program. Each data row
// fills new settings with cards and version texts, triggers the mail once and takes the caught URL
// apart with QUrlQuery. The expected body is built from the same values, so the comparison covers
// the layout as well as the encoding.
class QVX_MailCatcher : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Qt finds this slot at run time by the name given to setUrlHandler, so renaming it breaks the
    // capture without a compile error.
    void slOpen(const QUrl& oUrl) { m_loUrls.append(oUrl); }

public:
    QList<QUrl> m_loUrls;
};

class QVX_ControlSupportMailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mailLink_data();
    void mailLink();

private:
    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
    // Registered once and kept for all rows, unlike the settings and the control, so init() has to
    // empty its list.
    QVX_MailCatcher m_oCatcher;
};

void QVX_ControlSupportMailTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolsupportmail";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    QDesktopServices::setUrlHandler("mailto", &m_oCatcher, "slOpen");
}

void QVX_ControlSupportMailTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_oCatcher.m_loUrls.clear();
}

// Removing the settings instance drops the row's cards, so the device numbers in the next mail
// start at 0 again.
void QVX_ControlSupportMailTest::cleanup()
{
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

void QVX_ControlSupportMailTest::mailLink_data()
{
    QTest::addColumn<QStringList>("lsCards");
    QTest::addColumn<QString>("sEngine");
    QTest::newRow("no card") << QStringList() << QString("1.2.3");
    QTest::newRow("two cards, delimiters in the texts")
        << QStringList{"Q&A-4", "M+#2"} << QString("2.0 beta #7 & more+");
}

void QVX_ControlSupportMailTest::mailLink()
{
    QFETCH(QStringList, lsCards);
    QFETCH(QString, sEngine);
    for (int i = 0; i < lsCards.size(); ++i) {
        QVX_Device* poCard = poAddTestCard(m_poSettings, 4, 0, 0, 0);
        poCard->m_sTypeName = lsCards.at(i);
        poCard->m_sSerialNumber = QString::number(1000 + i);
    }
    m_poSettings->vSetEngineVersion(sEngine);
    m_poSettings->vSetDriverKernelVersion("k 5.1");
    m_poSettings->vSetDriverLibVersion("lib=3");
    m_poSettings->m_sSupportEmail = "help@example.org";

    m_poControl->slCreateSupportEmail();
    // Also guards the call of first() below, which needs a non-empty list.
    QCOMPARE(m_oCatcher.m_loUrls.size(), 1);
    const QUrl oUrl = m_oCatcher.m_loUrls.first();
    QCOMPARE(oUrl.scheme(), QString("mailto"));
    QCOMPARE(oUrl.path(), QString("help@example.org"));
    const QUrlQuery oQuery(oUrl);
    // An unencoded '&' from "Q&A-4" would split the body and add a third item, and an unencoded
    // '#' would end the query there.
    QCOMPARE(oQuery.queryItems().size(), 2);
    QCOMPARE(oQuery.queryItemValue("subject", QUrl::FullyDecoded), "Support : " + m_poSettings->sGetProgramTitle());

    const QString sRule = QString(65, '-') + "\n";
    QString sExpected = "\n" + sRule + "Quvex6 Version        : " + QVX_Settings::sGetVersion() + "\n" +
                        "Quvex6 Engine Version : " + sEngine + "\n" + "Driver Kernel Version  : k 5.1\n" +
                        "Driver Library Version : lib=3\n" + sRule + "OS: " + QSysInfo::prettyProductName() + " (" +
                        QSysInfo::currentCpuArchitecture() + ")\n";
    // The second row gives "Dev0: Q&A-4 SN1000" and "Dev1: M+#2 SN1001"; without cards the closing
    // rule follows the OS line directly.
    for (int i = 0; i < lsCards.size(); ++i)
        sExpected += "Dev" + QString::number(i) + ": " + lsCards.at(i) + " SN" + QString::number(1000 + i) + "\n";
    sExpected += sRule;
    QCOMPARE(oQuery.queryItemValue("body", QUrl::FullyDecoded), sExpected);
}

QTEST_MAIN(QVX_ControlSupportMailTest)
#include "qvxcontrolsupportmail_test.moc"
