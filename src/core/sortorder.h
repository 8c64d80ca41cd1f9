#pragma once

#include <QString>

// Alphabetical order ignoring case, as combo and list boxes sort their items. Items that
// compare equal keep the order in which they were added.
bool sortsBefore(const QString& a, const QString& b);
