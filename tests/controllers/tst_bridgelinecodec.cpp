/*
 * Checks a codec that cuts a byte stream into lines, hands on the JSON objects found there and
 * writes commands as such lines. A table row lists the reads; a fresh codec is fed them in order,
 * and the events, the read that overflowed and the bytes still waiting are compared with the row.
 * Other tests count the bytes searched for a line feed, so the cost of small reads is held as well
 * as their result. The command tests close the circle by feeding an encoded command back into a
 * codec.
 */
#include "BridgeLineCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>


namespace {

using Reads = QList<QByteArray>;

// `object` as one line of exactly `size` bytes, the line feed included,
// padded with blanks after the object.
QByteArray lineOfSize(const QByteArray &object, qsizetype size)
{
    // The 30-byte `ready` object in a line of 100 gets 100 - 30 - 1 = 69 blanks and then the line
    // feed. `size` must be at least the object's length plus one, or the count goes negative and
    // the line is longer than asked for.
    return object + QByteArray(size - object.size() - 1, ' ') + '\n';
}

// Comparing text instead of objects lets a row state its events as literal JSON, and a mismatch is
// printed in readable form.
QStringList compact(const QList<QJsonObject> &events)
{
    QStringList out;
    for (const QJsonObject &event : events)
        out << QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    return out;
}

} // namespace

