#pragma once

#include "widgets/screen.h"

#include <QString>

class Cursor;
class NavigationBar;
class QLabel;
class QPushButton;
class TextBox;

// A place on a screen in twips: left, top, width and height.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// What one reference table screen is made of. The absence codes and the departments
// screens share one pattern and differ only in these points.
struct ReferenceTableLayout {
    QString screenName; // the window's objectName, as the main menu opens it
    QString caption;
    int clientWidth = 0, clientHeight = 0; // twips

    QString table;      // a table of Attendance.mdb
    QString indexName;  // the index on the key field
    QString cursorName; // the shown cursor with its navigation bar
    QString findName;   // the find twin that tests whether a key exists; empty: none
    TwipsRect bar;

    QString keyField, keyControl, keyLabel;
    int keyWidth = 0; // characters
    TwipsRect key;
    int keyLabelLeft = 0, keyLabelTop = 0;

    QString secondField, secondControl, secondLabel;
    int secondWidth = 0; // characters
    TwipsRect second;
    int secondLabelLeft = 0, secondLabelTop = 0;

    QString prompt, promptTitle; // the Add/Find input box
    QString addQuestion;         // asked before adding, followed by the key and "?"; empty: added at once
    QString addQuestionTitle;
    QString tooLongMessage; // %1: the key typed
    QString blankMessage;

    TwipsRect addFind, remove, help;
    QString helpHeading;
};

// A screen that keeps a small table of Attendance.mdb: the key shown read-only in the
// middle of the navigation bar, the second field edited in place and stored when the
// cursor moves, "Add/Find" to show or add a key and "Delete" to remove the shown record.
class ReferenceTableScreen : public Screen {
    Q_OBJECT
public:
    Cursor* cursor() const { return m_cursor; }

protected:
    ReferenceTableScreen(const QString& installDir, ReferenceTableLayout layout);
    void activate() override;

private:
    void addFind();
    void deleteRecord();
    void showRecordState();

    ReferenceTableLayout m_layout;
    Cursor* m_cursor;
    Cursor* m_find = nullptr;
    NavigationBar* m_bar;
    TextBox* m_key;
    TextBox* m_second;
    QPushButton* m_addFind;
    QPushButton* m_delete;
};

// Lays the key field over the middle of a navigation bar, within the room its buttons
// leave free, so that the field hides none of them.
void placeInBarMiddle(NavigationBar* bar, QWidget* field, const TwipsRect& wanted);
