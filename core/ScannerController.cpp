/*
 * Turns camera frames or a picked image file into decoded code text, one decode task at a time, on
 * a worker thread whose result comes back through a future watcher. Camera scans pass through
 * permission, foreground and device checks before frames flow; image files pass a size and header
 * check first. Both paths meet in startTask() and end in handleDecoded(). stop() raises a scan
 * epoch, and permission answers or decode results that carry an older epoch are dropped. Failures
 * go through fail(), which stops the scan before it sets the message.
 */
#include "ScannerController.h"

#include "BarcodeDecoder.h"
#include "CameraFrameSource.h"
#include "GuiApplicationState.h"
#include "PlatformCameraPermission.h"
#include "ScanImageReader.h"
#include "SessionManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalBlocker>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kNoSink = QStringLiteral("Kamera görüntü alanı hazır değil.");
const QString kShowCode
    = QStringLiteral("Kodu kameraya gösterin. Tek okuma sonrası kamera kapanır.");
const QString kPermissionOff
    = QStringLiteral("Kamera izni kapalı. Sistem ayarlarından izin verin veya fotoğraf seçin.");
const QString kPermissionRefused = QStringLiteral(
    "Kamera izni verilmedi. Sistem ayarlarından izin verebilir veya fotoğraf seçebilirsiniz.");
const QString kNotForeground = QStringLiteral("Uygulamaya dönüp kamerayı yeniden başlatın.");
const QString kNoCamera
    = QStringLiteral("Kamera bulunamadı. Fotoğraftan veya klavye okuyucudan okuyabilirsiniz.");
const QString kCameraError = QStringLiteral("Kamera açılamadı: ");
const QString kFileRefused = QStringLiteral("En fazla 10 MB yerel bir görsel seçin.");
const QString kImageUnreadable = QStringLiteral("Görsel okunamadı.");
const QString kSeveralCodes
    = QStringLiteral("Birden fazla kod var; tek koda yaklaşın veya görseli kırpın.");
const QString kNoCodeInImage = QStringLiteral("Görselde desteklenen kod bulunamadı.");
const QString kReading = QStringLiteral("Kod okunuyor…");
const QString kRead = QStringLiteral("Kod okundu.");

} // namespace

ScannerController::ScannerController(SessionManager *session, QObject *parent, ScannerSeams seams)
    : QObject(parent)
    , m_session(session)
    , m_permission(std::move(seams.permission))
    , m_frameSource(std::move(seams.frameSource))
    , m_applicationState(std::move(seams.applicationState))
    , m_clock(std::move(seams.clock))
{
    if (!m_permission)
        m_permission = std::make_unique<PlatformCameraPermission>();
    if (!m_frameSource)
        m_frameSource = std::make_unique<CameraFrameSource>();
    if (!m_applicationState)
        m_applicationState = std::make_unique<GuiApplicationState>();
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    // Frames count from construction: with the clock at 0 here, a frame at 150 ms is skipped and
    // one at 200 ms is taken.
    m_lastFrameAt = m_clock();

    if (m_session)
        connect(m_session, &SessionManager::signedOut, this, &ScannerController::handleSignedOut);
    connect(m_applicationState.get(), &ApplicationState::stateChanged, this,
        &ScannerController::handleApplicationState);
    connect(&m_watcher, &QFutureWatcher<ScanOutcome>::finished, this,
        &ScannerController::handleDecoded);
    connect(m_frameSource.get(), &FrameSource::errorOccurred, this,
        [this](const QString &text) { fail(kCameraError + text); });
}

ScannerController::~ScannerController()
{
    {
        // Turns the camera off; nobody is told about a scanner that is going away.
        const QSignalBlocker quiet(this);
        stop();
    }
    // The decode task holds its own copy of the image but must not outlive us.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
    // The frame source then releases the capture session before the camera.
}

