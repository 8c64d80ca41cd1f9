#pragma once

#include "core/exportfile.h"

#include <QString>
#include <QStringList>

#include <functional>

class Cursor;
class QProgressBar;

// One run of a screen's export: asks for the target file (ExportFile::choosePath), writes
// it through a save file that replaces the target only when every line is written, walks
// the records with the screen's progress bar, and then tells the user what went wrong or
// which values the code page could not hold. The screen keeps its own check for records
// to transfer and says how a record becomes a line.
class ExportRun {
public:
    // fileName: the transfer file, as "Personnel.txt"; questionTitle: the title of the
    // question about another file name; messageTitle: the title of the changes message.
    ExportRun(QProgressBar* progress, const QString& fileName, const QString& questionTitle,
              const QString& messageTitle);

    // Asks for the target, then writes the header and line() of each record of records,
    // from its first to its last. Once the target file is open, records->beginRead() makes
    // the walk read one state of the file, and setUp (when given) readies the screen's
    // other cursors, before the first record is read. The walk is quiet
    // (Cursor::QuietWalk): line() reads the current record through records->text() and
    // may seek other cursors, but must not move records. A walk leaves records on its
    // first record; the bar is back at 0 however the run ends. Returns true when the file
    // was written whole; false on Cancel or No, or on a failure, which the user was told.
    bool run(Cursor* records, const QString& header, const std::function<QString()>& line,
             const std::function<void()>& setUp = {});

    // The export of a list a screen already holds (not a table it walks), in the layout
    // every list's export shares (ExportFile::ListTitle): the target asked for as run()
    // asks, the title line, the header and the lines (each made by ExportFile::listLine)
    // written whole through a save file, and the user told as run() tells. Returns the
    // path written; empty on Cancel or No, or on a failure, which the user was told.
    static QString writeList(const QString& fileName, const QString& questionTitle,
                             const QString& messageTitle, const ExportFile::ListTitle& title,
                             const QString& header, const QStringList& lines);

private:
    // Tells the user how a transfer file ended: a failure under "Error", else the values
    // the code page changed, under messageTitle. Every export of the system says it so.
    // Returns written.
    static bool tellOutcome(const QString& path, bool written, const QString& error,
                            const ExportFile::Changes& changes, const QString& messageTitle);

    QProgressBar* m_progress;
    QString m_fileName;
    QString m_questionTitle;
    QString m_messageTitle;
};
