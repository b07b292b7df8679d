#include "DevServer.h"

#include "DevBodyLimits.h"
#include "DevHostile.h"
#include "DevRights.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <utility>

namespace {

// The text of `value` inside its JSON quotes.
QByteArray jsonText(const QString &value)
{
    const QByteArray quoted = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return quoted.mid(2, quoted.size() - 4);
}

// A list answer (an object whose "items" is a list of records) with `rows`
// rows: its own, then copies of them, each copy under an id, a code and a
// stock code of its own, so that no two rows name the same record. Any
// other answer unchanged.
//
// Each row is written once, with a mark where a copy's own values go, and
// the copies are that text with the marks replaced: a document of tens of
// thousands of rows built whole, and every copy made as a record of its
// own, took the sanitizer build longer than the client waits for the first
// byte of an answer.
FakeResponse oversized(const FakeResponse &answer, int rows)
{
    if (answer.status < 200 || answer.status > 299)
        return answer;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    QJsonObject list = document.object();
    const QJsonArray items = list.value(QLatin1String("items")).toArray();
    if (!document.isObject() || items.isEmpty() || items.size() >= rows)
        return answer;

    struct Mark
    {
        QByteArray mark;
        QByteArray value;
    };
    struct Row
    {
        QByteArray text;
        QList<Mark> marks;
    };
    QList<Row> copies;
    for (const QJsonValue item : items) {
        QJsonObject row = item.toObject();
        Row copy;
        for (const char *key : { "id", "code", "sku" }) {
            const QJsonValue value = row.value(QLatin1String(key));
            if (!value.isString())
                continue;
            const QByteArray mark = QByteArrayLiteral("@@copy-of-") + key + "@@";
            copy.marks.append({ mark, jsonText(value.toString()) + "-copy-" });
            row.insert(QLatin1String(key), QString::fromLatin1(mark));
        }
        copy.text = QJsonDocument(row).toJson(QJsonDocument::Compact);
        copies.append(copy);
    }

    list.remove(QLatin1String("items"));
    list.insert(QLatin1String("total"), rows);
    // The other keys of the list, then its rows.
    QByteArray body = QJsonDocument(list).toJson(QJsonDocument::Compact);
    body.chop(1);
    body += list.isEmpty() ? QByteArrayLiteral("\"items\":[") : QByteArrayLiteral(",\"items\":[");
    body.reserve(body.size() + qsizetype(rows) * (copies.constFirst().text.size() + 16));
    for (const QJsonValue row : items)
        body += QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact) + ',';
    for (int copy = 1, written = int(items.size()); written < rows; ++copy) {
        const QByteArray number = QByteArray::number(copy);
        for (qsizetype i = 0; i < copies.size() && written < rows; ++i, ++written) {
            QByteArray text = copies.at(i).text;
            for (const Mark &mark : copies.at(i).marks)
                text.replace(mark.mark, mark.value + number);
            body += text;
            body += ',';
        }
    }
    body.chop(1);
    body += "]}";
    FakeResponse shown = answer;
    shown.body = body;
    return shown;
}

// The body that a catalog JSON file is sent in past which its preview is
// worked out apart.
constexpr qsizetype kApartJsonBytes = 512 * 1024;

// The routes whose work grows with the store or with a whole record of
// thousands of lines (a report, a list of every movement, a count of every
// product, a file's plan and its apply), rather than with what they name: a
// star stands for one segment.
struct Lengthy
{
    QByteArray method;
    QString route;
};

const QList<Lengthy> &lengthyRoutes()
{
    static const QList<Lengthy> routes {
        { "GET", QStringLiteral("/api/v1/reports/*") },
        { "GET", QStringLiteral("/api/v1/reports/*/export/*") },
        { "GET", QStringLiteral("/api/v1/stock/movements") },
        { "GET", QStringLiteral("/api/v1/stock/summary") },
        { "GET", QStringLiteral("/api/v1/stock/balances") },
        { "GET", QStringLiteral("/api/v1/stock-counts/*") },
        { "GET", QStringLiteral("/api/v1/reference-data/*") },
        { "GET", QStringLiteral("/api/v1/photo-import/mapping.xlsx") },
        { "GET", QStringLiteral("/api/v1/catalogs/worksheet") },
        { "GET", QStringLiteral("/api/v1/catalogs/*/worksheet") },
        { "GET", QStringLiteral("/api/v1/catalogs/*/entries") },
        { "POST", QStringLiteral("/api/v1/stock-counts") },
        { "POST", QStringLiteral("/api/v1/stock-counts/*/preview") },
        { "POST", QStringLiteral("/api/v1/stock-counts/*/apply") },
        { "POST", QStringLiteral("/api/v1/imports/preview") },
        { "POST", QStringLiteral("/api/v1/imports/*/apply") },
        { "POST", QStringLiteral("/api/v1/catalogs/*/preview") },
        { "POST", QStringLiteral("/api/v1/catalogs/*/*/apply") },
        { "POST", QStringLiteral("/api/v1/catalogs/imports/xlsx") },
        { "POST", QStringLiteral("/api/v1/catalogs/imports/pdf") },
        { "POST", QStringLiteral("/api/v1/catalogs/imports/xlsx/*/apply") },
        { "POST", QStringLiteral("/api/v1/fx/prices/preview") },
        { "POST", QStringLiteral("/api/v1/fx/prices/*/apply") },
        { "POST", QStringLiteral("/api/v1/photo-import/preview") },
        { "POST", QStringLiteral("/api/v1/photo-import/*/apply") },
        { "POST", QStringLiteral("/api/v1/reference-data/*") },
        { "PATCH", QStringLiteral("/api/v1/reference-data/*/*") },
    };
    return routes;
}

