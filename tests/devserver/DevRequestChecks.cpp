#include "DevRequestChecks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <functional>

namespace {

// The keys of a record's name or code: one line of text.
bool singleLine(const QString &key)
{
    static const QSet<QString> keys { QStringLiteral("name"), QStringLiteral("full_name"),
        QStringLiteral("username"), QStringLiteral("title"), QStringLiteral("legal_name"),
        QStringLiteral("code"), QStringLiteral("sku"), QStringLiteral("barcode"),
        QStringLiteral("plate"), QStringLiteral("employee_no"), QStringLiteral("document_no"),
        QStringLiteral("reference_number"), QStringLiteral("tax_number"), QStringLiteral("phone"),
        QStringLiteral("email") };
    return keys.contains(key) || key.endsWith(QLatin1String("_name"))
        || key.endsWith(QLatin1String("_code"));
}

bool control(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029);
}

// The marks that turn the direction of the text after them.
bool turning(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e
        || u == 0x200f || u == 0x061c;
}

// The keys of a file's name.
bool fileName(const QString &key)
{
    return key == QLatin1String("filename") || key == QLatin1String("file_name");
}

// A file's name is one line of a name without a folder: no control
// character, no mark that turns the direction of what follows (which would
// show "gpj.exe" as "exe.jpg"), no slash or backslash.
bool faultyFileName(const QString &name)
{
    for (const QChar c : name) {
        if (control(c) || turning(c) || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

FakeResponse fileNameRefused(const QString &field)
{
    return FakeResponse::error(422,
        QStringLiteral("Dosya adı tek satır olmalı; kontrol karakteri, yazı yönünü çeviren işaret "
                       "veya klasör ayırıcı (/ ya da \\) içeremez."),
        { field });
}

// Whether the text `value` of `key` holds a character its key does not
// allow.
bool faultyText(const QString &value, const QString &key)
{
    if (fileName(key))
        return faultyFileName(value);
    const bool line = singleLine(key);
    for (const QChar c : value) {
        if (line ? control(c)
                 : (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                       && c != QLatin1Char('\r'))
                    || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The path of the first text of `value` that holds a character its key
// does not allow, or an empty one. The path is written out only for the
// text found: a body of a hundred thousand rows is gone through without a
// path made for each of its values.
QString faulty(const QJsonValue &value, const QString &key, const QString &path)
{
    // The keys and places that lead to the value gone through: a member's
    // key, or an element's place (and no key).
    struct Step
    {
        QString key;
        qsizetype place = -1;
    };
    QList<Step> trail;
    // The key is taken by value: the trail it may come from grows below.
    const std::function<bool(const QJsonValue &, QString)> visit
        = [&](const QJsonValue &value, QString key) {
              if (value.isString())
                  return faultyText(value.toString(), key);
              if (value.isObject()) {
                  const QJsonObject object = value.toObject();
                  for (auto it = object.begin(); it != object.end(); ++it) {
                      trail.append({ it.key(), -1 });
                      if (visit(it.value(), trail.last().key))
                          return true;
                      trail.removeLast();
                  }
              } else if (value.isArray()) {
                  const QJsonArray array = value.toArray();
                  for (qsizetype i = 0; i < array.size(); ++i) {
                      // An element of a list takes the key of its list.
                      trail.append({ QString(), i });
                      if (visit(array.at(i), key))
                          return true;
                      trail.removeLast();
                  }
              }
              return false;
          };
    if (!visit(value, key))
        return QString();
    QStringList parts;
    if (!path.isEmpty())
        parts.append(path);
    for (const Step &step : std::as_const(trail))
        parts.append(step.place < 0 ? step.key : QString::number(step.place));
    return parts.join(QLatin1Char('.'));
}

} // namespace

bool DevRequestChecks::pathRefused(const FakeRequest &request)
{
    const qsizetype question = request.target.indexOf('?');
    const QByteArray raw = question < 0 ? request.target : request.target.left(question);
    if (raw.toLower().contains("%2f"))
        return true;
    if (!request.path.startsWith(QLatin1Char('/')))
        return true;
    const QStringList segments = request.path.mid(1).split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return true;
    }
    return false;
}

QString DevRequestChecks::faultyField(const FakeRequest &request)
{
    return request
        .derived("faulty-text",
            [&request] { return QVariant(faulty(request.json(), QString(), QString())); })
        .toString();
}

bool DevRequestChecks::refused(const FakeRequest &request, bool takesFile, FakeResponse *response)
{
    // The name of a file sent as the body (a photo, a workbook) is in the query.
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded)) {
        if (fileName(key) && faultyFileName(value)) {
            *response = fileNameRefused(key);
            return true;
        }
    }
    if (request.body.isEmpty())
        return false;
    if (!request.saysJson()) {
        if (takesFile)
            return false;
        *response = FakeResponse::error(415,
            QStringLiteral("İstek gövdesi JSON olarak gönderilmeli (Content-Type: "
                           "application/json)."));
        return true;
    }
    const QJsonValue body = request.json();
    if (!body.isObject() && !body.isArray()) {
        *response = FakeResponse::error(
            400, QStringLiteral("İstek gövdesi okunamadı; bir JSON nesnesi gönderin."));
        return true;
    }
    // Every route takes one record, an object: a list is not read as one.
    if (!body.isObject()) {
        *response = FakeResponse::error(
            400, QStringLiteral("İstek gövdesi bir JSON nesnesi olmalı ({…}); liste gönderildi."));
        return true;
    }
    const QString field = faultyField(request);
    if (field.isEmpty())
        return false;
    const QString key = field.section(QLatin1Char('.'), -1);
    if (fileName(key))
        *response = fileNameRefused(field);
    else
        *response = FakeResponse::error(422,
            singleLine(key)
                ? QStringLiteral("Ad ve kodlar tek satır olmalı; satır sonu veya kontrol "
                                 "karakteri içeremez.")
                : QStringLiteral("Metin kontrol karakteri içeremez."),
            { field });
    return true;
}

QString DevRequestChecks::logged(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (control(c) || turning(c)) {
            for (const char byte : QString(c).toUtf8())
                line += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            line += c;
        }
    }
    return line;
}
