#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// The four header titles the launcher shows on a new line.db: the seed categories, each with
// its item count, as a header writes them. The text floor shows them without linking the
// launcher, so they are written out here; tst_benchdb checks them against a first start.
inline QStringList seedHeaderTitles()
{
    return {QStringLiteral("常用软件 {0}"), QStringLiteral("不常用软件 {0}"),
            QStringLiteral("常用网址 {0}"), QStringLiteral("文件夹 {0}")};
}

} // namespace bench
