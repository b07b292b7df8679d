#pragma once

#include "AnswerReader.h"
#include "AreaController.h"
#include "CreateCheck.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

#include <functional>

struct ApiResult;

// The packagings of products (a roll, a box: a fixed quantity of the
// product's base unit) and the server's conversion of an entered quantity
// into the base unit. The lists of at most 64 products are cached; a full
// cache makes room by dropping the product whose id sorts first as text.
// Definitions and state changes keep nothing: a failure is reported, and an
// unknown outcome reads the product's list again. A definition carries no
// idempotency key, so one of unknown outcome is looked for in the list read
// again, by its code, and what was found is said: the packaging of that code
// is the one defined only when its unit and quantity are those sent, and
// another otherwise (CreateCheck); asked again, it is looked
// for first, and sent only by the person's choice that says a second
// packaging may come of it (`sendDefinitionAgain`). Every outcome names the
// view that asked (`outcomeOwner`) and the product it is about
// (`outcomeProduct`): the product editor and the stock movement page show
// only their own, for the product they have open.
class PackagingController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap catalogs READ catalogs NOTIFY catalogsChanged)
    Q_PROPERTY(QVariantMap conversion READ conversion NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString outcomeProduct READ outcomeProduct NOTIFY changed)
    // A definition asked again while an earlier send of it may have been
    // carried out, and not listed: it was not sent, and the define dialog
    // offers to send it by a choice that says a second one may come of it.
    Q_PROPERTY(bool definitionUnresolved READ definitionUnresolved NOTIFY changed)
    // A packaging's state set again while its earlier setting's outcome is
    // not known: the state goes with no version, so the list was read first,
    // and the packaging moved since the person read it. What it holds now
    // and what the send would change; it goes only by `confirmResend`.
    // Empty while nothing waits.
    Q_PROPERTY(QString resendQuestion READ resendQuestion NOTIFY changed)

public:
    static constexpr int CacheLimit = 64;

    PackagingController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    // Product id to the list of that product's packaging records.
    QVariantMap catalogs() const { return m_catalogs; }
    // The answer of the latest successful conversion preview.
    QVariantMap conversion() const { return m_conversion; }
    // A request of any kind is outstanding.
    bool busy() const { return m_requestCount > 0; }
    // The product whose request the outcome shown answers.
    QString outcomeProduct() const { return m_outcomeProduct; }
    bool definitionUnresolved() const { return !m_unresolved.body.isEmpty(); }
    QString resendQuestion() const { return m_stateEdit.question; }

    // Reads the product's packagings; sent also while busy, and only the
    // latest read of a product may store its list.
    Q_INVOKABLE void load(const QString &productId);
    // Defines a packaging; "base_quantity" goes trimmed, with a decimal point.
    // One whose earlier definition may have been carried out is looked for
    // in the product's list first, and not sent while it is not listed.
    Q_INVOKABLE void create(const QString &productId, const QVariantMap &fields);
    // The person chose to send the unresolved definition, knowing that a
    // second packaging may come of it: the list is looked at once more first.
    Q_INVOKABLE void sendDefinitionAgain();
    // The define dialog closed: the unresolved definition is no longer offered.
    Q_INVOKABLE void leaveUnresolvedDefinition();
    // Sets a packaging's state. One set again while its earlier setting's
    // outcome is not known goes only on the list as read then.
    Q_INVOKABLE void setActive(const QString &productId, const QString &packagingId, bool active);
    // The state change that waits on `resendQuestion`: sent as it stands, or
    // left unsent.
    Q_INVOKABLE void confirmResend();
    Q_INVOKABLE void dropResend();
    // Asks the server what `quantity` in the packaging (or in the base unit
    // when `packagingId` is empty) comes to in the base unit.
    Q_INVOKABLE void preview(const QString &productId, const QString &quantity,
        const QString &packagingId, const QString &expectedUnitId);

signals:
    void catalogsChanged();
    void saved();
    // A definition may have been made: the product's list is read again.
    void definitionUncertain();
    void conversionReady();

protected:
    void dropSessionState() override;

private:
    bool writeAllowed() const;
    // "/api/v1/products/<id>/packagings", or "" when the id cannot be a segment.
    static QString packagingsPath(const QString &productId);
    // Counts the request and sends it; the REST client drops answers of an
    // earlier session, so `handle` sees only this session's.
    void send(const QByteArray &method, const QString &path, const QJsonObject &body,
        std::function<void(const ApiResult &)> handle,
        AnswerReader::Shape shape = AnswerReader::Shape::Object);
    void storeList(const QString &productId, const QVariantList &packagings);
    void finishWrite(const QString &productId, const ApiResult &result, bool reloadOnSuccess);
    // Shows an outcome about `productId`; it announces nothing.
    void tell(const QString &productId, bool failed, const QString &message);
    // What a read of `productId`'s list shows: its own failure (or nothing),
    // after a definition of unknown outcome of the product, which stays.
    void tellRead(const QString &productId, const QString &failure);
    // A definition of `productId` as sent, and one that may have been made.
    struct Definition
    {
        QString productId;
        QJsonObject body;
    };
    bool remembers(const Definition &definition) const;
    void forget(const Definition &definition);
    // Why a definition is looked for in its product's list: its send's
    // outcome was unknown; it was asked again while an earlier send may
    // have been carried out; the person chose to send it again when missing.
    // AfterRefused: the definition was refused once an earlier send of it
    // never reached the server; what stands under its code is another's.
    enum class Look { AfterUnknown, AskedAgain, SendIfMissing, AfterRefused };
    // Reads the product's list and looks for `definition` in it.
    void lookFor(const Definition &definition, Look look);
    void sendDefinition(const Definition &definition);
    // The definition whose last send never reached the server, and the
    // refusal that a look after its resend follows.
    Definition m_notSent;
    QString m_refusal;
    // A packaging's state as the person set it from the packaging as listed.
    struct StateEdit
    {
        QString productId;
        QString packagingId;
        QJsonObject base;
        QJsonObject sent;
        // Its outcome was not known, as told then.
        bool unknown = false;
        QString said;
        QString question;
    };
    void sendState();
    // Reads the product's list before a state change of unknown outcome goes
    // again, and sends it, tells it held, or asks.
    void readBeforeStateResend();

    QVariantMap m_catalogs;
    QVariantMap m_conversion;
    QHash<QString, int> m_loadGenerations;
    int m_requestCount = 0;
    int m_conversionGeneration = 0;
    QString m_outcomeProduct;
    // The product whose list read failed, while that failure is shown.
    QString m_failedLoad;
    // The product of the last definition, while its outcome is unknown.
    QString m_uncertainDefinition;
    // What the person was told of that definition, told again with each
    // read of its list.
    QString m_definitionSentence;
    // The definitions of this session whose outcome is unknown.
    QList<Definition> m_unknownDefinitions;
    // The definition asked again and not sent, while it is offered.
    Definition m_unresolved;
    // How a definition is found in its product's list, and what is said of it.
    CreateCheck m_definitions;
    StateEdit m_stateEdit;
};