bool names(const QString &route, const QString &path)
{
    const QList<QStringView> ours = QStringView(route).split(QLatin1Char('/'));
    const QList<QStringView> theirs = QStringView(path).split(QLatin1Char('/'));
    if (ours.size() != theirs.size())
        return false;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (ours.at(i) != theirs.at(i)
            && (ours.at(i) != QLatin1String("*") || theirs.at(i).isEmpty()))
            return false;
    }
    return true;
}

bool writes(const FakeRequest &request)
{
    return request.method != "GET";
}

QString lineOf(const FakeRequest &request)
{
    return QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
}

} // namespace

DevServer::DevServer(QObject *parent)
    : QObject(parent)
{
    m_server.setFallback([this](const FakeRequest &request) { return serve(request); });
    m_server.setBodyLimits(&DevBodyLimits::of);
    // Answers are dated by the clock the records are stamped with: a record
    // made before a write was sent is dated before the write's answer.
    m_server.setDateClock([] { return DevFixtures::instant(DevFixtures::now()); });
    setClock(nullptr);
    // A thread more for the write carried out again, which the others wait for.
    m_apart.setMaxThreadCount(kApartThreads + 1);
    m_store = std::make_unique<DevStore>();
}

DevServer::~DevServer()
{
    // The work under way ends before the server does; what it would answer
    // is dropped with the server.
    m_waiting.clear();
    m_heldWrites.clear();
    m_heldApart.clear();
    m_apart.clear();
    m_apart.waitForDone();
}

void DevServer::setClock(Clock clock)
{
    if (clock) {
        m_clock = std::move(clock);
        return;
    }
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_clock = [started] { return started->elapsed(); };
}

QString DevServer::defaultFixtures()
{
    return QStringLiteral(YARNELIT_DEVSERVER_FIXTURES);
}

void DevServer::setKeepRequestLog(bool keep)
{
    disconnect(m_logCleaner);
    if (!keep) {
        m_logCleaner = connect(
            &m_server, &FakeServer::requestReceived, this, [this] { m_server.clearRequests(); },
            Qt::QueuedConnection);
    }
}

FakeResponse DevServer::named(const FakeResponse &answer)
{
    if (answer.status != 422)
        return answer;
    QJsonObject body = QJsonDocument::fromJson(answer.body).object();
    QJsonObject error = body.value(QLatin1String("error")).toObject();
    const QJsonArray fields = error.value(QLatin1String("fields")).toArray();
    if (fields.size() <= kNamedFields)
        return answer;
    QJsonArray named;
    for (qsizetype i = 0; i < kNamedFields; ++i)
        named.append(fields.at(i));
    error.insert(QLatin1String("fields"), named);
    error.insert(QLatin1String("message"),
        error.value(QLatin1String("message")).toString()
            + QStringLiteral(" İlk %1 alan adıyla verildi; %2 alan daha hatalı.")
                  .arg(kNamedFields)
                  .arg(fields.size() - kNamedFields));
    body.insert(QLatin1String("error"), error);
    FakeResponse shown = answer;
    shown.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return shown;
}

