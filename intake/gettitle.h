#pragma once

#include "core/ondrelerror.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

namespace intake {

// The page was read, but holds no title element on one line: the intake tells the user so
// rather than that the page could not be reached.
class NoTitleError : public OndrelError
{
public:
    using OndrelError::OndrelError;
};

// The fetch was given up because whoever asked no longer wants the title (the launcher closes).
class AbandonedError : public OndrelError
{
public:
    using OndrelError::OndrelError;
};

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
    // Set from another thread to give the fetch up; the fetch then throws AbandonedError.
    const std::atomic<bool>* abandon = nullptr;
};

QString get_title(const QString& url, const TitleFetchLimits& limits);

// The character-set detector's answer for `bytes`: "GB2312" for Chinese text it takes to be
// GB2312, GBK or GB18030, another encoding name otherwise, nothing when it has no answer.
std::optional<QString> detectCharset(const QByteArray& bytes);

// The decoder that reads `page` (the second fetch's body): the encoding the page declares (its
// byte-order mark, the charset of `contentType`, a <meta> declaration), else the detector's
// answer about the first body: GB18030 for "GB2312"; UTF-8 when the page is valid UTF-8;
// GB18030 when the detector has no answer; else the encoding it names when a decoder knows it
// (UTF-8 for "ASCII" and for names no decoder knows).
QString pageDecoder(const QByteArray& page, const QByteArray& contentType,
                    const std::optional<QString>& detectorAnswer);

// The title in `page`: the first one-line <title>...</title> of the decoded text, greedy, with
// its character references decoded and the white space at both ends removed. Throws
// NoTitleError when there is none.
QString titleFromPage(const QByteArray& page, const std::optional<QString>& detectorAnswer,
                      const QByteArray& contentType = {});

// The same with the detector run on `firstBody`: everything get_title does after its fetches.
QString titleFromBodies(const QByteArray& firstBody, const QByteArray& secondBody,
                        const QByteArray& contentType = {});

} // namespace intake
