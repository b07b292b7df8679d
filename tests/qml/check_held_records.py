#!/usr/bin/env python3
"""Names every page or dialog that holds a write and does not keep it with its
own record.

A write whose outcome is not known is held by its controller until it is sent
again and answered. A page or dialog holds a write when it offers that retry
(a call of the controller's `retry…()`) or shows a held write's sentence
whoever sent it (an OutcomeVisit with `showHeld: true`). Each such place must
show the held write only under its own record's name: the table below says
how, for every place, and the check holds each row to what it says.

    names   the place tells the outcome through an OutcomeVisit that names a
            held write of another record ("Dübel 8 mm için bekleyen işlem:
            …"): the visit in `visit` declares the record the place shows
            (`record:` matching the pattern `shows`), or none when the place shows no one
            record (a list, a new record), and the controller names the record
            of every write it keeps (`writeFor(`, or `holdWrite(` with the
            write's record, in `controller`).
    page    the place shows its page's outcome (the page's visit, `within:`
            or `page.outcome`, in its file or the one in `via` that hands
            it over), and the page's own row names.
    own     the place shows only its held record: every way to another
            record waits while the write is held and says why. `guards` are
            window requests that refuse with a sentence (PageRequests calls
            `_refused(` in them) and sentences the named files show.
    none    the held write is of no one record (a file's import, settings)
            and the place shows no other record; `why` says so.

    check_held_records.py QML_FOLDER     the module's qml folder

A place without a row, a row without its place, and a row that its files do
not bear out are printed one a line; exit 1 when there is any, else 0.
"""

import os
import re
import sys

# The shared frame of the line entry dialogs offers its dialog's retry: each
# dialog built on it has its row.
FRAME = "kit/LineEntryDialog.qml"

NAMING = {
    "catalogs": "controllers/catalogs/CatalogController.cpp",
    "counts": "controllers/counts/CountController.cpp",
    "documents": "controllers/documents/DocumentsController.cpp",
    "field": "controllers/field/FieldController.cpp",
    "finance": "controllers/finance/FinanceController.cpp",
    "fx": "controllers/catalogs/FxController.cpp",
    "hr": "controllers/hr/HrController.cpp",
    "sales": "controllers/sales/BusinessController.cpp",
}

# How a page whose list waits while a write is held says so.
ROW_LOCK = "HeldWrites.rowLock("
REQUESTS = "shell/PageRequests.qml"