class TestBridgeLineCodec : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<Reads>("reads");
        // The events handed on, as compact JSON, over all reads in order.
        QTest::addColumn<QStringList>("events");
        // The read (counted from 0) that went over the limit; -1 for none.
        QTest::addColumn<int>("overflowAt");
        // Bytes of a line that has not ended yet, still held by the codec after the last read.
        QTest::addColumn<qsizetype>("leftOver");

        const QByteArray ready = R"({"event":"ready","protocol":1})";
        const QString readyText = QString::fromUtf8(ready);
        // Keys in the order a compact JSON writes them.
        const QByteArray device = R"({"connected":true,"event":"device"})";
        const QString deviceText = QString::fromUtf8(device);
        const qsizetype limit = BridgeLineCodec::MaxBufferBytes;

        QTest::newRow("one line") << Reads { ready + '\n' } << QStringList { readyText } << -1
                                  << qsizetype(0);
        // The first nine bytes are `{"event":`, so neither read holds a complete object and the
        // codec has to join them.
        QTest::newRow("split over two reads") << Reads { ready.left(9), ready.mid(9) + '\n' }
                                              << QStringList { readyText } << -1 << qsizetype(0);
        // The object is already complete after the first read, yet only the line feed ends the
        // line; it must come out once, not once per read.
        QTest::newRow("line feed alone in the second read")
            << Reads { ready, "\n" } << QStringList { readyText } << -1 << qsizetype(0);
        QTest::newRow("several in one read, in order")
            << Reads { device + '\n' + ready + '\n' } << QStringList { deviceText, readyText } << -1
            << qsizetype(0);
        QTest::newRow("carriage return before the line feed")
            << Reads { ready + "\r\n" + device + "\r\n" } << QStringList { readyText, deviceText }
            << -1 << qsizetype(0);
        QTest::newRow("blanks and tabs around the object")
            << Reads { " \t" + ready + " \r\n" } << QStringList { readyText } << -1 << qsizetype(0);
        // The 35 bytes of `device` have no line feed after them: they stay in the buffer and give
        // no event, although they would parse.
        QTest::newRow("unfinished line waits")
            << Reads { ready + '\n' + device } << QStringList { readyText } << -1
            << qsizetype(device.size());
        QTest::newRow("empty lines skipped") << Reads { "\n\r\n  \n" + ready + '\n' }
                                             << QStringList { readyText } << -1 << qsizetype(0);
        QTest::newRow("text skipped") << Reads { "bridge started\n" + ready + '\n' }
                                      << QStringList { readyText } << -1 << qsizetype(0);
        // The line is valid JSON, but its top value is an array; the object inside it must not be
        // dug out.
        QTest::newRow("array skipped") << Reads { "[" + ready + "]\n" + device + '\n' }
                                       << QStringList { deviceText } << -1 << qsizetype(0);
        QTest::newRow("bare values skipped")
            << Reads { "1\n\"ready\"\nnull\ntrue\n" } << QStringList() << -1 << qsizetype(0);
        QTest::newRow("two objects on one line skipped")
            << Reads { ready + device + '\n' } << QStringList() << -1 << qsizetype(0);
        QTest::newRow("broken object skipped, the next line read") << Reads { R"({"event":"ready",)"
                                                                              "\n"
            + device + '\n' } << QStringList { deviceText } << -1 << qsizetype(0);
        // The line feed has a literal of its own because a raw string would keep a backslash and
        // an n as two characters.
        QTest::newRow("UTF-8 text kept")
            << Reads { R"({"event":"error","message":"Kağıt bitti ğüşıöç"})"
                       "\n" }
            << QStringList { QStringLiteral(R"({"event":"error","message":"Kağıt bitti ğüşıöç"})") }
            << -1 << qsizetype(0);
        // The line feed counts too: 30 bytes of object, limit - 31 blanks and one line feed make
        // exactly the limit, which is still allowed.
        QTest::newRow("exactly the limit in one read is parsed")
            << Reads { lineOfSize(ready, limit) } << QStringList { readyText } << -1
            << qsizetype(0);
        QTest::newRow("exactly the limit over two reads is parsed")
            << Reads { lineOfSize(ready, limit).left(limit - 1), "\n" } << QStringList { readyText }
            << -1 << qsizetype(0);
        // The line is complete and would parse, but at limit + 1 bytes the whole buffer goes, so
        // nothing is left over either.
        QTest::newRow("one byte more is emptied unread")
            << Reads { lineOfSize(ready, limit + 1) } << QStringList() << 0 << qsizetype(0);
        // The limit holds for the buffer after a read, complete lines included.
        QTest::newRow("a read over the limit drops its complete lines")
            << Reads { ready + '\n' + lineOfSize(device, limit) } << QStringList() << 0
            << qsizetype(0);
        // The first two reads add up to limit - 10 + 10, exactly the limit, and pass. The single
        // `x` is the byte over it, so the overflow belongs to read 2.
        QTest::newRow("unfinished bytes count toward the limit")
            << Reads { QByteArray(limit - 10, ' '), QByteArray(10, ' '), "x" } << QStringList() << 2
            << qsizetype(0);
        QTest::newRow("reading goes on after an overflow")
            << Reads { QByteArray(limit + 1, 'x'), ready + '\n' } << QStringList { readyText } << 0
            << qsizetype(0);
    }

    void reading()
    {
        QFETCH(Reads, reads);
        QFETCH(QStringList, events);
        QFETCH(int, overflowAt);
        QFETCH(qsizetype, leftOver);
        BridgeLineCodec codec;
        QList<QJsonObject> received;
        int overflowed = -1;
        for (int i = 0; i < reads.size(); ++i) {
            const BridgeLineCodec::Batch batch = codec.feed(reads.at(i));
            if (batch.overflowed) {
                QVERIFY2(batch.events.isEmpty(), "an overflowing read hands nothing on");
                // Looked at inside the loop, because a later read may fill the buffer again before
                // the final comparison.
                QCOMPARE(codec.buffered(), qsizetype(0));
                // A second overflow would replace the first here; the rows have one at most.
                overflowed = i;
            }
            received += batch.events;
        }
        QCOMPARE(compact(received), events);
        QCOMPARE(overflowed, overflowAt);
        QCOMPARE(codec.buffered(), leftOver);
    }

    // A read costs the same however long the unfinished line before it is:
    // only the bytes it brought are searched for a line feed. Searching the
    // whole buffer again would read almost a megabyte for each small read
    // after a long line, and make a line that trickles in byte by byte
    // quadratic in its length.
    void smallReadCostsTheSameAfterALongUnfinishedLine()
    {
        const QByteArray oneByte(1, ' ');
        // The long start leaves 4096 bytes of room. The test adds 2003, so it stays below the
        // limit and no overflow resets the counts.
        for (const qsizetype waiting : { qsizetype(0), BridgeLineCodec::MaxBufferBytes - 4096 }) {
            BridgeLineCodec codec;
            // With `waiting` at 0 this feeds an empty array, which must count as nothing searched.
            codec.feed(QByteArray(waiting, ' '));
            QCOMPARE(codec.bytesSearched(), waiting);
            for (int i = 0; i < 2000; ++i)
                codec.feed(oneByte);
            // Each of the 2000 reads adds one searched byte. Searching the whole buffer each time
            // would add 1 + 2 + ... + 2000 = 2001000 even from an empty start.
            QCOMPARE(codec.bytesSearched(), waiting + 2000);
            QCOMPARE(codec.buffered(), waiting + 2000);
            // The line ends: its feed is searched, and the whole line is read
            // (blanks before a JSON object are allowed).
            const BridgeLineCodec::Batch batch = codec.feed("{}\n");
            QCOMPARE(batch.events.size(), 1);
            QCOMPARE(codec.bytesSearched(), waiting + 2003);
            QCOMPARE(codec.buffered(), 0);
        }
    }

    // A line that waits over several reads is still found after a clear or an
    // overflow has dropped what was searched before.
    void searchStartsAfresh_data()
    {
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<QStringList>("events");
        const QByteArray ack = R"({"event":"ack"})";
        // 100 blanks and then a full limit of them go over, so both are dropped. The last read is
        // only 16 bytes long: a search position left at 100 would lie beyond its line feed.
        QTest::newRow("after an overflow") << Reads { QByteArray(100, ' '),
            QByteArray(BridgeLineCodec::MaxBufferBytes, ' '), ack + '\n' }
                                           << QStringList { QString::fromUtf8(ack) };
        // Two blanks stay behind the first line and three more follow, so the second line feed
        // stands at index 20 of what is left: 5 blanks, then 15 bytes of object.
        QTest::newRow("after complete lines") << Reads { ack + "\n  ", "   ",
            ack + '\n' } << QStringList { QString::fromUtf8(ack), QString::fromUtf8(ack) };
    }

    void searchStartsAfresh()
    {
        QFETCH(Reads, reads);
        QFETCH(QStringList, events);
        BridgeLineCodec codec;
        QList<QJsonObject> received;
        for (const QByteArray &read : reads)
            received += codec.feed(read).events;
        QCOMPARE(compact(received), events);
    }

    void clearDropsAnUnfinishedLine()
    {
        BridgeLineCodec codec;
        QVERIFY(codec.feed(R"({"event":"ready",)").events.isEmpty());
        QVERIFY(codec.feed("   ").events.isEmpty());
        // Were anything left of the two reads before, the next line would begin with the broken
        // object and be skipped as a whole.
        codec.clear();
        const BridgeLineCodec::Batch batch = codec.feed(R"({"event":"ack"})"
                                                        "\n");
        QCOMPARE(compact(batch.events), QStringList { R"({"event":"ack"})" });
    }

    void commands_data()
    {
        QTest::addColumn<QJsonObject>("command");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("probe") << BridgeLineCodec::probeCommand()
                               << QByteArray(R"({"op":"probe"})"
                                             "\n");
        const QJsonObject basket { { "items",
            QJsonArray { QJsonObject { { "name", "Çay\nbardağı" }, { "price", "12.50" } } } } };
        // The line feed inside the name must leave as a backslash and an n, or it would cut the
        // command in two. The price is text, so 12.50 keeps its last zero.
        QTest::newRow("send keeps the basket as given")
            << BridgeLineCodec::sendCommand(basket, "6f1c7e2a-0b7d-4b55-9a43-3c2d1e0f9a8b", "AV123")
            << QByteArray(R"({"attempt_id":"6f1c7e2a-0b7d-4b55-9a43-3c2d1e0f9a8b",)"
                          R"("basket":{"items":[{"name":"Çay\nbardağı","price":"12.50"}]},)"
                          R"("op":"send","terminal_id":"AV123"})"
                          "\n");
        // The id keeps its JSON type: 41 goes as a number here, `r-7` in the next row as text.
        QTest::newRow("recover with a numeric id")
            << BridgeLineCodec::recoverCommand(41)
            << QByteArray(R"({"basket_id":41,"op":"recover"})"
                          "\n");
        QTest::newRow("recover with a text id")
            << BridgeLineCodec::recoverCommand(QStringLiteral("r-7"))
            << QByteArray(R"({"basket_id":"r-7","op":"recover"})"
                          "\n");
    }

    // One compact line each, which the reader reads back as the same object.
    void commands()
    {
        QFETCH(QJsonObject, command);
        QFETCH(QByteArray, line);
        const QByteArray encoded = BridgeLineCodec::encode(command);
        QCOMPARE(encoded, line);
        QCOMPARE(encoded.count('\n'), 1);
        BridgeLineCodec codec;
        QCOMPARE(codec.feed(encoded).events, QList<QJsonObject> { command });
    }
};

// Runs without a GUI application. The .moc file included next holds the meta-object code of the
// class above, which Q_OBJECT needs because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestBridgeLineCodec)
#include "tst_bridgelinecodec.moc"
