// Writes a launcher database of a given size into a program folder, for the benchmarks.
#include "benchdb.h"

#include "core/ondrelerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

// A missing option yields `fallback`, which lets main pass the shape's own default. Text that
// toInt rejects, such as "12x" or a number beyond int, throws, so calls belong inside main's try
// block. Negative numbers pass here.
int intOption(const QCommandLineParser& parser, const QString& name, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw OndrelError(QStringLiteral("--%1 needs a whole number").arg(name));
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes line.db and its icon cache into DIR. Prints one summary line."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("the program folder"));
    const auto number = [](const char* name, const char* what) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(what),
                                  QStringLiteral("N"));
    };
    parser.addOptions({
        number("items", "items in categories"),
        number("categories", "categories, at least 4"),
        number("big", "exact item count of category 1"),
        number("tagged", "names carrying the search tag"),
        number("page-items", "items on each fixed page"),
        number("icons", "distinct captured icons"),
        number("seed", "random seed"),
        {QStringLiteral("seed-only"), QStringLiteral("only what a first start writes")},
    });
    // process() ends the program itself on --help or an unknown option.
    parser.process(app);
    // showHelp does not return: it exits with status 2, which keeps usage errors apart from the 1
    // below and guarantees constFirst() an element.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString dir = parser.positionalArguments().constFirst();

    try {
        // Returns before the shape options are read, so a number given along with --seed-only is
        // ignored, even a malformed one.
        if (parser.isSet(QStringLiteral("seed-only"))) {
            bench::writeSeedDatabase(dir);
            std::printf("bench-db seed-only\n");
            return 0;
        }
        // Each field is its own fallback, so an omitted option keeps the default that Shape gives
        // it.
        bench::Shape shape;
        shape.items = intOption(parser, QStringLiteral("items"), shape.items);
        shape.categories = intOption(parser, QStringLiteral("categories"), shape.categories);
        shape.bigCategoryItems = intOption(parser, QStringLiteral("big"), shape.bigCategoryItems);
        shape.taggedItems = intOption(parser, QStringLiteral("tagged"), shape.taggedItems);
        shape.pageItems = intOption(parser, QStringLiteral("page-items"), shape.pageItems);
        shape.distinctIcons = intOption(parser, QStringLiteral("icons"), shape.distinctIcons);
        // The seed travels through int: --seed=-1 becomes 4294967295, while anything above
        // 2147483647 is refused as not a whole number.
        shape.seed = quint32(intOption(parser, QStringLiteral("seed"), int(shape.seed)));
        const bench::Summary s = bench::writeDatabase(dir, shape);
        std::printf("bench-db categories=%d category-items=%d page-items=%d slots=%d files=%d "
                    "folders=%d web=%d icon-files=%d tag=%s\n",
                    s.categories, s.categoryItems, s.pageItems, s.slots, s.files, s.folders,
                    s.webAddresses, s.iconFiles, bench::searchTag().toUtf8().constData());
        return 0;
    } catch (const std::exception& e) {
        // Errors go to stderr, so stdout carries nothing but the summary line.
        std::fprintf(stderr, "bench_gendb: %s\n", e.what());
        return 1;
    }
}
