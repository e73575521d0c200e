#pragma once

#include "core/item.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The launch options: how a tile opens its item, and what the main window does after a tile
// has opened one. Each option is one radio button of the settings dialog and one `config` row
// named after that button; in memory they are the option flags, one per option in order.
// A new option is one more entry in `Option` and in the table of launchoptions.cpp, plus its
// radio button in the settings form.
class LaunchOptions
{
public:
    // In the order of the rows of a new line.db and of the settings radio buttons.
    enum Option
    {
        OpenOnSingleClick,
        OpenOnDoubleClick,
        NothingAfterOpen,
        MinimiseAfterOpen,
        CloseAfterOpen,
    };
    static constexpr int Count = 5;
    // Every option, in order.
    static std::array<Option, Count> all();

    // The `config` row of `option`: its `RadioName`, also the object name of its radio button.
    static QString rowName(Option option);
    // Its value in a new line.db, and before anything has been read.
    static bool seed(Option option);

    // The seeds, one flag per option.
    LaunchOptions();
    explicit LaunchOptions(QList<bool> flags) : flags(std::move(flags)) {}

    // What each option's row holds, by name: the first row of that name in table order, on
    // only when it holds exactly 1; nothing where the table lacks the row.
    using Stored = std::array<std::optional<bool>, Count>;
    static Stored storedByName(const QList<ConfigRow>& rows);
    // The options the rows hold; an option without a row is off, as is every value but 1.
    static LaunchOptions fromStored(const Stored& stored);
    static LaunchOptions fromRows(const QList<ConfigRow>& rows)
    {
        return fromStored(storedByName(rows));
    }

    // Flag `position`; false beyond the end of a short list.
    bool flag(int position) const;

    // A file edited by other means may have both opening modes off; the settings dialog then
    // still shows "single click", and that is what a tile does.
    bool opensOnSingleClick() const { return flag(OpenOnSingleClick) || !flag(OpenOnDoubleClick); }
    bool opensOnDoubleClick() const { return flag(OpenOnDoubleClick); }
    bool minimisesAfterOpen() const { return flag(MinimiseAfterOpen); }
    bool closesAfterOpen() const { return flag(CloseAfterOpen); }

    bool operator==(const LaunchOptions&) const = default;

    // One per option, in option order.
    QList<bool> flags;
};
