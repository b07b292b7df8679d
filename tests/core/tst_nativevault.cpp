#include "NativeVault.h"
#include "VaultBehaviour.h"

#include <QTest>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// The items of one account key, found by the attributes alone.
GList *itemsOf(const QString &key)
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return nullptr;
    }
    const QByteArray serviceName = NativeVault::serviceName().toUtf8();
    const QByteArray account = key.toUtf8();
    GHashTable *attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(
        attributes, const_cast<char *>("service"), const_cast<char *>(serviceName.constData()));
    g_hash_table_insert(
        attributes, const_cast<char *>("account"), const_cast<char *>(account.constData()));
    GList *items = secret_service_search_sync(service, nullptr, attributes,
        SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, &error);
    g_clear_error(&error);
    g_hash_table_unref(attributes);
    g_object_unref(service);
    return items;
}

} // namespace

// The desktop's Secret Service, run through with-keyring.sh.
class TestNativeVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void behaviour_data() { VaultBehaviour::addRows(); }
    void behaviour();
};

void TestNativeVault::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("YARNELIT_KEYRING"))
        QSKIP("Needs the private keyring of tests/support/with-keyring.sh");
}

void TestNativeVault::behaviour()
{
    NativeVault vault;
    VaultBehaviour::Hooks hooks;
    hooks.labels = [](const QString &key) {
        QStringList labels;
        GList *items = itemsOf(key);
        for (GList *node = items; node; node = node->next) {
            gchar *label = secret_item_get_label(SECRET_ITEM(node->data));
            labels.append(QString::fromUtf8(label));
            g_free(label);
        }
        g_list_free_full(items, g_object_unref);
        return labels;
    };
    hooks.relabel = [](const QString &key, const QString &label) {
        GList *items = itemsOf(key);
        const QByteArray text = label.toUtf8();
        for (GList *node = items; node; node = node->next) {
            GError *error = nullptr;
            secret_item_set_label_sync(SECRET_ITEM(node->data), text.constData(), nullptr, &error);
            g_clear_error(&error);
        }
        g_list_free_full(items, g_object_unref);
    };
    VaultBehaviour::run(vault, hooks);
}

QTEST_GUILESS_MAIN(TestNativeVault)
#include "tst_nativevault.moc"
