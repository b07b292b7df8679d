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
    // Every item of the key, the store asked to unlock them first.
    GList *search(int flags = 0)
    {
        return secret_service_search_sync(m_service, schema(), m_attributes,
            SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | flags), nullptr, &m_error);
    }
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

bool anyLocked(GList *items)
{
    for (GList *node = items; node; node = node->next) {
        if (secret_item_get_locked(SECRET_ITEM(node->data)))
            return true;
    }
    return false;
}

} // namespace

QString NativeVault::serviceName()
{
    return QString::fromLatin1(kService);
}

// Every operation first finds the items of the key, asking the store to
// unlock them. An item that stays locked (a locked store, or an unlock the
// user refused) fails the operation: libsecret's simple calls would take it
// for a missing item, and the remembered sign-in would be dropped while its
// password stays behind in the store.

CredentialResult NativeVault::read(const QString &key)
{
    CredentialResult result;
    Lookup lookup(key);
    if (!lookup.connected())
        return result;

    GList *items = lookup.search(SECRET_SEARCH_LOAD_SECRETS);
    if (lookup.failed()) {
        g_list_free_full(items, g_object_unref);
        return result;
    }
    if (!items) {
        result.ok = true;
        return result;
    }
    SecretItem *item = SECRET_ITEM(items->data);
    if (!secret_item_get_locked(item)) {
        result.found = true;
        SecretValue *value = secret_item_get_secret(item);
        if (!value && secret_item_load_secret_sync(item, nullptr, lookup.error()))
            value = secret_item_get_secret(item);
        if (value) {
            result.ok = true;
            gsize length = 0;
            const gchar *bytes = secret_value_get(value, &length);
            result.secret = QByteArray(bytes, qsizetype(length));
            secret_value_unref(value);
        }
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

CredentialResult NativeVault::write(const QString &key, const QByteArray &secret)
{
    CredentialResult result;
    Lookup lookup(key);
    if (!lookup.connected())
        return result;

    GList *items = lookup.search();
    if (lookup.failed() || anyLocked(items)) {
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

    GList *items = lookup.search();
    if (lookup.failed() || anyLocked(items)) {
        g_list_free_full(items, g_object_unref);
        return result;
    }
    bool ok = true;
    for (GList *node = items; node; node = node->next) {
        if (!secret_item_delete_sync(SECRET_ITEM(node->data), nullptr, lookup.error())) {
            ok = false;
            lookup.clearError();
        }
    }
    result.ok = ok;
    g_list_free_full(items, g_object_unref);
    return result;
}

// The vault part's entry: the store CredentialVault::native() forwards to.
extern "C" Q_DECL_EXPORT CredentialVault *yarnelitCreateVault()
{
    return new NativeVault;
}
