/*
 * Runs the server runtime as a child process and shows its state in a window and a tray icon. A
 * start checks the folder and interpreter, takes the project lock, saves the fields and launches
 * the worker. The worker's output passes through a line buffer to event(), which updates the
 * phase, the health flags, the labels and the log before updatePresentation() derives the title
 * from them. A stop is a written command, and the stop watch escalates to terminate and then kill
 * when the runtime falls silent. The worker's exit releases the lock and, after a confirmed quit,
 * ends the application.
 */
#include "ServerWindow.h"

#include "ServerEvent.h"
#include "ServerEventLog.h"
#include "ServerHosts.h"
#include "ServerPresentation.h"
#include "ServerPython.h"
#include "ServerRuntime.h"
#include "ServerToggle.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kVersion[] = "0.39.0";
const char kMakerPhone[] = "+90 850 390 00 39";
const char kMakerEmail[] = "destek@zuvsoftware.com";

// The rules with "#" match object names set in the build functions, so renaming a widget there
// drops its style without any error.
const char kStyleSheet[]
    = "QMainWindow,QWidget{background:#F3F6FA;color:#13273F;font-size:13px;}"
      "QLineEdit,QComboBox,QSpinBox,QPlainTextEdit{background:white;border:1px solid "
      "#CFD9E4;border-radius:6px;padding:7px;}"
      "QPushButton{background:white;color:#13273F;padding:10px 12px;border:1px solid "
      "#CFD9E4;border-radius:7px;}"
      "QPushButton:hover{background:#EAF0F5;}"
      "QPushButton:disabled{color:#7D8C9C;background:#EAF0F5;}"
      "QLabel#serverConnectionTitle{font-size:26px;font-weight:600;}"
      "QLabel#serverStatus{font-size:12px;color:#53667C;}"
      "QLabel#serverZuvBrand{font-size:12px;font-weight:600;}"
      "QLabel#serverSectionTitle{font-size:18px;font-weight:600;}";

// The fields' own buttons, their disabled look and the scroll bars, in the
// colours above: the frame rules alone leave the spin box and combo box buttons
// unstyled. The chevrons are the client's icons in the text colour and its
// disabled grey.
const char kFieldControls[]
    = "QLineEdit:disabled,QComboBox:disabled,QSpinBox:disabled{color:#7D8C9C;"
      "background:#EAF0F5;border-color:#D8E1E9;}"
      "QComboBox{padding-right:30px;}"
      "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:center right;"
      "width:30px;border:0;}"
      "QComboBox::down-arrow{image:url(:/visual/icons/light/chevron-down.svg);width:18px;"
      "height:18px;}"
      "QComboBox::down-arrow:disabled{image:url(:/visual/icons/disabled/chevron-down.svg);}"
      "QSpinBox{padding-right:30px;}"
      "QSpinBox::up-button,QSpinBox::down-button{subcontrol-origin:border;width:28px;"
      "border:0;border-left:1px solid #CFD9E4;background:transparent;}"
      "QSpinBox::up-button{subcontrol-position:top right;border-top-right-radius:6px;}"
      "QSpinBox::down-button{subcontrol-position:bottom right;border-bottom-right-radius:6px;}"
      "QSpinBox::up-button:hover,QSpinBox::down-button:hover{background:#EAF0F5;}"
      "QSpinBox::up-button:pressed,QSpinBox::down-button:pressed{background:#CFD9E4;}"
      "QSpinBox::up-button:disabled,QSpinBox::down-button:disabled{border-left-color:#D8E1E9;}"
      "QSpinBox::up-arrow{image:url(:/visual/icons/light/chevron-up.svg);width:16px;"
      "height:16px;}"
      "QSpinBox::down-arrow{image:url(:/visual/icons/light/chevron-down.svg);width:16px;"
      "height:16px;}"
      "QSpinBox::up-arrow:disabled,QSpinBox::up-arrow:off{"
      "image:url(:/visual/icons/disabled/chevron-up.svg);}"
      "QSpinBox::down-arrow:disabled,QSpinBox::down-arrow:off{"
      "image:url(:/visual/icons/disabled/chevron-down.svg);}"
      // Scroll bars of the log and the pages: otherwise drawn in the page colour.
      "QScrollBar{background:transparent;border:0;}"
      "QScrollBar:vertical{width:10px;}QScrollBar:horizontal{height:10px;}"
      "QScrollBar::handle{background:#CFD9E4;border-radius:4px;margin:1px;}"
      "QScrollBar::handle:vertical{min-height:24px;}QScrollBar::handle:horizontal{min-width:24px;}"
      "QScrollBar::handle:hover{background:#7D8C9C;}"
      "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:0;}"
      "QScrollBar::add-page,QScrollBar::sub-page{background:none;}";

const char kSmallGrey[] = "font-size:10px;color:#53667C;";

// The one place that names the settings store, so loadSettings() and startWorker() read and write
// the same values.
QSettings serverSettings()
{
    return QSettings(QStringLiteral("Yarnelit"), QStringLiteral("YarnelitServer"));
}

