#pragma once

#include "page.h"

#include <QList>

class QString;
class line;
class line_next;

// What the keys of the search box, the header titles and the tiles may ask of the window
// around them. The main window answers; a test records.
class KeyNavigator
{
public:
    virtual ~KeyNavigator() = default;

    // The search box takes the focus, with `typed` added at the end of its text.
    virtual void focusSearch(const QString& typed) = 0;
    // As Ctrl+F: the search box takes the focus with its whole text selected.
    virtual void findInSearch() = 0;
    virtual void clearSearch() = 0;

    virtual Page currentPage() const = 0;
    // The one pane of a fixed page or of the search page; null for the category page.
    virtual line_next* pagePane(Page page) const = 0;

    // The category header rows made so far, in page order.
    virtual const QList<line*>& headerRows() const = 0;
    // Header row `index` in page order, made now if it was not yet; null past the last.
    virtual line* headerRow(int index) = 0;
    // Whether categories below the made rows are still waiting for theirs.
    virtual bool moreHeaderRows() const = 0;
    // Scrolls the category page until `header` is in view.
    virtual void revealHeader(line* header) = 0;

protected:
    KeyNavigator() = default;
    KeyNavigator(const KeyNavigator&) = default;
    KeyNavigator& operator=(const KeyNavigator&) = default;
};
