/*
 * Converts a price between currencies through TRY on strings of decimal digits, so no binary
 * rounding enters a figure. The calls made for QML unwrap their loosely typed values and hand over
 * to the static `convert` and `follow`. `convert` parses with `read`, multiplies and divides whole
 * numbers, rounds once at the end and formats with `priceText`. `follow` starts again from the
 * kept source figure, not from the converted one, so rounding does not pile up over rate changes.
 * Nothing is remembered between calls: the caller keeps the offer map and passes it back.
 */
#include "CurrencyConversion.h"

#include <QJSValue>

#include <string>
#include <utility>
#include <vector>

// The text of the limit `convert` checks as 18 nines in ten-thousandths; the two must change
// together.
const QString CurrencyConversion::kMaximumPrice = QStringLiteral("99999999999999.9999");

namespace {

// The decimals of a unit price.
constexpr int kPriceDecimals = 4;
// Figures and rates longer than this are no figures a document holds.
constexpr qsizetype kLongest = 40;

const QString kTry = QStringLiteral("TRY");

// Whole numbers of any size as their decimal digits, most significant first,
// without leading zeros ("0" for zero). Only the few operations a conversion
// needs, exact on every digit.
using Digits = std::string;

// `compare` goes by length first, so a result that may begin with zeros passes through here before
// it is compared.
Digits stripped(Digits digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? Digits("0") : digits.substr(first);
}

// Returns -1, 0 or 1. Without leading zeros the longer number is the larger, and at equal length
// the order of the characters is the order of the values.
int compare(const Digits &a, const Digits &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// a − b, where a ≥ b.
Digits subtract(const Digits &a, const Digits &b)
{
    Digits result = a;
    int borrow = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const std::size_t at = result.size() - 1 - i;
        // `b` is aligned at its last digit and counts as 0 beyond its length. A negative digit
        // takes ten from the next place: 100 − 1 gives 9, 9, 0 from the right, stripped to "99".
        int digit = result[at] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        result[at] = char('0' + digit + 10 * borrow);
    }
    return stripped(result);
}

// Long multiplication that collects the products of each place first and carries afterwards. The
// product of m and n digits has at most m + n digits, so the carry never leaves the first place.
Digits multiply(const Digits &a, const Digits &b)
{
    Digits product(a.size() + b.size(), '0');
    std::vector<int> sums(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j)
            sums[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    }
    for (std::size_t k = sums.size() - 1; k > 0; --k) {
        sums[k - 1] += sums[k] / 10;
        sums[k] %= 10;
    }
    for (std::size_t k = 0; k < sums.size(); ++k)
        product[k] = char('0' + sums[k]);
    return stripped(product);
}

// Adds one for rounding up: trailing nines turn to 0 until another digit takes the carry ("1299"
// to "1300"). All nines grow by a digit ("99" to "100").
Digits incremented(const Digits &digits)
{
    Digits sum = digits;
    for (std::size_t i = sum.size(); i-- > 0;) {
        if (sum[i] != '9') {
            ++sum[i];
            return sum;
        }
        sum[i] = '0';
    }
    return '1' + sum;
}

// The quotient and the remainder of a ÷ b, b not zero, by long division.
std::pair<Digits, Digits> divide(const Digits &a, const Digits &b)
{
    Digits quotient;
    Digits remainder = "0";
    for (const char digit : a) {
        // Brings down the next digit; stripping turns "07" into "7", which `compare` needs.
        remainder = stripped(remainder + digit);
        char times = '0';
        // The remainder was below `b` before the digit came down, so this runs at most nine times
        // and `times` stays a single digit.
        while (compare(remainder, b) >= 0) {
            remainder = subtract(remainder, b);
            ++times;
        }
        quotient += times;
    }
    return { stripped(quotient), remainder };
}

// A decimal string read into its digits and the number of its decimals.
struct Decimal
{
    bool negative = false;
    Digits digits;
    int decimals = 0;
};

// "12.50", "-3", "0" (the form the server writes amounts in); with
// `positive`, no sign and a value above zero, as a rate must be.
bool read(const QString &text, bool positive, Decimal *value)
{
    // The length limit also bounds the digit strings the arithmetic works on.
    if (text.isEmpty() || text.size() > kLongest)
        return false;
    qsizetype at = 0;
    Decimal parsed;
    if (!positive && text.at(0) == QLatin1Char('-')) {
        parsed.negative = true;
        ++at;
    }
    const qsizetype whole = at;
    // `isDigit` also accepts digits of other scripts, which the cast to `char` would garble, hence
    // the ASCII check.
    while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128)
        parsed.digits += char(text.at(at++).unicode());
    // At least one digit must stand before the point: ".5" is refused, and so is "5." further
    // down.
    if (at == whole)
        return false;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        const qsizetype fraction = ++at;
        while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128)
            parsed.digits += char(text.at(at++).unicode());
        parsed.decimals = int(at - fraction);
        if (parsed.decimals == 0)
            return false;
    }
    // Anything left over refuses the text, such as "12,5", an exponent or a trailing space;
    // callers trim where spaces are to be allowed.
    if (at != text.size())
        return false;
    // Stripped only after the decimals are counted, so "0.05" becomes digits "5" with 2 decimals.
    parsed.digits = stripped(parsed.digits);
    if (positive && parsed.digits == "0")
        return false;
    *value = parsed;
    return true;
}

