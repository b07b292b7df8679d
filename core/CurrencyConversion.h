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
// A converted figure taken into a line keeps where it came from (the source
// figure, its currency and rate, the document's rate it was converted at):
// `follow` gives it again at the document's currency and rate of the moment,
// converted again from its source when the rate changed, or dropped with the
// reason while the document's rate cannot be read or its currency changed.
// A price never stays at a rate the document no longer has.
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
        // The figure and its currency as they were offered, and that
        // currency's rate ("" for TRY).
        QString sourceAmount;
        QString sourceCurrency;
        QString sourceRate;
        // The document's rate the figure was converted at ("" for TRY, and
        // when nothing was converted).
        QString rate;
        // The figure went through a rate.
        bool converted = false;
        // Converted again from its source, at a rate other than the one it
        // was taken at.
        bool reconverted = false;
        // Both figures and the rates used, as the person reads them; "" when
        // nothing was converted.
        QString note;
        // What the line says of its price: that it was converted, or
        // converted again at the document's new rate, with both figures; ""
        // when nothing was converted.
        QString told;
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

    // `taken`, an offer taken into a line, at the document's `currency` and
    // `rate` now: as it was while the rate is the one it was converted at
    // (also when written otherwise, "37.589" for "37.5890"), converted again
    // from its source figure at a new rate, refused with the reason while
    // that rate cannot be read or the document's currency is another. A
    // figure taken without a conversion stays while the currency does.
    static Offer follow(const Offer &taken, const QString &currency, const QString &rate);

    // `convert` for QML. `amount` is the offered figure as it came; `source`
    // the currency object ("currency", "rate") the figure states it is in,
    // null or missing for TRY; `document` the currency object of the
    // document the figure goes into (a currency editor's values()), null
    // for TRY. Returns {"amount", "currency", "source_amount",
    // "source_currency", "source_rate", "rate", "converted", "reconverted",
    // "note", "told", "error"}.
    Q_INVOKABLE QVariantMap offer(
        const QVariant &amount, const QVariant &source, const QVariant &document) const;

    // `follow` for QML: `taken` is an offer as `offer` returned it and a line
    // kept it, `document` the document's currency object now (null for TRY).
    // Returns the same keys as `offer`.
    Q_INVOKABLE QVariantMap follow(const QVariant &taken, const QVariant &document) const;

    // What a line whose price came from `taken` says of it at the document's
    // currency and rate now: {"text", "severity"}, the severity "error"
    // when the price was dropped, "warning" when it was converted again, ""
    // otherwise; an empty map when the figure went through no rate.
    Q_INVOKABLE QVariantMap lineNote(const QVariant &taken, const QVariant &document) const;
};
