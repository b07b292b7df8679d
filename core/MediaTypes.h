#pragma once

#include <QByteArray>

// Content types that more than one area sends or accepts.

// Excel workbooks (.xlsx), uploaded and downloaded.
extern const QByteArray xlsxType;
