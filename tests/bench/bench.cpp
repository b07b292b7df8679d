// yarnelit-bench: measures the client beside what plain Qt does on the same
// machine in the same run, so that a busy machine slows both sides alike,
// and prints one table with the ratios.
//
//   yarnelit-bench [--runs N] [--short] [--server URL [--username NAME --password TEXT]]
//                  [--per-page] [--devserver PROGRAM]
//
// - Start-up: `yarnelit-bench-bare` and `yarnelit-bench-client` are started
//   in turn, N times each, as whole processes on the same two cores; from
//   the moment before the process is spawned to its first frame, and its
//   peak memory then.
// - With a server (the development server): sign-in to the first frame of
//   the start page, and the first and a repeated visit of every page slot,
//   N client processes; each visit by the clock and by the CPU time of the
//   client's GUI thread, which a busy machine does not inflate.
// - A list reply of about 15 MiB from a local server in another thread,
//   decoded by `ApiClient` and by a plain QNetworkAccessManager read with a
//   QJsonDocument parse, N times each, in turn.
// - With --devserver (the development server's program): for each of the
//   customer, product and stock movement lists, a development server of its
//   own whose list answers 20 000 rows whatever page size is asked for, as a
//   server that ignores it would; N client processes show that list, read
//   it again and open its first record, and tell the longest time their GUI
//   thread went without coming back to its event loop. Client and server
//   run on two cores.
// - With --devserver, the stock count of a whole warehouse: a development
//   server of its own filled with 30 000 products in stock in Merkez
//   (a catalog and stock workbooks, through its routes); N client processes
//   open a count of the warehouse ("Sayım aç"), count three products, review
//   the differences and come back to the page; then a server of 70 000
//   products in stock, a count of them every line counted, one in ten with a
//   difference, which N clients open and review. Each step by its longest
//   stall of the GUI thread, on two cores.
// - With --devserver, files opened for their preview: a catalog JSON file of
//   70 000 rows (some 11 MB) and a photo ZIP of some 25 MiB, each opened by
//   N client processes as the file chooser's "Aç" hands it on, to the
//   preview's answer; the longest stall of the GUI thread, on two cores.
// Medians throughout. --short makes one run of everything (a smoke test:
// it proves the bench works and asserts no time).
#include "ApiClient.h"
#include "BenchStore.h"
#include "DevSampleFiles.h"
#include "DevZip.h"
#include "FakeServer.h"
#include "FrameClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kSlots = 27;
constexpr qsizetype kListBytes = 15 * 1024 * 1024;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kFirstVisitBudgetMs = 50.0;
// The longest a window may stop answering while a list of any size is shown,
// read again and its first record opened: three frames.
constexpr double kStallBudgetMs = 50.0;
constexpr int kOversizedRows = 20000;
constexpr int kPinnedCores = 2;
// A warehouse counted whole, and the largest one whose count is reviewed.
constexpr int kCountedProducts = 30000;
constexpr int kReviewedProducts = 70000;
// The longest a window may stop answering while a count is opened,
// reviewed or shown again, and while one entry is saved.
constexpr double kCountStallBudgetMs = 150.0;
constexpr double kEntryStallBudgetMs = 50.0;
// A catalog file of a manufacturer's whole range, and a photo ZIP just
// within the client's limit; the longest a window may stop answering while
// either is opened for its preview.
constexpr int kCatalogRows = 70000;
constexpr int kZipPhotos = 100;
constexpr int kZipPhotoBytes = 256000;
constexpr double kFileStallBudgetMs = 150.0;

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// One finished child process: what it printed, keyed by its first word, and
// the monotonic time just before it was spawned.
struct Run
{
    bool ok = false;
    qint64 spawnedNs = 0;
    QMultiMap<QByteArray, QList<QByteArray>> lines;

    std::optional<qint64> value(const QByteArray &key) const
    {
        const auto it = lines.constFind(key);
        if (it == lines.constEnd() || it->isEmpty())
            return std::nullopt;
        return it->constFirst().toLongLong();
    }
};