PLACES = {
    # Catalogs: a catalog entry's held link is its catalog's, named by the entry.
    "catalogs/CatalogsPage.qml": ("names", {"visit": "catalogs/CatalogsPage.qml", "shows": r"catalog\.id",
                                            "controller": "catalogs"}),
    "catalogs/CatalogsPageBody.qml": ("page", {"page": "catalogs/CatalogsPage.qml"}),
    "catalogs/CatalogEntryDialog.qml": ("page", {"page": "catalogs/CatalogsPage.qml"}),
    "catalogs/SupplierSheetPage.qml": ("names", {"visit": "catalogs/SupplierSheetPage.qml", "shows": None,
                                                 "controller": "catalogs"}),
    "catalogs/SupplierSheetPageBody.qml": ("page", {"page": "catalogs/SupplierSheetPage.qml"}),
    "catalogs/SupplierSheetReview.qml": ("page", {"page": "catalogs/SupplierSheetPage.qml"}),
    # The catalog page's dialogs work on its one catalog, which no other
    # catalog replaces while a write is held.
    "catalogs/CatalogManualPriceDialog.qml": ("own", {"guards": [
        ("catalogs/CatalogsPage.qml", "bu sayfada başka bir katalog")]}),
    "catalogs/CatalogPackagePreview.qml": ("own", {"guards": [
        ("catalogs/CatalogsPage.qml", "bu sayfada başka bir katalog")]}),
    "catalogs/CatalogRuleDialog.qml": ("own", {"guards": [
        ("catalogs/CatalogsPage.qml", "bu sayfada başka bir katalog")]}),
    "catalogs/CatalogUpdatePreview.qml": ("own", {"guards": [
        ("catalogs/CatalogsPage.qml", "bu sayfada başka bir katalog")]}),
    # Quotes and purchases: the editor shows the quote or receipt whose write
    # is held; another one waits, in the list and in the window's requests.
    "commerce/QuoteEditor.qml": ("own", {"guards": [
        ("commerce/QuotesPageBody.qml", ROW_LOCK), (REQUESTS, "beginDocumentTask")]}),
    "commerce/QuoteArchiveDialog.qml": ("own", {"guards": [
        ("commerce/QuotesPageBody.qml", ROW_LOCK), (REQUESTS, "beginDocumentTask")]}),
    "commerce/QuoteDeliverySection.qml": ("own", {"guards": [
        ("commerce/QuotesPageBody.qml", ROW_LOCK), (REQUESTS, "beginDocumentTask")]}),
    "commerce/PurchaseDraftEditor.qml": ("own", {"guards": [
        ("commerce/PurchasesPageBody.qml", ROW_LOCK), (REQUESTS, "purchaseFromStock"),
        (REQUESTS, "openPurchase"), (REQUESTS, "beginDocumentTask")]}),
    # Counts: the count open.
    "counts/CountsPage.qml": ("names", {"visit": "counts/CountsPage.qml", "shows": r"documentHeader\.id",
                                        "controller": "counts"}),
    "counts/CountsPageBody.qml": ("page", {"page": "counts/CountsPage.qml"}),
    "counts/CountLineEditor.qml": ("page", {"page": "counts/CountsPage.qml"}),
    # The document centre: a list, a new document or one opened.
    "documents/DocumentsPage.qml": ("names", {"visit": "documents/DocumentsPage.qml", "shows": r"document\.id",
                                              "controller": "documents"}),
    "documents/DocumentsPageBody.qml": ("page", {"page": "documents/DocumentsPage.qml"}),
    # Field work: the work order open; the plan and the ledger show lists.
    "field/WorkOrdersPage.qml": ("names", {"visit": "field/WorkOrdersPage.qml", "shows": r"workOrder\.id",
                                           "controller": "field"}),
    "field/WorkOrdersPageBody.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/WorkBillingDialog.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/WorkCreateDialog.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/WorkEntryDialog.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/WorkStatusDialog.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/WorkVisitDialog.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/WorkVisitDetails.qml": ("page", {"page": "field/WorkOrdersPage.qml"}),
    "field/FieldPage.qml": ("names", {"visit": "field/FieldPage.qml", "shows": None, "controller": "field"}),
    "field/FieldPageBody.qml": ("page", {"page": "field/FieldPage.qml"}),
    "field/VehicleLedgerPage.qml": ("names", {"visit": "field/VehicleLedgerPage.qml", "shows": None,
                                              "controller": "field"}),
    "field/VehicleLedgerPageBody.qml": ("page", {"page": "field/VehicleLedgerPage.qml"}),
    "field/VehicleEntryDialog.qml": ("page", {"page": "field/VehicleLedgerPage.qml"}),
    # Finance and treasury: the account open, or the lists.
    "finance/FinancePage.qml": ("names", {"visit": "finance/FinancePage.qml", "shows": r"account\.id",
                                          "controller": "finance"}),
    "finance/FinancePageBody.qml": ("page", {"page": "finance/FinancePage.qml"}),
    "finance/FinanceEntryDialog.qml": ("page", {"page": "finance/FinancePage.qml"}),
    "finance/TreasuryPage.qml": ("names", {"visit": "finance/TreasuryPage.qml", "shows": r"account\.id",
                                           "controller": "finance"}),
    "finance/TreasuryPageBody.qml": ("page", {"page": "finance/TreasuryPage.qml"}),
    # Personnel: the employee open.
    "hr/HrPage.qml": ("names", {"visit": "hr/HrPage.qml", "shows": r"employee\.id", "controller": "hr"}),
    "hr/HrPageBody.qml": ("page", {"page": "hr/HrPage.qml"}),
    # Handed its page's task visit by the page's body.
    "hr/HrOperationDialog.qml": ("page", {"page": "hr/HrPage.qml", "via": "hr/HrPageBody.qml"}),
    # The stock movement page shows the product whose movement is held.
    "inventory/StockMovementPageBody.qml": ("own", {"guards": [
        (REQUESTS, "productAction"), ("kit/ProductActionsMenu.qml", "Bekleyen stok işleminin sonucu")]}),
    "inventory/ExcelImportPage.qml": ("none", {"why": "an Excel stock import, of the file chosen"}),
    "inventory/SupplierImportPage.qml": ("none", {"why": "a supplier workbook's import, of the file chosen"}),
    "inventory/SupplierImportPageBody.qml": ("none", {"why": "a supplier workbook's import, of the file chosen"}),
    # Prices by rate and currency references: the product of the card, or
    # every product a search finds.
    "kit/FxPriceDialog.qml": ("names", {"visit": "kit/FxPriceDialog.qml", "shows": r"productId",
                                        "controller": "fx"}),
    "kit/FxBasisDialog.qml": ("names", {"visit": "kit/FxBasisDialog.qml", "shows": r"productId",
                                        "controller": "fx"}),
    "kit/PhotoImportDialog.qml": ("none", {"why": "the photos of a ZIP archive, for many products at once"}),
    "kit/PhotoSearchSettingsDialog.qml": ("none", {"why": "the image search settings of the company"}),
    # The product editor shows the product whose save is held.
    "products/ProductEditPage.qml": ("own", {"guards": [(REQUESTS, "openProductEditor"),
                                                        (REQUESTS, "productAction")]}),
    "products/ProductEditPageBody.qml": ("own", {"guards": [(REQUESTS, "openProductEditor"),
                                                            (REQUESTS, "productAction")]}),
    # A product's photos tell only the outcomes about their product.
    "products/ProductPhotos.qml": ("own", {"guards": [("products/ProductPhotos.qml", "outcomeProduct")]}),
    "products/ProductPhotoSearch.qml": ("own", {"guards": [("products/ProductPhotos.qml", "outcomeProduct")]}),
    "products/ProductPhotoViewer.qml": ("own", {"guards": [("products/ProductPhotos.qml", "outcomeProduct")]}),
    # The definitions: the record being edited; another waits in the list.
    "products/ProductSettingsPage.qml": ("own", {"guards": [("products/ProductSettingsPageBody.qml", ROW_LOCK)]}),
    "products/ReferenceEntryDialog.qml": ("own", {"guards": [("products/ProductSettingsPageBody.qml", ROW_LOCK)]}),
    # Sales: a new sale or the document open; the company's settings.
    "sales/SalesPage.qml": ("names", {"visit": "sales/SalesPage.qml", "shows": r"document\)\.id|pos\.saleId",
                                      "controller": "sales"}),
    "sales/SalesPageBody.qml": ("page", {"page": "sales/SalesPage.qml"}),
    "sales/CompanyPage.qml": ("names", {"visit": "sales/CompanyPage.qml", "shows": r'"company"',
                                        "controller": "sales"}),
    "sales/CompanyPageBody.qml": ("page", {"page": "sales/CompanyPage.qml"}),
}

