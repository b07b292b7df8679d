/*
 * Checks that a holder of secret bytes takes over the buffer moved into it, lends it without
 * copying, and zeros it when cleared, replaced or destroyed. The cases keep a QByteArray sharing
 * that buffer, so the old memory can still be read afterwards. A buffer with another owner must
 * stay as it was.
 */
#include "SecureBytes.h"

#include <QTest>

#include <algorithm>

namespace {

bool allZero(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == 0; });
}

} // namespace

class TestSecureBytes : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBufferItIsGivenAndLendsItOut()
    {
        QByteArray read(64, 'k');
        const char *buffer = read.constData();
        SecureBytes kept(std::move(read));
        QVERIFY(read.isEmpty());
        QCOMPARE(kept.size(), 64);
        // No copy on the way in or out.
        const QByteArray lent = kept.bytes();
        QCOMPARE(lent.constData(), buffer);
        QCOMPARE(lent, QByteArray(64, 'k'));
    }

    void clearZerosTheLentBufferInPlace()
    {
        SecureBytes kept(QByteArray("api-key: AQVN-gizli"));
        const QByteArray lent = kept.bytes();
        kept.clear();
        QVERIFY(kept.isEmpty());
        QVERIFY(kept.bytes().isEmpty());
        QCOMPARE(lent.size(), 19);
        // A clear that detached before writing its zeros would leave the text readable here, since
        // `lent` still points at the first buffer.
        QVERIFY(allZero(lent));
    }

    void endOfLifeAndReplacementZero()
    {
        QByteArray first;
        QByteArray second;
        {
            SecureBytes kept(QByteArray("birinci"));
            first = kept.bytes();
            kept = SecureBytes(QByteArray("ikinci"));
            QVERIFY(allZero(first));
            second = kept.bytes();
            QCOMPARE(second, QByteArray("ikinci"));
            // The move hands the buffer on, so the zeroing at the closing brace comes from
            // `moved`; `kept` is already empty.
            SecureBytes moved(std::move(kept));
            QVERIFY(kept.isEmpty());
            QCOMPARE(moved.bytes().constData(), second.constData());
        }
        QVERIFY(allZero(second));
    }

    void aSharedInputIsCopiedAndItsOtherOwnerKeepsIt()
    {
        const QByteArray owner("başkasının");
        QByteArray shared = owner;
        // `owner` holds a second reference, so taking over the buffer would let the later clear
        // zero its text.
        SecureBytes kept(std::move(shared));
        QVERIFY(kept.bytes().constData() != owner.constData());
        kept.clear();
        QCOMPARE(owner, QByteArray("başkasının"));
    }

    void wipeLeavesAnotherOwnersBufferAlone()
    {
        QByteArray mine("parola");
        const QByteArray other = mine;
        SecureBytes::wipe(mine);
        QVERIFY(mine.isEmpty());
        QCOMPARE(other, QByteArray("parola"));
    }
};

QTEST_GUILESS_MAIN(TestSecureBytes)
#include "tst_securebytes.moc"
