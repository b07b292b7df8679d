#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

// The outcome of one REST call, handed to the caller's callback.
struct ApiResult
{
    bool ok = false;
    int status = 0;       // HTTP status; 0 when none arrived
    QJsonValue data;      // decoded object or array; null otherwise
    QByteArray raw;       // the whole body as received
    QString message;      // Turkish sentence for the user
    bool uncertain = false; // the request may have taken effect on the server
    // The request reached the server: an HTTP status came back, or the whole
    // request went out before its answer was lost. One that never reached it
    // was not carried out, whatever `uncertain` says.
    bool reached = false;

    static constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;

    // What a finished reply carried, as the reply handling sees it.
    struct Reply
    {
        int status = 0;
        bool networkError = false;
        QByteArray body;
        QByteArray contentTypeHeader; // the raw "Content-Type" value, empty when missing
        // The whole request reached the connection, so the server may have
        // carried it out; for a read, its connection was up when the answer
        // was lost.
        bool requestWritten = false;
        // The answer was larger than `MaxBodyBytes`: it was cut off as soon
        // as that showed, and nothing of it is read.
        bool tooLarge = false;
    };

    // Fills a record from a finished reply by the client's reply rules.
    static ApiResult fromReply(const Reply &reply, QByteArrayView acceptedType, QByteArrayView method);

    // The separate rules, exposed for tests.
    static bool isUsable(const QByteArray &body, bool usableJson, QByteArrayView contentType,
                         QByteArrayView acceptedType);
    static bool isUncertain(int status, bool ok, QByteArrayView method);
    // The sentence of a failure whose body says nothing, by what came back:
    // the REST client's default for `status`, but a request that reached the
    // server without an answer never reads as a failure to connect, and a
    // write whose answer was lost or could not be read may have been carried
    // out.
    static QString defaultMessage(const Reply &reply, QByteArrayView method);
    static QString defaultMessage(int status);
    // The answer of a request that reached the server was lost: of a read,
    // and of a write, which may have been carried out.
    static QString readAnswerLostMessage();
    static QString answerLostMessage();
    // A write was answered with success, and the answer could not be read.
    static QString answerUnreadableMessage();
    // A success answered with more than `MaxBodyBytes`: of a read, with what
    // to do instead; of a write, which may have been carried out.
    static QString tooLargeMessage(QByteArrayView method, bool uncertain);
    // "Kontrol edin: …." for the "error.fields" of a 422 body, or "" when no field is known.
    static QString fieldErrorSentence(const QJsonValue &fields);
    // Turkish label of a server field name, "" when unknown.
    static QString fieldLabel(const QString &key);
};
