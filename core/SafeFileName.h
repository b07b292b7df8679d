#pragma once

#include <QString>

// A file name made from server values (a document number, a customer's
// name), safe to propose in a save dialog: it stays one name inside the
// chosen folder, is not hidden and is never empty. "/", "\", control
// characters and : * ? " < > | become "-"; leading dots and surrounding
// blanks go; an empty result becomes "belge". The extension is the caller's.
//
//     const QString name = safeFileName(documentNo) + QStringLiteral(".pdf");
QString safeFileName(const QString &text);