// The same number, whatever trailing zeros either is written with; texts
// that are no decimals are the same only as the same text.
bool sameNumber(const QString &a, const QString &b)
{
    const auto normalized = [](Decimal value) {
        // "37.5890" is 375890 with 4 decimals and becomes 37589 with 3, the form "37.589" has.
        // Zeros before the point stay, as the loop ends at 0 decimals.
        while (value.decimals > 0 && value.digits.size() > 1 && value.digits.back() == '0') {
            value.digits.pop_back();
            --value.decimals;
        }
        // Every zero gets one form, so "-0.00" equals "0".
        if (value.digits == "0")
            value = Decimal { false, "0", 0 };
        return value;
    };
    Decimal first;
    Decimal second;
    // Two empty rates, as for TRY, cannot be read and so compare equal as texts.
    if (!read(a.trimmed(), false, &first) || !read(b.trimmed(), false, &second))
        return a.trimmed() == b.trimmed();
    first = normalized(first);
    second = normalized(second);
    return first.negative == second.negative && first.decimals == second.decimals
        && first.digits == second.digits;
}

// `digits` ten-thousandths as a decimal string with 4 decimals.
QString priceText(bool negative, const Digits &digits)
{
    // Padded to at least five digits so that one stands before the point: "5" becomes "00005" and
    // then "0.0005".
    Digits padded = digits;
    if (padded.size() <= std::size_t(kPriceDecimals))
        padded.insert(0, std::size_t(kPriceDecimals) + 1 - padded.size(), '0');
    const std::size_t point = padded.size() - kPriceDecimals;
    const QString text = QString::fromLatin1(padded.substr(0, point)) + QLatin1Char('.')
        + QString::fromLatin1(padded.substr(point));
    return negative && digits != "0" ? QLatin1Char('-') + text : text;
}

// Only trims; the case of a code counts, so "eur" and "EUR" are different currencies here.
QString codeOf(const QString &currency)
{
    const QString code = currency.trimmed();
    return code.isEmpty() ? kTry : code;
}

// Only a real string passes. A JavaScript number gives "", which `convert` then refuses as an
// amount, so a binary floating-point value never becomes a price.
QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

// A value from QML as the map it holds; `isObject` false for anything that
// is not an object (null and undefined included).
QVariantMap objectOf(const QVariant &value, bool *isObject)
{
    // QML may hand over an object still wrapped in a `QJSValue`; it is turned into plain variants
    // before its type is tested.
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    *isObject = plain.metaType().id() == QMetaType::QVariantMap;
    return *isObject ? plain.toMap() : QVariantMap();
}

