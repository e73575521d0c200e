#pragma once

#include <QString>

namespace intake {

// The text of a web page's first one-line <title> element, fetched twice as the launcher
// always has (see gettitle.cpp). Throws OndrelError on every failure.
QString get_title(const QString& url);

} // namespace intake
