/*
 * Chooses the body limits of a request from its method and path alone. It starts from the general
 * JSON limits; a POST to a known path has its byte limit replaced, and the catalog JSON preview
 * also has its items counted as rows.
 */
#include "DevBodyLimits.h"

#include <QRegularExpression>

BodyLimits DevBodyLimits::of(const FakeRequest &head)
{
    BodyLimits limits { JsonBytes, Depth, Members, Values };
    if (head.method != "POST")
        return limits;
    const QString &path = head.path;
    if (path == QLatin1String("/api/v1/auth/login")) {
        limits.bytes = SignInBytes;
    } else if (path == QLatin1String("/api/v1/catalogs/imports/preview")) {
        limits.bytes = CatalogJsonBytes;
        limits.rowsKey = QByteArrayLiteral("items");
        limits.rows = CatalogJsonItems;
        limits.rowValues = CatalogItemValues;
        limits.rowsFile = QStringLiteral("Katalog JSON dosyası");
        limits.rowsName = QStringLiteral("ürün satırı");
    } else if (path == QLatin1String("/api/v1/catalogs/imports/pdf")) {
        limits.bytes = PriceListBytes;
    } else if (path == QLatin1String("/api/v1/catalogs/packages/preview")) {
        limits.bytes = PackageBytes;
    } else if (path == QLatin1String("/api/v1/catalogs/imports/xlsx")) {
        limits.bytes = SupplierWorkbookBytes;
    } else if (path == QLatin1String("/api/v1/photo-import/preview")) {
        limits.bytes = PhotoArchiveBytes;
    } else if (path == QLatin1String("/api/v1/imports/preview")) {
        limits.bytes = StockWorkbookBytes;
    } else {
        // A product's photo: "/api/v1/products/<id>/photos".
        static const QRegularExpression photo(QStringLiteral("^/api/v1/products/[^/]+/photos$"));
        // The pattern is anchored and takes one path segment as the id:
        // "/api/v1/products/p1/photos" matches, while "/api/v1/products/p1/photos/2" keeps the
        // general 4 MiB.
        if (photo.match(path).hasMatch())
            limits.bytes = PhotoBytes;
    }
    return limits;
}