void ScannerController::start(QObject *sink)
{
    // Ends any earlier scan first, so its late permission answer or decode result no longer
    // counts. It also clears the sink, so the new one is stored afterwards.
    stop();
    // The video output's QVideoSink, known by its class name: Qt Multimedia
    // is the camera part's, not the client's.
    m_sink = sink && sink->inherits("QVideoSink") ? sink : nullptr;
    if (!m_sink) {
        fail(kNoSink);
        return;
    }

    // Set before the permission is looked at, because activateCamera() and handlePermission() give
    // up on an inactive scan; fail() takes it back through stop().
    m_active = true;
    m_message = kShowCode;
    emit changed();

    switch (m_permission->status()) {
    case CameraPermission::Status::Granted:
        activateCamera();
        break;
    case CameraPermission::Status::Denied:
        fail(kPermissionOff);
        break;
    case CameraPermission::Status::Undetermined: {
        m_permissionPending = true;
        // The answer may come after this scan has ended: if it was asked in epoch 5 and stop() has
        // since made it 6, handlePermission() ignores it.
        const quint64 epoch = m_scanEpoch;
        QPointer<ScannerController> self(this);
        m_permission->request(this, [self, epoch](bool granted) {
            if (self)
                self->handlePermission(epoch, granted);
        });
        break;
    }
    }
}

// Leaves the message alone, so callers can set theirs afterwards. A running decode is not
// cancelled: busy stays true until it finishes, and its result is then discarded by epoch.
void ScannerController::stop()
{
    ++m_scanEpoch;
    m_active = false;
    m_permissionPending = false;
    // Cut before the source is deactivated, so a frame delivered while it shuts down does not
    // reach handleFrame().
    QObject::disconnect(m_frameConnection);
    m_frameConnection = {};
    m_frameSource->deactivate(); // the picture goes blank
    m_sink.clear();
    emit changed();
}

void ScannerController::scanImage(const QUrl &url)
{
    if (m_decoding)
        return;
    // Android's pickers hand out content addresses, which are passed to QFile whole. Other remote
    // addresses are ignored without a message.
    if (!url.isLocalFile() && url.scheme() != QLatin1String("content"))
        return;
    // Must come before startTask(), which records the current epoch: a stop after it would make
    // the picture's own result stale.
    stop();

    const QString fileName = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QString error;
    QByteArray bytes;
    ScanImageReader::Header header;
    if (!checkImageFile(fileName, &bytes, &header, &error)) {
        fail(error);
        return;
    }
    // A large picture takes a while to read: it is read, and then decoded,
    // off the window's thread.
    m_message = kReading;
    // The task works on its own copies and static functions and touches no member, so it needs no
    // lock.
    startTask([bytes = std::move(bytes), header] {
        ScanOutcome outcome;
        const QImage image = ScanImageReader::read(bytes, header, decodeSize(header.size));
        if (image.isNull())
            outcome.failure = kImageUnreadable;
        else
            outcome.codes = BarcodeDecoder::decode(image);
        return outcome;
    });
}

QSize ScannerController::decodeSize(const QSize &size)
{
    if (size.width() <= MaxDecodeSide && size.height() <= MaxDecodeSide)
        return size;
    // 4000 × 3000 becomes 1600 × 1200. 20000 × 5 would become 1600 × 0, which the next step raises
    // to 1600 × 1.
    const QSize fitted = size.scaled(MaxDecodeSide, MaxDecodeSide, Qt::KeepAspectRatio);
    // A very thin picture keeps at least one row or column.
    return fitted.expandedTo(QSize(1, 1));
}

bool ScannerController::checkImageFile(const QString &fileName, QByteArray *bytes,
    ScanImageReader::Header *header, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxImageFileBytes) {
        *error = kFileRefused;
        return false;
    }
    // Read from the file that was checked, not from the name again, and
    // never more than the limit.
    *bytes = file.read(MaxImageFileBytes + 1);
    if (bytes->size() > MaxImageFileBytes) {
        *error = kFileRefused;
        return false;
    }
    *error = ScanImageReader::check(*bytes, header);
    return error->isEmpty();
}

QImage ScannerController::readImageFile(const QString &fileName, QString *error)
{
    QByteArray bytes;
    ScanImageReader::Header header;
    QString refusal;
    // checkImageFile() writes its message unconditionally, so it gets a local string; the caller's
    // `error` may be null.
    if (!checkImageFile(fileName, &bytes, &header, &refusal)) {
        if (error)
            *error = refusal;
        return {};
    }
    const QImage image = ScanImageReader::read(bytes, header, decodeSize(header.size));
    if (image.isNull() && error)
        *error = kImageUnreadable;
    return image;
}

