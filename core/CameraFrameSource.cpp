/*
 * Forwards frame source calls to a camera object made by a separately loaded program part and
 * reached only by method and signal names, so its type is not needed here. Queries and activate()
 * go through feed(), which makes the one load attempt; deactivate() and latestFrame() use the
 * camera only if it already exists.
 */
#include "CameraFrameSource.h"

#include "ProgramPart.h"

#include <QMetaObject>

CameraFrameSource::CameraFrameSource(QObject *parent)
    : FrameSource(parent)
{
}

CameraFrameSource::~CameraFrameSource()
{
    // The part's camera releases its capture session before the camera.
    delete m_feed.data();
}

QObject *CameraFrameSource::feed() const
{
    if (m_tried)
        return m_feed.data();
    // Set before resolving, so a failed load is not tried again and m_reason stays as it was set.
    m_tried = true;

    using Create = QObject *(*)(QObject *);
    QString error;
    // The cast is unchecked: the part's function must have exactly this signature.
    const auto create = reinterpret_cast<Create>(
        ProgramPart::resolve(QLatin1String(ProgramPart::kCamera), "yarnelitCreateCamera", &error));
    if (!create) {
        m_reason = QStringLiteral(
            "Kamera açılamadı: %1. Fotoğraftan veya klavye okuyucudan okuyabilirsiniz.")
                       .arg(error);
        return nullptr;
    }
    auto *self = const_cast<CameraFrameSource *>(this);
    // Made without a parent, so the destructor here has to delete it.
    m_feed = create(nullptr);
    connect(m_feed.data(), SIGNAL(errorOccurred(QString)), self, SIGNAL(errorOccurred(QString)));
    connect(m_feed.data(), SIGNAL(frameArrived()), self, SIGNAL(frameArrived()));
    return m_feed.data();
}

bool CameraFrameSource::hasVideoInput() const
{
    QObject *camera = feed();
    bool present = false;
    if (camera)
        QMetaObject::invokeMethod(
            camera, "hasVideoInput", Qt::DirectConnection, Q_RETURN_ARG(bool, present));
    return present;
}

QString CameraFrameSource::unavailableReason() const
{
    // The reason is only filled in by a failed attempt, so one must come first.
    feed();
    return m_reason;
}

void CameraFrameSource::activate(QObject *sink)
{
    if (QObject *camera = feed()) {
        bool shown = false;
        QMetaObject::invokeMethod(camera, "activate", Qt::DirectConnection,
            Q_RETURN_ARG(bool, shown), Q_ARG(QObject *, sink));
    }
}

void CameraFrameSource::deactivate()
{
    // Nothing to turn off before the part was ever needed.
    if (m_feed)
        QMetaObject::invokeMethod(m_feed.data(), "deactivate", Qt::DirectConnection);
}

QImage CameraFrameSource::latestFrame() const
{
    // Stays a null image while no camera exists.
    QImage image;
    if (m_feed)
        QMetaObject::invokeMethod(
            m_feed.data(), "latestFrame", Qt::DirectConnection, Q_RETURN_ARG(QImage, image));
    return image;
}
