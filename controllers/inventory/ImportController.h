#pragma once

#include "AreaController.h"
#include "FileWork.h"

#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

class FileSaver;
struct ApiResult;

// Excel stock import: a workbook with a document reference goes to the
// server for a preview (its valid rows, the rows in error and whether it can
// be applied); after the user's confirmation the server applies that preview
// by its id, all rows at once. The workbook is never read here beyond its
// size and first bytes, which are read on a thread of their own. Also saves
// the server's Excel template.
//
// An apply whose outcome is unknown stays pending: `apply()` then sends the
// very same request again, and the server recognises a repeat.
class ImportController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantList errors READ errors NOTIFY changed)
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantMap plan READ plan NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    static constexpr qint64 WorkbookLimitBytes = 5 * 1024 * 1024;

    // `saver` writes the template; it is the caller's and outlives this.
    ImportController(
        ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    bool canApply() const { return !m_importId.isEmpty() && !m_busy; }
    QVariantList rows() const { return m_rows; }
    QVariantList errors() const { return m_errors; }
    QVariantMap summary() const { return m_summary; }
    // What was asked for and what the preview would do: counts of rows,
    // product cards, stock rows, products and warehouses.
    QVariantMap plan() const;

    Q_INVOKABLE void preview(
        const QUrl &file, const QString &kind, const QString &mode, const QString &reference);
    Q_INVOKABLE void apply();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void downloadTemplate(const QUrl &file);

signals:
    void previewed();
    void applied();

protected:
    void dropSessionState() override;

private:
    bool allowed() const;
    void clear();
    // Sends the workbook read from `file` for its preview.
    void sendWorkbook(const QUrl &file, const QString &kind, const QString &mode,
        const QString &reference, const QByteArray &bytes);
    void handlePreview(const ApiResult &outcome);
    void handleApply(const ApiResult &outcome, bool resent);
    void handleTemplate(const ApiResult &outcome, const QUrl &file);

    FileSaver *m_saver = nullptr;
    bool m_busy = false;
    QString m_importId;
    QVariantList m_rows;
    QVariantList m_errors;
    QVariantMap m_summary;
    QVariantMap m_planBase;
    // Where a chosen workbook is read; what a session that ended had chosen
    // is not sent.
    FileWork m_files { this, QStringLiteral("ImportController files") };
};