// Spawns `program` with `arguments` (posix_spawn: no copy of this process's
// memory on the way) and reads its output to the end.
Run runProgram(const QString &program, const QStringList &arguments)
{
    Run run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    QList<QByteArray> storage { QFile::encodeName(program) };
    for (const QString &argument : arguments)
        storage.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    run.spawnedNs = FrameClock::nowNs();
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    QByteArray output;
    if (spawned == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
            if (count > 0)
                output.append(buffer, count);
            else if (count == 0 || errno != EINTR)
                break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : output.split('\n')) {
        QList<QByteArray> words = line.simplified().split(' ');
        if (words.isEmpty() || words.constFirst().isEmpty())
            continue;
        const QByteArray key = words.takeFirst();
        run.lines.insert(key, words);
    }
    if (!run.ok)
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), output.constData());
    return run;
}

// A list envelope of about `bytes` bytes, shaped like the product list.
QByteArray listReply(qsizetype bytes)
{
    QByteArray body = "{\"items\":[";
    int count = 0;
    while (body.size() < bytes - 400) {
        if (count)
            body += ',';
        const QByteArray n = QByteArray::number(count);
        body += "{\"id\":\"p-" + n + "\",\"sku\":\"SKU-" + n + "\",\"name\":\"Ürün " + n
            + " · paslanmaz bağlantı parçası\",\"barcode\":\"869" + n.rightJustified(10, '0')
            + "\",\"unit\":\"ADET\",\"category\":\"Bağlantı\",\"quantity\":\"" + n
            + ".000\""
              ",\"sale_price_net\":\""
            + n + ".2500\",\"purchase_price_net\":\"" + n
            + ".1000\",\"tax_rate\":\"20\",\"is_active\":true,\"critical\":false}";
        ++count;
    }
    body += "],\"total\":" + QByteArray::number(count)
        + ",\"page\":1,\"page_size\":" + QByteArray::number(count) + "}";
    return body;
}

// One row of the table: one measure.
struct Row
{
    QString measure;
    QString value;
    QString reference;
    double ratio = -1;
    QString goal;
    double limit = -1; // the ratio's goal; -1 when the row has none
};

QString msText(double value)
{
    return value < 0 ? QStringLiteral("—") : QStringLiteral("%1 ms").arg(value, 0, 'f', 1);
}

QString mibText(double kib)
{
    return kib < 0 ? QStringLiteral("—") : QStringLiteral("%1 MiB").arg(kib / 1024.0, 0, 'f', 1);
}

// Keeps this process, and the processes it starts, on the first `count`
// cores it may use, until it goes out of scope; `cores` names them ("0,1").
class PinnedCores
{
public:
    explicit PinnedCores(int count)
        : m_count(count)
    {
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        QStringList names;
        for (int cpu = 0; cpu < CPU_SETSIZE && names.size() < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &pinned);
                names << QString::number(cpu);
            }
        }
        if (names.size() == count && sched_setaffinity(0, sizeof pinned, &pinned) == 0) {
            m_pinned = true;
            cores = names.join(QLatin1Char(','));
        }
    }
    // Whether the measure is kept on its cores; says so when it is not.
    bool held() const
    {
        if (cores.isEmpty())
            std::fprintf(stderr, "cannot keep the measure on %d cores\n", m_count);
        return !cores.isEmpty();
    }
    ~PinnedCores()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }

    QString cores;

private:
    cpu_set_t m_before {};
    int m_count = 0;
    bool m_pinned = false;
};

class Bench
{
public:
    Bench(const QCommandLineParser &parser)
        : m_parser(parser)
        , m_runs(parser.isSet(QStringLiteral("short"))
                  ? 1
                  : parser.value(QStringLiteral("runs")).toInt())
        , m_dir(QCoreApplication::applicationDirPath())
    {
        if (m_runs < 1)
            m_runs = 1;
    }

