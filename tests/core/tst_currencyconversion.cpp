/*
 * Drives the conversion of an offered price into a document's currency, both directly from C++ and
 * through a script engine as QML would call it. The tables state the exact amount, note and error
 * text for each case, so wording and rounding are fixed together. convert() makes an offer from an
 * amount, two currencies and their rates; follow() takes such an offer with the document's present
 * currency and rate and gives the offer that now holds. The script tests repeat a part of this
 * with maps in place of the C++ struct, to cover how null, undefined and wrongly typed values are
 * read.
 */
#include "CurrencyConversion.h"

#include <QJSEngine>
#include <QTest>

// A price offered into a document in the document's currency: converted
// through TRY, exact on its digits and rounded half away from zero to four
// decimals, or refused with the reason when a rate it needs is missing or
// unusable; a figure already in the document's currency is taken as it came.
// A figure taken into a line follows the document's rate: converted again
// from its source when the rate changes, dropped with the reason while the
// rate cannot be read, and never left at a rate the document no longer has.
class TestCurrencyConversion : public QObject
{
    Q_OBJECT

    // One conversion: what is offered, the rates, and what comes of it.
    static void row(const char *tag, const QString &amount, const QString &from,
        const QString &fromRate, const QString &to, const QString &toRate, const QString &converted,
        const QString &note, const QString &error)
    {
        // The values go in by position and all are strings, so Qt Test cannot notice two swapped
        // columns; the order must stay that of addColumn in convert_data().
        QTest::newRow(tag) << amount << from << fromRate << to << toRate << converted << note
                           << error;
    }

private slots:
    void convert_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("fromRate");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("toRate");
        QTest::addColumn<QString>("converted");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");