RETRY = re.compile(r"\.retry\w*\(")
SHOW_HELD = re.compile(r"\bshowHeld\s*:\s*true\b")


def read(root, relative):
    with open(os.path.join(root, relative), encoding="utf-8") as handle:
        return handle.read()


def places(qml):
    """The files below `qml` that hold a write, relative to it."""
    found = []
    for base, _dirs, files in os.walk(qml):
        for name in sorted(files):
            if not name.endswith(".qml") or name == "OutcomeVisit.qml":
                continue
            path = os.path.join(base, name)
            relative = os.path.relpath(path, qml).replace(os.sep, "/")
            text = read(qml, relative)
            if relative != FRAME and (RETRY.search(text) or SHOW_HELD.search(text)):
                found.append(relative)
    return found


def visit_records(text):
    """The `record:` bindings of the showHeld visits of a file, "" for none."""
    records = []
    for match in re.finditer(r"OutcomeVisit\s*\{", text):
        depth, end = 0, match.end() - 1
        for end in range(match.end() - 1, len(text)):
            depth += {"{": 1, "}": -1}.get(text[end], 0)
            if depth == 0:
                break
        block = text[match.end():end]
        # A visit within a page's shows the page's record.
        if SHOW_HELD.search(block) and not re.search(r"^\s*within\s*:", block, re.MULTILINE):
            bound = re.search(r"^\s*record\s*:\s*(.+(?:\n\s+[^\s:]+[^\n]*)*)", block, re.MULTILINE)
            records.append(bound.group(1) if bound else "")
    return records


def function_body(text, name):
    match = re.search(r"function\s+" + re.escape(name) + r"\s*\(", text)
    if not match:
        return None
    start = text.index("{", match.end())
    depth = 0
    for end in range(start, len(text)):
        depth += {"{": 1, "}": -1}.get(text[end], 0)
        if depth == 0:
            return text[start:end]
    return None


def findings(qml):
    root = os.path.dirname(os.path.abspath(qml))
    held = places(qml)
    for place in held:
        if place not in PLACES:
            yield f"{place}: holds a write and has no row: say how it keeps the write with its record"
    for place in sorted(PLACES):
        if place not in held:
            yield f"{place}: has a row but holds no write"
            continue
        kind, row = PLACES[place]
        if kind == "page":
            text = read(qml, row.get("via", place))
            page = row["page"]
            if place != page and not re.search(r"within:|page\.outcome|page\.\w+Outcome", text):
                yield f"{place}: shows no outcome of its page {page}"
            if PLACES.get(page, ("",))[0] != "names":
                yield f"{place}: its page {page} does not name a held write's record"
        elif kind == "names":
            records = visit_records(read(qml, row["visit"]))
            if not records:
                yield f"{place}: {row['visit']} has no visit that shows a held write"
            for record in records:
                if row["shows"] is None and record:
                    yield f"{place}: shows no one record, yet its visit says `record: {record.strip()}`"
                if row["shows"] is not None and not re.search(row["shows"], record):
                    yield f"{place}: its visit does not say it shows {row['shows']}"
            source = read(root, NAMING[row["controller"]])
            # `holdWrite(` names the record through the write it holds.
            if "writeFor(" not in source and "holdWrite(" not in source:
                yield f"{place}: {NAMING[row['controller']]} does not name its writes' records"
        elif kind == "own":
            for file, said in row["guards"]:
                text = read(qml, file)
                if file == REQUESTS:
                    body = function_body(text, said)
                    if body is None or "_refused(" not in body:
                        yield f"{place}: the request {said} does not refuse another record's"
                elif said not in text:
                    yield f"{place}: {file} does not say “{said}”"
        elif kind != "none":
            yield f"{place}: unknown row kind {kind}"


def main(arguments):
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = list(findings(arguments[0]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