    bool startUp();
    bool signInAndPages();
    bool listReply();
    bool oversizedLists();
    bool counts();
    bool files();
    void print() const;

private:
    QString program(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Starts the development server with `arguments` in `server`; its
    // address, or "" when it did not start.
    QString startServer(QProcess &server, const QStringList &arguments) const;
    // N client processes with `arguments` that print "count <step> <ns>";
    // the median of each step, by name.
    std::optional<std::map<QByteArray, double>> countRuns(
        const QStringList &arguments, const QByteArray &key = "count");

    const QCommandLineParser &m_parser;
    int m_runs;
    QDir m_dir;
    QList<Row> m_rows;
    struct PageVisits
    {
        double first = -1, firstCpu = -1, repeated = -1, repeatedCpu = -1; // ms
    };
    std::map<int, PageVisits> m_pages;
};

bool Bench::startUp()
{
    // Both programs on the same two cores: the client's work on threads of
    // its own counts as it would on a small machine.
    const PinnedCores pinned(kPinnedCores);
    if (!pinned.held())
        return false;
    QList<double> bareMs, clientMs, bareKib, clientKib;
    for (int i = 0; i < m_runs; ++i) {
        for (const bool client : { false, true }) {
            const Run run
                = runProgram(program(client ? "yarnelit-bench-client" : "yarnelit-bench-bare"), {});
            const auto frame = run.value("frame");
            const auto peak = run.value("peak");
            if (!run.ok || !frame || !peak)
                return false;
            (client ? clientMs : bareMs).append(ms(*frame - run.spawnedNs));
            (client ? clientKib : bareKib).append(double(*peak));
        }
    }
    const QString bare = QStringLiteral(" (bare Qt Quick window)");
    m_rows.append({ QStringLiteral("Start to the sign-in window's first frame (cores %1)")
                        .arg(pinned.cores),
        msText(median(clientMs)), msText(median(bareMs)) + bare, median(clientMs) / median(bareMs),
        QStringLiteral("≤ 1.3×"), 1.3 });
    m_rows.append({ QStringLiteral("Peak memory at the sign-in window"), mibText(median(clientKib)),
        mibText(median(bareKib)) + bare, median(clientKib) / median(bareKib),
        QStringLiteral("≤ 1.5×"), 1.5 });
    return true;
}

bool Bench::signInAndPages()
{
    if (!m_parser.isSet(QStringLiteral("server")))
        return true;
    const QStringList arguments { QStringLiteral("--server"),
        m_parser.value(QStringLiteral("server")), QStringLiteral("--username"),
        m_parser.value(QStringLiteral("username")), QStringLiteral("--password"),
        m_parser.value(QStringLiteral("password")), QStringLiteral("--pages") };
    QList<double> signIn;
    std::map<QByteArray, std::map<int, QList<double>>> visits; // kind → slot → ms
    const QList<QByteArray> kinds { "first", "firstcpu", "repeat", "repeatcpu" };
    for (int i = 0; i < m_runs; ++i) {
        const Run run = runProgram(program("yarnelit-bench-client"), arguments);
        const auto signedIn = run.value("signin");
        if (!run.ok || !signedIn)
            return false;
        signIn.append(ms(*signedIn));
        for (auto it = run.lines.constBegin(); it != run.lines.constEnd(); ++it) {
            if (!kinds.contains(it.key()) || it->size() != 2)
                continue;
            const int slot = it->at(0).toInt();
            const qint64 ns = it->at(1).toLongLong();
            if (ns < 0) {
                std::fprintf(stderr, "slot %d: the page did not show or no frame came\n", slot);
                return false;
            }
            visits[it.key()][slot].append(ms(ns));
        }
    }
    m_rows.append({ QStringLiteral("Sign-in to the start page's first frame"),
        msText(median(signIn)), QStringLiteral("—"), -1, QString(), -1 });
    auto slowest = [](const std::map<int, QList<double>> &perSlot, int *slot) {
        double worst = -1;
        for (const auto &[number, values] : perSlot) {
            if (median(values) > worst) {
                worst = median(values);
                *slot = number;
            }
        }
        return worst;
    };
    auto middle = [](const std::map<int, QList<double>> &perSlot) {
        QList<double> all;
        for (const auto &[number, values] : perSlot)
            all.append(median(values));
        return median(all);
    };
    // The median and the slowest slot of one kind of visit against its budget.
    auto addRows = [&](const QByteArray &kind, const QString &what, const QString &slotNames,
                       double budgetMs, const QString &budgetName) {
        const std::map<int, QList<double>> &perSlot = visits[kind];
        int worstSlot = -1;
        const double worst = slowest(perSlot, &worstSlot);
        const QString reference = msText(budgetMs) + budgetName;
        m_rows.append(
            { QStringLiteral("%1, median of %2").arg(what, slotNames), msText(middle(perSlot)),
                reference, middle(perSlot) / budgetMs, QStringLiteral("≤ 1.0×"), 1.0 });
        m_rows.append({ QStringLiteral("%1, slowest (slot %2)").arg(what).arg(worstSlot),
            msText(worst), reference, worst / budgetMs, QStringLiteral("≤ 1.0×"), 1.0 });
    };
    const QString budget = QStringLiteral(" (budget)");
    const QString frame = QStringLiteral(" (one frame)");
    const QString firstSlots = QStringLiteral("slots 1–26");
    const QString allSlots = QStringLiteral("27 slots");
    addRows(
        "first", QStringLiteral("First visit of a page"), firstSlots, kFirstVisitBudgetMs, budget);
    addRows("firstcpu", QStringLiteral("First visit of a page, CPU time"), firstSlots,
        kFirstVisitBudgetMs, budget);
    addRows("repeat", QStringLiteral("Repeated visit of a page"), allSlots, kFrameBudgetMs, frame);
    addRows("repeatcpu", QStringLiteral("Repeated visit of a page, CPU time"), allSlots,
        kFrameBudgetMs, frame);
    auto slotMedian = [&visits](const QByteArray &kind, int slot) {
        const auto &perSlot = visits[kind];
        return perSlot.count(slot) ? median(perSlot.at(slot)) : -1.0;
    };
    for (const auto &[slot, values] : visits["repeat"])
        m_pages[slot] = { slotMedian("first", slot), slotMedian("firstcpu", slot), median(values),
            slotMedian("repeatcpu", slot) };
    return true;
}

bool Bench::listReply()
{
    // On two cores, as a small machine has them: the answer's parse and
    // check have no more threads than that.
    const PinnedCores pinned(kPinnedCores);
    if (!pinned.held())
        return false;
    // The threads the pool may run while this process has two cores.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(QThread::idealThreadCount());
    auto restorePool = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
    // The server answers from its own thread, as a separate server would.
    const QByteArray body = ::listReply(kListBytes);
    QThread thread;
    thread.start();
    QObject anchor;
    anchor.moveToThread(&thread);
    FakeServer *server = nullptr;
    QMetaObject::invokeMethod(
        &anchor,
        [&server, &body] {
            server = new FakeServer;
            server->on("GET", QStringLiteral("/api/v1/products"),
                FakeResponse::text(body, QByteArrayLiteral("application/json")));
            if (!server->listen()) {
                delete server;
                server = nullptr;
            }
        },
        Qt::BlockingQueuedConnection);
    auto stopServer = qScopeGuard([&] {
        QMetaObject::invokeMethod(
            &anchor, [&server] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    });
    if (!server)
        return false;
    const QUrl base = server->url();
    const QString path = QStringLiteral("/api/v1/products?page=1");

    ApiClient api;
    api.setServerUrl(base.toString());
    QNetworkAccessManager plain;
    int items = -1;

    auto throughClient = [&]() -> double {
        QEventLoop loop;
        QObject context;
        double elapsed = -1;
        QElapsedTimer timer;
        timer.start();
        api.request("GET", path, {}, &context, [&](const ApiResult &result) {
            if (result.ok) {
                items = int(result.data.toObject().value(QStringLiteral("items")).toArray().size());
                elapsed = double(timer.nsecsElapsed()) / 1e6;
            }
            loop.quit();
        });
        loop.exec();
        return elapsed;
    };
    auto throughPlainQt = [&]() -> double {
        QEventLoop loop;
        double elapsed = -1;
        QElapsedTimer timer;
        timer.start();
        QNetworkRequest request(base.resolved(QUrl(path)));
        request.setRawHeader("Accept", "application/json");
        QNetworkReply *reply = plain.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
            if (reply->error() == QNetworkReply::NoError && document.isObject()) {
                items = int(document.object().value(QStringLiteral("items")).toArray().size());
                elapsed = double(timer.nsecsElapsed()) / 1e6;
            }
            reply->deleteLater();
            loop.quit();
        });
        loop.exec();
        return elapsed;
    };

