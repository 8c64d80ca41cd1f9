#include "widgets/exportrun.h"

#include "core/exportrun.h"
#include "store/cursor.h"
#include "widgets/dialogs.h"
#include "widgets/exportdialog.h"

#include <QEvent>
#include <QProgressBar>
#include <QSaveFile>

namespace {

// Shows the walk's percent on the bar at once, since the walk keeps the event loop
// waiting: the bar paints itself when its value changes by a visible step (and at its
// ends), and is painted here when it did not, so that each percent is painted once.
class BarPainter : public QObject {
public:
    explicit BarPainter(QProgressBar* bar) : m_bar(bar) { m_bar->installEventFilter(this); }
    ~BarPainter() override { m_bar->removeEventFilter(this); }

    void show(int percent) {
        m_painted = false;
        m_bar->setValue(percent);
        if (!m_painted) m_bar->repaint();
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_painted = true;
        return false;
    }

private:
    QProgressBar* m_bar;
    bool m_painted = false;
};

} // namespace

ExportRun::ExportRun(QProgressBar* progress, const QString& fileName, const QString& questionTitle,
                     const QString& messageTitle)
    : m_progress(progress), m_fileName(fileName), m_questionTitle(questionTitle),
      m_messageTitle(messageTitle) {}

bool ExportRun::run(Cursor* records, const QString& header, const std::function<QString()>& line,
                    const std::function<void()>& setUp) {
    const QString path = ExportFile::choosePath(m_fileName, m_questionTitle);
    if (path.isEmpty()) return false;

    // the bar goes back to 0 however the run ends, also when a cursor read throws part-way
    struct ProgressBack {
        QProgressBar* bar;
        ~ProgressBack() { bar->setValue(0); }
    } progressBack{m_progress};

    // Written to a temporary file that replaces the target only when every line is
    // written, so that a failed transfer leaves no half file behind.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    ExportFile::Changes changes;
    if (written) {
        // one state of the file for the whole walk, whatever another copy stores meanwhile
        records->beginRead();
        if (setUp) setUp();
        Cursor::QuietWalk quiet(records);
        ExportFile::Walk walk;
        walk.next = [&](QString& text) {
            if (records->eof()) return false;
            text = line();
            records->moveNext();
            return true;
        };
        walk.percent = [records] { return records->percentPosition(); };
        BarPainter painter(m_progress);
        m_progress->setValue(0);
        records->moveFirst();
        written = ExportFile::writeWalk(file, header, walk, &changes,
                                        [&painter](int percent) { painter.show(percent); });
        if (written)
            written = file.commit();
        else
            file.cancelWriting();
        records->moveFirst();
    }
    m_progress->setValue(0); // before the user is told

    return tellOutcome(path, written, file.errorString(), changes, m_messageTitle);
}

QString ExportRun::writeList(const QString& fileName, const QString& questionTitle,
                             const QString& messageTitle, const ExportFile::ListTitle& title,
                             const QString& header, const QStringList& lines) {
    const QString path = ExportFile::choosePath(fileName, questionTitle);
    if (path.isEmpty()) return {};
    QSaveFile file(path);
    ExportFile::Changes changes;
    bool written = file.open(QIODevice::WriteOnly) &&
                   ExportFile::writeLines(file, {ExportFile::listTitleLine(title), header}, &changes) &&
                   ExportFile::writeLines(file, lines, &changes);
    written = written ? file.commit() : (file.cancelWriting(), false);
    return tellOutcome(path, written, file.errorString(), changes, messageTitle) ? path : QString();
}

bool ExportRun::tellOutcome(const QString& path, bool written, const QString& error,
                            const ExportFile::Changes& changes, const QString& messageTitle) {
    if (!written) {
        Dialogs::error(QStringLiteral("The transfer file \"%1\" could not be written:\n%2\n\n"
                                      "Nothing was transferred; a file already there is unchanged.")
                           .arg(path, error));
        return false;
    }
    if (const QString changed = ExportFile::changesMessage(changes); !changed.isEmpty())
        Dialogs::message(changed, MsgButtons::Ok, MsgIcon::Exclamation, false, messageTitle);
    return true;
}
