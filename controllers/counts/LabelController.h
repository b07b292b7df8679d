#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ApiClient;
class SessionManager;

// Product labels: the label list, preview and the PDF.
class LabelController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

public:
    LabelController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);
    ~LabelController() override;

    // The folder of the rendered label files; removed with the controller.
    QString temporaryFolder() const;

signals:
    void changed();

private:
    void reset();

    ApiClient *m_api = nullptr;
    SessionManager *m_session = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};