    // One of each to warm up the connections and the allocator.
    if (throughClient() < 0 || throughPlainQt() < 0)
        return false;
    QList<double> client, reference;
    for (int i = 0; i < m_runs; ++i) {
        client.append(throughClient());
        reference.append(throughPlainQt());
        if (client.constLast() < 0 || reference.constLast() < 0)
            return false;
    }
    m_rows.append({ QStringLiteral("%1 MiB list reply (%2 rows) through ApiClient (cores %3)")
                        .arg(double(body.size()) / (1024 * 1024), 0, 'f', 1)
                        .arg(items)
                        .arg(pinned.cores),
        msText(median(client)),
        msText(median(reference)) + QStringLiteral(" (QNetworkAccessManager + QJsonDocument)"),
        median(client) / median(reference), QStringLiteral("≤ 1.2×"), 1.2 });
    return true;
}

bool Bench::oversizedLists()
{
    if (!m_parser.isSet(QStringLiteral("devserver")))
        return true;
    const PinnedCores pinned(kPinnedCores);
    if (!pinned.held())
        return false;
    // Each list, the resource the server answers oversized, and what a
    // person does with it after it was read again.
    const struct
    {
        const char *name;
        const char *path;
        const char *list;
        const char *opened;
    } lists[] = {
        { "customers", "/api/v1/customers", "customer list", "a customer's \"Ayrıntı\"" },
        { "products", "/api/v1/products", "product list", "a product's card" },
        { "movements", "/api/v1/stock/movements", "stock movement list", "a movement's slip" },
    };
    for (const auto &list : lists) {
        QProcess server;
        const QString url = startServer(server,
            { QStringLiteral("--oversized"), QString::number(kOversizedRows),
                QStringLiteral("--oversized-path"), QLatin1String(list.path) });
        if (url.isEmpty())
            return false;
        auto stopServer = qScopeGuard([&server] {
            server.kill();
            server.waitForFinished();
        });
        const QStringList arguments { QStringLiteral("--server"), url,
            QStringLiteral("--username"), m_parser.value(QStringLiteral("username")),
            QStringLiteral("--password"), m_parser.value(QStringLiteral("password")),
            QStringLiteral("--list"), QLatin1String(list.name) };
        QList<double> stalls, cpu;
        for (int i = 0; i < m_runs; ++i) {
            const Run run = runProgram(program("yarnelit-bench-client"), arguments);
            QList<QByteArray> found;
            for (auto it = run.lines.constFind("list");
                 it != run.lines.constEnd() && it.key() == "list"; ++it) {
                if (it->size() == 3 && it->at(0) == list.name)
                    found = *it;
            }
            if (!run.ok || found.isEmpty())
                return false;
            stalls.append(ms(found.at(1).toLongLong()));
            cpu.append(ms(found.at(2).toLongLong()));
        }
        const QString what
            = QStringLiteral("%1-row %2 shown, read again and %3 opened (cores %4)")
                  .arg(kOversizedRows)
                  .arg(QString::fromUtf8(list.list), QString::fromUtf8(list.opened), pinned.cores);
        m_rows.append({ what + QStringLiteral(", longest GUI-thread stall"),
            msText(median(stalls)), msText(kStallBudgetMs) + QStringLiteral(" (budget)"),
            median(stalls) / kStallBudgetMs, QStringLiteral("≤ 1.0×"), 1.0 });
        m_rows.append({ what + QStringLiteral(", GUI-thread CPU time"), msText(median(cpu)),
            QStringLiteral("—"), -1, QString(), -1 });
    }
    return true;
}

