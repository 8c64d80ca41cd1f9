/*
 * Tests the help text editor StavrelHelpEdit, opened from the main menu on CorvathHelp.txt. The
 * Editor helper holds a TestInstall, the main menu and the editor screen. open() writes the file
 * and triggers the menu item, and reactivate() switches to the menu and back, which reloads the
 * file. The tests cover Windows-1252 loading and CR LF saving, the 65000-byte open limit, saving
 * by button and by Esc, and the "Saved" caption. Dialogs are checked through Dialogs records, with
 * each answer queued before the dialog appears.
 */
#include "app/personnelmenu.h"
#include "help/helptextfile.h"
#include "widgets/dialogs.h"
#include "widgets/screenregistry.h"
#include "widgets/sortedboxes.h"
#include "testsupport.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

using namespace TestSupport;

namespace {
struct Editor {
    TestInstall install;
    // Members are built in declaration order, so install exists before menu reads install.dir().
    PersonnelMenu menu{install.dir()};
    Screen* screen = nullptr;
    QString file() const { return install.path("CorvathHelp.txt"); }

    // Opens the editor from the main menu on a help file holding these bytes.
    bool open(const QByteArray& bytes) {
        // The file is written before the menu is shown, so the editor's first load reads these
        // bytes.
        writeBytes(file(), bytes);
        if (!showActive(&menu)) return false;
        menuAction(&menu, "mnuHelpEdit")->trigger();
        screen = ScreenRegistry::find("StavrelHelpEdit");
        return screen && QTest::qWaitForWindowActive(screen);
    }
    // Switches to the main window and back, which loads the file again.
    bool reactivate() { return showActive(&menu) && activate(screen); }
    QPlainTextEdit* text() const { return child<QPlainTextEdit>(screen, "TextDisplay"); }
    void save() const { click(child<QPushButton>(screen, "cmdSave")); }
};

bool isSavedCaption(const QString& caption, const QString& path) {
    // The time uses a 12-hour clock with a leading zero, hours 01 to 12 and AM or PM, anchored at
    // the end of the caption.
    static const QRegularExpression time(QStringLiteral(" - Saved (0[1-9]|1[0-2]):[0-5][0-9] (AM|PM)$"));
    return caption.startsWith(QStringLiteral("Help Edit ") + path + QStringLiteral(" - Saved ")) &&
           time.match(caption).hasMatch();
}
} // namespace

class TstHelpEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::initTestCase(); }
    void init() { TestSupport::init(); }
    void cleanup() { TestSupport::cleanup(); }

    void savedCaption_data();
    void savedCaption();
    void loadAndSaveRoundTrip_data();
    void loadAndSaveRoundTrip();
    void escapeSaves();
    void sizeLimit_data();
    void sizeLimit();
    void textTypedPastTheLimitIsSavedWhole();
    void unsavedEditsAreLostOnSwitchingBack();
    void missingFileOpensEmpty();
    void unreadableAndUnwritableFileAreReported();
    void fileNotOpenedIsReplacedOnlyWhenAsked();
    void charactersOutsideTheCodePageAreSaid();
};

void TstHelpEdit::savedCaption_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");
    // 14:05 becomes 02:05 PM, 0:07 becomes 12:07 AM, noon is 12:00 PM, and 9:59:59 drops its
    // seconds to 09:59 AM.
    QTest::newRow("afternoon") << QTime(14, 5) << "02:05 PM";
    QTest::newRow("just after midnight") << QTime(0, 7) << "12:07 AM";
    QTest::newRow("noon") << QTime(12, 0) << "12:00 PM";
    QTest::newRow("morning") << QTime(9, 59, 59) << "09:59 AM";
}

void TstHelpEdit::savedCaption() {
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    QCOMPARE(HelpTextFile::savedCaption("/x/CorvathHelp.txt", time),
             "Help Edit /x/CorvathHelp.txt - Saved " + shown);
}