// Falls back when the key is absent and also when its value is no number: a stored "abc" gives the
// fallback. A number outside the port range passes through here and is clamped by the spin box, so
// 70000 becomes 65535.
int storedPort(const QSettings &settings, const QString &key, int fallback)
{
    bool ok = false;
    const int port = settings.value(key, fallback).toInt(&ok);
    return ok ? port : fallback;
}

// A label that shows its text literally. Runtime messages end up in such labels, and without the
// plain format Qt could take text with tags in it as rich text.
QLabel *plainLabel(const QString &text, const QString &objectName = QString())
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

// The phases after which the runtime's reports are complete. event() drops the health flags on
// them, and workerFinished() treats an exit after any other phase as a lost connection.
bool endsObservation(const QString &phase)
{
    return phase == QLatin1String("stopped") || phase == QLatin1String("error");
}

} // namespace

// The three functions set here are defaults that the setters can replace, which lets a caller run
// the window without modal dialogs or a real application exit. The body builds the widgets first,
// then fills them from the settings, then connects the worker; controls() comes after that because
// it touches widgets from several pages and the tray.
ServerWindow::ServerWindow(const QString &projectFolder, bool autoStart, const Timings &timings)
    : m_timings(timings)
    , m_stopWatch(timings.stopSilence, timings.stopKill)
    , m_confirmQuit([this] {
        return QMessageBox::question(this, QStringLiteral("Sunucu penceresini kapat"),
                   QStringLiteral(
                       "Bu pencereden başlatılan API/HTTPS hizmetleri duracak. Önceden "
                       "çalışan hizmetler ve veritabanı verileri korunacak. Çıkılsın mı?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
            == QMessageBox::Yes;
    })
    , m_exit([] { QCoreApplication::exit(0); })
    , m_chooseFolder([this](const QString &start) {
        return QFileDialog::getExistingDirectory(this,
            QStringLiteral("Yarnelit sunucu proje klasörü"), start, QFileDialog::ShowDirsOnly);
    })
{
    setObjectName(QStringLiteral("serverWindow"));
    setWindowTitle(QStringLiteral("Yarnelit · Sunucu | ZUV Software"));
    resize(440, 680);
    setMinimumSize(400, 600);
    setWindowIcon(QIcon(QStringLiteral(":/visual/app/yarnelit-512.png")));
    setStyleSheet(QLatin1String(kStyleSheet) + QLatin1String(kFieldControls));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(buildHeader());
    layout->addWidget(buildNavigation());

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("serverPages"));
    // showPage() passes a Page value straight to the stack as an index, so this order has to match
    // the values of Page.
    const std::initializer_list<QWidget *> pages { buildOverview(), buildSettings(),
        buildDiagnostics() };
    for (QWidget *page : pages) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        m_pages->addWidget(scroll);
    }
    // Connected after the pages are added, because adding the first page already changes the
    // current index. The handler uses the back button and section title, which buildNavigation()
    // has created by now.
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int index) {
        const bool overview = index == Overview;
        m_back->setVisible(!overview);
        m_sectionTitle->setVisible(!overview);
        m_sectionTitle->setText(index == Settings ? QStringLiteral("Bağlantı ve ayarlar")
                : index == Diagnostics            ? QStringLiteral("Olay günlüğü")
                                                  : QString());
    });
    m_pages->setCurrentIndex(Overview);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildFooter());
    setCentralWidget(central);

    // Needs the fields from buildSettings(), so it cannot move above the page loop. buildTray() in
    // turn takes over the window icon set at the top.
    loadSettings(projectFolder);
    buildTray();

    connect(&m_stopWatch, &ServerStopWatch::terminateDue, this, &ServerWindow::terminateSilent);
    connect(&m_stopWatch, &ServerStopWatch::killDue, this, &ServerWindow::killSilent);

    connect(&m_worker, &QProcess::readyReadStandardOutput, this, &ServerWindow::consume);
    // Reads and discards the error stream. Left unread, it would pile up in the process object's
    // buffer for as long as the server runs.
    connect(&m_worker, &QProcess::readyReadStandardError, this,
        [this] { m_worker.readAllStandardError(); });
    connect(&m_worker, &QProcess::errorOccurred, this, &ServerWindow::workerError);
    connect(&m_worker, &QProcess::finished, this, &ServerWindow::workerFinished);
    controls();

    // An automatic start needs a project folder with a ".env" file; without one the window just
    // opens. The delay leaves the constructor first, so the start runs from the event loop with
    // the window fully built.
    if (autoStart && QFileInfo::exists(m_project->text() + QStringLiteral("/.env")))
        QTimer::singleShot(m_timings.autoStart, this, &ServerWindow::start);
}

ServerWindow::~ServerWindow()
{
    // Nothing of the window may react any more while it goes away.
    m_stopWatch.end();
    // The watch and the worker are members and outlive this body, so a late signal from either
    // could reach a half-destroyed window. The page stack is cut off for a similar reason:
    // deleting its pages changes the current index, and the handler would touch other widgets that
    // are going away.
    m_stopWatch.disconnect(this);
    disconnect(&m_worker, nullptr, this, nullptr);
    m_pages->disconnect(this);

    // The same rule as a stop from the window: waited for while the runtime
    // reports its stop, terminated and then killed once it falls silent.
    if (m_worker.state() != QProcess::NotRunning) {
        // Written directly instead of through stop(), which relies on the event loop and the stop
        // watch. Closing the write channel afterwards also gives the runtime an end of input once
        // the command has gone out.
        m_worker.write(ServerRuntime::stopCommand());
        m_worker.closeWriteChannel();
        if (!waitWhileReporting(m_timings.stopSilence)) {
            m_worker.terminate();
            if (!waitWhileReporting(m_timings.stopKill)) {
                m_worker.kill();
                m_worker.waitForFinished();
            }
        }
    }
    // Released after the worker is gone, so another window cannot take the project while this
    // one's runtime still works on it.
    m_projectLock.reset();
}