QString Bench::startServer(QProcess &server, const QStringList &arguments) const
{
    QTemporaryDir folder;
    const QString portFile = folder.filePath(QStringLiteral("port"));
    server.setStandardOutputFile(QProcess::nullDevice());
    server.start(m_parser.value(QStringLiteral("devserver")),
        QStringList { QStringLiteral("--port-file"), portFile } + arguments);
    QFile port(portFile);
    QElapsedTimer waited;
    waited.start();
    while (port.size() <= 0 && waited.elapsed() < 15000 && server.state() != QProcess::NotRunning)
        QThread::msleep(50);
    if (!port.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the development server did not start\n");
        return QString();
    }
    return QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port.readAll().trimmed());
}

std::optional<std::map<QByteArray, double>> Bench::countRuns(
    const QStringList &arguments, const QByteArray &key)
{
    std::map<QByteArray, QList<double>> steps;
    for (int i = 0; i < m_runs; ++i) {
        const Run run = runProgram(program("yarnelit-bench-client"), arguments);
        if (!run.ok)
            return std::nullopt;
        for (auto it = run.lines.constFind(key); it != run.lines.constEnd() && it.key() == key;
             ++it) {
            if (it->size() == 2)
                steps[it->at(0)].append(ms(it->at(1).toLongLong()));
        }
    }
    std::map<QByteArray, double> medians;
    for (const auto &[step, values] : steps)
        medians[step] = median(values);
    return medians;
}

