#include "item.h"

bool ConfigRow::isChecked() const
{
    // SQLite gives BOOLEAN numeric affinity, so "1" typed by hand is stored as the integer 1.
    if (checked.typeId() == QMetaType::LongLong || checked.typeId() == QMetaType::Int)
        return checked.toLongLong() == 1;
    if (checked.typeId() == QMetaType::Double)
        return checked.toDouble() == 1.0;
    return false;
}