void TstHelpEdit::loadAndSaveRoundTrip_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    // The shown text is the lines joined by newlines, so the last empty line leaves one trailing
    // "\n". Saving writes each line followed by CR LF, which gives back the same bytes.
    QTest::newRow("CR LF throughout")
        << QByteArray("Help\r\n\r\n** Year Setup **\r\ntext\r\n\r\n") << "Help\n\n** Year Setup **\ntext\n"
        << QByteArray("Help\r\n\r\n** Year Setup **\r\ntext\r\n\r\n");
    // A last line without CR LF gains one on save.
    QTest::newRow("no final CR LF") << QByteArray("one\r\ntwo") << "one\ntwo" << QByteArray("one\r\ntwo\r\n");
    // Each byte is shown as one character of the code page, and saving maps every character back
    // to the same byte.
    QTest::newRow("code page") << QByteArray("caf\xe9 \xa0\x80 \x93q\x94\r\n")
                               << QString::fromUtf8("café \u00a0€ “q”")
                               << QByteArray("caf\xe9 \xa0\x80 \x93q\x94\r\n");
    // a file written in another code page is shown as this one reads it, and kept byte for byte
    QTest::newRow("UTF-8 file") << QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\n")
                                << QString::fromUtf8("cafÃ© â‚¬")
                                << QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\n");
    // A lone LF is read as a line break and written back as CR LF.
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << "a\nb" << QByteArray("a\r\nb\r\n");
    // An empty file saves as one empty line, which is a single CR LF.
    QTest::newRow("empty") << QByteArray() << "" << QByteArray("\r\n");
}

void TstHelpEdit::loadAndSaveRoundTrip() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    Editor editor;
    QVERIFY(editor.open(file));
    // Before any save, the caption has two spaces between "Help Edit" and the path.
    QCOMPARE(editor.screen->windowTitle(), "Help Edit  " + editor.file());
    // toRawText separates blocks with paragraph separators, which are turned into "\n" for the
    // comparison.
    QCOMPARE(editor.text()->document()->toRawText().replace(QChar::ParagraphSeparator, QChar('\n')), shown);
    QCOMPARE(fileBytes(editor.file()), file); // untouched until saved
    editor.save();
    QCOMPARE(fileBytes(editor.file()), saved);
    QVERIFY2(isSavedCaption(editor.screen->windowTitle(), editor.file()),
             qPrintable(editor.screen->windowTitle()));
    // A save that succeeds raises no dialog.
    QVERIFY(Dialogs::records().isEmpty());
}

void TstHelpEdit::escapeSaves() {
    Editor editor;
    QVERIFY(editor.open("** Year Setup **\r\n"));
    editor.text()->setFocus();
    editor.text()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor.text(), Qt::Key_Return);
    QTest::keyClicks(editor.text(), "Closed days");
    // Esc saves without the Save button.
    QTest::keyClick(editor.text(), Qt::Key_Escape);
    QCOMPARE(fileBytes(editor.file()), QByteArray("** Year Setup **\r\nClosed days\r\n"));
    QVERIFY(isSavedCaption(editor.screen->windowTitle(), editor.file()));
    // the help viewer shows the saved text at its next activation
    QVERIFY(QTest::qWaitForWindowActive(ScreenRegistry::show("CorvathHelp", editor.install.dir())));
    auto* list = child<SortedListBox>(ScreenRegistry::find("CorvathHelp"), "lstCorvathHelp");
    // Two lines: the heading and the typed "Closed days".
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->list(1), QStringLiteral("Closed days"));
}

void TstHelpEdit::sizeLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("opens");
    // 65000 bytes still open and one byte more is refused.
    QTest::newRow("65000 bytes") << 65000 << true;
    QTest::newRow("65001 bytes") << 65001 << false;
}

