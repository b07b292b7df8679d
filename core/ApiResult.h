#pragma once

#include "JsonParts.h"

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
    // The request may record something on the server: a write. A read, a
    // calculation, a preview, a look-up and the sign-in record nothing, so
    // their failures never say that something may have been saved.
    bool records = true;

    // What a request does on the server, which tells how its failure reads.
    enum class Effect {
        Records, // a write: without a usable answer it may have been carried out
        Reads, // records nothing: one record, a calculation, a preview, a look-up
        // records nothing and reads a list by its query (search, filters,
        // page, period), which a narrower query answers with less
        Lists,
    };
    // The effect of a request by its method alone: a GET reads a list,
    // anything else may record.
    static Effect effectOf(QByteArrayView method);
    // The effect of a request by its method and path: a GET with a query
    // (its search, filters, page or period) reads a list, one without reads
    // one record, a check, calculation, preview or look-up (QueryRoutes)
    // reads, anything else may record.
    static Effect effectOf(QByteArrayView method, const QString &path);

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
        // It ended because its time ran out (its deadline, or no byte moved
        // for too long), not because the connection failed.
        bool timedOut = false;
    };

    // Fills a record from a finished reply by the client's reply rules.
    // `work` is done on the parts of a long list as they are parsed, and
    // `worked` tells where that list stands when it was done on all of them
    // (`JsonParts::parse`).
    static ApiResult fromReply(const Reply &reply, QByteArrayView acceptedType, Effect effect,
        const JsonParts::EntryWork &work = {}, std::optional<JsonParts::ListPlace> *worked = nullptr);
    static ApiResult fromReply(
        const Reply &reply, QByteArrayView acceptedType, QByteArrayView method)
    {
        return fromReply(reply, acceptedType, effectOf(method));
    }

    // The separate rules, exposed for tests.
    static bool isUsable(const QByteArray &body, bool usableJson, QByteArrayView contentType,
                         QByteArrayView acceptedType);
    // A request that records nothing is judged as a GET is.
    static bool isUncertain(int status, bool ok, QByteArrayView method);
    static bool isUncertain(int status, bool ok, Effect effect);
    // The sentence of a failure whose body says nothing, by what came back:
    // the REST client's default for `status`, but a request that reached the
    // server without an answer never reads as a failure to connect, and a
    // write whose answer was lost or could not be read may have been carried
    // out.
    static QString defaultMessage(const Reply &reply, Effect effect);
    static QString defaultMessage(int status);
    // The answer of a request that reached the server was lost: of a read,
    // and of a write, which may have been carried out.
    static QString readAnswerLostMessage();
    // A request that records nothing reached the server and its time ran
    // out before the answer came: the server was slow, the connection was not
    // what failed.
    static QString readTimedOutMessage();
    static QString answerLostMessage();
    // A write was answered with success, and the answer could not be read.
    static QString answerUnreadableMessage();
    // A success answered with more than `MaxBodyBytes`: of a list, with what
    // to do instead; of another read, that it was not read; of a write,
    // which may have been carried out.
    static QString tooLargeMessage(Effect effect, bool uncertain);
    // "Kontrol edin: …." for the "error.fields" of a 422 body, or "" when no field is known.
    static QString fieldErrorSentence(const QJsonValue &fields);
    // Turkish label of a server field name, "" when unknown.
    static QString fieldLabel(const QString &key);
};