// Tells a value left out, which may mean TRY, from one of the wrong type, which must not. Null can
// arrive as a script value, an invalid or null variant, or a `nullptr_t`.
bool absent(const QVariant &value)
{
    QVariant plain = value;
    if (plain.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue script = plain.value<QJSValue>();
        return script.isNull() || script.isUndefined();
    }
    return !plain.isValid() || plain.isNull()
        || plain.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// These keys are what QML reads and what `takenOf` reads back, so a renamed key must change in
// both.
QVariantMap mapOf(const CurrencyConversion::Offer &offer)
{
    return QVariantMap {
        { QStringLiteral("amount"), offer.amount },
        { QStringLiteral("currency"), offer.currency },
        { QStringLiteral("source_amount"), offer.sourceAmount },
        { QStringLiteral("source_currency"), offer.sourceCurrency },
        { QStringLiteral("source_rate"), offer.sourceRate },
        { QStringLiteral("rate"), offer.rate },
        { QStringLiteral("converted"), offer.converted },
        { QStringLiteral("reconverted"), offer.reconverted },
        { QStringLiteral("note"), offer.note },
        { QStringLiteral("told"), offer.told },
        { QStringLiteral("error"), offer.error },
    };
}

// An offer as a line kept it (the keys `mapOf` writes).
CurrencyConversion::Offer takenOf(const QVariant &value)
{
    // `error` and `reconverted` are not taken over: they describe an earlier moment, and `follow`
    // starts with both at their defaults.
    bool isObject = false;
    const QVariantMap kept = objectOf(value, &isObject);
    CurrencyConversion::Offer offer;
    offer.amount = textOf(kept.value(QStringLiteral("amount")));
    offer.currency = codeOf(textOf(kept.value(QStringLiteral("currency"))));
    offer.sourceAmount = textOf(kept.value(QStringLiteral("source_amount")));
    offer.sourceCurrency = codeOf(textOf(kept.value(QStringLiteral("source_currency"))));
    offer.sourceRate = textOf(kept.value(QStringLiteral("source_rate")));
    offer.rate = textOf(kept.value(QStringLiteral("rate")));
    offer.converted = kept.value(QStringLiteral("converted")).toBool();
    offer.note = textOf(kept.value(QStringLiteral("note")));
    offer.told = textOf(kept.value(QStringLiteral("told")));
    return offer;
}

const QString kConvertedFrom = QStringLiteral("Hesaplanan fiyattan çevrildi: ");

} // namespace