void TstHelpEdit::sizeLimit() {
    QFETCH(int, size);
    QFETCH(bool, opens);
    Editor editor;
    QVERIFY(editor.open("small\r\n"));
    QCOMPARE(editor.text()->toPlainText(), QStringLiteral("small"));
    QByteArray big;
    // Lines of 51 bytes are cut to size - 2 and end with CR LF, so the file is exactly size bytes.
    // For 65001 that is 1275 lines (65025 bytes), cut to 64999, plus 2.
    while (big.size() < size)
        big += "0123456789012345678901234567890123456789012345678\r\n"; // 51 bytes a line
    big.truncate(size - 2);
    big += "\r\n";
    writeBytes(editor.file(), big);
    // The answer is queued first, because the too-large message is shown while the file loads.
    if (!opens) Dialogs::queueAnswer(MsgAnswer::Ok);
    QVERIFY(editor.reactivate());
    if (opens) {
        QVERIFY(Dialogs::records().isEmpty());
        // The box text plus a final newline equals the file with CR LF turned into LF.
        QCOMPARE(editor.text()->toPlainText() + "\n", QString::fromLatin1(big).replace("\r\n", "\n"));
    } else {
        QCOMPARE(prompts(), QStringList{"Stavrel|The file is too large to open."});
        QCOMPARE(editor.text()->toPlainText(), QStringLiteral("small")); // the box keeps what it held
    }
    // Neither outcome writes the file.
    QCOMPARE(fileBytes(editor.file()), big);
}

void TstHelpEdit::textTypedPastTheLimitIsSavedWhole() {
    Editor editor;
    QVERIFY(editor.open("** Year Setup **\r\n"));
    editor.text()->moveCursor(QTextCursor::End);
    // Text inserted this way is not held to the 65000-byte limit on loading, and the save writes
    // all 70000 characters.
    editor.text()->insertPlainText("\n" + QString(70000, QLatin1Char('x'))); // as a paste would
    editor.save();
    QCOMPARE(fileBytes(editor.file()), "** Year Setup **\r\n" + QByteArray(70000, 'x') + "\r\n");
    // the editor then refuses the file, while the viewer still shows it
    Dialogs::queueAnswer(MsgAnswer::Ok);
    QVERIFY(editor.reactivate());
    QCOMPARE(prompts().last(), QStringLiteral("Stavrel|The file is too large to open."));
    // (its line of 70000 characters cut to 1000, which it says)
    writeBytes(editor.install.path("HelpModuleItem.ini"), "** Year Setup **\r\n");
    // Answers the viewer's message about lines that were cut.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    auto* viewer = ScreenRegistry::show("CorvathHelp", editor.install.dir());
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    auto* list = child<SortedListBox>(viewer, "lstCorvathHelp");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->list(1), QString(1000, QLatin1Char('x')));
    QCOMPARE(prompts().last(),
             "Error|The file \"" + editor.install.path("CorvathHelp.txt") +
                 "\" holds lines longer than 1000 characters. They are shown cut to that length.");
}

void TstHelpEdit::unsavedEditsAreLostOnSwitchingBack() {
    Editor editor;
    QByteArray binary;
    // Every byte value except CR and LF makes one line of 254 characters.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') binary += char(b);
    QVERIFY(editor.open(binary));
    editor.text()->selectAll();
    // The typed text replaces the whole line, and the reload brings back all 254 characters.
    QTest::keyClicks(editor.text(), "typed");
    QVERIFY(editor.reactivate());
    QCOMPARE(editor.text()->toPlainText().size(), 254);
    QCOMPARE(fileBytes(editor.file()), binary); // a binary file is shown, never changed unasked
}

void TstHelpEdit::missingFileOpensEmpty() {
    Editor editor;
    QVERIFY(editor.open(""));
    // The file is removed after the first load, so the reload finds nothing.
    QVERIFY(QFile::remove(editor.file()));
    QVERIFY(editor.reactivate());
    QCOMPARE(editor.text()->toPlainText(), QString());
    QVERIFY(Dialogs::records().isEmpty());
    // Loading a missing file does not create it; only the save below does.
    QVERIFY(!QFile::exists(editor.file()));
    QTest::keyClicks(editor.text(), "New help");
    editor.save();
    QCOMPARE(fileBytes(editor.file()), QByteArray("New help\r\n"));
}

