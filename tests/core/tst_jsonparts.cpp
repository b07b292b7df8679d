#include "JsonParts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QThreadPool>

#include <atomic>

// A text parsed in parts reads exactly as the whole does: the same document
// for every text that parses, the same error (and offset) for every one that
// does not. Every text here is cut, however short (the least length for
// parts is 0), on a pool of four threads.
class TestJsonParts : public QObject
{
    Q_OBJECT

private:
    // Rows as a list answer holds them, some of them with what a cutter
    // could take for a row's end: quotes, brackets and commas in strings.
    static QByteArray rows(int count)
    {
        QByteArray text;
        for (int n = 0; n < count; ++n) {
            if (n)
                text += ',';
            text += "{\"id\":\"p-" + QByteArray::number(n) + "\",\"name\":\"Ürün \\\"},{\\\" "
                + QByteArray::number(n) + " ],[ \\\\\",\"price\":\"" + QByteArray::number(n)
                + ".50\",\"tags\":[1,{\"a\":[2,3]}],\"on\":true,\"none\":null}";
        }
        return text;
    }

private slots:
    void initTestCase() { QThreadPool::globalInstance()->setMaxThreadCount(4); }

    void readsAsTheWhole_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray many = rows(200);
        QTest::newRow("list answer") << "{\"items\":[" + many + "],\"total\":200,\"page\":1}";
        QTest::newRow("list answer, spaced")
            << "  {\n \"total\" : 200 ,\n \"items\" : [ " + many + " ] ,\"errors\":[]}\n";
        QTest::newRow("a count's lines")
            << "{\"id\":\"c-1\",\"revision\":3,\"lines\":[" + many + "]}";
        QTest::newRow("bare list") << "[" + many + "]";
        QTest::newRow("list of numbers") << QByteArray("[1,2,3,4,5,6,7,8,9,10,11,12]");
        QTest::newRow("list of lists") << QByteArray("[[1,[2]],[3],[],[4,5],[6]]");
        QTest::newRow("one entry") << QByteArray("{\"items\":[{\"id\":\"a\"}]}");
        QTest::newRow("no entry") << QByteArray("{\"items\":[]}");
        QTest::newRow("a key with an escape") << "{\"it\\u0065ms\":[" + many + "]}";
        QTest::newRow("a key twice") << "{\"items\":[1],\"items\":[" + many + "]}";
        QTest::newRow("a list in a record in the record")
            << "{\"data\":{\"items\":[" + many + "]}}";
        QTest::newRow("two lists") << "{\"a\":[1,2,3],\"b\":[" + many + "],\"c\":[4]}";
        QTest::newRow("a record alone") << QByteArray("{\"id\":\"x\",\"total\":4}");
        QTest::newRow("deep entries")
            << "[" + QByteArray(300, '[') + "1" + QByteArray(300, ']') + ",2,3]";