// Checks run in order: the amount, equal currencies, the source's rate, the document's rate, then
// the size of the result. A refusal leaves `amount` empty but keeps the source figure and its
// currency.
CurrencyConversion::Offer CurrencyConversion::convert(const QString &amount, const QString &from,
    const QString &fromRate, const QString &to, const QString &toRate)
{
    Offer offer;
    offer.currency = codeOf(to);
    offer.sourceAmount = amount;
    offer.sourceCurrency = codeOf(from);
    const QString &source = offer.sourceCurrency;
    const QString &target = offer.currency;

    Decimal value;
    if (!read(amount, false, &value)) {
        offer.error = QStringLiteral("Hesaplanan fiyat okunamadı; belgeye alınmadı.");
        return offer;
    }
    // Tested before the rates, so a figure in the document's currency needs none and is neither
    // rounded nor checked against the maximum.
    if (source == target) {
        offer.amount = amount;
        return offer;
    }
    const QString figure = amount + QLatin1Char(' ') + source;
    // TRY keeps the rate 1 set here, so one formula serves both directions and conversions between
    // two foreign currencies.
    Decimal sourceRate { false, "1", 0 };
    if (source != kTry && !read(fromRate.trimmed(), true, &sourceRate)) {
        offer.error = QStringLiteral("%1 fiyatın kuru okunamadı; fiyat %2 olarak alınamaz.")
                          .arg(source, target);
        return offer;
    }
    Decimal targetRate { false, "1", 0 };
    if (target != kTry && !read(toRate.trimmed(), true, &targetRate)) {
        // A blank rate asks the user to enter one; any other unusable text is quoted back for
        // correction.
        offer.error = toRate.trimmed().isEmpty()
            ? QStringLiteral("Belgenin %1 kuru girilmedi; %2 fiyat %1 olarak alınamaz. Önce "
                             "belgenin kurunu girin ya da TCMB kurunu alın.")
                  .arg(target, figure)
            : QStringLiteral("Belgenin kuru (%1) sıfırdan büyük bir sayı değil; %2 fiyat %3 "
                             "olarak alınamaz. Kuru düzeltin.")
                  .arg(toRate.trimmed(), figure, target);
        return offer;
    }

    // amount × sourceRate ÷ targetRate in ten-thousandths, rounded half away
    // from zero: A·S·10^(t+4) ÷ (T·10^(a+s)).
    const Digits numerator = multiply(value.digits, sourceRate.digits)
        + Digits(std::size_t(targetRate.decimals + kPriceDecimals), '0');
    // Appended zeros are powers of ten. For "75.0000" TRY at 50 TRY per EUR, 7500000000 ÷ 500000
    // gives 15000, which is "1.5000". The rate is above zero, so the divisor is too.
    const Digits denominator
        = targetRate.digits + Digits(std::size_t(value.decimals + sourceRate.decimals), '0');
    auto [quotient, remainder] = divide(numerator, denominator);
    // Doubling the remainder finds a half without a fraction: 2 ÷ 3 leaves 6666 and remainder 2,
    // and 4 ≥ 3 makes it 6667. The sign is kept apart, so negative figures round away from zero
    // too.
    if (compare(multiply(remainder, "2"), denominator) >= 0)
        quotient = incremented(quotient);

    // A nonzero price must not turn into a free one: "0.0001" TRY at 50 is refused here, while a
    // real zero passes as "0.0000".
    if (quotient == "0" && value.digits != "0") {
        offer.error = QStringLiteral("%1 fiyat %2 olarak 4 ondalıkta sıfıra yuvarlanıyor; "
                                     "fiyatı elle girin.")
                          .arg(figure, target);
        return offer;
    }
    // Tested after rounding, since the step up can itself add a nineteenth digit.
    if (compare(quotient, Digits(18, '9')) > 0) {
        offer.error = QStringLiteral("%1 fiyat %2 olarak birim fiyat sınırını (%3) aşıyor; "
                                     "fiyatı elle girin.")
                          .arg(figure, target, kMaximumPrice);
        return offer;
    }
    offer.amount = priceText(value.negative, quotient);
    offer.converted = true;
    // Kept so that `follow` can repeat the conversion later and tell whether the document's rate
    // has changed.
    offer.sourceRate = source != kTry ? fromRate.trimmed() : QString();
    offer.rate = target != kTry ? toRate.trimmed() : QString();
    QStringList rates;
    if (source != kTry)
        rates.append(QStringLiteral("1 %1 = %2 TRY").arg(source, fromRate.trimmed()));
    if (target != kTry)
        rates.append(QStringLiteral("1 %1 = %2 TRY").arg(target, toRate.trimmed()));
    offer.note = QStringLiteral("%1 → %2 %3 · %4")
                     .arg(figure, offer.amount, target, rates.join(QStringLiteral(", ")));
    offer.told = kConvertedFrom + offer.note;
    return offer;
}

