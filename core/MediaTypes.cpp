/*
 * Holds the one definition behind the workbook content type declared extern.
 */
#include "MediaTypes.h"

const QByteArray xlsxType
    = QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
