/*
 * Runs one table of behaviour checks against whichever credential vault it is handed, so different
 * vaults can be held to the same rules. `addRows` fills the test's data with rows of short text
 * steps, and `run` fetches the current row and carries its steps out in order. Operations go
 * through the vault itself. Counting items and reading or changing labels go through the caller's
 * hooks, which see the store from outside.
 */
#include "VaultBehaviour.h"

#include "CredentialVault.h"

#include <QHash>
#include <QTest>
#include <QUuid>

namespace VaultBehaviour {

namespace {

// Steps carry a secret's name and not its bytes, which lets them hold spaces and non-ASCII text
// without upsetting the split into words. An unknown name stops the program, so a typing error in
// a row can't pass as an empty secret.
QByteArray secretNamed(const QString &name)
{
    static const QHash<QString, QByteArray> secrets {
        { QStringLiteral("pw1"), QByteArrayLiteral("ilk-parola") },
        { QStringLiteral("pw2"), QByteArrayLiteral("ikinci parola") },
        { QStringLiteral("utf8"), QStringLiteral("Şifre ğüİıç 🔑").toUtf8() },
        { QStringLiteral("spaces"), QByteArrayLiteral("   ") },
        { QStringLiteral("empty"), QByteArray() },
    };
    if (!secrets.contains(name))
        qFatal("Unknown secret name in vault behaviour table");
    return secrets.value(name);
}

} // namespace

QString customLabel()
{
    return QStringLiteral("Elle değiştirilmiş etiket");
}

// Call this from the data function of the test that calls `run`. A step is an operation, a key
// name and, for a write, a secret name; what follows ` -> ` is the expected outcome.
void addRows()
{
    QTest::addColumn<QStringList>("steps");
    const auto row
        = [](const char *name, const QStringList &steps) { QTest::newRow(name) << steps; };
    row("missing item reads as ok and not found",
        { "read a -> missing", "remove a", "items a -> 0" });
    row("write then read",
        { "write a pw1", "read a -> found pw1", "items a -> 1", "label a -> standard" });
    // The changed label shows whether the second write updated the item or replaced it: a newly
    // made item would carry the standard label again.
    row("second write updates the one item and keeps its label",
        { "write a pw1", "relabel a", "write a pw2", "read a -> found pw2", "items a -> 1",
            "label a -> custom" });
    row("remove deletes, a second remove is still ok",
        { "write a pw1", "remove a", "read a -> missing", "items a -> 0", "remove a" });
    row("keys are separate items",
        { "write a pw1", "write b pw2", "read a -> found pw1", "read b -> found pw2", "remove a",
            "read a -> missing", "read b -> found pw2" });
    row("non-ASCII password keeps its bytes", { "write a utf8", "read a -> found utf8" });
    row("password of spaces is kept as typed", { "write a spaces", "read a -> found spaces" });
    // Here only `found` tells the item from a missing one, since the secret has no bytes in either
    // case.
    row("empty password is found with no bytes", { "write a empty", "read a -> found empty" });
}

// A failed check returns from this function only, so the calling test function goes on after it.
void run(CredentialVault &vault, const Hooks &hooks)
{
    QFETCH(QStringList, steps);

    // New key names on each run keep it apart from items left in the store and from other runs
    // using it at the same time.
    const QString salt = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QHash<QString, QString> keys {
        { QStringLiteral("a"),
            CredentialVault::accountKey(
                QStringLiteral("https://vault.test"), salt + QStringLiteral("-a"), QString()) },
        { QStringLiteral("b"),
            CredentialVault::accountKey(
                QStringLiteral("https://vault.test"), salt + QStringLiteral("-b"), QString()) },
    };
    // Whatever the outcome, nothing stays in a shared store.
    struct Cleanup
    {
        CredentialVault &vault;
        const QHash<QString, QString> &keys;
        // The check macros return early, so the removal sits in a destructor. `cleanup` is
        // declared after `keys` and is therefore destroyed first, while the reference is still
        // valid.
        ~Cleanup()
        {
            for (const QString &key : keys)
                vault.remove(key);
        }
    } cleanup { vault, keys };

    for (const QString &step : steps) {
        // `read a -> found pw1` splits into `read a` and `found pw1`, then the left side into
        // `read` and `a`. A step without an arrow leaves `expected` empty.
        const QStringList sides = step.split(QStringLiteral(" -> "));
        const QStringList words = sides.constFirst().split(QLatin1Char(' '));
        const QString expected = sides.size() > 1 ? sides.at(1) : QString();
        const QString op = words.value(0);
        const QString key = keys.value(words.value(1));
        // An unknown or absent key name gives an empty key, and the step fails before it reaches
        // the vault.
        QVERIFY2(!key.isEmpty(), qPrintable(step));

        if (op == QLatin1String("read")) {
            const CredentialResult result = vault.read(key);
            QVERIFY2(result.ok, qPrintable(step));
            if (expected == QLatin1String("missing")) {
                QVERIFY2(!result.found, qPrintable(step));
                QVERIFY2(result.secret.isEmpty(), qPrintable(step));
            } else {
                QVERIFY2(result.found, qPrintable(step));
                // Section 1 onwards drops the first word, so `found pw1` leaves `pw1` to look up.
                QCOMPARE(result.secret, secretNamed(expected.section(QLatin1Char(' '), 1)));
            }
        } else if (op == QLatin1String("write")) {
            const CredentialResult result = vault.write(key, secretNamed(words.value(2)));
            QVERIFY2(result.ok, qPrintable(step));
            // `found` and `secret` belong to reads: a successful write must leave both unset.
            QVERIFY2(!result.found, qPrintable(step));
            QVERIFY2(result.secret.isEmpty(), qPrintable(step));
        } else if (op == QLatin1String("remove")) {
            const CredentialResult result = vault.remove(key);
            // Also holds for a key with no item, as rows remove one that was never written or is
            // already gone.
            QVERIFY2(result.ok, qPrintable(step));
            QVERIFY2(!result.found, qPrintable(step));
        } else if (op == QLatin1String("items")) {
            // One label per item, so the size is the number of items; a write that added a
            // duplicate would give 2 where the row expects 1.
            QCOMPARE(hooks.labels(key).size(), expected.toInt());
        } else if (op == QLatin1String("relabel")) {
            hooks.relabel(key, customLabel());
        } else if (op == QLatin1String("label")) {
            const QString label = expected == QLatin1String("custom")
                ? customLabel()
                : CredentialVault::itemLabel();
            // Comparing the whole list also checks that the key has exactly one item.
            QCOMPARE(hooks.labels(key), QStringList { label });
        } else {
            // A misspelt operation fails the row instead of being passed over.
            QFAIL(qPrintable(QStringLiteral("Unknown step: ") + step));
        }
    }
}

} // namespace VaultBehaviour
