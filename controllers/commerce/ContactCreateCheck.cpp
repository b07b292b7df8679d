#include "ContactCreateCheck.h"

#include "ApiPath.h"
#include "WriteTable.h"

#include <QHash>

namespace {

// The fields of a card, in the words of its editor.
const QHash<QString, QString> &labels()
{
    static const QHash<QString, QString> names {
        { QStringLiteral("name"), QStringLiteral("Ad / unvan") },
        { QStringLiteral("type"), QStringLiteral("Kayıt türü") },
        { QStringLiteral("phone"), QStringLiteral("Telefon") },
        { QStringLiteral("email"), QStringLiteral("E-posta") },
        { QStringLiteral("tax_office"), QStringLiteral("Vergi dairesi") },
        { QStringLiteral("tax_number"), QStringLiteral("Vergi / kimlik numarası") },
        { QStringLiteral("address"), QStringLiteral("Adres") },
        { QStringLiteral("city"), QStringLiteral("İl") },
        { QStringLiteral("district"), QStringLiteral("İlçe") },
        { QStringLiteral("country"), QStringLiteral("Ülke") },
        { QStringLiteral("is_active"), QStringLiteral("Durum") },
    };
    return names;
}

QString nameOf(const QJsonObject &card)
{
    return card.value(QLatin1String("name")).toVariant().toString().trimmed();
}

const QString kFound = QStringLiteral("“%1” kartı kaydedilmiş; %2 listesinde görünüyor.");
// A card of the name made after the send that holds another value: the
// person's own changed since, or another's. Nothing tells which.
const QString kChanged = QStringLiteral(
    "“%1” adlı bir kart %3 listesinde var, ama bilgileri gönderilenden farklı (%2). Bu sizin "
    "kartınız olup sonradan değiştirilmiş de olabilir, başka "
    "bir kart da: sonuç bilinmiyor. Kart yeniden gönderilmedi; girdikleriniz düzenleyicide "
    "duruyor. Bulunan kartı kontrol edin; başka bir kartsa “Yeniden gönder…” ile kendi kartınızı "
    "gönderin.");
// No send of the create reached the server, or the server refused it: the
// card of the name is another's, however alike.
const QString kAnother = QStringLiteral(
    "“%1” adlı bir kart %2 listesinde var, ama gönderiminiz onu oluşturmadı: bu başka bir işlemle "
    "oluşturulmuş bir kart. Kartınız kaydedilmedi; girdikleriniz düzenleyicide duruyor. Bulunan "
    "kartı listede açıp kontrol edin.");
const QString kUnconfirmed = QStringLiteral(
    "“%1” adlı bir kart %3 listesinde var, ama listede her bilgisi görünmüyor (%2); önceki "
    "gönderimin bu kartı oluşturup oluşturmadığı bilinmiyor. Kart yeniden gönderilmedi; "
    "listede bu kartı açıp kontrol edin.");
// A card of the name stood before the send (archived where a new card is
// active, or made before it): it is another card, never the one sent.
const QString kExisting = QStringLiteral(
    "“%1” adlı başka bir kart %3 listesinde zaten vardı (%2); kart bu gönderimle "
    "oluşturulmadı. Girdikleriniz düzenleyicide duruyor. Listede o kartı açıp kontrol edin; aynı "
    "adla yeni bir kart istiyorsanız yeniden kaydedin.");
const QString kMissing = QStringLiteral(
    "“%1” kartı %2 listesinde henüz görünmüyor; sunucu kaydı geç tamamlayabilir. "
    "“Kartı yeniden ara” ile yeniden bakın. Kart yine yoksa “Yeniden gönder…” ile gönderin; "
    "göndermeden önce kart listede bir kez daha aranır.");
const QString kUnread = QStringLiteral(
    "“%1” kartı %3 listesinde aranamadı: %2 “Kartı yeniden ara” ile yeniden bakın.");
const QString kEarlier
    = QStringLiteral("“%1” kartının önceki kaydının sonucu bilinmiyor; kart gönderilmedi.");

CreateCheck::Rules contactRules(const QString &listPath, const QString &listName)
{
    using AnswerReader::Kind;
    CreateCheck::Rules rules;
    rules.path = [listPath](const QJsonObject &sent, int page) {
        return listPath + QStringLiteral("?search=") + ApiPath::queryValue(nameOf(sent))
            + QStringLiteral("&page=") + QString::number(page);
    };
    rules.nameKey = QStringLiteral("name");
    rules.values = ContactCreateCheck::values();
    rules.labels = labels();
    // A new card is active, stamped when it is made: an inactive one of the
    // name, or one made before the send, stood before it.
    const WriteTable::Row &row = WriteTable::row(QStringLiteral("customers-create"));
    rules.filled = row.filled;
    rules.madeKey = row.made;
    // A card is told apart by its id, its name and the values besides it: a
    // row with one of them of another kind could be the card looked for.
    rules.rowFields = { { "id", Kind::Id }, { "name", Kind::Text } };
    for (const char *key : { "type", "phone", "email", "tax_office", "tax_number", "address",
             "city", "district", "country" })
        rules.rowFields.append({ key, Kind::Text, true });
    rules.rowFields.append({ "is_active", Kind::Flag, true });
    // The list's own name goes into the sentences now; the card's when told.
    const QString name = QStringLiteral("%1");
    const QString second = QStringLiteral("%2");
    rules.words.found = kFound.arg(name, listName);
    rules.words.changed = kChanged.arg(name, second, listName);
    rules.words.another = kAnother.arg(name, listName);
    rules.words.unconfirmed = kUnconfirmed.arg(name, second, listName);
    rules.words.missing = kMissing.arg(name, listName);
    rules.words.unread = kUnread.arg(name, second, listName);
    rules.words.askedAgain = kEarlier;
    rules.words.existing = kExisting.arg(name, second, listName);
    return rules;
}

} // namespace

ContactCreateCheck::ContactCreateCheck(const QString &listPath, const QString &listName)
    : CreateCheck(contactRules(listPath, listName))
{
}

SentEdit::Rules ContactCreateCheck::values()
{
    SentEdit::Rules rules;
    // The version an update was made on is no value of the card.
    rules.ignored = QStringList { QStringLiteral("expected_updated_at") };
    // The server keeps an e-mail address in lower case.
    rules.caseless = QStringList { QStringLiteral("email") };
    return rules;
}

QString ContactCreateCheck::label(const QString &key)
{
    return labels().value(key, key);
}

QString ContactCreateCheck::earlier(const QJsonObject &sent)
{
    return kEarlier.arg(nameOf(sent));
}
