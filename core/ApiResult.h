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

    static constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;

    // What a finished reply carried, as the reply handling sees it.
    struct Reply
    {
        int status = 0;
        bool networkError = false;
        QByteArray body;
        QByteArray contentTypeHeader; // the raw "Content-Type" value, empty when missing
        // The whole request reached the connection, so the server may have
        // carried it out.
        bool requestWritten = false;
    };

    // Fills a record from a finished reply by the client's reply rules.
    static ApiResult fromReply(const Reply &reply, QByteArrayView acceptedType, QByteArrayView method);

    // The separate rules, exposed for tests.
    static bool isUsable(const QByteArray &body, bool usableJson, QByteArrayView contentType,
                         QByteArrayView acceptedType);
    static bool isUncertain(int status, bool ok, QByteArrayView method);
    // A write that may have been carried out although no usable answer came
    // back: it left whole, and its answer was lost or came with a success
    // status and a body that could not be read.
    static bool isOutcomeUnknown(const Reply &reply, bool ok, QByteArrayView method);
    static QString defaultMessage(int status);
    // The sentence of a write whose outcome is unknown.
    static QString unknownOutcomeMessage();
    // "Kontrol edin: …." for the "error.fields" of a 422 body, or "" when no field is known.
    static QString fieldErrorSentence(const QJsonValue &fields);
    // Turkish label of a server field name, "" when unknown.
    static QString fieldLabel(const QString &key);
};
