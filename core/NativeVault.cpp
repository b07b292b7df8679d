#include "NativeVault.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const char kService[] = "app.yarnelit.client";

const SecretSchema *schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s {};
        s.name = "app.yarnelit.Password";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &instance;
}

// One call's connection to the Secret Service and the attributes of one key.
class Lookup
{
public:
    explicit Lookup(const QString &key)
        : m_account(key.toUtf8())
    {
        m_service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &m_error);
        m_attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(
            m_attributes, const_cast<char *>("service"), const_cast<char *>(kService));
        g_hash_table_insert(m_attributes, const_cast<char *>("account"), m_account.data());
    }
    ~Lookup()
    {
        g_hash_table_unref(m_attributes);
        if (m_service)
            g_object_unref(m_service);
        clearError();
    }
    Lookup(const Lookup &) = delete;
    Lookup &operator=(const Lookup &) = delete;

    bool connected() const { return m_service != nullptr; }
    SecretService *service() const { return m_service; }
    GHashTable *attributes() const { return m_attributes; }
    GError **error() { return &m_error; }
    bool failed() const { return m_error != nullptr; }
    void clearError() { g_clear_error(&m_error); }

private:
    QByteArray m_account;
    SecretService *m_service = nullptr;
    GHashTable *m_attributes = nullptr;
    GError *m_error = nullptr;
};

} // namespace

QString NativeVault::serviceName()
{
    return QString::fromLatin1(kService);
}

CredentialResult NativeVault::read(const QString &key)
{
    CredentialResult result;
    Lookup lookup(key);
    if (!lookup.connected())
        return result;

    SecretValue *value = secret_service_lookup_sync(
        lookup.service(), schema(), lookup.attributes(), nullptr, lookup.error());
    if (lookup.failed()) {
        if (value)
            secret_value_unref(value);
        return result;
    }
    result.ok = true;
    if (value) {
        result.found = true;
        gsize length = 0;
        const gchar *bytes = secret_value_get(value, &length);
        result.secret = QByteArray(bytes, qsizetype(length));
        secret_value_unref(value);
    }
    return result;
}

CredentialResult NativeVault::write(const QString &key, const QByteArray &secret)
{
    CredentialResult result;
    Lookup lookup(key);
    if (!lookup.connected())
        return result;

    GList *items = secret_service_search_sync(lookup.service(), schema(), lookup.attributes(),
        SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, lookup.error());
    if (lookup.failed()) {
        g_list_free_full(items, g_object_unref);
        return result;
    }

    // The value lives in libsecret's own non-swappable memory.
    SecretValue *value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    if (items) {
        // Update in place: the item keeps its label and its other attributes.
        bool ok = true;
        for (GList *node = items; node; node = node->next) {
            if (!secret_item_set_secret_sync(
                    SECRET_ITEM(node->data), value, nullptr, lookup.error())) {
                ok = false;
                lookup.clearError();
            }
        }
        result.ok = ok;
    } else {
        const QByteArray label = CredentialVault::itemLabel().toUtf8();
        result.ok
            = secret_service_store_sync(lookup.service(), schema(), lookup.attributes(),
                  SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr, lookup.error())
            && !lookup.failed();
    }
    secret_value_unref(value);
    g_list_free_full(items, g_object_unref);
    return result;
}

CredentialResult NativeVault::remove(const QString &key)
{
    CredentialResult result;
    Lookup lookup(key);
    if (!lookup.connected())
        return result;

    // FALSE without an error means there was nothing to delete.
    secret_service_clear_sync(
        lookup.service(), schema(), lookup.attributes(), nullptr, lookup.error());
    result.ok = !lookup.failed();
    return result;
}
