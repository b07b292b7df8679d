#pragma once

#include "DevFixtures.h"
#include "DevLabelSheet.h"
#include "FakeServer.h"

#include <QStringList>

// The product labels of the development server, computed from each
// request: a preview counts the labels of the products and copies sent and
// the pages their paper and geometry take, with a token of the request,
// and draws the first label: the product's name and stock code, its net
// sale price when asked, and its code of the type asked (a QR code of the
// product's permanent identity, a Code 128 of its stock code, or an EAN-13
// of its barcode). The PDF of exactly that request holds the labels
// themselves, a label for each copy at its real size in the grid of its
// paper (DevLabelSheet). A code that cannot be written, or read at the
// width asked, is refused before anything prints.
class DevServerLabels
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response) const;

private:
    // The refusal of a label request the server cannot print, or a
    // response with status 0.
    FakeResponse refusalOf(const QJsonObject &body) const;
    FakeResponse preview(const QJsonObject &body) const;
    FakeResponse pdf(const QJsonObject &body) const;
    // What the label of `product` shows: its code's text (empty when the
    // product has none of the type) and its price ("27,90 TRY / MT").
    QString codeText(const QJsonObject &product, const QString &codeType) const;
    QString priceText(const QJsonObject &product) const;
    // What the label of `product` shows for the request `body`.
    DevLabelSheet::Label labelOf(const QJsonObject &product, const QJsonObject &body) const;
    // The paper and grid of the request: the labels an A4 sheet holds, or
    // one a page of a thermal roll.
    static DevLabelSheet::Sheet sheetOf(const QJsonObject &body);

    DevFixtures m_fixtures;
};
