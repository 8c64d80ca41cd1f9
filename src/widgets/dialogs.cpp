#include "widgets/dialogs.h"

#include "store/database.h"
#include "store/handlertransaction.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct DialogState {
    bool testMode = false;
    QList<QVariant> answers;
    QList<DialogRecord> records;
    std::function<void(const DialogRecord&)> unanswered;
};

DialogState& state() {
    static DialogState s;
    return s;
}

// The handler's writes are committed before a modal dialog waits for the user.
void commitBeforeWaiting() {
    if (HandlerTransaction::inHandler()) HandlerTransaction::commitAll();
}

QWidget* parentWindow() {
    return QApplication::activeWindow();
}

QVariant takeAnswer(const DialogRecord& record, int expectedType) {
    DialogState& s = state();
    s.records.append(record);
    if (!s.answers.isEmpty() && s.answers.first().typeId() == expectedType) return s.answers.takeFirst();
    if (s.unanswered) s.unanswered(record);
    return {};
}

MsgAnswer showMessage(const QString& prompt, MsgButtons buttons, MsgIcon icon, bool secondDefault,
                      const QString& title) {
    DialogRecord record{DialogRecord::Message,
                        prompt,
                        title.isEmpty() ? Dialogs::kAppTitle : title,
                        buttons,
                        icon,
                        secondDefault,
                        {},
                        {}};
    if (state().testMode) {
        const QVariant answer = takeAnswer(record, qMetaTypeId<MsgAnswer>());
        if (answer.isValid()) return answer.value<MsgAnswer>();
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::OkCancel:
            return MsgAnswer::Cancel;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        }
        return MsgAnswer::Cancel;
    }
    QMessageBox box(parentWindow());
    box.setWindowTitle(record.title);
    box.setText(prompt);
    box.setIcon(icon == MsgIcon::Exclamation ? QMessageBox::Warning
                : icon == MsgIcon::Stop      ? QMessageBox::Critical
                                             : QMessageBox::NoIcon);
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    switch (buttons) {
    case MsgButtons::Ok:
        first = box.addButton(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        first = box.addButton(QMessageBox::Ok);
        second = box.addButton(QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        break;
    }
    box.setDefaultButton(secondDefault && second ? second : first);
    if (second) box.setEscapeButton(second);
    box.exec();
    const auto* clicked = box.clickedButton();
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (buttons == MsgButtons::OkCancel) return clicked == first ? MsgAnswer::Ok : MsgAnswer::Cancel;
    return clicked == first ? MsgAnswer::Yes : MsgAnswer::No;
}

QString nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), parts[i + 1].trimmed());
    return filters.join(QStringLiteral(";;"));
}

} // namespace

namespace Dialogs {

MsgAnswer message(const QString& prompt, MsgButtons buttons, MsgIcon icon, bool secondDefault,
                  const QString& title) {
    commitBeforeWaiting();
    return showMessage(prompt, buttons, icon, secondDefault, title);
}

void error(const QString& prompt) {
    message(prompt, MsgButtons::Ok, MsgIcon::None, false, QStringLiteral("Error"));
}

bool confirmRecordDelete() {
    return message(QStringLiteral("Do you really want to Delete this Record"), MsgButtons::OkCancel, MsgIcon::None,
                   false, QStringLiteral("Delete Record")) == MsgAnswer::Ok;
}

void showErrorNoCommit(const QString& prompt) {
    showMessage(prompt, MsgButtons::Ok, MsgIcon::None, false, QStringLiteral("Error"));
}

QString input(const QString& prompt, const QString& title) {
    commitBeforeWaiting();
    DialogRecord record{DialogRecord::Input,
                        prompt,
                        title.isEmpty() ? kAppTitle : title,
                        MsgButtons::OkCancel,
                        MsgIcon::None,
                        false,
                        {},
                        {}};
    if (state().testMode) return takeAnswer(record, QMetaType::QString).toString();
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), record.title, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

QString openFile(const FileDialogRequest& request) {
    commitBeforeWaiting();
    DialogRecord record{DialogRecord::OpenFile, request.fileName, request.title,
                        MsgButtons::OkCancel,   MsgIcon::None,    false,
                        request.filter,         request.initDir};
    if (state().testMode) return takeAnswer(record, QMetaType::QString).toString();
    QFileDialog dialog(parentWindow(), request.title.isEmpty() ? QStringLiteral("Open") : request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.filter.isEmpty()) dialog.setNameFilter(nameFilters(request.filter));
    QString dir = request.initDir;
    if (!dir.isEmpty() && !QFileInfo(dir).isDir()) dir = QFileInfo(dir).absolutePath();
    if (dir.isEmpty() && QFileInfo(request.fileName).isAbsolute())
        dir = QFileInfo(request.fileName).absolutePath();
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) dialog.setDirectory(dir);
    if (!request.fileName.isEmpty()) dialog.selectFile(QFileInfo(request.fileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setTestMode(bool on) {
    state().testMode = on;
    state().answers.clear();
    state().records.clear();
}
bool testMode() {
    return state().testMode;
}
void queueAnswer(MsgAnswer answer) {
    state().answers.append(QVariant::fromValue(answer));
}
void queueInput(const QString& text) {
    state().answers.append(QVariant(text));
}
void queueFile(const QString& path) {
    state().answers.append(QVariant(path));
}
int pendingAnswers() {
    return int(state().answers.size());
}
const QList<DialogRecord>& records() {
    return state().records;
}
void clearRecords() {
    state().records.clear();
}
void setUnansweredHandler(std::function<void(const DialogRecord&)> handler) {
    state().unanswered = std::move(handler);
}

} // namespace Dialogs