// Blocks until the worker has exited (true) or has been silent for `silence`
// milliseconds (false). Every event line that shows progress of the stop
// restarts the wait; the lines themselves are no longer shown.
bool ServerWindow::waitWhileReporting(int silence)
{
    // Called from the destructor, where the output signal is disconnected, so the loop reads the
    // output itself. With a limit of 5000, a progress line after 4 s allows silence until 9 s, and
    // the total wait has no upper bound while such lines keep coming.
    QDeadlineTimer deadline(silence);
    while (m_worker.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return false;
        // At least 1 ms: the deadline can run out between the check above and this call, and a
        // wait of zero would return at once without giving the process time.
        const int remaining = int(qMax<qint64>(deadline.remainingTime(), 1));
        if (!m_worker.waitForReadyRead(remaining) && m_worker.state() != QProcess::NotRunning) {
            // Standard output has closed: no line can come any more, only the exit.
            m_worker.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 1)));
        }
        // The same buffer as in consume(), so a line that had arrived in part before the window
        // began to close is completed here instead of being lost.
        const QList<QJsonObject> objects = m_outputBuffer.feed(m_worker.readAllStandardOutput());
        for (const QJsonObject &object : objects) {
            const std::optional<ServerEvent> event = ServerEvent::fromJson(object);
            if (event && ServerStopWatch::showsProgress(event->phase))
                deadline.setRemainingTime(silence);
        }
    }
    return true;
}

// The function is called without a check for an empty one, so it has to be callable. Returning
// false cancels the quit.
void ServerWindow::setQuitConfirmation(std::function<bool()> confirm)
{
    m_confirmQuit = std::move(confirm);
}

// Called once the worker has ended, or at once when none runs. It has to be callable, like the
// other replaceable functions.
void ServerWindow::setApplicationExit(std::function<void()> exit)
{
    m_exit = std::move(exit);
}

// The function gets the current folder text as its starting point and returns the chosen folder,
// or an empty string to keep the field as it is.
void ServerWindow::setFolderChooser(std::function<QString(const QString &)> choose)
{
    m_chooseFolder = std::move(choose);
}

// True from the moment of launch, since a process that is still starting is not "NotRunning"
// either. A second start during the launch is therefore refused and the fields are already locked.
bool ServerWindow::workerRunning() const
{
    return m_worker.state() != QProcess::NotRunning;
}

// ---------------------------------------------------------------------------
// Building the window
// ---------------------------------------------------------------------------