bool Bench::counts()
{
    if (!m_parser.isSet(QStringLiteral("devserver")))
        return true;
    const PinnedCores pinned(kPinnedCores);
    if (!pinned.held())
        return false;
    const QString user = m_parser.value(QStringLiteral("username"));
    const QString password = m_parser.value(QStringLiteral("password"));
    const QString budget = QStringLiteral(" (budget)");
    // The short run proves the walk on a tenth of the store.
    const int scale = m_parser.isSet(QStringLiteral("short")) ? 10 : 1;
    const int counted = kCountedProducts / scale;
    const int reviewed = kReviewedProducts / scale;
    const auto addRow = [&](const QString &what, double value, double budgetMs) {
        m_rows.append(
            { what + QStringLiteral(" (cores %1), longest GUI-thread stall").arg(pinned.cores),
                msText(value), msText(budgetMs) + budget, value / budgetMs,
                QStringLiteral("≤ 1.0×"), 1.0 });
    };

    // A warehouse of 30 000 products counted on the page.
    {
        QProcess server;
        const QString url = startServer(server, {});
        if (url.isEmpty())
            return false;
        auto stopServer = qScopeGuard([&server] {
            server.kill();
            server.waitForFinished();
        });
        BenchStore store { QUrl(url) };
        std::fprintf(stderr, "  filling a store of %d products…\n", counted);
        if (!store.signIn(user, password) || !store.fill(counted)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.error()));
            return false;
        }
        const QStringList codes { BenchStore::code(17), BenchStore::code(counted / 2),
            BenchStore::code(counted - 3) };
        const auto steps = countRuns({ QStringLiteral("--server"), url,
            QStringLiteral("--username"), user, QStringLiteral("--password"), password,
            QStringLiteral("--count"), codes.join(QLatin1Char(',')) });
        if (!steps)
            return false;
        const QString count = QStringLiteral("Count of %1 stocked products: ").arg(counted);
        double entry = -1;
        for (const auto &[name, value] : *steps) {
            if (name.startsWith("entry"))
                entry = qMax(entry, value);
        }
        addRow(count + QStringLiteral("\"Sayım aç\" to its lines shown"),
            steps->count("open") ? steps->at("open") : -1, kCountStallBudgetMs);
        addRow(count + QStringLiteral("a product found by code and counted, slowest of three"),
            entry, kEntryStallBudgetMs);
        addRow(count + QStringLiteral("\"Farkları önizle\" to the review shown"),
            steps->count("review") ? steps->at("review") : -1, kCountStallBudgetMs);
        addRow(count + QStringLiteral("coming back to the page"),
            steps->count("return") ? steps->at("return") : -1, kCountStallBudgetMs);
    }

    // A count of 70 000 lines, every one counted, reviewed.
    {
        QProcess server;
        const QString url = startServer(server, {});
        if (url.isEmpty())
            return false;
        auto stopServer = qScopeGuard([&server] {
            server.kill();
            server.waitForFinished();
        });
        BenchStore store { QUrl(url) };
        std::fprintf(stderr, "  filling a store of %d products and counting them…\n", reviewed);
        QString id;
        if (!store.signIn(user, password) || !store.fill(reviewed)
            || (id = store.countedWarehouse(10)).isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(store.error()));
            return false;
        }
        const auto steps
            = countRuns({ QStringLiteral("--server"), url, QStringLiteral("--username"), user,
                QStringLiteral("--password"), password, QStringLiteral("--review"), id });
        if (!steps)
            return false;
        const QString count
            = QStringLiteral("Count of %1 products, every line counted: ").arg(reviewed);
        addRow(count + QStringLiteral("opened"), steps->count("open") ? steps->at("open") : -1,
            kCountStallBudgetMs);
        addRow(count + QStringLiteral("\"Farkları önizle\" to the review shown"),
            steps->count("review") ? steps->at("review") : -1, kCountStallBudgetMs);
    }
    return true;
}