void TstHelpEdit::unreadableAndUnwritableFileAreReported() {
    Editor editor;
    QVERIFY(editor.open("kept\r\n"));
    // a folder in the help file's place can be neither read nor replaced
    QVERIFY(QFile::remove(editor.file()));
    QVERIFY(QDir().mkdir(editor.file()));
    // Answers the "could not be read" error.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    QVERIFY(editor.reactivate());
    QCOMPARE(Dialogs::records().size(), 1);
    QCOMPARE(Dialogs::records().first().title, QStringLiteral("Error"));
    QVERIFY(Dialogs::records().first().prompt.contains("could not be read"));
    QCOMPARE(editor.text()->toPlainText(), QStringLiteral("kept"));
    Dialogs::clearRecords();
    Dialogs::queueAnswer(MsgAnswer::Ok); // replace the file that could not be opened
    // Answers the "could not be saved" error that follows.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    editor.save();
    // Two dialogs: the question before replacing the file and the save error.
    QCOMPARE(Dialogs::records().size(), 2);
    QCOMPARE(Dialogs::records().last().title, QStringLiteral("Error"));
    QVERIFY(Dialogs::records().last().prompt.contains("could not be saved"));
    QCOMPARE(editor.text()->toPlainText(), QStringLiteral("kept")); // the text stays for another try
    // A failed save leaves the caption without "Saved".
    QCOMPARE(editor.screen->windowTitle(), "Help Edit  " + editor.file());
}

// A file too large to open was never in the box: Esc asks before it replaces the file.
void TstHelpEdit::fileNotOpenedIsReplacedOnlyWhenAsked() {
    Editor editor;
    QVERIFY(editor.open("short\r\n"));
    const QByteArray large = QByteArray(70000, 'x') + "\r\n";
    writeBytes(editor.file(), large);
    // Answers the too-large message. The box keeps "short".
    Dialogs::queueAnswer(MsgAnswer::Ok);
    QVERIFY(editor.reactivate());
    Dialogs::clearRecords();
    // Cancel on the "Help Edit" question leaves the large file untouched.
    Dialogs::queueAnswer(MsgAnswer::Cancel);
    QTest::keyClick(editor.text(), Qt::Key_Escape);
    QCOMPARE(Dialogs::records().size(), 1);
    QCOMPARE(Dialogs::records().first().title, QStringLiteral("Help Edit"));
    QCOMPARE(fileBytes(editor.file()), large);
    Dialogs::queueAnswer(MsgAnswer::Ok);
    // Ok replaces the large file with the text still in the box, "short".
    QTest::keyClick(editor.text(), Qt::Key_Escape);
    QCOMPARE(fileBytes(editor.file()), QByteArray("short\r\n"));
    QVERIFY(isSavedCaption(editor.screen->windowTitle(), editor.file()));
}

// What the code page cannot hold is saved as the nearest plain letter, and said.
void TstHelpEdit::charactersOutsideTheCodePageAreSaid() {
    Editor editor;
    QVERIFY(editor.open("x\r\n"));
    editor.text()->setPlainText(QString::fromUtf8("Łódź 王"));
    // Answers the message about characters replaced on saving.
    Dialogs::queueAnswer(MsgAnswer::Ok);
    editor.save();
    // Ł and ź become L and z, 王 becomes "?", and ó keeps its own byte, so three characters change,
    // as the message counts.
    QCOMPARE(fileBytes(editor.file()), QByteArray("L\xf3"
                                                  "dz ?\r\n"));
    QCOMPARE(prompts().last(), QStringLiteral("Help Edit|3 characters of the text cannot be held by the help "
                                              "file's code page (Windows-1252) and were saved as the nearest "
                                              "plain letters, or \"?\" where there is none."));
}

QTEST_MAIN(TstHelpEdit)
#include "tst_helpedit.moc"
