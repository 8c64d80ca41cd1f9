#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The message box, input box and open-file dialog of every screen. The program shows
// real Qt dialogs; tests switch to queued answers, and every dialog asked for is
// recorded with its prompt and title so that a test can check the exact text.
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Exclamation, Stop };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct DialogRecord {
    enum Kind { Message, Input, OpenFile } kind = Message;
    QString prompt; // for OpenFile: the preset file name
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    bool secondDefault = false;
    QString filter;  // OpenFile only
    QString initDir; // OpenFile only
};

struct FileDialogRequest {
    QString fileName; // preset
    QString initDir;  // folder to open in; empty: the folder of fileName, or the current one
    QString filter;   // description "|" pattern, pairs parted by "|"
    QString title;
};

namespace Dialogs {

inline const QString kAppTitle = QStringLiteral("Stavrel");

// A message box; a missing title shows the application title "Stavrel".
MsgAnswer message(const QString& prompt, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                  bool secondDefault = false, const QString& title = QString());
// "Error" with an OK button, for faults the user can correct.
void error(const QString& prompt);
// "Do you really want to Delete this Record" under "Delete Record", OK and Cancel: true
// for OK. Every screen that deletes a record asks this way.
bool confirmRecordDelete();
// The typed text, or empty text on Cancel.
QString input(const QString& prompt, const QString& title);
// The chosen path (which need not exist yet), or empty text on Cancel.
QString openFile(const FileDialogRequest& request);

// Tests: queued answers instead of real dialogs.
void setTestMode(bool on);
bool testMode();
void queueAnswer(MsgAnswer answer);
void queueInput(const QString& text);
void queueFile(const QString& path); // empty text: Cancel
int pendingAnswers();
const QList<DialogRecord>& records();
void clearRecords();
// Called when a test did not queue an answer for a dialog; the dialog then answers
// Cancel (or No, or empty text).
void setUnansweredHandler(std::function<void(const DialogRecord&)> handler);

// Shows an engine error without storing anything first (used after a rollback).
void showErrorNoCommit(const QString& prompt);

} // namespace Dialogs
