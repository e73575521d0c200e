#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace intake {

// The text of a web page's first one-line <title> element, fetched twice as the launcher
// always has (see gettitle.cpp). Throws OndrelError on every failure.
QString get_title(const QString& url);

// Bounds of one fetch, so that a slow or hostile server cannot freeze the window for ever
// nor fill the memory. get_title uses the defaults; tests choose shorter ones.
struct TitleFetchLimits
{
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{20'000};
    int maxRedirects = 10;
    // A longer body is cut here and what was read is used.
    qsizetype maxBodyBytes = 4 * 1024 * 1024;
};

QString get_title(const QString& url, const TitleFetchLimits& limits);

// The character-set detector's answer for `bytes`: "GB2312" for Chinese text it takes to be
// GB2312, GBK or GB18030, another encoding name otherwise, nothing when it has no answer.
std::optional<QString> detectCharset(const QByteArray& bytes);

// The title in `page` (the second fetch's body), decoded as GBK when `detectorAnswer` is
// exactly "GB2312" or absent and as UTF-8 otherwise. Throws OndrelError when there is none.
QString titleFromPage(const QByteArray& page, const std::optional<QString>& detectorAnswer);

// The same with the detector run on `firstBody`: everything get_title does after its fetches.
QString titleFromBodies(const QByteArray& firstBody, const QByteArray& secondBody);

} // namespace intake
