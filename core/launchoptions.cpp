#include "launchoptions.h"

namespace {

struct Definition
{
    const char* rowName;
    bool seed;
};

// Stored files rely on these names and this order: they are the rows every line.db holds.
constexpr Definition kOptions[LaunchOptions::Count] = {
    {"radioButton1", true},  // open on a single click
    {"radioButton2", false}, // open on a double click
    {"radioButton3", true},  // nothing after opening
    {"radioButton4", false}, // minimise the main window after opening
    {"radioButton5", false}, // close it after opening
};

} // namespace

std::array<LaunchOptions::Option, LaunchOptions::Count> LaunchOptions::all()
{
    return {OpenOnSingleClick, OpenOnDoubleClick, NothingAfterOpen, MinimiseAfterOpen,
            CloseAfterOpen};
}

QString LaunchOptions::rowName(Option option)
{
    return QString::fromLatin1(kOptions[option].rowName);
}

bool LaunchOptions::seed(Option option)
{
    return kOptions[option].seed;
}

LaunchOptions::LaunchOptions()
{
    for (Option option : all())
        flags.append(seed(option));
}

LaunchOptions::Stored LaunchOptions::storedByName(const QList<ConfigRow>& rows)
{
    Stored stored;
    for (Option option : all()) {
        const QString name = rowName(option);
        for (const ConfigRow& row : rows) {
            if (row.RadioName == name) {
                stored[option] = row.isChecked();
                break;
            }
        }
    }
    return stored;
}

LaunchOptions LaunchOptions::fromStored(const Stored& stored)
{
    QList<bool> flags;
    for (Option option : all())
        flags.append(stored[option].value_or(false));
    return LaunchOptions(std::move(flags));
}

bool LaunchOptions::flag(int position) const
{
    return position >= 0 && position < flags.size() && flags.at(position);
}
