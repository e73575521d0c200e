#pragma once

// The pages of the main window, in the order of its stacked widget and of the buttons that
// select them (the four tabs, then the search button).
enum class Page
{
    Categories,
    FixedPage1,
    FixedPage2,
    FixedPage3,
    Search,
};

// The stacked widget's index of `page`, and the page at an index.
constexpr int pageIndex(Page page)
{
    return int(page);
}
constexpr Page pageAt(int index)
{
    return Page(index);
}
