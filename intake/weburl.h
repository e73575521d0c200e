#pragma once

#include <QString>

namespace intake {

// The web-address test: lower-case http or https scheme followed by one or more of the
// characters 0x24-0x5F, a-z, or %XX escapes, to the end of the text (a single final line
// feed is allowed by the end anchor and stays part of the address).
bool isWebAddress(const QString& text);

// The name of a dropped folder: the text after the last "/" or "\" once a drive prefix is set
// aside; the whole path when that is empty (a root, a trailing separator).
QString folderName(const QString& path);

} // namespace intake
