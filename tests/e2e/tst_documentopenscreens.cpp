#include "AnswerRoutes.h"
#include "AppController.h"
#include "BusinessController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "CountController.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "HrController.h"
#include "PosController.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

// Every page where a person opens one record with lines or figures and may
// save, apply, post or send from it, in the main window against the
// development server, its open (or its preview) answered as a proxy that
// changes the answer would answer it: a figure below zero or past its range,
// a required field missing, a code the client does not know, a currency
// missing or other than its currency record says. The person opens it with
// the buttons they would press; the page says that the read failed in its
// own banner, never "İşlem tamamlandı.", shows no figure of the changed
// answer, and its save, apply, post or send (with the confirmation it opens)
// sends nothing to the server. The banner says what was wrong with the
// answer (a line without its price, an environment neither test nor live),
// not that a retry would help: the server answered, and would again. Where
// the answer may stand as it came, what is sent from it is checked instead.
// One picture per row goes to test-artifacts/document-opens/.
//
// Pages that open a record and are not rows here, and why:
// - the HR attendance and payroll previews: the same route declaration and
//   review as the payment's row;
// - the treasury transfer and collection reviews, the current account's
//   other operations: the same preview route and review as the rows of the
//   treasury and the current account;
// - a work order's entry preview and the field plan's dispatch review: a
//   reversal's figures are below zero by right, and a dispatch holds no
//   figures; their answers of another type are tried in tst_wrongtypesmoney;
// - the quote's delivery, the document centre's and the purchases' forms,
//   the quick sale: forms being written and their checks, not records opened
//   (tst_untrustedanswerscreens, tst_wrongtypescreens);
// - the catalog package, supplier workbook, photo and Excel stock imports:
//   uploads answered with the plan the catalog update's rows read;
// - the stock history's, a current account entry's and a treasury account's
//   details, the product card, the HR job card, the customer and supplier
//   cards and the report book: nothing is saved or sent from their figures,
//   or they hold none.
class TestDocumentOpenScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestDocumentOpenScreens()
        : WalkSupport::WindowFixture("document-opens")
    {
    }

    using Change = WalkSupport::AnswerChange::Change;
    using Step = bool (TestDocumentOpenScreens::*)();

    // One page that opens a record, and one way its answer is changed.
    struct Row
    {
        const char *name;
        QByteArray method;
        // The route changed; empty where `prepare` names it (an id made or
        // found on the way).
        QString path;
        Change change;
        // Brings the page to the last press before the read.
        Step prepare;
        // The press that reads the route, as a person makes it.
        Step read;
        // The controller the page reads through (a property of the backend).
        const char *controller;
        // The buttons that would save, apply, post or send from the record.
        QStringList sends;
        // Texts the page must not show: figures of the changed answer.
        QStringList unshown;
        // Where the answer may stand as it came (the page opens it): what
        // is wrong with a request sent from it ("" when nothing is). Where
        // none is given, the read fails and nothing is sent at all.
        std::function<QString(const FakeRequest &)> wrongSend = nullptr;
    };