bool Bench::files()
{
    if (!m_parser.isSet(QStringLiteral("devserver")))
        return true;
    const PinnedCores pinned(kPinnedCores);
    if (!pinned.held())
        return false;
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    // The short run proves the walk on a tenth of each file.
    const int scale = m_parser.isSet(QStringLiteral("short")) ? 10 : 1;
    const int rows = kCatalogRows / scale;
    // A manufacturer's range as its catalog file holds it, one row a product.
    QJsonArray items;
    for (int n = 1; n <= rows; ++n) {
        const QString code = QStringLiteral("NS-%1").arg(n, 6, 10, QLatin1Char('0'));
        items.append(DevSampleFiles::catalogItem(code,
            QStringLiteral("Paslanmaz bağlantı parçası %1 · 40 × 60 mm, DIN 912").arg(n),
            QStringLiteral("%1.%2").arg(10 + n % 900).arg(n % 100, 2, 10, QLatin1Char('0'))));
    }
    const QByteArray catalog
        = QJsonDocument(DevSampleFiles::catalogJson(
                            QStringLiteral("NOAS"), QStringLiteral("NOAS fiyat listesi"), items))
              .toJson(QJsonDocument::Compact);
    // Photos named after products, as large as a camera's pictures come.
    QList<QPair<QByteArray, QByteArray>> photos;
    for (int n = 1; n <= kZipPhotos / scale; ++n)
        photos.append({ "prd-" + QByteArray::number(n) + ".jpg",
            DevSampleFiles::paddedJpeg(1600, 1200, kZipPhotoBytes) });
    const QByteArray zip = DevZip::archive(photos);
    const QString catalogPath = folder.filePath(QStringLiteral("noas-fiyat-listesi.json"));
    const QString zipPath = folder.filePath(QStringLiteral("urun-fotograflari.zip"));
    for (const auto &[path, bytes] : { std::pair { catalogPath, catalog }, { zipPath, zip } }) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
    }

    QProcess server;
    const QString url = startServer(server, {});
    if (url.isEmpty())
        return false;
    auto stopServer = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished();
    });
    const QStringList signIn { QStringLiteral("--server"), url, QStringLiteral("--username"),
        m_parser.value(QStringLiteral("username")), QStringLiteral("--password"),
        m_parser.value(QStringLiteral("password")) };
    const struct
    {
        QString path;
        QByteArray kind;
        QString what;
    } opened[] = {
        { catalogPath, "catalog",
            QStringLiteral("Catalog JSON file of %1 rows (%2 MB) opened to its preview")
                .arg(rows)
                .arg(double(catalog.size()) / 1e6, 0, 'f', 1) },
        { zipPath, "zip",
            QStringLiteral("Photo ZIP of %1 MiB opened to its preview")
                .arg(double(zip.size()) / (1024 * 1024), 0, 'f', 1) },
    };
    for (const auto &file : opened) {
        const auto steps = countRuns(signIn + QStringList { QStringLiteral("--open"), file.path },
            QByteArrayLiteral("open"));
        if (!steps)
            return false;
        const double value = steps->count(file.kind) ? steps->at(file.kind) : -1;
        m_rows.append({ file.what
                + QStringLiteral(" (cores %1), longest GUI-thread stall").arg(pinned.cores),
            msText(value), msText(kFileStallBudgetMs) + QStringLiteral(" (budget)"),
            value / kFileStallBudgetMs, QStringLiteral("≤ 1.0×"), 1.0 });
    }
    return true;
}

