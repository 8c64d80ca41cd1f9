#include "widgets/binding.h"

#include "store/cursor.h"
#include "store/officeaccess.h"
#include "widgets/textbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
// Set while a bound field is being reloaded from its record.
struct Reloading {
    bool active = false;
};

// A field the login may not change (on a server: a clerk's pay) is read-only and says why;
// it is given back when the login may change it again (another office named).
template <class Field> void followRights(Field* field, const Cursor* cursor, const QString& name) {
    const bool locked = !cursor->mayChange(name);
    const bool lockedHere = field->property("stavrelLocked").toBool();
    if (locked == lockedHere) return;
    field->setReadOnly(locked);
    field->setToolTip(locked ? OfficeAccess::fieldLockedText() : QString());
    field->setProperty("stavrelLocked", locked);
}
} // namespace

void bindField(QLineEdit* edit, Cursor* cursor, const QString& field) {
    cursor->requireField(field);
    auto reloading = std::make_shared<Reloading>();
    auto reload = [edit, cursor, field, reloading] {
        reloading->active = true;
        edit->setText(cursor->text(field));
        edit->setModified(false);
        followRights(edit, cursor, field);
        reloading->active = false;
    };
    QObject::connect(cursor, &Cursor::recordChanged, edit, reload);
    // a line edit tells typed changes by textEdited and leaves them marked modified;
    // textChanged without the mark is a change made by code
    QObject::connect(edit, &QLineEdit::textChanged, cursor,
                     [edit, cursor, field, reloading](const QString& text) {
                         if (!reloading->active && !edit->isModified()) cursor->setText(field, text, true);
                     });
    // The field's own text, not the signal's: a TextBox that takes back a keystroke past
    // its typing limit does so inside textEdited, and the signal still carries the text
    // with the keystroke, which the record must not get while the field does not show it.
    QObject::connect(edit, &QLineEdit::textEdited, cursor, [edit, cursor, field, reloading](const QString&) {
        if (!reloading->active) cursor->setText(field, edit->text(), false);
    });
    reload();
}

void bindField(TextArea* area, Cursor* cursor, const QString& field) {
    cursor->requireField(field);
    auto reloading = std::make_shared<Reloading>();
    auto reload = [area, cursor, field, reloading] {
        reloading->active = true;
        area->setText(cursor->text(field));
        followRights(area, cursor, field);
        reloading->active = false;
    };
    QObject::connect(cursor, &Cursor::recordChanged, area, reload);
    QObject::connect(area, &TextArea::textChangedTo, cursor, [cursor, field, reloading](const QString& text) {
        if (!reloading->active) cursor->setText(field, text, true);
    });
    QObject::connect(area, &TextArea::textEdited, cursor, [cursor, field, reloading](const QString& text) {
        if (!reloading->active) cursor->setText(field, text, false);
    });
    reload();
}

void bindField(QLabel* label, Cursor* cursor, const QString& field) {
    cursor->requireField(field);
    auto reload = [label, cursor, field] { label->setText(cursor->text(field)); };
    QObject::connect(cursor, &Cursor::recordChanged, label, reload);
    reload();
}