QWidget *ServerWindow::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto *logo = new QLabel;
    // The logo is scaled to device pixels and then marked with the ratio, which keeps it sharp: at
    // a ratio of 2 it is 310 pixels wide and still takes up 155 units of the layout.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap(QStringLiteral(":/visual/brand/logo-primary@2x.png"))
                         .scaledToWidth(qRound(155 * ratio), Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    logo->setPixmap(pixmap);
    row->addWidget(logo);
    row->addStretch();

    auto *options = new QPushButton(QStringLiteral("•••"));
    options->setObjectName(QStringLiteral("serverOptions"));
    options->setAccessibleName(QStringLiteral("Sunucu menüsü"));
    options->setFixedWidth(48);
    // The three dots need the narrow button's whole width: no arrow beside them.
    options->setStyleSheet(QStringLiteral(
        "QPushButton{padding:10px 4px;}QPushButton::menu-indicator{image:none;width:0px;}"));
    auto *menu = new QMenu(options);
    menu->addAction(QStringLiteral("Sunucu durumu"), this, [this] { showPage(Overview); });
    menu->addAction(QStringLiteral("Bağlantı ve ayarlar"), this, [this] { showPage(Settings); });
    menu->addAction(QStringLiteral("Olay günlüğü"), this, [this] { showPage(Diagnostics); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("ZUV Software hakkında"), this, &ServerWindow::showAbout);
    menu->addAction(QStringLiteral("Çıkış"), this, &ServerWindow::quit);
    options->setMenu(menu);
    row->addWidget(options);
    return header;
}

QWidget *ServerWindow::buildNavigation()
{
    auto *navigation = new QWidget;
    auto *row = new QHBoxLayout(navigation);
    row->setContentsMargins(0, 0, 0, 0);
    auto *back = new QPushButton(QStringLiteral("‹ Sunucu"));
    back->setObjectName(QStringLiteral("serverBack"));
    connect(back, &QPushButton::clicked, this, [this] { showPage(Overview); });
    m_back = back;
    m_sectionTitle = plainLabel(QString(), QStringLiteral("serverSectionTitle"));
    m_sectionTitle->setWordWrap(false);
    row->addWidget(back);
    row->addWidget(m_sectionTitle, 1);
    // Hidden by hand because the window opens on the overview: selecting a page that is already
    // current emits no change, so the page handler would not hide them.
    m_back->hide();
    m_sectionTitle->hide();
    return navigation;
}

QWidget *ServerWindow::buildOverview()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("serverOverview"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 3, 0);
    column->setSpacing(12);
    column->addSpacing(8);

    m_connectionTitle = new QLabel(QStringLiteral("Bağlı değil"));
    m_connectionTitle->setObjectName(QStringLiteral("serverConnectionTitle"));
    m_connectionTitle->setAlignment(Qt::AlignCenter);
    m_connectionTitle->setWordWrap(true);
    column->addWidget(m_connectionTitle);

    m_status = plainLabel(
        QStringLiteral("Hazır olduğunuzda sunucuyu başlatın."), QStringLiteral("serverStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumHeight(36);
    column->addWidget(m_status);

    // The two switches share one place, and controls() picks which is on top. The fixed size
    // equals that of ServerToggle, so swapping them does not move the layout.
    m_toggles = new QStackedWidget;
    m_toggles->setFixedSize(152, 72);
    m_startButton = new ServerToggle(false);
    m_startButton->setObjectName(QStringLiteral("startServerButton"));
    m_stopButton = new ServerToggle(true);
    m_stopButton->setObjectName(QStringLiteral("stopServerButton"));
    m_toggles->addWidget(m_startButton);
    m_toggles->addWidget(m_stopButton);
    connect(m_startButton, &QPushButton::clicked, this, &ServerWindow::start);
    connect(m_stopButton, &QPushButton::clicked, this, &ServerWindow::stop);
    column->addWidget(m_toggles, 0, Qt::AlignHCenter);

    auto *caption = new QLabel(QStringLiteral("Başlat / durdur"));
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);

    auto *checks = new QFormLayout;
    m_database = plainLabel(QStringLiteral("Kontrol bekleniyor"), QStringLiteral("serverDatabase"));
    m_api = plainLabel(QStringLiteral("Kontrol bekleniyor"), QStringLiteral("serverApi"));
    m_https = plainLabel(QStringLiteral("Kontrol bekleniyor"), QStringLiteral("serverHttps"));
    checks->addRow(QStringLiteral("PostgreSQL / şema"), m_database);
    checks->addRow(QStringLiteral("API"), m_api);
    checks->addRow(QStringLiteral("HTTPS / sertifika"), m_https);
    column->addLayout(checks);

    auto *card = new QWidget;
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("QWidget{background:white;border-radius:8px;} QLabel{border:0;}"));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(12, 10, 12, 10);
    auto *cardCaption = new QLabel(QStringLiteral("BAĞLANTI ADRESİ"));
    cardCaption->setStyleSheet(QLatin1String(kSmallGrey));
    cardColumn->addWidget(cardCaption);
    m_address = plainLabel(QStringLiteral("Başlatıldığında doğrulanmış erişim adresi görünür."),
        QStringLiteral("serverAddress"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardColumn->addWidget(m_address);
    auto *copy = new QPushButton(QStringLiteral("Adresi kopyala"));
    // updatePresentation() finds the button by this name to enable it. The lookup skips a missing
    // button, so a rename here would go unnoticed.
    copy->setObjectName(QStringLiteral("serverCopyAddress"));
    connect(copy, &QPushButton::clicked, this, &ServerWindow::copyAddress);
    cardColumn->addWidget(copy);
    column->addWidget(card);

    auto *diagnostics = new QPushButton(QStringLiteral("Bağlantı ayrıntıları ve olay günlüğü  ›"));
    diagnostics->setObjectName(QStringLiteral("serverOpenDiagnostics"));
    connect(diagnostics, &QPushButton::clicked, this, [this] { showPage(Diagnostics); });
    column->addWidget(diagnostics);
    column->addStretch();
    return page;
}

// These fields are the source of the launch values: startWorker() reads them directly and saves
// them. While a worker runs controls() disables them, so what they show stays what the runtime was
// started with.
QWidget *ServerWindow::buildSettings()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("serverConnectionSettings"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 3, 0);
    column->setSpacing(12);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setSpacing(10);

    auto *folderRow = new QWidget;
    auto *folder = new QHBoxLayout(folderRow);
    folder->setContentsMargins(0, 0, 0, 0);
    m_project = new QLineEdit;
    m_project->setObjectName(QStringLiteral("serverProject"));
    auto *choose = new QPushButton(QStringLiteral("Klasör"));
    // controls() looks the button up by this name to lock it together with the fields.
    choose->setObjectName(QStringLiteral("serverChooseProject"));
    connect(choose, &QPushButton::clicked, this, &ServerWindow::chooseProject);
    folder->addWidget(m_project, 1);
    folder->addWidget(choose);
    form->addRow(QStringLiteral("Sunucu klasörü"), folderRow);

    m_python = new QLineEdit;
    m_python->setObjectName(QStringLiteral("serverPython"));
    form->addRow(QStringLiteral("Python çalıştırıcısı"), m_python);

    m_host = new QComboBox;
    m_host->setObjectName(QStringLiteral("serverHost"));
    m_host->setEditable(false);
    form->addRow(QStringLiteral("Erişim IPv4 adresi"), m_host);

    m_tlsPort = new QSpinBox;
    m_tlsPort->setObjectName(QStringLiteral("serverTlsPort"));
    // Port 0 is excluded because it would ask the system for an arbitrary port, and the address
    // shown to clients is built from this number. The range also clamps whatever loadSettings()
    // puts in.
    m_tlsPort->setRange(1, 65535);
    form->addRow(QStringLiteral("HTTPS portu"), m_tlsPort);

    m_apiPort = new QSpinBox;
    m_apiPort->setObjectName(QStringLiteral("serverApiPort"));
    m_apiPort->setRange(1, 65535);
    form->addRow(QStringLiteral("Yerel API portu"), m_apiPort);

    column->addLayout(form);
    column->addStretch();
    return page;
}

QWidget *ServerWindow::buildDiagnostics()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("serverDiagnostics"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 3, 0);
    column->setSpacing(12);

    m_checked
        = plainLabel(QStringLiteral("Henüz kontrol edilmedi"), QStringLiteral("serverChecked"));
    m_checked->setMinimumHeight(32);
    column->addWidget(m_checked);
    m_owner = plainLabel(QStringLiteral("Yalnız bu panelin başlattığı hizmetler durdurulur."),
        QStringLiteral("serverOwner"));
    m_owner->setMinimumHeight(42);
    column->addWidget(m_owner);

    // The log gets a line limit, so a server that runs for days does not make it grow without end.
    m_events = new ServerEventLog(ServerPresentation::LogLines);
    m_events->setObjectName(QStringLiteral("serverEvents"));
    m_events->setMinimumHeight(250);
    column->addWidget(m_events, 1);

    column->addWidget(plainLabel(QStringLiteral(
        "Pencereyi kapatmak bildirim alanına küçültür. Sunucu yalnız bu panelin başlattığı "
        "hizmetleri durdurur; veriler korunur.")));
    return page;
}

