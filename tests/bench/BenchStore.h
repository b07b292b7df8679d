#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// A company's store put into a development server over its REST routes, as
// its people would fill it: a catalog of `products` new product cards, each
// with stock in the main warehouse (Merkez) through stock workbooks of the
// client's 500 rows, and, when asked, a count of that warehouse with every
// line counted. Each call waits for its answer; `error` tells what failed.
class BenchStore
{
public:
    explicit BenchStore(const QUrl &server);

    bool signIn(const QString &username, const QString &password);
    // `products` product cards with the codes `code(1…products)`, each with
    // stock in Merkez.
    bool fill(int products);
    // A count of every stocked product of Merkez, each line counted: as the
    // ledger expects, but one line in `differing` counted one more. Its id.
    QString countedWarehouse(int differing);

    // The stock code of the catalog's `n`th product.
    static QString code(int n);
    QString error() const { return m_error; }

private:
    struct Answer
    {
        int status = 0;
        QJsonObject object;
        QByteArray body;
    };
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &type);
    Answer sendJson(const QByteArray &method, const QString &path, QJsonObject body);
    bool failed(const char *what, const Answer &answer);

    QUrl m_server;
    QNetworkAccessManager m_network;
    QByteArray m_token;
    QString m_error;
};
