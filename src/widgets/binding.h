#pragma once

#include <QString>

class Cursor;
class QLabel;
class QLineEdit;
class TextArea;

// Binds a screen field to a field of a cursor's current record. The screen field shows
// the record after every move; a change of its text, typed or set by code, becomes a
// pending change of the record. Reloading after a move makes nothing pending.
void bindField(QLineEdit* edit, Cursor* cursor, const QString& field);
void bindField(TextArea* area, Cursor* cursor, const QString& field);
void bindField(QLabel* label, Cursor* cursor, const QString& field); // shows only