QWidget *ServerWindow::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto *brand = new QLabel(QStringLiteral("ZUV Software"));
    brand->setObjectName(QStringLiteral("serverZuvBrand"));
    row->addWidget(brand);
    row->addStretch();
    auto *version = new QLabel(QStringLiteral("Yarnelit %1").arg(QLatin1String(kVersion)));
    version->setStyleSheet(QLatin1String(kSmallGrey));
    row->addWidget(version);
    return footer;
}

// The tray menu calls the same slots as the window's own buttons. Its start and stop entries are
// not disabled with the switches, so start() and stop() have to check the worker's state
// themselves.
void ServerWindow::buildTray()
{
    m_tray.setIcon(windowIcon());
    m_tray.setToolTip(QStringLiteral("Yarnelit sunucusu"));
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(QStringLiteral("Sunucu penceresini aç"), this, &ServerWindow::showPanel);
    m_trayMenu->addAction(QStringLiteral("Sunucuyu başlat"), this, &ServerWindow::start);
    m_trayMenu->addAction(QStringLiteral("Durdur / izlemeyi kapat"), this, &ServerWindow::stop);
    // The page is chosen before the window appears, so it opens on the settings without first
    // showing another page.
    m_trayMenu->addAction(QStringLiteral("Bağlantı ve ayarlar"), this, [this] {
        showPage(Settings);
        showPanel();
    });
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(QStringLiteral("Çıkış"), this, &ServerWindow::quit);
    m_tray.setContextMenu(m_trayMenu);
    connect(&m_tray, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            // Other reasons are ignored, among them the request for the context menu, which Qt
            // opens by itself.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                showPanel();
        });
    // Without a system tray the icon stays hidden, and closeEvent() takes that as the sign to quit
    // instead of hiding a window nobody could bring back.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray.show();
}

// Runs once, after the fields are built. A folder given by the caller wins over the stored one and
// is not saved until a start succeeds in taking the lock.
void ServerWindow::loadSettings(const QString &projectFolder)
{
    const QSettings settings = serverSettings();
    m_project->setText(projectFolder.isEmpty()
            ? settings.value(QStringLiteral("server/project"), QString()).toString()
            : projectFolder);
    const QString python = findServerPython();
    // The interpreter that was found serves as the default for a missing entry; a stored path wins
    // even when the search now gives another one.
    m_python->setText(settings.value(QStringLiteral("server/python"), python).toString());

    m_host->addItems(ServerHosts::list(ServerHosts::machineInterfaces()));
    const int stored = m_host->findText(settings.value(QStringLiteral("server/host")).toString());
    // The stored address may be gone, for example after a change of network. findText() then gives
    // -1 and the first address of the list is taken, since the box allows no free text.
    m_host->setCurrentIndex(stored >= 0 ? stored : 0);

    m_tlsPort->setValue(storedPort(settings, QStringLiteral("server/port"), 8443));
    m_apiPort->setValue(storedPort(settings, QStringLiteral("server/apiPort"), 8000));
}

void ServerWindow::showPage(Page page)
{
    m_pages->setCurrentIndex(page);
}

