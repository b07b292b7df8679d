#pragma once

#include "RequestOwners.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ApiClient;
class FileOpener;
class FileSaver;
class SessionManager;
struct ApiResult;

// Product labels: up to 50 products with their copies, a preview that the
// server renders from the chosen code, paper and size, and the PDF of exactly
// the previewed request, saved where the user chose or opened for printing
// from a folder of the controller's own. Both requests are reads: nothing is
// kept for a retry. The message carries the opening of the labels page whose
// request it answers (`outcomeOwner`), so that a later opening shows none of
// an earlier one's.
class LabelController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(QVariantMap preview READ preview NOTIFY changed)
    Q_PROPERTY(QVariantMap exportResult READ exportResult NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(int totalCopies READ totalCopies NOTIFY changed)
    Q_PROPERTY(QString invalidField READ invalidField NOTIFY changed)
    Q_PROPERTY(QString outcomeOwner READ outcomeOwner NOTIFY changed)

public:
    static constexpr int MaxProducts = 50;
    static constexpr int MaxCopies = 100;
    static constexpr int MaxLabels = 200;
    static constexpr int PdfDeadlineMs = 20000;

    LabelController(ApiClient *api, SessionManager *session, FileSaver *saver, FileOpener *opener,
        QObject *parent = nullptr);
    ~LabelController() override;

    QVariantList items() const { return m_items; }
    QVariantMap preview() const { return m_preview; }
    QVariantMap exportResult() const { return m_exportResult; }
    QString message() const { return m_message; }
    bool failed() const { return m_failed; }
    bool busy() const { return m_busy; }
    bool canExport() const { return !m_busy && !m_prepared.isEmpty(); }
    int totalCopies() const;
    QString invalidField() const { return m_invalidField; }
    // The visit whose request the message answers ("" for none).
    QString outcomeOwner() const { return m_outcomeOwner; }

    // A view that shows the message opens: its tag for this opening, which
    // owns the requests sent until it closes.
    Q_INVOKABLE QString beginVisit(const QString &name) { return m_owners.begin(name); }
    Q_INVOKABLE void endVisit(const QString &tag) { m_owners.end(tag); }

    // The folder of the PDF files made for printing; removed with the controller.
    QString temporaryFolder() const;

    // The sentence for a millimetre option that breaks the geometry rule, or
    // "" when it passes; `normalised` receives the value as it is sent.
    static QString geometryError(const QString &key, const QJsonValue &value, QString *normalised);

    Q_INVOKABLE void addProduct(const QVariantMap &product);
    Q_INVOKABLE void setCopies(int index, int copies);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void invalidate();
    Q_INVOKABLE void prepare(const QVariantMap &options);
    Q_INVOKABLE void savePdf(const QUrl &url);
    Q_INVOKABLE void openForPrinting();

signals:
    void changed();
    void previewReady();
    void pdfSaved(const QUrl &url);

private:
    bool signedIn() const;
    void fail(const QString &message, const QString &field = QString());
    void exportPdf(const QUrl &url, bool openReader);
    void handlePreview(const QJsonObject &request, const ApiResult &result);
    void handlePdf(const QUrl &url, bool openReader, const ApiResult &result);
    void reset();
    // The message now set belongs to the request being answered, or else to
    // the view open now.
    void stampOutcome() { m_outcomeOwner = m_owners.current(); }

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    FileSaver *m_saver = nullptr;
    FileOpener *m_opener = nullptr;
    QVariantList m_items;
    QVariantMap m_preview;
    QVariantMap m_exportResult;
    QJsonObject m_prepared;
    QString m_message;
    QString m_invalidField;
    QString m_outcomeOwner;
    RequestOwners m_owners;
    bool m_busy = false;
    bool m_failed = false;
    std::unique_ptr<QTemporaryDir> m_folder;
};
