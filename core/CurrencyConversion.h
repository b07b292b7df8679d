#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariant>
#include <QVariantMap>

// A price offered into a document line (a calculated price, a card, cash or
// catalog price, a price the server gave in another currency) in the
// document's own currency. A figure in another currency is converted
// through TRY at the rates given (TRY for one unit of each currency), exact
// on its decimal digits and rounded half away from zero to the 4 decimals
// of a unit price; a figure already in the document's currency is taken as
// it stands. Where a rate the conversion needs is missing or unusable, the
// figure is refused with a sentence that says why: a TRY figure never
// stands under another currency's label.
//
//     CurrencyConversion::convert("75.0000", "TRY", "", "EUR", "50")
//     // amount "1.5000", converted, note "75.0000 TRY → 1.5000 EUR · 1 EUR = 50 TRY"
//     CurrencyConversion::convert("75.0000", "TRY", "", "EUR", "")
//     // amount "", error "Belgenin EUR kuru girilmedi; …"
class CurrencyConversion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Offer
    {
        // The figure in `currency`: 4 decimals when converted, else as it
        // came; "" when refused.
        QString amount;
        // The document's currency.
        QString currency;
        // The figure and its currency as they were offered.
        QString sourceAmount;
        QString sourceCurrency;
        // The figure went through a rate.
        bool converted = false;
        // Both figures and the rates used, as the person reads them; "" when
        // nothing was converted.
        QString note;
        // A complete Turkish sentence when the figure cannot be taken.
        QString error;
    };

    // The most a unit price may be: 14 whole digits and 4 decimals.
    static const QString kMaximumPrice;

    using QObject::QObject;

    // `amount` in `from` (TRY for one unit at `fromRate`) into `to` (at
    // `toRate`). An empty currency is TRY, whose rate is 1 and never read.
    // `amount` is a decimal string as the server writes amounts; rates are
    // positive decimal strings with a decimal point.
    static Offer convert(const QString &amount, const QString &from, const QString &fromRate,
        const QString &to, const QString &toRate);

    // `convert` for QML. `amount` is the offered figure as it came; `source`
    // the currency object ("currency", "rate") the figure states it is in,
    // null or missing for TRY; `document` the currency object of the
    // document the figure goes into (a currency editor's values()), null
    // for TRY. Returns {"amount", "currency", "source_amount",
    // "source_currency", "converted", "note", "error"}.
    Q_INVOKABLE QVariantMap offer(
        const QVariant &amount, const QVariant &source, const QVariant &document) const;
};