void ServerWindow::chooseProject()
{
    const QString chosen = m_chooseFolder(m_project->text());
    // An empty result means the dialog was cancelled and leaves the field alone.
    if (!chosen.isEmpty())
        m_project->setText(chosen);
}

void ServerWindow::copyAddress()
{
    const QString address = ServerPresentation::copyableAddress(m_address->text());
    // The label holds an explanatory sentence before the first start. It contains no address, so
    // the clipboard keeps its content.
    if (!address.isEmpty())
        QGuiApplication::clipboard()->setText(address);
}

void ServerWindow::showAbout()
{
    QMessageBox::about(this, QStringLiteral("Yarnelit · ZUV Software"),
        QStringLiteral("Yarnelit %1\nZUV Software\n%2\n%3")
            .arg(QCoreApplication::applicationVersion(), QLatin1String(kMakerPhone),
                QLatin1String(kMakerEmail)));
}

// ---------------------------------------------------------------------------
// The tray and closing
// ---------------------------------------------------------------------------

void ServerWindow::showPanel()
{
    // Moves the window just when it comes out of hiding; one already on screen stays where the
    // user put it. Some platforms report no icon geometry, and then the window opens at its last
    // position.
    if (!isVisible() && m_tray.isVisible()) {
        const QRect icon = m_tray.geometry();
        if (icon.isValid()) {
            if (QScreen *screen = QGuiApplication::screenAt(icon.center()))
                move(ServerPresentation::panelPosition(icon, screen->availableGeometry(), size()));
        }
    }
    showNormal();
    raise();
    activateWindow();
}

void ServerWindow::closeEvent(QCloseEvent *event)
{
    // Refused in either case, because closing is not what ends the application: quit() may be
    // declined, and it may have to wait for the worker to exit.
    event->ignore();
    if (m_tray.isVisible())
        hide();
    else
        quit();
}

// ---------------------------------------------------------------------------
// Runtime control
// ---------------------------------------------------------------------------

void ServerWindow::start()
{
    if (workerRunning())
        return;
    startWorker();
    // Also needed when startWorker() gives up early: it returns without refreshing the switches,
    // and the title's accessible description still has the earlier status text.
    controls();
}

// Goes through its checks in order and returns at the first failure with a status text. Nothing is
// written to the folder before the script is known to exist, and nothing is saved or launched
// before the lock is held.
void ServerWindow::startWorker()
{
    if (workerRunning())
        return;
    // The canonical path resolves links and relative parts, so two spellings of one folder lead to
    // the same lock file. It is empty when the folder does not exist, which the check below
    // catches.
    const QString projectPath = QFileInfo(m_project->text()).canonicalFilePath();
    const QString python = m_python->text().trimmed();
    if (projectPath.isEmpty() || !QFileInfo::exists(ServerRuntime::scriptPath(projectPath))
        || python.isEmpty()) {
        m_status->setText(QStringLiteral("Geçerli sunucu klasörü ve Python çalıştırıcısı seçin."));
        return;
    }

    // Creates the folder of the lock file. A failure is not handled here; it shows up as a lock
    // error just below.
    QDir().mkpath(ServerRuntime::localFolder(projectPath));
    m_projectLock.reset();
    m_projectLock = ServerRuntime::projectLock(projectPath);
    // A timeout of 0 tries once, so the window does not freeze while another one holds the
    // project.
    if (!m_projectLock->tryLock(0)) {
        // LockFailedError means that someone else holds the lock; other errors mean that the file
        // could not be created, which calls for a different hint to the user.
        const bool held = m_projectLock->error() == QLockFile::LockFailedError;
        m_status->setText(held
                ? QStringLiteral("Bu projenin sunucu penceresi zaten açık.")
                : QStringLiteral("Proje klasörüne kilit dosyası yazılamadı; klasörün yazma "
                                 "iznini kontrol edin."));
        m_projectLock.reset();
        return;
    }

    // Saved after the lock is taken, so a rejected folder or interpreter does not replace the last
    // usable values.
    QSettings settings = serverSettings();
    settings.setValue(QStringLiteral("server/project"), projectPath);
    settings.setValue(QStringLiteral("server/python"), python);
    settings.setValue(QStringLiteral("server/host"), m_host->currentText());
    settings.setValue(QStringLiteral("server/port"), m_tlsPort->value());
    settings.setValue(QStringLiteral("server/apiPort"), m_apiPort->value());
    settings.sync();

    // Drops what is left of the previous run. Old health flags would make the title report an open
    // server as soon as the new process counts as running, before a single check has come in.
    clearHealth();
    m_status->setText(QStringLiteral("Sunucu hazırlanıyor…"));
    setRowsText(QStringLiteral("Kontrol ediliyor…"));
    m_address->setText(ServerPresentation::accessAddress(
        m_host->currentText(), m_tlsPort->value(), m_apiPort->value()));
    // An unfinished line of the previous runtime would otherwise be joined to the first line of
    // the new one. Clearing the phase also ends an "error" title kept from the last run.
    m_outputBuffer.clear();
    m_currentPhase.clear();

    m_worker.setWorkingDirectory(projectPath);
    m_worker.setProcessEnvironment(
        ServerRuntime::environment(QProcessEnvironment::systemEnvironment()));
    m_worker.setProcessChannelMode(QProcess::SeparateChannels);
    // The arguments go to the process as a list without a shell, so a folder with spaces needs no
    // quoting. Write access is needed for the stop command. The launch itself is asynchronous, and
    // a failure arrives in workerError().
    m_worker.start(python,
        ServerRuntime::arguments(
            projectPath, m_host->currentText(), m_tlsPort->value(), m_apiPort->value()),
        QIODevice::ReadWrite);
    controls();
}