        // A TRY price is divided by the document's rate: 75 / 50 = 1.5, written with four
        // decimals. The rate in the note is shown as it was entered, "50" here and "36.0000" in
        // the next row.
        row("TRY price into a EUR sale", "75.0000", "TRY", "", "EUR", "50", "1.5000",
            "75.0000 TRY → 1.5000 EUR · 1 EUR = 50 TRY", "");
        row("TRY price into a USD quote, rounded up", "15000.0000", "TRY", "", "USD", "36.0000",
            "416.6667", "15000.0000 TRY → 416.6667 USD · 1 USD = 36.0000 TRY", "");
        // An empty currency means TRY, and the note says so. 1000 / 35.123456 = 28.471002…, so the
        // result keeps its trailing zero as 28.4710.
        row("a rate of six decimals", "1000", "", "", "USD", "35.123456", "28.4710",
            "1000 TRY → 28.4710 USD · 1 USD = 35.123456 TRY", "");
        // 0.0001 / 2 = 0.00005, exactly half of the last decimal, goes up to 0.0001; the negative
        // row below goes to -0.0001 rather than to zero.
        row("half a ten-thousandth rounds away from zero", "0.0001", "TRY", "", "EUR", "2",
            "0.0001", "0.0001 TRY → 0.0001 EUR · 1 EUR = 2 TRY", "");
        row("negative half rounds away from zero", "-0.0001", "TRY", "", "EUR", "2", "-0.0001",
            "-0.0001 TRY → -0.0001 EUR · 1 EUR = 2 TRY", "");
        // Towards TRY the price is multiplied by its own rate, 10 × 35.5 = 355; the document needs
        // none.
        row("EUR price into a TRY document", "10", "EUR", "35.5", "TRY", "", "355.0000",
            "10 EUR → 355.0000 TRY · 1 EUR = 35.5 TRY", "");
        // Between two foreign currencies both rates are used: 100 × 36 = 3600 TRY, and 3600 / 40 =
        // 90 EUR.
        row("USD price into a EUR document, through TRY", "100", "USD", "36", "EUR", "40",
            "90.0000", "100 USD → 90.0000 EUR · 1 USD = 36 TRY, 1 EUR = 40 TRY", "");
        row("two rates of four decimals", "12.3456", "USD", "35.7058", "GBP", "38.4412", "11.4671",
            "12.3456 USD → 11.4671 GBP · 1 USD = 35.7058 TRY, 1 GBP = 38.4412 TRY", "");
        // Eighteen digits are more than a double can hold: near this size doubles lie 0.015625
        // apart, and the price would turn into 100000000000000. The row therefore fails if the sum
        // is ever done in floating point.
        row("the largest price stays", "99999999999999.9999", "EUR", "1", "TRY", "",
            "99999999999999.9999",
            "99999999999999.9999 EUR → 99999999999999.9999 TRY · 1 EUR = 1 TRY", "");
        // Already in the document's currency: as it came, no rate read.
        row("USD price into a USD quote", "425.0000", "USD", "", "USD", "", "425.0000", "", "");
        // Both currencies are empty, so both are TRY, and even the unreadable rate "abc" does no
        // harm.
        row("TRY price into a TRY sale", "75.0000", "", "", "", "abc", "75.0000", "", "");
        // Refused: nothing is taken.
        row("document rate not entered", "75.0000", "TRY", "", "EUR", "", "", "",
            "Belgenin EUR kuru girilmedi; 75.0000 TRY fiyat EUR olarak alınamaz. Önce belgenin "
            "kurunu girin ya da TCMB kurunu alın.");
        // A rate of blanks is reported as not entered, not as a bad number.
        row("document rate of blanks", "75.0000", "TRY", "", "USD", "  ", "", "",
            "Belgenin USD kuru girilmedi; 75.0000 TRY fiyat USD olarak alınamaz. Önce belgenin "
            "kurunu girin ya da TCMB kurunu alın.");
        // A rate that was entered but cannot be used gets a message of its own, which quotes it so
        // that the user can find it.
        row("document rate zero", "75.0000", "TRY", "", "EUR", "0.0000", "", "",
            "Belgenin kuru (0.0000) sıfırdan büyük bir sayı değil; 75.0000 TRY fiyat EUR olarak "
            "alınamaz. Kuru düzeltin.");
        // Two points make no number; the text is refused instead of being read up to the second
        // point.
        row("document rate with thousands", "75.0000", "TRY", "", "EUR", "1.234.5", "", "",
            "Belgenin kuru (1.234.5) sıfırdan büyük bir sayı değil; 75.0000 TRY fiyat EUR "
            "olarak alınamaz. Kuru düzeltin.");
        row("document rate negative", "75.0000", "TRY", "", "EUR", "-50", "", "",
            "Belgenin kuru (-50) sıfırdan büyük bir sayı değil; 75.0000 TRY fiyat EUR olarak "
            "alınamaz. Kuru düzeltin.");
        // Here the document's rate is good and the price's own is absent, so the message does not
        // ask for the document's rate to be corrected.
        row("price's own rate unknown", "100", "USD", "", "EUR", "40", "", "",
            "USD fiyatın kuru okunamadı; fiyat EUR olarak alınamaz.");
        // The amount is read with a decimal point only. A comma, an empty text and the non-ASCII
        // digits below, which QChar::isDigit would accept, all count as unreadable.
        row("price with a decimal comma", "75,00", "TRY", "", "EUR", "50", "", "",
            "Hesaplanan fiyat okunamadı; belgeye alınmadı.");
        row("no price", "", "TRY", "", "EUR", "50", "", "",
            "Hesaplanan fiyat okunamadı; belgeye alınmadı.");
        row("price of Arabic-Indic digits", QStringLiteral("\u0667\u0665"), "TRY", "", "EUR", "50",
            "", "", "Hesaplanan fiyat okunamadı; belgeye alınmadı.");
        // 0.0001 / 36 is about 0.0000028 and rounds to zero. A real price must not become a free
        // one, so it is refused.
        row("rounds to nothing", "0.0001", "TRY", "", "USD", "36", "", "",
            "0.0001 TRY fiyat USD olarak 4 ondalıkta sıfıra yuvarlanıyor; fiyatı elle girin.");
        // The same amount fits at a rate of 1 above; at 40 it passes the limit and is refused
        // rather than cut down to it.
        row("beyond the largest price", "99999999999999.9999", "EUR", "40", "TRY", "", "", "",
            "99999999999999.9999 EUR fiyat TRY olarak birim fiyat sınırını "
            "(99999999999999.9999) aşıyor; fiyatı elle girin.");
    }
    void convert()
    {
        QFETCH(QString, amount);
        QFETCH(QString, from);
        QFETCH(QString, fromRate);
        QFETCH(QString, to);
        QFETCH(QString, toRate);
        QFETCH(QString, converted);
        QFETCH(QString, note);
        QFETCH(QString, error);
        const CurrencyConversion::Offer offer
            = CurrencyConversion::convert(amount, from, fromRate, to, toRate);
        QCOMPARE(offer.amount, converted);
        QCOMPARE(offer.note, note);
        QCOMPARE(offer.error, error);
        // The flag must agree with the note: both are set when a rate was applied, and neither for
        // a refusal or for a price taken unchanged.
        QCOMPARE(offer.converted, !note.isEmpty());
        // An empty currency comes back as "TRY", so users of the offer always find a code. The
        // target is reported even when the price was refused.
        QCOMPARE(offer.currency, to.isEmpty() ? QStringLiteral("TRY") : to);
        // The source keeps the text as offered, also after a refusal, when the amount itself is
        // empty.
        QCOMPARE(offer.sourceAmount, amount);
        QCOMPARE(offer.sourceCurrency, from.isEmpty() ? QStringLiteral("TRY") : from);
    }

    // From QML: the currency the figure states (null for TRY) and the
    // document's currency object as a currency editor gives it; a currency
    // stated in a form that cannot be read refuses the figure.
    void offerFromScript_data()
    {
        // Holds the arguments of the call as script source, which lets a row pass null, undefined
        // or a number, as no string column could.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        const QString document
            = QStringLiteral("{currency: 'EUR', rate: '40', rate_date: '2026-03-02', side: 'SELL', "
                             "source: 'MANUAL', snapshot_id: null}");
        // null, undefined and an object without a currency all mean TRY: 75 / 40 = 1.875, so these
        // three rows give 1.8750.
        QTest::newRow("stated as null") << "'75.0000', null, " + document << "1.8750"
                                        << "";
        QTest::newRow("not stated") << "'75.0000', undefined, " + document << "1.8750"
                                    << "";
        QTest::newRow("stated without a currency") << "'75.0000', {}, " + document << "1.8750"
                                                   << "";
        // The stated currency brings its own rate: 10 × 36 / 40 = 9.
        QTest::newRow("stated in USD")
            << "'10', {currency: 'USD', rate: '36'}, " + document << "9.0000"
            << "";
        // The same currency on both sides, so the missing rate in the stated object is not an
        // error.
        QTest::newRow("stated in the document's currency")
            << "'75.0000', {currency: 'EUR'}, " + document << "75.0000"
            << "";
        QTest::newRow("a TRY document") << "'75.0000', null, null"
                                        << "75.0000"
                                        << "";
        // A bare text is not taken as a currency code, even a valid one. Reading it as "not
        // stated" would turn a EUR price into a TRY one.
        QTest::newRow("stated as a text")
            << "'75.0000', 'EUR', " + document << ""
            << "Hesaplanan fiyatın para birimi okunamadı; belgeye alınmadı.";
        // A code that is a number is refused although a rate is given with it.
        QTest::newRow("stated as a number")
            << "'75.0000', {currency: 978, rate: '40'}, " + document << ""
            << "Hesaplanan fiyatın para birimi okunamadı; belgeye alınmadı.";
        // Amounts have to arrive as text, since a script number is a double and may already have
        // lost digits.
        QTest::newRow("a price that is a number")
            << "75, null, " + document << ""
            << "Hesaplanan fiyat okunamadı; belgeye alınmadı.";
        QTest::newRow("a document without its rate")
            << "'75.0000', null, {currency: 'EUR', rate: ''}"
            << ""
            << "Belgenin EUR kuru girilmedi; 75.0000 TRY fiyat EUR olarak alınamaz. Önce belgenin "
               "kurunu girin ya da TCMB kurunu alın.";
    }
    void offerFromScript()
    {
        QFETCH(QString, call);
        QFETCH(QString, amount);
        QFETCH(QString, error);
        QJSEngine engine;
        CurrencyConversion conversion;
        engine.globalObject().setProperty(
            QStringLiteral("conversion"), engine.newQObject(&conversion));
        // The object lives on the stack. Without this the engine may treat a wrapped object
        // without a parent as its own and delete it during garbage collection.
        QJSEngine::setObjectOwnership(&conversion, QJSEngine::CppOwnership);
        // The row's text is pasted into the call and evaluated as written, so it must be valid
        // script.
        const QJSValue result = engine.evaluate(QStringLiteral("conversion.offer(%1)").arg(call));
        // An exception in the script comes back as an error value; checked here, its text appears
        // in the failure instead of an empty map.
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QVariantMap offer = result.toVariant().toMap();
        QCOMPARE(offer.value(QStringLiteral("amount")).toString(), amount);
        QCOMPARE(offer.value(QStringLiteral("error")).toString(), error);
    }

    // The pricing calculator's 75.0000 TRY taken into a EUR line at a
    // mistyped 3.7589, or a USD figure at 36 into a EUR line at 40, and the
    // document's currency and rate afterwards.
    void follow_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("reconverted");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("error");
        // This local helper hides the static row() of the class, because the rows here have other
        // columns, one of them a bool.
        const auto row
            = [](const char *tag, const char *from, const char *currency, const char *rate,
                  const char *amount, bool reconverted, const QString &told, const QString &error) {
                  QTest::newRow(tag) << QString::fromUtf8(from) << QString::fromUtf8(currency)
                                     << QString::fromUtf8(rate) << QString::fromUtf8(amount)
                                     << reconverted << told << error;
              };
        const QString again = QStringLiteral("Belgenin kuru değişti; fiyat yeniden çevrildi: ");
        // Ends the errors that a usable rate can undo. The two rows with a changed currency leave
        // it out, since a new rate does not bring that price back.
        const QString back
            = QStringLiteral(" Fiyat, geçerli bir kur girildiğinde yeniden çevrilir.");
        // 75 / 3.7589 = 19.95264…, so 19.9526. The rate is the one used before and nothing is
        // converted again, yet the line still tells where its price came from.
        row("the rate it was taken at", "TRY", "EUR", "3.7589", "19.9526", false,
            QStringLiteral(
                "Hesaplanan fiyattan çevrildi: 75.0000 TRY → 19.9526 EUR · 1 EUR = 3.7589 TRY"),
            "");
        // Rates are compared by value, not by text: 3.75890 with blanks around it equals 3.7589.
        // The note shows the new spelling without the blanks.
        row("the same rate written with a trailing zero", "TRY", "EUR", " 3.75890 ", "19.9526",
            false,
            QStringLiteral(
                "Hesaplanan fiyattan çevrildi: 75.0000 TRY → 19.9526 EUR · 1 EUR = 3.75890 TRY"),
            "");
        // 75 / 37.589 = 1.99526…, so 1.9953. The message also names the earlier amount, so that
        // the user sees what changed.
        row("the central bank's rate taken", "TRY", "EUR", "37.5890", "1.9953", true,
            again
                + QStringLiteral("75.0000 TRY → 1.9953 EUR · 1 EUR = 37.5890 TRY (önceki kurla "
                                 "19.9526 EUR)."),
            "");
        // The price keeps its own rate of 36 from when it was taken; only the document's changes
        // from 40 to 45, and 10 × 36 / 45 = 8 replaces 9.
        row("a USD figure, the document's rate changed", "USD", "EUR", "45", "8.0000", true,
            again
                + QStringLiteral("10 USD → 8.0000 EUR · 1 USD = 36 TRY, 1 EUR = 45 TRY (önceki "
                                 "kurla 9.0000 EUR)."),
            "");
        // The amount becomes empty together with the error, so a line cannot keep 19.9526 while
        // its rate is gone.
        row("the rate emptied", "TRY", "EUR", "", "", false, "",
            QStringLiteral("Belgenin EUR kuru girilmedi; 75.0000 TRY fiyat EUR olarak alınamaz. "
                           "Önce belgenin kurunu girin ya da TCMB kurunu alın.")
                + back);
        // The text in mid-typing, before the decimals. It is refused, so the price is not
        // converted at 37 on the way to 37.5.
        row("a rate half typed", "TRY", "EUR", "37.", "", false, "",
            QStringLiteral("Belgenin kuru (37.) sıfırdan büyük bir sayı değil; 75.0000 TRY fiyat "
                           "EUR olarak alınamaz. Kuru düzeltin.")
                + back);
        row("a rate of zero", "TRY", "EUR", "0", "", false, "",
            QStringLiteral("Belgenin kuru (0) sıfırdan büyük bir sayı değil; 75.0000 TRY fiyat "
                           "EUR olarak alınamaz. Kuru düzeltin.")
                + back);
        // A readable rate for USD is there, but a change of currency is not followed: the user has
        // to take the price again.
        row("another currency", "TRY", "USD", "36", "", false, "",
            QStringLiteral("Belgenin para birimi değişti; hesaplanan fiyatı yeniden alın."));
        // An empty currency is TRY here too, which differs from EUR and so drops the price.
        row("the document turned TRY", "TRY", "", "", "", false, "",
            QStringLiteral("Belgenin para birimi değişti; hesaplanan fiyatı yeniden alın."));
    }
    void follow()
    {
        QFETCH(QString, from);
        QFETCH(QString, currency);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(bool, reconverted);
        QFETCH(QString, told);
        QFETCH(QString, error);
        const bool dollars = from == QLatin1String("USD");
        const CurrencyConversion::Offer taken = dollars
            ? CurrencyConversion::convert(QStringLiteral("10"), from, QStringLiteral("36"),
                QStringLiteral("EUR"), QStringLiteral("40"))
            : CurrencyConversion::convert(QStringLiteral("75.0000"), from, QString(),
                QStringLiteral("EUR"), QStringLiteral("3.7589"));
        // Makes sure of the starting price first, so that a fault in convert() is not mistaken for
        // one in follow().
        QCOMPARE(taken.amount, dollars ? QStringLiteral("9.0000") : QStringLiteral("19.9526"));
        const CurrencyConversion::Offer now = CurrencyConversion::follow(taken, currency, rate);
        QCOMPARE(now.amount, amount);
        QCOMPARE(now.reconverted, reconverted);
        QCOMPARE(now.told, told);
        QCOMPARE(now.error, error);
        // The source stays with the line, whatever became of its price.
        QCOMPARE(now.sourceAmount, taken.sourceAmount);
        QCOMPARE(now.sourceCurrency, taken.sourceCurrency);
        // The rate of the price has to survive as well, or a USD figure could not be converted
        // again once the document's rate becomes readable.
        QCOMPARE(now.sourceRate, taken.sourceRate);
    }

    // A figure that went through no rate stays as it was while the
    // document's currency does, whatever its rate.
    void followUnconverted()
    {
        // USD into USD: the rate of 36 is present but not used, so the later change to 38 has
        // nothing to act on.
        const CurrencyConversion::Offer taken
            = CurrencyConversion::convert(QStringLiteral("425.0000"), QStringLiteral("USD"),
                QString(), QStringLiteral("USD"), QStringLiteral("36"));
        const CurrencyConversion::Offer now
            = CurrencyConversion::follow(taken, QStringLiteral("USD"), QStringLiteral("38"));
        QCOMPARE(now.amount, QStringLiteral("425.0000"));
        QVERIFY(!now.converted && !now.reconverted);
        // No conversion took place, so there is nothing to tell, unlike the TRY price at an
        // unchanged rate, which still carries its note.
        QCOMPARE(now.told, QString());
        QCOMPARE(now.error, QString());
    }

    // From QML: the offer as `offer` gave it, kept by a line, and the
    // document's currency object of the moment.
    void followFromScript_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("reconverted");
        // The kept offer is 75 TRY at 3.7589, so the rows repeat three cases of follow_data()
        // through the script interface.
        QTest::newRow("rate unchanged") << "{currency: 'EUR', rate: '3.7589'}"
                                        << "19.9526" << false;
        QTest::newRow("rate changed") << "{currency: 'EUR', rate: '37.5890'}"
                                      << "1.9953" << true;
        // A null document is a TRY one, so the currency has changed from EUR and the price is
        // dropped.
        QTest::newRow("a TRY document") << "null"
                                        << "" << false;
    }
    void followFromScript()
    {
        QFETCH(QString, document);
        QFETCH(QString, amount);
        QFETCH(bool, reconverted);
        QJSEngine engine;
        CurrencyConversion conversion;
        engine.globalObject().setProperty(
            QStringLiteral("conversion"), engine.newQObject(&conversion));
        QJSEngine::setObjectOwnership(&conversion, QJSEngine::CppOwnership);
        // The map returned by offer() goes straight back into follow(), so everything needed for a
        // new conversion has to survive the trip through script values.
        const QJSValue result = engine.evaluate(
            QStringLiteral("conversion.follow(conversion.offer('75.0000', null, {currency: 'EUR', "
                           "rate: '3.7589'}), %1)")
                .arg(document));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QVariantMap offer = result.toVariant().toMap();
        QCOMPARE(offer.value(QStringLiteral("amount")).toString(), amount);
        QCOMPARE(offer.value(QStringLiteral("reconverted")).toBool(), reconverted);
        QCOMPARE(
            offer.value(QStringLiteral("source_amount")).toString(), QStringLiteral("75.0000"));
        // An amount and an error exclude each other: the error is empty exactly when there is an
        // amount.
        QCOMPARE(offer.value(QStringLiteral("error")).toString().isEmpty(), !amount.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCurrencyConversion)
#include "tst_currencyconversion.moc"