void Bench::print() const
{
    // The machine's load average tells how far other work skews the figures.
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load
        = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().split(' ').value(0) : "?";
    std::printf("Yarnelit bench: Qt %s, %d run%s each, medians; %s, %d cores, load average %s\n\n",
        qVersion(), m_runs, m_runs == 1 ? "" : "s", qPrintable(QSysInfo::prettyProductName()),
        QThread::idealThreadCount(), load.constData());
    std::printf("| measure | Yarnelit | reference | ratio | goal |\n|---|---|---|---|---|\n");
    for (const Row &row : m_rows) {
        const QString ratio = row.ratio < 0
            ? QStringLiteral("—")
            : QStringLiteral("%1×%2")
                  .arg(row.ratio, 0, 'f', 2)
                  .arg(row.limit < 0               ? QString()
                          : row.ratio <= row.limit ? QString()
                                                   : QStringLiteral(" (over)"));
        std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(row.measure), qPrintable(row.value),
            qPrintable(row.reference), qPrintable(ratio),
            qPrintable(row.goal.isEmpty() ? QStringLiteral("—") : row.goal));
    }
    if (m_parser.isSet(QStringLiteral("per-page")) && !m_pages.empty()) {
        std::printf("\n| slot | first visit | its CPU time | repeated visit | its CPU time |\n"
                    "|---|---|---|---|---|\n");
        for (const auto &[slot, visits] : m_pages)
            std::printf("| %d | %s | %s | %s | %s |\n", slot, qPrintable(msText(visits.first)),
                qPrintable(msText(visits.firstCpu)), qPrintable(msText(visits.repeated)),
                qPrintable(msText(visits.repeatedCpu)));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        { QStringLiteral("runs"), QStringLiteral("Runs of each measure (default 10)."),
            QStringLiteral("n"), QStringLiteral("10") },
        { QStringLiteral("short"),
            QStringLiteral("One run of each measure, to show that the bench works.") },
        { QStringLiteral("server"),
            QStringLiteral("Development server for sign-in and page visits."),
            QStringLiteral("url") },
        { QStringLiteral("username"), QStringLiteral("User name."), QStringLiteral("name"),
            QStringLiteral("yonetici") },
        { QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("text"),
            QStringLiteral("yarnelit-gelistirme") },
        { QStringLiteral("per-page"), QStringLiteral("Also list every page slot's visits.") },
        { QStringLiteral("devserver"),
            QStringLiteral("The development server's program, for the oversized customer list."),
            QStringLiteral("program") },
        { QStringLiteral("only"),
            QStringLiteral("Only these measures (start-up, sign-in and pages, list reply, "
                           "oversized lists, counts, files), separated by commas."),
            QStringLiteral("names") },
    });
    parser.process(app);
    // Child processes draw offscreen, like the measurements above describe,
    // on a screen with room for the window's whole size.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" YARNELIT_BENCH_SCREEN);

    Bench bench(parser);
    const struct
    {
        const char *name;
        bool (Bench::*step)();
    } steps[] = { { "start-up", &Bench::startUp }, { "sign-in and pages", &Bench::signInAndPages },
        { "list reply", &Bench::listReply }, { "oversized lists", &Bench::oversizedLists },
        { "counts", &Bench::counts }, { "files", &Bench::files } };
    const QStringList only
        = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const auto &step : steps) {
        if (!only.isEmpty() && !only.contains(QLatin1String(step.name)))
            continue;
        std::fprintf(stderr, "measuring %s…\n", step.name);
        if (!(bench.*step.step)()) {
            std::fprintf(stderr, "the %s measure failed\n", step.name);
            return 1;
        }
    }
    bench.print();
    return 0;
}
