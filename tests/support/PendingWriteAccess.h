#pragma once

#include "AppController.h"

#include <QString>
#include <QStringList>

// Reaches into the application object's members for tests: holds or settles
// the pending write of one of the sixteen controllers that the unresolved-write
// guard watches, named by the application object's property ("inventory"
// stands for its stock movement), as if a write's outcome were unknown; loads a
// sales document; hands out the REST client. Header only: each test program
// that needs it includes it once.
class ControllerTestAccess
{
public:
    static QStringList pendingNames()
    {
        return { QStringLiteral("inventory"), QStringLiteral("imports"), QStringLiteral("commerce"),
            QStringLiteral("purchases"), QStringLiteral("counts"), QStringLiteral("hr"),
            QStringLiteral("business"), QStringLiteral("pos"), QStringLiteral("field"),
            QStringLiteral("documents"), QStringLiteral("finance"), QStringLiteral("treasury"),
            QStringLiteral("photos"), QStringLiteral("fx"), QStringLiteral("references"),
            QStringLiteral("catalogs") };
    }

    // False for a name that is none of the sixteen.
    static bool setPending(AppController &app, const QString &name, bool pending)
    {
        switch (pendingNames().indexOf(name)) {
        case 0:
            app.m_inventory.setMovementPending(pending);
            break;
        case 1:
            app.m_imports.setPending(pending);
            break;
        case 2:
            app.m_commerce.setPending(pending);
            break;
        case 3:
            app.m_purchases.setPending(pending);
            break;
        case 4:
            app.m_counts.setPending(pending);
            break;
        case 5:
            app.m_hr.setPending(pending);
            break;
        case 6:
            // A sale write whose answer did not arrive.
            app.m_business.m_pendingPath = pending ? QStringLiteral("/api/v1/sales") : QString();
            app.m_business.finish();
            break;
        case 7:
            // A send attempt whose device answer is not back.
            app.m_pos.m_bridgeBusy = pending;
            emit app.m_pos.changed();
            break;
        case 8:
            app.m_field.setPending(pending);
            break;
        case 9:
            app.m_documents.setPending(pending);
            break;
        case 10:
            app.m_finance.setPending(pending);
            break;
        case 11:
            app.m_treasury.setPending(pending);
            break;
        case 12:
            app.m_photos.setPending(pending);
            break;
        case 13:
            app.m_fx.setPending(pending);
            break;
        case 14:
            app.m_references.setPending(pending);
            break;
        case 15:
            app.m_catalogs.setPending(pending);
            break;
        default:
            return false;
        }
        return true;
    }

    // The sales controller as if it had opened or saved `document`.
    static void loadDocument(AppController &app, const QVariantMap &document)
    {
        app.m_business.setDocument(document);
    }

    static ApiClient &api(AppController &app) { return app.m_api; }
};