// Output arrives in arbitrary pieces, so one call can yield no object, one or several. The buffer
// holds back an unfinished line until a later call completes it.
void ServerWindow::consume()
{
    const QList<QJsonObject> objects = m_outputBuffer.feed(m_worker.readAllStandardOutput());
    for (const QJsonObject &object : objects)
        event(object);
}

// Applies one report of the runtime. Objects that do not form a valid event are dropped without a
// trace. The phase, status text and flags are set first, because updatePresentation() at the end
// derives the title and the copy button from them; phaseChanged follows last, so its receivers see
// the finished state.
void ServerWindow::event(const QJsonObject &object)
{
    const std::optional<ServerEvent> parsed = ServerEvent::fromJson(object);
    if (!parsed)
        return;
    const ServerEvent &event = *parsed;
    const bool ready = event.phase == QLatin1String("ready");
    const bool health = event.phase == QLatin1String("health");

    m_currentPhase = event.phase;
    // Has an effect just while a stop is being watched; then a progress report pushes the time
    // limit back.
    m_stopWatch.eventLine(event.phase);
    m_status->setText(event.message);
    // Health reports repeat while the server runs. Logging them just on a change keeps them from
    // pushing the other lines out of the limited log.
    if (!health || event.changed)
        append(event.message);
    applyCheck(event.database, m_databaseHealthy, m_database);
    applyCheck(event.api, m_apiHealthy, m_api);
    applyCheck(event.https, m_httpsHealthy, m_https);
    // Comes after the checks are applied, so a closing report that still calls a service healthy
    // cannot leave its flag set.
    if (endsObservation(event.phase))
        clearHealth();

    if (ready || health) {
        m_checked->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
            + QStringLiteral(" · SQL/şema ve doğrulanan HTTPS"));
        // Ownership is told when the runtime becomes ready. One owned part, the API or the
        // listeners, is enough for the text that promises a stop; with neither, the runtime just
        // observes a server that was already there.
        if (ready) {
            m_owner->setText(event.apiOwned || event.listenersOwned
                    ? QStringLiteral("Bu pencerenin başlattıkları durdurulabilir; veritabanı "
                                     "verileri korunur.")
                    : QStringLiteral("Mevcut sunucu izleniyor; durdur düğmesi yalnız izlemeyi "
                                     "kapatır."));
            append(QStringLiteral("Açık CA dosyası: ") + event.caPath);
        }
        if (event.changed && QSystemTrayIcon::supportsMessages())
            m_tray.showMessage(QStringLiteral("Yarnelit sunucusu"), event.message,
                QSystemTrayIcon::Information, 10000);
    }

    updatePresentation();
    emit phaseChanged(event.phase);
}

// An event may leave out a check, and then the earlier result stays both in the flag and on the
// row. A reported false is a result like any other and turns the row to failed.
void ServerWindow::applyCheck(const std::optional<bool> &value, bool &flag, QLabel *row)
{
    if (!value)
        return;
    flag = *value;
    row->setText(ServerPresentation::checkText(flag));
    row->setStyleSheet(ServerPresentation::checkStyle(flag));
}

void ServerWindow::stop()
{
    // Runs before the check, so a stop chosen from the tray with no worker still brings the
    // switches in line with the real state.
    controls();
    if (!workerRunning())
        return;
    m_status->setText(QStringLiteral("Durduruluyor…"));
    // The phase is not "stopping" until the runtime says so, so controls() has just left the
    // button enabled. The tray entry can still repeat the command, but begin() does not restart a
    // running wait.
    m_stopButton->setEnabled(false);
    m_worker.write(ServerRuntime::stopCommand());
    // A runtime that falls silent instead of stopping is ended all the same.
    m_stopWatch.begin();
}

// The first stage after a silent stop. Terminating is a request that the process may ignore, which
// is why the stop watch already counts towards killSilent(). The check covers a worker that has
// exited in the meantime.
void ServerWindow::terminateSilent()
{
    if (!workerRunning())
        return;
    append(QStringLiteral("Sunucu işçisi durdurma komutunu yerine getirmiyor; sonlandırılıyor."));
    m_worker.terminate();
}

// The last stage. The process gets no chance to clean up, and workerFinished() then does the rest
// as after any other exit.
void ServerWindow::killSilent()
{
    if (!workerRunning())
        return;
    append(QStringLiteral("Sunucu işçisi sonlandırmaya yanıt vermedi; zorla kapatılıyor."));
    m_worker.kill();
}