private:
    // What each row's page says was wrong with the answer, in the person's
    // words, before it says that a retry would not mend it.
    static const QHash<QString, QString> &told()
    {
        static const QHash<QString, QString> sentences {
            { "quote: a line's price -5800",
                "Sunucunun gönderdiği teklifteki Satır 1 · Net birim fiyat geçerli bir değer "
                "değil." },
            { "quote: a line without its price",
                "Sunucunun gönderdiği teklifte Satır 1 · Net birim fiyat yok." },
            { "quote: USD without its currency record", kCurrencies },
            { "quote: a line's quantity missing",
                "Sunucunun gönderdiği teklifte Satır 1 · Miktar yok." },
            { "purchase receipt: quantity -5",
                "Sunucunun gönderdiği alış belgesindeki Satır 1 · Miktar geçerli bir değer "
                "değil." },
            { "purchase receipt: USD without its currency record", kCurrencies },
            { "purchase receipt: its total missing",
                "Sunucunun gönderdiği alış belgesinde Genel toplam yok." },
            { "document centre: quantity -3",
                "Sunucunun gönderdiği belgedeki Satır 1 · Miktar geçerli bir değer değil." },
            { "document centre: discount 150 %",
                "Sunucunun gönderdiği belgedeki Satır 1 · İskonto oranı geçerli bir değer değil." },
            { "document centre: USD without its currency record", kCurrencies },
            { "sale: quantity -3",
                "Sunucunun gönderdiği satış belgesindeki Satır 1 · Miktar geçerli bir değer "
                "değil." },
            { "sale: USD without its currency record", kCurrencies },
            { "sale: its total null", "Sunucunun gönderdiği satış belgesinde Genel toplam yok." },
            { "cash-register receipt: its total below zero",
                "Sunucunun gönderdiği yazarkasa fişindeki Toplam geçerli bir değer değil." },
            { "cash-register receipt: paid neither in cash nor by card",
                "Sunucunun gönderdiği yazarkasa fişindeki Ödeme şekli istemcinin tanımadığı bir "
                "değer." },
            { "e-document: an environment neither test nor live",
                "Sunucunun gönderdiği e-belgedeki E-belge ortamı istemcinin tanımadığı bir "
                "değer." },
            { "e-document: a kind neither e-invoice nor e-archive",
                "Sunucunun gönderdiği e-belgedeki Tür istemcinin tanımadığı bir değer." },
            { "invoice: currency CHF",
                "Sunucunun gönderdiği satış belgesindeki Para birimi istemcinin tanımadığı bir "
                "değer." },
            { "count: a line counted -1200",
                "Sunucunun gönderdiği sayımdaki Satır 1 · Sayılan miktar geçerli bir değer "
                "değil." },
            { "count preview: counted -1200",
                "Sunucunun yanıtındaki Satır 1 · Sayılan miktar geçerli bir değer değil." },
            { "count: a line's ledger quantity no figure, its difference not its count's",
                "Sunucunun gönderdiği sayımdaki Satır 1 · Beklenen miktar geçerli bir değer "
                "değil." },
            { "work order: its revision missing",
                "Sunucunun gönderdiği iş dosyasında Kayıt sürümü yok." },
            { "work order billing: no currency", "Sunucunun yanıtında Para birimi yok." },
            { "work order billing: a total its lines do not make",
                "Sunucunun yanıtındaki faturalama önizlemesinin satırları, vergisi ve toplamı "
                "birbirini tutmuyor." },
            { "vehicle ledger: no currency", "Sunucunun yanıtında Para birimi yok." },
            { "vehicle ledger: a direction neither an entry's nor a reversal's", kVehicleWay },
            { "vehicle ledger: an entry's amount below zero", kVehicleWay },
            { "employee: employment CONTRACT",
                "Sunucunun gönderdiği personel kartındaki Çalışma türü istemcinin tanımadığı bir "
                "değer." },
            { "HR payment: its net amount not a figure",
                "Sunucunun yanıtındaki Net tutar geçerli bir değer değil." },
            { "treasury payment: a balance not a figure",
                "Sunucunun yanıtındaki Satır 1 · Sonraki bakiye geçerli bir değer değil." },
            { "supplier prices: a new card price below zero",
                "Sunucunun yanıtındaki Satır 1 · Kartlı net fiyat geçerli bir değer değil." },
            { "shelf count: counted -1200",
                "Sunucunun yanıtındaki Satır 1 · Sayılan miktar geçerli bir değer değil." },
            { "catalog update: a new price below zero",
                "Sunucunun yanıtındaki Satır 1 · Katalog fiyatı geçerli bir değer değil." },
            { "catalog update: a price in a currency the client does not know",
                "Sunucunun yanıtındaki Satır 1 · Para birimi istemcinin tanımadığı bir değer." },
            { "current account payment: a balance not a figure",
                "Sunucunun yanıtındaki Satır 1 · Önceki bakiye geçerli bir değer değil." },
        };
        return sentences;
    }
    static inline const QString kCurrencies = QStringLiteral(
        "Sunucunun yanıtında belgenin para birimi ile döviz bilgisi birbirini tutmuyor.");
    static inline const QString kVehicleWay
        = QStringLiteral("Sunucunun yanıtındaki araç kaydının yönü ile tutarı ya da litresi "
                         "birbirini tutmuyor.");
    static inline const QString kWork = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505");

    WalkSupport::AnswerChange m_answers;
    QTemporaryDir m_files;
    // The route of the row at hand, when found on the way.
    QString m_path;

    // ---------------------------------------------------------------------
    // How the answers are changed.

    // `value` at `path` of `record` (keys joined by ".", a number picking an
    // element of a list); an undefined value removes the key.
    static QJsonValue changed(const QJsonValue &record, QStringList path, const QJsonValue &value)
    {
        if (path.isEmpty())
            return value;
        const QString step = path.takeFirst();
        bool index = false;
        const int at = step.toInt(&index);
        if (index) {
            QJsonArray entries = record.toArray();
            if (at < entries.size())
                entries.replace(at, changed(entries.at(at), path, value));
            return entries;
        }
        QJsonObject object = record.toObject();
        if (path.isEmpty() && value.isUndefined())
            object.remove(step);
        else
            object.insert(step, changed(object.value(step), path, value));
        return object;
    }

    // The answer with `value` at each of `paths`.
    static Change put(const QStringList &paths, const QJsonValue &value)
    {
        return [paths, value](QJsonObject &answer) {
            for (const QString &path : paths)
                answer = changed(answer, path.split(QLatin1Char('.')), value).toObject();
        };
    }
    static Change put(const QString &path, const QJsonValue &value)
    {
        return put(QStringList { path }, value);
    }
    static Change removed(const QString &path)
    {
        return put(path, QJsonValue(QJsonValue::Undefined));
    }
    // A dollar record whose currency record is null.
    static Change dollarsWithoutRecord()
    {
        return [](QJsonObject &answer) {
            answer.insert(QStringLiteral("currency"), QStringLiteral("USD"));
            answer.insert(QStringLiteral("fx_snapshot"), QJsonValue());
        };
    }
    // ---------------------------------------------------------------------
    // What a person presses.

    // Presses the open button of the row of `table` whose record has `id`
    // among `rows`.
    bool openRow(const QString &table, const QVariantList &rows, const QString &id)
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                return press(table + QStringLiteral("Open%1").arg(i));
        }
        qWarning("No row of %s has the id %s", qPrintable(table), qPrintable(id));
        return false;
    }

    // Presses the button `name` once it shows and takes presses; the
    // window settles after it.
    bool pressWhenShown(const QString &name)
    {
        QQuickItem *button = waitShown(name);
        if (!button || !TestSupport::waitUntil([button] { return button->isEnabled(); })
            || !WalkSupport::wheelIntoReach(*m_client, button))
            return false;
        clickMiddle(button);
        m_client->settle();
        return true;
    }

    // The quotes.
    bool quotesListed()
    {
        leaveQuote();
        return true;
    }
    bool openQuote()
    {
        return openQuoteFromList(
            QStringLiteral("tkl-0043"), QStringLiteral("/api/v1/quotes/tkl-0043"));
    }

    // The purchases section: the list of recorded receipts.
    bool receiptsListed()
    {
        show(8);
        return WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 3)
            && idle(backend()->purchases()) && TestSupport::waitUntil([this] {
                   return !backend()->purchases()->receipts().isEmpty();
               });
    }
    bool openReceipt()
    {
        return openRow(QStringLiteral("purchaseTable"), backend()->purchases()->receipts(),
            QStringLiteral("pr-0087"));
    }

    // The document centre's list of documents, with the sales order
    // SIP/2026/0003 and the route it opens by.
    bool documentsListed()
    {
        DocumentsController *documents = backend()->documents();
        show(18);
        if (shown(QStringLiteral("documentListButton")))
            press(QStringLiteral("documentListButton"));
        if (!WalkSupport::listShown(documents))
            return false;
        for (const QVariant &row : documents->listing().value(QStringLiteral("items")).toList()) {
            const QVariantMap record = row.toMap();
            if (record.value(QStringLiteral("id")).toString() == QLatin1String("sip-0003")) {
                m_path = QStringLiteral("/api/v1/documents/%1/%2")
                             .arg(record.value(QStringLiteral("family")).toString(),
                                 record.value(QStringLiteral("id")).toString());
                return true;
            }
        }
        qWarning("The document centre does not list sip-0003");
        return false;
    }
    bool openDocument()
    {
        return openRow(QStringLiteral("accountingDocumentsTable"),
            backend()->documents()->listing().value(QStringLiteral("items")).toList(),
            QStringLiteral("sip-0003"));
    }

    // The sales page's list: a sale and an invoice.
    bool salesListed()
    {
        BusinessController *business = backend()->business();
        show(12);
        QQuickItem *page = m_client->page(12);
        if (!idle(business))
            return false;
        if (page->property("step").toInt() != 0)
            press(QStringLiteral("saleBackButton"));
        return TestSupport::waitUntil([page] { return page->property("step").toInt() == 0; })
            && TestSupport::waitUntil([business] { return !business->documents().isEmpty(); });
    }
    bool openSale()
    {
        return openRow(QStringLiteral("salesTable"), backend()->business()->documents(),
            QStringLiteral("sat-0041"));
    }
    // SAT/2026/0043, opened down to its cash-register receipt.
    bool openReceiptSale()
    {
        const QString path = QStringLiteral("/api/v1/sales/sat-0043/pos-receipt");
        const int reads = m_server.server().requestCount("GET", path);
        PosController *pos = backend()->pos();
        if (!openRow(QStringLiteral("salesTable"), backend()->business()->documents(),
                QStringLiteral("sat-0043"))
            || !TestSupport::waitUntil([this, path, reads, pos] {
                   return m_server.server().requestCount("GET", path) > reads && !pos->busy();
               })
            || !idle(backend()->business()))
            return false;
        m_client->settle();
        QQuickItem *heading = waitShown(QStringLiteral("posReceiptHeading"));
        return heading && WalkSupport::scrollToTop(heading);
    }
    // FTS/2026/0007, opened down to its e-document.
    bool openEDocument()
    {
        const QString path = QStringLiteral("/api/v1/sales/fat-0007/e-document");
        const int reads = m_server.server().requestCount("GET", path);
        BusinessController *business = backend()->business();
        if (!openInvoice() || !TestSupport::waitUntil([this, path, reads, business] {
                return m_server.server().requestCount("GET", path) > reads && !business->busy();
            }))
            return false;
        m_client->settle();
        // Down to the e-document, or to the end of the lines where none shows.
        QQuickItem *panel = shown(QStringLiteral("saleEDocumentPanel"));
        return WalkSupport::scrollToTop(panel ? panel : waitShown(QStringLiteral("saleSavePdf")));
    }
    bool openInvoice()
    {
        return openRow(QStringLiteral("salesTable"), backend()->business()->documents(),
            QStringLiteral("fat-0007"));
    }

    // The open count SAY-2026-0007, chosen among the saved counts.
    bool countOpened()
    {
        CountController *counts = backend()->counts();
        show(10);
        if (!idle(counts)
            || !choose(QStringLiteral("savedCount"),
                { { "id", "cnt-0007" }, { "count_no", "SAY-2026-0007" },
                    { "title", "Ekim depo kontrolü" } })
            || !TestSupport::waitUntil([counts] {
                   return !counts->busy()
                       && counts->document().value(QStringLiteral("id"))
                       == QStringLiteral("cnt-0007");
               }))
            return false;
        return true;
    }
    bool previewCount() { return press(QStringLiteral("previewCountButton")); }
    // The counts page.
    bool countsShown()
    {
        show(10);
        return idle(backend()->counts());
    }
    // SAY-2026-0007 chosen among the saved counts.
    bool chooseCount()
    {
        return choose(QStringLiteral("savedCount"),
            { { "id", "cnt-0007" }, { "count_no", "SAY-2026-0007" },
                { "title", "Ekim depo kontrolü" } });
    }
    // The field page's list of work orders.
    bool workOrdersListed()
    {
        show(16);
        return press(QStringLiteral("fieldOrdersTab"))
            && waitShown(QStringLiteral("workOrdersPage")) && idle(backend()->field());
    }
    // The completed work order IS-2025-0040, opened from the list.
    bool openWorkOrder()
    {
        QQuickItem *orders = waitShown(QStringLiteral("workOrdersPage"));
        return orders
            && QMetaObject::invokeMethod(
                orders, "openWork", Q_ARG(QVariant, QVariant(QVariantMap { { "id", kWork } })));
    }

    // The completed work order IS-2025-0040, its billing dialog filled.
    bool billingFilled()
    {
        if (!openWorkSection(kWork, 4) || !press(QStringLiteral("workBill")))
            return false;
        return waitShown(QStringLiteral("workBillingAdd")) != nullptr;
    }
    bool previewBilling() { return press(QStringLiteral("workBillingAdd")); }

    // "Yakıt ekle" on the vehicle ledger with the montage van's fuel.
    bool fuelFilled()
    {
        show(16);
        return press(QStringLiteral("fieldVehicleLedgerTab")) && idle(backend()->field())
            && press(QStringLiteral("vehicleLedgerAddFuel"))
            && choose(QStringLiteral("vehicleEntryVehicle"),
                { { "id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" }, { "plate", "34ABC123" },
                    { "name", "34ABC123 · Ford Transit Custom · montaj aracı" } })
            && fill(QStringLiteral("vehicleEntry_occurred_on"), QStringLiteral("2026-03-02"))
            && fill(QStringLiteral("vehicleEntry_amount_total"), QStringLiteral("1500,50"))
            && fill(QStringLiteral("vehicleEntry_liters"), QStringLiteral("30,5"));
    }
    bool previewFuel() { return press(QStringLiteral("vehicleEntryPreview")); }

    // The HR directory's list of employees.
    bool employeesListed()
    {
        HrController *hr = backend()->hr();
        show(11);
        if (shown(QStringLiteral("hrBackToList")))
            press(QStringLiteral("hrBackToList"));
        if (!TestSupport::waitUntil(
                [hr] { return !hr->property("busy").toBool() && !hr->employees().isEmpty(); }))
            return false;
        m_path = QStringLiteral("/api/v1/hr/employees/")
            + hr->employees().constFirst().toMap().value(QStringLiteral("id")).toString();
        return true;
    }
    bool openEmployee() { return press(QStringLiteral("hrDirectoryTableOpen0")); }

    // "Ödeme / avans" of 1500 TRY to the first employee, up to its check.
    bool hrPaymentReady() { return !hrPaymentFilled().isEmpty(); }
    bool previewHrPayment() { return press(QStringLiteral("previewHrOperation")); }

    // "Diğer para çıkışı" of 250 TRY from the cash account, up to its check.
    bool treasuryReady() { return treasuryExpenseFilled(); }
    bool previewTreasury() { return press(QStringLiteral("treasuryEntrySubmit")); }

    // "Tahsilat / ödeme" of 5000 TRY on Anadolu's current account, paid to
    // the bank, up to its check.
    bool financePaymentReady()
    {
        FinanceController *finance = backend()->finance();
        show(20);
        QQuickItem *page = m_client->page(20);
        if (!WalkSupport::listShown(finance))
            return false;
        QMetaObject::invokeMethod(page, "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0001")));
        if (!TestSupport::waitUntil([finance] {
                return !finance->busy()
                    && finance->account().value(QStringLiteral("id")) == QStringLiteral("fa-0001");
            })
            || !press(QStringLiteral("financePaymentAction"))
            || !fill(QStringLiteral("financeForm_amount"), QStringLiteral("5000")))
            return false;
        fill(QStringLiteral("financeForm_description"), QStringLiteral("Mart ara tahsilatı"));
        return choose(QStringLiteral("financePaymentAccount"),
            { { "id", "ta-0002" }, { "name", "Ziraat Bankası TL" } });
    }
    bool previewFinance() { return press(QStringLiteral("previewFinanceAction")); }

    // The price worksheet of Öztaş's catalog with a markup of 40 % typed on
    // its first linked product, not yet calculated.
    bool sheetMarked()
    {
        QObject *catalogs = backend()->catalogs();
        show(24);
        QQuickItem *sheet = m_client->page(24);
        if (!TestSupport::waitUntil(
                [catalogs, sheet] {
                    return !catalogs->property("busy").toBool()
                        && !sheet->property("worksheetRows").toList().isEmpty();
                },
                15000))
            return false;
        for (const QVariant &row : sheet->property("worksheetRows").toList()) {
            if (row.toMap().value(QStringLiteral("product_id")).isNull())
                continue;
            return QMetaObject::invokeMethod(sheet, "editMarkup", Q_ARG(QVariant, row),
                       Q_ARG(QVariant, QStringLiteral("40")))
                && !sheet->property("editOrder").toList().isEmpty();
        }
        qWarning("The worksheet links no product");
        return false;
    }
    bool calculateSheet() { return press(QStringLiteral("previewSupplierPricesButton")); }

    // The quick shelf count of Anadolu Elektrik's products in Merkez depo,
    // the cable counted, not yet checked.
    bool shelfCounted()
    {
        QObject *catalogs = backend()->catalogs();
        show(25);
        QQuickItem *page = m_client->page(25);
        if (!TestSupport::waitUntil([page] {
                return !page->property("locked").toBool()
                    && !page->property("reloadWhenIdle").toBool();
            })
            || !idle(catalogs))
            return false;
        m_client->settle();
        QMetaObject::invokeMethod(page, "reload", Q_ARG(QVariant, 1));
        if (!TestSupport::waitUntil([catalogs] {
                return !catalogs->property("busy").toBool()
                    && !catalogs->property("data").toMap().value("items").toList().isEmpty();
            }))
            return false;
        for (const QVariant &row :
            catalogs->property("data").toMap().value(QStringLiteral("items")).toList()) {
            if (row.toMap().value(QStringLiteral("product_id")) == QStringLiteral("prd-nym-3x25"))
                return QMetaObject::invokeMethod(page, "editQuantity", Q_ARG(QVariant, row),
                    Q_ARG(QVariant, QStringLiteral("1185.5")));
        }
        qWarning("The shelf lists no cable");
        return false;
    }
    bool checkShelf() { return press(QStringLiteral("previewShelfButton")); }

    // The catalogs page's "update" with NOAS's summer catalog of two items
    // chosen as a file, not yet compared.
    bool catalogFileChosen()
    {
        const QByteArray json = QJsonDocument(
            QJsonObject { { "manufacturer_code", "NOAS" }, { "title", "NOAS 2026 yaz kataloğu" },
                { "price_basis", "NET" }, { "currency", "TRY" },
                { "items",
                    QJsonArray { QJsonObject { { "manufacturer_code", "YZ-0001" },
                                     { "name", "Yaz armatürü" }, { "unit_price", "12,50" },
                                     { "currency", "TRY" }, { "unit_code", "ADET" },
                                     { "category", "Aydınlatma" } },
                        QJsonObject { { "manufacturer_code", "YZ-0002" }, { "name", "Yaz spotu" },
                            { "unit_price", "18,75" }, { "currency", "TRY" },
                            { "unit_code", "ADET" }, { "category", "Aydınlatma" } } } } })
                                    .toJson();
        QFile out(m_files.filePath(QStringLiteral("noas-yaz.json")));
        if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size())
            return false;
        out.close();
        show(23);
        if (shown(QStringLiteral("catalogBack")))
            press(QStringLiteral("catalogBack"));
        return idle(backend()->catalogs()) && press(QStringLiteral("catalogUpdate"))
            && opened("catalogUpdateSetup")
            && press(QStringLiteral("catalogUpdateManufacturerOpen"))
            && fill(QStringLiteral("catalogUpdateManufacturerSearch"), QStringLiteral("NOAS"))
            && waitShown(QStringLiteral("catalogUpdateManufacturerRow0"))
            && press(QStringLiteral("catalogUpdateManufacturerRow0"))
            && m_client->answerChooser(
                QStringLiteral("catalogUpdateChooser"), QUrl::fromLocalFile(out.fileName()));
    }
    bool compareCatalog() { return press(QStringLiteral("catalogUpdateChoose")); }

    // ---------------------------------------------------------------------

    QObject *controllerOf(const Row &row) const
    {
        return backend()->property(row.controller).value<QObject *>();
    }

    const QList<Row> &rows() const
    {
        using T = TestDocumentOpenScreens;
        const QString quote = QStringLiteral("/api/v1/quotes/tkl-0043");
        const QString receipt = QStringLiteral("/api/v1/purchase-receipts/pr-0087");
        const QString sale = QStringLiteral("/api/v1/sales/sat-0041");
        const QString invoice = QStringLiteral("/api/v1/sales/fat-0007");
        const QString countPreview = QStringLiteral("/api/v1/stock-counts/cnt-0007/preview");
        const QString billing = QStringLiteral("/api/v1/field/work-orders/") + kWork
            + QStringLiteral("/billing/preview");
        const QStringList quoteSends { QStringLiteral("saveQuoteButton"),
            QStringLiteral("quoteLinesEdit0") };
        const QStringList receiptSends { QStringLiteral("purchasePayButton") };
        const QStringList saleSends { QStringLiteral("invoiceSaleButton"),
            QStringLiteral("salePosReceipt"), QStringLiteral("prepareEDocumentButton") };
        const QString eDocument = QStringLiteral("/api/v1/sales/fat-0007/e-document");
        const QStringList eDocumentSends { QStringLiteral("prepareEDocumentButton"),
            QStringLiteral("sendEDocumentButton"), QStringLiteral("sendEDocumentConfirmButton"),
            QStringLiteral("queryEDocumentButton") };
        const QStringList documentSends { QStringLiteral("accountingEDocument"),
            QStringLiteral("accountingCreateDispatch"),
            QStringLiteral("reverseAccountingReceipt") };
        static const QList<Row> table {
            { "quote: a line's price -5800", "GET", quote,
                put(QStringLiteral("lines.0.unit_price_net"), QStringLiteral("-5800.0000")),
                &T::quotesListed, &T::openQuote, "commerce", quoteSends, { "-5800" } },
            { "quote: a line without its price", "GET", quote,
                removed(QStringLiteral("lines.0.unit_price_net")), &T::quotesListed, &T::openQuote,
                "commerce", quoteSends, {} },
            { "quote: USD without its currency record", "GET", quote, dollarsWithoutRecord(),
                &T::quotesListed, &T::openQuote, "commerce", quoteSends, {} },
            { "quote: a line's quantity missing", "GET", quote,
                removed(QStringLiteral("lines.0.quantity")), &T::quotesListed, &T::openQuote,
                "commerce", quoteSends, {} },
            { "purchase receipt: quantity -5", "GET", receipt,
                put(QStringLiteral("lines.0.quantity"), QStringLiteral("-5.000")),
                &T::receiptsListed, &T::openReceipt, "purchases", receiptSends,
                { "-5.000", "-5,000" } },
            { "purchase receipt: USD without its currency record", "GET", receipt,
                dollarsWithoutRecord(), &T::receiptsListed, &T::openReceipt, "purchases",
                receiptSends, {} },
            { "purchase receipt: its total missing", "GET", receipt,
                removed(QStringLiteral("grand_total")), &T::receiptsListed, &T::openReceipt,
                "purchases", receiptSends, {} },
            { "document centre: quantity -3", "GET", {},
                put(QStringList { QStringLiteral("lines.0.quantity"),
                        QStringLiteral("snapshot.lines.0.quantity") },
                    QStringLiteral("-3.000")),
                &T::documentsListed, &T::openDocument, "documents", documentSends, { "-3" } },
            { "document centre: discount 150 %", "GET", {},
                put(QStringLiteral("snapshot.lines.0.discount_rate"), QStringLiteral("150")),
                &T::documentsListed, &T::openDocument, "documents", documentSends, { "150" } },
            { "document centre: USD without its currency record", "GET", {}, dollarsWithoutRecord(),
                &T::documentsListed, &T::openDocument, "documents", documentSends, {} },
            { "sale: quantity -3", "GET", sale,
                put(QStringLiteral("lines.0.quantity"), QStringLiteral("-3.000")), &T::salesListed,
                &T::openSale, "business", saleSends, { "-3" } },
            { "sale: USD without its currency record", "GET", sale, dollarsWithoutRecord(),
                &T::salesListed, &T::openSale, "business", saleSends, {} },
            { "sale: its total null", "GET", sale, put(QStringLiteral("grand_total"), QJsonValue()),
                &T::salesListed, &T::openSale, "business", saleSends, {} },
            { "cash-register receipt: its total below zero", "GET",
                QStringLiteral("/api/v1/sales/sat-0043/pos-receipt"),
                put(QStringList { QStringLiteral("total"), QStringLiteral("basket.total") },
                    QStringLiteral("-16227.00")),
                &T::salesListed, &T::openReceiptSale, "pos",
                { QStringLiteral("posSendButton"), QStringLiteral("posPrepareButton") },
                { "-16227" } },
            { "cash-register receipt: paid neither in cash nor by card", "GET",
                QStringLiteral("/api/v1/sales/sat-0043/pos-receipt"),
                put(QStringLiteral("payment"), QStringLiteral("CHEQUE")), &T::salesListed,
                &T::openReceiptSale, "pos",
                { QStringLiteral("posSendButton"), QStringLiteral("posPrepareButton") },
                { "Nakit" } },
            { "e-document: an environment neither test nor live", "GET", eDocument,
                put(QStringLiteral("environment"), QStringLiteral("PROD")), &T::salesListed,
                &T::openEDocument, "business", eDocumentSends, { "Test gönderimini onayla…" } },
            { "e-document: a kind neither e-invoice nor e-archive", "GET", eDocument,
                put(QStringLiteral("kind"), QStringLiteral("EIRSALIYE")), &T::salesListed,
                &T::openEDocument, "business", eDocumentSends, { "E-Arşiv" } },
            { "invoice: currency CHF", "GET", invoice,
                put(QStringLiteral("currency"), QStringLiteral("CHF")), &T::salesListed,
                &T::openInvoice, "business", saleSends, { "CHF" } },
            { "count: a line counted -1200", "GET", QStringLiteral("/api/v1/stock-counts/cnt-0007"),
                put(QStringLiteral("lines.0.counted_quantity"), QStringLiteral("-1200.000")),
                &T::countsShown, &T::chooseCount, "counts",
                { QStringLiteral("previewCountButton") }, { "-1200", "-1.200" } },
            { "count preview: counted -1200", "POST", countPreview,
                put(QStringLiteral("lines.0.counted_quantity"), QStringLiteral("-1200.000")),
                &T::countOpened, &T::previewCount, "counts",
                { QStringLiteral("applyCountButton"), QStringLiteral("countApplyConfirmYes") },
                { "-1200" } },
            { "count: a line's ledger quantity no figure, its difference not its count's", "GET",
                QStringLiteral("/api/v1/stock-counts/cnt-0007"),
                [](QJsonObject &count) {
                    count = changed(count,
                        QStringLiteral("lines.0.expected_quantity").split(QLatin1Char('.')),
                        QStringLiteral("abc"))
                                .toObject();
                    count = changed(count,
                        QStringLiteral("lines.0.difference").split(QLatin1Char('.')),
                        QStringLiteral("-99999.000"))
                                .toObject();
                },
                &T::countsShown, &T::chooseCount, "counts",
                { QStringLiteral("previewCountButton") }, { "abc", "-99999" } },
            { "work order: its revision missing", "GET",
                QStringLiteral("/api/v1/field/work-orders/") + kWork,
                removed(QStringLiteral("revision")), &T::workOrdersListed, &T::openWorkOrder,
                "field",
                { QStringLiteral("workSection4"), QStringLiteral("workBill"),
                    QStringLiteral("workBillingAdd") },
                {} },
            { "work order billing: no currency", "POST", billing,
                removed(QStringLiteral("snapshot.currency")), &T::billingFilled, &T::previewBilling,
                "field", { QStringLiteral("workReviewConfirm") }, {} },
            { "work order billing: a total its lines do not make", "POST", billing,
                put(QStringLiteral("snapshot.grand_total"), QStringLiteral("99999.00")),
                &T::billingFilled, &T::previewBilling, "field",
                { QStringLiteral("workReviewConfirm") }, { "99999" } },
            { "vehicle ledger: no currency", "POST",
                QStringLiteral("/api/v1/field/vehicle-entries/preview"),
                removed(QStringLiteral("snapshot.currency")), &T::fuelFilled, &T::previewFuel,
                "field", { QStringLiteral("vehicleEntryConfirm") }, {} },
            { "vehicle ledger: a direction neither an entry's nor a reversal's", "POST",
                QStringLiteral("/api/v1/field/vehicle-entries/preview"),
                put(QStringLiteral("direction"), 3), &T::fuelFilled, &T::previewFuel, "field",
                { QStringLiteral("vehicleEntryConfirm") }, {} },
            { "vehicle ledger: an entry's amount below zero", "POST",
                QStringLiteral("/api/v1/field/vehicle-entries/preview"),
                put(QStringLiteral("amount_total"), QStringLiteral("-1500.50")), &T::fuelFilled,
                &T::previewFuel, "field", { QStringLiteral("vehicleEntryConfirm") }, { "-1500" } },
            { "employee: employment CONTRACT", "GET", {},
                put(QStringLiteral("employment_type"), QStringLiteral("CONTRACT")),
                &T::employeesListed, &T::openEmployee, "hr", {}, { "CONTRACT" } },
            { "HR payment: its net amount not a figure", "POST",
                QStringLiteral("/api/v1/hr/payments/preview"),
                put(QStringLiteral("amount_net"), QStringLiteral("bin beş yüz")),
                &T::hrPaymentReady, &T::previewHrPayment, "hr",
                { QStringLiteral("postHrOperation") }, { "bin beş yüz" } },
            { "treasury payment: a balance not a figure", "POST",
                QStringLiteral("/api/v1/treasury/preview"),
                put(QStringLiteral("effects.0.after"), QStringLiteral("yok")), &T::treasuryReady,
                &T::previewTreasury, "treasury", { QStringLiteral("treasuryReviewConfirm") }, {} },
            { "supplier prices: a new card price below zero", "POST",
                QStringLiteral("/api/v1/catalogs/prices/preview"),
                put(QStringList { QStringLiteral("items.0.new.card_price_gross"),
                        QStringLiteral("items.0.new.card_price_net") },
                    QStringLiteral("-120.00")),
                &T::sheetMarked, &T::calculateSheet, "catalogs",
                { QStringLiteral("saveSupplierPricesButton"),
                    QStringLiteral("sheetReviewConfirm") },
                { "-120" } },
            { "shelf count: counted -1200", "POST",
                QStringLiteral("/api/v1/catalogs/stock/preview"),
                put(QStringLiteral("items.0.counted_quantity"), QStringLiteral("-1200.000")),
                &T::shelfCounted, &T::checkShelf, "catalogs",
                { QStringLiteral("sheetReviewConfirm") }, { "-1200", "-1.200" } },
            { "catalog update: a new price below zero", "POST",
                QStringLiteral("/api/v1/catalogs/imports/preview"),
                put(QStringLiteral("items.0.unit_price"), QStringLiteral("-12.50")),
                &T::catalogFileChosen, &T::compareCatalog, "catalogs",
                { QStringLiteral("catalogUpdateApply") }, { "-12.50" } },
            { "catalog update: a price in a currency the client does not know", "POST",
                QStringLiteral("/api/v1/catalogs/imports/preview"),
                put(QStringLiteral("items.0.currency"), QStringLiteral("CHF")),
                &T::catalogFileChosen, &T::compareCatalog, "catalogs",
                { QStringLiteral("catalogUpdateApply") }, { "CHF" } },
            { "current account payment: a balance not a figure", "POST",
                QStringLiteral("/api/v1/finance/preview"),
                put(QStringLiteral("effects.0.before"), QStringLiteral("bilinmiyor")),
                &T::financePaymentReady, &T::previewFinance, "finance",
                { QStringLiteral("financeReviewConfirm") }, {} },
        };
        return table;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                return m_answers.answered(request, answer);
            });
        QVERIFY(WalkSupport::startDataLoaded(backend()));
        // The price worksheet opens on Öztaş's catalog, bought from Anadolu
        // Elektrik.
        WalkSupport::prepareFixturePages(*m_client);
    }

    void cleanupTestCase()
    {
        m_server.server().setAnswerFilter({});
        m_client.reset();
    }

    void cleanup()
    {
        shotIfFailed();
        m_answers.set({}, {}, {});
        closePopups();
        m_path.clear();
    }

    void openedFromAnAnswerNotToTrust_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < rows().size(); ++i)
            QTest::newRow(rows().at(i).name) << i;
    }

    void openedFromAnAnswerNotToTrust()
    {
        QFETCH(int, index);
        const Row &row = rows().at(index);
        QVERIFY2((this->*row.prepare)(), "the page came to the press that reads the record");
        const QString path = row.path.isEmpty() ? m_path : row.path;
        QVERIFY(!path.isEmpty());
        m_answers.set(row.method, path, row.change);
        QObject *controller = controllerOf(row);
        QVERIFY(controller);
        const int reads = m_server.server().requestCount(row.method, path);
        QVERIFY((this->*row.read)());
        QVERIFY2(TestSupport::waitUntil([this, &row, path, reads] {
            return m_server.server().requestCount(row.method, path) > reads;
        }),
            qPrintable(QStringLiteral("no request to ") + path));
        QVERIFY(idle(controller));
        m_client->settle();
        QString picture = QString::fromLatin1(row.name);
        picture.replace(QRegularExpression(QStringLiteral("[^a-zA-Z0-9]+")), QStringLiteral("-"));
        shot(picture + QStringLiteral(".png"));

        const QStringList texts = shownTexts();
        for (const QString &text : texts) {
            QVERIFY2(!text.contains(QStringLiteral("İşlem tamamlandı")), qPrintable(text));
            for (const QString &figure : row.unshown)
                QVERIFY2(
                    !text.contains(figure), qPrintable(figure + QStringLiteral(" in ") + text));
        }
        if (row.wrongSend) {
            // What goes from it goes as a person would have it go.
            const qsizetype before = m_server.server().requests().size();
            for (const QString &name : row.sends)
                QVERIFY2(pressWhenShown(name), qPrintable(name));
            QVERIFY(idle(controller));
            const QList<FakeRequest> sent = m_server.server().requests().mid(before);
            QVERIFY2(std::any_of(sent.cbegin(), sent.cend(),
                         [](const FakeRequest &request) { return request.method != "GET"; }),
                "something was sent from the record");
            for (const FakeRequest &request : sent) {
                const QString wrong = request.method == "GET" ? QString() : row.wrongSend(request);
                QVERIFY2(wrong.isEmpty(), qPrintable(request.path + QStringLiteral(": ") + wrong));
            }
            return;
        }

        // Its own sentence, where the page says what its reads did: what was
        // wrong with the answer, and that a retry would not mend it.
        QVERIFY2(controller->property("failed").toBool(), row.name);
        const QString message = controller->property("message").toString();
        const QString wrong = told().value(QString::fromLatin1(row.name));
        QVERIFY2(!wrong.isEmpty(), row.name);
        QVERIFY2(message.startsWith(AnswerRoutes::unusableSentence(wrong)), qPrintable(message));
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                     [&wrong](const QString &text) { return text.startsWith(wrong); }),
            qPrintable(texts.join(QStringLiteral(" | "))));
        QVERIFY2(std::none_of(texts.cbegin(), texts.cend(),
                     [](const QString &text) {
                         return text.contains(QStringLiteral("Yeniden deneyin"));
                     }),
            qPrintable(texts.join(QStringLiteral(" | "))));

        // Nothing goes from it: each send the page still offers is pressed,
        // and so is the confirmation it opens.
        const int before = writes();
        for (const QString &name : row.sends) {
            QQuickItem *send = shown(name);
            if (!send || !send->isEnabled() || !WalkSupport::onScreen(send))
                continue;
            clickMiddle(send);
            m_client->settle();
        }
        QTest::qWait(200);
        QCOMPARE(writes(), before);
    }
};

QTEST_MAIN(TestDocumentOpenScreens)
#include "tst_documentopenscreens.moc"