        QTest::newRow("broken: comma at the end") << "[" + many + ",]";
        QTest::newRow("broken: two commas") << "[" + many + ",," + many + "]";
        QTest::newRow("broken: string not closed")
            << QByteArray("{\"items\":[{\"id\":\"a},{\"id\":\"b\"}]}");
        QTest::newRow("broken: more after the text") << "[" + many + "] x";
        QTest::newRow("broken: two texts") << QByteArray("[1,2][3,4]");
        QTest::newRow("broken: list not closed") << "{\"items\":[" + many + "}";
        QTest::newRow("broken: an entry")
            << QByteArray("{\"items\":[{\"id\":1},{\"id\":},{\"id\":3}]}");
        QTest::newRow("broken: a bracket too many") << "[" + many + "]]";
        QTest::newRow("broken: a word") << QByteArray("[1,2,tru,4]");
        QTest::newRow("broken: empty") << QByteArray();
    }

    void readsAsTheWhole()
    {
        QFETCH(QByteArray, text);
        QJsonParseError wholeError {};
        const QJsonDocument expected = QJsonDocument::fromJson(text, &wholeError);
        QJsonParseError partsError {};
        const QJsonDocument parsed = JsonParts::parse(text, &partsError, 0);
        QCOMPARE(partsError.error, wholeError.error);
        QCOMPARE(partsError.offset, wholeError.offset);
        QCOMPARE(parsed, expected);
    }

    // A list of thousands of rows comes back whole and in order.
    void longListKeepsItsRowsInOrder()
    {
        const QByteArray text = "{\"items\":[" + rows(20000) + "],\"total\":20000}";
        QVERIFY(text.size() > int(JsonParts::InPartsFrom));
        const QJsonDocument parsed = JsonParts::parse(text);
        const QJsonArray items = parsed.object().value(QLatin1String("items")).toArray();
        QCOMPARE(items.size(), 20000);
        for (int n : { 0, 1, 9999, 19999 })
            QCOMPARE(items.at(n).toObject().value(QLatin1String("id")).toString(),
                QStringLiteral("p-%1").arg(n));
        QCOMPARE(parsed, QJsonDocument::fromJson(text));
    }

    // Work on the entries is done on every part as it is parsed, and the
    // place of the list is told only when every part took it.
    void workIsDoneOnEveryPart_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("top");
        QTest::addColumn<int>("refused");
        const QByteArray many = rows(20000);
        const QByteArray list = "{\"items\":[" + many + "],\"total\":20000}";
        QTest::newRow("list answer") << list << QByteArray("items") << false << -1;
        QTest::newRow("a count's lines")
            << "{\"id\":\"c-1\",\"lines\":[" + many + "]}" << QByteArray("lines") << false << -1;
        QTest::newRow("bare list") << "[" + many + "]" << QByteArray() << true << -1;
        QTest::newRow("a part refused") << list << QByteArray("items") << false << 12345;
    }

    void workIsDoneOnEveryPart()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(bool, top);
        QFETCH(int, refused);
        std::atomic_int parts = 0;
        // The work takes "name" out of every entry, and refuses the part
        // that holds the entry `refused`.
        const JsonParts::EntryWork work
            = [&](const JsonParts::ListPlace &place, QJsonArray &entries) {
                  if (place.key != key || place.top != top)
                      return false;
                  ++parts;
                  QJsonArray made;
                  for (const QJsonValue &entry : std::as_const(entries)) {
                      QJsonObject record = entry.toObject();
                      if (record.value(QLatin1String("id")).toString()
                          == QStringLiteral("p-%1").arg(refused))
                          return false;
                      record.remove(QLatin1String("name"));
                      made.append(record);
                  }
                  entries = made;
                  return true;
              };
        std::optional<JsonParts::ListPlace> worked;
        QJsonParseError error {};
        const QJsonDocument parsed
            = JsonParts::parse(text, &error, JsonParts::InPartsFrom, work, &worked);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(parts > 1);
        const QJsonArray entries
            = top ? parsed.array() : parsed.object().value(QLatin1String(key)).toArray();
        QCOMPARE(entries.size(), 20000);
        for (int n : { 0, 9999, 12345, 19999 }) {
            const QJsonObject entry = entries.at(n).toObject();
            QCOMPARE(entry.value(QLatin1String("id")).toString(), QStringLiteral("p-%1").arg(n));
            // The refused part is kept as it was parsed.
            QCOMPARE(entry.contains(QLatin1String("name")), n == refused);
        }
        QCOMPARE(worked.has_value(), refused < 0);
        if (worked) {
            QCOMPARE(worked->key, top ? QByteArray() : key);
            QCOMPARE(worked->top, top);
        }

        // A text read whole is not worked on, and tells no place.
        parts = 0;
        const QJsonDocument short_ = JsonParts::parse("{\"items\":[{\"id\":\"a\",\"name\":\"b\"}]}",
            &error, JsonParts::InPartsFrom, work, &worked);
        QCOMPARE(parts, 0);
        QVERIFY(!worked.has_value());
        QVERIFY(short_.object()
                    .value(QLatin1String("items"))
                    .toArray()
                    .at(0)
                    .toObject()
                    .contains(QLatin1String("name")));
    }
};

QTEST_GUILESS_MAIN(TestJsonParts)
#include "tst_jsonparts.moc"