// Leaves the application at once when no worker runs; otherwise it asks, sends the stop and lets
// workerFinished() or workerError() complete the exit.
void ServerWindow::quit()
{
    if (workerRunning() && !m_confirmQuit())
        return;
    // Set before stop(), since the handlers of the worker's end read it to decide whether to exit.
    m_quitting = true;
    // Asked again because the confirmation dialog runs its own event loop: the worker may have
    // ended while it was open. Its handler saw m_quitting still false then, so the exit has to
    // happen here.
    if (workerRunning())
        stop();
    else
        exitApplication();
}

void ServerWindow::exitApplication()
{
    m_exit();
}

void ServerWindow::workerError(QProcess::ProcessError error)
{
    // Other errors, such as a crash, are followed by the finished signal, and workerFinished()
    // handles them. Treating them here as well would release the lock and report the end twice.
    if (error != QProcess::FailedToStart)
        return;
    m_stopWatch.end();
    const QString text
        = QStringLiteral("Sunucu işçisi başlatılamadı; ayarlar ve olay günlüğünü kontrol edin.");
    m_status->setText(text);
    append(text);
    m_projectLock.reset();
    // Locks are already released at this point, so the start switch that comes back can be used
    // straight away.
    controls();
    showClosed();
    emit phaseChanged(QStringLiteral("error"));
    // There is no finish after a failed launch: a confirmed quit ends here.
    if (m_quitting)
        exitApplication();
}

void ServerWindow::workerFinished()
{
    // Ended before the leftover output is read, so a late progress line finds no active timer to
    // restart.
    m_stopWatch.end();
    // Fetches what the runtime wrote just before it exited. Without it a final "stopped" or
    // "error" might still be unread, and the next check would report a lost connection after a
    // normal stop.
    consume();
    // Also true for an empty phase: a runtime that dies before its first report counts as a lost
    // connection.
    if (!endsObservation(m_currentPhase)) {
        const QString text = QStringLiteral("Sunucu izleme bağlantısı kesildi; yeniden bağlanın.");
        m_status->setText(text);
        append(text);
    }
    m_projectLock.reset();
    clearHealth();
    controls();
    // Follows consume(), whose events may have written results to the rows; those would otherwise
    // remain as if they were current.
    showClosed();
    updatePresentation();
    if (m_quitting)
        exitApplication();
}

// ---------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------

void ServerWindow::controls()
{
    // Derives the enabled state of the inputs and both switches from the worker and the phase
    // alone, so it can be called at any time and as often as needed.
    const bool busy = workerRunning();
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_project, m_python, m_host, m_tlsPort, m_apiPort, m_startButton })
        widget->setEnabled(!busy);
    if (auto *choose = findChild<QPushButton *>(QStringLiteral("serverChooseProject")))
        choose->setEnabled(!busy);
    // Stays disabled once the runtime has confirmed that it is stopping, so the command is not
    // offered again.
    m_stopButton->setEnabled(busy && m_currentPhase != QLatin1String("stopping"));
    m_toggles->setCurrentWidget(busy ? m_stopButton : m_startButton);
    updatePresentation();
}

void ServerWindow::updatePresentation()
{
    // The title, its colour, the copy button and the tray text come from one computation here, so
    // the window and the tray icon cannot disagree.
    const bool running = workerRunning();
    const bool open = ServerPresentation::openForAccess(
        running, m_databaseHealthy, m_apiHealthy, m_httpsHealthy);
    const ServerPresentation::Title title
        = ServerPresentation::title(running, m_currentPhase, open);
    // The address is filled in at launch from the fields, before anything has been checked. The
    // button therefore waits until the three checks are healthy as well.
    if (auto *copy = findChild<QPushButton *>(QStringLiteral("serverCopyAddress")))
        copy->setEnabled(open && m_address->text().contains(QLatin1String("https://")));
    m_connectionTitle->setText(title.text);
    m_connectionTitle->setStyleSheet(
        QStringLiteral("color:%1;font-size:26px;font-weight:600;").arg(title.colour));
    // Takes over the status text as it is now, so callers set m_status before they call this.
    m_connectionTitle->setAccessibleDescription(m_status->text());
    m_tray.setToolTip(QStringLiteral("Yarnelit · ") + title.text);
}

void ServerWindow::append(const QString &text)
{
    m_events->appendLine(ServerPresentation::logLine(QTime::currentTime(), text));
}

void ServerWindow::setRowsText(const QString &text)
{
    for (QLabel *row : { m_database, m_api, m_https })
        row->setText(text);
}

// The check rows and the check time once nothing watches the runtime any more.
void ServerWindow::showClosed()
{
    setRowsText(QStringLiteral("İzleme kapalı"));
    const QString closed
        = QStringLiteral("color:%1;").arg(QLatin1String(ServerPresentation::CheckClosed));
    // The colours are replaced together with the text: the last check left its own style on the
    // rows, and a closed row in the healthy colour would look like a current result.
    for (QLabel *row : { m_database, m_api, m_https })
        row->setStyleSheet(closed);
    m_checked->setText(QStringLiteral("İzleme kapalı; son sonuç güncel sayılmaz."));
}

// Resets the flags and leaves the rows as they are. Callers that want the rows changed do it
// themselves through setRowsText() or showClosed().
void ServerWindow::clearHealth()
{
    m_databaseHealthy = false;
    m_apiHealthy = false;
    m_httpsHealthy = false;
}