CurrencyConversion::Offer CurrencyConversion::follow(
    const Offer &taken, const QString &currency, const QString &rate)
{
    const QString target = codeOf(currency);
    // Checked first, so even an unconverted figure is dropped when the currency changes. The
    // source fields stay, but `converted` is false in the dropped offer.
    if (codeOf(taken.currency) != target) {
        Offer dropped;
        dropped.currency = target;
        dropped.sourceAmount = taken.sourceAmount;
        dropped.sourceCurrency = taken.sourceCurrency;
        dropped.sourceRate = taken.sourceRate;
        dropped.error
            = QStringLiteral("Belgenin para birimi değişti; hesaplanan fiyatı yeniden alın.");
        return dropped;
    }
    if (!taken.converted)
        return taken;

    // Uses the source's rate from when the price was taken; only the document's rate is current.
    Offer now = convert(taken.sourceAmount, taken.sourceCurrency, taken.sourceRate, target, rate);
    if (!now.error.isEmpty()) {
        // The source stays with the line: a rate that can be read brings the
        // price back, converted at it.
        now.error += QStringLiteral(" Fiyat, geçerli bir kur girildiğinde yeniden çevrilir.");
        return now;
    }
    // Compared as numbers, so rewriting "37.589" as "37.5890" raises no notice. At an equal rate
    // the `told` from `convert` stands.
    if (!sameNumber(now.rate, taken.rate)) {
        now.reconverted = true;
        now.told = QStringLiteral("Belgenin kuru değişti; fiyat yeniden çevrildi: %1 (önceki "
                                  "kurla %2 %3).")
                       .arg(now.note, taken.amount, target);
    }
    return now;
}

QVariantMap CurrencyConversion::offer(
    const QVariant &amount, const QVariant &source, const QVariant &document) const
{
    bool documentObject = false;
    const QVariantMap documentFx = objectOf(document, &documentObject);
    // A null document gives an empty map, so the currency falls back to TRY.
    const QString target = codeOf(textOf(documentFx.value(QStringLiteral("currency"))));
    const QString targetRate = textOf(documentFx.value(QStringLiteral("rate")));

    bool sourceObject = false;
    const QVariantMap sourceFx = objectOf(source, &sourceObject);
    const QVariant sourceCurrency = sourceFx.value(QStringLiteral("currency"));
    // A missing source or currency means TRY, but a source that is no object, or a currency such
    // as the number 5, is refused; otherwise a foreign figure could pass as TRY.
    const bool unreadable = (!sourceObject && !absent(source))
        || (sourceObject && !absent(sourceCurrency)
            && sourceCurrency.metaType().id() != QMetaType::QString);
    if (unreadable) {
        Offer offer;
        offer.currency = target;
        offer.sourceAmount = textOf(amount);
        offer.error = QStringLiteral("Hesaplanan fiyatın para birimi okunamadı; belgeye alınmadı.");
        return mapOf(offer);
    }
    return mapOf(convert(textOf(amount), textOf(sourceCurrency),
        textOf(sourceFx.value(QStringLiteral("rate"))), target, targetRate));
}

// Unpacks the kept map and the document's currency for the static `follow`, so both forms obey the
// same rules.
QVariantMap CurrencyConversion::follow(const QVariant &taken, const QVariant &document) const
{
    bool documentObject = false;
    const QVariantMap documentFx = objectOf(document, &documentObject);
    return mapOf(follow(takenOf(taken), textOf(documentFx.value(QStringLiteral("currency"))),
        textOf(documentFx.value(QStringLiteral("rate")))));
}

QVariantMap CurrencyConversion::lineNote(const QVariant &taken, const QVariant &document) const
{
    // Works the offer out anew instead of reading the kept `told`, so the text matches what
    // `follow` returns for the same document.
    const QVariantMap now = follow(taken, document);
    const QString error = now.value(QStringLiteral("error")).toString();
    if (!error.isEmpty())
        return { { QStringLiteral("text"), error },
            { QStringLiteral("severity"), QStringLiteral("error") } };
    const QString told = now.value(QStringLiteral("told")).toString();
    if (told.isEmpty())
        return {};
    // An empty severity marks a plain conversion at an unchanged rate.
    return { { QStringLiteral("text"), told },
        { QStringLiteral("severity"),
            now.value(QStringLiteral("reconverted")).toBool() ? QStringLiteral("warning")
                                                              : QString() } };
}
