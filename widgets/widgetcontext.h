#pragma once

#include "droppath.h"

#include <QString>
#include <functional>
#include <optional>

class KeyNavigator;
class LaunchOptions;
class MySqlite;
class QWidget;
struct NameRequest;

// What the header rows, panes, tiles and slots work on, handed to them when they are built:
// by the main window, or by a test with stand-ins that record. What the user asks for beyond
// their own rectangle they report with signals, and whoever built them acts on it. Widgets keep
// a pointer to it: it lives as long as they do.
struct WidgetContext
{
    // Opens the name entry dialog for `request` about `target` (the header row or tile to
    // rename; none for a new category), and returns at once.
    using AskName = std::function<void(const NameRequest& request, QWidget* target)>;

    MySqlite* database = nullptr;
    DropIntake intake; // the intake, which stores what is dropped
    Notify notify;     // tells the user why a drop stored nothing
    // The launch options in force, read at every click: the settings dialog changes them.
    const LaunchOptions* options = nullptr;
    AskName askName;
    // The window around the panes, for the keys; none leaves them within the widget.
    KeyNavigator* navigator = nullptr;
    // What a screen reader calls container `cid` (a category's name, a fixed page's tab);
    // none, or an empty name, leaves a search result's tile without a category.
    std::function<QString(qint64 cid)> containerName;
};