void ScannerController::activateCamera()
{
    // The sink is a guarded pointer and may have been destroyed while the permission question was
    // open.
    if (!m_active || !m_sink)
        return;
    if (m_applicationState->state() != Qt::ApplicationActive) {
        fail(kNotForeground);
        return;
    }
    if (!m_frameSource->hasVideoInput()) {
        const QString reason = m_frameSource->unavailableReason();
        fail(reason.isEmpty() ? kNoCamera : reason);
        return;
    }
    // Connected before activation, so the first frame is not missed; the connection is kept for
    // stop() to cut.
    m_frameConnection = connect(
        m_frameSource.get(), &FrameSource::frameArrived, this, &ScannerController::handleFrame);
    m_frameSource->activate(m_sink.data());
}

void ScannerController::handlePermission(quint64 epoch, bool granted)
{
    if (epoch != m_scanEpoch || !m_active)
        return;
    m_permissionPending = false;
    if (granted)
        activateCamera();
    else
        fail(kPermissionRefused);
}

void ScannerController::handleFrame()
{
    // Frames that arrive during a decode are dropped, not queued, so the next one read is a
    // current picture.
    if (!m_active || m_decoding)
        return;
    const qint64 now = m_clock();
    if (now - m_lastFrameAt < FrameIntervalMs)
        return;
    // Only the pictures that are read are converted.
    const QImage image = m_frameSource->latestFrame();
    // An empty frame does not move the time of the last one, so the next frame is tried without
    // another wait.
    if (image.isNull())
        return;
    m_lastFrameAt = now;
    decode(image);
}

void ScannerController::decode(const QImage &image)
{
    if (image.isNull() || m_decoding)
        return;
    // The target already keeps the aspect ratio, so the scaling below can fill it exactly.
    const QSize target = decodeSize(image.size());
    const QImage scaled = target == image.size()
        ? image
        : image.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    startTask([scaled] { return ScanOutcome { BarcodeDecoder::decode(scaled), QString() }; });
}

// Callers make sure no task is running: the watcher follows one future, and a second would
// displace the first one's result.
void ScannerController::startTask(std::function<ScanOutcome()> task)
{
    m_decodeEpoch = m_scanEpoch;
    m_decoding = true;
    m_watcher.setFuture(QtConcurrent::run(std::move(task)));
    emit changed();
}

void ScannerController::handleDecoded()
{
    // Cleared for stale results too, or a scan stopped during its decode would block all later
    // ones.
    m_decoding = false;
    const ScanOutcome outcome = m_watcher.result();
    if (m_scanEpoch != m_decodeEpoch) {
        emit changed();
        return;
    }
    if (!outcome.failure.isEmpty()) {
        fail(outcome.failure);
        return;
    }
    const QStringList &codes = outcome.codes;
    if (codes.size() == 1) {
        // The camera is off before `decoded` is emitted, so a receiver may start a new scan at
        // once without it being stopped here.
        stop();
        m_message = kRead;
        emit changed();
        emit decoded(codes.first());
        return;
    }
    // A camera scan stays active and tries later frames, so the person can move closer to one
    // code.
    if (codes.size() > 1) {
        m_message = kSeveralCodes;
        emit changed();
        return;
    }
    // A camera frame without a code is ordinary and keeps the message; for an image file it is the
    // final answer.
    if (!m_active)
        m_message = kNoCodeInImage;
    emit changed();
}

void ScannerController::fail(const QString &message)
{
    stop();
    m_message = message;
    emit changed();
}

// A scan awaiting permission is spared because the system's question can itself take the focus;
// activateCamera() checks the state once the answer is in.
void ScannerController::handleApplicationState(Qt::ApplicationState state)
{
    // Only a running camera scan ends; an image that is being read is kept.
    if (state != Qt::ApplicationActive && m_active && !m_permissionPending)
        stop();
}

void ScannerController::handleSignedOut()
{
    // The new epoch also keeps a decode still under way from handing out its code after sign-out.
    stop();
    m_message.clear();
    emit changed();
}