void DevServer::retypeOnce(const QByteArray &method, const QString &path)
{
    m_retypeOnce.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

void DevServer::failOnce(const QByteArray &method, const QString &path)
{
    m_failOnce.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

void DevServer::holdApart(const QByteArray &method, const QString &path)
{
    m_holdApart.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

void DevServer::releaseApart()
{
    QList<Held> held = std::exchange(m_heldApart, {});
    for (Held &work : held) {
        settle(std::move(work.job), *work.copy, work.answer, *work.told, work.writesBefore);
        letGo(std::move(work.copy));
    }
    pump();
}

void DevServer::letGo(std::shared_ptr<DevStore> store)
{
    m_apart.start([store = std::move(store)]() mutable { store.reset(); });
}

FakeResponse DevServer::dressed(const FakeRequest &request, const FakeResponse &answer)
{
    const FakeResponse served = DevStore::oversizes(request, m_oversized, m_oversizedPath)
        ? oversized(answer, m_oversized)
        : answer;
    const FakeResponse shown = m_hostile ? DevHostile::dress(served) : served;
    const bool once = m_retypeOnce.removeOne(
        QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    const bool write
        = request.method != "GET" && !request.path.startsWith(QLatin1String("/api/v1/auth/"));
    return once || (m_wrongTypes && write) ? DevHostile::retype(shown) : shown;
}

bool DevServer::listen()
{
    return m_server.listen();
}

bool DevServer::load(const QString &fixturesDir, QString *error)
{
    m_server.clearRoutes();
    m_resources.clear();
    m_missing.clear();
    // The work under way on the store read before is answered from it, and
    // what it would change is carried out again on this one.
    ++m_writes;
    if (!m_store->load(fixturesDir, &m_resources, error))
        return false;
    for (const auto &[method, path] : m_store->fileRoutes())
        m_server.on(method, path, [this](const FakeRequest &request) { return serve(request); });
    for (const QString &route : DevStore::fixedRoutes()) {
        const qsizetype space = route.indexOf(QLatin1Char(' '));
        const QByteArray method = route.left(space).toLatin1();
        const QString path = route.mid(space + 1);
        m_resources.removeAll(route);
        m_resources.append(route + QStringLiteral(" (computed)"));
        m_server.on(method, path, [this](const FakeRequest &request) { return serve(request); });
    }
    m_resources.sort();

    for (const auto &[method, path] :
        { std::pair { QByteArrayLiteral("POST"), QStringLiteral("/api/v1/auth/login") },
            std::pair { QByteArrayLiteral("GET"), QStringLiteral("/api/v1/auth/me") } })
        m_server.on(method, path, [this](const FakeRequest &request) { return serve(request); });
    return true;
}

FakeResponse DevServer::serve(const FakeRequest &request)
{
    Job job;
    job.request = request;
    job.prepare = apartWork(request);
    job.apart = lengthy(request);
    if (!job.prepare && !job.apart && !(writes(request) && m_writesHeld))
        return carriedOut(request);
    // The request is answered later; meanwhile the other connections are.
    FakeResponse later;
    later.later = [this, job](const FakeResponse::Answer &answered) mutable {
        job.answered = answered;
        m_waiting.append(job);
        pump();
    };
    return later;
}

bool DevServer::lengthy(const FakeRequest &request)
{
    for (const Lengthy &route : lengthyRoutes()) {
        if (route.method == request.method && names(route.route, request.path))
            return true;
    }
    return false;
}

std::function<void(const FakeRequest &)> DevServer::apartWork(const FakeRequest &request)
{
    if (request.method != "POST")
        return {};
    static const QRegularExpression photo(QStringLiteral("^/api/v1/products/[^/]+/photos$"));
    const bool file = (request.path == QLatin1String("/api/v1/catalogs/imports/preview")
                          && request.body.size() > kApartJsonBytes)
        || request.path == QLatin1String("/api/v1/photo-import/preview")
        || request.path == QLatin1String("/api/v1/catalogs/packages/preview")
        || photo.match(request.path).hasMatch();
    const bool apply = request.path.startsWith(QLatin1String("/api/v1/catalogs/"))
        && request.path.endsWith(QLatin1String("/apply"));
    if (!file && !apply)
        return {};
    // Only for an account that may send it: a refusal is answered at once.
    const QJsonObject account = m_store->accountOf(request, m_clock());
    if (account.isEmpty()
        || !DevRights::grants(account, DevRights::required(request.method, request.path)))
        return {};
    if (file)
        return &DevStore::prepare;
    const std::function<void(const FakeRequest &)> applying = m_store->applyApart(request);
    if (!applying)
        return {};
    return [applying](const FakeRequest &work) {
        DevStore::prepare(work);
        applying(work);
    };
}

DevStore::Asked DevServer::asked(const FakeRequest &request) const
{
    DevStore::Asked asked;
    asked.now = m_clock();
    asked.tokenLifetime = m_tokenLifetime;
    asked.failing = m_failOnce.contains(lineOf(request));
    asked.oversized = m_oversized;
    asked.oversizedPath = m_oversizedPath;
    return asked;
}

FakeResponse DevServer::carriedOut(const FakeRequest &request)
{
    DevStore::Told told;
    const FakeResponse answer = m_store->answer(request, asked(request), &told);
    if (writes(request))
        ++m_writes;
    return answered(request, answer, told);
}

FakeResponse DevServer::answered(
    const FakeRequest &request, const FakeResponse &answer, const DevStore::Told &told)
{
    for (const QString &line : told.missing) {
        m_missing.append(line);
        emit missingResource(line);
    }
    for (const QString &line : told.forbidden)
        emit forbiddenRequest(line);
    for (const auto &[status, line] : told.refused)
        emit refusedRequest(status, line);
    if (told.failed)
        m_failOnce.removeOne(lineOf(request));
    return named(told.found ? dressed(request, answer) : answer);
}

void DevServer::pump()
{
    for (qsizetype i = 0; i < m_waiting.size();) {
        if (writes(m_waiting.at(i).request) && m_writesHeld && !m_waiting.at(i).again) {
            m_heldWrites.append(m_waiting.takeAt(i));
            continue;
        }
        if (!m_waiting.at(i).prepare && !m_waiting.at(i).apart) {
            const Job job = m_waiting.takeAt(i);
            job.answered(carriedOut(job.request));
            continue;
        }
        if (m_running >= kApartThreads && !m_waiting.at(i).again) {
            ++i;
            continue;
        }
        Job job = m_waiting.takeAt(i);
        if (job.prepare)
            prepareApart(std::move(job));
        else
            carryOutApart(std::move(job));
    }
}

void DevServer::prepareApart(Job job)
{
    ++m_running;
    // A copy of the request whose derived values are its own: the one the
    // connection holds is not touched on two threads.
    FakeRequest apart = job.request.apartWithDerived();
    m_apart.start([this, job = std::move(job), apart = std::move(apart)]() mutable {
        job.prepare(apart);
        QMetaObject::invokeMethod(
            this,
            [this, job = std::move(job), apart = std::move(apart)]() mutable {
                // The request alone holds what was worked out: what it
                // takes to change is not copied.
                job.request.adopt(apart);
                apart = FakeRequest();
                job.prepare = nullptr;
                --m_running;
                m_waiting.prepend(std::move(job));
                pump();
            },
            Qt::QueuedConnection);
    });
}

void DevServer::carryOutApart(Job job)
{
    ++m_running;
    // The store as it stands now, and the writes carried out on it so far:
    // the copy's change is taken back only when no write came between.
    std::shared_ptr<DevStore> copy(m_store->copy());
    const quint64 writesBefore = m_writes;
    const DevStore::Asked asked = this->asked(job.request);
    FakeRequest apart = job.request.apartWithDerived();
    m_apart.start([this, job = std::move(job), apart = std::move(apart), copy, asked,
                      writesBefore]() mutable {
        auto told = std::make_shared<DevStore::Told>();
        const FakeResponse answer = copy->answer(apart, asked, told.get());
        QMetaObject::invokeMethod(
            this,
            [this, job = std::move(job), apart = std::move(apart), copy = std::move(copy), told,
                answer, writesBefore]() mutable {
                --m_running;
                job.request.adopt(apart);
                apart = FakeRequest();
                if (m_holdApart.removeOne(lineOf(job.request))) {
                    m_heldApart.append(
                        { std::move(job), std::move(copy), answer, told, writesBefore });
                    pump();
                    return;
                }
                settle(std::move(job), *copy, answer, *told, writesBefore);
                letGo(std::move(copy));
                pump();
            },
            Qt::QueuedConnection);
    });
}

void DevServer::settle(Job job, const DevStore &copy, const FakeResponse &answer,
    const DevStore::Told &told, quint64 writesBefore)
{
    if (!writes(job.request)) {
        // What the read worked out on the way (the indexes of the lists it
        // went through) is kept while the lists are as it read them.
        if (m_writes == writesBefore)
            m_store->keepIndexes(copy);
        job.answered(answered(job.request, answer, told));
        return;
    }
    // Another write came between, or is carried out again first: what this
    // one decided by may no longer hold. It is carried out again on the
    // store as it then stands, the other writes held meanwhile, so that it
    // is not overtaken again.
    if (m_writes != writesBefore || (m_writesHeld && !job.again)) {
        if (m_writesHeld && !job.again) {
            m_heldWrites.append(std::move(job));
        } else {
            m_writesHeld = true;
            job.again = true;
            m_waiting.prepend(std::move(job));
        }
        return;
    }
    // The records the copy replaces are let go apart.
    std::shared_ptr<DevStore> replaced(m_store->copy());
    m_store->adopt(copy);
    letGo(std::move(replaced));
    ++m_writes;
    if (job.again) {
        m_writesHeld = false;
        m_waiting = m_heldWrites + m_waiting;
        m_heldWrites.clear();
    }
    job.answered(answered(job.request, answer, told));
}
