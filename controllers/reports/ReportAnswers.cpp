#include "ReportAnswers.h"

namespace ReportAnswers {

using AnswerReader::Shape;

AnswerRoutes::Routes routes()
{
    AnswerRoutes::Routes routes;
    for (const QByteArray kind : { "sales", "stock", "movements" }) {
        routes.append({ "GET", "/api/v1/reports/" + kind, Shape::Envelope });
        routes.append({ "GET", "/api/v1/reports/" + kind + "/export/{}", std::nullopt });
    }
    return routes;
}

} // namespace ReportAnswers
