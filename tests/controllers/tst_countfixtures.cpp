/*
 * Runs one CountController against a DevServer loaded with its default fixtures, so requests and
 * answers go through the whole client and not through canned replies. The server, the session and
 * the controller are shared by the test methods: initTestCase signs in once, and Qt Test then runs
 * the slots in the order they are declared. That order matters, because openCountThroughReview
 * saves an entry and so changes the count held by the server. After a call to the controller,
 * idle() has to return before its result is read. The ids, states and quantities expected here
 * come from the fixtures and must change with them.
 */
#include "CountController.h"
#include "DevServer.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

// The stock count as the development server serves it: the count controller
// reads the list at sign-in, opens the open count, finds a product by its
// code, records an entry and reviews the differences, and each answer holds
// what the count page shows.
class TestCountFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;
    std::unique_ptr<CountController> m_counts;

    // Waits for the controller first and asks the rig second. A controller that stays busy until
    // the wait runs out gives false without asking the rig.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !m_counts->busy(); }) && m_rig->drained();
    }

    // Works for the count and for its review alike, as both carry "lines" with a product_id. An id
    // without a line gives an empty map, whose values read as null.
    static QVariantMap lineOf(const QVariantMap &document, const QString &productId)
    {
        for (const QVariant &line : document.value("lines").toList()) {
            if (line.toMap().value("product_id").toString() == productId)
                return line.toMap();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
        m_rig = std::make_unique<SessionRig>();
        m_counts = std::make_unique<CountController>(&m_rig->api, m_rig->session.get());
        m_rig->session->login(m_dev.url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*m_rig->session));
        QVERIFY(idle());
    }

    void cleanupTestCase()
    {
        // The controller was built on raw pointers to the rig's api and session, so it has to go
        // before the rig does.
        m_counts.reset();
        m_rig.reset();
    }

    void listAtSignIn()
    {
        QVERIFY(!m_counts->failed());
        QCOMPARE(m_counts->documents().size(), 4);
        QStringList states;
        for (const QVariant &document : m_counts->documents())
            states << document.toMap().value("state").toString();
        // Compares the order as well as the states: the two open counts come first, then the
        // applied and the cancelled one.
        QCOMPARE(states, QStringList({ "OPEN", "OPEN", "APPLIED", "CANCELLED" }));
    }

    void openCountThroughReview()
    {
        m_counts->open(QStringLiteral("cnt-0007"));
        QVERIFY(idle());
        QVERIFY2(!m_counts->failed(), qPrintable(m_counts->message()));
        const QVariantMap document = m_counts->document();
        QCOMPARE(document.value("state").toString(), QStringLiteral("OPEN"));
        for (const char *key : { "count_no", "title", "warehouse_code", "revision" })
            QVERIFY2(document.contains(key), key);
        // A counted, an uncounted and a stale line.
        QVERIFY(!lineOf(document, "prd-nym-3x25").value("counted_quantity").isNull());
        QVERIFY(lineOf(document, "prd-nym-3x15").value("counted_quantity").isNull());
        QVERIFY(lineOf(document, "prd-klemens-4").value("stale").toBool());

        // The code resolution finds a product of the count: its line is chosen.
        m_counts->resolve(QStringLiteral("KBL-NYM-325"));
        QVERIFY(idle());
        QCOMPARE(m_counts->product(), lineOf(document, "prd-nym-3x25"));

        // The entry is typed as "148" and comes back with three decimals, "148.000". The revision
        // is compared with the copy of the document taken before the save, so it must have risen
        // by exactly one.
        m_counts->save(QStringLiteral("148"));
        QVERIFY(idle());
        QVERIFY2(!m_counts->failed(), qPrintable(m_counts->message()));
        QCOMPARE(
            m_counts->document().value("revision").toInt(), document.value("revision").toInt() + 1);
        QCOMPARE(m_counts->document().value("lines").toList().size(), 3);
        QCOMPARE(
            m_counts->product().value("counted_quantity").toString(), QStringLiteral("148.000"));

        m_counts->preview();
        QVERIFY(idle());
        const QVariantMap review = m_counts->review();
        // The review is expected to be blocked: it names errors and cannot be applied, although it
        // also has lines that would change. The stale line carries its own problem text.
        QVERIFY(!review.value("errors").toList().isEmpty());
        QVERIFY(review.value("changed_lines").toInt() > 0);
        QVERIFY(!review.value("can_apply").toBool());
        QCOMPARE(review.value("lines").toList().size(), 3);
        QVERIFY(!lineOf(review, "prd-klemens-4").value("problem").toString().isEmpty());
        QVERIFY(lineOf(review, "prd-klemens-4").contains("current_quantity"));
    }
};

QTEST_GUILESS_MAIN(TestCountFixtures)

#include "tst_countfixtures.moc"
